/*
 * Paints the design surface and passes its mouse and key events to frmDesign. The work area lays
 * down the part of the label picture that needs repainting, then the inverted outlines of the
 * overlay, then the markers of a multi-selection. The rulers turn the positions from Ruler::ticks
 * into lines and numbers, the shadow fills a black shape, and the handles report their events
 * together with their index. The work area and rulers read the form's state afresh at each paint,
 * so the form has to outlive them.
 */
#include "designer/designwidgets.h"

#include "designer/frmdesign.h"
#include "designer/viewrules.h"
#include "document/designdocument.h"
#include "document/scalevalues.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// Unscaled twips to whole pixels: 1440 twips at scale 0.5 with 15 twips per pixel give 48.
int px(double twips, double scale, double twipsPerPixel)
{
    return int(std::nearbyint(twips * scale / twipsPerPixel));
}

} // namespace

// ---------------------------------------------------------------------------

DesignWorkArea::DesignWorkArea(frmDesign *form, QWidget *parent) : QWidget(parent), m_form(form)
{
    setObjectName(QStringLiteral("picWork"));
    setFocusPolicy(Qt::StrongFocus);
    // Qt does not erase the background first under this flag, so paintEvent has to cover the whole
    // exposed area itself; the white fill does that while there is no picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, move events arrive only while a button is held down.
    setMouseTracking(false);
}

void DesignWorkArea::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    const QImage &picture = m_form->labelPicture();
    // The source rectangle is in the picture's own pixels, hence the device pixel ratio: at ratio
    // 2 an exposed area at (10, 10) sized 50 by 20 reads from (20, 20) sized 100 by 40.
    if (picture.isNull())
        p.fillRect(event->rect(), Qt::white);
    else
        p.drawImage(event->rect().topLeft(), picture,
            QRectF(QPointF(event->rect().topLeft()) * picture.devicePixelRatio(),
                QSizeF(event->rect().size()) * picture.devicePixelRatio()));

    const double scale = m_form->viewScale();
    const double tpp = m_form->twipsPerPixel();
    const Overlay &overlay = m_form->currentOverlay();
    if (!overlay.isEmpty()) {
        // The saved state keeps the inverting mode away from the markers drawn further down, which
        // need their real colours.
        p.save();
        // Inverting, so the outlines show on any colour; the picture below stays as it is.
        p.setCompositionMode(QPainter::RasterOp_NotDestination);
        QPen pen(Qt::black, 1, Qt::DotLine);
        // A cosmetic pen stays one pixel wide whatever the painter's transformation.
        pen.setCosmetic(true);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        for (const QRectF &box : overlay.boxes) {
            const int x = px(box.left(), scale, tpp);
            const int y = px(box.top(), scale, tpp);
            // The far edges are converted on their own instead of the width and height, so boxes
            // that share an edge in twips also share it in pixels.
            const int r = px(box.left() + box.width(), scale, tpp);
            const int b = px(box.top() + box.height(), scale, tpp);
            p.drawRect(QRect(x, y, r - x, b - y));
        }
        for (const QLineF &line : overlay.lines) {
            const QPoint a(px(line.x1(), scale, tpp), px(line.y1(), scale, tpp));
            const QPoint b(px(line.x2(), scale, tpp), px(line.y2(), scale, tpp));
            // A line that shrinks to a single pixel at this zoom is left out.
            if (a != b)
                p.drawLine(a, b);
        }
        p.restore();
    }

    // During a drag the markers are left out, since the objects' stored boxes need not match the
    // outlines being dragged.
    if (m_form->multiSelect() && m_form->drag().kind == OverlayDrag::Kind::None) {
        // The markers of a multi-selection: small yellow squares on every selected box.
        const int side = std::max(3, int(std::nearbyint(HandleSize / tpp)));
        p.setPen(QPen(Qt::black, 0));
        p.setBrush(QColor(255, 255, 0));
        for (const QPointF &c : multiSelectionMarkers(m_form->model().objects())) {
            const int x = px(c.x(), scale, tpp) - side / 2;
            const int y = px(c.y(), scale, tpp) - side / 2;
            // The outline adds a pixel to the rectangle's size, so side - 1 fills exactly side
            // pixels. At 15 twips per pixel side is 90 / 15 = 6; on coarse screens it does not
            // drop below 3.
            p.drawRect(QRect(x, y, side - 1, side - 1));
        }
    }
}

void DesignWorkArea::mousePressEvent(QMouseEvent *event)
{
    m_form->picWork_MouseDown(event);
}

void DesignWorkArea::mouseMoveEvent(QMouseEvent *event)
{
    m_form->picWork_MouseMove(event);
}

void DesignWorkArea::mouseReleaseEvent(QMouseEvent *event)
{
    m_form->picWork_MouseUp(event);
}

void DesignWorkArea::mouseDoubleClickEvent(QMouseEvent *event)
{
    m_form->picWork_DblClick(event);
}

void DesignWorkArea::keyPressEvent(QKeyEvent *event)
{
    // Keys the form does not take go to the base class, which ignores them so that they travel on
    // to the parent widget.
    if (!m_form->picWork_KeyDown(event))
        QWidget::keyPressEvent(event);
}

bool DesignWorkArea::focusNextPrevChild(bool)
{
    // Tab stays on the work area; the arrow keys are ours.
    return false;
}

