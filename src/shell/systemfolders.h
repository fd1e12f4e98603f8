#pragma once

#include <QString>

// What the folder check found in the program folder.
enum class SystemFolderCheck { Ok, NoSystemFolder, NoWlMdb, NoZipMdb };

// Creates the data folder when no "Data" folder exists (any case), silently; then
// tests, in order, the System folder, System/WL.MDB and System/ZIP.MDB, all looked up
// without regard to case. The system databases are only looked up, never opened.
SystemFolderCheck checkSystemFolderLayout(const QString &appFolder);

// The message shown when the check fails, and its title.
QString systemFolderErrorText();
QString systemFolderErrorTitle();
