/*
 * Holds the two pointers through which document code reaches the designer window and the list
 * data; both start null.
 */
#include "document/designerlink.h"

namespace {
DesignerLink *g_designer = nullptr;
ListLinkService *g_listLink = nullptr;
} // namespace

DesignerLink *designerLink()
{
    return g_designer;
}

void setDesignerLink(DesignerLink *link)
{
    g_designer = link;
}

ListLinkService *listLinkService()
{
    return g_listLink;
}

void setListLinkService(ListLinkService *service)
{
    g_listLink = service;
}
