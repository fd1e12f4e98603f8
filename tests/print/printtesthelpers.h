#pragma once
// What the print tests share: a small list made for each case, the merge over the
// open list, words read back from a PDF, and a paint device that records what the
// preview draws.

#include "document/designdocument.h"
#include "document/engine/database.h"
#include "document/engine/recordset.h"
#include "listdata/listlinks.h"
#include "listdata/listmerge.h"
#include "listdata/listsource.h"
#include "render/barcodedata.h"
#include "render/fieldmerge.h"

#include <QFile>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTextItem>

namespace PrintTest {

inline constexpr double TwipsPerMm = 1440.0 / 25.4;
inline constexpr double MmPerPoint = 25.4 / 72.0;

// One list record: its name, whether it is selected for printing and its print count.
struct Row
{
    QString name;
    bool selected = true;
    int count = 1;
};

// An own list (DATA1 with 일련번호, 인쇄선택, 이름, 인쇄매수) opened as the program's list.
inline bool openOwnList(const QString &path, const QList<Row> &rows)
{
    QFile::remove(path);
    DbError error;
    auto db = Database::create(path, ListSource::listLocale(), 0, &error);
    if (!db)
        return false;
    TableDef def;
    def.name = QStringLiteral("DATA1");
    FieldDef id;
    id.name = QStringLiteral("일련번호");
    id.type = FieldType::Long;
    id.attributes = AttrAutoIncrement;
    FieldDef selected;
    selected.name = QStringLiteral("인쇄선택");
    selected.type = FieldType::Boolean;
    selected.defaultValue = true;
    FieldDef name;
    name.name = QStringLiteral("이름");
    FieldDef count;
    count.name = QStringLiteral("인쇄매수");
    count.type = FieldType::Integer;
    def.fields << id << selected << name << count;
    if (!db->createTable(def))
        return false;
    auto rs = db->openRecordset(QStringLiteral("DATA1"), RecordsetType::Table);
    for (const Row &row : rows) {
        if (!rs->addNew() || !rs->setValue(QStringLiteral("인쇄선택"), row.selected)
            || !rs->setValue(QStringLiteral("이름"), row.name)
            || !rs->setValue(QStringLiteral("인쇄매수"), row.count) || !rs->update())
            return false;
    }
    rs.reset();
    db->close();
    return ListSource::instance().wlOpenDataSource(path, 0);
}

// The list's questions answered as a user would for a tab-separated file with the
// field names in its first line.
class TabListUi : public ListSourceUi
{
public:
    QString askListFile(const FileRequest &, int *) override { return QString(); }
    void wlGetSepText(int *vDelimit, QString *vSepChr, bool *vHeader) override
    {
        *vDelimit = 0;
        vSepChr->clear();
        *vHeader = true;
    }
    QString SelectList(const QStringList &ListStr, bool RetStr, const QString &, int) override
    {
        return RetStr ? ListStr.value(0) : QStringLiteral("0");
    }
    QString askOdbcDataSource() override { return QString(); }
    void closeSplash() override { }
};

// The merge reads the program's open list, as in the program.
inline void installMerge()
{
    installListMerge();
}

// A design of one text object in the label's top-left corner (1 mm in).
inline DesignDocument textDesign(const QString &markup)
{
    DesignDocument design;
    LabelObject text;
    text.setType(ObjectType::Text);
    text.Left = float(1 * TwipsPerMm);
    text.Top = float(1 * TwipsPerMm);
    text.Width = float(40 * TwipsPerMm);
    text.Height = float(8 * TwipsPerMm);
    text.Cont = QStringLiteral("0{&굴림,10,bius,0}") + markup;
    design.Objects << text;
    return design;
}

// 3 columns, 2 rows on A4: labels 60 x 40 mm, 5 mm apart across and 10 mm down,
// the first one 10 mm from the left and 20 mm from the top.
inline LabelSheet smallSheet()
{
    LabelSheet s;
    s.이름 = QStringLiteral("시험 3x2");
    s.PageWidth = 210;
    s.PageHeight = 297;
    s.LeftMargin = 10;
    s.TopMargin = 20;
    s.Cols = 3;
    s.Rows = 2;
    s.Width = 60;
    s.Height = 40;
    s.HPitch = 5;
    s.VPitch = 10;
    s.StartLabel = 1;
    return s;
}

// A word of a PDF page with its box in millimetres from the page's top-left corner.
struct Word
{
    int page = 0; // from 1
    QString text;
    double x = 0;
    double y = 0;
    double right = 0;
    double bottom = 0;
};

inline QList<Word> pdfWords(const QString &path, QSizeF *pageSize = nullptr)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    if (!p.waitForFinished(60000))
        return {};
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression tag(QStringLiteral(
        R"re(<page width="([\d.]+)" height="([\d.]+)">|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<Word> words;
    int page = 0;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (!m.captured(1).isEmpty()) {
            ++page;
            if (pageSize)
                *pageSize
                    = QSizeF(m.captured(1).toDouble() * MmPerPoint, m.captured(2).toDouble() * MmPerPoint);
            continue;
        }
        Word w;
        w.page = page;
        w.text = m.captured(7);
        w.x = m.captured(3).toDouble() * MmPerPoint;
        w.y = m.captured(4).toDouble() * MmPerPoint;
        w.right = m.captured(5).toDouble() * MmPerPoint;
        w.bottom = m.captured(6).toDouble() * MmPerPoint;
        words << w;
    }
    return words;
}

// How many dark pixels of a have no dark pixel of b within one pixel; total gets the
// dark pixels of a. Two drawings of the same page by different writers differ only at
// the edges of glyphs and lines.
inline int unmatchedDarkPixels(const QImage &a, const QImage &b, int *total)
{
    auto dark = [](const QImage &image, int x, int y) {
        return x >= 0 && y >= 0 && x < image.width() && y < image.height() && qGray(image.pixel(x, y)) < 128;
    };
    int missing = 0;
    *total = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            if (!dark(a, x, y))
                continue;
            ++*total;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx)
                    near = dark(b, x + dx, y + dy);
            missing += near ? 0 : 1;
        }
    return missing;
}

