/*
 * Builds the designer window and runs its life from start-up to closing. The constructor creates
 * the surface, menus, bars and status panels and registers the window with other parts; Form_Load
 * comes after it, sets the scale, opens the start design and shows the window. Paths from the
 * command line, the recent list or outside pass through lookUpFile before OpenDesign. hasDesign
 * and the connected dialogs then decide in updateDesignCommands which commands are on. Closing
 * asks about unsaved work, stores the recent files and default font and closes the other windows,
 * and the destructor withdraws the registrations.
 */
#include "designer/frmdesign.h"

#include "designer/designerhooks.h"
#include "designer/designerstart.h"
#include "designer/designwidgets.h"
#include "designer/helptext.h"
#include "document/designfile.h"
#include "document/scalevalues.h"
#include "render/fieldmerge.h"
#include "shell/activemainwindow.h"
#include "shell/commandline.h"
#include "shell/frmsplash.h"
#include "shell/message.h"
#include "shell/program.h"
#include "shell/recentfiles.h"
#include "shell/startwindows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextEdit>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

frmDesign::frmDesign(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmDesign"));
    setWindowTitle(Program::name());
    // The surface comes first, and the calls that switch actions come after the menus and tool
    // bars, because they use the actions those create.
    createSurface();
    createMenus();
    createToolBars();
    createStatusBar();
    createPopup();
    createFontBar();
    createPropertyBars();
    InitPropertyTools();
    createTextPopup();
    applyEditorFont();
    setCurrentTool(0);
    UpdateEditMenus(3);
    mnu_Paste->setEnabled(false);
    toolButton(QStringLiteral("keyPaste"))->setEnabled(false);
    setListCommandsEnabled(false);

    // From here on other parts can reach this window, so the links are set once its widgets exist.
    // The destructor has to take each of them back.
    setDesignerLink(this);
    setListDesignerView(this);
    // The function holds a plain pointer to this window; the destructor replaces it with an empty
    // one so that no help text is sent to a window that is gone.
    setHelpTextSink([this](const QString &text) { keyHelperSay->setText(text); });
    // Where nothing maximises windows this is the size it keeps.
    resize(1024, 720);
}

frmDesign::~frmDesign()
{
    // Focus leaves the boxes while the window goes: nothing of the design is to answer
    // (an edited zoom or corner-ratio box would otherwise run its command half torn down).
    m_destroying = true;
    m_propertyGuard = true;
    // The child widgets are deleted by the base class after this body has run. Blocking their
    // signals keeps late ones from calling slots of a half-destroyed frmDesign.
    for (QWidget *child : findChildren<QWidget *>())
        child->blockSignals(true);
    // The links are cleared only if they still point here, so another designer window that has
    // registered since keeps its own.
    if (designerLink() == this)
        setDesignerLink(nullptr);
    if (listDesignerView() == this)
        setListDesignerView(nullptr);
    setHelpTextSink({});
    if (ActiveMainWindow() == this)
        setActiveMainWindow(nullptr);
}

