/*
 * Paints a dawn landscape with a label sheet and the program's name straight onto the given
 * painter. paintSolbitPicture maps the target rectangle to a fixed canvas, sets the horizon by
 * style and calls the helpers from back to front: sky, sun, ground, pines, sheet, title. Later
 * steps cover earlier ones, so their order is part of the picture. The helpers share nothing but
 * the painter, and the outer save and restore give it back to the caller unchanged.
 */
#include "shell/solbitpicture.h"

#include "shell/program.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRect>

#include <cmath>

namespace {
// The picture is drawn on a canvas of the window's size in twips.
constexpr double CanvasWidth = 6900;
constexpr double CanvasHeight = 5235;

void paintSky(QPainter &p, bool light, double horizon)
{
    // The gradient ends at the horizon, so its last stop, the same warm tone in both styles, meets
    // the ground whatever the horizon's height.
    QLinearGradient sky(0, 0, 0, horizon);
    sky.setColorAt(0.0, light ? QColor(0x3b, 0x6e, 0xa8) : QColor(0x16, 0x2d, 0x5a));
    sky.setColorAt(0.6, light ? QColor(0x9c, 0xc3, 0xe6) : QColor(0x5a, 0x6f, 0xa8));
    sky.setColorAt(1.0, QColor(0xf8, 0xc9, 0x7a));
    p.fillRect(QRectF(0, 0, CanvasWidth, horizon), sky);
}

void paintSun(QPainter &p, double horizon)
{
    const QPointF centre(5300, horizon);
    p.save();
    // The circle is centred on the horizon; clipping away what lies below leaves a half sun. The
    // matching restore removes the clip.
    p.setClipRect(QRectF(0, 0, CanvasWidth, horizon));
    QPen ray(QColor(255, 236, 170, 150), 60, Qt::SolidLine, Qt::RoundCap);
    p.setPen(ray);
    for (int i = 0; i <= 12; ++i) {
        // Thirteen rays, 15 degrees apart, run from 0 to 180 degrees. The sine is subtracted
        // because y grows downwards: i = 6 points straight up, from 1050 to 1600 above the centre.
        const double a = M_PI * i / 12.0;
        p.drawLine(QPointF(centre.x() + 1050 * std::cos(a), centre.y() - 1050 * std::sin(a)),
            QPointF(centre.x() + 1600 * std::cos(a), centre.y() - 1600 * std::sin(a)));
    }
    QRadialGradient sun(centre, 900);
    sun.setColorAt(0.0, QColor(0xff, 0xf3, 0xb0));
    sun.setColorAt(0.7, QColor(0xff, 0xc8, 0x4a));
    sun.setColorAt(1.0, QColor(0xf5, 0x8f, 0x2a));
    p.setPen(Qt::NoPen);
    p.setBrush(sun);
    p.drawEllipse(centre, 900, 900);
    p.restore();
}

void paintPine(QPainter &p, double x, double scale, double horizon)
{
    p.save();
    // The origin moves to the foot of the trunk, so heights are negative and scaling keeps the
    // tree standing on the horizon.
    p.translate(x, horizon);
    p.scale(scale, scale);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x5b, 0x3a, 0x22));
    p.drawRect(QRectF(-70, -420, 140, 420));
    p.setBrush(QColor(0x1f, 0x5a, 0x3a));
    for (int tier = 0; tier < 4; ++tier) {
        // Each tier starts 380 higher than the one below but is 620 tall, so the tiers overlap:
        // the lowest ends at -970, the next begins at -730.
        const double base = -350 - tier * 380;
        const double half = 620 - tier * 120;
        QPainterPath t;
        t.moveTo(-half, base);
        t.lineTo(half, base);
        t.lineTo(0, base - 620);
        t.closeSubpath();
        p.drawPath(t);
    }
    p.restore();
}

