/*
 * Splits a UTF-8 text into records of fields. open() loads the whole file into memory and goes to
 * its start; next() then walks on from m_pos, one character at a time, to the end of one record. A
 * caller that gets false asks error() whether the text ended or a quote was left open.
 */
#include "csvreader.h"

#include <QFile>

CsvReader::CsvReader(const QString &path) : m_path(path) {}

bool CsvReader::open(QString *error)
{
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1 파일을 열 수 없습니다: %2").arg(m_path, f.errorString());
        return false;
    }
    QByteArray bytes = f.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    m_text = QString::fromUtf8(bytes);
    m_pos = 0;
    m_line = 0;
    return true;
}

// The record a,"b,""c""", gives three fields: a, then b,"c" and an empty last one. A line break
// that ends the text starts no further record.
bool CsvReader::next(QStringList *fields)
{
    fields->clear();
    if (m_pos >= m_text.size())
        return false;
    ++m_line;
    QString field;
    bool quoted = false;
    bool wasQuoted = false;
    while (m_pos < m_text.size()) {
        const QChar c = m_text.at(m_pos++);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (m_pos < m_text.size() && m_text.at(m_pos) == QLatin1Char('"')) {
                    field += QLatin1Char('"');
                    ++m_pos;
                } else {
                    quoted = false;
                }
            } else {
                // Line breaks inside quotes belong to the value but still count, so lineNumber()
                // keeps up with the file.
                if (c == QLatin1Char('\n'))
                    ++m_line;
                field += c;
            }
            continue;
        }
        // A quote opens a quoted value only at the start of a field; in a"b it is plain text.
        if (c == QLatin1Char('"') && field.isEmpty() && !wasQuoted) {
            quoted = wasQuoted = true;
        } else if (c == QLatin1Char(',')) {
            *fields << field;
            field.clear();
            wasQuoted = false;
        } else if (c == QLatin1Char('\r')) {
            if (m_pos < m_text.size() && m_text.at(m_pos) == QLatin1Char('\n'))
                ++m_pos;
            break;
        } else if (c == QLatin1Char('\n')) {
            break;
        } else {
            field += c;
        }
    }
    if (quoted) {
        m_error = QStringLiteral("%1: %2번째 줄의 따옴표가 닫히지 않았습니다.").arg(m_path).arg(m_line);
        return false;
    }
    *fields << field;
    return true;
}
