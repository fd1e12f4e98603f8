// The shape dialog and the pickers opened from the real designer window, along every
// path a user takes: "개체편집...", a double click and the pop-up's "편집" for each
// shape and line, the text colour button, Insert "날짜및 시간(&D)" and "확대/축소...".
#include "../designer/designertestsupport.h"
#include "designer/designerhooks.h"
#include "designer/designwidgets.h"
#include "dialogs/colorbox.h"
#include "dialogs/colorpalette.h"
#include "dialogs/frmcolorpicker.h"
#include "dialogs/frmdatetime.h"
#include "dialogs/frmpropline.h"
#include "dialogs/frmreduceratio.h"
#include "dialogs/pickerdialogs.h"
#include "dialogs/shapestyles.h"
#include "document/designfiledialogs.h"
#include "../common/modalwindow.h"
#include "shell/appfolder.h"
#include "shell/fonts.h"
#include "shell/message.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>
#include <QtTest>

namespace {

// Document colours keep red in the low byte and blue in the high one, so this is 16711680, while
// the same blue read from a picture as a QRgb is 0x0000FF.
constexpr qint32 Blue = 255 << 16;
// Index into the picker's picColor. Clicking this swatch must store 16711680, and clicking
// RedSwatch must store 255.
constexpr int BlueSwatch = 13;
constexpr int RedSwatch = 16;

// Builds an object whose Tag is 0 unless a test sets it. Tag2 is the line width of a shape,
// starting at 1 so that the edit to 4 shows as a change.
LabelObject objectMm(ObjectType type, double left, double top, double width, double height)
{
    LabelObject o;
    o.setType(type);
    o.Left = mm(left);
    o.Top = mm(top);
    o.Width = mm(width);
    o.Height = mm(height);
    o.Tag2 = type == ObjectType::Text ? -1 : 1;
    // The corner radius is kept as text in Cont. The tests check that "20" survives both an
    // accepted and a cancelled edit.
    if (type == ObjectType::RoundedRectangle)
        o.Cont = QStringLiteral("20");
    if (type == ObjectType::Line)
        o.Tag = 0;
    return o;
}

void click(QWidget *widget, const QPoint &at)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
}

void click(QWidget *widget)
{
    click(widget, widget->rect().center());
}

} // namespace

// Each test drives a fresh designer window held in w, but the document behind doc() is reached
// globally, so a test first loads its own objects with showDesign. Dialogs are modal: the handler
// that operates one is registered with whenModal before the action that opens it.
class TstPickerCommands : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void editShape_data();
    void editShape();
    void cancelledShapeEditChangesNothing();
    void textColorButton();
    void insertDateTime();
    void zoomCommand();

private:
    // Uses the current zoom of w, so a point has to be computed again after the view scale
    // changes.
    QPoint atMm(double x, double y) const;
    QRgb pixelAtMm(double x, double y) const;
    DesignDocument &doc() { return TheDesign(); }

    frmDesign *w = nullptr;
    QTemporaryDir m_folder;
};

void TstPickerCommands::initTestCase()
{
    installKoreanFontSubstitutions();
    QVERIFY(m_folder.isValid());
    // The folder tree is made before setAppFolder points the program at it, which keeps the tests
    // out of a real program folder.
    QDir(m_folder.path()).mkpath(QStringLiteral("Data"));
    setAppFolder(m_folder.path());
    installDesignFileDialogs();
    // The program's own connection of the dialogs, as main() makes it.
    installPickerDialogs();
}

void TstPickerCommands::init()
{
    w = newTestDesigner();
    w->activateWindow();
    // Typed keys and pop-up menus depend on an active window, so a test does not start until the
    // window has become active.
    QVERIFY(QTest::qWaitForWindowActive(w));
}

void TstPickerCommands::cleanup()
{
    // The document is not a member of the window, so its flag is cleared separately from deleting
    // w.
    doc().Modified = false;
    delete w;
    w = nullptr;
}

QPoint TstPickerCommands::atMm(double x, double y) const
{
    // Pixels per twip. At scale 1 with 15 twips per pixel k is 1/15, and a position of 2268 twips
    // falls on pixel 151 (151.2 rounded).
    const double k = w->viewScale() / w->twipsPerPixel();
    return QPoint(int(std::nearbyint(mm(x) * k)), int(std::nearbyint(mm(y) * k)));
}

