#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

// What the picture dialog "그림 가져오기" reads, decides and says, apart from any
// window: the fit mode and design-only flag packed in a picture's Tag, file paths in
// the browsed folder, the name of the next scanned picture, where the browser starts,
// and where the preview puts a picture.

namespace ImageToolTexts {
inline const QString Caption = QStringLiteral("그림 가져오기");
inline const QString ShapeFrame = QStringLiteral("모양");
// The fit options in the order of their codes 0, 1, 2.
inline const QStringList FitCaptions = {QStringLiteral("테두리 영역에 맞춥니다."),
    QStringLiteral("원래 크기대로 보여줍니다."), QStringLiteral("원래 모양대로 테두리에 맞춥니다.")};
inline const QString LinkFrame = QStringLiteral("연결 방법");
inline const QString UseFile = QStringLiteral("선택된 파일을 사용합니다");
inline const QString UseField = QStringLiteral("데이타 필드와 연결합니다");
inline const QString DesignOnly = QStringLiteral("인쇄되지 않고 디자인에서만 보이게 합니다.");
inline const QString SelectSource = QStringLiteral("선택...");
inline const QString Scan = QStringLiteral("스캐너 / 디지탈 카메라 에서...");
inline const QString NoPicture = QStringLiteral("선택된 그림이 없습니다.");
inline const QString NoScanner = QStringLiteral("스캐너/디지털카메라를 찾을 수 없습니다.");
// Confirming the field option without a field would give an object with no source.
inline const QString NoField = QStringLiteral("그림을 가져올 필드를 선택하십시오.");
// What a drive or folder that cannot be opened is told with.
inline const QString DeviceUnavailable = QStringLiteral("장치를 사용할 수 없습니다.");
inline const QString PathAccessError = QStringLiteral("경로/파일 액세스 오류입니다.");
// The file list's pattern: the five of the original list and the other formats the
// program reads.
inline const QStringList PicturePatterns = {QStringLiteral("*.bmp"), QStringLiteral("*.gif"),
    QStringLiteral("*.jpg"), QStringLiteral("*.wmf"), QStringLiteral("*.emf"), QStringLiteral("*.jpeg"),
    QStringLiteral("*.png"), QStringLiteral("*.ico")};
inline const QString PictureFilter = QStringLiteral("그림 파일");
inline const QString AllFilesFilter = QStringLiteral("모든 파일");
} // namespace ImageToolTexts

// The results of the dialog, as the designer takes them.
namespace ImageToolResult {
inline const QString File = QStringLiteral("File");
inline const QString Database = QStringLiteral("Database");
} // namespace ImageToolResult

// A picture's Tag: the fit mode, plus 100 when it is shown on the design only.
struct PictureTag
{
    int fit = 0;
    bool designOnly = false;
};
PictureTag splitPictureTag(int tag);
qint16 joinPictureTag(int fit, bool designOnly);

// folder + "/" + name, without a second separator after a folder that ends in one
// (the root).
QString joinFolderFile(const QString &folder, const QString &name);

// The name a new scan is written under in folder: "Scaned" + the first three-digit
// number from 000 for which no file exists + ".bmp".
QString nextScanFileName(const QString &folder);

// Where the browser opens for a path (a picture file or a folder): an existing folder
// itself, the folder of an existing file, the folder of a missing file when that folder
// is there; otherwise fallback.
QString pictureStartFolder(const QString &path, const QString &fallback);

// The preview area and the size of the empty image shown for a file that is no
// picture, in twips.
inline constexpr QSizeF PreviewAreaTwips(4635, 3675);
inline constexpr QSizeF EmptyPreviewTwips(975, 840);

// Where a picture of the given natural size (twips) goes in the preview area: centred
// on each axis where it is smaller; shrunk with its proportions kept when it is wider
// or taller (each side then one twip short of the scaled side, and stretched). An
// empty size places the empty image.
struct PreviewPlacement
{
    QRectF rect;
    bool stretched = false;
};
PreviewPlacement previewPlacement(const QSizeF &picture, const QSizeF &area = PreviewAreaTwips);

// The picture of a file for the preview: decoded no bigger than maxPixels (a camera
// photo is read at a fraction of its size, which JPEG decodes much faster), with its
// natural size in twips (bitmaps at 96 pixels per inch, metafiles from their header).
// Null when the file is no picture the program can load, or too big.
struct PreviewPicture
{
    QImage image;
    QSizeF naturalTwips;
    bool isNull() const { return image.isNull(); }
};
PreviewPicture loadPreviewPicture(const QString &path, const QSize &maxPixels);
