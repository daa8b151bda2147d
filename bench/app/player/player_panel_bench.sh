#!/bin/sh
# Runs the player panel benchmark under an X server of its own, the toolkit
# drawing through EGL as in the editor. Arguments after the program go to it,
# for instance --ek_loop_minutes=10 --ek_seconds=20.
set -eu
program="$1"
shift
exec xvfb-run -a -s "-screen 0 1600x900x24" \
    env QT_QPA_PLATFORM=xcb QT_XCB_GL_INTEGRATION=xcb_egl "$program" "$@"
