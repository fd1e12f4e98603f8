#include "designer/rtfinputbox.h"

#include "shell/message.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextCursor>

#include <utility>

namespace {

bool isBrace(QChar c)
{
    return c == u'{' || c == u'}';
}

bool hasBrace(const QString &text)
{
    return text.contains(u'{') || text.contains(u'}');
}

// The group whose inside holds the caret position pos (open < pos <= close, with open and
// close the indexes of its braces). A group is a "{" followed by a "}" with no brace in
// between; a stray brace forms no group.
bool groupAround(const QString &text, int pos, int *open, int *close)
{
    if (pos <= 0 || pos > text.size())
        return false;
    int o = pos - 1;
    while (o >= 0 && !isBrace(text.at(o)))
        --o;
    if (o < 0 || text.at(o) != u'{')
        return false;
    int c = pos;
    while (c < text.size() && !isBrace(text.at(c)))
        ++c;
    if (c >= text.size() || text.at(c) != u'}')
        return false;
    *open = o;
    *close = c;
    return true;
}

bool insideGroup(const QString &text, int pos)
{
    int open, close;
    return groupAround(text, pos, &open, &close);
}

// Whether a key event types text, by the rule the text control itself uses.
bool typesText(const QKeyEvent *e)
{
    const QString text = e->text();
    if (text.isEmpty())
        return false;
    const Qt::KeyboardModifiers mods = e->modifiers();
    if (mods == Qt::ControlModifier || mods == (Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    const QChar c = text.at(0);
    return c.isPrint() || c == u'\r' || c == u'\n' || c == u'\t' || c.category() == QChar::Other_Format;
}

bool isArrowKey(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

bool isNavigationKey(int key)
{
    return isArrowKey(key) || key == Qt::Key_Home || key == Qt::Key_End || key == Qt::Key_PageUp
        || key == Qt::Key_PageDown;
}

void refuseBrace()
{
    showMessage(MessageIcon::Warning, QStringLiteral("입력 오류"),
        QStringLiteral("위 키는 특수키입니다. 사용자가 입력할 수 없는 키값입니다."));
}

} // namespace

bool selectionCutsPlaceholder(const QString &text, int start, int end)
{
    if (start > end)
        std::swap(start, end);
    if (start == end)
        return false;
    return insideGroup(text, start) || insideGroup(text, end);
}

QPair<int, int> selectionWithWholeGroups(const QString &text, int start, int end)
{
    if (start > end)
        std::swap(start, end);
    start = qBound(0, start, int(text.size()));
    end = qBound(0, end, int(text.size()));
    int open, close;
    if (groupAround(text, start, &open, &close))
        start = open;
    if (groupAround(text, end, &open, &close))
        end = close + 1;
    return {start, end};
}

QList<QPair<int, int>> pastedMarkupToDrop(const QString &text)
{
    QList<QPair<int, int>> drop;
    const int n = int(text.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == u'}') {
            drop.append({i, 1});
            continue;
        }
        if (c != u'{')
            continue;
        int close = i + 1;
        while (close < n && !isBrace(text.at(close)))
            ++close;
        const bool closed = close < n && text.at(close) == u'}';
        const QChar kind = i + 1 < n ? text.at(i + 1) : QChar();
        if (closed && (kind == u'#' || kind == u'$') && close > i + 2) {
            i = close; // a whole placeholder stays
        } else if (closed && kind == u'&') {
            drop.append({i, close - i + 1}); // a run header goes whole
            i = close;
        } else {
            drop.append({i, 1});
        }
    }
    return drop;
}

RtfInputBox::RtfInputBox(QWidget *parent) : QTextEdit(parent) { }

void RtfInputBox::keyPressEvent(QKeyEvent *e)
{
    // The designer's copy, cut and paste carry the formatted text of the box.
    if (e->matches(QKeySequence::Copy)) {
        e->accept();
        emit copyRequested();
        return;
    }
    if (e->matches(QKeySequence::Cut)) {
        e->accept();
        emit cutRequested();
        return;
    }
    if (e->matches(QKeySequence::Paste)) {
        e->accept();
        emit pasteRequested();
        return;
    }

    // Braces belong to placeholders only. Looking at the text rather than the key code
    // catches them on every keyboard layout.
    if (hasBrace(e->text())) {
        e->accept();
        refuseBrace();
        return;
    }

    if (deletionCutsPlaceholder(e)) {
        e->accept();
        return;
    }

    // Typing over a selection replaces it: never half a placeholder.
    const QTextCursor cursor = textCursor();
    if (typesText(e) && selectionCutsPlaceholder(toPlainText(), cursor.anchor(), cursor.position())) {
        e->accept();
        return;
    }

    const int oldPosition = cursor.position();
    QTextEdit::keyPressEvent(e);
    if (isNavigationKey(e->key()))
        keepCaretOutOfGroups(oldPosition);
}

void RtfInputBox::keyReleaseEvent(QKeyEvent *e)
{
    QTextEdit::keyReleaseEvent(e);
    if (isArrowKey(e->key()) && !e->isAutoRepeat() && !textCursor().hasSelection())
        emit formatSyncRequested();
}

void RtfInputBox::inputMethodEvent(QInputMethodEvent *e)
{
    const QTextCursor cursor = textCursor();
    const bool composing = !e->commitString().isEmpty() || !e->preeditString().isEmpty();
    // Composing over a selection replaces it, as typing does.
    if (composing && selectionCutsPlaceholder(toPlainText(), cursor.anchor(), cursor.position())) {
        e->accept();
        return;
    }
    if (hasBrace(e->commitString())) {
        refuseBrace();
        // Pass the event on without its commit, so the input method's composition ends.
        QInputMethodEvent withoutCommit(e->preeditString(), e->attributes());
        QTextEdit::inputMethodEvent(&withoutCommit);
        e->accept();
        return;
    }
    QTextEdit::inputMethodEvent(e);
}

void RtfInputBox::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::RightButton) {
        // The pop-up is the designer's; the text control's own menu never shows.
        e->accept();
        requestPopup(e->globalPosition().toPoint());
        return;
    }
    QTextEdit::mousePressEvent(e);
    if (e->button() == Qt::LeftButton)
        emit formatSyncRequested();
}

