/*
 * Runs a database engine on top of SQLite: own files are opened directly, while foreign and Jet
 * files get an in-memory database into which tables are copied on first use. Database checks
 * requests and reports failures as DbError. Connection holds the handle, cached statements,
 * definitions and row keys, and is shared with record sets. Query borrows a cached statement for
 * one run, and the Engine functions translate names, values and error codes. A change made through
 * execute goes through ensureTables, beginChange, the SQL and finishChange, which writes a foreign
 * table back or undoes the change.
 */
#include "database.h"

#include "engine_p.h"
#include "foreignsource.h"
#include "jetreader.h"
#include "jetsql.h"
#include "recordset.h"
#include "recordset_p.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <utility>

#include <cmath>

// ---------------------------------------------------------------------------
// Connection and statements

Connection::~Connection()
{
    // Statements go before the handle: sqlite3_close_v2 would otherwise keep the database open
    // until the last of them is finalised. After Database::close the cache is already empty and
    // just the handle is left to free.
    for (sqlite3_stmt *st : std::as_const(statements))
        sqlite3_finalize(st);
    if (db)
        sqlite3_close_v2(db);
}

// Returns a prepared statement, taken from the cache when the same text was asked for before. The
// cache owns it, so a caller resets it and does not finalise it; Query does that in its
// destructor. On failure the result is null.
sqlite3_stmt *Connection::statement(const QString &sql, DbError *error)
{
    if (closed || !db) {
        if (error)
            *error = DbError::make(DbErr::ObjectInvalid);
        return nullptr;
    }
    // The key is the exact SQL text, so changing values belong in bindings; written into the text,
    // each value would add an entry.
    auto it = statements.find(sql);
    if (it != statements.end())
        return it.value();
    sqlite3_stmt *st = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    // The persistent flag tells SQLite that the statement will be kept and reused, so that it does
    // not tie up the small memory pool meant for short-lived ones.
    const int rc = sqlite3_prepare_v3(db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT,
                                      &st, nullptr);
    if (rc != SQLITE_OK) {
        if (error)
            *error = Engine::fromSqlite(db, rc, sql);
        // st is null after a failed prepare, and finalising null does nothing.
        sqlite3_finalize(st);
        return nullptr;
    }
    // Keep the cache bounded: record sets build statements from criteria and keys.
    if (statements.size() > 200) {
        for (sqlite3_stmt *old : std::as_const(statements))
            sqlite3_finalize(old);
        statements.clear();
    }
    // Inserted after the clearing, so the new statement is not among those finalised. The cache
    // can reach 201 entries, since clearing starts when the size is already above 200.
    statements.insert(sql, st);
    return st;
}

// Opens a savepoint around a change to a foreign copy, so that memory can go back if the file
// cannot be written. An own file needs none, as a single SQLite statement is atomic by itself.
// Pair each call with finishChange, which releases the savepoint.
void Connection::beginChange()
{
    if (foreign && db)
        sqlite3_exec(db, "SAVEPOINT foreignchange", nullptr, nullptr, nullptr);
}

// Ends what beginChange started. The argument ok says whether the SQL worked; the result says
// whether the change stands, which for a foreign file outside a transaction includes writing the
// tables back. For an own file ok is returned unchanged.
bool Connection::finishChange(const QStringList &tables, bool ok, DbError *error)
{
    if (!foreign || !db)
        return ok;
    // Inside a transaction the tables are just noted for commitTrans. The set holds a name once,
    // so ten changes to one table cost one write.
    if (ok && deferWrites) {
        for (const QString &t : tables)
            pendingTables.insert(t);
    } else if (ok) {
        for (const QString &t : tables) {
            DbError e;
            if (!foreign->writeTable(t, db, &e)) {
                if (error)
                    *error = e;
                // A failed write turns success into the rollback below, and the remaining tables
                // are not tried.
                ok = false;
                break;
            }
        }
    }
    if (!ok) {
        // ROLLBACK TO undoes the change but leaves the savepoint on the stack, so the RELEASE
        // below has to run on this path as well. The rows have changed once more, hence the new
        // dataVersion.
        sqlite3_exec(db, "ROLLBACK TO foreignchange", nullptr, nullptr, nullptr);
        ++dataVersion;
    }
    // Outside a transaction, releasing this outermost savepoint is what commits the change in
    // memory.
    sqlite3_exec(db, "RELEASE foreignchange", nullptr, nullptr, nullptr);
    return ok;
}

// Copies the named tables of a foreign file into the memory database, unless they are there
// already. Run it before preparing SQL that names them, because SQLite looks tables up at that
// point. Own databases have their tables in place and return at once.
bool Connection::ensureTables(const QStringList &names, DbError *error)
{
    if (!foreign)
        return true;
    for (const QString &name : names) {
        // loaded, schema and rowKeys all use the lower-case name as key, so "Items" and "ITEMS"
        // are one table.
        const QString key = name.toLower();
        if (loaded.contains(key))
            continue;
        // Holds the source's own spelling, which is then used for the copy in place of the
        // caller's.
        QString found;
        for (const QString &t : foreign->tableNames()) {
            if (t.compare(name, Qt::CaseInsensitive) == 0) {
                found = t;
                break;
            }
        }
        if (found.isEmpty())
            continue; // SQLite reports the missing table with its own error
        DbError e;
        if (!foreign->copyTable(found, db, &e)) {
            if (error)
                *error = e;
            return false;
        }
        TableDef def;
        // An unreadable definition or a failed CREATE INDEX does not stop the load: the rows are
        // already copied, and a plain index changes just how fast they are found.
        if (foreign->tableDef(found, &def, &e)) {
            for (const IndexDef &idx : std::as_const(def.indexes)) {
                QStringList cols;
                for (const QString &f : idx.fields)
                    cols << Engine::ident(f);
                const QString sql = QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                                        .arg(Engine::ident(Engine::indexSqlName(found, idx.name)),
                                             Engine::ident(found), cols.join(QLatin1Char(',')));
                sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
            }
        }
        // Marked after the copy has worked, so a failed copy is tried again next time. Dropping
        // the cached definition makes the next tableDef read the copied table.
        loaded.insert(key);
        schema.remove(key);
    }
    return true;
}

