/*
 * Shows a sheet picture from an image kept in memory: drawing renders into the image and asks for
 * a repaint, and painting only copies it. The image carries the screen's resolution, so the
 * renderer and the mouse coordinates use the same twips per pixel.
 */
#include "sheets/sheetpreviewbox.h"

#include "document/labelsheet.h"
#include "sheets/sheetpreview.h"
#include "shell/twips.h"

#include <QMouseEvent>
#include <QPainter>

SheetPreviewBox::SheetPreviewBox(int widthTwips, int heightTwips, const QColor &background, QWidget *parent)
    : QWidget(parent), m_background(background)
{
    setFixedSize(twipsToPixels(widthTwips, logicalDpiX()), twipsToPixels(heightTwips, logicalDpiY()));
    m_image = QImage(size(), QImage::Format_RGB32);
    // The image measures like the screen it is shown on.
    m_image.setDotsPerMeterX(qRound(logicalDpiX() / 0.0254));
    m_image.setDotsPerMeterY(qRound(logicalDpiY() / 0.0254));
    m_image.fill(m_background);
}

double SheetPreviewBox::twipsPerPixelX() const
{
    // Asks the image, not the widget, because the picture was drawn with the image's resolution,
    // which is stored in whole dots per metre.
    return 1440.0 / m_image.logicalDpiX();
}

double SheetPreviewBox::twipsPerPixelY() const
{
    return 1440.0 / m_image.logicalDpiY();
}

int SheetPreviewBox::draw(LabelSheet &sheet, float x, float y, bool verticalWay)
{
    const int start = DrawSheetPreview(&m_image, sheet, x, y, verticalWay, m_background);
    update();
    return start;
}

void SheetPreviewBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawImage(0, 0, m_image);
}

void SheetPreviewBox::mouseReleaseEvent(QMouseEvent *event)
{
    const QPointF at = event->position();
    emit released(at.x() * twipsPerPixelX(), at.y() * twipsPerPixelY());
}
