#include "listmanager/listprint.h"

#include "document/engine/recordset.h"
#include "document/labelsheet.h"
#include "listmanager/recordtablemodel.h"
#include "print/pdfpagewriter.h"
#include "print/printtarget.h"
#include "print/printtexts.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintDevice>
#include <QPainter>
#include <QRawFont>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

const QString CrLf = QStringLiteral("\r\n");
constexpr double TwipsPerInch = 1440.0;
constexpr double MmPerInch = 25.4;

// A cell shows one line: line breaks and tabs of a memo become blanks.
QString oneLine(QString text)
{
    for (QChar &c : text)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    return text;
}

// What the pages are drawn on: a painter (a printer, a picture), or the PDF target's
// own page writer, which writes a long list several times faster than a painter on
// QPdfWriter. Coordinates are device pixels.
class TableSurface
{
public:
    virtual ~TableSurface() = default;
    virtual void fillRect(const QRectF &rect, const QColor &color) = 0;
    // The dotted rule: a hair of that width, dots and gaps in device pixels.
    virtual void dottedLine(const QPointF &from, const QPointF &to) = 0;
    virtual void glyphs(const QPointF &origin, const QGlyphRun &run, const QString &text) = 0;
    virtual void text(const QPointF &origin, const QString &text) = 0;
    virtual void beginClip(const QRectF &rect) = 0;
    virtual void endClip() = 0;
};

class PainterSurface : public TableSurface
{
public:
    PainterSurface(QPainter &painter, const QFont &font, double hair, double dot, double gap) : m_p(painter)
    {
        m_p.setFont(font);
        m_p.setBackgroundMode(Qt::TransparentMode);
        m_p.setRenderHint(QPainter::Antialiasing, false);
        // Qt counts dashes in pen widths.
        m_pen = QPen(Qt::black, hair, Qt::CustomDashLine, Qt::FlatCap);
        m_pen.setDashPattern({dot / hair, gap / hair});
    }
    void fillRect(const QRectF &rect, const QColor &color) override { m_p.fillRect(rect, color); }
    void dottedLine(const QPointF &from, const QPointF &to) override
    {
        m_p.setPen(m_pen);
        m_p.drawLine(from, to);
    }
    void glyphs(const QPointF &origin, const QGlyphRun &run, const QString &) override
    {
        m_p.setPen(Qt::black);
        m_p.drawGlyphRun(origin, run);
    }
    void text(const QPointF &origin, const QString &text) override
    {
        m_p.setPen(Qt::black);
        m_p.drawText(origin, text);
    }
    void beginClip(const QRectF &rect) override
    {
        m_p.save();
        m_p.setClipRect(rect);
    }
    void endClip() override { m_p.restore(); }

private:
    QPainter &m_p;
    QPen m_pen;
};

class PdfSurface : public TableSurface
{
public:
    PdfSurface(PdfPageWriter &pdf, const QFont &font, double hair, double dot, double gap)
        : m_pdf(pdf), m_font(font), m_hair(hair), m_dashes {dot, gap}
    {
    }
    void fillRect(const QRectF &rect, const QColor &color) override { m_pdf.fillRect(rect, color); }
    void dottedLine(const QPointF &from, const QPointF &to) override
    {
        m_pdf.strokeLine(from, to, m_hair, Qt::black, m_dashes);
    }
    void glyphs(const QPointF &origin, const QGlyphRun &run, const QString &text) override
    {
        m_pdf.drawGlyphRun(origin, run, text, Qt::black, &m_font);
    }
    void text(const QPointF &origin, const QString &text) override
    {
        m_pdf.drawText(origin, text, m_font, Qt::black);
    }
    void beginClip(const QRectF &rect) override { m_pdf.pushClip(rect); }
    void endClip() override { m_pdf.popClip(); }

private:
    PdfPageWriter &m_pdf;
    QFont m_font;
    double m_hair;
    QList<double> m_dashes;
};

