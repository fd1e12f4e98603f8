#pragma once
// A file system of the test's own, to see what a full disk or a read-only folder does to
// the files the program writes: a 1 MB tmpfs mounted on a temporary folder (the tests
// run as root). It is unmounted when the object goes, also when a check failed.
//
// Where nothing can be mounted (not root, a container without the right to mount), a
// full disk is stood in for by the kernel's file size limit: with RLIMIT_FSIZE set, a
// write past the limit fails with EFBIG exactly where a full disk fails with ENOSPC, in
// this process and in the programs it starts. The caller then checks that the write
// failed and nothing was lost, not which of the two messages came.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

class SmallFileSystem
{
public:
    static constexpr qint64 PageSize = 4096;

    SmallFileSystem()
    {
        if (!m_dir.isValid()) {
            m_why = QStringLiteral("no temporary folder");
            return;
        }
        if (qEnvironmentVariableIsSet("SOLBIT_TEST_NO_MOUNT")) {
            m_why = QStringLiteral("SOLBIT_TEST_NO_MOUNT is set");
            return;
        }
        const QByteArray where = QFile::encodeName(m_dir.path());
        if (::mount("tmpfs", where.constData(), "tmpfs", 0, "size=1m,mode=0755") != 0) {
            m_why = QStringLiteral("mount: %1").arg(QString::fromLocal8Bit(strerror(errno)));
            return;
        }
        m_mounted = true;
    }
    ~SmallFileSystem()
    {
        if (m_filler >= 0)
            ::close(m_filler);
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
        else
            ::chmod(QFile::encodeName(m_dir.path()).constData(), 0700);
    }
    SmallFileSystem(const SmallFileSystem &) = delete;
    SmallFileSystem &operator=(const SmallFileSystem &) = delete;

    bool mounted() const { return m_mounted; }
    QString why() const { return m_why; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    // Takes every free byte (the filler file is the hidden ".filler").
    bool fill()
    {
        if (!m_mounted)
            return false;
        if (m_filler < 0)
            m_filler = ::open(QFile::encodeName(filePath(QStringLiteral(".filler"))).constData(),
                O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (m_filler < 0)
            return false;
        const QByteArray block(int(PageSize), 'x');
        for (;;) {
            const ssize_t n = ::write(m_filler, block.constData(), size_t(block.size()));
            if (n <= 0)
                return errno == ENOSPC;
        }
    }
    // Gives back pages of the filler (the file system counts whole pages).
    bool release(qint64 pages)
    {
        struct stat st = {};
        if (m_filler < 0 || ::fstat(m_filler, &st) != 0)
            return false;
        const qint64 size = qMax<qint64>(0, (qint64(st.st_size) / PageSize - pages) * PageSize);
        return ::ftruncate(m_filler, off_t(size)) == 0;
    }
    bool releaseAll() { return release(1 << 20); }

    // The folder can no longer be written: the file system is remounted read-only (root
    // may write anywhere else); unmounted, a user other than root gets a folder without
    // write permission. false when neither is possible.
    bool makeReadOnly()
    {
        const QByteArray where = QFile::encodeName(m_dir.path());
        if (m_mounted)
            return ::mount("tmpfs", where.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=1m") == 0;
        return ::geteuid() != 0 && ::chmod(where.constData(), 0555) == 0;
    }

    // What is in the folder besides the filler: the test's files and nothing left over.
    QStringList entries() const
    {
        QStringList names = QDir(path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        names.removeAll(QStringLiteral(".filler"));
        names.sort();
        return names;
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_why;
    int m_filler = -1;
};

// The stand-in for a full disk where nothing can be mounted: every write past limit
// bytes of a file fails (EFBIG; the signal that would end the process is ignored),
// here and in the programs started meanwhile.
class WriteLimit
{
public:
    explicit WriteLimit(rlim_t limit)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit r = m_old;
        r.rlim_cur = limit;
        m_active = ::setrlimit(RLIMIT_FSIZE, &r) == 0;
    }
    ~WriteLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    WriteLimit(const WriteLimit &) = delete;
    WriteLimit &operator=(const WriteLimit &) = delete;
    bool active() const { return m_active; }

private:
    struct rlimit m_old = {};
    void (*m_oldHandler)(int) = nullptr;
    bool m_active = false;
};
