// Typing and formatting text on the label: the markup conversions of the in-place
// editor, whole-object formatting, and the designer window driven as a user drives it.
#include "designer/designerhooks.h"
#include "designer/designwidgets.h"
#include "designer/frmdesign.h"
#include "designer/rtfmarkup.h"
#include "designer/textstyle.h"
#include "designertestsupport.h"
#include "dialogs/frmproptext.h"
#include "document/designfile.h"
#include "document/designfiledialogs.h"
#include "document/scalevalues.h"
#include "shell/appfolder.h"
#include "shell/fonts.h"
#include "shell/message.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolBar>
#include <QtTest>

namespace {

// Builds a text object from millimetres, while LabelObject stores its geometry in the unit mm()
// returns. Tag2 starts at -1 so that the property dialog test can see it become 0 when the dialog
// hands back lineFeed as false.
LabelObject textMm(double left, double top, double width, double height, const QString &cont)
{
    LabelObject o;
    o.setType(ObjectType::Text);
    o.Left = mm(left);
    o.Top = mm(top);
    o.Width = mm(width);
    o.Height = mm(height);
    o.Tag2 = -1;
    o.Cont = cont;
    return o;
}

// The scale multiplies the point size, so 10 points at scale 2.0 become a 20 point character
// format. A test has to pass the same scale here and to LoadMarkup and RichToMarkup, or the sizes
// written back no longer match the markup.
QTextCharFormat plainFormat(double scale = 1.0)
{
    return editorCharFormat(QStringLiteral("굴림"), 10, false, false, false, false, 0, scale);
}

// Typing as a user does: Latin keys as key presses, Hangul as the input method
// commits it.
void type(QWidget *widget, const QString &text)
{
    // The loop goes by UTF-16 unit, which suits Hangul syllables because each is a single QChar. A
    // character outside the basic plane would arrive as two separate commits. Line ends are not
    // typed through here; the tests send Key_Return themselves.
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(widget, char(c.unicode()));
        } else {
            // A key click cannot carry a Hangul syllable, so each one is sent as a finished input
            // method commit with no preedit text before it.
            QInputMethodEvent event;
            event.setCommitString(QString(c));
            QApplication::sendEvent(widget, &event);
        }
    }
}

} // namespace

// Qt Test runs the private slots in the order they are declared and calls a slot once for each row
// of its _data partner. init() and cleanup() surround every such call, so the conversion tests,
// which use just a QTextDocument, also get a fresh designer window. The window tests go through
// the real widgets and then compare the markup stored in the document's objects.
class TstTextEditing : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    // The conversions.
    void markupRoundTrip_data();
    void markupRoundTrip();
    void replayShowsTheFormatAtTheZoom_data();
    void replayShowsTheFormatAtTheZoom();
    void headersOnlyWhereTheFormatChanges();
    void unreadableHeaderKeepsTheFormat();
    void anyMarkupSettlesAfterOneRoundTrip();
    void emptyEditorGivesItsHeader();
    void wholeObjectFormatting_data();
    void wholeObjectFormatting();
    void serialPlaceholderFields_data();
    void serialPlaceholderFields();

    // The designer window.
    void secondClickOpensTheEditorOverTheObject();
    void editingEndsIntoTheEditedObject();
    void fontBarOnTheWholeObject();
    void fontBarOnTheSelection();
    void wrongFontSize();
    void rotationEntry_data();
    void rotationEntry();
    void verticalAlignmentButtons();
    void textPropertyDialogResults();
    void textPropertyDialogKeepsMixedFormats_data();
    void textPropertyDialogKeepsMixedFormats();
    void insertSerialAndDate();
    void doubleClickEditsTheSerialPlaceholder();
    void typedAddressSurvivesSaveAndReopen();

private:
    void openDesign(const LabelSheet &s, const QList<LabelObject> &objects);
    QPoint atMm(double x, double y) const;
    void click(const QPoint &p);
    void openEditorOn(int index);
    // The design is shared by the whole program and outlives the window, so what one test leaves
    // in it is still there when the next one starts. Each window test therefore begins with
    // openDesign().
    DesignDocument &doc() { return TheDesign(); }

    // Created in init() and deleted in cleanup(), so no pointer to the window or its widgets may
    // be kept from one test to the next.
    frmDesign *w = nullptr;
    // Lives as long as the test object and stands in for the application folder. QTemporaryDir
    // removes it with its contents when it is destroyed.
    QTemporaryDir m_folder;
};

// Font substitution and the application folder are set before init() makes the first window. A
// failed check here makes Qt Test skip all the tests, which is wanted, since saving needs the Data
// folder below the temporary one.
void TstTextEditing::initTestCase()
{
    installKoreanFontSubstitutions();
    QVERIFY(m_folder.isValid());
    QDir(m_folder.path()).mkpath(QStringLiteral("Data"));
    setAppFolder(m_folder.path());
    installDesignFileDialogs();
}

// The window must be active before a test starts, because several tests depend on real focus
// changes: the editor closes when it loses the focus, and an inactive window would not deliver
// those events.
void TstTextEditing::init()
{
    w = newTestDesigner();
    QVERIFY(w->isVisible());
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
}

void TstTextEditing::cleanup()
{
    // The hooks the tests install are lambdas that capture local variables by reference. Those
    // locals are gone once the test function has returned, so the hooks are replaced by empty ones
    // before anything else happens, also after a test that failed halfway.
    designerDialogs() = DesignerDialogs();
    // The flag belongs to the shared design, not to the window, so it is cleared here before the
    // window goes away.
    doc().Modified = false;
    delete w;
    w = nullptr;
}

void TstTextEditing::openDesign(const LabelSheet &s, const QList<LabelObject> &objects)
{
    showDesign(w, s, objects);
}

