#pragma once

#include "document/labelobject.h"

#include <QLineF>
#include <QList>
#include <QPointF>
#include <QRectF>

// The overlay of the design surface: dotted boxes around objects, the four edges of
// rotated text, guide lines from the label's edges to the current object, the rubber
// band and the outlines of objects being dragged. It is drawn over the picture of the
// label and never becomes part of it. All figures are unscaled twips.

struct OverlayOptions
{
    bool guideLines = true; // 안내선
    bool objectAreas = true; // 개체영역
};

// What a drag in progress adds to the overlay.
struct OverlayDrag
{
    enum class Kind { None, Band, Move, Resize };
    Kind kind = Kind::None;
    QRectF band; // Band: the rubber band or the box of a new object
    QPointF offset; // Move: the offset of the moving objects
    QList<int> moving; // Move: the objects being moved
    int resizeIndex = -1; // Resize: the object and its new, unrotated box
    QRectF resizeBox;
};

struct Overlay
{
    QList<QRectF> boxes;
    QList<QLineF> lines;

    bool isEmpty() const { return boxes.isEmpty() && lines.isEmpty(); }
};

// The overlay for the objects and the designer's state. Without a drag nothing is
// drawn unless one of the two options is on; what is being dragged is always outlined,
// so a drag shows where it goes.
Overlay BuildOverlay(const QList<LabelObject> &objects, bool multiSelect, const OverlayOptions &options,
    const OverlayDrag &drag);

// The centres of the markers of a multi-selection: the corners and edge midpoints of
// every selected object's box.
QList<QPointF> multiSelectionMarkers(const QList<LabelObject> &objects);
