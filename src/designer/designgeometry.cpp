/*
 * Computes where label objects lie, what a point or rubber band hits, how far a move may go and
 * what box a resize yields, keeping no state between calls. objectRect gives the rounded box, with
 * the turned bounding box from GetRotatedBounds swapped in for rotated text, and HitTest and
 * BandSelect build on it. clampMoveOffset starts from the unrounded box instead. BandSelect is the
 * one function that writes to the objects: it sets their Selected flags, which keyboardStep reads.
 * The handle functions work in scaled twips, so callers apply the zoom first.
 */
#include "designer/designgeometry.h"

#include <algorithm>
#include <cmath>

namespace {
// Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
double whole(double v)
{
    return std::nearbyint(v);
}
} // namespace

bool isRotatedText(const LabelObject &object)
{
    return object.is(ObjectType::Text) && object.Tag != 0;
}

// Example: Tag 90 on a box at (0, 0), 200 wide and 100 high, gives corners (50, 150), (50, -50),
// (150, 150) and (150, -50). The bounding box is then 100 by 200 around the same centre (100, 50).
RotatedBounds GetRotatedBounds(const LabelObject &object, QRectF &rect)
{
    RotatedBounds result;
    const double L = rect.left();
    const double T = rect.top();
    const double W = rect.width();
    const double H = rect.height();
    if (!isRotatedText(object)) {
        // Same corner order as in the rotated case: the text's top left, top right, bottom left,
        // bottom right.
        result.corners = {QPointF(L, T), QPointF(L + W, T), QPointF(L, T + H), QPointF(L + W, T + H)};
        return result;
    }
    // The angle in single precision, as the object keeps it.
    const double a = double(float(object.Tag) * 0.017453289f);
    const double s = std::sin(a);
    const double c = std::cos(a);
    // (bx, by) is the middle of the turned top edge, half a height from the box's centre. Y grows
    // downwards, so a positive angle turns the text anticlockwise.
    const double bx = whole(L + W / 2 - s * H / 2);
    const double by = whole(T + H / 2 - c * H / 2);
    const QPointF p0(whole(bx - c * W / 2), whole(by + s * W / 2));
    const QPointF p1(whole(p0.x() + c * W), whole(p0.y() - s * W));
    const QPointF p2(whole(p0.x() + s * H), whole(p0.y() + c * H));
    // The last corner is derived from the three rounded ones, so opposite edges stay exactly equal
    // and parallel despite the rounding.
    const QPointF p3(p1.x() + p2.x() - p0.x(), p1.y() + p2.y() - p0.y());
    result.corners = {p0, p1, p2, p3};
    double minX = p0.x(), maxX = p0.x(), minY = p0.y(), maxY = p0.y();
    for (const QPointF &p : result.corners) {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    rect = QRectF(minX, minY, maxX - minX, maxY - minY);
    return result;
}

QRectF objectRect(const LabelObject &object, bool useRotation)
{
    QRectF rect(whole(object.Left), whole(object.Top), whole(object.Width), whole(object.Height));
    if (useRotation && isRotatedText(object))
        GetRotatedBounds(object, rect);
    return rect;
}

// Edges count as inside, so a box without width or height can still be hit, which QRectF::contains
// would refuse.
static bool contains(const QRectF &r, double x, double y)
{
    return x >= r.left() && x <= r.left() + r.width() && y >= r.top() && y <= r.top() + r.height();
}

int HitTest(const QList<LabelObject> &objects, int current, double x, double y, double viewScale)
{
    auto hit = [&](int i) {
        const QRectF r = objectRect(objects[i]);
        const QRectF scaled(
            r.left() * viewScale, r.top() * viewScale, r.width() * viewScale, r.height() * viewScale);
        return contains(scaled, x, y);
    };
    const int count = int(objects.size());
    // Testing the current object first lets the user grab it again even when another object covers
    // it. The range check is needed because the index can lie beyond the list after an undo.
    if (current >= 0 && current < count && hit(current))
        return current;
    for (int i = count - 1; i >= 0; --i) {
        if (hit(i))
            return i;
    }
    return -1;
}

// The corners are put in order first, so the band may be dragged in any direction. Walking the
// list downwards leaves the lowest touched index in current: with 1 and 4 touched it returns 1 and
// reports a multi-selection.
int BandSelect(QList<LabelObject> &objects, double x0, double y0, double x1, double y1, bool *multiSelect)
{
    if (x0 > x1)
        std::swap(x0, x1);
    if (y0 > y1)
        std::swap(y0, y1);
    int current = -1;
    int selected = 0;
    for (int i = int(objects.size()) - 1; i >= 0; --i) {
        const QRectF r = objectRect(objects[i]);
        const bool touches
            = r.left() <= x1 && r.left() + r.width() >= x0 && r.top() <= y1 && r.top() + r.height() >= y0;
        objects[i].Selected = touches;
        if (touches) {
            current = i;
            ++selected;
        }
    }
    if (multiSelect)
        *multiSelect = selected > 1;
    return current;
}

QPointF clampMoveOffset(const QList<LabelObject> &objects, const QList<int> &moving, double dx, double dy,
    double labelWidth, double labelHeight)
{
    // The offset is narrowed object by object, each test using what the previous ones left. With
    // dx = -300 and objects at left 100 and 400, the first cuts dx to -100 and the second leaves
    // it, so the group keeps its spacing.
    for (int i : moving) {
        if (i < 0 || i >= objects.size())
            continue;
        // The box as the object keeps it, so an object stopped at an edge lies flush on it.
        const LabelObject &o = objects[i];
        QRectF r(o.Left, o.Top, o.Width, o.Height);
        if (isRotatedText(o))
            GetRotatedBounds(o, r);
        if (r.left() + dx < 0)
            dx = -r.left();
        if (r.left() + r.width() + dx > labelWidth)
            dx = labelWidth - (r.left() + r.width());
        if (r.top() + dy < 0)
            dy = -r.top();
        if (r.top() + r.height() + dy > labelHeight)
            dy = labelHeight - (r.top() + r.height());
    }
    return QPointF(dx, dy);
}

int keyboardFullStep(MoveDirection direction, bool ctrl, double twipsPerMmX, double twipsPerMmY)
{
    const bool vertical = direction == MoveDirection::Up || direction == MoveDirection::Down;
    // Rounded before the multiplication, so a Ctrl step is exactly five plain steps: 56.69 twips
    // per millimetre give 57 and 285, not 283.
    const int mm = int(whole(vertical ? twipsPerMmY : twipsPerMmX));
    return ctrl ? 5 * mm : mm;
}

double keyboardStep(const QList<LabelObject> &objects, MoveDirection direction, int fullStep,
    double twipsPerMmX, double twipsPerMmY, double labelWidth, double labelHeight)
{
    const bool vertical = direction == MoveDirection::Up || direction == MoveDirection::Down;
    const double M = vertical ? twipsPerMmY : twipsPerMmX;
    const double S = fullStep;
    double step = S;
    // Written as a negation so that a NaN scale is caught too; without a positive scale the
    // division below has no meaning and the full step is returned uncut.
    if (!(M > 0))
        return step;
    for (const LabelObject &o : objects) {
        if (!o.Selected)
            continue;
        const double P = vertical ? o.Top : o.Left;
        // The position rounded down to a whole millimetre decides whether the edge is near. With M
        // = 56.69, S = 57 and P = 30, Pm is 0, which is within S - M = 0.31, so the step becomes
        // 30.
        const double Pm = std::floor(P / M) * M;
        switch (direction) {
        case MoveDirection::Up:
        case MoveDirection::Left:
            if (Pm <= S - M)
                step = std::min(step, double(P));
            break;
        case MoveDirection::Down: {
            // The room left shrinks the step but never enlarges it, so the selected object with
            // the least room sets the step for the group.
            const double room = labelHeight - (o.Top + o.Height);
            if (Pm + S > labelHeight - o.Height && step > room)
                step = room;
            break;
        }
        case MoveDirection::Right: {
            const double room = labelWidth - (o.Left + o.Width);
            if (Pm + S > labelWidth - o.Width && step > room)
                step = room;
            break;
        }
        }
    }
    return step;
}

std::array<QPointF, 8> handlePositions(const QRectF &r)
{
    const double half = HandleSize / 2.0;
    const double L = whole(r.left() - half);
    const double T = whole(r.top() - half);
    const double W = whole(r.width());
    const double H = whole(r.height());
    return {QPointF(L + W, T), QPointF(L + W / 2, T), QPointF(L, T), QPointF(L, T + H / 2), QPointF(L, T + H),
        QPointF(L + W / 2, T + H), QPointF(L + W, T + H), QPointF(L + W, T + H / 2)};
}

// Same order as handlePositions, without rounding, so the handle follows the pointer smoothly.
std::array<QPointF, 8> dragHandlePositions(const QRectF &r)
{
    const double half = HandleSize / 2.0;
    const double L = r.left() - half;
    const double T = r.top() - half;
    const double R = r.left() + r.width() - half;
    const double B = r.top() + r.height() - half;
    const double midX = r.left() + (r.width() - HandleSize) / 2;
    const double midY = r.top() + r.height() / 2 - half;
    return {QPointF(R, T), QPointF(midX, T), QPointF(L, T), QPointF(L, midY), QPointF(L, B), QPointF(midX, B),
        QPointF(R, B), QPointF(R, midY)};
}

QRectF resizedRect(int handle, const QRectF &rect, const QPointF &centre, double areaWidth, double areaHeight)
{
    double RL = rect.left(), RT = rect.top(), RW = rect.width(), RH = rect.height();
    const double cx = centre.x();
    const double cy = centre.y();
    // Handles 0 to 2 move the top edge, 4 to 6 the bottom, 2 to 4 the left, and 0, 6 and 7 the
    // right; a corner falls in two groups. Handle 2 of a box at (100, 100) sized 200 by 100, moved
    // to (150, 50), gives (150, 50) sized 150 by 150.
    if (handle == 0 || handle == 1 || handle == 2) {
        RH = std::max(0.0, RH + RT - cy);
        RT = cy;
    }
    if (handle == 4 || handle == 5 || handle == 6)
        RH = std::max(0.0, cy - RT);
    if (handle == 2 || handle == 3 || handle == 4) {
        RW = std::max(0.0, RW + RL - cx);
        RL = cx;
    }
    if (handle == 0 || handle == 6 || handle == 7)
        RW = std::max(0.0, cx - RL);
    // A side dragged past the label's edge stops on it; the opposite side stays put.
    if (RT < 0) {
        RH = std::max(0.0, RH + RT);
        RT = 0;
    }
    if (RL < 0) {
        RW = std::max(0.0, RW + RL);
        RL = 0;
    }
    RW = std::min(RW, areaWidth - RL);
    RH = std::min(RH, areaHeight - RT);
    // The cut to the area can turn a size negative when the left or top lies beyond it, hence the
    // last limit at 0.
    return QRectF(RL, RT, std::max(0.0, RW), std::max(0.0, RH));
}

bool objectAreaTooSmall(ObjectType type, double width, double height, double twipsPerMmX, double twipsPerMmY)
{
    if (type == ObjectType::Line)
        return false;
    // At 56.69 twips per millimetre the limit is about 283.5 twips, and one short side is enough
    // to fail.
    return width / twipsPerMmX < 5 || height / twipsPerMmY < 5;
}

qint16 lineDirection(double x0, double y0, double x1, double y1)
{
    const double dx = std::abs(x1 - x0);
    const double dy = std::abs(y1 - y0);
    // A drag counts as vertical or horizontal when one displacement exceeds four times the other:
    // 10 across and 41 down gives 3. A drag without length passes none of the tests and ends as 1.
    if (dy > 4 * dx)
        return 3;
    if (dx > 4 * dy)
        return 2;
    if (x1 > x0 && y1 > y0)
        return 0;
    return 1;
}

bool isClick(double x0, double y0, double x1, double y1, double pixelTwipsX)
{
    // Both displacements count, whatever their signs: a diagonal drag up and to the
    // right is a drag, not a click.
    return std::abs(x1 - x0) + std::abs(y1 - y0) < 2 * pixelTwipsX;
}
