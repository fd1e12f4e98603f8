#pragma once

#include "render/textmarkup.h"

#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>

#include <cmath>

class QPainter;
struct LabelObject;

// Text objects: markup into runs, runs into lines (line feeds and, with wrapping, the
// box width), lines shrunk to fit, aligned, rotated and drawn run by run. Lengths are
// twips at 100 %, font measurements device pixels; the shared scale values
// (sharedScale()) connect the two and must be set for the target (DrawLabelObjects
// does that).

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

// An extent in device pixels.
struct TextExtent
{
    int width = 0;
    int height = 0;
};

// Draws a text object. labelRect is the label on the device in twips (left, top and
// its width and height); while printing, its right edge limits the width of lines.
void DrawTextObject(QPainter &target, const LabelObject &object, const QRectF &labelRect);

// Draws one laid-out line whose start is (x, y) in twips; alignment 0 left, 1 right,
// anything else centred. True when drawing has to stop (the target went away).
bool DrawTextLine(QPainter &target, const LabelObject &object, const QRectF &labelRect, double x, double y,
    const QList<TextRun> &runs, int alignment);

// How much the runs' fonts must shrink for their natural width (device pixels) to
// fit the available width: 1 when they fit, otherwise at least natural / available.
double ShrinkFactor(double available, double natural, const QList<TextRun> &runs, QPainter &target);

// The target's font becomes the run's font name, size max(FontSize, 1) x ViewScale,
// bold and italic.
void ApplyRunFont(QPainter &target, const TextRun &run);

// Selects the font the run is drawn with, reduced by factor, and returns the font it
// replaces. The angle is not part of a font here: the drawing turns the painter.
QFont CreateRunFont(QPainter &target, const TextRun &run, double factor);

// The extent of the text in the target's current font; an empty text has width 0 and
// the height of "a".
TextExtent MeasureText(QPainter &target, const QString &text);

// The text laid out into lines, as both drawing passes see it.
struct TextLine
{
    QList<TextRun> runs; // copies of the runs, each with only its characters of this line
    int height = 0; // device pixels at the view scale: the tallest "A" of the runs
    int alignment = 0;
};
QList<TextLine> LayoutTextLines(QPainter &target, const LabelObject &object, const QList<TextRun> &runs);
