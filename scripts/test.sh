#!/usr/bin/env bash
# Sets everything up, builds, and runs every test: Linux, sanitized, and Windows under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
status=0
for dir in build build-sanitize build-windows; do
  echo "== tests in $dir"
  ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" || status=1
done
bash scripts/fuzz.sh ci || status=1
exit $status