// Whether a page read back from a PDF (written) and the same page drawn by a painter on
// a picture (painted) are the same drawing: at least minDark dark pixels, and in each no
// more than the share maxUnmatched of dark pixels without a dark pixel of the other
// within one pixel. Empty when they are; else what differs. written is cut to the
// picture's size (pdftoppm rounds a page's fraction of a pixel up).
inline QString pageDifference(const QImage &written, const QImage &painted, int minDark, double maxUnmatched)
{
    const QImage a = written.copy(painted.rect());
    const QImage b = painted.convertToFormat(QImage::Format_Grayscale8);
    int aDark = 0, bDark = 0;
    const int notPainted = unmatchedDarkPixels(a, b, &aDark);
    const int notWritten = unmatchedDarkPixels(b, a, &bDark);
    if (aDark < minDark)
        return QStringLiteral("only %1 dark pixels written").arg(aDark);
    if (notPainted > maxUnmatched * aDark || notWritten > maxUnmatched * bDark)
        return QStringLiteral("%1 of %2 written pixels not painted, %3 of %4 painted pixels not written")
            .arg(notPainted)
            .arg(aDark)
            .arg(notWritten)
            .arg(bDark);
    return QString();
}

// The first page of a PDF as a grey picture of the given resolution (pdftoppm).
inline QImage pdfPageImage(const QString &pdf, int dpi)
{
    const QString prefix = pdf + QStringLiteral(".page");
    QProcess p;
    p.start(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"), QStringLiteral("-singlefile"),
            QStringLiteral("-png"), pdf, prefix});
    if (!p.waitForFinished(60000))
        return {};
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_Grayscale8);
}

inline int pdfPageCount(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    p.waitForFinished(30000);
    const QString info = QString::fromUtf8(p.readAllStandardOutput());
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// A paint device that keeps what is drawn on it: texts at their device positions and
// rectangles (the label outlines of the preview).
class RecordingEngine : public QPaintEngine
{
public:
    struct Text
    {
        QString text;
        QPointF at;
    };
    QList<Text> texts;
    QList<QRectF> rects;

    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) { }
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &state) override
    {
        if (state.state() & QPaintEngine::DirtyTransform)
            m_transform = state.transform();
    }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override { }
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        texts << Text {item.text(), m_transform.map(p)};
    }
    void drawRects(const QRectF *r, int count) override
    {
        for (int i = 0; i < count; ++i)
            rects << m_transform.mapRect(r[i]);
    }
    void drawRects(const QRect *r, int count) override
    {
        for (int i = 0; i < count; ++i)
            rects << m_transform.mapRect(QRectF(r[i]));
    }
    void drawPath(const QPainterPath &) override { }
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override { }
    Type type() const override { return QPaintEngine::User; }

private:
    QTransform m_transform;
};

class RecordingDevice : public QPaintDevice
{
public:
    RecordingDevice(QSize size, int dpi) : m_size(size), m_dpi(dpi) { }
    QPaintEngine *paintEngine() const override { return &m_engine; }
    RecordingEngine &engine() { return m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return int(m_size.width() * 25.4 / m_dpi);
        case PdmHeightMM:
            return int(m_size.height() * 25.4 / m_dpi);
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return m_dpi;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return 0x7fffffff;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    QSize m_size;
    int m_dpi;
    mutable RecordingEngine m_engine;
};

} // namespace PrintTest
