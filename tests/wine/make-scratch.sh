#!/usr/bin/env bash
# Makes the tests' working folders anew, empty whatever an earlier run left in them.
set -euo pipefail
root=${1:?usage: make-scratch.sh ROOT FOLDER...}
shift
rm -rf "$root"
for folder in "$@"; do
  mkdir -p "$root/$folder"
done
