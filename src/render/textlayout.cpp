#include "render/textlayout.h"

#include "document/labelobject.h"
#include "document/scalevalues.h"
#include "render/renderstate.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QHash>
#include <QPaintEngine>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// Degrees to radians, the factor the stored angles were always converted with.
constexpr double RadiansPerDegree = 0.017453288659453392;
// Fonts are measured at this size in pixels and every other size is scaled from it:
// large enough that the measure's own rounding is lost, the same on every device.
constexpr double ReferencePixels = 2048.0;
// Far beyond any label font; keeps a run-away size from rasterising a glyph the size
// of a house.
constexpr double MaxFontPixels = 16384.0;
// Sizes beyond any label; a size read from a damaged file stays a number.
constexpr double MaxPoints = 16384.0;
// The factor of a line that cannot fit at all (it starts past the label's edge): every
// font drops to its smallest size.
constexpr double MaxShrink = 1.0e6;
// Fonts measured so far; a design uses a handful, and a pathological file cannot grow
// the cache for ever.
constexpr qsizetype MaxCachedFonts = 64;

QFont baseFont(const QString &family, bool bold, bool italic)
{
    QFont font(family);
    font.setBold(bold);
    font.setItalic(italic);
    // Characters are measured one by one while wrapping; kerning would make the sum
    // of the parts differ from the whole.
    font.setKerning(false);
    // Hangul and Latin need no shaping; skipping it halves the cost of drawing a run.
    font.setStyleStrategy(QFont::PreferNoShaping);
    // The glyphs' design widths, not widths rounded to the pixels of one size, so that
    // what is drawn has the widths the layout measured.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// The design measures of one font (name, bold, italic), at the reference size.
class DesignFont
{
public:
    DesignFont(const QString &family, bool bold, bool italic) : m_metrics(referenceFont(family, bold, italic))
    {
        m_height = m_metrics.height();
        m_ascent = m_metrics.ascent();
    }

    double height() const { return m_height; }
    double ascent() const { return m_ascent; }

    // The advance of the text, the sum of its characters' advances.
    double advance(QStringView text)
    {
        double sum = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                sum += advanceOf(QChar::surrogateToUcs4(c, text[i + 1]), text.mid(i, 2));
                ++i;
            } else {
                sum += advanceOf(c.unicode(), text.mid(i, 1));
            }
        }
        return sum;
    }

private:
    static QFont referenceFont(const QString &family, bool bold, bool italic)
    {
        QFont font = baseFont(family, bold, italic);
        font.setPixelSize(int(ReferencePixels));
        return font;
    }

    double advanceOf(char32_t code, QStringView character)
    {
        const auto known = m_advances.constFind(code);
        if (known != m_advances.constEnd())
            return *known;
        const double width = character.size() == 1 ? m_metrics.horizontalAdvance(character[0])
                                                   : m_metrics.horizontalAdvance(character.toString());
        m_advances.insert(code, width);
        return width;
    }

    QFontMetricsF m_metrics;
    double m_height = 0;
    double m_ascent = 0;
    QHash<char32_t, double> m_advances;
};

DesignFont &designFont(const QString &family, bool bold, bool italic)
{
    static QHash<QString, std::shared_ptr<DesignFont>> fonts;
    // Runs in a row mostly share their font.
    static QString lastFamily;
    static bool lastBold = false;
    static bool lastItalic = false;
    static std::shared_ptr<DesignFont> last;
    if (last && bold == lastBold && italic == lastItalic && family == lastFamily)
        return *last;
    if (fonts.size() >= MaxCachedFonts)
        fonts.clear();
    std::shared_ptr<DesignFont> &slot
        = fonts[family + QLatin1Char(bold ? 'B' : 'b') + QLatin1Char(italic ? 'I' : 'i')];
    if (!slot)
        slot = std::make_shared<DesignFont>(family, bold, italic);
    lastFamily = family;
    lastBold = bold;
    lastItalic = italic;
    last = slot;
    return *slot;
}

DesignFont &designFont(const TextRun &run)
{
    return designFont(run.FontName, run.Bold, run.Italic);
}

// A size in points as it is drawn: at least 1 (also for a size that is no number), and
// never beyond any label.
double pointsAtLeastOne(double points)
{
    return points > 1 ? std::min(points, MaxPoints) : 1.0;
}

