#!/bin/sh
# Runs the editor under an X server of its own (Xvfb) with openbox on a
# draft of two clips and edits it with the keys: "u" splits the main track
# at the needle, Ctrl+Z takes the split back, Delete removes the clicked
# clip. Each state reaches the draft's project.xml through the auto-save.
set -u
test_name="editor edit commands test"
. "$(dirname "$0")/editor_test_support.sh"

# The main track's clips in the saved draft, as "file:in:out" (ms) lines.
main_clips() {
    /usr/bin/python3 - "$draft/project.xml" <<'PY'
import os, sys
import xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
tracks = root.find('timeline').find('videoTracks').findall('videoTrack')
for clip in tracks[1].find('videos').findall('video'):
    print('%s:%d:%d' % (os.path.basename(clip.get('path')),
                        int(clip.get('inPoint')) // 1000, int(clip.get('outPoint')) // 1000))
PY
}
# Waits for an auto-save after now, then prints the main track's clips.
saved_clips() {
    stamp=$(stat -c %Y "$draft/project.xml")
    for i in $(seq 40); do
        sleep 1
        [ "$(stat -c %Y "$draft/project.xml")" != "$stamp" ] && break
    done
    sleep 1
    main_clips
}

needle=$(inspect needle "$work/opened.png") || fail "no needle"
set -- $needle
needle_x=$1
band=$(inspect clips "$work/opened.png") || fail "no clip row"
set -- $band
clip_y=$((($1 + $2) / 2))

# The needle half a second in: fifteen frame steps to the right.
click_at $((needle_x + 40)) "$clip_y"
sleep 1
xdotool key --delay 50 Right Right Right Right Right Right Right Right Right Right \
    Right Right Right Right Right
sleep 1
xdotool key u
clips=$(saved_clips)
alive
[ "$(echo "$clips" | wc -l)" -eq 3 ] || fail "after the split: $clips"

xdotool key ctrl+z
sleep 1
# The first clip selected, then deleted: the second one is left.
click_at $((needle_x + 40)) "$clip_y"
sleep 1
xdotool key Delete
clips=$(saved_clips)
alive
[ "$clips" = "second.mp4:0:2000" ] || fail "after undo and delete: $clips"
[ -n "${KS_KEEP_SHOTS:-}" ] && import -window root "$work/edited.png" && cp "$work"/*.png "$KS_KEEP_SHOTS"/
exit 0
