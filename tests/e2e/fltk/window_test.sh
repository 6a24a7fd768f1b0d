#!/usr/bin/env bash
# The FLTK window driven under Xvfb: forms typed into it give the same list files, byte
# for byte, as quillmarsh-cli given the same texts; each written list is handed to
# xdg-open; Enter and Escape in an edit write nothing and leave the window open; Tab
# visits the edits and boxes in creation order; config.txt pre-fills the form; a list
# that cannot be written gives a message box and nothing to open; a close request ends
# the program with exit code 0. Under C the lists are CP932; under C.UTF-8, ja_JP.UTF-8 and
# en_US.UTF-8 they are the same lists in UTF-8, as quillmarsh-cli --encoding=utf-8 writes
# them, with yasei.txt saved in UTF-8 or UTF-16; --encoding= chooses over the locale; a
# message box gives the system's reason in the locale's language; and the desktop opens a
# list in a real viewer, where it reads as Japanese.
#
# usage: window_test.sh QUILLMARSH QUILLMARSH-CLI SEND-CLOSE-REQUEST FORM-DESCRIPTION RECORD-ALERT
# With QUILLMARSH_E2E_SCREENSHOTS=DIR it leaves screenshots of the window there.
set -Eeuo pipefail
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND" >&2' ERR

app=$1 cli=$2 send_close=$3 describe=$4 record_alert=$(realpath "$5")
shots=${QUILLMARSH_E2E_SCREENSHOTS:-}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e.sh"

for tool in Xvfb xdotool iconv; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

root=$(mktemp -d)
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

start_xvfb 1024x768x24 "$root/xvfb.log" || die "no X server"
start_window_manager "$root"

mkdir "$root/bin"
opened_log=$root/opened.log
: >"$opened_log"
# It does what $root/opener-mode says: nothing more (empty), fail with exit code 3 as
# xdg-open does when it finds no program, or keep running as a viewer does until closed.
cat >"$root/bin/xdg-open" <<EOF
#!/bin/sh
printf '%s\n' "\$1" >>"$opened_log"
sed -n 's/^SigIgn:[[:space:]]*//p' /proc/\$\$/status >"$root/opener-ignores"
case "\$(cat "$root/opener-mode" 2>/dev/null)" in
    fail) exit 3 ;;
    keep-running) exec sleep 30 ;;
esac
EOF
: >"$root/opener-mode"
mkdir "$root/no-opener"
chmod +x "$root/bin/xdg-open"

# The cli runs in a folder of its own without config.txt, with the same yasei.txt.
mkdir "$root/typed" "$root/configured" "$root/cli" "$root/expected"
slot_names='くさはら\r\nそよかぜ\r\nこいし\r\nよぞら\r\nわかば\r\nはなび\r\nくものす\r\nあかぼし\r\nつぼみ\r\nほし♀\r\nほし♂\r\nいなずま\r\n'
save_slot_names() {  # the names as an editor saves them: cp932, utf-8, utf-8-bom, utf-16le or utf-16be; file
    case $1 in
        cp932) printf "$slot_names" | iconv -f UTF-8 -t CP932 ;;
        utf-8) printf "$slot_names" ;;
        utf-8-bom) printf '\xEF\xBB\xBF'; printf "$slot_names" ;;
        utf-16le) printf '\xFF\xFE'; printf "$slot_names" | iconv -f UTF-8 -t UTF-16LE ;;
        utf-16be) printf '\xFE\xFF'; printf "$slot_names" | iconv -f UTF-8 -t UTF-16BE ;;
    esac >"$2"
}
save_slot_names cp932 "$root/cli/yasei.txt"
cp "$root/cli/yasei.txt" "$root/typed/yasei.txt"

# ---- What the form looks like, from its description ----

read_description "$("$describe" | iconv -f CP932 -t UTF-8)"
title_pattern=$(exact_name "$(described title)")
message_pattern=$(exact_name "$(described message_title)")
[[ $title_pattern != '^$' && $message_pattern != '^$' ]] || die "no window title or message title in the form's description"

# ---- Driving the window ----

