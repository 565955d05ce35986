#!/usr/bin/env bash
# Installs what the Windows cross-build needs, only what is missing: the MinGW-w64 compiler
# with posix threads, Debian's Qt 6 host tools, Wine, NSIS, and a deb-src entry so that Qt's
# own source can be fetched with `apt-get source`.
set -euo pipefail

packages=(
    cmake ninja-build make dpkg-dev
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev
    qt6-base-dev qt6-base-dev-tools qt6-translations-l10n
    nlohmann-json3-dev
    wine wine64 nsis
    xvfb xdotool imagemagick x11-utils fonts-dejavu-core fonts-liberation fonts-wine
)

if [ "$(id -u)" -eq 0 ]; then
    sudo=()
else
    sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
updated=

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
    updated=1
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Устанавливаются пакеты: ${missing[*]}"
[ -n "$updated" ] || "${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}"
