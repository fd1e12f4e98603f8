#pragma once

#include "listdata/listtablefile.h"

#include <QList>
#include <QStringList>

// The first <table> of an HTML page as a list (libxml2's forgiving HTML parser, so
// missing end tags are fine). Its first row holds the field names; every field is
// text. The page's code page comes from its bytes, its byte-order mark or its
// <meta charset> ("euc-kr" pages are really CP949, as browsers read them). Read only.
class HtmlTable : public ListTableFile
{
public:
    explicit HtmlTable(const QString &path);

    bool readDef(TableDef *def, DbError *error) override;
    bool load(sqlite3 *db, const QString &table, DbError *error) override;

    // The rows of the first table, header row included (for tests and the reader).
    static bool readRows(const QByteArray &bytes, QList<QStringList> *rows, QByteArray *codec);

private:
    bool read(DbError *error);

    QString m_path;
    bool m_read = false;
    TableDef m_def;
    QList<QStringList> m_rows; // without the header row
};
