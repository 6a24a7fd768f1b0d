#!/usr/bin/env bash
# Sets everything up, builds the Linux programs and opens the window in the current folder
# (where the lists are written and config.txt and yasei.txt are read).
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
source "$repo/scripts/jobs.sh"
bash "$repo/scripts/install-deps.sh"
cmake -S "$repo" -B "$repo/build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$repo/build" -j "$jobs" --target quillmarsh quillmarsh-cli
exec "$repo/build/quillmarsh" "$@"
