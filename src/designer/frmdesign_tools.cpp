// The designer's object tools: the tool bar's drawing tools and the Insert menu,
// drawing, selecting, moving and resizing with the mouse, moving with the keys,
// automatic scrolling, front and back, the pop-up menu and editing an object.
#include "designer/designerhooks.h"
#include "designer/designericons.h"
#include "designer/designwidgets.h"
#include "designer/frmdesign.h"
#include "designer/helptext.h"
#include "designer/objectpicture.h"
#include "designer/viewrules.h"
#include "document/scalevalues.h"
#include "shell/message.h"

#include <QAction>
#include <QDateTime>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextEdit>

#include <cmath>

namespace {

QString objectAreaTitle()
{
    return QStringLiteral("개체영역 오류");
}

QString objectAreaText()
{
    return QStringLiteral("새로 생성하려하는 개체의 영역이 너무 작습니다.\n개체영역을 좀 더 크게 하십시요");
}

} // namespace

// Answers false while mnu_Lock does not exist, so the drag handlers can call this without a null
// check of their own.
bool frmDesign::designLocked() const
{
    return mnu_Lock && mnu_Lock->isChecked();
}

// The tool number does three jobs: it indexes keys, it picks the help text, and CreateObject casts
// it to ObjectType. The order of keys, the help numbers and the enum therefore have to stay in
// step. A number outside 0 to 7 becomes the pointer. Tool 3, for example, checks keyBarCode and
// shows help text 405.
void frmDesign::setCurrentTool(int tool)
{
    if (tool < 0 || tool > 7)
        tool = 0;
    m_currentTool = tool;
    static const char *keys[]
        = {"keyPointer", "keyText", "keyPicture", "keyBarCode", "keyRect", "keyRound", "keyOval", "keyLine"};
    // Without a matching button the tool still becomes current; just the check mark is left out.
    if (QAction *button = toolButton(QLatin1String(keys[tool])))
        button->setChecked(true);
    if (tool == 0)
        picWork->unsetCursor();
    else
        picWork->setCursor(toolCursor(tool));
    ShowHelpText(0, 402 + tool);
}

void frmDesign::returnToPointer()
{
    setCurrentTool(0);
}

// Turns widget pixels into label twips at 100% zoom, the unit in which objects are stored. With 15
// twips per pixel and a view scale of 2, pixel 200 gives 200 * 15 / 2 = 1500 twips.
QPointF frmDesign::unscaledPoint(const QPointF &widgetPos) const
{
    return widgetPos * twipsPerPixel() / viewScale();
}

// ---------------------------------------------------------------------------
// Mouse on the work area

void frmDesign::picWork_MouseDown(QMouseEvent *event)
{
    // The press picks the mode that the move and release handlers follow: 1 draws a new object, 2
    // selects or moves objects, 3 is both idle and the selection band on empty ground. Mode 4
    // belongs to the resize handles and is set in lblHndl_MouseDown.
    const QPointF p = unscaledPoint(event->position());
    m_p0 = m_p1 = p;
    m_pressButton = event->button();
    // With the editor open the press just closes it: selection and mouse mode stay as they were.
    // The edited object is noted as the candidate first, so the release can still compare against
    // it.
    if (editorOpen()) {
        m_editCandidate = m_model.wlCurObj;
        EndRtfInput();
        return;
    }
    // A drawing tool ignores what lies under the mouse, so a new object can be started on top of
    // an existing one. The band begins with no size and grows in picWork_MouseMove.
    if (m_currentTool != 0) {
        m_model.SelectObject(-1);
        m_mouseMode = 1;
        m_drag = OverlayDrag();
        m_drag.kind = OverlayDrag::Kind::Band;
        m_drag.band = QRectF(p, p);
        wlPaintObj(-1, false, true);
        ShowPropertyBar();
        return;
    }
    const double scale = viewScale();
    // HitTest gets the point in twips at the current zoom, so the scale that unscaledPoint divided
    // out is multiplied back in.
    const int hit = HitTest(m_model.objects(), m_model.wlCurObj, p.x() * scale, p.y() * scale, scale);
    bool popup = false;
    if (hit == -1) {
        m_model.SelectObject(-1);
        m_mouseMode = 3;
    } else if (event->button() == Qt::LeftButton) {
        m_mouseMode = 2;
        // Shift adds the object to the selection. Without Shift, an object that is already
        // selected leaves the selection alone; otherwise pressing on one member of a
        // multi-selection would drop the others before they could be dragged together.
        if (event->modifiers() & Qt::ShiftModifier)
            m_model.AddToSelection(hit);
        else if (!m_model.objects()[hit].Selected)
            m_model.SelectObject(hit);
    } else if (event->button() == Qt::RightButton) {
        m_model.SelectObject(hit);
        // The pop-up takes the release; the mouse is idle again.
        m_mouseMode = 3;
        popup = true;
    } else {
        m_mouseMode = 3;
    }
    // A drag record left from an earlier action would still be drawn by the overlay, so it is
    // emptied before painting.
    m_drag = OverlayDrag();
    wlPaintObj(-1, false, true);
    ShowPropertyBar();
    // The menu comes last because ShowObjectPopup reads the current object and the multi-selection
    // state, which are settled by now.
    if (popup)
        ShowObjectPopup(event->globalPosition().toPoint());
}

