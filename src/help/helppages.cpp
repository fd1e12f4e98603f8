/*
 * Names the guide's pages, finds the folder that holds them and hands page requests to a
 * replaceable function. The opener starts empty, so openHelpPage returns false until one is
 * assigned. Its true means that the opener ran, not that a page appeared.
 */
#include "help/helppages.h"

#include "shell/appfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace HelpPages {
QString contents()
{
    return QStringLiteral("index.html");
}

QString gettingStarted()
{
    return QStringLiteral("getting-started.html");
}

QString listManager()
{
    return QStringLiteral("list-manager.html");
}

QString purchase()
{
    return QStringLiteral("about.html#get");
}

QString makerPage()
{
    return QStringLiteral("about.html");
}

QString makerName()
{
    return QStringLiteral("솔빛 개발팀");
}

QString indexFile()
{
    return QStringLiteral("index.html");
}
} // namespace HelpPages

QStringList helpFolderCandidates()
{
    QStringList folders;
    // applicationDirPath needs an application object; without one this candidate is left out.
    if (QCoreApplication::instance())
        folders << QCoreApplication::applicationDirPath() + QStringLiteral("/help");
    folders << installedDataFolder() + QStringLiteral("/help");
    // An empty program folder would otherwise yield "/help" at the root of the file system.
    if (!AppFolder().isEmpty())
        folders << AppFolder() + QStringLiteral("/help");
    // The first of equal entries stays, so the search order is kept.
    folders.removeDuplicates();
    return folders;
}

QString findHelpFolder(const QStringList &candidates)
{
    for (const QString &folder : candidates) {
        if (folder.isEmpty())
            continue;
        if (QFileInfo(QDir(folder).filePath(HelpPages::indexFile())).isFile())
            return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    }
    return {};
}

QString helpFolder()
{
    return findHelpFolder(helpFolderCandidates());
}

HelpOpener &helpOpener()
{
    static HelpOpener opener;
    return opener;
}

bool openHelpPage(QWidget *parent, const QString &page)
{
    if (!helpOpener())
        return false;
    helpOpener()(parent, page);
    return true;
}
