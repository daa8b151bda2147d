#!/bin/sh
# Commands started together under run-under-xvfb.sh each get an X server of
# their own: eight at once, each alive while the others start, see eight
# displays; a client without the run's cookie is refused; the command's exit
# status comes back, with its display named when it fails, a display keeps
# taking clients after its socket file has gone, and a server that cannot
# start says so.
set -u
script="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "run-under-xvfb test: $*" >&2; exit 1; }

for i in 1 2 3 4 5 6 7 8; do
    sh "$script" -s "-screen 0 320x240x24" sh -c '
        sleep 1
        xdpyinfo | grep -q "320x240 pixels" && echo "display $DISPLAY"
        XAUTHORITY=/dev/null xdpyinfo >/dev/null 2>&1 && echo "open without the cookie"
        sleep 1' >"$work/run$i" 2>&1 &
done
wait
cat "$work"/run* >"$work/all"
grep -q "open without" "$work/all" && fail "a client without the cookie got in"
[ "$(grep -c '^display ' "$work/all")" -eq 8 ] || fail "not every run reached its server: $(cat "$work/all")"
[ "$(grep '^display ' "$work/all" | sort -u | wc -l)" -eq 8 ] ||
    fail "runs shared a display: $(grep '^display ' "$work/all" | sort | tr '\n' ' ')"

sh "$script" sh -c 'exit 7' 2>"$work/failed"
[ $? -eq 7 ] || fail "the command's exit status was lost"
grep -q "ended with 7 on display :[0-9]*; the server runs" "$work/failed" ||
    fail "a failed command's display and server went unreported: $(cat "$work/failed")"
# A display whose socket file has gone still takes clients after one has
# come and gone (a server that resets then hangs every later client).
sh "$script" sh -c '
    rm "/tmp/.X11-unix/X${DISPLAY#:}"
    xdpyinfo >/dev/null && timeout 10 xdpyinfo >/dev/null' ||
    fail "a display without its socket file lost its clients after the first"
sh "$script" -s "-screen 0 nonsense" true 2>"$work/bad" && fail "a server that cannot start passed"
grep -q "Xvfb did not start" "$work/bad" || fail "no word of the server that did not start: $(cat "$work/bad")"
exit 0
