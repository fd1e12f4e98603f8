#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// What the program and its scanner helper (solbit-scan) say to each other: the
// devices there are, how the next picture is scanned, and how a scan ended.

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
    NoScanner, // no scanner library, no device, or the device cannot be found
    Cancelled,
    Failed, // message says why
};

struct ScanOutcome
{
    ScanStatus status = ScanStatus::Ok;
    QString message; // Korean, for Failed
};

// The helper's command line and its lines of output, one per line of text:
//   solbit-scan --list                      the devices, then the result
//   solbit-scan --scan FILE --device NAME --color N --resolution N
// Output: "device\t<name>\t<vendor>\t<model>\t<type>", "progress <0..100>", and last
// "result ok|noscanner|cancelled|failed\t<message>". The line "cancel" on its input
// stops a scan; so does the end of its input (the program is gone).
namespace ScanProtocol {
QStringList listArguments();
QStringList scanArguments(const ScanSettings &settings, const QString &fileName);
// false when the arguments are neither.
bool parseArguments(const QStringList &arguments, bool *list, ScanSettings *settings, QString *fileName);

QByteArray deviceLine(const ScannerDevice &device);
QByteArray progressLine(int percent);
QByteArray resultLine(const ScanOutcome &outcome);

enum class LineKind { Other, Device, Progress, Result };
LineKind parseLine(const QByteArray &line, ScannerDevice *device, int *percent, ScanOutcome *outcome);
} // namespace ScanProtocol
