/*
 * Writes a PDF file front to back on a QIODevice, never seeking back. Drawing calls append
 * operators to the content of the open page, which endPage compresses and writes out. Text goes
 * through fontFor and drawRun, which note the glyphs used, so fonts can be written only in finish,
 * after the last page. Objects are numbered before they are written, and m_offsets keeps where
 * each one starts for the cross-reference table that finish writes at the end. A failure anywhere
 * sets m_failed, which stays set and turns the later results false.
 */
#include "print/pdfpagewriter.h"

#include <QDateTime>
#include <QFont>
#include <QGlyphRun>
#include <QIODevice>
#include <QMap>
#include <QPainterPath>
#include <QSet>
#include <QTextLayout>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>

namespace {

// A page 210 mm wide becomes 595.276 points.
constexpr double PointsPerMm = 72.0 / 25.4;
// Once this much is waiting, write hands it to the device.
constexpr qint64 OutChunk = 256 * 1024;

// Out of range reads give 0, so an absent or short font table reads as zeros and callers need no
// check of their own.
quint16 u16(const QByteArray &table, qsizetype at)
{
    if (at < 0 || at + 2 > table.size())
        return 0;
    return qFromBigEndian<quint16>(table.constData() + at);
}

// The same two bytes taken as two's complement: FFFF reads as -1.
qint16 s16(const QByteArray &table, qsizetype at)
{
    return qint16(u16(table, at));
}

quint32 u32(const QByteArray &table, qsizetype at)
{
    if (at < 0 || at + 4 > table.size())
        return 0;
    return qFromBigEndian<quint32>(table.constData() + at);
}

void put16(QByteArray &out, quint16 v)
{
    char b[2];
    qToBigEndian(v, b);
    out.append(b, 2);
}

void put32(QByteArray &out, quint32 v)
{
    char b[4];
    qToBigEndian(v, b);
    out.append(b, 4);
}

// Adds the data up as big-endian 32-bit words, overflow wrapping round. A short tail counts as if
// filled with zero bytes, so the sum is the same before and after padding: the bytes 00 00 00 01
// 02 give 02000001.
quint32 tableChecksum(const QByteArray &data)
{
    quint32 sum = 0;
    const qsizetype whole = data.size() / 4 * 4;
    for (qsizetype i = 0; i < whole; i += 4)
        sum += qFromBigEndian<quint32>(data.constData() + i);
    if (whole < data.size()) {
        char last[4] = {0, 0, 0, 0};
        std::copy(data.constData() + whole, data.constData() + data.size(), last);
        sum += qFromBigEndian<quint32>(last);
    }
    return sum;
}

// A number as PDF writes it: at most three decimals, no trailing zeros.
void appendNumber(QByteArray &out, double v)
{
    // PDF has no notation for infinity or NaN, and llround has no defined result for them.
    if (!std::isfinite(v))
        v = 0;
    // Working in whole thousandths avoids exponents and the locale's decimal sign. For -1.25, t is
    // -1250, the parts are 1 and 250, and the result is "-1.25"; -0.0001 rounds to 0 and loses its
    // sign.
    long long t = std::llround(v * 1000);
    char buf[32];
    char *p = buf;
    if (t < 0) {
        *p++ = '-';
        t = -t;
    }
    p = std::to_chars(p, buf + sizeof buf, t / 1000).ptr;
    int frac = int(t % 1000);
    if (frac != 0) {
        *p++ = '.';
        const char digits[3] = {char('0' + frac / 100), char('0' + frac / 10 % 10), char('0' + frac % 10)};
        int n = 3;
        while (n > 0 && digits[n - 1] == '0')
            --n;
        for (int i = 0; i < n; ++i)
            *p++ = digits[i];
    }
    out.append(buf, p - buf);
}

// Numbers separated by blanks, then the operator: "1 2 3 4 re\n" and the like.
void appendOp(QByteArray &out, std::initializer_list<double> numbers, const char *op)
{
    // Each number brings its own trailing blank, so the operator may be empty, as for the dash
    // list in strokeLine.
    for (const double n : numbers) {
        appendNumber(out, n);
        out += ' ';
    }
    out += op;
}

void appendInt(QByteArray &out, long long v)
{
    char buf[24];
    const char *end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    out.append(buf, end - buf);
}

// Only the low 16 bits are written, high digit first: 0x41 becomes 0041. Both glyph codes and
// UTF-16 units are written in this form.
void appendHex4(QByteArray &out, quint32 v)
{
    static const char hex[] = "0123456789ABCDEF";
    const char b[4] = {hex[(v >> 12) & 15], hex[(v >> 8) & 15], hex[(v >> 4) & 15], hex[v & 15]};
    out.append(b, 4);
}

// Compresses into a buffer of the worst-case size and cuts it to the real one. Even empty input
// gives a few bytes of zlib stream, so an empty result means failure, which writeStream relies on.
QByteArray deflated(const QByteArray &data)
{
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    // The fastest level: page content is mostly glyph numbers and coordinates that
    // compress well at any level, and the time of a long run is the compression's.
    if (compress2(reinterpret_cast<Bytef *>(out.data()), &size,
            reinterpret_cast<const Bytef *>(data.constData()), uLong(data.size()), Z_BEST_SPEED)
        != Z_OK)
        return {};
    out.truncate(qsizetype(size));
    return out;
}

// A PDF text string: UTF-16BE with its byte order mark, in hex.
QByteArray textString(const QString &text)
{
    // "A" becomes <FEFF0041>. Hex needs no escaping of brackets or backslashes in the title.
    QByteArray out("<FEFF");
    for (const QChar c : text)
        appendHex4(out, c.unicode());
    out += '>';
    return out;
}

// The code points of a text, surrogate pairs joined.
QList<char32_t> codePoints(const QString &text)
{
    QList<char32_t> out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // D83D followed by DE00 joins to 1F600, and the second half is skipped. A half without its
        // partner goes through as it is.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out << QChar::surrogateToUcs4(c, text.at(i + 1));
            ++i;
        } else {
            out << c.unicode();
        }
    }
    return out;
}

} // namespace

