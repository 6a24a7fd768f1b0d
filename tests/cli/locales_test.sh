#!/usr/bin/env bash
# No locale reaches a list: every list, a search and the UTF-8 encoding write the same
# bytes, and the command line prints the same English, under C, ja_JP.UTF-8, en_US.UTF-8
# and a locale whose numbers take a decimal comma, set by LANG or by LC_ALL.
#
# usage: locales_test.sh QUILLMARSH-CLI
set -uo pipefail
cli=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
passes=0

# One folder per locale, each with the same config.txt and yasei.txt.
run_all() {  # folder, environment assignments...
  local folder=$1
  shift
  mkdir -p "$folder"
  printf '0123456789ABCDEF\r\n5\r\n1\r\n0\r\n0\r\n' >"$folder/config.txt"
  printf '\x98\x67%02d\r\n' 1 2 3 4 5 6 7 8 9 10 11 12 >"$folder/yasei.txt"
  (
    cd "$folder" || exit 1
    unset LC_ALL LANG LANGUAGE LC_MESSAGES LC_NUMERIC LC_CTYPE
    export "$@"
    {
      "$cli" fixed --omote-id=12345 --ura-id=54321 --first=-3 --last=9990
      "$cli" egg --final-only --kawarazu --last=2000
      "$cli" egg --omote-id=1 --ura-id=2 --encoding=utf-8 --output=egg-utf8.txt
      "$cli" wild --id-correction --offset=99999999
      "$cli" delivery --seed=-0xFFFF
      "$cli" dome --first=100 --last=300
      "$cli" find fixed --star --to=300000 --output=found.txt
      "$cli" --help
      "$cli" fixed --seed 2>&1
      "$cli" fixed --output=missing/list.txt 2>&1
    } >printed.txt
  )
}

run_all "$work/C" LANG=C
for setting in LANG=ja_JP.UTF-8 LANG=en_US.UTF-8 LC_ALL=ja_JP.UTF-8 LC_ALL=en_US.UTF-8 LC_ALL=de_DE.UTF-8 \
  LANG=ja_JP.eucJP; do
  folder=$work/$setting
  run_all "$folder" "$setting"
  for file in koteilist.txt egglist.txt egg-utf8.txt yaseilist.txt haitatulist.txt domelist.txt found.txt printed.txt; do
    if [[ -s $work/C/$file ]] && cmp -s "$work/C/$file" "$folder/$file"; then
      passes=$((passes + 1))
    else
      echo "FAIL: $file under $setting differs from C: $(cmp "$work/C/$file" "$folder/$file" 2>&1 | head -n 1)"
      failures=$((failures + 1))
    fi
  done
done
echo "$passes passed, $failures failed"
((failures == 0))
