/*
 * Drives the text property dialog through its own widgets and checks what it reads, shows and
 * writes back. A typical test fills a QTextEdit, loads the dialog from it and from the object's
 * angle, line feed and vertical alignment, clicks options, presses OK and calls apply. What apply
 * returns is a string of three digits, for alignment, rotation and font in that order, with 1 for
 * a page the user changed. Loading has to come before the clicks and apply after the button,
 * because apply hands the choices over. Other tests check the two small samples and the zoom
 * arithmetic.
 */
#include "designer/designerhooks.h"
#include "designer/textstyle.h"
#include "dialogs/frmproptext.h"
#include "dialogs/updowncontrol.h"
#include "document/labelobject.h"
#include "shell/fonts.h"
#include "shell/message.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

namespace {

// Weight, slant and colour are set even when they are plain, so the text carries explicit values
// and a later comparison does not depend on the editor's defaults.
QTextCharFormat charFormat(double size, bool bold = false, bool italic = false, qint32 color = 0,
    const QString &name = QStringLiteral("굴림"))
{
    QTextCharFormat format;
    setCharFontName(format, name);
    format.setFontPointSize(size);
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(italic);
    format.setForeground(colorFromValue(color));
    return format;
}

// The designer's in-place editor over a window: shown while text is being edited,
// hidden otherwise.
struct Editor
{
    QWidget window;
    QTextEdit *edit = nullptr;

    // The editor is created before the window is shown, because Qt does not show a child added to
    // an already visible parent. A hidden editor is therefore hidden explicitly afterwards, and
    // that state makes the dialog treat the text as not being edited.
    explicit Editor(bool shown = true)
    {
        edit = new QTextEdit(&window);
        window.resize(300, 200);
        window.show();
        if (!shown)
            edit->hide();
    }

    // One paragraph per entry, all in format, every paragraph aligned by code; all
    // of it selected.
    void fill(const QStringList &paragraphs, const QTextCharFormat &format, int alignment = 0)
    {
        // Clearing leaves one empty block, which takes the first paragraph. A block is inserted
        // only from the second entry on, so three entries give exactly three blocks and block
        // numbers match the list indexes.
        edit->clear();
        QTextCursor cursor(edit->document());
        for (qsizetype i = 0; i < paragraphs.size(); ++i) {
            if (i > 0)
                cursor.insertBlock();
            QTextBlockFormat block;
            block.setAlignment(alignmentFromCode(alignment));
            // A new block inherits the format of the one before it, so the alignment is set on
            // each block and does not rely on that inheritance.
            cursor.setBlockFormat(block);
            cursor.insertText(paragraphs[i], format);
        }
        // The dialog works on the editor's selection. A test that needs a smaller range replaces
        // the cursor after this call.
        edit->selectAll();
    }

    // Reads the block itself, not the selection, so paragraphs outside the selection can be
    // checked too. Paragraphs count from 0, and the codes are 0 left, 1 right, 2 centre.
    int alignmentOf(int paragraph) const
    {
        return alignmentCode(edit->document()->findBlockByNumber(paragraph).blockFormat().alignment());
    }
    // Reads the current selection, so the result depends on where the editor's cursor stands when
    // it is called.
    SelectionFormat format() const { return readSelectionFormat(edit->textCursor()); }
};

// The values the dialog works on, in and out.
struct ObjectValues
{
    // Vertical alignment is a float holding 0 top, 1 middle, 2 bottom or 3 spread. A value between
    // those, such as 2.4, must survive as long as the alignment page is not changed.
    qint16 degree = 0;
    bool lineFeed = false;
    float vAlign = 0;
};

// Presses OK first, then lets apply write into values by reference and returns its three digits.
// The holder may stay null while the editor is visible, since the text itself then takes the font
// and the paragraph alignment.
QString confirm(frmPropText &dialog, ObjectValues &values, TextStyleHolder *holder = nullptr)
{
    dialog.cmdOK->click();
    return dialog.apply(holder, values.degree, values.lineFeed, values.vAlign);
}

} // namespace

// Qt Test pairs a slot with the slot of the same name ending in _data and runs it once for each
// row that slot adds. A renamed test must keep its pair, or it loses its rows.
class tst_PropText : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test, so that fonts later created by Korean family names already
    // find their substitutions.
    void initTestCase() { installKoreanFontSubstitutions(); }

    void pagesApplied_data();
    void pagesApplied();
    void cancelChangesNothing();
    void modalThroughHook();
    void alignmentToSelectedParagraphs();

    void angleOpens_data();
    void angleOpens();
    void angleOptionsAndUpDown();
    void angleText_data();
    void angleText();
    void rotationSampleTurns();

    void lineFeedLayout_data();
    void lineFeedLayout();
    void lineFeedSampleInDialog();

    void colorOpens_data();
    void colorOpens();
    void otherColor_data();
    void otherColor();
    void fontStyle();
    void mixedSelectionKeepsItsStyles();
    void zoomedSize_data();
    void zoomedSize();
    void hiddenEditorFillsHolder();
};

