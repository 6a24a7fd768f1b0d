#!/usr/bin/env bash
# Sets everything up, builds, and runs every test: Linux, sanitized (ASan and UBSan; TSan
# for the engine and the command line), Windows under Wine, then a short fuzzing run over
# the committed corpora. JOBS=n: n compile jobs and n tests at a time (default: one per
# core); the build gets the same.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/jobs.sh
bash scripts/install-deps.sh
bash scripts/build.sh
status=0
passed=0
failed=0
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# A race ThreadSanitizer finds fails its test at once.
export TSAN_OPTIONS="halt_on_error=1:${TSAN_OPTIONS:-}"
for dir in build build-sanitize build-tsan build-windows; do
  echo "== tests in $dir"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" | tee "$log" || status=1
  # "100% tests passed, 0 tests failed out of 62"
  if summary=$(grep -E '[0-9]+ tests failed out of [0-9]+' "$log"); then
    read -r fails total < <(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1 \2/' <<<"$summary")
    passed=$((passed + total - fails))
    failed=$((failed + fails))
  else
    status=1
  fi
done
echo "== the README's commands"
if bash tests/readme/readme_test.sh build/tests/send_close_request; then passed=$((passed + 1)); else failed=$((failed + 1)); status=1; fi
echo "== fuzzing"
if bash scripts/fuzz.sh ci; then passed=$((passed + 1)); else failed=$((failed + 1)); status=1; fi
echo "$passed passed, $failed failed"
exit $status
