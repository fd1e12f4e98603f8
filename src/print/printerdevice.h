#pragma once

#include "print/printtarget.h"

#include <QString>
#include <QStringList>

class QPrinter;

// Real printers through Qt PrintSupport and CUPS. The program keeps one current
// printer (the one chosen in the print dialog); its settings (orientation, paper and
// what its properties dialog changed) last for the run.

// The installed printers by device name, in the system's order.
QStringList installedPrinterNames();
// The system's default printer; empty when there is none.
QString defaultPrinterName();

// The current printer; at first the system's default printer.
QPrinter &currentPrinter();
// Makes the installed printer of that name current, keeping the settings already made
// for it. false when there is no such printer.
bool selectPrinter(const QString &deviceName);

// The print job's target on a printer: the page is drawn from the corner of the
// printer's printable area, which the calibration margins correct.
class PrinterPrintTarget : public PrintTarget
{
public:
    explicit PrinterPrintTarget(QPrinter &printer) : m_printer(printer) { }
    ~PrinterPrintTarget() override;
    QString deviceName() const override;
    bool usesCalibration() const override { return true; }
    void setOrientation(bool landscape) override;
    // Error code on failure: CUPS's "client-error-not-found" (0x0406).
    bool SetPrinterOrientation(int orientation, int *errorCode) override;
    bool begin(const QString &documentName, const LabelSheet &sheet) override;
    QPainter *painter() override { return m_painter.isActive() ? &m_painter : nullptr; }
    bool newPage() override;
    bool end() override;
    void abort() override;
    QString errorString() const override { return m_error; }

private:
    QPrinter &m_printer;
    QPainter m_painter;
    QString m_error;
};