void tst_PropText::pagesApplied_data()
{
    QTest::addColumn<int>("firstPage");
    // Holds the page numbers to change, and result has its digit at the same position: pages 0 and
    // 2 give "101".
    QTest::addColumn<QList<int>>("changed");
    QTest::addColumn<QString>("result");

    QTest::newRow("font page shown, nothing changed") << 2 << QList<int>() << "000";
    QTest::newRow("every page looked at, nothing changed") << 0 << QList<int>() << "000";
    QTest::newRow("rotation only, font page shown") << 2 << QList<int> {1} << "010";
    QTest::newRow("font only") << 0 << QList<int> {2} << "001";
    QTest::newRow("alignment and font") << 1 << QList<int> {0, 2} << "101";
    QTest::newRow("all") << 2 << QList<int> {0, 1, 2} << "111";
    // The dialog has three pages, numbered 0 to 2. Opening on page 7 must neither fail nor disturb
    // the record of what was changed.
    QTest::newRow("page out of range") << 7 << QList<int> {1} << "010";
}

// Only what the user changed reaches the text: a page looked at, or shown first,
// changes nothing by itself.
void tst_PropText::pagesApplied()
{
    QFETCH(int, firstPage);
    QFETCH(QList<int>, changed);
    QFETCH(QString, result);

    Editor editor;
    editor.fill({QStringLiteral("가나다")}, charFormat(12), 1);
    // The start values differ from everything the clicks below produce: 45 against 180, true
    // against false, 2.4 against 3. An unwanted write therefore shows up, even one that only
    // rounds 2.4 to the nearest option.
    ObjectValues values {45, true, 2.4f};

    frmPropText dialog;
    dialog.load(firstPage, editor.edit, 1.0f, values.degree, values.lineFeed, values.vAlign);
    // The loop ends on the font page, yet the clicks below still reach the other pages: click()
    // works on a hidden button and is ignored only by a disabled one.
    for (int page = 0; page < 3; ++page)
        dialog.sstPropFont->setCurrentIndex(page);
    if (changed.contains(0)) {
        // The buttons are not in the order of the alignment codes. Button 1 is centre, which is
        // stored as code 2, and button 2 is right, stored as code 1.
        dialog.optAlign[1]->click(); // centre
        dialog.chkLineFeed->click(); // off
        dialog.optVAlign[3]->click(); // spread
    }
    if (changed.contains(1))
        dialog.optDegree[2]->click(); // 180
    // Selecting a row in code emits the same row change signal as a user's choice, so no separate
    // signal is needed here, unlike with the colour box.
    if (changed.contains(2))
        dialog.lstFontStyle->setCurrentRow(1); // bold

    QCOMPARE(confirm(dialog, values), result);
    const bool alignment = result[0] == QLatin1Char('1');
    // The first digit covers three values at once: vertical alignment, paragraph alignment and
    // line feed. With "101" they become 3, code 2 and false, while the angle stays 45 and the text
    // turns bold.
    QCOMPARE(values.vAlign, alignment ? 3.0f : 2.4f);
    QCOMPARE(editor.alignmentOf(0), alignment ? 2 : 1);
    QCOMPARE(values.lineFeed, !alignment);
    QCOMPARE(values.degree, result[1] == QLatin1Char('1') ? qint16(180) : qint16(45));
    QCOMPARE(editor.format().bold, result[2] == QLatin1Char('1') ? 1 : 0);
}

