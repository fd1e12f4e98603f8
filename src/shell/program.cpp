/*
 * Answers questions about the program itself: version, help file and home page. The help file name
 * lives in memory only and is empty until setHelpFile() is called.
 */
#include "shell/program.h"

#include "shell/appfolder.h"

#ifndef SOLBIT_VERSION
#define SOLBIT_VERSION "0.1"
#endif

namespace {
QString &storedHelpFile()
{
    static QString name;
    return name;
}
} // namespace

namespace Program {
QString version()
{
    return QStringLiteral(SOLBIT_VERSION);
}

QString HelpFile()
{
    return storedHelpFile();
}

void setHelpFile(const QString &fileName)
{
    storedHelpFile() = fileName;
}

QString helpFilePath()
{
    // Without a name the path would be built from a bare slash.
    if (storedHelpFile().isEmpty())
        return {};
    return appPath(QLatin1Char('/') + storedHelpFile());
}

QString homePage()
{
    return QStringLiteral("https://solbit.example.org");
}
} // namespace Program
