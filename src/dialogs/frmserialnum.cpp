/*
 * Edits the parts of a serial number: start, fixed texts, increment, length and fill. load()
 * copies the fields into the controls, pairNumberBox() keeps the two number boxes and their
 * up-down controls in step, and cmdOK_Click() checks everything before it replaces m_result. The
 * length on screen includes the fixed texts while the stored digits do not, so load() adds their
 * sizes and cmdOK_Click() subtracts them. Two flags, m_loading and m_typing, stop the linked
 * controls from answering each other's changes.
 */
#include "dialogs/frmserialnum.h"

#include "dialogs/barcodeinput.h"
#include "dialogs/updowncontrol.h"
#include "shell/message.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The up-down controls step within these; a typed number may go beyond them.
constexpr int IncreaseLimit = 1000000;
constexpr int LengthLimit = 999;

// Empty, unreadable and infinite text all count as 0, so callers can round and compare the result
// without a further check. The C locale makes the point the decimal sign whatever the system's
// language.
double numberOf(const QString &text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

// Maps a stored fill type to an index in optFill. Any value other than 0 or 1 selects the zero
// fill, which keeps the index within the three buttons.
int fillOption(qint16 fillType)
{
    return fillType == 0 ? 0 : fillType == 1 ? 1 : 2;
}

} // namespace

