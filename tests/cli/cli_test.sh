#!/usr/bin/env bash
# quillmarsh-cli as a user types it: the form's cut and parse rules, where lists go,
# exit codes and messages.
set -u
cli=$1 describe=$2
# The English that scripts read; tests/cli/locales_test.sh has the Japanese.
unset LANG LANGUAGE LC_MESSAGES
export LC_ALL=C.UTF-8
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
passes=0
check() {  # check NAME COMMAND...: the command must succeed
  if "${@:2}"; then passes=$((passes + 1)); else echo "FAIL: $1"; failures=$((failures + 1)); fi
}
list() { "$cli" "$@" --output=- 2>/dev/null; }
same_list() { cmp -s <(list $1) <(list $2); }
sjis() { printf '%s\r\n' "$@" | iconv -f UTF-8 -t CP932; }

# Texts typed into the form and texts that must mean the same.
while IFS='|' read -r name a b; do
  [[ -z $name || $name == \#* ]] && continue
  check "$name" same_list "$a" "$b"
done <<'CASES'
seed with prefix keeps 16 digits|fixed --seed=0x0123456789ABCDEF|fixed --seed=0123456789ABCDEF
seed of 16 digits behind a sign and 0x|delivery --seed=-0x0123456789ABCDEF|delivery --seed=-0123456789ABCDEF
minus one as a separate value|dome --seed -1 --last=2|dome --seed=FFFFFFFFFFFFFFFF --last=2
empty seed is 0|delivery --seed= --last=2|delivery --seed=0 --last=2
offset of eight digits|fixed --offset=１２３４５６７８ --last=2|fixed --offset=12345678 --last=2
offset of a sign and seven digits|fixed --offset=+1234567 --last=2|fixed --offset=1234567 --last=2
last above the clamp|dome --first=9985 --last=20000|dome --first=9985 --last=9990
full-width seed, as a Japanese input method types it|fixed --seed=０ｘ０１２３４５６７８９ＡＢＣＤＥＦ|fixed --seed=0x0123456789ABCDEF
full-width lower-case seed|fixed --seed=ａｂｃｄｅｆ|fixed --seed=ABCDEF
full-width sign|dome --seed=－１ --last=2|dome --seed=-1 --last=2
full-width offset and identifiers|fixed --offset=＋３ --omote-id=１２３４５ --ura-id=５４３２１|fixed --offset=3 --omote-id=12345 --ura-id=54321
negative value as separate argument|fixed --first -5 --last 3|fixed --first=0 --last=3
CASES

check "seed behind blanks" cmp -s <(list dome "--seed=  ab" --last=3) <(list dome --seed=AB --last=3)
check "seed behind blanks keeps 16 digits" cmp -s <(list fixed "--seed=   0123456789ABCDEF") <(list fixed --seed=0123456789ABCDEF)
check "blanks after the number" cmp -s <(list fixed "--seed=ab  " "--offset=3　") <(list fixed --seed=AB --offset=3)
check "full-width blanks around" cmp -s <(list fixed "--seed=　ab　" "--last=　５　") <(list fixed --seed=AB --last=5)
check "lists differ when they should" bash -c "! cmp -s <('$cli' fixed --output=-) <('$cli' fixed --offset=1 --output=-)"

# The first dome row of the example seed, to the byte.
check "dome row bytes" cmp -s <(list dome --seed=0123456789ABCDEF --last=0) \
  <(sjis "消費数,1,2,3,4,5,6" "0,OLのアツコ,おぼっちゃまのアンソニー,ベーカリーのユリエ,ポケモンブリーダーのヒロユキ,ポケモンブリーダーのユキエ,パラソルおねえさんのヒヅキ")

# Lists go to their own names in the working folder, and the name is printed: every list
# of the table, as the product describes it.
described_lists=$("$describe" | grep -a '^list ') || { echo "FAIL: the description names no list"; exit 1; }
while read -r _ name file _; do
  check "$name prints its file" test "$("$cli" "$name" --last=5)" = "$file"
  check "$name writes its file" test -s "$file"
done <<<"$described_lists"
check "--output=PATH" test "$("$cli" dome --output=elsewhere.txt)" = "elsewhere.txt"
check "--output PATH" test "$("$cli" dome --output other.txt)" = "other.txt"
check "--output=- prints only the list" test "$("$cli" dome --last=0 --output=- | head -c 6 | od -An -tx1 | tr -d ' ')" = "8fc194ef9094"

# config.txt pre-fills the form before the options apply.
list egg --seed=0123456789ABCDEF --offset=2 --final-only --last=4 >typed.txt
list delivery --seed=5 --last=4 >plain.txt
printf '0123456789ABCDEF\r\n2\r\n0\r\n0\r\n1\r\n' >config.txt
check "config.txt fills seed, offset, final-only" cmp -s <(list egg --last=4) typed.txt
check "options override config.txt" cmp -s <(list delivery --seed=5 --offset=0 --last=4) plain.txt
rm -f config.txt

# yasei.txt names the slots of the wild list.
printf 's0\ns1\ns2\ns3\ns4\ns5\ns6\ns7\ns8\ns9\ns10\ns11\n' >yasei.txt
check "wild list reads yasei.txt" cmp -s <(list wild --seed=0123456789ABCDEF --last=1 --omote-id=12345 --ura-id=54321) \
  <(sjis "消費数,出現,性格,シンクロ,性格値,色違い" "0,s0,おだやか　,,C970BCEF," "1,s5,れいせい　,×,4CD6158A,")
rm -f yasei.txt

# Usage errors: exit 2, one line naming the problem and where help is, nothing on standard output.
usage_error() {  # expected problem, arguments...
  "$cli" "${@:2}" >out.txt 2>err.txt
  [[ $? -eq 2 && ! -s out.txt && $(wc -l <err.txt) -eq 2 ]] &&
    [[ $(head -n 1 err.txt) == "quillmarsh-cli: $1" && $(tail -n 1 err.txt) == "Try 'quillmarsh-cli --help'." ]]
}
while IFS='|' read -r name problem args; do
  [[ -z $name || $name == \#* ]] && continue
  read -r -a words <<<"$args"
  check "$name" usage_error "$problem" "${words[@]}"
done <<'CASES'
unknown list|unknown list window: fixed, egg, wild, delivery or dome|window
unknown option|unknown option --colour|fixed --colour
missing value|option --seed needs a value|fixed --seed
missing output|option --output needs a value|fixed --output
flag with a value|unknown option --metamon=1|fixed --metamon=1
option that only starts like one|unknown option --seeds=5|fixed --seeds=5
output that only starts like one|unknown option --outputx=a|dome --outputx=a
no- of a text|unknown option --no-seed|dome --no-seed
two lists|one list is given at a time, not fixed and dome|fixed dome
no list|a list name is needed: fixed, egg, wild, delivery or dome|
options but no list|a list name is needed: fixed, egg, wild, delivery or dome|--metamon
CASES
# A space inside a number, and a text of config.txt that is no number, are usage errors too.
check "seed grouped by spaces" usage_error "--seed has a space inside its number: type its digits together" \
  fixed "--seed=0123 4567 89AB CDEF"
check "offset with a full-width space inside" usage_error "--offset has a space inside its number: type its digits together" \
  fixed "--offset=１　２"
printf '36D30EA2G\r\n5\r\n' >config.txt
check "config.txt seed that is no number" usage_error "config.txt line 1 (the seed) cannot hold 'G': type 0-9 and A-F only" fixed
check "an option's seed in place of config.txt's" test "$("$cli" fixed --seed=1 --last=1)" = koteilist.txt
printf '1\r\n5\r\n0\r\n0\r\n0\r\n12345\r\n54321 0\r\n' >config.txt
check "config.txt ura ID that is no number" usage_error \
  "config.txt line 7 (the ura ID) has a space inside its number: type its digits together" fixed
printf '1\r\n5\r\n0\r\n0\r\n0\r\n１２３４５\r\n54321\r\n' | iconv -f UTF-8 -t CP932 >config.txt
check "config.txt lines 6 and 7 are the identifiers" cmp -s <(list fixed) <(list fixed --omote-id=12345 --ura-id=54321)
rm -f config.txt

# A list over another range than typed is written as the window writes it, and says so.
note() {  # expected note (empty: none), arguments...
  "$cli" "${@:2}" >out.txt 2>err.txt
  [[ $? -eq 0 && -s out.txt && $(cat err.txt) == "${1:+quillmarsh-cli: $1}" ]]
}
check "a last count above 9990" note "the list ends at count 9990; find searches beyond it" dome --last=20000
check "a first count after the last" note "--first 2000 is after --last 1000: the list holds its header only" dome --first=2000
check "a range as typed says nothing" note "" dome --first=5 --last=9990 --omote-id=1
check "a star search with both IDs 0" note \
  "the colour variant marks were judged for IDs 0: give your own with --omote-id and --ura-id" find fixed --star --to=5000
check "a star search with an ID says nothing" note "" find fixed --star --to=5000 --ura-id=7

for help in --help -h; do
  check "$help prints the usage" bash -c "'$cli' $help | grep -q '^usage: quillmarsh-cli LIST'"
  check "$help exits 0" "$cli" "$help"
done
check "--version" test "$("$cli" --version)" = "quillmarsh-cli 1.04b"

# Boxes cleared as well as ticked; the last one given wins.
list egg --last=5 >clear.txt
list egg --metamon --kawarazu --final-only --last=5 >ticked.txt
printf '\r\n\r\n1\r\n1\r\n1\r\n' >config.txt
check "--no- clears what config.txt ticked" cmp -s <(list egg --no-metamon --no-kawarazu --no-final-only --last=5) clear.txt
check "config.txt ticks what no option clears" cmp -s <(list egg --last=5) ticked.txt
rm -f config.txt
check "the last of --x and --no-x wins" cmp -s <(list fixed --id-correction --no-id-correction --omote-id=1 --last=50) \
  <(list fixed --omote-id=1 --last=50)
check "the last of --no-x and --x wins" cmp -s <(list egg --no-final-only --final-only --last=5) <(list egg --final-only --last=5)
check "a cleared box differs from a ticked one" bash -c "! cmp -s <('$cli' egg --final-only --output=-) <('$cli' egg --output=-)"

# find: the list's rows, only those kept, in the list's search file beside it, the list
# itself as it was; the name and the count printed.
check "find without a filter is the plain list" cmp -s <(list find dome --seed=5 --from=-3 --to=9990) \
  <(list dome --seed=5 --first=-3 --last=9990)
check "find reaches past 9990" test "$("$cli" find dome --from=9990 --to=10005 --output=- 2>/dev/null | wc -l)" -eq 17
printf 'a list of the player\r\n' >koteilist.txt
check "find prints the file and the rows kept" test "$("$cli" find fixed --star --seed=0123456789ABCDEF \
  --omote-id=12345 --ura-id=54321)" = "koteilist_kensaku.txt: 2 rows"
check "find writes the list's search file" bash -c "iconv -f CP932 -t UTF-8 koteilist_kensaku.txt | sed -n 2p | grep -qx $'228,てれや　　,○,EC10081B,★\\r'"
check "find leaves the list as it was" test "$(cat koteilist.txt)" = $'a list of the player\r'
check "--output= still names any file" bash -c "'$cli' find fixed --star --output=chosen.txt >/dev/null && test -s chosen.txt"
rm -f koteilist.txt chosen.txt
check "one row is a row" test "$("$cli" find fixed --star --seed=0123456789ABCDEF --omote-id=12345 --ura-id=54321 --to=9000)" \
  = "koteilist_kensaku.txt: 1 row"
nature_utf8=$(printf 'いじっぱり')
nature_cp932=$(printf 'いじっぱり' | iconv -f UTF-8 -t CP932)
check "a nature named in UTF-8" cmp -s <(list find wild "--nature=$nature_utf8" --sync) <(list find wild --nature=3 --sync)
check "a nature named in CP932" cmp -s <(list find wild "--nature=$nature_cp932" --sync) <(list find wild --nature=3 --sync)
check "a nature keeps only its rows" bash -c "'$cli' find fixed --nature=3 --output=- | iconv -f CP932 -t UTF-8 | tail -n +2 | cut -d, -f2 | sort -u | grep -qx 'いじっぱり'"
kawarazu_utf8=$(printf '変わらず')
check "the egg list knows kawarazu" test "$("$cli" find egg --kawarazu "--nature=$kawarazu_utf8" --output=- | wc -l)" -gt 400

# Names as the list writes them, with their full-width filling, or as typed without it.
while IFS='|' read -r name list typed plain; do
  [[ -z $name || $name == \#* ]] && continue
  check "$name (UTF-8)" cmp -s <(list find $list "--nature=$typed") <(list find $list "--nature=$plain")
  check "$name (CP932)" cmp -s <(list find $list "--nature=$(printf '%s' "$typed" | iconv -f UTF-8 -t CP932)") \
    <(list find $list "--nature=$plain")
done <<'CASES'
a nature with its filling|fixed --to=3000|ひかえめ　|15
a nature with two fillings|wild --to=3000|すなお　　|6
a nature with more filling than the list's|delivery --to=3000|まじめ　　　　|12
a full name needs no filling|fixed --to=3000|がんばりや|0
kawarazu with its filling|egg --kawarazu --to=3000|変わらず　|変わらず
CASES
check "a half-width space is no filling" usage_error "there is no nature 'ひかえめ ': did you mean 'ひかえめ'?" \
  find fixed "--nature=ひかえめ "

# The command line meets a player half-way: katakana for hiragana, a Japanese comma for a
# comma, the list's ♂ and ♀, full-width digits in every number.
while IFS='|' read -r name list typed plain; do
  [[ -z $name || $name == \#* ]] && continue
  check "$name" cmp -s <(list find $list "$typed") <(list find $list "$plain")
  check "$name (CP932)" cmp -s <(list find $list "$(printf '%s' "$typed" | iconv -f UTF-8 -t CP932)") <(list find $list "$plain")
done <<'CASES'
a nature in katakana|fixed --to=3000|--nature=ヒカエメ|--nature=15
natures apart at 、 and ，|wild --to=3000|--nature=ひかえめ、おだやか，3|--nature=15,20,3
a trainer in hiragana|dome --to=300000|--lineup=おまわりさんのじぇふ|--lineup=7
♀ as the list writes it|egg --final-only --to=3000|--gender=♀|--gender=female
メス|egg --final-only --to=3000|--gender=メス|--gender=female
おす in hiragana|egg --final-only --to=3000|--gender=おす|--gender=male
full-width range and limit|fixed --star|--to=１００００|--to=10000
full-width stats apart at 、|delivery --to=30000|--min=３０、０、０、０、０、０|--min=30,0,0,0,0,0
full-width nature number|fixed --to=3000|--nature=１５|--nature=15
full-width abilities|egg --final-only --to=3000|--ability=１，２|--ability=1,2
full-width limit|fixed --to=3000|--limit=３|--limit=3
CASES
printf 'くさむら\nどうくつ\n' | iconv -f UTF-8 -t CP932 >yasei.txt
check "a slot name in katakana" cmp -s <(list find wild --slot=ドウクツ --to=3000) <(list find wild --slot=2 --to=3000)
check "a full-width slot number" cmp -s <(list find wild --slot=１２ --to=3000) <(list find wild --slot=12 --to=3000)
rm yasei.txt


# Slots by the names yasei.txt gives them; a name on two lines is both slots, a number is
# always the line's number.
printf '枠01\n枠02\n枠03\n枠04\n枠05\n枠06\n枠07\n枠08\n枠09\n7\n枠11\n枠01\n' | iconv -f UTF-8 -t CP932 >yasei.txt
check "a slot by its name" cmp -s <(list find wild --slot=枠03 --to=3000) <(list find wild --slot=3 --to=3000)
check "a slot named in CP932" cmp -s <(list find wild "--slot=$(printf '枠11' | iconv -f UTF-8 -t CP932)" --to=3000) \
  <(list find wild --slot=11 --to=3000)
check "a name on two lines is both slots" cmp -s <(list find wild --slot=枠01 --to=3000) <(list find wild --slot=1,12 --to=3000)
check "that name keeps the rows of both" bash -c "'$cli' find wild --slot=枠01 --to=3000 --output=- | iconv -f CP932 -t UTF-8 | tail -n +2 | cut -d, -f2 | sort -u | tr '\n' ' ' | grep -qx '枠01 '"
check "a number is the line's number, not a name" cmp -s <(list find wild --slot=7 --to=3000) <(list find wild --slot=枠07 --to=3000)
check "names and numbers together" cmp -s <(list find wild --slot=2,枠04 --to=3000) <(list find wild --slot=4,2 --to=3000)
rm yasei.txt

# A filter given twice: the last one counts, for every filter. Each case's two values
# keep different rows, so adding them up or keeping the first would show.
while IFS='|' read -r name list first second; do
  [[ -z $name || $name == \#* ]] && continue
  check "$name given twice: the last counts" same_list "find $list $first $second" "find $list $second"
  check "$name: its two values keep different rows" bash -c "! cmp -s <('$cli' find $list $first --output=- 2>/dev/null) <('$cli' find $list $second --output=- 2>/dev/null)"
done <<'CASES'
nature|fixed --to=3000|--nature=1|--nature=2,3
slot|wild --to=3000|--slot=1,2|--slot=3
lineup|dome --to=300000|--lineup=0|--lineup=1
min|delivery --to=30000|--min=30,0,0,0,0,0|--min=0,30,0,0,0,0
max|delivery --to=30000|--max=0,31,31,31,31,31|--max=31,0,31,31,31,31
gender|egg --final-only --to=3000|--gender=male|--gender=female
ability|egg --final-only --to=3000|--ability=1|--ability=2,dream
inherit|egg --final-only --to=30000|--inherit=H,A,B|--inherit=C
limit|fixed --to=3000|--limit=3|--limit=5
from|dome --to=30|--from=3|--from=7
to|dome --from=2|--to=30|--to=9
CASES

# --encoding=utf-8: the same list as the CP932 one converted by iconv, CR LF kept.
for args in "fixed --id-correction --omote-id=1 --last=3000" "egg --final-only --kawarazu" "delivery" "dome --first=-5" \
  "find egg --star --to=200000" "find delivery --min=30,0,30,0,30,0 --to=300000"; do
  check "utf-8: $args" cmp -s <(list $args --encoding=utf-8) <(list $args | iconv -f CP932 -t UTF-8)
done
printf 's0\ns1\xff\ns2\x82\ns3\x82\xa0\x82\xa2\ns4\ns5\ns6\ns7\ns8\ns9\ns10\ns11\n' >yasei.txt
check "utf-8: bytes without a character become U+FFFD" bash -c "'$cli' wild --last=300 --encoding=utf-8 --output=- | grep -q \$'s1\xef\xbf\xbd,'"
check "utf-8: the wild list's names" cmp -s <(list wild --last=300 --encoding=utf-8 | grep -av ',s[12]') \
  <(list wild --last=300 | grep -av ',s[12]' | iconv -f CP932 -t UTF-8)
rm yasei.txt

# Filters a list does not show, and bad values.
while IFS='|' read -r name problem args; do
  [[ -z $name || $name == \#* ]] && continue
  read -r -a words <<<"$args"
  check "$name" usage_error "$problem" "${words[@]}"
done <<'CASES'
star on dome|--star applies to the fixed, wild and egg lists, not to dome|find dome --star
sync on egg|--sync applies to the fixed and wild lists, not to egg|find egg --sync
nature on dome|--nature applies to the fixed, wild, egg and delivery lists, not to dome|find dome --nature=1
# A nature or trainer that is none: the nearest names.
a nature typed in part|there is no nature 'ひかえ': did you mean 'ひかえめ'?|find fixed --nature=ひかえ
a nature one character off|there is no nature 'ひかいめ': did you mean 'ひかえめ'?|find fixed --nature=ひかいめ
a nature in katakana, in part|there is no nature 'オク': did you mean 'おくびょう'?|find fixed --nature=オク
a part that several names hold|there is no nature 'き': did you mean 'のんき', 'のうてんき' or 'ようき'?|find fixed --nature=き
a trainer typed in part|there is no trainer 'アツコ': did you mean 'OLのアツコ'?|find dome --lineup=アツコ
nothing near|unknown trainer 'xyz': a name as the dome list writes it, or 0 to 51|find dome --lineup=xyz
min on fixed|--min applies to the delivery list, not to fixed|find fixed --min=1,1,1,1,1,1
gender on fixed|--gender applies to the egg list, not to fixed|find fixed --gender=male
ability on wild|--ability applies to the egg list, not to wild|find wild --ability=1
dream ability per step|--ability=dream applies to the egg list's final view (egg --final-only), not to egg without --final-only|find egg --ability=dream
dream among abilities per step|--ability=dream applies to the egg list's final view (egg --final-only), not to egg without --final-only|find egg --ability=1,dream
kawarazu on fixed|the nature kawarazu is shown by the egg list only|find fixed --nature=変わらず
filter without find|--star is an option of find: quillmarsh-cli find fixed --star|fixed --star
range without find|--from is an option of find: quillmarsh-cli find fixed --from|fixed --from=3
first with find|find takes --from and --to, not --first|find fixed --first=3
from after to|--from 5 is after --to 4|find fixed --from=5 --to=4
from not a number|--from needs a whole number, not '1e3'|find fixed --from=1e3
to beyond the counts|--to takes -2147483648 to 2147483647, not 2147483648|find fixed --to=2147483648
to far beyond the counts|--to takes -2147483648 to 2147483647, not 99999999999|find fixed --to=99999999999
from below the counts|--from takes -2147483648 to 2147483647, not -2147483649|find fixed --from=-2147483649
from with two signs|--from needs a whole number, not '+-5'|find fixed --from=+-5
to with a sign alone|--to needs a whole number, not '-'|find fixed --to=-
nature with two signs|unknown nature '+-0': a name as the list writes it, or 0 to 24|find fixed --nature=+-0
min with two signs|--min needs six stats H,A,B,C,D,S of 0 to 31, not '+-0,0,0,0,0,0'|find delivery --min=+-0,0,0,0,0,0
lineup with two signs|unknown trainer '+-0': a name as the dome list writes it, or 0 to 51|find dome --lineup=+-0
slot with two signs|unknown slot '-+1': 1 to 12 as the lines of yasei.txt, or a name of its lines|find wild --slot=-+1
limit with two signs|--limit needs a whole number of rows, not '+-3'|find fixed --limit=+-3
limit beyond its type|--limit takes 1 to 9223372036854775807 rows, not 9223372036854775808|find fixed --limit=9223372036854775808
seed of 17 digits|--seed takes at most 16 hexadecimal digits, not 17|fixed --seed=0123456789ABCDEF0
seed of 18 digits|--seed takes at most 16 hexadecimal digits, not 18|fixed --seed=1A2B3C4D5E6F708192
seed with a letter beyond F|--seed cannot hold 'G': type 0-9 and A-F only|fixed --seed=123G
seed with a full-width letter beyond F|--seed cannot hold 'Ｇ': type 0-9 and A-F only|fixed --seed=１２３Ｇ
seed that stops at a letter|--seed cannot hold 'g': type 0-9 and A-F only|fixed --seed=12g4
seed with two prefixes|--seed: '0x' goes once, before the digits|fixed --seed=0x0x123
seed with two signs|--seed: '-' goes once, before the digits|fixed --seed=+-1
offset of nine digits|--offset takes at most 8 characters, a sign included, not 9|fixed --offset=123456789
offset of a sign and eight digits|--offset takes at most 8 characters, a sign included, not 9|fixed --offset=-12345678
last of a plus and eight digits|--last takes at most 8 characters, a sign included, not 9|fixed --last=+12345678
offset with a fraction|--offset cannot hold '.': type 0-9 only|delivery --offset=+7.5
offset of letters|--offset cannot hold 'a': type 0-9 only|delivery --offset=abc
offset grouped by thousands|--offset cannot hold ',': type 0-9 only|delivery --offset=1,000
offset in powers of ten|--offset cannot hold 'e': type 0-9 only|delivery --offset=1e6
identifier of nine digits|--ura-id takes at most 8 characters, a sign included, not 9|fixed --ura-id=543210000
first with the sign behind|--first: '-' goes once, before the digits|fixed --first=5-
seed of 20 digits|--seed takes at most 16 hexadecimal digits, not 20|find dome --seed=0123456789ABCDEF0123
seed of 17 digits behind 0x|--seed takes at most 16 hexadecimal digits, not 17|dome --seed=0x0123456789ABCDEF0
seed of 17 digits as a separate value|--seed takes at most 16 hexadecimal digits, not 17|dome --seed -0123456789ABCDEF0
a stat from both parents|--inherit never matches: H comes from one parent, not from both|find egg --final-only --inherit=H-先,H-後
a stat from both parents, apart|--inherit never matches: S comes from one parent, not from both|find egg --final-only --inherit=S-後,A,S-先
a trainer twice|--lineup never matches: a line-up has six different trainers, and OLのアツコ is given twice|find dome --lineup=0,3,OLのアツコ
min above max|--min and --max never match: D cannot be at least 20 and at most 19|find delivery --min=0,0,0,0,20,0 --max=31,31,31,31,19,31
kawarazu without its box|--nature never matches: kawarazu shows only with --kawarazu, the box of the parent that passes its nature on|find egg --nature=変わらず
dream with metamon|--ability=dream never matches with --metamon: with that parent no egg has the dream ability|find egg --final-only --metamon --ability=dream
unknown nature|unknown nature 'abc': a name as the list writes it, or 0 to 24|find fixed --nature=abc
nature 25|unknown nature '25': a name as the list writes it, or 0 to 24|find fixed --nature=25
min of five|--min needs six stats H,A,B,C,D,S of 0 to 31, not '1,2,3,4,5'|find delivery --min=1,2,3,4,5
min of 32|--min needs six stats H,A,B,C,D,S of 0 to 31, not '0,0,0,0,0,32'|find delivery --min=0,0,0,0,0,32
bad gender|--gender is male or female (♂ or ♀, オス or メス), not 'x'|find egg --final-only --gender=x
bad ability|--ability is 1, 2 or dream, not '3'|find egg --final-only --ability=3
bad encoding|--encoding is cp932 or utf-8, not 'latin1'|dome --encoding=latin1
find without a list|a list name is needed: fixed, egg, wild, delivery or dome|find --star
nature without a value|option --nature needs a value: --nature=...|find fixed --nature
slot on fixed|--slot applies to the wild list, not to fixed|find fixed --slot=12
slot 0|unknown slot '0': 1 to 12 as the lines of yasei.txt, or a name of its lines|find wild --slot=0
slot 13|unknown slot '13': 1 to 12 as the lines of yasei.txt, or a name of its lines|find wild --slot=1,13
slot name without yasei.txt|unknown slot '枠01': 1 to 12 as the lines of yasei.txt, or a name of its lines|find wild --slot=枠01
lineup on egg|--lineup applies to the dome list, not to egg|find egg --lineup=1
unknown trainer|unknown trainer 'nobody': a name as the dome list writes it, or 0 to 51|find dome --lineup=nobody
trainer 52|unknown trainer '52': a name as the dome list writes it, or 0 to 51|find dome --lineup=52
seven trainers|--lineup takes at most six trainers: a line-up has six|find dome --lineup=0,1,2,3,4,5,6
max on wild|--max applies to the delivery list, not to wild|find wild --max=0,0,0,0,0,0
max of -1|--max needs six stats H,A,B,C,D,S of 0 to 31, not '-1,0,0,0,0,0'|find delivery --max=-1,0,0,0,0,0
bad ability in a set|--ability is 1, 2 or dream, not 'x'|find egg --final-only --ability=1,x
inherit per step|--inherit applies to the egg list's final view (egg --final-only), not to egg without --final-only|find egg --inherit=H
unknown stat|unknown inherited stat 'X': H, A, B, C, D or S, alone or with -先 or -後|find egg --final-only --inherit=X
unknown parent|unknown inherited stat 'H-x': H, A, B, C, D or S, alone or with -先 or -後|find egg --final-only --inherit=H-x
four inherited|--inherit takes at most three stats: an egg inherits three|find egg --final-only --inherit=H,A,B,C
limit 0|--limit takes 1 to 9223372036854775807 rows, not 0|find fixed --limit=0
limit of letters|--limit needs a whole number of rows, not 'ten'|find fixed --limit=ten
limit without find|--limit is an option of find: quillmarsh-cli find fixed --limit|fixed --limit=3
CASES

# A filter with a part no row shows can still match: it is no usage error, and it keeps the
# rows of its shorter twin, the filter without that part.
while IFS='|' read -r name filter twin; do
  [[ -z $name || $name == \#* ]] && continue
  check "$name keeps rows" test "$("$cli" find $filter --output=- 2>/dev/null | wc -l)" -gt 12
  check "$name: the rows of its twin" same_list "find $filter" "find $twin"
done <<'CASES'
a stat from either parent and from 先|egg --final-only --inherit=H,H-先 --to=20000|egg --final-only --inherit=H-先 --to=20000
kawarazu and a nature without its box|egg --nature=変わらず,0 --to=20000|egg --nature=0 --to=20000
the dream ability and another with metamon|egg --final-only --metamon --ability=1,dream --to=20000|egg --final-only --metamon --ability=1 --to=20000
CASES

# New filters and the limit, as typed.
trainer_utf8=$(printf 'OLのアツコ')
check "a trainer by name is its number" cmp -s <(list find dome "--lineup=$trainer_utf8" --to=100000) <(list find dome --lineup=0 --to=100000)
check "a trainer named in CP932" cmp -s <(list find dome "--lineup=$(printf '%s' "$trainer_utf8" | iconv -f UTF-8 -t CP932)" --to=100000) \
  <(list find dome --lineup=0 --to=100000)
check "a line-up keeps its rows" bash -c "'$cli' find dome --lineup=0,1 --to=300000 --output=- | iconv -f CP932 -t UTF-8 | tail -n +2 | cut -d, -f2,3 | sort -u | grep -qx 'OLのアツコ,ウエーターのヒサシ'"
check "a parent named in UTF-8" cmp -s <(list find egg --final-only "--inherit=$(printf 'S-後')" --to=30000) \
  <(list find egg --final-only "--inherit=$(printf 'S-後' | iconv -f UTF-8 -t CP932)" --to=30000)
# The per-step egg view's 性別特性 column (the sixth, the fifth with メタモン): --gender and
# --ability keep the rows of the plain list that it shows.
while IFS='|' read -r filters boxes column shown; do
  read -r -a words <<<"$filters"
  check "per-step egg $filters $boxes" cmp -s <(list find egg "${words[@]}" $boxes --to=9990 --encoding=utf-8) \
    <(list egg $boxes --last=9990 --encoding=utf-8 | awk -F, -v c="$column" -v re="$shown" 'NR <= 2 || $c ~ re')
done <<'CASES'
--gender=male|--kawarazu|6|^♂-
--gender=female|--kawarazu|6|^♀-
--ability=1|--no-kawarazu|6|-1$
--ability=2 --gender=female|--kawarazu|6|^♀-2$
--ability=1,2|--metamon|5|-[12]$
--gender=male --ability=2|--metamon --kawarazu|5|^♂-2$
CASES
check "--from equal to --to is one position" test "$("$cli" find delivery --from=77 --to=77 --output=- | wc -l)" -eq 2
check "the limit keeps the head" cmp -s <(list find fixed --star --to=3000000 --limit=5) <(list find fixed --star --to=3000000 | head -n 6)
check "the limit says where it ended and where the next rows begin" bash -c "'$cli' find fixed --star --to=3000000 --limit=2 |
  grep -Eqx 'koteilist_kensaku.txt: 2 rows \(the limit, at count [0-9]+; the next rows from --from=[0-9]+\)'"
check "a limit below count 0 says where it ended" test \
  "$("$cli" find dome --offset=5000000 --from=-60000 --to=20000 --limit=3)" = \
  "domelist_kensaku.txt: 3 rows (the limit, at count -59998; the next rows from --from=-59997)"
check "a limit the range does not reach" test "$("$cli" find dome --to=9 --limit=100)" = "domelist_kensaku.txt: 10 rows"
check "a limit met by the range's last row" test "$("$cli" find dome --to=9 --limit=10)" = "domelist_kensaku.txt: 10 rows"
# The --from= it names goes on with the next rows: the pages are the whole search in pieces.
next_page() {  # the rows of a search from $1, limited to 40, and the --from= it names next
    "$cli" find fixed --star --from="$1" --to=2000000 --limit=40 --output=page.txt | sed -n 's/.*--from=\([-0-9]*\)).*/\1/p'
}
: >pages.txt
from=0
for page in 1 2 3; do
    from=$(next_page "$from")
    tail -n +2 page.txt >>pages.txt
done
"$cli" find fixed --star --to=2000000 --limit=120 --output=whole.txt >/dev/null
check "three pages by the --from= each names are the first rows of the whole search" cmp -s pages.txt <(tail -n +2 whole.txt)
rm -f page.txt pages.txt whole.txt

# A long search shows its progress to a person at a terminal, and to nothing else. The
# search is long by construction: every row of every count, into a pipe whose reader holds
# it without reading, so the program waits for room until the reader goes (Broken pipe).
# The copy whose standard error is a file starts first, so by the time the terminal's copy
# has shown its line (a second in), it has run longer than that too.
await() {  # await WHAT COMMAND...: up to 120 s, else the test says what it awaited and ends
  local until=$((SECONDS + 120)) what=$1
  shift
  until "$@"; do
    if ((SECONDS > until)); then echo "FAIL: no $what within 120 s"; exit 1; fi
    sleep 0.05
  done
}
readers=()
trap 'kill "${readers[@]}" 2>/dev/null; cd /; rm -rf "$work"' EXIT
hold_pipe() {  # a reader of pipe $1 that never reads; its pid in held
  mkfifo "$1"
  perl -e 'use Fcntl; sysopen(my $pipe, $ARGV[0], O_RDWR) or die; sleep' "$1" &
  held=$!
  readers+=("$held")
  await "reader of $1" bash -c "ls -l /proc/$held/fd 2>/dev/null | grep -q '$1'"
}
long_search="'$cli' find dome --from=0 --to=2147483647"
hold_pipe quiet.fifo && quiet_reader=$held
hold_pipe shown.fifo && shown_reader=$held
hold_pipe japanese.fifo && japanese_reader=$held
bash -c "$long_search --output=quiet.fifo" >out.txt 2>err.txt &
quiet_pid=$!
await "the quiet copy's list open" bash -c "ls -l /proc/$quiet_pid/fd 2>/dev/null | grep -q quiet.fifo"
script -qec "$long_search --output=shown.fifo" /dev/null </dev/null >terminal.txt 2>&1 &
shown_pid=$!
script -qec "LC_ALL=ja_JP.UTF-8 $long_search --output=japanese.fifo" /dev/null </dev/null >terminal-ja.txt 2>&1 &
japanese_pid=$!
# The line counts what is done: by the time it shows, some counts are.
progress_shown() { grep -aq 'searching: .*% ([1-9][0-9]* of 2147483648 counts)' terminal.txt; }
japanese_progress_shown() { grep -aq '検索中… [0-9.]*%（消費数2,147,483,648個のうち[1-9][0-9,]*個）' terminal-ja.txt; }
await "progress line on the terminal" progress_shown
await "Japanese progress line on the terminal" japanese_progress_shown
kill "$quiet_reader" "$shown_reader" "$japanese_reader"
wait "$quiet_pid" "$shown_pid" "$japanese_pid"
check "no progress when standard error is a file" bash -c "! grep -aq searching err.txt"
check "progress on a terminal" progress_shown
check "the progress line is cleared before the program's last words" grep -aq $'\r\e\[Kquillmarsh-cli: ' terminal.txt
check "the Japanese progress line is cleared too" grep -aq $'\r\e\[Kquillmarsh-cli: japanese.fifo を書き込めませんでした' terminal-ja.txt
rm -f quiet.fifo shown.fifo japanese.fifo

# Position 0 of the wild list shows no synchronisation mark, so --sync never keeps it, even
# where its value has bit 31 set (the fixed list, which marks position 0, keeps it there).
check "position 0 of this seed is marked in the fixed list" \
  test "$("$cli" find fixed --sync --seed=FEDCBA9876543210 --from=0 --to=0)" = "koteilist_kensaku.txt: 1 row"
check "find wild --sync keeps the marked rows after position 0 only" cmp -s \
  <(list find wild --sync --seed=FEDCBA9876543210 --from=0 --to=300 | iconv -f CP932 -t UTF-8) \
  <(list wild --seed=FEDCBA9876543210 --first=0 --last=300 | iconv -f CP932 -t UTF-8 | awk -F, 'NR == 1 || $4 == "○"')

# A system without glibc's CP932 module (its configuration names a module file that is not
# there) writes the same UTF-8 and knows the same names: the program needs no converter.
mkdir no-cp932 && printf 'module CP932// INTERNAL CP932 1\nmodule INTERNAL CP932// CP932 1\n' >no-cp932/gconv-modules
without_cp932() { GCONV_PATH=$PWD/no-cp932 "$@"; }
check "that system really has no CP932 converter" bash -c "! GCONV_PATH='$PWD/no-cp932' iconv -f CP932 -t UTF-8 </dev/null 2>/dev/null"
printf '枠01\n枠02\n～\n' | iconv -f UTF-8 -t CP932 >yasei.txt
check "utf-8 without a converter" cmp -s <(without_cp932 "$cli" wild --last=3000 --encoding=utf-8 --output=-) \
  <(list wild --last=3000 | iconv -f CP932 -t UTF-8)
rm yasei.txt
check "a nature named in UTF-8 without a converter" cmp -s <(without_cp932 "$cli" find fixed --nature=がんばりや --output=-) \
  <(list find fixed --nature=0)
check "a trainer named in UTF-8 without a converter" cmp -s <(without_cp932 "$cli" find dome --lineup=OLのアツコ --output=- --to=100000) \
  <(list find dome --lineup=0 --to=100000)

# Write failures: exit 1, one line naming the file and the reason.
mkdir failures && cd failures
mkdir domelist.txt
"$cli" dome >out.txt 2>err.txt
check "folder in the way exits 1" test $? -eq 1
check "folder in the way says why" grep -qx 'quillmarsh-cli: cannot write domelist.txt: Is a directory' err.txt
check "folder in the way prints no name" test ! -s out.txt
rmdir domelist.txt
# A full device of the test's own, which a list that went wrong could replace rather than
# the system's /dev/full (that one a user who may not make a device cannot replace).
full_device=$work/full
mknod "$full_device" c 1 7 2>/dev/null && chmod 666 "$full_device" && ! printf x 2>/dev/null >"$full_device" ||
    full_device=/dev/full
ln -s "$full_device" haitatulist.txt
"$cli" delivery --last=9990 2>err.txt >/dev/null
check "full disk exits 1" test $? -eq 1
check "full disk says why" grep -qx 'quillmarsh-cli: cannot write haitatulist.txt: No space left on device' err.txt
check "one line of message" test "$(wc -l <err.txt)" -eq 1
check "the full device stays" test -c "$full_device"
"$cli" dome >/dev/full 2>err.txt
check "a name that cannot be printed exits 1" test $? -eq 1
check "a name that cannot be printed says so" grep -qx 'quillmarsh-cli: wrote domelist.txt, but cannot print its name: No space left on device' err.txt
# A list small enough to sit in the stream's buffer fails only at the end.
"$cli" dome --last=0 --output=- >/dev/full 2>err.txt
check "standard output full at the end exits 1" test $? -eq 1
check "standard output full at the end says why" grep -qx 'quillmarsh-cli: cannot write standard output: No space left on device' err.txt

echo "$passes passed, $failures failed"
[[ $failures -eq 0 ]]
