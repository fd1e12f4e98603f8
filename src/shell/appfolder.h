#pragma once

#include <QString>

// The program folder and the look-ups made in it. Names inside it (System, WL.MDB,
// Data, USER …) are found without regard to case, as users copy these folders from
// systems that never cared about case.

// The folder the program works in, without a trailing separator. Program paths are
// AppFolder() + "/Data", AppFolder() + "/System/WL.MDB" and so on.
QString AppFolder();
void setAppFolder(const QString &folder);

// Computes the program folder of this run and stores it (see computeAppFolder).
QString initAppFolder();

// The folder of the executable when it holds a System folder (build tree, portable
// copy); otherwise userFolder, which is filled from installedDataFolder on first
// start (files that are missing are copied, nothing is overwritten).
QString computeAppFolder(
    const QString &executableFolder, const QString &userFolder, const QString &installedDataFolder);

// ~/.local/share/solbit (follows XDG_DATA_HOME).
QString userAppFolder();
// Where an installed copy keeps its System folder and user guide: share/solbit beside
// the executable's bin folder, else the folder of the prefix the program was built for.
QString installedDataFolder();
QString installedDataFolderOf(const QString &executableFolder);

// Strips a trailing separator ("/" of the root becomes "").
QString withoutTrailingSeparator(const QString &folder);

enum class EntryKind { Any, Folder, File };

// The full path of the entry of folder whose name equals name without regard to case
// (an exact match wins), or an empty text when there is none.
QString findEntryNoCase(const QString &folder, const QString &name, EntryKind kind = EntryKind::Any);

// base + relative with every existing part of relative spelled as it is on disk;
// parts that do not exist keep the given spelling. relative begins with "/".
QString resolvePathNoCase(const QString &base, const QString &relative);

// resolvePathNoCase(AppFolder(), relative).
QString appPath(const QString &relative);
