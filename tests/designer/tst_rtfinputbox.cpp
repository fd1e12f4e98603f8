// The in-place text box driven with real keys and mouse clicks (offscreen): placeholders
// stay whole, braces cannot be typed, and clipboard keys, the pop-up, double clicks and
// format changes go out as signals.
#include "designer/rtfinputbox.h"
#include "shell/message.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTextBlock>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// "가{#성명}나": the list field occupies positions 1 to 5, the caret after it is at 6.
const QString FieldText = QStringLiteral("가{#성명}나");
// "A{$1,A-,001,,1,3}B": the serial number occupies positions 1 to 16.
const QString SerialText = QStringLiteral("A{$1,A-,001,,1,3}B");

} // namespace

// Drives a real RtfInputBox inside a shown window and checks how it keeps placeholders, the brace
// groups in its text, in one piece. The first two tests call the free functions
// selectionCutsPlaceholder and selectionWithWholeGroups directly; the others send key, mouse,
// input method, drag or focus events, or call paste, and then look at the text, the cursor, the
// signals or the messages. Functions ending in _data fill the table from which the function of the
// same name fetches one row per run. Qt Test calls init before a run and cleanup after it, so rows
// share no widget. Positions count the gaps between characters, as QTextCursor does.
class tst_RtfInputBox : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void cutsPlaceholder_data();
    void cutsPlaceholder();
    void wholeGroups_data();
    void wholeGroups();

    void deletingAndTyping_data();
    void deletingAndTyping();
    void caretKeys_data();
    void caretKeys();
    void braceKeysRefused_data();
    void braceKeysRefused();
    void inputMethodBraceRefused();
    void clipboardKeys_data();
    void clipboardKeys();
    void arrowReleaseRequestsSync_data();
    void arrowReleaseRequestsSync();

    void mouseSelectsWholeGroups_data();
    void mouseSelectsWholeGroups();
    void rightPressRequestsSerialThenPopup();
    void doubleClickSelectsSerialPlaceholder();
    void focusLost();
    void pasteKeepsRichText();
    void pasteAndDropStayOutOfGroups();
    void pasteTakesTextAndWholePlaceholders_data();
    void pasteTakesTextAndWholePlaceholders();
    void randomEditingKeepsGroupsWhole();

private:
    void setText(const QString &text, int anchor, int position);
    QPoint pointAt(int position) const;

    // Owns the box and the line edit as its children; deleting it deletes both.
    QWidget *m_window = nullptr;
    RtfInputBox *m_box = nullptr;
    // Gives the focus somewhere else to go in the focus test.
    QLineEdit *m_other = nullptr;
};

// Builds a fresh window for each run, so no text, selection, undo history or signal connection
// carries over. The order matters: the window has to be shown and active before the box can really
// take the focus, and the focus test needs a box that has it. If a wait here fails, Qt Test does
// not run the test function for that row.
void tst_RtfInputBox::init()
{
    m_window = new QWidget;
    auto *layout = new QVBoxLayout(m_window);
    m_box = new RtfInputBox(m_window);
    m_other = new QLineEdit(m_window);
    layout->addWidget(m_box);
    layout->addWidget(m_other);
    m_window->resize(400, 200);
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    m_box->setFocus();
    QTRY_VERIFY(m_box->hasFocus());
}

void tst_RtfInputBox::cleanup()
{
    // The box and the line edit go with their parent, and init assigns all three pointers anew
    // before the next run.
    delete m_window;
    m_window = nullptr;
}

// Puts text in the box and selects from anchor to position; equal values give a bare caret. The
// cursor is set directly, with no key or click involved, so a test can also start with a caret or
// a selection edge inside a placeholder. As setPlainText resets the undo history, a later undo
// can't go back beyond this text.
void tst_RtfInputBox::setText(const QString &text, int anchor, int position)
{
    m_box->setPlainText(text);
    QTextCursor cursor = m_box->textCursor();
    cursor.setPosition(anchor);
    // KeepAnchor leaves the anchor where the line before put it. A position smaller than the
    // anchor gives a backward selection, which the tests of direction rely on.
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    m_box->setTextCursor(cursor);
}

// The viewport point where a click puts the caret at position.
QPoint tst_RtfInputBox::pointAt(int position) const
{
    // A separate cursor on the same document, so that asking for a point leaves the box's own
    // caret and selection alone.
    QTextCursor cursor(m_box->document());
    cursor.setPosition(position);
    return m_box->cursorRect(cursor).center();
}

