/*
 * Builds and runs the text property dialog: three pages of controls whose handlers keep working
 * copies of alignment, wrapping, angle and font in the dialog. load() fills these from the
 * editor's selection and the caller's values, each handler then updates its value and records a
 * bit in m_touched, and apply() writes back only the values whose bit is set. m_loading marks
 * changes made by the code itself, so that they do not count as the user's. The calls must run in
 * the order load(), exec(), apply(), as wlFontStyleMod() does. The rotation sample borrows the
 * label renderer and its shared state for the length of one paint.
 */
#include "dialogs/frmproptext.h"

#include "designer/designerhooks.h"
#include "designer/rtfmarkup.h"
#include "designer/textstyle.h"
#include "dialogs/updowncontrol.h"
#include "document/labelobject.h"
#include "document/scalevalues.h"
#include "render/renderstate.h"
#include "render/textlayout.h"
#include "shell/message.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The wrap sample reads as one sentence: this first half stays fixed, and layoutLineFeedCaptions()
// completes it with one of the two endings below.
const QString kLineFeedCaption0 = QStringLiteral("이 문자열은 줄넘김이 ");
const QString kWrapped = QStringLiteral("됩니다..");
const QString kNotWrapped = QStringLiteral("되지 않습니다.");
const QString kRangeTitle = QStringLiteral("범위 오류");

struct NamedColor
{
    // UTF-8 text, so it has to go through QString::fromUtf8() before it is shown.
    const char *name;
    int r, g, b;
};
// The colour list; the last entry, "기타", has no colour of its own.
const NamedColor kColors[]
    = {{"검정", 0, 0, 0}, {"파랑", 0, 0, 255}, {"초록", 0, 255, 0}, {"청록", 0, 255, 255},
        {"빨강", 255, 0, 0}, {"진홍", 255, 0, 255}, {"노랑", 255, 255, 0}, {"흰색", 255, 255, 255}};
constexpr int kColorCount = int(std::size(kColors));
// The table fills rows 0 to 7 of the colour box, so this is 8, the row of the "기타" entry that
// createFontPage() appends after the table's colours.
constexpr int kOtherColor = kColorCount;

// Horizontal options in the order shown (left, centre, right) and their codes.
constexpr int kAlignCodes[] = {0, 2, 1};

// A twip is 1/1440 inch, so a 96 dpi screen gives 1440 / 96 = 15 twips per pixel. The fallback of
// 15 for an unusable dpi equals that case and also keeps callers from dividing by zero.
double twipsPerPixel(const QWidget *widget, bool vertical = false)
{
    const int dpi = vertical ? widget->logicalDpiY() : widget->logicalDpiX();
    return dpi > 0 ? 1440.0 / dpi : 15.0;
}

// The rotation sample: the sample text drawn by the label renderer, turned by the
// dialog's working angle.
class DegreeSample : public QWidget
{
public:
    // Keeps a pointer to the dialog's angle instead of a copy, so each paint shows the current
    // value. The angle must outlive this widget, and whoever changes it has to call update(),
    // because nothing here notices the change.
    DegreeSample(const qint16 *degree, QWidget *parent) : QWidget(parent), m_degree(degree) { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);

        // The renderer is given twips, so the widget's size is converted first. The sample object
        // is inset by a tenth on each side: at 96 dpi the 210 pixel box is 3150 twips wide, which
        // puts the object at 315 with a width of 2520.
        const double tx = twipsPerPixel(this);
        const double ty = twipsPerPixel(this, true);
        const double w = width() * tx;
        const double h = height() * ty;
        LabelObject sample;
        sample.setType(ObjectType::Text);
        sample.Cont = degreeSampleMarkup();
        sample.Left = float(w * 0.1);
        sample.Top = float(h * 0.1);
        sample.Width = float(w * 0.8);
        sample.Height = float(h * 0.8);
        sample.Tag = *m_degree;

        // The renderer reads the shared scale and job mode; this box is drawn at 100 %
        // outside any print job, and the designer's values come back afterwards.
        ScaleValues &scale = sharedScale();
        // Both saved states must be real copies, since the objects behind the references are
        // overwritten below. Without the restore after drawing, the designer would go on with this
        // widget's scale and an empty job state.
        const ScaleValues savedScale = scale;
        RenderState &state = renderState();
        const RenderState savedState = state;
        scale.ViewScale = 1.0f;
        scale.PixelTwipsX = float(tx);
        scale.PixelTwipsY = float(ty);
        state = RenderState();
        DrawTextObject(painter, sample, QRectF(0, 0, w, h));
        scale = savedScale;
        state = savedState;
    }

private:
    const qint16 *m_degree;
};

} // namespace

