/*
 * Fits a label page into a box, works out which label a point or number means, and paints the grid
 * with that label as the start. The geometry is computed first, the start label is read from it,
 * and then the labels are placed with the same origin and steps, so point look-up and picture
 * share one grid. Geometry and start label are plain calculations; only the drawing writes to the
 * sheet and to the shared scale.
 */
#include "sheets/sheetpreview.h"

#include "document/labelsheet.h"
#include "document/scalevalues.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// The box keeps a thin border free.
constexpr double BoxBorderTwips = 15;

// Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
double roundEven(double value)
{
    return std::nearbyint(value);
}

// Rounds and clamps to 1..32767, since the result is stored as a qint16; NaN and infinity give 1.
int toStartNumber(double value)
{
    const double r = roundEven(value);
    if (!std::isfinite(r) || r < 1)
        return 1;
    return int(std::min(r, double(std::numeric_limits<qint16>::max())));
}
} // namespace

SheetPreviewLayout SheetPreviewGeometry(const LabelSheet &sheet, double boxWidthTwips, double boxHeightTwips)
{
    SheetPreviewLayout l;
    const double W = boxWidthTwips - BoxBorderTwips;
    const double H = boxHeightTwips - BoxBorderTwips;
    const double pw = sheet.PageWidth;
    const double ph = sheet.PageHeight;
    // Written as negated comparisons so that NaN fails too; the layout returned here stays
    // invalid.
    if (!(W > 0) || !(H > 0) || !(pw > 0) || !(ph > 0))
        return l;
    // The tighter axis sets the scale. A 210 x 297 page in a 3000 x 3000 area compares 0.07 with
    // 0.099, so the height decides: 3000 / 297 is about 10.1, the page is about 2121 wide and x0
    // becomes 439.
    l.scale = (pw / W) > (ph / H) ? W / pw : H / ph;
    l.pageWidth = pw * l.scale;
    l.pageHeight = ph * l.scale;
    l.x0 = l.pageWidth >= W ? 0 : roundEven((W - l.pageWidth) / 2);
    l.y0 = l.pageHeight >= H ? 0 : roundEven((H - l.pageHeight) / 2);
    l.labelWidth = roundEven(double(sheet.Width) * l.scale);
    l.labelHeight = roundEven(double(sheet.Height) * l.scale);
    l.stepX = roundEven((double(sheet.Width) + sheet.HPitch) * l.scale);
    l.stepY = roundEven((double(sheet.Height) + sheet.VPitch) * l.scale);
    l.gridX = double(sheet.LeftMargin) * l.scale + l.x0;
    l.gridY = double(sheet.TopMargin) * l.scale + l.y0;
    l.valid = std::isfinite(l.scale) && l.scale > 0;
    return l;
}

int SheetPreviewStartLabel(
    const LabelSheet &sheet, const SheetPreviewLayout &layout, float x, float y, bool verticalWay)
{
    if (y == 0)
        return x < 1 ? 1 : toStartNumber(x);
    if (!layout.valid)
        return 1;
    if (x < layout.x0 || x > layout.x0 + layout.pageWidth || y < layout.y0
        || y > layout.y0 + layout.pageHeight)
        return 1;
    // A grid with no step has no label under any point.
    if (!(layout.stepX > 0) || !(layout.stepY > 0))
        return 1;
    // A step covers label and gap, so a point in the gap counts for the label before it: 250 past
    // gridX with steps of 100 gives trunc(2.5) + 1 = column 3.
    const double column = std::trunc((x - layout.gridX) / layout.stepX) + 1;
    const double row = std::trunc((y - layout.gridY) / layout.stepY) + 1;
    if (row > sheet.Rows || column > sheet.Cols || row < 1 || column < 1)
        return 1;
    // With 7 rows and 3 columns, row 2 of column 3 is label 2 + 7 * 2 = 16 column by column, but 3
    // + 3 * 1 = 6 row by row.
    const double start
        = verticalWay ? row + double(sheet.Rows) * (column - 1) : column + double(sheet.Cols) * (row - 1);
    return toStartNumber(start);
}

