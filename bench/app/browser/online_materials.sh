#!/bin/sh
# The online material list against the loopback material centre:
#   the first page of 31 tiles with covers cached beside 31 tiles built from
#   the same local files (time ratio, target at most 1.5), no list request
#   before the grid reaches its end, and resident memory growth over 500
#   tiles and 50 timeline previews (target under 20 MiB).
# Usage: bench/app/browser/online_materials.sh [build folder]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
build=${1:-$root/build}
bench=$build/bench/app/browser/bench_ks_online_materials
work=$(mktemp -d)
server=""
trap 'kill $server 2>/dev/null; rm -rf "$work"' EXIT
export QT_LOGGING_RULES="*.debug=false" QT_QPA_PLATFORM=offscreen
export HOME="$work/home" XDG_CONFIG_HOME="" XDG_DATA_HOME="" XDG_CACHE_HOME=""
mkdir -p "$HOME/.config/bench_ks_online_materials"

"$bench" catalogue "$work/catalogue" 500 10
/usr/bin/python3 "$root/tests/support/web/ks_material_centre_server.py" \
    --log "$work/server.log" --port-file "$work/port" --materials "$work/catalogue" --paged &
server=$!
while [ ! -f "$work/port" ]; do sleep 0.1; done
printf '[server]\nbaseAddress=http://127.0.0.1:%s/\ntimeoutMs=10000\n' "$(cat "$work/port")" \
    > "$HOME/.config/bench_ks_online_materials/materialcentre.ini"

first=$("$bench" firstpage "$work/catalogue")
lists=$(grep -c '"start".*material/list' "$work/server.log")
memory=$("$bench" memory 500 50)

/usr/bin/python3 - "$first" "$lists" "$memory" <<'PY'
import sys
def values(text):
    return dict(line.split("=", 1) for line in text.split("\n") if "=" in line)
first, lists, memory = values(sys.argv[1]), int(sys.argv[2]), values(sys.argv[3])
online, local = float(first["online_ms"]), float(first["local_ms"])
print("first page: %s tiles in %.1f ms, 31 local tiles in %.1f ms, ratio %.2f (target <= 1.5)"
      % (first["tiles"], online, local, online / local))
print("list requests of two first pages before any scrolling: %d (target 2)" % lists)
growth = (int(memory["rss_previewed_kib"]) - int(memory["rss_before_kib"])) / 1024
print("resident memory: %.1f MiB after %s tiles, %.1f MiB after the previews, growth %.1f MiB"
      " (target < 20)" % (int(memory["rss_listed_kib"]) / 1024, memory["tiles"],
                          int(memory["rss_previewed_kib"]) / 1024, growth))
PY
