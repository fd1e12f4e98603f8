// The designer window driven as a user drives it: mouse presses, drags and keys on the
// real window (offscreen), checked against the objects of the design.
#include "../common/isolatedmain.h"
#include "designer/defaultfontdialog.h"
#include "designer/designerhooks.h"
#include "designer/designwidgets.h"
#include "designer/frmdesign.h"
#include "designer/helptext.h"
#include "designer/viewrules.h"
#include "designertestsupport.h"
#include "document/designfile.h"
#include "document/designfiledialogs.h"
#include "document/scalevalues.h"
#include "print/frmpreview.h"
#include "print/printcommands.h"
#include "shell/activemainwindow.h"
#include "shell/appfolder.h"
#include "shell/commandline.h"
#include "shell/frmsplash.h"
#include "shell/message.h"
#include "shell/recentfiles.h"
#include "shell/recentfilesmenu.h"
#include "shell/settings.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

namespace {

// Takes its box in twips and narrows it to float, so checks against expected doubles either
// convert with float() or allow a small tolerance.
LabelObject shape(ObjectType type, double left, double top, double width, double height)
{
    LabelObject o;
    o.setType(type);
    o.Left = float(left);
    o.Top = float(top);
    o.Width = float(width);
    o.Height = float(height);
    // The value a shape drawn with the mouse also gets, as drawing() checks, so prepared and drawn
    // objects agree here.
    o.Tag2 = 1;
    return o;
}

// A rectangle given in millimetres.
LabelObject rectMm(double left, double top, double width, double height)
{
    // mm() turns millimetres into twips, about 56.69 to the millimetre: rectMm(10, ...) has its
    // Left near 566.9, which is 37.8 pixels at 100 %.
    return shape(ObjectType::Rectangle, mm(left), mm(top), mm(width), mm(height));
}

// The file dialogs and the catalog as a test answers them.
class ScriptedFileUi : public DesignFileUi
{
public:
    // Handed back for each file request; an empty name plays the part of a cancelled dialog, as at
    // the end of fileCommands().
    QString nextFile;
    LabelSheet nextSheet;
    // Lets a test prove that no dialog came up: saving under a known name has to leave the count
    // as it was.
    int fileRequests = 0;
    // The last caption sent to this object. While it is installed, the captions of the file
    // operations are found here and not in the window's title.
    QString caption;
    QString askFileName(const FileDialogRequest &) override
    {
        ++fileRequests;
        return nextFile;
    }
    // False plays a picker that is cancelled: SelLabel() then leaves the design's sheet untouched.
    bool confirmSheet = true;
    int sheetRequests = 0;
    bool SelLabel() override
    {
        // Counted before the answer is chosen, so a refused picker counts too.
        ++sheetRequests;
        if (!confirmSheet)
            return false;
        // The chosen sheet goes straight into the global design; the return value only tells the
        // caller that there is one.
        TheDesign().Sheet = nextSheet;
        return true;
    }
    void setMainCaption(const QString &text) override { caption = text; }
};

// Counts dark pixels on one row, with x0 and x1 both included. The result equals the number of
// ruler ticks only while ticks are one pixel wide and do not touch. With x1 below x0 it is 0.
int countDarkColumns(const QImage &image, int y, int x0, int x1)
{
    int n = 0;
    // The right end is limited to the image, so x1 may lie beyond it; y and x0 are the caller's to
    // keep inside.
    for (int x = x0; x <= x1 && x < image.width(); ++x)
        n += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
    return n;
}

} // namespace

// One fixture for the whole designer. Qt Test runs the slots in the order they are declared, with
// init() and cleanup() around each test and each data row, so a test starts with a new window. The
// design, the recent files, the installed file dialogs and the command line are global: a test
// that changes the last three puts them back itself.
class TstDesigner : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void drawing_data();
    void drawing();
    void ctrlKeepsTheDrawingTool();
    void toolButtons();
    void insertMenu();
    void pressKeepsCurrentUnderAnother();
    void rubberBand();
    void shiftClickStartsMultiSelection();
    void clickOnSurroundDeselects();
    void dragStopsAtTheEdge();
    void designLock();
    void keyboardSteps_data();
    void keyboardSteps();
    void resizeWithHandles();
    void frontAndBack();
    void popupStyleEntries();
    void undoSwapsTwoStates();
    void handlesShowWhatCommandsTake();
    void overlayKeepsTheDesignerScaleUnderThePreview();
    void copyPasteToTopLeft();
    void deleteLastObject();
    void selectionWrapsAround();
    void autoScrollWhileDragging();
    void selectNextScrollsIntoView();
    void zoomBox_data();
    void zoomBox();
    void layoutFollowsZoomAndRulers();
    void rulerTicksAsDrawn_data();
    void rulerTicksAsDrawn();
    void overlayTogglesRestoreThePicture();
    void startReopensTheLastDesign();
    void fileCommands();
    void printAndPreviewGoThroughTheirHooks();
    void defaultFontAndClosing();

private:
    void openDesign(const LabelSheet &s, const QList<LabelObject> &objects);
    // Gives a point in picWork's own coordinates, so scrolling does not change it, but the zoom
    // does: take points after setZoom(), not before.
    QPoint at(double xTwips, double yTwips) const;
    QPoint atMm(double x, double y) const { return at(mm(x), mm(y)); }
    void click(const QPoint &p, Qt::KeyboardModifiers mods = Qt::NoModifier,
        Qt::MouseButton button = Qt::LeftButton);
    void drag(const QPoint &from, const QPoint &to, Qt::KeyboardModifiers mods = Qt::NoModifier);
    // Triggers the action behind the toolbar button. The result of the lookup is used unchecked,
    // so the key has to be an existing button name.
    void chooseTool(const char *key) { w->toolButton(QLatin1String(key))->trigger(); }
    void setZoom(const QString &text);
    void activate();
    DesignDocument &doc() { return TheDesign(); }

    // Owned by the fixture and replaced during startReopensTheLastDesign(), so don't keep a copy
    // of the pointer across a test.
    frmDesign *w = nullptr;
    // Serves as the application folder and holds the pictures and designs that the tests write;
    // QTemporaryDir removes it at the end.
    QTemporaryDir m_folder;
};

// Runs once, before the first window exists, so that each window already finds the temporary
// application folder.
void TstDesigner::initTestCase()
{
    QVERIFY(m_folder.isValid());
    QDir(m_folder.path()).mkpath(QStringLiteral("Data"));
    setAppFolder(m_folder.path());
    // The captions of the design file operations go to the window in charge.
    installDesignFileDialogs();
}

void TstDesigner::init()
{
    w = newTestDesigner();
    QVERIFY(w->isVisible());
    // 1440 twips to the inch divided by 96 dots gives 15. The pixel numbers written out in the
    // tests rest on this, so a different resolution stops a test here.
    QCOMPARE(w->twipsPerPixel(), 15.0); // the offscreen screen has 96 dpi
}

void TstDesigner::cleanup()
{
    // Several hooks capture local variables of a test by reference; they are dropped here because
    // those variables are gone once the test has returned.
    designerDialogs() = DesignerDialogs();
    // The design outlives the window, so the changed state a test leaves behind is cleared along
    // with it.
    doc().Modified = false;
    delete w;
    // Deleting a null pointer does nothing, so a cleanup without a new window in between stays
    // harmless.
    w = nullptr;
}

// Afterwards the first object is selected and current, which tests use without a click of their
// own. The zoom is kept: a design opened at 200 % is also shown at 200 %.
void TstDesigner::openDesign(const LabelSheet &s, const QList<LabelObject> &objects)
{
    showDesign(w, s, objects);
}

QPoint TstDesigner::at(double xTwips, double yTwips) const
{
    // Pixels per twip at the current zoom. At 100 %, 10 mm is 566.9 twips and 566.9 / 15 = 37.8,
    // so the point lies at pixel 38.
    const double k = w->viewScale() / w->twipsPerPixel();
    return QPoint(int(std::nearbyint(xTwips * k)), int(std::nearbyint(yTwips * k)));
}

// Press and release fall on the same point, so with a drawing tool this is a drag of no size.
void TstDesigner::click(const QPoint &p, Qt::KeyboardModifiers mods, Qt::MouseButton button)
{
    QTest::mousePress(w->picWork, button, mods, p);
    QTest::mouseRelease(w->picWork, button, mods, p);
}

// Moves in two steps, halfway and then to the end, so that the window sees a drag under way before
// the final position.
void TstDesigner::drag(const QPoint &from, const QPoint &to, Qt::KeyboardModifiers mods)
{
    QTest::mousePress(w->picWork, Qt::LeftButton, mods, from);
    // QTest's mouse move takes no modifiers; mods reach the window with the press and the release
    // only.
    QTest::mouseMove(w->picWork, (from + to) / 2);
    QTest::mouseMove(w->picWork, to);
    QTest::mouseRelease(w->picWork, Qt::LeftButton, mods, to);
}

// Typing alone does not apply a zoom. The Return key does, and that is also when a wrong entry is
// reported.
void TstDesigner::setZoom(const QString &text)
{
    w->cboReduce->lineEdit()->setText(text);
    QTest::keyClick(w->cboReduce->lineEdit(), Qt::Key_Return);
}

// Call this before sending keys to picWork: Qt runs window shortcuts only in the active window,
// and the offscreen window has to be made active first.
void TstDesigner::activate()
{
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->picWork->setFocus();
}

// ---------------------------------------------------------------------------
// Drawing

