#!/usr/bin/env bash
# quillmarsh-cli when its list cannot be written: a full disk, a folder in the way, a
# file size limit reached part way, a working folder that no longer exists, a name that
# leads into a missing folder, standard output on a full disk, a named pipe, a link to a
# plain file cut off part-way, a pipe whose reader leaves, a link to nothing, a folder
# that keeps its files, a close that fails. Each must give exit 1 and one line on standard
# error naming the file and the system's reason, print no file name, and write nothing
# more through the failed file. The faults are real: a file size limit, pipes and their
# readers, a folder the user may not change, and calls of the system failed by a library
# preloaded into the program (the second argument).
cli=$1 failing_calls=$2
source "$(dirname "$0")/fault_lib.sh"

# run FOLDER ARGS...: runs the command line there; sets rc, out, err.
run() {
    local folder=$1
    shift
    (cd "$folder" && exec "$cli" "$@") >"$work/out" 2>"$work/err"
    rc=$?
    out=$(cat "$work/out")
    err=$(cat "$work/err")
}

# One line naming the file, ending with the system's reason; nothing on standard output.
failed_as() {  # failed_as FILE ERRNO-NAME
    local expected_end="$1: $(reason "$2")"
    [[ $rc -eq 1 ]] || { echo "  exit $rc"; return 1; }
    [[ -z $out ]] || { echo "  standard output: $out"; return 1; }
    [[ $(wc -l <"$work/err") -eq 1 ]] || { echo "  standard error: $err"; return 1; }
    [[ $err == *"$expected_end" ]] || { echo "  standard error: $err (expected to end with: $expected_end)"; return 1; }
}

for entry in "${lists[@]}"; do
    read -r -a args <<<"$(list_args "$entry")"
    file=$(list_file "$entry")
    name="${args[*]}"
    folder="$work/case" && rm -rf "$folder" && mkdir "$folder"

    # The same request in a good folder: the list that a failure must not give.
    run "$folder" "${args[@]}" --last=9990
    check "$name: writes its list in a good folder" test "$rc" -eq 0 -a "$out" = "$file" -a -z "$err" -a -s "$folder/$file"
    mv "$folder/$file" "$work/whole-list"

    ln -s /dev/full "$folder/$file"
    run "$folder" "${args[@]}" --last=9990
    check "$name: full disk fails with the reason" failed_as "$file" ENOSPC
    check "$name: full disk leaves the name as it was" test -L "$folder/$file"
    rm "$folder/$file"

    mkdir "$folder/$file" && echo kept >"$folder/$file/inside"
    run "$folder" "${args[@]}"
    check "$name: folder in the way fails with the reason" failed_as "$file" EISDIR
    check "$name: folder in the way is left alone" test -d "$folder/$file" -a "$(ls -A "$folder/$file")" = inside \
        -a "$(cat "$folder/$file/inside")" = kept
    rm -r "${folder:?}/$file"

    # A limit on file size: the write fails part way (the limit's signal does not end the
    # program), and nothing of the cut-off list remains.
    limit_kib=16
    (cd "$folder" && ulimit -f $limit_kib && exec "$cli" "${args[@]}" --last=9990) >"$work/out" 2>"$work/err"
    rc=$? out=$(cat "$work/out") err=$(cat "$work/err")
    check "$name: file size limit fails with the reason" failed_as "$file" EFBIG
    check "$name: no list cut off part-way is left" test ! -e "$folder/$file"

    ln -s "$work/no-such-folder/$file" "$folder/$file"
    run "$folder" "${args[@]}"
    check "$name: name into a missing folder fails with the reason" failed_as "$file" ENOENT
    check "$name: no folder is made" test ! -e "$work/no-such-folder"
    rm "$folder/$file"

    # The working folder removed from outside while the program stands in it.
    mkdir "$work/gone"
    (cd "$work/gone" && rmdir "$work/gone" && exec "$cli" "${args[@]}") >"$work/out" 2>"$work/err"
    rc=$? out=$(cat "$work/out") err=$(cat "$work/err")
    check "$name: removed working folder fails with the reason" failed_as "$file" ENOENT
    check "$name: the removed folder stays removed" test ! -e "$work/gone"

    (cd "$folder" && exec "$cli" "${args[@]}" --last=9990 --output=-) >/dev/full 2>"$work/err"
    rc=$? out="" err=$(cat "$work/err")
    check "$name: standard output on a full disk fails with the reason" failed_as "standard output" ENOSPC

    # A named pipe nobody reads: refused at once, never waited on.
    mkfifo "$folder/$file"
    (cd "$folder" && exec timeout 30 "$cli" "${args[@]}") >"$work/out" 2>"$work/err"
    rc=$? out=$(cat "$work/out") err=$(cat "$work/err")
    check "$name: a pipe in the way fails with the reason, without waiting" failed_as "$file" ENXIO
    check "$name: the pipe stays" test -p "$folder/$file"
    rm "$folder/$file"

    # A link to a plain file, cut off part-way: the link stays, the list behind it is emptied.
    echo "an older list" >"$work/target"
    ln -s "$work/target" "$folder/$file"
    (cd "$folder" && ulimit -f $limit_kib && exec "$cli" "${args[@]}" --last=9990) >"$work/out" 2>"$work/err"
    rc=$? out=$(cat "$work/out") err=$(cat "$work/err")
    check "$name: file size limit through a link fails with the reason" failed_as "$file" EFBIG
    check "$name: the link stays" test -L "$folder/$file"
    check "$name: no cut-off list is left behind the link" test -f "$work/target" -a ! -s "$work/target"
    rm "$folder/$file" "$work/target"
