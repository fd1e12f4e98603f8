/*
 * Takes a print request from the menu, the print dialog or the preview to a finished job, on the
 * current printer or in a PDF file. The chosen output, the PDF margins and the file chooser are
 * function-local statics that the print windows share. PrintOnChosenOutput picks the target and
 * sets the margin override, then runWithProgress settles the questions, hooks up the progress
 * window and hands the target to wlPrintPrinter. The design and print options are read when
 * printing starts, so they must be set before the call.
 */
#include "print/printcommands.h"

#include "designer/designerhooks.h"
#include "designer/helptext.h"
#include "document/designdocument.h"
#include "document/designfile.h"
#include "print/frmpreview.h"
#include "print/frmprint.h"
#include "print/margintest.h"
#include "print/printerdevice.h"
#include "print/printjob.h"
#include "print/printtarget.h"
#include "print/printtexts.h"
#include "render/barcodeengine.h"
#include "shell/activemainwindow.h"
#include "shell/message.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QProgressDialog>

#include <memory>

namespace {

bool &pdfChosenFlag()
{
    static bool chosen = false;
    return chosen;
}

PdfPathChooser &pathChooser()
{
    static PdfPathChooser chooser = nullptr;
    return chooser;
}

// The proposal is the design's file name with its last suffix replaced: "box.v2.lbl" gives
// "box.v2.pdf" beside the design. A design without a file title takes the document name, and one
// without a folder goes to the data folder.
QString askPdfPath(QWidget *owner)
{
    const DesignDocument &design = TheDesign();
    QString base = QFileInfo(design.FileTitle).completeBaseName();
    if (base.isEmpty())
        base = PrintText::documentName();
    const QString folder = QFileInfo(design.FilePath).absolutePath();
    const QString proposed
        = QDir(folder.isEmpty() ? DesignFile::dataFolder() : folder).filePath(base + QStringLiteral(".pdf"));
    return ChoosePdfPath(owner, proposed);
}

// The pages the job is expected to fill, for the progress window.
int expectedPages()
{
    const PrintOptions &o = printOptions();
    const LabelSheet &sheet = TheDesign().Sheet;
    const qint64 K = qint64(sheet.Cols) * sheet.Rows;
    if (K <= 0)
        return 0;
    // The record range includes both ends: 5 to 8 is 4 records. The sums are 64-bit so that large
    // counts do not overflow before the clamp below.
    qint64 R = o.RangePrint ? qint64(o.RangeEnd) - o.RangeStart + 1 : o.PrintTotal;
    qint64 pages = o.PageCount;
    // An explicit page count wins. Without records the cells skipped before the start label count
    // as used and the division rounds up: 25 copies from label 3 on sheets of 10 give (25 + 2 + 9)
    // / 10 = 3 pages.
    if (pages <= 0)
        pages = R > 0
            ? DialogPageCount(sheet.StartLabel, o.Copies, K, R, o.NewPageEachRecord, o.CopiesPerLabel)
            : (o.Copies + sheet.StartLabel - 1 + K - 1) / K;
    return int(std::clamp<qint64>(pages, 0, 1000000));
}

// The progress window of a print job. It is made only from the job's own progress
// calls, never by a timer, and not while a message is open: a window-modal progress
// window over a question would take the question's clicks and keys away.
class PrintProgress
{
public:
    explicit PrintProgress(QWidget *owner) : m_owner(owner) { m_clock.start(); }

    // Returns true to go on and false once the user has cancelled. Before the window exists there
    // is nothing to cancel, so a job shorter than ShowAfterMs never shows one.
    bool update(int pages)
    {
        if (!m_dialog && m_clock.elapsed() >= ShowAfterMs && openMessageCount() == 0) {
            m_dialog = std::make_unique<QProgressDialog>(
                QStringLiteral("인쇄하고 있습니다..."), QStringLiteral("취소"), 0, expectedPages(), m_owner);
            m_dialog->setWindowTitle(PrintText::documentName());
            m_dialog->setWindowModality(Qt::WindowModal);
            m_dialog->setMinimumDuration(0);
            // The maximum is only an estimate, so reaching it must not close the window while
            // pages may still follow.
            m_dialog->setAutoClose(false);
            m_dialog->show();
        }
        if (m_dialog) {
            // When the estimate was too low, or 0 because the sheet has no cells, the maximum
            // grows with the pages done.
            if (pages > m_dialog->maximum())
                m_dialog->setMaximum(pages);
            m_dialog->setValue(pages);
        }
        // The job runs on the GUI thread, so clicks on the cancel button and repaints are handled
        // only when events are pumped here.
        QCoreApplication::processEvents();
        return !m_dialog || !m_dialog->wasCanceled();
    }

    QProgressDialog *dialog() const { return m_dialog.get(); }

private:
    static constexpr int ShowAfterMs = 500;
    QWidget *m_owner;
    QElapsedTimer m_clock;
    std::unique_ptr<QProgressDialog> m_dialog;
};

PrintJobResult runWithProgress(QWidget *owner, PrintTarget &target)
{
    // Every question of the job comes before the job and its progress window.
    if (!ConfirmPrintFields(TheDesign(), true)) {
        // PrintOnChosenOutput still returns true for a declined job; the status tells the caller
        // that nothing was printed.
        PrintJobResult declined;
        declined.status = PrintJobResult::Status::Declined;
        return declined;
    }
    FieldsConfirmedScope confirmed(printOptions());
    PrintProgress progress(owner);
    setPrintProgressHandler([&progress](int pages, qint64) { return progress.update(pages); });
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const PrintJobResult result = wlPrintPrinter(target);
    QApplication::restoreOverrideCursor();
    // The handler holds a reference to the local progress object, so it must be removed before
    // this function returns.
    setPrintProgressHandler({});
    return result;
}

} // namespace

