#pragma once

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "테이터의 구분자 선택": how a text list separates its fields (tab, comma or the
// user's character) and whether its first line holds the field names. It has no
// cancel: closing it in any way takes the choice, unless the user's separator is empty.
class frmTextformat : public QDialog
{
    Q_OBJECT
public:
    explicit frmTextformat(QWidget *parent = nullptr);

    // The choice shown when the dialog opens (what the file looks like).
    void setChoice(int delimit, const QString &separator, bool header);
    int delimitKind() const; // 0 tab, 1 comma, 2 the user's separator
    QString separator() const;
    bool header() const;

    QGroupBox *fraSep = nullptr;
    QRadioButton *optTab = nullptr;
    QRadioButton *optComma = nullptr;
    QRadioButton *optUser = nullptr;
    QLineEdit *txtSep = nullptr;
    QCheckBox *chkHeader = nullptr;
    QPushButton *cmdOK = nullptr;

    void done(int result) override;

private:
    void updateSeparatorBox();
};

// Shows the dialog modal, proposing the values passed in, and returns the choice.
void wlGetSepTextDialog(int *vDelimit, QString *vSepChr, bool *vHeader, QWidget *parent = nullptr);