# The text of the last message box, and every label given a widget, as the window handed
# them to FLTK (UTF-8).
alert_file=$root/alert.txt
labels_file=$root/labels.txt
window=
env_program=$(command -v env)
# The program takes SIGINT as from a terminal (a script's background jobs would ignore it);
# with $file_limit_kib set, under that limit on file size; with the arguments in app_arguments.
app_arguments=()
start_app() {  # in folder $1, with PATH $2 (default: the stand-in shell first), under locale $3 (default C)
    (cd "$1" && unset LC_ALL LANGUAGE && export LANG=${3:-C} PATH="${2:-$root/bin:$PATH}" \
        LD_PRELOAD=$record_alert QUILLMARSH_E2E_ALERT=$alert_file QUILLMARSH_E2E_LABELS=$labels_file \
        ASAN_OPTIONS="verify_asan_link_order=0:${ASAN_OPTIONS:-}" \
        LSAN_OPTIONS="suppressions=$here/lsan.supp:${LSAN_OPTIONS:-}" &&
        if [[ -n ${file_limit_kib:-} ]]; then ulimit -f "$file_limit_kib"; fi &&
        exec "$env_program" --default-signal=INT "$app" "${app_arguments[@]}") </dev/null >>"$root/app.log" 2>&1 &
    app_pid=$!
    find_window() { window=$(xdotool search --onlyvisible --name "$title_pattern" 2>/dev/null | head -n 1 || true); [[ -n $window ]]; }
    if ! poll find_window; then
        kill -0 "$app_pid" 2>/dev/null || die "quillmarsh ended before its window appeared"
        die "no window named $title_pattern appeared"
    fi
}

window_is_open() { xdotool search --name "$title_pattern" 2>/dev/null | grep -qx "$window"; }

click() {  # the control with this id name
    window_is_open || die "the window is gone (before a click on $1)"
    click_in "$window" "$1"
}

fill_edit() {  # id name, text
    click "$1"
    press_keys ctrl+a BackSpace
    [[ -z $2 ]] || type_keys --delay 20 -- "$2"
}

key_then_type() {  # key, text
    press_keys "$1"
    type_keys --delay 20 -- "$2"
}

opened_count=0
has_opened_count() { [[ $(wc -l <"$opened_log") -ge $1 ]]; }

# Presses a list button and waits until the stand-in has been asked to open the file.
press_list() {  # button id name, file name
    click "$1"
    opened_count=$((opened_count + 1))
    if ! poll has_opened_count "$opened_count"; then
        die "pressing $1 asked for no file to be opened"
    fi
    local last
    last=$(tail -n 1 "$opened_log")
    [[ $last == "$2" ]] || fail "pressing $1 opened '$last', not $2"
    [[ $(wc -l <"$opened_log") -eq $opened_count ]] || fail "more open requests than lists: $(tr '\n' ' ' <"$opened_log")"
}

# Compares a list the window wrote with the one the cli writes for the same form.
# The command line runs in $root/cli, or in $cli_folder when it is set (its own yasei.txt).
expect_same_list() {  # folder, file, cli list name, cli options...
    local folder=$1 file=$2 list=$3
    shift 3
    (cd "${cli_folder:-$root/cli}" && LC_ALL=C "$cli" "$list" "$@" --output="$root/expected/$file" >/dev/null) ||
        die "quillmarsh-cli $list $* failed"
    if cmp -s "$folder/$file" "$root/expected/$file"; then
        echo "ok: $file as quillmarsh-cli $list $*"
    else
        fail "$file differs from quillmarsh-cli $list $*: $(cmp "$folder/$file" "$root/expected/$file" 2>&1 | head -n 1 || true)"
    fi
}

screenshot() {  # name, X window
    [[ -n $shots ]] || return 0
    mkdir -p "$shots"
    import -window "$2" -define png:exclude-chunk=date,time "$shots/$1.png"
}

close_and_expect_exit_zero() {
    "$send_close" "$window" || die "the close request could not be sent"
    poll app_ended || die "the window did not end after a close request"
    local status=0
    wait "$app_pid" || status=$?
    app_pid=
    if [[ $status -eq 0 ]]; then
        echo "ok: a close request ends the program with exit code 0"
    else
        fail "closing the window ended the program with exit code $status"
        if [[ -s $root/app.log ]]; then sed 's/^/quillmarsh: /' "$root/app.log" >&2; fi
    fi
}

# ---- A form typed in, no config.txt ----

start_app "$root/typed"

