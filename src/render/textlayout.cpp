#include "render/textlayout.h"

#include "document/labelobject.h"
#include "document/scalevalues.h"
#include "render/renderstate.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <optional>

namespace {

// Degrees to radians, the factor the stored angles were always converted with.
constexpr double RadiansPerDegree = 0.017453288659453392;
// Far beyond any label font; keeps a run-away size from rasterising a glyph the size
// of a house.
constexpr int MaxFontPixels = 16384;
// The factor of a line that cannot fit at all (it starts past the label's edge): every
// font drops to its smallest size.
constexpr double MaxShrink = 1.0e6;

// Pixels of a font of the given size in points on a device whose pixel is
// twipsPerPixel twips (a point is 20 twips). At least one pixel: a zero height would
// mean "any size" to a font engine.
int fontPixels(double points, double twipsPerPixel)
{
    const double px = nearest(points * 20.0 / twipsPerPixel);
    if (!(px >= 1))
        return 1;
    return px > MaxFontPixels ? MaxFontPixels : int(px);
}

QFont makeFont(const QString &family, int pixels, bool bold, bool italic)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setItalic(italic);
    // Characters are measured one by one while wrapping; kerning would make the sum
    // of the parts differ from the whole.
    font.setKerning(false);
    // Hangul and Latin need no shaping; skipping it halves the cost of drawing a run.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// One character: a code point, so that a pair of surrogates is never split.
qsizetype characterLength(const QString &text, qsizetype at)
{
    return text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate() ? 2 : 1;
}

int advance(const QFontMetrics &metrics, const QString &text, qsizetype at, qsizetype length)
{
    if (length == 1)
        return metrics.horizontalAdvance(text[at]);
    return metrics.horizontalAdvance(text.mid(at, length));
}

// Alignment of a line from the character that starts it: "1" right, other non-zero
// digits centred, anything else left.
int alignmentOf(QChar c)
{
    if (c < QLatin1Char('0') || c > QLatin1Char('9'))
        return 0;
    const int digit = c.unicode() - '0';
    return digit == 0 ? 0 : (digit == 1 ? 1 : 2);
}

void drawRun(QPainter &target, int x, int y, double angle, const QString &text)
{
    const int ascent = target.fontMetrics().ascent();
    if (angle == 0) {
        target.drawText(QPoint(x, y + ascent), text);
        return;
    }
    // The run turns about its top-left corner, counter-clockwise on the page.
    const QTransform saved = target.worldTransform();
    target.translate(x, y);
    target.rotate(-angle);
    target.drawText(QPoint(0, ascent), text);
    target.setWorldTransform(saved);
}

} // namespace

void ApplyRunFont(QPainter &target, const TextRun &run)
{
    const ScaleValues &scale = sharedScale();
    const double points = std::max(double(run.FontSize), 1.0) * scale.ViewScale;
    target.setFont(makeFont(
        run.FontName, fontPixels(points, double(scale.PixelTwipsY) * scale.ViewScale), run.Bold, run.Italic));
}

QFont CreateRunFont(QPainter &target, const TextRun &run, double factor)
{
    const ScaleValues &scale = sharedScale();
    const double size = std::max(double(run.FontSize) / factor, 1.0);
    QFont font = makeFont(run.FontName, fontPixels(size, scale.PixelTwipsY), run.Bold, run.Italic);
    font.setUnderline(run.Underline);
    font.setStrikeOut(run.StrikeOut);
    const QFont previous = target.font();
    target.setFont(font);
    return previous;
}

TextExtent MeasureText(QPainter &target, const QString &text)
{
    const QFontMetrics metrics = target.fontMetrics();
    return TextExtent {text.isEmpty() ? 0 : metrics.horizontalAdvance(text), metrics.height()};
}

double ShrinkFactor(double available, double natural, const QList<TextRun> &runs, QPainter &target)
{
    if (available >= natural)
        return 1;
    if (!(available > 0))
        return MaxShrink;
    const ScaleValues &scale = sharedScale();
    double factor = natural / available;
    // The fonts come in whole pixels, so the first guess may still be too wide; three
    // steps of 5 % settle it.
    for (int step = 0; step < 3; ++step) {
        double width = 0;
        for (const TextRun &run : runs) {
            if (run.RunText.isEmpty())
                continue;
            const double points = double(run.FontSize) * scale.ViewScale / factor;
            const QFont font = makeFont(run.FontName,
                fontPixels(points, double(scale.PixelTwipsY) * scale.ViewScale), run.Bold, run.Italic);
            width += QFontMetrics(font, target.device()).horizontalAdvance(run.RunText);
        }
        factor *= 1.05;
        if (width <= available)
            break;
    }
    return factor;
}

