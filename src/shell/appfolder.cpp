/*
 * Decides which folder the program works in and finds files below it without regard to case. The
 * executable's folder is tried first, then the user's folder, which is filled from the installed
 * data when it has no System folder. The choice is kept in one static string that later look-ups
 * read, so initAppFolder or setAppFolder must run before AppFolder and appPath give a useful
 * result.
 */
#include "shell/appfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#ifndef SOLBIT_INSTALLED_DATA_DIR
#define SOLBIT_INSTALLED_DATA_DIR "/usr/local/share/solbit"
#endif

namespace {
QString &storedAppFolder()
{
    static QString folder;
    return folder;
}

// Copies what the installed data folder holds and the user folder lacks. Copies are
// made writable: the postal-code book is extended in place. The user guide is read
// where it was installed and is not copied.
void fillFromInstalledData(const QString &source, const QString &target)
{
    QDir sourceDir(source);
    if (source.isEmpty() || !sourceDir.exists())
        return;
    QDirIterator it(source, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString relative = sourceDir.relativeFilePath(from);
        if (relative.startsWith(QLatin1String("help/")))
            continue;
        const QString to = target + QLatin1Char('/') + relative;
        if (QFileInfo::exists(to))
            continue;
        QDir().mkpath(QFileInfo(to).path());
        if (QFile::copy(from, to)) {
            // QFile::copy carries over the source's permissions, so a read-only installed file
            // would otherwise stay read-only here.
            QFile::setPermissions(to, QFile::permissions(to) | QFile::ReadOwner | QFile::WriteOwner);
        }
    }
}
} // namespace

QString AppFolder()
{
    return storedAppFolder();
}

void setAppFolder(const QString &folder)
{
    storedAppFolder() = withoutTrailingSeparator(folder);
}

QString withoutTrailingSeparator(const QString &folder)
{
    QString f = folder;
    if (f.endsWith(QLatin1Char('/')))
        f.chop(1);
    return f;
}

QString userAppFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/solbit");
}

QString installedDataFolderOf(const QString &executableFolder)
{
    // bin/../share/solbit: the prefix may be anywhere (a package, /usr/local, a
    // folder of the user's own).
    const QString beside = QDir::cleanPath(executableFolder + QStringLiteral("/../share/solbit"));
    // For /usr/bin this tests /usr/share/solbit. An empty folder is ruled out, as the path would
    // then start at the root.
    if (!executableFolder.isEmpty() && QFileInfo(beside).isDir())
        return beside;
    return QStringLiteral(SOLBIT_INSTALLED_DATA_DIR);
}

QString installedDataFolder()
{
    // applicationDirPath needs an application object; without one, the empty text leads to the
    // built-in folder.
    return installedDataFolderOf(
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString());
}

QString computeAppFolder(
    const QString &executableFolder, const QString &userFolder, const QString &installedDataFolder)
{
    const QString exe = withoutTrailingSeparator(QDir::cleanPath(executableFolder));
    // For an executable in the root folder exe is empty, and the look-up gets "/" instead.
    if (!findEntryNoCase(
            exe.isEmpty() ? QStringLiteral("/") : exe, QStringLiteral("System"), EntryKind::Folder)
             .isEmpty())
        return exe;

    const QString user = withoutTrailingSeparator(QDir::cleanPath(userFolder));
    // An existing System folder marks the user folder as filled, so later starts skip the copying.
    if (findEntryNoCase(user, QStringLiteral("System"), EntryKind::Folder).isEmpty()) {
        QDir().mkpath(user);
        fillFromInstalledData(installedDataFolder, user);
    }
    return user;
}

QString initAppFolder()
{
    setAppFolder(
        computeAppFolder(QCoreApplication::applicationDirPath(), userAppFolder(), installedDataFolder()));
    return AppFolder();
}

QString findEntryNoCase(const QString &folder, const QString &name, EntryKind kind)
{
    if (name.isEmpty())
        return {};
    QDir dir(folder.isEmpty() ? QStringLiteral("/") : folder);
    QDir::Filters filters = QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    if (kind != EntryKind::File)
        filters |= QDir::Dirs;
    if (kind != EntryKind::Folder)
        filters |= QDir::Files;

    const QFileInfo exact(dir.filePath(name));
    // Unless the kind is Any, the type must match as well: a file named System does not answer a
    // search for a folder, and the scan below goes on.
    if (exact.exists() && (kind == EntryKind::Any || (kind == EntryKind::Folder) == exact.isDir()))
        return folder + QLatin1Char('/') + name;

    // Sorted by name, so that when several entries differ only in case the first in name order is
    // taken, whatever order the disk lists them in.
    const QStringList entries = dir.entryList(filters, QDir::Name);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return folder + QLatin1Char('/') + entry;
    }
    return {};
}

QString resolvePathNoCase(const QString &base, const QString &relative)
{
    QString path = base;
    bool onDisk = true;
    const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        QString found;
        // Below a part that is missing nothing can exist, so the disk is no longer asked. With
        // only System on disk, /system/new/a.txt becomes /System/new/a.txt below base.
        if (onDisk)
            found = findEntryNoCase(path, part);
        if (found.isEmpty()) {
            onDisk = false;
            path += QLatin1Char('/') + part;
        } else {
            path = found;
        }
    }
    return path;
}

QString appPath(const QString &relative)
{
    return resolvePathNoCase(AppFolder(), relative);
}
