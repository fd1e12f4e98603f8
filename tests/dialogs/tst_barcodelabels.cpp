// The barcode and serial-number dialogs as the designer opens them: a barcode drawn
// with the tool and bound to the postal-code field of a linked list, saved, printed by
// solbit-print to a PDF whose every label carries its own record's postal code; the
// barcode edited again; serial numbers inserted through the Insert menu.
#include "../common/chosenlistui.h"
#include "../common/isolatedmain.h"
#include "../designer/designertestsupport.h"
#include "designer/designerhooks.h"
#include "designer/designwidgets.h"
#include "dialogs/frmbarcodetool.h"
#include "dialogs/frmserialnum.h"
#include "document/designfile.h"
#include "document/engine/recordset.h"
#include "listdata/listlinks.h"
#include "listdata/listmerge.h"
#include "listdata/listsource.h"
#include "../common/modalwindow.h"
#include "render/barcodedrawing.h"
#include "shell/appfolder.h"
#include "shell/barcodetypes.h"
#include "shell/message.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// Answers the designer's file questions without opening a window: a request for a file name gets
// nextFile, whatever was asked.
class SaveAsUi : public DesignFileUi
{
public:
    // Must be set before the Save As command is triggered, because the answer is read during that
    // call.
    QString nextFile;
    QString askFileName(const FileDialogRequest &) override { return nextFile; }
    bool SelLabel() override { return false; }
    void setMainCaption(const QString &) override { }
};

// The address sheet: 3 x 8 labels of 70 x 36 mm, 4.5 mm from the top of the page.
LabelSheet addressSheet()
{
    LabelSheet s = sheet(70, 36);
    s.Cols = 3;
    s.Rows = 8;
    // Eight rows of 36 mm take 288 mm, which leaves 4.5 mm above and below on a 297 mm A4 page.
    // labelBarcodes cuts the page with the same 4.5, 70 and 36, so a change here needs one there.
    s.TopMargin = 4.5f;
    s.LeftMargin = 0;
    return s;
}

// Millimetres on the label to a mouse position in pixels, at 15 twips a pixel (96 per inch): 5 mm
// is about 283.5 twips, or 18.9, so pixel 19.
QPoint atMm(double x, double y)
{
    return QPoint(int(std::nearbyint(mm(x) / 15.0)), int(std::nearbyint(mm(y) / 15.0)));
}

// The barcode zbarimg reads on each label of a page rendered at 200 dpi, in print order
// (row by row); an empty entry for a label without one.
QStringList labelBarcodes(const QString &pdf, int page, int labels, const QString &folder)
{
    const int dpi = 200;
    QProcess render;
    // With -singlefile the output is exactly page.png, without a page number in its name, so the
    // fixed name below finds it.
    render.start(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), QStringLiteral("-f"),
            QString::number(page), QStringLiteral("-l"), QString::number(page), QStringLiteral("-singlefile"),
            pdf, folder + QStringLiteral("/page")});
    render.waitForFinished(60000);
    // A render that failed or never started leaves a null image; the empty list returned then
    // cannot match the expected codes.
    const QImage image(folder + QStringLiteral("/page.png"));
    if (image.isNull())
        return {};
    const double px = dpi / 25.4;
    QStringList files;
    for (int i = 0; i < labels; ++i) {
        // Label i sits in column i % 3 and row i / 3. At 200 dpi a millimetre is 7.874 pixels, so
        // label 4 (column 1, row 1) starts at x 551, y 318 and measures 551 x 283.
        const QRect label(int((i % 3) * 70 * px), int((4.5 + (i / 3) * 36) * px), int(70 * px), int(36 * px));
        const QString file = folder + QStringLiteral("/label%1.png").arg(i);
        image.copy(label).save(file);
        files << file;
    }
    QProcess zbar;
    zbar.start(
        QStringLiteral("zbarimg"), QStringList {QStringLiteral("-q"), QStringLiteral("--xml")} + files);
    zbar.waitForFinished(60000);
    // One empty entry per label up front, so a label without a readable code keeps its place in
    // the order.
    QStringList codes(labels);
    QXmlStreamReader xml(zbar.readAllStandardOutput());
    int current = -1;
    // atEnd() also turns true on a parse error, so empty or broken output ends the loop.
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        // zbarimg names the image in a source element before its data. The href leads back to the
        // label's index; a name not in the list gives -1, and its data is skipped.
        if (xml.name() == QLatin1String("source"))
            current = int(files.indexOf(xml.attributes().value(QLatin1String("href")).toString()));
        else if (xml.name() == QLatin1String("data") && current >= 0)
            codes[current] += xml.readElementText();
    }
    return codes;
}

} // namespace

