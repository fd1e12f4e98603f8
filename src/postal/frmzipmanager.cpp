/*
 * Shows a ZipBook as a tree and keeps the two in step while the user browses, searches, adds and
 * deletes. load() must succeed first: it opens the book and fills the top level, and
 * loadChildren() adds the lower levels from the table as they are needed. Nodes carry their level
 * and state as item data, from which the other methods decide what to do with them. m_districts
 * points at district nodes the tree owns, so its entries have to go whenever their nodes do.
 */
#include "postal/frmzipmanager.h"

#include "postal/frmzipadd.h"
#include "shell/message.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Item data: the level (1 province, 2 district, 3 address), the node's key, whether its
// children were read, and for an address the row it shows.
constexpr int kLevel = Qt::UserRole;
constexpr int kKey = Qt::UserRole + 1;
constexpr int kLoaded = Qt::UserRole + 2;
constexpr int kRow = Qt::UserRole + 3;

int levelOf(const QTreeWidgetItem *node)
{
    return node ? node->data(0, kLevel).toInt() : 0;
}

// The caller puts the node into the tree, which then owns it. Levels 1 and 2 get a forced expand
// arrow, because they start without children and could not be opened otherwise. The key is the
// province, province + district, or the address's code.
QTreeWidgetItem *newNode(const QString &text, const QString &key, int level)
{
    auto *node = new QTreeWidgetItem(QStringList{text});
    node->setData(0, kLevel, level);
    node->setData(0, kKey, key);
    node->setData(0, kLoaded, false);
    if (level < 3)
        node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return node;
}
} // namespace

frmZipManager::frmZipManager(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmZipManager"));
    setWindowTitle(QStringLiteral("우편번호 관리"));
    setSizeGripEnabled(true);
    auto *v = new QVBoxLayout(this);
    v->setSpacing(2); // 30 twips between the frames and the tree

    fraAddress = new QFrame(this);
    fraAddress->setObjectName(QStringLiteral("fraAddress"));
    fraAddress->setFrameShape(QFrame::StyledPanel);
    auto *top = new QHBoxLayout(fraAddress);
    lblAddress = new QLabel(fraAddress);
    lblAddress->setObjectName(QStringLiteral("lblAddress"));
    lblAddress->setTextFormat(Qt::PlainText);
    lblAddress->setMinimumHeight(lblAddress->fontMetrics().height() + 6);
    lblAddress->setTextInteractionFlags(Qt::TextSelectableByMouse);
    top->addWidget(lblAddress, 1);
    v->addWidget(fraAddress);

    tvwZip = new QTreeWidget(this);
    tvwZip->setObjectName(QStringLiteral("tvwZip"));
    tvwZip->setHeaderHidden(true);
    tvwZip->setColumnCount(1);
    tvwZip->setUniformRowHeights(true);
    tvwZip->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    v->addWidget(tvwZip, 1);

    fraCommands = new QFrame(this);
    fraCommands->setObjectName(QStringLiteral("fraCommands"));
    fraCommands->setFrameShape(QFrame::StyledPanel);
    auto *bottom = new QHBoxLayout(fraCommands);
    txtZipFind = new QLineEdit(fraCommands);
    txtZipFind->setObjectName(QStringLiteral("txtZipFind"));
    txtZipFind->setPlaceholderText(QStringLiteral("동/읍/면 또는 건물 이름"));
    auto button = [this](const QString &name, const QString &text) {
        auto *b = new QPushButton(text, fraCommands);
        b->setObjectName(name);
        // Buttons in a QDialog are auto-default, so Return in txtZipFind would also press one of
        // them; with this off it only runs Find() through returnPressed.
        b->setAutoDefault(false);
        return b;
    };
    cmdFind = button(QStringLiteral("cmdFind"), QStringLiteral("찾기(&F)"));
    cmdAdd = button(QStringLiteral("cmdAdd"), QStringLiteral("추가(&A)"));
    cmdDelete = button(QStringLiteral("cmdDelete"), QStringLiteral("삭제(&D)"));
    cmdClose = button(QStringLiteral("cmdClose"), QStringLiteral("닫기(&C)"));
    bottom->addWidget(txtZipFind, 1);
    for (QPushButton *b : {cmdFind, cmdAdd, cmdDelete, cmdClose})
        bottom->addWidget(b);
    v->addWidget(fraCommands);
    cmdFind->setEnabled(false);
    cmdDelete->setEnabled(false);
    resize(520, 560);

    connect(tvwZip, &QTreeWidget::itemExpanded, this, &frmZipManager::loadChildren);
    connect(tvwZip, &QTreeWidget::itemClicked, this, &frmZipManager::nodeClicked);
    // Arrow keys change the current item without a click, so the caption and the Delete button
    // follow this signal. node is null when no current item is left; levelOf() then gives 0.
    connect(tvwZip, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *node) {
        cmdDelete->setEnabled(node != nullptr);
        if (levelOf(node) == 3)
            showAddress(node);
    });
    connect(txtZipFind, &QLineEdit::textChanged, this,
        [this](const QString &text) { cmdFind->setEnabled(!text.trimmed().isEmpty()); });
    connect(txtZipFind, &QLineEdit::returnPressed, this, &frmZipManager::Find);
    connect(cmdFind, &QPushButton::clicked, this, &frmZipManager::Find);
    connect(cmdAdd, &QPushButton::clicked, this, &frmZipManager::Add);
    connect(cmdDelete, &QPushButton::clicked, this, &frmZipManager::Delete);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
}

