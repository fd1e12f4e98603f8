#pragma once

#include "postal/zipbook.h"

#include <QDialog>
#include <QHash>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// "우편번호 관리": the postal-code book as a tree of provinces, districts and
// addresses. A node's children are read when it is first opened or clicked, so the
// window never holds more of the table than the user has looked at. Find, add (through
// frmZipAdd) and delete work on the book's own connection to ZIP.MDB.
class frmZipManager : public QDialog
{
    Q_OBJECT
public:
    // Shows the book of the postal database at path, modally.
    static void ShowBook(QWidget *parent, const QString &path);

    explicit frmZipManager(QWidget *parent = nullptr);
    // Opens the database and creates the province nodes; false (the message shown)
    // when it cannot be read.
    bool load(const QString &path);

    QFrame *fraAddress = nullptr;
    QLabel *lblAddress = nullptr;
    QTreeWidget *tvwZip = nullptr;
    QFrame *fraCommands = nullptr;
    QLineEdit *txtZipFind = nullptr;
    QPushButton *cmdFind = nullptr, *cmdAdd = nullptr, *cmdDelete = nullptr, *cmdClose = nullptr;

    ZipBook &book() { return m_book; }
    // The node of a district ("province" + "district") or a leaf (its code), when loaded.
    QTreeWidgetItem *districtNode(const QString &province, const QString &district) const;
    QTreeWidgetItem *leafNode(const ZipRow &row) const;
    static ZipRow rowOf(const QTreeWidgetItem *leaf);

    void Find();
    void Add();
    void Delete();

private:
    void loadChildren(QTreeWidgetItem *node);
    QTreeWidgetItem *addLeaf(QTreeWidgetItem *district, const ZipRow &row);
    void nodeClicked(QTreeWidgetItem *node);
    void showAddress(const QTreeWidgetItem *leaf);
    void reportFailure(const QString &title, const DbError &error);

    ZipBook m_book;
    QHash<QString, QTreeWidgetItem *> m_districts; // by province + district
};
