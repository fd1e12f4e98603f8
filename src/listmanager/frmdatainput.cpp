/*
 * Runs the list window: a grid and an input form over one record session, with a side frame, a
 * menu bar and a bottom strip whose commands share the same methods. The constructor builds the
 * controls once; Form_Load then fits them to the list that ListSource holds, and Form_Unload saves
 * the record and hands the list over. m_loaded tells whether there is still something to hand
 * over; closing, the destructor and changeEvent all go by it. Text in an open grid editor has to
 * pass commitEditor before saveRecord, so closing, changing lists and losing the activation call
 * the two in that order.
 */
#include "listmanager/frmdatainput.h"

#include "dialogs/updowncontrol.h"
#include "document/designerlink.h"
#include "help/helppages.h"
#include "listdata/listsource.h"
#include "listdata/newlist.h"
#include "listmanager/frminputform.h"
#include "listmanager/frmprintsheet.h"
#include "listmanager/recordgrid.h"
#include "listmanager/recordtablemodel.h"
#include "shell/activemainwindow.h"
#include "shell/appfolder.h"
#include "shell/frmabout.h"
#include "shell/message.h"
#include "shell/settings.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The window is never smaller than 7320 x 6150 twips (15 twips a pixel on screen).
constexpr int kMinWidth = 7320 / 15;
// 6150 / 15 gives 410 pixels; the width above comes to 488.
constexpr int kMinHeight = 6150 / 15;
} // namespace

frmDataInput::frmDataInput(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmDataInput"));
    setWindowTitle(QStringLiteral("목록 관리"));
    setMinimumSize(kMinWidth, kMinHeight);
    m_model = new RecordTableModel(&m_session, this);

    auto *central = new QWidget(this);
    viewStack = new QStackedWidget(central);
    dbgBrowse = new RecordGrid(viewStack);
    dbgBrowse->setObjectName(QStringLiteral("dbgBrowse"));
    dbgBrowse->setModel(m_model);
    picInputBg = new QScrollArea(viewStack);
    picInputBg->setObjectName(QStringLiteral("picInputBg"));
    // The panel takes the width of the scroll area, so no horizontal bar is needed. The vertical
    // bar is shown at all times, which keeps that width the same whether or not the fields need
    // scrolling.
    picInputBg->setWidgetResizable(true);
    picInputBg->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    picInputBg->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    picInputPan = new QWidget;
    picInputPan->setObjectName(QStringLiteral("picInputPan"));
    picInputBg->setWidget(picInputPan);
    viewStack->addWidget(dbgBrowse);
    viewStack->addWidget(picInputBg);

    // Makes fraData, so it has to run before the layout below places it.
    createFrame();
    createMenus();
    auto *layout = new QGridLayout(central);
    layout->setContentsMargins(1, 6, 4, 2);
    layout->addWidget(viewStack, 0, 0);
    layout->addWidget(fraData, 0, 1, Qt::AlignTop);
    // The strip spans both columns, under the view and the frame. The stretch factors below give
    // all spare room to the view, so the frame keeps its size when the window grows.
    layout->addWidget(createBottomStrip(), 1, 0, 1, 2);
    layout->setColumnStretch(0, 1);
    layout->setRowStretch(0, 1);
    setCentralWidget(central);
    resize(820, 600);
    m_forms = new InputFormEditor(this);

    // The window sees these keys before its controls (a text box keeps Home and End
    // for its caret).
    auto key = [this](const QKeySequence &sequence, auto slot) {
        // Each shortcut belongs to the window and works wherever the focus is in it, but not while
        // another window is active.
        auto *shortcut = new QShortcut(sequence, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, slot);
    };
    key(QKeySequence(Qt::Key_PageDown), [this] {
        // Positions count from 0: with 10 records the key does nothing at position 9, so it cannot
        // step past the last record.
        if (m_session.position() + 1 < m_session.recordCount())
            m_session.moveNext();
    });
    key(QKeySequence(Qt::Key_PageUp), [this] {
        if (m_session.position() > 0)
            m_session.movePrevious();
    });
    key(QKeySequence(Qt::Key_Home), [this] { m_session.moveFirst(); });
    key(QKeySequence(Qt::Key_End), [this] { m_session.moveLast(); });
    key(QKeySequence(Qt::CTRL | Qt::Key_M), [this] { LookUpPostalCode(); });
    key(QKeySequence(Qt::Key_F3), [this] { LookUpPostalCode(); });

    bindRecordControls();
    // When the session reports that another list took the place of the open one, the title, the
    // read-only mark and the print count are brought up to date here, without running Form_Load
    // again.
    connect(&m_session, &ListManagerSession::listReplaced, this, [this] {
        const ListSource &ls = ListSource::instance();
        setWindowTitle(QStringLiteral("목록 관리") + QStringLiteral(" - ") + ls.DataDBPath
            + QStringLiteral(" | ") + ls.DataTblName);
        m_readOnly = !m_session.canEdit();
        lblReadOnly->setVisible(m_readOnly);
        for (QLineEdit *box : std::as_const(formBoxes))
            box->setReadOnly(false);
        // A list without a print count field has nowhere to keep the number, so the box and its
        // arrows are switched off together.
        txtPrintCount->setEnabled(!m_session.printCountField().isEmpty());
        updPrintCount->setEnabled(txtPrintCount->isEnabled());
    });
}

