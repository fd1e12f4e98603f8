/*
 * Tests the barcode path from stored data to painted output. Data preparation and check characters
 * are compared directly; drawing goes through DrawBarcode onto an image, where pixels are measured
 * or zbarimg reads the symbol back, or onto RecordingDevice, which keeps rectangles and texts
 * before they become pixels. The tests share process-wide state: render mode, view scale, value
 * resolver, barcode engine and installed drawer. cleanup resets the first three after every row,
 * so a test sets the render mode it needs itself; tests that install a drawer remove it. Without
 * zbarimg the reading checks are left out.
 */
#include "document/designdocument.h"
#include "document/scalevalues.h"
#include "render/barcodedata.h"
#include "render/barcodedrawing.h"
#include "render/barcodeengine.h"
#include "render/objectdrawing.h"
#include "render/renderstate.h"
#include "shell/barcodetypes.h"

#include <QFile>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <climits>
#include <cmath>

namespace {

constexpr double TwipsPerMm = 1440.0 / 25.4;
// A label box of ordinary size, 10 mm from the page's top-left corner.
constexpr double BoxLeftMm = 10;
constexpr double BoxTopMm = 10;
constexpr double BoxWidthMm = 40;
constexpr double BoxHeightMm = 15;
const QString FontName = QStringLiteral("NanumGothic");

// The values are the type numbers handed to DrawBarcode and PrepareBarcodeData, and indexes into
// BarcodeTypes and the samples of everyTypeDraws_data, so their order is fixed.
enum Type {
    Code39 = 0,
    TwoOf5 = 1,
    Interleaved = 2,
    Codabar = 3,
    Code93 = 4,
    UpcA = 5,
    UpcA2 = 6,
    UpcA5 = 7,
    UpcE = 8,
    UpcE2 = 9,
    UpcE5 = 10,
    Ean13 = 11,
    Ean13p2 = 12,
    Ean13p5 = 13,
    Ean8 = 14,
    Ean8p2 = 15,
    Ean8p5 = 16,
    Ean128A = 17,
    Ean128B = 18,
    Ean128C = 19,
    Postnet = 20,
    Code128A = 21,
    Code128B = 22,
    Code128C = 23,
};

// Arguments of one DrawBarcode call. Tests fill it by position, as in {Code39, data, true, false,
// true}, so the order of the fields matters.
struct Barcode
{
    int type = Code128B;
    QString data;
    bool showText = true;
    // Depends on the type: CODE 39 shows its start and stop asterisks in the text, UPC uses the
    // small font.
    bool firstOption = false;
    // Adds the check character where the type has an optional one: CODE 39 and interleaved 2 of 5
    // in these tests.
    bool secondOption = false;
    int fontSize = 9;
};

// A white page at dpi, 20 mm larger than the box each way, so scanners find their
// quiet zones.
QImage blankPage(int dpi)
{
    const double pixelsPerMm = dpi / 25.4;
    QImage image(int(std::lround((BoxWidthMm + 20) * pixelsPerMm)),
        int(std::lround((BoxHeightMm + 20) * pixelsPerMm)), QImage::Format_RGB32);
    // DrawBarcode gets no dpi argument; the painter's device carries the resolution. 300 dpi is
    // stored as 11811 dots per metre, which reads back as 300.
    const int dotsPerMeter = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    return image;
}

// The box in device pixels.
QRect boxPixels(int dpi)
{
    const double pixelsPerMm = dpi / 25.4;
    // Both corners of a QRect belong to it, hence the - 1. At 300 dpi the box covers columns 118
    // to 590 and rows 118 to 294.
    return QRect(QPoint(int(std::lround(BoxLeftMm * pixelsPerMm)), int(std::lround(BoxTopMm * pixelsPerMm))),
        QPoint(int(std::lround((BoxLeftMm + BoxWidthMm) * pixelsPerMm)) - 1,
            int(std::lround((BoxTopMm + BoxHeightMm) * pixelsPerMm)) - 1));
}

// Draws the barcode in the box as the renderer does for a printer page.
QImage render(const Barcode &b, int dpi)
{
    // renderState().PrinterMode is left as the caller set it, so it has to be chosen before this
    // call.
    QImage image = blankPage(dpi);
    QPainter painter(&image);
    DrawBarcode(painter, BoxLeftMm * TwipsPerMm, BoxTopMm * TwipsPerMm, BoxWidthMm * TwipsPerMm,
        BoxHeightMm * TwipsPerMm, b.data, b.type, b.showText, b.firstOption, b.secondOption, FontName,
        b.fontSize);
    return image;
}

bool dark(const QImage &image, int x, int y)
{
    // Antialiased edges give grey pixels; one counts as ink when black covers about half of it or
    // more.
    return qGray(image.pixel(x, y)) < 128;
}

QRect inkBounds(const QImage &image)
{
    // A null rectangle united with another gives the other, so the first dark pixel starts the
    // bounds. A page without ink returns a null rectangle, which the refusal tests look for.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (dark(image, x, y))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// Lengths of the dark and light runs along a row, from the first dark pixel to the last.
QList<int> runs(const QImage &image, int y)
{
    QList<int> lengths;
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        if (dark(image, x, y)) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    if (first < 0)
        return lengths;
    // The row is read from a dark pixel to a dark pixel, so even entries are bars, odd ones
    // spaces, and their count is odd: light, dark, dark, light, dark, light gives 2, 1, 1.
    bool inDark = true;
    int length = 0;
    for (int x = first; x <= last; ++x) {
        if (dark(image, x, y) == inDark) {
            ++length;
        } else {
            lengths.append(length);
            inDark = !inDark;
            length = 1;
        }
    }
    // The last run meets no change of colour in the loop and is added here.
    lengths.append(length);
    return lengths;
}

int firstDarkColumn(const QImage &image, int y)
{
    for (int x = 0; x < image.width(); ++x)
        if (dark(image, x, y))
            return x;
    return -1;
}

bool hasZbar()
{
    return !QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty();
}

// What zbarimg reads from the image: "TYPE:data" per symbol, sorted; GS1 symbols
// (FNC1 in first position) as "TYPE/GS1:data".
QStringList decode(const QImage &image)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("barcode.png"));
    if (!image.save(file))
        return {QStringLiteral("(not saved)")};
    QProcess zbar;
    // The minimum length of zero lets interleaved symbols of four digits be read. The UPC and
    // add-on types are switched on so that they are reported under their own names, an add-on as a
    // symbol of its own.
    zbar.start(QStringLiteral("zbarimg"),
        {QStringLiteral("-q"), QStringLiteral("--xml"), QStringLiteral("-Si25.min-length=0"),
            QStringLiteral("-Supca.enable"), QStringLiteral("-Supce.enable"), QStringLiteral("-Sean2.enable"),
            QStringLiteral("-Sean5.enable"), file});
    zbar.waitForFinished(30000);
    QStringList symbols;
    QXmlStreamReader xml(zbar.readAllStandardOutput());
    QString type;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("symbol")) {
            // The type is an attribute of the symbol element and the text a child element, so the
            // type is kept until the data element comes.
            type = xml.attributes().value(QLatin1String("type")).toString();
            if (xml.attributes().value(QLatin1String("modifiers")).contains(QLatin1String("GS1")))
                type += QLatin1String("/GS1");
        } else if (xml.name() == QLatin1String("data")) {
            symbols.append(type + u':' + xml.readElementText());
        }
    }
    // Sorting makes the order in which the scanner finds symbols irrelevant; expected lists must
    // be in text order, EAN-13 before EAN-2.
    symbols.sort();
    return symbols;
}

