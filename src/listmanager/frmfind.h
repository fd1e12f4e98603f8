#pragma once

#include <QDialog>

class ListManagerSession;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "찾기": a small tool window beside the list manager (not modal) that moves the list
// manager to the next record meeting one condition on one field. A changed text or
// comparison starts the next search from the first record again.
class frmFind : public QDialog
{
    Q_OBJECT
public:
    frmFind(ListManagerSession *session, QWidget *parent = nullptr);

    // "찾습니다(Enter)".
    void findNow();
    // Whether the next search starts from the first record.
    bool restart() const { return m_restart; }

    QComboBox *cboField = nullptr;
    QLineEdit *txtFind = nullptr;
    QRadioButton *optEqual = nullptr, *optSmaller = nullptr, *optLarger = nullptr, *optContain = nullptr;
    QPushButton *cmdFind = nullptr;
    QPushButton *cmdClose = nullptr;

private:
    ListManagerSession *m_session;
    bool m_restart = false;
};
