#!/usr/bin/env bash
# The check of literals: it finds exactly the narrow literals of its fixture, and none in
# the sources given as arguments (the folders and files already written u8"…"_cp932).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
fixture=$here/fixture.cpp.txt
status=0
found=$(perl "$here/narrow_literals.pl" "$fixture" | grep -E '^[^ ]+:[0-9]+:' | cut -d: -f2 | tr '\n' ' ') && status=1
expected=$(grep -n '// narrow$' "$fixture" | cut -d: -f1 | tr '\n' ' ')
if ((status)) || [[ $found != "$expected" ]]; then
  echo "in the fixture, found narrow literals on lines '$found', expected '$expected' (and a failure)"
  exit 1
fi
cd "$here/../.."
perl tests/literals/narrow_literals.pl "$@"