// A paint device that records what is painted on it, as a printer driver receives
// it: rectangles and text at their exact coordinates.
class RecordingEngine : public QPaintEngine
{
public:
    // Claiming every feature stops QPainter from emulating missing ones, which could turn
    // rectangles into other primitives before they get here.
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) { }
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    // Pen, brush and transform are not kept; the tests look at rectangles, paths, texts and fonts.
    void updateState(const QPaintEngineState &) override { }
    void drawRects(const QRectF *rects, int count) override
    {
        // The parameter hides the member of the same name. Integer rectangles are converted in the
        // other overload, so that both fill one list.
        for (int i = 0; i < count; ++i)
            this->rects.append(rects[i]);
    }
    void drawRects(const QRect *rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            this->rects.append(QRectF(rects[i]));
    }
    void drawPath(const QPainterPath &path) override { paths.append(path); }
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override { ++polygons; }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override { ++pixmaps; }
    void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override
    {
        ++pixmaps;
    }
    void drawTextItem(const QPointF &, const QTextItem &item) override
    {
        texts.append(item.text());
        fonts.append(item.font());
    }
    // Inside this class Type means QPaintEngine::Type, not the barcode enum above.
    Type type() const override { return QPaintEngine::User; }

    // The lists grow with every painter used on the device; a separate record needs a fresh
    // device.
    QList<QRectF> rects;
    QList<QPainterPath> paths;
    QStringList texts;
    QList<QFont> fonts;
    int polygons = 0;
    int pixmaps = 0;
};

class RecordingDevice : public QPaintDevice
{
public:
    explicit RecordingDevice(int dpi) : m_dpi(dpi) { }
    ~RecordingDevice() override { }
    QPaintEngine *paintEngine() const override { return &m_engine; }
    RecordingEngine &recorded() { return m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            // Ten inches on each side, 254 mm: pixels, millimetres and dpi have to agree, 3000
            // pixels at 300 dpi.
            return m_dpi * 10;
        case PdmWidthMM:
        case PdmHeightMM:
            return 254;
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
        }
        return 0;
    }

private:
    int m_dpi;
    // Mutable because paintEngine() is const but must give out an engine that can be written to.
    mutable RecordingEngine m_engine;
};

// What DrawBarcode hands a device of dpi for the barcode in the box.
RecordingEngine &record(RecordingDevice &device, const Barcode &b)
{
    // The returned record lives inside the device, so it is valid only as long as the device is;
    // painting has ended by the time the caller reads it.
    QPainter painter(&device);
    DrawBarcode(painter, BoxLeftMm * TwipsPerMm, BoxTopMm * TwipsPerMm, BoxWidthMm * TwipsPerMm,
        BoxHeightMm * TwipsPerMm, b.data, b.type, b.showText, b.firstOption, b.secondOption, FontName,
        b.fontSize);
    return device.recorded();
}

