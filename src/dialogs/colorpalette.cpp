/*
 * Holds the palette's colours and works out where swatches and selection frames lie, with the
 * index running row by row through both.
 */
#include "dialogs/colorpalette.h"

namespace ColorPalette {

namespace {

struct Rgb
{
    int r, g, b;
};

// Row by row. The first and third colours of the last row are the same.
// clang-format off
constexpr Rgb kColors[Count] = {
    {0, 0, 0}, {156, 33, 0}, {0, 57, 57}, {0, 82, 0}, {0, 0, 90}, {0, 0, 132}, {66, 0, 123}, {33, 33, 33},
    {132, 0, 0}, {255, 99, 24}, {132, 132, 0}, {0, 148, 0}, {49, 140, 140}, {0, 0, 255}, {123, 123, 189}, {99, 99, 99},
    {255, 0, 0}, {255, 173, 82}, {41, 206, 41}, {57, 181, 115}, {123, 255, 206}, {123, 156, 189}, {123, 0, 123}, {123, 123, 123},
    {255, 189, 198}, {255, 214, 0}, {255, 255, 0}, {0, 255, 0}, {57, 222, 26}, {189, 255, 255}, {66, 0, 66}, {189, 189, 189},
    {255, 255, 222}, {57, 222, 206}, {255, 255, 222}, {148, 247, 148}, {173, 239, 239}, {99, 123, 132}, {222, 231, 237}, {255, 255, 255},
};
// clang-format on

} // namespace

qint32 color(int index)
{
    // The 0 returned here is also the value of black, swatch 0.
    if (index < 0 || index >= Count)
        return 0;
    const Rgb &c = kColors[index];
    // {255, 99, 24} gives 255 + 99 * 256 + 24 * 65536 = 1598463.
    return qint32(c.r | (c.g << 8) | (c.b << 16));
}

int indexOf(qint32 value)
{
    for (int i = 0; i < Count; ++i) {
        // The first match wins, so the repeated colour at index 34 is reported as 32.
        if (color(i) == value)
            return i;
    }
    return -1;
}

QRect swatchTwips(int index)
{
    const int row = index / Columns;
    const int column = index % Columns;
    // Index 10 is row 1, column 2: left 2 * 270 + 90 = 630, top 270 + 90 = 360.
    return QRect(column * PitchTwips + MarginTwips, row * PitchTwips + MarginTwips, SwatchTwips, SwatchTwips);
}

QRect frameTwips(int index)
{
    const QRect swatch = swatchTwips(index);
    // The frame is the swatch plus 45 on each side, 180 + 90 = 270.
    return QRect(swatch.left() - FrameInsetTwips, swatch.top() - FrameInsetTwips, FrameTwips, FrameTwips);
}

} // namespace ColorPalette
