/*
 * Lets the user pick a zoom as a whole percentage, from fixed options or typed into a box beside
 * the last option. wlGetReduce() creates the dialog, load() sets the starting choice, and the
 * handlers then keep m_percent and the caption in step with what is clicked or typed. ZoomRatio
 * does the conversions between option, text and percentage; a result of 0 from boxPercent() is
 * treated as unusable text. Only cmdOK_Click() sets m_confirmed, so any other way out of the
 * dialog leaves the caller's value alone.
 */
#include "dialogs/frmreduceratio.h"
#include "dialogs/dialogbuttons.h"

#include "dialogs/zoomratio.h"
#include "shell/message.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

frmReduceRatio::frmReduceRatio(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmReduceRatio"));
    setWindowTitle(QStringLiteral("비율 입력"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *frame = new QGroupBox(this);
    auto *group = new QButtonGroup(this);
    const QStringList captions = ZoomRatio::options();
    auto *grid = new QGridLayout(frame);
    // The index serves as position in optRatio, as button id and as place in the captions, so
    // options() must give a caption for every button in this same order.
    for (int i = 0; i < int(optRatio.size()); ++i) {
        auto *option = new QRadioButton(captions[i], frame);
        option->setObjectName(QStringLiteral("optRatio%1").arg(i));
        group->addButton(option, i);
        optRatio[size_t(i)] = option;
        // Two columns: 100, 150, 200 | 75, 50, 25; "기타" with its box below.
        if (i < ZoomRatio::Other)
            grid->addWidget(option, i % 3, i / 3);
    }
    txtRatio = new QLineEdit(frame);
    txtRatio->setObjectName(QStringLiteral("txtRatio"));
    txtRatio->setMaxLength(12);
    txtRatio->setAlignment(Qt::AlignRight);
    auto *otherRow = new QHBoxLayout;
    otherRow->addWidget(optRatio[ZoomRatio::Other]);
    otherRow->addWidget(txtRatio);
    grid->addLayout(otherRow, 3, 0, 1, 2);

    auto *currentCaption = new QLabel(QStringLiteral("현재 비율 :"), this);
    lblRatio = new QLabel(this);
    lblRatio->setObjectName(QStringLiteral("lblRatio"));
    auto *currentRow = new QHBoxLayout;
    currentRow->addWidget(currentCaption);
    currentRow->addWidget(lblRatio);
    currentRow->addStretch();

    // okCancelColumn() receives the addresses of both pointers, and they must be filled before the
    // connections below use them.
    QVBoxLayout *buttons = okCancelColumn(this, &cmdOK, &cmdCancel);

    auto *left = new QVBoxLayout;
    left->addLayout(currentRow);
    left->addWidget(frame);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(buttons);
    // The window follows its layout's size hint and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // idClicked and textEdited report user actions only. setChecked() and setText() called from
    // code do not run these handlers, which is why the methods below set m_percent themselves.
    connect(group, &QButtonGroup::idClicked, this, &frmReduceRatio::optRatio_Click);
    connect(txtRatio, &QLineEdit::textEdited, this, &frmReduceRatio::txtRatio_Change);
    connect(cmdOK, &QPushButton::clicked, this, &frmReduceRatio::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmReduceRatio::load(double viewScale)
{
    m_confirmed = false;
    const int option = ZoomRatio::optionFor(viewScale);
    optRatio[size_t(option)]->setChecked(true);
    if (option == ZoomRatio::Other) {
        txtRatio->setText(ZoomRatio::otherText(viewScale));
        m_percent = ZoomRatio::boxPercent(txtRatio->text());
    } else {
        m_percent = ZoomRatio::optionPercent(option);
    }
    // The box accepts input only while its own option is selected; optRatio_Click() keeps the same
    // rule.
    txtRatio->setEnabled(option == ZoomRatio::Other);
    showPercent();
}

void frmReduceRatio::optRatio_Click(int index)
{
    if (index != ZoomRatio::Other) {
        m_percent = ZoomRatio::optionPercent(index);
        txtRatio->setEnabled(false);
    } else {
        m_percent = ZoomRatio::boxPercent(txtRatio->text());
        // The box may have no usable text yet, as load() fills it only for a zoom outside the
        // fixed options. The fallback text is then read back through boxPercent(), so box and
        // m_percent agree.
        if (m_percent == 0) {
            txtRatio->setText(ZoomRatio::fallbackText());
            m_percent = ZoomRatio::boxPercent(txtRatio->text());
        }
        txtRatio->setEnabled(true);
        txtRatio->setFocus();
        txtRatio->selectAll();
    }
    showPercent();
}

void frmReduceRatio::txtRatio_Change()
{
    // The caption follows what is typed while it reads as a zoom.
    const int typed = ZoomRatio::boxPercent(txtRatio->text());
    // Half-typed or unusable text leaves the last good percentage in m_percent and in the caption.
    if (typed > 0) {
        m_percent = typed;
        showPercent();
    }
}

void frmReduceRatio::showPercent()
{
    lblRatio->setText(QString::number(m_percent) + QLatin1Char('%'));
}

void frmReduceRatio::cmdOK_Click()
{
    if (optRatio[ZoomRatio::Other]->isChecked()) {
        // The box is read again here because txtRatio_Change() ignores unusable text, so m_percent
        // could still hold an earlier value than the one on screen.
        const int typed = ZoomRatio::boxPercent(txtRatio->text());
        if (typed == 0) {
            showMessage(MessageIcon::Warning, ZoomRatio::errorTitle(), ZoomRatio::errorText());
            // The dialog stays open and unconfirmed, with the replacement selected so that typing
            // overwrites it.
            txtRatio->setText(ZoomRatio::fallbackText());
            txtRatio->setFocus();
            txtRatio->selectAll();
            return;
        }
        m_percent = typed;
    }
    m_confirmed = true;
    accept();
}

bool wlGetReduce(QWidget *parent, float ReduceRatio, int &percent)
{
    frmReduceRatio dialog(parent);
    dialog.load(ReduceRatio);
    dialog.exec();
    // percent is written only after a confirmation.
    if (!dialog.confirmed())
        return false;
    percent = dialog.percent();
    return true;
}
