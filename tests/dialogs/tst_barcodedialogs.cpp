// The barcode and serial-number dialogs offscreen: a new barcode's start values, the
// checks of fixed data per symbology with their messages, the option boxes and hints,
// serial numbers defined for a barcode, the list-field tab with and without a linked
// list, the preview drawn by the label renderer, and the serial-number dialog's length
// question and number boxes.
#include "../common/isolatedmain.h"
#include "dialogs/barcodeoptions.h"
#include "dialogs/frmbarcodetool.h"
#include "dialogs/frmserialnum.h"
#include "dialogs/updowncontrol.h"
#include "listdata/listsource.h"
#include "../common/modalwindow.h"
#include "render/barcodedrawing.h"
#include "shell/barcodetypelist.h"
#include "shell/barcodetypes.h"
#include "shell/message.h"
#include "shell/settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

// Lets MessageButton travel through QTest columns and QFETCH. The macro has to stand at global
// scope and ahead of the first use in a data table.
Q_DECLARE_METATYPE(MessageButton)

namespace {

// Compared character for character, line break included, both for typed data in fixedData and for
// a serial number in serialForBarcode.
const QString DigitsOnlyText
    = QStringLiteral("이 바코드 유형은 숫자만 입력이 가능합니다.\n다시 입력하십시요");
const QString InputTypeTitle = QStringLiteral("바코드 입력 유형");

// A dialog loaded with a barcode and shown (the preview needs its size).
struct BarcodeDialog
{
    // Held by value, so each test gets a fresh dialog that goes away at the end of its scope.
    frmBarCodeTool dialog;
    // cont has the stored form "font,size,data". The data part may also be {#field} for a list
    // field or {$...} for a serial number, and loading such a value opens the dialog on tab 1 or
    // 2.
    BarcodeDialog(int type, int bits, const QString &cont)
    {
        dialog.load(qint16(type), bits, cont, QStringLiteral("굴림"), 10);
        dialog.show();
    }
    // Lets the tests write d->txtData and reach the dialog's widgets and methods directly.
    frmBarCodeTool *operator->() { return &dialog; }
};

// Tells a drawn preview from a blank one by counting pixels with a gray value below 128; 127
// counts, 128 does not. An empty image gives 0.
int darkPixels(const QImage &image)
{
    int n = 0;
    // One fixed format makes the count independent of the format the grabbed picture comes in.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            n += qGray(rgb.pixel(x, y)) < 128 ? 1 : 0;
    return n;
}

} // namespace

// Qt Test runs the private slots in declaration order, those with a _data partner once per row.
// The tests share the settings and the ListSource instance, so whatever a test changes there has
// to be undone in cleanup().
class TstBarcodeDialogs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void newBarcodeStartValues_data();
    void newBarcodeStartValues();
    void cancelChangesNothing();
    void fixedData_data();
    void fixedData();
    void noTypeChosen();
    void optionBoxesAndHints();
    void previewIsTheRenderedBarcode();
    void serialForBarcode_data();
    void serialForBarcode();
    void serialTabOpensTheSerialDialog();
    void listFieldWithoutList();
    void listFieldOfTheLinkedList();

    void serialLengthQuestion_data();
    void serialLengthQuestion();
    void serialNumberBoxes();
    void serialValuesTaken_data();
    void serialValuesTaken();
    void serialCancelGivesBackTheValues();

private:
    // Receives the preview picture and the copied list; the folder is deleted along with the test
    // object.
    QTemporaryDir m_folder;
};

// Runs once before the tests. If a check fails here, Qt Test runs none of them, so the later tests
// can rely on the folder and on the drawer and list source being installed.
void TstBarcodeDialogs::initTestCase()
{
    QVERIFY(m_folder.isValid());
    InitBarcodeTypes();
    installBarcodeDrawer();
    installListSource();
}

// Runs after every test and every data row, also when a check has failed and returned early. That
// is why the undoing stands here and not at the end of the tests.
void TstBarcodeDialogs::cleanup()
{
    // ListSource is a single shared instance: a list left open by listFieldOfTheLinkedList would
    // still be linked in the tests that follow.
    ListSource::instance().wlCloseDataList();
    // These are the four keys newBarcodeStartValues writes. Left in place, they would change the
    // start values of later new barcodes. Removing a key that does not exist does nothing.
    for (const char *key : {"Style", "Property", "FontName", "FontSize"})
        QSettings(QStringLiteral("Solbit"), QStringLiteral("Solbit"))
            .remove(QStringLiteral("BarCode/") + QLatin1String(key));
}

// ---------------------------------------------------------------------------
// The barcode dialog