// Rows give a range from start up to, but not including, end. A range cuts a placeholder when it
// takes some of its characters and leaves others: in FieldText the group is 1 to 6, so 0 to 3
// takes the opening brace but not the closing one.
void tst_RtfInputBox::cutsPlaceholder_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<bool>("cuts");

    QTest::newRow("whole field") << FieldText << 1 << 6 << false;
    QTest::newRow("field with text around") << FieldText << 0 << 7 << false;
    QTest::newRow("text before the field") << FieldText << 0 << 1 << false;
    QTest::newRow("text after the field") << FieldText << 6 << 7 << false;
    QTest::newRow("ends inside") << FieldText << 0 << 3 << true;
    // End 5 stops just before the closing brace at 5; one more character, as in the first row,
    // would make the group whole.
    QTest::newRow("ends before the closing brace") << FieldText << 1 << 5 << true;
    QTest::newRow("starts inside") << FieldText << 3 << 7 << true;
    QTest::newRow("starts after the opening brace") << FieldText << 2 << 6 << true;
    QTest::newRow("wholly inside") << FieldText << 3 << 4 << true;
    // The order of the two ends does not matter: 7 and 3 mean the range 3 to 7.
    QTest::newRow("reversed order") << FieldText << 7 << 3 << true;
    // An empty range takes no character and so cuts nothing, even in the middle of a group.
    // selectionWithWholeGroups treats the same caret differently and widens it.
    QTest::newRow("caret inside") << FieldText << 3 << 3 << false;
    QTest::newRow("whole serial") << SerialText << 1 << 17 << false;
    QTest::newRow("into the serial") << SerialText << 0 << 9 << true;
    QTest::newRow("out of the serial") << SerialText << 16 << 18 << true;
    QTest::newRow("two fields, both whole") << QStringLiteral("{#a}{#b}") << 0 << 8 << false;
    // The second group is 4 to 8, so an end at 6 splits it although the first is taken whole.
    QTest::newRow("two fields, second cut") << QStringLiteral("{#a}{#b}") << 0 << 6 << true;
    // The line break is at 4 and the second group starts at 5, so this range cuts both groups, one
    // on each line.
    QTest::newRow("across lines") << QStringLiteral("{#a}\n{#b}") << 2 << 7 << true;
    // A closing brace with no opening one before it forms no group and counts as plain text.
    QTest::newRow("stray closing brace") << QStringLiteral("a}b") << 0 << 2 << false;
    QTest::newRow("no braces") << QStringLiteral("가나다") << 1 << 2 << false;
}

void tst_RtfInputBox::cutsPlaceholder()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(bool, cuts);
    QCOMPARE(selectionCutsPlaceholder(text, start, end), cuts);
}

// Here a range is widened until no group is cut: first and last are the expected ends, smaller one
// first. An end inside a group moves out to the group's edge, and an end on an edge or in plain
// text stays put.
void tst_RtfInputBox::wholeGroups_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");

    QTest::newRow("caret inside the field") << FieldText << 3 << 3 << 1 << 6;
    QTest::newRow("caret before the closing brace") << FieldText << 5 << 5 << 1 << 6;
    // 6 is the edge right after the closing brace, which is outside the group, so the caret stays;
    // 5 in the row above is still inside.
    QTest::newRow("caret after the field") << FieldText << 6 << 6 << 6 << 6;
    QTest::newRow("caret before the field") << FieldText << 1 << 1 << 1 << 1;
    QTest::newRow("start inside") << FieldText << 4 << 7 << 1 << 7;
    QTest::newRow("end inside") << FieldText << 0 << 2 << 0 << 6;
    QTest::newRow("inside to inside") << FieldText << 3 << 4 << 1 << 6;
    // 7 and 4 are put in order first, then 4 moves back to the group's start: 1 to 7.
    QTest::newRow("reversed") << FieldText << 7 << 4 << 1 << 7;
    QTest::newRow("already whole") << FieldText << 1 << 6 << 1 << 6;
    QTest::newRow("inside the serial") << SerialText << 8 << 10 << 1 << 17;
    QTest::newRow("from the serial to the end") << SerialText << 5 << 18 << 1 << 18;
    // The ends fall into different groups, 0 to 4 and 5 to 9, so each grows outwards by itself and
    // the x between them stays in.
    QTest::newRow("first field to second field") << QStringLiteral("{#a}x{#b}") << 2 << 7 << 0 << 9;
    // An end past the text is brought back to its length, 7 here.
    QTest::newRow("beyond the end") << FieldText << 0 << 99 << 0 << 7;
}

void tst_RtfInputBox::wholeGroups()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(int, first);
    QFETCH(int, last);
    const QPair<int, int> grown = selectionWithWholeGroups(text, start, end);
    QCOMPARE(grown.first, first);
    QCOMPARE(grown.second, last);
}