void TstDesigner::drawing_data()
{
    // Kept as QByteArray because chooseTool() takes a plain C string.
    QTest::addColumn<QByteArray>("tool");
    QTest::addColumn<QPointF>("from"); // mm
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<int>("type"); // 0: refused
    // What direction or style the finished object is given; for the lines it depends on how the
    // mouse was dragged.
    QTest::addColumn<int>("tag");
    QTest::newRow("rectangle 4 x 20 mm is refused")
        << QByteArray("keyRect") << QPointF(10, 10) << QPointF(14, 30) << 0 << 0;
    QTest::newRow("the same as a line stands up")
        << QByteArray("keyLine") << QPointF(10, 10) << QPointF(14, 30) << 7 << 3;
    QTest::newRow("line from bottom-right to top-left")
        << QByteArray("keyLine") << QPointF(60, 40) << QPointF(20, 10) << 7 << 1;
    // The same two corners as the row above, dragged the other way. Tag changes from 1 to 0, so a
    // slanted line remembers which way it was drawn.
    QTest::newRow("line from top-left to bottom-right")
        << QByteArray("keyLine") << QPointF(20, 10) << QPointF(60, 40) << 7 << 0;
    // The slope decides between flat, upright and slanted: 50 right and 10 down becomes a flat
    // line with Tag 2, where 4 right and 20 down above becomes an upright one with Tag 3.
    QTest::newRow("line 50 right, 10 down")
        << QByteArray("keyLine") << QPointF(10, 10) << QPointF(60, 20) << 7 << 2;
    // The mouse ends above and left of where it started, yet the box must come out with a positive
    // size: Left 30, Top 5, 40 x 40 mm.
    QTest::newRow("ellipse dragged up and left")
        << QByteArray("keyOval") << QPointF(70, 45) << QPointF(30, 5) << 6 << 0;
    QTest::newRow("rounded rectangle")
        << QByteArray("keyRound") << QPointF(5, 5) << QPointF(50, 30) << 5 << 0;
}

// Draws one object per row. A refused drag must leave no trace beyond its message, while an
// accepted one must become the current object and mark the design as changed.
void TstDesigner::drawing()
{
    QFETCH(QByteArray, tool);
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    QFETCH(int, type);
    QFETCH(int, tag);
    // One object is there beforehand, so the new one has index 1 and the old one can be seen to
    // lose its selection.
    openDesign(sheet(100, 50), {rectMm(80, 40, 10, 5)});
    MessageSink sink;
    chooseTool(tool.constData());
    QCOMPARE(w->currentTool() > 0, true);
    const QPoint a = atMm(from.x(), from.y());
    const QPoint b = atMm(to.x(), to.y());
    // Press, move and release are sent one by one instead of through drag(), because the rubber
    // band exists only between press and release.
    QTest::mousePress(w->picWork, Qt::LeftButton, Qt::NoModifier, a);
    QTest::mouseMove(w->picWork, b);
    // The box of the new object follows the mouse.
    QCOMPARE(w->drag().kind, OverlayDrag::Kind::Band);
    QTest::mouseRelease(w->picWork, Qt::LeftButton, Qt::NoModifier, b);
    // Without Ctrl the tool is good for one object; the pointer comes back even when the drag is
    // refused.
    QCOMPARE(w->currentTool(), 0);
    QVERIFY(w->toolButton(QStringLiteral("keyPointer"))->isChecked());

    if (type == 0) {
        QCOMPARE(sink.count(), 1);
        QCOMPARE(sink.last().title, QStringLiteral("개체영역 오류"));
        QCOMPARE(sink.last().text,
            QStringLiteral("새로 생성하려하는 개체의 영역이 너무 작습니다.\n개체영역을 좀 더 크게 하십시요"));
        QCOMPARE(sink.last().icon, MessageIcon::Information);
        QCOMPARE(doc().Objects.size(), 1);
        // Nothing changed: no snapshot, nothing to undo.
        QVERIFY(!doc().Modified);
        QVERIFY(!w->model().hasUndo());
        return;
    }
    QCOMPARE(sink.count(), 0);
    QCOMPARE(doc().Objects.size(), 2);
    // A reference into the list, good only as long as no object is added or removed.
    const LabelObject &o = doc().Objects[1];
    QCOMPARE(int(o.Type), type);
    QCOMPARE(int(o.Tag), tag);
    QCOMPARE(o.Tag2, 1.0f);
    QCOMPARE(o.ColorF, 0);
    // 16777215 is 0xFFFFFF, white, behind the black of ColorF.
    QCOMPARE(o.ColorB, 16777215);
    QCOMPARE(o.Cont, type == 5 ? QStringLiteral("20") : QString());
    // The box spans the drag, to the pixel (15 twips at 100 %).
    QVERIFY(std::abs(o.Left - mm(std::min(from.x(), to.x()))) <= 15);
    // at() rounds each end to a whole pixel, so an end may be off by half a pixel and a width by
    // two halves: 15 twips.
    QVERIFY(std::abs(o.Top - mm(std::min(from.y(), to.y()))) <= 15);
    QVERIFY(std::abs(o.Width - mm(std::abs(to.x() - from.x()))) <= 15);
    QVERIFY(std::abs(o.Height - mm(std::abs(to.y() - from.y()))) <= 15);
    QCOMPARE(w->wlCurObj(), 1);
    QVERIFY(o.Selected && !doc().Objects[0].Selected);
    QVERIFY(doc().Modified);
    QVERIFY(w->mnu_Delete->isEnabled());
}

// Ctrl held during the drag keeps the tool for another object; the next drag without it ends the
// series.
void TstDesigner::ctrlKeepsTheDrawingTool()
{
    openDesign(sheet(100, 50), {});
    chooseTool("keyRect");
    drag(atMm(5, 5), atMm(30, 20), Qt::ControlModifier);
    // Tool numbers follow the order of the buttons listed in toolButtons(), counted from 0, so
    // keyRect is 4.
    QCOMPARE(w->currentTool(), 4);
    drag(atMm(40, 5), atMm(70, 20));
    QCOMPARE(w->currentTool(), 0);
    QCOMPARE(doc().Objects.size(), 2);
    // A click with a drawing tool creates nothing.
    chooseTool("keyOval");
    click(atMm(50, 40));
    // A press and release without movement gives no box, so the count stays at the two rectangles.
    QCOMPARE(doc().Objects.size(), 2);
}

// The position of a key in the list is its tool number, and that number also selects the help
// text.
void TstDesigner::toolButtons()
{
    const char *keys[]
        = {"keyPointer", "keyText", "keyPicture", "keyBarCode", "keyRect", "keyRound", "keyOval", "keyLine"};
    const char *tips[] = {"포인터", "텍스트", "그림", "바코드", "사각형", "둥근 사각형", "원, 타원", "선"};
    // Counts down because the window starts with tool 0: each trigger is then a change of tool,
    // and the pointer is active again at the end.
    for (int tool = 7; tool >= 0; --tool) {
        QAction *button = w->toolButton(QLatin1String(keys[tool]));
        QVERIFY(button);
        QCOMPARE(button->toolTip(), QString::fromUtf8(tips[tool]));
        button->trigger();
        QCOMPARE(w->currentTool(), tool);
        // The help texts lie one after another from 402 for the pointer to 409 for the line, in
        // the order of the tools.
        QCOMPARE(w->keyHelperSay->text(), LoadResString(402 + tool));
        QVERIFY(!w->keyHelperSay->text().isEmpty());
        // The drawing tools have pointers of their own.
        QCOMPARE(w->picWork->cursor().shape(), tool == 0 ? Qt::ArrowCursor : Qt::BitmapCursor);
    }
    // The plain buttons after the tools, in their order.
    const QStringList plain {QStringLiteral("keySelAll"), QStringLiteral("keySelNext"),
        QStringLiteral("keySelPrev"), QStringLiteral("keyZOrderF"), QStringLiteral("keyZOrderB")};
    const QList<QAction *> actions = w->tbObject->actions();
    QStringList after;
    for (QAction *a : actions) {
        // The tools are the checkable actions, so leaving those and the separators out keeps just
        // the plain buttons.
        if (!a->isSeparator() && !a->isCheckable())
            after << a->objectName();
    }
    QCOMPARE(after, plain);
}

// Inserting from the menu needs no drag: the object gets a default box at once. Pictures in
// addition need the picture dialog hook, which this test leaves empty, then answers with a good
// file and then with a bad one.
void TstDesigner::insertMenu()
{
    openDesign(sheet(90, 60), {});
    // Without a picture dialog the entry and the tool are off: nothing to create with.
    QVERIFY(!w->mnu_Obj[2]->isEnabled());
    QVERIFY(!w->toolButton(QStringLiteral("keyPicture"))->isEnabled());
    // A disabled QAction ignores trigger(), so neither an object nor a change may appear.
    w->mnu_Obj[2]->trigger();
    QVERIFY(doc().Objects.isEmpty());
    QVERIFY(!doc().Modified);
    QCOMPARE(w->currentTool(), 0);

    w->mnu_Obj[4]->trigger();
    QCOMPARE(doc().Objects.size(), 1);
    const LabelObject &r = doc().Objects[0];
    QCOMPARE(int(r.Type), 4);
    // The default box reaches from one third to two thirds of the label. On 90 x 60 mm that is
    // Left 30, Top 20 and a width of 30 mm.
    QCOMPARE(r.Left, float(mm(90) / 3.0));
    QCOMPARE(r.Top, float(mm(60) / 3.0));
    // Written as two thirds minus one third rather than a single third, so the rounding to float
    // is that of a difference.
    QCOMPARE(r.Width, float(mm(90) * 2 / 3.0 - mm(90) / 3.0));
    // Unlike the text entry further down, a shape leaves the pointer as the tool.
    QCOMPARE(w->currentTool(), 0);
    QCOMPARE(w->wlCurObj(), 0);

    // With a picture dialog the chosen file is loaded.
    const QString png = m_folder.filePath(QStringLiteral("logo.png"));
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QVERIFY(image.save(png));
    // Stands for the dialog: it fills in the new object and names the source, and true means
    // confirmed. The path is captured by value because the lambda is stored beyond this statement.
    designerDialogs().pictureDialog = [png](QWidget *, LabelObject *object, QString *source) {
        object->Cont = png;
        object->Tag = 2;
        *source = QStringLiteral("File");
        return true;
    };
    // The hook was set without the window's knowledge, so the commands are worked out anew before
    // the entry is expected to be enabled.
    w->updateDesignCommands();
    QVERIFY(w->mnu_Obj[2]->isEnabled());
    w->mnu_Obj[2]->trigger();
    QCOMPARE(doc().Objects.size(), 2);
    QCOMPARE(int(doc().Objects[1].Type), 2);
    QCOMPARE(doc().Objects[1].Tag2, 0.0f);
    // The size of the picture just written, which proves that the file itself was loaded and not
    // merely its name stored.
    QCOMPARE(doc().Objects[1].Pic.image().size(), QSize(40, 20));

    // A file that is no picture is reported and creates nothing.
    const QString bad = m_folder.filePath(QStringLiteral("bad.png"));
    QFile file(bad);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    // The dialog still confirms here; it is the loading afterwards that fails, and the new object
    // must then be dropped again.
    designerDialogs().pictureDialog = [bad](QWidget *, LabelObject *object, QString *source) {
        object->Cont = bad;
        *source = QStringLiteral("File");
        return true;
    };
    // Made only now, so that it counts the message about the bad file and nothing earlier.
    MessageSink sink;
    w->mnu_Obj[2]->trigger();
    QCOMPARE(sink.count(), 1);
    QCOMPARE(sink.last().icon, MessageIcon::Critical);
    QCOMPARE(doc().Objects.size(), 2);

    // The text entry keeps the text tool.
    w->mnu_Obj[1]->trigger();
    QCOMPARE(int(doc().Objects.last().Type), 1);
    QCOMPARE(doc().Objects.last().Tag2, -1.0f);
    QCOMPARE(w->currentTool(), 1);
}

