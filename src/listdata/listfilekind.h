#pragma once

#include <QChar>
#include <QString>

// What kind of list a file is, read from its name and its first bytes, for when the
// open dialog's file-type entry does not fit the file the user picked (a .csv chosen
// while the entry says 솔빛 데이타 파일), and how a delimited text file is laid out.
namespace ListFileKind {

// Whether the open dialog's entry for dbType lists files named like path.
bool filterFits(int dbType, const QString &path);

// The DBType of the list in path: the extension names the family, the bytes the
// version (BIFF version of a workbook, version byte of a dBASE or Paradox table) and
// overrule an extension that lies about a database (an own list, a Jet database or a
// workbook). -1 when neither says anything we can read.
int detect(const QString &path);

// How a delimited text file looks: the separator found consistently in its first
// lines (tab, comma, semicolon or bar; a .tsv prefers tab, a .csv comma) and whether
// its first line holds field names rather than data.
struct TextLayout
{
    int delimit = 0; // 0 tab, 1 comma, 2 the character in separator
    QString separator;
    bool header = false;
};
TextLayout guessTextLayout(const QString &path);

} // namespace ListFileKind
