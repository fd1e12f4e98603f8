/*
 * Turns the data of a barcode into its main text and add-on. PrepareBarcodeData() passes the data
 * through the resolver, if one is set, and then follows the type's row in BarcodeTypes: a
 * MainLength of 0 keeps the text's own length, any other cuts and fills it. An unknown type or a
 * resolver without a value gives nullopt.
 */
#include "render/barcodedata.h"

#include "shell/barcodetypes.h"

namespace {

// Type codes with a rule of their own.
constexpr int Code39Type = 0;
constexpr int Interleaved2of5Type = 2;
constexpr int FirstUpcEType = 8;
constexpr int LastUpcEType = 10;

BarcodeValueResolver &resolverSlot()
{
    // Built on first use, so it exists whichever source file asks first.
    static BarcodeValueResolver resolver;
    return resolver;
}

} // namespace

void setBarcodeValueResolver(BarcodeValueResolver resolver)
{
    resolverSlot() = std::move(resolver);
}

std::optional<QString> barcodeValue(const QString &data)
{
    const BarcodeValueResolver &resolver = resolverSlot();
    if (!resolver)
        return data;
    return resolver(data);
}

QChar Code39CheckChar(const QString &text)
{
    // The value of a character is its position here; any other character counts 0.
    static const QString charset = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%");
    int sum = 0;
    for (const QChar c : text.toUpper()) {
        const qsizetype value = charset.indexOf(c);
        // Position 0 and the -1 of an unknown character both add nothing. AB gives 10 + 11 = 21,
        // which is L.
        if (value > 0)
            sum += int(value);
    }
    return charset.at(sum % 43);
}

QChar interleaved2of5CheckDigit(const QString &digits)
{
    int sum = 0;
    int weight = 3;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        const int digit = digits.at(i).digitValue();
        if (digit > 0)
            sum += digit * weight;
        // Weights run 3, 1, 3 from the right: 123 gives 9 + 2 + 3 = 14 and the check digit 6.
        weight = 4 - weight;
    }
    return QChar(u'0' + (10 - sum % 10) % 10);
}

std::optional<PreparedBarcodeData> PrepareBarcodeData(const QString &data, int type, bool check)
{
    if (type < 0 || type >= BarcodeTypeCount)
        return std::nullopt;
    const std::optional<QString> value = barcodeValue(data);
    if (!value)
        return std::nullopt;
    const BarcodeType &row = BarcodeTypes[size_t(type)];

    PreparedBarcodeData result;
    if (row.MainLength == 0) {
        result.main = *value;
        if (type == Code39Type && check)
            result.main += Code39CheckChar(result.main);
        if (type == Interleaved2of5Type) {
            // The check digit comes first because it changes the length that is tested for pairs:
            // 12 becomes 123, then 0123.
            if (check)
                result.main += interleaved2of5CheckDigit(result.main);
            // Interleaved 2 of 5 encodes digits in pairs.
            if (result.main.size() % 2 != 0)
                result.main.prepend(u'0');
        }
        return result;
    }

    // Check characters are not taken from the data, so the add-on starts right after the first n
    // characters.
    const qsizetype n = row.MainLength - row.CheckChars;
    result.main = value->left(n);
    result.addOn = value->mid(n, row.AddOnLength);
    if (type >= FirstUpcEType && type <= LastUpcEType)
        result.main.prepend(u'0'); // number system 0
    if (result.main.size() < n)
        result.main = QString(n - result.main.size(), u'0') + result.main;
    // An empty add-on is filled too: with a length of 2 it becomes 00.
    if (result.addOn.size() < row.AddOnLength)
        result.addOn = QString(row.AddOnLength - result.addOn.size(), u'0') + result.addOn;
    return result;
}
