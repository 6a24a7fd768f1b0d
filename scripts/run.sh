#!/usr/bin/env bash
# Sets everything up, builds the Linux programs and opens the window in the current folder.
set -euo pipefail
here=$(pwd)
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
cmake --build build -j "$(nproc)"
cd "$here"
exec "$OLDPWD/build/quillmarsh" "$@"
