#include "render/barcodeengine.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QVarLengthArray>

#include <zint.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

constexpr double TwipsPerInch = 1440.0;
// zint's vector output measures 2 units per module at scale 1.
constexpr double ZintUnitsPerModule = 2.0;
// Font metrics are taken once at this pixel size and scaled.
constexpr double ReferencePixels = 100.0;
constexpr double MaxPixels = 1 << 24;

enum class Family {
    Linear, // bars of one height, our own text centred below
    EanUpc, // guard bars, digits in groups, add-on with its digits above
    Gs1, // GS1-128: FNC1 first, then the data
    Codabar, // start and stop characters added when the data has none
};

struct Symbology
{
    int zint;
    Family family;
    bool upc; // UPC-A and UPC-E: digits outside the bars may be small
};

// Index = the program's type code (BarcodeTypes).
// clang-format off
const std::array<Symbology, 24> Symbologies = {{
    {BARCODE_CODE39,   Family::Linear,  false}, // CODE 39
    {BARCODE_C25IND,   Family::Linear,  false}, // 2 of 5: the bars-only (industrial) code
    {BARCODE_C25INTER, Family::Linear,  false}, // Interleaved 2 of 5
    {BARCODE_CODABAR,  Family::Codabar, false}, // Codabar
    {BARCODE_CODE93,   Family::Linear,  false}, // CODE 93, both check characters by zint
    {BARCODE_UPCA,     Family::EanUpc,  true},  // UPC-A
    {BARCODE_UPCA,     Family::EanUpc,  true},  // UPC-A + 2
    {BARCODE_UPCA,     Family::EanUpc,  true},  // UPC-A + 5
    {BARCODE_UPCE,     Family::EanUpc,  true},  // UPC-E
    {BARCODE_UPCE,     Family::EanUpc,  true},  // UPC-E + 2
    {BARCODE_UPCE,     Family::EanUpc,  true},  // UPC-E + 5
    {BARCODE_EANX,     Family::EanUpc,  false}, // EAN-13
    {BARCODE_EANX,     Family::EanUpc,  false}, // EAN-13 + 2
    {BARCODE_EANX,     Family::EanUpc,  false}, // EAN-13 + 5
    {BARCODE_EANX,     Family::EanUpc,  false}, // EAN-8
    {BARCODE_EANX,     Family::EanUpc,  false}, // EAN-8 + 2
    {BARCODE_EANX,     Family::EanUpc,  false}, // EAN-8 + 5
    {BARCODE_GS1_128,  Family::Gs1,     false}, // EAN-128 A
    {BARCODE_GS1_128,  Family::Gs1,     false}, // EAN-128 B
    {BARCODE_GS1_128,  Family::Gs1,     false}, // EAN-128 C
    {BARCODE_POSTNET,  Family::Linear,  false}, // POSTNET
    {BARCODE_CODE128,  Family::Linear,  false}, // CODE-128 A: zint picks the code sets
    {BARCODE_CODE128B, Family::Linear,  false}, // CODE-128 B: code set B (A only for control characters)
    {BARCODE_CODE128,  Family::Linear,  false}, // CODE-128 C: zint picks the code sets
}};
// clang-format on

QFont referenceFont(const QString &name)
{
    QFont font(name);
    font.setPixelSize(int(ReferencePixels));
    return font;
}

bool isCodabarStartStop(QChar c)
{
    const QChar upper = c.toUpper();
    return upper >= u'A' && upper <= u'D';
}

} // namespace

// One encoded barcode in modules: bars and texts as zint placed them, kept until
// the data or the settings that shape it change.
struct BarcodeEngine::Symbol
{
    int type = -1;
    QString data;
    QString addOn;
    bool text = false;
    bool code39StartStop = false;
    bool upcSmallFont = false;

    bool valid = false;
    Family family = Family::Linear;
    double widthModules = 0;

    struct Bar
    {
        double x = 0; // modules
        double width = 0;
        // Linear: top and bottom as parts of the bar height. EAN/UPC: the row they
        // start in and whether they descend as guard bars.
        double top = 0;
        double bottom = 1;
        bool addOnRow = false;
        bool guard = false;
    };
    std::vector<Bar> bars;

    struct Text
    {
        QString text;
        double x = 0; // modules; the anchor halign refers to
        int halign = 0; // 0 centre, 1 left, 2 right
        double room = 0; // modules across the text may take
        double sizeRatio = 1; // of the main text size
        bool addOnRow = false;
    };
    std::vector<Text> texts;
};