// The dotted rules: a hair of 0.1 mm (never thinner than a printer pixel), dots of
// 0.3 mm and gaps of 0.6 mm, so they read as dots on paper at any resolution instead of
// merging into a grey line. In device pixels: hair, dot, gap.
struct RuleSizes
{
    double hair, dot, gap;
};

RuleSizes ruleSizes(const ListPrintLayout &layout)
{
    const double tenth = 0.1 * layout.twipsPerMmX / layout.pixelTwipsX; // 0.1 mm
    return {std::max(1.0, tenth), 3 * tenth, 6 * tenth};
}

// Draws the pages of one run. Coordinates are twips of the drawing area; the surface
// gets device pixels. The font is resolved for the device (QFont(font, device)).
class TablePainter
{
public:
    TablePainter(
        TableSurface &surface, const ListPrintLayout &layout, const QFont &font, const QPaintDevice *device)
        : m_p(surface), m_layout(layout), m_metrics(font, device)
    {
        m_ascent = m_metrics.ascent();
        m_raw = QRawFont::fromFont(font);
        m_run.setRawFont(m_raw);
    }

    // Line 0: the grey header with the captions.
    void header()
    {
        const double y = m_layout.top;
        for (const ListPrintPlacedColumn &c : m_layout.columns)
            m_p.fillRect(cell(c, y), QColor(220, 220, 220));
        for (const ListPrintPlacedColumn &c : m_layout.columns)
            text(c, y, c.caption);
        rule(y);
    }

    void line(int index, const QStringList &values)
    {
        const double y = m_layout.top + index * m_layout.rowHeight;
        for (int i = 0; i < m_layout.columns.size(); ++i)
            text(m_layout.columns.at(i), y, values.at(i));
        rule(y);
    }

    // The end of a page after lines lines (the header included): the verticals, the
    // bottom line and the footer below it.
    void finish(int lines, int pageNumber, const QString &footer)
    {
        const double top = y(m_layout.top);
        const double bottomTwips = m_layout.top + lines * m_layout.rowHeight;
        const double bottom = y(bottomTwips);
        for (const ListPrintPlacedColumn &c : m_layout.columns)
            m_p.dottedLine(QPointF(x(c.left), top), QPointF(x(c.left), bottom));
        const double right = x(m_layout.tableRight());
        m_p.dottedLine(QPointF(right, top), QPointF(right, bottom));
        m_p.dottedLine(QPointF(x(m_layout.left), bottom), QPointF(right, bottom));

        // 5 printer pixels below the table. The page number stands at the table's right
        // edge; below a narrow table it moves right, up to the right margin, so as not
        // to cover the list's name, which is shortened in its middle if still too long.
        const double baseline = bottom + 5 + m_ascent;
        const QString number = ListPrintText::pageFooter(pageNumber);
        const double numberWidth = m_metrics.horizontalAdvance(number);
        const double gap = x(3 * m_layout.twipsPerMmX);
        const double start = x(m_layout.left);
        const double limit = std::max(right, x(m_layout.pageWidth - m_layout.right));
        double numberRight = right;
        QString name = footer;
        if (!name.isEmpty()) {
            const double nameWidth = m_metrics.horizontalAdvance(name);
            numberRight = std::min(limit, std::max(right, start + nameWidth + gap + numberWidth));
            const double room = numberRight - numberWidth - gap - start;
            if (nameWidth > room)
                name = m_metrics.elidedText(name, Qt::ElideMiddle, std::max(room, 0.0));
            draw(QPointF(start, baseline), name);
        }
        draw(QPointF(numberRight - numberWidth, baseline), number);
    }

private:
    double x(double twips) const { return twips / m_layout.pixelTwipsX; }
    double y(double twips) const { return twips / m_layout.pixelTwipsY; }

    QRectF cell(const ListPrintPlacedColumn &c, double top) const
    {
        return QRectF(
            x(c.left), y(top), c.width / m_layout.pixelTwipsX, m_layout.rowHeight / m_layout.pixelTwipsY);
    }