bool whole(double v)
{
    // Leaves room for rounding in the conversion from twips to dots.
    return std::abs(v - std::round(v)) < 1e-6;
}
} // namespace

// Qt Test runs the private slots in order; a slot ending in _data fills the table whose rows the
// slot of the same name then receives one by one.
class tst_Barcode : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void prepareData_data();
    void prepareData();
    void valueResolver();
    void code39CheckChar_data();
    void code39CheckChar();
    void interleavedCheckDigit_data();
    void interleavedCheckDigit();

    void scannerReads_data();
    void scannerReads();
    void everyTypeDraws_data();
    void everyTypeDraws();
    void refusedDataDrawsNothing_data();
    void refusedDataDrawsNothing();

    void sizingAndLeftEdge_data();
    void sizingAndLeftEdge();
    void staysInBox_data();
    void staysInBox();
    void textOptions();
    void pdfGetsVectors();
    void rendererDrawsThroughEngine();
    void fontSizeOfObject_data();
    void fontSizeOfObject();
};

void tst_Barcode::initTestCase()
{
    InitBarcodeTypes();
}

void tst_Barcode::cleanup()
{
    // Runs after each row, also a failed one, so a print mode, zoom or resolver cannot reach the
    // next test. The installed drawer is not reset here.
    renderState() = RenderState();
    sharedScale().ViewScale = 1.0f;
    setBarcodeValueResolver({});
}

void tst_Barcode::prepareData_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("data");
    QTest::addColumn<bool>("check");
    QTest::addColumn<QString>("main");
    QTest::addColumn<QString>("addOn");

    auto row
        = [](const char *name, int type, const char *data, bool check, const char *main, const char *addOn) {
              QTest::newRow(name) << type << QString::fromLatin1(data) << check << QString::fromLatin1(main)
                                  << QString::fromLatin1(addOn);
          };
    row("CODE 39 with check", Code39, "ABC", true, "ABCX", "");
    row("CODE 39 without check", Code39, "ABC", false, "ABC", "");
    row("2 of 5 free length", TwoOf5, "123", true, "123", "");
    // The symbology encodes digits in pairs, so an odd count gets a leading 0.
    row("I2of5 odd gets 0", Interleaved, "123", false, "0123", "");
    row("I2of5 check makes it even", Interleaved, "123", true, "1236", "");
    row("I2of5 even stays", Interleaved, "1234", false, "1234", "");
    // 2x3 + 1x1 = 7 gives check digit 3; the three digits 123 are then filled up to 0123, so the
    // check is computed before the padding.
    row("I2of5 check then 0", Interleaved, "12", true, "0123", "");
    row("Codabar", Codabar, "1234", false, "1234", "");
    row("CODE 93 check left to the control", Code93, "ABC", true, "ABC", "");
    // UPC-A takes 11 digits and leaves the twelfth, the check digit, to the drawing: short data is
    // filled with zeros on the left, long data keeps its first 11.
    row("UPC-A short padded", UpcA, "12345", false, "00000012345", "");
    row("UPC-A long cut", UpcA, "123456789012345", false, "12345678901", "");
    // Digits after the first 11 form the add-on, so 23 remains here; with none left the add-on is
    // all zeros, as in the next row.
    row("UPC-A + 2", UpcA2, "1234567890123", false, "12345678901", "23");
    row("UPC-A + 5 add-on padded", UpcA5, "12345678901", false, "12345678901", "00000");
    // Six digits get a leading 0 as number system, while shorter data is only filled up to six, as
    // the next row shows.
    row("UPC-E gets 0", UpcE, "123456", false, "0123456", "");
    row("UPC-E short", UpcE, "12", false, "000012", "");
    row("UPC-E + 5", UpcE5, "12345678901", false, "0123456", "78901");
    row("UPC-E + 2 add-on padded", UpcE2, "1234567", false, "0123456", "07");
    row("EAN-13", Ean13, "123", false, "000000000123", "");
    // After the 12 main digits 345 is left, of which a two-digit add-on keeps 34.
    row("EAN-13 + 2 of 15 digits", Ean13p2, "123456789012345", false, "123456789012", "34");
    row("EAN-13 + 5", Ean13p5, "12345678901212345", false, "123456789012", "12345");
    row("EAN-8", Ean8, "1234567", false, "1234567", "");
    row("EAN-8 + 2", Ean8p2, "123456789", false, "1234567", "89");
    row("EAN-8 + 5 add-on padded", Ean8p5, "12345678", false, "1234567", "00008");
    row("EAN-128", Ean128B, "0123", true, "0123", "");
    row("POSTNET", Postnet, "12345", false, "12345", "");
    row("CODE-128 ignores check", Code128C, "abc", true, "abc", "");
}

void tst_Barcode::prepareData()
{
    QFETCH(int, type);
    QFETCH(QString, data);
    QFETCH(bool, check);
    QFETCH(QString, main);
    QFETCH(QString, addOn);
    const std::optional<PreparedBarcodeData> prepared = PrepareBarcodeData(data, type, check);
    QVERIFY(prepared);
    QCOMPARE(prepared->main, main);
    QCOMPARE(prepared->addOn, addOn);
}

