#pragma once

#include <QFlags>
#include <QList>
#include <QString>

#include <functional>

// Every message box of the program goes through showMessage(). The windows register
// the real dialog at start-up; tests install a MessageSink, so every flow that asks
// or warns runs without a screen. Core code (engines, readers) uses it the same way.

enum class MessageIcon { None, Information, Warning, Critical, Question };

enum class MessageButton {
    None = 0x0,
    Ok = 0x1,
    Cancel = 0x2,
    Yes = 0x4,
    No = 0x8,
    Retry = 0x10,
    Abort = 0x20,
    Ignore = 0x40,
};
Q_DECLARE_FLAGS(MessageButtons, MessageButton)
Q_DECLARE_OPERATORS_FOR_FLAGS(MessageButtons)

// The usual button sets of a message box.
namespace MessageButtonSet {
inline constexpr MessageButtons Ok = MessageButton::Ok;
inline constexpr MessageButtons OkCancel = MessageButton::Ok | MessageButton::Cancel;
inline constexpr MessageButtons YesNo = MessageButton::Yes | MessageButton::No;
inline constexpr MessageButtons YesNoCancel = MessageButton::Yes | MessageButton::No | MessageButton::Cancel;
inline constexpr MessageButtons RetryCancel = MessageButton::Retry | MessageButton::Cancel;
inline constexpr MessageButtons AbortRetryIgnore
    = MessageButton::Abort | MessageButton::Retry | MessageButton::Ignore;
} // namespace MessageButtonSet

struct Message
{
    MessageIcon icon = MessageIcon::None;
    QString title; // empty: the program's name
    QString text; // exactly as the program words it, line breaks included
    MessageButtons buttons = MessageButton::Ok;
    MessageButton defaultButton = MessageButton::None; // None: the first button
    bool systemModal = false; // stays above every window until answered
};

// Shows the message and returns the button the user chose. Without a registered
// handler (command-line tools) the text goes to stderr and the default answer comes back.
MessageButton showMessage(const Message &message);
MessageButton showMessage(MessageIcon icon, const QString &title, const QString &text,
    MessageButtons buttons = MessageButton::Ok, MessageButton defaultButton = MessageButton::None);

// How many messages are being shown right now (a message can open another's turn
// only through its own event loop). Windows that pop up by themselves wait while one is.
int openMessageCount();

// The answer a box gives when the user just presses Enter.
MessageButton defaultAnswer(const Message &message);

using MessageHandler = std::function<MessageButton(const Message &)>;

// Registers the handler that shows messages; returns the previous one.
MessageHandler setMessageHandler(MessageHandler handler);

// Test sink: records every message and answers questions from a queue (then with the
// default answer). Installs itself for its lifetime and restores the previous handler.
class MessageSink
{
public:
    MessageSink();
    ~MessageSink();
    MessageSink(const MessageSink &) = delete;
    MessageSink &operator=(const MessageSink &) = delete;

    void queueAnswer(MessageButton answer) { m_answers.append(answer); }
    // Called for each message before it is answered (to look at the screen at that moment).
    void setObserver(std::function<void(const Message &)> observer) { m_observer = std::move(observer); }

    const QList<Message> &messages() const { return m_messages; }
    int count() const { return int(m_messages.size()); }
    const Message &last() const { return m_messages.constLast(); }
    void clear() { m_messages.clear(); }

private:
    MessageButton answer(const Message &message);

    QList<Message> m_messages;
    QList<MessageButton> m_answers;
    std::function<void(const Message &)> m_observer;
    MessageHandler m_previous;
};
