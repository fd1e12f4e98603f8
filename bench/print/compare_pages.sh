#!/bin/sh
# Page images of two builds side by side: the same 3 x 8 job (three merged lines over
# a list, a fixed text, a rectangle, a rounded rectangle, a line, a picture and a Code 128
# barcode of a list field, and a turned text) printed to PDF by both, every page
# rendered at 300 dpi and compared pixel by pixel. Prints, per page, how many pixels
# differ and by how much at most, and the text pdftotext reads from each.
#   sh bench/print/compare_pages.sh BASE_BUILD_DIR NEW_BUILD_DIR [RECORDS]
# Exit code 0 when no pixel of any page differs by more than TOLERANCE (default 0) grey
# levels and the texts agree; 1 otherwise.
set -e
BASE=${1:?base build folder}
NEW=${2:?new build folder}
RECORDS=${3:-60}
TOLERANCE=${TOLERANCE:-0}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$WORK/config"

"$NEW/solbit-mksample" bench "$WORK" "$RECORDS" --barcode --extras >/dev/null
for side in base new; do
    [ $side = base ] && build=$BASE || build=$NEW
    "$build/solbit-print" "$WORK/bench-$RECORDS-barcode.ald" -o "$WORK/$side.pdf" >/dev/null
    mkdir -p "$WORK/$side"
    pdftoppm -r 300 -gray "$WORK/$side.pdf" "$WORK/$side/p"
done

status=0
for page in "$WORK"/base/p-*.pgm; do
    name=$(basename "$page")
    # compare prints the number of differing pixels (fuzz: the tolerance) on stderr.
    differing=$(compare -metric AE -fuzz "$(echo "$TOLERANCE * 100 / 255" | bc -l)%" "$page" "$WORK/new/$name" null: 2>&1 || true)
    largest=$(compare -metric PAE "$page" "$WORK/new/$name" null: 2>&1 | sed 's/.*(\(.*\))/\1/' || true)
    printf '%s: %s pixels differ, largest difference %s\n' "$name" "$differing" "$largest"
    [ "$differing" = 0 ] || status=1
done
pdftotext "$WORK/base.pdf" "$WORK/base.txt"
pdftotext "$WORK/new.pdf" "$WORK/new.txt"
printf 'text: base %s blanks as U+0001, new %s; the same characters in both (blanks aside): ' \
    "$(tr -cd '\001' <"$WORK/base.txt" | wc -c)" "$(tr -cd '\001' <"$WORK/new.txt" | wc -c)"
# pdftotext groups words by their gaps; a real blank (and one at the end or start of a
# wrapped line) changes its grouping and its reading order of the columns, not the
# characters. Blanks are checked by the print tool's test; here every line is compared
# without them (nor page breaks), sorted.
tr -d '\001 \f' <"$WORK/base.txt" | grep -v '^$' | sort >"$WORK/base.sorted"
tr -d ' \f' <"$WORK/new.txt" | grep -v '^$' | sort >"$WORK/new.sorted"
if cmp -s "$WORK/base.sorted" "$WORK/new.sorted"; then echo yes; else
    echo no
    status=1
fi
exit $status