// During a drag just the overlay data changes; the objects in the model stay put until the
// release.
void frmDesign::picWork_MouseMove(QMouseEvent *event)
{
    const QPointF p = unscaledPoint(event->position());
    if (m_mouseMode == 1 || m_mouseMode == 2)
        AutoScroll(p);
    switch (m_mouseMode) {
    case 1: {
        const double w = m_model.labelWidth();
        const double h = m_model.labelHeight();
        // The moving corner is held inside the label. On a label 3000 twips wide, a mouse at 3400
        // gives a band that ends at 3000. The release clamps again, since it reads the mouse
        // position afresh.
        m_p1 = QPointF(std::clamp(p.x(), 0.0, w), std::clamp(p.y(), 0.0, h));
        m_drag.kind = OverlayDrag::Kind::Band;
        m_drag.band = QRectF(m_p0, m_p1);
        refreshOverlay();
        break;
    }
    case 2: {
        // A locked design still allows selecting by click, but shows no move outline.
        if (designLocked() || !(event->buttons() & Qt::LeftButton))
            break;
        m_p1 = p;
        const QList<int> moving = m_model.movingIndexes();
        m_drag.kind = OverlayDrag::Kind::Move;
        m_drag.moving = moving;
        // The clamped offset serves the outline alone. The release works out the distance from
        // m_p0 to m_p1 again and leaves the move to moveSelection.
        m_drag.offset = clampMoveOffset(m_model.objects(), moving, m_p1.x() - m_p0.x(), m_p1.y() - m_p0.y(),
            m_model.labelWidth(), m_model.labelHeight());
        refreshOverlay();
        break;
    }
    case 3:
        // Mode 3 is also the idle state, so the button test is what tells a selection band from a
        // mouse that merely passes over.
        if (event->buttons() & Qt::LeftButton) {
            m_p1 = p;
            m_drag.kind = OverlayDrag::Kind::Band;
            m_drag.band = QRectF(m_p0, m_p1);
            refreshOverlay();
        }
        break;
    default:
        break;
    }
}

