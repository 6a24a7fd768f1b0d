#!/usr/bin/env bash
# quillmarsh.exe under Wine, driven through X like a user: typed edits, Tab, clicked buttons
# and boxes. Every list it writes must hold the bytes quillmarsh-cli.exe writes for the same
# form, and reach the shell's "open" command; Enter and Escape must write nothing;
# config.txt must pre-fill the form; a list that cannot be written must bring up a message
# box and open nothing; a list another program holds open without sharing (a spreadsheet)
# must be said to be held, and stay as it was for that program to read to its end, with no
# new file beside it; Alt+F4 must end the program with 0.
#
# Under LOCALE's code page (932 for ja_JP, 1252 for en_US) the window must show the
# form's Japanese texts, and a message box must give Windows' own reason in the locale's
# language. Under 932 the lists are CP932, as they always were; under 1252 they are the
# same lists in UTF-8 (quillmarsh-cli.exe --encoding=utf-8), which Notepad reads there.
# yasei.txt saved in UTF-8 or UTF-16 gives the lists of its CP932 twin; --encoding=
# chooses over the code page; a bad argument ends the program with 2 and says why.
#
# usage: window_test.sh QUILLMARSH_EXE CLI_EXE RECORD_OPEN_EXE READ_TEXTS_EXE FORM_DESCRIPTION_EXE WINEPREFIX WORK_DIR LOCALE HOLD_FILE_EXE
# With QUILLMARSH_E2E_SCREENSHOTS=DIR it leaves screenshots of the window there.
set -Eeuo pipefail
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND" >&2' ERR

(($# == 9)) || { sed -n 's/^# usage: //p' "$0" >&2; exit 2; }
app=$(realpath "$1") cli=$(realpath "$2") recorder=$(realpath "$3") read_texts=$(realpath "$4")
describe=$(realpath "$5") prefix=$(realpath "$6") work=$7 locale=$8 hold_file=$(realpath "$9")
export WINEPREFIX=$prefix LANG=$locale WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=d;mshtml=d;winemenubuilder.exe=d"
shots=${QUILLMARSH_E2E_SCREENSHOTS:-}
source "$(dirname "$0")/../e2e.sh"
kana_keep_loans=yes


# ---- The form, as its description gives it ----

said=$(mktemp)
read_description "$(wine "$describe" 2>"$said" | tr -d '\r' | iconv -f CP932 -t UTF-8)"
rm -f "$said"
title=$(described title)
class_name=$(described class)
box_title=$(described message_title)
[[ -n $title && -n $box_title ]] || die "no window or message box title in the form's description"

(($(grep -c '^control ' <<<"$description") == 15)) || die "the form's description has not 15 controls"
# Every list of the table: its command line name, its file and its button.
described_lists=$(grep '^list ' <<<"$description") || die "no list in the form's description"

# ---- Display, prefix and folders ----

rm -rf "$work"
mkdir -p "$work"
work=$(realpath "$work")
app_pid=
cleanup() {
  set +e
  # The prefix's server belongs to the whole test run and is stopped with it.
  [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null
  stop_xvfb
  wait 2>/dev/null
  return 0
}
trap cleanup EXIT

start_xvfb 1024x768x24 "$work/xvfb.log" || die "no X server"
start_window_manager "$work"

# The stand-in viewer: every .txt the shell opens is appended to open.log. Wine's
# HKEY_CLASSES_ROOT does not look into HKCU\Software\Classes, hence the machine-wide key.
open_log=$work/open.log
register_viewer() {
  wine reg add 'HKCR\.txt' /ve /d quillmarsh_e2e.txt /f >/dev/null
  wine reg add 'HKCR\quillmarsh_e2e.txt\shell\open\command' /ve /f \
    /d "\"$(winepath -w "$recorder")\" \"$(winepath -w "$open_log")\" \"%1\"" >/dev/null
}
register_viewer

yasei_names=$'そよかぜ\nくさはら\nこいし\nよぞら\nくものす\nあかぼし\nわかば\nはなび\nつぼみ\nほし♀\nほし♂\nみどりいし\n'
save_names() {  # as an editor saves them: cp932, utf-8, utf-8-bom, utf-16le or utf-16be; file
  local crlf=${yasei_names//$'\n'/$'\r\n'}
  case $1 in
    cp932) printf '%s' "$crlf" | iconv -f UTF-8 -t CP932 ;;
    utf-8) printf '%s' "$crlf" ;;
    utf-8-bom) printf '\xEF\xBB\xBF%s' "$crlf" ;;
    utf-16le) printf '\xFF\xFE'; printf '%s' "$crlf" | iconv -f UTF-8 -t UTF-16LE ;;
    utf-16be) printf '\xFE\xFF'; printf '%s' "$crlf" | iconv -f UTF-8 -t UTF-16BE ;;
  esac >"$2"
}
# What the window writes under this code page, as the command line is asked for it.
list_encoding=()
[[ $locale == ja_* ]] || list_encoding=(--encoding=utf-8)

