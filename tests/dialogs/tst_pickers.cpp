// The shape dialog and the small pickers driven as a user drives them: through their
// public functions, clicking and typing in the modal windows.
#include "dialogs/colorbox.h"
#include "dialogs/colorpalette.h"
#include "dialogs/datetimeformats.h"
#include "dialogs/frmcolorpicker.h"
#include "dialogs/frmdatetime.h"
#include "dialogs/frmpropline.h"
#include "dialogs/frmreduceratio.h"
#include "dialogs/shapestyles.h"
#include "../common/modalwindow.h"
#include "shell/message.h"

#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {

// A shape object's values as the dialog takes them.
struct Shape
{
    int type = 4;
    // Index of the variant in the list for the type. For types 4 to 6, indexes 2 and 3 are the
    // filled ones.
    qint16 tag = 0;
    float width = 1;
    float style = 0;
    // Border colour, edited through lblColor1. colorB is the fill colour behind lblColor2. Both
    // hold red in the lowest byte.
    qint32 colorF = 0;
    qint32 colorB = 0xFFFFFF;
    // Holds the corner ratio as text for type 5. For the other types the dialog must hand it back
    // untouched.
    QString cont;

    // Blocks until the dialog closes, so the handler that drives it has to be set with whenModal()
    // beforehand. Returns true on confirmation, with the new values written into the fields.
    bool edit(QWidget *parent = nullptr)
    {
        return wlProperty(parent, type, tag, width, style, colorF, colorB, cont);
    }
    // The cancel and refusal tests rely on this to prove that nothing changed. A field added to
    // Shape has to be compared here too, or a change to it would go unnoticed.
    bool operator==(const Shape &o) const
    {
        return type == o.type && tag == o.tag && width == o.width && style == o.style && colorF == o.colorF
            && colorB == o.colorB && cont == o.cont;
    }
};

void click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

} // namespace

// Drives the real dialogs through their blocking functions. A test first sets a handler with
// whenModal(), then makes the call. The handler clicks and types while the window is open, copies
// what it sees into local variables and closes the window. The checks follow after the call has
// returned, because QCOMPARE and QVERIFY leave only the function they stand in: inside a handler
// they would skip the closing click and leave the call waiting.
class TstPickers : public QObject
{
    Q_OBJECT
private slots:
    // Shape dialog.
    void shapeOpens_data();
    void shapeOpens();
    void shapeFillFollowsVariant();
    void shapeCornerRatio_data();
    void shapeCornerRatio();
    void shapeConfirmWritesBack();
    void shapeCancelChangesNothing();
    void shapeKeepsUnknownValues();
    // Colour palette.
    void paletteMarksCurrent_data();
    void paletteMarksCurrent();
    void paletteClickAndHover();
    void paletteCustomColor();
    void paletteClosesWhenAnotherWindowIsActivated();
    // Date and time.
    void dateTimeList();
    void dateTimeChoice_data();
    void dateTimeChoice();
    // Zoom.
    void zoomOpens_data();
    void zoomOpens();
    void zoomConfirm_data();
    void zoomConfirm();
};

// ---------------------------------------------------------------------------
// Shape dialog

void TstPickers::shapeOpens_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("cont");
    QTest::addColumn<bool>("ratioShown");
    // The ratio text is compared even where its box is hidden, and an empty or non-numeric cont
    // gives "20" there as well.
    QTest::addColumn<QString>("ratio");

    QTest::newRow("rectangle") << 4 << QString() << false << QStringLiteral("20");
    QTest::newRow("rounded, empty ratio") << 5 << QString() << true << QStringLiteral("20");
    QTest::newRow("rounded, no number") << 5 << QStringLiteral("x") << true << QStringLiteral("20");
    QTest::newRow("rounded, 35") << 5 << QStringLiteral("35") << true << QStringLiteral("35");
    QTest::newRow("ellipse") << 6 << QString() << false << QStringLiteral("20");
    QTest::newRow("line") << 7 << QString() << false << QStringLiteral("20");
}

