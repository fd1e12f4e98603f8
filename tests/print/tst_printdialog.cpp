// The print dialog and the preview window: their opening states, the information line,
// the record range, the start label by click, the copies without a list, the stored
// margins, printing to a PDF from the dialog, and the preview's pages, page box, zoom,
// centring and buttons.
#include "printtesthelpers.h"

#include "designer/designerhooks.h"
#include "designer/helptext.h"
#include "document/scalevalues.h"
#include "print/frmpreview.h"
#include "print/frmprint.h"
#include "print/printcommands.h"
#include "print/printerdevice.h"
#include "print/printjob.h"
#include "print/printoptions.h"
#include "print/printtarget.h"
#include "sheets/sheetpreview.h"
#include "sheets/sheetpreviewbox.h"
#include "shell/fonts.h"
#include "shell/message.h"
#include "shell/settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace PrintTest;

namespace {

QString g_pdfPath;
QString choosePdf(QWidget *, const QString &)
{
    return g_pdfPath;
}

// A 3 x 8 sheet of 70 x 36 mm labels on A4.
LabelSheet addressSheet()
{
    LabelSheet s;
    s.이름 = QStringLiteral("3490        주소 라벨 24칸");
    s.PageWidth = 210;
    s.PageHeight = 297;
    s.LeftMargin = 0;
    s.TopMargin = 4.5f;
    s.Cols = 3;
    s.Rows = 8;
    s.Width = 70;
    s.Height = 36;
    s.StartLabel = 1;
    return s;
}

QList<Row> rows(int count)
{
    QList<Row> list;
    for (int i = 1; i <= count; ++i)
        list << Row {QStringLiteral("R%1").arg(i)};
    return list;
}

} // namespace

