// Design mode of the list manager: the frame "입력폼 만들기", items inserted, selected
// and styled on the design panel, and the designs saved, chosen and deleted by name.
#include "listmanager/frminputform.h"

#include "dialogs/colorbox.h"
#include "dialogs/frmcolorpicker.h"
#include "document/designfiledialogs.h"
#include "listdata/listsource.h"
#include "listmanager/frmdatainput.h"
#include "listmanager/inputformwidgets.h"
#include "shell/appfolder.h"
#include "shell/message.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The picture files design mode offers.
QString pictureFilter()
{
    // Written as description, bar, patterns. askPictureFile() passes it through qtNameFilters()
    // before the Qt dialog gets it, so a new picture type goes in both halves.
    return QStringLiteral("그림파일(*.bmp;*.gif;*.jpg)|*.bmp;*.gif;*.jpg");
}

// Caption for a design without a name. It is only shown: m_current stays empty, and saveAs() then
// suggests a different default name.
QString untitledName()
{
    return QStringLiteral("디자인 이름");
}

// A picture's natural size in twips; a square of an inch when the picture has none.
QSizeF pictureTwips(const LabelPicture &picture)
{
    // HiMetric counts 2540 units to the inch and twips 1440, so a picture 5080 units wide becomes
    // 2880 twips.
    const QSizeF hiMetric = picture.naturalSizeHiMetric();
    if (!hiMetric.isEmpty())
        return hiMetric * 1440.0 / 2540.0;
    // Without a stored physical size the pixel size is used, converted at the panel's own scale.
    if (!picture.image().isNull())
        return QSizeF(picture.image().size()) * InputFormGeometry::TwipsPerPixel;
    return QSizeF(1440, 1440);
}

} // namespace

// Must run after the window has built its view stack, its "자료관리" frame, its central layout and its
// menus, because the two create functions reach into them. The window is the QObject parent and so
// deletes this editor.
InputFormEditor::InputFormEditor(frmDataInput *window) : QObject(window), w(window)
{
    picDesignPan = new InputDesignSurface(w->viewStack);
    w->viewStack->addWidget(picDesignPan);
    createFrame();
    createMenuEntries();

    // The panel reports by signal: a selection refills the font controls, a double click edits
    // text, and a finished drag only needs to mark the design as changed.
    connect(picDesignPan, &InputDesignSurface::selectionChanged, this, &InputFormEditor::showSelection);
    connect(picDesignPan, &InputDesignSurface::itemDoubleClicked, this, &InputFormEditor::editText);
    connect(picDesignPan, &InputDesignSurface::itemDragged, this, &InputFormEditor::MarkDesignChanged);
    // A move to another record and a change of values in the same record both refill the boxes of
    // the shown design.
    connect(&w->m_session, &ListManagerSession::currentChanged, this, &InputFormEditor::showBoundValues);
    connect(&w->m_session, &ListManagerSession::valuesChanged, this, &InputFormEditor::showBoundValues);
}

