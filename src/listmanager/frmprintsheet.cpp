/*
 * Lets the user choose printer or PDF, range, margins and orientation, and prints the list
 * manager's grid with them. A change of printer, margins or orientation goes through RunLayout,
 * which combines the chosen device, the grid's columns and the options into m_layout and refreshes
 * the page count. Printing saves the pending edit, lays out again, checks the range, picks a
 * target and hands the session's record set to RunListPrint. Window events are let through during
 * the run, so m_printing keeps a second print or a close out, and m_captionHeld remembers whether
 * the list manager's position caption still has to be released.
 */
#include "listmanager/frmprintsheet.h"

#include "document/engine/recordset.h"
#include "listdata/listsource.h"
#include "listmanager/frmdatainput.h"
#include "listmanager/recordgrid.h"
#include "listmanager/recordtablemodel.h"
#include "print/printcommands.h"
#include "print/printerdevice.h"
#include "print/printtarget.h"
#include "print/printtexts.h"
#include "shell/message.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace {

// A printer's entry keeps its device name; the PDF entry has none.
constexpr int DeviceNameRole = Qt::UserRole;

QLineEdit *numberBox(const QString &text, QWidget *parent)
{
    auto *box = new QLineEdit(text, parent);
    box->setAlignment(Qt::AlignRight);
    box->setMaximumWidth(60);
    return box;
}

// A number as typed; false for anything else (an empty box included).
bool numberIn(const QLineEdit *box, double *value)
{
    bool ok = false;
    *value = box->text().trimmed().toDouble(&ok);
    return ok && std::isfinite(*value);
}

// The printer's page as a job lays it out: the printable area of the paper in the
// orientation asked for.
ListPrintDevice printerDevice(QPrinter &printer, bool landscape)
{
    // A copy: the orientation and margins set here serve the measurement only and leave the
    // printer's own layout as it was.
    QPageLayout page = printer.pageLayout();
    page.setOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // With the margins at the printer's minimum, the paint rectangle is the whole printable area.
    // The user's margins come in later, through ListPrintOptions.
    page.setMargins(page.minimumMargins());
    const QRect area = page.paintRectPixels(printer.resolution());
    ListPrintDevice d;
    d.dpiX = d.dpiY = printer.resolution();
    d.width = area.width();
    d.height = area.height();
    d.calibrated = true;
    return d;
}

// The progress of a run: a window after half a second that can stop it, and the
// window events let through now and then.
class RunProgress
{
public:
    // The clock starts with the object, so it is created right before the run.
    RunProgress(QWidget *owner, qint64 expected) : m_owner(owner), m_expected(expected) { m_clock.start(); }

    bool update(qint64 records)
    {
        // Called for progress again and again, so the work is done at most once in 50 ms. A cancel
        // is therefore noticed at the next call that gets past this line. m_lastEvents starts at
        // -1000 to let the first call through: 0 - (-1000) is 1000, not below 50.
        if (m_clock.elapsed() - m_lastEvents < 50)
            return true;
        m_lastEvents = m_clock.elapsed();
        // Short runs finish without a window. While a message is open the window waits for a later
        // call.
        if (!m_dialog && m_clock.elapsed() >= 500 && openMessageCount() == 0) {
            m_dialog = std::make_unique<QProgressDialog>(QStringLiteral("리스트를 인쇄하고 있습니다..."),
                QStringLiteral("취소"), 0, int(std::min<qint64>(m_expected, 1 << 30)), m_owner);
            m_dialog->setWindowTitle(ListPrintText::caption());
            // Nothing may change the list while it is printed.
            m_dialog->setWindowModality(Qt::ApplicationModal);
            // The half second has already been waited out above, so the dialog adds no delay of
            // its own.
            m_dialog->setMinimumDuration(0);
            // Otherwise the window would hide on reaching its maximum, though the expected count
            // is an estimate and the run may still be going.
            m_dialog->setAutoClose(false);
            m_dialog->show();
        }
        if (m_dialog) {
            // The maximum grows when more records come than were expected. Counts are capped at 1
            // << 30 because the dialog takes int.
            if (records > m_dialog->maximum())
                m_dialog->setMaximum(int(std::min<qint64>(records, 1 << 30)));
            m_dialog->setValue(int(std::min<qint64>(records, 1 << 30)));
        }
        // Until the progress window holds the input, clicks and keys wait: nothing may
        // sort or close the list under the run.
        QCoreApplication::processEvents(m_dialog ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
        return !m_dialog || !m_dialog->wasCanceled();
    }

private:
    QWidget *m_owner;
    qint64 m_expected;
    QElapsedTimer m_clock;
    qint64 m_lastEvents = -1000;
    std::unique_ptr<QProgressDialog> m_dialog;
};

} // namespace

