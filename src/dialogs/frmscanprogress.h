#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QThread;
class QTimer;
class ScanJob;

// The window shown while the scanner works: what is going on, how far it is, and
// "취소". The work runs on a thread of its own, so the window keeps answering; it
// closes by itself when the work ends. Closing it or pressing Esc asks the scan to
// stop, and the window stays until the scanner has stopped.
class frmScanProgress : public QDialog
{
    Q_OBJECT
public:
    // work runs on the worker thread and must not touch any window. job, when given,
    // is polled for its progress and told to cancel; without one the window only
    // shows that it is busy and cannot be cancelled.
    frmScanProgress(QWidget *parent, const QString &text, std::function<void()> work, ScanJob *job = nullptr);
    ~frmScanProgress() override;

    // Starts the work and waits for it in the window's own event loop.
    void run();

    void cmdCancel_Click();

    QLabel *lblStatus = nullptr;
    QProgressBar *barProgress = nullptr;
    QPushButton *cmdCancel = nullptr;

protected:
    void reject() override;

private:
    void poll();

    std::function<void()> m_work;
    ScanJob *m_job = nullptr;
    QThread *m_thread = nullptr;
    QTimer *m_poll = nullptr;
    qint64 m_cancelledAt = -1;
    bool m_finished = false;
};