void TstPickers::shapeOpens()
{
    QFETCH(int, type);
    QFETCH(QString, cont);
    QFETCH(bool, ratioShown);
    QFETCH(QString, ratio);

    Shape shape;
    shape.type = type;
    // Variant 1 and width 3 differ from the defaults of Shape, so a dialog that ignored the passed
    // values would not match.
    shape.tag = 1;
    shape.width = 3;
    shape.cont = cont;
    bool ran = false;
    QString caption, variant, width, ratioText;
    bool ratioVisible = false;
    int height = 0, roundedHeight = 0;
    whenModal<frmPropLine>(
        [&](frmPropLine *d) {
            caption = d->windowTitle();
            variant = d->cboShape->currentText();
            width = d->cboLineWidth->currentText();
            // isVisible() is true only while the parent window is shown too, so this has to be
            // read before the cancel click.
            ratioVisible = d->txtRoundRadius->isVisible();
            ratioText = d->txtRoundRadius->text();
            height = d->height();
            // The same dialog for a rounded rectangle, to compare the heights.
            frmPropLine rounded;
            rounded.load(5, 0, 1, 0, 0, QString());
            // Shown before it is measured, because the height of a window that was never shown
            // need not be its final one.
            rounded.show();
            roundedHeight = rounded.height();
            click(d->cmdCancel);
        },
        &ran);
    QVERIFY(!shape.edit());
    // Proves that the handler ran. Otherwise the checks below would compare the initial values of
    // the variables.
    QVERIFY(ran);
    QCOMPARE(caption, QStringLiteral("속성"));
    QCOMPARE(variant, ShapeStyles::variants(type).at(1));
    QCOMPARE(width, QStringLiteral("3"));
    QCOMPARE(ratioVisible, ratioShown);
    QCOMPARE(ratioText, ratio);
    // Without the corner ratio the dialog is shorter.
    if (ratioShown)
        QCOMPARE(height, roundedHeight);
    else
        QVERIFY2(
            height < roundedHeight, qPrintable(QStringLiteral("%1 >= %2").arg(height).arg(roundedHeight)));
}

void TstPickers::shapeFillFollowsVariant()
{
    // type, stored variant; then the availability of the fill colour for each variant
    // chosen in turn.
    struct Case
    {
        int type;
        qint16 tag;
        bool atOpen;
        QList<bool> perVariant;
    };
    // The state at opening follows the stored variant: {5, 2} starts with the fill available, {6,
    // 1} without it. {7, 2} shows that a line has no fill even at an index that is filled for
    // other shapes.
    const QList<Case> cases = {{4, 0, false, {false, false, true, true}},
        {4, 3, true, {false, false, true, true}}, {5, 2, true, {false, false, true, true}},
        {6, 1, false, {false, false, true, true}}, {7, 2, false, {false, false, false, false}}};
    for (const Case &c : cases) {
        Shape shape;
        shape.type = c.type;
        shape.tag = c.tag;
        // Starts as the opposite of the expected value, so the check fails if the handler never
        // sets it. The empty lists below do the same for the other two checks.
        bool atOpen = !c.atOpen;
        QList<bool> boxes, captions;
        whenModal<frmPropLine>([&](frmPropLine *d) {
            atOpen = d->lblColor2->isEnabled();
            for (int i = 0; i < d->cboShape->count(); ++i) {
                // Where the stored variant is 0, the first step selects the row that is already
                // current. No change is signalled then, so this reads the state left by opening.
                d->cboShape->setCurrentIndex(i);
                boxes << d->lblColor2->isEnabled();
                captions << d->lblColorCaption2->isEnabled();
            }
            click(d->cmdCancel);
        });
        shape.edit();
        QCOMPARE(atOpen, c.atOpen);
        QCOMPARE(boxes, c.perVariant);
        QCOMPARE(captions, c.perVariant);
    }

    // A click on an unavailable fill box opens no palette.
    Shape line;
    line.type = 7;
    bool paletteOpened = false;
    whenModal<frmPropLine>([&](frmPropLine *d) {
        // Set although no palette is expected. Should one open, Esc closes it and the flag records
        // it, so the test fails instead of hanging.
        whenModal<frmColorPicker>(
            [](frmColorPicker *p) { QTest::keyClick(p, Qt::Key_Escape); }, &paletteOpened, 20);
        click(d->lblColor2);
        // Gives a palette that opens late time to be noticed before the dialog is confirmed.
        QTest::qWait(300);
        click(d->cmdOK);
    });
    QVERIFY(line.edit());
    QVERIFY(!paletteOpened);
}

