/*
 * Shows a palette of colour swatches in a frameless dialog and hands the picked value back to the
 * caller. GetColor() builds the dialog, loads the current colour, places the window on a screen
 * and runs it modally. A pick from a swatch, the current colour or the custom dialog ends in
 * choose(), which stores the value, sets m_chosen and accepts. A rejection leaves m_chosen false,
 * so GetColor() returns the value it was given.
 */
#include "dialogs/frmcolorpicker.h"

#include "dialogs/colorbox.h"
#include "document/labelobject.h"

#include <QColorDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// A twip is 1/1440 inch, so 540 twips at 96 dpi give 36 pixels. A dpi of zero or less counts as
// 96.
int pixels(int twips, int dpi)
{
    return int(std::nearbyint(twips * double(dpi > 0 ? dpi : 96) / 1440.0));
}

QRect pixelRect(const QRect &twips, int dpi)
{
    return QRect(pixels(twips.left(), dpi), pixels(twips.top(), dpi), pixels(twips.width(), dpi),
        pixels(twips.height(), dpi));
}

} // namespace

frmColorPicker::frmColorPicker(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmColorPicker"));
    setWindowTitle(QStringLiteral("색 선택"));
    auto *outer = new QFrame(this);
    outer->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto *frameLayout = new QVBoxLayout(this);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->addWidget(outer);

    const int dpi = logicalDpiX();
    auto *palette = new QWidget(outer);
    palette->setObjectName(QStringLiteral("picPalette"));
    // QRect::right() and bottom() lie one unit inside the edge, hence the + 1. The palette is
    // sized from the last swatch alone, so that swatch must be the one furthest right and down.
    const int lastRight = ColorPalette::swatchTwips(ColorPalette::Count - 1).right() + 1;
    const int lastBottom = ColorPalette::swatchTwips(ColorPalette::Count - 1).bottom() + 1;
    palette->setFixedSize(pixels(lastRight + ColorPalette::MarginTwips, dpi),
        pixels(lastBottom + ColorPalette::MarginTwips, dpi));

    // Created before the swatches, so it lies beneath them and only the part reaching past a
    // swatch can show.
    shpSelect = new QFrame(palette);
    shpSelect->setObjectName(QStringLiteral("shpSelect"));
    shpSelect->setFrameStyle(QFrame::Box | QFrame::Plain);
    shpSelect->setLineWidth(1);
    shpSelect->setAutoFillBackground(true);
    QPalette framePalette = shpSelect->palette();
    framePalette.setColor(QPalette::Window, QColor(0, 0, 128));
    framePalette.setColor(QPalette::WindowText, QColor(0, 0, 128));
    shpSelect->setPalette(framePalette);
    shpSelect->hide();

    for (int i = 0; i < ColorPalette::Count; ++i) {
        auto *swatch = new ColorBox(palette);
        swatch->setObjectName(QStringLiteral("picColor%1").arg(i));
        swatch->setFrameStyle(QFrame::Box | QFrame::Plain);
        swatch->setColor(ColorPalette::color(i));
        swatch->setGeometry(pixelRect(ColorPalette::swatchTwips(i), dpi));
        // Entering a swatch only moves the frame; m_color changes on a click.
        connect(swatch, &ColorBox::entered, this, [this, i] { mark(i); });
        connect(swatch, &ColorBox::clicked, this, [this, i] { choose(ColorPalette::color(i)); });
        picColor[size_t(i)] = swatch;
    }

    lblCurrent = new QLabel(QStringLiteral("현재 지정색 : "), outer);
    picCurrent = new ColorBox(outer);
    picCurrent->setObjectName(QStringLiteral("picCurrent"));
    picCurrent->setFixedSize(pixels(540, dpi), pixels(240, dpi));
    // This counts as a choice: GetColor() reports chosen as true although the value is the same.
    connect(picCurrent, &ColorBox::clicked, this, [this] { choose(m_color); });

    cmdCustom = new QPushButton(QStringLiteral("사용자 정의 색"), outer);
    cmdCustom->setObjectName(QStringLiteral("cmdCustom"));
    cmdCustom->setAutoDefault(false);
    connect(cmdCustom, &QPushButton::clicked, this, &frmColorPicker::cmdCustom_Click);

    auto *currentRow = new QHBoxLayout;
    currentRow->addWidget(lblCurrent);
    currentRow->addWidget(picCurrent);
    currentRow->addStretch();

    auto *layout = new QVBoxLayout(outer);
    layout->setContentsMargins(2, 2, 2, 4);
    layout->setSpacing(4);
    layout->addWidget(palette);
    layout->addLayout(currentRow);
    layout->addWidget(cmdCustom);
    // The window keeps to the layout's size hint, which GetColor() relies on when it positions the
    // dialog.
    frameLayout->setSizeConstraint(QLayout::SetFixedSize);
}

void frmColorPicker::load(qint32 color)
{
    m_color = color;
    m_chosen = false;
    picCurrent->setColor(color);
    mark(ColorPalette::indexOf(color));
}

// An index outside the palette hides the frame and is stored as -1, so load() can pass on the
// result of indexOf() unchecked.
void frmColorPicker::mark(int index)
{
    m_marked = index;
    if (index < 0 || index >= ColorPalette::Count) {
        m_marked = -1;
        shpSelect->hide();
        return;
    }
    shpSelect->setGeometry(pixelRect(ColorPalette::frameTwips(index), logicalDpiX()));
    shpSelect->show();
    shpSelect->lower();
}

void frmColorPicker::choose(qint32 color)
{
    m_color = color;
    m_chosen = true;
    accept();
}

void frmColorPicker::cmdCustom_Click()
{
    QColorDialog dialog(colorFromValue(m_color), this);
    // The flag must be set before exec(): the colour dialog takes the activation, and
    // changeEvent() would otherwise reject the palette beneath it.
    m_customOpen = true;
    const bool ok = dialog.exec() == QDialog::Accepted;
    m_customOpen = false;
    if (ok) {
        choose(colorValue(dialog.currentColor()));
        return;
    }
    // Cancelled: the palette stays for another choice.
    activateWindow();
}

// The window has to become active first, because changeEvent() closes it on losing activation.
// Focus goes to the dialog itself rather than to the button.
void frmColorPicker::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    activateWindow();
    setFocus();
}

void frmColorPicker::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // Like a menu: another window taking over closes the palette without a choice.
    if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow() && !m_customOpen)
        reject();
}

qint32 GetColor(qint32 vColor, const QPoint &at, QWidget *parent, bool *chosen)
{
    frmColorPicker picker(parent);
    picker.load(vColor);
    picker.adjustSize();
    // Kept on the screen when the field lies near its edge.
    QPoint position = at;
    // screenAt() returns null for a point outside all screens; the primary screen then serves.
    if (QScreen *screen
        = QGuiApplication::screenAt(at) ? QGuiApplication::screenAt(at) : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        const QSize size = picker.sizeHint();
        // On an area from 0 to 1919 a 200 pixel wide palette may start at 1720 at most, so a
        // request for 1800 moves to 1720. The inner std::max keeps the upper bound from falling
        // below the lower one, which std::clamp requires, when the palette is wider than the area.
        position.setX(
            std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
        position.setY(
            std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height())));
    }
    picker.move(position);
    picker.exec();
    if (chosen)
        *chosen = picker.chosen();
    return picker.chosen() ? picker.color() : vColor;
}
