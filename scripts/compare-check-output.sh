#!/usr/bin/env bash
# Runs two builds of zachet-check on every test file the project holds (tests/, examples/,
# the fuzzer's seeds and findings) and on a few files written here in each encoding, and
# prints every file on which their output or exit code differs, with both outputs.
#   scripts/compare-check-output.sh OLD_ZACHET_CHECK NEW_ZACHET_CHECK
# Exit code: 0 when the two agree on every file, 1 otherwise.
set -uo pipefail
if [ $# -ne 2 ]; then
    echo "usage: $0 OLD_ZACHET_CHECK NEW_ZACHET_CHECK" >&2
    exit 2
fi
old=$(realpath "$1")
new=$(realpath "$2")
cd "$(dirname "$0")/.."
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# One small test in each encoding, and a UTF-8 one with a stray byte.
body='"Проверка"\r\n10\r\n#FALSE#\r\n0,0,1,2,2\r\n#FALSE#\r\n""\r\n1\r\n"Категория",#TRUE#,1,1\r\n"Сколько будет 2 + 2?",2\r\n"4",#TRUE#\r\n"5",#FALSE#\r\n'
printf "$body" > "$scratch/utf8.tst"
printf "$body" | iconv -f UTF-8 -t CP1251 > "$scratch/cp1251.tst"
printf "$body" | iconv -f UTF-8 -t UTF-16 > "$scratch/utf16.tst"
printf "$body" | sed 's/Сколько/Сколь\xC6ко/' > "$scratch/stray-byte.tst"

mapfile -t files < <(find tests examples fuzz -name '*.tst' -type f | sort)
files+=("$scratch"/*.tst)
[ -d tests/fixtures/fuzz ] && mapfile -t -O "${#files[@]}" files < <(find tests/fixtures/fuzz -type f ! -name '*.tst' | sort)

differ=0
# Runs both checkers with the same arguments; a difference is counted and shown.
compare() {
    local label=$1
    shift
    local a b
    a=$("$old" "$@" 2>&1; echo "exit $?")
    b=$("$new" "$@" 2>&1; echo "exit $?")
    if [ "$a" != "$b" ]; then
        differ=$((differ + 1))
        echo "=== $label"
        diff <(printf '%s\n' "$a") <(printf '%s\n' "$b") | head -20
    fi
}
for f in "${files[@]}"; do
    compare "$f (summary)" "$f"
    compare "$f --json" --json "$f"
done
# All of them at once: summaries apart, and one JSON array.
compare "all files at once (summary)" "${files[@]}"
compare "all files at once --json" --json "${files[@]}"
echo "${#files[@]} files, $differ outputs differ"
[ "$differ" -eq 0 ]