QRgb TstPickerCommands::pixelAtMm(double x, double y) const
{
    // The mask drops alpha: an opaque blue pixel 0xFF0000FF compares equal to 0x0000FF.
    return w->labelPicture().pixel(atMm(x, y)) & 0xFFFFFF;
}

void TstPickerCommands::editShape_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("path"); // 0 개체편집..., 1 double click, 2 pop-up 편집

    const char *names[] = {"rectangle", "rounded rectangle", "ellipse", "line"};
    const char *paths[] = {"menu", "double click", "pop-up"};
    // The numbers 4 to 7 are the ObjectType values of the four shapes, hence names[type - 4]. With
    // three paths each this gives twelve rows.
    for (int type = 4; type <= 7; ++type) {
        for (int path = 0; path < 3; ++path)
            QTest::addRow("%s, %s", names[type - 4], paths[path]) << type << path;
    }
}

void TstPickerCommands::editShape()
{
    QFETCH(int, type);
    QFETCH(int, path);

    // The object spans 20 to 60 mm across and 15 to 45 mm down, so its centre is (40, 30). A
    // diagonal line passes through that point too, and one click position serves all four types.
    showDesign(w, sheet(100, 60), {objectMm(ObjectType(type), 20, 15, 40, 30)});
    const QPoint centre = atMm(40, 30);
    click(w->picWork, centre);
    QCOMPARE(w->wlCurObj(), 0);
    // A copy, because the edit changes the object in place in the document. The picture is copied
    // for the same reason.
    const LabelObject before = doc().Objects[0];
    const QImage pictureBefore = w->labelPicture().copy();

    // The user picks the third variant (filled, or a horizontal line), width 4 and,
    // for a filled shape, blue from the palette under the fill box.
    bool opened = false;
    QStringList variants;
    // The handler runs while the triggering call below is still blocked in the dialog, so the
    // locals captured by reference are alive when it fills them.
    whenModal<frmPropLine>(
        [&](frmPropLine *d) {
            for (int i = 0; i < d->cboShape->count(); ++i)
                variants << d->cboShape->itemText(i);
            d->cboShape->setCurrentIndex(2);
            // The widths in the list start at 1, so index 3 is width 4, which is compared with
            // Tag2 below.
            d->cboLineWidth->setCurrentIndex(3);
            // The fill box is disabled for a line, so that type skips the palette and must keep
            // its ColorB.
            if (d->lblColor2->isEnabled()) {
                // A second modal window opens on top of the first. Its handler is registered
                // before the click, since the click returns only after the picker has closed.
                whenModal<frmColorPicker>([](frmColorPicker *p) { click(p->picColor[BlueSwatch]); });
                click(d->lblColor2);
            }
            click(d->cmdOK);
        },
        &opened);
    switch (path) {
    case 0:
        QVERIFY(w->mnu_Info->isEnabled());
        w->mnu_Info->trigger();
        break;
    case 1:
        QTest::mouseDClick(w->picWork, Qt::LeftButton, Qt::NoModifier, centre);
        break;
    default: {
        QTest::mousePress(w->picWork, Qt::RightButton, Qt::NoModifier, centre);
        QTest::mouseRelease(w->picWork, Qt::RightButton, Qt::NoModifier, centre);
        QVERIFY(w->mnu_Popup->isVisible());
        QCOMPARE(w->pop_Edit->text(), QStringLiteral("편집"));
        // actionGeometry is in the menu's own coordinates, so the click goes to the menu widget
        // and takes the same route as a user's click.
        click(w->mnu_Popup, w->mnu_Popup->actionGeometry(w->pop_Edit).center());
        break;
    }
    }
    QVERIFY(opened);
    QCOMPARE(variants, ShapeStyles::variants(type));

    const LabelObject &after = doc().Objects[0];
    QCOMPARE(int(after.Tag), 2);
    QCOMPARE(after.Tag2, 4.0f);
    QVERIFY(doc().Modified);
    if (type == 7) {
        QCOMPARE(after.ColorB, before.ColorB);
        // The diagonal became a line along the top: the picture was drawn again.
        QVERIFY(w->labelPicture() != pictureBefore);
    } else {
        QCOMPARE(after.ColorB, Blue);
        // The unfilled shape was white at its centre, so the blue pixel checked next can only come
        // from a redraw with the new fill.
        QCOMPARE(pictureBefore.pixel(atMm(40, 30)) & 0xFFFFFF, QRgb(0xFFFFFF));
        QCOMPARE(pixelAtMm(40, 30), QRgb(0x0000FF));
    }
    if (type == 5)
        QCOMPARE(after.Cont, QStringLiteral("20"));

    // One undo brings back the shape as it was, drawn as it was.
    w->mnu_Undo->trigger();
    // Read through doc() again instead of `after`, because undo may replace the stored objects and
    // leave that reference dangling.
    QCOMPARE(int(doc().Objects[0].Tag), int(before.Tag));
    QCOMPARE(doc().Objects[0].Tag2, before.Tag2);
    QCOMPARE(doc().Objects[0].ColorB, before.ColorB);
    QCOMPARE(w->labelPicture(), pictureBefore);
}

