/*
 * Edits the variant, line width, corner ratio and two colours of a shape in a modal dialog that
 * wlProperty() runs and reads back. load() has to come first: it keeps the incoming values beside
 * the controls, so that a variant or width the lists cannot show is returned unchanged. The colour
 * boxes write picked colours to m_fColor and m_bColor, and the corner ratio is taken over only
 * when OK accepts it. The caller's values change only after a confirmed close.
 */
#include "dialogs/frmpropline.h"
#include "dialogs/dialogbuttons.h"

#include "dialogs/colorbox.h"
#include "dialogs/frmcolorpicker.h"
#include "dialogs/shapestyles.h"
#include "shell/message.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

// The shape list stays empty here because its entries depend on the object style, which load()
// receives.
frmPropLine::frmPropLine(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPropLine"));
    setWindowTitle(QStringLiteral("속성"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    fraProp = new QGroupBox(this);
    cboShape = new QComboBox(fraProp);
    cboShape->setObjectName(QStringLiteral("cboShape"));
    cboLineWidth = new QComboBox(fraProp);
    cboLineWidth->setObjectName(QStringLiteral("cboLineWidth"));
    // Entry i must stand for the width i + 1: load() and lineWidth() convert between them by index
    // alone.
    cboLineWidth->addItems(ShapeStyles::lineWidths());
    lblRoundRadius = new QLabel(QStringLiteral("지름 비율"), fraProp);
    txtRoundRadius = new QLineEdit(fraProp);
    txtRoundRadius->setObjectName(QStringLiteral("txtRoundRadius"));
    txtRoundRadius->setAlignment(Qt::AlignRight);
    txtRoundRadius->setMaxLength(10);
    // Room for about five digits; longer input, up to the ten characters allowed, scrolls inside
    // the field.
    txtRoundRadius->setFixedWidth(
        txtRoundRadius->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    lblPercent = new QLabel(QStringLiteral("%"), fraProp);
    lblColorCaption1 = new QLabel(QStringLiteral("테두리색"), fraProp);
    lblColor1 = new ColorBox(fraProp);
    lblColor1->setObjectName(QStringLiteral("lblColor1"));
    lblColorCaption2 = new QLabel(QStringLiteral("채우기 색"), fraProp);
    lblColor2 = new ColorBox(fraProp);
    lblColor2->setObjectName(QStringLiteral("lblColor2"));
    for (ColorBox *box : {lblColor1, lblColor2}) {
        box->setFixedSize(48, 20);
        // Lets the colour boxes take the focus by Tab as well as by click.
        box->setFocusPolicy(Qt::StrongFocus);
    }
    lblRoundRadius->setBuddy(txtRoundRadius);

    auto *grid = new QGridLayout(fraProp);
    int row = 0;
    grid->addWidget(new QLabel(QStringLiteral("모양"), fraProp), row, 0);
    grid->addWidget(cboShape, row++, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("선굵기"), fraProp), row, 0);
    grid->addWidget(cboLineWidth, row++, 1);
    grid->addWidget(lblRoundRadius, row, 0);
    auto *ratioRow = new QHBoxLayout;
    ratioRow->addWidget(txtRoundRadius);
    ratioRow->addWidget(lblPercent);
    ratioRow->addStretch();
    grid->addLayout(ratioRow, row++, 1, 1, 2);
    grid->addWidget(lblColorCaption1, row, 0);
    grid->addWidget(lblColor1, row++, 1);
    grid->addWidget(lblColorCaption2, row, 0);
    grid->addWidget(lblColor2, row++, 1);
    grid->setColumnStretch(2, 1);

    QVBoxLayout *buttons = okCancelColumn(this, &cmdOK, &cmdCancel);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(fraProp);
    layout->addLayout(buttons);
    // Hiding the corner-ratio row shortens the dialog.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cboShape, qOverload<int>(&QComboBox::currentIndexChanged), this, &frmPropLine::cboShape_Click);
    connect(lblColor1, &ColorBox::clicked, this, [this] { pickColor(lblColor1, &m_fColor); });
    connect(lblColor2, &ColorBox::clicked, this, [this] { pickColor(lblColor2, &m_bColor); });
    connect(cmdOK, &QPushButton::clicked, this, &frmPropLine::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Puts the object's values into the controls and resets the confirmation, so it can also prepare
// the dialog for another run.
void frmPropLine::load(
    int objStyle, qint16 selStyle, float lineWidth, qint32 fColor, qint32 bColor, const QString &roundRadius)
{
    m_objStyle = objStyle;
    m_selStyleIn = selStyle;
    m_lineWidthIn = lineWidth;
    m_fColor = fColor;
    m_bColor = bColor;
    m_roundRadius = roundRadius;
    m_confirmed = false;

    const QStringList variants = ShapeStyles::variants(objStyle);
    {
        // Clearing and filling the list changes its current index; blocked signals keep
        // cboShape_Click() from running on those passing states.
        const QSignalBlocker block(cboShape);
        cboShape->clear();
        cboShape->addItems(variants);
        // A variant the list does not hold (a damaged file) selects nothing and is kept.
        cboShape->setCurrentIndex(selStyle >= 0 && selStyle < variants.size() ? selStyle : -1);
    }
    // The list offers whole widths from 1 up. A width of 2 selects index 1, while 2.5, 0 or NaN
    // selects nothing and is handed back by lineWidth() as it came.
    const bool wholeWidth = std::isfinite(lineWidth) && lineWidth == std::floor(lineWidth) && lineWidth >= 1
        && lineWidth <= ShapeStyles::MaxLineWidth;
    cboLineWidth->setCurrentIndex(wholeWidth ? int(lineWidth) - 1 : -1);

    // Style 5 is the one whose corner ratio is shown and returned.
    const bool rounded = objStyle == 5;
    // The hidden field still needs a valid number, since cmdOK_Click() checks it for every style.
    txtRoundRadius->setText(rounded ? ShapeStyles::initialCornerRatio(roundRadius) : QStringLiteral("20"));
    for (QWidget *w : {static_cast<QWidget *>(lblRoundRadius), static_cast<QWidget *>(txtRoundRadius),
             static_cast<QWidget *>(lblPercent)})
        w->setVisible(rounded);

    lblColor1->setColor(fColor);
    lblColor2->setColor(bColor);
    // Called by hand because the signals were blocked above; it sets whether the fill colour is
    // available.
    cboShape_Click(cboShape->currentIndex());
}

// An index of -1, no variant selected, counts as not filled. Only the controls are disabled:
// m_bColor keeps its value and is returned even for an unfilled shape.
void frmPropLine::cboShape_Click(int index)
{
    // Lines have no filled variant, so their fill colour is never available.
    const bool filled = index >= 0 && ShapeStyles::isFilled(cboShape->itemText(index));
    lblColor2->setEnabled(filled);
    lblColorCaption2->setEnabled(filled);
}

// Opens the colour picker at the lower left corner of the box. The box and the working value
// change together, and only if a colour was chosen.
void frmPropLine::pickColor(ColorBox *box, qint32 *working)
{
    const QPoint below = box->mapToGlobal(QPoint(0, box->height()));
    bool chosen = false;
    const qint32 color = GetColor(box->color(), below, this, &chosen);
    if (!chosen)
        return;
    box->setColor(color);
    *working = color;
}

void frmPropLine::cmdOK_Click()
{
    // Checked also when hidden: it then holds its "20".
    const ShapeStyles::CornerRatioCheck check = ShapeStyles::checkCornerRatio(txtRoundRadius->text());
    // Refused input is replaced by "20" and selected for overtyping, and the dialog stays open.
    if (!check.ok) {
        showMessage(MessageIcon::Warning, ShapeStyles::cornerRatioTitle(), check.message);
        txtRoundRadius->setText(QStringLiteral("20"));
        txtRoundRadius->setFocus();
        txtRoundRadius->selectAll();
        return;
    }
    // For other styles the ratio passed to load() goes back unchanged, not the "20" of the hidden
    // field.
    if (m_objStyle == 5)
        m_roundRadius = QString::number(check.percent);
    m_confirmed = true;
    accept();
}

// The list index is the variant number. With nothing selected, the value from load() is returned,
// so an unknown variant survives OK.
qint16 frmPropLine::selStyle() const
{
    const int index = cboShape->currentIndex();
    return index >= 0 ? qint16(index) : m_selStyleIn;
}

// Reverses the mapping in load(): index 0 is width 1. Without a selection the original width is
// kept, for example 2.5.
float frmPropLine::lineWidth() const
{
    const int index = cboLineWidth->currentIndex();
    return index >= 0 ? float(index + 1) : m_lineWidthIn;
}

bool wlProperty(QWidget *parent, int wlObjStyle, qint16 &wlSelStyle, float &wlLineWidth, float &wlLineStyle,
    qint32 &wlFColor, qint32 &wlBColor, QString &wlRoundRadius)
{
    frmPropLine dialog(parent);
    dialog.load(wlObjStyle, wlSelStyle, wlLineWidth, wlFColor, wlBColor, wlRoundRadius);
    dialog.exec();
    // Cancelling or closing the window leaves the dialog unconfirmed, and none of the reference
    // parameters is written.
    if (!dialog.confirmed())
        return false;
    wlSelStyle = dialog.selStyle();
    wlLineWidth = dialog.lineWidth();
    // The line style has no control here; it goes back as it came.
    (void)wlLineStyle;
    wlFColor = dialog.fColor();
    wlBColor = dialog.bColor();
    wlRoundRadius = dialog.roundRadius();
    return true;
}
