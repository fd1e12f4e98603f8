#pragma once

#include "listdata/listtablefile.h"

#include <QByteArray>
#include <QHash>
#include <QList>

// A dBASE III, IV or 5 table, a FoxPro 2.x table or an Avery data file (.avd, a
// dBASE IV table), with its memo file (.dbt, .fpt) when it has memo fields. Records are
// read through shapelib; deleted records are left out, text is decoded as the file's
// bytes say (see ListText), memo text loses the NULs that pad it.
//
// Writing rewrites the table file in one step; memo texts that did not change keep
// their blocks and new ones are appended, so the old table file stays valid against the
// memo file until the new one replaces it.
class DbaseTable : public ListTableFile
{
public:
    explicit DbaseTable(const QString &path);
    ~DbaseTable() override;

    bool readDef(TableDef *def, DbError *error) override;
    bool load(sqlite3 *db, const QString &table, DbError *error) override;
    bool canWrite() const override { return true; }
    bool write(sqlite3 *db, const QString &table, DbError *error) override;

    // The code page the text was read with (an iconv name).
    QByteArray codec() const { return m_codec; }

    struct Field
    {
        QByteArray rawName; // as in the header, without the NUL padding
        QString name; // as the engine shows it
        char type = 'C';
        int width = 0;
        int decimals = 0;
        int offset = 0; // in the record, after the deletion flag
    };

    enum class MemoKind { None, Dbt3, Dbt4, Fpt };

private:
    bool readHeader(const QByteArray &head, qint64 fileSize, DbError *error);
    bool readMemoFile(DbError *error);
    QByteArray memoBytes(const QByteArray &cell) const;
    QList<FieldDef> fieldDefs() const;

    QString m_path;
    quint8 m_version = 0x03;
    quint8 m_ldid = 0;
    QByteArray m_header; // the original 32-byte header
    int m_headerLength = 0;
    int m_recordLength = 0;
    int m_records = 0;
    QList<Field> m_fields;
    QByteArray m_codec;
    bool m_headerRead = false;

    MemoKind m_memoKind = MemoKind::None;
    QString m_memoPath;
    QByteArray m_memo; // the memo file as read or last written
    int m_blockSize = 512;
    // Encoded memo text -> its block, so unchanged memos keep their place.
    QHash<QByteArray, quint32> m_memoBlocks;
};
