#!/usr/bin/env bash
# `make run`: the program with the demo test.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "make run: нет графического экрана (не заданы DISPLAY и WAYLAND_DISPLAY), окно «Зачёт» открыть негде."
    exit 0
fi
exec ./build/bin/zachet examples/demo.tst
