// Input forms of the user's design in the list manager, driven in the real window: a
// form drawn in design mode, saved by name in the list file, chosen from the view menu
// after the list was opened again and typed into; the mouse rules of design mode; the
// design menu's entries; deleting a design; a save that fails; lists of other kinds.
#include "../common/isolatedmain.h"
#include "../common/modalwindow.h"
#include "dialogs/colorbox.h"
#include "dialogs/frmcolorpicker.h"
#include "listdata/frmsellist.h"
#include "listdata/listsource.h"
#include "listmanager/frmdatainput.h"
#include "listmanager/frminputform.h"
#include "listmanager/inputformdesign.h"
#include "listmanager/inputformwidgets.h"
#include "programparts.h"
#include "shell/appfolder.h"
#include "shell/fonts.h"
#include "shell/message.h"
#include "shell/settings.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

#include <sqlite3.h>

namespace {

// SOLBIT_SHARED_FIXTURES must expand to a string literal, because it is joined to "/lists" by the
// compiler. Only otherKindsKeepEntriesDisabled reads this folder, and it skips itself when the
// folder does not exist.
const QString kFixtures = QStringLiteral(SOLBIT_SHARED_FIXTURES "/lists");

// Text fields get the size 255 and other types 0. The name is decoded as UTF-8 because the callers
// pass Korean literals as plain char strings.
FieldDef listField(const char *name, FieldType type = FieldType::Text)
{
    FieldDef f;
    f.name = QString::fromUtf8(name);
    f.type = type;
    f.size = type == FieldType::Text ? 255 : 0;
    return f;
}

// An own list: 이름 and 우편번호 (text), 주소 (memo) and 인쇄매수, with the names.
bool makeAddressList(const QString &path, const QStringList &names)
{
    // A file of the same name may be left from the data row before: both rows of
    // failedSaveKeepsOldDesigns use failing.adb. Removing it also removes the designs and the
    // trigger stored inside it. The result is ignored because on a first run there is nothing to
    // remove.
    QFile::remove(path);
    auto db = Database::create(path, ListSource::listLocale());
    if (!db)
        return false;
    FieldDef count = listField("인쇄매수", FieldType::Integer);
    // The order of the fields matters to the tests: design mode lists 이름, 주소 and 우편번호 in this
    // order, so the rows 0, 1 and 2 picked there stand for them.
    if (!db->createTable(ListSource::ownListTable(
            {listField("이름"), listField("주소", FieldType::Memo), listField("우편번호"), count})))
        return false;
    auto rs = db->openRecordset(QStringLiteral("DATA1"), RecordsetType::Table);
    // The records are added in the order of the names, and the tests count on the first name being
    // the first record shown. The chain stops at the first step that fails.
    for (const QString &name : names)
        if (!rs->addNew() || !rs->setValue(QStringLiteral("이름"), name)
            || !rs->setValue(QStringLiteral("인쇄매수"), 1) || !rs->update())
            return false;
    return true;
}

// Closes whatever list is open before opening the new one, since ListSource is a single shared
// instance. The type 0 is the one used for the lists makeAddressList creates; the lists of other
// kinds pass their own number.
bool openList(const QString &path)
{
    ListSource::instance().wlCloseDataList();
    return ListSource::instance().wlOpenDataSource(path, 0);
}

// Designs written straight into the file: each a caption and a box of 이름.
bool storeDesigns(const QString &path, const QStringList &names)
{
    auto db = Database::open(path);
    if (!db)
        return false;
    for (const QString &name : names) {
        InputFormDesign design;
        design.name = name;
        design.PageWidth = 6000;
        design.PageHeight = 4000;
        // Type keeps its default here, which readStored later reports as the prefix "0:", the same
        // as a caption drawn in the window.
        InputFormItem caption;
        caption.Cont = name;
        caption.setBox(QRectF(60, 300, 900, 240));
        InputFormItem box;
        box.Type = InputItemKind::TextBox;
        box.Cont = QStringLiteral("이름");
        box.setBox(QRectF(1200, 300, 1200, 210));
        // Caption first, then box: the tests reach them as widgetAt(0) and widgetAt(1), and the
        // stored texts are compared in this order, for example "0:나", "1:이름".
        design.items = {caption, box};
        if (!InputForms::SaveInputDesign(*db, design))
            return false;
    }
    return true;
}

// What the file holds: design names, and per design its item texts in stored order.
struct StoredDesigns
{
    // In the order ListInputDesigns returns them. The map below sorts by its key, so the order can
    // be checked only here.
    QStringList names;
    // Each text is the item's type number, a colon and its content, so the box of 이름 reads "1:이름".
    QMap<QString, QStringList> items;
    // Number of records in DATA1; it stays 0 when the file or the recordset does not open, or when
    // moveLast fails.
    int records = 0;
};

StoredDesigns readStored(const QString &path)
{
    // A file that cannot be opened gives this empty result instead of an error, so a test that
    // compares two readings should first check that something was read.
    StoredDesigns stored;
    // The third argument opens the file read-only, so looking at the stored state cannot change
    // it.
    auto db = Database::open(path, false, true);
    if (!db)
        return stored;
    QList<InputDesignEntry> entries;
    InputForms::ListInputDesigns(*db, &entries);
    for (const InputDesignEntry &e : std::as_const(entries)) {
        stored.names << e.name;
        InputFormDesign design;
        InputForms::LoadInputDesign(*db, e.name, &design);
        QStringList texts;
        for (const InputFormItem &item : std::as_const(design.items))
            texts << QString::number(item.Type) + QLatin1Char(':') + item.Cont;
        // The background is a member of its own and not one of the items, so it is added by hand,
        // after them and without a content.
        if (!design.background.isNull())
            texts << QStringLiteral("5:");
        stored.items.insert(e.name, texts);
    }
    auto rs = db->openRecordset(QStringLiteral("SELECT * FROM DATA1"), RecordsetType::Snapshot);
    if (rs && rs->moveLast())
        stored.records = rs->recordCount();
    return stored;
}

// Inserting a row whose text is 실패 fails inside the engine, as a full disk would.
bool addFailingTrigger(const QString &path)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    const int rc = sqlite3_exec(db,
        "CREATE TRIGGER failing BEFORE INSERT ON InputDesign WHEN NEW.Cont = '실패' "
        "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END",
        nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return rc == SQLITE_OK;
}

// A Hangul syllable has no key code of its own, so the character travels in the event's text with
// Key_unknown. Key events are used instead of setText because the box then sees an edit by the
// user.
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Everything in the box is selected first, so the first character typed replaces the old content.
// A widget that is neither a line edit nor a plain text edit would get the text without any
// selection.
void typeInto(QWidget *box, const QString &text)
{
    box->setFocus();
    if (auto *line = qobject_cast<QLineEdit *>(box))
        line->selectAll();
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(box))
        memo->selectAll();
    typeText(box, text);
}