// Gives the point in pixels of picWork: the document unit times the view scale, divided by twips
// per pixel. It rounds to the nearest pixel and follows the current zoom, so a point computed
// before a zoom change is no longer right after it.
QPoint TstTextEditing::atMm(double x, double y) const
{
    const double k = w->viewScale() / w->twipsPerPixel();
    return QPoint(int(std::nearbyint(mm(x) * k)), int(std::nearbyint(mm(y) * k)));
}

// Press and release fall on the same point with no move between them, so the designer sees a click
// and not a drag.
void TstTextEditing::click(const QPoint &p)
{
    QTest::mousePress(w->picWork, Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseRelease(w->picWork, Qt::LeftButton, Qt::NoModifier, p);
}

// Clicks the centre of the object, so that point must not be covered by another object. The checks
// at the end return just from this helper: after a failure the calling test still runs on, with
// the failure already recorded.
void TstTextEditing::openEditorOn(int index)
{
    const LabelObject &o = doc().Objects[index];
    const double k = w->viewScale() / w->twipsPerPixel();
    const QPoint inside(int((o.Left + o.Width / 2) * k), int((o.Top + o.Height / 2) * k));
    // The first click selects; a click on the current text object opens its editor.
    click(inside);
    // When the object is already the current one, the first click opens the editor and a second
    // must not follow. This happens in editingEndsIntoTheEditedObject, where the menu command has
    // made object 1 current before its editor is opened.
    if (!w->editorOpen())
        click(inside);
    QVERIFY(w->editorOpen());
    QCOMPARE(w->EditIndex(), index);
}

// ---------------------------------------------------------------------------
// Conversions

void TstTextEditing::markupRoundTrip_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<double>("scale");
    // A line starts with its alignment digit, and a {&name,size,flags,colour} header sets the
    // format of the text after it. In the flags a capital means on, so Bius is bold alone.
    const QString red = QStringLiteral("0{&굴림,12,Bius,255}AB");
    QTest::newRow("bold red at 100 %") << red << 1.0;
    QTest::newRow("bold red at 200 %") << red << 2.0;
    // 12 points at 0.33 are 3.96 points in the editor, and they must be written back as exactly
    // 12.
    QTest::newRow("bold red at 33 %") << red << 0.33;
    QTest::newRow("two lines centred, right") << QStringLiteral("2{&굴림,12,bius,0}첫째 줄\n1둘째 줄") << 1.0;
    // Covers what a plain run does not: a fractional size, which is 5.25 points at this scale, a
    // second header in the middle of a line, and an empty line stored as nothing but its alignment
    // digit. The {#...} and {$...} groups are ordinary text to the editor; just {& opens a format
    // header.
    QTest::newRow("runs, placeholders and an empty line") << QStringLiteral(
        "0{&바탕체,10.5,bIUs,16711680}받는분 {#성명}{&굴림,14,BiuS,0} 귀하\n0\n2{$1,A-,001,,1,3}")
                                                          << 0.5;
}

void TstTextEditing::markupRoundTrip()
{
    QFETCH(QString, markup);
    QFETCH(double, scale);
    QTextDocument document;
    LoadMarkup(&document, markup, scale, plainFormat(scale));
    // The last argument supplies the format where the document has no text to take it from, as
    // emptyEditorGivesItsHeader shows. Here the header in the markup has to win over it.
    const QString back = RichToMarkup(&document, scale, plainFormat(scale));
    QCOMPARE(back, markup);
    QVERIFY(!back.contains(QLatin1Char('\r')));
}

void TstTextEditing::replayShowsTheFormatAtTheZoom_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("points");
    QTest::newRow("100 %") << 1.0 << 12.0;
    QTest::newRow("200 %") << 2.0 << 24.0;
}

void TstTextEditing::replayShowsTheFormatAtTheZoom()
{
    QFETCH(double, scale);
    QFETCH(double, points);
    QTextDocument document;
    LoadMarkup(&document, QStringLiteral("0{&굴림,12,Bius,255}AB"), scale, plainFormat(scale));
    QCOMPARE(document.toPlainText(), QStringLiteral("AB"));
    QTextCursor cursor(&document);
    cursor.setPosition(0);
    cursor.setPosition(2, QTextCursor::KeepAnchor);
    // The size read back is the one in the editor, already multiplied by the zoom, so 12 points
    // show as 24 at 200 %. Whoever wants the stored size has to divide by the scale.
    const SelectionFormat f = readSelectionFormat(cursor);
    QCOMPARE(f.fontName, QStringLiteral("굴림"));
    QCOMPARE(f.pointSize, points);
    QCOMPARE(f.bold, 1);
    QCOMPARE(f.italic, 0);
    QCOMPARE(f.color, 255);
    // The colour value keeps red in its lowest byte, so 255 is pure red, 65280 is green and
    // 16711680 is blue. That is the reverse of the byte order in a QRgb.
    QCOMPARE(QColor(colorFromValue(f.color)), QColor(255, 0, 0));
}

void TstTextEditing::headersOnlyWhereTheFormatChanges()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("가나"), plainFormat());
    cursor.insertText(QStringLiteral("다"), plainFormat()); // same format, second insertion
    QTextCharFormat bold = plainFormat();
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("라"), bold);
    QTextBlockFormat centred;
    centred.setAlignment(alignmentFromCode(2));
    // The new block is given the bold format along with the centring, so the format does not
    // change at the line end. The second line is therefore written as its alignment digit 2 and
    // the text, without a header of its own.
    cursor.insertBlock(centred, bold);
    cursor.insertText(QStringLiteral("마"), bold);
    QCOMPARE(RichToMarkup(&document, 1.0, plainFormat()),
        QStringLiteral("0{&굴림,10,bius,0}가나다{&굴림,10,Bius,0}라\n2마"));
}

void TstTextEditing::unreadableHeaderKeepsTheFormat()
{
    QTextDocument document;
    LoadMarkup(&document, QStringLiteral("0{&굴림,12,Bius,255}A{&엉터리}B"), 1.0, plainFormat());
    QCOMPARE(document.toPlainText(), QStringLiteral("AB"));
    // The bad group vanishes from the text and leaves the format alone, so A and B end up in one
    // run and come back under a single header.
    QCOMPARE(RichToMarkup(&document, 1.0, plainFormat()), QStringLiteral("0{&굴림,12,Bius,255}AB"));
}

