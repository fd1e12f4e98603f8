/*
 * Draws a design label by label onto a print target, for the records of the linked list or,
 * without a list, as a plain number of copies. A run checks fields, copies and sheet, changes the
 * shared merge, render and scale state, opens the target, makes its passes and puts the shared
 * state back. A pass moves from record to record; placing a label draws it, steps to the next
 * place and ends the page when the place wraps round. A Flow value carries an early end up through
 * these calls. Because the scale, the merge source and the list's current record are shared, two
 * jobs must not overlap.
 */
#include "print/printjob.h"

#include "common/limits.h"

#include "document/designdocument.h"
#include "document/engine/database.h"
#include "document/engine/recordset.h"
#include "document/labelsheet.h"
#include "document/scalevalues.h"
#include "listdata/listsource.h"
#include "print/printtarget.h"
#include "print/printtexts.h"
#include "render/fieldmerge.h"
#include "render/objectdrawing.h"
#include "render/renderstate.h"
#include "shell/message.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A function-local static is built at first use, so the setter at the end and the job share one
// object whatever the order of initialisation. An empty std::function means that no handler is
// set.
PrintHelpTextHandler &helpTextHandler()
{
    static PrintHelpTextHandler handler;
    return handler;
}

PrintProgressHandler &progressHandler()
{
    static PrintProgressHandler handler;
    return handler;
}

// Progress is reported after this many records even when no page ends.
constexpr qint64 ProgressRecordStep = 64;

// Without a list, field placeholders print their names, as the question before
// printing tells the user; serial numbers count the labels.
class NoListMerge : public MergeSource
{
public:
    QString FieldText(const QString &name) const override { return name; }
    QString SerialText(const QString &definition) const override
    {
        // The index is the one setSerial() left in the shared merge state, so it has to be set
        // before the label is drawn.
        return SerialValue(definition, mergeState().SerialIndex);
    }
    const Recordset *currentRecord() const override { return nullptr; }
};

// A whole number from a list value (print counts): Null and text that is no number
// give 0, fractions round to even.
qint64 wholeNumber(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return 0;
    bool ok = false;
    const double v = value.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return 0;
    // The clamp comes before the cast because converting a double outside the range of qint64 is
    // undefined. In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    return qint64(std::nearbyint(std::clamp(v, -1e12, 1e12)));
}

// One run of the job. Holds the job state of the algorithm: the place of the next
// label, the place counter N, the page P and whether a page is pending.
class PrintJob
{
public:
    PrintJob(PrintTarget &target, bool printerMode, const DesignDocument &design, PrintOptions &options)
        : m_target(target), m_printerMode(printerMode), m_design(design), m_sheet(design.Sheet),
          m_options(options), m_list(ListSource::instance())
    {
    }

    PrintJobResult run();

private:
    // Go carries on, Finish ends the job early without an error, Stop follows fail(). The pass
    // loop in run() ends on both Finish and Stop; what went wrong is read from m_result, not from
    // the flow.
    enum class Flow { Go, Finish, Stop };

    bool startDocument();
    Flow placeLabel();
    Flow newPage();
    Flow endOfPage();
    Flow runPass();
    Flow firstRecord(qint64 *n);
    Flow nextRecord(qint64 *n, bool *passEnds);
    qint64 labelsOfRecord() const;
    Flow fail(
        PrintJobResult::Status status, const QString &message, MessageIcon icon = MessageIcon::Critical);
    Flow failList();
    bool reportProgress();
    void notePictureProblems();
    void finish();
    void setSerial(qint64 value)
    {
        // The job counts in 64 bits and mirrors the value, narrowed to int, for the serial texts.
        // Changing m_serial alone would leave the drawn numbers behind.
        m_serial = value;
        mergeState().SerialIndex = int(value);
    }

    PrintTarget &m_target;
    const bool m_printerMode;
    const DesignDocument &m_design;
    const LabelSheet &m_sheet;
    PrintOptions &m_options;
    ListSource &m_list;
    Recordset *m_records = nullptr;
    // True only when the list is in use and has a record set; m_records may be used only then.
    bool m_hasList = false;
    // Set by startDocument() alone, so it stays false in preview mode. It tells fail() and
    // finish() whether a document is still open and must be ended or dropped.
    bool m_documentStarted = false;