struct BarcodeEngine::Layout
{
    double module = 0; // device pixels
    double width = 0;
    double height = 0;
    double barsBottom = 0;
    double guardBottom = 0;
    double addOnTop = 0;
    bool text = false;
    double textTop = 0;
    double fontPixels = 0;
    double ascent = 0;
};

BarcodeEngine::BarcodeEngine() = default;
BarcodeEngine::~BarcodeEngine() = default;

void BarcodeEngine::setPrinterResolution(int dpi)
{
    if (dpi > 0)
        m_printerResolution = dpi;
}

const BarcodeEngine::Symbol *BarcodeEngine::symbol()
{
    const bool text = TextAlign == 1;
    if (m_symbol && m_symbol->type == BarcodeType && m_symbol->data == Data && m_symbol->addOn == AddOnData
        && m_symbol->text == text && m_symbol->code39StartStop == ShowCode39StartStop
        && m_symbol->upcSmallFont == UpcSmallFont)
        return m_symbol->valid ? m_symbol.get() : nullptr;

    auto s = std::make_unique<Symbol>();
    s->type = BarcodeType;
    s->data = Data;
    s->addOn = AddOnData;
    s->text = text;
    s->code39StartStop = ShowCode39StartStop;
    s->upcSmallFont = UpcSmallFont;
    m_symbol = std::move(s);
    Symbol &sym = *m_symbol;
    if (BarcodeType < 0 || BarcodeType >= int(Symbologies.size()))
        return nullptr;
    const Symbology &info = Symbologies[size_t(BarcodeType)];
    sym.family = info.family;

    QString input = Data;
    int inputMode = UNICODE_MODE;
    switch (info.family) {
    case Family::EanUpc:
        if (!AddOnData.isEmpty())
            input += u'+' + AddOnData;
        break;
    case Family::Gs1:
        // The data carries no application identifiers: it is encoded whole after
        // the leading FNC1. zint wants its first two characters as an AI in
        // brackets, which gives the same symbol; the AI rules are not checked.
        if (Data.size() < 2 || Data.contains(u'[') || Data.contains(u']'))
            return nullptr;
        input = u'[' + Data.left(2) + u']' + Data.mid(2);
        inputMode = GS1_MODE | GS1NOCHECK_MODE;
        break;
    case Family::Codabar:
        if (Data.isEmpty() || !isCodabarStartStop(Data.front()) || !isCodabarStartStop(Data.back()))
            input = u'A' + Data + u'A';
        break;
    case Family::Linear:
        break;
    }

    const QByteArray bytes = input.toUtf8();
    std::unique_ptr<zint_symbol, void (*)(zint_symbol *)> z(ZBarcode_Create(), ZBarcode_Delete);
    if (!z || bytes.isEmpty())
        return nullptr;
    z->symbology = info.zint;
    z->input_mode = inputMode;
    // Only EAN and UPC take zint's text: its groups and the room left beside the bars.
    z->show_hrt = info.family == Family::EanUpc && text ? 1 : 0;
    const int rc = ZBarcode_Encode_and_Buffer_Vector(
        z.get(), reinterpret_cast<const unsigned char *>(bytes.constData()), int(bytes.size()), 0);
    if (rc >= ZINT_ERROR || !z->vector || z->vector->width <= 0)
        return nullptr;

    sym.widthModules = z->vector->width / ZintUnitsPerModule;
    // EAN/UPC: main bars end at zint's symbol height, guard bars below it. Others:
    // the bars fill zint's whole height (POSTNET's short bars are a part of it).
    const double barHeight
        = info.family == Family::EanUpc ? double(z->height) * ZintUnitsPerModule : double(z->vector->height);
    if (!(barHeight > 0))
        return nullptr;
    constexpr double tolerance = 0.5;
    // Linear symbologies have no hexagons or circles; zint draws those only for
    // matrix codes.
    for (const zint_vector_rect *r = z->vector->rectangles; r; r = r->next) {
        Symbol::Bar bar;
        bar.x = r->x / ZintUnitsPerModule;
        bar.width = r->width / ZintUnitsPerModule;
        if (info.family == Family::EanUpc) {
            bar.addOnRow = r->y > tolerance;
            bar.guard = r->y + r->height > barHeight + tolerance;
        } else {
            bar.top = r->y / barHeight;
            bar.bottom = (r->y + r->height) / barHeight;
        }
        sym.bars.push_back(bar);
    }

    if (text && info.family == Family::EanUpc) {
        double mainSize = 0;
        for (const zint_vector_string *t = z->vector->strings; t; t = t->next)
            mainSize = std::max(mainSize, double(t->fsize));
        for (const zint_vector_string *t = z->vector->strings; t; t = t->next) {
            Symbol::Text item;
            item.text = QString::fromUtf8(reinterpret_cast<const char *>(t->text), t->length);
            item.x = t->x / ZintUnitsPerModule;
            item.halign = t->halign;
            item.sizeRatio = mainSize > 0 ? t->fsize / mainSize : 1.0;
            item.addOnRow = t->y < barHeight / 2;
            sym.texts.push_back(item);
        }
        // UPC's digits outside the bars in the main size need the room of a digit
        // beside the bars, as EAN-13's first digit has.
        if (info.upc && !UpcSmallFont) {
            double extraLeft = 0;
            double extraRight = 0;
            for (Symbol::Text &item : sym.texts) {
                if (item.sizeRatio >= 1)
                    continue;
                item.sizeRatio = 1;
                const double needed = item.text.size() * 7.0 - 1.0;
                if (item.halign == 2)
                    extraLeft = std::max(extraLeft, needed - item.x);
                else if (item.halign == 1)
                    extraRight = std::max(extraRight, item.x + needed - sym.widthModules);
            }
            // Whole modules, so that bars stay on whole dots.
            extraLeft = std::ceil(extraLeft);
            extraRight = std::ceil(extraRight);
            for (Symbol::Bar &bar : sym.bars)
                bar.x += extraLeft;
            for (Symbol::Text &item : sym.texts)
                item.x += extraLeft;
            sym.widthModules += extraLeft + extraRight;
        }
        for (Symbol::Text &item : sym.texts) {
            // A group of digits keeps to the seven modules of each digit (zint's own
            // suggestion is wider and lets a large font run into the guard bars);
            // a digit outside the bars keeps to the space beside them.
            if (item.halign == 2)
                item.room = item.x;
            else if (item.halign == 1)
                item.room = sym.widthModules - item.x;
            else
                item.room = item.text.size() * 7.0 - 1.0;
        }
    } else if (text) {
        Symbol::Text item;
        if (BarcodeType == 0) {
            // zint writes Code 39's text with its start and stop characters.
            item.text = QString::fromUtf8(reinterpret_cast<const char *>(z->text));
            if (!ShowCode39StartStop && item.text.size() >= 2 && item.text.front() == u'*'
                && item.text.back() == u'*')
                item.text = item.text.mid(1, item.text.size() - 2);
        } else {
            item.text = Data;
        }
        item.x = sym.widthModules / 2;
        item.room = sym.widthModules;
        if (!item.text.isEmpty())
            sym.texts.push_back(item);
    }
    sym.valid = true;
    return m_symbol.get();
}

