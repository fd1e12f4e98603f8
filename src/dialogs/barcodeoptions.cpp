/*
 * Puts a barcode type's option boxes and hint onto the widgets passed in. The two public overloads
 * differ only in how they read the chosen row; a missing list counts as -1, which hides both boxes
 * and empties the hint.
 */
#include "dialogs/barcodeoptions.h"

#include "dialogs/barcodeinput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>

namespace {

int showOptions(int type, QCheckBox *firstOption, QCheckBox *secondOption, QLabel *hint)
{
    const BarcodeOptionBoxes boxes = barcodeOptionBoxes(type);
    const auto show = [](QCheckBox *box, bool shown, const QString &caption) {
        if (!box)
            return;
        // Cleared on every call, even for an unchanged type, so saved ticks have to be restored
        // afterwards.
        box->setChecked(false);
        if (shown)
            box->setText(caption);
        box->setVisible(shown);
    };
    show(firstOption, boxes.firstShown, boxes.firstCaption);
    show(secondOption, boxes.secondShown, boxes.secondCaption);
    if (hint)
        hint->setText(barcodeHelpText(type));
    return type;
}

} // namespace

int ShowBarcodeOptions(
    const QListWidget *typeList, QCheckBox *firstOption, QCheckBox *secondOption, QLabel *hint)
{
    return showOptions(typeList ? typeList->currentRow() : -1, firstOption, secondOption, hint);
}

int ShowBarcodeOptions(
    const QComboBox *typeList, QCheckBox *firstOption, QCheckBox *secondOption, QLabel *hint)
{
    return showOptions(typeList ? typeList->currentIndex() : -1, firstOption, secondOption, hint);
}
