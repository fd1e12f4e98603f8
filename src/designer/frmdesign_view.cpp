// The designer's view: the layout of the surround, the work area and the rulers, the
// zoom, scrolling, the overlay and the picture of the label.
#include "designer/defaultfontdialog.h"
#include "designer/designerhooks.h"
#include "designer/designwidgets.h"
#include "designer/frmdesign.h"
#include "designer/viewrules.h"
#include "document/scalevalues.h"
#include "render/objectdrawing.h"
#include "shell/message.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>

#include <cmath>

namespace {
int toPixels(double twips, double twipsPerPixel)
{
    return int(std::nearbyint(twips / twipsPerPixel));
}
} // namespace

// A zero or negative shared scale counts as 1, so redrawRulers can divide by the result.
float frmDesign::viewScale() const
{
    const float scale = sharedScale().ViewScale;
    return scale > 0 ? scale : 1.0f;
}

// An inch has 1440 twips, so 96 dpi gives 15. The horizontal resolution serves both axes.
double frmDesign::twipsPerPixel() const
{
    const int dpi = logicalDpiX();
    return dpi > 0 ? 1440.0 / dpi : 15.0;
}

// The zoom is already in the result: a label 100 mm wide at 56.7 twips per mm and view scale 2
// gives 11340.
QSizeF frmDesign::workAreaTwips() const
{
    const ScaleValues &scale = sharedScale();
    const LabelSheet &sheet = m_model.design().Sheet;
    return QSizeF(double(sheet.Width) * scale.TwipsPerMmX * viewScale(),
        double(sheet.Height) * scale.TwipsPerMmY * viewScale());
}

// An action that does not exist counts as switched off, although OverlayOptions itself defaults to
// on.
OverlayOptions frmDesign::overlayOptions() const
{
    OverlayOptions options;
    options.guideLines = mnu_GuideLine && mnu_GuideLine->isChecked();
    options.objectAreas = mnu_Region && mnu_Region->isChecked();
    return options;
}

// Works from the outside in: surround, rulers, label, then scroll ranges and centring. Later steps
// read sizes set by earlier ones, so the order matters.
void frmDesign::LayoutWorkArea()
{
    QWidget *canvas = centralWidget();
    if (!canvas || !picWork || !mnu_Ruler)
        return;
    const double tpp = twipsPerPixel();
    const bool rulers = mnu_Ruler->isChecked();
    int right = canvas->width();
    if (lstSelData->isVisible())
        right -= lstSelData->width();

    const int left = rulers ? picVRuler->width() : 0;
    const int top = rulers ? picHRuler->height() : 0;
    const int barWidth = vscBorder->sizeHint().width();
    const int barHeight = hscBorder->sizeHint().height();
    // With a canvas 1000 wide, a visible list of 200, a ruler of 20 and a bar of 16, right is 800
    // and the surround gets 800 - 20 - 16 = 764. The bar then fills 784 to 800, where the list
    // begins.
    picBorder->setGeometry(
        left, top, std::max(0, right - left - barWidth), std::max(0, canvas->height() - top - barHeight));
    picSurround->setGeometry(picBorder->contentsRect());
    const int frame = picBorder->frameWidth();

    if (lstSelData->isVisible())
        lstSelData->setGeometry(right, picBorder->y(), lstSelData->width(), picBorder->height());

    if (rulers) {
        // The rulers line up with the inside of the surround's border.
        picVRuler->setGeometry(0, frame + picHRuler->height(), picVRuler->width(), picBorder->height());
        picHRuler->setGeometry(picVRuler->width() + frame, frame, picBorder->width(), picHRuler->height());
        picHRuler->show();
        picVRuler->show();
        picHRuler->raise();
    } else {
        picHRuler->hide();
        picVRuler->hide();
    }

    const ScaleValues &scale = sharedScale();
    const QSizeF work = workAreaTwips();
    picWork->resize(toPixels(work.width(), tpp), toPixels(work.height(), tpp));

    vscBorder->setGeometry(
        picBorder->x() + picBorder->width(), picBorder->y(), barWidth, picBorder->height());
    hscBorder->setGeometry(
        picBorder->x(), picBorder->y() + picBorder->height(), picBorder->width(), barHeight);

    const LabelSheet &sheet = m_model.design().Sheet;
    // Must come before the scroll maxima: scale refers to the same shared values, so the reads
    // below see this new offset.
    sharedScale().ShadowOffset = ComputeShadowOffset(sheet.Width, sheet.Height, float(tpp));

    // Every layout scrolls back to the label's top-left corner.
    const int innerWidth = int(std::nearbyint(picSurround->width() * tpp));
    const int innerHeight = int(std::nearbyint(picSurround->height() * tpp));
    // A negative maximum is taken to mean that the label fits; it is then centred and the bar
    // disabled.
    const int hMax = Scroll::maximum(work.width(), innerWidth, scale.ShadowOffset, viewScale());
    const int vMax = Scroll::maximum(work.height(), innerHeight, scale.ShadowOffset, viewScale());
    // The bars stay silent until this method returns. The two handlers are called by hand below,
    // because setting 0 on a bar already at 0 would signal nothing even unblocked.
    const QSignalBlocker hBlock(hscBorder);
    const QSignalBlocker vBlock(vscBorder);
    // A label smaller than the surround sits in its middle (shadow included); a larger
    // one starts at the corner and scrolls.
    const int shadow = toPixels(scale.ShadowOffset * viewScale(), tpp);
    // A surround of 800 pixels, a label of 400 and a shadow of 6 give (800 - 400 - 6) / 2 = 197.
    m_centre.setX(hMax < 0 ? std::max(0, (picSurround->width() - picWork->width() - shadow) / 2) : 0);
    m_centre.setY(vMax < 0 ? std::max(0, (picSurround->height() - picWork->height() - shadow) / 2) : 0);
    hscBorder->setEnabled(hMax >= 0);
    hscBorder->setRange(0, std::max(0, hMax));
    hscBorder->setValue(0);
    vscBorder->setEnabled(vMax >= 0);
    vscBorder->setRange(0, std::max(0, vMax));
    vscBorder->setValue(0);

    updateShadowShape();
    // The handlers place label and shadow relative to m_centre, so it has to be set by now.
    hscBorder_Change(0);
    vscBorder_Change(0);
    shpShadow->show();
    picWork->show();
    shpShadow->stackUnder(picWork);
    hscBorder->show();
    vscBorder->show();
    m_laidOut = true;
    redrawRulers();
}