// The two sheets are the same rectangle with its sides swapped, 42 x 30 lying and 30 x 42 upright,
// both centred in the 48 x 48 picture.
QPixmap ListOrientationPicture(bool landscape)
{
    QPixmap picture(48, 48);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    const QRect sheet = landscape ? QRect(3, 9, 42, 30) : QRect(9, 3, 30, 42);
    // The shadow is drawn first, two pixels down and right, so that the white sheet covers all but
    // its edge.
    p.fillRect(sheet.adjusted(2, 2, 2, 2), QColor(128, 128, 128));
    p.fillRect(sheet, Qt::white);
    p.setPen(Qt::black);
    p.drawRect(sheet);
    // The table: a grey header and a few ruled lines.
    const QRect table = sheet.adjusted(4, 4, -4, -6);
    const int line = 4;
    p.fillRect(QRect(table.left(), table.top(), table.width(), line), QColor(190, 190, 190));
    p.setPen(QColor(64, 64, 64));
    // One line every 4 pixels, up to the table's last row of pixels. Upright, the table runs from
    // 7 to 38 and gets 8 lines (7, 11, ... 35); lying, it runs from 13 to 32 and gets 5.
    for (int y = table.top(); y <= table.bottom(); y += line)
        p.drawLine(table.left(), y, table.right(), y);
    p.drawLine(table.left(), table.top(), table.left(), table.bottom());
    p.drawLine(table.center().x(), table.top(), table.center().x(), table.bottom());
    p.drawLine(table.right(), table.top(), table.right(), table.bottom());
    return picture;
}

