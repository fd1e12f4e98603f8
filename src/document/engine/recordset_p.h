#pragma once

#include "engine_p.h"
#include "recordset.h"

#include <deque>
#include <limits>
#include <vector>

// Row positions of a dynaset or snapshot, shared by its clones.
struct Keyset
{
    std::vector<qint64> ids;
    int deleted = 0;
    static constexpr qint64 Deleted = std::numeric_limits<qint64>::min();
};

// Drops a materialised result table when the last record set using it goes.
struct TempTable
{
    std::shared_ptr<Connection> conn;
    QString name;
    ~TempTable();
};

class RecordsetPrivate
{
public:
    static std::unique_ptr<Recordset> open(const std::shared_ptr<Connection> &conn, const QString &source,
                                           RecordsetType type, DbError *error);

    enum class State { BOF, EOF_, Current, Deleted };

    struct Row
    {
        qint64 rowid = 0;
        QVariantList key; // stored values of the index fields (table sets)
        std::vector<QVariant> values;
    };

    Recordset *q = nullptr;
    std::shared_ptr<Connection> conn;
    RecordsetType type = RecordsetType::Dynaset;
    mutable DbError error;
    QString table;
    std::shared_ptr<TempTable> temp;
    QList<FieldDef> fields;
    QString rowKey; // how rows are addressed: rowid, another name of it, or a key column
    QString selectList; // rowKey, "a", "b"
    bool updatable = false;
    bool closed = false;

    // Dynaset and snapshot.
    std::shared_ptr<Keyset> keys;
    QString keysetSql;
    QVariantList keysetBinds;
    QString materialiseSql;
    QVariantList materialiseBinds;
    int pos = -1;
    int blockStart = -1;
    quint64 blockVersion = 0;
    std::vector<Row> block;

    // Table sets: a cursor in index (or stored) order.
    QString indexName;
    QStringList indexCols;
    QStringList indexCollations; // of indexCols, as SQLite names them
    std::deque<Row> ahead;

    State state = State::BOF;
    Row cur;

    EditMode mode = EditMode::None;
    std::vector<QVariant> buffer;
    std::vector<bool> changed;
    qint64 editRowid = 0;
    QByteArray lastMod;
    bool noMatch = false;

    QString findCriteria;
    quint64 findVersion = 0;
    QSet<qint64> findSet;

    bool fail(const DbError &e) const
    {
        error = e;
        return false;
    }
    bool check() const;
    bool isTable() const { return type == RecordsetType::Table; }

    // Dynaset helpers.
    bool buildKeyset();
    bool materialise();
    bool loadPosition(int p);
    bool fetchBlock(int start);
    Row readRow(const Query &qr) const;
    int firstLive(int from, int step) const;

    // Table helpers.
    QString orderBy(bool desc) const;
    QString keyColumns() const;
    bool fetchRows(const QString &where, const QVariantList &binds, bool desc, int limit, std::vector<Row> *out);
    bool afterCondition(const Row &row, bool forward, QString *where, QVariantList *binds) const;
    bool readRowById(qint64 rowid, Row *out);
    void setCurrent(const Row &row);
    bool tableMove(bool forward, bool fromEnd);
    bool advances(const Row &prev, const Row &row, bool forward) const;
    bool damagedIndex();
    bool moveFailed(bool forward);

    // Find.
    bool matchSet(const QString &criteria);
    bool find(const QString &criteria, int from, int step);
    bool tableFind(const QString &criteria, bool fromEnd, bool forward);
    bool writeRow(const QStringList &cols, const QStringList &marks, QVariantList binds, qint64 *rowid,
                  DbError *error);
};