bool frmZipManager::load(const QString &path)
{
    DbError error;
    if (!m_book.open(path, &error)) {
        showMessage(MessageIcon::Critical, windowTitle(),
            QStringLiteral("우편번호 데이타베이스를 열 수 없습니다.") + QStringLiteral("\r\n") + path
                + QStringLiteral("\r\n") + error.description);
        return false;
    }
    // clear() deletes the nodes, so the pointers in m_districts are stale from here and must go
    // before anything looks up a district.
    tvwZip->clear();
    m_districts.clear();
    for (const QString &province : m_book.provinces())
        tvwZip->addTopLevelItem(newNode(province, province, 1));
    if (m_book.isReadOnly())
        setWindowTitle(windowTitle() + QStringLiteral(" (읽기 전용)"));
    return true;
}

void frmZipManager::ShowBook(QWidget *parent, const QString &path)
{
    frmZipManager window(parent);
    if (window.load(path))
        window.exec();
}

void frmZipManager::reportFailure(const QString &title, const DbError &error)
{
    showMessage(MessageIcon::Critical, title,
        QStringLiteral("우편번호 데이타베이스를 바꾸지 못했습니다.") + QStringLiteral("\r\n") + error.description);
}

// A node's children are read once, from the rows of its province or district.
void frmZipManager::loadChildren(QTreeWidgetItem *node)
{
    const int level = levelOf(node);
    // Null and address nodes have nothing to read, and a node read before is left alone, so a
    // click, an expansion, Find() and Add() may all come here for the same node.
    if (level == 0 || level == 3 || node->data(0, kLoaded).toBool())
        return;
    node->setData(0, kLoaded, true);
    DbError error;
    QList<QTreeWidgetItem *> children;
    if (level == 1) {
        const QString province = node->text(0);
        // Each district enters m_districts together with its node, since districtNode() looks only
        // there. Province "A" with district "B" gets the key "AB".
        for (const QString &district : m_book.districts(province, &error)) {
            QTreeWidgetItem *child = newNode(district, province + district, 2);
            m_districts.insert(province + district, child);
            children << child;
        }
    } else {
        // Districts of different provinces can have the same name, so the query needs the province
        // too. It comes from the parent, so a district node must be in the tree before it is
        // passed here.
        const QString province = node->parent()->text(0);
        for (const ZipRow &row : m_book.addresses(province, node->text(0), &error)) {
            QTreeWidgetItem *leaf = newNode(ZipBook::leafText(row), row.zip0, 3);
            leaf->setData(0, kRow, QStringList{row.zip0, row.zip1, row.zip2, row.zip3, row.zip4});
            children << leaf;
        }
    }
    // What was read before a failure stays.
    node->addChildren(children);
    // Nothing was read, so the forced arrow goes. This policy brings it back by itself once Add()
    // puts a child under the node.
    if (children.isEmpty())
        node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    Q_UNUSED(error);
}

