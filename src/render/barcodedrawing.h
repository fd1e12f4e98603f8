#pragma once

#include <QString>

class QPainter;

// Draws a barcode object's barcode with the shared engine (barcodeEngine()) inside
// the box x, y, w, h (twips times the view scale) on the target: the symbology type
// (an index of BarcodeTypes), its data as stored in the object, the human-readable
// text and the type's two options, and the text's font name and size in points.
// The barcode takes the size it needs within the box, measured for the printer so
// that every view shows what will be printed, with its left edge on a whole device
// pixel. Data that cannot be read or that the symbology refuses leaves the place
// empty.
void DrawBarcode(QPainter &target, double x, double y, double w, double h, const QString &data, int type,
    bool showText, bool firstOption, bool secondOption, const QString &fontName, int fontSize);

// Lets the label renderer draw barcode objects through DrawBarcode; start-up calls it
// once, before anything is drawn.
void installBarcodeDrawer();
