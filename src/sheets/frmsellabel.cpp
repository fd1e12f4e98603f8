/*
 * Drives the sheet dialog through a chain of signals. A category change refills the list, the row
 * selected there becomes the catalog's current record, and ApplyPreset turns that record into the
 * working sheet, the info fields and the picture. Every step reads the catalog's current record,
 * so the selected row and that record have to move together. The working sheet stays inside the
 * dialog until SelLabel copies it into the design after confirmation. SelLabel calls load()
 * between construction and exec(), since the constructor only builds and connects the widgets.
 */
#include "sheets/frmsellabel.h"

#include "document/designdocument.h"
#include "document/designerlink.h"
#include "document/scalevalues.h"
#include "sheets/sheetpreviewbox.h"
#include "shell/message.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
// The preview box of the catalog, in twips.
constexpr int PreviewWidthTwips = 3840;
constexpr int PreviewHeightTwips = 4245;

// These fields only display preset data: they are read-only and take no focus, so the Tab key
// passes over them.
QLineEdit *infoField(const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    edit->setAlignment(Qt::AlignRight);
    edit->setMaximumWidth(80);
    return edit;
}

QFont listFont()
{
    // Names are padded to one width; a fixed-pitch face keeps the descriptions in line.
    QFont font(QStringLiteral("NanumGothicCoding"));
    // QFontInfo describes the font the system really supplies, so a substitute for a face that is
    // not installed is noticed here and replaced by the system's fixed-pitch font.
    if (!QFontInfo(font).fixedPitch())
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    return font;
}
} // namespace

