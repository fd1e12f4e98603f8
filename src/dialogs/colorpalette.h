#pragma once

#include <QRect>
#include <QtGlobal>

// The colour picker's palette: 40 colours in 5 rows of 8, and where each swatch and
// the selection frame sit (twips from the palette's top-left corner).
namespace ColorPalette {

inline constexpr int Rows = 5;
inline constexpr int Columns = 8;
inline constexpr int Count = Rows * Columns;

inline constexpr int SwatchTwips = 180;
inline constexpr int PitchTwips = 270;
inline constexpr int MarginTwips = 90;
inline constexpr int FrameTwips = 270;
inline constexpr int FrameInsetTwips = 45;

// The colour of swatch index (row by row), red in the lowest byte.
qint32 color(int index);

// The first swatch holding the colour, or -1.
int indexOf(qint32 color);

QRect swatchTwips(int index);
QRect frameTwips(int index);

} // namespace ColorPalette