// With no printer installed, PDF is the output whatever the flag says. The flag itself is not
// changed, so a printer added later is used again.
bool pdfOutputChosen()
{
    return pdfChosenFlag() || installedPrinterNames().isEmpty();
}

void setPdfOutputChosen(bool pdf)
{
    pdfChosenFlag() = pdf;
    // Barcodes are sized for the device that prints them (the preview measures the same).
    barcodeEngine().setPrinterResolution(pdf ? 1200 : currentPrinter().resolution());
}

PdfMarginsValue &pdfMargins()
{
    static PdfMarginsValue margins;
    return margins;
}

// A null chooser brings the file dialog back.
void setPdfPathChooser(PdfPathChooser chooser)
{
    pathChooser() = chooser;
}

QString ChoosePdfPath(QWidget *owner, const QString &proposed)
{
    if (pathChooser())
        return pathChooser()(owner, proposed);
    return QFileDialog::getSaveFileName(owner, PrintText::pdfEntry(), proposed, QStringLiteral("PDF (*.pdf)"));
}

// true means only that an output was settled: a declined or failed job also returns true, and the
// caller must look at result. When the file choice is cancelled, result is left untouched.
bool PrintOnChosenOutput(QWidget *owner, PrintJobResult *result)
{
    PrintJobResult r;
    if (pdfOutputChosen()) {
        const QString path = askPdfPath(owner);
        if (path.isEmpty())
            return false;
        const PdfMarginsValue &m = pdfMargins();
        printOptions().MarginsOverride = PrintMargins {m.top, m.left, m.bottom, m.right};
        PdfPrintTarget target(path);
        r = runWithProgress(owner, target);
        // The file is out of sight once the dialog closes: say where it went.
        if (r.ok() && r.pages > 0)
            ShowHelpText(1, PrintText::savedToFile(r.pages, path));
    } else {
        // The print options outlive a job, so margins set for an earlier PDF would otherwise shift
        // the labels on the printer.
        printOptions().MarginsOverride.reset();
        PrinterPrintTarget target(currentPrinter());
        r = runWithProgress(owner, target);
    }
    if (result)
        *result = r;
    return true;
}

void ShowPrinterProperties(QWidget *owner)
{
    QPrinter &printer = currentPrinter();
    const QString name = printer.printerName();
    // Also catches the empty name of a system without printers, before a dialog opens on a device
    // that is not there.
    if (!installedPrinterNames().contains(name)) {
        showMessage(MessageIcon::Critical, PrintText::printerSettingsErrorTitle(), PrintText::noPrinter());
        return;
    }
    QPageSetupDialog dialog(&printer, owner);
    dialog.setWindowTitle(name + QStringLiteral(" 설정"));
    dialog.exec();
    // The printer of the same name is current again, with what the dialog changed.
    selectPrinter(name);
    // The dialog may have changed the resolution, and barcodes are sized by it.
    barcodeEngine().setPrinterResolution(printer.resolution());
}

// Goes straight to PrintMarginTest, without the field questions or the progress window. false can
// also mean that the file choice was cancelled.
bool PrintCalibrationPage(QWidget *owner)
{
    if (pdfOutputChosen()) {
        const QString path = askPdfPath(owner);
        if (path.isEmpty())
            return false;
        PdfPrintTarget target(path);
        return PrintMarginTest(target);
    }
    PrinterPrintTarget target(currentPrinter());
    return PrintMarginTest(target);
}

void ShowPrintDialog(QWidget *parent)
{
    frmPrint dialog(parent ? parent : ActiveMainWindow());
    dialog.exec();
}

void ShowPrintPreview(QWidget *parent)
{
    QWidget *owner = parent ? parent : ActiveMainWindow();
    // Carries the preview's answer out of the block below, whose end destroys the preview before
    // the print dialog opens on the same owner.
    bool openPrintDialog = false;
    {
        frmPreView preview(owner, false);
        if (!preview.PreparePreviewPage(true))
            return;
        preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
        preview.exec();
        openPrintDialog = preview.printRequested();
    }
    if (openPrintDialog)
        ShowPrintDialog(owner);
}

void installPrintWindows()
{
    designerDialogs().showPrintDialog = [](QWidget *parent) {
        ShowPrintDialog(parent);
    };
    designerDialogs().showPreview = [](QWidget *parent) {
        ShowPrintPreview(parent);
    };
    // The job's status text (602) goes to the designer's help panel.
    setPrintHelpTextHandler([](int kind, int id, const QString &text) {
        // Kind 0 passes a text number and ignores text; other kinds pass the text itself and
        // ignore id.
        if (kind == 0)
            ShowHelpText(0, id);
        else
            ShowHelpText(1, text);
    });
}