    PrintCalibration m_calibration;
    // Copied from the shared scale once the device is known; label origins and outlines are
    // computed from these.
    double m_twipsPerMmX = 0;
    double m_twipsPerMmY = 0;
    // Places on one sheet, above 0 once run() has checked the sheet. It is a divisor in
    // placeLabel() and newPage().
    qint64 m_perPage = 0;
    LabelPlace m_place;
    qint64 m_n = 0; // label places used, from the start of the first page
    // Moves on only in preview mode, where it is compared with PageNum; printer mode counts its
    // pages in m_result.pages.
    qint64 m_page = 1;
    // A page has ended but the next is not opened until a label needs it, so a job that exactly
    // fills its last sheet does not feed out a blank one.
    bool m_pending = false;
    qint64 m_serial = 0;
    qint64 m_recordsDone = 0;
    PrintJobResult m_result;
};

// The status starts as Printed and is changed only by a step that refuses, fails or stops. The
// returns before the merge is set up need no clean-up, since no shared state has been touched by
// then.
PrintJobResult PrintJob::run()
{
    m_hasList = m_list.DataUsed && m_list.records();
    m_records = m_hasList ? m_list.records() : nullptr;

    // 1. The fields of the design against the list, unless the caller asked already.
    if (!m_options.FieldsConfirmed && !ConfirmPrintFields(m_design, m_printerMode)) {
        m_result.status = PrintJobResult::Status::Declined;
        return m_result;
    }
    // 2. Copies.
    if (m_options.Copies < 1) {
        m_result.status = PrintJobResult::Status::CopiesRefused;
        m_result.message = PrintText::copiesBelowOne();
        if (helpTextHandler())
            helpTextHandler()(0, PrintText::CopiesHelpTextId, m_result.message);
        else
            showMessage(MessageIcon::Information, QString(), m_result.message);
        return m_result;
    }
    // Guards the divisions by m_perPage later on; a sheet without columns or rows would make it 0.
    if (m_sheet.Cols <= 0 || m_sheet.Rows <= 0) {
        fail(PrintJobResult::Status::Failed, PrintText::noSheet());
        return m_result;
    }
    m_perPage = qint64(m_sheet.Cols) * m_sheet.Rows;

    // 3. The merge and the renderer's modes for the job.
    const ScaleValues savedScale = sharedScale();
    const MergeSource *savedSource = &mergeSource();
    // A local object that the shared merge source points to while the job runs, so the saved
    // source has to be back before this function returns.
    NoListMerge noList;
    if (!m_hasList)
        setMergeSource(&noList);
    renderState().MergeMode = true;
    renderState().PrinterMode = m_printerMode;
    takeDrawingProblems(); // what the designer's drawings left is not this job's
    if (m_printerMode)
        m_options.PageNum = -1;

    // 4. The device.
    bool started = true;
    if (m_printerMode) {
        started = startDocument();
    } else {
        started = m_target.begin(PrintText::documentName(), m_sheet) && m_target.painter();
        if (!started)
            fail(PrintJobResult::Status::Failed, PrintText::outputFailed(m_target.errorString()));
        m_calibration = PrintCalibration();
        // The preview keeps the twips already in the shared scale, while the printer branch
        // replaces them with those of its device.
        m_twipsPerMmX = sharedScale().TwipsPerMmX;
        m_twipsPerMmY = sharedScale().TwipsPerMmY;
    }

    if (started) {
        // 5. Start place, serial index, counters.
        const int startLabel = m_sheet.StartLabel;
        // Only the first page begins at the start label; a later preview page is drawn from its
        // first place. The counter m_n starts with the skipped places in both cases, so pages
        // break alike: with 10 places and start label 5 it starts at 4, and page 2 begins after
        // six labels.
        if (startLabel > 0 && m_options.PageNum < 2)
            m_place = StartPlace(m_sheet, startLabel, m_options.VerticalWay);
        setSerial(0);
        // Counts kept in the records replace the number of copies, so the list must be walked only
        // once. Setting this option makes passes 1 below and also stays set for the caller.
        if (m_options.UsePrintCount && m_hasList && m_list.DBType == 0)
            m_options.CopiesPerLabel = true;
        m_n = std::max(0, startLabel - 1);
        m_page = 1;
        m_pending = false;

        // 6. The passes.
        const int passes = m_hasList && !m_options.CopiesPerLabel ? m_options.Copies : 1;
        for (int pass = 0; pass < passes; ++pass) {
            const Flow flow = runPass();
            if (flow != Flow::Go)
                break;
        }
        // 7. Finish.
        finish();
    }

    // The passes moved the list's own current record, so it is set to the first one again.
    if (m_hasList && m_records)
        m_records->moveFirst();
    setSerial(0);
    renderState().MergeMode = false;
    renderState().PrinterMode = false;
    if (!m_hasList)
        setMergeSource(savedSource);
    // The printer's millimetres and pixels go back to the designer's.
    sharedScale() = savedScale;
    return m_result;
}