// Changes something on all three pages before cancelling, so a choice that reached the text, the
// values or the holder ahead of OK would be noticed.
void tst_PropText::cancelChangesNothing()
{
    Editor editor;
    editor.fill({QStringLiteral("가나다")}, charFormat(12, false, false, 255), 0);
    ObjectValues values {90, false, 1};

    frmPropText dialog;
    dialog.load(0, editor.edit, 1.0f, values.degree, values.lineFeed, values.vAlign);
    dialog.optAlign[2]->click();
    dialog.optVAlign[3]->click();
    dialog.chkLineFeed->click();
    dialog.sstPropFont->setCurrentIndex(1);
    dialog.optDegree[0]->click();
    dialog.sstPropFont->setCurrentIndex(2);
    dialog.lstFontStyle->setCurrentRow(3);
    dialog.lstFontSize->setCurrentRow(0);
    dialog.chkUnderline->click();
    dialog.cboColor->setCurrentIndex(1);
    // Setting the index in code does not emit activated, which Qt reserves for a choice by the
    // user, so the test emits it to run the dialog's colour handling.
    emit dialog.cboColor->activated(1);
    dialog.cmdCancel->click();

    TextStyleHolder holder;
    // A marker value: if apply wrote to the holder after a cancel, the name would no longer be
    // "x".
    holder.FontName = QStringLiteral("x");
    QCOMPARE(dialog.apply(&holder, values.degree, values.lineFeed, values.vAlign), QStringLiteral("000"));
    QCOMPARE(values.degree, qint16(90));
    QCOMPARE(values.lineFeed, false);
    QCOMPARE(values.vAlign, 1.0f);
    QCOMPARE(holder.FontName, QStringLiteral("x"));
    const SelectionFormat format = editor.format();
    QCOMPARE(format.bold, 0);
    QCOMPARE(format.underline, 0);
    QCOMPARE(format.pointSize, 12.0);
    QCOMPARE(format.color, 255);
    QCOMPARE(editor.alignmentOf(0), 0);
}

// The designer reaches the dialog through its hook; the modal dialog is confirmed
// with its own button.
void tst_PropText::modalThroughHook()
{
    installTextPropertyDialog();
    // Stops the test here if nothing was installed, before the hook is called below.
    QVERIFY(designerDialogs().textPropertyDialog);

    Editor editor;
    editor.fill({QStringLiteral("가나다")}, charFormat(10));
    qint16 degree = 30;
    bool lineFeed = true;
    float vAlign = 3;
    QString title;
    // The timer is set before the hook is called because that call blocks until the dialog closes.
    // It fires inside the dialog's own event loop, while the captured title is still alive. If no
    // such dialog is active, the title stays empty and the comparison below fails.
    QTimer::singleShot(0, [&title] {
        auto *dialog = qobject_cast<frmPropText *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        title = dialog->windowTitle();
        dialog->sstPropFont->setCurrentIndex(1);
        dialog->optDegree[3]->click();
        dialog->cmdOK->click();
    });
    // Opens on the font page although only the rotation page is changed, so "010" also shows that
    // the opening page does not count as a change.
    const QString result = designerDialogs().textPropertyDialog(
        &editor.window, 2, editor.edit, 1.0f, nullptr, &degree, &lineFeed, &vAlign);
    QCOMPARE(title, QStringLiteral("문자속성"));
    QCOMPARE(result, QStringLiteral("010"));
    QCOMPARE(degree, qint16(270));
    QCOMPARE(lineFeed, true);
    QCOMPARE(vAlign, 3.0f);
}

void tst_PropText::alignmentToSelectedParagraphs()
{
    Editor editor;
    editor.fill({QStringLiteral("하나"), QStringLiteral("둘"), QStringLiteral("셋")}, charFormat(10), 0);
    QTextCursor cursor(editor.edit->document());
    cursor.setPosition(1);
    // The selection runs from position 1 to 4: the first paragraph takes positions 0 and 1, its
    // separator 2, and the second starts at 3. Both paragraphs are covered at least in part and
    // must be aligned whole, while the third is left alone.
    cursor.setPosition(editor.edit->document()->findBlockByNumber(1).position() + 1, QTextCursor::KeepAnchor);
    editor.edit->setTextCursor(cursor);

    ObjectValues values;
    frmPropText dialog;
    dialog.load(0, editor.edit, 1.0f, values.degree, values.lineFeed, values.vAlign);
    QVERIFY(dialog.optAlign[0]->isChecked());
    dialog.optAlign[2]->click();
    QCOMPARE(confirm(dialog, values), QStringLiteral("100"));
    QCOMPARE(editor.alignmentOf(0), 1);
    QCOMPARE(editor.alignmentOf(1), 1);
    QCOMPARE(editor.alignmentOf(2), 0);
}

// Multiples of 90 have a button of their own, at index degree / 90, so 180 opens button 2. The
// remaining angles fall to button 4.
void tst_PropText::angleOpens_data()
{
    QTest::addColumn<int>("degree");
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("caption");

    QTest::newRow("0") << 0 << 0 << "0 도";
    QTest::newRow("180") << 180 << 2 << "180 도";
    QTest::newRow("270") << 270 << 3 << "270 도";
    QTest::newRow("45") << 45 << 4 << "기타";
    QTest::newRow("359") << 359 << 4 << "기타";
}

