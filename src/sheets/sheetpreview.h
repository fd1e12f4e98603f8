#pragma once

#include <QColor>

class QPaintDevice;
struct LabelSheet;

// The sheet picture of the label catalog and the print dialog: the page scaled into a
// box, its labels in print order, the labels before the start label dotted. All
// lengths below are twips of the box.
struct SheetPreviewLayout
{
    bool valid = false; // false for a sheet without a page size or a box too small
    double scale = 0; // twips per millimetre
    double x0 = 0, y0 = 0; // page origin
    double pageWidth = 0, pageHeight = 0; // drawn page size
    double labelWidth = 0, labelHeight = 0; // drawn label size, whole twips
    double stepX = 0, stepY = 0; // label to label, whole twips
    double gridX = 0, gridY = 0; // first label's corner (not rounded)
};

// The page fitted into a box of the given size, aspect kept, centred on the axis
// with room to spare.
SheetPreviewLayout SheetPreviewGeometry(const LabelSheet &sheet, double boxWidthTwips, double boxHeightTwips);

// The start label: with y = 0, x is the number itself (1 when below 1); otherwise
// (x, y) is a point of the box, and the label under it counts in print order (normal:
// row by row; verticalWay: column by column). 1 outside the page or the grid.
int SheetPreviewStartLabel(
    const LabelSheet &sheet, const SheetPreviewLayout &layout, float x, float y, bool verticalWay);

// Draws the sheet into box (any paint device) and returns the start label, which it
// also stores in sheet.StartLabel. Sets the shared PixelTwipsX/Y to the box's twips
// per pixel, as the shadow of the design surface is measured with them.
int DrawSheetPreview(QPaintDevice *box, LabelSheet &sheet, float x, float y, bool verticalWay = false,
    const QColor &background = Qt::white);
