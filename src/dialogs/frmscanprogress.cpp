#include "dialogs/frmscanprogress.h"

#include "dialogs/scanner.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// How long a scanner may take to notice a cancel on its own before it is stopped
// from here (one waiting for its lamp hands over no data to notice it with).
constexpr qint64 CancelGraceMs = 2000;
} // namespace

frmScanProgress::frmScanProgress(QWidget *parent, const QString &text, std::function<void()> work, ScanJob *job)
    : QDialog(parent), m_work(std::move(work)), m_job(job)
{
    setObjectName(QStringLiteral("frmScanProgress"));
    setWindowTitle(QStringLiteral("스캐너"));
    setModal(true);
    lblStatus = new QLabel(text, this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    barProgress = new QProgressBar(this);
    barProgress->setObjectName(QStringLiteral("barProgress"));
    barProgress->setRange(0, 0);
    barProgress->setMinimumWidth(320);
    cmdCancel = new QPushButton(QStringLiteral("취소"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setVisible(job != nullptr);
    cmdCancel->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblStatus);
    layout->addWidget(barProgress);
    layout->addLayout(buttons);
    connect(cmdCancel, &QPushButton::clicked, this, &frmScanProgress::cmdCancel_Click);

    m_poll = new QTimer(this);
    m_poll->setInterval(50);
    connect(m_poll, &QTimer::timeout, this, &frmScanProgress::poll);
}

frmScanProgress::~frmScanProgress()
{
    // run() returns only after the thread has ended; this is for a window that was
    // made and never run.
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

void frmScanProgress::run()
{
    m_thread = QThread::create(m_work);
    connect(m_thread, &QThread::finished, this, [this] {
        m_finished = true;
        m_poll->stop();
        accept();
    });
    m_poll->start();
    m_thread->start();
    exec();
    // accept() came from the thread's end, so this does not wait.
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
}

void frmScanProgress::cmdCancel_Click()
{
    if (!m_job || m_job->cancelRequested())
        return;
    m_job->cancel();
    m_cancelledAt = QDateTime::currentMSecsSinceEpoch();
    lblStatus->setText(QStringLiteral("스캔을 멈추는 중입니다..."));
    cmdCancel->setEnabled(false);
}

void frmScanProgress::reject()
{
    // The window goes when the work has ended, never before.
    if (m_finished) {
        QDialog::reject();
        return;
    }
    cmdCancel_Click();
}

void frmScanProgress::poll()
{
    if (!m_job)
        return;
    const int percent = m_job->percent();
    if (percent < 0) {
        barProgress->setRange(0, 0);
    } else {
        barProgress->setRange(0, 100);
        barProgress->setValue(percent);
    }
    if (m_cancelledAt >= 0 && QDateTime::currentMSecsSinceEpoch() - m_cancelledAt > CancelGraceMs) {
        m_cancelledAt = -1;
        m_job->cancelNow();
    }
}
