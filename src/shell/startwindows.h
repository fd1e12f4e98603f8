#pragma once

#include "shell/commandline.h"

#include <QString>

#include <functional>

class QWidget;

// Creates a main window, not yet shown. The designer and the list manager register
// theirs; until then a plain window with the right caption stands in.
using StartWindowFactory = std::function<QWidget *()>;
void setStartWindowFactory(StartWindow which, StartWindowFactory factory);

// Creates the window chosen by the command line, makes it ActiveMainWindow and shows
// it. Null for StartWindow::None.
QWidget *OpenStartWindow(StartWindow which);

// A file handed over by a second start (a double click while the program runs). The
// window of its kind registers how it takes one; false when no such window is open.
using StartFileOpener = std::function<bool(const QString &path)>;
void setStartFileOpener(StartWindow which, StartFileOpener opener);

// Opens path as the command line would (".ald" the designer with that design, ".adb"
// the list manager), in the open window of that kind when there is one.
void OpenFileFromOutside(const QString &path);