// Nests the surface: the canvas holds the border, rulers, scroll bars and data list; the border
// holds the surround; the surround holds the shadow and the work area; the work area holds the
// handles and the text editor. Handles and editor therefore take positions relative to the label
// and move with it.
void frmDesign::createSurface()
{
    auto *canvas = new QWidget(this);
    canvas->setObjectName(QStringLiteral("designCanvas"));
    // The filter lets eventFilter lay out the work area whenever the canvas is resized.
    canvas->installEventFilter(this);
    setCentralWidget(canvas);

    picBorder = new QFrame(canvas);
    picBorder->setObjectName(QStringLiteral("picBorder"));
    picBorder->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    picBorder->setLineWidth(2);
    picSurround = new QWidget(picBorder);
    picSurround->setObjectName(QStringLiteral("picSurround"));
    picSurround->setAutoFillBackground(true);
    QPalette surround = picSurround->palette();
    // The button-shadow grey; the label face of rounded labels uses the same colour.
    surround.setColor(QPalette::Window, QGuiApplication::palette().color(QPalette::Dark));
    picSurround->setPalette(surround);
    // Presses on the grey around the label have no widget class of their own to handle them;
    // eventFilter passes them to picBorder_MouseDown.
    picSurround->installEventFilter(this);

    // Created before the work area, because later siblings are stacked on top and the shadow has
    // to lie beneath the label.
    shpShadow = new DesignShadow(picSurround);
    shpShadow->hide();
    picWork = new DesignWorkArea(this, picSurround);
    picWork->hide();
    for (int i = 0; i < 8; ++i)
        lblHndl[i] = new SelectionHandle(i, this, picWork);

    rtfInput = new RtfInputBox(picWork);
    rtfInput->setObjectName(QStringLiteral("rtfInput"));
    rtfInput->setFrameStyle(QFrame::NoFrame);
    // The text starts at the object's edge, as it is drawn on the label.
    rtfInput->document()->setDocumentMargin(0);
    // Like the object it covers the box has no scroll bars; it follows the caret.
    rtfInput->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rtfInput->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rtfInput->setAcceptRichText(true);
    rtfInput->hide();

    picHRuler = new DesignRuler(Qt::Horizontal, this, canvas);
    picVRuler = new DesignRuler(Qt::Vertical, this, canvas);
    // The rulers have a fixed thickness in twips: at 15 twips per pixel, 240 give 16 pixels and
    // 300 give 20. The other dimension is left as it is here.
    picHRuler->resize(picHRuler->width(), int(std::nearbyint(240 / twipsPerPixel())));
    picVRuler->resize(int(std::nearbyint(300 / twipsPerPixel())), picVRuler->height());

    hscBorder = new QScrollBar(Qt::Horizontal, canvas);
    hscBorder->setObjectName(QStringLiteral("hscBorder"));
    vscBorder = new QScrollBar(Qt::Vertical, canvas);
    vscBorder->setObjectName(QStringLiteral("vscBorder"));
    for (QScrollBar *bar : {hscBorder, vscBorder}) {
        bar->setSingleStep(100);
        bar->setPageStep(1000);
        // An empty range and a disabled bar mean nothing to scroll, which is the state before a
        // design is laid out.
        bar->setRange(0, 0);
        bar->setEnabled(false);
        bar->hide();
    }
    // Connected after the ranges are set, so this setup does not call the scroll slots.
    connect(hscBorder, &QScrollBar::valueChanged, this, &frmDesign::hscBorder_Change);
    connect(vscBorder, &QScrollBar::valueChanged, this, &frmDesign::vscBorder_Change);

    lstSelData = new QListWidget(canvas);
    lstSelData->setObjectName(QStringLiteral("lstSelData"));
    lstSelData->resize(int(std::nearbyint(2400 / twipsPerPixel())), 100);
    lstSelData->setUniformItemSizes(true);
    lstSelData->hide();
    connect(lstSelData, &QListWidget::itemClicked, this, &frmDesign::lstSelData_Click);
    // itemChanged also fires when code changes an item, not just when the user ticks it, so
    // whoever fills the list must expect this slot to run.
    connect(lstSelData, &QListWidget::itemChanged, this, &frmDesign::lstSelData_ItemCheck);
}

void frmDesign::createStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("sbGeneric"));
    bar->setSizeGripEnabled(false);
    auto panel = [bar](const QString &key) {
        auto *label = new QLabel(bar);
        label->setObjectName(key);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setMinimumWidth(1);
        // Names and help texts are shown literally, even when they contain characters that look
        // like markup.
        label->setTextFormat(Qt::PlainText);
        return label;
    };
    keyHelperSay = panel(QStringLiteral("keyHelperSay"));
    keyDBName = panel(QStringLiteral("keyDBName"));
    keyLabelStyle = panel(QStringLiteral("keyLabelStyle"));
    // The help panel takes the room that is left and ignores the length of its text, so a long
    // help line cannot force the window wider.
    keyHelperSay->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    bar->addWidget(keyHelperSay, 1);
    bar->addWidget(keyDBName);
    bar->addWidget(keyLabelStyle);
}

