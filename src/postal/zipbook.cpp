/*
 * Reads and changes the table Zip through one recordset, whose active index decides the row order
 * and what a seek compares. Each query therefore picks its index with use(), seeks its first key
 * and moves on from there, copying values out because the next call moves the record position.
 * Lists gathered before a failure are still returned, so the error, not an empty list, tells of
 * trouble.
 */
#include "postal/zipbook.h"

#include "document/engine/database.h"
#include "document/engine/recordset.h"
#include "postal/zipwiz.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace {
enum { Zip0, Zip1, Zip2, Zip3, Zip4 };
const QString kByDistrict = QStringLiteral("ZIP12");

// Whether changes can be written: the file and its folder (the database's journal goes
// there). The owner's write bit counts too, so a file the user marked read-only stays
// so even for an account that could write it anyway.
bool writable(const QString &path)
{
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    return file.isWritable() && (file.permissions() & QFileDevice::WriteOwner) && folder.isWritable();
}
} // namespace

ZipBook::ZipBook() = default;
ZipBook::~ZipBook() = default;

bool ZipBook::open(const QString &path, DbError *error)
{
    // The recordset is released before the database that opened it.
    m_table.reset();
    m_db.reset();
    m_path = path;
    m_readOnly = !writable(path);
    DbError e;
    m_db = Database::open(path, false, m_readOnly, QString(), &e);
    if (m_db) {
        // A postal database of the old Windows program opens for reading only.
        m_readOnly = m_readOnly || m_db->isReadOnly();
        m_table = m_db->openRecordset(QStringLiteral("Zip"), RecordsetType::Table);
        if (!m_table)
            e = m_db->lastError();
    }
    if (!m_table) {
        m_db.reset();
        if (error)
            *error = e ? e : DbError::make(DbErr::CannotOpenDatabase, path);
        return false;
    }
    // A table without this index still opens; districts() and addresses() then use another index
    // and filter, and provinces() gives only the fixed names.
    m_byDistrict = m_table->setIndex(kByDistrict);
    return true;
}

QString ZipBook::readOnlyMessage() const
{
    return QStringLiteral("우편번호 데이타베이스가 읽기 전용이어서 우편번호를 추가하거나 삭제할 수 없습니다.")
        + QStringLiteral("\r\n") + m_path;
}

// Returns false in every case, so callers can end with "return fail(error)". When the table
// reports no error, the caller still gets one naming the path; error may be null.
bool ZipBook::fail(DbError *error)
{
    if (error) {
        *error = m_table ? m_table->lastError() : DbError();
        if (!*error)
            *error = DbError::make(DbErr::CannotOpenDatabase, m_path);
    }
    return false;
}

bool ZipBook::use(const QString &index, DbError *error)
{
    if (!m_table)
        return fail(error);
    return m_table->index() == index || m_table->setIndex(index) || fail(error);
}

ZipRow ZipBook::current() const
{
    return {m_table->value(Zip0).toString(), m_table->value(Zip1).toString(), m_table->value(Zip2).toString(),
        m_table->value(Zip3).toString(), m_table->value(Zip4).toString()};
}

// Starts from ZipWiz's fixed rows, so these names come back even when the read fails; the table
// only adds provinces that list lacks.
QStringList ZipBook::provinces(DbError *error)
{
    QStringList names;
    for (int row = 0; row < ZipWiz::provinceRowCount(); ++row)
        names << ZipWiz::provinceRow(row).at(0);
    if (!m_byDistrict || !use(kByDistrict, error))
        return names;
    // One seek per province: past the last key of the one before.
    bool found = m_table->seek(QStringLiteral(">="), {QString()});
    // The key {province, U+FFFF} lies behind that province's districts, so the seek lands on the
    // next province. A table with 3 provinces takes 4 seeks, however many rows it has; the last
    // finds no record and ends the loop.
    while (found && m_table->hasCurrent()) {
        const QString province = m_table->value(Zip1).toString();
        if (!names.contains(province) && !province.isEmpty())
            names << province;
        found = m_table->seek(QStringLiteral(">"), {province, QString(QChar(0xFFFF))});
    }
    if (!found)
        fail(error);
    return names;
}

QStringList ZipBook::districts(const QString &province, DbError *error)
{
    QStringList names;
    if (m_byDistrict) {
        if (!use(kByDistrict, error))
            return names;
        // One seek per district: the first row after the last one of the district before.
        bool ok = m_table->seek(QStringLiteral(">="), {province});
        while (ok && m_table->hasCurrent() && m_table->value(Zip1).toString() == province) {
            const QString district = m_table->value(Zip2).toString();
            names << district;
            ok = m_table->seek(QStringLiteral(">"), {province, district});
        }
        if (!ok)
            fail(error);
        return names;
    }
    // A table without that index: the province's rows by town, each district once.
    if (!use(QStringLiteral("ZIP13"), error))
        return names;
    // ZIP13 does not keep a district's rows together, so repeats are filtered and the names sorted
    // at the end: rows in districts B, A, B give B, A and then A, B.
    QSet<QString> seen;
    bool ok = m_table->seek(QStringLiteral(">="), {province});
    while (ok && m_table->hasCurrent() && m_table->value(Zip1).toString() == province) {
        const QString district = m_table->value(Zip2).toString();
        if (!seen.contains(district)) {
            seen.insert(district);
            names << district;
        }
        ok = m_table->moveNext();
    }
    if (!ok)
        fail(error);
    std::sort(names.begin(), names.end());
    return names;
}

