#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing; packages named
# as arguments too (the Windows build's set-up adds its own).
set -euo pipefail

packages=(
    cmake g++ make clang
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-translations-l10n
    nlohmann-json3-dev libbenchmark-dev
    fonts-dejavu-core fonts-liberation
    # the accessibility tests: the spy on the toolkit's events, and a screen reader's view
    # through AT-SPI in a private session on a virtual display
    qt6-base-private-dev
    xvfb openbox dbus-daemon at-spi2-core python3-gi gir1.2-atspi-2.0
    # `make package` and `make package-test`
    dpkg-dev file lintian desktop-file-utils appstream shared-mime-info xdg-utils
    libfile-mimeinfo-perl
)
# `--orca` is an option; any other argument is one more package.
orca=false
for arg in "$@"; do
    if [ "$arg" = "--orca" ]; then
        orca=true
    else
        packages+=("$arg")
    fi
done

# The GIFT export test reads the converter's files with gift-pegjs, a parser written apart
# from this program, installed from npm: Debian's nodejs and npm, unless npm is there.
if ! command -v npm >/dev/null 2>&1; then
    packages+=(nodejs npm)
fi

# `scripts/setup.sh --orca`: also what tests/atspi/orca_transcript.py needs to measure what
# Orca says in Russian; neither the build nor the tests need it.
if $orca; then
    packages+=(orca espeak-ng locales)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Устанавливаются пакеты: ${missing[*]}"
    if [ "$(id -u)" -eq 0 ]; then
        sudo=()
    else
        sudo=(sudo)
    fi
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update -qq
    "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}"
fi

if $orca && ! locale -a 2>/dev/null | grep -qx 'ru_RU.utf8'; then
    [ "$(id -u)" -eq 0 ] && sudo=() || sudo=(sudo)
    "${sudo[@]}" sed -i 's/^# *ru_RU.UTF-8 UTF-8/ru_RU.UTF-8 UTF-8/' /etc/locale.gen
    "${sudo[@]}" locale-gen
fi

# The versions in package-lock.json, into tools/gift-check/node_modules. Without them the
# test skips, except in CI, which must run it.
cd "$(dirname "$0")/.."
if [ ! -f tools/gift-check/node_modules/gift-pegjs/package.json ]; then
    echo "Устанавливается gift-pegjs для проверки файлов GIFT"
    if ! (cd tools/gift-check && npm ci --no-audit --no-fund --loglevel=error); then
        echo "gift-pegjs не установлен: проверка выгрузки в GIFT будет пропущена" >&2
        [ -z "${CI:-}" ] || exit 1
    fi
fi
