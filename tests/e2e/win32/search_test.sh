#!/usr/bin/env bash
# The search window of quillmarsh.exe under Wine, driven through X like a user. A search of
# each list, set up by the keyboard alone (Tab from control to control, arrows in a choice,
# Space, typing, Enter), writes the file quillmarsh-cli.exe find writes for the same form,
# range, filters and limit, and reaches the shell's "open" command; so every control is
# reached by Tab, in the description's order. Also: the window's texts as the system shows
# them under LOCALE's code page; the status line; a limit; a search that keeps nothing opens
# nothing; settings that cannot be searched (stats that cross, a reversed range, a line-up
# that names a trainer twice) say why and write nothing; a long search shows its progress and the rows found, its list buttons greyed
# and only 中止 taking input, is stopped by 中止 and leaves the list there before as it
# was, with no new file, and says so, the bar empty; closing the search window stops its
# search the same way; the list buttons still write the design's bytes; closing the main window during a
# search ends the program with exit code 0, the list there before as it was.
# Under code page 932 the lists are CP932; under any other, the same lists in UTF-8, as
# the list buttons write them.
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
source "$(dirname "$0")/../xvfb.sh"
source "$(dirname "$0")/layout_check.sh"

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
die() { echo "FAIL: $*" >&2; exit 1; }

# ---- The windows, as their description gives them (CP932, converted as a whole) ----

said=$(mktemp)
description=$(wine "$describe" 2>"$said" | tr -d '\r' | iconv -f CP932 -t UTF-8) ||
  die "the form's description could not be read: $(tail -n 5 "$said")"
rm -f "$said"
described() { sed -n "s/^$1 //p" <<<"$description" | head -n 1; }
title=$(described title)
box_title=$(described message_title)
search_title=$(described search_title)
search_class=$(described search_class)
[[ -n $title && -n $box_title && -n $search_title ]] || die "no window or message box titles in the description"
declare -A centre
while read -r _ name x y; do
  centre[$name]="$x $y"
done < <(grep -E '^(control|added_control|search_control) ' <<<"$description")

# ---- Display, viewer and folders ----

