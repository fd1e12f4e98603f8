#include "dialogs/scannerwindows.h"

#include "dialogs/frmscanprogress.h"
#include "dialogs/frmscansource.h"
#include "shell/message.h"

ScanSettings &currentScanSettings()
{
    static ScanSettings settings;
    return settings;
}

int ScannerSelectImageSource(QWidget *owner)
{
    QList<ScannerDevice> devices;
    ScanOutcome outcome;
    {
        frmScanProgress progress(owner, QStringLiteral("스캐너를 찾고 있습니다..."),
            [&outcome, &devices] { outcome = findScanners(&devices); });
        progress.run();
    }
    if (outcome.status != ScanStatus::Ok)
        return ScannerNotFound;
    frmScanSource dialog(owner, devices, currentScanSettings());
    if (dialog.exec() != QDialog::Accepted)
        return ScannerCancelled;
    currentScanSettings() = dialog.settings();
    return ScannerOk;
}

int ScannerAcquireToFilename(QWidget *owner, const QString &fileName)
{
    ScanJob job(currentScanSettings(), fileName);
    ScanOutcome outcome;
    {
        frmScanProgress progress(
            owner, QStringLiteral("스캔하는 중입니다..."), [&outcome, &job] { outcome = job.run(); }, &job);
        progress.run();
    }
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
    showMessage(MessageIcon::Critical, QString(), outcome.message);
    return ScannerFailed;
}
