#!/bin/sh
# Runs the export dialog benchmark on the offscreen platform with its exports
# in a temporary folder of its own, removed afterwards. Arguments after the
# program go to it, for instance --ek_seconds=10.
set -eu
program="$1"
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
TMPDIR="$work" QT_QPA_PLATFORM=offscreen "$program" "$@"
