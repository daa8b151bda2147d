#!/bin/sh
# Makes the stand-ins that the editor plays in place of media files that no
# longer exist: a long grey still at one frame a second, a grey picture and
# a long silence.
# Usage: ks_make_missing_media.sh <ffmpeg> <convert> <output folder>
set -eu
ffmpeg=$1
convert=$2
out=$3
mkdir -p "$out"
"$ffmpeg" -nostdin -loglevel error -y -f lavfi -i "color=c=0x404040:s=640x360:r=1:d=3600" \
    -c:v libx264 -preset veryfast -tune stillimage -g 3600 -pix_fmt yuv420p \
    "$out/default_missingVideo.tmp.mp4"
mv "$out/default_missingVideo.tmp.mp4" "$out/default_missingVideo.mp4"
"$convert" -size 640x360 xc:"#404040" "$out/default_missingImage.tmp.png"
mv "$out/default_missingImage.tmp.png" "$out/default_missingImage.png"
"$ffmpeg" -nostdin -loglevel error -y -f lavfi -i "anullsrc=r=8000:cl=mono" -t 3600 \
    -c:a libmp3lame -b:a 8k "$out/default_missingAudio.tmp.mp3"
mv "$out/default_missingAudio.tmp.mp3" "$out/default_missingAudio.mp3"
