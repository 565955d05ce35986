#!/usr/bin/env bash
# `make windows-test`: the Windows build under Wine. The test suite's executables through
# ctest; then installers packed here (never the one in the top folder, which someone may be
# running): the same build packed twice must give the same bytes. In a scratch Wine prefix:
# the refusal of a Windows too old, an upgrade over an older build with an extra file, the
# refusal of an older version over a newer one (and /DOWNGRADE), the results folder kept
# through upgrades, version information, the Start menu; the installed checker against the
# Linux one byte for byte, in a real console with code page 866, and with file patterns;
# the installed window under a virtual display with a screenshot, the installer and the
# uninstaller refusing while it runs, the window's layout against the Linux window's; and
# the uninstaller run silently, leaving nothing behind.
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
(cd "$root" && ctest --preset windows) || fail "тесты под Wine"

# The Linux programs that the Windows ones are compared with.
[ -f "$linux/CMakeCache.txt" ] || cmake --preset default >/dev/null
cmake --build "$linux" -j "${JOBS:-8}" --target zachet-check zachet-layout-dump >/dev/null

rm -rf "$out"
mkdir -p "$out/installers"
# Windows paths of the scratch files, as Wine maps the Linux root to Z:.
win_out="Z:${out//\//\\}"

echo "== Установщики для проверки"
setup=$out/installers/$(basename "$setup")
bash "$root/scripts/windows/installer.sh" "$setup"
# The same build packed again meanwhile: two runs must give the same bytes.
ZACHET_STAGE_SUFFIX=-again bash "$root/scripts/windows/installer.sh" "$out/installers/again.exe" \
    >"$out/again.log" 2>&1 &
again=$!
# An older build with a file the current one does not have, and a newer one.
ZACHET_STAGE_SUFFIX=-old ZACHET_STAGE_EXTRA=old-only.txt bash "$root/scripts/windows/installer.sh" \
    "$out/installers/old.exe" -DFAST -DVERSION=0.9 >/dev/null
ZACHET_STAGE_SUFFIX=-newer bash "$root/scripts/windows/installer.sh" "$out/installers/newer.exe" \
    -DFAST -DVERSION=9.9 >/dev/null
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

inst=$WINEPREFIX/drive_c/Program\ Files/Зачёт
inst_win='C:\Program Files\Зачёт'
menu=$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start\ Menu/Programs/Зачёт
# Runs an installer; the exit code is the installer's own (the 64-bit stub passes it on).
install() {
    local rc=0
    wine "$@" >/dev/null 2>&1 || rc=$?
    echo "$rc"
}
# A value from the registry as UTF-8 (reg query prints in the console's code page).
reg_value() {
    rm -f "$out/value.reg"
    wine reg export "$1" "$win_out\\value.reg" /y >/dev/null 2>&1 || return 0
    iconv -f UTF-16LE -t UTF-8 "$out/value.reg" | tr -d '\r' |
        sed -n "s/^\"$2\"=\"\(.*\)\"\$/\1/p" | sed 's/\\\\/\\/g'
}
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zachet'
installed_version() { reg_value "$uninstall_key" DisplayVersion; }
results_setting() { reg_value 'HKLM\Software\zachet\zachet\results' folder; }

echo "== Версия Windows"
# A new Wine prefix says Windows 7: the installer refuses it (code 5) and installs nothing.
rc=$(install "$setup" /S)
[ "$rc" = 5 ] || fail "в Windows 7 установщик вернул $rc, а не 5"
[ ! -e "$inst" ] || fail "установщик поставил программу в Windows 7"
wine winecfg /v win10 >/dev/null 2>&1
wineserver -w