void frmDesign::layoutStatusBar()
{
    QStatusBar *bar = statusBar();
    const double tpp = twipsPerPixel();
    const int width = bar->width();
    // Each panel has a limit in twips and a share of the bar. At 15 twips per pixel a bar of 1000
    // pixels gives min(300, 200) = 200 here and min(250, 167) = 167 below; a bar of 500 gives 150
    // and 125.
    keyLabelStyle->setFixedWidth(std::min(int(width * 0.3), int(std::nearbyint(3000 / tpp))));
    keyDBName->setFixedWidth(std::min(int(width * 0.25), int(std::nearbyint(2500 / tpp))));
}

void frmDesign::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (isMinimized())
        return;
    // The work area is laid out when the central part of the window takes its new size.
    layoutStatusBar();
}

// Returning true swallows the event, returning false lets it go on. The null checks on the boxes
// matter because the canvas gets this filter in createSurface, before the font and property bars
// are made.
bool frmDesign::eventFilter(QObject *watched, QEvent *event)
{
    // Tested before anything else, so a focus change during destruction cannot start a command.
    if (m_destroying)
        return false;
    if (watched == centralWidget() && event->type() == QEvent::Resize) {
        LayoutWorkArea();
    } else if (watched == picSurround && event->type() == QEvent::MouseButtonPress) {
        picBorder_MouseDown(static_cast<QMouseEvent *>(event));
        return true;
    } else if (cboFontSize && (watched == cboFontSize || watched == cboFontSize->lineEdit())
        && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Tab is taken as well as Enter, so it applies the size instead of moving the focus on.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Tab) {
            cboFontSize_Click();
            return true;
        }
    } else if (txtRoundRadius && watched == txtRoundRadius) {
        // Enter or leaving the box checks the corner ratio.
        if (event->type() == QEvent::FocusOut) {
            // The event is not swallowed here: the box still needs FocusOut for its own handling.
            txtRoundRadius_Validate();
        } else if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                txtRoundRadius_Validate();
                return true;
            }
        }
    } else if (cboReduce && (watched == cboReduce || watched == cboReduce->lineEdit())
        && event->type() == QEvent::KeyPress) {
        // The box hands Enter to its line edit directly, past any filter: catch it on both.
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            cboReduce_Enter();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Start-up

namespace {

// What looking a start-up or recent file up found.
enum class FileLookup { Missing, Exists, DeviceError, OtherError };

// Sorts a path by what stat reports. A directory or other non-regular file counts as Missing, and
// so does a path with a missing or overlong part. description is filled just for OtherError, for
// example with the system's text for a denied permission.
FileLookup lookUpFile(const QString &path, QString *description)
{
    struct stat info;
    const QByteArray name = QFile::encodeName(path);
    if (::stat(name.constData(), &info) == 0)
        return S_ISREG(info.st_mode) ? FileLookup::Exists : FileLookup::Missing;
    // Kept at once, because later library calls may overwrite errno.
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR || error == ENAMETOOLONG)
        return FileLookup::Missing;
    if (error == EIO)
        return FileLookup::DeviceError;
    *description = QString::fromLocal8Bit(std::strerror(error));
    return FileLookup::OtherError;
}

QString fileNotFoundText()
{
    return QStringLiteral("지정된 파일을 찾을 수 없습니다.");
}

} // namespace

