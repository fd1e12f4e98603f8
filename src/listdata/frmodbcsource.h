#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;

// "ODBC 데이타 원본 선택": the data sources unixODBC knows (odbc.ini of the user and
// of the system), to open one as a list. Its tables are chosen afterwards in the
// table choice.
class frmOdbcSource : public QDialog
{
    Q_OBJECT
public:
    explicit frmOdbcSource(QWidget *parent = nullptr);

    QString chosenSource() const;

    QTreeWidget *lstSources = nullptr;
    QLabel *lblNone = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

private:
    void updateButtons();
};

// Shows the dialog; the chosen data source name, or empty text on cancel.
QString askOdbcDataSourceDialog(QWidget *parent = nullptr);
