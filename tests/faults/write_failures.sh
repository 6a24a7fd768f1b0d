#!/usr/bin/env bash
# quillmarsh-cli when its list cannot be written: a full disk, a folder in the way, a file
# size limit reached part way, a working folder that no longer exists, a name that leads
# into a missing folder, standard output on a full disk, a named pipe, a link to a plain
# file cut off part-way, a pipe whose reader leaves, a link to nothing, a folder that
# refuses new files, a list the user may not change, a close that fails, a new file that
# cannot be removed, and a second program writing the same list. Each must give exit 1 and
# one line on standard error naming the file and the system's reason (and that the list
# there before is unchanged, when there was one), print no file name, leave the list there
# before byte for byte and no new file beside it, and never touch config.txt, yasei.txt or
# any other file of the folder. The faults are real: a small disk of its own (a tmpfs, when
# the test may mount one), a file size limit, pipes and their readers, folders and files the
# user may not change, a second program, and calls of the system failed by a library
# preloaded into the program (the second argument). The lists are those the product's
# description (the third argument) gives.
cli=$1 failing_calls=$2 describe=$3
# The small disk is mounted in a mount namespace of the test's own, which goes with it
# however it ends (a deadline's kill included), so no mount is ever left behind.
if ((EUID == 0)) && [[ -z ${QUILLMARSH_OWN_MOUNTS:-} ]] && unshare --mount --propagation private true 2>/dev/null; then
    QUILLMARSH_OWN_MOUNTS=1 exec unshare --mount --propagation private bash "$0" "$@"
fi
source "$(dirname "$0")/fault_lib.sh"
# Each list of the table as the command line names it, with the file it writes, and its
# final view (--final-only) where it has one.
lists=()
while read -r _ name file _ final; do
    lists+=("$name $file")
    [[ $final != final ]] || lists+=("$name --final-only $file")
