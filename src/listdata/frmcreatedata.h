#pragma once

#include "listdata/newlist.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// "필드 만들기": the fields of a new list, named one after another, put in order, and
// the list database made from them.
class frmCreateData : public QDialog
{
    Q_OBJECT
public:
    frmCreateData(const QString &path, QWidget *parent = nullptr);

    // True once the list database was created ("확인" and CreateListDatabase worked).
    bool created() const { return m_created; }
    const NewListFields &fields() const { return m_fields; }

    void cmdAdd_Click();
    void cmdDelete_Click();
    void cmdUp_Click();
    void cmdDown_Click();
    void cmdOK_Click();

    QLabel *lblPath = nullptr;
    QLineEdit *txtField = nullptr;
    QComboBox *cboType = nullptr;
    QListWidget *lstField = nullptr;
    QPushButton *cmdAdd = nullptr;
    QPushButton *cmdUp = nullptr;
    QPushButton *cmdDown = nullptr;
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

private:
    void refill(int selected);

    QString m_path;
    NewListFields m_fields;
    bool m_created = false;
};

// CreateDB: asks for the file (wlGetNewDataFileName) and shows frmCreateData modal;
// true when a list database was created.
bool CreateDB(QWidget *parent);

// Connects the new-list command's windows: the save dialog and CreateDB.
void installNewListDialogs();