frmDataInput::~frmDataInput()
{
    // A window deleted without closing (the program ends) still leaves the list its
    // record set.
    if (m_loaded) {
        // The save is a quiet one, since the window is going away and nobody can answer a message.
        // After a normal close m_loaded is already false, so the list is not handed over twice.
        m_session.saveRecord(false);
        m_session.handOver();
    }
}

void frmDataInput::createFrame()
{
    fraData = new QGroupBox(QStringLiteral("자료관리"));
    fraData->setObjectName(QStringLiteral("fraData"));
    auto *v = new QVBoxLayout(fraData);
    v->setSpacing(4);

    // The data control: its navigation bar with the position between the arrows.
    auto *bar = new QWidget(fraData);
    bar->setObjectName(QStringLiteral("Data1"));
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->setSpacing(0);
    auto arrow = [bar, barLayout](const QString &name, const QString &text, const QString &tip) {
        auto *b = new QToolButton(bar);
        b->setObjectName(name);
        b->setText(text);
        b->setToolTip(tip);
        // Holding the button down repeats the step for Next and Previous only. They are told by
        // the end of the object name, so a button renamed otherwise would lose its repeat.
        b->setAutoRepeat(name.endsWith(QLatin1String("Next")) || name.endsWith(QLatin1String("Previous")));
        barLayout->addWidget(b);
        return b;
    };
    // arrow() puts each button on the bar at once, so the order of these statements is the order
    // on the screen, with the caption in the middle.
    Data1First = arrow(QStringLiteral("Data1First"), QStringLiteral("|◀"), QStringLiteral("처음 레코드"));
    Data1Previous
        = arrow(QStringLiteral("Data1Previous"), QStringLiteral("◀"), QStringLiteral("이전 레코드"));
    Data1Caption = new QLabel(bar);
    Data1Caption->setObjectName(QStringLiteral("Data1Caption"));
    Data1Caption->setAlignment(Qt::AlignCenter);
    Data1Caption->setMinimumWidth(90);
    Data1Caption->setFrameShape(QFrame::StyledPanel);
    barLayout->addWidget(Data1Caption, 1);
    Data1Next = arrow(QStringLiteral("Data1Next"), QStringLiteral("▶"), QStringLiteral("다음 레코드"));
    Data1Last = arrow(QStringLiteral("Data1Last"), QStringLiteral("▶|"), QStringLiteral("마지막 레코드"));
    v->addWidget(bar);

    chkPrint = new QCheckBox(QStringLiteral("인쇄 대상"), fraData);
    chkPrint->setObjectName(QStringLiteral("chkPrint"));
    v->addWidget(chkPrint);
    auto *countRow = new QHBoxLayout;
    countRow->addWidget(new QLabel(QStringLiteral("인쇄매수"), fraData));
    txtPrintCount = new QLineEdit(fraData);
    txtPrintCount->setObjectName(QStringLiteral("txtPrintCount"));
    txtPrintCount->setMaximumWidth(70);
    countRow->addWidget(txtPrintCount);
    updPrintCount = new UpDownControl(fraData);
    updPrintCount->setObjectName(QStringLiteral("updPrintCount"));
    updPrintCount->setRange(0, 32767);
    // The arrows take their height from the text box beside them, which depends on the font and
    // the style.
    updPrintCount->setFixedHeight(txtPrintCount->sizeHint().height());
    countRow->addWidget(updPrintCount);
    countRow->addStretch(1);
    v->addLayout(countRow);

    auto button = [this](const QString &name, const QString &text) {
        auto *b = new QPushButton(text, fraData);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    cmdNew = button(QStringLiteral("cmdNew"), QStringLiteral("새 레코드(&N)"));
    cmdCopy = button(QStringLiteral("cmdCopy"), QStringLiteral("레코드 복사(&C)"));
    cmdDelete = button(QStringLiteral("cmdDelete"), QStringLiteral("레코드 삭제(&D)"));
    cmdFind = button(QStringLiteral("cmdFind"), QStringLiteral("찾기(&F)"));
    for (QPushButton *b : {cmdNew, cmdCopy, cmdDelete, cmdFind})
        v->addWidget(b);

    v->addWidget(new QLabel(QStringLiteral("정렬할 필드"), fraData));
    auto *sortRow = new QHBoxLayout;
    cboSort = new QComboBox(fraData);
    cboSort->setObjectName(QStringLiteral("cboSort"));
    // The box asks for room for 8 characters and an icon instead of its longest entry, so a long
    // field name cannot widen the frame.
    cboSort->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cboSort->setMinimumContentsLength(8);
    // A button that stays down: pressed means descending order, released ascending.
    chkDesc = button(QStringLiteral("chkDesc"), QStringLiteral("내림차순"));
    chkDesc->setCheckable(true);
    sortRow->addWidget(cboSort, 1);
    sortRow->addWidget(chkDesc);
    v->addLayout(sortRow);

    cmdSelect = button(QStringLiteral("cmdSelect"), QStringLiteral("레코드 선택(&S)"));
    cmdAllPrint = button(QStringLiteral("cmdAllPrint"), QStringLiteral("전체 인쇄 표시(&A)"));
    cmdAllCancel = button(QStringLiteral("cmdAllCancel"), QStringLiteral("전체 인쇄 취소(&E)"));
    cmdAddField = button(QStringLiteral("cmdAddField"), QStringLiteral("필드추가"));
    cmdDelField = button(QStringLiteral("cmdDelField"), QStringLiteral("필드삭제"));
    cmdListPrint = button(QStringLiteral("cmdListPrint"), QStringLiteral("리스트 인쇄(&P)"));
    cmdExit = button(QStringLiteral("cmdExit"), QStringLiteral("종료(&X)"));
    for (QPushButton *b :
        {cmdSelect, cmdAllPrint, cmdAllCancel, cmdAddField, cmdDelField, cmdListPrint, cmdExit})
        v->addWidget(b);
    // Fixed only after all the controls are in, because the size hint comes from them. The frame
    // is at least 170 pixels wide, and wider when a caption needs it.
    fraData->setFixedWidth(qMax(fraData->sizeHint().width(), 170));

    connect(cmdNew, &QPushButton::clicked, this, &frmDataInput::NewRecord);
    connect(cmdCopy, &QPushButton::clicked, this, &frmDataInput::CopyRecord);
    connect(cmdDelete, &QPushButton::clicked, this, &frmDataInput::DeleteRecord);
    connect(cmdFind, &QPushButton::clicked, this, &frmDataInput::showFind);
    connect(cmdSelect, &QPushButton::clicked, this, &frmDataInput::ApplyRecordFilter);
    connect(cmdAllPrint, &QPushButton::clicked, this, [this] { SetAllPrintSelection(true); });
    connect(cmdAllCancel, &QPushButton::clicked, this, [this] { SetAllPrintSelection(false); });
    connect(cmdAddField, &QPushButton::clicked, this, &frmDataInput::AddListField);
    connect(cmdDelField, &QPushButton::clicked, this, &frmDataInput::DeleteListField);
    connect(cmdListPrint, &QPushButton::clicked, this, &frmDataInput::ShowListPrint);
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
    // activated is sent only when the user picks an entry, so filling the box from code does not
    // sort the list.
    connect(cboSort, &QComboBox::activated, this, [this] { sortChosen(); });
    connect(chkDesc, &QPushButton::toggled, this, [this](bool pressed) {
        // The caption names the order a further click chooses.
        chkDesc->setText(pressed ? QStringLiteral("오름차순") : QStringLiteral("내림차순"));
        // toggled is sent also when code sets the button. m_showing then holds back the sort,
        // while the caption above follows the state either way.
        if (!m_showing)
            sortChosen();
    });
}

QWidget *frmDataInput::createBottomStrip()
{
    auto *strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("picBottom"));
    auto *h = new QHBoxLayout(strip);
    h->setContentsMargins(0, 0, 0, 0);
    cmdZip = new QPushButton(QStringLiteral("우편번호"), strip);
    cmdZip->setObjectName(QStringLiteral("cmdZip"));
    cmdZip->setAutoDefault(false);
    cmdZip->setToolTip(QStringLiteral(
        "주소를 입력하고 <Ctrl-M> 또는 <F3>를 누르면 지정된 우편번호 필드에 우편번호가 입력됩니다."));
    // The label of the postal-code field; a click chooses the field.
    lblZip = new QPushButton(strip);
    lblZip->setObjectName(QStringLiteral("lblZip"));
    lblZip->setFlat(true);
    lblZip->setAutoDefault(false);
    lblZip->setMinimumWidth(80);
    lblZip->setStyleSheet(QStringLiteral("text-align: left; color: #000080; font-weight: bold;"));
    const QString first
        = QStringLiteral("<- 주소에서 검색한 우편번호를 입력할 필드를 지정합니다.                 ");
    const QString second
        = QStringLiteral("우편번호 찾기는 주소 입력 중에 <F3> 또는 <Ctrl-M> 키를 이용합니다.");
    auto *note = new QLabel(first + second, strip);
    note->setObjectName(QStringLiteral("lblZipNote"));
    note->setWordWrap(true);
    note->setTextFormat(Qt::PlainText);
    // The blanks end the first line: the note is at most as wide as the first sentence
    // with them, so the second sentence starts a line of its own.
    const QFontMetrics metrics(note->font());
    // The larger of the two widths counts, so the second sentence still fits on its line in a font
    // that makes it the longer one.
    note->setMaximumWidth(qMax(metrics.horizontalAdvance(first), metrics.horizontalAdvance(second)) + 4);
    lblReadOnly = new QLabel(strip);
    lblReadOnly->setObjectName(QStringLiteral("lblReadOnly"));
    lblReadOnly->setStyleSheet(QStringLiteral("color: #800000;"));
    // Stays hidden until Form_Load or the listReplaced handler finds that the list cannot be
    // edited.
    lblReadOnly->setVisible(false);
    h->addWidget(cmdZip);
    h->addWidget(lblZip);
    h->addWidget(note, 1);
    h->addStretch(0);
    h->addWidget(lblReadOnly);
    // The button and the label do the same: they choose the field that receives the code. The
    // lookup itself is on Ctrl+M and F3, so that it can be called while an address is being typed.
    connect(cmdZip, &QPushButton::clicked, this, &frmDataInput::ChooseZipField);
    connect(lblZip, &QPushButton::clicked, this, &frmDataInput::ChooseZipField);
    return strip;
}

