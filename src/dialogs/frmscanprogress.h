#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class ScanClient;

// The window shown while the scanner helper works: what is going on, how far it is,
// and "취소". The work runs in the helper, so the window keeps answering; it closes by
// itself when the helper ends. Closing it or pressing Esc asks the scan to stop, and
// the window stays until the scanner has stopped.
class frmScanProgress : public QDialog
{
    Q_OBJECT
public:
    // cancellable: whether the user can stop the work (finding the devices cannot be).
    frmScanProgress(QWidget *parent, const QString &text, ScanClient *client, bool cancellable);

    // Waits in the window until the client's helper has ended (at once when it has).
    void run();

    void cmdCancel_Click();

    QLabel *lblStatus = nullptr;
    QProgressBar *barProgress = nullptr;
    QPushButton *cmdCancel = nullptr;

protected:
    void reject() override;

private:
    void showProgress(int percent);

    ScanClient *m_client;
    bool m_cancellable;
};
