#pragma once

// Internals shared by Database and Recordset: the SQLite connection, statement helpers
// and value conversion. Not for use outside the engine.

#include "database.h"

#include <QHash>
#include <QSet>
#include <QVariant>

#include <sqlite3.h>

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
    std::unique_ptr<ForeignSource> foreign; // foreign file whose tables load on demand
    QSet<QString> loaded;                   // lower-case names of foreign tables already copied
    int tempCounter = 0;

    ~Connection();
    sqlite3_stmt *statement(const QString &sql, DbError *error);
    bool ensureTables(const QStringList &names, DbError *error);
    bool tableDef(const QString &name, TableDef *out, DbError *error);
    void invalidateSchema() { schema.clear(); }

    // Changes to a foreign table go back to its file. begin/finish bracket one change:
    // when the file cannot take it, the change is undone in memory too.
    void beginChange();
    bool finishChange(const QStringList &tables, bool ok, DbError *error);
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