void tst_PropText::angleOpens()
{
    QFETCH(int, degree);
    QFETCH(int, option);
    QFETCH(QString, caption);

    frmPropText dialog;
    // No editor is passed: the rotation page must work without any text.
    dialog.load(1, nullptr, 1.0f, qint16(degree), false, 0);
    QVERIFY(dialog.optDegree[option]->isChecked());
    QCOMPARE(dialog.optDegree[option]->text(), caption);
    QCOMPARE(dialog.txtDegree->text(), QString::number(degree));
    const bool other = option == 4;
    QCOMPARE(dialog.txtDegree->isEnabled(), other);
    QCOMPARE(dialog.udDegree->isEnabled(), other);
    QCOMPARE(dialog.udDegree->value(), degree);
}

void tst_PropText::angleOptionsAndUpDown()
{
    frmPropText dialog;
    dialog.load(1, nullptr, 1.0f, 45, false, 0);
    dialog.optDegree[1]->click();
    // The dialog reports the new angle before OK is pressed, so the button, the number box and the
    // arrows must agree at every step.
    QCOMPARE(dialog.degree(), qint16(90));
    QCOMPARE(dialog.txtDegree->text(), QStringLiteral("90"));
    QVERIFY(!dialog.txtDegree->isEnabled());

    // "기타" keeps the angle and lets the box and the arrows change it.
    dialog.optDegree[4]->click();
    QCOMPARE(dialog.degree(), qint16(90));
    QVERIFY(dialog.udDegree->isEnabled());
    dialog.udDegree->upButton()->click();
    QCOMPARE(dialog.degree(), qint16(91));
    QCOMPARE(dialog.txtDegree->text(), QStringLiteral("91"));

    // Turning below 0 goes round to 359.
    dialog.optDegree[0]->click();
    // Choosing a fixed angle disables the arrows again, and a click on a disabled button does
    // nothing. "기타" must therefore be chosen before the down arrow can step from 0.
    dialog.optDegree[4]->click();
    dialog.udDegree->downButton()->click();
    QCOMPARE(dialog.degree(), qint16(359));
    QCOMPARE(dialog.txtDegree->text(), QStringLiteral("359"));
}

void tst_PropText::angleText_data()
{
    QTest::addColumn<QString>("typed");
    // The angle expected afterwards, starting from 30. Emptying the box keeps 30, while refused
    // input gives 0.
    QTest::addColumn<int>("degree");
    QTest::addColumn<QString>("message");

    const QString tooLarge = QStringLiteral("숫자가 너무 큽니다.\n0 부터 359 사이의 숫자를 입력하십시요");
    const QString notNumber = QStringLiteral("올바른 숫자가 아닙니다.");
    QTest::newRow("45") << "45" << 45 << QString();
    QTest::newRow("fraction rounds") << "12.6" << 13 << QString();
    QTest::newRow("359") << "359" << 359 << QString();
    QTest::newRow("empty ignored") << "" << 30 << QString();
    QTest::newRow("360") << "360" << 0 << tooLarge;
    // Rounding comes before the range check, so 359.5 becomes 360 and is refused, although the
    // typed number lies below 360.
    QTest::newRow("359.5 rounds to 360") << "359.5" << 0 << tooLarge;
    QTest::newRow("1000") << "1000" << 0 << tooLarge;
    QTest::newRow("letters") << "abc" << 0 << notNumber;
    // A minus sign makes the input count as no number at all, not as one out of range, so the
    // message differs from that for 360.
    QTest::newRow("negative") << "-20" << 0 << notNumber;
}

// The number box takes a whole angle below 360; anything else is refused with a
// message and the box starts again at 0.
void tst_PropText::angleText()
{
    QFETCH(QString, typed);
    QFETCH(int, degree);
    QFETCH(QString, message);

    MessageSink sink;
    frmPropText dialog;
    // 30 is no fixed angle, so the dialog opens with "기타" chosen and the number box enabled to
    // take the input.
    dialog.load(1, nullptr, 1.0f, 30, false, 0);
    QVERIFY(dialog.optDegree[4]->isChecked());
    // Pasting replaces the text in a single change. Typed key by key, "-20" would already be
    // judged at the lone minus sign, and the number of messages would depend on the unfinished
    // steps.
    QApplication::clipboard()->setText(typed);
    dialog.txtDegree->selectAll();
    if (typed.isEmpty())
        dialog.txtDegree->del();
    else
        dialog.txtDegree->paste();

    QCOMPARE(dialog.degree(), qint16(degree));
    QCOMPARE(dialog.udDegree->value(), degree);
    if (message.isEmpty()) {
        QCOMPARE(sink.count(), 0);
        // Accepted text is left as typed: after "12.6" the angle is 13, but the box still reads
        // "12.6".
        QCOMPARE(dialog.txtDegree->text(), typed);
        return;
    }
    // Putting the box back to 0 changes its text once more, and that change must not raise a
    // second message.
    QCOMPARE(sink.count(), 1);
    QCOMPARE(sink.last().text, message);
    QCOMPARE(sink.last().title, QStringLiteral("범위 오류"));
    QCOMPARE(sink.last().icon, MessageIcon::Critical);
    QCOMPARE(dialog.txtDegree->text(), QStringLiteral("0"));
}

