/*
 * Shows a modal progress window for as long as a ScanClient is running. The client's signals drive
 * it: progressed moves the bar and finished accepts the dialog. The cancel button, Esc and the
 * window's close button all lead to cmdCancel_Click(), which only asks the client to stop; the
 * window then waits for finished like any other run.
 */
#include "dialogs/frmscanprogress.h"

#include "dialogs/scanclient.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

frmScanProgress::frmScanProgress(QWidget *parent, const QString &text, ScanClient *client, bool cancellable)
    : QDialog(parent), m_client(client), m_cancellable(cancellable)
{
    setObjectName(QStringLiteral("frmScanProgress"));
    setWindowTitle(QStringLiteral("스캐너"));
    setModal(true);
    lblStatus = new QLabel(text, this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    barProgress = new QProgressBar(this);
    barProgress->setObjectName(QStringLiteral("barProgress"));
    // An equal minimum and maximum make the bar a busy indicator until a percentage arrives.
    barProgress->setRange(0, 0);
    barProgress->setMinimumWidth(320);
    cmdCancel = new QPushButton(QStringLiteral("취소"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setVisible(cancellable);
    // Without this, pressing Enter in the dialog could trigger the button and stop the scan.
    cmdCancel->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblStatus);
    layout->addWidget(barProgress);
    layout->addLayout(buttons);
    connect(cmdCancel, &QPushButton::clicked, this, &frmScanProgress::cmdCancel_Click);
    connect(client, &ScanClient::progressed, this, &frmScanProgress::showProgress);
    connect(client, &ScanClient::finished, this, &QDialog::accept);
}

void frmScanProgress::run()
{
    // A client that has already ended would send no further finished signal to close the window,
    // so the event loop is not entered.
    if (m_client->isRunning())
        exec();
}

void frmScanProgress::cmdCancel_Click()
{
    // reject() also comes here, so a run that cannot be cancelled has to be refused even though
    // its button is hidden. A repeated request is dropped too.
    if (!m_cancellable || m_client->cancelRequested() || !m_client->isRunning())
        return;
    m_client->cancel();
    lblStatus->setText(QStringLiteral("스캔을 멈추는 중입니다..."));
    cmdCancel->setEnabled(false);
}

void frmScanProgress::reject()
{
    // The window goes when the work has ended, never before.
    if (!m_client->isRunning()) {
        QDialog::reject();
        return;
    }
    cmdCancel_Click();
}

void frmScanProgress::showProgress(int percent)
{
    // A negative percentage means the progress is unknown and brings back the busy indicator; the
    // next known value restores the 0 to 100 range.
    if (percent < 0) {
        barProgress->setRange(0, 0);
        return;
    }
    barProgress->setRange(0, 100);
    barProgress->setValue(percent);
}
