/*
 * Moves through the rows of a table or a select and edits them, in one of two ways. A table-type
 * set asks SQLite for the rows next to the current one in index order and queues a few read ahead;
 * the other types hold a list of row keys and load the rows behind it in blocks. A select that is
 * not plain rows of one table is first copied into a temporary table. Edits run from addNew() or
 * edit() through setValue() to update(), which raises the connection's dataVersion so that cached
 * blocks and search results are read again. Clones share the key list and the temporary table.
 */
#include "recordset.h"

#include "foreignsource.h"
#include "jetsql.h"
#include "recordset_p.h"

#include <QDateTime>

#include <cstring>

namespace {
// Rows of a keyset read by one statement. Blocks start at multiples of this, so moving to position
// 300 loads positions 256 to 383, and stepping either way inside them needs no further read.
constexpr int BlockSize = 128;
// The LIMIT of a forward step in a table-type set: the first row becomes current and up to 63 more
// wait in ahead. Backward steps read one row at a time.
constexpr int AheadSize = 64;

// A bookmark is the row id as 8 bytes, lowest byte first, whatever the machine's byte order: row
// id 258 gives 02 01 and six zero bytes.
QByteArray encodeBookmark(qint64 rowid)
{
    QByteArray b(8, Qt::Uninitialized);
    for (int i = 0; i < 8; ++i)
        b[i] = char((quint64(rowid) >> (8 * i)) & 0xff);
    return b;
}

// Checks only the length, so 8 bytes of anything give a number. Whether a row has that id is for
// the caller to find out, as setBookmark() does.
bool decodeBookmark(const QByteArray &b, qint64 *rowid)
{
    if (b.size() != 8)
        return false;
    quint64 v = 0;
    // The cast to quint8 matters where char is signed: a byte of 0x80 or more would otherwise
    // widen to a negative number and set all the higher bits.
    for (int i = 0; i < 8; ++i)
        v |= quint64(quint8(b[i])) << (8 * i);
    *rowid = qint64(v);
    return true;
}

// Tells a statement from a table name by its first word. "SELECT*" and "select [a]" are
// statements, while "Selection" and "select1" are names because a letter or digit follows. The
// length test lets a bare "select" through without reading past its end.
bool isSelect(const QString &source)
{
    const QString t = source.trimmed();
    return t.startsWith(QLatin1String("select"), Qt::CaseInsensitive)
           && (t.size() == 6 || !t.at(6).isLetterOrNumber());
}

// Turns a bracketed name into the plain one and undoes doubled closing brackets: "[a]]b]" becomes
// "a]b". A name without both outer brackets is only trimmed.
QString stripBrackets(const QString &name)
{
    QString t = name.trimmed();
    if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']')))
        t = t.mid(1, t.size() - 2).replace(QLatin1String("]]"), QLatin1String("]"));
    return t;
}
} // namespace