void TstBarcodeDialogs::newBarcodeStartValues_data()
{
    // stored and data are the input; style, bits and cont are what the call has to hand back, with
    // style and bits also checked in the open dialog.
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("data");
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("bits");
    QTest::addColumn<QString>("cont");
    // No settings: the caller's type and bits, the designer's default font (바탕체 12).
    QTest::newRow("caller and default font") << false << "12345678901" << 5 << 1 << "바탕체,12,12345678901";
    // The caller still passes type 5 and bits 1, so getting 22 and 0 back shows that the stored
    // settings win over the caller's values.
    QTest::newRow("BarCode settings") << true << "AB-1" << 22 << 0 << "돋움,9,AB-1";
}

void TstBarcodeDialogs::newBarcodeStartValues()
{
    QFETCH(bool, stored);
    QFETCH(QString, data);
    QFETCH(int, style);
    QFETCH(int, bits);
    QFETCH(QString, cont);
    // Has to come before wlGetBarCode, since the dialog shows its start values as soon as it
    // opens.
    if (stored) {
        SettingsStore::writeInteger(QStringLiteral("BarCode"), QStringLiteral("Style"), 22);
        SettingsStore::writeInteger(QStringLiteral("BarCode"), QStringLiteral("Property"), 0);
        SettingsStore::writeText(
            QStringLiteral("BarCode"), QStringLiteral("FontName"), QStringLiteral("돋움"));
        SettingsStore::writeInteger(QStringLiteral("BarCode"), QStringLiteral("FontSize"), 9);
    }
    MessageSink sink;
    int shownType = -1;
    bool textShown = false;
    // Armed before the call, because wlGetBarCode does not return until the dialog closes. The
    // action only records what it sees; the comparisons follow outside, where a failing one ends
    // the test and not just the lambda.
    auto watch = whenModal<frmBarCodeTool>([&](frmBarCodeTool *d) {
        shownType = d->lstStyle->currentRow();
        textShown = d->chkPrintText->isChecked();
        d->txtData->setText(data);
        QTest::mouseClick(d->cmdOK, Qt::LeftButton);
    });
    qint16 vStyle = 5;
    float vProp = 1;
    // Left empty to stand for a new barcode; cancelChangesNothing passes a filled value instead.
    QString vValue;
    QVERIFY(wlGetBarCode(nullptr, vStyle, vProp, 3.0f, 0.0f, vValue));
    QVERIFY(watch->seen);
    QCOMPARE(shownType, style);
    // Bit 1 of the property is the printed text: bits 1 means a ticked box, bits 0 an empty one.
    QCOMPARE(textShown, bits == 1);
    QCOMPARE(int(vStyle), style);
    QCOMPARE(int(vProp), bits);
    // The result joins font, size and the typed data with commas, as in 돋움,9,AB-1.
    QCOMPARE(vValue, cont);
    QCOMPARE(sink.count(), 0);
}

// Changes both the type and the data before cancelling, so that a value leaking through the
// reference arguments would show up in the comparisons below.
void TstBarcodeDialogs::cancelChangesNothing()
{
    auto watch = whenModal<frmBarCodeTool>([](frmBarCodeTool *d) {
        d->lstStyle->setCurrentRow(3);
        d->txtData->setText(QStringLiteral("999"));
        QTest::mouseClick(d->cmdCancel, Qt::LeftButton);
    });
    qint16 vStyle = 22;
    float vProp = 1;
    QString vValue = QStringLiteral("굴림,10,ABC");
    // A cancelled dialog is reported as false, and type, property and value keep what the caller
    // put in.
    QVERIFY(!wlGetBarCode(nullptr, vStyle, vProp, 0.0f, 0.0f, vValue));
    QVERIFY(watch->seen);
    QCOMPARE(int(vStyle), 22);
    QCOMPARE(vProp, 1.0f);
    QCOMPARE(vValue, QStringLiteral("굴림,10,ABC"));
}

// An answer of None means that no question is expected. The rows with a title and None are plain
// refusals; those with Ok or Cancel are the length question, where the answer decides whether the
// data is taken.
void TstBarcodeDialogs::fixedData_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("data");
    QTest::addColumn<MessageButton>("answer"); // to the length question
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<QString>("title"); // of the one message; empty: none
    QTest::addColumn<QString>("text");
    const QString lengthTitle = QStringLiteral("바코드 자리수 오류");
    const QString upcA
        = QStringLiteral("바코드의 자리수는 11자리이여야 합니다.\n출력이 되지 않을수도 있습니다.");
    QTest::newRow("UPC-A 11 digits") << 5 << "12345678901" << MessageButton::None << true << ""
                                     << "";
    // Too short and too long bring the same question. Here Cancel refuses 10 digits; in the next
    // row OK lets 12 digits through in spite of the warning.
    QTest::newRow("UPC-A 10 digits, cancelled")
        << 5 << "1234567890" << MessageButton::Cancel << false << lengthTitle << upcA;
    QTest::newRow("UPC-A 12 digits kept on OK")
        << 5 << "123456789012" << MessageButton::Ok << true << lengthTitle << upcA;
    // The 12 digits typed are only the main code. With the add-on the type wants 12 + 5 = 17
    // digits, which the next row supplies.
    QTest::newRow("EAN-13 + 5 names main and add-on")
        << 13 << "123456789012" << MessageButton::Cancel << false << lengthTitle
        << "바코드의 자리수는 주 바코드값 12자리에 부 바코드값 5자리이여야 합니다.\n출력이 되지 않을수도 "
           "있습니다.";
    QTest::newRow("EAN-13 + 5 with 17 digits")
        << 13 << "12345678901234567" << MessageButton::None << true << ""
        << "";
    QTest::newRow("UPC-E 6 digits") << 8 << "123456" << MessageButton::None << true << ""
                                    << "";
    QTest::newRow("CODE 39 takes AB-12") << 0 << "AB-12" << MessageButton::None << true << ""
                                         << "";
    QTest::newRow("Codabar refuses AB-12")
        << 3 << "AB-12" << MessageButton::None << false << InputTypeTitle << DigitsOnlyText;
    // Empty data is judged by type: a digits-only type refuses it with the same message as
    // letters, while CODE 39 in the next row takes it.
    QTest::newRow("empty for EAN-8 refused")
        << 14 << "" << MessageButton::None << false << InputTypeTitle << DigitsOnlyText;
    QTest::newRow("empty for CODE 39 taken") << 0 << "" << MessageButton::None << true << ""
                                             << "";
}

