#!/usr/bin/env bash
# Makes a fresh Wine prefix for this test run: Japanese locale (code page 932), no Mono,
# no Gecko, no menu entries. The test's environment sets the same variables; the
# defaults are for running this by hand.
set -euo pipefail
prefix=$1
export WINEPREFIX=$prefix WINEDEBUG=${WINEDEBUG:--all} LANG=${LANG:-ja_JP.UTF-8}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree=d;mshtml=d;winemenubuilder.exe=d}

# Without the system locale Wine quietly falls back to code page 1252.
if [[ -n $(LC_ALL=$LANG locale charmap 2>&1 >/dev/null) ]]; then
  echo "make-prefix: the locale $LANG is not installed (Debian: locales-all)" >&2
  exit 1
fi

# A server left over from an interrupted run would keep the old prefix's files open.
wineserver -k 2>/dev/null || true
rm -rf "$prefix"
mkdir -p "$prefix"
wineboot -i >/dev/null 2>&1
wineserver -w

# One server for the whole run, stopped by wine_prefix_stop, rather than one that quits
# whenever no program runs and starts again with the next: no test meets a server on its
# way out. Wine's own service programs start with the first program and keep its output
# open for as long as they run; started here, they hold nothing a test waits on.
wineserver -p </dev/null >/dev/null 2>&1
wine reg query 'HKLM\System\CurrentControlSet\Control\Nls\CodePage' /v ACP \
  </dev/null >"$prefix/code-page.txt" 2>/dev/null
acp=$(tr -d '\r' <"$prefix/code-page.txt" | awk '$1 == "ACP" { print $3 }')
if [[ $acp != 932 ]]; then
  echo "make-prefix: the prefix's ANSI code page is '$acp', not 932" >&2
  wineserver -k
  exit 1
fi
