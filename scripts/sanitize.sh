#!/usr/bin/env bash
# Builds the project with a sanitizer and runs its tests: a developer's check
# before handing a change in (not part of `make test`).
#
#   scripts/sanitize.sh [--jobs N] [--target PROGRAM]... asan|tsan [CTEST_REGEX] [-- CTEST_ARGS...]
#
#   asan         AddressSanitizer and UndefinedBehaviorSanitizer, in build-asan
#   tsan         ThreadSanitizer, in build-tsan, compiled by clang (the
#                configuration whose reports tests/support/tsan.supp sorts)
#   CTEST_REGEX  the tests to run (ctest -R); every test when left out
#   --jobs N     parallel compiles and tests (default: the processor count)
#   --target P   build only this program (repeatable); everything otherwise
#   -- ARGS      passed on to ctest, e.g. --schedule-random or --repeat until-fail:3
#
# Both build at -O1 with line tables only: sanitized code compiles faster
# and its reports keep readable stacks.
set -euo pipefail

jobs=$(nproc)
targets=()
while (($#)); do
    case "$1" in
        --jobs) jobs=$2; shift 2 ;;
        --target) targets+=(--target "$2"); shift 2 ;;
        -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
        -*) echo "sanitize: unknown option $1 (see --help)" >&2; exit 2 ;;
        *) break ;;
    esac
done
[[ "$jobs" =~ ^[1-9][0-9]*$ ]] || { echo "sanitize: --jobs needs a positive number" >&2; exit 2; }

kind=${1:-}
case "$kind" in
    asan) sanitizers=address,undefined; compilers=() ;;
    tsan) sanitizers=thread; compilers=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++) ;;
    *) echo "sanitize: say asan or tsan (see --help)" >&2; exit 2 ;;
esac
shift
regex=""
if (($#)) && [[ "$1" != "--" ]]; then
    regex=$1
    shift
fi
[[ "${1:-}" == "--" ]] && shift

repo=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
build=$repo/build-$kind
cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DEK_SANITIZE=$sanitizers "${compilers[@]}" \
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
cmake --build "$build" --parallel "$jobs" "${targets[@]}"
cd "$build"
ctest --output-on-failure --parallel "$jobs" ${regex:+-R "$regex"} "$@"
