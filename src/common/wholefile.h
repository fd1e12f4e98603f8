#pragma once

#include "document/engine/dberror.h"

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>

// Every file the program writes is written whole or not at all.
//
// The bytes go to a temporary file of a unique name beside the file's place (the same
// folder, so the last step is one rename(2) on one file system). Every write is passed
// to the system at once and checked, the file is synced to the disk and closed, and
// only then renamed over the old file. A full disk, a write error or a folder that
// cannot be written leaves the old file exactly as it was and no temporary file behind,
// and the failure is told in words the user reads.
//
// (QSaveFile is not enough: with Qt 6.4 its commit() can report success after its last
// buffered flush failed, and rename an empty file over the user's list.)

namespace WholeFileText {
// The messages, for callers that fail before a file is opened.
QString folderNotWritable(const QString &path);
} // namespace WholeFileText

class WholeFile : public QIODevice
{
public:
    enum class Failure {
        None,
        DiskFull, // no space left (or the user's quota)
        FolderNotWritable, // read-only medium, no permission
        FolderMissing,
        WriteFailed, // any other error of the system; the message names it
    };

    explicit WholeFile(const QString &path);
    ~WholeFile() override; // a file that was not committed is dropped

    // Creates the temporary file. Only writing is possible.
    bool open(OpenMode mode = WriteOnly) override;
    // Everything written since open() reaches the disk: flushed, synced, closed. Nothing
    // is replaced yet; commit() does that. Separate so that files that belong together
    // are all written before the first of them replaces its old file.
    bool prepare();
    // prepare() and the rename over the old file. false: the old file is untouched.
    bool commit();
    // Drops the temporary file; the old file stays.
    void cancel();

    QString path() const { return m_path; }
    Failure failure() const { return m_failure; }
    bool failed() const { return m_failure != Failure::None; }
    // The system's error number of the failure (ENOSPC …); 0 when none.
    int systemError() const { return m_errno; }

    // Closing the device (as a writer may do when it ends) keeps what was written for
    // commit(); only cancel() or the destructor drop it.
    void close() override;
    bool isSequential() const override { return false; }
    bool seek(qint64 pos) override;
    qint64 size() const override;

    // The whole file in one call.
    static bool save(
        const QString &path, const QByteArray &data, QString *error = nullptr, Failure *failure = nullptr);
    // Several files that only make sense together (a table and its index, a table and
    // its memo file): every one is written and synced before the first is renamed, in
    // the order given, so a full disk or a write error replaces none of them. The files
    // are dropped on failure and the first failing file's message is returned.
    static bool commitTogether(
        const QList<WholeFile *> &files, QString *error = nullptr, Failure *failure = nullptr);

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    bool fail(Failure failure, int systemError);
    void closeHandle();

    QString m_path; // where the file goes (a symbolic link's target)
    QString m_temp;
    int m_fd = -1;
    bool m_hadOriginal = false;
    Failure m_failure = Failure::None;
    int m_errno = 0;
    bool m_prepared = false;
};

// A file that a library must create itself by name (a database) and that must appear
// whole: the library writes it in a private folder beside its place, and the file is
// then moved over its place in one rename. The private folder, and whatever the library
// left in it, goes when this object does.
class StagedFile
{
public:
    explicit StagedFile(const QString &path);
    ~StagedFile();
    StagedFile(const StagedFile &) = delete;
    StagedFile &operator=(const StagedFile &) = delete;

    // Makes the private folder; false when the target's folder cannot be written.
    bool create();
    // Where the library writes the file (inside the private folder, same name).
    QString stagingPath() const { return m_staging; }
    // Moves the file over its place, replacing a file that is there.
    bool commit();
    // Moves the file to its place only when no file is there (another program's or
    // one that appeared meanwhile is never replaced).
    bool commitNew();

    QString path() const { return m_path; }
    WholeFile::Failure failure() const { return m_failure; }
    int systemError() const { return m_errno; }
    QString errorString() const { return m_error; }

private:
    bool fail(WholeFile::Failure failure, int systemError);

    QString m_path;
    QString m_folder; // the private folder
    QString m_staging;
    WholeFile::Failure m_failure = WholeFile::Failure::None;
    int m_errno = 0;
    QString m_error;
};

// The engine's error for a file that could not be written, with the message above:
// 3035 disk full, 3027 the folder cannot be written, 3043 any other failure.
DbError writeFailureError(WholeFile::Failure failure, const QString &message);
inline DbError writeFailureError(const WholeFile &file)
{
    return writeFailureError(
        file.failed() ? file.failure() : WholeFile::Failure::WriteFailed, file.errorString());
}
inline DbError writeFailureError(const StagedFile &file)
{
    return writeFailureError(file.failure(), file.errorString());
}
