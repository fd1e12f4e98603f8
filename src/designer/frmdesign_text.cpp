// The designer's text editing: the in-place editor laid over a text object, the font
// bar that formats either the editor's selection or the whole object, the text
// property dialog, the rotation entry, and inserting serial numbers and dates.
#include "designer/designerhooks.h"
#include "designer/designericons.h"
#include "designer/designwidgets.h"
#include "designer/frmdesign.h"
#include "render/textmarkup.h"
#include "shell/message.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QTextBlock>
#include <QToolBar>
#include <QToolButton>

#include <cmath>

namespace {

// Entries here, in styleMasks and in the value list of setStyleButtons share one order, so index 2
// means underline in each of them. Reordering one array alone would make a button apply another
// button's style.
const char *const styleKeys[] = {"keyBold", "keyItalic", "keyUnderLine", "keyStrikeThru"};
const int styleMasks[] = {FontMask::Bold, FontMask::Italic, FontMask::Underline, FontMask::StrikeOut};
// The index is the stored code: 0 left, 1 right, 2 centre. The buttons stand on the bar as left,
// centre, right, so a button's place must not be taken for its code.
const char *const alignKeys[] = {"keyLeft", "keyRight", "keyCenter"}; // by alignment code
// The position in this list is the value kept in an object's Tag3, from 0 for top to 3 for the
// spread setting.
const char *const vertKeys[] = {"keyVertTop", "keyVertCenter", "keyVertBottom", "keyVertBoth"};

QString rotateTitle()
{
    return QStringLiteral("문자열 각도");
}

} // namespace

// ---------------------------------------------------------------------------
// The font bar

void frmDesign::createFontBar()
{
    // It follows the band's caption on the same line.
    tbFont = new QToolBar(QStringLiteral("tbFont"), this);
    tbFont->setObjectName(QStringLiteral("tbFont"));
    tbFont->setMovable(false);
    tbFont->setStyleSheet(QStringLiteral(
        "QToolButton[mixed=\"true\"] { background: palette(midlight); border: 1px dotted palette(dark); }"));

    // The 3600-twip place of the two boxes.
    auto *holder = new QWidget(tbFont);
    holder->setObjectName(QStringLiteral("picFontHolder"));
    // Twips are turned into device pixels: at 15 twips per pixel the holder is 3600 / 15 = 240
    // pixels wide.
    holder->setFixedWidth(int(std::nearbyint(3600 / twipsPerPixel())));
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 2, 0);
    layout->setSpacing(2);
    cboFontName = new QComboBox(holder);
    cboFontName->setObjectName(QStringLiteral("cboFontName"));
    cboFontName->setToolTip(QStringLiteral("글꼴"));
    cboFontName->addItems(screenFontNames());
    cboFontName->setMaxVisibleItems(20);
    // The box sizes itself by the minimum length set below, so a long font name in the list cannot
    // stretch it beyond the fixed holder.
    cboFontName->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cboFontName->setMinimumContentsLength(8);
    cboFontSize = new QComboBox(holder);
    cboFontSize->setObjectName(QStringLiteral("cboFontSize"));
    cboFontSize->setToolTip(QStringLiteral("글꼴 크기"));
    cboFontSize->setEditable(true);
    // A typed size is used but does not become a new entry in the list.
    cboFontSize->setInsertPolicy(QComboBox::NoInsert);
    cboFontSize->addItems(fontSizeList());
    cboFontSize->setMaxVisibleItems(25);
    cboFontSize->setEditText(QStringLiteral("10"));
    cboFontSize->setMinimumContentsLength(3);
    // The line edit needs the filter as well, because in an editable combo box the typing goes to
    // that inner widget and not to the box.
    cboFontSize->installEventFilter(this);
    cboFontSize->lineEdit()->installEventFilter(this);
    layout->addWidget(cboFontName, 1);
    layout->addWidget(cboFontSize);
    tbFont->addWidget(holder);
    connect(cboFontName, &QComboBox::activated, this, [this] { cboFontName_Click(); });
    // The picked entry is written to the edit field first, because cboFontSize_Click reads the
    // field's text and takes no index.
    connect(cboFontSize, &QComboBox::activated, this, [this](int index) {
        cboFontSize->setEditText(cboFontSize->itemText(index));
        cboFontSize_Click();
    });

    // Each button is filed in m_buttons under its key, and the same key is sent to
    // fontButton_Click. The key is therefore the only link between a button, its icon, its state
    // and its command.
    auto button = [this](const char *key, const QString &tip, bool checkable) {
        const QString name = QLatin1String(key);
        QAction *action = tbFont->addAction(designerIcon(name), tip);
        action->setObjectName(name);
        action->setToolTip(tip);
        action->setCheckable(checkable);
        m_buttons.insert(name, action);
        connect(action, &QAction::triggered, this, [this, name] { fontButton_Click(name); });
        return action;
    };
    button("keyBold", QStringLiteral("굵게"), true);
    button("keyItalic", QStringLiteral("기울게"), true);
    button("keyUnderLine", QStringLiteral("밑줄"), true);
    button("keyStrikeThru", QStringLiteral("삭선"), true);
    button("keyColor", QStringLiteral("글꼴색"), false);
    tbFont->addSeparator();
    // The exclusive group keeps one of the three alignments down. fontBarValues depends on that
    // when it turns the buttons into a single code.
    auto *align = new QActionGroup(tbFont);
    align->addAction(button("keyLeft", QStringLiteral("왼쪽 정렬"), true))->setChecked(true);
    align->addAction(button("keyCenter", QStringLiteral("가운데 정렬"), true));
    align->addAction(button("keyRight", QStringLiteral("오른쪽 정렬"), true));
    tbFont->addSeparator();
    // The vertical buttons need a group of their own; in the horizontal group, choosing a vertical
    // position would release the paragraph alignment.
    auto *vertical = new QActionGroup(tbFont);
    vertical->addAction(button("keyVertTop", QStringLiteral("위로 정렬"), true))->setChecked(true);
    vertical->addAction(button("keyVertCenter", QStringLiteral("가운데 정렬"), true));
    vertical->addAction(button("keyVertBottom", QStringLiteral("아래로 정렬"), true));
    vertical->addAction(button("keyVertBoth", QStringLiteral("벌림"), true));
    tbFont->addSeparator();
    button("keyRotate", QStringLiteral("회전"), false);

    addToolBar(Qt::TopToolBarArea, tbFont);
    // The band keeps its height when the bar goes, so the label does not jump.
    tbProperty->setMinimumHeight(tbFont->sizeHint().height());
    tbFont->hide();
}

