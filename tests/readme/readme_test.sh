#!/usr/bin/env bash
# What the README and the Japanese guide promise, run as they say, from the repository:
#   - every program of the README's table is where the table says;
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
source "$repo/tests/e2e/xvfb.sh"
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

# Rows such as: | `quillmarsh` | `build/quillmarsh` | the window on Linux (FLTK) |
mapfile -t table < <(sed -n -E 's/^\| `([^`]+)` \| `([^`]+)` \|.*/\1 \2/p' README.md)
check "the README's table names four programs" test "${#table[@]}" -eq 4
for row in "${table[@]}"; do
  read -r program path <<<"$row"
  check "$program is at $path" test -f "$path" -a -x "$path"
  check "$path is $program" test "$(basename "$path")" = "$program"
done

# ---- The paths they name, and their example commands ----

guides=(README.md README.ja.md)
for guide in "${guides[@]}"; do
  # Every `folder/file` of the tree it names, and LICENSE.
  for path in $(grep -o '`[A-Za-z_.-]*/[A-Za-z_./-]*`' "$guide" | tr -d '`' | sort -u) LICENSE BENCHMARKS.md; do
    case $path in build*|*/) continue ;; esac
    check "$guide's $path exists" test -e "$path"
  done
  # Every picture and page it links to; pictures are PNG.
  for link in $(grep -o '](\([^)#]*\))' "$guide" | sed -E 's/^\]\((.*)\)$/\1/' | sort -u); do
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
  done < <(sed -n -E 's/^    sudo apt-get install (.*)$/\1/p' "$guide")
done
check "README.md links to the guide in its first lines" bash -c "head -n 5 README.md | grep -qF '(README.ja.md)'"

# The indented example lines of quillmarsh-cli and iconv, run in a folder of their own with
# the programs of build/ on the PATH; each must succeed.
mkdir "$work/examples"
for guide in "${guides[@]}"; do
  # (The synopsis lines, with their LIST and [options], are not examples.)
  mapfile -t examples < <(sed -n -E 's/^    ((quillmarsh-cli [a-z]|iconv ).*)$/\1/p' "$guide" | grep -v -e ' LIST' -e '\[')
  check "$guide has examples to run" test "${#examples[@]}" -ge 3
  for example in "${examples[@]}"; do
    check "$guide example: $example" bash -o pipefail -c "cd '$work/examples' && PATH='$repo/build':\$PATH && { $example
} >/dev/null"
  done
done

# The JOBS lines run as they say: every build of the script gets that many jobs.
real_cmake=$(command -v cmake)
mkdir "$work/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s"\nexec "%s" "$@"\n' "$work/cmake.log" "$real_cmake" >"$work/bin/cmake"
chmod +x "$work/bin/cmake"
jobs_lines=$(sed -n -E 's/^    (JOBS=[0-9]+ bash scripts\/[a-z-]+\.sh)( .*)?$/\1/p' "${guides[@]}" | sort -u)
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
for list in "fixed" "wild" "egg" "egg --final-only" "delivery" "dome"; do
  # shellcheck disable=SC2086
  header=$(header_of $list)
  check "README.ja.md quotes the header of $list: $header" grep -qF "\`$header\`" README.ja.md
done
# Every button and box of the form, by its text.
while read -r _ id label; do
  ((id >= 200)) || continue
  check "README.ja.md names $label" grep -qF "$label" README.ja.md
done < <(build/tests/form_description | grep -a '^text ' | iconv -f CP932 -t UTF-8)
# Every option it names is one of the command line's.
help=$(build/quillmarsh-cli --help)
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
    bash -c "! grep -qvE '^(KERNEL32|USER32|GDI32|SHELL32|COMCTL32|MSVCRT)\.DLL\$' <<<'$(tr ' ' '\n' <<<"$dlls" | sed '/^$/d')'"
  check "$(basename "$exe") carries its version $version" bash -c "iconv -f UTF-16LE -t UTF-8 -c '$exe' | grep -aq 'ProductVersion.$version'"
done
check "quillmarsh.exe runs as the user who starts it" bash -c "grep -aq 'level=\"asInvoker\"' '$work/unpacked/quillmarsh-$version-windows-x64/quillmarsh.exe'"
check "the packaged yasei.txt is the repository's" cmp -s "$work/unpacked/quillmarsh-$version-windows-x64/yasei.txt" packaging/yasei.txt
# The zip's READMEs for Notepad (UTF-8 with a byte-order mark, CR LF), the tar.gz's plain
# UTF-8; both the repository's text with the version filled in.
for readme in README.txt README-en.txt; do
  in_zip=$work/unpacked/quillmarsh-$version-windows-x64/$readme
  in_tar=$work/unpacked/quillmarsh-$version-linux-x86_64/$readme
  check "the packaged $readme names the version" grep -q "^quillmarsh $version$" "$in_tar"
  check "the tar.gz's $readme is packaging/$readme, plain UTF-8" \
    bash -c "iconv -f UTF-8 -t UTF-8 '$in_tar' >/dev/null && ! grep -q \$'\\r' '$in_tar' && cmp -s '$in_tar' <(sed 's/@QUILLMARSH_VERSION@/$version/; s/@QUILLMARSH_LICENSE_FILE@/LICENSE/' packaging/$readme)"
  check "the zip's $readme is the same text with a byte-order mark and CR LF" \
    bash -c "cmp -s '$in_zip' <(printf '\\xef\\xbb\\xbf'; sed 's/@QUILLMARSH_VERSION@/$version/; s/@QUILLMARSH_LICENSE_FILE@/LICENSE.txt/; s/\$/\\r/' packaging/$readme)"
done
check "README.txt is the Japanese one" grep -q "起動のしかた" "$work/unpacked/quillmarsh-$version-linux-x86_64/README.txt"

# ---- The run command ----

run_command=$(sed -n -E 's/^    (bash scripts\/run\.sh).*/\1/p' README.md | head -n 1)
check "the README names the run command" test "$run_command" = "bash scripts/run.sh"
check "an X server starts for the window" start_xvfb 1024x768x24 "$work/xvfb.log"
mkdir "$work/folder"
(cd "$work/folder" && exec bash "$repo/scripts/run.sh") >"$work/run.log" 2>&1 &
run_pid=$!
title="quillmarsh ver$version"
window=
for _ in $(seq 1 1200); do
  window=$(xdotool search --onlyvisible --name "^${title//./\\.}\$" 2>/dev/null | head -n 1)
  [[ -n $window ]] && break
  kill -0 "$run_pid" 2>/dev/null || break
  sleep 0.1
done
if check "$run_command opens the window" test -n "$window"; then
  "$send_close" "$window"
  for _ in $(seq 1 100); do kill -0 "$run_pid" 2>/dev/null || break; sleep 0.1; done
fi
status=0
if kill -0 "$run_pid" 2>/dev/null; then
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