// Twips at 100 % of one reference pixel for a font of the given size in points (a
// point is 20 twips).
double twipsPerReferencePixel(double points)
{
    return points * 20.0 / ReferencePixels;
}

// Whether a width fits an available width. Sums of the same widths taken in another
// order may differ in their last bits; that must not shrink a line that fits.
bool fits(double width, double available)
{
    return width <= available + 1e-9 * std::max(1.0, std::abs(available));
}

// One character: a code point, so that a pair of surrogates is never split.
qsizetype characterLength(const QString &text, qsizetype at)
{
    return text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate() ? 2 : 1;
}

// Digits and Latin letters make up numbers and words that wrapping keeps whole.
bool isWordCharacter(QChar c)
{
    return c.isDigit() || (c.isLetter() && c.script() == QChar::Script_Latin);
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

// The characters of all runs in order, as the line breaking reads them.
struct Cell
{
    enum Kind {
        Character,
        LineFeed,
        Alignment, // the digit after a line feed: the next line's alignment, not drawn
        Skipped, // a carriage return
    };
    Kind kind = Character;
    int run = 0;
    qsizetype at = 0; // in the run's text
    qsizetype length = 1;
    double width = 0; // twips at the run's size, when wrapping
    bool word = false;
};

// The line breaking: where each line ends and how.
struct Break
{
    qsizetype cell = 0; // the line feed, or the first character of the next line
    bool lineFeed = false;
};

QList<Break> findBreaks(const QList<Cell> &cells, const QList<TextRun> &runs, double limit, bool wrap)
{
    QList<Break> breaks;
    qsizetype begin = 0;
    double width = 0;
    bool hasCharacters = false;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const Cell &cell = cells[i];
        if (cell.kind == Cell::LineFeed) {
            breaks.append({i, true});
            begin = i + 1;
            width = 0;
            hasCharacters = false;
            continue;
        }
        if (cell.kind != Cell::Character)
            continue;
        if (wrap) {
            width += cell.width;
            // Bold text is measured wider than it prints; it may run a little further.
            const double k = runs[cell.run].Bold ? 0.9 : 1.0;
            // A character wider than the box stays alone on its line rather than
            // pushing empty lines forever.
            if (hasCharacters && k * width > limit) {
                qsizetype at = i;
                // A number or a Latin word moves to the next line whole, when the line
                // has another place to break; otherwise it breaks like any text.
                if (cell.word) {
                    qsizetype start = i;
                    for (qsizetype j = i - 1; j >= begin; --j) {
                        if (cells[j].kind == Cell::Skipped)
                            continue;
                        if (cells[j].kind != Cell::Character || !cells[j].word)
                            break;
                        start = j;
                    }
                    const bool before = std::any_of(cells.begin() + begin, cells.begin() + start,
                        [](const Cell &c) { return c.kind == Cell::Character; });
                    if (before)
                        at = start;
                }
                breaks.append({at, false});
                begin = at;
                width = 0;
                hasCharacters = false;
                i = at - 1; // the next line starts with the character at the break
                continue;
            }
        }
        hasCharacters = true;
    }
    return breaks;
}

// The font measures a line is placed with, at the runs' own sizes.
struct LineMeasure
{
    double natural = 0;
    double tallest = 0;
};

LineMeasure measureLine(const QList<TextRun> &runs)
{
    LineMeasure m;
    for (const TextRun &run : runs) {
        const TextExtent extent = MeasureText(run, run.RunText, RunPoints(run));
        m.natural += extent.width;
        m.tallest = std::max(m.tallest, extent.height);
    }
    return m;
}

