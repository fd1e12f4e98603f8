/*
 * Carries a print job's drawing to a paint device or into a PDF file. For a PDF, either a painter
 * on QPdfWriter writes through the Unicode filter into the WholeFile, or a PdfPageWriter writes to
 * that file directly. Both ways start with openFile(), which drops a document still open, and only
 * end() commits the file. Objects are released from the drawing side towards the file, because
 * each holds a pointer to the next.
 */
#include "print/printtarget.h"

#include "common/wholefile.h"
#include "document/labelsheet.h"
#include "print/pdfpagewriter.h"
#include "print/pdfunicodefilter.h"
#include "print/printtexts.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

PrintTarget::~PrintTarget() = default;

bool PrintTarget::SetPrinterOrientation(int orientation, int *errorCode)
{
    if (errorCode)
        *errorCode = 0;
    // Only 2 means landscape; any other value gives portrait.
    setOrientation(orientation == 2);
    return true;
}

QSizeF sheetPageSizeMm(const LabelSheet &sheet)
{
    // Both sizes must be above 0. A sheet with just one of them falls back to A4 as well, 297 x
    // 210 when 방향 is set.
    if (sheet.PageWidth > 0 && sheet.PageHeight > 0)
        return QSizeF(sheet.PageWidth, sheet.PageHeight);
    const QSizeF a4(210, 297);
    return sheet.방향 ? a4.transposed() : a4;
}

// ---------------------------------------------------------------------------

bool PicturePrintTarget::begin(const QString &, const LabelSheet &)
{
    // A repeated begin keeps the running painter and its state instead of starting again.
    if (m_painter.isActive())
        return true;
    return m_device && m_painter.begin(m_device);
}

bool PicturePrintTarget::end()
{
    if (m_painter.isActive())
        m_painter.end();
    return true;
}

void PicturePrintTarget::abort()
{
    // What was drawn stays on the device; a picture has no output to take back.
    end();
}

// ---------------------------------------------------------------------------

PdfPrintTarget::PdfPrintTarget(const QString &path, int resolution) : m_path(path), m_resolution(resolution)
{
}

PdfPrintTarget::~PdfPrintTarget()
{
    // Cancels a document that never reached end(); after end() nothing is left to cancel.
    abort();
}

bool PdfPrintTarget::SetPrinterOrientation(int orientation, int *errorCode)
{
    // A file has no driver settings beyond its pages' orientation.
    if (errorCode)
        *errorCode = 0;
    m_landscape = orientation == 2;
    return true;
}

bool PdfPrintTarget::openFile()
{
    abort();
    m_pages = 0;
    m_error.clear();
    m_file = std::make_unique<WholeFile>(m_path);
    if (!m_file->open()) {
        m_error = m_file->errorString();
        m_file.reset();
        return false;
    }
    return true;
}

// The page upright (its sizes exchanged for a landscape sheet) and whether it lies.
QSizeF PdfPrintTarget::pageSize(const LabelSheet &sheet, bool *wide) const
{
    QSizeF size = sheetPageSizeMm(sheet);
    *wide = size.width() > size.height();
    // A 297 x 210 sheet returns 210 x 297 with wide set; equal sides count as upright.
    if (*wide)
        size.transpose();
    return size;
}

bool PdfPrintTarget::begin(const QString &documentName, const LabelSheet &sheet)
{
    if (!openFile())
        return false;
    m_filter = std::make_unique<PdfUnicodeFilter>(m_file.get());
    m_filter->open();
    m_writer = std::make_unique<QPdfWriter>(m_filter.get());
    m_writer->setTitle(documentName);
    m_writer->setCreator(documentName);
    m_writer->setResolution(m_resolution);
    // The page as the sheet lies, given upright and turned by the orientation.
    bool wide = false;
    const QSizeF size = pageSize(sheet, &wide);
    // ExactMatch keeps the sheet's own size instead of a standard size close to it, and the zero
    // margins put the drawing origin at the paper's corner.
    const QPageLayout layout(QPageSize(size, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
        wide ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter);
    m_writer->setPageLayout(layout);
    if (!m_painter.begin(m_writer.get())) {
        m_error = QStringLiteral("PDF 파일을 쓸 수 없습니다: ") + QFileInfo(m_path).absoluteFilePath();
        m_writer.reset();
        m_filter.reset();
        m_file->cancel();
        m_file.reset();
        return false;
    }
    // The first page is open already, so the count starts at 1 and newPage() adds the later ones.
    m_pages = 1;
    return true;
}

bool PdfPrintTarget::beginPages(const QString &documentName, const LabelSheet &sheet)
{
    if (!openFile())
        return false;
    m_pageWriter
        = std::make_unique<PdfPageWriter>(m_file.get(), sheetPageSizeMm(sheet), m_resolution, documentName);
    m_pageWriter->beginPage();
    m_pages = 1;
    return true;
}

bool PdfPrintTarget::newPage()
{
    // Outside a running document the call fails and leaves m_error as it was.
    if (!m_pageWriter && (!m_writer || !m_painter.isActive()))
        return false;
    // A full disk stops a long job at the next page instead of at its end.
    if (m_file && m_file->failed()) {
        m_error = m_file->errorString();
        return false;
    }
    if (m_pageWriter) {
        if (!m_pageWriter->beginPage()) {
            // The file's own error is preferred, as it tells why writing stopped; the general text
            // covers a failure the file does not know of.
            m_error = m_file && m_file->failed() ? m_file->errorString()
                                                 : QStringLiteral("PDF 쪽을 만들 수 없습니다.");
            return false;
        }
    } else if (!m_writer->newPage()) {
        m_error = QStringLiteral("PDF 쪽을 만들 수 없습니다.");
        return false;
    }
    ++m_pages;
    return true;
}

bool PdfPrintTarget::end()
{
    // Also the answer for a document that was never begun or has already ended.
    if (!m_file)
        return false;
    // Ending the painter makes QPdfWriter write the rest of the document, so this must come before
    // the writer and the filter go and before commit().
    if (m_painter.isActive())
        m_painter.end();
    m_writer.reset();
    m_filter.reset(); // passes on what it held
    if (m_pageWriter && !m_pageWriter->finish()) {
        m_error = m_file->failed()
            ? m_file->errorString()
            : QStringLiteral("PDF 파일을 쓸 수 없습니다: ") + QFileInfo(m_path).absoluteFilePath();
        m_pageWriter.reset();
        m_file->cancel();
        m_file.reset();
        return false;
    }
    m_pageWriter.reset();
    // The error text has to be read before the reset below destroys the object that holds it.
    const bool ok = m_file->commit();
    if (!ok)
        m_error = m_file->errorString();
    m_file.reset();
    return ok;
}

void PdfPrintTarget::abort()
{
    if (m_painter.isActive())
        m_painter.end();
    m_pageWriter.reset();
    m_writer.reset();
    m_filter.reset();
    // The filter may pass on held bytes while it is destroyed, so the file is cancelled after it.
    // A repeated abort() finds no file and does nothing.
    if (m_file) {
        m_file->cancel();
        m_file.reset();
    }
}
