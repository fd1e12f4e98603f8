// The list manager window as the program wires it, driven as a user drives it: started
// as the main window without a list, a new list made through its dialogs, records typed
// in the input form, the grid sorted, selection and counts set, the window closed and
// the linked design printed by solbit-print; every enabled command leads somewhere;
// a read-only list refuses edits; the postal-code lookup; a refused save keeps the grid
// on its record; the grid's keys; fields added and deleted through the window.
#include "../common/isolatedmain.h"
#include "../common/modalwindow.h"
#include "../print/printtesthelpers.h"
#include "dialogs/updowncontrol.h"
#include "document/designfile.h"
#include "listdata/frmcreatedata.h"
#include "listdata/frmsellist.h"
#include "listdata/listsource.h"
#include "listdata/newlist.h"
#include "listmanager/frmdatainput.h"
#include "listmanager/frmmsellist.h"
#include "listmanager/recordgrid.h"
#include "listmanager/recordtablemodel.h"
#include "programparts.h"
#include "shell/activemainwindow.h"
#include "shell/appfolder.h"
#include "shell/fonts.h"
#include "shell/message.h"
#include "shell/settings.h"
#include "shell/startwindows.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QToolButton>

namespace {

const QString kFixtures = QStringLiteral(SOLBIT_SHARED_FIXTURES "/lists");

// Whether anything listens to a signal of an object (QObject keeps the question to
// itself and its subclasses).
struct SignalPeek : QObject
{
    static bool connected(const QObject *object, const QMetaMethod &signal)
    {
        // A pointer to the member taken through this subclass is the legal way in
        // (casting the object to it is not).
        bool (QObject::*isConnected)(const QMetaMethod &) const = &SignalPeek::isSignalConnected;
        return (object->*isConnected)(signal);
    }
};

void collect(QList<QAction *> *actions, const QList<QAction *> &from)
{
    for (QAction *action : from) {
        if (action->isSeparator())
            continue;
        if (QMenu *menu = action->menu())
            collect(actions, menu->actions());
        else
            actions->append(action);
    }
}

// The window takes the focus back after a modal window, as the window manager gives it.
// Types the path into the file dialog's name box and accepts: the dialog reads what was
// typed, while selectFile() waits for the folder to be listed.
void chooseFile(QFileDialog *dialog, const QString &path)
{
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    if (name)
        name->setText(path);
    else
        dialog->selectFile(path);
    QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
}

bool activate(QWidget *window)
{
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// First runs of the file dialog (icons, file system model) can be slow on a busy machine.
constexpr int kDialogWait = 60000;

QByteArray fileHash(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                       : QByteArray();
}

// An own list (이름, 주소, 우편번호 and 인쇄매수; 이름 of nameSize characters) with the
// names, opened as the program's list.
bool openAddressList(const QString &path, const QStringList &names, int nameSize = 255)
{
    ListSource::instance().wlCloseDataList();
    QFile::remove(path);
    auto db = Database::create(path, ListSource::listLocale());
    if (!db)
        return false;
    QList<FieldDef> fields;
    for (const char *name : {"이름", "주소", "우편번호"}) {
        FieldDef f;
        f.name = QString::fromUtf8(name);
        f.size = fields.isEmpty() ? nameSize : 255;
        fields << f;
    }
    FieldDef count;
    count.name = QStringLiteral("인쇄매수");
    count.type = FieldType::Integer;
    fields << count;
    if (!db->createTable(ListSource::ownListTable(fields)))
        return false;
    auto rs = db->openRecordset(QStringLiteral("DATA1"), RecordsetType::Table);
    for (const QString &name : names)
        if (!rs->addNew() || !rs->setValue(QStringLiteral("이름"), name)
            || !rs->setValue(QStringLiteral("인쇄매수"), 1) || !rs->update())
            return false;
    rs.reset();
    db->close();
    return ListSource::instance().wlOpenDataSource(path, 0);
}

// Keys with their text, as a keyboard (or a Korean input method's commit) gives them;
// QTest::keyClicks knows Latin-1 only.
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void typeInto(QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    typeText(box, text);
}

// The first key opens the cell's editor, which takes the rest.
void typeInGrid(RecordGrid *grid, const QString &text)
{
    typeText(grid, text.left(1));
    QWidget *editor = grid->cellEditor();
    QVERIFY(editor);
    typeText(editor, text.mid(1));
}

// The label texts of a PDF in the order the labels were printed (page, row, column).
QStringList labelsOf(const QString &pdf)
{
    QList<PrintTest::Word> words = PrintTest::pdfWords(pdf);
    std::sort(words.begin(), words.end(), [](const PrintTest::Word &a, const PrintTest::Word &b) {
        if (a.page != b.page)
            return a.page < b.page;
        if (qAbs(a.y - b.y) > 2)
            return a.y < b.y;
        return a.x < b.x;
    });
    QStringList texts;
    for (const PrintTest::Word &w : std::as_const(words))
        texts << w.text;
    return texts;
}

} // namespace

class TstListManager : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // The list manager the program shows now (after a list was opened or made).
    frmDataInput *window() const { return listManagerWindow(); }