// Order matters here: the widgets are built and connected first, then the printers are filled in,
// the current record is saved and the first layout is run. The layout reads the option buttons and
// margin boxes, so these must exist before fillPrinters.
frmPrintSheet::frmPrintSheet(frmDataInput *manager) : QDialog(manager), m_manager(manager)
{
    setObjectName(QStringLiteral("frmPrintSheet"));
    setWindowTitle(ListPrintText::caption());
    setModal(false);
    // The dialog deletes itself on closing, so a plain pointer to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);

    cboPrinter = new QComboBox(this);
    cboPrinter->setMinimumWidth(220);
    cmdSetup = new QPushButton(QStringLiteral("설정"), this);
    cmdSetup->setAutoDefault(false);
    auto *printerRow = new QHBoxLayout;
    printerRow->addWidget(new QLabel(QStringLiteral("프린터"), this));
    printerRow->addWidget(cboPrinter, 1);
    printerRow->addWidget(cmdSetup);

    auto *range = new QGroupBox(QStringLiteral("인쇄범위"), this);
    optAll = new QRadioButton(QStringLiteral("모두(&A)"), range);
    optPages = new QRadioButton(QStringLiteral("인쇄할 쪽(&G)"), range);
    optSelected = new QRadioButton(QStringLiteral("선택한 레코드(&S)"), range);
    txtFrom = numberBox(QStringLiteral("1"), range);
    txtTo = numberBox(QString(), range);
    auto *fromLabel = new QLabel(QStringLiteral("부터(&F)"), range);
    fromLabel->setBuddy(txtFrom);
    auto *toLabel = new QLabel(QStringLiteral("까지(&O)"), range);
    toLabel->setBuddy(txtTo);
    // Set before the toggled handlers are connected, which is why range_Click is called by hand
    // further down.
    optAll->setChecked(true);
    auto *rangeGrid = new QGridLayout(range);
    rangeGrid->addWidget(optAll, 0, 0, 1, 5);
    rangeGrid->addWidget(optPages, 1, 0);
    rangeGrid->addWidget(txtFrom, 1, 1);
    rangeGrid->addWidget(fromLabel, 1, 2);
    rangeGrid->addWidget(txtTo, 1, 3);
    rangeGrid->addWidget(toLabel, 1, 4);
    rangeGrid->addWidget(optSelected, 2, 0, 1, 5);
    rangeGrid->setColumnStretch(5, 1);

    auto *margins = new QGroupBox(QStringLiteral("여백(mm 단위)"), this);
    txtTop = numberBox(QStringLiteral("15"), margins);
    txtBottom = numberBox(QStringLiteral("10"), margins);
    txtLeft = numberBox(QStringLiteral("15"), margins);
    txtRight = numberBox(QStringLiteral("15"), margins);
    auto *marginGrid = new QGridLayout(margins);
    auto marginRow = [margins, marginGrid](int row, int column, const QString &text, QLineEdit *box) {
        auto *label = new QLabel(text, margins);
        label->setBuddy(box);
        marginGrid->addWidget(label, row, column);
        marginGrid->addWidget(box, row, column + 1);
    };
    marginRow(0, 0, QStringLiteral("위쪽(&T)"), txtTop);
    marginRow(0, 2, QStringLiteral("아래쪽(&B)"), txtBottom);
    marginRow(1, 0, QStringLiteral("왼쪽(&L)"), txtLeft);
    marginRow(1, 2, QStringLiteral("오른쪽(&R)"), txtRight);

    auto *orientation = new QGroupBox(QStringLiteral("인쇄 방향"), this);
    optPortrait = new QRadioButton(QStringLiteral("세로(&P)"), orientation);
    optLandscape = new QRadioButton(QStringLiteral("가로(&N)"), orientation);
    picOrientation = new QLabel(orientation);
    picOrientation->setFixedSize(48, 48);
    auto *orientationRow = new QHBoxLayout(orientation);
    auto *orientationOptions = new QVBoxLayout;
    orientationOptions->addWidget(optPortrait);
    orientationOptions->addWidget(optLandscape);
    orientationRow->addLayout(orientationOptions);
    orientationRow->addWidget(picOrientation);
    orientationRow->addStretch();

    cmdPrint = new QPushButton(QStringLiteral("인쇄(&P)"), this);
    cmdClose = new QPushButton(QStringLiteral("닫기(&C)"), this);
    cmdPrint->setDefault(true);
    cmdClose->setAutoDefault(false);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(cmdPrint);
    buttons->addWidget(cmdClose);
    buttons->addStretch();

    lblStatus = new QLabel(this);
    lblStatus->setWordWrap(true);
    lblStatus->setTextFormat(Qt::PlainText);

    auto *left = new QVBoxLayout;
    left->addLayout(printerRow);
    left->addWidget(range);
    auto *lower = new QHBoxLayout;
    lower->addWidget(margins);
    lower->addWidget(orientation);
    left->addLayout(lower);
    left->addWidget(lblStatus);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize); // a fixed dialog

    connect(cboPrinter, &QComboBox::activated, this, &frmPrintSheet::cboPrinter_Click);
    // The properties may change paper or resolution, so the layout is run again, silently.
    connect(cmdSetup, &QPushButton::clicked, this, [this] {
        ShowPrinterProperties(this);
        RunLayout(false);
    });
    for (QRadioButton *option : {optAll, optPages, optSelected})
        connect(option, &QRadioButton::toggled, this, [this](bool on) {
            // A change of choice toggles two buttons, one off and one on; reacting to the one
            // going on handles it once.
            if (on)
                range_Click();
        });
    // clicked comes only from the user, not from setChecked, so code that sets an orientation must
    // call orientation_Click itself, as the end of the constructor does.
    for (QRadioButton *option : {optPortrait, optLandscape})
        connect(option, &QRadioButton::clicked, this, &frmPrintSheet::orientation_Click);
    // The page count follows the margins as they are typed.
    for (QLineEdit *box : {txtTop, txtBottom, txtLeft, txtRight})
        connect(box, &QLineEdit::textEdited, this, [this] { RunLayout(false); });
    connect(cmdPrint, &QPushButton::clicked, this, &frmPrintSheet::cmdPrint_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);

    // "선택한 레코드" needs the list's print selection (인쇄선택 of own lists, PRCNT of
    // Avery files); other kinds have none to read.
    if (m_manager && !m_manager->session().printSelectionAvailable()) {
        optSelected->setEnabled(false);
        optSelected->setToolTip(ListPrintText::noSelectionField());
    }
    range_Click();

    // Opening.
    fillPrinters();
    if (m_manager) {
        // An open cell editor holds text the record does not have yet; it is committed first so
        // that saveRecord includes it.
        m_manager->dbgBrowse->commitEditor();
        // Suspended before the moves below, so that they do not show in the caption. m_captionHeld
        // records that a release is owed.
        m_manager->setPositionCaptionSuspended(true);
        m_captionHeld = true;
        ListManagerSession &session = m_manager->session();
        // The position moves only if the pending record could be saved and there are records; the
        // first record is then current.
        if (session.saveRecord() && session.recordCount() > 0) {
            session.moveLast();
            session.moveFirst();
        }
    }
    optPortrait->setChecked(true);
    // Draws the picture and runs the first layout that reports errors; the one from fillPrinters
    // was silent.
    orientation_Click();
}

