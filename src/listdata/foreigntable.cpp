/*
 * Shared groundwork for the list readers and writers: guarded file access, field naming, and the
 * passage of rows into and out of SQLite. Files are checked for locks and size before a reader
 * gets their bytes, and writes go through WholeFile objects committed as a group. TableLoader
 * fills a new table inside a savepoint: create(), then setters and addRow() for each row, then
 * commit(); destroyed without a commit, it undoes the lot. StoredRows goes the other way, with
 * open() once and next() before each row is read. Both number columns from 0 without the engine's
 * row key.
 */
#include "listdata/foreigntable.h"

#include "common/boundedread.h"
#include "common/limits.h"
#include "document/engine/fieldtype.h"
#include "document/engine/foreignsource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace ForeignTable {

namespace {

// Whether another process holds a lock that conflicts with reading (a write lock) or
// with writing (any lock). Our own locks do not count: fcntl never reports them and
// we hold no flock on list files.
bool lockedByOther(int fd, bool forWrite)
{
    // F_GETLK sets no lock: it asks whether this one could be had and overwrites fl with a lock in
    // the way, or sets l_type to F_UNLCK. A length of 0 reaches to the end of the file, however
    // long it grows.
    struct flock fl = {};
    fl.l_type = forWrite ? F_WRLCK : F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;
    if (fcntl(fd, F_GETLK, &fl) == 0 && fl.l_type != F_UNLCK)
        return true;
    // On Linux flock locks are separate from fcntl ones, hence the second question. LOCK_NB
    // returns at once rather than waiting; a failure other than EWOULDBLOCK, say on a file system
    // without flock, counts as not locked.
    if (flock(fd, (forWrite ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0)
        return errno == EWOULDBLOCK;
    flock(fd, LOCK_UN);
    return false;
}

bool check(const QString &path, bool forWrite, DbError *error)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) {
        *error = DbError::make(DbErr::FileNotFound, path);
        return false;
    }
    if (info.isDir()) {
        *error = DbError::make(DbErr::CannotOpenFile, path);
        return false;
    }
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *error = DbError::make(errno == ENOENT ? DbErr::FileNotFound : DbErr::CannotOpenFile, path);
        return false;
    }
    const bool locked = lockedByOther(fd, forWrite);
    ::close(fd);
    if (locked) {
        *error = DbError::make(DbErr::CannotOpenFile, path);
        return false;
    }
    return true;
}

} // namespace

bool checkReadable(const QString &path, DbError *error)
{
    return check(path, false, error);
}

bool checkWritable(const QString &path, DbError *error)
{
    if (!QFileInfo::exists(path))
        return true; // a new file: nobody can hold it
    if (!check(path, true, error))
        return false;
    if (!QFileInfo(path).isWritable()) {
        *error = DbError::make(DbErr::ReadOnly);
        return false;
    }
    return true;
}

bool readFile(const QString &path, QByteArray *out, DbError *error)
{
    if (!checkReadable(path, error))
        return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = DbError::make(DbErr::CannotOpenFile, path);
        return false;
    }
    // The file is read whole: one larger than any list is refused before it is read.
    qint64 size = 0;
    if (!readAtMost(f, Limits::MaxListFileBytes, out, &size)) {
        *error = tooLarge(path, size);
        return false;
    }
    // A read that breaks off midway can also leave bytes in out; without this check a cut-off list
    // would pass for the whole file.
    if (f.error() != QFileDevice::NoError) {
        *error = DbError::make(DbErr::CannotOpenFile, path);
        return false;
    }
    return true;
}

bool writeFileAtomically(const QString &path, const QByteArray &data, DbError *error)
{
    return writeFilesTogether({{path, data}}, error);
}

// Checks every target before the first is opened, so one locked or read-only file stops the write
// with none touched. commitTogether() then gets all of them in one call, which matters where files
// depend on each other, as a table and its memo file do.
bool writeFilesTogether(const QList<std::pair<QString, QByteArray>> &files, DbError *error)
{
    for (const auto &file : files)
        if (!checkWritable(file.first, error))
            return false;
    std::vector<std::unique_ptr<WholeFile>> out;
    QList<WholeFile *> all;
    for (const auto &[path, data] : files) {
        out.push_back(std::make_unique<WholeFile>(path));
        WholeFile *f = out.back().get();
        all << f;
        if (!f->open() || f->QIODevice::write(data) != data.size()) {
            *error = writeFailureError(*f);
            return false;
        }
    }
    QString message;
    WholeFile::Failure failure = WholeFile::Failure::None;
    if (!WholeFile::commitTogether(all, &message, &failure)) {
        *error = writeFailureError(failure, message);
        return false;
    }
    return true;
}

