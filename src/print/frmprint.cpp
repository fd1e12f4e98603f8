/*
 * Builds the three tabs of the print dialog in code, fills them from the design's sheet, the list,
 * the printers and the stored settings, and turns the user's choices into the shared print
 * options. The constructor creates the widgets first and calls load() last, with m_updating
 * holding back the change handlers until the fields are filled. Later changes to the start label,
 * the copies or the range go through UpdatePrintInfo, while the label order and the print-count
 * choice are written to the options at once. Printing and previewing first call ReadPrintOptions
 * for the rest. Closing goes through done(), which stores the margins.
 */
#include "print/frmprint.h"

#include "document/designdocument.h"
#include "document/engine/recordset.h"
#include "document/scalevalues.h"
#include "listdata/listsource.h"
#include "print/frmpreview.h"
#include "print/printcommands.h"
#include "print/printerdevice.h"
#include "print/printjob.h"
#include "print/printoptions.h"
#include "print/printpictures.h"
#include "print/printtexts.h"
#include "sheets/sheetpreviewbox.h"
#include "shell/message.h"
#include "shell/settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QSpinBox *numberField(int minimum, int maximum, int value, QWidget *parent)
{
    auto *field = new QSpinBox(parent);
    // The range has to come before the value: a spin box clamps setValue to the range it has at
    // that moment, and its default range ends at 99.
    field->setRange(minimum, maximum);
    field->setValue(value);
    field->setAlignment(Qt::AlignRight);
    return field;
}

// A margin in millimetres, negative values allowed. The field clamps to -50..100 and rounds to one
// decimal, so a stored 4.23 is shown as 4.2 and is also read back as 4.2 by keepMargins.
QDoubleSpinBox *marginField(QWidget *parent)
{
    auto *field = new QDoubleSpinBox(parent);
    field->setRange(-50, 100);
    field->setDecimals(1);
    field->setSingleStep(0.5);
    field->setValue(4); // before the settings are read
    field->setAlignment(Qt::AlignRight);
    return field;
}

// A printer's entry keeps its device name; the PDF entry has none.
constexpr int DeviceNameRole = Qt::UserRole;

} // namespace

frmPrint::frmPrint(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("인쇄"));
    setModal(true);

    // The build methods use tabMain as the parent of their pages, so it must exist before they
    // run.
    tabMain = new QTabWidget(this);
    buildGeneralTab();
    buildPageTab();
    buildMarginTab();

    cmdPrint = new QPushButton(QStringLiteral("인쇄(&P)"), this);
    cmdPreview = new QPushButton(QStringLiteral("미리보기(&V)"), this);
    cmdClose = new QPushButton(QStringLiteral("닫기(&C)"), this);
    cmdPrint->setDefault(true);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(cmdPrint);
    buttons->addWidget(cmdPreview);
    buttons->addWidget(cmdClose);
    buttons->addStretch();

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(tabMain, 1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize); // a fixed dialog

    connect(cmdPrint, &QPushButton::clicked, this, &frmPrint::cmdPrint_Click);
    connect(cmdPreview, &QPushButton::clicked, this, &frmPrint::cmdPreview_Click);
    // reject() ends in done(), so closing without printing still keeps the margins and the printer
    // choice.
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);

    // Must stay last: load() writes into the fields of all three tabs and disables cmdPrint and
    // cmdPreview when there is no sheet.
    load();
}

frmPrint::~frmPrint() = default;

// Hands out the design's own sheet by reference, not a copy, so a change made through it is a
// change to the design.
LabelSheet &frmPrint::sheet() const
{
    return TheDesign().Sheet;
}

