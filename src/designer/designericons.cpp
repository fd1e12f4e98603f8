/*
 * Paints the designer's button pictures and tool cursors in code. designerIcon checks the key
 * against its list, then paints the picture at single and double pixel density, offering the key
 * to drawFontKey first and going on to the other draw functions if that declines. The draw
 * functions share a 24 by 24 logical grid and set the pens and brushes they need themselves.
 * toolCursor reuses designerIcon, shrunk beside a cross hair. A new key needs both an entry in the
 * list and a branch that draws it.
 */
#include "designer/designericons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// The draw functions mostly use coordinates written out for 24, so changing this alone would not
// rescale the pictures.
constexpr int IconSize = 24;

const QColor ink(40, 40, 40);
const QColor paper(255, 255, 255);
const QColor accent(30, 90, 180);

// Draws a sheet with its top right corner cut off by 5 units, so r has to be larger than that. The
// white fill hides what lies beneath, which drawCopy and drawPaste use to stack sheets.
void drawPage(QPainter &p, const QRectF &r)
{
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - 5, r.top());
    path.lineTo(r.right(), r.top() + 5);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setBrush(paper);
    p.setPen(QPen(ink, 1.2));
    p.drawPath(path);
}

void drawFolder(QPainter &p)
{
    p.setPen(QPen(ink, 1.2));
    p.setBrush(QColor(240, 200, 90));
    QPainterPath path;
    path.moveTo(3, 7);
    path.lineTo(9, 7);
    path.lineTo(11, 9);
    path.lineTo(20, 9);
    path.lineTo(20, 19);
    path.lineTo(3, 19);
    path.closeSubpath();
    p.drawPath(path);
}

void drawDisk(QPainter &p)
{
    p.setPen(QPen(ink, 1.2));
    p.setBrush(accent);
    p.drawRoundedRect(QRectF(4, 4, 16, 16), 2, 2);
    p.setBrush(paper);
    p.drawRect(QRectF(7, 4.5, 10, 6));
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(QRectF(8, 14, 8, 5.5));
}

void drawPrinter(QPainter &p)
{
    p.setPen(QPen(ink, 1.2));
    p.setBrush(paper);
    p.drawRect(QRectF(7, 3.5, 10, 6));
    p.setBrush(QColor(170, 170, 170));
    p.drawRoundedRect(QRectF(3.5, 9.5, 17, 8), 1.5, 1.5);
    // The body ends at y 17.5 and this sheet runs from 14.5 to 20.5, so it must be drawn last to
    // seem to come out of the front.
    p.setBrush(paper);
    p.drawRect(QRectF(7, 14.5, 10, 6));
}

void drawMagnifier(QPainter &p)
{
    drawPage(p, QRectF(4, 3, 13, 17));
    p.setPen(QPen(accent, 2));
    p.setBrush(QColor(220, 235, 255));
    p.drawEllipse(QRectF(9, 9, 8, 8));
    p.drawLine(QPointF(16, 16), QPointF(20.5, 20.5));
}

