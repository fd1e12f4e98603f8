// The list manager's two views: the grid and the default input form, the controls of
// the frame bound to the current record, and the grid's fields and font.
#include "listmanager/frmdatainput.h"

#include "dialogs/updowncontrol.h"
#include "listdata/listsource.h"
#include "listmanager/frminputform.h"
#include "listmanager/frmmsellist.h"
#include "listmanager/frmprintsheet.h"
#include "listmanager/recordgrid.h"
#include "listmanager/recordtablemodel.h"
#include "shell/settings.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

namespace {
// The default form in twips (15 a pixel): labels 1380 wide at 45 from the left, text
// boxes from 1350, 90 between the rows.
constexpr int kLabelLeft = 45 / 15;
constexpr int kLabelWidth = 1380 / 15;
constexpr int kRowGap = 90 / 15;
} // namespace

// Ties the controls, the session and the grid together. The grid must already have its model here:
// the row connection hangs on the current selection model, and a later setModel() would replace
// that object and lose the connection.
void frmDataInput::bindRecordControls()
{
    connect(Data1First, &QToolButton::clicked, this, [this] { m_session.moveFirst(); });
    connect(Data1Previous, &QToolButton::clicked, this, [this] {
        if (m_session.position() != 0)
            m_session.movePrevious();
    });
    connect(Data1Next, &QToolButton::clicked, this, [this] {
        // Keeps Next from running past the end: with 3 records and position 2, 2 + 1 < 3 is false
        // and nothing moves.
        if (m_session.position() + 1 < m_session.recordCount())
            m_session.moveNext();
    });
    connect(Data1Last, &QToolButton::clicked, this, [this] { m_session.moveLast(); });

    connect(chkPrint, &QCheckBox::clicked, this, &frmDataInput::printSelectionClicked);
    connect(txtPrintCount, &QLineEdit::textEdited, this, &frmDataInput::printCountEdited);
    // Unlike clicked and textEdited above, valueChanged can also follow a value set by the
    // program, hence the m_showing test. setText() does not emit textEdited, so printCountEdited()
    // is called directly to store the new count.
    connect(updPrintCount, &UpDownControl::valueChanged, this, [this](int value) {
        if (m_showing)
            return;
        txtPrintCount->setText(QString::number(value));
        printCountEdited(txtPrintCount->text());
    });

    connect(&m_session, &ListManagerSession::currentChanged, this, &frmDataInput::showRecord);
    connect(&m_session, &ListManagerSession::valuesChanged, this, &frmDataInput::showRecord);
    connect(&m_session, &ListManagerSession::recordsReset, this, [this] {
        refillSortList();
        showRecord();
    });

    // The grid asks this before a cell is edited. A list that is not editable yet gets one chance
    // through ensureEditable(); if that fails, the form boxes and the count box become read-only
    // too.
    dbgBrowse->mayEdit = [this] {
        if (m_session.canEdit())
            return true;
        const bool editable = m_session.ensureEditable();
        if (!editable)
            refuseEdits();
        return editable;
    };
    connect(dbgBrowse->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex &current) {
            if (current.isValid())
                gridRowChanged(current.row());
        });
    // A model reset clears the grid's current cell, so the session's record has to be selected
    // again.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { selectGridRow(); });
}

// ---------------------------------------------------------------------------
// The view

void frmDataInput::showListView()
{
    if (mblnModeBrowse || !m_forms->askToSaveChanges() || !saveBeforeLeaving())
        return;
    mblnModeBrowse = true;
    RefreshInputView();
}

void frmDataInput::showFormView()
{
    // Nothing to do when the default form is already on screen. Without default boxes, or in
    // design mode, the view is built again even though the mode is already the form.
    if (!mblnModeBrowse && !formBoxes.isEmpty() && !m_forms->designMode())
        return;
    if (!m_forms->askToSaveChanges() || !saveBeforeLeaving())
        return;
    mblnModeBrowse = false;
    RefreshInputView();
}