# Enter and Escape in an edit write nothing; the dome list pressed afterwards is the
# first and only file.
fill_edit seed_edit_id 12
press_keys Return Escape Tab Return Escape
press_list dome_button_id domelist.txt
window_is_open || die "Enter or Escape closed the window"
written=$(cd "$root/typed" && ls | grep -vx yasei.txt | tr '\n' ' ' || true)
[[ $written == "domelist.txt " ]] || fail "after Enter, Escape and one list the folder holds: $written"
[[ $(cat "$opened_log") == domelist.txt ]] || fail "open requests after Enter, Escape and one list: $(cat "$opened_log")"
expect_same_list "$root/typed" domelist.txt dome --seed=12

# A press that cannot take what was typed writes and opens nothing, and the line under the
# buttons says which field, which character and what to type; the next press that goes as
# typed clears it.
last_label_is() { [[ $(tail -n 1 "$labels_file" 2>/dev/null) == "$1" ]]; }
press_refused() {  # button id name, the note expected
    : >"$labels_file"
    click "$1"
    if poll last_label_is "$2"; then
        echo "ok: $1 says $2"
    else
        fail "pressing $1 said '$(tail -n 1 "$labels_file" 2>/dev/null)', not '$2'"
    fi
    [[ $(wc -l <"$opened_log") -eq $opened_count ]] || fail "a refused press of $1 asked for a file to be opened"
}
before=$(ls "$root/typed" | tr '\n' ' ')
fill_edit seed_edit_id "0123 4567"
press_refused fixed_button_id "初期seedの数字の間に空白があります。空白を消してください。"
fill_edit seed_edit_id 0123456789ABCDEF0
press_refused wild_button_id "初期seedは16桁までです。"
fill_edit seed_edit_id 123G
fill_edit omote_id_edit_id ７７７
press_refused egg_button_id "初期seedに使えない文字「G」があります。0～9とA～Fだけを入れてください。"
[[ $(ls "$root/typed" | tr '\n' ' ') == "$before" ]] || fail "a refused press wrote a file: $(ls "$root/typed" | tr '\n' ' ')"
# Full-width, as a Japanese input method types: read as half-width.
fill_edit seed_edit_id ０ｘ１２３
: >"$labels_file"
press_list fixed_button_id koteilist.txt
last_label_is "" || fail "a press that went as typed left the note '$(tail -n 1 "$labels_file")'"
expect_same_list "$root/typed" koteilist.txt fixed --seed=0x123 --omote-id=777
# A range the list does not take as typed: the list still written to 9,990, and a note.
fill_edit last_edit_id 20000
press_list dome_button_id domelist.txt
last_label_is "リストは消費数9,990までです。その先は「検索…」で探せます。" ||
    fail "a last count above 9,990 said '$(tail -n 1 "$labels_file")'"
expect_same_list "$root/typed" domelist.txt dome --seed=0x123 --last=9990
fill_edit last_edit_id 2
fill_edit first_edit_id 3
press_list dome_button_id domelist.txt
last_label_is "「消費数」の範囲が逆になっています。左の数を右の数以下にしてください。" ||
    fail "a first count after the last said '$(tail -n 1 "$labels_file")'"
expect_same_list "$root/typed" domelist.txt dome --seed=0x123 --first=3 --last=2

# Every edit filled by clicking into it.
typed=(--seed=0123456789ABCDEF "--offset= 7" --first=3 --last=60 --omote-id=12345 --ura-id=54321)
fill_edit seed_edit_id 0123456789ABCDEF
fill_edit offset_edit_id " 7"
fill_edit first_edit_id 3
fill_edit last_edit_id 60
fill_edit omote_id_edit_id 12345
fill_edit ura_id_edit_id 54321
press_list fixed_button_id koteilist.txt
press_list egg_button_id egglist.txt
press_list wild_button_id yaseilist.txt
press_list delivery_button_id haitatulist.txt
press_list dome_button_id domelist.txt
expect_same_list "$root/typed" koteilist.txt fixed "${typed[@]}"
expect_same_list "$root/typed" egglist.txt egg "${typed[@]}"
expect_same_list "$root/typed" yaseilist.txt wild "${typed[@]}"
expect_same_list "$root/typed" haitatulist.txt delivery "${typed[@]}"
expect_same_list "$root/typed" domelist.txt dome "${typed[@]}"

