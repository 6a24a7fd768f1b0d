# Shared by the fault tests: a scratch folder, the checks, and the lists with their files.
# Sourced with the command line's path in $cli.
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

# Each list as the command line names it, with the file it writes.
lists=("fixed koteilist.txt" "egg egglist.txt" "egg --final-only egglist.txt" "wild yaseilist.txt"
       "delivery haitatulist.txt" "dome domelist.txt")
list_args() { local words=($1); echo "${words[@]:0:${#words[@]}-1}"; }
list_file() { local words=($1); echo "${words[-1]}"; }

# The system's own words for an error number's name, as strerror gives them.
reason() { perl -MPOSIX -e "print strerror(POSIX::$1)"; }
