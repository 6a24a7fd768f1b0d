#!/usr/bin/env bash
# Takes the pictures of README.md and README.ja.md anew, as the end-to-end tests drive the
# windows: the FLTK window, its message box, its search window and a list the desktop
# opened in l3afpad under Xvfb, the Win32 window, its message box, its search window and a
# list in Notepad under Wine with the Japanese code page. They replace the PNGs of docs/images/ only when every test passed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh >/dev/null
images=$PWD/docs/images
fresh=$(mktemp -d)
trap 'rm -rf "$fresh"' EXIT
QUILLMARSH_E2E_SCREENSHOTS=$fresh ctest --test-dir build -R '^fltk_(window|search)_e2e$' --output-on-failure >/dev/null
QUILLMARSH_E2E_SCREENSHOTS=$fresh ctest --test-dir build-windows -R '^win32_(window|search)_e2e_ja$' --output-on-failure \
  >/dev/null
for picture in linux-window linux-message linux-search linux-list windows-window windows-message windows-search windows-list; do
  [[ -s $fresh/$picture.png ]] || { echo "screenshots: no $picture.png was taken" >&2; exit 1; }
done
mkdir -p "$images"
cp "$fresh"/*.png "$images/"
ls "$images"/*.png