# The same form reached by Tab alone: seed, offset, first, last, メタモン, 変わらず,
# 最終結果のみを出力, ID補正, 表ID, 裏ID; the buttons are not on the way. Tab into an
# edit selects its text, so typing replaces it; Space ticks a box.
fill_edit seed_edit_id fedcba98
key_then_type Tab 2
key_then_type Tab 0
key_then_type Tab 25
press_keys Tab space Tab Tab space Tab space
key_then_type Tab 4660
key_then_type Tab 22136
key_then_type shift+Tab 39612
tabbed=(--seed=fedcba98 --offset=2 --first=0 --last=25 --omote-id=39612 --ura-id=22136)
press_list egg_button_id egglist.txt
press_list fixed_button_id koteilist.txt
press_list wild_button_id yaseilist.txt
expect_same_list "$root/typed" egglist.txt egg "${tabbed[@]}" --metamon --final-only --id-correction
expect_same_list "$root/typed" koteilist.txt fixed "${tabbed[@]}" --metamon --final-only --id-correction
expect_same_list "$root/typed" yaseilist.txt wild "${tabbed[@]}" --metamon --final-only --id-correction

# Clicks on boxes toggle them: 変わらず on, 最終結果のみを出力 off, so the per-step view.
click kawarazu_box_id
click final_only_box_id
press_list egg_button_id egglist.txt
expect_same_list "$root/typed" egglist.txt egg "${tabbed[@]}" --metamon --kawarazu --id-correction
# As a player fills it for the picture: a seed of 16 digits, identifiers of 5.
fill_edit seed_edit_id 1A2B3C4D5E6F7081
press_list egg_button_id egglist.txt
tabbed[0]=--seed=1A2B3C4D5E6F7081
expect_same_list "$root/typed" egglist.txt egg "${tabbed[@]}" --metamon --kawarazu --id-correction
screenshot linux-window "$window"

# What a list reads is what each edit shows: the offset edit takes eight characters, the
# seed edit sixteen digits behind its 0x.
# A ninth character typed in front is refused, not pushed in.
fill_edit offset_edit_id 123456789
fill_edit seed_edit_id 0x0123456789ABCDEF
press_list fixed_button_id koteilist.txt
expect_same_list "$root/typed" koteilist.txt fixed "${tabbed[@]}" --metamon --id-correction \
    --offset=12345678 --seed=0x0123456789ABCDEF
click offset_edit_id
press_keys Home
type_keys --delay 20 -- 9
press_list fixed_button_id koteilist.txt
expect_same_list "$root/typed" koteilist.txt fixed "${tabbed[@]}" --metamon --id-correction \
    --offset=12345678 --seed=0x0123456789ABCDEF

# The viewer may run until it is closed: the form goes on answering meanwhile.
echo keep-running >"$root/opener-mode"
press_list delivery_button_id haitatulist.txt
: >"$root/opener-mode"
press_list dome_button_id domelist.txt

# A viewer that fails: the list stays written, and a message box says it could not be opened.
find_message() { message=$(xdotool search --onlyvisible --name "$message_pattern" 2>/dev/null | head -n 1 || true); [[ -n $message ]]; }
message_gone() { ! find_message; }
# The box's icon says what happened: an error where the list was not written, a warning
# where it was saved but did not open. Under a window manager it is a transient of the main
# window, and nothing else is framed.
close_message() {  # what the message was about, the icon (error or warning), a screenshot's name
    if poll find_message; then
        echo "ok: $1 gives a message box"
        local icon
        icon=$(message_box_icon "$message")
        [[ $icon == "$2" ]] || fail "$1: the message box shows the icon of $icon, not of $2"
        framed_windows_are_the_programs "$1"
        [[ -z ${3:-} ]] || screenshot "$3" "$message"
        xdotool mousemove --window "$message" 10 10
        press_return
        poll return_until_gone message_gone || die "the message box did not close on Return"
    else
        fail "no message box named $message_pattern when $1"
    fi
}
echo fail >"$root/opener-mode"
rm "$root/typed/haitatulist.txt"
press_list delivery_button_id haitatulist.txt
close_message "xdg-open fails" warning
[[ -s $root/typed/haitatulist.txt ]] || fail "the list that could not be opened is not written"
: >"$root/opener-mode"
window_is_open || die "the window ended after the desktop could not open a list"

