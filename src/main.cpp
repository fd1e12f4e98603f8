/*
 * Starts the program: it checks that a display is configured, creates the QApplication, runs the
 * install functions and then hands over to Main(), whose result is the exit code. The installs
 * come before Main() so that they are done when the program proper begins.
 */
#include "designer/designerstart.h"
#include "dialogs/frmproptext.h"
#include "dialogs/pickerdialogs.h"
#include "document/designfiledialogs.h"
#include "listdata/listmerge.h"
#include "listdata/listsourcedialogs.h"
#include "print/printcommands.h"
#include "render/barcodedrawing.h"
#include "shell/qttranslations.h"
#include "shell/startup.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace {
bool displayGiven()
{
    // One non-empty variable is enough. QT_QPA_PLATFORM counts as well, so a run with "offscreen"
    // passes without a screen.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char *value = std::getenv(name);
        if (value && *value)
            return true;
    }
    return false;
}
} // namespace

int main(int argc, char *argv[])
{
    // Without a screen Qt would abort; say what is missing instead.
    if (!displayGiven()) {
        std::fputs("솔빛: 화면(디스플레이)이 없어 실행할 수 없습니다. 그래픽 화면에서 실행해 주십시오 "
                   "(DISPLAY 또는 WAYLAND_DISPLAY가 설정되어 있어야 합니다).\n",
            stderr);
        return 0;
    }
    QApplication app(argc, argv);
    installQtTranslations();
    installDesignFileDialogs();
    installBarcodeDrawer();
    installListMerge();
    installListSourceDialogs();
    installDesigner();
    installPrintWindows();
    installTextPropertyDialog();
    installPickerDialogs();
    return Main(app);
}
