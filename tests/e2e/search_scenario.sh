# The search window and the list buttons driven as a player drives them, one scenario for
# both windows. Sourced by tests/e2e/fltk/search_test.sh and tests/e2e/win32/search_test.sh
# once they have read the description and defined their driver:
#
#   start_app              the program in $run, its window in $window, its process $app_pid
#   close_app              a close request to the main window; waits for the end: $app_status
#   click NAME / click_search NAME   a click on a control of the main / the search window
#   open_search            検索…, then waits for the search window ($search), its list in focus
#   close_search_by_escape / close_search   Escape / a close request to the search window
#   choose FROM TO         in the choice that has the focus, from item FROM to item TO
#   search_texts / main_texts   what the windows show, in read_texts' lines
#   opened_count           how many files the shell was asked to open so far
#   opened_file N          the Nth of them, as a name in $run
#   expect_same_list FILE WORDS...   $run/FILE against quillmarsh-cli WORDS and the form below
#   find_box / close_box   a message box ($box) / Return on it
#   find_search            the search window shows: $search
#   cli_command, cli_encoding   how quillmarsh-cli runs, and the encoding the window writes
#
# Each search of each list is set up by the keyboard alone (Tab from control to control,
# Space, typing, Enter), so every control is reached by Tab in the description's order,
# and writes the list's search file as quillmarsh-cli find does for the same form, range,
# filters and limit, the list itself as it was. Then: the status and the line under it; a
# limit, and 続きを検索 giving the rest in pages; a search that keeps nothing; settings that
# cannot be searched (stats that cross, a line-up that names a trainer twice, a seed that
# cannot be read among them); a ★ search with both IDs 0, which says so; a search that fails; a long search that shows its progress, its list
# buttons greyed and only 中止 taking input, stopped by 中止 or by closing either window,
# the search file there before as it was; a list button whose list is a pipe nobody reads,
# the windows answering meanwhile and the close box ending the program.

# The opens expected so far, counted from the start: a click may be answered before its
# expectation is read.
expected_opened=0
has_opened() { (($(opened_count) >= expected_opened)); }
expect_opened() {  # waits until the shell is asked to open the next file: $run/FILE
    expected_opened=$((expected_opened + 1))
    poll has_opened || die "nothing was opened for $1"
    local opened
    opened=$(opened_file "$expected_opened")
    [[ $opened == "$1" ]] || fail "opened '$opened', not $1"
}

form_options=(--seed=0123456789ABCDEF --offset=3 --omote-id=12345 --ura-id=54321)
# A list's file (1), its button (2), its new file (3), its search file (4), that one's new file (5).
list_of() { described list "$1" | cut -d' ' -f"$2"; }
list_names=$(grep '^list ' <<<"$description" | cut -d' ' -f2)
dome_search=$(list_of dome 4)
dome_search_new=$(list_of dome 5)
[[ -n $dome_search_new ]] || die "no dome list in the description"

search_hidden() { ! find_search; }
search_shows() { grep -qx "$1" <<<"$(search_texts)"; }
main_shows() { grep -qx "$1" <<<"$(main_texts)"; }
# The status as one text: the window breaks it into lines.
status_line() { search_texts | sed -n 's/^text 410 //p' | sed 's/\\n//g'; }
status_is() { [[ $(status_line) == "$1"* ]]; }
note_is() { search_shows "text 411 $1"; }
progress_shown() { (($(search_texts | sed -n 's/^progress 409 //p') > 0)); }

replace_text() {  # a search window edit emptied and typed anew: control name, text
    click_search "$1"
    keys End shift+Home BackSpace
    typed "$2"
}

# Tabs over $1 boxes, ticking those whose place (from 0) is in the list $2.
tick_each() {
    local n
    for ((n = 0; n < $1; n++)); do
        keys Tab
        if [[ " $2 " == *" $n "* ]]; then keys space; fi
    done
}

# ---- The form, and the search window as it shows ----

start_app
click seed_edit_id && typed 0123456789ABCDEF
click offset_edit_id && typed 3
click omote_id_edit_id && typed 12345
click ura_id_edit_id && typed 54321
open_search

texts=$(search_texts)
[[ $(sed -n 's/^title //p' <<<"$texts") == "$(described search_title)" ]] ||
    fail "the search window's title reads '$(sed -n 's/^title //p' <<<"$texts")'"