// Returns 0 for up, 1 for down and 2 for mixed, where a selection has the style only in part. The
// mixed mark is tested before the checked state, and a key with no button counts as up.
int frmDesign::fontButtonValue(const QString &key) const
{
    const QAction *action = m_buttons.value(key);
    if (!action)
        return 0;
    if (action->property("mixed").toBool())
        return 2;
    return action->isChecked() ? 1 : 0;
}

// Takes the same 0, 1 and 2 that fontButtonValue returns. A mixed button is left unchecked and
// carries the "mixed" property, so any later 0 or 1 also clears that mark.
void frmDesign::setFontButtonValue(const QString &key, int value)
{
    QAction *action = m_buttons.value(key);
    if (!action)
        return;
    // Checking through the action keeps its group exclusive; only triggered() runs
    // commands, so nothing is applied here.
    action->setChecked(value == 1);
    action->setProperty("mixed", value == 2);
    // The action's property is the one read back by fontButtonValue; this copy on the widget is
    // for the style sheet's [mixed="true"] selector. Qt does not re-evaluate such selectors when a
    // property changes, so the widget is unpolished and polished again.
    if (QWidget *widget = tbFont->widgetForAction(action)) {
        widget->setProperty("mixed", value == 2);
        widget->style()->unpolish(widget);
        widget->style()->polish(widget);
    }
}

// Takes a snapshot of the bar for ConvertTextMarkup. The style fields may hold 2 for mixed, and
// the colour comes from picTemp because no widget on the bar stores it.
FontBarValues frmDesign::fontBarValues() const
{
    FontBarValues v;
    v.fontName = cboFontName->currentText();
    v.fontSize = cboFontSize->currentText().trimmed();
    v.bold = fontButtonValue(QStringLiteral("keyBold"));
    v.italic = fontButtonValue(QStringLiteral("keyItalic"));
    v.underline = fontButtonValue(QStringLiteral("keyUnderLine"));
    v.strikeOut = fontButtonValue(QStringLiteral("keyStrikeThru"));
    v.color = picTemp.ForeColor;
    // The numbers must match the order of alignKeys: left 0, centre 2, and what remains is right,
    // 1.
    if (fontButtonValue(QStringLiteral("keyLeft")) == 1)
        v.alignment = 0;
    else if (fontButtonValue(QStringLiteral("keyCenter")) == 1)
        v.alignment = 2;
    else
        v.alignment = 1;
    return v;
}

// Finds the command by key: character styles first, then paragraph alignment, vertical position,
// and last colour and rotation. Styles and alignment go to the editor while it is open and to the
// whole object's markup otherwise.
void frmDesign::fontButton_Click(const QString &key)
{
    for (int i = 0; i < 4; ++i) {
        if (key == QLatin1String(styleKeys[i])) {
            // A click settles a mixed state: the button is now plainly up or down.
            setFontButtonValue(key, m_buttons.value(key)->isChecked() ? 1 : 0);
            if (editorOpen())
                ApplyRtfFormat(styleMasks[i]);
            else
                wlConvText(styleMasks[i]);
            return;
        }
    }
    for (int code = 0; code < 3; ++code) {
        if (key != QLatin1String(alignKeys[code]))
            continue;
        if (editorOpen()) {
            // Paragraph alignment never cuts a placeholder: no brace test.
            rtfInput->setAlignment(alignmentFromCode(code));
            rtfInput->setFocus();
        } else {
            // The exclusive group has already switched to the clicked button, so fontBarValues
            // picks up the new code and none needs to be passed.
            wlConvText(FontMask::Alignment);
        }
        return;
    }
    for (int v = 0; v < 4; ++v) {
        if (key == QLatin1String(vertKeys[v])) {
            keyVert_Click(v);
            return;
        }
    }
    if (key == QLatin1String("keyColor"))
        keyColor_Click();
    else if (key == QLatin1String("keyRotate"))
        keyRotate_Click();
}

