#include "presetdatabase.h"

#include "common/csvreader.h"
#include "document/engine/database.h"
#include "document/engine/recordset.h"

#include <QFile>

namespace {
struct Column
{
    const char *name;
    FieldType type;
    int size;
};

const Column kColumns[] = {
    {"번호", FieldType::Long, 4},         {"범주", FieldType::Text, 50},       {"이름", FieldType::Text, 50},
    {"설명", FieldType::Text, 255},       {"방향", FieldType::Boolean, 1},     {"형식", FieldType::Integer, 2},
    {"PageWidth", FieldType::Single, 4},  {"PageHeight", FieldType::Single, 4}, {"LeftMargin", FieldType::Single, 4},
    {"TopMargin", FieldType::Single, 4},  {"Cols", FieldType::Integer, 2},     {"Rows", FieldType::Integer, 2},
    {"Width", FieldType::Single, 4},      {"Height", FieldType::Single, 4},    {"HPitch", FieldType::Single, 4},
    {"VPitch", FieldType::Single, 4},     {"Shape", FieldType::Integer, 2},
};
} // namespace

bool BuildPresetDatabase(const QString &csvPath, const QString &mdbPath, QString *error, int *rowCount)
{
    CsvReader csv(csvPath);
    if (!csv.open(error))
        return false;
    QStringList header;
    if (!csv.next(&header)) {
        *error = QStringLiteral("%1: 비어 있는 파일입니다.").arg(csvPath);
        return false;
    }
    const int columnCount = int(std::size(kColumns));
    QStringList expected;
    for (const Column &c : kColumns)
        expected << QString::fromUtf8(c.name);
    if (header != expected) {
        *error = QStringLiteral("%1: 머리줄이 다릅니다. 필요한 열: %2").arg(csvPath, expected.join(QLatin1Char(',')));
        return false;
    }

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
    def.name = QStringLiteral("LabelPset");
    for (const Column &c : kColumns) {
        FieldDef f;
        f.name = QString::fromUtf8(c.name);
        f.type = c.type;
        f.size = c.size;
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
            continue; // blank line
        if (fields.size() != columnCount)
            return failed(QStringLiteral("%1: %2번째 줄의 열 수가 %3개입니다 (%4개여야 합니다).")
                              .arg(csvPath)
                              .arg(csv.lineNumber())
                              .arg(fields.size())
                              .arg(columnCount));
        rs->addNew();
        for (int i = 0; i < columnCount; ++i) {
            QVariant v = fields.at(i);
            if (kColumns[i].type == FieldType::Boolean)
                v = fields.at(i).compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
            if (!rs->setValue(i, v))
                return failed(QStringLiteral("%1: %2번째 줄 %3 열: %4")
                                  .arg(csvPath)
                                  .arg(csv.lineNumber())
                                  .arg(expected.at(i), rs->lastError().description));
        }
        if (!rs->update())
            return failed(QStringLiteral("%1: %2번째 줄: %3").arg(csvPath).arg(csv.lineNumber()).arg(rs->lastError().description));
        ++rows;
    }
    if (!csv.error().isEmpty())
        return failed(csv.error());
    rs.reset();
    IndexDef idx;
    idx.name = QStringLiteral("PrimaryKey");
    idx.fields = QStringList{QStringLiteral("번호")};
    idx.primary = true;
    if (!db->createIndex(def.name, idx))
        return failed(QStringLiteral("%1: 번호가 겹칩니다: %2").arg(csvPath, db->lastError().description));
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