void TstTextEditing::anyMarkupSettlesAfterOneRoundTrip()
{
    // Markup from anywhere (old files, hand-made designs) may be untidy; once through
    // the editor it must come back unchanged every further time, with the same text.
    const QStringList pieces {QStringLiteral("{&굴림,12,Bius,255}"), QStringLiteral("{&돋움,9.5,bIuS,0}"),
        QStringLiteral("{&x}"), QStringLiteral("{&,,,}"), QStringLiteral("{&굴림,-3,BIUS,-1}"),
        QStringLiteral("{#성명}"), QStringLiteral("{$1,A,1,,1,3}"), QStringLiteral("\n"),
        QStringLiteral("\r"), QStringLiteral("{"), QStringLiteral("}"), QStringLiteral("{&"),
        QStringLiteral("가"), QStringLiteral("A"), QStringLiteral(" "), QStringLiteral("0"),
        QStringLiteral("1"), QStringLiteral("2"), QString(QChar::LineSeparator),
        QStringLiteral("{&굴림,1e400,BIUS,99999999999}"), QStringLiteral("{&a,0,,}"), QStringLiteral("\t"),
        QStringLiteral("{&굴림,0.001,B,16711680}")};
    // The fixed seed makes each run try the same markups, so a failure can be repeated. Adding or
    // reordering pieces changes the whole sequence.
    QRandomGenerator random(20261216);
    for (int round = 0; round < 2000; ++round) {
        QString markup = QString::number(random.bounded(3));
        // The upper bound is exclusive, so 0 to 11 pieces follow the alignment digit. With 0
        // pieces the markup is the digit alone.
        const int count = random.bounded(12);
        for (int i = 0; i < count; ++i)
            markup += pieces[random.bounded(int(pieces.size()))];
        for (double scale : {1.0, 0.75}) {
            QTextDocument first;
            LoadMarkup(&first, markup, scale, plainFormat(scale));
            const QString once = RichToMarkup(&first, scale, plainFormat(scale));
            QTextDocument second;
            LoadMarkup(&second, once, scale, plainFormat(scale));
            const QString twice = RichToMarkup(&second, scale, plainFormat(scale));
            // The first pass may tidy the markup, so its result is not compared with the input.
            // Just the second pass has to reproduce the first. The message prints all three
            // stages, enough to turn a failing sample into a test of its own.
            QVERIFY2(twice == once,
                qPrintable(markup + QStringLiteral(" => ") + once + QStringLiteral(" => ") + twice));
            QCOMPARE(second.toPlainText(), first.toPlainText());
            QVERIFY(!once.contains(QLatin1Char('\r')));
        }
    }
}

// With no text there is no run to read a format from, so the header comes from the format passed
// in. This keeps a font chosen before the first keystroke. The 9 points are 18 in the editor at
// 200 % and must be divided back.
void TstTextEditing::emptyEditorGivesItsHeader()
{
    QTextDocument document;
    LoadMarkup(&document, QString(), 2.0, plainFormat(2.0));
    QTextCharFormat insertion
        = editorCharFormat(QStringLiteral("돋움"), 9, false, true, false, false, 65280, 2.0);
    QCOMPARE(RichToMarkup(&document, 2.0, insertion), QStringLiteral("0{&돋움,9,bIus,65280}"));
    // FormatHeader takes the alignment code as an argument, so it writes the digit 1 where the
    // empty document above gave 0.
    QCOMPARE(FormatHeader(insertion, 1, 2.0), QStringLiteral("1{&돋움,9,bIus,65280}"));
}

// The mask names the attributes to rewrite; the others must survive in each run. For example, bold
// on changes bius to Bius in the first run and bIUs to BIUs in the second, where italic and
// underline stay.
void TstTextEditing::wholeObjectFormatting_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("state"); // style value or alignment code
    QTest::addColumn<QString>("expected");
    const QString two = QStringLiteral("0{&굴림,12,bius,0}A{#성명}\n1{&바탕,9,bIUs,255}B");
    QTest::newRow("bold on rewrites every run")
        << two << FontMask::Bold << 1 << QStringLiteral("0{&굴림,12,Bius,0}A{#성명}\n1{&바탕,9,BIUs,255}B");
    QTest::newRow("bold off") << QStringLiteral("0{&굴림,12,Bius,0}A{&굴림,12,BIus,0}B") << FontMask::Bold
                              << 0 << QStringLiteral("0{&굴림,12,bius,0}A{&굴림,12,bIus,0}B");
    // The value 2 is what a style button shows for a mixed selection. Applied to an object it
    // switches the style on, so both runs get a capital S.
    QTest::newRow("mixed counts as on") << two << FontMask::StrikeOut << 2
                                        << QStringLiteral("0{&굴림,12,biuS,0}A{#성명}\n1{&바탕,9,bIUS,255}B");
    QTest::newRow("alignment of every line")
        << two << FontMask::Alignment << 2
        << QStringLiteral("2{&굴림,12,bius,0}A{#성명}\n2{&바탕,9,bIUs,255}B");
    // The state is 0 here, yet underline and italic of the second run stay on, because the mask
    // holds no style bit.
    QTest::newRow("name, size and colour")
        << two << (FontMask::Name | FontMask::Size | FontMask::Color) << 0
        << QStringLiteral("0{&돋움,20,bius,16711680}A{#성명}\n1{&돋움,20,bIUs,16711680}B");
    // No header may be made up for an object without text.
    QTest::newRow("empty text stays empty") << QString() << FontMask::Bold << 1 << QString();
}