// Places one line whose start is (x, y) in twips.
PlacedLine placeLine(const LabelObject &object, const QRectF &labelRect, const TextDevice &device, double x,
    double y, const TextLine &line)
{
    PlacedLine placed;
    placed.height = line.height;
    placed.alignment = line.alignment;
    const LineMeasure m = measureLine(line.runs);
    placed.naturalWidth = m.natural;

    double available = object.Width;
    if (device.limitToLabel)
        available = std::min(available, labelRect.right() - x);
    const double factor = ShrinkFactor(available, m.natural, line.runs);
    placed.shrink = factor;

    // A line that had to shrink starts at its start whatever its alignment.
    double offset = 0;
    if (line.alignment != 0 && factor <= 1 && object.Width > m.natural)
        offset = (object.Width - m.natural) * (line.alignment == 1 ? 1.0 : 0.5);

    const double ptx = device.pixelTwipsX;
    const double pty = device.pixelTwipsY;
    const bool turned = object.Tag != 0;
    const double a = object.Tag * RadiansPerDegree;
    const double sinA = turned ? std::sin(a) : 0.0;
    const double cosA = turned ? std::cos(a) : 1.0;
    double penX = turned ? x : x + offset;
    double penY = y;
    for (const TextRun &run : line.runs) {
        PlacedRun r;
        r.run = run;
        r.points = pointsAtLeastOne(double(run.FontSize) / factor);
        const TextExtent extent = MeasureText(run, run.RunText, r.points);
        // Smaller runs sit lower: all runs of a line share its bottom.
        const double drop = m.tallest - extent.height;
        if (!turned) {
            r.x = penX;
            r.y = nearest(y + drop);
            penX = nearest(penX + extent.width);
        } else {
            r.x = nearest(penX + sinA * drop);
            r.y = nearest(penY + cosA * drop);
            if (offset != 0) {
                r.x += offset * cosA;
                r.y -= offset * sinA;
            }
            // Runs follow one another along the turned baseline.
            penX = nearest(penX + cosA * extent.width);
            penY = nearest(penY - sinA * extent.width);
        }
        r.device = QPoint(devicePixel(r.x / ptx), devicePixel(r.y / pty));
        placed.runs.append(std::move(r));
    }
    return placed;
}

} // namespace

double RunPoints(const TextRun &run)
{
    return pointsAtLeastOne(run.FontSize);
}

TextExtent MeasureText(const TextRun &run, QStringView text, double points)
{
    DesignFont &font = designFont(run);
    const double scale = twipsPerReferencePixel(points);
    return TextExtent {text.isEmpty() ? 0.0 : font.advance(text) * scale, font.height() * scale};
}

double ShrinkFactor(double available, double natural, const QList<TextRun> &runs)
{
    if (fits(natural, available))
        return 1;
    if (!(available > 0))
        return MaxShrink;
    double factor = natural / available;
    // Three steps of 5 % at most settle a line that still does not fit. Design widths
    // scale with the size, so the first step always does; it is a margin the line has
    // always had.
    for (int step = 0; step < 3; ++step) {
        double width = 0;
        for (const TextRun &run : runs)
            width += MeasureText(run, run.RunText, RunPoints(run) / factor).width;
        factor *= 1.05;
        if (fits(width, available))
            break;
    }
    return factor;
}

namespace {

// The whole pixels a run's font is made in on a device, and what one of them stands for.
struct RunFontSize
{
    int pixels = 1;
    double twipsPerPixel = 0;
    double ascent = 0;
};

RunFontSize runFontSize(const TextRun &run, double points, double pixelTwipsX, double pixelTwipsY)
{
    // The run's size in the device's pixels; the font comes in whole pixels near it
    // and the scale makes up the rest.
    const double twips = points * 20.0;
    const double exact = std::min(twips / std::min(pixelTwipsX, pixelTwipsY), MaxFontPixels);
    const double pixels = std::clamp(nearest(exact), 1.0, MaxFontPixels);
    RunFontSize size;
    size.pixels = int(pixels);
    size.twipsPerPixel = twips / pixels;
    if (!(exact > 0) || !std::isfinite(size.twipsPerPixel))
        size.twipsPerPixel = 0;
    else if (exact >= MaxFontPixels)
        size.twipsPerPixel = MaxFontPixels * std::min(pixelTwipsX, pixelTwipsY) / pixels;
    size.ascent = designFont(run).ascent() * pixels / ReferencePixels;
    return size;
}

} // namespace

RunFont CreateRunFont(const TextRun &run, double points, double pixelTwipsX, double pixelTwipsY)
{
    const RunFontSize size = runFontSize(run, points, pixelTwipsX, pixelTwipsY);
    RunFont f;
    f.font = baseFont(run.FontName, run.Bold, run.Italic);
    f.font.setPixelSize(size.pixels);
    f.font.setUnderline(run.Underline);
    f.font.setStrikeOut(run.StrikeOut);
    f.twipsPerPixel = size.twipsPerPixel;
    f.ascent = size.ascent;
    return f;
}