void TstBarcodeDialogs::fixedData()
{
    QFETCH(int, type);
    QFETCH(QString, data);
    QFETCH(MessageButton, answer);
    QFETCH(bool, confirmed);
    QFETCH(QString, title);
    QFETCH(QString, text);
    // Starts with the data 0, which the next line replaces, so the value checked at the end can
    // only come from the box.
    BarcodeDialog d(type, 1, QStringLiteral("굴림,10,0"));
    d->txtData->setText(data);
    MessageSink sink;
    // Queued before the click, because the question is asked and answered inside cmdOK_Click().
    if (answer != MessageButton::None)
        sink.queueAnswer(answer);
    d->cmdOK_Click();
    QCOMPARE(d->confirmed(), confirmed);
    QCOMPARE(d->isVisible(), !confirmed); // a refusal leaves the dialog open
    // Exactly one message or none: a refusal must not be followed by a second message, and
    // accepted data must pass silently.
    QCOMPARE(sink.count(), title.isEmpty() ? 0 : 1);
    if (!title.isEmpty()) {
        QCOMPARE(sink.last().title, title);
        QCOMPARE(sink.last().text, text);
        // A refusal only informs, while the length warning is a question; the row's answer tells
        // which of the two to expect.
        QCOMPARE(sink.last().icon,
            answer == MessageButton::None ? MessageIcon::Information : MessageIcon::Question);
    }
    if (confirmed) {
        QCOMPARE(int(d->style()), type);
        QCOMPARE(d->property(), 1);
        // For AB-12 this gives 굴림,10,AB-12: font and size come through unchanged and the data is
        // not altered.
        QCOMPARE(d->value(), QStringLiteral("굴림,10,") + data);
    }
    // What the user typed stays in the box either way.
    QCOMPARE(d->txtData->text(), data);
}

void TstBarcodeDialogs::noTypeChosen()
{
    // A stored type outside the table leaves the list unchosen.
    BarcodeDialog d(99, 0, QStringLiteral("굴림,10,123"));
    // With no row chosen the type is -1, and confirming must stop at that instead of storing a
    // type.
    QCOMPARE(d->currentType(), -1);
    MessageSink sink;
    d->cmdOK_Click();
    QVERIFY(!d->confirmed());
    QVERIFY(d->isVisible());
    QCOMPARE(sink.count(), 1);
    QCOMPARE(sink.last().title, QStringLiteral("바코드 유형 선택 오류"));
    QCOMPARE(
        sink.last().text, QStringLiteral("바코드 유형을 선택하지 않았습니다.\n바코드 유형을 선택하십시요."));
    // Cancel says the same and closes.
    d->cmdCancel_Click();
    // The sink keeps counting, so 2 is the message from OK plus one more from Cancel.
    QCOMPARE(sink.count(), 2);
    QVERIFY(!d->isVisible());
    QVERIFY(!d->confirmed());
}

