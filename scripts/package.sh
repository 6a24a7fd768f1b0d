#!/usr/bin/env bash
# Builds the programs and makes the two packages a user can take away:
#   build/quillmarsh-VERSION-linux-x86_64.tar.gz   the window and the command line for Linux
#   build-windows/quillmarsh-VERSION-windows-x64.zip   the same for Windows
# Each holds both programs (stripped), a README for its users, LICENSE and a sample yasei.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
source scripts/jobs.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$jobs" --target quillmarsh quillmarsh-cli >/dev/null
(cd build && cpack >/dev/null)
cmake -S . -B build-windows -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake >/dev/null
cmake --build build-windows -j "$jobs" --target quillmarsh quillmarsh-cli >/dev/null
(cd build-windows && cpack >/dev/null)
ls build/quillmarsh-*-linux-x86_64.tar.gz build-windows/quillmarsh-*-windows-x64.zip
