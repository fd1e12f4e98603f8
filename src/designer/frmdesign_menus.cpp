// The designer's menus, tool bars and pop-up, the property band's caption and the File
// menu's commands.
#include "designer/designerhooks.h"
#include "designer/designericons.h"
#include "designer/designwidgets.h"
#include "designer/frmdesign.h"
#include "designer/viewrules.h"
#include "document/designfile.h"
#include "help/helppages.h"
#include "listdata/listsource.h"
#include "listdata/newlist.h"
#include "render/fieldmerge.h"
#include "shell/frmabout.h"
#include "shell/recentfilesmenu.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace {

// Makes one entry and returns it for the caller to connect. The menu owns the action, so the
// pointers kept in the window's members are never deleted by hand.
QAction *menuEntry(
    QMenu *menu, const QString &name, const QString &caption, const QKeySequence &shortcut = QKeySequence())
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(name);
    // The default argument is an empty sequence, which leaves the entry without a key.
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    return action;
}

// The first check state is set before the caller connects anything. Later setChecked calls from
// code are harmless too: the handlers listen to triggered, which Qt sends for a user's choice but
// not for setChecked, so setDataView can set the mark without starting its own command again.
QAction *checkEntry(QMenu *menu, const QString &name, const QString &caption, bool checked)
{
    QAction *action = menuEntry(menu, name, caption);
    action->setCheckable(true);
    action->setChecked(checked);
    return action;
}

// Busy pointer for the length of a command.
class BusyPointer
{
public:
    // Qt keeps override cursors on a stack, so each push here needs exactly one pop. The
    // destructor does it on every way out of the block; a copy would pop twice, hence the deleted
    // copy operations.
    BusyPointer() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QGuiApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;
};

} // namespace