shown=0
while read -r _ id want; do
    [[ -n $want ]] || continue  # the edits hold what is typed; choices and status have no text of their own
    got=$(sed -n "s/^text $id //p" <<<"$texts")
    [[ $got == "$want" ]] || fail "search control $id reads '$got', not '$want'"
    shown=$((shown + 1))
done < <(grep '^search_text ' <<<"$description" | grep -vE '^search_text 4(0[123]|[89][0-9]) ')
((shown == 34)) || fail "compared the texts of $shown buttons and boxes, not 34"
for slot in "${!yasei_names[@]}"; do
    want="$((slot + 1)) ${yasei_names[slot]}"
    got=$(sed -n "s/^text $((460 + slot)) //p" <<<"$texts")
    [[ $got == "$want" ]] || fail "slot box $((slot + 1)) reads '$got', not '$want' from yasei.txt"
done
if declare -F on_first_search_window >/dev/null; then on_first_search_window "$texts"; fi

# ---- Each list, set up by Tab alone: list, from, to, limit, then its filters in order ----
# The window keeps its settings from one search to the next: each search ticks off what
# the one before ticked and it does not want. The lists of the main window stay as they
# were: a list of the player's own stands in each of their places.

for list in $list_names; do
    printf 'the player%ss %s\r\n' "'" "$list" >"$run/$(list_of "$list" 1)"
    cp "$run/$(list_of "$list" 1)" "$work/player-$list"
done
lists_kept() {
    local list
    for list in $list_names; do
        cmp -s "$run/$(list_of "$list" 1)" "$work/player-$list" || fail "a search changed $(list_of "$list" 1)"
    done
}

# 固定: ★, シンクロ, the 25 natures.
keys Tab; typed 0; keys Tab; typed 3000000; keys Tab; typed 5000
keys Tab space Tab
tick_each 25 "0 3 24"
keys Return
expect_opened koteilist_kensaku.txt
expect_same_list koteilist_kensaku.txt find fixed --star --nature=0,3,24 --from=0 --to=3000000 --limit=5000
poll status_is "$(japanese_number "$(grep -c . "$run/koteilist_kensaku.txt" | awk '{ print $1 - 1 }')")件を「koteilist_kensaku.txt」に書き込みました（消費数0～3,000,000）。" ||
    fail "the status line says '$(status_line)'"

# 野生: ★, シンクロ, the natures, the twelve slots.
close_search_by_escape
open_search
choose 0 1
keys Tab; typed -40; keys Tab; typed 300000; keys Tab Tab space Tab space
tick_each 25 "0 3 15 20 24"
tick_each 12 "10 11"
keys Return
expect_opened yaseilist_kensaku.txt
expect_same_list yaseilist_kensaku.txt find wild --sync --nature=15,20 --slot=11,12 --from=-40 --to=300000 --limit=5000
lists_kept
# シンクロ cleared while it takes input: the egg list shows it greyed, as it is, unticked.
click_search search_sync_box_id

# The list buttons write their lists while filters are set, and only their lists.
cp "$run/koteilist_kensaku.txt" "$work/search-before"
click fixed_button_id
expect_opened koteilist.txt
expect_same_list koteilist.txt fixed
click wild_button_id
expect_opened yaseilist.txt
expect_same_list yaseilist.txt wild
cmp -s "$run/koteilist_kensaku.txt" "$work/search-before" || fail "固定リスト changed the search's koteilist_kensaku.txt"
cp "$run/koteilist.txt" "$work/player-fixed"
cp "$run/yaseilist.txt" "$work/player-wild"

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
expect_opened egglist_kensaku.txt
expect_same_list egglist_kensaku.txt find egg --final-only --gender=female --ability=1,2 --nature=2,10 --inherit=H,S-後 \
    --from=0 --to=200000 --limit=5000
if declare -F on_egg_search_shown >/dev/null; then on_egg_search_shown; fi

# 変わらず among the natures takes a tick only while the main window's 変わらず is ticked
# (no egg shows it otherwise), and the line beside it says so.
kawarazu_note=メイン画面で「変わらず」にチェックすると選べます。
[[ $(search_texts | sed -n 's/^text 412 //p') == "$kawarazu_note" ]] ||
    fail "beside 変わらず the search window says '$(search_texts | sed -n 's/^text 412 //p')'"