// Finds the file beside path with the same base name and another extension: for Club.dbf and dbt
// it takes Club.dbt if there is one, else a spelling such as CLUB.DBT. Only the last extension is
// replaced, so a.b.dbf looks for a.b.dbt. Returns an empty string when nothing matches.
QString companionFile(const QString &path, const QString &ext)
{
    const QFileInfo info(path);
    const QString wanted = info.completeBaseName() + QLatin1Char('.') + ext;
    const QString exact = info.absolutePath() + QLatin1Char('/') + wanted;
    if (QFileInfo(exact).isFile())
        return exact;
    const QStringList entries = info.absoluteDir().entryList(QDir::Files | QDir::Hidden);
    for (const QString &e : entries)
        if (e.compare(wanted, Qt::CaseInsensitive) == 0)
            return info.absolutePath() + QLatin1Char('/') + e;
    return QString();
}

DbError formatError(const QString &path)
{
    return DbError::make(DbErr::ExternalFormat, QFileInfo(path).fileName());
}

// Turns a raw name into one that is unique within this namer. "Tel.No" becomes "Tel#No"; "NAME"
// after "Name" becomes "NAME1", since m_used holds lower case. A name with nothing left becomes F
// and the column number as the caller counts it.
QString FieldNamer::name(const QString &raw, int column)
{
    QString n;
    n.reserve(raw.size());
    for (const QChar c : raw) {
        if (c.unicode() < 32 || c == QChar(0xFEFF))
            continue;
        if (c == QLatin1Char('.'))
            n += QLatin1Char('#');
        else if (c == QLatin1Char('!') || c == QLatin1Char('`'))
            n += QLatin1Char('_');
        else // '[' and ']' stay: designs name the field as the file does, SQL quotes it
            n += c;
    }
    n = n.trimmed().left(64).trimmed();
    if (n.isEmpty())
        n = QStringLiteral("F%1").arg(column);
    QString candidate = n;
    // Cutting to 60 leaves room for four digits within the 64. Each new candidate is tested again,
    // as the file may hold a "Name1" of its own.
    for (int k = 1; m_used.contains(candidate.toLower()); ++k)
        candidate = n.left(60) + QString::number(k);
    m_used.insert(candidate.toLower());
    return candidate;
}

QString quoted(const QString &identifier)
{
    QString n = identifier;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

QString storedDate(const QDateTime &value)
{
    return value.toString(FieldTypes::dateTimeFormat());
}

// ---------------------------------------------------------------------------

TableLoader::TableLoader(sqlite3 *db) : m_db(db) { }

// Without a commit() the new table vanishes with its rows. ROLLBACK TO undoes the work but leaves
// the savepoint on the stack, so RELEASE has to follow or it would stay open on the caller's
// connection.
TableLoader::~TableLoader()
{
    if (m_insert)
        sqlite3_finalize(m_insert);
    if (m_open) {
        sqlite3_exec(m_db, "ROLLBACK TO list_copy", nullptr, nullptr, nullptr);
        sqlite3_exec(m_db, "RELEASE list_copy", nullptr, nullptr, nullptr);
    }
}

// NOCASE makes comparing and sorting these fields ignore case, though for the 26 ASCII letters
// only.
QString TableLoader::columnDefinition(const FieldDef &f)
{
    QString c = quoted(f.name) + QLatin1Char(' ') + FieldTypes::declaredType(f.type, f.size);
    if (f.type == FieldType::Text || f.type == FieldType::Memo)
        c += QLatin1String(" COLLATE NOCASE");
    return c;
}

bool TableLoader::prepareInsert(DbError *error)
{
    if (m_insert) {
        sqlite3_finalize(m_insert);
        m_insert = nullptr;
    }
    QStringList marks;
    for (int i = 0; i < m_columns; ++i)
        marks << QStringLiteral("?");
    // The row key before the fields fills itself.
    const QByteArray insert
        = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
              .arg(quoted(m_table), m_names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))
              .toUtf8();
    if (sqlite3_prepare_v2(m_db, insert.constData(), int(insert.size()), &m_insert, nullptr) != SQLITE_OK) {
        *error = DbError::make(DbErr::ExternalDriver, QString::fromUtf8(sqlite3_errmsg(m_db)));
        return false;
    }
    return true;
}