frmPrintSheet::~frmPrintSheet()
{
    resumeCaption();
}

void frmPrintSheet::fillPrinters()
{
    cboPrinter->clear();
    const QStringList printers = installedPrinterNames();
    if (printers.isEmpty())
        showMessage(MessageIcon::Critical, ListPrintText::printErrorTitle(), ListPrintText::noPrinterInstalled());
    const QString current = currentPrinter().printerName();
    // Picks the entry to start on. With printers A and B the entries are 0, 1 and the PDF at 2: 2
    // if PDF output was chosen, 1 if B is the current printer, and 0 if the current printer is not
    // in the list.
    int chosen = -1;
    for (const QString &name : printers) {
        cboPrinter->addItem(name, name);
        if (name == current)
            chosen = cboPrinter->count() - 1;
    }
    // The empty data is what marks this entry as the PDF for cboPrinter_Click. It is added last,
    // so its index is count() - 1.
    cboPrinter->addItem(PrintText::pdfEntry(), QString());
    if (printers.isEmpty()) {
        // Only the PDF is left.
        cboPrinter->setCurrentIndex(0);
        cboPrinter->setEnabled(false);
        cmdSetup->setEnabled(false);
        return;
    }
    if (pdfOutputChosen() || chosen < 0)
        chosen = pdfOutputChosen() ? cboPrinter->count() - 1 : 0;
    cboPrinter->setCurrentIndex(chosen);
    // setCurrentIndex does not emit activated, so the choice is applied by hand.
    cboPrinter_Click(chosen);
}

void frmPrintSheet::cboPrinter_Click(int index)
{
    const QString device = cboPrinter->itemData(index, DeviceNameRole).toString();
    const bool pdf = device.isEmpty();
    // The choice is the program's: the label print dialog opens on it too.
    setPdfOutputChosen(pdf);
    // Choosing the PDF leaves the selected printer as it is.
    if (!pdf)
        selectPrinter(device);
    cmdSetup->setEnabled(!pdf);
    RunLayout(false);
}

void frmPrintSheet::range_Click()
{
    const bool pages = optPages->isChecked();
    txtFrom->setEnabled(pages);
    txtTo->setEnabled(pages);
}

void frmPrintSheet::orientation_Click()
{
    const bool landscape = optLandscape->isChecked();
    picOrientation->setPixmap(ListOrientationPicture(landscape));
    RunLayout(true);
}

// Reads the program-wide output choice, not the combo box, so cboPrinter_Click has to store the
// choice before it runs the layout.
ListPrintDevice frmPrintSheet::chosenDevice(bool landscape) const
{
    if (pdfOutputChosen())
        return pdfListPrintDevice(landscape);
    return printerDevice(currentPrinter(), landscape);
}

// Built anew from the grid at each call, so columns moved, resized or hidden since the last layout
// are taken into account. Without a list manager the table is empty.
ListPrintTable frmPrintSheet::gridTable() const
{
    ListPrintTable table;
    if (!m_manager)
        return table;
    const RecordGrid *grid = m_manager->dbgBrowse;
    const RecordTableModel *model = m_manager->model();
    const QHeaderView *header = grid->horizontalHeader();
    // Screen pixels into twips.
    const double twipsX = 1440.0 / (grid->logicalDpiX() > 0 ? grid->logicalDpiX() : 96);
    const double twipsY = 1440.0 / (grid->logicalDpiY() > 0 ? grid->logicalDpiY() : 96);
    // Goes by visual position and maps it to the model's column, so the print follows the order
    // the user dragged the columns into. Hidden columns are left out.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (column < 0 || header->isSectionHidden(column))
            continue;
        table.columns << ListPrintColumn {model->fieldAt(column),
            model->headerData(column, Qt::Horizontal).toString(), header->sectionSize(column) * twipsX};
    }
    table.rowHeight = std::round(grid->verticalHeader()->defaultSectionSize() * twipsY);
    table.font = grid->font();
    // A font set in pixels has no point size (Qt returns -1), so it is worked out from the screen
    // resolution: 16 pixels at 96 dpi are 12 points.
    if (table.font.pointSizeF() <= 0 && table.font.pixelSize() > 0)
        table.font.setPointSizeF(table.font.pixelSize() * 72.0 / (grid->logicalDpiY() > 0 ? grid->logicalDpiY() : 96));
    return table;
}