echo "== Старая версия 0.9 с папкой результатов, затем обновление"
results='C:\Результаты 9А'
rc=$(install "$out/installers/old.exe" /S "/RESULTS=$results")
[ "$rc" = 0 ] && [ -f "$inst/old-only.txt" ] || fail "старая версия не установилась (код $rc)"
[ "$(results_setting)" = "$results" ] || fail "папка результатов «$(results_setting)», а не «$results»"
rc=$(install "$setup" /S)
[ "$rc" = 0 ] || fail "обновление вернуло код $rc"
[ "$(installed_version)" = "$version" ] || fail "после обновления версия $(installed_version)"
[ ! -e "$inst/old-only.txt" ] || fail "после обновления остался файл старой версии"
[ "$(results_setting)" = "$results" ] || fail "обновление не сохранило папку результатов"

echo "== Более старая версия поверх более новой"
rc=$(install "$out/installers/newer.exe" /S)
[ "$(installed_version)" = 9.9 ] || fail "версия 9.9 не установилась (код $rc)"
rc=$(install "$setup" /S)
[ "$rc" = 3 ] || fail "установка $version поверх 9.9 вернула код $rc, а не 3"
[ "$(installed_version)" = 9.9 ] || fail "версия $version без /DOWNGRADE заменила 9.9"
rc=$(install "$setup" /S /DOWNGRADE)
[ "$(installed_version)" = "$version" ] || fail "/DOWNGRADE не поставил $version (код $rc)"
[ "$(results_setting)" = "$results" ] || fail "смена версий не сохранила папку результатов"

# The installer's exit code under Wine says nothing: the files and keys do.
for f in zachet.exe zachet-check.exe zachet-convert.exe zachet-results.exe uninstall.exe qt.conf \
    Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll \
    platforms/qwindows.dll styles/qwindowsvistastyle.dll translations/qtbase_ru.qm \
    zachet-test.ico examples/example.tst examples/demo.tst docs/guide-ru.html docs/format-ru.html; do
    [ -f "$inst/$f" ] || fail "не установлен $f"
done
for link in "Зачёт" "Как пройти тест (руководство)" "Как написать тест (руководство)" \
    "Командная строка Зачёта"; do
    [ -f "$menu/$link.lnk" ] || fail "нет ярлыка «$link» в меню «Пуск»"
done
reg_has() {
    wine reg query "$1" /ve 2>/dev/null | tr -d '\r' | grep -q "$2" || fail "в реестре $1 нет «$2»"
}
reg_has 'HKLM\Software\Classes\.tst' Zachet.Test
reg_has 'HKLM\Software\Classes\Zachet.Test\DefaultIcon' 'zachet-test.ico'
reg_has 'HKLM\Software\Classes\Zachet.Test\shell\open\command' 'zachet.exe" "%1"'
[ "$(reg_value "$uninstall_key" Publisher)" = "Разработчики программы «Зачёт»" ] ||
    fail "издатель в «Приложениях»: «$(reg_value "$uninstall_key" Publisher)»"
echo "Установлено: $(du -sk "$inst" | cut -f1) КиБ; установщик $(du -k "$setup" | cut -f1) КиБ"

echo "== Сведения о версии"
# Every program and the installer name the product, its version and the publisher.
version_info() {
    wrestool -x --raw -t16 "$1" 2>/dev/null | python3 "$root/scripts/windows/version-info.py"
}
for exe in "$inst"/zachet{,-check,-convert,-results}.exe "$setup"; do
    info=$(version_info "$exe") || { fail "$(basename "$exe"): нет сведений о версии"; continue; }
    for want in "ProductName=Зачёт" "ProductVersion=$version" "CompanyName=Разработчики программы «Зачёт»" \
        "LegalCopyright=© 2026 Разработчики программы «Зачёт»"; do
        grep -qxF "$want" <<<"$info" || fail "$(basename "$exe"): нет «$want»"
    done
    [[ $exe == "$setup" ]] && continue
    grep -qxF "OriginalFilename=$(basename "$exe")" <<<"$info" || fail "$(basename "$exe"): не то имя файла"
    wrestool -l -t14 "$exe" 2>/dev/null | grep -q group_icon || fail "$(basename "$exe"): нет значка"
