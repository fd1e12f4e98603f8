#pragma once

#include <QList>
#include <QPair>
#include <QTextEdit>

// A group is a "{" ... "}" sequence of a text: a list field "{#name}" or a serial number
// "{$...}". Users never type braces, and the box below keeps every group whole: the
// caret never rests inside one, deleting and formatting never take half of one.
//
// Positions are QTextCursor positions on the box's plain text (a paragraph break counts
// as one character, as in QTextDocument::toPlainText()).

// True when [start, end) cuts a group in half: it starts or ends inside a group (also
// when it lies wholly inside one). An empty selection cuts nothing. Order of start and
// end does not matter.
bool selectionCutsPlaceholder(const QString &text, int start, int end);

// The selection grown to whole groups: a start inside a group moves to its "{", an end
// inside a group moves past its "}"; a caret inside a group selects the group. Returns
// (first, last) in ascending order.
QPair<int, int> selectionWithWholeGroups(const QString &text, int start, int end);

// What of a pasted text must not reach the markup, as (start, length) ranges in order:
// a brace that forms no whole field or serial placeholder ("{#…}", "{$…}"), and a
// whole run header "{&…}", which would become formatting. What stays is plain text
// and whole placeholders.
QList<QPair<int, int>> pastedMarkupToDrop(const QString &text);

// The rich-text box of the in-place text editor. It guards the placeholders of the text
// and hands clipboard keys, the pop-up and format changes to the designer as signals.
class RtfInputBox : public QTextEdit
{
    Q_OBJECT
public:
    explicit RtfInputBox(QWidget *parent = nullptr);

signals:
    // After a left press or release of the mouse, and after an arrow key is released
    // while nothing is selected: the font bar should show the selection's format.
    void formatSyncRequested();
    // Clipboard keys; the box itself neither copies nor pastes on them.
    void copyRequested();
    void cutRequested();
    void pasteRequested();
    // Double click (after the word is selected, grown to whole groups), and a right press
    // (before popupRequested): the designer edits a selected serial placeholder.
    void serialPlaceholderRequested();
    // Right press (or the menu key): the designer opens the box's pop-up at globalPos.
    void popupRequested(const QPoint &globalPos);
    // The box lost the keyboard focus to another widget of the program. Not emitted when
    // a pop-up menu opens or another window (a message box, another program) becomes
    // active: the editor stays open over those, and the focus comes back to the box.
    void focusLost();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void inputMethodEvent(QInputMethodEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    // Pastes (also the middle button's) and drops never land inside a group nor replace
    // half of one.
    void insertFromMimeData(const QMimeData *source) override;
    void dragMoveEvent(QDragMoveEvent *e) override;
    void dropEvent(QDropEvent *e) override;

private:
    bool deletionCutsPlaceholder(QKeyEvent *e) const;
    void keepCaretOutOfGroups(int oldPosition);
    void selectWholeGroups();
    void requestPopup(const QPoint &globalPos);
    bool dropPointInsideGroup(const QPointF &point) const;
};
