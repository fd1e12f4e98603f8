#pragma once

#include <QString>

class QWidget;
struct PrintJobResult;

// What the designer's print commands open, and the printing steps the print dialog and
// the preview share.

// "인쇄(&P)..." (Ctrl+P): the print dialog, modal.
void ShowPrintDialog(QWidget *parent = nullptr);
// "미리보기(&V)...": the preview with its defaults, modal. Its print button then opens
// the print dialog.
void ShowPrintPreview(QWidget *parent = nullptr);

// The output chosen in the print dialog: an installed printer (the current printer) or
// "PDF로 저장" (a PDF file asked for when printing).
bool pdfOutputChosen();
void setPdfOutputChosen(bool pdf);
// The margins typed for the PDF entry (0 unless the user set them).
struct PdfMarginsValue
{
    double top = 0, left = 0, bottom = 0, right = 0;
};
PdfMarginsValue &pdfMargins();

// Prints the job on the chosen output at 100 % with a progress window; asks for the
// PDF file first. false when the user cancelled the file choice (nothing printed).
bool PrintOnChosenOutput(QWidget *owner, PrintJobResult *result = nullptr);

// "설정": the printer's own properties dialog, owned by owner. The printer of the same
// device name is current again afterwards, with the new settings.
void ShowPrinterProperties(QWidget *owner);

// "마진 측정 인쇄" on the chosen output.
bool PrintCalibrationPage(QWidget *owner);

// The PDF file name to write; empty when cancelled. Tests set a chooser instead of the
// file dialog.
using PdfPathChooser = QString (*)(QWidget *owner, const QString &proposed);
void setPdfPathChooser(PdfPathChooser chooser);
// Asks for the PDF file to write, proposing that path (other windows that print to
// "PDF로 저장" use it too); empty when cancelled.
QString ChoosePdfPath(QWidget *owner, const QString &proposed);

// Connects the print dialog and the preview to the designer's commands, and the print
// job's status text to the designer's help panel. Start-up calls it once.
void installPrintWindows();