void tst_Barcode::valueResolver()
{
    // Until the field merge installs its resolver, data goes as stored.
    QCOMPARE(PrepareBarcodeData(QStringLiteral("{#우편번호}"), Code128B, false)->main,
        QStringLiteral("{#우편번호}"));
    // The valid types run from 0 to BarcodeTypeCount - 1; the numbers just outside on either side
    // give no data.
    QVERIFY(!PrepareBarcodeData(QStringLiteral("1"), -1, false));
    QVERIFY(!PrepareBarcodeData(QStringLiteral("1"), BarcodeTypeCount, false));

    // Stands for the field merge with three kinds of answer: a replaced value, no value, and data
    // passed through unchanged.
    setBarcodeValueResolver([](const QString &data) -> std::optional<QString> {
        if (data == QLatin1String("{$2,,1,,1,5}"))
            return QStringLiteral("00001");
        if (data.startsWith(QLatin1String("{#")))
            return std::nullopt;
        return data;
    });
    // Resolving comes before the padding: 00001 grows to UPC-A's 11 digits. Padding first would
    // have worked on the placeholder text.
    const std::optional<PreparedBarcodeData> serial
        = PrepareBarcodeData(QStringLiteral("{$2,,1,,1,5}"), UpcA, false);
    QVERIFY(serial);
    QCOMPARE(serial->main, QStringLiteral("00000000001"));

    // The resolved value is what is drawn; an unreadable field leaves the place empty.
    renderState().PrinterMode = true;
    if (hasZbar())
        QCOMPARE(
            decode(render({Code128B, QStringLiteral("{$2,,1,,1,5}")}, 300)), QStringList {"CODE-128:00001"});
    QVERIFY(!PrepareBarcodeData(QStringLiteral("{#성명}"), Code128B, false));
    QVERIFY(inkBounds(render({Code128B, QStringLiteral("{#성명}")}, 300)).isNull());
}

void tst_Barcode::code39CheckChar_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("check");
    QTest::newRow("ABC") << "ABC"
                         << "X"; // 10 + 11 + 12 = 33
    QTest::newRow("lower case counts as upper") << "abc"
                                                << "X";
    QTest::newRow("CODE39") << "CODE39"
                            << "W"; // 12 + 24 + 13 + 14 + 3 + 9 = 75, 75 mod 43 = 32
    QTest::newRow("symbols") << "-. $/+%"
                             << "F"; // 36 + ... + 42 = 273, 273 mod 43 = 15
    QTest::newRow("other characters count 0") << "A가#"
                                              << "A";
    QTest::newRow("empty") << ""
                           << "0";
}

void tst_Barcode::code39CheckChar()
{
    QFETCH(QString, text);
    QFETCH(QString, check);
    QCOMPARE(QString(Code39CheckChar(text)), check);
}

void tst_Barcode::interleavedCheckDigit_data()
{
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QString>("check");
    // Weights 3 and 1 alternate from the last digit; the check digit lifts the sum to the next
    // ten, here 14 to 20.
    QTest::newRow("123") << "123"
                         << "6"; // 3x3 + 2x1 + 1x3 = 14
    QTest::newRow("1234") << "1234"
                          << "8"; // 4x3 + 3 + 2x3 + 1 = 22
    // 21 + 6 + 15 + 4 + 9 + 2 + 3 = 60, already a multiple of ten: the digit is 0, not 10.
    QTest::newRow("sum of ten gives 0") << "1234567"
                                        << "0";
    QTest::newRow("single digit") << "5"
                                  << "5"; // 15
}

void tst_Barcode::interleavedCheckDigit()
{
    QFETCH(QString, digits);
    QFETCH(QString, check);
    QCOMPARE(QString(interleaved2of5CheckDigit(digits)), check);
}