// Works purely on numbers, with no widget involved. The examples below use a box of 5400 x 960,
// captions 2000 and 1000 wide and both 200 high.
LineFeedSampleLayout layoutLineFeedSample(
    double W, double H, double w0, double h0, double w1, double h1, int alignment, int vAlignment, bool wrap)
{
    double left0 = 0;
    double left1 = 0;
    // Not wrapped, the two captions are aligned as one line of width w0 + w1; wrapped, each is
    // aligned by itself. Centred, that gives left0 = 2700 - 1500 = 1200 without wrapping, and
    // left0 = 1700 with left1 = 2200 when wrapped. Left alignment keeps both at 0.
    switch (alignment) {
    case 2:
        left0 = W / 2 - (w0 + (wrap ? 0 : w1)) / 2;
        left1 = (W - w1) / 2;
        break;
    case 1:
        left0 = (W - w0) - (wrap ? 0 : w1);
        left1 = W - w1;
        break;
    default:
        break;
    }
    // On a shared line the second caption starts where the first ends, whatever the switch put
    // into left1. In the centred example that is 1200 + 2000 = 3200.
    if (!wrap)
        left1 = left0 + w0;

    // When wrapped, the height of both lines counts. Middle gives top0 = (760 - 200) / 2 = 280 and
    // top1 = 480; bottom gives 560 and 760. Spread leaves top0 at 0 like top alignment and only
    // moves the second line, to 960 - 200 = 760.
    double top0 = 0;
    if (vAlignment == 1)
        top0 = ((H - h0) - (wrap ? h1 : 0)) / 2;
    else if (vAlignment == 2)
        top0 = (H - h0) - (wrap ? h1 : 0);
    double top1;
    // Spread needs two lines to have an effect: without wrapping both captions stay on the top
    // line.
    if (vAlignment == 3)
        top1 = wrap ? H - h1 : 0;
    else
        top1 = top0 + (wrap ? h0 : 0);

    auto twip = [](double v) {
        return int(std::nearbyint(v));
    };
    return {QPoint(twip(left0), twip(top0)), QPoint(twip(left1), twip(top1))};
}

QString degreeSampleMarkup()
{
    // A line feed is followed by the next line's alignment digit.
    return QStringLiteral("0{&굴림,15,bius,0}이 문자열은 회전이") + QLatin1Char('\n') + QLatin1Char('0')
        + QStringLiteral(" 되는 문자열입니다.");
}

// Returns -1 for an index outside the table, which includes the "기타" row. The result has the same
// form as m_color, so showColor() can compare the two directly.
qint32 frmPropText::listColor(int index)
{
    if (index < 0 || index >= kColorCount)
        return -1;
    return colorValue(QColor(kColors[index].r, kColors[index].g, kColors[index].b));
}

