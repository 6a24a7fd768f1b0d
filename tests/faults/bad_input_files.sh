#!/usr/bin/env bash
# quillmarsh-cli with a config.txt or yasei.txt that is a folder, huge, endless, binary
# or all zero bytes: it must not crash or hang, must take the texts as the reader rules say
# (lines of at most 255 bytes, 7 lines of config.txt, 12 of yasei.txt, CR LF and a lone CR
# as LF, bytes unchanged) and write the list of those texts, or refuse the texts of
# config.txt as it refuses the same texts given as options. The rules are written out
# afresh in reader_rules.pl, which gives the expected outcome for any file.
cli=$1
source "$(dirname "$0")/fault_lib.sh"
rules=$here/reader_rules.pl
mkdir "$work/plain" "$work/case"
huge_mib=50

# Bytes that look like a text file gone wrong, from a fixed generator so that every run
# sees the same files: lines that begin like numbers (blanks, a sign, 0x, hex digits)
# and go on with any bytes (zero bytes, lone CR, high bytes), ended by LF, CR LF or
# nothing, some longer than a read.
binary_file() {  # binary_file PATH SEED SIZE
    perl -e 'my ($x, $size) = @ARGV; my $bytes = "";
        sub next_value { $x = ($x * 1103515245 + 12345) & 0x7FFFFFFF; return $x >> 8; }
        my @starts = ("", " ", "\t", "+", "-", "0x", "  +0", "01", "\x81\x40");
        my @ends = ("\n", "\r\n", "\r", "", "\n\n");
        while (length($bytes) < $size) {
            $bytes .= $starts[next_value() % @starts];
            $bytes .= (0 .. 9, "A" .. "F", "a" .. "f")[next_value() % 22] for 1 .. next_value() % 18;
            my $junk = next_value() % 8 == 0 ? 300 : next_value() % 6;
            $bytes .= chr(next_value() & 0xFF) for 1 .. $junk;
            $bytes .= $ends[next_value() % @ends];
        }
        print substr($bytes, 0, $size);' "$2" "$3" >"$1"
}

# list_with FOLDER ARGS...: the list as standard output, or a note of how the run ended.
list_with() {
    local folder=$1
    shift
    (cd "$folder" && exec "$cli" "$@" --output=-) 2>"$work/err"
    local rc=$?
    [[ $rc -eq 0 && ! -s $work/err ]] || echo "(exit $rc: $(cat "$work/err"))"
}
same() {  # same NAME GOT EXPECTED: GOT must be a list, and the expected one
    if [[ -s $2 ]] && ! grep -q '^(exit' "$2" && cmp -s "$2" "$3"; then
        pass
    else
        fail "$1 ($(head -c 200 "$2" | tr -d '\0'))"
    fi
}

# ---- config.txt: the egg list shows the seed, the offset and all three boxes ----
egg=(egg --last=40)
list_with "$work/plain" "${egg[@]}" >"$work/default"
check "the default egg list is written" test -s "$work/default"

# The options that stand for the lines of config.txt, as a refusal names them.
as_options() {
    sed -e 's/config\.txt line 1 (the seed)/--seed/' -e 's/config\.txt line 2 (the offset)/--offset/' \
        -e 's/config\.txt line 6 (the omote ID)/--omote-id/' -e 's/config\.txt line 7 (the ura ID)/--ura-id/' "$1"
}
# The list, or the refusal of a text of config.txt that the same text given as an option gets.
same_outcome() {  # same_outcome NAME GOT EXPECTED
    if grep -q '^(exit 2: quillmarsh-cli: config\.txt line ' "$2"; then
        if [[ "$(as_options "$2")" == "(exit 2: $(cat "$3"))" ]]; then pass; else fail "$1 ($(head -c 300 "$2")) not ($(head -c 300 "$3"))"; fi
    else
        same "$1" "$2" "$3"
    fi
}
config_case() {  # config_case NAME: $work/case/config.txt is in place
    list_with "$work/case" "${egg[@]}" >"$work/got"
    (cd "$work/plain" && perl "$rules" config "$work/case/config.txt" "$cli" "${egg[@]}" --output=-) >"$work/expected" 2>&1
    same_outcome "config.txt $1" "$work/got" "$work/expected"
    cmp -s "$work/got" "$work/default" || changed_forms=$((changed_forms + 1))
    rm -rf "$work/case/config.txt"
}
changed_forms=0

mkdir "$work/case/config.txt"
list_with "$work/case" "${egg[@]}" >"$work/got"
same "config.txt that is a folder gives the default form" "$work/got" "$work/default"
rm -r "$work/case/config.txt"

