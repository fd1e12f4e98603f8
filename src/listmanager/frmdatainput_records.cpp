// The list manager's commands on records and fields, and sorting.
#include "listmanager/frmdatainput.h"

#include "listdata/listsource.h"
#include "listmanager/frmfilter.h"
#include "listmanager/frmfind.h"
#include "listmanager/recordgrid.h"
#include "listmanager/recordtablemodel.h"
#include "shell/message.h"
#include "shell/settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>

void frmDataInput::NewRecord()
{
    // The record being edited is saved first, so a failed save ends the command with the user
    // still on that record. The view mode goes along because the session creates the record
    // differently for the grid and for the form.
    if (!saveBeforeLeaving() || !m_session.newRecord(mblnModeBrowse))
        return;
    if (mblnModeBrowse) {
        // The empty record was saved at once; typing starts in its first column.
        const QModelIndex first = m_model->index(m_session.position(), 0);
        dbgBrowse->setFocus();
        if (first.isValid()) {
            dbgBrowse->setCurrentIndex(first);
            dbgBrowse->edit(first);
        }
    } else if (!formBoxes.isEmpty()) {
        formBoxes.first()->setFocus();
    }
}

void frmDataInput::CopyRecord()
{
    if (!saveBeforeLeaving() || !m_session.copyRecord())
        return;
    if (mblnModeBrowse)
        dbgBrowse->setFocus();
    else if (!formBoxes.isEmpty())
        formBoxes.first()->setFocus();
}

void frmDataInput::DeleteRecord()
{
    dbgBrowse->commitEditor();
    m_session.deleteRecord();
}

void frmDataInput::SetAllPrintSelection(bool selected)
{
    if (!saveBeforeLeaving())
        return;
    m_session.setAllPrintSelection(selected);
}

void frmDataInput::sortChosen()
{
    // Code that fills the sort controls sets m_showing, so a change made by the program never
    // starts another sort.
    if (m_showing || !m_session.isOpen())
        return;
    dbgBrowse->commitEditor();
    if (!m_session.applySort(cboSort->currentIndex(), chkDesc->isChecked())) {
        // The order stays as it was, and so do the controls that show it.
        m_showing = true;
        cboSort->setCurrentIndex(m_session.sortEntry());
        chkDesc->setChecked(m_session.sortDescending());
        chkDesc->setText(chkDesc->isChecked() ? QStringLiteral("오름차순") : QStringLiteral("내림차순"));
        m_showing = false;
    }
}

// A list that keeps no edits, or whose kind cannot change its fields, says so before
// the user is asked anything; the record being typed is saved first.
bool frmDataInput::fieldsMayChange(const QString &title)
{
    if (!m_session.isOpen() || !saveBeforeLeaving())
        return false;
    // ensureEditable() is tried only when the session cannot edit yet. The kind of list is checked
    // after it, so a list that stays read-only never gets as far as the message about its kind.
    if (!m_session.canEdit() && !m_session.ensureEditable())
        return false;
    QString why;
    if (!ListManagerSession::canChangeFields(m_session.dbType(), &why)) {
        showMessage(MessageIcon::Critical, title, why);
        return false;
    }
    return true;
}

void frmDataInput::AddListField()
{
    if (!fieldsMayChange(QStringLiteral("필드 추가")))
        return;
    bool ok = false;
    const QString name = QInputDialog::getText(this, QStringLiteral("필드 추가"),
        QStringLiteral("추가할 필드 이름을 입력하세요"), QLineEdit::Normal, QString(), &ok);
    // A cancelled dialog is passed on as an empty name, so the session treats Cancel and an empty
    // entry alike. The view is rebuilt only after the field has really been added.
    if (!m_session.addListField(ok ? name : QString()))
        return;
    if (mblnModeBrowse)
        rebuildGridColumns();
    else
        BuildDefaultForm();
    refillSortList();
    showRecord();
}

void frmDataInput::DeleteListField()
{
    if (!fieldsMayChange(QStringLiteral("필드 삭제")))
        return;
    // Internal fields are left out of the choice, so the user cannot pick one of them for
    // deletion.
    QStringList names;
    for (const QString &name : m_session.allFields())
        if (!ListSource::isInternalField(name))
            names << name;
    const QString name = ListSource::SelectList(names, true, QStringLiteral("삭제할 필드를 선택하세요"), 0);
    if (name.isEmpty())
        return;
    if (!m_session.deleteListField(name))
        return;
    // The form boxes go before the view is rebuilt: showRecord() reads a value for the field name
    // stored in each box, and one of those names has just been deleted.
    if (!mblnModeBrowse)
        ClearInputPanel();
    Setting::setDataFormMode(mblnModeBrowse ? QStringLiteral("1") : QStringLiteral("0"));
    RefreshInputView();
}

void frmDataInput::showFind()
{
    if (!m_session.isOpen())
        return;
    dbgBrowse->commitEditor();
    // WA_DeleteOnClose destroys the window when it closes and the QPointer then turns null, so the
    // next call builds a new one. While it is still open, the same window is just brought to the
    // front.
    if (!m_find) {
        m_find = new frmFind(&m_session, this);
        m_find->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_find->show();
    m_find->raise();
    m_find->activateWindow();
}

void frmDataInput::ApplyRecordFilter()
{
    if (!m_session.isOpen() || !saveBeforeLeaving())
        return;
    const QString answer = wlRSFilter(ListSource::instance().DataFilter, &m_session, this);
    // This word is the dialog's answer for leaving the selection alone. Any other answer, an empty
    // one included, is applied as the new filter.
    if (answer == QStringLiteral("없다"))
        return;
    m_session.applyFilter(answer);
}
