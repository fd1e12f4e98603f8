/*
 * Shows two stacked arrow buttons and keeps one whole number that the buttons, the arrow keys and
 * the wheel move. Each of them calls stepBy(), which wraps and hands the result to setValue(),
 * which clamps, stores and emits valueChanged only on a real change.
 */
#include "dialogs/updowncontrol.h"

#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

UpDownControl::UpDownControl(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    auto makeButton = [this](Qt::ArrowType arrow) {
        auto *button = new QToolButton(this);
        button->setArrowType(arrow);
        button->setAutoRepeat(true);
        // The buttons take no focus, so a click on them does not draw the arrow keys away from
        // keyPressEvent().
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        button->setFixedWidth(18);
        return button;
    };
    m_up = makeButton(Qt::UpArrow);
    m_down = makeButton(Qt::DownArrow);
    m_up->setObjectName(QStringLiteral("up"));
    m_down->setObjectName(QStringLiteral("down"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_up);
    layout->addWidget(m_down);
    connect(m_up, &QToolButton::clicked, this, [this] { stepBy(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { stepBy(-1); });
}

void UpDownControl::setValue(int value)
{
    value = std::clamp(value, m_minimum, m_maximum);
    if (value == m_value)
        return;
    m_value = value;
    emit valueChanged(m_value);
}

void UpDownControl::setRange(int minimum, int maximum)
{
    m_minimum = minimum;
    m_maximum = std::max(minimum, maximum);
    // Setting the current value again clamps it into the new range and signals if it moved.
    setValue(m_value);
}

void UpDownControl::stepBy(int steps)
{
    const int span = m_maximum - m_minimum + 1;
    // Counted from the minimum, and % keeps the sign: in the range 0 to 359, 359 + 1 gives 360 %
    // 360 = 0, while 0 - 1 gives -1, which becomes 359.
    int value = (m_value - m_minimum + steps) % span;
    if (value < 0)
        value += span;
    setValue(m_minimum + value);
}

void UpDownControl::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        stepBy(1);
        break;
    case Qt::Key_Down:
        stepBy(-1);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void UpDownControl::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    if (delta != 0 && isEnabled()) {
        stepBy(delta > 0 ? 1 : -1);
        event->accept();
        return;
    }
    QWidget::wheelEvent(event);
}
