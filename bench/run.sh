#!/usr/bin/env bash
# `make bench`: every figure the programs are held to, each beside its floor in the same
# run (alternating rounds) and printed with its bound; exits 1 when one is missed.
#   - Page Down onto the longest questions and answers, beside one QTextLayout of the text;
#   - zachet-check as a whole process beside iconv, on realistic tests of 1 MB and 20 MB,
#     and its peak memory, in cp1251 and in UTF-8, and texts of many lines in LF beside
#     CR LF;
#   - zachet-convert of a 10 MB GIFT export beside iconv, and its peak memory, and of the
#     same export with lone CR line ends beside it;
#   - the window's start with the 20 MB test, to its summary painted, beside a plain window;
#   - zachet-results on a folder of 10 000 records beside cat of them, and its peak memory;
#   - the last click to the results with a results folder on this disk, beside none;
#   - the peak memory of files no teacher writes, up to the 64 MiB cap and one above it;
#   - the loader and the draw in process (Google Benchmark), for profiling.
# ROUNDS sets the rounds of each ratio (11 by default).
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/bin
rounds=${ROUNDS:-11}
export QT_QPA_PLATFORM=offscreen

make_test() {  # FILE MEGABYTES [KIND]
    [ -f "$1" ] || "$bin/make_large_test" "$@"
}
mib() {  # a file's size in MiB
    awk -v b="$(stat -c %s "$1")" 'BEGIN { printf "%.2f", b / 1048576 }'
}
bound() {  # FILE FACTOR EXTRA_MIB: FACTOR × the file's size + EXTRA
    awk -v m="$(mib "$1")" -v f="$2" -v e="$3" 'BEGIN { printf "%.1f", m * f + e }'
}

large=build/large.tst
small=build/large-1.tst
utf8=build/large-utf8.tst
gift=build/large-10.gift
make_test "$large" 20
make_test "$small" 1
make_test "$gift" 10 gift
[ -f "$utf8" ] || "$bin/zachet-convert" --utf8 "$large" "$utf8" >/dev/null
ls -l "$large" "$small" "$utf8" "$gift"

status=0
figure() {
    "$@" || status=1
}
figure "$bin/window_bench" page-down "$rounds" 3

figure "$bin/process_ratio" "zachet-check, 20 MB cp1251 test, beside iconv" 0.6 \
    --rounds "$rounds" --peak "$(bound "$large" 2.5 4)" \
    -- "$bin/zachet-check" "$large" --vs iconv -f CP1251 -t UTF-8 "$large"
figure "$bin/process_ratio" "zachet-check, 1 MB cp1251 test, beside iconv" 1.0 \
    --rounds "$rounds" --peak "$(bound "$small" 2.5 4)" \
    -- "$bin/zachet-check" "$small" --vs iconv -f CP1251 -t UTF-8 "$small"
figure "$bin/process_ratio" "zachet-check, 20 MB test in UTF-8, beside iconv" - \
    --rounds "$rounds" --peak "$(bound "$utf8" 1.5 4)" \
    -- "$bin/zachet-check" "$utf8" --vs iconv -f UTF-8 -t UTF-8 "$utf8"
# Texts of many lines, as pasted, ending in LF alone: read as fast as in CR LF.
lines_lf=build/lines-lf.tst
lines_crlf=build/lines-crlf.tst
[ -f "$lines_lf" ] || awk 'BEGIN {
    printf "\"Lines\"\n10\n#FALSE#\n0,0,1,2,2\n#FALSE#\n\"\"\n1\n\"C\",#TRUE#,5,300\n"
    for (q = 0; q < 300; ++q) {
        printf "\""
        for (l = 1; l < 9000; ++l) printf "line\n"
        printf "line\",2\n\"yes\",#TRUE#\n\"no\",#FALSE#\n"
    }
}' > "$lines_lf"
[ -f "$lines_crlf" ] || sed 's/$/\r/' "$lines_lf" > "$lines_crlf"
figure "$bin/process_ratio" "zachet-check, texts of many lines ending in LF, beside CR LF" 1.5 \
    --rounds "$rounds" -- "$bin/zachet-check" "$lines_lf" --vs "$bin/zachet-check" "$lines_crlf"
figure "$bin/process_ratio" "zachet-convert, 10 MB GIFT to .tst, beside iconv" 4 \
    --rounds "$rounds" --peak "$(bound "$gift" 3 16)" \
    -- "$bin/zachet-convert" "$gift" build/large-10.converted.tst \
    --vs iconv -f UTF-8 -t CP1251 "$gift"
# Lone CRs, as some editors still end lines, are read as fast as LF.
gift_cr=build/large-10-cr.gift
[ -f "$gift_cr" ] || tr -d '\r' < "$gift" | tr '\n' '\r' > "$gift_cr"
figure "$bin/process_ratio" "zachet-convert, the same GIFT with lone CR line ends, beside LF" 1.5 \
    --rounds "$rounds" -- "$bin/zachet-convert" "$gift_cr" build/large-10-cr.converted.tst \
    --vs "$bin/zachet-convert" "$gift" build/large-10.converted.tst
figure "$bin/process_ratio" "the window with the 20 MB test, to its summary, beside a plain window" 2 \
    --rounds "$rounds" -- "$bin/window_bench" start "$large" --vs "$bin/window_bench" minimal

# 5128 attempts, one in twenty never ended: 10 000 records.
records=build/records-10000
[ -d "$records" ] || "$bin/make_records" "$records" 5128
records_mib=$(du -sb "$records" | awk '{ printf "%.2f", $1 / 1048576 }')
figure "$bin/process_ratio" "zachet-results, 10 000 records ($records_mib MiB), beside cat of them" 4 \
    --rounds "$rounds" --peak "$(awk -v m="$records_mib" 'BEGIN { printf "%.1f", m * 3 + 16 }')" \
    -- "$bin/zachet-results" "$records" --vs cat "$records"/*

# Told, not bound: the record is flushed to the disk before the results show.
figure "$bin/finish_bench" "$rounds" - build/bench-results

# Peak memory: each file opened in a fresh process, its bound 3 × its size + 32 MiB; the
# files no teacher writes just below the 64 MiB cap, and one above it, refused by its size.
# GIFT and Aiken files are converted instead, within 4 × their size + 64 MiB.
figure "$bin/load_peak_memory" "$large"
for hostile in empty-questions:20 quoted-name:63 one-byte:63 marked-cp1251:63 \
               long-questions:63 marked-questions:63 one-byte:65 \
               gift-long-text:11 gift-long-text:63 gift-picture:60 aiken-long-text:11 \
               aiken-long-text:63; do
    kind=${hostile%%:*}
    case $kind in gift-*) ext=gift ;; aiken-*) ext=txt ;; *) ext=tst ;; esac
    file=build/hostile-$kind-${hostile##*:}.$ext
    make_test "$file" "${hostile##*:}" "$kind"
    figure "$bin/load_peak_memory" "$file"
done

ZACHET_LARGE_TEST="$large" "$bin/bench_core" "$@"
[ "$status" = 0 ] && echo "every figure holds its bound" || echo "a figure missed its bound"
exit $status