// Runs once after construction. The message handler is exchanged for the duration of the load,
// then the window is shown, and only after that are the commands set to match whether a design was
// opened.
void frmDesign::Form_Load()
{
    // The splash goes before any message of the start shows.
    MessageHandler previous;
    // The handler refers to the local variable previous, which receives the old handler from this
    // same call. It must therefore be replaced again before the function returns.
    previous = setMessageHandler([&previous](const Message &message) {
        CloseSplash();
        return previous ? previous(message) : defaultAnswer(message);
    });

    ShowSplashStatus(QStringLiteral("디자인 윈도우의 환경을 구성합니다."));
    ScaleValues &scale = sharedScale();
    scale.ViewScale = 1.0f;
    // 1440 twips to the inch and 25.4 millimetres to the inch make about 56.69 twips per
    // millimetre.
    scale.TwipsPerMmX = float(1440.0 / 25.4);
    scale.TwipsPerMmY = float(1440.0 / 25.4);
    // Keeps the zoom box in step with the ViewScale of 1 set above.
    cboReduce->setEditText(QStringLiteral("100%"));
    m_model.wlCurObj = -1;
    wlDefaultFont = DefaultTextFont::read();
    applyEditorFont();

    ShowSplashStatus(QStringLiteral("도구 막대를 초기화합니다."));
    setWindowTitle(Program::name());

    ShowSplashStatus(QStringLiteral("속성 도구를 초기화 합니다."));

    ShowSplashStatus(QStringLiteral("마지막으로 사용한 파일을 불러옵니다."));
    openStartDesign();

    // Has to come before mnuNew_Click below, which may stay open for long, and before previous
    // goes out of scope.
    setMessageHandler(previous);

    // Without a window manager nothing maximises the window: take the screen's room.
    if (const QScreen *screen = this->screen())
        setGeometry(screen->availableGeometry());
    showMaximized();
    CloseSplash();
    ShowPropertyBar();
    updateDesignCommands();
    // Nothing to work on yet: the label sheet comes first, as for a new design.
    if (!hasDesign())
        mnuNew_Click();
}

// The dialogs are hooks that may be empty, and converting one to bool tells whether it is
// connected. Text needs no hook; types without a case of their own share the shape dialog.
bool frmDesign::objectDialogReady(const LabelObject &object) const
{
    const DesignerDialogs &dialogs = designerDialogs();
    switch (object.type()) {
    case ObjectType::Text:
        return true; // the in-place editor
    case ObjectType::Picture:
        return bool(dialogs.pictureDialog);
    case ObjectType::Barcode:
        return bool(dialogs.barcodeDialog);
    default:
        return bool(dialogs.shapeDialog);
    }
}

void frmDesign::updateObjectCommands()
{
    // A multi-selection counts as having no object, so the commands below go off even though a
    // current object exists.
    const LabelObject *object = hasDesign() && !m_model.MultiSelect ? m_model.current() : nullptr;
    const bool text = object && object->is(ObjectType::Text);
    mnu_Info->setEnabled(object && objectDialogReady(*object));
    // The font entries need both a single text object and a connected text dialog.
    for (QAction *action : mnu_rtfFont)
        action->setEnabled(text && bool(designerDialogs().textPropertyDialog));
}

// A sheet without a positive width and height stands for no design at all; the rulers and the
// command states depend on this test.
bool frmDesign::hasDesign() const
{
    const LabelSheet &sheet = m_model.design().Sheet;
    return sheet.Width > 0 && sheet.Height > 0;
}