# The signals the window ignores (SIGPIPE, SIGXFSZ) are not the viewer's to ignore.
(( (0x$(cat "$root/opener-ignores") & (1 << 12 | 1 << 24)) == 0 )) ||
    fail "the shell was started ignoring SIGPIPE or SIGXFSZ (ignored: $(cat "$root/opener-ignores"))"

close_and_expect_exit_zero

# ---- No xdg-open at all ----

mkdir "$root/plain"
start_app "$root/plain" "$root/no-opener"
click dome_button_id
close_message "there is no xdg-open" warning
[[ -s $root/plain/domelist.txt ]] || fail "without xdg-open the list is not written"
close_and_expect_exit_zero

# ---- A form pre-filled by config.txt ----

printf '0123456789ABCDEF\r\n5\r\n1\r\n0\r\n1\r\n' >"$root/configured/config.txt"
start_app "$root/configured"
press_list egg_button_id egglist.txt
expect_same_list "$root/configured" egglist.txt egg --seed=0123456789ABCDEF --offset=5 --metamon --final-only

# A folder in the way of koteilist.txt: a message box, and nothing to open.
mkdir "$root/configured/koteilist.txt"
click fixed_button_id
close_message "koteilist.txt is a folder" error
window_is_open || die "the window ended after a list could not be written"
press_list delivery_button_id haitatulist.txt
[[ $(tail -n 2 "$opened_log" | tr '\n' ' ') == "egglist.txt haitatulist.txt " ]] ||
    fail "open requests around the list that could not be written: $(tail -n 2 "$opened_log" | tr '\n' ' ')"
expect_same_list "$root/configured" haitatulist.txt delivery --seed=0123456789ABCDEF --offset=5

close_and_expect_exit_zero

# ---- The user's locale ----

# A message box speaks Japanese under every locale: a folder in the list's way is named as
# such, in the program's own words. The box holds its lines as the program breaks them. The
# lists are CP932 under C and UTF-8 under the others, from a yasei.txt saved in another
# encoding under each.
expect_alert() {  # what it was about, the text expected
    local shown
    shown=$(cat "$alert_file" 2>/dev/null || true)
    if [[ $shown == "$2" ]]; then
        echo "ok: $1: the message box says '${shown//$'\n'/ }'"
    else
        fail "$1: the message box says '${shown//$'\n'/ }', not '${2//$'\n'/ }'"
    fi
}
declare -A names_saved_as=([C]=cp932 [C.UTF-8]=utf-16le [ja_JP.UTF-8]=utf-8 [en_US.UTF-8]=utf-8-bom)
configured=(--seed=0123456789ABCDEF --offset=5 --metamon --final-only)
for locale in C C.UTF-8 ja_JP.UTF-8 en_US.UTF-8; do
    folder=$root/locale-$locale
    mkdir "$folder"
    cp "$root/configured/config.txt" "$folder/"
    save_slot_names "${names_saved_as[$locale]}" "$folder/yasei.txt"
    list_encoding=()
    [[ $locale == C ]] || list_encoding=(--encoding=utf-8)
    start_app "$folder" "" "$locale"
    while read -r -u 3 _ list file button _; do
        press_list "$button" "$file"
        expect_same_list "$folder" "$file" "$list" "${configured[@]}" "${list_encoding[@]}"
    done 3< <(grep '^list ' <<<"$description")

    rm "$folder/koteilist.txt"
    mkdir "$folder/koteilist.txt"
    : >"$alert_file"
    click fixed_button_id
    shot=
    [[ $locale != ja_* ]] || shot=linux-message
    close_message "koteilist.txt is a folder under $locale" error "$shot"
    expect_alert "a folder in the way under $locale" \
        "$(printf '%s\n' '「koteilist.txt」を書き込めませんでした。' '「koteilist.txt」という名前の' \
            'フォルダがあるため、リストを保存できません。' '原因を取り除いてから、もう一度' '「固定リスト」を押してください。')"

    echo fail >"$root/opener-mode"
    : >"$alert_file"
    press_list dome_button_id domelist.txt
    close_message "xdg-open fails under $locale" warning
    : >"$root/opener-mode"
    expect_alert "a viewer that fails under $locale" "$(printf '%s\n' '「domelist.txt」は保存しましたが、' '開けませんでした。' \
        '「xdg-open」が終了コード3で終わりました。' 'このファイルを開くアプリが' '見つかりませんでした。' \
        'テキストエディタなどで開いてください。')"
    close_and_expect_exit_zero