rm -rf "$work"
mkdir -p "$work/run" "$work/cli"
work=$(realpath "$work")
run=$work/run
app_pid=
cleanup() {
  set +e
  [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null
  stop_xvfb
  wait 2>/dev/null
  return 0
}
trap cleanup EXIT

eventually() {  # polls until the command succeeds; false after about 60 seconds
  for _ in $(seq 1 240); do
    "$@" && return 0
    sleep 0.25
  done
  return 1
}
# The screen of the window test: the two tests share Wine's desktop, whose size the first
# of them sets. On it the form and the search window overlap, as on a small screen.
start_xvfb 1024x768x24 "$work/xvfb.log" || die "no X server"

# The stand-in viewer appends every .txt the shell opens to open.log.
open_log=$work/open.log
: >"$open_log"
wine reg add 'HKCR\.txt' /ve /d quillmarsh_e2e.txt /f >/dev/null
wine reg add 'HKCR\quillmarsh_e2e.txt\shell\open\command' /ve /f \
  /d "\"$(winepath -w "$recorder")\" \"$(winepath -w "$open_log")\" \"%1\"" >/dev/null

yasei_names=(そよかぜ くさはら こいし よぞら くものす あかぼし わかば はなび つぼみ ほし♀ ほし♂ みどりいし)
printf '%s\n' "${yasei_names[@]}" | iconv -f UTF-8 -t CP932 >"$run/yasei.txt"
cp "$run/yasei.txt" "$work/cli/"

# ---- Driving the windows ----

window=
search=
exact() { printf '^%s$' "$(printf '%s' "$1" | sed 's/[].[\*^$]/\\&/g')"; }
find_window() { window=$(xdotool search --onlyvisible --name "$(exact "$title")" 2>/dev/null | head -1); [[ -n $window ]]; }
find_search() { search=$(xdotool search --onlyvisible --name "$(exact "$search_title")" 2>/dev/null | head -1); [[ -n $search ]]; }
search_hidden() { ! find_search; }
box=
find_box() { box=$(xdotool search --onlyvisible --name "$(exact "$box_title")" 2>/dev/null | head -1); [[ -n $box ]]; }
box_gone() { ! find_box; }
app_ended() { ! kill -0 "$app_pid" 2>/dev/null; }
window_or_end() { find_window || app_ended; }

# The dome search's new file lies on a disk that writes a megabyte a second (Wine writes it
# with the system's own calls), so the long search below stays long however fast the
# search becomes.
start_app() {
  (cd "$run" && LD_PRELOAD=$failing_calls QUILLMARSH_SLOW_DISK=.domelist.txt.new exec wine "$app") >"$work/app.log" 2>&1 &
  app_pid=$!
  eventually window_or_end || die "no window named '$title' within a minute"
  [[ -n $window ]] || die "the program ended without a window: $(cat "$work/app.log")"
}

# Without a window manager Wine's X window is the client area: client coordinates from
# the description are window coordinates.
click_in() {  # window, control name
  local xy
  read -r -a xy <<<"${centre[$2]}"
  xdotool mousemove --window "$1" "${xy[0]}" "${xy[1]}" click 1
}
# The window clicked comes to the front first, as a window manager brings it when the other
# window covers what the user wants; without one, the test does.
click() {
  xdotool windowraise "$window"
  click_in "$window" "$1"
}
click_search() {
  xdotool windowraise "$search"
  click_in "$search" "$1"
}
keys() { xdotool key --delay 30 "$@"; }
typed() { xdotool type --delay 30 -- "$1"; }
# A search window edit emptied and typed anew, by the mouse and keys that work in every edit.
replace_text() {  # control name, text
  click_search "$1"
  keys End shift+Home BackSpace
  typed "$2"
}

# 検索… opens the search window with the list choice in focus; the pointer rests on it.
open_search() {
  click open_search_button_id
  eventually find_search || die "検索… showed no search window"
  xdotool windowraise "$search"
  # At the status line's left end, left of every choice, where no dropped list covers it.
  local xy
  read -r -a xy <<<"${centre[search_status_id]}"
  xdotool mousemove --window "$search" 20 "${xy[1]}"
  eventually takes_keys || die "the search window did not take the keys: $(search_texts | grep -E '^(active|focus) ' | tr '\n' ' ')"
}

# Escape closes the search window, never the main one.
close_search_by_escape() {
  keys Escape
  eventually search_hidden || die "Escape did not close the search window"
  find_window || die "Escape in the search window closed the main window"
}

# In the choice that has the focus, from item $1 to item $2.
choose() {
  local step=Down count=$(($2 - $1))
  ((count >= 0)) || { step=Up; count=$((-count)); }
  for ((; count > 0; count--)); do keys "$step"; done
}

tick_each() {  # tabs over $1 boxes, ticking those whose place (from 0) is in the list $2
  local n
  for ((n = 0; n < $1; n++)); do
    keys Tab
    if [[ " $2 " == *" $n "* ]]; then keys space; fi
  done
}

search_texts() { wine "$read_texts" "$search_class" 2>/dev/null | tr -d '\r'; }
# The status, the bar and the controls change in one go, which a reader may see halfway.
search_shows() { grep -qx "$1" <<<"$(search_texts)"; }
main_texts() { wine "$read_texts" "$(described class)" 2>/dev/null | tr -d '\r'; }

# The status as one text: the window breaks it into lines.
status_line() { search_texts | sed -n 's/^text 410 //p' | sed 's/\\n//g'; }
status_is() { [[ $(status_line) == "$1"* ]]; }
# 1,000 and 3,000,000: numbers as the status line writes them.
japanese_number() { sed -E ':a; s/([0-9])([0-9]{3})($|,)/\1,\2\3/; ta' <<<"$1"; }
# The search window is active with its list choice in focus: keys typed now reach it.
takes_keys() {
  local texts
  texts=$(search_texts)
  grep -qx 'active 1' <<<"$texts" && grep -qx 'focus 400' <<<"$texts"
}
progress_shown() { (($(search_texts | sed -n 's/^progress 409 //p') > 0)); }

opened_count() { wc -l <"$open_log"; }
opened_more_than() { (($(opened_count) > $1)); }
# The next file the shell opens must be $1 of the run folder.
opened=0
expect_opened() {
  eventually opened_more_than "$opened" || die "nothing was opened for $1"
  opened=$((opened + 1))
  local last
  last=$(tail -n 1 "$open_log" | tr -d '\r' | sed -e 's/^[Zz]://' -e 's|\\|/|g')
  [[ $last == "$run/$1" ]] || fail "opened '$last', not $run/$1"
}

form_options=(--seed=0123456789ABCDEF --offset=3 --omote-id=12345 --ura-id=54321)
list_encoding=()
[[ $locale == ja_* ]] || list_encoding=(--encoding=utf-8)
expect_same_list() {  # file, cli words...
  local file=$1
  shift
  rm -f "$work/cli/$file"
  # Under the Japanese code page, which can hold every name given; the list is the same under both.
  (cd "$work/cli" && LANG=ja_JP.UTF-8 wine "$cli" "$@" "${form_options[@]}" "${list_encoding[@]}" >/dev/null 2>&1) ||
    die "quillmarsh-cli.exe $* failed"
  if cmp -s "$run/$file" "$work/cli/$file"; then
    echo "ok: $file as quillmarsh-cli.exe $*"
  else
    fail "$file differs from quillmarsh-cli.exe $*: $(cmp "$run/$file" "$work/cli/$file" 2>&1 | head -n 1 || true)"
  fi
}

# ---- The form, and the search window as the system shows it ----

start_app
click seed_edit_id && typed 0123456789ABCDEF
click offset_edit_id && typed 3
click omote_id_edit_id && typed 12345
click ura_id_edit_id && typed 54321
open_search

texts=$(search_texts)
[[ $(sed -n 's/^title //p' <<<"$texts") == "$search_title" ]] ||
  fail "the search window's title reads '$(sed -n 's/^title //p' <<<"$texts")'"
shown=0
while read -r _ id want; do
  [[ -n $want ]] || continue  # the edits hold what is typed; choices and status have no text of their own
  got=$(sed -n "s/^text $id //p" <<<"$texts")
  [[ $got == "$want" ]] || fail "search control $id reads '$got', not '$want'"
  shown=$((shown + 1))
done < <(grep '^search_text ' <<<"$description" | grep -vE '^search_text 4(0[123]|[89][0-9]) ')
((shown == 33)) || fail "compared the texts of $shown buttons and boxes, not 33"
for slot in "${!yasei_names[@]}"; do
  want="$((slot + 1)) ${yasei_names[slot]}"
  got=$(sed -n "s/^text $((460 + slot)) //p" <<<"$texts")
  [[ $got == "$want" ]] || fail "slot box $((slot + 1)) reads '$got', not '$want' from yasei.txt"
done
check_layout "$texts" "the search window"
check_layout "$(main_texts)" "the main window"
# The screen has no room beside the main window: the search window stays on it all the same.
read -r left top right bottom < <(sed -n 's/^window //p' <<<"$texts")
((left >= 0 && top >= 0 && right <= 1024 && bottom <= 768)) ||
  fail "the search window lies at $left,$top to $right,$bottom, off the 1024 x 768 screen"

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
eventually status_is "$(japanese_number "$(grep -c . "$run/koteilist.txt" | awk '{ print $1 - 1 }')")件を「koteilist.txt」に書き込みました（消費数0～3,000,000）。" ||
  fail "the status line says '$(status_line)'"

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
if [[ -n $shots ]]; then
  mkdir -p "$shots"
  import -window "$search" "$shots/windows-search.png"
fi

# 変わらず among the natures takes a tick only while the main window's 変わらず is ticked
# (no egg shows it otherwise), and the line beside it says so.
kawarazu_note=メイン画面で「変わらず」にチェックすると選べます。
[[ $(search_texts | sed -n 's/^text 412 //p') == "$kawarazu_note" ]] ||
  fail "beside 変わらず the search window says '$(search_texts | sed -n 's/^text 412 //p')'"
search_shows 'enabled 455 0' || fail "変わらず among the natures takes a tick while the main window's 変わらず is clear"
click kawarazu_box_id
eventually search_shows 'enabled 455 1' || fail "変わらず among the natures is greyed with the main window's 変わらず ticked"
search_shows 'text 412 ' || fail "with the main window's 変わらず ticked the search window still says '$kawarazu_note'"
click kawarazu_box_id
eventually search_shows 'enabled 455 0' || fail "変わらず among the natures stays usable after the main window's 変わらず is cleared"
open_search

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
delivery_before=$(stat -c %i.%Y.%s "$run/haitatulist.txt")
click_search search_start_button_id
eventually status_is "「個体値」のHを31以上、30以下にはできません。「以上」には「以下」以下の数を入れてください。" ||
  fail "stats that cross: the status line says '$(status_line)'"
[[ $(stat -c %i.%Y.%s "$run/haitatulist.txt") == "$delivery_before" ]] || fail "stats that cross wrote haitatulist.txt"
replace_text search_max_edit_0 31

# ドーム: the first six of the line-up; then Tab on to 検索, which Space presses.
close_search_by_escape
open_search
choose 3 4
keys Tab; typed 0; keys Tab; typed 3000000; keys Tab; typed 5000
keys Tab
# Type-ahead by the first kana: おまわりさんのジェフ. xdotool types a kana by lending it a
# key for a moment, which a loaded machine may read after the loan: the kana are typed
# again, once the choice has let the first try go (a second's pause), until it shows the name.
typed_at=0
kana_picked() {
  search_shows 'choice 510 8' && return 0
  local now
  now=$(date +%s%N)
  if ((now - typed_at > 1500000000)); then
    typed おま
    typed_at=$(date +%s%N)
  fi
  return 1
}
eventually kana_picked || fail "typing おま in the first trainer's choice picked item $(search_texts | sed -n 's/^choice 510 //p'), not 8"
keys Tab
choose 0 1
keys Tab Tab Tab Tab Tab space
expect_opened domelist.txt
expect_same_list domelist.txt find dome --lineup=7,0 --from=0 --to=3000000 --limit=5000

# ---- The limit, by the mouse: the status line says where it ended the search ----

replace_text search_limit_edit_id 3
click_search search_start_button_id
expect_opened domelist.txt
expect_same_list domelist.txt find dome --lineup=7,0 --from=0 --to=3000000 --limit=3
eventually search_shows 'progress 409 1000' || fail "after a search that stopped at 最大件数 the bar is not full"
last_count=$(tail -n 1 "$run/domelist.txt" | cut -d, -f1)
eventually status_is "「最大件数」の3件を「domelist.txt」に書き込みました（消費数0～$(japanese_number "$last_count")）。" ||
  fail "after the limit the status line says '$(status_line)'"

# ---- A search that keeps nothing: the file with its header, nothing opened ----

replace_text search_to_edit_id 100
click_search search_start_button_id
eventually status_is "条件に合う行はありませんでした。「domelist.txt」は見出しだけです。" ||
  fail "a search that keeps nothing: the status line says '$(status_line)'"
expect_same_list domelist.txt find dome --lineup=7,0 --from=0 --to=100 --limit=3
(($(wc -l <"$run/domelist.txt") == 1)) || fail "a search meant to keep nothing kept rows"

# ---- Settings that cannot be searched say so and write nothing ----

replace_text search_from_edit_id 101
before=$(stat -c %Y.%s "$run/domelist.txt")
click_search search_start_button_id
eventually status_is "「消費数」の範囲が逆になっています。左の数を右の数以下にしてください。" || fail "from after to: the status line says '$(status_line)'"
[[ $(stat -c %Y.%s "$run/domelist.txt") == "$before" ]] || fail "a search that could not start wrote domelist.txt"
# A line-up that names a trainer twice: おまわりさんのジェフ second as well as first.
replace_text search_from_edit_id 0
close_search_by_escape
open_search
keys Tab Tab Tab Tab Tab
typed おま
keys Return
eventually status_is "「ドーム」で「おまわりさんのジェフ」を2回選んでいます。並びの6人はみな違うトレーナーなので、1回だけ選んでください。" ||
  fail "a trainer twice: the status line says '$(status_line)'"
[[ $(stat -c %Y.%s "$run/domelist.txt") == "$before" ]] || fail "a line-up naming a trainer twice wrote domelist.txt"
choose 8 1  # OLのアツコ again

# A text of the main window that cannot be read stops the search as it stops a list button,
# said in the status line.
click seed_edit_id && keys End shift+Home BackSpace && typed 123G
replace_text search_from_edit_id 0
click_search search_start_button_id
eventually status_is "初期seedに使えない文字「G」があります。0～9とA～Fだけを入れてください。" ||
  fail "a seed that cannot be read: the status line says '$(status_line)'"
[[ $(stat -c %Y.%s "$run/domelist.txt") == "$before" ]] || fail "a search from a seed that cannot be read wrote domelist.txt"
click seed_edit_id && keys End shift+Home BackSpace && typed ０１２３４５６７８９ＡＢＣＤＥＦ

# ---- A ★ search with both IDs 0: it runs, and the note under its status says so ----

click omote_id_edit_id && keys End shift+Home BackSpace
click ura_id_edit_id && keys End shift+Home BackSpace
open_search
choose 4 0
replace_text search_to_edit_id 30000
replace_text search_limit_edit_id 5000
click_search search_star_box_id  # ticked, and シンクロ, which the 野生 search ticked, cleared
click_search search_sync_box_id
click_search search_start_button_id
expect_opened koteilist.txt
(cd "$work/cli" && rm -f koteilist.txt && LANG=ja_JP.UTF-8 wine "$cli" find fixed --star --to=30000 --seed=0123456789ABCDEF \
  --offset=3 "${list_encoding[@]}" >/dev/null 2>&1) || die "quillmarsh-cli.exe find fixed --star failed"
cmp -s "$run/koteilist.txt" "$work/cli/koteilist.txt" || fail "the ★ search with IDs 0 differs from quillmarsh-cli.exe's"
ids_zero_noted() { search_shows 'text 411 ★は表ID・裏IDが0の判定です。IDを入れてください。'; }
if eventually ids_zero_noted; then
  echo "ok: a ★ search with both IDs 0 says that the marks are ID 0's"
else
  fail "a ★ search with both IDs 0: under the status the window says '$(search_texts | sed -n 's/^text 411 //p')'"
fi
click_search search_star_box_id
click_search search_sync_box_id
click omote_id_edit_id && typed 12345
click ura_id_edit_id && typed 54321
open_search
choose 0 4
replace_text search_to_edit_id 100
replace_text search_limit_edit_id 3

# ---- A search that fails: its box with the system's reason, and the status with what became of the list ----

# A folder in the way of domelist.txt: the list cannot take its name.
mv "$run/domelist.txt" "$work/kept-dome"
mkdir "$run/domelist.txt"
replace_text search_from_edit_id 0
click_search search_start_button_id
if eventually find_box; then
  echo "ok: a search that fails says so in a message box"
  keys Return
  eventually box_gone || fail "Return did not close the failed search's message box"
else
  fail "no message box when a search fails"
fi
[[ $(status_line) == 「domelist.txt」を書き込めませんでした。「domelist.txt」は作成されていません。 ]] ||
  fail "after a failed search the status line says '$(status_line)'"
search_shows 'progress 409 0' || fail "after a failed search the bar stands at $(search_texts | sed -n 's/^progress 409 //p'), not 0"
(($(opened_count) == opened)) || fail "a failed search opened something: $(tail -n 1 "$open_log")"
rmdir "$run/domelist.txt"
mv "$work/kept-dome" "$run/domelist.txt"

# ---- A long search: progress, a refused list button, 中止 ----

# Two trainers over every count: about 800 000 rows, 100 MB, which the slow disk takes
# minutes to write.
long_search() {
  replace_text search_from_edit_id 0
  replace_text search_to_edit_id 2147483647
  replace_text search_limit_edit_id 999999999
  cp "$run/domelist.txt" "$work/previous-dome"
  click_search search_start_button_id
  eventually progress_shown || die "a long search showed no progress"
  status_is "検索中…" || fail "during a long search the status line says '$(status_line)'"
  eventually searching || die "a long search wrote nothing into its new file"
}
# The search writes its list into a new file beside the list; the list there before stays
# as it was until the new one is whole.
searching() { [[ -s $run/.domelist.txt.new ]]; }
left_as_before() { [[ ! -e $run/.domelist.txt.new ]] && cmp -s "$run/domelist.txt" "$work/previous-dome"; }

long_search
echo "ok: a long search shows its progress"
# Meanwhile the list buttons are greyed, the form shows what is searched (only 中止 takes
# input), the status counts the rows found, and the line under it says why.
texts=$(main_texts)
for id in 200 201 202 203 204; do
  grep -qx "enabled $id 0" <<<"$texts" || fail "list button $id takes clicks during a search"
done
texts=$(search_texts)
while read -r _ id on; do
  case $id in
    408) ((on == 1)) || fail "中止 is greyed during a search" ;;
    400 | 40[1-7] | 4[2-9][0-9] | 5[01][0-9]) ((on == 0)) || fail "search control $id takes input during a search" ;;
  esac
