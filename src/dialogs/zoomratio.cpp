#include "dialogs/zoomratio.h"

#include "render/textmarkup.h"

#include <cmath>

namespace ZoomRatio {

namespace {

constexpr int kPercents[] = {100, 150, 200, 75, 50, 25};

// The view scale is a float: 1.2f x 100 is 120.0000048. Percentages are whole or
// nearly so; four decimals keep what a user could have meant.
double percentOf(double viewScale)
{
    return std::nearbyint(viewScale * 100.0 * 10000.0) / 10000.0;
}

} // namespace

QStringList options()
{
    return {QStringLiteral("100%"), QStringLiteral("150%"), QStringLiteral("200%"), QStringLiteral("75%"),
        QStringLiteral("50%"), QStringLiteral("25%"), QStringLiteral("기타")};
}

int optionPercent(int index)
{
    return index >= 0 && index < Other ? kPercents[index] : -1;
}

int optionFor(double viewScale)
{
    const double percent = percentOf(viewScale);
    for (int i = 0; i < Other; ++i) {
        if (percent == kPercents[i])
            return i;
    }
    return Other;
}

QString otherText(double viewScale)
{
    return QString::number(percentOf(viewScale), 'g', 10) + QLatin1Char('%');
}

int boxPercent(const QString &boxText)
{
    const double value = std::nearbyint(leadingNumber(boxText));
    if (!std::isfinite(value) || value <= 0 || value > 32767)
        return 0;
    return int(value);
}

QString fallbackText()
{
    return QStringLiteral("100");
}

QString errorTitle()
{
    return QStringLiteral("숫자 입력 오류");
}

QString errorText()
{
    return QStringLiteral("입력하신 값이 숫자가 아닙니다.\n다시 입력하십시요");
}

} // namespace ZoomRatio
