#!/usr/bin/env bash
# `make fuzz`: the three fuzzers, each for a bounded time (FUZZ_SECONDS, the first
# argument) from its committed seeds and every input that ever made it fail: the loader's,
# the GIFT reader's, which takes what teachers export from their platforms, and the attempt
# records' reader, which takes whatever lands in a shared results folder. New inputs go to
# build-fuzz/corpus-NAME; a failing one is left in build-fuzz/artifacts-NAME, to be kept
# under tests/fixtures/fuzz/ (the loader's), fuzz/gift_seeds/ or fuzz/record_seeds/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-45}

# NAME, its dictionary, then the folders of seeds it starts from.
run() {
    local name=$1 dict=$2
    shift 2
    mkdir -p "build-fuzz/corpus-$name" "build-fuzz/artifacts-$name"
    echo "Фаззер $name: $seconds с"
    if ! "build-fuzz/bin/fuzz_$name" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=5 \
            -dict="$dict" -artifact_prefix="build-fuzz/artifacts-$name/" -print_final_stats=1 \
            "build-fuzz/corpus-$name" "$@"; then
        echo "Фаззер $name нашёл ошибку: входные данные в build-fuzz/artifacts-$name/;" \
             "сохраните их с тестами, чтобы их проверяли обычные тесты." >&2
        exit 1
    fi
}

run loader fuzz/tst.dict fuzz/corpus tests/fixtures/fuzz
run gift fuzz/gift.dict fuzz/gift_seeds
run record fuzz/record.dict fuzz/record_seeds
