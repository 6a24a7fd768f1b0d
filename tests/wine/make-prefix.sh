#!/usr/bin/env bash
# Makes a fresh Wine prefix for this test run: Japanese locale (code page 932), no Mono,
# no Gecko, no menu entries.
set -euo pipefail
prefix=$1
rm -rf "$prefix"
mkdir -p "$prefix"
export WINEPREFIX=$prefix WINEDEBUG=-all LANG=ja_JP.UTF-8
export WINEDLLOVERRIDES="mscoree=d;mshtml=d;winemenubuilder.exe=d"
wineboot -i >/dev/null 2>&1
wineserver -w
