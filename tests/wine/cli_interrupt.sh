#!/usr/bin/env bash
# quillmarsh-cli.exe stopped by Ctrl-C (Wine turns the SIGINT sent to it into the console's
# Ctrl-C) during a long search: its new file is removed, the list there before stays as it
# was, the program says so in one line, and it ends with the exit code of a console program
# that Ctrl-C ends (STATUS_CONTROL_C_EXIT, 0xC000013A, whose low byte 0x3A is what Wine
# hands to Linux).
#
#   cli_interrupt.sh WINDOWS_CLI WORK_FOLDER
set -uo pipefail
windows=$1 work=$2
deadline=30  # seconds; only a hang reaches it
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1

# Every row of every count: hundreds of gigabytes, which no machine writes soon. It is
# stopped within a millisecond of its first byte and sent Ctrl-C while it stands still; the
# file size limit keeps a program that goes on from filling the disk.
ulimit -f $((4 * 1024 * 1024))  # KiB
printf '%s\r\n' "an older list, complete" "0,1,2" >older.txt
cp older.txt egglist.txt
# A script's background jobs ignore SIGINT; the program is started as from a terminal, in
# a process group of its own: stopped in the test runner's group, it would be sent SIGHUP by
# the kernel when another process's end left that group orphaned.
env --default-signal=INT perl -e 'setpgrp(0, 0) or die "setpgrp: $!\n"; exec { $ARGV[0] } @ARGV or die "cannot run $ARGV[0]: $!\n"' \
    wine "$windows" find egg --final-only --from=0 --to=2147483647 --output=egglist.txt </dev/null >out.txt 2>err.txt &
pid=$!
trap 'kill -KILL "$pid" 2>/dev/null' EXIT
if ! perl -MTime::HiRes=sleep,time -e '
    my ($file, $pid, $deadline) = @ARGV;
    my $until = time + $deadline;
    while (time < $until) {
        if (-s $file) { kill("STOP", $pid) or die "cannot stop $pid: $!\n"; exit 0; }
        kill(0, $pid) or die "the program ended before it wrote $file\n";
        sleep 0.001;
    }
    die "no byte in $file within $deadline s\n";' .egglist.txt.new "$pid" "$deadline"; then
    echo "FAIL: the search did not start its list: $(cat err.txt)"
    exit 1
fi
stopped() {  # every thread of the program
    local task state
    [[ -d /proc/$pid/task ]] || return 1  # ended
    for task in /proc/"$pid"/task/*/stat; do
        state=$(sed 's/.*) //' "$task" 2>/dev/null) || continue  # a thread that has just ended
        [[ $state == T* ]] || return 1
    done
}
for ((waited = 0; waited < deadline * 20; waited++)); do stopped && break; sleep 0.05; done
stopped || { echo "FAIL: the program did not stop within $deadline s"; exit 1; }
kill -s INT "$pid"
kill -s CONT "$pid"
for ((waited = 0; waited < deadline * 20; waited++)); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
if kill -0 "$pid" 2>/dev/null; then
    echo "FAIL: Ctrl-C did not end the search within $deadline s"
    exit 1
fi
wait "$pid"
status=$?
failures=0
[[ $status -eq $((0xC000013A & 0xFF)) ]] || { echo "FAIL: exit status $status"; failures=$((failures + 1)); }
cmp -s egglist.txt older.txt || { echo "FAIL: egglist.txt is not as it was"; failures=$((failures + 1)); }
[[ ! -e .egglist.txt.new ]] || { echo "FAIL: the new file .egglist.txt.new is left"; failures=$((failures + 1)); }
said=$(tr -d '\r' <err.txt | iconv -f CP932 -t UTF-8)  # a Japanese Windows, redirected: CP932
[[ ! -s out.txt && $said == "中止しました。egglist.txt は前のままです。" ]] ||
    { echo "FAIL: it said: $(cat out.txt err.txt)"; failures=$((failures + 1)); }
((failures == 0)) && echo "Ctrl-C removed the new file, left the list there before and ended the program as Ctrl-C does"
