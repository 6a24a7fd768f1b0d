#!/usr/bin/env bash
# quillmarsh-cli.exe on a disk that fills up part-way: a tmpfs of 64 KiB holding a list of
# before, which a new list cannot fit beside. The list fails with the reason and says the
# list there before is unchanged; that list is byte for byte as it was, and no new file is
# left. Skipped (77) where no tmpfs can be mounted.
#
#   cli_full_disk.sh WINDOWS_CLI WORK_FOLDER
set -uo pipefail
windows=$1 work=$2
rm -rf "$work"
mkdir -p "$work/disk"
disk=$work/disk
if ! mount -t tmpfs -o size=64k quillmarsh-test "$disk" 2>/dev/null; then
    echo "SKIP: no tmpfs can be mounted here"
    exit 77
fi
trap 'cd /; umount "$disk"' EXIT
printf '%s\r\n' "an older list, complete" "0,1,2" >"$work/older"
cp "$work/older" "$disk/domelist.txt"

(cd "$disk" && exec wine "$windows" dome --last=9990) </dev/null >"$work/out" 2>"$work/err"
status=$?
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
said=$(tr -d '\r' <"$work/err")
((status == 1)) || fail "exit status $status"
[[ ! -s $work/out ]] || fail "it printed: $(cat "$work/out")"
[[ $said == "quillmarsh-cli: cannot write domelist.txt: No space left on device; the previous list is unchanged" ]] ||
    fail "it said: $said"
cmp -s "$disk/domelist.txt" "$work/older" || fail "domelist.txt is not as it was"
[[ $(ls -A "$disk") == domelist.txt ]] || fail "the disk holds: $(ls -A "$disk" | tr '\n' ' ')"
((failures == 0)) && echo "a full disk left the list there before and no new file, and said so"
