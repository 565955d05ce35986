#!/usr/bin/env bash
# Renders the PNG icons from the two SVGs into data/icons/. Run after changing an SVG and
# commit the PNGs: the build itself needs no renderer. Needs rsvg-convert (librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/../data/icons"
for size in 16 22 24 32 48 64 128 256; do
    for kind in apps/zachet mimetypes/zachet-test; do
        mkdir -p "${size}x${size}/$(dirname "$kind")"
        rsvg-convert -w "$size" -h "$size" "scalable/$kind.svg" -o "${size}x${size}/$kind.png"
    done
done