void TstPickers::shapeCornerRatio_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("cont"); // empty: refused
    QTest::addColumn<QString>("message");

    QTest::newRow("0.5")
        << QStringLiteral("0.5") << QString()
        << QStringLiteral(
               "숫자가 너무 작습니다.\n입력 가능 범위는 1%에서 50%까지 입니다.\n다시 입력하십시요");
    QTest::newRow("50") << QStringLiteral("50") << QStringLiteral("50") << QString();
    QTest::newRow("51")
        << QStringLiteral("51") << QString()
        << QStringLiteral("숫자가 너무 큽니다.\n입력 가능 범위는 1%에서 50%까지 입니다.\n다시 입력하십시요");
    QTest::newRow("letters") << QStringLiteral("fifty") << QString()
                             << QStringLiteral("올바른 숫자가 아닙니다.\n다시 입력하십시요");
    // The ratio is written back as a whole number: 7.6 is stored as "8".
    QTest::newRow("fraction") << QStringLiteral("7.6") << QStringLiteral("8") << QString();
}

void TstPickers::shapeCornerRatio()
{
    QFETCH(QString, typed);
    QFETCH(QString, cont);
    QFETCH(QString, message);

    // Has to exist before the dialog opens, so that a warning raised by the confirmation is
    // counted.
    MessageSink sink;
    Shape shape;
    shape.type = 5;
    // 30 differs from the fallback 20, so the text found after a refusal shows whether the box
    // went to the fallback or back to the stored ratio.
    shape.cont = QStringLiteral("30");
    const Shape before = shape;
    bool openAfterRefusal = false;
    QString boxAfterRefusal;
    whenModal<frmPropLine>([&](frmPropLine *d) {
        // keyClicks() types at the cursor and does not replace the text, so the old ratio has to
        // go first.
        d->txtRoundRadius->clear();
        QTest::keyClicks(d->txtRoundRadius, typed);
        click(d->cmdOK);
        // A closed dialog means the ratio was accepted. If it is still open, the entry was
        // refused, and the handler must cancel or edit() would not return.
        if (!d->isVisible())
            return;
        openAfterRefusal = true;
        boxAfterRefusal = d->txtRoundRadius->text();
        click(d->cmdCancel);
    });
    const bool confirmed = shape.edit();
    if (cont.isEmpty()) {
        QVERIFY(!confirmed);
        QVERIFY(openAfterRefusal);
        // The box ends with "20", neither the typed text nor the stored 30.
        QCOMPARE(boxAfterRefusal, QStringLiteral("20"));
        QCOMPARE(sink.count(), 1);
        QCOMPARE(sink.last().title, QStringLiteral("숫자 입력 오류"));
        QCOMPARE(sink.last().icon, MessageIcon::Warning);
        QCOMPARE(sink.last().text, message);
        QVERIFY(shape == before);
    } else {
        QVERIFY(confirmed);
        QCOMPARE(sink.count(), 0);
        QCOMPARE(shape.cont, cont);
    }
}