void TstTextEditing::wholeObjectFormatting()
{
    QFETCH(QString, markup);
    QFETCH(int, mask);
    QFETCH(int, state);
    QFETCH(QString, expected);
    FontBarValues values;
    values.fontName = QStringLiteral("돋움");
    values.fontSize = QStringLiteral("20");
    // One number serves as style value and as alignment code. This works because a row puts either
    // a style or the alignment in its mask, and values outside the mask are ignored.
    values.bold = values.italic = values.underline = values.strikeOut = state;
    values.alignment = state;
    values.color = 16711680;
    QCOMPARE(ConvertTextMarkup(markup, mask, values), expected);
}

// The group reads {$fill type,prefix,start,suffix,increment,digits}. The selection must be exactly
// one whole group: too few fields, a {# field, two groups in a row or a missing closing brace are
// all refused.
void TstTextEditing::serialPlaceholderFields_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("full") << QStringLiteral("{$1,A-,001,,1,3}") << true;
    QTest::newRow("too short") << QStringLiteral("{$1}") << false;
    QTest::newRow("a field") << QStringLiteral("{#성명}") << false;
    QTest::newRow("two groups") << QStringLiteral("{$1,A,1,,1,3}{$2,B,1,,1,3}") << false;
    QTest::newRow("cut short") << QStringLiteral("{$1,A-,001") << false;
}

void TstTextEditing::serialPlaceholderFields()
{
    QFETCH(QString, selected);
    QFETCH(bool, accepted);
    SerialNumberFields f;
    QCOMPARE(ParseSerialPlaceholder(selected, &f), accepted);
    // For a refused selection just the return value is checked; the contents of the fields are
    // left open.
    if (!accepted)
        return;
    QCOMPARE(f.fillType, qint16(1));
    QCOMPARE(f.prefix, QStringLiteral("A-"));
    // The start is kept as text, not as a number, so its leading zeros survive and the last check
    // can rebuild the same group. The two commas in a row are the empty suffix.
    QCOMPARE(f.start, QStringLiteral("001"));
    QCOMPARE(f.suffix, QString());
    QCOMPARE(f.increment, 1);
    QCOMPARE(f.digits, qint16(3));
    QCOMPARE(SerialPlaceholder(f), selected);
}

// ---------------------------------------------------------------------------
// The designer window

void TstTextEditing::secondClickOpensTheEditorOverTheObject()
{
    openDesign(sheet(100, 60),
        {textMm(10, 10, 60, 20, QStringLiteral("0{&굴림,12,Bius,255}AB")),
            textMm(10, 35, 60, 20, QString())});
    // The first click selects, the second opens the editor.
    click(atMm(30, 20));
    QCOMPARE(w->wlCurObj(), 0);
    QVERIFY(!w->editorOpen());
    QVERIFY(w->lblHndl[0]->isVisible());
    click(atMm(30, 20));
    QVERIFY(w->editorOpen());
    QCOMPARE(w->EditIndex(), 0);
    // One pixel inside the object's top-left corner; the handles are away.
    const QRect expected(atMm(10, 10) + QPoint(1, 1), QSize(atMm(60, 0).x() - 1, atMm(0, 20).y() - 1));
    QCOMPARE(w->rtfInput->geometry(), expected);
    for (auto *handle : w->lblHndl)
        QVERIFY(!handle->isVisible());
    QCOMPARE(w->rtfInput->toPlainText(), QStringLiteral("AB"));
    // The window's own undo is off while the editor is open and comes back once editing has ended.
    QVERIFY(!w->mnu_Undo->isEnabled());
    QCOMPARE(w->fontButtonValue(QStringLiteral("keyBold")), 1);
    QCOMPARE(w->cboFontSize->currentText(), QStringLiteral("12"));
    QCOMPARE(w->cboFontName->currentText(), QStringLiteral("굴림"));

    // Typing at the start continues in the first run's format, also when the first
    // line is empty.
    w->EndRtfInput();
    doc().Objects[1].Cont = QStringLiteral("0{&굴림,12,Bius,255}\n0AB");
    openEditorOn(1);
    const QTextCharFormat atStart = w->rtfInput->currentCharFormat();
    // A new designer shows the label at 100 %, so the size in the editor equals the stored 12
    // points. At another zoom this comparison would have to be scaled.
    QCOMPARE(atStart.fontPointSize(), 12.0);
    QVERIFY(atStart.fontWeight() >= QFont::Bold);
    QCOMPARE(atStart.foreground().color(), QColor(255, 0, 0));
}

void TstTextEditing::editingEndsIntoTheEditedObject()
{
    const QString original = QStringLiteral("0{&굴림,12,Bius,255}AB");
    openDesign(sheet(100, 60), {textMm(10, 10, 60, 20, original), textMm(10, 35, 60, 20, original)});
    openEditorOn(0);
    // Ending without a change stores the same markup.
    click(atMm(90, 55));
    QVERIFY(!w->editorOpen());
    QCOMPARE(doc().Objects[0].Cont, original);
    // Opening and closing the editor rewrites the markup, but without a change by the user it must
    // not mark the design as modified.
    QVERIFY(!doc().Modified);
    QVERIFY(w->mnu_Undo->isEnabled());

    // A menu command that moves the selection stores the text into the edited object.
    openEditorOn(0);
    // With the caret behind the B the new letter continues the bold red run. That is why the
    // stored markup still has one header, ending in ABC.
    QTest::keyClick(w->rtfInput, Qt::Key_End);
    type(w->rtfInput, QStringLiteral("C"));
    QVERIFY(doc().Modified);
    // The command moves the current object from 0 to 1 while the editor still belongs to object 0.
    // The text has to be stored by the editor's own index and not by the new selection, or object
    // 1 would be overwritten.
    w->mnu_SelNext->trigger();
    QVERIFY(!w->editorOpen());
    QCOMPARE(w->wlCurObj(), 1);
    QCOMPARE(doc().Objects[0].Cont, QStringLiteral("0{&굴림,12,Bius,255}ABC"));
    QCOMPARE(doc().Objects[1].Cont, original);

    // Losing the focus ends editing, except once after the suppress flag was set.
    openEditorOn(1);
    // The flag works once: the first loss of focus uses it up and leaves the editor open. The
    // focus must then return to the editor, because without that the second setFocus would not be
    // a loss of focus at all.
    w->setSuppressFlag(true);
    w->cboReduce->setFocus(Qt::MouseFocusReason);
    QVERIFY(w->editorOpen());
    QVERIFY(!w->suppressFlag());
    w->rtfInput->setFocus(Qt::MouseFocusReason);
    w->cboReduce->setFocus(Qt::MouseFocusReason);
    QVERIFY(!w->editorOpen());
}