done

# ---- Once, for one list ----
args=(dome --last=9990)
file=domelist.txt
folder="$work/case" && rm -rf "$folder" && mkdir "$folder"
run "$folder" "${args[@]}"
mv "$folder/$file" "$work/whole-list"

# A reader on the named pipe PATH from the start: it opens the pipe for reading and writing
# (which never waits), reads BYTES bytes into OUT, and leaves (after 30 s, should nothing come).
start_reader() {  # start_reader PATH BYTES OUT
    rm -f "$work/reader-ready"
    perl -e 'use Fcntl; my ($path, $bytes, $out, $ready) = @ARGV;
        sysopen(my $pipe, $path, O_RDWR) or die "$path: $!";
        open(my $mark, ">", $ready) or die; close $mark;
        local $SIG{ALRM} = sub { die "the reader of $path waited 30 s\n" }; alarm 30;
        my $got = "";
        while (length($got) < $bytes) { sysread($pipe, $got, $bytes - length($got), length($got)) or last; }
        open(my $to, ">", $out) or die; print $to $got;' "$@" "$work/reader-ready" &
    reader_pid=$!
    local until=$((SECONDS + 30))
    until [[ -e $work/reader-ready ]]; do
        ((SECONDS < until)) || { fail "the reader of $1 did not start within 30 s"; finish; exit 1; }
        sleep 0.05
    done
}

# A pipe whose reader leaves after a few bytes: the write fails, the program goes on to say so.
mkfifo "$folder/$file"
start_reader "$folder/$file" 10 "$work/read"
run "$folder" "${args[@]}"
wait "$reader_pid"
check "a pipe whose reader leaves fails with the reason" failed_as "$file" EPIPE
check "the pipe whose reader left stays" test -p "$folder/$file"

# A pipe with a reader that takes it all: a list many times the pipe's buffer arrives whole,
# written through a descriptor that blocks while the pipe is full.
start_reader "$folder/$file" "$(stat -c %s "$work/whole-list")" "$work/read"
run "$folder" "${args[@]}"
wait "$reader_pid"
check "a list through a pipe with a reader is written" test "$rc" -eq 0 -a "$out" = "$file" -a -z "$err"
check "a list through a pipe arrives whole" cmp -s "$work/read" "$work/whole-list"
rm "$folder/$file"