void RtfInputBox::mouseReleaseEvent(QMouseEvent *e)
{
    QTextEdit::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton) {
        selectWholeGroups();
        emit formatSyncRequested();
    }
}

void RtfInputBox::mouseDoubleClickEvent(QMouseEvent *e)
{
    // The second press of a quick right double click is a right press like the first.
    if (e->button() == Qt::RightButton) {
        mousePressEvent(e);
        return;
    }
    QTextEdit::mouseDoubleClickEvent(e);
    if (e->button() == Qt::LeftButton) {
        // A word inside a placeholder stands for the whole placeholder.
        selectWholeGroups();
        emit serialPlaceholderRequested();
    }
}

void RtfInputBox::contextMenuEvent(QContextMenuEvent *e)
{
    e->accept();
    // A mouse pop-up was already asked for on the right press; the menu key asks here.
    if (e->reason() == QContextMenuEvent::Keyboard)
        requestPopup(viewport()->mapToGlobal(cursorRect().bottomLeft()));
}

void RtfInputBox::focusOutEvent(QFocusEvent *e)
{
    QTextEdit::focusOutEvent(e);
    if (e->reason() != Qt::PopupFocusReason && e->reason() != Qt::ActiveWindowFocusReason)
        emit focusLost();
}

void RtfInputBox::insertFromMimeData(const QMimeData *source)
{
    const QTextCursor cursor = textCursor();
    const QString text = document()->toPlainText();
    const bool cuts = cursor.hasSelection()
        ? selectionCutsPlaceholder(text, cursor.selectionStart(), cursor.selectionEnd())
        : insideGroup(text, cursor.position());
    if (cuts)
        return;
    // Pasted text is plain text and whole placeholders, as if typed: braces that form
    // none and run headers are taken out of what came in, in the same undo step.
    const int start = cursor.selectionStart();
    const int before = document()->characterCount() - (cursor.selectionEnd() - start);
    QTextCursor edit(document());
    edit.beginEditBlock();
    QTextEdit::insertFromMimeData(source);
    const int inserted = document()->characterCount() - before;
    edit.setPosition(start);
    edit.setPosition(start + inserted, QTextCursor::KeepAnchor);
    const QString pasted = edit.selectedText();
    const QList<QPair<int, int>> drop = pastedMarkupToDrop(pasted);
    for (auto it = drop.crbegin(); it != drop.crend(); ++it) {
        edit.setPosition(start + it->first);
        edit.setPosition(start + it->first + it->second, QTextCursor::KeepAnchor);
        edit.removeSelectedText();
    }
    edit.endEditBlock();
}