// Builds the menu bar and stores the actions other methods need. It has to run before
// createToolBars, whose list buttons use mnu_DBNew, mnu_DBOpen, mnu_DBManage and mnu_FieldLink as
// connection targets and read the enabled state of mnu_DBNew.
void frmDesign::createMenus()
{
    QMenuBar *bar = menuBar();

    QMenu *file = bar->addMenu(QStringLiteral("파일(&F)"));
    file->setObjectName(QStringLiteral("mnuFile"));
    mnuNew
        = menuEntry(file, QStringLiteral("mnuNew"), QStringLiteral("새 파일(&N)..."), QKeySequence("Ctrl+N"));
    mnuOpen
        = menuEntry(file, QStringLiteral("mnuOpen"), QStringLiteral("열기(&O)..."), QKeySequence("Ctrl+O"));
    mnuSave = menuEntry(file, QStringLiteral("mnuSave"), QStringLiteral("저장(&S)"), QKeySequence("Ctrl+S"));
    // Ctrl+A belongs to this entry, which is why the select-all entry below is made without a
    // shortcut. Giving both the same key would make it ambiguous, and Qt would then run neither.
    mnuSaveAs = menuEntry(file, QStringLiteral("mnuSaveAs"), QStringLiteral("다른 이름으로 저장(&A)..."),
        QKeySequence("Ctrl+A"));
    file->addSeparator();
    mnuPrint
        = menuEntry(file, QStringLiteral("mnuPrint"), QStringLiteral("인쇄(&P)..."), QKeySequence("Ctrl+P"));
    mnuPreView = menuEntry(file, QStringLiteral("mnuPreView"), QStringLiteral("미리보기(&V)..."));
    file->addSeparator();
    mnuExit = menuEntry(file, QStringLiteral("mnuExit"), QStringLiteral("종료(&X)"));
    // The recent files menu is handed mnuExit, so it can only be made once that entry exists.
    recentFiles = new RecentFilesMenu(file, mnuExit, this);
    connect(recentFiles, &RecentFilesMenu::recentFileChosen, this, &frmDesign::mnuRecentFiles_Click);
    connect(mnuNew, &QAction::triggered, this, &frmDesign::mnuNew_Click);
    connect(mnuOpen, &QAction::triggered, this, &frmDesign::mnuOpen_Click);
    connect(mnuSave, &QAction::triggered, this, &frmDesign::mnuSave_Click);
    connect(mnuSaveAs, &QAction::triggered, this, &frmDesign::mnuSaveAs_Click);
    connect(mnuPrint, &QAction::triggered, this, &frmDesign::mnuPrint_Click);
    connect(mnuPreView, &QAction::triggered, this, &frmDesign::mnuPreView_Click);
    // Exit closes the window like its close button does, so whatever the close event checks
    // applies to both.
    connect(mnuExit, &QAction::triggered, this, &QWidget::close);

    QMenu *edit = bar->addMenu(QStringLiteral("편집(&E)"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    mnu_Undo = menuEntry(
        edit, QStringLiteral("mnu_Undo"), QStringLiteral("실행 취소(&Z)"), QKeySequence("Ctrl+Z"));
    edit->addSeparator();
    mnu_Cut
        = menuEntry(edit, QStringLiteral("mnu_Cut"), QStringLiteral("잘라내기(&X)"), QKeySequence("Ctrl+X"));
    mnu_Copy
        = menuEntry(edit, QStringLiteral("mnu_Copy"), QStringLiteral("복사(&C)"), QKeySequence("Ctrl+C"));
    mnu_Paste = menuEntry(
        edit, QStringLiteral("mnu_Paste"), QStringLiteral("붙여넣기(&P)"), QKeySequence("Ctrl+V"));
    // The handler returns while the text editor is open, so this entry cannot remove the object
    // whose text is being edited.
    mnu_Delete = menuEntry(
        edit, QStringLiteral("mnu_Delete"), QStringLiteral("삭제(&D)"), QKeySequence(Qt::Key_Delete));
    edit->addSeparator();
    mnu_SelAll = menuEntry(edit, QStringLiteral("mnu_SelAll"), QStringLiteral("모두 선택"));
    mnu_SelNext = menuEntry(edit, QStringLiteral("mnu_SelNext"), QStringLiteral("다음 개체 선택하기"));
    mnu_SelPrev = menuEntry(edit, QStringLiteral("mnu_SelPrev"), QStringLiteral("이전 개체 선택하기"));
    edit->addSeparator();
    // Entry 0 calls SetZOrder with true for the front and entry 1 with false for the back; the
    // pop-up and the tool bar use the same values.
    mnu_ZOrder[0] = menuEntry(edit, QStringLiteral("mnu_ZOrder0"), QStringLiteral("앞으로 보내기"));
    mnu_ZOrder[1] = menuEntry(edit, QStringLiteral("mnu_ZOrder1"), QStringLiteral("뒤로 보내기"));
    connect(mnu_Undo, &QAction::triggered, this, &frmDesign::mnu_Undo_Click);
    connect(mnu_Cut, &QAction::triggered, this, &frmDesign::mnu_Cut_Click);
    connect(mnu_Copy, &QAction::triggered, this, &frmDesign::mnu_Copy_Click);
    connect(mnu_Paste, &QAction::triggered, this, &frmDesign::mnu_Paste_Click);
    connect(mnu_Delete, &QAction::triggered, this, &frmDesign::mnu_Delete_Click);
    connect(mnu_SelAll, &QAction::triggered, this, &frmDesign::mnu_SelAll_Click);
    // The direction is given by a lambda. A direct connection would pass the checked value of
    // triggered as the direction, and that is false for an entry that cannot be checked.
    connect(mnu_SelNext, &QAction::triggered, this, [this] { SelectNextObject(true); });
    connect(mnu_SelPrev, &QAction::triggered, this, [this] { SelectNextObject(false); });
    connect(mnu_ZOrder[0], &QAction::triggered, this, [this] { SetZOrder(true); });
    connect(mnu_ZOrder[1], &QAction::triggered, this, [this] { SetZOrder(false); });

    QMenu *view = bar->addMenu(QStringLiteral("보기(&V)"));
    view->setObjectName(QStringLiteral("mnuView"));
    // These starting marks have to agree with the starting values of the view flags, because the
    // handlers of the data entries flip the flag and then set the mark from it.
    mnu_GuideLine = checkEntry(view, QStringLiteral("mnu_GuideLine"), QStringLiteral("안내선(&G)"), true);
    mnu_Region = checkEntry(view, QStringLiteral("mnu_Region"), QStringLiteral("개체영역"), true);
    mnu_Ruler = checkEntry(view, QStringLiteral("mnu_Ruler"), QStringLiteral("눈금자(&R)"), true);
    view->addSeparator();
    mnu_Reduce = menuEntry(view, QStringLiteral("mnu_Reduce"), QStringLiteral("확대/축소..."));
    view->addSeparator();
    mnu_DataView = checkEntry(view, QStringLiteral("mnu_DataView"), QStringLiteral("데이타 보기"), false);
    mnu_DataList
        = checkEntry(view, QStringLiteral("mnu_DataList"), QStringLiteral("데이타 목록 보기"), false);
    view->addSeparator();
    mnuSetDFont = menuEntry(view, QStringLiteral("mnuSetDFont"), QStringLiteral("기본 글꼴 지정..."));
    connect(mnu_GuideLine, &QAction::triggered, this, &frmDesign::mnu_GuideLine_Click);
    connect(mnu_Region, &QAction::triggered, this, &frmDesign::mnu_Region_Click);
    connect(mnu_Ruler, &QAction::triggered, this, &frmDesign::mnu_Ruler_Click);
    connect(mnu_Reduce, &QAction::triggered, this, &frmDesign::mnu_Reduce_Click);
    connect(mnuSetDFont, &QAction::triggered, this, &frmDesign::mnuSetDFont_Click);
    // The entries flip their own flags; the triggered check state is put right by them.
    connect(mnu_DataView, &QAction::triggered, this, &frmDesign::mnu_DataView_Click);
    // Qt has already flipped the mark when triggered arrives. The handler flips m_dataListView,
    // sets the mark from it and refreshes the panel; if the panel cannot be shown or the user
    // declines a long list, hideDataList takes the mark off again.
    connect(mnu_DataList, &QAction::triggered, this, &frmDesign::mnu_DataList_Click);

    QMenu *insert = bar->addMenu(QStringLiteral("삽입(&I)"));
    insert->setObjectName(QStringLiteral("mnuInsert"));
    // The captions are indexed by object number. Numbers start at 1, so place 0 is an empty filler
    // that the loop below skips.
    const QString objectCaptions[] = {QString(), QStringLiteral("문자(&T)"), QStringLiteral("그림(&P)..."),
        QStringLiteral("바코드(&B)..."), QStringLiteral("사각형(&R)..."), QStringLiteral("둥근사각형(&R)..."),
        QStringLiteral("타원(&O)..."), QStringLiteral("직선(&L)..."), QStringLiteral("일련번호(&S)..."),
        QStringLiteral("날짜및 시간(&D)")};
    // The number is captured by value, so each entry keeps its own: the entry named mnu_Obj3 calls
    // mnu_Obj_Click(3). A new kind needs a caption in the array, a higher loop limit and room in
    // mnu_Obj.
    for (int i = 1; i <= 9; ++i) {
        mnu_Obj[i] = menuEntry(insert, QStringLiteral("mnu_Obj%1").arg(i), objectCaptions[i]);
        connect(mnu_Obj[i], &QAction::triggered, this, [this, i] { mnu_Obj_Click(i); });
    }

    QMenu *format = bar->addMenu(QStringLiteral("서식(&O)"));
    format->setObjectName(QStringLiteral("mnuFormat"));
    const QString fontCaptions[]
        = {QStringLiteral("정렬(&A)..."), QStringLiteral("회전(&R)"), QStringLiteral("글꼴(&F)...")};
    // All three entries share one handler that tells them apart by index: 0 alignment, 1 rotation,
    // 2 font. Reordering the captions would therefore change what each entry does.
    for (int i = 0; i < 3; ++i) {
        mnu_rtfFont[i] = menuEntry(format, QStringLiteral("mnu_rtfFont%1").arg(i), fontCaptions[i]);
        connect(mnu_rtfFont[i], &QAction::triggered, this, [this, i] { mnu_rtfFont_Click(i); });
    }
    format->addSeparator();
    mnu_Info = menuEntry(format, QStringLiteral("mnu_Info"), QStringLiteral("개체편집..."));
    format->addSeparator();
    mnu_Lock = checkEntry(format, QStringLiteral("mnu_Lock"), QStringLiteral("디자인 잠금"), false);
    connect(mnu_Info, &QAction::triggered, this, &frmDesign::mnu_Info_Click);

    QMenu *data = bar->addMenu(QStringLiteral("목록(&D)"));
    data->setObjectName(QStringLiteral("mnuData"));
    mnu_DBNew = menuEntry(data, QStringLiteral("mnu_DBNew"), QStringLiteral("새 목록(&N)..."));
    mnu_DBOpen = menuEntry(data, QStringLiteral("mnu_DBOpen"), QStringLiteral("목록 열기(&O)..."));
    mnu_DBOdbc = menuEntry(data, QStringLiteral("mnu_DBOdbc"), QStringLiteral("ODBC 열기..."));
    mnu_DBClose = menuEntry(data, QStringLiteral("mnu_DBClose"), QStringLiteral("목록 닫기(&C)"));
    mnu_DBManage = menuEntry(data, QStringLiteral("mnu_DBManage"), QStringLiteral("목록 관리(&l)..."));
    mnu_FieldLink = menuEntry(data, QStringLiteral("mnu_FieldLink"), QStringLiteral("필드 결합(&C)..."));
    // Making a new list needs its field dialog, connected by the program's wiring.
    mnu_DBNew->setEnabled(bool(newListUi().CreateDB));
    // An open text editor is closed first, so that the edited text is in its object before the new
    // list is made.
    connect(mnu_DBNew, &QAction::triggered, this, [this] {
        EndRtfInput();
        wlNewDataList();
    });
    connect(mnu_DBOpen, &QAction::triggered, this, [] { ListSource::instance().wlOpenDataList(); });
    // ODBC sources go through the same command as the program's own lists; only the argument
    // differs.
    connect(mnu_DBOdbc, &QAction::triggered, this,
        [] { ListSource::instance().wlOpenDataList(QStringLiteral("ODBC")); });
    connect(mnu_DBClose, &QAction::triggered, this, [] { ListSource::instance().wlCloseDataList(); });
    connect(mnu_DBManage, &QAction::triggered, this, [] { ListSource::instance().wlShowDataInput(); });
    // The dialog and the list are looked up at the click and not when the menu is built, so a
    // dialog connected later still works. Without the dialog or without a linked list the click
    // does nothing.
    connect(mnu_FieldLink, &QAction::triggered, this, [this] {
        const auto &dialog = designerDialogs().fieldCombine;
        if (dialog && ListSource::instance().DataUsed)
            dialog(this);
    });

    QMenu *help = bar->addMenu(QStringLiteral("도움말(&H)"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    // The guide's entries need the help window, connected by the program's wiring.
    auto guideEntry = [this, help](const QString &name, const QString &caption, const QString &page,
                          const QKeySequence &shortcut = QKeySequence()) {
        QAction *action = menuEntry(help, name, caption, shortcut);
        // The state is read once, while the menu is built. The help opener must be connected
        // before that, or the guide's entries stay disabled.
        action->setEnabled(bool(helpOpener()));
        // The page is captured by value because the reference parameter is gone by the time the
        // entry is clicked.
        connect(action, &QAction::triggered, this, [this, page] { openHelpPage(this, page); });
    };
    guideEntry(QStringLiteral("mnuHelpContents"), QStringLiteral("도움말"), HelpPages::contents(),
        QKeySequence(Qt::Key_F1));
    QAction *about = menuEntry(help, QStringLiteral("mnuAbout"), QStringLiteral("솔빛 정보"));
    // The about box does not go through the help opener, so this entry is made directly and stays
    // enabled without it.
    connect(about, &QAction::triggered, this, [this] { frmAbout::showAbout(this); });
    guideEntry(QStringLiteral("mnuManual"), QStringLiteral("사용안내"), HelpPages::gettingStarted());
    guideEntry(QStringLiteral("mnuPurchase"), QStringLiteral("구입안내..."), HelpPages::purchase());
    guideEntry(QStringLiteral("mnu_HelpLink"), HelpPages::makerName() + QStringLiteral(" 웹 연결..."),
        HelpPages::makerPage());
}

// Builds three bars: the general commands and the property band at the top, and the drawing tools
// at the left. Every button is made by the one helper, which also records it under its key. The
// list buttons forward to menu entries, so createMenus must have run.
void frmDesign::createToolBars()
{
    // The key serves as icon name, object name and index into m_buttons at once. Other methods ask
    // for buttons by it, as UpdateEditMenus does with "keyCut" and ShowPropertyBar with
    // "keyRotate", so a key must be unique and a renamed one has to be changed there too.
    auto button = [this](QToolBar *bar, const QString &key, const QString &tip) {
        QAction *action = bar->addAction(designerIcon(key), tip);
        action->setObjectName(key);
        action->setToolTip(tip);
        m_buttons.insert(key, action);
        return action;
    };

    tbGeneric = new QToolBar(QStringLiteral("tbGeneric"), this);
    tbGeneric->setObjectName(QStringLiteral("tbGeneric"));
    tbGeneric->setMovable(false);
    addToolBar(Qt::TopToolBarArea, tbGeneric);
    connect(button(tbGeneric, QStringLiteral("keyNew"), QStringLiteral("새 파일")), &QAction::triggered, this,
        &frmDesign::mnuNew_Click);
    connect(button(tbGeneric, QStringLiteral("keyOpen"), QStringLiteral("열기")), &QAction::triggered, this,
        &frmDesign::mnuOpen_Click);
    connect(button(tbGeneric, QStringLiteral("keySave"), QStringLiteral("저장")), &QAction::triggered, this,
        &frmDesign::mnuSave_Click);
    tbGeneric->addSeparator();
    connect(button(tbGeneric, QStringLiteral("keyPrint"), QStringLiteral("인쇄")), &QAction::triggered, this,
        &frmDesign::mnuPrint_Click);
    connect(button(tbGeneric, QStringLiteral("keyPreView"), QStringLiteral("미리보기")), &QAction::triggered,
        this, &frmDesign::mnuPreView_Click);
    tbGeneric->addSeparator();
    connect(button(tbGeneric, QStringLiteral("keyCut"), QStringLiteral("잘라내기")), &QAction::triggered,
        this, &frmDesign::mnu_Cut_Click);
    connect(button(tbGeneric, QStringLiteral("keyCopy"), QStringLiteral("복사")), &QAction::triggered, this,
        &frmDesign::mnu_Copy_Click);
    connect(button(tbGeneric, QStringLiteral("keyPaste"), QStringLiteral("붙여넣기")), &QAction::triggered,
        this, &frmDesign::mnu_Paste_Click);
    tbGeneric->addSeparator();
    connect(button(tbGeneric, QStringLiteral("keyUndo"), QStringLiteral("실행취소")), &QAction::triggered,
        this, &frmDesign::mnu_Undo_Click);
    tbGeneric->addSeparator();
    // The list buttons trigger the menu entry instead of calling the command themselves. What the
    // entry does beforehand, such as ending text editing for a new list, then holds for the button
    // as well.
    connect(button(tbGeneric, QStringLiteral("keyDBNew"), QStringLiteral("새 목록")), &QAction::triggered,
        mnu_DBNew, &QAction::trigger);
    // Forwarding the click does not carry over the enabled state, so it is copied here once. Code
    // that changes the menu entry later has to change the button too.
    toolButton(QStringLiteral("keyDBNew"))->setEnabled(mnu_DBNew->isEnabled());
    connect(button(tbGeneric, QStringLiteral("keyDBOpen"), QStringLiteral("목록 열기")), &QAction::triggered,
        mnu_DBOpen, &QAction::trigger);
    connect(button(tbGeneric, QStringLiteral("keyManage"), QStringLiteral("목록 관리")), &QAction::triggered,
        mnu_DBManage, &QAction::trigger);
    connect(button(tbGeneric, QStringLiteral("keyLink"), QStringLiteral("필드 결합")), &QAction::triggered,
        mnu_FieldLink, &QAction::trigger);

    // The zoom box takes a listed ratio or a typed one. Only a pick from the list is handled here;
    // typed text reaches the window through the event filter installed below.
    cboReduce = new QComboBox(tbGeneric);
    cboReduce->setObjectName(QStringLiteral("cboReduce"));
    cboReduce->setToolTip(QStringLiteral("화면 보기 비율"));
    cboReduce->setEditable(true);
    // Without this Qt would add every ratio confirmed with Enter to the drop-down list.
    cboReduce->setInsertPolicy(QComboBox::NoInsert);
    cboReduce->addItems(Zoom::entries());
    cboReduce->setEditText(QStringLiteral("100%"));
    cboReduce->setMinimumContentsLength(6);
    // The editable box and its inner line edit are separate widgets that receive their own events,
    // so the filter is needed on both.
    cboReduce->installEventFilter(this);
    cboReduce->lineEdit()->installEventFilter(this);
    tbGeneric->addWidget(cboReduce);
    // Qt sends activated for a user's pick only, so setting the text from code, as above with
    // 100%, does not zoom.
    connect(cboReduce, &QComboBox::activated, this, [this](int index) {
        cboReduce->setEditText(cboReduce->itemText(index));
        ApplyZoom();
        // Focus returns to the work area, so that the next keys go to the label and not into the
        // ratio text.
        picWork->setFocus();
    });

    // The second band: the property bar of the selection, for now its caption.
    addToolBarBreak(Qt::TopToolBarArea);
    tbProperty = new QToolBar(QStringLiteral("tbProperty"), this);
    tbProperty->setObjectName(QStringLiteral("tbProperty"));
    tbProperty->setMovable(false);
    // The label tells which kind of object the band describes. ShowPropertyBar also compares its
    // text to decide whether the shape styles must be filled again, so other code should not
    // change it freely.
    lblPropertyCaption = new QLabel(tbProperty);
    lblPropertyCaption->setObjectName(QStringLiteral("lblPropertyCaption"));
    lblPropertyCaption->setContentsMargins(6, 2, 6, 2);
    tbProperty->addWidget(lblPropertyCaption);
    addToolBar(Qt::TopToolBarArea, tbProperty);

    tbObject = new QToolBar(QStringLiteral("tbObject"), this);
    tbObject->setObjectName(QStringLiteral("tbObject"));
    tbObject->setMovable(false);
    tbObject->setOrientation(Qt::Vertical);
    addToolBar(Qt::LeftToolBarArea, tbObject);
    // The exclusive group keeps one tool pressed at a time: checking another button releases the
    // last one.
    m_toolGroup = new QActionGroup(this);
    m_toolGroup->setExclusive(true);
    // The position in this table is the tool number given to setCurrentTool, from 0 for the
    // pointer to 7 for the line. The captions are plain char strings and therefore need fromUtf8
    // below, while the keys are pure ASCII.
    const std::pair<const char *, const char *> tools[]
        = {{"keyPointer", "포인터"}, {"keyText", "텍스트"}, {"keyPicture", "그림"}, {"keyBarCode", "바코드"},
            {"keyRect", "사각형"}, {"keyRound", "둥근 사각형"}, {"keyOval", "원, 타원"}, {"keyLine", "선"}};
    for (int i = 0; i < 8; ++i) {
        QAction *action = button(tbObject, QLatin1String(tools[i].first), QString::fromUtf8(tools[i].second));
        action->setCheckable(true);
        m_toolGroup->addAction(action);
        // The connection is to triggered and not toggled, so a button checked from code does not
        // select its tool a second time.
        connect(action, &QAction::triggered, this, [this, i] {
            // A tool button ends text editing first.
            EndRtfInput();
            setCurrentTool(i);
        });
    }
    tbObject->addSeparator();
    connect(button(tbObject, QStringLiteral("keySelAll"), QStringLiteral("모두 선택")), &QAction::triggered,
        this, [this] {
            EndRtfInput();
            mnu_SelAll_Click();
        });
    connect(button(tbObject, QStringLiteral("keySelNext"), QStringLiteral("다음 개체 선택하기")),
        &QAction::triggered, this, [this] {
            EndRtfInput();
            SelectNextObject(true);
        });
    connect(button(tbObject, QStringLiteral("keySelPrev"), QStringLiteral("이전 개체 선택하기")),
        &QAction::triggered, this, [this] {
            EndRtfInput();
            SelectNextObject(false);
        });
    tbObject->addSeparator();
    // Text editing ends before the order changes, so the editor is not left open over an object
    // that has just moved in the stack.
    connect(button(tbObject, QStringLiteral("keyZOrderF"), QStringLiteral("앞으로 보내기")),
        &QAction::triggered, this, [this] {
            EndRtfInput();
            SetZOrder(true);
        });
    connect(button(tbObject, QStringLiteral("keyZOrderB"), QStringLiteral("뒤로 보내기")),
        &QAction::triggered, this, [this] {
            EndRtfInput();
            SetZOrder(false);
        });
}

// Builds the objects' context menu once; it is a child of the window and is reused. Its delete and
// order entries run the same methods as the Edit menu, so the rules in those methods, such as the
// one for a locked design, hold here too.
void frmDesign::createPopup()
{
    mnu_Popup = new QMenu(this);
    mnu_Popup->setObjectName(QStringLiteral("mnu_Popup"));
    pop_Delete = menuEntry(mnu_Popup, QStringLiteral("pop_Delete"), QStringLiteral("삭제"));
    pop_Edit = menuEntry(mnu_Popup, QStringLiteral("pop_Edit"), QStringLiteral("편집"));
    mnu_Popup->addSeparator();
    QAction *front = menuEntry(mnu_Popup, QStringLiteral("pop_ZOrder0"), QStringLiteral("앞으로 보내기"));
    QAction *back = menuEntry(mnu_Popup, QStringLiteral("pop_ZOrder1"), QStringLiteral("뒤로 보내기"));
    // This separator is kept in a member because it belongs to the tag entries after it and can be
    // shown or hidden along with them.
    pop_Sep2 = mnu_Popup->addSeparator();
    // The four tag entries are made without a caption, so they need one before the menu is shown.
    // Each passes its own index to the shared handler.
    for (int i = 0; i < 4; ++i) {
        pop_Tag[i] = menuEntry(mnu_Popup, QStringLiteral("pop_Tag%1").arg(i), QString());
        connect(pop_Tag[i], &QAction::triggered, this, [this, i] { pop_Tag_Click(i); });
    }
    connect(pop_Delete, &QAction::triggered, this, &frmDesign::mnu_Delete_Click);
    connect(pop_Edit, &QAction::triggered, this, &frmDesign::EditObject);
    connect(front, &QAction::triggered, this, [this] { SetZOrder(true); });
    connect(back, &QAction::triggered, this, [this] { SetZOrder(false); });
}

// ---------------------------------------------------------------------------
// File menu

void frmDesign::mnuNew_Click()
{
    // Editing ends before the design is replaced, because the editor's text belongs to an object
    // of the old one. If NewDesign then returns false, the old design stays, but its editor is
    // closed.
    EndRtfInput();
    if (!NewDesign())
        return;
    // A new design starts with one text object over the label, 8 % in from every edge.
    const double w = m_model.labelWidth();
    const double h = m_model.labelHeight();
    // The arguments are the corners and the size follows from them. A label 100 wide and 50 high
    // gets a text from (8, 4) to (92, 46), so it is 84 wide and 42 high: 0.92 - 0.08 = 0.84 of
    // each side.
    LabelObject text = DesignerModel::newObject(ObjectType::Text, 0.08 * w, 0.08 * h, 0.92 * w, 0.92 * h);
    text.Width = float(0.84 * w);
    text.Height = float(0.84 * h);
    // The object goes in unselected, and the model then selects it itself, so that its own record
    // of the selection agrees with the object's flag.
    text.Selected = false;
    m_model.design().addObject(text);
    // Index 0 is the object just added, which relies on the new design being empty until then.
    m_model.SelectObject(0);
    // The design now holds an object, so 3 switches delete and cut on.
    UpdateEditMenus(3);
    wlPaintObj(-1, true);
    // The flag is raised before the editor opens and before the waiting events are handled at the
    // end, so it is already in force when either of them moves the focus.
    m_suppressEndEdit = true;
    BeginRtfInput();
    ShowPropertyBar();
    QCoreApplication::processEvents();
}

void frmDesign::mnuOpen_Click()
{
    EndRtfInput();
    {
        // The inner block ends the busy pointer as soon as the open command returns, before the
        // handles are placed.
        BusyPointer busy;
        OpenDesignCommand();
    }
    // The handles are placed whether or not a design was opened; the result of the command is not
    // looked at here.
    PlaceHandles();
}

void frmDesign::mnuSave_Click()
{
    // Save passes the path the design came with, and save as calls the same method without one, so
    // both share one way of writing.
    SaveDesign(m_model.design().FilePath);
}

void frmDesign::mnuSaveAs_Click()
{
    SaveDesign();
}

void frmDesign::mnuPrint_Click()
{
    // The text being typed must be in its object before printing, or the print would miss the last
    // changes.
    EndRtfInput();
    // The dialog is called through a hook, so this window does not depend on the print code. While
    // no dialog is connected the command only ends the editing.
    if (const auto &dialog = designerDialogs().showPrintDialog)
        dialog(this);
}

void frmDesign::mnuPreView_Click()
{
    // As for printing, the preview is to show the text as it stands in the editor.
    EndRtfInput();
    if (const auto &preview = designerDialogs().showPreview)
        preview(this);
}
