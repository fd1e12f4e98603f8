/*
 * Searches the open list for records that match one condition on one field, in a window that stays
 * open beside the list. Each press of cmdFind rebuilds the condition from the controls and passes
 * it to the session's findRecord. m_restart carries the state between presses: it decides whether
 * the search begins anew or goes on from the last one. Typing in txtFind or clicking a comparison
 * sets it, and a completed new search clears it.
 */
#include "listmanager/frmfind.h"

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
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// The window is modeless and keeps the session as a plain pointer it does not own, so the session
// must outlive it.
frmFind::frmFind(ListManagerSession *session, QWidget *parent)
    : QDialog(parent, Qt::Tool), m_session(session)
{
    setObjectName(QStringLiteral("frmFind"));
    setWindowTitle(QStringLiteral("찾기"));
    setModal(false);

    cboField = new QComboBox(this);
    cboField->setObjectName(QStringLiteral("cboField"));
    cboField->addItems(ListSource::instance().wlGetFieldList(false));
    cboField->setCurrentIndex(cboField->count() > 0 ? 0 : -1);
    txtFind = new QLineEdit(this);
    txtFind->setObjectName(QStringLiteral("txtFind"));

    auto *frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("fraOption"));
    auto *options = new QHBoxLayout(frame);
    // All four buttons share this frame as parent, which makes them exclude each other.
    auto option = [frame, options](const QString &name, const QString &text) {
        auto *b = new QRadioButton(text, frame);
        b->setObjectName(name);
        options->addWidget(b);
        return b;
    };
    optEqual = option(QStringLiteral("optEqual"), QStringLiteral("같은"));
    optSmaller = option(QStringLiteral("optSmaller"), QStringLiteral("작은"));
    optLarger = option(QStringLiteral("optLarger"), QStringLiteral("큰"));
    optContain = option(QStringLiteral("optContain"), QStringLiteral("포함된 "));
    optContain->setChecked(true);

    cmdFind = new QPushButton(QStringLiteral("찾습니다(Enter)"), this);
    cmdFind->setObjectName(QStringLiteral("cmdFind"));
    // As the default button it is pressed by Enter in txtFind, so repeated Enter steps through the
    // matches.
    cmdFind->setDefault(true);
    cmdClose = new QPushButton(QStringLiteral("닫기(&C)"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));

    auto *grid = new QGridLayout;
    grid->addWidget(cboField, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("필드에서"), this), 0, 1);
    grid->addWidget(txtFind, 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("과 / 보다 / 이"), this), 1, 1);
    grid->addWidget(frame, 2, 0);
    grid->addWidget(new QLabel(QStringLiteral(" 것을"), this), 2, 1);
    grid->setColumnStretch(0, 1);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(cmdFind);
    buttons->addWidget(cmdClose);
    buttons->addStretch(1);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(buttons);

    connect(cmdFind, &QPushButton::clicked, this, &frmFind::findNow);
    // 닫기 is the cancel button: Escape closes the window too.
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    // A new text makes a new search. The buttons below use clicked, which also fires for the one
    // already checked, so clicking it again starts the search over.
    connect(txtFind, &QLineEdit::textChanged, this, [this] { m_restart = true; });
    for (QRadioButton *b : {optEqual, optSmaller, optLarger, optContain})
        connect(b, &QRadioButton::clicked, this, [this] { m_restart = true; });
}

// One press is one search. A new search that finds nothing says so; a continued one that finds
// nothing offers to begin again.
void frmFind::findNow()
{
    // As the window does not block the others, the list may have been closed since it was opened,
    // so this is tested at every press.
    if (!m_session->isOpen() || cboField->currentIndex() < 0)
        return;
    const QString field = FindFilter::fieldName(m_session->dbType(), cboField->currentIndex(), cboField->currentText());
    // Containing is the fallback, matching the button checked at the start; optContain itself is
    // not read.
    FindFilter::FindOp op = FindFilter::FindOp::Containing;
    if (optEqual->isChecked())
        op = FindFilter::FindOp::Equal;
    else if (optSmaller->isChecked())
        op = FindFilter::FindOp::Smaller;
    else if (optLarger->isChecked())
        op = FindFilter::FindOp::Larger;
    QString condition, failure;
    // An input that gives no condition ends here with its message, before m_restart is touched, so
    // a pending new search stays pending.
    if (!FindFilter::findCondition(JetSql::bracketName(field), m_session->fieldType(field), op, txtFind->text(),
            &condition, &failure)) {
        showMessage(MessageIcon::Critical, QString(), failure);
        return;
    }
    bool found = false;
    if (m_restart) {
        // When the call itself fails the flag stays set and the next press starts anew. A
        // completed search clears it even without a match, so pressing again with the same text
        // takes the path below.
        if (!m_session->findRecord(condition, true, &found))
            return;
        m_restart = false;
        if (!found)
            showMessage(MessageIcon::Information, QString(), QStringLiteral("찾는 것이 없습니다."));
        return;
    }
    // Ends quietly in two cases: the call failed, or it found a record. Only a completed search
    // without a match goes on to the question.
    if (!m_session->findRecord(condition, false, &found) || found)
        return;
    // On OK the same condition runs once more from the beginning. m_restart stays false, so the
    // next press goes on from there.
    if (showMessage(MessageIcon::Question, QString(),
            QStringLiteral("더이상 찾는 것이 없습니다.") + QStringLiteral("\r\n") + QStringLiteral("처음부터 찾을까요?"),
            MessageButtonSet::OkCancel)
        == MessageButton::Ok)
        m_session->findRecord(condition, true, &found);
}
