#!/bin/sh
# Runs the editor under an X server of its own (Xvfb) with openbox on a
# draft of two clips: the edit window shows the timeline panel with its ruler
# labels, the blue needle and the clips' row; dragging the needle with the
# mouse moves it and the player shows the new time.
set -u
test_name="editor timeline test"
. "$(dirname "$0")/editor_test_support.sh"

import -window root "$work/timeline.png"
inspect ruler "$work/timeline.png" >/dev/null || fail "no ruler with labels"
inspect clips "$work/timeline.png" >/dev/null || fail "no clip row"
needle=$(inspect needle "$work/timeline.png") || fail "no blue needle"
set -- $needle
needle_x=$1
head_y=$2

# Drag the needle by its line 300 pixels to the right. (Under Xvfb the
# maximised frameless window's picture may sit a title bar's height above
# where it takes input; well down the line both agree.)
grip_y=$((head_y + 150))
xdotool mousemove --sync "$needle_x" "$grip_y" mousedown 1
for step in 1 2 3 4 5 6; do
    xdotool mousemove --sync $((needle_x + step * 50)) "$grip_y"
    sleep 0.2
done
xdotool mouseup 1
sleep 2
alive
import -window root "$work/dragged.png"
set -- $(inspect needle "$work/dragged.png") || fail "no needle after the drag"
moved=$(($1 - needle_x))
[ "$moved" -ge 250 ] && [ "$moved" -le 310 ] || fail "the needle moved $moved pixels"
# The player shows another frame: its picture area, above the timeline,
# changed while nothing else did.
inspect differs "$work/timeline.png" "$work/dragged.png" 300 80 1000 $((head_y - 200)) >/dev/null ||
    fail "the player did not follow the needle"
[ -n "${KS_KEEP_SHOTS:-}" ] && cp "$work"/*.png "$KS_KEEP_SHOTS"/
exit 0
