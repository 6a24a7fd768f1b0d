#!/usr/bin/env bash
# quillmarsh-cli.exe stopped by Ctrl-C (Wine turns the SIGINT sent to it into the console's
# Ctrl-C) during a long search: the cut-off list is removed, nothing is said, and the program
# ends with the exit code of a console program that Ctrl-C ends (STATUS_CONTROL_C_EXIT,
# 0xC000013A, whose low byte 0x3A is what Wine hands to Linux).
#
#   cli_interrupt.sh WINDOWS_CLI WORK_FOLDER
set -uo pipefail
windows=$1 work=$2
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1

# A script's background jobs ignore SIGINT; the program is started as from a terminal.
env --default-signal=INT wine "$windows" find egg --final-only --star --to=2147483647 </dev/null >out.txt 2>err.txt &
pid=$!
for ((tries = 0; tries < 600; tries++)); do [[ -e egglist.txt ]] && break; sleep 0.1; done
[[ -e egglist.txt ]] || { echo "FAIL: the search did not start its list"; kill -KILL "$pid"; exit 1; }
kill -s INT "$pid"
for ((tries = 0; tries < 600; tries++)); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then
    echo "FAIL: Ctrl-C did not end the search"
    kill -KILL "$pid"
    exit 1
fi
wait "$pid"
status=$?
failures=0
[[ $status -eq $((0xC000013A & 0xFF)) ]] || { echo "FAIL: exit status $status"; failures=$((failures + 1)); }
[[ ! -e egglist.txt ]] || { echo "FAIL: a cut-off egglist.txt is left"; failures=$((failures + 1)); }
[[ ! -s out.txt && ! -s err.txt ]] || { echo "FAIL: it said: $(cat out.txt err.txt)"; failures=$((failures + 1)); }
((failures == 0)) && echo "Ctrl-C removed the cut-off list and ended the program as Ctrl-C does"