// Opens the document and replaces the shared scale and the calibration with those of the printer.
// The orientation is set before begin(), and an orientation the printer refuses brings only a
// warning; the job goes on.
bool PrintJob::startDocument()
{
    // a, c. The orientation of the job from the sheet.
    if (m_options.KeepPrinterSettings) {
        m_target.setOrientation(m_sheet.방향);
    } else {
        int code = 0;
        if (!m_target.SetPrinterOrientation(m_sheet.방향 ? 2 : 1, &code))
            showMessage(
                MessageIcon::Warning, PrintText::orientationErrorTitle(), PrintText::orientationError(code));
    }
    // b, d. The document "솔빛" and its first page.
    if (!m_target.begin(PrintText::documentName(), m_sheet) || !m_target.painter()) {
        fail(PrintJobResult::Status::Failed, PrintText::outputFailed(m_target.errorString()));
        return false;
    }
    // Set only after begin() and painter() have succeeded, so the failure above neither ends nor
    // aborts the target.
    m_documentStarted = true;
    m_result.pages = 1;
    QPainter *painter = m_target.painter();
    painter->setBackgroundMode(Qt::TransparentMode);

    // e. Twips of the printer.
    const QPaintDevice *device = painter->device();
    // A device that reports no resolution is taken as 1200 dpi across, and a missing vertical
    // value follows the horizontal one, which keeps the divisions below defined.
    const double dpiX = device->logicalDpiX() > 0 ? device->logicalDpiX() : 1200;
    const double dpiY = device->logicalDpiY() > 0 ? device->logicalDpiY() : dpiX;
    ScaleValues &scale = sharedScale();
    // An inch has 1440 twips, so 600 dpi gives 2.4 twips per pixel. The resolution cancels out of
    // twips per millimetre: 600 x 0.03937 x 2.4 is about 56.69, as it is at 300 dpi with 4.8.
    scale.PixelTwipsX = float(1440.0 / dpiX);
    scale.PixelTwipsY = float(1440.0 / dpiY);
    scale.TwipsPerMmX = float(dpiX * 0.03937004134058952 * scale.PixelTwipsX);
    scale.TwipsPerMmY = float(dpiY * 0.03937004134058952 * scale.PixelTwipsY);
    m_twipsPerMmX = scale.TwipsPerMmX;
    m_twipsPerMmY = scale.TwipsPerMmY;

    // f. Calibration: a real printer draws from its printable corner and is corrected
    // by the margins measured on the calibration page; a PDF needs none unless asked.
    PrintMargins margins {0, 0, 0, 0};
    // An override wins even on a target that uses no calibration. With all four margins 0
    // CalibrationFor() gives offsets of 0 and factors of 1.
    if (m_options.MarginsOverride)
        margins = *m_options.MarginsOverride;
    else if (m_target.usesCalibration())
        margins = storedPrintMargins();
    m_calibration = CalibrationFor(margins, m_sheet.방향);
    return true;
}

PrintJob::Flow PrintJob::fail(PrintJobResult::Status status, const QString &message, MessageIcon icon)
{
    // Returns Stop in each case, so callers can hand the result straight on. In preview mode the
    // target is left open here and finish() ends it.
    m_result.status = status;
    m_result.message = message;
    // The document is ended before the message; a document with nothing on it, or one
    // the user stopped, is dropped, so no blank or half sheet goes through the printer.
    if (m_documentStarted) {
        if (m_result.labels > 0 && status != PrintJobResult::Status::Cancelled)
            m_target.end();
        else
            m_target.abort();
        // Cleared so that finish(), which still runs after a stop, does not end the same document
        // again.
        m_documentStarted = false;
    }
    showMessage(icon, QString(), message);
    return Flow::Stop;
}

