/*
 * Shows label pages as they would print, one rendered page at a time, in a viewport with its own
 * scroll bars. Changing the page or the zoom leads to PreparePreviewPage, which sizes the picture,
 * renders it and shows it; on its first run it also calls load to count the pages. The print
 * options are shared with the rest of the program, so defaults set here change them for other
 * users as well. Geometry is worked out in twips in picOutResize and turned into a picture
 * position in scrollPage. Until load has run, the resize and zoom handlers do nothing to the page.
 */
#include "print/frmpreview.h"

#include "document/designdocument.h"
#include "listdata/listsource.h"
#include "print/printjob.h"
#include "print/printoptions.h"
#include "print/printpictures.h"
#include "print/printtexts.h"
#include "shell/message.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The reductions of the zoom list, by position.
constexpr double Reductions[] = {1.0, 0.75, 0.5, 0.25, 0.1};
// Must agree with both the table above and the entries of cboReduce, since the position in the
// combo box is used as index.
constexpr int ReductionCount = 5;

void installFilterOnAll(QWidget *root, QObject *filter)
{
    // Covers the widgets that exist at this moment, at any depth. A widget created later would not
    // pass its keys to the filter, so this is called last in the constructor.
    root->installEventFilter(filter);
    for (QWidget *child : root->findChildren<QWidget *>())
        child->installEventFilter(filter);
}

} // namespace

PreviewPagePicture::PreviewPagePicture(QWidget *parent) : QWidget(parent)
{
    setCursor(MagnifierCursor());
    // Qt then does not clear the background, so paintEvent has to cover the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PreviewPagePicture::showPicture()
{
    show();
    update();
}

void PreviewPagePicture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Fills what the picture leaves free, for instance when it is smaller than the widget.
    p.fillRect(rect(), Qt::white);
    p.drawImage(0, 0, m_picture);
}

void PreviewPagePicture::mousePressEvent(QMouseEvent *event)
{
    emit pressed(event->button());
}

