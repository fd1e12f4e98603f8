#pragma once

#include "document/labelobject.h"

#include <QList>
#include <QPointF>
#include <QRectF>

#include <array>

// Geometry of objects on the design surface, apart from any window: their boxes as
// the designer sees them, hit testing, rubber-band selection, moves clamped to the
// label, keyboard steps, handles and resizing. Positions are unscaled twips (as the
// objects keep them) unless a name says "scaled" (twips at the view's zoom).

// A rotated text object (angle not 0): its box turns about the box's centre.
bool isRotatedText(const LabelObject &object);

// The four corners of a rotated text object's box and its bounding box. rect holds the
// box on entry (whole twips) and the bounding box on return; objects that are not
// rotated text leave it unchanged (and the corners are those of the box).
struct RotatedBounds
{
    std::array<QPointF, 4> corners; // P0 … P3; edges P0-P1, P0-P2, P2-P3, P1-P3
};
RotatedBounds GetRotatedBounds(const LabelObject &object, QRectF &rect);

// The object's box rounded to whole twips, replaced by the rotated bounding box for
// rotated text when useRotation is set.
QRectF objectRect(const LabelObject &object, bool useRotation = true);

// The object under a point given in twips at the zoom: the current object first when
// the point lies in it (edges included), otherwise from the top of the list down; -1
// when none.
int HitTest(const QList<LabelObject> &objects, int current, double x, double y, double viewScale);

// Rubber-band selection from (x0, y0) to (x1, y1): every object whose box touches or
// overlaps the band is selected, the others are deselected. Returns the new current
// object (the lowest index selected, -1 when none); multiSelect tells whether more
// than one was selected.
int BandSelect(QList<LabelObject> &objects, double x0, double y0, double x1, double y1, bool *multiSelect);

// The drag offset (dx, dy) cut so that every moving object stays inside a label of
// labelWidth by labelHeight twips.
QPointF clampMoveOffset(const QList<LabelObject> &objects, const QList<int> &moving, double dx, double dy,
    double labelWidth, double labelHeight);

// Arrow-key moves.
enum class MoveDirection { Left, Right, Up, Down };
// The whole-twip step of one key press: one millimetre, five with Ctrl.
int keyboardFullStep(MoveDirection direction, bool ctrl, double twipsPerMmX, double twipsPerMmY);
// The step every selected object moves by: the full step, cut so that the selected
// object nearest the edge in the direction of the move lands on it.
double keyboardStep(const QList<LabelObject> &objects, MoveDirection direction, int fullStep,
    double twipsPerMmX, double twipsPerMmY, double labelWidth, double labelHeight);

// Handles, numbered around the box: 2 1 0 along the top, 3 and 7 in the middle, 4 5 6
// along the bottom. Size in twips (at any zoom).
inline constexpr int HandleSize = 90;
// Top-left corners of the eight handles (scaled twips) for a box given in scaled twips,
// each handle centred on its corner or edge midpoint.
std::array<QPointF, 8> handlePositions(const QRectF &scaledRect);
// The same while a handle is dragged (the box is not rounded then).
std::array<QPointF, 8> dragHandlePositions(const QRectF &scaledRect);

// The box (scaled twips) after handle `handle` was moved so that its centre is at
// `centre`; sides never get negative and the box stays inside the work area.
QRectF resizedRect(
    int handle, const QRectF &scaledRect, const QPointF &centre, double areaWidth, double areaHeight);

// Creation of objects.
// A new object's box of width by height twips is too small (under 5 x 5 mm; lines
// have no minimum).
bool objectAreaTooSmall(ObjectType type, double width, double height, double twipsPerMmX, double twipsPerMmY);
// The direction of a line dragged from (x0, y0) to (x1, y1): 3 vertical when the drag is
// mostly down, 2 horizontal when mostly across, 0 down to the right, otherwise 1.
qint16 lineDirection(double x0, double y0, double x1, double y1);
// A click rather than a drag: the pointer moved less than two screen pixels in all.
bool isClick(double x0, double y0, double x1, double y1, double pixelTwipsX);
