/*
 * Empties the list before filling it, so a repeated call adds no duplicates; InitBarcodeTypes must
 * have run, or the names are blank.
 */
#include "shell/barcodetypelist.h"

#include "shell/barcodetypes.h"

#include <QComboBox>
#include <QListWidget>

void FillBarcodeTypeList(QComboBox *list)
{
    list->clear();
    list->addItems(barcodeTypeNames());
}

void FillBarcodeTypeList(QListWidget *list)
{
    list->clear();
    list->addItems(barcodeTypeNames());
}