// Runs the designer with its dialogs against real files. initTestCase wires the program parts
// once; init and cleanup then give each test its own window and close the linked list, also after
// a failed or skipped test. The folder and the two Ui members last for the whole run, since the
// installed hooks keep working with them.
class TstBarcodeLabels : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void barcodeOfAListFieldPrintsEveryRecord();
    void insertSerialNumber();

private:
    frmDesign *w = nullptr;
    QTemporaryDir m_folder;
    ChosenListUi m_listUi;
    SaveAsUi m_fileUi;
};

void TstBarcodeLabels::initTestCase()
{
    QVERIFY(m_folder.isValid());
    QDir(m_folder.path()).mkpath(QStringLiteral("Data"));
    setAppFolder(m_folder.path());
    InitBarcodeTypes();
    installBarcodeDrawer();
    installListMerge();
    installListSource();
    setListSourceUi(&m_listUi);
    setDesignFileUi(&m_fileUi);
    // As the program wires them at start-up.
    installBarcodeDialogs();
}

void TstBarcodeLabels::init()
{
    w = newTestDesigner();
    showDesign(w, addressSheet(), {});
}

void TstBarcodeLabels::cleanup()
{
    ListSource::instance().wlCloseDataList();
    TheDesign().Modified = false;
    delete w;
    w = nullptr;
}

