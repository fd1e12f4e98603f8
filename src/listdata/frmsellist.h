#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;
class QListWidgetItem;

// The pick list: a small tool window holding one list. A click or Enter picks the
// selected entry and closes the window (unless vView is -1); Esc, or the window losing
// the focus, closes it without a pick.
class frmSelList : public QDialog
{
    Q_OBJECT
public:
    frmSelList(const QStringList &ListStr, const QString &vTitle, int vView, QWidget *parent = nullptr);

    // The picked entry; -1 and empty text when nothing was picked.
    int pickedIndex() const { return m_index; }
    QString pickedText() const { return m_text; }

    QListWidget *lstList = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void pick(QListWidgetItem *item);

    int m_view = 0;
    int m_index = -1;
    QString m_text;
};

// Shows the pick list modal; the picked text when RetStr is true (empty when nothing
// was picked), otherwise the picked index as decimal text ("0" when nothing was picked).
QString SelectListDialog(
    const QStringList &ListStr, bool RetStr, const QString &vTitle, int vView, QWidget *parent = nullptr);
