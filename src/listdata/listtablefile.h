#pragma once

#include "document/engine/database.h"
#include "document/engine/dberror.h"

#include <QString>

struct sqlite3;

// One table kept in one file of a list folder (a dBASE, Paradox, text or HTML file).
// The folder source of the engine asks it for its fields, copies it into the engine's
// in-memory database and, for the formats that can be written, writes it back.
class ListTableFile
{
public:
    virtual ~ListTableFile() = default;

    // Fields of the table (name = the table's name); reads the file's header only
    // where the format has one.
    virtual bool readDef(TableDef *def, DbError *error) = 0;
    // Creates table `table` in db and copies every record into it.
    virtual bool load(sqlite3 *db, const QString &table, DbError *error) = 0;
    // Whether write() can store this table back into its file.
    virtual bool canWrite() const { return false; }
    // Replaces the file by the table `table` of db, in one step: on failure the file
    // stays as it was.
    virtual bool write(sqlite3 *db, const QString &table, DbError *error)
    {
        Q_UNUSED(db);
        Q_UNUSED(table);
        *error = DbError::make(DbErr::ReadOnly);
        return false;
    }
};
