#!/usr/bin/env bash
# Takes the pictures of README.md and README.ja.md anew, as the end-to-end tests drive the
# windows: the FLTK window, its message box, its search window and a list the desktop
# opened in l3afpad under Xvfb, the Win32 window, its message box, its search window and a
# list in Notepad under Wine with the Japanese code page; and both windows of each at 150 %
# (FLTK_SCALING_FACTOR 1.5, Wine's LogPixels 144) on a 1920 x 1080 screen; and the web
# edition's page in Chromium at a desktop's size and a phone's. They replace the PNGs of
# docs/images/ only when every test passed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh >/dev/null
images=$PWD/docs/images
fresh=$(mktemp -d)
trap 'rm -rf "$fresh"' EXIT
QUILLMARSH_E2E_SCREENSHOTS=$fresh ctest --test-dir build -R '^fltk_(window|search|placement)_e2e$' --output-on-failure \
  >/dev/null
QUILLMARSH_E2E_SCREENSHOTS=$fresh ctest --test-dir build-windows -R '^win32_((window|search)_e2e_ja|placement_e2e)$' \
  --output-on-failure >/dev/null
QUILLMARSH_E2E_SCREENSHOTS=$fresh ctest --test-dir build-web -R '^web_page$' --output-on-failure >/dev/null
for picture in web-desktop web-phone linux-window linux-message linux-search linux-list linux-window-150 linux-search-150 \
  windows-window windows-message windows-search windows-list windows-window-150 windows-search-150; do
  [[ -s $fresh/$picture.png ]] || { echo "screenshots: no $picture.png was taken" >&2; exit 1; }
done
mkdir -p "$images"
cp "$fresh"/*.png "$images/"
ls "$images"/*.png