// Call it again whenever a design appears or goes, or a dialog hook changes, since nothing here
// watches for that. The blocks run from general to specific, and later ones override earlier ones.
void frmDesign::updateDesignCommands()
{
    const bool on = hasDesign();
    for (QAction *action : {mnuSave, mnuSaveAs, mnu_Undo, mnu_Copy, mnu_SelAll, mnu_SelNext, mnu_SelPrev,
             mnu_ZOrder[0], mnu_ZOrder[1], mnu_Lock, mnu_DBOpen, mnu_DBOdbc})
        action->setEnabled(on);
    for (int i : {1, 4, 5, 6, 7})
        mnu_Obj[i]->setEnabled(on);
    // Some of these keys, such as keyPrint and keyPicture, also need a connected dialog. The loop
    // over needs sets them again, so it has to stay after this one.
    for (const char *key : {"keySave", "keyPrint", "keyPreView", "keyCopy", "keyUndo", "keyDBOpen", "keyText",
             "keyPicture", "keyBarCode", "keyRect", "keyRound", "keyOval", "keyLine", "keySelAll",
             "keySelNext", "keySelPrev", "keyZOrderF", "keyZOrderB"})
        toolButton(QLatin1String(key))->setEnabled(on);
    cboReduce->setEnabled(on);
    // A command that opens another part's window is on only when that window is
    // connected: an enabled entry never does nothing.
    const DesignerDialogs &dialogs = designerDialogs();
    const std::pair<bool, QList<QAction *>> needs[] = {
        {bool(dialogs.pictureDialog), {mnu_Obj[2], toolButton(QStringLiteral("keyPicture"))}},
        {bool(dialogs.barcodeDialog), {mnu_Obj[3], toolButton(QStringLiteral("keyBarCode"))}},
        {bool(dialogs.snGetSerialNum), {mnu_Obj[8]}},
        {bool(dialogs.wlGetDateTime), {mnu_Obj[9]}},
        {bool(dialogs.wlGetReduce), {mnu_Reduce}},
        {bool(dialogs.showPrintDialog), {mnuPrint, toolButton(QStringLiteral("keyPrint"))}},
        {bool(dialogs.showPreview), {mnuPreView, toolButton(QStringLiteral("keyPreView"))}},
    };
    for (const auto &[ready, actions] : needs) {
        // Both conditions must hold: with a design but no print dialog, the print entry and its
        // tool button stay off together.
        for (QAction *action : actions)
            action->setEnabled(on && ready);
    }
    updateObjectCommands();
    if (on) {
        UpdateEditMenus(3);
        // Paste depends on the object clipboard rather than on a selection, so it is set
        // separately from the other edit commands.
        const bool paste = !m_model.clipboard().isEmpty();
        mnu_Paste->setEnabled(paste);
        toolButton(QStringLiteral("keyPaste"))->setEnabled(paste);
    } else {
        for (QAction *action : {mnu_Cut, mnu_Delete, mnu_Paste})
            action->setEnabled(false);
        toolButton(QStringLiteral("keyCut"))->setEnabled(false);
        toolButton(QStringLiteral("keyPaste"))->setEnabled(false);
    }
}

void frmDesign::openStartDesign()
{
    // Must come before RecentFiles[0] is read as the fallback for an empty command line.
    LoadRecentFiles();
    QString name = CommandLineText();
    if (name.isEmpty())
        name = RecentFiles[0];
    if (!name.isEmpty()) {
        QString description;
        switch (lookUpFile(name, &description)) {
        case FileLookup::Exists:
            // A file enters the recent list only after it has opened; a failed load leaves the
            // caption of an untitled design instead.
            if (OpenDesign(name))
                AddRecentFile(name);
            else
                setWindowTitle(DesignFile::untitledCaption());
            break;
        case FileLookup::DeviceError:
            // Closes the splash directly, although the handler set in Form_Load does so too; this
            // way the order does not depend on that handler.
            CloseSplash();
            showMessage(MessageIcon::Critical, QString(), fileNotFoundText());
            break;
        case FileLookup::OtherError:
            CloseSplash();
            showMessage(MessageIcon::Critical, QString(), description);
            break;
        // A file that has vanished since the last session is passed over without a message, and
        // the start goes on with no design.
        case FileLookup::Missing:
            break;
        }
    }
    // Outside the test for a name, so the menu shows the loaded list even when no file was opened.
    RefreshRecentFilesMenu();
}

void frmDesign::mnuRecentFiles_Click(int index)
{
    EndRtfInput();
    if (index < 0 || index >= RecentFileCount)
        return;
    // A copy rather than a reference, since openDesignPath calls AddRecentFile, which may change
    // the list while the path is still in use.
    const QString path = RecentFiles[index];
    if (path.isEmpty())
        return;
    openDesignPath(path);
}

void frmDesign::openDesignFromOutside(const QString &path)
{
    // Removes just the minimised state and keeps the others, so a maximised window comes back
    // maximised.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
    // The in-place editor is ended before the save question, so neither the question nor the load
    // meets an open editor.
    EndRtfInput();
    // The design on the screen may hold unsaved work: the same question as Open.
    if (!AskSaveFirst())
        return;
    openDesignPath(path);
    RefreshRecentFilesMenu();
}

