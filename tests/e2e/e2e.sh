# Sourced by every script that drives a window (and by the README's test): the checks,
# waiting for a condition, an X server of the script's own, and what the product's own
# description (tests/e2e/form_description.cpp) says of its windows and lists.
#
#   fail TEXT...            says a check failed and counts it in $failures
#   die TEXT...             says so and ends the script; the lines of $e2e_log, when set, follow
#   poll COMMAND...         runs the command until it succeeds: false after 60 s
#   start_xvfb SCREEN LOG   an X server of the script's own: exports DISPLAY; $xvfb_pid
#   stop_xvfb               ends it (and its window manager), for a script that tidies up itself
#   start_window_manager DIR   under QUILLMARSH_E2E_WINDOW_MANAGER=openbox, Debian's window
#                           manager on the server, framing and placing the windows as a
#                           desktop does; nothing without it. $window_manager names it
#   frame_of WINDOW         LEFT TOP RIGHT BOTTOM of the window with the frame drawn around it
#   keys_to_the_pointer     before keys: the window under the pointer has the focus, as on the bare server
#   press_keys KEY... / type_keys TEXT...   xdotool key / type, to the window under the pointer
#   keys KEY... / typed TEXT   the same at a person's pace, 30 ms a key
#   click_in WINDOW NAME    a click on the middle of the window's control NAME (see centre)
#   app_ended               the program started last ($app_pid) has ended
#   framed_windows_are_the_programs WHAT   every window the manager frames is titled as the
#                           program titles its windows, a message box a transient of its owner
#   override_windows        the mapped windows no window manager frames, one id a line
#   popup_is_unframed WHAT BEFORE SHOT   the popup that opened since the list BEFORE of
#                           override_windows: no window of its own on the desktop, the screen
#                           above it as it was in SHOT (a screenshot taken before it opened)
#   message_box_icon WINDOW error, warning or none: the icon the box shows, by its colours
#   has_size WINDOW WxH     the window is that size (polled after xdotool windowsize)
#   shows_text WINDOW CROP  the part WxH+X+Y of the window has a dark pixel: its text is drawn
#   check_search_place WHAT SCREEN SCALE MAIN CLIENT SEARCH   where the search window opened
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

# Return on a box, and again while it is still shown (CHECK fails) two seconds after: a key
# pressed while a box is being mapped on a server without a window manager can reach the
# window that had the focus. Polled after press_return.
press_return() { press_keys Return && last_return=${EPOCHREALTIME/./}; }
return_until_gone() {  # CHECK...
    "$@" && return 0
    ((${EPOCHREALTIME/./} - last_return < 2000000)) || press_return
    return 1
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
    give_keys_to_typed_characters
}

