#!/usr/bin/env bash
# A desktop to try the program in as a student would, by mouse and keyboard:
#   scripts/desktop.sh start [DISPLAY]   Xvfb 1280x1024 with openbox, keyboard ru,us
#   scripts/desktop.sh shot FILE.png     the whole screen, or WINDOW=id for one window
#   scripts/desktop.sh stop
# Then run the program with DISPLAY set (QT_SCALE_FACTOR=2 for a large screen) and drive
# it with xdotool: `xdotool search --name '^Тест$'`, `mousemove`, `click 1`, `key Tab`,
# and `type` for Cyrillic (the ru layout is there for it).
set -euo pipefail
state=${TMPDIR:-/tmp}/zachet-desktop
mkdir -p "$state"
case ${1:-} in
    start)
        display=${2:-:77}
        Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$state/xvfb.log" 2>&1 &
        echo $! >"$state/xvfb.pid"
        for _ in $(seq 100); do
            [ -e "/tmp/.X11-unix/X${display#:}" ] && break
            sleep 0.05
        done
        DISPLAY=$display openbox >"$state/openbox.log" 2>&1 &
        echo $! >"$state/openbox.pid"
        sleep 0.5
        DISPLAY=$display setxkbmap -layout us,ru -option grp:alt_shift_toggle
        echo "$display" >"$state/display"
        echo "DISPLAY=$display"
        ;;
    shot)
        export DISPLAY=$(cat "$state/display")
        import -window "${WINDOW:-root}" "$2"
        ;;
    stop)
        for p in openbox xvfb; do
            [ -f "$state/$p.pid" ] && kill "$(cat "$state/$p.pid")" 2>/dev/null || true
            rm -f "$state/$p.pid"
        done
        ;;
    *)
        sed -n '2,8p' "$0"
        exit 2
        ;;
esac
