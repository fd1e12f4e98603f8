/*
 * Runs the two scanner operations of the picture dialog: a ScanClient does the work while
 * frmScanProgress is shown, and the outcome becomes a ScannerResult code. Choosing a source stores
 * the picked device and values in currentScanSettings(), which the next acquisition hands to the
 * client.
 */
#include "dialogs/scannerwindows.h"

#include "dialogs/frmscanprogress.h"
#include "dialogs/frmscansource.h"
#include "dialogs/scanclient.h"
#include "shell/message.h"

ScanSettings &currentScanSettings()
{
    static ScanSettings settings;
    return settings;
}

int ScannerSelectImageSource(QWidget *owner)
{
    // The client is declared outside the block, so its outcome and devices can still be read once
    // the progress window is destroyed.
    ScanClient client;
    {
        frmScanProgress progress(owner, QStringLiteral("스캐너를 찾고 있습니다..."), &client, false);
        client.startFind();
        progress.run();
    }
    if (client.outcome().status != ScanStatus::Ok || client.devices().isEmpty())
        return ScannerNotFound;
    frmScanSource dialog(owner, client.devices(), currentScanSettings());
    if (dialog.exec() != QDialog::Accepted)
        return ScannerCancelled;
    currentScanSettings() = dialog.settings();
    return ScannerOk;
}

int ScannerAcquireToFilename(QWidget *owner, const QString &fileName)
{
    ScanClient client;
    {
        frmScanProgress progress(owner, QStringLiteral("스캔하는 중입니다..."), &client, true);
        client.startScan(currentScanSettings(), fileName);
        progress.run();
    }
    const ScanOutcome outcome = client.outcome();
    switch (outcome.status) {
    case ScanStatus::Ok:
        return ScannerOk;
    case ScanStatus::NoScanner:
        return ScannerNotFound;
    case ScanStatus::Cancelled:
        return ScannerCancelled;
    case ScanStatus::Failed:
        break;
    }
    // Only Failed gets here, which is why ScannerFailed means the user has already seen the
    // reason.
    showMessage(MessageIcon::Critical, QString(), outcome.message);
    return ScannerFailed;
}
