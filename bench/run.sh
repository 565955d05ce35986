#!/usr/bin/env bash
# `make bench`: builds the large test once, then measures the loader beside iconv
# and the draw beside a plain copy, in one run of one binary.
set -euo pipefail
cd "$(dirname "$0")/.."
large=build/large.tst
[ -f "$large" ] || ./build/bin/make_large_test "$large" 20
ls -l "$large"
./build/bin/load_peak_memory "$large"
ZACHET_LARGE_TEST="$large" ./build/bin/bench_core "$@"
