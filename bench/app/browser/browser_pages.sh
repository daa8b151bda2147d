#!/bin/sh
# Measures the media and audio pages by hand under Xvfb: 200 imports beside
# 200 direct probes plus bare tiles, scrolling 500 tiles, and memory over 100
# music preview toggles. Usage: browser_pages.sh <build folder>
set -eu
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/direct" "$work/imported"
ffmpeg -nostdin -v error -f lavfi -i testsrc2=s=160x120:r=25:d=1 -f lavfi -i sine=d=1 \
    -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac "$work/one.mp4"
ffmpeg -nostdin -v error -f lavfi -i testsrc2=s=96x72 -frames:v 1 "$work/picture.png"
for i in $(seq 1 200); do
    cp "$work/one.mp4" "$work/direct/d$i.mp4"
    cp "$work/one.mp4" "$work/imported/i$i.mp4"
done
QT_XCB_GL_INTEGRATION=xcb_egl xvfb-run -a -s '-screen 0 1280x800x24' \
    "$build/bench/app/browser/bench_ks_browser_pages" "$work/direct" "$work/imported" \
    "$work/picture.png"
