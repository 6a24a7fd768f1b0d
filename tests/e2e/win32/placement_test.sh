#!/usr/bin/env bash
# Where the Win32 search window opens, and both windows at 100 %, 150 % and 200 %, from
# the windows' own rectangles under Wine and Xvfb:
# - on screens of 1024 x 768 and 1920 x 1080 at 100 %, and of 1920 x 1080 at 150 % (Wine's
#   LogPixels 96 and 144), the search window lies on the screen and clear of the main
#   window's buttons;
# - at 200 % (LogPixels 192, on a screen that holds both windows) and at the others, each
#   list's controls in the search window apart from one another, every text fitting its
#   control at the font of that DPI;
# - told by WM_DPICHANGED that their DPI became 144, both windows take the frame given and
#   lay themselves out anew at that DPI, every text fitting;
# - the main window's check boxes on its white, at every DPI.
# Wine keeps the screen's size from the first program its server runs: this test has its
# own prefix, and a new server for each screen.
# With QUILLMARSH_E2E_SCREENSHOTS=DIR it leaves there both windows at 150 %, the search
# window showing the wild list: windows-window-150.png, windows-search-150.png.
#
# usage: placement_test.sh QUILLMARSH_EXE READ_TEXTS_EXE FORM_DESCRIPTION_EXE SEND_DPI_CHANGE_EXE MAKE_PREFIX WORK_DIR
set -Eeuo pipefail
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND" >&2' ERR

(($# == 6)) || { sed -n 's/^# usage: //p' "$0" >&2; exit 2; }
app=$(realpath "$1") read_texts=$(realpath "$2") describe=$(realpath "$3") send_dpi=$(realpath "$4")
make_prefix=$(realpath "$5") work=$6
source "$(dirname "$0")/../e2e.sh"
kana_keep_loans=yes
source "$(dirname "$0")/layout_check.sh"
rm -rf "$work"
mkdir -p "$work/run"
work=$(realpath "$work")
export WINEPREFIX=$work/prefix LANG=ja_JP.UTF-8 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=d;mshtml=d;winemenubuilder.exe=d"
shots=${QUILLMARSH_E2E_SCREENSHOTS:-}
# A form as a player fills it, for the pictures: a seed of 16 digits, the slots' names.
printf '1A2B3C4D5E6F7081\r\n3\r\n0\r\n1\r\n1\r\n' >"$work/run/config.txt"
printf 'そよかぜ\nくさはら\nこいし\nよぞら\nくものす\nあかぼし\nわかば\nはなび\nつぼみ\nほし♀\nほし♂\nみどりいし\n' |
  iconv -f UTF-8 -t CP932 >"$work/run/yasei.txt"

app_pid=
cleanup() {
  set +e
  [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null
  wineserver -k 2>/dev/null
  stop_xvfb
  wait 2>/dev/null
  return 0
}
trap cleanup EXIT

bash "$make_prefix" "$WINEPREFIX" >"$work/prefix.log" 2>&1 || die "no Wine prefix: $(tail -n 5 "$work/prefix.log")"
wineserver -k 2>/dev/null || true

read_description "$(wine "$describe" 2>/dev/null | tr -d '\r' | iconv -f CP932 -t UTF-8)"
title=$(described title)
class=$(described class)
search_title=$(described search_title)
search_class=$(described search_class)
read -r open_x open_y <<<"$(described "added_control open_search_button_id")"
read -r _ note_y <<<"$(described "search_control search_note_id")"
[[ -n $open_y && -n $note_y ]] && described in_sight >/dev/null || die "no 検索…, last line or controls in sight in the description"

window=
search=
find_window() { window=$(xdotool search --onlyvisible --name "$(exact_name "$title")" 2>/dev/null | head -1); [[ -n $window ]]; }
find_search() { search=$(xdotool search --onlyvisible --name "$(exact_name "$search_title")" 2>/dev/null | head -1); [[ -n $search ]]; }
texts_of() { wine "$read_texts" "$@" 2>/dev/null | tr -d '\r'; }
field() { sed -n "s/^$1 //p" <<<"$2"; }
takes_keys() {
  local texts
  texts=$(texts_of "$search_class")
  grep -qx 'active 1' <<<"$texts" && grep -qx 'focus 400' <<<"$texts"
}

# Each list in turn (the list choice has the focus: Down chooses the next), its controls
# checked; back to the first.
check_each_list() {  # what, read_texts options...
  local what=$1 list
  shift
  for list in 固定 野生 タマゴ 配達員 ドーム; do
    [[ $list == 固定 ]] || keys Down
    poll chosen "$list" "$@" || fail "$what: the list choice did not come to $list"
    check_layout "$(texts_of "$@" "$search_class")" "$what, $list" 10
  done
  keys Home
}
chosen() {  # list, read_texts options...
  local list=$1
  shift
  [[ $(field 'choice 400' "$(texts_of "$@" "$search_class")") == "$(list_item "$list")" ]]
}
list_item() { case $1 in 固定) echo 0 ;; 野生) echo 1 ;; タマゴ) echo 2 ;; 配達員) echo 3 ;; ドーム) echo 4 ;; esac; }