// Builds the frame from top to bottom, puts it hidden into the window's grid and connects its
// controls. The font, size and colour controls serve twice: newLabel() reads them for new items,
// and the apply functions write them to the selected item.
void InputFormEditor::createFrame()
{
    fraDesign = new QGroupBox(QStringLiteral("입력폼 만들기"));
    fraDesign->setObjectName(QStringLiteral("fraDesign"));
    auto *v = new QVBoxLayout(fraDesign);
    v->setSpacing(4);
    auto button = [this](const QString &name, const QString &text) {
        auto *b = new QPushButton(text, fraDesign);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    lblFormName = new QLabel(untitledName(), fraDesign);
    lblFormName->setObjectName(QStringLiteral("lblFormName"));
    lblFormName->setAlignment(Qt::AlignCenter);
    lblFormName->setFrameShape(QFrame::StyledPanel);
    v->addWidget(lblFormName);
    cmdChooseDesign = button(QStringLiteral("cmdChooseDesign"), QStringLiteral("디자인 선택"));
    cmdSaveDesign = button(QStringLiteral("cmdSaveDesign"), QStringLiteral("다른 이름으로 저장"));
    v->addWidget(cmdChooseDesign);
    v->addWidget(cmdSaveDesign);

    lstField = new QListWidget(fraDesign);
    lstField->setObjectName(QStringLiteral("lstField"));
    v->addWidget(lstField, 1);
    cmdInsertField = button(QStringLiteral("cmdInsertField"), QStringLiteral("선택 필드 삽입"));
    cmdInsertText = button(QStringLiteral("cmdInsertText"), QStringLiteral("문자열 삽입"));
    cmdInsertPicture = button(QStringLiteral("cmdInsertPicture"), QStringLiteral("그림 삽입"));
    cmdInsertBackground = button(QStringLiteral("cmdInsertBackground"), QStringLiteral("배경 삽입"));
    for (QPushButton *b : {cmdInsertField, cmdInsertText, cmdInsertPicture, cmdInsertBackground})
        v->addWidget(b);

    cboFontName = new QComboBox(fraDesign);
    cboFontName->setObjectName(QStringLiteral("cboFontName"));
    QStringList families = QFontDatabase::families();
    families.sort(Qt::CaseInsensitive);
    cboFontName->addItems(families);
    // New items start in the font the window itself uses.
    int font = cboFontName->findText(QFontInfo(w->font()).family(), Qt::MatchFixedString);
    if (font < 0)
        font = cboFontName->findText(QStringLiteral("NanumGothic"), Qt::MatchFixedString);
    // findText() gives -1 when neither family is installed; qMax() turns that into the first
    // family of the list.
    cboFontName->setCurrentIndex(qMax(font, 0));
    // Long family names would otherwise ask for more width than the fixed-width frame has.
    cboFontName->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cboFontName->setMinimumContentsLength(6);
    v->addWidget(cboFontName);
    auto *styleRow = new QHBoxLayout;
    cboFontSize = new QComboBox(fraDesign);
    cboFontSize->setObjectName(QStringLiteral("cboFontSize"));
    cboFontSize->setEditable(true);
    for (int size : {5, 9, 10, 12, 14, 16, 20, 26, 32, 40})
        cboFontSize->addItem(QString::number(size));
    // Index 1 is size 9, the same size newLabel() falls back to when the box holds no usable
    // number.
    cboFontSize->setCurrentIndex(1);
    cboFontSize->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cboFontSize->setMinimumContentsLength(3);
    lblColor = new ColorBox(fraDesign);
    lblColor->setObjectName(QStringLiteral("lblColor"));
    lblColor->setColor(BlackColor);
    lblColor->setFixedSize(40, cboFontSize->sizeHint().height());
    lblColor->setToolTip(QStringLiteral("글자색"));
    styleRow->addWidget(cboFontSize, 1);
    styleRow->addWidget(lblColor);
    v->addLayout(styleRow);
    cmdDeleteItem = button(QStringLiteral("cmdDeleteItem"), QStringLiteral("삭제"));
    cmdExitDesign = button(QStringLiteral("cmdExitDesign"), QStringLiteral("종료(&X)"));
    v->addWidget(cmdDeleteItem);
    v->addWidget(cmdExitDesign);

    // In the place of "자료관리", as wide.
    fraDesign->setFixedWidth(w->fraData->maximumWidth());
    if (auto *grid = qobject_cast<QGridLayout *>(w->centralWidget()->layout()))
        grid->addWidget(fraDesign, 0, 1);
    // EnterDesignMode() shows the frame and leaveDesignMode() hides it again, each time swapping
    // it with fraData.
    fraDesign->hide();

    connect(cmdChooseDesign, &QPushButton::clicked, this, &InputFormEditor::chooseDesignToEdit);
    connect(cmdSaveDesign, &QPushButton::clicked, this, &InputFormEditor::saveAs);
    connect(cmdInsertField, &QPushButton::clicked, this, &InputFormEditor::insertField);
    connect(lstField, &QListWidget::itemDoubleClicked, this, &InputFormEditor::insertField);
    connect(cmdInsertText, &QPushButton::clicked, this, &InputFormEditor::insertText);
    connect(cmdInsertPicture, &QPushButton::clicked, this, &InputFormEditor::insertPicture);
    connect(cmdInsertBackground, &QPushButton::clicked, this, &InputFormEditor::insertBackground);
    connect(cmdDeleteItem, &QPushButton::clicked, this, &InputFormEditor::deleteItem);
    // The button closes the window instead of calling leaveDesignMode(), so this slot itself
    // neither asks about unsaved changes nor drops them.
    connect(cmdExitDesign, &QPushButton::clicked, w, &QWidget::close);
    // activated comes from a choice by the user, not from setCurrentIndex(), and the lambda drops
    // the index that applyFontName() has no use for.
    connect(cboFontName, &QComboBox::activated, this, [this] { applyFontName(); });
    connect(cboFontSize, &QComboBox::activated, this, [this] { applyFontSize(); });
    // A typed size arrives here on Enter or when the box loses focus. That can repeat a size
    // already applied, which applyFontSize() ignores.
    connect(cboFontSize->lineEdit(), &QLineEdit::editingFinished, this, [this] { applyFontSize(); });
    connect(lblColor, &ColorBox::clicked, this, &InputFormEditor::chooseColor);
}

// Creates six fixed entries once, hidden and without text. ListInputDesigns() later fills the
// first five with designs, and the sixth opens the full list.
void InputFormEditor::createMenuEntries()
{
    for (int i = 0; i < 6; ++i) {
        QAction *entry = w->mnuOtherForm->addAction(QString());
        entry->setObjectName(QStringLiteral("mnuInputForm%1").arg(i + 1));
        entry->setVisible(false);
        mnuDesigns << entry;
        // The name is read from the entry's data at the moment of the click, so refilling the
        // entries needs no new connections.
        if (i < 5)
            connect(
                entry, &QAction::triggered, this, [this, entry] { chooseDesign(entry->data().toString()); });
    }
    mnuDesigns.last()->setText(QStringLiteral("목록에서 선택....."));
    // When no name comes back from the list, chooseDesign() gets an empty string and does nothing.
    connect(mnuDesigns.last(), &QAction::triggered, this, [this] { chooseDesign(ChooseInputDesign()); });
    connect(w->mnuDesign, &QAction::triggered, this, &InputFormEditor::EnterDesignMode);
    connect(w->mnuDefaultForm, &QAction::triggered, this, &InputFormEditor::chooseDefaultForm);
    connect(w->mnuClearForm, &QAction::triggered, this, &InputFormEditor::deleteCurrentDesign);
}

// ---------------------------------------------------------------------------
// State shared with the window

Database *InputFormEditor::database() const
{
    // Null unless the session's list is the one ListSource has open, so callers have to check the
    // result before using it.
    return w->m_session.isCurrentList() ? ListSource::instance().database() : nullptr;
}

bool InputFormEditor::ownList() const
{
    return w->m_session.isOpen() && w->m_session.dbType() == 0;
}

bool InputFormEditor::makeEditable()
{
    // A list of the old program is offered to be converted first; a list that keeps no
    // edits says why.
    return w->m_session.canEdit() || w->m_session.ensureEditable();
}

// Reads the list kept in m_designs, which is refreshed on entering design mode, after a save and
// when choosing a design to edit. ChooseInputDesign() and ListInputDesigns() use lists of their
// own and leave it alone.
QStringList InputFormEditor::designNames() const
{
    QStringList names;
    for (const InputDesignEntry &d : m_designs)
        names << d.name;
    return names;
}

void InputFormEditor::reset()
{
    // Asks nothing: unsaved changes on the panel are dropped. A caller that wants to keep them has
    // to call askToSaveChanges() first.
    if (m_designMode)
        leaveDesignMode();
    m_changed = false;
    m_current.clear();
    m_designs.clear();
    clearShownDesign();
    for (QAction *entry : std::as_const(mnuDesigns))
        entry->setVisible(false);
}

// Has two separate sets of rules: in design mode it switches commands off and returns, otherwise
// it derives them from the kind of list and the view.
void InputFormEditor::updateCommands()
{
    if (m_designMode) {
        for (QAction *a : {w->mnuDesign, w->mnuClearForm})
            a->setEnabled(false);
        // The window may have just switched these commands on again, so they are switched off once
        // more. m_suspended itself stays as it is, since leaveDesignMode() restores from it.
        for (const QPointer<QAction> &a : std::as_const(m_suspended))
            if (a)
                a->setEnabled(false);
        w->mnuOtherForm->setEnabled(false);
        w->mnuListView->setEnabled(true);
        w->mnuFormView->setEnabled(true);
        return;
    }
    // In an own list seen in browse mode, for example, another form can still be chosen, but
    // designing and deleting are off because both need form view.
    const bool own = ownList();
    const bool form = !w->mblnModeBrowse;
    w->mnuDesign->setEnabled(own && form);
    w->mnuOtherForm->setEnabled(own);
    // A name alone is not enough: the design must also be on screen, so the user does not delete a
    // form that is not being shown.
    w->mnuClearForm->setEnabled(own && form && !m_current.isEmpty() && m_shown);
}

// True means the caller may go on, either because there was nothing to save or because the user
// has decided.
bool InputFormEditor::askToSaveChanges()
{
    if (!m_designMode || !m_changed)
        return true;
    switch (showMessage(MessageIcon::Question, QStringLiteral("저장확인"),
        QStringLiteral("디자인이 변경되었으나 저장되지 않았습니다.") + kCrLf
            + QStringLiteral("저장하시겠습니까?"),
        MessageButtonSet::YesNoCancel)) {
    case MessageButton::Yes:
        // A name box left empty or a save that failed keeps the design on the panel.
        return saveAs();
    case MessageButton::No:
        // Clearing the flag keeps a second call from asking again. The items stay on the panel
        // until it is loaded anew or design mode ends.
        m_changed = false;
        return true;
    // Any other answer counts as cancel, so the caller must stop.
    default:
        return false;
    }
}

void InputFormEditor::MarkDesignChanged()
{
    // Only the first change since the last load or save alters the caption. m_current keeps the
    // old name, which saveAs() then suggests.
    if (m_changed)
        return;
    m_changed = true;
    setDesignName(QStringLiteral("디자인 변경"));
}

void InputFormEditor::setDesignName(const QString &text)
{
    lblFormName->setText(text);
    lblFormName->setToolTip(text);
}

// ---------------------------------------------------------------------------
// Entering and leaving design mode

void InputFormEditor::EnterDesignMode()
{
    // saveBeforeLeaving() stands last so that the record is saved, or the user asked, only when
    // design mode can otherwise start.
    if (m_designMode || !ownList() || w->mblnModeBrowse || !w->saveBeforeLeaving())
        return;
    Database *db = database();
    if (!db)
        return;
    // The list has to be editable here only when the design tables are still to be created. With
    // the tables present, SaveInputDesign() makes that check when something is saved.
    if (!InputForms::hasInputTables(*db)) {
        // The database is fetched again because making the list editable may have changed which
        // one is open.
        if (!makeEditable() || !(db = database()))
            return;
        DbError error;
        if (!InputForms::CreateInputTables(*db, &error)) {
            showMessage(MessageIcon::Critical, QStringLiteral("입력 형식 디자인"),
                QStringLiteral("입력 형식 디자인을 저장할 표를 목록 파일에 만들지 못했습니다.") + kCrLf
                    + QStringLiteral("(") + error.description + QStringLiteral(")"));
            return;
        }
    }
    InputForms::ListInputDesigns(*db, &m_designs);

    // Has to be set before updateCommands(), which picks its rules by this flag.
    m_designMode = true;
    m_changed = false;
    for (QMenu *menu : {w->mnuFile, w->mnuEdit, w->mnuTools})
        menu->setEnabled(false);
    // Must come before updateCommands(), which goes through m_suspended.
    suspendMenuCommands();
    updateCommands();
    w->viewStack->setCurrentWidget(picDesignPan);
    w->fraData->hide();
    fraDesign->show();
    fraDesign->raise();
    // Starts with the design last shown in form view. If it cannot be read, an empty unnamed
    // design takes its place without a message.
    if (!LoadDesignForEdit(m_current))
        LoadDesignForEdit(QString());
    fillFieldList();
    showSelection();
}

// Undoes what EnterDesignMode() did to the window and drops the panel's items without asking.
// m_current is kept, so a design saved or loaded here remains the current one for form view.
void InputFormEditor::leaveDesignMode()
{
    if (!m_designMode)
        return;
    m_designMode = false;
    m_changed = false;
    picDesignPan->clearItems();
    fraDesign->hide();
    w->fraData->show();
    // If the window has already turned to another view, that view is left in place.
    if (w->viewStack->currentWidget() == picDesignPan)
        w->viewStack->setCurrentWidget(w->picInputBg);
    for (QMenu *menu : {w->mnuFile, w->mnuEdit, w->mnuTools})
        menu->setEnabled(true);
    // Only commands that were enabled on entry are in the list, so one that was off before stays
    // off. QPointer turns null for an action deleted meanwhile.
    for (const QPointer<QAction> &a : std::as_const(m_suspended))
        if (a)
            a->setEnabled(true);
    m_suspended.clear();
}

// Goes through the three menus and their submenus with a queue: a submenu is appended and visited
// later, a plain command is switched off and remembered.
void InputFormEditor::suspendMenuCommands()
{
    m_suspended.clear();
    QList<QMenu *> menus {w->mnuFile, w->mnuEdit, w->mnuTools};
    while (!menus.isEmpty()) {
        QMenu *menu = menus.takeFirst();
        for (QAction *a : menu->actions()) {
            // An action that opens a submenu is not switched off itself; only the commands inside
            // it are.
            if (a->menu())
                menus << a->menu();
            else if (!a->isSeparator() && a->isEnabled()) {
                a->setEnabled(false);
                m_suspended << a;
            }
        }
    }
}

void InputFormEditor::fillFieldList()
{
    // The list stays empty when the session has no records. Otherwise each row carries the field
    // name as text and the item kind as user data, and insertField() reads both.
    lstField->clear();
    Recordset *records = w->m_session.records();
    if (!records)
        return;
    for (int i = 0; i < records->fieldCount(); ++i) {
        const FieldDef f = records->fieldDef(i);
        if (ListSource::isInternalField(f.name))
            continue;
        // Memo and picture fields get boxes of their own; every other field is typed
        // into a one-line box.
        int kind = InputItemKind::TextBox;
        if (f.type == FieldType::Memo)
            kind = InputItemKind::MemoBox;
        else if (f.type == FieldType::LongBinary)
            kind = InputItemKind::FieldPicture;
        auto *item = new QListWidgetItem(f.name, lstField);
        item->setData(Qt::UserRole, kind);
    }
    // Selects the first field so that the insert button has something to work on at once.
    if (lstField->count() > 0)
        lstField->setCurrentRow(0);
}

// An empty name is a valid request for an empty design and returns true; false means that a named
// design could not be read. name may refer to m_current itself, as when EnterDesignMode() calls
// this, so m_current must not change before name is last used.
bool InputFormEditor::LoadDesignForEdit(const QString &name)
{
    picDesignPan->clearItems();
    m_changed = false;
    InputFormDesign design;
    bool ok = true;
    if (!name.isEmpty()) {
        Database *db = database();
        ok = db && InputForms::LoadInputDesign(*db, name, &design);
        if (ok) {
            for (const InputFormItem &item : std::as_const(design.items))
                picDesignPan->addItem(item);
            picDesignPan->setBackground(design.background);
        }
    }
    // A design that could not be read leaves an empty, unnamed one: saving it must not
    // overwrite the design of that name by accident.
    m_current = ok ? name : QString();
    setDesignName(m_current.isEmpty() ? untitledName() : m_current);
    return ok;
}

// ---------------------------------------------------------------------------
// Saving and choosing

bool InputFormEditor::saveAs()
{
    bool ok = false;
    // Offers the current name, so accepting it unchanged saves under the same name. Spaces at both
    // ends are removed, and a name of spaces alone counts as empty.
    const QString name = askText(QStringLiteral("저장할 이름을 입력하세요"), QStringLiteral("디자인 저장"),
        m_current.isEmpty() ? QStringLiteral("새 디자인") : m_current, &ok)
                             .trimmed();
    if (!ok || name.isEmpty())
        return false;
    return SaveInputDesign(name);
}

// Writes the panel's present state under name. The changed flag, m_current and the caption are
// touched only after the save succeeded, so after a failure the user can simply try again.
bool InputFormEditor::SaveInputDesign(const QString &name)
{
    if (!makeEditable())
        return false;
    Database *db = database();
    if (!db)
        return false;
    InputFormDesign design = picDesignPan->design();
    design.name = name;
    DbError error;
    if (!InputForms::SaveInputDesign(*db, design, nullptr, &error)) {
        showMessage(MessageIcon::Critical, QStringLiteral("디자인 저장"),
            QStringLiteral("입력 형식 디자인을 저장하지 못했습니다. 전에 저장한 디자인은 그대로 있습니다.")
                + kCrLf + QStringLiteral("(") + error.description + QStringLiteral(")"));
        return false;
    }
    m_changed = false;
    m_current = name;
    setDesignName(name);
    // Refreshes the kept list so that a new name can be chosen straight away.
    InputForms::ListInputDesigns(*db, &m_designs);
    return true;
}

void InputFormEditor::chooseDesignToEdit()
{
    // Comes first because loading another design clears the panel.
    if (!askToSaveChanges())
        return;
    Database *db = database();
    const bool listed = db && InputForms::ListInputDesigns(*db, &m_designs) && !m_designs.isEmpty();
    // Shared by two cases: there is no design to list, or the chosen one could not be read.
    const auto failed = [] {
        showMessage(MessageIcon::Critical, QStringLiteral("입력 형식 디자인 선택 오류"),
            QStringLiteral("입력 형식 디자인이 없거나, 오류가 발생했습니다."));
    };
    if (!listed) {
        failed();
        return;
    }
    // Should an empty name come back, LoadDesignForEdit() treats it as a request for an empty
    // design and no error is shown.
    const QString name = ListSource::SelectList(designNames(), true, QStringLiteral("폼 디자인 선택"), 0);
    if (!LoadDesignForEdit(name))
        failed();
    showSelection();
}

QString InputFormEditor::ChooseInputDesign()
{
    Database *db = database();
    // A local list, so choosing a form for data entry does not disturb the names design mode
    // keeps.
    QList<InputDesignEntry> designs;
    if (!db || !InputForms::ListInputDesigns(*db, &designs))
        return QString();
    QStringList names;
    for (const InputDesignEntry &d : std::as_const(designs))
        names << d.name;
    return ListSource::SelectList(names, true, QStringLiteral("화면 양식 선택"), 0);
}

void InputFormEditor::ListInputDesigns()
{
    // Hiding everything first means that the early return below leaves no entry of a previous list
    // behind.
    for (QAction *entry : std::as_const(mnuDesigns))
        entry->setVisible(false);
    Database *db = database();
    QList<InputDesignEntry> designs;
    if (!ownList() || !db || !InputForms::ListInputDesigns(*db, &designs))
        return;
    for (int i = 0; i < designs.size() && i < 5; ++i) {
        QString caption = designs.at(i).name;
        // A single ampersand in menu text marks a shortcut letter, so it is doubled for display:
        // "A&B" becomes the text "A&&B". The data keeps the name as saved, since that is what
        // chooseDesign() looks up.
        mnuDesigns.at(i)->setText(caption.replace(QLatin1Char('&'), QStringLiteral("&&")));
        mnuDesigns.at(i)->setData(designs.at(i).name);
        mnuDesigns.at(i)->setVisible(true);
    }
    // Four designs give four entries and no list entry; from five designs on, the list entry
    // appears below the five names.
    mnuDesigns.last()->setVisible(designs.size() >= 5);
}

void InputFormEditor::chooseDesign(const QString &name)
{
    // The record is saved before anything changes, so if that does not succeed the old form and
    // the old name remain.
    if (name.isEmpty() || !w->saveBeforeLeaving())
        return;
    // Set before the refresh so that currentDesign() already gives the new name while the window
    // rebuilds its view.
    m_current = name;
    w->mblnModeBrowse = false;
    w->RefreshInputView();
}

void InputFormEditor::chooseDefaultForm()
{
    if (!w->saveBeforeLeaving())
        return;
    // An empty name stands for the default form; otherwise the steps are those of chooseDesign().
    m_current.clear();
    w->mblnModeBrowse = false;
    w->RefreshInputView();
}

void InputFormEditor::deleteCurrentDesign()
{
    if (m_current.isEmpty())
        return;
    if (showMessage(MessageIcon::Question, QStringLiteral("입력형식 지우기"),
            QStringLiteral("현재 입력 형식을 지웁니다."), MessageButtonSet::OkCancel)
        != MessageButton::Ok)
        return;
    DeleteInputDesign(m_current);
}

// Deletes the design from the list database, then brings form view, the menu entries and the
// commands into line. Does not ask; deleteCurrentDesign() does that.
bool InputFormEditor::DeleteInputDesign(const QString &name)
{
    if (!makeEditable())
        return false;
    Database *db = database();
    if (!db)
        return false;
    DbError error;
    if (!InputForms::DeleteInputDesign(*db, name, &error)) {
        // A name that does not exist gets a short message of its own; other failures show the
        // database's description.
        if (error.number == DbErr::ItemNotFound)
            showMessage(MessageIcon::Critical, QString(), QStringLiteral("문제있음"));
        else
            showMessage(MessageIcon::Critical, QStringLiteral("입력형식 지우기"),
                QStringLiteral("입력 형식 디자인을 지우지 못했습니다.") + kCrLf + QStringLiteral("(")
                    + error.description + QStringLiteral(")"));
        return false;
    }
    // Compared without case, so a name spelled differently still clears the current design. name
    // may refer to m_current, as it does from deleteCurrentDesign(), and is then empty from here
    // on, so it must not be used below.
    if (name.compare(m_current, Qt::CaseInsensitive) == 0)
        m_current.clear();
    if (!w->mblnModeBrowse && m_current.isEmpty()) {
        // What was typed into the design's boxes stays with the record.
        w->BuildDefaultForm();
        w->showRecord();
    }
    ListInputDesigns();
    w->updateCommands();
    return true;
}

// ---------------------------------------------------------------------------
// Inserting and editing items

double InputFormEditor::panelHeight() const
{
    // The panel is measured in pixels but items are placed in twips.
    return picDesignPan->height() * InputFormGeometry::TwipsPerPixel;
}

// Gives an item the kind, content and the font, size and colour now set in the frame. The caller
// still has to set its box.
InputFormItem InputFormEditor::newLabel(qint16 kind, const QString &text) const
{
    InputFormItem item;
    item.Type = kind;
    item.Cont = text;
    item.FontName = cboFontName->currentText();
    bool ok = false;
    const double size = cboFontSize->currentText().toDouble(&ok);
    // Sizes above 0 and up to 72 are accepted; "80" or "abc" gives 9. applyFontSize() has the same
    // limits, so change both together.
    item.FontSize = ok && size > 0 && size <= 72 ? float(size) : 9.0f;
    item.FontColor = lblColor->color();
    return item;
}

QString InputFormEditor::askText(
    const QString &prompt, const QString &title, const QString &text, bool *ok) const
{
    // Takes the prompt before the title, while QInputDialog::getText() wants the title first.
    return QInputDialog::getText(w, title, prompt, QLineEdit::Normal, text, ok);
}

QString InputFormEditor::askPictureFile() const
{
    QFileDialog dialog(w, QStringLiteral("그림 파일 열기"), AppFolder());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(qtNameFilters(pictureFilter()));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

// Inserts two separate items: a caption with the field's name and, to its right, the box for the
// field's value. Each can then be moved or deleted alone.
void InputFormEditor::insertField()
{
    QListWidgetItem *field = lstField->currentItem();
    if (!field)
        return;
    const QString name = field->text();
    const qint16 kind = qint16(field->data(Qt::UserRole).toInt());
    InputFormItem caption = newLabel(InputItemKind::Text, name);
    const QSizeF text = inputFormTextSize(name, inputFormFont(caption));
    // The place is worked out for the number the new item will have, so itemCount() must be read
    // before addItem().
    caption.setBox(QRectF(
        QPointF(60, InputFormGeometry::insertTop(picDesignPan->itemCount() + 1, panelHeight(), 300)), text));
    picDesignPan->addItem(caption);

    // For a box the content is the field's name, not text to display.
    InputFormItem box = newLabel(kind, name);
    QSizeF size(1200, 210);
    if (kind == InputItemKind::MemoBox)
        size = QSizeF(2400, 750);
    else if (kind == InputItemKind::FieldPicture)
        size = QSizeF(1500, 1500);
    // The caption starts at 60, so 90 plus its width leaves a gap of 30 twips: a caption 600 wide
    // ends at 660 and the box starts at 690. Both share the same top.
    box.setBox(QRectF(QPointF(90 + caption.Width, caption.Top), size));
    // Only the box ends up selected, so a font change right after inserting applies to it and not
    // to the caption.
    picDesignPan->select(picDesignPan->addItem(box));
    MarkDesignChanged();
}

void InputFormEditor::insertText()
{
    bool ok = false;
    const QString text = askText(
        QStringLiteral("삽입할 문자열을 입력하세요"), QStringLiteral("문자열 삽입"), QString(), &ok);
    // The text is not trimmed: a string of spaces is accepted, an empty one is not.
    if (!ok || text.isEmpty())
        return;
    InputFormItem item = newLabel(InputItemKind::Text, text);
    item.setBox(
        QRectF(QPointF(60, InputFormGeometry::insertTop(picDesignPan->itemCount() + 1, panelHeight(), 330)),
            inputFormTextSize(text, inputFormFont(item))));
    picDesignPan->select(picDesignPan->addItem(item));
    MarkDesignChanged();
}

// A picture file the user chooses, read; a file that is not a picture is said under
// title. Null when cancelled or unreadable.
LabelPicture InputFormEditor::askPicture(const QString &title)
{
    const QString path = askPictureFile();
    if (path.isEmpty())
        return LabelPicture();
    QString problem;
    const LabelPicture picture = LabelPicture::fromFile(path, &problem);
    // A null picture with a chosen path means the file could not be read. When the reader gives no
    // reason, the general text is shown.
    if (picture.isNull())
        showMessage(MessageIcon::Critical, title, problem.isEmpty() ? LabelPicture::badPictureText() : problem);
    return picture;
}

void InputFormEditor::insertPicture()
{
    const LabelPicture picture = askPicture(QStringLiteral("그림 삽입"));
    if (picture.isNull())
        return;
    // Built without newLabel() because a picture has no use for the font settings.
    InputFormItem item;
    item.Type = InputItemKind::Picture;
    item.Pic = picture;
    item.setBox(
        QRectF(QPointF(60, InputFormGeometry::insertTop(picDesignPan->itemCount() + 1, panelHeight(), 330)),
            pictureTwips(picture)));
    picDesignPan->select(picDesignPan->addItem(item));
    MarkDesignChanged();
}

void InputFormEditor::insertBackground()
{
    const LabelPicture picture = askPicture(QStringLiteral("배경 삽입"));
    if (picture.isNull())
        return;
    // The background belongs to the panel and is not one of its items, so nothing is placed or
    // selected.
    picDesignPan->setBackground(picture);
    MarkDesignChanged();
}

void InputFormEditor::deleteItem()
{
    // With nothing deleted the design does not count as changed.
    if (picDesignPan->deleteSelected())
        MarkDesignChanged();
}

void InputFormEditor::showSelection()
{
    const InputFormItem *item = picDesignPan->selectedData();
    // For no selection or an item without text the controls keep their values, which the next
    // inserted item then takes over.
    if (!item || !InputItemKind::isLabel(item->Type))
        return;
    // While this is set, applyFontName() and applyFontSize() return at once, so filling the
    // controls cannot write back to the item.
    m_filling = true;
    const int font = cboFontName->findText(item->FontName, Qt::MatchFixedString);
    // A font that is not installed here leaves the box as it was; the item keeps its own font
    // name.
    if (font >= 0)
        cboFontName->setCurrentIndex(font);
    // Set as text because the size need not be in the list, for example 11.
    cboFontSize->setEditText(QString::number(double(item->FontSize)));
    lblColor->setColor(colorValue(InputForms::fontColor(item->FontColor)));
    m_filling = false;
}

void InputFormEditor::applyFontName()
{
    // Without a selected text item nothing is changed, but the chosen font still counts for the
    // next item inserted.
    InputFormItem *item = picDesignPan->selectedData();
    if (m_filling || !item || !InputItemKind::isLabel(item->Type)
        || item->FontName == cboFontName->currentText())
        return;
    item->FontName = cboFontName->currentText();
    picDesignPan->changeSelected();
    MarkDesignChanged();
}

void InputFormEditor::applyFontSize()
{
    InputFormItem *item = picDesignPan->selectedData();
    if (m_filling || !item || !InputItemKind::isLabel(item->Type))
        return;
    bool ok = false;
    const double size = cboFontSize->currentText().trimmed().toDouble(&ok);
    // An unchanged size stops here, so merely leaving the box does not mark the design as changed.
    if (!ok || size <= 0 || size > 72 || float(size) == item->FontSize)
        return;
    item->FontSize = float(size);
    // A point is 20 twips, and 30 more leave room around the line: size 9 gives 210, the height of
    // a new one-line box, and size 12 gives 270. The width stays as it was.
    item->Height = float(size * 20 + 30);
    picDesignPan->changeSelected();
    MarkDesignChanged();
}

void InputFormEditor::chooseColor()
{
    bool chosen = false;
    const qint32 color
        = GetColor(lblColor->color(), lblColor->mapToGlobal(QPoint(0, lblColor->height())), w, &chosen);
    if (!chosen)
        return;
    // The colour is kept in the frame even when no text item is selected, so that it applies to
    // the next one inserted.
    lblColor->setColor(color);
    InputFormItem *item = picDesignPan->selectedData();
    if (!item || !InputItemKind::isLabel(item->Type))
        return;
    item->FontColor = color;
    picDesignPan->changeSelected();
    MarkDesignChanged();
}

void InputFormEditor::editText(InputFormLabel *label)
{
    InputFormItem *item = picDesignPan->selectedData();
    // Only fixed text can be edited. In a field's box the content names the field, so changing it
    // would tie the box to something else.
    if (!item || picDesignPan->selectedItem() != label || item->Type != InputItemKind::Text)
        return;
    bool ok = false;
    const QString text
        = askText(QStringLiteral("내용을 입력하세요"), QStringLiteral("문자열 내용 편집"), item->Cont, &ok);
    if (!ok || text.isEmpty() || text == item->Cont)
        return;
    item->Cont = text;
    // Measured again with the item's own font, so that its box fits the new text in both
    // directions.
    const QSizeF size = inputFormTextSize(text, inputFormFont(*item));
    item->Width = float(size.width());
    item->Height = float(size.height());
    picDesignPan->changeSelected();
    MarkDesignChanged();
}