done
echo "$(basename "$inst")\zachet-check.exe: $(grep FileDescription <<<"$(version_info "$inst/zachet-check.exe")")"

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

echo "== zachet-check.exe в консоли с кодовой страницей 866"
# A real console: Wine's cmd on a pseudo-terminal, which shows what the console holds as
# UTF-8. The summary, a warning-free error and the error's file name must read as on Linux.
mkdir -p "$out/console"
cp "$root/examples/example.tst" "$out/console/example.tst"
printf '"Т",1,#ДА#' >"$out/console/bad.tst"
# The report's table and its warning of a broken record too.
mkdir -p "$out/console/results/9А" "$out/console/results/9Б"
echo '{' >"$out/console/results/9А/20261221-094005_lab_a_end.json"
echo '{' >"$out/console/results/9Б/20261221-094005_lab_b_end.json"
(cd "$out/console" && "$linux/bin/zachet-check" example.tst bad.tst >../console.linux 2>&1 || true)
(cd "$out/console/results" && "$linux/bin/zachet-results" 9А >>../../console.linux 2>&1 || true)
# Cyrillic names come as arguments: Wine's cmd reads a batch file in the OEM code page of
# the Linux locale, not in the console's.
printf '%s\r\n' '@echo off' 'chcp 866 >nul' 'cd /d "%~dp0"' '"%~1\zachet-check.exe" example.tst bad.tst' \
    'cd results' '"%~1\zachet-results.exe" "%~2"' >"$out/console/run.bat"
LC_ALL=C.UTF-8 script -qec "stty cols 250 rows 100 2>/dev/null; WINEPATH= wine cmd /c '$win_out\\console\\run.bat' '$inst_win' 9А" \
    "$out/console.typescript" </dev/null >/dev/null 2>&1 || true
# What the terminal was sent, without its control sequences; paths with Linux's separator.
sed -e 's/\x1b\[[0-9;?]*[A-Za-z]//g; s/\x1b\][^\x07]*\x07//g' "$out/console.typescript" |
    tr -d '\r' | tr '\\' / >"$out/console.shown"
shown_lines=0
while IFS= read -r line; do
    [ -n "$line" ] || continue
    if grep -qxF -- "$line" "$out/console.shown"; then
        shown_lines=$((shown_lines + 1))
    else
        fail "в консоли нет строки «$line»"
    fi
done <"$out/console.linux"
echo "В консоли как в Linux: строк $shown_lines из $(grep -c . "$out/console.linux")"

echo "== Шаблоны имён файлов"
# cmd.exe leaves patterns to the program: without regard to case, sorted by name; in quotes
# a pattern is a name.
printf '%s\r\n' '@echo off' 'cd /d "%~1"' \
    'zachet-check.exe examples\*.tst >"%~dp0plain.out" 2>&1' '>"%~dp0plain.rc" echo %errorlevel%' \
    'zachet-check.exe EXAMPLES\*.TsT >"%~dp0case.out" 2>&1' '>"%~dp0case.rc" echo %errorlevel%' \
    'zachet-check.exe "examples\*.tst" >"%~dp0quoted.out" 2>&1' '>"%~dp0quoted.rc" echo %errorlevel%' \
    'zachet-check.exe examples\*.none >"%~dp0none.out" 2>&1' '>"%~dp0none.rc" echo %errorlevel%' \
    'cd /d "%~dp0results"' \
    '"%~1\zachet-results.exe" 9? >"%~dp0report.out" 2>"%~dp0report.err"' '>"%~dp0report.rc" echo %errorlevel%' \
    >"$out/console/patterns.bat"
WINEPATH= wine cmd /c "$win_out\\console\\patterns.bat" "$inst_win" >/dev/null 2>&1 || true
(cd "$root/examples" && "$linux/bin/zachet-check" demo.tst example.tst >"$out/patterns.linux" 2>&1) ||
    fail "zachet-check в Linux на примерах"