// One face used in the document, at whatever size. It gathers glyphs, widths and characters while
// pages are drawn, and writeFont turns them into PDF objects at the end.
struct PdfPageWriter::Font
{
    QRawFont raw;
    int index = 0; // /F<index>
    int object = 0; // the Type0 font object; 0 for a font drawn as outlines
    // When false, text in this face is filled as shapes and the face is left out of the resources.
    bool trueType = false;
    int unitsPerEm = 1000;
    bool boldFace = false; // the face's own outlines are bold, italic
    bool italicFace = false;
    QByteArray hmtx;
    // How many advance entries hmtx holds; the glyphs after them share the last advance.
    int horizontalMetrics = 0;
    QHash<quint32, QString> unicode; // glyph → the characters it was drawn for
    QMap<quint32, double> widths; // the glyphs drawn and their advances in 1/1000 em

    // Gives the advance in 1/1000 em and, by storing it, marks the glyph as used. The keys of
    // widths decide what goes into the embedded font, so a glyph written without this call would
    // be missing there. An advance of 1024 in a face of 2048 units gives 500.
    double width(quint32 glyph)
    {
        auto found = widths.constFind(glyph);
        if (found != widths.constEnd())
            return *found;
        // Entries are four bytes, advance first. With 3 entries, glyph 10 uses entry 2, at byte 8.
        const int m = horizontalMetrics > 0 ? std::min<qsizetype>(glyph, horizontalMetrics - 1) : 0;
        const double w = u16(hmtx, qsizetype(m) * 4) * 1000.0 / unitsPerEm;
        widths.insert(glyph, w);
        return w;
    }

    // Records which characters a glyph shows, for the text map: the first drawing of a
    // glyph decides (a glyph shared by two characters copies as the first).
    void learn(const QList<quint32> &glyphs, const QString &text, bool oneToOne)
    {
        // The short way counts UTF-16 units, so it needs exactly one glyph per unit. Glyph 0
        // stands for a missing character and is never mapped.
        if (oneToOne && glyphs.size() == text.size()) {
            for (qsizetype i = 0; i < glyphs.size(); ++i)
                if (glyphs.at(i) != 0 && !unicode.contains(glyphs.at(i)))
                    unicode.insert(glyphs.at(i), QString(text.at(i)));
            return;
        }
        // Anything else (pairs of surrogates, glyphs made of two characters): the
        // glyph each character has on its own.
        QSet<quint32> wanted;
        for (const quint32 g : glyphs)
            if (g != 0 && !unicode.contains(g))
                wanted.insert(g);
        if (wanted.isEmpty())
            return;
        // A letter and its combining mark may be drawn as the glyph of the letter
        // that has the mark: the composed forms are tried too.
        for (const QString &form : {text, text.normalized(QString::NormalizationForm_C)}) {
            for (const char32_t cp : codePoints(form)) {
                if (wanted.isEmpty())
                    return;
                const QString one = QString::fromUcs4(&cp, 1);
                const QList<quint32> own = raw.glyphIndexesForString(one);
                // remove succeeds only while the glyph is still unexplained, so the first
                // character that yields it wins, and the search can stop once the set is empty.
                if (own.size() == 1 && wanted.remove(own.first()))
                    unicode.insert(own.first(), one);
            }
        }
    }
};

PdfPageWriter::PdfPageWriter(QIODevice *out, const QSizeF &pageSizeMm, int resolution, const QString &title)
    : m_out(out), m_scale(72.0 / resolution), m_pagePoints(pageSizeMm * PointsPerMm), m_title(title)
{
    // Entry 0 belongs to the head of the free list in the cross-reference table. With it in place,
    // an object's number is its index in m_offsets.
    m_offsets.push_back(0);
    // The four bytes above 127 in the comment line make programs treat the file as binary.
    write(QByteArray("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"));
    // Every page names these two objects, so they need numbers now, though finish writes them
    // last.
    m_pagesObject = newObject();
    m_resourcesObject = newObject();
}

PdfPageWriter::~PdfPageWriter() = default;

