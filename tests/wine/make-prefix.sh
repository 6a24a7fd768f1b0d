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

acp=$(wine reg query 'HKLM\System\CurrentControlSet\Control\Nls\CodePage' /v ACP | tr -d '\r' | awk '$1 == "ACP" { print $3 }')
if [[ $acp != 932 ]]; then
  echo "make-prefix: the prefix's ANSI code page is '$acp', not 932" >&2
  exit 1
fi
