/*
 * Default write-back for formats without their own: refuses with ReadOnly, touching nothing.
 */
#include "foreignsource.h"

bool ForeignSource::writeTable(const QString &name, sqlite3 *db, DbError *error)
{
    Q_UNUSED(name);
    Q_UNUSED(db);
    if (error)
        *error = DbError::make(DbErr::ReadOnly);
    return false;
}
