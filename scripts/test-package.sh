#!/usr/bin/env bash
# `make package-test`: unpacks the Debian package into a scratch root and checks it as an
# installed system would see it. Usage: test-package.sh zachet_VERSION_ARCH.deb
set -uo pipefail
cd "$(dirname "$0")/.."
deb=$(realpath "$1")
id=io.github.zachet.Zachet
type=application/x-zachet-test

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
root=$scratch/root
passed=0
failed=0

check() {  # check NAME COMMAND...: runs the command, its output shown only when it fails
    local name=$1 out
    shift
    if out=$("$@" 2>&1); then
        passed=$((passed + 1))
        echo "ok      $name"
    else
        failed=$((failed + 1))
        echo "FAILED  $name"
        [ -n "$out" ] && sed 's/^/        /' <<<"$out"
    fi
}

# Every path the package lists exists in the unpacked tree.
all_listed_files_exist() {
    local missing=0 path
    while read -r path; do
        if [ ! -e "$root/$path" ]; then
            echo "missing: $path"
            missing=1
        fi
    done < <(dpkg-deb --fsys-tarfile "$deb" | tar -t)
    return $missing
}

# The files a desktop needs are among them.
expected_files_listed() {
    local missing=0 f size kind
    local files=(usr/bin/zachet usr/bin/zachet-check usr/bin/zachet-convert usr/bin/zachet-results
        usr/share/applications/$id.desktop usr/share/mime/packages/$id.xml
        usr/share/metainfo/$id.metainfo.xml
        usr/share/icons/hicolor/scalable/apps/$id.svg
        usr/share/icons/hicolor/scalable/mimetypes/$id-test.svg
        usr/share/man/man1/zachet.1.gz usr/share/man/man1/zachet-check.1.gz
        usr/share/man/man1/zachet-convert.1.gz usr/share/man/ru/man1/zachet-convert.1.gz
        usr/share/man/man1/zachet-results.1.gz usr/share/man/ru/man1/zachet-results.1.gz
        usr/share/doc/zachet/copyright usr/share/doc/zachet/changelog.gz
        usr/share/doc/zachet/format-ru.md usr/share/doc/zachet/guide-ru.md
        usr/share/doc/zachet/examples/example.tst usr/share/doc/zachet/examples/fizika-8.gift)
    for size in 16 22 24 32 48 64 128 256; do
        for kind in apps/$id mimetypes/$id-test; do
            files+=("usr/share/icons/hicolor/${size}x${size}/$kind.png")
        done
    done
    local listing
    listing=$(dpkg-deb --fsys-tarfile "$deb" | tar -t)
    for f in "${files[@]}"; do
        if ! grep -qxF "./$f" <<<"$listing"; then
            echo "not in the package: $f"
            missing=1
        fi
    done
    return $missing
}

png_sizes_match_their_folders() {
    local bad=0 png folder actual
    for png in "$root"/usr/share/icons/hicolor/*x*/*/*.png; do
        folder=$(basename "$(dirname "$(dirname "$png")")")
        actual=$(file -b "$png" | sed -n 's/^PNG image data, \([0-9]*\) x \([0-9]*\),.*/\1x\2/p')
        if [ "$actual" != "$folder" ]; then
            echo "$png is $actual"
            bad=1
        fi
    done
    return $bad
}