// The sample is the label renderer's drawing of a two-line text: lying, it is wider
// than high; turned a quarter, higher than wide.
void tst_PropText::rotationSampleTurns()
{
    // Returns the smallest rectangle around all pixels darker than mid grey, or an empty one if
    // there are none. The check below for empty boxes is needed because an empty box would make
    // the size comparisons meaningless.
    auto inkBox = [](const QImage &image) {
        QRect box;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    box |= QRect(x, y, 1, 1);
        return box;
    };
    frmPropText dialog;
    dialog.load(1, nullptr, 1.0f, 0, false, 0);
    // grab() renders the widget into a picture without the dialog having to be on screen.
    const QRect flat = inkBox(dialog.picDegree->grab().toImage());
    dialog.optDegree[1]->click();
    const QRect turned = inkBox(dialog.picDegree->grab().toImage());
    QVERIFY2(!flat.isEmpty() && !turned.isEmpty(), "the sample draws nothing");
    QVERIFY(flat.width() > 2 * flat.height());
    QVERIFY(turned.height() > 2 * turned.width());
    // The text stays inside the box, away from its edges.
    const QRect inner = dialog.picDegree->rect().adjusted(5, 5, -5, -5);
    QVERIFY(inner.contains(flat));
    QVERIFY(inner.contains(turned));
    QCOMPARE(
        degreeSampleMarkup(), QStringLiteral("0{&굴림,15,bius,0}이 문자열은 회전이\n0 되는 문자열입니다."));
}

// On one line the captions move as a block of 2400: right alignment starts it at 3000 - 2400 = 600
// and puts caption 1 at 600 + 1500 = 2100. When wrapped, each caption is aligned by its own width,
// giving 3000 - 1500 = 1500 and 3000 - 900 = 2100.
void tst_PropText::lineFeedLayout_data()
{
    QTest::addColumn<double>("W");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<int>("vAlignment");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<QPoint>("caption0");
    QTest::addColumn<QPoint>("caption1");

    // Box W x 900, caption 0 1500 x 240, caption 1 900 x 240 (twips).
    QTest::newRow("left top, one line") << 3000.0 << 0 << 0 << false << QPoint(0, 0) << QPoint(1500, 0);
    QTest::newRow("right top, one line ends at the edge")
        << 3000.0 << 1 << 0 << false << QPoint(600, 0) << QPoint(2100, 0);
    QTest::newRow("right bottom, one line")
        << 3000.0 << 1 << 2 << false << QPoint(600, 660) << QPoint(2100, 660);
    QTest::newRow("centre middle, one line")
        << 3000.0 << 2 << 1 << false << QPoint(300, 330) << QPoint(1800, 330);
    // Spreading needs two lines to have an effect, so a single line stays at the top.
    QTest::newRow("spread, one line") << 3000.0 << 0 << 3 << false << QPoint(0, 0) << QPoint(1500, 0);
    QTest::newRow("left top, wrapped") << 3000.0 << 0 << 0 << true << QPoint(0, 0) << QPoint(0, 240);
    QTest::newRow("right bottom, wrapped")
        << 3000.0 << 1 << 2 << true << QPoint(1500, 420) << QPoint(2100, 660);
    // The two lines are 480 high together, so the middle starts at (900 - 480) / 2 = 210 and the
    // second line follows at 210 + 240 = 450.
    QTest::newRow("centre middle, wrapped")
        << 3000.0 << 2 << 1 << true << QPoint(750, 210) << QPoint(1050, 450);
    // Spreading puts the first line at the top and the last at the bottom, at 900 - 240 = 660.
    QTest::newRow("spread, wrapped") << 3000.0 << 2 << 3 << true << QPoint(750, 0) << QPoint(1050, 660);
    // Halves round to the even twip.
    QTest::newRow("centre, odd width") << 3001.0 << 2 << 0 << true << QPoint(750, 0) << QPoint(1050, 240);
    // (3003 - 2400) / 2 = 301.5 goes up to 302 here, while in the row above (3001 - 1500) / 2 =
    // 750.5 goes down to 750. Plain rounding up or cutting off would fail one of the two.
    QTest::newRow("centre, odd width, one line")
        << 3003.0 << 2 << 0 << false << QPoint(302, 0) << QPoint(1802, 0);
}