void tst_Barcode::scannerReads_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("data");
    QTest::addColumn<bool>("check");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QStringList>("expected");

    struct Row
    {
        const char *name;
        int type;
        const char *data;
        bool check;
        QStringList expected;
    };
    // EAN and UPC data lacks the check digit, but the scanner reports it: 12345 becomes
    // 00000012345, 9x3 + 6 = 33, check digit 7. TwoOf5 and Postnet have no row here;
    // everyTypeDraws covers them.
    const Row rows[] = {
        {"CODE 39 check", Code39, "ABC", true, {"CODE-39:ABCX"}},
        {"CODE 39", Code39, "SOL-12 $", false, {"CODE-39:SOL-12 $"}},
        {"I2of5", Interleaved, "123", false, {"I2/5:0123"}},
        {"I2of5 check", Interleaved, "123", true, {"I2/5:1236"}},
        // The scanner reports Codabar's start and stop characters, which the drawing adds.
        {"Codabar", Codabar, "1234", false, {"Codabar:A1234A"}},
        {"CODE 93", Code93, "ABC123", false, {"CODE-93:ABC123"}},
        {"UPC-A", UpcA, "12345", false, {"UPC-A:000000123457"}},
        {"UPC-A + 2", UpcA2, "1234567890123", false, {"EAN-2:23", "UPC-A:123456789012"}},
        {"UPC-A + 5", UpcA5, "1234567890112345", false, {"EAN-5:12345", "UPC-A:123456789012"}},
        {"UPC-E", UpcE, "123456", false, {"UPC-E:01234565"}},
        {"UPC-E + 2", UpcE2, "12345612", false, {"EAN-2:12", "UPC-E:01234565"}},
        {"UPC-E + 5", UpcE5, "12345678901", false, {"EAN-5:78901", "UPC-E:01234565"}},
        {"EAN-13", Ean13, "123456789012", false, {"EAN-13:1234567890128"}},
        {"EAN-13 + 2", Ean13p2, "123456789012345", false, {"EAN-13:1234567890128", "EAN-2:34"}},
        {"EAN-13 + 5", Ean13p5, "12345678901212345", false, {"EAN-13:1234567890128", "EAN-5:12345"}},
        {"EAN-8", Ean8, "1234567", false, {"EAN-8:12345670"}},
        {"EAN-8 + 2", Ean8p2, "123456789", false, {"EAN-2:89", "EAN-8:12345670"}},
        {"EAN-8 + 5", Ean8p5, "123456712345", false, {"EAN-5:12345", "EAN-8:12345670"}},
        {"EAN-128 A", Ean128A, "0123456", false, {"CODE-128/GS1:0123456"}},
        {"EAN-128 B", Ean128B, "98765", false, {"CODE-128/GS1:98765"}},
        {"EAN-128 C", Ean128C, "1234567890", false, {"CODE-128/GS1:1234567890"}},
        {"CODE-128 A", Code128A, "ABC123", false, {"CODE-128:ABC123"}},
        {"CODE-128 B", Code128B, "abc-XYZ", false, {"CODE-128:abc-XYZ"}},
        {"CODE-128 C", Code128C, "123456", false, {"CODE-128:123456"}},
    };
    // Each sample is drawn at two resolutions: the module width is rounded to whole dots, so the
    // symbol fills a different share of the box at each.
    for (int dpi : {300, 600})
        for (const Row &row : rows)
            QTest::addRow("%s %d dpi", row.name, dpi)
                << row.type << QString::fromUtf8(row.data) << row.check << dpi << row.expected;
}

void tst_Barcode::scannerReads()
{
    if (!hasZbar())
        QSKIP("zbarimg (zbar-tools) is not installed");
    QFETCH(int, type);
    QFETCH(QString, data);
    QFETCH(bool, check);
    QFETCH(int, dpi);
    QFETCH(QStringList, expected);
    renderState().PrinterMode = true;
    Barcode b {type, data};
    b.secondOption = check;
    QCOMPARE(decode(render(b, dpi)), expected);
}

void tst_Barcode::everyTypeDraws_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("data");
    // One sample per type, in the order of the enum. Types with an add-on get exactly their main
    // plus add-on digits, so the add-on needs no padding: 1234567890112 is 11 + 2.
    const char *samples[BarcodeTypeCount]
        = {"ABC", "123", "123", "1234", "ABC", "12345", "1234567890112", "1234567890112345", "123456",
            "12345612", "12345612345", "123456789012", "12345678901212", "12345678901212345", "1234567",
            "123456712", "123456712345", "0123", "0123", "0123", "12345", "ABC", "abc", "1234"};
    InitBarcodeTypes();
    for (int type = 0; type < BarcodeTypeCount; ++type)
        QTest::addRow("%d %s", type, qPrintable(BarcodeTypes[size_t(type)].Name))
            << type << QString::fromLatin1(samples[type]);
}

void tst_Barcode::everyTypeDraws()
{
    QFETCH(int, type);
    QFETCH(QString, data);
    renderState().PrinterMode = true;
    const QImage image = render({type, data}, 300);
    const QRect ink = inkBounds(image);
    QVERIFY(!ink.isNull());
    // Bars from the box's top edge, over more than half of the box.
    QCOMPARE(ink.top(), boxPixels(300).top());
    QVERIFY2(ink.width() > boxPixels(300).width() / 2, qPrintable(QString::number(ink.width())));
}

void tst_Barcode::refusedDataDrawsNothing_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("data");
    QTest::newRow("letters in EAN-13") << int(Ean13) << "12AB";
    QTest::newRow("CODE 39 outside its set") << int(Code39) << "AB~C";
    QTest::newRow("Hangul in CODE-128") << int(Code128B) << "한글";
    QTest::newRow("letter in I2of5") << int(Interleaved) << "12A4";
    QTest::newRow("empty CODE-128") << int(Code128A) << "";
    // FNC1 and a single character cannot be handed to zint as GS1 data.
    QTest::newRow("one digit EAN-128") << int(Ean128C) << "1";
}

void tst_Barcode::refusedDataDrawsNothing()
{
    QFETCH(int, type);
    QFETCH(QString, data);
    renderState().PrinterMode = true;
    // Refusal means an empty place: neither part of the symbol nor its text is drawn, although the
    // text is switched on by default.
    QVERIFY(inkBounds(render({type, data}, 300)).isNull());
}

