#!/usr/bin/env bash
# Redraws assets/images/helix_rotate.gif and assets/images/checkout_image.png (needs ImageMagick).
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O2 -o "$work/make_art" "$root/tools/ui_gallery/art/make_art.cc" $(pkg-config --cflags --libs cairo)
"$work/make_art" "$work" "$root/assets/images/checkout_image.png"
convert -delay 6 -loop 0 "$work"/helix_*.png -layers Optimize "$root/assets/images/helix_rotate.gif"
