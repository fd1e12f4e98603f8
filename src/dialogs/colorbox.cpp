/*
 * Paints a colour field and turns a left click, Space or Enter into clicked(). A click needs both
 * press and release on the box, with m_pressed linking the two events.
 */
#include "dialogs/colorbox.h"

#include "document/labelobject.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

ColorBox::ColorBox(QWidget *parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setCursor(Qt::PointingHandCursor);
}

void ColorBox::setColor(qint32 color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
}

void ColorBox::paintEvent(QPaintEvent *event)
{
    {
        // This painter must end before QFrame::paintEvent() paints the frame on the same widget,
        // hence the inner block.
        QPainter painter(this);
        const QColor fill = isEnabled() ? colorFromValue(m_color) : palette().color(QPalette::Window);
        painter.fillRect(contentsRect(), fill);
        if (hasFocus()) {
            QPen pen(palette().color(QPalette::Highlight), 1, Qt::DotLine);
            painter.setPen(pen);
            // An outline reaches one pixel beyond its rectangle at the right and bottom, so -2
            // there matches the 1 at the left and top.
            painter.drawRect(contentsRect().adjusted(1, 1, -2, -2));
        }
    }
    QFrame::paintEvent(event);
}

void ColorBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        event->accept();
        return;
    }
    QFrame::mousePressEvent(event);
}

void ColorBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_pressed) {
        m_pressed = false;
        // Letting go outside the box cancels the click.
        if (rect().contains(event->position().toPoint()))
            emit clicked();
        event->accept();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

void ColorBox::enterEvent(QEnterEvent *event)
{
    emit entered();
    QFrame::enterEvent(event);
}

void ColorBox::keyPressEvent(QKeyEvent *event)
{
    // Reachable with Tab: Space or Enter opens it as a click does.
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit clicked();
        return;
    }
    QFrame::keyPressEvent(event);
}
