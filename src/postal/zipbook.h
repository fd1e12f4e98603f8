#pragma once

#include "document/engine/dberror.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class Database;
class Recordset;

// One row of the postal-code table: code, province, district, town, the rest.
struct ZipRow
{
    QString zip0, zip1, zip2, zip3, zip4;
    bool operator==(const ZipRow &) const = default;
};

// The postal-code book over ZIP.MDB: provinces, their districts and the addresses of a
// district read on demand by index seeks (a district's rows, never the whole table),
// finding an address, adding and deleting a row. Every change is one statement of the
// database, so it is in the file completely or not at all. A file that cannot be
// written (read-only file or folder, or a postal database of the old Windows program)
// is opened for reading; changes are then refused with readOnlyMessage().
class ZipBook
{
public:
    ZipBook();
    ~ZipBook();
    ZipBook(const ZipBook &) = delete;
    ZipBook &operator=(const ZipBook &) = delete;

    bool open(const QString &path, DbError *error = nullptr);
    bool isOpen() const { return bool(m_table); }
    bool isReadOnly() const { return m_readOnly; }
    QString path() const { return m_path; }
    QString readOnlyMessage() const;

    // The provinces of the book: the 15 of the lookup's province table in its order,
    // then any other province the table holds.
    QStringList provinces(DbError *error = nullptr);
    // The districts of a province, each once, in the order of their names.
    QStringList districts(const QString &province, DbError *error = nullptr);
    // The rows of a district, in the order of the table.
    QList<ZipRow> addresses(const QString &province, const QString &district, DbError *error = nullptr);

    // The row whose town equals text, else the row whose rest equals it.
    bool find(const QString &text, ZipRow *row, DbError *error = nullptr);
    // Whether a row with the code exists.
    bool hasCode(const QString &code, DbError *error = nullptr);

    enum class Change { Done, Duplicate, NotFound, ReadOnly, Failed };
    // Adds the row unless a row with its code exists.
    Change add(const ZipRow &row, DbError *error = nullptr);
    // Deletes the one row equal to row (several rows may share a code).
    Change remove(const ZipRow &row, DbError *error = nullptr);

    // The text of a leaf: town, a blank and the rest when there is one, a tab, the code.
    static QString leafText(const ZipRow &row);
    // The address shown for a leaf: province, district, and the leaf text with its tab
    // replaced by four blanks.
    static QString addressCaption(const ZipRow &row);

private:
    bool use(const QString &index, DbError *error);
    bool fail(DbError *error);
    ZipRow current() const;

    QString m_path;
    bool m_readOnly = true;
    bool m_byDistrict = false; // the table has the province/district index
    std::unique_ptr<Database> m_db;
    std::unique_ptr<Recordset> m_table;
};
