#pragma once

#include "document/engine/database.h"
#include "document/engine/foreignsource.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// An ODBC data source of unixODBC (through Qt's QODBC driver) as a list database: its
// tables and views are the list's tables. A table with a primary key keeps the edits
// made to its copy (changed, new and deleted rows go to the source in one
// transaction); a table without one refuses them.
class OdbcSource : public ForeignSource
{
public:
    struct DataSource
    {
        QString name;
        QString description; // the driver's description
    };
    // The user and system data sources unixODBC knows (odbc.ini), in its order.
    static QList<DataSource> dataSources();

    // dsn: a data source name as dataSources() gives it. 3051 when it cannot be
    // reached, 3125 for a name that is no data source name.
    static std::unique_ptr<OdbcSource> open(const QString &dsn, DbError *error);
    ~OdbcSource() override;

    QString dataSourceName() const { return m_dsn; }

    QStringList tableNames() const override;
    bool tableDef(const QString &name, TableDef *out, DbError *error) const override;
    bool copyTable(const QString &name, sqlite3 *db, DbError *error) override;
    bool canWrite() const override { return true; }
    bool writeTable(const QString &name, sqlite3 *db, DbError *error) override;

private:
    OdbcSource() = default;

    struct Table
    {
        QString sourceName; // as the source spells it
        QStringList columns; // source column names, in order
        QList<FieldDef> fields; // as the engine shows them
        QList<int> key; // columns of the primary key
        // The rows as the source holds them, by key, to find what an edit changed.
        QHash<QString, QVariantList> rows;
    };
    QString findTable(const QString &name) const;
    bool describe(const QString &name, Table *table, DbError *error) const;

    QString m_dsn;
    QString m_connection;
    QHash<QString, Table> m_tables; // by lower-case name
};
