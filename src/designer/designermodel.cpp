/*
 * Carries out the designer's editing commands on the object list of one DesignDocument, which is
 * held by pointer and must outlive the model. The selection has two parts: wlCurObj, the index of
 * the current object, and the Selected flag on each object, with MultiSelect marking a selection
 * of several. Deleting, pasting, adding, reordering, resizing and setting the tag call SaveUndo
 * before they touch the list, and DoUndo swaps that snapshot back in. moveSelection and
 * keyboardMove take no snapshot, so a caller that wants a move undone calls SaveUndo first.
 */
#include "designer/designermodel.h"

#include "document/scalevalues.h"

#include <algorithm>
#include <cmath>

DesignerModel::DesignerModel(DesignDocument &design) : m_design(&design) { }

LabelObject *DesignerModel::current() const
{
    return isValid(wlCurObj) ? &m_design->Objects[wlCurObj] : nullptr;
}

// The sheet size in millimetres times twips per millimetre, the unit in which moves are bounded.
double DesignerModel::labelWidth() const
{
    return double(m_design->Sheet.Width) * double(sharedScale().TwipsPerMmX);
}

double DesignerModel::labelHeight() const
{
    return double(m_design->Sheet.Height) * double(sharedScale().TwipsPerMmY);
}

// An index outside the list is stored all the same, so SelectObject(-1) leaves nothing flagged and
// no current object.
void DesignerModel::SelectObject(int index)
{
    ClearSelection();
    if (isValid(index))
        objects()[index].Selected = true;
    wlCurObj = index;
}

void DesignerModel::AddToSelection(int index)
{
    if (!isValid(index))
        return;
    MultiSelect = true;
    objects()[index].Selected = true;
}

void DesignerModel::ClearSelection()
{
    for (LabelObject &o : objects())
        o.Selected = false;
    MultiSelect = false;
}

QList<int> DesignerModel::selectedIndexes() const
{
    QList<int> result;
    for (int i = 0; i < count(); ++i) {
        if (objects()[i].Selected)
            result.append(i);
    }
    return result;
}

QList<int> DesignerModel::movingIndexes() const
{
    if (MultiSelect)
        return selectedIndexes();
    if (isValid(wlCurObj))
        return {wlCurObj};
    return {};
}

// Keeps a single snapshot: each call replaces the one before, so it has to run before the change
// it covers.
void DesignerModel::SaveUndo()
{
    m_undo = objects();
    m_design->Modified = true;
}

bool DesignerModel::DoUndo()
{
    if (!m_undo)
        return false;
    // A swap rather than a copy, so a second DoUndo brings the undone change back.
    std::swap(*m_undo, objects());
    for (LabelObject &o : objects())
        o.Selected = false;
    MultiSelect = false;
    // The restored list may be shorter: an index beyond it is no current object.
    if (!isValid(wlCurObj))
        wlCurObj = -1;
    // The handles stay on the current object, so it is what the next command acts on.
    keepCurrentSelected();
    return true;
}

bool DesignerModel::CopySelection()
{
    QList<LabelObject> copied;
    for (const LabelObject &o : objects()) {
        if (o.Selected)
            copied.append(o);
    }
    if (copied.isEmpty())
        return false;
    m_clipboard = copied;
    return true;
}

bool DesignerModel::DeleteSelection(bool locked)
{
    if (locked)
        return false;
    SaveUndo();
    QList<LabelObject> kept;
    for (const LabelObject &o : objects()) {
        if (!o.Selected)
            kept.append(o);
    }
    objects() = kept;
    // The index stays put, so the object that moved up into it becomes current, and it is pulled
    // back at the end: of five objects with the last deleted, 4 becomes 3. An emptied list gives
    // -1.
    if (wlCurObj >= count())
        wlCurObj = count() - 1;
    if (wlCurObj >= 0)
        SelectObject(wlCurObj);
    else
        MultiSelect = false;
    return true;
}

void DesignerModel::PasteObjects()
{
    SaveUndo();
    if (m_clipboard.isEmpty())
        return;
    // Finds the group's top left corner in whole units, so that the group shifts to the origin and
    // keeps its spacing. Lefts of 100.4 and 250 give 100 and become 0.4 and 150; the next paste
    // finds 0 and shifts nothing.
    double left = std::nearbyint(m_clipboard.first().Left);
    double top = std::nearbyint(m_clipboard.first().Top);
    for (const LabelObject &o : m_clipboard) {
        left = std::min(left, std::nearbyint(double(o.Left)));
        top = std::min(top, std::nearbyint(double(o.Top)));
    }
    // Moved in the clipboard itself, so a later paste lands on the same place.
    for (LabelObject &o : m_clipboard) {
        o.Left = float(o.Left - left);
        o.Top = float(o.Top - top);
    }
    for (LabelObject &o : objects())
        o.Selected = false;
    MultiSelect = false;
    for (LabelObject o : m_clipboard) {
        o.Selected = false;
        // A negative index means the object was not added; those pasted before it stay.
        if (m_design->addObject(o) < 0)
            break;
    }
    keepCurrentSelected();
}

