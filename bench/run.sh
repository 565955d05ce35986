#!/usr/bin/env bash
# `make bench`: builds the large test once, then measures the loader beside iconv (in this
# process and as a whole zachet-check process, in alternating rounds), the peak memory of
# the large test and of files no teacher writes, and the draw beside a plain copy.
set -euo pipefail
cd "$(dirname "$0")/.."
large=build/large.tst
[ -f "$large" ] || ./build/bin/make_large_test "$large" 20
ls -l "$large"
./build/bin/load_ratio build/bin/zachet-check "$large" "${ROUNDS:-41}"

# Peak memory: each file opened in a fresh process, its bound 3 × its size + 32 MiB; the
# files no teacher writes just below the 64 MiB cap, and one above it, refused by its size.
# GIFT and Aiken files are converted instead, within 4 × their size + 64 MiB.
status=0
./build/bin/load_peak_memory "$large" || status=1
for hostile in empty-questions:20 quoted-name:63 one-byte:63 marked-cp1251:63 \
               long-questions:63 marked-questions:63 one-byte:65 \
               gift-long-text:11 gift-long-text:63 gift-picture:60 aiken-long-text:11 \
               aiken-long-text:63; do
    kind=${hostile%%:*}
    case $kind in gift-*) ext=gift ;; aiken-*) ext=txt ;; *) ext=tst ;; esac
    file=build/hostile-$kind-${hostile##*:}.$ext
    [ -f "$file" ] || ./build/bin/make_large_test "$file" "${hostile##*:}" "$kind"
    ./build/bin/load_peak_memory "$file" || status=1
done

ZACHET_LARGE_TEST="$large" ./build/bin/bench_core "$@"
exit $status