frmPreView::frmPreView(QWidget *parent, bool fromPrintDialog)
    : QDialog(parent), m_fromPrintDialog(fromPrintDialog)
{
    setWindowTitle(QStringLiteral("솔빛 미리보기"));
    setModal(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);

    cboReduce = new QComboBox(this);
    cboReduce->addItems({QStringLiteral("100%"), QStringLiteral("75%"), QStringLiteral("50%"),
        QStringLiteral("25%"), QStringLiteral("10%")});
    cmdPrint = new QPushButton(QStringLiteral("인쇄(&P)"), this);
    cmdClose = new QPushButton(QStringLiteral("닫기(&C)"), this);
    cmdFirst = new QPushButton(PageButtonIcon(PageButton::First), QString(), this);
    cmdPrevious = new QPushButton(PageButtonIcon(PageButton::Previous), QString(), this);
    txtPageNum = new QLineEdit(this);
    txtPageNum->setAlignment(Qt::AlignCenter);
    txtPageNum->setFixedWidth(90);
    cmdNext = new QPushButton(PageButtonIcon(PageButton::Next), QString(), this);
    cmdLast = new QPushButton(PageButtonIcon(PageButton::Last), QString(), this);
    cmdFirst->setToolTip(QStringLiteral("처음 쪽"));
    cmdPrevious->setToolTip(QStringLiteral("앞 쪽"));
    cmdNext->setToolTip(QStringLiteral("다음 쪽"));
    cmdLast->setToolTip(QStringLiteral("마지막 쪽"));
    for (QPushButton *b : {cmdFirst, cmdPrevious, cmdNext, cmdLast}) {
        // In a dialog, push buttons are auto-default unless told otherwise, and Enter in the page
        // field would press one of them.
        b->setAutoDefault(false);
        // Clicking an arrow leaves the focus where it was.
        b->setFocusPolicy(Qt::NoFocus);
    }
    cmdPrint->setAutoDefault(false);
    cmdClose->setAutoDefault(false);
    lblNote = new QLabel(QStringLiteral("목록이 없을 때에는 라벨의 처음 한장만 보여줍니다."), this);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("축소 보기"), this));
    top->addWidget(cboReduce);
    top->addSpacing(12);
    top->addWidget(cmdPrint);
    top->addWidget(cmdClose);
    top->addSpacing(12);
    top->addWidget(cmdFirst);
    top->addWidget(cmdPrevious);
    top->addWidget(txtPageNum);
    top->addWidget(cmdNext);
    top->addWidget(cmdLast);
    top->addSpacing(12);
    top->addWidget(lblNote);
    top->addStretch();

    // The viewport and its bars are placed by hand, as the window's resizing says.
    m_viewportArea = new QWidget(this);
    picOut = new QWidget(m_viewportArea);
    picOut->setAutoFillBackground(true);
    QPalette surround = picOut->palette();
    surround.setColor(QPalette::Window, surround.color(QPalette::Dark));
    picOut->setPalette(surround);
    picOut->setFocusPolicy(Qt::StrongFocus);
    // A child of picOut, so the page is clipped to the viewport and scrolling is just a move
    // within it.
    picPView = new PreviewPagePicture(picOut);
    // Stays hidden until the first page has been rendered.
    picPView->hide();
    hscOut = new QScrollBar(Qt::Horizontal, m_viewportArea);
    vscOut = new QScrollBar(Qt::Vertical, m_viewportArea);
    vscOut->setSingleStep(10);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_viewportArea, 1);
    resize(1000, 760);

    // Connected after the entries were added, so the selection made by filling the box does not
    // start a rendering.
    connect(cboReduce, &QComboBox::currentIndexChanged, this, &frmPreView::cboReduce_Click);
    connect(cmdFirst, &QPushButton::clicked, this, [this] { goToPage(Go::First); });
    connect(cmdPrevious, &QPushButton::clicked, this, [this] { goToPage(Go::Previous); });
    connect(cmdNext, &QPushButton::clicked, this, [this] { goToPage(Go::Next); });
    connect(cmdLast, &QPushButton::clicked, this, [this] { goToPage(Go::Last); });
    connect(txtPageNum, &QLineEdit::returnPressed, this, &frmPreView::txtPageNum_Enter);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdPrint, &QPushButton::clicked, this, [this] {
        // Opened from the print dialog, that dialog is already open beneath.
        m_printRequested = !m_fromPrintDialog;
        reject();
    });
    // Both bars share one slot, which reads both values itself and does not need the new value of
    // the signal.
    connect(hscOut, &QScrollBar::valueChanged, this, &frmPreView::scrollPage);
    connect(vscOut, &QScrollBar::valueChanged, this, &frmPreView::scrollPage);
    connect(picPView, &PreviewPagePicture::pressed, this, [this](Qt::MouseButton button) {
        // Left towards 100 %, right towards 10 %; nothing beyond the ends.
        const int index = cboReduce->currentIndex();
        // Changing the combo box is enough: its signal runs cboReduce_Click, which renders at the
        // new scale.
        if (button == Qt::LeftButton && index > 0)
            cboReduce->setCurrentIndex(index - 1);
        else if (button == Qt::RightButton && index < ReductionCount - 1)
            cboReduce->setCurrentIndex(index + 1);
    });

    // The window sees the page keys before its controls do.
    installFilterOnAll(this, this);
}

frmPreView::~frmPreView() = default;

double frmPreView::twipsPerPixelX() const
{
    // An inch has 1440 twips, so 96 dots per inch give 15 twips per pixel. 96 also stands in when
    // the widget reports no resolution, which avoids a division by zero.
    return 1440.0 / (picPView->logicalDpiX() > 0 ? picPView->logicalDpiX() : 96);
}

double frmPreView::twipsPerPixelY() const
{
    return 1440.0 / (picPView->logicalDpiY() > 0 ? picPView->logicalDpiY() : 96);
}

void frmPreView::load()
{
    ListSource &list = ListSource::instance();
    // Both are needed: a list in use and an open set of records. Without them a single page is
    // shown and the page controls are hidden.
    m_hasList = list.DataUsed && list.records();
    for (QWidget *w : std::initializer_list<QWidget *> {cmdFirst, cmdPrevious, txtPageNum, cmdNext, cmdLast})
        w->setVisible(m_hasList);
    PageNum = 1;
    const PrintOptions &o = printOptions();
    const LabelSheet &sheet = TheDesign().Sheet;
    if (m_hasList) {
        lblNote->hide();
        // The range includes both ends: records 5 to 12 make 8. The 64-bit arithmetic keeps
        // extreme limits from overflowing.
        const qint64 R = o.RangePrint ? qint64(o.RangeEnd) - o.RangeStart + 1 : o.PrintTotal;
        const qint64 count = PreviewPageCount(sheet.StartLabel, o.Copies, qint64(sheet.Cols) * sheet.Rows, R,
            o.NewPageEachRecord, o.CopiesPerLabel);
        // The upper bound leaves room in int for the PageNum + 1 of goToPage. The count may be 0,
        // which goToPage allows for.
        PageCount = int(std::clamp<qint64>(count, 0, 1 << 30));
        showPageText();
    } else {
        lblNote->show();
        PageCount = 1;
    }
    // The first choice of the zoom renders nothing by itself.
    const QSignalBlocker block(cboReduce);
    // Position 2 is 50%, the same as the 0.5 that PreparePreviewPage sets with its defaults; the
    // two must be changed together.
    cboReduce->setCurrentIndex(2);
    // Set before the layout, because picOutResize returns at once while it is false.
    m_loaded = true;
    layoutViewport();
}

