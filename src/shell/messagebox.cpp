/*
 * Shows a message as a Qt message box with Korean captions and translates the clicked button back
 * into a MessageButton. installWidgetMessageHandler() registers showMessageBox(), and from then on
 * showMessage() ends up here. One button table serves both directions, so a new button needs a
 * single row there, plus a place in the order of defaultAnswer().
 */
#include "shell/messagebox.h"

#include "shell/activemainwindow.h"
#include "shell/frmsplash.h"
#include "shell/message.h"
#include "shell/program.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {
QMessageBox::Icon boxIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Critical:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// Ties the program's button to Qt's standard button and the UTF-8 caption that replaces Qt's own.
struct ButtonInfo
{
    MessageButton button;
    QMessageBox::StandardButton standard;
    const char *text;
};

// Korean captions in the order the boxes of the program list them.
const ButtonInfo buttonInfos[] = {
    {MessageButton::Ok, QMessageBox::Ok, "확인"},
    {MessageButton::Yes, QMessageBox::Yes, "예(&Y)"},
    {MessageButton::No, QMessageBox::No, "아니요(&N)"},
    {MessageButton::Abort, QMessageBox::Abort, "중단(&A)"},
    {MessageButton::Retry, QMessageBox::Retry, "다시 시도(&R)"},
    {MessageButton::Ignore, QMessageBox::Ignore, "무시(&I)"},
    {MessageButton::Cancel, QMessageBox::Cancel, "취소"},
};

MessageButton showMessageBox(const Message &message)
{
    // A splash window stays above everything and would hide the box.
    HideSplash();

    // A hidden main window is not used as parent; the box then stands alone.
    QWidget *parent = ActiveMainWindow();
    if (parent && !parent->isVisible())
        parent = nullptr;
    QString text = message.text;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));

    QMessageBox box(boxIcon(message.icon), message.title.isEmpty() ? Program::name() : message.title, text,
        QMessageBox::NoButton, parent);
    // Qt would otherwise guess the format and could take a text with tags, such as a file name
    // containing "<b>", for rich text.
    box.setTextFormat(Qt::PlainText);
    if (message.systemModal) {
        box.setWindowModality(Qt::ApplicationModal);
        // Set before exec(), because changing the flags of a visible window hides it.
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    }
    // Enter gives the same answer here as in the stderr output and in a MessageSink with an empty
    // queue.
    const MessageButton defaultButton = defaultAnswer(message);
    for (const ButtonInfo &info : buttonInfos) {
        if (!message.buttons.testFlag(info.button))
            continue;
        QPushButton *b = box.addButton(info.standard);
        b->setText(QString::fromUtf8(info.text));
        if (info.button == defaultButton)
            box.setDefaultButton(b);
    }
    if (message.buttons == MessageButtons(MessageButton::None))
        box.addButton(QMessageBox::Ok)->setText(QStringLiteral("확인"));

    // The user answers with the normal pointer even while the program is busy.
    const bool busy = QGuiApplication::overrideCursor() != nullptr;
    // Override cursors form a stack. The arrow is pushed only on top of a busy cursor and popped
    // after the box, so the busy cursor comes back and the calls stay paired.
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    // This runs its own event loop, so timers and other events of the program go on while the box
    // is open.
    box.exec();
    if (busy)
        QGuiApplication::restoreOverrideCursor();
    // Without a clicked button this is NoButton, which has no row in the table, so the loop below
    // finds nothing.
    const auto clicked = QMessageBox::StandardButton(box.standardButton(box.clickedButton()));
    for (const ButtonInfo &info : buttonInfos) {
        if (info.standard == clicked)
            return info.button;
    }
    // Closed without a button (Esc on a box without Cancel): the escape answer.
    if (message.buttons.testFlag(MessageButton::Cancel))
        return MessageButton::Cancel;
    if (message.buttons.testFlag(MessageButton::No))
        return MessageButton::No;
    // Reached when neither Cancel nor No was offered, as with a plain Ok box.
    return defaultButton;
}
} // namespace

void installWidgetMessageHandler()
{
    setMessageHandler(showMessageBox);
}
