/*
 * Wires the program together by calling the install function of each part in turn. Nothing here
 * remembers an earlier run, so a second call would run every installer again; a new part needs its
 * header and its call added here.
 */
#include "programparts.h"

#include "designer/designerstart.h"
#include "dialogs/frmbarcodetool.h"
#include "dialogs/frmfieldinput.h"
#include "dialogs/frmimagetool.h"
#include "dialogs/frmproptext.h"
#include "dialogs/pickerdialogs.h"
#include "document/designfiledialogs.h"
#include "help/helpwindow.h"
#include "listdata/listmerge.h"
#include "listdata/listsourcedialogs.h"
#include "listmanager/frmdatainput.h"
#include "print/printcommands.h"
#include "render/barcodedrawing.h"

void installProgramParts()
{
    installDesignFileDialogs();
    installBarcodeDrawer();
    installListMerge();
    installListSourceDialogs();
    installListManager();
    installDesigner();
    installPrintWindows();
    installTextPropertyDialog();
    installFieldInput();
    installBarcodeDialogs();
    installPickerDialogs();
    installImageTool();
    installHelp();
}
