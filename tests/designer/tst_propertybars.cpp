// The property band's picture, barcode and shape bars and the data list panel on the
// real designer window: what a selection shows, what each control stores (with one undo
// step per change), the corner-ratio warnings, and the panel over an own list.
#include "../common/isolatedmain.h"
#include "designer/designerhooks.h"
#include "designer/designwidgets.h"
#include "designer/frmdesign.h"
#include "designertestsupport.h"
#include "dialogs/colorbox.h"
#include "document/designfile.h"
#include "document/engine/database.h"
#include "document/engine/recordset.h"
#include "listdata/listlinks.h"
#include "listdata/listmerge.h"
#include "listdata/listsource.h"
#include "render/fieldmerge.h"
#include "shell/appfolder.h"
#include "shell/barcodetypes.h"
#include "shell/message.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

namespace {

// Each object gets the same place and size, 5 mm in and 30 x 20 mm, so several in one design cover
// one another; the tests therefore select by index and not with the mouse. tag, tag2 and cont mean
// something else for each kind: style and fill, line width and corner ratio for shapes, or type,
// option bits and font with text for barcodes.
LabelObject object(ObjectType type, qint16 tag, float tag2, const QString &cont = QString())
{
    LabelObject o;
    o.setType(type);
    o.Left = mm(5);
    o.Top = mm(5);
    o.Width = mm(30);
    o.Height = mm(20);
    o.Tag = tag;
    o.Tag2 = tag2;
    o.Cont = cont;
    return o;
}

// The open dialog answered with a chosen file; the ODBC source and table named.
class ChosenFileUi : public ListSourceUi
{
public:
    // Set before the menu entry is triggered; askListFile hands it back as the user's choice.
    QString file;
    QString dsn;
    QString table;
    QString askListFile(const FileRequest &, int *filterIndex) override
    {
        *filterIndex = 1;
        return file;
    }
    void wlGetSepText(int *, QString *, bool *) override { }
    QString SelectList(const QStringList &, bool RetStr, const QString &, int) override
    {
        // One fixed answer whatever entries are offered: the table's name when a string is wanted,
        // otherwise the text "0".
        return RetStr ? table : QStringLiteral("0");
    }
    QString askOdbcDataSource() override { return dsn; }
    void closeSplash() override { }
};

// An own list of count records named 사람1, 사람2 …; every third one ticked.
bool makeList(const QString &path, int count)
{
    FieldDef name;
    name.name = QStringLiteral("이름");
    name.type = FieldType::Text;
    name.size = 255;
    auto db = Database::create(path, ListSource::listLocale());
    // All records go into one transaction that is committed only at the end; a failure on the way
    // returns false without reaching the commit.
    if (!db || !db->createTable(ListSource::ownListTable({name})) || !db->beginTrans())
        return false;
    auto rs = db->openRecordset(QStringLiteral("DATA1"), RecordsetType::Table);
    for (int i = 1; i <= count; ++i) {
        // The tick follows the record number counted from 1, so records 3 and 6 are ticked, which
        // are rows 2 and 5 in the panel.
        if (!rs->addNew() || !rs->setValue(QStringLiteral("이름"), QStringLiteral("사람%1").arg(i))
            || !rs->setValue(QStringLiteral("인쇄선택"), i % 3 == 0) || !rs->update())
            return false;
    }
    // The recordset is let go before the commit, so no table is still open for writing when the
    // transaction ends.
    rs.reset();
    return db->commitTrans();
}

// Reads the tick through a database object of its own, so it tells what has reached the file and
// not what the linked recordset holds in memory. False also stands for a file that does not open
// or a serial number without a record.
bool storedTick(const QString &path, qint64 serial)
{
    auto db = Database::open(path);
    auto rs = db ? db->openRecordset(QStringLiteral("SELECT * FROM DATA1 WHERE 일련번호 = ")
                                         + QString::number(serial),
                       RecordsetType::Snapshot)
                 : nullptr;
    return rs && rs->hasCurrent() && rs->value(QStringLiteral("인쇄선택")).toBool();
}

} // namespace