// All rows start from FieldText. A key that would remove only part of the field has to leave the
// text as it was, while a selection holding the whole field may be deleted or typed over.
void tst_RtfInputBox::deletingAndTyping_data()
{
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("position");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("expected");

    const QKeySequence backspace(Qt::Key_Backspace);
    const QKeySequence del(Qt::Key_Delete);
    // The character left of the caret is the closing brace, so a plain backspace would break the
    // group; the key does nothing rather than delete the whole field.
    QTest::newRow("backspace right of the field") << 6 << 6 << backspace << FieldText;
    QTest::newRow("delete left of the field") << 1 << 1 << del << FieldText;
    QTest::newRow("ctrl+backspace right of the field")
        << 6 << 6 << QKeySequence(Qt::CTRL | Qt::Key_Backspace) << FieldText;
    QTest::newRow("backspace after text") << 7 << 7 << backspace << QStringLiteral("가{#성명}");
    QTest::newRow("delete before text") << 6 << 6 << del << QStringLiteral("가{#성명}");
    QTest::newRow("backspace, selection takes the opening brace") << 0 << 3 << backspace << FieldText;
    QTest::newRow("backspace, selection takes the closing brace") << 3 << 7 << backspace << FieldText;
    QTest::newRow("delete, selection inside the field") << 3 << 5 << del << FieldText;
    QTest::newRow("backspace, whole field") << 1 << 6 << backspace << QStringLiteral("가나");
    // The anchor lies behind the position, which must make no difference to what is deleted.
    QTest::newRow("delete, whole field backwards") << 6 << 1 << del << QStringLiteral("가나");
    QTest::newRow("delete, everything") << 0 << 7 << del << QString();
    // Typing replaces the selection, so it is refused as a whole: neither is the selected part
    // removed nor the x put in.
    QTest::newRow("typing over half the field") << 3 << 7 << QKeySequence(Qt::Key_X) << FieldText;
    QTest::newRow("enter over half the field") << 0 << 3 << QKeySequence(Qt::Key_Return) << FieldText;
    QTest::newRow("typing over the whole field")
        << 1 << 6 << QKeySequence(Qt::Key_X) << QStringLiteral("가x나");
}

void tst_RtfInputBox::deletingAndTyping()
{
    QFETCH(int, anchor);
    QFETCH(int, position);
    QFETCH(QKeySequence, keys);
    QFETCH(QString, expected);
    setText(FieldText, anchor, position);
    QTest::keySequence(m_box, keys);
    QCOMPARE(m_box->toPlainText(), expected);
}

// One arrow step crosses a whole group, so the caret does not stop inside it. Each row starts with
// a bare caret at start and plays up to four keys, the most a QKeySequence holds; anchor and
// position are compared separately to tell the direction of a selection.
void tst_RtfInputBox::caretKeys_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("position");

    const auto left = Qt::Key_Left;
    const auto right = Qt::Key_Right;
    const auto shiftLeft = Qt::SHIFT | Qt::Key_Left;
    const auto shiftRight = Qt::SHIFT | Qt::Key_Right;
    QTest::newRow("left over the field") << FieldText << 6 << QKeySequence(left) << 1 << 1;
    QTest::newRow("right over the field") << FieldText << 1 << QKeySequence(right) << 6 << 6;
    QTest::newRow("right over the serial") << SerialText << 1 << QKeySequence(right) << 17 << 17;
    QTest::newRow("left over the serial") << SerialText << 17 << QKeySequence(left) << 1 << 1;
    QTest::newRow("right onto the field") << FieldText << 0 << QKeySequence(right) << 1 << 1;
    QTest::newRow("left twice to the start") << FieldText << 6 << QKeySequence(left, left) << 0 << 0;
    QTest::newRow("left over two fields")
        << QStringLiteral("{#a}{#b}") << 8 << QKeySequence(left, left) << 0 << 0;
    QTest::newRow("right over two fields")
        << QStringLiteral("{#a}{#b}") << 0 << QKeySequence(right, right) << 8 << 8;
    // The first step goes from 5, the start of the second line, to 4, the end of the first; the
    // second crosses the group to 0.
    QTest::newRow("left from the next line onto a field")
        << QStringLiteral("{#a}\nb") << 5 << QKeySequence(left, left) << 0 << 0;

    QTest::newRow("shift+right, one letter") << FieldText << 0 << QKeySequence(shiftRight) << 0 << 1;
    QTest::newRow("shift+right takes the field")
        << FieldText << 0 << QKeySequence(shiftRight, shiftRight) << 0 << 6;
    QTest::newRow("shift+right past the field")
        << FieldText << 0 << QKeySequence(shiftRight, shiftRight, shiftRight) << 0 << 7;
    // The position goes 0, 1, 6, 7 and back to 6 while the anchor stays at 0, so only the last
    // letter leaves the selection.
    QTest::newRow("shift+left shrinks one letter")
        << FieldText << 0 << QKeySequence(shiftRight, shiftRight, shiftRight, shiftLeft) << 0 << 6;
    QTest::newRow("shift+left drops the field")
        << FieldText << 0 << QKeySequence(shiftRight, shiftRight, shiftLeft) << 0 << 1;
    QTest::newRow("shift+left takes the field")
        << FieldText << 7 << QKeySequence(shiftLeft, shiftLeft) << 7 << 1;
    // Selecting backwards from 7, the position goes 6, 1 and then 6 again: the field is given up
    // in one step, as it was taken.
    QTest::newRow("shift+right drops the field")
        << FieldText << 7 << QKeySequence(shiftLeft, shiftLeft, shiftRight) << 7 << 6;
    QTest::newRow("shift+left at the start") << FieldText << 0 << QKeySequence(shiftLeft) << 0 << 0;
    QTest::newRow("shift+right takes the serial") << SerialText << 1 << QKeySequence(shiftRight) << 1 << 17;
}