// Rounds the size up, so one byte past a whole megabyte shows as the next: 1048577 bytes give
// (1048577 + 1048575) / 1048576 = 2.
DbError tooLarge(const QString &path, qint64 bytes)
{
    const qint64 mb = 1024 * 1024;
    return DbError::make(DbErr::TooLarge,
        QStringLiteral("%1: %2 MB (목록 파일은 %3 MB까지 읽습니다)")
            .arg(QFileInfo(path).fileName())
            .arg((bytes + mb - 1) / mb)
            .arg(Limits::MaxListFileBytes / mb));
}

DbError tooManyFields(qsizetype count)
{
    return DbError::make(DbErr::TooManyFields,
        QStringLiteral("(%1개, 목록의 필드는 %2개까지입니다)").arg(count).arg(Limits::MaxFields));
}

// Leaves the loader ready for rows of fields.size() values. On a failure after the savepoint is
// set, m_open stays true and the destructor cleans up, so the early returns need no rollback of
// their own.
bool TableLoader::create(const QString &table, const QList<FieldDef> &fields, DbError *error)
{
    m_table = table;
    auto fail = [&] {
        *error = DbError::make(DbErr::ExternalDriver, QString::fromUtf8(sqlite3_errmsg(m_db)));
        return false;
    };
    if (fields.isEmpty()) {
        *error = DbError::make(3284);
        return false;
    }
    if (fields.size() > Limits::MaxFields) {
        *error = tooManyFields(fields.size());
        return false;
    }
    // The key column comes first in the table but stays out of m_names, so the INSERT skips it and
    // column 0 of the setters is the first field.
    QStringList columns {foreignRowKeyDefinition()};
    m_names.clear();
    for (const FieldDef &f : fields) {
        columns << columnDefinition(f);
        m_names << quoted(f.name);
    }
    m_columns = int(fields.size());
    // A savepoint works inside and outside a caller's transaction, and rolling it back
    // also removes a half-filled table.
    if (sqlite3_exec(m_db, "SAVEPOINT list_copy", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail();
    m_open = true;
    const QByteArray create = QStringLiteral("CREATE TABLE %1 (%2)")
                                  .arg(quoted(table), columns.join(QStringLiteral(", ")))
                                  .toUtf8();
    if (sqlite3_exec(m_db, create.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        // SQLite reports this case with the general SQLITE_ERROR, so only the message text tells
        // it apart.
        if (QByteArray(sqlite3_errmsg(m_db)).contains("already exists")) {
            *error = DbError::make(DbErr::TableExists, table);
            return false;
        }
        return fail();
    }
    return prepareInsert(error);
}

// New columns go to the end, so column indexes in use stay valid, and rows already stored hold
// NULL there. Call it between rows: values bound but not yet added are lost with the old
// statement. A failure midway leaves the earlier fields in place until the savepoint is rolled
// back.
bool TableLoader::addFields(const QList<FieldDef> &fields, DbError *error)
{
    for (const FieldDef &field : fields) {
        if (m_columns >= Limits::MaxFields) {
            *error = tooManyFields(m_columns + 1);
            return false;
        }
        const QByteArray sql = QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                                   .arg(quoted(m_table), columnDefinition(field))
                                   .toUtf8();
        if (sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            *error = DbError::make(DbErr::ExternalDriver, QString::fromUtf8(sqlite3_errmsg(m_db)));
            return false;
        }
        ++m_columns;
        m_names << quoted(field.name);
    }
    // One statement for the wider row, however many fields it gained.
    return prepareInsert(error);
}

// SQLite has no statement to change a column's type in place, so the rows are copied to a new
// table that takes over the old name. SELECT * matches by position: fields must have the table's
// count and order, and the key values come along in the first column. No insert statement is left
// afterwards, so it belongs after the last addRow().
bool TableLoader::retype(const QList<FieldDef> &fields, DbError *error)
{
    if (m_insert) {
        sqlite3_finalize(m_insert);
        m_insert = nullptr;
    }
    QStringList columns {foreignRowKeyDefinition()};
    for (const FieldDef &f : fields)
        columns << columnDefinition(f);
    const QString temp = m_table + QStringLiteral("$retype");
    const QByteArray sql
        = QStringLiteral("CREATE TABLE %1 (%2); INSERT INTO %1 SELECT * FROM %3; DROP TABLE %3; "
                         "ALTER TABLE %1 RENAME TO %3;")
              .arg(quoted(temp), columns.join(QStringLiteral(", ")), quoted(m_table))
              .toUtf8();
    if (sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        *error = DbError::make(DbErr::ExternalDriver, QString::fromUtf8(sqlite3_errmsg(m_db)));
        return false;
    }
    return true;
}

void TableLoader::setNull(int column)
{
    sqlite3_bind_null(m_insert, column + 1);
}

void TableLoader::setInt(int column, qint64 value)
{
    sqlite3_bind_int64(m_insert, column + 1, value);
}

void TableLoader::setDouble(int column, double value)
{
    sqlite3_bind_double(m_insert, column + 1, value);
}

// Empty text is stored as NULL, so a blank cell and a missing one cannot be told apart later.
// SQLITE_TRANSIENT makes SQLite copy the bytes, as utf8 is gone before addRow() runs.
void TableLoader::setText(int column, const QString &text)
{
    if (text.isEmpty()) {
        setNull(column);
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(m_insert, column + 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void TableLoader::setUtf8(int column, const char *data, int size)
{
    if (!data || size == 0 || (size < 0 && *data == 0)) {
        setNull(column);
        return;
    }
    sqlite3_bind_text(m_insert, column + 1, data, size, SQLITE_TRANSIENT);
}

void TableLoader::setBlob(int column, const QByteArray &data)
{
    if (data.isEmpty()) {
        setNull(column);
        return;
    }
    sqlite3_bind_blob(m_insert, column + 1, data.constData(), int(data.size()), SQLITE_TRANSIENT);
}

void TableLoader::setDate(int column, const QDateTime &value)
{
    if (!value.isValid()) {
        setNull(column);
        return;
    }
    setText(column, storedDate(value));
}

// The reset readies the statement for the next row, and clearing the bindings keeps old values out
// of it: a column not set again is stored as NULL. Both run before the result is tested, so a
// failed row leaves nothing bound either.
bool TableLoader::addRow(DbError *error)
{
    const int rc = sqlite3_step(m_insert);
    sqlite3_reset(m_insert);
    sqlite3_clear_bindings(m_insert);
    if (rc != SQLITE_DONE) {
        *error = DbError::make(DbErr::ExternalDriver, QString::fromUtf8(sqlite3_errmsg(m_db)));
        return false;
    }
    return true;
}

bool TableLoader::commit(DbError *error)
{
    if (m_insert) {
        sqlite3_finalize(m_insert);
        m_insert = nullptr;
    }
    if (sqlite3_exec(m_db, "RELEASE list_copy", nullptr, nullptr, nullptr) != SQLITE_OK) {
        *error = DbError::make(DbErr::ExternalDriver, QString::fromUtf8(sqlite3_errmsg(m_db)));
        return false;
    }
    // Cleared only once the release has worked; when it fails, the destructor still rolls back.
    m_open = false;
    return true;
}

// ---------------------------------------------------------------------------

bool storedFields(sqlite3 *db, const QString &table, QList<FieldDef> *fields, DbError *error)
{
    return storedFields(db, table, fields, nullptr, error);
}

bool storedFields(sqlite3 *db, const QString &table, QList<FieldDef> *fields, bool *keyed, DbError *error)
{
    fields->clear();
    if (keyed)
        *keyed = false;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name, type FROM pragma_table_info(?)", -1, &st, nullptr)
        != SQLITE_OK) {
        *error = DbError::make(DbErr::ExternalDriver, QString::fromUtf8(sqlite3_errmsg(db)));
        return false;
    }
    const QByteArray name = table.toUtf8();
    sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(st) == SQLITE_ROW) {
        FieldDef f;
        f.name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        if (f.name == foreignRowKey()) {
            if (keyed)
                *keyed = true;
            continue; // the engine's, not the file's
        }
        int size = 0;
        f.type = FieldTypes::fromDeclared(
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1))), &size);
        f.size = f.type == FieldType::Text || f.type == FieldType::Binary ? size
                                                                          : FieldTypes::defaultSize(f.type);
        fields->append(f);
    }
    sqlite3_finalize(st);
    if (fields->isEmpty()) {
        *error = DbError::make(DbErr::InputTableNotFound, table);
        return false;
    }
    return true;
}

StoredRows::StoredRows(sqlite3 *db, const QString &table) : m_db(db), m_table(table) { }

StoredRows::~StoredRows()
{
    if (m_select)
        sqlite3_finalize(m_select);
}

// Selects the fields in the order of m_fields, so a column index means the same in both. Sorting
// by the row key, or by rowid in a table without one, fixes the row order, which SQL otherwise
// leaves open.
bool StoredRows::open(DbError *error)
{
    bool keyed = false;
    if (!storedFields(m_db, m_table, &m_fields, &keyed, error))
        return false;
    QStringList names;
    for (const FieldDef &f : std::as_const(m_fields))
        names << quoted(f.name);
    const QByteArray sql = QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                               .arg(names.join(QLatin1Char(',')), quoted(m_table),
                                   keyed ? quoted(foreignRowKey()) : QStringLiteral("rowid"))
                               .toUtf8();
    if (sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &m_select, nullptr) != SQLITE_OK) {
        *error = DbError::make(DbErr::ExternalDriver, QString::fromUtf8(sqlite3_errmsg(m_db)));
        return false;
    }
    return true;
}

