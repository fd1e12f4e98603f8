/*
 * Loads a comma-separated file into a new database with one table and puts it in place once every
 * step has succeeded. CsvReader supplies the records, the caller's convert function the values,
 * and StagedFile the place to build in. The header line is checked before anything is created.
 * Rows and indexes go in under one transaction, and the order at the end matters: commit the
 * transaction, close the database, then rename the file.
 */
#include "csvimport.h"

#include "common/csvreader.h"
#include "common/wholefile.h"
#include "document/engine/recordset.h"

bool ImportCsvToNewDatabase(const QString &csvPath, const QString &mdbPath, const CsvTableImport &import,
                            QString *error, int *rowCount)
{
    CsvReader csv(csvPath);
    if (!csv.open(error))
        return false;
    // Values are stored by column index later on, so the header must match in order too: for the
    // fields code and name, a header of name,code is refused.
    QStringList expected;
    for (const FieldDef &f : import.table.fields)
        expected << f.name;
    const int columns = int(expected.size());
    QStringList header;
    if (!csv.next(&header) || header != expected) {
        *error = QStringLiteral("%1: 첫 줄은 %2 이어야 합니다.").arg(csvPath, expected.join(QLatin1Char(',')));
        return false;
    }

    // The database is built in a private folder beside its place and then renamed over
    // the old one in one step: a stop at any moment leaves the old file or the new one.
    StagedFile staged(mdbPath);
    if (!staged.create()) {
        *error = staged.errorString();
        return false;
    }
    DbError e;
    auto db = Database::create(staged.stagingPath(), import.locale, 0, &e);
    if (!db) {
        *error = QStringLiteral("%1을(를) 만들 수 없습니다: %2").arg(mdbPath, e.description);
        return false;
    }
    // There is no rollback: the unfinished file is closed, and the destructor of staged removes it
    // with its folder.
    auto failed = [&](const QString &text) {
        *error = text;
        db->close();
        return false;
    };
    if (!db->createTable(import.table))
        return failed(db->lastError().description);
    auto rs = db->openRecordset(import.table.name, RecordsetType::Table);
    if (!rs)
        return failed(db->lastError().description);
    db->beginTrans();
    int rows = 0;
    QStringList fields;
    while (csv.next(&fields)) {
        if (fields.size() == 1 && fields.first().isEmpty())
            continue; // blank line
        // With three fields, a line x,y gives two and ends the import. The number told is the last
        // line the record reached, as a quoted value may span several.
        if (fields.size() != columns)
            return failed(QStringLiteral("%1: %2번째 줄의 열 수가 %3개입니다 (%4개여야 합니다).")
                              .arg(csvPath)
                              .arg(csv.lineNumber())
                              .arg(fields.size())
                              .arg(columns));
        rs->addNew();
        for (int i = 0; i < columns; ++i) {
            const QVariant v = import.convert ? import.convert(i, fields.at(i)) : QVariant(fields.at(i));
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
    // next() returns false at the end and at an unclosed quote alike; the error text tells them
    // apart.
    if (!csv.error().isEmpty())
        return failed(csv.error());
    rs.reset();
    for (const IndexDef &idx : import.indexes)
        if (!db->createIndex(import.table.name, idx))
            return failed(QStringLiteral("%1: 색인 %2을(를) 만들 수 없습니다: %3")
                              .arg(csvPath, idx.name, db->lastError().description));
    if (!db->commitTrans())
        return failed(db->lastError().description);
    // Closed first, so that the rename does not move a database still in use.
    db->close();
    if (!staged.commit()) {
        *error = staged.errorString();
        return false;
    }
    if (rowCount)
        *rowCount = rows;
    return true;
}