// ---------------------------------------------------------------------------
// Selection

void TstDesigner::pressKeepsCurrentUnderAnother()
{
    openDesign(sheet(100, 50), {rectMm(10, 10, 30, 30), rectMm(25, 20, 45, 25)});
    // Opening a design makes its first object current; the clicks below start from that.
    QCOMPARE(w->wlCurObj(), 0);
    click(atMm(30, 30)); // both lie here; 1 is on top
    QCOMPARE(w->wlCurObj(), 0);
    // This point lies only in the second rectangle, which covers 25 to 70 mm across, while the
    // first ends at 40.
    click(atMm(60, 40));
    QCOMPARE(w->wlCurObj(), 1);
    // Same point as the first click but a different result, because the current object wins over
    // the order of the objects as long as the point lies in it.
    click(atMm(30, 30));
    QCOMPARE(w->wlCurObj(), 1);
    click(atMm(90, 5)); // nothing there
    QCOMPARE(w->wlCurObj(), -1);
    click(atMm(30, 30)); // no current object: the top one
    QCOMPARE(w->wlCurObj(), 1);
    QVERIFY(doc().Objects[1].Selected && !doc().Objects[0].Selected);
}

// Covers what a band catches, which object becomes current, and how a right press reduces the
// selection to one object.
void TstDesigner::rubberBand()
{
    // Edges on whole pixels: A's left edge at 30 px, B's box from 100 px.
    openDesign(sheet(100, 50),
        {shape(ObjectType::Rectangle, 450, 450, 750, 750), shape(ObjectType::Ellipse, 1500, 300, 600, 600)});
    // 30 pixels are 450 twips, exactly the Left of the first object. Touching the edge is enough
    // to be caught, though the band covers none of the inside.
    drag(QPoint(5, 5), QPoint(30, 40)); // ends exactly on A's left edge
    QCOMPARE(w->wlCurObj(), 0);
    QVERIFY(doc().Objects[0].Selected && !doc().Objects[1].Selected);
    // One caught object is an ordinary selection; the multi-selection starts with the second.
    QVERIFY(!w->multiSelect());

    drag(QPoint(150, 150), QPoint(5, 5)); // any direction
    QVERIFY(doc().Objects[0].Selected && doc().Objects[1].Selected);
    // With several caught, the first in the list is current, although the band started beside the
    // other one.
    QCOMPARE(w->wlCurObj(), 0);
    QVERIFY(w->multiSelect());
    QCOMPARE(w->lblPropertyCaption->text(), QStringLiteral("다중 선택 중입니다. 속성을 지정할 수 없습니다."));
    // A multi-selection shows markers, not handles.
    QVERIFY(!w->lblHndl[0]->isVisible());

    // A right press on one of them selects it alone and offers its styles.
    QTest::mousePress(w->picWork, Qt::RightButton, Qt::NoModifier, QPoint(120, 40));
    QTest::mouseRelease(w->picWork, Qt::RightButton, Qt::NoModifier, QPoint(120, 40));
    QCOMPARE(w->wlCurObj(), 1);
    QVERIFY(!w->multiSelect() && !doc().Objects[0].Selected && doc().Objects[1].Selected);
    QVERIFY(w->mnu_Popup->isVisible());
    QCOMPARE(w->pop_Edit->text(), QStringLiteral("편집"));
    QStringList styles;
    // The popup has one fixed set of style actions for the object types; what does not apply is
    // hidden, so only visible entries count.
    for (QAction *a : w->pop_Tag) {
        if (a->isVisible())
            styles << a->text();
    }
    QCOMPARE(styles,
        (QStringList {QStringLiteral("타원"), QStringLiteral("동그라미"), QStringLiteral("타원(채우기)"),
            QStringLiteral("동그라미(채우기)")}));
    // An open popup takes the mouse in Qt, so it is closed before anything else is checked.
    w->mnu_Popup->hide();
    QCOMPARE(w->mouseMode(), 3);
}

// With nothing selected, Shift starts a multi-selection even for a single object, and no object
// becomes current through it.
void TstDesigner::shiftClickStartsMultiSelection()
{
    openDesign(sheet(100, 50), {rectMm(10, 10, 20, 20), rectMm(50, 10, 20, 20)});
    click(atMm(90, 45)); // nothing selected
    // The starting point has to be -1, since opening the design had selected the first object.
    QCOMPARE(w->wlCurObj(), -1);
    click(atMm(20, 20), Qt::ShiftModifier);
    QVERIFY(w->multiSelect());
    QVERIFY(doc().Objects[0].Selected && !doc().Objects[1].Selected);
    QCOMPARE(w->wlCurObj(), -1);
    QCOMPARE(w->lblPropertyCaption->text(), QStringLiteral("다중 선택 중입니다. 속성을 지정할 수 없습니다."));
    click(atMm(60, 20), Qt::ShiftModifier);
    QVERIFY(doc().Objects[0].Selected && doc().Objects[1].Selected);
    // A plain press on a member keeps the whole selection.
    QTest::mousePress(w->picWork, Qt::LeftButton, Qt::NoModifier, atMm(20, 20));
    // Checked between press and release: the press may begin a move of the whole group, so it must
    // not reduce the selection to the object under the mouse.
    QVERIFY(doc().Objects[0].Selected && doc().Objects[1].Selected);
    QTest::mouseRelease(w->picWork, Qt::LeftButton, Qt::NoModifier, atMm(20, 20));
}

void TstDesigner::clickOnSurroundDeselects()
{
    openDesign(sheet(50, 30), {rectMm(10, 10, 20, 10)});
    QCOMPARE(w->wlCurObj(), 0);
    // 40 pixels beyond the label's corner, which also clears the shadow: by the rule in
    // layoutFollowsZoomAndRulers() it reaches 0.2 x 30 = 6 pixels here.
    const QPoint outside = w->picWork->geometry().bottomRight() + QPoint(40, 40);
    QTest::mouseClick(w->picSurround, Qt::LeftButton, Qt::NoModifier, outside);
    QCOMPARE(w->wlCurObj(), -1);
    QVERIFY(!doc().Objects[0].Selected);
    QCOMPARE(w->lblPropertyCaption->text(), QStringLiteral("객체를 새로 만들거나, 선택하세요."));
    QVERIFY(!w->lblHndl[0]->isVisible());
}

// ---------------------------------------------------------------------------
// Moving and resizing

void TstDesigner::dragStopsAtTheEdge()
{
    // The right edge an object may reach but not pass.
    const double labelWidth = mm(100);
    openDesign(sheet(100, 50), {rectMm(70, 10, 20, 10), rectMm(10, 30, 10, 10)});
    QTest::mousePress(w->picWork, Qt::LeftButton, Qt::NoModifier, atMm(75, 15));
    // Asks for 65 mm to the right where only 10 mm are left, since the object ends at 90 of 100
    // mm.
    QTest::mouseMove(w->picWork, atMm(140, 15));
    // The outline moves with the mouse, already stopped at the edge.
    QCOMPARE(w->drag().kind, OverlayDrag::Kind::Move);
    QCOMPARE(
        float(w->drag().offset.x()), float(labelWidth - (doc().Objects[0].Left + doc().Objects[0].Width)));
    QTest::mouseRelease(w->picWork, Qt::LeftButton, Qt::NoModifier, atMm(140, 15));
    QCOMPARE(doc().Objects[0].Left + doc().Objects[0].Width, float(labelWidth));
    // Exactly equal, because the mouse stayed at the same height and stopping at the right edge
    // must not touch the other direction.
    QCOMPARE(doc().Objects[0].Top, mm(10));
    QVERIFY(doc().Modified);

    // Two objects: the one nearest the edge stops both.
    openDesign(sheet(100, 50), {rectMm(10, 10, 10, 10), rectMm(80, 30, 10, 10)});
    // The first object is selected already from opening, so Shift adds the second to it.
    click(atMm(85, 35), Qt::ShiftModifier);
    QVERIFY(w->multiSelect());
    // The mouse asks for 50 mm. The second object ends at 90 mm and allows 10, so the first may
    // move only from 10 to 20 mm and the distance between them is kept.
    drag(atMm(15, 15), atMm(65, 15));
    QCOMPARE(doc().Objects[1].Left + doc().Objects[1].Width, float(labelWidth));
    QVERIFY(std::abs(doc().Objects[0].Left - (mm(10) + mm(10))) < 0.01);
}

