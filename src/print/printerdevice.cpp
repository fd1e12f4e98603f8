/*
 * Keeps the one QPrinter that the print windows share and runs a print job on it. A job goes
 * begin, then drawing through painter() with newPage between pages, then end or abort; the
 * QPainter's active state is what marks a job as open. Failures in begin, newPage and end leave a
 * message for errorString.
 */
#include "print/printerdevice.h"

#include "print/printtexts.h"

#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

namespace {
// CUPS's IPP status for a printer that does not exist.
constexpr int PrinterNotFound = 0x0406;

bool printerExists(const QString &name)
{
    return !name.isEmpty() && installedPrinterNames().contains(name);
}
} // namespace

QStringList installedPrinterNames()
{
    return QPrinterInfo::availablePrinterNames();
}

QString defaultPrinterName()
{
    return QPrinterInfo::defaultPrinterName();
}

// Created on the first call and kept until the program exits, so references to it stay valid.
// Selecting another printer renames this same object.
QPrinter &currentPrinter()
{
    static QPrinter *printer = [] {
        auto *p = new QPrinter(QPrinter::HighResolution);
        const QString name = defaultPrinterName();
        if (!name.isEmpty())
            p->setPrinterName(name);
        else if (!installedPrinterNames().isEmpty())
            p->setPrinterName(installedPrinterNames().constFirst());
        return p;
    }();
    return *printer;
}

bool selectPrinter(const QString &deviceName)
{
    if (!printerExists(deviceName))
        return false;
    QPrinter &printer = currentPrinter();
    // Naming the printer it already has is skipped, so the settings made for it are not disturbed.
    if (printer.printerName() != deviceName)
        printer.setPrinterName(deviceName);
    return true;
}

PrinterPrintTarget::~PrinterPrintTarget()
{
    // A job dropped without end() is cancelled instead of being sent half drawn.
    if (m_painter.isActive())
        abort();
}

QString PrinterPrintTarget::deviceName() const
{
    return m_printer.printerName();
}

void PrinterPrintTarget::setOrientation(bool landscape)
{
    m_printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

bool PrinterPrintTarget::SetPrinterOrientation(int orientation, int *errorCode)
{
    if (errorCode)
        *errorCode = 0;
    if (!printerExists(m_printer.printerName())) {
        if (errorCode)
            *errorCode = PrinterNotFound;
        return false;
    }
    // 2 is landscape; every other value gives portrait.
    m_printer.setPageOrientation(orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    m_printer.setPaperSource(QPrinter::Auto);
    m_printer.setColorMode(QPrinter::Color);
    return true;
}

bool PrinterPrintTarget::begin(const QString &documentName, const LabelSheet &)
{
    m_error.clear();
    if (!printerExists(m_printer.printerName())) {
        m_error = PrintText::noPrinter();
        return false;
    }
    m_printer.setDocName(documentName);
    m_printer.setCreator(documentName);
    // A copy count left over from the properties dialog would multiply the job, which lays out its
    // label copies itself.
    m_printer.setCopyCount(1);
    // Drawn from the corner of the printable area, as the calibration page measures.
    m_printer.setFullPage(false);
    // With full page off, the origin lies at the margins, so the smallest margins the printer
    // allows put it at the printable corner. This must come before the painter begins.
    m_printer.setPageMargins(m_printer.pageLayout().minimumMargins(), m_printer.pageLayout().units());
    if (!m_painter.begin(&m_printer)) {
        m_error = QStringLiteral("프린터를 열 수 없습니다: ") + m_printer.printerName();
        return false;
    }
    return true;
}

// On failure the painter stays active, so the job still has to be ended or aborted.
bool PrinterPrintTarget::newPage()
{
    if (!m_printer.newPage()) {
        m_error = QStringLiteral("프린터에 새 쪽을 보낼 수 없습니다.");
        return false;
    }
    return true;
}

bool PrinterPrintTarget::end()
{
    // Without an open job this fails and keeps the message of the earlier failure.
    if (!m_painter.isActive())
        return false;
    const bool ok = m_painter.end();
    // The state is read after the painter has ended, since ending is what hands the job over.
    if (!ok || m_printer.printerState() == QPrinter::Error) {
        m_error = QStringLiteral("프린터로 보내지 못했습니다: ") + m_printer.printerName();
        return false;
    }
    return true;
}

void PrinterPrintTarget::abort()
{
    if (m_painter.isActive()) {
        // The printer is aborted first, because ending the painter on its own would send the pages
        // drawn so far.
        m_printer.abort();
        m_painter.end();
    }
}
