#pragma once

#include <QPointer>
#include <QTableView>

#include <functional>

// The list manager's grid (dbgBrowse): a table view over the record set with the keys
// of the list manager. Tab ends editing and goes to the next column, Enter to the next
// row, neither beyond the last. Before editing starts the window is asked whether the
// list can be edited (and tells the user when not).
class RecordGrid : public QTableView
{
    Q_OBJECT
public:
    explicit RecordGrid(QWidget *parent = nullptr);

    std::function<bool()> mayEdit;
    using QTableView::edit;

    // The cell being edited, if any, goes to the model (and the editor closes).
    void commitEditor();
    // The text box of the cell being edited; null when no cell is edited.
    QWidget *cellEditor() const;
    void moveToNextColumn();
    void moveToNextRow();
    // Widens or narrows the columns to what the rows on screen hold (not the whole
    // list, which may have 100,000 records), within sensible bounds.
    void fitColumnsToScreen();

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    friend class RecordGridDelegate;
    QPointer<QWidget> m_editor; // the cell editor the delegate made last
};
