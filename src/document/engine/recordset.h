#pragma once

#include "database.h"

#include <QByteArray>
#include <QVariant>

#include <memory>

class RecordsetPrivate;

enum class EditMode { None = 0, Edit = 1, AddNew = 2 };

// A record set over a table or a query. Table sets keep the stored row order (or the
// order of the chosen index) and allow Seek; dynasets may be edited when they come from
// one table; snapshots are read-only. Values: invalid QVariant = Null; booleans as bool,
// dates as QDateTime, long binary as QByteArray, text as QString.
class Recordset
{
public:
    ~Recordset();
    Recordset(const Recordset &) = delete;
    Recordset &operator=(const Recordset &) = delete;

    RecordsetType type() const;
    const DbError &lastError() const;

    // Navigation.
    bool moveFirst();
    bool moveLast();
    bool moveNext();
    bool movePrevious();
    bool move(int rows);
    bool isBOF() const;
    bool isEOF() const;
    bool hasCurrent() const;   // neither BOF nor EOF nor a deleted record
    // Exact for tables; for dynasets and snapshots the number of records reached so
    // far, exact after moveLast.
    int recordCount() const;
    int absolutePosition() const;          // 0-based; -1 without a current record
    bool setAbsolutePosition(int position);

    // Criteria in the engine's SQL syntax without WHERE: "인쇄선택 = TRUE",
    // "[이름] LIKE '*길*'". Sets noMatch(); on no match the position stays. Table sets
    // search in their index order.
    bool findFirst(const QString &criteria);
    bool findNext(const QString &criteria);
    bool findPrevious(const QString &criteria);
    bool findLast(const QString &criteria);
    bool noMatch() const;

    // Table sets only: choose an index by name, then seek with "=", ">=", ">", "<=", "<"
    // and one or more keys. A failed seek sets noMatch() and leaves no current record.
    bool setIndex(const QString &name);
    QString index() const;
    bool seek(const QString &op, const QVariantList &keys);

    // Bookmarks and clones.
    QByteArray bookmark() const;
    bool setBookmark(const QByteArray &bookmark);
    QByteArray lastModified() const;
    std::unique_ptr<Recordset> clone() const;
    bool isUpdatable() const;

    // Editing.
    bool addNew();
    bool edit();
    bool update();
    void cancelUpdate();
    bool remove();   // the engine's Delete
    EditMode editMode() const;
    bool requery();

    // Fields.
    int fieldCount() const;
    FieldDef fieldDef(int index) const;
    int fieldIndex(const QString &name) const;   // case-insensitive; -1 when missing
    QStringList fieldNames() const;
    QVariant value(int index) const;
    QVariant value(const QString &name) const;   // missing field: error 3265, Null
    bool setValue(int index, const QVariant &value);
    bool setValue(const QString &name, const QVariant &value);
    bool isNull(const QString &name) const;
    // Stored byte length of a long binary or memo value.
    qint64 fieldSize(const QString &name) const;
    QByteArray getChunk(const QString &name, qint64 offset, qint64 bytes) const;
    bool appendChunk(const QString &name, const QByteArray &data);

    void close();

private:
    friend class Database;
    friend class RecordsetPrivate;
    Recordset();
    std::unique_ptr<RecordsetPrivate> d;
};