// Zero while no list is open or the list manager is gone, so RunLayout can work out a page count
// in either case.
qint64 frmPrintSheet::recordCount() const
{
    return m_manager && m_manager->session().isOpen() ? m_manager->session().recordCount() : 0;
}

// All four margins must read as numbers before anything is written, so on false the options are
// unchanged. Whether the values fit the page is left to layoutListPage.
bool frmPrintSheet::readOptions(ListPrintOptions *options, bool report)
{
    double values[4] = {};
    const QLineEdit *boxes[4] = {txtTop, txtBottom, txtLeft, txtRight};
    for (int i = 0; i < 4; ++i) {
        if (!numberIn(boxes[i], &values[i])) {
            if (report)
                showMessage(MessageIcon::Critical, ListPrintText::caption(), ListPrintText::badMargins());
            return false;
        }
    }
    options->landscape = optLandscape->isChecked();
    options->top = values[0];
    options->bottom = values[1];
    options->left = values[2];
    options->right = values[3];
    return true;
}

// m_layout is replaced only by a valid layout, so after a false return it still holds the last
// good one. Callers that pass report as false stay quiet while a margin is half typed, for
// instance when its box is empty for a moment.
bool frmPrintSheet::RunLayout(bool report, bool showPageCount)
{
    ListPrintOptions options;
    if (!readOptions(&options, report))
        return false;
    ListPrintLayout layout = layoutListPage(chosenDevice(options.landscape), gridTable(), options);
    if (!layout.valid) {
        if (report)
            showMessage(MessageIcon::Critical, ListPrintText::caption(), layout.error);
        return false;
    }
    m_layout = layout;
    // Overwrites whatever stood in "까지". A new printer, margin or orientation therefore resets a
    // typed last page, and cmdPrint_Click passes false to keep it.
    if (showPageCount)
        txtTo->setText(QString::number(listPageCount(recordCount(), m_layout.lines)));
    return true;
}