# The characters the tests type beyond ASCII (full-width digits, Ａ to Ｆ and ｘ; お and ま),
# each given a key of its own (of those the server gives to a media key) once: xdotool
# would lend each a key for a moment, and a busy window manager or machine lets the click
# or key after them overtake them. Wine takes no kana from a key of its own: a script for
# it sets kana_keep_loans before it starts the server.
kana_keep_loans=
give_keys_to_typed_characters() {
    local codes=(FF10 FF11 FF12 FF13 FF14 FF15 FF16 FF17 FF18 FF19 FF21 FF22 FF23 FF24 FF25 FF26 FF58)
    [[ -n $kana_keep_loans ]] || codes+=(304A 307E)
    local keys=() mapping=() i
    mapfile -t keys < <(xmodmap -pke 2>/dev/null | awk '$2 >= 140 && (NF == 3 || $4 ~ /^XF86/) { print $2 }')
    ((${#keys[@]} >= ${#codes[@]})) || return 0
    for i in "${!codes[@]}"; do mapping+=(-e "keycode ${keys[i]} = U${codes[i]}"); done
    xmodmap "${mapping[@]}" 2>/dev/null || true
}

stop_xvfb() {
    stop_window_manager
    [[ -n $xvfb_pid ]] || return 0
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
}

# ---- A window manager, as a desktop has one ----

# Debian's openbox as Debian configures it: windows placed where they fit, in the middle of
# the free area; a click gives a window the focus, and a new window gets it.
window_manager=${QUILLMARSH_E2E_WINDOW_MANAGER:-}
window_manager_pid=
start_window_manager() {  # folder for its log
    [[ -n $window_manager ]] || return 0
    [[ $window_manager == openbox ]] || die "the tests know the window manager openbox, not '$window_manager'"
    command -v openbox >/dev/null || die "no openbox (Debian: apt-get install openbox)"
    setpriv --pdeathsig TERM openbox --sm-disable --config-file /etc/xdg/openbox/rc.xml >"$1/openbox.log" 2>&1 &
    window_manager_pid=$!
    poll window_manager_serves || die "openbox did not start: $(cat "$1/openbox.log")"
}
window_manager_serves() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
stop_window_manager() {
    [[ -n $window_manager_pid ]] || return 0
    kill "$window_manager_pid" 2>/dev/null || true
    wait "$window_manager_pid" 2>/dev/null || true
    window_manager_pid=
}

# Where a window lies with its frame (the client area itself on the bare server).
frame_of() {
    local x y w h extents
    read -r x y w h < <(xwininfo -id "$1" | awk '
        /Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
        /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }')
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p' | tr -d ',')
    read -r left right top bottom <<<"${extents:-0 0 0 0}"
    echo "$((x - left)) $((y - top)) $((x + w + right)) $((y + h + bottom))"
}

# On the bare server the keys go to the window under the pointer; a window manager gives
# them to the window it focused, which a test's keys must not race: the window under the
# pointer (the top one of those whose frame holds it) is given the focus first.
keys_to_the_pointer() {
    [[ -n $window_manager ]] || return 0
    local X Y SCREEN WINDOW client left top right bottom
    eval "$(xdotool getmouselocation --shell 2>/dev/null)"
    for client in $(xprop -root _NET_CLIENT_LIST_STACKING 2>/dev/null | grep -o '0x[0-9a-f]*' | tac); do
        read -r left top right bottom <<<"$(frame_of "$client")"
        if ((X >= left && X < right && Y >= top && Y < bottom)); then
            [[ $(printf '0x%x' "$(xdotool getwindowfocus 2>/dev/null || echo 0)") == "$client" ]] ||
                xdotool windowfocus --sync "$client" 2>/dev/null || true
            return 0
        fi
    done
}

press_keys() { keys_to_the_pointer && xdotool key "$@"; }
type_keys() { keys_to_the_pointer && xdotool type "$@"; }
keys() { press_keys --delay 30 "$@"; }
typed() { type_keys --delay 30 -- "$1"; }
click_in() { xdotool mousemove --window "$1" $(centre "$2") click 1; }
app_ended() { ! kill -0 "$app_pid" 2>/dev/null; }

window_name() { LC_ALL=C.UTF-8 xprop -id "$1" _NET_WM_NAME 2>/dev/null | sed -n 's/^[^=]*= "\(.*\)"$/\1/p'; }

# A popup framed as a window of its own has no title, and the window manager names it
# "Unnamed Window": every framed window must be one the program titled, and a message box
# a transient, which the manager keeps with the window it speaks of.
framed_windows_are_the_programs() {  # what
    [[ -n $window_manager ]] || return 0
    local client name
    for client in $(xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -o '0x[0-9a-f]*'); do
        name=$(window_name "$client")
        if [[ $name == "$(described message_title)" ]]; then
            xprop -id "$client" WM_TRANSIENT_FOR 2>/dev/null | grep -q 'window id' ||
                fail "$1: the message box $client is no transient of the window it speaks of"
        elif [[ $name != "$(described title)" && $name != "$(described search_title)" ]]; then
            fail "$1: the window manager frames a window named '$name' ($client), none of the program's"
        fi
    done
}

popup_opened() { [[ -n $(comm -13 <(sort <<<"$1") <(override_windows | sort)) ]]; }  # since the list $1
override_windows() {
    local child
    for child in $(xwininfo -root -children 2>/dev/null | awk '/^ +0x/ { print $1 }'); do
        xwininfo -id "$child" 2>/dev/null | awk '/Override Redirect State: yes/ { o = 1 } /Map State: IsViewable/ { v = 1 }
            END { exit !(o && v) }' && echo "$child"
    done
    return 0
}

# The popup that opened lies on the screen as the program placed it, with no frame: it is
# a window of the screen's own, override-redirect, the window manager frames nothing new,
# and the 20 rows above it, where a title bar would be, show none that was not there
# before: none of the title bars' colours came with it (the control it drops from may look
# pressed meanwhile).
popup_is_unframed() {  # what, the override windows before it opened, a screenshot taken then
    local popup x y w top client left frame_top colours=() colour before now
    popup=$(comm -13 <(sort <<<"$2") <(override_windows | sort) | head -n 1)
    if [[ -z $popup ]]; then
        fail "$1: no popup opened, or one the window manager frames"
        return
    fi
    framed_windows_are_the_programs "$1"
    read -r x y w < <(xwininfo -id "$popup" | awk '
        /Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 } /Width:/ { w = $2 } END { print x, y, w }')
    top=$((y >= 20 ? y - 20 : 0))
    if [[ -z $window_manager ]] || ((y == top)); then
        echo "ok: $1 opens a popup without a frame at $x,$y"
        return
    fi
    # The colours of the title bars the window manager drew, active and not.
    for client in $(xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -o '0x[0-9a-f]*'); do
        read -r left frame_top _ _ <<<"$(frame_of "$client")"
        colours+=("$(import -window root -crop "1x1+$((left + 40))+$((frame_top + 4))" -depth 8 txt:- 2>/dev/null |
            grep -oiE '#[0-9a-f]{6}' | head -n 1)")
    done
    before=$(convert "$3" -crop "${w}x$((y - top))+$x+$top" -depth 8 txt:- 2>/dev/null | grep -oiE '#[0-9a-f]{6}' | sort -u)
    now=$(import -window root -crop "${w}x$((y - top))+$x+$top" -depth 8 txt:- 2>/dev/null | grep -oiE '#[0-9a-f]{6}' | sort -u)
    for colour in "${colours[@]}"; do
        [[ -n $colour ]] || continue
        if grep -qix -- "$colour" <<<"$now" && ! grep -qix -- "$colour" <<<"$before"; then
            fail "$1: a title bar ($colour) came above the popup at $x,$y"
            return
        fi
    done
    echo "ok: $1 opens a popup without a frame at $x,$y"
}

# What a message box says with its icon, read from the screen: an error's is red, a
# warning's yellow (Windows' and the program's own alike).
message_box_icon() {  # window
    import -window "$1" -depth 8 txt:- 2>/dev/null | awk -F'[(),]' '
        /^[0-9]/ { r = $3 + 0; g = $4 + 0; b = $5 + 0
                   if (r > 170 && g < 90 && b < 90) red++
                   else if (r > 200 && g > 160 && b < 100) yellow++ }
        END { print (red > 40 ? "error" : yellow > 40 ? "warning" : "none") }'
}

has_size() { [[ $(xdotool getwindowgeometry "$1" 2>/dev/null) == *"Geometry: $2"* ]]; }
shows_text() {
    local darkest
    darkest=$(import -window "$1" -crop "$2" png:- 2>/dev/null |
        convert png:- -colorspace gray -format '%[fx:minima]' info: 2>/dev/null) || return 1
    awk -v d="$darkest" 'BEGIN { exit !(d != "" && d < 0.5) }'
}

# Where the search window opened, from the windows' frames (LEFT TOP RIGHT BOTTOM each, on a
# screen WIDTHxHEIGHT): on the screen; beside the main window, covering none of it, where
# the screen has room on a side; else covering of the main window's controls (the
# description's in_sight areas at the window's scale, from its client area's corner) no more
# than the least that any place on the screen covers, tried one by one: none of them where
# some place leaves them all in sight.
check_search_place() {  # what, screen, scale, main frame, client area's left and top, search frame
    local what=$1 screen=$2 scale=$3 said
    said=$(awk -v W="${screen%x*}" -v H="${screen#*x}" -v s="$scale" -v main="$4" -v client="$5" -v search="$6" \
        -v areas="$(grep '^in_sight ' <<<"$description" | cut -d' ' -f2-)" '
        function overlap(a, b, c, d) { return (b < d ? b : d) - (a > c ? a : c) > 0 ? (b < d ? b : d) - (a > c ? a : c) : 0 }
        function scaled(v) { return int(v * s + 0.5) }
        BEGIN {
            split(main, m, " "); split(client, c, " "); split(search, f, " ")
            n = split(areas, lines, "\n")
            for (i = 1; i <= n; i++) {
                split(lines[i], a, " ")
                L[i] = c[1] + scaled(a[1]); T[i] = c[2] + scaled(a[2]); R[i] = c[1] + scaled(a[3]); B[i] = c[2] + scaled(a[4])
            }
            w = f[3] - f[1]; h = f[4] - f[2]
            if (f[1] < 0 || f[2] < 0 || f[3] > W || f[4] > H) { print "off the screen"; exit }
            if (m[3] + 4 + w <= W || m[1] - 4 - w >= 0 || m[4] + 4 + h <= H) {
                if (overlap(f[1], f[3], m[1], m[3]) * overlap(f[2], f[4], m[2], m[4]) > 0) print "over the main window, with room beside it"
                else print "ok: beside the main window"
                exit
            }
            for (x = 0; x + w <= W; x++) for (i = 1; i <= n; i++) across[x, i] = overlap(x, x + w, L[i], R[i])
            for (y = 0; y + h <= H; y++) for (i = 1; i <= n; i++) down[y, i] = overlap(y, y + h, T[i], B[i])
            least = -1
            for (x = 0; x + w <= W; x++) for (y = 0; y + h <= H; y++) {
                area = 0
                for (i = 1; i <= n && (least < 0 || area < least); i++) area += across[x, i] * down[y, i]
                if (least < 0 || area < least) least = area
            }
            covered = 0
            for (i = 1; i <= n; i++) covered += overlap(f[1], f[3], L[i], R[i]) * overlap(f[2], f[4], T[i], B[i])
            if (covered > least) print "covering " covered " square pixels of the form, where a place covers only " least
            else if (covered == 0) print "ok: clear of every field and button of the form"
            else print "ok: covering " covered " square pixels of the form, the least any place covers"
        }')
    if [[ $said == ok:* ]]; then
        echo "ok: $what: the search window at $6, ${said#ok: }"
    else
        fail "$what: the search window at $6 (the main window at $4), $said"
    fi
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
