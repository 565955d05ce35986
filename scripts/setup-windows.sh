#!/usr/bin/env bash
# Installs what the Windows cross-build needs besides the Linux build's packages, only what
# is missing: the MinGW-w64 compiler with posix threads, Wine, NSIS, the guides' renderer,
# the tools of its tests, and a deb-src entry so that Qt's own source can be fetched with
# `apt-get source`.
set -euo pipefail

packages=(
    ninja-build
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev
    wine wine64 nsis
    # the guides rendered to web pages for the installer
    python3-markdown
    # the tests under Wine: the window's screenshot and its typing
    xdotool imagemagick x11-utils fonts-wine
    # the programs' version information, read back from the .exe files
    icoutils
    # the screen reader's view through UI Automation: a probe built against Wine's headers
    wine64-tools
)

if [ "$(id -u)" -eq 0 ]; then
    sudo=()
else
    sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive

# `apt-get source qt6-base` needs a source entry for the same suites as the binary one.
src_list=/etc/apt/sources.list.d/zachet-src.sources
if ! apt-get source --print-uris qt6-base >/dev/null 2>&1; then
    "${sudo[@]}" tee "$src_list" >/dev/null <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
    "${sudo[@]}" apt-get update -qq
fi

bash "$(dirname "$0")/setup.sh" "${packages[@]}"
