#!/usr/bin/env bash
# quillmarsh-cli.exe under a Japanese Windows, at a console: the console is given UTF-16, so
# its Japanese reads right whatever the console's code page, 932 or 1252 as chcp sets it
# (CP932 bytes written there show as garbage). Wine draws the console on the terminal that
# script gives it, in UTF-8.
#
#   cli_console.sh WINDOWS_CLI WORK_FOLDER
set -uo pipefail
windows=$1 work=$2
rm -rf "$work"
mkdir -p "$work"
windows_path=$(winepath -w "$windows")
expected='quillmarsh-cli: 「bogus」というリストはありません。fixed、egg、wild、delivery、dome のどれかを指定してください。'
failures=0
for code_page in 932 1252; do
  printf '%s\n' "exec wine cmd /c 'chcp $code_page >nul & $windows_path bogus'" >"$work/run-$code_page.sh"
  timeout 120 script -qec "bash '$work/run-$code_page.sh'" /dev/null </dev/null >"$work/console-$code_page.txt" 2>&1
  # The console's own escape sequences (the cursor shown and hidden) come between the characters.
  shown=$(sed 's/\x1b\[[0-9;?]*[A-Za-z]//g; s/\r//g' "$work/console-$code_page.txt")
  if grep -qxF -- "$expected" <<<"$shown"; then
    echo "code page $code_page: the Japanese reads right"
  else
    echo "FAIL: at a console of code page $code_page it showed: $shown"
    failures=$((failures + 1))
  fi
done
((failures == 0))