QList<ZipRow> ZipBook::addresses(const QString &province, const QString &district, DbError *error)
{
    QList<ZipRow> rows;
    // The ZIP12 key holds province and district, so a row of another province ends the walk. ZIP23
    // is sought by district alone, so there such a row is only skipped.
    const QString index = m_byDistrict ? kByDistrict : QStringLiteral("ZIP23");
    if (!use(index, error))
        return rows;
    const QVariantList key = m_byDistrict ? QVariantList{province, district} : QVariantList{district};
    bool ok = m_table->seek(QStringLiteral(">="), key);
    while (ok && m_table->hasCurrent() && m_table->value(Zip2).toString() == district) {
        // By district alone, districts of the same name in other provinces come between.
        if (m_table->value(Zip1).toString() == province)
            rows << current();
        else if (m_byDistrict)
            break;
        ok = m_table->moveNext();
    }
    if (!ok)
        fail(error);
    return rows;
}

// ZIP3 is tried first, ZIP4 only if that has no match. With no match in either, the result is
// false and error stays untouched; row is written only on success.
bool ZipBook::find(const QString &text, ZipRow *row, DbError *error)
{
    for (const QString &index : {QStringLiteral("ZIP3"), QStringLiteral("ZIP4")}) {
        if (!use(index, error))
            return false;
        if (!m_table->seek(QStringLiteral("="), {text}))
            return fail(error);
        if (!m_table->noMatch() && m_table->hasCurrent()) {
            *row = current();
            return true;
        }
    }
    return false;
}

bool ZipBook::hasCode(const QString &code, DbError *error)
{
    if (!use(QStringLiteral("ZIP0"), error))
        return false;
    if (!m_table->seek(QStringLiteral("="), {code}))
        return fail(error);
    return !m_table->noMatch() && m_table->hasCurrent();
}

ZipBook::Change ZipBook::add(const ZipRow &row, DbError *error)
{
    if (!m_table) {
        fail(error);
        return Change::Failed;
    }
    if (m_readOnly)
        return Change::ReadOnly;
    // hasCode() gives false for a failed read as well as for a free code, so its error is checked
    // before anything is written.
    DbError e;
    if (hasCode(row.zip0, &e))
        return Change::Duplicate;
    if (e) {
        if (error)
            *error = e;
        return Change::Failed;
    }
    const QStringList values{row.zip0, row.zip1, row.zip2, row.zip3, row.zip4};
    bool ok = m_table->addNew();
    for (int i = 0; ok && i < values.size(); ++i)
        ok = m_table->setValue(i, values.at(i));
    if (ok && m_table->update())
        return Change::Done;
    // The reason is taken before cancelUpdate(), another call on the same recordset, can change
    // it.
    fail(error);
    m_table->cancelUpdate();
    return Change::Failed;
}

ZipBook::Change ZipBook::remove(const ZipRow &row, DbError *error)
{
    if (!m_table) {
        fail(error);
        return Change::Failed;
    }
    if (m_readOnly)
        return Change::ReadOnly;
    if (!use(QStringLiteral("ZIP0"), error))
        return Change::Failed;
    bool ok = m_table->seek(QStringLiteral("="), {row.zip0});
    // Rows can share a code, so the walk goes on until all fields agree. If the third of three
    // such rows is meant, that takes two moveNext() calls; of identical rows only one is removed.
    while (ok && !m_table->noMatch() && m_table->hasCurrent() && m_table->value(Zip0).toString() == row.zip0) {
        if (current() == row) {
            if (m_table->remove())
                return Change::Done;
            fail(error);
            return Change::Failed;
        }
        ok = m_table->moveNext();
    }
    if (!ok) {
        fail(error);
        return Change::Failed;
    }
    return Change::NotFound;
}

// An empty zip4 adds no space: "A", "" and "123" give "A", a tab and "123". addressCaption()
// relies on that tab and widens it to four spaces.
QString ZipBook::leafText(const ZipRow &row)
{
    QString text = row.zip3;
    if (!row.zip4.isEmpty())
        text += QLatin1Char(' ') + row.zip4;
    return text + QLatin1Char('\t') + row.zip0;
}

QString ZipBook::addressCaption(const ZipRow &row)
{
    return row.zip1 + QLatin1Char(' ') + row.zip2 + QLatin1Char(' ')
        + leafText(row).replace(QLatin1Char('\t'), QStringLiteral("    "));
}
