#pragma once

#include "listdata/listtablefile.h"

#include <QByteArray>
#include <QChar>
#include <QStringList>

// How a delimited text file is laid out, from the connect string
// ("Text;Format = Delimited(;);ColNameHeader =True").
struct TextFormat
{
    QChar delimiter = QLatin1Char(',');
    bool header = true;

    static TextFormat fromConnect(const QString &connect);
};

// A delimited text file as a table (libcsv). The first line holds the field names when
// the format says so; without it the fields are F1, F2 ... Rows shorter than the
// longest are padded with empty values and longer rows keep their extra values in
// fields of their own (named F + column). Every field is text (memo when a value is
// longer than 255 characters); a postal code 04524 stays 04524.
//
// Writing rewrites the file in its own code page, byte-order mark, separator and line
// ends, quoting only the values that need it.
class TextTable : public ListTableFile
{
public:
    TextTable(const QString &path, const TextFormat &format);

    bool readDef(TableDef *def, DbError *error) override;
    bool load(sqlite3 *db, const QString &table, DbError *error) override;
    bool canWrite() const override { return true; }
    bool write(sqlite3 *db, const QString &table, DbError *error) override;

    QByteArray codec() const { return m_codec; }

private:
    bool parse(sqlite3 *db, const QString &table, TableDef *def, DbError *error);

    QString m_path;
    TextFormat m_format;
    QByteArray m_codec;
    QByteArray m_bom;
    QByteArray m_newline = "\r\n";
    QStringList m_headerTexts; // the first line as written in the file
    bool m_read = false;
    TableDef m_def;
};
