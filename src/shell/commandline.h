#pragma once

#include <QString>
#include <QStringList>

// Which main window the command line opens.
enum class StartWindow { Designer, ListManager, None };

// The choice made from the command line text, taken whole (no trimming, quotes kept):
// "/Label" or fewer than 4 characters: the designer; "/Data": the list manager; a text
// ending in ".ALD" / ".ADB" (compared in upper case): the designer / the list manager;
// anything else opens no window. "/Label" and "/Data" are compared exactly.
StartWindow ChooseStartWindow(const QString &commandLine);

// Whether the command line names a design or list file (".ald" / ".adb", any case) rather
// than "/Label", "/Data" or nothing.
bool namesStartFile(const QString &commandLine);

// The command line text of this run: the arguments after the program name, joined by
// single blanks (a file name with blanks given as one argument stays as it is).
QString commandLineFromArguments(const QStringList &arguments);

// The command line text the program was started with; the designer reads it again to
// find the design file to open.
QString CommandLineText();
void setCommandLineText(const QString &text);