search_shows 'enabled 455 0' || fail "変わらず among the natures takes a tick while the main window's 変わらず is clear"
click kawarazu_box_id
poll search_shows 'enabled 455 1' || fail "変わらず among the natures is greyed with the main window's 変わらず ticked"
search_shows 'text 412 ' || fail "with the main window's 変わらず ticked the search window still says '$kawarazu_note'"
click kawarazu_box_id
poll search_shows 'enabled 455 0' || fail "変わらず among the natures stays usable after the main window's 変わらず is cleared"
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
expect_opened egglist_kensaku.txt
expect_same_list egglist_kensaku.txt find egg --final-only --gender=male --ability=1,2 --nature=2,10 --inherit=H,S-後 \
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
expect_opened egglist_kensaku.txt
expect_same_list egglist_kensaku.txt find egg --gender=female --ability=1,2 --nature=2,10 --from=0 --to=200000 --limit=5000

# タマゴ shown in the per-step view, then the main window's box ticked: Tab reaches 夢特性
# and the inherited stats, which the search uses.
click final_only_box_id
click_search search_limit_edit_id
keys Tab Tab
tick_each 3 "0 1 2"  # 特性1 and 特性2 cleared, 夢特性 ticked
tick_each 25 ""
keys Tab
choose 1 4
keys Return
expect_opened egglist_kensaku.txt
expect_same_list egglist_kensaku.txt find egg --final-only --gender=female --ability=dream --nature=2,10 --inherit=A,S-後 \
    --from=0 --to=200000 --limit=5000

# 配達員: the natures, six stats at least, six at most.
close_search_by_escape
open_search
choose 2 3
keys Tab; typed 0; keys Tab; typed 10000000; keys Tab; typed 5000
tick_each 25 "2 10"
keys Tab; typed 31; keys Tab Tab Tab Tab Tab
keys Tab Tab; typed 0; keys Tab Tab Tab Tab; typed 5
keys Return
expect_opened haitatulist_kensaku.txt
expect_same_list haitatulist_kensaku.txt find delivery --min=31,0,0,0,0,0 --max=31,0,31,31,31,5 --from=0 --to=10000000 --limit=5000
# H at least 31 and at most 30: refused, its reason in the status line, nothing written.
replace_text search_max_edit_0 30
delivery_before=$(stat -c %i.%Y.%s "$run/haitatulist_kensaku.txt")
click_search search_start_button_id
poll status_is "「個体値」のHを31以上、30以下にはできません。「以上」の数を「以下」の数より大きくしないでください。" ||
    fail "stats that cross: the status line says '$(status_line)'"
[[ $(stat -c %i.%Y.%s "$run/haitatulist_kensaku.txt") == "$delivery_before" ]] || fail "stats that cross wrote haitatulist_kensaku.txt"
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
poll kana_picked || fail "typing おま in the first trainer's choice picked item $(search_texts | sed -n 's/^choice 510 //p'), not 8"
keys Tab
choose 0 1
keys Tab Tab Tab Tab Tab space
expect_opened "$dome_search"
expect_same_list "$dome_search" find dome --lineup=7,0 --from=0 --to=3000000 --limit=5000
lists_kept

# ---- The limit, by the mouse: the status says where it stopped, 続きを検索 goes on ----

replace_text search_limit_edit_id 3
click_search search_start_button_id
expect_opened "$dome_search"
expect_same_list "$dome_search" find dome --lineup=7,0 --from=0 --to=3000000 --limit=3
poll search_shows 'progress 409 1000' || fail "after a search that stopped at 最大件数 the bar is not full"
last_count=$(tail -n 1 "$run/$dome_search" | cut -d, -f1)
poll status_is "「最大件数」の3件に達したので、消費数0から探して$(japanese_number "$last_count")で止めました。" ||
    fail "after the limit the status line says '$(status_line)'"
note_is 続きは「続きを検索」で探せます。 || fail "after the limit the line under the status says '$(search_texts | sed -n 's/^text 411 //p')'"
search_shows 'enabled 413 1' || fail "after the limit 続きを検索 is greyed"

