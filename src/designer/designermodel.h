#pragma once

#include "designer/designgeometry.h"
#include "document/designdocument.h"

#include <QList>

#include <optional>

// The designer's working state over the design's object list, apart from any window:
// the current object and the selection, the one-level undo, the object clipboard and
// the commands that change the list. The window draws; this decides.
class DesignerModel
{
public:
    explicit DesignerModel(DesignDocument &design = TheDesign());

    DesignDocument &design() const { return *m_design; }
    QList<LabelObject> &objects() const { return m_design->Objects; }
    int count() const { return int(m_design->Objects.size()); }
    bool isValid(int index) const { return index >= 0 && index < count(); }
    // The current object, or null when there is none (also when the index lies beyond
    // the list, as it can after an undo).
    LabelObject *current() const;

    // The label's size in twips.
    double labelWidth() const;
    double labelHeight() const;

    int wlCurObj = -1;
    bool MultiSelect = false;

    // Selection.
    void SelectObject(int index);
    void AddToSelection(int index);
    void ClearSelection();
    QList<int> selectedIndexes() const;
    // What a mouse drag moves: every selected object in a multi-selection, else the
    // current object alone.
    QList<int> movingIndexes() const;

    // Undo: one snapshot of the whole list; undoing swaps it with the list.
    void SaveUndo();
    bool hasUndo() const { return m_undo.has_value(); }
    // False when there is nothing to restore.
    bool DoUndo();

    // The object clipboard.
    const QList<LabelObject> &clipboard() const { return m_clipboard; }
    // The selected objects in list order; false (the clipboard unchanged) when none is
    // selected.
    bool CopySelection();
    // Removes the selected objects; false when locked (nothing happens then).
    bool DeleteSelection(bool locked);
    // Appends copies of the clipboard with the group's top-left corner at the label's.
    void PasteObjects();

    // Select all (false for an empty list), the next or previous object (false with fewer
    // than two objects).
    bool SelectAll();
    bool SelectNextObject(bool next);

    // Moves the current object to the end (front) or start (back) of the list; false when
    // it is already there or there is none.
    bool SetZOrder(bool front);

    // A new object of a drawing tool over the box (x0, y0)-(x1, y1), with the defaults of
    // its type; lines get their direction from the drag.
    static LabelObject newObject(ObjectType type, double x0, double y0, double x1, double y1);
    // Appends the object (after the undo snapshot) and makes it current; its index or -1
    // when the design is full.
    int addNewObject(const LabelObject &object);

    // Moves the moving objects by (dx, dy) clamped to the label; returns the offset used.
    QPointF moveSelection(double dx, double dy);
    // One arrow-key step of the selected objects, cut at the label's edges; returns the
    // step. No undo snapshot.
    double keyboardMove(MoveDirection direction, bool ctrl);

    // The current object takes the box (whole twips). False when nothing changed; the
    // snapshot is saved before a change.
    bool resizeCurrent(const QRectF &box);

    // Sets Tag of the current object from a style entry of the pop-up (after a snapshot).
    bool setCurrentTag(qint16 tag);

private:
    // The current object carries the handles; it is selected too, so what the user
    // sees selected is what copy, cut and delete take.
    void keepCurrentSelected();

    DesignDocument *m_design;
    std::optional<QList<LabelObject>> m_undo;
    QList<LabelObject> m_clipboard;
};
