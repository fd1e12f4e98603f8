#pragma once

#include <QString>
#include <QStringList>

// The zoom picker's options and the checks of its "기타" box, apart from the window.
namespace ZoomRatio {

// "100%", "150%", "200%", "75%", "50%", "25%", "기타" in this order.
QStringList options();
inline constexpr int Other = 6;

// The percentage of a fixed option, -1 for "기타".
int optionPercent(int index);

// The option a view scale (1 = 100 %) opens with: the fixed option of its percentage,
// else "기타".
int optionFor(double viewScale);

// What the "기타" box shows for a view scale: its percentage and "%" ("120%").
QString otherText(double viewScale);

// The "기타" box's percentage: its leading number, rounded, when that is above 0
// and fits a 16-bit integer; else 0. Choosing "기타" with 0 sets the box to "100";
// "확인" with 0 shows the warning. (A rounded 0, from "0.4", counts as no number: the
// designer's zoom box would not read "0%" as a zoom.)
int boxPercent(const QString &boxText);
QString fallbackText(); // "100"

QString errorTitle(); // 숫자 입력 오류
QString errorText();

} // namespace ZoomRatio