void frmDesign::updateShadowShape()
{
    shpShadow->setShape(m_model.design().Sheet.Shape);
    shpShadow->resize(picWork->size());
}

void frmDesign::hscBorder_Change(int value)
{
    const double tpp = twipsPerPixel();
    // The bar counts twips, the widget pixels: value 300 at 15 twips per pixel moves the label 20
    // pixels left. The vertical place belongs to vscBorder_Change.
    picWork->move(m_centre.x() - toPixels(value, tpp), picWork->y());
    // ShadowOffset is kept unscaled, so the zoom is applied here.
    shpShadow->move(picWork->x() + toPixels(sharedScale().ShadowOffset * viewScale(), tpp), shpShadow->y());
    redrawRulers();
}

void frmDesign::vscBorder_Change(int value)
{
    const double tpp = twipsPerPixel();
    picWork->move(picWork->x(), m_centre.y() - toPixels(value, tpp));
    shpShadow->move(shpShadow->x(), picWork->y() + toPixels(sharedScale().ShadowOffset * viewScale(), tpp));
    redrawRulers();
}

void frmDesign::redrawRulers()
{
    const ScaleValues &scale = sharedScale();
    // The millimetre at the ruler's start, where the scrolled label's visible edge is.
    const double tpp = twipsPerPixel();
    // A centred label gives a negative start, which puts the ruler's zero at the label's edge:
    // with the bar at 0, a centre offset of 100 pixels, 15 twips per pixel, 56.7 twips per mm and
    // view scale 1, the start is about -26.5 mm.
    picHRuler->setStartMm(
        (hscBorder->value() - m_centre.x() * tpp) / double(scale.TwipsPerMmX) / viewScale());
    picVRuler->setStartMm(
        (vscBorder->value() - m_centre.y() * tpp) / double(scale.TwipsPerMmY) / viewScale());
}

// ---------------------------------------------------------------------------
// Zoom

void frmDesign::ApplyZoom()
{
    EndRtfInput();
    const int percent = Zoom::zoomPercent(cboReduce->currentText());
    if (Zoom::outOfRange(percent)) {
        showMessage(MessageIcon::Critical, Zoom::rangeTitle(), Zoom::rangeText());
        // A refused zoom does not end the method: the steps below go on with 100%.
        cboReduce->setEditText(QStringLiteral("100%"));
    }
    // Reads the box again to pick up a reset made above. The scale must be set before the layout,
    // which sizes the label by it, and the layout must precede painting, which sizes the picture
    // by the label.
    sharedScale().ViewScale = Zoom::viewScaleFor(cboReduce->currentText());
    LayoutWorkArea();
    wlPaintObj(-1, true);
    applyEditorFont();
}

