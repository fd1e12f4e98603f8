// The list manager's side of list printing: opening the dialog and resting the
// position caption while it moves the record set.
#include "listmanager/frmdatainput.h"

#include "listmanager/frmprintsheet.h"

void frmDataInput::ShowListPrint()
{
    if (!m_session.isOpen() || !mblnModeBrowse)
        return;
    if (m_printSheet && m_printSheet->isVisible()) {
        m_printSheet->raise();
        m_printSheet->activateWindow();
        return;
    }
    if (m_printSheet)
        m_printSheet->deleteLater();
    m_printSheet = new frmPrintSheet(this);
    m_printSheet->show();
}

frmPrintSheet *frmDataInput::printSheet() const
{
    return m_printSheet.data();
}

void frmDataInput::setPositionCaptionSuspended(bool suspended)
{
    if (m_captionSuspended == suspended)
        return;
    m_captionSuspended = suspended;
    if (!suspended && m_loaded)
        showRecord();
}
