#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLockFile;
class QLocalServer;

// One running copy per user: a lock file in the user's runtime folder decides; the
// running copy also listens on a local socket there (only the user may connect), so a
// refused second copy can ask it to bring its window to the front or to open the file
// the second copy was started with (a double click in the file manager).
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when no other copy runs; this copy then holds the lock until destroyed.
    bool tryLock();
    bool isLocked() const;

    // Second copy: asks the running copy to come forward. Returns whether it answered.
    bool notifyRunningCopy(int timeoutMs = 1000) const;
    // Second copy: hands an absolute file path to the running copy. Returns whether it
    // was delivered.
    bool passFileToRunningCopy(const QString &path, int timeoutMs = 1000) const;

    static QString runtimeFolder();
    static QString lockFilePath();
    static QString serverPath();

signals:
    void activationRequested();
    void openRequested(const QString &path);

private:
    void startListening();

    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
};