PrintJob::Flow PrintJob::failList()
{
    const DbError &error = m_records->lastError();
    return fail(PrintJobResult::Status::Failed,
        error.description.isEmpty() ? PrintText::outputFailed(QString()) : error.description);
}

bool PrintJob::reportProgress()
{
    // True means go on. The preview never reports, and neither does a job without a handler.
    if (!m_printerMode || !progressHandler())
        return true;
    return progressHandler()(m_result.pages, m_result.labels);
}

// One label of the current record at the current place (step 6c).
PrintJob::Flow PrintJob::placeLabel()
{
    // Counts the place before drawing, and also on preview pages that are passed over. When m_n
    // reaches a multiple of m_perPage the page is full, which is how the preview finds its page
    // without drawing the earlier ones.
    ++m_n;
    if (m_printerMode || m_page == m_options.PageNum) {
        const LabelOrigin origin
            = LabelOriginAt(m_sheet, m_place, m_calibration, m_twipsPerMmX, m_twipsPerMmY);
        QPainter *painter = m_target.painter();
        if (!m_printerMode) {
            // The label's outline, one pixel wide at the output scale.
            const QPaintDevice *device = painter->device();
            const double viewScale = sharedScale().ViewScale > 0 ? double(sharedScale().ViewScale) : 1.0;
            // Twips per pixel of the picture at the view scale: 96 dpi gives 15 at scale 1 and 7.5
            // at scale 2. At 56.7 twips per millimetre a label 50 mm wide is 50 x 56.7 / 15 = 189
            // pixels wide at scale 1.
            const double ptx = 1440.0 / (device->logicalDpiX() > 0 ? device->logicalDpiX() : 96) / viewScale;
            const double pty = 1440.0 / (device->logicalDpiY() > 0 ? device->logicalDpiY() : 96) / viewScale;
            const double w = m_sheet.Width * m_twipsPerMmX / ptx;
            const double h = m_sheet.Height * m_twipsPerMmY / pty;
            const QRectF box(std::nearbyint(origin.x / ptx), std::nearbyint(origin.y / pty),
                std::nearbyint(w), std::nearbyint(h));
            // Keeps the pen, brush and render hint of the outline from reaching the objects drawn
            // afterwards.
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing, false);
            // Width 0 is a cosmetic pen in Qt: one pixel wide under any transform of the painter.
            painter->setPen(QPen(Qt::black, 0, Qt::SolidLine));
            painter->setBrush(Qt::NoBrush);
            switch (m_sheet.Shape) {
            case LabelShape::RoundedRectangle:
                painter->drawRoundedRect(box, box.width() * 0.05, box.height() * 0.05);
                break;
            case LabelShape::Circle: {
                const double radius = w / 2.0;
                painter->drawEllipse(box.center(), radius, radius);
                break;
            }
            default:
                painter->drawRect(box);
                break;
            }
            painter->restore();
        }
        // Opens the page that endOfPage() left pending, now that a label really comes. This must
        // happen before the drawing, or the label would land on the full page.
        if (m_pending) {
            if (!m_target.newPage())
                return fail(PrintJobResult::Status::Failed, PrintText::outputFailed(m_target.errorString()));
            m_pending = false;
            ++m_result.pages;
        }
        // The painter is asked for again instead of using the pointer above, which was read before
        // newPage().
        DrawLabelObjects(*m_target.painter(), m_design, -1, double(origin.x), double(origin.y), true);
        // Raised before the problems are noted, because without a list they are named by this
        // number, counted from 1.
        ++m_result.labels;
        notePictureProblems();

        m_place = NextPlace(m_sheet, m_place, m_options.VerticalWay);
        // NextPlace() wraps to the first place after the last one, so coming back there means the
        // page is full. On a sheet with a single label this happens after each label.
        if (m_place == LabelPlace()) {
            const Flow flow = endOfPage();
            if (flow != Flow::Go)
                return flow;
        }
        if (!m_hasList)
            setSerial(m_serial + 1);
    } else if (m_page < m_options.PageNum) {
        // An earlier page of the preview: counted, not drawn.
        if (m_n % m_perPage == 0)
            ++m_page;
    }
    return Flow::Go;
}