// The property is a sum of bits: 1 for the printed text, 2 for the first option box and 4 for the
// second.
void TstBarcodeDialogs::optionBoxesAndHints()
{
    // 7 is 1 + 2 + 4, so all three boxes have to come up ticked.
    BarcodeDialog d(0, 7, QStringLiteral("굴림,10,AB"));
    QVERIFY(!d->chkBCProp->isHidden() && !d->chkBCProp2->isHidden());
    QCOMPARE(d->chkBCProp->text(), QStringLiteral("시작/끝 기호"));
    QCOMPARE(d->chkBCProp2->text(), QStringLiteral("판독문자"));
    QVERIFY(d->chkPrintText->isChecked() && d->chkBCProp->isChecked() && d->chkBCProp2->isChecked());
    QCOMPARE(d->lblBCProp->text(), QStringLiteral("숫자, 문자, 특수기호를 입력하세요."));

    // Another type clears the options and shows its own.
    const struct
    {
        // Also the row in the type list, which is how the loop below selects it.
        int type;
        bool first, second;
        const char *hint;
    } types[] = {
        {2, false, true, "숫자만 입력하세요"},
        {5, false, false, "숫자만 11자리를 입력하세요"},
        {12, false, false, "숫자만 주코드 12자리에 부코드 2자리를 입력하세요"},
        {20, false, false, "5 또는 9자리 숫자만 입력하세요"},
        {0, true, true, "숫자, 문자, 특수기호를 입력하세요."},
    };
    // Begins with both options still ticked from the 7 above, so the first switch, to type 2,
    // shows that they are cleared. The last entry returns to type 0, whose second box the steps
    // after the loop need.
    for (const auto &t : types) {
        d->lstStyle->setCurrentRow(t.type);
        QCOMPARE(!d->chkBCProp->isHidden(), t.first);
        QCOMPARE(!d->chkBCProp2->isHidden(), t.second);
        QVERIFY(!d->chkBCProp->isChecked() && !d->chkBCProp2->isChecked());
        QCOMPARE(d->lblBCProp->text(), QString::fromUtf8(t.hint));
    }
    QCOMPARE(d->chkBCProp2->text(), QStringLiteral("판독문자"));
    d->chkBCProp2->setChecked(true);
    d->cmdOK_Click();
    QVERIFY(d->confirmed());
    // The printed text is still ticked from loading and the second option was ticked again, giving
    // 1 + 4 = 5; the first option's 2 is gone with the type change.
    QCOMPARE(d->property(), 1 | 4);

    // The first option of UPC-A has no box here but is drawn: an edit keeps it.
    BarcodeDialog upc(5, 3, QStringLiteral("굴림,10,12345678901"));
    // Confirmed without touching anything: 3 is 1 for the text plus 2 for the option that has no
    // box, and both must come back.
    upc->cmdOK_Click();
    QVERIFY(upc->confirmed());
    QCOMPARE(upc->property(), 3);

    // The designer's barcode bar shows the same through its drop-down list.
    QComboBox list;
    FillBarcodeTypeList(&list);
    QCheckBox first, second;
    QLabel hint;
    list.setCurrentIndex(2);
    // Ticked beforehand so that the cleared state checked below can only come from
    // ShowBarcodeOptions.
    first.setChecked(true);
    QCOMPARE(ShowBarcodeOptions(&list, &first, &second, &hint), 2);
    // A widget without a parent stays hidden until it is shown, so the second box being visible
    // proves that the function showed it.
    QVERIFY(first.isHidden() && !first.isChecked() && !second.isHidden());
    QCOMPARE(second.text(), QStringLiteral("판독문자"));
    QCOMPARE(hint.text(), QStringLiteral("숫자만 입력하세요"));
}

void TstBarcodeDialogs::previewIsTheRenderedBarcode()
{
    BarcodeDialog d(22, 0, QStringLiteral("굴림,10,SOLBIT-42"));
    d->resize(900, 600);
    QCOMPARE(d->previewData(), QStringLiteral("SOLBIT-42"));
    // Taken while the preview still shows SOLBIT-42, because the steps below change the data; the
    // scanner check at the end uses this picture.
    const QImage code = d->picBCode->grab().toImage();
    QVERIFY(darkPixels(code) > 0);

    // What each tab draws.
    d->txtData->clear();
    // An empty box is previewed as 0, so there is still something to draw. The list-field tab
    // without a list gives the same 0.
    QCOMPARE(d->previewData(), QStringLiteral("0"));
    d->SSTab1->setCurrentIndex(1);
    QCOMPARE(d->previewData(), QStringLiteral("0"));
    // The parts are fill, prefix, start, suffix, step and digits. Fill 2 pads with zeros, so start
    // 1 in 3 digits becomes 001, and with No. and -A the preview reads No.001-A.
    BarcodeDialog serial(22, 0, QStringLiteral("굴림,10,{$2,No.,1,-A,1,3}"));
    QCOMPARE(serial->SSTab1->currentIndex(), 2);
    QCOMPARE(serial->previewData(), QStringLiteral("No.001-A"));
    // A type that refuses the data draws nothing.
    BarcodeDialog refused(5, 0, QStringLiteral("굴림,10,ABC"));
    // UPC-A takes digits only, so ABC must leave the picture without a single dark pixel.
    QCOMPARE(darkPixels(refused->picBCode->grab().toImage()), 0);

    // Stands after the other preview checks, so that they still run where the scanner program is
    // not installed.
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
        QSKIP("zbarimg (zbar-tools) is not installed");
    // The preview is a barcode a scanner reads.
    const QString png = m_folder.filePath(QStringLiteral("preview.png"));
    // Enlarging by a whole factor with the default fast scaling repeats pixels instead of blending
    // them, so the bar edges stay sharp. save() reports failure only through its result.
    QVERIFY(code.scaled(code.size() * 3).save(png));
    QProcess z;
    // -q drops the statistics and --raw prints the bare data without the symbology name; trimmed()
    // below takes off the line end.
    z.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), png});
    // Also false when the program could not be started or takes longer than 60 seconds.
    QVERIFY(z.waitForFinished(60000));
    QCOMPARE(QString::fromUtf8(z.readAllStandardOutput()).trimmed(), QStringLiteral("SOLBIT-42"));
}