void frmDesign::picWork_MouseUp(QMouseEvent *event)
{
    // In mode 0 there is no action to finish, and mode 4 is finished by lblHndl_MouseUp.
    if (m_mouseMode == 0 || m_mouseMode == 4)
        return;
    m_p1 = unscaledPoint(event->position());
    const bool left = event->button() == Qt::LeftButton;
    // One screen pixel expressed in label twips, so that the click tolerance follows the zoom. At
    // 15 twips per pixel it is 15 at scale 1 and 7.5 at scale 2.
    const double pixel = twipsPerPixel() / viewScale();
    const bool click = isClick(m_p0.x(), m_p0.y(), m_p1.x(), m_p1.y(), pixel);
    m_drag = OverlayDrag();
    // A second plain click on the current text object opens its editor.
    const LabelObject *clicked = m_model.current();
    // Decided before the switch, because the code below replaces m_editCandidate, the mode and
    // possibly the selection. The first click on a text object makes it the candidate at release;
    // a click that finds it still the candidate opens the editor.
    const bool openEditor = click && m_mouseMode == 2 && left && !m_model.MultiSelect
        && !(event->modifiers() & Qt::ShiftModifier) && clicked && clicked->is(ObjectType::Text)
        && m_model.wlCurObj == m_editCandidate && !editorOpen();
    // A click changes nothing else here, with a drawing tool neither.
    if (!click) {
        switch (m_mouseMode) {
        case 1:
            // Creation takes its own snapshot, and none when the object is refused.
            m_p1 = QPointF(std::clamp(m_p1.x(), 0.0, m_model.labelWidth()),
                std::clamp(m_p1.y(), 0.0, m_model.labelHeight()));
            CreateObject(true);
            break;
        case 2:
            // The snapshot has to come before moveSelection, or undo would bring back the places
            // after the move.
            m_model.SaveUndo();
            if (!designLocked())
                m_model.moveSelection(m_p1.x() - m_p0.x(), m_p1.y() - m_p0.y());
            break;
        case 3:
            m_model.SaveUndo();
            if (left) {
                // The old selection goes first, so the band's result replaces it. BandSelect
                // returns the new current index and reports through multi whether several objects
                // were caught.
                m_model.ClearSelection();
                bool multi = false;
                m_model.wlCurObj
                    = BandSelect(m_model.objects(), m_p0.x(), m_p0.y(), m_p1.x(), m_p1.y(), &multi);
                m_model.MultiSelect = multi;
                ShowPropertyBar();
            }
            break;
        default:
            break;
        }
    }
    wlPaintObj(-1, true);
    const LabelObject *current = m_model.current();
    // From here on a click on this same text object counts as the second one. Any other current
    // object, or none, clears the candidate.
    m_editCandidate = current && current->is(ObjectType::Text) ? m_model.wlCurObj : -1;
    // Holding Ctrl at the release keeps the drawing tool, so several objects can be drawn in a
    // row.
    if (!(event->modifiers() & Qt::ControlModifier))
        returnToPointer();
    m_mouseMode = 3;
    if (openEditor)
        BeginRtfInput();
}

// Qt delivers an ordinary press and release before the double click, so the object under the mouse
// has normally been made current by then.
void frmDesign::picWork_DblClick(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (m_model.current() && !m_model.MultiSelect)
        EditObject();
}

// A press outside the label closes the editor and drops the selection. Clearing the candidate
// means the next click on a text object selects it again instead of opening its editor.
void frmDesign::picBorder_MouseDown(QMouseEvent *)
{
    EndRtfInput();
    if (m_model.wlCurObj != -1 || m_model.MultiSelect) {
        m_model.SelectObject(-1);
        wlPaintObj(-1, false, true);
        ShowPropertyBar();
    }
    m_mouseMode = 3;
    m_editCandidate = -1;
}

// ---------------------------------------------------------------------------
// Scrolling while dragging

qint64 frmDesign::AutoScroll(const QPointF &point)
{
    // Steps closer than the pacing interval are skipped, so dragging against an edge
    // scrolls at a steady rate however fast the mouse reports.
    if (m_lastAutoScroll.isValid() && m_lastAutoScroll.elapsed() < m_pacingMs)
        return 0;
    // The point arrives in unscaled twips, while the bars are compared in twips at the zoom. A
    // step is 30 pixels, which is 450 twips at 15 twips per pixel.
    const double tpp = twipsPerPixel();
    const double scale = viewScale();
    const double step = 30 * tpp;
    bool scrolled = false;
    auto scroll = [&](QScrollBar *bar, double at, double visible) {
        const Scroll::Bar state {bar->isEnabled(), bar->value(), bar->maximum()};
        const int value = Scroll::autoScrolled(state, at, visible, step);
        // Setting the bar only on a real change lets scrolled tell whether either bar moved.
        if (value != bar->value()) {
            bar->setValue(value);
            scrolled = true;
        }
    };
    scroll(hscBorder, point.x() * scale, picSurround->width() * tpp);
    scroll(vscBorder, point.y() * scale, picSurround->height() * tpp);
    // The pacing clock restarts only after a real scroll, so calls away from the edges do not
    // delay the first step. The result is 0 when nothing scrolled, otherwise the current time in
    // milliseconds.
    if (!scrolled)
        return 0;
    m_lastAutoScroll.start();
    return QDateTime::currentMSecsSinceEpoch();
}

void frmDesign::ScrollIntoView()
{
    const LabelObject *object = m_model.current();
    if (!object)
        return;
    const double tpp = twipsPerPixel();
    const double scale = viewScale();
    const QRectF r = objectRect(*object);
    // Scales the object's extent to the zoom before comparing it with the visible part, once for
    // each direction.
    auto bring = [&](QScrollBar *bar, double start, double end, double visible) {
        const Scroll::Bar state {bar->isEnabled(), bar->value(), bar->maximum()};
        bar->setValue(Scroll::scrolledIntoView(state, start * scale, end * scale, visible));
    };
    bring(hscBorder, r.left(), r.left() + r.width(), picSurround->width() * tpp);
    bring(vscBorder, r.top(), r.top() + r.height(), picSurround->height() * tpp);
}

