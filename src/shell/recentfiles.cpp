/*
 * Keeps the recent design files in a fixed array, newest first, and moves them to and from the
 * settings. A change through AddRecentFile() calls the refresher the menu registered;
 * LoadRecentFiles() does not, so the menu must be refreshed after loading.
 */
#include "shell/recentfiles.h"

#include "shell/settings.h"

#include <QFileInfo>

RecentFileList RecentFiles;

namespace {
std::function<void()> &menuRefresher()
{
    static std::function<void()> refresher;
    return refresher;
}
} // namespace

bool addRecentFileTo(RecentFileList &list, const QString &path)
{
    int found = -1;
    for (int i = 0; i < RecentFileCount; ++i) {
        if (list[i] == path) {
            found = i;
            break;
        }
    }
    if (found == 0)
        return false;
    // Entries above the found one (or all but the last) move one place down.
    const int last = found > 0 ? found : RecentFileCount - 1;
    // Runs from the bottom up so no entry is overwritten before it is copied. With A, B, C, D,
    // adding C gives C, A, B, D; adding E gives E, A, B, C and drops D.
    for (int i = last; i > 0; --i)
        list[i] = list[i - 1];
    list[0] = path;
    return true;
}

void AddRecentFile(const QString &path)
{
    if (addRecentFileTo(RecentFiles, path))
        RefreshRecentFilesMenu();
}

QString recentFileCaption(const QString &path, const QString &appFolder)
{
    if (path.isEmpty())
        return {};
    const QString upper = path.toUpper();
    // Tested before exists(), so building the menu does not access such a drive.
    if (upper.contains(QLatin1String("A:")) || upper.contains(QLatin1String("B:")))
        return path;
    const QFileInfo info(path);
    if (!info.exists())
        return path;
    // With appFolder "/opt/app", "/opt/app/USER/a.x" gives "a.x", while "/opt/app/USER/sub/a.x"
    // stays whole.
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0 || path.left(slash) != appFolder + QLatin1String("/USER"))
        return path;
    return path.mid(slash + 1);
}

void RefreshRecentFilesMenu()
{
    // Calling an empty std::function would throw.
    if (menuRefresher())
        menuRefresher()();
}

void setRecentFilesMenuRefresher(std::function<void()> refresher)
{
    menuRefresher() = std::move(refresher);
}

void LoadRecentFiles()
{
    for (int i = 0; i < RecentFileCount; ++i)
        RecentFiles[i] = Setting::recentFile(i);
}

void SaveRecentFiles()
{
    for (int i = 0; i < RecentFileCount; ++i)
        Setting::setRecentFile(i, RecentFiles[i]);
}
