#!/usr/bin/env bash
# quillmarsh-cli when a signal asks it to end part-way: SIGINT (Ctrl-C), SIGTERM or SIGHUP
# during a long search removes the list's new file, leaves the list there before as it was
# (or none), says so in one line, and ends the program by that signal (killed by it, which
# the shell shows as 130, 143 or 129); a write waiting on a full pipe returns for it,
# whichever thread writes, and says nothing; a signal the program was started to ignore
# (nohup) stays ignored; a signal during the new file's close keeps the list there before,
# and one after the rename says the list was written. The signals are real, sent to the
# running program.
cli=$(realpath -- "$1")  # run from the case folder
failing_calls=$(realpath -- "$2")
source "$(dirname "$0")/fault_lib.sh"
folder="$work/case" && mkdir "$folder"
deadline=30  # seconds; only a hang reaches it

# Every process started here ends with the script, however it ends.
started=()
trap 'kill -KILL "${started[@]}" 2>/dev/null; cd /; rm -rf "$work"' EXIT
trap 'exit 1' INT TERM HUP

# Runs a command as its child and notes its pid in pid, then how it ended in how: "killed
# by SIGTERM" or "exit 143". The shell's $? cannot tell the two apart.
cat >"$work/note_end.pl" <<'PERL'
use strict;
use Config;
use POSIX qw(WIFSIGNALED WTERMSIG WEXITSTATUS);
my ($notes, @command) = @ARGV;
my @signal_names = split ' ', $Config{sig_name};
sub note { my ($name, $text) = @_; open(my $f, '>', "$notes/$name.new") or die; print $f $text; close $f; rename("$notes/$name.new", "$notes/$name") or die; }
# Background jobs of a script ignore SIGINT; the program is started as from a terminal.
$SIG{INT} = 'DEFAULT';
defined(my $child = fork) or die "fork: $!";
# Its own process group: a stopped program in the test runner's group would be sent SIGHUP
# by the kernel when another process's end leaves that group orphaned.
if ($child == 0) { setpgrp(0, 0) or die "setpgrp: $!\n"; exec { $command[0] } @command; die "cannot run $command[0]: $!\n"; }
note('pid', $child);
waitpid($child, 0);
note('how', WIFSIGNALED($?) ? "killed by SIG$signal_names[WTERMSIG($?)]" : 'exit ' . WEXITSTATUS($?));
PERL

# await WHAT COMMAND...: until the command succeeds; past the deadline the script ends, saying what it awaited.
await() {
    local what=$1 until=$((SECONDS + deadline))
    shift
    until "$@"; do
        if ((SECONDS > until)); then
            fail "no $what within $deadline s"
            finish
            exit 1
        fi
        sleep 0.05
    done
}

# Starts a command in the case folder, its output in out and err; pid is its pid.
start() {
    rm -f "$work/pid" "$work/how"
    (cd "$folder" && exec perl "$work/note_end.pl" "$work" "$@") >"$work/out" 2>"$work/err" &
    started+=($!)
    await "pid of $1" test -s "$work/pid"
    pid=$(<"$work/pid")
    started+=("$pid")
}

# Sets how to how the program started last ended; one still running at the deadline is killed.
how_it_ended() {
    local until=$((SECONDS + deadline))
    until [[ -s $work/how ]]; do
        if ((SECONDS > until)); then
            kill -KILL "$pid"
            how="still running after $deadline s"
            return
        fi
        sleep 0.05
    done
    how=$(<"$work/how")
}

# Every thread of process $1 is stopped.
stopped() {
    local task state
    [[ -d /proc/$1/task ]] || return 1  # ended
    for task in /proc/"$1"/task/*/stat; do
        state=$(sed 's/.*) //' "$task" 2>/dev/null) || continue  # a thread that has just ended
        [[ $state == T* ]] || return 1
    done
}
# Signal $2 waits for process $1 to take it.
pending() {
    local mask
    mask=$(awk '/^ShdPnd:/ {print $2}' /proc/"$1"/status)
    (((16#$mask >> ($(kill -l "$2") - 1)) & 1))
}
not_pending() { ! pending "$@"; }
# A thread of process $1 waits for room in a pipe: in a write, or polling for room.
blocked_on_pipe() { cat /proc/"$1"/task/*/wchan 2>/dev/null | grep -qE 'pipe_write|do_sys_poll'; }

# Every row of every count: hundreds of gigabytes, which no machine writes soon. Stopped
# within a millisecond of its first byte, it leaves a few megabytes; the file size limit
# keeps a program that goes on after a signal from filling the disk (it then fails, exit 1).
# It goes into the list's own name, as a list does.
long_search=(find egg --final-only --from=0 --to=2147483647 --output=egglist.txt)
ulimit -f $((4 * 1024 * 1024))  # KiB
start_long_search() { start "$@" "$cli" "${long_search[@]}"; }
# The list goes into its new file until it is whole.
stop_part_way() {
    if ! stop_once_written "$folder/.egglist.txt.new" "$pid" "$deadline"; then
        fail "the list was never part-way ($(cat "$work/how" 2>/dev/null); it said: $(cat "$work/err"))"
        finish
        exit 1
    fi
    await "stop of the program" stopped "$pid"
}