void TstPickers::shapeConfirmWritesBack()
{
    MessageSink sink;
    Shape shape;
    shape.type = 4;
    shape.tag = 0;
    shape.width = 1;
    shape.style = 2; // dotted: no control, passes through
    // Not a number on purpose: for type 4 this text must be neither checked as a ratio nor
    // replaced, so no warning may appear.
    shape.cont = QStringLiteral("memo");
    QPoint boxCorner, palettePos;
    whenModal<frmPropLine>([&](frmPropLine *d) {
        d->cboShape->setCurrentIndex(3); // 정사각형(채우기)
        // The list starts at width 1, so index 3 is width 4.
        d->cboLineWidth->setCurrentIndex(3);
        // Fill colour: the palette opens under the box, a click on blue.
        boxCorner = d->lblColor2->mapToGlobal(QPoint(0, d->lblColor2->height()));
        // The inner handler is set before the click, because the click returns only when the
        // palette has closed. For the same reason the border step can set its own handler
        // afterwards.
        whenModal<frmColorPicker>([&](frmColorPicker *p) {
            palettePos = p->pos();
            click(p->picColor[13]);
        });
        click(d->lblColor2);
        // Border colour: the palette left with Esc keeps it.
        whenModal<frmColorPicker>([](frmColorPicker *p) { QTest::keyClick(p, Qt::Key_Escape); });
        click(d->lblColor1);
        click(d->cmdOK);
    });
    QVERIFY(shape.edit());
    QCOMPARE(palettePos, boxCorner);
    QCOMPARE(shape.tag, qint16(3));
    QCOMPARE(shape.width, 4.0f);
    QCOMPARE(shape.style, 2.0f);
    // Swatch 13 is pure blue, and it must arrive in the fill colour while the border colour stays
    // 0.
    QCOMPARE(shape.colorB, qint32(255 << 16));
    QCOMPARE(shape.colorF, qint32(0));
    // Only a rounded rectangle takes a corner ratio.
    QCOMPARE(shape.cont, QStringLiteral("memo"));
    QCOMPARE(sink.count(), 0);
}

void TstPickers::shapeCancelChangesNothing()
{
    // The cancel button and Esc are separate ways out, and both must discard the edits.
    for (const bool escape : {false, true}) {
        Shape shape;
        shape.type = 5;
        shape.tag = 2;
        shape.width = 5;
        shape.style = 1;
        shape.colorF = 0x0000FF;
        shape.colorB = 0x00FF00;
        shape.cont = QStringLiteral("15");
        const Shape before = shape;
        whenModal<frmPropLine>([&](frmPropLine *d) {
            // Variant, width and ratio are moved away from their stored values: 2 to 0, 5 to 10
            // and "15" to "40". A value written back before confirmation would make the comparison
            // below fail.
            d->cboShape->setCurrentIndex(0);
            d->cboLineWidth->setCurrentIndex(9);
            d->txtRoundRadius->setText(QStringLiteral("40"));
            whenModal<frmColorPicker>([](frmColorPicker *p) { click(p->picColor[20]); });
            click(d->lblColor1);
            if (escape)
                QTest::keyClick(d, Qt::Key_Escape);
            else
                click(d->cmdCancel);
        });
        QVERIFY(!shape.edit());
        QVERIFY(shape == before);
    }
}

void TstPickers::shapeKeepsUnknownValues()
{
    // A width or variant the lists do not hold (written by another program) survives
    // a confirmation that does not touch it.
    Shape shape;
    shape.type = 6;
    // The list ends at index 3 and the widths start at 1, so neither 9 nor 0 can be selected.
    shape.tag = 9;
    shape.width = 0;
    // -2 cannot be mistaken for -1, the index of a combo box with nothing selected, which is the
    // expected answer here.
    int variant = -2, width = -2;
    whenModal<frmPropLine>([&](frmPropLine *d) {
        variant = d->cboShape->currentIndex();
        width = d->cboLineWidth->currentIndex();
        click(d->cmdOK);
    });
    QVERIFY(shape.edit());
    QCOMPARE(variant, -1);
    QCOMPARE(width, -1);
    // Confirming with no selection must keep the stored value. Writing the list index back would
    // turn 9 into -1.
    QCOMPARE(shape.tag, qint16(9));
    QCOMPARE(shape.width, 0.0f);
}