// Drives the real window's controls and compares what they show with what TheDesign() stores. The
// window is new for each test, but the design, the list source and the dialog hooks are shared by
// the whole program, so cleanup() has to put them back. Tests fill the design with showDesign(),
// pick an object with select() and then work the bar's controls; undo is checked through the menu
// entry.
class TstPropertyBars : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void barFollowsTheSelection();
    void shapeStylesRefillOnlyForANewKind();
    void shapeStyleKeepsTheFill();
    void lineDirection();
    void pictureFitKeepsDesignOnly();
    void barcodeTypeClearsItsOptions();
    void barcodeFontAndSize();
    void shapeColoursAndWidth();
    void cornerRatio_data();
    void cornerRatio();
    void cornerRatioTypedIsOneUndoStep();

    void dataListQuestionAbove500_data();
    void dataListQuestionAbove500();
    void dataListTicksAndClicks();
    void dataListClosesForOtherKinds();

private:
    void openList(const QString &path);
    // The selection is made in the model, so the bar is brought up to date by the explicit call.
    // An index of -1 leaves nothing selected.
    void select(int index)
    {
        w->model().SelectObject(index);
        w->ShowPropertyBar();
    }

    // Made by init() and deleted by cleanup(), so it is valid only while a test runs.
    frmDesign *w = nullptr;
    QTemporaryDir m_folder;
    // Registered by address in initTestCase(), hence a member that lives through all the tests and
    // not a local.
    ChosenFileUi m_listUi;
};

// Runs once for all tests. The temporary folder becomes the program folder before the list parts
// are installed, and the barcode types are set up before init() makes the first window, whose type
// box is expected to hold 24 entries.
void TstPropertyBars::initTestCase()
{
    QVERIFY(m_folder.isValid());
    QDir(m_folder.path()).mkpath(QStringLiteral("Data"));
    setAppFolder(m_folder.path());
    InitBarcodeTypes();
    installListMerge();
    installListSource();
    setListSourceUi(&m_listUi);
}

void TstPropertyBars::init()
{
    w = newTestDesigner();
}

// Closes the list while the window still exists. The hooks are reset because the tests install
// lambdas that capture their own locals by reference, and these are gone by now. Modified is
// cleared so the window is deleted over a design that counts as unchanged.
void TstPropertyBars::cleanup()
{
    ListSource::instance().wlCloseDataList();
    designerDialogs() = DesignerDialogs();
    TheDesign().Modified = false;
    delete w;
    w = nullptr;
}

// Goes the user's way through the menu entry, with m_listUi answering the file question; the
// comparison makes sure that the linked list is the one asked for.
void TstPropertyBars::openList(const QString &path)
{
    m_listUi.file = path;
    w->mnu_DBOpen->trigger();
    QCOMPARE(ListSource::instance().DataDBPath, path);
}

// Each kind shows its own bar and caption; filling a bar changes nothing.
void TstPropertyBars::barFollowsTheSelection()
{
    showDesign(w, sheet(90, 50),
        {object(ObjectType::Text, 0, -1, QStringLiteral("0가")),
            object(ObjectType::Picture, 2, 0), object(ObjectType::Barcode, 0, 7, QStringLiteral("굴림,10,123")),
            object(ObjectType::RoundedRectangle, 1, 3, QStringLiteral("30"))});
    struct Shown
    {
        QString caption;
        QWidget *bar;
    };
    // In the same order as the objects above, so one index serves both.
    const Shown expected[] = {{QStringLiteral("문자"), w->tbFont}, {QStringLiteral("그림"), w->fraPicture},
        {QStringLiteral("바코드"), w->fraBarcode}, {QStringLiteral("둥근사각형"), w->fraShape}};
    for (int i = 0; i < 4; ++i) {
        select(i);
        QCOMPARE(w->lblPropertyCaption->text(), expected[i].caption);
        // Checks all four bars at each step, so a bar left over from the previous selection is
        // noticed too. isVisibleTo(w) asks whether the bar would show with the window, whatever
        // the window's own state.
        for (QWidget *bar : {static_cast<QWidget *>(w->tbFont), w->fraPicture, w->fraBarcode, w->fraShape})
            QCOMPARE(bar->isVisibleTo(w), bar == expected[i].bar);
    }
    QVERIFY(w->lblRoundRadius->isVisibleTo(w) && w->txtRoundRadius->isVisibleTo(w));
    QCOMPARE(w->txtRoundRadius->text(), QStringLiteral("30"));
    // Setting controls from code sends the same change signals as a user's choice. After four
    // fills the guard must be down again, and neither an undo step nor the Modified mark may have
    // come from them.
    QVERIFY(!w->propertyGuard());
    QVERIFY(!w->model().hasUndo());
    QVERIFY(!TheDesign().Modified);

    // select() picks a single object, so the double selection is built in the model directly.
    w->model().SelectObject(0);
    w->model().AddToSelection(1);
    w->ShowPropertyBar();
    QCOMPARE(w->lblPropertyCaption->text(), QStringLiteral("다중 선택 중입니다. 속성을 지정할 수 없습니다."));
    QVERIFY(!w->fraShape->isVisibleTo(w) && !w->tbFont->isVisibleTo(w));
    select(-1);
    QCOMPARE(w->lblPropertyCaption->text(), QStringLiteral("객체를 새로 만들거나, 선택하세요."));
}