(cd "$out" && "$linux/bin/zachet-check" 'examples\*.tst' >"$out/quoted.linux" 2>&1 || true)
(cd "$out" && "$linux/bin/zachet-check" 'examples\*.none' >"$out/none.linux" 2>&1 || true)
# The report's folders: 9? stands for 9А and 9Б (its warnings name the records' paths).
(cd "$out/console/results" && "$linux/bin/zachet-results" 9А 9Б >"$out/report.linux" 2>"$out/report.err.linux" || true)
tr '\\' / <"$out/console/report.err" 2>/dev/null | tr -d '\r' | cmp -s - "$out/report.err.linux" ||
    fail "zachet-results.exe 9?: не те папки: $(tr -d '\r' <"$out/console/report.err" 2>/dev/null)"
for run in plain:patterns:0 case:patterns:0 quoted:quoted:1 none:none:1 report:report:1; do
    IFS=: read -r name expected code <<<"$run"
    got=$(tr -d '\r ' <"$out/console/$name.rc" 2>/dev/null || echo '?')
    [ "$got" = "$code" ] || fail "шаблон ($name): код выхода $got, а не $code"
    tr -d '\r' <"$out/console/$name.out" 2>/dev/null | cmp -s - "$out/$expected.linux" ||
        fail "шаблон ($name): вывод не тот: $(tr -d '\r' <"$out/console/$name.out" 2>/dev/null | head -n 3)"
done
echo "examples\\*.tst: $(grep -c -- '^Категорий' "$out/console/plain.out" 2>/dev/null || echo 0) теста; \"examples\\*.tst\" в кавычках: $(head -n 1 "$out/console/quoted.out" | tr -d '\r')"

echo "== Окно под Xvfb"
WINEPATH= wine "$inst/zachet.exe" 'C:\Program Files\Зачёт\examples\example.tst' >/dev/null 2>&1 &
app=$!
if window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Тест$' 2>/dev/null | head -n 1); then
    sleep 2
    import -display "$display" -window "$window" "$out/zachet-wine.png"
    shot_size=$(identify -format '%wx%h' "$out/zachet-wine.png")
    echo "Снимок окна: $out/zachet-wine.png ($shot_size)"
    # While it runs, neither the installer nor the uninstaller replaces its files (code 4).
    rc=$(install "$setup" /S)
    [ "$rc" = 4 ] || fail "установка при запущенной программе вернула код $rc, а не 4"
    printf '%s\r\n' '"%~1\uninstall.exe" /S _?=%~1' '>"%~dp0uninstall.rc" echo %errorlevel%' \
        >"$out/console/uninstall.bat"
    wine cmd /c "$win_out\\console\\uninstall.bat" "$inst_win" >/dev/null 2>&1 || true
    rc=$(tr -d '\r ' <"$out/console/uninstall.rc" 2>/dev/null || echo '?')
    [ "$rc" = 4 ] || fail "удаление при запущенной программе вернуло код $rc, а не 4"
    [ -f "$inst/zachet.exe" ] || fail "удаление при запущенной программе удалило её"

    # What a screen reader on Windows reads, through UI Automation's flat client API. Under
    # Wine 8.0 the window itself answers (its name and type, from Qt's own provider), while
    # the first call that reaches for its children does not answer and leaves the provider
    # stuck: that much is held here; once the whole tree answers, its names are compared
    # with the Linux window's.
    if winegcc -b x86_64-w64-mingw32 -o "$out/uia-walk.exe" "$root/tests/uia/uia_walk.c" \
        -luiautomationcore -lole32 -loleaut32 -luuid >"$out/uia-build.log" 2>&1; then
        rc=0
        WINEPATH= timeout 60 wine "$out/uia-walk.exe" 0 10 >"$out/uia.txt" 2>/dev/null || rc=$?
        tr -d '\r' <"$out/uia.txt" | sed 's/^/UIA: /'
        case $rc in
        0)
            "$linux/bin/zachet-layout-dump" "$root/examples/example.tst" "$out/layout-uia.txt" 2>/dev/null
            sed -n '/^# info /,/^# /s/.* name=«\([^»]\+\)» .*/\1/p' "$out/layout-uia.txt" | sort -u |
                while IFS= read -r name; do
                    grep -qF "name=«$name»" "$out/uia.txt" || echo "$name"
                done >"$out/uia-missing.txt"
            [ ! -s "$out/uia-missing.txt" ] ||
                fail "UI Automation не называет: $(tr '\n' ';' <"$out/uia-missing.txt")"
            ;;
        3) grep -q '^type=50032 name=«Тест»' "$out/uia.txt" ||
            fail "UI Automation: окно не названо «Тест» (тип 50032)" ;;
        *) fail "UI Automation не отвечает даже на окно «Тест» (код $rc)" ;;
        esac
    else
        fail "не собран зонд UI Automation: $(tail -n 3 "$out/uia-build.log")"
    fi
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
# Nothing of the program stays: no file, no folder, no shortcut, no key, no setting.
[ ! -e "$inst" ] || fail "после удаления осталось: $(cd "$inst" && find . -mindepth 1 | head -n 5 | tr '\n' ' ')"
[ ! -e "$menu" ] || fail "после удаления осталась папка «Зачёт» в меню «Пуск»"
for key in 'HKLM\Software\Classes\Zachet.Test' 'HKLM\Software\zachet' \
    'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zachet'; do
    if wine reg query "$key" >/dev/null 2>&1; then
        fail "после удаления остался ключ $key"
    fi
