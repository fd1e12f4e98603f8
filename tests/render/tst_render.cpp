// Drawing labels: the text markup, text layout (wrapping, shrinking, alignment,
// rotation), shapes, pictures, the label face and the Korean fonts, rendered into
// images at screen and printer resolutions and measured by their painted pixels.
#include "../common/metafilefixtures.h"
#include "common/limits.h"
#include "document/designdocument.h"
#include "document/engine/database.h"
#include "document/engine/recordset.h"
#include "document/scalevalues.h"
#include "render/fieldmerge.h"
#include "render/objectdrawing.h"
#include "render/renderstate.h"
#include "render/textlayout.h"
#include "render/textmarkup.h"
#include "shell/appfolder.h"
#include "shell/fonts.h"

#include <QBuffer>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// ---- images and their painted pixels ---------------------------------------------

QImage canvas(int w, int h, int dpi)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    const int dotsPerMeter = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
}

bool isInk(QRgb p)
{
    return qRed(p) < 160 || qGreen(p) < 160 || qBlue(p) < 160;
}

bool isRed(QRgb p)
{
    return qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80;
}

bool isBlue(QRgb p)
{
    return qBlue(p) > 160 && qRed(p) < 100 && qGreen(p) < 100;
}

// The bounding box of the pixels that pass; empty when none does.
template<typename Pred> QRect box(const QImage &image, Pred pass, const QRect &within = QRect())
{
    const QRect area = within.isNull() ? image.rect() : within & image.rect();
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            if (pass(line[x])) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return left == INT_MAX ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

QRect inkBox(const QImage &image, const QRect &within = QRect())
{
    return box(image, isInk, within);
}

// Horizontal bands of rows holding ink: the lines of a text.
QList<QPair<int, int>> inkBands(const QImage &image)
{
    QList<QPair<int, int>> bands;
    int start = -1;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        bool ink = false;
        for (int x = 0; x < image.width() && !ink; ++x)
            ink = isInk(line[x]);
        if (ink && start < 0)
            start = y;
        if (!ink && start >= 0) {
            bands.append({start, y - 1});
            start = -1;
        }
    }
    if (start >= 0)
        bands.append({start, image.height() - 1});
    return bands;
}

bool blank(const QImage &image)
{
    return inkBox(image).isNull();
}

// ---- documents ---------------------------------------------------------------------

// Twips of n device pixels at the resolution (view scale 100 %).
double tw(double pixels, int dpi)
{
    return pixels * 1440.0 / dpi;
}

DesignDocument designOf(const QList<LabelObject> &objects, float widthMm = 100, float heightMm = 60)
{
    DesignDocument design;
    design.Sheet.이름 = QStringLiteral("시험 라벨");
    design.Sheet.Width = widthMm;
    design.Sheet.Height = heightMm;
    design.Objects = objects;
    return design;
}

LabelObject shape(ObjectType type, double left, double top, double width, double height, int tag = 0)
{
    LabelObject o;
    o.setType(type);
    o.Left = float(left);
    o.Top = float(top);
    o.Width = float(width);
    o.Height = float(height);
    o.Tag = qint16(tag);
    o.ColorF = 0; // black
    o.ColorB = 255; // red
    return o;
}

LabelObject text(const QString &cont, double left, double top, double width, double height, int angle = 0,
    bool wrap = false, int vertical = 0)
{
    LabelObject o = shape(ObjectType::Text, left, top, width, height, angle);
    o.Cont = cont;
    o.Tag2 = wrap ? 1 : 0;
    o.Tag3 = float(vertical);
    return o;
}

QImage render(
    const DesignDocument &design, int dpi, QSize size, bool clear = false, double x0 = 0, double y0 = 0)
{
    QImage image = canvas(size.width(), size.height(), dpi);
    QPainter painter(&image);
    DrawLabelObjects(painter, design, -1, x0, y0, clear);
    painter.end();
    return image;
}

QImage renderOne(const LabelObject &object, int dpi, QSize size)
{
    return render(designOf({object}), dpi, size);
}

// A run in the font, as the layout measures it.
TextRun fontRun(const QString &family, bool bold = false)
{
    TextRun run;
    run.FontName = family;
    run.Bold = bold;
    return run;
}

// The height of a text line in the font, in pixels at the resolution.
double lineHeight(const QString &family, double points, int dpi)
{
    return MeasureText(fontRun(family), QString(), points).height * dpi / 1440.0;
}

// The width of the text in the font, in pixels at the resolution.
double textWidth(const QString &family, double points, int dpi, const QString &s, bool bold = false)
{
    return MeasureText(fontRun(family, bold), s, points).width * dpi / 1440.0;
}

// ---- pictures ----------------------------------------------------------------------

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage solid(int w, int h, const QColor &color)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

LabelObject pictureObject(
    const LabelPicture &picture, double left, double top, double width, double height, int tag)
{
    LabelObject o = shape(ObjectType::Picture, left, top, width, height, tag);
    o.Pic = picture;
    return o;
}

// Restores the modes and sources a test changed.
struct StateGuard
{
    ~StateGuard()
    {
        renderState() = RenderState();
        setMergeSource(nullptr);
        sharedScale().ViewScale = 1.0f;
    }
};

// A list whose current record the drawing reads.
class RecordSource : public MergeSource
{
public:
    const Recordset *record = nullptr;
    const Recordset *currentRecord() const override { return record; }
};

class ValueSource : public MergeSource
{
public:
    QString FieldText(const QString &name) const override { return QStringLiteral("[%1]").arg(name); }
    QString SerialText(const QString &definition) const override
    {
        return QStringLiteral("<%1>").arg(definition);
    }
};

const QString Gulim = QStringLiteral("굴림");

// ---- what a device receives ----------------------------------------------------------

// One run of text as a device receives it, in millimetres and points from the device's
// own pixels, so that drawings at different resolutions compare directly.
struct DrawnRun
{
    QString text;
    double xMm = 0; // start of the baseline
    double baselineMm = 0;
    double points = 0; // the font's pixel height on the device
};

// A paint device that keeps the texts painted on it, as a printer driver receives them.
class TextRecorder : public QPaintDevice
{
public:
    explicit TextRecorder(int dpi) : m_dpi(dpi), m_engine(dpi) { }
    QPaintEngine *paintEngine() const override { return &m_engine; }
    const QList<DrawnRun> &runs() const { return m_engine.runs; }

private:
    class Engine : public QPaintEngine
    {
    public:
        explicit Engine(int dpi) : QPaintEngine(QPaintEngine::AllFeatures), m_dpi(dpi) { }
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &state) override
        {
            if (state.state() & QPaintEngine::DirtyTransform)
                m_transform = state.transform();
        }
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override { }
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override { }
        void drawTextItem(const QPointF &p, const QTextItem &item) override
        {
            const QPointF at = m_transform.map(p);
            const double scale = std::sqrt(std::abs(m_transform.determinant()));
            const QFont font = item.font();
            const double pixels
                = (font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * m_dpi / 72.0) * scale;
            runs << DrawnRun {
                item.text(), at.x() * 25.4 / m_dpi, at.y() * 25.4 / m_dpi, pixels * 72.0 / m_dpi};
        }
        Type type() const override { return QPaintEngine::User; }
        QList<DrawnRun> runs;

    private:
        int m_dpi;
        QTransform m_transform;
    };

    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return m_dpi * 8; // 8 inches
        case PdmWidthMM:
        case PdmHeightMM:
            return 203;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return m_dpi;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

    int m_dpi;
    mutable Engine m_engine;
};

// The runs of a text object drawn on a device of that resolution.
QList<DrawnRun> drawnRuns(const LabelObject &object, int dpi, float labelWidthMm = 150, float viewScale = 1)
{
    const float savedScale = sharedScale().ViewScale;
    sharedScale().ViewScale = viewScale;
    TextRecorder device(dpi);
    QPainter painter(&device);
    DrawLabelObjects(painter, designOf({object}, labelWidthMm, 100), -1, 0, 0, false);
    painter.end();
    sharedScale().ViewScale = savedScale;
    return device.runs();
}

// The drawn runs gathered into lines by their baselines (one font size per text).
QStringList drawnLines(const QList<DrawnRun> &runs)
{
    QStringList lines;
    double baseline = -1;
    for (const DrawnRun &run : runs) {
        if (lines.isEmpty() || std::abs(run.baselineMm - baseline) > 0.1)
            lines << QString();
        lines.last() += run.text;
        baseline = run.baselineMm;
    }
    return lines;
}

bool digitOrLatin(QChar c)
{
    return c.isDigit() || (c.isLetter() && c.script() == QChar::Script_Latin);
}

} // namespace

