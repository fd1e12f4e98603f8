/*
 * Shows a small pick list and returns the chosen entry as text or as a row number in text form. A
 * click and Enter both go through pick(), which records the entry and then closes the dialog,
 * unless the view is -1, where the list stays open for further picks.
 */
#include "listdata/frmsellist.h"

#include <QEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QVBoxLayout>

frmSelList::frmSelList(const QStringList &ListStr, const QString &vTitle, int vView, QWidget *parent)
    : QDialog(parent, Qt::Tool), m_view(vView)
{
    setObjectName(QStringLiteral("frmSelList"));
    setWindowTitle(vTitle);
    lstList = new QListWidget(this);
    lstList->setObjectName(QStringLiteral("lstList"));
    lstList->setFont(QFont(QStringLiteral("굴림체"), 9));
    // Empty entries are left out, and the index counts the rows shown: with "A", "", "B", picking
    // "B" gives 1, not 2.
    for (const QString &entry : ListStr)
        if (!entry.isEmpty())
            lstList->addItem(entry);
    if (lstList->count() > 0)
        lstList->setCurrentRow(0);
    // The filter sees Enter and Escape before the list widget handles them.
    lstList->installEventFilter(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(lstList);
    resize(260, 220);
    connect(lstList, &QListWidget::itemClicked, this, &frmSelList::pick);
}

void frmSelList::pick(QListWidgetItem *item)
{
    if (!item)
        return;
    m_index = lstList->row(item);
    m_text = item->text();
    if (m_view != -1)
        accept();
}

bool frmSelList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lstList && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            pick(lstList->currentItem());
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            if (m_view != -1)
                reject();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmSelList::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmSelList::changeEvent(QEvent *event)
{
    // A pick list that loses the focus has been left.
    if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow())
        reject();
    QDialog::changeEvent(event);
}

QString SelectListDialog(
    const QStringList &ListStr, bool RetStr, const QString &vTitle, int vView, QWidget *parent)
{
    frmSelList dialog(ListStr, vTitle, vView, parent);
    dialog.exec();
    if (RetStr)
        return dialog.pickedText();
    // A negative index is returned as "0", the same text as for the first row.
    return QString::number(qMax(dialog.pickedIndex(), 0));
}