// Creates the printer row and both copies frames, whichever one will be shown, so the other
// methods can read any field without a null check. The signals are connected at the end, after the
// initial values are set, so that setting them runs no handler.
void frmPrint::buildGeneralTab()
{
    auto *tab = new QWidget(tabMain);
    cboPrinter = new QComboBox(tab);
    cboPrinter->setMinimumWidth(220);
    cmdSetup = new QPushButton(QStringLiteral("설정"), tab);
    auto *printerRow = new QHBoxLayout;
    printerRow->addWidget(new QLabel(QStringLiteral("프린터"), tab));
    printerRow->addWidget(cboPrinter, 1);
    printerRow->addWidget(cmdSetup);

    // The two "인쇄 매수" frames share one place; the list decides which is in front.
    stkCopies = new QStackedWidget(tab);

    fraList = new QGroupBox(QStringLiteral("인쇄 매수"), stkCopies);
    txtCopies = numberField(0, 32767, 1, fraList);
    optPerLabel = new QRadioButton(QStringLiteral("111, 222, 333...."), fraList);
    optPerRun = new QRadioButton(QStringLiteral("123, 123, 123...."), fraList);
    optPrintCount = new QRadioButton(QStringLiteral("인쇄매수 이용"), fraList);
    optPerLabel->setChecked(true);
    lblPrintInfo = new QLabel(fraList);
    chkNewPage = new QCheckBox(QStringLiteral("새쪽에서 다시 인쇄"), fraList);
    chkRange = new QCheckBox(QStringLiteral("레코드 인쇄 범위 지정"), fraList);
    // Nine digits is the widest limit used here and still fits the int a spin box holds.
    txtFrom = numberField(0, 999999999, 1, fraList);
    txtTo = numberField(0, 999999999, 10, fraList);
    // The range is checked when the user has finished a number, not at every digit.
    txtFrom->setKeyboardTracking(false);
    txtTo->setKeyboardTracking(false);
    // The range fields are usable only while chkRange is checked; its handler below switches them
    // together.
    txtFrom->setEnabled(false);
    txtTo->setEnabled(false);
    auto *listGrid = new QGridLayout(fraList);
    auto *copiesRow = new QHBoxLayout;
    copiesRow->addWidget(txtCopies);
    copiesRow->addWidget(new QLabel(QStringLiteral("장씩"), fraList));
    copiesRow->addStretch();
    listGrid->addLayout(copiesRow, 0, 0, 1, 2);
    listGrid->addWidget(optPerLabel, 1, 0);
    listGrid->addWidget(optPerRun, 1, 1);
    listGrid->addWidget(optPrintCount, 2, 0);
    auto *infoRow = new QHBoxLayout;
    infoRow->addWidget(new QLabel(QStringLiteral("인쇄할 목록 갯수 :"), fraList));
    infoRow->addWidget(lblPrintInfo, 1);
    listGrid->addLayout(infoRow, 3, 0, 1, 2);
    listGrid->addWidget(chkNewPage, 4, 0, 1, 2);
    auto *rangeRow = new QHBoxLayout;
    rangeRow->addWidget(chkRange);
    rangeRow->addWidget(txtFrom);
    rangeRow->addWidget(new QLabel(QStringLiteral("-"), fraList));
    rangeRow->addWidget(txtTo);
    rangeRow->addStretch();
    listGrid->addLayout(rangeRow, 5, 0, 1, 2);

    fraNoList = new QGroupBox(QStringLiteral("인쇄 매수"), stkCopies);
    // The number sits where the caption leaves room for it: "라벨로 [  ] 매".
    optLabels = new QRadioButton(QStringLiteral("라벨로"), fraNoList);
    // The visible caption is only the first word, because the number and the closing word are
    // separate widgets. The accessible name gives the whole phrase.
    optLabels->setAccessibleName(
        QStringLiteral("라벨로") + QString(24, QLatin1Char(' ')) + QStringLiteral("매"));
    txtLabels = numberField(0, 32767, 1, fraNoList);
    optPages = new QRadioButton(QStringLiteral("쪽으로"), fraNoList);
    optPages->setAccessibleName(
        QStringLiteral("쪽으로") + QString(24, QLatin1Char(' ')) + QStringLiteral("매"));
    txtPages = numberField(0, 9999, 1, fraNoList);
    optPages->setChecked(true);
    auto *noListGrid = new QGridLayout(fraNoList);
    noListGrid->addWidget(optLabels, 0, 0);
    noListGrid->addWidget(txtLabels, 0, 1);
    noListGrid->addWidget(new QLabel(QStringLiteral("매"), fraNoList), 0, 2);
    noListGrid->addWidget(optPages, 1, 0);
    noListGrid->addWidget(txtPages, 1, 1);
    noListGrid->addWidget(new QLabel(QStringLiteral("매"), fraNoList), 1, 2);
    noListGrid->setColumnStretch(3, 1);
    noListGrid->setRowStretch(2, 1);

    stkCopies->addWidget(fraList);
    stkCopies->addWidget(fraNoList);

    auto *layout = new QVBoxLayout(tab);
    layout->addLayout(printerRow);
    layout->addWidget(stkCopies);
    layout->addStretch();
    tabMain->addTab(tab, QStringLiteral("일반"));

    // activated fires only when the user picks an entry, not for setCurrentIndex. That is why
    // fillPrinters calls cboPrinter_Click itself after choosing an entry.
    connect(cboPrinter, &QComboBox::activated, this, &frmPrint::cboPrinter_Click);
    connect(cmdSetup, &QPushButton::clicked, this, [this] { ShowPrinterProperties(this); });
    connect(txtCopies, &QSpinBox::valueChanged, this, [this] { UpdatePrintInfo(txtCopies); });
    connect(txtFrom, &QSpinBox::valueChanged, this, [this] { UpdatePrintInfo(txtFrom); });
    connect(txtTo, &QSpinBox::valueChanged, this, [this] { UpdatePrintInfo(txtTo); });
    // toggled is emitted by the button that goes off as well as by the one that comes on; the test
    // on the flag makes one change of mode run copyMode_Click once. It also fires for setChecked,
    // which load() relies on.
    for (QRadioButton *option : {optPerLabel, optPerRun, optPrintCount}) {
        connect(option, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                copyMode_Click();
        });
    }
    connect(chkNewPage, &QCheckBox::clicked, this, [this] { UpdatePrintInfo(txtCopies); });
    // Passing txtCopies does not mean the copies changed. UpdatePrintInfo only checks that the
    // field is one of its four and then reads all of them again.
    connect(chkRange, &QCheckBox::clicked, this, [this] {
        txtFrom->setEnabled(chkRange->isChecked());
        txtTo->setEnabled(chkRange->isChecked());
        UpdatePrintInfo(txtCopies);
    });
    // A range field selects its whole text when it gets the focus.
    txtFrom->installEventFilter(this);
    txtTo->installEventFilter(this);
}