int StoredRows::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// False means the end of the rows or a failure. error is written only for a failure, so the caller
// must clear it before the loop and look at it afterwards.
bool StoredRows::next(DbError *error)
{
    const int rc = sqlite3_step(m_select);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        *error = DbError::make(DbErr::ExternalDriver, QString::fromUtf8(sqlite3_errmsg(m_db)));
    return false;
}

bool StoredRows::isNull(int column) const
{
    return sqlite3_column_type(m_select, column) == SQLITE_NULL;
}

QByteArray StoredRows::utf8(int column) const
{
    // The text call must come before the byte count, since it may convert the value and change its
    // length. SQLite owns the buffer and may reuse it at the next step, hence the copy.
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_select, column));
    return p ? QByteArray(p, sqlite3_column_bytes(m_select, column)) : QByteArray();
}

QString StoredRows::text(int column) const
{
    // The type is asked before any read, as SQLite leaves it undefined once a value has been
    // converted.
    const int type = sqlite3_column_type(m_select, column);
    if (type == SQLITE_NULL)
        return QString();
    const FieldType ft = m_fields.at(column).type;
    if (ft == FieldType::Boolean)
        return boolean(column) ? QStringLiteral("True") : QStringLiteral("False");
    if (type == SQLITE_FLOAT) {
        const double v = sqlite3_column_double(m_select, column);
        // Fifteen digits hide binary rounding: a stored 0.1 + 0.2 gives 0.3, not
        // 0.30000000000000004.
        return QString::number(v, 'g', 15);
    }
    return QString::fromUtf8(utf8(column));
}