void TstBarcodeLabels::barcodeOfAListFieldPrintsEveryRecord()
{
    const QString sample = QStringLiteral(SOLBIT_BUILD_DIR "/Data/sample-addresses.adb");
    const QString tool = QStringLiteral(SOLBIT_BUILD_DIR "/solbit-print");
    if (!QFileInfo::exists(sample) || !QFileInfo::exists(tool))
        QSKIP("solbit-print or the sample list is not built");
    const QString list = m_folder.filePath(QStringLiteral("Data/주소록.adb"));
    // QFile::copy does not overwrite, so a file left under this name would make it fail.
    QFile::remove(list);
    QVERIFY(QFile::copy(sample, list));
    MessageSink sink;

    m_listUi.file = list;
    w->mnu_DBOpen->trigger();
    QVERIFY(ListSource::instance().DataUsed);

    // Draw with the barcode tool; the dialog comes up for the new barcode.
    auto drawn = whenModal<frmBarCodeTool>([](frmBarCodeTool *d) {
        const QList<QListWidgetItem *> code128
            = d->lstStyle->findItems(QStringLiteral("CODE-128 B"), Qt::MatchExactly);
        QCOMPARE(code128.size(), 1);
        d->lstStyle->setCurrentItem(code128.first());
        d->chkPrintText->setChecked(true);
        d->SSTab1->setCurrentIndex(1);
        QVERIFY(d->cboField->isEnabled());
        // The field names come from the linked list, so the list has to be open before the dialog
        // is.
        d->cboField->setCurrentIndex(d->cboField->findText(QStringLiteral("우편번호")));
        QTest::mouseClick(d->cmdOK, Qt::LeftButton);
    });
    w->toolButton(QStringLiteral("keyBarCode"))->trigger();
    const QPoint from = atMm(5, 4);
    const QPoint to = atMm(65, 30);
    QTest::mousePress(w->picWork, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(w->picWork, to);
    QTest::mouseRelease(w->picWork, Qt::LeftButton, Qt::NoModifier, to);
    // The handler was registered before the mouse events because the dialog is modal. Without this
    // check a dialog that never opened would leave the handler's own checks silently unrun.
    QVERIFY(drawn->seen);
    QCOMPARE(TheDesign().Objects.size(), 1);
    // A copy, not a reference: after the cancelled edit it still holds the old values to compare
    // with.
    const LabelObject barcode = TheDesign().Objects[0];
    QCOMPARE(int(barcode.Type), int(ObjectType::Barcode));
    QCOMPARE(int(barcode.Tag), 22);
    QCOMPARE(barcode.Tag2, 1.0f);
    // A list field is stored as its name in braces after a #; what stands before the comma is left
    // open here.
    QVERIFY2(barcode.Cont.endsWith(QStringLiteral(",{#우편번호}")), qPrintable(barcode.Cont));
    QVERIFY(TheDesign().Modified);

    // Edited again: the dialog opens on the list-field tab with the field chosen.
    int openTab = -1;
    QString openField;
    auto edited = whenModal<frmBarCodeTool>([&](frmBarCodeTool *d) {
        openTab = d->SSTab1->currentIndex();
        openField = d->cboField->currentText();
        // Moves the style selection so that Cancel has an entry to discard.
        d->lstStyle->setCurrentRow(0);
        QTest::mouseClick(d->cmdCancel, Qt::LeftButton);
    });
    w->pop_Edit->trigger();
    QVERIFY(edited->seen);
    QCOMPARE(openTab, 1);
    QCOMPARE(openField, QStringLiteral("우편번호"));
    QCOMPARE(TheDesign().Objects[0].Tag, barcode.Tag); // cancelled: unchanged
    QCOMPARE(TheDesign().Objects[0].Cont, barcode.Cont);

    const QString design = m_folder.filePath(QStringLiteral("우편번호 바코드.ald"));
    m_fileUi.nextFile = design;
    w->mnuSaveAs->trigger();
    QVERIFY(QFileInfo::exists(design));
    QCOMPARE(sink.count(), 0);

    // The postal codes in the list's order, as the print job walks it.
    QStringList expected;
    Recordset *records = ListSource::instance().records();
    // Starts from the first record, wherever earlier work left the cursor.
    QVERIFY(records && records->moveFirst());
    for (; records->hasCurrent(); records->moveNext())
        expected << records->value(QStringLiteral("우편번호")).toString();
    QCOMPARE(expected.size(), 30);

    // Checked this late so that drawing, editing and saving are still tested where the tools are
    // missing.
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        QSKIP("zbarimg (zbar-tools) or pdftoppm (poppler-utils) is not installed");
    const QString pdf = m_folder.filePath(QStringLiteral("labels.pdf"));
    QProcess print;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Lets solbit-print run without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    print.setProcessEnvironment(env);
    print.start(tool, {design, QStringLiteral("-o"), pdf});
    QVERIFY(print.waitForFinished(120000));
    QCOMPARE(print.exitCode(), 0);
    QCOMPARE(
        QString::fromUtf8(print.readAllStandardOutput()).trimmed(), QStringLiteral("pages: 2 labels: 30"));

    QStringList printed;
    for (int page = 1; page <= 2; ++page) {
        // A new folder for each page, so a failed render cannot pick up the previous page's image.
        QTemporaryDir pageFolder;
        // The sheet holds 3 x 8 = 24 labels, so the 30 records leave 6 for the second page.
        printed += labelBarcodes(pdf, page, page == 1 ? 24 : 6, pageFolder.path());
    }
    // Compares whole lists, so a missing, repeated, unreadable or misplaced code fails.
    QCOMPARE(printed, expected);
}

void TstBarcodeLabels::insertSerialNumber()
{
    MessageSink sink;
    SerialNumberFields shown;
    auto watch = whenModal<frmSerialNum>([&](frmSerialNum *s) {
        // Read before anything is typed, to catch the step the dialog proposes.
        shown.increment = s->txtIncrease->text().toInt();
        s->txtPreStatic->setText(QStringLiteral("No."));
        s->txtStart->setText(QStringLiteral("7"));
        s->txtLength->setText(QStringLiteral("6"));
        s->optFill[2]->setChecked(true);
        QTest::mouseClick(s->cmdOK, Qt::LeftButton);
    });
    w->mnu_Obj[8]->trigger();
    QVERIFY(watch->seen);
    QCOMPARE(shown.increment, 1);
    QCOMPARE(TheDesign().Objects.size(), 1);
    const LabelObject &text = TheDesign().Objects[0];
    QCOMPARE(int(text.Type), int(ObjectType::Text));
    // Fill type 2, prefix, start, empty suffix, step and digits. The length typed was 6; the three
    // characters of "No." take their share, which leaves 3 digits.
    QVERIFY2(text.Cont.endsWith(QStringLiteral("{$2,No.,7,,1,3}")), qPrintable(text.Cont));
    QCOMPARE(sink.count(), 0);

    // Cancelled, the Insert menu creates nothing.
    auto cancelled
        = whenModal<frmSerialNum>([](frmSerialNum *s) { QTest::mouseClick(s->cmdCancel, Qt::LeftButton); });
    w->mnu_Obj[8]->trigger();
    QVERIFY(cancelled->seen);
    // Still the one object from the first insertion.
    QCOMPARE(TheDesign().Objects.size(), 1);
}

SOLBIT_ISOLATED_TEST_MAIN(TstBarcodeLabels)

#include "tst_barcodelabels.moc"