void TstTextEditing::fontBarOnTheWholeObject()
{
    openDesign(
        sheet(100, 60), {textMm(10, 10, 60, 20, QStringLiteral("0{&굴림,12,bius,0}A\n2{&바탕,9,bIus,0}B"))});
    click(atMm(30, 20));
    QVERIFY(!w->editorOpen());
    QVERIFY(w->tbFont->isVisibleTo(w));
    // The bar shows the first run.
    QCOMPARE(w->cboFontSize->currentText(), QStringLiteral("12"));
    // For a whole object the bar takes its state from the first run alone. Italic shows as off
    // here although the second run is italic, unlike a selection in the editor, which can show a
    // mixed state.
    QCOMPARE(w->fontButtonValue(QStringLiteral("keyItalic")), 0);
    QAction *bold = w->toolButton(QStringLiteral("keyBold"));
    // The first run is not bold, so the first trigger turns bold on in both runs and the second
    // turns it off again. The italic of the second run is untouched both times.
    bold->trigger();
    QCOMPARE(doc().Objects[0].Cont, QStringLiteral("0{&굴림,12,Bius,0}A\n2{&바탕,9,BIus,0}B"));
    bold->trigger();
    QCOMPARE(doc().Objects[0].Cont, QStringLiteral("0{&굴림,12,bius,0}A\n2{&바탕,9,bIus,0}B"));
    w->toolButton(QStringLiteral("keyRight"))->trigger();
    QCOMPARE(doc().Objects[0].Cont, QStringLiteral("1{&굴림,12,bius,0}A\n1{&바탕,9,bIus,0}B"));
    // The colour comes from the picker through the scratch holder.
    designerDialogs().GetColor = [](QWidget *, const QPoint &, qint32 *color) {
        *color = 255;
        return true;
    };
    w->toolButton(QStringLiteral("keyColor"))->trigger();
    QCOMPARE(w->picTemp.ForeColor, 255);
    QCOMPARE(doc().Objects[0].Cont, QStringLiteral("1{&굴림,12,bius,255}A\n1{&바탕,9,bIus,255}B"));
    QVERIFY(doc().Modified);
    // Nothing selected: no font bar.
    click(atMm(95, 55));
    QVERIFY(!w->tbFont->isVisibleTo(w));
}

void TstTextEditing::fontBarOnTheSelection()
{
    openDesign(sheet(100, 60), {textMm(10, 10, 60, 20, QStringLiteral("0{&굴림,12,bius,0}가나다"))});
    openEditorOn(0);
    QTextCursor cursor = w->rtfInput->textCursor();
    // Positions count the gaps between characters, so 1 to 2 selects the middle syllable alone.
    cursor.setPosition(1);
    cursor.setPosition(2, QTextCursor::KeepAnchor);
    w->rtfInput->setTextCursor(cursor);
    w->toolButton(QStringLiteral("keyBold"))->trigger();
    QVERIFY(w->editorOpen());
    // Over the whole text the bold button shows a mixed state.
    cursor.setPosition(0);
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    w->rtfInput->setTextCursor(cursor);
    w->SyncFontBar();
    QCOMPARE(w->fontButtonValue(QStringLiteral("keyBold")), 2);
    // The font name box keeps the editor open while it is used.
    w->cboFontName->setFocus();
    QVERIFY(w->editorOpen());
    // QComboBox emits activated just for a choice by the user, not for setCurrentIndex, so the
    // test emits it by hand below. The selection is narrowed to the first syllable in between, and
    // the font must go to the selection current at that moment.
    w->cboFontName->setCurrentIndex(w->cboFontName->findText(QStringLiteral("돋움")));
    cursor.setPosition(0);
    cursor.setPosition(1, QTextCursor::KeepAnchor);
    w->rtfInput->setTextCursor(cursor);
    emit w->cboFontName->activated(w->cboFontName->currentIndex());
    QVERIFY(w->editorOpen());
    click(atMm(90, 55));
    // Three headers, because each syllable now differs from its neighbour: the first in its font,
    // the second in bold. The third needs one to switch bold off again.
    QCOMPARE(
        doc().Objects[0].Cont, QStringLiteral("0{&돋움,12,bius,0}가{&굴림,12,Bius,0}나{&굴림,12,bius,0}다"));
}

void TstTextEditing::wrongFontSize()
{
    openDesign(sheet(100, 60), {textMm(10, 10, 60, 20, QStringLiteral("0{&굴림,12,bius,0}AB"))});
    click(atMm(30, 20));
    // Collects the messages so that the test can count and read them.
    MessageSink sink;
    w->cboFontSize->lineEdit()->setText(QStringLiteral("열둘"));
    QTest::keyClick(w->cboFontSize->lineEdit(), Qt::Key_Return);
    QCOMPARE(sink.count(), 1);
    QCOMPARE(sink.last().title, QStringLiteral("글꼴 크기 오류"));
    QCOMPARE(sink.last().text, QStringLiteral("올바른 숫자가 아닙니다.\n다시 입력하십시요"));
    // After the message the size falls back to 10 and is applied to the object as well, so the
    // former 12 points are lost.
    QCOMPARE(w->cboFontSize->currentText(), QStringLiteral("10"));
    QCOMPARE(doc().Objects[0].Cont, QStringLiteral("0{&굴림,10,bius,0}AB"));

    // In the editor a size applies to the selection at the zoom.
    w->cboReduce->lineEdit()->setText(QStringLiteral("50%"));
    QTest::keyClick(w->cboReduce->lineEdit(), Qt::Key_Return);
    openEditorOn(0);
    w->rtfInput->selectAll();
    w->cboFontSize->lineEdit()->setText(QStringLiteral("20"));
    QTest::keyClick(w->cboFontSize->lineEdit(), Qt::Key_Return);
    QVERIFY(w->editorOpen());
    // The size box speaks in label points: 20 entered at 50 % gives 10 points in the editor, and
    // ending the edit turns them back into 20 in the markup.
    QCOMPARE(readSelectionFormat(w->rtfInput->textCursor()).pointSize, 10.0);
    w->EndRtfInput();
    QCOMPARE(doc().Objects[0].Cont, QStringLiteral("0{&굴림,20,bius,0}AB"));
}

