#!/usr/bin/env bash
# `make windows-installer`: gathers what an installed program needs into build-windows/stage
# (the programs, Qt's DLLs and plugins, the MinGW runtime, the Russian translation of Qt's
# dialogs, the guides as web pages, the examples and icons) and packs it with NSIS into
# zachet-VERSION-setup.exe in the checkout's top folder.
#   installer.sh [OUTFILE [MAKENSIS-OPTION...]]   another file, e.g. for the tests, which
#   must not replace an installer that someone may be running; -DFAST packs quickly.
# Two runs on the same build give the same bytes: every staged file, and the header that
# strip rewrites, gets the time of the last commit (or SOURCE_DATE_EPOCH).
set -euo pipefail
source "$(dirname "$0")/build-info.sh"
setup=${1:-$setup}
shift $(($# > 0 ? 1 : 0))
stage=$build/stage${ZACHET_STAGE_SUFFIX:-}
gcc_runtime=/usr/lib/gcc/x86_64-w64-mingw32/12-posix
strip=x86_64-w64-mingw32-strip

rm -rf "$stage"
mkdir -p "$stage/platforms" "$stage/styles" "$stage/translations" "$stage/examples" "$stage/docs"
cp "$build"/bin/{zachet,zachet-check,zachet-convert,zachet-results}.exe "$stage/"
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
# The guides as pages that open with a double click (Debian's own Python has the module).
/usr/bin/python3 "$root/scripts/windows/render-guide.py" "$stage/docs" \
    "$root/docs/guide-ru.md" "$root/docs/format-ru.md"
# A file that only a test's older version has, which an upgrade must take away.
if [ -n "${ZACHET_STAGE_EXTRA:-}" ]; then
    echo "$ZACHET_STAGE_EXTRA" >"$stage/$ZACHET_STAGE_EXTRA"
fi
# strip writes the time it runs into each header unless told another.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 0)}
find "$stage" \( -name '*.exe' -o -name '*.dll' \) -exec "$strip" --strip-unneeded {} +
find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

# The installer copies the staged files in a fixed order (a folder's own order would change
# the packed bytes); the uninstaller removes exactly those, deepest folders last.
files=$stage-install.nsh
list=$stage-files.nsh
(
    cd "$stage"
    find . -type d | LC_ALL=C sort | while read -r folder; do
        sub=${folder#.}
        sub=${sub//\//\\}
        echo "    SetOutPath \"\$INSTDIR$sub\""
        find "$folder" -maxdepth 1 -type f | LC_ALL=C sort | sed 's|^\./||; s|/|\\|g; s|.*|    File "${STAGE}\\&"|'
    done
) >"$files"
(
    cd "$stage"
    find . -type f | LC_ALL=C sort | sed 's|^\./||; s|/|\\|g; s|.*|    Delete "$INSTDIR\\&"|'
    find . -mindepth 1 -type d | LC_ALL=C sort -r | sed 's|^\./||; s|/|\\|g; s|.*|    RMDir "$INSTDIR\\&"|'
) >"$list"
installed_kb=$(du -sk "$stage" | cut -f1)

makensis -V2 -INPUTCHARSET UTF8 -DINFO="$build/generated/installer-info.nsh" -DSTAGE="$stage" \
    -DSTAGE_FILES="$files" -DSTAGE_LIST="$list" -DINSTALLED_KB="$installed_kb" -DOUTFILE="$setup" "$@" \
    "$root/packaging/windows/zachet.nsi"
echo "Установщик: $setup ($(du -k "$setup" | cut -f1) КиБ; после установки $installed_kb КиБ)"