// fill is the index of the option button to tick: 0 none, 1 blanks, 2 zeros. caption lists fill,
// prefix, start, suffix, step and digits, so 2,88,0,,1,1 is zeros, prefix 88, start 0, no suffix,
// step 1, one digit.
void TstBarcodeDialogs::serialForBarcode_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("fill");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("caption"); // empty: not taken
    QTest::addColumn<QString>("message");
    QTest::newRow("prefix A on EAN-8") << 14 << 0 << "A"
                                       << "" << DigitsOnlyText;
    QTest::newRow("prefix A on CODE-128 B") << 22 << 0 << "A"
                                            << "0,A,0,,1,1"
                                            << "";
    QTest::newRow("blanks on EAN-8") << 14 << 1 << ""
                                     << ""
                                     << "이 바코드 유형은 공란으로 채울수 없습니다.\n다시 입력하십시요";
    QTest::newRow("numeric prefix and zeros on EAN-8") << 14 << 2 << "88"
                                                       << "2,88,0,,1,1"
                                                       << "";
}

// Two dialogs judge the input in turn: the serial-number dialog accepts it first, then the barcode
// dialog checks whether its type can hold such a number. The expected refusals come from the
// second step.
void TstBarcodeDialogs::serialForBarcode()
{
    QFETCH(int, type);
    QFETCH(int, fill);
    QFETCH(QString, prefix);
    QFETCH(QString, caption);
    QFETCH(QString, message);
    BarcodeDialog d(type, 0, QStringLiteral("굴림,10,1234567"));
    MessageSink sink;
    // The prefix makes the serial longer than its length: yes to taking the whole length.
    sink.queueAnswer(MessageButton::Yes);
    // The action runs inside cmdSerial_Click(), which waits for the serial-number dialog to close.
    auto watch = whenModal<frmSerialNum>([&](frmSerialNum *s) {
        // A new serial number starts from 0, step 1, length 1, no fill.
        QCOMPARE(s->txtStart->text(), QStringLiteral("0"));
        QCOMPARE(s->txtIncrease->text(), QStringLiteral("1"));
        QCOMPARE(s->txtLength->text(), QStringLiteral("1"));
        QVERIFY(s->optFill[0]->isChecked());
        s->txtPreStatic->setText(prefix);
        s->optFill[size_t(fill)]->setChecked(true);
        s->cmdOK_Click();
        QVERIFY(s->confirmed());
    });
    d->cmdSerial_Click();
    QVERIFY(watch->seen);
    if (caption.isEmpty()) {
        // A refused serial number leaves the caption at its placeholder text, the sign that
        // nothing is defined.
        QCOMPARE(d->lblSerial->text(), QStringLiteral("초기값, 증가값"));
        // Looks at the last message only, since the length question may have come before it.
        QCOMPARE(sink.last().title, InputTypeTitle);
        QCOMPARE(sink.last().text, message);
        QCOMPARE(sink.last().icon, MessageIcon::Information);
        return;
    }
    QCOMPARE(d->lblSerial->text(), caption);
    // Confirming stores what the current tab offers, so the serial tab has to be in front. Its
    // number is already defined, so the dialog does not open again.
    d->SSTab1->setCurrentIndex(2);
    d->cmdOK_Click();
    QVERIFY(d->confirmed());
    // The caption is stored as it stands between {$ and }, for example 굴림,10,{$2,88,0,,1,1}.
    QCOMPARE(d->value(), QStringLiteral("굴림,10,{$") + caption + QLatin1Char('}'));
}