// Has to be called before the click that opens the dialog, because that click returns only after
// the dialog is closed. The asked string is filled at that later moment, so it must still exist
// then; it receives title, label and proposed value joined by "|", before the value is replaced.
void answerInput(const QString &text, QString *asked = nullptr)
{
    whenModal<QInputDialog>([text, asked](QInputDialog *d) {
        if (asked)
            *asked = d->windowTitle() + QLatin1Char('|') + d->labelText() + QLatin1Char('|') + d->textValue();
        d->setTextValue(text);
        d->accept();
    });
}

// Hidden entries and separators are left out, so the result is what a user would read in the open
// menu, from top to bottom.
QStringList visibleEntries(QMenu *menu)
{
    QStringList texts;
    for (QAction *a : menu->actions())
        if (a->isVisible() && !a->isSeparator())
            texts << a->text();
    return texts;
}

// Gives null when no visible entry has this text; a hidden entry with the same text does not
// count.
QAction *entryNamed(QMenu *menu, const QString &text)
{
    for (QAction *a : menu->actions())
        if (a->isVisible() && a->text() == text)
            return a;
    return nullptr;
}

} // namespace

// Each test makes a list file of its own in the shared temporary folder, opens it through the
// ListSource instance, shows the window and drives its menus, buttons and boxes. Results are read
// back twice over: from the widgets, and from the file through a separate connection. Dialogs and
// message answers are prepared before the action that brings them up. The open list and the window
// outlive a test function, so cleanup has to close both.
class TstInputForms : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }
    frmDataInput *window() const { return listManagerWindow(); }

    // The form mode is set before the window is asked for, so that it opens with the form and not
    // the grid. Gives null when there is no window or it does not become active; an active window
    // is needed because setFocus gives a box the keyboard focus only there.
    frmDataInput *showForm()
    {
        Setting::setDataFormMode(QStringLiteral("0"));
        ListSource::instance().wlShowDataInput();
        frmDataInput *w = window();
        if (w) {
            w->show();
            w->resize(900, 640);
            w->activateWindow();
            if (!QTest::qWaitForWindowActive(w))
                return nullptr;
        }
        return w;
    }

    // The window may disappear only after more events are processed, so its end is waited for
    // before the list under it is closed. If the wait fails, the macro returns from this function
    // and the list stays open. With no window, only the list is closed.
    void closeWindow()
    {
        if (frmDataInput *w = window()) {
            w->close();
            QTRY_VERIFY(!window());
        }
        ListSource::instance().wlCloseDataList();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        installKoreanFontSubstitutions();
        setAppFolder(QStringLiteral(SOLBIT_BUILD_DIR));
        installProgramParts();
        // The tests close the last window again and again; by default Qt would take that as the
        // end of the application.
        QApplication::setQuitOnLastWindowClosed(false);
    }

    // Qt Test calls this after every test function and every data row, also after a failed one, so
    // the next starts without a window and without an open list.
    void cleanup() { closeWindow(); }

    // The check: a form of three bound boxes (one of them a memo), a caption and
    // a picture drawn in design mode and saved as "주소 입력"; the list opened again, the
    // design chosen from the view menu, values typed into it and the next record
    // chosen: the values are in the file.
    void drawSaveChooseAndType()
    {
        const QString file = path(QStringLiteral("주소록.adb"));
        QVERIFY(makeAddressList(file, {QStringLiteral("홍길동"), QStringLiteral("임꺽정")}));
        QVERIFY(openList(file));
        frmDataInput *w = showForm();
        QVERIFY(w);
        InputFormEditor *forms = w->inputForms();
        QVERIFY(w->mnuDesign->isEnabled());
        // The default form is showing, and there is no stored design to delete.
        QVERIFY(!w->mnuClearForm->isEnabled());

        w->mnuDesign->trigger();
        QVERIFY(forms->designMode());
        QVERIFY(forms->fraDesign->isVisible() && !w->fraData->isVisible());
        QCOMPARE(w->viewStack->currentWidget(), forms->picDesignPan);
        for (QMenu *menu : {w->mnuFile, w->mnuEdit, w->mnuTools})
            QVERIFY(!menu->isEnabled());
        // Their keys too: Ctrl+N would replace the list under the design.
        QVERIFY(!w->mnuNewList->isEnabled() && !w->mnuNewRecord->isEnabled());
        QVERIFY(!w->mnuDesign->isEnabled() && !w->mnuOtherForm->isEnabled());
        // These two stay enabled because they are the way out of design mode; the test leaves
        // through them further down.
        QVERIFY(w->mnuListView->isEnabled() && w->mnuFormView->isEnabled());
        QCOMPARE(forms->lblFormName->text(), QStringLiteral("디자인 이름"));
        {
            // Both tables came into the list file.
            auto db = Database::open(file, false, true);
            QVERIFY(db->tableExists(QStringLiteral("InputSetting"))
                && db->tableExists(QStringLiteral("InputDesign")));
        }
        // The number behind a field is the kind of box it will get, the same number that is stored
        // as the item type: 이름=1 ends up as "1:이름" and 주소=2 as "2:주소". The integer field 인쇄매수 is
        // not offered.
        QStringList fields;
        for (int i = 0; i < forms->lstField->count(); ++i)
            fields << forms->lstField->item(i)->text() + QLatin1Char('=')
                    + forms->lstField->item(i)->data(Qt::UserRole).toString();
        QCOMPARE(fields, (QStringList {"이름=1", "주소=2", "우편번호=1"}));

        InputDesignSurface *pan = forms->picDesignPan;
        // Every insertion adds two items, so row n makes the caption 2n and the box 2n+1. Three
        // rows give 6 items, and the memo box of row 1 is item 3.
        for (int row = 0; row < 3; ++row) {
            forms->lstField->setCurrentRow(row);
            forms->cmdInsertField->click();
        }
        QCOMPARE(pan->size(), 6);
        // A caption at the left, its box to its right: 1200 x 210 twips for a text field.
        const InputFormItem caption = pan->itemAt(0);
        const InputFormItem box = pan->itemAt(1);
        QCOMPARE(int(caption.Type), int(InputItemKind::Text));
        QCOMPARE(caption.Cont, QStringLiteral("이름"));
        QCOMPARE(caption.Left, 60.f);
        QCOMPARE(int(box.Type), int(InputItemKind::TextBox));
        QCOMPARE(pan->widgetAt(1)->text(), QStringLiteral("{이름}"));
        // The box starts 30 twips after the caption's right edge: 60 + caption width + 30. Its top
        // is the caption's top.
        QCOMPARE(box.box(), QRectF(90 + caption.Width, caption.Top, 1200, 210));
        QCOMPARE(int(pan->itemAt(3).Type), int(InputItemKind::MemoBox));
        // The next pair has to land at another height, or it would cover the first one.
        QVERIFY(pan->itemAt(2).Top != caption.Top);
        // This label doubles as the state of the design: "디자인 이름" before anything is drawn, "디자인
        // 변경" once there are unsaved changes, and the design's name after a save or a load.
        QCOMPARE(forms->lblFormName->text(), QStringLiteral("디자인 변경"));

        QString asked;
        answerInput(QStringLiteral("주소록 입력"), &asked);
        forms->cmdInsertText->click();
        // Nothing follows the last "|" because a new text starts from an empty field.
        QCOMPARE(asked, QStringLiteral("문자열 삽입|삽입할 문자열을 입력하세요|"));
        QCOMPARE(pan->size(), 7);
        QCOMPARE(pan->widgetAt(6)->text(), QStringLiteral("주소록 입력"));
        QCOMPARE(pan->selectedItem(), pan->widgetAt(6));

        const QString bmp = path(QStringLiteral("도장.bmp"));
        QImage stamp(60, 40, QImage::Format_RGB32);
        stamp.fill(Qt::red);
        QVERIFY(stamp.save(bmp, "BMP"));
        QString dialogTitle;
        // "fileNameEdit" is the object name of the name box in Qt's own file dialog; a dialog of
        // the platform has no such child. Return in that box accepts the dialog.
        whenModal<QFileDialog>(
            [&](QFileDialog *d) {
                dialogTitle = d->windowTitle();
                d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(bmp);
                QTest::keyClick(d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")), Qt::Key_Return);
            },
            nullptr, 60000);
        forms->cmdInsertPicture->click();
        QCOMPARE(dialogTitle, QStringLiteral("그림 파일 열기"));
        QCOMPARE(pan->size(), 8);
        QCOMPARE(int(pan->itemAt(7).Type), int(InputItemKind::Picture));
        QCOMPARE(pan->itemAt(7).Width, 900.f); // 60 pixels at 96 dpi

        // Leaving with unsaved changes asks; Cancel stays in design mode.
        MessageSink sink;
        sink.queueAnswer(MessageButton::Cancel);
        w->mnuListView->trigger();
        QCOMPARE(sink.count(), 1);
        QCOMPARE(sink.last().title, QStringLiteral("저장확인"));
        QCOMPARE(sink.last().text,
            QStringLiteral("디자인이 변경되었으나 저장되지 않았습니다.\r\n저장하시겠습니까?"));
        QVERIFY(forms->designMode());
        QVERIFY(!w->mblnModeBrowse);

        answerInput(QStringLiteral("주소 입력"), &asked);
        forms->cmdSaveDesign->click();
        // The third part is the name proposed for a design that has never been saved.
        QCOMPARE(asked, QStringLiteral("디자인 저장|저장할 이름을 입력하세요|새 디자인"));
        QCOMPARE(forms->lblFormName->text(), QStringLiteral("주소 입력"));
        QVERIFY(!forms->designChanged());
        // The items come back in the order they were inserted. The picture is last, and its
        // content is empty, hence "4:" with nothing behind it.
        QCOMPARE(readStored(file).items.value(QStringLiteral("주소 입력")),
            (QStringList {
                "0:이름", "1:이름", "0:주소", "2:주소", "0:우편번호", "1:우편번호", "0:주소록 입력", "4:"}));

        // The list opened again starts with the default form; the view menu has the design.
        closeWindow();
        QVERIFY(openList(file));
        w = showForm();
        QVERIFY(w);
        forms = w->inputForms();
        QCOMPARE(forms->currentDesign(), QString());
        QCOMPARE(w->formBoxes.size(), 2);
        QCOMPARE(visibleEntries(w->mnuOtherForm), (QStringList {"기본입력 형식", "주소 입력"}));
        entryNamed(w->mnuOtherForm, QStringLiteral("주소 입력"))->trigger();
        QCOMPARE(forms->currentDesign(), QStringLiteral("주소 입력"));
        QVERIFY(forms->shownForm() && forms->shownForm()->isVisible());
        QVERIFY(w->mnuClearForm->isEnabled());
        // Line boxes and memo boxes are kept in two lists, so the three bound boxes are counted as
        // 2 and 1. For the same reason formBoxes.at(1) is 우편번호, although 주소 was drawn between the
        // two.
        QCOMPARE(w->formBoxes.size(), 2);
        QCOMPARE(forms->memoBoxes.size(), 1);
        QCOMPARE(w->formBoxes.at(0)->text(), QStringLiteral("홍길동"));
        const QList<QLabel *> labels = forms->shownForm()->findChildren<QLabel *>();
        QStringList texts;
        int pictures = 0;
        // Captions and the picture are both QLabels; the picture is told apart by the image it
        // holds, and only the others are collected as texts. findChildren returns children in the
        // order they were added, so the texts can be compared as a list.
        for (QLabel *label : labels) {
            if (auto *picture = qobject_cast<InputFormLabel *>(label);
                picture && !picture->picture().isNull())
                ++pictures;
            else
                texts << label->text();
        }
        QCOMPARE(texts, (QStringList {"이름", "주소", "우편번호", "주소록 입력"}));
        QCOMPARE(pictures, 1);

        typeInto(w->formBoxes.at(0), QStringLiteral("홍길순"));
        typeInto(forms->memoBoxes.at(0), QStringLiteral("서울특별시 중구 세종대로 110"));
        typeInto(w->formBoxes.at(1), QStringLiteral("04524"));
        QCOMPARE(w->Data1Caption->text(), QStringLiteral("1/2"));
        // Moving to the next record is all that is done to store the three typed values; the file
        // is checked for them below.
        w->Data1Next->click();
        QCOMPARE(w->Data1Caption->text(), QStringLiteral("2/2"));
        QCOMPARE(w->formBoxes.at(0)->text(), QStringLiteral("임꺽정"));
        // The second record has no 주소, so the memo box must be emptied and not keep the text typed
        // for the first one.
        QCOMPARE(forms->memoBoxes.at(0)->toPlainText(), QString());
        {
            auto db = Database::open(file, false, true);
            auto rs = db->openRecordset(QStringLiteral("SELECT * FROM DATA1 ORDER BY [일련번호]"));
            QCOMPARE(rs->value(QStringLiteral("이름")).toString(), QStringLiteral("홍길순"));
            QCOMPARE(
                rs->value(QStringLiteral("주소")).toString(), QStringLiteral("서울특별시 중구 세종대로 110"));
            QCOMPARE(rs->value(QStringLiteral("우편번호")).toString(), QStringLiteral("04524"));
        }
        // Still the one question from leaving design mode.
        QCOMPARE(sink.count(), 1);
    }

    // Pointers and drags on the design panel: the right edge sizes the width, never
    // below 750 twips; the bottom edge sizes only memo and picture boxes; a move stays
    // on the panel; a font size sets the label's height to size x 20 + 30 twips.
    void mouseRules()
    {
        const QString file = path(QStringLiteral("mouse.adb"));
        QVERIFY(makeAddressList(file, {QStringLiteral("홍길동")}));
        QVERIFY(openList(file));
        frmDataInput *w = showForm();
        QVERIFY(w);
        InputFormEditor *forms = w->inputForms();
        w->mnuDesign->trigger();
        InputDesignSurface *pan = forms->picDesignPan;
        forms->lstField->setCurrentRow(0);
        forms->cmdInsertField->click();
        forms->lstField->setCurrentRow(1);
        forms->cmdInsertField->click();
        QLabel *box = pan->widgetAt(1); // 이름: 1200 x 210 twips, 80 x 14 pixels
        QLabel *memo = pan->widgetAt(3);
        QCOMPARE(box->size(), QSize(80, 14));

        // The box is 80 pixels wide, so x 78 is on its right edge and gives the sizing cursor. A
        // point 2 pixels from the bottom gives the move cursor on this one-line box but the
        // vertical sizing cursor on the memo.
        QTest::mouseMove(box, QPoint(78, 7));
        QCOMPARE(box->cursor().shape(), Qt::SizeHorCursor);
        QTest::mouseMove(box, QPoint(30, 12));
        QCOMPARE(box->cursor().shape(), Qt::SizeAllCursor);
        QTest::mouseMove(memo, QPoint(30, memo->height() - 2));
        QCOMPARE(memo->cursor().shape(), Qt::SizeVerCursor);

        // A copy of the geometry from before the drags, which the later positions are measured
        // against.
        const InputFormItem before = pan->itemAt(1);
        // A pixel is 15 twips here. Dragging from x 78 to 18 takes off 60 pixels, or 900 twips,
        // which would leave 1200 - 900 = 300; the width stops at 750 instead.
        QTest::mousePress(box, Qt::LeftButton, {}, QPoint(78, 7));
        QTest::mouseMove(box, QPoint(18, 7));
        QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(18, 7));
        QCOMPARE(pan->itemAt(1).Width, 750.f);
        QCOMPARE(pan->itemAt(1).Height, before.Height);
        QCOMPARE(pan->selectedItem(), box);

        // The pointer goes up by 38 pixels, that is 570 twips, and only the height is meant to
        // follow.
        QTest::mousePress(memo, Qt::LeftButton, {}, QPoint(30, memo->height() - 2));
        QTest::mouseMove(memo, QPoint(30, memo->height() - 40));
        QTest::mouseRelease(memo, Qt::LeftButton, {}, QPoint(30, memo->height() - 40));
        QCOMPARE(pan->itemAt(3).Height, 750.f);

        // The press at x 10 is away from the right edge, so this drag moves the box. The pointer
        // goes 30 pixels right and 20 down: 450 and 300 twips. The values are checked while the
        // button is still down, so the item has to follow during the drag and not only on release.
        QTest::mousePress(box, Qt::LeftButton, {}, QPoint(10, 7));
        QTest::mouseMove(box, QPoint(40, 27));
        QCOMPARE(pan->itemAt(1).Left, before.Left + 450);
        QCOMPARE(pan->itemAt(1).Top, before.Top + 300);
        // Far beyond the top left corner, so both coordinates have to stop at 0, for the stored
        // item as well as for the widget.
        QTest::mouseMove(box, QPoint(-2000, -2000));
        QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(-2000, -2000));
        QCOMPARE(pan->itemAt(1).Left, 0.f);
        QCOMPARE(pan->itemAt(1).Top, 0.f);
        QCOMPARE(box->pos(), QPoint(0, 0));

        // Selects the caption, because the font size goes to the selected item.
        QTest::mouseClick(pan->widgetAt(0), Qt::LeftButton, {}, QPoint(2, 2));
        forms->cboFontSize->setEditText(QStringLiteral("12"));
        // setEditText does not emit activated, so the signal is sent by hand to apply the typed
        // size.
        emit forms->cboFontSize->activated(0);
        QCOMPARE(pan->itemAt(0).FontSize, 12.f);
        // 12 x 20 + 30 = 270.
        QCOMPARE(pan->itemAt(0).Height, 270.f);

        // A double click on a text asks for its new content; the colour box colours it.
        QString asked;
        answerInput(QStringLiteral("성명"), &asked);
        QTest::mouseDClick(pan->widgetAt(0), Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(asked, QStringLiteral("문자열 내용 편집|내용을 입력하세요|이름"));
        QCOMPARE(pan->widgetAt(0)->text(), QStringLiteral("성명"));
        // The width is measured again for the new text, in the label's font of the moment, which
        // has the size 12 set above.
        QCOMPARE(pan->itemAt(0).Width,
            float(inputFormTextSize(QStringLiteral("성명"), pan->widgetAt(0)->font()).width()));
        // The expected colour is taken from the picker itself, so the test does not depend on its
        // palette. Starting at -1 makes the check below fail if the picker did not appear.
        qint32 swatch = -1;
        whenModal<frmColorPicker>([&](frmColorPicker *p) {
            swatch = p->picColor[13]->color();
            QTest::mouseClick(p->picColor[13], Qt::LeftButton);
        });
        QTest::mouseClick(forms->lblColor, Qt::LeftButton);
        QVERIFY(swatch > 0);
        QCOMPARE(pan->itemAt(0).FontColor, swatch);
        QCOMPARE(pan->widgetAt(0)->palette().color(QPalette::WindowText), colorFromValue(swatch));

        // A press on the empty panel selects it; "삭제" then takes the background only.
        QTest::mouseClick(pan, Qt::LeftButton, {}, QPoint(pan->width() - 5, pan->height() - 5));
        QCOMPARE(pan->selection(), InputDesignSurface::Selection::Panel);
        forms->cmdDeleteItem->click();
        QCOMPARE(pan->size(), 4);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(10, 7));
        forms->cmdDeleteItem->click();
        QCOMPARE(pan->size(), 3);
        forms->cmdDeleteItem->click(); // nothing is selected after a deletion
        QCOMPARE(pan->size(), 3);

        MessageSink sink;
        // No drops the changes and lets the view change go ahead, where Cancel would stay in
        // design mode.
        sink.queueAnswer(MessageButton::No);
        w->mnuFormView->trigger();
        QCOMPARE(sink.count(), 1);
        QVERIFY(!forms->designMode());
        QVERIFY(w->fraData->isVisible());
        QVERIFY(w->mnuFile->isEnabled() && w->mnuNewList->isEnabled() && w->mnuNewRecord->isEnabled());
        QCOMPARE(w->formBoxes.size(), 2); // the default form: nothing was saved
        QVERIFY(readStored(file).names.isEmpty());
    }

    // "디자인 선택": without designs it says there are none; otherwise it offers them and
    // loads the one picked (after asking about unsaved changes). Saving under a new name
    // adds a design and leaves the one it came from as it was.
    void chooseDesignToEdit()
    {
        const QString file = path(QStringLiteral("choose.adb"));
        QVERIFY(makeAddressList(file, {QStringLiteral("홍길동")}));
        QVERIFY(openList(file));
        frmDataInput *w = showForm();
        QVERIFY(w);
        InputFormEditor *forms = w->inputForms();
        w->mnuDesign->trigger();
        MessageSink sink;
        forms->cmdChooseDesign->click();
        QCOMPARE(sink.count(), 1);
        QCOMPARE(sink.last().title, QStringLiteral("입력 형식 디자인 선택 오류"));
        QCOMPARE(sink.last().text, QStringLiteral("입력 형식 디자인이 없거나, 오류가 발생했습니다."));
        QCOMPARE(sink.last().icon, MessageIcon::Critical);
        sink.queueAnswer(MessageButton::No);
        w->mnuFormView->trigger();
        // Ends the window and the list, so the designs below are written while neither has the
        // file open. The next opening then finds them.
        closeWindow();

        QVERIFY(storeDesigns(file, {QStringLiteral("가"), QStringLiteral("나")}));
        const StoredDesigns before = readStored(file);
        QVERIFY(openList(file));
        w = showForm();
        QVERIFY(w);
        forms = w->inputForms();
        w->mnuDesign->trigger();
        // Coming from the default form, design mode starts with an empty panel even though the
        // file holds designs; one has to be picked.
        QCOMPARE(forms->picDesignPan->size(), 0);
        // Prepares the answer for one dialog, so it is called again before every pick. It appends
        // the title and the entries to the list it is given, chooses the second row and accepts
        // with Return.
        auto pickSecond = [](QStringList *offered) {
            return whenModal<frmSelList>([offered](frmSelList *d) {
                *offered << d->windowTitle();
                for (int i = 0; i < d->lstList->count(); ++i)
                    *offered << d->lstList->item(i)->text();
                d->lstList->setCurrentRow(1);
                QTest::keyClick(d->lstList, Qt::Key_Return);
            });
        };
        QStringList offered;
        pickSecond(&offered);
        forms->cmdChooseDesign->click();
        QCOMPARE(offered, (QStringList {"폼 디자인 선택", "가", "나"}));
        QCOMPARE(forms->lblFormName->text(), QStringLiteral("나"));
        QCOMPARE(forms->picDesignPan->size(), 2);
        QCOMPARE(forms->picDesignPan->widgetAt(1)->text(), QStringLiteral("{이름}"));

        answerInput(QStringLiteral("덧붙임"));
        forms->cmdInsertText->click();
        answerInput(QStringLiteral("다"));
        forms->cmdSaveDesign->click();
        StoredDesigns after = readStored(file);
        QCOMPARE(after.names, (QStringList {"가", "나", "다"}));
        QCOMPARE(after.items.value(QStringLiteral("나")), before.items.value(QStringLiteral("나")));
        // The new design is a copy of 나 with the added text at the end. Its first caption still
        // reads 나 because storeDesigns used the design's name as the caption.
        QCOMPARE(after.items.value(QStringLiteral("다")), (QStringList {"0:나", "1:이름", "0:덧붙임"}));

        // Unsaved changes: No drops them and the pick goes on.
        answerInput(QStringLiteral("버릴 글"));
        forms->cmdInsertText->click();
        // Starts the count at 0 again, so the check below sees just the question about unsaved
        // changes.
        sink.clear();
        sink.queueAnswer(MessageButton::No);
        offered.clear();
        pickSecond(&offered);
        forms->cmdChooseDesign->click();
        QCOMPARE(sink.count(), 1);
        QCOMPARE(sink.last().title, QStringLiteral("저장확인"));
        QCOMPARE(forms->lblFormName->text(), QStringLiteral("나"));
        // The dropped text reached none of the stored designs.
        QCOMPARE(readStored(file).items, after.items);
    }

    // The design menu: up to five designs by name, and "목록에서 선택....." from the
    // fifth on, offering all of them.
    void designMenuEntries_data()
    {
        // Four designs are below the limit and show no list entry, five fill the menu and bring
        // the list entry with them, and with six the last one can be reached only through the
        // list.
        QTest::addColumn<int>("designs");
        QTest::newRow("four") << 4;
        QTest::newRow("five") << 5;
        QTest::newRow("six") << 6;
    }
    void designMenuEntries()
    {
        QFETCH(int, designs);
        const QString file = path(QStringLiteral("menu%1.adb").arg(designs));
        QVERIFY(makeAddressList(file, {QStringLiteral("홍길동")}));
        QStringList names;
        for (int i = 1; i <= designs; ++i)
            names << QStringLiteral("양식 %1").arg(i);
        QVERIFY(storeDesigns(file, names));
        QVERIFY(openList(file));
        frmDataInput *w = showForm();
        QVERIFY(w);
        QStringList expected {QStringLiteral("기본입력 형식")};
        // mid gives what there is when fewer than five names exist, so the same line serves the
        // row with four.
        expected << names.mid(0, 5);
        if (designs >= 5)
            expected << QStringLiteral("목록에서 선택.....");
        QCOMPARE(visibleEntries(w->mnuOtherForm), expected);
        // The rest is about a design that has no menu entry of its own, which only the row with
        // six has.
        if (designs < 6)
            return;
        QStringList offered;
        auto pick = whenModal<frmSelList>([&](frmSelList *d) {
            offered << d->windowTitle();
            for (int i = 0; i < d->lstList->count(); ++i)
                offered << d->lstList->item(i)->text();
            // Rows count from 0, so row 5 is "양식 6", the one left out of the menu.
            d->lstList->setCurrentRow(5);
            QTest::keyClick(d->lstList, Qt::Key_Return);
        });
        entryNamed(w->mnuOtherForm, QStringLiteral("목록에서 선택....."))->trigger();
        // Makes sure that the dialog really came up and the answer was given.
        QVERIFY(pick->seen);
        QCOMPARE(offered, QStringList {QStringLiteral("화면 양식 선택")} + names);
        QCOMPARE(w->inputForms()->currentDesign(), QStringLiteral("양식 6"));
        // A design from storeDesigns has a single box, against the two of the default form.
        QCOMPARE(w->formBoxes.size(), 1);
        QCOMPARE(w->formBoxes.first()->text(), QStringLiteral("홍길동"));
        // "기본입력 형식" goes back to the default form.
        w->mnuDefaultForm->trigger();
        QCOMPARE(w->inputForms()->currentDesign(), QString());
        QCOMPARE(w->formBoxes.size(), 2);
        QVERIFY(!w->mnuClearForm->isEnabled());
    }

    // "현재 입력형식 지우기" asks, removes the design and its items only, shows the
    // default form and drops the menu entry; the other designs and the records stay.
    void deleteCurrentDesign()
    {
        const QString file = path(QStringLiteral("delete.adb"));
        QVERIFY(makeAddressList(file, {QStringLiteral("홍길동"), QStringLiteral("임꺽정")}));
        // The design to be deleted lies between two others, so damage to a neighbour on either
        // side would show.
        QVERIFY(storeDesigns(
            file, {QStringLiteral("첫째"), QStringLiteral("주소 입력"), QStringLiteral("셋째")}));
        const StoredDesigns before = readStored(file);
        QVERIFY(openList(file));
        frmDataInput *w = showForm();
        QVERIFY(w);
        entryNamed(w->mnuOtherForm, QStringLiteral("주소 입력"))->trigger();
        QVERIFY(w->mnuClearForm->isEnabled());
        // This text is in the box but not yet stored by a move to another record; deleting the
        // design swaps the form under it, and the text must survive that.
        typeInto(w->formBoxes.first(), QStringLiteral("홍길순"));

        MessageSink sink;
        sink.queueAnswer(MessageButton::Cancel);
        w->mnuClearForm->trigger();
        QCOMPARE(sink.last().title, QStringLiteral("입력형식 지우기"));
        QCOMPARE(sink.last().text, QStringLiteral("현재 입력 형식을 지웁니다."));
        QCOMPARE(readStored(file).names.size(), 3);
        QCOMPARE(w->inputForms()->currentDesign(), QStringLiteral("주소 입력"));

        sink.queueAnswer(MessageButton::Ok);
        w->mnuClearForm->trigger();
        // One question for each attempt and no further message after the deletion.
        QCOMPARE(sink.count(), 2);
        QCOMPARE(w->inputForms()->currentDesign(), QString());
        QVERIFY(!w->inputForms()->shownForm());
        QCOMPARE(w->formBoxes.size(), 2); // the default form, with what was typed
        QCOMPARE(w->formBoxes.first()->text(), QStringLiteral("홍길순"));
        QVERIFY(!w->mnuClearForm->isEnabled());
        QCOMPARE(visibleEntries(w->mnuOtherForm), (QStringList {"기본입력 형식", "첫째", "셋째"}));
        // Only the window is closed here; the list stays open until cleanup.
        w->close();
        QTRY_VERIFY(!window());

        const StoredDesigns after = readStored(file);
        QCOMPARE(after.names, (QStringList {"첫째", "셋째"}));
        QCOMPARE(after.items.value(QStringLiteral("첫째")), before.items.value(QStringLiteral("첫째")));
        QCOMPARE(after.items.value(QStringLiteral("셋째")), before.items.value(QStringLiteral("셋째")));
        QCOMPARE(after.records, 2);
        auto db = Database::open(file, false, true);
        // Counts the item rows of the whole table. readStored goes by design name, so items left
        // behind by the deleted design would not show there.
        auto rows = db->openRecordset(QStringLiteral("SELECT * FROM InputDesign"), RecordsetType::Snapshot);
        rows->moveLast();
        QCOMPARE(rows->recordCount(), 4); // two items for each design left
    }

    // A save that fails part way leaves every stored design as it was: the engine
    // refusing an item row, or a list opened read-only.
    void failedSaveKeepsOldDesigns_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("item row refused") << false;
        QTest::newRow("read-only file") << true;
    }
    void failedSaveKeepsOldDesigns()
    {
        QFETCH(bool, readOnly);
        const QString file = path(QStringLiteral("failing.adb"));
        QVERIFY(makeAddressList(file, {QStringLiteral("홍길동")}));
        QVERIFY(storeDesigns(file, {QStringLiteral("주소 입력"), QStringLiteral("다른 양식")}));
        QVERIFY(addFailingTrigger(file));
        const StoredDesigns before = readStored(file);
        // Makes sure the first reading worked: two empty readings would also compare equal at the
        // end.
        QCOMPARE(before.items.value(QStringLiteral("주소 입력")).size(), 2);

        auto db = Database::open(file, false, readOnly);
        QVERIFY(db);
        InputFormDesign design;
        QVERIFY(InputForms::LoadInputDesign(*db, QStringLiteral("주소 입력"), &design));
        InputFormItem failing;
        failing.Cont = QStringLiteral("실패");
        design.items.prepend(failing); // written after the old items were removed
        // The first name replaces a stored design, so its old items must come back; the second is
        // new, so no trace of its name may stay in the list of designs.
        for (const QString &name : {QStringLiteral("주소 입력"), QStringLiteral("새 양식")}) {
            design.name = name;
            DbError error;
            QVERIFY(!InputForms::SaveInputDesign(*db, design, nullptr, &error));
            // A refusal has to come with an error the caller can report, not just with false.
            QVERIFY(error.number != 0);
        }
        // Closes the connection that failed, so what is read next comes from the file and not from
        // its pending state.
        db.reset();
        const StoredDesigns after = readStored(file);
        QCOMPARE(after.names, before.names);
        QCOMPARE(after.items, before.items);
    }

    // The same failure in the window: the message says the old designs stay, the panel
    // keeps the changes (still marked changed), and the file keeps the old items.
    void failedSaveInTheWindow()
    {
        const QString file = path(QStringLiteral("failing-window.adb"));
        QVERIFY(makeAddressList(file, {QStringLiteral("홍길동")}));
        QVERIFY(storeDesigns(file, {QStringLiteral("주소 입력")}));
        QVERIFY(addFailingTrigger(file));
        const StoredDesigns before = readStored(file);
        QVERIFY(openList(file));
        frmDataInput *w = showForm();
        QVERIFY(w);
        entryNamed(w->mnuOtherForm, QStringLiteral("주소 입력"))->trigger();
        w->mnuDesign->trigger();
        InputFormEditor *forms = w->inputForms();
        QCOMPARE(forms->lblFormName->text(), QStringLiteral("주소 입력"));
        QCOMPARE(forms->picDesignPan->size(), 2);
        // The caption goes, so what a half-done save would leave differs from before.
        QTest::mouseClick(forms->picDesignPan->widgetAt(0), Qt::LeftButton, {}, QPoint(2, 2));
        forms->cmdDeleteItem->click();
        // The text that the trigger refuses; without it the save below would succeed.
        answerInput(QStringLiteral("실패"));
        forms->cmdInsertText->click();
        QCOMPARE(forms->picDesignPan->size(), 2);

        MessageSink sink;
        QString asked;
        answerInput(QStringLiteral("주소 입력"), &asked);
        forms->cmdSaveDesign->click();
        // The design's own name is proposed, although the label shows the mark for unsaved changes
        // by now.
        QCOMPARE(asked, QStringLiteral("디자인 저장|저장할 이름을 입력하세요|주소 입력"));
        QCOMPARE(sink.count(), 1);
        QCOMPARE(sink.last().title, QStringLiteral("디자인 저장"));
        // Only the beginning is compared; what follows it is left open.
        QVERIFY(sink.last().text.startsWith(
            QStringLiteral("입력 형식 디자인을 저장하지 못했습니다. 전에 저장한 디자인은 그대로 있습니다.")));
        QVERIFY(forms->designChanged());
        QCOMPARE(forms->lblFormName->text(), QStringLiteral("디자인 변경"));
        QCOMPARE(forms->picDesignPan->size(), 2);
        QCOMPARE(readStored(file).items, before.items);

        // Yes to the question on leaving runs the save, which fails again: design mode stays.
        sink.queueAnswer(MessageButton::Yes);
        answerInput(QStringLiteral("주소 입력"));
        w->mnuListView->trigger();
        // The first failed save, the question on leaving and the second failed save.
        QCOMPARE(sink.count(), 3);
        QVERIFY(forms->designMode());
        QCOMPARE(readStored(file).items, before.items);
    }

    // Lists of other kinds have no input designs: the three entries stay off in both views.
    void otherKindsKeepEntriesDisabled_data()
    {
        // dbType is handed to wlOpenDataSource and tells it the kind of list. The mode is the
        // window's start view, "0" for the form and "1" for the grid.
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<int>("dbType");
        QTest::addColumn<QString>("mode");
        QTest::newRow("dBASE, form") << "dbf/people.dbf" << 7 << "0";
        QTest::newRow("dBASE, grid") << "dbf/people.dbf" << 7 << "1";
        QTest::newRow("HTML, form") << "html/ours_korean_addresses.html" << 16 << "0";
    }
    void otherKindsKeepEntriesDisabled()
    {
        QFETCH(QString, fixture);
        QFETCH(int, dbType);
        QFETCH(QString, mode);
        const QString copy = path(QFileInfo(fixture).fileName());
        // The two dBASE rows copy to the same name, and QFile::copy refuses to overwrite an
        // existing file.
        QFile::remove(copy);
        if (!QFileInfo::exists(kFixtures))
            QSKIP("the shared list fixtures are not present on this machine");
        QVERIFY(QFile::copy(kFixtures + QLatin1Char('/') + fixture, copy));
        // QFile::copy takes over the permissions of the source, so a read-only fixture would give
        // a read-only copy.
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(ListSource::instance().wlOpenDataSource(copy, dbType));
        // showForm is not used here because it forces the form view, and one row needs the grid.
        Setting::setDataFormMode(mode);
        ListSource::instance().wlShowDataInput();
        frmDataInput *w = window();
        QVERIFY(w);
        for (QAction *a : {w->mnuDesign, w->mnuClearForm})
            QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
        QVERIFY(!w->mnuOtherForm->isEnabled());
        w->mnuDesign->trigger(); // a disabled entry does nothing even when reached
        QVERIFY(!w->inputForms()->designMode());
    }
};

SOLBIT_ISOLATED_TEST_MAIN(TstInputForms)
#include "tst_inputforms.moc"