# Three pages: the whole search's rows in three pieces, in turn, each replacing the last.
replace_text search_to_edit_id 300000
(cd "$work" && "${cli_command[@]}" find dome --lineup=7,0 --from=0 --to=300000 "${form_options[@]}" "${cli_encoding[@]}" \
    --output=whole-search.txt) >/dev/null 2>&1 || die "quillmarsh-cli find dome --to=300000 failed"
tr -d '\r' <"$work/whole-search.txt" >"$work/whole.txt"
rows=$(($(wc -l <"$work/whole.txt") - 1))
((rows > 6)) || die "the search for three pages keeps $rows rows"
page=$((rows / 3 + 1))
replace_text search_limit_edit_id "$page"
click_search search_start_button_id
: >"$work/pages.txt"
for turn in 1 2 3; do
    expect_opened "$dome_search"
    if ((turn < 3)); then
        poll search_shows 'enabled 413 1' || fail "after page $turn 続きを検索 is greyed"
    else
        poll status_is "$((rows - 2 * page))件を「$dome_search」に書き込みました（" ||
            fail "after the last page the status line says '$(status_line)'"
        search_shows 'enabled 413 0' || fail "after the last page 続きを検索 still takes clicks"
    fi
    tr -d '\r' <"$run/$dome_search" | tail -n +2 >>"$work/pages.txt"
    ((turn == 3)) || click_search search_continue_button_id
done
if cmp -s "$work/pages.txt" <(tail -n +2 "$work/whole.txt"); then
    echo "ok: three pages by 続きを検索 are the whole search's $rows rows in turn"
else
    fail "three pages by 続きを検索 are not the whole search: $(cmp "$work/pages.txt" <(tail -n +2 "$work/whole.txt") 2>&1 | head -n 1)"
fi
lists_kept

# ---- A search that keeps nothing: the file with its header, nothing opened ----

replace_text search_limit_edit_id 3
replace_text search_to_edit_id 100
opened_before=$(opened_count)
click_search search_start_button_id
poll status_is "条件に合う行はありませんでした。「$dome_search」は見出しだけです。" ||
    fail "a search that keeps nothing: the status line says '$(status_line)'"
expect_same_list "$dome_search" find dome --lineup=7,0 --from=0 --to=100 --limit=3
(($(wc -l <"$run/$dome_search") == 1)) || fail "a search meant to keep nothing kept rows"
(($(opened_count) == opened_before)) || fail "a search that kept nothing opened something"

# ---- Settings that cannot be searched say so and write nothing ----
# (a reversed range, a 最大件数 too large, a line-up that names a trainer twice)

before=$(stat -c %Y.%s "$run/$dome_search")
replace_text search_from_edit_id 101
click_search search_start_button_id
poll status_is "「消費数」の範囲が逆になっています。左の数を右の数以下にしてください。" ||
    fail "from after to: the status line says '$(status_line)'"
replace_text search_from_edit_id 0
replace_text search_limit_edit_id 1000001
click_search search_start_button_id
poll status_is "「最大件数」には1～1,000,000の整数を入れてください。" || fail "a limit of 1000001: the status line says '$(status_line)'"
replace_text search_limit_edit_id 3
# A line-up that names a trainer twice: おまわりさんのジェフ second as well as first. Tab
# goes from the list past the range and 最大件数 to the line-up's choices.
close_search_by_escape
open_search
keys Tab Tab Tab Tab Tab
choose 1 8
keys Return
poll status_is "「ドーム」で「おまわりさんのジェフ」を2回選んでいます。並びの6人はみな違うトレーナーなので、1回だけ選んでください。" ||
    fail "a trainer twice: the status line says '$(status_line)'"
choose 8 1  # OLのアツコ again
# A text of the main window that cannot be read stops the search as it stops a list button,
# said in the status line; the seed typed anew in full-width digits reads as the same seed.
click seed_edit_id && keys End shift+Home BackSpace && typed 123G
click_search search_start_button_id
poll status_is "初期seedに使えない文字「G」があります。0～9とA～Fだけを入れてください。" ||
    fail "a seed that cannot be read: the status line says '$(status_line)'"
click seed_edit_id && keys End shift+Home BackSpace && typed ０１２３４５６７８９ＡＢＣＤＥＦ
[[ $(stat -c %Y.%s "$run/$dome_search") == "$before" && ! -e $run/$dome_search_new ]] ||
    fail "a search that could not start wrote $dome_search"

