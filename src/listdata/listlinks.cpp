/*
 * Keeps process-wide pointers to three interfaces and one callable, set and fetched through the
 * functions below; the pointers are null until set and are never deleted here, so whoever sets one
 * keeps charge of the object's lifetime.
 */
#include "listdata/listlinks.h"

namespace {
ListSourceUi *g_ui = nullptr;
ListDesignerView *g_designer = nullptr;
ListManagerLink *g_manager = nullptr;
// Built on first use, so a setter called during static initialisation finds it ready.
PrintRangeReset &printRangeReset()
{
    static PrintRangeReset reset;
    return reset;
}
} // namespace

ListSourceUi *listSourceUi()
{
    return g_ui;
}

void setListSourceUi(ListSourceUi *ui)
{
    g_ui = ui;
}

ListDesignerView *listDesignerView()
{
    return g_designer;
}

void setListDesignerView(ListDesignerView *view)
{
    g_designer = view;
}

ListManagerLink *listManagerLink()
{
    return g_manager;
}

void setListManagerLink(ListManagerLink *link)
{
    g_manager = link;
}

void setPrintRangeReset(PrintRangeReset reset)
{
    printRangeReset() = std::move(reset);
}

void resetPrintRange()
{
    if (printRangeReset())
        printRangeReset()();
}
