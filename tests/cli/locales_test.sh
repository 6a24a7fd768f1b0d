#!/usr/bin/env bash
# No locale reaches a list: every list, a search and the UTF-8 encoding write the same
# bytes under C, C.UTF-8, ja_JP.UTF-8, en_US.UTF-8, ja_JP.eucJP and a locale whose numbers
# take a decimal comma, set by LANG or by LC_ALL. The command line prints the same English
# under every locale but a Japanese one in UTF-8, where it speaks Japanese (UTF-8) and gives
# the system's reason in Japanese; which locale counts is LC_ALL, else LC_MESSAGES, else LANG.
#
# usage: locales_test.sh QUILLMARSH-CLI
set -uo pipefail
cli=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
passes=0
check() {  # check NAME COMMAND...: the command must succeed
  if "${@:2}"; then passes=$((passes + 1)); else echo "FAIL: $1"; failures=$((failures + 1)); fi
}
in_locale() {  # environment assignments..., then -- and the command
  local settings=()
  while [[ $1 != -- ]]; do settings+=("$1"); shift; done
  shift
  (unset LC_ALL LANG LANGUAGE LC_MESSAGES LC_NUMERIC LC_CTYPE; export "${settings[@]}"; "$@")
}

# One folder per locale, each with the same config.txt and yasei.txt.
run_all() {  # folder, environment assignments...
  local folder=$1
  shift
  mkdir -p "$folder"
  printf '0123456789ABCDEF\r\n5\r\n1\r\n0\r\n0\r\n' >"$folder/config.txt"
  printf '\x98\x67%02d\r\n' 1 2 3 4 5 6 7 8 9 10 11 12 >"$folder/yasei.txt"
  (
    cd "$folder" || exit 1
    in_locale "$@" -- bash -c '
      cli=$1
      "$cli" fixed --omote-id=12345 --ura-id=54321 --first=-3 --last=9990
      "$cli" egg --final-only --kawarazu --last=2000
      "$cli" egg --omote-id=1 --ura-id=2 --encoding=utf-8 --output=egg-utf8.txt
      "$cli" wild --id-correction --offset=99999999
      "$cli" delivery --seed=-0xFFFF
      "$cli" dome --first=100 --last=300
      "$cli" find fixed --star --to=300000 --output=found.txt
      "$cli" find dome --from=-2 --to=9990 --limit=3 --output=limited.txt
      "$cli" find fixed --to=99999999999 2>&1
      "$cli" fixed --seed 2>&1
      "$cli" fixed --output=missing/list.txt 2>&1
      "$cli" fixed --seed=１２３Ｇ 2>&1
      "$cli" fixed --offset=-12345678 2>&1
      "$cli" delivery --last=20000 --output=- 2>&1 >/dev/null
      "$cli" find fixed --nature=ひかえ 2>&1
      "$cli" --help >help.txt' _ "$cli" >printed.txt
  )
}

run_all "$work/C" LANG=C
english_settings=(LANG=C.UTF-8 LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8 LC_ALL=de_DE.UTF-8 LANG=ja_JP.eucJP)
japanese_settings=(LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8)
for setting in "${english_settings[@]}" "${japanese_settings[@]}"; do
  folder=$work/$setting
  run_all "$folder" "$setting"
  files=(koteilist.txt egglist.txt egg-utf8.txt yaseilist.txt haitatulist.txt domelist.txt found.txt limited.txt)
  [[ " ${english_settings[*]} " == *" $setting "* ]] && files+=(printed.txt help.txt)
  for file in "${files[@]}"; do
    check "$file under $setting is as under C" bash -c "[[ -s '$work/C/$file' ]] && cmp '$work/C/$file' '$folder/$file'"
  done
done

# What the Japanese says, line by line: the names a script reads as they are, the count of the
# search as the English one has it, where a limit stopped it and the --from= that goes on,
# the range and the system's reason in Japanese.
rows=$(sed -n -E 's/^found\.txt: ([0-9]+) rows?$/\1/p' "$work/C/printed.txt")
check "the English search says how many rows it kept" test -n "$rows"
check "the English search says where the limit stopped it and where the next rows begin" \
  grep -qx 'limited.txt: 3 rows (the limit, at count 0; the next rows from --from=1)' "$work/C/printed.txt"
