#!/usr/bin/env bash
# The FLTK search window driven under Xvfb as a user drives it. A search of each list,
# set up by the keyboard alone (Tab from control to control, Space, typing, Enter), writes
# the file quillmarsh-cli find writes for the same form, range, filters and limit, and
# hands it to xdg-open; so every control is reached by Tab, in the description's order.
# Also: a limit; a search that keeps nothing opens nothing; stats that cross and a line-up
# that names a trainer twice are refused, their reason in the status line, nothing written;
# a long search shows its
# progress while the form goes on answering, its list buttons greyed (no list written or
# opened, no box), is stopped by 中止 and leaves the list there before as it was, with no
# new file, and the list buttons write again; closing the
# search window stops its search the same way; the list buttons still write the design's
# bytes; closing the main window or a signal during a search ends the program (with exit
# code 0, or by the signal), the list there before as it was; a search into a pipe whose
# reader never reads is stopped by 中止 and by closing the main window all the same.
# The searches run under C, so their lists are CP932; under a UTF-8 locale a search
# writes the same list in UTF-8, as the list buttons do.
#
# A search that fails while another box waits for its turn (a viewer that failed during
# the search) shows its own box all the same, one after the other, none during the search.
#
# usage: search_test.sh QUILLMARSH QUILLMARSH-CLI SEND-CLOSE-REQUEST FORM-DESCRIPTION FAILING-CALLS RECORD-ALERT
# With QUILLMARSH_E2E_SCREENSHOTS=DIR it leaves a screenshot of the search window there.
set -Eeuo pipefail
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND" >&2' ERR

app=$(realpath "$1") cli=$(realpath "$2") send_close=$(realpath "$3") describe=$(realpath "$4")
failing_calls=$(realpath "$5") record_alert=$(realpath "$6")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../xvfb.sh"
shots=${QUILLMARSH_E2E_SCREENSHOTS:-}

for tool in Xvfb xdotool iconv import; do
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

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
die() {
    echo "FAIL: $*" >&2
    if [[ -s $root/app.log ]]; then sed 's/^/quillmarsh: /' "$root/app.log" >&2; fi
    exit 1
}

