/*
 * Holds the arithmetic behind the designer's zoom box, rulers and scroll bars. The three groups do
 * not call one another, and each function works from its arguments alone. Zoom text is checked and
 * completed first, then read as a percentage or as a scale where 1 stands for 100%. Rounding uses
 * nearbyint, which by default sends halves to the even neighbour, so 2.5 becomes 2.
 */
#include "designer/viewrules.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace Zoom {

QStringList entries()
{
    return {QStringLiteral("200%"), QStringLiteral("150%"), QStringLiteral("100%"), QStringLiteral("75%"),
        QStringLiteral("50%"), QStringLiteral("25%")};
}

// Reads with the C locale, so the decimal sign is a point whatever the system settings. The finite
// test turns away a text such as "inf".
bool isNumeric(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    bool ok = false;
    const double value = QLocale::c().toDouble(trimmed, &ok);
    return ok && std::isfinite(value);
}

static QString withoutPercent(const QString &text)
{
    // Removes a single sign, and only at the very end: "50%%" keeps one and is then not numeric.
    return text.endsWith(QLatin1Char('%')) ? text.left(text.size() - 1) : text;
}

TypedZoom typedZoom(const QString &text)
{
    TypedZoom result;
    result.numeric = isNumeric(withoutPercent(text));
    result.boxText = text;
    // "75" becomes "75%", while "75%" and text that is no number stay as typed.
    if (result.numeric && !text.endsWith(QLatin1Char('%')))
        result.boxText = text + QLatin1Char('%');
    return result;
}

int zoomPercent(const QString &boxText)
{
    const double value = std::nearbyint(leadingNumber(boxText));
    // Bounded before the cast, since a double outside the range of int has no defined conversion.
    return int(std::clamp(value, -1.0e6, 1.0e6));
}

// Zero is let through on purpose of the rule below: viewScaleFor turns it into full size.
bool outOfRange(int percent)
{
    return percent != 0 && (percent < Minimum || percent > Maximum);
}

float viewScaleFor(const QString &boxText)
{
    const QString number = withoutPercent(boxText).trimmed();
    bool ok = false;
    const double value = std::nearbyint(QLocale::c().toDouble(number, &ok));
    // Tested after rounding, so "0.4%" counts as zero and gives 1, while "75%" gives 0.75.
    if (!ok || !std::isfinite(value) || value == 0)
        return 1.0f;
    return float(value / 100.0);
}

QString notNumericTitle()
{
    return QStringLiteral("비율 입력 오류");
}

QString notNumericText()
{
    return QStringLiteral("입력하신 값이 숫자가 아닙니다.\n다시 입력하십시요");
}

QString rangeTitle()
{
    return QStringLiteral("보기 비율 지정 오류");
}

QString rangeText()
{
    return QStringLiteral("보기 비율은 25%에서 200%까지의 값만 지정할 수 있습니다.");
}

} // namespace Zoom

namespace Ruler {

Band bandFor(double viewScale)
{
    if (viewScale >= 1)
        return {1, 1};
    if (viewScale >= 0.5)
        return {2, 2};
    return {3, 4};
}

QList<Tick> ticks(double viewScale, double startMm, double lengthTwips, double twipsPerMm)
{
    QList<Tick> result;
    // The negated comparisons also catch NaN, which a plain "<= 0" test would let through.
    if (!(viewScale > 0) || !(twipsPerMm > 0) || !(lengthTwips > 0) || !std::isfinite(startMm))
        return result;
    const Band band = bandFor(viewScale);
    const int longLength = int(std::nearbyint(300.0 / band.k));
    const int mediumLength = int(std::nearbyint(150.0 / band.k));
    const int shortLength = int(std::nearbyint(70.0 / band.k));
    // The same ruler length covers fewer millimetres when zoomed in: what spans 100 mm at scale 1
    // spans 50 mm at scale 2.
    const double endMm = std::nearbyint(startMm + lengthTwips / twipsPerMm / viewScale);
    // The first tick is the first multiple of the step at or after the start.
    const long long step = band.stepMm;
    // With a step of 2, a start of 3.2 gives 4 and a start of -3 gives -2.
    long long m = (long long)std::ceil(startMm / double(step)) * step;
    for (; double(m) <= endMm; m += step) {
        Tick tick;
        tick.millimetre = int(m);
        tick.position = int(std::nearbyint((double(m) - startMm) * twipsPerMm * viewScale));
        // The remainder takes the sign of m, so -15 leaves -5; the next test therefore checks both
        // signs.
        if (m % 10 == 0) {
            tick.kind = TickKind::Long;
            tick.length = longLength;
            tick.centimetres = int(m / 10);
        } else if (m % 10 == 5 || m % 10 == -5) {
            if (band.k >= 3)
                continue;
            tick.kind = TickKind::Medium;
            tick.length = mediumLength;
        } else {
            // Every step of the band gets its tick, the short one shorter as the band
            // gets coarser.
            tick.kind = TickKind::Short;
            tick.length = shortLength;
        }
        result.append(tick);
    }
    return result;
}

} // namespace Ruler

namespace Scroll {

int maximum(double workLength, double innerLength, int shadowOffset, double viewScale)
{
    // Returns -1 when everything fits, which keeps that case apart from a real maximum of 0.
    if (!(workLength > innerLength))
        return -1;
    return int(std::nearbyint(workLength - innerLength + shadowOffset * viewScale));
}

// Moves one step when the point is on or past an edge of the visible part, within 0 and the
// maximum. At value 100 with 500 visible and step 20, point 600 gives 120 and point 100 gives 80.
int autoScrolled(const Bar &bar, double point, double visibleLength, double step)
{
    if (!bar.enabled)
        return bar.value;
    const int delta = int(std::nearbyint(step));
    if (point <= bar.value)
        return std::max(0, bar.value - delta);
    if (point >= bar.value + visibleLength)
        return std::min(bar.maximum, bar.value + delta);
    return bar.value;
}

// Scrolls no further than needed: at value 100 with 500 visible, a range from 550 to 650 gives
// 150. The start is tested first and wins if both ends stick out.
int scrolledIntoView(const Bar &bar, double start, double end, double visibleLength)
{
    if (!bar.enabled)
        return bar.value;
    double value = bar.value;
    if (start < value)
        value = start;
    else if (end > value + visibleLength)
        value = end - visibleLength;
    // The inner max keeps the upper bound from falling below 0, as with a maximum of -1; clamp is
    // undefined when its bounds are reversed.
    return std::clamp(int(std::nearbyint(value)), 0, std::max(0, bar.maximum));
}

} // namespace Scroll
