#!/usr/bin/env bash
# The FLTK windows driven under Xvfb as a user drives them: the search scenario of
# tests/e2e/search_scenario.sh, whose searches run under C, so their files are CP932. Then
# what this platform adds: 中止 stops a list button's list that waits on a pipe nobody
# reads; under a UTF-8 locale a search writes the same file in UTF-8, as the list buttons
# do; a signal during a search ends the program by that signal, the search file there
# before as it was; a search into a pipe whose reader never reads is stopped by 中止 and by
# closing the main window; a search that fails while another box waits for its turn (a
# viewer that failed during the search) shows its own box all the same, one after the
# other, none during the search; both windows follow the desktop's scale.
#
# usage: search_test.sh QUILLMARSH QUILLMARSH-CLI SEND-CLOSE-REQUEST FORM-DESCRIPTION FAILING-CALLS RECORD-ALERT READ-WIDGETS
# With QUILLMARSH_E2E_SCREENSHOTS=DIR it leaves a screenshot of the search window there.
set -Eeuo pipefail
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND" >&2' ERR

app=$(realpath "$1") cli=$(realpath "$2") send_close=$(realpath "$3") describe=$(realpath "$4")
failing_calls=$(realpath "$5") record_alert=$(realpath "$6") read_widgets=$(realpath "$7")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e.sh"
shots=${QUILLMARSH_E2E_SCREENSHOTS:-}

for tool in Xvfb xdotool iconv import perl; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

root=$(mktemp -d)
run=$root/run work=$root
app_pid=
reader_pid=
cleanup() {
    if [[ -n $app_pid ]]; then kill "$app_pid" 2>/dev/null || true; fi
    if [[ -n $reader_pid ]]; then kill "$reader_pid" 2>/dev/null || true; fi
    stop_xvfb
    rm -rf "$root"
}
trap cleanup EXIT
e2e_log=$root/app.log

# ---- The X server, the stand-in shell and the folders ----

# Wide enough for the form and the search window beside it.
start_xvfb 1600x900x24 "$root/xvfb.log" || die "no X server"
start_window_manager "$root"

mkdir "$root/bin" "$run" "$root/cli"
opened_log=$root/opened.log
: >"$opened_log"
cat >"$root/bin/xdg-open" <<EOF
#!/bin/sh
printf '%s\n' "\$1" >>"$opened_log"
EOF
chmod +x "$root/bin/xdg-open"
yasei_names=(くさはら そよかぜ こいし よぞら わかば はなび くものす あかぼし つぼみ ほし♀ ほし♂ いなずま)
printf '%s\n' "${yasei_names[@]}" | iconv -f UTF-8 -t CP932 >"$run/yasei.txt"
cp "$run/yasei.txt" "$root/cli/yasei.txt"

read_description "$("$describe" | iconv -f CP932 -t UTF-8)"
title_pattern=$(exact_name "$(described title)")
message_pattern=$(exact_name "$(described message_title)")
search_class=$(described search_class)
cli_command=("$cli")
cli_encoding=()

# ---- The driver ----

window=
search=
start_app() {  # under locale $1 (default C)
    # The dome search's new file lies on a disk that writes a megabyte a second, so the
    # long search stays long however fast the search becomes.
    (cd "$run" && PATH="$root/bin:$PATH" LC_ALL=${1:-C} LSAN_OPTIONS="suppressions=$here/lsan.supp:${LSAN_OPTIONS:-}" \
        FLTK_SCALING_FACTOR=${scale:-} LD_PRELOAD="$failing_calls:$read_widgets" QUILLMARSH_E2E_TEXTS=$root/texts \
        QUILLMARSH_SLOW_DISK=$dome_search_new ASAN_OPTIONS="verify_asan_link_order=0:${ASAN_OPTIONS:-}" exec "$app") \
        </dev/null >>"$root/app.log" 2>&1 &
    app_pid=$!
    poll find_window || die "no window named $title_pattern appeared"
}
find_window() { window=$(xdotool search --onlyvisible --name "$title_pattern" 2>/dev/null | head -n 1 || true); [[ -n $window ]]; }
close_app() {
    "$send_close" "$window" || die "the close request could not be sent"
    poll app_ended || die "the program did not end when its window was closed"
    app_status=0
    wait "$app_pid" || app_status=$?
    app_pid=
}
find_search() { search=$(xdotool search --onlyvisible --class "^$search_class\$" 2>/dev/null | head -n 1 || true); [[ -n $search ]]; }

