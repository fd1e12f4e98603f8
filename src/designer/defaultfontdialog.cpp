/*
 * Lets the user pick the default text font by embedding a QFontDialog above a colour list. ask
 * runs one round: setValue loads the caller's font into both controls, the dialog runs modally,
 * and value reads them back after OK. The colour travels as a QColor in each list item's data, so
 * the item texts are for display alone.
 */
#include "designer/defaultfontdialog.h"

#include "designer/textstyle.h"
#include "document/labelobject.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The sixteen colours of the common font dialog, with their Korean names.
struct NamedColor
{
    const char *name;
    QRgb rgb;
};
const NamedColor kColors[] = {{"검정", qRgb(0, 0, 0)}, {"적갈색", qRgb(128, 0, 0)}, {"녹색", qRgb(0, 128, 0)},
    {"올리브", qRgb(128, 128, 0)}, {"남색", qRgb(0, 0, 128)}, {"자주", qRgb(128, 0, 128)},
    {"청록", qRgb(0, 128, 128)}, {"회색", qRgb(128, 128, 128)}, {"은색", qRgb(192, 192, 192)},
    {"빨강", qRgb(255, 0, 0)}, {"연두", qRgb(0, 255, 0)}, {"노랑", qRgb(255, 255, 0)},
    {"파랑", qRgb(0, 0, 255)}, {"분홍", qRgb(255, 0, 255)}, {"하늘색", qRgb(0, 255, 255)},
    {"흰색", qRgb(255, 255, 255)}};

} // namespace

DefaultFontDialog::DefaultFontDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgDefaultFont"));
    setWindowTitle(QStringLiteral("기본 글꼴 지정"));
    fontChooser = new QFontDialog(this);
    // A QFontDialog is a window of its own by default; plain widget flags let it sit in this
    // dialog's layout.
    fontChooser->setWindowFlags(Qt::Widget);
    // NoButtons leaves accepting and cancelling to the button box below.
    fontChooser->setOptions(QFontDialog::NoButtons | QFontDialog::ScalableFonts);
    cboColor = new QComboBox(this);
    cboColor->setObjectName(QStringLiteral("cboColor"));
    for (const NamedColor &c : kColors)
        cboColor->addItem(
            colorSwatch(QColor(c.rgb)), QString::fromUtf8(c.name), QVariant::fromValue(QColor(c.rgb)));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *colorRow = new QHBoxLayout;
    auto *colorLabel = new QLabel(QStringLiteral("색(&C):"), this);
    colorLabel->setBuddy(cboColor);
    colorRow->addWidget(colorLabel);
    colorRow->addWidget(cboColor);
    colorRow->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fontChooser);
    layout->addLayout(colorRow);
    layout->addWidget(buttons);
}

void DefaultFontDialog::setValue(const DefaultTextFont &font)
{
    fontChooser->setCurrentFont(font.font());
    const QColor color = colorFromValue(font.color);
    // Looks the colour up by item data, not by name; -1 means it is none of the entries so far.
    int index = cboColor->findData(QVariant::fromValue(color));
    if (index < 0) {
        // A colour of its own stays on offer as it was.
        cboColor->addItem(colorSwatch(color), color.name(), QVariant::fromValue(color));
        index = cboColor->count() - 1;
    }
    cboColor->setCurrentIndex(index);
}

DefaultTextFont DefaultFontDialog::value() const
{
    const QFont f = fontChooser->currentFont();
    DefaultTextFont result;
    result.name = f.family();
    // nearbyint rounds halves to the even number in the default rounding mode: 10.5 becomes 10 and
    // 11.5 becomes 12.
    result.size = int(std::nearbyint(f.pointSizeF() > 0 ? f.pointSizeF() : f.pointSize()));
    result.style = DefaultTextFont::styleBits(f.bold(), f.italic(), f.underline(), f.strikeOut());
    result.color = colorValue(cboColor->currentData().value<QColor>());
    return result;
}

bool DefaultFontDialog::ask(QWidget *parent, DefaultTextFont *font)
{
    DefaultFontDialog dialog(parent);
    // *font is read here and written only after OK, so a cancelled dialog leaves the caller's
    // value alone.
    dialog.setValue(*font);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *font = dialog.value();
    return true;
}
