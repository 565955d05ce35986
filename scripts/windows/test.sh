#!/usr/bin/env bash
# `make windows-test`: the Windows build under Wine. The test suite's executables through
# ctest; then, in a scratch Wine prefix, the installer run silently, the installed checker
# against the Linux one byte for byte, the installed window started on a test under a
# virtual display with a screenshot, the window's layout against the Linux window's, and
# the uninstaller run silently.
set -euo pipefail
source "$(dirname "$0")/build-info.sh"
linux=$root/build
out=$build/windows-test
export WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=-all
failures=0
fail() {
    echo "НЕ ПРОЙДЕНО: $*"
    failures=$((failures + 1))
}

echo "== Тесты под Wine"
ctest --test-dir "$build" -j 4 --output-on-failure || fail "тесты под Wine"

# The Linux programs that the Windows ones are compared with.
[ -f "$linux/CMakeCache.txt" ] || cmake --preset default >/dev/null
cmake --build "$linux" -j "${JOBS:-8}" --target zachet-check zachet-layout-dump >/dev/null

rm -rf "$out"
mkdir -p "$out"
# Wine's desktop takes the display it finds when the prefix's first program starts: the
# virtual display is there from the start.
# A display no one else uses on this machine (others may run tests on it too).
n=$((100 + RANDOM % 800))
while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do
    n=$((n + 1))
done
display=:$n
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 50); do
    xdpyinfo -display "$display" >/dev/null 2>&1 && break
    sleep 0.1
done
export DISPLAY=$display
export WINEPREFIX=$out/prefix
wineboot -i >/dev/null 2>&1
wineserver -w

echo "== Установка: $(basename "$setup") /S"
wine "$setup" /S >/dev/null 2>&1 || true
wineserver -w
# The installer's exit code under Wine says nothing: the files and keys do.
inst=$WINEPREFIX/drive_c/Program\ Files/Зачёт
for f in zachet.exe zachet-check.exe zachet-convert.exe uninstall.exe qt.conf \
    Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll \
    platforms/qwindows.dll styles/qwindowsvistastyle.dll translations/qtbase_ru.qm \
    zachet-test.ico examples/example.tst examples/demo.tst; do
    [ -f "$inst/$f" ] || fail "не установлен $f"
done
[ -f "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Зачёт.lnk" ] ||
    fail "нет ярлыка «Зачёт» в меню «Пуск»"
reg_has() {
    wine reg query "$1" /ve 2>/dev/null | tr -d '\r' | grep -q "$2" || fail "в реестре $1 нет «$2»"
}
reg_has 'HKLM\Software\Classes\.tst' Zachet.Test
reg_has 'HKLM\Software\Classes\Zachet.Test\DefaultIcon' 'zachet-test.ico'
reg_has 'HKLM\Software\Classes\Zachet.Test\shell\open\command' 'zachet.exe" "%1"'
wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zachet' /v UninstallString \
    >/dev/null 2>&1 || fail "программа удаления не зарегистрирована"
echo "Установлено: $(du -sk "$inst" | cut -f1) КиБ; установщик $(du -k "$setup" | cut -f1) КиБ"

echo "== zachet-check.exe против Linux"
# Run from the installed folder alone (no WINEPATH): the installation must be complete.
# A file name with Cyrillic letters and a space, and a broken file for the error's text.
cp "$root/examples/example.tst" "$out/Пример теста.tst"
printf '"Т",1,#ДА#' >"$out/Плохой тест.tst"
for file in "$root/examples/example.tst" "$out/Пример теста.tst" "$out/Плохой тест.tst"; do
    name=$(basename "$file")
    set +e
    "$linux/bin/zachet-check" "$file" >"$out/linux.out" 2>"$out/linux.err"
    linux_rc=$?
    WINEPATH= wine "$inst/zachet-check.exe" "$file" >"$out/win.out" 2>"$out/win.err"
    win_rc=$?
    set -e
    [ "$linux_rc" = "$win_rc" ] || fail "$name: код выхода $win_rc, в Linux $linux_rc"
    for stream in out err; do
        # Windows ends console lines with CR LF; apart from that, the same bytes.
        if grep -q $'[^\r]$' "$out/win.$stream" 2>/dev/null; then
            fail "$name: строка std$stream без CR LF"
        fi
        tr -d '\r' <"$out/win.$stream" >"$out/win.$stream.lf"
        cmp -s "$out/linux.$stream" "$out/win.$stream.lf" ||
            { fail "$name: std$stream отличается от Linux"; diff "$out/linux.$stream" "$out/win.$stream.lf" || true; }
    done
    echo "$name: код $win_rc, $(wc -l <"$out/win.out") + $(wc -l <"$out/win.err") строк, как в Linux"
done

echo "== Окно под Xvfb"
WINEPATH= wine "$inst/zachet.exe" 'C:\Program Files\Зачёт\examples\example.tst' >/dev/null 2>&1 &
app=$!
if window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Тест$' 2>/dev/null | head -n 1); then
    sleep 2
    import -display "$display" -window "$window" "$out/zachet-wine.png"
    shot_size=$(identify -format '%wx%h' "$out/zachet-wine.png")
    echo "Снимок окна: $out/zachet-wine.png ($shot_size)"
else
    fail "окно zachet.exe не появилось"
fi
kill "$app" 2>/dev/null || true
wineserver -k || true

# The same controls at the same places: the window's own dump on Windows against Linux.
"$linux/bin/zachet-layout-dump" "$root/examples/example.tst" "$out/layout-linux.txt" 2>/dev/null ||
    fail "дамп окна в Linux"
WINEPATH="$qt/bin;/usr/lib/gcc/x86_64-w64-mingw32/12-posix;/usr/x86_64-w64-mingw32/lib" \
    wine "$build/bin/zachet-layout-dump.exe" "$root/examples/example.tst" "$out/layout-windows.txt" \
    >/dev/null 2>&1 || fail "дамп окна под Wine"
# The installed program's window is as large as the Linux window with a test open.
linux_size=$(sed -n 's/^# info window //p' "$out/layout-linux.txt")
[ "${shot_size:-}" = "$linux_size" ] ||
    fail "окно zachet.exe размером ${shot_size:-?}, в Linux $linux_size"
python3 "$root/scripts/windows/compare-layout.py" "$out/layout-linux.txt" "$out/layout-windows.txt" ||
    fail "окно под Wine расположено не так, как в Linux"

echo "== Удаление /S"
wine "$inst/uninstall.exe" /S >/dev/null 2>&1 || true
wineserver -w
sleep 2
wineserver -w
[ ! -e "$inst/zachet.exe" ] || fail "после удаления остался zachet.exe"
if wine reg query 'HKLM\Software\Classes\Zachet.Test' >/dev/null 2>&1; then
    fail "после удаления остался тип файлов"
fi
wineserver -k || true

if [ "$failures" -gt 0 ]; then
    echo "Windows: не пройдено проверок: $failures"
    exit 1
fi
echo "Windows: все проверки пройдены"
