#pragma once

#include "dberror.h"
#include "fieldtype.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

struct sqlite3;
class Recordset;
class DatabasePrivate;

// One field of a table definition (schema operations) or of a record set.
struct FieldDef
{
    QString name;
    FieldType type = FieldType::Text;
    int size = 255;            // text size; for other types the engine reports its own
    int attributes = 0;        // AttrAutoIncrement = 16
    bool required = false;
    bool allowZeroLength = true;
    QVariant defaultValue;     // invalid = none
};

struct IndexDef
{
    QString name;
    QStringList fields;
    bool primary = false;
    bool unique = false;
};

struct TableDef
{
    QString name;
    QList<FieldDef> fields;
    QList<IndexDef> indexes;
};

enum class RecordsetType { Table = 1, Dynaset = 2, Snapshot = 4 };

// A database of the engine: an own SQLite file, or a foreign file (a Jet .mdb made
// by the Windows engine, read-only) loaded into memory. No exceptions: every
// operation returns whether it worked and leaves the failure in lastError().
class Database
{
public:
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Locales: ";LANGID=0x0409;CP=1252;COUNTRY=0" (designs), ";LANGID=0x0412;CP=949;COUNTRY=0"
    // (lists). An existing file is an error (3204); the locale is recorded in the file.
    static std::unique_ptr<Database> create(const QString &path, const QString &locale,
                                            int formatVersion = 0, DbError *error = nullptr);
    // connect: "" or ";" for own files; foreign kinds are named by their first part
    // ("Excel 5.0;", "dBASE IV;", "Text;" ...). Missing file 3024, locked or
    // unreadable 3051, not a database 3343.
    static std::unique_ptr<Database> open(const QString &path, bool exclusive = false,
                                          bool readOnly = false, const QString &connect = QString(),
                                          DbError *error = nullptr);

    QString path() const;
    QString connect() const;
    QString locale() const; // as given to create, for own files
    bool isReadOnly() const;
    const DbError &lastError() const;

    // Runs a statement of the engine's SQL (Jet dialect) that returns no rows.
    bool execute(const QString &sql);
    int recordsAffected() const;

    // Table name or SELECT statement. Returns null on failure (see lastError()).
    std::unique_ptr<Recordset> openRecordset(const QString &source,
                                             RecordsetType type = RecordsetType::Dynaset);

    // Schema.
    QStringList tableNames();
    bool tableExists(const QString &name);
    bool tableDef(const QString &name, TableDef *out);
    bool createTable(const TableDef &def);
    bool appendField(const QString &table, const FieldDef &field);
    // Removes a field and its values from every record. A field that an index or the
    // key uses cannot go (3251); a missing field is 3265.
    bool deleteField(const QString &table, const QString &field);
    bool deleteTable(const QString &name);
    bool createIndex(const QString &table, const IndexDef &index);
    QList<IndexDef> indexes(const QString &table);
    void refresh();

    // Transactions (bulk writes).
    bool beginTrans();
    bool commitTrans();
    bool rollback();

    void close();
    bool isOpen() const;

    // For the engine's own parts (record sets, readers). Not for callers.
    DatabasePrivate *d_func() const { return d.get(); }

private:
    Database();
    std::unique_ptr<DatabasePrivate> d;
    friend class DatabasePrivate;
};
