#!/usr/bin/env bash
# Runs a Windows program under Wine with the Windows Qt and the MinGW runtime on its path,
# in the build's own Wine prefix: the emulator through which ctest runs the tests. A Qt Test
# log written with `-o FILE,txt` is printed afterwards, since Wine loses the test's own
# standard output.
#   ZACHET_WINDOWS_QT  the Windows Qt (its bin folder holds the DLLs)
#   WINEPREFIX         the Wine prefix (created on first use)
set -uo pipefail
: "${ZACHET_WINDOWS_QT:?}" "${WINEPREFIX:?}"
export WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=${WINEDEBUG:--all}
export WINEPATH="$ZACHET_WINDOWS_QT/bin;/usr/lib/gcc/x86_64-w64-mingw32/12-posix;/usr/x86_64-w64-mingw32/lib"
# One prefix for the whole run; wineboot creates it once (under a lock, as ctest runs tests
# side by side).
if [ ! -f "$WINEPREFIX/.zachet-ready" ]; then
    mkdir -p "$(dirname "$WINEPREFIX")"
    exec 9>"$WINEPREFIX.lock"
    flock 9
    if [ ! -f "$WINEPREFIX/.zachet-ready" ]; then
        wineboot -i >/dev/null 2>&1
        wineserver -w
        touch "$WINEPREFIX/.zachet-ready"
    fi
    exec 9>&-
fi

log=
args=("$@")
for ((i = 0; i < ${#args[@]} - 1; i++)); do
    if [ "${args[i]}" = -o ] && [[ ${args[i + 1]} == *,txt ]]; then
        log=${args[i + 1]%,txt}
    fi
done
[ -n "$log" ] && rm -f "$log"
wine "$@"
rc=$?
[ -n "$log" ] && [ -f "$log" ] && tr -d '\r' <"$log"
exit $rc