QList<TextLine> LayoutTextLines(const LabelObject &object, const QList<TextRun> &runs)
{
    const bool wrap = object.Tag2 != 0;

    // The characters of all runs, and where each run starts among them.
    QList<Cell> cells;
    QList<qsizetype> runStart;
    runStart.reserve(runs.size());
    bool alignmentPending = false; // the character after a line feed is the next line's digit
    for (int r = 0; r < runs.size(); ++r) {
        const TextRun &run = runs[r];
        runStart.append(cells.size());
        const QString &text = run.RunText;
        // Widths at 100 % and the run's own size: the same at every zoom.
        DesignFont &font = designFont(run);
        const double scale = twipsPerReferencePixel(RunPoints(run));
        for (qsizetype i = 0; i < text.size();) {
            Cell cell;
            cell.run = r;
            cell.at = i;
            cell.length = characterLength(text, i);
            i += cell.length;
            const QChar c = text[cell.at];
            if (alignmentPending) {
                cell.kind = Cell::Alignment;
                alignmentPending = false;
            } else if (c == QLatin1Char('\n')) {
                cell.kind = Cell::LineFeed;
                alignmentPending = true;
            } else if (c == QLatin1Char('\r')) {
                cell.kind = Cell::Skipped;
            } else {
                cell.word = isWordCharacter(c);
                if (wrap)
                    cell.width = font.advance(QStringView(text).mid(cell.at, cell.length)) * scale;
            }
            cells.append(cell);
        }
    }

    QList<Break> breaks = findBreaks(cells, runs, object.Width, wrap);
    breaks.append({cells.size(), false}); // the end of the text ends the last line

    // Each line holds the run in force where it starts, and every run that starts up to
    // and including its break: a run that starts with the character that wraps is
    // begun in the line before, as the drawing always had it.
    QList<TextLine> lines;
    lines.reserve(breaks.size());
    qsizetype begin = 0;
    qsizetype previousBreak = -1;
    int alignment = object.Cont.isEmpty() ? 0 : alignmentOf(object.Cont[0]);
    // Runs start in order, so each line takes up the runs where the line before stopped:
    // the work stays linear in the runs and lines of any text.
    int nextRun = 0;
    for (const Break &b : breaks) {
        TextLine line;
        line.alignment = alignment;
        QList<int> indexes; // the line's runs, in order
        if (previousBreak >= 0)
            indexes.append(cells[previousBreak].run);
        while (nextRun < runs.size() && runStart[nextRun] <= previousBreak)
            ++nextRun;
        for (; nextRun < runs.size() && runStart[nextRun] <= b.cell; ++nextRun)
            if (indexes.isEmpty() || nextRun > indexes.last())
                indexes.append(nextRun);
        for (int r : indexes) {
            TextRun piece = runs[r];
            piece.RunText.clear();
            line.runs.append(piece);
            line.height
                = std::max(line.height, MeasureText(runs[r], QStringView(), RunPoints(runs[r])).height);
        }
        // The cells of the line come in run order, as its runs do.
        qsizetype slot = 0;
        for (qsizetype i = begin; i < b.cell; ++i) {
            const Cell &cell = cells[i];
            if (cell.kind == Cell::Alignment) {
                line.alignment = alignmentOf(runs[cell.run].RunText[cell.at]);
            } else if (cell.kind == Cell::Character) {
                while (slot < indexes.size() && indexes[slot] != cell.run)
                    ++slot;
                line.runs[slot].RunText.append(runs[cell.run].RunText.constData() + cell.at, cell.length);
            }
        }
        // After a line feed the next line is left-aligned unless its digit says
        // otherwise; after a wrap the alignment stays.
        alignment = b.lineFeed ? 0 : line.alignment;
        lines.append(std::move(line));
        begin = b.lineFeed ? b.cell + 1 : b.cell;
        previousBreak = b.cell;
        if (previousBreak >= cells.size())
            break;
    }
    return lines;
}

