// What the barcode dialogs check without a window: the characters each symbology
// takes, the numbers the dialogs accept, and the start of a serial number as stored.
#include "dialogs/barcodeinput.h"
#include "shell/barcodetypes.h"

#include <QtTest>

// Checks the helper functions behind the barcode dialogs without creating a widget. Two of the
// tests are table-driven: a _data function fills rows, and QtTest runs its partner once per row,
// fetching the columns by name. One table ties a symbology name to its digit count, the other a
// typed text to whether it is a number and how it is stored. The serial-number test takes a
// definition string apart into fields and puts it back together.
class TstBarcodeInput : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the other slots, so the type names are set up when entryLength looks them
    // up.
    void initTestCase() { InitBarcodeTypes(); }
    void entryLength_data();
    void entryLength();
    void numbers_data();
    void numbers();
    void serialCaption();
};

void TstBarcodeInput::entryLength_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("length");
    const struct
    {
        const char *name;
        // Digits to type, without the check digit: EAN-13 asks for 12. A supplement adds its own,
        // so UPC-A + 5 is 11 + 5 = 16. With 0 there is no fixed length and entryLength skips the
        // exact-length checks.
        int length;
    } rows[] = {{"UPC-A", 11}, {"UPC-A + 2", 13}, {"UPC-A + 5", 16}, {"UPC-E", 6}, {"UPC-E + 2", 8},
        {"UPC-E + 5", 11}, {"EAN-13", 12}, {"EAN-13 + 2", 14}, {"EAN-13 + 5", 17}, {"EAN-8", 7},
        {"EAN-8 + 2", 9}, {"EAN-8 + 5", 12}, {"CODE 39", 0}, {"Interleaved 2 of 5", 0}, {"CODE 93", 0},
        {"POSTNET", 0}, {"CODE-128 C", 0}};
    for (const auto &r : rows)
        QTest::newRow(r.name) << QString::fromUtf8(r.name) << r.length;
}

void TstBarcodeInput::entryLength()
{
    QFETCH(QString, name);
    QFETCH(int, length);
    const int type = int(barcodeTypeNames().indexOf(name));
    // indexOf gives -1 for an unknown name, which must not go on as a type number.
    QVERIFY(type >= 0);
    QCOMPARE(barcodeEntryLength(type), length);
    // A fixed length is asked for exactly: one digit less or more is questioned.
    if (length > 0) {
        QCOMPARE(checkFixedBarcodeData(type, QString(length, u'1')), FixedDataCheck::Accepted);
        QCOMPARE(checkFixedBarcodeData(type, QString(length - 1, u'1')), FixedDataCheck::WrongLength);
        QCOMPARE(checkFixedBarcodeData(type, QString(length + 1, u'1')), FixedDataCheck::WrongLength);
    }
}

void TstBarcodeInput::numbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("number");
    QTest::addColumn<QString>("decimal"); // the stored start; empty: refused
    QTest::newRow("digits") << "123" << true << "123";
    QTest::newRow("leading zeros") << "007" << true << "7";
    QTest::newRow("blanks and sign") << " -12 " << true << "-12";
    QTest::newRow("plus sign") << "+5" << true << "5";
    QTest::newRow("fraction") << "1.50" << true << "1.5";
    QTest::newRow("point first") << ".5" << true << "0.5";
    QTest::newRow("point last") << "3." << true << "3";
    QTest::newRow("exponent") << "2e3" << true << "2000";
    QTest::newRow("negative exponent") << "25E-3" << true << "0.025";
    QTest::newRow("minus zero") << "-0.0" << true << "0";
    // A double holds about 17 significant digits, so these 23 survive only if the text never
    // passes through one.
    QTest::newRow("beyond a double, exact") << "12345678901234567890123" << true << "12345678901234567890123";
    // The two checks part here: the text is a number, yet it has no stored form.
    QTest::newRow("too large to keep") << "1e40" << true << "";
    QTest::newRow("empty") << "" << false << "";
    QTest::newRow("blank") << "  " << false << "";
    QTest::newRow("sign only") << "-" << false << "";
    QTest::newRow("letters") << "AB-12" << false << "";
    QTest::newRow("group separator") << "1,000" << false << "";
    QTest::newRow("two points") << "1.2.3" << false << "";
    QTest::newRow("inner blank") << "1 2" << false << "";
    QTest::newRow("infinity") << "inf" << false << "";
}

void TstBarcodeInput::numbers()
{
    QFETCH(QString, text);
    QFETCH(bool, number);
    QFETCH(QString, decimal);
    QCOMPARE(isNumberText(text), number);
    const std::optional<QString> stored = decimalNumberText(text);
    // An empty expected text means no value at all; an optional holding an empty string would
    // fail.
    QCOMPARE(stored.has_value(), !decimal.isEmpty());
    if (stored)
        QCOMPARE(*stored, decimal);
}

void TstBarcodeInput::serialCaption()
{
    // Nothing defined yet: the serial dialog starts from 0, step 1, length 1, no fill.
    const SerialNumberFields fresh = serialDefinitionFields(QStringLiteral("초기값, 증가값"));
    QCOMPARE(serialDefinition(fresh), QStringLiteral("0,,0,,1,1"));
    const SerialNumberFields read = serialDefinitionFields(QStringLiteral("1,A-,001,호,5,3"));
    QCOMPARE(read.fillType, qint16(1));
    QCOMPARE(read.prefix, QStringLiteral("A-"));
    // The start stays text, so the zeros of 001 survive the way back.
    QCOMPARE(read.start, QStringLiteral("001"));
    QCOMPARE(read.suffix, QStringLiteral("호"));
    QCOMPARE(read.increment, 5);
    QCOMPARE(read.digits, qint16(3));
    QCOMPARE(serialDefinition(read), QStringLiteral("1,A-,001,호,5,3"));
    // Halves go to the even neighbour: 2.5 gives 2 and -3.5 gives -4.
    QCOMPARE(wholeNumber32(QStringLiteral("2.5")), std::optional<qint32>(2));
    QCOMPARE(wholeNumber32(QStringLiteral("-3.5")), std::optional<qint32>(-4));
    // Above 2147483647, the largest qint32, so no value comes back.
    QVERIFY(!wholeNumber32(QStringLiteral("3000000000")));
}

QTEST_APPLESS_MAIN(TstBarcodeInput)

#include "tst_barcodeinput.moc"
