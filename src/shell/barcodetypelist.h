#pragma once

class QComboBox;
class QListWidget;

// Clears the list and adds the 24 barcode type names in index order, so a list
// position equals the type code.
void FillBarcodeTypeList(QComboBox *list);
void FillBarcodeTypeList(QListWidget *list);
