#pragma once

#include "dberror.h"

#include <QString>
#include <QStringList>

#include <memory>

struct sqlite3;
struct TableDef;

// Every table a foreign source copies into the engine starts with this column, an
// INTEGER PRIMARY KEY the engine addresses rows by: a list's own fields may be named
// rowid, _rowid_ or oid and hide SQLite's row number, but no field name can hold '!'.
// The engine leaves the column out of every field list; writers never see it.
inline QString foreignRowKey()
{
    return QStringLiteral("!key");
}
// Its column definition, to put first in CREATE TABLE.
inline QString foreignRowKeyDefinition()
{
    return QStringLiteral("\"!key\" INTEGER PRIMARY KEY");
}

// A list kept in another program's file format (Access, Excel, dBASE, Paradox, text,
// HTML, ODBC). The engine copies a table into its in-memory SQLite database the first
// time a statement names it; queries and record sets then run there. A format that can
// be written takes a changed table back after every change; the others refuse edits.
class ForeignSource
{
public:
    virtual ~ForeignSource() = default;

    // Tables in the source's own order (a workbook's sheets, a folder's files ...).
    virtual QStringList tableNames() const = 0;
    virtual bool tableDef(const QString &name, TableDef *out, DbError *error) const = 0;
    // Creates table `name` in db (same name, quoted) and copies every row, with declared
    // types from FieldTypes::declaredType and values stored as the engine stores them.
    virtual bool copyTable(const QString &name, sqlite3 *db, DbError *error) = 0;

    // Whether changes can be stored back into the file.
    virtual bool canWrite() const { return false; }
    // Writes the whole table `name` of db back to the file (atomically: a failure leaves
    // the file as it was). Called after every change the engine makes to it.
    virtual bool writeTable(const QString &name, sqlite3 *db, DbError *error);
};

// Opens the foreign source named by the first part of a connect string ("dBASE IV",
// "Excel 5.0", "Paradox 4.x", "Text", "ODBC" ...). path is the database name of the
// list: a file or a folder. Unknown kinds give 3170 (no installable ISAM). Defined by
// the list readers.
std::unique_ptr<ForeignSource> openForeignSource(const QString &kind, const QString &path, const QString &connect,
                                                 bool readOnly, DbError *error);
