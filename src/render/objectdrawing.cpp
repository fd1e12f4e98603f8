#include "render/objectdrawing.h"

#include "document/designdocument.h"
#include "document/designfile.h"
#include "document/engine/recordset.h"
#include "document/labelobject.h"
#include "document/labelpicture.h"
#include "document/labelsheet.h"
#include "document/scalevalues.h"
#include "render/metafile.h"
#include "render/renderstate.h"
#include "render/screenpicture.h"
#include "render/textlayout.h"
#include "render/textmarkup.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <algorithm>

namespace {

constexpr double TwipsPerInch = 1440.0;
constexpr double TwipsPerHiMetric = 1440.0 / 2540.0; // a picture's natural size is in 1/100 mm
// Bitmaps are taken at 96 pixels per inch: 15 twips a pixel.
constexpr double BitmapTwipsPerPixel = TwipsPerInch / 96.0;

// The renderer's twips per device pixel for the target: 1440 / its resolution, divided
// by the view scale.
void setDeviceScale(const QPaintDevice *device)
{
    ScaleValues &scale = sharedScale();
    int dpiX = device ? device->logicalDpiX() : 0;
    int dpiY = device ? device->logicalDpiY() : 0;
    if (dpiX <= 0)
        dpiX = 96;
    if (dpiY <= 0)
        dpiY = 96;
    const double viewScale = scale.ViewScale > 0 ? double(scale.ViewScale) : 1.0;
    scale.PixelTwipsX = float(TwipsPerInch / dpiX / viewScale);
    scale.PixelTwipsY = float(TwipsPerInch / dpiY / viewScale);
}

// Pens on paper are drawn as a 600 dpi printer draws them, whatever the device: a
// printer driver that works at 1200 dpi, the PDF and the page picture all give a line
// the same thickness.
constexpr double PaperPenDpi = 600.0;
// Far beyond any line a label needs; keeps a width read from a damaged file in range.
constexpr double MaxPenPixels = 4096.0;

// The object's pen. On the design surface a width is device pixels. On paper (printing,
// and the preview's picture of a page) it is pixels of a 600 dpi printer, twice as many
// as the width says, for the pixels there are small; a width of 0 is one such pixel.
// Styles are the classic pen codes, and as with those pens a dashed style is drawn
// solid once the line is wider than one pixel.
QPen objectPen(const LabelObject &object, bool paper)
{
    double width;
    bool thin;
    if (paper) {
        const double dots = std::clamp(nearest(double(object.Tag2) * 2.0), 1.0, MaxPenPixels);
        thin = !(dots > 1); // NaN too
        const ScaleValues &scale = sharedScale();
        const double twipsPerPixel = (double(scale.PixelTwipsX) + double(scale.PixelTwipsY)) / 2.0;
        width = std::min(dots * (TwipsPerInch / PaperPenDpi) / twipsPerPixel, MaxPenPixels);
    } else {
        width = std::clamp(devicePixel(object.Tag2), 0, int(MaxPenPixels));
        thin = width <= 1;
    }
    Qt::PenStyle style = Qt::SolidLine;
    switch (devicePixel(object.Tag3)) {
    case 1:
        style = Qt::DashLine;
        break;
    case 2:
        style = Qt::DotLine;
        break;
    case 3:
        style = Qt::DashDotLine;
        break;
    case 4:
        style = Qt::DashDotDotLine;
        break;
    case 5:
        style = Qt::NoPen;
        break;
    default: // 0 solid, 6 inside frame
        break;
    }
    if (!thin && style != Qt::NoPen)
        style = Qt::SolidLine;
    QPen pen(colorFromValue(object.ColorF), width, style);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

struct Corners
{
    int x = 0;
    int y = 0;
    int x2 = 0;
    int y2 = 0;
};

// The device corners of a shape's box; an odd style makes a square from the shorter
// side, anchored at the top-left corner.
Corners shapeCorners(const LabelObject &object, double x0, double y0)
{
    const ScaleValues &scale = sharedScale();
    const double ptx = scale.PixelTwipsX;
    const double pty = scale.PixelTwipsY;
    Corners c;
    c.x = devicePixel((object.Left + x0) / ptx);
    c.y = devicePixel((object.Top + y0) / pty);
    if (object.Tag % 2 != 0) {
        if (object.Height > object.Width) {
            c.x2 = devicePixel(c.x + object.Width / ptx);
            c.y2 = devicePixel(c.y + object.Width / ptx);
        } else {
            c.x2 = devicePixel(c.x + object.Height / pty);
            c.y2 = devicePixel(c.y + object.Height / pty);
        }
    } else {
        c.x2 = devicePixel(c.x + object.Width / ptx);
        c.y2 = devicePixel(c.y + object.Height / pty);
    }
    return c;
}

// A rectangle whose edges run through the pixels from (x, y) to (x2, y2) both included
// when outlined; filled, it leaves out the right and bottom ones.
QRectF spanRect(int x, int y, int x2, int y2)
{
    return QRectF(QPointF(x, y), QPointF(x2, y2)).normalized();
}

void drawRectangle(QPainter &target, const LabelObject &object, const Corners &c, const QPen &pen)
{
    if (object.Tag > 1)
        target.fillRect(spanRect(c.x, c.y, c.x2, c.y2), colorFromValue(object.ColorB));
    target.setPen(pen);
    target.setBrush(Qt::NoBrush);
    const QPoint outline[] = {{c.x, c.y}, {c.x, c.y2}, {c.x2, c.y2}, {c.x2, c.y}};
    target.drawPolygon(outline, 4);
}

// Corner ratio of a rounded rectangle: the percentage in its content, 20 % otherwise.
double cornerRatio(const QString &cont)
{
    bool ok = false;
    const double percent = cont.trimmed().toDouble(&ok);
    return ok && std::isfinite(percent) ? percent / 100.0 : 0.2;
}

void drawRoundedRectangle(QPainter &target, const LabelObject &object, const Corners &c, const QPen &pen)
{
    const ScaleValues &scale = sharedScale();
    const double shorter = std::min(object.Width / scale.PixelTwipsX, object.Height / scale.PixelTwipsY);
    const double radius = std::max(0.0, nearest(cornerRatio(object.Cont) * shorter));
    const QRectF box = spanRect(c.x, c.y, c.x2, c.y2);
    // Corners wider than the box are as round as the box allows.
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    if (object.Tag > 1)
        target.fillPath(path, colorFromValue(object.ColorB));
    target.strokePath(path, pen);
}

void drawEllipse(QPainter &target, const LabelObject &object, const Corners &c, const QPen &pen)
{
    if (object.Tag == 2 || object.Tag == 3) {
        target.setPen(Qt::NoPen);
        target.setBrush(colorFromValue(object.ColorB));
        target.drawEllipse(spanRect(c.x, c.y, c.x2 + 1, c.y2 + 1));
    }
    target.setPen(pen);
    target.setBrush(Qt::NoBrush);
    target.drawEllipse(spanRect(c.x, c.y, c.x2, c.y2));
}

void drawLine(QPainter &target, const LabelObject &object, double x0, double y0, const QPen &pen)
{
    const ScaleValues &scale = sharedScale();
    const int x = devicePixel((object.Left + x0) / scale.PixelTwipsX);
    const int y = devicePixel((object.Top + y0) / scale.PixelTwipsY);
    const int w = devicePixel(object.Width / scale.PixelTwipsX);
    const int h = devicePixel(object.Height / scale.PixelTwipsY);
    target.setPen(pen);
    switch (object.Tag) {
    case 0:
        target.drawLine(x, y, x + w, y + h);
        break;
    case 1:
        target.drawLine(x + w, y, x, y + h);
        break;
    case 2:
        target.drawLine(x, y, x + w, y);
        break;
    case 3:
        target.drawLine(x, y, x, y + h);
        break;
    default:
        break;
    }
}

void drawPictureObject(QPainter &target, const LabelObject &object, double x0, double y0)
{
    // Design-only pictures help the layout but never reach the paper.
    if (renderState().PrinterMode && object.Tag >= 100)
        return;
    const LabelPicture picture = objectPicture(object);
    if (picture.isNull())
        return;
    const ScaleValues &scale = sharedScale();
    const double ptx = scale.PixelTwipsX;
    const double pty = scale.PixelTwipsY;
    const int fit = object.Tag < 100 ? object.Tag : object.Tag - 100;
    const int x = devicePixel((object.Left + x0) / ptx);
    const int y = devicePixel((object.Top + y0) / pty);
    int w = devicePixel(object.Width / ptx);
    int h = devicePixel(object.Height / pty);
    if (fit == 2) {
        QSizeF natural = picture.naturalSizeHiMetric();
        if (natural.isEmpty() && !picture.image().isNull())
            natural = QSizeF(picture.image().size());
        // Without a size of its own a picture can only fill the box.
        if (natural.width() > 0 && natural.height() > 0) {
            const double pw = natural.width();
            const double ph = natural.height();
            if (object.Width / pw > object.Height / ph)
                w = devicePixel(pw * object.Height / ph / ptx);
            else
                h = devicePixel(ph * object.Width / pw / pty);
        }
    }
    DrawPicture(picture, fit, target, x, y, w, h, object.Width, object.Height);
}

void drawBarcodeObject(QPainter &target, const LabelObject &object, double x0, double y0)
{
    const BarcodeDrawer &drawer = barcodeDrawer();
    if (!drawer)
        return;
    const ScaleValues &scale = sharedScale();
    const BarcodeContent content = splitBarcodeContent(object.Cont);
    const int bits = devicePixel(object.Tag2);
    BarcodeRequest request;
    request.x = nearest((object.Left + x0) * scale.ViewScale);
    request.y = nearest((object.Top + y0) * scale.ViewScale);
    request.w = nearest(object.Width * scale.ViewScale);
    request.h = nearest(object.Height * scale.ViewScale);
    request.data = content.data;
    request.type = object.Tag;
    request.showText = bits & 1;
    request.firstOption = bits & 2;
    request.secondOption = bits & 4;
    request.fontName = content.fontName;
    request.fontSize = content.fontSize;
    target.setPen(QPen(Qt::black, 1));
    drawer(target, request);
}

void drawObject(QPainter &target, const LabelObject &object, double x0, double y0, const QRectF &labelRect)
{
    const bool paper = renderState().onPaper();
    switch (object.type()) {
    case ObjectType::Text:
        DrawTextObject(target, object, labelRect);
        break;
    case ObjectType::Picture:
        drawPictureObject(target, object, x0, y0);
        break;
    case ObjectType::Barcode:
        drawBarcodeObject(target, object, x0, y0);
        break;
    case ObjectType::Rectangle:
        drawRectangle(target, object, shapeCorners(object, x0, y0), objectPen(object, paper));
        break;
    case ObjectType::RoundedRectangle:
        drawRoundedRectangle(target, object, shapeCorners(object, x0, y0), objectPen(object, paper));
        break;
    case ObjectType::Ellipse:
        drawEllipse(target, object, shapeCorners(object, x0, y0), objectPen(object, paper));
        break;
    case ObjectType::Line:
        drawLine(target, object, x0, y0, objectPen(object, paper));
        break;
    }
    // Nothing of one object's pen or fill carries over to the next.
    target.setPen(Qt::NoPen);
    target.setBrush(Qt::NoBrush);
}

// The outline of a round label and, for a disc label, its centre hole: guides for the
// designer and the preview only.
void drawDiscGuides(QPainter &target, const LabelSheet &sheet, double x0, double y0)
{
    const ScaleValues &scale = sharedScale();
    const double ptx = scale.PixelTwipsX;
    const double pty = scale.PixelTwipsY;
    const int x = devicePixel(x0 / ptx);
    const int y = devicePixel(y0 / pty);
    const int w = devicePixel(sheet.Width * scale.TwipsPerMmX / ptx + 1);
    const int h = devicePixel(sheet.Height * scale.TwipsPerMmY / pty + 1);
    target.setPen(QPen(Qt::black, 0));
    target.setBrush(Qt::NoBrush);
    target.drawEllipse(spanRect(x, y, x + w - 1, y + h - 1));
    if (!sheet.isDiscLabel())
        return;
    // The 41 mm hole in the middle of a disc.
    const double centreX = x0 + sheet.Width * scale.TwipsPerMmX / 2.0;
    const double centreY = y0 + sheet.Height * scale.TwipsPerMmY / 2.0;
    const double radiusX = 20.5 * scale.TwipsPerMmX;
    const double radiusY = 20.5 * scale.TwipsPerMmY;
    const int left = devicePixel((centreX - radiusX) / ptx);
    const int top = devicePixel((centreY - radiusY) / pty);
    const int right = devicePixel((centreX + radiusX) / ptx);
    const int bottom = devicePixel((centreY + radiusY) / pty);
    target.setPen(Qt::NoPen);
    target.setBrush(Qt::black);
    target.drawEllipse(spanRect(left, top, right + 1, bottom + 1));
}

// The part source of a bitmap into the device rectangle rect. Paper gets every pixel
// of the picture; the screen and the preview a copy no bigger than twice what shows.
void drawBitmap(QPainter &target, const QRectF &rect, const QImage &image, const QRectF &source)
{
    if (renderState().PrinterMode) {
        target.drawImage(rect, image, source);
        return;
    }
    const QRectF onDevice = target.deviceTransform().mapRect(rect);
    const double scale = qMax(onDevice.width() / source.width(), onDevice.height() / source.height());
    const QImage copy = screenCopy(image, scale);
    const double rx = double(copy.width()) / image.width();
    const double ry = double(copy.height()) / image.height();
    target.drawImage(
        rect, copy, QRectF(source.x() * rx, source.y() * ry, source.width() * rx, source.height() * ry));
}

QString picturePath(const QString &value)
{
    QString path = value;
    // Lists made on Windows keep paths with backslashes.
    if (!QFileInfo::exists(path) && path.contains(QLatin1Char('\\')))
        path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

// The place of a picture that cannot be drawn, on the screen and in the preview: its
// box crossed out, so the user sees which picture it is.
void markUnreadablePicture(QPainter &target, int x, int y, int w, int h)
{
    if (renderState().PrinterMode)
        return;
    target.save();
    target.setRenderHint(QPainter::Antialiasing, false);
    target.setPen(QPen(Qt::red, 0));
    target.setBrush(Qt::NoBrush);
    const QRectF box(x, y, std::max(w - 1, 0), std::max(h - 1, 0));
    target.drawRect(box);
    target.drawLine(box.topLeft(), box.bottomRight());
    target.drawLine(box.topRight(), box.bottomLeft());
    target.restore();
}

} // namespace

LabelPicture objectPicture(const LabelObject &object)
{
    const int source = devicePixel(object.Tag2);
    if (source == 0)
        return object.Pic;
    if (source != 1 && source != 2)
        return {};
    const Recordset *record = mergeSource().currentRecord();
    if (!record || !record->hasCurrent() || record->fieldIndex(object.Cont) < 0)
        return {};
    if (source == 1) {
        DbError error;
        LabelPicture picture = LoadPictureFromField(*record, object.Cont, &error);
        // An empty field is no picture; one that holds something else is a problem of
        // this record, told once the job ends.
        if (picture.isNull() && error) {
            noteDrawingProblem(error.description);
            return LabelPicture::unreadable(QByteArray());
        }
        return picture;
    }
    const QString path = record->value(object.Cont).toString();
    if (path.isEmpty())
        return {};
    QString problem;
    LabelPicture picture = LabelPicture::fromFile(picturePath(path), &problem);
    // A missing file leaves the place empty without a word; a damaged or an oversized
    // one is told.
    if (picture.isNull() && !problem.isEmpty()) {
        noteDrawingProblem(problem + QLatin1Char(' ') + path);
        return LabelPicture::unreadable(QByteArray());
    }
    return picture;
}

void DrawPicture(const LabelPicture &picture, int fit, QPainter &target, int x, int y, int w, int h,
    double boxWidth, double boxHeight)
{
    if (w <= 0 || h <= 0)
        return;
    switch (picture.kind()) {
    case LabelPicture::Kind::None:
        return;
    case LabelPicture::Kind::Unreadable:
        markUnreadablePicture(target, x, y, w, h);
        return;
    case LabelPicture::Kind::Metafile:
    case LabelPicture::Kind::EnhancedMetafile:
        Metafile::draw(target, QRectF(x, y, w, h), picture.data());
        return;
    case LabelPicture::Kind::Bitmap:
    case LabelPicture::Kind::Icon:
        break;
    }
    const QImage &image = picture.image();
    if (image.isNull())
        return;
    if (fit != 1) {
        drawBitmap(target, QRectF(x, y, w, h), image, QRectF(image.rect()));
        return;
    }
    // Natural size: the part of the picture that the box covers, from its top-left
    // corner. A picture smaller than the box leaves the rest of the box empty.
    QSizeF natural = picture.naturalSizeHiMetric() * TwipsPerHiMetric;
    if (natural.isEmpty())
        natural = QSizeF(image.size()) * BitmapTwipsPerPixel;
    double sourceW = boxWidth / natural.width() * image.width();
    double sourceH = boxHeight / natural.height() * image.height();
    if (!(sourceW > 0) || !(sourceH > 0))
        return;
    double targetW = w;
    double targetH = h;
    if (sourceW > image.width()) {
        targetW = w * image.width() / sourceW;
        sourceW = image.width();
    }
    if (sourceH > image.height()) {
        targetH = h * image.height() / sourceH;
        sourceH = image.height();
    }
    drawBitmap(target, QRectF(x, y, targetW, targetH), image, QRectF(0, 0, sourceW, sourceH));
}

void DrawLabelFace(QPainter &target, const LabelSheet &sheet, const QColor &surround)
{
    if (!target.isActive())
        return;
    setDeviceScale(target.device());
    const ScaleValues &scale = sharedScale();
    const double ptx = scale.PixelTwipsX;
    const double pty = scale.PixelTwipsY;
    QColor around = surround;
    if (!around.isValid())
        around = qGuiApp ? QGuiApplication::palette().color(QPalette::Dark) : QColor(128, 128, 128);
    const double labelW = sheet.Width * scale.TwipsPerMmX / ptx;
    const double labelH = sheet.Height * scale.TwipsPerMmY / pty;
    const int w = devicePixel(labelW);
    const int h = devicePixel(labelH);
    const QRect surface(0, 0, w, h);

    target.save();
    target.setRenderHint(QPainter::Antialiasing, false);
    target.setCompositionMode(QPainter::CompositionMode_SourceOver);
    switch (sheet.Shape) {
    case LabelShape::RoundedRectangle: {
        target.fillRect(surface, around);
        const double corner = 0.15 * std::min(labelW, labelH);
        // The black corner shows only outside the white face's rounded corner.
        const int side = devicePixel(10.0 * corner / ptx);
        target.fillRect(QRect(w - side, h - side, side, side), Qt::black);
        target.setPen(QPen(Qt::white, 0));
        target.setBrush(Qt::white);
        target.drawRoundedRect(spanRect(0, 0, w - 1, h - 1), corner / 2.0, corner / 2.0);
        break;
    }
    case LabelShape::Circle: {
        target.fillRect(surface, around);
        const int diameter = devicePixel(std::min(labelW, labelH));
        const int shadow = devicePixel(scale.ShadowOffset / ptx);
        target.setPen(QPen(Qt::black, 0));
        target.setBrush(Qt::black);
        target.drawEllipse(spanRect(shadow, shadow, shadow + diameter - 1, shadow + diameter - 1));
        target.setPen(QPen(Qt::white, 0));
        target.setBrush(Qt::white);
        target.drawEllipse(spanRect(0, 0, diameter - 1, diameter - 1));
        break;
    }
    default:
        target.fillRect(surface, Qt::white);
        break;
    }
    target.restore();
}

void DrawLabelObjects(
    QPainter &target, const DesignDocument &design, int index, double x0, double y0, bool clear)
{
    if (!target.isActive())
        return;
    setDeviceScale(target.device());
    const RenderState &state = renderState();
    if (clear && !state.MergeMode)
        DrawLabelFace(target, design.Sheet);

    const ScaleValues &scale = sharedScale();
    const LabelSheet &sheet = design.Sheet;
    const QRectF labelRect(x0, y0, sheet.Width * scale.TwipsPerMmX, sheet.Height * scale.TwipsPerMmY);

    target.save();
    target.setBackgroundMode(Qt::TransparentMode);
    target.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Shapes keep the crisp pixel edges their sizes are given in; text and stretched
    // pictures are smoothed.
    target.setRenderHint(QPainter::Antialiasing, false);
    target.setRenderHint(QPainter::TextAntialiasing, true);
    target.setRenderHint(QPainter::SmoothPixmapTransform, true);
    target.setPen(Qt::NoPen);
    target.setBrush(Qt::NoBrush);

    // All the texts of the label share one budget of characters.
    const LabelTextBudget budget;
    if (index == -1) {
        for (const LabelObject &object : design.Objects)
            drawObject(target, object, x0, y0, labelRect);
    } else if (index >= 0 && index < design.Objects.size()) {
        drawObject(target, design.Objects[index], x0, y0, labelRect);
    }

    if (sheet.Shape == LabelShape::Circle && !state.PrinterMode)
        drawDiscGuides(target, sheet, x0, y0);
    target.restore();
}

void DrawLabelObjects(QPainter &target, int index, double x0, double y0, bool clear)
{
    DrawLabelObjects(target, TheDesign(), index, x0, y0, clear);
}
