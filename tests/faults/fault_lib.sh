# Shared by the fault tests: a scratch folder and the checks. Sourced with the command
# line's path in $cli.
set -u
work=$(mktemp -d "${TMPDIR:-/tmp}/quillmarsh-faults.XXXXXX")
trap 'cd /; rm -rf "$work"' EXIT
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
failures=0
passes=0

pass() { passes=$((passes + 1)); }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
check() {  # check NAME COMMAND...: the command must succeed
    if "${@:2}"; then pass; else fail "$1"; fi
}
finish() {
    echo "$passes passed, $failures failed"
    [[ $failures -eq 0 ]]
}

# A list the player had before, complete: a list that fails or is stopped leaves it byte for byte.
printf '%s\r\n' "an older list, complete" "0,1,2" >"$work/older"
as_before() { cmp -s "$1" "$work/older"; }
# FOLDER holds these names and no other.
holds_only() {  # holds_only FOLDER NAME...
    local listed wanted name
    listed=$(cd "$1" && ls -A | sort | tr '\n' ' ')
    wanted=$(for name in "${@:2}"; do echo "$name"; done | sort | tr '\n' ' ')
    [[ $listed == "$wanted" ]] || { echo "  the folder holds: $listed, not $wanted"; return 1; }
}

# The system's own words for an error number's name, as strerror gives them.
reason() { perl -MPOSIX -e "print strerror(POSIX::$1)"; }

# Runs a command in a process group of its own, as a program that stop_once_written stops
# must be: stopped in the test runner's group, it would be sent SIGHUP by the kernel when
# another process's end left that group orphaned.
own_group=(perl -e 'setpgrp(0, 0) or die "setpgrp: $!\n"; exec { $ARGV[0] } @ARGV or die "cannot run $ARGV[0]: $!\n"')

# Stops process $2 as soon as file $1 holds a byte, however fast it is being written: the
# list is then part-way, and what follows happens while the program stands still. Fails
# when the program ends first, or after $3 seconds (default 60) without a byte.
stop_once_written() {
    perl -MTime::HiRes=sleep,time -e '
        my ($file, $pid, $deadline) = @ARGV;
        my $until = time + $deadline;
        while (time < $until) {
            if (-s $file) { kill("STOP", $pid) or die "cannot stop $pid: $!\n"; exit 0; }
            kill(0, $pid) or die "the program ended before it wrote $file\n";
            sleep 0.001;
        }
        die "no byte in $file within $deadline s\n";' "$1" "$2" "${3:-60}"
}
