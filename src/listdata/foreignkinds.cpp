#include "document/engine/foreignsource.h"

// The list readers by connect-string kind.
std::unique_ptr<ForeignSource> openForeignSource(const QString &kind, const QString &path, const QString &connect,
                                                 bool readOnly, DbError *error)
{
    Q_UNUSED(kind);
    Q_UNUSED(path);
    Q_UNUSED(connect);
    Q_UNUSED(readOnly);
    if (error)
        *error = DbError::make(DbErr::NoInstallableIsam);
    return nullptr;
}