void DesignerModel::keepCurrentSelected()
{
    if (!MultiSelect && isValid(wlCurObj))
        objects()[wlCurObj].Selected = true;
}

bool DesignerModel::SelectAll()
{
    if (count() == 0)
        return false;
    SelectObject(0);
    for (int i = 0; i < count(); ++i)
        AddToSelection(i);
    return true;
}

bool DesignerModel::SelectNextObject(bool next)
{
    if (count() < 2)
        return false;
    // Wraps at both ends: of three objects, next goes from 2 to 0 and previous from 0 to 2.
    // Without a current object, next starts at the first and previous at the last.
    int index;
    if (next)
        index = wlCurObj + 1 >= count() || wlCurObj < 0 ? 0 : wlCurObj + 1;
    else
        index = wlCurObj <= 0 || wlCurObj >= count() ? count() - 1 : wlCurObj - 1;
    SelectObject(index);
    return true;
}

bool DesignerModel::SetZOrder(bool front)
{
    if (!isValid(wlCurObj))
        return false;
    const int target = front ? count() - 1 : 0;
    if (wlCurObj == target)
        return false;
    SaveUndo();
    // The list order is the stacking order, front last: bringing A of A, B, C to the front gives
    // B, C, A.
    objects().move(wlCurObj, target);
    SelectObject(target);
    return true;
}

LabelObject DesignerModel::newObject(ObjectType type, double x0, double y0, double x1, double y1)
{
    LabelObject o;
    o.setType(type);
    o.Left = float(std::min(x0, x1));
    o.Top = float(std::min(y0, y1));
    o.Width = float(std::abs(x1 - x0));
    o.Height = float(std::abs(y1 - y0));
    o.ColorF = BlackColor;
    o.ColorB = WhiteColor;
    o.Selected = true;
    switch (type) {
    case ObjectType::Text:
        o.Tag2 = -1;
        break;
    case ObjectType::RoundedRectangle:
        o.Tag2 = 1;
        o.Cont = QStringLiteral("20");
        break;
    case ObjectType::Line:
        // The box above is the same whichever corner the drag began at, so a line's slant must be
        // taken from the raw points.
        o.Tag = lineDirection(x0, y0, x1, y1);
        o.Tag2 = 1;
        break;
    case ObjectType::Rectangle:
    case ObjectType::Ellipse:
        o.Tag2 = 1;
        break;
    case ObjectType::Picture:
    case ObjectType::Barcode:
        break;
    }
    return o;
}

int DesignerModel::addNewObject(const LabelObject &object)
{
    SaveUndo();
    ClearSelection();
    const int index = m_design->addObject(object);
    if (index >= 0)
        SelectObject(index);
    return index;
}

QPointF DesignerModel::moveSelection(double dx, double dy)
{
    const QList<int> moving = movingIndexes();
    // The whole group shares one clamped offset, so its objects keep their distances; the caller
    // gets the offset really applied.
    const QPointF offset = clampMoveOffset(objects(), moving, dx, dy, labelWidth(), labelHeight());
    for (int i : moving) {
        objects()[i].Left = float(objects()[i].Left + offset.x());
        objects()[i].Top = float(objects()[i].Top + offset.y());
    }
    return offset;
}

double DesignerModel::keyboardMove(MoveDirection direction, bool ctrl)
{
    const ScaleValues &scale = sharedScale();
    const int full = keyboardFullStep(direction, ctrl, scale.TwipsPerMmX, scale.TwipsPerMmY);
    const double step = keyboardStep(
        objects(), direction, full, scale.TwipsPerMmX, scale.TwipsPerMmY, labelWidth(), labelHeight());
    // Goes by the Selected flags and not by movingIndexes. The step is a distance, and the
    // direction decides its sign.
    for (LabelObject &o : objects()) {
        if (!o.Selected)
            continue;
        switch (direction) {
        case MoveDirection::Left:
            o.Left = float(o.Left - step);
            break;
        case MoveDirection::Right:
            o.Left = float(o.Left + step);
            break;
        case MoveDirection::Up:
            o.Top = float(o.Top - step);
            break;
        case MoveDirection::Down:
            o.Top = float(o.Top + step);
            break;
        }
    }
    return step;
}

bool DesignerModel::resizeCurrent(const QRectF &box)
{
    LabelObject *o = current();
    if (!o)
        return false;
    const float L = float(std::nearbyint(box.left()));
    const float T = float(std::nearbyint(box.top()));
    const float W = float(std::nearbyint(box.width()));
    const float H = float(std::nearbyint(box.height()));
    // A handle pressed and let go where it was changes nothing, not even a fraction.
    if (L == float(std::nearbyint(o->Left)) && T == float(std::nearbyint(o->Top))
        && W == float(std::nearbyint(o->Width)) && H == float(std::nearbyint(o->Height)))
        return false;
    SaveUndo();
    // Fetched again because the snapshot may share the list's storage until the next write access;
    // the old pointer could then write into the snapshot.
    o = current();
    o->Left = L;
    o->Top = T;
    o->Width = W;
    o->Height = H;
    return true;
}

bool DesignerModel::setCurrentTag(qint16 tag)
{
    if (!current())
        return false;
    SaveUndo();
    current()->Tag = tag;
    return true;
}