// ---------------------------------------------------------------------------
// Colour palette

void TstPickers::paletteMarksCurrent_data()
{
    QTest::addColumn<qint32>("color");
    QTest::addColumn<int>("marked");

    QTest::newRow("white") << qint32(0xFFFFFF) << 39;
    QTest::newRow("black") << qint32(0) << 0;
    // Red 255, green 99 and blue 24 pack to 1598463, the colour of swatch 9.
    QTest::newRow("orange") << qint32(255 | 99 << 8 | 24 << 16) << 9;
    QTest::newRow("not in the palette") << qint32(0x123456) << -1;
}

void TstPickers::paletteMarksCurrent()
{
    QFETCH(qint32, color);
    QFETCH(int, marked);

    int markedIndex = -2;
    bool frameShown = false;
    QRect frame, swatch;
    qint32 shown = -1;
    whenModal<frmColorPicker>([&](frmColorPicker *p) {
        markedIndex = p->markedIndex();
        frameShown = p->shpSelect->isVisible();
        frame = p->shpSelect->geometry();
        // For an unknown colour marked is -1, which as size_t would be a huge index, so no swatch
        // is read.
        if (marked >= 0)
            swatch = p->picColor[size_t(marked)]->geometry();
        shown = p->picCurrent->color();
        QTest::keyClick(p, Qt::Key_Escape);
    });
    // Starts as true, so that only GetColor() itself can make the check below pass. On Esc it
    // returns the colour it was given, and this flag alone tells that nothing was chosen.
    bool chosen = true;
    QCOMPARE(GetColor(color, QPoint(100, 100), nullptr, &chosen), color);
    QVERIFY(!chosen);
    QCOMPARE(markedIndex, marked);
    QCOMPARE(frameShown, marked >= 0);
    QCOMPARE(shown, color);
    if (marked >= 0) {
        // The frame lies behind the swatch, the same margin on every side.
        QVERIFY(frame.contains(swatch));
        // right() is the last pixel inside a QRect. Both sides use it the same way, so the two
        // margins can be compared directly.
        QCOMPARE(swatch.left() - frame.left(), frame.right() - swatch.right());
        QVERIFY(swatch.left() > frame.left());
    }
}

void TstPickers::paletteClickAndHover()
{
    // Moving over a swatch moves the frame; a click returns the clicked colour.
    int markedAfterMove = -1;
    whenModal<frmColorPicker>([&](frmColorPicker *p) {
        // Two moves show that the mark follows the pointer instead of staying at the first swatch.
        // The opening colour is not in the palette, so no swatch is marked beforehand.
        QTest::mouseMove(p->picColor[5], p->picColor[5]->rect().center());
        QTest::mouseMove(p->picColor[22], p->picColor[22]->rect().center());
        markedAfterMove = p->markedIndex();
        click(p->picColor[22]);
    });
    bool chosen = false;
    QCOMPARE(GetColor(0x123456, QPoint(50, 50), nullptr, &chosen), ColorPalette::color(22));
    QVERIFY(chosen);
    QCOMPARE(markedAfterMove, 22);

    // The current-colour box returns the current colour as a choice.
    whenModal<frmColorPicker>([](frmColorPicker *p) { click(p->picCurrent); });
    // Reset because the call before left it true. The returned colour equals the one passed in,
    // just as after Esc, so only the flag shows that this was a choice.
    chosen = false;
    QCOMPARE(GetColor(0x123456, QPoint(50, 50), nullptr, &chosen), qint32(0x123456));
    QVERIFY(chosen);
}

