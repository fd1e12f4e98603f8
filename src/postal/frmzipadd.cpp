/*
 * Asks for a new postal-code row in a modal window and lets it close with OK only when the values
 * pass check(). NewZip() fills the provinces, runs the window and copies the row out; the OK
 * button goes to confirm(), which reads the boxes through row(), has them checked and, on a
 * failure, shows the reason and puts the focus on the box to mend. check() names that box by
 * number, and the array in confirm() must keep the same order.
 */
#include "postal/frmzipadd.h"

#include "shell/message.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {
// The sizes of the table's fields (Zip2, Zip3, Zip4).
constexpr int kDistrictSize = 50;
constexpr int kTownSize = 50;
constexpr int kDetailSize = 255;
} // namespace

frmZipAdd::frmZipAdd(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmZipAdd"));
    setWindowTitle(QStringLiteral("우편번호 추가"));
    auto *v = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    cboProvince = new QComboBox(this);
    cboProvince->setObjectName(QStringLiteral("cboProvince"));
    txtDistrict = new QLineEdit(this);
    txtDistrict->setObjectName(QStringLiteral("txtDistrict"));
    txtDistrict->setMaxLength(kDistrictSize);
    txtTown = new QLineEdit(this);
    txtTown->setObjectName(QStringLiteral("txtTown"));
    txtTown->setMaxLength(kTownSize);
    txtDetail = new QLineEdit(this);
    txtDetail->setObjectName(QStringLiteral("txtDetail"));
    txtDetail->setMaxLength(kDetailSize);
    txtCode = new QLineEdit(this);
    txtCode->setObjectName(QStringLiteral("txtCode"));
    // Seven characters are exactly the length of a code such as "123-456".
    txtCode->setMaxLength(7);
    txtCode->setPlaceholderText(QStringLiteral("000-000"));
    form->addRow(QStringLiteral("시/도"), cboProvince);
    form->addRow(QStringLiteral("시/군/구"), txtDistrict);
    form->addRow(QStringLiteral("동/읍/면"), txtTown);
    form->addRow(QStringLiteral("건물/기타"), txtDetail);
    form->addRow(QStringLiteral("우편번호"), txtCode);
    v->addLayout(form);
    auto *buttons = new QHBoxLayout;
    cmdOK = new QPushButton(QStringLiteral("확인"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("취소"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    v->addLayout(buttons);
    setMinimumWidth(340);
    connect(cmdOK, &QPushButton::clicked, this, &frmZipAdd::confirm);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The code comes first, as zip0, although its box is last in the form. Typed values are trimmed,
// so a box holding only spaces counts as empty in check().
ZipRow frmZipAdd::row() const
{
    return {txtCode->text().trimmed(), cboProvince->currentText(), txtDistrict->text().trimmed(),
        txtTown->text().trimmed(), txtDetail->text().trimmed()};
}

QString frmZipAdd::check(const ZipRow &row, int *field)
{
    // "123-456" passes, while "123456" and "12-3456" do not.
    static const QRegularExpression code(QStringLiteral("^\\d{3}-\\d{3}$"));
    // Stores the number of the faulty value, if the caller wants it, and passes the message
    // through, so each test below is a single return.
    auto bad = [field](int which, const QString &why) {
        if (field)
            *field = which;
        return why;
    };
    // The tests follow the form from top to bottom, so the first box in need of mending is
    // reported. The detail text, zip4, is optional and is not tested.
    if (row.zip1.isEmpty())
        return bad(1, QStringLiteral("시/도를 선택하세요."));
    if (row.zip2.isEmpty())
        return bad(2, QStringLiteral("시/군/구를 입력하세요."));
    if (row.zip3.isEmpty())
        return bad(3, QStringLiteral("동/읍/면을 입력하세요."));
    if (!code.match(row.zip0).hasMatch())
        return bad(0, QStringLiteral("우편번호는 123-456처럼 숫자 세 자리, '-', 숫자 세 자리로 입력하세요."));
    return QString();
}

void frmZipAdd::confirm()
{
    int field = 0;
    const QString why = check(row(), &field);
    if (why.isEmpty()) {
        accept();
        return;
    }
    showMessage(MessageIcon::Information, windowTitle(), why);
    // Indexed by check()'s numbers: 0 is the code, 1 the province, 2 the district and 3 the town.
    // A missing town gives 3 and focuses txtTown.
    QWidget *boxes[] = {txtCode, cboProvince, txtDistrict, txtTown};
    boxes[qBound(0, field, 3)]->setFocus();
}

bool frmZipAdd::NewZip(QWidget *parent, const QStringList &provinces, ZipRow *row)
{
    frmZipAdd dialog(parent);
    dialog.cboProvince->addItems(provinces);
    // With no provinces nothing is selected; the province then stays empty, check() refuses the
    // row, and the window can only be cancelled.
    dialog.cboProvince->setCurrentIndex(provinces.isEmpty() ? -1 : 0);
    // On cancel, the caller's row is left untouched.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *row = dialog.row();
    return true;
}
