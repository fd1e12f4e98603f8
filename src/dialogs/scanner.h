#pragma once

#include <QList>
#include <QMutex>
#include <QString>

#include <atomic>

// Scanners and cameras through SANE. What the picture dialog needs of them is small:
// the devices there are, and one picture from the chosen one written as a BMP file.
// Both calls block while the device works, so the windows run them on a worker thread
// (scannerwindows.h); nothing here touches a window. SANE is used by one call at a
// time in the whole program; a second call waits for the first.

struct ScannerDevice
{
    QString name; // SANE's device name ("test:0", "epson2:libusb:001:004")
    QString vendor;
    QString model;
    QString type; // "flatbed scanner", "virtual device" …
    // What the user picks from: vendor, model and type, then the name.
    QString displayName() const;
};

enum class ScanColor { DeviceDefault, Color, Gray, LineArt };

// How the next picture is scanned. A device or value the scanner does not know is left
// to the scanner: the nearest resolution it offers, its own mode.
struct ScanSettings
{
    QString device; // empty: the first device found
    ScanColor color = ScanColor::Color;
    int resolution = 150; // dots per inch; 0: the scanner's own
};

enum class ScanStatus {
    Ok,
    NoScanner, // SANE cannot start, finds no device, or the device cannot be found
    Cancelled,
    Failed, // message says why
};

struct ScanOutcome
{
    ScanStatus status = ScanStatus::Ok;
    QString message; // Korean, for Failed
};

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

    // Asks the scan to stop: the worker stops the device (sane_cancel) as soon as the
    // device hands over its next piece of data, writes nothing and reports Cancelled.
    void cancel();
    // For a device that hands over nothing (warming up, waiting for a button):
    // sane_cancel right away from the calling thread, which SANE allows at any time.
    void cancelNow();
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