void TstPickers::paletteCustomColor()
{
    // Confirmed: the platform dialog's colour comes back and the palette closes.
    whenModal<frmColorPicker>([](frmColorPicker *p) {
        // The third level of modal windows: the click on cmdCustom returns only after the colour
        // dialog has closed, so its handler is set first.
        whenModal<QColorDialog>([](QColorDialog *c) {
            c->setCurrentColor(QColor(10, 20, 30));
            c->accept();
        });
        click(p->cmdCustom);
    });
    bool chosen = false;
    // The QColor is packed with red lowest: 10 + 20 * 256 + 30 * 65536 = 1971210.
    QCOMPARE(GetColor(0, QPoint(50, 50), nullptr, &chosen), qint32(10 | 20 << 8 | 30 << 16));
    QVERIFY(chosen);

    // Cancelled: the palette stays open for another choice.
    bool stayed = false;
    whenModal<frmColorPicker>([&](frmColorPicker *p) {
        whenModal<QColorDialog>([](QColorDialog *c) { c->reject(); });
        click(p->cmdCustom);
        // Read after the colour dialog is gone. The swatch click that follows is needed to end
        // GetColor().
        stayed = p->isVisible();
        click(p->picColor[3]);
    });
    QCOMPARE(GetColor(0, QPoint(50, 50), nullptr, &chosen), ColorPalette::color(3));
    QVERIFY(stayed);
}

void TstPickers::paletteClosesWhenAnotherWindowIsActivated()
{
    bool wasActive = false;
    whenModal<frmColorPicker>([&](frmColorPicker *p) {
        // The palette must have been active first, since a window that never was active cannot
        // lose activation.
        wasActive = QTest::qWaitForWindowActive(p);
        // A window the palette does not block (as another program's would be).
        auto *other = new QWidget(p, Qt::Window);
        // As a child of the palette this window gets input despite the modal palette, and it is
        // destroyed together with it.
        other->resize(200, 100);
        other->show();
        other->activateWindow();
        // Never left open: closed a moment later when activation did not close it.
        QTimer::singleShot(1000, p, [p] { p->reject(); });
    });
    QElapsedTimer clock;
    clock.start();
    bool chosen = true;
    QCOMPARE(GetColor(0xFF, QPoint(50, 50), nullptr, &chosen), qint32(0xFF));
    QVERIFY(!chosen);
    QVERIFY(wasActive);
    // The fallback timer closes the palette after 1000 ms with the same colour and flag. Only the
    // time tells the two apart, so the limit must stay below the timer's delay.
    QVERIFY2(clock.elapsed() < 900, "the palette stayed open when another window became active");
}

// ---------------------------------------------------------------------------
// Date and time

void TstPickers::dateTimeList()
{
    frmDateTime dialog;
    const QDateTime moment(QDate(2001, 3, 5), QTime(14, 7, 9));
    // A fixed clock makes the texts predictable. Setting it also refills the list, as the rows
    // checked below show.
    dialog.setClock([moment] { return moment; });
    QCOMPARE(dialog.windowTitle(), QStringLiteral("날짜/시간 입력"));
    QCOMPARE(dialog.lstDateTime->count(), 9);
    QCOMPARE(dialog.lstDateTime->item(0)->text(), QStringLiteral("01-03-05"));
    QCOMPARE(dialog.lstDateTime->item(1)->text(), QStringLiteral("2001년 03월 05일 월요일"));
    QCOMPARE(dialog.lstDateTime->item(7)->text(), QStringLiteral("02:07:09 오후"));

    // "확인" formats the moment of confirmation, not the one the list was filled with.
    int calls = 0;
    // The first call gives one second before midnight, later calls one second after it. Row 0 thus
    // shows 01-03-05, while the confirmed text is 01-03-06.
    dialog.setClock([&calls] {
        return ++calls == 1 ? QDateTime(QDate(2001, 3, 5), QTime(23, 59, 59))
                            : QDateTime(QDate(2001, 3, 6), QTime(0, 0, 1));
    });
    QCOMPARE(dialog.lstDateTime->item(0)->text(), QStringLiteral("01-03-05"));
    dialog.lstDateTime->setCurrentRow(0);
    dialog.show();
    click(dialog.cmdOK);
    QCOMPARE(dialog.result(), QStringLiteral("01-03-06"));
}