# Standard output whose reader leaves (| head): nothing said, as of any program in a
# pipeline, and not a success.
(cd "$folder" && exec "$cli" "${args[@]}" --output=-) 2>"$work/err" | head -c 10 >/dev/null
rc=${PIPESTATUS[0]}
check "standard output closed early is not a success" test "$rc" -ne 0
check "standard output closed early says nothing" test ! -s "$work/err"
# The same when only the file's name goes there: the list is written, and nothing is said.
(cd "$folder" && exec perl -e 'pipe(my $read, my $write) or die; close $read; open(STDOUT, ">&", $write) or die;
    exec @ARGV or die' "$cli" "${args[@]}") 2>"$work/err"
rc=$?
check "a name printed to a reader that left is not a success" test "$rc" -ne 0
check "a name printed to a reader that left says nothing" test ! -s "$work/err"
check "the list whose name had no reader is written" cmp -s "$folder/$file" "$work/whole-list"
rm "$folder/$file"

# A link to a file not there yet, cut off part-way: nothing new is left behind the link.
ln -s "$work/new-list" "$folder/$file"
(cd "$folder" && ulimit -f $limit_kib && exec "$cli" "${args[@]}") >"$work/out" 2>"$work/err"
rc=$? out=$(cat "$work/out") err=$(cat "$work/err")
check "a link to nothing, cut off, fails with the reason" failed_as "$file" EFBIG
check "a link to nothing stays" test -L "$folder/$file"
check "nothing is left behind a link to nothing" test ! -e "$work/new-list"
rm "$folder/$file"

# A close that fails (the error a network file system reports late) is a failed list.
(cd "$folder" && LD_PRELOAD=$failing_calls ASAN_OPTIONS=${ASAN_OPTIONS:-}:verify_asan_link_order=0 \
    QUILLMARSH_FAIL_CLOSE=$file exec "$cli" "${args[@]}") >"$work/out" 2>"$work/err"
rc=$? out=$(cat "$work/out") err=$(cat "$work/err")
check "a close that fails is reported" failed_as "$file" EIO
check "a list whose close failed is removed" test ! -e "$folder/$file"

# A folder the user may not change, holding an older list the user may: the cut-off list
# cannot be removed, so it is emptied; and when even that fails, the message says it stays.
# Run as an unprivileged user, to whom the folder's permissions apply.
as_user() {
    if ((EUID == 0)); then setpriv --reuid=65534 --regid=65534 --clear-groups -- "$@"; else "$@"; fi
}
chmod 755 "$work"
kept="$work/kept" && mkdir "$kept" && echo "an older list" >"$kept/$file"
((EUID != 0)) || chown -R 65534:65534 "$kept"
chmod 555 "$kept"
(cd "$kept" && ulimit -f $limit_kib && as_user "$cli" "${args[@]}") >"$work/out" 2>"$work/err"
rc=$? out=$(cat "$work/out") err=$(cat "$work/err")
check "a folder that keeps its files: fails with the reason" failed_as "$file" EFBIG
check "a folder that keeps its files: the cut-off list is emptied" test -f "$kept/$file" -a ! -s "$kept/$file"

(cd "$kept" && ulimit -f $limit_kib && as_user env LD_PRELOAD="$failing_calls" \
    ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0" QUILLMARSH_FAIL_TRUNCATE=$file "$cli" "${args[@]}") \
    >"$work/out" 2>"$work/err"
rc=$? out=$(cat "$work/out") err=$(cat "$work/err")
check "a cut-off list that stays is said to" failed_as "$file: $(reason EFBIG); the cut-off list could not be removed or emptied" EPERM
starts_the_list() { [[ -s $1 ]] && cmp -s "$1" <(head -c "$(stat -c %s "$1")" "$work/whole-list"); }
check "the cut-off list that stays is the list's start" starts_the_list "$kept/$file"
chmod 755 "$kept"

finish