    // A dotted line along the top of a line, across the table.
    void rule(double top)
    {
        m_p.dottedLine(QPointF(x(m_layout.left), y(top)), QPointF(x(m_layout.tableRight()), y(top)));
    }

    // Most texts are letters, digits and Hangul syllables of the font itself: their
    // glyphs are looked up once and drawn as they are, without shaping the text again
    // for every record. Anything else is drawn as text. Returns the width drawn.
    double draw(const QPointF &at, const QString &value)
    {
        if (glyphs(value)) {
            m_p.glyphs(at, m_run, value);
            return m_run.positions().constLast().x() + m_lastAdvance;
        }
        m_p.text(at, value);
        return m_metrics.horizontalAdvance(value);
    }

    // Text one printer pixel right of and below the cell's corner; what does not fit
    // the cell is cut at its edge instead of running into the next column.
    void text(const ListPrintPlacedColumn &c, double top, const QString &value)
    {
        if (value.isEmpty())
            return;
        const QPointF at(x(c.left) + 1, y(top) + 1 + m_ascent);
        const double room = c.width / m_layout.pixelTwipsX - 1;
        const bool simple = glyphs(value);
        const double width
            = simple ? m_run.positions().constLast().x() + m_lastAdvance : m_metrics.horizontalAdvance(value);
        const bool clip = width > room;
        if (clip)
            m_p.beginClip(cell(c, top));
        if (simple)
            m_p.glyphs(at, m_run, value);
        else
            m_p.text(at, value);
        if (clip)
            m_p.endClip();
    }

    // The glyphs of the text in m_run; false when a character needs more than its own
    // glyph of the font (another font, a pair of surrogates, a combining mark).
    bool glyphs(const QString &text)
    {
        if (text.isEmpty())
            return false;
        m_indexes.resize(text.size());
        m_positions.resize(text.size());
        double x = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t ch = text.at(i).unicode();
            auto found = m_glyphCache.constFind(ch);
            if (found == m_glyphCache.constEnd()) {
                Glyph g;
                const QChar c(ch);
                if (!c.isSurrogate() && !c.isMark() && c.isPrint()) {
                    const QList<quint32> index = m_raw.glyphIndexesForString(QString(c));
                    if (index.size() == 1 && index.first() != 0) {
                        g.index = index.first();
                        g.advance = m_raw.advancesForGlyphIndexes(index).value(0).x();
                    }
                }
                found = m_glyphCache.insert(ch, g);
            }
            if (found->index == 0)
                return false;
            m_indexes[i] = found->index;
            m_positions[i] = QPointF(x, 0);
            x += found->advance;
            m_lastAdvance = found->advance;
        }
        m_run.setGlyphIndexes(m_indexes);
        m_run.setPositions(m_positions);
        return true;
    }

    struct Glyph
    {
        quint32 index = 0; // 0: not drawn from the glyph cache
        double advance = 0;
    };

    TableSurface &m_p;
    const ListPrintLayout &m_layout;
    QFontMetricsF m_metrics;
    double m_ascent = 0;
    QRawFont m_raw;
    QGlyphRun m_run;
    QHash<char16_t, Glyph> m_glyphCache;
    QList<quint32> m_indexes;
    QList<QPointF> m_positions;
    double m_lastAdvance = 0;
};

ListPrintResult stopped(ListPrintResult::Status status, const QString &message)
{
    ListPrintResult r;
    r.status = status;
    r.message = message;
    return r;
}

bool isSelected(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return false;
    if (value.typeId() == QMetaType::QString) {
        const QString t = value.toString().trimmed();
        bool number = false;
        const double n = t.toDouble(&number);
        if (number)
            return n != 0;
        return t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
            || t.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
    }
    return value.toBool();
}

} // namespace

