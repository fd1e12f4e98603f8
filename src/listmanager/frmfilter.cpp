/*
 * Builds a filter as a list of condition lines and hands it back as one text. wlRSFilter opens the
 * dialog on the current filter, which is split into lines for lstCondition; adding and deleting
 * work on those lines, and filterText joins them again. The list widget is the only store of the
 * conditions, so its row order is the order in the filter. FindFilter makes, removes, splits and
 * joins the lines, while this code gathers the input, shows the refusals and keeps the buttons in
 * step with the list.
 */
#include "listmanager/frmfilter.h"

#include "document/engine/jetsql.h"
#include "listdata/listsource.h"
#include "listmanager/findfilter.h"
#include "listmanager/listmanagersession.h"
#include "shell/message.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// An empty filter is a valid answer, so cancelling needs a text of its own. A caller has to test
// for it before using the result as a filter.
const QString kCancelled = QStringLiteral("없다");
}

// The session is kept as a plain pointer and not owned. addCondition uses it without a null check,
// so it must be valid for as long as the dialog lives.
frmFilter::frmFilter(const QString &vFilter, const ListManagerSession *session, QWidget *parent)
    : QDialog(parent), m_session(session)
{
    setObjectName(QStringLiteral("frmFilter"));
    setWindowTitle(QStringLiteral("레코드 선택"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    cboField = new QComboBox(this);
    cboField->setObjectName(QStringLiteral("cboField"));
    cboField->addItems(ListSource::instance().wlGetFieldList(false));
    cboField->setCurrentIndex(cboField->count() > 0 ? 0 : -1);
    txtValue = new QLineEdit(this);
    txtValue->setObjectName(QStringLiteral("txtValue"));

    auto *compare = new QGroupBox(this);
    compare->setObjectName(QStringLiteral("fraCompare"));
    auto *compareLayout = new QVBoxLayout(compare);
    // Radio buttons exclude each other among those with the same parent, so the frame passed here
    // decides the group, not the layout.
    auto option = [](QWidget *frame, QLayout *layout, const QString &name, const QString &text) {
        auto *b = new QRadioButton(text, frame);
        b->setObjectName(name);
        layout->addWidget(b);
        return b;
    };
    optEqual = option(compare, compareLayout, QStringLiteral("optEqual"), QStringLiteral("같은 (=)"));
    optAtMost = option(compare, compareLayout, QStringLiteral("optAtMost"), QStringLiteral("작거나 같은 (<=)"));
    optAtLeast = option(compare, compareLayout, QStringLiteral("optAtLeast"), QStringLiteral("크거나 같은 (>=)"));
    optEqual->setChecked(true);

    // The conjunctions are a group of their own (a frame apart from the comparisons).
    auto *join = new QWidget(this);
    join->setObjectName(QStringLiteral("fraJoin"));
    auto *joinLayout = new QHBoxLayout(join);
    joinLayout->setContentsMargins(0, 0, 0, 0);
    optOr = option(join, joinLayout, QStringLiteral("optOr"), QStringLiteral("또는..."));
    optAnd = option(join, joinLayout, QStringLiteral("optAnd"), QStringLiteral("그리고..."));
    optOr->setChecked(true);

    cmdAdd = new QPushButton(QStringLiteral("골라냅니다"), this);
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    // Without this, Enter on a focused cmdAdd would press it. With auto-default off here and on
    // the two buttons below, Enter goes to cmdOK, also from txtValue; a value typed but not yet
    // added is then not part of the filter.
    cmdAdd->setAutoDefault(false);
    auto *listTitle = new QLabel(QStringLiteral("걸러내기 조건"), this);
    lstCondition = new QListWidget(this);
    lstCondition->setObjectName(QStringLiteral("lstCondition"));
    listTitle->setBuddy(lstCondition);
    cmdDelete = new QPushButton(QStringLiteral("선택된 조건    삭제"), this);
    cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    cmdDelete->setAutoDefault(false);
    cmdOK = new QPushButton(QStringLiteral("확인"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("취소"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);

    auto *top = new QGridLayout;
    top->addWidget(cboField, 0, 0);
    top->addWidget(new QLabel(QStringLiteral("필드에서"), this), 0, 1);
    top->addWidget(txtValue, 1, 0);
    top->addWidget(new QLabel(QStringLiteral("과 / 보다"), this), 1, 1);
    top->addWidget(compare, 2, 0);
    top->addWidget(new QLabel(QStringLiteral(" 것을"), this), 2, 1, Qt::AlignBottom);
    top->setColumnStretch(0, 1);
    auto *addRow = new QHBoxLayout;
    addRow->addWidget(join, 1);
    addRow->addWidget(cmdAdd);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(cmdDelete);
    bottom->addStretch(1);
    bottom->addWidget(cmdOK);
    bottom->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(addRow);
    layout->addWidget(listTitle);
    layout->addWidget(lstCondition, 1);
    layout->addLayout(bottom);

    lstCondition->addItems(FindFilter::splitFilter(vFilter));
    connect(cmdAdd, &QPushButton::clicked, this, &frmFilter::addCondition);
    connect(cmdDelete, &QPushButton::clicked, this, &frmFilter::deleteCondition);
    connect(lstCondition, &QListWidget::itemSelectionChanged, this, &frmFilter::updateControls);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Called by hand because filling the list does not change the selection, so the signal
    // connected above does not fire for it.
    updateControls();
    resize(460, 380);
    // A fixed dialog: its size is the one it opens with.
    setFixedSize(size());
}

// The conjunction buttons show only once there is a line to join to; the first condition has none
// before it. Deleting needs a selected line. Call this after each change of the list's lines,
// since only selection changes reach it by signal.
void frmFilter::updateControls()
{
    const bool lines = lstCondition->count() > 0;
    optOr->setVisible(lines);
    optAnd->setVisible(lines);
    cmdDelete->setEnabled(!lstCondition->selectedItems().isEmpty());
}

// Checks the input, has FindFilter write the line, checks the length and only then appends. A
// refusal at any step shows a message and leaves the list and the typed value as they were.
void frmFilter::addCondition()
{
    // The value is not trimmed: a single space counts as input, only an empty box is refused.
    const QString value = txtValue->text();
    if (cboField->currentIndex() < 0 || value.isEmpty()) {
        showMessage(MessageIcon::Critical, QString(), QStringLiteral("조건이 입력되지 않았습니다."));
        return;
    }
    const QString field
        = FindFilter::fieldName(m_session->dbType(), cboField->currentIndex(), cboField->currentText());
    // BeginsWith stands unless one of the other two buttons is checked, so it is what optEqual
    // gives.
    FindFilter::FilterOp op = FindFilter::FilterOp::BeginsWith;
    if (optAtMost->isChecked())
        op = FindFilter::FilterOp::AtMost;
    else if (optAtLeast->isChecked())
        op = FindFilter::FilterOp::AtLeast;
    QString line, failure;
    // The bracketed name goes into the condition text, but the type is looked up by the plain
    // name. The list being empty tells filterLine that this is the first line; optOr is the choice
    // whenever optAnd is not checked.
    if (!FindFilter::filterLine(JetSql::bracketName(field), m_session->fieldType(field), op, value,
            lstCondition->count() == 0,
            optAnd->isChecked() ? FindFilter::Conjunction::And : FindFilter::Conjunction::Or, &line, &failure)) {
        showMessage(MessageIcon::Critical, QString(), failure);
        return;
    }
    // A stored length of 0 or less switches the limit off. Otherwise the joined filter and the new
    // line may fill it exactly: with a limit of 200, 150 + 50 characters pass and 150 + 51 are
    // refused.
    if (FindFilter::storedLength() > 0 && filterText().size() + line.size() > FindFilter::storedLength()) {
        showMessage(MessageIcon::Critical, QString(), FindFilter::tooLongMessage());
        return;
    }
    lstCondition->addItem(line);
    updateControls();
}

void frmFilter::deleteCondition()
{
    // The current row can remain when nothing is selected, so both are checked before a line is
    // removed.
    const int row = lstCondition->currentRow();
    if (row < 0 || lstCondition->selectedItems().isEmpty())
        return;
    QStringList lines;
    for (int i = 0; i < lstCondition->count(); ++i)
        lines << lstCondition->item(i)->text();
    // removeLine gets the whole list and the row, not just the one text, so the widget is refilled
    // from what it leaves. Afterwards no line is selected and cmdDelete goes off.
    FindFilter::removeLine(&lines, row);
    lstCondition->clear();
    lstCondition->addItems(lines);
    updateControls();
}

// Joins the lines in row order. addCondition measures this same text against the stored length, so
// the check and the result agree.
QString frmFilter::filterText() const
{
    QStringList lines;
    for (int i = 0; i < lstCondition->count(); ++i)
        lines << lstCondition->item(i)->text();
    return FindFilter::joinFilter(lines);
}

// Runs the dialog modally on the stack. Its widgets outlive exec, so the lines can still be read
// after the window has closed.
QString wlRSFilter(const QString &vFilter, const ListManagerSession *session, QWidget *parent)
{
    frmFilter dialog(vFilter, session, parent);
    // Closing the window is cancelling it: the filter the user had stays.
    if (dialog.exec() != QDialog::Accepted)
        return kCancelled;
    return dialog.filterText();
}
