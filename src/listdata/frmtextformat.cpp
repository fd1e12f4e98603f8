/*
 * Lets the user say how a delimited text is split and whether its first line holds names.
 * wlGetSepTextDialog fills the controls through setChoice, runs the dialog and reads the answer
 * back from the same controls, which are the only place the choice is kept. Each way of closing
 * passes through done, which can refuse, so the caller gets a complete choice.
 */
#include "listdata/frmtextformat.h"

#include "shell/message.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

frmTextformat::frmTextformat(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTextformat"));
    setWindowTitle(QStringLiteral("테이터의 구분자 선택"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    fraSep = new QGroupBox(QStringLiteral("필드 구분 문자"), this);
    optTab = new QRadioButton(QStringLiteral("탭"), fraSep);
    optTab->setObjectName(QStringLiteral("optTab"));
    optComma = new QRadioButton(QStringLiteral("콤마"), fraSep);
    optComma->setObjectName(QStringLiteral("optComma"));
    optUser = new QRadioButton(QStringLiteral("사용자구분자"), fraSep);
    optUser->setObjectName(QStringLiteral("optUser"));
    txtSep = new QLineEdit(fraSep);
    txtSep->setObjectName(QStringLiteral("txtSep"));
    txtSep->setMaxLength(1);
    txtSep->setFixedWidth(40);
    optTab->setChecked(true);

    auto *sepLayout = new QGridLayout(fraSep);
    sepLayout->addWidget(optTab, 0, 0);
    sepLayout->addWidget(optComma, 1, 0);
    sepLayout->addWidget(optUser, 2, 0);
    sepLayout->addWidget(txtSep, 2, 1, Qt::AlignLeft);
    sepLayout->setColumnStretch(2, 1);

    chkHeader = new QCheckBox(QStringLiteral("첫번째를 필드이름으로 "), this);
    chkHeader->setObjectName(QStringLiteral("chkHeader"));
    cmdOK = new QPushButton(QStringLiteral("확인(&C)"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(chkHeader);
    bottom->addStretch(1);
    bottom->addWidget(cmdOK);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fraSep);
    layout->addLayout(bottom);
    setFixedSize(sizeHint().expandedTo(QSize(300, 0)));

    connect(optTab, &QRadioButton::toggled, this, &frmTextformat::updateSeparatorBox);
    connect(optComma, &QRadioButton::toggled, this, &frmTextformat::updateSeparatorBox);
    connect(optUser, &QRadioButton::toggled, this, &frmTextformat::updateSeparatorBox);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    // The tab button was checked before the signals were connected, so the box is brought into its
    // disabled state by hand.
    updateSeparatorBox();
}

void frmTextformat::updateSeparatorBox()
{
    txtSep->setEnabled(optUser->isChecked());
    if (optUser->isChecked())
        txtSep->setFocus();
}

void frmTextformat::setChoice(int delimit, const QString &separator, bool header)
{
    txtSep->setText(delimit == 2 ? separator : QString());
    (delimit == 2 ? optUser : delimit == 1 ? optComma : optTab)->setChecked(true);
    chkHeader->setChecked(header);
    // A button that was already checked sends no toggled signal, so the box is updated here as
    // well.
    updateSeparatorBox();
}

int frmTextformat::delimitKind() const
{
    return optUser->isChecked() ? 2 : optComma->isChecked() ? 1 : 0;
}

// Gives whatever the box holds even when tab or comma is chosen, for instance a character typed
// before switching back, so it has a meaning only while delimitKind() is 2.
QString frmTextformat::separator() const
{
    return txtSep->text();
}

bool frmTextformat::header() const
{
    return chkHeader->isChecked();
}

void frmTextformat::done(int result)
{
    // The button, the close box and Esc all take the choice; an empty separator of
    // the user's kind keeps the window open.
    if (delimitKind() == 2 && txtSep->text().isEmpty()) {
        showMessage(MessageIcon::Critical, QString(), QStringLiteral("사용자 구분자가 입력되지 않았습니다."));
        txtSep->setFocus();
        // Returning without QDialog::done leaves exec() running, so the user has to type a
        // character or pick another kind.
        return;
    }
    QDialog::done(result);
}

void wlGetSepTextDialog(int *vDelimit, QString *vSepChr, bool *vHeader, QWidget *parent)
{
    frmTextformat dialog(parent);
    dialog.setChoice(*vDelimit, *vSepChr, *vHeader);
    // The result code is ignored because accepting and rejecting both deliver the choice.
    dialog.exec();
    *vDelimit = dialog.delimitKind();
    *vSepChr = dialog.separator();
    *vHeader = dialog.header();
}
