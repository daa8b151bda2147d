#!/bin/sh
# Runs the editor under an X server of its own (Xvfb) with openbox and
# drags the frameless edit window by its title bar: released at the top edge
# it maximises, the next move gives back its place from before, and released
# near the left or right edge it docks to that half of the screen; ten pixels
# from the right edge it stays where it was dropped.
set -u
test_name="editor window snap test"
. "$(dirname "$0")/editor_test_support.sh"

set -- $(xdotool getdisplaygeometry)
screen_w=$1
screen_h=$2
geometry() { eval "$(xdotool getwindowgeometry --shell "$edit")"; echo "$X $Y $WIDTH $HEIGHT"; }
# Presses the title bar at a free spot of its middle, moves through the
# points given and releases at the last.
drag() {
    eval "$(xdotool getwindowgeometry --shell "$edit")"
    xdotool mousemove --sync $((X + WIDTH / 2 + 40)) $((Y + 20)) mousedown 1
    for point in "$@"; do
        xdotool mousemove --sync $point
        sleep 0.3
    done
    xdotool mouseup 1
    sleep 1
    alive
}
expect() { # what geometry
    got=$(geometry)
    [ "$got" = "$2" ] || fail "$1: the window is at $got, not $2"
}

[ "$(geometry)" = "0 0 $screen_w $screen_h" ] || fail "the edit window opens at $(geometry)"
# Off the maximised window and down: it follows the mouse (pressed half the
# screen and 40 pixels in, 20 down).
drag "$((screen_w / 2)) 300" "$((screen_w / 2 + 20)) 320"
set -- $(geometry)
[ "$1 $2" = "-20 300" ] || fail "the dragged window is at $*"
# A normal window at its minimum size, a little off the corner.
xdotool windowsize "$edit" 100 100 windowmove "$edit" 20 30
sleep 1
set -- $(geometry)
normal="$3 $4"
[ "$normal" != "$screen_w $screen_h" ] || fail "no normal size below the screen's: $*"
# Released at the top edge: maximised; the next move gives back the place
# from before, its top raised to the screen's.
drag "$((screen_w / 2)) 200" "$((screen_w / 2)) 0"
expect "released at the top" "0 0 $screen_w $screen_h"
import -window root "$work/maximised.png"
drag "$((screen_w / 2 + 5)) 300"
expect "the move after the snap" "0 0 $normal"
# Near the left edge: the left half; near the right edge: the right half.
drag "400 400" "5 400"
expect "released at x 5" "0 0 $((screen_w / 2)) $screen_h"
import -window root "$work/left.png"
drag "$((screen_w / 2)) 400" "$((screen_w - 5)) 400"
expect "released at x W - 5" "$((screen_w / 2)) 0 $((screen_w / 2)) $screen_h"
import -window root "$work/right.png"
# Ten pixels from the right edge: the window stays as it was dropped.
drag "$((screen_w / 2)) 400" "$((screen_w - 10)) 400"
set -- $(geometry)
[ "$3 $4" = "$normal" ] || fail "released at x W - 10 the window is $*"
[ -n "${KS_KEEP_SHOTS:-}" ] && cp "$work"/*.png "$KS_KEEP_SHOTS"/
exit 0