void tst_RtfInputBox::caretKeys()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(QKeySequence, keys);
    QFETCH(int, anchor);
    QFETCH(int, position);
    setText(text, start, start);
    QTest::keySequence(m_box, keys);
    QCOMPARE(m_box->textCursor().anchor(), anchor);
    QCOMPARE(m_box->textCursor().position(), position);
    // Moving and selecting must not edit the text.
    QCOMPARE(m_box->toPlainText(), text);
}

void tst_RtfInputBox::braceKeysRefused_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("keyText");
    QTest::addColumn<int>("modifiers");

    QTest::newRow("shift+[") << int(Qt::Key_BraceLeft) << QStringLiteral("{") << int(Qt::ShiftModifier);
    QTest::newRow("shift+]") << int(Qt::Key_BraceRight) << QStringLiteral("}") << int(Qt::ShiftModifier);
    // Another layout may give a brace on an other key: the text decides.
    QTest::newRow("brace on another key") << int(Qt::Key_7) << QStringLiteral("{") << int(Qt::AltModifier);
}

// Sends a key together with a text of its own, so the row decides which character arrives whatever
// the key is. The brace must leave the text unchanged and raise exactly one warning.
void tst_RtfInputBox::braceKeysRefused()
{
    QFETCH(int, key);
    QFETCH(QString, keyText);
    QFETCH(int, modifiers);
    MessageSink sink;
    setText(FieldText, 7, 7);
    QTest::sendKeyEvent(QTest::Click, m_box, Qt::Key(key), keyText, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(m_box->toPlainText(), FieldText);
    QCOMPARE(sink.count(), 1);
    QCOMPARE(sink.last().icon, MessageIcon::Warning);
    QCOMPARE(sink.last().title, QStringLiteral("입력 오류"));
    QCOMPARE(sink.last().text, QStringLiteral("위 키는 특수키입니다. 사용자가 입력할 수 없는 키값입니다."));

    // An ordinary key still types.
    QTest::keyClick(m_box, Qt::Key_A);
    QCOMPARE(m_box->toPlainText(), FieldText + u'a');
    // Still one: the ordinary letter raised no second message.
    QCOMPARE(sink.count(), 1);
}

// Input methods commit text by an event of their own and not by key presses, so the brace check
// has to hold there as well. A commit that contains a brace is refused whole: 나 and 다 are dropped
// along with it. Pasting differs, as it drops stray braces and keeps the text around them.
void tst_RtfInputBox::inputMethodBraceRefused()
{
    MessageSink sink;
    setText(QStringLiteral("가"), 1, 1);

    QInputMethodEvent withBrace;
    withBrace.setCommitString(QStringLiteral("나{다"));
    QApplication::sendEvent(m_box, &withBrace);
    QCOMPARE(m_box->toPlainText(), QStringLiteral("가"));
    QCOMPARE(sink.count(), 1);
    QCOMPARE(sink.last().title, QStringLiteral("입력 오류"));

    QInputMethodEvent hangul;
    hangul.setCommitString(QStringLiteral("나"));
    QApplication::sendEvent(m_box, &hangul);
    QCOMPARE(m_box->toPlainText(), QStringLiteral("가나"));
    QCOMPARE(sink.count(), 1);
}

void tst_RtfInputBox::clipboardKeys_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("signal");

    QTest::newRow("ctrl+c") << QKeySequence(Qt::CTRL | Qt::Key_C) << QStringLiteral("copy");
    QTest::newRow("ctrl+x") << QKeySequence(Qt::CTRL | Qt::Key_X) << QStringLiteral("cut");
    QTest::newRow("ctrl+v") << QKeySequence(Qt::CTRL | Qt::Key_V) << QStringLiteral("paste");
}

