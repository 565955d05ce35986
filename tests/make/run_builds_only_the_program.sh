#!/usr/bin/env bash
# `make run` must build the window program alone: every `cmake --build` it would run names
# the target `zachet` and no other, while `make test` still builds everything.
set -euo pipefail
cd "$1"
fail=0
check() {  # goal, then whether its build is limited to the program
    local goal=$1 limited=$2 builds
    builds=$(make -n "$goal" JOBS=1 | grep -E '^cmake --build' || true)
    if [ -z "$builds" ]; then
        echo "make $goal builds nothing"; fail=1; return
    fi
    while read -r line; do
        if [ "$limited" = yes ] && ! [[ " $line " =~ \ --target\ zachet\  ]]; then
            echo "make $goal builds more than the program: $line"; fail=1
        fi
        if [ "$limited" = no ] && [[ "$line" == *--target* ]]; then
            echo "make $goal builds only some targets: $line"; fail=1
        fi
    done <<<"$builds"
}
check run yes
check test no
exit $fail
