#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

struct LabelSheet;

// What the print dialog collects and the print job and the preview read. One instance
// for the whole run (printOptions()); the dialog fills it, the job and the counting
// step change UsePrintCount and CopiesPerLabel in it.
//
// Counts are plain ints: a 16-bit count would overflow on long lists (a 100,000-record
// job fills more pages than 16 bits hold labels for).
struct PrintOptions
{
    int Copies = 1; // with a list: copies of each record or runs; without: labels
    bool CopiesPerLabel = true; // "111, 222, 333...." (false: "123, 123, 123....")
    bool VerticalWay = false; // fill each column top to bottom, then the next column
    bool UsePrintCount = false; // own lists: each record prints its 인쇄매수 labels
    bool RangePrint = false;
    qint32 RangeStart = 0; // from 1; among the selected records for kinds 0 and 1
    qint32 RangeEnd = 0;
    bool NewPageEachRecord = false;
    bool KeepPrinterSettings = false; // "프린터 정보 변경 안함"
    qint32 PrintTotal = 0; // computed by CountPrintTotal
    int PageCount = 0;
    int PageNum = 1; // the page a preview renders; -1 while printing
    // Calibration margins of this job instead of the stored ones (the command-line
    // tool's --margins, or margins typed for the PDF entry of the dialog).
    struct Margins
    {
        double top = 4;
        double left = 4;
        double bottom = 0;
        double right = 0;
        bool operator==(const Margins &) const = default;
    };
    std::optional<Margins> MarginsOverride;
    // Memory only: the field questions of this job (or of this whole preview) were
    // asked and answered Yes already; the job does not ask them again.
    bool FieldsConfirmed = false;
};

// Sets FieldsConfirmed for as long as it lives.
class FieldsConfirmedScope
{
public:
    explicit FieldsConfirmedScope(PrintOptions &options)
        : m_options(options), m_saved(options.FieldsConfirmed)
    {
        m_options.FieldsConfirmed = true;
    }
    ~FieldsConfirmedScope() { m_options.FieldsConfirmed = m_saved; }
    FieldsConfirmedScope(const FieldsConfirmedScope &) = delete;
    FieldsConfirmedScope &operator=(const FieldsConfirmedScope &) = delete;

private:
    PrintOptions &m_options;
    bool m_saved;
};

// The options of the run. Opening a list switches the range off through them.
PrintOptions &printOptions();

using PrintMargins = PrintOptions::Margins;

// The calibration margins stored in the settings (section "print"), defaults 4, 4, 0, 0.
PrintMargins storedPrintMargins();
void storePrintMargins(const PrintMargins &margins);

// How the printer's page is corrected, from the margins measured on the calibration
// page: offsets in millimetres, factors against the marks at 180 mm across and 250 mm
// down on A4. The calibration page is printed upright, so a landscape job takes the
// top margin across and the left margin down.
struct PrintCalibration
{
    double xOffset = 0;
    double yOffset = 0;
    double xFactor = 1;
    double yFactor = 1;
};
PrintCalibration CalibrationFor(const PrintMargins &margins, bool landscape);

// A label place on the page: row and column from 0.
struct LabelPlace
{
    int row = 0;
    int column = 0;
    bool operator==(const LabelPlace &) const = default;
};

// The place of start label s (from 1) in print order; (0, 0) for s below 2.
LabelPlace StartPlace(const LabelSheet &sheet, int startLabel, bool verticalWay);
// The place after place in print order; wraps to (0, 0) after the last one.
LabelPlace NextPlace(const LabelSheet &sheet, LabelPlace place, bool verticalWay);

// The label origin of a place in twips of the device, rounded to whole twips.
struct LabelOrigin
{
    qint64 x = 0;
    qint64 y = 0;
};
LabelOrigin LabelOriginAt(const LabelSheet &sheet, LabelPlace place, const PrintCalibration &calibration,
    double twipsPerMmX, double twipsPerMmY);

// Pages in the print dialog's information line: S start label, C copies, K labels
// per page, R records. newPage is "새쪽에서 다시 인쇄", perLabel "111, 222, 333....".
// A remainder step without a divisor (C or R of 0) is left out.
qint64 DialogPageCount(qint64 S, qint64 C, qint64 K, qint64 R, bool newPage, bool perLabel);
// The first estimate when the dialog opens: T div K + 1.
qint64 OpeningPageCount(qint64 total, qint64 K);
// total + " 개 / " + labels + " 매 (" + pages + " 장)".
QString PrintInfoLine(qint64 total, qint64 labels, qint64 pages);

// Pages of the preview: S start label, C copies, K labels per page, R records.
qint64 PreviewPageCount(qint64 S, qint64 C, qint64 K, qint64 R, bool newPage, bool perLabel);

// The record range as the dialog orders and bounds it: whole numbers, at least 1, the
// upper bound at most the record count.
struct RecordRange
{
    qint64 from = 1;
    qint64 to = 1;
};
RecordRange CheckRecordRange(const QString &fromText, const QString &toText, qint64 recordCount);

// The number a number field holds (VB's Val: the leading number of the text, 0 when
// there is none), rounded to a whole number with halves to even.
qint64 wholeValue(const QString &text);
// The same without rounding, for fields whose fraction matters.
double numericValue(const QString &text);

// Copies without a list: the labels typed, or the pages typed times the labels of a page.
int NoListCopies(bool byLabels, int labels, int pages, const LabelSheet &sheet);