void TstPickers::dateTimeChoice_data()
{
    QTest::addColumn<int>("row"); // -1: nothing chosen
    QTest::addColumn<int>("how"); // 0 확인, 1 double click, 2 취소, 3 Esc
    QTest::addColumn<QString>("format"); // QDate format of today, empty: empty text

    QTest::newRow("yy-mm-dd") << 0 << 0 << QStringLiteral("yy-MM-dd");
    QTest::newRow("yyyy/mm/dd") << 2 << 0 << QStringLiteral("yyyy/MM/dd");
    QTest::newRow("double click") << 0 << 1 << QStringLiteral("yy-MM-dd");
    QTest::newRow("nothing chosen") << -1 << 0 << QString();
    QTest::newRow("cancel") << 2 << 2 << QString();
    QTest::newRow("escape") << 2 << 3 << QString();
}

void TstPickers::dateTimeChoice()
{
    QFETCH(int, row);
    QFETCH(int, how);
    QFETCH(QString, format);

    whenModal<frmDateTime>([&](frmDateTime *d) {
        // Row -1 clears the selection, and confirming then has to give an empty text.
        d->lstDateTime->setCurrentRow(row);
        switch (how) {
        case 0:
            click(d->cmdOK);
            break;
        case 1: {
            // An item view takes its mouse events on the viewport, and visualItemRect() is given
            // in viewport coordinates. The row must exist here, so this way of choosing cannot be
            // combined with row -1.
            QWidget *viewport = d->lstDateTime->viewport();
            const QPoint at = d->lstDateTime->visualItemRect(d->lstDateTime->item(row)).center();
            QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
            // Left open, the row fails on its empty text instead of hanging.
            if (d->isVisible())
                click(d->cmdCancel);
            break;
        }
        case 2:
            click(d->cmdCancel);
            break;
        default:
            QTest::keyClick(d, Qt::Key_Escape);
            break;
        }
    });
    // This call uses the real clock. The date is taken on both sides of it, so that a run across
    // midnight still matches one of the two.
    const QDate before = QDate::currentDate();
    const QString text = wlGetDateTime();
    const QDate after = QDate::currentDate();
    if (format.isEmpty()) {
        QCOMPARE(text, QString());
        return;
    }
    QVERIFY2(text == before.toString(format) || text == after.toString(format), qPrintable(text));
}

// ---------------------------------------------------------------------------
// Zoom

void TstPickers::zoomOpens_data()
{
    QTest::addColumn<float>("viewScale");
    QTest::addColumn<int>("option");
    // Left empty for the fixed options, where the text of the disabled box is not checked.
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("current");

    QTest::newRow("75%") << 0.75f << 3 << QString() << QStringLiteral("75%");
    QTest::newRow("100%") << 1.0f << 0 << QString() << QStringLiteral("100%");
    QTest::newRow("120%") << 1.2f << 6 << QStringLiteral("120%") << QStringLiteral("120%");
}

void TstPickers::zoomOpens()
{
    QFETCH(float, viewScale);
    QFETCH(int, option);
    QFETCH(QString, box);
    QFETCH(QString, current);

    frmReduceRatio dialog;
    dialog.load(viewScale);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("비율 입력"));
    // Checks the seven buttons one by one, so exactly one may be checked. Index 6 is the free
    // entry, the only option that enables the text box.
    for (int i = 0; i < 7; ++i)
        QCOMPARE(dialog.optRatio[size_t(i)]->isChecked(), i == option);
    QCOMPARE(dialog.txtRatio->isEnabled(), option == 6);
    if (!box.isEmpty())
        QCOMPARE(dialog.txtRatio->text(), box);
    QCOMPARE(dialog.lblRatio->text(), current);
}