done < <("$describe" | grep -a '^list ')
((${#lists[@]} > 0)) || { echo "FAIL: the description names no list"; exit 1; }
list_args() { local words=($1); echo "${words[@]:0:${#words[@]}-1}"; }
list_file() { local words=($1); echo "${words[-1]}"; }

small_disk=$work/small-disk
trap 'cd /; umount "$small_disk" 2>/dev/null; rm -rf "$work"' EXIT

# A full disk of the test's own (/dev/full's device, in the test's folder): a list that went
# wrong could replace this, never the system's. A user who may not make one cannot replace
# /dev/full either.
full_device=$work/full
mknod "$full_device" c 1 7 2>/dev/null && chmod 666 "$full_device" && ! printf x 2>/dev/null >"$full_device" ||
    full_device=/dev/full

# run FOLDER ARGS...: runs the command line there; sets rc, out, err.
run() {
    local folder=$1
    shift
    (cd "$folder" && exec "$cli" "$@") >"$work/out" 2>"$work/err"
    rc=$?
    out=$(cat "$work/out")
    err=$(cat "$work/err")
}

unchanged="; the previous list is unchanged"
# One line naming the file and the system's reason, then NOTE; nothing on standard output.
failed_as() {  # failed_as FILE ERRNO-NAME [NOTE]
    failed_saying "$1" "$(reason "$2")" "${3:-}"
}
failed_saying() {  # failed_saying FILE WHY [NOTE]: WHY is what stands in the way, not the system's reason
    local expected_end="$1: $2${3:-}"
    [[ $rc -eq 1 ]] || { echo "  exit $rc"; return 1; }
    [[ -z $out ]] || { echo "  standard output: $out"; return 1; }
    [[ $(wc -l <"$work/err") -eq 1 ]] || { echo "  standard error: $err"; return 1; }
    [[ $err == *"$expected_end" ]] || { echo "  standard error: $err (expected to end with: $expected_end)"; return 1; }
}

# The player's own files beside the lists, which no list writes.
printf '0123456789ABCDEF\n5\n1\n0\n1\n' >"$work/config.txt"
printf 'slot%s\r\n' 1 2 3 4 5 6 7 8 9 10 11 12 >"$work/yasei.txt"
new_folder() {  # new_folder FOLDER: empty but for config.txt and yasei.txt
    mkdir -p "$1" && find "$1" -mindepth 1 -delete && cp "$work/config.txt" "$work/yasei.txt" "$1/"
}
# FOLDER holds these names and no other (a new file included), and config.txt and
# yasei.txt as they were.
holds() {  # holds FOLDER NAME...
    holds_only "$1" config.txt yasei.txt "${@:2}" || return 1
    cmp -s "$1/config.txt" "$work/config.txt" && cmp -s "$1/yasei.txt" "$work/yasei.txt" ||
        { echo "  config.txt or yasei.txt changed"; return 1; }
}

# A disk of 64 KiB, holding less than one list: a tmpfs where the test may mount one, or
# else a library that fails the new file's writes past 16 KiB as a full disk does.
mkdir "$small_disk"
preloaded=(LD_PRELOAD="$failing_calls" ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0")
full_disk=()
if ! mount -t tmpfs -o size=64k quillmarsh-test "$small_disk" 2>/dev/null; then
    echo "note: no tmpfs can be mounted here; the full disk is a preloaded library's"
    full_disk=("${preloaded[@]}")
fi

limit_kib=16
for entry in "${lists[@]}"; do
    read -r -a args <<<"$(list_args "$entry")"
    file=$(list_file "$entry")
    name="${args[*]}"
    folder="$work/case" && new_folder "$folder"

    # The same request in a good folder: the list that a failure must not give.
    run "$folder" "${args[@]}" --last=9990
    check "$name: writes its list in a good folder" test "$rc" -eq 0 -a "$out" = "$file" -a -z "$err" -a -s "$folder/$file"
    check "$name: a list written leaves nothing else" holds "$folder" "$file"
    mv "$folder/$file" "$work/whole-list"

    ln -s "$full_device" "$folder/$file"
    run "$folder" "${args[@]}" --last=9990
    check "$name: a link to a full device fails with the reason" failed_as "$file" ENOSPC
    check "$name: a link to a full device stays" test -L "$folder/$file"
    check "$name: the device stays" test -c "$full_device"
    rm "$folder/$file"

    # A disk that fills up part-way, the list there before on it.
    new_folder "$small_disk"
    cp "$work/older" "$small_disk/$file"
    (cd "$small_disk" && exec env "${full_disk[@]}" QUILLMARSH_FULL_DISK=".$file.new" "$cli" "${args[@]}" --last=9990) \
        >"$work/out" 2>"$work/err"
    rc=$? out=$(cat "$work/out") err=$(cat "$work/err")
    check "$name: a full disk fails with the reason" failed_as "$file" ENOSPC "$unchanged"
    check "$name: a full disk leaves the list there before" as_before "$small_disk/$file"
    check "$name: a full disk leaves no new file" holds "$small_disk" "$file"

    mkdir "$folder/$file" && echo kept >"$folder/$file/inside"
    run "$folder" "${args[@]}"
    check "$name: folder in the way fails with the reason" failed_as "$file" EISDIR
    check "$name: folder in the way is left alone" test -d "$folder/$file" -a "$(ls -A "$folder/$file")" = inside \
        -a "$(cat "$folder/$file/inside")" = kept
    rm -r "${folder:?}/$file"

    # A limit on file size: the write fails part way (the limit's signal does not end the
    # program), with and without a list there before.
    for previous in yes no; do
        [[ $previous == no ]] || cp "$work/older" "$folder/$file"
        (cd "$folder" && ulimit -f $limit_kib && exec "$cli" "${args[@]}" --last=9990) >"$work/out" 2>"$work/err"
        rc=$? out=$(cat "$work/out") err=$(cat "$work/err")
        if [[ $previous == yes ]]; then
            check "$name: file size limit fails with the reason" failed_as "$file" EFBIG "$unchanged"
            check "$name: file size limit leaves the list there before" as_before "$folder/$file"
            check "$name: file size limit leaves no new file" holds "$folder" "$file"
            rm "$folder/$file"
        else
            check "$name: file size limit, no list before, fails with the reason" failed_as "$file" EFBIG
            check "$name: file size limit, no list before, leaves nothing" holds "$folder"
        fi
    done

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

    (cd "$folder" && exec "$cli" "${args[@]}" --last=9990 --output=-) >"$full_device" 2>"$work/err"
    rc=$? out="" err=$(cat "$work/err")
    check "$name: standard output on a full disk fails with the reason" failed_as "standard output" ENOSPC

    # A named pipe nobody reads: refused at once, never waited on.
    mkfifo "$folder/$file"
    (cd "$folder" && exec timeout 30 "$cli" "${args[@]}") >"$work/out" 2>"$work/err"
    rc=$? out=$(cat "$work/out") err=$(cat "$work/err")
    check "$name: a pipe in the way fails with the reason, without waiting" failed_as "$file" ENXIO
    check "$name: the pipe stays" test -p "$folder/$file"
    rm "$folder/$file"

    # A link to a plain file in a folder of its own: written, the file has the list; cut off
    # part-way, it keeps it. The link stays a link.
    behind="$work/behind" && new_folder "$behind"
    cp "$work/older" "$behind/$file"
    ln -s "$behind/$file" "$folder/$file"
    (cd "$folder" && ulimit -f $limit_kib && exec "$cli" "${args[@]}" --last=9990) >"$work/out" 2>"$work/err"
    rc=$? out=$(cat "$work/out") err=$(cat "$work/err")
    check "$name: file size limit through a link fails with the reason" failed_as "$file" EFBIG "$unchanged"
    check "$name: the link stays" test -L "$folder/$file"
    check "$name: the list behind the link is as it was" as_before "$behind/$file"
    check "$name: no new file beside the list behind the link" holds "$behind" "$file"
    run "$folder" "${args[@]}" --last=9990
    check "$name: a list through a link is written" test "$rc" -eq 0 -a "$out" = "$file" -a -z "$err"
    check "$name: the list goes behind the link" cmp -s "$behind/$file" "$work/whole-list"
    check "$name: the link stays when written through" test -L "$folder/$file"
    check "$name: nothing else is left beside the link or behind it" holds "$behind" "$file"
    check "$name: nothing else is left beside the link" holds "$folder" "$file"
    rm "$folder/$file"
done

# ---- Once, for one list ----
args=(dome --last=9990)
file=domelist.txt
folder="$work/case" && new_folder "$folder"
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
# written through as the pipe has room.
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

# A link to a file not there yet, cut off part-way: nothing is left behind the link.
behind="$work/behind" && new_folder "$behind"
ln -s "$behind/new-list" "$folder/$file"
(cd "$folder" && ulimit -f $limit_kib && exec "$cli" "${args[@]}") >"$work/out" 2>"$work/err"
rc=$? out=$(cat "$work/out") err=$(cat "$work/err")
check "a link to nothing, cut off, fails with the reason" failed_as "$file" EFBIG
check "a link to nothing stays" test -L "$folder/$file"
check "nothing is left behind a link to nothing" holds "$behind"
rm "$folder/$file"

# A close that fails (the error a network file system reports late) is a failed list.
cp "$work/older" "$folder/$file"
(cd "$folder" && exec env "${preloaded[@]}" QUILLMARSH_FAIL_CLOSE=".$file.new" "$cli" "${args[@]}") \
    >"$work/out" 2>"$work/err"
rc=$? out=$(cat "$work/out") err=$(cat "$work/err")
check "a close that fails is reported" failed_as "$file" EIO "$unchanged"
check "a close that fails leaves the list there before" as_before "$folder/$file"
check "a close that fails leaves no new file" holds "$folder" "$file"

# A new file that cannot be removed is said to stay; the next list of that name takes it over.
(cd "$folder" && ulimit -f $limit_kib && exec env "${preloaded[@]}" QUILLMARSH_FAIL_UNLINK=".$file.new" "$cli" \
    "${args[@]}") >"$work/out" 2>"$work/err"
rc=$? out=$(cat "$work/out") err=$(cat "$work/err")
check "a new file that stays is said to" failed_as "$file" EFBIG \
    "$unchanged; its new file .$file.new could not be removed: $(reason EPERM)"
check "beside the new file that stays, the list there before is as it was" as_before "$folder/$file"
starts_the_list() { [[ -s $1 ]] && cmp -s "$1" <(head -c "$(stat -c %s "$1")" "$work/whole-list"); }
check "the new file that stays is the list's start" starts_the_list "$folder/.$file.new"
run "$folder" "${args[@]}"
check "the next list after a new file that stayed is written" test "$rc" -eq 0 -a "$out" = "$file" -a -z "$err"
check "the next list takes the new file that stayed over" holds "$folder" "$file"
check "the next list is whole" cmp -s "$folder/$file" "$work/whole-list"

# Two programs writing the same list at once: the second finds the first's new file locked,
# says the list is busy, and leaves both alone. The first is a search of every row of every
# count (hundreds of gigabytes) into the list's own name, stopped as soon as it has written a byte.
cp "$work/older" "$folder/$file"
(ulimit -f $((1024 * 1024)) && cd "$folder" && exec "${own_group[@]}" "$cli" find dome --from=0 --to=2147483647 \
    --output="$file") \
    >"$work/first-out" 2>"$work/first-err" &
first=$!
if stop_once_written "$folder/.$file.new" "$first"; then
    run "$folder" "${args[@]}"
    check "a list another program is writing fails as busy" failed_saying "$file" \
        "another program is writing the same list into .$file.new" "$unchanged"
    check "a busy list leaves the list there before" as_before "$folder/$file"
    kill -s TERM "$first"
    kill -s CONT "$first"
    wait "$first"
    check "the first program, stopped, leaves the list there before" as_before "$folder/$file"
    check "the first program says so" test "$(cat "$work/first-err")" = "$file: stopped$unchanged"
    check "neither program leaves a new file" holds "$folder" "$file"
else
    kill -KILL "$first" 2>/dev/null
    fail "the first program never began its list: $(cat "$work/first-err")"
fi

# Folders and files the user may not change. Run as an unprivileged user, to whom the
# permissions apply.
as_user() {
    if ((EUID == 0)); then setpriv --reuid=65534 --regid=65534 --clear-groups -- "$@"; else "$@"; fi
}
chmod 755 "$work"
# A folder that refuses new files, holding a list the user may change: no list is written
# there, and the one there stays.
kept="$work/kept" && new_folder "$kept" && cp "$work/older" "$kept/$file"
((EUID != 0)) || chown -R 65534:65534 "$kept"
chmod 555 "$kept"
(cd "$kept" && as_user "$cli" "${args[@]}") >"$work/out" 2>"$work/err"
rc=$? out=$(cat "$work/out") err=$(cat "$work/err")
check "a folder that refuses new files: fails naming the folder" failed_saying "$file" \
    "the folder $kept does not let this user add a file" "$unchanged"
check "a folder that refuses new files: the list there stays" as_before "$kept/$file"
check "a folder that refuses new files: nothing is added" holds "$kept" "$file"
chmod 755 "$kept"
# A list the user may not change, in a folder they may: it stays so.
chmod 444 "$kept/$file"
(cd "$kept" && as_user "$cli" "${args[@]}") >"$work/out" 2>"$work/err"
rc=$? out=$(cat "$work/out") err=$(cat "$work/err")
check "a read-only list: fails with the reason" failed_as "$file" EACCES "$unchanged"
check "a read-only list stays as it was" as_before "$kept/$file"
check "a read-only list: nothing is added" holds "$kept" "$file"

finish