void tst_Barcode::sizingAndLeftEdge_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<bool>("printer");
    QTest::addColumn<double>("viewScale");
    QTest::addColumn<double>("x"); // twips times the view scale
    QTest::addColumn<int>("left"); // expected first column of the bars

    QTest::newRow("printer 300 dpi") << 300 << true << 1.0 << 1002.0 << 209; // 208.75 px
    QTest::newRow("printer 600 dpi") << 600 << true << 1.0 << 1001.0 << 417; // 417.08 px
    QTest::newRow("screen 100 %") << 96 << false << 1.0 << 1007.0 << 67; // 67.13 px
    QTest::newRow("screen 200 %") << 96 << false << 2.0 << 2015.0 << 134; // 134.33 px
    QTest::newRow("preview 50 %") << 96 << false << 0.5 << 503.0 << 34; // 33.53 px
}

void tst_Barcode::sizingAndLeftEdge()
{
    QFETCH(int, dpi);
    QFETCH(bool, printer);
    QFETCH(double, viewScale);
    QFETCH(double, x);
    QFETCH(int, left);
    const QString data = QStringLiteral("SOLBIT");

    // What the printer prints at 600 dpi, at 100 %.
    BarcodeEngine &engine = barcodeEngine();
    // The designer and preview rows draw at 96 dpi but are compared with the printed width, so the
    // engine is told the printer's resolution first.
    engine.setPrinterResolution(600);
    renderState().PrinterMode = true;
    {
        QImage paper = blankPage(600);
        QPainter painter(&paper);
        DrawBarcode(painter, 0, 0, BoxWidthMm * TwipsPerMm, BoxHeightMm * TwipsPerMm, data, Code128B, false,
            false, false, FontName, 9);
    }
    // GetActualRect describes the latest drawing, so this width is taken before the next
    // DrawBarcode call replaces it.
    const double printedWidth = engine.GetActualRect().width();
    QVERIFY(printedWidth > 0);

    renderState().PrinterMode = printer;
    sharedScale().ViewScale = float(viewScale);
    // Sizes are multiplied by the view scale like x, so DrawBarcode receives coordinates already
    // zoomed; dividing by viewScale below leads back to 100 %.
    const double w = BoxWidthMm * TwipsPerMm * viewScale;
    const double h = BoxHeightMm * TwipsPerMm * viewScale;
    QImage image(int(std::ceil((x + w) * dpi / 1440.0)) + 20, int(std::ceil(h * dpi / 1440.0)) + 20,
        QImage::Format_RGB32);
    image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        DrawBarcode(painter, x, 0, w, h, data, Code128B, false, false, false, FontName, 9);
    }
    const QRectF actual = engine.GetActualRect();
    // Half-way down the bars, away from their upper and lower edges: row 88 at 300 dpi and 100 %.
    const int row = int(h * dpi / 1440.0 / 2);
    QCOMPARE(firstDarkColumn(image, row), left);

    // The designer and the preview show the width the printer prints, scaled by the view.
    if (!printer)
        QCOMPARE(qRound(actual.width() / viewScale), qRound(printedWidth));
    // The runs from the first to the last dark pixel add up to the symbol's width; one pixel is
    // allowed for rounding at the ends.
    const QList<int> lengths = runs(image, row);
    int inkWidth = 0;
    for (int length : lengths)
        inkWidth += length;
    QVERIFY2(std::abs(inkWidth - actual.width() * dpi / 1440.0) <= 1.0,
        qPrintable(QStringLiteral("%1 %2").arg(inkWidth).arg(actual.width() * dpi / 1440.0)));
    // The bars fill the box's height when no text is shown.
    const QRect ink = inkBounds(image);
    QCOMPARE(ink.top(), 0);
    QVERIFY(std::abs(ink.bottom() + 1 - h * dpi / 1440.0) <= 1.0);

    // The device gets the left edge on a whole pixel; on paper every bar on whole dots.
    RecordingDevice device(dpi);
    {
        QPainter painter(&device);
        DrawBarcode(painter, x, 0, w, h, data, Code128B, false, false, false, FontName, 9);
    }
    const QList<QRectF> bars = device.recorded().rects;
    QVERIFY(!bars.isEmpty());
    // A bar drawn as a path would not be in the rectangle list and would slip past the checks
    // below.
    QVERIFY(device.recorded().paths.isEmpty());
    QCOMPARE(bars.first().left(), double(left));
    // On the screen only the first left edge is held to whole pixels, since the bar widths follow
    // the scaled printed width.
    for (const QRectF &bar : bars)
        QVERIFY2(!printer || (whole(bar.left()) && whole(bar.width())),
            qPrintable(QStringLiteral("%1 %2").arg(bar.left()).arg(bar.width())));

    if (printer) {
        // On paper every bar and space is a whole number of modules of whole dots,
        // and the module is the widest that fits the box.
        const int module = *std::min_element(lengths.begin(), lengths.end());
        // CODE-128 has elements of one module, so the shortest run is the module width in dots.
        for (int length : lengths)
            QCOMPARE(length % module, 0);
        const double boxWidth = w * dpi / 1440.0;
        // SOLBIT takes 101 modules: start, six characters and check of 11 each, stop of 13. At 300
        // dpi the box holds 472.4 dots, so modules are 4 dots wide, 404 in all; one dot more per
        // module adds 101 and would not fit.
        const int modules = inkWidth / module;
        QVERIFY(inkWidth <= boxWidth);
        QVERIFY(inkWidth + modules > boxWidth);
    }
}

