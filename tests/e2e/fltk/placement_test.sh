#!/usr/bin/env bash
# Where the FLTK search window opens, from the windows' own rectangles under Xvfb: on
# screens of 1024 x 768 and 1920 x 1080 at 100 %, and at 150 % on the one that holds both
# windows at that scale, it lies on the screen and clear of the main window's buttons.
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
read -r buttons_left buttons_top buttons_right buttons_bottom <<<"$(described buttons)"
read -r open_x open_y <<<"$(described "added_control open_search_button_id")"
[[ -n $buttons_bottom && -n $open_y ]] || die "no buttons or 検索… in the description"

find_window() { window=$(xdotool search --onlyvisible --name "$title_pattern" 2>/dev/null | head -n 1 || true); [[ -n $window ]]; }
find_search() { search=$(xdotool search --onlyvisible --class "^$search_class\$" 2>/dev/null | head -n 1 || true); [[ -n $search ]]; }
# Without a window manager an X window is the client area: LEFT TOP RIGHT BOTTOM.
rectangle() {
    xdotool getwindowgeometry "$1" | awk '
        $1 == "Position:" { split($2, p, ","); x = p[1]; y = p[2] }
        $1 == "Geometry:" { split($2, s, "x"); print x, y, x + s[1], y + s[2] }'
}
scaled() { awk -v v="$1" -v by="$2" 'BEGIN { printf "%d", v * by + 0.5 }'; }

for case in "1024x768 1" "1920x1080 1" "1920x1080 1.5"; do
    read -r screen scale <<<"$case"
    screen_width=${screen%x*} screen_height=${screen#*x}
    start_xvfb "${screen}x24" "$root/xvfb.log" || die "no X server of $screen"
    (cd "$root/run" && FLTK_SCALING_FACTOR=$scale LSAN_OPTIONS="suppressions=$here/lsan.supp:${LSAN_OPTIONS:-}" \
        ASAN_OPTIONS="verify_asan_link_order=0:${ASAN_OPTIONS:-}" exec "$app") </dev/null >>"$root/app.log" 2>&1 &
    app_pid=$!
    poll find_window || die "$screen at $scale: no main window"
    xdotool mousemove --window "$window" "$(scaled "$open_x" "$scale")" "$(scaled "$open_y" "$scale")" click 1
    poll find_search || die "$screen at $scale: 検索… showed no search window"
    read -r main_left main_top main_right main_bottom <<<"$(rectangle "$window")"
    read -r left top right bottom <<<"$(rectangle "$search")"
    # The buttons' area on the screen, at the scale, as the window lays them out.
    b_left=$((main_left + $(scaled "$buttons_left" "$scale"))) b_top=$((main_top + $(scaled "$buttons_top" "$scale")))
    b_right=$((main_left + $(scaled "$buttons_right" "$scale")))
    b_bottom=$((main_top + $(scaled "$buttons_bottom" "$scale")))
    what="$screen at $scale: the main window at $main_left,$main_top to $main_right,$main_bottom (its buttons $b_left,$b_top to $b_right,$b_bottom), the search window at $left,$top to $right,$bottom"
    if ((left < 0 || top < 0 || right > screen_width || bottom > screen_height)); then
        fail "$what: off the screen"
    elif ((left < b_right && b_left < right && top < b_bottom && b_top < bottom)); then
        fail "$what: over the buttons"
    else
        echo "ok: $what"
    fi
    if [[ -n $shots && $scale == 1.5 ]]; then
        mkdir -p "$shots"
        import -window "$window" -define png:exclude-chunk=date,time "$shots/linux-window-150.png"
        # The keys go to the window under the pointer; space opens the list choice's menu.
        read -r _ status_y <<<"$(described "search_control search_status_id")"
        xdotool mousemove --window "$search" 20 "$(scaled "$status_y" "$scale")"
        grab() { import -window "$search" -depth 8 rgb:- 2>/dev/null | md5sum; }
        before=$(grab)
        xdotool key --delay 30 space Down Return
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
