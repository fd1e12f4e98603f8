#pragma once

#include <QString>

// Opens the address (a web address or a local HTML file) in the user's web browser
// through the desktop's opener. The address goes over as one argument, never through
// a shell. A browser that cannot be found or started is not reported.
void OpenWebPage(const QString &address);

// The program that opens addresses on this desktop.
QString webPageOpener();
