#pragma once

#include "document/engine/database.h"
#include "document/engine/dberror.h"

#include <QList>
#include <QString>

#include <functional>

class Recordset;

// "내보내기": the records of a record set (its filter and sort, first to last) written into
// a new file, an own list database, an Access database or a comma-separated text file.
// No window: the list manager's command and solbit-list both run it.
//
// The file appears whole or not at all. It is written beside its place and moved there
// only once complete and on the disk, so an export that fails (a full disk, a value that
// does not fit) leaves a file of that name exactly as it was and no half file.
namespace ListExport {

// The kinds by the position of their entry in the save dialog (position - 1).
enum class Kind { OwnList = 0, Access = 1, Text = 2 };

// The save dialog's filter: own list, Access, text, in this order.
QString fileFilter();
// The kind an output name asks for by its extension (.adb, .mdb, .txt/.csv); -1 for
// any other name.
int kindForPath(const QString &path);

// The table name the window proposes for an Access file, and the tool's default.
QString defaultAccessTable();

// Records done so far (1 after the first) and the total; called once per record.
using Progress = std::function<void(int done, int total)>;

struct Result
{
    int records = 0; // records written (the total when it worked)
    DbError error; // the failing step's engine error; ok() when the file is in place
    bool ok() const { return error.ok(); }
};

// The fields an export copies: every field of the record set in table order, except
// 일련번호, 인쇄선택 and 인쇄매수.
QList<FieldDef> copiedFields(const Recordset &records);

// Writes every record of records into path. The record set is read through a clone,
// so its current record stays where it was. An Access file (Jet 4, Access 2000-2003)
// gets one table named accessTable that holds only the copied fields; a name the
// engine does not take (empty, too long, with . ! ` [ ]) fails with 3125, the name of
// one of the catalogue's own tables (MSysObjects ...) with 3010, and nothing is written.
// The other kinds ignore accessTable.
Result exportRecords(const Recordset &records, const QString &path, Kind kind, const Progress &progress = {},
    const QString &accessTable = defaultAccessTable());

// One value of a text export as it stands in the file: nothing for null, a memo between
// double quotes, any value holding a comma, a double quote, a line break or blanks at
// its ends quoted with its quotes doubled, every other value as its plain text.
QString textCell(const QVariant &value, FieldType type);

// Whether target names the file (or, for lists that are folders of files, one of the
// files) that the list at dbPath / table keeps its records in. Writing over it would
// pull the file away under the open list.
bool isListFile(const QString &target, const QString &dbPath, const QString &table);

} // namespace ListExport
