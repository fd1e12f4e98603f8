#pragma once

#include <QWidget>

class QToolButton;

// A pair of arrow buttons that steps a whole number, for a number box beside it (the
// box shows the value; this control only moves it). Stepping past an end wraps to the
// other end, as turning past 359 degrees gives 0.
class UpDownControl : public QWidget
{
    Q_OBJECT
public:
    explicit UpDownControl(QWidget *parent = nullptr);

    int value() const { return m_value; }
    // Clamps to the range; emits valueChanged when the value changes.
    void setValue(int value);
    void setRange(int minimum, int maximum);
    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }

    // One step up (+1) or down (-1), wrapping at the ends.
    void stepBy(int steps);

    QToolButton *upButton() const { return m_up; }
    QToolButton *downButton() const { return m_down; }

signals:
    void valueChanged(int value);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    QToolButton *m_up = nullptr;
    QToolButton *m_down = nullptr;
    int m_value = 0;
    int m_minimum = 0;
    int m_maximum = 99;
};