// Builds a table definition from SQLite's catalogue and caches it together with the row key that
// rowKey returns. Names match without regard to case, and def.name gets the catalogue's spelling.
// The indexes are not filled in here; Database::tableDef adds them.
bool Connection::tableDef(const QString &name, TableDef *out, DbError *error)
{
    const QString key = name.toLower();
    auto it = schema.constFind(key);
    if (it != schema.constEnd()) {
        *out = it.value();
        return true;
    }
    if (!ensureTables({name}, error))
        return false;
    TableDef def;
    bool found = false;
    {
        // The braces end this query early: its destructor resets the statement, so no read stays
        // open while the next queries run.
        Query q(this, QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE"),
                {name}, error);
        if (!q.ok())
            return false;
        if (q.next()) {
            found = true;
            def.name = q.raw(0).toString();
        }
    }
    if (!found) {
        // Temporary tables of materialised record sets.
        Query q(this, QStringLiteral("SELECT name FROM sqlite_temp_master WHERE type='table' AND name=? COLLATE NOCASE"),
                {name}, error);
        if (q.ok() && q.next()) {
            found = true;
            def.name = q.raw(0).toString();
        }
    }
    if (!found) {
        if (error)
            *error = DbError::make(DbErr::InputTableNotFound, name);
        return false;
    }
    // These three decide the row key at the end: the hidden key of a foreign copy, the key columns
    // declared INTEGER, and the number of key columns in all.
    QString hiddenKey;
    QStringList integerKeys; // INTEGER PRIMARY KEY columns
    int keyColumns = 0;
    {
        Query q(this, QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?)"),
                {def.name}, error);
        if (!q.ok())
            return false;
        while (q.next()) {
            FieldDef f;
            f.name = q.raw(0).toString();
            if (q.int64(4) > 0) {
                ++keyColumns;
                // SQLite makes a key column an alias of the row number just for the exact type
                // INTEGER; one declared INT stays an ordinary column.
                if (q.raw(1).toString().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
                    integerKeys << f.name;
            }
            // The continue keeps this column out of the fields. starColumns depends on that when
            // it lists the fields in place of a star.
            if (q.int64(4) == 1 && f.name == foreignRowKey()) {
                hiddenKey = Engine::ident(f.name); // a copied foreign table's own key
                continue;
            }
            int size = 0;
            f.type = FieldTypes::fromDeclared(q.raw(1).toString(), &size);
            // Text and Binary take their size from the declaration, for example 50 from a column
            // declared with that length; other types get the default of their type.
            f.size = f.type == FieldType::Text || f.type == FieldType::Binary ? size
                                                                               : FieldTypes::defaultSize(f.type);
            f.required = q.int64(2) != 0;
            const QVariant dflt = q.raw(3);
            if (!dflt.isNull()) {
                QString text = dflt.toString();
                // SQLite reports a default as SQL source text, so a string arrives quoted: 'it''s'
                // becomes it's. Text without quotes is kept as it stands, so DEFAULT 5 gives the
                // string "5".
                if (text.size() >= 2 && text.startsWith(QLatin1Char('\'')) && text.endsWith(QLatin1Char('\'')))
                    f.defaultValue = text.mid(1, text.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
                else
                    f.defaultValue = text;
            }
            if (q.int64(4) == 1 && f.type == FieldType::Long)
                f.attributes |= AttrAutoIncrement;
            // Binary counts as fixed although its size comes from the declaration; Text, Memo and
            // LongBinary are the variable ones.
            f.attributes |= (f.type == FieldType::Text || f.type == FieldType::Memo || f.type == FieldType::LongBinary)
                                ? AttrVariable
                                : AttrFixed;
            def.fields << f;
        }
    }
    // A composite primary key is not an auto-increment field.
    int pkCount = 0;
    for (const FieldDef &f : std::as_const(def.fields))
        if (f.attributes & AttrAutoIncrement)
            ++pkCount;
    if (pkCount > 1)
        for (FieldDef &f : def.fields)
            f.attributes &= ~AttrAutoIncrement;
    // The alias needs a key of exactly one column, and that column INTEGER. For a key over two
    // INTEGER columns keyColumns is 2, neither column is the row number, and the alias stays
    // empty.
    const QString alias
        = keyColumns == 1 && integerKeys.size() == 1 ? Engine::ident(integerKeys.first()) : QString();
    // Stored along with the definition, because later calls return from the schema cache before
    // they get here. An empty row key is stored too; rowKey turns it into an error.
    rowKeys.insert(key, hiddenKey.isEmpty() ? Engine::rowKeyFor(def.fields, alias) : hiddenKey);
    schema.insert(key, def);
    *out = def;
    return true;
}

// Gives the SQL name that addresses a single row of the table. tableDef has to run first, because
// it fills rowKeys. An empty entry means that no name is left to tell the rows apart.
bool Connection::rowKey(const QString &table, QString *out, DbError *error)
{
    TableDef def;
    if (!tableDef(table, &def, error))
        return false;
    *out = rowKeys.value(table.toLower());
    if (out->isEmpty()) {
        if (error)
            *error = Engine::rowKeyHidden(def.name);
        return false;
    }
    return true;
}

// Lists the columns that a star stands for in a table with the hidden key, which SQLite's own star
// would include. Other tables, and those whose definition cannot be read, give an empty list.
QStringList Connection::starColumns(const QString &table)
{
    TableDef def;
    DbError e;
    if (!tableDef(table, &def, &e) || rowKeys.value(table.toLower()) != Engine::ident(foreignRowKey()))
        return QStringList();
    QStringList names;
    for (const FieldDef &f : std::as_const(def.fields))
        names << f.name;
    return names;
}

// Borrows the cached statement for this text and binds the values. After a failure m_stmt is null,
// next() returns false and the caller's error is filled. Two objects with the same text would
// share one statement, so they must not be alive together.
Query::Query(Connection *conn, const QString &sql, const QVariantList &binds, DbError *error)
    : m_conn(conn), m_error(error), m_sql(sql)
{
    // Errors are collected here first, so the caller's object is written just on failure.
    // Database::execute relies on that when it tests its error afterwards.
    DbError local;
    m_stmt = conn->statement(sql, &local);
    if (!m_stmt) {
        if (m_error)
            *m_error = local;
        return;
    }
    if (!Engine::bind(m_stmt, binds, &local)) {
        sqlite3_reset(m_stmt);
        m_stmt = nullptr;
        if (m_error)
            *m_error = local;
    }
}

// Hands the statement back to the cache in a clean state. The reset ends its read and releases the
// lock that went with it; clearing the bindings frees copied texts and blobs, which a reset alone
// keeps.
Query::~Query()
{
    if (m_stmt) {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
}

// Steps to the next row. The result false means either the end or a failure, and the error object
// alone tells them apart, so look at it after the loop where the difference matters.
bool Query::next()
{
    if (!m_stmt)
        return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Taken before the reset, since SQLite's message describes the most recent call on the handle.
    if (m_error)
        *m_error = Engine::fromSqlite(m_conn->db, rc, m_sql);
    // With the pointer gone, further calls return false; stepping a reset statement would run it
    // again from the start.
    sqlite3_reset(m_stmt);
    m_stmt = nullptr;
    return false;
}

// Reads a column by the storage class of the value itself, with no regard to a declared type;
// toValue does the typed reading. There must be a current row, so call it after next() has
// returned true. NULL gives an invalid QVariant.
QVariant Query::raw(int col) const
{
    switch (sqlite3_column_type(m_stmt, col)) {
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(m_stmt, col)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(m_stmt, col));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, col)),
                                          sqlite3_column_bytes(m_stmt, col)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(m_stmt, col)),
                                   sqlite3_column_bytes(m_stmt, col)));
    default: return QVariant();
    }
}

// ---------------------------------------------------------------------------
// Conversions

