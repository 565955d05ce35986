#!/usr/bin/env bash
# `make screenshots`: the window in each state, from the demo test, into docs/screenshots/.
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p docs/screenshots
QT_QPA_PLATFORM=offscreen ./build/bin/zachet-screenshots docs/screenshots examples/demo.tst
ls docs/screenshots
