#include "listdata/odbcsource.h"

#include "listdata/foreigntable.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>

#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>

#include <atomic>

using namespace ForeignTable;

namespace {

DbError driverError(const QSqlError &e)
{
    DbError err = DbError::make(DbErr::ExternalDriver, e.text());
    return err;
}

FieldDef fieldFor(const QSqlField &f, const QString &name)
{
    FieldDef d;
    d.name = name;
    switch (f.metaType().id()) {
    case QMetaType::Bool:
        d.type = FieldType::Boolean;
        break;
    case QMetaType::Char:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
        d.type = FieldType::Integer;
        break;
    case QMetaType::Int:
        d.type = FieldType::Long;
        break;
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
        d.type = FieldType::Double;
        break;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        d.type = FieldType::Date;
        break;
    case QMetaType::QByteArray:
        d.type = FieldType::LongBinary;
        break;
    default:
        d.type = (f.length() > 0 && f.length() <= 255) ? FieldType::Text : FieldType::Memo;
        d.size = f.length() > 0 && f.length() <= 255 ? f.length() : 0;
        break;
    }
    if (d.type != FieldType::Text)
        d.size = FieldTypes::defaultSize(d.type);
    return d;
}

QString keyOf(const QVariantList &values, const QList<int> &key)
{
    QStringList parts;
    for (int k : key) {
        const QVariant &v = values.at(k);
        parts << (v.isNull() ? QStringLiteral("\x01") : v.toString());
    }
    return parts.join(QChar(0x1F));
}

// Values the way the source reads them back, so that a comparison finds real changes.
QVariant normalised(const QVariant &v, FieldType type)
{
    if (!v.isValid() || v.isNull())
        return QVariant();
    switch (type) {
    case FieldType::Boolean:
        return QVariant(v.toBool());
    case FieldType::Integer:
    case FieldType::Long:
        return QVariant(v.toLongLong());
    case FieldType::Double:
        return QVariant(v.toDouble());
    case FieldType::Date:
        return QVariant(v.toDateTime());
    case FieldType::LongBinary:
        return QVariant(v.toByteArray());
    default:
        return QVariant(v.toString());
    }
}

} // namespace

QList<OdbcSource::DataSource> OdbcSource::dataSources()
{
    QList<DataSource> result;
    SQLHENV env = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        return result;
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLCHAR name[SQL_MAX_DSN_LENGTH + 1];
    SQLCHAR description[512];
    SQLSMALLINT nameLength = 0, descriptionLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    while (SQL_SUCCEEDED(SQLDataSources(env, direction, name, sizeof name, &nameLength, description,
        sizeof description, &descriptionLength))) {
        result << DataSource {QString::fromUtf8(reinterpret_cast<const char *>(name)),
            QString::fromUtf8(reinterpret_cast<const char *>(description))};
        direction = SQL_FETCH_NEXT;
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return result;
}

std::unique_ptr<OdbcSource> OdbcSource::open(const QString &dsn, DbError *error)
{
    // The name goes into a connection string: characters that would add keys to it
    // are no part of a data source name.
    if (dsn.trimmed().isEmpty() || dsn.contains(QLatin1Char(';')) || dsn.contains(QLatin1Char('='))
        || dsn.contains(QLatin1Char('{')) || dsn.contains(QLatin1Char('}'))) {
        *error = DbError::make(DbErr::InvalidName, dsn);
        return nullptr;
    }
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC"))) {
        *error = DbError::make(DbErr::NoInstallableIsam);
        return nullptr;
    }
    static std::atomic<int> counter {0};
    std::unique_ptr<OdbcSource> source(new OdbcSource);
    source->m_dsn = dsn;
    source->m_connection = QStringLiteral("solbit-odbc-%1").arg(++counter);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), source->m_connection);
    db.setDatabaseName(dsn.trimmed());
    if (!db.open()) {
        *error = DbError::make(DbErr::CannotOpenFile, dsn);
        error->description += QLatin1Char(' ') + db.lastError().text();
        return nullptr;
    }
    return source;
}

