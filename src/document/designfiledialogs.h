#pragma once

#include <QString>
#include <QStringList>

// Registers the windows of the design file operations: the common file dialogs over
// ActiveMainWindow, the label sheet catalog, and the caption of the main window.
// Called once at start-up, before the designer opens a design.
void installDesignFileDialogs();

// Qt's name filters for a common-dialog filter "description|pattern|description|pattern".
QStringList qtNameFilters(const QString &commonDialogFilter);
