// The property band's small bars for pictures, barcodes and shapes: which bar the
// selection shows, how it is filled, and how each control changes the current object.
// While a bar is being filled the guard is up and no control changes anything.
#include "designer/designerhooks.h"
#include "designer/frmdesign.h"
#include "dialogs/barcodeoptions.h"
#include "dialogs/colorbox.h"
#include "dialogs/shapestyles.h"
#include "designer/objectpicture.h"
#include "shell/barcodetypelist.h"
#include "shell/message.h"

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QToolBar>

#include <cmath>

namespace {

// The band caption and the style entries of a shape kind.
struct ShapeKind
{
    // Each kind needs a caption of its own: ShowPropertyBar compares it with the one shown to
    // decide whether the style entries are still right.
    QString caption;
    // The position of an entry is the style number stored in the object's Tag, so the order must
    // not change.
    QStringList entries;
};

// Types that are not shapes give an empty caption and no entries. Closed shapes have exactly two
// styles, free and equal-sided, which the Tag arithmetic with 2 in this file depends on; lines
// take their own list.
ShapeKind shapeKind(ObjectType type)
{
    switch (type) {
    case ObjectType::Rectangle:
        return {QStringLiteral("사각형"), {QStringLiteral("직사각형"), QStringLiteral("정사각형")}};
    case ObjectType::RoundedRectangle:
        return {QStringLiteral("둥근사각형"), {QStringLiteral("둥근 직사각형"), QStringLiteral("둥근 정사각형")}};
    case ObjectType::Ellipse:
        return {QStringLiteral("원"), {QStringLiteral("타원"), QStringLiteral("동그라미")}};
    case ObjectType::Line:
        return {QStringLiteral("선"), ShapeStyles::variants(int(ObjectType::Line))};
    default:
        return {};
    }
}

// A barcode's Cont split at its first two commas; the parts missing are empty.
QStringList barcodeParts(const QString &cont)
{
    // Cont holds font, size and data. "Font,10,A,B" gives "Font", "10" and "A,B": only the first
    // two commas separate, so the data may contain commas. Callers can index all three parts,
    // since every return has three.
    const qsizetype first = cont.indexOf(QLatin1Char(','));
    if (first < 0)
        return {cont, QString(), QString()};
    const qsizetype second = cont.indexOf(QLatin1Char(','), first + 1);
    if (second < 0)
        return {cont.left(first), cont.mid(first + 1), QString()};
    return {cont.left(first), cont.mid(first + 1, second - first - 1), cont.mid(second + 1)};
}

// Makes an empty bar with a row layout. The helpers below append to that layout, so the order of
// their calls is the order of the controls from left to right.
QWidget *barWidget(QWidget *parent, const QString &name)
{
    auto *bar = new QWidget(parent);
    bar->setObjectName(name);
    // As wide as its controls: the band does not stretch them over the window.
    bar->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(4);
    return bar;
}

// The bar becomes the parent and deletes the box with itself. The caller only fills and connects
// it.
QComboBox *dropDown(QWidget *bar, const QString &name, const QString &tip)
{
    auto *box = new QComboBox(bar);
    box->setObjectName(name);
    box->setToolTip(tip);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    bar->layout()->addWidget(box);
    return box;
}

QCheckBox *checkBox(QWidget *bar, const QString &name, const QString &caption)
{
    auto *box = new QCheckBox(caption, bar);
    box->setObjectName(name);
    bar->layout()->addWidget(box);
    return box;
}

QLabel *caption(QWidget *bar, const QString &name, const QString &text)
{
    auto *label = new QLabel(text, bar);
    label->setObjectName(name);
    bar->layout()->addWidget(label);
    return label;
}

ColorBox *colorBox(QWidget *bar, const QString &name, const QString &tip)
{
    auto *box = new ColorBox(bar);
    box->setObjectName(name);
    box->setToolTip(tip);
    box->setFixedSize(36, 18);
    bar->layout()->addWidget(box);
    return box;
}

} // namespace