void TstTextEditing::rotationEntry_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("tag");
    QTest::addColumn<bool>("warned");
    // The object starts at 30 degrees, so a 30 in the result means that the entry was not used. A
    // number above 360 warns and keeps the old angle, while letters give 0 without a warning. A
    // leading number is rounded, 89.6 to 90, and a negative one is taken from 360, so -90 becomes
    // 270.
    QTest::newRow("45") << QStringLiteral("45") << true << 45 << false;
    QTest::newRow("450 is refused") << QStringLiteral("450") << true << 30 << true;
    QTest::newRow("360 is 0") << QStringLiteral("360") << true << 0 << false;
    QTest::newRow("letters only") << QStringLiteral("abc") << true << 0 << false;
    QTest::newRow("leading number") << QStringLiteral("89.6도") << true << 90 << false;
    QTest::newRow("negative turns the other way") << QStringLiteral("-90") << true << 270 << false;
    QTest::newRow("cancel keeps the angle") << QStringLiteral("12") << false << 30 << false;
}

void TstTextEditing::rotationEntry()
{
    QFETCH(QString, entry);
    QFETCH(bool, ok);
    QFETCH(int, tag);
    QFETCH(bool, warned);
    LabelObject text = textMm(10, 10, 60, 20, QStringLiteral("0{&굴림,12,bius,0}AB"));
    text.Tag = 30;
    openDesign(sheet(100, 60), {text});
    click(atMm(30, 20));
    QString prompt;
    designerDialogs().inputBox
        = [&](QWidget *, const QString &p, const QString &title, const QString &, bool *accepted) {
              prompt = title + QLatin1Char('|') + p;
              *accepted = ok;
              return entry;
          };
    MessageSink sink;
    w->toolButton(QStringLiteral("keyRotate"))->trigger();
    QCOMPARE(prompt,
        QStringLiteral(
            "문자열 각도|문자열을 돌릴 각도를 입력하십시요.\n단, 중간에 문자가 들어가면 0도로 조정합니다."));
    QCOMPARE(int(doc().Objects[0].Tag), tag);
    QCOMPARE(sink.count(), warned ? 1 : 0);
    if (warned) {
        QCOMPARE(sink.last().title, QStringLiteral("문자열 각도"));
        QCOMPARE(sink.last().text, QStringLiteral("각도를 0에서 360사이의 정수로 입력하십시요."));
    }
}

void TstTextEditing::verticalAlignmentButtons()
{
    openDesign(sheet(100, 60), {textMm(10, 10, 60, 20, QStringLiteral("0{&굴림,12,bius,0}AB"))});
    click(atMm(30, 20));
    w->toolButton(QStringLiteral("keyVertBoth"))->trigger();
    QCOMPARE(doc().Objects[0].Tag3, 3.0f);
    QVERIFY(doc().Modified);
    // One undo step brings the old alignment back.
    w->mnu_Undo->trigger();
    QCOMPARE(doc().Objects[0].Tag3, 0.0f);
}

void TstTextEditing::textPropertyDialogResults()
{
    openDesign(sheet(100, 60), {textMm(10, 10, 60, 20, QStringLiteral("0{&굴림,12,bius,0}A\n0B"))});
    click(atMm(30, 20));
    SelectionFormat shown;
    int pageSeen = -1;
    bool editorVisible = true;
    // The string the dialog returns decides whether its values are taken. The lambda reads this
    // variable by reference, so the second half of the test can switch to 000, the cancel case,
    // without installing a new hook.
    QString result = QStringLiteral("101");
    designerDialogs().textPropertyDialog
        = [&](QWidget *, int page, QTextEdit *editor, float, TextStyleHolder *holder, qint16 *degree,
              bool *lineFeed, float *vAlign) {
              pageSeen = page;
              editorVisible = !editor->isHidden();
              // The object's text is loaded into the hidden in-place editor with a selection, and
              // the dialog reads its starting values from there.
              shown = readSelectionFormat(editor->textCursor());
              holder->Align = 2;
              holder->FontName = QStringLiteral("돋움");
              // The holder carries the font size as text in its Tag, and it ends up in the header
              // as 14.
              holder->Tag = QStringLiteral("14");
              holder->FontBold = true;
              holder->ForeColor = 255;
              // Just the attributes named in the mask are taken from the holder. Italic, underline
              // and strikeout are not named and stay as they were.
              holder->SetMask
                  = FontMask::Alignment | FontMask::Name | FontMask::Size | FontMask::Bold | FontMask::Color;
              *degree = 90;
              *lineFeed = false;
              *vAlign = 2;
              return result;
          };
    // The entries are on only with the dialog connected.
    w->ShowPropertyBar();
    w->mnu_rtfFont[2]->trigger();
    QCOMPARE(pageSeen, 2);
    QVERIFY(!editorVisible);
    // The dialog saw the object's own format, and the hidden editor is empty again.
    QCOMPARE(shown.fontName, QStringLiteral("굴림"));
    QCOMPARE(shown.pointSize, 12.0);
    QVERIFY(w->rtfInput->document()->isEmpty());
    const LabelObject &o = doc().Objects[0];
    QCOMPARE(o.Cont, QStringLiteral("2{&돋움,14,Bius,255}A\n2B"));
    QCOMPARE(int(o.Tag), 90);
    QCOMPARE(o.Tag2, 0.0f);
    QCOMPARE(o.Tag3, 2.0f);
    QCOMPARE(w->fontButtonValue(QStringLiteral("keyCenter")), 1);

    // Cancel changes nothing.
    const LabelObject before = doc().Objects[0];
    result = QStringLiteral("000");
    w->mnu_rtfFont[0]->trigger();
    QCOMPARE(doc().Objects[0].Cont, before.Cont);
    QCOMPARE(doc().Objects[0].Tag, before.Tag);
    QCOMPARE(doc().Objects[0].Tag3, before.Tag3);
}