class tst_Render : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        setAppFolder(m_dir.path());
        installKoreanFontSubstitutions();
    }

    void cleanup()
    {
        renderState() = RenderState();
        setMergeSource(nullptr);
        sharedScale() = ScaleValues();
    }

    // ---- markup ----------------------------------------------------------------------

    void parse_data()
    {
        QTest::addColumn<QString>("cont");
        // One entry per run: text|name|size|styles BIUS as 0/1|colour.
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("bold red") << "0{&굴림,10,Bius,255}가" << QStringList {"가|굴림|10|1000|255"};
        QTest::newRow("text before the first run is dropped")
            << "0가{&굴림,10,bius,0}나" << QStringList {"나|굴림|10|0000|0"};
        QTest::newRow("brace that opens nothing is text")
            << "2{&굴림,10,bius,0}{x}" << QStringList {"{x}|굴림|10|0000|0"};
        QTest::newRow("closing brace alone is text")
            << "0{&굴림,9,bius,0}a}b" << QStringList {"a}b|굴림|9|0000|0"};
        QTest::newRow("all styles, fraction, two runs")
            << "0{&바탕,10.5,BIUS,16777215}a{&돋움,0,xIuS,-1}b"
            << QStringList {"a|바탕|10.5|1111|16777215", "b|돋움|0|0101|-1"};
        QTest::newRow("style letters are case-sensitive")
            << "0{&굴림,10,biUs,0}a" << QStringList {"a|굴림|10|0010|0"};
        QTest::newRow("short style part") << "0{&굴림,10,B,0}a" << QStringList {"a|굴림|10|1000|0"};
        QTest::newRow("header of two parts") << "0{&굴림,12}a" << QStringList {"a|굴림|12|0000|0"};
        QTest::newRow("empty header") << "0{&}a" << QStringList {"a||0|0000|0"};
        QTest::newRow("size not a number") << "0{&굴림,크다,bius,abc}a" << QStringList {"a|굴림|0|0000|0"};
        QTest::newRow("line feeds and digits stay")
            << "0{&굴림,10,bius,0}x\r\n1y\nz" << QStringList {"x\r\n1y\nz|굴림|10|0000|0"};
        QTest::newRow("field shows its name")
            << "0{&굴림,10,bius,0}이름: {#성명}님" << QStringList {"이름: 성명님|굴림|10|0000|0"};
        QTest::newRow("serial shows its start")
            << "0{&굴림,10,bius,0}{$2,No.,15,-A,1,3}" << QStringList {"15|굴림|10|0000|0"};
        QTest::newRow("placeholder before the first run")
            << "0{#성명}{$0,,1,,1,1}{&굴림,10,bius,0}a" << QStringList {"a|굴림|10|0000|0"};
        QTest::newRow("empty field name") << "0{&굴림,10,bius,0}a{#}b" << QStringList {"ab|굴림|10|0000|0"};
        QTest::newRow("unclosed placeholder is text")
            << "0{&굴림,10,bius,0}ab{#cd{$x" << QStringList {"ab{#cd{$x|굴림|10|0000|0"};
        QTest::newRow("unclosed header is text")
            << "0{&굴림,10,bius,0}ab{&굴림,12" << QStringList {"ab{&굴림,12|굴림|10|0000|0"};
        QTest::newRow("no run header") << "0가나다" << QStringList {};
        QTest::newRow("only an unclosed header") << "0{&굴림,10" << QStringList {};
        QTest::newRow("empty") << "" << QStringList {};
        QTest::newRow("surrogate pair")
            << QStringLiteral("0{&굴림,10,bius,0}a😀b") << QStringList {QStringLiteral("a😀b|굴림|10|0000|0")};
    }

    void parse()
    {
        QFETCH(QString, cont);
        QFETCH(QStringList, expected);
        QList<TextRun> runs;
        const int last = ParseTextRuns(cont, runs);
        QCOMPARE(last, int(expected.size()) - 1);
        QCOMPARE(runs.size(), expected.size());
        for (int i = 0; i < runs.size(); ++i) {
            const TextRun &r = runs[i];
            const QString styles = QStringLiteral("%1%2%3%4")
                                       .arg(int(r.Bold))
                                       .arg(int(r.Italic))
                                       .arg(int(r.Underline))
                                       .arg(int(r.StrikeOut));
            const QString got = QStringList {r.RunText, r.FontName, QString::number(r.FontSize), styles,
                QString::number(r.RunColor)}
                                    .join(QLatin1Char('|'));
            QCOMPARE(got, expected[i]);
        }
    }

    // The merge installs its own source; the parse asks it for every placeholder.
    void parseUsesTheMergeSource()
    {
        StateGuard guard;
        ValueSource values;
        setMergeSource(&values);
        QList<TextRun> runs;
        QCOMPARE(ParseTextRuns("0{&굴림,10,bius,0}{#주소} {$2,No.,1,-A,1,3}", runs), 0);
        QCOMPARE(runs[0].RunText, QStringLiteral("[주소] <2,No.,1,-A,1,3>"));
        setMergeSource(nullptr);
        QCOMPARE(ParseTextRuns("0{&굴림,10,bius,0}{#주소}", runs), 0);
        QCOMPARE(runs[0].RunText, QStringLiteral("주소"));
    }

    // Unclosed openers in a long text end the parse promptly (no rescans, no loop).
    void parseUnclosedOpenersIsLinear()
    {
        QString cont = QStringLiteral("0{&굴림,10,bius,0}");
        for (int i = 0; i < 200000; ++i)
            cont += QStringLiteral("{#");
        QList<TextRun> runs;
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(ParseTextRuns(cont, runs), 0);
        QCOMPARE(runs[0].RunText.size(), Limits::MaxLabelTextChars);
        QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
    }

    // What placeholders put on a label is bounded, however long the list value or the
    // serial number, so the layout's work stays in proportion to what a label can show;
    // font runs past the most a text is drawn with go on in the last run's font.
    void parseBoundsTheText_data()
    {
        QTest::addColumn<QString>("cont");
        QTest::addColumn<qsizetype>("characters");
        QTest::addColumn<int>("lastRun");
        const QString head = QStringLiteral("0{&굴림,10,bius,0}");
        QTest::newRow("serial of 2147483647 digits")
            << head + "{$1,,1,,1,2147483647}" << qsizetype(Limits::MaxSerialLength) << 0;
        QTest::newRow("serial with prefix and suffix")
            << head + "{$2,A,1,B,1,10000000}" << qsizetype(Limits::MaxSerialLength + 2) << 0;
        QTest::newRow("many long serials") << head + QStringLiteral("{$2,,1,,1,30000}").repeated(10)
                                           << Limits::MaxLabelTextChars << 0;
        QTest::newRow("long field value") << head + "{#메모}" << Limits::MaxLabelTextChars << 0;
        QString runs = head;
        for (int i = 0; i < Limits::MaxTextRuns + 100; ++i)
            runs += QStringLiteral("{&굴림,%1,bius,0}가").arg(8 + i % 10);
        QTest::newRow("more runs than drawn")
            << runs << qsizetype(Limits::MaxTextRuns + 100) << int(Limits::MaxTextRuns - 1);
    }
    void parseBoundsTheText()
    {
        QFETCH(QString, cont);
        QFETCH(qsizetype, characters);
        QFETCH(int, lastRun);
        class LongValues : public MergeSource
        {
        public:
            QString FieldText(const QString &) const override { return QString(1000000, QLatin1Char('x')); }
            QString SerialText(const QString &definition) const override { return SerialValue(definition, 0); }
        } values;
        setMergeSource(&values);
        QList<TextRun> runs;
        const int last = ParseTextRuns(cont, runs);
        setMergeSource(nullptr);
        QCOMPARE(last, lastRun);
        qsizetype total = 0;
        for (const TextRun &run : runs)
            total += run.RunText.size();
        QCOMPARE(total, characters);
        // The last run read keeps its character and takes those of the 101 headers
        // that are not read (the first header of the content is a run of its own).
        if (runs.size() == Limits::MaxTextRuns)
            QCOMPARE(runs.last().RunText.size(), qsizetype(1 + 101));
    }

    // The texts of one label share one budget: a design of thousands of objects, each
    // with a serial number of 32,767 digits, puts no more on a label than one text may.
    void labelTextsShareOneBudget()
    {
        const QString cont = QStringLiteral("0{&굴림,8,bius,0}{$2,,1,,1,30000}");
        class Serials : public MergeSource
        {
        public:
            QString SerialText(const QString &definition) const override { return SerialValue(definition, 0); }
        } serials;
        setMergeSource(&serials);
        QList<TextRun> runs;
        QList<qsizetype> shown;
        {
            const LabelTextBudget budget;
            for (int i = 0; i < 4; ++i) {
                ParseTextRuns(cont, runs);
                shown << (runs.isEmpty() ? 0 : runs[0].RunText.size());
            }
            QCOMPARE(*LabelTextBudget::current(), qsizetype(0));
        }
        QCOMPARE(shown, (QList<qsizetype> {30000, 30000, Limits::MaxLabelTextChars - 60000, 0}));
        // Outside a label each text has the whole budget again.
        QVERIFY(!LabelTextBudget::current());
        ParseTextRuns(cont, runs);
        setMergeSource(nullptr);
        QCOMPARE(runs[0].RunText.size(), qsizetype(30000));
    }

    // ---- Korean fonts ----------------------------------------------------------------

    void koreanFonts_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("nanum");
        QTest::newRow("굴림") << "굴림"
                              << "NanumGothic";
        QTest::newRow("바탕체") << "바탕체"
                                << "NanumMyeongjo";
        QTest::newRow("굴림체") << "굴림체"
                                << "NanumGothicCoding";
    }

    // Designs made with the Windows fonts draw their Hangul with the Nanum fonts.
    void koreanFonts()
    {
        QFETCH(QString, family);
        QFETCH(QString, nanum);
        QCOMPARE(QFontInfo(QFont(family)).family(), nanum);
        QVERIFY(QFontMetrics(QFont(family)).inFontUcs4(0xD55C)); // 한

        auto draw = [](const QString &name) {
            return renderOne(
                text("0{&" + name + ",20,bius,0}한글 라벨", 0, 0, 6000, 1500), 96, QSize(420, 120));
        };
        const QImage substituted = draw(family);
        QVERIFY(!blank(substituted));
        QCOMPARE(substituted, draw(nanum));
    }

    // ---- text layout -----------------------------------------------------------------

    void layoutBreaks_data()
    {
        QTest::addColumn<bool>("bold");
        QTest::newRow("regular") << false;
        QTest::newRow("bold") << true;
    }

    // Wrapping breaks between any two Korean characters, before the first one that
    // does not fit; bold text counts 90 % of its width and so wraps later.
    void layoutBreaks()
    {
        QFETCH(bool, bold);
        const QString chars = QStringLiteral("가나다라마바사아자차카타");
        const double w = MeasureText(fontRun(Gulim, bold), QStringLiteral("가"), 12).width;
        // One advance for all: the line's width is the sum of its characters'.
        QVERIFY(std::abs(MeasureText(fontRun(Gulim, bold), chars, 12).width - w * chars.size()) < 1e-6);
        const double boxWidth = 3.7 * MeasureText(fontRun(Gulim), QStringLiteral("가"), 12).width;
        const double k = bold ? 0.9 : 1.0;
        int perLine = 1;
        while (k * (perLine + 1) * w <= boxWidth)
            ++perLine;
        QVERIFY(bold ? perLine >= 4 : perLine == 3);

        const QString style = bold ? QStringLiteral("Bius") : QStringLiteral("bius");
        const LabelObject object
            = text("0{&굴림,12," + style + ",0}" + chars, 0, 0, boxWidth, 10000, 0, true);
        QList<TextRun> runs;
        ParseTextRuns(object.Cont, runs);
        const QList<TextLine> lines = LayoutTextLines(object, runs);
        QString joined;
        for (const TextLine &line : lines) {
            QCOMPARE(line.runs.size(), 1);
            const QString part = line.runs[0].RunText;
            QVERIFY(part.size() <= perLine);
            joined += part;
        }
        QCOMPARE(joined, chars);
        QCOMPARE(lines.size(), int((chars.size() + perLine - 1) / perLine));
        QCOMPARE(lines[0].runs[0].RunText, chars.left(perLine));
    }

    // Wrapping without room: every character goes alone on its line; nothing loops.
    void layoutCharacterWiderThanBox()
    {
        const LabelObject object = text("0{&굴림,40,bius,0}가나다\n2라", 0, 0, 30, 100000, 0, true);
        QList<TextRun> runs;
        ParseTextRuns(object.Cont, runs);
        const QList<TextLine> lines = LayoutTextLines(object, runs);
        QStringList parts;
        for (const TextLine &line : lines)
            parts << line.runs[0].RunText;
        QCOMPARE(parts, (QStringList {"가", "나", "다", "라"}));
        QCOMPARE(lines[3].alignment, 2);
    }

    // A line feed takes the next character as the line's alignment; a letter there
    // is swallowed and the line is left-aligned. Wrapped lines keep their alignment.
    void layoutAlignmentDigits()
    {
        const LabelObject object
            = text("1{&굴림,10,bius,0}가\nX나\n2다{&굴림,20,bius,0}라\n\n1", 0, 0, 100000, 100000);
        QList<TextRun> runs;
        ParseTextRuns(object.Cont, runs);
        const QList<TextLine> lines = LayoutTextLines(object, runs);
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0].alignment, 1);
        QCOMPARE(lines[1].alignment, 0);
        QCOMPARE(lines[1].runs[0].RunText, QStringLiteral("나"));
        QCOMPARE(lines[2].alignment, 2);
        QCOMPARE(lines[2].runs.size(), 2);
        // The line is as tall as its tallest run.
        QCOMPARE(lines[2].height, MeasureText(fontRun(Gulim), QString(), 20).height);
        QVERIFY(lines[1].height < lines[2].height);
        // The second line feed is swallowed as the last line's digit (left); the "1"
        // after it is an ordinary character.
        QCOMPARE(lines[3].alignment, 0);
        QCOMPARE(lines[3].runs.last().RunText, QStringLiteral("1"));
    }

    // A run that starts where a line wraps begins in the line before (its font counts
    // for that line's height) and carries on in the next.
    void layoutRunAtTheBreak()
    {
        const double w = MeasureText(fontRun(Gulim), QStringLiteral("가"), 10).width;
        const LabelObject object
            = text("0{&굴림,10,bius,0}가나{&굴림,20,bius,0}다라", 0, 0, 2.5 * w, 100000, 0, true);
        QList<TextRun> runs;
        ParseTextRuns(object.Cont, runs);
        const QList<TextLine> lines = LayoutTextLines(object, runs);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0].runs.size(), 2);
        QCOMPARE(lines[0].runs[0].RunText, QStringLiteral("가나"));
        QCOMPARE(lines[0].runs[1].RunText, QString());
        QCOMPARE(lines[0].height, MeasureText(fontRun(Gulim), QString(), 20).height);
        QCOMPARE(lines[1].runs.size(), 1);
        QCOMPARE(lines[1].runs[0].RunText, QStringLiteral("다"));
        QCOMPARE(lines[1].runs[0].FontSize, 20.0f);
    }

    void shrinkFactor()
    {
        QList<TextRun> runs;
        ParseTextRuns("0{&굴림,20,bius,0}가나다라마바사", runs);
        const double natural = MeasureText(runs[0], runs[0].RunText, 20).width;
        QCOMPARE(ShrinkFactor(natural, natural, runs), 1.0);
        QCOMPARE(ShrinkFactor(natural + 10, natural, runs), 1.0);

        const double available = natural / 2.0;
        const double f = ShrinkFactor(available, natural, runs);
        // One to three steps of 5 % beyond the plain ratio, and the shrunk line fits
        // unless all three steps were used.
        const double steps = std::log(f / (natural / available)) / std::log(1.05);
        QVERIFY2(std::abs(steps - std::round(steps)) < 1e-9 && steps >= 1 && steps <= 3,
            qPrintable(QString::number(steps)));
        if (steps < 3)
            QVERIFY(MeasureText(runs[0], runs[0].RunText, 20 / (f / 1.05)).width <= available * (1 + 1e-9));
        // A line that starts past the label's edge has no room at all: its fonts go to
        // their smallest size.
        QVERIFY(ShrinkFactor(0, natural, runs) >= 20);
        QVERIFY(ShrinkFactor(-100, natural, runs) >= 20);
    }

    void alignment_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::newRow("96 dpi") << 96;
        QTest::newRow("600 dpi") << 600;
    }

    // Right alignment moves the line by the free width, so it ends at the box's right
    // edge; centring moves it by half.
    void alignment()
    {
        QFETCH(int, dpi);
        const double scale = dpi / 96.0;
        const QSize size(int(400 * scale), int(60 * scale));
        const double left = tw(20 * scale, dpi);
        const double width = tw(300 * scale, dpi);
        auto draw = [&](const QString &digit) {
            return renderOne(
                text(digit + "{&굴림,14,bius,0}가나다", left, 0, width, tw(50 * scale, dpi)), dpi, size);
        };
        const QRect leftInk = inkBox(draw("0"));
        const QRect rightInk = inkBox(draw("1"));
        const QRect centreInk = inkBox(draw("2"));
        const QRect otherDigit = inkBox(draw("7"));
        QVERIFY(!leftInk.isNull());
        const double natural = textWidth(Gulim, 14, dpi, QStringLiteral("가나다"));
        const double free = width * dpi / 1440.0 - natural;
        QVERIFY(std::abs(rightInk.left() - leftInk.left() - free) <= 1);
        QVERIFY(std::abs(centreInk.left() - leftInk.left() - free / 2) <= 1);
        QCOMPARE(otherDigit, centreInk);
        QCOMPARE(rightInk.size(), leftInk.size());
        const int boxRight = int(std::nearbyint((left + width) * dpi / 1440.0));
        QVERIFY(rightInk.right() < boxRight);
        QVERIFY(rightInk.right() >= boxRight - 3 * scale); // only the last glyph's side bearing
    }

    // A line too wide for its box shrinks and, whatever its alignment, starts at the
    // box's left edge; with wrapping it breaks instead.
    void shrinkWhenTooWide()
    {
        QFETCH(int, dpi);
        const double scale = dpi / 96.0;
        const QSize size(int(400 * scale), int(80 * scale));
        const double left = tw(10 * scale, dpi);
        const double width = tw(150 * scale, dpi);
        auto draw = [&](const QString &digit, bool wrap) {
            return renderOne(
                text(digit + "{&굴림,20,bius,0}가나다라마바사", left, 0, width, tw(75 * scale, dpi), 0, wrap),
                dpi, size);
        };
        const QRect plain = inkBox(draw("0", false));
        const QRect right = inkBox(draw("1", false));
        QVERIFY(!plain.isNull());
        QCOMPARE(right, plain);
        QVERIFY(plain.right() <= int((left + width) * dpi / 1440.0));
        QVERIFY(plain.height() < lineHeight(Gulim, 20, dpi) * 0.8); // smaller fonts
        QVERIFY(std::abs(plain.left() - int(left * dpi / 1440.0)) <= 2 * scale);

        const QImage wrapped = draw("0", true);
        QCOMPARE(inkBands(wrapped).size(), 2);
        QVERIFY(inkBox(wrapped).right() <= int((left + width) * dpi / 1440.0));
    }

    void shrinkWhenTooWide_data() { alignment_data(); }

    void verticalAlignment_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("vertical");
        for (int dpi : {96, 600})
            for (int v : {1, 2})
                QTest::addRow("%d dpi, %d", dpi, v) << dpi << v;
    }

    // Middle and bottom move the text by half and all of the free height.
    void verticalAlignment()
    {
        QFETCH(int, dpi);
        QFETCH(int, vertical);
        const double scale = dpi / 96.0;
        const QSize size(int(200 * scale), int(200 * scale));
        const double height = tw(150 * scale, dpi);
        auto draw = [&](int v) {
            return renderOne(
                text("0{&굴림,12,bius,0}가\n0나", 0, 0, tw(150 * scale, dpi), height, 0, false, v), dpi,
                size);
        };
        const QRect top = inkBox(draw(0));
        const QRect moved = inkBox(draw(vertical));
        const double textHeight = 2 * lineHeight(Gulim, 12, dpi);
        const double free = height * dpi / 1440.0 - textHeight;
        QVERIFY(free > 0);
        const double expected = vertical == 1 ? free / 2 : free;
        QVERIFY2(std::abs(moved.top() - top.top() - expected) <= 1,
            qPrintable(QStringLiteral("%1 vs %2").arg(moved.top() - top.top()).arg(expected)));
        // Lines fall on whole pixels, so their distance may differ by one.
        QVERIFY(std::abs(moved.height() - top.height()) <= 1);
    }

    // Spread: the free height is shared between the gaps; one line stays at the top.
    void spread()
    {
        QFETCH(int, dpi);
        const double scale = dpi / 96.0;
        const QSize size(int(200 * scale), int(220 * scale));
        const double height = tw(200 * scale, dpi);
        const LabelObject three
            = text("0{&굴림,12,bius,0}가\n0가\n0가", 0, 0, tw(150 * scale, dpi), height, 0, false, 3);
        const QList<QPair<int, int>> bands = inkBands(renderOne(three, dpi, size));
        QCOMPARE(bands.size(), 3);
        const double lh = lineHeight(Gulim, 12, dpi);
        const double gap = (height * dpi / 1440.0 - 3 * lh) / 2;
        QVERIFY(std::abs(bands[1].first - bands[0].first - (lh + gap)) <= 1);
        QVERIFY(std::abs(bands[2].first - bands[1].first - (lh + gap)) <= 1);

        const LabelObject single
            = text("0{&굴림,12,bius,0}가", 0, 0, tw(150 * scale, dpi), height, 0, false, 3);
        const LabelObject atTop = text("0{&굴림,12,bius,0}가", 0, 0, tw(150 * scale, dpi), height);
        QCOMPARE(inkBox(renderOne(single, dpi, size)), inkBox(renderOne(atTop, dpi, size)));
    }

    void spread_data() { alignment_data(); }

    // Lines whose bottom falls below the box are not drawn; with bottom alignment the
    // text starts above the box.
    void linesBelowTheBox()
    {
        QFETCH(int, dpi);
        const double scale = dpi / 96.0;
        const double lh = lineHeight(Gulim, 12, dpi);
        const QSize size(int(200 * scale), int(6 * lh));
        const double height = tw(2.5 * lh, dpi);
        const QString cont = "0{&굴림,12,bius,0}가\n0가\n0가\n0가";
        const QImage top = renderOne(text(cont, 0, tw(2 * lh, dpi), tw(150 * scale, dpi), height), dpi, size);
        QCOMPARE(inkBands(top).size(), 2);
        const QImage bottom
            = renderOne(text(cont, 0, tw(2 * lh, dpi), tw(150 * scale, dpi), height, 0, false, 2), dpi, size);
        // Four lines end at the box's bottom: the first starts 1.5 lines above the box,
        // and only two lines fit within the box's height measured from the text's top.
        const QList<QPair<int, int>> bands = inkBands(bottom);
        QCOMPARE(bands.size(), 2);
        QVERIFY(bands[0].first < 2 * lh);
        QVERIFY(std::abs(bands[0].first - (inkBands(top)[0].first - 1.5 * lh)) <= 1);
    }

    void linesBelowTheBox_data() { alignment_data(); }

    // Runs of different sizes share the line's bottom: a small run moves down by the
    // difference of the heights.
    void runsShareABottom()
    {
        QFETCH(int, dpi);
        const double scale = dpi / 96.0;
        const QSize size(int(300 * scale), int(80 * scale));
        const double bigWidth = textWidth(Gulim, 24, dpi, QStringLiteral("가"));
        const QImage mixed = renderOne(text("0{&굴림,24,bius,0}가{&굴림,12,bius,16711680}가", 0, 0,
                                           tw(280 * scale, dpi), tw(70 * scale, dpi)),
            dpi, size);
        const QImage alone = renderOne(
            text("0{&굴림,12,bius,16711680}가", 0, 0, tw(280 * scale, dpi), tw(70 * scale, dpi)), dpi, size);
        const QRect small = box(mixed, isBlue);
        QVERIFY(small.left() >= bigWidth - 1);
        const double drop = lineHeight(Gulim, 24, dpi) - lineHeight(Gulim, 12, dpi);
        QVERIFY(std::abs(small.top() - box(alone, isBlue).top() - drop) <= 1);
    }

    void runsShareABottom_data() { alignment_data(); }

    // A size of 1 or less draws at 1 point.
    void tinySizes()
    {
        const QImage zero
            = renderOne(text("0{&굴림,0,bius,0}가나다", 0, 0, 3000, 1000), 600, QSize(300, 100));
        const QImage one = renderOne(text("0{&굴림,1,bius,0}가나다", 0, 0, 3000, 1000), 600, QSize(300, 100));
        const QImage negative
            = renderOne(text("0{&굴림,-5,bius,0}가나다", 0, 0, 3000, 1000), 600, QSize(300, 100));
        QVERIFY(!blank(one));
        QCOMPARE(zero, one);
        QCOMPARE(negative, one);
        QVERIFY(inkBox(one).height() <= 600 / 72 + 2);
    }

    void nothingToDraw()
    {
        for (const QString &cont :
            {QString(), QStringLiteral("0가나다"), QStringLiteral("0{&굴림,10,bius,0}")})
            QVERIFY(blank(renderOne(text(cont, 0, 0, 3000, 1000), 96, QSize(300, 100))));
    }

    void rotation_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("angle");
        for (int dpi : {96, 600}) {
            QTest::addRow("%d dpi, 90", dpi) << dpi << 90;
            QTest::addRow("%d dpi, 270", dpi) << dpi << 270;
        }
    }

    // The box turns about its centre; the first line runs along the turned box's top
    // edge (for 90 degrees its left side, reading upwards), further lines follow
    // inwards, and runs advance along the baseline.
    void rotation()
    {
        QFETCH(int, dpi);
        QFETCH(int, angle);
        const double scale = dpi / 96.0;
        const QSize size(int(300 * scale), int(300 * scale));
        // Box 200 x 80 pixels at (50, 110); its centre is (150, 150).
        const LabelObject object
            = text("0{&굴림,12,bius,255}가나다{&굴림,12,bius,16711680}라마\n0{&굴림,12,bius,0}바사",
                tw(50 * scale, dpi), tw(110 * scale, dpi), tw(200 * scale, dpi), tw(80 * scale, dpi), angle);
        const QImage image = renderOne(object, dpi, size);
        const QRect red = box(image, isRed);
        const QRect blue = box(image, isBlue);
        const QRect all = inkBox(image);
        QVERIFY(!red.isNull() && !blue.isNull());
        const double lh = lineHeight(Gulim, 12, dpi);
        const double c = 150 * scale;
        // The turned box spans 80 pixels across and 200 down around the centre.
        const QRect turned(QPoint(int(c - 40 * scale), int(c - 100 * scale)),
            QPoint(int(c + 40 * scale), int(c + 100 * scale)));
        QVERIFY2(turned.adjusted(-1, -1, 1, 1).contains(all),
            qPrintable(
                QStringLiteral("%1,%2 %3x%4").arg(all.x()).arg(all.y()).arg(all.width()).arg(all.height())));
        QVERIFY(all.height() > all.width());
        // Two lines across the turned box, each one line height thick.
        QVERIFY(all.width() <= 2 * lh + 1 && all.width() > lh);
        if (angle == 90) {
            QVERIFY(red.left() >= turned.left() - 1 && red.right() <= turned.left() + lh);
            QVERIFY(red.bottom() <= turned.bottom() + 1 && red.bottom() >= turned.bottom() - 3 * scale);
            QVERIFY(blue.bottom() < red.top()); // the second run follows upwards
        } else {
            QVERIFY(red.right() <= turned.right() + 1 && red.left() >= turned.right() - lh);
            QVERIFY(red.top() >= turned.top() - 1 && red.top() <= turned.top() + 3 * scale);
            QVERIFY(blue.top() > red.bottom()); // downwards
        }
    }

    // While labels are printed the label's right edge limits a line, even inside a
    // wider box; on the design surface it does not.
    void labelEdgeLimitsPrinting()
    {
        StateGuard guard;
        const int dpi = 96;
        // Label 40 mm wide; the box starts at 20 mm and is 60 mm wide.
        const double mm = 1440.0 / 25.4;
        DesignDocument design
            = designOf({text("0{&굴림,14,bius,0}가나다라마바사", 20 * mm, 0, 60 * mm, 15 * mm)}, 40, 20);
        const int labelRight = int(40 * mm * dpi / 1440.0);
        const QImage surface = render(design, dpi, QSize(400, 100));
        QVERIFY(inkBox(surface).right() > labelRight + 10);
        renderState().MergeMode = true;
        const QImage printed = render(design, dpi, QSize(400, 100));
        QVERIFY(!blank(printed));
        QVERIFY(inkBox(printed).right() <= labelRight);
        QVERIFY(inkBox(printed).left() == inkBox(surface).left());
    }

    // The view scale enlarges the drawing but not the line breaks.
    void viewScaleKeepsBreaks()
    {
        StateGuard guard;
        const LabelObject object = text("0{&굴림,12,bius,0}가나다라마바사아자차", 0, 0, 1500, 3000, 0, true);
        sharedScale().ViewScale = 1.0f;
        const QList<QPair<int, int>> normal = inkBands(renderOne(object, 96, QSize(400, 400)));
        sharedScale().ViewScale = 2.0f;
        const QImage zoomed = renderOne(object, 96, QSize(400, 400));
        QCOMPARE(inkBands(zoomed).size(), normal.size());
        QVERIFY(inkBox(zoomed).width() > 1.8 * (1500 / 15.0 / 2));
    }

    // ---- one layout for every device ---------------------------------------------------

    void sameLayoutOnEveryDevice_data()
    {
        QTest::addColumn<QString>("cont");
        QTest::addColumn<bool>("wrap");
        QTest::addColumn<bool>("printing"); // the label's edge limits the lines
        QTest::newRow("address, wrapped")
            << "0{&굴림,10,bius,0}부산광역시 연제구 중앙대로 1001" << true << false;
        QTest::newRow("runs of fonts, wrapped") << "0{&굴림,9,Bius,0}서울특별시 {&바탕체,11,bius,0}종로구 "
                                                   "세종대로 209{&굴림체,8,bius,0} 정부서울청사"
                                                << true << false;
        QTest::newRow("latin, wrapped")
            << "0{&굴림,10,bius,0}Solbit Label Printer 2024 release notes" << true << false;
        QTest::newRow("address, shrunk")
            << "0{&굴림,12,bius,0}부산광역시 연제구 중앙대로 1001 (거제동)" << false << false;
        QTest::newRow("bold and plain, shrunk")
            << "2{&굴림,14,Bius,0}홍길동{&바탕체,10,bius,0} 귀하 {&굴림,9,bius,0}02-2100-3399" << false
            << false;
        QTest::newRow("two lines, shrunk at the label's edge")
            << "2{&굴림,11,bius,0}서울특별시 종로구\n1{&굴림,11,bius,0}세종대로 209 정부서울청사 본관 3층"
            << false << true;
    }

    // The same text in the same box gives the same lines, sizes, shrinking and places
    // on the screen at every zoom, in the preview, in a PDF and on a printer: the
    // layout does not depend on the device. Boxes from 18 to 60 mm catch every place
    // a break can fall. Checked on the layout itself and on what the devices receive.
    void sameLayoutOnEveryDevice()
    {
        QFETCH(QString, cont);
        QFETCH(bool, wrap);
        QFETCH(bool, printing);
        StateGuard guard;
        renderState().MergeMode = printing;
        struct Device
        {
            int dpi;
            float zoom;
        };
        const Device devices[] = {{96, 0.25f}, {96, 0.5f}, {96, 1}, {96, 2}, {150, 1}, {300, 1}, {600, 1}};
        const double mm = 1440.0 / 25.4;
        for (double widthMm = 18; widthMm <= 60; widthMm += 0.5) {
            // While printing the label ends 5 mm before the box does.
            const LabelObject object = text(cont, 2 * mm, 2 * mm, widthMm * mm, 40 * mm, 0, wrap);
            const float labelMm = printing ? float(widthMm - 3) : 150.0f;
            const QRectF labelRect(0, 0, labelMm * mm, 100 * mm);
            auto deviceOf = [&](const Device &d) {
                return TextDevice {1440.0 / d.dpi / d.zoom, 1440.0 / d.dpi / d.zoom, printing};
            };
            const TextLayout expected = LayoutTextObject(object, labelRect, deviceOf({1200, 1}));
            const QList<DrawnRun> reference = drawnRuns(object, 1200, labelMm);
            QVERIFY(!reference.isEmpty());
            for (const Device &d : devices) {
                const QString where
                    = QStringLiteral("%1 mm at %2 dpi, %3 %").arg(widthMm).arg(d.dpi).arg(d.zoom * 100);

                // The layout: equal to the last bit.
                const TextDevice device = deviceOf(d);
                const TextLayout layout = LayoutTextObject(object, labelRect, device);
                QCOMPARE(layout.lines.size(), expected.lines.size());
                for (qsizetype l = 0; l < layout.lines.size(); ++l) {
                    const PlacedLine &line = layout.lines[l];
                    const PlacedLine &e = expected.lines[l];
                    QCOMPARE(line.shrink, e.shrink);
                    QCOMPARE(line.height, e.height);
                    QCOMPARE(line.runs.size(), e.runs.size());
                    for (qsizetype r = 0; r < line.runs.size(); ++r) {
                        QCOMPARE(line.runs[r].run.RunText, e.runs[r].run.RunText);
                        QCOMPARE(line.runs[r].points, e.runs[r].points);
                        QCOMPARE(line.runs[r].x, e.runs[r].x);
                        QCOMPARE(line.runs[r].y, e.runs[r].y);
                        QCOMPARE(line.runs[r].device,
                            QPoint(devicePixel(e.runs[r].x / device.pixelTwipsX),
                                devicePixel(e.runs[r].y / device.pixelTwipsY)));
                    }
                }

                // What the device receives: the same runs, sizes and places, to a pixel.
                const QList<DrawnRun> runs = drawnRuns(object, d.dpi, labelMm, d.zoom);
                QStringList got, texts;
                for (const DrawnRun &r : runs)
                    got << r.text;
                for (const DrawnRun &r : reference)
                    texts << r.text;
                QVERIFY2(got == texts,
                    qPrintable(where + ": " + got.join(u'|') + " / at 1200 dpi: " + texts.join(u'|')));
                const double pixelMm = 25.4 / d.dpi / d.zoom;
                for (qsizetype i = 0; i < runs.size(); ++i) {
                    const DrawnRun &e = reference[i];
                    const double points = runs[i].points / d.zoom;
                    const double x = runs[i].xMm / d.zoom;
                    const double baseline = runs[i].baselineMm / d.zoom;
                    QVERIFY2(std::abs(points - e.points) <= 1e-3 * e.points,
                        qPrintable(
                            where + QStringLiteral(": %1 pt, at 1200 dpi %2 pt").arg(points).arg(e.points)));
                    QVERIFY2(std::abs(x - e.xMm) <= pixelMm && std::abs(baseline - e.baselineMm) <= pixelMm,
                        qPrintable(where
                            + QStringLiteral(": \"%1\" at %2,%3 mm, at 1200 dpi %4,%5 mm")
                                  .arg(e.text)
                                  .arg(x)
                                  .arg(baseline)
                                  .arg(e.xMm)
                                  .arg(e.baselineMm)));
                }
            }
        }
    }

    void numbersStayWhole_data()
    {
        QTest::addColumn<QString>("cont");
        QTest::newRow("house number") << "0{&굴림,10,bius,0}부산광역시 연제구 중앙대로 1001";
        QTest::newRow("number over two runs") << "0{&굴림,10,bius,0}중앙대로 10{&굴림,10,bius,255}01번길 23";
        QTest::newRow("latin words") << "0{&굴림,10,bius,0}Solbit Tower B동 1203호";
        QTest::newRow("full-width digits") << "0{&굴림,10,bius,0}세종대로 ２０９ 정부청사";
    }

    // Wrapping breaks Korean text between any two characters but never inside a run of
    // digits or Latin letters while the line has another place to break; a run longer
    // than the box still breaks, so nothing is lost.
    void numbersStayWhole()
    {
        QFETCH(QString, cont);
        const double mm = 1440.0 / 25.4;
        QList<TextRun> parsed;
        ParseTextRuns(cont, parsed);
        QString all;
        for (const TextRun &run : parsed)
            all += run.RunText;
        bool moved = false;
        for (double widthMm = 6; widthMm <= 50; widthMm += 0.25) {
            const QStringList lines
                = drawnLines(drawnRuns(text(cont, 0, 0, widthMm * mm, 100 * mm, 0, true), 600));
            QCOMPARE(lines.join(QString()), all);
            for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
                const QString &line = lines[i];
                const QString &next = lines[i + 1];
                if (!digitOrLatin(line.back()) || !digitOrLatin(next.front()))
                    continue;
                // Inside a run: allowed only when the line is that run alone.
                QVERIFY2(std::all_of(line.begin(), line.end(), digitOrLatin),
                    qPrintable(QStringLiteral("%1 mm: %2").arg(widthMm).arg(lines.join(u'|'))));
            }
            moved = moved || (lines.size() > 1 && digitOrLatin(lines[1].front()) && lines[0].endsWith(u' '));
        }
        QVERIFY(moved); // some width carried a whole word or number to the next line
    }

    // ---- shapes ----------------------------------------------------------------------

    void squares_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("tag");
        QTest::addColumn<QSize>("expected"); // painted extent in pixels
        for (int dpi : {96, 600}) {
            QTest::addRow("%d rectangle", dpi) << dpi << 4 << 0 << QSize(101, 51);
            QTest::addRow("%d square", dpi) << dpi << 4 << 1 << QSize(51, 51);
            QTest::addRow("%d filled", dpi) << dpi << 4 << 2 << QSize(101, 51);
            QTest::addRow("%d filled square", dpi) << dpi << 4 << 3 << QSize(51, 51);
            QTest::addRow("%d rounded square", dpi) << dpi << 5 << 1 << QSize(51, 51);
            QTest::addRow("%d ellipse", dpi) << dpi << 6 << 0 << QSize(101, 51);
            QTest::addRow("%d circle", dpi) << dpi << 6 << 1 << QSize(51, 51);
            QTest::addRow("%d filled circle", dpi) << dpi << 6 << 3 << QSize(51, 51);
        }
    }

    // A box of 100 x 50 pixels; an odd style makes a 50 x 50 square or circle at its
    // top-left corner (the outline runs through both end pixels).
    void squares()
    {
        QFETCH(int, dpi);
        QFETCH(int, type);
        QFETCH(int, tag);
        QFETCH(QSize, expected);
        const LabelObject object
            = shape(ObjectType(type), tw(20, dpi), tw(10, dpi), tw(100, dpi), tw(50, dpi), tag);
        const QImage image = renderOne(object, dpi, QSize(160, 100));
        const QRect painted = box(image, [](QRgb p) { return p != qRgb(255, 255, 255); });
        QCOMPARE(painted.topLeft(), QPoint(20, 10));
        QCOMPARE(painted.size(), expected);
        if (tag > 1) {
            const QPoint inside(20 + expected.width() / 2, 10 + expected.height() / 2);
            QCOMPARE(QColor(image.pixel(inside)), QColor(Qt::red));
        } else {
            QCOMPARE(QColor(image.pixel(20 + expected.width() / 2, 10 + expected.height() / 2)),
                QColor(Qt::white));
        }
    }

    void roundedCorners_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QString>("cont");
        QTest::addColumn<int>("radius");
        for (int dpi : {96, 600}) {
            QTest::addRow("%d dpi, 20", dpi) << dpi << "20" << 12;
            QTest::addRow("%d dpi, not a number", dpi) << dpi << "둥글게" << 12;
            QTest::addRow("%d dpi, empty", dpi) << dpi << "" << 12;
            QTest::addRow("%d dpi, 40", dpi) << dpi << "40" << 24;
            QTest::addRow("%d dpi, 0", dpi) << dpi << "0" << 0;
        }
    }

    // The corner radius is the ratio in the content (20 % without one) of the shorter
    // side: 12 pixels for a 100 x 60 box at 20 %. Measured where the outline crosses
    // the corner's diagonal: radius x (1 - 1/sqrt 2) in from the corner.
    void roundedCorners()
    {
        QFETCH(int, dpi);
        QFETCH(QString, cont);
        QFETCH(int, radius);
        LabelObject object
            = shape(ObjectType::RoundedRectangle, tw(10, dpi), tw(10, dpi), tw(100, dpi), tw(60, dpi), 2);
        object.Cont = cont;
        const QImage image = renderOne(object, dpi, QSize(130, 90));
        QCOMPARE(inkBox(image), QRect(10, 10, 101, 61));
        // Filled, so that the diagonal cannot slip between the steps of the outline.
        int inset = 0;
        while (inset < 40 && !isInk(image.pixel(10 + inset, 10 + inset)))
            ++inset;
        const double expected = radius * (1 - 1 / std::sqrt(2.0));
        QVERIFY2(
            std::abs(inset - expected) <= 1, qPrintable(QStringLiteral("%1 vs %2").arg(inset).arg(expected)));
        // The straight top edge begins where the corner ends.
        QVERIFY(isInk(image.pixel(10 + radius + 1, 10)));
        if (radius > 2)
            QVERIFY(!isInk(image.pixel(10 + int(0.3 * radius), 10)));
    }

    void lines_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::newRow("down right") << 0 << QPoint(10, 20) << QPoint(110, 70);
        QTest::newRow("down left") << 1 << QPoint(110, 20) << QPoint(10, 70);
        QTest::newRow("top edge") << 2 << QPoint(10, 20) << QPoint(110, 20);
        QTest::newRow("left edge") << 3 << QPoint(10, 20) << QPoint(10, 70);
    }

    void lines()
    {
        QFETCH(int, tag);
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        const LabelObject object
            = shape(ObjectType::Line, tw(10, 96), tw(20, 96), tw(100, 96), tw(50, 96), tag);
        const QImage image = renderOne(object, 96, QSize(130, 90));
        QVERIFY(isInk(image.pixel(from)));
        QVERIFY(isInk(image.pixel(to))
            || isInk(image.pixel(to
                - QPoint(to.x() > from.x() ? 1 : (to.x() < from.x() ? -1 : 0), to.y() > from.y() ? 1 : 0))));
        QCOMPARE(inkBox(image),
            QRect(QPoint(std::min(from.x(), to.x()), from.y()), QPoint(std::max(from.x(), to.x()), to.y())));
        const LabelObject unknown
            = shape(ObjectType::Line, tw(10, 96), tw(20, 96), tw(100, 96), tw(50, 96), 4);
        QVERIFY(blank(renderOne(unknown, 96, QSize(130, 90))));
    }

    void penWidth_data()
    {
        QTest::addColumn<int>("mode"); // 0 design surface, 1 printer, 2 page picture (preview)
        QTest::addColumn<int>("dpi");
        QTest::addColumn<float>("viewScale");
        QTest::addColumn<float>("width"); // the object's pen width
        QTest::addColumn<int>("pixels"); // the line's thickness on the device
        QTest::newRow("surface 96 dpi") << 0 << 96 << 1.0f << 3.0f << 3;
        QTest::newRow("surface 600 dpi") << 0 << 600 << 1.0f << 3.0f << 3;
        QTest::newRow("surface at 200 %") << 0 << 96 << 2.0f << 3.0f << 3;
        QTest::newRow("printer 600 dpi") << 1 << 600 << 1.0f << 3.0f << 6;
        QTest::newRow("printer 1200 dpi") << 1 << 1200 << 1.0f << 3.0f << 12;
        QTest::newRow("printer 300 dpi") << 1 << 300 << 1.0f << 3.0f << 3;
        QTest::newRow("printer 1200 dpi, width 1") << 1 << 1200 << 1.0f << 1.0f << 4;
        QTest::newRow("printer 1200 dpi, width 0") << 1 << 1200 << 1.0f << 0.0f << 2;
        QTest::newRow("printer 1200 dpi, width 2.4") << 1 << 1200 << 1.0f << 2.4f << 10;
        QTest::newRow("picture 600 dpi") << 2 << 600 << 1.0f << 3.0f << 6;
        QTest::newRow("picture 300 dpi") << 2 << 300 << 1.0f << 3.0f << 3;
        QTest::newRow("picture 600 dpi at half size") << 2 << 600 << 0.5f << 3.0f << 3;
        QTest::newRow("picture 96 dpi at half size") << 2 << 96 << 0.5f << 3.0f << 1;
    }

    // A pen width is device pixels on the design surface. On paper it is pixels of a
    // 600 dpi printer, doubled, whatever the device: a printer, a PDF and the page
    // picture of the preview all draw a line of width 3 as 0.254 mm.
    void penWidth()
    {
        QFETCH(int, mode);
        QFETCH(int, dpi);
        QFETCH(float, viewScale);
        QFETCH(float, width);
        QFETCH(int, pixels);
        StateGuard guard;
        renderState().PrinterMode = mode == 1;
        renderState().MergeMode = mode != 0;
        sharedScale().ViewScale = viewScale;
        LabelObject object = shape(ObjectType::Line, tw(10, dpi) / viewScale, tw(40, dpi) / viewScale,
            tw(100, dpi) / viewScale, 0, 2);
        object.Tag2 = width;
        QCOMPARE(inkBox(renderOne(object, dpi, QSize(130, 80))).height(), pixels);
    }

    // A drawing at an origin moves everything by it: the print job places labels so.
    void origin()
    {
        const DesignDocument design
            = designOf({shape(ObjectType::Rectangle, tw(10, 96), tw(10, 96), tw(20, 96), tw(20, 96))});
        const QImage image = render(design, 96, QSize(200, 200), false, tw(50, 96), tw(70, 96));
        QCOMPARE(inkBox(image), QRect(60, 80, 21, 21));
    }

    // ---- pictures --------------------------------------------------------------------

    void pictureFit_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("fit");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("expected"); // in pixels at 96 dpi; scaled for 600
        for (int dpi : {96, 600}) {
            QTest::addRow("%d stretch", dpi) << dpi << 0 << QSize(10, 10) << QSize(100, 50);
            QTest::addRow("%d proportions, wide", dpi) << dpi << 2 << QSize(40, 10) << QSize(100, 25);
            QTest::addRow("%d proportions, tall", dpi) << dpi << 2 << QSize(10, 40) << QSize(12, 50);
            QTest::addRow("%d natural, small", dpi) << dpi << 1 << QSize(30, 20) << QSize(30, 20);
            QTest::addRow("%d natural, cut", dpi) << dpi << 1 << QSize(300, 300) << QSize(100, 50);
            QTest::addRow("%d design only, proportions", dpi)
                << dpi << 102 << QSize(40, 10) << QSize(100, 25);
        }
    }

    void pictureFit()
    {
        QFETCH(int, dpi);
        QFETCH(int, fit);
        QFETCH(QSize, picture);
        QFETCH(QSize, expected);
        const double scale = dpi / 96.0;
        const LabelPicture pic
            = LabelPicture::fromData(encoded(solid(picture.width(), picture.height(), Qt::red), "PNG"));
        QVERIFY(!pic.isNull());
        const LabelObject object
            = pictureObject(pic, 150, 300, 1500, 750, fit); // (10, 20) 100 x 50 at 96 dpi
        const QImage image = renderOne(object, dpi, QSize(int(130 * scale), int(90 * scale)));
        const QRect red = box(image, isRed);
        QVERIFY(std::abs(red.left() - 10 * scale) <= 1 && std::abs(red.top() - 20 * scale) <= 1);
        QVERIFY2(std::abs(red.width() - expected.width() * scale) <= 1 + scale / 2
                && std::abs(red.height() - expected.height() * scale) <= 1 + scale / 2,
            qPrintable(QStringLiteral("%1x%2").arg(red.width()).arg(red.height())));
    }

    // Design-only pictures are drawn on the design surface and in the preview, never
    // on paper.
    void designOnlyPicture()
    {
        StateGuard guard;
        const LabelPicture pic = LabelPicture::fromData(encoded(solid(10, 10, Qt::red), "BMP"));
        const LabelObject designOnly = pictureObject(pic, 150, 150, 1500, 1500, 100);
        const LabelObject printed = pictureObject(pic, 150, 150, 1500, 1500, 0);
        QVERIFY(!box(renderOne(designOnly, 600, QSize(800, 800)), isRed).isNull());
        renderState().MergeMode = true; // preview
        QVERIFY(!box(renderOne(designOnly, 600, QSize(800, 800)), isRed).isNull());
        renderState().PrinterMode = true;
        QVERIFY(box(renderOne(designOnly, 600, QSize(800, 800)), isRed).isNull());
        QVERIFY(!box(renderOne(printed, 600, QSize(800, 800)), isRed).isNull());
    }

    void pictureFormats_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QRect>("expected"); // red area in a 100 x 100 box at (10, 10)
        const QImage red = solid(16, 16, Qt::red);
        const QRect whole(10, 10, 100, 100);
        QTest::newRow("bmp") << encoded(red, "BMP") << whole;
        QTest::newRow("png") << encoded(red, "PNG") << whole;
        QTest::newRow("jpeg") << encoded(red, "JPG") << whole;
        // One red pixel (Qt writes no GIF).
        QTest::newRow("gif") << QByteArray::fromHex(
            "4749463839610100010080000"
            "0ff000000000021f90400000000002c00000000010001000002024401003b")
                             << whole;
        QTest::newRow("ico") << encoded(red, "ICO") << whole;
        QTest::newRow("wmf") << MetafileFixtures::wmfRedSquare(true) << QRect(35, 35, 50, 50);
        QTest::newRow("emf") << MetafileFixtures::emfRedSquare() << QRect(35, 35, 50, 50);
    }

    void pictureFormats()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QRect, expected);
        const LabelPicture pic = LabelPicture::fromData(bytes);
        QVERIFY(!pic.isNull());
        const QImage image = renderOne(pictureObject(pic, 150, 150, 1500, 1500, 0), 96, QSize(130, 130));
        const QRect red = box(image, isRed);
        QVERIFY2(std::abs(red.left() - expected.left()) <= 1 && std::abs(red.top() - expected.top()) <= 1
                && std::abs(red.width() - expected.width()) <= 2
                && std::abs(red.height() - expected.height()) <= 2,
            qPrintable(
                QStringLiteral("%1,%2 %3x%4").arg(red.x()).arg(red.y()).arg(red.width()).arg(red.height())));
    }

    // On a PDF shapes, text and metafiles stay vectors; only bitmaps are images.
    void pdfKeepsVectors()
    {
        auto pdf = [&](const LabelObject &object) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            {
                QPdfWriter writer(&buffer);
                writer.setResolution(600);
                writer.setPageSize(QPageSize(QPageSize::A6));
                QPainter painter(&writer);
                DrawLabelObjects(painter, designOf({object}), -1, 0, 0, false);
            }
            return bytes;
        };
        const QByteArray metafile = pdf(
            pictureObject(LabelPicture::fromData(MetafileFixtures::wmfRedSquare(true)), 0, 0, 1440, 1440, 0));
        const QByteArray bitmap = pdf(
            pictureObject(LabelPicture::fromData(encoded(solid(8, 8, Qt::red), "PNG")), 0, 0, 1440, 1440, 0));
        const QByteArray words = pdf(text("0{&굴림,12,bius,0}한글", 0, 0, 3000, 1000));
        QVERIFY(metafile.startsWith("%PDF") && bitmap.startsWith("%PDF"));
        QVERIFY(!metafile.contains("/Subtype /Image"));
        QVERIFY(bitmap.contains("/Subtype /Image"));
        QVERIFY(!words.contains("/Subtype /Image"));
        QVERIFY(words.contains("/FontFile2")); // the glyphs travel as an embedded font
    }

    // Pictures linked to a list field come from the current record: picture data in
    // a binary field, or a file named by a text field. An empty field or a missing
    // file leaves the place empty.
    void pictureFromField()
    {
        StateGuard guard;
        const QString dbPath = m_dir.filePath("list.adb");
        const QString picturePath = m_dir.filePath("사진.png");
        QVERIFY(solid(10, 10, Qt::red).save(picturePath));
        auto db = Database::create(dbPath, QStringLiteral(";LANGID=0x0412;CP=949;COUNTRY=0"));
        QVERIFY(db);
        TableDef table;
        table.name = QStringLiteral("DATA1");
        FieldDef photo;
        photo.name = QStringLiteral("사진");
        photo.type = FieldType::LongBinary;
        FieldDef path;
        path.name = QStringLiteral("경로");
        table.fields = {photo, path};
        QVERIFY(db->createTable(table));
        auto rs = db->openRecordset(QStringLiteral("DATA1"), RecordsetType::Dynaset);
        QVERIFY(rs);
        QVERIFY(rs->addNew());
        QVERIFY(rs->setValue(QStringLiteral("사진"), encoded(solid(10, 10, Qt::red), "BMP")));
        QVERIFY(rs->setValue(QStringLiteral("경로"), picturePath));
        QVERIFY(rs->update());
        QVERIFY(rs->addNew());
        QVERIFY(rs->setValue(QStringLiteral("경로"), m_dir.filePath("없는그림.png")));
        QVERIFY(rs->update());
        QVERIFY(rs->requery());
        QVERIFY(rs->moveFirst());

        LabelObject fromData = pictureObject(LabelPicture(), 150, 150, 1500, 1500, 0);
        fromData.Tag2 = 1;
        fromData.Cont = QStringLiteral("사진");
        LabelObject fromPath = fromData;
        fromPath.Tag2 = 2;
        fromPath.Cont = QStringLiteral("경로");

        // Without a list the places stay empty.
        QVERIFY(blank(renderOne(fromData, 96, QSize(130, 130))));
        QVERIFY(blank(renderOne(fromPath, 96, QSize(130, 130))));

        RecordSource source;
        source.record = rs.get();
        setMergeSource(&source);
        QCOMPARE(box(renderOne(fromData, 96, QSize(130, 130)), isRed), QRect(10, 10, 100, 100));
        QCOMPARE(box(renderOne(fromPath, 96, QSize(130, 130)), isRed), QRect(10, 10, 100, 100));

        QVERIFY(rs->moveNext()); // no picture data, a path to nothing
        QVERIFY(blank(renderOne(fromData, 96, QSize(130, 130))));
        QVERIFY(blank(renderOne(fromPath, 96, QSize(130, 130))));

        LabelObject noField = fromData;
        noField.Cont = QStringLiteral("없는필드");
        QVERIFY(blank(renderOne(noField, 96, QSize(130, 130))));
    }

    // A picture field that names a file larger than the program reads, a file that is
    // no picture, or binary data that is none: the place is crossed out on the screen
    // and in the preview, empty on paper, and the problem is noted for the job to tell.
    // A file of any size costs nothing: its size is known before it is read.
    void pictureFieldProblems_data()
    {
        QTest::addColumn<int>("source"); // Tag2: 1 binary data, 2 a file path
        QTest::addColumn<QString>("problem");
        QTest::newRow("file larger than the limit") << 2 << QStringLiteral("그림이 너무 큽니다: 8192 MB");
        QTest::newRow("file that is no picture") << 2 << QStringLiteral("잘못된 그림입니다.");
        QTest::newRow("data that is no picture") << 1 << QStringLiteral("잘못된 그림입니다.");
    }
    void pictureFieldProblems()
    {
        QFETCH(int, source);
        QFETCH(QString, problem);
        StateGuard guard;
        const QString huge = m_dir.filePath("huge.png");
        {
            // Sparse: eight gigabytes that take no room on the disk.
            QFile f(huge);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(qint64(8192) * 1024 * 1024));
        }
        const QString notPicture = m_dir.filePath("not-a-picture.png");
        {
            QFile f(notPicture);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("이것은 그림이 아닙니다");
        }
        const QString dbPath = m_dir.filePath(QStringLiteral("problems-%1.adb").arg(QTest::currentDataTag()));
        QFile::remove(dbPath);
        auto db = Database::create(dbPath, QStringLiteral(";LANGID=0x0412;CP=949;COUNTRY=0"));
        TableDef table;
        table.name = QStringLiteral("DATA1");
        FieldDef field;
        field.name = QStringLiteral("그림");
        field.type = source == 1 ? FieldType::LongBinary : FieldType::Text;
        table.fields = {field};
        QVERIFY(db->createTable(table));
        auto rs = db->openRecordset(QStringLiteral("DATA1"), RecordsetType::Dynaset);
        QVERIFY(rs->addNew());
        const bool tooLarge = problem.startsWith(QStringLiteral("그림이 너무 큽니다"));
        QVERIFY(rs->setValue(field.name,
            source == 1 ? QVariant(QByteArray("no picture at all")) : QVariant(tooLarge ? huge : notPicture)));
        QVERIFY(rs->update());
        QVERIFY(rs->requery());
        QVERIFY(rs->moveFirst());

        LabelObject object = pictureObject(LabelPicture(), 150, 150, 1500, 1500, 0);
        object.Tag2 = source;
        object.Cont = field.name;
        RecordSource records;
        records.record = rs.get();
        setMergeSource(&records);
        takeDrawingProblems();

        renderState().MergeMode = true; // the preview's page
        QVERIFY(!box(renderOne(object, 96, QSize(130, 130)), isRed).isNull());
        QStringList noted = takeDrawingProblems();
        QCOMPARE(noted.size(), 1);
        QVERIFY2(noted.first().startsWith(problem), qPrintable(noted.first()));

        renderState().PrinterMode = true; // paper
        QVERIFY(blank(renderOne(object, 600, QSize(800, 800))));
        QCOMPARE(takeDrawingProblems().size(), 1);
    }

    // ---- label face and disc guides --------------------------------------------------

    void labelFace()
    {
        const QColor surround(128, 128, 128);
        auto face = [&](qint16 shape) {
            LabelSheet sheet;
            sheet.Width = 50;
            sheet.Height = 30;
            sheet.Shape = shape;
            sharedScale().ShadowOffset = ComputeShadowOffset(sheet.Width, sheet.Height, 15);
            QImage image = canvas(200, 120, 96);
            image.fill(Qt::green);
            QPainter painter(&image);
            DrawLabelFace(painter, sheet, surround);
            return image;
        };
        const int w = qRound(50 * 1440 / 25.4 / 15); // 189
        const int h = qRound(30 * 1440 / 25.4 / 15); // 113

        const QImage rect = face(LabelShape::Rectangle);
        QCOMPARE(box(rect, [](QRgb p) { return p == qRgb(255, 255, 255); }), QRect(0, 0, w, h));

        const QImage rounded = face(LabelShape::RoundedRectangle);
        QCOMPARE(QColor(rounded.pixel(0, 0)), surround);
        QCOMPARE(QColor(rounded.pixel(w / 2, h / 2)), QColor(Qt::white));
        QCOMPARE(QColor(rounded.pixel(w - 1, h - 1)), QColor(Qt::black)); // shadow corner
        QCOMPARE(QColor(rounded.pixel(w - 1, h / 2)), QColor(Qt::white));
        QCOMPARE(QColor(rounded.pixel(w + 2, h / 2)), QColor(Qt::green)); // only the label

        const QImage round = face(LabelShape::Circle);
        QCOMPARE(QColor(round.pixel(0, 0)), surround);
        QCOMPARE(QColor(round.pixel(h / 2, h / 2)), QColor(Qt::white));
        const QRect disc = box(round, [](QRgb p) { return p == qRgb(255, 255, 255); });
        QCOMPARE(disc, QRect(0, 0, h, h)); // diameter: the shorter side
        QVERIFY(!box(round, [](QRgb p) { return p == qRgb(0, 0, 0); }).isNull()); // its shadow
    }

    // A disc label shows its outline and the 41 mm hole on the design surface and in
    // the preview, never on paper.
    void discGuides()
    {
        StateGuard guard;
        DesignDocument design = designOf({}, 118, 118);
        design.Sheet.Shape = LabelShape::Circle;
        design.Sheet.이름 = QStringLiteral("CD 라벨 118mm");
        const int dpi = 96;
        const QSize size(460, 460);
        auto hole = [](const QImage &image) {
            return box(
                image, [](QRgb p) { return p == qRgb(0, 0, 0); }, QRect(100, 100, 250, 250));
        };
        const QImage surface = render(design, dpi, size, true);
        const QRect onSurface = hole(surface);
        const double diameter = 41 * 1440 / 25.4 / 15;
        QVERIFY2(std::abs(onSurface.width() - diameter) <= 2 && std::abs(onSurface.height() - diameter) <= 2,
            qPrintable(QStringLiteral("%1x%2").arg(onSurface.width()).arg(onSurface.height())));
        const double centre = 59 * 1440 / 25.4 / 15;
        QVERIFY(std::abs(onSurface.center().x() - centre) <= 1.5
            && std::abs(onSurface.center().y() - centre) <= 1.5);
        QVERIFY(isInk(surface.pixel(int(centre), 0)) || isInk(surface.pixel(int(centre), 1))); // outline

        renderState().MergeMode = true;
        QVERIFY(!hole(render(design, dpi, size)).isNull()); // preview
        renderState().PrinterMode = true;
        QVERIFY(blank(render(design, dpi, size)));

        design.Sheet.이름 = QStringLiteral("원형 라벨");
        renderState() = RenderState();
        const QImage plainDisc = render(design, dpi, size);
        QVERIFY(hole(plainDisc).isNull());
        QVERIFY(!blank(plainDisc)); // the outline alone
    }
};

QTEST_MAIN(tst_Render)
#include "tst_render.moc"
