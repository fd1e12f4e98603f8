#pragma once

#include "designer/rtfmarkup.h"

#include <QString>

#include <optional>

// What the barcode and serial-number dialogs check and say, apart from any window:
// how many characters a symbology takes, the hint under the type list, which option
// boxes a type has, the checks of fixed data and serial numbers against a type, and
// the numbers the serial-number dialog reads. Types are indexes of BarcodeTypes.

// A number as the dialogs accept one: optional blanks, an optional sign, digits with an
// optional decimal point and exponent. The empty text is not a number.
bool isNumberText(const QString &text);

// The start of a serial number as the serial definition keeps it: the shortest decimal
// text of the number ("001" gives "1", "1.50" gives "1.5", "2e3" gives "2000"), exact
// to 28 places. nullopt when the text is not a number or too large to keep exactly.
std::optional<QString> decimalNumberText(const QString &text);

// A number text as a 32-bit whole number, halves rounded to the even neighbour;
// nullopt when it is no number or out of range.
std::optional<qint32> wholeNumber32(const QString &text);

// Whether the type takes digits only (an unknown type does not).
bool barcodeDigitsOnly(int type);

// How many characters a user enters for a fixed-length type: main code and add-on
// without the check character the drawing adds. 0 for a type of free length.
int barcodeEntryLength(int type);

// The hint under the type list ("숫자만 11자리를 입력하세요" for UPC-A); empty for an
// unknown type.
QString barcodeHelpText(int type);

// The type's option boxes: CODE 39 has both, Interleaved 2 of 5 the second only.
struct BarcodeOptionBoxes
{
    bool firstShown = false;
    QString firstCaption;
    bool secondShown = false;
    QString secondCaption;
};
BarcodeOptionBoxes barcodeOptionBoxes(int type);

// The check of a fixed value when the barcode dialog is confirmed.
enum class FixedDataCheck {
    Accepted,
    NotDigits, // refused: the type takes digits only
    WrongLength, // asked: the count differs from barcodeEntryLength()
};
FixedDataCheck checkFixedBarcodeData(int type, const QString &data);

// The check of a serial number defined for a barcode of the type.
enum class SerialCheck {
    Accepted,
    NotDigits, // prefix or suffix holds more than a number on a digits-only type
    BlankFill, // a digits-only type cannot be filled with blanks
};
SerialCheck checkBarcodeSerial(int type, const SerialNumberFields &fields);

// Serial definitions as the serial caption of the barcode dialog shows them and as a
// barcode's data holds them between "{$" and "}": fill, prefix, start, suffix,
// increment, number length.
QString serialDefinition(const SerialNumberFields &fields);
// The fields of a caption; a caption that does not begin with a digit (no serial
// defined yet) gives fill 0, empty texts, start 0, increment 1 and number length 1.
SerialNumberFields serialDefinitionFields(const QString &caption);

// Whether a fixed text of a serial number can stand in its definition: a comma would
// split it, a brace would end the placeholder.
bool serialTextAllowed(const QString &text);

// The texts of the two dialogs, exactly as the program words them.
namespace BarcodeTexts {
inline const QString DialogCaption = QStringLiteral("바코드 입력");
inline const QString SerialCaption = QStringLiteral("일련번호 입력");
inline const QString NoSerialYet = QStringLiteral("초기값, 증가값");
inline const QString NoList = QStringLiteral("연결된 목록 없음");

inline const QString InputTypeTitle = QStringLiteral("바코드 입력 유형");
inline const QString DigitsOnly
    = QStringLiteral("이 바코드 유형은 숫자만 입력이 가능합니다.\n다시 입력하십시요");
inline const QString NoBlankFill
    = QStringLiteral("이 바코드 유형은 공란으로 채울수 없습니다.\n다시 입력하십시요");
inline const QString NoTypeTitle = QStringLiteral("바코드 유형 선택 오류");
inline const QString NoType
    = QStringLiteral("바코드 유형을 선택하지 않았습니다.\n바코드 유형을 선택하십시요.");
inline const QString FieldTitle = QStringLiteral("데이타 필드 오류");
inline const QString NoField
    = QStringLiteral("데이타 필드를 선택할 수 없거나 데이타 필드가 선택되어 있지 않습니다.\n");
inline const QString LengthTitle = QStringLiteral("바코드 자리수 오류");
inline const QString SerialMissingTitle = QStringLiteral("일련번호 오류");
inline const QString SerialMissing
    = QStringLiteral("일련번호가 지정되지 않았습니다.\n일련번호 지정... 단추로 일련번호를 지정하십시요.");

inline const QString NotNumberTitle = QStringLiteral("입력 오류");
inline const QString NotNumber = QStringLiteral("올바른 숫자가 아닙니다.\n다시 입력 하십시요");
inline const QString NotAllowedText = QStringLiteral(
    "앞 고정값과 뒤 고정값에는 쉼표(,)와 중괄호({, })를 쓸 수 없습니다.\n다시 입력 하십시요");
inline const QString ShortLength = QStringLiteral(
    "번호 길이가 총 일련번호의 길이보다 작습니다.\n자동으로 총 일련번호의 길이를 번호 길이로 "
    "지정하시겠습니까?\n아니면 다시 입력하셔야 합니다.");
inline const QString NumbersTitle = QStringLiteral("숫자");
inline const QString StartAndStepNumbers
    = QStringLiteral("시작값과 증가값은 숫자여야 합니다. 올바른 숫자가 아닙니다.");
} // namespace BarcodeTexts

// The length question for a fixed-length type ("바코드의 자리수는 11자리이여야
// 합니다." …); empty for a type of free length.
QString barcodeLengthQuestion(int type);
