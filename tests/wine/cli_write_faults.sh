#!/usr/bin/env bash
# quillmarsh-cli.exe when its list cannot be written, where Windows has its own ways:
#   - a disk that fills up part-way: the new file's writes past 16 KiB fail as on a full disk
#     (a Linux library preloaded into Wine, which mounts nothing that could be left behind).
#     The list fails with the reason and says the list there before is unchanged; that list
#     is byte for byte as it was, and no new file is left.
#   - standard output whose reader leaves (| head): nothing is said, as of any program in a
#     pipeline, and it is not a success.
#
#   cli_write_faults.sh WINDOWS_CLI WORK_FOLDER HOST_FAILING_CALLS
set -uo pipefail
windows=$1 work=$2 failing_calls=$3
rm -rf "$work"
mkdir -p "$work/disk"
disk=$work/disk
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

printf '%s\r\n' "an older list, complete" "0,1,2" >"$work/older"
cp "$work/older" "$disk/domelist.txt"
(cd "$disk" && exec env LD_PRELOAD="$failing_calls" QUILLMARSH_FULL_DISK=.domelist.txt.new wine "$windows" dome --last=9990) \
    </dev/null >"$work/out" 2>"$work/err"
status=$?
# The prefix is Japanese: the program speaks Japanese, in CP932 to a redirected stream,
# with Windows' own words for the reason.
said=$(tr -d '\r' <"$work/err" | iconv -f CP932 -t UTF-8)
((status == 1)) || fail "a full disk: exit status $status"
[[ ! -s $work/out ]] || fail "a full disk: it printed $(cat "$work/out")"
[[ $said == "quillmarsh-cli: domelist.txt を書き込めませんでした（"?*"）。前の domelist.txt は、そのまま残っています。" ]] ||
    fail "a full disk: it said $said"
cmp -s "$disk/domelist.txt" "$work/older" || fail "a full disk: domelist.txt is not as it was"
[[ $(ls -A "$disk") == domelist.txt ]] || fail "a full disk: the disk holds $(ls -A "$disk" | tr '\n' ' ')"

(cd "$work" && exec wine "$windows" dome --last=9990 --output=-) </dev/null 2>"$work/err" | head -c 10 >/dev/null
status=${PIPESTATUS[0]}
((status != 0)) || fail "standard output closed early: exit status 0"
[[ ! -s $work/err ]] || fail "standard output closed early: it said $(tr -d '\r' <"$work/err")"

((failures == 0)) && echo "the list met a full disk and a reader that left as it should"
