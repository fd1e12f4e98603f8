// The designer as the program starts it: every menu entry, tool button and pop-up
// entry that is enabled leads somewhere. Entries that open another part's window need
// that window connected by the program's own wiring; the others have a handler of the
// designer's own. An entry in neither table fails the test until it is placed in one.
#include "../common/isolatedmain.h"
#include "designer/designerhooks.h"
#include "designer/frmdesign.h"
#include "dialogs/colorbox.h"
#include "dialogs/frmfieldinput.h"
#include "document/designdocument.h"
#include "help/helppages.h"
#include "listdata/listlinks.h"
#include "listdata/listsource.h"
#include "listdata/newlist.h"
#include "programparts.h"
#include "shell/appfolder.h"
#include "shell/activemainwindow.h"
#include "shell/commandline.h"
#include "shell/fonts.h"
#include "shell/message.h"
#include "shell/startwindows.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTextDocument>
#include <QToolBar>

#include <functional>

namespace {

// What an entry needs to do its work.
QHash<QString, std::function<bool()>> windowsNeeded()
{
    const DesignerDialogs &d = designerDialogs();
    auto set = [](const auto &hook) {
        return std::function<bool()>([&hook] { return bool(hook); });
    };
    QHash<QString, std::function<bool()>> needs;
    needs[QStringLiteral("mnuPrint")] = set(d.showPrintDialog);
    needs[QStringLiteral("keyPrint")] = set(d.showPrintDialog);
    needs[QStringLiteral("mnuPreView")] = set(d.showPreview);
    needs[QStringLiteral("keyPreView")] = set(d.showPreview);
    needs[QStringLiteral("mnu_Reduce")] = set(d.wlGetReduce);
    needs[QStringLiteral("mnu_Obj2")] = set(d.pictureDialog);
    needs[QStringLiteral("keyPicture")] = set(d.pictureDialog);
    needs[QStringLiteral("mnu_Obj3")] = set(d.barcodeDialog);
    needs[QStringLiteral("keyBarCode")] = set(d.barcodeDialog);
    needs[QStringLiteral("mnu_Obj8")] = set(d.snGetSerialNum);
    needs[QStringLiteral("mnu_Obj9")] = set(d.wlGetDateTime);
    needs[QStringLiteral("mnu_FieldLink")] = set(d.fieldCombine);
    needs[QStringLiteral("keyLink")] = set(d.fieldCombine);
    needs[QStringLiteral("pop_rtfFieldLink")] = set(d.fieldCombine);
    for (const char *name : {"mnu_rtfFont0", "mnu_rtfFont1", "mnu_rtfFont2", "pop_rtfFont0", "pop_rtfFont1",
             "pop_rtfFont2", "pop_Tag0", "pop_Tag1", "pop_Tag2"})
        needs[QLatin1String(name)] = set(d.textPropertyDialog);
    needs[QStringLiteral("pop_Tag3")] = set(d.fieldCombine);
    // The list's windows: the new-list field dialog and the list manager.
    const auto newList = std::function<bool()>([] { return bool(newListUi().CreateDB); });
    needs[QStringLiteral("mnu_DBNew")] = newList;
    needs[QStringLiteral("keyDBNew")] = newList;
    const auto manager = std::function<bool()>([] { return listManagerLink() != nullptr; });
    needs[QStringLiteral("mnu_DBManage")] = manager;
    needs[QStringLiteral("keyManage")] = manager;
    // The guide's pages open in the help window.
    const auto guide = std::function<bool()>([] { return bool(helpOpener()); });
    for (const char *name : {"mnuHelpContents", "mnuManual", "mnuPurchase", "mnu_HelpLink"})
        needs[QLatin1String(name)] = guide;
    return needs;
}

// Entries whose work is the designer's own (or the list data's, the about box's …).
const QStringList &ownHandlers()
{
    static const QStringList names {"mnuNew", "mnuOpen", "mnuSave", "mnuSaveAs", "mnuExit", "mnu_Undo",
        "mnu_Cut", "mnu_Copy", "mnu_Paste", "mnu_Delete", "mnu_SelAll", "mnu_SelNext", "mnu_SelPrev",
        "mnu_ZOrder0", "mnu_ZOrder1", "mnu_GuideLine", "mnu_Region", "mnu_Ruler", "mnuSetDFont",
        "mnu_DataView", "mnu_DataList", "mnu_Obj1", "mnu_Obj4", "mnu_Obj5", "mnu_Obj6", "mnu_Obj7",
        "mnu_Info", "mnu_Lock", "mnu_DBOpen", "mnu_DBOdbc", "mnu_DBClose",
        "mnuAbout", "keyNew", "keyOpen", "keySave", "keyCut", "keyCopy", "keyPaste", "keyUndo",
        "keyDBOpen", "keyPointer", "keyText", "keyRect", "keyRound", "keyOval", "keyLine",
        "keySelAll", "keySelNext", "keySelPrev", "keyZOrderF", "keyZOrderB", "keyBold", "keyItalic",
        "keyUnderLine", "keyStrikeThru", "keyLeft", "keyCenter", "keyRight", "keyVertTop", "keyVertCenter",
        "keyVertBottom", "keyVertBoth", "keyRotate",
        // The colour button falls back on the platform's colour dialog.
        "keyColor", "pop_Delete", "pop_Edit", "pop_ZOrder0", "pop_ZOrder1", "pop_rtfEnd"};
    return names;
}

// Whether anything listens to an action's triggered signal. QObject keeps the question
// to itself and its subclasses; a pointer to the member taken through a subclass is the
// legal way in (casting the action to that subclass is not).
struct SignalPeek : QObject
{
    static bool connected(const QObject *object, const QMetaMethod &signal)
    {
        bool (QObject::*isConnected)(const QMetaMethod &) const = &SignalPeek::isSignalConnected;
        return (object->*isConnected)(signal);
    }
    static bool triggersSomething(const QAction *action)
    {
        return connected(action, QMetaMethod::fromSignal(&QAction::triggered));
    }
    // A control of a property bar or the data list: whether the signal through which
    // the user changes it is handled.
    static bool controlHandled(const QWidget *widget)
    {
        if (const auto *box = qobject_cast<const QCheckBox *>(widget))
            return connected(box, QMetaMethod::fromSignal(&QCheckBox::toggled))
                || connected(box, QMetaMethod::fromSignal(&QCheckBox::clicked));
        if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
            return connected(button, QMetaMethod::fromSignal(&QAbstractButton::clicked));
        if (const auto *combo = qobject_cast<const QComboBox *>(widget))
            return connected(combo, QMetaMethod::fromSignal(&QComboBox::currentIndexChanged))
                || connected(combo, QMetaMethod::fromSignal(&QComboBox::activated));
        if (const auto *edit = qobject_cast<const QLineEdit *>(widget))
            return connected(edit, QMetaMethod::fromSignal(&QLineEdit::textEdited));
        if (const auto *colour = qobject_cast<const ColorBox *>(widget))
            return connected(colour, QMetaMethod::fromSignal(&ColorBox::clicked));
        if (const auto *list = qobject_cast<const QListWidget *>(widget))
            return connected(list, QMetaMethod::fromSignal(&QListWidget::itemClicked))
                && connected(list, QMetaMethod::fromSignal(&QListWidget::itemChanged));
        return true; // captions and hints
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

} // namespace

class TstCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        installKoreanFontSubstitutions();
        // The build folder is a program folder: its catalogue, postal codes and sample.
        setAppFolder(QStringLiteral(SOLBIT_BUILD_DIR));
        QVERIFY(QFile::exists(QStringLiteral(SOLBIT_BUILD_DIR "/Data/sample-labels.ald")));
        installProgramParts();
        setCommandLineText(QStringLiteral(SOLBIT_BUILD_DIR "/Data/sample-labels.ald"));
        m_window = qobject_cast<frmDesign *>(OpenStartWindow(StartWindow::Designer));
        QVERIFY(m_window);
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        QVERIFY(ListSource::instance().DataUsed);
    }

