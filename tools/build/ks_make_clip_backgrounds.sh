#!/bin/sh
# Draws the pictures that clips can have behind them, "bk0.jpg" onwards
# without gaps, into the folder "clipbackground".
# Usage: ks_make_clip_backgrounds.sh <convert> <output folder>
set -eu
convert=$1
out=$2/clipbackground
mkdir -p "$out"
size=256x256
n=0
draw() {
    "$convert" -size $size "$@" -quality 90 "$out/bk$n.tmp.jpg"
    mv "$out/bk$n.tmp.jpg" "$out/bk$n.jpg"
    n=$((n + 1))
}
draw gradient:"#1d2b64"-"#f8cdda"
draw gradient:"#0f2027"-"#2c5364"
draw radial-gradient:"#fceabb"-"#f8b500"
draw radial-gradient:"#43cea2"-"#185a9d"
draw -define gradient:angle=45 gradient:"#ee9ca7"-"#ffdde1"
draw -define gradient:angle=135 gradient:"#232526"-"#414345"
draw pattern:checkerboard -fill "#3a6073" -colorize 60%
draw pattern:hexagons -fill "#8e2de2" -colorize 50%