void tst_PropText::lineFeedLayout()
{
    QFETCH(double, W);
    QFETCH(int, alignment);
    QFETCH(int, vAlignment);
    QFETCH(bool, wrap);
    QFETCH(QPoint, caption0);
    QFETCH(QPoint, caption1);

    // The sizes are passed as width then height, for the box, caption 0 and caption 1 in turn.
    const LineFeedSampleLayout layout
        = layoutLineFeedSample(W, 900, 1500, 240, 900, 240, alignment, vAlignment, wrap);
    QCOMPARE(layout.caption0, caption0);
    QCOMPARE(layout.caption1, caption1);
}

// The sample in the dialog follows the options: its second caption says whether the
// text wraps, and with right alignment the line ends at the box's right edge.
void tst_PropText::lineFeedSampleInDialog()
{
    frmPropText dialog;
    dialog.load(0, nullptr, 1.0f, 0, true, 0);
    QCOMPARE(dialog.lblLineFeed[1]->text(), QStringLiteral("됩니다.."));
    dialog.optAlign[2]->click(); // right
    const QRect box = dialog.picLineFeed->rect();
    // One pixel of tolerance allows for rounding when the layout is turned into pixels.
    QVERIFY(qAbs(dialog.lblLineFeed[0]->geometry().right() - box.right()) <= 1);
    QVERIFY(dialog.lblLineFeed[1]->y() > dialog.lblLineFeed[0]->y());

    dialog.chkLineFeed->click();
    QVERIFY(!dialog.lineFeed());
    QCOMPARE(dialog.lblLineFeed[1]->text(), QStringLiteral("되지 않습니다."));
    QCOMPARE(dialog.lblLineFeed[1]->y(), dialog.lblLineFeed[0]->y());
    // On one line the second caption is the one that touches the right edge, and the first must
    // end before it begins, without overlap.
    QVERIFY(qAbs(dialog.lblLineFeed[1]->geometry().right() - box.right()) <= 1);
    QVERIFY(dialog.lblLineFeed[0]->geometry().right() < dialog.lblLineFeed[1]->x());

    dialog.optVAlign[2]->click(); // bottom
    QVERIFY(qAbs(dialog.lblLineFeed[1]->geometry().bottom() - box.bottom()) <= 1);
}

void tst_PropText::colorOpens_data()
{
    QTest::addColumn<int>("color");
    // The index in the colour list, where -1 is what a combo box reports when nothing is selected.
    QTest::addColumn<int>("entry");

    QTest::newRow("black") << 0 << 0;
    QTest::newRow("blue") << colorValue(QColor(0, 0, 255)) << 1;
    QTest::newRow("white") << colorValue(QColor(255, 255, 255)) << 7;
    QTest::newRow("custom") << colorValue(QColor(10, 20, 30)) << -1;
    QTest::newRow("dark red") << colorValue(QColor(128, 0, 0)) << -1;
}

// A colour of the list selects its entry; any other selects none and still comes
// back unchanged when the font page is confirmed.
void tst_PropText::colorOpens()
{
    QFETCH(int, color);
    QFETCH(int, entry);

    Editor editor;
    editor.fill({QStringLiteral("가나다")}, charFormat(10, false, false, color));
    ObjectValues values;
    frmPropText dialog;
    dialog.load(2, editor.edit, 1.0f, values.degree, values.lineFeed, values.vAlign);
    QCOMPARE(dialog.cboColor->currentIndex(), entry);
    QCOMPARE(dialog.lblSample->palette().color(QPalette::WindowText), colorFromValue(color));
    // Makes the font page count as changed. Without it the page would not be applied, and the
    // colour check below would pass without testing anything.
    dialog.chkUnderline->click();
    QCOMPARE(confirm(dialog, values), QStringLiteral("001"));
    QCOMPARE(editor.format().color, color);
    QCOMPARE(editor.format().underline, 1);
}

void tst_PropText::otherColor_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addRow("chosen") << true;
    QTest::addRow("cancelled") << false;
}