    void cleanupTestCase()
    {
        TheDesign().Modified = false;
        delete m_window;
    }

    // With each kind of object current (and the text editor open), every enabled entry
    // has a handler, and one that opens another part's window finds it connected.
    void everyEnabledEntryLeadsSomewhere_data()
    {
        QTest::addColumn<int>("objectIndex"); // -1: nothing current
        QTest::addColumn<bool>("editing");
        QTest::addColumn<int>("addedType"); // an object of this kind added and made current
        QTest::newRow("nothing current") << -1 << false << 0;
        for (int i = 0; i < TheDesign().Objects.size(); ++i)
            QTest::newRow(qPrintable(QStringLiteral("object %1").arg(i))) << i << false << 0;
        QTest::newRow("text being typed") << 0 << true << 0;
        // The kinds the sample does not hold, for their property bars.
        for (int type : {2, 4, 5, 6, 7})
            QTest::newRow(qPrintable(QStringLiteral("added type %1").arg(type))) << -1 << false << type;
    }
    void everyEnabledEntryLeadsSomewhere()
    {
        QFETCH(int, objectIndex);
        QFETCH(bool, editing);
        QFETCH(int, addedType);
        frmDesign *w = m_window;
        w->EndRtfInput();
        const QList<LabelObject> before = TheDesign().Objects;
        if (addedType) {
            LabelObject added = DesignerModel::newObject(ObjectType(addedType), 100, 100, 1000, 800);
            TheDesign().Objects.append(added);
            objectIndex = int(TheDesign().Objects.size()) - 1;
        }
        w->model().SelectObject(objectIndex);
        w->ShowPropertyBar();
        if (editing)
            w->BeginRtfInput();
        QList<QAction *> actions;
        collect(&actions, w->menuBar()->actions());
        for (QToolBar *bar : w->findChildren<QToolBar *>())
            collect(&actions, bar->actions());
        for (QMenu *popup : {w->mnu_Popup, w->findChild<QMenu *>(QStringLiteral("mnu_rtfPopup"))}) {
            QVERIFY(popup);
            collect(&actions, popup->actions());
        }
        if (objectIndex >= 0)
            QMetaObject::invokeMethod(
                w, [w] { w->mnu_Popup->close(); }, Qt::QueuedConnection);

        const auto needs = windowsNeeded();
        int checked = 0;
        for (QAction *action : std::as_const(actions)) {
            const QString name = action->objectName();
            if (!action->isEnabled() || !action->isVisible()
                || name.startsWith(QLatin1String("mnuRecentFiles")) || action->text().isEmpty())
                continue;
            ++checked;
            QVERIFY2(
                SignalPeek::triggersSomething(action), qPrintable(name + QStringLiteral(" has no handler")));
            if (needs.contains(name)) {
                QVERIFY2(needs[name](),
                    qPrintable(name + QStringLiteral(" is on but its window is not connected")));
                continue;
            }
            QVERIFY2(ownHandlers().contains(name),
                qPrintable(QStringLiteral("'%1' (%2) is in neither table").arg(name, action->text())));
        }
        QVERIFY(checked > 30);

        // The controls of the property bar shown and the data list panel.
        int controls = 0;
        QList<QWidget *> widgets {w->lstSelData};
        for (QWidget *bar : {w->fraPicture, w->fraBarcode, w->fraShape}) {
            if (bar->isVisibleTo(w))
                widgets += bar->findChildren<QWidget *>();
        }
        for (QWidget *widget : std::as_const(widgets)) {
            if (!widget->isEnabled() || (widget != w->lstSelData && !widget->isVisibleTo(w)))
                continue;
            ++controls;
            QVERIFY2(SignalPeek::controlHandled(widget),
                qPrintable(widget->objectName() + QStringLiteral(" has no handler")));
        }
        QVERIFY(controls >= 1);
        w->EndRtfInput();
        if (addedType) {
            TheDesign().Objects = before;
            w->model().SelectObject(-1);
            w->ShowPropertyBar();
        }
    }

