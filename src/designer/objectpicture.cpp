#include "designer/objectpicture.h"

#include "document/designfile.h"
#include "document/engine/recordset.h"
#include "document/labelobject.h"
#include "render/renderstate.h"

#include <QFile>
#include <QFileInfo>

namespace {

bool loadFile(const QString &value, LabelPicture *picture, QString *error)
{
    QString path = value;
    // Lists made on Windows keep paths with backslashes.
    if (!QFileInfo::exists(path) && path.contains(QLatin1Char('\\')))
        path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QFile file(path);
    if (path.isEmpty() || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("그림 파일을 열 수 없습니다: ") + value;
        return false;
    }
    file.close();
    // Read within the program's picture limit: a file of any size is refused unread.
    QString problem;
    *picture = LabelPicture::fromFile(path, &problem);
    if (picture->isNull()) {
        // "잘못된 그림입니다." as it stands; a size refusal names the file.
        if (problem.isEmpty())
            *error = LabelPicture::badPictureText();
        else if (problem == LabelPicture::badPictureText())
            *error = problem;
        else
            *error = problem + QLatin1Char(' ') + value;
        return false;
    }
    return true;
}

} // namespace

bool LoadObjectPicture(LabelObject &object, const QString &source, QString *error)
{
    QString ignored;
    if (!error)
        error = &ignored;
    LabelPicture picture;
    if (source == QLatin1String("File")) {
        if (!loadFile(object.Cont, &picture, error))
            return false;
        object.Pic = picture;
        object.Tag2 = 0;
        return true;
    }
    const Recordset *record = mergeSource().currentRecord();
    if (!record) {
        *error = QStringLiteral("열려 있는 목록이 없습니다.");
        return false;
    }
    const int field = record->fieldIndex(object.Cont);
    if (field < 0) {
        *error = QStringLiteral("목록에 필드가 없습니다: ") + object.Cont;
        return false;
    }
    if (record->fieldDef(field).type == FieldType::LongBinary) {
        DbError e;
        picture = LoadPictureFromField(*record, object.Cont, &e);
        if (e.number != 0) {
            *error = e.description;
            return false;
        }
        object.Pic = picture;
        object.Tag2 = 1;
        return true;
    }
    const QString path = record->value(field).toString();
    // An empty path gives an empty place, as drawing does for such a record.
    if (!path.isEmpty() && !loadFile(path, &picture, error))
        return false;
    object.Pic = picture;
    object.Tag2 = 2;
    return true;
}
