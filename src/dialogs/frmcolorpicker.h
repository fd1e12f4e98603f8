#pragma once

#include "dialogs/colorpalette.h"

#include <QDialog>

#include <array>

class ColorBox;
class QFrame;
class QLabel;
class QPushButton;

// The colour palette: a borderless pop-up under a colour field. A click on a swatch or
// on the current colour chooses it; "사용자 정의 색" opens the platform's colour
// dialog; Esc or activating another window leaves without a choice.
class frmColorPicker : public QDialog
{
    Q_OBJECT
public:
    explicit frmColorPicker(QWidget *parent = nullptr);

    // The current colour: shown beside "현재 지정색 : " and framed when a swatch holds it.
    void load(qint32 color);

    bool chosen() const { return m_chosen; }
    qint32 color() const { return m_color; }
    // The swatch the selection frame marks, -1 when it is hidden.
    int markedIndex() const { return m_marked; }

    std::array<ColorBox *, ColorPalette::Count> picColor {};
    QFrame *shpSelect = nullptr;
    QLabel *lblCurrent = nullptr;
    ColorBox *picCurrent = nullptr;
    QPushButton *cmdCustom = nullptr;

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void mark(int index);
    void choose(qint32 color);
    void cmdCustom_Click();

    qint32 m_color = 0;
    int m_marked = -1;
    bool m_chosen = false;
    // The platform's colour dialog is open: losing activation to it keeps the palette.
    bool m_customOpen = false;
};

// Opens the palette with its top-left corner at the screen position at (pixels) and
// vColor as the current colour. Returns the colour chosen, or vColor when the palette
// was left without a choice; chosen (when given) says which.
qint32 GetColor(qint32 vColor, const QPoint &at, QWidget *parent = nullptr, bool *chosen = nullptr);
