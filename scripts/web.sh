#!/usr/bin/env bash
# Builds the web edition into build-web/: site/ (the page, its script and the engine as
# WebAssembly: plain static files for any web host) and quillmarsh-cli.js (the command line
# for Node.js), then serves site/ at http://localhost:8000/ until Ctrl-C.
#   scripts/web.sh              install what is missing, build, serve
#   scripts/web.sh --no-serve   install what is missing, build
#   PORT=8080 scripts/web.sh    another port
#   QUILLMARSH_NATIVE_CLI=build/quillmarsh-cli scripts/web.sh --no-serve
#                               also the web edition's tests (ctest --test-dir build-web),
#                               which compare its bytes with that native program's
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
source "$repo/scripts/jobs.sh"
serve=1
case ${1:-} in
  "") ;;
  --no-serve) serve=0 ;;
  *) echo "usage: scripts/web.sh [--no-serve]" >&2; exit 2 ;;
esac
if [[ $(id -u) == 0 ]]; then
  bash "$repo/scripts/install-deps.sh" web
else
  for tool in emcmake em++ node; do
    command -v "$tool" >/dev/null || { echo "$tool is missing: sudo bash scripts/install-deps.sh web" >&2; exit 1; }
  done
fi
# Emscripten's optimizer takes Debian's acorn from there.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
emcmake cmake -S "$repo" -B "$repo/build-web" -DCMAKE_BUILD_TYPE=Release ${QUILLMARSH_NATIVE_CLI:+-DQUILLMARSH_NATIVE_CLI="$QUILLMARSH_NATIVE_CLI"} >/dev/null
cmake --build "$repo/build-web" -j "$jobs"
# The engine for browsers without WebAssembly's vector instructions, into the same site/.
emcmake cmake -S "$repo" -B "$repo/build-web/plain" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DQUILLMARSH_WASM_SIMD=OFF -DQUILLMARSH_WEB_SITE="$repo/build-web/site" >/dev/null
cmake --build "$repo/build-web/plain" -j "$jobs" --target quillmarsh-engine-plain
echo "built $repo/build-web/site/ and $repo/build-web/quillmarsh-cli.js"
((serve)) || exit 0
exec node "$repo/web/serve.mjs" "$repo/build-web/site" "${PORT:-8000}"