// Creates the sheet picture, the start label and the label order. The start field allows only 1
// until load() knows how many labels the sheet has.
void frmPrint::buildPageTab()
{
    auto *tab = new QWidget(tabMain);
    picLabel = new SheetPreviewBox(2970, 2670, Qt::white, tab);
    txtStart = numberField(1, 1, 1, tab);
    chkVertical = new QCheckBox(QStringLiteral("세로 방향 인쇄"), tab);
    picOrder = new QLabel(tab);
    picOrder->setPixmap(PrintOrderPicture(false));
    picOrder->setFrameShape(QFrame::Box);

    auto *startRow = new QHBoxLayout;
    startRow->addWidget(new QLabel(QStringLiteral("라벨 인쇄 시작"), tab));
    startRow->addWidget(txtStart);
    startRow->addStretch();
    auto *orderRow = new QHBoxLayout;
    orderRow->addWidget(chkVertical);
    orderRow->addWidget(picOrder);
    orderRow->addStretch();
    auto *side = new QVBoxLayout;
    side->addLayout(startRow);
    side->addLayout(orderRow);
    side->addStretch();
    auto *layout = new QHBoxLayout(tab);
    layout->addWidget(picLabel, 0, Qt::AlignTop);
    layout->addLayout(side);
    tabMain->addTab(tab, QStringLiteral("쪽 설정"));

    connect(txtStart, &QSpinBox::valueChanged, this, [this] { UpdatePrintInfo(txtStart); });
    // clicked is not emitted by setChecked, so code that sets this box has to call
    // chkVertical_Click as well, as load() does.
    connect(chkVertical, &QCheckBox::clicked, this, &frmPrint::chkVertical_Click);
    connect(picLabel, &SheetPreviewBox::released, this, &frmPrint::picLabel_MouseUp);
}

