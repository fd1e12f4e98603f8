/*
 * Talks to scanners through SANE: lists the devices, or scans one picture and saves it as a BMP
 * file. ScanJob::run() opens a session and a device, and scan() sets the options, reads one frame
 * or three colour frames, has assemble() build a QImage and writes the file. The SANE mutex is
 * held from sane_init to sane_exit, so listing and scanning take turns. cancel() is meant for
 * another thread: it takes just the handle's mutex, so it need not wait for a running scan to
 * release SANE.
 */
#include "dialogs/scanner.h"

#include "common/wholefile.h"
#include "common/limits.h"

#include <QBuffer>
#include <QImage>
#include <QMutexLocker>

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <cmath>
#include <cstring>

namespace {

// SANE keeps global state between sane_init and sane_exit: one user at a time.
QMutex &saneMutex()
{
    static QMutex mutex;
    return mutex;
}

// sane_init for the life of the object, sane_exit after it.
class SaneSession
{
public:
    SaneSession()
    {
        SANE_Int version = 0;
        m_ok = sane_init(&version, nullptr) == SANE_STATUS_GOOD;
    }
    ~SaneSession()
    {
        // sane_exit is paired with a successful sane_init; after a failed one there is nothing to
        // close.
        if (m_ok)
            sane_exit();
    }
    SaneSession(const SaneSession &) = delete;
    SaneSession &operator=(const SaneSession &) = delete;
    bool ok() const { return m_ok; }

private:
    bool m_ok = false;
};

QList<ScannerDevice> listDevices()
{
    QList<ScannerDevice> devices;
    const SANE_Device **list = nullptr;
    if (sane_get_devices(&list, SANE_FALSE) != SANE_STATUS_GOOD || !list)
        return devices;
    // SANE ends the device array with a null pointer. The strings are copied into QStrings because
    // the array belongs to SANE and lasts only until the next sane_get_devices or sane_exit.
    for (int i = 0; list[i]; ++i) {
        ScannerDevice d;
        d.name = QString::fromUtf8(list[i]->name);
        d.vendor = QString::fromUtf8(list[i]->vendor);
        d.model = QString::fromUtf8(list[i]->model);
        d.type = QString::fromUtf8(list[i]->type);
        devices.append(d);
    }
    return devices;
}

ScanOutcome failed(const QString &text)
{
    return {ScanStatus::Failed, QStringLiteral("스캔하지 못했습니다.\n") + text};
}

// ---------------------------------------------------------------------------
// Options

int findOption(SANE_Handle handle, const char *name, const SANE_Option_Descriptor **descriptor)
{
    // Option 0 of a SANE device holds the number of options, itself included, so the search below
    // runs from 1 to count - 1.
    SANE_Int count = 0;
    if (sane_control_option(handle, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD)
        return -1;
    for (int i = 1; i < count; ++i) {
        const SANE_Option_Descriptor *d = sane_get_option_descriptor(handle, i);
        if (d && d->name && std::strcmp(d->name, name) == 0) {
            if (!SANE_OPTION_IS_ACTIVE(d->cap) || !SANE_OPTION_IS_SETTABLE(d->cap))
                return -1;
            *descriptor = d;
            return i;
        }
    }
    return -1;
}

// The scanner's own word for the colour choice, if it has one.
QByteArray modeValue(const SANE_Option_Descriptor *d, ScanColor color)
{
    if (d->type != SANE_TYPE_STRING || d->constraint_type != SANE_CONSTRAINT_STRING_LIST)
        return {};
    // The first fitting entry in the device's order wins and is returned in its own spelling,
    // because the device expects exactly a string from its list. An empty result means no entry
    // fits.
    for (int i = 0; d->constraint.string_list[i]; ++i) {
        const QByteArray value(d->constraint.string_list[i]);
        const QByteArray lower = value.toLower();
        const bool colour = lower.contains("color") || lower.contains("colour");
        // Keeps colour modes such as "Color Lineart" or "Color Halftone" from being taken for full
        // colour.
        const bool plain = !lower.contains("lineart") && !lower.contains("halftone");
        switch (color) {
        case ScanColor::Color:
            if (colour && plain)
                return value;
            break;
        case ScanColor::Gray:
            if ((lower.contains("gray") || lower.contains("grey")) && !colour)
                return value;
            break;
        case ScanColor::LineArt:
            // Compared in lower case, so "Lineart", "Binary" and "Black & White" all match here,
            // while "Color Lineart" does not.
            if (!colour && (lower.contains("lineart") || lower.contains("binary") || lower == "black & white"))
                return value;
            break;
        case ScanColor::DeviceDefault:
            break;
        }
    }
    return {};
}

void setMode(SANE_Handle handle, ScanColor color)
{
    if (color == ScanColor::DeviceDefault)
        return;
    const SANE_Option_Descriptor *d = nullptr;
    const int option = findOption(handle, SANE_NAME_SCAN_MODE, &d);
    if (option < 0)
        return;
    QByteArray value = modeValue(d, color);
    if (value.isEmpty())
        return;
    // A string option's value occupies d->size bytes, and a driver may use the whole buffer, so a
    // short word such as "Gray" is given at least that much room.
    value.resize(qMax<qsizetype>(d->size, value.size() + 1));
    sane_control_option(handle, option, SANE_ACTION_SET_VALUE, value.data(), nullptr);
}

// The value of the option's constraint nearest to wanted (in the option's own units).
double nearestAllowed(const SANE_Option_Descriptor *d, double wanted)
{
    const bool fixed = d->type == SANE_TYPE_FIXED;
    // A SANE_TYPE_FIXED word is a fixed-point number with 16 fraction bits; other words are taken
    // as whole numbers. Comparing in double lets one search serve both.
    auto real = [fixed](SANE_Word w) { return fixed ? SANE_UNFIX(w) : double(w); };
    if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST) {
        const SANE_Word *list = d->constraint.word_list;
        double best = wanted;
        double distance = -1;
        // Element 0 of a SANE word list is the count, so the values start at 1. With 100, 200 and
        // 300 allowed, a wanted 150 gives 100: 200 is equally far, and only a smaller distance
        // replaces the best. An empty list gives back wanted.
        for (int i = 1; i <= list[0]; ++i) {
            const double v = real(list[i]);
            if (distance < 0 || std::abs(v - wanted) < distance) {
                distance = std::abs(v - wanted);
                best = v;
            }
        }
        return best;
    }
    if (d->constraint_type == SANE_CONSTRAINT_RANGE) {
        const SANE_Range *r = d->constraint.range;
        const double low = real(r->min);
        const double high = real(r->max);
        double v = qBound(low, wanted, high);
        const double quant = real(r->quant);
        // Steps count from the low end, not from zero: for 75 to 1200 in steps of 25, a wanted 310
        // is 9.4 steps up, so 9 steps give 300. The second qBound matters when the range is no
        // whole number of steps: for 100 to 250 by 100, 250 rounds up to 300 and is brought back
        // to 250. A quant of 0 means any value in the range.
        if (quant > 0)
            v = qBound(low, low + std::round((v - low) / quant) * quant, high);
        return v;
    }
    return wanted;
}

void setResolution(SANE_Handle handle, int dpi)
{
    // Zero or less asks for no particular resolution and leaves the device's own.
    if (dpi <= 0)
        return;
    const SANE_Option_Descriptor *d = nullptr;
    const int option = findOption(handle, SANE_NAME_SCAN_RESOLUTION, &d);
    // The size check makes sure the option holds at least one whole word before a word is sent to
    // it.
    if (option < 0 || (d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED) || d->size < int(sizeof(SANE_Word)))
        return;
    const double v = nearestAllowed(d, dpi);
    // For a fixed-point option 300 is sent as 300 * 65536 = 19660800; for an integer option it is
    // sent as 300.
    SANE_Word word = d->type == SANE_TYPE_FIXED ? SANE_FIX(v) : SANE_Word(std::lround(v));
    // A device may take a resolution per axis in one word list option of size > 1;
    // the same value then goes to every element.
    QList<SANE_Word> words(qMax<qsizetype>(1, d->size / qsizetype(sizeof(SANE_Word))), word);
    sane_control_option(handle, option, SANE_ACTION_SET_VALUE, words.data(), nullptr);
}

// ---------------------------------------------------------------------------
// Frames into a picture

struct Frame
{
    SANE_Parameters parameters{};
    QByteArray data;
};

// Sample x of a line at the frame's depth, as 0..255.
int sample(const uchar *line, int x, int depth)
{
    switch (depth) {
    case 1:
        // The leftmost sample is the highest bit: sample 10 is in byte 1 (10 >> 3), at bit 5 (7 -
        // 2).
        return (line[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0;
    case 16: {
        quint16 v;
        std::memcpy(&v, line + 2 * x, 2); // the machine's own byte order
        // Keeps the high byte, so 0x1234 becomes 0x12.
        return v >> 8;
    }
    default:
        return line[x];
    }
}

// Makes a one-bit image for line art and a 256-grey image for 8 and 16 bits. The caller must pass
// no more lines than frame.data holds, as the loops don't check it; assemble() sees to that.
QImage grayImage(const Frame &frame, int lines)
{
    const SANE_Parameters &p = frame.parameters;
    const int width = p.pixels_per_line;
    if (p.depth == 1) {
        // SANE's line art: a set bit is black.
        QImage image(width, lines, QImage::Format_Mono);
        if (image.isNull())
            return image;
        // Index 0 is white and index 1 black, so SANE's bits can be copied as they are instead of
        // being inverted.
        image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
        // Rounded up to whole bytes: 100 pixels take 13. Lines are copied one by one because
        // QImage pads its own to 4 bytes and the scanner's bytes_per_line may include padding too.
        const int bytes = (width + 7) / 8;
        for (int y = 0; y < lines; ++y)
            std::memcpy(image.scanLine(y), frame.data.constData() + qsizetype(y) * p.bytes_per_line, bytes);
        return image;
    }
    QImage image(width, lines, QImage::Format_Indexed8);
    if (image.isNull())
        return image;
    // Each index stands for the grey of the same value, so the samples below can be stored
    // directly as indexes.
    QList<QRgb> grays(256);
    for (int i = 0; i < 256; ++i)
        grays[i] = qRgb(i, i, i);
    image.setColorTable(grays);
    for (int y = 0; y < lines; ++y) {
        const auto *line = reinterpret_cast<const uchar *>(frame.data.constData()) + qsizetype(y) * p.bytes_per_line;
        uchar *out = image.scanLine(y);
        for (int x = 0; x < width; ++x)
            out[x] = uchar(sample(line, x, p.depth));
    }
    return image;
}

// Treats a line as 3 * width samples in a row, which is already the byte order of Format_RGB888,
// so sample i goes to byte i.
QImage rgbImage(const Frame &frame, int lines)
{
    const SANE_Parameters &p = frame.parameters;
    const int width = p.pixels_per_line;
    QImage image(width, lines, QImage::Format_RGB888);
    if (image.isNull())
        return image;
    for (int y = 0; y < lines; ++y) {
        const auto *line = reinterpret_cast<const uchar *>(frame.data.constData()) + qsizetype(y) * p.bytes_per_line;
        uchar *out = image.scanLine(y);
        // Red, green and blue of a pixel follow one another at every depth.
        for (int i = 0; i < 3 * width; ++i)
            out[i] = uchar(sample(line, i, p.depth));
    }
    return image;
}

// The three frames of a three-pass scanner, one colour each.
QImage planesImage(const QList<Frame> &frames, int lines)
{
    const SANE_Parameters &p = frames.first().parameters;
    const int width = p.pixels_per_line;
    QImage image(width, lines, QImage::Format_RGB888);
    if (image.isNull())
        return image;
    // A colour frame that is shorter or narrower than the first leaves its channel at 0 in the
    // part it doesn't reach.
    image.fill(Qt::black);
    for (const Frame &frame : frames) {
        // Anything but red and green counts as blue; scan() has refused grey and RGB frames after
        // the first one.
        const int channel = frame.parameters.format == SANE_FRAME_RED ? 0
            : frame.parameters.format == SANE_FRAME_GREEN              ? 1
                                                                       : 2;
        const SANE_Parameters &fp = frame.parameters;
        // The size comes from the first frame, so each frame is also limited to the lines and
        // pixels it has itself, or the loop would read past its data.
        const int frameLines = int(qMin<qsizetype>(lines, frame.data.size() / fp.bytes_per_line));
        const int frameWidth = qMin(width, fp.pixels_per_line);
        for (int y = 0; y < frameLines; ++y) {
            const auto *line
                = reinterpret_cast<const uchar *>(frame.data.constData()) + qsizetype(y) * fp.bytes_per_line;
            uchar *out = image.scanLine(y);
            for (int x = 0; x < frameWidth; ++x)
                out[3 * x + channel] = uchar(sample(line, x, fp.depth));
        }
    }
    return image;
}

bool supported(const SANE_Parameters &p)
{
    const bool depth = p.depth == 1 || p.depth == 8 || p.depth == 16;
    const bool format = p.format == SANE_FRAME_GRAY || p.format == SANE_FRAME_RGB || p.format == SANE_FRAME_RED
        || p.format == SANE_FRAME_GREEN || p.format == SANE_FRAME_BLUE;
    const int samples = p.format == SANE_FRAME_RGB ? 3 : 1;
    // A line must have room for its samples: 100 RGB pixels at 8 bits need 2400 bits, so at least
    // 300 bytes; 100 one-bit grey pixels need 13. The image builders rely on this when they index
    // into a line, and assemble() divides by bytes_per_line, which must therefore be above 0.
    // Computed in 64 bits so that a huge width can't overflow.
    const qint64 lineBits = qint64(p.pixels_per_line) * samples * p.depth;
    return depth && format && p.pixels_per_line > 0 && p.bytes_per_line > 0
        && qint64(p.bytes_per_line) * 8 >= lineBits;
}

// Needs at least one frame that passed supported(). Gives a null image when not even one whole
// line came.
QImage assemble(const QList<Frame> &frames)
{
    const Frame &first = frames.first();
    const SANE_Parameters &p = first.parameters;
    // A hand scanner does not know its length beforehand: the lines that came.
    qsizetype lines = first.data.size() / p.bytes_per_line;
    // The division above drops an unfinished last line: 1000 bytes at 300 a line make 3 lines. An
    // announced height then cuts off surplus lines, but doesn't stretch a scan that ended early.
    if (p.lines > 0)
        lines = qMin<qsizetype>(lines, p.lines);
    if (lines <= 0)
        return {};
    switch (p.format) {
    case SANE_FRAME_GRAY:
        return grayImage(first, int(lines));
    case SANE_FRAME_RGB:
        return rgbImage(first, int(lines));
    default:
        return planesImage(frames, int(lines));
    }
}

} // namespace

QString scanStatusText(int saneStatus)
{
    // There is no default: a code without a case drops out of the switch to the last line, which
    // shows its number.
    switch (SANE_Status(saneStatus)) {
    case SANE_STATUS_GOOD:
    case SANE_STATUS_EOF:
        return {};
    case SANE_STATUS_CANCELLED:
        return QStringLiteral("스캔이 취소되었습니다.");
    case SANE_STATUS_UNSUPPORTED:
        return QStringLiteral("스캐너가 이 작업을 지원하지 않습니다.");
    case SANE_STATUS_DEVICE_BUSY:
        return QStringLiteral("스캐너를 다른 프로그램이 쓰고 있습니다. 잠시 뒤에 다시 하십시오.");
    case SANE_STATUS_INVAL:
        return QStringLiteral("스캐너가 이 설정으로 스캔할 수 없습니다.");
    case SANE_STATUS_JAMMED:
        return QStringLiteral("문서 급지 장치에 용지가 걸렸습니다.");
    case SANE_STATUS_NO_DOCS:
        return QStringLiteral("문서 급지 장치에 문서가 없습니다.");
    case SANE_STATUS_COVER_OPEN:
        return QStringLiteral("스캐너 덮개가 열려 있습니다.");
    case SANE_STATUS_IO_ERROR:
        return QStringLiteral("스캐너와 데이타를 주고받는 중에 오류가 생겼습니다.");
    case SANE_STATUS_NO_MEM:
        return QStringLiteral("메모리가 부족합니다.");
    case SANE_STATUS_ACCESS_DENIED:
        return QStringLiteral("스캐너를 쓸 권한이 없습니다.");
    }
    return QStringLiteral("알 수 없는 스캐너 오류입니다. (%1)").arg(saneStatus);
}

ScanOutcome findScanners(QList<ScannerDevice> *devices)
{
    devices->clear();
    // Taken before the session is made, so that on return sane_exit runs first and the mutex is
    // released after it.
    QMutexLocker lock(&saneMutex());
    SaneSession session;
    if (!session.ok())
        return {ScanStatus::NoScanner, {}};
    *devices = listDevices();
    if (devices->isEmpty())
        return {ScanStatus::NoScanner, {}};
    return {};
}

ScanJob::ScanJob(const ScanSettings &settings, const QString &fileName)
    : m_settings(settings), m_fileName(fileName)
{
}

void ScanJob::cancel()
{
    // Set before the handle is looked at: if no device is open yet, run() and scan() find the flag
    // at their next check. While the handle is set, sane_cancel also gets a blocking read to
    // return.
    m_cancel = true;
    QMutexLocker lock(&m_handleMutex);
    if (m_handle)
        sane_cancel(m_handle);
}

void ScanJob::setHandle(void *handle)
{
    QMutexLocker lock(&m_handleMutex);
    m_handle = handle;
}

ScanOutcome ScanJob::run()
{
    m_percent = -1;
    QMutexLocker lock(&saneMutex());
    SaneSession session;
    if (!session.ok())
        return {ScanStatus::NoScanner, {}};
    const QList<ScannerDevice> devices = listDevices();
    // An empty name means the first device listed; a given name goes to sane_open without being
    // looked up in the list.
    QString device = m_settings.device;
    if (device.isEmpty()) {
        if (devices.isEmpty())
            return {ScanStatus::NoScanner, {}};
        device = devices.first().name;
    }
    if (m_cancel)
        return {ScanStatus::Cancelled, {}};

    SANE_Handle handle = nullptr;
    const SANE_Status opened = sane_open(device.toUtf8().constData(), &handle);
    if (opened != SANE_STATUS_GOOD || !handle) {
        // A device that is gone (unplugged, switched off) is not found.
        if (opened == SANE_STATUS_INVAL)
            return {ScanStatus::NoScanner, {}};
        return failed(scanStatusText(opened));
    }
    // From here until it is cleared again, cancel() can reach the device.
    setHandle(handle);
    const ScanOutcome outcome = scan(handle);
    // SANE wants sane_cancel at the end of a scan, a successful one too, and this one call covers
    // every way out of scan(). The handle is cleared before sane_close, under the mutex cancel()
    // holds, so cancel() can't use a closed handle.
    sane_cancel(handle);
    setHandle(nullptr);
    sane_close(handle);
    // scan() stops at 99, so 100 appears only once the file has been written.
    if (outcome.status == ScanStatus::Ok)
        m_percent = 100;
    return outcome;
}

ScanOutcome ScanJob::scan(void *handle)
{
    // Mode before resolution: changing the mode can change which resolutions a device allows, and
    // setResolution() looks the option up afresh afterwards.
    setMode(handle, m_settings.color);
    setResolution(handle, m_settings.resolution);

    QList<Frame> frames;
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    // One turn for each frame: sane_start begins the next one, and the loop ends at the frame
    // marked last or after three.
    for (;;) {
        if (m_cancel)
            return {ScanStatus::Cancelled, {}};
        const SANE_Status started = sane_start(handle);
        // Checked again because sane_start can take long, and a cancel may have come in the
        // meantime.
        if (started == SANE_STATUS_CANCELLED || m_cancel)
            return {ScanStatus::Cancelled, {}};
        if (started != SANE_STATUS_GOOD)
            return failed(scanStatusText(started));
        Frame frame;
        if (sane_get_parameters(handle, &frame.parameters) != SANE_STATUS_GOOD || !supported(frame.parameters))
            return failed(QStringLiteral("스캐너가 보내는 그림의 형식을 읽을 수 없습니다."));
        const SANE_Parameters &p = frame.parameters;
        // A grey or RGB frame is a whole picture by itself, so it can't follow another frame.
        if (!frames.isEmpty() && (p.format == SANE_FRAME_GRAY || p.format == SANE_FRAME_RGB))
            return failed(QStringLiteral("스캐너가 보내는 그림의 형식을 읽을 수 없습니다."));
        // -1 stands for a length the scanner doesn't know. It passes the size check below, and the
        // limit is then applied while the data comes in.
        const qint64 expected = p.lines > 0 ? qint64(p.bytes_per_line) * p.lines : -1;
        // Three frames of one colour each make a picture of a three-pass scanner.
        const bool planes = p.format != SANE_FRAME_GRAY && p.format != SANE_FRAME_RGB;
        // Refuses a picture that is too big before reading it. Three-pass scans count all their
        // frames: 1000 bytes a line and 2000 lines make 2,000,000 a frame, so 6,000,000 is
        // compared.
        if (expected * (planes ? 3 : 1) > Limits::MaxPictureFileBytes)
            return failed(QStringLiteral("스캔할 그림이 너무 큽니다. 해상도를 낮추어 다시 스캔하십시오."));
        if (expected > 0)
            frame.data.reserve(expected);
        for (;;) {
            SANE_Int length = 0;
            const SANE_Status status = sane_read(
                handle, reinterpret_cast<SANE_Byte *>(buffer.data()), SANE_Int(buffer.size()), &length);
            // Cancelling comes before the other results, so that a driver that answers a cancel
            // with EOF or an error is still reported as cancelled.
            if (m_cancel || status == SANE_STATUS_CANCELLED)
                return {ScanStatus::Cancelled, {}};
            if (status == SANE_STATUS_EOF)
                break;
            if (status != SANE_STATUS_GOOD)
                return failed(scanStatusText(status));
            // A read may fill only part of the buffer, so just length bytes are taken.
            frame.data.append(buffer.constData(), length);
            // Catches frames of unknown length and devices that send more than they announced.
            if (frame.data.size() > Limits::MaxPictureFileBytes)
                return failed(QStringLiteral("스캔할 그림이 너무 큽니다. 해상도를 낮추어 다시 스캔하십시오."));
            if (expected > 0) {
                const double done = qMin(1.0, double(frame.data.size()) / expected);
                // Halfway through the second of three frames this is (1 + 0.5) / 3, shown as 50. A
                // frame of unknown length leaves m_percent as it was.
                const double whole = planes ? (frames.size() + done) / 3.0 : done;
                m_percent = qMin(99, int(whole * 100));
            }
        }
        // Read before the frame is moved into the list, as p refers to the frame's own parameters.
        const bool last = p.last_frame;
        frames.append(std::move(frame));
        if (last || frames.size() >= 3)
            break;
    }

    const QImage image = assemble(frames);
    if (image.isNull())
        return failed(QStringLiteral("스캐너가 그림을 보내지 않았습니다."));
    // The BMP is built in memory first, so m_fileName isn't touched until the whole picture is
    // ready.
    QByteArray bmp;
    QBuffer out(&bmp);
    out.open(QIODevice::WriteOnly);
    if (!image.save(&out, "BMP"))
        return failed(QStringLiteral("메모리가 부족합니다."));
    // The last point at which a cancel counts; after it the file is written and the result is that
    // of the save.
    if (m_cancel)
        return {ScanStatus::Cancelled, {}};
    QString error;
    if (!WholeFile::save(m_fileName, bmp, &error))
        return failed(error);
    return {};
}