void tst_Barcode::staysInBox_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("data");
    QTest::addColumn<bool>("smallFont");
    QTest::addColumn<int>("fontSize");

    QTest::newRow("CODE-128 9 pt") << int(Code128B) << "SOLBIT-2024" << false << 9;
    // 72 points are 25.4 mm, more than the 15 mm box is high, so the text cannot be drawn at the
    // size asked.
    QTest::newRow("CODE-128 72 pt") << int(Code128B) << "SOLBIT-2024" << false << 72;
    QTest::newRow("CODE 39 72 pt") << int(Code39) << "ABC" << false << 72;
    QTest::newRow("EAN-13 + 5 72 pt") << int(Ean13p5) << "12345678901212345" << false << 72;
    QTest::newRow("UPC-A 72 pt") << int(UpcA) << "12345" << false << 72;
    QTest::newRow("UPC-A small 72 pt") << int(UpcA) << "12345" << true << 72;
    QTest::newRow("UPC-E + 2 9 pt") << int(UpcE2) << "12345612" << false << 9;
    QTest::newRow("UPC-E small 9 pt") << int(UpcE) << "123456" << true << 9;
}

void tst_Barcode::staysInBox()
{
    QFETCH(int, type);
    QFETCH(QString, data);
    QFETCH(bool, smallFont);
    QFETCH(int, fontSize);
    renderState().PrinterMode = true;
    Barcode b {type, data};
    b.firstOption = smallFont;
    b.fontSize = fontSize;
    const QImage image = render(b, 300);
    const QRect ink = inkBounds(image);
    QVERIFY(!ink.isNull());
    QVERIFY2(boxPixels(300).contains(ink),
        qPrintable(
            QStringLiteral("ink %1,%2 %3x%4").arg(ink.x()).arg(ink.y()).arg(ink.width()).arg(ink.height())));
    if (!hasZbar())
        return;
    QVERIFY(!decode(image).isEmpty());
}

void tst_Barcode::textOptions()
{
    renderState().PrinterMode = true;
    auto textsOf = [](const Barcode &b) {
        // A new device per call keeps the texts of one barcode apart from those of the last.
        RecordingDevice device(300);
        return record(device, b).texts;
    };
    // CODE 39: the start and stop characters appear in the text on request only.
    QCOMPARE(textsOf({Code39, QStringLiteral("ABC"), true, true, true}), QStringList {"*ABCX*"});
    QCOMPARE(textsOf({Code39, QStringLiteral("ABC"), true, false, true}), QStringList {"ABCX"});
    QCOMPARE(textsOf({Code39, QStringLiteral("ABC"), false, true, true}), QStringList {});
    // Other symbologies show the data drawn; EAN and UPC their digits in groups.
    QCOMPARE(textsOf({Interleaved, QStringLiteral("123"), true, false, true}), QStringList {"1236"});
    QCOMPARE(textsOf({Ean128A, QStringLiteral("0123"), true}), QStringList {"0123"});
    // The first 11 digits get check digit 2 and are shown in groups of 1, 5, 5 and 1, followed by
    // the add-on.
    QCOMPARE(textsOf({UpcA5, QStringLiteral("1234567890112345"), true}),
        QStringList({"1", "23456", "78901", "2", "12345"}));

    // The text takes room under the bars; without it the bars run to the box's bottom.
    const QRect box = boxPixels(300);
    const QImage withText = render({Code128B, QStringLiteral("SOLBIT"), true}, 300);
    const QImage withoutText = render({Code128B, QStringLiteral("SOLBIT"), false}, 300);
    // This column runs through the first bar; in the image with text it is followed down to find
    // where the bar ends.
    const int column = firstDarkColumn(withoutText, box.center().y());
    int barBottom = -1;
    for (int y = box.top(); y <= box.bottom(); ++y)
        if (dark(withText, column, y))
            barBottom = y;
    QVERIFY(barBottom < box.bottom() - 10);
    QVERIFY(dark(withoutText, column, box.bottom()));
    QVERIFY(inkBounds(withText).bottom() > barBottom + 5);

    // UPC: the number-system digit left of the bars in the small font is lower.
    auto leadingDigitHeight = [&](bool small) {
        const QImage image = render({UpcA, QStringLiteral("12345"), true, small}, 600);
        const QRect area = boxPixels(600);
        // The first bar reaches the top of the box.
        int firstBar = area.left();
        // The digit does not reach the box's top row, so the first dark pixel there belongs to a
        // bar, and ink to its left is the digit.
        while (firstBar <= area.right() && !dark(image, firstBar, area.top()))
            ++firstBar;
        QRect digit;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x < firstBar; ++x)
                if (dark(image, x, y))
                    digit |= QRect(x, y, 1, 1);
        return digit.height();
    };
    const int small = leadingDigitHeight(true);
    const int normal = leadingDigitHeight(false);
    // Zero would mean that no digit was found, which must not pass as small.
    QVERIFY2(small > 0 && small < normal * 0.9, qPrintable(QStringLiteral("%1 %2").arg(small).arg(normal)));
}