frmSelLabel::frmSelLabel(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelLabel"));
    setWindowTitle(QStringLiteral("라벨용지 선택"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    cboStyle = new QComboBox(this);
    cboStyle->setObjectName(QStringLiteral("cboStyle"));
    lstPset = new QListWidget(this);
    lstPset->setObjectName(QStringLiteral("lstPset"));
    lstPset->setFont(listFont());
    lstPset->setMinimumWidth(430);
    picLabel
        = new SheetPreviewBox(PreviewWidthTwips, PreviewHeightTwips, palette().color(QPalette::Window), this);
    picLabel->setObjectName(QStringLiteral("picLabel"));

    cboDirect = new QComboBox(this);
    cboDirect->setObjectName(QStringLiteral("cboDirect"));
    // The order matters: ApplyPreset and cboDirect_Click take index 0 as upright and index 1 as
    // landscape.
    cboDirect->addItems({QStringLiteral("세로"), QStringLiteral("가로")});
    cboType = new QComboBox(this);
    cboType->setObjectName(QStringLiteral("cboType"));
    // Index 0 stands for a 형식 of zero and index 1 for any other value, as ApplyPreset sets it.
    cboType->addItems({QStringLiteral("쉬트"), QStringLiteral("연속")});

    txtPageWidth = infoField(QStringLiteral("txtPageWidth"), this);
    txtPageHeight = infoField(QStringLiteral("txtPageHeight"), this);
    txtTopMargin = infoField(QStringLiteral("txtTopMargin"), this);
    txtLeftMargin = infoField(QStringLiteral("txtLeftMargin"), this);
    txtCols = infoField(QStringLiteral("txtCols"), this);
    txtRows = infoField(QStringLiteral("txtRows"), this);
    txtWidth = infoField(QStringLiteral("txtWidth"), this);
    txtHeight = infoField(QStringLiteral("txtHeight"), this);
    txtVPitch = infoField(QStringLiteral("txtVPitch"), this);
    txtHPitch = infoField(QStringLiteral("txtHPitch"), this);
    txtShape = infoField(QStringLiteral("txtShape"), this);

    cmdOK = new QPushButton(QStringLiteral("확인"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("취소"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    // Left: category and presets. Middle: the picture. Right: paper and label data.
    auto *left = new QVBoxLayout;
    auto *styleRow = new QHBoxLayout;
    styleRow->addWidget(new QLabel(QStringLiteral("구분"), this));
    styleRow->addWidget(cboStyle, 1);
    left->addLayout(styleRow);
    left->addWidget(new QLabel(QStringLiteral("규격"), this));
    left->addWidget(lstPset, 1);

    auto *middle = new QVBoxLayout;
    middle->addWidget(new QLabel(QStringLiteral("미리보기"), this));
    middle->addWidget(picLabel);
    middle->addStretch(1);

    auto *paper = new QGroupBox(QStringLiteral("용지 정보"), this);
    auto *paperForm = new QFormLayout(paper);
    paperForm->addRow(QStringLiteral("방향"), cboDirect);
    paperForm->addRow(QStringLiteral("형식"), cboType);
    paperForm->addRow(QStringLiteral("너비"), txtPageWidth);
    paperForm->addRow(QStringLiteral("높이"), txtPageHeight);
    paperForm->addRow(QStringLiteral("위쪽 여백"), txtTopMargin);
    paperForm->addRow(QStringLiteral("왼쪽 여백"), txtLeftMargin);

    auto *label = new QGroupBox(QStringLiteral("라벨 정보"), this);
    auto *labelForm = new QFormLayout(label);
    labelForm->addRow(QStringLiteral("열 수"), txtCols);
    labelForm->addRow(QStringLiteral("행 수"), txtRows);
    labelForm->addRow(QStringLiteral("너비"), txtWidth);
    labelForm->addRow(QStringLiteral("높이"), txtHeight);
    labelForm->addRow(QStringLiteral("상하 간격"), txtVPitch);
    labelForm->addRow(QStringLiteral("좌우 간격"), txtHPitch);
    labelForm->addRow(QStringLiteral("모양"), txtShape);

    auto *right = new QVBoxLayout;
    right->addWidget(paper);
    right->addWidget(label);
    auto *unit = new QLabel(QStringLiteral("단위(mm)"), this);
    unit->setAlignment(Qt::AlignRight);
    right->addWidget(unit);
    right->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    right->addLayout(buttons);

    auto *top = new QHBoxLayout(this);
    top->addLayout(left, 1);
    top->addLayout(middle);
    top->addLayout(right);

    // Connected only after the combo boxes have their fixed entries, because adding the first
    // entry already changes the current index and would call the slots.
    connect(cboStyle, &QComboBox::currentIndexChanged, this, &frmSelLabel::cboStyle_Click);
    connect(lstPset, &QListWidget::currentRowChanged, this, &frmSelLabel::lstPset_Click);
    connect(cboDirect, &QComboBox::currentIndexChanged, this, &frmSelLabel::cboDirect_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmSelLabel::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

frmSelLabel::~frmSelLabel() = default;

// The order is fixed: setPSet fills the list that preSetting then searches for the design's sheet.
void frmSelLabel::load()
{
    // The design's sheet, before filling the list makes its first entry the working one.
    m_designSheet = TheDesign().Sheet;
    setPSet();
    preSetting();
}

// Opens the catalog and fills the category box and the list. After a failure it returns with both
// still empty and OK disabled.
void frmSelLabel::setPSet()
{
    const QString path = PresetCatalog::wlMdbPath();
    // Without the catalog the dialog offers nothing and can only be cancelled.
    cmdOK->setEnabled(false);
    if (!QFileInfo(path).isFile()) {
        showMessage(MessageIcon::Critical, QString(), PresetCatalog::missingFileMessage(path));
        return;
    }
    if (!m_catalog.open(path)) {
        showMessage(MessageIcon::Critical, QString(), m_catalog.lastError().description);
        return;
    }
    cmdOK->setEnabled(true);
    {
        // A category without presets would list nothing: it is not offered.
        const QSignalBlocker block(cboStyle);
        // With signals blocked, clearing and refilling the box does not start a listing for each
        // index change; the single ListPresets call below does it once.
        cboStyle->clear();
        const QStringList names = PresetCatalog::categories();
        // Each entry carries its category number, since unused categories make row and number
        // differ: with only categories 1 and 3 in use, rows 0, 1 and 2 carry 0, 1 and 3.
        for (int category : m_catalog.categoriesInUse())
            cboStyle->addItem(names.at(category), category);
        cboStyle->setCurrentIndex(0);
    }
    ListPresets(true);
}

// Refills the list with every preset or with those of the chosen category, then selects the first
// entry. A failed query leaves the old entries standing.
void frmSelLabel::ListPresets(bool all)
{
    if (!m_catalog.isOpen())
        return;
    QList<PresetEntry> entries;
    if (!m_catalog.listPresets(all ? 0 : cboStyle->currentData().toInt(), &entries)) {
        showMessage(MessageIcon::Critical, QString(), m_catalog.lastError().description);
        return;
    }
    {
        const QSignalBlocker block(lstPset);
        lstPset->clear();
        for (const PresetEntry &e : std::as_const(entries)) {
            // Giving the list as parent appends the item and hands over its ownership.
            auto *item = new QListWidgetItem(e.text, lstPset);
            item->setData(Qt::UserRole, e.number);
        }
    }
    // Signals are live again here, so this selection runs lstPset_Click, which applies the first
    // preset.
    if (lstPset->count() > 0)
        lstPset->setCurrentRow(0);
}

// Builds the working sheet from the catalog's current record and shows it. The sheet is turned for
// landscape, while the info fields keep the measures as the record stores them. Without a current
// record nothing changes.
void frmSelLabel::ApplyPreset(bool landscape)
{
    if (!m_catalog.hasCurrent())
        return;
    // Setting cboDirect below emits its signal at once; the guard stops cboDirect_Click from
    // entering this method again.
    m_guard = true;
    const PresetRow row = m_catalog.currentRow();
    const QListWidgetItem *item = lstPset->currentItem();
    // The sheet is named after the whole list entry, description included, which is the text
    // preSetting later looks for.
    m_sheet = PresetCatalog::sheetFromPreset(row, landscape, item ? item->text() : QString());

    const PresetInfo info = PresetCatalog::infoFromPreset(row, landscape);
    txtPageWidth->setText(info.pageWidth);
    txtPageHeight->setText(info.pageHeight);
    txtTopMargin->setText(info.topMargin);
    txtLeftMargin->setText(info.leftMargin);
    txtCols->setText(info.cols);
    txtRows->setText(info.rows);
    txtWidth->setText(info.width);
    txtHeight->setText(info.height);
    txtVPitch->setText(info.vPitch);
    txtHPitch->setText(info.hPitch);
    txtShape->setText(info.shape);
    cboDirect->setCurrentIndex(landscape ? 1 : 0);
    cboType->setCurrentIndex(row.형식 != 0 ? 1 : 0);

    drawPreview();
    m_guard = false;
}

// Finds the design's sheet by name; the first entry starting with the trimmed name wins. Trimming
// matters for an entry without a description: "L1" is listed with ten blanks after it, and "L1"
// still matches its start.
void frmSelLabel::preSetting()
{
    // The catalog opens on the design's own sheet, in its orientation; a sheet that is
    // no preset (or an empty design) leaves the first entry.
    const QString name = m_designSheet.이름.trimmed();
    int found = -1;
    for (int i = 0; i < lstPset->count() && !name.isEmpty(); ++i) {
        if (lstPset->item(i)->text().startsWith(name)) {
            found = i;
            break;
        }
    }
    if (found >= 0) {
        lstPset->setCurrentRow(found);
        // Selecting the row has applied the preset in its own orientation, so it is applied a
        // second time only when the design's sheet is turned the other way.
        if (m_catalog.hasCurrent() && m_catalog.currentRow().방향 != m_designSheet.방향)
            ApplyPreset(m_designSheet.방향);
        lstPset->scrollToItem(lstPset->item(found), QAbstractItemView::PositionAtCenter);
    }
    if (lstPset->count() > 0 && lstPset->currentRow() < 0)
        lstPset->setCurrentRow(0);
    // Needed when no preset was applied, as after a failed open: the picture then shows the
    // working sheet in its initial state.
    drawPreview();
}

void frmSelLabel::drawPreview()
{
    picLabel->draw(m_sheet, 0, 0);
}

// With the focus on the list, the arrow keys step through the presets as soon as the dialog
// appears.
void frmSelLabel::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    lstPset->setFocus();
}

// The index is -1 when the box has no current entry. Category number 0 stands for all presets.
void frmSelLabel::cboStyle_Click(int index)
{
    if (index >= 0)
        ListPresets(cboStyle->itemData(index).toInt() == 0);
}

// Row -1, no selection, yields no item and is ignored. findPreset has to come first, because it
// moves the catalog to the record that ApplyPreset reads. A newly selected preset starts in its
// own stored orientation.
void frmSelLabel::lstPset_Click(int row)
{
    const QListWidgetItem *item = lstPset->item(row);
    if (!item)
        return;
    if (m_catalog.findPreset(item->data(Qt::UserRole).toInt()))
        ApplyPreset(m_catalog.currentRow().방향);
}

// Applies the current preset again in the orientation the user picked; changes made by ApplyPreset
// itself are held off by the guard.
void frmSelLabel::cboDirect_Click(int index)
{
    if (m_guard)
        return;
    ApplyPreset(index == 1);
}

// Only this path sets the result, so Cancel, Escape and the close button all count as not
// confirmed.
void frmSelLabel::cmdOK_Click()
{
    m_result = true;
    accept();
}

bool SelLabel(QWidget *parent)
{
    frmSelLabel dialog(parent);
    dialog.load();
    dialog.exec();
    DesignDocument &design = TheDesign();
    if (dialog.confirmed()) {
        // Replaces the design's sheet as a whole, so StartLabel goes back to 1 and EWidth and
        // EHeight to 0, as sheetFromPreset sets them.
        design.Sheet = dialog.workingSheet();
        if (DesignerLink *designer = designerLink())
            designer->setLabelStyleText(design.Sheet.이름);
    }
    // The shadow of the design surface follows the design's sheet, whatever was chosen.
    const QScreen *screen = dialog.screen();
    // An inch has 1440 twips, so a 96 dpi screen gives 15 twips a pixel and a 120 dpi screen 12.
    // Without a usable screen 15 is assumed.
    const double twipsPerPixel
        = screen && screen->logicalDotsPerInchX() > 0 ? 1440.0 / screen->logicalDotsPerInchX() : 15.0;
    sharedScale().ShadowOffset
        = ComputeShadowOffset(design.Sheet.Width, design.Sheet.Height, float(twipsPerPixel));
    return dialog.confirmed();
}
