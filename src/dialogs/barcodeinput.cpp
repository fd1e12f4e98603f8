/*
 * Answers what the barcode and serial-number dialogs ask about typed data, and keeps no state of
 * its own. The number functions share one pattern, so a text that isNumberText() refuses is
 * refused by the two conversions too. Functions that take a type look it up through typeRow(),
 * directly or by way of another, and an unknown type gets a neutral answer: false, 0, empty text,
 * hidden boxes or Accepted. The checks return an enum and show nothing; the caller picks the
 * message and decides whether to go on.
 */
#include "dialogs/barcodeinput.h"

#include "shell/barcodetypes.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// Gives nullptr outside the table, which includes the -1 of an empty selection, so callers test
// the row before reading it.
const BarcodeType *typeRow(int type)
{
    if (type < 0 || type >= BarcodeTypeCount)
        return nullptr;
    return &BarcodeTypes[size_t(type)];
}

// The only type with a hint of its own: 5 or 9 digits.
const QString PostnetName = QStringLiteral("POSTNET");

// Sign, whole part, fraction, exponent.
const QRegularExpression &numberPattern()
{
    // Groups 2 and 3 hold a number that starts with a digit, group 4 the digits of one that starts
    // with the point. "12." matches, a lone "." does not.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*([+-]?)(?:(\d+)\.?(\d*)|\.(\d+))(?:[eE]([+-]?\d+))?\s*$)"));
    return pattern;
}

// The most digits a start keeps exactly, before and after the point.
constexpr int MaxWholeDigits = 29;
constexpr int MaxFractionDigits = 28;

} // namespace

bool isNumberText(const QString &text)
{
    return numberPattern().match(text).hasMatch();
}

// Works on the digit string rather than a double, which could not hold 28 places. "0.05" becomes
// digits "005" with the point after 1; stripping two zeros leaves "5" and point -1, which is
// written as "0." plus one zero plus "5".
std::optional<QString> decimalNumberText(const QString &text)
{
    const QRegularExpressionMatch m = numberPattern().match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const bool negative = m.captured(1) == QLatin1String("-");
    const QString whole = m.captured(2);
    const QString fraction = m.captured(2).isEmpty() ? m.captured(4) : m.captured(3);
    QString digits = whole + fraction;
    // The point stands after `point` digits of `digits`.
    qsizetype point = whole.size();
    const QString exponent = m.captured(5);
    if (!exponent.isEmpty()) {
        bool ok = false;
        const qlonglong e = exponent.toLongLong(&ok);
        // Far out of range either way; a zero stays zero whatever its exponent.
        const bool zero = !digits.contains(QRegularExpression(QStringLiteral("[1-9]")));
        // Bounding the exponent also bounds the zeros filled in below. A zero passes on with its
        // point unmoved and ends as "0".
        if (!ok || std::llabs(e) > 100000) {
            if (!zero)
                return std::nullopt;
        } else {
            point += qsizetype(e);
        }
    }
    // Each leading zero taken off moves the point one place left, so the value stays the same.
    while (!digits.isEmpty() && digits.front() == u'0') {
        digits.remove(0, 1);
        --point;
    }
    // Zeros go only while they stand behind the point: "1.50" loses one, "100" keeps both.
    while (!digits.isEmpty() && digits.back() == u'0' && digits.size() > point)
        digits.chop(1);
    // Returns before the sign is added, so "-0" gives "0".
    if (digits.isEmpty())
        return QStringLiteral("0");
    // Refuses instead of rounding: "1e28" needs 29 whole digits and passes, "1e29" needs 30 and
    // does not.
    if (point > MaxWholeDigits || digits.size() - point > MaxFractionDigits)
        return std::nullopt;

    QString out;
    if (point <= 0)
        out = QStringLiteral("0.") + QString(-point, u'0') + digits;
    else if (point >= digits.size())
        out = digits + QString(point - digits.size(), u'0');
    else
        out = digits.left(point) + u'.' + digits.mid(point);
    return negative ? QLatin1Char('-') + out : out;
}

std::optional<qint32> wholeNumber32(const QString &text)
{
    if (!isNumberText(text))
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    // With the default rounding mode 2.5 gives 2 and 3.5 gives 4. The range is tested after
    // rounding, so 2147483647.4 passes, and before the cast, which is undefined for a value that
    // does not fit.
    const double rounded = std::nearbyint(value);
    if (rounded < -2147483648.0 || rounded > 2147483647.0)
        return std::nullopt;
    return qint32(rounded);
}

bool barcodeDigitsOnly(int type)
{
    const BarcodeType *row = typeRow(type);
    return row && !row->AnyChars;
}

