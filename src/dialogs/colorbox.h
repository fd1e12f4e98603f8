#pragma once

#include <QFrame>

// A colour field: a sunken box filled with its colour that reports a left click. The
// pickers show colours with it and open the palette from it.
class ColorBox : public QFrame
{
    Q_OBJECT
public:
    explicit ColorBox(QWidget *parent = nullptr);

    qint32 color() const { return m_color; }
    void setColor(qint32 color);

signals:
    void clicked();
    // The mouse came over the box.
    void entered();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    qint32 m_color = 0;
    bool m_pressed = false;
};
