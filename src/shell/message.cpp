/*
 * Sends every message through one replaceable handler and counts the messages that are open
 * meanwhile. Without a handler the text goes to stderr and defaultAnswer() decides. MessageSink
 * puts itself in as the handler, records what arrives and gives back queued answers.
 */
#include "shell/message.h"

#include <cstdio>

namespace {
MessageHandler &currentHandler()
{
    static MessageHandler handler;
    return handler;
}

const char *iconWord(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information:
        return "정보";
    case MessageIcon::Warning:
        return "경고";
    case MessageIcon::Critical:
        return "오류";
    case MessageIcon::Question:
        return "질문";
    case MessageIcon::None:
        break;
    }
    return "알림";
}
} // namespace

// A default button counts only if the message offers it: Retry and Cancel with default Ok gives
// Retry. The test for None matters because testFlag(None) is true for an empty button set, which
// must answer Ok.
MessageButton defaultAnswer(const Message &message)
{
    if (message.defaultButton != MessageButton::None && message.buttons.testFlag(message.defaultButton))
        return message.defaultButton;
    // The first button in the order the boxes show them.
    for (MessageButton b : {MessageButton::Ok, MessageButton::Yes, MessageButton::Abort, MessageButton::Retry,
             MessageButton::No, MessageButton::Ignore, MessageButton::Cancel}) {
        if (message.buttons.testFlag(b))
            return b;
    }
    return MessageButton::Ok;
}

namespace {
int &openMessages()
{
    static int count = 0;
    return count;
}

struct OpenMessage
{
    OpenMessage() { ++openMessages(); }
    ~OpenMessage() { --openMessages(); }
};
} // namespace

int openMessageCount()
{
    return openMessages();
}

MessageButton showMessage(const Message &message)
{
    // This needs a name: an unnamed temporary would be destroyed at once and the count would drop
    // before the message is shown. The destructor covers both returns.
    const OpenMessage open;
    if (const MessageHandler &handler = currentHandler())
        return handler(message);
    const QString title = message.title.isEmpty() ? QStringLiteral("솔빛") : message.title;
    std::fprintf(
        stderr, "[%s] %s: %s\n", iconWord(message.icon), qUtf8Printable(title), qUtf8Printable(message.text));
    return defaultAnswer(message);
}

MessageButton showMessage(MessageIcon icon, const QString &title, const QString &text, MessageButtons buttons,
    MessageButton defaultButton)
{
    Message m;
    m.icon = icon;
    m.title = title;
    m.text = text;
    m.buttons = buttons;
    m.defaultButton = defaultButton;
    return showMessage(m);
}

// An empty handler brings back the stderr output.
MessageHandler setMessageHandler(MessageHandler handler)
{
    MessageHandler previous = std::move(currentHandler());
    currentHandler() = std::move(handler);
    return previous;
}

MessageSink::MessageSink()
{
    // The handler keeps this, so the sink must stay at its address while installed.
    m_previous = setMessageHandler([this](const Message &m) { return answer(m); });
}

MessageSink::~MessageSink()
{
    // Nested sinks must end in reverse order, or a handler of a destroyed sink is put back.
    setMessageHandler(std::move(m_previous));
}

MessageButton MessageSink::answer(const Message &message)
{
    // Recorded first, so the observer already finds the message in last() and count().
    m_messages.append(message);
    if (m_observer)
        m_observer(message);
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    return defaultAnswer(message);
}
