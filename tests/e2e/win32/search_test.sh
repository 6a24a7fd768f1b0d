#!/usr/bin/env bash
# The windows of quillmarsh.exe under Wine, driven through X like a user: the search
# scenario of tests/e2e/search_scenario.sh, the windows' texts read as the system shows
# them under LOCALE's code page. Then what this platform adds: every control apart and its
# text fitting at each DPI; 中止 answers while a message box of the main window is open;
# both windows at 150 % and 200 %. Under code page 932 the files are CP932; under any
# other, the same files in UTF-8, as the list buttons write them.
#
# usage: search_test.sh QUILLMARSH_EXE CLI_EXE RECORD_OPEN_EXE READ_TEXTS_EXE FORM_DESCRIPTION_EXE WINEPREFIX WORK_DIR LOCALE FAILING_CALLS_SO
# With QUILLMARSH_E2E_SCREENSHOTS=DIR it leaves a screenshot of the search window there.
set -Eeuo pipefail
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND" >&2' ERR

(($# == 9)) || { sed -n 's/^# usage: //p' "$0" >&2; exit 2; }
app=$(realpath "$1") cli=$(realpath "$2") recorder=$(realpath "$3") read_texts=$(realpath "$4")
describe=$(realpath "$5") prefix=$(realpath "$6") work=$7 locale=$8 failing_calls=$(realpath "$9")
export WINEPREFIX=$prefix LANG=$locale WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=d;mshtml=d;winemenubuilder.exe=d"
shots=${QUILLMARSH_E2E_SCREENSHOTS:-}
source "$(dirname "$0")/../e2e.sh"
kana_keep_loans=yes
source "$(dirname "$0")/layout_check.sh"

# ---- The windows, as their description gives them ----

said=$(mktemp)
read_description "$(wine "$describe" 2>"$said" | tr -d '\r' | iconv -f CP932 -t UTF-8)" ||
    die "the form's description could not be read: $(tail -n 5 "$said")"
rm -f "$said"
title=$(described title)
box_title=$(described message_title)
search_title=$(described search_title)
search_class=$(described search_class)

# ---- Display, viewer and folders ----

rm -rf "$work"
mkdir -p "$work/run" "$work/cli"
work=$(realpath "$work")
run=$work/run
e2e_log=$work/app.log
app_pid=
reader_pid=
cleanup() {
    set +e
    [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null
    [[ -n $reader_pid ]] && kill "$reader_pid" 2>/dev/null
    stop_xvfb
    wait 2>/dev/null
    return 0
}
trap cleanup EXIT
# The screen of the window test: the two tests share Wine's desktop, whose size the first
# of them sets. On it the form and the search window overlap, as on a small screen.
start_xvfb 1024x768x24 "$work/xvfb.log" || die "no X server"
start_window_manager "$work"

# The stand-in viewer appends every .txt the shell opens to open.log.
open_log=$work/open.log
: >"$open_log"
wine reg add 'HKCR\.txt' /ve /d quillmarsh_e2e.txt /f >/dev/null
wine reg add 'HKCR\quillmarsh_e2e.txt\shell\open\command' /ve /f \
    /d "\"$(winepath -w "$recorder")\" \"$(winepath -w "$open_log")\" \"%1\"" >/dev/null

yasei_names=(そよかぜ くさはら こいし よぞら くものす あかぼし わかば はなび つぼみ ほし♀ ほし♂ みどりいし)
printf '%s\n' "${yasei_names[@]}" | iconv -f UTF-8 -t CP932 >"$run/yasei.txt"
cp "$run/yasei.txt" "$work/cli/"
# Under the Japanese code page, which can hold every name given; the list is the same under both.
cli_command=(env LANG=ja_JP.UTF-8 wine "$cli")
cli_encoding=()
[[ $locale == ja_* ]] || cli_encoding=(--encoding=utf-8)

# ---- The driver ----

window=
search=
find_window() { window=$(xdotool search --onlyvisible --name "$(exact_name "$title")" 2>/dev/null | head -1); [[ -n $window ]]; }
find_search() { search=$(xdotool search --onlyvisible --name "$(exact_name "$search_title")" 2>/dev/null | head -1); [[ -n $search ]]; }
box=
find_box() { box=$(xdotool search --onlyvisible --name "$(exact_name "$box_title")" 2>/dev/null | head -1); [[ -n $box ]]; }
box_gone() { ! find_box; }
close_box() {
    framed_windows_are_the_programs "a message box"
    xdotool mousemove --window "$box" 10 10
    keys Return
    poll box_gone || die "Return did not close the message box"
}
window_or_end() { find_window || app_ended; }

# The dome search's new file lies on a disk that writes a megabyte a second (Wine writes it
# with the system's own calls), so the long search stays long however fast the search becomes.
start_app() {
    (cd "$run" && LD_PRELOAD=$failing_calls QUILLMARSH_SLOW_DISK=$dome_search_new exec wine "$app") >"$work/app.log" 2>&1 &
    app_pid=$!
    poll window_or_end || die "no window named '$title' within a minute"
    [[ -n $window ]] || die "the program ended without a window"
}
close_app() {
    click seed_edit_id
    keys alt+F4
    poll app_ended || die "the program did not end when its window was closed"
    app_status=0
    wait "$app_pid" || app_status=$?
    app_pid=
}

# Without a window manager Wine's X window is the client area: client coordinates from
# the description are window coordinates (click_in). The window clicked comes to the front
# first, as a window manager brings it when the other window covers what the user wants;
# without one, the test does.
click() {
    xdotool windowraise "$window"
    click_in "$window" "$1"
}
click_search() {
    xdotool windowraise "$search"
    click_in "$search" "$1"
}

search_texts() { wine "$read_texts" "$search_class" 2>/dev/null | tr -d '\r'; }
main_texts() { wine "$read_texts" "$(described class)" 2>/dev/null | tr -d '\r'; }
# The search window is active with its list choice in focus (中止 while a job runs, when
# nothing else takes input): keys typed now reach it.
takes_keys() {
    local texts
    texts=$(search_texts)
    grep -qx 'active 1' <<<"$texts" || return 1
    grep -qx 'focus 400' <<<"$texts" || { grep -qx 'focus 408' <<<"$texts" && grep -qx 'enabled 408 1' <<<"$texts"; }
}

# 検索… opens the search window with the list choice in focus; the pointer rests at the
# status line's left end, left of every choice, where no dropped list covers it.
open_search() {
    click open_search_button_id
    poll find_search || die "検索… showed no search window"
    xdotool windowraise "$search"
    local y
    read -r _ y <<<"$(centre search_status_id)"
    xdotool mousemove --window "$search" 20 "$y"
    poll takes_keys || die "the search window did not take the keys: $(search_texts | grep -E '^(active|focus) ' | tr '\n' ' ')"
}
close_search_by_escape() {
    keys Escape
    poll search_hidden || die "Escape did not close the search window"
    find_window || die "Escape in the search window closed the main window"
}
# Alt+F4 to the search window, which the last click brought to the front.
close_search() { keys alt+F4; }

# A combo box takes the arrows as they come.
choose() {
    local step=Down count=$(($2 - $1))
    ((count >= 0)) || { step=Up; count=$((-count)); }
    for ((; count > 0; count--)); do keys "$step"; done
}

opened_count() { wc -l <"$open_log"; }
opened_file() {  # Wine's path of the Nth file opened, as a name in $run
    local path
    path=$(sed -n "$1p" "$open_log" | tr -d '\r' | sed -e 's/^[Zz]://' -e 's|\\|/|g')
    echo "${path#"$run"/}"
}

expect_same_list() {  # file, cli words...
    local file=$1
    shift
    rm -f "$work/cli/$file"
    (cd "$work/cli" && "${cli_command[@]}" "$@" "${form_options[@]}" "${cli_encoding[@]}" >/dev/null 2>&1) ||
        die "quillmarsh-cli.exe $* failed"
    if cmp -s "$run/$file" "$work/cli/$file"; then
        echo "ok: $file as quillmarsh-cli.exe $*"
    else
        fail "$file differs from quillmarsh-cli.exe $*: $(cmp "$run/$file" "$work/cli/$file" 2>&1 | head -n 1 || true)"
    fi
}

on_first_search_window() {
    check_layout "$1" "the search window"
    check_layout "$(main_texts)" "the main window"
    # F4 drops the list choice's list: a popup with no frame, which Escape closes.
    local before
    before=$(override_windows)
    import -window root "$work/before-popup.png"
    keys F4
    poll popup_opened "$before" || fail "F4 dropped no list of the list choice"
    popup_is_unframed "the list choice's list" "$before" "$work/before-popup.png"
    keys Escape
    poll takes_keys || die "the search window did not take the keys after its list closed"
    # The screen has no room beside the main window: the search window stays on it all the same.
    local left top right bottom
    read -r left top right bottom < <(sed -n 's/^window //p' <<<"$1")
    ((left >= 0 && top >= 0 && right <= 1024 && bottom <= 768)) ||
        fail "the search window lies at $left,$top to $right,$bottom, off the 1024 x 768 screen"
}

on_egg_search_shown() {
    [[ -z $shots ]] || { mkdir -p "$shots" && import -window "$search" "$shots/windows-search.png"; }
}

# A list the main window could not write leaves its box open; a search started from the
# search window meanwhile still stops at 中止.
during_a_search() {
    mv "$run/haitatulist.txt" "$work/kept-delivery"
    mkdir "$run/haitatulist.txt"
    click delivery_button_id
    poll find_box || die "no message box when 配達員リスト cannot write its list"
    long_search
    click_search search_stop_button_id
    poll status_is "検索を中止しました。「$dome_search」は前の内容のままです。" ||
        fail "with a message box open, 中止 did not stop the search: the status line says '$(status_line)'"
    left_as_before || fail "with a message box open, 中止 did not leave $dome_search as it was"
    find_box || fail "the message box of the main window went away during the search"
    xdotool windowraise "$box"
    xdotool mousemove --window "$box" 10 10 click 1
    close_box
    rmdir "$run/haitatulist.txt"
    mv "$work/kept-delivery" "$run/haitatulist.txt"
    echo "ok: 中止 stops a search while a message box of the main window is open"
}

source "$(dirname "$0")/../search_scenario.sh"

# ---- At 100 %, 150 % and 200 %: Wine's LogPixels 96, 144 and 192 ----

# The windows are made at the DPI the system gives: every size scaled from the layout's 96,
# no control over another, every text fitting its control at the font of that DPI. The
# test's screen is 1024 x 768, where a window at 200 % (1280 x 960) does not fit: there
# the main window's controls are checked, and the search window, whose 検索… lies off the
# screen, is not opened (placement_test.sh opens it at 200 % on a larger screen).
set_dpi() { wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null; }
dpi_set=
cleanup_dpi() { [[ -z $dpi_set ]] || set_dpi 96; }
trap 'cleanup_dpi; cleanup' EXIT
for dpi in 144 192 96; do
    dpi_set=1
    set_dpi "$dpi"
    start_app
    texts=$(main_texts)
    [[ $(sed -n 's/^dpi //p' <<<"$texts") == "$dpi" ]] || fail "Wine gave $(sed -n 's/^dpi //p' <<<"$texts") DPI, not $dpi"
    check_layout "$texts" "the main window at $dpi DPI"
    if ((dpi == 192)); then
        read -r x y <<<"$(centre ura_id_edit_id)"
        read -r _ _ right bottom _ < <(sed -n 's/^layout 106 //p' <<<"$texts")
        ((right == (x + 40) * 2 && bottom == (y + 11) * 2)) || fail "at 192 DPI 裏ID ends at $right,$bottom"
        xdotool mousemove --window "$window" 10 10 click 1
        keys alt+F4
        poll app_ended || die "at $dpi DPI the program did not end when its window was closed"
        wait "$app_pid" || fail "at $dpi DPI closing the window ended the program with $?"
        app_pid=
        continue
    fi
    read -r left top right bottom < <(sed -n 's/^window //p' <<<"$texts")
    ((right - left == 640 * dpi / 96 && bottom - top == 480 * dpi / 96)) ||
        fail "at $dpi DPI the main window is $((right - left)) x $((bottom - top)), not $((640 * dpi / 96)) x $((480 * dpi / 96))"
    read -r x y <<<"$(centre open_search_button_id)"
    xdotool mousemove --window "$window" $((x * dpi / 96)) $((y * dpi / 96)) click 1
    poll find_search || die "at $dpi DPI 検索… showed no search window"
    texts=$(search_texts)
    # The last line, 20 pixels high at 96 DPI, is where the layout has it, scaled.
    read -r _ _ _ note_bottom _ < <(sed -n 's/^layout 411 //p' <<<"$texts")
    read -r _ note_y <<<"$(centre search_note_id)"
    ((note_bottom == (note_y + 10) * dpi / 96)) ||
        fail "at $dpi DPI the search window's last line ends at $note_bottom, not $(((note_y + 10) * dpi / 96))"
    check_layout "$texts" "the search window at $dpi DPI"
    xdotool windowraise "$window"
    close_app
    ((app_status == 0)) || fail "at $dpi DPI closing the window ended the program with $app_status"
done
dpi_set=

checks_passed "search window"