void TstBarcodeDialogs::serialTabOpensTheSerialDialog()
{
    BarcodeDialog d(22, 0, QStringLiteral("굴림,10,X"));
    MessageSink sink;
    // Armed before the tab change, because switching to the serial tab with nothing defined opens
    // the dialog at once and waits for it.
    auto cancelled = whenModal<frmSerialNum>([](frmSerialNum *s) { s->reject(); });
    d->SSTab1->setCurrentIndex(2);
    QVERIFY(cancelled->seen);
    QCOMPARE(d->lblSerial->text(), QStringLiteral("초기값, 증가값"));
    // Nothing defined: confirming asks for a serial number instead of storing the caption.
    d->cmdOK_Click();
    QVERIFY(!d->confirmed());
    QCOMPARE(sink.count(), 1);
    QCOMPARE(sink.last().title, QStringLiteral("일련번호 오류"));

    auto defined = whenModal<frmSerialNum>([](frmSerialNum *s) {
        s->txtStart->setText(QStringLiteral("5"));
        s->txtIncrease->setText(QStringLiteral("2"));
        s->cmdOK_Click();
    });
    QTest::mouseClick(d->cmdSerial, Qt::LeftButton);
    QVERIFY(defined->seen);
    // No fill, no prefix, start 5, no suffix, step 2 and a length of 1 digit; the empty parts keep
    // their commas so that the positions stay fixed.
    QCOMPARE(d->lblSerial->text(), QStringLiteral("0,,5,,2,1"));
    QCOMPARE(d->previewData(), QStringLiteral("5"));
    // Back on tab 2 once defined, the dialog does not open by itself.
    d->SSTab1->setCurrentIndex(0);
    auto again = whenModal<frmSerialNum>([](frmSerialNum *s) { s->reject(); }, nullptr, 300);
    d->SSTab1->setCurrentIndex(2);
    // Longer than the 300 given to the watch, and it keeps the event loop running, so a dialog
    // that opened late would be noticed.
    QTest::qWait(400);
    QVERIFY(!again->seen);
    d->cmdOK_Click();
    QVERIFY(d->confirmed());
    QCOMPARE(d->value(), QStringLiteral("굴림,10,{$0,,5,,2,1}"));
}

// {#우편번호} names a list field, so the dialog opens on tab 1 even with no list linked, but the field
// cannot be chosen and confirming is refused.
void TstBarcodeDialogs::listFieldWithoutList()
{
    BarcodeDialog d(22, 0, QStringLiteral("굴림,10,{#우편번호}"));
    QCOMPARE(d->SSTab1->currentIndex(), 1);
    QVERIFY(!d->cboField->isEnabled());
    QCOMPARE(d->lblListName->text(), QStringLiteral("연결된 목록 없음"));
    MessageSink sink;
    d->cmdOK_Click();
    QVERIFY(!d->confirmed());
    QCOMPARE(sink.count(), 1);
    QCOMPARE(sink.last().icon, MessageIcon::Critical);
    QCOMPARE(sink.last().title, QStringLiteral("데이타 필드 오류"));
    QCOMPARE(sink.last().text,
        QStringLiteral("데이타 필드를 선택할 수 없거나 데이타 필드가 선택되어 있지 않습니다.\n"));
}

void TstBarcodeDialogs::listFieldOfTheLinkedList()
{
    const QString source = QStringLiteral(SOLBIT_BUILD_DIR "/Data/sample-addresses.adb");
    if (!QFileInfo::exists(source))
        QSKIP("the sample list is not built");
    // Works on a copy, which keeps the built sample untouched and gives the file the name expected
    // in lblListName.
    const QString path = m_folder.filePath(QStringLiteral("주소록.adb"));
    // QFile::copy() does not overwrite and fails if the target is there already.
    QFile::remove(path);
    QVERIFY(QFile::copy(source, path));
    MessageSink sink;
    // The list is linked before the dialogs are loaded, as the field box is checked right after
    // loading; cleanup() closes it again.
    QVERIFY(ListSource::instance().wlOpenDataSource(path, 0));

    BarcodeDialog d(22, 0, QStringLiteral("굴림,10,{#우편번호}"));
    QCOMPARE(d->SSTab1->currentIndex(), 1);
    QVERIFY(d->cboField->isEnabled());
    QCOMPARE(d->cboField->currentText(), QStringLiteral("우편번호"));
    // The list's own fields only, without the internal ones.
    QStringList fields;
    for (int i = 0; i < d->cboField->count(); ++i)
        fields << d->cboField->itemText(i);
    // Compares the order as well as the names.
    QCOMPARE(
        fields, QStringList({QStringLiteral("이름"), QStringLiteral("주소"), QStringLiteral("우편번호")}));
    QCOMPARE(d->lblListName->text(), QStringLiteral("주소록.adb"));
    d->cmdOK_Click();
    QVERIFY(d->confirmed());
    QCOMPARE(d->value(), QStringLiteral("굴림,10,{#우편번호}"));

    // A field the list does not have is left unchosen; confirming asks for one.
    BarcodeDialog gone(22, 0, QStringLiteral("굴림,10,{#전화}"));
    QCOMPARE(gone->cboField->currentIndex(), -1);
    gone->cmdOK_Click();
    QVERIFY(!gone->confirmed());
    QCOMPARE(sink.last().title, QStringLiteral("데이타 필드 오류"));
    // Choosing a field the list does have makes the same dialog confirm, after the refusal has
    // left it open.
    gone->cboField->setCurrentIndex(gone->cboField->findText(QStringLiteral("이름")));
    gone->cmdOK_Click();
    QCOMPARE(gone->value(), QStringLiteral("굴림,10,{#이름}"));
}

// ---------------------------------------------------------------------------
// The serial-number dialog