# Waits up to 60 s for a command to succeed (other tests may be loading the machine).
poll() {
    local i
    for ((i = 0; i < 600; i++)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# ---- The X server, the stand-in shell and the folders ----

# Wide enough for the form and the search window beside it.
start_xvfb 1600x900x24 "$root/xvfb.log" || die "no X server"

mkdir "$root/bin" "$root/run" "$root/cli"
opened_log=$root/opened.log
: >"$opened_log"
cat >"$root/bin/xdg-open" <<EOF
#!/bin/sh
printf '%s\n' "\$1" >>"$opened_log"
EOF
chmod +x "$root/bin/xdg-open"
printf 'くさはら\nそよかぜ\nこいし\nよぞら\nわかば\nはなび\nくものす\nあかぼし\nつぼみ\nほし♀\nほし♂\nいなずま\n' |
    iconv -f UTF-8 -t CP932 >"$root/run/yasei.txt"
cp "$root/run/yasei.txt" "$root/cli/yasei.txt"

# ---- What the windows look like, from their description ----

# The description is CP932: converted as a whole, since bash reads a line of other bytes
# in a UTF-8 locale past its end.
"$describe" | iconv -f CP932 -t UTF-8 >"$root/form.txt" || die "form_description failed"
described() {  # the rest of the line that starts with these words
    local prefix="$* "
    while IFS= read -r line; do
        if [[ $line == "$prefix"* ]]; then printf '%s' "${line#"$prefix"}"; return 0; fi
    done <"$root/form.txt"
    return 1
}
exact_name() { printf '^%s$' "$(printf '%s' "$1" | sed 's/[].[\*^$]/\\&/g')"; }
title_pattern=$(exact_name "$(described title)")
message_pattern=$(exact_name "$(described message_title)")
search_class=$(described search_class)
search_title=$(described search_title)
centre() {  # client coordinates of the middle of a control, by its name
    described control "$1" || described added_control "$1" || described search_control "$1" ||
        die "no control $1 in the description"
}

# ---- Driving the windows ----

window=
search=
labels_file=$root/labels.txt  # every label the window gives a widget, as FLTK takes it (UTF-8)
start_app() {  # under locale $1 (default C)
    # The dome search's new file lies on a disk that writes a megabyte a second, so the
    # long search below stays long however fast the search becomes.
    (cd "$root/run" && PATH="$root/bin:$PATH" LC_ALL=${1:-C} LSAN_OPTIONS="suppressions=$here/lsan.supp:${LSAN_OPTIONS:-}" \
        FLTK_SCALING_FACTOR=${scale:-} LD_PRELOAD="$failing_calls:$record_alert" QUILLMARSH_E2E_LABELS=$labels_file \
        QUILLMARSH_SLOW_DISK=.domelist.txt.new \
        ASAN_OPTIONS="verify_asan_link_order=0:${ASAN_OPTIONS:-}" exec "$app") \
        </dev/null >>"$root/app.log" 2>&1 &
    app_pid=$!
    find_window() { window=$(xdotool search --onlyvisible --name "$title_pattern" 2>/dev/null | head -n 1 || true); [[ -n $window ]]; }
    poll find_window || die "no window named $title_pattern appeared"
}
app_gone() { ! kill -0 "$app_pid" 2>/dev/null; }
find_search() { search=$(xdotool search --onlyvisible --class "^$search_class\$" 2>/dev/null | head -n 1 || true); [[ -n $search ]]; }
search_hidden() { ! find_search; }

click_in() {  # window, control name
    xdotool mousemove --window "$1" $(centre "$2") click 1
}
click() { click_in "$window" "$1"; }
click_search() { click_in "$search" "$1"; }
keys() { xdotool key --delay 30 "$@"; }
typed() { xdotool type --delay 30 -- "$1"; }
# A search window edit emptied and typed anew, by the mouse and keys that work in every edit.
replace_text() {  # control name, text
    click_search "$1"
    keys End shift+Home BackSpace
    typed "$2"
}
fill_edit() {  # main window edit, text
    click "$1"
    keys End shift+Home BackSpace
    typed "$2"
}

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

# Escape closes the search window, never the main one.
close_search_by_escape() {
    keys Escape
    poll search_hidden || die "Escape did not close the search window"
    kill -0 "$app_pid" 2>/dev/null && xdotool search --onlyvisible --name "$title_pattern" >/dev/null ||
        die "Escape in the search window closed the main window"
}

# In the choice that has the focus, from item $1 to item $2: Space opens its menu.
choose() {
    keys space
    local step=Down count=$(($2 - $1))
    ((count >= 0)) || { step=Up; count=$((-count)); }
    for ((; count > 0; count--)); do keys "$step"; done
    keys Return
}

# Tabs over $1 boxes, ticking those whose place (from 0) is in the list $2.
tick_each() {
    local n
    for ((n = 0; n < $1; n++)); do
        keys Tab
        if [[ " $2 " == *" $n "* ]]; then keys space; fi
    done
}

opened_count=0
has_opened_count() { [[ $(wc -l <"$opened_log") -ge $1 ]]; }
# Waits until the shell is asked to open the next file, which must be $1.
expect_opened() {
    opened_count=$((opened_count + 1))
    poll has_opened_count "$opened_count" || die "nothing was opened for $1"
    local last
    last=$(tail -n 1 "$opened_log")
    [[ $last == "$1" ]] || fail "opened '$last', not $1"
}

form_options=(--seed=0123456789ABCDEF --offset=3 --omote-id=12345 --ura-id=54321)
# The list the window wrote, against quillmarsh-cli given the same form and search.
expect_same_list() {  # file, cli words...
    local file=$1
    shift
    (cd "$root/cli" && "$cli" "$@" "${form_options[@]}" --output="$root/expected.txt" >/dev/null) ||
        die "quillmarsh-cli $* failed"
    if cmp -s "$root/run/$file" "$root/expected.txt"; then
        echo "ok: $file as quillmarsh-cli $*"
    else
        fail "$file differs from quillmarsh-cli $*: $(cmp "$root/run/$file" "$root/expected.txt" 2>&1 | head -n 1 || true)"
    fi
}

# The progress bar's first pixels (it is about 200 wide), filled once the search has done
# part of its range.
# The status line's pixels: they change when it says something new. note_status takes
# them as they are now, status_changed tells whether they are so no longer.
status_picture() {
    local x y
    read -r x y <<<"$(centre search_status_id)"
    import -window "$search" -crop "$((2 * (x - 10)))x40+10+$((y - 20))" -depth 8 rgb:- 2>/dev/null | md5sum
}
note_status() { status_before=$(status_picture); }
status_changed() { [[ $(status_picture) != "$status_before" ]]; }
progress_shown() {
    local x y
    read -r x y < <(centre search_progress_id)
    import -window "$search" -crop "1x1+$((x - 90))+$y" -depth 8 txt:- 2>/dev/null | grep -qi '#00007F'
}

# ---- The form, and the search window's title ----

start_app
fill_edit seed_edit_id 0123456789ABCDEF
fill_edit offset_edit_id 3
fill_edit omote_id_edit_id 12345
fill_edit ura_id_edit_id 54321
open_search
[[ $(xdotool getwindowname "$search") == "$search_title" ]] ||
    fail "the search window's title reads '$(xdotool getwindowname "$search")', not '$search_title'"

# ---- Each list, set up by Tab alone: list, from, to, limit, then its filters in order ----
# The window keeps its settings from one search to the next: each search ticks off what
# the one before ticked and it does not want.

# 固定: ★, シンクロ, the 25 natures.
keys Tab; typed 0; keys Tab; typed 3000000; keys Tab; typed 5000
keys Tab space Tab
tick_each 25 "0 3 24"
keys Return
expect_opened koteilist.txt
expect_same_list koteilist.txt find fixed --star --nature=0,3,24 --from=0 --to=3000000 --limit=5000

# 野生: ★, シンクロ, the natures, the twelve slots.
close_search_by_escape
open_search
choose 0 1
keys Tab; typed -40; keys Tab; typed 300000; keys Tab Tab space Tab space
tick_each 25 "0 3 15 20 24"
tick_each 12 "10 11"
keys Return
expect_opened yaseilist.txt
expect_same_list yaseilist.txt find wild --sync --nature=15,20 --slot=11,12 --from=-40 --to=300000 --limit=5000

# The list buttons still write the design's lists while filters are set.
click fixed_button_id
expect_opened koteilist.txt
expect_same_list koteilist.txt fixed
click wild_button_id
expect_opened yaseilist.txt
expect_same_list yaseilist.txt wild

# タマゴ, final view (the main window's box, ticked while the search window is open):
# ★, 性別, the three abilities, the natures and 変わらず, three inherited stats.
click final_only_box_id
open_search
choose 1 2
keys Tab; typed 0; keys Tab; typed 200000; keys Tab; typed 5000
keys Tab Tab
choose 0 2
tick_each 3 "0 1"
tick_each 25 "2 10 15 20"  # 変わらず is greyed while the main window's 変わらず is clear: Tab passes it
keys Tab
choose 0 1
keys Tab Tab
choose 0 18
keys Return
expect_opened egglist.txt
expect_same_list egglist.txt find egg --final-only --gender=female --ability=1,2 --nature=2,10 --inherit=H,S-後 \
    --from=0 --to=200000 --limit=5000
[[ -z $shots ]] || { mkdir -p "$shots" && import -window "$search" "$shots/linux-search.png"; }

# タマゴ again, the box ticked while the search window shows the egg list in the per-step
# view: the final view's filters follow at once, Tab reaches 性別, and the search keeps ♂.
close_search_by_escape
click final_only_box_id
open_search
click final_only_box_id
click_search search_limit_edit_id
keys Tab Tab
choose 2 1
keys Return
expect_opened egglist.txt
expect_same_list egglist.txt find egg --final-only --gender=male --ability=1,2 --nature=2,10 --inherit=H,S-後 \
    --from=0 --to=200000 --limit=5000

# タマゴ, per-step view (the main window's box cleared): 性別 and 特性1, 特性2 filter its
# 性別特性 column as well; from the search before, ♂ becomes ♀.
close_search_by_escape
click final_only_box_id
open_search
click_search search_limit_edit_id
keys Tab Tab
choose 1 2
keys Return
expect_opened egglist.txt
expect_same_list egglist.txt find egg --gender=female --ability=1,2 --nature=2,10 --from=0 --to=200000 --limit=5000

# 配達員: the natures, six stats at least, six at most.
close_search_by_escape
open_search
choose 2 3
keys Tab; typed 0; keys Tab; typed 10000000; keys Tab; typed 5000
tick_each 25 "2 10"
keys Tab; typed 31; keys Tab Tab Tab Tab Tab
keys Tab Tab; typed 0; keys Tab Tab Tab Tab; typed 5
keys Return
expect_opened haitatulist.txt
expect_same_list haitatulist.txt find delivery --min=31,0,0,0,0,0 --max=31,0,31,31,31,5 --from=0 --to=10000000 --limit=5000
# H at least 31 and at most 30: refused, nothing written.
replace_text search_max_edit_0 30
note_status
delivery_before=$(stat -c %i.%Y.%s "$root/run/haitatulist.txt")
click_search search_start_button_id
poll status_changed || fail "stats that cross left the status line as it was"
[[ $(stat -c %i.%Y.%s "$root/run/haitatulist.txt") == "$delivery_before" && ! -e $root/run/.haitatulist.txt.new ]] ||
    fail "stats that cross wrote haitatulist.txt"
replace_text search_max_edit_0 31

# ドーム: the first six of the line-up; then Tab on to 検索, which Space presses.
close_search_by_escape
open_search
choose 3 4
keys Tab; typed 0; keys Tab; typed 3000000; keys Tab; typed 5000
keys Tab
typed おま  # type-ahead by the first kana: おまわりさんのジェフ
keys Tab
choose 0 1
keys Tab Tab Tab Tab Tab space
expect_opened domelist.txt
expect_same_list domelist.txt find dome --lineup=7,0 --from=0 --to=3000000 --limit=5000

# ---- The limit, by the mouse ----

replace_text search_limit_edit_id 3
click_search search_start_button_id
expect_opened domelist.txt
expect_same_list domelist.txt find dome --lineup=7,0 --from=0 --to=3000000 --limit=3

# ---- A search that keeps nothing: the file with its header, nothing opened ----

replace_text search_to_edit_id 100
click_search search_start_button_id
(cd "$root/cli" && "$cli" find dome --lineup=7,0 --from=0 --to=100 "${form_options[@]}" --output="$root/empty.txt" \
    >/dev/null) || die "quillmarsh-cli find dome --to=100 failed"
[[ $(wc -l <"$root/empty.txt") -eq 1 ]] || die "the search meant to keep nothing kept rows"
header_only() { cmp -s "$root/run/domelist.txt" "$root/empty.txt"; }
poll header_only || fail "a search that keeps nothing did not leave domelist.txt as its header"

# ---- A line-up that names a trainer twice: refused, its reason in the status line ----

note_status
dome_before=$(stat -c %i.%Y.%s "$root/run/domelist.txt")
click_search search_lineup_choice_1
keys Down Down Down Down Down Down Down Return  # おまわりさんのジェフ, the first one's
click_search search_start_button_id
poll status_changed || fail "a line-up naming a trainer twice left the status line as it was"
[[ $(stat -c %i.%Y.%s "$root/run/domelist.txt") == "$dome_before" && ! -e $root/run/.domelist.txt.new ]] ||
    fail "a line-up naming a trainer twice wrote domelist.txt"
[[ $(wc -l <"$opened_log") -eq $opened_count ]] || fail "a line-up naming a trainer twice opened $(tail -n 1 "$opened_log")"
click_search search_lineup_choice_1
keys Up Up Up Up Up Up Up Return  # OLのアツコ again

# ---- A ★ search with both IDs 0: it runs, and the note under its status says so ----

# The search window closed first, so that it is opened afresh with its list choice in focus.
fill_edit omote_id_edit_id ""
fill_edit ura_id_edit_id ""
click_search search_status_id
close_search_by_escape
open_search
choose 4 0
replace_text search_to_edit_id 30000
replace_text search_limit_edit_id 5000
click_search search_star_box_id  # ticked, and シンクロ, which the 野生 search ticked, cleared
click_search search_sync_box_id
: >"$labels_file"
click_search search_start_button_id
expect_opened koteilist.txt
(cd "$root/cli" && "$cli" find fixed --star --to=30000 --seed=0123456789ABCDEF --offset=3 \
    --output="$root/expected.txt" >/dev/null 2>&1) || die "quillmarsh-cli find fixed --star failed"
cmp -s "$root/run/koteilist.txt" "$root/expected.txt" || fail "the ★ search with IDs 0 differs from quillmarsh-cli's"
ids_zero_noted() { grep -qxF '★は表ID・裏IDが0の判定です。IDを入れてください。' "$labels_file"; }
poll ids_zero_noted || fail "a ★ search with both IDs 0 did not say so: $(tail -n 3 "$labels_file" | tr '\n' '|')"
ids_zero_noted && echo "ok: a ★ search with both IDs 0 says that the marks are ID 0's"
click_search search_star_box_id
click_search search_sync_box_id
fill_edit omote_id_edit_id 12345
fill_edit ura_id_edit_id 54321
click_search search_status_id
close_search_by_escape
open_search
choose 0 4

# ---- A long search: progress, a refused list button, 中止 ----

# Two trainers over every count: about 800 000 rows, 100 MB, which the slow disk takes
# minutes to write.
long_search() {
    replace_text search_from_edit_id 0
    replace_text search_to_edit_id 2147483647
    replace_text search_limit_edit_id 999999999
    cp "$root/run/domelist.txt" "$root/previous-dome"
    click_search search_start_button_id
    poll progress_shown || die "a long search showed no progress"
    poll searching || die "a long search wrote nothing into its new file"
}
# The search writes its list into a new file beside the list; the list there before stays
# as it was until the new one is whole.
searching() { [[ -s $root/run/.domelist.txt.new ]]; }
left_as_before() { [[ ! -e $root/run/.domelist.txt.new ]] && cmp -s "$root/run/domelist.txt" "$root/previous-dome"; }

long_search
echo "ok: a long search shows its progress"
# The form answers meanwhile, but its list buttons are greyed: a click writes nothing,
# opens nothing and brings no box that would stand between the player and 中止.
find_message() { message=$(xdotool search --onlyvisible --name "$message_pattern" 2>/dev/null | head -n 1 || true); [[ -n $message ]]; }
delivery_before=$(stat -c %i.%Y.%s "$root/run/haitatulist.txt")
for button in delivery_button_id dome_button_id fixed_button_id; do click "$button"; done
# The clicks were taken once a click after them is: 中止 cannot be pressed before.
xdotool mousemove --window "$search" $(centre search_status_id)
failures_before=$failures
click_search search_stop_button_id
poll left_as_before || fail "中止 did not leave domelist.txt as it was, with no new file"
((failures > failures_before)) || echo "ok: 中止 stops the search and leaves the list there before as it was"
find_message && fail "a list button pressed during a search brought a message box"
[[ $(stat -c %i.%Y.%s "$root/run/haitatulist.txt") == "$delivery_before" ]] || fail "a list button wrote its list during a search"
[[ $(wc -l <"$opened_log") -eq $opened_count ]] || fail "a list button opened a list during a search: $(tail -n 1 "$opened_log")"
visible=$(xdotool search --onlyvisible --name '.' 2>/dev/null | wc -l)
((visible == 2)) || fail "$visible windows show during and after a search, not the main and the search window"
((failures > failures_before)) || echo "ok: the list buttons write nothing during a search and no box appears"
# After it the list buttons write again, once the window has collected the ended search:
# until then a click does nothing, and another is tried.
delivery_again() {
    has_opened_count $((opened_count + 1)) && return 0
    click delivery_button_id
    return 1
}
poll delivery_again || fail "after 中止 the list buttons write nothing"
opened_count=$(wc -l <"$opened_log")
[[ $(tail -n 1 "$opened_log") == haitatulist.txt ]] || fail "after 中止 配達員リスト opened $(tail -n 1 "$opened_log")"

# ---- Closing the search window during a search stops it ----

long_search
failures_before=$failures
"$send_close" "$search" || die "the close request could not be sent"
poll search_hidden || die "a close request did not close the search window"
poll left_as_before || fail "closing the search window did not leave domelist.txt as it was, with no new file"
[[ $(wc -l <"$opened_log") -eq $opened_count ]] || fail "a stopped search opened something: $(tail -n 1 "$opened_log")"
((failures > failures_before)) || echo "ok: closing the search window stops its search"

# ---- Closing the main window during a search ends the program with 0 ----

open_search
long_search
"$send_close" "$window" || die "the close request could not be sent"
poll app_gone || die "the program did not end when its window was closed during a search"
status=0
wait "$app_pid" || status=$?
app_pid=
((status == 0)) || fail "closing the main window during a search ended the program with $status"
left_as_before || fail "closing the main window during a search did not leave domelist.txt as it was"
[[ $(wc -l <"$opened_log") -eq $opened_count ]] || fail "more files were opened than searches kept rows"

# ---- Under a UTF-8 locale the search writes UTF-8, as the list buttons do ----

start_app ja_JP.UTF-8
fill_edit seed_edit_id 0123456789ABCDEF
fill_edit offset_edit_id 3
fill_edit omote_id_edit_id 12345
fill_edit ura_id_edit_id 54321
open_search
choose 0 1
keys Tab; typed 0; keys Tab; typed 300000; keys Tab; typed 5000
keys Tab Tab space
tick_each 25 "15 20"
keys Return
expect_opened yaseilist.txt
expect_same_list yaseilist.txt find wild --sync --nature=15,20 --from=0 --to=300000 --limit=5000 --encoding=utf-8
"$send_close" "$window" || die "the close request could not be sent"
poll app_gone || die "the program did not end when its window was closed"
wait "$app_pid" || fail "closing the window under ja_JP.UTF-8 ended the program with $?"
app_pid=

# ---- A signal during a search: its new file goes, and the program ends by it ----

start_app
open_search
choose 0 4
# The first two trainers: a line-up names each once.
click_search search_lineup_choice_0
keys Down Return
click_search search_lineup_choice_1
keys Down Down Return
long_search
kill -s TERM "$app_pid"
poll app_gone || die "SIGTERM during a search did not end the program"
status=0
wait "$app_pid" || status=$?
app_pid=
((status == 128 + $(kill -l TERM))) || fail "SIGTERM during a search ended the program with $status"
if left_as_before; then
    echo "ok: SIGTERM during a search leaves the list there before and ends the program by that signal"
else
    fail "SIGTERM during a search did not leave domelist.txt as it was, with no new file"
fi

# ---- A search into a pipe whose reader never reads ----

# The reader holds the pipe open for reading and writing and notes, every tenth of a
# second, how many bytes wait in it; it never reads one.
rm "$root/run/domelist.txt"
mkfifo "$root/run/domelist.txt"
perl -e 'use Fcntl; my ($path, $note) = @ARGV; sysopen(my $pipe, $path, O_RDWR) or die "$path: $!";
    require "sys/ioctl.ph"; my $held = pack("L", 0);
    for (;;) { ioctl($pipe, FIONREAD(), $held) or die; open(my $f, ">", "$note.new") or die; print $f unpack("L", $held);
        close $f; rename("$note.new", $note) or die; select(undef, undef, undef, 0.1); }' \
    "$root/run/domelist.txt" "$root/pipe-held" &
reader_pid=$!
pipe_filled() { [[ -s $root/pipe-held ]] && (($(<"$root/pipe-held") >= 32768)); }
thread_count() { ls /proc/"$app_pid"/task 2>/dev/null | wc -l; }
start_app
open_search
choose 0 4
replace_text search_from_edit_id 0
replace_text search_to_edit_id 2147483647
replace_text search_limit_edit_id 1000000000  # every row: the pipe is full long before
idle_threads=$(thread_count)
search_ended() { (($(thread_count) <= idle_threads)); }
click_search search_start_button_id
poll pipe_filled || die "the search into a pipe never filled it"
click_search search_stop_button_id
if poll search_ended; then
    echo "ok: 中止 ends a search that waits on a pipe nobody reads"
else
    fail "中止 did not end a search waiting on a pipe nobody reads ($(thread_count) threads, $idle_threads before)"
fi
[[ -p $root/run/domelist.txt ]] || fail "the pipe a stopped search wrote into is gone"
# 検索 comes back once the window has collected the ended search: until then a click on it
# does nothing, and another is tried.
started_again() {
    (($(thread_count) > idle_threads)) && return 0
    click_search search_start_button_id
    return 1
}
poll started_again || die "a second search into the pipe did not start ($(thread_count) threads, $idle_threads idle; $(cat $root/pipe-held) bytes in the pipe)"
"$send_close" "$window" || die "the close request could not be sent"
poll app_gone || die "the program did not end when its window was closed during a search waiting on a pipe"
status=0
wait "$app_pid" || status=$?
app_pid=
((status == 0)) || fail "closing the main window during a search into a pipe ended the program with $status"
((status != 0)) || echo "ok: closing the main window ends a search that waits on a pipe nobody reads"
kill "$reader_pid" 2>/dev/null || true
wait "$reader_pid" 2>/dev/null || true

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
# The pipe of the case before goes: a list of its own.
rm -f "$alert" "$root/viewer-may-fail" "$root/run/domelist.txt"
(cd "$root/run" && PATH="$root/failing-bin:$PATH" LC_ALL=C LSAN_OPTIONS="suppressions=$here/lsan.supp:${LSAN_OPTIONS:-}" \
    LD_PRELOAD="$failing_calls:$record_alert" QUILLMARSH_E2E_ALERT=$alert QUILLMARSH_SLOW_DISK=.domelist.txt.new \
    QUILLMARSH_FAIL_CLOSE=.domelist.txt.new \
    ASAN_OPTIONS="verify_asan_link_order=0:${ASAN_OPTIONS:-}" exec "$app") </dev/null >>"$root/app.log" 2>&1 &
app_pid=$!
poll find_window || die "no window named $title_pattern appeared"
fill_edit seed_edit_id 0123456789ABCDEF
click fixed_button_id
poll test -s "$root/run/koteilist.txt" || die "固定リスト wrote no koteilist.txt"
open_search
choose 0 4
replace_text search_from_edit_id 0
replace_text search_to_edit_id 100000
replace_text search_limit_edit_id 20000
click_search search_start_button_id
poll searching || die "the failing search wrote nothing into its new file"
touch "$root/viewer-may-fail"
message_gone() { ! find_message; }
# FLTK may show the next box in the same window at once: its text tells it from the one before.
next_box_or_none() { message_gone || [[ $(cat "$alert" 2>/dev/null) != "${shown[0]}" ]]; }
shown=()
for turn in 1 2; do
    if ! poll find_message; then
        fail "box $turn of 2 did not appear"
        break
    fi
    if searching; then fail "box $turn appeared while the search ran"; fi
    shown+=("$(cat "$alert" 2>/dev/null)")
    xdotool mousemove --window "$message" 10 10
    xdotool key Return
    if ((turn == 1)); then
        poll next_box_or_none || die "Return did not close box 1"
    else
        poll message_gone || die "Return did not close box 2"
    fi
done
if ((${#shown[@]} == 2)); then
    viewer_box=0 search_box=0
    for text in "${shown[@]}"; do
        if [[ $text == *koteilist.txt* ]]; then viewer_box=$((viewer_box + 1)); fi
        if [[ $text == *domelist.txt* ]]; then search_box=$((search_box + 1)); fi
    done
    if ((viewer_box == 1 && search_box == 1)); then
        echo "ok: the failed viewer's box and the failed search's box show in turn, after the search"
    else
        fail "the two boxes said '${shown[0]}' and '${shown[1]}', not one of koteilist.txt and one of domelist.txt"
    fi
fi
find_message && fail "a third box appeared"
"$send_close" "$window" || die "the close request could not be sent"
poll app_gone || die "the program did not end when its window was closed"
wait "$app_pid" || fail "closing the window ended the program with $?"
app_pid=

# ---- At the desktop's scale ----

# FLTK_SCALING_FACTOR scales both windows, their controls and their font from the layout;
# the sizes at 1 are those measured in the first run of this test.
window_size() { xdotool getwindowgeometry "$1" | sed -n 's/^ *Geometry: //p'; }
start_app
form_at_1=$(window_size "$window")
open_search
search_at_1=$(window_size "$search")
"$send_close" "$window" || die "the close request could not be sent"
poll app_gone || die "the program did not end when its window was closed"
wait "$app_pid" || fail "closing the window ended the program with $?"
app_pid=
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
    "$send_close" "$window" || die "the close request could not be sent"
    poll app_gone || die "at scale $scale the program did not end when its window was closed"
    wait "$app_pid" || fail "at scale $scale closing the window ended the program with $?"
    app_pid=
done
scale=
echo "ok: both windows follow FLTK_SCALING_FACTOR"

if ((failures > 0)); then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "all search window checks passed"
