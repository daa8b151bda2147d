#!/bin/sh
# Start-up time under Xvfb: from process start until a window titled
# "Reelwright" is visible, for the editor and for the minimal Qt program,
# each the median of five runs, and their ratio (target: at most 1.5).
# Usage: xvfb-run -a -s "-screen 0 1920x1080x24" sh startup_time.sh BUILD_DIR
set -eu
build="${1:-build}"
export HOME="$(mktemp -d)"
openbox >/dev/null 2>&1 &
wm=$!
sleep 1

# Milliseconds from starting the program until its window is visible.
time_to_window() {
    start=$(date +%s%N)
    "$1" >/dev/null 2>&1 &
    pid=$!
    xdotool search --sync --onlyvisible --name '^Reelwright$' >/dev/null
    end=$(date +%s%N)
    kill "$pid"; wait "$pid" 2>/dev/null || true
    echo $(( (end - start) / 1000000 ))
}

median_of_five() {
    for run in 1 2 3 4 5; do time_to_window "$1"; done | sort -n | sed -n 3p
}

editor=$(median_of_five "$build/app/shell/reelwright_beta")
minimal=$(median_of_five "$build/bench/app/shell/bench_ks_minimal_window")
kill "$wm"
echo "editor start window: ${editor} ms"
echo "minimal Qt window:   ${minimal} ms"
awk -v e="$editor" -v m="$minimal" 'BEGIN { printf "ratio: %.2f\n", e / m }'