// The page is full or ends early: printer mode ends it, the preview stops after its page.
PrintJob::Flow PrintJob::endOfPage()
{
    if (m_printerMode) {
        // Marks the page as ended without touching the target; placeLabel() opens the next one.
        // Progress is reported at this moment, so a user who cancels stops between two pages.
        m_pending = true;
        if (!reportProgress())
            return fail(PrintJobResult::Status::Cancelled, QStringLiteral("인쇄를 취소했습니다."),
                MessageIcon::Information);
        return Flow::Go;
    }
    // The wanted page is done once PageNum is not above m_page. Otherwise a record or pass ended
    // an earlier page, and the count moves on.
    if (m_options.PageNum < m_page + 1)
        return Flow::Finish;
    ++m_page;
    return Flow::Go;
}

// A new page after a record or a pass.
PrintJob::Flow PrintJob::newPage()
{
    // A full page was already ended by placeLabel(); ending it again here would count it twice.
    if (m_n % m_perPage == 0)
        return Flow::Go;
    const Flow flow = endOfPage();
    // Moves the counter to the start of the next page: with 10 places, 13 becomes 20. It is done
    // even when the flow says stop, so counter and place stay in step.
    m_n = (m_n / m_perPage + 1) * m_perPage;
    m_place = LabelPlace();
    return flow;
}

qint64 PrintJob::labelsOfRecord() const
{
    if (!m_hasList)
        return m_options.Copies;
    // A record whose count is Null, no number or negative gives 0 labels and is passed over.
    if (m_options.UsePrintCount && m_list.DBType == 0)
        // A print count is a 16-bit value: a damaged list cannot ask for a billion labels.
        return std::clamp<qint64>(wholeNumber(m_records->value(QStringLiteral("인쇄매수"))), 0, 32767);
    return m_options.CopiesPerLabel ? m_options.Copies : 1;
}

PrintJob::Flow PrintJob::firstRecord(qint64 *n)
{
    *n = 1;
    Recordset &rs = *m_records;
    // Lists of these two kinds print only the records that meet the selection condition, found by
    // searching; the other kinds are walked record by record.
    const bool selected = m_list.DBType == 0 || m_list.DBType == 1;
    const bool empty = rs.isBOF() && rs.isEOF();
    // A move that returns false is a failure only if the record set also reports an error.
    if (!empty && !rs.moveFirst() && !rs.lastError().ok())
        return failList();
    if (selected) {
        bool found = false;
        if (!empty) {
            if (!rs.findFirst(m_list.selectionCondition()))
                return failList();
            found = !rs.noMatch();
            // The range counts matching records, not positions in the list. For RangeStart 3 two
            // further searches follow the first, and n ends as 3, the number of the record found.
            while (found && m_options.RangePrint && *n < m_options.RangeStart) {
                if (!rs.findNext(m_list.selectionCondition()))
                    return failList();
                found = !rs.noMatch();
                ++*n;
            }
        }
        if (!found)
            return fail(PrintJobResult::Status::NoData, PrintText::noDataToPrint());
        return Flow::Go;
    }
    // Every record of the other kinds is printed; a list without records (or a range
    // beyond its end) has nothing to print.
    if (empty || rs.isEOF())
        return fail(PrintJobResult::Status::NoData, PrintText::noDataToPrint());
    if (m_options.RangePrint && m_options.RangeStart > 1) {
        // Positions start at 0 and ranges at 1, so RangeStart 5 goes to position 4. The counter n
        // stays 1 here because nextRecord() checks the range end of these lists by position.
        if (!rs.setAbsolutePosition(
                int(std::min<qint64>(m_options.RangeStart - 1, std::numeric_limits<int>::max())))
            || !rs.hasCurrent())
            return fail(PrintJobResult::Status::NoData, PrintText::noDataToPrint());
    }
    return Flow::Go;
}

