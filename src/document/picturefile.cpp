/*
 * Turns a path into bytes, the bytes into a LabelPicture, and a failure into text for the user.
 * readPictureFile resolves the path, then checks existence, size, opening and the read itself, in
 * that order. loadPictureFile decodes only what passed all of these, so NotAPicture means the file
 * was read but held no known picture.
 */
#include "document/picturefile.h"

#include <QFile>
#include <QFileInfo>

namespace {

QString existingPath(const QString &path)
{
    // The path as given wins, since a backslash is an ordinary file name character outside
    // Windows. The converted path is returned unchecked; the caller tests whether it exists.
    if (QFileInfo::exists(path) || !path.contains(QLatin1Char('\\')))
        return path;
    QString slashed = path;
    slashed.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return slashed;
}

} // namespace

PictureFileError readPictureFile(const QString &path, QByteArray *bytes)
{
    bytes->clear();
    if (path.isEmpty())
        return PictureFileError::NotFound;
    const QFileInfo info(existingPath(path));
    if (!info.exists() || !info.isFile())
        return PictureFileError::NotFound;
    if (info.size() > PictureLimits::MaxFileBytes)
        return PictureFileError::TooLarge;
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return PictureFileError::Unreadable;
    // Read no more than the limit even if the file grew since it was measured.
    *bytes = file.read(PictureLimits::MaxFileBytes + 1);
    // One byte more than the limit was requested, so a file of exactly MaxFileBytes passes and a
    // longer one shows itself.
    if (bytes->size() > PictureLimits::MaxFileBytes) {
        bytes->clear();
        return PictureFileError::TooLarge;
    }
    // A failing read can still return the bytes it got before the error; they are dropped so that
    // half a picture is not decoded.
    if (file.error() != QFileDevice::NoError) {
        bytes->clear();
        return PictureFileError::Unreadable;
    }
    return PictureFileError::None;
}

LabelPicture loadPictureFile(const QString &path, PictureFileError *error)
{
    PictureFileError ignored;
    if (!error)
        error = &ignored;
    QByteArray bytes;
    *error = readPictureFile(path, &bytes);
    if (*error != PictureFileError::None)
        return {};
    LabelPicture picture = LabelPicture::fromData(bytes);
    if (picture.isNull())
        *error = PictureFileError::NotAPicture;
    return picture;
}

QString pictureFileErrorText(PictureFileError error, const QString &path)
{
    switch (error) {
    case PictureFileError::None:
        return {};
    case PictureFileError::NotFound:
        return QStringLiteral("파일을 찾을 수 없습니다.\n%1").arg(path);
    case PictureFileError::Unreadable:
        return QStringLiteral("그림 파일을 읽을 수 없습니다.\n%1").arg(path);
    case PictureFileError::TooLarge:
        return QStringLiteral("그림 파일이 너무 큽니다. %1 MB보다 작은 그림 파일을 쓰십시오.\n%2")
            .arg(PictureLimits::MaxFileBytes / (1024 * 1024))
            .arg(path);
    case PictureFileError::NotAPicture:
        return QStringLiteral("잘못된 그림입니다.");
    }
    return {};
}
