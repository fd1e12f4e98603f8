// The list's windows: the text-format dialog, the pick list, the ODBC data sources and
// the open dialog with its filter entries, driven as a user would.
#include "listdata/frmodbcsource.h"
#include "listdata/frmsellist.h"
#include "listdata/frmtextformat.h"
#include "listdata/listlinks.h"
#include "listdata/listsource.h"
#include "listdata/listsourcedialogs.h"
#include "shell/appfolder.h"
#include "shell/message.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace {

// Runs action on the modal window once it is shown.
void whenModal(std::function<void(QWidget *)> action)
{
    // The zero delay only queues the shot; it fires when an event loop runs. A test therefore
    // calls whenModal first and the blocking dialog function second, and the loop that the dialog
    // runs delivers the action.
    QTimer::singleShot(0, [action] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w) {
            // No modal window yet, so the same action is queued again for the next pass of the
            // loop. The retry has no limit: pair a whenModal call with one dialog, or the action
            // stays pending and runs on whatever modal window comes next.
            whenModal(action);
            return;
        }
        action(w);
    });
}

// A short write counts as a failure like a refused open, and the QFile is closed on return, so a
// reader can open the path straight away.
bool writeAll(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

} // namespace

// The dialogs block their caller, so most of these tests share one pattern: arm an action with
// whenModal, call the function that opens the window, then compare what the action captured once
// that function has returned. initTestCase prepares the application folder and the dialogs first.
class tst_ListDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void textFormatDefaults();
    void textFormatUserSeparator();
    void textFormatCloseBoxTakesChoice();
    void pickListClick();
    void pickListKeys();
    void pickListStaysOpenForViewing();
    void pickListClosesWhenLeft();
    void odbcSources();
    void openDialogFilters();
    void fieldListBox();

private:
    // Serves as the application folder for the whole run; openDialogFilters and fieldListBox put
    // their files in its Data subfolder.
    QTemporaryDir m_dir;
};

void tst_ListDialogs::initTestCase()
{
    // Test mode sends the writable standard locations to test folders, so it is switched on before
    // the code under test can look them up and touch the user's own files.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    QDir(m_dir.path()).mkpath(QStringLiteral("Data"));
    setAppFolder(m_dir.path());
    // Puts the real windows behind listSourceUi(). odbcSources calls through that pointer without
    // testing it again, so a null one has to stop the run here.
    installListSourceDialogs();
    QVERIFY(listSourceUi());
}

void tst_ListDialogs::textFormatDefaults()
{
    // The dialog is neither shown nor executed, so no whenModal is needed: isChecked and isEnabled
    // also answer for a hidden widget.
    frmTextformat dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("테이터의 구분자 선택"));
    QCOMPARE(dialog.fraSep->title(), QStringLiteral("필드 구분 문자"));
    QVERIFY(dialog.optTab->isChecked());
    QVERIFY(!dialog.txtSep->isEnabled());
    QVERIFY(!dialog.chkHeader->isChecked());
    QCOMPARE(dialog.chkHeader->text(), QStringLiteral("첫번째를 필드이름으로 "));
    QVERIFY(dialog.cmdOK->isDefault());
    dialog.optComma->setChecked(true);
    QVERIFY(!dialog.txtSep->isEnabled());
    dialog.optUser->setChecked(true);
    QVERIFY(dialog.txtSep->isEnabled());
}

