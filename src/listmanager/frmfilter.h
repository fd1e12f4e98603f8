#pragma once

#include <QDialog>
#include <QString>

class ListManagerSession;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

// "레코드 선택": builds the list's filter as a list of conditions on single fields joined
// by OR or AND. Modal; rebuilt from the current filter each time.
class frmFilter : public QDialog
{
    Q_OBJECT
public:
    frmFilter(const QString &vFilter, const ListManagerSession *session, QWidget *parent = nullptr);

    // "골라냅니다" and "선택된 조건    삭제".
    void addCondition();
    void deleteCondition();
    // The conditions joined, as the filter.
    QString filterText() const;

    QComboBox *cboField = nullptr;
    QLineEdit *txtValue = nullptr;
    QRadioButton *optEqual = nullptr, *optAtMost = nullptr, *optAtLeast = nullptr;
    QRadioButton *optOr = nullptr, *optAnd = nullptr;
    QPushButton *cmdAdd = nullptr;
    QListWidget *lstCondition = nullptr;
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmdOK = nullptr, *cmdCancel = nullptr;

private:
    void updateControls();

    const ListManagerSession *m_session;
};

// wlRSFilter: the record selection window on vFilter; the new filter after "확인"
// (empty: no selection), "없다" when the user cancelled or closed the window.
QString wlRSFilter(const QString &vFilter, const ListManagerSession *session, QWidget *parent = nullptr);
