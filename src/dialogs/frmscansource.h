#pragma once

#include "dialogs/scantypes.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QListWidget;
class QPushButton;

// "스캐너 선택": the device the next pictures come from, in colour, grey or black and
// white, at a resolution. Values a device does not offer are brought to its nearest
// own when the picture is taken.
class frmScanSource : public QDialog
{
    Q_OBJECT
public:
    frmScanSource(QWidget *parent, const QList<ScannerDevice> &devices, const ScanSettings &settings);

    // The choice; valid after the window was confirmed.
    ScanSettings settings() const;

    void cmdOK_Click();

    QListWidget *lstSource = nullptr;
    QComboBox *cboColor = nullptr;
    QComboBox *cboResolution = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

private:
    QList<ScannerDevice> m_devices;
};
