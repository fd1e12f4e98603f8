#pragma once

#include <QChar>
#include <QString>

#include <functional>
#include <optional>

// The data a barcode object hands to the barcode engine: its value (fixed, a list
// field or a serial number), cut and filled to the symbology's fixed lengths, split
// into main code and add-on, with the check characters the program adds itself.

// Gives the value of a barcode's stored data: a field placeholder "{#name}" becomes
// the current record's field, a serial placeholder "{$definition}" the serial value
// for the running label. nullopt when the value cannot be read (no list, no such
// field); the barcode is then left out.
using BarcodeValueResolver = std::function<std::optional<QString>(const QString &data)>;
// The field merge installs its resolver here; an empty one restores the default,
// which takes the data as stored, placeholders untouched.
void setBarcodeValueResolver(BarcodeValueResolver resolver);
std::optional<QString> barcodeValue(const QString &data);

struct PreparedBarcodeData
{
    QString main;
    QString addOn;
};

// The main code and the add-on for type (an index of BarcodeTypes); check asks for
// the optional check character of CODE 39 and Interleaved 2 of 5. nullopt when the
// value cannot be read or the type is unknown.
std::optional<PreparedBarcodeData> PrepareBarcodeData(const QString &data, int type, bool check);

// The modulo 43 check character of Code 39.
QChar Code39CheckChar(const QString &text);

// The check digit of Interleaved 2 of 5: weights 3 and 1 alternating from the
// rightmost digit, which weighs 3.
QChar interleaved2of5CheckDigit(const QString &digits);
