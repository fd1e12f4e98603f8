#pragma once

#include "print/printoptions.h"

#include <QImage>
#include <QPainter>
#include <QString>

#include <memory>

class PdfPageWriter;
class PdfUnicodeFilter;
class QPdfWriter;
class WholeFile;
struct LabelSheet;

// Where a print job draws: a real printer, a PDF file or a page picture. The job asks
// the target for a painter per document and for new pages; it knows nothing of the
// device behind it. Printers live outside the core (they need Qt PrintSupport); the
// PDF file and the page picture are here.
//
// A document runs begin → painter()/newPage() … → end (or abort). Orientation
// changes are made before begin and apply to that document.
class PrintTarget
{
public:
    virtual ~PrintTarget();

    // The device name: the printer's, the PDF file's path, or empty for a picture.
    virtual QString deviceName() const = 0;
    // Whether the job corrects the page with the stored calibration margins: paper in
    // a real printer is drawn from its printable corner; a PDF page from its own corner.
    virtual bool usesCalibration() const = 0;

    // The page orientation of the next document (the printer's own setting).
    virtual void setOrientation(bool landscape) = 0;
    // The page orientation of the next document through the driver's device settings,
    // with the paper source back to automatic and colour printing. false with the
    // platform's error code when the device cannot be opened.
    virtual bool SetPrinterOrientation(int orientation, int *errorCode);

    // Starts the document and its first page. The sheet gives a PDF its page size.
    virtual bool begin(const QString &documentName, const LabelSheet &sheet) = 0;
    virtual QPainter *painter() = 0;
    // Ends the current page and starts the next.
    virtual bool newPage() = 0;
    // Ends the document; for a printer that sends the job.
    virtual bool end() = 0;
    // Ends the document without output (a job that stopped).
    virtual void abort() = 0;
    // Why the last step failed, in the words the user reads.
    virtual QString errorString() const = 0;
};

// The page picture of the preview (any paint device; a QImage in practice). The picture
// is not cleared; the caller hands it prepared.
class PicturePrintTarget : public PrintTarget
{
public:
    explicit PicturePrintTarget(QPaintDevice *device) : m_device(device) { }
    QString deviceName() const override { return QString(); }
    bool usesCalibration() const override { return false; }
    void setOrientation(bool) override { }
    bool begin(const QString &documentName, const LabelSheet &sheet) override;
    QPainter *painter() override { return m_painter.isActive() ? &m_painter : nullptr; }
    bool newPage() override { return true; } // the picture is one page
    bool end() override;
    void abort() override;
    QString errorString() const override { return QString(); }

private:
    QPaintDevice *m_device;
    QPainter m_painter;
};

// A PDF file whose pages have the sheet's page size and orientation, drawn from the
// paper's corner. The file is written whole or not at all: beside its place, and it
// replaces an existing file only when the document ended well and every byte reached
// the disk. Its text copies and searches as the characters drawn (PdfUnicodeFilter).
class PdfPrintTarget : public PrintTarget
{
public:
    explicit PdfPrintTarget(const QString &path, int resolution = 1200);
    ~PdfPrintTarget() override;
    QString deviceName() const override { return m_path; }
    bool usesCalibration() const override { return false; }
    void setOrientation(bool landscape) override { m_landscape = landscape; }
    bool SetPrinterOrientation(int orientation, int *errorCode) override;
    bool begin(const QString &documentName, const LabelSheet &sheet) override;
    QPainter *painter() override { return m_painter.isActive() ? &m_painter : nullptr; }
    bool newPage() override;
    bool end() override;
    void abort() override;
    QString errorString() const override { return m_error; }
    int pagesStarted() const { return m_pages; }

    // Starts the document without a painter: the caller draws through pageWriter(), in
    // device pixels at this target's resolution; newPage(), end() and abort() work as
    // with a painter. For output of plain text and rules (list printing), which this
    // writes several times faster than a painter on QPdfWriter.
    bool beginPages(const QString &documentName, const LabelSheet &sheet);
    PdfPageWriter *pageWriter() { return m_pageWriter.get(); }
    int resolution() const { return m_resolution; }

private:
    bool openFile();
    QSizeF pageSize(const LabelSheet &sheet, bool *wide) const;

    QString m_path;
    int m_resolution;
    bool m_landscape = false;
    std::unique_ptr<WholeFile> m_file;
    std::unique_ptr<PdfUnicodeFilter> m_filter;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<PdfPageWriter> m_pageWriter;
    QPainter m_painter;
    QString m_error;
    int m_pages = 0;
};

// The page size of a sheet (millimetres, as the sheet lies: landscape sheets are wider
// than tall); A4 for a sheet without one.
QSizeF sheetPageSizeMm(const LabelSheet &sheet);