void TstBarcodeDialogs::serialLengthQuestion_data()
{
    QTest::addColumn<MessageButton>("answer");
    QTest::newRow("yes takes the whole length") << MessageButton::Yes;
    QTest::newRow("no keeps the dialog open") << MessageButton::No;
}

// The box shows the whole length, affixes included, while digits holds the number part alone. AB
// with 123 needs 2 + 3 = 5 places but the box says 4, so confirming asks whether to enlarge it.
void TstBarcodeDialogs::serialLengthQuestion()
{
    QFETCH(MessageButton, answer);
    frmSerialNum s;
    SerialNumberFields in;
    in.prefix = QStringLiteral("AB");
    in.start = QStringLiteral("123");
    in.increment = 1;
    in.digits = 2;
    s.load(in);
    s.show();
    QCOMPARE(s.txtLength->text(), QStringLiteral("4")); // the whole length: 2 + 2 + 0
    MessageSink sink;
    sink.queueAnswer(answer);
    s.cmdOK_Click();
    QCOMPARE(sink.count(), 1);
    QCOMPARE(sink.last().text,
        QStringLiteral(
            "번호 길이가 총 일련번호의 길이보다 작습니다.\n자동으로 총 일련번호의 길이를 번호 길이로 "
            "지정하시겠습니까?\n아니면 다시 입력하셔야 합니다."));
    QCOMPARE(sink.last().buttons, MessageButtonSet::YesNo);
    if (answer == MessageButton::No) {
        QVERIFY(!s.confirmed());
        QVERIFY(s.isVisible());
        // No changes nothing: the box keeps 4 and the user has to correct it.
        QCOMPARE(s.txtLength->text(), QStringLiteral("4"));
        return;
    }
    QVERIFY(s.confirmed());
    QCOMPARE(s.txtLength->text(), QStringLiteral("5"));
    // The new whole length of 5 less the 2 of AB leaves 3 digits for the number.
    QCOMPARE(int(s.result().digits), 3);
    QCOMPARE(s.result().prefix, QStringLiteral("AB"));
    QCOMPARE(s.result().start, QStringLiteral("123"));
}

void TstBarcodeDialogs::serialNumberBoxes()
{
    frmSerialNum s;
    s.load(SerialNumberFields());
    MessageSink sink;
    // Setting the text is checked at once: letters and an empty box both go back to 1 with a
    // warning.
    for (const QString &bad : {QStringLiteral("x"), QString()}) {
        s.txtIncrease->setText(bad);
        QCOMPARE(s.txtIncrease->text(), QStringLiteral("1"));
        QCOMPARE(sink.last().title, QStringLiteral("입력 오류"));
        QCOMPARE(sink.last().text, QStringLiteral("올바른 숫자가 아닙니다.\n다시 입력 하십시요"));
        QCOMPARE(sink.last().icon, MessageIcon::Warning);
    }
    // One warning for each bad text; putting the 1 back must not raise another.
    QCOMPARE(sink.count(), 2);
    s.txtLength->setText(QStringLiteral("abc"));
    QCOMPARE(s.txtLength->text(), QStringLiteral("1"));
    QCOMPARE(sink.count(), 3);

    // Box and up-down control follow each other; a number being typed is left alone.
    s.txtIncrease->setText(QStringLiteral("7"));
    QCOMPARE(s.udIncrease->value(), 7);
    s.udIncrease->stepBy(1);
    QCOMPARE(s.txtIncrease->text(), QStringLiteral("8"));
    // 3. is read as 3 for the up-down control, but the text is not rewritten, or the decimal point
    // would vanish under the user's typing.
    s.txtLength->setText(QStringLiteral("3."));
    QCOMPARE(s.txtLength->text(), QStringLiteral("3."));
    QCOMPARE(s.udLength->value(), 3);
    // Steps from the 3 that was read, and now the box text is replaced by 4.
    QTest::mouseClick(s.udLength->upButton(), Qt::LeftButton);
    QCOMPARE(s.txtLength->text(), QStringLiteral("4"));
    // Still the three warnings from above: valid entries and steps raise none.
    QCOMPARE(sink.count(), 3);
}

void TstBarcodeDialogs::serialValuesTaken_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("increase");
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("title"); // the refusal; empty: taken
    QTest::addColumn<QString>("storedStart");
    QTest::addColumn<int>("digits");
    // The whole length 6 less the 3 characters of No. leaves 3 digits, and 007 is stored as 7
    // because the leading zeros are a matter of fill.
    QTest::newRow("leading zeros") << "No."
                                   << "007"
                                   << "1"
                                   << "6"
                                   << ""
                                   << "7" << 3;
    // The trailing zero goes but sign and fraction stay. With no affixes all 5 places belong to
    // the number.
    QTest::newRow("fraction and sign") << ""
                                       << "-1.50"
                                       << "-2"
                                       << "5"
                                       << ""
                                       << "-1.5" << 5;
    QTest::newRow("start no number") << ""
                                     << "abc"
                                     << "1"
                                     << "5"
                                     << "숫자"
                                     << "" << 0;
    // 1e12 is a number but lies beyond the 2147483647 a qint32 increment can hold.
    QTest::newRow("increment too large") << ""
                                         << "1"
                                         << "1e12"
                                         << "5"
                                         << "숫자"
                                         << "" << 0;
    // The stored form separates its parts with commas and ends with a brace, so either character
    // inside a prefix would break it up wrongly.
    QTest::newRow("comma in the prefix") << "A,B"
                                         << "1"
                                         << "1"
                                         << "9"
                                         << "입력 오류"
                                         << "" << 0;
    QTest::newRow("brace in the prefix") << "A}"
                                         << "1"
                                         << "1"
                                         << "9"
                                         << "입력 오류"
                                         << "" << 0;
}

