#!/usr/bin/env bash
# quillmarsh-cli with outputs out of the ordinary: the program's own descriptors named as
# files (/dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N) are written through as
# --output=- is, appending where the descriptor appends and into a pipe where it is one; a
# list name of 254 bytes is written; an empty --output= is a usage error; and under a limit
# on the program's memory, a search that one thread can write is written, the same bytes.
cli=$(realpath -- "$1")
source "$(dirname "$0")/fault_lib.sh"
folder=$work/case && mkdir "$folder"
printf 'slot%s\r\n' 1 2 3 4 5 6 7 8 9 10 11 12 >"$folder/yasei.txt"
args=(fixed --last=9990)
(cd "$folder" && "$cli" "${args[@]}" --output=-) >"$work/whole-list"
holds_only_yasei() { [[ $(ls -A "$folder") == yasei.txt ]] || { echo "  the folder holds: $(ls -A "$folder" | tr '\n' ' ')"; return 1; }; }

# ---- Descriptors of the program ----
printf 'an earlier line\n' >"$work/earlier"
cat "$work/earlier" "$work/whole-list" >"$work/appended"
for row in "/dev/stdout 1" "/proc/self/fd/1" "/dev/fd/1 1" "/dev/stderr 2" "/dev/fd/3 3" "/proc/self/fd/3 3"; do
    read -r name fd <<<"$row"
    fd=${fd:-1}
    # Appended to a log that the shell opened with >>.
    cp "$work/earlier" "$work/log"
    case $fd in
        1) (cd "$folder" && exec "$cli" "${args[@]}" --output="$name") >>"$work/log" 2>"$work/err" ;;
        2) (cd "$folder" && exec "$cli" "${args[@]}" --output="$name") >"$work/out" 2>>"$work/log" ;;
        3) (cd "$folder" && exec "$cli" "${args[@]}" --output="$name") >"$work/out" 2>"$work/err" 3>>"$work/log" ;;
    esac
    rc=$?
    check "$name appended to: exit 0 ($rc)" test "$rc" -eq 0
    check "$name appended to: the earlier lines stay, the list follows" cmp -s "$work/log" "$work/appended"
    check "$name appended to: no file is made" holds_only_yasei
    # Into a pipe.
    case $fd in
        1) (cd "$folder" && exec "$cli" "${args[@]}" --output="$name") 2>"$work/err" | cat >"$work/piped" ;;
        2) (cd "$folder" && exec "$cli" "${args[@]}" --output="$name") 2>&1 >"$work/out" | cat >"$work/piped" ;;
        3) (cd "$folder" && exec "$cli" "${args[@]}" --output="$name" 3>&1 >"$work/out") 2>"$work/err" | cat >"$work/piped" ;;
    esac
    rc=${PIPESTATUS[0]}
    check "$name into a pipe: exit 0 ($rc)" test "$rc" -eq 0
    check "$name into a pipe: the list arrives whole" cmp -s "$work/piped" "$work/whole-list"
    check "$name into a pipe: no file is made" holds_only_yasei
done
(cd "$folder" && exec "$cli" "${args[@]}" --output=/dev/fd/9) >"$work/out" 2>"$work/err"
rc=$?
check "a descriptor not open: exit 1 ($rc)" test "$rc" -eq 1
check "a descriptor not open: the reason" test "$(cat "$work/err")" = "quillmarsh-cli: cannot write /dev/fd/9: $(reason EBADF)"

# ---- Names ----
long=$(printf 'a%.0s' {1..250}).txt
(cd "$folder" && exec "$cli" "${args[@]}" --output="$long") >"$work/out" 2>"$work/err"
rc=$?
check "a name of 254 bytes is written ($rc: $(cat "$work/err"))" test "$rc" -eq 0 -a "$(cat "$work/out")" = "$long"
check "a name of 254 bytes holds the list" cmp -s "$folder/$long" "$work/whole-list"
check "a name of 254 bytes leaves nothing else" test "$(ls -A "$folder" | wc -l)" -eq 2
rm "$folder/$long"
for empty in --output= "--output ''"; do
    (cd "$folder" && eval exec "$cli" "${args[*]}" "$empty") >"$work/out" 2>"$work/err"
    rc=$?
    check "$empty is a usage error ($rc)" test "$rc" -eq 2 -a ! -s "$work/out"
    check "$empty says what to give" grep -q -- "--output needs a path" "$work/err"
    check "$empty writes nothing" holds_only_yasei
done

# ---- Memory limits ----
# Every formatter of a search over many counts needs memory of its own: whatever the limit,
# once the program starts, those that get none drop out and the list is written. So is a
# long list whose later rows are longer than its first (counts of seven digits after ones
# of one to three), which no thread can hold back whole.
searches=("find fixed --star --to=20000000" "find delivery --to=1200000")
if ! (ulimit -v $((256 * 1024)) && "$cli" --version) >/dev/null 2>&1; then
    echo "note: this build cannot run in 256 MB of address space (a sanitizer's); the memory limits are left out"
else
    for search in "${searches[@]}"; do
        found=$(cd "$folder" && "$cli" $search --output=- 2>/dev/null | cksum)
        for mb in 8 10 12 14 16 18 20 24 30 36 40 50 60 80; do
            limited=$(cd "$folder" && ulimit -v $((mb * 1024)) && "$cli" $search --output=- 2>"$work/err" | cksum;
                      exit "${PIPESTATUS[0]}")
            rc=$?
            check "under $mb MB, $search is written ($rc: $(cat "$work/err"))" test "$rc" -eq 0
            check "under $mb MB, $search gives the same bytes" test "$limited" = "$found"
        done
    done
fi

finish
