# Sourced by every script that drives a window (and by the README's test): the checks,
# waiting for a condition, an X server of the script's own, and what the product's own
# description (tests/e2e/form_description.cpp) says of its windows and lists.
#
#   fail TEXT...            says a check failed and counts it in $failures
#   die TEXT...             says so and ends the script; the lines of $e2e_log, when set, follow
#   poll COMMAND...         runs the command until it succeeds: false after 60 s
#   start_xvfb SCREEN LOG   an X server of the script's own: exports DISPLAY; $xvfb_pid
#   stop_xvfb               ends it, for a script that tidies up itself
#   read_description TEXT   takes the description's lines (UTF-8) for the two below
#   described WORDS...      the rest of the description's line that starts with these words
#   centre NAME             the client coordinates of a control's middle, by its id's name
#   exact_name TEXT         a pattern that matches this window title and no other
#   japanese_number N       N as a Japanese text writes it: 1,000 and -2,147,483,648
#   checks_passed WHAT      the end: "all WHAT checks passed", or how many failed and exit 1
failures=0
e2e_log=

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

die() {
    echo "FAIL: $*" >&2
    if [[ -n $e2e_log && -s $e2e_log ]]; then sed 's/^/  log: /' "$e2e_log" >&2; fi
    exit 1
}

# Other tests may be loading the machine: a minute by the clock, however long each try takes.
poll() {
    local until=$((SECONDS + 60))
    while :; do
        "$@" && return 0
        ((SECONDS < until)) || return 1
        sleep 0.1
    done
}

# -displayfd: the server takes a free display number itself and writes it once it accepts
# clients, so nothing probes or guesses, and servers started side by side never meet.
# -noreset: a server that resets when its last client leaves refuses a window that starts
# in that moment, as the next program's does. The server ends with the shell that started
# it, however that shell ends (a trap, a signal, or killed outright): it is sent SIGTERM
# when its parent goes. Called from the script's own shell, not a subshell, whose end would
# end the server.
xvfb_pid=
start_xvfb() {  # screen WIDTHxHEIGHTxDEPTH, log file
    local screen=$1 log=$2 display_file display_fd waited
    display_file=$(mktemp "${TMPDIR:-/tmp}/quillmarsh-display.XXXXXX") || return 1
    exec {display_fd}>"$display_file"
    setpriv --pdeathsig TERM Xvfb -displayfd "$display_fd" -noreset -screen 0 "$screen" -nolisten tcp \
        >"$log" 2>&1 &
    xvfb_pid=$!
    exec {display_fd}>&-
    # A loaded machine may take many seconds to start a server; only a broken one takes a minute.
    for ((waited = 0; waited < 1200; waited++)); do
        [[ -s $display_file ]] && break
        if ! kill -0 "$xvfb_pid" 2>/dev/null; then
            echo "Xvfb ended before it served a display: $(cat "$log")" >&2
            rm -f "$display_file"
            xvfb_pid=
            return 1
        fi
        sleep 0.05
    done
    if [[ ! -s $display_file ]]; then
        echo "Xvfb served no display within 60 s: $(cat "$log")" >&2
        rm -f "$display_file"
        stop_xvfb
        return 1
    fi
    DISPLAY=":$(head -n 1 "$display_file")"
    export DISPLAY
    rm -f "$display_file"
}

stop_xvfb() {
    [[ -n $xvfb_pid ]] || return 0
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
}

# The description is CP932, converted as a whole by the caller (bash reads a line of other
# bytes in a UTF-8 locale past its end).
description=
read_description() {
    description=$1
    [[ -n $(described title) ]] || die "the form's description has no title"
}
described() {
    local prefix="$* " line
    while IFS= read -r line; do
        if [[ $line == "$prefix"* ]]; then
            printf '%s' "${line#"$prefix"}"
            return 0
        fi
    done <<<"$description"
    return 1
}
centre() {
    described control "$1" || described added_control "$1" || described search_control "$1" ||
        die "no control $1 in the description"
}

exact_name() { printf '^%s$' "$(printf '%s' "$1" | sed 's/[].[\*^$]/\\&/g')"; }
japanese_number() { sed -E ':a; s/([0-9])([0-9]{3})($|,)/\1,\2\3/; ta' <<<"$1"; }

checks_passed() {
    if ((failures > 0)); then
        echo "$failures check(s) failed" >&2
        exit 1
    fi
    echo "all $1 checks passed"
}
