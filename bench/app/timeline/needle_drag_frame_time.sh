#!/bin/sh
# Times one needle drag step over a 300-clip timeline, with the repaint it
# causes, on a real X display (Xvfb) drawn by Mesa's llvmpipe. Run by hand:
#   bench/app/timeline/needle_drag_frame_time.sh build/bench/app/timeline/bench_ks_app_timeline
# The target is a frame under 16 ms.
set -eu
bench="$1"
xvfb-run -a -s "-screen 0 1920x1080x24" env QT_XCB_GL_INTEGRATION=xcb_egl \
    "$bench" --benchmark_filter='BM_NeedleDragFrame' --benchmark_min_time=2 --benchmark_color=false |
    tee /dev/stderr | sed 's/\x1b\[[0-9;]*m//g' |
    awk '/BM_NeedleDragFrame/ { printf "needle drag frame: %s ms (target < 16 ms)\n", $2;
                               exit ($2 < 16 ? 0 : 1) }'
