#include "zipdatabase.h"

#include "common/csvreader.h"
#include "document/engine/database.h"
#include "document/engine/recordset.h"

#include <QFile>

bool BuildZipDatabase(const QString &csvPath, const QString &mdbPath, QString *error, int *rowCount)
{
    CsvReader csv(csvPath);
    if (!csv.open(error))
        return false;
    const QStringList names{QStringLiteral("Zip0"), QStringLiteral("Zip1"), QStringLiteral("Zip2"),
                            QStringLiteral("Zip3"), QStringLiteral("Zip4")};
    QStringList header;
    if (!csv.next(&header) || header != names) {
        *error = QStringLiteral("%1: 첫 줄은 Zip0,Zip1,Zip2,Zip3,Zip4 이어야 합니다.").arg(csvPath);
        return false;
    }
    const int sizes[] = {7, 20, 50, 50, 255};

    const QString tmpPath = mdbPath + QStringLiteral(".tmp");
    QFile::remove(tmpPath);
    DbError e;
    auto db = Database::create(tmpPath, QStringLiteral(";LANGID=0x0412;CP=949;COUNTRY=0"), 0, &e);
    if (!db) {
        *error = QStringLiteral("%1을(를) 만들 수 없습니다: %2").arg(tmpPath, e.description);
        return false;
    }
    auto failed = [&](const QString &text) {
        *error = text;
        db->close();
        QFile::remove(tmpPath);
        return false;
    };
    TableDef def;
    def.name = QStringLiteral("ZIP");
    for (int i = 0; i < 5; ++i) {
        FieldDef f;
        f.name = names.at(i);
        f.type = FieldType::Text;
        f.size = sizes[i];
        def.fields << f;
    }
    if (!db->createTable(def))
        return failed(db->lastError().description);
    auto rs = db->openRecordset(def.name, RecordsetType::Table);
    if (!rs)
        return failed(db->lastError().description);
    db->beginTrans();
    int rows = 0;
    QStringList fields;
    while (csv.next(&fields)) {
        if (fields.size() == 1 && fields.first().isEmpty())
            continue;
        if (fields.size() != 5)
            return failed(QStringLiteral("%1: %2번째 줄의 열 수가 %3개입니다 (5개여야 합니다).")
                              .arg(csvPath)
                              .arg(csv.lineNumber())
                              .arg(fields.size()));
        rs->addNew();
        for (int i = 0; i < 5; ++i) {
            if (!rs->setValue(i, fields.at(i).trimmed()))
                return failed(QStringLiteral("%1: %2번째 줄 %3 열: %4")
                                  .arg(csvPath)
                                  .arg(csv.lineNumber())
                                  .arg(names.at(i), rs->lastError().description));
        }
        if (!rs->update())
            return failed(QStringLiteral("%1: %2번째 줄: %3").arg(csvPath).arg(csv.lineNumber()).arg(rs->lastError().description));
        ++rows;
    }
    if (!csv.error().isEmpty())
        return failed(csv.error());
    rs.reset();
    // The lookup seeks on these; names and key order are what the engine asks for.
    const QList<QPair<QString, QStringList>> indexes = {
        {QStringLiteral("ZIP0"), {QStringLiteral("Zip0")}},
        {QStringLiteral("ZIP3"), {QStringLiteral("Zip3")}},
        {QStringLiteral("ZIP4"), {QStringLiteral("Zip4")}},
        {QStringLiteral("ZIP13"), {QStringLiteral("Zip1"), QStringLiteral("Zip3")}},
        {QStringLiteral("ZIP14"), {QStringLiteral("Zip1"), QStringLiteral("Zip4")}},
        {QStringLiteral("ZIP23"), {QStringLiteral("Zip2"), QStringLiteral("Zip3")}},
        {QStringLiteral("ZIP24"), {QStringLiteral("Zip2"), QStringLiteral("Zip4")}},
        {QStringLiteral("ZIP34"), {QStringLiteral("Zip3"), QStringLiteral("Zip4")}},
    };
    for (const auto &ix : indexes) {
        IndexDef idx;
        idx.name = ix.first;
        idx.fields = ix.second;
        if (!db->createIndex(def.name, idx))
            return failed(db->lastError().description);
    }
    if (!db->commitTrans())
        return failed(db->lastError().description);
    db->close();
    QFile::remove(mdbPath);
    if (!QFile::rename(tmpPath, mdbPath)) {
        QFile::remove(tmpPath);
        *error = QStringLiteral("%1을(를) 쓸 수 없습니다.").arg(mdbPath);
        return false;
    }
    if (rowCount)
        *rowCount = rows;
    return true;
}