// Opens a path chosen while the window is already running. A missing file returns at once and
// leaves the present design as it was; the two error cases show a message and the property bar and
// do not touch the design either.
void frmDesign::openDesignPath(const QString &path)
{
    QString description;
    switch (lookUpFile(path, &description)) {
    case FileLookup::Missing:
        return;
    case FileLookup::DeviceError:
        showMessage(MessageIcon::Critical, QString(), fileNotFoundText());
        ShowPropertyBar();
        return;
    case FileLookup::OtherError:
        showMessage(MessageIcon::Critical, QString(), description);
        ShowPropertyBar();
        return;
    case FileLookup::Exists:
        break;
    }
    if (OpenDesign(path))
        AddRecentFile(path);
    else
        setWindowTitle(DesignFile::untitledCaption());
    PlaceHandles();
}

// ---------------------------------------------------------------------------
// Closing

void frmDesign::closeEvent(QCloseEvent *event)
{
    // Editing ends before the question about saving, for the same reason as when a file is opened
    // from outside.
    EndRtfInput();
    // Modified: Yes saves through the save dialog and closes only when that worked.
    if (!AskSaveFirst()) {
        // An ignored close event keeps the window open, and nothing has been stored or closed up
        // to this point.
        event->ignore();
        return;
    }
    event->accept();
    unloadWindow();
}

void frmDesign::unloadWindow()
{
    // A window can receive a second close event; the flag makes sure that the files are written
    // and the other windows closed just once.
    if (m_unloaded)
        return;
    m_unloaded = true;
    SaveRecentFiles();
    wlDefaultFont.write();
    // Every other window goes too, the most recently opened first.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        QWidget *window = *it;
        // Hidden windows are left alone, and so is a window that contains this one, since closing
        // it would reach back into the close that is already running.
        if (window != this && window->isVisible() && !window->isAncestorOf(this))
            window->close();
    }
}

// ---------------------------------------------------------------------------
// Links to the other parts

void frmDesign::setLabelStyleText(const QString &sheetName)
{
    keyLabelStyle->setText(sheetName);
}

void frmDesign::setDBNameText(const QString &text)
{
    keyDBName->setText(text);
}

void frmDesign::setListCommandsEnabled(bool enabled)
{
    // A command whose window the program does not have yet stays off even with a list:
    // the list manager and the field-combine dialog.
    const bool manager = enabled && listManagerLink();
    const bool combine = enabled && bool(designerDialogs().fieldCombine);
    mnu_DataView->setEnabled(enabled);
    mnu_DBClose->setEnabled(enabled);
    mnu_DataList->setEnabled(enabled);
    mnu_DBManage->setEnabled(manager);
    toolButton(QStringLiteral("keyManage"))->setEnabled(manager);
    mnu_FieldLink->setEnabled(combine);
    toolButton(QStringLiteral("keyLink"))->setEnabled(combine);
}

void frmDesign::ShowHelpText(int kind, const QVariant &value)
{
    keyHelperSay->setText(helpTextFor(kind, value));
}

// ---------------------------------------------------------------------------

void installDesigner()
{
    // Start-up calls this with a path for a designer that is already running. The first visible
    // one takes it; false means that none was found. The result stays true even if the user then
    // declines at the save question.
    setStartFileOpener(StartWindow::Designer, [](const QString &path) {
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget *window : windows) {
            if (auto *designer = qobject_cast<frmDesign *>(window); designer && designer->isVisible()) {
                designer->openDesignFromOutside(path);
                return true;
            }
        }
        return false;
    });
    setStartWindowFactory(StartWindow::Designer, [] {
        auto *window = new frmDesign;
        // The window deletes itself once its close is accepted, so whoever receives the pointer
        // must not delete it or keep using it afterwards.
        window->setAttribute(Qt::WA_DeleteOnClose);
        // The design file operations of the load set this window's caption.
        setActiveMainWindow(window);
        // Form_Load also shows the window, so the factory returns one that is already on the
        // screen.
        window->Form_Load();
        return static_cast<QWidget *>(window);
    });
}
