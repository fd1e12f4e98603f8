#pragma once

#include <QString>
#include <QStringList>

// What the shape dialog offers and checks, apart from the window.
namespace ShapeStyles {

// The shape variants of an object type (4 rectangle … 7 line), in list order; the
// list index is the object's Tag. Empty for other types.
QStringList variants(int objectType);

// Whether a variant is drawn filled (its name ends in "(채우기)").
bool isFilled(const QString &variant);

// The line widths offered: "1" … "10".
QStringList lineWidths();
inline constexpr int MaxLineWidth = 10;

// The corner ratio the box opens with: the stored text when it is a number, else "20".
QString initialCornerRatio(const QString &stored);
inline constexpr int MinCornerRatio = 1;
inline constexpr int MaxCornerRatio = 50;

// The corner ratio as typed: a number from 1 to 50, taken as a whole number. When
// it is refused, message holds the warning's text.
struct CornerRatioCheck
{
    bool ok = false;
    int percent = 0;
    QString message;
};
CornerRatioCheck checkCornerRatio(const QString &text);
QString cornerRatioTitle(); // 숫자 입력 오류

} // namespace ShapeStyles