double StoredRows::number(int column) const
{
    return sqlite3_column_double(m_select, column);
}

qint64 StoredRows::integer(int column) const
{
    return sqlite3_column_int64(m_select, column);
}

// Any nonzero number is true, so 1 and -1 both are. Text is true when it reads "true" in any case
// or as a nonzero number: "-1" is, "False" and "0" are not. NULL reads as 0 and gives false.
bool StoredRows::boolean(int column) const
{
    if (sqlite3_column_type(m_select, column) == SQLITE_TEXT) {
        const QString t = QString::fromUtf8(utf8(column));
        return t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t.toDouble() != 0;
    }
    return sqlite3_column_double(m_select, column) != 0;
}

// Tries the engine's own format, then ISO date and time, then an ISO date alone, which becomes the
// start of its day. Text matching none of them gives an invalid value, as NULL does.
QDateTime StoredRows::date(int column) const
{
    if (isNull(column))
        return QDateTime();
    const QString t = QString::fromUtf8(utf8(column));
    QDateTime dt = QDateTime::fromString(t, FieldTypes::dateTimeFormat());
    if (!dt.isValid())
        dt = QDateTime::fromString(t, Qt::ISODate);
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(t, Qt::ISODate);
        if (d.isValid())
            dt = d.startOfDay();
    }
    return dt;
}

// NULL and a zero-length blob both come back as an empty array, since SQLite returns a null
// pointer for either.
QByteArray StoredRows::blob(int column) const
{
    const auto *p = static_cast<const char *>(sqlite3_column_blob(m_select, column));
    return p ? QByteArray(p, sqlite3_column_bytes(m_select, column)) : QByteArray();
}

} // namespace ForeignTable
