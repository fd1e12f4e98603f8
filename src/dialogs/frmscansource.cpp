/*
 * Asks which scanner to use and with which colour mode and resolution. The constructor fills the
 * lists and preselects the given settings, and settings() turns the selected rows back into
 * values. That translation is by position: device rows follow m_devices, and the combo boxes
 * follow colorChoices() and resolutionChoices(). An entry added to a box must therefore keep the
 * order of its list, or carry its own value as the extra resolution does.
 */
#include "dialogs/frmscansource.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The list is built once and shared, so the constructor and settings() see the same order.
const QList<std::pair<ScanColor, QString>> &colorChoices()
{
    static const QList<std::pair<ScanColor, QString>> choices = {
        {ScanColor::Color, QStringLiteral("컬러")},
        {ScanColor::Gray, QStringLiteral("회색조")},
        {ScanColor::LineArt, QStringLiteral("흑백")},
        {ScanColor::DeviceDefault, QStringLiteral("스캐너 기본값")},
    };
    return choices;
}

const QList<int> &resolutionChoices()
{
    // 0 stands for the scanner's own default and gets a caption in place of a dpi number.
    static const QList<int> choices = {75, 100, 150, 200, 300, 600, 0};
    return choices;
}

} // namespace

frmScanSource::frmScanSource(QWidget *parent, const QList<ScannerDevice> &devices, const ScanSettings &settings)
    : QDialog(parent), m_devices(devices)
{
    setObjectName(QStringLiteral("frmScanSource"));
    setWindowTitle(QStringLiteral("스캐너 선택"));

    lstSource = new QListWidget(this);
    lstSource->setObjectName(QStringLiteral("lstSource"));
    lstSource->setMinimumSize(420, 140);
    // The first device stays selected when the saved one is not among those found. With no devices
    // the list has no current row, and cmdOK_Click() then refuses to close.
    int current = 0;
    for (int i = 0; i < devices.size(); ++i) {
        lstSource->addItem(devices[i].displayName());
        if (devices[i].name == settings.device)
            current = i;
    }
    lstSource->setCurrentRow(current);

    cboColor = new QComboBox(this);
    cboColor->setObjectName(QStringLiteral("cboColor"));
    for (const auto &[color, caption] : colorChoices()) {
        cboColor->addItem(caption);
        // If no entry matches, the box stays on its first entry, which a combo box selects by
        // itself when it is filled.
        if (color == settings.color)
            cboColor->setCurrentIndex(cboColor->count() - 1);
    }
    cboResolution = new QComboBox(this);
    cboResolution->setObjectName(QStringLiteral("cboResolution"));
    for (int dpi : resolutionChoices()) {
        cboResolution->addItem(dpi > 0 ? QStringLiteral("%1 dpi").arg(dpi) : QStringLiteral("스캐너 기본값"));
        if (dpi == settings.resolution)
            cboResolution->setCurrentIndex(cboResolution->count() - 1);
    }
    // A resolution set elsewhere that the list does not have is kept as it is.
    if (!resolutionChoices().contains(settings.resolution)) {
        // The value is stored as item data because this entry has no counterpart in
        // resolutionChoices(). With 240 dpi, for example, it becomes index 7, just past the seven
        // fixed entries.
        cboResolution->addItem(QStringLiteral("%1 dpi").arg(settings.resolution), settings.resolution);
        cboResolution->setCurrentIndex(cboResolution->count() - 1);
    }

    cmdOK = new QPushButton(QStringLiteral("선택"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("취소"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("색상(&C):"), cboColor);
    form->addRow(QStringLiteral("해상도(&R):"), cboResolution);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    auto *caption = new QLabel(QStringLiteral("그림을 가져올 장치(&S):"), this);
    caption->setBuddy(lstSource);
    layout->addWidget(caption);
    layout->addWidget(lstSource);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, &frmScanSource::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // A double click confirms through the same check as the button.
    connect(lstSource, &QListWidget::itemDoubleClicked, this, &frmScanSource::cmdOK_Click);
}

ScanSettings frmScanSource::settings() const
{
    ScanSettings s;
    const int row = lstSource->currentRow();
    // Fields whose row is out of range keep the defaults of ScanSettings.
    if (row >= 0 && row < m_devices.size())
        s.device = m_devices[row].name;
    const int color = cboColor->currentIndex();
    if (color >= 0 && color < colorChoices().size())
        s.color = colorChoices()[color].first;
    const int resolution = cboResolution->currentIndex();
    // Indexes 0 to 6 are looked up in the fixed list. A higher one is the added entry, whose
    // number comes from its item data: index 7 gives back the 240 of the example above.
    if (resolution >= 0 && resolution < resolutionChoices().size())
        s.resolution = resolutionChoices()[resolution];
    else
        s.resolution = cboResolution->currentData().toInt();
    return s;
}

void frmScanSource::cmdOK_Click()
{
    if (lstSource->currentRow() < 0)
        return;
    accept();
}
