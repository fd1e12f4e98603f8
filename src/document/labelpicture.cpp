#include "document/labelpicture.h"

#include <QBuffer>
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
