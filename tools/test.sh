#!/bin/sh
# Installs what is missing, builds everything from scratch and runs every test, twice:
#   build-test/      the program as it is shipped (g++, warnings are errors)
#   build-sanitize/  clang with AddressSanitizer and UndefinedBehaviorSanitizer: every
#                    test again, and each fuzz target for a few seconds over its seeds
# Both use ccache when it is there; each stage says how long it took.
set -e
ROOT=$(cd "$(dirname "$0")/.." && pwd)
sh "$ROOT/tools/install-deps.sh"

stage() {
    name=$1
    build=$2
    shift 2
    start=$(date +%s)
    rm -rf "$build"
    cmake -S "$ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
    cmake --build "$build" -j2
    (cd "$build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2)
    echo "솔빛: $name: $(($(date +%s) - start)) 초"
}

stage "빌드와 테스트" "$ROOT/build-test" -DSOLBIT_WERROR=ON

# The data builders run under the sanitizers during the build, with the same rules as
# the tests.
export LSAN_OPTIONS="suppressions=$ROOT/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
stage "AddressSanitizer, UndefinedBehaviorSanitizer와 퍼징" "$ROOT/build-sanitize" \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DSOLBIT_SANITIZE=ON -DSOLBIT_WERROR=ON