OdbcSource::~OdbcSource()
{
    if (m_connection.isEmpty())
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

QStringList OdbcSource::tableNames() const
{
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QStringList names = db.tables(QSql::Tables);
    names += db.tables(QSql::Views);
    return names;
}

QString OdbcSource::findTable(const QString &name) const
{
    for (const QString &t : tableNames())
        if (t.compare(name, Qt::CaseInsensitive) == 0)
            return t;
    return QString();
}

bool OdbcSource::describe(const QString &name, Table *table, DbError *error) const
{
    const QString sourceName = findTable(name);
    if (sourceName.isEmpty()) {
        *error = DbError::make(DbErr::InputTableNotFound, name);
        return false;
    }
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    const QSqlRecord record = db.record(sourceName);
    if (record.isEmpty()) {
        *error = driverError(db.lastError());
        return false;
    }
    table->sourceName = sourceName;
    FieldNamer namer;
    for (int i = 0; i < record.count(); ++i) {
        table->columns << record.fieldName(i);
        table->fields << fieldFor(record.field(i), namer.name(record.fieldName(i), i + 1));
    }
    const QSqlIndex primary = db.primaryIndex(sourceName);
    for (int i = 0; i < primary.count(); ++i) {
        const int column = int(table->columns.indexOf(primary.fieldName(i)));
        if (column >= 0)
            table->key << column;
    }
    return true;
}

bool OdbcSource::tableDef(const QString &name, TableDef *out, DbError *error) const
{
    Table t;
    if (!describe(name, &t, error))
        return false;
    out->name = t.sourceName;
    out->fields = t.fields;
    out->indexes.clear();
    return true;
}

bool OdbcSource::copyTable(const QString &name, sqlite3 *db, DbError *error)
{
    Table t;
    if (!describe(name, &t, error))
        return false;
    QSqlDatabase source = QSqlDatabase::database(m_connection, false);
    const QSqlDriver *driver = source.driver();
    QStringList columns;
    for (const QString &c : std::as_const(t.columns))
        columns << driver->escapeIdentifier(c, QSqlDriver::FieldName);
    QSqlQuery query(source);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT %1 FROM %2")
                        .arg(columns.join(QStringLiteral(", ")),
                            driver->escapeIdentifier(t.sourceName, QSqlDriver::TableName)))) {
        *error = driverError(query.lastError());
        return false;
    }
    TableLoader loader(db);
    if (!loader.create(name, t.fields, error))
        return false;
    while (query.next()) {
        QVariantList values;
        for (int c = 0; c < t.fields.size(); ++c) {
            const QVariant v = normalised(query.value(c), t.fields.at(c).type);
            values << v;
            if (v.isNull())
                continue;
            switch (t.fields.at(c).type) {
            case FieldType::Boolean:
                loader.setBool(c, v.toBool());
                break;
            case FieldType::Integer:
            case FieldType::Long:
                loader.setInt(c, v.toLongLong());
                break;
            case FieldType::Double:
                loader.setDouble(c, v.toDouble());
                break;
            case FieldType::Date:
                loader.setDate(c, v.toDateTime());
                break;
            case FieldType::LongBinary:
                loader.setBlob(c, v.toByteArray());
                break;
            default:
                loader.setText(c, v.toString());
                break;
            }
        }
        if (!t.key.isEmpty())
            t.rows.insert(keyOf(values, t.key), values);
        if (!loader.addRow(error))
            return false;
    }
    if (query.lastError().isValid()) {
        *error = driverError(query.lastError());
        return false;
    }
    if (!loader.commit(error))
        return false;
    m_tables.insert(name.toLower(), t);
    return true;
}

