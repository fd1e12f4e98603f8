#pragma once

#include <QString>

#include <array>
#include <functional>

// The four most recently used design files, index 0 the most recent; empty entries
// are empty texts. Kept in memory while the designer runs, in the settings store
// (section "RecentFile") in between.
inline constexpr int RecentFileCount = 4;
using RecentFileList = std::array<QString, RecentFileCount>;

extern RecentFileList RecentFiles;

// Moves or inserts path at the top of list. Returns false when path already was
// entry 0 (then nothing changes).
bool addRecentFileTo(RecentFileList &list, const QString &path);

// addRecentFileTo on RecentFiles; rebuilds the menu when the list changed.
void AddRecentFile(const QString &path);

// The menu caption of one entry: the bare file name for an existing file right in
// appFolder + "/USER" (not on a removable drive "A:"/"B:"), otherwise the full path.
// An empty entry has an empty caption.
QString recentFileCaption(const QString &path, const QString &appFolder);

// Rebuilds the recent-file entries of the designer's menu through the refresher that
// the menu registered (nothing happens while no menu exists).
void RefreshRecentFilesMenu();
void setRecentFilesMenuRefresher(std::function<void()> refresher);

// Section "RecentFile", keys "0" to "3"; save writes all four, empty ones too.
void LoadRecentFiles();
void SaveRecentFiles();
