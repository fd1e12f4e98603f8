// What the shape dialog and the pickers offer and check, without a window: the
// corner ratio, the palette, the date and time formats and the zoom options.
#include "dialogs/colorpalette.h"
#include "dialogs/datetimeformats.h"
#include "dialogs/shapestyles.h"
#include "dialogs/zoomratio.h"

#include <QtTest>

// Checks the rules behind the pickers as plain functions that take text or numbers and return
// values. QtTest runs a slot's _data() partner first, then calls the slot once for each row, and
// QFETCH reads the cells by column name. Two refusal styles appear: the corner ratio answers with
// a flag, a percent and a message, while the zoom box answers 0. The slots share no state, so
// their order does not matter.
class TstPickerRules : public QObject
{
    Q_OBJECT
private slots:
    void shapeVariants();
    void cornerRatio_data();
    void cornerRatio();
    void palette();
    void dateTimeFormats_data();
    void dateTimeFormats();
    void zoomOption_data();
    void zoomOption();
    void zoomBox_data();
    void zoomBox();
};

void TstPickerRules::shapeVariants()
{
    // Only shapes carry variants; the filled ones are the last two, never for lines.
    for (int type : {1, 2, 3, 8})
        QVERIFY(ShapeStyles::variants(type).isEmpty());
    // Types 4 to 7 have four variants each. Indexes 2 and 3 count as filled except for type 7,
    // where index 2 looks the same by position but must stay unfilled.
    for (int type = 4; type <= 7; ++type) {
        const QStringList variants = ShapeStyles::variants(type);
        QCOMPARE(variants.size(), 4);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(ShapeStyles::isFilled(variants[i]), type != 7 && i >= 2);
    }
    QCOMPARE(ShapeStyles::variants(5).at(3), QStringLiteral("둥근 정사각형(채우기)"));
    QCOMPARE(ShapeStyles::variants(7).at(1), QStringLiteral("사선 (↗)"));
    QCOMPARE(ShapeStyles::lineWidths().first(), QStringLiteral("1"));
    QCOMPARE(ShapeStyles::lineWidths().last(), QStringLiteral("10"));
    // A stored ratio that is no number opens as "20".
    QCOMPARE(ShapeStyles::initialCornerRatio(QString()), QStringLiteral("20"));
    // The second character is the letter O, not a zero, so the text fails as a number although it
    // looks like 30.
    QCOMPARE(ShapeStyles::initialCornerRatio(QStringLiteral("3O")), QStringLiteral("20"));
    QCOMPARE(ShapeStyles::initialCornerRatio(QStringLiteral("35")), QStringLiteral("35"));
}

void TstPickerRules::cornerRatio_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("percent"); // 0: refused
    QTest::addColumn<QString>("message");

    const QString notNumber = QStringLiteral("올바른 숫자가 아닙니다.\n다시 입력하십시요");
    const QString tooSmall
        = QStringLiteral("숫자가 너무 작습니다.\n입력 가능 범위는 1%에서 50%까지 입니다.\n다시 입력하십시요");
    const QString tooLarge
        = QStringLiteral("숫자가 너무 큽니다.\n입력 가능 범위는 1%에서 50%까지 입니다.\n다시 입력하십시요");
    QTest::newRow("empty") << QString() << 0 << notNumber;
    QTest::newRow("letters") << QStringLiteral("abc") << 0 << notNumber;
    // The corner ratio takes a bare number only. The zoom box is more lenient and reads "120%" as
    // 120.
    QTest::newRow("with percent sign") << QStringLiteral("20%") << 0 << notNumber;
    QTest::newRow("0.5") << QStringLiteral("0.5") << 0 << tooSmall;
    QTest::newRow("negative") << QStringLiteral("-3") << 0 << tooSmall;
    QTest::newRow("1") << QStringLiteral("1") << 1 << QString();
    QTest::newRow("blanks around") << QStringLiteral(" 20 ") << 20 << QString();
    // A tie goes to the even neighbour: 12.5 gives 12, not 13.
    QTest::newRow("half goes to even") << QStringLiteral("12.5") << 12 << QString();
    QTest::newRow("50") << QStringLiteral("50") << 50 << QString();
    // The limit applies to the typed value before rounding. 50.4 would round to a permitted 50,
    // yet it is refused.
    QTest::newRow("50.4") << QStringLiteral("50.4") << 0 << tooLarge;
    QTest::newRow("51") << QStringLiteral("51") << 0 << tooLarge;
}