void TstPropertyBars::shapeStylesRefillOnlyForANewKind()
{
    int refills = 0;
    // Counts how often entries are put into the style list. A refill arrives as one insertion, so
    // the counter equals the number of refills.
    connect(w->cboShapeStyle->model(), &QAbstractItemModel::rowsInserted, this, [&] { ++refills; });
    showDesign(w, sheet(90, 50),
        {object(ObjectType::Rectangle, 0, 1), object(ObjectType::Ellipse, 1, 1),
            object(ObjectType::Ellipse, 0, 2)});
    select(0);
    QCOMPARE(refills, 1);
    QCOMPARE(w->lblPropertyCaption->text(), QStringLiteral("사각형"));
    select(1);
    QCOMPARE(refills, 2);
    QCOMPARE(w->lblPropertyCaption->text(), QStringLiteral("원"));
    QCOMPARE(w->cboShapeStyle->count(), 2);
    QCOMPARE(w->cboShapeStyle->itemText(0), QStringLiteral("타원"));
    QCOMPARE(w->cboShapeStyle->itemText(1), QStringLiteral("동그라미"));
    QCOMPARE(w->cboShapeStyle->currentIndex(), 1);
    // Another ellipse: the list stays as it is and only the current entry moves, from Tag 1 to Tag
    // 0, so the counter remains at 2.
    select(2);
    QCOMPARE(refills, 2);
    QCOMPARE(w->cboShapeStyle->currentIndex(), 0);
    // For shapes Tag2 is the line width.
    QCOMPARE(w->cboLineWidth->currentText(), QStringLiteral("2"));
    QVERIFY(!w->txtRoundRadius->isVisibleTo(w));
}

void TstPropertyBars::shapeStyleKeepsTheFill()
{
    // Tag joins the style and the fill: 3 is style 1 (정사각형) plus 2 for filled.
    showDesign(w, sheet(90, 50), {object(ObjectType::Rectangle, 3, 1)});
    select(0);
    QCOMPARE(w->cboShapeStyle->currentText(), QStringLiteral("정사각형"));
    QVERIFY(w->chkShpFil->isChecked());
    // Style 0 replaces only the style part, so 3 becomes 2 and the shape stays filled; unticking
    // the fill then takes the 2 away and leaves 0.
    w->cboShapeStyle->setCurrentIndex(0);
    QCOMPARE(TheDesign().Objects[0].Tag, qint16(2));
    w->chkShpFil->click();
    QCOMPARE(TheDesign().Objects[0].Tag, qint16(0));
    // One undo step per change: the last one goes back to the filled rectangle.
    w->mnu_Undo->trigger();
    QCOMPARE(TheDesign().Objects[0].Tag, qint16(2));
}

void TstPropertyBars::lineDirection()
{
    // The rectangle is selected first so that the style list has to change from its entries to the
    // line's four. Its Tag is compared at the end to show that neither the refill nor the choice
    // was written to the object selected before.
    showDesign(w, sheet(90, 50), {object(ObjectType::Rectangle, 3, 1), object(ObjectType::Line, 0, 1)});
    select(0);
    select(1);
    QCOMPARE(w->lblPropertyCaption->text(), QStringLiteral("선"));
    QCOMPARE(w->cboShapeStyle->count(), 4);
    // A line has no inside, so the fill box and the second colour, which is stored in ColorB, are
    // hidden; the line colour stays.
    QVERIFY(!w->chkShpFil->isVisibleTo(w) && !w->lblColor2->isVisibleTo(w));
    QVERIFY(w->lblColor1->isVisibleTo(w));
    w->cboShapeStyle->setCurrentIndex(w->cboShapeStyle->findText(QStringLiteral("사선 (↗)")));
    QCOMPARE(TheDesign().Objects[1].Tag, qint16(1));
    QCOMPARE(TheDesign().Objects[0].Tag, qint16(3));
    QVERIFY(TheDesign().Modified);
}