TextLayout LayoutTextObject(const LabelObject &object, const QRectF &labelRect, const TextDevice &device)
{
    TextLayout layout;
    layout.angle = object.Tag;
    if (object.Cont.isEmpty())
        return layout;
    QList<TextRun> runs;
    if (ParseTextRuns(object.Cont, runs) < 0)
        return layout;

    const QList<TextLine> lines = LayoutTextLines(object, runs);
    double textHeight = 0;
    for (const TextLine &line : lines)
        textHeight += line.height;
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
        bottom += line.height;
        // A line whose bottom falls below the box is not drawn, nor any after it.
        if (bottom > object.Height)
            break;
        layout.lines.append(placeLine(object, labelRect, device, x, y, line));
        if (!turned) {
            y += line.height + spread;
        } else {
            y = nearest(y + cosA * line.height);
            x = nearest(x + sinA * line.height);
        }
    }
    return layout;
}

namespace {

// The fonts drawing asks for, each made once and kept with the device it was resolved
// for: a label job draws the same few fonts thousands of times, and a QFont that Qt has
// resolved before finds its glyphs without another search through the font database.
struct DeviceFontKey
{
    QString family;
    quint8 style = 0; // bold, italic, underline, strike out
    int pixels = 0;
    const QPaintDevice *device = nullptr;
    int dpi = 0;
    bool operator==(const DeviceFontKey &other) const = default;
};

size_t qHash(const DeviceFontKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.family, key.style, key.pixels, key.device, key.dpi);
}

const QFont &deviceFont(const TextRun &run, int pixels, const QPaintDevice *device)
{
    // One cache per thread: fonts are not shared between threads.
    thread_local QHash<DeviceFontKey, QFont> fonts;
    const int dpi = device ? device->logicalDpiY() : 0;
    const DeviceFontKey key {run.FontName,
        quint8((run.Bold ? 1 : 0) | (run.Italic ? 2 : 0) | (run.Underline ? 4 : 0) | (run.StrikeOut ? 8 : 0)),
        pixels, device, dpi};
    const auto known = fonts.constFind(key);
    if (known != fonts.constEnd())
        return *known;
    if (fonts.size() >= MaxCachedFonts * 4)
        fonts.clear();
    QFont font = baseFont(run.FontName, run.Bold, run.Italic);
    font.setPixelSize(pixels);
    font.setUnderline(run.Underline);
    font.setStrikeOut(run.StrikeOut);
    if (device)
        font = QFont(font, device);
    return *fonts.insert(key, font);
}

// A level run on a PDF page, as glyphs: the characters looked up in the run's font
// once per distinct text, their advances those of the font of whole pixels that drawing
// the text would have used, scaled to the run's exact size. Drawn so, a run needs no
// transform of its own (which a PDF saves and restores with the pen around every run)
// and no shaping. Null when the text needs what only drawing it as text gives: a
// character the font lacks (another font stands in), a control character.
struct GlyphRunKey
{
    DeviceFontKey font;
    double scale = 1; // device pixels per pixel of the font
    QString text;
    bool operator==(const GlyphRunKey &other) const = default;
};

size_t qHash(const GlyphRunKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.font, key.scale, key.text);
}

