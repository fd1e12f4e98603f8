/*
 * Paints the print-order sheet, the page arrows and the magnifier pointer with QPainter. Each
 * function builds its own pixmap and shares no state with the others, so every call paints its
 * picture anew.
 */
#include "print/printpictures.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

QPixmap PrintOrderPicture(bool vertical)
{
    // A small sheet of 3 x 2 labels numbered in print order, the path of the order
    // drawn under the numbers.
    constexpr int cols = 3, rows = 2, cell = 20, pad = 4;
    QPixmap pixmap(cols * cell + 2 * pad, rows * cell + 2 * pad);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = p.font();
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    QList<QRect> boxes;
    QPolygonF path;
    for (int i = 0; i < cols * rows; ++i) {
        // Vertical order divides by the rows, the other by the columns: i = 3 lands in column 1,
        // row 1 when vertical, and in column 0, row 1 otherwise.
        const int column = vertical ? i / rows : i % cols;
        const int row = vertical ? i % rows : i / cols;
        const QRect box(pad + column * cell, pad + row * cell, cell - 2, cell - 2);
        boxes << box;
        // QRect::center() gives whole pixels; the half added moves the point to the middle of that
        // pixel.
        path << QPointF(box.center()) + QPointF(0.5, 0.5);
        p.setPen(QPen(QColor(140, 140, 140), 1));
        p.setBrush(QColor(250, 250, 242));
        p.drawRect(box);
    }
    p.setPen(QPen(QColor(230, 150, 150), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // Drawn after the boxes and before the numbers, so no box covers the path and the path covers
    // no digit.
    p.drawPolyline(path);
    p.setPen(QColor(30, 30, 30));
    for (int i = 0; i < boxes.size(); ++i)
        p.drawText(boxes.at(i), Qt::AlignCenter, QString::number(i + 1));
    return pixmap;
}

QIcon PageButtonIcon(PageButton button)
{
    QPixmap pixmap(20, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 60, 110));
    const bool left = button == PageButton::First || button == PageButton::Previous;
    const bool edge = button == PageButton::First || button == PageButton::Last;
    QPolygonF arrow;
    if (left)
        arrow << QPointF(13, 3) << QPointF(13, 13) << QPointF(5, 8);
    else
        arrow << QPointF(7, 3) << QPointF(7, 13) << QPointF(15, 8);
    p.drawPolygon(arrow);
    // The bar touches the arrow's tip: x from 3 to 5 for First, from 15 to 17 for Last.
    if (edge)
        p.drawRect(left ? QRectF(3, 3, 2, 10) : QRectF(15, 3, 2, 10));
    return QIcon(pixmap);
}

QCursor MagnifierCursor()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(255, 255, 255, 180));
    p.setPen(QPen(Qt::black, 2));
    p.drawEllipse(QPointF(12, 12), 8, 8);
    p.setPen(QPen(Qt::black, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(18, 18), QPointF(27, 27));
    p.setPen(QPen(Qt::black, 1.5));
    p.drawLine(QPointF(8, 12), QPointF(16, 12));
    p.drawLine(QPointF(12, 8), QPointF(12, 16));
    p.end();
    // The hot spot is the centre of the lens, so a click counts where the cross stands.
    return QCursor(pixmap, 12, 12);
}