void frmPreView::showPageText()
{
    txtPageNum->setText(QString::number(PageNum) + QLatin1Char('/') + QString::number(PageCount));
}

bool frmPreView::PreparePreviewPage(bool withDefaults)
{
    // A reference to the shared options, so the defaults written below are what load reads for its
    // page count. CountPrintTotal therefore has to run before load too.
    PrintOptions &options = printOptions();
    if (withDefaults) {
        CountPrintTotal();
        const LabelSheet &sheet = TheDesign().Sheet;
        if (ListSource::instance().DataUsed) {
            options.Copies = 1;
            options.CopiesPerLabel = true;
        } else {
            options.Copies = sheet.Cols * sheet.Rows; // one full sheet of the label
            options.CopiesPerLabel = false;
        }
        m_outputScale = 0.5;
        options.NewPageEachRecord = false;
    }
    // Once per preview, not on every page change.
    if (!m_fieldsAsked) {
        // A refusal leaves m_fieldsAsked unset, so the question comes again on the next attempt,
        // and the picture stays as it was.
        if (!ConfirmPrintFields(TheDesign(), false))
            return false;
        m_fieldsAsked = true;
    }
    if (!m_loaded)
        load();

    // Hidden while its size and content change, so no half-finished page is seen.
    picPView->hide();
    const double dpi = 1440.0 / twipsPerPixelX();
    picPView->resize(previewPictureSize(TheDesign().Sheet, m_outputScale, dpi));
    picOutResize();
    // A named object, so it lives until the function returns and covers the rendering; an unnamed
    // temporary would be gone before that call.
    const FieldsConfirmedScope confirmed(options);
    RenderPreviewPage(&picPView->picture(), TheDesign(), options, PageNum, m_outputScale, dpi);
    picPView->showPicture();
    return true;
}

void frmPreView::picOutResize()
{
    if (!m_loaded)
        return;
    const double tppX = twipsPerPixelX();
    const double tppY = twipsPerPixelY();
    const double scale = m_outputScale;
    const LabelSheet &sheet = TheDesign().Sheet;
    // One step of a bar stands for this many twips. At 15 twips per pixel and 50% it is 30: a page
    // 200 pixels too wide exceeds by 3000 twips, so the bar runs to 100, and scrollPage turns 100
    // back into 100 * 30 / 15 = 200 pixels.
    m_unitX = tppX / scale;
    m_unitY = tppY / scale;

    auto setBar = [](QScrollBar *bar, double excessTwips, double unit, int parts) {
        const int maximum = excessTwips > 0 ? int(excessTwips / unit) : 0;
        // Changing the range can change the value and so call scrollPage while the other bar is
        // still out of date. It runs once at the end instead.
        const QSignalBlocker block(bar);
        bar->setRange(0, maximum);
        bar->setEnabled(maximum > 0);
        if (maximum > 0) {
            // A page step moves by about one label: a maximum of 100 over 2 columns gives 50, and
            // the single step is a fifth of that, 10. Both steps are at least 1.
            const int large = maximum / std::max(1, parts);
            bar->setPageStep(std::max(1, large));
            bar->setSingleStep(large / 5 > 1 ? large / 5 : 1);
        }
    };
    // Positive when the page is larger than the viewport and must scroll, otherwise the free space
    // as a negative number.
    const double dx = std::nearbyint(picPView->width() * tppX - picOut->width() * tppX);
    const double dy = std::nearbyint(picPView->height() * tppY - picOut->height() * tppY);
    // Centres a page that fits: 400 pixels in a viewport of 600 give dx = -3000, and 3000 / 2 / 15
    // is a margin of 100 pixels.
    m_pageLeft = dx > 0 ? 0 : int(std::nearbyint(std::abs(dx) / 2 / tppX));
    m_pageTop = dy > 0 ? 0 : int(std::nearbyint(std::abs(dy) / 2 / tppY));
    setBar(hscOut, dx, m_unitX, sheet.Cols);
    setBar(vscOut, dy, m_unitY, sheet.Rows);
    scrollPage();
}

