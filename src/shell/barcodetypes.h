#pragma once

#include <QString>
#include <QStringList>

#include <array>

// The barcode symbologies the program offers. The index is a barcode object's type
// code and goes unchanged to the barcode drawing as its symbology number.
struct BarcodeType
{
    QString Name; // shown in type lists
    qint16 CheckChars = 0; // 1: the drawing adds one check character (-1, -2: kept, never used)
    qint16 MainLength = 0; // fixed length of the main code with its check character; 0 = free
    qint16 AddOnLength = 0; // digits of the add-on code: 2, 5 or 0
    bool AnyChars = false; // letters and symbols allowed, otherwise digits only
};

inline constexpr int BarcodeTypeCount = 24;

extern std::array<BarcodeType, BarcodeTypeCount> BarcodeTypes;

// Fills BarcodeTypes; runs once at start-up.
void InitBarcodeTypes();

// The 24 names in index order, so a list position equals the type code.
QStringList barcodeTypeNames();