// ---------------------------------------------------------------------------
// Keys

bool frmDesign::picWork_KeyDown(QKeyEvent *event)
{
    // The result tells the caller whether the key was used. Keys other than the arrows give false
    // and are left to others; the arrows give true even when nothing moves.
    MoveDirection direction;
    switch (event->key()) {
    case Qt::Key_Left:
        direction = MoveDirection::Left;
        break;
    case Qt::Key_Right:
        direction = MoveDirection::Right;
        break;
    case Qt::Key_Up:
        direction = MoveDirection::Up;
        break;
    case Qt::Key_Down:
        direction = MoveDirection::Down;
        break;
    default:
        return false;
    }
    if (m_model.wlCurObj == -1)
        return true;
    // A held key repeats faster than the eye follows: repeats closer than the pacing
    // interval are skipped. Separate presses always move.
    if (event->isAutoRepeat() && m_lastKeyStep.isValid() && m_lastKeyStep.elapsed() < m_pacingMs)
        return true;
    // Restarted by every step taken, separate presses included, so the first repeat after a press
    // is paced as well.
    m_lastKeyStep.start();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    m_model.keyboardMove(direction, ctrl);
    // Moved objects are a change of the design, even without an undo step.
    m_model.design().Modified = true;
    // Scrolling needs one object to follow: the current one if it is selected, otherwise the first
    // of the selection. The pointer may end up null, and then nothing scrolls.
    const LabelObject *object = m_model.current();
    if (!object || !object->Selected) {
        const QList<int> selected = m_model.selectedIndexes();
        object = selected.isEmpty() ? nullptr : &m_model.objects()[selected.first()];
    }
    if (object) {
        // Moving down, the bottom edge leads; in the other directions the top does. An object at
        // 1000 with height 500 is followed at 1500 when it goes down.
        const double y = direction == MoveDirection::Down ? object->Top + object->Height : object->Top;
        AutoScroll(QPointF(object->Left, y));
    }
    wlPaintObj(-1, true);
    return true;
}

// ---------------------------------------------------------------------------
// Handles

void frmDesign::PlaceHandles()
{
    // Hiding all handles first means that each early return below leaves none on the screen.
    for (SelectionHandle *handle : lblHndl)
        handle->hide();
    if (m_model.count() == 0 || editorOpen())
        return;
    if (m_model.MultiSelect) {
        // The markers of a multi-selection are drawn with the overlay.
        picWork->update();
        return;
    }
    // Handles only on an object the commands would take.
    const LabelObject *object = m_model.current();
    if (!object || !object->Selected)
        return;
    const double scale = viewScale();
    const double tpp = twipsPerPixel();
    const QRectF r = objectRect(*object);
    const auto positions
        = handlePositions(QRectF(r.left() * scale, r.top() * scale, r.width() * scale, r.height() * scale));
    // The size is kept to at least 3 pixels, so a handle can still be seen and gripped when twips
    // per pixel is large.
    const int side = std::max(3, int(std::nearbyint(HandleSize / tpp)));
    for (int i = 0; i < 8; ++i) {
        lblHndl[i]->setGeometry(int(std::nearbyint(positions[i].x() / tpp)),
            int(std::nearbyint(positions[i].y() / tpp)), side, side);
        lblHndl[i]->show();
        // Raised so that sibling widgets do not cover the handle and take its mouse events.
        lblHndl[i]->raise();
    }
}

void frmDesign::lblHndl_MouseDown(int index, QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || designLocked())
        return;
    const LabelObject *object = m_model.current();
    if (!object)
        return;
    const double scale = viewScale();
    // Remembers where inside the handle the mouse took hold; without it the handle's corner would
    // jump to the mouse at the first move.
    m_grabOffset = event->position().toPoint();
    const QRectF r = objectRect(*object, false);
    // Two boxes are kept during a resize: m_resizeRect in twips at the zoom, for placing the
    // handles, and m_drag.resizeBox in label twips, for the overlay.
    m_resizeRect = QRectF(r.left() * scale, r.top() * scale, r.width() * scale, r.height() * scale);
    m_handleIndex = index;
    // Mode 4 together with m_handleIndex ties the following moves and the release to this handle;
    // events from other handles are ignored.
    m_mouseMode = 4;
    m_drag = OverlayDrag();
    m_drag.kind = OverlayDrag::Kind::Resize;
    m_drag.resizeIndex = m_model.wlCurObj;
    m_drag.resizeBox = r;
    refreshOverlay();
}

