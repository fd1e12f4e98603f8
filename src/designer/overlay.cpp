/*
 * Works out the boxes and lines to be shown over the label from the objects, the view options and
 * a drag in progress. One pass over the objects collects their outlines and remembers the last
 * selected or dragged box, which then gets the guide lines; a rubber band is added at the end.
 * Marker points for selected objects are computed separately. Nothing is painted or stored here.
 */
#include "designer/overlay.h"

#include "designer/designgeometry.h"

#include <cmath>

namespace {

// A box at 100, 50 sized 200 x 30 gets vertical lines at x 100 and 300 down to y 50, and
// horizontal lines at y 50 and 80 across to x 100.
void addGuides(Overlay &overlay, const QRectF &r)
{
    const double L = r.left(), T = r.top(), R = r.left() + r.width(), B = r.top() + r.height();
    overlay.lines << QLineF(L, 0, L, T) << QLineF(R, 0, R, T) << QLineF(0, T, L, T) << QLineF(0, B, L, B);
}

// The rotated edges of a text object whose angle is not a multiple of 90; the box
// becomes its bounding box.
void addRotated(Overlay &overlay, const LabelObject &object, QRectF &rect, bool objectAreas)
{
    if (!isRotatedText(object))
        return;
    const RotatedBounds bounds = GetRotatedBounds(object, rect);
    if (objectAreas && object.Tag % 90 != 0) {
        const auto &p = bounds.corners;
        // The corners run in rows, not around the shape: joining 1 to 2 would draw a diagonal.
        overlay.lines << QLineF(p[0], p[1]) << QLineF(p[0], p[2]) << QLineF(p[2], p[3]) << QLineF(p[1], p[3]);
    }
}

} // namespace

Overlay BuildOverlay(const QList<LabelObject> &objects, bool multiSelect, const OverlayOptions &options,
    const OverlayDrag &drag)
{
    Overlay overlay;
    const bool anyOption = options.guideLines || options.objectAreas;
    const bool dragging = drag.kind != OverlayDrag::Kind::None;
    if (!anyOption && !dragging)
        return overlay;

    bool handled = false;
    QRectF last;
    for (int i = 0; i < objects.size(); ++i) {
        const LabelObject &o = objects[i];
        QRectF rect(
            std::nearbyint(o.Left), std::nearbyint(o.Top), std::nearbyint(o.Width), std::nearbyint(o.Height));
        if (drag.kind == OverlayDrag::Kind::Resize && i == drag.resizeIndex) {
            // The box being resized is shown unrotated, as it is dragged.
            rect = drag.resizeBox;
            overlay.boxes << rect;
            handled = true;
            last = rect;
            continue;
        }
        const bool moving = drag.kind == OverlayDrag::Kind::Move && drag.moving.contains(i);
        // Shifted before addRotated, so the rotated edges follow the drag too.
        if (moving)
            rect.translate(drag.offset);
        if (o.Selected || moving) {
            addRotated(overlay, o, rect, options.objectAreas);
            if (options.objectAreas || moving)
                overlay.boxes << rect;
            handled = true;
            // With several candidates, the one latest in the list gets the guide lines.
            last = rect;
        } else if (o.is(ObjectType::Text) && options.objectAreas) {
            addRotated(overlay, o, rect, true);
            overlay.boxes << rect;
        }
    }
    if (options.guideLines && !multiSelect && handled)
        addGuides(overlay, last);

    if (drag.kind == OverlayDrag::Kind::Band) {
        // A band dragged from x 300 back to 100 has width -200; normalizing makes it start at 100
        // with width 200.
        const QRectF band = drag.band.normalized();
        overlay.boxes << band;
        if (options.guideLines && !multiSelect)
            addGuides(overlay, band);
    }
    return overlay;
}

QList<QPointF> multiSelectionMarkers(const QList<LabelObject> &objects)
{
    QList<QPointF> centres;
    for (const LabelObject &o : objects) {
        if (!o.Selected)
            continue;
        const QRectF r = objectRect(o);
        const double L = r.left(), T = r.top(), W = r.width(), H = r.height();
        // Starts at the top right corner and runs counterclockwise to the middle of the right
        // edge.
        centres << QPointF(L + W, T) << QPointF(L + W / 2, T) << QPointF(L, T) << QPointF(L, T + H / 2)
                << QPointF(L, T + H) << QPointF(L + W / 2, T + H) << QPointF(L + W, T + H)
                << QPointF(L + W, T + H / 2);
    }
    return centres;
}