    void closeWindow()
    {
        if (frmDataInput *w = window()) {
            w->close();
            QTRY_VERIFY(!window());
        }
        ListSource::instance().wlCloseDataList();
    }

    frmDataInput *showOn(const QString &mode)
    {
        Setting::setDataFormMode(mode);
        ListSource::instance().wlShowDataInput();
        frmDataInput *w = window();
        if (w) {
            w->show();
            w->activateWindow();
            if (!QTest::qWaitForWindowActive(w))
                return nullptr;
        }
        return w;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        installKoreanFontSubstitutions();
        // The build folder is a program folder: its postal codes and Data folder.
        setAppFolder(QStringLiteral(SOLBIT_BUILD_DIR));
        installProgramParts();
        QApplication::setQuitOnLastWindowClosed(false);
    }

    void cleanup() { closeWindow(); }

    // "/Data": the list manager is the main window, without a list; "새 목록" makes
    // one through the file and field dialogs. Five records typed in the input form, the
    // grid sorted descending, selection and counts set; closing gives the designer and
    // printing the window's order, and solbit-print prints the linked design with the
    // print counts: labels and their order follow what was typed.
    void newListToPrintedLabels()
    {
        setCommandLineText(QStringLiteral("/Data"));
        auto *w = qobject_cast<frmDataInput *>(OpenStartWindow(StartWindow::ListManager));
        QVERIFY(w);
        QCOMPARE(ActiveMainWindow(), w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->windowTitle(), QStringLiteral("목록 관리"));
        QVERIFY(w->mnuNewList->isEnabled() && w->mnuOpenList->isEnabled());
        QVERIFY(!w->cmdNew->isEnabled() && !w->mnuAddField->isEnabled() && !w->cboSort->isEnabled());

        const QString file = path(QStringLiteral("주소록.adb"));
        QString dialogTitle;
        auto fileWatch = whenModal<QFileDialog>(
            [&](QFileDialog *d) {
                dialogTitle = d->windowTitle();
                chooseFile(d, file);
            },
            nullptr, kDialogWait);
        QStringList listed;
        auto fieldWatch = whenModal<frmCreateData>(
            [&](frmCreateData *d) {
                for (const char *name : {"이름", "주소", "인쇄선택", "우편번호"}) {
                    d->txtField->setText(QString::fromUtf8(name));
                    QTest::keyClick(d->txtField, Qt::Key_Return); // the default button adds
                }
                for (int i = 0; i < d->lstField->count(); ++i)
                    listed << d->lstField->item(i)->text();
                d->cmdOK->click();
            },
            nullptr, kDialogWait);
        MessageSink sink;
        w->mnuNewList->trigger();
        QVERIFY(fileWatch->seen && fieldWatch->seen);
        QVERIFY(activate(w));
        QCOMPARE(dialogTitle, QStringLiteral("새 목록 파일 만들기"));
        QCOMPARE(listed, (QStringList {"이름", "주소", "우편번호"}));
        QCOMPARE(sink.count(), 1); // 인쇄선택 is the program's own
        QVERIFY(QFile::exists(file));
        QCOMPARE(window(), w); // the main window shows the new list
        QVERIFY(ListSource::instance().DataUsed);
        QCOMPARE(ListSource::instance().DataDBPath, file);
        QVERIFY(!w->mblnModeBrowse); // the window was open: the input form
        QCOMPARE(w->viewStack->currentWidget(), w->picInputBg);
        QCOMPARE(w->formBoxes.size(), 3);
        QCOMPARE(w->Data1Caption->text(), QStringLiteral("1/1"));

        // Five records: the new list's empty one, then four more.
        const QList<QStringList> typed {{"홍길동", "서울특별시 중구 세종대로 110", "04524"},
            {"임꺽정", "부산광역시 연제구 중앙대로 1001", "47545"},
            {"전우치", "대구광역시 중구 공평로 88", "41911"}, {"성춘향", "전라북도 남원시", "55741"},
            {"이몽룡", "전라북도 남원시", "55742"}};
        for (int r = 0; r < typed.size(); ++r) {
            if (r > 0) {
                w->cmdNew->click();
                QCOMPARE(w->Data1Caption->text(), QStringLiteral("NEW/%1").arg(r));
                QCOMPARE(w->txtPrintCount->text(), QStringLiteral("1"));
                QCOMPARE(QApplication::focusWidget(), w->formBoxes.first());
            }
            for (int c = 0; c < 3; ++c)
                typeInto(w->formBoxes.at(c), typed.at(r).at(c));
        }
        QCOMPARE(sink.count(), 1);

        w->mnuListView->trigger();
        QVERIFY(w->mblnModeBrowse);
        QCOMPARE(w->viewStack->currentWidget(), w->dbgBrowse);
        RecordTableModel *model = w->model();
        QCOMPARE(model->rowCount(), 5);
        QCOMPARE(model->columns(), (QStringList {"이름", "주소", "우편번호"}));

        w->cboSort->setCurrentIndex(w->cboSort->findText(QStringLiteral("이름")));
        emit w->cboSort->activated(w->cboSort->currentIndex());
        w->chkDesc->click();
        QCOMPARE(w->chkDesc->text(), QStringLiteral("오름차순"));
        QStringList shown;
        for (int r = 0; r < model->rowCount(); ++r)
            shown << model->data(model->index(r, 0)).toString();
        QCOMPARE(shown, (QStringList {"홍길동", "전우치", "임꺽정", "이몽룡", "성춘향"}));
        QCOMPARE(w->Data1Caption->text(), QStringLiteral("1/5"));

        // 전우치 does not print; 임꺽정 gets three labels, 홍길동 two.
        w->dbgBrowse->setCurrentIndex(model->index(1, 0));
        QCOMPARE(w->Data1Caption->text(), QStringLiteral("2/5"));
        typeInto(w->txtPrintCount, QStringLiteral("0"));
        w->chkPrint->click();
        QVERIFY(!w->chkPrint->isChecked());
        QCOMPARE(w->txtPrintCount->text(), QStringLiteral("1")); // a click gives a count of 0 one label
        w->dbgBrowse->setCurrentIndex(model->index(2, 0));
        typeInto(w->txtPrintCount, QStringLiteral("3"));
        w->dbgBrowse->setCurrentIndex(model->index(0, 0));
        w->updPrintCount->stepBy(1);
        QCOMPARE(w->txtPrintCount->text(), QStringLiteral("2"));
        w->Data1Next->click();
        QCOMPARE(w->Data1Caption->text(), QStringLiteral("2/5"));
        QVERIFY(!w->chkPrint->isChecked());
        QCOMPARE(sink.count(), 1);

        w->close();
        QTRY_VERIFY(!window());
        QCOMPARE(Setting::dataFormMode(), QStringLiteral("1"));
        // The designer and printing walk the window's order now.
        Recordset *records = ListSource::instance().records();
        QStringList order;
        for (bool more = records->hasCurrent(); more; more = records->moveNext() && !records->isEOF())
            order << records->value(QStringLiteral("이름")).toString();
        QCOMPARE(order, shown);

        // The linked design, printed by the command-line tool from the file.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        DesignDocument design = PrintTest::textDesign(QStringLiteral("{#이름}"));
        design.Sheet = PrintTest::smallSheet();
        const QString ald = path(QStringLiteral("주소록.ald"));
        bool created = false;
        DbError error;
        QVERIFY2(WriteDesignFile(design, ald, &created, &error), qPrintable(error.description));
        QProcess print;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        print.setProcessEnvironment(env);
        const QString pdf = path(QStringLiteral("labels.pdf"));
        print.start(QStringLiteral(SOLBIT_BUILD_DIR "/solbit-print"),
            {ald, QStringLiteral("-o"), pdf, QStringLiteral("--use-count"), QStringLiteral("--yes")});
        QVERIFY(print.waitForFinished(120000));
        QVERIFY2(print.exitCode() == 0, print.readAllStandardError().constData());
        QCOMPARE(labelsOf(pdf),
            (QStringList {"홍길동", "홍길동", "임꺽정", "임꺽정", "임꺽정", "성춘향", "이몽룡"}));
    }

