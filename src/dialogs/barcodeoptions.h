#pragma once

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;

// Shows the option boxes and the hint of the type chosen in a barcode type list: both
// boxes are hidden and cleared, then CODE 39 shows both ("시작/끝 기호", "판독문자")
// and Interleaved 2 of 5 the second ("판독문자"); the hint tells what data the type
// takes. Returns the chosen type (-1 when none is chosen). The barcode dialog and the
// designer's barcode bar share it.
int ShowBarcodeOptions(
    const QListWidget *typeList, QCheckBox *firstOption, QCheckBox *secondOption, QLabel *hint);
int ShowBarcodeOptions(
    const QComboBox *typeList, QCheckBox *firstOption, QCheckBox *secondOption, QLabel *hint);
