#!/bin/sh
# Print benchmark: solbit-print on a 3 x 8 A4 sheet (labels 70 x 36 mm) over an own list
# of synthetic Korean addresses, one label per record.
#   (a) three merged lines (name, address, postal code): 1,000, 10,000 and 100,000 records
#   (b) the same plus a Code 128 barcode of the postal code: the same counts
#   (c) the preview of page 400 of (a) with 10,000 records
# Each case runs RUNS times (default 5) and reports the medians of the wall time and of
# the processor time (user + system, less disturbed by other work on the machine), the
# largest peak memory, the pages and the size of the output. Given a second build
# folder, every case runs with both builds, alternately, and the ratios new / base follow.
#   sh bench/print/print_bench.sh [BUILD_DIR] [RUNS] [BASE_BUILD_DIR]
set -e
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${1:-$ROOT/build}
RUNS=${2:-5}
BASE=${3:-}
MKSAMPLE="$BUILD/solbit-mksample"
for b in "$BUILD" $BASE; do
    [ -x "$b/solbit-print" ] || {
        echo "solbit-print 를 먼저 빌드하세요: cmake --build $b --target solbit-print solbit-mksample" >&2
        exit 2
    }
done
[ -x "$MKSAMPLE" ] || { echo "solbit-mksample 이 없습니다: $MKSAMPLE" >&2; exit 2; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$WORK/config"

for n in 1000 10000 100000; do
    "$MKSAMPLE" bench "$WORK" $n >/dev/null
    "$MKSAMPLE" bench "$WORK" $n --barcode >/dev/null
done

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

# measure BUILD NAME DESIGN OUTPUT [ARGS...] -> "wall cpu peakKB summary size" in $WORK/NAME
measure() {
    build=$1; tag=$2; design=$3; out=$4; shift 4
    /usr/bin/time -f "%e %M %U %S" -o "$WORK/time" "$build/solbit-print" "$WORK/$design" -o "$WORK/$out" "$@" \
        >"$WORK/stdout" 2>"$WORK/stderr" || { echo "$tag: 실패" >&2; cat "$WORK/stderr" >&2; return 1; }
    awk '{print $1, $3 + $4, $2}' "$WORK/time" >>"$WORK/$tag.runs"
    cp "$WORK/stdout" "$WORK/$tag.summary"
    stat -c %s "$WORK/$out" >"$WORK/$tag.size"
}

report() {
    tag=$1
    wall=$(cut -d' ' -f1 "$WORK/$tag.runs" | median)
    cpu=$(cut -d' ' -f2 "$WORK/$tag.runs" | median)
    mem=$(cut -d' ' -f3 "$WORK/$tag.runs" | sort -n | tail -1)
    printf '%6.2f s %6.2f s %7.1f MB  %-26s %9.1f KB' "$wall" "$cpu" "$(echo "$mem / 1024" | bc -l)" \
        "$(cat "$WORK/$tag.summary")" "$(echo "$(cat "$WORK/$tag.size") / 1024" | bc -l)"
    echo "$wall $cpu $mem" >"$WORK/$tag.median"
}

run_case() {
    name=$1; shift
    rm -f "$WORK"/new.runs "$WORK"/base.runs
    i=0
    while [ $i -lt "$RUNS" ]; do
        measure "$BUILD" new "$@"
        [ -z "$BASE" ] || measure "$BASE" base "$@"
        i=$((i + 1))
    done
    printf '%-36s new  ' "$name"; report new; echo
    if [ -n "$BASE" ]; then
        printf '%-36s base ' ""; report base; echo
        read -r nw nc nm <"$WORK/new.median"
        read -r bw bc bm <"$WORK/base.median"
        printf '%-36s new/base: wall %.2f  cpu %.2f  memory %.2f\n' "" \
            "$(echo "$nw / $bw" | bc -l)" "$(echo "$nc / $bc" | bc -l)" "$(echo "$nm / $bm" | bc -l)"
    fi
}

printf '%-36s %-5s %8s %8s %10s  %-26s %12s\n' "case" "" "wall" "cpu" "peak" "result" "output"
for n in 1000 10000 100000; do
    run_case "(a) 3 lines, $n -> PDF" bench-$n.ald a$n.pdf
    run_case "(b) 3 lines + Code 128, $n -> PDF" bench-$n-barcode.ald b$n.pdf
done
run_case "(c) preview of page 400 (10,000)" bench-10000.ald c400.png --page 400