void tst_Barcode::pdfGetsVectors()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("label.pdf"));
    {
        // The block ends painter and writer, in that order, before the file is read; until then
        // the PDF is not complete.
        QPdfWriter writer(pdf);
        writer.setResolution(600);
        QPainter painter(&writer);
        renderState().PrinterMode = true;
        DrawBarcode(painter, BoxLeftMm * TwipsPerMm, BoxTopMm * TwipsPerMm, BoxWidthMm * TwipsPerMm,
            BoxHeightMm * TwipsPerMm, QStringLiteral("SOLBIT"), Code128B, true, false, false, FontName, 9);
    }
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    QVERIFY(content.size() > 0);
    // A bitmap in a PDF is an object with this subtype; its absence shows that nothing was
    // rasterised on the way.
    QVERIFY(!content.contains("/Subtype /Image"));

    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty() || !hasZbar())
        QSKIP("pdftoppm (poppler-utils) or zbarimg (zbar-tools) is not installed");
    QProcess pdftoppm;
    // -singlefile leaves the page number out of the output name, so the page is found as page.png.
    pdftoppm.start(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
            pdf, dir.filePath(QStringLiteral("page"))});
    QVERIFY(pdftoppm.waitForFinished(60000));
    QImage page(dir.filePath(QStringLiteral("page.png")));
    QVERIFY(!page.isNull());
    QCOMPARE(decode(page), QStringList {"CODE-128:SOLBIT"});
}

void tst_Barcode::rendererDrawsThroughEngine()
{
    // Cleared first, so that the following check proves the installation and not an earlier test's
    // drawer.
    setBarcodeDrawer({});
    installBarcodeDrawer();
    QVERIFY(bool(barcodeDrawer()));
    renderState().PrinterMode = true;
    QImage image = blankPage(300);
    {
        QPainter painter(&image);
        // The same values as a direct DrawBarcode call, now passed in the structure the installed
        // drawer takes; ABC with the second option is to read as ABCX.
        BarcodeRequest request;
        request.x = BoxLeftMm * TwipsPerMm;
        request.y = BoxTopMm * TwipsPerMm;
        request.w = BoxWidthMm * TwipsPerMm;
        request.h = BoxHeightMm * TwipsPerMm;
        request.data = QStringLiteral("ABC");
        request.type = Code39;
        request.showText = true;
        request.secondOption = true;
        request.fontName = FontName;
        request.fontSize = 9;
        barcodeDrawer()(painter, request);
    }
    // Removed before the checks, since a failed check returns at once and would leave the drawer
    // installed.
    setBarcodeDrawer({});
    if (!hasZbar())
        QVERIFY(!inkBounds(image).isNull());
    else
        QCOMPARE(decode(image), QStringList {"CODE-39:ABCX"});
}

void tst_Barcode::fontSizeOfObject_data()
{
    QTest::addColumn<QString>("size"); // as the object's content holds it
    QTest::addColumn<int>("points"); // -1: no text
    QTest::newRow("whole") << "10" << 10;
    QTest::newRow("half, to the even neighbour") << "10.5" << 10;
    QTest::newRow("half, up to the even neighbour") << "11.5" << 12;
    QTest::newRow("fraction") << "8.7" << 9;
    QTest::newRow("blanks") << " 9 " << 9;
    QTest::newRow("not a number") << "크게" << -1;
}

// The font size in a barcode object's content is read as a number and rounded: a size
// written with a fraction keeps the barcode's text.
void tst_Barcode::fontSizeOfObject()
{
    QFETCH(QString, size);
    QFETCH(int, points);
    installBarcodeDrawer();
    renderState().PrinterMode = true;
    struct Drawn
    {
        // Copies of the records, because the device they come from ends with the lambda.
        QStringList texts;
        QList<QFont> fonts;
    };
    auto draw = [](const QString &sizeText) {
        DesignDocument design;
        design.Sheet.Width = 80;
        design.Sheet.Height = 40;
        LabelObject barcode;
        barcode.setType(ObjectType::Barcode);
        barcode.Left = float(BoxLeftMm * TwipsPerMm);
        barcode.Top = float(BoxTopMm * TwipsPerMm);
        barcode.Width = float(BoxWidthMm * TwipsPerMm);
        barcode.Height = float(BoxHeightMm * TwipsPerMm);
        // Tag holds the type number; Cont holds font name, size and data parted by commas, for
        // example NanumGothic,10.5,SOLBIT.
        barcode.Tag = Code128B;
        barcode.Tag2 = 1; // show the text
        barcode.Cont = FontName + u',' + sizeText + QStringLiteral(",SOLBIT");
        design.Objects << barcode;
        RecordingDevice device(300);
        QPainter painter(&device);
        DrawLabelObjects(painter, design, -1, 0, 0, false);
        painter.end();
        return Drawn {device.recorded().texts, device.recorded().fonts};
    };
    const Drawn drawn = draw(size);
    // The expected size is drawn too instead of computed, so the comparison holds whatever scaling
    // the drawing applies to fonts. For points of -1 its result is not used.
    const Drawn whole = draw(QString::number(points));
    setBarcodeDrawer({});
    if (points < 0) {
        QCOMPARE(drawn.texts, QStringList());
        return;
    }
    QCOMPARE(drawn.texts, QStringList {"SOLBIT"});
    QCOMPARE(whole.texts, QStringList {"SOLBIT"});
    QCOMPARE(drawn.fonts.first().pointSizeF(), whole.fonts.first().pointSizeF());
}

QTEST_MAIN(tst_Barcode)
#include "tst_barcode.moc"
