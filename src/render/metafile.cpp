/*
 * Recognises Windows metafiles by their leading bytes, plays them into SVG text in memory and
 * paints that text with Qt Svg. toSvg lets detectFormat choose the player, while isPlayable and
 * draw go through cachedSvg, which keeps successful results under a hash of the input. toImage is
 * draw onto a filled image. Failure travels as an empty byte array, and a message is written only
 * where the caller passed an error pointer.
 */
#include "render/metafile.h"

#include <QCache>
#include <QCryptographicHash>
#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>

#include <cstdlib>
#include <cstring>

extern "C" {
#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/svg.h>
}

namespace Metafile {

namespace {

// Works at unaligned offsets and on hosts of either byte order, but checks no bounds: the caller
// must know that four bytes exist at the offset, as detectFormat does by testing the size first.
quint32 u32(const QByteArray &d, int at)
{
    return qFromLittleEndian<quint32>(d.constData() + at);
}
quint16 u16(const QByteArray &d, int at)
{
    return qFromLittleEndian<quint16>(d.constData() + at);
}

QByteArray wmfToSvg(const QByteArray &bytes, QString *error)
{
    wmfAPI_Options options;
    std::memset(&options, 0, sizeof options);
    options.function = wmf_svg_function;
    // Damaged records are skipped rather than failing the whole picture, and the
    // library keeps quiet: a bad picture is reported by the caller.
    const unsigned long flags
        = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    wmfAPI *api = nullptr;
    if (wmf_api_create(&api, flags, &options) != wmf_E_None) {
        // A failed create can still leave a partly built API behind, which has to be released
        // here.
        if (api)
            wmf_api_destroy(api);
        if (error)
            *error = QStringLiteral("메타파일 그림을 읽을 수 없습니다.");
        return {};
    }
    QByteArray input = bytes; // the reader wants a writable buffer
    QByteArray svg;
    bool ok = wmf_mem_open(api, reinterpret_cast<unsigned char *>(input.data()), long(input.size()))
        == wmf_E_None;
    wmfD_Rect bbox;
    std::memset(&bbox, 0, sizeof bbox);
    // The scan measures the drawing and must precede wmf_display_size, which works from its
    // result. Each step runs only if the one before succeeded, so the cleanup below is shared.
    if (ok)
        ok = wmf_scan(api, 0, &bbox) == wmf_E_None;
    unsigned int width = 0, height = 0;
    if (ok)
        ok = wmf_display_size(api, &width, &height, 72, 72) == wmf_E_None && width > 0 && height > 0;
    // A placeable metafile names its own frame; the picture is that frame, not just
    // what is drawn in it. The player's units are points.
    if (ok && u32(bytes, 0) == 0x9AC6CDD7u) {
        // These offsets are in range because detectFormat accepts this key only with at least 40
        // bytes.
        const double inch = u16(bytes, 14);
        // Frame coordinates are signed: 0xFFFF means -1, not 65535.
        const double left = qint16(u16(bytes, 6)), top = qint16(u16(bytes, 8));
        const double right = qint16(u16(bytes, 10)), bottom = qint16(u16(bytes, 12));
        // With no units per inch or an empty frame, the scanned box stays. Otherwise units become
        // points: at 1440 per inch k is 0.05, so a right edge of 2880 lands at 144. Taking the
        // smaller and larger edge puts a mirrored frame in order.
        if (inch > 0 && right != left && bottom != top) {
            const double k = 72.0 / inch;
            bbox.TL.x = float(qMin(left, right) * k);
            bbox.TL.y = float(qMin(top, bottom) * k);
            bbox.BR.x = float(qMax(left, right) * k);
            bbox.BR.y = float(qMax(top, bottom) * k);
        }
    }
    if (ok) {
        wmf_svg_t *device = WMF_SVG_GetData(api);
        device->out = wmf_stream_create(api, nullptr); // into memory
        device->Description = const_cast<char *>("Solbit");
        device->bbox = bbox;
        device->width = width;
        device->height = height;
        device->flags |= WMF_SVG_INLINE_IMAGES;
        ok = device->out && wmf_play(api, 0, &bbox) == wmf_E_None;
        char *buffer = nullptr;
        unsigned long length = 0;
        // Closing the stream is what hands over the buffer, so it happens even after a failed
        // play. The bytes are copied into svg before wmf_api_destroy releases them.
        if (device->out)
            wmf_stream_destroy(api, device->out, &buffer, &length);
        if (ok && buffer && length > 0)
            svg = QByteArray(buffer, qsizetype(length));
        else
            ok = false;
        // The buffer belongs to the library's allocator and goes with the API.
    }
    wmf_api_destroy(api);
    if (!ok && error)
        *error = QStringLiteral("메타파일 그림을 읽을 수 없습니다.");
    return ok ? svg : QByteArray();
}

QByteArray emfToSvg(const QByteArray &bytes, QString *error)
{
    generatorOptions options;
    std::memset(&options, 0, sizeof options);
    options.nameSpace = const_cast<char *>("svg");
    options.svgDelimiter = true;
    options.emfplus = true;
    QByteArray input = bytes;
    char *out = nullptr;
    size_t outLength = 0;
    const int rc = emf2svg(input.data(), size_t(input.size()), &out, &outLength, &options);
    QByteArray svg;
    // Here a non-zero result means success, the reverse of the wmf_E_None checks above.
    if (rc && out && outLength > 0)
        svg = QByteArray(out, qsizetype(outLength));
    std::free(out);
    if (svg.isEmpty() && error)
        *error = QStringLiteral("확장 메타파일 그림을 읽을 수 없습니다.");
    return svg;
}

// Played pictures by content: the designer repaints often, playing once is enough.
QCache<QByteArray, QByteArray> &svgCache()
{
    // The limit is in bytes, because cachedSvg gives each entry its SVG size as cost.
    static QCache<QByteArray, QByteArray> cache(32 * 1024 * 1024);
    return cache;
}

// Failures are not stored, so a bad picture is played again on each call and can report its error
// each time. The cache owns its own copy; an SVG over the whole limit is dropped at once, yet the
// caller still receives it.
QByteArray cachedSvg(const QByteArray &fileImage, QString *error)
{
    const QByteArray key = QCryptographicHash::hash(fileImage, QCryptographicHash::Sha1);
    if (QByteArray *svg = svgCache().object(key))
        return *svg;
    QByteArray svg = toSvg(fileImage, error);
    if (!svg.isEmpty())
        svgCache().insert(key, new QByteArray(svg), qMax<qsizetype>(1, svg.size()));
    return svg;
}

} // namespace

// Sizes are tested before any read. An EMF cannot pass as a plain WMF: its first four bytes hold
// 1, so the second word is 0 and not 9.
Format detectFormat(const QByteArray &d)
{
    // Placeable metafile key, then the plain METAHEADER (memory or disk, 9 words).
    if (d.size() >= 22 + 18 && u32(d, 0) == 0x9AC6CDD7u)
        return Format::Wmf;
    if (d.size() >= 18 && (u16(d, 0) == 1 || u16(d, 0) == 2) && u16(d, 2) == 9
        && (u16(d, 4) == 0x0100 || u16(d, 4) == 0x0300))
        return Format::Wmf;
    // EMR_HEADER with the " EMF" signature.
    if (d.size() >= 88 && u32(d, 0) == 1 && u32(d, 40) == 0x464D4520u)
        return Format::Emf;
    return Format::None;
}

QByteArray toSvg(const QByteArray &fileImage, QString *error)
{
    switch (detectFormat(fileImage)) {
    case Format::Wmf:
        return wmfToSvg(fileImage, error);
    case Format::Emf:
        return emfToSvg(fileImage, error);
    case Format::None:
        break;
    }
    if (error)
        *error = QStringLiteral("메타파일이 아닙니다.");
    return {};
}

bool isPlayable(const QByteArray &fileImage)
{
    const QByteArray svg = cachedSvg(fileImage, nullptr);
    if (svg.isEmpty())
        return false;
    // Non-empty SVG is not enough, since Qt must also be able to load it; draw applies the same
    // two tests.
    QSvgRenderer renderer(svg);
    return renderer.isValid();
}

bool draw(QPainter &painter, const QRectF &target, const QByteArray &fileImage)
{
    const QByteArray svg = cachedSvg(fileImage, nullptr);
    if (svg.isEmpty())
        return false;
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return false;
    // Stretched into the box: Qt 6.4 renders the view box into the bounds as given.
    renderer.render(&painter, target);
    return true;
}

QImage toImage(const QByteArray &fileImage, const QSize &size, const QColor &background)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.fill(background);
    QPainter painter(&image);
    if (!draw(painter, QRectF(QPointF(0, 0), QSizeF(size)), fileImage)) {
        painter.end();
        return QImage();
    }
    // The return value is built before locals are destroyed, so painting has to end first.
    painter.end();
    return image;
}

} // namespace Metafile