done < <(grep '^enabled ' <<<"$texts")
[[ $(sed -n 's/^text 410 //p' <<<"$texts") =~ ^検索中…[0-9]+%（[0-9,]+件）$ ]] ||
  fail "during a search the status line says '$(sed -n 's/^text 410 //p' <<<"$texts")'"
[[ $(sed -n 's/^text 411 //p' <<<"$texts") == 検索中はリストを作れません。「中止」で止められます。 ]] ||
  fail "during a search the line under the status says '$(sed -n 's/^text 411 //p' <<<"$texts")'"
# A click on a greyed button writes nothing and brings no box.
click delivery_button_id
click dome_button_id
find_box && fail "a list button pressed during a search brought a message box"
cmp -s "$run/domelist.txt" "$work/previous-dome" || fail "something changed the search's list during the search"
failures_before=$failures
click_search search_stop_button_id
eventually status_is "検索を中止しました。「domelist.txt」は前の内容のままです。" || fail "after 中止 the status line says '$(status_line)'"
left_as_before || fail "中止 did not leave domelist.txt as it was, with no new file"
(($(opened_count) == opened)) || fail "a list button opened a list during a search: $(tail -n 1 "$open_log")"
eventually search_shows 'progress 409 0' || fail "after 中止 the bar stands at $(search_texts | sed -n 's/^progress 409 //p'), not 0"
eventually search_shows 'enabled 400 1' || fail "after 中止 the list choice is still greyed"
eventually search_shows 'enabled 407 1' || fail "after 中止 検索 is still greyed"
eventually search_shows 'text 411 ' || fail "after 中止 the line under the status still says why the buttons are greyed"
main_shows() { grep -qx "$1" <<<"$(main_texts)"; }
eventually main_shows 'enabled 203 1' || fail "after 中止 the list buttons are still greyed"
((failures > failures_before)) || echo "ok: during a search only 中止 takes input, and 中止 stops it and leaves the list there before"

