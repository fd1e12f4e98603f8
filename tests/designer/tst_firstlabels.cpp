// A new user's first labels, through the program as it starts and wires itself: a new
// design (its text object open for typing), the sample list linked through the open
// dialog, an address typed with fields from the field window, a postal-code barcode
// drawn with the barcode tool, two records ticked in the data list panel, and "인쇄"
// into a PDF through the print dialog: exactly those two labels come out.
#include "../common/isolatedmain.h"
#include "../common/modalwindow.h"
#include "designer/designwidgets.h"
#include "designer/frmdesign.h"
#include "designer/rtfinputbox.h"
#include "dialogs/frmbarcodetool.h"
#include "dialogs/frmfieldinput.h"
#include "document/designdocument.h"
#include "listdata/listsource.h"
#include "print/frmprint.h"
#include "programparts.h"
#include "sheets/frmsellabel.h"
#include "shell/appfolder.h"
#include "shell/barcodetypes.h"
#include "shell/commandline.h"
#include "shell/fonts.h"
#include "shell/message.h"
#include "shell/startwindows.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Picks the 3 x 8 address sheet (any preset when the catalogue lacks it) and confirms.
void chooseSheet(frmSelLabel *d)
{
    const QList<QListWidgetItem *> address = d->lstPset->findItems(QStringLiteral("3490"), Qt::MatchStartsWith);
    if (!address.isEmpty())
        d->lstPset->setCurrentItem(address.first());
    else if (d->lstPset->currentRow() < 0)
        d->lstPset->setCurrentRow(0);
    QTest::mouseClick(d->cmdOK, Qt::LeftButton);
}

// A file dialog answered as a user does: the whole path typed into its name box, Enter.
void answerFile(QFileDialog *d, const QString &path)
{
    auto *name = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    name->setText(path);
    QTest::keyClick(name, Qt::Key_Return);
    const bool taken = !d->isVisible();
    if (!taken)
        d->reject(); // never leave the test waiting on it
    QVERIFY2(taken, qPrintable(path));
}

// Typing as a user does: Latin keys as keys, Hangul as the input method commits it.
void type(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(widget, char(c.unicode()));
        } else {
            QInputMethodEvent event;
            event.setCommitString(QString(c));
            QApplication::sendEvent(widget, &event);
        }
    }
}

bool copyFolder(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    for (const QFileInfo &entry : QDir(from).entryInfoList(QDir::Files)) {
        if (!QFile::copy(entry.filePath(), to + QLatin1Char('/') + entry.fileName()))
            return false;
    }
    return true;
}

} // namespace

class TstFirstLabels : public QObject
{
    Q_OBJECT

private slots:
    void newDesignToTwoPrintedLabels();

private:
    QTemporaryDir m_folder;
};