void TstTextEditing::textPropertyDialogKeepsMixedFormats_data()
{
    QTest::addColumn<int>("change"); // 0 nothing, 1 rotation 90, 2 size 14, 3 underline
    QTest::addColumn<QString>("cont");
    QTest::addColumn<int>("tag");
    const QString bold = QStringLiteral("{&굴림,12,Bius,0}");
    const QString plain = QStringLiteral("{&굴림,12,bius,0}");
    // The text holds a bold and a plain run, so a dialog that wrote back all it shows would give
    // both the same weight. Pressing OK with nothing touched must therefore leave the markup as it
    // is.
    QTest::newRow("font page shown, OK") << 0 << "0" + bold + "홍길동" + plain + " 귀하" << 0;
    QTest::newRow("rotation only") << 1 << "0" + bold + "홍길동" + plain + " 귀하" << 90;
    QTest::newRow("size only") << 2 << QStringLiteral("0{&굴림,14,Bius,0}홍길동{&굴림,14,bius,0} 귀하") << 0;
    QTest::newRow("underline only") << 3 << QStringLiteral("0{&굴림,12,BiUs,0}홍길동{&굴림,12,biUs,0} 귀하")
                                    << 0;
}

// "글꼴..." on "홍길동 귀하" with the name in bold, through the real dialog: the text
// takes only what was changed; the bold name stays bold.
void TstTextEditing::textPropertyDialogKeepsMixedFormats()
{
    QFETCH(int, change);
    QFETCH(QString, cont);
    QFETCH(int, tag);
    installTextPropertyDialog();
    openDesign(sheet(100, 60),
        {textMm(10, 10, 60, 20, QStringLiteral("0{&굴림,12,Bius,0}홍길동{&굴림,12,bius,0} 귀하"))});
    click(atMm(30, 20));
    QVERIFY(!w->editorOpen());
    bool driven = false;
    // The trigger below does not return while the modal dialog is open, so the clicks are queued
    // beforehand and run from the dialog's own event loop. The flag stays false when the expected
    // dialog did not appear or opened on another page.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<frmPropText *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        driven = dialog->sstPropFont->currentIndex() == 2;
        switch (change) {
        case 1:
            dialog->sstPropFont->setCurrentIndex(1);
            dialog->optDegree[1]->click();
            break;
        case 2:
            // The row is looked up by its text, so the test does not depend on where 14 stands in
            // the size list.
            dialog->lstFontSize->setCurrentRow(int(fontSizeList().indexOf(QStringLiteral("14"))));
            break;
        case 3:
            dialog->chkUnderline->click();
            break;
        default:
            break;
        }
        dialog->cmdOK->click();
    });
    w->mnu_rtfFont[2]->trigger();
    QVERIFY(driven);
    QCOMPARE(doc().Objects[0].Cont, cont);
    QCOMPARE(int(doc().Objects[0].Tag), tag);
}

void TstTextEditing::insertSerialAndDate()
{
    openDesign(sheet(90, 60), {});
    // A cancelled serial dialog creates nothing.
    int increment = 0;
    bool accept = false;
    designerDialogs().snGetSerialNum = [&](QWidget *, SerialNumberFields *f) {
        increment = f->increment;
        f->fillType = 2;
        f->prefix = QStringLiteral("No.");
        f->start = QStringLiteral("1");
        f->digits = 4;
        // The fields are filled in on the cancelled call too, so the empty object list shows that
        // the return value decides. The variable is captured by reference and set to true for the
        // second call.
        return accept;
    };
    // The command's state depends on whether its hook is connected, so it is refreshed after the
    // hook is set. The same is needed again for the date below.
    w->updateDesignCommands();
    w->mnu_Obj[8]->trigger();
    QCOMPARE(increment, 1);
    QVERIFY(doc().Objects.isEmpty());
    accept = true;
    w->mnu_Obj[8]->trigger();
    QCOMPARE(doc().Objects.size(), 1);
    const LabelObject &serial = doc().Objects[0];
    // The increment of 1 was set by the designer and left alone by the hook, and the empty suffix
    // shows as two commas in a row. The reference must not be used after the next insertion,
    // because the list may move its elements when it grows.
    QCOMPARE(serial.Cont, w->FormatHeader() + QStringLiteral("{$2,No.,1,,1,4}"));
    QVERIFY(serial.Cont.startsWith(QStringLiteral("0{&바탕체,12,bius,0}")));
    // The new object starts a third of the way across the sheet, at 30 mm of the 90 mm width.
    QCOMPARE(serial.Left, float(mm(90) / 3.0));
    QVERIFY(!w->editorOpen());
    QCOMPARE(w->currentTool(), 0);

    designerDialogs().wlGetDateTime = [](QWidget *) {
        return QStringLiteral("2026년 12월 16일");
    };
    w->updateDesignCommands();
    w->mnu_Obj[9]->trigger();
    QCOMPARE(doc().Objects.size(), 2);
    // The date is stored as ordinary text behind the header, not as a placeholder, so it does not
    // change later.
    QCOMPARE(doc().Objects[1].Cont, QStringLiteral("0{&바탕체,12,bius,0}2026년 12월 16일"));
    QCOMPARE(w->wlCurObj(), 1);
    // Undo takes the date away again.
    w->mnu_Undo->trigger();
    QCOMPARE(doc().Objects.size(), 1);
}