void TstPropertyBars::pictureFitKeepsDesignOnly()
{
    // The fit is the part of Tag below 100, and the 100 is kept apart from it: 102 shows entry 2,
    // and choosing entry 0 stores 100. The second picture has no such part, so its choice of entry
    // 2 stores plain 2.
    showDesign(w, sheet(90, 50), {object(ObjectType::Picture, 102, 0), object(ObjectType::Picture, 1, 0)});
    select(0);
    QCOMPARE(w->cboPicAttrib->currentIndex(), 2);
    w->cboPicAttrib->setCurrentIndex(0);
    QCOMPARE(TheDesign().Objects[0].Tag, qint16(100));
    select(1);
    QCOMPARE(w->cboPicAttrib->currentIndex(), 1);
    w->cboPicAttrib->setCurrentIndex(2);
    QCOMPARE(TheDesign().Objects[1].Tag, qint16(2));
    // Without the picture dialog the button has nothing to open.
    QVERIFY(!w->cmdTbGetPic->isEnabled());

    // With it: the dialog's file replaces the picture in one undo step; cancel changes
    // nothing.
    const QString file = m_folder.filePath(QStringLiteral("red.png"));
    // A real image file is needed, because the button's work is judged by whether Pic has been
    // loaded from it.
    QImage red(20, 10, QImage::Format_RGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(file));
    bool confirm = false;
    // Stands in for the dialog. It fills in the file whether or not it is confirmed, so only the
    // return value separates taking from cancelling; confirm is captured by reference and can be
    // switched between the two clicks.
    designerDialogs().pictureDialog = [&](QWidget *, LabelObject *o, QString *source) {
        o->Cont = file;
        *source = QStringLiteral("File");
        return confirm;
    };
    // Selecting again fills the bar anew, now with the hook in place, and this enables the button.
    select(1);
    QVERIFY(w->cmdTbGetPic->isEnabled());
    w->cmdTbGetPic->click();
    QVERIFY(TheDesign().Objects[1].Pic.isNull());
    confirm = true;
    w->cmdTbGetPic->click();
    QVERIFY(!TheDesign().Objects[1].Pic.isNull());
    QCOMPARE(TheDesign().Objects[1].Cont, file);
    w->mnu_Undo->trigger();
    QVERIFY(TheDesign().Objects[1].Pic.isNull());
}

void TstPropertyBars::barcodeTypeClearsItsOptions()
{
    // Tag is the type and Tag2 the sum of the option bits: 1 for the printed text, 2 for the first
    // option box and 4 for the second. 7 therefore ticks all three.
    showDesign(w, sheet(90, 50), {object(ObjectType::Barcode, 0, 7, QStringLiteral("굴림,10,ABC"))});
    select(0);
    QCOMPARE(w->cboStyle->count(), 24);
    QCOMPARE(w->cboStyle->currentIndex(), 0);
    QVERIFY(w->chkPrintText->isChecked() && w->chkBCProp->isChecked() && w->chkBCProp2->isChecked());
    QCOMPARE(w->chkBCProp->text(), QStringLiteral("시작/끝 기호"));
    QCOMPARE(w->chkBCProp2->text(), QStringLiteral("판독문자"));
    // A new type clears its option boxes and their bits in one undo step.
    w->cboStyle->setCurrentIndex(2); // Interleaved 2 of 5
    QCOMPARE(TheDesign().Objects[0].Tag, qint16(2));
    QCOMPARE(TheDesign().Objects[0].Tag2, 1.0f);
    QVERIFY(!w->chkBCProp->isVisibleTo(w));
    QVERIFY(w->chkBCProp2->isVisibleTo(w) && !w->chkBCProp2->isChecked());
    QVERIFY(w->lblBCProp->text().startsWith(QStringLiteral("숫자만 ")));
    w->mnu_Undo->trigger();
    QCOMPARE(TheDesign().Objects[0].Tag, qint16(0));
    QCOMPARE(TheDesign().Objects[0].Tag2, 7.0f);

    // Starts over from type 0 with 7. Changing to type 2 keeps only the printed text (1), the
    // second option adds 4 and makes 5, and unticking the printed text leaves 4. The last change
    // of type clears that option too, which gives 0.
    select(0);
    w->cboStyle->setCurrentIndex(2);
    w->chkBCProp2->click();
    QCOMPARE(TheDesign().Objects[0].Tag2, 5.0f);
    w->chkPrintText->click();
    QCOMPARE(TheDesign().Objects[0].Tag2, 4.0f);
    w->cboStyle->setCurrentIndex(20);
    QCOMPARE(w->lblBCProp->text(), QStringLiteral("5 또는 9자리 숫자만 입력하세요"));
    QVERIFY(!w->chkBCProp->isVisibleTo(w) && !w->chkBCProp2->isVisibleTo(w));
    QCOMPARE(TheDesign().Objects[0].Tag2, 0.0f);
}

