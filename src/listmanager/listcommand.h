#pragma once

#include "document/engine/dberror.h"
#include "listdata/listlinks.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class Recordset;

// What the command-line tools share to open a list without a screen: the answers a user
// would give to the list's questions, and the list's records with a condition and an
// order, as the list manager shows them.

// The list's questions answered from the command line: the table named there (or the
// first one), for text files the separator and header the text-format dialog would
// propose for the file, the ODBC source named as the table.
class CommandLineListUi : public ListSourceUi
{
public:
    QString table;
    QString path;
    QString askListFile(const FileRequest &, int *) override { return QString(); }
    void wlGetSepText(int *vDelimit, QString *vSepChr, bool *vHeader) override;
    QString SelectList(const QStringList &ListStr, bool RetStr, const QString &vTitle, int vView) override;
    QString askOdbcDataSource() override { return table; }
    void closeSplash() override { }
};

// A message of a command-line tool on standard error, one line per line of the text
// (the program's CR LF line breaks become plain ones).
void printCommandLineError(const QString &text);

// The list kind of a file named on the command line: what the program's own open finds
// when the file-type entry does not fit, an own list when nothing tells.
int listKindForPath(const QString &path);

struct ListRequest
{
    QString list; // file (or folder) of the list
    QString table; // empty: the first table
    std::optional<int> dbType; // empty: by the file
    QString where; // a condition in the filter syntax ("[성명] LIKE '김*'"); empty: all
    QString sort; // a field; empty: the list's input order
    bool descending = false;
};

struct ListRecords
{
    std::unique_ptr<Recordset> records; // null on failure
    // 1: the list could not be opened (the list's message was shown); 2: the condition or
    // the sort field was refused (error holds the engine's message).
    int failure = 0;
    DbError error;
};

// Opens the list as the program's open list (ListSource, with ui answering its
// questions; ui must live as long as the list is open) and a record set over its table:
// "Select * From [table] WHERE (where) ORDER BY [sort]". The condition goes through the
// engine's parser first; anything it does not take never reaches the statement.
ListRecords openListRecords(const ListRequest &request, CommandLineListUi *ui);
