#pragma once

#include "render/textmarkup.h"

#include <QFont>
#include <QList>
#include <QPoint>
#include <QRectF>
#include <QString>
#include <QStringView>

#include <cmath>

class QPainter;
struct LabelObject;

// Text objects: markup into runs, runs into lines (line feeds and, with wrapping, the
// box width), lines shrunk to fit, aligned, rotated and drawn run by run.
//
// The layout is worked out once, in twips at 100 %, from the fonts' design widths and
// heights, and only then turned into device pixels. So a text breaks into the same
// lines, at the same sizes and with the same shrinking on the design surface at every
// zoom, in the preview, in a PDF and on any printer; the device decides only where the
// pixels fall.

// Whole-number rounding as everywhere in drawing: halves go to the even neighbour.
inline double nearest(double v)
{
    return std::nearbyint(v);
}

// A device coordinate from a position in pixels: nearest(), clamped far beyond any
// page so that absurd boxes read from a file still convert to a whole number.
inline int devicePixel(double v)
{
    constexpr double limit = 1 << 24;
    v = nearest(v);
    if (!(v > -limit)) // NaN too
        return -int(limit);
    return v > limit ? int(limit) : int(v);
}

// An extent in twips at 100 %.
struct TextExtent
{
    double width = 0;
    double height = 0;
};

// The size a run is laid out at: its own, but never below 1 point.
double RunPoints(const TextRun &run);

// The extent of text in the run's font (name, bold, italic) at the given size in
// points: the sum of the characters' design widths, and the font's height. An empty
// text has width 0 and the font's height.
TextExtent MeasureText(const TextRun &run, QStringView text, double points);

// How much the runs' fonts must shrink for their natural width to fit the available
// width (both twips): 1 when they fit, otherwise at least natural / available.
double ShrinkFactor(double available, double natural, const QList<TextRun> &runs);

// The font a run is drawn with on a device, in whole pixels near the run's size there,
// and the twips one of its pixels stands for: glyphs drawn in that font at that scale
// have the run's exact size and take the design widths the layout measured.
struct RunFont
{
    QFont font;
    double twipsPerPixel = 1;
    double ascent = 0; // of the font, in its own pixels
};
// The font of the run at the given size in points on a device whose pixels are
// pixelTwipsX by pixelTwipsY twips.
RunFont CreateRunFont(const TextRun &run, double points, double pixelTwipsX, double pixelTwipsY);

// The text laid out into lines, as both drawing passes see it.
struct TextLine
{
    QList<TextRun> runs; // copies of the runs, each with only its characters of this line
    double height = 0; // twips: the tallest font of the runs
    int alignment = 0;
};
QList<TextLine> LayoutTextLines(const LabelObject &object, const QList<TextRun> &runs);

// What a drawing of a text object needs to know of its device.
struct TextDevice
{
    // Twips per device pixel, divided by the view scale (the shared PixelTwipsX, Y).
    double pixelTwipsX = 15;
    double pixelTwipsY = 15;
    // Labels are being printed or previewed: the label's right edge limits a line.
    bool limitToLabel = false;
};

// One run of a line as it is drawn.
struct PlacedRun
{
    TextRun run; // font and colour; RunText holds the characters of this line
    double points = 0; // the size it is drawn at, after shrinking
    double x = 0; // its top-left corner in twips (on the turned baseline for turned text)
    double y = 0;
    QPoint device; // the same corner in device pixels
};

// One line as it is drawn.
struct PlacedLine
{
    QList<PlacedRun> runs;
    double height = 0; // twips
    int alignment = 0;
    double naturalWidth = 0; // twips, at the runs' own sizes
    double shrink = 1; // the factor its fonts were divided by
};

// A text object worked out for a device: the lines that are drawn (those whose bottom
// lies within the box), in order, with their runs, sizes, shrink factors and places.
struct TextLayout
{
    double angle = 0; // degrees, counter-clockwise
    QList<PlacedLine> lines;
};
TextLayout LayoutTextObject(const LabelObject &object, const QRectF &labelRect, const TextDevice &device);

// Draws a text object. labelRect is the label on the device in twips (left, top and
// its width and height); while printing, its right edge limits the width of lines.
void DrawTextObject(QPainter &target, const LabelObject &object, const QRectF &labelRect);

// Draws one laid-out line. True when drawing has to stop (the target went away).
bool DrawTextLine(
    QPainter &target, const TextLayout &layout, const PlacedLine &line, const TextDevice &device);