void TstPickerRules::cornerRatio()
{
    QFETCH(QString, typed);
    QFETCH(int, percent);
    QFETCH(QString, message);
    const ShapeStyles::CornerRatioCheck check = ShapeStyles::checkCornerRatio(typed);
    // The lowest accepted percent is 1, so 0 can mark a refused row and the expected flag follows
    // from it.
    QCOMPARE(check.ok, percent > 0);
    QCOMPARE(check.percent, percent);
    QCOMPARE(check.message, message);
    QCOMPARE(ShapeStyles::cornerRatioTitle(), QStringLiteral("숫자 입력 오류"));
}

void TstPickerRules::palette()
{
    QCOMPARE(ColorPalette::Count, 40);
    // Red in the lowest byte.
    QCOMPARE(ColorPalette::color(1), qint32(156 | 33 << 8));
    // Blue sits in the third byte, so 255 << 16 is pure blue.
    QCOMPARE(ColorPalette::color(13), qint32(255 << 16));
    QCOMPARE(ColorPalette::color(39), qint32(0xFFFFFF));
    // Row 5 holds (255,255,222) twice: the first swatch is the one marked.
    QCOMPARE(ColorPalette::color(32), ColorPalette::color(34));
    QCOMPARE(ColorPalette::indexOf(ColorPalette::color(34)), 32);
    QCOMPARE(ColorPalette::indexOf(0x123456), -1);
    for (int i = 0; i < ColorPalette::Count; ++i) {
        // Swatch 34 is left out because its colour is found first at 32, so the round trip from
        // index to colour and back cannot return 34.
        if (i != 34)
            QCOMPARE(ColorPalette::indexOf(ColorPalette::color(i)), i);
    }
    // Row 1, column 1 (counted from 0); the frame lies 45 twips further up and left.
    QCOMPARE(ColorPalette::swatchTwips(9), QRect(360, 360, 180, 180));
    QCOMPARE(ColorPalette::frameTwips(9), QRect(315, 315, 270, 270));
    // Eight swatches make a row, so 39 is 4 * 8 + 7: row 4, column 7. With a pitch of 270 and a
    // margin of 90 its corner is (1980, 1170).
    QCOMPARE(ColorPalette::swatchTwips(39), QRect(7 * 270 + 90, 4 * 270 + 90, 180, 180));
}

void TstPickerRules::dateTimeFormats_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("text");

    // 5 March 2001 was a Monday.
    const QDateTime afternoon(QDate(2001, 3, 5), QTime(14, 7, 9));
    // The position in this list is the format number, so its order must match that of the format
    // list.
    const QStringList expected = {QStringLiteral("01-03-05"), QStringLiteral("2001년 03월 05일 월요일"),
        QStringLiteral("2001/03/05"), QStringLiteral("2001년 03월 05일 오후 02시 07분 09초"),
        QStringLiteral("오후 02시 07분 09초"), QStringLiteral("14시 07분 09초"),
        QStringLiteral("03/05/01 02:07:09 오후"), QStringLiteral("02:07:09 오후"),
        QStringLiteral("14:07:09")};
    for (int i = 0; i < expected.size(); ++i)
        QTest::addRow("2001-03-05 14:07:09 format %d", i) << afternoon << i << expected[i];

    // Just after midnight the 12-hour clock shows 12, the 24-hour clock 00.
    const QDateTime midnight(QDate(2009, 12, 27), QTime(0, 5, 3));
    QTest::newRow("midnight 12-hour") << midnight << 7 << QStringLiteral("12:05:03 오전");
    QTest::newRow("midnight 24-hour") << midnight << 8 << QStringLiteral("00:05:03");
    QTest::newRow("sunday") << midnight << 1 << QStringLiteral("2009년 12월 27일 일요일");
    // Noon belongs to the afternoon and shows as 12, not 00.
    QTest::newRow("noon is afternoon")
        << QDateTime(QDate(2010, 1, 9), QTime(12, 0, 0)) << 4 << QStringLiteral("오후 12시 00분 00초");
}

