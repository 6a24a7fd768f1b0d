#!/usr/bin/env bash
# quillmarsh-cli when a signal asks it to end part-way: SIGINT (Ctrl-C), SIGTERM or SIGHUP
# during a long search removes the cut-off list, says nothing, and ends the program by that
# signal (130, 143 or 129 as the shell shows it); a write blocked on a full pipe returns
# for it, whichever thread writes; a signal the program was started to ignore (nohup)
# stays ignored. The signals are real, sent to the running program.
cli=$1
source "$(dirname "$0")/fault_lib.sh"
folder="$work/case" && mkdir "$folder"
# Background jobs of a script ignore SIGINT; the program is started as from a terminal.
start() { (cd "$folder" && exec env --default-signal=INT "$@") >"$work/out" 2>"$work/err" & pid=$!; }

poll() {  # up to 60 s
    local tries=0
    until "$@"; do ((tries++ < 600)) || return 1; sleep 0.1; done
}
ended() { ! kill -0 "$1" 2>/dev/null; }
status_of() {  # sets status to that of background process $1 once it ends; killed after 60 s
    if poll ended "$1"; then
        wait "$1"
        status=$?
    else
        kill -KILL "$1"
        wait "$1"
        status="still running after 60 s"
    fi
} 2>/dev/null  # not the shell's words for how the job ended
# A thread of process $1 waits for room in a pipe.
blocked_on_pipe() { cat /proc/"$1"/task/*/wchan 2>/dev/null | grep -q pipe_write; }

long_search=(find egg --final-only --star --to=2147483647)
for signal in INT TERM HUP; do
    start "$cli" "${long_search[@]}"
    poll test -e "$folder/egglist.txt"
    kill -s "$signal" "$pid"
    status_of "$pid"
    check "SIG$signal ends a search by that signal ($status)" test "$status" = $((128 + $(kill -l "$signal")))
    check "SIG$signal leaves no cut-off list" test ! -e "$folder/egglist.txt"
    check "SIG$signal says nothing" test ! -s "$work/err" -a ! -s "$work/out"
done

start nohup "$cli" "${long_search[@]}"
poll test -e "$folder/egglist.txt"
kill -s HUP "$pid"
sleep 0.5
check "under nohup SIGHUP is ignored" kill -0 "$pid"
kill -s TERM "$pid"
status_of "$pid"
check "under nohup SIGTERM still ends a search ($status)" test "$status" = 143
check "under nohup no cut-off list is left" test ! -e "$folder/egglist.txt"

# A pipe with a reader that never reads: the write blocks once the pipe is full, until the
# signal comes. The reader opens the pipe for reading and writing, so it is there at once.
mkfifo "$folder/domelist.txt"
perl -e 'use Fcntl; sysopen(my $pipe, $ARGV[0], O_RDWR) or die; sleep 120' "$folder/domelist.txt" &
reader_pid=$!
trap 'kill "$reader_pid" 2>/dev/null; cd /; rm -rf "$work"' EXIT
poll bash -c "ls -l /proc/$reader_pid/fd | grep -q domelist.txt"

start "$cli" dome --last=9990
poll blocked_on_pipe "$pid"
kill -s TERM "$pid"
status_of "$pid"
check "SIGTERM ends a write blocked on a pipe ($status)" test "$status" = 143
check "the pipe stays" test -p "$folder/domelist.txt"

# The same where the list is written by a thread of its own: a search whose progress line
# has a terminal to show on.
(cd "$folder" && exec script -qec "echo \$\$ >'$work/pid'; exec '$cli' find dome --to=100000" /dev/null) \
    </dev/null >"$work/out" 2>&1 &
script_pid=$!
poll test -s "$work/pid"
pid=$(cat "$work/pid")
poll blocked_on_pipe "$pid"
kill -s TERM "$pid"
status_of "$script_pid"
check "SIGTERM ends a write blocked on a pipe on another thread ($status)" test "$status" = 143

kill "$reader_pid"
wait "$reader_pid" 2>/dev/null
finish