void frmPreView::scrollPage()
{
    const double tppX = twipsPerPixelX();
    const double tppY = twipsPerPixelY();
    // With something to scroll, the page moves left by the scrolled distance, hence the minus
    // sign; otherwise it stays at the centring margin. The vertical direction works the same way.
    const int x = hscOut->maximum() > 0 ? -int(std::nearbyint(hscOut->value() * m_unitX / tppX)) : m_pageLeft;
    const int y = vscOut->maximum() > 0 ? -int(std::nearbyint(vscOut->value() * m_unitY / tppY)) : m_pageTop;
    picPView->move(x, y);
}

void frmPreView::layoutViewport()
{
    // The viewport keeps its corner; the bars sit below it and to its right.
    const int barW = vscOut->sizeHint().width();
    const int barH = hscOut->sizeHint().height();
    // Never negative, even when the window is smaller than its scroll bars.
    const int w = std::max(0, m_viewportArea->width() - barW);
    const int h = std::max(0, m_viewportArea->height() - barH);
    picOut->setGeometry(0, 0, w, h);
    hscOut->setGeometry(0, h, w, barH);
    vscOut->setGeometry(w, 0, barW, h);
    // The ranges of the bars and the margins depend on the viewport's size, so they are worked out
    // again after it changes.
    picOutResize();
}

void frmPreView::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The viewport area has its new size once the layout has run.
    QTimer::singleShot(0, this, &frmPreView::layoutViewport);
}

void frmPreView::cboReduce_Click(int index)
{
    // Before load there is no page to render; a combo box without a selection reports -1, which
    // must not reach the table.
    if (!m_loaded || index < 0 || index >= ReductionCount)
        return;
    m_outputScale = Reductions[index];
    QApplication::setOverrideCursor(Qt::WaitCursor);
    PreparePreviewPage(false);
    picOutResize();
    QApplication::restoreOverrideCursor();
}

void frmPreView::goToPage(Go where)
{
    switch (where) {
    case Go::First:
        PageNum = 1;
        break;
    case Go::Previous:
        PageNum = std::max(1, PageNum - 1);
        break;
    case Go::Next:
        // With a PageCount of 0, min gives 0 and max brings it back to 1, so the page number never
        // falls below 1.
        PageNum = std::max(1, std::min(PageNum + 1, PageCount));
        break;
    case Go::Last:
        PageNum = std::max(1, PageCount);
        break;
    }
    showPageText();
    // Renders again even if the number did not change, for example with Next on the last page.
    PreparePreviewPage(false);
}

void frmPreView::txtPageNum_Enter()
{
    bool ok = false;
    const double value = txtPageNum->text().trimmed().toDouble(&ok);
    QString problem;
    if (!ok || !std::isfinite(value)) {
        problem = PrintText::pageNotNumber();
    } else {
        // Rounded before the checks: 2.6 means page 3, and 0.4 becomes 0 and is too small. The
        // comparison with PageCount is done in double, so a huge number never reaches the
        // conversion to int.
        const double n = std::nearbyint(value);
        if (n > PageCount) {
            problem = PrintText::pageTooLarge();
        } else if (n <= 0) {
            problem = PrintText::pageTooSmall();
        } else {
            PageNum = int(n);
            showPageText();
            PreparePreviewPage(false);
            return;
        }
    }
    showMessage(MessageIcon::Warning, PrintText::inputErrorTitle(), problem);
    // Puts the current page back in place of the refused text; PageNum was not touched.
    showPageText();
    picOut->setFocus();
}

bool frmPreView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Home:
            goToPage(Go::First);
            // Returning true consumes the key, so Home and End turn pages even while the cursor is
            // in the page field, and the zoom list does not react to them.
            return true;
        case Qt::Key_PageUp:
            goToPage(Go::Previous);
            return true;
        case Qt::Key_PageDown:
            goToPage(Go::Next);
            return true;
        case Qt::Key_End:
            goToPage(Go::Last);
            return true;
        default:
            break;
        }
    } else if (watched == txtPageNum && event->type() == QEvent::FocusIn) {
        // Delayed until the current events are done, because the mouse click that gave the focus
        // would otherwise clear the selection.
        QTimer::singleShot(0, txtPageNum, [this] { txtPageNum->selectAll(); });
    } else if (watched == txtPageNum && event->type() == QEvent::FocusOut) {
        // A number typed but not confirmed with Enter is dropped when the field loses the focus.
        showPageText();
    }
    return QDialog::eventFilter(watched, event);
}