// Rebuilds the window for the mode in mblnModeBrowse, which the caller sets beforehand. The
// widgets of the view come first, then the move to the first record, and last the commands and
// values, because showRecord() fills only boxes that exist by then.
void frmDataInput::RefreshInputView()
{
    // Design mode ends here, after unsaved changes of the design were offered to save.
    if (!m_forms->askToSaveChanges())
        return;
    m_forms->leaveDesignMode();
    const bool list = mblnModeBrowse;
    const bool own = m_session.dbType() == 0 && m_session.isOpen();
    m_showing = true;
    mnuFile->setEnabled(true);
    mnuEdit->setEnabled(true);
    mnuTools->setEnabled(true);
    mnuOtherForm->setEnabled(own);
    mnuListView->setEnabled(!list);
    mnuFormView->setEnabled(list);
    mnuGridFields->setEnabled(list && m_session.isOpen());
    mnuGridFont->setEnabled(list && m_session.isOpen());
    cmdListPrint->setVisible(list);
    m_showing = false;

    refillSortList();
    if (list) {
        ClearInputPanel();
        viewStack->setCurrentWidget(dbgBrowse);
        rebuildGridColumns();
    } else {
        // List printing prints the grid, which the form view does not show.
        if (m_printSheet)
            m_printSheet->close();
        viewStack->setCurrentWidget(picInputBg);
        if (!m_forms->showCurrentDesign())
            BuildDefaultForm();
    }
    if (own)
        m_forms->ListInputDesigns();
    // A new record that is not yet stored is not left here; moving to the first record would
    // abandon it in the middle of the rebuild.
    if (m_session.recordCount() > 0 && !m_session.isNewRecord())
        m_session.moveFirst();
    updateCommands();
    showRecord();
}

void frmDataInput::refillSortList()
{
    m_showing = true;
    cboSort->clear();
    const QStringList entries = m_session.sortEntries();
    cboSort->addItems(entries);
    // The entry is held within the list: with 5 entries, a stored 7 selects 4 and -1 selects 0.
    cboSort->setCurrentIndex(qBound(0, m_session.sortEntry(), int(entries.size()) - 1));
    chkDesc->setChecked(m_session.sortDescending());
    // The postal-code field shows when the list has it.
    lblZip->setText(entries.mid(1).contains(m_zipField) ? m_zipField : QString());
    m_showing = false;
}

void frmDataInput::rebuildGridColumns()
{
    m_model->setColumns(m_session.gridFields());
    // Once the grid has its size on screen.
    QTimer::singleShot(0, dbgBrowse, [grid = dbgBrowse] { grid->fitColumnsToScreen(); });
}

// Deletes the widgets at once and empties both lists, so showRecord() cannot reach a dead box. The
// layout must go as well: Qt does not install a second layout on a widget that still has one, and
// BuildDefaultForm() sets a new one.
void frmDataInput::ClearInputPanel()
{
    for (QLabel *label : std::as_const(formLabels))
        delete label;
    for (QLineEdit *box : std::as_const(formBoxes))
        delete box;
    formLabels.clear();
    formBoxes.clear();
    m_forms->clearShownDesign();
    delete picInputPan->layout();
}

void frmDataInput::BuildDefaultForm()
{
    ClearInputPanel();
    auto *grid = new QGridLayout(picInputPan);
    grid->setContentsMargins(kLabelLeft, kRowGap, kRowGap, kRowGap);
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(kRowGap);
    const QStringList fields = m_session.formFields();
    const QStringList labels = m_session.formLabels();
    for (int i = 0; i < fields.size(); ++i) {
        auto *label = new QLabel(labels.value(i), picInputPan);
        label->setObjectName(QStringLiteral("lblField%1").arg(i));
        label->setFixedWidth(kLabelWidth);
        label->setToolTip(labels.value(i));
        auto *box = new QLineEdit(picInputPan);
        box->setObjectName(QStringLiteral("txtField%1").arg(i));
        // The field name travels with the box: showRecord() reads it to fetch the value,
        // formBoxEdited() to store the typed text. The captured row i equals the box's index in
        // formBoxes, since boxes are appended in the same order.
        box->setProperty("field", fields.at(i));
        grid->addWidget(label, i, 0);
        grid->addWidget(box, i, 1);
        connect(
            box, &QLineEdit::textEdited, this, [this, i](const QString &text) { formBoxEdited(i, text); });
        formLabels << label;
        formBoxes << box;
    }
    // The empty row below the last field takes all spare height, so the fields stay packed at the
    // top instead of spreading over the panel.
    grid->setRowStretch(int(fields.size()), 1);
    // One scroll step moves the form by one row, the box height plus the gap.
    if (!formBoxes.isEmpty())
        picInputBg->verticalScrollBar()->setSingleStep(formBoxes.first()->sizeHint().height() + kRowGap);
    m_forms->defaultFormShown();
}