QList<TextLine> LayoutTextLines(QPainter &target, const LabelObject &object, const QList<TextRun> &runs)
{
    const ScaleValues &scale = sharedScale();
    const bool wrap = object.Tag2 != 0;
    // The test is made at 100 %, so a text breaks the same way at every zoom.
    const double limit = double(object.Width) / scale.ViewScale;
    const double twipsPerPixel100 = double(scale.PixelTwipsY) * scale.ViewScale;

    QList<TextLine> lines;
    TextLine line;
    line.alignment = object.Cont.isEmpty() ? 0 : alignmentOf(object.Cont[0]);
    bool alignmentPending = false; // the character after a line feed is the next line's digit
    bool lineHasCharacters = false;
    double width = 0; // unscaled device pixels of the line so far

    for (const TextRun &run : runs) {
        ApplyRunFont(target, run);
        const int heightA = MeasureText(target, QStringLiteral("A")).height;
        line.height = std::max(line.height, heightA);
        TextRun piece = run;
        piece.RunText.clear();
        line.runs.append(piece);

        auto startLine = [&](int alignment) {
            lines.append(std::move(line));
            line = TextLine();
            line.height = heightA;
            line.alignment = alignment;
            line.runs.append(piece);
            width = 0;
            lineHasCharacters = false;
        };

        std::optional<QFontMetrics> metrics100;
        if (wrap)
            metrics100.emplace(
                makeFont(run.FontName, fontPixels(std::max(double(run.FontSize), 1.0), twipsPerPixel100),
                    run.Bold, run.Italic),
                target.device());
        // Bold text is measured wider than it prints; it may run a little further.
        const double k = run.Bold ? 0.9 : 1.0;

        const QString &text = run.RunText;
        for (qsizetype i = 0; i < text.size();) {
            const qsizetype length = characterLength(text, i);
            const qsizetype at = i;
            i += length;
            const QChar c = text[at];
            if (alignmentPending) {
                line.alignment = alignmentOf(c);
                alignmentPending = false;
                continue;
            }
            if (c == QLatin1Char('\n')) {
                startLine(0);
                alignmentPending = true;
                continue;
            }
            if (c == QLatin1Char('\r'))
                continue;
            if (wrap) {
                const int w = advance(*metrics100, text, at, length);
                width += w;
                // A character wider than the box stays alone on its line rather than
                // pushing empty lines forever.
                if (lineHasCharacters && k * width * scale.PixelTwipsX > limit) {
                    startLine(line.alignment);
                    width = w;
                }
            }
            line.runs.last().RunText.append(text.constData() + at, length);
            lineHasCharacters = true;
        }
    }
    lines.append(std::move(line));
    return lines;
}