// Reserves a number with offset -1. The caller must write the object before the file ends, or
// finish reports failure.
int PdfPageWriter::newObject()
{
    m_offsets.push_back(-1);
    return int(m_offsets.size() - 1);
}

void PdfPageWriter::write(const QByteArray &bytes)
{
    m_buffer += bytes;
    // Counts buffered bytes too, so m_written is the file position of the next byte whatever has
    // been flushed.
    m_written += bytes.size();
    if (m_buffer.size() >= OutChunk)
        flushOut();
}

void PdfPageWriter::flushOut()
{
    if (m_buffer.isEmpty())
        return;
    // A short write counts as failure. After one, nothing more is sent, but the buffer is still
    // emptied so that it does not grow.
    if (!m_failed && m_out->write(m_buffer) != m_buffer.size())
        m_failed = true;
    m_buffer.clear();
}

void PdfPageWriter::beginObject(int id)
{
    // The offset has to be taken before the object's header is written. Objects cannot be nested:
    // the body must follow, up to endobj, before the next one begins.
    m_offsets[size_t(id)] = m_written;
    QByteArray head;
    appendInt(head, id);
    head += " 0 obj\n";
    write(head);
}

// Packs first, because the compressed length stands in the dictionary ahead of the data. Extra
// keys must start with a blank, as they are added straight after the filter name.
void PdfPageWriter::writeStream(int id, const QByteArray &data, const QByteArray &extraKeys)
{
    const QByteArray packed = deflated(data);
    if (packed.isEmpty() && !data.isEmpty())
        m_failed = true;
    beginObject(id);
    QByteArray head("<< /Length ");
    appendInt(head, packed.size());
    head += " /Filter /FlateDecode";
    head += extraKeys;
    head += " >>\nstream\n";
    write(head);
    write(packed);
    write(QByteArray("\nendstream\nendobj\n"));
}

// Starts the content of a new page, closing one that is still open. The content is held in memory
// until endPage.
bool PdfPageWriter::beginPage()
{
    if (m_inPage && !endPage())
        return false;
    m_page.clear();
    m_page.reserve(128 * 1024);
    // Device pixels from the top left corner, y downwards.
    m_page += "q ";
    // Turns pixel (x, y) into the point (scale * x, height - scale * y). At 600 dpi the scale is
    // 0.12, so y = 100 lies 12 points below the top edge. The q before it is matched by the Q in
    // endPage.
    appendOp(m_page, {m_scale, 0, 0, -m_scale, 0, m_pagePoints.height()}, "cm\n");
    // A new content stream knows nothing of the last page's colours, so the first use must write
    // them again.
    m_fillColor.clear();
    m_strokeColor.clear();
    m_clipDepth = 0;
    m_inPage = true;
    return !m_failed;
}

bool PdfPageWriter::endPage()
{
    if (!m_inPage)
        return !m_failed;
    // Clips the caller left open are closed here, so that each q in the stream has its Q.
    while (m_clipDepth > 0)
        popClip();
    m_page += "Q\n";
    const int content = newObject();
    writeStream(content, m_page);
    const int page = newObject();
    beginObject(page);
    QByteArray dict("<< /Type /Page /Parent ");
    appendInt(dict, m_pagesObject);
    dict += " 0 R /MediaBox [0 0 ";
    appendNumber(dict, m_pagePoints.width());
    dict += ' ';
    appendNumber(dict, m_pagePoints.height());
    dict += "] /Resources ";
    appendInt(dict, m_resourcesObject);
    dict += " 0 R /Contents ";
    appendInt(dict, content);
    dict += " 0 R >>\nendobj\n";
    write(dict);
    m_pageObjects.push_back(page);
    m_inPage = false;
    m_page.clear();
    m_page.squeeze();
    // Each finished page goes to the device at once, so a write error shows in this page's result.
    flushOut();
    return !m_failed;
}

// Writes a colour operator only when it differs from the last one of its kind. The comparison is
// on the written text, so colours equal to three decimals count as the same. Alpha is not written.
void PdfPageWriter::color(const QColor &c, bool fill)
{
    QByteArray op;
    appendOp(op, {c.redF(), c.greenF(), c.blueF()}, fill ? "rg\n" : "RG\n");
    QByteArray &current = fill ? m_fillColor : m_strokeColor;
    if (op == current)
        return;
    current = op;
    m_page += op;
}

// Takes the rectangle by its top left corner, in pixels; the page matrix does the turning over.
void PdfPageWriter::fillRect(const QRectF &r, const QColor &c)
{
    color(c, true);
    appendOp(m_page, {r.x(), r.y(), r.width(), r.height()}, "re f\n");
}

void PdfPageWriter::strokeLine(
    const QPointF &from, const QPointF &to, double width, const QColor &c, const QList<double> &dashes)
{
    color(c, false);
    // Width, cap and dashes are set for every line, so none is inherited from the line before. An
    // empty list gives "[] 0 d", a solid line.
    appendOp(m_page, {width}, "w 0 J [");
    for (const double d : dashes)
        appendOp(m_page, {d}, "");
    m_page += "] 0 d ";
    appendOp(m_page, {from.x(), from.y()}, "m ");
    appendOp(m_page, {to.x(), to.y()}, "l S\n");
}