namespace Engine {

// Quotes a name for SQL and doubles the quotes inside it: a"b becomes "a""b". This lets names hold
// spaces or be reserved words.
QString ident(const QString &name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// In SQLite index names are unique across the whole database, while here they belong to a table.
// ByName on Items therefore becomes Items$ByName, and Database::indexes takes the prefix off
// again.
QString indexSqlName(const QString &table, const QString &index)
{
    return table + QLatin1Char('$') + index;
}

// Turns a SQLite result code into an error of the engine. The message is read from the handle, so
// call this before another SQLite call or a close replaces it; without a handle the general text
// for the code is used.
DbError fromSqlite(sqlite3 *db, int rc, const QString &context)
{
    const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    // The low byte of an extended code is its primary code: SQLITE_CONSTRAINT_UNIQUE is 2067, and
    // 2067 & 0xff is 19, which is SQLITE_CONSTRAINT.
    const int primary = rc & 0xff;
    DbError e;
    switch (primary) {
    case SQLITE_NOTADB: e = DbError::make(DbErr::UnrecognizedFormat, context); break;
    case SQLITE_CORRUPT: e = DbError::make(DbErr::CannotOpenDatabase, context); break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: e = DbError::make(DbErr::CannotOpenFile, context); break;
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH: e = DbError::make(DbErr::CannotOpenFile, context); break;
    case SQLITE_READONLY: e = DbError::make(DbErr::ReadOnly); break;
    case SQLITE_CONSTRAINT:
        // These comparisons need the extended code, which setupConnection switches on. With a
        // primary code alone, each constraint failure would end as ValidationRule.
        if (rc == SQLITE_CONSTRAINT_NOTNULL) {
            QString field = msg;
            // The message ends in table and column, as in "NOT NULL constraint failed:
            // Items.Name", so what follows the last dot is the field, here Name.
            const int dot = field.lastIndexOf(QLatin1Char('.'));
            if (dot >= 0)
                field = field.mid(dot + 1);
            e = DbError::make(DbErr::FieldRequired, field);
        } else if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY) {
            e = DbError::make(DbErr::DuplicateKey);
        } else {
            e = DbError::make(DbErr::ValidationRule, msg);
        }
        break;
    case SQLITE_FULL:
        e = DbError::make(DbErr::DiskFull);
        break;
    case SQLITE_IOERR:
        e = DbError::make(DbErr::DiskError, msg);
        break;
    case SQLITE_ERROR:
        // SQLITE_ERROR covers many causes, so the wording picks the number: "no such table: Items"
        // gives InputTableNotFound with the detail Items. An unknown column becomes
        // TooFewParameters because Jet takes an unknown name for a parameter without a value.
        if (msg.startsWith(QLatin1String("no such table")))
            e = DbError::make(DbErr::InputTableNotFound, msg.section(QLatin1Char(':'), 1).trimmed());
        else if (msg.startsWith(QLatin1String("no such column")))
            e = DbError::make(DbErr::TooFewParameters, msg);
        else if (msg.contains(QLatin1String("already exists")))
            e = DbError::make(DbErr::TableExists, msg);
        else if (msg.startsWith(QLatin1String("duplicate column")))
            e = DbError::make(DbErr::FieldExists, msg);
        else
            e = DbError::make(DbErr::ReservedError, msg);
        break;
    default:
        e = DbError::make(DbErr::ReservedError, msg);
        break;
    }
    return e;
}

// Binds the values in order to the parameters of a statement. The counts must match exactly: one
// value too many fails with the same error as one too few.
bool bind(sqlite3_stmt *stmt, const QVariantList &values, DbError *error)
{
    const int expected = sqlite3_bind_parameter_count(stmt);
    if (expected != values.size()) {
        if (error)
            *error = DbError::make(DbErr::TooFewParameters);
        return false;
    }
    // SQLite numbers its parameters from 1, hence i + 1 for the value at i.
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &v = values.at(i);
        int rc = SQLITE_OK;
        if (!v.isValid() || v.isNull()) {
            rc = sqlite3_bind_null(stmt, i + 1);
        } else {
            switch (v.typeId()) {
            // SQLite has no boolean type. True goes in as 1, the form toStored gives a Boolean
            // field, so the two compare equal.
            case QMetaType::Bool: rc = sqlite3_bind_int(stmt, i + 1, v.toBool() ? 1 : 0); break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Char:
            case QMetaType::UChar:
            case QMetaType::SChar:
            case QMetaType::Long:
            case QMetaType::ULong: rc = sqlite3_bind_int64(stmt, i + 1, v.toLongLong()); break;
            case QMetaType::Double:
            case QMetaType::Float: rc = sqlite3_bind_double(stmt, i + 1, v.toDouble()); break;
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                // SQLITE_TRANSIENT makes SQLite copy the bytes during the call. The local array is
                // gone before the statement is stepped, so a plain pointer would dangle; the text
                // cases below need the copy for the same reason.
                rc = sqlite3_bind_blob64(stmt, i + 1, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QDateTime:
                // Dates are bound as text in the format toStored writes, so a comparison in SQL
                // sets like against like.
                rc = sqlite3_bind_text(stmt, i + 1,
                                       v.toDateTime().toString(FieldTypes::dateTimeFormat()).toUtf8().constData(),
                                       -1, SQLITE_TRANSIENT);
                break;
            case QMetaType::QDate:
                rc = sqlite3_bind_text(stmt, i + 1,
                                       v.toDate().startOfDay().toString(FieldTypes::dateTimeFormat()).toUtf8().constData(),
                                       -1, SQLITE_TRANSIENT);
                break;
            default: {
                const QByteArray s = v.toString().toUtf8();
                rc = sqlite3_bind_text64(stmt, i + 1, s.constData(), sqlite3_uint64(s.size()), SQLITE_TRANSIENT,
                                         SQLITE_UTF8);
                break;
            }
            }
        }
        if (rc != SQLITE_OK) {
            if (error)
                *error = fromSqlite(sqlite3_db_handle(stmt), rc);
            return false;
        }
    }
    return true;
}

// Tries the stored format first and then ISO forms; a date without a time stands for the start of
// that day. If nothing fits the result is invalid, which callers have to test.
static QDateTime parseStoredDate(const QString &text)
{
    QDateTime dt = QDateTime::fromString(text, FieldTypes::dateTimeFormat());
    if (!dt.isValid())
        dt = QDateTime::fromString(text, Qt::ISODate);
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(text, Qt::ISODate);
        if (d.isValid())
            dt = d.startOfDay();
    }
    return dt;
}

// Reads a column as the type its field declares. A SQLite column can hold values of another kind,
// so the storage class is checked too; where the two do not fit, the case breaks out and the value
// is returned as it is stored.
QVariant toValue(sqlite3_stmt *stmt, int col, FieldType type)
{
    const int st = sqlite3_column_type(stmt, col);
    // NULL becomes an invalid QVariant for any field type, so the cases below need not deal with
    // it.
    if (st == SQLITE_NULL)
        return QVariant();
    switch (type) {
    case FieldType::Boolean:
        if (st == SQLITE_TEXT) {
            const QString t = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, col)));
            return QVariant(t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t.toDouble() != 0);
        }
        return QVariant(sqlite3_column_double(stmt, col) != 0);
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long:
        if (st == SQLITE_INTEGER)
            return QVariant(int(sqlite3_column_int64(stmt, col)));
        // A fraction found in a whole-number field is returned as a double instead of being cut
        // off.
        if (st == SQLITE_FLOAT)
            return QVariant(sqlite3_column_double(stmt, col));
        break;
    case FieldType::Single:
        if (st == SQLITE_INTEGER || st == SQLITE_FLOAT)
            return QVariant(float(sqlite3_column_double(stmt, col)));
        break;
    case FieldType::Double:
    case FieldType::Currency:
    case FieldType::Decimal:
        if (st == SQLITE_INTEGER || st == SQLITE_FLOAT)
            return QVariant(sqlite3_column_double(stmt, col));
        break;
    case FieldType::Date:
        if (st == SQLITE_TEXT) {
            const QString t = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, col)),
                                                sqlite3_column_bytes(stmt, col));
            const QDateTime dt = parseStoredDate(t);
            // Text that is no date comes back as text, so the reader still sees what is stored.
            return dt.isValid() ? QVariant(dt) : QVariant(t);
        }
        break;
    case FieldType::LongBinary:
    case FieldType::Binary:
        // SQLite hands out text and numbers as bytes on request, so this case does not look at the
        // storage class.
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, col)),
                                   sqlite3_column_bytes(stmt, col)));
    case FieldType::Text:
    case FieldType::Memo:
    case FieldType::Guid:
        if (st == SQLITE_TEXT || st == SQLITE_BLOB)
            return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, col)),
                                              sqlite3_column_bytes(stmt, col)));
        break;
    case FieldType::Unknown: break;
    }
    // Reached when the stored kind does not fit the field: the text "abc" in a Long field comes
    // back as that string, not as 0.
    switch (st) {
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(stmt, col)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(stmt, col));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, col)),
                                   sqlite3_column_bytes(stmt, col)));
    default:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, col)),
                                          sqlite3_column_bytes(stmt, col)));
    }
}

