#!/usr/bin/env bash
# `make windows`: the Windows Qt (built once into the cache), then zachet.exe,
# zachet-check.exe, zachet-convert.exe, zachet-results.exe and the test executables,
# cross-built into build-windows/ through the `windows` configure preset.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$root/build-windows
jobs=${JOBS:-$(($(nproc) < 8 ? $(nproc) : 8))}

bash "$root/scripts/setup-windows.sh"
qt=$(bash "$root/scripts/windows/build-qt.sh")

# The configure preset holds the flags; the Windows Qt's folder comes from the cache.
export ZACHET_WINDOWS_QT=$qt
cd "$root"
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"