# ---- A ★ search with both IDs 0: it runs, and the note under its status says so ----

# The search window closed first, so that it is opened afresh with its list choice in focus.
click omote_id_edit_id && keys End shift+Home BackSpace
click ura_id_edit_id && keys End shift+Home BackSpace
click_search search_status_id
close_search_by_escape
open_search
choose 4 0
replace_text search_to_edit_id 30000
replace_text search_limit_edit_id 5000
click_search search_star_box_id
click_search search_start_button_id
expect_opened koteilist_kensaku.txt
(cd "$work" && "${cli_command[@]}" find fixed --star --to=30000 --seed=0123456789ABCDEF --offset=3 "${cli_encoding[@]}" \
    --output=ids-zero.txt) >/dev/null 2>&1 || die "quillmarsh-cli find fixed --star failed"
cmp -s "$run/koteilist_kensaku.txt" "$work/ids-zero.txt" || fail "the ★ search with IDs 0 differs from quillmarsh-cli's"
if poll note_is ★はIDを0として判定しました。IDを入れてください。; then
    echo "ok: a ★ search with both IDs 0 says that the marks are ID 0's"
else
    fail "a ★ search with both IDs 0: under the status the window says '$(search_texts | sed -n 's/^text 411 //p')'"
fi
click_search search_star_box_id
click omote_id_edit_id && typed 12345
click ura_id_edit_id && typed 54321
click_search search_status_id
close_search_by_escape
open_search
choose 0 4
replace_text search_to_edit_id 100
replace_text search_limit_edit_id 3

# ---- A search that fails: its box with the system's reason, the status with what became of the file ----

# A folder in the way of the search file: the search cannot take its name.
mv "$run/$dome_search" "$work/kept-search"
mkdir "$run/$dome_search"
opened_before=$(opened_count)
click_search search_start_button_id
if poll find_box; then
    echo "ok: a search that fails says so in a message box"
    close_box
else
    fail "no message box when a search fails"
fi
poll status_is "「$dome_search」を書き込めませんでした。「$dome_search」は作成されていません。" ||
    fail "after a failed search the status line says '$(status_line)'"
search_shows 'progress 409 0' || fail "after a failed search the bar stands at $(search_texts | sed -n 's/^progress 409 //p'), not 0"
(($(opened_count) == opened_before)) || fail "a failed search opened something"
rmdir "$run/$dome_search"
mv "$work/kept-search" "$run/$dome_search"

# ---- A long search: progress, greyed list buttons, 中止 ----

# Two trainers over every count: about 800 000 rows, 100 MB, which the slow disk takes
# minutes to write.
searching() { [[ -s $run/$dome_search_new ]]; }
left_as_before() { [[ ! -e $run/$dome_search_new ]] && cmp -s "$run/$dome_search" "$work/previous-search"; }
long_search() {
    replace_text search_from_edit_id 0
    replace_text search_to_edit_id 2147483647
    replace_text search_limit_edit_id 1000000
    cp "$run/$dome_search" "$work/previous-search"
    click_search search_start_button_id
    poll progress_shown || die "a long search showed no progress"
    poll searching || die "a long search wrote nothing into its new file"
}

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
        400 | 40[1-7] | 413 | 4[2-9][0-9] | 5[01][0-9]) ((on == 0)) || fail "search control $id takes input during a search" ;;
    esac
done < <(grep '^enabled ' <<<"$texts")
[[ $(sed -n 's/^text 410 //p' <<<"$texts") =~ ^検索中…[0-9]+%（[0-9,]+件）$ ]] ||
    fail "during a search the status line says '$(sed -n 's/^text 410 //p' <<<"$texts")'"
[[ $(sed -n 's/^text 411 //p' <<<"$texts") == 検索中はリストを作れません。「中止」で止められます。 ]] ||
    fail "during a search the line under the status says '$(sed -n 's/^text 411 //p' <<<"$texts")'"