void TstFirstLabels::newDesignToTwoPrintedLabels()
{
    const QString build = QStringLiteral(SOLBIT_BUILD_DIR);
    if (!QFileInfo::exists(build + QStringLiteral("/System/WL.MDB"))
        || !QFileInfo::exists(build + QStringLiteral("/Data/sample-addresses.adb")))
        QSKIP("the catalogue or the sample list is not built");
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");

    // A program folder of its own, so the ticks go into a copy of the sample list.
    QVERIFY(m_folder.isValid());
    QVERIFY(copyFolder(build + QStringLiteral("/System"), m_folder.filePath(QStringLiteral("System"))));
    QDir().mkpath(m_folder.filePath(QStringLiteral("Data")));
    const QString list = m_folder.filePath(QStringLiteral("Data/주소록.adb"));
    QVERIFY(QFile::copy(build + QStringLiteral("/Data/sample-addresses.adb"), list));
    installKoreanFontSubstitutions();
    setAppFolder(m_folder.path());
    InitBarcodeTypes(); // as the start-up does before the first window
    installProgramParts();
    MessageSink sink;

    // First start: the sheet picker comes at once.
    setCommandLineText(QStringLiteral("/Label"));
    auto firstSheet = whenModal<frmSelLabel>(&chooseSheet);
    std::unique_ptr<QWidget> window(OpenStartWindow(StartWindow::Designer));
    auto *w = qobject_cast<frmDesign *>(window.get());
    QVERIFY(w);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QVERIFY(firstSheet->seen);

    // New: the sheet again, then one text object open for typing.
    auto newSheet = whenModal<frmSelLabel>(&chooseSheet);
    w->mnuNew->trigger();
    QVERIFY(newSheet->seen);
    QCOMPARE(TheDesign().Objects.size(), 1);
    QCOMPARE(int(TheDesign().Objects[0].Type), int(ObjectType::Text));
    QVERIFY(w->editorOpen());

    // The sample list through the open dialog.
    auto opened = whenModal<QFileDialog>([&](QFileDialog *d) { answerFile(d, list); });
    w->mnu_DBOpen->trigger();
    QVERIFY(opened->seen);
    QVERIFY(ListSource::instance().DataUsed);

    // The address: fields from the field window, words typed between them.
    // (Opening a list ends the typing; a double click on the text takes it up again.)
    if (!w->editorOpen())
        w->BeginRtfInput();
    QVERIFY(w->editorOpen());
    w->mnu_FieldLink->trigger();
    auto *fields = w->findChild<frmFieldInput *>();
    QVERIFY(fields);
    QVERIFY(QTest::qWaitForWindowExposed(fields));
    auto addField = [&](const QString &name) {
        const QList<QListWidgetItem *> found = fields->lstField->findItems(name, Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        fields->lstField->setCurrentItem(found.first());
        QTest::mouseClick(fields->cmdAdd, Qt::LeftButton);
    };
    addField(QStringLiteral("주소"));
    QTest::keyClick(w->rtfInput, Qt::Key_Return);
    addField(QStringLiteral("이름"));
    type(w->rtfInput, QStringLiteral(" 귀하"));
    QTest::mouseClick(fields->cmdClose, Qt::LeftButton);
    w->EndRtfInput();
    const QString text = TheDesign().Objects[0].Cont;
    QVERIFY2(text.contains(QStringLiteral("{#주소}")) && text.contains(QStringLiteral("{#이름}"))
            && text.contains(QStringLiteral("귀하")),
        qPrintable(text));

    // A barcode of the postal code, drawn with the barcode tool at the label's foot.
    auto barcode = whenModal<frmBarCodeTool>([](frmBarCodeTool *d) {
        const QList<QListWidgetItem *> code128
            = d->lstStyle->findItems(QStringLiteral("CODE-128 B"), Qt::MatchExactly);
        QCOMPARE(code128.size(), 1);
        d->lstStyle->setCurrentItem(code128.first());
        d->SSTab1->setCurrentIndex(1);
        d->cboField->setCurrentIndex(d->cboField->findText(QStringLiteral("우편번호")));
        QTest::mouseClick(d->cmdOK, Qt::LeftButton);
    });
    w->toolButton(QStringLiteral("keyBarCode"))->trigger();
    const QRect label = w->picWork->rect();
    const QPoint from(label.center().x() - 20, label.center().y() + 10);
    const QPoint to(label.center().x() + 40, label.center().y() + 30);
    QTest::mousePress(w->picWork, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(w->picWork, to);
    QTest::mouseRelease(w->picWork, Qt::LeftButton, Qt::NoModifier, to);
    QVERIFY(barcode->seen);
    QCOMPARE(TheDesign().Objects.size(), 2);
    QVERIFY(TheDesign().Objects[1].Cont.endsWith(QStringLiteral("{#우편번호}")));

    // Two records ticked in the data list panel, every other one unticked.
    w->mnu_DataList->trigger();
    QVERIFY(w->lstSelData->isVisible());
    QCOMPARE(w->lstSelData->count(), 30);
    const QStringList chosen {w->lstSelData->item(1)->text(), w->lstSelData->item(4)->text()};
    QStringList others;
    for (int i = 0; i < w->lstSelData->count(); ++i) {
        QListWidgetItem *item = w->lstSelData->item(i);
        const bool tick = i == 1 || i == 4;
        item->setCheckState(tick ? Qt::Checked : Qt::Unchecked);
        if (!tick)
            others << item->text();
    }

    // "인쇄" into a PDF.
    const QString pdf = m_folder.filePath(QStringLiteral("첫 라벨.pdf"));
    auto printed = whenModal<frmPrint>([&](frmPrint *d) {
        const int pdfEntry = d->cboPrinter->findText(QStringLiteral("PDF로 저장"));
        QVERIFY(pdfEntry >= 0);
        d->cboPrinter->setCurrentIndex(pdfEntry);
        emit d->cboPrinter->activated(pdfEntry);
        whenModal<QFileDialog>([&](QFileDialog *f) { answerFile(f, pdf); });
        d->cmdPrint->click();
    });
    w->mnuPrint->trigger();
    QVERIFY(printed->seen);
    QVERIFY(QFileInfo::exists(pdf));
    for (const Message &m : sink.messages())
        QVERIFY2(m.icon == MessageIcon::Information, qPrintable(m.text));

    QProcess text2;
    text2.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    QVERIFY(text2.waitForFinished(60000));
    const QString out = QString::fromUtf8(text2.readAllStandardOutput());
    for (const QString &name : chosen)
        QVERIFY2(out.contains(name + QStringLiteral(" 귀하")), qPrintable(name + QStringLiteral(" | ") + out));
    for (const QString &name : others)
        QVERIFY2(!out.contains(name), qPrintable(name));
    QCOMPARE(out.count(QStringLiteral("귀하")), 2);

    TheDesign().Modified = false;
}

SOLBIT_ISOLATED_TEST_MAIN(TstFirstLabels)
#include "tst_firstlabels.moc"