// Runs when the last record set holding the table lets go of it, since clones share it through a
// shared_ptr. On a closed connection there is nothing left to drop: SQLite removes temporary
// tables with the connection that made them.
TempTable::~TempTable()
{
    if (conn && !conn->closed && conn->db) {
        const QString sql = QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(Engine::ident(name));
        sqlite3_exec(conn->db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    }
}

// ---------------------------------------------------------------------------
// Opening

std::unique_ptr<Recordset> RecordsetPrivate::open(const std::shared_ptr<Connection> &conn, const QString &source,
                                                  RecordsetType type, DbError *error)
{
    // Works out which table the source stands for, then takes one of three ways: a table-type set
    // goes straight to its first row, a select on one table or a plain table name gets a statement
    // listing its row keys, and anything else is copied by materialise() first. The record set is
    // returned only once it stands on its first row or is known to be empty.
    std::unique_ptr<Recordset> rs(new Recordset);
    RecordsetPrivate *d = rs->d.get();
    d->q = rs.get();
    d->conn = conn;
    d->type = type;
    // The caller may pass no error object. Returning null also destroys the half-built record set,
    // as rs still owns it.
    auto failWith = [&](const DbError &e) -> std::unique_ptr<Recordset> {
        if (error)
            *error = e;
        return nullptr;
    };
    DbError e;
    JetSql::Statement st;
    QString tableName;
    if (isSelect(source)) {
        if (type == RecordsetType::Table)
            return failWith(DbError::make(DbErr::InvalidArgument));
        if (!JetSql::parseStatement(source, &st, &e, Engine::starColumns(conn)))
            return failWith(e);
        if (st.kind != JetSql::Kind::Select)
            return failWith(DbError::make(DbErr::InvalidSql));
        if (!conn->ensureTables(st.tables, &e))
            return failWith(e);
        // An empty name here is what sends the statement to the copying branch further down.
        tableName = st.simple ? st.table : QString();
    } else {
        tableName = stripBrackets(source);
        if (tableName.isEmpty())
            return failWith(DbError::make(DbErr::InputTableNotFound, source));
    }

    if (!tableName.isEmpty()) {
        TableDef def;
        if (!conn->tableDef(tableName, &def, &e))
            return failWith(e);
        d->table = def.name;
        if (!conn->rowKey(def.name, &d->rowKey, &e))
            return failWith(e);
        // Named columns come in the order of the select, not of the table, and without names every
        // field of the table is taken. A name the table lacks is reported as a missing parameter,
        // which is how Access treats a name it does not know.
        if (!st.columns.isEmpty()) {
            for (const QString &c : std::as_const(st.columns)) {
                bool found = false;
                for (const FieldDef &f : std::as_const(def.fields)) {
                    if (f.name.compare(c, Qt::CaseInsensitive) == 0) {
                        d->fields << f;
                        found = true;
                        break;
                    }
                }
                if (!found)
                    return failWith(DbError::make(DbErr::TooFewParameters, c));
            }
        } else {
            d->fields = def.fields;
        }
        // The row key is column 0 of each select built from this list and the fields follow from
        // column 1. readRow() counts on that order.
        QStringList cols {d->rowKey};
        for (const FieldDef &f : std::as_const(d->fields))
            cols << Engine::ident(f.name);
        d->selectList = cols.join(QLatin1Char(','));
        d->updatable = type != RecordsetType::Snapshot && !conn->readOnly;
        // A table-type set gets no keyset, so code that uses keys must first rule out this type,
        // as the public methods do with isTable().
        if (type == RecordsetType::Table) {
            if (!d->tableMove(true, true))
                return failWith(d->error);
            return rs;
        }
        if (isSelect(source)) {
            QString sql = QStringLiteral("SELECT %1 FROM %2").arg(d->rowKey, Engine::ident(d->table));
            // The values are collected in the order their question marks appear in the text, those
            // of the WHERE before those of the ORDER BY.
            QVariantList binds;
            if (!st.where.isEmpty()) {
                sql += QStringLiteral(" WHERE ") + st.where.sql;
                binds += st.where.binds;
            }
            sql += QStringLiteral(" ORDER BY ");
            if (!st.orderBy.isEmpty()) {
                sql += st.orderBy.sql + QStringLiteral(", ");
                binds += st.orderBy.binds;
            }
            // The row key as last sort column settles ties, so rows with equal sort values keep
            // one order each time the statement runs.
            sql += d->rowKey;
            d->keysetSql = sql;
            d->keysetBinds = binds;
        } else {
            d->keysetSql
                = QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(d->rowKey, Engine::ident(d->table));
        }
    } else {
        // Results that are not rows of one table (sums, groups, distinct) are copied
        // into a temporary table and read from there; they cannot be edited.
        d->materialiseSql = st.full.sql;
        d->materialiseBinds = st.full.binds;
        d->updatable = false;
        if (!d->materialise())
            return failWith(d->error);
        d->keysetSql
            = QStringLiteral("SELECT %1 FROM temp.%2 ORDER BY %1").arg(d->rowKey, Engine::ident(d->table));
    }
    if (!d->buildKeyset())
        return failWith(d->error);
    // An empty set stays like this, at BOF with no rows, and isEOF() then answers true as well
    // because the count is 0.
    d->pos = -1;
    d->state = State::BOF;
    if (!d->keys->ids.empty() && !d->loadPosition(d->firstLive(0, 1)))
        return failWith(d->error);
    return rs;
}

bool RecordsetPrivate::materialise()
{
    // Runs the statement, holds its whole result in memory, then writes it to a temporary table
    // whose columns are typed from that result. requery() comes here again, and the same temporary
    // name is reused with a fresh table.
    DbError e;
    QList<FieldDef> defs;
    std::vector<std::vector<QVariant>> rows;
    {
        Query src(conn.get(), materialiseSql, materialiseBinds, &e);
        if (!src.ok())
            return fail(e);
        const int n = src.columnCount();
        std::vector<int> storage(n, SQLITE_NULL);
        bool first = true;
        while (src.next()) {
            // Column names and declared types are taken once, with the first row. A column that is
            // a plain table column has a declared type; a computed one such as a sum has none and
            // stays Unknown until the rows have been seen.
            if (first) {
                for (int i = 0; i < n; ++i) {
                    FieldDef f;
                    f.name = QString::fromUtf8(sqlite3_column_name(src.stmt(), i));
                    const char *decl = sqlite3_column_decltype(src.stmt(), i);
                    if (decl) {
                        int size = 255;
                        f.type = FieldTypes::fromDeclared(QString::fromUtf8(decl), &size);
                        f.size = size;
                    } else {
                        f.type = FieldType::Unknown;
                    }
                    defs << f;
                }
                first = false;
            }
            std::vector<QVariant> row(n);
            for (int i = 0; i < n; ++i) {
                row[i] = src.raw(i);
                // The first value that is not Null decides the type of a column without a declared
                // one: Null, 2.5, 3 makes it Double, and a column holding nothing but Null falls
                // through to Text below.
                if (storage[i] == SQLITE_NULL)
                    storage[i] = sqlite3_column_type(src.stmt(), i);
            }
            rows.push_back(std::move(row));
        }
        if (e)
            return fail(e);
        // Without any row the loop above described no columns, yet the record set must still offer
        // its fields, so they are described here.
        if (first) {
            for (int i = 0; i < n; ++i) {
                FieldDef f;
                f.name = QString::fromUtf8(sqlite3_column_name(src.stmt(), i));
                const char *decl = sqlite3_column_decltype(src.stmt(), i);
                f.type = decl ? FieldTypes::fromDeclared(QString::fromUtf8(decl)) : FieldType::Unknown;
                defs << f;
            }
        }
        for (int i = 0; i < n; ++i) {
            FieldDef &f = defs[i];
            if (f.type != FieldType::Unknown)
                continue;
            switch (storage[i]) {
            case SQLITE_INTEGER: f.type = FieldType::Long; break;
            case SQLITE_FLOAT: f.type = FieldType::Double; break;
            case SQLITE_BLOB: f.type = FieldType::LongBinary; break;
            default: f.type = FieldType::Text; break;
            }
            f.size = FieldTypes::defaultSize(f.type);
        }
    }
    // The number comes from the connection's own counter, so two record sets on one connection do
    // not get the same table name.
    if (!temp) {
        temp = std::make_shared<TempTable>();
        temp->conn = conn;
        temp->name = QStringLiteral("_rs%1").arg(++conn->tempCounter);
    } else {
        const QString drop = QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(Engine::ident(temp->name));
        sqlite3_exec(conn->db, drop.toUtf8().constData(), nullptr, nullptr, nullptr);
    }
    table = temp->name;
    // Duplicate result names (two expressions without aliases) get a suffix. The rows
    // are addressed by a key of their own, which no result column can hide.
    rowKey = Engine::ident(foreignRowKey());
    QStringList cols {foreignRowKeyDefinition()};
    QStringList names;
    // The key's own name counts as taken from the start, so a result column of that name gets a
    // suffix too. Names are compared in lower case because SQLite column names ignore case.
    QSet<QString> seen {foreignRowKey().toLower()};
    for (FieldDef &f : defs) {
        QString name = f.name.isEmpty() ? QStringLiteral("Expr") : f.name;
        QString unique = name;
        // Tries the plain name, then name1, name2 and so on: two columns both called Total become
        // Total and Total1, and a column without a name becomes Expr.
        for (int k = 1; seen.contains(unique.toLower()); ++k)
            unique = name + QString::number(k);
        seen.insert(unique.toLower());
        f.name = unique;
        cols << Engine::ident(unique) + QLatin1Char(' ') + FieldTypes::declaredType(f.type, f.size);
        names << Engine::ident(unique);
    }
    const QString create = QStringLiteral("CREATE TEMP TABLE %1 (%2)").arg(Engine::ident(table), cols.join(QLatin1Char(',')));
    if (sqlite3_exec(conn->db, create.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(Engine::fromSqlite(conn->db, sqlite3_extended_errcode(conn->db)));
    QStringList marks;
    for (int i = 0; i < defs.size(); ++i)
        marks << QStringLiteral("?");
    const QString insert
        = QStringLiteral("INSERT INTO temp.%1 (%2) VALUES (%3)")
              .arg(Engine::ident(table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    // The savepoint makes the inserts one unit, which spares a transaction for each row and lets a
    // failure take back the rows already written. ROLLBACK TO leaves a savepoint open, hence the
    // RELEASE after it on the failure paths.
    sqlite3_exec(conn->db, "SAVEPOINT rsfill", nullptr, nullptr, nullptr);
    for (const auto &row : rows) {
        Query ins(conn.get(), insert, QVariantList(row.begin(), row.end()), &e);
        if (!ins.ok()) {
            sqlite3_exec(conn->db, "ROLLBACK TO rsfill; RELEASE rsfill", nullptr, nullptr, nullptr);
            return fail(e);
        }
        // An INSERT returns no rows; next() is called to run it, and a failure at this stage shows
        // in e, not in ok().
        ins.next();
        if (e) {
            sqlite3_exec(conn->db, "ROLLBACK TO rsfill; RELEASE rsfill", nullptr, nullptr, nullptr);
            return fail(e);
        }
    }
    sqlite3_exec(conn->db, "RELEASE rsfill", nullptr, nullptr, nullptr);
    fields = defs;
    QStringList sel {rowKey};
    for (const FieldDef &f : std::as_const(fields))
        sel << Engine::ident(f.name);
    selectList = sel.join(QLatin1Char(','));
    return true;
}

bool RecordsetPrivate::buildKeyset()
{
    // Reads the keys in their final order into a new list and swaps it in only when the reading
    // succeeded, so a failure keeps the old list. Clones that share the old one go on using it.
    // The cached block belongs to the old positions and is dropped with them.
    auto ks = std::make_shared<Keyset>();
    DbError e;
    {
        Query qk(conn.get(), keysetSql, keysetBinds, &e);
        if (!qk.ok())
            return fail(e);
        while (qk.next())
            ks->ids.push_back(qk.int64(0));
    }
    if (e)
        return fail(e);
    keys = ks;
    blockStart = -1;
    block.clear();
    return true;
}

// Called first by the methods that reach the data. On success it also clears the last error, so an
// error seen after a call comes from that call; a connection closed under a living record set is
// caught here as well.
bool RecordsetPrivate::check() const
{
    if (closed || !conn || conn->closed) {
        error = DbError::make(DbErr::ObjectInvalid);
        return false;
    }
    error = DbError();
    return true;
}

// ---------------------------------------------------------------------------
// Dynaset positions

int RecordsetPrivate::firstLive(int from, int step) const
{
    // Looks from a position, itself included, for the next entry that is not deleted. With keys 7,
    // deleted, 9, a search from 1 gives 2 going forward and 0 going back. Running out gives n or
    // -1, which loadPosition() turns into EOF or BOF.
    const int n = int(keys->ids.size());
    for (int p = from; p >= 0 && p < n; p += step)
        if (keys->ids[p] != Keyset::Deleted)
            return p;
    return step > 0 ? n : -1;
}

// One row of a query that selects the row key and then the fields of the record set.
RecordsetPrivate::Row RecordsetPrivate::readRow(const Query &qr) const
{
    // Field i sits in column i + 1 because the row key comes first. Extra columns behind the
    // fields are left to the caller, as fetchRows() does with its index columns.
    Row r;
    r.rowid = qr.int64(0);
    const int nf = int(fields.size());
    r.values.resize(nf);
    for (int i = 0; i < nf; ++i)
        r.values[i] = Engine::toValue(qr.stmt(), i + 1, fields[i].type);
    return r;
}

// Fills the block for the positions from start on, one entry for each position, so that a position
// minus blockStart is its place in the block. Keys already marked deleted are not asked for.
bool RecordsetPrivate::fetchBlock(int start)
{
    const int n = int(keys->ids.size());
    const int end = qMin(n, start + BlockSize);
    QVariantList ids;
    QStringList marks;
    for (int p = start; p < end; ++p) {
        if (keys->ids[p] == Keyset::Deleted)
            continue;
        ids << keys->ids[p];
        marks << QStringLiteral("?");
    }
    block.assign(end - start, Row());
    // With no live key the statement is skipped. The empty rows then left in the block are not
    // reached, because loadPosition() looks at the keyset's own deleted mark first.
    if (!ids.isEmpty()) {
        const QString sql = QStringLiteral("SELECT %1 FROM %2%3 WHERE %4 IN (%5)")
                                .arg(selectList, temp ? QStringLiteral("temp.") : QString(),
                                    Engine::ident(table), rowKey, marks.join(QLatin1Char(',')));
        // SQLite returns the rows of an IN list in whatever order suits it, so they are gathered
        // by id and then laid out in keyset order.
        QHash<qint64, Row> byId;
        DbError e;
        {
            Query qr(conn.get(), sql, ids, &e);
            if (!qr.ok())
                return fail(e);
            while (qr.next()) {
                Row r = readRow(qr);
                byId.insert(r.rowid, std::move(r));
            }
        }
        if (e)
            return fail(e);
        for (int p = start; p < end; ++p) {
            const qint64 id = keys->ids[p];
            auto it = byId.find(id);
            if (it != byId.end())
                block[p - start] = it.value();
            else
                block[p - start].rowid = Keyset::Deleted; // deleted by someone else
        }
    }
    blockStart = start;
    // Remembers the state of the data the block was read in. update() and remove() raise the
    // connection's number, and loadPosition() reads the block again when the two differ.
    blockVersion = conn->dataVersion;
    return true;
}

// Accepts any number: below 0 is BOF, n or more is EOF, and both count as success. pos is set to
// -1 or n there, so a step back from EOF starts at the last row and a step on from BOF at the
// first.
bool RecordsetPrivate::loadPosition(int p)
{
    const int n = int(keys->ids.size());
    if (p < 0) {
        pos = -1;
        state = State::BOF;
        return true;
    }
    if (p >= n) {
        pos = n;
        state = State::EOF_;
        return true;
    }
    pos = p;
    // The position stays on the deleted row, so the next move goes on from here.
    if (keys->ids[p] == Keyset::Deleted) {
        state = State::Deleted;
        return true;
    }
    // The block is read again when there is none, when the position lies outside it, or when data
    // changed through this connection since it was read. The start is rounded down: 300 - 300 %
    // 128 is 256.
    if (blockStart < 0 || p < blockStart || p >= blockStart + int(block.size()) || blockVersion != conn->dataVersion) {
        const int start = p - p % BlockSize;
        if (!fetchBlock(start)) {
            // The record cannot be read: it is not shown with the values of the one before.
            blockStart = -1;
            block.clear();
            state = State::EOF_;
            return false;
        }
    }
    const Row &r = block[p - blockStart];
    if (r.rowid == Keyset::Deleted) {
        state = State::Deleted;
        return true;
    }
    // A copy, so the current record outlives the block it came from.
    cur = r;
    state = State::Current;
    return true;
}

// ---------------------------------------------------------------------------
// Table cursor

QString RecordsetPrivate::keyColumns() const
{
    // The row key stands last, in the same order in which afterCondition() binds the values of
    // row.key and then the row id.
    QStringList cols;
    for (const QString &c : indexCols)
        cols << Engine::ident(c);
    cols << rowKey;
    return cols.join(QLatin1Char(','));
}

// Going down, every column is reversed, the row key included. The descending order is therefore
// the exact mirror of the ascending one, and a step back undoes a step on even among rows with
// equal index values.
QString RecordsetPrivate::orderBy(bool desc) const
{
    QStringList cols;
    for (const QString &c : indexCols)
        cols << Engine::ident(c) + (desc ? QStringLiteral(" DESC") : QString());
    cols << (desc ? rowKey + QStringLiteral(" DESC") : rowKey);
    return cols.join(QLatin1Char(','));
}

bool RecordsetPrivate::fetchRows(const QString &where, const QVariantList &binds, bool desc, int limit,
                                 std::vector<Row> *out)
{
    // The common read for table-type sets. The select holds the row key, the fields, then the
    // index columns once more in raw form, because a move compares stored values and not the
    // converted ones shown to the caller. With 3 fields the first index column is column 4.
    QString sql = QStringLiteral("SELECT %1").arg(selectList);
    for (const QString &c : std::as_const(indexCols))
        sql += QLatin1Char(',') + Engine::ident(c);
    sql += QStringLiteral(" FROM %1").arg(Engine::ident(table));
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    sql += QStringLiteral(" ORDER BY ") + orderBy(desc) + QStringLiteral(" LIMIT %1").arg(limit);
    DbError e;
    {
        Query qr(conn.get(), sql, binds, &e);
        if (!qr.ok())
            return fail(e);
        const int nf = int(fields.size());
        while (qr.next()) {
            Row r = readRow(qr);
            for (int k = 0; k < indexCols.size(); ++k)
                r.key << qr.raw(nf + 1 + k);
            out->push_back(std::move(r));
        }
    }
    if (e)
        return fail(e);
    return true;
}

// The condition for rows after (forward) or before the given row in index order.
// Nulls sort first. A row-value comparison is one index range and right going forward
// from a key without Null (rows with Null keys sort before it and compare as Null);
// going backward, or from a key holding Null, needs the spelled-out form.
bool RecordsetPrivate::afterCondition(const Row &row, bool forward, QString *where, QVariantList *binds) const
{
    // Builds a WHERE text and its values from the row's index key and row id. For an index on A
    // and B the short form is (A,B,key) > (?,?,?), which SQLite compares column by column from the
    // left.
    bool hasNull = false;
    for (const QVariant &v : row.key)
        hasNull = hasNull || !v.isValid() || v.isNull();
    const QString op = forward ? QStringLiteral(">") : QStringLiteral("<");
    if (!hasNull && forward) {
        QStringList marks;
        // Runs one past the index columns to make a mark for the row id as well.
        for (int i = 0; i <= indexCols.size(); ++i)
            marks << QStringLiteral("?");
        *where = QStringLiteral("(%1) %2 (%3)").arg(keyColumns(), op, marks.join(QLatin1Char(',')));
        *binds = row.key;
        *binds << row.rowid;
        return true;
    }
    // Nulls sort first: "after Null" is any value, "before Null" is nothing but Null.
    QStringList terms;
    QVariantList b;
    QStringList cols;
    for (const QString &c : indexCols)
        cols << Engine::ident(c);
    cols << rowKey;
    QVariantList vals = row.key;
    vals << row.rowid;
    // Term i means equal in the columns before i and beyond the row in column i; joined by OR they
    // cover every row past it. Backward from A = 5, B = Null, id 9 gives: A is Null or below 5, or
    // A is 5 and B is Null and the id is below 9. Nothing lies before a Null, so B has no term of
    // its own.
    for (int i = 0; i < cols.size(); ++i) {
        QStringList parts;
        QVariantList pb;
        for (int j = 0; j < i; ++j) {
            // IS instead of = because Null = Null is not true in SQL, and rows sharing a Null key
            // have to count as equal here.
            parts << cols[j] + QStringLiteral(" IS ?");
            pb << vals[j];
        }
        const bool null = !vals[i].isValid() || vals[i].isNull();
        if (forward) {
            if (null) {
                parts << cols[i] + QStringLiteral(" IS NOT NULL");
            } else {
                parts << cols[i] + QStringLiteral(" > ?");
                pb << vals[i];
            }
        } else {
            if (null)
                continue; // nothing sorts before Null
            parts << QStringLiteral("(%1 IS NULL OR %1 < ?)").arg(cols[i]);
            pb << vals[i];
        }
        terms << QLatin1Char('(') + parts.join(QStringLiteral(" AND ")) + QLatin1Char(')');
        b += pb;
    }
    *where = terms.isEmpty() ? QStringLiteral("0") : terms.join(QStringLiteral(" OR "));
    *binds = b;
    return true;
}

// False stands both for a failed read and for a row that is not there; the caller tells them apart
// by the error. The row comes with its index key, so a table move can start from it.
bool RecordsetPrivate::readRowById(qint64 rowid, Row *out)
{
    std::vector<Row> rows;
    if (!fetchRows(rowKey + QStringLiteral(" = ?"), {rowid}, false, 1, &rows))
        return false;
    if (rows.empty())
        return false;
    *out = rows.front();
    return true;
}

void RecordsetPrivate::setCurrent(const Row &row)
{
    cur = row;
    state = State::Current;
}

// SQLite's order of two stored values: Null, numbers, text under the index column's
// collation, blobs. known is cleared for a collation this does not know.
static int compareStored(const QVariant &a, const QVariant &b, const QString &collation, bool *known)
{
    // Integers and doubles share a rank because SQLite compares them by value. Values of different
    // rank are decided by rank alone, so every number sorts before every text.
    auto rank = [](const QVariant &v) {
        if (!v.isValid() || v.isNull())
            return 0;
        switch (v.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::Double:
            return 1;
        case QMetaType::QString:
            return 2;
        default:
            return 3;
        }
    };
    const int ra = rank(a), rb = rank(b);
    if (ra != rb)
        return ra < rb ? -1 : 1;
    switch (ra) {
    case 0:
        return 0;
    case 1:
        // Two integers are compared as integers, since a double cannot tell neighbours apart
        // beyond 2^53: 9007199254740992 and 9007199254740993 would come out equal.
        if (a.typeId() == QMetaType::LongLong && b.typeId() == QMetaType::LongLong)
            return a.toLongLong() < b.toLongLong() ? -1 : a.toLongLong() > b.toLongLong() ? 1 : 0;
        return a.toDouble() < b.toDouble() ? -1 : a.toDouble() > b.toDouble() ? 1 : 0;
    case 2: {
        QByteArray x = a.toString().toUtf8(), y = b.toString().toUtf8();
        if (collation.compare(QLatin1String("NOCASE"), Qt::CaseInsensitive) == 0) {
            x = x.toLower(); // ASCII only, as SQLite's NOCASE
            y = y.toLower();
        } else if (collation.compare(QLatin1String("RTRIM"), Qt::CaseInsensitive) == 0) {
            while (x.endsWith(' '))
                x.chop(1);
            while (y.endsWith(' '))
                y.chop(1);
        } else if (collation.compare(QLatin1String("BINARY"), Qt::CaseInsensitive) != 0) {
            *known = false;
            return 0;
        }
        // Bytes are compared over the shorter length, and if those agree the shorter text comes
        // first: "ab" before "abc".
        const int c = std::memcmp(x.constData(), y.constData(), size_t(qMin(x.size(), y.size())));
        return c != 0 ? (c < 0 ? -1 : 1) : x.size() < y.size() ? -1 : x.size() > y.size() ? 1 : 0;
    }
    default: {
        const QByteArray x = a.toByteArray(), y = b.toByteArray();
        const int c = std::memcmp(x.constData(), y.constData(), size_t(qMin(x.size(), y.size())));
        return c != 0 ? (c < 0 ? -1 : 1) : x.size() < y.size() ? -1 : x.size() > y.size() ? 1 : 0;
    }
    }
}

// Whether row comes after (forward) or before prev in index order. A damaged index can
// hand back the row a move started from, or one behind it, again and again; a move that
// does not advance is refused instead of going round forever.
bool RecordsetPrivate::advances(const Row &prev, const Row &row, bool forward) const
{
    if (row.rowid == prev.rowid)
        return false;
    bool known = true;
    // The first index column that differs decides. If all are equal, the row id does, matching the
    // last column of orderBy().
    for (int k = 0; k < indexCols.size() && k < row.key.size() && k < prev.key.size(); ++k) {
        const int c = compareStored(row.key.at(k), prev.key.at(k), indexCollations.value(k), &known);
        if (!known)
            return true; // an order this cannot check: different rows are all it knows
        if (c != 0)
            return forward ? c > 0 : c < 0;
    }
    return forward ? row.rowid > prev.rowid : row.rowid < prev.rowid;
}

bool RecordsetPrivate::damagedIndex()
{
    return fail(DbError::make(DbErr::CannotOpenDatabase, table));
}

// Leaves no current record after a failed move: loops that read on while there is one
// then end, instead of reading the same record again.
bool RecordsetPrivate::moveFailed(bool forward)
{
    // Sets no error of its own; the step that failed has done that already. The queue is emptied
    // because its rows followed a record that is no longer current.
    ahead.clear();
    state = forward ? State::EOF_ : State::BOF;
    return false;
}

// With fromEnd the direction names the end to start at: forward gives the first row, backward the
// last, each read as one row in that order. Otherwise it steps from the current row, and reaching
// an end counts as success with no current record. An empty table ends at EOF or BOF, and both
// tests then answer true.
bool RecordsetPrivate::tableMove(bool forward, bool fromEnd)
{
    std::vector<Row> rows;
    if (fromEnd) {
        ahead.clear();
        if (!fetchRows(QString(), {}, !forward, 1, &rows))
            return moveFailed(forward);
    } else {
        // The queue holds the rows right after the current one. Any other change of place clears
        // it: at row 10 with 11 to 64 waiting, a step back makes 9 current, and a later step on
        // would wrongly give 11.
        if (forward && !ahead.empty()) {
            setCurrent(ahead.front());
            ahead.pop_front();
            return true;
        }
        ahead.clear();
        // A step on from BOF is a move to the first row, and a step back from EOF one to the last.
        // The opposite steps do not arrive here, as moveNext() and movePrevious() refuse them.
        if (state == State::BOF)
            return tableMove(true, true);
        if (state == State::EOF_)
            return tableMove(false, true);
        QString where;
        QVariantList binds;
        // This also works after remove(): the row is gone, but cur still has its key and id, and
        // those are enough to find its neighbours.
        afterCondition(cur, forward, &where, &binds);
        if (!fetchRows(where, binds, !forward, forward ? AheadSize : 1, &rows))
            return moveFailed(forward);
        // The whole batch is checked, each row against the one before it, before any of it becomes
        // current or is queued.
        const Row *prev = &cur;
        for (const Row &r : rows) {
            if (!advances(*prev, r, forward)) {
                damagedIndex();
                return moveFailed(forward);
            }
            prev = &r;
        }
    }
    if (rows.empty()) {
        state = forward ? State::EOF_ : State::BOF;
        return true;
    }
    setCurrent(rows.front());
    for (size_t i = 1; i < rows.size(); ++i)
        ahead.push_back(std::move(rows[i]));
    return true;
}

// ---------------------------------------------------------------------------
// Find

bool RecordsetPrivate::matchSet(const QString &criteria)
{
    // Searches with the same criteria reuse the set of matching row keys as long as the data is
    // unchanged, so a loop over findNext() runs one statement in total. The new set replaces the
    // old only after the query has finished without error.
    if (criteria == findCriteria && findVersion == conn->dataVersion)
        return true;
    JetSql::Fragment frag;
    DbError e;
    if (!JetSql::parseCriteria(criteria, &frag, &e))
        return fail(e);
    QSet<qint64> set;
    {
        const QString sql
            = QStringLiteral("SELECT %1 FROM %2%3 WHERE %4")
                  .arg(rowKey, temp ? QStringLiteral("temp.") : QString(), Engine::ident(table), frag.sql);
        Query qm(conn.get(), sql, frag.binds, &e);
        if (!qm.ok())
            return fail(e);
        while (qm.next())
            set.insert(qm.int64(0));
    }
    if (e)
        return fail(e);
    findSet = std::move(set);
    findCriteria = criteria;
    findVersion = conn->dataVersion;
    return true;
}

// Walks the keyset, not the query result, so matches come in the record set's own order. Finding
// nothing is not a failure: it returns true with noMatch set and leaves the position alone. A
// start outside the list ends the loop at once.
bool RecordsetPrivate::find(const QString &criteria, int from, int step)
{
    if (!check())
        return false;
    if (!matchSet(criteria))
        return false;
    const int n = int(keys->ids.size());
    for (int p = from; p >= 0 && p < n; p += step) {
        const qint64 id = keys->ids[p];
        if (id != Keyset::Deleted && findSet.contains(id)) {
            noMatch = false;
            return loadPosition(p);
        }
    }
    noMatch = true;
    return true;
}

// Table sets search in index (or stored) order inside SQLite, so a search that runs
// far through a big table costs one statement, not a read per record.
bool RecordsetPrivate::tableFind(const QString &criteria, bool fromEnd, bool forward)
{
    if (!check())
        return false;
    JetSql::Fragment frag;
    DbError e;
    if (!JetSql::parseCriteria(criteria, &frag, &e))
        return fail(e);
    // The brackets keep an OR in the criteria together when the position condition is joined to it
    // with AND.
    QString where = QLatin1Char('(') + frag.sql + QLatin1Char(')');
    QVariantList binds = frag.binds;
    // A forward search from BOF or a backward one from EOF covers the whole table and needs no
    // position condition.
    const bool atEdge = fromEnd || (forward && state == State::BOF) || (!forward && state == State::EOF_);
    if (!atEdge) {
        // A deleted record still has its key in cur and can serve as the start. What is refused
        // here is a search running off the end the set already stands at, such as backward from
        // BOF.
        if (state != State::Current && state != State::Deleted)
            return fail(DbError::make(DbErr::NoCurrentRecord));
        QString after;
        QVariantList afterBinds;
        afterCondition(cur, forward, &after, &afterBinds);
        where = QLatin1Char('(') + after + QStringLiteral(") AND ") + where;
        // The position condition stands first in the text, so its values must come first too.
        binds = afterBinds + binds;
    }
    std::vector<Row> rows;
    if (!fetchRows(where, binds, !forward, 1, &rows))
        return false;
    mode = EditMode::None;
    // The current record and the queue stay as they were when nothing matches.
    if (rows.empty()) {
        noMatch = true;
        return true;
    }
    if (!atEdge && !advances(cur, rows.front(), forward))
        return damagedIndex();
    ahead.clear();
    noMatch = false;
    setCurrent(rows.front());
    return true;
}

// ---------------------------------------------------------------------------
// Recordset

Recordset::Recordset() : d(std::make_unique<RecordsetPrivate>()) {}

// Defined here because unique_ptr needs the complete RecordsetPrivate to delete it.
Recordset::~Recordset() = default;

RecordsetType Recordset::type() const
{
    return d->type;
}

const DbError &Recordset::lastError() const
{
    return d->error;
}

bool Recordset::moveFirst()
{
    if (!d->check())
        return false;
    d->mode = EditMode::None;
    if (d->isTable())
        return d->tableMove(true, true);
    return d->loadPosition(d->firstLive(0, 1));
}

// When no live row is left, the -1 of firstLive() is replaced by the row count, so the set ends at
// EOF instead of BOF.
bool Recordset::moveLast()
{
    if (!d->check())
        return false;
    d->mode = EditMode::None;
    if (d->isTable())
        return d->tableMove(false, true);
    const int p = d->firstLive(int(d->keys->ids.size()) - 1, -1);
    return d->loadPosition(p < 0 ? int(d->keys->ids.size()) : p);
}

// Stepping off the last record succeeds and leaves the set at EOF; only a further call fails. A
// pending addNew() or edit() is dropped by the move, as in the other moves.
bool Recordset::moveNext()
{
    if (!d->check())
        return false;
    if (d->state == RecordsetPrivate::State::EOF_)
        return d->fail(DbError::make(DbErr::NoCurrentRecord));
    d->mode = EditMode::None;
    if (d->isTable())
        return d->tableMove(true, false);
    return d->loadPosition(d->firstLive(d->pos + 1, 1));
}

bool Recordset::movePrevious()
{
    if (!d->check())
        return false;
    if (d->state == RecordsetPrivate::State::BOF)
        return d->fail(DbError::make(DbErr::NoCurrentRecord));
    d->mode = EditMode::None;
    if (d->isTable())
        return d->tableMove(false, false);
    return d->loadPosition(d->firstLive(d->pos - 1, -1));
}

// Stops early and still returns true on reaching an end: from the second record, move(-5) takes
// two steps and stays at BOF. Moving by 0 does nothing, so a pending edit survives it.
bool Recordset::move(int rows)
{
    if (rows == 0)
        return true;
    for (int i = 0; i < qAbs(rows); ++i) {
        if (!(rows > 0 ? moveNext() : movePrevious()))
            return false;
        if (isEOF() || isBOF())
            break;
    }
    return true;
}

// In an empty set both ends are true, whichever state the last move left. The state is tested
// first, so the count, a statement of its own in a table-type set, is taken only at the opposite
// end.
bool Recordset::isBOF() const
{
    return d->state == RecordsetPrivate::State::BOF
           || (d->state == RecordsetPrivate::State::EOF_ && recordCount() == 0);
}

bool Recordset::isEOF() const
{
    return d->state == RecordsetPrivate::State::EOF_
           || (d->state == RecordsetPrivate::State::BOF && recordCount() == 0);
}

bool Recordset::hasCurrent() const
{
    return d->state == RecordsetPrivate::State::Current;
}

// A table-type set counts its rows with a statement at each call. A keyset keeps its deleted
// entries in the list, so their number is subtracted.
int Recordset::recordCount() const
{
    if (!d->check())
        return 0;
    if (d->isTable()) {
        DbError e;
        Query qc(d->conn.get(), QStringLiteral("SELECT count(*) FROM %1").arg(Engine::ident(d->table)), {}, &e);
        if (qc.next())
            return int(qc.int64(0));
        d->error = e;
        return 0;
    }
    return int(d->keys->ids.size()) - d->keys->deleted;
}

// Counts from 0. A table-type set has no stored position, so the rows before the current one in
// index order are counted; in a keyset the deleted entries before it are left out. With keys 4,
// deleted, 6 and pos 2, the answer is 1.
int Recordset::absolutePosition() const
{
    if (!d->check() || d->state != RecordsetPrivate::State::Current)
        return -1;
    if (d->isTable()) {
        QString where;
        QVariantList binds;
        d->afterCondition(d->cur, false, &where, &binds);
        DbError e;
        Query qc(d->conn.get(), QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(Engine::ident(d->table), where),
                 binds, &e);
        if (qc.next())
            return int(qc.int64(0));
        d->error = e;
        return -1;
    }
    if (d->keys->deleted == 0)
        return d->pos;
    int live = 0;
    for (int p = 0; p < d->pos; ++p)
        if (d->keys->ids[p] != Keyset::Deleted)
            ++live;
    return live;
}

bool Recordset::setAbsolutePosition(int position)
{
    if (!d->check())
        return false;
    // Rejects every position of an empty set too, as its count is 0.
    if (position < 0 || position >= recordCount())
        return d->fail(DbError::make(DbErr::InvalidArgument));
    d->mode = EditMode::None;
    if (d->isTable()) {
        d->ahead.clear();
        std::vector<RecordsetPrivate::Row> rows;
        // fetchRows adds its own ORDER BY; use a sub-select on the row key instead.
        const QString where = QStringLiteral("%1 = (SELECT %1 FROM %2 ORDER BY %3 LIMIT 1 OFFSET ?)")
                                  .arg(d->rowKey, Engine::ident(d->table), d->orderBy(false));
        if (!d->fetchRows(where, {position}, false, 1, &rows))
            return false;
        if (rows.empty())
            return d->fail(DbError::make(DbErr::InvalidArgument));
        d->setCurrent(rows.front());
        return true;
    }
    if (d->keys->deleted == 0)
        return d->loadPosition(position);
    // Starts at -1 so that the first live entry gets number 0, and deleted ones do not raise it.
    // With keys 4, deleted, 6, position 1 is reached at p = 2.
    int live = -1;
    for (int p = 0; p < int(d->keys->ids.size()); ++p) {
        if (d->keys->ids[p] != Keyset::Deleted && ++live == position)
            return d->loadPosition(p);
    }
    return d->fail(DbError::make(DbErr::InvalidArgument));
}

bool Recordset::findFirst(const QString &criteria)
{
    if (d->isTable())
        return d->tableFind(criteria, true, true);
    return d->find(criteria, 0, 1);
}

// The search begins one past the current record. At BOF pos is -1, so it starts with the first
// entry.
bool Recordset::findNext(const QString &criteria)
{
    if (d->isTable())
        return d->tableFind(criteria, false, true);
    return d->find(criteria, d->pos + 1, 1);
}

bool Recordset::findPrevious(const QString &criteria)
{
    if (d->isTable())
        return d->tableFind(criteria, false, false);
    return d->find(criteria, d->pos - 1, -1);
}

bool Recordset::findLast(const QString &criteria)
{
    if (d->isTable())
        return d->tableFind(criteria, true, false);
    return d->find(criteria, int(d->keys->ids.size()) - 1, -1);
}

bool Recordset::noMatch() const
{
    return d->noMatch;
}

// Looks the index up by name, loads its columns and their collations, then goes to the first
// record in the new order. Nothing of the previous index is touched until the name has been found.
bool Recordset::setIndex(const QString &name)
{
    if (!d->check())
        return false;
    if (!d->isTable() || d->temp)
        return d->fail(DbError::make(DbErr::OperationNotSupported));
    const QString prefix = d->table + QLatin1Char('$');
    QString found;
    {
        DbError e;
        Query qi(d->conn.get(), QStringLiteral("SELECT name FROM pragma_index_list(?)"), {d->table}, &e);
        while (qi.next()) {
            const QString n = qi.raw(0).toString();
            // Index names share one namespace in an SQLite database, so they can be stored with
            // the table's name in front: with table Orders, the index Orders$ByDate is found as
            // ByDate. One without that prefix is matched by its full name.
            const QString bare = n.startsWith(prefix, Qt::CaseInsensitive) ? n.mid(prefix.size()) : n;
            if (bare.compare(name, Qt::CaseInsensitive) == 0) {
                found = n;
                break;
            }
        }
    }
    if (found.isEmpty())
        return d->fail(DbError::make(DbErr::IndexNotFound, name));
    QStringList cols, collations;
    {
        DbError e;
        // SQLite also lists the row id it adds behind an index's own columns; key = 1 leaves that
        // out. The collations are what advances() needs to compare text the way the index does.
        Query qc(d->conn.get(),
            QStringLiteral("SELECT name, coll FROM pragma_index_xinfo(?) WHERE key = 1 ORDER BY seqno"),
            {found}, &e);
        while (qc.next()) {
            cols << qc.raw(0).toString();
            collations << qc.raw(1).toString();
        }
    }
    d->indexName = name;
    d->indexCols = cols;
    d->indexCollations = collations;
    d->mode = EditMode::None;
    d->noMatch = false;
    return d->tableMove(true, true);
}

QString Recordset::index() const
{
    return d->indexName;
}

// Finds the first row whose leading index columns stand in the given relation to the keys. There
// may be fewer keys than columns: on an index over A and B, ">=" with the key 5 finds the first
// row with A = 5, whatever its B.
bool Recordset::seek(const QString &op, const QVariantList &keys)
{
    if (!d->check())
        return false;
    if (!d->isTable())
        return d->fail(DbError::make(DbErr::OperationNotSupported));
    if (d->indexCols.isEmpty())
        return d->fail(DbError::make(DbErr::NotIndexed));
    const QString o = op.trimmed();
    if (keys.isEmpty() || keys.size() > d->indexCols.size()
        || !(o == QLatin1String("=") || o == QLatin1String(">=") || o == QLatin1String(">")
             || o == QLatin1String("<=") || o == QLatin1String("<")))
        return d->fail(DbError::make(DbErr::InvalidArgument));
    // Keys are compared as stored values of their fields.
    TableDef def;
    DbError e;
    if (!d->conn->tableDef(d->table, &def, &e))
        return d->fail(e);
    QVariantList stored;
    QStringList cols, marks;
    for (int i = 0; i < keys.size(); ++i) {
        FieldDef fd;
        for (const FieldDef &f : std::as_const(def.fields))
            if (f.name.compare(d->indexCols[i], Qt::CaseInsensitive) == 0)
                fd = f;
        // Each key is converted as a value of its field would be. A text too long for the field is
        // the exception and is used at full length, so "=" finds nothing while the other operators
        // still find its neighbours. Any other refused value ends the call before the position
        // changes.
        QVariant v;
        if (!Engine::toStored(keys[i], fd, &v, &e)) {
            // A key the field cannot hold matches nothing.
            if (fd.type == FieldType::Text && e.number == DbErr::FieldTooSmall)
                v = keys[i].toString();
            else
                return d->fail(e);
        }
        stored << v;
        cols << Engine::ident(d->indexCols[i]);
        marks << QStringLiteral("?");
    }
    const QString where = QStringLiteral("(%1) %2 (%3)").arg(cols.join(QLatin1Char(',')), o, marks.join(QLatin1Char(',')));
    // For "<" and "<=" the wanted row is the nearest one below the key, so the rows are read from
    // the top down and the first is taken.
    const bool desc = o.startsWith(QLatin1Char('<'));
    std::vector<RecordsetPrivate::Row> rows;
    d->ahead.clear();
    d->mode = EditMode::None;
    if (!d->fetchRows(where, stored, desc, 1, &rows))
        return d->moveFailed(true);
    if (rows.empty()) {
        // Unlike the find methods, a seek without a match leaves no current record.
        d->noMatch = true;
        d->state = RecordsetPrivate::State::EOF_;
        return true;
    }
    d->noMatch = false;
    d->setCurrent(rows.front());
    return true;
}

QByteArray Recordset::bookmark() const
{
    if (d->state != RecordsetPrivate::State::Current) {
        d->fail(DbError::make(DbErr::NoCurrentRecord));
        return QByteArray();
    }
    return encodeBookmark(d->cur.rowid);
}

bool Recordset::setBookmark(const QByteArray &bookmark)
{
    if (!d->check())
        return false;
    qint64 rowid = 0;
    if (!decodeBookmark(bookmark, &rowid))
        return d->fail(DbError::make(DbErr::InvalidBookmark));
    d->mode = EditMode::None;
    if (d->isTable()) {
        d->ahead.clear();
        RecordsetPrivate::Row row;
        // check() cleared the error above, so an error here comes from the read; without one the
        // row simply does not exist and the bookmark is invalid.
        if (!d->readRowById(rowid, &row))
            return d->error ? false : d->fail(DbError::make(DbErr::InvalidBookmark));
        d->setCurrent(row);
        return true;
    }
    // remove() overwrites a row's id in this list, so the bookmark of a record removed through
    // this keyset is not found.
    const auto &ids = d->keys->ids;
    // The current block is the likely place; otherwise search the whole keyset.
    for (size_t p = 0; p < ids.size(); ++p)
        if (ids[p] == rowid)
            return d->loadPosition(int(p));
    return d->fail(DbError::make(DbErr::InvalidBookmark));
}

// The bookmark of the row the last successful update() wrote. After adding a record the old one
// stays current, and passing this to setBookmark() goes to the new one.
QByteArray Recordset::lastModified() const
{
    return d->lastMod;
}

// The clone shares the connection, keyset and temporary table, so a row added or removed through
// one shows in the other until a requery() gives one of them a keyset of its own. Position, cached
// rows, edit buffer and search results are separate.
std::unique_ptr<Recordset> Recordset::clone() const
{
    if (!d->check())
        return nullptr;
    std::unique_ptr<Recordset> rs(new Recordset);
    RecordsetPrivate *c = rs->d.get();
    c->q = rs.get();
    c->conn = d->conn;
    c->type = d->type;
    c->table = d->table;
    c->temp = d->temp;
    c->fields = d->fields;
    c->rowKey = d->rowKey;
    c->selectList = d->selectList;
    c->updatable = d->updatable;
    c->keys = d->keys;
    c->keysetSql = d->keysetSql;
    c->keysetBinds = d->keysetBinds;
    c->materialiseSql = d->materialiseSql;
    c->materialiseBinds = d->materialiseBinds;
    c->indexName = d->indexName;
    c->indexCols = d->indexCols;
    c->indexCollations = d->indexCollations;
    // A clone starts without a current record, as the engine's clones do.
    c->state = RecordsetPrivate::State::BOF;
    c->pos = -1;
    return rs;
}

bool Recordset::isUpdatable() const
{
    return d->updatable;
}

// Opens an empty buffer with one slot for each field; the current record and position stay as they
// are. Nothing reaches the database before update().
bool Recordset::addNew()
{
    if (!d->check())
        return false;
    if (!d->updatable)
        return d->fail(DbError::make(DbErr::ReadOnly));
    d->mode = EditMode::AddNew;
    d->buffer.assign(d->fields.size(), QVariant());
    d->changed.assign(d->fields.size(), false);
    // Defaults go into the buffer only so that they can be read. changed stays false for them, so
    // update() leaves those columns out of the INSERT.
    for (int i = 0; i < d->fields.size(); ++i)
        if (d->fields[i].defaultValue.isValid())
            Engine::toStored(d->fields[i].defaultValue, d->fields[i], &d->buffer[i], nullptr);
    // Defaults show as the values they will be read back as.
    for (int i = 0; i < d->fields.size(); ++i) {
        if (!d->buffer[i].isValid())
            continue;
        const FieldDef &f = d->fields[i];
        if (f.type == FieldType::Boolean)
            d->buffer[i] = d->buffer[i].toLongLong() != 0;
        else if (f.type == FieldType::Date)
            d->buffer[i] = QDateTime::fromString(d->buffer[i].toString(), FieldTypes::dateTimeFormat());
    }
    return true;
}

// Works on a copy of the current values, so cancelUpdate() has nothing to restore. The row id is
// kept apart as the target of the UPDATE.
bool Recordset::edit()
{
    if (!d->check())
        return false;
    if (!d->updatable)
        return d->fail(DbError::make(DbErr::ReadOnly));
    if (d->state == RecordsetPrivate::State::Deleted)
        return d->fail(DbError::make(DbErr::RecordDeleted));
    if (d->state != RecordsetPrivate::State::Current)
        return d->fail(DbError::make(DbErr::NoCurrentRecord));
    d->mode = EditMode::Edit;
    d->buffer = d->cur.values;
    d->changed.assign(d->fields.size(), false);
    d->editRowid = d->cur.rowid;
    return true;
}

// Writes only the fields that setValue() marked as changed. Conversion and the Null check on those
// come before the change begins, so a refused value leaves the database untouched and the edit
// open for another try.
bool Recordset::update()
{
    if (!d->check())
        return false;
    if (d->mode == EditMode::None)
        return d->fail(DbError::make(DbErr::UpdateWithoutEdit));
    QStringList cols, marks;
    QVariantList binds;
    DbError e;
    for (int i = 0; i < d->fields.size(); ++i) {
        if (!d->changed[i])
            continue;
        QVariant stored;
        if (!Engine::toStored(d->buffer[i], d->fields[i], &stored, &e))
            return d->fail(e);
        if (d->fields[i].required && !stored.isValid())
            return d->fail(DbError::make(DbErr::FieldRequired, d->fields[i].name));
        cols << Engine::ident(d->fields[i].name);
        marks << QStringLiteral("?");
        binds << stored;
    }
    const QString tbl = Engine::ident(d->table);
    qint64 rowid = 0;
    // beginChange() has to be matched by one finishChange() on each way out; the flag tells it
    // whether the write succeeded.
    d->conn->beginChange();
    if (!d->writeRow(cols, marks, binds, &rowid, &e)) {
        d->conn->finishChange({}, false, nullptr);
        return d->fail(e);
    }
    // writeRow() has already put a new row's id at the end of the keyset. If the change cannot be
    // completed that row does not exist, so its id is taken off again, provided it is still the
    // last one.
    if (!d->conn->finishChange({d->table}, true, &e)) {
        if (d->mode == EditMode::AddNew && !d->isTable() && !d->keys->ids.empty() && d->keys->ids.back() == rowid)
            d->keys->ids.pop_back();
        return d->fail(e);
    }
    // Makes cached blocks and search sets out of date for the record sets on this connection, this
    // one included. It has to come before the re-read below, or loadPosition() would answer from
    // the old block.
    ++d->conn->dataVersion;
    d->mode = EditMode::None;
    d->lastMod = encodeBookmark(rowid);
    d->ahead.clear();
    Q_UNUSED(tbl);
    // The current record stays what it was; re-read it to show stored values.
    if (d->state == RecordsetPrivate::State::Current) {
        if (d->isTable()) {
            RecordsetPrivate::Row row;
            if (d->readRowById(d->cur.rowid, &row))
                d->setCurrent(row);
        } else {
            d->loadPosition(d->pos);
        }
    }
    return true;
}

// Runs the INSERT or UPDATE inside the change that update() has opened and reports the row id. The
// values are taken by copy because the UPDATE adds the row id to them.
bool RecordsetPrivate::writeRow(const QStringList &cols, const QStringList &marks, QVariantList binds,
                                qint64 *rowidOut, DbError *error)
{
    RecordsetPrivate *d = this;
    DbError &e = *error;
    const QString tbl = Engine::ident(d->table);
    qint64 rowid = 0;
    if (d->mode == EditMode::AddNew) {
        // update() checks only the fields that were set. This catches required fields left alone
        // in a new record, unless a default or the counter will fill them.
        for (int i = 0; i < d->fields.size(); ++i) {
            if (d->fields[i].required && !d->changed[i] && !d->fields[i].defaultValue.isValid()
                && !(d->fields[i].attributes & AttrAutoIncrement)) {
                e = DbError::make(DbErr::FieldRequired, d->fields[i].name);
                return false;
            }
        }
        // SQLite does not accept an empty column list, so a new record with no field set needs
        // DEFAULT VALUES.
        const QString sql = cols.isEmpty()
                                ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(tbl)
                                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                      .arg(tbl, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        {
            Query qi(d->conn.get(), sql, binds, &e);
            if (!qi.ok())
                return false;
            qi.next();
        }
        if (e)
            return false;
        // SQLite keeps this number for the latest insert on the connection, so it has to be read
        // before another one runs.
        rowid = sqlite3_last_insert_rowid(d->conn->db);
        // The new row goes to the end of the keyset, whatever the sort order or condition says;
        // requery() puts it in its place.
        if (!d->isTable())
            d->keys->ids.push_back(rowid);
    } else {
        rowid = d->editRowid;
        // An edit that set no field writes nothing and still succeeds.
        if (!cols.isEmpty()) {
            QStringList sets;
            for (const QString &c : std::as_const(cols))
                sets << c + QStringLiteral("=?");
            // The row id goes last because its question mark, in the WHERE, follows those of the
            // SET list.
            binds << rowid;
            {
                Query qu(d->conn.get(),
                    QStringLiteral("UPDATE %1 SET %2 WHERE %3=?")
                        .arg(tbl, sets.join(QLatin1Char(',')), d->rowKey),
                    binds, &e);
                if (!qu.ok())
                    return false;
                qu.next();
            }
            if (e)
                return false;
        }
    }
    *rowidOut = rowid;
    return true;
}

void Recordset::cancelUpdate()
{
    d->mode = EditMode::None;
    d->buffer.clear();
    d->changed.clear();
}

// Deletes the current row by its id. The keyset is marked only after the change has been
// completed, so a failed delete leaves the record current.
bool Recordset::remove()
{
    if (!d->check())
        return false;
    if (!d->updatable)
        return d->fail(DbError::make(DbErr::ReadOnly));
    if (d->state == RecordsetPrivate::State::Deleted)
        return d->fail(DbError::make(DbErr::RecordDeleted));
    if (d->state != RecordsetPrivate::State::Current)
        return d->fail(DbError::make(DbErr::NoCurrentRecord));
    DbError e;
    d->conn->beginChange();
    {
        Query qd(d->conn.get(),
            QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(Engine::ident(d->table), d->rowKey),
            {d->cur.rowid}, &e);
        if (qd.ok())
            qd.next();
    }
    ++d->conn->dataVersion;
    if (!d->conn->finishChange({d->table}, !e, &e))
        return d->fail(e);
    d->mode = EditMode::None;
    d->ahead.clear();
    if (!d->isTable()) {
        // The entry is overwritten, not taken out: removing it would shift the positions after it,
        // for this set and for the clones sharing the list.
        d->keys->ids[d->pos] = Keyset::Deleted;
        ++d->keys->deleted;
    }
    // The deleted record stays current (without values) until the next move.
    d->state = RecordsetPrivate::State::Deleted;
    return true;
}

EditMode Recordset::editMode() const
{
    return d->mode;
}

bool Recordset::requery()
{
    if (!d->check())
        return false;
    d->mode = EditMode::None;
    d->noMatch = false;
    // Forces the next search to run again. A result copied anew has new row keys, and dataVersion
    // need not have changed to show it.
    d->findCriteria.clear();
    if (d->isTable())
        return d->tableMove(true, true);
    // A copied result is computed again before its keys are listed, because the keys belong to the
    // new temporary table.
    if (!d->materialiseSql.isEmpty() && !d->materialise())
        return false;
    if (!d->buildKeyset())
        return false;
    return d->loadPosition(d->firstLive(0, 1));
}

int Recordset::fieldCount() const
{
    return int(d->fields.size());
}

FieldDef Recordset::fieldDef(int index) const
{
    if (index < 0 || index >= d->fields.size()) {
        d->fail(DbError::make(DbErr::ItemNotFound));
        return FieldDef();
    }
    return d->fields.at(index);
}

// Ignores case and sets no error for an unknown name; callers that need one raise it themselves.
int Recordset::fieldIndex(const QString &name) const
{
    for (int i = 0; i < d->fields.size(); ++i)
        if (d->fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QStringList Recordset::fieldNames() const
{
    QStringList names;
    for (const FieldDef &f : std::as_const(d->fields))
        names << f.name;
    return names;
}

QVariant Recordset::value(int index) const
{
    if (!d->check())
        return QVariant();
    if (index < 0 || index >= d->fields.size()) {
        d->fail(DbError::make(DbErr::ItemNotFound));
        return QVariant();
    }
    // An open buffer comes before the record's state, so a new record can be read back even in an
    // empty set or at EOF.
    if (d->mode != EditMode::None)
        return d->buffer[index];
    if (d->state == RecordsetPrivate::State::Deleted) {
        d->fail(DbError::make(DbErr::RecordDeleted));
        return QVariant();
    }
    if (d->state != RecordsetPrivate::State::Current) {
        d->fail(DbError::make(DbErr::NoCurrentRecord));
        return QVariant();
    }
    return d->cur.values[index];
}

QVariant Recordset::value(const QString &name) const
{
    const int i = fieldIndex(name);
    if (i < 0) {
        d->fail(DbError::make(DbErr::ItemNotFound, name));
        return QVariant();
    }
    return value(i);
}

bool Recordset::setValue(int index, const QVariant &value)
{
    if (!d->check())
        return false;
    if (index < 0 || index >= d->fields.size())
        return d->fail(DbError::make(DbErr::ItemNotFound));
    if (d->mode == EditMode::None)
        return d->fail(DbError::make(DbErr::UpdateWithoutEdit));
    const FieldDef &f = d->fields[index];
    // A counter is the engine's to give, except that a new record may bring its own
    // number (copying records between lists keeps what refers to them).
    if ((f.attributes & AttrAutoIncrement) && d->mode != EditMode::AddNew)
        return d->fail(DbError::make(DbErr::FieldNotUpdatable, f.name));
    // The conversion is made here to refuse a bad value at once; its result is used only for
    // booleans, and update() converts again. A refused value leaves the buffer and the changed
    // flag as they were.
    QVariant stored;
    DbError e;
    if (!Engine::toStored(value, f, &stored, &e))
        return d->fail(e);
    // Every form of Null is kept as an invalid QVariant, so the buffer knows one kind only.
    d->buffer[index] = value.isValid() && !value.isNull() ? value : QVariant();
    if (f.type == FieldType::Boolean && stored.isValid())
        d->buffer[index] = stored.toLongLong() != 0;
    d->changed[index] = true;
    return true;
}

bool Recordset::setValue(const QString &name, const QVariant &value)
{
    const int i = fieldIndex(name);
    if (i < 0)
        return d->fail(DbError::make(DbErr::ItemNotFound, name));
    return setValue(i, value);
}

// value() also returns an invalid QVariant when it fails, for example on an unknown name, and that
// reads as Null here; lastError() tells the two apart.
bool Recordset::isNull(const QString &name) const
{
    const QVariant v = value(name);
    return !v.isValid() || v.isNull();
}

// Bytes for binary values, UTF-16 units for text, and for other types the length of their text
// form. Null gives 0.
qint64 Recordset::fieldSize(const QString &name) const
{
    const QVariant v = value(name);
    if (!v.isValid())
        return 0;
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray().size();
    return v.toString().size();
}

// Offset and length count bytes, for text those of its UTF-8 form: a Hangul syllable takes 3 here
// but counts 1 in fieldSize(). An offset past the end gives an empty chunk.
QByteArray Recordset::getChunk(const QString &name, qint64 offset, qint64 bytes) const
{
    const QVariant v = value(name);
    if (!v.isValid() || offset < 0 || bytes <= 0)
        return QByteArray();
    const QByteArray all = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
    return all.mid(offset, bytes);
}

bool Recordset::appendChunk(const QString &name, const QByteArray &data)
{
    const int i = fieldIndex(name);
    if (i < 0)
        return d->fail(DbError::make(DbErr::ItemNotFound, name));
    if (d->mode == EditMode::None)
        return d->fail(DbError::make(DbErr::UpdateWithoutEdit));
    // The first chunk after edit() or addNew() replaces the value; later ones append.
    QVariant v = d->buffer[i];
    // The changed flag tells a first chunk from a later one: addNew() and edit() clear it and
    // setValue() sets it.
    QByteArray all = v.isValid() && d->changed[i]
                         ? (v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8())
                         : QByteArray();
    // The joined value goes through setValue() each time, so the field's checks apply to the whole
    // value and not only to the new piece.
    all += data;
    if (d->fields[i].type == FieldType::Memo || d->fields[i].type == FieldType::Text)
        return setValue(i, QString::fromUtf8(all));
    return setValue(i, all);
}

// From here on check() refuses each call that needs data. The temporary table is only let go: it
// is dropped once no clone holds it any more.
void Recordset::close()
{
    d->closed = true;
    d->block.clear();
    d->ahead.clear();
    d->temp.reset();
}