void drawScissors(QPainter &p)
{
    p.setPen(QPen(ink, 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(7, 3), QPointF(15, 15));
    p.drawLine(QPointF(17, 3), QPointF(9, 15));
    p.drawEllipse(QRectF(4, 14, 6, 6));
    p.drawEllipse(QRectF(14, 14, 6, 6));
}

void drawCopy(QPainter &p)
{
    drawPage(p, QRectF(3, 3, 11, 13));
    drawPage(p, QRectF(9, 8, 11, 13));
}

void drawPaste(QPainter &p)
{
    p.setPen(QPen(ink, 1.2));
    p.setBrush(QColor(190, 140, 80));
    p.drawRoundedRect(QRectF(3, 4, 13, 16), 1.5, 1.5);
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(QRectF(6.5, 2.5, 6, 3));
    drawPage(p, QRectF(10, 9, 10, 12));
}

void drawUndo(QPainter &p)
{
    p.setPen(QPen(accent, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(6, 10);
    path.cubicTo(10, 4, 20, 6, 19, 14);
    path.cubicTo(18.5, 18, 15, 20, 11, 19);
    p.drawPath(path);
    // The head is filled without an outline, as the curve's round 2.2 pen would swell and blunt
    // its points.
    p.setBrush(accent);
    p.setPen(Qt::NoPen);
    QPolygonF head;
    head << QPointF(3, 6) << QPointF(10, 6.5) << QPointF(5, 13);
    p.drawPolygon(head);
}

// Draws a table of three rows and two columns. plus adds a green cross centred on 18,18, the
// table's lower right corner; designerIcon sets it for keyDBNew and puts its own stroke over the
// table for keyManage.
void drawTable(QPainter &p, bool plus)
{
    p.setPen(QPen(ink, 1.1));
    p.setBrush(paper);
    p.drawRect(QRectF(3, 5, 15, 13));
    p.drawLine(QPointF(3, 9), QPointF(18, 9));
    p.drawLine(QPointF(3, 13.5), QPointF(18, 13.5));
    p.drawLine(QPointF(9, 5), QPointF(9, 18));
    if (plus) {
        p.setPen(QPen(QColor(0, 140, 0), 2.2));
        p.drawLine(QPointF(18, 14), QPointF(18, 22));
        p.drawLine(QPointF(14, 18), QPointF(22, 18));
    }
}

void drawLink(QPainter &p)
{
    p.setPen(QPen(accent, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(3, 8, 10, 7), 3.5, 3.5);
    p.drawRoundedRect(QRectF(11, 9, 10, 7), 3.5, 3.5);
}

void drawPointer(QPainter &p)
{
    QPolygonF arrow;
    arrow << QPointF(7, 3) << QPointF(7, 19) << QPointF(11, 15) << QPointF(14, 21) << QPointF(16.5, 20)
          << QPointF(13.5, 14) << QPointF(19, 14);
    p.setPen(QPen(ink, 1.1));
    p.setBrush(paper);
    p.drawPolygon(arrow);
}

void drawText(QPainter &p)
{
    QFont f = p.font();
    // A pixel size, unlike a point size, keeps the letter in proportion to the grid whatever the
    // screen's DPI.
    f.setPixelSize(17);
    f.setBold(true);
    f.setFamily(QStringLiteral("Serif"));
    p.setFont(f);
    p.setPen(ink);
    p.drawText(QRectF(0, 0, IconSize, IconSize), Qt::AlignCenter, QStringLiteral("가"));
}

void drawPicture(QPainter &p)
{
    p.setPen(QPen(ink, 1.1));
    p.setBrush(QColor(200, 230, 255));
    p.drawRect(QRectF(3, 5, 18, 14));
    p.setBrush(QColor(80, 160, 80));
    QPolygonF hill;
    hill << QPointF(3.5, 18.5) << QPointF(10, 10) << QPointF(14, 15) << QPointF(16, 13)
         << QPointF(20.5, 18.5);
    p.drawPolygon(hill);
    p.setBrush(QColor(250, 200, 50));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(15, 7, 4, 4));
}

void drawBarcode(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    // Each pair is a bar's left edge and width: {12, 3} fills x 12 to 15. Without a pen the bars
    // keep exactly these widths.
    const double bars[][2] = {{3, 1}, {5, 2}, {8, 1}, {10, 1}, {12, 3}, {16, 1}, {18, 2}, {21, 1}};
    for (const auto &b : bars)
        p.drawRect(QRectF(b[0], 4, b[1], 16));
}

// Any key but the three named ones comes out as a line; designerIcon filters the keys first, so
// that case is keyLine.
void drawShape(QPainter &p, const QString &key)
{
    p.setPen(QPen(ink, 1.6));
    p.setBrush(Qt::NoBrush);
    if (key == QLatin1String("keyRect"))
        p.drawRect(QRectF(3.5, 6.5, 17, 11));
    else if (key == QLatin1String("keyRound"))
        p.drawRoundedRect(QRectF(3.5, 6.5, 17, 11), 4, 4);
    else if (key == QLatin1String("keyOval"))
        p.drawEllipse(QRectF(3.5, 5.5, 17, 13));
    else
        p.drawLine(QPointF(4, 20), QPointF(20, 4));
}

// keySelAll has a picture of its own and returns early. The other two share a square with an
// arrow, pointing right for keySelNext and left otherwise.
void drawSelect(QPainter &p, const QString &key)
{
    p.setPen(QPen(ink, 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    if (key == QLatin1String("keySelAll")) {
        p.drawRect(QRectF(2.5, 2.5, 19, 19));
        p.setPen(QPen(ink, 1.3));
        p.drawRect(QRectF(5.5, 5.5, 6, 6));
        p.drawEllipse(QRectF(12.5, 11.5, 7, 7));
        return;
    }
    p.setPen(QPen(ink, 1.3));
    p.drawRect(QRectF(6.5, 6.5, 11, 11));
    p.setPen(QPen(accent, 2.2, Qt::SolidLine, Qt::RoundCap));
    if (key == QLatin1String("keySelNext")) {
        p.drawLine(QPointF(14, 12), QPointF(21, 12));
        p.drawLine(QPointF(18, 9), QPointF(21, 12));
        p.drawLine(QPointF(18, 15), QPointF(21, 12));
    } else {
        p.drawLine(QPointF(3, 12), QPointF(10, 12));
        p.drawLine(QPointF(6, 9), QPointF(3, 12));
        p.drawLine(QPointF(6, 15), QPointF(3, 12));
    }
}

void drawOrder(QPainter &p, bool front)
{
    // Two overlapping squares; the one in front is the coloured one.
    const QRectF back(3.5, 3.5, 11, 11);
    const QRectF fore(9.5, 9.5, 11, 11);
    p.setPen(QPen(ink, 1.2));
    // The squares overlap from 9.5 to 14.5, so the one painted last lies on top there: the accent
    // one when front is set, otherwise the white one.
    if (front) {
        p.setBrush(paper);
        p.drawRect(back);
        p.setBrush(accent);
        p.drawRect(fore);
    } else {
        p.setBrush(accent);
        p.drawRect(fore);
        p.setBrush(paper);
        p.drawRect(back);
    }
}

// The font bar: style letters, the colour, alignments and rotation.
bool drawFontKey(QPainter &p, const QString &key)
{
    auto letter = [&p](const QString &text, bool bold, bool italic, bool underline, bool strike) {
        QFont font(QStringLiteral("DejaVu Serif"));
        font.setPixelSize(17);
        font.setBold(bold);
        font.setItalic(italic);
        font.setUnderline(underline);
        font.setStrikeOut(strike);
        p.setFont(font);
        p.setPen(ink);
        p.drawText(QRectF(0, 0, IconSize, IconSize), Qt::AlignCenter, text);
    };
    auto lines = [&p](int horizontal) {
        // horizontal: 0 left, 1 centre, 2 right
        p.setPen(QPen(ink, 2));
        // Only the 10-unit lines show the alignment: they start at x 4, 7 or 10 for left, centre
        // and right, while the 16-unit lines start at 4 each time.
        const int widths[] = {16, 10, 16, 10};
        for (int i = 0; i < 4; ++i) {
            const int w = widths[i];
            const double x = horizontal == 0 ? 4 : horizontal == 1 ? (IconSize - w) / 2.0 : IconSize - 4 - w;
            p.drawLine(QPointF(x, 5 + i * 4.5), QPointF(x + w, 5 + i * 4.5));
        }
    };
    auto vertical = [&p](int where) {
        // where: 0 top, 1 middle, 2 bottom, 3 spread
        p.setPen(QPen(ink, 1));
        p.drawRect(QRectF(3.5, 3.5, 17, 17));
        p.setPen(QPen(accent, 2));
        // Spread sets its lines at 7 and 17, near the frame's edges, so it returns before the code
        // that keeps them 4 apart.
        if (where == 3) {
            p.drawLine(QPointF(7, 7), QPointF(17, 7));
            p.drawLine(QPointF(7, 17), QPointF(17, 17));
            return;
        }
        // The pair lies at 7 and 11, 10 and 14, or 13 and 17; the middle case is centred on 12,
        // half the grid.
        const double y = where == 0 ? 7 : where == 1 ? 10 : 13;
        p.drawLine(QPointF(7, y), QPointF(17, y));
        p.drawLine(QPointF(7, y + 4), QPointF(17, y + 4));
    };
    // A key that matches none of these leaves the painter untouched and returns false, so
    // designerIcon can try its other branches.
    if (key == QLatin1String("keyBold"))
        letter(QStringLiteral("B"), true, false, false, false);
    else if (key == QLatin1String("keyItalic"))
        letter(QStringLiteral("I"), false, true, false, false);
    else if (key == QLatin1String("keyUnderLine"))
        letter(QStringLiteral("U"), false, false, true, false);
    else if (key == QLatin1String("keyStrikeThru"))
        letter(QStringLiteral("S"), false, false, false, true);
    else if (key == QLatin1String("keyColor")) {
        QFont font(QStringLiteral("DejaVu Serif"));
        font.setPixelSize(15);
        p.setFont(font);
        p.setPen(ink);
        p.drawText(QRectF(0, 0, IconSize, 18), Qt::AlignCenter, QStringLiteral("A"));
        p.fillRect(QRectF(4, 18, 16, 4), QColor(220, 0, 0));
    } else if (key == QLatin1String("keyLeft"))
        lines(0);
    else if (key == QLatin1String("keyCenter"))
        lines(1);
    else if (key == QLatin1String("keyRight"))
        lines(2);
    else if (key == QLatin1String("keyVertTop"))
        vertical(0);
    else if (key == QLatin1String("keyVertCenter"))
        vertical(1);
    else if (key == QLatin1String("keyVertBottom"))
        vertical(2);
    else if (key == QLatin1String("keyVertBoth"))
        vertical(3);
    else if (key == QLatin1String("keyRotate")) {
        p.setPen(QPen(ink, 1.6));
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock:
        // this arc starts at 30 degrees and sweeps 280, to 310. The gap is on the right, and the
        // head sits at the 30-degree end.
        p.drawArc(QRectF(5, 5, 14, 14), 30 * 16, 280 * 16);
        p.setBrush(ink);
        QPainterPath head;
        head.moveTo(18.5, 4.5);
        head.lineTo(19.5, 10.5);
        head.lineTo(14, 8.5);
        head.closeSubpath();
        p.drawPath(head);
    } else
        return false;
    return true;
}

} // namespace

QIcon designerIcon(const QString &key)
{
    // Built once, on the first call. This list is the gate: a key with a branch below but no entry
    // here gives a null icon.
    static const QStringList known {QStringLiteral("keyNew"), QStringLiteral("keyOpen"),
        QStringLiteral("keySave"), QStringLiteral("keyPrint"), QStringLiteral("keyPreView"),
        QStringLiteral("keyCut"), QStringLiteral("keyCopy"), QStringLiteral("keyPaste"),
        QStringLiteral("keyUndo"), QStringLiteral("keyDBNew"), QStringLiteral("keyDBOpen"),
        QStringLiteral("keyManage"), QStringLiteral("keyLink"), QStringLiteral("keyPointer"),
        QStringLiteral("keyText"), QStringLiteral("keyPicture"), QStringLiteral("keyBarCode"),
        QStringLiteral("keyRect"), QStringLiteral("keyRound"), QStringLiteral("keyOval"),
        QStringLiteral("keyLine"), QStringLiteral("keySelAll"), QStringLiteral("keySelNext"),
        QStringLiteral("keySelPrev"), QStringLiteral("keyZOrderF"), QStringLiteral("keyZOrderB"),
        QStringLiteral("keyBold"), QStringLiteral("keyItalic"), QStringLiteral("keyUnderLine"),
        QStringLiteral("keyStrikeThru"), QStringLiteral("keyColor"), QStringLiteral("keyLeft"),
        QStringLiteral("keyCenter"), QStringLiteral("keyRight"), QStringLiteral("keyVertTop"),
        QStringLiteral("keyVertCenter"), QStringLiteral("keyVertBottom"), QStringLiteral("keyVertBoth"),
        QStringLiteral("keyRotate")};
    if (!known.contains(key))
        return QIcon();
    QIcon icon;
    // Pixmaps of 24 and 48 pixels let QIcon pick the one that suits the screen's density.
    for (int scale : {1, 2}) {
        QPixmap pixmap(IconSize * scale, IconSize * scale);
        // Has to be set before the painter is opened: with the ratio in place, the same 24-unit
        // coordinates fill the 48-pixel pixmap too.
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // The branch is empty because drawFontKey has already painted the picture when it returns
        // true.
        if (drawFontKey(p, key)) {
        } else if (key == QLatin1String("keyNew")) {
            drawPage(p, QRectF(5, 3, 14, 18));
        } else if (key == QLatin1String("keyOpen")) {
            drawFolder(p);
        } else if (key == QLatin1String("keySave")) {
            drawDisk(p);
        } else if (key == QLatin1String("keyPrint")) {
            drawPrinter(p);
        } else if (key == QLatin1String("keyPreView")) {
            drawMagnifier(p);
        } else if (key == QLatin1String("keyCut")) {
            drawScissors(p);
        } else if (key == QLatin1String("keyCopy")) {
            drawCopy(p);
        } else if (key == QLatin1String("keyPaste")) {
            drawPaste(p);
        } else if (key == QLatin1String("keyUndo")) {
            drawUndo(p);
        } else if (key == QLatin1String("keyDBNew")) {
            drawTable(p, true);
        } else if (key == QLatin1String("keyDBOpen")) {
            drawTable(p, false);
        } else if (key == QLatin1String("keyManage")) {
            drawTable(p, false);
            p.setPen(QPen(accent, 2));
            p.drawLine(QPointF(13, 21), QPointF(21, 13));
        } else if (key == QLatin1String("keyLink")) {
            drawLink(p);
        } else if (key == QLatin1String("keyPointer")) {
            drawPointer(p);
        } else if (key == QLatin1String("keyText")) {
            drawText(p);
        } else if (key == QLatin1String("keyPicture")) {
            drawPicture(p);
        } else if (key == QLatin1String("keyBarCode")) {
            drawBarcode(p);
        } else if (key.startsWith(QLatin1String("keySel"))) {
            drawSelect(p, key);
        } else if (key == QLatin1String("keyZOrderF") || key == QLatin1String("keyZOrderB")) {
            drawOrder(p, key == QLatin1String("keyZOrderF"));
        } else {
            // Of the listed keys, keyRect, keyRound, keyOval and keyLine get here. A listed key
            // without a branch would too, and would come out as a diagonal line.
            drawShape(p, key);
        }
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QCursor toolCursor(int tool)
{
    // Numbers outside 1 to 7 get the arrow, which also keeps the index into keys within its eight
    // entries.
    if (tool < 1 || tool > 7)
        return QCursor(Qt::ArrowCursor);
    // A 32-pixel cursor: the cross hair's centre is the hot spot, the figure sits below
    // and to the right, out of the way of the point being drawn.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    auto cross = [&](const QColor &color, double width) {
        p.setPen(QPen(color, width));
        p.drawLine(QPointF(8, 0), QPointF(8, 16));
        p.drawLine(QPointF(0, 8), QPointF(16, 8));
    };
    // The wide white cross under the thin black one leaves a white edge, so the pointer shows on
    // dark and light grounds. Both are drawn before antialiasing is turned on, which keeps their
    // edges sharp.
    cross(Qt::white, 3);
    cross(Qt::black, 1);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(14, 14);
    // At three quarters the 24-unit figure takes 18 pixels, so starting at 14 it ends at 32, the
    // pixmap's edge.
    p.scale(0.75, 0.75);
    p.setPen(QPen(Qt::white, 3));
    static const char *keys[]
        = {"", "keyText", "keyPicture", "keyBarCode", "keyRect", "keyRound", "keyOval", "keyLine"};
    // The figure on a white ground, so it shows on black as well.
    p.fillRect(QRectF(0, 0, IconSize, IconSize), QColor(255, 255, 255, 200));
    designerIcon(QString::fromLatin1(keys[tool])).paint(&p, QRect(0, 0, IconSize, IconSize));
    p.end();
    // The hot spot 8,8 is where the arms of the cross meet, so the two must change together.
    return QCursor(pixmap, 8, 8);
}