// The box only announces copy, cut and paste and leaves the work to whoever listens. Text and
// clipboard must therefore both be the same after the key.
void tst_RtfInputBox::clipboardKeys()
{
    QFETCH(QKeySequence, keys);
    QFETCH(QString, signal);
    QStringList emitted;
    connect(m_box, &RtfInputBox::copyRequested, this, [&] { emitted << QStringLiteral("copy"); });
    connect(m_box, &RtfInputBox::cutRequested, this, [&] { emitted << QStringLiteral("cut"); });
    connect(m_box, &RtfInputBox::pasteRequested, this, [&] { emitted << QStringLiteral("paste"); });

    // A text that does not occur in the box, so a copy, cut or paste done by the box itself would
    // show up in the comparisons below.
    QApplication::clipboard()->setText(QStringLiteral("클립보드"));
    // Everything is selected, so copy and cut would have something to act on.
    setText(FieldText, 0, 7);

    // The box claims the key before a window shortcut can take it (the text control
    // does so for the standard clipboard keys).
    QKeyEvent shortcut(QEvent::ShortcutOverride, keys[0].key(), keys[0].keyboardModifiers());
    QApplication::sendEvent(m_box, &shortcut);
    QVERIFY(shortcut.isAccepted());

    QTest::keySequence(m_box, keys);
    QCOMPARE(emitted, QStringList {signal});
    QCOMPARE(m_box->toPlainText(), FieldText);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("클립보드"));
    // The lambdas hold a reference to the local list, while the box lives on until cleanup; they
    // must be cut off before the list goes away.
    disconnect(m_box, nullptr, this, nullptr);
}

// The request comes for an arrow key without Shift, once per key played: up and down give two even
// in this text of a single line. Selecting with Shift, End and typing give none.
void tst_RtfInputBox::arrowReleaseRequestsSync_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<int>("syncs");

    QTest::newRow("right") << 0 << QKeySequence(Qt::Key_Right) << 1;
    QTest::newRow("left over the field") << 6 << QKeySequence(Qt::Key_Left) << 1;
    QTest::newRow("up and down") << 0 << QKeySequence(Qt::Key_Up, Qt::Key_Down) << 2;
    QTest::newRow("shift+right selects") << 0 << QKeySequence(Qt::SHIFT | Qt::Key_Right) << 0;
    QTest::newRow("end is no arrow") << 0 << QKeySequence(Qt::Key_End) << 0;
    QTest::newRow("typing") << 0 << QKeySequence(Qt::Key_A) << 0;
}

void tst_RtfInputBox::arrowReleaseRequestsSync()
{
    QFETCH(int, start);
    QFETCH(QKeySequence, keys);
    QFETCH(int, syncs);
    setText(FieldText, start, start);
    // Created after setText, so only what the keys cause is counted.
    QSignalSpy spy(m_box, &RtfInputBox::formatSyncRequested);
    QTest::keySequence(m_box, keys);
    QCOMPARE(spy.count(), syncs);
}

// press and release are caret positions turned into points by pointAt. After the release both ends
// are widened to whole groups, with the direction of the drag kept.
void tst_RtfInputBox::mouseSelectsWholeGroups_data()
{
    QTest::addColumn<int>("press");
    QTest::addColumn<int>("release");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("position");

    QTest::newRow("drag from inside the field") << 4 << 7 << 1 << 7;
    QTest::newRow("drag into the field") << 0 << 3 << 0 << 6;
    // The anchor at 3 moves to 6, the far edge, and not to 1: with the position at 0, only that
    // takes in the whole field.
    QTest::newRow("drag backwards from inside") << 3 << 0 << 6 << 0;
    QTest::newRow("drag inside the field") << 3 << 4 << 1 << 6;
    // A click without a drag selects the whole group instead of leaving a caret inside it.
    QTest::newRow("click inside the field") << 3 << 3 << 1 << 6;
    QTest::newRow("click after the field") << 6 << 6 << 6 << 6;
    QTest::newRow("drag outside any field") << 6 << 7 << 6 << 7;
}

