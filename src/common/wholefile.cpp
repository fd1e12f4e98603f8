/*
 * Writes files so that the old one stays in place until a complete new one is renamed over it.
 * WholeFile takes the bytes itself, as a QIODevice over a temporary file: open(), writes, then
 * commit(), which runs prepare() first. StagedFile gives a library a private folder to create the
 * file in and moves the result. Both remember the first failure, and the helpers at the top turn
 * the system's error number into a Failure and a Korean message.
 */
#include "common/wholefile.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

using Failure = WholeFile::Failure;

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString folderOf(const QString &path)
{
    return QFileInfo(path).absolutePath();
}

QString systemText(int systemError)
{
    return QString::fromLocal8Bit(std::strerror(systemError));
}

// Only the disk-full and general messages add that the old file is still there, and only the
// general one names the system's error.
QString message(Failure failure, int systemError, const QString &path, bool hadOriginal)
{
    const QString kept = hadOriginal ? QStringLiteral(" 원래 파일은 그대로 있습니다.") : QString();
    switch (failure) {
    case Failure::None:
        return QString();
    case Failure::DiskFull:
        return QStringLiteral("디스크에 빈 공간이 없어서 '%1' 파일을 저장하지 못했습니다.").arg(shown(path))
            + kept;
    case Failure::FolderNotWritable:
        return WholeFileText::folderNotWritable(path);
    case Failure::FolderMissing:
        return QStringLiteral("'%1' 폴더가 없어서 '%2' 파일을 저장하지 못했습니다.")
            .arg(shown(folderOf(path)), shown(path));
    case Failure::WriteFailed:
        return QStringLiteral("'%1' 파일을 저장하지 못했습니다(%2).")
                   .arg(shown(path), systemText(systemError))
            + kept;
    }
    return QString();
}

bool fullDisk(int systemError)
{
    return systemError == ENOSPC || systemError == EDQUOT;
}

bool noPermission(int systemError)
{
    return systemError == EROFS || systemError == EACCES || systemError == EPERM;
}

// Why a new file or folder could not be made in folder: the folder itself is asked,
// as the error of the failed call is not always the one that tells.
Failure whyNotCreated(const QString &folder, int *systemError)
{
    // The checks run from the most telling cause to the least, and systemError is changed to fit
    // the answer, so the message and the number agree.
    if (!QFileInfo(folder).isDir()) {
        *systemError = ENOENT;
        return Failure::FolderMissing;
    }
    // Making an entry in a folder takes both write and search permission, hence W_OK with X_OK.
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0) {
        *systemError = errno;
        return Failure::FolderNotWritable;
    }
    if (noPermission(*systemError))
        return Failure::FolderNotWritable;
    // A disk can be full with bytes to spare: f_favail counts the free file entries, and a new
    // file needs one of those as well as blocks.
    struct statvfs fs = {};
    if (fullDisk(*systemError)
        || (::statvfs(QFile::encodeName(folder).constData(), &fs) == 0
            && (fs.f_bavail == 0 || fs.f_favail == 0))) {
        *systemError = ENOSPC;
        return Failure::DiskFull;
    }
    // A failed call that left no error number is told as an input/output error, so the message
    // does not name error 0.
    if (*systemError == 0)
        *systemError = EIO;
    return Failure::WriteFailed;
}

Failure whyNotWritten(int systemError)
{
    if (fullDisk(systemError))
        return Failure::DiskFull;
    if (noPermission(systemError))
        return Failure::FolderNotWritable;
    return Failure::WriteFailed;
}

// What a rename into folder was refused for.
Failure whyNotRenamed(const QString &folder, int systemError)
{
    if (noPermission(systemError) || ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0)
        return Failure::FolderNotWritable;
    return whyNotWritten(systemError);
}

// The folder's entry for a renamed file is on the disk too, not only the file.
void syncFolder(const QString &folder)
{
    // A failure here is not reported: the rename has already happened, and the new file is in
    // place.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

mode_t newFileMode()
{
    // What open(2) would give a new file: 0666 less the user's umask (read once; umask
    // has no call that only reads it).
    static const mode_t mask = [] {
        // The mask belongs to the whole process, so it is put back at once; 022 holds only between
        // the two calls.
        const mode_t m = ::umask(022);
        ::umask(m);
        return m;
    }();
    // With a umask of 027 this gives 0640.
    return 0666 & ~mask;
}

// A symbolic link is kept: the file it points to is the one replaced.
QString resolvedPath(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return info.absoluteFilePath();
    // The canonical path is empty when the link points to a file that does not exist; the link's
    // own target is then the place, and the file is created there.
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.symLinkTarget() : canonical;
}

} // namespace

