#pragma once

#include "listdata/listtablefile.h"

#include <QByteArray>
#include <QList>

typedef struct px_doc pxdoc_t;

// A Paradox 3.x to 5.x table (.DB), read through pxlib; Paradox 7 tables are read too.
// The file's structure (header, block chain, record counts) is checked before pxlib
// sees it, so a cut-off or damaged file is refused with 3274 instead of crashing.
// Memo fields give the text kept in the record and, when the .MB file is there, the
// rest from it.
//
// Writing keeps the file's own header and rewrites the data blocks (records in key
// order for keyed tables, with the primary index .PX rebuilt when there is one), in one
// step: the table and its index are both written before either replaces its old file. Tables of Paradox 7,
// with BLOb, BCD or byte fields, or whose fields were changed, are not written back.
class ParadoxTable : public ListTableFile
{
public:
    explicit ParadoxTable(const QString &path);
    ~ParadoxTable() override;

    bool readDef(TableDef *def, DbError *error) override;
    bool load(sqlite3 *db, const QString &table, DbError *error) override;
    bool canWrite() const override { return true; }
    bool write(sqlite3 *db, const QString &table, DbError *error) override;

    struct Field
    {
        QByteArray rawName;
        QString name;
        int type = 1;
        int size = 0;
        int offset = 0;
    };

private:
    bool readStructure(DbError *error);
    QList<FieldDef> fieldDefs() const;
    QByteArray blobText(const char *cell, int size) const;
    // The rebuilt .PX and its path; an empty path when the table has none.
    bool buildIndex(const QList<QByteArray> &records, int recordsPerBlock, QString *pxPath, QByteArray *px,
        DbError *error);

    QString m_path;
    QByteArray m_file; // header and data as read
    int m_recordSize = 0;
    int m_headerSize = 0;
    int m_blockSize = 0;
    int m_fileType = 0;
    int m_version = 0;
    int m_keyFields = 0;
    int m_numRecords = 0;
    int m_codePage = 0;
    QList<Field> m_fields;
    QByteArray m_codec;
    QByteArray m_blobFile; // the .MB file, when there is one
    bool m_read = false;
};
