#pragma once

#include "dialogs/scantypes.h"

#include <QList>
#include <QMutex>
#include <QString>

#include <atomic>

// Scanners and cameras through SANE, as the scanner helper (solbit-scan) uses them:
// the devices there are, and one picture from the chosen one written as a BMP file.
// Both calls block while the device works. SANE drivers run in the helper's process,
// never in the program's: a driver that hangs or crashes takes only the helper with
// it, and the program stops it (scanclient.h). SANE is used by one call at a time.

// The devices SANE finds (local and network); NoScanner when there are none.
ScanOutcome findScanners(QList<ScannerDevice> *devices);

// One picture from a device, written under fileName as a Windows bitmap. run() does
// the work on the calling thread; cancel() may come from any other thread at any time.
class ScanJob
{
public:
    ScanJob(const ScanSettings &settings, const QString &fileName);
    ScanJob(const ScanJob &) = delete;
    ScanJob &operator=(const ScanJob &) = delete;

    ScanOutcome run();

    // Stops the scan: sane_cancel right away from the calling thread (SANE allows it at
    // any time, also while the worker waits in the driver); the worker writes nothing
    // and reports Cancelled.
    void cancel();
    bool cancelRequested() const { return m_cancel.load(); }

    // How far the scan is, 0 to 100; -1 while the length of the picture is unknown.
    int percent() const { return m_percent.load(); }

private:
    ScanOutcome scan(void *handle);
    void setHandle(void *handle);

    ScanSettings m_settings;
    QString m_fileName;
    std::atomic<bool> m_cancel{false};
    std::atomic<int> m_percent{-1};
    QMutex m_handleMutex;
    void *m_handle = nullptr;
};

// The message of a SANE status, in Korean.
QString scanStatusText(int saneStatus);
