#pragma once

#include <QString>
#include <QStringList>

// Reads comma-separated lines (UTF-8, optional quoting with "", CR LF or LF).
// Enough for the program's own data files; lists have their own readers.
class CsvReader
{
public:
    explicit CsvReader(const QString &path);
    bool open(QString *error);
    // Next record; false at the end or on a read error (see error()).
    bool next(QStringList *fields);
    int lineNumber() const { return m_line; }
    QString error() const { return m_error; }

private:
    QString m_path;
    QString m_text;
    qsizetype m_pos = 0;
    int m_line = 0;
    QString m_error;
};