// Builds the three bars once and leaves them hidden. Most lists stay empty here: InitPropertyTools
// fills those that do not depend on the object, and ShowPropertyBar fills the shape styles for
// each kind.
void frmDesign::createPropertyBars()
{
    // Picture.
    fraPicture = barWidget(tbProperty, QStringLiteral("fraPicture"));
    cboPicAttrib = dropDown(fraPicture, QStringLiteral("cboPicAttrib"), QStringLiteral("그림 맞춤"));
    cboPicAttrib->addItems({QStringLiteral("테두리 영역에 맞춥니다."), QStringLiteral("원래 크기대로 보여줍니다."),
        QStringLiteral("원래 모양대로 테두리에 맞춥니다.")});
    cmdTbGetPic = new QPushButton(QStringLiteral("그림 가져오기..."), fraPicture);
    cmdTbGetPic->setObjectName(QStringLiteral("cmdTbGetPic"));
    fraPicture->layout()->addWidget(cmdTbGetPic);
    // currentIndexChanged also comes when code fills or sets the box. The handlers can tell this
    // from a user's choice only by m_propertyGuard, so code that touches these controls must raise
    // it first.
    connect(cboPicAttrib, &QComboBox::currentIndexChanged, this, &frmDesign::cboPicAttrib_Click);
    connect(cmdTbGetPic, &QPushButton::clicked, this, &frmDesign::cmdTbGetPic_Click);

    // Barcode.
    fraBarcode = barWidget(tbProperty, QStringLiteral("fraBarcode"));
    cboStyle = dropDown(fraBarcode, QStringLiteral("cboStyle"), QStringLiteral("바코드 종류"));
    chkPrintText = checkBox(fraBarcode, QStringLiteral("chkPrintText"), QStringLiteral("문자"));
    chkBCProp = checkBox(fraBarcode, QStringLiteral("chkBCProp"), QStringLiteral("바코드 속성"));
    chkBCProp2 = checkBox(fraBarcode, QStringLiteral("chkBCProp2"), QStringLiteral("바코드 속성2"));
    cboBcdFont = dropDown(fraBarcode, QStringLiteral("cboBcdFont"), QStringLiteral("문자 글꼴"));
    // Font names can be long, so the width follows the eight characters set next instead of the
    // longest entry.
    cboBcdFont->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cboBcdFont->setMinimumContentsLength(8);
    cboBcdFont->setMaxVisibleItems(20);
    cboBcdFontSize = dropDown(fraBarcode, QStringLiteral("cboBcdFontSize"), QStringLiteral("문자 크기"));
    cboBcdFontSize->setMaxVisibleItems(25);
    lblBCProp = caption(fraBarcode, QStringLiteral("lblBCProp"), QString());
    connect(cboStyle, &QComboBox::currentIndexChanged, this, &frmDesign::cboStyle_Click);
    // The three boxes share one handler, which rebuilds all the option bits together.
    for (QCheckBox *box : {chkPrintText, chkBCProp, chkBCProp2})
        connect(box, &QCheckBox::toggled, this, &frmDesign::barcodeOption_Click);
    connect(cboBcdFont, &QComboBox::currentIndexChanged, this, &frmDesign::cboBcdFont_Click);
    connect(cboBcdFontSize, &QComboBox::currentIndexChanged, this, &frmDesign::cboBcdFontSize_Click);

    // Shapes and lines.
    fraShape = barWidget(tbProperty, QStringLiteral("fraShape"));
    cboShapeStyle = dropDown(fraShape, QStringLiteral("cboShapeStyle"), QStringLiteral("모양"));
    cboLineWidth = dropDown(fraShape, QStringLiteral("cboLineWidth"), QStringLiteral("선 굵기"));
    lblRoundRadius = caption(fraShape, QStringLiteral("lblRoundRadius"), QStringLiteral("지름비율"));
    txtRoundRadius = new QLineEdit(QStringLiteral("20"), fraShape);
    txtRoundRadius->setObjectName(QStringLiteral("txtRoundRadius"));
    txtRoundRadius->setAlignment(Qt::AlignRight);
    txtRoundRadius->setMaxLength(10);
    // Room for five digits in the current font plus 12 pixels for the frame; longer input scrolls.
    txtRoundRadius->setFixedWidth(txtRoundRadius->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    // The filter lets the window notice when the input is finished, which textEdited alone does
    // not tell.
    txtRoundRadius->installEventFilter(this);
    fraShape->layout()->addWidget(txtRoundRadius);
    lblColorCaption1 = caption(fraShape, QStringLiteral("lblColorCaption1"), QStringLiteral("테두리색"));
    lblColor1 = colorBox(fraShape, QStringLiteral("lblColor1"), QStringLiteral("테두리색"));
    chkShpFil = checkBox(fraShape, QStringLiteral("chkShpFil"), QStringLiteral("채우기색"));
    lblColor2 = colorBox(fraShape, QStringLiteral("lblColor2"), QStringLiteral("채우기색"));
    connect(cboShapeStyle, &QComboBox::currentIndexChanged, this, &frmDesign::cboShapeStyle_Click);
    // Fill and style are stored together in Tag, so the fill box uses the style's handler.
    connect(chkShpFil, &QCheckBox::toggled, this, &frmDesign::cboShapeStyle_Click);
    connect(cboLineWidth, &QComboBox::currentIndexChanged, this, &frmDesign::cboLineWidth_Click);
    // textEdited is sent for typing but not for setText, so writing the object's ratio into the
    // field does not count as a change.
    connect(txtRoundRadius, &QLineEdit::textEdited, this, &frmDesign::txtRoundRadius_Change);
    connect(lblColor1, &ColorBox::clicked, this, [this] { shapeColor_Click(lblColor1); });
    connect(lblColor2, &ColorBox::clicked, this, [this] { shapeColor_Click(lblColor2); });

    // In a tool bar it is the action made by addWidget that decides whether a widget is shown, so
    // the action is kept for each bar and hidden at first.
    for (QWidget *bar : {fraPicture, fraBarcode, fraShape}) {
        QAction *action = tbProperty->addWidget(bar);
        action->setVisible(false);
        m_barActions.insert(bar, action);
    }
}

// Fills the lists that are the same for every object. The barcode fonts and sizes are copied from
// the font bar, so cboFontName and cboFontSize must be filled beforehand.
void frmDesign::InitPropertyTools()
{
    // Clearing and filling a combo box changes its index and sends its signal; the guard keeps the
    // handlers from writing to the current object. It goes back to its earlier value at the end,
    // so nested guards work.
    const QScopedValueRollback<bool> guard(m_propertyGuard, true);
    FillBarcodeTypeList(cboStyle);
    cboBcdFont->clear();
    for (int i = 0; i < cboFontName->count(); ++i)
        cboBcdFont->addItem(cboFontName->itemText(i));
    cboBcdFontSize->clear();
    for (int i = 0; i < cboFontSize->count(); ++i)
        cboBcdFontSize->addItem(cboFontSize->itemText(i));
    cboLineWidth->clear();
    cboLineWidth->addItems(ShapeStyles::lineWidths());
}

// Asks the action's own flag, which does not depend on the window being on screen. A widget that
// is not in the map counts as not shown.
bool frmDesign::propertyBarShown(const QWidget *bar) const
{
    const QAction *action = m_barActions.value(bar);
    return action && action->isVisible();
}

void frmDesign::showPropertyBarWidget(QWidget *bar)
{
    if (QAction *action = m_barActions.value(bar))
        action->setVisible(true);
    // The bar's layout shows it on its next pass; the controls are to be there now.
    bar->show();
}

// Hides the font bar and all the small bars, so that a caller can then show the one it wants. The
// caption is left for the caller to set.
void frmDesign::HidePropertyBars()
{
    tbFont->hide();
    for (auto it = m_barActions.cbegin(); it != m_barActions.cend(); ++it) {
        it.value()->setVisible(false);
        // The map is keyed by const pointers, because propertyBarShown looks them up that way;
        // hiding needs the cast.
        const_cast<QWidget *>(it.key())->hide();
    }
}

// Brings the band in line with the selection and is called after each command that may change it.
// A bar already shown is only refilled, which avoids flicker when moving between objects of one
// kind. The guard is up for the whole method, so no control writes back the value it is being
// given.
void frmDesign::ShowPropertyBar()
{
    const QScopedValueRollback<bool> guard(m_propertyGuard, true);
    updateObjectCommands();
    const LabelObject *object = m_model.current();
    const bool text = !m_model.MultiSelect && object && object->is(ObjectType::Text);
    // The rotation button works on a single text object, so it is set before the early returns and
    // is also greyed out for many or no objects.
    toolButton(QStringLiteral("keyRotate"))->setEnabled(text);
    if (m_model.MultiSelect) {
        HidePropertyBars();
        lblPropertyCaption->setText(QStringLiteral("다중 선택 중입니다. 속성을 지정할 수 없습니다."));
        return;
    }
    if (!object) {
        HidePropertyBars();
        lblPropertyCaption->setText(QStringLiteral("객체를 새로 만들거나, 선택하세요."));
        return;
    }
    switch (object->type()) {
    case ObjectType::Text:
        if (tbFont->isHidden()) {
            HidePropertyBars();
            lblPropertyCaption->setText(QStringLiteral("문자"));
            tbFont->show();
        }
        // While the editor is open the font bar belongs to the text at its cursor, so the object's
        // values are not put over it.
        if (!editorOpen())
            syncFontBarWithObject();
        break;
    case ObjectType::Picture:
        if (!propertyBarShown(fraPicture)) {
            HidePropertyBars();
            lblPropertyCaption->setText(QStringLiteral("그림"));
            showPropertyBarWidget(fraPicture);
        }
        // A Tag of 100 or more carries an extra mark on top of the fit mode: 102 and 2 both show
        // entry 2. cboPicAttrib_Click keeps the mark when it writes back.
        cboPicAttrib->setCurrentIndex(object->Tag >= 100 ? object->Tag - 100 : object->Tag);
        // The picture dialog is another part's window: without it the button has no work.
        cmdTbGetPic->setEnabled(bool(designerDialogs().pictureDialog));
        break;
    case ObjectType::Barcode: {
        if (!propertyBarShown(fraBarcode)) {
            HidePropertyBars();
            lblPropertyCaption->setText(QStringLiteral("바코드"));
            showPropertyBarWidget(fraBarcode);
        }
        cboStyle->setCurrentIndex(object->Tag);
        // This sets up the option boxes for the type chosen in cboStyle, so it comes after the
        // type is set and before the object's bits are put into the boxes.
        ShowBarcodeOptions(cboStyle, chkBCProp, chkBCProp2, lblBCProp);
        // Tag2 is a float that holds bits: 1 prints the text, 2 and 4 are the type's two options.
        // A value of 5 ticks the text and the second option.
        const int bits = int(object->Tag2);
        chkPrintText->setChecked(bits & 1);
        chkBCProp->setChecked(bits & 2);
        chkBCProp2->setChecked(bits & 4);
        const QStringList parts = barcodeParts(object->Cont);
        // A font that is not in the list gives -1 and leaves the box blank; the name in Cont stays
        // as it is until the user picks another.
        cboBcdFont->setCurrentIndex(cboBcdFont->findText(parts[0]));
        cboBcdFontSize->setCurrentIndex(cboBcdFontSize->findText(parts[1].trimmed()));
        break;
    }
    case ObjectType::Rectangle:
    case ObjectType::RoundedRectangle:
    case ObjectType::Ellipse:
    case ObjectType::Line: {
        if (!propertyBarShown(fraShape)) {
            HidePropertyBars();
            showPropertyBarWidget(fraShape);
        }
        const ShapeKind kind = shapeKind(object->type());
        // Clearing and refilling is done only when the kind changes. The caption works as the
        // memory of the last kind, and the captions of text, pictures and barcodes differ from
        // those of the shapes, so coming from them refills too.
        if (lblPropertyCaption->text() != kind.caption) {
            cboShapeStyle->clear();
            cboShapeStyle->addItems(kind.entries);
            lblPropertyCaption->setText(kind.caption);
        }
        const bool rounded = object->is(ObjectType::RoundedRectangle);
        lblRoundRadius->setVisible(rounded);
        txtRoundRadius->setVisible(rounded);
        if (rounded) {
            txtRoundRadius->setText(object->Cont);
            // Typing changes Cont at once, so the ratio from before is kept here for undo and for
            // rejected input.
            m_roundRadiusBefore = object->Cont;
        }
        const bool line = object->is(ObjectType::Line);
        if (line) {
            cboShapeStyle->setCurrentIndex(object->Tag);
        } else {
            // For closed shapes Tag is the style plus 2 when filled: 3 is style 1 with fill, 0 is
            // style 0 without. A line has no fill, so its Tag is the style itself.
            cboShapeStyle->setCurrentIndex(object->Tag % 2);
            chkShpFil->setChecked(object->Tag > 1);
        }
        chkShpFil->setVisible(!line);
        lblColor2->setVisible(!line);
        // Tag2 holds the line width, rounded here to match the whole numbers looked for in the
        // list. A width that is not listed leaves the box blank.
        cboLineWidth->setCurrentIndex(cboLineWidth->findText(QString::number(std::lround(object->Tag2))));
        lblColor1->setColor(object->ColorF);
        lblColor2->setColor(object->ColorB);
        break;
    }
    }
}

// ---------------------------------------------------------------------------
// The controls' changes

LabelObject *frmDesign::propertyTarget(ObjectType type)
{
    // Gives the object a control may change, or null. Null covers the guard, a multiple selection,
    // no selection and an object of another type, so the handlers need no tests of their own for
    // these.
    LabelObject *object = m_propertyGuard || m_model.MultiSelect ? nullptr : m_model.current();
    return object && object->is(type) ? object : nullptr;
}

LabelObject *frmDesign::shapeTarget()
{
    LabelObject *object = m_propertyGuard || m_model.MultiSelect ? nullptr : m_model.current();
    // The test relies on the shape types being numbered without a gap from Rectangle to Line. A
    // type inserted between them would be taken for a shape.
    return object && object->Type >= qint16(ObjectType::Rectangle) && object->Type <= qint16(ObjectType::Line)
        ? object
        : nullptr;
}

void frmDesign::cboPicAttrib_Click()
{
    LabelObject *object = propertyTarget(ObjectType::Picture);
    if (!object || cboPicAttrib->currentIndex() < 0)
        return;
    // The snapshot must be taken before the change, or undo would bring back the new value. The
    // pointer is then fetched again, so that the write goes to the object the model holds now. The
    // other handlers keep the same order.
    m_model.SaveUndo();
    object = m_model.current();
    // The mark of 100 is carried over: choosing entry 0 on a Tag of 102 stores 100, and on a Tag
    // of 2 it stores 0.
    object->Tag = qint16(cboPicAttrib->currentIndex() + (object->Tag >= 100 ? 100 : 0));
    wlPaintObj(-1, true);
    PlaceHandles();
}

void frmDesign::cmdTbGetPic_Click()
{
    const LabelObject *object = propertyTarget(ObjectType::Picture);
    const auto &dialog = designerDialogs().pictureDialog;
    if (!object || !dialog)
        return;
    // The dialog works on a copy: cancel or a picture that cannot be read leaves the
    // object and the undo step as they were.
    LabelObject copy = *object;
    QString source;
    if (!dialog(this, &copy, &source) || copy.Cont.isEmpty())
        return;
    QString error;
    // The picture is loaded into the copy before the snapshot is taken, so a failure shows its
    // message without leaving an undo step behind.
    if (!LoadObjectPicture(copy, source, &error)) {
        showMessage(MessageIcon::Critical, QString(), error);
        return;
    }
    m_model.SaveUndo();
    *m_model.current() = copy;
    wlPaintObj(-1, true);
    ShowPropertyBar();
}

void frmDesign::cboStyle_Click()
{
    LabelObject *object = propertyTarget(ObjectType::Barcode);
    if (!object || cboStyle->currentIndex() < 0)
        return;
    m_model.SaveUndo();
    object = m_model.current();
    object->Tag = qint16(cboStyle->currentIndex());
    {
        // The new type's option boxes start cleared; their bits go with the one change.
        const QScopedValueRollback<bool> guard(m_propertyGuard, true);
        ShowBarcodeOptions(cboStyle, chkBCProp, chkBCProp2, lblBCProp);
    }
    // Clears bits 2 and 4, which meant options of the old type, and keeps the text bit: 7 becomes
    // 1. This is part of the same undo step as the change of type.
    object->Tag2 = float(int(object->Tag2) & ~6);
    wlPaintObj(-1, true);
}

void frmDesign::barcodeOption_Click()
{
    LabelObject *object = propertyTarget(ObjectType::Barcode);
    if (!object)
        return;
    m_model.SaveUndo();
    // All three bits are built anew from the boxes: text and the second option give 1 + 4 = 5.
    m_model.current()->Tag2 = float((chkPrintText->isChecked() ? 1 : 0) + (chkBCProp->isChecked() ? 2 : 0)
        + (chkBCProp2->isChecked() ? 4 : 0));
    wlPaintObj(-1, true);
}

void frmDesign::cboBcdFont_Click()
{
    LabelObject *object = propertyTarget(ObjectType::Barcode);
    if (!object || cboBcdFont->currentIndex() < 0)
        return;
    m_model.SaveUndo();
    object = m_model.current();
    const QStringList parts = barcodeParts(object->Cont);
    // Only the first part is replaced. A Cont without commas gets both of them here, so later
    // splits find the parts in their places.
    object->Cont = cboBcdFont->currentText() + QLatin1Char(',') + parts[1] + QLatin1Char(',') + parts[2];
    wlPaintObj(-1, true);
}

void frmDesign::cboBcdFontSize_Click()
{
    LabelObject *object = propertyTarget(ObjectType::Barcode);
    if (!object || cboBcdFontSize->currentIndex() < 0)
        return;
    m_model.SaveUndo();
    object = m_model.current();
    const QStringList parts = barcodeParts(object->Cont);
    // The size is the middle part; font and data are put back unchanged, commas within the data
    // included.
    object->Cont = parts[0] + QLatin1Char(',') + cboBcdFontSize->currentText() + QLatin1Char(',') + parts[2];
    wlPaintObj(-1, true);
}

void frmDesign::cboShapeStyle_Click()
{
    LabelObject *object = shapeTarget();
    if (!object || cboShapeStyle->currentIndex() < 0)
        return;
    m_model.SaveUndo();
    object = m_model.current();
    const int index = cboShapeStyle->currentIndex();
    // With the fill box ticked, style 1 is stored as 3. For a line the box is hidden and may still
    // be ticked from an earlier shape, so it is ignored.
    object->Tag = qint16(object->is(ObjectType::Line) ? index : index + (chkShpFil->isChecked() ? 2 : 0));
    wlPaintObj(-1, true);
}

void frmDesign::cboLineWidth_Click()
{
    LabelObject *object = shapeTarget();
    if (!object || cboLineWidth->currentIndex() < 0)
        return;
    m_model.SaveUndo();
    m_model.current()->Tag2 = cboLineWidth->currentText().toFloat();
    wlPaintObj(-1, true);
}

void frmDesign::shapeColor_Click(ColorBox *box)
{
    if (!shapeTarget())
        return;
    const QPoint below = box->mapToGlobal(QPoint(0, box->height()));
    qint32 color = box->color();
    bool chosen = false;
    // A connected picker is given the point under the box and changes the color in place. Without
    // one, Qt's own dialog is used, where an invalid color means cancel.
    if (const auto &picker = designerDialogs().GetColor) {
        chosen = picker(this, below, &color);
    } else {
        const QColor c = QColorDialog::getColor(colorFromValue(color), this, box->toolTip());
        chosen = c.isValid();
        if (chosen)
            color = colorValue(c);
    }
    // The object is looked up again because the picker has run in between and the selection may be
    // another one by now. The box and the undo list are touched only after a color was chosen.
    LabelObject *object = shapeTarget();
    if (!chosen || !object)
        return;
    box->setColor(color);
    m_model.SaveUndo();
    object = m_model.current();
    if (box == lblColor1)
        object->ColorF = color;
    else
        object->ColorB = color;
    wlPaintObj(-1, true);
}

void frmDesign::txtRoundRadius_Change()
{
    // While typing only a number in range shows; nothing is kept for undo yet.
    LabelObject *object = propertyTarget(ObjectType::RoundedRectangle);
    if (!object)
        return;
    bool ok = false;
    const double value = txtRoundRadius->text().trimmed().toDouble(&ok);
    if (!ok || value < ShapeStyles::MinCornerRatio || value > ShapeStyles::MaxCornerRatio)
        return;
    // The object takes the typed text directly, so the label follows each key.
    // txtRoundRadius_Validate later makes one undo step of it or takes it back.
    object->Cont = txtRoundRadius->text().trimmed();
    wlPaintObj(-1, true);
}

void frmDesign::txtRoundRadius_Validate()
{
    // The message below can move the focus while it is open and so start this check again; the
    // flag ends such a second call at once.
    if (m_checkingRadius)
        return;
    LabelObject *object = propertyTarget(ObjectType::RoundedRectangle);
    if (!object)
        return;
    const QScopedValueRollback<bool> checking(m_checkingRadius, true);
    const ShapeStyles::CornerRatioCheck check = ShapeStyles::checkCornerRatio(txtRoundRadius->text());
    if (!check.ok) {
        showMessage(MessageIcon::Warning, ShapeStyles::cornerRatioTitle(), check.message);
        txtRoundRadius->setText(QStringLiteral("20"));
        // What was shown while typing goes back to what the object held.
        if (LabelObject *current = propertyTarget(ObjectType::RoundedRectangle)) {
            current->Cont = m_roundRadiusBefore;
            wlPaintObj(-1, true);
        }
        return;
    }
    // The checked number is written in one form, so that different spellings of the same ratio
    // compare as equal.
    const QString value = QString::number(check.percent);
    if (value == m_roundRadiusBefore) {
        // The ratio is the same as before, but typing may have left another spelling in Cont. It
        // is put right without an undo step, since nothing changed for the user.
        if (object->Cont != value) {
            object->Cont = value;
            wlPaintObj(-1, true);
        }
        return;
    }
    // The snapshot holds the ratio from before the typing, so undo brings that back.
    object->Cont = m_roundRadiusBefore;
    // With 20 before and 30 typed, Cont already holds 30 here. It is set to 20 for the snapshot
    // and then to 30, so a single undo leads from 30 back to 20.
    m_model.SaveUndo();
    object = m_model.current();
    object->Cont = value;
    // The accepted ratio is the starting point for the next input; otherwise a second change would
    // undo to the ratio from before the first.
    m_roundRadiusBefore = value;
    txtRoundRadius->setText(value);
    wlPaintObj(-1, true);
}