# ---- 中止 answers while a message box of the main window is open ----

# A list the main window could not write leaves its box open; a search started from the
# search window meanwhile still stops at 中止.
mv "$run/haitatulist.txt" "$work/kept-delivery"
mkdir "$run/haitatulist.txt"
click delivery_button_id
eventually find_box || die "no message box when 配達員リスト cannot write its list"
long_search
click_search search_stop_button_id
eventually status_is "検索を中止しました。「domelist.txt」は前の内容のままです。" ||
  fail "with a message box open, 中止 did not stop the search: the status line says '$(status_line)'"
left_as_before || fail "with a message box open, 中止 did not leave domelist.txt as it was"
find_box || fail "the message box of the main window went away during the search"
xdotool windowraise "$box"
xdotool mousemove --window "$box" 10 10 click 1
keys Return
eventually box_gone || fail "Return did not close the message box"
rmdir "$run/haitatulist.txt"
mv "$work/kept-delivery" "$run/haitatulist.txt"
echo "ok: 中止 stops a search while a message box of the main window is open"

# ---- Closing the search window during a search stops it ----

long_search
failures_before=$failures
keys alt+F4
eventually search_hidden || die "Alt+F4 did not close the search window"
eventually left_as_before || fail "closing the search window did not leave domelist.txt as it was, with no new file"
find_window || fail "Alt+F4 in the search window closed the main window"
(($(opened_count) == opened)) || fail "a stopped search opened something: $(tail -n 1 "$open_log")"
((failures > failures_before)) || echo "ok: closing the search window stops its search"