void frmDataInput::createMenus()
{
    QMenuBar *bar = menuBar();
    auto entry = [](QMenu *menu, const QString &name, const QString &text,
                     const QKeySequence &shortcut = QKeySequence()) {
        QAction *a = menu->addAction(text);
        a->setObjectName(name);
        if (!shortcut.isEmpty())
            a->setShortcut(shortcut);
        return a;
    };
    mnuFile = bar->addMenu(QStringLiteral("파일(&F)"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuNewList = entry(mnuFile, QStringLiteral("mnuNewList"), QStringLiteral("새 목록(&N)..."),
        QKeySequence(Qt::CTRL | Qt::Key_N));
    mnuOpenList = entry(mnuFile, QStringLiteral("mnuOpenList"), QStringLiteral("목록 열기(&O)..."),
        QKeySequence(Qt::CTRL | Qt::Key_O));
    mnuOdbc = entry(mnuFile, QStringLiteral("mnuOdbc"), QStringLiteral("ODBC열기..."));
    mnuFile->addSeparator();
    mnuExport = entry(
        mnuFile, QStringLiteral("mnuExport"), QStringLiteral("내보내기(&S)..."), QKeySequence(Qt::Key_F12));
    mnuListPrint = entry(mnuFile, QStringLiteral("mnuListPrint"), QStringLiteral("리스트 인쇄..."),
        QKeySequence(Qt::CTRL | Qt::Key_P));
    mnuFile->addSeparator();
    mnuExit = entry(mnuFile, QStringLiteral("mnuExit"), QStringLiteral("종료(&X)"));

    mnuEdit = bar->addMenu(QStringLiteral("편집(&E)"));
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    mnuNewRecord = entry(mnuEdit, QStringLiteral("mnuNewRecord"), QStringLiteral("새 레코드(&N)"));
    mnuCopyRecord = entry(mnuEdit, QStringLiteral("mnuCopyRecord"), QStringLiteral("레코드 복사(&C)"));
    mnuDeleteRecord = entry(mnuEdit, QStringLiteral("mnuDeleteRecord"), QStringLiteral("레코드 삭제(&D)"));
    mnuFind = entry(mnuEdit, QStringLiteral("mnuFind"), QStringLiteral("찾기(&F)"));
    mnuEdit->addSeparator();
    mnuAddField = entry(mnuEdit, QStringLiteral("mnuAddField"), QStringLiteral("필드 추가..."));
    mnuDeleteField = entry(mnuEdit, QStringLiteral("mnuDeleteField"), QStringLiteral("필드 삭제..."));

    mnuView = bar->addMenu(QStringLiteral("보기(&V)"));
    mnuView->setObjectName(QStringLiteral("mnuView"));
    mnuListView = entry(mnuView, QStringLiteral("mnuListView"), QStringLiteral("리스트 보기(&L)"));
    mnuFormView = entry(mnuView, QStringLiteral("mnuFormView"), QStringLiteral("입력형식 보기(&I)"));
    mnuView->addSeparator();
    mnuGridFields = entry(mnuView, QStringLiteral("mnuGridFields"), QStringLiteral("리스트 필드 선택..."));
    mnuGridFont = entry(mnuView, QStringLiteral("mnuGridFont"), QStringLiteral("리스트 글꼴 선택..."));
    mnuView->addSeparator();
    mnuDesign = entry(mnuView, QStringLiteral("mnuDesign"), QStringLiteral("입력 형식 디자인(&D)"));
    mnuOtherForm = mnuView->addMenu(QStringLiteral("다른 입력형식 선택"));
    mnuOtherForm->setObjectName(QStringLiteral("mnuOtherForm"));
    mnuDefaultForm = entry(mnuOtherForm, QStringLiteral("mnuDefaultForm"), QStringLiteral("기본입력 형식"));
    mnuClearForm = entry(mnuView, QStringLiteral("mnuClearForm"), QStringLiteral("현재 입력형식 지우기"));

    mnuTools = bar->addMenu(QStringLiteral("도구(&T)"));
    mnuTools->setObjectName(QStringLiteral("mnuTools"));
    mnuSelect = entry(mnuTools, QStringLiteral("mnuSelect"), QStringLiteral("레코드 선택(&S)..."));
    mnuTools->addSeparator();
    mnuZipBatch = entry(mnuTools, QStringLiteral("mnuZipBatch"), QStringLiteral("우편번호 일괄 입력...(&A)"));
    mnuZipBook = entry(mnuTools, QStringLiteral("mnuZipBook"), QStringLiteral("우편번호부(&B)..."));
    mnuZipFullWidth
        = entry(mnuTools, QStringLiteral("mnuZipFullWidth"), QStringLiteral("우편번호를 전각문자..."));

    QMenu *help = bar->addMenu(QStringLiteral("도움말(&H)"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    QAction *guide = entry(help, QStringLiteral("mnuHelpContents"), QStringLiteral("도움말"));
    guide->setShortcut(QKeySequence(Qt::Key_F1));
    // Tested once, while the menus are built, so a help opener has to be set before the window is
    // made.
    guide->setEnabled(bool(helpOpener()));
    connect(guide, &QAction::triggered, this, [this] { openHelpPage(this, HelpPages::listManager()); });
    QAction *about = entry(help, QStringLiteral("mnuAbout"), QStringLiteral("솔빛 정보"));
    connect(about, &QAction::triggered, this, [this] { frmAbout::showAbout(this); });

    connect(mnuZipBatch, &QAction::triggered, this, &frmDataInput::BatchPostalCodes);
    connect(mnuZipBook, &QAction::triggered, this, &frmDataInput::ShowPostalBook);
    connect(mnuZipFullWidth, &QAction::triggered, this, &frmDataInput::mnuToolNumToWide);

    // The typed record is saved first. When that fails no new list is started, and the input stays
    // in the window to be corrected.
    connect(mnuNewList, &QAction::triggered, this, [this] {
        if (saveBeforeLeaving())
            wlNewDataList();
    });
    // This entry and the ODBC one differ only in the source they pass on; openList saves the
    // record before either.
    connect(mnuOpenList, &QAction::triggered, this, [this] { openList(QString()); });
    connect(mnuOdbc, &QAction::triggered, this, [this] { openList(QStringLiteral("ODBC")); });
    connect(mnuListPrint, &QAction::triggered, this, &frmDataInput::ShowListPrint);
    // close() leads to closeEvent and from there to Form_Unload, so this entry, the exit button
    // and the window's own close button all save the record in the same way.
    connect(mnuExit, &QAction::triggered, this, &QWidget::close);
    connect(mnuExport, &QAction::triggered, this, &frmDataInput::wlSaveAsDataFile);
    // These entries call the same methods as the frame's buttons; a change to one of those methods
    // acts on both.
    connect(mnuNewRecord, &QAction::triggered, this, &frmDataInput::NewRecord);
    connect(mnuCopyRecord, &QAction::triggered, this, &frmDataInput::CopyRecord);
    connect(mnuDeleteRecord, &QAction::triggered, this, &frmDataInput::DeleteRecord);
    connect(mnuFind, &QAction::triggered, this, &frmDataInput::showFind);
    connect(mnuSelect, &QAction::triggered, this, &frmDataInput::ApplyRecordFilter);
    connect(mnuAddField, &QAction::triggered, this, &frmDataInput::AddListField);
    connect(mnuDeleteField, &QAction::triggered, this, &frmDataInput::DeleteListField);
    connect(mnuListView, &QAction::triggered, this, &frmDataInput::showListView);
    connect(mnuFormView, &QAction::triggered, this, &frmDataInput::showFormView);
    connect(mnuGridFields, &QAction::triggered, this, &frmDataInput::ChooseGridFields);
    connect(mnuGridFont, &QAction::triggered, this, &frmDataInput::ChooseGridFont);
}

// ---------------------------------------------------------------------------
// Opening and closing

void frmDataInput::Form_Load()
{
    // Comes before the session opens what may be another list with other fields.
    m_forms->reset();
    // List printing belongs to the list that was open.
    if (m_printSheet)
        m_printSheet->close();
    // Set before the list is opened and taken back below when the opening fails.
    m_loaded = true;
    // Only the text "1" means browse mode; a missing or different setting gives false. Form_Unload
    // writes the mode back as 1 or 0.
    mblnModeBrowse = Setting::dataFormMode() == QLatin1String("1");
    const ListSource &ls = ListSource::instance();
    m_readOnly = false;
    lblReadOnly->setVisible(false);
    QString failure;
    // With no list in use the session is not asked to open at all: open is false, but that is no
    // error and no message appears below.
    const bool open = ls.DataUsed && m_session.open(&failure);
    if (!open) {
        if (ls.DataUsed)
            showMessage(MessageIcon::Critical, QString(), QStringLiteral("데이타베이스를 열 수 없습니다."));
        // Both a failed open and no list in use end here with an empty window: the session is
        // closed, the columns and the input panel are cleared, and the commands are brought in
        // line with that.
        m_session.close();
        setWindowTitle(QStringLiteral("목록 관리"));
        m_model->setColumns({});
        ClearInputPanel();
        // After a failed open there is nothing to save or hand over, and false lets Form_Unload
        // return at once. With no list in use the window counts as loaded and stays for its menus.
        m_loaded = ls.DataUsed ? false : true;
        updateCommands();
        showCaption();
        // A window of another main window closes; the main window itself stays, so the
        // user can open or make a list from its menus.
        if (ls.DataUsed && ActiveMainWindow() != this)
            QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        // The close above is queued, so it runs from the event loop after this method has
        // returned, not in the middle of loading.
        return;
    }
    setWindowTitle(QStringLiteral("목록 관리") + QStringLiteral(" - ") + ls.DataDBPath + QStringLiteral(" | ")
        + ls.DataTblName);
    wlZipWiz.setDBPath(appPath(QStringLiteral("/system/zip.mdb")));
    m_zipField = Setting::zipFieldName();
    // The postal code field is remembered by its name, not by its place in a list. This name
    // stands in until the user has chosen one.
    if (m_zipField.isEmpty())
        m_zipField = QStringLiteral("우편번호");

    // A list that cannot keep print marks gets no controls for them: the check box and the two
    // buttons that mark or clear all records are hidden, not just switched off.
    const bool selection = m_session.printSelectionAvailable();
    chkPrint->setVisible(selection);
    cmdAllPrint->setVisible(selection);
    cmdAllCancel->setVisible(selection);
    const bool count = !m_session.printCountField().isEmpty();
    txtPrintCount->setEnabled(count);
    updPrintCount->setEnabled(count);
    // Has to be known before the end of this method, where an empty list gets its first record
    // only if it can be written.
    m_readOnly = !m_session.canEdit();
    if (m_readOnly) {
        lblReadOnly->setText(QStringLiteral("읽기 전용 목록"));
        lblReadOnly->setToolTip(ListSource::instance().readOnlyMessage());
        lblReadOnly->setVisible(true);
    }
    RefreshInputView();
    showCaption();
    // An empty list has no record to type into, so one is begun at once. A read-only list stays
    // empty.
    if (m_session.recordCount() == 0 && !m_readOnly)
        NewRecord();
}

bool frmDataInput::Form_Unload()
{
    // False after a failed open or an earlier close; the window may then go without touching the
    // session or the settings.
    if (!m_loaded)
        return true;
    if (m_printSheet) {
        // A running print job refuses the close. The test comes first, so at this point nothing
        // has been saved, closed or discarded yet.
        if (m_printSheet->isPrinting())
            return false;
        m_printSheet->close();
    }
    // Passes on what stands in an open cell editor. Without it the checks and the save below would
    // miss the cell the user was still typing in.
    dbgBrowse->commitEditor();
    // The find window works on this window's record set, which goes away now.
    if (m_find)
        m_find->close();
    // Asked before any save, because the typed record belongs to the list this session opened and
    // must not be written once another one is current. The user is told of the loss but cannot
    // stop the close here, unlike after a failed save.
    if (m_session.isOpen() && !m_session.isCurrentList()) {
        // Another list took this one's place: what was typed has nowhere to go.
        if (m_session.hasUnsavedInput())
            showMessage(MessageIcon::Warning, QStringLiteral("목록 관리"),
                QStringLiteral(
                    "목록이 바뀌어서 저장하지 못한 입력 내용이 있습니다. 그 내용은 버려졌습니다."));
        m_session.close();
    } else if (!m_session.saveRecord()) {
        // No is the default answer, so a hasty Enter keeps the window and the typed text. Only Yes
        // goes on, and the edit is then discarded so that it is not still pending at the
        // hand-over.
        if (showMessage(MessageIcon::Question, QStringLiteral("목록 관리"),
                QStringLiteral("입력한 내용을 목록에 저장하지 못했습니다.") + QStringLiteral("\r\n")
                    + QStringLiteral("저장하지 않은 내용을 버리고 창을 닫을까요?"),
                MessageButtonSet::YesNo, MessageButton::No)
            != MessageButton::Yes)
            return false;
        m_session.discardEdit();
    }
    // By now the record has been saved, discarded or dropped with its list. The designer is told
    // to refresh only after this, when the session is done with the list.
    m_session.handOver();
    Setting::setDataFormMode(mblnModeBrowse ? QStringLiteral("1") : QStringLiteral("0"));
    if (DesignerLink *designer = designerLink())
        designer->RefreshDataList();
    // From here on the destructor and changeEvent leave the session alone, and another close
    // returns true at once.
    m_loaded = false;
    m_forms->reset();
    m_model->setColumns({});
    return true;
}

void frmDataInput::closeEvent(QCloseEvent *event)
{
    // The event is refused while a list print is running or when the user chose to keep input that
    // could not be saved; the window then stays open.
    if (!Form_Unload()) {
        event->ignore();
        return;
    }
    event->accept();
}

bool frmDataInput::saveBeforeLeaving()
{
    // Shared by the commands that replace the list. False means the record could not be saved, and
    // the callers then stay with the open list.
    dbgBrowse->commitEditor();
    return m_session.saveRecord();
}

void frmDataInput::openList(const QString &source)
{
    if (!saveBeforeLeaving())
        return;
    ListSource::instance().wlOpenDataList(source);
}

void frmDataInput::changeEvent(QEvent *event)
{
    // Going to another window leaves the record: what was typed is saved then, so
    // another window that replaces the list cannot take it away. A failure stays quiet
    // here; the next move says why.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && m_loaded && openMessageCount() == 0
        && !QApplication::activeModalWidget()) {
        // The event comes on gaining the activation as well, so only its loss counts. A message
        // box or modal dialog of the program takes the activation too, and a save then would cut
        // into the step that opened it: the question in Form_Unload after a failed save would set
        // off the same save again.
        dbgBrowse->commitEditor();
        m_session.saveRecord(false);
    }
    // The base class gets the event in every case, whether or not a record was saved.
    QMainWindow::changeEvent(event);
}
