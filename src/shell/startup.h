#pragma once

#include <QString>

class QApplication;
class SingleInstance;

// The program's entry: start-up, then the event loop. Returns the exit code.
int Main(QApplication &app);

enum class StartupResult { Run, Quit };

// The start-up steps in their order: single copy, busy pointer, splash, folder check,
// barcode types, help file, the window chosen by commandLine. Quit (with exitCode)
// when the program ends here; Run when the event loop is to run.
StartupResult RunStartup(SingleInstance &instance, const QString &commandLine, int *exitCode);

// Computes AppFolder and checks its Data and System folders; on failure hides the
// splash, shows the error and returns false (the program then ends).
bool CheckSystemFolders();
// The same check on a given program folder (it becomes AppFolder).
bool CheckSystemFolders(const QString &appFolder);

// The text shown when another copy is running.
QString alreadyRunningText();