QTreeWidgetItem *frmZipManager::addLeaf(QTreeWidgetItem *district, const ZipRow &row)
{
    QTreeWidgetItem *leaf = newNode(ZipBook::leafText(row), row.zip0, 3);
    leaf->setData(0, kRow, QStringList{row.zip0, row.zip1, row.zip2, row.zip3, row.zip4});
    district->addChild(leaf);
    return leaf;
}

// Reads the five strings in the order loadChildren() and addLeaf() stored them. value() gives an
// empty string for a missing position, so a null leaf yields a row of five empty fields.
ZipRow frmZipManager::rowOf(const QTreeWidgetItem *leaf)
{
    const QStringList v = leaf ? leaf->data(0, kRow).toStringList() : QStringList();
    return {v.value(0), v.value(1), v.value(2), v.value(3), v.value(4)};
}

QTreeWidgetItem *frmZipManager::districtNode(const QString &province, const QString &district) const
{
    return m_districts.value(province + district);
}

// Compares whole rows, because several addresses can share a code. Null means no district node, a
// district not read yet, or no such address in it.
QTreeWidgetItem *frmZipManager::leafNode(const ZipRow &row) const
{
    QTreeWidgetItem *district = districtNode(row.zip1, row.zip2);
    for (int i = 0; district && i < district->childCount(); ++i)
        if (rowOf(district->child(i)) == row)
            return district->child(i);
    return nullptr;
}

void frmZipManager::nodeClicked(QTreeWidgetItem *node)
{
    if (levelOf(node) == 3)
        showAddress(node);
    else
        loadChildren(node);
}

void frmZipManager::showAddress(const QTreeWidgetItem *leaf)
{
    lblAddress->setText(ZipBook::addressCaption(rowOf(leaf)));
}

void frmZipManager::Find()
{
    const QString text = txtZipFind->text().trimmed();
    if (text.isEmpty())
        return;
    ZipRow row;
    DbError error;
    if (!m_book.find(text, &row, &error)) {
        // find() returns false both for a failed read and for no match; only a set error tells
        // them apart.
        showMessage(MessageIcon::Information, QStringLiteral("주소 찾기"),
            error ? QStringLiteral("우편번호 데이타베이스를 읽지 못했습니다.\r\n") + error.description
                  : QStringLiteral("찾는 주소가 없습니다."));
        return;
    }
    // The leaf comes into the tree with its province and district.
    QTreeWidgetItem *leaf = leafNode(row);
    if (!leaf) {
        const QList<QTreeWidgetItem *> provinces = tvwZip->findItems(row.zip1, Qt::MatchExactly);
        if (provinces.isEmpty())
            return;
        // Province first, then district: a district node exists only after its province was read,
        // and leafNode() searches only below a district node. With nothing opened yet, two reads
        // bring the leaf in.
        loadChildren(provinces.first());
        if (QTreeWidgetItem *district = districtNode(row.zip1, row.zip2))
            loadChildren(district);
        leaf = leafNode(row);
    }
    if (!leaf)
        return;
    tvwZip->scrollToItem(leaf);
    tvwZip->setCurrentItem(leaf);
    showAddress(leaf);
}

