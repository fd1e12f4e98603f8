#pragma once

#include "document/labelpicture.h"

#include <QByteArray>
#include <QString>

// Picture files read from disk: the file a picture object is made from, the file a list
// field names, the file the picture dialog shows. Every size check on a picture file
// is here.

namespace PictureLimits {
// The largest picture file the program reads. A bigger one is refused before a byte
// is read: no label needs it, and decoding it could take all the memory there is.
inline constexpr qint64 MaxFileBytes = qint64(256) * 1024 * 1024;
} // namespace PictureLimits

enum class PictureFileError {
    None,
    NotFound, // no such file (or a folder)
    Unreadable, // the system refuses to read it
    TooLarge, // over PictureLimits::MaxFileBytes
    NotAPicture, // read, but no picture the program knows
};

// The file's bytes, checked against the size limit. A path of a list made on Windows
// ("C:\그림\a.bmp", "그림\a.bmp") is tried with slashes when it does not exist as it is.
PictureFileError readPictureFile(const QString &path, QByteArray *bytes);

// The picture of a file; null with the reason in error when there is none.
LabelPicture loadPictureFile(const QString &path, PictureFileError *error = nullptr);

// What the user is told ("잘못된 그림입니다." for a file that is no picture).
QString pictureFileErrorText(PictureFileError error, const QString &path);