// The lock stops the mouse and the Delete key but not the arrow keys. Moves, handles and deletion
// are each tried on a locked design.
void TstDesigner::designLock()
{
    openDesign(sheet(100, 50), {rectMm(30, 10, 20, 10), rectMm(60, 30, 10, 10)});
    w->mnu_Lock->trigger();
    QVERIFY(w->designLocked());
    // Read before the drag, and used again at the end as the starting point of the key step.
    const float left = doc().Objects[0].Left;
    QTest::mousePress(w->picWork, Qt::LeftButton, Qt::NoModifier, atMm(35, 15));
    QTest::mouseMove(w->picWork, atMm(60, 20));
    QCOMPARE(w->drag().kind, OverlayDrag::Kind::None); // no outline
    QTest::mouseRelease(w->picWork, Qt::LeftButton, Qt::NoModifier, atMm(60, 20));
    QCOMPARE(doc().Objects[0].Left, left);
    QVERIFY(doc().Modified); // the release still took a snapshot

    // Handles do nothing either.
    QTest::mousePress(w->lblHndl[6], Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    QTest::mouseMove(w->lblHndl[6], QPoint(60, 60));
    QTest::mouseRelease(w->lblHndl[6], Qt::LeftButton, Qt::NoModifier, QPoint(60, 60));
    // Handle 6 is the one at the bottom-right corner, so a resize would have shown in the width.
    QCOMPARE(doc().Objects[0].Width, mm(20));

    // Delete does nothing, and takes no snapshot.
    doc().Modified = false;
    activate();
    QTest::keyClick(w->picWork, Qt::Key_Delete);
    QCOMPARE(doc().Objects.size(), 2);
    QVERIFY(!doc().Modified);

    // The keys still move: Ctrl+Left is 5 mm.
    QTest::keyClick(w->picWork, Qt::Key_Left, Qt::ControlModifier);
    // A key step counts 57 twips to the millimetre, not 56.69, so five millimetres are 285 twips.
    QCOMPARE(doc().Objects[0].Left, left - 5 * 57);
}

// Each row states where the objects stand after one key press. Without Ctrl the step is 57 twips,
// with it 285; near an edge the step shrinks to the space that is left.
void TstDesigner::keyboardSteps_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<QList<LabelObject>>("objects"); // all selected
    QTest::addColumn<QList<QPointF>>("expected"); // Left, Top of each
    const double labelW = mm(100), labelH = mm(50);
    // 0.5 mm is about 28 twips, less than a step of 57, so the object has to stop at 0 and not go
    // to -29.
    const LabelObject nearTop = rectMm(20, 0.5, 10, 10);
    const LabelObject nearLeft = rectMm(0.5, 20, 10, 10);
    const LabelObject other = rectMm(40, 20, 10, 10);
    // Leaves 0.3 mm, about 17 twips, to the right edge: less than the plain step.
    const LabelObject nearRight
        = shape(ObjectType::Rectangle, labelW - mm(10) - mm(0.3), mm(10), mm(10), mm(10));
    // Leaves 1.5 mm, about 85 twips, which is more than a plain step but less than the 285 of a
    // Ctrl step.
    const LabelObject nearBottom
        = shape(ObjectType::Rectangle, mm(10), labelH - mm(10) - mm(1.5), mm(10), mm(10));
    QTest::newRow("up onto the top edge") << int(Qt::Key_Up) << false << QList<LabelObject> {nearTop}
                                          << QList<QPointF> {QPointF(nearTop.Left, 0)};
    // The object closest to the edge limits the group: both move by the 28 twips of the first, not
    // by 285, and keep their distance.
    QTest::newRow("ctrl-left onto the left edge, the other along")
        << int(Qt::Key_Left) << true << QList<LabelObject> {nearLeft, other}
        << QList<QPointF> {QPointF(0, nearLeft.Top), QPointF(other.Left - nearLeft.Left, other.Top)};
    QTest::newRow("down one millimetre") << int(Qt::Key_Down) << false << QList<LabelObject> {other}
                                         << QList<QPointF> {QPointF(other.Left, other.Top + 57)};
    QTest::newRow("right onto the right edge")
        << int(Qt::Key_Right) << false << QList<LabelObject> {nearRight}
        << QList<QPointF> {QPointF(labelW - mm(10), nearRight.Top)};
    QTest::newRow("ctrl-down onto the bottom edge")
        << int(Qt::Key_Down) << true << QList<LabelObject> {nearBottom}
        << QList<QPointF> {QPointF(nearBottom.Left, labelH - mm(10))};
}

void TstDesigner::keyboardSteps()
{
    QFETCH(int, key);
    QFETCH(bool, ctrl);
    QFETCH(QList<LabelObject>, objects);
    QFETCH(QList<QPointF>, expected);
    openDesign(sheet(100, 50), objects);
    // Opening selects only the first object, so a group has to be selected before the key is
    // pressed.
    if (objects.size() > 1)
        w->mnu_SelAll->trigger();
    activate();
    QTest::keyClick(w->picWork, Qt::Key(key), ctrl ? Qt::ControlModifier : Qt::NoModifier);
    for (int i = 0; i < expected.size(); ++i) {
        // The tolerance covers the rounding of float values; the message prints the position
        // actually found.
        QVERIFY2(std::abs(doc().Objects[i].Left - expected[i].x()) < 0.01,
            qPrintable(QString::number(doc().Objects[i].Left)));
        QVERIFY2(std::abs(doc().Objects[i].Top - expected[i].y()) < 0.01,
            qPrintable(QString::number(doc().Objects[i].Top)));
    }
    // A move is a change, though not an undo step.
    QVERIFY(doc().Modified);
    // Arrow keys take no snapshot, so Undo has nothing to return to after them.
    QVERIFY(!w->model().hasUndo());
}

