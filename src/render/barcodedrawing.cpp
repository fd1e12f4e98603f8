/*
 * Draws one barcode in three steps on the shared engine: set its properties, measure the symbol
 * for the printer, then paint it at the measured size. The data is prepared first, so a value that
 * cannot be read leaves the engine untouched. GetActualRect() has a size to give only after
 * measure() has succeeded.
 */
#include "render/barcodedrawing.h"

#include "document/scalevalues.h"
#include "render/barcodedata.h"
#include "render/barcodeengine.h"
#include "render/renderstate.h"

#include <QPaintDevice>
#include <QPainter>

#include <cmath>

namespace {
constexpr int Code39Type = 0;
constexpr int FirstUpcType = 5;
constexpr int LastUpcType = 10;
} // namespace

void DrawBarcode(QPainter &target, double x, double y, double w, double h, const QString &data, int type,
    bool showText, bool firstOption, bool secondOption, const QString &fontName, int fontSize)
{
    QPaintDevice *device = target.device();
    if (!device || device->logicalDpiX() <= 0)
        return;
    const std::optional<PreparedBarcodeData> prepared = PrepareBarcodeData(data, type, secondOption);
    if (!prepared)
        return;

    const double viewScale = sharedScale().ViewScale > 0 ? double(sharedScale().ViewScale) : 1.0;
    BarcodeEngine &engine = barcodeEngine();
    engine.BarcodeType = type;
    engine.TextAlign = showText ? 1 : 2;
    if (type == Code39Type)
        engine.ShowCode39StartStop = firstOption;
    // Types other than CODE 39 and UPC leave both properties as the last drawing set them; the
    // engine does not use them for those types.
    if (type >= FirstUpcType && type <= LastUpcType)
        engine.UpcSmallFont = firstOption;
    engine.Data = prepared->main;
    engine.AddOnData = prepared->addOn;
    engine.FontName = fontName;
    engine.FontSize = fontSize * viewScale;
    engine.PixelAlign = true;

    // Sizing on the printer. The box is scaled by the view; measuring at the
    // printer's resolution divided by the view scale gives every zoom the very
    // modules the printer will print.
    const bool printer = renderState().PrinterMode;
    // For example, at view scale 2 a box of 2880 twips measured at 600 / 2 = 300 dpi takes 600
    // dots, as 1440 twips do at 600 dpi.
    const double printerDpi = printer ? device->logicalDpiX() : engine.printerResolution();
    if (!engine.measure(printerDpi / viewScale, w, h))
        return;
    const QRectF actual = engine.GetActualRect();

    // Measuring needed whole printer dots, but on screen the same modules are fractions: 3 dots at
    // 600 dpi are 0.48 pixels at 96 dpi. Alignment there would raise them to 1 and widen the
    // barcode.
    engine.PixelAlign = printer;
    const double twipsPerPixel = 1440.0 / device->logicalDpiX();
    // At 96 dpi a pixel is 15 twips, so x = 100 moves to 105.
    const double left = std::nearbyint(x / twipsPerPixel) * twipsPerPixel;
    engine.Draw(target, left, y, actual.width(), actual.height());
}

void installBarcodeDrawer()
{
    setBarcodeDrawer([](QPainter &target, const BarcodeRequest &request) {
        DrawBarcode(target, request.x, request.y, request.w, request.h, request.data, request.type,
            request.showText, request.firstOption, request.secondOption, request.fontName, request.fontSize);
    });
}
