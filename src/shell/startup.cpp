/*
 * Runs the program from its first call to the event loop. Main sets up application-wide names and
 * handlers, connects the signals of SingleInstance and calls RunStartup, which either ends the
 * program with an exit code or leaves a window or the splash on screen for the loop to serve. The
 * instance lives in Main, so its lock is held until the loop has ended.
 */
#include "shell/startup.h"

#include "shell/activemainwindow.h"
#include "shell/appfolder.h"
#include "shell/barcodetypes.h"
#include "shell/commandline.h"
#include "shell/fonts.h"
#include "shell/frmsplash.h"
#include "shell/message.h"
#include "shell/messagebox.h"
#include "shell/program.h"
#include "shell/singleinstance.h"
#include "shell/startwindows.h"
#include "shell/systemfolders.h"

#include <QApplication>
#include <QFileInfo>
#include <QWidget>

namespace {
// The busy pointer of start-up; back to normal however start-up ends.
class BusyPointer
{
public:
    BusyPointer() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QGuiApplication::restoreOverrideCursor(); }
    // Override cursors form a stack: a copy would restore once more than was set.
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;
};

void bringForward(QWidget *window)
{
    if (!window)
        return;
    // Only the minimised flag is cleared, so a maximised window comes back maximised.
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}
} // namespace

QString alreadyRunningText()
{
    return QStringLiteral("이미 ") + Program::name() + QStringLiteral("이 실행되고 있습니다.");
}

bool CheckSystemFolders(const QString &appFolder)
{
    setAppFolder(appFolder);
    if (checkSystemFolderLayout(AppFolder()) == SystemFolderCheck::Ok)
        return true;
    HideSplash();
    Message message;
    message.icon = MessageIcon::Critical;
    message.title = systemFolderErrorTitle();
    message.text = systemFolderErrorText();
    message.systemModal = true;
    showMessage(message);
    return false;
}

bool CheckSystemFolders()
{
    return CheckSystemFolders(initAppFolder());
}

StartupResult RunStartup(SingleInstance &instance, const QString &commandLine, int *exitCode)
{
    *exitCode = 0;
    // Tried before anything is shown. The path is made absolute here because the running copy may
    // have another working folder; if handing it over fails, the warning below still appears.
    if (!instance.tryLock()) {
        // A file (a double click in the file manager) goes to the running copy, which
        // opens it; only a start without one is refused.
        if (namesStartFile(commandLine)
            && instance.passFileToRunningCopy(QFileInfo(commandLine).absoluteFilePath()))
            return StartupResult::Quit;
        showMessage(MessageIcon::Warning, Program::name(), alreadyRunningText());
        instance.notifyRunningCopy();
        return StartupResult::Quit;
    }

    BusyPointer busy;
    ShowSplash();

    ShowSplashStatus(QStringLiteral("시스템 환경을 읽어 오고 있습니다."));
    if (!CheckSystemFolders()) {
        CloseSplash();
        *exitCode = 1;
        return StartupResult::Quit;
    }

    ShowSplashStatus(QStringLiteral("바코드 기본값을 구성하고 있습니다."));
    InitBarcodeTypes();

    Program::setHelpFile(QStringLiteral("label.html"));

    setCommandLineText(commandLine);
    const StartWindow choice = ChooseStartWindow(commandLine);
    if (choice == StartWindow::None) {
        // Nothing to open: the splash stays until it is clicked or a key closes it.
        frmSplash *splash = splashWindow();
        // Without a splash nothing on screen could end the event loop.
        if (!splash)
            return StartupResult::Quit;
        // exit() has no effect before the event loop runs, so the queued connection lets a splash
        // closed before then still end the program.
        QObject::connect(
            splash, &frmSplash::closed, qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        splash->activateWindow();
        splash->setFocus();
        return StartupResult::Run;
    }

    OpenStartWindow(choice);
    // The designer closes the splash at the end of its own start; nothing else would.
    CloseSplash();
    // OpenStartWindow sets no main window when a factory returns null; the loop would then have
    // nothing to show.
    return ActiveMainWindow() ? StartupResult::Run : StartupResult::Quit;
}

int Main(QApplication &app)
{
    QCoreApplication::setOrganizationName(QStringLiteral("Solbit"));
    QCoreApplication::setApplicationName(QStringLiteral("Solbit"));
    installWidgetMessageHandler();
    installKoreanFontSubstitutions();

    SingleInstance instance;
    // Connected before RunStartup, since taking the lock there starts listening for requests.
    QObject::connect(
        &instance, &SingleInstance::activationRequested, &app, [] { bringForward(ActiveMainWindow()); });
    // Queued, so the file opens from the event loop, not inside the socket's read handler.
    QObject::connect(&instance, &SingleInstance::openRequested, &app, &OpenFileFromOutside, Qt::QueuedConnection);

    int exitCode = 0;
    if (RunStartup(instance, commandLineFromArguments(QCoreApplication::arguments()), &exitCode)
        == StartupResult::Quit)
        return exitCode;
    return app.exec();
}
