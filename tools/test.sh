#!/bin/sh
# Installs what is missing, builds everything from scratch and runs every test.
set -e
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD="$ROOT/build-test"
sh "$ROOT/tools/install-deps.sh"
rm -rf "$BUILD"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSOLBIT_WERROR=ON
cmake --build "$BUILD" -j2
cd "$BUILD"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2
