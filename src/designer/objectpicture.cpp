#include "designer/objectpicture.h"

#include "document/designfile.h"
#include "document/engine/recordset.h"
#include "document/labelobject.h"
#include "render/renderstate.h"

#include <QFile>

namespace {

bool loadFile(const QString &path, LabelPicture *picture, QString *error)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("그림 파일을 열 수 없습니다: ") + path;
        return false;
    }
    file.close();
    // Read within the program's picture limit: a file of any size is refused unread.
    QString problem;
    *picture = LabelPicture::fromFile(path, &problem);
    if (picture->isNull()) {
        *error = problem.isEmpty() || problem == LabelPicture::badPictureText()
            ? QStringLiteral("그림 파일의 형식을 읽을 수 없습니다: ") + path
            : problem + QLatin1Char(' ') + path;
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