click() { click_in "$window" "$1"; }
click_search() { click_in "$search" "$1"; }

# 検索… opens the search window with the list choice in focus. The pointer rests on the
# window's status line, so that the keys go to it: at its left end, left of every choice,
# where no choice's menu opens over it and takes the keys when it closes.
open_search() {
    click open_search_button_id
    poll find_search || die "検索… showed no search window"
    local y
    read -r _ y <<<"$(centre search_status_id)"
    xdotool mousemove --window "$search" 20 "$y"
}
close_search_by_escape() {
    keys Escape
    poll search_hidden || die "Escape did not close the search window"
    kill -0 "$app_pid" 2>/dev/null && find_window || die "Escape in the search window closed the main window"
}
close_search() { "$send_close" "$search" || die "the close request could not be sent"; }

# Space opens the choice's menu (a long one's scrolling list), a popup with no frame, the
# arrows move in it, Return takes the item.
choose() {
    local before
    before=$(override_windows)
    import -window root "$root/before-popup.png"
    keys space
    poll popup_opened "$before" || fail "Space opened no popup of the choice"
    popup_is_unframed "the choice's menu ($1 to $2)" "$before" "$root/before-popup.png"
    local step=Down count=$(($2 - $1))
    ((count >= 0)) || { step=Up; count=$((-count)); }
    for ((; count > 0; count--)); do keys "$step"; done
    keys Return
}

# The window's own answer, through the preloaded read_widgets.
texts_of() {
    rm -f "$root/texts"
    printf '%s\n' "$1" >"$root/texts.ask"
    answered() { [[ ! -e $root/texts.ask && -e $root/texts ]]; }
    poll answered || { echo "FAIL: the window did not say what it shows" >&2; return 0; }
    cat "$root/texts"
}
search_texts() { texts_of "$search_class"; }
main_texts() { texts_of "$(described class)"; }

opened_count() { wc -l <"$opened_log"; }
opened_file() { sed -n "$1p" "$opened_log"; }

expect_same_list() {  # file, cli words...
    local file=$1
    shift
    (cd "$root/cli" && "$cli" "$@" "${form_options[@]}" --output="$root/expected.txt" >/dev/null) ||
        die "quillmarsh-cli $* failed"
    if cmp -s "$run/$file" "$root/expected.txt"; then
        echo "ok: $file as quillmarsh-cli $*"
    else
        fail "$file differs from quillmarsh-cli $*: $(cmp "$run/$file" "$root/expected.txt" 2>&1 | head -n 1 || true)"
    fi
}

box=
find_box() { box=$(xdotool search --onlyvisible --name "$message_pattern" 2>/dev/null | head -n 1 || true); [[ -n $box ]]; }
box_gone() { ! find_box; }
close_box() {
    xdotool mousemove --window "$box" 10 10
    press_return
    poll return_until_gone box_gone || die "Return did not close the message box"
}

on_egg_search_shown() { [[ -z $shots ]] || { mkdir -p "$shots" && import -window "$search" "$shots/linux-search.png"; }; }

# 中止 stops a list button's list as it stops a search: the list written straight into the
# pipe is cut short, and the buttons write again; pressed once more, the list waits again.
while_a_list_waits_on_a_pipe() {
    open_search
    click_search search_stop_button_id
    poll status_is "「固定リスト」を中止しました。「koteilist.txt」は途中で切れています。" ||
        fail "中止 of a list waiting on a pipe: the status line says '$(status_line)'"
    poll main_shows 'enabled 200 1' || fail "after 中止 of a list waiting on a pipe the list buttons are greyed"
    close_search_by_escape
    click fixed_button_id
    poll main_shows 'enabled 200 0' || fail "固定リスト pressed again did not wait on the pipe"
}

source "$here/../search_scenario.sh"

