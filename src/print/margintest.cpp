/*
 * Prints one calibration page directly on a print target, in a single pass that opens the
 * document, draws and closes it. Positions are given in millimetres from the painter's origin and
 * turned into device pixels by one small helper, so the marks keep their real size at different
 * resolutions. Failures on opening and on closing end in a message box and a false result.
 */
#include "print/margintest.h"

#include "document/labelsheet.h"
#include "print/printtarget.h"
#include "print/printtexts.h"
#include "shell/message.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

#include <cmath>

namespace {

void failMessage(const QString &text)
{
    showMessage(MessageIcon::Critical, PrintText::marginTestErrorTitle(), text);
}

} // namespace

bool PrintMarginTest(PrintTarget &target)
{
    // The page is upright A4, as the marks are measured against A4.
    LabelSheet a4;
    a4.PageWidth = 210;
    a4.PageHeight = 297;
    target.setOrientation(false);
    if (!target.begin(PrintText::documentName(), a4) || !target.painter()) {
        // An empty reason is taken to mean that there is no printer, so the box always has a text
        // to show here.
        const QString reason = target.errorString();
        failMessage(reason.isEmpty() ? PrintText::noPrinter() : reason);
        return false;
    }
    QPainter &p = *target.painter();
    const QPaintDevice *device = p.device();
    // A device that reports no resolution is taken as 600 dpi, about 23.6 pixels per millimetre,
    // which also rules out a zero scale.
    const double pxPerMmX = (device->logicalDpiX() > 0 ? device->logicalDpiX() : 600) / 25.4;
    const double pxPerMmY = (device->logicalDpiY() > 0 ? device->logicalDpiY() : 600) / 25.4;
    auto at = [&](double xMm, double yMm) {
        return QPointF(xMm * pxPerMmX, yMm * pxPerMmY);
    };

    QFont font(QStringLiteral("굴림체"));
    font.setPointSizeF(9);
    font.setBold(false);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    p.setFont(font);
    const QFontMetricsF metrics(p.font(), p.device());
    // Back in millimetres, so that it can be added to the text positions before they are scaled.
    const double lineMm = metrics.lineSpacing() / pxPerMmY;
    // Text is placed by its top, one line under the other.
    auto textAt = [&](double xMm, double yMm, const QString &text) {
        p.drawText(at(xMm, yMm) + QPointF(0, metrics.ascent()), text);
    };

    // Thin lines that a ruler can still find: a tenth of a millimetre, at least a dot.
    p.setPen(QPen(Qt::black, std::max(1.0, std::nearbyint(0.1 * pxPerMmX)), Qt::SolidLine, Qt::FlatCap));
    p.setRenderHint(QPainter::Antialiasing, false);

    textAt(20, MarginTest::TopTextY, PrintText::marginTopLine1());
    textAt(20, MarginTest::TopTextY + lineMm, PrintText::marginTopLine2());
    p.drawLine(at(0, 0), at(30, 0));
    p.drawLine(at(0, 0), at(0, 30));

    textAt(40, MarginTest::ScaleTextY, PrintText::marginScaleLine1());
    textAt(30, MarginTest::ScaleTextY + lineMm, PrintText::marginScaleLine2());
    textAt(20, MarginTest::ScaleTextY + 2 * lineMm, PrintText::marginScaleLine3());
    // The two strokes run from x 150 and y 220 and meet at (180, 250).
    p.drawLine(at(MarginTest::MarkX - 30, MarginTest::MarkY), at(MarginTest::MarkX, MarginTest::MarkY));
    p.drawLine(at(MarginTest::MarkX, MarginTest::MarkY - 30), at(MarginTest::MarkX, MarginTest::MarkY));

    if (!target.end()) {
        failMessage(target.errorString());
        return false;
    }
    return true;
}