// Reads a number for toStored. Empty text, dates and byte arrays give false and do not pass as 0.
// Use the output just when the result is true.
static bool toNumber(const QVariant &value, double *out)
{
    switch (value.typeId()) {
    case QMetaType::Bool: *out = value.toBool() ? -1 : 0; return true; // the engine's TRUE is -1
    case QMetaType::QString: {
        const QString t = value.toString().trimmed();
        if (t.isEmpty())
            return false;
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
            *out = -1;
            return true;
        }
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
            *out = 0;
            return true;
        }
        bool ok = false;
        *out = t.toDouble(&ok);
        return ok;
    }
    case QMetaType::QDateTime:
    case QMetaType::QDate:
    case QMetaType::QByteArray: return false;
    default: {
        bool ok = false;
        *out = value.toDouble(&ok);
        return ok;
    }
    }
}

// Converts a value to the form in which this field is stored, the counterpart of toValue. What
// does not fit is refused, not shortened. A null or invalid value becomes null for any type;
// field.required is not looked at here. The error pointer may be null, as in columnDefinition.
bool toStored(const QVariant &value, const FieldDef &field, QVariant *out, DbError *error)
{
    if (!value.isValid() || value.isNull()) {
        *out = QVariant();
        return true;
    }
    auto conversion = [&]() {
        if (error)
            *error = DbError::make(DbErr::TypeConversion, field.name);
        return false;
    };
    switch (field.type) {
    case FieldType::Boolean: {
        // Any number other than zero is stored as 1, so -1, 1 and "true" end up the same.
        double n = 0;
        if (!toNumber(value, &n))
            return conversion();
        *out = QVariant(n != 0 ? 1 : 0);
        return true;
    }
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long: {
        double n = 0;
        if (!toNumber(value, &n))
            return conversion();
        // In the default rounding mode a half goes to the even neighbour: 2.5 gives 2 and 3.5
        // gives 4. Rounding comes before the range check, so 255.4 fits a Byte as 255, while 255.5
        // becomes 256 and overflows.
        const double r = std::nearbyint(n);
        const double lo = field.type == FieldType::Byte ? 0 : field.type == FieldType::Integer ? -32768 : -2147483648.0;
        const double hi = field.type == FieldType::Byte ? 255 : field.type == FieldType::Integer ? 32767 : 2147483647.0;
        if (r < lo || r > hi) {
            if (error)
                *error = DbError::make(DbErr::Overflow, field.name);
            return false;
        }
        *out = QVariant(qint64(r));
        return true;
    }
    case FieldType::Single:
    case FieldType::Double:
    case FieldType::Currency:
    case FieldType::Decimal: {
        // A Single is passed through float to drop the digits it cannot hold: 0.1 is stored as
        // about 0.100000001490116, which toValue turns back into the same float.
        double n = 0;
        if (!toNumber(value, &n))
            return conversion();
        *out = field.type == FieldType::Single ? QVariant(double(float(n))) : QVariant(n);
        return true;
    }
    case FieldType::Date: {
        // Stays invalid for a value that is neither a date nor text, so a bare number is refused
        // and not read as a day count.
        QDateTime dt;
        if (value.typeId() == QMetaType::QDateTime)
            dt = value.toDateTime();
        else if (value.typeId() == QMetaType::QDate)
            dt = value.toDate().startOfDay();
        else if (value.typeId() == QMetaType::QString)
            dt = parseStoredDate(value.toString().trimmed());
        if (!dt.isValid())
            return conversion();
        *out = QVariant(dt.toString(FieldTypes::dateTimeFormat()));
        return true;
    }
    case FieldType::LongBinary:
    case FieldType::Binary:
        *out = value.typeId() == QMetaType::QByteArray ? value : QVariant(value.toString().toUtf8());
        // The limit is in bytes and applies to Binary alone, not to LongBinary. A size of 0 means
        // no limit.
        if (field.type == FieldType::Binary && field.size > 0 && out->toByteArray().size() > field.size) {
            if (error)
                *error = DbError::make(DbErr::FieldTooSmall);
            return false;
        }
        return true;
    case FieldType::Text:
    case FieldType::Memo:
    case FieldType::Guid:
    case FieldType::Unknown: {
        QString text;
        // QVariant itself would write a boolean in lower case, as true.
        if (value.typeId() == QMetaType::Bool)
            text = value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        else if (value.typeId() == QMetaType::QDateTime)
            text = value.toDateTime().toString(FieldTypes::dateTimeFormat());
        else
            text = value.toString();
        // The limit counts UTF-16 units, not bytes: a Hangul syllable counts as 1 although it
        // takes 3 bytes in UTF-8. Memo, Guid and Unknown have no limit here.
        if (field.type == FieldType::Text && field.size > 0 && text.size() > field.size) {
            if (error)
                *error = DbError::make(DbErr::FieldTooSmall);
            return false;
        }
        *out = QVariant(text);
        return true;
    }
    }
    return conversion();
}

// Checks the name of a table, field or index: 1 to 64 characters, not blank, no leading space, no
// control characters and none of . ! ` [ ]. A double quote passes, because ident doubles it.
bool validName(const QString &name)
{
    if (name.trimmed().isEmpty() || name.size() > 64 || name.startsWith(QLatin1Char(' ')))
        return false;
    for (const QChar c : name) {
        if (c.unicode() < 32 || c == QLatin1Char('.') || c == QLatin1Char('!') || c == QLatin1Char('`')
            || c == QLatin1Char('[') || c == QLatin1Char(']'))
            return false;
    }
    return true;
}

// Writes a value as SQL text for places such as DEFAULT, where SQLite accepts no bound parameter.
// Quotes inside a text are doubled: it's becomes 'it''s'.
QString sqlLiteral(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("NULL");
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return QString::number(v.toLongLong());
    case QMetaType::Double:
    // 17 significant digits are enough to read back exactly the same double; with the usual 6,
    // 1234567.5 would turn into 1.23457e+06.
    case QMetaType::Float: return QString::number(v.toDouble(), 'g', 17);
    default: {
        QString t = v.toString();
        t.replace(QLatin1Char('\''), QLatin1String("''"));
        return QLatin1Char('\'') + t + QLatin1Char('\'');
    }
    }
}

// Builds one column for CREATE TABLE or ADD COLUMN. isRowidAlias, if given, reports whether the
// column is the auto-increment key: createTable keeps that name as a possible row key, and
// appendField refuses such a column.
QString columnDefinition(const FieldDef &field, bool *isRowidAlias)
{
    QString def = ident(field.name) + QLatin1Char(' ');
    const bool autoInc = (field.attributes & AttrAutoIncrement) && field.type == FieldType::Long;
    if (isRowidAlias)
        *isRowidAlias = autoInc;
    // SQLite ties the column to the row number just for this spelling, so size, default and
    // collation are skipped. AUTOINCREMENT also keeps the number of a deleted last row from being
    // given out again.
    if (autoInc)
        return def + QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    def += FieldTypes::declaredType(field.type, field.size);
    if (field.required)
        def += QStringLiteral(" NOT NULL");
    if (field.defaultValue.isValid() && !field.defaultValue.isNull()) {
        // toStored brings the default into stored form first, so a Boolean default of "true" is
        // written as DEFAULT 1. One that cannot be converted is left out.
        QVariant stored;
        if (toStored(field.defaultValue, field, &stored, nullptr))
            def += QStringLiteral(" DEFAULT ") + sqlLiteral(stored);
    }
    // Comparisons and unique indexes on the column then treat "abc" and "ABC" as equal. SQLite's
    // NOCASE folds the ASCII letters alone.
    if (field.type == FieldType::Text || field.type == FieldType::Memo)
        def += QStringLiteral(" COLLATE NOCASE");
    return def;
}

// Gives the SQL parser a way to expand a star into column names. Without a foreign source the
// function is empty, so test it before calling it.
std::function<QStringList(const QString &)> starColumns(const std::shared_ptr<Connection> &conn)
{
    // Only tables copied from foreign files keep a column of their own.
    if (!conn->foreign)
        return {};
    // A plain pointer does not keep the connection alive, so the returned function must not
    // outlive it. Database::execute uses it just during parsing.
    Connection *c = conn.get();
    return [c](const QString &table) {
        return c->starColumns(table);
    };
}

