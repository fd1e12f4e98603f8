#pragma once

#include "document/designdocument.h"

#include <QString>

// What the design file and the label catalog ask of the designer window. The designer
// registers itself when it is created; until then there is no surface to lay out or
// repaint, and these calls are skipped.
class DesignerLink
{
public:
    virtual ~DesignerLink() = default;
    // Empties the object list of the surface.
    virtual void ClearDesign() = 0;
    // Lays out the surface for the design's sheet and selects object 0.
    virtual void SetDesign() = 0;
    // Repaints one object (-1: all), clearing the surface first when asked.
    virtual void wlPaintObj(int index, bool clear) = 0;
    // Refreshes the data list panel.
    virtual void RefreshDataList() = 0;
    // Ends in-place text editing, writing the edited text back.
    virtual void EndRtfInput() = 0;
    // The status panel "keyLabelStyle": the sheet's name.
    virtual void setLabelStyleText(const QString &sheetName) = 0;
};

DesignerLink *designerLink();
void setDesignerLink(DesignerLink *link);

// The list data's side: the design stores the link, the list data owns the open list.
// Registered by the list data; until then the design keeps the link values itself.
class ListLinkService
{
public:
    virtual ~ListLinkService() = default;
    // Closes the linked list and clears the link.
    virtual void wlCloseDataList() = 0;
    // Replaces the open list by the link read from a design file: closes the list open
    // now and, when the link is used, reopens the stored one; reports its own failures
    // and leaves the design without a list then.
    virtual bool reopenStoredLink(const DesignListLink &link) = 0;
    // Refreshes the list status of the designer.
    virtual void wlRefreshDataStatus() = 0;
    // The link as it stands now (the list manager may have changed the filter).
    virtual DesignListLink currentLink() const = 0;
};

ListLinkService *listLinkService();
void setListLinkService(ListLinkService *service);