void frmZipManager::Add()
{
    const QString title = QStringLiteral("우편번호 추가 오류");
    if (m_book.isReadOnly()) {
        showMessage(MessageIcon::Critical, title, m_book.readOnlyMessage());
        return;
    }
    ZipRow row;
    if (!frmZipAdd::NewZip(this, m_book.provinces(), &row))
        return;
    DbError error;
    switch (m_book.add(row, &error)) {
    case ZipBook::Change::Duplicate:
        showMessage(MessageIcon::Information, title, QStringLiteral("이미 같은 우편번호가 등록되어 있습니다."));
        return;
    case ZipBook::Change::ReadOnly:
        showMessage(MessageIcon::Critical, title, m_book.readOnlyMessage());
        return;
    case ZipBook::Change::Failed:
    case ZipBook::Change::NotFound:
        reportFailure(title, error);
        return;
    case ZipBook::Change::Done:
        break;
    }
    // A district already in the tree shows the new address at once; a district new to
    // a province that was opened appears under it.
    QTreeWidgetItem *district = districtNode(row.zip1, row.zip2);
    if (!district) {
        const QList<QTreeWidgetItem *> provinces = tvwZip->findItems(row.zip1, Qt::MatchExactly);
        // A province not read yet needs no node here: the row is in the table by now, and
        // loadChildren() will bring its district when the province is opened.
        if (provinces.isEmpty() || !provinces.first()->data(0, kLoaded).toBool())
            return;
        district = newNode(row.zip2, row.zip1 + row.zip2, 2);
        m_districts.insert(row.zip1 + row.zip2, district);
        provinces.first()->addChild(district);
    }
    QTreeWidgetItem *leaf = nullptr;
    // A district already read lacks only the new row, so one leaf is added. An unread one, such as
    // a node just created above, is read whole; that includes the new row, and adding a leaf as
    // well would show it twice.
    if (district->data(0, kLoaded).toBool()) {
        leaf = addLeaf(district, row);
    } else {
        loadChildren(district);
        leaf = leafNode(row);
    }
    if (leaf) {
        tvwZip->scrollToItem(leaf);
        tvwZip->setCurrentItem(leaf);
    }
}

void frmZipManager::Delete()
{
    QTreeWidgetItem *node = tvwZip->currentItem();
    if (!node)
        return;
    const QString title = QStringLiteral("우편번호 삭제 확인");
    const bool leaf = levelOf(node) == 3;
    if (leaf && m_book.isReadOnly()) {
        showMessage(MessageIcon::Critical, title, m_book.readOnlyMessage());
        return;
    }
    if (showMessage(MessageIcon::Question, title, QStringLiteral("삭제된 자료는 복구할 수 없습니다."),
            MessageButtonSet::OkCancel)
        != MessageButton::Ok)
        return;
    if (leaf) {
        // The row the leaf shows, not just any row with its code: codes are shared.
        DbError error;
        const ZipBook::Change change = m_book.remove(rowOf(node), &error);
        if (change == ZipBook::Change::ReadOnly) {
            showMessage(MessageIcon::Critical, title, m_book.readOnlyMessage());
            return;
        }
        // NotFound passes both tests like Done: the table has no such row, so its leaf goes too.
        if (change == ZipBook::Change::Failed) {
            reportFailure(title, error);
            return;
        }
        // Cleared before the node is deleted, because the tree then makes another item current,
        // and if that is an address its caption must stay.
        lblAddress->clear();
    } else if (levelOf(node) == 2) {
        // A province or district is no row of the table: only the node goes.
        m_districts.remove(node->data(0, kKey).toString());
    } else {
        // Deleting the province also deletes the district nodes below it, so their entries go
        // first. erase() returns the next iterator, which is why the loop header does not step.
        for (auto it = m_districts.begin(); it != m_districts.end();)
            it = it.value()->parent() == node ? m_districts.erase(it) : std::next(it);
    }
    delete node;
}
