#include "listmanager/recordgrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyledItemDelegate>

// The grid's cell editors, remembered so the grid can commit the open one.
class RecordGridDelegate : public QStyledItemDelegate
{
public:
    explicit RecordGridDelegate(RecordGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) { }

    QWidget *createEditor(
        QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        m_grid->m_editor = editor;
        return editor;
    }

private:
    RecordGrid *m_grid;
};

RecordGrid::RecordGrid(QWidget *parent) : QTableView(parent)
{
    setItemDelegate(new RecordGridDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
        | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    setTabKeyNavigation(false);
    setWordWrap(false);
    // Every row has the height of one line: the view then never measures rows, which
    // keeps a list of 100,000 records as quick as one of ten.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setMinimumSectionSize(fontMetrics().height() + 2);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setDefaultSectionSize(120);
    horizontalHeader()->setHighlightSections(false);
}

void RecordGrid::fitColumnsToScreen()
{
    if (!model())
        return;
    QHeaderView *header = horizontalHeader();
    header->setResizeContentsPrecision(0); // the rows in view only
    const int narrowest = fontMetrics().horizontalAdvance(QLatin1Char('0')) * 6;
    const int widest = qMax(narrowest, viewport()->width() / 2);
    for (int c = 0; c < model()->columnCount(); ++c) {
        const int wanted = qMax(sizeHintForColumn(c), header->sectionSizeHint(c));
        header->resizeSection(c, qBound(narrowest, wanted, widest));
    }
}

QWidget *RecordGrid::cellEditor() const
{
    return state() == QAbstractItemView::EditingState ? m_editor.data() : nullptr;
}

void RecordGrid::commitEditor()
{
    if (QWidget *editor = cellEditor()) {
        commitData(editor);
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

bool RecordGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // Only a trigger that would open an editor asks; moving the cursor does not.
    if (trigger != QAbstractItemView::NoEditTriggers && trigger != QAbstractItemView::CurrentChanged
        && (editTriggers() & trigger) && index.isValid() && (model()->flags(index) & Qt::ItemIsEditable)
        && state() != QAbstractItemView::EditingState && mayEdit && !mayEdit())
        return false;
    return QTableView::edit(index, trigger, event);
}

void RecordGrid::moveToNextColumn()
{
    const QModelIndex at = currentIndex();
    if (at.isValid() && at.column() + 1 < model()->columnCount())
        setCurrentIndex(model()->index(at.row(), at.column() + 1));
}

void RecordGrid::moveToNextRow()
{
    const QModelIndex at = currentIndex();
    if (at.isValid() && at.row() + 1 < model()->rowCount())
        setCurrentIndex(model()->index(at.row() + 1, at.column()));
}

bool RecordGrid::event(QEvent *event)
{
    // Tab belongs to the grid, not to the focus chain.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier) {
            moveToNextColumn();
            return true;
        }
    }
    return QTableView::event(event);
}

void RecordGrid::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState) {
        moveToNextRow();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void RecordGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The delegate ends an edit with Tab (next item) or Enter (submit): the grid moves
    // one column or one row instead of opening the next editor.
    switch (hint) {
    case QAbstractItemDelegate::EditNextItem:
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        moveToNextColumn();
        return;
    case QAbstractItemDelegate::SubmitModelCache:
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        moveToNextRow();
        return;
    default:
        QTableView::closeEditor(editor, hint);
    }
}
