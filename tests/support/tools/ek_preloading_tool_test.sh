#!/bin/sh
# The launchers the tests find on PATH behave as the programs they start:
# the same output, the same complaints and the same exit status, with
# nothing of their own on standard error.
# Usage: ek_preloading_tool_test.sh <launcher> <program> [<launcher> <program>]...
status=0
while [ $# -ge 2 ]; do
    launcher=$1 real=$2 tool=$(basename "$2")
    shift 2
    [ -x "$launcher" ] || { echo "no launcher $launcher"; exit 1; }
    for arguments in "-version" "-v error -i /nonexistent/input.mp4"; do
        # shellcheck disable=SC2086
        "$launcher" $arguments >/tmp/ek-launcher-out.$$ 2>/tmp/ek-launcher-err.$$
        launched=$?
        # shellcheck disable=SC2086
        "$real" $arguments >/tmp/ek-real-out.$$ 2>/tmp/ek-real-err.$$
        direct=$?
        if [ $launched -ne $direct ] ||
           ! cmp -s /tmp/ek-launcher-out.$$ /tmp/ek-real-out.$$ ||
           ! cmp -s /tmp/ek-launcher-err.$$ /tmp/ek-real-err.$$; then
            echo "$tool $arguments: the launcher gave status $launched, the program $direct"
            diff /tmp/ek-launcher-err.$$ /tmp/ek-real-err.$$
            status=1
        fi
    done
done
rm -f /tmp/ek-launcher-out.$$ /tmp/ek-launcher-err.$$ /tmp/ek-real-out.$$ /tmp/ek-real-err.$$
exit $status
