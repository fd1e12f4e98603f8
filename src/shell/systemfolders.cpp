/*
 * Checks the program folder before start-up goes on and supplies the one text shown for a failed
 * check. The Data folder is made when absent, while the System folder and its two databases must
 * already be there; the first one missing decides the result.
 */
#include "shell/systemfolders.h"

#include "shell/appfolder.h"

#include <QDir>

SystemFolderCheck checkSystemFolderLayout(const QString &appFolder)
{
    if (findEntryNoCase(appFolder, QStringLiteral("Data"), EntryKind::Folder).isEmpty()) {
        // A folder we cannot create shows up later, where a file is saved there.
        QDir().mkdir(appFolder + QStringLiteral("/Data"));
    }

    const QString system = findEntryNoCase(appFolder, QStringLiteral("System"), EntryKind::Folder);
    if (system.isEmpty())
        return SystemFolderCheck::NoSystemFolder;
    // Searched inside the path just found, which keeps the folder's real spelling, such as
    // "system".
    if (findEntryNoCase(system, QStringLiteral("WL.MDB"), EntryKind::File).isEmpty())
        return SystemFolderCheck::NoWlMdb;
    if (findEntryNoCase(system, QStringLiteral("ZIP.MDB"), EntryKind::File).isEmpty())
        return SystemFolderCheck::NoZipMdb;
    return SystemFolderCheck::Ok;
}

QString systemFolderErrorText()
{
    return QStringLiteral("               솔빛 시스템 디렉토리에 문제가 있습니다.\r\n"
                          "솔빛 시스템 디렉토리가 존재하지 않거나 시스텀파일이 존재하지 않습니다..");
}

QString systemFolderErrorTitle()
{
    return QStringLiteral("프로그램 오류");
}
