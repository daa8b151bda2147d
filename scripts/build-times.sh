#!/usr/bin/env bash
# Times what CI does: a clean clone's `make test`, pinned to a few cores.
# Prints the build's wall and CPU time, the slowest build steps, the average
# compile time per kind of source, the slowest tests, and CTest's time.
#
#   scripts/build-times.sh [--jobs N] [--rev REV] [--cold] [--cache-dir DIR]
#                          [--cmake-args ARGS] [--cores LIST] [--keep]
#
#   --jobs N         cores to pin the build and the tests to, and JOBS (default 2)
#   --rev REV        commit to clone (default HEAD; uncommitted changes are not seen)
#   --cold           start from an empty compiler cache and build step cache (fresh
#                    ones in the temporary folder, or DIR emptied when --cache-dir
#                    is given)
#   --cache-dir DIR  compiler cache to use and keep, with the build step cache in
#                    DIR/build-steps (default: the user's own)
#   --cmake-args A   passed to make as CMAKE_ARGS (e.g. -DEK_PCH=OFF)
#   --cores LIST     the cores to pin to, as taskset takes them (default the first
#                    N), so that a timing run can stay off cores others are using
#   --keep           keep the clone and its build folder
#
# The cache across clones, as CI sees it: a cold run, then a second one in
# another folder with the cache kept:
#   scripts/build-times.sh --cold --cache-dir /tmp/ek-cache
#   scripts/build-times.sh --cache-dir /tmp/ek-cache
set -euo pipefail

jobs=2
rev=HEAD
cold=0
cache_dir=
cmake_args=
keep=0
cpus=
while (($#)); do
    case "$1" in
        --jobs) jobs=$2; shift 2 ;;
        --rev) rev=$2; shift 2 ;;
        --cold) cold=1; shift ;;
        --cache-dir) cache_dir=$2; shift 2 ;;
        --cmake-args) cmake_args=$2; shift 2 ;;
        --cores) cpus=$2; shift 2 ;;
        --keep) keep=1; shift ;;
        -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
        *) echo "build-times: unknown option $1 (see --help)" >&2; exit 2 ;;
    esac
done
[[ "$jobs" =~ ^[1-9][0-9]*$ ]] || { echo "build-times: --jobs needs a positive number" >&2; exit 2; }
if ((jobs > $(nproc))); then
    echo "build-times: --jobs $jobs is more than the $(nproc) cores here" >&2
    exit 2
fi

repo=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
commit=$(git -C "$repo" rev-parse --verify "$rev^{commit}")
work=$(mktemp -d "${TMPDIR:-/tmp}/ek-build-times.XXXXXX")
# mktemp makes the folder 0700; tests that drop root for a child (uid 65534)
# must still reach their folders inside the clone.
chmod 755 "$work"
cleanup() {
    if ((keep)); then
        echo "build-times: kept $work"
    else
        rm -rf "$work"
    fi
}
trap cleanup EXIT

# The build step cache (the trainings' outputs) lives beside the compiler
# cache and is emptied with it.
if [[ -n "$cache_dir" ]]; then
    mkdir -p "$cache_dir"
    export CCACHE_DIR=$(cd "$cache_dir" && pwd)
    export EK_STEP_CACHE_DIR=$CCACHE_DIR/build-steps
elif ((cold)); then
    export CCACHE_DIR=$work/ccache
    export EK_STEP_CACHE_DIR=$work/build-steps
fi
if ((cold)) && command -v ccache >/dev/null; then
    mkdir -p "${CCACHE_DIR:?}"
    ccache --clear >/dev/null
    ccache --zero-stats >/dev/null
fi
if ((cold)); then
    rm -rf "${EK_STEP_CACHE_DIR:?}"
fi

git clone --quiet --no-checkout "$repo" "$work/src"
git -C "$work/src" checkout --quiet --detach "$commit"
cd "$work/src"

cpus=${cpus:-0-$((jobs - 1))}
pinned=(taskset -c "$cpus")
log=$work/build.log
echo "build-times: $(git log -1 --format='%h %s' | cut -c1-70)"
cache_note="compiler cache ${CCACHE_DIR:-of the user}"
((cold)) && cache_note+=", emptied first"
echo "build-times: $work/src, $jobs jobs on cores $cpus of $(nproc), $cache_note"

# Bash's `time` counts the CPU time of every process the command waited for,
# compilers and tests included.
TIMEFORMAT='%R %U %S'
status=0
# The cache's counters before this run, so that a shared cache's figures are
# this run's alone.
ccache_before=$work/ccache-before.txt
if command -v ccache >/dev/null; then
    ccache --print-stats >"$ccache_before"