done

# ---- --encoding= chooses over the locale ----

for choice in C:utf-8 ja_JP.UTF-8:cp932; do
    locale=${choice%%:*} encoding=${choice#*:}
    folder=$root/chosen-$encoding
    mkdir "$folder"
    cp "$root/configured/config.txt" "$root/cli/yasei.txt" "$folder/"
    app_arguments=(--encoding="$encoding")
    start_app "$folder" "" "$locale"
    app_arguments=()
    press_list wild_button_id yaseilist.txt
    press_list egg_button_id egglist.txt
    expect_same_list "$folder" yaseilist.txt wild "${configured[@]}" --encoding="$encoding"
    expect_same_list "$folder" egglist.txt egg "${configured[@]}" --encoding="$encoding"
    close_and_expect_exit_zero
done

# A bad argument says why and opens no window.
status=0
(cd "$root/plain" && LANG=C "$app" --encoding=latin1) >"$root/bad-argument.out" 2>"$root/bad-argument.err" || status=$?
if [[ $status -eq 2 && ! -s $root/bad-argument.out &&
    $(head -n 1 "$root/bad-argument.err") == "quillmarsh: --encoding is cp932 or utf-8, not 'latin1'" ]]; then
    echo "ok: a bad --encoding ends the program with exit code 2 and says why"
else
    fail "a bad --encoding: exit code $status, said '$(cat "$root/bad-argument.err")'"
fi

# ---- The desktop opens a list in a real viewer ----

# xdg-open as the desktop has it, set up to open text in l3afpad, which shows the wild list
# of the yasei.txt the packages hold as Japanese, in a font that has Japanese and the
# digits alike (of the fonts the guide installs), so that every digit has one size.
if command -v l3afpad >/dev/null; then
    folder=$root/desktop
    mkdir -p "$folder" "$root/xdg-config/fontconfig" "$root/desktop-cli"
    printf '[Default Applications]\ntext/plain=l3afpad.desktop\n' >"$root/xdg-config/mimeapps.list"
    cat >"$root/xdg-config/fontconfig/fonts.conf" <<'FONTS'
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <alias binding="strong"><family>monospace</family><prefer><family>IPAGothic</family></prefer></alias>
</fontconfig>
FONTS
    printf '0123456789ABCDEF\n0\n' >"$folder/config.txt"
    cp "$here/../../../packaging/yasei.txt" "$folder/yasei.txt"
    cp "$folder/yasei.txt" "$root/desktop-cli/yasei.txt"
    XDG_CONFIG_HOME=$root/xdg-config start_app "$folder" "$PATH" ja_JP.UTF-8
    fill_edit last_edit_id 40
    click wild_button_id
    find_viewer() { viewer=$(xdotool search --onlyvisible --name '^yaseilist\.txt$' 2>/dev/null | head -n 1 || true); [[ -n $viewer ]]; }
    if poll find_viewer; then
        echo "ok: the desktop opens yaseilist.txt in l3afpad"
        viewer_pid=$(xdotool getwindowpid "$viewer" 2>/dev/null || true)
        xdotool windowsize "$viewer" 640 420
        poll has_size "$viewer" 640x420 || fail "the viewer did not take its new size"
        # The first lines of text, below the menu bar, have dark pixels once they are drawn.
        poll shows_text "$viewer" 400x20+0+28 || fail "the viewer shows no text"
        screenshot linux-list "$viewer"
    else
        fail "no viewer showed yaseilist.txt"
    fi
    cli_folder=$root/desktop-cli expect_same_list "$folder" yaseilist.txt wild --seed=0123456789ABCDEF --offset=0 --last=40 \
        --encoding=utf-8
    close_and_expect_exit_zero
    if [[ -n ${viewer_pid:-} ]]; then kill "$viewer_pid" 2>/dev/null || true; fi
else
    echo "SKIP: l3afpad is not installed: the desktop's viewer is not tried"
fi

# ---- Writes that fail part-way, and signals ----

# A reader on the named pipe $1 from the start (it opens the pipe for reading and writing,
# which never waits); it reads $2 bytes and leaves, or with no $2 never reads.
start_reader() {
    rm -f "$root/reader-ready"
    perl -e 'use Fcntl; my ($path, $ready, $bytes) = @ARGV;
        sysopen(my $pipe, $path, O_RDWR) or die "$path: $!";
        open(my $mark, ">", $ready) or die; close $mark;
        if (defined $bytes) { sysread($pipe, my $got, $bytes); } else { sleep; }' "$1" "$root/reader-ready" ${2:+"$2"} &
    reader_pid=$!
    poll test -e "$root/reader-ready" || die "the pipe's reader did not start"
}
opened_nothing_more() { [[ $(wc -l <"$opened_log") -eq $opened_count ]] || fail "$1 was handed to the shell: $(tail -n 1 "$opened_log")"; }
# In a write, or polling for room.
blocked_on_pipe() { cat /proc/"$app_pid"/task/*/wchan 2>/dev/null | grep -qE 'pipe_write|do_sys_poll'; }
expect_ended_by() {  # signal name, what it came in
    poll app_ended || die "the window did not end at SIG$1 $2"
    local status=0
    wait "$app_pid" 2>/dev/null || status=$?
    app_pid=
    if [[ $status -eq $((128 + $(kill -l "$1"))) ]]; then
        echo "ok: SIG$1 $2 ends the program by that signal"
    else
        fail "SIG$1 $2 ended the program with status $status"
    fi
}

mkdir "$root/faults"
start_app "$root/faults"
fill_edit last_edit_id 9990  # a list many times what a pipe holds

# The pipe's reader leaves after a few bytes: a message box, nothing opened, the pipe stays
# and the window goes on.
mkfifo "$root/faults/koteilist.txt"
start_reader "$root/faults/koteilist.txt" 10
: >"$alert_file"
click fixed_button_id
close_message "the reader of koteilist.txt leaves" error
expect_alert "a reader that leaves" "$(printf '%s\n' '「koteilist.txt」を書き込めませんでした。' \
    '書き込み先のパイプを読むプログラムが、' '途中で終了しました。' '「koteilist.txt」は途中で切れています。' \
    '原因を取り除いてから、もう一度' '「固定リスト」を押してください。')"
wait "$reader_pid" || true
window_is_open || die "the window ended when the reader of a list left"
[[ -p $root/faults/koteilist.txt ]] || fail "the pipe whose reader left is gone"
opened_nothing_more "the list whose reader left"
press_list delivery_button_id haitatulist.txt

# A signal while the window's write waits for room in the pipe: the program ends by that
# signal, with no message box.
start_reader "$root/faults/koteilist.txt"
click fixed_button_id
poll blocked_on_pipe || die "the window's write did not wait on the pipe"
kill -s INT "$app_pid"
expect_ended_by INT "during a write blocked on a pipe"
[[ -p $root/faults/koteilist.txt ]] || fail "the pipe the signal stopped a write into is gone"
opened_nothing_more "the list a signal stopped"
kill "$reader_pid" && wait "$reader_pid" 2>/dev/null || true

# A signal while the window waits for the user: it ends the program all the same.
start_app "$root/faults"
kill -s HUP "$app_pid"
expect_ended_by HUP "to a waiting window"

# A limit on file size cuts the list off: a message box that says the list there before is
# as it was, which it is, no new file, nothing opened, and the window goes on.
mkdir "$root/limited"
printf '%s\r\n' "an older list, complete" "0,1,2" >"$root/older"
cp "$root/older" "$root/limited/domelist.txt"
file_limit_kib=16 start_app "$root/limited"
: >"$alert_file"
click dome_button_id
close_message "a file size limit cuts domelist.txt off" error
expect_alert "a file size limit" \
    "$(printf '%s\n' '「domelist.txt」を書き込めませんでした。' 'ファイルの大きさの上限に達しました。' \
        '「domelist.txt」は前の内容のままです。' '原因を取り除いてから、もう一度' '「ドームリスト」を押してください。')"
window_is_open || die "the window ended at a file size limit"
cmp -s "$root/limited/domelist.txt" "$root/older" || fail "a file size limit changed the domelist.txt there before"
[[ $(ls -A "$root/limited") == domelist.txt ]] || fail "a file size limit left $(ls -A "$root/limited" | tr '\n' ' ')"
opened_nothing_more "the list cut off by a file size limit"
close_and_expect_exit_zero

checks_passed window