// The expected start and digits matter for accepted rows only; the refused rows return before they
// are compared.
void TstBarcodeDialogs::serialValuesTaken()
{
    QFETCH(QString, prefix);
    QFETCH(QString, start);
    QFETCH(QString, increase);
    QFETCH(QString, length);
    QFETCH(QString, title);
    QFETCH(QString, storedStart);
    QFETCH(int, digits);
    frmSerialNum s;
    s.load(SerialNumberFields());
    s.show();
    MessageSink sink;
    s.txtPreStatic->setText(prefix);
    s.txtStart->setText(start);
    s.txtIncrease->setText(increase);
    s.txtLength->setText(length);
    s.optFill[2]->setChecked(true);
    s.cmdOK_Click();
    if (!title.isEmpty()) {
        QVERIFY(!s.confirmed());
        QVERIFY(s.isVisible());
        // Exactly one message also shows that abc as start and 1e12 as increment pass while being
        // entered and are refused only on OK.
        QCOMPARE(sink.count(), 1);
        QCOMPARE(sink.last().title, title);
        if (title == QStringLiteral("숫자"))
            QCOMPARE(sink.last().text,
                QStringLiteral("시작값과 증가값은 숫자여야 합니다. 올바른 숫자가 아닙니다."));
        return;
    }
    QCOMPARE(sink.count(), 0);
    QVERIFY(s.confirmed());
    const SerialNumberFields r = s.result();
    QCOMPARE(r.prefix, prefix);
    QCOMPARE(r.start, storedStart);
    QCOMPARE(r.increment, increase.toInt());
    QCOMPARE(int(r.digits), digits);
    QCOMPARE(int(r.fillType), 2);
}

// The variables go in and out by reference, and the second call reuses them after the cancelled
// first one, so it also starts from the untouched values.
void TstBarcodeDialogs::serialCancelGivesBackTheValues()
{
    QString pre = QStringLiteral("A-"), start = QStringLiteral("001"), next;
    qint32 increase = 1;
    qint16 length = 3, fill = 1;
    auto watch = whenModal<frmSerialNum>([](frmSerialNum *s) {
        QCOMPARE(s->txtPreStatic->text(), QStringLiteral("A-"));
        QCOMPARE(s->txtStart->text(), QStringLiteral("001"));
        // Length 3 comes in as the number part and is shown as the whole: 2 for A- plus 3.
        QCOMPARE(s->txtLength->text(), QStringLiteral("5"));
        QVERIFY(s->optFill[1]->isChecked());
        s->txtStart->setText(QStringLiteral("99"));
        QTest::mouseClick(s->cmdCancel, Qt::LeftButton);
    });
    QVERIFY(!snGetSerialNum(nullptr, pre, start, next, increase, length, fill));
    QVERIFY(watch->seen);
    QCOMPARE(pre, QStringLiteral("A-"));
    QCOMPARE(start, QStringLiteral("001"));
    QCOMPARE(next, QString());
    QCOMPARE(increase, 1);
    QCOMPARE(int(length), 3);
    QCOMPARE(int(fill), 1);

    auto confirm = whenModal<frmSerialNum>([](frmSerialNum *s) {
        s->txtNxtStatic->setText(QStringLiteral("호"));
        // Raised from 5 to 6 to make room for the added suffix, so that the number part stays at
        // 3.
        s->txtLength->setText(QStringLiteral("6"));
        QTest::mouseClick(s->cmdOK, Qt::LeftButton);
    });
    QVERIFY(snGetSerialNum(nullptr, pre, start, next, increase, length, fill));
    QVERIFY(confirm->seen);
    // Confirming stores the start without its leading zeros, so 001 becomes 1; the 99 typed before
    // cancelling has left no trace.
    QCOMPARE(start, QStringLiteral("1"));
    QCOMPARE(next, QStringLiteral("호"));
    QCOMPARE(int(length), 3); // 6 - "A-" - "호"
}

// The .moc include below is needed because the Q_OBJECT class is defined in this source file and
// not in a header.
SOLBIT_ISOLATED_TEST_MAIN(TstBarcodeDialogs)

#include "tst_barcodedialogs.moc"