# ---- Driving the window ----

# Without a window manager Wine's X window is the client area, so client coordinates from
# form.h are window coordinates.
window=
find_window() {
  window=$(xdotool search --onlyvisible --name "^${title//./\\.}\$" 2>/dev/null | head -1)
  [[ -n $window ]]
}
window_or_end() { find_window || app_ended; }
start_app() {  # folder, the program's arguments...
  (cd "$1" && exec wine "$app" "${@:2}") >"$work/app.log" 2>&1 &
  app_pid=$!
  poll window_or_end || die "no window named '$title' within a minute"
  [[ -n $window ]] || die "the program ended without a window: $(cat "$work/app.log")"
}
box=
find_box() {
  box=$(xdotool search --onlyvisible --name "^${box_title}\$" 2>/dev/null | head -1)
  [[ -n $box ]]
}
box_gone() { ! find_box; }

# Windows' words for the errors the tests bring about, as Wine has them, as the message
# box gives them: Japanese words after 理由：; where Windows' words are English, the
# program's own for a common reason, else Windows' code in a Japanese sentence and the
# English on a line of its own.
declare -A no_association=([ja]="理由：関連づけられた\nアプリケーションがありません。"
  [en]='エラーが起きました（エラー番号1155）。\nNo associated application.')
declare -A sharing_violation=([ja]="理由：共有違反です。" [en]='ほかのプログラムがファイルを使っています。')
language=${locale:0:2}
# The message box must read these lines, in the locale's language where they are the system's,
# broken where the program breaks them; its icon says what happened, and under a window
# manager it is a transient of the window it speaks of.
expect_box_text() {  # what it was about, the icon (error or warning), the lines
  local icon
  icon=$(message_box_icon "$box")
  [[ $icon == "$2" ]] || fail "$1: the message box shows the icon of $icon, not of $2"
  framed_windows_are_the_programs "$1"
  local shown wanted lines=("${@:3}")
  wanted=$(IFS=$'\n'; echo "${lines[*]}")
  wanted=${wanted//$'\n'/\\n}
  shown=$(wine "$read_texts" '#32770' "$box_title" 2>/dev/null | tr -d '\r' | sed -n 's/^text 65535 //p')
  if [[ $shown == "$wanted" ]]; then
    echo "ok: $1: the message box reads '$shown'"
  else
    fail "$1: the message box reads '$shown', not '$wanted'"
  fi
}

click() { click_in "$window" "$1"; }  # control id name from form.h

opened_count() { [[ -f $open_log ]] && wc -l <"$open_log" || echo 0; }
opened_more_than() { (($(opened_count) > $1)); }

# Presses a list button and waits for the shell to be handed the file.
press_list() {  # button id name
  local before
  before=$(opened_count)
  click "$1"
  poll opened_more_than "$before" || { fail "$1: the shell was asked to open nothing"; return 1; }
}

# The file the shell opened last, as a Linux path.
# Wine's drive Z: is the root of the file system; winepath itself now and then answers
# nothing on a loaded machine.
last_opened() { tail -n 1 "$open_log" | tr -d '\r' | sed -e 's/^[Zz]://' -e 's|\\|/|g'; }

# Runs quillmarsh-cli.exe in a folder of its own and compares its list with the window's,
# in the encoding the window writes under this code page unless the options say another.
# With $cli_yasei set, the command line reads that yasei.txt instead of the folder's.
expect_same_list() {  # folder list_file cli_list cli_options...
  local folder=$1 file=$2 list=$3
  shift 3
  local expected=$work/expected-${folder##*/}
  rm -rf "$expected"
  mkdir -p "$expected"
  [[ -f $folder/yasei.txt ]] && cp "${cli_yasei:-$folder/yasei.txt}" "$expected/yasei.txt"
  (cd "$expected" && wine "$cli" "$list" "${list_encoding[@]}" "$@" >/dev/null 2>&1) ||
    { fail "$file: quillmarsh-cli.exe $list $* failed"; return; }
  [[ $(last_opened) == "$folder/$file" ]] || fail "$file: the shell opened '$(tail -n 1 "$open_log")'"
  cmp "$expected/$file" "$folder/$file" || fail "$file: differs from quillmarsh-cli.exe $list $*"
  (($(wc -l <"$folder/$file") > 36)) || fail "$file: only $(wc -l <"$folder/$file") lines"
}

screenshot() {  # name window
  [[ -n $shots ]] || return 0
  mkdir -p "$shots"
  import -window "$2" -define png:exclude-chunk=date,time "$shots/$1.png"
}

close_and_expect_exit_0() {
  click seed_edit_id
  press_keys alt+F4
  poll app_ended || { fail "Alt+F4 did not end the program"; return; }
  local rc=0
  wait "$app_pid" || rc=$?
  app_pid=
  ((rc == 0)) || fail "the program ended with $rc, not 0"
}

# ---- Run 1: a fresh, empty folder ----

run1=$work/run1
mkdir -p "$run1"
start_app "$run1"

# The code page this run is under, and the form's texts as the system shows them.
texts=$(wine "$read_texts" "$class_name" 2>/dev/null | tr -d '\r')
expected_acp=932
[[ $locale == ja_* ]] || expected_acp=1252
[[ $(sed -n 's/^acp //p' <<<"$texts") == "$expected_acp" ]] ||
  fail "the code page is '$(sed -n 's/^acp //p' <<<"$texts")', not $expected_acp"
[[ $(sed -n 's/^title //p' <<<"$texts") == "$title" ]] || fail "the title reads '$(sed -n 's/^title //p' <<<"$texts")'"
shown=0
while read -r _ id want; do
  ((id >= 200)) || continue  # the buttons and boxes; the edits hold what is typed
  got=$(sed -n "s/^text $id //p" <<<"$texts")
  [[ $got == "$want" ]] || fail "control $id reads '$got', not '$want'"
  shown=$((shown + 1))
done < <(grep '^text ' <<<"$description")
((shown == 9)) || fail "compared the texts of $shown buttons and boxes, not 9"

# Enter and Escape go to the dialog navigation as IDOK and IDCANCEL. The list pressed after
# them is processed after them, so once it is opened they had their chance to write.
click seed_edit_id
press_keys Return Escape
press_list fixed_button_id
files=$(cd "$run1" && ls)
[[ $files == koteilist.txt ]] || fail "Enter and Escape in an edit: the folder holds '$files'"
(($(opened_count) == 1)) || fail "Enter and Escape in an edit: $(opened_count) files opened"
expect_same_list "$run1" koteilist.txt fixed

# What a press could not take as typed, on the line under the buttons.
note_id=$(sed -n 's/^note_line \([0-9]*\) .*/\1/p' <<<"$description")
[[ -n $note_id ]] || die "no note line in the form's description"
main_text() { wine "$read_texts" "$class_name" 2>/dev/null | tr -d '\r' | sed -n "s/^text $1 //p"; }
note_is() { [[ $(main_text "$note_id") == "$1" ]]; }
# A press that cannot take what was typed writes and opens nothing, and says why.
press_refused() {  # button id name, the note expected
  local before
  before=$(opened_count)
  click "$1"
  if poll note_is "$2"; then
    echo "ok: $1 says $2"
  else
    fail "pressing $1 said '$(main_text "$note_id")', not '$2'"
  fi
  (($(opened_count) == before)) || fail "a refused press of $1 asked the shell to open a list"
}
replace_seed() {  # text
  click seed_edit_id
  press_keys End shift+Home BackSpace
  type_keys --delay 20 "$1"
}

# The whole form through Tab order: the six edits and four boxes, buttons skipped. The
# seed edit takes 18 digits (room for a sign and 0x), of which a list reads 16: the press
# says so and writes nothing. The 裏ID edit takes the 8 characters a list reads.
printf '%s' "$yasei_names" | iconv -f UTF-8 -t CP932 >"$run1/yasei.txt"
click seed_edit_id
type_keys --delay 20 1A2B3C4D5E6F708192
press_keys Tab && type_keys --delay 20 3
press_keys Tab && type_keys --delay 20 5
press_keys Tab && type_keys --delay 20 40
press_keys Tab space Tab space Tab Tab space
press_keys Tab && type_keys --delay 20 12345
press_keys Tab && type_keys --delay 20 987654321
rm "$run1/koteilist.txt"
press_refused fixed_button_id "初期seedは16桁までです。"
replace_seed "0123 4567"
press_refused wild_button_id "初期seedの数字の間に空白があります。空白を消してください。"
[[ ! -e $run1/koteilist.txt && ! -e $run1/yaseilist.txt ]] || fail "a refused press wrote its list"
# Full-width, as a Japanese input method types: read as half-width, and the note goes.
replace_seed "０ｘ１Ａ２Ｂ３Ｃ４Ｄ５Ｅ６Ｆ７０８１"
form=(--seed=1A2B3C4D5E6F7081 --offset=3 --first=5 --last=40 --omote-id=12345 --ura-id=98765432
  --metamon --kawarazu --id-correction)

while read -r -u 3 _ list file button _; do  # Wine's programs may read standard input
  press_list "$button" && expect_same_list "$run1" "$file" "$list" "${form[@]}"
done 3<<<"$described_lists"
note_is "" || fail "a press that went as typed left the note '$(main_text "$note_id")'"
# As a player fills it for the picture: a seed of 16 digits, identifiers of 5.
replace_seed 1A2B3C4D5E6F7081
click ura_id_edit_id
press_keys End shift+Home BackSpace
type_keys --delay 20 54321
form=(--seed=1A2B3C4D5E6F7081 --offset=3 --first=5 --last=40 --omote-id=12345 --ura-id=54321
  --metamon --kawarazu --id-correction)
press_list egg_button_id && expect_same_list "$run1" egglist.txt egg "${form[@]}"
screenshot windows-window "$window"
if [[ -n $shots ]]; then  # the egg list as a player reads it, in Notepad
  (cd "$run1" && exec wine notepad egglist.txt) >/dev/null 2>&1 &
  notepad_pid=$!
  find_notepad() { notepad=$(xdotool search --onlyvisible --name 'egglist' 2>/dev/null | head -1); [[ -n $notepad ]]; }
  if poll find_notepad; then
    xdotool windowsize "$notepad" 760 420
    poll has_size "$notepad" 760x420 || fail "Notepad did not take its new size"
    # The first lines of the list, below the menu bar, have dark pixels once they are drawn.
    poll shows_text "$notepad" 400x20+0+28 || fail "Notepad shows no text"
    screenshot windows-list "$notepad"
  else
    fail "Notepad showed no egglist.txt"
  fi
  kill "$notepad_pid" 2>/dev/null || true
  wine taskkill /im notepad.exe /f >/dev/null 2>&1 || true
fi

# A click on a box ticks it; the same button again writes its list afresh.
click final_only_box_id
press_list egg_button_id && expect_same_list "$run1" egglist.txt egg "${form[@]}" --final-only

# A folder in the list's place: a message box, and nothing for the shell.
rm "$run1/domelist.txt"
mkdir "$run1/domelist.txt"
opened_before=$(opened_count)
click dome_button_id
if poll find_box; then
  expect_box_text "blocked domelist.txt" error "「domelist.txt」を書き込めませんでした。" "「domelist.txt」という名前の" \
    "フォルダがあるため、リストを保存できません。" "原因を取り除いてから、もう一度" "「ドームリスト」を押してください。"
  screenshot windows-message "$box"
  xdotool mousemove --window "$box" 10 10
  press_keys Return
  poll box_gone || fail "Return did not close the message box"
else
  fail "blocked domelist.txt: no message box appeared"
fi
# The list pressed next is opened after anything the dome button could have opened.
press_list delivery_button_id && expect_same_list "$run1" haitatulist.txt delivery "${form[@]}"
opened_since=$(tail -n +"$((opened_before + 1))" "$open_log")
[[ $opened_since != *domelist* ]] || fail "blocked domelist.txt was handed to the shell"
[[ -d $run1/domelist.txt ]] || fail "the folder domelist.txt is gone"

# A spreadsheet has the list open and lets others read it, no more: the message box says
# the list is held and as it was; the spreadsheet reads it to its end; nothing is opened.
rmdir "$run1/domelist.txt"
(cd "$run1" && wine "$cli" dome --first=0 --last=9990 >/dev/null 2>&1) || fail "quillmarsh-cli.exe dome failed"
cp "$run1/domelist.txt" "$work/held-before"
rm -f "$work/held-ready" "$work/held-release" "$work/held-read"
(cd "$run1" && exec wine "$hold_file" domelist.txt read "$(winepath -w "$work/held-ready")" \
  "$(winepath -w "$work/held-release")" "$(winepath -w "$work/held-read")") >"$work/hold.log" 2>&1 &
holder_pid=$!
poll test -e "$work/held-ready" || die "the stand-in spreadsheet did not open domelist.txt: $(cat "$work/hold.log")"
opened_before=$(opened_count)
click dome_button_id
if poll find_box; then
  expect_box_text "domelist.txt held open" error "「domelist.txt」を書き込めませんでした。" "${sharing_violation[$language]}" \
    "「domelist.txt」は前の内容のままです。" "原因を取り除いてから、もう一度" "「ドームリスト」を押してください。"
  xdotool mousemove --window "$box" 10 10
  press_keys Return
  poll box_gone || fail "Return did not close the message box"
else
  fail "domelist.txt held open: no message box appeared"
fi
: >"$work/held-release"
wait "$holder_pid" || fail "the stand-in spreadsheet failed: $(cat "$work/hold.log")"
cmp -s "$work/held-read" "$work/held-before" || fail "the program holding domelist.txt did not read it whole"
cmp -s "$run1/domelist.txt" "$work/held-before" || fail "domelist.txt held open did not stay as it was"
[[ ! -e $run1/.domelist.txt.new ]] || fail "a list held open left its new file"
press_list delivery_button_id && expect_same_list "$run1" haitatulist.txt delivery "${form[@]}"
opened_since=$(tail -n +"$((opened_before + 1))" "$open_log")
[[ $opened_since != *domelist* ]] || fail "domelist.txt held open was handed to the shell"
close_and_expect_exit_0

# ---- Run 3: what the list reads is what the edits show; no viewer for .txt ----

run3=$work/run3
mkdir -p "$run3"
start_app "$run3"
click offset_edit_id
type_keys --delay 20 123456789
press_keys Home
type_keys --delay 20 9
click seed_edit_id
type_keys --delay 20 0x0123456789ABCDEF
press_list fixed_button_id && expect_same_list "$run3" koteilist.txt fixed --offset=12345678 --seed=0x0123456789ABCDEF

# No program for .txt: ShellExecute answers 31, the window says so, the list stays.
wine reg delete 'HKCR\.txt' /f >/dev/null 2>&1 || true
wine reg delete 'HKCR\txtfile' /f >/dev/null 2>&1 || true
opened_before=$(opened_count)
click dome_button_id
if poll find_box; then
  expect_box_text "no viewer for .txt" warning "「domelist.txt」は保存しましたが、" "開けませんでした。" "${no_association[$language]}" \
    "テキストエディタなどで開いてください。"
  xdotool mousemove --window "$box" 10 10
  press_keys Return
  poll box_gone || fail "Return did not close the message box"
else
  fail "no viewer for .txt: no message box appeared"
fi
[[ -s $run3/domelist.txt ]] || fail "no viewer for .txt: domelist.txt is not written"
(($(opened_count) == opened_before)) || fail "no viewer for .txt: something was opened"
register_viewer
press_list delivery_button_id && expect_same_list "$run3" haitatulist.txt delivery --offset=12345678 --seed=0x0123456789ABCDEF
close_and_expect_exit_0

# ---- Run 2: config.txt pre-fills seed, offset, メタモン and 最終結果のみを出力 ----

run2=$work/run2
mkdir -p "$run2"
printf '0123456789ABCDEF\n5\n1\n0\n1\n' >"$run2/config.txt"
start_app "$run2"
settings=(--seed=0123456789ABCDEF --offset=5 --metamon --final-only)
press_list egg_button_id && expect_same_list "$run2" egglist.txt egg "${settings[@]}"
press_list fixed_button_id && expect_same_list "$run2" koteilist.txt fixed "${settings[@]}"
close_and_expect_exit_0

# ---- Run 4: yasei.txt as each of Notepad's encodings saves it ----

run4=$work/run4
mkdir -p "$run4"
save_names cp932 "$work/yasei-cp932.txt"
start_app "$run4"
for saving in utf-8 utf-8-bom utf-16le utf-16be cp932; do
  save_names "$saving" "$run4/yasei.txt"
  press_list wild_button_id && cli_yasei=$work/yasei-cp932.txt expect_same_list "$run4" yaseilist.txt wild &&
    echo "ok: yasei.txt saved as $saving gives the list of its CP932 twin"
done
close_and_expect_exit_0

# ---- Run 5: --encoding= chooses over the code page ----

run5=$work/run5
mkdir -p "$run5"
chosen=cp932
[[ $locale == ja_* ]] && chosen=utf-8
start_app "$run5" --encoding="$chosen"
press_list egg_button_id && expect_same_list "$run5" egglist.txt egg --encoding="$chosen" &&
  echo "ok: --encoding=$chosen under code page $expected_acp"
close_and_expect_exit_0

rc=0
(cd "$run5" && wine "$app" --encoding=latin1) >"$work/bad-argument.out" 2>"$work/bad-argument.err" || rc=$?
said=$(tr -d '\r' <"$work/bad-argument.err" | grep -m 1 '^quillmarsh:' || true)
if ((rc == 2)) && [[ $said == "quillmarsh: --encoding is cp932 or utf-8, not 'latin1'" ]]; then
  echo "ok: a bad --encoding ends the program with exit code 2 and says why"
else
  fail "a bad --encoding: exit code $rc, said '$(cat "$work/bad-argument.err")'"
fi

checks_passed window
