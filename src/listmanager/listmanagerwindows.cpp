// The list manager as the program wires it: the main window of "/Data", the window
// the list data opens on every list (wlShowDataInput), and the new-list command.
#include "listdata/frmcreatedata.h"
#include "listdata/listlinks.h"
#include "listmanager/frmdatainput.h"
#include "shell/activemainwindow.h"
#include "shell/startwindows.h"

#include <QApplication>
#include <QPointer>

namespace {

QPointer<frmDataInput> &theWindow()
{
    static QPointer<frmDataInput> window;
    return window;
}

frmDataInput *createWindow()
{
    auto *window = new frmDataInput;
    window->setAttribute(Qt::WA_DeleteOnClose);
    theWindow() = window;
    return window;
}

class WindowLink : public ListManagerLink
{
public:
    bool isListManagerLoaded() const override { return theWindow() && theWindow()->isLoaded(); }

    void closeListManager() override
    {
        frmDataInput *window = theWindow();
        if (!window)
            return;
        // The main window stays open (closing it would end the program); it shows the
        // next list when it is opened again.
        if (window == ActiveMainWindow())
            window->Form_Unload();
        else
            window->close();
    }

    void showListManager() override
    {
        frmDataInput *window = theWindow();
        // A window whose user chose to stay (an edit that could not be saved) keeps
        // its record.
        if (window && window->isLoaded() && window->session().isCurrentList()) {
            window->raise();
            window->activateWindow();
            return;
        }
        if (!window)
            window = createWindow();
        window->Form_Load();
        window->show();
        window->raise();
        window->activateWindow();
    }

    void setFormView() override
    {
        if (theWindow())
            theWindow()->mblnModeBrowse = false;
    }
};

} // namespace

frmDataInput *listManagerWindow()
{
    return theWindow();
}

void installListManager()
{
    static WindowLink link;
    setListManagerLink(&link);
    installNewListDialogs();
    // A list handed over by a second start shows the list manager as "/Data" does.
    setStartFileOpener(StartWindow::ListManager, [](const QString &) {
        frmDataInput *window = theWindow();
        if (!window)
            return false;
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        window->show();
        window->raise();
        window->activateWindow();
        return true;
    });
    setStartWindowFactory(StartWindow::ListManager, [] {
        frmDataInput *window = createWindow();
        setActiveMainWindow(window);
        window->Form_Load();
        return static_cast<QWidget *>(window);
    });
}
