# What the editor's end-to-end tests under Xvfb share: a home and a draft
# of two 2 s clips (first.mp4 from 0 s, second.mp4 from 2 s) of their own,
# the picture checks run on screenshots (inspect), and the editor started
# with openbox and opened on that draft. Sourced with the editor's path in
# $editor and the test's name in $test_name; leaves $work, $edit, $draft and
# the edit window's first screenshot, $work/opened.png.
editor="$1"
work=$(mktemp -d)
trap 'kill $editor_pid $wm_pid 2>/dev/null; rm -rf "$work"' EXIT
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
id=7A1C0E52-3B9D-4F60-A1E2-55C0D4B3A001
draft="$HOME/Documents/PloverVideoProjects/$id"
mkdir -p "$draft"

fail() { echo "$test_name: $*" >&2; [ -n "${KS_KEEP_SHOTS:-}" ] && cp "$work"/*.png "$KS_KEEP_SHOTS"/ 2>/dev/null; exit 1; }
alive() { kill -0 "$editor_pid" 2>/dev/null || fail "the editor ended: $(tail -n 5 "$work/editor.log")"; }
# Runs the picture checks of this test on a screenshot; prints what they find.
inspect() { /usr/bin/python3 "$work/shots.py" "$@"; }
# Clicks at x y. When the pointer already is there, xdotool's
# "mousemove --sync" would wait some 15 s for a motion that never comes.
click_at() {
    [ "$(xdotool getmouselocation | cut -d' ' -f1-2)" = "x:$1 y:$2" ] ||
        xdotool mousemove --sync "$1" "$2"
    xdotool click 1
}

for name in first second; do
    ffmpeg -loglevel error -f lavfi -i testsrc2=s=640x360:r=25:d=2 -f lavfi -i sine=d=2 \
        -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac "$work/$name.mp4" ||
        fail "ffmpeg"
done
convert -size 640x360 xc:black "$draft/cover.jpg"
clip() { # path index in out
    printf '<video clipType="0" cropTransX="0" cropTransY="0" cropScale="1" blankClip="false" splitAudio="false" index="%s" path="%s" avfileType="0" trimIn="0" trimOut="2000000" inPoint="%s" outPoint="%s" volume="1" speed="1" curvesSpeedString="" keepAudioPitch="false" fadeInDuration="0" fadeOutDuration="0" extraRotation="0" enableClipFreezeFrame="false" freezeFrameTrimPos="0"/>' "$2" "$1" "$3" "$4"
}
cat >"$draft/project.xml" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<KSProject version="1.0.0" rulerDuration="4000000">
<timeline resWidth="1280" resHeight="720" fps="25/1" sampleRate="48000"><videoTracks>
<videoTrack volume="1" uiIndex="-1"><videos><video clipType="0" cropTransX="0" cropTransY="0" cropScale="1" blankClip="false" splitAudio="false" index="0" path=":/default_black.png" avfileType="1" trimIn="0" trimOut="9223372036854775807" inPoint="0" outPoint="9223372036854775807" volume="1" speed="1" curvesSpeedString="" keepAudioPitch="false" fadeInDuration="0" fadeOutDuration="0" extraRotation="0" enableClipFreezeFrame="false" freezeFrameTrimPos="0"/></videos></videoTrack>
<videoTrack volume="1" uiIndex="1"><videos>$(clip "$work/first.mp4" 0 0 2000000)$(clip "$work/second.mp4" 1 2000000 4000000)</videos><transitions/></videoTrack>
</videoTracks></timeline></KSProject>
XML
cat >"$HOME/Documents/PloverVideoProjects/draftInfo.json" <<JSON
{"draftInfos": [{"duration": 4000000, "id": "$id", "modifyTime": 1797352524364, "name": "Two clips"}]}
JSON

cat >"$work/shots.py" <<'PY'
import subprocess, sys
import numpy as np

def load(path):
    raw = subprocess.run(['convert', path, '-depth', '8', 'rgb:-'], capture_output=True).stdout
    w, h = map(int, subprocess.run(['identify', '-format', '%w %h', path],
                                   capture_output=True, text=True).stdout.split())
    return np.frombuffer(raw, np.uint8).reshape(h, w, 3).astype(int)

def needle_x(pixels):
    # The needle: the longest vertical run of its blue (20, 141, 254).
    blue = (abs(pixels - (20, 141, 254)).sum(axis=2) < 30)
    counts = blue.sum(axis=0)
    x = int(counts.argmax())
    return x, int(counts[x])

def ruler_rows(pixels):
    # A black strip at least 15 rows high across most of the width, with
    # light marks and labels in it: the ruler under the toolbar.
    h, w, _ = pixels.shape
    dark = (pixels.max(axis=2) < 8).sum(axis=1) > w * 0.6
    rows = np.where(dark)[0]
    runs = np.split(rows, np.where(np.diff(rows) != 1)[0] + 1)
    for run in runs:
        if len(run) >= 10:
            strip = pixels[run[0] - 2:run[-1] + 6]
            light = (strip.min(axis=2) > 90).sum()
            if light > 200:
                return run[0], run[-1]
    return None

what = sys.argv[1]
pixels = load(sys.argv[2])
if what == 'tile':
    # The tile's black cover: the first band of black rows in the home
    # window (its shadow margins are black too without a compositor, and
    # lie on the screen when the window fits it).
    x, y, width, height = (int(v) for v in sys.argv[3:7])
    inset = 20
    x0, y0 = max(x, 0) + inset, max(y, 0) + inset
    area = pixels[y0:y + height - inset, x0:x + width - inset]
    black = area.max(axis=2) == 0
    rows = np.where(black.sum(axis=1) >= 100)[0]
    if len(rows) == 0:
        sys.exit(1)
    rows = np.split(rows, np.where(np.diff(rows) != 1)[0] + 1)[0]
    cols = np.where(black[rows].sum(axis=0) >= len(rows) // 2)[0]
    if len(cols) == 0:
        sys.exit(1)
    print(x0 + (cols[0] + cols[-1]) // 2, y0 + (rows[0] + rows[-1]) // 2)
elif what == 'needle':
    x, length = needle_x(pixels)
    if length < 150:
        sys.exit(1)
    # Its head: the top of the column's longest blue run (tab bars above
    # the timeline are blue too).
    column = (abs(pixels[:, x] - (20, 141, 254)).sum(axis=1) < 30).astype(int)
    edges = np.diff(np.concatenate(([0], column, [0])))
    starts, ends = np.where(edges == 1)[0], np.where(edges == -1)[0]
    print(x, int(starts[(ends - starts).argmax()]))
elif what == 'ruler':
    ruler = ruler_rows(pixels)
    if not ruler:
        sys.exit(1)
    print(*ruler)
elif what == 'clips':
    # The clip widgets' selection blue handles and their dark bodies on the
    # main row: a band of rows with many dark-blue pixels under the ruler
    # (the panels above hold dark buttons of a near colour).
    ruler = ruler_rows(pixels)
    if not ruler:
        sys.exit(1)
    body = (abs(pixels - (11, 38, 71)).sum(axis=2) < 60)
    body[:ruler[1] + 1] = False
    rows = np.where(body.sum(axis=1) > 60)[0]
    if len(rows) < 40:
        sys.exit(1)
    print(rows[0], rows[-1])
elif what == 'differs':
    # Two screenshots differ inside the given rectangle.
    other = load(sys.argv[3])
    x, y, w, h = (int(v) for v in sys.argv[4:8])
    diff = abs(pixels[y:y + h, x:x + w] - other[y:y + h, x:x + w]).sum(axis=2) > 40
    print(int(diff.sum()))
    sys.exit(0 if diff.sum() > 500 else 1)
PY

openbox >/dev/null 2>&1 &
wm_pid=$!
"$editor" >"$work/editor.log" 2>&1 &
editor_pid=$!

home=$(timeout 30 xdotool search --sync --onlyvisible --name '^Reelwright$' | head -n 1)
[ -n "$home" ] || fail "no home window"
sleep 2
eval "$(xdotool getwindowgeometry --shell "$home")"
# The home window paints its tiles once it has read the drafts index.
tile=
for i in $(seq 30); do
    alive
    import -window root "$work/home.png"
    tile=$(inspect tile "$work/home.png" $X $Y $WIDTH $HEIGHT) && break
    sleep 1
done
[ -n "$tile" ] || fail "no draft tile on the home window"
click_at $tile
# A loaded machine takes a while to lay the edit window out: wait until its
# ruler and needle show.
for i in $(seq 30); do
    sleep 1
    alive
    import -window root "$work/opened.png"
    inspect ruler "$work/opened.png" >/dev/null && inspect needle "$work/opened.png" >/dev/null &&
        break
done
# A search that meets a window as it is destroyed fails with an X error and
# finds nothing: search again.
for i in $(seq 10); do
    sleep 1
    edit=$(xdotool search --onlyvisible --name '^Reelwright$' 2>/dev/null | head -n 1)
    [ -n "$edit" ] && break
done
[ -n "$edit" ] || fail "no edit window"

