/*
 * Edits a barcode's type, option bits, font and data in a dialog with a live preview.
 * wlGetBarCode() builds the dialog, load() fills the widgets from the stored values, and
 * cmdOK_Click() checks them and writes the m_ results that are read back after exec(). In between
 * the widgets themselves hold the state; even the serial definition lives in the caption of
 * lblSerial. m_loading silences preview updates and the tab reaction while load() sets the
 * widgets. The designer reaches the dialog through the hooks set by installBarcodeDialogs().
 */
#include "dialogs/frmbarcodetool.h"

#include "designer/defaultfont.h"
#include "designer/designerhooks.h"
#include "designer/frmdesign.h"
#include "designer/textstyle.h"
#include "dialogs/barcodeinput.h"
#include "dialogs/barcodeoptions.h"
#include "dialogs/frmserialnum.h"
#include "document/labelobject.h"
#include "document/scalevalues.h"
#include "listdata/listsource.h"
#include "render/barcodedrawing.h"
#include "render/fieldmerge.h"
#include "render/renderstate.h"
#include "shell/barcodetypelist.h"
#include "shell/barcodetypes.h"
#include "shell/message.h"
#include "shell/settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

// The preview box: the barcode drawn by the label renderer over the whole box.
class BarcodePreview : public QWidget
{
public:
    BarcodePreview(frmBarCodeTool *dialog, QWidget *parent) : QWidget(parent), m_dialog(dialog)
    {
        setObjectName(QStringLiteral("picBCode"));
        setMinimumSize(280, 110);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

protected:
    // update() on this box leads here, and the dialog paints from the current state of its
    // widgets.
    void paintEvent(QPaintEvent *) override { m_dialog->drawPreview(this); }

private:
    // Not owned: the dialog is an ancestor of this widget and deletes it.
    frmBarCodeTool *m_dialog;
};

namespace {

// The values are the page indexes of SSTab1 and must follow the order of its addTab() calls.
enum DataTab { FixedTab = 0, FieldTab = 1, SerialTab = 2 };

// The option bits of Tag2.
constexpr int ShowTextBit = 1;
// The options are separate bits of one number: shown text and the second option together give 1 +
// 4 = 5.
constexpr int FirstOptionBit = 2;
constexpr int SecondOptionBit = 4;

// The designer's default text font: the window's own when the dialog is opened from
// it, else the stored one.
DefaultTextFont designerDefaultFont(QWidget *parent)
{
    // Climbs the parent chain, so a dialog opened from a widget inside the designer finds that
    // window too.
    for (QWidget *w = parent; w; w = w->parentWidget())
        if (auto *designer = qobject_cast<frmDesign *>(w))
            return designer->wlDefaultFont;
    return DefaultTextFont::read();
}

} // namespace

// Builds the widgets and fills the lists first and connects the signals last, so the filling runs
// no slot on a half-built dialog. The caller still has to call load() before showing it.
frmBarCodeTool::frmBarCodeTool(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBarCodeTool"));
    setWindowTitle(BarcodeTexts::DialogCaption);

    lstStyle = new QListWidget(this);
    lstStyle->setObjectName(QStringLiteral("lstStyle"));
    lstStyle->setMaximumWidth(190);
    auto *typeBox = new QGroupBox(QStringLiteral("바코드 유형"), this);
    auto *typeLayout = new QVBoxLayout(typeBox);
    typeLayout->addWidget(lstStyle);

    // The preview in a sunken frame, as a picture box.
    auto *previewFrame = new QFrame(this);
    previewFrame->setFrameShape(QFrame::StyledPanel);
    previewFrame->setFrameShadow(QFrame::Sunken);
    picBCode = new BarcodePreview(this, previewFrame);
    auto *previewLayout = new QVBoxLayout(previewFrame);
    previewLayout->setContentsMargins(2, 2, 2, 2);
    previewLayout->addWidget(picBCode);

    chkPrintText = new QCheckBox(QStringLiteral("문자표시"), this);
    chkPrintText->setObjectName(QStringLiteral("chkPrintText"));
    chkBCProp = new QCheckBox(this);
    chkBCProp->setObjectName(QStringLiteral("chkBCProp"));
    chkBCProp2 = new QCheckBox(this);
    chkBCProp2->setObjectName(QStringLiteral("chkBCProp2"));
    lblBCProp = new QLabel(this);
    lblBCProp->setObjectName(QStringLiteral("lblBCProp"));
    auto *options = new QHBoxLayout;
    options->addWidget(chkPrintText);
    options->addWidget(chkBCProp);
    options->addWidget(chkBCProp2);
    options->addStretch();

    cboFont = new QComboBox(this);
    cboFont->setObjectName(QStringLiteral("cboFont"));
    cboFontSize = new QComboBox(this);
    cboFontSize->setObjectName(QStringLiteral("cboFontSize"));
    auto *font = new QHBoxLayout;
    auto *fontCaption = new QLabel(QStringLiteral("글꼴"), this);
    fontCaption->setBuddy(cboFont);
    auto *sizeCaption = new QLabel(QStringLiteral("크기"), this);
    sizeCaption->setBuddy(cboFontSize);
    font->addWidget(fontCaption);
    font->addWidget(cboFont, 1);
    font->addWidget(sizeCaption);
    font->addWidget(cboFontSize);

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    auto *fixedPage = new QWidget;
    txtData = new QLineEdit(fixedPage);
    txtData->setObjectName(QStringLiteral("txtData"));
    auto *fixedLayout = new QVBoxLayout(fixedPage);
    fixedLayout->addWidget(new QLabel(QStringLiteral("바코드 값"), fixedPage));
    fixedLayout->addWidget(txtData);
    fixedLayout->addStretch();

    auto *fieldPage = new QWidget;
    cboField = new QComboBox(fieldPage);
    cboField->setObjectName(QStringLiteral("cboField"));
    lblListName = new QLabel(fieldPage);
    lblListName->setObjectName(QStringLiteral("lblListName"));
    auto *fieldLayout = new QVBoxLayout(fieldPage);
    fieldLayout->addWidget(new QLabel(QStringLiteral("데이타 필드"), fieldPage));
    fieldLayout->addWidget(cboField);
    fieldLayout->addWidget(lblListName);
    fieldLayout->addStretch();

    auto *serialPage = new QWidget;
    lblSerial = new QLabel(BarcodeTexts::NoSerialYet, serialPage);
    lblSerial->setObjectName(QStringLiteral("lblSerial"));
    lblSerial->setFrameShape(QFrame::StyledPanel);
    lblSerial->setTextInteractionFlags(Qt::TextSelectableByMouse);
    cmdSerial = new QPushButton(QStringLiteral("일련번호 지정..."), serialPage);
    cmdSerial->setObjectName(QStringLiteral("cmdSerial"));
    auto *serialLayout = new QVBoxLayout(serialPage);
    serialLayout->addWidget(lblSerial);
    auto *serialButton = new QHBoxLayout;
    serialButton->addStretch();
    serialButton->addWidget(cmdSerial);
    serialLayout->addLayout(serialButton);
    serialLayout->addStretch();

    // The order of these three calls has to match DataTab, which load(), previewData() and
    // cmdOK_Click() use as indexes.
    SSTab1->addTab(fixedPage, QStringLiteral("고정값"));
    SSTab1->addTab(fieldPage, QStringLiteral("목록 필드"));
    SSTab1->addTab(serialPage, QStringLiteral("일련번호"));

    cmdOK = new QPushButton(QStringLiteral("확인(&O)"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("취소"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);

    auto *right = new QVBoxLayout;
    right->addWidget(previewFrame, 1);
    right->addLayout(options);
    right->addWidget(lblBCProp);
    right->addLayout(font);
    right->addWidget(SSTab1);
    auto *body = new QHBoxLayout;
    body->addWidget(typeBox);
    body->addLayout(right, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);
    resize(620, 420);

    // Filled before the minimum height is measured, which needs a first row and the count. A row
    // number is used directly as the type, so the list must keep the order of BarcodeTypes.
    FillBarcodeTypeList(lstStyle);
    // All 24 types at once, without scrolling.
    lstStyle->setMinimumHeight(lstStyle->sizeHintForRow(0) * lstStyle->count() + 2 * lstStyle->frameWidth());
    cboFont->addItems(screenFontNames());
    cboFontSize->addItems(fontSizeList());
    chkBCProp->hide();
    chkBCProp2->hide();

    // load() sets many widgets in a row; the flag keeps each of them from asking for a repaint,
    // and load() asks for one at its end.
    const auto redraw = [this] {
        if (!m_loading)
            picBCode->update();
    };
    connect(lstStyle, &QListWidget::currentRowChanged, this, &frmBarCodeTool::typeChanged);
    for (QCheckBox *box : {chkPrintText, chkBCProp, chkBCProp2})
        connect(box, &QCheckBox::toggled, this, redraw);
    connect(cboFont, &QComboBox::currentIndexChanged, this, redraw);
    connect(cboFontSize, &QComboBox::currentIndexChanged, this, redraw);
    connect(txtData, &QLineEdit::textChanged, this, redraw);
    connect(SSTab1, &QTabWidget::currentChanged, this, &frmBarCodeTool::tabChanged);
    connect(cmdSerial, &QPushButton::clicked, this, &frmBarCodeTool::cmdSerial_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmBarCodeTool::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmBarCodeTool::cmdCancel_Click);
}

// Fills the dialog from a stored barcode, or from the settings when value is empty, as for a new
// one. The steps depend on their order: the type first, then its option ticks, then the data and
// its tab.
void frmBarCodeTool::load(
    qint16 style, int property, const QString &value, const QString &defaultFontName, int defaultFontSize)
{
    m_loading = true;
    QString data;
    if (value.isEmpty()) {
        style = qint16(Setting::barcodeStyle(style));
        property = Setting::barcodeProperty(property);
        m_fontName = Setting::barcodeFontName(defaultFontName);
        m_fontSize = Setting::barcodeFontSize(defaultFontSize);
    } else {
        // The stored text carries font name, font size and data in one string; cmdOK_Click() joins
        // them again.
        const BarcodeContent content = splitBarcodeContent(value);
        m_fontName = content.fontName;
        m_fontSize = content.fontSize;
        data = content.data;
    }

    ListSource &list = ListSource::instance();
    bool listed = false;
    cboField->clear();
    cboField->addItems(list.wlGetFieldList(false, &listed));
    cboField->setEnabled(listed);
    // No field is chosen to begin with, and cmdOK_Click() refuses the field tab until one is.
    cboField->setCurrentIndex(-1);
    lblListName->setText(listed ? QFileInfo(list.DataDBPath).fileName() : BarcodeTexts::NoList);

    // A type outside the table is left unchosen.
    lstStyle->setCurrentRow(style >= 0 && style < BarcodeTypeCount ? style : -1);
    m_loading = false;
    // Called directly because the list emits no signal when the row stays the same. It clears both
    // option boxes, so it has to come before the ticks are restored below.
    typeChanged();
    m_loading = true;
    // All three bits, shown or not: the first option of the UPC types is drawn though
    // the dialog has no box for it, and it must survive an edit.
    chkPrintText->setChecked(property & ShowTextBit);
    chkBCProp->setChecked(property & FirstOptionBit);
    chkBCProp2->setChecked(property & SecondOptionBit);

    lblSerial->setText(BarcodeTexts::NoSerialYet);
    txtData->clear();
    int tab = FixedTab;
    if (data.startsWith(QLatin1String("{#"))) {
        tab = FieldTab;
        // The name is what stands between "{#" and "}": "{#Code}" has 7 characters and leaves 4. A
        // name missing from the list gives -1, so no field is chosen.
        cboField->setCurrentIndex(cboField->findText(data.mid(2, data.size() - 3), Qt::MatchExactly));
    } else if (data.startsWith(QLatin1String("{$"))) {
        tab = SerialTab;
        lblSerial->setText(data.mid(2, data.size() - 3));
    } else {
        txtData->setText(data);
    }
    // Still under m_loading, so tabChanged() returns at once and a stored barcode does not open
    // the serial-number dialog.
    SSTab1->setCurrentIndex(tab);

    // A font or size that the boxes do not offer gives index -1. chosenFontName() and
    // chosenFontSize() then fall back on the stored values, so an edit does not replace them.
    cboFont->setCurrentIndex(cboFont->findText(m_fontName, Qt::MatchFixedString));
    cboFontSize->setCurrentIndex(cboFontSize->findText(QString::number(m_fontSize), Qt::MatchExactly));
    m_loading = false;
    picBCode->update();
}

int frmBarCodeTool::currentType() const
{
    // Anything but a row of the type table becomes -1, the value that drawPreview(), cmdOK_Click()
    // and cmdCancel_Click() test for.
    const int row = lstStyle->currentRow();
    return row >= 0 && row < BarcodeTypeCount ? row : -1;
}

void frmBarCodeTool::typeChanged()
{
    // Runs while loading as well; only the repaint is held back. Choosing another type clears the
    // ticks of both option boxes.
    ShowBarcodeOptions(lstStyle, chkBCProp, chkBCProp2, lblBCProp);
    if (!m_loading)
        picBCode->update();
}

void frmBarCodeTool::tabChanged(int tab)
{
    if (m_loading)
        return;
    // Opening the serial tab with nothing defined goes straight to the serial-number dialog. If it
    // is cancelled the caption stays as it was, and cmdOK_Click() asks for a definition.
    if (tab == SerialTab && lblSerial->text() == BarcodeTexts::NoSerialYet)
        cmdSerial_Click();
    picBCode->update();
}

QString frmBarCodeTool::chosenFontName() const
{
    // Index -1 means that the stored font is not in the list, or that nothing was chosen, and the
    // loaded name stands.
    return cboFont->currentIndex() >= 0 ? cboFont->currentText() : m_fontName;
}

int frmBarCodeTool::chosenFontSize() const
{
    return cboFontSize->currentIndex() >= 0 ? cboFontSize->currentText().toInt() : m_fontSize;
}

// Gives the preview something to draw in every state: "0" replaces an empty value, an undefined
// serial number and a list field, whose records are not read here.
QString frmBarCodeTool::previewData() const
{
    switch (SSTab1->currentIndex()) {
    case FixedTab: {
        const QString text = txtData->text();
        return text.isEmpty() ? QStringLiteral("0") : text;
    }
    case SerialTab:
        if (lblSerial->text() != BarcodeTexts::NoSerialYet)
            return SerialValue(lblSerial->text(), 0);
        return QStringLiteral("0");
    default:
        return QStringLiteral("0");
    }
}

void frmBarCodeTool::drawPreview(QWidget *box)
{
    QPainter painter(box);
    painter.fillRect(box->rect(), Qt::white);
    const int type = currentType();
    // Without a type the box stays white. This return comes before the shared values are touched,
    // so there is nothing to restore.
    if (type < 0)
        return;
    // Twips per pixel: 1440 / 96 = 15 at 96 dpi, which is also the fallback when the device
    // reports no resolution.
    const double tx = box->logicalDpiX() > 0 ? 1440.0 / box->logicalDpiX() : 15.0;
    const double ty = box->logicalDpiY() > 0 ? 1440.0 / box->logicalDpiY() : 15.0;

    // The renderer reads the shared scale and job mode: the preview is drawn at 100 %
    // outside any print job, and the designer's values come back afterwards.
    ScaleValues &scale = sharedScale();
    // Copied by value, since scale and state are references to the shared objects. A return added
    // between here and the restoring lines would leave the designer with the preview's scale.
    const ScaleValues savedScale = scale;
    RenderState &state = renderState();
    const RenderState savedState = state;
    scale.ViewScale = 1.0f;
    scale.PixelTwipsX = float(tx);
    scale.PixelTwipsY = float(ty);
    state = RenderState();
    // The size is passed in twips: a box 280 pixels wide at 15 twips per pixel is 4200.
    DrawBarcode(painter, 0, 0, box->width() * tx, box->height() * ty, previewData(), type,
        chkPrintText->isChecked(), chkBCProp->isChecked(), chkBCProp2->isChecked(), chosenFontName(),
        chosenFontSize());
    scale = savedScale;
    state = savedState;
}

void frmBarCodeTool::cmdSerial_Click()
{
    // An existing definition is offered for editing; the placeholder caption does not begin with a
    // digit and gives the default fields.
    SerialNumberFields fields = serialDefinitionFields(lblSerial->text());
    if (!snGetSerialNum(this, &fields)) {
        picBCode->update();
        return;
    }
    // A refusal returns before the caption is set, so the former definition stays. With no type
    // chosen the check accepts, and cmdOK_Click() asks for the type later.
    switch (checkBarcodeSerial(currentType(), fields)) {
    case SerialCheck::NotDigits:
        showMessage(MessageIcon::Information, BarcodeTexts::InputTypeTitle, BarcodeTexts::DigitsOnly);
        return;
    case SerialCheck::BlankFill:
        showMessage(MessageIcon::Information, BarcodeTexts::InputTypeTitle, BarcodeTexts::NoBlankFill);
        return;
    case SerialCheck::Accepted:
        break;
    }
    // The caption is the stored definition: the preview and cmdOK_Click() read it from here.
    lblSerial->setText(serialDefinition(fields));
    picBCode->update();
}

// Checks the type, then the data of the open tab; the other tabs are ignored. A refusal returns
// with the dialog still open and the results unwritten.
void frmBarCodeTool::cmdOK_Click()
{
    const int type = currentType();
    if (type < 0) {
        showMessage(MessageIcon::Warning, BarcodeTexts::NoTypeTitle, BarcodeTexts::NoType);
        return;
    }
    QString data;
    switch (SSTab1->currentIndex()) {
    case FieldTab:
        if (!cboField->isEnabled() || cboField->currentIndex() < 0) {
            showMessage(MessageIcon::Critical, BarcodeTexts::FieldTitle, BarcodeTexts::NoField);
            return;
        }
        // The braces and the mark after the first one tell load() which tab the data belongs to.
        data = QStringLiteral("{#") + cboField->currentText() + QLatin1Char('}');
        break;
    case SerialTab:
        // Nothing defined yet: the caption is no definition, and storing it would give
        // a serial number nobody asked for.
        if (lblSerial->text() == BarcodeTexts::NoSerialYet) {
            showMessage(
                MessageIcon::Information, BarcodeTexts::SerialMissingTitle, BarcodeTexts::SerialMissing);
            return;
        }
        data = QStringLiteral("{$") + lblSerial->text() + QLatin1Char('}');
        break;
    default:
        data = txtData->text();
        switch (checkFixedBarcodeData(type, data)) {
        case FixedDataCheck::NotDigits:
            showMessage(MessageIcon::Information, BarcodeTexts::InputTypeTitle, BarcodeTexts::DigitsOnly);
            return;
        case FixedDataCheck::WrongLength:
            // A wrong length is the user's decision: Ok stores the value as typed, any other
            // answer goes back to the dialog.
            if (showMessage(MessageIcon::Question, BarcodeTexts::LengthTitle, barcodeLengthQuestion(type),
                    MessageButtonSet::OkCancel)
                != MessageButton::Ok)
                return;
            break;
        case FixedDataCheck::Accepted:
            break;
        }
        break;
    }
    // The results are set together once no check can refuse any more, so they always describe one
    // accepted state.
    m_style = qint16(type);
    m_property = (chkPrintText->isChecked() ? ShowTextBit : 0) | (chkBCProp->isChecked() ? FirstOptionBit : 0)
        | (chkBCProp2->isChecked() ? SecondOptionBit : 0);
    m_value = joinBarcodeContent({chosenFontName(), chosenFontSize(), data});
    // wlGetBarCode() goes by this flag and ignores what exec() returns.
    m_confirmed = true;
    accept();
}

void frmBarCodeTool::cmdCancel_Click()
{
    // This message does not hold the dialog open; it closes as cancelled after it.
    if (currentType() < 0)
        showMessage(MessageIcon::Warning, BarcodeTexts::NoTypeTitle, BarcodeTexts::NoType);
    m_confirmed = false;
    reject();
}

// Style, properties and value serve as both input and output. They are written only after a
// confirmed dialog, so false means the caller's values are unchanged.
bool wlGetBarCode(
    QWidget *parent, qint16 &vStyle, float &vBarCodeProp, float vLineWeight, float vValidate, QString &vValue)
{
    Q_UNUSED(vLineWeight)
    Q_UNUSED(vValidate)
    const DefaultTextFont font = designerDefaultFont(parent);
    frmBarCodeTool dialog(parent);
    // The option bits travel as a float and are rounded to the nearest whole number before the
    // bits are tested.
    dialog.load(vStyle, int(std::nearbyint(vBarCodeProp)), vValue, font.name, font.size);
    dialog.exec();
    if (!dialog.confirmed())
        return false;
    vStyle = dialog.style();
    vBarCodeProp = float(dialog.property());
    vValue = dialog.value();
    return true;
}

// Has to run before the designer uses these two hooks, since it is what fills them in.
void installBarcodeDialogs()
{
    DesignerDialogs &dialogs = designerDialogs();
    dialogs.barcodeDialog = [](QWidget *parent, LabelObject *object) {
        if (!object)
            return false;
        // Tag, Tag2 and Cont are bound by reference, so confirming the dialog changes the object
        // itself. Tag3 goes in by value and does not come back.
        return wlGetBarCode(parent, object->Tag, object->Tag2, object->Tag3, 0.0f, object->Cont);
    };
    dialogs.snGetSerialNum = [](QWidget *parent, SerialNumberFields *fields) {
        return snGetSerialNum(parent, fields);
    };
}