frmSerialNum::frmSerialNum(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSerialNum"));
    setWindowTitle(BarcodeTexts::SerialCaption);

    auto lineEdit = [this](const char *name) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        return edit;
    };
    txtStart = lineEdit("txtStart");
    txtPreStatic = lineEdit("txtPreStatic");
    txtNxtStatic = lineEdit("txtNxtStatic");
    txtIncrease = lineEdit("txtIncrease");
    txtLength = lineEdit("txtLength");
    udIncrease = new UpDownControl(this);
    udIncrease->setObjectName(QStringLiteral("udIncrease"));
    udIncrease->setRange(-IncreaseLimit, IncreaseLimit);
    udLength = new UpDownControl(this);
    udLength->setObjectName(QStringLiteral("udLength"));
    udLength->setRange(0, LengthLimit);
    for (UpDownControl *ud : {udIncrease, udLength})
        ud->setFixedHeight(txtIncrease->sizeHint().height());

    auto *fields = new QGridLayout;
    int row = 0;
    // Puts a caption and its box on the next grid row, with the up-down control directly beside
    // the box if there is one. The captured row advances with each call, so the order of the calls
    // is the order on screen.
    auto addRow = [&](const QString &caption, QLineEdit *edit, UpDownControl *ud = nullptr) {
        auto *label = new QLabel(caption, this);
        label->setBuddy(edit);
        fields->addWidget(label, row, 0);
        if (ud) {
            auto *pair = new QHBoxLayout;
            pair->setSpacing(0);
            pair->addWidget(edit);
            pair->addWidget(ud);
            fields->addLayout(pair, row, 1);
        } else {
            fields->addWidget(edit, row, 1);
        }
        ++row;
    };
    addRow(QStringLiteral("시작값"), txtStart);
    addRow(QStringLiteral("앞 고정값"), txtPreStatic);
    addRow(QStringLiteral("뒤 고정값"), txtNxtStatic);
    addRow(QStringLiteral("증가값"), txtIncrease, udIncrease);
    addRow(QStringLiteral("번호 길이"), txtLength, udLength);

    auto *fill = new QGroupBox(QStringLiteral("채워넣기"), this);
    fill->setObjectName(QStringLiteral("fraFill"));
    auto *fillLayout = new QVBoxLayout(fill);
    const QString fillCaptions[]
        = {QStringLiteral("채우지 않기"), QStringLiteral("빈칸으로 채우기"), QStringLiteral("0 으로 채우기")};
    for (int i = 0; i < 3; ++i) {
        optFill[size_t(i)] = new QRadioButton(fillCaptions[i], fill);
        optFill[size_t(i)]->setObjectName(QStringLiteral("optFill%1").arg(i));
        fillLayout->addWidget(optFill[size_t(i)]);
    }
    // One button is checked from the start, so a fill is chosen even before load() runs.
    optFill[0]->setChecked(true);

    cmdOK = new QPushButton(QStringLiteral("확인(&O)"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("취소"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(cmdOK, &QPushButton::clicked, this, &frmSerialNum::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addStretch();
    auto *left = new QVBoxLayout;
    left->addLayout(fields);
    left->addWidget(fill);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    pairNumberBox(txtIncrease, udIncrease);
    pairNumberBox(txtLength, udLength);
    setMinimumWidth(360);
}

// Links a box and its up-down control in both directions. The box is the master: cmdOK_Click()
// reads only the text, so a typed value counts even where the control cannot show it.
void frmSerialNum::pairNumberBox(QLineEdit *box, UpDownControl *upDown)
{
    connect(box, &QLineEdit::textChanged, this, [this, box, upDown](const QString &text) {
        if (m_loading)
            return;
        if (!isNumberText(text)) {
            // Replaced at once, so the box never holds what cannot be stored.
            box->setText(QStringLiteral("1"));
            // The replacement has already run this handler a second time, moving the control to 1,
            // before the message appears.
            showMessage(MessageIcon::Warning, BarcodeTexts::NotNumberTitle, BarcodeTexts::NotNumber);
            return;
        }
        // The clamp comes before the conversion because a double outside the range of int has no
        // defined result when cast. Text such as 9999999999 moves the control with 2000000000,
        // while the box keeps what was typed.
        const double value = std::clamp(std::nearbyint(numberOf(text)), -2.0e9, 2.0e9);
        m_typing = true;
        upDown->setValue(int(value));
        m_typing = false;
    });
    connect(upDown, &UpDownControl::valueChanged, this, [this, box](int value) {
        if (m_loading || m_typing)
            return;
        box->setText(QString::number(value));
    });
}

void frmSerialNum::load(const SerialNumberFields &fields)
{
    m_result = fields;
    // The flag silences both directions of pairNumberBox(), so each box and its control are set
    // separately here.
    m_loading = true;
    txtPreStatic->setText(fields.prefix);
    txtStart->setText(fields.start);
    txtNxtStatic->setText(fields.suffix);
    txtIncrease->setText(QString::number(fields.increment));
    udIncrease->setValue(fields.increment);
    // With 4 digits, the prefix "AB" and the suffix "-X", the box shows 8.
    const int total = fields.digits + int(fields.prefix.size() + fields.suffix.size());
    txtLength->setText(QString::number(total));
    udLength->setValue(total);
    optFill[size_t(fillOption(fields.fillType))]->setChecked(true);
    m_loading = false;
}

void frmSerialNum::cmdOK_Click()
{
    // The checks run in a fixed order and each failure returns with the dialog open. m_result is
    // assigned only after the last one, so a cancel still leaves the loaded values in it.
    const QString prefix = txtPreStatic->text();
    const QString suffix = txtNxtStatic->text();
    // A comma would split the definition and a brace end its placeholder: the serial
    // number would come out as something else than what was typed.
    if (!serialTextAllowed(prefix) || !serialTextAllowed(suffix)) {
        showMessage(MessageIcon::Warning, BarcodeTexts::NotNumberTitle, BarcodeTexts::NotAllowedText);
        return;
    }
    // The length must hold the start exactly as typed, leading zeros included, together with both
    // fixed texts. "AB", "001" and "-X" need at least 7.
    const qsizetype whole = prefix.size() + txtStart->text().size() + suffix.size();
    double length = std::nearbyint(numberOf(txtLength->text()));
    // Unreadable length text counts as 0 here and so leads to the same question. Any answer but
    // yes returns to the dialog with the entry untouched.
    if (length < double(whole)) {
        if (showMessage(MessageIcon::Question, BarcodeTexts::SerialCaption, BarcodeTexts::ShortLength,
                MessageButtonSet::YesNo)
            != MessageButton::Yes)
            return;
        // The corrected length stays in the box even if a later check fails, so the question is
        // not asked again for the same texts.
        txtLength->setText(QString::number(whole));
        length = double(whole);
    }
    const std::optional<QString> start = decimalNumberText(txtStart->text());
    const std::optional<qint32> increase = wholeNumber32(txtIncrease->text());
    // Both values are optional: an empty one means its text did not convert.
    if (!start || !increase) {
        showMessage(MessageIcon::Warning, BarcodeTexts::NumbersTitle, BarcodeTexts::StartAndStepNumbers);
        return;
    }
    SerialNumberFields f;
    f.prefix = prefix;
    f.start = *start;
    f.suffix = suffix;
    f.increment = *increase;
    // Takes the fixed texts out again: a length of 10 with "AB" and "-X" stores 6. The upper bound
    // is the largest qint16, so a huge typed length cannot wrap to a negative one.
    f.digits = qint16(std::clamp(length - double(prefix.size() + suffix.size()), 0.0, 32767.0));
    f.fillType = optFill[1]->isChecked() ? 1 : optFill[2]->isChecked() ? 2 : 0;
    m_result = f;
    m_confirmed = true;
    accept();
}

// A null pointer returns false without showing the dialog. The fields are written only after a
// confirmation.
bool snGetSerialNum(QWidget *parent, SerialNumberFields *fields)
{
    if (!fields)
        return false;
    frmSerialNum dialog(parent);
    dialog.load(*fields);
    dialog.exec();
    if (!dialog.confirmed())
        return false;
    *fields = dialog.result();
    return true;
}

bool snGetSerialNum(QWidget *parent, QString &vPreStatic, QString &vStart, QString &vNxtStatic,
    qint32 &vIncrease, qint16 &vIncreaseLen, qint16 &vIncreaseType)
{
    SerialNumberFields fields;
    fields.prefix = vPreStatic;
    fields.start = vStart;
    fields.suffix = vNxtStatic;
    fields.increment = vIncrease;
    fields.digits = vIncreaseLen;
    fields.fillType = vIncreaseType;
    const bool confirmed = snGetSerialNum(parent, &fields);
    // Copying back needs no condition, as after a cancel the fields still hold the values copied
    // in above.
    vPreStatic = fields.prefix;
    vStart = fields.start;
    vNxtStatic = fields.suffix;
    vIncrease = fields.increment;
    vIncreaseLen = fields.digits;
    vIncreaseType = fields.fillType;
    return confirmed;
}
