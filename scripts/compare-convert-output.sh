#!/usr/bin/env bash
# Runs two builds of zachet-convert on every GIFT, Aiken and .tst file the project holds
# (tests/, examples/, the fuzzer's seeds and findings), on GIFT and Aiken files written here
# with each thing the readers know, and on large generated tests, in each direction and with
# the options that change what is written, and prints every conversion whose written file,
# standard output, standard error or exit code differs between the two.
#   scripts/compare-convert-output.sh OLD_ZACHET_CONVERT NEW_ZACHET_CONVERT [MAKE_LARGE_TEST]
# MAKE_LARGE_TEST (build/bin/make_large_test by default) makes the large tests; without it
# they are left out. Exit code: 0 when the two agree on every conversion, 1 otherwise.
set -uo pipefail
if [ $# -lt 2 ] || [ $# -gt 3 ]; then
    echo "usage: $0 OLD_ZACHET_CONVERT NEW_ZACHET_CONVERT [MAKE_LARGE_TEST]" >&2
    exit 2
fi
old=$(realpath "$1")
new=$(realpath "$2")
cd "$(dirname "$0")/.."
make_large=${3:-build/bin/make_large_test}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/in" "$scratch/run"

# GIFT written here: one question or block of the readers' cases per entry. Each is a file
# of its own, and all of them make one file together, in UTF-8, with CR LF and in cp1251.
gift=(
    'Сколько будет 2 + 2? {~3 =4 ~5}'
    $'::В1:: Столица Франции?\n{\n    ~Лион\n    =Париж\n\t~Марсель\n}'
    'Какие числа чётные? {~%50%2 ~%50%4 ~%-100%3 ~%-100%5 ~%0%7}'
    'Q {~%33.33333%a ~%33,3%b ~%33.33333%c ~%-100%d}'
    'Скидка? {=%50 ~%x%}'
    'Что значат \~, \=, \#, \{, \}, \: и \\?\nВторая строка {=\~ тильда ~\=\# ~a\:b ~C:\temp}'
    $'До категорий {=a ~b}\n\n$CATEGORY: $course$/top/Алгебра\n\nПервый {=a ~b}\n\n$CATEGORY: Геометрия/Треугольники\nВторой {=a ~b}\n\n$CATEGORY: Дроби 1//2\nТретий {=a ~b}'
    $'Q {=a ~b}\n\n$CATEGORY: $course$/top\n\nR {=c ~d}'
    $'Прочитайте код:\n    x = 1\n    x = x + 1  \nЧему равно x? {\n  ~1\n  =2\n}'
    $'Q? {\n  =первая строка\n   вторая строка\n  ~нет\n}'
    $'// перед вопросом\nЧто выведет print(7 // 2)? {\n  // внутри\n  =3\n  ~3.5\n} // после ответов'
    '[html]Первая строка\nвторая <b>строка</b> {=a ~b}'
    $'::Q::[html]<p>Вода — H<sub>2</sub>O,<br>а соль &laquo;NaCl&raquo;\n&amp; &#8470;1&nbsp;</p><!-- x -->{~<p>да</p> =<b>нет</b>}'
    $'[moodle]Строка  один\nстрока <i>два</i> {=a ~b}'
    '[plain]Что делает <b>? {=жирный ~&amp;}'
    'a < b && c > d, a<b и c>d {=a ~x<y}'
    '2 &lt; 3, &laquo;да&raquo; и 25&nbsp;% &x; {=a ~&amp; ~R&D}'
    '[html]25&nbsp;% и 3 &nbsp; 4&nbsp;{=a ~[html]&nbsp;}'
    $'Вода — H<sub>2</sub>O\nи &laquo;лёд&raquo; {=a<br/>b ~c &amp; d <img src\\="x.png">}'
    $'[html]<p>Что выведет код?</p><pre>\ndef f(x):\n    if x &lt; 1:\n        return \'да\'\n</pre>{=да ~нет}'
    '[html]Порядок:<ol><li>раз</li><li> два</li></ol><ul><li>пункт</ul>{=a ~b}'
    $'Столица Франции — {=Париж ~Лион ~Марсель}.\n\n{=Пушкин ~Лермонтов} написал «Онегина»'
    $'Q {~wrong =full ~%50%half ~%-50%bad}\n\nR {=a =b ~%100%c}'
    '[html]<p>Q</p>{=[plain]<b> ~[html]<i>x</i> ~<u>y</u>}'
    '[markdown]**Жирный** вопрос {=a ~b}'
    'Q {=a#верно ~b # неверно ####общий отзыв}'
    'Q {=a ~}'
    $'Верно? {T}\n\nКто? {=Пушкин}\n\nСколько? {#3:1}\n\nПары {=a -> 1 =b -> 2}\n\nЭссе {}\n\nМосква — {=столица} России.\n\nОписание.\n\nВерно? {F}\n\nВерно? {TRUE}\n\nКто? {Пушкин}\n\nОстался {=да ~нет}'
    $'Q {=a ~b}\n\n  ::В2:: Верно? {FALSE#нет}'
    'Q {~%33.333%a ~%33.333%b ~c}'
    'Q {~%50%a ~%30%b ~c}'
    $'Q {~wrong =full\n  ~%50%half}'
    'Q {=a =b ~%33.5%c}'
    $'[html]Что на рисунке?\n<br>\n  <img src="a.png">{=a ~b}'
    'Q {~1 ~2 ~3 ~4 ~5 ~6 ~7 ~8 ~9 ~10 ~11 ~12 ~13 ~14 ~15 ~16 ~17 ~18 ~19 ~20 ~21 ~22 ~23 ~24 ~25 ~26 =27}'
    'Q {~a ~b}'
    $'$CATEGORY: А\nВерно? {T}\n\n$CATEGORY: Б\nQ {=a ~b}'
    $'// zachet: colour = red\n// zachet: minutes = много\n// zachet: name = Тест \\"в кавычках\\"\n// zachet: minutes = 15\n// zachet: strict = yes\n// zachet: grades = 0,0,1,2,3\n// zachet: unused-text = x\n$CATEGORY: К\n// zachet: ask = 1\n// zachet: in-use = no\nQ {=a ~b ~c}'
    $'Q {=a ~b\n  ~c'
    'Q } a {=a ~b}'
    $'Q1 {=a ~b}\nQ2 {=c ~d}'
    'Q {=a { ~b}'
    '::Q1 Текст {=a ~b}'
    'Q {да ~нет}'
    'Кавычки "внутри", и запятая {="да", конечно ~"нет" ~просто "слово" ~все ответы верны}'
    'Что из этого? {=один ~два ~ни один из ответов ~ВСЕ ПЕРЕЧИСЛЕННЫЕ. ~три}'
    'Символы вне cp1251: ∑ и 😀 {=α ~β ~γ}'
)
aiken=(
    $'Сколько будет 2 + 2?\nA. 3\nB. 4\nC. 5\nANSWER: B\n\nСтолица Франции?\nA) Лион\nB) Париж\nANSWER: B'
    $'Q1\r\nA. a\r\nB. b\r\nANSWER: A\r\nQ2\r\nA. c\r\nB. d\r\nANSWER: B'
    $'Q\nА. a\nВ. b\nС. c\nANSWER: С'
    $'  Q  \n  A.   a  \nB. b\n  answer:  b  '
    $'Первая строка\nвторая строка\nA. a\nB.\nANSWER: A'
    $'Q\nA)да\nB)нет\nANSWER : B'
    $'A. Это вопрос?\nA. да\nB. нет\nANSWER: A'
    $'Q1\nA. a\nB. b\nANSWER: A\n\nQ2\nA. только\nANSWER: A'
    $'Вопрос \xFF?\nA. да\nB. нет\nANSWER: A'
    $'Q\nA. a\nB. b\nANSWER: C\n\nR\nA. a\nANSWER A\n\nS\nB. b\nA. a\nANSWER: A'
    $'Что из этого?\nA. один\nB. два\nC. все ответы верны\nD. три\nANSWER: B'
)
n=0
for text in "${gift[@]}"; do
    n=$((n + 1))
    printf '%s\n' "$text" > "$scratch/in/gift-$n.gift"
done
for text in "${aiken[@]}"; do
    n=$((n + 1))
    printf '%s\n' "$text" > "$scratch/in/aiken-$n.txt"
done
for f in "$scratch"/in/gift-*.gift; do cat "$f"; echo; done > "$scratch/in/all.gift"
for f in "$scratch"/in/aiken-*.txt; do cat "$f"; echo; done > "$scratch/in/all.txt"
sed 's/$/\r/' "$scratch/in/all.gift" > "$scratch/in/all-crlf.gift"
tr '\n' '\r' < "$scratch/in/all.gift" > "$scratch/in/all-cr.gift"
{ printf '\xEF\xBB\xBF'; cat "$scratch/in/all.gift"; } > "$scratch/in/all-bom.gift"
iconv -c -f UTF-8 -t CP1251 "$scratch/in/all.gift" > "$scratch/in/all-cp1251.gift"
sed 's/Сколько/Сколь\xC6ко/' "$scratch/in/all.gift" > "$scratch/in/stray-byte.gift"
printf 'Q {=a ~b\0c}\n' > "$scratch/in/nul.gift"
# Texts near and past the longest the program opens, and a line past what a reader holds.
long=$(head -c 65536 /dev/zero | tr '\0' 'x')
printf '%s {=a ~b}\n\nQ {=a ~%s}\n\n%sx {=a ~b}\n\nQ {=a ~%sy}\n' "$long" "$long" "$long" "$long" \
    > "$scratch/in/long-texts.gift"
printf 'Q%*sR {=a ~b}\n\n[html]До%*sпосле {=a ~b}\n' 70000 '' 70000 '' > "$scratch/in/blanks.gift"
{ printf '  Q '; for _ in $(seq 100000); do printf 'ab '; done; printf '{=a ~b}\n'; } \
    > "$scratch/in/long-line.gift"

mapfile -t inputs < <(find tests examples fuzz -type f \
    \( -name '*.tst' -o -name '*.gift' -o -name '*.txt' \) ! -name 'CMakeLists.txt' \
    ! -name 'lsan-suppressions.txt' | sort)
[ -d tests/fixtures/fuzz ] && mapfile -t -O "${#inputs[@]}" inputs < <(find tests/fixtures/fuzz \
    -type f ! -name '*.tst' | sort)
inputs+=("$scratch"/in/*)
# GIFT and Aiken that the converter itself wrote from each .tst: read back, they keep
# their order and settings.
for f in "${inputs[@]}"; do
    case $f in
        *.tst)
            base=$(basename "$f" .tst)
            "$old" "$f" "$scratch/in/written-$base.gift" >/dev/null 2>&1
            "$old" "$f" "$scratch/in/written-$base.txt" >/dev/null 2>&1
            ;;
    esac
done
inputs+=("$scratch"/in/written-*)
if [ -x "$make_large" ]; then
    "$make_large" "$scratch/in/large-10.gift" 10 gift
    "$make_large" "$scratch/in/large-1.tst" 1
    "$make_large" "$scratch/in/large-20.tst" 20
    "$make_large" "$scratch/in/hostile-gift-long-text-2.gift" 2 gift-long-text
    "$make_large" "$scratch/in/hostile-gift-picture-2.gift" 2 gift-picture
    "$make_large" "$scratch/in/hostile-aiken-long-text-2.txt" 2 aiken-long-text
    "$old" "$scratch/in/large-1.tst" "$scratch/in/large-1.txt" >/dev/null 2>&1
    "$old" "$scratch/in/large-10.gift" "$scratch/in/large-10-utf8.tst" --utf8 >/dev/null 2>&1
    inputs+=("$scratch"/in/large-* "$scratch"/in/hostile-*)
else
    echo "no $make_large: the large tests are left out" >&2
fi

differ=0
runs=0
# Runs both converters on INPUT to a file named OUTPUT with the options given; what either
# writes, prints or exits with is compared.
compare() {
    local input=$1 output=$2
    shift 2
    local side
    for side in old new; do
        rm -rf "$scratch/run" && mkdir -p "$scratch/run"
        local program=$old
        [ $side = new ] && program=$new
        (cd "$scratch/run" && "$program" "$@" "$input" "$output" >stdout 2>stderr
            echo "exit $?" >>stdout)
        mkdir -p "$scratch/$side"
        rm -rf "$scratch/$side"/*
        mv "$scratch/run"/* "$scratch/$side"/
    done
    runs=$((runs + 1))
    if ! diff -r "$scratch/old" "$scratch/new" >/dev/null; then
        differ=$((differ + 1))
        echo "=== $input → $output $*"
        for part in stdout stderr "$output"; do
            if ! cmp -s "$scratch/old/$part" "$scratch/new/$part"; then
                echo "--- $part"
                diff <(cat -v "$scratch/old/$part" 2>&1) <(cat -v "$scratch/new/$part" 2>&1) |
                    head -20
            fi
        done
    fi
}
for f in "${inputs[@]}"; do
    input=$(realpath "$f")
    case $f in
        *.tst)
            compare "$input" out.gift
            compare "$input" out.txt
            compare "$input" out.tst
            compare "$input" out.tst --utf8
            ;;
        *)
            from=()
            case $f in *.gift | *.txt) ;; *) from=(--from gift) ;; esac
            compare "$input" out.tst "${from[@]}"
            compare "$input" out.tst "${from[@]}" --utf8
            compare "$input" out.tst "${from[@]}" --seed 12345
            compare "$input" out.tst "${from[@]}" --keep-order
            compare "$input" out.gift "${from[@]}"
            compare "$input" out.txt "${from[@]}"
            ;;
    esac
done
# The header's options, and formats named instead of guessed.
for f in examples/fizika-8.gift examples/demo.tst "$scratch/in/all.txt"; do
    input=$(realpath "$f")
    compare "$input" out.tst --name 'Тест "с кавычками"' --minutes 20 --strict --ask 2 \
        --grades 0,1,2,3,4
    compare "$input" out.gift --name 'Другое' --ask 1
    compare "$input" out --to tst --seed 0
done
compare "$(realpath "$scratch/in/all.txt")" out.tst --from gift
echo "${#inputs[@]} files, $runs conversions, $differ differ"
[ "$differ" -eq 0 ]
