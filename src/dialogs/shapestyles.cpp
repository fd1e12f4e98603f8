/*
 * Supplies the shape dialog's lists and validates the corner ratio typed into it.
 * initialCornerRatio() and checkCornerRatio() share readNumber(), so both agree on what counts as
 * a number.
 */
#include "dialogs/shapestyles.h"

#include <QLocale>

#include <cmath>

namespace ShapeStyles {

namespace {

// A number as a user types it into a box: blanks around it are allowed, nothing else.
bool readNumber(const QString &text, double *value)
{
    bool ok = false;
    // The C locale reads a point as the decimal sign whatever the system setting. "inf" and "nan"
    // parse as numbers, so isfinite() has to refuse them.
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

} // namespace

QStringList variants(int objectType)
{
    switch (objectType) {
    case 4:
        return {QStringLiteral("직사각형"), QStringLiteral("정사각형"), QStringLiteral("직사각형(채우기)"),
            QStringLiteral("정사각형(채우기)")};
    case 5:
        return {QStringLiteral("둥근 직사각형"), QStringLiteral("둥근 정사각형"),
            QStringLiteral("둥근 직사각형(채우기)"), QStringLiteral("둥근 정사각형(채우기)")};
    case 6:
        return {QStringLiteral("타원"), QStringLiteral("동그라미"), QStringLiteral("타원(채우기)"),
            QStringLiteral("동그라미(채우기)")};
    case 7:
        return {QStringLiteral("사선 (↘)"), QStringLiteral("사선 (↗)"), QStringLiteral("수평선"),
            QStringLiteral("수직선")};
    default:
        return {};
    }
}

bool isFilled(const QString &variant)
{
    return variant.contains(QStringLiteral("(채우기)"));
}

QStringList lineWidths()
{
    QStringList widths;
    for (int i = 1; i <= MaxLineWidth; ++i)
        widths << QString::number(i);
    return widths;
}

QString initialCornerRatio(const QString &stored)
{
    double value = 0;
    // There is no range check here: a stored "80" opens as "80" and is refused only by
    // checkCornerRatio().
    return readNumber(stored, &value) ? stored : QStringLiteral("20");
}

CornerRatioCheck checkCornerRatio(const QString &text)
{
    static const QString range = QStringLiteral("\n입력 가능 범위는 1%에서 50%까지 입니다.");
    static const QString again = QStringLiteral("\n다시 입력하십시요");
    CornerRatioCheck check;
    double value = 0;
    if (!readNumber(text, &value)) {
        check.message = QStringLiteral("올바른 숫자가 아닙니다.") + again;
    } else if (value < MinCornerRatio) {
        check.message = QStringLiteral("숫자가 너무 작습니다.") + range + again;
    } else if (value > MaxCornerRatio) {
        check.message = QStringLiteral("숫자가 너무 큽니다.") + range + again;
    } else {
        check.ok = true;
        // The limits are tested before rounding, so 0.6 is too small and 50.4 too large. Halves go
        // to the even number in the default rounding mode: 2.5 gives 2, 3.5 gives 4.
        check.percent = int(std::nearbyint(value));
    }
    return check;
}

QString cornerRatioTitle()
{
    return QStringLiteral("숫자 입력 오류");
}

} // namespace ShapeStyles