void tst_RtfInputBox::mouseSelectsWholeGroups()
{
    QFETCH(int, press);
    QFETCH(int, release);
    QFETCH(int, anchor);
    QFETCH(int, position);
    setText(FieldText, 0, 0);
    QSignalSpy syncs(m_box, &RtfInputBox::formatSyncRequested);
    QWidget *viewport = m_box->viewport();

    QTest::mousePress(viewport, Qt::LeftButton, {}, pointAt(press));
    // The press alone asks for one sync; the release brings the second, checked at the end,
    // whether or not the mouse moved between them.
    QCOMPARE(syncs.count(), 1);
    if (release != press)
        QTest::mouseMove(viewport, pointAt(release));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, pointAt(release));

    QCOMPARE(m_box->textCursor().anchor(), anchor);
    QCOMPARE(m_box->textCursor().position(), position);
    QCOMPARE(syncs.count(), 2);
}

// Right-clicks inside a selected serial number and checks the order of the signals, serial first
// and pop-up second, so a listener knows about the placeholder before it has to show a menu.
void tst_RtfInputBox::rightPressRequestsSerialThenPopup()
{
    setText(SerialText, 1, 17);
    QStringList emitted;
    QPoint popupAt;
    connect(
        m_box, &RtfInputBox::serialPlaceholderRequested, this, [&] { emitted << QStringLiteral("serial"); });
    connect(m_box, &RtfInputBox::popupRequested, this, [&](const QPoint &pos) {
        emitted << QStringLiteral("popup");
        popupAt = pos;
    });
    QSignalSpy syncs(m_box, &RtfInputBox::formatSyncRequested);

    const QPoint point = pointAt(9);
    QTest::mousePress(m_box->viewport(), Qt::RightButton, {}, point);
    QTest::mouseRelease(m_box->viewport(), Qt::RightButton, {}, point);
    // The menu event is sent by hand after the button events. It carries the point in global
    // coordinates too, and that is the one popupRequested has to pass on.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, point, m_box->viewport()->mapToGlobal(point));
    QApplication::sendEvent(m_box->viewport(), &menu);
    QApplication::processEvents();

    QCOMPARE(emitted, (QStringList {QStringLiteral("serial"), QStringLiteral("popup")}));
    QCOMPARE(popupAt, m_box->viewport()->mapToGlobal(point));
    // The box opens no menu of its own; it just asks for one.
    QVERIFY(!QApplication::activePopupWidget());
    // The right press leaves the selection for the designer to look at.
    QCOMPARE(m_box->textCursor().selectionStart(), 1);
    QCOMPARE(m_box->textCursor().selectionEnd(), 17);
    // Unlike a left press, a right press asks for no format sync.
    QCOMPARE(syncs.count(), 0);
    disconnect(m_box, nullptr, this, nullptr);
}

// The selection is recorded inside the slot, at the moment the signal arrives: the box has to
// select the placeholder before it emits, since the listener reads it from the cursor.
void tst_RtfInputBox::doubleClickSelectsSerialPlaceholder()
{
    setText(SerialText, 0, 0);
    QStringList selectedWhenAsked;
    connect(m_box, &RtfInputBox::serialPlaceholderRequested, this,
        [&] { selectedWhenAsked << m_box->textCursor().selectedText(); });

    // On "001", on the "$" and on the last digit: each time the whole placeholder.
    for (int position : {8, 2, 15}) {
        selectedWhenAsked.clear();
        // pointAt gives the gap before a character; two pixels to the right lands on the character
        // itself.
        QTest::mouseDClick(m_box->viewport(), Qt::LeftButton, {}, pointAt(position) + QPoint(2, 0));
        QCOMPARE(selectedWhenAsked, QStringList {QStringLiteral("{$1,A-,001,,1,3}")});
        QCOMPARE(m_box->textCursor().selectedText(), QStringLiteral("{$1,A-,001,,1,3}"));
        QTest::mouseClick(m_box->viewport(), Qt::LeftButton, {}, pointAt(18));
        // Clears the selection with a click at the end of the text, then waits until the
        // double-click time has run out, so the next round's clicks are not taken as a
        // continuation of this one.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
    }
    disconnect(m_box, nullptr, this, nullptr);
}

