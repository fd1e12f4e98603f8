/*
 * Holds the table of barcode types and hands out its names in table order. Until it is filled, the
 * array has 24 entries with empty names, so the names are of use only after InitBarcodeTypes.
 */
#include "shell/barcodetypes.h"

std::array<BarcodeType, BarcodeTypeCount> BarcodeTypes;

// Values stand in the order of the struct's members: UPC-A + 2, at index 6, has one check
// character, a main length of 12 and 2 add-on digits. A row's position is its type code, so moving
// or inserting one changes what the codes after it mean.
void InitBarcodeTypes()
{
    // clang-format off
    BarcodeTypes = {{
        {QStringLiteral("CODE 39"),            1,  0, 0, true},
        {QStringLiteral("2 of 5"),             0,  0, 0, false},
        {QStringLiteral("Interleaved 2 of 5"), -1, 0, 0, false},
        {QStringLiteral("Codabar"),            0,  0, 0, false},
        {QStringLiteral("CODE 93"),            -2, 0, 0, false},
        {QStringLiteral("UPC-A"),              1, 12, 0, false},
        {QStringLiteral("UPC-A + 2"),          1, 12, 2, false},
        {QStringLiteral("UPC-A + 5"),          1, 12, 5, false},
        {QStringLiteral("UPC-E"),              1,  7, 0, false},
        {QStringLiteral("UPC-E + 2"),          1,  7, 2, false},
        {QStringLiteral("UPC-E + 5"),          1,  7, 5, false},
        {QStringLiteral("EAN-13"),             1, 13, 0, false},
        {QStringLiteral("EAN-13 + 2"),         1, 13, 2, false},
        {QStringLiteral("EAN-13 + 5"),         1, 13, 5, false},
        {QStringLiteral("EAN-8"),              1,  8, 0, false},
        {QStringLiteral("EAN-8 + 2"),          1,  8, 2, false},
        {QStringLiteral("EAN-8 + 5"),          1,  8, 5, false},
        {QStringLiteral("EAN-128 A"),          0,  0, 0, false},
        {QStringLiteral("EAN-128 B"),          0,  0, 0, false},
        {QStringLiteral("EAN-128 C"),          0,  0, 0, false},
        {QStringLiteral("POSTNET"),            0,  0, 0, false},
        {QStringLiteral("CODE-128 A"),         0,  0, 0, true},
        {QStringLiteral("CODE-128 B"),         0,  0, 0, true},
        {QStringLiteral("CODE-128 C"),         0,  0, 0, true},
    }};
    // clang-format on
}

QStringList barcodeTypeNames()
{
    QStringList names;
    names.reserve(BarcodeTypeCount);
    for (const BarcodeType &type : BarcodeTypes)
        names.append(type.Name);
    return names;
}