// Picks a name that reaches SQLite's row number. A field of the same name hides it, so a table
// with a field RowID gets _rowid_. With all three hidden the alias is returned, and if that is
// empty the rows cannot be addressed.
QString rowKeyFor(const QList<FieldDef> &fields, const QString &rowidAlias)
{
    for (const char *name : {"rowid", "_rowid_", "oid"}) {
        bool hidden = false;
        for (const FieldDef &f : fields)
            hidden = hidden || f.name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
        if (!hidden)
            return QLatin1String(name);
    }
    return rowidAlias;
}

// Keeps the number of InvalidName, so code that tests numbers sees a naming error, and replaces
// the general text with one that names the three fields.
DbError rowKeyHidden(const QString &table)
{
    DbError e = DbError::make(DbErr::InvalidName, table);
    e.description
        = QStringLiteral("'%1' 테이블에 rowid, _rowid_, oid 필드가 모두 있고 자동 번호 필드가 없어서 "
                         "레코드를 구별할 수 없습니다. 이 세 필드 가운데 하나의 이름을 바꾸어 주십시오.")
              .arg(table);
    return e;
}

} // namespace Engine

// ---------------------------------------------------------------------------
// Database

bool DatabasePrivate::check()
{
    // Run this first in an operation. It also clears the previous error, and methods that call one
    // another run it again, so record a failure after such calls and not before them. Once the
    // database is closed conn is null.
    if (!conn || conn->closed) {
        error = DbError::make(DbErr::ObjectInvalid);
        return false;
    }
    error = DbError();
    return true;
}

Database::Database() : d(std::make_unique<DatabasePrivate>()) {}

Database::~Database()
{
    // This also undoes a transaction that was begun but not committed.
    close();
}

// Reads language and code page from a locale string: ";LANGID=0x0412;CP=949;COUNTRY=0" gives 1042
// and 949. A missing part falls back to 0x0409 or 1252, so the result is true for any string.
static bool parseLocale(const QString &locale, int *langId, int *codePage)
{
    static const QRegularExpression lang(QStringLiteral("LANGID=0x([0-9A-Fa-f]+)"));
    static const QRegularExpression cp(QStringLiteral("CP=(\\d+)"));
    const auto m1 = lang.match(locale);
    const auto m2 = cp.match(locale);
    *langId = m1.hasMatch() ? m1.captured(1).toInt(nullptr, 16) : 0x0409;
    *codePage = m2.hasMatch() ? m2.captured(1).toInt() : 1252;
    return true;
}

// The language is written in hexadecimal and padded to four digits, so 1042 becomes 0x0412, a form
// parseLocale can read back.
static QString formatLocale(int langId, int codePage)
{
    return QStringLiteral(";LANGID=0x%1;CP=%2;COUNTRY=0").arg(langId, 4, 16, QLatin1Char('0')).arg(codePage);
}

// Each new handle needs this before use. Extended codes let fromSqlite tell constraint failures
// apart, the timeout makes a locked file wait up to half a second before it fails, and the
// functions must be registered before SQL that calls them is prepared.
static void setupConnection(sqlite3 *db)
{
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 500);
    JetSql::registerFunctions(db);
}

// A writer that died in the middle of a change leaves a hot journal beside the file.
// SQLite rolls it back on the next read through a connection that may write, while a
// read-only connection can only refuse the file; so a writable connection reads first.
// SQLite takes its locks for that: the journal of a writer that is still alive is not
// hot and stays alone. Where the file cannot be written nothing happens here, and the
// read-only open then says why.
static void recoverHotJournal(const QString &path)
{
    if (!QFileInfo::exists(path + QStringLiteral("-journal")))
        return;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr)
        == SQLITE_OK) {
        sqlite3_busy_timeout(db, 500);
        sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    }
    // Runs after a failed open as well, since SQLite usually hands out a handle even then; closing
    // null does nothing.
    sqlite3_close_v2(db);
}

// Why an own file could not be opened: damaged or not a database as SQLite says, a
// dead writer's change that could not be rolled back, or else in use or not readable.
static DbError openFailure(sqlite3 *db, const QString &path)
{
    // The extended code is needed: SQLITE_READONLY_ROLLBACK has the same low byte as plain
    // SQLITE_READONLY.
    const int code = sqlite3_extended_errcode(db);
    if (code == SQLITE_READONLY_ROLLBACK) {
        DbError e = DbError::make(DbErr::CannotOpenFile, path);
        e.description
            = QStringLiteral("'%1' 파일은 저장하던 중에 끊겨서 먼저 되살려야 하는데, 이 파일이나 "
                             "폴더에 쓸 수 없어서 되살리지 못했습니다. 이 파일을 이름 끝에 -journal 이 "
                             "붙은 파일과 함께 쓸 수 있는 폴더로 복사해서 열어 주십시오.")
                  .arg(path);
        return e;
    }
    // Just the two verdicts about the content pass through. A busy file or a disk error, for
    // example, is reported as a file that cannot be opened.
    const DbError e = Engine::fromSqlite(db, code, path);
    return e.number == DbErr::UnrecognizedFormat || e.number == DbErr::CannotOpenDatabase
        ? e
        : DbError::make(DbErr::CannotOpenFile, path);
}

// Creates a database file and returns it open. An existing file is refused, and the folder has to
// exist already. On failure the result is null and error says why; on success error is cleared.
std::unique_ptr<Database> Database::create(const QString &path, const QString &locale, int formatVersion,
                                           DbError *error)
{
    Q_UNUSED(formatVersion);
    DbError e;
    if (path.isEmpty()) {
        e = DbError::make(DbErr::InvalidName, path);
    } else if (QFileInfo::exists(path)) {
        e = DbError::make(DbErr::DatabaseExists);
    } else if (!QFileInfo(path).absoluteDir().exists()) {
        e = DbError::make(DbErr::InvalidPath, QFileInfo(path).absolutePath());
    }
    if (e) {
        if (error)
            *error = e;
        return nullptr;
    }
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // The error is read before the close, which frees the handle that holds the message.
        if (error)
            *error = Engine::fromSqlite(db, rc, path);
        sqlite3_close_v2(db);
        return nullptr;
    }
    setupConnection(db);
    int langId = 0, codePage = 0;
    parseLocale(locale, &langId, &codePage);
    // The locale lives in the header fields SQLite leaves to applications, so the
    // file holds exactly the tables its format gives.
    const QString pragmas = QStringLiteral("PRAGMA application_id=%1; PRAGMA user_version=%2;")
                                .arg(langId)
                                .arg(codePage);
    char *msg = nullptr;
    if (sqlite3_exec(db, pragmas.toUtf8().constData(), nullptr, nullptr, &msg) != SQLITE_OK) {
        if (error)
            *error = Engine::fromSqlite(db, sqlite3_errcode(db), path);
        sqlite3_free(msg);
        // Closed before the removal, because Windows does not delete a file that is open. Removing
        // it lets a second attempt get past the DatabaseExists test above.
        sqlite3_close_v2(db);
        QFile::remove(path);
        return nullptr;
    }
    std::unique_ptr<Database> result(new Database);
    result->d->conn = std::make_shared<Connection>();
    result->d->conn->db = db;
    result->d->path = path;
    result->d->locale = formatLocale(langId, codePage);
    if (error)
        *error = DbError();
    return result;
}

