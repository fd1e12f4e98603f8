/*
 * Holds the one DesignerDialogs instance, created on the first call.
 */
#include "designer/designerhooks.h"

DesignerDialogs &designerDialogs()
{
    static DesignerDialogs dialogs;
    return dialogs;
}