bool OdbcSource::writeTable(const QString &name, sqlite3 *db, DbError *error)
{
    auto it = m_tables.find(name.toLower());
    if (it == m_tables.end() || it->key.isEmpty()) {
        *error = DbError::make(DbErr::ReadOnly);
        error->description += QStringLiteral(" (기본 키가 없는 테이블)");
        return false;
    }
    Table &t = it.value();
    StoredRows rows(db, name);
    if (!rows.open(error))
        return false;
    if (rows.fields().size() != t.fields.size()) {
        *error = DbError::make(DbErr::ReadOnly);
        return false;
    }
    // What changed: rows that differ from the source's, new keys, keys that are gone.
    QHash<QString, QVariantList> now;
    QList<QVariantList> updates, inserts;
    while (rows.next(error)) {
        QVariantList values;
        for (int c = 0; c < t.fields.size(); ++c) {
            QVariant v;
            if (!rows.isNull(c)) {
                switch (t.fields.at(c).type) {
                case FieldType::Boolean:
                    v = rows.boolean(c);
                    break;
                case FieldType::Integer:
                case FieldType::Long:
                    v = rows.integer(c);
                    break;
                case FieldType::Double:
                    v = rows.number(c);
                    break;
                case FieldType::Date:
                    v = rows.date(c);
                    break;
                case FieldType::LongBinary:
                    v = rows.blob(c);
                    break;
                default:
                    v = rows.text(c);
                    break;
                }
            }
            values << normalised(v, t.fields.at(c).type);
        }
        for (int k : std::as_const(t.key)) {
            if (values.at(k).isNull()) {
                *error = DbError::make(DbErr::FieldRequired, t.fields.at(k).name);
                return false;
            }
        }
        const QString key = keyOf(values, t.key);
        if (now.contains(key)) {
            *error = DbError::make(DbErr::DuplicateKey);
            return false;
        }
        now.insert(key, values);
        auto old = t.rows.constFind(key);
        if (old == t.rows.constEnd())
            inserts << values;
        else if (old.value() != values)
            updates << values;
    }
    if (error->number)
        return false;
    QList<QVariantList> deletes;
    for (auto old = t.rows.constBegin(); old != t.rows.constEnd(); ++old)
        if (!now.contains(old.key()))
            deletes << old.value();
    if (updates.isEmpty() && inserts.isEmpty() && deletes.isEmpty())
        return true;

    QSqlDatabase source = QSqlDatabase::database(m_connection, false);
    const QSqlDriver *driver = source.driver();
    const QString table = driver->escapeIdentifier(t.sourceName, QSqlDriver::TableName);
    auto column = [&](int c) {
        return driver->escapeIdentifier(t.columns.at(c), QSqlDriver::FieldName);
    };
    QStringList where;
    for (int k : std::as_const(t.key))
        where << column(k) + QStringLiteral(" = ?");
    const QString whereSql = where.join(QStringLiteral(" AND "));
    auto bindValue = [&](QSqlQuery &q, const QVariant &v, int c) {
        if (v.isNull()) {
            const FieldType type = t.fields.at(c).type;
            const QMetaType meta = type == FieldType::Boolean             ? QMetaType(QMetaType::Bool)
                : (type == FieldType::Integer || type == FieldType::Long) ? QMetaType(QMetaType::LongLong)
                : type == FieldType::Double                               ? QMetaType(QMetaType::Double)
                : type == FieldType::Date                                 ? QMetaType(QMetaType::QDateTime)
                : type == FieldType::LongBinary                           ? QMetaType(QMetaType::QByteArray)
                                                                          : QMetaType(QMetaType::QString);
            q.addBindValue(QVariant(meta));
        } else {
            q.addBindValue(v);
        }
    };
    const bool transaction = driver->hasFeature(QSqlDriver::Transactions) && source.transaction();
    auto fail = [&](const QSqlQuery &q) {
        *error = driverError(q.lastError());
        if (transaction)
            source.rollback();
        return false;
    };
    for (const QVariantList &values : std::as_const(deletes)) {
        QSqlQuery q(source);
        q.prepare(QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, whereSql));
        for (int k : std::as_const(t.key))
            bindValue(q, values.at(k), k);
        if (!q.exec())
            return fail(q);
    }
    for (const QVariantList &values : std::as_const(updates)) {
        QStringList sets;
        QList<int> order;
        for (int c = 0; c < t.columns.size(); ++c) {
            if (t.key.contains(c))
                continue;
            sets << column(c) + QStringLiteral(" = ?");
            order << c;
        }
        if (sets.isEmpty())
            continue;
        QSqlQuery q(source);
        q.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                      .arg(table, sets.join(QStringLiteral(", ")), whereSql));
        for (int c : std::as_const(order))
            bindValue(q, values.at(c), c);
        for (int k : std::as_const(t.key))
            bindValue(q, values.at(k), k);
        if (!q.exec())
            return fail(q);
    }
    for (const QVariantList &values : std::as_const(inserts)) {
        QStringList cols, marks;
        for (int c = 0; c < t.columns.size(); ++c) {
            cols << column(c);
            marks << QStringLiteral("?");
        }
        QSqlQuery q(source);
        q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(table, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
        for (int c = 0; c < t.columns.size(); ++c)
            bindValue(q, values.at(c), c);
        if (!q.exec())
            return fail(q);
    }
    if (transaction && !source.commit()) {
        *error = driverError(source.lastError());
        source.rollback();
        return false;
    }
    t.rows = now;
    return true;
}
