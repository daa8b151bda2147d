#!/usr/bin/env bash
# Writes tests/EkTestCosts.txt from the times of a full CTest run, so that a
# fresh build, which has no CTest cost data of its own, starts its longest
# tests first and `ctest -j` does not end with one long test running alone.
#
#   scripts/test-costs.sh [--min SECONDS] [BUILD_DIR]
#
#   --min SECONDS  list only tests that took at least this long (default 5)
#   BUILD_DIR      build folder of the run (default build)
set -euo pipefail

min=5
build=build
while (($#)); do
    case "$1" in
        --min) min=$2; shift 2 ;;
        -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
        -*) echo "test-costs: unknown option $1 (see --help)" >&2; exit 2 ;;
        *) build=$1; shift ;;
    esac
done
[[ "$min" =~ ^[0-9]+([.][0-9]+)?$ ]] || { echo "test-costs: --min needs a number of seconds" >&2; exit 2; }

repo=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
costs=$build/Testing/Temporary/CTestCostData.txt
[[ -s "$costs" ]] || { echo "test-costs: no $costs (run the whole CTest suite there first)" >&2; exit 1; }

out=$repo/tests/EkTestCosts.txt
{
    echo "# Seconds and name of each test that took at least $min s in a full CTest run"
    echo "# (longest first). Written by scripts/test-costs.sh; read as the tests' COST."
    # CTestCostData.txt: "name runs average-seconds" lines, then "---" and
    # the names of the tests that failed.
    awk -v min="$min" '/^---/ { exit } NF == 3 && $3 >= min { printf "%.1f %s\n", $3, $1 }' "$costs" |
        sort -k1,1rn -k2,2
} >"$out"
echo "test-costs: $(grep -vc '^#' "$out") tests in $out"
