/*
 * Creates the recent-file actions and their separator once, hidden, and afterwards only changes
 * captions and visibility. The constructor registers refresh() as the menu refresher but does not
 * call it, so the entries appear with the first refresh. Only one refresher is kept, so a second
 * object would replace the first.
 */
#include "shell/recentfilesmenu.h"

#include "shell/appfolder.h"
#include "shell/recentfiles.h"

#include <QAction>
#include <QMenu>

RecentFilesMenu::RecentFilesMenu(QMenu *menu, QAction *before, QObject *parent) : QObject(parent)
{
    // The action array has four places, so a larger RecentFileCount needs a larger array too.
    for (int i = 0; i < RecentFileCount; ++i) {
        QAction *entry = new QAction(menu);
        entry->setObjectName(QStringLiteral("mnuRecentFiles%1").arg(i));
        entry->setVisible(false);
        connect(entry, &QAction::triggered, this, [this, i] { emit recentFileChosen(i); });
        menu->insertAction(before, entry);
        mnuRecentFiles[i] = entry;
    }
    mnuRFilesSep = new QAction(menu);
    mnuRFilesSep->setObjectName(QStringLiteral("mnuRFilesSep"));
    mnuRFilesSep->setSeparator(true);
    mnuRFilesSep->setVisible(false);
    menu->insertAction(before, mnuRFilesSep);

    setRecentFilesMenuRefresher([this] { refresh(); });
}

RecentFilesMenu::~RecentFilesMenu()
{
    // The refresher holds this and must not outlive the object.
    setRecentFilesMenuRefresher({});
}

void RecentFilesMenu::refresh()
{
    for (QAction *entry : mnuRecentFiles) {
        entry->setText(QString());
        entry->setVisible(false);
    }
    mnuRFilesSep->setVisible(false);

    bool any = false;
    for (int i = 0; i < RecentFileCount; ++i) {
        // An empty slot stays hidden but keeps its index, so the emitted number still fits
        // RecentFiles.
        if (RecentFiles[i].isEmpty())
            continue;
        QString caption = recentFileCaption(RecentFiles[i], AppFolder());
        // A "&" in a file name is part of the name, not a mnemonic.
        caption.replace(QLatin1Char('&'), QLatin1String("&&"));
        mnuRecentFiles[i]->setText(caption);
        mnuRecentFiles[i]->setVisible(true);
        any = true;
    }
    mnuRFilesSep->setVisible(any);
}