// The first two events are sent straight to the box, which keeps the real focus meanwhile; only
// the reason in the event tells the cases apart. The last step moves the focus for real and must
// give exactly one signal.
void tst_RtfInputBox::focusLost()
{
    QSignalSpy lost(m_box, &RtfInputBox::focusLost);

    // A pop-up menu or another window taking the focus leaves the editor open.
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(m_box, &popup);
    QFocusEvent otherWindow(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(m_box, &otherWindow);
    QCOMPARE(lost.count(), 0);

    m_other->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(m_other->hasFocus());
    QCOMPARE(lost.count(), 1);
}

void tst_RtfInputBox::pasteKeepsRichText()
{
    auto *mime = new QMimeData;
    mime->setHtml(QStringLiteral("<b>굵게</b>보통"));
    mime->setText(QStringLiteral("굵게보통"));
    // The clipboard takes ownership of the data, so it is not deleted here.
    QApplication::clipboard()->setMimeData(mime);
    setText(QString(), 0, 0);

    m_box->paste();
    QCOMPARE(m_box->toPlainText(), QStringLiteral("굵게보통"));
    QTextCursor cursor(m_box->document());
    // charFormat describes the character before the cursor: position 1 reads 굵, which is bold, and
    // position 3 reads 보, which is not.
    cursor.setPosition(1);
    QCOMPARE(cursor.charFormat().fontWeight(), int(QFont::Bold));
    cursor.setPosition(3);
    QCOMPARE(cursor.charFormat().fontWeight(), int(QFont::Normal));
}

void tst_RtfInputBox::pasteTakesTextAndWholePlaceholders_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<bool>("rich");
    QTest::addColumn<QString>("result"); // pasted between 가 and 나
    // A group starting with "{&" is taken out completely, name and numbers included, whereas other
    // stray braces go alone and leave their content.
    QTest::newRow("run header") << "{&Arial,30,BIUS,255}큰 글씨" << false << "가큰 글씨나";
    QTest::newRow("run header in rich text") << "<b>{&amp;Arial,30,BIUS,255}굵게</b>" << true << "가굵게나";
    // Braces count as a placeholder only with # or $ after the opening one, so "{b}" shrinks to b.
    QTest::newRow("stray braces") << "a{b}c}" << false << "가abc나";
    QTest::newRow("open brace at the end") << "값{" << false << "가값나";
    QTest::newRow("field kept") << "{#성명} 귀하" << false << "가{#성명} 귀하나";
    QTest::newRow("serial kept") << "No.{$1,A-,001,,1,3}" << false << "가No.{$1,A-,001,,1,3}나";
    QTest::newRow("field in rich text kept") << "<i>{#주소}</i>" << true << "가{#주소}나";
    // With nothing after the #, the group is no placeholder: the braces go and the # stays as
    // text.
    QTest::newRow("empty field is no placeholder") << "{#}x" << false << "가#x나";
    QTest::newRow("placeholder in strays") << "}{#이름}{" << false << "가{#이름}나";
    // Only the inner group is complete in itself. The outer braces are dropped, which leaves "#a"
    // in front of the kept "{#b}".
    QTest::newRow("nested") << "{#a{#b}}" << false << "가#a{#b}나";
}

// Pasted text follows the rule of typed text: no brace of its own and no formatting
// by markup; whole placeholders stay. One undo takes the whole paste back.
void tst_RtfInputBox::pasteTakesTextAndWholePlaceholders()
{
    QFETCH(QString, pasted);
    QFETCH(bool, rich);
    QFETCH(QString, result);
    auto *mime = new QMimeData;
    if (rich)
        mime->setHtml(pasted);
    else
        mime->setText(pasted);
    QApplication::clipboard()->setMimeData(mime);
    setText(QStringLiteral("가나"), 1, 1);
    m_box->paste();
    QCOMPARE(m_box->toPlainText(), result);
    // A single undo has to be enough, so filtering and inserting must form one undo step.
    m_box->undo();
    QCOMPARE(m_box->toPlainText(), QStringLiteral("가나"));
}

void tst_RtfInputBox::pasteAndDropStayOutOfGroups()
{
    auto *mime = new QMimeData;
    mime->setText(QStringLiteral("XY"));
    QApplication::clipboard()->setMimeData(mime);
    const QString text = QStringLiteral("가{#성명}나");
    // A caret put inside the group from outside (the middle button puts it where it is
    // pressed) takes no paste; neither does a selection that cuts the group.
    setText(text, 3, 3);
    m_box->paste();
    QCOMPARE(m_box->toPlainText(), text);
    // The selection 0 to 3 ends inside the group; pasting over it would remove the opening brace
    // alone.
    setText(text, 0, 3);
    m_box->paste();
    QCOMPARE(m_box->toPlainText(), text);
    // 1 is the edge before the opening brace, so the paste goes in there and the group moves along
    // intact.
    setText(text, 1, 1);
    m_box->paste();
    QCOMPARE(m_box->toPlainText(), QStringLiteral("가XY{#성명}나"));

    // A drop inside the group is refused; beside it, it goes in.
    setText(text, 0, 0);
    // Plays a whole drag of "Z" to a caret position and returns whether the move was accepted. The
    // drop is sent even after a refused move, so the text comparison that follows also proves that
    // the drop itself puts nothing in.
    auto dropAt = [this](int position) {
        QMimeData data;
        data.setText(QStringLiteral("Z"));
        const QPoint at = pointAt(position);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_box->viewport(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_box->viewport(), &move);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_box->viewport(), &drop);
        return move.isAccepted();
    };
    QVERIFY(!dropAt(4));
    QCOMPARE(m_box->toPlainText(), text);
    // 6 is the edge right after the closing brace; Z lands between the field and 나.
    QVERIFY(dropAt(6));
    QCOMPARE(m_box->toPlainText(), QStringLiteral("가{#성명}Z나"));
}