fi
{ time "${pinned[@]}" make build JOBS="$jobs" CMAKE_ARGS="$cmake_args" >"$log" 2>&1; } \
    2>"$work/build.time" || status=$?
read -r build_wall build_user build_sys <"$work/build.time"
if ((status == 0)); then
    { time "${pinned[@]}" make test JOBS="$jobs" CMAKE_ARGS="$cmake_args" >>"$log" 2>&1; } \
        2>"$work/test.time" || status=$?
    read -r test_wall test_user test_sys <"$work/test.time"
else
    test_wall=0 test_user=0 test_sys=0
    echo "build-times: the build failed, see the end of its log:" >&2
    tail -30 "$log" >&2
fi

echo
echo "== Slowest 20 build steps (seconds, output)"
# .ninja_log v5: start and end in ms, mtime, output, command hash. A step
# with several outputs has a line each, with the same times and hash.
ninja_steps=$work/steps.txt
awk 'NR > 1 && !seen[$5 " " $1]++ { printf "%.1f %s\n", ($2 - $1) / 1000, $4 }' \
    build/.ninja_log | sort -rn >"$ninja_steps"
head -20 "$ninja_steps"

echo
echo "== Average compile time per source"
awk '
    $2 ~ /\.gch$/ { k = "precompiled headers" }
    $2 ~ /\.o$/ && $2 ~ /^tests\// { k = "test sources" }
    $2 ~ /\.o$/ && $2 ~ /^bench\// { k = "benchmark sources" }
    $2 ~ /\.o$/ && $2 !~ /^(tests|bench)\// { k = "other sources" }
    k { n[k]++; s[k] += $1; k = "" }
    END { for (k in n) printf "%-20s %5d steps, %6.2f s on average, %7.1f s in all\n", k, n[k], s[k] / n[k], s[k] }
' "$ninja_steps" | sort

costs=build/Testing/Temporary/CTestCostData.txt
if [[ -s "$costs" ]]; then
    echo
    echo "== Slowest 20 tests (seconds, name; scripts/test-costs.sh $work/src/build"
    echo "   with --keep refreshes tests/EkTestCosts.txt from this run)"
    # Through a file: `head` closing the pipe early would fail the script
    # (pipefail) before its summary.
    test_costs=$work/tests.txt
    awk '/^---/ { exit } NF == 3 { printf "%.1f %s\n", $3, $1 }' "$costs" | sort -rn >"$test_costs"
    head -20 "$test_costs"
fi

if command -v ccache >/dev/null; then
    echo
    echo "== Compiler cache (this run)"
    ccache --print-stats | awk -F '\t' 'NR == FNR { before[$1] = $2; next }
        { now[$1] = $2 - before[$1] }
        END {
            hits = now["direct_cache_hit"] + now["preprocessed_cache_hit"]
            total = hits + now["cache_miss"]
            printf "  Hits:   %5d / %5d (%.1f %%), %d direct, %d preprocessed\n", hits, total,
                   total ? 100 * hits / total : 0, now["direct_cache_hit"], now["preprocessed_cache_hit"]
            printf "  Misses: %5d\n", now["cache_miss"]
        }' "$ccache_before" -
fi
echo
echo "== Build step cache"
grep -h "restored from the build step cache" "$log" || echo "every cached step ran"

echo
echo "== Summary ($jobs cores)"
# The tests' CPU time over their wall time on the cores they had says how
# much of the run the cores stood idle while tests waited.
awk -v bw="$build_wall" -v bu="$build_user" -v bs="$build_sys" -v tw="$test_wall" \
    -v tu="$test_user" -v ts="$test_sys" -v cores="$jobs" 'BEGIN {
    printf "build wall time  %6.1f min\n", bw / 60
    printf "build CPU time   %6.1f min (user %.1f, system %.1f)\n", (bu + bs) / 60, bu / 60, bs / 60
    printf "ctest wall time  %6.1f min\n", tw / 60
    if (tw > 0)
        printf "ctest CPU time   %6.1f min (%.0f %% of %d cores)\n", (tu + ts) / 60,
               100 * (tu + ts) / (tw * cores), cores
    printf "make test        %6.1f min\n", (bw + tw) / 60
}'
grep -E "tests passed|tests failed" "$log" | tail -1 || true
if ((status != 0)); then
    echo "build-times: make failed (status $status); log: $log" >&2
    keep=1
fi
exit "$status"
