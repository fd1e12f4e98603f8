#pragma once

// Internals shared by Database and Recordset: the SQLite connection, statement helpers
// and value conversion. Not for use outside the engine.

#include "database.h"

#include <QHash>
#include <QSet>
#include <QVariant>

#include <sqlite3.h>

#include <functional>
#include <memory>

class ForeignSource;

// The SQLite connection of one open database. Record sets share it, so it outlives a
// Database that is closed while record sets still exist; they then fail with 3420.
struct Connection
{
    sqlite3 *db = nullptr;
    bool closed = false;
    bool readOnly = false;
    quint64 dataVersion = 0; // bumped by every write through this connection
    QHash<QString, sqlite3_stmt *> statements;
    QHash<QString, TableDef> schema; // by lower-case table name
    QHash<QString, QString> rowKeys; // by lower-case table name: how its rows are addressed
    std::unique_ptr<ForeignSource> foreign; // foreign file whose tables load on demand
    QSet<QString> loaded;                   // lower-case names of foreign tables already copied
    int tempCounter = 0;

    ~Connection();
    sqlite3_stmt *statement(const QString &sql, DbError *error);
    bool ensureTables(const QStringList &names, DbError *error);
    bool tableDef(const QString &name, TableDef *out, DbError *error);
    // The SQL that addresses a row of the table (see Engine::rowKeyFor); fails with 3125
    // when the table's fields hide every name of the row number.
    bool rowKey(const QString &table, QString *out, DbError *error);
    // The fields "*" must name for a table whose stored columns include the hidden row
    // key; empty when "*" may stand.
    QStringList starColumns(const QString &table);
    void invalidateSchema()
    {
        schema.clear();
        rowKeys.clear();
    }

    // Changes to a foreign table go back to its file. begin/finish bracket one change:
    // when the file cannot take it, the change is undone in memory too. Inside a
    // transaction the changed tables wait for the commit, which writes each once.
    void beginChange();
    bool finishChange(const QStringList &tables, bool ok, DbError *error);
    bool deferWrites = false;
    QSet<QString> pendingTables;
};

// Runs one cached statement: binds, steps, resets on destruction.
class Query
{
public:
    Query(Connection *conn, const QString &sql, const QVariantList &binds, DbError *error);
    ~Query();
    bool ok() const { return m_stmt != nullptr; }
    // SQLITE_ROW: true; SQLITE_DONE: false with no error; failure: false and error set.
    bool next();
    sqlite3_stmt *stmt() const { return m_stmt; }
    int columnCount() const { return m_stmt ? sqlite3_column_count(m_stmt) : 0; }
    QVariant raw(int col) const;
    qint64 int64(int col) const { return sqlite3_column_int64(m_stmt, col); }

private:
    Connection *m_conn;
    sqlite3_stmt *m_stmt = nullptr;
    DbError *m_error;
    QString m_sql;
};

namespace Engine {
QString ident(const QString &name);
QString indexSqlName(const QString &table, const QString &index);
DbError fromSqlite(sqlite3 *db, int rc, const QString &context = QString());
bool bind(sqlite3_stmt *stmt, const QVariantList &values, DbError *error);
// Converts a stored value to the value callers see for the field's type.
QVariant toValue(sqlite3_stmt *stmt, int col, FieldType type);
// Converts a caller's value to what is stored; checks size, range and type.
bool toStored(const QVariant &value, const FieldDef &field, QVariant *out, DbError *error);
bool validName(const QString &name);
QString columnDefinition(const FieldDef &field, bool *isRowidAlias);
// How rows of a table with these fields are addressed: SQLite's row number under the
// first of rowid, _rowid_, oid that no field hides, else rowidAlias (the quoted INTEGER
// PRIMARY KEY field, which is the row number), else empty: the table cannot be used.
QString rowKeyFor(const QList<FieldDef> &fields, const QString &rowidAlias);
DbError rowKeyHidden(const QString &table);
// What the SQL parser asks to spell out "*" on a connection (see Connection::starColumns).
std::function<QStringList(const QString &)> starColumns(const std::shared_ptr<Connection> &conn);
QString sqlLiteral(const QVariant &v);
}

class DatabasePrivate
{
public:
    std::shared_ptr<Connection> conn;
    QString path;
    QString connect;
    QString locale;
    DbError error;
    int affected = 0;
    bool inTransaction = false;

    bool check();
    bool fail(const DbError &e)
    {
        error = e;
        return false;
    }
};
