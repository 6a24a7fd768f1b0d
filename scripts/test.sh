#!/usr/bin/env bash
# Sets everything up, builds, and runs every test: Linux, sanitized (ASan and UBSan; TSan
# for the engine and the command line), Linux built by clang, Windows under Wine, the web
# edition in Chromium and under Node, then the guides' commands, the benchmark once through
# and a short fuzzing run over the committed corpora. JOBS=n: n compile jobs at a time, and n tests at a time of the
# Linux builds and as many of the Windows build beside them (default: one per core).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/jobs.sh
bash scripts/install-deps.sh
# The browser tests' driver, as its lockfile pins it (Chromium is Debian's).
npm ci --prefix tests/web --no-audit --no-fund --loglevel=error
bash scripts/build.sh
status=0
passed=0
failed=0
logs=$(mktemp -d)
windows_tests=
trap '[[ -z $windows_tests ]] || kill "$windows_tests" 2>/dev/null; rm -rf "$logs"' EXIT
# A race ThreadSanitizer finds fails its test at once.
export TSAN_OPTIONS="halt_on_error=1:${TSAN_OPTIONS:-}"
# Adds the tests of build folder $1 to the counts, from its log.
count() {
  # "100% tests passed, 0 tests failed out of 62"
  if summary=$(grep -E '[0-9]+ tests failed out of [0-9]+' "$logs/$1"); then
    read -r fails total < <(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1 \2/' <<<"$summary")
    passed=$((passed + total - fails))
    failed=$((failed + fails))
  else
    status=1
  fi
}
# The Windows tests spend most of their time waiting on Wine and its windows, not
# computing: they run beside the Linux ones, whose output shows as it comes.
ctest --test-dir build-windows --output-on-failure -j "$jobs" >"$logs/build-windows" 2>&1 &
windows_tests=$!
for dir in build build-sanitize build-tsan build-clang build-web; do
  echo "== tests in $dir"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" | tee "$logs/$dir" || status=1
  count "$dir"
done
echo "== tests in build-windows"
wait "$windows_tests" || status=1
windows_tests=
cat "$logs/build-windows"
count build-windows
echo "== the README's commands"
if bash tests/readme/readme_test.sh build/tests/send_close_request; then passed=$((passed + 1)); else failed=$((failed + 1)); status=1; fi
# The benchmark once through, one run of each, so that it keeps working; its figures are
# not judged here.
echo "== the benchmark, once"
if bash scripts/bench.sh 1 0 1 >"$logs/bench" 2>&1; then passed=$((passed + 1)); else
  cat "$logs/bench"; failed=$((failed + 1)); status=1
fi
echo "== fuzzing"
if bash scripts/fuzz.sh ci; then passed=$((passed + 1)); else failed=$((failed + 1)); status=1; fi
echo "$passed passed, $failed failed"
exit $status
