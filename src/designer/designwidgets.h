#pragma once

#include <QWidget>

class frmDesign;

// The widgets of the design surface. They draw what the designer's state says and hand
// mouse and key events to the designer window, which decides.

// The work area picWork: the label's picture at the zoom, with the overlay and the
// markers of a multi-selection drawn over it. The overlay is drawn with an inverting
// dotted pen, so it shows on white, grey and black alike, and it never becomes part of
// the picture.
class DesignWorkArea : public QWidget
{
    Q_OBJECT
public:
    explicit DesignWorkArea(frmDesign *form, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    frmDesign *m_form;
};

// A ruler in millimetres: picHRuler along the top, picVRuler along the left.
class DesignRuler : public QWidget
{
    Q_OBJECT
public:
    DesignRuler(Qt::Orientation orientation, frmDesign *form, QWidget *parent);

    // Redraws the ruler from the millimetre its start shows.
    void setStartMm(double startMm);
    double startMm() const { return m_startMm; }
    Qt::Orientation orientation() const { return m_orientation; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Qt::Orientation m_orientation;
    frmDesign *m_form;
    double m_startMm = 0;
};

// The label's drop shadow shpShadow, shaped like the label.
class DesignShadow : public QWidget
{
    Q_OBJECT
public:
    explicit DesignShadow(QWidget *parent);

    void setShape(int labelShape);
    int shape() const { return m_shape; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_shape = 0;
};

// One of the eight selection handles lblHndl(0..7).
class SelectionHandle : public QWidget
{
    Q_OBJECT
public:
    SelectionHandle(int index, frmDesign *form, QWidget *parent);
    int index() const { return m_index; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int m_index;
    frmDesign *m_form;
};