void paintLabelSheet(QPainter &p, const QRectF &sheet)
{
    p.save();
    // Rotation works about the origin, hence the move to the sheet's centre and back; the negative
    // angle tilts the sheet counter-clockwise.
    p.translate(sheet.center());
    p.rotate(-6);
    p.translate(-sheet.center());
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawRoundedRect(sheet.translated(70, 70), 60, 60);
    p.setBrush(Qt::white);
    p.drawRoundedRect(sheet, 60, 60);

    // Two columns of labels; the first one carries a barcode, the others address lines.
    const double margin = 120, gap = 90;
    const double w = (sheet.width() - 2 * margin - gap) / 2;
    const double h = (sheet.height() - 2 * margin - 2 * gap) / 3;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 2; ++c) {
            const QRectF label(
                sheet.left() + margin + c * (w + gap), sheet.top() + margin + r * (h + gap), w, h);
            p.setPen(QPen(QColor(0xc8, 0xd3, 0xdf), 12));
            p.setBrush(QColor(0xfb, 0xfc, 0xfe));
            p.drawRoundedRect(label, 40, 40);
            p.setPen(Qt::NoPen);
            if (r == 0 && c == 0) {
                p.setBrush(QColor(0x22, 0x22, 0x22));
                double bx = label.left() + 60;
                int i = 0;
                // Bar widths and gaps come from the index alone. A bar starts before right - 80
                // and is at most 26 wide, so it ends inside the label.
                while (bx < label.right() - 80) {
                    const double bw = (i % 3 == 0) ? 26 : (i % 2 ? 12 : 18);
                    p.drawRect(QRectF(bx, label.top() + 60, bw, label.height() - 120));
                    bx += bw + (i % 4 == 1 ? 24 : 14);
                    ++i;
                }
            } else {
                p.setBrush(QColor(0x9a, 0xa8, 0xb8));
                for (int line = 0; line < 3; ++line) {
                    const double lw = (line == 0 ? 0.8 : (line == 1 ? 0.6 : 0.45)) * (label.width() - 120);
                    p.drawRoundedRect(
                        QRectF(label.left() + 60, label.top() + 60 + line * 110, lw, 50), 20, 20);
                }
            }
        }
    }
    p.restore();
}

void paintTitle(QPainter &p, const QPointF &at, double size, bool withSubtitle)
{
    QFont title(QStringLiteral("NanumGothic"));
    title.setBold(true);
    // The pixel size counts in canvas units here, so the title scales with the picture; a point
    // size would also depend on the device's resolution.
    title.setPixelSize(int(size));
    p.setFont(title);
    p.setPen(QColor(0, 0, 0, 90));
    p.drawText(at + QPointF(40, 40), Program::name());
    p.setPen(Qt::white);
    p.drawText(at, Program::name());
    if (!withSubtitle)
        return;
    QFont sub(QStringLiteral("NanumGothic"));
    sub.setPixelSize(int(size * 0.2));
    p.setFont(sub);
    p.setPen(QColor(0xf4, 0xf6, 0xfb));
    p.drawText(at + QPointF(30, size * 0.42), QStringLiteral("라벨 디자인 · 인쇄 프로그램"));
}
} // namespace

void paintSolbitPicture(QPainter &painter, const QRect &target, SolbitPictureStyle style)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.translate(target.topLeft());
    // Both directions scale on their own: a target of 460 by 349 gives 1/15 for each, other
    // proportions stretch the picture.
    painter.scale(target.width() / CanvasWidth, target.height() / CanvasHeight);

    const bool about = style == SolbitPictureStyle::About;
    // The about box keeps a wider light band for its lines of text and its button.
    const double horizon = about ? 3500 : 4300;
    paintSky(painter, about, horizon);
    paintSun(painter, horizon);
    painter.fillRect(QRectF(0, horizon, CanvasWidth, CanvasHeight - horizon), QColor(0xf4, 0xf1, 0xea));
    painter.fillRect(QRectF(0, horizon, CanvasWidth, 40), QColor(0x2f, 0x6b, 0x45));
    paintPine(painter, 760, about ? 0.8 : 0.85, horizon);
    paintPine(painter, 1500, about ? 0.55 : 0.6, horizon);
    if (about) {
        paintLabelSheet(painter, QRectF(4500, 350, 1800, 2100));
        paintTitle(painter, QPointF(2100, 1600), 1100, false);
    } else {
        paintLabelSheet(painter, QRectF(4150, 700, 2150, 2500));
        paintTitle(painter, QPointF(600, 1700), 1400, true);
    }
    painter.restore();
}