PrintJob::Flow PrintJob::nextRecord(qint64 *n, bool *passEnds)
{
    Recordset &rs = *m_records;
    *passEnds = false;
    if (m_list.DBType == 0 || m_list.DBType == 1) {
        if (!rs.findNext(m_list.selectionCondition()))
            return failList();
        // Raised before the test, so after the fifth record with RangeEnd 5 it is 6 and the pass
        // ends.
        ++*n;
        if (rs.noMatch() || (m_options.RangePrint && *n > m_options.RangeEnd))
            *passEnds = true;
        return Flow::Go;
    }
    // At the last record of the range the cursor jumps to the end of the list, so that the
    // moveNext() below reaches EOF and ends the pass by the usual test. With RangeEnd 5 this
    // happens at position 4.
    if (m_options.RangePrint && rs.absolutePosition() >= m_options.RangeEnd - 1)
        rs.moveLast();
    if (!rs.moveNext() && !rs.lastError().ok())
        return failList();
    ++*n;
    if (rs.isEOF())
        *passEnds = true;
    return Flow::Go;
}

PrintJob::Flow PrintJob::runPass()
{
    qint64 n = 1;
    if (m_hasList) {
        // Each pass over the list numbers its records from 0 again, so all copies of a record
        // carry the same serial index.
        setSerial(0);
        const Flow flow = firstRecord(&n);
        if (flow != Flow::Go)
            return flow;
    }
    for (;;) {
        const qint64 k = labelsOfRecord();
        for (qint64 i = 0; i < k; ++i) {
            const Flow flow = placeLabel();
            if (flow != Flow::Go)
                return flow;
        }
        // With copies per label a record's copies stay together and the page breaks after each
        // record; otherwise the break comes after the whole pass, at the end of this function.
        if (m_hasList && m_options.NewPageEachRecord && m_options.CopiesPerLabel) {
            const Flow flow = newPage();
            if (flow != Flow::Go)
                return flow;
        }
        // All copies were placed in the one round above, and there is no record to move to.
        if (!m_hasList)
            return Flow::Finish;
        // Counts records over all passes, including those with 0 labels, so a long run that fills
        // no page can still be cancelled.
        if (++m_recordsDone % ProgressRecordStep == 0 && !reportProgress())
            return fail(PrintJobResult::Status::Cancelled, QStringLiteral("인쇄를 취소했습니다."),
                MessageIcon::Information);
        bool passEnds = false;
        const Flow flow = nextRecord(&n, &passEnds);
        if (flow != Flow::Go)
            return flow;
        if (passEnds)
            break;
        // Follows the record, not the label: copies of one record share their index, and a record
        // with 0 labels still uses one up.
        setSerial(m_serial + 1);
    }
    if (m_options.NewPageEachRecord && !m_options.CopiesPerLabel)
        return newPage();
    return Flow::Go;
}

// Pictures this label could not draw, with the record (or, without a list, the label)
// they belong to. A few are listed; the rest are counted.
void PrintJob::notePictureProblems()
{
    constexpr qsizetype ListedProblems = 10;
    const QStringList problems = takeDrawingProblems();
    if (problems.isEmpty())
        return;
    // Positions start at 0, so 1 is added to give the number a user would count.
    const QString where = m_hasList
        ? QStringLiteral("레코드 %1: ").arg(m_records->absolutePosition() + 1)
        : QStringLiteral("라벨 %1: ").arg(m_result.labels);
    for (const QString &problem : problems) {
        ++m_result.pictureProblemCount;
        // Past the limit only the count grows; finish() shows the difference as the number not
        // listed.
        if (m_result.pictureProblems.size() < ListedProblems)
            m_result.pictureProblems << where + problem;
    }
}

void PrintJob::finish()
{
    if (!m_documentStarted && m_printerMode)
        return; // stopped: the document was already ended or dropped
    if (m_printerMode) {
        if (m_result.status == PrintJobResult::Status::Printed && m_result.labels == 0) {
            // Nothing to put on the page (every print count 0): no blank sheet.
            fail(PrintJobResult::Status::NoData, PrintText::noDataToPrint());
            return;
        }
        m_documentStarted = false;
        // The target can still fail when the document is closed, so a job whose labels were all
        // drawn may end as Failed.
        if (!m_target.end()) {
            m_result.status = PrintJobResult::Status::Failed;
            m_result.message = PrintText::outputFailed(m_target.errorString());
            showMessage(MessageIcon::Critical, QString(), m_result.message);
            return;
        }
        // The job went on without them; now the user learns which labels lack a picture.
        if (m_result.pictureProblemCount > 0)
            showMessage(MessageIcon::Warning, QString(),
                PrintText::pictureProblems(m_result.pictureProblems,
                    m_result.pictureProblemCount - m_result.pictureProblems.size()));
        return;
    }
    // The preview comes here after a failed pass too, since fail() closes only documents that
    // startDocument() opened.
    m_target.end();
}

} // namespace