// Creates one set of four margin fields that serves both the printer and the PDF; m_pdfShown tells
// whose values they hold at the moment.
void frmPrint::buildMarginTab()
{
    auto *tab = new QWidget(tabMain);
    txtTopMargin = marginField(tab);
    txtLeftMargin = marginField(tab);
    txtBottomMargin = marginField(tab);
    txtRightMargin = marginField(tab);
    cmdMarginTest = new QPushButton(QStringLiteral("마진 측정 인쇄"), tab);
    chkKeepPrinter = new QCheckBox(QStringLiteral("프린터 정보 변경 안함"), tab);
    lblMarginOutput = new QLabel(tab);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("위 마진"), tab), 0, 0);
    grid->addWidget(txtTopMargin, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("왼쪽 마진"), tab), 0, 2);
    grid->addWidget(txtLeftMargin, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("아래 마진"), tab), 1, 0);
    grid->addWidget(txtBottomMargin, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("오른쪽 마진"), tab), 1, 2);
    grid->addWidget(txtRightMargin, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("단위(mm)"), tab), 2, 3, Qt::AlignRight);

    auto *note = new QGroupBox(tab);
    auto *noteLayout = new QHBoxLayout(note);
    noteLayout->addWidget(
        new QLabel(
            QStringLiteral("사용하는 프린터에 용지를 넣으시고,\n마진측정인쇄 버튼을 누르세요.\n"), note),
        1);
    noteLayout->addWidget(cmdMarginTest);

    auto *layout = new QVBoxLayout(tab);
    layout->addWidget(lblMarginOutput);
    layout->addLayout(grid);
    layout->addWidget(note);
    layout->addWidget(chkKeepPrinter);
    layout->addStretch();
    tabMain->addTab(tab, QStringLiteral("마진 설정"));

    connect(cmdMarginTest, &QPushButton::clicked, this, [this] {
        // Brings the typed margins into m_printerMargins or pdfMargins() before the page is
        // printed. The stored settings are not written here, only in ReadPrintOptions and done().
        keepMargins();
        PrintCalibrationPage(this);
    });
}

bool frmPrint::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && (watched == txtFrom || watched == txtTo)) {
        auto *field = static_cast<QSpinBox *>(watched);
        // The selection waits for the next turn of the event loop, because the handling of the
        // focus event or mouse click that follows could clear it again. With the field as context,
        // the call is dropped if the field is destroyed first.
        QTimer::singleShot(0, field, [field] { field->selectAll(); });
    }
    // The event is only observed here and goes on to the field as usual.
    return QDialog::eventFilter(watched, event);
}

// Fills the dialog in a fixed order. Steps 1 to 6 run with m_updating set, so the values written
// there do not start UpdatePrintInfo before the total is known; steps 7 and 8 run with it cleared
// because they need the handlers.
void frmPrint::load()
{
    m_updating = true;
    ListSource &list = ListSource::instance();
    // Decided once for the life of the dialog. It selects the copies frame, and later which fields
    // ReadPrintOptions reads and whether the information line is computed.
    m_hasList = list.DataUsed && list.records();
    PrintOptions &options = printOptions();
    LabelSheet &s = sheet();
    // Labels on one sheet, for example 3 columns by 8 rows give 24. The widening to 64 bits comes
    // before the multiplication so that the product cannot overflow an int.
    const qint64 perPage = qint64(s.Cols) * s.Rows;

    // 1. The sheet picture, or no printing without a sheet.
    m_canPrint = !s.이름.isEmpty() && perPage > 0;
    if (m_canPrint) {
        picLabel->draw(s, 0, 0, options.VerticalWay);
        // The maximum is raised before the value is set; with the initial range of 1 to 1, a start
        // label of 5 would be cut down to 1.
        txtStart->setMaximum(int(std::min<qint64>(perPage, 32767)));
        txtStart->setValue(s.StartLabel);
    } else {
        // Without a sheet the dialog still opens, but only the close button can be used. The
        // remaining steps run all the same, so done() has valid margins to store.
        showMessage(MessageIcon::Critical, QString(), PrintText::noSheet());
        tabMain->setEnabled(false);
        cmdPrint->setEnabled(false);
        cmdPreview->setEnabled(false);
    }

    // 2. The printers, and PDF beside them.
    fillPrinters();
    // 3. The orientation of the current printer follows the sheet.
    if (!installedPrinterNames().isEmpty())
        currentPrinter().setPageOrientation(s.방향 ? QPageLayout::Landscape : QPageLayout::Portrait);

    // 4. The frame of the copies.
    stkCopies->setCurrentWidget(m_hasList ? fraList : fraNoList);

    // 5. What is to be printed.
    if (m_hasList) {
        // The count comes first because showTotalAsOpened reads PrintTotal from the options.
        CountPrintTotal();
        showTotalAsOpened();
    }

    // 6. The margins and whether the printer keeps its settings.
    const PrintMargins stored = storedPrintMargins();
    // This has to follow fillPrinters: cboPrinter_Click calls keepMargins there, which puts the
    // fields' initial 4 mm into m_printerMargins. The stored values replace them here.
    m_printerMargins[0] = stored.top;
    m_printerMargins[1] = stored.left;
    m_printerMargins[2] = stored.bottom;
    m_printerMargins[3] = stored.right;
    if (pdfOutputChosen()) {
        const PdfMarginsValue &m = pdfMargins();
        marginsToFields(m.top, m.left, m.bottom, m.right);
        // Needed when no printer is installed: fillPrinters then returns without calling
        // cboPrinter_Click, and keepMargins would otherwise save the PDF's margins as the
        // printer's.
        m_pdfShown = true;
    } else {
        marginsToFields(stored.top, stored.left, stored.bottom, stored.right);
    }
    chkKeepPrinter->setChecked(Setting::printerErr());
    m_updating = false;

    // 7. The range ends at the last record.
    if (m_hasList) {
        // Works on a clone so that moving to the last record does not move the list's own
        // position. A record set that is at BOF and EOF together is empty, and m_recordCount then
        // stays 0.
        std::unique_ptr<Recordset> walk = list.records()->clone();
        if (walk && !(walk->isBOF() && walk->isEOF()) && walk->moveLast())
            m_recordCount = walk->recordCount();
        // A list of 250 records sets the end of the range to 250; an empty one sets it to 0.
        // Larger counts stop at the field's maximum.
        const int to = int(std::min<qint64>(m_recordCount, txtTo->maximum()));
        if (txtTo->value() != to)
            txtTo->setValue(to); // runs UpdatePrintInfo
    }

    // 8. The choices that outlive the dialog.
    if (options.UsePrintCount && m_hasList)
        optPrintCount->setChecked(true);
    // The option already holds true, but the check box and the order picture still start out
    // horizontal and have to be brought in line.
    if (options.VerticalWay) {
        chkVertical->setChecked(true);
        chkVertical_Click();
    }
}

