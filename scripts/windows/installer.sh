#!/usr/bin/env bash
# `make windows-installer`: gathers what an installed program needs into build-windows/stage
# (the programs, Qt's DLLs and plugins, the MinGW runtime, the Russian translation of Qt's
# dialogs, the examples and icons) and packs it with NSIS into zachet-VERSION-setup.exe
# in the checkout's top folder.
set -euo pipefail
source "$(dirname "$0")/build-info.sh"
stage=$build/stage
gcc_runtime=/usr/lib/gcc/x86_64-w64-mingw32/12-posix
strip=x86_64-w64-mingw32-strip

rm -rf "$stage"
mkdir -p "$stage/platforms" "$stage/styles" "$stage/translations" "$stage/examples"
cp "$build"/bin/{zachet,zachet-check,zachet-convert}.exe "$stage/"
cp "$qt"/bin/Qt6{Core,Gui,Widgets}.dll "$stage/"
cp "$qt/plugins/platforms/qwindows.dll" "$stage/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"
cp "$gcc_runtime"/{libstdc++-6,libgcc_s_seh-1}.dll /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll \
    "$stage/"
# Qt's dialogs in Russian: Debian's file, the same on every system.
cp /usr/share/qt6/translations/qtbase_ru.qm "$stage/translations/"
cp "$root"/data/icons/windows/{zachet,zachet-test}.ico "$stage/"
cp "$root"/examples/{example,demo}.tst "$root/examples/fizika-8.gift" "$stage/examples/"
# Qt looks for its plugins and translations beside the program, not where it was built.
printf '[Paths]\r\nPrefix=.\r\nPlugins=.\r\nTranslations=translations\r\n' >"$stage/qt.conf"
find "$stage" \( -name '*.exe' -o -name '*.dll' \) -exec "$strip" --strip-unneeded {} +

# The uninstaller removes exactly the files staged here, deepest folders last.
list=$build/stage-files.nsh
(
    cd "$stage"
    find . -type f | sort | sed 's|^\./||; s|/|\\|g; s|.*|    Delete "$INSTDIR\\&"|'
    find . -mindepth 1 -type d | sort -r | sed 's|^\./||; s|/|\\|g; s|.*|    RMDir "$INSTDIR\\&"|'
) >"$list"
installed_kb=$(du -sk "$stage" | cut -f1)

makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DSTAGE="$stage" -DSTAGE_LIST="$list" \
    -DINSTALLED_KB="$installed_kb" -DOUTFILE="$setup" "$root/packaging/windows/zachet.nsi"
echo "Установщик: $setup ($(du -k "$setup" | cut -f1) КиБ; после установки $installed_kb КиБ)"