void TstPropertyBars::barcodeFontAndSize()
{
    // Taken from the box itself, since the installed fonts differ from machine to machine.
    const QString font = w->cboBcdFont->itemText(0);
    QVERIFY(w->cboBcdFont->count() == w->cboFontName->count() && !font.isEmpty());
    // Cont is font, size and text parted by commas, and the text may hold commas of its own.
    // "A,B,C" has to survive both changes below, so only the first two commas may count as
    // separators.
    showDesign(w, sheet(90, 50), {object(ObjectType::Barcode, 5, 1, font + QStringLiteral(",10,A,B,C"))});
    select(0);
    QCOMPARE(w->cboBcdFont->currentText(), font);
    QCOMPARE(w->cboBcdFontSize->currentText(), QStringLiteral("10"));
    w->cboBcdFontSize->setCurrentIndex(w->cboBcdFontSize->findText(QStringLiteral("12")));
    QCOMPARE(TheDesign().Objects[0].Cont, font + QStringLiteral(",12,A,B,C"));
    // With a single font installed this is the same entry; the expected text holds then as well.
    const QString other = w->cboBcdFont->itemText(w->cboBcdFont->count() - 1);
    w->cboBcdFont->setCurrentIndex(w->cboBcdFont->count() - 1);
    QCOMPARE(TheDesign().Objects[0].Cont, other + QStringLiteral(",12,A,B,C"));
}

void TstPropertyBars::shapeColoursAndWidth()
{
    showDesign(w, sheet(90, 50), {object(ObjectType::Ellipse, 2, 1)});
    select(0);
    QPoint asked;
    qint32 offered = -1;
    // Stands in for the colour dialog: it notes where it is asked to open and which colour it is
    // offered, then returns red as chosen.
    designerDialogs().GetColor = [&](QWidget *, const QPoint &at, qint32 *color) {
        asked = at;
        offered = *color;
        *color = 255; // red
        return true;
    };
    QTest::mouseClick(w->lblColor2, Qt::LeftButton);
    QCOMPARE(offered, WhiteColor);
    // The dialog is to open at the label's lower left corner, given in screen coordinates.
    QCOMPARE(asked, w->lblColor2->mapToGlobal(QPoint(0, w->lblColor2->height())));
    // The second label stores into ColorB only; ColorF must keep its black.
    QCOMPARE(TheDesign().Objects[0].ColorB, 255);
    QCOMPARE(w->lblColor2->color(), 255);
    QCOMPARE(TheDesign().Objects[0].ColorF, BlackColor);
    w->cboLineWidth->setCurrentIndex(w->cboLineWidth->findText(QStringLiteral("7")));
    QCOMPARE(TheDesign().Objects[0].Tag2, 7.0f);
    // Colour and width are separate undo steps: one undo brings the width back from 7 to 1 and
    // leaves the red.
    w->mnu_Undo->trigger();
    QCOMPARE(TheDesign().Objects[0].Tag2, 1.0f);
    QCOMPARE(TheDesign().Objects[0].ColorB, 255);
}

void TstPropertyBars::cornerRatio_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("warning"); // empty: taken
    // The ratio in the object after Enter; a refused entry leaves the 30 it started with.
    QTest::addColumn<QString>("stored");
    const QString range = QStringLiteral("\n입력 가능 범위는 1%에서 50%까지 입니다.");
    const QString again = QStringLiteral("\n다시 입력하십시요");
    // 0 and 51 lie just outside the range, 50 and 1 are its ends and must be taken, and "2a"
    // starts with a digit but is no number.
    QTest::newRow("0") << "0" << QStringLiteral("숫자가 너무 작습니다.") + range + again << "30";
    QTest::newRow("51") << "51" << QStringLiteral("숫자가 너무 큽니다.") + range + again << "30";
    QTest::newRow("letters") << "2a" << QStringLiteral("올바른 숫자가 아닙니다.") + again << "30";
    QTest::newRow("50") << "50" << QString() << "50";
    QTest::newRow("1") << "1" << QString() << "1";
}

