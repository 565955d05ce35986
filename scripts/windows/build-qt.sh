#!/usr/bin/env bash
# Builds qtbase for 64-bit Windows once, trimmed to what the program needs, into a cache
# folder outside the checkout whose name carries Qt's version and a hash of the configure
# flags and the toolchain file: the same flags reuse it, changed flags build a new one.
# Prints the install folder alone on standard output; what it does, its progress and any
# error go to standard error, so that a caller reading the folder still shows them.
#   JOBS       parallel build jobs (the cores, at most 8, by default)
#   ZACHET_QT_CACHE  the cache root (default ${XDG_CACHE_HOME:-$HOME/.cache}/zachet)
set -euo pipefail
exec 3>&1 1>&2
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
toolchain=$root/cmake/mingw-w64-x86_64.cmake
jobs=${JOBS:-$(($(nproc) < 8 ? $(nproc) : 8))}
cache=${ZACHET_QT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zachet}

# The host Qt (moc, rcc, the CMake files) must be the same version as the source.
qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev | sed -E 's/^[0-9]+://; s/[+~-].*//')

flags=(
    -DCMAKE_BUILD_TYPE=Release
    -DBUILD_SHARED_LIBS=ON
    -DQT_HOST_PATH=/usr
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
    # Core, Gui, Widgets and Test only
    -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_xml=OFF
    -DFEATURE_concurrent=OFF -DFEATURE_printsupport=OFF -DFEATURE_testlib=ON
    -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_vulkan=OFF
    # Debian's source has no wintab, which tablet events need
    -DFEATURE_tabletevent=OFF
    # The windows platform plugin needs Direct2D for its DirectWrite font database;
    # Direct2D 1.1 would only add a second platform plugin
    -DFEATURE_direct2d=ON -DFEATURE_direct2d1_1=OFF
    -DFEATURE_zstd=OFF -DFEATURE_icu=OFF
    # The icons are PNG, which Gui reads itself
    -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF
)

key=$( { printf '%s\n' "$qt_version" "${flags[@]}"; cat "$toolchain"; } | sha256sum | cut -c1-12)
prefix=$cache/qt-win-$qt_version-$key
if [ -f "$prefix/.complete" ]; then
    echo "$prefix" >&3
    exit 0
fi

bash "$root/scripts/setup-windows.sh"

# Qt's source as Debian ships it, patches applied.
src_root=$cache/src-$qt_version
src=$(find "$src_root" -maxdepth 1 -type d -name 'qt6-base-*' 2>/dev/null | head -n 1 || true)
if [ -z "$src" ] || [ ! -f "$src/.complete" ]; then
    rm -rf "$src_root"
    mkdir -p "$src_root"
    (cd "$src_root" && apt-get source -qq "qt6-base=$(dpkg-query -W -f='${Version}' qt6-base-dev)")
    src=$(find "$src_root" -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
    touch "$src/.complete"
fi

# A fresh build folder every time: configuring in place keeps stale feature answers.
build=$cache/build-qt-win-$qt_version-$key
rm -rf "$build" "$prefix"
mkdir -p "$build"
echo "Сборка Qt $qt_version для Windows в $prefix ($jobs заданий; журнал: $build/build.log)"
start=$(date +%s)
echo "Настройка Qt…"
cmake -S "$src" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" "${flags[@]}" \
    >"$build/configure.log" 2>&1 || { tail -n 40 "$build/configure.log"; exit 1; }
# The whole output goes to the log; the terminal gets a line every 5 % of the steps and
# every error as it happens (Qt's 1,500 dllimport warnings would bury them).
progress() {
    awk -v start="$start" '
        /^\[[0-9]+\/[0-9]+\]/ {
            split(substr($1, 2), n, "/")
            pct = int(100 * n[1] / n[2])
            if (pct >= shown + 5 || n[1] == n[2]) {
                shown = pct - pct % 5
                printf "Qt: %d %% (%d из %d шагов, %d с)\n", pct, n[1], n[2], systime() - start
                fflush()
            }
            next
        }
        /error:|^FAILED:|^ninja: build stopped/ { print; fflush() }'
}
if ! cmake --build "$build" -j "$jobs" 2>&1 | tee "$build/build.log" | progress; then
    echo "Сборка Qt не удалась; журнал: $build/build.log"
    grep -A12 -m3 '^FAILED:' "$build/build.log" || tail -n 30 "$build/build.log"
    exit 1
fi
echo "Установка Qt в $prefix…"
cmake --install "$build" >"$build/install.log" 2>&1 || { tail -n 20 "$build/install.log"; exit 1; }
echo "Qt собран за $(( $(date +%s) - start )) с"
touch "$prefix/.complete"
rm -rf "$build"
echo "$prefix" >&3