bool ConfirmPrintFields(const DesignDocument &design, bool printerMode)
{
    const QStringList names = DesignFieldNames(design);
    if (names.isEmpty())
        return true;
    const ListSource &list = ListSource::instance();
    if (!list.DataUsed) {
        // Asked before paper is used; the preview simply shows the names.
        if (!printerMode)
            return true;
        const MessageButton answer = showMessage(MessageIcon::Question, QString(),
            PrintText::fieldsWithoutListQuestion(), MessageButtonSet::OkCancel, MessageButton::Ok);
        return answer == MessageButton::Ok;
    }
    // Stays empty if the list has no record set, and then each field of the design is asked about.
    QStringList fields;
    if (list.DBType == 1)
        fields = list.AveryFieldNames;
    else if (const Recordset *records = list.records())
        fields = records->fieldNames();
    for (const QString &name : names) {
        // The match is exact: a design field "Name" is missing in a list that has only "name".
        if (fields.contains(name, Qt::CaseSensitive))
            continue;
        // One question for each missing field; the first answer other than Yes ends the job before
        // anything is drawn.
        const MessageButton answer = showMessage(MessageIcon::Warning, PrintText::listFileErrorTitle(),
            PrintText::missingFieldQuestion(name), MessageButtonSet::YesNo, MessageButton::Yes);
        if (answer != MessageButton::Yes)
            return false;
    }
    return true;
}

PrintJobResult RunPrintJob(PrintTarget &target, bool printerMode)
{
    return RunPrintJob(target, printerMode, TheDesign(), printOptions());
}

PrintJobResult RunPrintJob(
    PrintTarget &target, bool printerMode, const DesignDocument &design, PrintOptions &options)
{
    // A new object for each run, so places and counters start fresh. The options are passed by
    // reference and the job may change PageNum and CopiesPerLabel in them.
    PrintJob job(target, printerMode, design, options);
    return job.run();
}

PrintJobResult wlPrintPrinter(PrintTarget &target)
{
    ScaleValues &scale = sharedScale();
    const float saved = scale.ViewScale;
    scale.ViewScale = 1.0f;
    const PrintJobResult result = RunPrintJob(target, true);
    // The job restores the scale it found, which already held 1, so the former value has to be put
    // back here.
    sharedScale().ViewScale = saved;
    return result;
}

qint32 CountPrintTotal()
{
    return CountPrintTotal(printOptions());
}

qint32 CountPrintTotal(PrintOptions &options)
{
    ListSource &list = ListSource::instance();
    Recordset *records = list.records();
    // Each exit goes through this, so a failure stores 0 and does not leave the total of an
    // earlier count. The clamp keeps a sum beyond 2147483647 from turning negative.
    auto result = [&](qint64 total) {
        options.PrintTotal = qint32(std::clamp<qint64>(total, 0, std::numeric_limits<qint32>::max()));
        return options.PrintTotal;
    };
    if (!list.DataUsed || !records || (records->isBOF() && records->isEOF()))
        return result(0);
    if (options.UsePrintCount && list.DBType == 0) {
        Database *db = list.database();
        if (!db)
            return result(0);
        // The database adds up the counts in one statement, which leaves the list's own record set
        // where it is.
        std::unique_ptr<Recordset> sum
            = db->openRecordset(ListSource::printCountStatement(), RecordsetType::Snapshot);
        if (!sum || sum->isEOF())
            return result(0);
        return result(wholeNumber(sum->value(QStringLiteral("PRINTCOUNT"))));
    }
    options.UsePrintCount = false;
    // A copy of the record set is walked, so the list keeps its current record.
    std::unique_ptr<Recordset> walk = records->clone();
    if (!walk)
        return result(0);
    if (list.DBType != 0 && list.DBType != 1) {
        // Both ends belong to the range: 3 to 7 gives 5. Widening to 64 bits first keeps the
        // subtraction from overflowing.
        if (options.RangePrint)
            return result(qint64(options.RangeEnd) - options.RangeStart + 1);
        if (!walk->moveLast() && !walk->lastError().ok())
            return result(0);
        return result(walk->recordCount());
    }
    const QString condition = list.selectionCondition();
    qint64 count = 0;
    if (!walk->moveFirst() || !walk->findFirst(condition))
        return result(0);
    while (!walk->noMatch()) {
        if (options.RangePrint) {
            const qint64 position = walk->absolutePosition() + 1;
            if (position > options.RangeEnd)
                break;
            if (position >= options.RangeStart)
                ++count;
        } else {
            ++count;
        }
        // A search that fails gives 0 rather than a partial count; running out of matches ends the
        // loop through noMatch().
        if (!walk->findNext(condition))
            return result(0);
    }
    return result(count);
}

