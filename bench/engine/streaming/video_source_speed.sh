#!/bin/sh
# The video source's speed figures on two cores, ffmpeg's reference run
# pinned beside it (the benchmark starts ffmpeg as its own child).
# Usage: video_source_speed.sh <build folder>
set -e
build=${1:-build}
exec taskset -c 0,1 env QT_QPA_PLATFORM=offscreen \
    "$build/bench/engine/streaming/bench_ek_streaming" --benchmark_filter='VideoSource'
