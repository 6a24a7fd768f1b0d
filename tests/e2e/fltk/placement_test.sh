#!/usr/bin/env bash
# Where the FLTK search window opens, from the windows' frames under Xvfb (and, under
# QUILLMARSH_E2E_WINDOW_MANAGER, with the window manager placing the main window): on
# screens of 1024 x 768, 1280 x 1024 and 1920 x 1080 at 100 %, and at 150 % on the one that
# holds both windows at that scale, it lies on the screen, beside the main window where
# there is room, else clear of the fields a search reads and the buttons, else covering
# the least of them.
#
# With QUILLMARSH_E2E_SCREENSHOTS=DIR it leaves there both windows at 150 %, the search
# window showing the wild list: linux-window-150.png, linux-search-150.png.
#
# usage: placement_test.sh QUILLMARSH FORM-DESCRIPTION
set -Eeuo pipefail
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND" >&2' ERR

app=$(realpath "$1") describe=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e.sh"
for tool in Xvfb xdotool iconv; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

root=$(mktemp -d)
app_pid=
cleanup() {
    if [[ -n $app_pid ]]; then kill "$app_pid" 2>/dev/null || true; fi
    stop_xvfb
    rm -rf "$root"
}
trap cleanup EXIT

shots=${QUILLMARSH_E2E_SCREENSHOTS:-}
# A form as a player fills it, for the pictures: a seed of 16 digits, the slots' names.
mkdir -p "$root/run"
printf '1A2B3C4D5E6F7081\n3\n0\n1\n1\n' >"$root/run/config.txt"
printf 'そよかぜ\nくさはら\nこいし\nよぞら\nくものす\nあかぼし\nわかば\nはなび\nつぼみ\nほし♀\nほし♂\nみどりいし\n' |
    iconv -f UTF-8 -t CP932 >"$root/run/yasei.txt"

read_description "$("$describe" | iconv -f CP932 -t UTF-8)"
title_pattern=$(exact_name "$(described title)")
search_class=$(described search_class)
read -r open_x open_y <<<"$(described "added_control open_search_button_id")"
[[ -n $open_y ]] && described in_sight >/dev/null || die "no 検索… or no controls in sight in the description"

find_window() { window=$(xdotool search --onlyvisible --name "$title_pattern" 2>/dev/null | head -n 1 || true); [[ -n $window ]]; }
find_search() { search=$(xdotool search --onlyvisible --class "^$search_class\$" 2>/dev/null | head -n 1 || true); [[ -n $search ]]; }
# The client area's top left corner on the screen.
client_corner() { xwininfo -id "$1" | awk '/Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { print x, $4 }'; }
scaled() { awk -v v="$1" -v by="$2" 'BEGIN { printf "%d", v * by + 0.5 }'; }

for case in "1024x768 1" "1280x1024 1" "1920x1080 1" "1920x1080 1.5"; do
    read -r screen scale <<<"$case"
    start_xvfb "${screen}x24" "$root/xvfb.log" || die "no X server of $screen"
    start_window_manager "$root"
    (cd "$root/run" && FLTK_SCALING_FACTOR=$scale LSAN_OPTIONS="suppressions=$here/lsan.supp:${LSAN_OPTIONS:-}" \
        ASAN_OPTIONS="verify_asan_link_order=0:${ASAN_OPTIONS:-}" exec "$app") </dev/null >>"$root/app.log" 2>&1 &
    app_pid=$!
    poll find_window || die "$screen at $scale: no main window"
    xdotool mousemove --window "$window" "$(scaled "$open_x" "$scale")" "$(scaled "$open_y" "$scale")" click 1
    poll find_search || die "$screen at $scale: 検索… showed no search window"
    check_search_place "$screen at $scale" "$screen" "$scale" "$(frame_of "$window")" "$(client_corner "$window")" \
        "$(frame_of "$search")"
    if [[ -n $shots && $scale == 1.5 ]]; then
        mkdir -p "$shots"
        import -window "$window" -define png:exclude-chunk=date,time "$shots/linux-window-150.png"
        # The keys go to the window under the pointer; space opens the list choice's menu.
        read -r _ status_y <<<"$(described "search_control search_status_id")"
        xdotool mousemove --window "$search" 20 "$(scaled "$status_y" "$scale")"
        grab() { import -window "$search" -depth 8 rgb:- 2>/dev/null | md5sum; }
        before=$(grab)
        press_keys --delay 30 space Down Return
        # Drawn anew, its menu gone: two grabs alike, and unlike the one before.
        last=$before
        redrawn() {
            local now
            now=$(grab)
            [[ $now == "$last" && $now != "$before" ]] && return 0
            last=$now
            return 1
        }
        poll redrawn || fail "the search window did not show the wild list for the picture"
        import -window "$search" -define png:exclude-chunk=date,time "$shots/linux-search-150.png"
    fi
    kill "$app_pid"
    wait "$app_pid" 2>/dev/null || true
    app_pid=
    stop_xvfb
done
((failures == 0)) || die "$failures check(s) failed"
echo "all placement checks passed"