void frmDesign::cboReduce_Enter()
{
    const Zoom::TypedZoom typed = Zoom::typedZoom(cboReduce->currentText());
    if (!typed.numeric) {
        showMessage(MessageIcon::Warning, Zoom::notNumericTitle(), Zoom::notNumericText());
        // The typed text and the current zoom both stay as they are.
        return;
    }
    cboReduce->setEditText(typed.boxText);
    ApplyZoom();
    picWork->setFocus();
}

void frmDesign::mnu_Reduce_Click()
{
    const auto &dialog = designerDialogs().wlGetReduce;
    int percent = 0;
    if (!dialog || !dialog(this, viewScale(), &percent))
        return;
    // The answer goes through the box, so ApplyZoom checks its range just as for a typed zoom.
    cboReduce->setEditText(QString::number(percent) + QLatin1Char('%'));
    ApplyZoom();
    picWork->setFocus();
}

// ---------------------------------------------------------------------------
// View options

void frmDesign::mnu_GuideLine_Click()
{
    refreshOverlay();
}

void frmDesign::mnu_Region_Click()
{
    refreshOverlay();
}

void frmDesign::mnu_Ruler_Click()
{
    LayoutWorkArea();
}

void frmDesign::mnuSetDFont_Click()
{
    // The dialog works on a copy, so cancelling leaves the default font untouched.
    DefaultTextFont font = wlDefaultFont;
    if (!DefaultFontDialog::ask(this, &font))
        return;
    wlDefaultFont = font;
    applyEditorFont();
}

// ---------------------------------------------------------------------------
// The picture of the label and the overlay

void frmDesign::ensurePictureSize()
{
    const qreal ratio = devicePixelRatioF();
    // The picture is held in device pixels: a work area of 400 x 300 at ratio 1.5 needs 600 x 450.
    const QSize wanted = picWork->size() * ratio;
    if (m_picture.size() == wanted && m_picture.devicePixelRatio() == ratio)
        return;
    if (wanted.isEmpty()) {
        // wlPaintObj checks for this null picture and then skips drawing.
        m_picture = QImage();
        return;
    }
    m_picture = QImage(wanted, QImage::Format_RGB32);
    m_picture.setDevicePixelRatio(ratio);
    // The renderer reads the screen's resolution from the picture.
    const int dotsPerMeterX = int(std::nearbyint(logicalDpiX() / 0.0254));
    const int dotsPerMeterY = int(std::nearbyint(logicalDpiY() / 0.0254));
    m_picture.setDotsPerMeterX(dotsPerMeterX);
    m_picture.setDotsPerMeterY(dotsPerMeterY);
    m_picture.fill(Qt::white);
}

// NotDraw with IsCls blanks the picture, and NotDraw alone leaves its content. Without NotDraw,
// the objects are drawn as vIndex and IsCls say. Overlay and handles are renewed in each case.
void frmDesign::wlPaintObj(int vIndex, bool IsCls, bool NotDraw)
{
    const QSize before = m_picture.size();
    ensurePictureSize();
    if (m_picture.size() != before && !NotDraw) {
        // A new picture holds nothing yet: draw all of it.
        vIndex = -1;
        IsCls = true;
    }
    if (!m_picture.isNull() && (IsCls || !NotDraw)) {
        QPainter painter(&m_picture);
        if (NotDraw)
            painter.fillRect(QRect(QPoint(0, 0), picWork->size()), Qt::white);
        else
            DrawLabelObjects(painter, m_model.design(), vIndex, 0, 0, IsCls);
    }
    refreshOverlay();
    PlaceHandles();
}

void frmDesign::refreshOverlay()
{
    // The overlay is kept apart from the picture, so a changed option or drag needs no redrawing
    // of the objects.
    m_overlay = BuildOverlay(m_model.objects(), m_model.MultiSelect, overlayOptions(), m_drag);
    picWork->update();
}

void frmDesign::SetDesign()
{
    // The old drag must go before wlPaintObj runs, since the overlay is built from it.
    m_drag = OverlayDrag();
    m_mouseMode = 0;
    LayoutWorkArea();
    m_model.SelectObject(m_model.count() > 0 ? 0 : -1);
    setLabelStyleText(m_model.design().Sheet.이름);
    updateDesignCommands();
    wlPaintObj(-1, true);
    ShowPropertyBar();
}

// Resets the indexes and the drag along with the objects, since they could still refer to removed
// ones. Nothing is repainted here.
void frmDesign::ClearDesign()
{
    m_model.design().clearObjects();
    m_model.wlCurObj = -1;
    m_model.MultiSelect = false;
    m_drag = OverlayDrag();
    m_editCandidate = -1;
}