bool RtfInputBox::dropPointInsideGroup(const QPointF &point) const
{
    return insideGroup(document()->toPlainText(), cursorForPosition(point.toPoint()).position());
}

void RtfInputBox::dragMoveEvent(QDragMoveEvent *e)
{
    QTextEdit::dragMoveEvent(e);
    if (dropPointInsideGroup(e->position()))
        e->ignore();
}

void RtfInputBox::dropEvent(QDropEvent *e)
{
    // Refused before the box moves anything, so a moved text is never taken away
    // without being put down.
    if (dropPointInsideGroup(e->position())) {
        e->ignore();
        return;
    }
    QTextEdit::dropEvent(e);
}

// Whether a deleting key would take part of a placeholder: with a selection, the
// selection; without one, what the key deletes next to the caret.
bool RtfInputBox::deletionCutsPlaceholder(QKeyEvent *e) const
{
    QTextCursor cursor = textCursor();
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    QTextCursor::MoveOperation op = QTextCursor::NoMove;
    bool wholeBlock = false;
    if (e->matches(QKeySequence::DeleteStartOfWord))
        op = QTextCursor::PreviousWord;
    else if (e->matches(QKeySequence::DeleteEndOfWord))
        op = QTextCursor::NextWord;
    else if (e->matches(QKeySequence::DeleteEndOfLine))
        op = QTextCursor::EndOfBlock;
    else if (e->matches(QKeySequence::DeleteCompleteLine))
        wholeBlock = true;
    else if (e->key() == Qt::Key_Backspace && !(mods & ~Qt::ShiftModifier))
        op = QTextCursor::PreviousCharacter;
    else if (e->matches(QKeySequence::Delete) || (e->key() == Qt::Key_Delete && mods == Qt::NoModifier))
        op = QTextCursor::NextCharacter;
    else
        return false;

    if (!cursor.hasSelection()) {
        if (wholeBlock) {
            cursor.movePosition(QTextCursor::StartOfBlock);
            cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        } else {
            cursor.movePosition(op, QTextCursor::KeepAnchor);
        }
    }
    return selectionCutsPlaceholder(toPlainText(), cursor.anchor(), cursor.position());
}

// After a caret move, a caret that landed inside a group goes on to the group's far
// edge in the direction of the move, and a selection keeps whole groups at its anchor
// too. So Left and Right step over a placeholder in one press, and Shift with them takes
// or drops a placeholder whole.
void RtfInputBox::keepCaretOutOfGroups(int oldPosition)
{
    QTextCursor cursor = textCursor();
    int position = cursor.position();
    if (position == oldPosition)
        return;
    const QString text = toPlainText();
    const bool selecting = cursor.hasSelection();
    int anchor = cursor.anchor();
    int open, close;
    if (groupAround(text, position, &open, &close))
        position = position < oldPosition ? open : close + 1;
    if (!selecting)
        anchor = position;
    else if (groupAround(text, anchor, &open, &close))
        anchor = anchor < position ? open : close + 1;
    if (anchor == cursor.anchor() && position == cursor.position())
        return;
    cursor.setPosition(anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

// Grows the selection (or a caret inside a group) to whole groups, keeping the side
// the caret is on.
void RtfInputBox::selectWholeGroups()
{
    QTextCursor cursor = textCursor();
    const auto [first, last]
        = selectionWithWholeGroups(toPlainText(), cursor.selectionStart(), cursor.selectionEnd());
    if (first == cursor.selectionStart() && last == cursor.selectionEnd())
        return;
    const bool forward = cursor.position() >= cursor.anchor();
    cursor.setPosition(forward ? first : last);
    cursor.setPosition(forward ? last : first, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void RtfInputBox::requestPopup(const QPoint &globalPos)
{
    emit serialPlaceholderRequested();
    emit popupRequested(globalPos);
}