void frmDataInput::updateCommands()
{
    const bool open = m_session.isOpen();
    // Two levels decide the states: an open list, and a record to work on. An open list without
    // records still allows a new record, but not copying or deleting.
    const bool record = open && (m_session.position() >= 0 || m_session.isNewRecord());
    for (QWidget *w :
        std::initializer_list<QWidget *> {cmdNew, cboSort, chkDesc, cmdAddField, cmdDelField, Data1First,
            Data1Previous, Data1Next, Data1Last, cmdZip, lblZip, chkPrint, cmdAllPrint, cmdAllCancel})
        w->setEnabled(open);
    // A new record that is not stored yet cannot be the source of a copy.
    cmdCopy->setEnabled(record && !m_session.isNewRecord());
    cmdDelete->setEnabled(record);
    txtPrintCount->setEnabled(record && !m_session.printCountField().isEmpty());
    updPrintCount->setEnabled(txtPrintCount->isEnabled());
    // Narrows the state set in the loop above: the print box needs a record, not just an open
    // list.
    chkPrint->setEnabled(record);
    cmdFind->setEnabled(open);
    cmdSelect->setEnabled(open);
    mnuFind->setEnabled(open);
    mnuSelect->setEnabled(open);
    mnuNewRecord->setEnabled(open);
    mnuExport->setEnabled(open);
    mnuCopyRecord->setEnabled(cmdCopy->isEnabled());
    mnuDeleteRecord->setEnabled(record);
    mnuAddField->setEnabled(open);
    mnuDeleteField->setEnabled(open);
    mnuListView->setEnabled(open && !mblnModeBrowse);
    mnuFormView->setEnabled(open && mblnModeBrowse);
    mnuOtherForm->setEnabled(open && m_session.dbType() == 0);
    mnuGridFields->setEnabled(open && mblnModeBrowse);
    mnuGridFont->setEnabled(open && mblnModeBrowse);
    m_forms->updateCommands();
    mnuZipBatch->setEnabled(open);
    mnuZipFullWidth->setEnabled(open);
    cmdListPrint->setEnabled(open && mblnModeBrowse);
    mnuListPrint->setEnabled(open && mblnModeBrowse);
}

// ---------------------------------------------------------------------------
// The current record

void frmDataInput::showCaption()
{
    if (m_captionSuspended)
        return;
    Data1Caption->setText(m_session.isOpen() ? m_session.positionCaption() : QString());
}

// Copies the current record into every bound control. m_showing is held meanwhile so that the
// handlers do not write these values back to the session as edits.
void frmDataInput::showRecord()
{
    m_showing = true;
    showCaption();
    const QStringList fields = m_session.formFields();
    for (int i = 0; i < formBoxes.size(); ++i) {
        QLineEdit *box = formBoxes.at(i);
        const QString text
            = RecordTableModel::displayText(m_session.value(box->property("field").toString()));
        // Text that is already right is left alone, because setText() would throw the cursor to
        // the end while the user is typing in the box.
        if (box->text() != text)
            box->setText(text);
    }
    const QString selection = m_session.selectionField();
    chkPrint->setChecked(!selection.isEmpty() && m_session.value(selection).toBool());
    const QString count = m_session.printCountField();
    const QString countText
        = count.isEmpty() ? QString() : RecordTableModel::displayText(m_session.value(count));
    if (txtPrintCount->text() != countText)
        txtPrintCount->setText(countText);
    // An empty or non-numeric count gives 0 here, while the text box keeps showing the text as
    // stored.
    updPrintCount->setValue(countText.toInt());
    // Must be cleared before the next call: selectGridRow() returns at once while m_showing is
    // set.
    m_showing = false;
    selectGridRow();
    updateCommands();
}

