// The list manager's postal-code tools: the lookup (the address typed in a form box or
// a grid cell goes to the lookup engine, and the code found goes into the postal-code
// field), the batch fill over the whole list, the full-width conversion of the list's
// codes, and the postal-code book.
#include "listmanager/frmdatainput.h"

#include "listdata/listsource.h"
#include "listmanager/recordgrid.h"
#include "listmanager/recordtablemodel.h"
#include "postal/frmcheckzip.h"
#include "postal/frmzipmanager.h"
#include "shell/appfolder.h"
#include "shell/message.h"

#include <QApplication>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>

void frmDataInput::setZipFieldByName(const QString &name)
{
    m_zipField = name;
    lblZip->setText(name);
}

void frmDataInput::ChooseZipField()
{
    if (!m_session.isOpen())
        return;
    // The same fields in both views: those of the default form.
    const QStringList labels = m_session.formLabels();
    if (labels.isEmpty())
        return;
    const int chosen
        = ListSource::SelectList(labels, false, QStringLiteral("우편번호 필드를 지정합니다."), 0).toInt();
    setZipFieldByName(labels.value(qBound(0, chosen, int(labels.size()) - 1)));
}

void frmDataInput::LookUpPostalCode()
{
    if (!m_session.isOpen())
        return;
    // Where the address is: a form box, the cell being edited, or the current cell.
    QWidget *focus = focusWidget();
    QLineEdit *box = nullptr;
    QString field;
    bool cell = false;
    const int formRow = int(formBoxes.indexOf(qobject_cast<QLineEdit *>(focus)));
    if (!mblnModeBrowse && formRow >= 0) {
        box = formBoxes.at(formRow);
        field = box->property("field").toString();
    } else if (mblnModeBrowse && focus && (focus == dbgBrowse || dbgBrowse->isAncestorOf(focus))) {
        if (!dbgBrowse->currentIndex().isValid())
            return;
        cell = true;
        field = m_model->fieldAt(dbgBrowse->currentIndex().column());
        box = qobject_cast<QLineEdit *>(dbgBrowse->cellEditor());
    } else {
        return;
    }

    const QStringList labels = m_session.formLabels();
    const int zipRow = lblZip->text().isEmpty() ? -1 : int(labels.indexOf(lblZip->text()));
    if (zipRow < 0) {
        showMessage(MessageIcon::None, QStringLiteral("우편번호지정"),
            QStringLiteral("먼저 우편번호가 들어갈 필드를 지정해야 합니다 ."));
        ChooseZipField();
        return;
    }
    const QString zipTarget = m_session.formFields().value(zipRow);

    const QString typed = box ? box->text() : RecordTableModel::displayText(m_session.value(field));
    wlZipWiz.Find(typed);
    QString entry;
    if (wlZipWiz.ListCount() == 1) {
        entry = wlZipWiz.List(0);
    } else if (wlZipWiz.ListCount() > 1) {
        QStringList entries;
        for (int i = 0; i < wlZipWiz.ListCount(); ++i)
            entries << wlZipWiz.List(i);
        entry = ListSource::SelectList(entries, true, QStringLiteral("우편번호 선택"), 0);
    }
    if (!entry.isEmpty()) {
        // Up to three words are a place, not yet an address: the place found replaces
        // them, ready for the rest to be typed.
        const bool replace = wlZipWiz.WordCount() < 4;
        const QString address = entry.mid(8) + QLatin1Char(' ');
        const QString code = ToFullWidth(entry.left(7));
        if (cell) {
            const int row = dbgBrowse->currentIndex().row();
            if (box && replace)
                box->setText(address);
            dbgBrowse->commitEditor();
            if (replace && !box)
                m_model->setData(m_model->index(row, m_model->columnOf(field)), address);
            const int zipColumn = m_model->columnOf(zipTarget);
            if (zipColumn >= 0)
                m_model->setData(m_model->index(row, zipColumn), code);
            else
                m_session.setValue(zipTarget, code);
            // The typing goes on in the address cell, at its end.
            const QModelIndex at = m_model->index(row, m_model->columnOf(field));
            dbgBrowse->setCurrentIndex(at);
            dbgBrowse->edit(at);
            if (auto *editor = qobject_cast<QLineEdit *>(dbgBrowse->cellEditor())) {
                editor->deselect();
                editor->setCursorPosition(int(editor->text().size()));
            }
        } else {
            bool written = true;
            if (replace)
                written = m_session.setValue(field, address);
            written = written && m_session.setValue(zipTarget, code);
            if (written) {
                showRecord();
                box->setFocus();
                box->setCursorPosition(int(box->text().size()));
            } else {
                refuseEdits();
            }
        }
    }
    wlZipWiz.Cls();
}