// Saves the state before clipping, since a clip can only shrink and restoring is the way to widen
// it again. Nested clips therefore show only their common area.
void PdfPageWriter::pushClip(const QRectF &r)
{
    m_page += "q ";
    appendOp(m_page, {r.x(), r.y(), r.width(), r.height()}, "re W n\n");
    ++m_clipDepth;
    // The colours set inside are undone by Q; set them afresh afterwards.
    m_fillColor.clear();
    m_strokeColor.clear();
}

void PdfPageWriter::popClip()
{
    // A Q without an open clip would undo the page matrix set in beginPage.
    if (m_clipDepth == 0)
        return;
    m_page += "Q\n";
    --m_clipDepth;
    m_fillColor.clear();
    m_strokeColor.clear();
}

// Finds the record for a face, or makes it on first use. The short list of recent raw fonts spares
// reading tables and building the key for every run.
PdfPageWriter::Font &PdfPageWriter::fontFor(const QRawFont &raw)
{
    for (const auto &recent : std::as_const(m_recentFonts))
        if (recent.first == raw)
            return *recent.second;

    const QByteArray head = raw.fontTable("head");
    // The size is not part of the key, so one face at 9 and 12 points is embedded once. The bytes
    // from head help to tell apart different font files with the same names.
    QByteArray key = raw.familyName().toUtf8() + '|' + raw.styleName().toUtf8() + '|'
        + QByteArray::number(raw.weight()) + '|' + QByteArray::number(int(raw.style())) + '|'
        + head.mid(8, 4).toHex() + head.mid(28, 16).toHex();
    Font *font = m_fontsByKey.value(key);
    if (!font) {
        // The record lives on the heap, so pointers to it stay good while m_fonts grows. Numbering
        // starts at 1.
        auto made = std::make_unique<Font>();
        font = made.get();
        font->raw = raw;
        font->index = int(m_fonts.size()) + 1;
        // The lower limit keeps a missing head table from causing a division by zero in the
        // widths.
        font->unitsPerEm = std::max<int>(16, u16(head, 18));
        // What the face itself is (not what was asked of it): head's macStyle, OS/2's
        // weight class and post's italic angle.
        const QByteArray os2 = raw.fontTable("OS/2");
        font->boldFace = (u16(head, 44) & 1) || u16(os2, 4) >= 600;
        font->italicFace = (u16(head, 44) & 2) || u32(raw.fontTable("post"), 4) != 0;
        const QByteArray hhea = raw.fontTable("hhea");
        font->horizontalMetrics = u16(hhea, 34);
        font->hmtx = raw.fontTable("hmtx");
        // Only a font that will be embedded may take an object number, because finish fails on
        // numbers that were never written.
        font->trueType = font->horizontalMetrics > 0 && embeds(raw);
        if (font->trueType)
            font->object = newObject();
        m_fontsByKey.insert(key, font);
        m_fonts.push_back(std::move(made));
    }
    m_recentFonts.prepend({raw, font});
    if (m_recentFonts.size() > 8)
        m_recentFonts.removeLast();
    return *font;
}

// Draws a ready run, taking the text to match it glyph for glyph where the counts agree. Without a
// requested font, the raw font's own weight and style decide.
void PdfPageWriter::drawGlyphRun(
    const QPointF &origin, const QGlyphRun &run, const QString &text, const QColor &c, const QFont *requested)
{
    drawRun(origin, run, text, true, c, requested);
}

