#!/usr/bin/env bash
# Every text of both FLTK windows fits its control with room around it, at the windows'
# font, at the scales of 100 %, 150 % and 200 %: measured by measure_texts under Xvfb.
#
# usage: layout_test.sh MEASURE-TEXTS
set -euo pipefail
measure=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e.sh"
# fontconfig keeps its caches until the program ends.
export LSAN_OPTIONS="suppressions=$here/lsan.supp:${LSAN_OPTIONS:-}"
command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is not installed"; exit 77; }
log=$(mktemp)
trap 'stop_xvfb; rm -f "$log"' EXIT
start_xvfb 1024x768x24 "$log" || { echo "FAIL: no X server" >&2; exit 1; }
status=0
for scale in 1 1.5 2; do
    "$measure" "$scale" || status=1
done
exit "$status"