void frmDesign::lblHndl_MouseMove(int index, QMouseEvent *event)
{
    if (m_mouseMode != 4 || index != m_handleIndex || designLocked() || !m_model.current()
        || !(event->buttons() & Qt::LeftButton))
        return;
    const double tpp = twipsPerPixel();
    const double scale = viewScale();
    // Where the handle's top-left corner goes, and so its centre, in twips at the zoom.
    const QPointF mouse = lblHndl[index]->mapToParent(event->position());
    // A mouse at pixel 105 that gripped the handle at 5 puts the corner at pixel 100, or 1500
    // twips at 15 per pixel. Half of HandleSize then leads to the centre, which resizedRect
    // expects.
    const QPointF corner = (mouse - QPointF(m_grabOffset)) * tpp;
    const QPointF centre = corner + QPointF(HandleSize / 2.0, HandleSize / 2.0);
    // Each move starts from the box the previous move left, so m_resizeRect has to survive between
    // events. The work area's size in twips is passed as the limit.
    m_resizeRect = resizedRect(index, m_resizeRect, centre, picWork->width() * tpp, picWork->height() * tpp);
    const auto positions = dragHandlePositions(m_resizeRect);
    // The handles are moved directly because PlaceHandles reads the object in the model, which
    // keeps its old size until the release.
    for (int i = 0; i < 8; ++i)
        lblHndl[i]->move(
            int(std::nearbyint(positions[i].x() / tpp)), int(std::nearbyint(positions[i].y() / tpp)));
    m_drag.resizeBox = QRectF(m_resizeRect.left() / scale, m_resizeRect.top() / scale,
        m_resizeRect.width() / scale, m_resizeRect.height() / scale);
    refreshOverlay();
}

void frmDesign::lblHndl_MouseUp(int index, QMouseEvent *)
{
    if (m_mouseMode != 4 || index != m_handleIndex)
        return;
    m_mouseMode = 3;
    m_handleIndex = -1;
    m_drag = OverlayDrag();
    // If the design was locked during the drag, the box is dropped and the object keeps its size.
    if (designLocked()) {
        wlPaintObj(-1, false, true);
        return;
    }
    const double scale = viewScale();
    // Back to label twips: at scale 2 a box 3000 wide on screen becomes 1500. This is the first
    // time the new size reaches the model.
    const QRectF box(m_resizeRect.left() / scale, m_resizeRect.top() / scale, m_resizeRect.width() / scale,
        m_resizeRect.height() / scale);
    // (The handles are hidden while the text editor is open, so no box moves with them.)
    if (m_model.resizeCurrent(box))
        wlPaintObj(-1, true);
    else
        wlPaintObj(-1, false, true);
}

// ---------------------------------------------------------------------------
// Creating objects

void frmDesign::CreateObject(bool openEditor)
{
    // Works from m_currentTool, m_p0 and m_p1, which the caller has to set first: the mouse
    // handlers do it for a drawn object, mnu_Obj_Click for one from the menu.
    m_model.ClearSelection();
    refreshOverlay();
    PlaceHandles();
    const ObjectType type = ObjectType(m_currentTool);
    const ScaleValues &scale = sharedScale();
    // The absolute distances let a drag run in any direction and still be measured by its size.
    if (objectAreaTooSmall(type, std::abs(m_p1.x() - m_p0.x()), std::abs(m_p1.y() - m_p0.y()),
            scale.TwipsPerMmX, scale.TwipsPerMmY)) {
        showMessage(MessageIcon::Information, objectAreaTitle(), objectAreaText());
        return;
    }
    LabelObject object = DesignerModel::newObject(type, m_p0.x(), m_p0.y(), m_p1.x(), m_p1.y());
    EndRtfInput();
    bool create = true;
    switch (type) {
    case ObjectType::Text:
        break;
    case ObjectType::Picture: {
        const auto &dialog = designerDialogs().pictureDialog;
        QString source;
        // Emptied so that the test below sees only what the dialog filled in. A missing dialog, a
        // cancelled one and an empty choice all end without an object.
        object.Cont.clear();
        create = dialog && dialog(this, &object, &source) && !object.Cont.isEmpty();
        if (create) {
            QString error;
            // A picture that cannot be loaded is reported and refused, so no object without its
            // image enters the model.
            if (!LoadObjectPicture(object, source, &error)) {
                showMessage(MessageIcon::Critical, QString(), error);
                create = false;
            }
        }
        break;
    }
    case ObjectType::Barcode: {
        const auto &dialog = designerDialogs().barcodeDialog;
        create = dialog && dialog(this, &object);
        break;
    }
    default:
        break;
    }
    if (create)
        m_model.addNewObject(object);
    ShowPropertyBar();
    UpdateEditMenus(3);
    // The new object is painted before the editor opens over it. For other types the caller does
    // the painting.
    if (create && type == ObjectType::Text && openEditor) {
        wlPaintObj(m_model.wlCurObj, false);
        BeginRtfInput();
    }
}

