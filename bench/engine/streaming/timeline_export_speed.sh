#!/bin/sh
# The timeline export's speed on two cores, ffmpeg's reference run pinned
# beside it (the benchmark starts ffmpeg as its own child).
# Usage: timeline_export_speed.sh <build folder>
set -e
build=${1:-build}
exec taskset -c 0,1 env QT_QPA_PLATFORM=offscreen \
    "$build/bench/engine/streaming/bench_ek_streaming" --benchmark_filter='TimelineExport720p'