bool DrawTextLine(QPainter &target, const LabelObject &object, const QRectF &labelRect, double x, double y,
    const QList<TextRun> &runs, int alignment)
{
    if (!target.isActive())
        return true;
    const ScaleValues &scale = sharedScale();
    const double ptx = scale.PixelTwipsX;
    const double pty = scale.PixelTwipsY;

    double natural = 0;
    int tallest = 0;
    for (const TextRun &run : runs) {
        ApplyRunFont(target, run);
        const TextExtent extent = MeasureText(target, run.RunText);
        natural += extent.width;
        tallest = std::max(tallest, extent.height);
    }

    double available = object.Width;
    if (renderState().MergeMode)
        available = std::min(available, labelRect.right() - x);
    const double factor = ShrinkFactor(available / ptx, natural, runs, target);

    // A line that had to shrink starts at its start whatever its alignment.
    double offset = 0;
    if (alignment != 0 && factor <= 1 && object.Width > natural * ptx)
        offset = (object.Width - natural * ptx) * (alignment == 1 ? 1.0 : 0.5);

    const QPen savedPen = target.pen();
    const double angle = object.Tag;
    if (object.Tag == 0) {
        double penX = x + offset;
        for (const TextRun &run : runs) {
            target.setPen(colorFromValue(run.RunColor));
            const QFont previous = CreateRunFont(target, run, factor);
            const TextExtent extent = MeasureText(target, run.RunText);
            // Smaller runs sit lower: all runs of a line share its bottom.
            const double top = nearest(y + (tallest - extent.height) * pty);
            if (!run.RunText.isEmpty())
                drawRun(target, devicePixel(penX / ptx), devicePixel(top / pty), 0, run.RunText);
            penX = nearest(penX + extent.width * ptx);
            target.setFont(previous);
        }
    } else {
        const double a = angle * RadiansPerDegree;
        const double sinA = std::sin(a);
        const double cosA = std::cos(a);
        double penX = x;
        double penY = y;
        for (const TextRun &run : runs) {
            target.setPen(colorFromValue(run.RunColor));
            const QFont previous = CreateRunFont(target, run, factor);
            const TextExtent extent = MeasureText(target, run.RunText);
            const double drop = (tallest - extent.height) * pty;
            double drawX = nearest(penX + sinA * drop);
            double drawY = nearest(penY + cosA * drop);
            if (offset != 0) {
                drawX += offset * cosA;
                drawY -= offset * sinA;
            }
            // Runs follow one another along the turned baseline.
            penX = nearest(penX + cosA * extent.width * ptx);
            penY = nearest(penY - sinA * extent.width * pty);
            if (!run.RunText.isEmpty())
                drawRun(target, devicePixel(drawX / ptx), devicePixel(drawY / pty), angle, run.RunText);
            target.setFont(previous);
        }
    }
    target.setPen(savedPen);
    return false;
}

void DrawTextObject(QPainter &target, const LabelObject &object, const QRectF &labelRect)
{
    if (object.Cont.isEmpty() || !target.isActive())
        return;
    QList<TextRun> runs;
    if (ParseTextRuns(object.Cont, runs) < 0)
        return;

    const ScaleValues &scale = sharedScale();
    const double pty = scale.PixelTwipsY;
    const QFont savedFont = target.font();

    const QList<TextLine> lines = LayoutTextLines(target, object, runs);
    double textHeight = 0;
    for (const TextLine &line : lines)
        textHeight += line.height * pty;
    const qsizetype breaks = lines.size() - 1;

    // Vertical alignment: 0 top, 1 middle, 2 bottom, 3 spread the lines over the box.
    double offset = 0;
    double spread = 0;
    if (object.Tag3 == 1)
        offset = (object.Height - textHeight) / 2;
    else if (object.Tag3 == 2)
        offset = object.Height - textHeight;
    else if (object.Tag3 == 3 && breaks > 0)
        spread = (object.Height - textHeight) / double(breaks);

    double x;
    double y;
    double sinA = 0;
    double cosA = 1;
    const bool turned = object.Tag != 0;
    if (!turned) {
        x = object.Left + labelRect.left();
        y = object.Top + labelRect.top() + offset;
    } else {
        // The box turns about its centre; the first line starts at the turned box's
        // top-left corner. Alignment and spread do not apply.
        const double a = object.Tag * RadiansPerDegree;
        sinA = std::sin(a);
        cosA = std::cos(a);
        const double cx = nearest(object.Left + object.Width / 2.0 - sinA * object.Height / 2.0);
        const double cy = nearest(object.Top + object.Height / 2.0 - cosA * object.Height / 2.0);
        x = nearest(cx - cosA * object.Width / 2.0 + labelRect.left());
        y = nearest(cy + sinA * object.Width / 2.0 + labelRect.top());
    }

    double bottom = 0; // of the current line, from the top of the text
    for (const TextLine &line : lines) {
        const double lineHeight = line.height * pty;
        bottom += lineHeight;
        // A line whose bottom falls below the box is not drawn, nor any after it.
        if (bottom > object.Height)
            break;
        if (DrawTextLine(target, object, labelRect, x, y, line.runs, line.alignment))
            break;
        if (!turned) {
            y += lineHeight + spread;
        } else {
            y = nearest(y + cosA * lineHeight);
            x = nearest(x + sinA * lineHeight);
        }
    }
    target.setFont(savedFont);
}
