#pragma once

#include "document/engine/dberror.h"

#include <QString>

#include <functional>

class Database;
class Recordset;

// What a batch fill does with every record of a list (the five steps of the batch
// dialog, or the options of the command line).
struct BatchFindOptions
{
    QString addressField;
    QString zipField;
    // Search records that already hold a code too (otherwise they are skipped).
    bool replace = false;
    // Written when no code is found, as typed.
    QString notFoundText = QStringLiteral("000-000");
    // When no code is found, a code the record already holds stays.
    bool keepWhenNotFound = true;
    // Found codes are written with full-width digits and hyphen.
    bool fullWidth = true;
};

// How far a batch came. found: records that got the code found for them; failed:
// records whose address was not found; unsaved: records whose change the list did not
// keep (counted in neither; the first reason is in error).
struct BatchFindResult
{
    bool started = false;
    bool stopped = false; // stopped by the user, or by a failure of the postal database
    int processed = 0;
    int found = 0;
    int failed = 0;
    int unsaved = 0;
    DbError error;
};

// Called after every record (skipped or not), with the counts so far. The window runs
// its pending events here; a caller may call ZipWiz::BatchFindStop from it.
using BatchFindProgress = std::function<void(const BatchFindResult &sofar)>;

// "N개의 우편번호를 찾았습니다. (M개 실패)" while running.
QString batchProgressText(int found, int failed);
// "일괄 입력 끝 : N개의 우편번호를 찾고, M개 실패했습니다." at the end.
QString batchEndText(int found, int failed);
// The message after a batch or a conversion some of whose records the list refused,
// empty when every change was kept.
QString unsavedRecordsText(int unsaved, const DbError &error);

// The full-width conversion of a list's postal codes: every record whose field is not
// empty gets the full-width form of its value. Records already in full width are not
// written again.
struct FullWidthResult
{
    bool started = false;
    int converted = 0;
    int unsaved = 0;
    DbError error;
};
using FullWidthProgress = std::function<void(int processed)>;
// database: the list's database, to write the changes in groups (see BatchFind).
FullWidthResult ConvertZipFieldToFullWidth(Recordset *records, const QString &zipField,
    const FullWidthProgress &progress = {}, Database *database = nullptr);
