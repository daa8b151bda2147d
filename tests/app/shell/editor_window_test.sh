#!/bin/sh
# Runs the editor under an X server of its own (Xvfb) with openbox: the
# home window is found by its title and shows the style sheet's colour, and
# Start opens the main edit window, maximised to the screen.
set -u
editor="$1"
work=$(mktemp -d)
trap 'kill $editor_pid $wm_pid 2>/dev/null; rm -rf "$work"' EXIT
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

fail() { echo "editor window test: $*" >&2; exit 1; }

openbox >/dev/null 2>&1 &
wm_pid=$!
"$editor" >"$work/editor.log" 2>&1 &
editor_pid=$!

home=$(timeout 30 xdotool search --sync --onlyvisible --name '^Reelwright$' | head -n 1)
[ -n "$home" ] || fail "no home window"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$home")"
# The home window's body is #1B1B1C; its Start button rgb(37,37,37).
pixel=$(import -window root -crop "1x1+$((X + 40))+$((Y + 120))" -depth 8 txt:- | tail -n 1)
echo "$pixel" | grep -qi '#1B1B1C' || fail "home window colour: $pixel"

# Start is the big button in the window's upper half.
xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + 290)) click 1
sleep 2
# A loaded machine (or a sanitizer build) takes a while to build the edit
# window: wait for it to replace the home window.
for i in $(seq 30); do
    kill -0 "$editor_pid" 2>/dev/null || fail "the editor ended: $(tail -n 5 "$work/editor.log")"
    edit=$(xdotool search --onlyvisible --name '^Reelwright$' | head -n 1)
    [ -n "$edit" ] && [ "$edit" != "$home" ] && break
    sleep 1
done
[ -n "$edit" ] && [ "$edit" != "$home" ] || fail "no edit window"
eval "$(xdotool getwindowgeometry --shell "$edit")"
screen=$(xdotool getdisplaygeometry)
[ "$WIDTH $HEIGHT" = "$screen" ] || fail "edit window $WIDTH x $HEIGHT on a $screen screen"
# The player reads the black background when it shows the default timeline;
# any other line naming it reports a failure.
problems=$(grep "default_black" "$work/editor.log" | grep -v "^Read image :/default_black.png spent ")
[ -z "$problems" ] || fail "default images: $problems"
exit 0