    // "필드 결합" from the Data menu opens the program's window with the list's fields;
    // a field goes in after the current text object's text, and with the text being
    // typed at the end of its selection, with a line break when asked.
    void fieldMergeWindow()
    {
        frmDesign *w = m_window;
        w->EndRtfInput();
        QVERIFY(w->mnu_FieldLink->isEnabled());
        const int text = 0; // the sample's address object
        w->model().SelectObject(text);
        w->ShowPropertyBar();
        w->mnu_FieldLink->trigger();
        frmFieldInput *window = fieldInputWindow();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QVERIFY(window->windowFlags() & Qt::WindowStaysOnTopHint);
        QStringList fields;
        for (int i = 0; i < window->lstField->count(); ++i)
            fields << window->lstField->item(i)->text();
        QCOMPARE(fields, (QStringList {"이름", "주소", "우편번호"}));

        const QString before = TheDesign().Objects[text].Cont;
        window->lstField->setCurrentRow(2);
        window->cmdAdd->click();
        QCOMPARE(TheDesign().Objects[text].Cont, before + QStringLiteral("{#우편번호}"));
        window->chkAutoLine->setChecked(true);
        window->lstField->setCurrentRow(0);
        window->cmdAdd->click();
        window->cmdSeparator[2]->click(); // comma
        QCOMPARE(TheDesign().Objects[text].Cont, before + QStringLiteral("{#우편번호}{#이름}\n0,"));

        // With the editor open: at the end of the selection.
        w->BeginRtfInput();
        w->rtfInput->setPlainText(QStringLiteral("가나"));
        QTextCursor cursor = w->rtfInput->textCursor();
        cursor.setPosition(0);
        cursor.setPosition(1, QTextCursor::KeepAnchor);
        w->rtfInput->setTextCursor(cursor);
        window->chkAutoLine->setChecked(false);
        window->lstField->setCurrentRow(1);
        window->cmdAdd->click();
        QCOMPARE(w->rtfInput->toPlainText(), QStringLiteral("가{#주소}나"));
        window->cmdSeparator[0]->click();
        QCOMPARE(w->rtfInput->document()->blockCount(), 2);
        w->EndRtfInput();
        TheDesign().Objects[text].Cont = before;

        // A barcode is current: the window hides, says why, and closes.
        int barcode = -1;
        for (int i = 0; i < TheDesign().Objects.size(); ++i) {
            if (TheDesign().Objects[i].is(ObjectType::Barcode))
                barcode = i;
        }
        QVERIFY(barcode >= 0);
        w->model().SelectObject(barcode);
        MessageSink sink;
        bool hiddenWhenAsked = false;
        sink.setObserver([&](const Message &) { hiddenWhenAsked = !window->isVisible(); });
        window->lstField->setCurrentRow(0);
        window->cmdAdd->click();
        QCOMPARE(sink.count(), 1);
        QCOMPARE(sink.last().title, QStringLiteral("입력 불가"));
        QCOMPARE(sink.last().text,
            QStringLiteral("현재 입력상태가 아니거나 현재 문자를 고른 상태가 아닙니다.\r\n"
                           "이 상태에서는 목록을 결합할 수 없습니다."));
        QVERIFY(hiddenWhenAsked);
        QTRY_VERIFY(!fieldInputWindow());
        TheDesign().Modified = false;
    }

