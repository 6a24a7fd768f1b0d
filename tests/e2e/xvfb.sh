# An X server of the test's own, for every script that needs a display. Sourced, then
# called from the script's own shell (not a subshell, whose end would end the server):
#
#   start_xvfb WIDTHxHEIGHTxDEPTH LOG || die "..."   exports DISPLAY; xvfb_pid is the server
#   stop_xvfb                                       ends it, for a script that tidies up itself
#
# -displayfd: the server takes a free display number itself and writes it once it accepts
# clients, so nothing probes or guesses, and servers started side by side never meet.
# -noreset: a server that resets when its last client leaves refuses a window that starts
# in that moment, as the next program's does. The server ends with the shell that started
# it, however that shell ends (a trap, a signal, or killed outright): it is sent SIGTERM
# when its parent goes.
xvfb_pid=

start_xvfb() {  # screen, log file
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
