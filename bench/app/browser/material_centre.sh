#!/bin/sh
# The material-centre client beside curl on the same loopback server:
#   a 200 MiB package download (throughput ratio, at least 0.8, and resident
#   memory growth, under 32 MiB), 100 covers of 20 KiB on 20 workers beside
#   curl --parallel --parallel-max 20 (time ratio, at most 1.5), and an idle
#   client's processor use over 10 s (under 1 % of a core).
# Usage: bench/app/browser/material_centre.sh [build folder]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
build=${1:-$root/build}
bench=$build/bench/app/browser/bench_ks_material_centre
work=$(mktemp -d)
trap 'kill $server 2>/dev/null; rm -rf "$work"' EXIT
# Quiet the per-task debug lines.
export QT_LOGGING_RULES="*.debug=false"

/usr/bin/python3 "$root/tests/support/web/ks_material_centre_server.py" \
    --log "$work/server.log" --port-file "$work/port" \
    --file-size $((200 * 1024 * 1024)) --cover-size 20480 &
server=$!
while [ ! -f "$work/port" ]; do sleep 0.1; done
base="http://127.0.0.1:$(cat "$work/port")/"

seconds() { /usr/bin/python3 -c 'import sys, time; print(time.monotonic())'; }

start=$(seconds)
curl -s -o "$work/curl.zip" "${base}files/P.zip"
curl_download=$(/usr/bin/python3 -c "print($(seconds) - $start)")
ours=$("$bench" download "${base}files/P.zip" "$work/ours.zip")
our_download=$(echo "$ours" | sed -n 's/^seconds=//p')
growth=$(echo "$ours" | sed -n 's/^rss_growth_kib=//p')
cmp -s "$work/curl.zip" "$work/ours.zip" || { echo "downloads differ"; exit 1; }

mkdir -p "$work/curl_covers" "$work/our_covers"
urls=""
for i in $(seq 0 99); do urls="$urls -o $work/curl_covers/c$i.png ${base}covers/c$i.png"; done
start=$(seconds)
# shellcheck disable=SC2086
curl -s --parallel --parallel-max 20 $urls
curl_covers=$(/usr/bin/python3 -c "print($(seconds) - $start)")
our_covers=$("$bench" covers "$base" 100 "$work/our_covers" | sed -n 's/^seconds=//p')

idle=$("$bench" idle 10 | sed -n 's/^core_percent=//p')

/usr/bin/python3 - "$curl_download" "$our_download" "$growth" "$curl_covers" "$our_covers" "$idle" <<'PY'
import sys
curl_dl, our_dl, growth, curl_cov, our_cov, idle = map(float, sys.argv[1:])
print("200 MiB download: curl %.2f s, ours %.2f s, throughput ratio %.2f (target >= 0.8)"
      % (curl_dl, our_dl, curl_dl / our_dl))
print("resident memory growth: %.1f MiB (target < 32)" % (growth / 1024))
print("100 covers: curl %.2f s, ours %.2f s, time ratio %.2f (target <= 1.5)"
      % (curl_cov, our_cov, our_cov / curl_cov))
print("idle client: %.3f %% of a core over 10 s (target < 1)" % idle)
PY
