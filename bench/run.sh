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

# Peak memory: each file opened in a fresh process, its bound 4 × its size + 64 MiB.
./build/bin/load_peak_memory "$large"
for hostile in empty-questions:20 quoted-name:200 one-byte:1024 marked-cp1251:200; do
    kind=${hostile%%:*}
    file=build/hostile-$kind.tst
    [ -f "$file" ] || ./build/bin/make_large_test "$file" "${hostile##*:}" "$kind"
    ./build/bin/load_peak_memory "$file"
done

ZACHET_LARGE_TEST="$large" ./build/bin/bench_core "$@"
