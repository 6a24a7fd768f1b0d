#!/usr/bin/env bash
# quillmarsh-cli when its list cannot be written: a full disk, a folder in the way, a
# file size limit reached part way, a working folder that no longer exists, a name that
# leads into a missing folder, standard output on a full disk, a named pipe, a link to a
# plain file cut off part-way. Each must give exit 1 and
# one line on standard error naming the file and the system's reason, print no file
# name, and write nothing more through the failed file.
cli=$1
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

    # A limit on file size: the write fails part way, and nothing of the cut-off list remains.
    limit_kib=16
    (cd "$folder" && trap '' XFSZ && ulimit -f $limit_kib && exec "$cli" "${args[@]}" --last=9990) >"$work/out" 2>"$work/err"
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
    (cd "$folder" && exec timeout 20 "$cli" "${args[@]}") >"$work/out" 2>"$work/err"
    rc=$? out=$(cat "$work/out") err=$(cat "$work/err")
    check "$name: a pipe in the way fails with the reason, without waiting" failed_as "$file" ENXIO
    check "$name: the pipe stays" test -p "$folder/$file"
    rm "$folder/$file"

    # A link to a plain file, cut off part-way: the link stays, the list behind it is emptied.
    echo "an older list" >"$work/target"
    ln -s "$work/target" "$folder/$file"
    (cd "$folder" && trap '' XFSZ && ulimit -f $limit_kib && exec "$cli" "${args[@]}" --last=9990) >"$work/out" 2>"$work/err"
    rc=$? out=$(cat "$work/out") err=$(cat "$work/err")
    check "$name: file size limit through a link fails with the reason" failed_as "$file" EFBIG
    check "$name: the link stays" test -L "$folder/$file"
    check "$name: no cut-off list is left behind the link" test -f "$work/target" -a ! -s "$work/target"
    rm "$folder/$file" "$work/target"
done

finish
