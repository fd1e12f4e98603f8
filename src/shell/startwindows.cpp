#include "shell/startwindows.h"

#include "shell/activemainwindow.h"
#include "shell/frmabout.h"
#include "shell/program.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>

namespace {
StartWindowFactory &factoryFor(StartWindow which)
{
    static StartWindowFactory designer;
    static StartWindowFactory listManager;
    static StartWindowFactory none;
    switch (which) {
    case StartWindow::Designer:
        return designer;
    case StartWindow::ListManager:
        return listManager;
    case StartWindow::None:
        break;
    }
    return none;
}

StartFileOpener &openerFor(StartWindow which)
{
    static StartFileOpener designer;
    static StartFileOpener listManager;
    static StartFileOpener none;
    switch (which) {
    case StartWindow::Designer:
        return designer;
    case StartWindow::ListManager:
        return listManager;
    case StartWindow::None:
        break;
    }
    return none;
}

// Stands in for a main window whose own window is not part of this build yet.
QWidget *plainMainWindow(const QString &caption, bool maximized)
{
    auto *window = new QMainWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(caption);
    QMenu *file = window->menuBar()->addMenu(QStringLiteral("파일(&F)"));
    file->addAction(QStringLiteral("끝내기(&X)"), window, &QWidget::close);
    QMenu *help = window->menuBar()->addMenu(QStringLiteral("도움말(&H)"));
    help->addAction(QStringLiteral("솔빛 정보(&A)..."), window, [window] { frmAbout::showAbout(window); });
    // The size it keeps where nothing maximises windows.
    window->resize(1024, 700);
    if (maximized)
        window->setWindowState(Qt::WindowMaximized);
    return window;
}
} // namespace

void setStartWindowFactory(StartWindow which, StartWindowFactory factory)
{
    if (which != StartWindow::None)
        factoryFor(which) = std::move(factory);
}

QWidget *OpenStartWindow(StartWindow which)
{
    QWidget *window = nullptr;
    switch (which) {
    case StartWindow::Designer:
        window = factoryFor(which) ? factoryFor(which)() : plainMainWindow(Program::name(), true);
        break;
    case StartWindow::ListManager:
        window
            = factoryFor(which) ? factoryFor(which)() : plainMainWindow(QStringLiteral("목록 관리"), false);
        break;
    case StartWindow::None:
        return nullptr;
    }
    if (!window)
        return nullptr;
    setActiveMainWindow(window);
    if (!window->isVisible())
        window->show();
    return window;
}

void setStartFileOpener(StartWindow which, StartFileOpener opener)
{
    if (which != StartWindow::None)
        openerFor(which) = std::move(opener);
}

void OpenFileFromOutside(const QString &path)
{
    if (!namesStartFile(path))
        return;
    // A dialog is open (a sheet being chosen, a question): the file waits until it is
    // answered, so it never changes what the dialog works on.
    if (QWidget *modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
        QTimer::singleShot(300, qApp, [path] { OpenFileFromOutside(path); });
        return;
    }
    const StartWindow which = ChooseStartWindow(path);
    if (const StartFileOpener &opener = openerFor(which); opener && opener(path))
        return;
    // No window of that kind yet: it starts as it would have from the command line.
    setCommandLineText(path);
    if (QWidget *window = OpenStartWindow(which)) {
        window->raise();
        window->activateWindow();
    }
}