void tst_ListDialogs::textFormatUserSeparator()
{
    MessageSink sink;
    // The start values differ from the expected 2, ";" and true, so a dialog that writes nothing
    // back fails the comparisons below.
    int kind = -1;
    QString separator;
    bool header = false;
    // The action records its findings for checking after the dialog has closed. A QVERIFY that
    // fails inside the lambda returns from the lambda alone and would leave the dialog open, with
    // the test waiting on it.
    bool separatorFocused = false, stayedOpen = false;
    int messagesBefore = -1;
    whenModal([&](QWidget *w) {
        auto *d = qobject_cast<frmTextformat *>(w);
        d->optUser->setChecked(true);
        // Asked of the window, focusWidget() gives the child that last took the focus, even when
        // the window itself is not active on the desktop.
        separatorFocused = d->focusWidget() == d->txtSep;
        d->chkHeader->setChecked(true);
        d->cmdOK->click(); // empty separator: the window stays
        messagesBefore = sink.count();
        stayedOpen = d->isVisible();
        d->txtSep->setText(QStringLiteral(";"));
        d->cmdOK->click();
    });
    wlGetSepTextDialog(&kind, &separator, &header);
    QVERIFY(separatorFocused);
    QCOMPARE(messagesBefore, 1);
    QCOMPARE(sink.messages().first().text, QStringLiteral("사용자 구분자가 입력되지 않았습니다."));
    QCOMPARE(sink.messages().first().icon, MessageIcon::Critical);
    QVERIFY(stayedOpen);
    QCOMPARE(kind, 2);
    QCOMPARE(separator, QStringLiteral(";"));
    QVERIFY(header);
    // Turns the dialog's three results into the connect string a text list is opened with; kind 2
    // puts the separator in brackets, here Delimited(;).
    QCOMPARE(ListSource::textConnect(kind, separator, header),
        QStringLiteral("Text;Format = Delimited(;);ColNameHeader =True"));
}

// The dialog opens on what the file looks like; the close box takes the choice.
void tst_ListDialogs::textFormatCloseBoxTakesChoice()
{
    // These variables go in as well as out: kind 2 checks the user option, ";" fills the separator
    // box and true ticks the header box. The action changes two of them, and 1 and false must come
    // back.
    int kind = 2;
    QString separator = QStringLiteral(";");
    bool header = true;
    bool proposed = false;
    whenModal([&](QWidget *w) {
        auto *d = qobject_cast<frmTextformat *>(w);
        proposed = d->optUser->isChecked() && d->txtSep->text() == QLatin1String(";")
            && d->txtSep->isEnabled() && d->chkHeader->isChecked();
        d->optComma->setChecked(true);
        d->chkHeader->setChecked(false);
        d->close();
    });
    wlGetSepTextDialog(&kind, &separator, &header);
    QVERIFY(proposed);
    QCOMPARE(kind, 1);
    QVERIFY(!header);
}

void tst_ListDialogs::pickListClick()
{
    QString title, family;
    int count = 0;
    whenModal([&](QWidget *w) {
        auto *d = qobject_cast<frmSelList *>(w);
        title = d->windowTitle();
        count = d->lstList->count();
        family = d->lstList->font().family();
        // An item view gets its mouse events on the viewport, and visualItemRect() uses viewport
        // coordinates. Row 1 is 주문, since the empty string at index 1 of tables gets no row.
        QTest::mouseClick(d->lstList->viewport(), Qt::LeftButton, {},
            d->lstList->visualItemRect(d->lstList->item(1)).center());
    });
    const QStringList tables {
        QStringLiteral("고객"), QString(), QStringLiteral("주문"), QStringLiteral("제품")};
    QCOMPARE(ListSource::SelectList(tables, true, QStringLiteral("테이블 선택"), 0), QStringLiteral("주문"));
    QCOMPARE(title, QStringLiteral("테이블 선택"));
    QCOMPARE(count, 3); // empty entries are left out
    QCOMPARE(family, QStringLiteral("굴림체"));

    whenModal([](QWidget *w) {
        auto *d = qobject_cast<frmSelList *>(w);
        QTest::mouseClick(d->lstList->viewport(), Qt::LeftButton, {},
            d->lstList->visualItemRect(d->lstList->item(2)).center());
    });
    // With false the result is the zero-based row instead of the text. Row 2 gives "2" although 제품
    // is at index 3 of tables, so the position counts the rows shown.
    QCOMPARE(ListSource::SelectList(tables, false, QStringLiteral("테이블 선택"), 0), QStringLiteral("2"));
}