    // A design double-clicked while the program runs reaches this window through the
    // program's wiring: unsaved work is asked about first (Cancel keeps everything), then
    // the design opens.
    void designFromSecondStart()
    {
        QTemporaryDir folder;
        const QString path = folder.path() + QStringLiteral("/두번째 시작.ald");
        QVERIFY(QFile::copy(QStringLiteral(SOLBIT_BUILD_DIR "/Data/sample-labels.ald"), path));
        const QString before = TheDesign().FilePath;
        QVERIFY(before != path);

        TheDesign().Modified = true;
        {
            MessageSink sink;
            sink.queueAnswer(MessageButton::Cancel);
            OpenFileFromOutside(path);
            QCOMPARE(sink.count(), 1);
            QCOMPARE(TheDesign().FilePath, before);
            QVERIFY(TheDesign().Modified);
        }
        TheDesign().Modified = false;
        {
            MessageSink sink;
            OpenFileFromOutside(path);
            QCOMPARE(sink.count(), 0);
        }
        QCOMPARE(TheDesign().FilePath, path);
        QVERIFY(m_window->windowTitle().contains(QStringLiteral("두번째 시작.ald")));
        QCOMPARE(ActiveMainWindow(), static_cast<QWidget *>(m_window));
        // The window stayed the one window of its kind.
        int designers = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            designers += qobject_cast<frmDesign *>(w) && w->isVisible();
        QCOMPARE(designers, 1);

        // While a dialog is open the file waits until it is answered.
        const QString later = folder.path() + QStringLiteral("/later.ald");
        QVERIFY(QFile::copy(path, later));
        QDialog dialog(m_window);
        dialog.setModal(true);
        dialog.show();
        QTRY_COMPARE(QApplication::activeModalWidget(), static_cast<QWidget *>(&dialog));
        OpenFileFromOutside(later);
        QTest::qWait(700);
        QCOMPARE(TheDesign().FilePath, path);
        dialog.close();
        QTRY_COMPARE(TheDesign().FilePath, later);
    }

private:
    frmDesign *m_window = nullptr;
};

SOLBIT_ISOLATED_TEST_MAIN(TstCommands)
#include "tst_commands.moc"
