/*
 * Builds a small dialog of checkable entries and turns the user's choice into one comma-joined
 * string. MSelList runs it modally and reads the checks only after it was accepted, so callers
 * need not handle the dialog themselves.
 */
#include "listmanager/frmmsellist.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

frmMSelList::frmMSelList(const QStringList &ListStr, const QString &vTitle, QWidget *parent)
    : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("frmMSelList"));
    setWindowTitle(vTitle);
    lstList = new QListWidget(this);
    lstList->setObjectName(QStringLiteral("lstList"));
    for (const QString &entry : ListStr) {
        // Empty entries get no row, so list rows may not match indexes in ListStr.
        if (entry.isEmpty())
            continue;
        auto *item = new QListWidgetItem(entry, lstList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // An item shows a check box only once it has a check state; the flag alone is not enough.
        item->setCheckState(Qt::Unchecked);
    }
    cmdOK = new QPushButton(QStringLiteral("확인"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("취소"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lstList, 1);
    layout->addLayout(buttons);
    resize(260, 300);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// With A and C checked out of A, B, C this gives "A,C". Commas inside an entry are not escaped, so
// such an entry cannot be told from two.
QString frmMSelList::checkedText() const
{
    QStringList checked;
    for (int i = 0; i < lstList->count(); ++i)
        if (lstList->item(i)->checkState() == Qt::Checked)
            checked << lstList->item(i)->text();
    return checked.join(QLatin1Char(','));
}

QString MSelList(const QStringList &ListStr, const QString &vTitle, QWidget *parent)
{
    frmMSelList dialog(ListStr, vTitle, parent);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.checkedText();
}
