#!/bin/sh
# Installs what is missing, builds 솔빛 and starts it on its bundled data.
# Arguments are passed to the program (for example /Data or a design file name); without
# any it opens the sample design. Without a display it prints the sample to a PDF instead.
set -e
ROOT=$(cd "$(dirname "$0")/.." && pwd)
sh "$ROOT/tools/install-deps.sh"
cmake -S "$ROOT" -B "$ROOT/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$ROOT/build" -j2
SAMPLE="$ROOT/build/Data/sample-labels.ald"
if [ -z "$DISPLAY" ] && [ -z "$WAYLAND_DISPLAY" ]; then
    "$ROOT/build/solbit-print" "$SAMPLE" -o "$ROOT/build/sample-labels.pdf"
    echo "화면이 없어 견본 라벨을 PDF로 인쇄했습니다: $ROOT/build/sample-labels.pdf"
    exit 0
fi
[ $# -gt 0 ] || set -- "$SAMPLE"
exec "$ROOT/build/solbit" "$@"