# ---- Under a UTF-8 locale the search writes UTF-8, as the list buttons do ----

start_app ja_JP.UTF-8
for edit in seed_edit_id:0123456789ABCDEF offset_edit_id:3 omote_id_edit_id:12345 ura_id_edit_id:54321; do
    click "${edit%%:*}"
    keys End shift+Home BackSpace
    typed "${edit#*:}"
done
open_search
choose 0 1
keys Tab; typed 0; keys Tab; typed 300000; keys Tab; typed 5000
keys Tab Tab space
tick_each 25 "15 20"
keys Return
expect_opened yaseilist_kensaku.txt
expect_same_list yaseilist_kensaku.txt find wild --sync --nature=15,20 --from=0 --to=300000 --limit=5000 --encoding=utf-8
close_app
((app_status == 0)) || fail "closing the window under ja_JP.UTF-8 ended the program with $app_status"

# ---- A signal during a search: its new file goes, and the program ends by it ----

start_app
open_search
choose 0 4
click_search search_lineup_choice_0
keys Down Return  # the first trainer
click_search search_lineup_choice_1
keys Down Down Return  # the second: two trainers keep about 800 000 rows of every count
long_search
kill -s TERM "$app_pid"
poll app_ended || die "SIGTERM during a search did not end the program"
status=0
wait "$app_pid" || status=$?
app_pid=
((status == 128 + $(kill -l TERM))) || fail "SIGTERM during a search ended the program with $status"
if left_as_before; then
    echo "ok: SIGTERM during a search leaves the search file there before and ends the program by that signal"
else
    fail "SIGTERM during a search did not leave $dome_search as it was, with no new file"
fi

# ---- A search into a pipe whose reader never reads ----

rm "$run/$dome_search"
mkfifo "$run/$dome_search"
hold_pipe "$run/$dome_search" "$work/pipe-held"
start_app
open_search
choose 0 4
replace_text search_from_edit_id 0
replace_text search_to_edit_id 2147483647
replace_text search_limit_edit_id 1000000  # the pipe is full long before
click_search search_start_button_id
poll pipe_filled || die "the search into a pipe never filled it"
click_search search_stop_button_id
poll status_is "検索を中止しました。「$dome_search」は途中で切れています。" ||
    fail "中止 did not end a search waiting on a pipe nobody reads: the status line says '$(status_line)'"
[[ -p $run/$dome_search ]] || fail "the pipe a stopped search wrote into is gone"
poll search_shows 'enabled 407 1' || die "after 中止 of a search into a pipe 検索 is still greyed"
click_search search_start_button_id
poll status_is 検索中 || die "a second search into the pipe did not start: the status line says '$(status_line)'"
close_app
((app_status == 0)) || fail "closing the main window during a search into a pipe ended the program with $app_status"
((app_status != 0)) || echo "ok: 中止 and the close box end a search that waits on a pipe nobody reads"
kill "$reader_pid" 2>/dev/null || true
wait "$reader_pid" 2>/dev/null || true
reader_pid=

# ---- Two boxes in turn: a viewer that failed during a search, then the search's failure ----

# The viewer of a list button's list fails once the search is under way; the search, of
# 20 000 rows on the slow disk (seconds, however fast the machine), fails at its end: the
# disk reports an error when its new file is closed. Each box keeps its text in $alert.
mkdir -p "$root/failing-bin"
cat >"$root/failing-bin/xdg-open" <<EOF
#!/bin/sh
i=0
while [ ! -e "$root/viewer-may-fail" ] && [ \$i -lt 600 ]; do sleep 0.1; i=\$((i + 1)); done
exit 3
EOF
chmod +x "$root/failing-bin/xdg-open"
alert=$root/alert.txt
# The pipe of the case before goes: a file of its own.
rm -f "$alert" "$root/viewer-may-fail" "$run/$dome_search"
(cd "$run" && PATH="$root/failing-bin:$PATH" LC_ALL=C LSAN_OPTIONS="suppressions=$here/lsan.supp:${LSAN_OPTIONS:-}" \
    LD_PRELOAD="$failing_calls:$record_alert:$read_widgets" QUILLMARSH_E2E_ALERT=$alert QUILLMARSH_E2E_TEXTS=$root/texts \
    QUILLMARSH_SLOW_DISK=$dome_search_new QUILLMARSH_FAIL_CLOSE=$dome_search_new \
    ASAN_OPTIONS="verify_asan_link_order=0:${ASAN_OPTIONS:-}" exec "$app") </dev/null >>"$root/app.log" 2>&1 &
