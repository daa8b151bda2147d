#!/bin/sh
# `make run` without a display says so in one line naming xvfb-run and
# fails at once, before configuring or building anything.
# Usage: make_run_without_display_test.sh <source folder>
set -u
out=$(env -u DISPLAY timeout 10 make -s --no-print-directory -C "$1" BUILD_DIR=/nonexistent/build run 2>&1)
rc=$?
fail() { echo "make run without display: $*" >&2; echo "$out" >&2; exit 1; }
[ "$rc" -ne 0 ] || fail "exit status 0"
[ "$rc" -ne 124 ] || fail "still running after 10 s"
[ "$(echo "$out" | grep -c '^make run:')" -eq 1 ] || fail "not one line of its own"
echo "$out" | grep '^make run:' | grep -q 'xvfb-run' || fail "the line names no xvfb-run"
[ ! -e /nonexistent/build ] || fail "a build folder was made"
exit 0
