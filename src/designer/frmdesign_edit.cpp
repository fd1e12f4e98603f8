// The designer's Edit menu: undo, the object clipboard, delete and selection.
#include "designer/frmdesign.h"

#include <QAction>
#include <QTextEdit>

// The mask picks the commands to refresh: 1 is delete, 2 is cut, 8 is paste. Commands that change
// the objects pass 3 (1 + 2), a copy passes 8. Delete and cut follow whether the design holds an
// object, not whether one is selected.
void frmDesign::UpdateEditMenus(int mask)
{
    const bool any = m_model.count() > 0;
    if (mask & 1)
        mnu_Delete->setEnabled(any);
    if (mask & 2) {
        mnu_Cut->setEnabled(any);
        toolButton(QStringLiteral("keyCut"))->setEnabled(any);
    }
    if (mask & 8) {
        mnu_Paste->setEnabled(true);
        toolButton(QStringLiteral("keyPaste"))->setEnabled(true);
    }
}

void frmDesign::mnu_Undo_Click()
{
    if (editorOpen())
        return;
    if (!m_model.DoUndo())
        return;
    // A drag begun before the undo may refer to objects as they were, so its state is dropped
    // before anything is drawn.
    m_drag = OverlayDrag();
    UpdateEditMenus(3);
    wlPaintObj(-1, true);
    ShowPropertyBar();
}

void frmDesign::mnu_Copy_Click()
{
    if (editorOpen()) {
        rtfInput->copy();
        return;
    }
    m_model.CopySelection();
    UpdateEditMenus(8);
}

void frmDesign::mnu_Cut_Click()
{
    if (editorOpen()) {
        rtfInput->cut();
        return;
    }
    // The copy has to come first, since the deletion takes the selected objects out of the model.
    m_model.CopySelection();
    mnu_Delete_Click();
    UpdateEditMenus(8);
}

void frmDesign::mnu_Paste_Click()
{
    if (editorOpen()) {
        rtfInput->paste();
        return;
    }
    m_model.PasteObjects();
    UpdateEditMenus(3);
    wlPaintObj(-1, true);
    ShowPropertyBar();
}

void frmDesign::mnu_Delete_Click()
{
    if (editorOpen())
        return;
    if (!m_model.DeleteSelection(designLocked()))
        return;
    // Deleting the last object leaves the count at zero, which greys out delete and cut here.
    UpdateEditMenus(3);
    wlPaintObj(-1, true);
    ShowPropertyBar();
}

void frmDesign::mnu_SelAll_Click()
{
    // The edited text goes to its own object before the selection moves on.
    EndRtfInput();
    if (!m_model.SelectAll())
        return;
    wlPaintObj(-1, false, true);
    ShowPropertyBar();
}

void frmDesign::SelectNextObject(bool next)
{
    EndRtfInput();
    if (!m_model.SelectNextObject(next))
        return;
    ScrollIntoView();
    wlPaintObj(-1, false, true);
    ShowPropertyBar();
}
