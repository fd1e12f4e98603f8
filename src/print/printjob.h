#pragma once

#include "print/printoptions.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>

class DesignDocument;
class PrintTarget;

// The print job: the design repeated over the selected records of the linked list and
// over the label places of the sheet, page after page. Printer mode sends every page
// to the target (a printer or a PDF); preview mode draws only the labels of page
// PageNum, with their outlines, into a page picture. One algorithm for both, so the
// preview shows what the paper gets.
struct PrintJobResult
{
    enum class Status {
        Printed, // the job ran to its end
        CopiesRefused, // copies below 1 (status text 602)
        Declined, // the user answered No to a question before printing
        NoData, // no selected record, or none in the range
        Failed, // the device or the list failed; message says why
        Cancelled, // stopped by the user through the progress handler
    };
    Status status = Status::Printed;
    int pages = 0; // pages put on the target (printer mode)
    qint64 labels = 0; // labels drawn
    QString message; // the message shown, if any
    // Pictures that could not be drawn, one line per label ("레코드 3: 잘못된 그림입니다."),
    // at most a few; the job went on without them. A printer job tells them once at its
    // end; the preview marks their places instead.
    QStringList pictureProblems;
    qint64 pictureProblemCount = 0; // all of them, also those not listed
    bool ok() const { return status == Status::Printed; }
};

// Runs the job on the design being edited with the program's options.
PrintJobResult RunPrintJob(PrintTarget &target, bool printerMode);
PrintJobResult RunPrintJob(
    PrintTarget &target, bool printerMode, const DesignDocument &design, PrintOptions &options);

// The questions a job asks before anything is drawn: a design field missing in the
// linked list (Yes/No for each), or fields without any list (printer mode only). True
// when printing may go on. Callers that show a progress window ask these first and
// set PrintOptions::FieldsConfirmed, so no question ever opens under a running job.
bool ConfirmPrintFields(const DesignDocument &design, bool printerMode);

// Printing on the target at 100 %: the output scale is set to 1 for the job and back
// afterwards.
PrintJobResult wlPrintPrinter(PrintTarget &target);

// The number of records (or, with print counts, labels) to print; stored in PrintTotal.
// Switches UsePrintCount off for lists that have no print counts. 0 on any failure.
qint32 CountPrintTotal();
qint32 CountPrintTotal(PrintOptions &options);

// The page picture of the preview: page pageNum at the output scale on a device of
// dpi dots per inch (the page is pageWidth x TwipsPerMmX x scale twips wide). The
// picture is white with the labels of that page and their outlines. A picture of more
// pixels than the program makes is refused with a message (status Failed).
QSize previewPictureSize(const LabelSheet &sheet, double outputScale, double dpi);
PrintJobResult RenderPreviewPage(QImage *picture, const DesignDocument &design, PrintOptions &options,
    int pageNum, double outputScale, double dpi);

// The status help text of the designer (kind 0: a numbered text of the program, with
// its text; kind 1: a text). Without a handler the text is shown as a message.
using PrintHelpTextHandler = std::function<void(int kind, int id, const QString &text)>;
void setPrintHelpTextHandler(PrintHelpTextHandler handler);

// Called while printing after every page and every few records; false stops the job.
using PrintProgressHandler = std::function<bool(int pages, qint64 labels)>;
void setPrintProgressHandler(PrintProgressHandler handler);