void TstPickerRules::dateTimeFormats()
{
    QFETCH(QDateTime, moment);
    QFETCH(int, format);
    QFETCH(QString, text);
    // The leading :: is needed: inside the class the plain name means this test slot, which hides
    // the function. The size is checked before the list is indexed.
    const QStringList formats = ::dateTimeFormats();
    QCOMPARE(formats.size(), 9);
    QCOMPARE(formatDateTime(moment, formats[format], DateTimeNames::korean()), text);
}

void TstPickerRules::zoomOption_data()
{
    QTest::addColumn<float>("viewScale");
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("otherText");

    QTest::newRow("100") << 1.0f << 0 << QString();
    QTest::newRow("200") << 2.0f << 2 << QString();
    QTest::newRow("75") << 0.75f << 3 << QString();
    QTest::newRow("25") << 0.25f << 5 << QString();
    // The cast keeps the cell an int, since QTest wants a cell's type to match its column. 1.2f is
    // not exactly 1.2, but the text must still read 120%.
    QTest::newRow("120") << 1.2f << int(ZoomRatio::Other) << QStringLiteral("120%");
    QTest::newRow("33") << 0.33f << int(ZoomRatio::Other) << QStringLiteral("33%");
    QTest::newRow("fraction") << 0.875f << int(ZoomRatio::Other) << QStringLiteral("87.5%");
}

void TstPickerRules::zoomOption()
{
    QFETCH(float, viewScale);
    QFETCH(int, option);
    QFETCH(QString, otherText);
    QCOMPARE(ZoomRatio::optionFor(viewScale), option);
    // On the fixed options otherText stays unused. Instead the scale is turned back into a
    // percent, e.g. 0.75 to 75, and compared with what the option stands for.
    if (option == ZoomRatio::Other)
        QCOMPARE(ZoomRatio::otherText(viewScale), otherText);
    else
        QCOMPARE(qRound(viewScale * 100), ZoomRatio::optionPercent(option));
}

void TstPickerRules::zoomBox_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("percent"); // 0: the number warning

    QTest::newRow("with percent") << QStringLiteral("120%") << 120;
    QTest::newRow("leading number") << QStringLiteral("150abc") << 150;
    QTest::newRow("half to even") << QStringLiteral("62.5") << 62;
    QTest::newRow("zero") << QStringLiteral("0") << 0;
    QTest::newRow("letters") << QStringLiteral("abc") << 0;
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("negative") << QStringLiteral("-50") << 0;
    // 0.4 is a number, but it rounds to 0 and so ends like a refused entry.
    QTest::newRow("rounds to zero") << QStringLiteral("0.4") << 0;
    QTest::newRow("16-bit limit") << QStringLiteral("32767") << 32767;
    // Values above 32767 give 0 instead of wrapping round or being cut to the limit.
    QTest::newRow("beyond 16 bits") << QStringLiteral("40000") << 0;
}

void TstPickerRules::zoomBox()
{
    QFETCH(QString, box);
    QFETCH(int, percent);
    QCOMPARE(ZoomRatio::boxPercent(box), percent);
}

// This main creates no GUI application, so widgets cannot be used in this test. The moc include
// below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TstPickerRules)
#include "tst_pickerrules.moc"
