#!/usr/bin/env bash
# `make fuzz`: the loader's fuzzer for a bounded time from the committed seeds and every
# input that ever made it fail. New inputs go to build-fuzz/corpus; a failing one is left
# in build-fuzz/artifacts, to be kept under tests/fixtures/fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
mkdir -p build-fuzz/corpus build-fuzz/artifacts
if ! build-fuzz/bin/fuzz_loader -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=5 \
        -dict=fuzz/tst.dict -artifact_prefix=build-fuzz/artifacts/ -print_final_stats=1 \
        build-fuzz/corpus fuzz/corpus tests/fixtures/fuzz; then
    echo "Фаззер нашёл ошибку: входные данные в build-fuzz/artifacts/;" \
         "сохраните их в tests/fixtures/fuzz/, чтобы их проверяли обычные тесты." >&2
    exit 1
fi
