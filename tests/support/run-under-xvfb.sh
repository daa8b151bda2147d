#!/bin/sh
# Runs a command under an X server of its own, as `xvfb-run -a` does, except
# that the server picks its free display itself (-displayfd). xvfb-run looks
# for a free number before its server starts, so two started together can
# take the same one: their tests then see each other's windows or fail to
# open the display.
# Usage: run-under-xvfb.sh [-s "server arguments"] command [argument...]
# The screen is xvfb-run's default, 1280x1024x24, unless given.
set -u
server_args="-screen 0 1280x1024x24"
if [ "${1:-}" = "-s" ]; then
    server_args=$2
    shift 2
fi
dir=$(mktemp -d) || exit 1
server_pid=
clean_up() {
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
    rm -rf "$dir"
}
trap clean_up EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# The server accepts every cookie of its file, whatever display the entry
# names; the clients' file names the display once the server has one.
cookie=$(mcookie) || exit 1
touch "$dir/server" "$dir/client"
xauth -q -f "$dir/server" add :0 . "$cookie" || exit 1
mkfifo "$dir/display" || exit 1
# -noreset: a server resets when its last client leaves, and a reset after
# the display's socket file has gone leaves the server running but deaf to
# new clients. Tests' clients come and go (xprop, xdotool), and servers
# that other tests start and stop on the same machine share that folder.
# (The server arguments are words.)
Xvfb -displayfd 3 -auth "$dir/server" -nolisten tcp -noreset $server_args \
    3>"$dir/display" 2>"$dir/server.log" &
server_pid=$!
# The number comes once the server accepts connections; a server that fails
# closes the pipe without one.
display=
read -r display <"$dir/display"
if [ -z "$display" ]; then
    echo "run-under-xvfb: Xvfb did not start: $(tail -n 5 "$dir/server.log")" >&2
    exit 1
fi
xauth -q -f "$dir/client" add ":$display" . "$cookie" || exit 1

DISPLAY=":$display" XAUTHORITY="$dir/client" "$@"
status=$?
# A failed command also names its display and shows what the server said:
# tests started side by side on a busy machine have failed to open theirs.
if [ "$status" -ne 0 ]; then
    echo "run-under-xvfb: the command ended with $status on display :$display;" \
        "the server $(kill -0 "$server_pid" 2>/dev/null && echo runs || echo "has ended")" \
        "and said: $(tail -n 20 "$dir/server.log")" >&2
    echo "run-under-xvfb: the display's socket file:" \
        "$(ls -l --time-style=full-iso "/tmp/.X11-unix/X$display" 2>&1)" >&2
fi
exit "$status"
