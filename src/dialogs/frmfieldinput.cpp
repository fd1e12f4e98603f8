/*
 * Runs a modeless tool window that sends field names and separators to a FieldMergeTarget.
 * ShowFieldInput() creates it only for a parent that implements that interface and while list data
 * is in use, and keeps a single instance through openWindow(). The window deletes itself on
 * closing, which also clears that pointer. When the target does not take a field, refuse()
 * explains why and closes the window.
 */
#include "dialogs/frmfieldinput.h"

#include "designer/designerhooks.h"
#include "designer/fieldmergetarget.h"
#include "listdata/listsource.h"
#include "shell/message.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// A QPointer turns null when the window is deleted, whether by closing or along with its parent,
// so callers never get a dangling pointer.
QPointer<frmFieldInput> &openWindow()
{
    static QPointer<frmFieldInput> window;
    return window;
}

} // namespace

frmFieldInput::frmFieldInput(FieldMergeTarget *target, const QStringList &fields, QWidget *parent)
    : QDialog(parent), m_target(target)
{
    setObjectName(QStringLiteral("frmFieldInput"));
    setWindowTitle(QStringLiteral("필드 결합"));
    // A tool window above the others that leaves the focus where the user types.
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // The window must therefore live on the heap, as ShowFieldInput() creates it.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    lstField = new QListWidget(this);
    lstField->setObjectName(QStringLiteral("lstField"));
    lstField->addItems(fields);
    lstField->setMinimumSize(180, 200);
    chkAutoLine = new QCheckBox(QStringLiteral("줄바꿈 자동"), this);
    chkAutoLine->setObjectName(QStringLiteral("chkAutoLine"));
    cmdAdd = new QPushButton(QStringLiteral("추가"), this);
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    const QString captions[] = {QStringLiteral("줄바꿈"), QStringLiteral("공백"), QStringLiteral("쉼표(,)")};
    for (int i = 0; i < 3; ++i) {
        cmdSeparator[i] = new QPushButton(captions[i], this);
        cmdSeparator[i]->setObjectName(QStringLiteral("cmdSeparator%1").arg(i));
        // The button's index is passed on as the separator's value, so the captions must stay in
        // the order of FieldMergeTarget::Separator.
        connect(cmdSeparator[i], &QPushButton::clicked, this, [this, i] { insertSeparator(i); });
    }
    cmdClose = new QPushButton(QStringLiteral("닫기(&C)"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    for (QPushButton *button : {cmdAdd, cmdSeparator[0], cmdSeparator[1], cmdSeparator[2], cmdClose}) {
        button->setAutoDefault(false);
        // The buttons do not pull the focus out of the text being edited.
        button->setFocusPolicy(Qt::NoFocus);
    }

    connect(cmdAdd, &QPushButton::clicked, this, &frmFieldInput::cmdAdd_Click);
    connect(lstField, &QListWidget::itemDoubleClicked, this, [this] { cmdAdd_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(cmdAdd);
    buttons->addSpacing(8);
    buttons->addWidget(new QLabel(QStringLiteral("구분자"), this));
    for (QPushButton *b : cmdSeparator)
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(cmdClose);
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("목록 필드"), this));
    left->addWidget(lstField, 1);
    left->addWidget(chkAutoLine);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
}

void frmFieldInput::cmdAdd_Click()
{
    const QListWidgetItem *item = lstField->currentItem();
    if (!item)
        return;
    // A false return from mergeField() means the field was not taken, and a null target is treated
    // the same way.
    if (!m_target || !m_target->mergeField(item->text(), chkAutoLine->isChecked()))
        refuse();
}

void frmFieldInput::insertSeparator(int which)
{
    // Separators change nothing when no text can take them; only a field says why.
    if (m_target)
        m_target->mergeSeparator(FieldMergeTarget::Separator(which));
}

void frmFieldInput::keyPressEvent(QKeyEvent *event)
{
    // Enter is consumed here even when the list lacks the focus, so it does not reach QDialog's
    // default button handling.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (lstField->hasFocus())
            cmdAdd_Click();
        return;
    }
    QDialog::keyPressEvent(event); // Esc closes
}

// Hiding first keeps this topmost window from covering the message. close() then schedules the
// deletion, which Qt defers to the event loop, so returning into cmdAdd_Click() is still valid.
void frmFieldInput::refuse()
{
    hide();
    showMessage(MessageIcon::Information, QStringLiteral("입력 불가"),
        QStringLiteral("현재 입력상태가 아니거나 현재 문자를 고른 상태가 아닙니다.\r\n"
                       "이 상태에서는 목록을 결합할 수 없습니다."));
    close();
}

void ShowFieldInput(QWidget *parent)
{
    // A null parent or one that is not a FieldMergeTarget yields null, and nothing opens.
    auto *target = dynamic_cast<FieldMergeTarget *>(parent);
    if (!target || !ListSource::instance().DataUsed)
        return;
    // An open window is brought forward with the fields it was created with.
    if (frmFieldInput *window = openWindow()) {
        window->show();
        window->raise();
        return;
    }
    // The target and the parent are the same object, so the raw m_target stays valid: the parent
    // deletes this window when it is destroyed itself.
    auto *window = new frmFieldInput(target, ListSource::instance().wlGetFieldList(true), parent);
    openWindow() = window;
    window->adjustSize();
    // In the middle of the screen, as it first comes.
    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Needs the size set by adjustSize() above: a 300 by 260 window starts 150 left of and 130
        // above the centre.
        window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
    }
    window->show();
}

frmFieldInput *fieldInputWindow()
{
    return openWindow();
}

// Until this has run, the designer's fieldCombine hook does not lead to this window.
void installFieldInput()
{
    designerDialogs().fieldCombine = [](QWidget *parent) {
        ShowFieldInput(parent);
    };
}
