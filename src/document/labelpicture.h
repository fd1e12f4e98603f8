#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>

// A picture held by a design: the complete file image as it is stored in the design
// file (BMP, WMF, EMF, ICO; other raster formats Qt reads are kept as they came),
// plus the decoded image of raster pictures. Metafiles are played by the renderer
// from the bytes.
class LabelPicture
{
public:
    // Unreadable: a stored picture the program cannot draw (damaged, or too large to
    // read). It keeps the bytes it came with, so saving writes it back as it was, and
    // the renderer marks its place instead of drawing it.
    enum class Kind { None, Bitmap, Metafile, EnhancedMetafile, Icon, Unreadable };

    LabelPicture() = default;

    // Keeps the bytes as they are; an unknown or unreadable picture gives a null one.
    static LabelPicture fromData(const QByteArray &fileImage);
    // A Windows bitmap file made from the image.
    static LabelPicture fromImage(const QImage &image);
    // A picture kept as it is stored but not drawn (see Kind::Unreadable).
    static LabelPicture unreadable(const QByteArray &fileImage);
    // Reads a picture file. A file larger than the program's picture limit is not read;
    // a failure gives a null picture and, in problem, what to tell the user ("잘못된
    // 그림입니다." or the size message). A missing file gives no problem text.
    static LabelPicture fromFile(const QString &path, QString *problem = nullptr);

    // What the user is told about a picture the program cannot read or will not read.
    static QString badPictureText();
    static QString tooLargeText(qint64 bytes);

    bool isNull() const { return m_kind == Kind::None; }
    bool isUnreadable() const { return m_kind == Kind::Unreadable; }
    Kind kind() const { return m_kind; }
    // The picture file image, as written to a picture column.
    const QByteArray &data() const { return m_data; }
    // The decoded picture of bitmaps and icons; null for metafiles.
    const QImage &image() const { return m_image; }
    // Natural size in 1/100 mm: bitmaps at 96 pixels per inch, metafiles from their
    // header. Empty when unknown.
    QSizeF naturalSizeHiMetric() const { return m_naturalSize; }

    bool operator==(const LabelPicture &other) const { return m_data == other.m_data; }

private:
    Kind m_kind = Kind::None;
    QByteArray m_data;
    QImage m_image;
    QSizeF m_naturalSize;
};