void TstPickers::zoomConfirm_data()
{
    QTest::addColumn<float>("viewScale");
    QTest::addColumn<int>("option"); // clicked before typing; -1 none
    QTest::addColumn<QString>("typed"); // into the box, when not null
    QTest::addColumn<int>("percent"); // 0: refused, then cancelled
    QTest::addColumn<QString>("current"); // the caption before 확인

    QTest::newRow("fixed 50%") << 1.0f << 4 << QString() << 50 << QStringLiteral("50%");
    QTest::newRow("fixed from other") << 1.2f << 1 << QString() << 150 << QStringLiteral("150%");
    QTest::newRow("other as opened") << 1.2f << -1 << QString() << 120 << QStringLiteral("120%");
    QTest::newRow("other typed") << 1.0f << 6 << QStringLiteral("180") << 180 << QStringLiteral("180%");
    // The percent sign is accepted and the number rounded: 87.6 gives 88, in the caption before
    // confirmation as well as in the result.
    QTest::newRow("other rounded") << 1.0f << 6 << QStringLiteral("87.6%") << 88 << QStringLiteral("88%");
    // An entry that gives no usable percent leaves the caption at its last value, here 100%.
    QTest::newRow("zero") << 1.0f << 6 << QStringLiteral("0") << 0 << QStringLiteral("100%");
    QTest::newRow("letters") << 1.2f << -1 << QStringLiteral("abc") << 0 << QStringLiteral("120%");
}

void TstPickers::zoomConfirm()
{
    QFETCH(float, viewScale);
    QFETCH(int, option);
    QFETCH(QString, typed);
    QFETCH(int, percent);
    QFETCH(QString, current);

    MessageSink sink;
    QString caption, boxAfterRefusal;
    bool stayed = false;
    whenModal<frmReduceRatio>([&](frmReduceRatio *d) {
        // The option is clicked before typing, because the text box is enabled only for the free
        // entry.
        if (option >= 0)
            click(d->optRatio[size_t(option)]);
        // A null string means that nothing is typed, so the text the dialog opened with is
        // confirmed.
        if (!typed.isNull()) {
            d->txtRatio->selectAll();
            QTest::keyClicks(d->txtRatio, typed);
        }
        caption = d->lblRatio->text();
        click(d->cmdOK);
        // Still visible after the confirming click means refused. Without the cancel click
        // wlGetReduce() would not return.
        if (d->isVisible()) {
            stayed = true;
            boxAfterRefusal = d->txtRatio->text();
            click(d->cmdCancel);
        }
    });
    // -7 is no possible percent, so finding it again after a refusal proves that the result was
    // not written.
    int result = -7;
    const bool confirmed = wlGetReduce(nullptr, viewScale, result);
    QCOMPARE(caption, current);
    if (percent > 0) {
        QVERIFY(confirmed);
        QCOMPARE(result, percent);
        QCOMPARE(sink.count(), 0);
    } else {
        QVERIFY(!confirmed);
        QCOMPARE(result, -7);
        QVERIFY(stayed);
        // The box goes to "100" whatever the scale was, including the row that opened at 120%.
        QCOMPARE(boxAfterRefusal, QStringLiteral("100"));
        QCOMPARE(sink.count(), 1);
        QCOMPARE(sink.last().title, QStringLiteral("숫자 입력 오류"));
        QCOMPARE(sink.last().text, QStringLiteral("입력하신 값이 숫자가 아닙니다.\n다시 입력하십시요"));
    }
}

// Unlike the rules test this needs a full GUI application, because it creates and shows widgets.
QTEST_MAIN(TstPickers)
#include "tst_pickers.moc"