QSize previewPictureSize(const LabelSheet &sheet, double outputScale, double dpi)
{
    const ScaleValues &scale = sharedScale();
    const QSizeF page = sheetPageSizeMm(sheet);
    const double twipsPerPixel = 1440.0 / (dpi > 0 ? dpi : 96.0);
    // Millimetres to twips to pixels: 210 mm at 56.7 twips per millimetre, scale 1 and 96 dpi is
    // 210 x 56.7 / 15 = 793.8, so 794 pixels.
    const double w = page.width() * scale.TwipsPerMmX * outputScale / twipsPerPixel;
    const double h = page.height() * scale.TwipsPerMmY * outputScale / twipsPerPixel;
    // Any page stays a size a widget can take: one beyond the output limit is refused
    // by RenderPreviewPage.
    static constexpr double MaxSide = (1 << 24) - 1;
    // The lower limit of 1, also used for a value that is not finite, matters because Qt makes a
    // null image from a side of 0.
    auto pixels = [](double v) { return std::isfinite(v) ? int(std::clamp(std::nearbyint(v), 1.0, MaxSide)) : 1; };
    return QSize(pixels(w), pixels(h));
}

PrintJobResult RenderPreviewPage(QImage *picture, const DesignDocument &design, PrintOptions &options,
    int pageNum, double outputScale, double dpi)
{
    const QSize size = previewPictureSize(design.Sheet, outputScale, dpi);
    // Checked before the image is allocated. The product is taken in 64 bits, as two sides near
    // the limit would overflow an int.
    if (qint64(size.width()) * size.height() > Limits::MaxOutputPixels) {
        PrintJobResult refused;
        refused.status = PrintJobResult::Status::Failed;
        refused.message = PrintText::pictureTooLarge(size);
        showMessage(MessageIcon::Critical, QString(), refused.message);
        return refused;
    }
    // A picture that already fits is used again, so turning pages at one scale needs no new one.
    if (picture->size() != size || picture->format() != QImage::Format_RGB32)
        *picture = QImage(size, QImage::Format_RGB32);
    // The painter's device reports its dpi from this value, and placeLabel() turns twips into
    // pixels with it: 96 dpi is stored as 3780 dots per metre. It has to be set before the target
    // starts painting.
    const int dotsPerMeter = int(std::nearbyint(dpi / 0.0254));
    picture->setDotsPerMeterX(dotsPerMeter);
    picture->setDotsPerMeterY(dotsPerMeter);
    // A new QImage holds undefined pixels and a reused one the page drawn before.
    picture->fill(Qt::white);

    ScaleValues &scale = sharedScale();
    const float savedScale = scale.ViewScale;
    // The drawing reads the scale from the shared state, so it is set before the job. The job puts
    // back what it found, this value, and the former one is restored below.
    scale.ViewScale = float(outputScale);
    options.PageNum = pageNum;
    PicturePrintTarget target(picture);
    const PrintJobResult result = RunPrintJob(target, false, design, options);
    sharedScale().ViewScale = savedScale;
    return result;
}

void setPrintHelpTextHandler(PrintHelpTextHandler handler)
{
    // An empty handler brings back the plain message box.
    helpTextHandler() = std::move(handler);
}

void setPrintProgressHandler(PrintProgressHandler handler)
{
    progressHandler() = std::move(handler);
}
