// libFuzzer target: the engine's SQL (the Jet dialect). The input is a statement, or,
// after a first byte of 1, a criterion as find and filters take it. What the parser
// accepts is rendered for SQLite and run on a small table of every kind of value, as
// the engine runs it: no text may crash the parser, make it run away or produce SQL
// that does something else than the statement said.
#include "document/engine/jetsql.h"

#include <sqlite3.h>

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

sqlite3 *sampleDatabase()
{
    static sqlite3 *db = [] {
        sqlite3 *d = nullptr;
        sqlite3_open_v2(":memory:", &d, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        JetSql::registerFunctions(d);
        sqlite3_exec(d,
            "CREATE TABLE \"DATA1\" (\"일련번호\" INTEGER PRIMARY KEY, \"이름\" TEXT, \"주소\" TEXT,"
            " \"인쇄선택\" BOOLEAN, \"인쇄매수\" SMALLINT, \"금액\" DOUBLE, \"날짜\" DATETIME, \"그림\" BLOB);"
            "INSERT INTO \"DATA1\" VALUES (1, '홍길동', '서울 종로구', 1, 2, 1.5, '2003-05-01 00:00:00', x'00ff');"
            "INSERT INTO \"DATA1\" VALUES (2, '이영희', NULL, 0, 0, -3, '1999-12-31 23:59:59', NULL);"
            "INSERT INTO \"DATA1\" VALUES (3, 'O''Brien [x]*?', '*%_', NULL, NULL, NULL, NULL, x'');"
            "CREATE TABLE \"LabelDesign\" (\"Type\" SMALLINT, \"Cont\" TEXT);"
            "INSERT INTO \"LabelDesign\" VALUES (1, '0{&굴림,10,bius,0}가');",
            nullptr, nullptr, nullptr);
        return d;
    }();
    return db;
}

void bindAll(sqlite3_stmt *st, const QVariantList &binds)
{
    for (int i = 0; i < binds.size() && i < sqlite3_bind_parameter_count(st); ++i) {
        const QVariant &v = binds.at(i);
        const QByteArray text = v.toString().toUtf8();
        switch (v.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::LongLong:
            sqlite3_bind_int64(st, i + 1, v.toLongLong());
            break;
        case QMetaType::Double:
            sqlite3_bind_double(st, i + 1, v.toDouble());
            break;
        default:
            if (v.isNull())
                sqlite3_bind_null(st, i + 1);
            else
                sqlite3_bind_text(st, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
    }
}

// Runs a rendered fragment read-only: at most a few rows, every change rolled back.
void run(const QString &sql, const QVariantList &binds)
{
    sqlite3 *db = sampleDatabase();
    sqlite3_stmt *st = nullptr;
    const QByteArray text = sql.toUtf8();
    sqlite3_exec(db, "SAVEPOINT fuzz", nullptr, nullptr, nullptr);
    const char *tail = nullptr;
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &st, &tail) == SQLITE_OK && st) {
        // One statement, and the placeholders the parser counted.
        if (!QByteArray(tail).trimmed().isEmpty() || sqlite3_bind_parameter_count(st) != binds.size())
            std::abort();
        bindAll(st, binds);
        for (int row = 0; row < 64 && sqlite3_step(st) == SQLITE_ROW; ++row) {
        }
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "ROLLBACK TO fuzz; RELEASE fuzz", nullptr, nullptr, nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    DbError error;
    if (data[0] == 1) {
        JetSql::Fragment criteria;
        if (JetSql::parseCriteria(text, &criteria, &error) && !criteria.isEmpty())
            run(QStringLiteral("SELECT * FROM \"DATA1\" WHERE ") + criteria.sql, criteria.binds);
        return 0;
    }
    JetSql::Statement st;
    if (JetSql::parseStatement(text, &st, &error))
        run(st.full.sql, st.full.binds);
    return 0;
}