// Whether every "{" … "}" of the text is one of the groups it started with, whole.
static bool groupsWhole(const QString &text, const QStringList &groups)
{
    qsizetype i = 0;
    while (i < text.size()) {
        // The scan jumps over each accepted group together with its closing brace, so one met here
        // has no opening brace.
        if (text[i] == QLatin1Char('}'))
            return false;
        if (text[i] != QLatin1Char('{')) {
            ++i;
            continue;
        }
        const qsizetype close = text.indexOf(QLatin1Char('}'), i);
        // The piece runs to the first closing brace and must equal a listed group exactly. A
        // nested or shortened group fails here, while a group deleted whole or occurring twice
        // passes.
        if (close < 0 || !groups.contains(text.mid(i, close - i + 1)))
            return false;
        i = close + 1;
    }
    return true;
}

void tst_RtfInputBox::randomEditingKeepsGroupsWhole()
{
    // Keys and clicks in any order, as a hurried user might: the groups stay whole.
    const QStringList groups {QStringLiteral("{#성명}"), QStringLiteral("{$1,A-,001,,1,3}")};
    const QString start = QStringLiteral("가{#성명}나\nA{$1,A-,001,,1,3}B{#성명}");
    const int keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_End,
        Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Return, Qt::Key_X};
    MessageSink sink;
    // A fixed seed makes each run play the same steps, so a failure can be repeated.
    QRandomGenerator random(916);
    for (int round = 0; round < 40; ++round) {
        // Each round starts over with the full text; otherwise deletions would soon leave no group
        // to test.
        setText(start, 0, 0);
        // Collects the steps of the round for the failure message: k with key index and modifiers,
        // click or drag with positions.
        QString trail;
        for (int step = 0; step < 40; ++step) {
            // 0 to 9 picks a key from the table, 10 to 12 a click and 13 a drag.
            const int choice = random.bounded(14);
            if (choice < 10) {
                // Shift comes in one of three cases, Ctrl in one of six of the rest, so about one
                // key in nine; the others have no modifier.
                const Qt::KeyboardModifiers mods = random.bounded(3) == 0 ? Qt::ShiftModifier
                    : random.bounded(6) == 0                              ? Qt::ControlModifier
                                                                          : Qt::NoModifier;
                QTest::keyClick(m_box, Qt::Key(keys[choice]), mods);
                trail += QStringLiteral(" k%1/%2").arg(choice).arg(int(mods));
            } else {
                const int length = int(m_box->toPlainText().size());
                // The length is read anew at each step because the text changes. Adding one makes
                // the end of the text a possible position and keeps the bound above zero when the
                // text is empty.
                const int at = random.bounded(length + 1);
                if (choice == 13) {
                    const int to = random.bounded(length + 1);
                    QTest::mousePress(m_box->viewport(), Qt::LeftButton, {}, pointAt(at));
                    QTest::mouseMove(m_box->viewport(), pointAt(to));
                    QTest::mouseRelease(m_box->viewport(), Qt::LeftButton, {}, pointAt(to));
                    trail += QStringLiteral(" drag%1-%2").arg(at).arg(to);
                } else {
                    QTest::mouseClick(m_box->viewport(), Qt::LeftButton, {}, pointAt(at));
                    trail += QStringLiteral(" click%1").arg(at);
                }
            }
            // Checked after each step and not just per round, so the last entry of the trail is
            // the step that broke a group.
            QVERIFY2(groupsWhole(m_box->toPlainText(), groups),
                qPrintable(trail + QStringLiteral(" => ") + m_box->toPlainText()));
        }
    }
}

// Supplies main with the application object that the widgets need. The moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(tst_RtfInputBox)
#include "tst_rtfinputbox.moc"
