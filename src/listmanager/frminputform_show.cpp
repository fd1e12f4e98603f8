// A saved input-form design as the list manager's data-entry form: its texts and
// pictures where the user put them, and boxes bound to fields that edit the current
// record through the same session as the default form's boxes.
#include "listmanager/frminputform.h"

#include "listmanager/frmdatainput.h"
#include "listmanager/inputformwidgets.h"
#include "listmanager/recordtablemodel.h"
#include "shell/message.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// Changes a copy of the widget's own palette, so roles other than Text keep their colours. Text is
// the role line edits and plain-text edits draw their contents with; labels get their look from
// applyInputFormItem instead.
void setTextColor(QWidget *widget, const InputFormItem &item)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Text, InputForms::fontColor(item.FontColor));
    widget->setPalette(palette);
}

// A box whose field the list no longer has shows what it was for and takes nothing.
void markMissingField(QWidget *box, const QString &field)
{
    box->setEnabled(false);
    box->setToolTip(QStringLiteral("목록에 '") + field + QStringLiteral("' 필드가 없습니다."));
}

} // namespace

// False means nothing was put up: either no design is current, because an empty m_current stands
// for the default form, or the list is not an own list.
bool InputFormEditor::showCurrentDesign()
{
    if (m_current.isEmpty() || !ownList())
        return false;
    return ShowInputDesign(m_current);
}

void InputFormEditor::clearShownDesign()
{
    // These lists hold bare pointers to children of the panel, so they are emptied before the
    // panel is deleted.
    memoBoxes.clear();
    fieldPictures.clear();
    // formBoxes belongs to the list manager's window, so only the boxes lying under this panel
    // leave it. This has to come before the delete, because isAncestorOf needs the living panel.
    if (m_shown)
        w->formBoxes.removeIf([panel = m_shown.data()](QLineEdit *box) { return panel->isAncestorOf(box); });
    delete m_shown;
    w->picInputPan->setMinimumSize(0, 0);
}

void InputFormEditor::defaultFormShown()
{
    m_current.clear();
    w->mnuClearForm->setEnabled(false);
}

// An empty name asks for the default form. Otherwise the design is loaded before ClearInputPanel,
// so a failed load returns without touching the panel on screen.
bool InputFormEditor::ShowInputDesign(const QString &name)
{
    if (name.isEmpty()) {
        w->BuildDefaultForm();
        return true;
    }
    Database *db = database();
    InputFormDesign design;
    if (!db || !InputForms::LoadInputDesign(*db, name, &design)) {
        showMessage(MessageIcon::Critical, QString(), QStringLiteral("문제있음"));
        m_current.clear();
        return false;
    }
    w->ClearInputPanel();
    Recordset *records = w->m_session.records();
    auto *panel = new InputFormPanel(w->picInputPan);
    panel->setObjectName(QStringLiteral("picInputForm"));
    // At least 1 x 1 pixel, even for a design whose page has no size.
    panel->setFixedSize(
        inputFormPixels(QRectF(0, 0, design.PageWidth, design.PageHeight)).size().expandedTo({1, 1}));
    panel->setBackground(design.background);
    w->picInputPan->setMinimumSize(panel->size());

    int number = 0;
    for (const InputFormItem &item : std::as_const(design.items)) {
        // Counts items of unknown kinds too, so the object name gives the place in the design: the
        // third item is inputItem3 even when the second was skipped.
        ++number;
        const bool known = records && records->fieldIndex(item.Cont) >= 0;
        QWidget *widget = nullptr;
        switch (item.Type) {
        case InputItemKind::Text: {
            auto *label = new QLabel(panel);
            applyInputFormItem(label, item, false);
            widget = label;
            break;
        }
        case InputItemKind::TextBox: {
            auto *box = new QLineEdit(panel);
            box->setProperty("field", item.Cont);
            box->setFont(inputFormFont(item));
            setTextColor(box, item);
            if (known) {
                // The handler passes this row to formBoxEdited, so it must be the box's index in
                // formBoxes. Starting from an empty list, two bound boxes get rows 0 and 1, and a
                // box with a missing field between them takes none.
                const int row = int(w->formBoxes.size());
                w->formBoxes << box;
                connect(box, &QLineEdit::textEdited, w,
                    [this, row](const QString &text) { w->formBoxEdited(row, text); });
            } else {
                markMissingField(box, item.Cont);
            }
            widget = box;
            break;
        }
        case InputItemKind::MemoBox: {
            auto *box = new QPlainTextEdit(panel);
            box->setProperty("field", item.Cont);
            box->setFont(inputFormFont(item));
            setTextColor(box, item);
            if (known) {
                memoBoxes << box;
                // Unlike textEdited above, textChanged also fires when the program sets the text;
                // memoEdited tells the two apart by m_filling.
                connect(box, &QPlainTextEdit::textChanged, this, [this, box] { memoEdited(box); });
            } else {
                markMissingField(box, item.Cont);
            }
            widget = box;
            break;
        }
        case InputItemKind::FieldPicture: {
            auto *picture = new InputFormLabel(panel);
            picture->setProperty("field", item.Cont);
            picture->setFrameShape(QFrame::StyledPanel);
            // Only pictures with a known field join the list that showBoundValues refills; the
            // others stay empty.
            if (known)
                fieldPictures << picture;
            else
                markMissingField(picture, item.Cont);
            widget = picture;
            break;
        }
        case InputItemKind::Picture: {
            auto *picture = new InputFormLabel(panel);
            picture->setPicture(item.Pic);
            widget = picture;
            break;
        }
        default:
            continue;
        }
        widget->setObjectName(QStringLiteral("inputItem%1").arg(number));
        widget->setGeometry(inputFormPixels(item.box()));
        widget->show();
    }
    panel->show();
    // Set before showBoundValues, which does nothing while m_shown is null.
    m_shown = panel;
    m_current = name;
    w->mnuClearForm->setEnabled(true);
    showBoundValues();
    return true;
}

void InputFormEditor::showBoundValues()
{
    if (!m_shown)
        return;
    // Holds memoEdited back, or filling a box would write its text straight into the record.
    m_filling = true;
    for (QPlainTextEdit *box : std::as_const(memoBoxes)) {
        const QString text
            = RecordTableModel::displayText(w->m_session.value(box->property("field").toString()));
        // setPlainText moves the cursor to the start and drops the undo history, so a box that
        // already shows the value is left alone.
        if (box->toPlainText() != text)
            box->setPlainText(text);
    }
    for (InputFormLabel *picture : std::as_const(fieldPictures)) {
        const QVariant value = w->m_session.value(picture->property("field").toString());
        // Anything but a byte array, a null value included, gives an empty picture and so removes
        // the previous record's.
        const QByteArray bytes = value.typeId() == QMetaType::QByteArray ? value.toByteArray() : QByteArray();
        picture->setPicture(bytes.isEmpty() ? LabelPicture() : LabelPicture::fromData(bytes));
    }
    m_filling = false;
}

void InputFormEditor::memoEdited(QPlainTextEdit *box)
{
    if (m_filling || box->isReadOnly())
        return;
    // Read before setValue, which may change the answer.
    const bool wasNew = w->m_session.isNewRecord();
    if (!w->m_session.setValue(box->property("field").toString(), box->toPlainText())) {
        // One refused value locks every memo of the form. showBoundValues then puts the session's
        // values back over the rejected text.
        for (QPlainTextEdit *memo : std::as_const(memoBoxes))
            memo->setReadOnly(true);
        w->refuseEdits();
        showBoundValues();
        return;
    }
    if (!wasNew)
        w->showCaption();
}
