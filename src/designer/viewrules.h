#pragma once

#include "render/textmarkup.h"

#include <QList>
#include <QString>

// The designer's view arithmetic, apart from any window: the zoom box, the rulers and
// the scroll bars. Lengths are twips unless a name says otherwise.

namespace Zoom {
// The zoom box's entries, from the largest view.
QStringList entries(); // "200%" … "25%"
inline constexpr int Minimum = 25;
inline constexpr int Maximum = 200;

// The zoom box reads its text with leadingNumber() of the markup ("80%" gives 80,
// "abc" 0).

// Whether text (without a trailing "%") is a number as typed into the zoom box.
bool isNumeric(const QString &text);

// Enter in the zoom box: whether the typed text is a number, and the text the box
// then shows ("%" added when it was missing).
struct TypedZoom
{
    bool numeric = false;
    QString boxText;
};
TypedZoom typedZoom(const QString &text);

// The whole-number zoom of the box text and whether it lies outside 25 to 200 % (0
// counts as no zoom and is accepted).
int zoomPercent(const QString &boxText);
bool outOfRange(int percent);

// The view scale a box text gives: its number without the trailing "%" / 100, or 1.0
// when that is 0 or no number.
float viewScaleFor(const QString &boxText);

// The messages of the zoom box.
QString notNumericTitle(); // 비율 입력 오류
QString notNumericText();
QString rangeTitle(); // 보기 비율 지정 오류
QString rangeText();
} // namespace Zoom

namespace Ruler {
// The zoom band: k 1 (every millimetre) at 100 % and above, 2 (every 2 mm) from 50 %,
// 3 (every 4 mm) below. Every step gets a tick: long with the centimetre number at
// multiples of 10 mm, medium at 5 mm (not in band 3), short elsewhere.
struct Band
{
    int k = 1;
    int stepMm = 1;
};
Band bandFor(double viewScale);

enum class TickKind { Long, Medium, Short };
struct Tick
{
    int position = 0; // twips from the ruler's start
    int length = 0; // twips
    TickKind kind = TickKind::Short;
    int millimetre = 0;
    int centimetres = -1; // the number printed at a long tick, -1 none
};

// The ticks of a ruler whose start shows millimetre startMm (fractional when the view
// is scrolled) and that is lengthTwips long. Ticks sit on whole multiples of the
// band's step, so the centimetre numbers stay on their place whatever the scroll.
QList<Tick> ticks(double viewScale, double startMm, double lengthTwips, double twipsPerMm);
} // namespace Ruler

namespace Scroll {
// The maximum of a scroll bar, or -1 when the label fits and the bar is disabled.
int maximum(double workLength, double innerLength, int shadowOffset, double viewScale);

// A bar of the surround: enabled, its value and maximum (twips at the zoom).
struct Bar
{
    bool enabled = false;
    int value = 0;
    int maximum = 0;
};

// Automatic scrolling while dragging: the bar's new value for a point (twips at the
// zoom, measured on the work area) at or beyond the visible area's start or end; step
// is 30 screen pixels in twips. Returns the value unchanged when the bar stays.
int autoScrolled(const Bar &bar, double point, double visibleLength, double step);

// The bar's value that brings the range [start, end] (twips at the zoom) into the
// visible area, the start edge winning when the range is longer than the area.
int scrolledIntoView(const Bar &bar, double start, double end, double visibleLength);
} // namespace Scroll