void TstPickerCommands::cancelledShapeEditChangesNothing()
{
    showDesign(w, sheet(100, 60), {objectMm(ObjectType::RoundedRectangle, 20, 15, 40, 30)});
    click(w->picWork, atMm(40, 30));
    // Selecting alone must not mark the document as modified, otherwise the last check of this
    // test would prove nothing.
    QVERIFY(!doc().Modified);
    bool opened = false;
    whenModal<frmPropLine>(
        [](frmPropLine *d) {
            d->cboShape->setCurrentIndex(3);
            d->txtRoundRadius->setText(QStringLiteral("45"));
            click(d->cmdCancel);
        },
        &opened);
    w->mnu_Info->trigger();
    QVERIFY(opened);
    QCOMPARE(int(doc().Objects[0].Tag), 0);
    QCOMPARE(doc().Objects[0].Cont, QStringLiteral("20"));
    QVERIFY(!doc().Modified);
}

void TstPickerCommands::textColorButton()
{
    LabelObject text = objectMm(ObjectType::Text, 10, 10, 60, 20);
    // The last field in the braces is the text colour: 0 here, 255 once red has been picked.
    text.Cont = QStringLiteral("0{&굴림,12,bius,0}홍길동");
    showDesign(w, sheet(100, 60), {text});
    click(w->picWork, atMm(30, 20));
    QVERIFY(!w->editorOpen());
    QWidget *button = w->tbFont->widgetForAction(w->toolButton(QStringLiteral("keyColor")));
    QVERIFY(button && button->isVisible());

    // Esc leaves the text as it is.
    whenModal<frmColorPicker>([](frmColorPicker *p) { QTest::keyClick(p, Qt::Key_Escape); });
    click(button);
    QCOMPARE(doc().Objects[0].Cont, text.Cont);
    QVERIFY(!doc().Modified);

    // The palette opens just below the button; red goes to the whole text.
    QPoint palettePos;
    // Not a swatch index, so the comparison with 0 also fails if the picker never opened.
    int marked = -2;
    whenModal<frmColorPicker>([&](frmColorPicker *p) {
        palettePos = p->pos();
        marked = p->markedIndex();
        click(p->picColor[RedSwatch]);
    });
    click(button);
    QCOMPARE(palettePos, button->mapToGlobal(QPoint(0, button->height())));
    QCOMPARE(marked, 0); // black, the text's colour
    QCOMPARE(doc().Objects[0].Cont, QStringLiteral("0{&굴림,12,bius,255}홍길동"));
    QVERIFY(doc().Modified);

    // While the text is being edited the colour goes to the selection and editing
    // goes on.
    click(w->picWork, atMm(30, 20));
    // The first click selected the text; this further click on the selected object opens the
    // editor.
    QVERIFY(w->editorOpen());
    QTextCursor cursor = w->rtfInput->textCursor();
    cursor.setPosition(0);
    // Moving with the anchor kept at 0 selects just the first character. textCursor() returns a
    // copy, so the selection takes effect only through setTextCursor.
    cursor.setPosition(1, QTextCursor::KeepAnchor);
    w->rtfInput->setTextCursor(cursor);
    whenModal<frmColorPicker>([](frmColorPicker *p) { click(p->picColor[BlueSwatch]); });
    click(button);
    QVERIFY(w->editorOpen());
    // Closing the editor writes its contents back to Cont. The single run is now split in two: 홍
    // with 16711680 and 길동 still with 255.
    w->EndRtfInput();
    QCOMPARE(doc().Objects[0].Cont, QStringLiteral("0{&굴림,12,bius,16711680}홍{&굴림,12,bius,255}길동"));
}

