/*
 * Keeps the program's print options and stored margins, and does the arithmetic for places on a
 * sheet, page counts and number fields. A job takes its first cell from StartPlace(), steps with
 * NextPlace() and turns each cell into twips with LabelOriginAt(), corrected by CalibrationFor().
 * Text typed by the user goes through numericValue() and wholeValue() before CheckRecordRange()
 * orders it. Apart from the options and the stored margins, the functions work from their
 * arguments alone.
 */
#include "print/printoptions.h"

#include "document/labelsheet.h"
#include "listdata/listlinks.h"
#include "shell/settings.h"

#include <algorithm>
#include <cmath>

namespace {

// Rounds up for a positive a: 20 by 10 is 2, 21 by 10 is 3. A negative a is cut toward zero, so -3
// by 10 is 0; a divisor of 0 or less gives 0.
qint64 ceilDiv(qint64 a, qint64 b)
{
    if (b <= 0)
        return 0;
    return a / b + (a % b > 0 ? 1 : 0);
}

// Whole-number rounding of the program: halves to the even neighbour.
qint64 nearestWhole(double value)
{
    if (!std::isfinite(value))
        return 0;
    return qint64(std::nearbyint(value));
}

} // namespace

PrintOptions &printOptions()
{
    static PrintOptions options;
    // Registered once, at the first call. The callback enters printOptions() again, so it must not
    // run before this initialisation has finished.
    static const bool registered = [] {
        // Opening a list switches the record range off.
        setPrintRangeReset([] {
            printOptions().RangePrint = false;
            printOptions().RangeStart = 0;
            printOptions().RangeEnd = 0;
        });
        return true;
    }();
    Q_UNUSED(registered);
    return options;
}

PrintMargins storedPrintMargins()
{
    PrintMargins m;
    m.top = Setting::topMargin();
    m.left = Setting::leftMargin();
    m.bottom = Setting::bottomMargin();
    m.right = Setting::rightMargin();
    return m;
}

void storePrintMargins(const PrintMargins &margins)
{
    Setting::setTopMargin(margins.top);
    Setting::setLeftMargin(margins.left);
    Setting::setBottomMargin(margins.bottom);
    Setting::setRightMargin(margins.right);
}

// Turns the margins, in millimetres, into an offset and a stretch for each axis. A mark 180 mm
// across leaves 30 mm of a 210 mm page, so left 5 and right 30 give 175 / 175 = 1, while right 32
// gives 175 / 173, about 1.012. A right or bottom margin of 0 means no stretch.
PrintCalibration CalibrationFor(const PrintMargins &m, bool landscape)
{
    // The marks of the calibration page sit 180 mm across and 250 mm down from the
    // printable corner of an upright A4 page (210 x 297 mm).
    const double across = m.right == 0 ? 1.0 : (180.0 - m.left) / (210.0 - m.left - m.right);
    const double down = m.bottom == 0 ? 1.0 : (250.0 - m.top) / (297.0 - m.top - m.bottom);
    PrintCalibration c;
    // The margins belong to the upright page, so in landscape the axes change places: what ran
    // down the paper now runs across the label sheet.
    if (landscape) {
        c.xOffset = m.top;
        c.yOffset = m.left;
        c.xFactor = down;
        c.yFactor = across;
    } else {
        c.xOffset = m.left;
        c.yOffset = m.top;
        c.xFactor = across;
        c.yFactor = down;
    }
    return c;
}

LabelPlace StartPlace(const LabelSheet &sheet, int startLabel, bool verticalWay)
{
    LabelPlace place;
    if (startLabel <= 1 || sheet.Cols <= 0 || sheet.Rows <= 0)
        return place;
    // Start labels count from 1, cells from 0. On 4 columns and 5 rows label 6 is s = 5: row 1,
    // column 1 when filling across, but column 1, row 0 when filling down.
    const int s = startLabel - 1;
    if (verticalWay) {
        place.column = s / sheet.Rows;
        place.row = s % sheet.Rows;
    } else {
        place.row = s / sheet.Cols;
        place.column = s % sheet.Cols;
    }
    // A start beyond the page (the field allows no more than a page) starts a page.
    if (place.row >= sheet.Rows || place.column >= sheet.Cols)
        place = LabelPlace();
    return place;
}

// After the last cell it returns to the first, which the print job takes as the sign of a full
// page.
LabelPlace NextPlace(const LabelSheet &sheet, LabelPlace place, bool verticalWay)
{
    if (verticalWay) {
        if (++place.row >= sheet.Rows) {
            place.row = 0;
            if (++place.column >= sheet.Cols)
                place.column = 0;
        }
    } else {
        if (++place.column >= sheet.Cols) {
            place.column = 0;
            if (++place.row >= sheet.Rows)
                place.row = 0;
        }
    }
    return place;
}

