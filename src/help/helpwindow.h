#pragma once

#include <QMainWindow>
#include <QString>

class QAction;
class QTextBrowser;
class QUrl;

// The user guide's window: one page at a time in a text browser, links between pages,
// back, forward and the table of contents. Addresses on the web go to the desktop's
// browser; nothing is fetched from the network here.
class HelpWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit HelpWindow(const QString &folder, QWidget *parent = nullptr);

    // Shows page (a file name of the guide, with an optional "#anchor").
    void showPage(const QString &page);

    QString folder() const { return m_folder; }
    QTextBrowser *browser() const { return m_browser; }

    // The window in use, if any.
    static HelpWindow *current();

private:
    void sourceChanged(const QUrl &url);

    QString m_folder;
    QTextBrowser *m_browser = nullptr;
    QAction *m_back = nullptr;
    QAction *m_forward = nullptr;
};

// Opens page of the guide in folder over parent, reusing the help window when one is
// open. When the folder or the page is missing the user is told and nothing opens;
// returns whether the page is shown.
bool showHelp(QWidget *parent, const QString &folder, const QString &page);

// Connects the help window to the program's help entries.
void installHelp();