// The common path for all text. Glyph positions are pixels relative to the origin; a run without
// one position per glyph is dropped.
void PdfPageWriter::drawRun(const QPointF &origin, const QGlyphRun &run, const QString &text, bool oneToOne,
    const QColor &c, const QFont *requested)
{
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    if (glyphs.isEmpty() || positions.size() != glyphs.size())
        return;
    const QRawFont raw = run.rawFont();
    Font &font = fontFor(raw);
    // Shapes carry no characters, so neither the text map nor the widths are touched.
    if (!font.trueType) {
        fillOutlines(origin, run, c);
        return;
    }
    font.learn(glyphs, text, oneToOne);
    const double size = raw.pixelSize();
    if (size <= 0)
        return;
    color(c, true);
    // A face without the bold or italic asked for: outlines thickened by a stroke of
    // the glyphs' colour, and slanted by a fifth of the height, as Qt does on paper.
    const bool bold = (requested ? requested->weight() : raw.weight()) >= QFont::DemiBold && !font.boldFace;
    const bool slant
        = (requested ? requested->style() : raw.style()) != QFont::StyleNormal && !font.italicFace;
    if (bold) {
        color(c, false);
        // Mode 2 fills and strokes each glyph; the line is 1 pixel wide for a size of 30.
        appendOp(m_page, {size / 30}, "w 2 Tr\n");
    }

    // One string per baseline: the glyphs advance by the font's own widths, and a
    // number between two of them moves the next one to where the run puts it.
    qsizetype i = 0;
    while (i < glyphs.size()) {
        const double y = positions.at(i).y();
        m_page += "BT /F";
        appendInt(m_page, font.index);
        m_page += " 1 Tf ";
        // The height is negative because the page matrix has turned y over and the glyphs would
        // stand on their heads. The third number leans the top of a glyph to the right.
        appendOp(m_page,
            {size, 0, slant ? size / 5 : 0, -size, origin.x() + positions.at(i).x(), origin.y() + y},
            "Tm [<");
        double pen = positions.at(i).x();
        for (; i < glyphs.size() && positions.at(i).y() == y; ++i) {
            const double shift = positions.at(i).x() - pen;
            // Numbers in a TJ array are thousandths of the size and are subtracted from the pen,
            // hence the sign: at size 20, a move of 2 pixels to the right is -100.
            const double thousandths = -shift * 1000.0 / size;
            // Smaller moves are left out, which keeps glyphs together in one string. The first
            // glyph never needs one, as the text matrix already stands on it.
            if (std::abs(thousandths) >= 0.5) {
                m_page += "> ";
                appendNumber(m_page, std::round(thousandths * 10) / 10);
                m_page += " <";
            }
            appendHex4(m_page, glyphs.at(i));
            // Also records the glyph for the embedded font.
            const double w = font.width(glyphs.at(i));
            pen = positions.at(i).x() + w * size / 1000.0;
        }
        m_page += ">] TJ ET\n";
    }
    // The render mode outlasts ET, so later text on the page would be bold as well.
    if (bold)
        m_page += "0 Tr\n";
}

// Gathers the shapes of the whole run into one path and fills it once. Glyph paths already run
// downwards in pixels, so they need no turning. A run of blanks gives an empty path and writes
// nothing, not even a colour.
void PdfPageWriter::fillOutlines(const QPointF &origin, const QGlyphRun &run, const QColor &c)
{
    const QRawFont raw = run.rawFont();
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    QPainterPath all;
    for (qsizetype i = 0; i < glyphs.size(); ++i)
        all.addPath(raw.pathForGlyph(glyphs.at(i)).translated(origin + positions.at(i)));
    if (all.isEmpty())
        return;
    color(c, true);
    pathOps(all);
    // f fills by the winding rule, f* by the even-odd rule.
    m_page += all.fillRule() == Qt::WindingFill ? "f\n" : "f*\n";
}

// Writes a path as PDF operators, leaving the painting to the caller. Each subpath is closed
// before the next begins and the last one after the loop, so the path must not be empty.
void PdfPageWriter::pathOps(const QPainterPath &path)
{
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            if (i > 0)
                m_page += "h ";
            appendOp(m_page, {e.x, e.y}, "m\n");
            break;
        case QPainterPath::LineToElement:
            appendOp(m_page, {e.x, e.y}, "l\n");
            break;
        case QPainterPath::CurveToElement:
            // Qt stores a curve as three elements, two control points and the end. They are taken
            // together, and i skips the two extra ones.
            if (i + 2 < path.elementCount()) {
                const QPainterPath::Element c2 = path.elementAt(i + 1);
                const QPainterPath::Element end = path.elementAt(i + 2);
                appendOp(m_page, {e.x, e.y, c2.x, c2.y, end.x, end.y}, "c\n");
                i += 2;
            }
            break;
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    m_page += "h ";
}

// Lays the text out as a single line and draws it with the origin on the baseline.
void PdfPageWriter::drawText(const QPointF &origin, const QString &text, const QFont &font, const QColor &c)
{
    if (text.isEmpty())
        return;
    QTextLayout layout(text, font);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
        layout.endLayout();
        return;
    }
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    // Layout positions count from the top of the line. With the baseline at 100 and an ascent of
    // 18, the line starts at 82 and its glyphs come out at 100 again.
    const QPointF at(origin.x(), origin.y() - line.ascent());
    // Qt hands the glyphs out by font, not in the order they stand: they are written
    // left to right, in pieces of one font, so that text is read back in its order.
    const QList<QGlyphRun> runs = layout.glyphRuns();
    // One glyph of the layout: its x for sorting, and the run and place to fetch it from.
    struct Piece
    {
        double x;
        int run;
        int glyph;
    };
    std::vector<Piece> pieces;
    for (int r = 0; r < runs.size(); ++r) {
        const QList<QPointF> positions = runs.at(r).positions();
        for (int g = 0; g < positions.size(); ++g)
            pieces.push_back({positions.at(g).x(), r, g});
    }
    // Stable, so that glyphs at the same x, such as a mark on its letter, keep the order Qt gave
    // them.
    std::stable_sort(pieces.begin(), pieces.end(), [](const Piece &a, const Piece &b) { return a.x < b.x; });
    for (size_t from = 0; from < pieces.size();) {
        size_t to = from + 1;
        // Sorted glyphs from runs 0, 0, 1, 0 make three pieces: two glyphs, one, and one.
        while (to < pieces.size() && pieces[to].run == pieces[from].run)
            ++to;
        const QGlyphRun &source = runs.at(pieces[from].run);
        const QList<quint32> sourceGlyphs = source.glyphIndexes();
        const QList<QPointF> sourcePositions = source.positions();
        QList<quint32> glyphs;
        QList<QPointF> positions;
        for (size_t i = from; i < to; ++i) {
            glyphs << sourceGlyphs.at(pieces[i].glyph);
            positions << sourcePositions.at(pieces[i].glyph);
        }
        QGlyphRun piece;
        piece.setRawFont(source.rawFont());
        piece.setGlyphIndexes(glyphs);
        piece.setPositions(positions);
        // The text is the whole string while the piece may be part of it, so glyphs cannot be
        // paired with characters by position.
        drawRun(at, piece, text, false, c, &font);
        from = to;
    }
}

