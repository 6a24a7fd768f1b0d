#!/usr/bin/env bash
# What the README, the Japanese guide and the developers' document promise, run as they
# say, from the repository:
#   - every program of the developers' table is where the table says;
#   - every path, picture, script and example command either names exists or runs;
#   - the guide shows the lists' real headers, the window's real labels and only options
#     that the command line has;
#   - the packaging command makes both archives, holding what they say they hold, with
#     READMEs that Notepad and Linux viewers read;
#   - the run command opens the window (under Xvfb), which a close request ends with 0.
# Run after the builds (scripts/test.sh does).
#
# usage: readme_test.sh SEND-CLOSE-REQUEST
set -uo pipefail
send_close=$(realpath "$1")
repo=$(cd "$(dirname "$0")/../.." && pwd)
source "$repo/tests/e2e/e2e.sh"
cd "$repo"
failures=0
passes=0
check() {  # check NAME COMMAND...: the command must succeed
  if "${@:2}"; then passes=$((passes + 1)); else echo "FAIL: $1"; failures=$((failures + 1)); fi
}
work=$(mktemp -d)
run_pid=
cleanup() {
  [[ -n $run_pid ]] && kill "$run_pid" 2>/dev/null
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT

# ---- The table of programs ----

developing=docs/DEVELOPING.md
# Rows such as: | `quillmarsh` | `build/quillmarsh` | the window on Linux (FLTK) |
mapfile -t table < <(sed -n -E 's/^\| `([^`]+)` \| `([^`]+)` \|.*/\1 \2/p' "$developing")
check "$developing's table names four programs" test "${#table[@]}" -eq 4
for row in "${table[@]}"; do
  read -r program path <<<"$row"
  check "$program is at $path" test -f "$path" -a -x "$path"
  check "$path is $program" test "$(basename "$path")" = "$program"
done

# ---- The paths they name, and their example commands ----

guides=(README.md README.ja.md)
for guide in "${guides[@]}" "$developing"; do
  # Every `folder/file` of the tree it names, and LICENSE.
  for path in $(grep -o '`[A-Za-z_.-]*/[A-Za-z_./-]*`' "$guide" | tr -d '`' | sort -u) LICENSE BENCHMARKS.md; do
    case $path in build*|*/|./*) continue ;; esac
    check "$guide's $path exists" test -e "$path"
  done
  # Every picture and page it links to, from its own folder; pictures are PNG.
  for link in $(grep -o '](\([^)#]*\))' "$guide" | sed -E 's/^\]\((.*)\)$/\1/' | sort -u); do
    link=$(dirname "$guide")/$link
    check "$guide links to $link, which exists" test -s "$link"
    [[ $link != *.png ]] || check "$guide's picture $link is a PNG" bash -c "file -b '$link' | grep -q '^PNG image'"
  done
  # Every script it tells you to run.
  for script in $(grep -o 'bash scripts/[a-z-]*\.sh' "$guide" | sed 's/^bash //' | sort -u); do
    check "$guide's $script exists" test -f "$script"
  done
  # The packages it tells you to install are Debian's.
  while read -r packages; do
    check "$guide's apt-get install $packages resolves" bash -c "apt-get -s -qq install $packages >/dev/null"
  done < <(sed -n -E 's/^    (sudo )?apt-get install (.*)$/\2/p' "$guide")
done
check "README.md links to the guide in its first lines" bash -c "head -n 5 README.md | grep -qF '(README.ja.md)'"
for guide in "${guides[@]}"; do
  check "$guide links to $developing" grep -qF "($developing)" "$guide"
done

# The indented example lines of quillmarsh-cli and iconv, run in a folder of their own with
# the programs of build/ on the PATH; each must succeed.
mkdir "$work/examples"
for guide in "${guides[@]}"; do
  # (The synopsis lines, with their LIST and [options], are not examples.)
  mapfile -t examples < <(sed -n -E 's/^    ((quillmarsh-cli [a-z]|iconv ).*)$/\1/p' "$guide" | grep -v -e ' LIST' -e '\[')
  check "$guide has examples to run" test "${#examples[@]}" -ge 3
  # The Japanese guide's reader has a Japanese locale.
  locale=C.UTF-8
  [[ $guide == README.ja.md ]] && locale=ja_JP.UTF-8
  for example in "${examples[@]}"; do
    check "$guide example under $locale: $example" bash -o pipefail -c "cd '$work/examples' && export LC_ALL=$locale && PATH='$repo/build':\$PATH && { $example
} >/dev/null"
  done
done

# Both guides state the same facts: they name the same options, files and numbers (of 100
# and more, which the Japanese one writes as 1,000), beside the placeholders --x and --no-x.
facts() {
  {
    grep -o -- '--[a-z][a-z-]*' "$1" | grep -vx -e '--x' -e '--no-x'
    grep -oE '[A-Za-z_.-]+\.(txt|png|sh|md|exe|zip|gz|h|cpp)' "$1" | grep -vx -e README.md -e README.ja.md
    sed -E ':a; s/([0-9]),([0-9]{3})/\1\2/; ta' "$1" | grep -oE -- '-?[0-9]+' | awk '$1 >= 100 || $1 <= -100'
  } | sort -u
}
same_facts() {
  local differ
  differ=$(diff <(facts README.md) <(facts README.ja.md) | grep '^[<>]')
  [[ -z $differ ]] || { echo "  named by one guide only (< README.md, > README.ja.md):" $differ; return 1; }
}
check "README.md and README.ja.md name the same options, files and numbers" same_facts

# ---- What the guides say of their examples, checked on the rows they give ----

# Every find example of either guide is one of these; its rows (run where the packaged
# yasei.txt names the slots) must all pass the awk test, which is what both guides say of
# it, in the words each guide uses. ROWS: how many rows, when the guide says.
cli=$repo/build/quillmarsh-cli
mkdir "$work/stated"
cp packaging/yasei.txt "$work/stated/"
slot12=$(iconv -f CP932 -t UTF-8 packaging/yasei.txt 2>/dev/null | tr -d '\r' | sed -n 12p)
[[ -n $slot12 ]] || slot12=$(tr -d '\r' <packaging/yasei.txt | sed -n 12p)
# Each guide as units of text: a table row alone, a paragraph with its lines joined.
units() { awk '/^\|/ { if (p != "") print p; p = ""; print; next } /^$/ { if (p != "") print p; p = ""; next }
  { p = p == "" ? $0 : p " " $0 } END { if (p != "") print p }' "$1" | tr -s ' '; }
# (grep reads to the end: with pipefail, a grep -q that leaves early fails the pipe.)
says() { units "$1" | grep -F -- "$2" >/dev/null; }
every_row() {  # every_row AWK-TEST ROWS
  local against
  against=$(awk -F, "!($1)" <<<"$2" | head -n 3)
  [[ -z $against ]] || { echo "  rows against it: $against"; return 1; }
}
rows_of() {  # the example's list as UTF-8 rows, header lines off
  local heads=1
  [[ $1 == *"find egg"* ]] && heads=2
  (cd "$work/stated" && bash -c "${1/quillmarsh-cli/$cli} --output=- --encoding=utf-8" 2>/dev/null) |
    tr -d '\r' | tail -n +$((heads + 1))
}
stated=$(cat <<CASES
--star --seed=0x0123456789ABCDEF --omote-id=12345 --ura-id=54321 --from=5000 --to=10000000|\$10 == "★" && \$1 >= 5000||colour-variant egg after count 5000|5,000以降の色違いのタマゴ
--star --limit=1 --seed|\$10 == "★" && \$1 == 10714|1|egglist_kensaku.txt: 1 row (the limit, at count 10714; the next rows from --from=10715)|1件を egglist_kensaku.txt に書き込みました。--limit の件数に達したので、消費数10,714で検索を止めました。続きは --from=10715 で探せます。
--sync --nature=ひかえめ,おだやか|\$4 == "○" && (index(\$3, "ひかえめ") == 1) + (index(\$3, "おだやか") == 1) == 1||synchronisation and a calm nature|シンクロが効いて、ひかえめかおだやか
--slot=12 --nature=15|\$2 == "$slot12" && \$3 ~ /^ひかえめ/||the rare 1 % slot with a modest nature|1%の出現枠（12番目）で、性格がひかえめ
--min=31,31,31,31,31,0 --seed|\$3 == 31 && \$4 == 31 && \$5 == 31 && \$6 == 31 && \$7 == 31||first five stats are all 31|H・A・B・C・Dの個体値が31
--min=25,0,25,25,25,25 --max=31,0,31,31,31,31|\$4 == 0 && \$3 >= 25 && \$5 >= 25 && \$6 >= 25 && \$7 >= 25 && \$8 >= 25||A 0, every other stat 25 or more|Aが0で、ほかの5つが25以上
--lineup=OLのアツコ,ウエーターのヒサシ|\$2 == "OLのアツコ" && \$3 == "ウエーターのヒサシ"||begins with two trainers|OLのアツコ、ウエーターのヒサシの順に始まる
--ability=1,2 --inherit=C,S-先 --nature=ひかえめ|\$2 ~ /^ひかえめ/ && \$7 != "夢特性" && index("," \$3 "," \$4 "," \$5, ",C-") && index(\$3 "," \$4 "," \$5 ",", "S-先,")|10|ten modest eggs without the dream ability that inherit C and S from the first parent|夢特性ではなく、Cと「先」の親からのSが遺伝する、ひかえめのタマゴを10個
CASES
)
check "the packaged yasei.txt names slot 12" test -n "$slot12"
for guide in "${guides[@]}"; do
  mapfile -t finds < <(sed -n -E 's/^    (quillmarsh-cli find [a-z].*)$/\1/p' "$guide" | grep -v -e ' LIST' -e '\[')
  check "$guide has find examples" test "${#finds[@]}" -ge 5
  for example in "${finds[@]}"; do
    matched=0
    while IFS='|' read -r key test rows english japanese; do
      [[ $example == *"$key"* ]] || continue
      matched=$((matched + 1))
      said=$english
      [[ $guide == README.ja.md ]] && said=$japanese
      check "$guide says of '$key': $said" says "$guide" "$said"
      kept=$(rows_of "$example")
      check "$guide's '$key' keeps rows" test -n "$kept"
      check "$guide's '$key': every row as it says" every_row "$test" "$kept"
      [[ -z $rows ]] || check "$guide's '$key' keeps $rows rows" test "$(wc -l <<<"$kept")" -eq "$rows"
    done <<<"$stated"
    check "$guide's find example says what it finds, and the test knows it: $example" test "$matched" -eq 1
  done
  # The line the limit example prints, as the guide quotes it: in English, and in Japanese
  # as the command line speaks it under a Japanese locale.
  limit_example=$(printf '%s\n' "${finds[@]}" | grep -e '--star --limit=1' | head -n 1)
  quote='egglist_kensaku.txt: 1 row (the limit, at count [0-9]*; the next rows from --from=[0-9]*)' locale=C.UTF-8
  [[ $guide == README.ja.md ]] &&
    quote='1件を egglist_kensaku.txt に書き込みました。--limit の件数に達したので、消費数[0-9,]*で検索を止めました。続きは --from=[0-9]* で探せます。' locale=ja_JP.UTF-8
  quoted=$(grep -o "$quote" "$guide" | head -n 1)
  check "$guide quotes a line of its limit example" test -n "$quoted"
  check "$guide quotes what its limit example prints under $locale ($quoted)" \
    test "$(cd "$work/stated" && LC_ALL=$locale bash -c "${limit_example/quillmarsh-cli/$cli}" 2>&1)" = "$quoted"
done

# ---- Where a search writes: the search file the program names, never the list ----

# The file find writes for the dome list, as the program names it, and the list beside it
# as it was; each guide, each packaged README and --help name search files, each of them one
# the program writes.
printf 'a list of the player\r\n' >"$work/stated/domelist.txt"
search_file=$(cd "$work/stated" && "$cli" find dome --to=5 | sed -n 's/: .*//p')
# The product's own description of its form and lists, for described (tests/e2e/e2e.sh).
read_description "$(build/tests/form_description | iconv -f CP932 -t UTF-8)"
search_files=$(sed -n -E 's/^list [a-z]+ [^ ]+ [^ ]+ [^ ]+ ([^ ]+) .*/\1/p' <<<"$description")
check "find writes the dome list's search file ($search_file), as the description has it" \
  bash -c "[[ -s '$work/stated/$search_file' ]] && grep -qx '$search_file' <<<'$search_files'"
check "find left domelist.txt as it was" test "$(cat "$work/stated/domelist.txt")" = $'a list of the player\r'
"$cli" --help >"$work/help.txt"
for file in README.md README.ja.md packaging/README.txt packaging/README-en.txt "$work/help.txt"; do
  named=$(grep -oE '[a-z]+_kensaku\.txt' "$file" | sort -u)
  check "$file names a search file" test -n "$named"
  for name in $named; do
    check "$file's $name is a search file of a list" grep -qx "$name" <<<"$search_files"
  done
done

# ---- Every default and range the guides state is the program's ----

# The program's defaults, from the form's description and from what find writes.
first=$(described text 103) last=$(described text 104)
from=$(described search_text 401) to=$(described search_text 402) limit=$(described search_text 403)
min_stat=$(described search_text 480) max_stat=$(described search_text 490)
limit_most=$(described limit_most)
(cd "$work/stated" && "$cli" find dome --output=- | tr -d '\r' | tail -n +2 | cut -d, -f1) >"$work/find-counts"
find_from=$(head -n 1 "$work/find-counts") find_to=$(tail -n 1 "$work/find-counts")
max_last=$(cd "$work/stated" && "$cli" dome --first=9000 --last=99999 --output=- | tr -d '\r' | tail -n 1 | cut -d, -f1)
for value in first last from to limit limit_most min_stat max_stat find_from find_to max_last; do
  check "the program's $value is a number (${!value})" bash -c "[[ '${!value}' =~ ^-?[0-9]+\$ ]]"
done

# The ranges the command line checks: each bound taken, one beyond it refused (exit 2).
takes() {  # takes OPTION-TEMPLATE LOW HIGH LIST [FIXED-ARGUMENT...]: %s in the template is the number
  local template=$1 low=$2 high=$3 list=$4 n
  shift 4
  for n in "$low" "$high"; do
    (cd "$work/stated" && "$cli" find "$list" "${template//%s/$n}" "$@" --output=- >/dev/null 2>&1) ||
      { echo "  $template refuses $n"; return 1; }
  done
  for n in $((low - 1)) $((high + 1)); do
    (cd "$work/stated" && "$cli" find "$list" "${template//%s/$n}" "$@" --output=- >/dev/null 2>&1)
    [[ $? -eq 2 ]] || { echo "  $template takes $n"; return 1; }
  done
}
count_low=-2147483648 count_high=2147483647
# (--limit=1: the first row ends the search, wherever the range ends.)
check "--from takes $count_low to $count_high" takes "--from=%s" "$count_low" "$count_high" dome --to="$count_high" --limit=1
check "--to takes $count_low to $count_high" takes "--to=%s" "$count_low" "$count_high" dome --from="$count_low" --limit=1
check "--nature takes 0 to 24" takes "--nature=%s" 0 24 fixed
check "--slot takes 1 to 12" takes "--slot=%s" 1 12 wild
check "--min takes 0 to 31" takes "--min=0,0,0,%s,0,0" 0 31 delivery
check "--max takes 0 to 31" takes "--max=31,31,31,31,%s,31" 0 31 delivery
check "--lineup takes 0 to 51" takes "--lineup=%s" 0 51 dome
refuses() { (cd "$work/stated" && "$cli" "$@" --output=/dev/null >/dev/null 2>&1); [[ $? -eq 2 ]]; }
check "--limit takes 1" bash -c "cd '$work/stated' && '$cli' find fixed --limit=1 --output=/dev/null >/dev/null"
check "--limit refuses 0" refuses find fixed --limit=0
check "--seed takes 16 digits" bash -c "cd '$work/stated' && '$cli' dome --seed=FFFFFFFFFFFFFFFF --output=/dev/null >/dev/null"
check "--seed refuses 17" refuses dome --seed=1FFFFFFFFFFFFFFFF
check "--offset takes 8 characters" bash -c "cd '$work/stated' && '$cli' dome --offset=-9999999 --output=/dev/null >/dev/null"
check "--offset refuses 9" refuses dome --offset=123456789
check "--offset counts its sign" refuses dome --offset=-12345678
check "a full-width seed is the seed" bash -c "cmp -s <(cd '$work/stated' && '$cli' dome --seed=０ｘ１２３ --output=-) \
  <(cd '$work/stated' && '$cli' dome --seed=0x123 --output=-)"
check "a letter in the seed is refused" refuses dome --seed=123G

# A slot name as long as the guides say: the first 255 bytes of a longer line, whose rest
# names no slot.
mkdir "$work/long"
{ printf '%0300d\n' 0; printf 'second\n'; } >"$work/long/yasei.txt"
long_names() { (cd "$work/long" && "$cli" wild --seed=0123456789ABCDEF --last=40 --output=- | tail -n +2 | cut -d, -f2 | grep -v "^$" | sort -u); }
check "a slot name is at most 255 bytes, and the next line names the next slot" \
  test "$(long_names | awk '{ print length($0) }' | tr '\n' ' ')" = "255 6 "
check "README.md says a name may be 255 bytes" says README.md "A name may be 255 bytes of Shift-JIS long"
check "README.ja.md says a name may be 255 bytes" says README.ja.md "出現枠の名前は、Shift-JISにして255バイトまで"
# The seven-line config.txt of each guide fills the form as the options of its lines do.
for guide in "${guides[@]}"; do
  mkdir -p "$work/config-${guide%%.*}"
  awk '/^## config\.txt/ { on = 1 } on && /^    / { print substr($0, 5); n++ } on && n && !/^    / { exit }' "$guide" \
    >"$work/config-${guide%%.*}/config.txt"
  check "$guide's config.txt example has seven lines" test "$(wc -l <"$work/config-${guide%%.*}/config.txt")" -eq 7
  mapfile -t lines <"$work/config-${guide%%.*}/config.txt"
  boxes=()
  [[ ${lines[2]:-} == 1 ]] && boxes+=(--metamon)
  [[ ${lines[3]:-} == 1 ]] && boxes+=(--kawarazu)
  [[ ${lines[4]:-} == 1 ]] && boxes+=(--final-only)
  check "$guide's config.txt example is its seven settings" cmp -s \
    <(cd "$work/config-${guide%%.*}" && "$cli" egg --output=-) \
    <(cd "$work/stated" && "$cli" egg --seed="${lines[0]:-}" --offset="${lines[1]:-}" "${boxes[@]}" \
      --omote-id="${lines[5]:-}" --ura-id="${lines[6]:-}" --output=-)
done

# What the guides say find does not share with the window's form.
check "find refuses --first" refuses find fixed --first=5
check "find refuses --last" refuses find fixed --last=5
check "README.md says find refuses them" says README.md "replace \`--first\` and \`--last\` (which \`find\` refuses)"
check "README.ja.md says find refuses them" says README.ja.md "\`find\` に \`--first\` や \`--last\` を付けるとエラーになります"

# Japanese numbers: 1,000 and 10,000,000 (what the guide writes; the screen shows 1000).
ja() { sed -E ':a; s/([0-9])([0-9]{3})($|[^0-9])/\1,\2\3/; ta' <<<"$1"; }
states() {  # states GUIDE KEY VALUE: a unit of the guide holds both
  units "$1" | grep -F -- "$2" | grep -F -- "$3" >/dev/null || { echo "  $1: nothing that holds '$2' says '$3'"; return 1; }
}
filled() {  # the program's numbers in place of @first@ and the like
  local text=$1
  text=${text//@first@/$first} text=${text//@last@/$last}
  text=${text//@from@/$from} text=${text//@to@/$to} text=${text//@limit@/$limit}
  text=${text//@min_stat@/$min_stat} text=${text//@max_stat@/$max_stat}
  text=${text//@limit_most@/$limit_most} text=${text//@ja_limit_most@/$(ja "$limit_most")}
  text=${text//@find_from@/$find_from} text=${text//@find_to@/$find_to} text=${text//@max_last@/$max_last}
  text=${text//@ja_last@/$(ja "$last")} text=${text//@ja_to@/$(ja "$to")} text=${text//@ja_limit@/$(ja "$limit")}
  text=${text//@ja_find_to@/$(ja "$find_to")} text=${text//@ja_max_last@/$(ja "$max_last")}
  text=${text//@low@/$count_low} text=${text//@high@/$count_high}
  text=${text//@ja_low@/$(ja "$count_low")} text=${text//@ja_high@/$(ja "$count_high")}
  printf '%s' "$text"
}
while IFS='^' read -r guide key value; do
  [[ -z $guide || $guide == \#* ]] && continue
  key=$(filled "$key") value=$(filled "$value")
  file=$guide
  [[ $guide == --help ]] && file=$work/help.txt
  check "$guide states '$value' ($key)" states "$file" "$key" "$value"
done <<'CASES'
README.md^the last is cut to^(the last is cut to @max_last@)
README.md^| 消費数 | @first@ to^| 消費数 | @first@ to @last@ |
README.md^A missing line (or file)^counts @first@ to @last@
README.md^| 消費数 | the first and last count^whole numbers from @low@ to @high@ | @from@ to @to@ |
README.md^| 最大件数 |^| @limit@ |
README.md^| 最大件数 |^1 to @limit_most@ (a larger number is refused with its range)
README.md^`--limit=N` (N of^the next rows from --from=
README.md^After a search that stopped at 最大件数, 続きを検索^replaces the search file with the next rows
README.md^`--from` and `--to` replace^whole numbers from @low@ to @high@ (default @find_from@ and @find_to@;
README.md^| `--nature=N[,N…]` |^by number 0 to 24
README.md^| `--slot=N[,N…]` |^numbered 1 to 12
README.md^| `--min=H,A,B,C,D,S` |^(0 to 31)
README.md^| `--max=H,A,B,C,D,S` |^(0 to 31)
README.md^| `--lineup=T[,T…]` |^by number 0 to 51
README.md^`--limit=N` (N of^`--limit=N` (N of 1 or more)
README.md^Every TEXT is read as the form reads^at most 16 digits
README.md^Make the range longer^(the search window starts at @from@ to @to@)
README.md^| 個体値 以上, 以下 |^| @min_stat@ and @max_stat@ |
README.md^The window's range starts at^starts at @from@ to @to@; `quillmarsh-cli find` without `--from` and `--to` searches @find_from@ to @find_to@.
README.ja.md^| 「消費数:」 | リストにする^最後は@ja_max_last@までで
README.ja.md^| 「消費数」 | @first@～^| 「消費数」 | @first@～@ja_last@ |
README.ja.md^行が足りないとき^消費数は@first@～@ja_last@
README.ja.md^| 「消費数」 | 探す範囲^@ja_low@～@ja_high@の整数を入れます | @from@～@ja_to@ |
README.ja.md^| 「最大件数」 |^| @ja_limit@ |
README.ja.md^| 「最大件数」 |^1～@ja_limit_most@の整数
README.ja.md^「最大件数」で止まったあとは、「続きを検索」^検索のファイルは続きの行で置き換わり
README.ja.md^`--from` と `--to` で探す範囲^@ja_low@～@ja_high@の整数で、省略すると@find_from@と@ja_find_to@です
README.ja.md^消費数の範囲は9,990に縛られず^@ja_low@～@ja_high@の間で
README.ja.md^| `--nature=N[,N…]` |^番号0～24
README.ja.md^| `--slot=N[,N…]` |^番号1～12
README.ja.md^| `--min=H,A,B,C,D,S` |^（0～31）
README.ja.md^| `--max=H,A,B,C,D,S` |^（0～31）
README.ja.md^| `--lineup=T[,T…]` |^番号0～51
README.ja.md^| `--limit=N` |^（1以上）
README.ja.md^| `--seed=TEXT` |^16桁までで、17桁以上はエラー
README.ja.md^範囲が狭すぎないか^初期値は@ja_to@です
README.ja.md^| 「個体値」の「以上」「以下」 |^| 「以上」は@min_stat@、「以下」は@max_stat@ |
README.ja.md^探す範囲の初期値は^検索ウィンドウでは@from@～@ja_to@です。コマンドラインの `quillmarsh-cli find` では、`--from` と `--to` を省略すると@find_from@～@ja_find_to@になります。
README.ja.md^| 「消費数:」 | リストにする^それより大きい数を入れても@ja_max_last@までのリストになります
packaging/README.txt^・「消費数:」^初期値は@first@～@ja_last@。最後は@ja_max_last@まで
packaging/README.txt^消費数の範囲（初期値は^（初期値は@from@～@ja_to@）
packaging/README.txt^「最大件数」（初期値は^「最大件数」（初期値は@ja_limit@）
packaging/README.txt^探す範囲は --from と --to で^（省略すると@find_from@～@ja_find_to@）
packaging/README-en.txt^quillmarsh-cli find does the same over^(at start @find_from@ to @find_to@)
packaging/README-en.txt^The window's 検索… button^(at start @from@ to @to@), 最大件数 (the most rows to keep, at start @limit@;
packaging/README-en.txt^最大件数^1 to @limit_most@
packaging/README.txt^「最大件数」^1～@ja_limit_most@
packaging/README-en.txt^続きを検索^next rows
packaging/README.txt^「続きを検索」^続き
--help^--from=COUNT --to=COUNT^whole numbers from @low@ to @high@ (default @find_from@ and @find_to@)
--help^--limit=N^the next rows
--help^--last=TEXT^at most @max_last@ (default @last@)
--help^--seed=TEXT^at most 16 digits
--help^--nature=N^number 0 to 24
--help^--slot=N^1 to 12
--help^--min=H,A,B,C,D,S^0 to 31
--help^--lineup=T^number 0 to 51
CASES
ja_style() { [[ $(ja 10000000) == 10,000,000 && $(ja -2147483648) == -2,147,483,648 && $(ja 9990) == 9,990 && $(ja 31) == 31 ]]; }
check "numbers in the Japanese style: 10,000,000" ja_style

# The Japanese guide as a Japanese writer writes: no line breaks inside a paragraph, no
# number set off as in English (10 000, 20 %, 16 桁).
check "README.ja.md has no line break inside a paragraph" bash -c "! awk '
  /^(    |\\||#|- |[0-9]+\\. |\\!|\$)/ { prev = 0; next } prev { print FILENAME \": \" FNR \": \" \$0; bad = 1 } { prev = 1 }
  END { exit !bad }' README.ja.md"
check "README.ja.md writes 10,000 and 20%" bash -c "! grep -nE '[0-9] [0-9]{3}|[0-9] %|[0-9] (桁|文字|行|件|人|つ|か所|バイト|ビット|回)' README.ja.md | grep -v '^[0-9]*:    '"

# The JOBS lines run as they say: every build of the script gets that many jobs.
real_cmake=$(command -v cmake)
mkdir "$work/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s"\nexec "%s" "$@"\n' "$work/cmake.log" "$real_cmake" >"$work/bin/cmake"
chmod +x "$work/bin/cmake"
jobs_lines=$(sed -n -E 's/^    (JOBS=[0-9]+ bash scripts\/[a-z-]+\.sh)( .*)?$/\1/p' "${guides[@]}" "$developing" | sort -u)
check "the guides name a JOBS line" test -n "$jobs_lines"
while read -r jobs_line; do
  [[ -n $jobs_line ]] || continue
  : >"$work/cmake.log"
  if PATH="$work/bin:$PATH" bash -c "$jobs_line" >"$work/jobs.log" 2>&1; then
    passes=$((passes + 1))
  else
    echo "FAIL: $jobs_line"
    sed 's/^/  /' "$work/jobs.log" | tail -n 20
    failures=$((failures + 1))
  fi
  jobs=${jobs_line#JOBS=}
  jobs=${jobs%% *}
  builds=$(grep -c -- '^--build ' "$work/cmake.log" || true)
  check "$jobs_line builds ($builds builds)" test "$builds" -ge 1
  check "$jobs_line gives every build $jobs jobs" bash -c "! grep -- '^--build ' '$work/cmake.log' | grep -qv -- ' -j $jobs\( \|\$\)'"
done <<<"$jobs_lines"

# ---- The guide speaks the window's and the lists' words ----

# The header line of each list (the egg list's second line), as the guide must quote it.
header_of() {  # list options...
  local line=1
  [[ $1 == egg ]] && line=2
  (cd "$work/examples" && "$repo/build/quillmarsh-cli" "$@" --last=0 --output=- | iconv -f CP932 -t UTF-8 |
    tr -d '\r' | sed -n "${line}p")
}
# Every list of the table, and the final view of one that has it.
while read -r _ name _ _ final; do
  views=("$name")
  [[ $final != final ]] || views+=("$name --final-only")
  for list in "${views[@]}"; do
    # shellcheck disable=SC2086
    header=$(header_of $list)
    check "README.ja.md quotes the header of $list: $header" grep -qF "\`$header\`" README.ja.md
  done
done < <(grep '^list ' <<<"$description")
# Every button and box of the form, by its text.
while read -r _ id label; do
  ((id >= 200)) || continue
  check "README.ja.md names $label" grep -qF "$label" README.ja.md
done < <(grep '^text ' <<<"$description")
# Every option it names is one of the command line's, or of scripts/web.sh.
help=$(build/quillmarsh-cli --help; sed -n -E 's/^#   scripts\/web\.sh (--[a-z-]+).*/\1/p' scripts/web.sh)
for option in $(grep -o -- '--[a-z][a-z-]*' README.ja.md | sort -u); do
  check "quillmarsh-cli knows README.ja.md's $option" grep -qF -- "$option" <<<"$help"
done

# ---- The packaging command ----

command=$(sed -n -E 's/^    (bash scripts\/package\.sh).*/\1/p' README.md | head -n 1)
check "the README names the packaging command" test "$command" = "bash scripts/package.sh"
if $command >"$work/package.log" 2>&1; then
  passes=$((passes + 1))
else
  echo "FAIL: $command"
  sed 's/^/  /' "$work/package.log"
  failures=$((failures + 1))
fi
version=$(sed -n -E 's/^set\(QUILLMARSH_VERSION ([^)]+)\)$/\1/p' CMakeLists.txt)
linux=build/quillmarsh-$version-linux-x86_64.tar.gz
windows=build-windows/quillmarsh-$version-windows-x64.zip
check "the Linux archive is where the README says" grep -qF "build/quillmarsh-*-linux-x86_64.tar.gz" README.md
check "the Windows archive is where the README says" grep -qF "build-windows/quillmarsh-*-windows-x64.zip" README.md
check "$linux exists" test -s "$linux"
check "$windows exists" test -s "$windows"
holds() {  # archive-listing, expected names...
  local listing=$1
  shift
  [[ $(sort <<<"$listing" | tr '\n' ' ') == "$(printf '%s\n' "$@" | sort | tr '\n' ' ')" ]] ||
    { echo "  holds: $(tr '\n' ' ' <<<"$listing")"; return 1; }
}
linux_files=$(tar tzf "$linux" 2>/dev/null | sed -n 's|^[^/]*/\(.\+\)$|\1|p')
windows_files=$(unzip -Z1 "$windows" 2>/dev/null | sed -n 's|^[^/]*/\(.\+\)$|\1|p')
check "the Linux archive holds the programs, both READMEs, LICENSE and yasei.txt" \
  holds "$linux_files" quillmarsh quillmarsh-cli README.txt README-en.txt LICENSE yasei.txt
check "the Windows archive holds the programs, both READMEs, LICENSE and yasei.txt" \
  holds "$windows_files" quillmarsh.exe quillmarsh-cli.exe README.txt README-en.txt LICENSE.txt yasei.txt
mkdir "$work/unpacked"
tar xzf "$linux" -C "$work/unpacked" && unzip -q "$windows" -d "$work/unpacked"
for exe in "$work"/unpacked/*/quillmarsh*; do
  check "$(basename "$exe") in its package is stripped" bash -c "! objdump -h '$exe' | grep -q debug_info"
done
# The Windows programs need nothing but the system's libraries, ask for no rights, and
# carry their version for Explorer.
for exe in "$work"/unpacked/*/*.exe; do
  dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr '[:lower:]' '[:upper:]' | sort | tr '\n' ' ')
  check "$(basename "$exe") imports system DLLs only ($dlls)" \
    bash -c "! grep -qvE '^(KERNEL32|USER32|GDI32|SHELL32|COMCTL32|ADVAPI32|MSVCRT)\.DLL\$' <<<'$(tr ' ' '\n' <<<"$dlls" | sed '/^$/d')'"
  check "$(basename "$exe") carries its version $version" bash -c "iconv -f UTF-16LE -t UTF-8 -c '$exe' | grep -aq 'ProductVersion.$version'"
done
check "quillmarsh.exe runs as the user who starts it" bash -c "grep -aq 'level=\"asInvoker\"' '$work/unpacked/quillmarsh-$version-windows-x64/quillmarsh.exe'"
check "the packaged yasei.txt is the repository's" cmp -s "$work/unpacked/quillmarsh-$version-windows-x64/yasei.txt" packaging/yasei.txt
# The zip's READMEs for Notepad (UTF-8 with a byte-order mark, CR LF), the tar.gz's plain
# UTF-8; both the repository's text with the version filled in, each with the lines marked
# for its platform and without those marked for the other.
for_platform() {  # for_platform Windows|Linux FILE: the README as that package holds it
  local other=Windows
  [[ $1 == Windows ]] && other=Linux
  sed "/^\[$other\] /d; s/^\[$1\] //" "$2"
}
for readme in README.txt README-en.txt; do
  in_zip=$work/unpacked/quillmarsh-$version-windows-x64/$readme
  in_tar=$work/unpacked/quillmarsh-$version-linux-x86_64/$readme
  check "the packaged $readme names the version" grep -q "^quillmarsh $version$" "$in_tar"
  check "the tar.gz's $readme is packaging/$readme for Linux, plain UTF-8" \
    bash -c "iconv -f UTF-8 -t UTF-8 '$in_tar' >/dev/null && ! grep -q \$'\\r' '$in_tar' && cmp -s '$in_tar' <($(declare -f for_platform); for_platform Linux packaging/$readme | sed 's/@QUILLMARSH_VERSION@/$version/; s/@QUILLMARSH_LICENSE_FILE@/LICENSE/')"
  check "the zip's $readme is packaging/$readme for Windows, with a byte-order mark and CR LF" \
    bash -c "cmp -s '$in_zip' <(printf '\\xef\\xbb\\xbf'; $(declare -f for_platform); for_platform Windows packaging/$readme | sed 's/@QUILLMARSH_VERSION@/$version/; s/@QUILLMARSH_LICENSE_FILE@/LICENSE.txt/; s/\$/\\r/')"
  # Each speaks of what its package holds only.
  check "the zip's $readme names no Linux program nor package" bash -c "! grep -nE 'apt-get|\\./quillmarsh|Linux|LICENSE([^.]|\$)' '$in_zip'"
  check "the tar.gz's $readme names no Windows program" bash -c "! grep -nE '\\.exe|Program Files|Notepad|メモ帳|LICENSE\\.txt' '$in_tar'"
done
check "README.txt is the Japanese one" grep -q "起動のしかた" "$work/unpacked/quillmarsh-$version-linux-x86_64/README.txt"
# Notepad with a CP932 font shows each CP932 byte as one column: the columns of every
# indented block (two spaces or more between them) must start at the same bytes.
# Notepad does not always wrap lines: a line fits 80 columns, an example command aside.
for readme in README.txt README-en.txt; do
  for platform in Windows Linux; do
    check "packaging/$readme for $platform has lines of 80 columns at most" bash -c "$(declare -f for_platform); ! for_platform $platform packaging/$readme | iconv -f UTF-8 -t CP932 |
      LC_ALL=C awk 'length > 80 && !/^  quillmarsh-cli / { print \"  line \" FNR \": \" length \" columns\"; bad = 1 } END { exit !bad }'"
    check "packaging/$readme for $platform aligns in Notepad" bash -c "$(declare -f for_platform); for_platform $platform packaging/$readme | iconv -f UTF-8 -t CP932 | LC_ALL=C awk '
      function columns(line,   at, gap, found) {
        found = \"\"; at = 0
        while (match(substr(line, at + 1), /[^ ]  +[^ ]/)) { at += RSTART + RLENGTH - 1; found = found \" \" at }
        return found
      }
      /^  [^ ]/ { c = columns(\$0); if (c != \"\" && shown != \"\" && c != shown) { print \"  line \" FNR \" starts its columns at\" c \", the line above at\" shown; bad = 1 }
                  if (c != \"\") shown = c; next }
      { shown = \"\" }
      END { exit bad }'"
  done
done

# ---- The run command ----

run_command=$(sed -n -E 's/^    (bash scripts\/run\.sh).*/\1/p' README.md | head -n 1)
check "the README names the run command" test "$run_command" = "bash scripts/run.sh"
check "an X server starts for the window" start_xvfb 1024x768x24 "$work/xvfb.log"
mkdir "$work/folder"
(cd "$work/folder" && exec bash "$repo/scripts/run.sh") >"$work/run.log" 2>&1 &
run_pid=$!
title="quillmarsh ver$version"
window=
run_ended() { ! kill -0 "$run_pid" 2>/dev/null; }
window_or_end() {
  window=$(xdotool search --onlyvisible --name "^${title//./\\.}\$" 2>/dev/null | head -n 1)
  [[ -n $window ]] || run_ended
}
# until SECONDS COMMAND...: polls until the command succeeds, false after that long.
until_within() {
  local until=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < until)) || return 1
    sleep 0.1
  done
}
# run.sh checks the packages and the build first: on a loaded machine that takes a while.
until_within 600 window_or_end || echo "  no window and run.sh still running after 600 s"
if check "$run_command opens the window" test -n "$window"; then
  "$send_close" "$window"
  until_within 60 run_ended || echo "  run.sh still running 60 s after the close request"
fi
status=0
if ! run_ended; then
  status=timeout
  kill "$run_pid"
else
  wait "$run_pid" || status=$?
fi
run_pid=
check "closing the window ends $run_command with exit code 0 (got $status)" test "$status" = 0
((failures == 0)) || sed 's/^/  run.sh: /' "$work/run.log"

echo "$passes passed, $failures failed"
((failures == 0))