void frmPrintSheet::cmdPrint_Click()
{
    // RunProgress lets events through during a run, so this can be reached again before the first
    // print has ended.
    if (m_printing || !m_manager || !m_manager->session().isOpen())
        return;
    ListManagerSession &session = m_manager->session();
    m_manager->dbgBrowse->commitEditor();
    // A record that cannot be saved stops the print before any layout or output.
    if (!session.saveRecord())
        return;

    // The margins in the boxes now, not those of an earlier layout; "까지" keeps what
    // the user typed.
    if (!RunLayout(true, false))
        return;
    ListPrintOptions options;
    // The result needs no check: RunLayout has just read the same boxes successfully.
    readOptions(&options, false);

    // 1. Columns beyond the right margin.
    if (m_layout.cut
        && showMessage(MessageIcon::Question, ListPrintText::caption(), ListPrintText::columnsCut(),
               MessageButtonSet::YesNo)
            == MessageButton::Yes)
        return;

    // 2. The range.
    const qint64 pages = listPageCount(recordCount(), m_layout.lines);
    qint64 expected = recordCount();
    if (optPages->isChecked()) {
        double from = 0;
        // nearbyint rounds halves to the even number by default: 0.5 becomes 0 and is refused,
        // while 1.5 and 2.5 both become 2.
        if (!numberIn(txtFrom, &from) || std::nearbyint(from) < 1) {
            showMessage(MessageIcon::Critical, ListPrintText::caption(), ListPrintText::pageNotPositive());
            return;
        }
        if (std::nearbyint(from) > pages) {
            showMessage(MessageIcon::Critical, ListPrintText::caption(), ListPrintText::pageBeyondEnd());
            return;
        }
        double to = 0;
        options.pageRange = true;
        options.fromPage = qint64(std::nearbyint(from));
        // Zero stands for "to the last page". An empty box, text that is no number, and values
        // that round to zero or below all end up there.
        options.toPage = numberIn(txtTo, &to) ? std::max<qint64>(qint64(std::nearbyint(to)), 0) : 0;
        if (options.toPage > 0 && options.toPage < options.fromPage) {
            showMessage(MessageIcon::Critical, ListPrintText::caption(), ListPrintText::pageNotPositive());
            return;
        }
        // A last page beyond the end is cut to the page count, for the estimate only;
        // options.toPage keeps the number typed.
        const qint64 last = options.toPage > 0 ? std::min(options.toPage, pages) : pages;
        // Records up to the end of the last page, less those before the first. With 95 records, 40
        // to a page, pages 2 to 3 give min(95, 120) - 40 = 55. It only sets the scale of the
        // progress window.
        expected = std::min(expected, last * m_layout.recordsPerPage())
            - (options.fromPage - 1) * m_layout.recordsPerPage();
    } else if (optSelected->isChecked()) {
        // expected stays at the full count here, as the number of selected records is not known
        // yet.
        options.selectedOnly = true;
        options.selectionField = session.selectionField();
    }
    const ListSource &list = ListSource::instance();
    options.footer = list.DataDBPath + QStringLiteral(" | ") + list.DataTblName;

    // 3. The output.
    std::unique_ptr<PrintTarget> target;
    QString pdfPath;
    if (pdfOutputChosen()) {
        const QFileInfo listFile(list.DataDBPath);
        // The suggested name is the list file's without its last suffix ("a.b.mdb" gives "a.b"),
        // or the table's name if that is empty. It is placed beside the list file when that
        // exists, else in the home folder.
        QString base = listFile.completeBaseName();
        if (base.isEmpty())
            base = list.DataTblName;
        const QString folder = listFile.exists() ? listFile.absolutePath() : QDir::homePath();
        pdfPath = ChoosePdfPath(this, QDir(folder).filePath(base + QStringLiteral(".pdf")));
        // No path chosen ends the print before anything has been marked as running.
        if (pdfPath.isEmpty())
            return;
        target = std::make_unique<PdfPrintTarget>(pdfPath);
    } else {
        target = std::make_unique<PrinterPrintTarget>(currentPrinter());
    }

    // 4. The run, from the first record unless a range places it.
    Recordset *records = session.records();
    // moveFirst is called only when there is a record to go to; an empty set is both at BOF and at
    // EOF.
    if (!options.pageRange && records->recordCount() > 0 && !(records->isBOF() && records->isEOF()))
        records->moveFirst();
    // From here until it is cleared, cmdPrint_Click, closeEvent and done all refuse to act.
    m_printing = true;
    // Needed again although the constructor did it: an earlier print from this dialog has released
    // the caption at its end.
    m_manager->setPositionCaptionSuspended(true);
    m_captionHeld = true;
    lblStatus->clear();
    RunProgress progress(this, expected);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The callback's return value stops the run: false once the user has cancelled in the progress
    // window.
    m_result = RunListPrint(*records, *target, gridTable(), options,
        [&progress](int, qint64 printed) { return progress.update(printed); });
    // Override cursors are stacked, so each one set needs exactly one restore.
    QApplication::restoreOverrideCursor();
    m_printing = false;
    target.reset();

    // 5. The list manager shows where printing left its record set.
    resumeCaption();
    switch (m_result.status) {
    case ListPrintResult::Status::Ok:
        lblStatus->setText(pdfPath.isEmpty()
                ? QStringLiteral("%1 쪽 (%2 레코드)을 인쇄했습니다.").arg(m_result.pages).arg(m_result.records)
                : PrintText::savedToFile(m_result.pages, pdfPath));
        break;
    case ListPrintResult::Status::Cancelled:
        lblStatus->setText(m_result.message);
        break;
    case ListPrintResult::Status::NoData:
        showMessage(MessageIcon::Information, ListPrintText::caption(), m_result.message);
        break;
    // Every other status is a failure and is shown as an error with the message from the run.
    default:
        showMessage(MessageIcon::Critical, ListPrintText::printErrorTitle(), m_result.message);
        break;
    }
}

// Can be called any number of times: the flag lets one release through for each hold. After a
// print, closeEvent, done and the destructor may all come here, and the later calls do nothing.
void frmPrintSheet::resumeCaption()
{
    if (m_captionHeld && m_manager) {
        m_captionHeld = false;
        m_manager->setPositionCaptionSuspended(false);
    }
}

void frmPrintSheet::closeEvent(QCloseEvent *event)
{
    // The run works with a progress window and callback that refer to this dialog, and closing
    // would delete it, so the request is dropped.
    if (m_printing) {
        event->ignore();
        return;
    }
    resumeCaption();
    QDialog::closeEvent(event);
}

// Escape reaches a dialog through reject and done without a close event, so the check for a
// running print is needed here as well as in closeEvent.
void frmPrintSheet::done(int result)
{
    // A run in progress is stopped from its progress window, not by closing.
    if (m_printing)
        return;
    resumeCaption();
    QDialog::done(result);
}