app_pid=$!
poll find_window || die "no window named $title_pattern appeared"
click seed_edit_id && typed 0123456789ABCDEF
click fixed_button_id
poll test -s "$run/koteilist.txt" || die "固定リスト wrote no koteilist.txt"
open_search
choose 0 4
replace_text search_from_edit_id 0
replace_text search_to_edit_id 100000
replace_text search_limit_edit_id 20000
click_search search_start_button_id
poll searching || die "the failing search wrote nothing into its new file"
touch "$root/viewer-may-fail"
# FLTK may show the next box in the same window at once: its text tells it from the one before.
next_box_or_none() { box_gone || [[ $(cat "$alert" 2>/dev/null) != "${shown[0]}" ]]; }
shown=()
for turn in 1 2; do
    if ! poll find_box; then
        fail "box $turn of 2 did not appear"
        break
    fi
    if searching; then fail "box $turn appeared while the search ran"; fi
    shown+=("$(cat "$alert" 2>/dev/null)")
    xdotool mousemove --window "$box" 10 10
    press_return
    if ((turn == 1)); then
        poll return_until_gone next_box_or_none || die "Return did not close box 1"
    else
        poll return_until_gone box_gone || die "Return did not close box 2"
    fi
done
if ((${#shown[@]} == 2)); then
    viewer_box=0 search_box=0
    for text in "${shown[@]}"; do
        if [[ $text == *koteilist.txt* ]]; then viewer_box=$((viewer_box + 1)); fi
        if [[ $text == *"$dome_search"* ]]; then search_box=$((search_box + 1)); fi
    done
    if ((viewer_box == 1 && search_box == 1)); then
        echo "ok: the failed viewer's box and the failed search's box show in turn, after the search"
    else
        fail "the two boxes said '${shown[0]}' and '${shown[1]}', not one of koteilist.txt and one of $dome_search"
    fi
fi
find_box && fail "a third box appeared"
close_app
((app_status == 0)) || fail "closing the window ended the program with $app_status"

# ---- At the desktop's scale ----

# FLTK_SCALING_FACTOR scales both windows, their controls and their font from the layout;
# the sizes at 1 are those measured in the first run of this test.
window_size() { xdotool getwindowgeometry "$1" | sed -n 's/^ *Geometry: //p'; }
start_app
form_at_1=$(window_size "$window")
open_search
search_at_1=$(window_size "$search")
close_app
times() {  # WIDTHxHEIGHT times a factor, rounded
    awk -v size="$1" -v by="$2" 'BEGIN { split(size, s, "x"); printf "%dx%d", int(s[1] * by + 0.5), int(s[2] * by + 0.5) }'
}
for scale in 1.5 2; do
    start_app
    [[ $(window_size "$window") == "$(times "$form_at_1" "$scale")" ]] ||
        fail "at scale $scale the main window is $(window_size "$window"), not $(times "$form_at_1" "$scale")"
    read -r x y <<<"$(centre open_search_button_id)"
    xdotool mousemove --window "$window" "$(awk -v v="$x" -v by="$scale" 'BEGIN { print int(v * by) }')" \
        "$(awk -v v="$y" -v by="$scale" 'BEGIN { print int(v * by) }')" click 1
    poll find_search || die "at scale $scale 検索… showed no search window"
    [[ $(window_size "$search") == "$(times "$search_at_1" "$scale")" ]] ||
        fail "at scale $scale the search window is $(window_size "$search"), not $(times "$search_at_1" "$scale")"
    close_app
    ((app_status == 0)) || fail "at scale $scale closing the window ended the program with $app_status"
done
scale=
echo "ok: both windows follow FLTK_SCALING_FACTOR"

checks_passed "search window"