# A click on a greyed button writes nothing, opens nothing and brings no box.
opened_before=$(opened_count)
delivery_before=$(stat -c %i.%Y.%s "$run/haitatulist.txt")
click delivery_button_id
click dome_button_id
failures_before=$failures
click_search search_stop_button_id
poll status_is "検索を中止しました。「$dome_search」は前の内容のままです。" || fail "after 中止 the status line says '$(status_line)'"
left_as_before || fail "中止 did not leave $dome_search as it was, with no new file"
find_box && fail "a list button pressed during a search brought a message box"
[[ $(stat -c %i.%Y.%s "$run/haitatulist.txt") == "$delivery_before" ]] || fail "a list button wrote its list during a search"
(($(opened_count) == opened_before)) || fail "a list button opened a list during a search"
poll search_shows 'progress 409 0' || fail "after 中止 the bar stands at $(search_texts | sed -n 's/^progress 409 //p'), not 0"
poll search_shows 'enabled 400 1' || fail "after 中止 the list choice is still greyed"
poll search_shows 'enabled 407 1' || fail "after 中止 検索 is still greyed"
poll note_is '' || fail "after 中止 the line under the status still says why the buttons are greyed"
poll main_shows 'enabled 203 1' || fail "after 中止 the list buttons are still greyed"
((failures > failures_before)) || echo "ok: during a search only 中止 takes input, and 中止 stops it and leaves the file there before"
click delivery_button_id
expect_opened haitatulist.txt

if declare -F during_a_search >/dev/null; then during_a_search; fi

# ---- Closing the search window during a search stops it ----

opened_before=$(opened_count)
long_search
failures_before=$failures
close_search
poll search_hidden || die "closing the search window did not hide it"
poll left_as_before || fail "closing the search window did not leave $dome_search as it was, with no new file"
poll main_shows 'enabled 203 1' || fail "after the search window closed during a search the list buttons are still greyed"
(($(opened_count) == opened_before)) || fail "a stopped search opened something"
((failures > failures_before)) || echo "ok: closing the search window stops its search"

# ---- Closing the main window during a search ends the program with 0 ----

open_search
long_search
close_app
((app_status == 0)) || fail "closing the main window during a search ended the program with $app_status"
left_as_before || fail "closing the main window during a search did not leave $dome_search as it was"

# ---- A list button whose list is a pipe nobody reads: the windows answer meanwhile ----

# The reader holds the pipe open for reading and writing and notes, every tenth of a
# second, how many bytes wait in it; it never reads one.
hold_pipe() {  # the pipe, the file its count goes to
    rm -f "$2"
    perl -e 'use Fcntl; my ($path, $note) = @ARGV; sysopen(my $pipe, $path, O_RDWR) or die "$path: $!";
        require "sys/ioctl.ph"; my $held = pack("L", 0);
        for (;;) { ioctl($pipe, FIONREAD(), $held) or die; open(my $f, ">", "$note.new") or die; print $f unpack("L", $held);
            close $f; rename("$note.new", $note) or die; select(undef, undef, undef, 0.1); }' "$1" "$2" &
    reader_pid=$!
}
pipe_filled() { [[ -s $work/pipe-held ]] && (($(<"$work/pipe-held") >= 32768)); }
rm "$run/koteilist.txt"
mkfifo "$run/koteilist.txt"
hold_pipe "$run/koteilist.txt" "$work/pipe-held"
start_app
click last_edit_id && keys End shift+Home BackSpace && typed 9990  # a list many times what a pipe holds
click fixed_button_id
poll pipe_filled || die "固定リスト never filled the pipe"
poll main_shows 'enabled 200 0' || fail "the list buttons take clicks while 固定リスト waits on the pipe"
open_search
note_is リストを書き込んでいます。「中止」で止められます。 ||
    fail "while a list waits on a pipe the line under the status says '$(search_texts | sed -n 's/^text 411 //p')'"
close_search_by_escape
echo "ok: while a list waits on a pipe nobody reads, the windows answer and Escape closes the search window"
if declare -F while_a_list_waits_on_a_pipe >/dev/null; then while_a_list_waits_on_a_pipe; fi
close_app
((app_status == 0)) || fail "closing the main window while a list waits on a pipe ended the program with $app_status"
((app_status != 0)) || echo "ok: the close box ends the program while a list waits on a pipe nobody reads"
[[ -p $run/koteilist.txt ]] || fail "the pipe a list waited on is gone"
kill "$reader_pid" 2>/dev/null || true
wait "$reader_pid" 2>/dev/null || true
reader_pid=
rm -f "$run/koteilist.txt"
