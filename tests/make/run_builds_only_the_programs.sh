#!/usr/bin/env bash
# `make run` and `make package` build the programs alone, neither the tests nor the
# benchmarks: every `cmake --build` they would run names targets, all of them programs, the
# window program among them; while `make test` still builds everything.
set -euo pipefail
cd "$1"
programs=" zachet zachet-check zachet-convert zachet-results "
fail=0
check() {  # goal, then whether its build is limited to the programs
    local goal=$1 limited=$2 builds targets
    builds=$(make -n "$goal" JOBS=1 | grep -E '^cmake --build' || true)
    if [ -z "$builds" ]; then
        echo "make $goal builds nothing"; fail=1; return
    fi
    while read -r line; do
        if [ "$limited" = no ]; then
            if [[ "$line" == *--target* ]]; then
                echo "make $goal builds only some targets: $line"; fail=1
            fi
            continue
        fi
        targets=$(sed -nE 's/.*--target((\s+[^-][^ ]*)+).*/\1/p' <<<"$line")
        if [ -z "$targets" ] || ! [[ " $targets " == *" zachet "* ]]; then
            echo "make $goal does not build the window program alone: $line"; fail=1
        fi
        for t in $targets; do
            if [[ "$programs" != *" $t "* ]]; then
                echo "make $goal builds $t, which is no program: $line"; fail=1
            fi
        done
    done <<<"$builds"
}
check run yes
check package yes
check test no
exit $fail
