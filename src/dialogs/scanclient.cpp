/*
 * Runs one helper process per request and turns its output lines into devices, progress and an
 * outcome. A request passes through start(), any number of readOutput() calls and one effective
 * ended(), which settles the outcome before emitting finished(). m_running guards both ends: a
 * second start() is ignored while it is set, and a second ended() does nothing once it is cleared.
 */
#include "dialogs/scanclient.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

ScanClient::ScanClient(QObject *parent) : QObject(parent)
{
    m_stopTimer = new QTimer(this);
    m_stopTimer->setSingleShot(true);
    m_stopTimer->setInterval(StopTimeoutMs);
    connect(m_stopTimer, &QTimer::timeout, this, [this] {
        if (m_process && m_process->state() != QProcess::NotRunning)
            m_process->kill();
    });
}

ScanClient::~ScanClient()
{
    if (m_process && m_process->state() != QProcess::NotRunning) {
        // Cut first, since waitForFinished() can emit finished() and would call ended() on an
        // object being destroyed.
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished(2000);
    }
}

QString ScanClient::helperPath()
{
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/solbit-scan");
    if (QFileInfo(beside).isExecutable())
        return beside;
#ifdef SOLBIT_SCAN_HELPER
    // Programs and tests run from the build tree.
    const QString built = QStringLiteral(SOLBIT_SCAN_HELPER);
    if (QFileInfo(built).isExecutable())
        return built;
#endif
    // Returned even when not executable: the start then fails and ended() reports NoScanner.
    return beside;
}

void ScanClient::startFind()
{
    start(ScanProtocol::listArguments());
}

void ScanClient::startScan(const ScanSettings &settings, const QString &fileName)
{
    start(ScanProtocol::scanArguments(settings, fileName));
}

void ScanClient::start(const QStringList &arguments)
{
    if (m_running)
        return;
    // The last process object lives until here because ended() still asks it for its state and
    // error.
    delete m_process;
    m_pending.clear();
    m_devices.clear();
    m_outcome = ScanOutcome();
    m_result = false;
    m_cancel = false;
    m_percent = -1;
    m_running = true;
    m_process = new QProcess(this);
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    m_process->setStandardErrorFile(QProcess::nullDevice());
    connect(m_process, &QProcess::readyReadStandardOutput, this, &ScanClient::readOutput);
    connect(m_process, &QProcess::finished, this, &ScanClient::ended);
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // QProcess emits no finished() for a program that did not start, so this is the way such a
        // request ends.
        if (error == QProcess::FailedToStart)
            ended();
    });
    m_process->start(helperPath(), arguments);
}

void ScanClient::cancel()
{
    if (!m_running || m_cancel)
        return;
    m_cancel = true;
    // The helper reads "cancel" from its standard input; a process that is still starting is
    // killed instead.
    if (m_process->state() == QProcess::Running)
        m_process->write("cancel\n");
    else
        m_process->kill();
    m_stopTimer->start();
}

void ScanClient::readOutput()
{
    m_pending += m_process->readAllStandardOutput();
    qsizetype end;
    // Output arrives in arbitrary pieces, so an unfinished line waits in m_pending: "ab\ncd" gives
    // the line "ab\n" and keeps "cd".
    while ((end = m_pending.indexOf('\n')) >= 0) {
        const QByteArray line = m_pending.left(end + 1);
        m_pending.remove(0, end + 1);
        ScannerDevice device;
        int percent = -1;
        ScanOutcome outcome;
        switch (ScanProtocol::parseLine(line, &device, &percent, &outcome)) {
        case ScanProtocol::LineKind::Device:
            m_devices.append(device);
            break;
        case ScanProtocol::LineKind::Progress:
            m_percent = percent;
            emit progressed(percent);
            break;
        case ScanProtocol::LineKind::Result:
            m_outcome = outcome;
            m_result = true;
            break;
        case ScanProtocol::LineKind::Other:
            break;
        }
    }
}

void ScanClient::ended()
{
    if (!m_running)
        return;
    // Takes in what is still unread before m_result is judged, or a result line sent just before
    // the exit would be lost.
    if (m_process->state() == QProcess::NotRunning && m_process->error() != QProcess::FailedToStart)
        readOutput();
    m_stopTimer->stop();
    m_running = false;
    // A result line that arrived wins, even after cancel().
    if (!m_result) {
        if (m_process->error() == QProcess::FailedToStart)
            m_outcome = {ScanStatus::NoScanner, {}};
        else if (m_cancel)
            m_outcome = {ScanStatus::Cancelled, {}};
        else
            m_outcome = {ScanStatus::Failed,
                QStringLiteral("스캔하지 못했습니다.\n스캐너 드라이버가 비정상적으로 끝났습니다.")};
    }
    emit finished();
}

ScanOutcome ScanClient::waitForFinished()
{
    // With no request running, the loop would have no finished() to quit it, so the last outcome
    // is returned at once.
    if (m_running) {
        QEventLoop loop;
        connect(this, &ScanClient::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return m_outcome;
}
