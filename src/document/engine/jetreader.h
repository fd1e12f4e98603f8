#pragma once

#include "dberror.h"
#include "fieldtype.h"
#include "foreignsource.h"

#include <QString>
#include <QStringList>

#include <memory>

struct sqlite3;
struct TableDef;

// Reads a Jet database (.mdb, written by the Windows engine, Jet 3 or Jet 4) through
// mdbtools. Tables are copied into a SQLite connection on demand, with declared column
// types from FieldTypes::declaredType and values stored as the engine stores them.
class JetReader : public ForeignSource
{
public:
    ~JetReader() override;

    // Is the file a Jet database (by its signature)?
    static bool isJetFile(const QString &path);

    // codePage: text code page for Jet 3 files ("CP949", "CP1252", "GBK" ...); empty =
    // the code page the file's header names. Errors: 3024 missing, 3051 unreadable,
    // 3343 not a Jet file or damaged.
    static std::unique_ptr<JetReader> open(const QString &path, const QString &codePage,
                                           DbError *error);

    // User tables in the file's catalogue order (system tables left out).
    QStringList tableNames() const override;
    // Columns (names, type codes, sizes, attributes) and indexes of a table.
    bool tableDef(const QString &name, TableDef *out, DbError *error) const override;
    // Creates table `name` in db (same name, quoted) and copies every row. Damaged data
    // gives an error, never a crash.
    bool copyTable(const QString &name, sqlite3 *db, DbError *error) override;

private:
    JetReader();
    struct Private;
    std::unique_ptr<Private> d;
};
