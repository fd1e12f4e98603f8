#pragma once

#include <QString>

// Names and addresses of the program itself.
namespace Program {
// The program's name as the texts use it.
inline QString name()
{
    return QStringLiteral("솔빛");
}
QString version();

// The help file name; the manual is HTML, kept in the program folder.
QString HelpFile();
void setHelpFile(const QString &fileName);
// The help file in the program folder.
QString helpFilePath();

// The maker's web page (help menu).
QString homePage();
} // namespace Program
