#pragma once

#include "shell/commandline.h"

#include <functional>

class QWidget;

// Creates a main window, not yet shown. The designer and the list manager register
// theirs; until then a plain window with the right caption stands in.
using StartWindowFactory = std::function<QWidget *()>;
void setStartWindowFactory(StartWindow which, StartWindowFactory factory);

// Creates the window chosen by the command line, makes it ActiveMainWindow and shows
// it. Null for StartWindow::None.
QWidget *OpenStartWindow(StartWindow which);