// Opens one of three kinds: a foreign source named in the connect string, an own SQLite file, or a
// Jet file. The last two are told apart by their content, not by the file extension. Foreign and
// Jet sources start with an empty memory database, which ensureTables fills table by table.
std::unique_ptr<Database> Database::open(const QString &path, bool exclusive, bool readOnly, const QString &connect,
                                         DbError *error)
{
    auto failWith = [&](const DbError &e) -> std::unique_ptr<Database> {
        if (error)
            *error = e;
        return nullptr;
    };

    // Foreign kinds are named by the first part of the connect string.
    const QString kind = connect.section(QLatin1Char(';'), 0, 0).trimmed();
    // A connect string such as ";CP=949" has an empty first part and goes on to the file tests
    // below, as does "MS Access". Any other first word is passed to openForeignSource.
    if (!kind.isEmpty() && kind.compare(QLatin1String("MS Access"), Qt::CaseInsensitive) != 0) {
        DbError e;
        auto source = openForeignSource(kind, path, connect, readOnly, &e);
        if (!source)
            return failWith(e.number ? e : DbError::make(DbErr::NoInstallableIsam));
        sqlite3 *db = nullptr;
        if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            sqlite3_close_v2(db);
            return failWith(DbError::make(DbErr::CannotOpenFile, path));
        }
        setupConnection(db);
        std::unique_ptr<Database> result(new Database);
        result->d->path = path;
        result->d->connect = connect;
        result->d->conn = std::make_shared<Connection>();
        result->d->conn->db = db;
        // canWrite() has to be asked before the next line moves source away and leaves it null.
        result->d->conn->readOnly = readOnly || !source->canWrite();
        result->d->conn->foreign = std::move(source);
        if (error)
            *error = DbError();
        return result;
    }

    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return failWith(DbError::make(DbErr::FileNotFound, path));
    if (info.isDir())
        return failWith(DbError::make(DbErr::CannotOpenFile, path));
    // Opening the file here refuses an unreadable one early, and its first bytes decide the
    // format.
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly))
        return failWith(DbError::make(DbErr::CannotOpenFile, path));
    const QByteArray head = probe.read(32);
    probe.close();

    std::unique_ptr<Database> result(new Database);
    result->d->path = path;
    result->d->connect = connect;
    auto conn = std::make_shared<Connection>();

    // The SQLite header is 16 bytes long including the closing zero. QByteArrayLiteral keeps that
    // zero, because it takes the length from the literal and not from the first zero byte.
    if (head.startsWith(QByteArrayLiteral("SQLite format 3\0"))) {
        // A writable connection rolls a dead writer's journal back by itself.
        if (readOnly)
            recoverHotJournal(path);
        int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
        sqlite3 *db = nullptr;
        int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
        if (rc != SQLITE_OK) {
            const DbError e = Engine::fromSqlite(db, rc, path);
            sqlite3_close_v2(db);
            return failWith(e.number == DbErr::UnrecognizedFormat ? e : DbError::make(DbErr::CannotOpenFile, path));
        }
        // From here conn owns the handle, so the returns below need no close of their own;
        // ~Connection does it.
        conn->db = db;
        setupConnection(db);
        // SQLite falls back to reading when a file asked for in write mode is protected, so the
        // real state is asked from the handle. The methods that change something test readOnly and
        // refuse early.
        conn->readOnly = readOnly || sqlite3_db_readonly(db, "main") == 1;
        if (exclusive) {
            // Hold the lock for as long as the database is open, as the engine's
            // exclusive mode does: other openers then fail with 3051.
            const char *sql = conn->readOnly ? "PRAGMA locking_mode=EXCLUSIVE; BEGIN; SELECT count(*) FROM sqlite_master; COMMIT;"
                                             : "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;";
            // In exclusive locking mode SQLite keeps a lock after the transaction ends, but takes
            // it just on an access, so this short transaction is what obtains it. A read-only
            // handle can hold no more than a shared lock, hence the plain read there.
            rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK)
                return failWith(openFailure(db, path));
        }
        // Reading the schema proves the file is a database we can use.
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            return failWith(openFailure(db, path));
        sqlite3_stmt *st = nullptr;
        // SQLite gives 0 for a header field that was not set, so 0 keeps these defaults. create()
        // writes the same two fields.
        int langId = 0x0409, codePage = 1252;
        if (sqlite3_prepare_v2(db, "PRAGMA application_id", -1, &st, nullptr) == SQLITE_OK
            && sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) != 0)
            langId = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st, nullptr) == SQLITE_OK
            && sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) != 0)
            codePage = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        result->d->locale = formatLocale(langId, codePage);
    } else if (JetReader::isJetFile(path)) {
        // CP must stand at the start or after a semicolon, so a key that merely ends in CP is not
        // taken. "CP = 949" gives "CP949", and no match leaves the name empty.
        static const QRegularExpression cpRe(QStringLiteral("(?:^|;)\\s*CP\\s*=\\s*(\\d+)"),
                                             QRegularExpression::CaseInsensitiveOption);
        const auto m = cpRe.match(connect);
        const QString codePage = m.hasMatch() ? QStringLiteral("CP") + m.captured(1) : QString();
        DbError e;
        auto jet = JetReader::open(path, codePage, &e);
        if (!jet)
            return failWith(e.number ? e : DbError::make(DbErr::UnrecognizedFormat, path));
        sqlite3 *db = nullptr;
        if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            sqlite3_close_v2(db);
            return failWith(DbError::make(DbErr::CannotOpenFile, path));
        }
        setupConnection(db);
        conn->db = db;
        conn->foreign = std::move(jet);
        conn->readOnly = true; // Jet files are read here, never written
    } else {
        return failWith(DbError::make(DbErr::UnrecognizedFormat, path));
    }
    result->d->conn = std::move(conn);
    if (error)
        *error = DbError();
    return result;
}

QString Database::path() const
{
    return d->path;
}

QString Database::connect() const
{
    return d->connect;
}

QString Database::locale() const
{
    return d->locale;
}

bool Database::isReadOnly() const
{
    // Gives false after close(), when there is no connection left to ask.
    return d->conn && d->conn->readOnly;
}

const DbError &Database::lastError() const
{
    return d->error;
}

int Database::recordsAffected() const
{
    return d->affected;
}

bool Database::isOpen() const
{
    return d->conn && !d->conn->closed;
}

// Closes the connection for everyone who shares it. A second call does nothing, because conn is
// null by then.
void Database::close()
{
    if (!d->conn)
        return;
    // Rolled back explicitly, because a record set may keep the handle alive, and with it the open
    // transaction.
    if (d->inTransaction && d->conn->db && !d->conn->closed)
        sqlite3_exec(d->conn->db, "ROLLBACK", nullptr, nullptr, nullptr);
    d->inTransaction = false;
    d->conn->deferWrites = false;
    d->conn->pendingTables.clear();
    d->conn->closed = true;
    // Finalise cached statements now; record sets still holding the connection only
    // see that it is closed.
    for (sqlite3_stmt *st : std::as_const(d->conn->statements))
        sqlite3_finalize(st);
    // Emptied so that ~Connection, which may run much later, does not finalise the same statements
    // twice.
    d->conn->statements.clear();
    // This gives up one share; the SQLite handle closes when the last holder lets go.
    d->conn.reset();
}

void Database::refresh()
{
    if (d->conn)
        d->conn->invalidateSchema();
}

// Runs one action query. JetSql::parseStatement turns the text into SQL with its bindings and
// lists the tables it uses, the first being the one that is changed. A select is refused;
// openRecordset takes those.
bool Database::execute(const QString &sql)
{
    if (!d->check())
        return false;
    d->affected = 0;
    JetSql::Statement st;
    DbError e;
    if (!JetSql::parseStatement(sql, &st, &e, Engine::starColumns(d->conn)))
        return d->fail(e);
    if (st.kind == JetSql::Kind::Select)
        return d->fail(DbError::make(DbErr::SelectNotExecutable)); // cannot execute a select query
    if (d->conn->readOnly)
        return d->fail(DbError::make(DbErr::ReadOnly));
    // This comes before the Query below, since preparing the SQL fails if a table is not in memory
    // yet.
    if (!d->conn->ensureTables(st.tables, &e))
        return d->fail(e);
    d->conn->beginChange();
    bool ok = true;
    {
        // The block ends the statement before finishChange releases or rolls back the savepoint
        // around it.
        Query q(d->conn.get(), st.full.sql, st.full.binds, &e);
        if (q.ok())
            q.next();
        // next() returns false at the normal end too, so the error object decides whether the
        // statement worked.
        ok = !e;
    }
    // Read before finishChange, which can run further statements on the same handle and so change
    // the count.
    d->affected = ok ? sqlite3_changes(d->conn->db) : 0;
    ++d->conn->dataVersion;
    // Only the table that was changed goes back to its file.
    const QStringList changed = st.tables.isEmpty() ? QStringList() : QStringList{st.tables.first()};
    if (!d->conn->finishChange(changed, ok, &e)) {
        // An undone change has affected no rows, although the SQL itself may have run.
        d->affected = 0;
        return d->fail(e);
    }
    return true;
}