// Writes all that had to wait for the last page: fonts, resources, page tree, info, catalog and
// the cross-reference table. Call it once, after the drawing. Results of endPage need no check
// here, since m_failed keeps them.
bool PdfPageWriter::finish()
{
    if (m_inPage)
        endPage();
    // A document without pages gets one blank page.
    if (m_pageObjects.empty()) {
        beginPage();
        endPage();
    }

    for (const auto &font : m_fonts)
        if (font->trueType)
            writeFont(*font);

    QByteArray fonts;
    for (const auto &font : m_fonts) {
        if (!font->trueType)
            continue;
        fonts += "/F";
        appendInt(fonts, font->index);
        fonts += ' ';
        appendInt(fonts, font->object);
        fonts += " 0 R ";
    }
    // All pages share this dictionary, so it lists every embedded font, whether or not a given
    // page uses it.
    beginObject(m_resourcesObject);
    write("<< /ProcSet [/PDF /Text] /Font << " + fonts + ">> >>\nendobj\n");

    beginObject(m_pagesObject);
    QByteArray kids("<< /Type /Pages /Kids [");
    for (size_t i = 0; i < m_pageObjects.size(); ++i) {
        appendInt(kids, m_pageObjects[i]);
        kids += (i % 10 == 9) ? " 0 R\n" : " 0 R ";
    }
    kids += "] /Count ";
    appendInt(kids, qint64(m_pageObjects.size()));
    kids += " >>\nendobj\n";
    write(kids);

    const int info = newObject();
    beginObject(info);
    // UTC, to agree with the Z written after the time.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    write("<< /Title " + textString(m_title) + " /Creator " + textString(m_title)
        + " /Producer (Solbit) /CreationDate (D:" + now.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1()
        + "Z) >>\nendobj\n");

    const int catalog = newObject();
    beginObject(catalog);
    QByteArray cat("<< /Type /Catalog /Pages ");
    appendInt(cat, m_pagesObject);
    cat += " 0 R >>\nendobj\n";
    write(cat);

    // Taken before the table is written, because startxref must point at its first byte.
    const qint64 xref = m_written;
    QByteArray table("xref\n0 ");
    appendInt(table, qint64(m_offsets.size()));
    table += "\n0000000000 65535 f \n";
    for (size_t i = 1; i < m_offsets.size(); ++i) {
        if (m_offsets[i] < 0)
            m_failed = true; // an object was promised and never written
        // Ten digits and ten more characters make the fixed 20 bytes per entry that let readers
        // find an object by its number. The lower limit keeps that shape for an unwritten object.
        table += QByteArray::number(std::max<qint64>(0, m_offsets[i])).rightJustified(10, '0');
        table += " 00000 n \n";
    }
    table += "trailer\n<< /Size ";
    appendInt(table, qint64(m_offsets.size()));
    table += " /Root ";
    appendInt(table, catalog);
    table += " 0 R /Info ";
    appendInt(table, info);
    table += " 0 R >>\nstartxref\n";
    appendInt(table, xref);
    table += "\n%%EOF\n";
    write(table);
    flushOut();
    return !m_failed;
}