ListPrintDevice listPrintDeviceOf(const QPaintDevice &device, bool calibrated)
{
    ListPrintDevice d;
    d.dpiX = device.logicalDpiX() > 0 ? device.logicalDpiX() : 1200;
    d.dpiY = device.logicalDpiY() > 0 ? device.logicalDpiY() : d.dpiX;
    d.width = device.width();
    d.height = device.height();
    d.calibrated = calibrated;
    return d;
}

ListPrintDevice pdfListPrintDevice(bool landscape, int resolution)
{
    ListPrintDevice d;
    d.dpiX = d.dpiY = resolution;
    // The page as the PDF target lays it out, in the pixels its paint device reports.
    const QPageLayout page(
        QPageSize(QSizeF(210, 297), QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
        landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter);
    const QRect pixels = page.paintRectPixels(resolution);
    d.width = pixels.width();
    d.height = pixels.height();
    d.calibrated = false;
    return d;
}

ListPrintLayout layoutListPage(const ListPrintDevice &device, const ListPrintTable &table,
    const ListPrintOptions &options, const PrintMargins &calibration)
{
    ListPrintLayout l;
    l.pixelTwipsX = TwipsPerInch / device.dpiX;
    l.pixelTwipsY = TwipsPerInch / device.dpiY;
    l.twipsPerMmX = device.dpiX / MmPerInch * l.pixelTwipsX;
    l.twipsPerMmY = device.dpiY / MmPerInch * l.pixelTwipsY;

    // A page drawn from the printer's printable corner is corrected by where that
    // corner lies on the paper; a PDF is drawn from the paper's own corner.
    const double t0 = device.calibrated ? calibration.top : 0;
    const double l0 = device.calibrated ? calibration.left : 0;
    const double k = l.twipsPerMmX;
    if (!options.landscape) {
        l.top = (options.top - t0) * k;
        l.left = (options.left - l0) * k;
        l.bottom = options.bottom * k;
        l.right = options.right * k;
    } else {
        // Lying paper: the boxes keep the edges of the paper as it is fed.
        l.top = (options.left - l0) * k;
        l.left = (options.top - t0) * k;
        l.bottom = options.right * k;
        l.right = options.bottom * k;
    }

    l.rowHeight = std::round(table.rowHeight);
    const double height = device.height * l.pixelTwipsY;
    if (l.rowHeight > 0)
        l.lines = int(std::trunc((height - (l.top + l.bottom - t0 * l.twipsPerMmY)) / l.rowHeight)) - 2;

    l.pageWidth = device.width * l.pixelTwipsX;
    // The columns side by side from the left offset; the one that would reach beyond
    // the right margin ends there and is the last.
    const double room = device.width * l.pixelTwipsX - l.left - l.right;
    double used = 0;
    for (const ListPrintColumn &c : table.columns) {
        if (c.width <= 0)
            continue;
        ListPrintPlacedColumn placed {c.field, c.caption, l.left + used, c.width};
        if (used + c.width > room) {
            l.cut = true;
            placed.width = room - used;
            if (placed.width >= 1)
                l.columns << placed;
            break;
        }
        l.columns << placed;
        used += c.width;
    }

    l.valid = l.lines >= 2 && !l.columns.isEmpty();
    if (!l.valid)
        l.error = ListPrintText::badMargins();
    return l;
}

ListPrintLayout layoutListPage(
    const ListPrintDevice &device, const ListPrintTable &table, const ListPrintOptions &options)
{
    return layoutListPage(device, table, options, storedPrintMargins());
}

qint64 listPageCount(qint64 records, int lines)
{
    const qint64 perPage = lines > 1 ? lines - 1 : 0;
    if (records <= 0 || perPage <= 0)
        return 0;
    return (records + perPage - 1) / perPage;
}

ListPrintResult RunListPrint(Recordset &rs, PrintTarget &target, const ListPrintTable &table,
    const ListPrintOptions &options, const ListPrintProgress &progress)
{
    using Status = ListPrintResult::Status;
    int selection = -1;
    if (options.selectedOnly) {
        selection = options.selectionField.isEmpty() ? -1 : rs.fieldIndex(options.selectionField);
        if (selection < 0)
            return stopped(Status::NoSelectionField, ListPrintText::noSelectionField());
    }
    if (options.pageRange && options.fromPage < 1)
        return stopped(Status::BadRange, ListPrintText::pageNotPositive());

    // However the run ends, the record set stands on a record: the last one printed,
    // or where it started when nothing was printed.
    const QByteArray startMark = rs.hasCurrent() ? rs.bookmark() : QByteArray();
    QByteArray lastPrinted;
    auto settle = [&rs, &startMark, &lastPrinted] {
        if (rs.hasCurrent())
            return;
        if (!lastPrinted.isEmpty())
            rs.setBookmark(lastPrinted);
        else if (!startMark.isEmpty())
            rs.setBookmark(startMark);
    };

    // The document, then the layout on its real page.
    target.setOrientation(options.landscape);
    LabelSheet paper; // no sheet size: A4 for a file, the printer's own paper otherwise
    paper.방향 = options.landscape;
    // A PDF file is written by its own page writer, when the table's font is one it
    // writes as text (TrueType); anything else through a painter. The page writer's
    // device: a picture of its resolution stands in for the fonts.
    auto *pdf = dynamic_cast<PdfPrintTarget *>(&target);
    QImage pdfDevice;
    if (pdf) {
        pdfDevice = QImage(1, 1, QImage::Format_Mono);
        const int perMetre = qRound(pdf->resolution() / 0.0254);
        pdfDevice.setDotsPerMeterX(perMetre);
        pdfDevice.setDotsPerMeterY(perMetre);
        if (!PdfPageWriter::embeds(QRawFont::fromFont(QFont(table.font, &pdfDevice))))
            pdf = nullptr;
    }
    const bool begun = pdf ? pdf->beginPages(PrintText::documentName(), paper)
                           : target.begin(PrintText::documentName(), paper) && target.painter();
    if (!begun)
        return stopped(Status::Failed, PrintText::outputFailed(target.errorString()));
    const ListPrintLayout layout = pdf
        ? layoutListPage(pdfListPrintDevice(options.landscape, pdf->resolution()), table, options)
        : layoutListPage(
            listPrintDeviceOf(*target.painter()->device(), target.usesCalibration()), table, options);
    auto fail = [&target, &settle](Status status, const QString &message) {
        target.abort();
        settle();
        return stopped(status, message);
    };
    if (!layout.valid)
        return fail(Status::BadMargins, layout.error);
    const qint64 perPage = layout.recordsPerPage();

    // Where the run starts and how many records it may print.
    qint64 limit = -1;
    int firstPage = 1;
    if (options.pageRange) {
        qint64 total = 0;
        if (!(rs.isBOF() && rs.isEOF()) && rs.moveLast())
            total = rs.recordCount();
        const qint64 pages = listPageCount(total, layout.lines);
        if (options.fromPage > pages)
            return fail(Status::BadRange, ListPrintText::pageBeyondEnd());
        const qint64 last = options.toPage > 0 ? std::min(options.toPage, pages) : pages;
        if (last < options.fromPage)
            return fail(Status::BadRange, ListPrintText::pageNotPositive());
        const qint64 start = (options.fromPage - 1) * perPage;
        if (!rs.setAbsolutePosition(int(start)))
            return fail(Status::Failed, rs.lastError().description);
        limit = std::min(total, last * perPage) - start;
        // A page of the range keeps its number in the whole list.
        firstPage = int(options.fromPage);
    }

    std::vector<int> fields;
    fields.reserve(size_t(layout.columns.size()));
    for (const ListPrintPlacedColumn &c : layout.columns)
        fields.push_back(rs.fieldIndex(c.field));

    const QPaintDevice *device
        = pdf ? static_cast<const QPaintDevice *>(&pdfDevice) : target.painter()->device();
    const QFont font(table.font, device);
    const RuleSizes rules = ruleSizes(layout);
    std::unique_ptr<TableSurface> surface;
    if (pdf)
        surface = std::make_unique<PdfSurface>(*pdf->pageWriter(), font, rules.hair, rules.dot, rules.gap);
    else
        surface = std::make_unique<PainterSurface>(*target.painter(), font, rules.hair, rules.dot, rules.gap);
    TablePainter drawer(*surface, layout, font, device);
    ListPrintResult result;
    int line = 0; // lines used on the current page, the header included
    int pageNumber = firstPage - 1;
    QStringList values;
    bool more = rs.hasCurrent();
    while (more && (limit < 0 || result.records < limit)) {
        if (selection < 0 || isSelected(rs.value(selection))) {
            if (line == 0 || line == layout.lines) {
                if (line == layout.lines) {
                    drawer.finish(line, pageNumber, options.footer);
                    if (!target.newPage())
                        return fail(Status::Failed, PrintText::outputFailed(target.errorString()));
                }
                ++pageNumber;
                ++result.pages;
                drawer.header();
                line = 1;
            }
            values.clear();
            for (const int f : fields)
                values << (f < 0 ? QString() : oneLine(RecordTableModel::displayText(rs.value(f))));
            drawer.line(line, values);
            ++line;
            ++result.records;
            lastPrinted = rs.bookmark();
            if (progress && !progress(result.pages, result.records))
                return fail(Status::Cancelled, QStringLiteral("인쇄를 취소했습니다."));
            if (limit >= 0 && result.records >= limit)
                break;
        }
        if (!rs.moveNext()) {
            if (!rs.lastError().ok())
                return fail(Status::Failed, rs.lastError().description);
            break;
        }
        more = !rs.isEOF();
    }

    if (result.records == 0)
        return fail(Status::NoData, PrintText::noDataToPrint());
    drawer.finish(line, pageNumber, options.footer);
    settle();
    if (!target.end())
        return stopped(Status::Failed, PrintText::outputFailed(target.errorString()));
    return result;
}

namespace ListPrintText {

QString caption()
{
    return QStringLiteral("리스트 인쇄");
}

QString badMargins()
{
    return QStringLiteral("여백 지정이 바르게 되지 않았습니다.") + CrLf
        + QStringLiteral("인쇄할 수 없습니다.");
}

QString columnsCut()
{
    return QStringLiteral("인쇄할 쉘의 크기가 오른쪽 영역을 넘었습니다.") + CrLf
        + QStringLiteral("일부 데이타가 출력되지 않을 수 있습니다.") + CrLf
        + QStringLiteral("인쇄를 중단하고 쉘 크기를 다시 설정하시겠습니까?");
}

QString pageNotPositive()
{
    return QStringLiteral("인쇄할 쪽 지정이 잘못되어 있습니다.") + CrLf
        + QStringLiteral("인쇄를 중단합니다.");
}

QString pageBeyondEnd()
{
    return QStringLiteral("인쇄할 쪽을 선택했지만, 쪽 지정이 잘못되어 있습니다.") + CrLf
        + QStringLiteral("인쇄를 중단합니다.");
}

QString noSelectionField()
{
    return QStringLiteral("이 목록에는 인쇄 대상 표시가 없어서 선택한 레코드만 인쇄할 수 없습니다.");
}

QString noPrinterInstalled()
{
    return QStringLiteral("프린터가 설치되어 있지 않습니다.") + CrLf
        + QStringLiteral("프린터를 설치하고 인쇄해 주시기 바랍니다.");
}

QString printErrorTitle()
{
    return QStringLiteral("인쇄 오류");
}

QString pageFooter(int page)
{
    return QStringLiteral("- ") + QString::number(page) + QStringLiteral(" -");
}

} // namespace ListPrintText
