#!/usr/bin/env bash
# The Windows quillmarsh-cli.exe, run under Wine, must write the same list files byte for
# byte as the Linux quillmarsh-cli, and answer the same exit codes and messages; and so must
# the command line for Node (a WINDOWS_CLI that ends in .js, run by node).
#
#   cli_same_bytes.sh GROUP NATIVE_CLI WINDOWS_CLI DATA_FOLDER WORK_FOLDER
#
# GROUP is a list (fixed, egg, egg-final, wild, delivery, dome), "find", "utf-8" or "messages". Exits 77
# (skipped) when no Linux program is given to compare with.
set -uo pipefail
group=$1 native=$2 windows=$3 data=$4 work=$5

if [[ -z $native ]]; then
  echo "no Linux quillmarsh-cli given (QUILLMARSH_NATIVE_CLI): nothing to compare with"
  exit 77
fi
other=(wine "$windows")
on_windows=1
[[ $windows == *.js ]] && other=(node "$windows") on_windows=0
for program in "$native" "$windows"; do
  [[ -x $program || ($program == *.js && -f $program) ]] || { echo "missing program: $program" >&2; exit 1; }
done

# Each request is one row of words. Words starting with @ prepare the working folder
# instead of reaching the program: @config copies config.txt in, @folder=NAME makes a
# folder NAME.
requests=(
  ""
  "--seed=0x1234ABCD5678EF90 --offset=100 --first=0 --last=500"
  "--seed=FFFFFFFFFFFFFFFF --first=-50 --last=30"
  "--seed 0XdeadBEEF --offset=99999999 --first=0 --last=300"
  "--seed=123456789abcdef0 --offset=7 --first=9000 --last=20000"
  "--seed=0x0 --omote-id=12345 --ura-id=54320 --id-correction --last=3000"
  "--seed=-1 --offset=-20 --first=+5 --last=+120 --omote-id=-7 --ura-id=99999999"
  "@config --last=400"
  "--output=- --seed=0xCAFE --first=10 --last=200"
  "--output=list.csv --seed=77 --last=50"
)

case $group in
  fixed | wild | delivery | dome) variants=("$group") ;;
  egg) variants=("egg" "egg --metamon" "egg --kawarazu" "egg --metamon --kawarazu") ;;
  egg-final) variants=("egg --final-only" "egg --final-only --metamon" "egg --final-only --kawarazu"
                       "egg --final-only --metamon --kawarazu") ;;
  find) variants=("find fixed --star" "find egg --final-only --star --gender=female" "find egg --star --kawarazu"
                 "find delivery --min=25,25,25,25,25,25" "find wild --nature=3,4 --sync"
                 "find wild --slot=1,12" "find dome --lineup=7,0" "find delivery --max=31,0,31,31,31,31"
                 "find egg --final-only --ability=1,2 --inherit=S,H --limit=50" "find fixed --star --limit=3") ;;
  utf-8) variants=("fixed --encoding=utf-8" "egg --final-only --encoding=utf-8" "wild --encoding=utf-8"
                   "dome --encoding=utf-8" "find egg --star --encoding=utf-8") ;;
  messages) variants=() ;;
  *) echo "unknown group: $group" >&2; exit 1 ;;
esac

rm -rf "$work"
mkdir -p "$work"
same=0
differ=0

# run SIDE CASE_FOLDER WORD...: runs one side in CASE_FOLDER/SIDE; its outputs and exit
# code go beside that folder, so the folder holds only what the program wrote.
run() {
  local side=$1 case_folder=$2
  shift 2
  local folder=$case_folder/$side
  mkdir -p "$folder"
  [[ " $* " == *" wild "* ]] && cp "$data/yasei.txt" "$folder/"
  local args=() word
  for word in "$@"; do
    case $word in
      @config) cp "$data/config.txt" "$folder/" ;;
      @folder=*) mkdir -p "$folder/${word#@folder=}" ;;
      *) args+=("$word") ;;
    esac
  done
  local launcher=("$native")
  [[ $side == windows ]] && launcher=("${other[@]}")
  (cd "$folder" && "${launcher[@]}" "${args[@]}" >"../$side.out" 2>"../$side.err" </dev/null)
  echo $? >"$case_folder/$side.code"
}

# The Windows console streams end lines with CR LF; the messages are compared without.
lf() { sed 's/\r$//' "$1"; }
# Under a Japanese locale both speak Japanese: Linux in UTF-8, Windows, redirected, in CP932
# (what its viewers read there); the Windows side is compared as UTF-8.
japanese=0
[[ ${LANG:-} == ja_* ]] && japanese=1
said() {  # said SIDE FILE
  if ((japanese && on_windows)) && [[ $1 == windows ]]; then lf "$2" | iconv -f CP932 -t UTF-8; else lf "$2"; fi
}

fail() {
  echo "DIFFERENT: $*"
  differ=$((differ + 1))
}