// Writes the chain of objects for one face: the Type0 font, its descendant with the widths, the
// descriptor, the font program and the text map. Glyph numbers serve as character codes
// throughout. It must run after all drawing, when the widths and characters are complete.
void PdfPageWriter::writeFont(Font &font)
{
    const QByteArray head = font.raw.fontTable("head");
    const QByteArray hhea = font.raw.fontTable("hhea");
    const double k = 1000.0 / font.unitsPerEm;

    // The name: the family's letters and digits, behind the six letters that mark a
    // subset (its own for every font of the document).
    QByteArray name;
    // Only ASCII is kept; a family and style without such letters or digits become "Font".
    for (const QChar ch : font.raw.familyName() + font.raw.styleName())
        if (ch.unicode() < 128 && ch.isLetterOrNumber())
            name += char(ch.unicode());
    if (name.isEmpty())
        name = "Font";
    QByteArray tag;
    // The index in base 26, lowest digit first: font 1 gets BAAAAA, font 27 gets BBAAAA.
    for (int n = font.index, i = 0; i < 6; ++i, n /= 26)
        tag += char('A' + n % 26);
    name = tag + '+' + name;

    // All numbers are reserved first, as each object names others that are written after it.
    const int descendant = newObject();
    const int descriptor = newObject();
    const int program = newObject();
    const int toUnicode = newObject();

    beginObject(font.object);
    QByteArray type0(
        "<< /Type /Font /Subtype /Type0 /BaseFont /" + name + " /Encoding /Identity-H /DescendantFonts [");
    appendInt(type0, descendant);
    type0 += " 0 R] /ToUnicode ";
    appendInt(type0, toUnicode);
    type0 += " 0 R >>\nendobj\n";
    write(type0);

    beginObject(descendant);
    QByteArray cid("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name
        + " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor ");
    appendInt(cid, descriptor);
    cid += " 0 R /CIDToGIDMap /Identity /DW 1000 /W [";
    // Runs of consecutive glyphs share one array.
    qint64 next = -2;
    // The map is sorted, so neighbours follow each other: glyphs 5, 6 and 9 become "5 [w w]" and
    // "9 [w]". The start value -2 matches no glyph and tells that no array is open.
    for (auto it = font.widths.constBegin(); it != font.widths.constEnd(); ++it) {
        if (qint64(it.key()) != next) {
            if (next != -2)
                cid += "]\n";
            appendInt(cid, it.key());
            cid += " [";
        } else {
            cid += ' ';
        }
        appendNumber(cid, it.value());
        next = qint64(it.key()) + 1;
    }
    if (next != -2)
        cid += ']';
    cid += "] >>\nendobj\n";
    write(cid);

    beginObject(descriptor);
    QByteArray desc("<< /Type /FontDescriptor /FontName /" + name + " /Flags 4 /FontBBox [");
    // The four corners of the face's bounding box, scaled from font units to 1/1000 em.
    for (const int at : {36, 38, 40, 42}) {
        appendNumber(desc, std::round(s16(head, at) * k));
        desc += at == 42 ? "]" : " ";
    }
    const double ascent = std::round(s16(hhea, 4) * k);
    desc += " /ItalicAngle 0 /Ascent ";
    appendNumber(desc, ascent);
    desc += " /Descent ";
    appendNumber(desc, std::round(s16(hhea, 6) * k));
    desc += " /CapHeight ";
    appendNumber(desc, ascent);
    desc += " /StemV 80 /FontFile2 ";
    appendInt(desc, program);
    desc += " 0 R >>\nendobj\n";
    write(desc);

    // Length1 is the size before compression, so the subset has to be ready before its stream is
    // written.
    const QByteArray subset = subsetTrueType(font.raw, font.widths.keys());
    QByteArray length1(" /Length1 ");
    appendInt(length1, subset.size());
    writeStream(program, subset, length1);

    // Maps glyph codes back to characters for copying and searching; it has no part in how the
    // text looks.
    QByteArray cmap("/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                    "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                    "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                    "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n");
    // The hash has no order of its own; sorting lists the codes in rising order.
    QList<quint32> mapped;
    for (auto it = font.unicode.constBegin(); it != font.unicode.constEnd(); ++it)
        if (!it.value().isEmpty())
            mapped << it.key();
    std::sort(mapped.begin(), mapped.end());
    // A block may hold at most 100 entries, so 250 glyphs are written as 100, 100 and 50.
    for (qsizetype from = 0; from < mapped.size(); from += 100) {
        const qsizetype n = std::min<qsizetype>(100, mapped.size() - from);
        appendInt(cmap, n);
        cmap += " beginbfchar\n";
        for (qsizetype i = from; i < from + n; ++i) {
            cmap += '<';
            appendHex4(cmap, mapped.at(i));
            cmap += "> <";
            // UTF-16 units, so a character outside the basic plane gives eight digits.
            for (const QChar ch : font.unicode.value(mapped.at(i)))
                appendHex4(cmap, ch.unicode());
            cmap += ">\n";
        }
        cmap += "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    writeStream(toUnicode, cmap);
}

// The loca table exists only in fonts with TrueType outlines, so faces with PostScript outlines
// are drawn as shapes instead.
bool PdfPageWriter::embeds(const QRawFont &font)
{
    return font.isValid() && font.fontTable("head").size() >= 54 && !font.fontTable("loca").isEmpty();
}

// Builds a smaller font file with the outlines of the wanted glyphs only. Glyph numbers stay as
// they were, which the identity mapping in writeFont depends on. An essential table that is
// missing or too short gives an empty result.
QByteArray PdfPageWriter::subsetTrueType(const QRawFont &raw, const QList<quint32> &wanted)
{
    QByteArray head = raw.fontTable("head");
    const QByteArray maxp = raw.fontTable("maxp");
    const QByteArray loca = raw.fontTable("loca");
    const QByteArray glyf = raw.fontTable("glyf");
    if (head.size() < 54 || maxp.size() < 6 || loca.isEmpty() || glyf.isEmpty())
        return {};
    const int glyphCount = u16(maxp, 4);
    const bool longOffsets = s16(head, 50) != 0;
    // Finds a glyph's bytes in glyf. Short offsets are stored halved, so 100 means byte 200. False
    // for a number past the last glyph or a range outside the table.
    auto glyphRange = [&](quint32 g, quint32 *start, quint32 *end) {
        if (g >= quint32(glyphCount))
            return false;
        if (longOffsets) {
            *start = u32(loca, qsizetype(g) * 4);
            *end = u32(loca, qsizetype(g) * 4 + 4);
        } else {
            *start = u16(loca, qsizetype(g) * 2) * 2u;
            *end = u16(loca, qsizetype(g) * 2 + 2) * 2u;
        }
        return *start <= *end && *end <= quint32(glyf.size());
    };

    // The glyphs drawn, glyph 0 and every glyph a composite among them is made of.
    QSet<quint32> keep;
    QList<quint32> todo = wanted;
    todo << 0;
    while (!todo.isEmpty()) {
        const quint32 g = todo.takeLast();
        // Parts shared by several glyphs are followed once, and glyphs that refer to each other
        // cannot loop for ever.
        if (keep.contains(g))
            continue;
        quint32 start = 0, end = 0;
        if (!glyphRange(g, &start, &end))
            continue;
        keep.insert(g);
        // A glyph starts with a 10-byte header whose first number is the count of contours; a
        // negative count marks a composite.
        if (end - start < 10 || s16(glyf, start) >= 0)
            continue;
        qsizetype at = qsizetype(start) + 10;
        for (int guard = 0; guard < 1024 && at + 4 <= qsizetype(end); ++guard) {
            const quint16 flags = u16(glyf, at);
            todo << u16(glyf, at + 2);
            // Flags and glyph number take 4 bytes, then come the offsets as words or bytes, then
            // one, two or four scale values of 2 bytes. With flags 0x0021 the next part is 8 bytes
            // on, and bit 0x0020 says that there is one.
            at += 4 + ((flags & 0x0001) ? 4 : 2);
            if (flags & 0x0008)
                at += 2;
            else if (flags & 0x0040)
                at += 4;
            else if (flags & 0x0080)
                at += 8;
            if (!(flags & 0x0020))
                break;
        }
    }

    QByteArray newGlyf;
    QByteArray newLoca;
    // A dropped glyph starts where the next one does, which makes it empty but keeps its number.
    // That is why hmtx and maxp can be copied unchanged.
    for (int g = 0; g < glyphCount; ++g) {
        put32(newLoca, quint32(newGlyf.size()));
        quint32 start = 0, end = 0;
        if (keep.contains(quint32(g)) && glyphRange(quint32(g), &start, &end)) {
            newGlyf.append(glyf.constData() + start, end - start);
            while (newGlyf.size() % 4)
                newGlyf += '\0';
        }
    }
    // One entry more than there are glyphs, to give the last one its end.
    put32(newLoca, quint32(newGlyf.size()));

    // head: long offsets, and the whole-font checksum filled in at the end.
    qToBigEndian<quint16>(1, head.data() + 50);
    // Zero while the sums below are taken, since the field must not count towards them.
    qToBigEndian<quint32>(0, head.data() + 8);

    QList<QPair<QByteArray, QByteArray>> tables;
    // The tags are in rising order, as the table directory requires; tables the font lacks are
    // left out.
    for (const char *tag : {"cvt ", "fpgm", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "prep"}) {
        QByteArray data;
        const QByteArray t(tag);
        if (t == "glyf")
            data = newGlyf;
        else if (t == "loca")
            data = newLoca;
        else if (t == "head")
            data = head;
        else
            data = raw.fontTable(tag);
        if (!data.isEmpty())
            tables << qMakePair(t, data);
    }

    QByteArray out;
    const quint16 count = quint16(tables.size());
    quint16 power = 1, log2 = 0;
    // The largest power of two within the count, for the directory's search fields: 9 tables give
    // 8 and 3, written as 128, 3 and 16.
    while (power * 2 <= count)
        power *= 2, ++log2;
    put32(out, 0x00010000);
    put16(out, count);
    put16(out, quint16(power * 16));
    put16(out, log2);
    put16(out, quint16(count * 16 - power * 16));
    // The data follows a 12-byte header and 16 bytes per table, so with 9 tables it starts at 156.
    quint32 offset = quint32(12 + 16 * count);
    qsizetype headOffset = -1;
    for (const auto &t : std::as_const(tables)) {
        out += t.first;
        put32(out, tableChecksum(t.second));
        put32(out, offset);
        put32(out, quint32(t.second.size()));
        if (t.first == "head")
            headOffset = offset;
        // Rounded up to four bytes, which must match the padding written in the loop below.
        offset += quint32((t.second.size() + 3) / 4 * 4);
    }
    for (const auto &t : std::as_const(tables)) {
        out += t.second;
        while (out.size() % 4)
            out += '\0';
    }
    // Has to come last, over the complete file. The sum was taken with the field at zero, so once
    // the difference is stored the whole file adds up to the constant.
    if (headOffset >= 0)
        qToBigEndian<quint32>(0xB1B0AFBAu - tableChecksum(out), out.data() + headOffset + 8);
    return out;
}
