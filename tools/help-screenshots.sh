#!/bin/sh
# Retakes the user guide's screenshots (doc/help/images) from the real program: solbit
# runs on a virtual screen (Xvfb) with the sample design, xdotool opens the windows the
# guide shows, and ImageMagick's import takes each window. The pictures are reduced to
# 256 colours and packed with optipng when it is installed. Run from the repository after a build:
#
#   sh tools/help-screenshots.sh [build folder]      (default: build)
#
# Settings go to a temporary home, so the user's own settings are neither read nor changed.
set -e

if [ "$1" != "--on-screen" ]; then
    BUILD=$(cd "${1:-build}" && pwd)
    OUT=$(cd "$(dirname "$0")/.." && pwd)/doc/help/images
    for tool in xvfb-run xdotool import; do
        command -v "$tool" >/dev/null || { echo "솔빛: $tool 이 없습니다 (sh tools/install-deps.sh)" >&2; exit 1; }
    done
    [ -x "$BUILD/solbit" ] && [ -f "$BUILD/Data/sample-labels.ald" ] \
        || { echo "솔빛: $BUILD 에 빌드된 프로그램과 견본이 없습니다" >&2; exit 1; }
    HOME_DIR=$(mktemp -d)
    trap 'rm -rf "$HOME_DIR"' EXIT
    mkdir -p "$OUT" "$HOME_DIR/runtime"
    chmod 700 "$HOME_DIR/runtime"
    HOME="$HOME_DIR" XDG_CONFIG_HOME="$HOME_DIR/config" XDG_DATA_HOME="$HOME_DIR/data" \
        XDG_RUNTIME_DIR="$HOME_DIR/runtime" LANG=ko_KR.UTF-8 LC_ALL=C.UTF-8 \
        xvfb-run -a -s "-screen 0 1280x900x24" sh "$0" --on-screen "$BUILD" "$OUT"
    # Screens have few colours: a 256-colour palette halves the files without a
    # visible change; optipng then packs them.
    for picture in "$OUT"/*.png; do
        convert "$picture" -dither None -colors 256 "PNG8:$picture"
    done
    if command -v optipng >/dev/null; then
        optipng -quiet -o2 -strip all "$OUT"/*.png
    fi
    ls -l "$OUT"
    exit 0
fi

BUILD=$2
OUT=$3

# The visible window whose title matches, waiting for it to appear.
window() {
    for _ in $(seq 1 100); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n 1)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    echo "솔빛: '$1' 창이 뜨지 않았습니다" >&2
    exit 1
}

# Gives a window the keyboard and types keys into it.
keys() {
    xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
    sleep 0.3
    shift
    xdotool key --delay 200 "$@"
    sleep 0.5
}

# Takes a window as the screen shows it (menus and pop-ups over it included).
shot() {
    sleep 1.5
    geometry=$(xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
        /Width:/ {w=$2} /Height:/ {h=$2} END {printf "%dx%d+%d+%d", w, h, x, y}')
    import -window root -crop "$geometry" +repage "$OUT/$2"
    echo "$2"
}

# The sample's list is edited on screen but never saved: the program is stopped with
# SIGKILL after each run, before it could write anything.
LIST="$BUILD/Data/sample-addresses.adb"
BEFORE=$(stat -c %Y "$LIST")
PROGRAM=
stop() {
    [ -n "$PROGRAM" ] && kill -9 "$PROGRAM" 2>/dev/null || true
    PROGRAM=
    sleep 0.5
}
trap stop EXIT

"$BUILD/solbit" "$BUILD/Data/sample-labels.ald" &
PROGRAM=$!

# The designer with the sample and the first record shown on the label ("보기" →
# "데이타 보기", the fifth entry).
DESIGNER=$(window "sample-labels")
xdotool windowsize --sync "$DESIGNER" 820 600 || true
keys "$DESIGNER" alt+v Down Down Down Down Return
shot "$DESIGNER" designer.png

# The print dialog, left with Esc.
keys "$DESIGNER" ctrl+p
PRINT=$(window "^인쇄$")
shot "$PRINT" print-dialog.png
keys "$PRINT" Escape

# The preview ("파일" → "미리보기").
keys "$DESIGNER" alt+f v
PREVIEW=$(window "미리보기")
xdotool windowsize --sync "$PREVIEW" 800 600 || true
shot "$PREVIEW" preview.png
keys "$PREVIEW" Escape

# The list manager ("목록" → "목록 관리"), in its input form.
keys "$DESIGNER" alt+d l
MANAGER=$(window "목록 관리")
xdotool windowsize --sync "$MANAGER" 820 520 || true
shot "$MANAGER" list-manager.png

# The postal-code lookup: "종로" typed over the first record's address (the form's
# second row), F3. The program is stopped before the record could be saved.
xdotool mousemove --window "$MANAGER" 400 71 click 1
sleep 0.3
xdotool key ctrl+a
xdotool type --delay 80 "종로"
keys "$MANAGER" F3
window "우편번호 선택" >/dev/null
shot "$MANAGER" postal.png
stop

# The label sheet picker, as "새 파일" opens it over the sample.
"$BUILD/solbit" "$BUILD/Data/sample-labels.ald" &
PROGRAM=$!
DESIGNER=$(window "sample-labels")
keys "$DESIGNER" ctrl+n
SHEETS=$(window "라벨용지 선택")
shot "$SHEETS" label-sheet.png
stop

if [ "$(stat -c %Y "$LIST")" != "$BEFORE" ]; then
    echo "솔빛: 견본 목록 $LIST 이 바뀌었습니다; 빌드를 다시 하면 새로 만들어집니다" >&2
fi