// Vertical position belongs to the object and not to its markup, so it is written to Tag3 even
// while the editor is open. The repaint is then left to EndRtfInput, which paints when typing
// ends.
void frmDesign::keyVert_Click(int value)
{
    LabelObject *object = m_model.current();
    if (!object || !object->is(ObjectType::Text))
        return;
    // The undo state is saved before the change so that it holds the old value. The object is then
    // looked up afresh, so the write does not rely on a pointer taken before SaveUndo.
    m_model.SaveUndo();
    m_model.current()->Tag3 = float(value);
    if (!editorOpen())
        wlPaintObj(-1, true);
}

void frmDesign::cboFontName_Click()
{
    if (editorOpen()) {
        // Working the list takes the focus from the editor. The flag makes rtfInput_FocusOut let
        // one such loss pass instead of closing the editor.
        m_suppressEndEdit = true;
        ApplyRtfFormat(FontMask::Name);
    } else {
        wlConvText(FontMask::Name);
    }
}

void frmDesign::cboFontSize_Click()
{
    const QString text = cboFontSize->currentText().trimmed();
    bool number = false;
    text.toDouble(&number);
    if (!number) {
        showMessage(MessageIcon::Warning, QStringLiteral("글꼴 크기 오류"),
            QStringLiteral("올바른 숫자가 아닙니다.\n다시 입력하십시요"));
        cboFontSize->setEditText(QStringLiteral("10"));
        cboFontSize->setFocus();
    }
    if (editorOpen()) {
        rtfInput->setFocus();
        ApplyRtfFormat(FontMask::Size);
        m_suppressEndEdit = true;
    } else {
        wlConvText(FontMask::Size);
    }
}

void frmDesign::keyColor_Click()
{
    QAction *action = m_buttons.value(QStringLiteral("keyColor"));
    // The picker opens at the button's lower left corner. An action without a widget on the bar
    // gives null here, and the mouse position is used instead.
    QWidget *buttonWidget = tbFont->widgetForAction(action);
    const QPoint below
        = buttonWidget ? buttonWidget->mapToGlobal(QPoint(0, buttonWidget->height())) : QCursor::pos();
    qint32 color = editorOpen() ? readSelectionFormat(rtfInput->textCursor()).color : picTemp.ForeColor;
    bool chosen = false;
    // An installed picker replaces Qt's dialog. It gets the starting colour through the pointer
    // and returns the chosen one the same way.
    if (const auto &picker = designerDialogs().GetColor) {
        chosen = picker(this, below, &color);
    } else {
        const QColor c = QColorDialog::getColor(colorFromValue(color), this, QStringLiteral("글꼴색"));
        chosen = c.isValid();
        if (chosen)
            color = colorValue(c);
    }
    if (!chosen) {
        if (editorOpen())
            rtfInput->setFocus();
        return;
    }
    if (editorOpen()) {
        ApplyRtfFormat(FontMask::Color, color);
    } else {
        // The colour must be in picTemp before wlConvText runs, because fontBarValues reads it
        // from there. The editor branch hands it over as an argument and leaves picTemp alone.
        picTemp.ForeColor = color;
        wlConvText(FontMask::Color);
    }
}

// Stores a whole angle from 0 to 359 in Tag. Entries above 360 are refused with a message, while
// 360 itself is accepted and becomes 0.
void frmDesign::keyRotate_Click()
{
    LabelObject *object = m_model.current();
    if (!object || !object->is(ObjectType::Text) || m_model.MultiSelect)
        return;
    const QString prompt
        = QStringLiteral("문자열을 돌릴 각도를 입력하십시요.\n단, 중간에 문자가 들어가면 0도로 조정합니다.");
    bool ok = false;
    QString entry;
    if (const auto &box = designerDialogs().inputBox)
        entry = box(this, prompt, rotateTitle(), QString::number(object->Tag), &ok);
    else
        entry = QInputDialog::getText(
            this, rotateTitle(), prompt, QLineEdit::Normal, QString::number(object->Tag), &ok);
    // Cancelling the entry keeps the angle the text has.
    if (!ok)
        return;
    // Rounding comes before the range test, so a value of 360.4 becomes 360, passes, and ends up
    // as 0.
    double angle = std::nearbyint(leadingNumber(entry));
    if (angle > 360) {
        showMessage(MessageIcon::Warning, rotateTitle(),
            QStringLiteral("각도를 0에서 360사이의 정수로 입력하십시요."));
        return;
    }
    // A negative angle turns the other way round: the same as its positive remainder.
    angle = std::fmod(std::max(angle, -1e9), 360.0);
    // fmod keeps the sign of its first operand: -450 leaves -90, and adding 360 gives 270.
    if (angle < 0)
        angle += 360;
    m_model.SaveUndo();
    m_model.current()->Tag = qint16(angle);
    wlPaintObj(-1, true);
}

