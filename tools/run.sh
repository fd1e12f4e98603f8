#!/bin/sh
# Installs what is missing, builds 솔빛 and starts it on its bundled data.
# Arguments are passed to the program (for example /Data or a design file name).
set -e
ROOT=$(cd "$(dirname "$0")/.." && pwd)
sh "$ROOT/tools/install-deps.sh"
cmake -S "$ROOT" -B "$ROOT/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$ROOT/build" -j2
exec "$ROOT/build/solbit" "$@"