class TestPrintDialog : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    void useDesign(const QString &markup = QStringLiteral("{#이름}"))
    {
        DesignDocument &design = TheDesign();
        design = textDesign(markup);
        design.Sheet = addressSheet();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toUtf8());
        QStandardPaths::setTestModeEnabled(true);
        installKoreanFontSubstitutions();
        installListSource();
        installMerge();
        setPdfPathChooser(&choosePdf);
    }

    void init()
    {
        useDesign();
        printOptions() = PrintOptions();
        sharedScale() = ScaleValues();
        setPdfOutputChosen(true);
    }

    void cleanup() { ListSource::instance().wlCloseDataList(); }

    // ---- the print dialog ----

    void withoutSheet()
    {
        TheDesign().Sheet = LabelSheet();
        MessageSink sink;
        frmPrint dialog;
        QCOMPARE(sink.count(), 1);
        QCOMPARE(
            sink.last().text, QStringLiteral("라벨이나 인쇄할 객체를 설정하지 않았다면 인쇄할 수 없습니다."));
        QCOMPARE(sink.last().icon, MessageIcon::Critical);
        QVERIFY(!dialog.tabMain->isEnabled());
        QVERIFY(!dialog.cmdPrint->isEnabled());
        QVERIFY(!dialog.cmdPreview->isEnabled());
        QVERIFY(dialog.cmdClose->isEnabled());
    }

    // 30 records on a 24-label sheet: 2 pages; from label 20, 3 pages.
    void informationLine()
    {
        QVERIFY(openOwnList(m_dir.filePath("thirty.adb"), rows(30)));
        frmPrint dialog;
        QCOMPARE(dialog.stkCopies->currentWidget(), dialog.fraList);
        QCOMPARE(dialog.lblPrintInfo->text(), QStringLiteral("30 개 / 30 매 (2 장)"));
        QCOMPARE(dialog.txtTo->value(), 30);
        QCOMPARE(dialog.txtStart->maximum(), 24);
        dialog.txtStart->setValue(20);
        QCOMPARE(TheDesign().Sheet.StartLabel, qint16(20)); // the sheet picture stores it
        QCOMPARE(dialog.lblPrintInfo->text(), QStringLiteral("30 개 / 30 매 (3 장)"));
        dialog.txtCopies->setValue(2);
        QCOMPARE(dialog.lblPrintInfo->text(), QStringLiteral("30 개 / 60 매 (4 장)"));
        // New page per record with 2 copies: one page per record, plus one for the late start.
        dialog.chkNewPage->click();
        QCOMPARE(dialog.PageCount(), qint64(31));
    }

    void recordRange()
    {
        QVERIFY(openOwnList(m_dir.filePath("range.adb"), rows(30)));
        frmPrint dialog;
        QVERIFY(!dialog.txtFrom->isEnabled());
        dialog.chkRange->click();
        QVERIFY(dialog.txtFrom->isEnabled() && dialog.txtTo->isEnabled());
        dialog.txtTo->setValue(2);
        dialog.txtFrom->setValue(5);
        QCOMPARE(dialog.txtFrom->value(), 2);
        QCOMPARE(dialog.txtTo->value(), 5);
        QCOMPARE(dialog.lblPrintInfo->text(), QStringLiteral("30 개 / 4 매 (1 장)"));
        dialog.txtTo->setValue(500);
        QCOMPARE(dialog.txtTo->value(), 30);
        dialog.txtFrom->setValue(0);
        QCOMPARE(dialog.txtFrom->value(), 1);
        dialog.ReadPrintOptions();
        QVERIFY(printOptions().RangePrint);
        QCOMPARE(printOptions().RangeStart, 1);
        QCOMPARE(printOptions().RangeEnd, 30);
    }

    // Clicking the sheet: outside the page gives 1; a label gives its number in the order.
    void startLabelByClick()
    {
        frmPrint dialog;
        const LabelSheet &sheet = TheDesign().Sheet;
        const SheetPreviewLayout layout = SheetPreviewGeometry(sheet,
            dialog.picLabel->picture().width() * dialog.picLabel->twipsPerPixelX() - 0,
            dialog.picLabel->picture().height() * dialog.picLabel->twipsPerPixelY());
        QVERIFY(layout.valid);
        auto centreOf = [&](int row, int column) {
            return QPointF(layout.gridX + layout.stepX * column + layout.labelWidth / 2,
                layout.gridY + layout.stepY * row + layout.labelHeight / 2);
        };
        const QPointF third = centreOf(0, 2);
        emit dialog.picLabel->released(third.x(), third.y());
        QCOMPARE(dialog.txtStart->value(), 3);
        QCOMPARE(TheDesign().Sheet.StartLabel, qint16(3));
        dialog.chkVertical->click();
        QVERIFY(printOptions().VerticalWay);
        const QPointF second = centreOf(1, 1);
        emit dialog.picLabel->released(second.x(), second.y());
        QCOMPARE(dialog.txtStart->value(), 10); // row 2 + 8 rows of column 1
        emit dialog.picLabel->released(1, 1);
        QCOMPARE(dialog.txtStart->value(), 1);
        dialog.chkVertical->click();
        QVERIFY(!printOptions().VerticalWay);
    }

    void copiesWithoutList_data()
    {
        QTest::addColumn<bool>("byLabels");
        QTest::addColumn<int>("copies");
        QTest::newRow("by pages, 2") << false << 48;
        QTest::newRow("by labels, 5") << true << 5;
    }

    void copiesWithoutList()
    {
        QFETCH(bool, byLabels);
        frmPrint dialog;
        QCOMPARE(dialog.stkCopies->currentWidget(), dialog.fraNoList);
        QVERIFY(dialog.optPages->isChecked());
        if (byLabels) {
            dialog.optLabels->setChecked(true);
            dialog.txtLabels->setValue(5);
        } else {
            dialog.txtPages->setValue(2);
        }
        dialog.ReadPrintOptions();
        QTEST(printOptions().Copies, "copies");
        QVERIFY(!printOptions().CopiesPerLabel);
    }

    // "인쇄매수 이용" counts the print counts; a list without them switches it off again.
    void printCountOption()
    {
        QVERIFY(openOwnList(m_dir.filePath("counts.adb"), {{"A", true, 2}, {"B", true, 3}, {"C", false, 9}}));
        frmPrint dialog;
        QCOMPARE(dialog.lblPrintInfo->text(), QStringLiteral("2 개 / 2 매 (1 장)"));
        dialog.optPrintCount->setChecked(true);
        QVERIFY(printOptions().UsePrintCount);
        QCOMPARE(printOptions().PrintTotal, 5);
        QCOMPARE(dialog.lblPrintInfo->text(), QStringLiteral("5 개 / 5 매 (1 장)"));
        dialog.optPerRun->setChecked(true);
        QVERIFY(!printOptions().UsePrintCount);
        QCOMPARE(printOptions().PrintTotal, 2);
        // The next opening starts from the stored choice.
        dialog.optPrintCount->setChecked(true);
        frmPrint again;
        QVERIFY(again.optPrintCount->isChecked());
    }

    // Closing in any way stores the margins and "프린터 정보 변경 안함". The PDF entry has
    // margins of its own, 0 until typed, which never replace the printer's calibration.
    void marginsStored()
    {
        setPdfOutputChosen(false);
        storePrintMargins(PrintMargins {4, 4, 0, 0});
        Setting::setPrinterErr(false);
        pdfMargins() = PdfMarginsValue();
        const bool printers = !installedPrinterNames().isEmpty();
        {
            frmPrint dialog;
            const int pdfEntry = dialog.cboPrinter->count() - 1;
            if (printers) {
                QCOMPARE(dialog.txtTopMargin->value(), 4.0);
                dialog.txtTopMargin->setValue(6.5);
                dialog.txtRightMargin->setValue(2);
                dialog.cboPrinter->setCurrentIndex(pdfEntry);
                emit dialog.cboPrinter->activated(pdfEntry);
            } else {
                QVERIFY(!dialog.cboPrinter->isEnabled());
            }
            QCOMPARE(dialog.cboPrinter->currentIndex(), pdfEntry);
            QCOMPARE(dialog.txtTopMargin->value(), 0.0);
            dialog.txtLeftMargin->setValue(1.5);
            dialog.chkKeepPrinter->setChecked(true);
            dialog.reject();
        }
        QCOMPARE(Setting::topMargin(), printers ? 6.5 : 4.0);
        QCOMPARE(Setting::rightMargin(), printers ? 2.0 : 0.0);
        QCOMPARE(Setting::leftMargin(), 4.0);
        QCOMPARE(pdfMargins().left, 1.5);
        QCOMPARE(SettingsStore::readText(QStringLiteral("print"), QStringLiteral("PrinterErr")),
            QStringLiteral("True"));
        storePrintMargins(PrintMargins {4, 4, 0, 0});
        pdfMargins() = PdfMarginsValue();
    }

    // "인쇄" with "PDF로 저장": the job goes into the chosen file and the dialog closes.
    void printToPdf()
    {
        QVERIFY(openOwnList(m_dir.filePath("print.adb"), rows(5)));
        frmPrint dialog;
        const int pdfEntry = dialog.cboPrinter->count() - 1;
        QCOMPARE(dialog.cboPrinter->itemText(pdfEntry), QStringLiteral("PDF로 저장"));
        dialog.cboPrinter->setCurrentIndex(pdfEntry);
        emit dialog.cboPrinter->activated(pdfEntry);
        dialog.txtCopies->setValue(2);
        g_pdfPath = m_dir.filePath("dialog.pdf");
        dialog.show();
        dialog.cmdPrint->click();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(QFile::exists(g_pdfPath));
        QStringList texts;
        for (const Word &w : pdfWords(g_pdfPath))
            texts << w.text;
        QCOMPARE(texts, (QStringList {"R1", "R1", "R2", "R2", "R3", "R3", "R4", "R4", "R5", "R5"}));
        // Cancelling the file choice prints nothing and keeps the dialog open.
        frmPrint second;
        second.show();
        g_pdfPath.clear();
        second.cmdPrint->click();
        QVERIFY(second.isVisible());
    }

    // A design field the list lacks: the question comes before the job, and no progress
    // window opens over it however long it stays open; Yes prints every page, and the
    // status bar says where the file went.
    void questionBeforeTheProgressWindow()
    {
        QVERIFY(openOwnList(m_dir.filePath("ask.adb"), rows(60)));
        useDesign(QStringLiteral("{#이름} {#상세주소}"));
        g_pdfPath = m_dir.filePath(QStringLiteral("asked.pdf"));
        QString status;
        setHelpTextSink([&status](const QString &text) { status = text; });
        bool progressOverQuestion = false;
        MessageSink sink;
        sink.setObserver([&progressOverQuestion](const Message &) {
            // The user reads the question for a while; timers run meanwhile.
            QTest::qWait(1200);
            for (QWidget *w : QApplication::topLevelWidgets())
                progressOverQuestion |= qobject_cast<QProgressDialog *>(w) && w->isVisible();
        });
        sink.queueAnswer(MessageButton::Yes);
        frmPrint dialog;
        dialog.show();
        dialog.cmdPrint->click();
        setHelpTextSink({});
        QCOMPARE(sink.count(), 1);
        QCOMPARE(sink.last().title, QStringLiteral("목록 파일 오류"));
        QVERIFY(!progressOverQuestion);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(pdfPageCount(g_pdfPath), 3);
        QCOMPARE(status,
            QStringLiteral("3 쪽을 ") + QDir::toNativeSeparators(g_pdfPath)
                + QStringLiteral("에 저장했습니다."));

        // No: nothing printed, nothing said.
        QFile::remove(g_pdfPath);
        sink.queueAnswer(MessageButton::No);
        frmPrint second;
        second.show();
        second.cmdPrint->click();
        QCOMPARE(sink.count(), 2);
        QVERIFY(!QFile::exists(g_pdfPath));
    }

    // The preview asks about missing fields once, not on every page or zoom change; a
    // No leaves nothing to preview.
    void previewAsksOnce()
    {
        QVERIFY(openOwnList(m_dir.filePath("once.adb"), rows(50)));
        useDesign(QStringLiteral("{#상세주소}"));
        MessageSink sink;
        {
            frmPreView preview(nullptr, false);
            QVERIFY(preview.PreparePreviewPage(true));
            preview.show();
            preview.cmdNext->click();
            preview.cmdNext->click();
            preview.cboReduce->setCurrentIndex(3);
            QTest::keyClick(preview.picOut, Qt::Key_Home);
            QCOMPARE(preview.PageNum, 1);
            QCOMPARE(sink.count(), 1);
        }
        sink.queueAnswer(MessageButton::No);
        frmPreView declined(nullptr, false);
        QVERIFY(!declined.PreparePreviewPage(true));
        QCOMPARE(sink.count(), 2);
    }

    // "미리보기" from the dialog: at 50 %, the dialog's choices; closing restores the scale.
    void previewFromDialog()
    {
        QVERIFY(openOwnList(m_dir.filePath("pv.adb"), rows(50)));
        sharedScale().ViewScale = 1.5f;
        frmPrint dialog;
        dialog.txtCopies->setValue(2);
        QString pageText;
        float scaleInPreview = 0;
        float designerScaleInPreview = 0;
        bool printButtonOnlyCloses = false;
        QTimer::singleShot(0, this, [&] {
            auto *preview = qobject_cast<frmPreView *>(QApplication::activeModalWidget());
            QVERIFY(preview);
            pageText = preview->txtPageNum->text();
            scaleInPreview = float(preview->outputScale());
            designerScaleInPreview = sharedScale().ViewScale;
            preview->cmdPrint->click();
            printButtonOnlyCloses = !preview->printRequested();
        });
        dialog.cmdPreview->click();
        QCOMPARE(pageText, QStringLiteral("1/5")); // 2 x 50 labels on 24-label pages
        QCOMPARE(scaleInPreview, 0.5f);
        // The designer's scale is the designer's, also while the preview is open.
        QCOMPARE(designerScaleInPreview, 1.5f);
        QVERIFY(printButtonOnlyCloses);
        QCOMPARE(sharedScale().ViewScale, 1.5f);
    }

    // ---- the preview window ----

    // 50 records from the designer: 3 pages; the buttons stop at the ends; the page box
    // refuses what is not a page.
    void previewPages()
    {
        QVERIFY(openOwnList(m_dir.filePath("fifty.adb"), rows(50)));
        frmPreView preview(nullptr, false);
        preview.PreparePreviewPage(true);
        preview.show();
        QCOMPARE(preview.PageCount, 3);
        QCOMPARE(preview.txtPageNum->text(), QStringLiteral("1/3"));
        QVERIFY(!preview.cmdNext->isHidden());
        QVERIFY(preview.lblNote->isHidden());
        preview.cmdNext->click();
        preview.cmdNext->click();
        QCOMPARE(preview.txtPageNum->text(), QStringLiteral("3/3"));
        preview.cmdNext->click();
        QCOMPARE(preview.txtPageNum->text(), QStringLiteral("3/3"));
        QTest::keyClick(preview.picOut, Qt::Key_Home);
        QCOMPARE(preview.PageNum, 1);
        QTest::keyClick(preview.picOut, Qt::Key_End);
        QCOMPARE(preview.PageNum, 3);
        QTest::keyClick(preview.picOut, Qt::Key_PageUp);
        QCOMPARE(preview.PageNum, 2);

        MessageSink sink;
        const QList<QPair<QString, QString>> wrong = {
            {"0", "입력하신 값이 너무 작습니다.\r\n다시 입력하십시요"},
            {"9", "입력하신 값이 실제 페이지수를 초과합니다.\r\n다시 입력하십시요"},
            {"abc", "입력하신 값을 올바른 숫자가 아닙니다.\r\n다시 입력하십시요"},
        };
        for (const auto &[typed, message] : wrong) {
            preview.txtPageNum->setText(typed);
            preview.txtPageNum_Enter();
            QCOMPARE(sink.last().text, message);
            QCOMPARE(sink.last().title, QStringLiteral("입력 오류"));
            QCOMPARE(sink.last().icon, MessageIcon::Warning);
            QCOMPARE(preview.txtPageNum->text(), QStringLiteral("2/3"));
        }
        preview.txtPageNum->setText(QStringLiteral("3"));
        preview.txtPageNum_Enter();
        QCOMPARE(preview.PageNum, 3);
        QCOMPARE(sink.count(), 3);
    }

    // From label 24: 73 places, 4 pages.
    void previewStartLabel()
    {
        QVERIFY(openOwnList(m_dir.filePath("late.adb"), rows(50)));
        TheDesign().Sheet.StartLabel = 24;
        frmPreView preview(nullptr, false);
        preview.PreparePreviewPage(true);
        QCOMPARE(preview.PageCount, 4);
    }

    // Without a list: the note, no page controls, one full sheet of the design.
    void previewWithoutList()
    {
        useDesign(QStringLiteral("N{$0,,0,,1,0}"));
        frmPreView preview(nullptr, false);
        preview.PreparePreviewPage(true);
        preview.show();
        QVERIFY(!preview.lblNote->isHidden());
        QVERIFY(
            preview.cmdFirst->isHidden() && preview.txtPageNum->isHidden() && preview.cmdLast->isHidden());
        QCOMPARE(printOptions().Copies, 24);
        // Every place of the sheet is outlined: the picture has black at each label's left edge.
        const QImage &picture = preview.picPView->picture();
        const double px = 1440.0 / preview.picPView->logicalDpiX() / 0.5;
        for (int i = 0; i < 24; ++i) {
            const int x = int(std::nearbyint(std::nearbyint(70.0 * (i % 3) * TwipsPerMm) / px));
            const int y = int(std::nearbyint(std::nearbyint((4.5 + 36.0 * (i / 3)) * TwipsPerMm) / px)) + 10;
            QVERIFY2(qGray(picture.pixel(std::min(x, picture.width() - 1), y)) < 100,
                qPrintable(QString::number(i)));
        }
    }

    // Zoom by mouse stops at the ends; a small page is centred with both bars off, a big
    // page scrolls.
    void previewZoomAndScroll()
    {
        frmPreView preview(nullptr, false);
        preview.PreparePreviewPage(true);
        preview.resize(900, 700);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        QTest::qWait(20);
        QCOMPARE(preview.cboReduce->currentText(), QStringLiteral("50%"));
        preview.cboReduce->setCurrentIndex(4);
        QCOMPARE(preview.outputScale(), 0.1);
        QCOMPARE(sharedScale().ViewScale, 1.0f);
        QTest::mouseClick(preview.picPView, Qt::RightButton);
        QCOMPARE(preview.cboReduce->currentIndex(), 4);
        QVERIFY(!preview.hscOut->isEnabled() && !preview.vscOut->isEnabled());
        const QRect page = preview.picPView->geometry();
        const QRect port = preview.picOut->rect();
        QVERIFY(std::abs(page.center().x() - port.center().x()) <= 1);
        QVERIFY(std::abs(page.center().y() - port.center().y()) <= 1);

        QTest::mouseClick(preview.picPView, Qt::LeftButton);
        QCOMPARE(preview.cboReduce->currentIndex(), 3);
        preview.cboReduce->setCurrentIndex(0);
        QCOMPARE(preview.outputScale(), 1.0);
        QTest::mouseClick(preview.picPView, Qt::LeftButton);
        QCOMPARE(preview.cboReduce->currentIndex(), 0);
        QVERIFY(preview.vscOut->isEnabled());
        QVERIFY(preview.vscOut->maximum() > 0);
        QCOMPARE(preview.picPView->y(), 0);
        preview.vscOut->setValue(preview.vscOut->maximum());
        // Scrolled to the end, the page's bottom meets the viewport's.
        QVERIFY(std::abs(preview.picPView->geometry().bottom() - preview.picOut->rect().bottom()) <= 2);
        preview.reject();
        QCOMPARE(sharedScale().ViewScale, 1.0f); // restored to the designer's
    }

    // Start-up connects the windows to the designer's commands and the job's status
    // text to the designer's help panel.
    void designerConnection()
    {
        installPrintWindows();
        QVERIFY(designerDialogs().showPrintDialog);
        QVERIFY(designerDialogs().showPreview);
        useDesign(QStringLiteral("N"));
        QString panel;
        setHelpTextSink([&panel](const QString &text) { panel = text; });
        PrintOptions options;
        options.Copies = 0;
        PdfPrintTarget target(m_dir.filePath(QStringLiteral("refused.pdf")));
        MessageSink sink;
        const PrintJobResult result = RunPrintJob(target, true, TheDesign(), options);
        QCOMPARE(result.status, PrintJobResult::Status::CopiesRefused);
        QCOMPARE(panel, QStringLiteral("반복 인쇄 매수가 1 이상으로 설정되어 있어야 인쇄를 할 수 있습니다."));
        QCOMPARE(sink.count(), 0);
        setHelpTextSink({});
        setPrintHelpTextHandler({});
    }

    void previewPrintButton()
    {
        frmPreView preview(nullptr, false);
        preview.PreparePreviewPage(true);
        preview.show();
        preview.cmdPrint->click();
        QVERIFY(preview.printRequested());
        QVERIFY(!preview.isVisible());
    }
};

QTEST_MAIN(TestPrintDialog)
#include "tst_printdialog.moc"
