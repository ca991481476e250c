#!/usr/bin/env bash
# Regenerates resources/images from make_images.cpp. Needs the Qt 5 development
# packages (scripts/deps.sh) and the DejaVu fonts; draws offscreen. The output
# is committed, so this only runs when a picture is to change:
#   bash resources/tools/make_images.sh
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
g++ -std=c++17 -O1 -fPIC "$here/make_images.cpp" -o "$work/make_images" $(pkg-config --cflags --libs Qt5Gui)
QT_QPA_PLATFORM=offscreen "$work/make_images" "$here/../images"
echo "pictures written to $(cd "$here/../images" && pwd)"
