#pragma once

class QWidget;

// The main window in charge: the designer or the list manager. Dialogs of other parts
// open over it; null while no main window exists.
QWidget *ActiveMainWindow();
void setActiveMainWindow(QWidget *window);
