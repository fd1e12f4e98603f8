#include "document/labelpicture.h"

#include "common/boundedread.h"
#include "common/limits.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtEndian>

namespace {
constexpr double HiMetricPerInch = 2540.0;

quint32 u32(const QByteArray &d, int at)
{
    return qFromLittleEndian<quint32>(d.constData() + at);
}
qint32 s32(const QByteArray &d, int at)
{
    return qFromLittleEndian<qint32>(d.constData() + at);
}
qint16 s16(const QByteArray &d, int at)
{
    return qFromLittleEndian<qint16>(d.constData() + at);
}
quint16 u16(const QByteArray &d, int at)
{
    return qFromLittleEndian<quint16>(d.constData() + at);
}

bool isPlaceableWmf(const QByteArray &d)
{
    return d.size() >= 22 + 18 && u32(d, 0) == 0x9AC6CDD7u;
}

bool isPlainWmf(const QByteArray &d)
{
    // METAHEADER: type 1 (memory) or 2 (disk), header size 9 words.
    return d.size() >= 18 && (u16(d, 0) == 1 || u16(d, 0) == 2) && u16(d, 2) == 9
        && (u16(d, 4) == 0x0100 || u16(d, 4) == 0x0300);
}

bool isEmf(const QByteArray &d)
{
    // EMR_HEADER record with the " EMF" signature.
    return d.size() >= 88 && u32(d, 0) == 1 && u32(d, 40) == 0x464D4520u;
}

bool isIcon(const QByteArray &d)
{
    return d.size() >= 6 && u16(d, 0) == 0 && u16(d, 2) == 1 && u16(d, 4) > 0;
}

// Qt refuses pictures whose pixels take more than 128 MB; a valid 8192 x 8192 picture
// takes 256 MB. The program's own limit applies instead, set before the first decode.
void useProgramDecodeLimit()
{
    static const bool set = [] {
        QImageReader::setAllocationLimit(Limits::MaxDecodedPictureMB);
        return true;
    }();
    Q_UNUSED(set);
}

QSizeF sizeAt96Dpi(const QSize &pixels)
{
    return QSizeF(pixels.width() * HiMetricPerInch / 96.0, pixels.height() * HiMetricPerInch / 96.0);
}
} // namespace

LabelPicture LabelPicture::fromData(const QByteArray &fileImage)
{
    LabelPicture picture;
    if (fileImage.isEmpty())
        return picture;

    if (isPlaceableWmf(fileImage)) {
        // Bounding box in logical units, and the units per inch.
        const double w = double(s16(fileImage, 10)) - s16(fileImage, 6);
        const double h = double(s16(fileImage, 12)) - s16(fileImage, 8);
        const double inch = u16(fileImage, 14);
        picture.m_kind = Kind::Metafile;
        if (inch > 0)
            picture.m_naturalSize
                = QSizeF(qAbs(w) * HiMetricPerInch / inch, qAbs(h) * HiMetricPerInch / inch);
    } else if (isPlainWmf(fileImage)) {
        // No size in the file; the renderer stretches it into the box anyway.
        picture.m_kind = Kind::Metafile;
    } else if (isEmf(fileImage)) {
        // rclFrame, inclusive, in 1/100 mm.
        const double w = double(s32(fileImage, 32)) - s32(fileImage, 24);
        const double h = double(s32(fileImage, 36)) - s32(fileImage, 28);
        picture.m_kind = Kind::EnhancedMetafile;
        picture.m_naturalSize = QSizeF(qAbs(w) + 1, qAbs(h) + 1);
    } else {
        useProgramDecodeLimit();
        QImage image = QImage::fromData(fileImage);
        if (image.isNull())
            return picture;
        picture.m_kind = isIcon(fileImage) ? Kind::Icon : Kind::Bitmap;
        picture.m_naturalSize = sizeAt96Dpi(image.size());
        picture.m_image = std::move(image);
    }
    picture.m_data = fileImage;
    return picture;
}

LabelPicture LabelPicture::fromImage(const QImage &image)
{
    LabelPicture picture;
    if (image.isNull())
        return picture;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "BMP"))
        return picture;
    picture.m_kind = Kind::Bitmap;
    picture.m_data = bytes;
    // What a reload of the stored bytes gives (a bitmap file has no transparency).
    picture.m_image = QImage::fromData(bytes, "BMP");
    picture.m_naturalSize = sizeAt96Dpi(image.size());
    return picture;
}

LabelPicture LabelPicture::unreadable(const QByteArray &fileImage)
{
    LabelPicture picture;
    picture.m_kind = Kind::Unreadable;
    picture.m_data = fileImage;
    return picture;
}

LabelPicture LabelPicture::fromFile(const QString &path, QString *problem)
{
    if (problem)
        problem->clear();
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return {};
    // The size is known before a byte is read: a file of any size costs nothing.
    if (info.size() > Limits::MaxPictureFileBytes) {
        if (problem)
            *problem = tooLargeText(info.size());
        return {};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Never more than the limit, whatever the file turns out to hold while it is read.
    QByteArray bytes;
    qint64 size = 0;
    if (!readAtMost(file, Limits::MaxPictureFileBytes, &bytes, &size)) {
        if (problem)
            *problem = tooLargeText(size);
        return {};
    }
    LabelPicture picture = fromData(bytes);
    if (picture.isNull() && problem) {
        // A picture that reads but has more pixels than the program decodes says so.
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        const QSize pixels = QImageReader(&buffer).size();
        const double megabytes = 4.0 * pixels.width() * pixels.height() / (1024.0 * 1024.0);
        *problem = pixels.isValid() && megabytes > Limits::MaxDecodedPictureMB
            ? QStringLiteral("그림이 너무 큽니다: %1 x %2 화소.").arg(pixels.width()).arg(pixels.height())
            : badPictureText();
    }
    return picture;
}

QString LabelPicture::badPictureText()
{
    return QStringLiteral("잘못된 그림입니다.");
}

QString LabelPicture::tooLargeText(qint64 bytes)
{
    const qint64 mb = 1024 * 1024;
    return QStringLiteral("그림이 너무 큽니다: %1 MB (그림은 %2 MB까지 읽습니다).")
        .arg((bytes + mb - 1) / mb)
        .arg(Limits::MaxPictureFileBytes / mb);
}