depends_names() {  # depends_names PACKAGE...: each is one of the Depends entries
    local depends entries p
    depends=$(dpkg-deb -f "$deb" Depends)
    entries=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ *(.*//; s/ *$//')
    for p in "$@"; do
        grep -qxF "$p" <<<"$entries" || { echo "Depends: $depends"; return 1; }
    done
}

field_is() {  # field_is FIELD VALUE
    local actual
    actual=$(dpkg-deb -f "$deb" "$1")
    [ "$actual" = "$2" ] || { echo "$1: $actual"; return 1; }
}

output_is() {  # output_is EXPECTED COMMAND...: the command succeeds and prints exactly that
    local expected=$1 actual
    shift
    actual=$("$@") || return 1
    [ "$actual" = "$expected" ] || { printf 'got:\n%s\nexpected:\n%s\n' "$actual" "$expected"; return 1; }
}

output_has() {  # output_has TEXT COMMAND...
    local text=$1 actual
    shift
    actual=$("$@") || return 1
    grep -qF -- "$text" <<<"$actual" || { echo "$actual"; return 1; }
}

# xdg-mime as on a desktop with nothing but the package installed: no desktop detected,
# no user settings, only the unpacked tree's data.
xdg_mime() {
    env -i PATH="$PATH" HOME="$scratch/home" XDG_DATA_HOME="$scratch/home/data" \
        XDG_CONFIG_HOME="$scratch/home/config" XDG_CONFIG_DIRS="$scratch/none" \
        XDG_DATA_DIRS="$root/usr/share" xdg-mime "$@"
}

lintian_clean() {
    # Lintian refuses nothing as root but says so; the tags are what counts.
    lintian --fail-on error,warning "$deb" 2>&1 |
        grep -v 'running with root privileges'
    return "${PIPESTATUS[0]}"
}

mkdir -p "$root" "$scratch/home"
check "unpacks" dpkg-deb -x "$deb" "$root"
check "every listed file is there" all_listed_files_exist
check "holds the programs, desktop files, icons, man pages and guides" expected_files_listed
check "icon sizes match their folders" png_sizes_match_their_folders
version=$(dpkg-deb -f "$deb" Version)
check "Section is education" field_is Section education
check "Depends names the fonts and Qt's translations" \
    depends_names fonts-liberation qt6-translations-l10n libqt6widgets6
check "zachet-check --help" output_has "Использование: zachet-check" "$root/usr/bin/zachet-check" --help
check "zachet-check --version" output_is "zachet-check $version" "$root/usr/bin/zachet-check" --version
check "zachet --version" output_is "zachet $version" "$root/usr/bin/zachet" --version
check "zachet-check on the installed example" output_is "Пример теста
Категорий в тесте -  1
Всего вопросов -  2
Вопросов в тесте -  2
Время на тест -  10" "$root/usr/bin/zachet-check" "$root/usr/share/doc/zachet/examples/example.tst"
check "zachet-convert --help" output_has "Использование: zachet-convert" \
    "$root/usr/bin/zachet-convert" --help
check "zachet-convert --version" output_is "zachet-convert $version" \
    "$root/usr/bin/zachet-convert" --version
check "zachet-convert on the installed GIFT export" output_has "Пропущено вопросов: 5" \
    "$root/usr/bin/zachet-convert" "$root/usr/share/doc/zachet/examples/fizika-8.gift" \
    "$scratch/fizika-8.tst"
check "zachet-check on what it wrote" output_has "Всего вопросов -  30" \
    "$root/usr/bin/zachet-check" "$scratch/fizika-8.tst"
check "zachet-results --help" output_has "Использование: zachet-results" \
    "$root/usr/bin/zachet-results" --help
check "zachet-results --version" output_is "zachet-results $version" \
    "$root/usr/bin/zachet-results" --version
# An attempt that started and never ended, as a results folder keeps it.
mkdir -p "$scratch/results"
cat >"$scratch/results/20261221-094005_lab-07_0123456789abcdef0123456789abcdef_start.json" <<'RECORD'
{"schema":"zachet-attempt","version":1,"record":"start","attempt":"0123456789abcdef0123456789abcdef",
 "machine":"lab-07","student":{"last_name":"Иванов","first_name":"Пётр","group":"9А"},
 "test":{"name":"Пример теста","file":"example.tst","sha256":"00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff",
 "time_limit_minutes":10,"strict":false},"started":"2026-12-21T09:40:05+03:00",
 "questions":[{"category":1,"number":1},{"category":1,"number":2}]}
RECORD
check "zachet-results on a results folder" output_has "! Иванов Пётр" \
    "$root/usr/bin/zachet-results" --html "$scratch/results.html" "$scratch/results"
check "zachet-results wrote its page" grep -q "Пример теста" "$scratch/results.html"
check "lintian" lintian_clean
check "desktop-file-validate" desktop-file-validate "$root/usr/share/applications/$id.desktop"
check "the menu entry is under Education" \
    grep -qx 'Categories=Education;.*' "$root/usr/share/applications/$id.desktop"
check "appstreamcli validate" appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml"
check "appstreamcli validate-tree" appstreamcli validate-tree --no-net "$root"

# A file manager's view: the type database and the menu's type cache built over the tree.
check "update-mime-database" update-mime-database "$root/usr/share/mime"
check "update-desktop-database" update-desktop-database "$root/usr/share/applications"
printf '"Т",0,#FALSE#,0,0,0,0,0,#FALSE#,"",0\r\n' >"$scratch/lesson.tst"
cp "$scratch/lesson.tst" "$scratch/LESSON.TST"
check "a .tst file has the program's type" output_is "$type" xdg_mime query filetype "$scratch/lesson.tst"
check "so has a .TST file" output_is "$type" xdg_mime query filetype "$scratch/LESSON.TST"
check "the type opens with the program" output_is "$id.desktop" xdg_mime query default "$type"

echo "package: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