# The app at the DPI on a screen of its own, its search window open; sets main_texts and
# search_texts.
start_at() {  # screen, dpi
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  stop_xvfb
  start_xvfb "$1x24" "$work/xvfb.log" || die "no X server of $1"
  start_window_manager "$work"
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$2" /f >/dev/null 2>&1 ||
    die "LogPixels could not be set"
  (cd "$work/run" && exec wine "$app") >"$work/app.log" 2>&1 &
  app_pid=$!
  poll find_window || die "$1 at $2 DPI: no window named '$title' within a minute"
  main_texts=$(texts_of "$class")
  [[ $(field dpi "$main_texts") == "$2" ]] || fail "$1: Wine gave $(field dpi "$main_texts") DPI, not $2"
  # Without a window manager Wine's X window is the client area.
  xdotool mousemove --window "$window" $((open_x * $2 / 96)) $((open_y * $2 / 96)) click 1
  poll find_search || die "$1 at $2 DPI: 検索… showed no search window"
  # The keys go to the window under the pointer: the search window's bottom left.
  xdotool windowraise "$search"
  xdotool mousemove --window "$search" 20 $(((note_y - 20) * $2 / 96))
  poll takes_keys || die "$1 at $2 DPI: the search window did not take the keys"
  search_texts=$(texts_of "$search_class")
}

stop_app() {
  kill "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  app_pid=
}

# The client area's top left corner on the screen: Wine's X window is the client area.
client_corner() { xwininfo -id "$1" | awk '/Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { print x, $4 }'; }

for case in "1024x768 96" "1280x1024 96" "1920x1080 96" "1920x1080 144" "2560x1600 192"; do
  read -r screen dpi <<<"$case"
  start_at "$screen" "$dpi"
  read -r main_left main_top main_right main_bottom <<<"$(field window "$main_texts")"
  read -r client_left client_top _ _ <<<"$(field client "$main_texts")"
  check_search_place "$screen at $dpi DPI" "$screen" "$(awk -v d="$dpi" 'BEGIN { print d / 96 }')" "$(frame_of "$window")" \
    "$(client_corner "$window")" "$(frame_of "$search")"
  check_layout "$main_texts" "the main window at $dpi DPI" 10
  # The check boxes stand on the window's white: a pixel inside メタモン's box (100 x 30 at
  # 96 DPI), right of its text, read from the screen.
  read -r box_x box_y <<<"$(described "control metamon_box_id")"
  px=$((client_left - main_left + (box_x + 45) * dpi / 96)) py=$((client_top - main_top + (box_y - 12) * dpi / 96))
  colour=$(import -window "$window" -crop "1x1+$px+$py" -depth 8 txt:- 2>/dev/null | grep -oiE '#[0-9a-f]{6}' | head -n 1)
  [[ ${colour^^} == "#FFFFFF" ]] || fail "at $dpi DPI the main window shows $colour behind メタモン's text, not its white"
  # The last line, 20 pixels high at 96 DPI, is where the layout has it, scaled.
  read -r _ _ _ note_bottom _ <<<"$(field 'layout 411' "$search_texts")"
  ((note_bottom == (note_y + 10) * dpi / 96)) ||
    fail "at $dpi DPI the search window's last line ends at $note_bottom, not $(((note_y + 10) * dpi / 96))"
  check_each_list "the search window at $dpi DPI"
  if [[ -n $shots && $case == "1920x1080 144" ]]; then
    mkdir -p "$shots"
    import -window "$window" -define png:exclude-chunk=date,time "$shots/windows-window-150.png"
    keys Down
    poll chosen 野生 || fail "the list choice did not come to 野生 for the picture"
    import -window "$search" -define png:exclude-chunk=date,time "$shots/windows-search-150.png"
    keys Home
    poll chosen 固定 || fail "the list choice did not come back to 固定"
  fi

  if [[ $case == "1920x1080 96" ]]; then
    # WM_DPICHANGED to 144: each window takes the frame suggested, its client area the
    # layout's at 150 %, and lays its controls out at that DPI.
    for which in main search; do
      if [[ $which == main ]]; then cls=$class texts=$main_texts; else cls=$search_class texts=$search_texts; fi
      read -r l t r b <<<"$(field window "$texts")"
      read -r cl ct cr cb <<<"$(field client "$texts")"
      frame_w=$((r - l - (cr - cl))) frame_h=$((b - t - (cb - ct)))
      new_r=$((l + (cr - cl) * 3 / 2 + frame_w)) new_b=$((t + (cb - ct) * 3 / 2 + frame_h))
      wine "$send_dpi" "$cls" 144 "$l" "$t" "$new_r" "$new_b" 2>"$work/said" ||
        { fail "WM_DPICHANGED could not be sent to the $which window: $(cat "$work/said")"; continue; }
      texts=$(texts_of --dpi=144 "$cls")
      [[ $(field window "$texts") == "$l $t $new_r $new_b" ]] ||
        fail "after WM_DPICHANGED the $which window lies at $(field window "$texts"), not $l $t $new_r $new_b"
      if [[ $which == main ]]; then
        read -r _ _ right106 bottom106 _ <<<"$(field 'layout 106' "$texts")"
        # 裏ID: 230,203, 80 x 22 at 96 DPI; 304.5 rounds up.
        ((right106 == 465 && bottom106 == 338)) || fail "after WM_DPICHANGED to 144 裏ID ends at $right106,$bottom106, not 465,338"
        check_layout "$texts" "the main window after WM_DPICHANGED to 144" 10
      else
        read -r _ _ _ note_bottom _ <<<"$(field 'layout 411' "$texts")"
        ((note_bottom == (note_y + 10) * 3 / 2)) ||
          fail "after WM_DPICHANGED to 144 the search window's last line ends at $note_bottom, not $(((note_y + 10) * 3 / 2))"
        xdotool windowraise "$search"
        check_each_list "the search window after WM_DPICHANGED to 144" --dpi=144
      fi
      echo "ok: after WM_DPICHANGED to 144 the $which window lies at $(field window "$texts")"
    done
  fi
  stop_app
done

((failures == 0)) || die "$failures check(s) failed"
echo "all placement and DPI checks passed"