void frmDesign::mnu_Obj_Click(int index)
{
    if (index == 8) {
        InsertSerialNumber();
        return;
    }
    if (index == 9) {
        InsertDateTime();
        return;
    }
    if (index < 1 || index > 7)
        return;
    // The snapshot comes with the new object: a cancelled dialog or a refused size leaves
    // the design unchanged and unmarked.
    setCurrentTool(index);
    // The new object takes the middle third of the label.
    const double w = m_model.labelWidth();
    const double h = m_model.labelHeight();
    // On a label 3000 twips wide the object runs from 1000 to 2000.
    m_p0 = QPointF(w / 3, h / 3);
    m_p1 = QPointF(w * 2 / 3, h * 2 / 3);
    wlPaintObj(-1, false, true);
    // CreateObject returns nothing, so the count before and after shows whether an object was
    // really added.
    const int before = m_model.count();
    CreateObject(true);
    if (index == 1)
        return; // the text tool stays for the text being typed
    returnToPointer();
    if (m_model.count() > before)
        wlPaintObj(m_model.wlCurObj, false);
    else
        wlPaintObj(-1, false, true);
}

// ---------------------------------------------------------------------------
// Order, pop-up and editing

void frmDesign::SetZOrder(bool front)
{
    // The edited text goes to its own object before the order changes.
    EndRtfInput();
    // False means the order did not change, so there is nothing to repaint.
    if (!m_model.SetZOrder(front))
        return;
    if (front)
        wlPaintObj(m_model.wlCurObj, false);
    else
        wlPaintObj(-1, true);
    ShowPropertyBar();
}

// Prepares one shared menu for the type of the current object. Its four style entries are reused
// with new captions, and their position becomes the index that pop_Tag_Click receives.
void frmDesign::ShowObjectPopup(const QPoint &globalPos)
{
    const LabelObject *object = m_model.current();
    if (!object)
        return;
    pop_Edit->setText(object->is(ObjectType::Text) ? QStringLiteral("입력") : QStringLiteral("편집"));
    pop_Edit->setEnabled(!m_model.MultiSelect && objectDialogReady(*object));
    QStringList captions;
    switch (object->type()) {
    case ObjectType::Text:
        captions = {QStringLiteral("문자 정렬"), QStringLiteral("원래 문자 회전"), QStringLiteral("글꼴"),
            QStringLiteral("필드 결합")};
        break;
    case ObjectType::Picture:
        captions = {QStringLiteral("테두리 영역에 맞춥니다."), QStringLiteral("원래 크기대로 보여줍니다."),
            QStringLiteral("원래 모양대로 테두리에 맞춥니다.")};
        break;
    case ObjectType::Rectangle:
        captions = {QStringLiteral("직사각형"), QStringLiteral("정사각형"),
            QStringLiteral("직사각형(채우기)"), QStringLiteral("정사각형(채우기)")};
        break;
    case ObjectType::RoundedRectangle:
        captions = {QStringLiteral("둥근 직사각형"), QStringLiteral("둥근 정사각형"),
            QStringLiteral("둥근 직사각형(채우기)"), QStringLiteral("둥근 정사각형(채우기)")};
        break;
    case ObjectType::Ellipse:
        captions = {QStringLiteral("타원"), QStringLiteral("동그라미"), QStringLiteral("타원(채우기)"),
            QStringLiteral("동그라미(채우기)")};
        break;
    case ObjectType::Line:
        captions = {QStringLiteral("사선 (↘)"), QStringLiteral("사선 (↗)"), QStringLiteral("수평선"),
            QStringLiteral("수직선")};
        break;
    case ObjectType::Barcode:
        break;
    }
    // Styles apply to a single object only, and a barcode has none; in both cases the separator
    // goes too.
    const bool styles = !m_model.MultiSelect && !captions.isEmpty();
    pop_Sep2->setVisible(styles);
    for (int i = 0; i < 4; ++i) {
        // Types with fewer than four styles hide the rest: a picture has three captions, so its
        // fourth entry disappears.
        const bool shown = styles && i < captions.size();
        pop_Tag[i]->setVisible(shown);
        pop_Tag[i]->setText(shown ? captions[i] : QString());
        // Enabled again each time, because an earlier pop-up for a text object may have left
        // entries disabled.
        pop_Tag[i]->setEnabled(true);
    }
    if (object->is(ObjectType::Text)) {
        pop_Tag[3]->setEnabled(mnu_FieldLink->isEnabled());
        for (int i = 0; i < 3; ++i)
            pop_Tag[i]->setEnabled(bool(designerDialogs().textPropertyDialog));
    }
    // popup() returns at once without waiting for a choice; the chosen entry is handled later on
    // its own.
    mnu_Popup->popup(globalPos);
}