// Lists the installed printers with the PDF entry last, picks the entry to start with and applies
// it as if the user had chosen it.
void frmPrint::fillPrinters()
{
    cboPrinter->clear();
    const QStringList printers = installedPrinterNames();
    const QString current = currentPrinter().printerName();
    int chosen = -1;
    for (const QString &name : printers) {
        cboPrinter->addItem(name, name);
        if (name == current)
            chosen = cboPrinter->count() - 1;
    }
    cboPrinter->addItem(PrintText::pdfEntry(), QString());
    if (printers.isEmpty()) {
        // Without printers only the PDF is left; the list has nothing to choose.
        cboPrinter->setCurrentIndex(0);
        cboPrinter->setEnabled(false);
        cmdSetup->setEnabled(false);
        setPdfOutputChosen(true);
        lblMarginOutput->setText(QStringLiteral("PDF로 저장: 종이 모서리에서 잰 값 (보통 0)"));
        return;
    }
    // With two printers the PDF entry has index 2 and is taken when PDF was the last output.
    // Otherwise the current printer is taken, or the first one when the current printer is not in
    // the list.
    if (pdfOutputChosen() || chosen < 0)
        chosen = pdfOutputChosen() ? cboPrinter->count() - 1 : 0;
    cboPrinter->setCurrentIndex(chosen);
    cboPrinter_Click(chosen);
}

// Switches the output. keepMargins must run before m_pdfShown changes, since that flag decides
// where the fields' values go. For example, 4, 4, 0, 0 typed for a printer are kept when PDF is
// chosen and come back when a printer is chosen again.
void frmPrint::cboPrinter_Click(int index)
{
    const QString device = cboPrinter->itemData(index, DeviceNameRole).toString();
    const bool pdf = device.isEmpty();
    // The margin fields belong to the output: the printer's calibration is kept while
    // the PDF's own (0 unless typed) are shown.
    keepMargins();
    setPdfOutputChosen(pdf);
    if (!pdf)
        selectPrinter(device);
    cmdSetup->setEnabled(!pdf);
    lblMarginOutput->setText(pdf ? QStringLiteral("PDF로 저장: 종이 모서리에서 잰 값 (보통 0)")
                                 : QStringLiteral("프린터: ") + device);
    // Going from one printer to another leaves the fields alone, because all printers share the
    // one set in m_printerMargins.
    if (pdf != m_pdfShown) {
        m_pdfShown = pdf;
        // The earlier value is put back rather than false, because load() reaches this method
        // through fillPrinters with the flag set and still needs it afterwards.
        const bool was = m_updating;
        m_updating = true;
        if (pdf) {
            const PdfMarginsValue &m = pdfMargins();
            marginsToFields(m.top, m.left, m.bottom, m.right);
        } else {
            marginsToFields(
                m_printerMargins[0], m_printerMargins[1], m_printerMargins[2], m_printerMargins[3]);
        }
        m_updating = was;
    }
}