LabelOrigin LabelOriginAt(const LabelSheet &sheet, LabelPlace place, const PrintCalibration &c,
    double twipsPerMmX, double twipsPerMmY)
{
    // The pitch is the gap between labels and is added to their size. With margin 10, offset 5,
    // gap 2, width 50 and column 2 x is 10 - 5 + 52 x 2 = 109 mm, or 6180 twips at 56.7 and factor
    // 1. Rounding once at the end keeps errors from adding up over the columns.
    LabelOrigin o;
    o.x = nearestWhole(
        (double(sheet.LeftMargin) - c.xOffset + (double(sheet.HPitch) + double(sheet.Width)) * place.column)
        * twipsPerMmX * c.xFactor);
    o.y = nearestWhole(
        (double(sheet.TopMargin) - c.yOffset + (double(sheet.VPitch) + double(sheet.Height)) * place.row)
        * twipsPerMmY * c.yFactor);
    return o;
}

qint64 DialogPageCount(qint64 S, qint64 C, qint64 K, qint64 R, bool newPage, bool perLabel)
{
    if (K <= 0)
        return 0;
    qint64 pages = 0;
    if (newPage && perLabel) {
        pages = ceilDiv(C, K) * R;
        if (C != 0 && S - 1 > K % C)
            ++pages;
    } else if (newPage) {
        pages = ceilDiv(R, K) * C;
        if (R != 0 && S - 1 > K % R)
            ++pages;
    } else {
        // The S - 1 skipped places count as used: R = 10, C = 2 and S = 5 make 24, one page for K
        // = 24, while S = 6 makes 25 and two.
        pages = ceilDiv(R * C + S - 1, K);
    }
    return std::max<qint64>(pages, 0);
}

qint64 OpeningPageCount(qint64 total, qint64 K)
{
    return K > 0 ? total / K + 1 : 0;
}

QString PrintInfoLine(qint64 total, qint64 labels, qint64 pages)
{
    return QString::number(total) + QStringLiteral(" 개 / ") + QString::number(labels)
        + QStringLiteral(" 매 (") + QString::number(pages) + QStringLiteral(" 장)");
}

// Gives the same numbers as DialogPageCount(), with its two new-page cases folded into o; a change
// to one alone makes the two counts differ.
qint64 PreviewPageCount(qint64 S, qint64 C, qint64 K, qint64 R, bool newPage, bool perLabel)
{
    if (K <= 0)
        return 0;
    if (!newPage)
        return std::max<qint64>(ceilDiv(C * R + S - 1, K), 0);
    const qint64 o = perLabel ? C : R;
    qint64 pages = ceilDiv(o, K) * (perLabel ? R : C);
    if (o != 0 && K % o < S - 1)
        ++pages;
    return std::max<qint64>(pages, 0);
}

// Reading stops at the first character that does not fit: "1 2,5" gives 12, and "--5" gives 0
// because the second sign ends it.
double numericValue(const QString &text)
{
    // The leading number of the text, blanks skipped, as number fields are read.
    QString digits;
    bool seenDigit = false, seenPoint = false, seenExponent = false;
    for (const QChar ch : text) {
        if (ch == QLatin1Char(' ') || ch == QLatin1Char('\t'))
            continue;
        // QChar::isDigit() also accepts digits of other scripts; the limit keeps to ASCII.
        if (ch.isDigit() && ch.unicode() < 128) {
            digits += ch;
            seenDigit = true;
        } else if ((ch == QLatin1Char('-') || ch == QLatin1Char('+'))
            && (digits.isEmpty() || digits.endsWith(QLatin1Char('e')))) {
            digits += ch;
        } else if (ch == QLatin1Char('.') && !seenPoint && !seenExponent) {
            digits += ch;
            seenPoint = true;
        } else if ((ch == QLatin1Char('e') || ch == QLatin1Char('E')) && seenDigit && !seenExponent) {
            digits += QLatin1Char('e');
            seenExponent = true;
        } else {
            break;
        }
    }
    // Drops an unfinished tail, so "5." and "3e" still read as 5 and 3, and a lone sign becomes
    // empty and gives 0.
    while (!digits.isEmpty() && !digits.back().isDigit())
        digits.chop(1);
    bool ok = false;
    const double value = digits.toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

qint64 wholeValue(const QString &text)
{
    const double v = numericValue(text);
    // Beyond any count a list holds; keeps the conversion defined.
    return nearestWhole(std::clamp(v, -1e15, 1e15));
}

// The ends may come in either order: "8" and "3" in a list of 5 give 3 to 5. Only the upper end is
// held to recordCount, so "7" and "9" give from 7 and to 5, a range with no records.
RecordRange CheckRecordRange(const QString &fromText, const QString &toText, qint64 recordCount)
{
    qint64 a = wholeValue(fromText);
    qint64 b = wholeValue(toText);
    if (a <= 0)
        a = 1;
    if (b <= 0)
        b = 1;
    qint64 upper = std::max(a, b);
    if (upper > recordCount)
        upper = recordCount;
    RecordRange r;
    r.from = std::min(a, b);
    r.to = upper;
    return r;
}

int NoListCopies(bool byLabels, int labels, int pages, const LabelSheet &sheet)
{
    if (byLabels)
        return labels;
    // Whole sheets turned into labels: 3 pages of 4 by 5 are 60. The product is formed in 64 bits
    // and then limited to what an int holds.
    const qint64 copies = qint64(pages) * sheet.Cols * sheet.Rows;
    return int(std::clamp<qint64>(copies, -2147483647, 2147483647));
}