ln -s /dev/zero "$work/case/config.txt"
list_with "$work/case" "${egg[@]}" >"$work/got"
same "config.txt of endless zero bytes gives the default form" "$work/got" "$work/default"
rm "$work/case/config.txt"

mkfifo "$work/case/config.txt"  # nobody writes to it: opening it would wait for ever
timeout 30 bash -c "$(declare -f list_with); work='$work' cli='$cli' list_with '$work/case' ${egg[*]}" >"$work/got"
same "config.txt that is a pipe gives the default form" "$work/got" "$work/default"
rm "$work/case/config.txt"

head -c 1048576 /dev/zero >"$work/case/config.txt"
list_with "$work/case" "${egg[@]}" >"$work/got"
same "config.txt of zero bytes gives the default form" "$work/got" "$work/default"
config_case "of zero bytes, by the rules"

printf '0123456789ABCDEF\r\n5\r\n1\r\n0\r\n1\r\n12345\r\n54320\r\n' >"$work/case/config.txt"
head -c $((huge_mib * 1048576)) /dev/zero | tr '\0' '1' >>"$work/case/config.txt"
list_with "$work/case" "${egg[@]}" >"$work/got"
list_with "$work/plain" "${egg[@]}" --seed=0123456789ABCDEF --offset=5 --metamon --final-only --omote-id=12345 \
    --ura-id=54320 >"$work/expected"
same "config.txt of $huge_mib MiB reads its seven lines only" "$work/got" "$work/expected"
check "the seven lines change the list" bash -c "! cmp -s '$work/got' '$work/default'"
rm "$work/case/config.txt"

head -c $((huge_mib * 1048576)) /dev/zero | tr '\0' 'A' >"$work/case/config.txt"
config_case "of one $huge_mib MiB line"

changed_forms=0
for seed in 1 2 3 4 5 6 7 8; do
    binary_file "$work/case/config.txt" "$seed" 4096
    config_case "of binary bytes (generator seed $seed)"
done
check "binary config.txt files reach the form ($changed_forms of 8)" test "$changed_forms" -ge 4
# Lines that tick every box from binary surroundings.
printf '\x81\x40-1\xff\r\r\n\x00\x80 12\n  +01\x00\n\t1\r\n1' >"$work/case/config.txt"
config_case "of high bytes, lone CR, zero bytes and a last line without LF"

# ---- yasei.txt: the wild list shows every slot's name ----
wild=(wild --last=3000 --seed=0123456789ABCDEF)
for slot in $(seq 0 11); do printf 'N%d\n' "$slot"; done >"$work/plain/yasei.txt"
list_with "$work/plain" "${wild[@]}" >"$work/plain-names"
rm "$work/plain/yasei.txt"
list_with "$work/plain" "${wild[@]}" >"$work/no-names"
check "the wild list without yasei.txt is written" test -s "$work/no-names"

yasei_case() {  # yasei_case NAME: $work/case/yasei.txt is in place
    list_with "$work/case" "${wild[@]}" >"$work/got"
    local why
    if why=$(perl "$rules" wild "$work/case/yasei.txt" "$work/plain-names" "$work/got" 2>&1); then pass; else fail "yasei.txt $1: $why"; fi
    rm -rf "$work/case/yasei.txt"
}

mkdir "$work/case/yasei.txt"
list_with "$work/case" "${wild[@]}" >"$work/got"
same "yasei.txt that is a folder leaves the names empty" "$work/got" "$work/no-names"
rm -r "$work/case/yasei.txt"

ln -s /dev/zero "$work/case/yasei.txt"
list_with "$work/case" "${wild[@]}" >"$work/got"
same "yasei.txt of endless zero bytes gives empty names" "$work/got" "$work/no-names"
rm "$work/case/yasei.txt"

mkfifo "$work/case/yasei.txt"
timeout 30 bash -c "$(declare -f list_with); work='$work' cli='$cli' list_with '$work/case' ${wild[*]}" >"$work/got"
same "yasei.txt that is a pipe leaves the names empty" "$work/got" "$work/no-names"
rm "$work/case/yasei.txt"

head -c 1048576 /dev/zero >"$work/case/yasei.txt"
yasei_case "of zero bytes"

{ for slot in $(seq 0 11); do printf 'name %d\r\n' "$slot"; done; head -c $((huge_mib * 1048576)) /dev/zero | tr '\0' 'z'; } \
    >"$work/case/yasei.txt"
yasei_case "of $huge_mib MiB"

head -c $((huge_mib * 1048576)) /dev/zero | tr '\0' 'B' >"$work/case/yasei.txt"
yasei_case "of one $huge_mib MiB line"

for seed in 11 12 13 14 15 16 17 18; do
    binary_file "$work/case/yasei.txt" "$seed" 8192
    yasei_case "of binary bytes (generator seed $seed)"
done

finish