// "기타" opens the colour dialog on the current colour; cancelling keeps it.
void tst_PropText::otherColor()
{
    QFETCH(bool, accept);

    const qint32 start = colorValue(QColor(10, 20, 30));
    const qint32 chosen = colorValue(QColor(200, 100, 50));
    Editor editor;
    editor.fill({QStringLiteral("가나다")}, charFormat(10, false, false, start));
    ObjectValues values;
    frmPropText dialog;
    dialog.load(2, editor.edit, 1.0f, values.degree, values.lineFeed, values.vAlign);

    QColor initial;
    // Set before the colour entry is activated, since that call blocks in the colour dialog. The
    // starting colour is read before the new one is set, otherwise the check would see the chosen
    // colour.
    QTimer::singleShot(0, [&] {
        auto *colors = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
        if (!colors)
            return;
        initial = colors->currentColor();
        colors->setCurrentColor(colorFromValue(chosen));
        if (accept)
            colors->accept();
        else
            colors->reject();
    });
    // Entries 0 to 7 are fixed colours, with white as the last, so 8 is the entry that opens the
    // colour dialog.
    dialog.cboColor->setCurrentIndex(8);
    emit dialog.cboColor->activated(8);
    QCOMPARE(initial, colorFromValue(start));
    const qint32 expected = accept ? chosen : start;
    QCOMPARE(dialog.color(), expected);
    QCOMPARE(dialog.lblSample->palette().color(QPalette::WindowText), colorFromValue(expected));
    // The start colour is not in the list, so after a cancel the box must go back to no selection
    // and not stay on entry 8.
    if (!accept)
        QCOMPARE(dialog.cboColor->currentIndex(), -1);
    confirm(dialog, values);
    QCOMPARE(editor.format().color, expected);
}

void tst_PropText::fontStyle()
{
    Editor editor;
    editor.fill({QStringLiteral("가나다")}, charFormat(10, true, true));
    ObjectValues values;
    frmPropText dialog;
    dialog.load(2, editor.edit, 1.0f, values.degree, values.lineFeed, values.vAlign);
    QCOMPARE(dialog.lstFontStyle->currentItem()->text(), QStringLiteral("굵고 비스듬히"));
    QCOMPARE(dialog.txtFontStyle->text(), QStringLiteral("굵고 비스듬히"));
    QVERIFY(dialog.lblSample->font().bold() && dialog.lblSample->font().italic());

    // Going from bold italic to bold must actively remove the slant, so both flags are checked
    // after confirming, not just the one that stays set.
    dialog.lstFontStyle->setCurrentRow(1);
    QCOMPARE(dialog.txtFontStyle->text(), QStringLiteral("굵게"));
    QVERIFY(dialog.fontBold());
    QVERIFY(!dialog.fontItalic());
    QVERIFY(!dialog.lblSample->font().italic());
    confirm(dialog, values);
    QCOMPARE(editor.format().bold, 1);
    QCOMPARE(editor.format().italic, 0);
}

// Confirming the font page over a selection that mixes formats changes only what the
// user picked; the rest of each part stays as it was.
void tst_PropText::mixedSelectionKeepsItsStyles()
{
    Editor editor;
    editor.fill({QStringLiteral("가나")}, charFormat(10, true, false, 255, QStringLiteral("굴림")));
    QTextCursor cursor = editor.edit->textCursor();
    // Moving to the end drops the selection that fill() left. Otherwise the insertion would
    // replace the first part and the text would have a single format.
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("다라"), charFormat(14, false, false, 0, QStringLiteral("바탕")));
    editor.edit->selectAll();

    ObjectValues values;
    frmPropText dialog;
    dialog.load(2, editor.edit, 1.0f, values.degree, values.lineFeed, values.vAlign);
    // Where the two parts differ, the dialog shows no value: no row, an empty name, no colour.
    // Showing one part's value would risk writing it over the other part.
    QCOMPARE(dialog.lstFontStyle->currentRow(), -1);
    QCOMPARE(dialog.lstFontSize->currentRow(), -1);
    QCOMPARE(dialog.txtFontName->text(), QString());
    QCOMPARE(dialog.cboColor->currentIndex(), -1);
    QCOMPARE(dialog.chkUnderline->checkState(), Qt::Unchecked);
    dialog.chkUnderline->click();
    confirm(dialog, values);

    // A cursor reports the format of the character before it, so position 1 reads the first
    // character of the first part and position 4 the last of the second.
    auto formatAt = [&](int position) {
        QTextCursor c(editor.edit->document());
        c.setPosition(position);
        return c.charFormat();
    };
    const QTextCharFormat first = formatAt(1);
    const QTextCharFormat last = formatAt(4);
    QVERIFY(first.fontUnderline() && last.fontUnderline());
    QCOMPARE(first.fontWeight(), int(QFont::Bold));
    QCOMPARE(last.fontWeight(), int(QFont::Normal));
    QCOMPARE(first.fontPointSize(), 10.0);
    QCOMPARE(last.fontPointSize(), 14.0);
    QCOMPARE(charFontName(first), QStringLiteral("굴림"));
    QCOMPARE(charFontName(last), QStringLiteral("바탕"));
    QCOMPARE(colorValue(first.foreground().color()), 255);
}