void frmPrint::marginsToFields(double top, double left, double bottom, double right)
{
    txtTopMargin->setValue(top);
    txtLeftMargin->setValue(left);
    txtBottomMargin->setValue(bottom);
    txtRightMargin->setValue(right);
}

// The margin fields into the output they belong to.
void frmPrint::keepMargins()
{
    // Top, left, bottom, right: the same order as in m_printerMargins and marginsToFields. The
    // indexes must agree in all of these places.
    const double values[4]
        = {txtTopMargin->value(), txtLeftMargin->value(), txtBottomMargin->value(), txtRightMargin->value()};
    if (m_pdfShown) {
        pdfMargins() = PdfMarginsValue {values[0], values[1], values[2], values[3]};
    } else {
        for (int i = 0; i < 4; ++i)
            m_printerMargins[i] = values[i];
    }
}

// Shows the total for both the records and the labels, as for one copy of each. The copies, start
// label and range fields are not considered until UpdatePrintInfo next runs.
void frmPrint::showTotalAsOpened()
{
    const LabelSheet &s = sheet();
    const qint64 total = printOptions().PrintTotal;
    lblPrintInfo->setText(PrintInfoLine(total, total, OpeningPageCount(total, qint64(s.Cols) * s.Rows)));
}

// Runs when one of the three copy options comes on. Changing between the first two leaves
// UsePrintCount as it is, so only the information line is recomputed. Changing to or from the
// print-count option alters what PrintTotal counts, so the total is counted again and shown as at
// opening.
void frmPrint::copyMode_Click()
{
    if (m_updating)
        return;
    if (!optPrintCount->isChecked())
        UpdatePrintInfo(txtCopies);
    PrintOptions &options = printOptions();
    const bool useCount = optPrintCount->isChecked();
    if (options.UsePrintCount != useCount) {
        options.UsePrintCount = useCount;
        CountPrintTotal();
        showTotalAsOpened();
    }
}

// Reads all the fields again whichever one changed. The sheet is redrawn only when the start label
// differs from the design's, and without a list the work ends there, since the information line
// belongs to the list frame.
void frmPrint::UpdatePrintInfo(QWidget *field)
{
    if (m_updating || !(field == txtStart || field == txtCopies || field == txtFrom || field == txtTo))
        return;
    LabelSheet &s = sheet();
    const qint64 S = txtStart->value();
    const qint64 C = txtCopies->value();
    if (m_canPrint && S != s.StartLabel)
        picLabel->draw(s, float(S), 0, printOptions().VerticalWay);
    if (!m_hasList)
        return;
    const qint64 K = qint64(s.Cols) * s.Rows;
    qint64 R = printOptions().PrintTotal;
    if (chkRange->isChecked()) {
        // Puts the range in order first, as the number of records below is taken from the
        // corrected fields.
        CheckRecordRange();
        // Both ends count: records 5 to 12 are 12 - 5 + 1 = 8, and with 3 copies the line shows 24
        // labels.
        R = qint64(txtTo->value()) - txtFrom->value() + 1;
    }
    m_pageCount = DialogPageCount(S, C, K, R, chkNewPage->isChecked(), optPerLabel->isChecked());
    // The options hold the page count as an int, so the 64-bit result is capped at 2^30 before it
    // is narrowed.
    printOptions().PageCount = int(std::min<qint64>(m_pageCount, 1 << 30));
    lblPrintInfo->setText(PrintInfoLine(printOptions().PrintTotal, R * C, m_pageCount));
}

