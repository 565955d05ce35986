#!/usr/bin/env bash
# `make run`: the summaries of the bundled tests.
set -euo pipefail
cd "$(dirname "$0")/.."
./build/src/zachet-check examples/example.tst examples/demo.tst