void tst_PropText::zoomedSize_data()
{
    QTest::addColumn<float>("viewScale");
    QTest::addColumn<double>("editorSize");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<double>("written");

    // Reading divides by the zoom and writing multiplies: 5.0 / 0.5 shows 10, and the chosen 12 is
    // written as 12 x 0.5 = 6.0.
    QTest::newRow("50 %") << 0.5f << 5.0 << "10" << 12 << 6.0;
    QTest::newRow("200 %") << 2.0f << 20.0 << "10" << 12 << 24.0;
    // 9.75 / 0.75 = 13 is not among the listed sizes, so the box shows 13 while no row is
    // selected. The choice of 72 is then written as 54.
    QTest::newRow("75 %, size off the list") << 0.75f << 9.75 << "13" << 72 << 54.0;
}

// The editor shows text at true size x zoom; the dialog shows and takes true sizes.
void tst_PropText::zoomedSize()
{
    QFETCH(float, viewScale);
    QFETCH(double, editorSize);
    QFETCH(QString, shown);
    QFETCH(int, chosen);
    QFETCH(double, written);

    Editor editor;
    editor.fill({QStringLiteral("가나다")}, charFormat(editorSize));
    ObjectValues values;
    frmPropText dialog;
    dialog.load(2, editor.edit, viewScale, values.degree, values.lineFeed, values.vAlign);
    QCOMPARE(dialog.txtFontSize->text(), shown);
    // Null when the size is not in the list, so the text is read only after a check.
    QListWidgetItem *current = dialog.lstFontSize->currentItem();
    QCOMPARE(current ? current->text() : QString(), fontSizeList().contains(shown) ? shown : QString());

    dialog.lstFontSize->setCurrentRow(int(fontSizeList().indexOf(QString::number(chosen))));
    QCOMPARE(dialog.txtFontSize->text(), QString::number(chosen));
    // The sample uses the true size and does not follow the zoom.
    QCOMPARE(dialog.lblSample->font().pointSize(), chosen);
    confirm(dialog, values);
    QCOMPARE(editor.format().pointSize, written);
}

// With no text being edited the choices go to the designer's style holder, and the
// hidden editor keeps its content.
void tst_PropText::hiddenEditorFillsHolder()
{
    Editor editor(false);
    editor.fill({QStringLiteral("가나다")}, charFormat(10), 0);
    TextStyleHolder holder;
    // An earlier alignment that differs from the one chosen below, so the change to code 2 can be
    // seen.
    holder.Align = 1;
    ObjectValues values {0, false, 0};

    frmPropText dialog;
    dialog.load(2, editor.edit, 1.0f, values.degree, values.lineFeed, values.vAlign);
    // The first family depends on the fonts of the machine, so its name is read from the list and
    // not written into the test.
    const QString name = dialog.lstFontName->item(0)->text();
    dialog.lstFontName->setCurrentRow(0);
    QCOMPARE(dialog.txtFontName->text(), name);
    dialog.lstFontSize->setCurrentRow(int(fontSizeList().indexOf(QStringLiteral("14"))));
    dialog.lstFontStyle->setCurrentRow(2);
    dialog.chkStrikethru->click();
    dialog.cboColor->setCurrentIndex(4);
    emit dialog.cboColor->activated(4);
    dialog.sstPropFont->setCurrentIndex(0);
    dialog.optAlign[1]->click();
    dialog.chkLineFeed->click();

    // The digits report the user's changes even though the editor is not touched: alignment and
    // font count, rotation does not.
    QCOMPARE(confirm(dialog, values, &holder), QStringLiteral("101"));
    QCOMPARE(holder.Align, 2);
    // Line feed comes back through the values passed to apply, not through the holder, even when
    // the editor is hidden.
    QCOMPARE(values.lineFeed, true);
    QCOMPARE(holder.FontName, name);
    // The font size travels in Tag, as text.
    QCOMPARE(holder.Tag, QStringLiteral("14"));
    QVERIFY(!holder.FontBold);
    QVERIFY(holder.FontItalic);
    QVERIFY(!holder.FontUnderline);
    QVERIFY(holder.FontStrikethru);
    QCOMPARE(holder.ForeColor, 255);

    const SelectionFormat format = editor.format();
    QCOMPARE(format.italic, 0);
    QCOMPARE(format.pointSize, 10.0);
    QCOMPARE(editor.alignmentOf(0), 0);
}

// Creates the QApplication that widgets need and runs the slots. The moc file has to be included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_PropText)
#include "tst_proptext.moc"
