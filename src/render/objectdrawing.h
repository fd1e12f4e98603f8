#pragma once

#include <QColor>

class DesignDocument;
class LabelPicture;
class QPainter;
struct LabelObject;
struct LabelSheet;

// Drawing a label's objects on any paint device: the design surface, a preview page,
// a printer or a PDF. Positions are twips at 100 % from the label's top-left corner;
// the shared scale values (sharedScale()) carry the view scale and the millimetre
// conversion, and the renderer sets the twips per device pixel from the target's
// resolution before each drawing. renderState() says whether the drawing goes to
// paper and whether labels are being printed or previewed.

// Draws object index of the design, or all of them in order for index -1, with the
// label's top-left corner at (x0, y0) twips on the device. clear paints the label face
// first (on the design surface only: not while printing or previewing).
void DrawLabelObjects(
    QPainter &target, const DesignDocument &design, int index, double x0, double y0, bool clear);
// The same for the design being edited (TheDesign()).
void DrawLabelObjects(QPainter &target, int index, double x0, double y0, bool clear);

// Paints the label face at the surface's top-left corner: white, or for rounded and
// round labels a white face over the surround colour, with the round label's shadow.
// An invalid surround colour takes the palette's shadow colour.
void DrawLabelFace(QPainter &target, const LabelSheet &sheet, const QColor &surround = QColor());

// Draws a picture into the device rectangle (x, y, w, h). fit: 0 stretch, 1 natural
// size cut at the object's box (boxWidth by boxHeight twips), 2 proportions kept
// (the caller has sized the rectangle). Metafiles are played as vectors and always
// fill the rectangle.
void DrawPicture(const LabelPicture &picture, int fit, QPainter &target, int x, int y, int w, int h,
    double boxWidth, double boxHeight);

// The picture a picture object shows: its own, or the one its list field supplies
// for the current record (none when there is no list or the field is empty).
LabelPicture objectPicture(const LabelObject &object);