void TstPropertyBars::cornerRatio()
{
    QFETCH(QString, typed);
    QFETCH(QString, warning);
    QFETCH(QString, stored);
    showDesign(w, sheet(90, 50), {object(ObjectType::RoundedRectangle, 0, 1, QStringLiteral("30"))});
    select(0);
    MessageSink sink;
    w->txtRoundRadius->setFocus();
    // Everything is selected so that the typed keys replace the 30 and are not added to it.
    w->txtRoundRadius->selectAll();
    QTest::keyClicks(w->txtRoundRadius, typed);
    QCOMPARE(sink.count(), 0);
    // Only this row is refused from its first key on. "51" and "2a" pass through 5 and 2, which
    // are valid ratios and may show on the label for the moment; after Enter these must give way
    // to 30 again.
    if (typed == QLatin1String("0"))
        QCOMPARE(TheDesign().Objects[0].Cont, QStringLiteral("30")); // nothing while typing
    // Enter is what takes or refuses the value, so the warning may come only from here on.
    QTest::keyClick(w->txtRoundRadius, Qt::Key_Return);
    if (warning.isEmpty()) {
        QCOMPARE(sink.count(), 0);
        QCOMPARE(w->txtRoundRadius->text(), stored);
    } else {
        QCOMPARE(sink.count(), 1);
        QCOMPARE(sink.last().title, QStringLiteral("숫자 입력 오류"));
        QCOMPARE(sink.last().icon, MessageIcon::Warning);
        QCOMPARE(sink.last().text, warning);
        // After a refusal the box offers 20, while the object keeps its 30: the box and the stored
        // ratio differ here on purpose of the check below.
        QCOMPARE(w->txtRoundRadius->text(), QStringLiteral("20"));
    }
    QCOMPARE(TheDesign().Objects[0].Cont, stored);
}

// What shows while typing is not an undo step of its own: undo after Enter brings back
// the ratio from before the typing.
void TstPropertyBars::cornerRatioTypedIsOneUndoStep()
{
    showDesign(w, sheet(90, 50), {object(ObjectType::RoundedRectangle, 0, 1, QStringLiteral("30"))});
    select(0);
    w->txtRoundRadius->setFocus();
    w->txtRoundRadius->selectAll();
    // Both keys give a ratio in range, first 4 and then 45, and each shows on the label at once. A
    // step for each key would make the undo below stop at 4.
    QTest::keyClicks(w->txtRoundRadius, QStringLiteral("45"));
    QCOMPARE(TheDesign().Objects[0].Cont, QStringLiteral("45"));
    w->picWork->setFocus(); // leaving the box takes the value
    QCOMPARE(TheDesign().Objects[0].Cont, QStringLiteral("45"));
    w->mnu_Undo->trigger();
    QCOMPARE(TheDesign().Objects[0].Cont, QStringLiteral("30"));
}

// ---------------------------------------------------------------------------
// The data list panel

void TstPropertyBars::dataListQuestionAbove500_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("answerYes");
    // The question starts above 500, so 500 itself opens the panel without asking and the queued
    // answer is not used.
    QTest::newRow("500") << 500 << false << false;
    QTest::newRow("501, no") << 501 << true << false;
    QTest::newRow("501, yes") << 501 << true << true;
}

