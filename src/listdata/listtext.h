#pragma once

#include <QByteArray>
#include <QString>

// Text in lists made by other programs: which code page the bytes are in, and the
// conversions both ways (through iconv, which knows CP949 with all of its Hangul,
// unlike a strict EUC-KR decoder).
//
// Marks inside such files (a dBASE language byte, a Paradox or Excel code page, a Jet
// header) are often wrong: Korean files written by Western tools say 1252, 437 or
// nothing. So the bytes decide first: a byte-order mark or a .cpg file is believed;
// otherwise valid UTF-8 is UTF-8; a CJK mark is believed; bytes that read as Korean
// CP949 text are CP949; then the file's mark; then CP949 when nothing speaks against
// it, else the format's Western default (Windows-1252 or DOS 850).
namespace ListText {

inline constexpr char Utf8[] = "UTF-8";
inline constexpr char Cp949[] = "CP949";

// The iconv name for a Windows/DOS code page number ("CP949", "UTF-8", "MACINTOSH" ...);
// empty for 0 and numbers we do not know.
QByteArray codePageName(int codePage);
// The code page of a dBASE language driver byte; 0 when it names none we know.
int dbaseLanguageCodePage(quint8 ldid);
// The language driver byte we write for a code page (0 when there is none).
quint8 dbaseLanguageDriver(int codePage);

// "UTF-8", "UTF-16LE" or "UTF-16BE" and the length of the mark; empty without one.
QByteArray byteOrderMark(const QByteArray &bytes, int *length = nullptr);
// A .cpg file's text ("949", "UTF-8", "CP1252" ...) as an iconv name; empty when unknown.
QByteArray cpgName(const QByteArray &cpgText);

bool isAscii(const char *data, qsizetype size);
bool isValidUtf8(const char *data, qsizetype size);
// Valid CP949 whose double-byte characters are mostly the common Hangul and Hanja
// plane (KS X 1001), with at least one Hangul syllable.
bool looksKorean(const char *data, qsizetype size);

// The code page to read sample (some of the file's text bytes) with. mark: the file's
// own code page as an iconv name (may be empty). westernDefault: "CP1252" for Windows
// formats, "CP850" for DOS formats.
QByteArray choose(const QByteArray &sample, const QByteArray &mark, const QByteArray &westernDefault);

// Decodes bytes; undecodable bytes become U+FFFD, nothing is dropped silently.
QString decode(const QByteArray &bytes, const QByteArray &codec);
QString decode(const char *data, qsizetype size, const QByteArray &codec);
// Converts the bytes to UTF-8 in one go (for whole files).
QByteArray toUtf8(const QByteArray &bytes, const QByteArray &codec);
// Encodes text; false when a character has no place in the code page.
bool encode(const QString &text, const QByteArray &codec, QByteArray *out);

// Gathers a sample of text bytes up to a limit, keeping only pieces with high bytes
// (ASCII tells nothing about the code page).
class Sample
{
public:
    explicit Sample(qsizetype limit = 1 << 20) : m_limit(limit) { }
    void add(const char *data, qsizetype size);
    void add(const QByteArray &bytes) { add(bytes.constData(), bytes.size()); }
    bool full() const { return m_bytes.size() >= m_limit; }
    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
    qsizetype m_limit;
};

} // namespace ListText
