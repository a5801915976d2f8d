#!/usr/bin/env bash
# CTest fixture: a private Xvfb for the window and renderer tests.
#   xvfb-fixture.sh start STATE_DIR   starts Xvfb on a free display and writes
#                                     ":N" to STATE_DIR/display when it is ready
#   xvfb-fixture.sh stop STATE_DIR    stops that Xvfb and removes the state
# Xvfb picks the display number itself (-displayfd), so parallel runs and an
# Xvfb someone already has on :99 do not collide.
set -euo pipefail

action=${1:?start or stop}
state=${2:?state directory}

stop_server() {
    if [ -f "$state/pid" ]; then
        pid=$(cat "$state/pid")
        if kill -0 "$pid" 2>/dev/null; then
            kill "$pid" 2>/dev/null || true
            for _ in $(seq 50); do
                kill -0 "$pid" 2>/dev/null || break
                sleep 0.1
            done
            kill -9 "$pid" 2>/dev/null || true
        fi
    fi
    rm -f "$state/pid" "$state/display" "$state/displayfd"
}

case "$action" in
start)
    if ! command -v Xvfb >/dev/null; then
        echo "xvfb-fixture: Xvfb is not installed (run scripts/install-deps)" >&2
        exit 1
    fi
    mkdir -p "$state"
    stop_server
    # -noreset: with window tests run one at a time, the test that closes the
    # last window would otherwise have the server reset under it, and a
    # window opened right after (a reopen) finds no display.
    # Every descriptor goes to a file: a server holding CTest's output pipe
    # open would keep this setup test from ever finishing.
    setsid Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp -noreset \
        3>"$state/displayfd" </dev/null >"$state/xvfb.log" 2>&1 &
    echo $! >"$state/pid"
    for _ in $(seq 100); do
        if [ -s "$state/displayfd" ]; then
            number=$(tr -dc '0-9' <"$state/displayfd")
            if [ -n "$number" ]; then
                echo ":$number" >"$state/display"
                echo "xvfb-fixture: Xvfb ready on :$number"
                exit 0
            fi
        fi
        if ! kill -0 "$(cat "$state/pid")" 2>/dev/null; then
            echo "xvfb-fixture: Xvfb exited; its log:" >&2
            cat "$state/xvfb.log" >&2
            exit 1
        fi
        sleep 0.1
    done
    echo "xvfb-fixture: Xvfb did not become ready in 10 s" >&2
    stop_server
    exit 1
    ;;
stop)
    stop_server
    echo "xvfb-fixture: stopped"
    ;;
*)
    echo "usage: $0 start|stop STATE_DIR" >&2
    exit 2
    ;;
esac
