/*
 * Runs the postal-code batch from a modal window whose state goes from Ready to Running to
 * Finished, or back to Ready when the batch could not start. CheckZip() builds and fills the
 * window, and the start button leads through startOrStop() to runBatch(), which blocks inside
 * ZipWiz::BatchFind. The progress callback pumps the event loop there, so a second click on the
 * same button re-enters startOrStop() and asks for a stop while runBatch() is still on the stack.
 * m_state is what keeps those nested events from closing the window or starting a second batch.
 */
#include "postal/frmcheckzip.h"

#include "document/engine/recordset.h"
#include "postal/zipwiz.h"
#include "shell/message.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// The captions of the one start/stop button, following the state of the batch.
const QString kStart = QStringLiteral("일괄 입력 시작");
const QString kStop = QStringLiteral("일괄 입력 중단");
const QString kFinished = QStringLiteral("일괄 입력 종료");

QLabel *stepLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}
} // namespace

frmCheckZip::frmCheckZip(QWidget *parent, ZipWiz &zip, Database *database, Recordset *records)
    : QDialog(parent), m_zip(zip), m_database(database), m_records(records)
{
    setObjectName(QStringLiteral("frmCheckZip"));
    setWindowTitle(QStringLiteral("우편번호 일괄 입력"));
    auto *v = new QVBoxLayout(this);

    v->addWidget(stepLabel(QStringLiteral("1. 주소 필드를 지정합니다."), this));
    cboAddress = new QComboBox(this);
    cboAddress->setObjectName(QStringLiteral("cboAddress"));
    v->addWidget(cboAddress);

    v->addWidget(stepLabel(QStringLiteral("2. 우편번호 필드를 지정합니다."), this));
    cboZip = new QComboBox(this);
    cboZip->setObjectName(QStringLiteral("cboZip"));
    v->addWidget(cboZip);

    v->addWidget(stepLabel(QStringLiteral("3. 이미 입력되어 있는 우편번호도 새롭게 바꿀 것인지 선택합니다."), this));
    auto *replaceRow = new QHBoxLayout;
    optReplaceAll = new QRadioButton(QStringLiteral("모두 새로 바꿈"), this);
    optReplaceAll->setObjectName(QStringLiteral("optReplaceAll"));
    optNoReplace = new QRadioButton(QStringLiteral("바꾸지 않음"), this);
    optNoReplace->setObjectName(QStringLiteral("optNoReplace"));
    // The default leaves existing postal codes alone; replacing them has to be chosen.
    optNoReplace->setChecked(true);
    auto *group = new QButtonGroup(this);
    group->addButton(optReplaceAll);
    group->addButton(optNoReplace);
    replaceRow->addWidget(optReplaceAll);
    replaceRow->addWidget(optNoReplace);
    replaceRow->addStretch(1);
    v->addLayout(replaceRow);

    v->addWidget(stepLabel(QStringLiteral("4. 우편번호를 찾지 못할 경우 우편번호에 입력할 기본값을 지정합니다."), this));
    txtNFChar = new QLineEdit(QStringLiteral("000-000"), this);
    txtNFChar->setObjectName(QStringLiteral("txtNFChar"));
    txtNFChar->setMaximumWidth(160);
    v->addWidget(txtNFChar);
    chkNFReplace = new QCheckBox(QStringLiteral("찾지 못했을 경우, 기존의 우편번호가 있으면 그대로 둠"), this);
    chkNFReplace->setObjectName(QStringLiteral("chkNFReplace"));
    chkNFReplace->setChecked(true);
    v->addWidget(chkNFReplace);

    v->addWidget(stepLabel(QStringLiteral("5. 아래 단추를 눌러 우편번호 일괄 입력을 시작합니다.\n"
                                          "   (이 작업은 많은 시간이 걸릴 수 있습니다.)"),
        this));
    cmdStart = new QPushButton(kStart, this);
    cmdStart->setObjectName(QStringLiteral("cmdStart"));
    // Neither button is an automatic default, so Enter in the text box cannot start the batch or
    // close the window by accident.
    cmdStart->setAutoDefault(false);
    v->addWidget(cmdStart, 0, Qt::AlignHCenter);
    lblHelper = new QLabel(this);
    lblHelper->setObjectName(QStringLiteral("lblHelper"));
    lblHelper->setAlignment(Qt::AlignCenter);
    // Room for the closing text with two five-digit counts is reserved now, so the label need not
    // grow as the counts rise.
    lblHelper->setMinimumWidth(lblHelper->fontMetrics().horizontalAdvance(batchEndText(99999, 99999)) + 8);
    v->addWidget(lblHelper);

    auto *bottom = new QHBoxLayout;
    pgbProgress = new QProgressBar(this);
    pgbProgress->setObjectName(QStringLiteral("pgbProgress"));
    // A range of 0 to 1 at value 0 draws an empty bar; 0 to 0 would show Qt's busy animation
    // instead.
    pgbProgress->setRange(0, 1);
    pgbProgress->setValue(0);
    cmdClose = new QPushButton(QStringLiteral("닫기"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setAutoDefault(false);
    bottom->addWidget(pgbProgress, 1);
    bottom->addWidget(cmdClose);
    v->addLayout(bottom);

    connect(cmdStart, &QPushButton::clicked, this, &frmCheckZip::startOrStop);
    connect(cmdClose, &QPushButton::clicked, this, &frmCheckZip::reject);
}

// Both boxes show the label and carry the field name at the same position as item data, which
// runBatch() reads back. The two lists must therefore run in parallel.
void frmCheckZip::fill(const QStringList &labels, const QStringList &fields, const QString &zipLabel)
{
    for (int i = 0; i < labels.size(); ++i) {
        cboAddress->addItem(labels.at(i), fields.value(i));
        cboZip->addItem(labels.at(i), fields.value(i));
    }
    // Defaults: the first field named like an address; the list manager's postal-code
    // field, or the one named 우편번호. No match leaves the choice empty.
    int address = -1;
    for (int i = 0; i < labels.size() && address < 0; ++i)
        if (labels.at(i).contains(QStringLiteral("주소")))
            address = i;
    cboAddress->setCurrentIndex(address);
    const QString zip = zipLabel.isEmpty() ? QStringLiteral("우편번호") : zipLabel;
    // Unlike the address, this needs the whole label to match; indexOf() gives -1 otherwise, which
    // clears the choice.
    cboZip->setCurrentIndex(int(labels.indexOf(zip)));
}

void frmCheckZip::startOrStop()
{
    switch (m_state) {
    case State::Ready:
        runBatch();
        break;
    case State::Running:
        // The batch ends after the record in hand; runBatch finishes the window.
        cmdStart->setText(kStart);
        // The button is live again, but reject() still refuses to close until runBatch() has left
        // the Running state.
        cmdClose->setEnabled(true);
        m_zip.BatchFindStop();
        break;
    case State::Finished:
        break;
    }
}

// Gathers the choices, locks them, runs the batch to its end and then shows the outcome. It
// returns only when the batch is over, although window events are handled in between.
void frmCheckZip::runBatch()
{
    BatchFindOptions options;
    // With nothing chosen in a box, its data is invalid and the field name becomes an empty
    // string.
    options.addressField = cboAddress->currentData().toString();
    options.zipField = cboZip->currentData().toString();
    options.replace = optReplaceAll->isChecked();
    options.notFoundText = txtNFChar->text();
    options.keepWhenNotFound = chkNFReplace->isChecked();

    // This must be set before the batch pumps events: from here on a click means stop, and closing
    // is refused.
    m_state = State::Running;
    cmdStart->setText(kStop);
    cmdClose->setEnabled(false);
    for (QWidget *w : std::initializer_list<QWidget *>{
             cboAddress, cboZip, optReplaceAll, optNoReplace, txtNFChar, chkNFReplace})
        w->setEnabled(false);
    int count = 0;
    // The count is read only once the move to the last record succeeds. A null record set or a
    // failed move leaves it at 0, and the bar then gets a maximum of 1.
    if (m_records && m_records->moveLast())
        count = qMax(0, m_records->recordCount());
    pgbProgress->setRange(0, qMax(1, count));
    pgbProgress->setValue(0);
    lblHelper->clear();

    m_result = m_zip.BatchFind(m_records, options, [this](const BatchFindResult &sofar) {
        lblHelper->setText(batchProgressText(sofar.found, sofar.failed));
        // QProgressBar ignores values beyond its range, so a count that overshoots is held at the
        // maximum: 101 of 100 is shown as 100.
        pgbProgress->setValue(qMin(sofar.processed, pgbProgress->maximum()));
        // Repaints the window and delivers a click on the stop button between two records.
        QCoreApplication::processEvents();
    }, m_database);

    cmdClose->setEnabled(true);
    if (!m_result.started) {
        // Nothing ran (the message said why): the choices can be mended and tried again.
        m_state = State::Ready;
        cmdStart->setText(kStart);
        for (QWidget *w : std::initializer_list<QWidget *>{
                 cboAddress, cboZip, optReplaceAll, optNoReplace, txtNFChar, chkNFReplace})
            w->setEnabled(true);
        return;
    }
    m_state = State::Finished;
    cmdStart->setText(kFinished);
    // A batch that has run cannot be repeated in this window; only one that never started gets the
    // button back.
    cmdStart->setEnabled(false);
    lblHelper->setText(batchEndText(m_result.found, m_result.failed));
    // The callback comes before the warnings, so it has already run while a message box waits for
    // the user.
    if (m_afterBatch)
        m_afterBatch();
    // Unsaved records take precedence, and their text is given the error as well; the second
    // message is for an error that left no record unsaved.
    if (m_result.unsaved > 0)
        showMessage(MessageIcon::Warning, windowTitle(), unsavedRecordsText(m_result.unsaved, m_result.error));
    else if (m_result.error)
        showMessage(MessageIcon::Warning, windowTitle(),
            QStringLiteral("오류가 생겨서 일괄 입력을 마치지 못했습니다. 그때까지 입력한 우편번호는 저장되었습니다.")
                + QStringLiteral("\r\n") + m_result.error.description);
    cmdClose->setFocus();
}

// Esc and the close button both arrive here.
void frmCheckZip::reject()
{
    if (m_state == State::Running)
        return; // closing waits for the batch
    QDialog::reject();
}

// The window frame's close button comes this way; ignoring the event keeps the window open.
void frmCheckZip::closeEvent(QCloseEvent *event)
{
    if (m_state == State::Running) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// The window lives on the stack and exec() blocks, so the references and pointers passed in need
// to stay valid only for this call. The result is copied out even when no batch ran.
bool frmCheckZip::CheckZip(QWidget *parent, ZipWiz &zip, Database *database, Recordset *records,
    const QStringList &labels,
    const QStringList &fields, const QString &zipLabel, const std::function<void()> &afterBatch,
    BatchFindResult *result)
{
    frmCheckZip dialog(parent, zip, database, records);
    dialog.m_afterBatch = afterBatch;
    dialog.fill(labels, fields, zipLabel);
    dialog.exec();
    if (result)
        *result = dialog.m_result;
    return dialog.m_result.started;
}
