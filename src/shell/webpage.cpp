/*
 * Hands an address to the desktop's opener as a detached process.
 */
#include "shell/webpage.h"

#include <QProcess>

QString webPageOpener()
{
    return QStringLiteral("xdg-open");
}

void OpenWebPage(const QString &address)
{
    QProcess::startDetached(webPageOpener(), {address});
}
