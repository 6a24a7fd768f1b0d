#!/usr/bin/env bash
# Installs what building and testing need, from Debian's packages (run as root).
#   scripts/install-deps.sh        everything the whole suite needs
#   scripts/install-deps.sh web    only what building the web edition needs (scripts/web.sh)
set -euo pipefail
web=(emscripten node-acorn nodejs)
# A Node.js from elsewhere brings its own npm, which Debian's npm would conflict with.
command -v npm >/dev/null || web+=(npm)
packages=(
  build-essential cmake pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  libfltk1.3-dev
  g++-mingw-w64-x86-64 wine wine64 locales-all libc-l10n
  xvfb xdotool imagemagick fonts-ipafont-gothic openbox x11-utils x11-xserver-utils
  time zip unzip xdg-utils l3afpad
  "${web[@]}" chromium
)
[[ ${1:-} == web ]] && packages=(cmake make "${web[@]}")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}"
fi