QStringList Database::tableNames()
{
    QStringList names;
    if (!d->check())
        return names;
    // The source is asked directly, because memory holds just the tables that have been used so
    // far.
    if (d->conn->foreign)
        return d->conn->foreign->tableNames();
    DbError e;
    // In LIKE an underscore matches any character, so it is escaped: SQLite's own sqlite_sequence
    // is hidden, while a table named sqliteX would still be listed.
    Query q(d->conn.get(),
            QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                           "ORDER BY rowid"),
            {}, &e);
    while (q.next())
        names << q.raw(0).toString();
    if (e)
        d->fail(e);
    return names;
}

bool Database::tableExists(const QString &name)
{
    for (const QString &t : tableNames())
        if (t.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool Database::tableDef(const QString &name, TableDef *out)
{
    if (!d->check())
        return false;
    DbError e;
    // A table missing from a query has the number InputTableNotFound; one asked for by name, as
    // here, gives ItemNotFound.
    if (!d->conn->tableDef(name, out, &e))
        return d->fail(e.number == DbErr::InputTableNotFound ? DbError::make(DbErr::ItemNotFound, name) : e);
    // indexes() looks the definition up again, which the cache filled by the call above answers.
    out->indexes = indexes(name);
    return true;
}

// Checks names, duplicates and the row key first, so these mistakes get their own error numbers
// and leave the database untouched. Then it builds one CREATE TABLE and adds the indexes one by
// one through createIndex, which records its own error.
bool Database::createTable(const TableDef &def)
{
    if (!d->check())
        return false;
    if (d->conn->readOnly)
        return d->fail(DbError::make(DbErr::ReadOnly));
    if (!Engine::validName(def.name))
        return d->fail(DbError::make(DbErr::InvalidName, def.name));
    if (def.fields.isEmpty())
        return d->fail(DbError::make(DbErr::NoFields)); // a table needs at least one field
    if (tableExists(def.name))
        return d->fail(DbError::make(DbErr::TableExists, def.name));
    QStringList cols;
    QSet<QString> seen;
    QString rowidAlias;
    for (const FieldDef &f : def.fields) {
        if (!Engine::validName(f.name))
            return d->fail(DbError::make(DbErr::InvalidName, f.name));
        // Compared in lower case, because SQLite takes Name and NAME for the same column.
        if (seen.contains(f.name.toLower()))
            return d->fail(DbError::make(DbErr::FieldExists, f.name));
        seen.insert(f.name.toLower());
        bool alias = false;
        cols << Engine::columnDefinition(f, &alias);
        if (alias)
            rowidAlias = Engine::ident(f.name);
    }
    // Rows are addressed by SQLite's row number; fields that hide all its names leave
    // only an auto-increment field to do it.
    if (Engine::rowKeyFor(def.fields, rowidAlias).isEmpty())
        return d->fail(Engine::rowKeyHidden(def.name));
    const QString sql = QStringLiteral("CREATE TABLE %1 (%2)").arg(Engine::ident(def.name), cols.join(QStringLiteral(", ")));
    char *msg = nullptr;
    const int rc = sqlite3_exec(d->conn->db, sql.toUtf8().constData(), nullptr, nullptr, &msg);
    sqlite3_free(msg);
    if (rc != SQLITE_OK)
        return d->fail(Engine::fromSqlite(d->conn->db, sqlite3_extended_errcode(d->conn->db), def.name));
    // This comes before the indexes, since createIndex looks the new table up through the cached
    // definitions.
    d->conn->invalidateSchema();
    for (const IndexDef &idx : def.indexes)
        if (!createIndex(def.name, idx))
            return false;
    return true;
}

// Adds one column to an existing table. The change runs inside beginChange and finishChange, so a
// foreign file is rewritten with the new column, or memory goes back to the old layout.
bool Database::appendField(const QString &table, const FieldDef &field)
{
    if (!d->check())
        return false;
    if (d->conn->readOnly)
        return d->fail(DbError::make(DbErr::ReadOnly));
    if (!Engine::validName(field.name))
        return d->fail(DbError::make(DbErr::InvalidName, field.name));
    TableDef def;
    DbError e;
    if (!d->conn->tableDef(table, &def, &e))
        return d->fail(e);
    for (const FieldDef &f : std::as_const(def.fields))
        if (f.name.compare(field.name, Qt::CaseInsensitive) == 0)
            return d->fail(DbError::make(DbErr::FieldExists, field.name));
    QString key;
    // Tests whether the new field would hide the last usable row key. With fields rowid and
    // _rowid_ and no INTEGER key, the key is oid, so adding OID is refused. A quoted key is a real
    // column and is passed on as the alias. A foreign copy has its own key and skips the test.
    if (d->conn->rowKey(def.name, &key, &e) && key != Engine::ident(foreignRowKey())
        && Engine::rowKeyFor(
            def.fields + QList<FieldDef> {field}, key.startsWith(QLatin1Char('"')) ? key : QString())
               .isEmpty())
        return d->fail(Engine::rowKeyHidden(def.name));
    bool rowid = false;
    QString col = Engine::columnDefinition(field, &rowid);
    if (rowid)
        return d->fail(DbError::make(DbErr::InvalidArgument)); // auto-increment only at creation
    // SQLite cannot add a NOT NULL column without a default; the engine allows it on
    // an empty table, and existing rows would break the rule anyway.
    if (field.required && !field.defaultValue.isValid())
        col.replace(QStringLiteral(" NOT NULL"), QString());
    const QString sql = QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(Engine::ident(def.name), col);
    d->conn->beginChange();
    const int rc = sqlite3_exec(d->conn->db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        e = Engine::fromSqlite(d->conn->db, sqlite3_extended_errcode(d->conn->db), field.name);
    // The cached definition lacks the new column, so it goes before finishChange, which may write
    // the table out.
    d->conn->invalidateSchema();
    ++d->conn->dataVersion;
    if (!d->conn->finishChange({def.name}, rc == SQLITE_OK, &e)) {
        // Needed once more after the rollback: a definition cached in between would still show the
        // column that is gone again.
        d->conn->invalidateSchema();
        return d->fail(e);
    }
    return true;
}

bool Database::deleteField(const QString &table, const QString &field)
{
    if (!d->check())
        return false;
    if (d->conn->readOnly)
        return d->fail(DbError::make(DbErr::ReadOnly));
    TableDef def;
    DbError e;
    if (!d->conn->tableDef(table, &def, &e))
        return d->fail(e);
    // Holds the stored spelling; the caller's may differ in case.
    QString name;
    for (const FieldDef &f : std::as_const(def.fields))
        if (f.name.compare(field, Qt::CaseInsensitive) == 0)
            name = f.name;
    if (name.isEmpty())
        return d->fail(DbError::make(DbErr::ItemNotFound, field));
    // SQLite refuses to drop a column that an index or the key uses; say so before it
    // reports a bare constraint error.
    for (const IndexDef &index : indexes(def.name))
        for (const QString &f : index.fields)
            if (f.compare(name, Qt::CaseInsensitive) == 0)
                return d->fail(DbError::make(DbErr::OperationNotSupported));
    // The hidden key of a foreign copy is not among the fields, so this also protects the last
    // real field there, where SQLite itself would still have a column left and agree to the drop.
    if (def.fields.size() == 1)
        return d->fail(DbError::make(DbErr::NoFields));
    const QString sql
        = QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(Engine::ident(def.name), Engine::ident(name));
    d->conn->beginChange();
    const int rc = sqlite3_exec(d->conn->db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        e = Engine::fromSqlite(d->conn->db, sqlite3_extended_errcode(d->conn->db), name);
    d->conn->invalidateSchema();
    ++d->conn->dataVersion;
    if (!d->conn->finishChange({def.name}, rc == SQLITE_OK, &e)) {
        d->conn->invalidateSchema();
        return d->fail(e);
    }
    return true;
}

bool Database::deleteTable(const QString &name)
{
    if (!d->check())
        return false;
    if (d->conn->readOnly)
        return d->fail(DbError::make(DbErr::ReadOnly));
    // Tested here so that a missing table gives ItemNotFound; through fromSqlite the failed DROP
    // would give InputTableNotFound.
    if (!tableExists(name))
        return d->fail(DbError::make(DbErr::ItemNotFound, name));
    const QString sql = QStringLiteral("DROP TABLE %1").arg(Engine::ident(name));
    const int rc = sqlite3_exec(d->conn->db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return d->fail(Engine::fromSqlite(d->conn->db, sqlite3_extended_errcode(d->conn->db), name));
    d->conn->invalidateSchema();
    ++d->conn->dataVersion;
    return true;
}

// Adds an index to an existing table and stores it under the joined name from indexSqlName, so two
// tables can each have an index called ByName.
bool Database::createIndex(const QString &table, const IndexDef &index)
{
    if (!d->check())
        return false;
    if (d->conn->readOnly)
        return d->fail(DbError::make(DbErr::ReadOnly));
    if (!Engine::validName(index.name))
        return d->fail(DbError::make(DbErr::InvalidName, index.name));
    if (index.fields.isEmpty())
        return d->fail(DbError::make(DbErr::InvalidArgument));
    TableDef def;
    DbError e;
    if (!d->conn->tableDef(table, &def, &e))
        return d->fail(e);
    QStringList cols;
    // Unknown fields are refused here because SQLite may take a double-quoted name it does not
    // know for a string constant, and would then index that constant without an error.
    for (const QString &f : index.fields) {
        bool found = false;
        for (const FieldDef &fd : std::as_const(def.fields))
            found = found || fd.name.compare(f, Qt::CaseInsensitive) == 0;
        if (!found)
            return d->fail(DbError::make(DbErr::ItemNotFound, f));
        cols << Engine::ident(f);
    }
    // SQLite cannot add a primary key to a table that exists, so a primary index is created as a
    // unique one.
    const QString sql = QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                            .arg(index.primary || index.unique ? QStringLiteral("UNIQUE ") : QString(),
                                 Engine::ident(Engine::indexSqlName(def.name, index.name)), Engine::ident(def.name),
                                 cols.join(QLatin1Char(',')));
    const int rc = sqlite3_exec(d->conn->db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return d->fail(Engine::fromSqlite(d->conn->db, sqlite3_extended_errcode(d->conn->db), index.name));
    return true;
}

// Rebuilds the index list from SQLite's catalogue. An INTEGER PRIMARY KEY has no index of its own
// in SQLite, so it appears just when a separate index was made on it. If the table cannot be read
// the list is empty.
QList<IndexDef> Database::indexes(const QString &table)
{
    QList<IndexDef> result;
    if (!d->check())
        return result;
    DbError e;
    TableDef def;
    if (!d->conn->tableDef(table, &def, &e))
        return result;
    QStringList pkFields;
    for (const FieldDef &f : std::as_const(def.fields))
        if (f.attributes & AttrAutoIncrement)
            pkFields << f.name;
    const QString prefix = def.name + QLatin1Char('$');
    QList<QPair<QString, bool>> list;
    {
        // SQLite lists the newest index first, so descending seq restores the order of creation.
        // The list is read to its end before the queries for the single indexes start.
        Query q(d->conn.get(), QStringLiteral("SELECT name, \"unique\" FROM pragma_index_list(?) ORDER BY seq DESC"),
                {def.name}, &e);
        while (q.next())
            list << qMakePair(q.raw(0).toString(), q.int64(1) != 0);
    }
    for (const auto &entry : std::as_const(list)) {
        IndexDef idx;
        // On table Items, Items$ByName is shown as ByName. A name without the prefix, such as
        // sqlite_autoindex_Items_1, stays whole.
        idx.name = entry.first.startsWith(prefix, Qt::CaseInsensitive) ? entry.first.mid(prefix.size()) : entry.first;
        idx.unique = entry.second;
        Query q(d->conn.get(), QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"), {entry.first}, &e);
        while (q.next())
            idx.fields << q.raw(0).toString();
        // Primary means unique and over exactly the auto-increment field: with ID as that field, a
        // unique index on ID counts, one on ID and Name does not.
        idx.primary = idx.unique && !pkFields.isEmpty() && idx.fields == pkFields;
        result << idx;
    }
    return result;
}

bool Database::beginTrans()
{
    if (!d->check())
        return false;
    if (d->inTransaction)
        return d->fail(DbError::make(DbErr::TransactionOrder)); // already in a transaction
    // A plain BEGIN takes no lock yet, so a file in use by another program shows up at the first
    // read or write, not here.
    if (sqlite3_exec(d->conn->db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        return d->fail(Engine::fromSqlite(d->conn->db, sqlite3_extended_errcode(d->conn->db)));
    d->inTransaction = true;
    // A foreign file is written once at the commit, not after every change.
    d->conn->deferWrites = d->conn->foreign != nullptr;
    d->conn->pendingTables.clear();
    return true;
}

bool Database::commitTrans()
{
    if (!d->check())
        return false;
    if (!d->inTransaction)
        return d->fail(DbError::make(DbErr::TransactionOrder));
    Connection &c = *d->conn;
    c.deferWrites = false;
    // The set is moved into a local because rollback() inside the loop clears pendingTables, which
    // would pull the elements from under the iteration.
    const QSet<QString> pending = std::exchange(c.pendingTables, {});
    // Files are written before the COMMIT, while memory can still be rolled back. For an own file
    // the set is empty, since finishChange fills it for foreign sources alone, so foreign is not
    // touched when it is null.
    for (const QString &t : pending) {
        DbError e;
        if (!c.foreign->writeTable(t, c.db, &e)) {
            // The file keeps what it had at the last commit; so does memory.
            rollback();
            // Recorded after rollback(), whose check() would otherwise wipe the error out.
            return d->fail(e);
        }
    }
    if (sqlite3_exec(d->conn->db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        return d->fail(Engine::fromSqlite(d->conn->db, sqlite3_extended_errcode(d->conn->db)));
    d->inTransaction = false;
    return true;
}

bool Database::rollback()
{
    if (!d->check())
        return false;
    if (!d->inTransaction)
        return d->fail(DbError::make(DbErr::TransactionOrder));
    sqlite3_exec(d->conn->db, "ROLLBACK", nullptr, nullptr, nullptr);
    d->inTransaction = false;
    d->conn->deferWrites = false;
    d->conn->pendingTables.clear();
    // The undone changes may include new tables or columns, so cached definitions cannot be kept.
    d->conn->invalidateSchema();
    ++d->conn->dataVersion;
    return true;
}

std::unique_ptr<Recordset> Database::openRecordset(const QString &source, RecordsetType type)
{
    if (!d->check())
        return nullptr;
    DbError e;
    // The record set gets a share of the connection, so it may outlive this object; after close()
    // it finds the connection marked as closed.
    auto rs = RecordsetPrivate::open(d->conn, source, type, &e);
    if (!rs)
        d->fail(e);
    return rs;
}