said() { [[ $(cat "$work/err") == "$1" && ! -s $work/out ]]; }

for signal in INT TERM HUP; do
    for previous in yes no; do
        rm -f "$folder/egglist.txt"
        [[ $previous == no ]] || cp "$work/older" "$folder/egglist.txt"
        start_long_search
        stop_part_way
        kill -s "$signal" "$pid"
        kill -s CONT "$pid"
        how_it_ended
        case=" (a list there before: $previous)"
        check "SIG$signal ends a search by that signal ($how)$case" test "$how" = "killed by SIG$signal"
        if [[ $previous == yes ]]; then
            check "SIG$signal leaves the list there before as it was" as_before "$folder/egglist.txt"
            check "SIG$signal leaves no new file$case" holds_only "$folder" egglist.txt
            check "SIG$signal says the previous list is unchanged" said "egglist.txt: stopped; the previous list is unchanged"
        else
            check "SIG$signal leaves no list and no new file$case" holds_only "$folder"
            check "SIG$signal says no list was written" said "egglist.txt: stopped; no list was written"
        fi
    done
done

# A signal that has a handler waits while the program is stopped; an ignored one is thrown away.
cp "$work/older" "$folder/egglist.txt"
start_long_search nohup
stop_part_way
kill -s HUP "$pid"
check "under nohup SIGHUP is ignored" not_pending "$pid" HUP
kill -s TERM "$pid"
check "SIGTERM waits for a stopped program" pending "$pid" TERM
kill -s CONT "$pid"
how_it_ended
check "under nohup SIGTERM still ends a search ($how)" test "$how" = "killed by SIGTERM"
check "under nohup the list there before stays as it was" as_before "$folder/egglist.txt"
check "under nohup no new file is left" holds_only "$folder" egglist.txt
rm "$folder/egglist.txt"

# A signal while the new file is closed (a slow network disk), and one just after the
# rename: the first keeps the list there before, the second ends a list that was written.
preloaded=(env LD_PRELOAD="$failing_calls" ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0"
           QUILLMARSH_HOLD_MARK="$work/hold")
(cd "$folder" && "$cli" dome --last=9990 --output="$work/whole-list") >/dev/null
for step in CLOSE RENAME; do
    rm -f "$folder/domelist.txt"
    cp "$work/older" "$folder/domelist.txt"
    start "${preloaded[@]}" QUILLMARSH_HOLD_$step=.domelist.txt.new "$cli" dome --last=9990
    await "hold at the $step" test -e "$work/hold"
    kill -s TERM "$pid"
    await "SIGTERM taken at the $step" not_pending "$pid" TERM
    rm "$work/hold"
    how_it_ended
    check "SIGTERM at the $step ends the program by it ($how)" test "$how" = "killed by SIGTERM"
    check "SIGTERM at the $step leaves no new file" holds_only "$folder" domelist.txt
    if [[ $step == CLOSE ]]; then
        check "SIGTERM at the close leaves the list there before" as_before "$folder/domelist.txt"
        check "SIGTERM at the close says so" said "domelist.txt: stopped; the previous list is unchanged"
    else
        check "SIGTERM after the rename leaves the new list" cmp -s "$folder/domelist.txt" "$work/whole-list"
        check "SIGTERM after the rename says the list was written" \
            test "$(cat "$work/out")" = domelist.txt -a ! -s "$work/err"
    fi
done
rm -f "$folder/domelist.txt"

# A pipe with a reader that never reads: the write waits once the pipe is full, until the
# signal comes, and what reached the pipe is as it is. The reader opens the pipe for reading
# and writing, so it is there at once.
mkfifo "$folder/domelist.txt"
perl -e 'use Fcntl; sysopen(my $pipe, $ARGV[0], O_RDWR) or die; sleep' "$folder/domelist.txt" &
reader_pid=$!
started+=("$reader_pid")
await "reader of the pipe" bash -c "ls -l /proc/$reader_pid/fd | grep -q domelist.txt"

start "$cli" dome --last=9990
await "write blocked on the pipe" blocked_on_pipe "$pid"
kill -s TERM "$pid"
how_it_ended
check "SIGTERM ends a write blocked on a pipe ($how)" test "$how" = "killed by SIGTERM"
check "the pipe stays" test -p "$folder/domelist.txt"
check "a write stopped on a pipe says nothing" said ""

# The same where the list is written by a thread of its own: a search whose progress line
# has a terminal to show on, into the pipe of the list's name.
rm -f "$work/pid" "$work/how"
(cd "$folder" && exec script -qec "exec perl '$work/note_end.pl' '$work' '$cli' find dome --to=100000 --output=domelist.txt" /dev/null) \
    </dev/null >"$work/out" 2>&1 &
started+=($!)
await "pid of the search under a terminal" test -s "$work/pid"
pid=$(<"$work/pid")
started+=("$pid")
await "write blocked on the pipe on another thread" blocked_on_pipe "$pid"
kill -s TERM "$pid"
how_it_ended
check "SIGTERM ends a write blocked on a pipe on another thread ($how)" test "$how" = "killed by SIGTERM"

kill "$reader_pid"
wait "$reader_pid" 2>/dev/null
finish
