/*
 * Helpers for choosing, naming and previewing label pictures. loadPreviewPicture() decodes a file
 * to an image no larger than the given pixel size and records the picture's natural size in twips;
 * previewPlacement() works out from such a size where the picture goes in the preview area. The
 * remaining functions pack the picture tag and handle folders and scan file names.
 */
#include "dialogs/imagetool.h"

#include "document/labelpicture.h"
#include "common/boundedread.h"
#include "common/limits.h"
#include "render/metafile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <cmath>

namespace {

constexpr double TwipsPerPixelAt96 = 1440.0 / 96.0;
// There are 2540 HiMetric units to an inch, so a width of 2540 becomes 1440 twips, or 96 pixels at
// 96 dpi.
constexpr double TwipsPerHiMetric = 1440.0 / 2540.0;

// Halves go to the even neighbour, as every rounding of the program does.
double nearest(double v)
{
    return std::nearbyint(v);
}

// The largest size of the given proportions that fits max.
QSize fitted(const QSizeF &size, const QSize &max)
{
    if (size.width() <= max.width() && size.height() <= max.height())
        return size.toSize();
    // A very thin picture would round to no height at all: 10000 x 2 fitted into 400 x 300 gives
    // 400 x 0.08, which is raised to 400 x 1.
    return size.scaled(QSizeF(max), Qt::KeepAspectRatio).toSize().expandedTo(QSize(1, 1));
}

} // namespace

PictureTag splitPictureTag(int tag)
{
    // The tag carries a flag as an added 100: 102 splits into 2 and true, and joinPictureTag(2,
    // true) returns 102. The fit value must stay below 100 for this to work.
    if (tag >= 100)
        return {tag - 100, true};
    return {tag, false};
}

qint16 joinPictureTag(int fit, bool designOnly)
{
    return qint16(fit + (designOnly ? 100 : 0));
}

QString joinFolderFile(const QString &folder, const QString &name)
{
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

QString nextScanFileName(const QString &folder)
{
    // Takes the lowest free number, so gaps are filled first. Three digits are a minimum width: 7
    // gives "Scaned007.bmp" and 1000 gives "Scaned1000.bmp".
    for (int n = 0;; ++n) {
        const QString path = joinFolderFile(
            folder, QStringLiteral("Scaned%1.bmp").arg(n, 3, 10, QLatin1Char('0')));
        if (!QFileInfo::exists(path))
            return path;
    }
}

QString pictureStartFolder(const QString &path, const QString &fallback)
{
    if (!path.isEmpty()) {
        const QFileInfo info(path);
        if (info.isDir())
            return info.absoluteFilePath();
        // The path may name a file that no longer exists; its folder is still used if that is
        // there.
        const QFileInfo folder(info.absolutePath());
        if (folder.isDir())
            return folder.absoluteFilePath();
    }
    return fallback;
}

PreviewPlacement previewPlacement(const QSizeF &picture, const QSizeF &area)
{
    PreviewPlacement placement;
    QSizeF size = picture.isEmpty() ? EmptyPreviewTwips : picture;
    if (!picture.isEmpty() && (size.width() > area.width() || size.height() > area.height())) {
        // The side that overshoots more sets the factor. A 6000 x 2000 picture in a 3000 x 2000
        // area gets 0.5 and becomes 2999 x 999, placed at x 0 and y 500 since both halves round to
        // even.
        const double factor = size.width() / area.width() > size.height() / area.height()
            ? area.width() / size.width()
            : area.height() / size.height();
        size = QSizeF(size.width() * factor - 1, size.height() * factor - 1);
        placement.stretched = true;
    }
    const double x = size.width() < area.width() ? nearest((area.width() - size.width()) / 2) : 0;
    const double y = size.height() < area.height() ? nearest((area.height() - size.height()) / 2) : 0;
    placement.rect = QRectF(QPointF(x, y), size);
    return placement;
}

PreviewPicture loadPreviewPicture(const QString &path, const QSize &maxPixels)
{
    PreviewPicture preview;
    const QFileInfo info(path);
    // Every failure returns a preview with a null image, which is how the caller can recognise it.
    if (!info.isFile() || info.size() > Limits::MaxPictureFileBytes)
        return preview;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return preview;

    // Metafiles are small; they are read whole and played.
    if (Metafile::isMetafile(file.peek(128))) {
        QByteArray bytes;
        if (!readAtMost(file, Limits::MaxPictureFileBytes, &bytes))
            return preview;
        const LabelPicture picture = LabelPicture::fromData(bytes);
        QSizeF natural = picture.naturalSizeHiMetric() * TwipsPerHiMetric;
        // A metafile without a size of its own fills the area.
        if (natural.isEmpty())
            natural = PreviewAreaTwips;
        preview.image = Metafile::toImage(bytes, fitted(natural / TwipsPerPixelAt96, maxPixels));
        // The natural size is reported only together with an image.
        if (!preview.image.isNull())
            preview.naturalTwips = natural;
        return preview;
    }

    QImageReader reader(&file);
    // The size is read from the header before decoding, so a large picture can be scaled down
    // while it is read. Some formats cannot tell it, and then it stays invalid.
    const QSize size = reader.size();
    if (size.isValid() && !size.isEmpty()) {
        const QSize wanted = fitted(QSizeF(size), maxPixels);
        if (wanted != size)
            reader.setScaledSize(wanted);
    }
    preview.image = reader.read();
    if (preview.image.isNull())
        return preview;
    // Prefers the header's size, because the decoded image may already be scaled down. An 800 x
    // 600 picture reports 12000 x 9000 twips however small its preview is.
    const QSize natural = size.isValid() && !size.isEmpty() ? size : preview.image.size();
    preview.naturalTwips = QSizeF(natural) * TwipsPerPixelAt96;
    // Catches images decoded at another size than wanted, such as those whose size was unknown
    // beforehand. fitted() has already kept the proportions, so the scaling can ignore them.
    if (preview.image.size() != fitted(QSizeF(natural), maxPixels))
        preview.image = preview.image.scaled(
            fitted(QSizeF(natural), maxPixels), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return preview;
}