void TstPickerCommands::insertDateTime()
{
    showDesign(w, sheet(100, 60), {});
    bool opened = false;
    whenModal<frmDateTime>(
        [](frmDateTime *d) {
            d->lstDateTime->setCurrentRow(0);
            click(d->cmdOK);
        },
        &opened);
    // The date is taken on both sides of the command, so the test also passes when midnight falls
    // in between.
    const QDate before = QDate::currentDate();
    w->mnu_Obj[9]->trigger();
    const QDate after = QDate::currentDate();
    QVERIFY(opened);
    QCOMPARE(doc().Objects.size(), 1);
    const QString cont = doc().Objects[0].Cont;
    QVERIFY2(cont == w->FormatHeader() + before.toString(QStringLiteral("yy-MM-dd"))
            || cont == w->FormatHeader() + after.toString(QStringLiteral("yy-MM-dd")),
        qPrintable(cont));
    QCOMPARE(w->wlCurObj(), 0);

    // Cancelled: a text object holding only its format.
    whenModal<frmDateTime>([](frmDateTime *d) { click(d->cmdCancel); });
    w->mnu_Obj[9]->trigger();
    QCOMPARE(doc().Objects.size(), 2);
    // Cancelling still adds an object, unlike a cancelled shape edit, which leaves the document
    // alone.
    QCOMPARE(doc().Objects[1].Cont, w->FormatHeader());
}

void TstPickerCommands::zoomCommand()
{
    // Collects the program's messages for the whole test: none may appear for valid zooms, and
    // exactly one for the refused zoom.
    MessageSink sink;
    showDesign(w, sheet(100, 60), {});
    QCOMPARE(w->cboReduce->currentText(), QStringLiteral("100%"));
    QVERIFY(w->mnu_Reduce->isEnabled());

    // 75 %.
    whenModal<frmReduceRatio>([](frmReduceRatio *d) {
        click(d->optRatio[3]);
        click(d->cmdOK);
    });
    w->mnu_Reduce->trigger();
    QCOMPARE(w->cboReduce->currentText(), QStringLiteral("75%"));
    QCOMPARE(w->viewScale(), 0.75f);

    // Opened again at 75 %: "75%" is selected; the user types 120 under "기타".
    bool at75 = false;
    whenModal<frmReduceRatio>([&](frmReduceRatio *d) {
        at75 = d->optRatio[3]->isChecked();
        click(d->optRatio[6]);
        // Typing replaces the selected text; without the selection the digits would be added to
        // what the box already holds.
        d->txtRatio->selectAll();
        QTest::keyClicks(d->txtRatio, QStringLiteral("120"));
        click(d->cmdOK);
    });
    w->mnu_Reduce->trigger();
    QVERIFY(at75);
    QCOMPARE(w->cboReduce->currentText(), QStringLiteral("120%"));
    QCOMPARE(w->viewScale(), 1.2f);

    // At 120 % the dialog opens on "기타" with 120%; cancelling changes nothing.
    QString box;
    whenModal<frmReduceRatio>([&](frmReduceRatio *d) {
        // Stays empty when the free entry is not the checked one, so one comparison proves both
        // the choice and its text.
        box = d->optRatio[6]->isChecked() ? d->txtRatio->text() : QString();
        click(d->cmdCancel);
    });
    w->mnu_Reduce->trigger();
    QCOMPARE(box, QStringLiteral("120%"));
    QCOMPARE(w->cboReduce->currentText(), QStringLiteral("120%"));
    QCOMPARE(w->viewScale(), 1.2f);
    QCOMPARE(sink.count(), 0);

    // A zoom the view cannot show is refused by the designer with its own message.
    whenModal<frmReduceRatio>([](frmReduceRatio *d) {
        // The free entry is already checked at 120 %, so only its text has to be replaced.
        d->txtRatio->selectAll();
        QTest::keyClicks(d->txtRatio, QStringLiteral("300"));
        click(d->cmdOK);
    });
    w->mnu_Reduce->trigger();
    QCOMPARE(sink.count(), 1);
    QCOMPARE(sink.last().title, QStringLiteral("보기 비율 지정 오류"));
    // After a refused zoom the view falls back to 100 %, not to the 120 % shown before.
    QCOMPARE(w->cboReduce->currentText(), QStringLiteral("100%"));
    QCOMPARE(w->viewScale(), 1.0f);
}

QTEST_MAIN(TstPickerCommands)
#include "tst_pickercommands.moc"