bool BarcodeEngine::layout(const Symbol &s, double dpi, double w, double h, Layout &out) const
{
    if (!(dpi > 0) || !(s.widthModules > 0))
        return false;
    const double widthPixels = w * dpi / TwipsPerInch;
    const double heightPixels = h * dpi / TwipsPerInch;
    // Boxes beyond any page (read from a damaged file) draw nothing.
    if (!(widthPixels > 0) || !(heightPixels > 0) || widthPixels > MaxPixels || heightPixels > MaxPixels)
        return false;

    // The widest module that fits the box; on a printer a whole number of dots and
    // never less than one, however narrow the box.
    double module = widthPixels / s.widthModules;
    if (PixelAlign)
        module = std::max(1.0, std::floor(module + 1e-6));
    out.module = module;
    out.width = module * s.widthModules;
    out.height = heightPixels;

    const double gap = module;
    double textHeight = 0;
    out.text = !s.texts.empty();
    if (out.text) {
        const QFontMetricsF metrics(referenceFont(FontName));
        const double heightPerPixel = (metrics.ascent() + metrics.descent()) / ReferencePixels;
        double pixels = std::max(0.0, FontSize) * dpi / 72.0;
        // A font too big for the box is made smaller, as text lines are: the text
        // takes at most half the height, and its line fits the room zint leaves.
        if (heightPerPixel > 0)
            pixels = std::min(pixels, (heightPixels / 2 - gap) / heightPerPixel);
        for (const Symbol::Text &item : s.texts) {
            const double advance = metrics.horizontalAdvance(item.text) / ReferencePixels * item.sizeRatio;
            if (advance > 0 && item.room > 0)
                pixels = std::min(pixels, item.room * module / advance);
        }
        if (pixels > 0 && heightPerPixel > 0) {
            out.fontPixels = pixels;
            out.ascent = metrics.ascent() / ReferencePixels * pixels;
            textHeight = heightPerPixel * pixels;
        } else {
            out.text = false;
        }
    }

    if (s.family == Family::EanUpc) {
        // Guard bars reach half-way into the digits, as the standard draws them.
        const double descent = out.text ? gap + textHeight / 2 : std::min(5 * module, heightPixels / 4);
        out.barsBottom = heightPixels - (out.text ? gap + textHeight : descent);
        out.guardBottom = out.barsBottom + descent;
        out.addOnTop = out.text ? textHeight + gap : descent;
    } else {
        out.barsBottom = heightPixels - (out.text ? gap + textHeight : 0);
        out.guardBottom = out.barsBottom;
    }
    out.textTop = out.barsBottom + gap;
    return out.barsBottom > 0;
}