done
wineserver -k || true

echo "== Ярлыки меню «Пуск» в русской Windows"
# Wine writes a shortcut's path in the ANSI code page too and follows that one: under the
# C locale «Зачёт» becomes «?????» there, so the shortcuts are started in a prefix with
# a Russian locale, as a Russian Windows has it (ANSI 1251, OEM 866).
ru() { env WINEPREFIX="$out/prefix-ru" LC_ALL=ru_RU.UTF-8 LANG=ru_RU.UTF-8 "$@"; }
ru wineboot -i >/dev/null 2>&1
ru wine winecfg /v win10 >/dev/null 2>&1
ru wineserver -w
# Installed with a results folder, then again with an empty one, which takes the setting away.
rc=0
ru wine "$setup" /S '/RESULTS=C:\Результаты' >/dev/null 2>&1 || rc=$?
[ "$rc" = 0 ] || fail "установка в русской Windows: код $rc"
ru wine reg query 'HKLM\Software\zachet\zachet\results' /v folder >/dev/null 2>&1 ||
    fail "/RESULTS= не записал папку результатов"
ru wine "$setup" /S /RESULTS= >/dev/null 2>&1 || true
if ru wine reg query 'HKLM\Software\zachet' >/dev/null 2>&1; then
    fail "пустой /RESULTS= не убрал настройку папки результатов"
fi
menu_win='C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Зачёт'
for link in "Зачёт:^Тест\$" "Командная строка Зачёта:^Командная строка Зачёта\$"; do
    name=${link%%:*}
    ru wine start "$menu_win\\$name.lnk" >/dev/null 2>&1 || true
    if timeout 30 xdotool search --sync --onlyvisible --name "${link#*:}" >/dev/null 2>&1; then
        echo "«$name» из меню «Пуск» открывает своё окно"
    else
        fail "ярлык «$name» в меню «Пуск» ничего не открыл"
    fi
done
ru wineserver -k || true

echo "== Повторная сборка установщика"
if wait "$again" && cmp -s "$setup" "$out/installers/again.exe"; then
    echo "Две сборки установщика совпадают байт в байт ($(stat -c %s "$setup") байт)"
else
    fail "две сборки установщика из одной сборки программы различаются"
    cat "$out/again.log"
fi

if [ "$failures" -gt 0 ]; then
    echo "Windows: не пройдено проверок: $failures"
    exit 1
fi
echo "Windows: все проверки пройдены"
