#!/bin/sh
# Print benchmark: solbit-print on a 3 x 8 A4 sheet (labels 70 x 36 mm) over an own list
# of synthetic Korean addresses, one label per record.
#   (a) three merged lines (name, address, postal code): 10,000 and 100,000 records
#   (b) the same plus a Code 128 barcode of the postal code: 10,000 records
#   (c) the preview of page 400 of (a) with 10,000 records
# Each case runs RUNS times (default 3); the fastest run is reported with its processor
# time (user + system, less disturbed by other work on the machine), its peak memory,
# the pages and the size of the output.
#   sh bench/print/print_bench.sh [BUILD_DIR] [RUNS]
set -e
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${1:-$ROOT/build}
RUNS=${2:-3}
PRINT="$BUILD/solbit-print"
MKSAMPLE="$BUILD/solbit-mksample"
[ -x "$PRINT" ] && [ -x "$MKSAMPLE" ] || {
    echo "solbit-print 과 solbit-mksample 을 먼저 빌드하세요: cmake --build $BUILD --target solbit-print solbit-mksample" >&2
    exit 2
}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$WORK/config"

"$MKSAMPLE" bench "$WORK" 10000 >/dev/null
"$MKSAMPLE" bench "$WORK" 10000 --barcode >/dev/null
"$MKSAMPLE" bench "$WORK" 100000 >/dev/null

# case NAME DESIGN OUTPUT [ARGS...]
run_case() {
    name=$1; design=$2; out=$3; shift 3
    best=""; bestmem=""; bestcpu=""; summary=""
    i=0
    while [ $i -lt "$RUNS" ]; do
        /usr/bin/time -f "%e %M %U %S" -o "$WORK/time" "$PRINT" "$WORK/$design" -o "$WORK/$out" "$@" >"$WORK/stdout" 2>"$WORK/stderr" || {
            echo "$name: 실패"; cat "$WORK/stderr"; return 1; }
        t=$(cut -d' ' -f1 "$WORK/time"); m=$(cut -d' ' -f2 "$WORK/time")
        c=$(awk '{print $3 + $4}' "$WORK/time")
        if [ -z "$best" ] || [ "$(echo "$t < $best" | bc)" = 1 ]; then best=$t; bestmem=$m; bestcpu=$c; fi
        summary=$(cat "$WORK/stdout")
        i=$((i + 1))
    done
    size=$(stat -c %s "$WORK/$out")
    printf '%-40s %6.2f s %6.2f s %6.1f MB  %-28s %8.1f KB\n' "$name" "$best" "$bestcpu" "$(echo "$bestmem / 1024" | bc -l)" \
        "$summary" "$(echo "$size / 1024" | bc -l)"
}

printf '%-40s %8s %8s %9s  %-28s %11s\n' "case" "wall" "cpu" "peak" "result" "output"
run_case "(a) 3 lines, 10,000 records -> PDF" bench-10000.ald a10k.pdf
run_case "(a) 3 lines, 100,000 records -> PDF" bench-100000.ald a100k.pdf
run_case "(b) 3 lines + Code 128, 10,000 -> PDF" bench-10000-barcode.ald b10k.pdf
run_case "(c) preview of page 400 of (a) -> PNG" bench-10000.ald c400.png --page 400