// For a text object the entries are commands: 3 combines fields and 0 to 2 go to
// mnu_rtfFont_Click. For the other types the index itself is stored as the object's Tag.
void frmDesign::pop_Tag_Click(int index)
{
    LabelObject *object = m_model.current();
    if (!object)
        return;
    if (object->is(ObjectType::Text)) {
        m_model.SaveUndo();
        if (index == 3) {
            if (mnu_FieldLink->isEnabled() && designerDialogs().fieldCombine)
                designerDialogs().fieldCombine(this);
        } else {
            mnu_rtfFont_Click(index);
        }
    } else {
        // A picture shown on the design only stays so whatever its fit.
        qint16 tag = qint16(index);
        // A Tag of 100 or more carries the design-only mark on top of the fit. Choosing entry 2
        // for a picture with Tag 101 stores 102, so the mark survives.
        if (object->is(ObjectType::Picture) && object->Tag >= 100)
            tag = qint16(tag + 100);
        m_model.setCurrentTag(tag);
    }
    wlPaintObj(-1, true);
}

void frmDesign::mnu_Info_Click()
{
    if (m_model.current() && !m_model.MultiSelect)
        EditObject();
}

void frmDesign::EditObject()
{
    LabelObject *object = m_model.current();
    if (!object)
        return;
    const DesignerDialogs &dialogs = designerDialogs();
    switch (object->type()) {
    case ObjectType::Text:
        // Text is edited in place, so this branch returns without the repaint at the end, and an
        // editor that is already open is left alone.
        if (!editorOpen())
            BeginRtfInput();
        return;
    case ObjectType::Picture: {
        // A picture with a nonzero Tag2 does not get the dialog and stays as it is.
        if (object->Tag2 != 0 || !dialogs.pictureDialog)
            break;
        // The dialog and the loading work on a copy, so cancelling, an empty choice or a failed
        // load leaves the object untouched.
        LabelObject copy = *object;
        QString source;
        if (!dialogs.pictureDialog(this, &copy, &source) || copy.Cont.isEmpty())
            break;
        QString error;
        if (!LoadObjectPicture(copy, source, &error)) {
            showMessage(MessageIcon::Critical, QString(), error);
            break;
        }
        // The snapshot waits until the edit is accepted, so a cancelled dialog adds no undo step,
        // and it precedes the assignment so that it holds the old picture. The target is then
        // looked up again with current() instead of through the pointer taken before the dialog
        // ran.
        m_model.SaveUndo();
        *m_model.current() = copy;
        break;
    }
    case ObjectType::Barcode: {
        LabelObject copy = *object;
        if (!dialogs.barcodeDialog || !dialogs.barcodeDialog(this, &copy))
            break;
        m_model.SaveUndo();
        *m_model.current() = copy;
        break;
    }
    default: {
        // Edited on a copy so that undo can bring back the shape as it was.
        LabelObject copy = *object;
        if (!dialogs.shapeDialog || !dialogs.shapeDialog(this, &copy))
            break;
        m_model.SaveUndo();
        *m_model.current() = copy;
        break;
    }
    }
    wlPaintObj(-1, true);
}