# ---- Closing the main window during a search ends the program with 0 ----

open_search
long_search
click seed_edit_id
keys alt+F4
eventually app_ended || die "the program did not end when its window was closed during a search"
status=0
wait "$app_pid" || status=$?
app_pid=
((status == 0)) || fail "closing the main window during a search ended the program with $status"
left_as_before || fail "closing the main window during a search did not leave domelist.txt as it was"
(($(opened_count) == opened)) || fail "more files were opened than searches kept rows"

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
    read -r x y <<<"${centre[ura_id_edit_id]}"
    read -r _ _ right bottom _ < <(sed -n 's/^layout 106 //p' <<<"$texts")
    ((right == (x + 40) * 2 && bottom == (y + 11) * 2)) || fail "at 192 DPI 裏ID ends at $right,$bottom"
    xdotool mousemove --window "$window" 10 10 click 1
    keys alt+F4
    eventually app_ended || die "at $dpi DPI the program did not end when its window was closed"
    wait "$app_pid" || fail "at $dpi DPI closing the window ended the program with $?"
    app_pid=
    continue
  fi
  read -r left top right bottom < <(sed -n 's/^window //p' <<<"$texts")
  ((right - left == 640 * dpi / 96 && bottom - top == 480 * dpi / 96)) ||
    fail "at $dpi DPI the main window is $((right - left)) x $((bottom - top)), not $((640 * dpi / 96)) x $((480 * dpi / 96))"
  read -r x y <<<"${centre[open_search_button_id]}"
  xdotool mousemove --window "$window" $((x * dpi / 96)) $((y * dpi / 96)) click 1
  eventually find_search || die "at $dpi DPI 検索… showed no search window"
  texts=$(search_texts)
  # The last line, 20 pixels high at 96 DPI, is where the layout has it, scaled.
  read -r _ _ _ note_bottom _ < <(sed -n 's/^layout 411 //p' <<<"$texts")
  read -r _ note_y <<<"${centre[search_note_id]}"
  ((note_bottom == (note_y + 10) * dpi / 96)) ||
    fail "at $dpi DPI the search window's last line ends at $note_bottom, not $(((note_y + 10) * dpi / 96))"
  check_layout "$texts" "the search window at $dpi DPI"
  xdotool windowraise "$window"
  click seed_edit_id
  keys alt+F4
  eventually app_ended || die "at $dpi DPI the program did not end when its window was closed"
  wait "$app_pid" || fail "at $dpi DPI closing the window ended the program with $?"
  app_pid=
done
dpi_set=

((failures == 0)) || die "$failures check(s) failed"
echo "all search window checks passed"
