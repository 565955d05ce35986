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
# The Windows icons of the program and of the file type: every size in one .ico
# (needs ImageMagick).
mkdir -p windows
for kind in apps/zachet mimetypes/zachet-test; do
    convert $(for size in 16 24 32 48 64 256; do echo "${size}x${size}/$kind.png"; done) \
        "windows/$(basename "$kind").ico"
done
