#pragma once

#include "postal/zipbook.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

// "우편번호 추가": the five values of a new row of the postal-code book. The values are
// checked before the window closes: a code of three digits, "-" and three digits, a
// district and a town.
class frmZipAdd : public QDialog
{
    Q_OBJECT
public:
    // provinces fill the drop-down (the first is chosen). True with the row when the
    // user confirmed; false on "취소".
    static bool NewZip(QWidget *parent, const QStringList &provinces, ZipRow *row);

    QComboBox *cboProvince = nullptr;
    QLineEdit *txtDistrict = nullptr;
    QLineEdit *txtTown = nullptr;
    QLineEdit *txtDetail = nullptr;
    QLineEdit *txtCode = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

    // Why the values cannot be a row of the book (empty when they can); *focus the
    // box to mend.
    static QString check(const ZipRow &row, int *field = nullptr);

private:
    explicit frmZipAdd(QWidget *parent);
    ZipRow row() const;
    void confirm();
};