const QGlyphRun *levelGlyphRun(const TextRun &run, int pixels, double scale, const QPaintDevice *device)
{
    thread_local QHash<GlyphRunKey, std::optional<QGlyphRun>> runs;
    thread_local QHash<QPair<DeviceFontKey, double>, QPair<QRawFont, QRawFont>> rawFonts;
    const QFont &font = deviceFont(run, pixels, device);
    GlyphRunKey key {{run.FontName, quint8((run.Bold ? 1 : 0) | (run.Italic ? 2 : 0)), pixels, device,
                         device ? device->logicalDpiY() : 0},
        scale, run.RunText};
    const auto known = runs.constFind(key);
    if (known != runs.constEnd())
        return known->has_value() ? &**known : nullptr;
    // Labels of a long job bring new texts all the time; the cache stays small.
    if (runs.size() >= 256)
        runs.clear();
    std::optional<QGlyphRun> glyphRun;
    const bool controls = std::any_of(run.RunText.cbegin(), run.RunText.cend(),
        [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
    if (controls) {
        runs.insert(key, glyphRun);
        return nullptr;
    }
    auto raw = rawFonts.constFind(qMakePair(key.font, scale));
    if (raw == rawFonts.constEnd()) {
        if (rawFonts.size() >= MaxCachedFonts * 4)
            rawFonts.clear();
        QRawFont whole = QRawFont::fromFont(font);
        QRawFont exact = whole;
        if (exact.isValid())
            exact.setPixelSize(whole.pixelSize() * scale);
        raw = rawFonts.insert(qMakePair(key.font, scale), qMakePair(whole, exact));
    }
    const QRawFont &whole = raw->first;
    const QRawFont &exact = raw->second;
    if (whole.isValid() && exact.isValid()) {
        const QList<quint32> glyphs = whole.glyphIndexesForString(run.RunText);
        if (!glyphs.isEmpty() && !glyphs.contains(0u)) {
            const QList<QPointF> advances = whole.advancesForGlyphIndexes(glyphs);
            QList<QPointF> positions;
            positions.reserve(glyphs.size());
            double x = 0;
            for (const QPointF &advance : advances) {
                positions.append(QPointF(x, 0));
                x += advance.x() * scale;
            }
            QGlyphRun g;
            g.setRawFont(exact);
            g.setGlyphIndexes(glyphs);
            g.setPositions(positions);
            glyphRun = g;
        }
    }
    const auto stored = runs.insert(key, glyphRun);
    return stored->has_value() ? &**stored : nullptr;
}

} // namespace

bool DrawTextLine(
    QPainter &target, const TextLayout &layout, const PlacedLine &line, const TextDevice &device)
{
    if (!target.isActive())
        return true;
    const QTransform saved = target.worldTransform();
    // A PDF (a file, or the job a printer's driver gets) keeps every change of the
    // transform as text of the page; screens and pictures draw runs as text.
    const bool pdf = target.paintEngine() && target.paintEngine()->type() == QPaintEngine::Pdf;
    for (const PlacedRun &r : line.runs) {
        if (r.run.RunText.isEmpty())
            continue;
        const RunFontSize font = runFontSize(r.run, r.points, device.pixelTwipsX, device.pixelTwipsY);
        if (!(font.twipsPerPixel > 0))
            continue;
        if (pdf && layout.angle == 0 && device.pixelTwipsX == device.pixelTwipsY && !r.run.Underline
            && !r.run.StrikeOut) {
            const double scale = font.twipsPerPixel / device.pixelTwipsX;
            if (const QGlyphRun *glyphs = levelGlyphRun(r.run, font.pixels, scale, target.device())) {
                if (target.worldTransform() != saved)
                    target.setWorldTransform(saved);
                target.setPen(colorFromValue(r.run.RunColor));
                target.drawGlyphRun(QPointF(r.device.x(), r.device.y() + font.ascent * scale), *glyphs);
                continue;
            }
        }
        // From the run's corner on the device, through twips (where the text turns),
        // to the font's own pixels.
        QTransform t = saved;
        t.translate(r.device.x(), r.device.y());
        t.scale(1.0 / device.pixelTwipsX, 1.0 / device.pixelTwipsY);
        if (layout.angle != 0)
            t.rotate(-layout.angle); // counter-clockwise on the page
        t.scale(font.twipsPerPixel, font.twipsPerPixel);
        target.setWorldTransform(t);
        target.setPen(colorFromValue(r.run.RunColor));
        target.setFont(deviceFont(r.run, font.pixels, target.device()));
        target.drawText(QPointF(0, font.ascent), r.run.RunText);
    }
    if (target.worldTransform() != saved)
        target.setWorldTransform(saved);
    return false;
}

void DrawTextObject(QPainter &target, const LabelObject &object, const QRectF &labelRect)
{
    if (object.Cont.isEmpty() || !target.isActive())
        return;
    const ScaleValues &scale = sharedScale();
    TextDevice device;
    device.pixelTwipsX = scale.PixelTwipsX;
    device.pixelTwipsY = scale.PixelTwipsY;
    device.limitToLabel = renderState().MergeMode;
    if (!(device.pixelTwipsX > 0) || !(device.pixelTwipsY > 0))
        return;
    const TextLayout layout = LayoutTextObject(object, labelRect, device);

    const QFont savedFont = target.font();
    const QPen savedPen = target.pen();
    for (const PlacedLine &line : layout.lines)
        if (DrawTextLine(target, layout, line, device))
            break;
    target.setPen(savedPen);
    target.setFont(savedFont);
}
