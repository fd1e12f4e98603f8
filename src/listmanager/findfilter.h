#pragma once

#include "document/engine/fieldtype.h"

#include <QString>
#include <QStringList>

// The conditions of the list manager's find and record selection windows, without a
// window. A condition is the engine's SQL text: "[field]" followed by an operator and a
// value. What the user typed is always a value of the condition: a quote is doubled
// ('오''닐'), the characters LIKE treats as wildcards are written as one-character
// classes ([*] [?] [#] [[]), a number or a date must be one, so no typed text can change
// what the condition compares or join another condition to it.
namespace FindFilter {

// The field as a condition names it: an Avery data file's fields are FLD1, FLD2 ... by
// their place in the field list (counted from 0), other lists' by their names.
QString fieldName(int dbType, int index, const QString &name);
QString fieldReference(int dbType, int index, const QString &name); // the same in brackets

// Text as a quoted literal of the engine, quotes doubled.
QString quoted(const QString &text);
// Text that a LIKE pattern matches as it is: * ? # [ become [*] [?] [#] [[].
QString likeLiteral(const QString &text);

// The find window's comparisons ("같은", "작은", "큰", "포함된 ").
enum class FindOp { Equal, Smaller, Larger, Containing };

// The condition of one search: "[이름] LIKE '*길*'", "[이름]= '홍길동'", "[생일]>=#03-05-2001#",
// "[번호]<=12". False with the message when the text does not fit the field (a number or
// a date field given something else).
bool findCondition(const QString &field, FieldType type, FindOp op, const QString &text, QString *condition,
    QString *failure);

// The record selection window's comparisons ("같은 (=)" = begins with, "작거나 같은 (<=)",
// "크거나 같은 (>=)") and conjunctions ("또는...", "그리고...").
enum class FilterOp { BeginsWith, AtMost, AtLeast };
enum class Conjunction { Or, And };

// One line of the condition list: "[이름] LIKE '김*' ", with "OR " or "AND " in front
// unless it is the first. False with the message when the value does not fit the field.
bool filterLine(const QString &field, FieldType type, FilterOp op, const QString &value, bool first,
    Conjunction conjunction, QString *line, QString *failure);

// A stored filter as the lines of the condition list: cut before every AND or OR that
// joins two conditions (not inside a quoted text, a [name] or a #date#, nor inside
// parentheses). The lines joined without separators give the filter back.
QStringList splitFilter(const QString &filter);
QString joinFilter(const QStringList &lines);

// Removes line index; when it was the first, the new first line loses its conjunction.
void removeLine(QStringList *lines, int index);

// A design file keeps a filter of at most this many characters (a longer one would
// make the design impossible to save); the message when a filter would be longer.
int storedLength();
QString tooLongMessage();

// The message of a value that does not fit its field.
QString wrongTypeMessage(const QString &fieldName);

} // namespace FindFilter
