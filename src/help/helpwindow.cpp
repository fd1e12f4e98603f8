/*
 * Shows guide pages in a single reusable window and reports pages that cannot be found.
 * installHelp puts showHelp behind the program's help entries; showHelp checks the folder and the
 * page, creates or reuses the window, and loads the page into its text browser. Links clicked
 * there come back through anchorClicked, where local pages are checked before they are loaded.
 */
#include "help/helpwindow.h"

#include "help/helppages.h"
#include "shell/message.h"
#include "shell/program.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QPointer>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>

namespace {
// The QPointer turns null when the window is destroyed, whether by closing it or together with its
// parent, so showHelp can tell that it must create a new one.
QPointer<HelpWindow> &openWindow()
{
    static QPointer<HelpWindow> window;
    return window;
}

QString fileOf(const QString &page)
{
    return page.section(QLatin1Char('#'), 0, 0);
}

QUrl urlOf(const QString &folder, const QString &page)
{
    // The anchor is set separately because fromLocalFile would take a '#' as part of the file
    // name. "about.html#get" becomes the file about.html with the fragment "get".
    QUrl url = QUrl::fromLocalFile(QDir(folder).filePath(fileOf(page)));
    const QString anchor = page.section(QLatin1Char('#'), 1);
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    return url;
}

void tellMissing(const QString &page, const QString &where)
{
    // The first steps stand in for the separate electronic manual; its message stays.
    const QString first = page == HelpPages::gettingStarted()
        ? QStringLiteral("전자메뉴얼 파일을 찾을 수 없습니다.")
        : QStringLiteral("도움말 파일을 찾을 수 없습니다.");
    showMessage(MessageIcon::Critical, Program::name(),
        first + QStringLiteral("\n찾아본 곳: ") + where + QStringLiteral("\n프로그램을 다시 설치해 주십시오."));
}
} // namespace

HelpWindow::HelpWindow(const QString &folder, QWidget *parent)
    : QMainWindow(parent, Qt::Window)
    , m_folder(folder)
{
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(Program::name() + QStringLiteral(" 도움말"));
    resize(960, 720);

    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("txtHelp"));
    // Pages of the guide open here; anything else (the web, mail) goes to the desktop.
    m_browser->setOpenLinks(false);
    m_browser->setSearchPaths({folder});
    setCentralWidget(m_browser);
    connect(m_browser, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) {
        if (url.isLocalFile() || url.isRelative()) {
            const QUrl target = url.isRelative() ? m_browser->source().resolved(url) : url;
            // toLocalFile leaves out the fragment, so a link to an anchor is checked by its file
            // alone.
            if (QFileInfo(target.toLocalFile()).isFile())
                m_browser->setSource(target);
            else
                tellMissing(target.fileName(), target.toLocalFile());
        } else {
            QDesktopServices::openUrl(url);
        }
    });
    connect(m_browser, &QTextBrowser::sourceChanged, this, &HelpWindow::sourceChanged);

    QToolBar *bar = addToolBar(QStringLiteral("tbHelp"));
    bar->setObjectName(QStringLiteral("tbHelp"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_back = bar->addAction(QStringLiteral("◀ 뒤로"), m_browser, &QTextBrowser::backward);
    m_back->setObjectName(QStringLiteral("cmdBack"));
    m_back->setShortcut(QKeySequence::Back);
    // There is no history yet; the backwardAvailable and forwardAvailable signals switch both
    // buttons from here on.
    m_back->setEnabled(false);
    m_forward = bar->addAction(QStringLiteral("앞으로 ▶"), m_browser, &QTextBrowser::forward);
    m_forward->setObjectName(QStringLiteral("cmdForward"));
    m_forward->setShortcut(QKeySequence::Forward);
    m_forward->setEnabled(false);
    QAction *home = bar->addAction(QStringLiteral("차례"), this, [this] { showPage(HelpPages::contents()); });
    home->setObjectName(QStringLiteral("cmdHome"));
    home->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Home));
    bar->addSeparator();
    QAction *close = bar->addAction(QStringLiteral("닫기"), this, &QWidget::close);
    close->setObjectName(QStringLiteral("cmdClose"));
    close->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QAction::setEnabled);
}

void HelpWindow::showPage(const QString &page)
{
    m_browser->setSource(urlOf(m_folder, page));
}

HelpWindow *HelpWindow::current()
{
    return openWindow();
}

void HelpWindow::sourceChanged(const QUrl &)
{
    // The signal arrives after the page is loaded, so this is the title of the new page. A page
    // without one gets the plain window title.
    const QString title = m_browser->documentTitle();
    setWindowTitle(title.isEmpty() ? Program::name() + QStringLiteral(" 도움말")
                                   : title + QStringLiteral(" - ") + Program::name() + QStringLiteral(" 도움말"));
}

bool showHelp(QWidget *parent, const QString &folder, const QString &page)
{
    if (folder.isEmpty()) {
        tellMissing(page, helpFolderCandidates().join(QStringLiteral(", ")));
        return false;
    }
    // The page is checked before the window is touched, so a missing page leaves an open help
    // window as it was.
    const QString file = QDir(folder).filePath(fileOf(page));
    if (!QFileInfo(file).isFile()) {
        tellMissing(page, file);
        return false;
    }
    QPointer<HelpWindow> &window = openWindow();
    // A window keeps the folder it was created with, so another folder needs a new window.
    // deleteLater destroys the old one only later; until then the QPointer would still hold it,
    // hence the explicit reset.
    if (window && window->folder() != folder) {
        window->close();
        window->deleteLater();
        window = nullptr;
    }
    if (!window) {
        // Owned by the top-level window of the caller, not by the widget that asked, so a
        // short-lived child widget does not take the help window with it.
        window = new HelpWindow(folder, parent ? parent->window() : nullptr);
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->showPage(page);
    window->show();
    window->raise();
    window->activateWindow();
    return true;
}

void installHelp()
{
    // The folder is looked up at each call, not once at start-up. The result of showHelp is
    // dropped, as it has already told the user about a failure.
    helpOpener() = [](QWidget *parent, const QString &page) { showHelp(parent, helpFolder(), page); };
}