int barcodeEntryLength(int type)
{
    const BarcodeType *row = typeRow(type);
    if (!row || row->MainLength == 0)
        return 0;
    // A main code of 12 with one check character and an add-on of 2 gives 13. A negative
    // CheckChars counts as none.
    return row->MainLength + row->AddOnLength - std::max<int>(row->CheckChars, 0);
}

QString barcodeHelpText(int type)
{
    const BarcodeType *row = typeRow(type);
    if (!row)
        return QString();
    // The order of the tests decides the hint: POSTNET comes before the general cases, and
    // AnyChars before the length, so a type that takes any characters never gets a digit count.
    if (row->Name == PostnetName)
        return QStringLiteral("5 또는 9자리 숫자만 입력하세요");
    if (row->AnyChars)
        return QStringLiteral("숫자, 문자, 특수기호를 입력하세요.");
    if (row->MainLength == 0)
        return QStringLiteral("숫자만 입력하세요");
    const int main = row->MainLength - row->CheckChars;
    if (row->AddOnLength == 0)
        return QStringLiteral("숫자만 %1자리를 입력하세요").arg(main);
    return QStringLiteral("숫자만 주코드 %1자리에 부코드 %2자리를 입력하세요")
        .arg(main)
        .arg(row->AddOnLength);
}

BarcodeOptionBoxes barcodeOptionBoxes(int type)
{
    BarcodeOptionBoxes boxes;
    const BarcodeType *row = typeRow(type);
    if (!row)
        return boxes;
    // Rows are matched by name, so a name changed in BarcodeTypes would silently lose its boxes.
    if (row->Name == QLatin1String("CODE 39")) {
        boxes.firstShown = true;
        boxes.firstCaption = QStringLiteral("시작/끝 기호");
        boxes.secondShown = true;
        boxes.secondCaption = QStringLiteral("판독문자");
    } else if (row->Name == QLatin1String("Interleaved 2 of 5")) {
        boxes.secondShown = true;
        boxes.secondCaption = QStringLiteral("판독문자");
    }
    return boxes;
}

FixedDataCheck checkFixedBarcodeData(int type, const QString &data)
{
    // Tested before the length, so a refusal wins over a question. Empty data is no number and is
    // refused here for a digits-only type.
    if (barcodeDigitsOnly(type) && !isNumberText(data))
        return FixedDataCheck::NotDigits;
    const int length = barcodeEntryLength(type);
    if (length > 0 && data.size() != length)
        return FixedDataCheck::WrongLength;
    return FixedDataCheck::Accepted;
}

QString barcodeLengthQuestion(int type)
{
    const BarcodeType *row = typeRow(type);
    if (!row || row->MainLength == 0)
        return QString();
    const int check = std::max<int>(row->CheckChars, 0);
    QString text;
    if (row->AddOnLength == 0)
        text = QStringLiteral("바코드의 자리수는 %1자리이여야 합니다.").arg(barcodeEntryLength(type));
    else
        text = QStringLiteral("바코드의 자리수는 주 바코드값 %1자리에 부 바코드값 %2자리이여야 합니다.")
                   .arg(row->MainLength - check)
                   .arg(row->AddOnLength);
    return text + QStringLiteral("\n출력이 되지 않을수도 있습니다.");
}

SerialCheck checkBarcodeSerial(int type, const SerialNumberFields &fields)
{
    if (!barcodeDigitsOnly(type))
        return SerialCheck::Accepted;
    // Empty texts are let through explicitly, since isNumberText() refuses them.
    for (const QString &text : {fields.prefix, fields.suffix})
        if (!text.isEmpty() && !isNumberText(text))
            return SerialCheck::NotDigits;
    if (fields.fillType == 1)
        return SerialCheck::BlankFill;
    return SerialCheck::Accepted;
}

QString serialDefinition(const SerialNumberFields &fields)
{
    const QString placeholder = SerialPlaceholder(fields);
    // Cuts "{$" from the front and "}" from the end, three characters in all: a placeholder of 12
    // characters leaves 9.
    return placeholder.mid(2, placeholder.size() - 3);
}

SerialNumberFields serialDefinitionFields(const QString &caption)
{
    SerialNumberFields fields;
    const bool defined = !caption.isEmpty() && caption.front() >= u'0' && caption.front() <= u'9';
    // The caption gets its braces back so that the placeholder parser can read it. When that fails
    // the fields are reset first, so nothing from the failed attempt remains.
    if (!defined || !ParseSerialPlaceholder(QStringLiteral("{$") + caption + QLatin1Char('}'), &fields)) {
        fields = SerialNumberFields();
        fields.fillType = 0;
        fields.start = QStringLiteral("0");
        fields.increment = 1;
        fields.digits = 1;
    }
    return fields;
}

bool serialTextAllowed(const QString &text)
{
    return !text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('{'))
        && !text.contains(QLatin1Char('}'));
}