void TstTextEditing::doubleClickEditsTheSerialPlaceholder()
{
    openDesign(
        sheet(100, 60), {textMm(10, 10, 80, 20, QStringLiteral("0{&굴림,12,bius,0}번호 {$1,A-,001,,1,3}"))});
    openEditorOn(0);
    SerialNumberFields seen;
    designerDialogs().snGetSerialNum = [&](QWidget *, SerialNumberFields *f) {
        seen = *f;
        f->start = QStringLiteral("100");
        return true;
    };
    // The editor selects the whole placeholder on a double click inside it.
    QTextCursor cursor = w->rtfInput->textCursor();
    // The text before the group takes 3 positions and the group itself 16, which gives 3 to 19.
    // The comparison below catches a wrong offset before the placeholder is edited.
    cursor.setPosition(3);
    cursor.setPosition(19, QTextCursor::KeepAnchor);
    QCOMPARE(cursor.selectedText(), QStringLiteral("{$1,A-,001,,1,3}"));
    w->rtfInput->setTextCursor(cursor);
    w->EditSerialPlaceholder();
    QCOMPARE(seen.fillType, qint16(1));
    QCOMPARE(seen.prefix, QStringLiteral("A-"));
    QCOMPARE(seen.start, QStringLiteral("001"));
    QCOMPARE(seen.suffix, QString());
    QCOMPARE(seen.increment, 1);
    QCOMPARE(seen.digits, qint16(3));
    // Just the start number was changed in the hook, so 001 becomes 100 and the rest of the group
    // is rebuilt as it was. The text in front of it stays.
    QCOMPARE(w->rtfInput->toPlainText(), QStringLiteral("번호 {$1,A-,100,,1,3}"));
    // A selection that is not a serial placeholder opens nothing.
    seen = SerialNumberFields();
    cursor.setPosition(0);
    cursor.setPosition(2, QTextCursor::KeepAnchor);
    w->rtfInput->setTextCursor(cursor);
    w->EditSerialPlaceholder();
    QCOMPARE(seen.prefix, QString());
}

void TstTextEditing::typedAddressSurvivesSaveAndReopen()
{
    openDesign(sheet(100, 60), {});
    // Draw a text box: the editor opens on it.
    w->toolButton(QStringLiteral("keyText"))->trigger();
    QTest::mousePress(w->picWork, Qt::LeftButton, Qt::NoModifier, atMm(5, 5));
    // Two moves make a real drag of it, with a position on the way before the final corner.
    QTest::mouseMove(w->picWork, atMm(50, 30));
    QTest::mouseMove(w->picWork, atMm(95, 50));
    QTest::mouseRelease(w->picWork, Qt::LeftButton, Qt::NoModifier, atMm(95, 50));
    QVERIFY(w->editorOpen());
    type(w->rtfInput, QStringLiteral("서울시 강남구 테헤란로 1"));
    QTest::keyClick(w->rtfInput, Qt::Key_Return);
    type(w->rtfInput, QStringLiteral("받는분: "));
    w->InsertFieldPlaceholder(QStringLiteral("성명"));
    type(w->rtfInput, QStringLiteral(" 귀하"));
    QTest::keyClick(w->rtfInput, Qt::Key_Return);
    type(w->rtfInput, QStringLiteral("06236"));
    // "강남구" in bold red.
    QTextCursor cursor = w->rtfInput->textCursor();
    // The first word and the space take positions 0 to 4, so the selected word runs from 4 to 7.
    // It must stay selected after the bold button, because the colour is then applied to the same
    // range.
    cursor.setPosition(4);
    cursor.setPosition(7, QTextCursor::KeepAnchor);
    w->rtfInput->setTextCursor(cursor);
    w->toolButton(QStringLiteral("keyBold"))->trigger();
    designerDialogs().GetColor = [](QWidget *, const QPoint &, qint32 *color) {
        *color = 255;
        return true;
    };
    w->toolButton(QStringLiteral("keyColor"))->trigger();
    QVERIFY(w->editorOpen());
    click(atMm(98, 58));
    QVERIFY(!w->editorOpen());

    const QString markup = doc().Objects[0].Cont;
    // The third line begins with two zeros: the first is the alignment digit, the second belongs
    // to the typed 06236. Loading has to take off exactly one digit, or the postal code would lose
    // its zero. The second and third lines carry no header, as the format does not change there.
    QCOMPARE(markup,
        QStringLiteral(
            "0{&바탕체,12,bius,0}서울시 {&바탕체,12,Bius,255}강남구{&바탕체,12,bius,0} 테헤란로 1\n"
            "0받는분: {#성명} 귀하\n0"
            "06236"));
    // A deep copy, so that painting the label again later cannot alter the picture kept for the
    // comparison.
    const QImage before = w->labelPicture().copy();
    const QString path = m_folder.filePath(QStringLiteral("Data/주소.ald"));
    QVERIFY(SaveDesign(path));
    QVERIFY(!doc().Modified);

    // Empties the design in memory, so the object and the picture compared below can come just
    // from the saved file.
    doc().reset();
    QVERIFY(OpenDesign(path));
    QCOMPARE(doc().Objects.size(), 1);
    QCOMPARE(doc().Objects[0].Cont, markup);
    // Compares the two pictures pixel by pixel, which also covers position, size and anything else
    // drawn that the markup does not hold.
    QCOMPARE(w->labelPicture(), before);
    // Reopening the editor shows the same text and formats.
    openEditorOn(0);
    QCOMPARE(
        w->rtfInput->toPlainText(), QStringLiteral("서울시 강남구 테헤란로 1\n받는분: {#성명} 귀하\n06236"));
    w->EndRtfInput();
    QCOMPARE(doc().Objects[0].Cont, markup);
}

// Provides a main() with a QApplication, which the widgets need. The moc output is included after
// it because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TstTextEditing)
#include "tst_textediting.moc"
