#!/bin/sh
# Copies the caption fonts from Debian's font packages into the folder
# "Font" and lists them in "Font/Fontinfo.json", whose paths are relative
# to the application directory.
# Usage: ks_make_caption_fonts.sh <output folder>
set -eu
out=$1/Font
mkdir -p "$out"
list="$out/Fontinfo.json.tmp"
separator=""
printf '[\n' > "$list"
add() {
    name=$1
    source=$2
    file=$(basename "$source")
    cp "$source" "$out/$file"
    printf '%s    {"packageName": "%s", "packagePath": "/Font/%s"}' \
        "$separator" "$name" "$file" >> "$list"
    separator=",
"
}
add "DejaVu Sans" /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
add "DejaVu Sans Mono" /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf
add "DejaVu Serif" /usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf
add "WenQuanYi Micro Hei" /usr/share/fonts/truetype/wqy/wqy-microhei.ttc
printf '\n]\n' >> "$list"
mv "$list" "$out/Fontinfo.json"
