#pragma once

#include <QRectF>
#include <QString>

#include <memory>

class QPainter;

// The barcode engine: draws one barcode of the program's symbologies (the index of
// BarcodeTypes) with zint, painted as vectors so a printer or a PDF gets bars, not
// a picture. The drawing sets its properties and then lays the barcode out for a
// box in two steps: measure() finds the size the barcode takes on the printer,
// Draw() paints it at that size on the target.
//
// Lengths are twips (times the view scale, as the caller's boxes are); the engine
// converts them with the resolution of the device it measures for or paints on.
class BarcodeEngine
{
public:
    BarcodeEngine();
    ~BarcodeEngine();
    BarcodeEngine(const BarcodeEngine &) = delete;
    BarcodeEngine &operator=(const BarcodeEngine &) = delete;

    int BarcodeType = 0;
    // 1: the human-readable text under the bars; any other value: no text.
    int TextAlign = 1;
    // CODE 39: the text shows the start and stop characters ("*").
    bool ShowCode39StartStop = false;
    // UPC-A, UPC-E: the digits outside the bars in a smaller font.
    bool UpcSmallFont = false;
    QString Data;
    QString AddOnData; // EAN and UPC add-on, 2 or 5 digits
    QString FontName;
    double FontSize = 10; // points
    // Every bar a whole number of device pixels (for printers, where a bar cut
    // unevenly by the raster would not scan).
    bool PixelAlign = true;

    // Lays the barcode out in a box of w x h twips on a device of dpi dots per inch.
    // False when nothing can be drawn: the symbology refuses the data or the box is
    // empty.
    bool measure(double dpi, double w, double h);
    // The size the last measure() found, in twips, at (0, 0).
    QRectF GetActualRect() const { return m_actual; }

    // Paints the barcode with its top-left corner at (x, y) over w x h twips of the
    // target's device. False when nothing was drawn.
    bool Draw(QPainter &target, double x, double y, double w, double h);

    // The resolution the designer and the preview measure with, so that they show
    // the barcode the printer will print.
    int printerResolution() const { return m_printerResolution; }
    void setPrinterResolution(int dpi);

private:
    struct Symbol;
    struct Layout;
    const Symbol *symbol();
    bool layout(const Symbol &symbol, double dpi, double w, double h, Layout &out) const;

    std::unique_ptr<Symbol> m_symbol;
    QRectF m_actual;
    int m_printerResolution = 600;
};

// The engine every barcode drawing shares.
BarcodeEngine &barcodeEngine();