// Four drags' worth of rules on one box: a side follows the mouse, a size stops at zero without
// turning over, Undo brings the box back, and the label's corner is a limit.
void TstDesigner::resizeWithHandles()
{
    // A box on whole pixels: 600, 300, 900 x 450 twips.
    openDesign(sheet(100, 50), {shape(ObjectType::Rectangle, 600, 300, 900, 450)});
    SelectionHandle *h2 = w->lblHndl[2];
    SelectionHandle *h6 = w->lblHndl[6];
    QVERIFY(h2->isVisible() && h6->isVisible());
    // Centred on the corners: handle 2 on (40, 20) px, handle 6 on (100, 50) px.
    QCOMPARE(h2->geometry().center(), QPoint(40, 20) - QPoint(1, 1));
    // A handle begins 3 pixels before its corner, the 45 twips used in zoomBox(), so (100, 50)
    // gives (97, 47).
    QCOMPARE(h6->geometry().topLeft(), QPoint(97, 47));

    // Handle 7 dragged 10 px right: 150 twips wider.
    SelectionHandle *h7 = w->lblHndl[7];
    // Points are relative to the handle. From x = 3 to x = 13 is 10 pixels or 150 twips, which
    // makes 900 into 1050.
    QTest::mousePress(h7, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    QTest::mouseMove(h7, QPoint(13, 3));
    QCOMPARE(w->drag().kind, OverlayDrag::Kind::Resize);
    QTest::mouseRelease(h7, Qt::LeftButton, Qt::NoModifier, QPoint(13, 3));
    QCOMPARE(doc().Objects[0].Width, 1050.0f);
    // A drag on the right side must leave the opposite edge where it is.
    QCOMPARE(doc().Objects[0].Left, 600.0f);

    // Handle 6 dragged above and left of handle 2: nothing is left of the box.
    const QPoint target = h2->pos() - QPoint(20, 20);
    QTest::mousePress(h6, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    // Subtracting the handle's own position turns the target into coordinates relative to the
    // handle, which is what QTest expects. It is worked out again for the release in case the
    // handle has moved meanwhile.
    QTest::mouseMove(h6, target - h6->pos());
    QTest::mouseRelease(h6, Qt::LeftButton, Qt::NoModifier, target - h6->pos());
    const LabelObject &o = doc().Objects[0];
    // The box stops at zero size and is not turned over, so Left and Top still name the corner
    // under handle 2.
    QCOMPARE(o.Width, 0.0f);
    QCOMPARE(o.Height, 0.0f);
    QCOMPARE(o.Left, 600.0f);
    QCOMPARE(o.Top, 300.0f);
    QVERIFY(doc().Modified);
    // Returns to the state before the last drag only: the width is 1050 from the first resize, not
    // the original 900.
    w->mnu_Undo->trigger();
    QCOMPARE(doc().Objects[0].Width, 1050.0f);
    QCOMPARE(doc().Objects[0].Height, 450.0f);

    // Handle 2 dragged past the label's corner stops at it.
    w->model().SelectObject(0);
    // The selection was made in the model directly, so the handles are placed by a call of their
    // own.
    w->PlaceHandles();
    QTest::mousePress(h2, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    QTest::mouseMove(h2, QPoint(-200, -200));
    QTest::mouseRelease(h2, Qt::LeftButton, Qt::NoModifier, QPoint(-200, -200));
    QCOMPARE(doc().Objects[0].Left, 0.0f);
    QCOMPARE(doc().Objects[0].Top, 0.0f);
    // The right edge stays at 600 + 1050 = 1650 while the left one goes to 0, so the width becomes
    // 1650.
    QCOMPARE(doc().Objects[0].Width, 1650.0f);
}

// Objects later in the list lie on top, so changing the order means moving an object within the
// list. A command that would change nothing must leave neither a change nor an undo step.
void TstDesigner::frontAndBack()
{
    openDesign(sheet(100, 50), {rectMm(5, 5, 10, 10), rectMm(25, 5, 10, 10), rectMm(45, 5, 10, 10)});
    click(atMm(50, 10));
    QCOMPARE(w->wlCurObj(), 2);
    // Cleared after the click so that the check below sees the effect of the command alone.
    doc().Modified = false;
    w->toolButton(QStringLiteral("keyZOrderF"))->trigger();
    QCOMPARE(w->wlCurObj(), 2);
    QVERIFY(!doc().Modified);
    QVERIFY(!w->model().hasUndo());
    click(atMm(10, 10));
    doc().Modified = false;
    w->mnu_ZOrder[1]->trigger();
    QVERIFY(!doc().Modified);
    QVERIFY(!w->model().hasUndo());

    // From the start to the front: the others move down one place.
    const QList<LabelObject> before = doc().Objects;
    // The order 0, 1, 2 becomes 1, 2, 0: the first object goes to the end and the current index
    // has to go with it, from 0 to 2.
    w->mnu_ZOrder[0]->trigger();
    QCOMPARE(w->wlCurObj(), 2);
    QCOMPARE(doc().Objects[2].Left, before[0].Left);
    QCOMPARE(doc().Objects[0].Left, before[1].Left);
    QVERIFY(doc().Objects[2].Selected && !doc().Objects[0].Selected);
    QVERIFY(doc().Modified);
    // And back again.
    w->toolButton(QStringLiteral("keyZOrderB"))->trigger();
    QCOMPARE(w->wlCurObj(), 0);
    QCOMPARE(doc().Objects[0].Left, before[0].Left);
}

// The chosen entry's position becomes the style in Tag. For a picture, an amount of 100 in Tag is
// a mark of its own that has to survive the choice.
void TstDesigner::popupStyleEntries()
{
    LabelObject picture = rectMm(50, 5, 30, 30);
    // Changes the type of a rectangle that is already built, which is a short way to a picture
    // with a known box.
    picture.setType(ObjectType::Picture);
    picture.Tag = 102;
    openDesign(sheet(100, 50), {rectMm(5, 5, 30, 30), picture});
    QTest::mousePress(w->picWork, Qt::RightButton, Qt::NoModifier, atMm(10, 10));
    QTest::mouseRelease(w->picWork, Qt::RightButton, Qt::NoModifier, atMm(10, 10));
    QCOMPARE(w->pop_Tag[3]->text(), QStringLiteral("정사각형(채우기)"));
    w->pop_Tag[3]->trigger();
    w->mnu_Popup->hide();
    // The fourth entry has position 3, and that is the value stored.
    QCOMPARE(int(doc().Objects[0].Tag), 3);
    QVERIFY(doc().Modified);

    // A picture kept off paper stays so when its fit changes.
    QTest::mousePress(w->picWork, Qt::RightButton, Qt::NoModifier, atMm(60, 10));
    QTest::mouseRelease(w->picWork, Qt::RightButton, Qt::NoModifier, atMm(60, 10));
    // A picture offers fewer styles than a rectangle, so the fourth action is hidden for it.
    QVERIFY(!w->pop_Tag[3]->isVisible());
    QCOMPARE(w->pop_Tag[0]->text(), QStringLiteral("테두리 영역에 맞춥니다."));
    w->pop_Tag[0]->trigger();
    w->mnu_Popup->hide();
    // Tag 102 is 100 plus fit 2. Entry 0 replaces the fit and keeps the 100; a plain 0 would have
    // lost the mark.
    QCOMPARE(int(doc().Objects[1].Tag), 100);
}

// ---------------------------------------------------------------------------
// Edit commands

void TstDesigner::undoSwapsTwoStates()
{
    openDesign(sheet(100, 50), {rectMm(10, 10, 20, 10)});
    // Moves the object 20 mm to the right, from 10 to about 30 mm; the rounding of the mouse
    // points to pixels accounts for the tolerance below.
    drag(atMm(15, 15), atMm(35, 15));
    const float moved = doc().Objects[0].Left;
    QVERIFY(std::abs(moved - mm(30)) <= 15);
    activate();
    QTest::keyClick(w->picWork, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(doc().Objects[0].Left, mm(10));
    // A second undo does not go further back but returns to the moved state: undo exchanges the
    // current state with the one kept. The toolbar button then exchanges them again.
    QTest::keyClick(w->picWork, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(doc().Objects[0].Left, moved);
    w->toolButton(QStringLiteral("keyUndo"))->trigger();
    QCOMPARE(doc().Objects[0].Left, mm(10));
}

// Whatever the last command, the object with the handles is the one copy, paste and
// delete take, and its guide lines are drawn.
void TstDesigner::handlesShowWhatCommandsTake()
{
    openDesign(sheet(100, 50), {shape(ObjectType::Rectangle, 600, 300, 900, 450)});
    activate();
    SelectionHandle *h7 = w->lblHndl[7];
    // The resize is there to give Undo something to take back.
    QTest::mousePress(h7, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    QTest::mouseMove(h7, QPoint(13, 3));
    QTest::mouseRelease(h7, Qt::LeftButton, Qt::NoModifier, QPoint(13, 3));
    QCOMPARE(doc().Objects[0].Width, 1050.0f);

    // The first handle stands for the whole set.
    auto handlesShown = [this] {
        return w->lblHndl[0]->isVisible();
    };
    QTest::keyClick(w->picWork, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(doc().Objects[0].Width, 900.0f);
    QVERIFY(handlesShown());
    QVERIFY(doc().Objects[0].Selected);
    QVERIFY(!w->currentOverlay().lines.isEmpty()); // guide lines
    // Copy needs a selected object, so this works only if the undo has left the selection in
    // place.
    QTest::keyClick(w->picWork, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(w->picWork, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(doc().Objects.size(), 2);
    // Right after the paste the handles are still on a selected object.
    QVERIFY(handlesShown());
    QVERIFY(doc().Objects[w->wlCurObj()].Selected);
    QTest::keyClick(w->picWork, Qt::Key_Delete);
    QCOMPARE(doc().Objects.size(), 1);
    // Undo of the delete: the handles again on what the next command takes.
    QTest::keyClick(w->picWork, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(doc().Objects.size(), 2);
    QVERIFY(handlesShown());
    QTest::keyClick(w->picWork, Qt::Key_Delete);
    // If the undo had restored the objects without a selection, Delete would have removed nothing
    // and the count would still be 2.
    QCOMPARE(doc().Objects.size(), 1);
}

// The preview draws at its own reduction; the designer's overlay (drawn in twips at the
// designer's scale) keeps its size while the preview is open and after.
void TstDesigner::overlayKeepsTheDesignerScaleUnderThePreview()
{
    // Starts at 0, so the comparison below also fails if the hook never ran or gave up early.
    float scaleDuringPreview = 0;
    // Runs within the trigger of the preview command. The preview lives on the stack and is gone
    // when the hook returns.
    designerDialogs().showPreview = [&scaleDuringPreview](QWidget *parent) {
        frmPreView preview(parent, false);
        QVERIFY(preview.PreparePreviewPage(true));
        preview.show();
        // Lets the preview paint itself before the shared scale is read, since a scale changed by
        // painting would not show earlier.
        QCoreApplication::processEvents();
        scaleDuringPreview = sharedScale().ViewScale;
    };
    openDesign(sheet(100, 50), {rectMm(10, 10, 20, 10)});
    w->mnuPreView->trigger();
    QCOMPARE(scaleDuringPreview, 1.0f);
    QCOMPARE(w->viewScale(), 1.0f);
}

// Pasting moves the copied group so that its top-left corner lands at the label's corner, with the
// distances inside the group kept.
void TstDesigner::copyPasteToTopLeft()
{
    openDesign(sheet(100, 60), {rectMm(30, 40, 10, 10), rectMm(50, 45, 10, 10)});
    QVERIFY(!w->mnu_Paste->isEnabled());
    activate();
    w->mnu_SelAll->trigger();
    QTest::keyClick(w->picWork, Qt::Key_C, Qt::ControlModifier);
    QVERIFY(w->mnu_Paste->isEnabled());
    QVERIFY(w->toolButton(QStringLiteral("keyPaste"))->isEnabled());
    // Remembered because pasting a group must leave the current object alone.
    const int current = w->wlCurObj();
    // Pasted twice, since the second paste must land on the same place and not be shifted. The new
    // pairs have indices 2 and 3, then 4 and 5.
    for (int round = 1; round <= 2; ++round) {
        QTest::keyClick(w->picWork, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(doc().Objects.size(), 2 + 2 * round);
        const LabelObject &a = doc().Objects[2 * round];
        const LabelObject &b = doc().Objects[2 * round + 1];
        // Whole twips: (30, 40) mm becomes (0, 0) within a twip.
        QVERIFY(std::abs(a.Left) < 1 && std::abs(a.Top) < 1);
        // The second object keeps its distance to the first: 50 - 30 = 20 mm across and 45 - 40 =
        // 5 mm down.
        QVERIFY(std::abs(b.Left - mm(20)) < 1 && std::abs(b.Top - mm(5)) < 1);
        QVERIFY(!a.Selected && !b.Selected);
    }
    QCOMPARE(w->wlCurObj(), current);
    // The originals stay where they were.
    QCOMPARE(doc().Objects[0].Left, mm(30));
}

void TstDesigner::deleteLastObject()
{
    openDesign(sheet(100, 50), {rectMm(5, 5, 10, 10), rectMm(25, 5, 10, 10), rectMm(45, 5, 10, 10)});
    click(atMm(50, 10));
    activate();
    QTest::keyClick(w->picWork, Qt::Key_Delete);
    QCOMPARE(doc().Objects.size(), 2);
    // The index 2 no longer exists after the deletion, so the selection falls back to the new last
    // object.
    QCOMPARE(w->wlCurObj(), 1);
    QVERIFY(doc().Objects[1].Selected);
    QCOMPARE(doc().Objects[1].Left, mm(25));
    QVERIFY(w->lblHndl[0]->isVisible());
    // The popup and the menu entry do the same as the key. Each takes the object that is current
    // after the previous deletion, so no click is needed between them.
    w->pop_Delete->trigger();
    w->mnu_Delete->trigger();
    QVERIFY(doc().Objects.isEmpty());
    QCOMPARE(w->wlCurObj(), -1);
    QVERIFY(!w->mnu_Delete->isEnabled());
    QVERIFY(!w->toolButton(QStringLiteral("keyCut"))->isEnabled());
    // Undo brings the last one back.
    w->mnu_Undo->trigger();
    // Only the last of the three deletions is undone.
    QCOMPARE(doc().Objects.size(), 1);
}

// Next and previous walk through the list in a circle, and with nothing selected the walk
// backwards starts at the end.
void TstDesigner::selectionWrapsAround()
{
    openDesign(sheet(100, 50), {rectMm(5, 5, 10, 10), rectMm(25, 5, 10, 10), rectMm(45, 5, 10, 10)});
    click(atMm(50, 10));
    QCOMPARE(w->wlCurObj(), 2);
    w->toolButton(QStringLiteral("keySelNext"))->trigger();
    QCOMPARE(w->wlCurObj(), 0);
    QVERIFY(doc().Objects[0].Selected && !doc().Objects[2].Selected);
    click(atMm(90, 40));
    QCOMPARE(w->wlCurObj(), -1);
    w->mnu_SelPrev->trigger();
    QCOMPARE(w->wlCurObj(), 2);
    w->mnu_SelPrev->trigger();
    QCOMPARE(w->wlCurObj(), 1);
    // Select all with one object selects it as a multi-selection.
    openDesign(sheet(100, 50), {rectMm(5, 5, 10, 10)});
    w->mnu_SelNext->trigger(); // fewer than two: nothing
    QCOMPARE(w->wlCurObj(), 0);
    w->toolButton(QStringLiteral("keySelAll"))->trigger();
    QVERIFY(w->multiSelect());
    QCOMPARE(w->lblPropertyCaption->text(), QStringLiteral("다중 선택 중입니다. 속성을 지정할 수 없습니다."));
}

// ---------------------------------------------------------------------------
// Scrolling

void TstDesigner::autoScrollWhileDragging()
{
    // Small enough that the label does not fit: 200 mm at 200 % are 1512 pixels.
    w->resize(800, 600);
    openDesign(sheet(200, 150), {rectMm(5, 5, 20, 20)});
    setZoom(QStringLiteral("200%"));
    QVERIFY(w->hscBorder->isEnabled());
    QCOMPARE(w->hscBorder->value(), 0);
    const QPoint from = atMm(15, 15);
    // 20 pixels past the visible part. The label is scrolled to 0 here, so its coordinates and
    // those of the surround agree.
    const QPoint beyond(w->picSurround->width() + 20, from.y());
    QTest::mousePress(w->picWork, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(w->picWork, beyond);
    QCOMPARE(w->hscBorder->value(), 30 * 15); // 30 screen pixels
    // The label moves against the bar: 450 twips of scrolling put it 30 pixels to the left.
    QCOMPARE(w->picWork->x(), -30);
    // Steps closer than 0.1 s are skipped.
    QTest::mouseMove(w->picWork, beyond + QPoint(1, 0));
    QCOMPARE(w->hscBorder->value(), 30 * 15);
    // Longer than the 0.1 s between two steps, so the next move scrolls again.
    QTest::qWait(120);
    QTest::mouseMove(w->picWork, beyond + QPoint(60, 0));
    // Two steps of 30 pixels, however far outside the mouse is: 900 twips, or 7.94 mm of the label
    // at 200 %.
    QCOMPARE(w->hscBorder->value(), 60 * 15);
    QTest::mouseRelease(w->picWork, Qt::LeftButton, Qt::NoModifier, beyond + QPoint(60, 0));
    // The ruler follows: it starts at the millimetre now at the surround's edge.
    QVERIFY(std::abs(w->picHRuler->startMm() - 900 / (TwipsPerMm * 2)) < 1e-5);
}

void TstDesigner::selectNextScrollsIntoView()
{
    w->resize(800, 600);
    openDesign(sheet(200, 150), {rectMm(5, 5, 20, 20), rectMm(170, 120, 20, 20)});
    setZoom(QStringLiteral("200%"));
    // Goes from the first object to the second, which lies far outside the visible part at this
    // zoom.
    w->mnu_SelNext->trigger();
    QCOMPARE(w->wlCurObj(), 1);
    const double tpp = w->twipsPerPixel();
    const double right = (mm(190)) * 2;
    const double bottom = (mm(140)) * 2;
    // The bar's value plus the visible width is the right end of what can be seen. The one twip
    // allows for bars that hold whole numbers.
    QVERIFY(w->hscBorder->value() + w->picSurround->width() * tpp >= right - 1);
    QVERIFY(w->vscBorder->value() + w->picSurround->height() * tpp >= bottom - 1);
    // Back to the first: its left and top edges at the surround's edges.
    w->mnu_SelNext->trigger();
    QCOMPARE(w->hscBorder->value(), 283 * 2);
    // 5 mm is 283.46 twips. The expected 566 is the whole 283 doubled by the zoom, not 566.9
    // rounded up.
    QCOMPARE(w->vscBorder->value(), 283 * 2);
}

// ---------------------------------------------------------------------------
// Zoom, layout and rulers

void TstDesigner::zoomBox_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("title"); // of the message, empty: none
    QTest::addColumn<QString>("boxText");
    QTest::addColumn<float>("scale");
    // A value outside the range falls back to 100 %, not to the 150 % the test has set before.
    QTest::newRow("300 is out of range") << "300"
                                         << "보기 비율 지정 오류"
                                         << "100%" << 1.0f;
    QTest::newRow("10% is out of range") << "10%"
                                         << "보기 비율 지정 오류"
                                         << "100%" << 1.0f;
    // Text that is no number leaves the scale at 150 % and stays in the box to be corrected.
    QTest::newRow("letters change nothing") << "abc"
                                            << "비율 입력 오류"
                                            << "abc" << 1.5f;
    QTest::newRow("80 applies 80 %") << "80"
                                     << ""
                                     << "80%" << 0.8f;
    // Zero lies below the lowest zoom yet gives no message: it counts as 100 %, while the box goes
    // on showing what was typed.
    QTest::newRow("0% applies 100 %") << "0%"
                                      << ""
                                      << "0%" << 1.0f;
}

// Each row starts from 150 %, so that a refused entry can be told from one that falls back to 100
// %.
void TstDesigner::zoomBox()
{
    QFETCH(QString, typed);
    QFETCH(QString, title);
    QFETCH(QString, boxText);
    QFETCH(float, scale);
    openDesign(sheet(100, 50), {rectMm(10, 10, 20, 10)});
    // Start from an entry of the list.
    const int entry = w->cboReduce->findText(QStringLiteral("150%"));
    w->cboReduce->setCurrentIndex(entry);
    // QComboBox sends this signal only for a choice made by the user, not for setCurrentIndex(),
    // so the test sends it itself.
    emit w->cboReduce->activated(entry);
    QCOMPARE(w->viewScale(), 1.5f);
    // 100 mm is 5669.3 twips; times 1.5 and divided by 15 that is 566.9, so 567 pixels.
    QCOMPARE(w->picWork->width(), int(std::nearbyint(mm(100) * 1.5 / 15)));

    MessageSink sink;
    setZoom(typed);
    QCOMPARE(sink.count(), title.isEmpty() ? 0 : 1);
    if (!title.isEmpty()) {
        QCOMPARE(sink.last().title, title);
        QCOMPARE(sink.last().text,
            title == QStringLiteral("비율 입력 오류")
                ? QStringLiteral("입력하신 값이 숫자가 아닙니다.\n다시 입력하십시요")
                : QStringLiteral("보기 비율은 25%에서 200%까지의 값만 지정할 수 있습니다."));
    }
    QCOMPARE(w->cboReduce->currentText(), boxText);
    QCOMPARE(w->viewScale(), scale);
    QCOMPARE(w->picWork->width(), int(std::nearbyint(mm(100) * scale / 15)));
    // The handles follow the zoom.
    QCOMPARE(w->lblHndl[2]->x(), int(std::nearbyint((mm(10) * scale - 45) / 15)));
}

// Follows one window through a small label, a zoomed one, a round one and one too large for the
// surround, then through the rulers and the status bar. The 200 % set on the way stays in force
// for the labels opened after it.
void TstDesigner::layoutFollowsZoomAndRulers()
{
    openDesign(sheet(100, 50), {});
    QVERIFY(std::abs(w->workAreaTwips().width() - 5669.3) < 0.1);
    QVERIFY(std::abs(w->workAreaTwips().height() - 2834.6) < 0.1);
    // 5669.3 / 15 = 377.95 and 2834.6 / 15 = 188.97, each rounded to the nearest pixel.
    QCOMPARE(w->picWork->size(), QSize(378, 189));
    // The shadow: 0.2 x 50 mm = 10 pixels, 150 twips, right and below.
    QCOMPARE(sharedScale().ShadowOffset, 150);
    QCOMPARE(w->shpShadow->pos() - w->picWork->pos(), QPoint(10, 10));
    // A label smaller than the surround sits in its middle, shadow included.
    const QSize surround = w->picSurround->size();
    QCOMPARE(
        w->picWork->pos(), QPoint((surround.width() - 378 - 10) / 2, (surround.height() - 189 - 10) / 2));
    QVERIFY(!w->hscBorder->isEnabled() && !w->vscBorder->isEnabled());

    setZoom(QStringLiteral("200%"));
    QCOMPARE(w->picWork->size(), QSize(756, 378));
    // The shadow's distance grows with the zoom, from 10 to 20 pixels.
    QCOMPARE(w->shpShadow->pos() - w->picWork->pos(), QPoint(20, 20));

    // A round label's shadow is round.
    openDesign(sheet(60, 60, 2), {});
    QCOMPARE(w->shpShadow->shape(), 2);

    // A label larger than the surround: the bars scroll, up to the shadow.
    openDesign(sheet(200, 150), {});
    QVERIFY(w->hscBorder->isEnabled() && w->vscBorder->isEnabled());
    // The visible width in twips, the unit the scroll bars count in.
    const int inner = int(std::nearbyint(w->picSurround->width() * 15.0));
    // The hidden part of the label plus the shadow. For a side of 150 mm the shadow is 0.2 x 150 =
    // 30 pixels or 450 twips, doubled by the zoom.
    QCOMPARE(w->hscBorder->maximum(), int(std::nearbyint(mm(200) * 2 - inner + 450 * 2)));
    QCOMPARE(w->hscBorder->singleStep(), 100);
    QCOMPARE(w->hscBorder->pageStep(), 1000);
    w->hscBorder->setValue(1500);
    // 1500 twips at 15 to the pixel.
    QCOMPARE(w->picWork->x(), -100);
    // The shadow scrolls with the label and keeps its distance of 900 / 15 = 60 pixels.
    QCOMPARE(w->shpShadow->x(), -100 + 60);
    // A resize scrolls back to the top-left corner.
    w->resize(w->width() - 10, w->height());
    QCOMPARE(w->hscBorder->value(), 0);
    QCOMPARE(w->picWork->x(), 0);

    // Hiding the rulers moves the surround up and left by their sizes.
    const QPoint withRulers = w->picBorder->pos();
    QCOMPARE(withRulers, QPoint(w->picVRuler->width(), w->picHRuler->height()));
    QCOMPARE(w->picHRuler->height(), 16); // 240 twips
    QCOMPARE(w->picVRuler->width(), 20); // 300 twips
    w->mnu_Ruler->trigger();
    QVERIFY(!w->picHRuler->isVisible());
    QCOMPARE(w->picBorder->pos(), QPoint(0, 0));
    w->mnu_Ruler->trigger();
    QCOMPARE(w->picBorder->pos(), withRulers);

    // The status panels: 30 % (at most 3000 twips) and 25 % (at most 2500 twips).
    const int bar = w->statusBar()->width();
    // 3000 twips are 200 pixels: on a bar of 1000 pixels the 30 % would be 300, so the limit
    // applies.
    QCOMPARE(w->keyLabelStyle->width(), std::min(int(bar * 0.3), 200));
    QCOMPARE(w->keyDBName->width(), std::min(int(bar * 0.25), int(std::nearbyint(2500 / 15.0))));
    QCOMPARE(w->keyLabelStyle->text(), QStringLiteral("시험 용지"));
}

void TstDesigner::rulerTicksAsDrawn_data()
{
    QTest::addColumn<QString>("zoom");
    // Both ends count, so a step of 2 mm gives 20 / 2 + 1 = 11.
    QTest::addColumn<int>("ticks"); // drawn over the first 20 mm, both ends included
    QTest::newRow("200 %: every millimetre") << "200%" << 21;
    QTest::newRow("100 %: every millimetre") << "100%" << 21;
    QTest::newRow("75 %: every 2 mm") << "75%" << 11;
    QTest::newRow("50 %: every 2 mm") << "50%" << 11;
    QTest::newRow("25 %: every 4 mm") << "25%" << 6;
}

// Reads the ticks off the painted ruler. The bottom row meets long and short ticks alike, while a
// row a little higher meets only the long ones.
void TstDesigner::rulerTicksAsDrawn()
{
    QFETCH(QString, zoom);
    QFETCH(int, ticks);
    openDesign(sheet(100, 50), {});
    setZoom(zoom);
    const QImage ruler = w->picHRuler->grab().toImage();
    // The ruler counts from the label's left edge, wherever the label sits; nothing is
    // ticked over the grey before it.
    const int x0 = w->picWork->x();
    // The label has to sit away from the edge, or there would be no grey part to check next.
    QVERIFY(x0 > 0);
    QCOMPARE(countDarkColumns(ruler, ruler.height() - 1, 0, x0 - 1), 0);
    // The column of the 20 mm tick. At 100 % it lies 1133.9 / 15 = 75.6, so 76 pixels right of the
    // label's edge.
    const int end = x0 + int(std::nearbyint(mm(20) * w->viewScale() / 15));
    QCOMPARE(countDarkColumns(ruler, ruler.height() - 1, x0, end), ticks);
    // The centimetre ticks are long, the steps between short.
    const int row = ruler.height() - 6;
    // The tick at 20 mm belongs to a whole centimetre, so it must reach this higher row.
    QVERIFY(qGray(ruler.pixel(end, row)) < 100);
    // A position that has a tick but is no whole centimetre: 18 mm fits steps of 1 and 2 mm, while
    // steps of 4 mm at 25 % need 16.
    const int stepMm = w->viewScale() < 0.5 ? 16 : 18;
    const int step = x0 + int(std::nearbyint(mm(stepMm) * w->viewScale() / 15));
    QVERIFY(qGray(ruler.pixel(step, ruler.height() - 1)) < 100);
    // Dark at the bottom and light here: the tick exists and is short.
    QVERIFY(qGray(ruler.pixel(step, row)) > 100);
}

void TstDesigner::overlayTogglesRestoreThePicture()
{
    LabelObject turned = rectMm(40, 20, 30, 8);
    turned.setType(ObjectType::Text);
    turned.Tag = 30;
    openDesign(sheet(100, 50), {rectMm(10, 10, 20, 10), turned});
    // The overlay belongs to the selected object, so one is selected before the picture is taken.
    click(atMm(20, 15));
    const QImage before = w->picWork->grab().toImage();
    QVERIFY(!w->currentOverlay().isEmpty());
    // Both options start switched on. Switching one off has to change what is seen, and switching
    // it on again has to give the same pixels, which shows that drawing the overlay leaves nothing
    // behind.
    for (QAction *option : {w->mnu_GuideLine, w->mnu_Region}) {
        option->trigger();
        QVERIFY(!option->isChecked());
        QVERIFY(w->picWork->grab().toImage() != before);
        option->trigger();
        QCOMPARE(w->picWork->grab().toImage(), before);
    }
    // The overlay never becomes part of the label's picture.
    const QImage picture = w->labelPicture();
    // With both options off the overlay is empty, yet the label's own picture must be the same as
    // with them on.
    w->mnu_GuideLine->trigger();
    w->mnu_Region->trigger();
    QVERIFY(w->currentOverlay().isEmpty());
    QCOMPARE(w->labelPicture(), picture);
}

// ---------------------------------------------------------------------------
// Start, file commands, closing

void TstDesigner::startReopensTheLastDesign()
{
    // A document of its own, not the global one, so the objects found later can only have come
    // from the file.
    DesignDocument saved;
    saved.Sheet = sheet(90, 60, 1);
    saved.Objects = {rectMm(10, 10, 20, 10), rectMm(40, 10, 20, 10)};
    const QString path = m_folder.filePath(QStringLiteral("지난번.ald"));
    bool created = false;
    DbError error;
    QVERIFY(WriteDesignFile(saved, path, &created, &error));
    // Without a file on the command line the start opens the first recent file, so both are set
    // here.
    Setting::setRecentFile(0, path);
    setCommandLineText(QString());

    // The start happens in Form_Load(), so the window made by init() gives way to one that has not
    // been through it.
    delete w;
    w = new frmDesign;
    // Has to come before Form_Load(), because the caption set while opening goes to the active
    // main window.
    setActiveMainWindow(w);
    ShowSplash();
    MessageSink sink;
    w->Form_Load();
    QCOMPARE(sink.count(), 0);
    // The splash may be destroyed or merely hidden; either will do, but it must not cover the
    // window.
    QVERIFY(!splashWindow() || !splashWindow()->isVisible());
    QVERIFY(w->isVisible());
    QCOMPARE(doc().Objects.size(), 2);
    QCOMPARE(w->wlCurObj(), 0);
    QCOMPARE(w->windowTitle(), QStringLiteral("지난번.ald-솔빛"));
    QCOMPARE(RecentFiles[0], path);
    QVERIFY(w->recentFiles->mnuRecentFiles[0]->isVisible());
    // 90 mm are 340.2 pixels and 60 mm are 226.8, rounded to 340 and 227.
    QCOMPARE(w->picWork->size(), QSize(340, 227));
    QCOMPARE(w->shpShadow->shape(), 1);
    QCOMPARE(w->cboReduce->currentText(), QStringLiteral("100%"));

    // Without a design to open the label sheet picker comes at once, as for New; until
    // a sheet is chosen the commands that need a design are disabled.
    ScriptedFileUi ui;
    // The scripted dialogs are a local object, so the former ones are kept and put back before it
    // goes out of scope.
    DesignFileUi *previousUi = designFileUi();
    setDesignFileUi(&ui);
    ui.confirmSheet = false;
    // The design is global and would still hold the one just opened; emptied, it shows whether the
    // next start has a design.
    TheDesign().reset();

    // A file that is no design: its message, and the untitled caption.
    const QString broken = m_folder.filePath(QStringLiteral("깨진.ald"));
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("this is not a database");
    file.close();
    setCommandLineText(broken);
    delete w;
    w = new frmDesign;
    setActiveMainWindow(w);
    w->Form_Load();
    // The sink has been in place since the first start, so this is the first message of both
    // starts together.
    QCOMPARE(sink.count(), 1);
    QCOMPARE(sink.last().icon, MessageIcon::Critical);
    QCOMPARE(w->windowTitle(), QStringLiteral("이름없음 - 솔빛"));
    QCOMPARE(ui.sheetRequests, 1);
    // The picker was refused, so the window stays open without a design, with New and Open as the
    // ways on.
    QVERIFY(!w->hasDesign());
    for (QAction *action :
        {w->mnuSave, w->mnuPrint, w->mnuPreView, w->mnu_Obj[1], w->mnu_SelAll, w->mnu_Paste})
        QVERIFY2(!action->isEnabled(), qPrintable(action->objectName()));
    QVERIFY(!w->toolButton(QStringLiteral("keyText"))->isEnabled());
    QVERIFY(!w->toolButton(QStringLiteral("keyPrint"))->isEnabled());
    QVERIFY(w->mnuNew->isEnabled() && w->mnuOpen->isEnabled());

    // A name that does not exist opens nothing and says nothing; the picker comes, and
    // the chosen sheet starts a new design with its text object.
    setCommandLineText(QStringLiteral("/Label"));
    // Connects printing and preview. Without their hooks those two commands stay disabled even
    // with a design, and the checks below expect them enabled.
    installPrintWindows();
    ui.confirmSheet = true;
    ui.nextSheet = sheet(90, 60);
    delete w;
    w = new frmDesign;
    setActiveMainWindow(w);
    w->Form_Load();
    // Still the one message from the broken file, so the missing name added none.
    QCOMPARE(sink.count(), 1);
    QCOMPARE(ui.sheetRequests, 2);
    QVERIFY(w->hasDesign());
    QCOMPARE(doc().Objects.size(), 1);
    QCOMPARE(ui.caption, QStringLiteral("이름없음.ald-솔빛"));
    // Paste is not in this list, because it depends on something having been copied as well as on
    // a design.
    for (QAction *action : {w->mnuSave, w->mnuPrint, w->mnuPreView, w->mnu_Obj[1], w->mnu_SelAll})
        QVERIFY2(action->isEnabled(), qPrintable(action->objectName()));
    QVERIFY(w->toolButton(QStringLiteral("keyText"))->isEnabled());
    setDesignFileUi(previousUi);
    setCommandLineText(QString());
    // The list is global, so the paths of this test are taken out again.
    RecentFiles = {};
}

// Takes one design through New, Save, reopening from the recent list and a cancelled Save as. The
// request counter shows at which steps a file name is asked for.
void TstDesigner::fileCommands()
{
    ScriptedFileUi ui;
    DesignFileUi *previous = designFileUi();
    setDesignFileUi(&ui);
    setActiveMainWindow(w);
    openDesign(sheet(100, 50), {});

    // New: one text object, 8 % in from every edge.
    ui.nextSheet = sheet(90, 60);
    // New asks the scripted picker, which puts the 90 x 60 mm sheet into the design.
    w->mnuNew->trigger();
    QCOMPARE(doc().Objects.size(), 1);
    const LabelObject &text = doc().Objects[0];
    QCOMPARE(int(text.Type), 1);
    QCOMPARE(text.Left, float(0.08 * mm(90)));
    QCOMPARE(text.Top, float(0.08 * mm(60)));
    // 8 % at each side leaves 84 %: on 90 mm that is a margin of 7.2 and a width of 75.6 mm.
    QCOMPARE(text.Width, float(0.84 * mm(90)));
    QCOMPARE(text.Height, float(0.84 * mm(60)));
    QCOMPARE(text.Tag2, -1.0f);
    QCOMPARE(w->wlCurObj(), 0);
    QCOMPARE(ui.caption, QStringLiteral("이름없음.ald-솔빛"));
    QCOMPARE(w->picWork->size(), QSize(340, 227));
    QCOMPARE(w->lblPropertyCaption->text(), QStringLiteral("문자"));

    // Save of the untitled design asks for a name; the new file goes on the recent list.
    const QString path = m_folder.filePath(QStringLiteral("새라벨.ald"));
    ui.nextFile = path;
    w->toolButton(QStringLiteral("keySave"))->trigger();
    QCOMPARE(ui.fileRequests, 1);
    QVERIFY(QFileInfo::exists(path));
    QVERIFY(!doc().Modified);
    QCOMPARE(RecentFiles[0], path);
    QCOMPARE(w->recentFiles->mnuRecentFiles[0]->text(), path);
    // Saved again under its name: no dialog.
    w->mnuSave->trigger();
    QCOMPARE(ui.fileRequests, 1);

    // The recent entry opens the file; a missing one does nothing.
    doc().Objects.clear();
    // The objects were removed from memory only, so the one that returns has been read from the
    // file.
    w->recentFiles->mnuRecentFiles[0]->trigger();
    QCOMPARE(doc().Objects.size(), 1);
    RecentFiles[1] = m_folder.filePath(QStringLiteral("없는파일.ald"));
    MessageSink sink;
    // Called by index and not through the menu entry, after the path was put into the list
    // directly.
    w->mnuRecentFiles_Click(1);
    QCOMPARE(sink.count(), 0);
    QCOMPARE(doc().Objects.size(), 1);
    RecentFiles = {};

    // Save as always asks.
    ui.nextFile.clear(); // cancelled
    w->mnuSaveAs->trigger();
    // The design has a name by now and is still asked for one; the empty answer then ends the
    // command.
    QCOMPARE(ui.fileRequests, 2);
    setDesignFileUi(previous);
}

void TstDesigner::printAndPreviewGoThroughTheirHooks()
{
    openDesign(sheet(100, 50), {});
    // Not connected: the entries are off, and nothing happens.
    QVERIFY(!w->mnuPrint->isEnabled() && !w->mnuPreView->isEnabled() && !w->mnu_Reduce->isEnabled());
    w->mnuPrint->trigger();
    int printed = 0;
    int previewed = 0;
    // Counts its calls through references to local variables; cleanup() removes the hook after
    // they are gone, and nothing triggers it in between.
    designerDialogs().showPrintDialog = [&](QWidget *parent) {
        QCOMPARE(parent, w);
        ++printed;
    };
    designerDialogs().showPreview = [&](QWidget *) {
        ++previewed;
    };
    // Receives the current scale and hands back a percentage; half of 100 % gives 50, so the
    // answer differs from the present zoom.
    designerDialogs().wlGetReduce = [](QWidget *, float scale, int *percent) {
        *percent = int(scale * 100) / 2;
        return true;
    };
    // Puts the three new hooks into effect; the commands had been disabled without them.
    w->updateDesignCommands();
    w->mnuPrint->trigger();
    w->toolButton(QStringLiteral("keyPrint"))->trigger();
    w->mnuPreView->trigger();
    w->toolButton(QStringLiteral("keyPreView"))->trigger();
    // Once from the menu and once from the toolbar, for each of the two commands.
    QCOMPARE(printed, 2);
    QCOMPARE(previewed, 2);
    // The zoom picker writes its percentage into the zoom box.
    w->mnu_Reduce->trigger();
    QCOMPARE(w->cboReduce->currentText(), QStringLiteral("50%"));
    QCOMPARE(w->viewScale(), 0.5f);
}

void TstDesigner::defaultFontAndClosing()
{
    openDesign(sheet(100, 50), {rectMm(10, 10, 20, 10)});
    QCOMPARE(w->wlDefaultFont.name, QStringLiteral("바탕체"));
    // The dialog, answered as a user would: a 20-point bold underlined font in red.
    bool seen = false;
    QTimer::singleShot(0, this, [&seen] {
        auto *dialog = qobject_cast<DefaultFontDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Set only when the dialog was found, so the test can tell a dialog that was answered from
        // one that never opened.
        seen = true;
        QFont font(QStringLiteral("NanumGothic"));
        // An uneven size on purpose: the default font keeps whole points, so 19.6 has to come out
        // as 20.
        font.setPointSizeF(19.6);
        font.setBold(true);
        font.setUnderline(true);
        dialog->fontChooser->setCurrentFont(font);
        dialog->cboColor->setCurrentIndex(dialog->cboColor->findText(QStringLiteral("빨강")));
        // Ends the dialog's own event loop, so that the trigger below returns.
        dialog->accept();
    });
    setZoom(QStringLiteral("50%"));
    // Blocks until the dialog closes. That is why the answer was queued on a timer beforehand: it
    // runs inside the dialog's event loop.
    w->mnuSetDFont->trigger();
    QVERIFY(seen);
    QCOMPARE(w->wlDefaultFont.size, 20);
    // Styles are bits put together, so bold and underlined give 10, the number the settings hold
    // after closing.
    QCOMPARE(w->wlDefaultFont.style, 2 | 8);
    // Red sits in the lowest byte of the colour number, so pure red is 255 and not 0xFF0000.
    QCOMPARE(w->wlDefaultFont.color, 255);
    // The editor's insertion format: the size at the zoom.
    const QTextCharFormat format = w->rtfInput->currentCharFormat();
    // The 20 points of the default font at a zoom of 50 %.
    QCOMPARE(format.fontPointSize(), 10.0);
    QVERIFY(format.fontWeight() >= QFont::Bold && format.fontUnderline());
    QCOMPARE(format.foreground().color(), QColor(255, 0, 0));

    // Closing a changed design asks; Cancel keeps the window.
    doc().Modified = true;
    MessageSink sink;
    // Answers are queued before close(), since the question is asked and answered within that
    // call.
    sink.queueAnswer(MessageButton::Cancel);
    QVERIFY(!w->close());
    QVERIFY(w->isVisible());
    QCOMPARE(sink.last().title, QStringLiteral("파일 저장 확인"));
    QCOMPARE(sink.last().text, QStringLiteral("디자인 파일을 저장하시겠습니까?"));
    // No closes without saving, and the settings are written.
    RecentFiles = {QStringLiteral("/a.ald"), QString(), QString(), QString()};
    sink.queueAnswer(MessageButton::No);
    // Closing is also what writes the settings, so they are read back only after it.
    QVERIFY(w->close());
    QCOMPARE(Setting::defaultFontSize(), 20);
    QCOMPARE(Setting::defaultFontStyle(), 10);
    QCOMPARE(Setting::defaultFontColor(), 255);
    QCOMPARE(Setting::defaultFontName(), w->wlDefaultFont.name);
    QCOMPARE(Setting::recentFile(0), QStringLiteral("/a.ald"));
    // The fourth entry is empty but must be stored all the same, so that an older path there would
    // be overwritten.
    QVERIFY(SettingsStore::contains(QStringLiteral("RecentFile"), QStringLiteral("3")));
    RecentFiles = {};
}

// Supplies the program's main(). The class is declared in this source file, so the output of moc
// for it has to be included here as well.
SOLBIT_ISOLATED_TEST_MAIN(TstDesigner)

#include "tst_designer.moc"
