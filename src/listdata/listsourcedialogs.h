#pragma once

class QComboBox;
class QListWidget;

// Registers the list's windows (the open dialog, the text-format dialog, the pick list,
// the ODBC data sources, closing the splash) and the list source itself. Called once at
// start-up.
void installListSourceDialogs();

// Fill a list box or combo box with the open list's field names (all types or without
// boolean, memo and picture fields); the box is enabled exactly when a list is open.
void wlGetFieldList(QComboBox *box, bool allTypes);
void wlGetFieldList(QListWidget *box, bool allTypes);