QString WholeFileText::folderNotWritable(const QString &path)
{
    return QStringLiteral("'%1' 폴더에 쓸 수 없어서 '%2' 파일을 저장하지 못했습니다. 읽기 전용이거나 쓸 "
                          "권한이 없는 폴더입니다.")
        .arg(shown(folderOf(path)), shown(path));
}

// ---------------------------------------------------------------------------

WholeFile::WholeFile(const QString &path) : m_path(path) { }

WholeFile::~WholeFile()
{
    cancel();
}

// The first failure stays: an error met later, while cleaning up, does not hide the cause. The
// result is false so that callers can return it directly.
bool WholeFile::fail(Failure failure, int systemError)
{
    if (m_failure == Failure::None) {
        m_failure = failure;
        m_errno = systemError;
        setErrorString(message(failure, systemError, m_path, m_hadOriginal));
    }
    return false;
}

bool WholeFile::open(OpenMode mode)
{
    // A descriptor or a temporary name means a file is in progress. This refusal sets the text but
    // not m_failure, so the file already being written can still be committed.
    if (m_fd >= 0 || !m_temp.isEmpty() || (mode & (ReadOnly | Append)) || !(mode & WriteOnly)) {
        setErrorString(QStringLiteral("'%1' 파일은 쓰기로만 한 번 열 수 있습니다.").arg(shown(m_path)));
        return false;
    }
    m_failure = Failure::None;
    m_errno = 0;
    m_prepared = false;
    m_path = resolvedPath(m_path);
    struct stat original = {};
    // stat() is asked before the temporary file is made; its answer decides the wording of
    // messages and supplies the owner and mode used below.
    m_hadOriginal = ::stat(QFile::encodeName(m_path).constData(), &original) == 0;
    if (m_hadOriginal && S_ISDIR(original.st_mode))
        return fail(Failure::WriteFailed, EISDIR);

    const QFileInfo target(m_path);
    QTemporaryFile temp(
        target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    // The file must outlive this local object; from here on cancel() is what removes it.
    temp.setAutoRemove(false);
    // Cleared so that an old error number is not taken for the cause if open() fails without
    // setting one.
    errno = 0;
    if (!temp.open()) {
        int e = errno;
        const Failure why = whyNotCreated(target.absolutePath(), &e);
        return fail(why, e);
    }
    // The name is asked for while the file is open: on Linux QTemporaryFile may start without one,
    // and fileName() is what gives it.
    m_temp = temp.fileName();
    // A descriptor of our own keeps the file open after temp closes its handle, and close-on-exec
    // keeps it out of programs started meanwhile. The error number is saved before temp.close()
    // can change it.
    m_fd = ::fcntl(temp.handle(), F_DUPFD_CLOEXEC, 0);
    const int dupError = errno;
    temp.close();
    if (m_fd < 0) {
        fail(Failure::WriteFailed, dupError);
        cancel();
        return false;
    }
    // The new file gets the old one's owner and permissions (a list shared in a group
    // stays shared, one an administrator edited stays the user's). Only root may give a
    // file away; for anyone else the new file is theirs, as any file they make.
    // Where a file system keeps no owners (a USB stick) the file stays as it was made.
    if (m_hadOriginal && ::geteuid() == 0) {
        // This comes before fchmod() because a change of owner can clear the set-user and
        // set-group bits, which the mask 07777 carries over.
        [[maybe_unused]] const int owned = ::fchown(m_fd, original.st_uid, original.st_gid);
    }
    ::fchmod(m_fd, m_hadOriginal ? (original.st_mode & 07777) : newFileMode());
    // Without a buffer each write goes straight to writeData(), so an error shows at the write
    // that met it.
    return QIODevice::open(WriteOnly | Unbuffered);
}

qint64 WholeFile::writeData(const char *data, qint64 size)
{
    // After one failure further writes are refused, so no later bytes follow a gap.
    if (m_fd < 0 || failed())
        return -1;
    qint64 done = 0;
    // The system may take less than it was given: if 4096 of 10000 bytes go through, the next
    // round offers the remaining 5904 from data + 4096. A call interrupted by a signal wrote
    // nothing and is repeated.
    while (done < size) {
        const ssize_t n = ::write(m_fd, data + done, size_t(size - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int e = errno;
            fail(whyNotWritten(e), e);
            return -1;
        }
        done += n;
    }
    return size;
}

qint64 WholeFile::readData(char *, qint64)
{
    return -1;
}

bool WholeFile::seek(qint64 pos)
{
    // The descriptor and QIODevice each keep a position; the device's moves only after the
    // descriptor's did, so the two stay equal.
    if (m_fd < 0 || ::lseek(m_fd, off_t(pos), SEEK_SET) != off_t(pos))
        return false;
    return QIODevice::seek(pos);
}

qint64 WholeFile::size() const
{
    struct stat st = {};
    return m_fd >= 0 && ::fstat(m_fd, &st) == 0 ? qint64(st.st_size) : 0;
}

void WholeFile::close()
{
    // m_fd stays open on purpose: prepare() still has to sync it.
    QIODevice::close();
}

void WholeFile::closeHandle()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

bool WholeFile::prepare()
{
    // A second call only repeats the first result. commitTogether() relies on this, as commit()
    // calls prepare() again for files already prepared.
    if (m_prepared)
        return !failed();
    // No descriptor and no failure means the file was not opened or was cancelled.
    if (m_fd < 0 && !failed())
        fail(Failure::WriteFailed, EBADF);
    if (failed()) {
        cancel();
        return false;
    }
    // Some systems report a full disk only here (delayed allocation, network folders).
    if (::fsync(m_fd) != 0 && errno != EINVAL) {
        const int e = errno;
        fail(whyNotWritten(e), e);
        cancel();
        return false;
    }
    // m_fd is given up before the close: a failed close may still have released the number, and
    // cancel() would otherwise close it again, perhaps after another file had received it.
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR) {
        const int e = errno;
        fail(whyNotWritten(e), e);
        cancel();
        return false;
    }
    QIODevice::close();
    m_prepared = true;
    return true;
}

bool WholeFile::commit()
{
    if (!prepare())
        return false;
    if (std::rename(QFile::encodeName(m_temp).constData(), QFile::encodeName(m_path).constData()) != 0) {
        const int e = errno;
        fail(whyNotRenamed(folderOf(m_path), e), e);
        cancel();
        return false;
    }
    // The temporary name is gone now; with m_temp empty, the cancel() in the destructor has
    // nothing to delete.
    m_temp.clear();
    syncFolder(folderOf(m_path));
    return true;
}

// Does nothing when called again or after a commit. The failure and its number are kept, so
// callers can read them afterwards.
void WholeFile::cancel()
{
    closeHandle();
    if (!m_temp.isEmpty()) {
        ::unlink(QFile::encodeName(m_temp).constData());
        m_temp.clear();
    }
    if (isOpen())
        QIODevice::close();
}

bool WholeFile::save(const QString &path, const QByteArray &data, QString *error, Failure *failure)
{
    WholeFile file(path);
    // Each step runs only if the one before it succeeded. Empty data passes as well: 0 bytes
    // written equals a size of 0, and an empty file is put in place.
    const bool ok = file.open() && file.QIODevice::write(data) == data.size() && file.commit();
    if (!ok) {
        file.cancel();
        // A step that failed without recording a reason still has to give the caller a failure.
        if (!file.failed())
            file.fail(Failure::WriteFailed, EIO);
    }
    if (error)
        *error = ok ? QString() : file.errorString();
    if (failure)
        *failure = file.failure();
    return ok;
}

// If the third of three files fails to prepare, none has been renamed and all are dropped. The
// renames are separate steps, though: when the second is refused, the first has already replaced
// its old file, and cancel() does not bring that back.
bool WholeFile::commitTogether(const QList<WholeFile *> &files, QString *error, Failure *failure)
{
    WholeFile *failing = nullptr;
    for (WholeFile *f : files) {
        if (!f->prepare()) {
            failing = f;
            break;
        }
    }
    for (WholeFile *f : files) {
        if (failing)
            break;
        if (!f->commit())
            failing = f;
    }
    if (failing) {
        for (WholeFile *f : files)
            f->cancel();
        if (!failing->failed())
            failing->fail(Failure::WriteFailed, EIO);
    }
    if (error)
        *error = failing ? failing->errorString() : QString();
    if (failure)
        *failure = failing ? failing->failure() : Failure::None;
    return !failing;
}

// ---------------------------------------------------------------------------

StagedFile::StagedFile(const QString &path) : m_path(QFileInfo(path).absoluteFilePath()) { }

StagedFile::~StagedFile()
{
    // After a commit the file has moved out, so this removes the folder and what else is in it.
    // m_folder is empty when create() failed or was not called.
    if (!m_folder.isEmpty())
        QDir(m_folder).removeRecursively();
}

bool StagedFile::fail(WholeFile::Failure failure, int systemError)
{
    if (m_failure == Failure::None) {
        m_failure = failure;
        m_errno = systemError;
        // No state of the old file is kept here, so whether one exists is looked up at the moment
        // of failure.
        m_error = message(failure, systemError, m_path, QFileInfo::exists(m_path));
    }
    return false;
}

bool StagedFile::create()
{
    // For /data/a.mdb the folder is /data/.a.mdb. plus six random characters, and the library
    // writes a.mdb inside it. Being beside the target keeps the final rename within one folder
    // tree.
    const QFileInfo target(m_path);
    QTemporaryDir folder(
        target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!folder.isValid()) {
        int e = errno;
        const Failure why = whyNotCreated(target.absolutePath(), &e);
        return fail(why, e);
    }
    folder.setAutoRemove(false);
    m_folder = folder.path();
    m_staging = m_folder + QLatin1Char('/') + target.fileName();
    return true;
}

bool StagedFile::commit()
{
    // Also refuses a commit without a successful create(), and one where the library made no file.
    if (m_staging.isEmpty() || !QFileInfo::exists(m_staging))
        return fail(Failure::WriteFailed, ENOENT);
    const QString target = resolvedPath(m_path);
    if (std::rename(QFile::encodeName(m_staging).constData(), QFile::encodeName(target).constData()) != 0) {
        const int e = errno;
        return fail(whyNotRenamed(folderOf(target), e), e);
    }
    syncFolder(folderOf(target));
    return true;
}

bool StagedFile::commitNew()
{
    if (m_staging.isEmpty() || !QFileInfo::exists(m_staging))
        return fail(Failure::WriteFailed, ENOENT);
    const QByteArray from = QFile::encodeName(m_staging);
    // The path is used as it stands: a symbolic link at the place counts as something that is
    // there and is not followed.
    const QByteArray to = QFile::encodeName(m_path);
    // link() refuses an existing name, so nothing that is there is ever replaced;
    // folders without hard links (a USB stick, a shared folder) get a rename after a check.
    if (::link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
        syncFolder(folderOf(m_path));
        return true;
    }
    // Saved before the checks below can change it. Only an error that suggests hard links are not
    // supported goes on to the rename; a full disk or a refused folder ends here.
    const int linkError = errno;
    if (linkError == EEXIST || QFileInfo::exists(m_path))
        return fail(Failure::WriteFailed, EEXIST);
    // EPERM here means a file system without hard links, not a refusal.
    if (fullDisk(linkError) || linkError == EROFS || linkError == EACCES)
        return fail(whyNotRenamed(folderOf(m_path), linkError), linkError);
    if (std::rename(from.constData(), to.constData()) != 0) {
        const int e = errno;
        return fail(whyNotRenamed(folderOf(m_path), e), e);
    }
    syncFolder(folderOf(m_path));
    return true;
}

DbError writeFailureError(WholeFile::Failure failure, const QString &message)
{
    DbError e;
    switch (failure) {
    case Failure::DiskFull:
        e.number = DbErr::DiskFull;
        break;
    case Failure::FolderNotWritable:
        e.number = DbErr::ReadOnly;
        break;
    // A missing folder is reported as a disk error too, as is a Failure of None.
    default:
        e.number = DbErr::DiskError;
        break;
    }
    e.description = message;
    return e;
}
