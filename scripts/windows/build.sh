#!/usr/bin/env bash
# `make windows`: the Windows Qt (built once into the cache), then zachet.exe,
# zachet-check.exe, zachet-convert.exe and the test executables, cross-built into
# build-windows/ with the committed toolchain file.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$root/build-windows
jobs=${JOBS:-$(($(nproc) < 8 ? $(nproc) : 8))}

bash "$root/scripts/setup-windows.sh"
qt=$(bash "$root/scripts/windows/build-qt.sh")

cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZACHET_WINDOWS_QT="$qt" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -Dnlohmann_json_DIR="$root/cmake/windows/nlohmann_json" \
    -DZACHET_BENCH=OFF -DZACHET_FUZZ=OFF \
    "-DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/env;ZACHET_WINDOWS_QT=$qt;WINEPREFIX=$build/wine;$root/scripts/windows/wine-run.sh" \
    >/dev/null
cmake --build "$build" -j "$jobs"