reason=$(LC_ALL=ja_JP.UTF-8 perl -CO -MPOSIX -e 'setlocale(LC_ALL, ""); print strerror(2)')
check "the system has Japanese reasons ($reason)" bash -c "printf '%s' '$reason' | LC_ALL=C grep -q \$'[\x80-\xff]'"
japanese_number() { sed -E ':a; s/([0-9])([0-9]{3})($|,)/\1,\2\3/; ta' <<<"$1"; }
cat >"$work/japanese.txt" <<JAPANESE
koteilist.txt
egglist.txt
egg-utf8.txt
yaseilist.txt
haitatulist.txt
domelist.txt
$(japanese_number "$rows")件を found.txt に書き込みました。
3件を limited.txt に書き込みました。--limit の件数に達したので、消費数0で検索を止めました。続きは --from=1 で探せます。
quillmarsh-cli: --to には-2,147,483,648～2,147,483,647の整数を指定してください。99999999999は範囲外です。
使い方は「quillmarsh-cli --help」で確かめてください。
quillmarsh-cli: --seed には値を指定してください。
使い方は「quillmarsh-cli --help」で確かめてください。
quillmarsh-cli: missing/list.txt を書き込めませんでした（$reason）。
quillmarsh-cli: --seed に使えない文字「Ｇ」があります。0～9とA～Fだけを指定してください。
使い方は「quillmarsh-cli --help」で確かめてください。
quillmarsh-cli: --offset に書けるのは符号も含めて8文字までです。9文字あります。
使い方は「quillmarsh-cli --help」で確かめてください。
quillmarsh-cli: リストは消費数9,990までです。その先は find で探せます。
quillmarsh-cli: 「ひかえ」という性格はありません。「ひかえめ」ですか？
使い方は「quillmarsh-cli --help」で確かめてください。
JAPANESE
for setting in "${japanese_settings[@]}"; do
  check "the Japanese under $setting" diff "$work/japanese.txt" "$work/$setting/printed.txt"
  check "the Japanese help under $setting" test "$(head -n 1 "$work/$setting/help.txt")" = "使い方: quillmarsh-cli リスト [オプション]"
  check "the help under $setting is as long as the English" \
    test "$(wc -l <"$work/$setting/help.txt")" -ge "$(($(wc -l <"$work/C/help.txt") - 5))"
done

# Which variable names the language, and in which codeset Japanese can be shown.
usage_line() { in_locale "$@" -- "$cli" bogus 2>&1 | head -n 1; }
english="quillmarsh-cli: unknown list bogus: fixed, egg, wild, delivery or dome"
japanese="quillmarsh-cli: 「bogus」というリストはありません。fixed、egg、wild、delivery、dome のどれかを指定してください。"
while IFS='|' read -r name language settings; do
  [[ -z $name || $name == \#* ]] && continue
  read -r -a words <<<"$settings"
  expected=$english
  [[ $language == japanese ]] && expected=$japanese
  check "$name: $language" test "$(usage_line "${words[@]}")" = "$expected"
done <<'CASES'
LC_ALL over LANG|english|LC_ALL=C LANG=ja_JP.UTF-8
LC_ALL over LC_MESSAGES|japanese|LC_ALL=ja_JP.UTF-8 LC_MESSAGES=C
LC_MESSAGES over LANG|japanese|LC_MESSAGES=ja_JP.UTF-8 LANG=C
an empty LC_ALL is not set|japanese|LC_ALL= LANG=ja_JP.UTF-8
LC_CTYPE is not the messages|english|LC_CTYPE=ja_JP.UTF-8 LANG=C
the language alone|english|LANG=ja
Japanese not in UTF-8|english|LANG=ja_JP.eucJP
a name that is not Japanese|english|LANG=jam_JM.UTF-8
CASES

echo "$passes passed, $failures failed"
((failures == 0))
