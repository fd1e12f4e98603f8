/*
 * Turns devices, settings and outcomes into the command line and text lines that pass between the
 * program and the scanner helper, and reads them back. listArguments() and scanArguments() are
 * undone by parseArguments(); deviceLine(), progressLine() and resultLine() by parseLine(). Tabs
 * separate fields and a line break ends a line, so field() and escaped() keep both out of the
 * values. Apart from the list flag, the readers fill their outputs only for input they accept.
 */
#include "dialogs/scantypes.h"

#include <QStringList>

QString ScannerDevice::displayName() const
{
    QStringList parts;
    for (const QString &part : {vendor, model})
        if (!part.isEmpty())
            parts << part;
    QString text = parts.join(QLatin1Char(' '));
    if (!type.isEmpty())
        text += QStringLiteral(" (%1)").arg(type);
    // With vendor V, model M and type T this gives "V M (T) - name"; with all three empty it is
    // the bare name.
    return text.isEmpty() ? name : text + QStringLiteral(" - ") + name;
}

namespace {

// One field of a line: no tab or line break inside.
QByteArray field(const QString &text)
{
    QString t = text;
    t.replace(QLatin1Char('\t'), QLatin1Char(' '));
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return t.toUtf8();
}

// A message keeps its line breaks as "\n".
QByteArray escaped(const QString &text)
{
    QString t = text;
    // Backslashes are doubled first. Done after the line breaks, this would also double the
    // backslash of a fresh "\n", and the reader would get a backslash and an n.
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    t.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    t.replace(QLatin1Char('\t'), QLatin1Char(' '));
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return t.toUtf8();
}

QString unescaped(const QByteArray &bytes)
{
    const QString t = QString::fromUtf8(bytes);
    QString out;
    for (qsizetype i = 0; i < t.size(); ++i) {
        // A backslash takes the next character with it: n becomes a line break, another character
        // stands for itself. A single backslash at the very end is kept.
        if (t[i] == QLatin1Char('\\') && i + 1 < t.size()) {
            out += t[i + 1] == QLatin1Char('n') ? QChar(QLatin1Char('\n')) : t[i + 1];
            ++i;
        } else {
            out += t[i];
        }
    }
    return out;
}

} // namespace

namespace ScanProtocol {

QStringList listArguments()
{
    return {QStringLiteral("--list")};
}

QStringList scanArguments(const ScanSettings &settings, const QString &fileName)
{
    return {QStringLiteral("--scan"), fileName, QStringLiteral("--device"), settings.device,
        QStringLiteral("--color"), QString::number(int(settings.color)), QStringLiteral("--resolution"),
        QString::number(settings.resolution)};
}

bool parseArguments(const QStringList &arguments, bool *list, ScanSettings *settings, QString *fileName)
{
    if (arguments == listArguments()) {
        *list = true;
        return true;
    }
    *list = false;
    // The order is fixed as scanArguments() writes it. The device at index 3 may be empty, the
    // file name may not.
    if (arguments.size() != 8 || arguments[0] != QLatin1String("--scan") || arguments[1].isEmpty()
        || arguments[2] != QLatin1String("--device") || arguments[4] != QLatin1String("--color")
        || arguments[6] != QLatin1String("--resolution"))
        return false;
    bool colorOk = false;
    bool resolutionOk = false;
    const int color = arguments[5].toInt(&colorOk);
    const int resolution = arguments[7].toInt(&resolutionOk);
    // The range is checked before the cast below, so settings->color gets one of the four
    // ScanColor values, 0 to 3.
    if (!colorOk || !resolutionOk || color < int(ScanColor::DeviceDefault) || color > int(ScanColor::LineArt)
        || resolution < 0)
        return false;
    *fileName = arguments[1];
    settings->device = arguments[3];
    settings->color = ScanColor(color);
    settings->resolution = resolution;
    return true;
}

QByteArray deviceLine(const ScannerDevice &device)
{
    return "device\t" + field(device.name) + '\t' + field(device.vendor) + '\t' + field(device.model) + '\t'
        + field(device.type) + '\n';
}

QByteArray progressLine(int percent)
{
    return "progress " + QByteArray::number(percent) + '\n';
}

QByteArray resultLine(const ScanOutcome &outcome)
{
    switch (outcome.status) {
    case ScanStatus::Ok:
        return "result ok\n";
    case ScanStatus::NoScanner:
        return "result noscanner\n";
    case ScanStatus::Cancelled:
        return "result cancelled\n";
    case ScanStatus::Failed:
        break;
    }
    return "result failed\t" + escaped(outcome.message) + '\n';
}

LineKind parseLine(const QByteArray &line, ScannerDevice *device, int *percent, ScanOutcome *outcome)
{
    const QByteArray text = line.endsWith('\n') ? line.chopped(1) : line;
    if (text.startsWith("device\t")) {
        // split() keeps empty parts, so a device without a vendor still gives five: the word
        // "device" and four fields.
        const QList<QByteArray> parts = text.split('\t');
        if (parts.size() != 5 || parts[1].isEmpty())
            return LineKind::Other;
        device->name = QString::fromUtf8(parts[1]);
        device->vendor = QString::fromUtf8(parts[2]);
        device->model = QString::fromUtf8(parts[3]);
        device->type = QString::fromUtf8(parts[4]);
        return LineKind::Device;
    }
    if (text.startsWith("progress ")) {
        bool ok = false;
        // 9 is the length of "progress ", so "progress 42" gives 42.
        const int value = text.mid(9).toInt(&ok);
        if (!ok || value < 0 || value > 100)
            return LineKind::Other;
        *percent = value;
        return LineKind::Progress;
    }
    if (text == "result ok") {
        *outcome = {ScanStatus::Ok, {}};
        return LineKind::Result;
    }
    if (text == "result noscanner") {
        *outcome = {ScanStatus::NoScanner, {}};
        return LineKind::Result;
    }
    if (text == "result cancelled") {
        *outcome = {ScanStatus::Cancelled, {}};
        return LineKind::Result;
    }
    // The prefix is 14 characters with its tab; what follows is the escaped message.
    if (text.startsWith("result failed\t")) {
        *outcome = {ScanStatus::Failed, unescaped(text.mid(14))};
        return LineKind::Result;
    }
    return LineKind::Other;
}

} // namespace ScanProtocol
