#pragma once

#include "print/printoptions.h"

#include <QFont>
#include <QList>
#include <QString>

#include <functional>

class PrintTarget;
class QPaintDevice;
class Recordset;

// "리스트 인쇄": the records of a list as a ruled table on plain paper, one line per
// record, with the columns, widths, captions and font of the list manager's grid. The
// window (frmPrintSheet) and the command-line tool share this code; it draws on any
// PrintTarget and knows no widget.
//
// Lengths are twips (1/1440 inch) unless a name says otherwise; margins are millimetres.

// A column of the table: the field it prints, its caption and its width in twips.
struct ListPrintColumn
{
    QString field;
    QString caption;
    double width = 0;
};

// What the table is made of: the grid's columns, its row height and font.
struct ListPrintTable
{
    QList<ListPrintColumn> columns;
    double rowHeight = 0; // twips
    QFont font;
};

// The choices of the dialog. Margins are the boxes "위쪽", "아래쪽", "왼쪽", "오른쪽" as
// typed, in millimetres of the paper as it lies.
struct ListPrintOptions
{
    bool landscape = false;
    double top = 15;
    double bottom = 10;
    double left = 15;
    double right = 15;
    // "인쇄할 쪽": pages fromPage to toPage (from 1; toPage 0 = to the last page),
    // counted from the first record of the record set.
    bool pageRange = false;
    qint64 fromPage = 1;
    qint64 toPage = 0;
    // "선택한 레코드": only records whose selection field holds true (or a number
    // other than 0). A list without such a field cannot print a selection.
    bool selectedOnly = false;
    QString selectionField;
    // The footer's left text: the list's path + " | " + its table.
    QString footer;
};

// The drawing surface a layout is computed for: its resolution and the area the
// painter covers (the printable area of a printer, the whole sheet of a PDF), in
// device pixels, and whether the calibration margins correct it (a real printer).
struct ListPrintDevice
{
    double dpiX = 1200;
    double dpiY = 1200;
    double width = 0;
    double height = 0;
    bool calibrated = false;
};

// The device of a painter that has begun (what the print run draws on).
ListPrintDevice listPrintDeviceOf(const QPaintDevice &device, bool calibrated);
// An A4 sheet of the PDF target at its resolution, upright or lying.
ListPrintDevice pdfListPrintDevice(bool landscape, int resolution = 1200);

// A column as it lands on the page.
struct ListPrintPlacedColumn
{
    QString field;
    QString caption;
    double left = 0; // twips from the drawing area's left edge
    double width = 0;
};

// The values of the layout step.
struct ListPrintLayout
{
    bool valid = false; // false: the margins leave no room for a line (see error)
    QString error;
    double pixelTwipsX = 1.2;
    double pixelTwipsY = 1.2;
    double twipsPerMmX = 56.7;
    double twipsPerMmY = 56.7;
    double top = 0; // offsets in twips of the drawing area
    double left = 0;
    double bottom = 0;
    double right = 0;
    double rowHeight = 0;
    double pageWidth = 0; // the drawing area's width
    int lines = 0; // L: the header line and L - 1 records a page
    QList<ListPrintPlacedColumn> columns; // those that fit, the last one cut if needed
    bool cut = false; // a column reached beyond the right margin and was cut (or left out)

    int recordsPerPage() const { return lines > 1 ? lines - 1 : 0; }
    double tableRight() const { return columns.isEmpty() ? left : columns.last().left + columns.last().width; }
};

// The layout step: the offsets from the margins and the calibration margins (only
// for a calibrated device; t0 and l0 of section "print"), the lines a page holds and
// the columns cut at the right margin.
ListPrintLayout layoutListPage(const ListPrintDevice &device, const ListPrintTable &table,
    const ListPrintOptions &options, const PrintMargins &calibration);
// The same with the calibration margins stored in the settings.
ListPrintLayout layoutListPage(
    const ListPrintDevice &device, const ListPrintTable &table, const ListPrintOptions &options);

// Pages a run of that many records fills: the header and L - 1 records a page.
qint64 listPageCount(qint64 records, int lines);

struct ListPrintResult
{
    enum class Status {
        Ok,
        NoData, // nothing to print (no records, no selected record)
        BadMargins, // the layout step refused the margins
        BadRange, // the page choice is wrong
        NoSelectionField, // "선택한 레코드" on a list without a selection field
        Cancelled, // the user stopped; nothing was output
        Failed, // the output or the list failed
    };
    Status status = Status::Ok;
    QString message; // for the user, empty when Ok
    int pages = 0;
    qint64 records = 0;
    bool ok() const { return status == Status::Ok; }
};

// Called after every record with the pages begun and the records printed so far;
// false stops the run.
using ListPrintProgress = std::function<bool(int pages, qint64 records)>;

// Prints the table: from the record set's current record to its end ("모두"), only
// the selected ones, or the pages of a range (positioned from the first record). The
// layout is computed again on the target's own page once it has begun. The record set
// is left on the last record printed. A run that fails or is stopped leaves no output.
ListPrintResult RunListPrint(Recordset &records, PrintTarget &target, const ListPrintTable &table,
    const ListPrintOptions &options, const ListPrintProgress &progress = {});

// The texts of list printing.
namespace ListPrintText {
QString caption(); // 리스트 인쇄
QString badMargins();
QString columnsCut(); // the question before printing cut columns
QString pageNotPositive();
QString pageBeyondEnd();
QString noSelectionField();
QString noPrinterInstalled();
QString printErrorTitle(); // 인쇄 오류
// "- 2 -"
QString pageFooter(int page);
} // namespace ListPrintText