void tst_ListDialogs::pickListKeys()
{
    const QStringList entries {QStringLiteral("하나"), QStringLiteral("둘")};
    whenModal([](QWidget *w) {
        auto *d = qobject_cast<frmSelList *>(w);
        d->lstList->setCurrentRow(1);
        QTest::keyClick(d->lstList, Qt::Key_Return);
    });
    QCOMPARE(ListSource::SelectList(entries, true, QString(), 0), QStringLiteral("둘"));
    whenModal([](QWidget *w) { QTest::keyClick(qobject_cast<frmSelList *>(w)->lstList, Qt::Key_Escape); });
    // Esc gives an empty string when text was asked for, and "0" in the position mode checked
    // next.
    QCOMPARE(ListSource::SelectList(entries, true, QString(), 0), QString());
    whenModal([](QWidget *w) { QTest::keyClick(qobject_cast<frmSelList *>(w)->lstList, Qt::Key_Escape); });
    QCOMPARE(ListSource::SelectList(entries, false, QString(), 0), QStringLiteral("0"));
}

void tst_ListDialogs::pickListStaysOpenForViewing()
{
    const QStringList entries {QStringLiteral("하나"), QStringLiteral("둘")};
    bool openAfterPick = false, openAfterListEsc = false;
    whenModal([&](QWidget *w) {
        auto *d = qobject_cast<frmSelList *>(w);
        d->lstList->setCurrentRow(1);
        QTest::keyClick(d->lstList, Qt::Key_Return);
        openAfterPick = d->isVisible(); // vView -1: picking does not close it
        QTest::keyClick(d->lstList, Qt::Key_Escape);
        openAfterListEsc = d->isVisible(); // nor does Esc in the list
        // Esc sent to the window itself does close it, and the entry picked earlier with Return is
        // still the result.
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QCOMPARE(ListSource::SelectList(entries, true, QString(), -1), QStringLiteral("둘"));
    QVERIFY(openAfterPick);
    QVERIFY(openAfterListEsc);
}

void tst_ListDialogs::pickListClosesWhenLeft()
{
    QWidget other;
    whenModal([&other](QWidget *w) {
        auto *d = qobject_cast<frmSelList *>(w);
        d->lstList->setCurrentRow(0);
        // The window has to be active before the other one takes over; without a focus to lose,
        // nothing but the two-second shot below would end the dialog.
        QVERIFY(QTest::qWaitForWindowActive(d));
        other.show();
        other.activateWindow();
        // Closed by losing the focus: without a pick.
        QTimer::singleShot(2000, d, [d] { d->done(QDialog::Accepted); });
    });
    // The fallback shot accepts the dialog after 2000 ms, so returning within 1500 ms shows that
    // losing the focus closed it. Row 0 was current at that time, yet the result must be empty.
    QElapsedTimer t;
    t.start();
    QCOMPARE(ListSource::SelectList({QStringLiteral("하나")}, true, QString(), 0), QString());
    QVERIFY(t.elapsed() < 1500);
}

void tst_ListDialogs::odbcSources()
{
    QTemporaryDir dir;
    QVERIFY(writeAll(dir.filePath(QStringLiteral("odbcinst.ini")),
        "[SQLite3]\nDescription=SQLite3 ODBC Driver\nDriver=libsqlite3odbc.so\n"));
    QVERIFY(writeAll(dir.filePath(QStringLiteral("odbc.ini")),
        "[주소록]\nDriver=SQLite3\nDatabase=/nonexistent.db\n[Customers]\nDriver=SQLite3\nDatabase=/x.db\n"));
    // Both variables point into the temporary folder before the dialog asks for the sources, so
    // that the expected count of 2 does not depend on what this machine has set up.
    qputenv("ODBCSYSINI", QFile::encodeName(dir.path()));
    qputenv("ODBCINI", QFile::encodeName(dir.filePath(QStringLiteral("odbc.ini"))));
    QString title;
    int count = 0;
    bool noneShown = true;
    whenModal([&](QWidget *w) {
        auto *d = qobject_cast<frmOdbcSource *>(w);
        title = d->windowTitle();
        count = d->lstSources->topLevelItemCount();
        noneShown = d->lblNone->isVisible();
        if (count > 1)
            d->lstSources->setCurrentItem(d->lstSources->topLevelItem(1));
        d->cmdOK->click();
    });
    QCOMPARE(listSourceUi()->askOdbcDataSource(), QStringLiteral("Customers"));
    QCOMPARE(title, QStringLiteral("ODBC 데이타 원본 선택"));
    QCOMPARE(count, 2);
    QVERIFY(!noneShown);
    whenModal([](QWidget *w) { qobject_cast<frmOdbcSource *>(w)->cmdCancel->click(); });
    QVERIFY(listSourceUi()->askOdbcDataSource().isEmpty());
    qunsetenv("ODBCSYSINI");
    qunsetenv("ODBCINI");
}

// The open dialog's filter entry gives the kind: the position - 1.
void tst_ListDialogs::openDialogFilters()
{
    const QString file = m_dir.filePath(QStringLiteral("Data/addr.dbf"));
    QVERIFY(writeAll(file, "x"));
    QString title, firstFilter, folder;
    int filters = 0;
    whenModal([&](QWidget *w) {
        auto *d = qobject_cast<QFileDialog *>(w);
        // If another kind of modal window came up, it is closed, so the test ends with failed
        // comparisons instead of a null pointer or an endless wait.
        if (!d) {
            w->close();
            return;
        }
        title = d->windowTitle();
        filters = int(d->nameFilters().size());
        firstFilter = d->selectedNameFilter();
        folder = QFileInfo(d->directory().absolutePath()).fileName();
        // Index 8 is the ninth entry, and its position minus one gives the dbType of 8 expected
        // below.
        d->selectNameFilter(d->nameFilters().value(8)); // dBASE IV
        d->selectFile(file);
        // accept() is protected in QFileDialog, so it is called by name through the meta-object.
        // The file must exist for the dialog to take it; its content "x" does not matter, as just
        // the name and kind are asked for.
        QMetaObject::invokeMethod(d, "accept");
    });
    int dbType = 0;
    QCOMPARE(ListSource::instance().wlGetDataFileName(&dbType), file);
    QCOMPARE(dbType, 8);
    QCOMPARE(title, QStringLiteral("목록 파일 열기"));
    QCOMPARE(filters, 18);
    QCOMPARE(firstFilter, QStringLiteral("솔빛 데이타 파일(*.adb)"));
    QCOMPARE(folder, QStringLiteral("Data"));
}

void tst_ListDialogs::fieldListBox()
{
    QComboBox box;
    box.addItem(QStringLiteral("old"));
    // Without a list in use the box loses its old entry and is disabled.
    wlGetFieldList(&box, false);
    QCOMPARE(box.count(), 0);
    QVERIFY(!box.isEnabled());
    ListSource &list = ListSource::instance();
    MessageSink sink;
    QVERIFY(list.CreateListDatabase(m_dir.filePath(QStringLiteral("Data/box.adb")),
        {{QStringLiteral("이름"), 10}, {QStringLiteral("사진"), 11}}));
    list.DataUsed = true;
    // With false the field created with 11 is left out, so one name remains; with true, as for the
    // QListWidget below, both are listed.
    wlGetFieldList(&box, false);
    QCOMPARE(box.count(), 1);
    QCOMPARE(box.itemText(0), QStringLiteral("이름"));
    QVERIFY(box.isEnabled());
    QListWidget lst;
    wlGetFieldList(&lst, true);
    QCOMPARE(lst.count(), 2);
    // ListSource is one shared instance, so the list is closed here and not left open on a file in
    // m_dir.
    list.wlCloseDataList();
}

QTEST_MAIN(tst_ListDialogs)
#include "tst_listdialogs.moc"