// Corrects the two fields in place, using their text and the record count. The leading :: selects
// the free function; without it the name would mean this method.
void frmPrint::CheckRecordRange()
{
    const RecordRange range = ::CheckRecordRange(txtFrom->text(), txtTo->text(), m_recordCount);
    const bool was = m_updating;
    // Setting the fields emits valueChanged, which would enter UpdatePrintInfo again from within
    // itself while only one end of the range is corrected.
    m_updating = true;
    txtFrom->setValue(int(std::clamp<qint64>(range.from, txtFrom->minimum(), txtFrom->maximum())));
    txtTo->setValue(int(std::clamp<qint64>(range.to, txtTo->minimum(), txtTo->maximum())));
    m_updating = was;
}

// Writes the order to the options at once, so the later redraws in UpdatePrintInfo and
// picLabel_MouseUp use it without waiting for ReadPrintOptions.
void frmPrint::chkVertical_Click()
{
    const bool vertical = chkVertical->isChecked();
    picOrder->setPixmap(PrintOrderPicture(vertical));
    printOptions().VerticalWay = vertical;
    // With 0 as the second number, the first one is taken as a label number and not as a position.
    if (m_canPrint)
        picLabel->draw(sheet(), float(txtStart->value()), 0, vertical);
}

// Turns a click on the sheet picture into a start label: draw gets the position and returns the
// label number, which then goes into the field.
void frmPrint::picLabel_MouseUp(double x, double y)
{
    if (!m_canPrint)
        return;
    // y = 0 would read x as a label number; the top edge is outside the page anyway.
    const int start = picLabel->draw(sheet(), float(x), float(std::max(y, 0.5)), printOptions().VerticalWay);
    txtStart->setValue(start);
    // setValue emits nothing when the number stays the same, so the update is also called
    // directly.
    UpdatePrintInfo(txtStart);
}

// Must run before any printing or preview, because both work from the options and not from the
// fields. The order and the print-count choice are not copied here; their handlers have already
// done so.
void frmPrint::ReadPrintOptions()
{
    PrintOptions &options = printOptions();
    if (m_hasList) {
        options.Copies = txtCopies->value();
        options.CopiesPerLabel = optPerLabel->isChecked();
        options.NewPageEachRecord = chkNewPage->isChecked();
        options.RangePrint = chkRange->isChecked();
        // The bounds are written only while the range is in use; otherwise the earlier ones stay
        // in the options and RangePrint is false.
        if (options.RangePrint) {
            options.RangeStart = txtFrom->value();
            options.RangeEnd = txtTo->value();
        }
    } else {
        // Without a list the number comes as labels or as whole sheets, depending on the checked
        // option. NoListCopies also gets the sheet and makes one copies value of it.
        options.Copies = NoListCopies(optLabels->isChecked(), txtLabels->value(), txtPages->value(), sheet());
        options.CopiesPerLabel = false;
    }
    options.KeepPrinterSettings = chkKeepPrinter->isChecked();
    // The fields go to their output first, so that m_printerMargins is up to date when it is
    // stored. While the PDF's margins are shown, the printer's earlier ones are stored unchanged.
    keepMargins();
    storePrintMargins(
        PrintMargins {m_printerMargins[0], m_printerMargins[1], m_printerMargins[2], m_printerMargins[3]});
}

void frmPrint::cmdPrint_Click()
{
    ReadPrintOptions();
    if (!PrintOnChosenOutput(this))
        return; // the PDF file was not chosen: nothing printed, the dialog stays
    accept();
}

// The preview is given the options just read, hence false for the defaults. It runs on top of this
// dialog, which stays open with its fields untouched when the preview closes.
void frmPrint::cmdPreview_Click()
{
    ReadPrintOptions();
    frmPreView preview(this, true);
    // False means the user declined the questions about missing fields, so the preview window is
    // never shown.
    if (!preview.PreparePreviewPage(false))
        return;
    preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
    preview.exec();
}

void frmPrint::done(int result)
{
    // However the dialog closes, the margins and the printer choice are kept.
    keepMargins();
    storePrintMargins(
        PrintMargins {m_printerMargins[0], m_printerMargins[1], m_printerMargins[2], m_printerMargins[3]});
    // The counterpart of the read in load(). ReadPrintOptions puts this box only into the options
    // of the job; the lasting setting is written here.
    Setting::setPrinterErr(chkKeepPrinter->isChecked());
    QDialog::done(result);
}
