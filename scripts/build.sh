#!/usr/bin/env bash
# Builds everything: the Linux programs and tests (build/), the same tests with
# AddressSanitizer and UndefinedBehaviorSanitizer (build-sanitize/), the engine, the command
# line and their tests with ThreadSanitizer (build-tsan/), the Linux programs and tests
# built by clang (build-clang/), the Windows programs and tests cross-built with MinGW-w64
# (build-windows/), and the web edition with its tests, built by Emscripten (build-web/).
# JOBS=n: n compile jobs at a time (default: one per core).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/jobs.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$jobs"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLMARSH_SANITIZE=ON
cmake --build build-sanitize -j "$jobs"
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLMARSH_SANITIZE_THREAD=ON
cmake --build build-tsan -j "$jobs"
# The Windows tests compare quillmarsh-cli.exe with the Linux program built above.
# No byte of a list depends on the compiler: the whole suite again, built by clang.
cmake -S . -B build-clang -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++
cmake --build build-clang -j "$jobs"
cmake -S . -B build-windows -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
  -DQUILLMARSH_NATIVE_CLI="$PWD/build/quillmarsh-cli"
cmake --build build-windows -j "$jobs"
# The web edition's tests compare its bytes with the Linux program built above.
QUILLMARSH_NATIVE_CLI="$PWD/build/quillmarsh-cli" bash scripts/web.sh --no-serve