# Same exit code and messages, the same files with the same bytes.
compare() {
  local case_folder=$1 label=$2 raw_stdout=$3
  local n=$case_folder/native w=$case_folder/windows
  if [[ $(cat "$n.code") != "$(cat "$w.code")" ]]; then
    fail "$label: exit code $(cat "$n.code") on Linux, $(cat "$w.code") on Windows (Linux said: '$(said native "$n.err")'; Windows said: '$(said windows "$w.err")')"
    return
  fi
  if ((raw_stdout)); then
    cmp "$n.out" "$w.out" || { fail "$label: standard output"; return; }
  elif ! diff <(said native "$n.out") <(said windows "$w.out"); then
    fail "$label: standard output"
    return
  fi
  if ! diff <(said native "$n.err") <(said windows "$w.err"); then
    fail "$label: standard error"
    return
  fi
  local files
  files=$(cd "$n" && find . -type f -printf '%P\n' | sort)
  if [[ $files != "$(cd "$w" && find . -type f -printf '%P\n' | sort)" ]]; then
    fail "$label: files written: $(echo $files) on Linux, $(cd "$w" && find . -type f -printf '%P\n' | sort | tr '\n' ' ') on Windows"
    return
  fi
  local file
  for file in $files; do
    cmp "$n/$file" "$w/$file" || { fail "$label: $file"; return; }
  done
  same=$((same + 1))
}

case_number=0
new_case() {
  case_number=$((case_number + 1))
  case_folder=$work/$case_number
  mkdir -p "$case_folder"
}

# find reads its range from --from and --to, and goes far past the form's counts.
[[ $group == find ]] && requests+=("--from=-100 --to=3000000")
for variant in "${variants[@]}"; do
  for request in "${requests[@]}"; do
    if [[ $variant == find* ]]; then
      request=${request//--first/--from}
      request=${request//--last/--to}
    fi
    # shellcheck disable=SC2086  # a row is its words
    words=($variant $request)
    label="${words[*]}"
    new_case
    run native "$case_folder" "${words[@]}"
    run windows "$case_folder" "${words[@]}"
    # Two programs that both wrote nothing would agree: a list must have come out.
    list_file=$(cd "$case_folder/native" && find . -type f ! -name yasei.txt ! -name config.txt -printf '%P\n' | head -1)
    if [[ $(cat "$case_folder/native.code") != 0 ]]; then
      fail "$label: exit code $(cat "$case_folder/native.code") on Linux"
    elif [[ $request == *--output=-* ]]; then
      [[ -s $case_folder/native.out ]] || fail "$label: no list on standard output"
      compare "$case_folder" "$label" 1
    elif [[ -z $list_file || ! -s $case_folder/native/$list_file ]]; then
      fail "$label: no list file"
    else
      compare "$case_folder" "$label" 0
    fi
  done
done

if [[ $group == messages ]]; then
  # Usage errors: the same exit code 2 and the same text; --help answers 0.
  usage_cases=("--help" "" "bogus" "--nope" "fixed --seed" "fixed dome" "fixed --output" "--final-only"
               "fixed --seed=123G" "dome --offset=1,000" "wild --seed=0x0x1" "egg --ura-id=123456789")
  for request in "${usage_cases[@]}"; do
    # shellcheck disable=SC2086
    words=($request)
    new_case
    run native "$case_folder" "${words[@]}"
    run windows "$case_folder" "${words[@]}"
    expected=2
    [[ $request == --help ]] && expected=0
    if [[ $(cat "$case_folder/native.code") != "$expected" ]]; then
      fail "'$request': exit code $(cat "$case_folder/native.code") on Linux, expected $expected"
    else
      compare "$case_folder" "'$request'" 0
    fi
  done

  # A Japanese Windows writes its Japanese to a redirected stream in CP932.
  if ((japanese && on_windows)); then
    new_case
    run windows "$case_folder" bogus
    expected=$(printf 'quillmarsh-cli: 「bogus」というリストはありません。fixed、egg、wild、delivery、dome のどれかを指定してください。' |
      iconv -f UTF-8 -t CP932)
    if [[ $(head -n 1 "$case_folder/windows.err" | tr -d '\r') == "$expected" ]]; then
      same=$((same + 1))
    else
      fail "a usage error under a Japanese Windows is not this CP932: $(od -An -tx1 "$case_folder/windows.err" | head -n 2)"
    fi
  fi

  # Write failures: exit code 1 and one line naming the file. The reason is the system's own
  # text, which differs between the two; under a Japanese locale it is Japanese on both.
  failure_cases=("@folder=koteilist.txt fixed" "@folder=domelist.txt dome --last=9990"
                 "egg --output=missing/egg.txt")
  failure_files=("koteilist.txt" "domelist.txt" "missing/egg.txt")
  for k in "${!failure_cases[@]}"; do
    # shellcheck disable=SC2086
    words=(${failure_cases[k]})
    new_case
    run native "$case_folder" "${words[@]}"
    run windows "$case_folder" "${words[@]}"
    prefix="quillmarsh-cli: cannot write ${failure_files[k]}: " suffix=""
    ((japanese)) && prefix="quillmarsh-cli: ${failure_files[k]} を書き込めませんでした（" suffix="）。"
    ok=1
    for side in native windows; do
      message=$(said $side "$case_folder/$side.err")
      echo "$side: $message"
      [[ $(cat "$case_folder/$side.code") == 1 ]] || { fail "${failure_cases[k]}: exit code $(cat "$case_folder/$side.code") on $side"; ok=0; }
      [[ $message == "$prefix"?*"$suffix" && $message != *$'\n'* ]] || { fail "${failure_cases[k]}: message on $side"; ok=0; }
      reason=${message#"$prefix"}
      ((!japanese)) || LC_ALL=C grep -q $'[\x80-\xff]' <<<"${reason%"$suffix"}" ||
        { fail "${failure_cases[k]}: the reason on $side is not Japanese"; ok=0; }
      [[ ! -s $case_folder/$side.out ]] || { fail "${failure_cases[k]}: standard output on $side"; ok=0; }
    done
    ((ok)) && same=$((same + 1))
  done
fi

echo "$group: $same cases the same, $differ different"
((differ == 0 && same > 0))