frmPropText::frmPropText(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPropText"));
    setWindowTitle(QStringLiteral("문자속성"));

    // The order of the tabs is fixed by other code: the page index is also the FontTab argument,
    // the index into m_visited and the position of the page's digit in the result of apply().
    sstPropFont = new QTabWidget(this);
    sstPropFont->setObjectName(QStringLiteral("sstPropFont"));
    sstPropFont->addTab(createAlignmentPage(), QStringLiteral("문자 정렬"));
    sstPropFont->addTab(createDegreePage(), QStringLiteral("회전 각도"));
    sstPropFont->addTab(createFontPage(), QStringLiteral("글꼴"));
    connect(sstPropFont, &QTabWidget::currentChanged, this, [this](int index) {
        if (index >= 0 && index < 3)
            m_visited[index] = true;
    });

    cmdOK = new QPushButton(QStringLiteral("확인(&O)"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("취소(&C)"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // The flag is set before accept() ends the modal loop, because apply() decides by m_confirmed
    // and not by the result of exec().
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        m_confirmed = true;
        accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Cancel, the Esc key and closing the window all end in rejected(), so this one connection
    // covers each way of leaving without confirming.
    connect(this, &QDialog::rejected, this, [this] { m_confirmed = false; });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(sstPropFont);
    layout->addLayout(buttons);
    // Ties the window to the size its layout asks for, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QWidget *frmPropText::createAlignmentPage()
{
    auto *page = new QWidget;

    auto *horizontal = new QGroupBox(QStringLiteral("수평 정렬"), page);
    auto *hLayout = new QVBoxLayout(horizontal);
    const char *hNames[] = {"optAlignLeft", "optAlignCenter", "optAlignRight"};
    const char *hCaptions[] = {"왼쪽으로 정렬", "가운데로 정렬", "오른쪽으로 정렬"};
    auto *hGroup = new QButtonGroup(horizontal);
    for (int i = 0; i < 3; ++i) {
        optAlign[i] = new QRadioButton(QString::fromUtf8(hCaptions[i]), horizontal);
        optAlign[i]->setObjectName(QLatin1String(hNames[i]));
        hGroup->addButton(optAlign[i]);
        hLayout->addWidget(optAlign[i]);
        // Choosing another option emits toggled() twice, once for the button going off and once
        // for the one going on; only the second counts. The m_loading test drops the signals that
        // load() causes with setChecked().
        connect(optAlign[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (!on || m_loading)
                return;
            // Screen order and stored code differ here: the centre button, i = 1, stores 2 and the
            // right button, i = 2, stores 1. The vertical options below need no such table, since
            // their index is the code.
            m_alignment = qint16(kAlignCodes[i]);
            m_alignmentKnown = true;
            touch(FontMask::Alignment);
            layoutLineFeedCaptions();
        });
    }
    hLayout->addStretch();

    auto *vertical = new QGroupBox(QStringLiteral("수직 정렬"), page);
    auto *vLayout = new QVBoxLayout(vertical);
    const char *vNames[] = {"optVAlignTop", "optVAlignMiddle", "optVAlignBottom", "optVAlignSpread"};
    const char *vCaptions[] = {"위로 정렬", "가운데로 정렬", "아래로 정렬", "양쪽으로 정렬"};
    auto *vGroup = new QButtonGroup(vertical);
    for (int i = 0; i < 4; ++i) {
        optVAlign[i] = new QRadioButton(QString::fromUtf8(vCaptions[i]), vertical);
        optVAlign[i]->setObjectName(QLatin1String(vNames[i]));
        vGroup->addButton(optVAlign[i]);
        vLayout->addWidget(optVAlign[i]);
        connect(optVAlign[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (!on || m_loading)
                return;
            m_vAlignment = qint16(i);
            touch(TouchVAlign);
            layoutLineFeedCaptions();
        });
    }

    chkLineFeed = new QCheckBox(QStringLiteral("텍스트 줄넘김"), page);
    chkLineFeed->setObjectName(QStringLiteral("chkLineFeed"));
    connect(chkLineFeed, &QCheckBox::toggled, this, [this](bool on) {
        if (m_loading)
            return;
        m_lineFeed = on;
        touch(TouchLineFeed);
        layoutLineFeedCaptions();
    });

    picLineFeed = new QFrame(page);
    picLineFeed->setObjectName(QStringLiteral("picLineFeed"));
    picLineFeed->setFrameShape(QFrame::NoFrame);
    picLineFeed->setAutoFillBackground(true);
    QPalette palette = picLineFeed->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    picLineFeed->setPalette(palette);
    // The fixed size gives layoutLineFeedCaptions() a known box even before the dialog is shown.
    // At 96 dpi it is 5400 x 960 twips.
    picLineFeed->setFixedSize(360, 64);
    for (int i = 0; i < 2; ++i) {
        // These labels belong to no layout; layoutLineFeedCaptions() sizes and moves them by hand.
        lblLineFeed[i] = new QLabel(picLineFeed);
        lblLineFeed[i]->setObjectName(QStringLiteral("lblLineFeed%1").arg(i));
        // Margin and indent must be zero because each label is resized to exactly the width of its
        // text. Extra space inside would cut the text off and open a gap between the two halves of
        // the sentence.
        lblLineFeed[i]->setMargin(0);
        lblLineFeed[i]->setIndent(0);
    }
    lblLineFeed[0]->setText(kLineFeedCaption0);
    lblLineFeed[1]->setText(kNotWrapped);
    // The sample sits in a sunken border of its own so that the captions can reach the
    // box's very edges.
    auto *sampleBorder = new QFrame(page);
    sampleBorder->setFrameShape(QFrame::StyledPanel);
    sampleBorder->setFrameShadow(QFrame::Sunken);
    auto *borderLayout = new QVBoxLayout(sampleBorder);
    borderLayout->setContentsMargins(2, 2, 2, 2);
    borderLayout->addWidget(picLineFeed);

    auto *groups = new QHBoxLayout;
    groups->addWidget(horizontal);
    groups->addWidget(vertical);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(groups);
    layout->addWidget(chkLineFeed);
    layout->addWidget(sampleBorder, 0, Qt::AlignHCenter);
    layout->addStretch();
    return page;
}

QWidget *frmPropText::createDegreePage()
{
    auto *page = new QWidget;
    auto *options = new QGroupBox(page);
    auto *optionLayout = new QVBoxLayout(options);
    auto *group = new QButtonGroup(options);
    const char *captions[] = {"0 도", "90 도", "180 도", "270 도", "기타"};
    for (int i = 0; i < 5; ++i) {
        optDegree[i] = new QRadioButton(QString::fromUtf8(captions[i]), options);
        optDegree[i]->setObjectName(QStringLiteral("optDegree%1").arg(i));
        group->addButton(optDegree[i]);
        optionLayout->addWidget(optDegree[i]);
        // The number field and its arrows are created after this loop. The handler may still use
        // them, because it reads the members when it runs, and by then the page is complete.
        connect(optDegree[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (!on || m_loading)
                return;
            const bool other = i == 4;
            txtDegree->setEnabled(other);
            udDegree->setEnabled(other);
            // "기타" keeps the current angle and only opens the field for typing, while the other
            // options set a multiple of 90, such as 3 * 90 = 270.
            setDegree(other ? m_degree : i * 90);
        });
    }

    txtDegree = new QLineEdit(options);
    txtDegree->setObjectName(QStringLiteral("txtDegree"));
    txtDegree->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    txtDegree->setAlignment(Qt::AlignRight);
    // textEdited() reports typing only, not setText(), so the texts written by load() and
    // setDegree() do not come back as input.
    connect(txtDegree, &QLineEdit::textEdited, this, &frmPropText::degreeTextEdited);
    udDegree = new UpDownControl(options);
    udDegree->setObjectName(QStringLiteral("udDegree"));
    udDegree->setRange(0, 359);
    udDegree->setFixedHeight(txtDegree->sizeHint().height());
    // load(), setDegree() and degreeTextEdited() hold m_loading while they move the arrows
    // control, so only a change made by the user gets through to setDegree().
    connect(udDegree, &UpDownControl::valueChanged, this, [this](int value) {
        if (!m_loading)
            setDegree(value);
    });
    auto *numberRow = new QHBoxLayout;
    numberRow->setSpacing(0);
    numberRow->setContentsMargins(20, 0, 0, 0);
    numberRow->addWidget(txtDegree);
    numberRow->addWidget(udDegree);
    numberRow->addWidget(new QLabel(QStringLiteral(" 도"), options));
    numberRow->addStretch();
    optionLayout->addLayout(numberRow);
    optionLayout->addStretch();

    // Receives the address of m_degree; setDegree(), degreeTextEdited() and load() call update()
    // on picDegree after changing it.
    auto *sample = new DegreeSample(&m_degree, page);
    sample->setObjectName(QStringLiteral("picDegree"));
    sample->setFixedSize(210, 210);
    picDegree = sample;

    auto *layout = new QHBoxLayout(page);
    layout->addWidget(options);
    layout->addWidget(picDegree, 0, Qt::AlignTop);
    return page;
}

QWidget *frmPropText::createFontPage()
{
    auto *page = new QWidget;

    // A header field shows the chosen entry of its list and hands the focus on to it.
    auto makeColumn
        = [page](const QString &caption, const QString &name, QLineEdit *&header, QListWidget *&list) {
              // header and list are references to the dialog's members, so each call below fills
              // one txt and lst pair as well as returning the column.
              auto *label = new QLabel(caption, page);
              header = new QLineEdit(page);
              header->setObjectName(QLatin1String("txt") + name);
              header->setReadOnly(true);
              list = new QListWidget(page);
              list->setObjectName(QLatin1String("lst") + name);
              list->setSelectionMode(QAbstractItemView::SingleSelection);
              header->setFocusPolicy(Qt::ClickFocus);
              header->setFocusProxy(list);
              label->setBuddy(list);
              auto *column = new QVBoxLayout;
              column->setSpacing(2);
              column->addWidget(label);
              column->addWidget(header);
              column->addWidget(list);
              return column;
          };
    QVBoxLayout *nameColumn
        = makeColumn(QStringLiteral("글꼴 이름"), QStringLiteral("FontName"), txtFontName, lstFontName);
    QVBoxLayout *styleColumn
        = makeColumn(QStringLiteral("글꼴 유형"), QStringLiteral("FontStyle"), txtFontStyle, lstFontStyle);
    QVBoxLayout *sizeColumn
        = makeColumn(QStringLiteral("크기"), QStringLiteral("FontSize"), txtFontSize, lstFontSize);
    lstFontName->setFixedSize(190, 150);
    lstFontStyle->setFixedSize(110, 150);
    lstFontSize->setFixedSize(60, 150);
    txtFontName->setFixedWidth(190);
    txtFontStyle->setFixedWidth(110);
    txtFontSize->setFixedWidth(60);
    // The row number works as two bits, 1 for bold and 2 for italic, so row 3 is both. The handler
    // below and load() rely on this order; inserting or moving an entry breaks them.
    lstFontStyle->addItems({QStringLiteral("보통"), QStringLiteral("굵게"), QStringLiteral("비스듬히"),
        QStringLiteral("굵고 비스듬히")});

    // A row of -1 means that no entry is current, as after clearing the list, and there would be
    // no item to read.
    connect(lstFontName, &QListWidget::currentRowChanged, this, [this](int row) {
        if (m_loading || row < 0)
            return;
        m_fontName = lstFontName->item(row)->text();
        m_nameKnown = true;
        touch(FontMask::Name);
        txtFontName->setText(m_fontName);
        updateSample();
    });
    connect(lstFontStyle, &QListWidget::currentRowChanged, this, [this](int row) {
        if (m_loading || row < 0)
            return;
        m_bold = row & 1;
        m_italic = row & 2;
        // One row decides both properties, so choosing it settles a mixed weight and a mixed slant
        // together and marks both for writing.
        m_boldKnown = m_italicKnown = true;
        touch(FontMask::Bold | FontMask::Italic);
        txtFontStyle->setText(lstFontStyle->item(row)->text());
        updateSample();
    });
    connect(lstFontSize, &QListWidget::currentRowChanged, this, [this](int row) {
        if (m_loading || row < 0)
            return;
        m_fontSize = qint16(lstFontSize->item(row)->text().toInt());
        m_sizeKnown = true;
        touch(FontMask::Size);
        txtFontSize->setText(lstFontSize->item(row)->text());
        updateSample();
    });

    auto *effects = new QGroupBox(QStringLiteral("효과"), page);
    chkUnderline = new QCheckBox(QStringLiteral("밑줄(&U)"), effects);
    chkUnderline->setObjectName(QStringLiteral("chkUnderline"));
    chkStrikethru = new QCheckBox(QStringLiteral("취소선(&S)"), effects);
    chkStrikethru->setObjectName(QStringLiteral("chkStrikethru"));
    // A mixed selection shows the box half ticked; a click decides it for good.
    auto connectEffect = [this](QCheckBox *box, bool &value, bool &known, int bit) {
        // clicked() comes from the user alone, so the states set by load() need no m_loading test
        // here. value and known refer to members of the dialog, which is why the lambda can keep
        // them by reference after this function returns.
        connect(box, &QCheckBox::clicked, this, [this, box, &value, &known, bit] {
            // In a three-state box a click moves from partly checked to checked, so the first
            // click on a mixed effect turns it on. Dropping the third state afterwards makes later
            // clicks switch between on and off.
            box->setTristate(false);
            value = box->checkState() == Qt::Checked;
            known = true;
            touch(bit);
            updateSample();
        });
    };
    connectEffect(chkUnderline, m_underline, m_underlineKnown, FontMask::Underline);
    connectEffect(chkStrikethru, m_strikethru, m_strikethruKnown, FontMask::StrikeOut);
    auto *effectsLayout = new QVBoxLayout(effects);
    effectsLayout->addWidget(chkUnderline);
    effectsLayout->addWidget(chkStrikethru);

    auto *colorLabel = new QLabel(QStringLiteral("색상"), page);
    cboColor = new QComboBox(page);
    cboColor->setObjectName(QStringLiteral("cboColor"));
    // Rows are added in table order, so a row number can be passed to listColor() unchanged.
    for (int i = 0; i < kColorCount; ++i)
        cboColor->addItem(colorSwatch(colorFromValue(listColor(i))), QString::fromUtf8(kColors[i].name));
    cboColor->addItem(QStringLiteral("기타"));
    colorLabel->setBuddy(cboColor);
    // activated() also fires when the current row is picked again, which lets the user reopen the
    // colour dialog from "기타". It does not fire for setCurrentIndex(), so showColor() cannot set
    // it off.
    connect(cboColor, &QComboBox::activated, this, &frmPropText::chooseColor);

    auto *view = new QGroupBox(QStringLiteral("보기"), page);
    lblSample = new QLabel(QStringLiteral("글꼴 유형입니다."), view);
    lblSample->setObjectName(QStringLiteral("lblSample"));
    lblSample->setAlignment(Qt::AlignCenter);
    lblSample->setFixedSize(220, 70);
    auto *viewLayout = new QVBoxLayout(view);
    viewLayout->addWidget(lblSample);

    auto *lists = new QHBoxLayout;
    lists->addLayout(nameColumn);
    lists->addLayout(styleColumn);
    lists->addLayout(sizeColumn);
    auto *colorColumn = new QVBoxLayout;
    colorColumn->addWidget(colorLabel);
    colorColumn->addWidget(cboColor);
    colorColumn->addStretch();
    auto *lower = new QHBoxLayout;
    lower->addWidget(effects);
    lower->addLayout(colorColumn);
    lower->addWidget(view, 1);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(lists);
    layout->addLayout(lower);
    return page;
}

void frmPropText::load(
    int FontTab, QTextEdit *rtfInput, float viewScale, qint16 rtfDegree, bool rtfLineFeed, float rtfVAlign)
{
    // Must come before any control is touched: the signals of the calls below would otherwise
    // overwrite the working values and set bits in m_touched.
    m_loading = true;
    m_editor = rtfInput;
    // The scale divides the font size below and multiplies it again in apply(), so zero and
    // negative values are replaced by 1.
    m_viewScale = viewScale > 0 ? viewScale : 1.0f;
    m_confirmed = false;
    // Keeps the page number usable as an index into m_visited and as a tab index, whatever the
    // caller passes.
    FontTab = std::clamp(FontTab, 0, 2);
    m_visited = {};
    m_visited[FontTab] = true;
    m_touched = 0;
    m_degree = rtfDegree;
    m_lineFeed = rtfLineFeed;
    m_vAlignment = qint16(std::nearbyint(rtfVAlign));

    // The selection's format; whatever it mixes keeps the default and is marked
    // undetermined.
    if (rtfInput) {
        const QTextCursor cursor = rtfInput->textCursor();
        const SelectionFormat format = readSelectionFormat(cursor);
        m_nameKnown = !format.fontMixed && !format.fontName.isEmpty();
        m_fontName = m_nameKnown ? format.fontName : QString();
        m_sizeKnown = !format.sizeMixed && format.pointSize > 0;
        // The editor shows text enlarged by its zoom, while the dialog works with the real size:
        // 15 points at a scale of 1.5 become 10. Zero stands for a size that is mixed or absent.
        m_fontSize = m_sizeKnown ? qint16(std::nearbyint(format.pointSize / m_viewScale)) : qint16(0);
        // The four effect fields take three values: 1 is on, 2 is mixed, and anything else counts
        // as off. A mixed one is shown as off in the preview but stays marked as unknown.
        m_boldKnown = format.bold != 2;
        m_bold = format.bold == 1;
        m_italicKnown = format.italic != 2;
        m_italic = format.italic == 1;
        m_underlineKnown = format.underline != 2;
        m_underline = format.underline == 1;
        m_strikethruKnown = format.strikeOut != 2;
        m_strikethru = format.strikeOut == 1;
        m_colorKnown = !format.colorMixed;
        m_color = m_colorKnown ? format.color : 0;
        m_alignmentKnown = !format.alignmentMixed;
        m_alignment = m_alignmentKnown ? qint16(format.alignment) : qint16(0);
    } else {
        // Without an editor there is no format to read, so nothing is preselected and the working
        // values keep what they held.
        m_nameKnown = m_sizeKnown = m_boldKnown = m_italicKnown = false;
        m_underlineKnown = m_strikethruKnown = m_colorKnown = m_alignmentKnown = false;
    }

    // Alignment page.
    for (int i = 0; i < 3; ++i)
        optAlign[i]->setChecked(m_alignmentKnown && kAlignCodes[i] == m_alignment);
    for (int i = 0; i < 4; ++i)
        optVAlign[i]->setChecked(m_vAlignment == i);
    chkLineFeed->setChecked(m_lineFeed);

    // Rotation page.
    const bool quarter = m_degree % 90 == 0 && m_degree >= 0 && m_degree < 360;
    optDegree[quarter ? m_degree / 90 : 4]->setChecked(true);
    // Set here by hand, because the option's own handler, which normally does this, returns early
    // during loading.
    txtDegree->setEnabled(!quarter);
    udDegree->setEnabled(!quarter);
    txtDegree->setText(QString::number(m_degree));
    udDegree->setValue(m_degree);

    // Font page.
    lstFontName->clear();
    lstFontName->addItems(screenFontNames());
    // MatchFixedString compares whole names without regard to case. A font that is not in the list
    // leaves no row current, yet the field above still shows its name.
    const QList<QListWidgetItem *> names = lstFontName->findItems(m_fontName, Qt::MatchFixedString);
    lstFontName->setCurrentRow(m_nameKnown && !names.isEmpty() ? lstFontName->row(names.first()) : -1);
    txtFontName->setText(m_fontName);

    lstFontSize->clear();
    lstFontSize->addItems(fontSizeList());
    const QString size = m_sizeKnown ? QString::number(m_fontSize) : QString();
    // indexOf() gives -1 for a size the list does not hold, so no row becomes current while the
    // field still shows the number.
    lstFontSize->setCurrentRow(m_sizeKnown ? int(fontSizeList().indexOf(size)) : -1);
    txtFontSize->setText(size);

    // Builds the row from the two bits, for instance italic without bold gives 0 + 2 = 2. If
    // either property is mixed, no single row would be true and none is chosen.
    const int style = m_boldKnown && m_italicKnown ? int(m_bold) + 2 * int(m_italic) : -1;
    lstFontStyle->setCurrentRow(style);
    txtFontStyle->setText(style >= 0 ? lstFontStyle->item(style)->text() : QString());

    // The third state is offered only for a mixed value; for a known one it is removed, so that
    // clicks switch between on and off.
    auto showEffect = [](QCheckBox *box, bool known, bool on) {
        box->setTristate(!known);
        box->setCheckState(!known ? Qt::PartiallyChecked : (on ? Qt::Checked : Qt::Unchecked));
    };
    showEffect(chkUnderline, m_underlineKnown, m_underline);
    showEffect(chkStrikethru, m_strikethruKnown, m_strikethru);
    showColor();

    // From here on changes count as the user's. Selecting the page afterwards is harmless, since
    // the tab handler only sets the m_visited entry that is already set.
    m_loading = false;
    sstPropFont->setCurrentIndex(FontTab);
    layoutLineFeedCaptions();
    updateSample();
    picDegree->update();
}

// Measures both captions in pixels, has layoutLineFeedSample() place them in twips and converts
// the positions back. It must run after any change to m_alignment, m_vAlignment or m_lineFeed.
void frmPropText::layoutLineFeedCaptions()
{
    // The text has to be set before measuring, as the two endings differ in width.
    lblLineFeed[1]->setText(m_lineFeed ? kWrapped : kNotWrapped);
    const double tx = twipsPerPixel(picLineFeed);
    const double ty = twipsPerPixel(picLineFeed, true);
    const QFontMetrics metrics = lblLineFeed[0]->fontMetrics();
    QSize size[2];
    for (int i = 0; i < 2; ++i) {
        size[i] = QSize(metrics.horizontalAdvance(lblLineFeed[i]->text()), metrics.height());
        lblLineFeed[i]->resize(size[i]);
    }
    const LineFeedSampleLayout layout = layoutLineFeedSample(picLineFeed->width() * tx,
        picLineFeed->height() * ty, size[0].width() * tx, size[0].height() * ty, size[1].width() * tx,
        size[1].height() * ty, m_alignment, m_vAlignment, m_lineFeed);
    auto toPixels = [tx, ty](const QPoint &twips) {
        return QPoint(int(std::nearbyint(twips.x() / tx)), int(std::nearbyint(twips.y() / ty)));
    };
    lblLineFeed[0]->move(toPixels(layout.caption0));
    lblLineFeed[1]->move(toPixels(layout.caption1));
}

// The common path for the angle options, the arrows and a rejected entry: it stores the angle and
// brings the field, the arrows and the sample into line with it.
void frmPropText::setDegree(int degree)
{
    m_degree = qint16(degree);
    // touch() ignores everything while m_loading is set, so the change is recorded before the flag
    // goes up. The earlier value is put back at the end instead of false, so a call made during
    // loading would not end the loading early.
    const bool wasLoading = m_loading;
    if (!wasLoading)
        touch(TouchDegree);
    m_loading = true;
    // An equal text is left alone because setText() would drop the cursor position and the
    // selection; degreeTextEdited() depends on this.
    if (txtDegree->text() != QString::number(degree))
        txtDegree->setText(QString::number(degree));
    udDegree->setValue(degree);
    m_loading = wasLoading;
    picDegree->update();
}

void frmPropText::degreeTextEdited(const QString &text)
{
    const QString trimmed = text.trimmed();
    // An empty field is normal while a number is being retyped, so it raises no message and the
    // last accepted angle stays in force.
    if (trimmed.isEmpty())
        return;
    bool ok = false;
    const double number = QLocale::c().toDouble(trimmed, &ok);
    // Fractions are rounded before the range test: 12.4 is taken as 12, but 359.6 becomes 360 and
    // is refused as too large. The finite test is needed because the conversion also accepts words
    // such as "inf" and "nan".
    const double whole = ok && std::isfinite(number) ? std::nearbyint(number) : 0;
    QString problem;
    if (!ok || !std::isfinite(number) || whole < 0)
        problem = QStringLiteral("올바른 숫자가 아닙니다.");
    else if (whole >= 360)
        problem = QStringLiteral("숫자가 너무 큽니다.\n0 부터 359 사이의 숫자를 입력하십시요");
    if (problem.isEmpty()) {
        m_degree = qint16(whole);
        touch(TouchDegree);
        // Bypasses setDegree() so that the field is not rewritten under the user's hands: with
        // "12.4" typed, the handler of the arrows would otherwise replace the text with "12".
        m_loading = true;
        udDegree->setValue(m_degree);
        m_loading = false;
        picDegree->update();
        return;
    }
    showMessage(MessageIcon::Critical, kRangeTitle, problem);
    // The order matters: the text is already "0" when setDegree(0) runs, so it leaves the field
    // alone and the selection survives. The next key typed then replaces the zero.
    txtDegree->setText(QStringLiteral("0"));
    txtDegree->selectAll();
    setDegree(0);
}

void frmPropText::chooseColor(int index)
{
    if (index >= 0 && index < kColorCount) {
        m_color = listColor(index);
        m_colorKnown = true;
        touch(FontMask::Color);
        updateSample();
        return;
    }
    // Only the "기타" row goes on to the colour dialog; any other index outside the table is
    // ignored.
    if (index != kOtherColor)
        return;
    const QColor initial = colorFromValue(m_color);
    const QColor chosen = QColorDialog::getColor(initial, this);
    // getColor() returns an invalid colour when the user cancels. Nothing is touched then, so
    // apply() will not write a colour on account of this choice.
    if (!chosen.isValid()) {
        // Cancelled: the colour and the list stay as they were.
        showColor();
        return;
    }
    m_color = colorValue(chosen);
    m_colorKnown = true;
    touch(FontMask::Color);
    updateSample();
}

// Finds the row whose colour equals m_color. With a mixed colour the loop does not run at all, and
// with a colour outside the table nothing matches; in both cases the index is -1 and the box shows
// no entry.
void frmPropText::showColor()
{
    int entry = -1;
    for (int i = 0; i < kColorCount && m_colorKnown; ++i) {
        if (listColor(i) == m_color)
            entry = i;
    }
    cboColor->setCurrentIndex(entry);
    updateSample();
}

// Starts from the label's present font and replaces the name and size only when there is one, so a
// mixed font or size leaves the preview with the last one it had. The size is the real one,
// without the editor's zoom.
void frmPropText::updateSample()
{
    QFont font = lblSample->font();
    if (!m_fontName.isEmpty())
        font.setFamilies({m_fontName});
    if (m_fontSize > 0)
        font.setPointSize(m_fontSize);
    font.setBold(m_bold);
    font.setItalic(m_italic);
    font.setUnderline(m_underline);
    font.setStrikeOut(m_strikethru);
    lblSample->setFont(font);
    QPalette palette = lblSample->palette();
    palette.setColor(QPalette::WindowText, colorFromValue(m_color));
    lblSample->setPalette(palette);
}

QString frmPropText::apply(TextStyleHolder *picTemp, qint16 &rtfDegree, bool &rtfLineFeed, float &rtfVAlign)
{
    // Cleared before anything else, so that after a cancelled dialog, or when the editor takes the
    // changes, the holder does not announce values from an earlier use.
    if (picTemp)
        picTemp->SetMask = 0;
    if (!m_confirmed)
        return QStringLiteral("000");
    // Only what the user changed is written: a page looked at, or a value shown and
    // left alone, keeps the text as it is (mixed formats included).
    if (touched(TouchVAlign))
        rtfVAlign = m_vAlignment;
    if (touched(TouchLineFeed))
        rtfLineFeed = m_lineFeed;
    if (touched(TouchDegree))
        rtfDegree = m_degree;
    // Leaves out the alignment bit and the three Touch bits. Alignment belongs to the first page
    // and is written by a separate block format, so it must not set the font page's digit.
    const int fontBits = m_touched
        & (FontMask::Name | FontMask::Size | FontMask::Bold | FontMask::Italic | FontMask::Underline
            | FontMask::StrikeOut | FontMask::Color);

    // m_editor is a QPointer and turns null if the editor was destroyed while the dialog was open;
    // the values then go to picTemp.
    QTextEdit *editor = m_editor.data();
    // Open means shown, as the designer counts it (the window itself may be hidden).
    if (editor && !editor->isHidden()) {
        if (touched(FontMask::Alignment)) {
            // textCursor() returns a copy, but changes made through it reach the document. The
            // merge alters the alignment of each selected paragraph and leaves its other settings
            // as they are.
            QTextCursor cursor = editor->textCursor();
            QTextBlockFormat block;
            block.setAlignment(alignmentFromCode(m_alignment));
            cursor.mergeBlockFormat(block);
        }
        if (fontBits) {
            // Starts empty and receives only the touched properties. Since it is merged, a
            // selection with several fonts keeps them when, say, only bold was changed.
            QTextCharFormat format;
            if (touched(FontMask::Name) && !m_fontName.isEmpty())
                setCharFontName(format, m_fontName);
            // Reverses the division in load(): a size of 10 is written as 15 points at a scale of
            // 1.5, matching the enlarged text around it.
            if (touched(FontMask::Size) && m_fontSize > 0)
                format.setFontPointSize(double(m_fontSize) * m_viewScale);
            if (touched(FontMask::Bold))
                format.setFontWeight(m_bold ? QFont::Bold : QFont::Normal);
            if (touched(FontMask::Italic))
                format.setFontItalic(m_italic);
            if (touched(FontMask::Underline))
                format.setFontUnderline(m_underline);
            if (touched(FontMask::StrikeOut))
                format.setFontStrikeOut(m_strikethru);
            if (touched(FontMask::Color))
                format.setForeground(colorFromValue(m_color));
            editor->mergeCurrentCharFormat(format);
        }
    } else if (picTemp) {
        // Collects a bit for each value really stored. An empty name or a size of zero is skipped
        // along with its bit, so the receiver does not take it for a choice.
        int set = 0;
        if (touched(FontMask::Alignment)) {
            picTemp->Align = m_alignment;
            set |= FontMask::Alignment;
        }
        if (touched(FontMask::Name) && !m_fontName.isEmpty()) {
            picTemp->FontName = m_fontName;
            set |= FontMask::Name;
        }
        if (touched(FontMask::Size) && m_fontSize > 0) {
            // The size travels as text in Tag and, unlike in the editor, without the zoom factor.
            picTemp->Tag = QString::number(m_fontSize);
            set |= FontMask::Size;
        }
        if (touched(FontMask::Bold))
            picTemp->FontBold = m_bold;
        if (touched(FontMask::Italic))
            picTemp->FontItalic = m_italic;
        if (touched(FontMask::Underline))
            picTemp->FontUnderline = m_underline;
        if (touched(FontMask::StrikeOut))
            picTemp->FontStrikethru = m_strikethru;
        if (touched(FontMask::Color))
            picTemp->ForeColor = m_color;
        set |= fontBits
            & (FontMask::Bold | FontMask::Italic | FontMask::Underline | FontMask::StrikeOut
                | FontMask::Color);
        picTemp->SetMask = set;
    }

    // One digit per page: whether anything of it was applied.
    const int pages[3] = {FontMask::Alignment | TouchLineFeed | TouchVAlign, TouchDegree, fontBits};
    // The digits follow the order of the tabs. A changed angle and font size with nothing changed
    // on the first page give "011".
    QString result;
    for (int bits : pages)
        result += m_touched & bits ? QLatin1Char('1') : QLatin1Char('0');
    return result;
}

QString wlFontStyleMod(QWidget *parent, int FontTab, QTextEdit *rtfInput, float viewScale,
    TextStyleHolder *picTemp, qint16 &rtfDegree, bool &rtfLineFeed, float &rtfVAlign)
{
    // A new dialog for each run starts with no option chosen and no bits set. The result of exec()
    // is not needed, because apply() checks m_confirmed itself and leaves the three references
    // alone after a cancel.
    frmPropText dialog(parent);
    dialog.load(FontTab, rtfInput, viewScale, rtfDegree, rtfLineFeed, rtfVAlign);
    dialog.exec();
    return dialog.apply(picTemp, rtfDegree, rtfLineFeed, rtfVAlign);
}

void installTextPropertyDialog()
{
    designerDialogs().textPropertyDialog
        = [](QWidget *parent, int page, QTextEdit *editor, float viewScale, TextStyleHolder *holder,
              qint16 *degree, bool *lineFeed, float *vAlign) {
              // The hook passes pointers that may be null, while wlFontStyleMod() needs
              // references. Local copies bridge the two: a null pointer starts as 0 or false, and
              // its result is dropped afterwards.
              qint16 d = degree ? *degree : qint16(0);
              bool wrap = lineFeed && *lineFeed;
              float v = vAlign ? *vAlign : 0.0f;
              const QString result = wlFontStyleMod(parent, page, editor, viewScale, holder, d, wrap, v);
              // Writing back without looking at the result is enough, since a cancelled run or an
              // untouched value leaves the local copy equal to what came in.
              if (degree)
                  *degree = d;
              if (lineFeed)
                  *lineFeed = wrap;
              if (vAlign)
                  *vAlign = v;
              return result;
          };
}
