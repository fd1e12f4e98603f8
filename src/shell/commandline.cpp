/*
 * Maps the command line text to the main window to open and keeps that text in one static string
 * for later readers.
 */
#include "shell/commandline.h"

namespace {
QString &storedCommandLine()
{
    static QString text;
    return text;
}
} // namespace

StartWindow ChooseStartWindow(const QString &commandLine)
{
    if (commandLine == QLatin1String("/Label") || commandLine.size() < 4)
        return StartWindow::Designer;
    if (commandLine == QLatin1String("/Data"))
        return StartWindow::ListManager;
    const QString suffix = commandLine.right(4).toUpper();
    if (suffix == QLatin1String(".ALD"))
        return StartWindow::Designer;
    if (suffix == QLatin1String(".ADB"))
        return StartWindow::ListManager;
    return StartWindow::None;
}

bool namesStartFile(const QString &commandLine)
{
    // At least one character must precede the suffix: a bare ".ald" names no file here, though
    // ChooseStartWindow opens the designer for it.
    if (commandLine.size() < 5)
        return false;
    const QString suffix = commandLine.right(4).toUpper();
    return suffix == QLatin1String(".ALD") || suffix == QLatin1String(".ADB");
}

QString commandLineFromArguments(const QStringList &arguments)
{
    // With no arguments after the program name the result is empty, which ChooseStartWindow takes
    // as the designer.
    return arguments.mid(1).join(QLatin1Char(' '));
}

QString CommandLineText()
{
    return storedCommandLine();
}

void setCommandLineText(const QString &text)
{
    storedCommandLine() = text;
}
