#pragma once

#include <QObject>

#include <array>

class QAction;
class QMenu;

// The four recent-file entries of the designer's File menu and the separator after
// them. While it exists, RefreshRecentFilesMenu() rebuilds it.
class RecentFilesMenu : public QObject
{
    Q_OBJECT
public:
    // Inserts the entries into menu before the action before (at the end when null).
    explicit RecentFilesMenu(QMenu *menu, QAction *before = nullptr, QObject *parent = nullptr);
    ~RecentFilesMenu() override;

    std::array<QAction *, 4> mnuRecentFiles {};
    QAction *mnuRFilesSep = nullptr;

    // Captions and visibility from RecentFiles.
    void refresh();

signals:
    // Entry index was chosen; the designer opens RecentFiles[index].
    void recentFileChosen(int index);
};