void frmDataInput::selectGridRow()
{
    if (!mblnModeBrowse || m_showing)
        return;
    const int row = m_session.position();
    if (row < 0 || row >= m_model->rowCount())
        return;
    // The user's column is kept when the row changes and held within the grid: no current cell
    // (-1) gives column 0, and column 7 of 5 columns gives 4.
    const int column = qMax(dbgBrowse->currentIndex().column(), 0);
    const QModelIndex index = m_model->index(row, qMin(column, m_model->columnCount() - 1));
    if (!index.isValid())
        return;
    if (dbgBrowse->currentIndex() != index) {
        // The flag stops gridRowChanged() from answering this change with another move of the
        // session.
        m_showing = true;
        dbgBrowse->setCurrentIndex(index);
        m_showing = false;
    }
    dbgBrowse->scrollTo(index);
}

// Follows the user's row change in the grid with a move of the session. A row equal to the
// session's position needs no move.
void frmDataInput::gridRowChanged(int row)
{
    if (m_showing || row == m_session.position())
        return;
    if (!m_session.moveTo(row)) {
        // The record left behind could not be saved: the grid goes back to it.
        QTimer::singleShot(0, this, [this] { selectGridRow(); });
    }
}

void frmDataInput::refuseEdits()
{
    // A single value can be refused while the list stays editable; then the controls are not
    // locked.
    if (m_session.canEdit())
        return;
    for (QLineEdit *box : std::as_const(formBoxes))
        box->setReadOnly(true);
    txtPrintCount->setReadOnly(true);
    showRecord();
}

void frmDataInput::formBoxEdited(int row, const QString &text)
{
    if (m_showing || row >= formBoxes.size())
        return;
    const QString field = formBoxes.at(row)->property("field").toString();
    // Asked before setValue(), because storing the value may change the record's state.
    const bool wasNew = m_session.isNewRecord();
    if (!m_session.setValue(field, text)) {
        refuseEdits();
        return;
    }
    if (!wasNew)
        showCaption();
}

void frmDataInput::printSelectionClicked(bool checked)
{
    if (m_showing)
        return;
    if (!m_session.setValue(m_session.selectionField(), checked)) {
        refuseEdits();
        showRecord();
        return;
    }
    // A click on the box gives a record without labels one again.
    const QString count = m_session.printCountField();
    if (!count.isEmpty()) {
        const QString now = RecordTableModel::displayText(m_session.value(count)).trimmed();
        // An empty count or "0" becomes 1, while a count such as "3" stays as it is.
        if (now.isEmpty() || now == QLatin1String("0")) {
            m_session.setValue(count, 1);
            showRecord();
        }
    }
    // Reports the whole row as changed so that the grid repaints it. With no columns, qMax keeps
    // the last column from becoming -1.
    if (mblnModeBrowse && m_session.position() >= 0)
        emit m_model->dataChanged(m_model->index(m_session.position(), 0),
            m_model->index(m_session.position(), qMax(m_model->columnCount() - 1, 0)));
}

void frmDataInput::printCountEdited(const QString &text)
{
    if (m_showing)
        return;
    if (!m_session.setValue(m_session.printCountField(), text)) {
        refuseEdits();
        showRecord();
        return;
    }
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    // The text goes to the session as typed, but only a whole number moves the up-down control: "
    // 12 " sets 12, "2a" leaves it. The flag keeps that step from rewriting the text and storing
    // it a second time.
    if (ok) {
        m_showing = true;
        updPrintCount->setValue(n);
        m_showing = false;
    }
}

// ---------------------------------------------------------------------------
// The grid's fields and font

void frmDataInput::ChooseGridFields()
{
    if (!m_session.isOpen())
        return;
    const QString chosen = MSelList(m_session.allFields(), QStringLiteral("펼쳐보기 필드 선택"), this);
    if (chosen.isEmpty())
        return;
    // Text still being typed in a cell is committed before the columns are replaced beneath its
    // editor.
    dbgBrowse->commitEditor();
    m_session.setGridFieldList(chosen);
    rebuildGridColumns();
}

void frmDataInput::ChooseGridFont()
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, dbgBrowse->font(), this, QString());
    if (!ok)
        return;
    dbgBrowse->setFont(font);
    // The row height follows the font with 6 pixels to spare: a font 16 high gives rows of 22.
    dbgBrowse->verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + 6);
}