    // With a list open, in both views, every enabled entry and button of the window
    // leads somewhere; the entries whose windows come later are off.
    void everyEnabledCommandLeadsSomewhere_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("input form") << "0";
        QTest::newRow("grid") << "1";
    }
    void everyEnabledCommandLeadsSomewhere()
    {
        QFETCH(QString, mode);
        QVERIFY(openAddressList(path(QStringLiteral("menus.adb")), {QStringLiteral("홍길동")}));
        frmDataInput *w = showOn(mode);
        QVERIFY(w);
        QList<QAction *> actions;
        collect(&actions, w->menuBar()->actions());
        const QMetaMethod triggered = QMetaMethod::fromSignal(&QAction::triggered);
        const QMetaMethod clicked = QMetaMethod::fromSignal(&QAbstractButton::clicked);
        int checked = 0;
        for (QAction *action : std::as_const(actions)) {
            if (!action->isEnabled())
                continue;
            ++checked;
            QVERIFY2(SignalPeek::connected(action, triggered),
                qPrintable(action->objectName() + QStringLiteral(" has no handler")));
        }
        for (QAbstractButton *button : w->findChildren<QAbstractButton *>()) {
            if (!button->isEnabled() || !button->isVisibleTo(w) || button->parent() == w->updPrintCount
                || button->objectName().startsWith(QLatin1String("qt_")))
                continue;
            ++checked;
            const bool leads = SignalPeek::connected(button, clicked)
                || SignalPeek::connected(button, QMetaMethod::fromSignal(&QAbstractButton::toggled));
            QVERIFY2(leads, qPrintable(button->objectName() + QStringLiteral(" has no handler")));
        }
        QVERIFY(checked > 25);
        QVERIFY(w->mnuExport->isEnabled());
        for (QAction *record : {w->mnuFind, w->mnuSelect})
            QVERIFY(record->isEnabled());
        for (QPushButton *record : {w->cmdFind, w->cmdSelect})
            QVERIFY(record->isEnabled());
        QCOMPARE(w->mnuListView->isEnabled(), mode == QLatin1String("0"));
        // Input-form design works in form view; with no design shown there is none to delete.
        QCOMPARE(w->mnuDesign->isEnabled(), mode == QLatin1String("0"));
        QVERIFY(!w->mnuClearForm->isEnabled());
        QCOMPARE(w->mnuGridFields->isEnabled(), mode == QLatin1String("1"));
        // List printing prints the grid: list view only.
        QCOMPARE(w->cmdListPrint->isVisibleTo(w), mode == QLatin1String("1"));
        QCOMPARE(w->cmdListPrint->isEnabled(), mode == QLatin1String("1"));
        QCOMPARE(w->mnuListPrint->isEnabled(), mode == QLatin1String("1"));
    }

    // A list that keeps no edits: a key typed in the form, or editing a grid cell, is
    // refused with the read-only message, the boxes turn read-only, the file stays.
    void readOnlyListRefusesEdits_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<int>("dbType");
        QTest::newRow("HTML") << "html/ours_korean_addresses.html" << 16;
        QTest::newRow("Excel") << "xls/chinese-provinces.xls" << 6;
    }
    void readOnlyListRefusesEdits()
    {
        QFETCH(QString, fixture);
        QFETCH(int, dbType);
        const QString copy = path(QFileInfo(fixture).fileName());
        QFile::remove(copy);
        if (!QFileInfo::exists(kFixtures))
            QSKIP("the shared list fixtures are not present on this machine");
        QVERIFY(QFile::copy(kFixtures + QLatin1Char('/') + fixture, copy));
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        const QByteArray before = fileHash(copy);
        // A workbook's sheet is chosen; an HTML file is its one table.
        std::shared_ptr<ModalWatch> pick;
        if (dbType == 6)
            pick = whenModal<frmSelList>([](frmSelList *d) {
                d->lstList->setCurrentRow(0);
                QTest::keyClick(d->lstList, Qt::Key_Return);
            });
        QVERIFY(ListSource::instance().wlOpenDataSource(copy, dbType));
        QVERIFY(!pick || pick->seen);
        frmDataInput *w = showOn(QStringLiteral("0"));
        QVERIFY(w);
        QVERIFY(w->lblReadOnly->isVisibleTo(w));
        QVERIFY(!w->formBoxes.isEmpty());
        const QString shown = w->formBoxes.first()->text();
        MessageSink sink;
        w->formBoxes.first()->setFocus();
        QTest::keyClick(w->formBoxes.first(), Qt::Key_X);
        QCOMPARE(sink.count(), 1);
        QCOMPARE(sink.last().text, ListSource::instance().readOnlyMessage());
        QCOMPARE(w->formBoxes.first()->text(), shown);
        QVERIFY(w->formBoxes.first()->isReadOnly());

        w->mnuListView->trigger();
        const QModelIndex cell = w->model()->index(0, 0);
        w->dbgBrowse->setCurrentIndex(cell);
        w->dbgBrowse->edit(cell);
        QVERIFY(!w->dbgBrowse->cellEditor());
        QCOMPARE(sink.count(), 2);
        w->cmdNew->click();
        QCOMPARE(sink.count(), 3);
        w->close();
        QTRY_VERIFY(!window());
        QCOMPARE(fileHash(copy), before);
    }

    // Ctrl+M / F3 in an address box: without a postal-code field the user is asked to
    // choose one first; a place of up to three words is replaced by the address found
    // (ready to type on) and the code goes into the postal-code field in full-width
    // digits; with several candidates the user picks one; four words stay as typed.
    void postalCodeLookup()
    {
        const QString file = path(QStringLiteral("zip.adb"));
        QVERIFY(openAddressList(file, {QStringLiteral("홍길동"), QStringLiteral("임꺽정")}));
        SettingsStore::writeText(
            QStringLiteral("Zip"), QStringLiteral("ZipFieldName"), QStringLiteral("없는필드"));
        frmDataInput *w = showOn(QStringLiteral("0"));
        QVERIFY(w);
        QVERIFY(w->lblZip->text().isEmpty());
        QLineEdit *address = w->formBoxes.at(1);
        QLineEdit *zip = w->formBoxes.at(2);
        typeInto(address, QStringLiteral("세종로 미국대사관"));
        MessageSink sink;
        auto choose = whenModal<frmSelList>([](frmSelList *d) {
            d->lstList->setCurrentRow(2);
            QTest::keyClick(d->lstList, Qt::Key_Return);
        });
        QTest::keyClick(address, Qt::Key_F3);
        QVERIFY(choose->seen);
        QCOMPARE(sink.count(), 1);
        QCOMPARE(sink.last().title, QStringLiteral("우편번호지정"));
        QCOMPARE(sink.last().text, QStringLiteral("먼저 우편번호가 들어갈 필드를 지정해야 합니다 ."));
        QCOMPARE(w->lblZip->text(), QStringLiteral("우편번호"));
        QCOMPARE(zip->text(), QString());
        QVERIFY(activate(w));

        address->setFocus();
        QTest::keyClick(address, Qt::Key_M, Qt::ControlModifier);
        QCOMPARE(address->text(), QStringLiteral("서울시 종로구 세종로 미국대사관 "));
        QCOMPARE(address->cursorPosition(), int(address->text().size()));
        QCOMPARE(zip->text(), QStringLiteral("１１０－７１０"));

        typeInto(address, QStringLiteral("개포1동 경남아파트"));
        auto pickSecond = whenModal<frmSelList>([](frmSelList *d) {
            d->lstList->setCurrentRow(0);
            QTest::keyClick(d->lstList, Qt::Key_Return);
        });
        QTest::keyClick(address, Qt::Key_F3);
        QVERIFY(pickSecond->seen);
        QVERIFY(activate(w));
        QCOMPARE(address->text(), QStringLiteral("서울시 강남구 개포1동 경남아파트 "));
        QCOMPARE(zip->text(), QStringLiteral("１３５－８０６"));

        typeInto(zip, QStringLiteral("x"));
        typeInto(address, QStringLiteral("서울시 종로구 세종로 미국대사관"));
        QTest::keyClick(address, Qt::Key_F3);
        QCOMPARE(address->text(), QStringLiteral("서울시 종로구 세종로 미국대사관"));
        QCOMPARE(zip->text(), QStringLiteral("１１０－７１０"));
        QCOMPARE(sink.count(), 1);

        // In the grid: the cell being typed and the postal-code column of its row.
        w->mnuListView->trigger();
        RecordTableModel *model = w->model();
        const QModelIndex cell = model->index(1, 1);
        w->dbgBrowse->setFocus();
        w->dbgBrowse->setCurrentIndex(cell);
        typeInGrid(w->dbgBrowse, QStringLiteral("세종로 미국대사관"));
        QVERIFY(w->dbgBrowse->cellEditor());
        QTest::keyClick(w->dbgBrowse->cellEditor(), Qt::Key_F3);
        QCOMPARE(model->data(model->index(1, 2)).toString(), QStringLiteral("１１０－７１０"));
        QCOMPARE(w->dbgBrowse->currentIndex(), cell);
        w->dbgBrowse->commitEditor();
        QCOMPARE(model->data(cell).toString(), QStringLiteral("서울시 종로구 세종로 미국대사관 "));
        w->close();
        QTRY_VERIFY(!window());
        Recordset *records = ListSource::instance().records();
        QVERIFY(records->setAbsolutePosition(1));
        QCOMPARE(records->value(QStringLiteral("우편번호")).toString(), QStringLiteral("１１０－７１０"));
    }

    // A grid row whose save is refused keeps the grid on it: the message names the
    // field, the cell keeps what was typed, and once mended the move goes through.
    // Tab and Enter move one column or row, not beyond the last.
    void gridSaveAndKeys()
    {
        const QString file = path(QStringLiteral("grid.adb"));
        QVERIFY(openAddressList(file, {QStringLiteral("가"), QStringLiteral("나")}, 10));
        frmDataInput *w = showOn(QStringLiteral("1"));
        QVERIFY(w);
        RecordTableModel *model = w->model();
        RecordGrid *grid = w->dbgBrowse;
        grid->setFocus();
        grid->setCurrentIndex(model->index(0, 0));
        typeInGrid(grid, QStringLiteral("아주아주긴이름입니다요"));
        QTest::keyClick(grid->cellEditor(), Qt::Key_Tab);
        QVERIFY(!grid->cellEditor());
        QCOMPARE(grid->currentIndex(), model->index(0, 1));
        MessageSink sink;
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(sink.count(), 1);
        QCOMPARE(sink.last().text, QStringLiteral("'이름' 필드의 데이터  길이가 초과되었습니다."));
        QTRY_COMPARE(grid->currentIndex().row(), 0);
        QCOMPARE(w->Data1Caption->text(), QStringLiteral("1/2"));
        QCOMPARE(model->data(model->index(0, 0)).toString(), QStringLiteral("아주아주긴이름입니다요"));

        grid->setCurrentIndex(model->index(0, 0));
        typeInGrid(grid, QStringLiteral("홍길동"));
        QTest::keyClick(grid->cellEditor(), Qt::Key_Return);
        QTRY_COMPARE(grid->currentIndex(), model->index(1, 0)); // the delegate commits after the key
        QCOMPARE(w->Data1Caption->text(), QStringLiteral("2/2"));
        QTest::keyClick(grid, Qt::Key_Return); // the last record: the row stays
        QCOMPARE(grid->currentIndex(), model->index(1, 0));
        grid->setCurrentIndex(model->index(1, 2));
        QTest::keyClick(grid, Qt::Key_Tab); // the last column: it stays
        QCOMPARE(grid->currentIndex(), model->index(1, 2));
        QCOMPARE(sink.count(), 1);
        w->close();
        QTRY_VERIFY(!window());
        auto db = Database::open(file, false, true);
        auto rs = db->openRecordset(QStringLiteral("SELECT * FROM [DATA1]"));
        QCOMPARE(rs->value(QStringLiteral("이름")).toString(), QStringLiteral("홍길동"));
    }

    // "필드추가" asks for the name in an input box and the input form gets the field;
    // "필드삭제" offers the fields, asks, and the grid loses the column.
    void fieldsThroughTheWindow()
    {
        const QString file = path(QStringLiteral("fields.adb"));
        QVERIFY(openAddressList(file, {QStringLiteral("홍길동")}));
        frmDataInput *w = showOn(QStringLiteral("0"));
        QVERIFY(w);
        QString prompt;
        auto input = whenModal<QInputDialog>([&](QInputDialog *d) {
            prompt = d->windowTitle() + QLatin1Char('|') + d->labelText();
            d->setTextValue(QStringLiteral("전화"));
            d->accept();
        });
        w->cmdAddField->click();
        QVERIFY(input->seen);
        QCOMPARE(prompt, QStringLiteral("필드 추가|추가할 필드 이름을 입력하세요"));
        QCOMPARE(w->formBoxes.size(), 4);
        QCOMPARE(w->formLabels.last()->text(), QStringLiteral("전화"));
        QVERIFY(w->cboSort->findText(QStringLiteral("전화")) > 0);

        w->mnuListView->trigger();
        QCOMPARE(w->model()->columns(), (QStringList {"이름", "주소", "우편번호", "전화"}));
        QStringList offered;
        auto pick = whenModal<frmSelList>([&](frmSelList *d) {
            offered << d->windowTitle();
            for (int i = 0; i < d->lstList->count(); ++i)
                offered << d->lstList->item(i)->text();
            d->lstList->setCurrentRow(1);
            QTest::keyClick(d->lstList, Qt::Key_Return);
        });
        MessageSink sink;
        sink.queueAnswer(MessageButton::Ok);
        w->cmdDelField->click();
        QVERIFY(pick->seen);
        QCOMPARE(offered, (QStringList {"삭제할 필드를 선택하세요", "이름", "주소", "우편번호", "전화"}));
        QCOMPARE(sink.last().text, QStringLiteral("주소 필드를 삭제합니다."));
        QCOMPARE(w->model()->columns(), (QStringList {"이름", "우편번호", "전화"}));
        QVERIFY(w->mblnModeBrowse);
        QCOMPARE(Setting::dataFormMode(), QStringLiteral("1"));
    }

    // "리스트 필드 선택..." offers every field, internal ones too, and the grid shows the
    // checked ones in list order; cancelling or checking none changes nothing.
    // "리스트 글꼴 선택..." gives the grid the chosen font; cancelling keeps it.
    void gridFieldsAndFont()
    {
        const QString longName = QStringLiteral("주식회사 솔빛라벨 서울지사 총무팀 홍길동");
        QVERIFY(openAddressList(path(QStringLiteral("gridfields.adb")), {longName}));
        frmDataInput *w = showOn(QStringLiteral("1"));
        QVERIFY(w);
        // The columns fit what the rows on screen hold.
        QTRY_VERIFY(w->dbgBrowse->columnWidth(0) > w->dbgBrowse->fontMetrics().horizontalAdvance(longName));
        QVERIFY(w->dbgBrowse->columnWidth(1) < w->dbgBrowse->columnWidth(0));
        QStringList offered;
        QString title;
        auto choose = whenModal<frmMSelList>([&](frmMSelList *d) {
            title = d->windowTitle();
            for (int i = 0; i < d->lstList->count(); ++i)
                offered << d->lstList->item(i)->text();
            // Checked out of order: the answer keeps the list's order.
            d->lstList->item(d->lstList->count() - 1)->setCheckState(Qt::Checked);
            d->lstList->item(2)->setCheckState(Qt::Checked);
            d->cmdOK->click();
        });
        w->mnuGridFields->trigger();
        QVERIFY(choose->seen);
        QCOMPARE(title, QStringLiteral("펼쳐보기 필드 선택"));
        QCOMPARE(offered, (QStringList {"일련번호", "인쇄선택", "이름", "주소", "우편번호", "인쇄매수"}));
        QCOMPARE(w->model()->columns(), (QStringList {"이름", "인쇄매수"}));
        QCOMPARE(w->model()->data(w->model()->index(0, 1)).toString(), QStringLiteral("1"));

        for (const bool cancel : {true, false}) {
            auto none = whenModal<frmMSelList>([cancel](frmMSelList *d) {
                d->lstList->item(3)->setCheckState(Qt::Checked);
                if (cancel)
                    d->cmdCancel->click();
                else {
                    d->lstList->item(3)->setCheckState(Qt::Unchecked);
                    d->cmdOK->click();
                }
            });
            w->mnuGridFields->trigger();
            QVERIFY(none->seen);
            QCOMPARE(w->model()->columns(), (QStringList {"이름", "인쇄매수"}));
        }

        const QFont before = w->dbgBrowse->font();
        auto font = whenModal<QFontDialog>([](QFontDialog *d) {
            QFont f = d->currentFont();
            f.setPointSize(21);
            f.setUnderline(true);
            d->setCurrentFont(f);
            d->accept();
        });
        w->mnuGridFont->trigger();
        QVERIFY(font->seen);
        QCOMPARE(w->dbgBrowse->font().pointSize(), 21);
        QVERIFY(w->dbgBrowse->font().underline());
        auto cancelled = whenModal<QFontDialog>([](QFontDialog *d) {
            QFont f = d->currentFont();
            f.setPointSize(8);
            d->setCurrentFont(f);
            d->reject();
        });
        w->mnuGridFont->trigger();
        QVERIFY(cancelled->seen);
        QCOMPARE(w->dbgBrowse->font().pointSize(), 21);
        QVERIFY(before.pointSize() != 21);
    }

    // A new list made while no list manager is open shows in the grid.
    void newListWithoutWindowShowsGrid()
    {
        QVERIFY(!window());
        Setting::setDataFormMode(QStringLiteral("0"));
        const QString file = path(QStringLiteral("grid-new.adb"));
        auto fileWatch
            = whenModal<QFileDialog>([&](QFileDialog *d) { chooseFile(d, file); }, nullptr, kDialogWait);
        auto fieldWatch = whenModal<frmCreateData>(
            [&](frmCreateData *d) {
                d->txtField->setText(QStringLiteral("상호"));
                d->cmdAdd->click();
                d->cmdOK->click();
            },
            nullptr, kDialogWait);
        wlNewDataList();
        QVERIFY(fileWatch->seen && fieldWatch->seen);
        QVERIFY(window());
        QVERIFY(window()->mblnModeBrowse);
        QCOMPARE(window()->model()->rowCount(), 1);
        QCOMPARE(window()->model()->columns(), QStringList {QStringLiteral("상호")});
    }
};

SOLBIT_ISOLATED_TEST_MAIN(TstListManager)
#include "tst_listmanager.moc"
