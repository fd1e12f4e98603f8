#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

// The multiple-choice list: every entry with a check box, "확인" and "취소".
class frmMSelList : public QDialog
{
    Q_OBJECT
public:
    frmMSelList(const QStringList &ListStr, const QString &vTitle, QWidget *parent = nullptr);

    // The checked entries in list order, joined by ",".
    QString checkedText() const;

    QListWidget *lstList = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
};

// MSelList: the checked entries joined by "," after "확인"; empty after "취소", after
// closing the window otherwise, or when nothing was checked.
QString MSelList(const QStringList &ListStr, const QString &vTitle, QWidget *parent = nullptr);
