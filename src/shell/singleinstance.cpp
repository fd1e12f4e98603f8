#include "shell/singleinstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

namespace {
const QByteArray ActivateRequest = QByteArrayLiteral("activate\n");
// "open " + the absolute path in UTF-8 + line feed: a second start hands its file over.
const QByteArray OpenRequest = QByteArrayLiteral("open ");
constexpr qint64 LongestRequest = 16 * 1024;
}

SingleInstance::SingleInstance(QObject *parent) : QObject(parent) { }

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

QString SingleInstance::runtimeFolder()
{
    // Qt makes sure this folder belongs to the user and nobody else may enter it.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder;
}

QString SingleInstance::lockFilePath()
{
    return runtimeFolder() + QStringLiteral("/solbit.lock");
}

QString SingleInstance::serverPath()
{
    return runtimeFolder() + QStringLiteral("/solbit.socket");
}

bool SingleInstance::tryLock()
{
    if (isLocked())
        return true;
    QDir().mkpath(runtimeFolder());
    auto lock = std::make_unique<QLockFile>(lockFilePath());
    // Only a dead owner makes a lock stale, however long a copy has been running.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return false;
    m_lock = std::move(lock);
    startListening();
    return true;
}

bool SingleInstance::isLocked() const
{
    return m_lock && m_lock->isLocked();
}

void SingleInstance::startListening()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // We hold the lock, so a socket left behind belongs to a copy that died.
    QLocalServer::removeServer(serverPath());
    if (!m_server->listen(serverPath()))
        return;
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            auto readRequest = [this, socket] {
                if (!socket->canReadLine()) {
                    if (socket->bytesAvailable() > LongestRequest)
                        socket->abort(); // no line in sight: not one of ours
                    return;
                }
                const QByteArray line = socket->readLine(LongestRequest);
                socket->disconnectFromServer();
                if (line == ActivateRequest) {
                    emit activationRequested();
                } else if (line.startsWith(OpenRequest) && line.endsWith('\n')) {
                    const QString path = QString::fromUtf8(line.mid(OpenRequest.size()).chopped(1));
                    if (QDir::isAbsolutePath(path))
                        emit openRequested(path);
                }
            };
            connect(socket, &QLocalSocket::readyRead, this, readRequest);
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            readRequest();
        }
    });
}

namespace {
bool sendRequest(const QByteArray &request, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(SingleInstance::serverPath());
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(request);
    const bool written = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return written;
}
} // namespace

bool SingleInstance::notifyRunningCopy(int timeoutMs) const
{
    return sendRequest(ActivateRequest, timeoutMs);
}

bool SingleInstance::passFileToRunningCopy(const QString &path, int timeoutMs) const
{
    const QByteArray request = OpenRequest + QDir::cleanPath(path).toUtf8() + '\n';
    if (!QDir::isAbsolutePath(path) || path.contains(QLatin1Char('\n')) || request.size() > LongestRequest)
        return false;
    return sendRequest(request, timeoutMs);
}