void TstPropertyBars::dataListQuestionAbove500()
{
    QFETCH(int, records);
    QFETCH(bool, asked);
    QFETCH(bool, answerYes);
    // The name carries the record count, so the two rows with 501 share one file and it is built
    // only once.
    const QString path = m_folder.filePath(QStringLiteral("Data/list%1.adb").arg(records));
    if (!QFile::exists(path))
        QVERIFY(makeList(path, records));
    showDesign(w, sheet(90, 50), {object(ObjectType::Text, 0, -1, QStringLiteral("0{#이름}"))});
    openList(path);
    // Made after the list is open, so it counts only the messages of the panel entry.
    MessageSink sink;
    sink.queueAnswer(answerYes ? MessageButton::Yes : MessageButton::No);
    QVERIFY(w->mnu_DataList->isEnabled());
    w->mnu_DataList->trigger();
    QCOMPARE(sink.count(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(sink.last().title, QStringLiteral("데이타 목록 보기 확인"));
        QCOMPARE(sink.last().text,
            QStringLiteral("레코드 갯수가 500개를 넘었습니다.\n많은 데이타를 목록으로 보여주려면 많은 시간이 "
                           "걸립니다.\n목록으로 보시겠습니까?"));
    }
    // The panel, the entry's check and the window's own state must agree: after "no" the entry may
    // not stay checked although it was just triggered.
    const bool shown = !asked || answerYes;
    QCOMPARE(w->lstSelData->isVisible(), shown);
    QCOMPARE(w->mnu_DataList->isChecked(), shown);
    QCOMPARE(w->isDataListViewOn(), shown);
    if (!shown)
        return;
    QCOMPARE(w->lstSelData->count(), records);
    QCOMPARE(w->lstSelData->item(records - 1)->text(), QStringLiteral("사람%1").arg(records));
    // Rows count from 0 and records from 1: row 2 is record 3, which makeList() ticked, and row 3
    // is record 4, which it did not.
    QCOMPARE(w->lstSelData->item(2)->checkState(), Qt::Checked);
    QCOMPARE(w->lstSelData->item(3)->checkState(), Qt::Unchecked);
    // At the window's right edge, beside the surround and as high as it.
    QWidget *canvas = w->centralWidget();
    // QRect::right() is the last column inside the rectangle, hence the width less 1.
    QCOMPARE(w->lstSelData->geometry().right(), canvas->width() - 1);
    QCOMPARE(w->lstSelData->y(), w->picBorder->y());
    QCOMPARE(w->lstSelData->height(), w->picBorder->height());
    QVERIFY(w->picBorder->geometry().right() < w->lstSelData->x());

    // Off again: hidden, emptied, the surround takes the room back.
    w->mnu_DataList->trigger();
    QVERIFY(!w->lstSelData->isVisible());
    QCOMPARE(w->lstSelData->count(), 0);
    // The surround now reaches into the strip that the panel had taken.
    QVERIFY(w->picBorder->geometry().right() > canvas->width() - w->lstSelData->width());
}

void TstPropertyBars::dataListTicksAndClicks()
{
    const QString path = m_folder.filePath(QStringLiteral("Data/ticks.adb"));
    QVERIFY(makeList(path, 6));
    showDesign(w, sheet(90, 50), {object(ObjectType::Text, 0, -1, QStringLiteral("0{&굴림,20,,0}{#이름}"))});
    openList(path);
    w->mnu_DataList->trigger();
    QCOMPARE(w->lstSelData->count(), 6);
    MessageSink sink;

    // Ticks write the record's 인쇄선택; the current record stays.
    Recordset *records = ListSource::instance().records();
    // Remembered to show that ticking other rows does not move the list's current record.
    const QString current = records->value(QStringLiteral("이름")).toString();
    QListWidgetItem *first = w->lstSelData->item(0);
    // Each row carries its record's 일련번호 as user data, and storedTick() looks the record up by it.
    const qint64 serialFirst = first->data(Qt::UserRole).toLongLong();
    QVERIFY(!storedTick(path, serialFirst));
    first->setCheckState(Qt::Checked);
    QVERIFY(storedTick(path, serialFirst));
    // Record 3 starts ticked, so this row covers the other direction, from ticked to unticked.
    QListWidgetItem *third = w->lstSelData->item(2);
    third->setCheckState(Qt::Unchecked);
    QVERIFY(!storedTick(path, third->data(Qt::UserRole).toLongLong()));
    QCOMPARE(records->value(QStringLiteral("이름")).toString(), current);
    // Ticking alone must not switch the data view on; the click below does.
    QVERIFY(!w->isDataViewOn());

    // A click shows that record on the label.
    const QImage before = w->picWork->grab().toImage();
    QListWidgetItem *fifth = w->lstSelData->item(4);
    const QRect rect = w->lstSelData->visualItemRect(fifth);
    // Aimed near the row's right end, away from the tick box, so the click chooses the record and
    // does not change its tick.
    QTest::mouseClick(w->lstSelData->viewport(), Qt::LeftButton, {}, QPoint(rect.right() - 4, rect.center().y()));
    QCOMPARE(records->value(QStringLiteral("이름")).toString(), QStringLiteral("사람5"));
    QVERIFY(w->isDataViewOn());
    QVERIFY(w->mnu_DataView->isChecked());
    QVERIFY(mergeState().dataView);
    QVERIFY(w->picWork->grab().toImage() != before);
    QCOMPARE(sink.count(), 0);

    // Closing the list closes the panel and ends both views.
    w->mnu_DBClose->trigger();
    QVERIFY(!w->lstSelData->isVisible());
    QVERIFY(!w->mnu_DataList->isChecked() && !w->mnu_DataList->isEnabled());
    QVERIFY(!w->isDataViewOn());
}

// Only the program's own lists carry the tick: a list through ODBC closes the panel and
// clears the entry's check.
void TstPropertyBars::dataListClosesForOtherKinds()
{
    if (!QFile::exists(QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so"))
        && !QFile::exists(QStringLiteral("/usr/lib/odbc/libsqlite3odbc.so")))
        QSKIP("the SQLite ODBC driver (libsqliteodbc) is not installed");
    QTemporaryDir dir;
    const QString dbPath = dir.filePath(QStringLiteral("people.db"));
    {
        // The connection and the query live in a block of their own, because removeDatabase() may
        // be called only when no object uses the connection any more.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("odbcfixture"));
        db.setDatabaseName(dbPath);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE people(id INTEGER PRIMARY KEY, 이름 TEXT)")));
        QVERIFY(q.exec(QStringLiteral("INSERT INTO people VALUES(1,'홍길동'),(2,'임꺽정')")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("odbcfixture"));
    // True only when the whole text was written; the file is closed as f goes out of scope.
    auto write = [&](const QString &name, const QByteArray &text) {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
    };
    QVERIFY(write(QStringLiteral("odbcinst.ini"),
        "[SQLite3]\nDescription=SQLite3 ODBC Driver\nDriver=libsqlite3odbc.so\n"));
    // The section name is the data source name that m_listUi.dsn gives below, and its Driver entry
    // points to the section in odbcinst.ini.
    QVERIFY(write(QStringLiteral("odbc.ini"),
        "[SolbitTest]\nDriver=SQLite3\nDatabase=" + QFile::encodeName(dbPath) + "\n"));
    // The driver manager takes a folder from ODBCSYSINI, where it finds odbcinst.ini, but a full
    // file path from ODBCINI. Both are set before the source is opened, so the machine's own
    // settings are not used.
    qputenv("ODBCSYSINI", QFile::encodeName(dir.path()));
    qputenv("ODBCINI", QFile::encodeName(dir.filePath(QStringLiteral("odbc.ini"))));

    const QString own = m_folder.filePath(QStringLiteral("Data/own.adb"));
    QVERIFY(makeList(own, 3));
    showDesign(w, sheet(90, 50), {object(ObjectType::Text, 0, -1, QStringLiteral("0{#이름}"))});
    // The panel is opened over an own list first, so that linking the ODBC table has something to
    // close.
    openList(own);
    w->mnu_DataList->trigger();
    QVERIFY(w->lstSelData->isVisible());

    MessageSink sink;
    m_listUi.dsn = QStringLiteral("SolbitTest");
    m_listUi.table = QStringLiteral("people");
    w->mnu_DBOdbc->trigger();
    QCOMPARE(ListSource::instance().DBType, 18);
    QVERIFY(!w->lstSelData->isVisible());
    QCOMPARE(w->lstSelData->count(), 0);
    QVERIFY(!w->mnu_DataList->isChecked());
    // Asked again, the entry stays off.
    w->mnu_DataList->trigger();
    // Triggering a checkable entry turns its check on first, so the window has to take it back
    // when it refuses the panel.
    QVERIFY(!w->lstSelData->isVisible());
    QVERIFY(!w->mnu_DataList->isChecked());
    QVERIFY(!w->isDataListViewOn());
    // Both point into the temporary folder, which goes away with this test.
    qunsetenv("ODBCSYSINI");
    qunsetenv("ODBCINI");
}

// The test class is declared in a .cpp file, so its moc output has to be included after it, below.
SOLBIT_ISOLATED_TEST_MAIN(TstPropertyBars)

#include "tst_propertybars.moc"