int DrawSheetPreview(
    QPaintDevice *box, LabelSheet &sheet, float x, float y, bool verticalWay, const QColor &background)
{
    // The box's twips per pixel: the screen's for a window or an image made for it.
    const double tppX = box && box->logicalDpiX() > 0 ? 1440.0 / box->logicalDpiX() : 15.0;
    const double tppY = box && box->logicalDpiY() > 0 ? 1440.0 / box->logicalDpiY() : 15.0;
    ScaleValues &scale = sharedScale();
    scale.PixelTwipsX = float(tppX);
    scale.PixelTwipsY = float(tppY);

    const double boxWidth = box ? box->width() * tppX : 0;
    const double boxHeight = box ? box->height() * tppY : 0;
    const SheetPreviewLayout l = SheetPreviewGeometry(sheet, boxWidth, boxHeight);
    const int start = SheetPreviewStartLabel(sheet, l, x, y, verticalWay);
    // Stored before the early returns, so the sheet gets its start label even when nothing can be
    // drawn.
    sheet.StartLabel = qint16(start);
    if (!box || box->width() <= 0 || box->height() <= 0)
        return start;

    QPainter p(box);
    p.fillRect(QRect(0, 0, box->width(), box->height()), background);
    if (!l.valid)
        return start;
    // Coordinates in twips, pens in device pixels.
    p.scale(1.0 / tppX, 1.0 / tppY);

    QPen pagePen(Qt::black, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    pagePen.setCosmetic(true);
    p.setPen(pagePen);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(l.x0, l.y0, l.pageWidth, l.pageHeight));

    QPen solid(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    solid.setCosmetic(true);
    QPen dotted = solid;
    dotted.setStyle(Qt::DotLine);
    p.setBrush(Qt::NoBrush);

    auto drawLabel = [&](double lx, double ly, int number) {
        p.setPen(number < start ? dotted : solid);
        switch (sheet.Shape) {
        case LabelShape::RoundedRectangle: {
            // Whole screen pixels, with a corner ellipse of a tenth of the label.
            const double left = roundEven(lx / tppX);
            const double top = roundEven(ly / tppY);
            const double right = roundEven((lx + l.labelWidth) / tppX);
            const double bottom = roundEven((ly + l.labelHeight) / tppY);
            const double ellipseW = (right - left) / 10.0;
            const double ellipseH = (bottom - top) / 10.0;
            p.save();
            // The corners were just worked out in device pixels, so the twips scaling must be off
            // for this call; restore brings it back for the next label.
            p.resetTransform();
            // The call takes radii, hence the halves: a label 200 pixels wide has an ellipse 20
            // wide and a radius of 10.
            p.drawRoundedRect(QRectF(left, top, right - left, bottom - top), ellipseW / 2, ellipseH / 2);
            p.restore();
            break;
        }
        case LabelShape::Circle: {
            const double radius = l.labelWidth / 2;
            // The width alone sets the circle. The factor tppY / tppX cancels a difference between
            // the axes, leaving equal radii in pixels.
            p.drawEllipse(
                QPointF(lx + l.labelWidth / 2, ly + l.labelHeight / 2), radius, radius * tppY / tppX);
            break;
        }
        default:
            p.drawRect(QRectF(lx, ly, l.labelWidth, l.labelHeight));
            break;
        }
    };

    int number = 0;
    if (verticalWay) {
        double cx = l.gridX;
        for (int c = 0; c < sheet.Cols; ++c) {
            double cy = l.gridY;
            for (int r = 0; r < sheet.Rows; ++r) {
                drawLabel(cx, cy, ++number);
                cy += l.stepY;
            }
            cx += l.stepX;
        }
    } else {
        double cy = l.gridY;
        for (int r = 0; r < sheet.Rows; ++r) {
            double cx = l.gridX;
            for (int c = 0; c < sheet.Cols; ++c) {
                drawLabel(cx, cy, ++number);
                cx += l.stepX;
            }
            cy += l.stepY;
        }
    }
    return start;
}
