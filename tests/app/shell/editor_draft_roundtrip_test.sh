#!/bin/sh
# Runs the editor under an X server of its own (Xvfb) with openbox, as a
# user would: Start, wait for the auto-save, close, find the draft's tile on
# the home window's screenshot, open it, close again; the reopened draft
# saves back the same timeline. Every step waits for what it needs to see,
# not for a fixed time: CI runs this beside the rest of the suite.
set -u
editor="$1"
work=$(mktemp -d)
trap 'kill $editor_pid $wm_pid 2>/dev/null; rm -rf "$work"' EXIT
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
drafts="$HOME/Documents/PloverVideoProjects"

# A failure also says what the display shows and what the editor last
# said: the start has failed on a busy two-core machine without either.
fail() {
    echo "editor draft test: $*" >&2
    echo "visible windows: $(xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null |
        tr '\n' ';')" >&2
    echo "windows named Reelwright, shown or not: $(xdotool search --name '^Reelwright$' \
        2>/dev/null | wc -l)" >&2
    kill -0 "${wm_pid:-}" 2>/dev/null || echo "the window manager is not running" >&2
    kill -0 "${editor_pid:-}" 2>/dev/null && echo "the editor is still running" >&2
    echo "the editor's log ends:" >&2
    tail -n 15 "$work/editor.log" >&2 2>/dev/null
    exit 1
}
alive() { kill -0 "$editor_pid" 2>/dev/null || fail "the editor ended"; }
# Runs the command once a second until it succeeds, at most the given number
# of seconds; the editor must stay alive meanwhile.
wait_until() {
    seconds=$1
    shift
    while [ "$seconds" -gt 0 ]; do
        alive
        "$@" && return 0
        sleep 1
        seconds=$((seconds - 1))
    done
    return 1
}
# Sets $other to a visible window titled Reelwright other than the one
# given (none: any) while that one is hidden. A search that meets a window
# as it is destroyed fails with an X error and finds nothing: the callers
# poll.
other_shown_alone() {
    windows=$(xdotool search --onlyvisible --name '^Reelwright$' 2>/dev/null) || return 1
    echo "$windows" | grep -qx "${1:-none}" && return 1
    other=$(echo "$windows" | head -n 1)
    [ -n "$other" ]
}
# Sets $other to a visible window titled Reelwright other than the one given.
other_shown() {
    windows=$(xdotool search --onlyvisible --name '^Reelwright$' 2>/dev/null) || return 1
    other=$(echo "$windows" | grep -vx "$1" | head -n 1)
    [ -n "$other" ]
}
# Closes the edit window; it saves its draft and the home window comes back.
close_edit_window() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    # The close button ends the title bar: 26 pixels wide, 10 from the edge.
    xdotool mousemove --sync $((X + WIDTH - 23)) $((Y + 20)) click 1
    wait_until 60 other_shown_alone "$1" || fail "the home window did not come back"
    home=$other
}
draft_saved() {
    [ -f "$drafts/draftInfo.json" ] || return 1
    id=$(/usr/bin/python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["draftInfos"][0]["id"])' \
        "$drafts/draftInfo.json" 2>/dev/null) && [ -f "$drafts/$id/project.xml" ]
}

openbox >/dev/null 2>&1 &
wm_pid=$!
"$editor" >"$work/editor.log" 2>&1 &
editor_pid=$!

# The home window gets as long as the later windows do: on a busy two-core
# machine it once did not show within 30 s.
wait_until 60 other_shown_alone || fail "no home window"
home=$other
sleep 1
eval "$(xdotool getwindowgeometry --shell "$home")"
xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + 290)) click 1
# A loaded machine (or a sanitizer build) takes a while to build the edit
# window: wait for it.
wait_until 60 other_shown "$home" || fail "no edit window after Start"
edit=$other

# The auto-save comes 15 s after the window is made, later when the machine
# is busy.
wait_until 90 draft_saved || fail "no auto-saved draft within 90 s"
close_edit_window "$edit"
cp "$drafts/$id/project.xml" "$work/first.xml" || fail "no project file for $id"

# The home window is back with one tile: its black cover is the only black
# area of the window.
sleep 1
eval "$(xdotool getwindowgeometry --shell "$home")"
cat >"$work/tile.py" <<'PY'
import subprocess, sys
import numpy as np
raw = subprocess.run(['convert', sys.argv[1], '-depth', '8', 'rgb:-'], capture_output=True).stdout
size = subprocess.run(['identify', '-format', '%w %h', sys.argv[1]], capture_output=True, text=True).stdout
w, h = map(int, size.split())
x, y, width, height = (int(v) for v in sys.argv[2:6])
# Inside the window's translucent margin, which shows the black screen.
inset = 20
x0, y0 = max(x, 0) + inset, max(y, 0) + inset
pixels = np.frombuffer(raw, np.uint8).reshape(h, w, 3)[y0:y + height - inset, x0:x + width - inset]
# The tile's cover area is 156 x 160 pixels of black.
black = (pixels.max(axis=2) == 0)
runs = black.sum(axis=1)
rows = np.where((runs >= 150) & (runs <= 170))[0]
if len(rows) < 150:
    sys.exit(1)
cols = np.where(black[rows[0]:rows[-1] + 1].sum(axis=0) >= 150)[0]
print(x0 + (cols[0] + cols[-1]) // 2, y0 + (rows[0] + rows[-1]) // 2)
PY
# The home window paints its tiles once it has read the drafts index.
find_tile() {
    import -window root "$work/home.png" &&
        tile=$(/usr/bin/python3 "$work/tile.py" "$work/home.png" $X $Y $WIDTH $HEIGHT)
}
wait_until 30 find_tile || fail "no draft tile on the home window"
cp "$work/home.png" "${KS_SCREENSHOT_DIR:-$work}/home_with_draft.png" 2>/dev/null || true
xdotool mousemove --sync $tile click 1
wait_until 60 other_shown "$home" || fail "the tile opened no edit window"
edit=$other
close_edit_window "$edit"

/usr/bin/python3 - "$work/first.xml" "$drafts/$id/project.xml" <<'PY' || fail "the reopened draft saved a different timeline"
import sys
first, second = (open(p, 'rb').read() for p in sys.argv[1:3])
sys.exit(0 if first == second else 1)
PY
exit 0
