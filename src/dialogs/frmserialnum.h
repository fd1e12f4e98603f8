#pragma once

#include "designer/rtfmarkup.h"

#include <QDialog>
#include <QString>

#include <array>

class QLineEdit;
class QPushButton;
class QRadioButton;
class UpDownControl;

// "일련번호 입력": start, fixed text before and after, increment, length and fill of a
// serial number. The length box shows the whole serial number's length (number part,
// prefix and suffix); what is stored is the number part's length.
class frmSerialNum : public QDialog
{
    Q_OBJECT
public:
    explicit frmSerialNum(QWidget *parent = nullptr);

    void load(const SerialNumberFields &fields);
    bool confirmed() const { return m_confirmed; }
    // The confirmed values (the loaded ones until then). The start is kept as the
    // shortest decimal text of its number.
    SerialNumberFields result() const { return m_result; }

    // "확인(&O)": checks the length and the numbers; closes the dialog when they hold.
    void cmdOK_Click();

    QLineEdit *txtStart = nullptr;
    QLineEdit *txtPreStatic = nullptr;
    QLineEdit *txtNxtStatic = nullptr;
    QLineEdit *txtIncrease = nullptr;
    UpDownControl *udIncrease = nullptr;
    QLineEdit *txtLength = nullptr;
    UpDownControl *udLength = nullptr;
    // No fill, blanks, zeros.
    std::array<QRadioButton *, 3> optFill {};
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

private:
    void pairNumberBox(QLineEdit *box, UpDownControl *upDown);

    bool m_loading = false;
    // Set while a typed number moves the up-down control, so that the control does not
    // rewrite what is being typed ("1." would lose its point).
    bool m_typing = false;
    bool m_confirmed = false;
    SerialNumberFields m_result;
};

// Runs the dialog over parent. The values go in and come out; after a cancel they are
// the values that went in. True when the user confirmed.
bool snGetSerialNum(QWidget *parent, QString &vPreStatic, QString &vStart, QString &vNxtStatic,
    qint32 &vIncrease, qint16 &vIncreaseLen, qint16 &vIncreaseType);
bool snGetSerialNum(QWidget *parent, SerialNumberFields *fields);