bool BarcodeEngine::measure(double dpi, double w, double h)
{
    m_actual = QRectF();
    const Symbol *s = symbol();
    Layout l;
    if (!s || !layout(*s, dpi, w, h, l))
        return false;
    m_actual = QRectF(0, 0, l.width * TwipsPerInch / dpi, l.height * TwipsPerInch / dpi);
    return true;
}

bool BarcodeEngine::Draw(QPainter &target, double x, double y, double w, double h)
{
    QPaintDevice *device = target.device();
    const Symbol *s = symbol();
    if (!device || !s || !std::isfinite(x) || !std::isfinite(y))
        return false;
    // The layout goes by the horizontal resolution; on a device whose dots are not
    // square its heights are stretched to the vertical one.
    const double dpiX = device->logicalDpiX();
    const double dpiY = device->logicalDpiY() > 0 ? device->logicalDpiY() : dpiX;
    Layout l;
    if (!layout(*s, dpiX, w, h * dpiX / dpiY, l))
        return false;
    const double sy = dpiY / dpiX;
    const double x0 = x * dpiX / TwipsPerInch;
    const double y0 = y * dpiY / TwipsPerInch;

    target.save();
    target.setRenderHint(QPainter::Antialiasing, false);
    // The pen and brush are set once for all bars: filling each bar with its own colour
    // makes a PDF write the colour state out again around every bar. Each bar stays a
    // fill of its own, which renderers snap to the pixels as one rectangle.
    QVarLengthArray<QRectF, 128> bars;
    for (const Symbol::Bar &bar : s->bars) {
        double top;
        double bottom;
        if (s->family == Family::EanUpc) {
            top = bar.addOnRow ? l.addOnTop : 0;
            bottom = bar.guard ? l.guardBottom : l.barsBottom;
        } else {
            top = bar.top * l.barsBottom;
            bottom = bar.bottom * l.barsBottom;
        }
        if (bottom > top)
            bars.append(QRectF(x0 + bar.x * l.module, y0 + top * sy, bar.width * l.module, (bottom - top) * sy));
    }
    if (!bars.isEmpty()) {
        target.setPen(Qt::NoPen);
        target.setBrush(Qt::black);
        for (const QRectF &bar : bars)
            target.drawRect(bar);
    }

    if (l.text) {
        target.setPen(Qt::black);
        QFont font(FontName);
        for (const Symbol::Text &item : s->texts) {
            // Points that give the laid-out pixel size on this device.
            font.setPointSizeF(l.fontPixels * item.sizeRatio * 72.0 / dpiX);
            target.setFont(font);
            const double advance = QFontMetricsF(font, device).horizontalAdvance(item.text);
            double left = x0 + item.x * l.module;
            if (item.halign == 0)
                left -= advance / 2;
            else if (item.halign == 2)
                left -= advance;
            // Small digits share the baseline of the others.
            const double baseline = y0 + ((item.addOnRow ? 0 : l.textTop) + l.ascent) * sy;
            target.drawText(QPointF(left, baseline), item.text);
        }
    }
    target.restore();
    return true;
}

BarcodeEngine &barcodeEngine()
{
    static BarcodeEngine engine;
    return engine;
}
