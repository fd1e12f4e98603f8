/*
 * Fills the designer's dialog hooks with captureless lambdas that unpack the caller's object or
 * pointers, open the matching dialog and return whether the user confirmed.
 */
#include "dialogs/pickerdialogs.h"

#include "designer/designerhooks.h"
#include "dialogs/frmcolorpicker.h"
#include "dialogs/frmdatetime.h"
#include "dialogs/frmpropline.h"
#include "dialogs/frmreduceratio.h"
#include "document/labelobject.h"

void installPickerDialogs()
{
    DesignerDialogs &dialogs = designerDialogs();
    dialogs.shapeDialog = [](QWidget *parent, LabelObject *object) {
        // Both ends of the range count as shapes; a null object or another type gives false
        // without opening a dialog.
        if (!object || object->Type < qint16(ObjectType::Rectangle)
            || object->Type > qint16(ObjectType::Line))
            return false;
        return wlProperty(parent, object->Type, object->Tag, object->Tag2, object->Tag3, object->ColorF,
            object->ColorB, object->Cont);
    };
    dialogs.GetColor = [](QWidget *parent, const QPoint &at, qint32 *color) {
        bool chosen = false;
        const qint32 result = GetColor(color ? *color : 0, at, parent, &chosen);
        // The caller's colour changes on a confirmed choice alone; with a null color the palette
        // starts from 0.
        if (chosen && color)
            *color = result;
        return chosen;
    };
    dialogs.wlGetDateTime = [](QWidget *parent) {
        return wlGetDateTime(parent);
    };
    dialogs.wlGetReduce = [](QWidget *parent, float viewScale, int *percent) {
        int chosen = 0;
        if (!wlGetReduce(parent, viewScale, chosen))
            return false;
        if (percent)
            *percent = chosen;
        return true;
    };
}