// ---------------------------------------------------------------------------

DesignRuler::DesignRuler(Qt::Orientation orientation, frmDesign *form, QWidget *parent)
    : QWidget(parent), m_orientation(orientation), m_form(form)
{
    setObjectName(orientation == Qt::Horizontal ? QStringLiteral("picHRuler") : QStringLiteral("picVRuler"));
    setAutoFillBackground(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void DesignRuler::setStartMm(double startMm)
{
    m_startMm = startMm;
    update();
}

void DesignRuler::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    // No sheet, no label to measure.
    if (!m_form->hasDesign())
        return;
    const double tpp = m_form->twipsPerPixel();
    const double scale = m_form->viewScale();
    const ScaleValues &values = sharedScale();
    const bool horizontal = m_orientation == Qt::Horizontal;
    // The ruler's own length on screen in twips, which tells Ruler::ticks how far to go.
    const double lengthTwips = (horizontal ? width() : height()) * tpp;
    const double twipsPerMm = horizontal ? values.TwipsPerMmX : values.TwipsPerMmY;
    const Ruler::Band band = Ruler::bandFor(scale);

    QFont font = p.font();
    // 135 twips are 9 pixels at 15 twips per pixel; the floor of 7 keeps the numbers readable.
    font.setPixelSize(std::max(7, int(std::nearbyint(135.0 / tpp))));
    p.setFont(font);
    p.setPen(palette().color(QPalette::ButtonText));
    const int w = width();
    const int h = height();
    for (const Ruler::Tick &tick : Ruler::ticks(scale, m_startMm, lengthTwips, twipsPerMm)) {
        // A centred label has grey before it: the ruler counts from the label's edge.
        if (tick.millimetre < 0)
            continue;
        const int at = int(std::nearbyint(tick.position / tpp));
        const int length = std::max(1, int(std::nearbyint(tick.length / tpp)));
        if (horizontal) {
            // Ticks grow from the bottom edge of the horizontal ruler and from the right edge of
            // the vertical one, towards the outside. Running from h - 1 to h - length covers
            // exactly length pixels.
            p.drawLine(at, h - 1, at, h - length);
            // A negative centimetre value marks a tick without a number.
            if (tick.centimetres >= 0)
                p.drawText(QPoint(at + 2, p.fontMetrics().ascent()), QString::number(tick.centimetres));
        } else {
            p.drawLine(w - 1, at, w - length, at);
            if (tick.centimetres >= 0) {
                const int below = band.k == 3 ? 1 : 2;
                p.drawText(
                    QPoint(1, at + below + p.fontMetrics().ascent()), QString::number(tick.centimetres));
            }
        }
    }
}

// ---------------------------------------------------------------------------

DesignShadow::DesignShadow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("shpShadow"));
    // Mouse presses on the shadow reach the surround beneath it, as if the shadow were not there.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void DesignShadow::setShape(int labelShape)
{
    m_shape = labelShape;
    update();
}

void DesignShadow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    const int w = width();
    const int h = height();
    switch (m_shape) {
    case 1: {
        p.setRenderHint(QPainter::Antialiasing);
        // The radius is half of 15 percent of the shorter side: a 200 by 100 shadow gets corners
        // of radius 7.5.
        const double corner = 0.15 * std::min(w, h);
        p.drawRoundedRect(QRectF(0, 0, w, h), corner / 2, corner / 2);
        break;
    }
    case 2: {
        p.setRenderHint(QPainter::Antialiasing);
        // A circle, not an ellipse: in a 200 by 100 widget it is 100 across and sits at the left.
        const int d = std::min(w, h);
        p.drawEllipse(QRectF(0, 0, d, d));
        break;
    }
    default:
        p.fillRect(rect(), Qt::black);
        break;
    }
}

// ---------------------------------------------------------------------------

SelectionHandle::SelectionHandle(int index, frmDesign *form, QWidget *parent)
    : QWidget(parent), m_index(index), m_form(form)
{
    setObjectName(QStringLiteral("lblHndl%1").arg(index));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The pointer over a handle shows the way it resizes.
    static const Qt::CursorShape shapes[8] = {Qt::SizeBDiagCursor, Qt::SizeVerCursor, Qt::SizeFDiagCursor,
        Qt::SizeHorCursor, Qt::SizeBDiagCursor, Qt::SizeVerCursor, Qt::SizeFDiagCursor, Qt::SizeHorCursor};
    // The index must lie in 0 to 7, as it picks from this table unchecked. Handles opposite each
    // other, such as 0 and 4, share a cursor.
    setCursor(shapes[index]);
    hide();
}

void SelectionHandle::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 128));
}

// Qt keeps sending moves to the widget that was pressed until the button is released, so the same
// index reaches the form through the whole drag even when the pointer leaves the handle.
void SelectionHandle::mousePressEvent(QMouseEvent *event)
{
    m_form->lblHndl_MouseDown(m_index, event);
}

void SelectionHandle::mouseMoveEvent(QMouseEvent *event)
{
    m_form->lblHndl_MouseMove(m_index, event);
}

void SelectionHandle::mouseReleaseEvent(QMouseEvent *event)
{
    m_form->lblHndl_MouseUp(m_index, event);
}
