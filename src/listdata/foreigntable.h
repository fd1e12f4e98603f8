#pragma once

#include "common/wholefile.h"
#include "document/engine/database.h"
#include "document/engine/dberror.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>

struct sqlite3;
struct sqlite3_stmt;

// What the list readers share: checking and writing their files, field names the
// engine accepts, and moving rows in and out of the engine's in-memory database.
namespace ForeignTable {

// Before a list file is read: 3024 when it is missing, 3051 when it cannot be read or
// another program holds a lock on it (fcntl or flock, as office programs and xBase
// tools take them).
bool checkReadable(const QString &path, DbError *error);
// Before it is replaced: 3051 when another program holds any lock on it.
bool checkWritable(const QString &path, DbError *error);
bool readFile(const QString &path, QByteArray *out, DbError *error);
// Replaces the file in one step (a temporary file written whole, synced and renamed over
// it): a failure (a full disk, a folder that cannot be written) leaves the old file as it
// was and says why: 3035 disk full, 3027 the folder is read-only, 3043 any other error.
bool writeFileAtomically(const QString &path, const QByteArray &data, DbError *error);
// Files that belong together (a table and its index or memo file): all are written
// before the first replaces its old file, in the order given; on failure none changes.
bool writeFilesTogether(const QList<std::pair<QString, QByteArray>> &files, DbError *error);

// The file beside path with the same base name and extension ext (compared without
// regard to case, as these files come from systems that never cared); empty when none.
QString companionFile(const QString &path, const QString &ext);

// 3274 with the file's name: what every reader reports for bytes it does not understand.
DbError formatError(const QString &path);
// 3183: a file larger than the readers read (Limits::MaxListFileBytes).
DbError tooLarge(const QString &path, qint64 bytes);
// 3190: a table wider than the engine holds (Limits::MaxFields).
DbError tooManyFields(qsizetype count);

// Makes names from other programs into field names: '.', '!' and '`' cannot stand in a
// field name ('.' becomes '#', as the engine's text and spreadsheet drivers did), empty
// names become F + the column number, and duplicates get a number. '[' and ']' stay as
// the file has them (the engine's SQL writes such a name with JetSql::bracketName).
class FieldNamer
{
public:
    QString name(const QString &raw, int column);

private:
    QSet<QString> m_used; // lower case
};

QString quoted(const QString &identifier);

// Creates a table in the engine's in-memory database and fills it; all or nothing.
class TableLoader
{
public:
    explicit TableLoader(sqlite3 *db);
    ~TableLoader();
    TableLoader(const TableLoader &) = delete;
    TableLoader &operator=(const TableLoader &) = delete;

    bool create(const QString &table, const QList<FieldDef> &fields, DbError *error);

    // Values of the next row, by column; columns not set are Null. Empty text is Null.
    void setNull(int column);
    void setInt(int column, qint64 value);
    void setDouble(int column, double value);
    void setBool(int column, bool value) { setInt(column, value ? 1 : 0); }
    void setText(int column, const QString &text);
    void setUtf8(int column, const char *data, int size); // size -1: up to the NUL
    void setBlob(int column, const QByteArray &data);
    void setDate(int column, const QDateTime &value);
    bool addRow(DbError *error);
    // Fields found only after rows were added (a text line longer than the others).
    bool addFields(const QList<FieldDef> &fields, DbError *error);
    // Gives the fields new types once all rows are in (text that turned out to be memo).
    bool retype(const QList<FieldDef> &fields, DbError *error);
    int columns() const { return m_columns; }
    bool commit(DbError *error);

private:
    bool prepareInsert(DbError *error);
    static QString columnDefinition(const FieldDef &field);

    sqlite3 *m_db;
    sqlite3_stmt *m_insert = nullptr;
    int m_columns = 0;
    QStringList m_names; // quoted, in column order
    bool m_open = false;
    QString m_table;
};

// Reads a table back from the in-memory database, in stored order, to write it out.
class StoredRows
{
public:
    StoredRows(sqlite3 *db, const QString &table);
    ~StoredRows();
    StoredRows(const StoredRows &) = delete;
    StoredRows &operator=(const StoredRows &) = delete;

    bool open(DbError *error);
    const QList<FieldDef> &fields() const { return m_fields; }
    int fieldIndex(const QString &name) const;
    bool next(DbError *error);

    bool isNull(int column) const;
    QString text(int column) const;
    QByteArray utf8(int column) const;
    double number(int column) const;
    qint64 integer(int column) const;
    bool boolean(int column) const;
    QDateTime date(int column) const; // invalid when Null or not a date
    QByteArray blob(int column) const;

private:
    sqlite3 *m_db;
    QString m_table;
    sqlite3_stmt *m_select = nullptr;
    QList<FieldDef> m_fields;
};

// The fields of a table of the in-memory database (declared types back to codes).
// The engine's own row key is not among them; keyed tells whether the table has it.
bool storedFields(sqlite3 *db, const QString &table, QList<FieldDef> *fields, DbError *error);
bool storedFields(sqlite3 *db, const QString &table, QList<FieldDef> *fields, bool *keyed, DbError *error);

// Dates as the engine stores them.
QString storedDate(const QDateTime &value);

} // namespace ForeignTable