// ---------------------------------------------------------------------------
// The editor

QTextCharFormat frmDesign::defaultEditorFormat() const
{
    // The view scale goes in because the editor holds its sizes zoomed: ApplyRtfFormat multiplies
    // by the scale and SyncFontBar divides by it again.
    return editorCharFormat(wlDefaultFont.name, wlDefaultFont.size, wlDefaultFont.bold(),
        wlDefaultFont.italic(), wlDefaultFont.underline(), wlDefaultFont.strikethrough(), wlDefaultFont.color,
        viewScale());
}

// Changes the hidden editor only. With the editor open, a new default font must not replace the
// format the user is typing in.
void frmDesign::applyEditorFont()
{
    if (editorOpen())
        return;
    rtfInput->setCurrentCharFormat(defaultEditorFormat());
}

// Lays the editor over the object that m_editIndex names, and does nothing while that index is out
// of range. With 15 twips per pixel and a scale of 2, a Left of 1440 twips gives 192, plus 1, so x
// is 193.
void frmDesign::placeRtfInput()
{
    if (m_editIndex < 0 || m_editIndex >= m_model.count())
        return;
    const LabelObject &object = m_model.objects()[m_editIndex];
    const double scale = viewScale();
    const double tpp = twipsPerPixel();
    // One pixel inside the object's top-left corner.
    const int x = int(std::nearbyint(object.Left * scale / tpp)) + 1;
    const int y = int(std::nearbyint(object.Top * scale / tpp)) + 1;
    // Taking one pixel off makes up for the shift of the corner, so the right and bottom edges
    // stay on the object's. The lower limit of 1 keeps a usable box over a very small object.
    const int w = std::max(1, int(std::nearbyint(object.Width * scale / tpp)) - 1);
    const int h = std::max(1, int(std::nearbyint(object.Height * scale / tpp)) - 1);
    rtfInput->setGeometry(x, y, w, h);
    // A nonzero Tag2 means the text wraps at the object's width; with 0 a line runs on until a
    // line break.
    rtfInput->setLineWrapMode(object.Tag2 != 0 ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
}

// Opens the editor on the current text object. The markup is loaded while the box is hidden and
// m_editIndex is -1; then the index is set, the box placed and shown, and the handles and font bar
// brought into line with it.
void frmDesign::BeginRtfInput()
{
    const LabelObject *object = m_model.current();
    if (!object || !object->is(ObjectType::Text))
        return;
    // Loading fires textChanged, and without this flag merely opening the editor would mark the
    // design as modified.
    m_loadingEditor = true;
    m_editIndex = -1;
    rtfInput->hide();
    LoadMarkup(rtfInput->document(), object->Cont, viewScale(), defaultEditorFormat());
    const QTextCursor start(rtfInput->document());
    rtfInput->setTextCursor(start);
    // Typing before the first character continues in the first run's format.
    rtfInput->setCurrentCharFormat(start.charFormat());
    // Otherwise the editor's own undo could step back past the loaded text.
    rtfInput->document()->clearUndoRedoStacks();
    // This has to come before placeRtfInput, which returns without doing anything while the index
    // is -1.
    m_editIndex = m_model.wlCurObj;
    placeRtfInput();
    m_loadingEditor = false;
    // Undo works on objects; while typing it has nothing to do.
    mnu_Undo->setEnabled(false);
    toolButton(QStringLiteral("keyUndo"))->setEnabled(false);
    rtfInput->show();
    rtfInput->raise();
    rtfInput->setFocus(Qt::OtherFocusReason);
    PlaceHandles();
    // SyncFontBar returns at once unless the editor counts as open, so it comes last.
    SyncFontBar();
}

// Writes the typed text back to its object and returns to the work area. With the editor closed it
// does nothing, so callers such as InsertSerialNumber can call it without asking first.
void frmDesign::EndRtfInput()
{
    if (!editorOpen())
        return;
    const int index = m_editIndex;
    // The markup must be taken before emptyHiddenEditor clears the document further down.
    const QString markup = RichToMarkup();
    // From here a loss of focus has nothing to end.
    m_editIndex = -1;
    rtfInput->hide();
    // The stored index is tested again, so the markup is dropped if that place no longer holds a
    // text object.
    if (index >= 0 && index < m_model.count() && m_model.objects()[index].is(ObjectType::Text))
        m_model.objects()[index].Cont = markup;
    emptyHiddenEditor();
    mnu_Undo->setEnabled(true);
    toolButton(QStringLiteral("keyUndo"))->setEnabled(true);
    picWork->setFocus();
    wlPaintObj(-1, true);
}

// Besides clearing the text, this restores the default format and left alignment. FormatHeader
// reads the hidden editor, so text inserted later starts from these defaults and not from the last
// edited object's format. The loading flag keeps the clearing from marking the design as modified.
void frmDesign::emptyHiddenEditor()
{
    m_loadingEditor = true;
    rtfInput->clear();
    rtfInput->setCurrentCharFormat(defaultEditorFormat());
    rtfInput->setAlignment(alignmentFromCode(0));
    m_loadingEditor = false;
}

void frmDesign::rtfInput_FocusOut()
{
    // The box reports no loss to menus and other windows: they give the focus back.
    if (!editorOpen() || m_editIndex < 0)
        return;
    // A null result skips the next test, so editing then ends unless the suppress flag is set.
    QWidget *to = QApplication::focusWidget();
    // A press on the work area ends editing itself; the font bar works on the editor.
    if (to && (to == picWork || tbFont->isAncestorOf(to)))
        return;
    // The flag covers one loss of focus. It is cleared here, so the next loss ends editing as
    // usual.
    if (m_suppressEndEdit) {
        m_suppressEndEdit = false;
        return;
    }
    EndRtfInput();
}

QString frmDesign::RichToMarkup() const
{
    // The leading :: reaches the free function; without it the name lookup would stop at this
    // method.
    return ::RichToMarkup(rtfInput->document(), viewScale(), rtfInput->currentCharFormat());
}

QString frmDesign::FormatHeader() const
{
    // The header describes what would be typed next: the cursor's character format and its
    // paragraph's alignment, or alignment 0 if there is no valid block.
    const QTextBlock block = rtfInput->textCursor().block();
    const int alignment = block.isValid() ? alignmentCode(block.blockFormat().alignment()) : 0;
    return ::FormatHeader(rtfInput->currentCharFormat(), alignment, viewScale());
}

// Rewrites the current object's markup, changing the attributes named in mask. It refuses while
// the editor is open, because EndRtfInput would later overwrite Cont with the editor's text. The
// design counts as modified only if the markup really differs.
void frmDesign::convertCurrentText(int mask, const FontBarValues &values)
{
    LabelObject *object = m_model.current();
    if (editorOpen() || !object || !object->is(ObjectType::Text) || m_model.MultiSelect)
        return;
    const QString converted = ConvertTextMarkup(object->Cont, mask, values);
    if (converted != object->Cont) {
        object->Cont = converted;
        m_model.design().Modified = true;
    }
}

// Applies the bar's present values to the whole object, so a caller must have set the button, box
// or picTemp colour beforehand.
void frmDesign::wlConvText(int mask)
{
    if (editorOpen())
        return;
    convertCurrentText(mask, fontBarValues());
    wlPaintObj(-1, true);
}

// Each argument is 0, 1 or 2 as in setFontButtonValue, so a selection with mixed formatting can be
// shown.
void frmDesign::setStyleButtons(int bold, int italic, int underline, int strikeOut)
{
    const int values[] = {bold, italic, underline, strikeOut};
    for (int i = 0; i < 4; ++i)
        setFontButtonValue(QLatin1String(styleKeys[i]), values[i]);
}

// Tag3 is a float, so it is rounded and clamped before it serves as an index: 2 presses the bottom
// button, and a stray 7 is shown as 3.
void frmDesign::showVerticalAlignment()
{
    if (const LabelObject *object = m_model.current())
        setFontButtonValue(QLatin1String(vertKeys[std::clamp(int(std::nearbyint(object->Tag3)), 0, 3)]), 1);
}

// Collects only the attributes named in mask and merges them, so the rest of the selection's
// formatting survives. The color argument counts only with the Color bit; the other values are
// read from the bar.
void frmDesign::ApplyRtfFormat(int mask, qint32 color)
{
    if (!editorOpen())
        return;
    const QTextCursor cursor = rtfInput->textCursor();
    // A selection that cuts through a placeholder such as {#name} is refused as a whole, and only
    // the focus goes back. Cursor positions can index the plain text directly because a paragraph
    // break takes one character there too.
    if (cursor.hasSelection()
        && selectionCutsPlaceholder(
            rtfInput->document()->toPlainText(), cursor.selectionStart(), cursor.selectionEnd())) {
        rtfInput->setFocus();
        return;
    }
    QTextCharFormat format;
    if ((mask & FontMask::Name) && !cboFontName->currentText().isEmpty())
        setCharFontName(format, cboFontName->currentText());
    if (mask & FontMask::Size) {
        // The editor works in zoomed points: 10 at a scale of 1.5 is set as 15. A result outside
        // the range above 0 and below 4000 drops the size, while the other requested attributes
        // still apply.
        const double size = leadingNumber(cboFontSize->currentText()) * viewScale();
        if (size > 0 && size < 4000)
            format.setFontPointSize(size);
    }
    // Any nonzero state switches the style on, so a button still marked as mixed counts as
    // pressed.
    if (mask & FontMask::Bold)
        format.setFontWeight(fontButtonValue(QStringLiteral("keyBold")) ? QFont::Bold : QFont::Normal);
    if (mask & FontMask::Italic)
        format.setFontItalic(fontButtonValue(QStringLiteral("keyItalic")) != 0);
    if (mask & FontMask::Underline)
        format.setFontUnderline(fontButtonValue(QStringLiteral("keyUnderLine")) != 0);
    if (mask & FontMask::StrikeOut)
        format.setFontStrikeOut(fontButtonValue(QStringLiteral("keyStrikeThru")) != 0);
    if (mask & FontMask::Color)
        format.setForeground(colorFromValue(color));
    // The format stays empty when, for example, only alignment is asked for, and then there is
    // nothing to merge.
    if (!format.properties().isEmpty())
        rtfInput->mergeCurrentCharFormat(format);
    if (mask & FontMask::Alignment)
        rtfInput->setAlignment(alignmentFromCode(fontBarValues().alignment));
    rtfInput->setFocus();
}

// Shows the format at the editor's cursor or selection on the bar. It must only display: the combo
// boxes are blocked while they change, and setting a button does not trigger its command.
void frmDesign::SyncFontBar()
{
    if (!editorOpen())
        return;
    const SelectionFormat f = readSelectionFormat(rtfInput->textCursor());
    {
        const QSignalBlocker blockName(cboFontName);
        const QSignalBlocker blockSize(cboFontSize);
        // Index -1 leaves the box blank. That happens for a selection with several fonts and also
        // for a font the list does not hold.
        cboFontName->setCurrentIndex(f.fontMixed ? -1 : cboFontName->findText(f.fontName));
        // Dividing by the view scale undoes the zoom, so 15 points in the editor at a scale of 1.5
        // appear as 10. Several sizes in one selection leave the field empty.
        cboFontSize->setEditText(
            f.sizeMixed ? QString() : QString::number(std::nearbyint(f.pointSize / viewScale())));
    }
    setStyleButtons(f.bold, f.italic, f.underline, f.strikeOut);
    setFontButtonValue(QLatin1String(alignKeys[std::clamp(f.alignment, 0, 2)]), 1);
    showVerticalAlignment();
}

void frmDesign::syncFontBarWithObject()
{
    // With the editor closed the bar shows the first run, so a style button pressed
    // next turns the style the way the text shows it.
    const LabelObject *object = m_model.current();
    if (!object || !object->is(ObjectType::Text))
        return;
    // A run header stands between "{&" and the next closing brace. If either is missing, close is
    // -1 and cannot exceed open, so the single test below covers both cases and the bar keeps its
    // font, size, styles and colour.
    const qsizetype open = object->Cont.indexOf(QStringLiteral("{&"));
    const qsizetype close = open < 0 ? -1 : object->Cont.indexOf(QLatin1Char('}'), open);
    if (close > open) {
        TextRun run;
        // The slice leaves out the two opening characters and the brace: with open at 1 and close
        // at 9 it starts at 3 and takes 6 characters.
        ReadRunHeader(QStringView(object->Cont).mid(open + 2, close - open - 2), run);
        {
            const QSignalBlocker blockName(cboFontName);
            const QSignalBlocker blockSize(cboFontSize);
            cboFontName->setCurrentIndex(cboFontName->findText(run.FontName));
            cboFontSize->setEditText(QString::number(double(run.FontSize)));
        }
        setStyleButtons(run.Bold, run.Italic, run.Underline, run.StrikeOut);
        // The bar does not show the colour, but keyColor_Click starts from this value and
        // fontBarValues passes it on.
        picTemp.ForeColor = run.RunColor;
    }
    // The first character of the markup is the first line's alignment digit; empty markup counts
    // as alignment 0.
    const int alignment = object->Cont.isEmpty() ? 0 : alignmentOfDigit(object->Cont[0]);
    setFontButtonValue(QLatin1String(alignKeys[alignment]), 1);
    showVerticalAlignment();
}

// ---------------------------------------------------------------------------
// The text property dialog and the editor's pop-up

void frmDesign::createTextPopup()
{
    mnu_rtfPopup = new QMenu(this);
    mnu_rtfPopup->setObjectName(QStringLiteral("mnu_rtfPopup"));
    const QString captions[]
        = {QStringLiteral("문자정렬"), QStringLiteral("문자 회전"), QStringLiteral("글꼴")};
    // The loop index is captured by value and reaches the property dialog as its index argument,
    // so the order of the captions matters.
    for (int i = 0; i < 3; ++i) {
        QAction *action = mnu_rtfPopup->addAction(captions[i]);
        action->setObjectName(QStringLiteral("pop_rtfFont%1").arg(i));
        connect(action, &QAction::triggered, this, [this, i] { mnu_rtfFont_Click(i); });
    }
    // The field-merge window from the text being typed, when the Data menu offers it.
    QAction *merge = mnu_rtfPopup->addAction(QStringLiteral("필드 결합"));
    merge->setObjectName(QStringLiteral("pop_rtfFieldLink"));
    connect(merge, &QAction::triggered, this, [this] {
        // The command goes through the Data menu's own action, so both entries run the same code
        // under the same condition.
        if (mnu_FieldLink->isEnabled())
            mnu_FieldLink->trigger();
    });
    // The enabled state is copied each time the menu is about to open, because it may have changed
    // since the last time.
    connect(mnu_rtfPopup, &QMenu::aboutToShow, this, [this, merge] { merge->setEnabled(mnu_FieldLink->isEnabled()); });
    mnu_rtfPopup->addSeparator();
    QAction *end = mnu_rtfPopup->addAction(QStringLiteral("입력종료"));
    end->setObjectName(QStringLiteral("pop_rtfEnd"));
    connect(end, &QAction::triggered, this, &frmDesign::EndRtfInput);

    connect(rtfInput, &RtfInputBox::formatSyncRequested, this, &frmDesign::SyncFontBar);
    connect(rtfInput, &RtfInputBox::copyRequested, this, &frmDesign::mnu_Copy_Click);
    connect(rtfInput, &RtfInputBox::cutRequested, this, &frmDesign::mnu_Cut_Click);
    connect(rtfInput, &RtfInputBox::pasteRequested, this, &frmDesign::mnu_Paste_Click);
    connect(rtfInput, &RtfInputBox::serialPlaceholderRequested, this, &frmDesign::EditSerialPlaceholder);
    connect(
        rtfInput, &RtfInputBox::popupRequested, this, [this](const QPoint &at) { mnu_rtfPopup->popup(at); });
    connect(rtfInput, &RtfInputBox::focusLost, this, &frmDesign::rtfInput_FocusOut);
    // Only changes made while the editor is open and not being loaded count as edits to the
    // design.
    connect(rtfInput, &QTextEdit::textChanged, this, [this] {
        if (!m_loadingEditor && editorOpen())
            m_model.design().Modified = true;
    });
}

// Runs the property dialog on copies of the object's settings and writes them back only if
// something was confirmed. With the editor open the dialog works on the text being typed; with it
// closed, font changes go through picTemp and the bar into the whole markup.
void frmDesign::mnu_rtfFont_Click(int index)
{
    LabelObject *object = m_model.current();
    if (!object || !object->is(ObjectType::Text) || m_model.MultiSelect)
        return;
    m_suppressEndEdit = true;
    const auto &dialog = designerDialogs().textPropertyDialog;
    if (!dialog)
        return;
    // An index is kept instead of the pointer because the dialog runs in between; the object is
    // looked up again after the index has been tested against the count.
    const int target = m_model.wlCurObj;
    qint16 degree = object->Tag;
    bool lineFeed = object->Tag2 != 0;
    float vAlign = object->Tag3;
    // With the editor closed the dialog shows the object's first run, the format the
    // font bar shows and a confirmed font page gives to the whole text.
    const bool closed = !editorOpen();
    if (closed) {
        // The hidden editor is borrowed to show the object's text to the dialog. The flag keeps
        // this from counting as typing, and emptyHiddenEditor clears the box once the dialog
        // returns.
        m_loadingEditor = true;
        LoadMarkup(rtfInput->document(), object->Cont, viewScale(), defaultEditorFormat());
        rtfInput->setTextCursor(QTextCursor(rtfInput->document()));
        m_loadingEditor = false;
    }
    const QString result = dialog(this, index, rtfInput, viewScale(), &picTemp, &degree, &lineFeed, &vAlign);
    if (closed)
        emptyHiddenEditor();
    // The answer is three characters long, and "000" or any other length means there is nothing to
    // take over. The count is tested because the object may be gone by now.
    if (result.size() != 3 || result == QLatin1String("000") || target >= m_model.count()) {
        if (editorOpen())
            rtfInput->setFocus();
        return;
    }
    LabelObject &text = m_model.objects()[target];
    const qint16 oldTag = text.Tag;
    const float oldTag2 = text.Tag2;
    const float oldTag3 = text.Tag3;
    text.Tag = degree;
    text.Tag3 = vAlign;
    // The wrap choice is the object's whether or not the editor is open.
    if (result[0] == QLatin1Char('1') && (text.Tag2 != 0) != lineFeed)
        text.Tag2 = lineFeed ? -1 : 0;
    // Confirming without changing a value does not mark the design as modified.
    if (text.Tag != oldTag || text.Tag2 != oldTag2 || text.Tag3 != oldTag3)
        m_model.design().Modified = true;
    if (editorOpen()) {
        // Placing the editor again also applies the new wrap choice, since placeRtfInput derives
        // the wrap mode from Tag2.
        placeRtfInput();
        rtfInput->setFocus();
        return;
    }
    // The whole text takes only the values the user changed in the dialog.
    const int set = picTemp.SetMask;
    // The dialog's values go onto the bar first because fontBarValues collects them from there.
    // Only attributes in SetMask are moved, so the others keep their formatting in the text.
    if (set & FontMask::Alignment)
        setFontButtonValue(QLatin1String(alignKeys[std::clamp(picTemp.Align, 0, 2)]), 1);
    if (set & FontMask::Name)
        cboFontName->setCurrentIndex(cboFontName->findText(picTemp.FontName));
    if (set & FontMask::Size)
        cboFontSize->setEditText(picTemp.Tag);
    if (set & (FontMask::Bold | FontMask::Italic | FontMask::Underline | FontMask::StrikeOut))
        setStyleButtons(picTemp.FontBold, picTemp.FontItalic, picTemp.FontUnderline, picTemp.FontStrikethru);
    if (set) {
        FontBarValues values = fontBarValues();
        // The chosen name goes to the text even when the bar's list does not hold it.
        values.fontName = picTemp.FontName;
        convertCurrentText(set, values);
    }
    wlPaintObj(-1, true);
    // The bar is read back from the finished markup, so it shows the first run and not just the
    // values passed through it.
    syncFontBarWithObject();
}

// Edits a serial number placeholder in place. The selection must be exactly what
// ParseSerialPlaceholder accepts; otherwise nothing opens and the text stays as it is.
void frmDesign::EditSerialPlaceholder()
{
    if (!editorOpen())
        return;
    QTextCursor cursor = rtfInput->textCursor();
    SerialNumberFields fields;
    if (!ParseSerialPlaceholder(cursor.selectedText(), &fields))
        return;
    const auto &dialog = designerDialogs().snGetSerialNum;
    if (!dialog)
        return;
    // The dialog takes the focus from the editor, and without the flag that loss could end editing
    // before the result is inserted.
    m_suppressEndEdit = true;
    if (dialog(this, &fields)) {
        // insertText replaces the selected placeholder with the new one. The cursor is a copy, so
        // it has to be handed back to the editor.
        cursor.insertText(SerialPlaceholder(fields));
        rtfInput->setTextCursor(cursor);
    }
    rtfInput->setFocus();
}

void frmDesign::InsertSerialNumber()
{
    // Ending the edit first saves the typed text and resets the hidden editor, which FormatHeader
    // reads below.
    EndRtfInput();
    const auto &dialog = designerDialogs().snGetSerialNum;
    SerialNumberFields fields;
    fields.increment = 1;
    // A one-digit number to start from, so the dialog's length box is not 0.
    fields.digits = 1;
    if (!dialog || !dialog(this, &fields))
        return;
    insertTextObject(FormatHeader() + SerialPlaceholder(fields));
}

void frmDesign::InsertDateTime()
{
    EndRtfInput();
    const auto &dialog = designerDialogs().wlGetDateTime;
    if (!dialog)
        return;
    // A cancelled dialog still leaves the text object, holding only its format.
    insertTextObject(FormatHeader() + dialog(this));
}

// Places a new text object in the middle third of the label: on one 6000 wide and 3000 high it
// runs from (2000, 1000) to (4000, 2000). The markup must already begin with its format header.
void frmDesign::insertTextObject(const QString &markup)
{
    setCurrentTool(1);
    const double w = m_model.labelWidth();
    const double h = m_model.labelHeight();
    m_p0 = QPointF(w / 3, h / 3);
    m_p1 = QPointF(w * 2 / 3, h * 2 / 3);
    LabelObject object = DesignerModel::newObject(ObjectType::Text, m_p0.x(), m_p0.y(), m_p1.x(), m_p1.y());
    object.Cont = markup;
    // The object must be in the model before the calls below, as they paint and describe the
    // current object.
    m_model.addNewObject(object);
    returnToPointer();
    UpdateEditMenus(3);
    wlPaintObj(m_model.wlCurObj, false);
    ShowPropertyBar();
}

bool frmDesign::canMergeFields() const
{
    if (editorOpen())
        return true;
    const LabelObject *object = m_model.current();
    return object && object->is(ObjectType::Text) && !m_model.MultiSelect;
}

// Adds the same content in one of two forms: editorText goes into the open editor, markup onto the
// end of the object's Cont. It returns false when there is no single text object to receive it.
bool frmDesign::mergeMarkup(const QString &editorText, const QString &markup)
{
    if (!canMergeFields())
        return false;
    if (editorOpen()) {
        QTextCursor cursor = rtfInput->textCursor();
        // Moving to the end of the selection also drops it, so the insertion follows the selected
        // text instead of replacing it.
        cursor.setPosition(cursor.selectionEnd());
        cursor.insertText(editorText);
        rtfInput->setTextCursor(cursor);
        rtfInput->setFocus();
        return true;
    }
    LabelObject *object = m_model.current();
    // Empty markup has no alignment digit or run header yet, so FormatHeader supplies them;
    // otherwise the addition simply continues the existing text.
    object->Cont += object->Cont.isEmpty() ? FormatHeader() + markup : markup;
    m_model.design().Modified = true;
    wlPaintObj(-1, true);
    return true;
}

bool frmDesign::mergeField(const QString &name, bool lineBreakAfter)
{
    // For a field called Name with a line break, the editor gets "{#Name}" and a line feed, while
    // the markup form has a 0 after that line feed.
    const QString placeholder = QStringLiteral("{#") + name + QLatin1Char('}');
    // A new line in the markup is a line feed and the next line's alignment digit.
    return mergeMarkup(placeholder + (lineBreakAfter ? QStringLiteral("\n") : QString()),
        placeholder + (lineBreakAfter ? QStringLiteral("\n0") : QString()));
}

// Only the line break needs two different forms; a blank or a comma is the same in the editor and
// in the markup.
bool frmDesign::mergeSeparator(Separator separator)
{
    switch (separator) {
    case Separator::LineBreak:
        return mergeMarkup(QStringLiteral("\n"), QStringLiteral("\n0"));
    case Separator::Blank:
        return mergeMarkup(QStringLiteral(" "), QStringLiteral(" "));
    case Separator::Comma:
        return mergeMarkup(QStringLiteral(","), QStringLiteral(","));
    }
    // Reached only by a value outside the listed separators, which adds nothing.
    return false;
}