// The postal-code field chosen in the window (the label shown beside "우편번호"), as a
// field name; empty when none is chosen.
QString frmDataInput::chosenZipField() const
{
    const int row = lblZip->text().isEmpty() ? -1 : int(m_session.formLabels().indexOf(lblZip->text()));
    return row < 0 ? QString() : m_session.formFields().value(row);
}

// Before a change of every record: the record being typed is saved and the list must
// keep edits (an old list may be converted first).
bool frmDataInput::prepareListWideChange()
{
    if (!m_session.isOpen() || !saveBeforeLeaving())
        return false;
    return m_session.canEdit() || m_session.ensureEditable();
}

void frmDataInput::showAfterListWideChange(int position)
{
    m_session.reloadValues(position);
    showRecord();
}

// The batch runs over its own record set of the list, in the window's order; the
// window's record set and its grid read the changes afterwards.
void frmDataInput::BatchPostalCodes()
{
    if (!prepareListWideChange())
        return;
    Recordset *records = m_session.records();
    std::unique_ptr<Recordset> batch = records ? records->clone() : nullptr;
    if (!batch)
        return;
    const int position = qMax(0, m_session.position());
    frmCheckZip::CheckZip(this, wlZipWiz, ListSource::instance().database(), batch.get(), m_session.formLabels(),
        m_session.formFields(),
        lblZip->text(), [this, position] { showAfterListWideChange(position); });
}

void frmDataInput::ShowPostalBook()
{
    frmZipManager::ShowBook(this, appPath(QStringLiteral("/system/zip.mdb")));
}

void frmDataInput::mnuToolNumToWide()
{
    const QString title = QStringLiteral("우편번호 전각문자로 변환");
    if (!m_session.isOpen())
        return;
    if (chosenZipField().isEmpty()) {
        showMessage(MessageIcon::Information, title, QStringLiteral("먼저 우편번호 필드를 선택해야 합니다."));
        ChooseZipField();
    }
    const QString field = chosenZipField();
    if (field.isEmpty()) {
        showMessage(MessageIcon::Critical, QStringLiteral("우편번호 전각문자 변환 실패 "),
            QStringLiteral("우편번호 필드를 선택하지 않았습니다."));
        return;
    }
    if (showMessage(MessageIcon::Question, title,
            QStringLiteral("우편번호 필드의 모든 반각문자를 전각문자로 변환합니다."), MessageButtonSet::OkCancel)
        != MessageButton::Ok)
        return;
    if (!prepareListWideChange() || m_session.recordCount() == 0)
        return;
    const int position = qMax(0, m_session.position());
    std::unique_ptr<Recordset> records = m_session.records()->clone();
    if (!records)
        return;
    // A long list shows how far the conversion is; the window waits for it.
    QProgressDialog progress(title, QString(), 0, m_session.recordCount(), this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    progress.setCancelButton(nullptr);
    const FullWidthResult result = ConvertZipFieldToFullWidth(
        records.get(), field, [&progress](int processed) { progress.setValue(processed); },
        ListSource::instance().database());
    progress.reset();
    showAfterListWideChange(position);
    if (result.unsaved > 0)
        showMessage(MessageIcon::Warning, title, unsavedRecordsText(result.unsaved, result.error));
    else if (result.error)
        showMessage(MessageIcon::Warning, title,
            QStringLiteral("오류가 생겨서 변환을 마치지 못했습니다.") + QStringLiteral("\r\n") + result.error.description);
}
