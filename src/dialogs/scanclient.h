#pragma once

#include "dialogs/scantypes.h"

#include <QList>
#include <QObject>
#include <QProcess>

class QTimer;

// One request to the scanner helper (solbit-scan): the devices there are, or one
// picture into a file. The helper runs beside the program, so the program's windows
// keep answering however long a scanner takes; progress and the end come as signals.
// A helper that cannot be started counts as no scanner (the scanner library cannot be
// called); one that does not stop after "cancel" is ended.
class ScanClient : public QObject
{
    Q_OBJECT
public:
    explicit ScanClient(QObject *parent = nullptr);
    ~ScanClient() override;

    // The helper beside the program, else the one of the build tree it was built in.
    static QString helperPath();

    void startFind();
    void startScan(const ScanSettings &settings, const QString &fileName);
    // Stops the scan (the helper calls sane_cancel); a helper still running after
    // StopTimeoutMs is ended.
    void cancel();

    bool isRunning() const { return m_running; }
    bool cancelRequested() const { return m_cancel; }
    // 0 to 100; -1 while the length of the picture is unknown.
    int percent() const { return m_percent; }
    const QList<ScannerDevice> &devices() const { return m_devices; }
    ScanOutcome outcome() const { return m_outcome; }

    // Waits in an event loop of its own until the helper has ended.
    ScanOutcome waitForFinished();

    static constexpr int StopTimeoutMs = 10000;

signals:
    void progressed(int percent);
    void finished();

private:
    void start(const QStringList &arguments);
    void readOutput();
    void ended();

    QProcess *m_process = nullptr;
    QTimer *m_stopTimer = nullptr;
    QByteArray m_pending;
    QList<ScannerDevice> m_devices;
    ScanOutcome m_outcome;
    bool m_result = false;
    bool m_running = false;
    bool m_cancel = false;
    int m_percent = -1;
};
