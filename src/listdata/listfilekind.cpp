/*
 * Answers three questions about a list file: whether its extension belongs to a dialog entry,
 * which DBType it is, and how its text is delimited. detect reads the first 64 KB and tries
 * signatures before the extension, falling back on the content for unknown names. guessTextLayout
 * reads a sample of the same size, cuts it into lines, scores four separators and then judges the
 * first line with the winner. No results are kept between calls, and a file that cannot be opened
 * gives a default answer instead of an error.
 */
#include "listdata/listfilekind.h"

#include "document/engine/jetreader.h"
#include "listdata/foreigntable.h"
#include "listdata/listtext.h"
#include "listdata/xlsworkbook.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace ListFileKind {

namespace {

QString suffixOf(const QString &path)
{
    return QFileInfo(path).suffix().toLower();
}

QByteArray readHead(const QString &path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.read(size);
}

bool isOle2(const QByteArray &head)
{
    return head.startsWith(QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"));
}

// A BIFF2-5 worksheet written without the OLE container starts with its BOF record.
bool isRawBiff(const QByteArray &head)
{
    if (head.size() < 4)
        return false;
    // Both numbers are little-endian: the bytes 09 08 10 00 give type 0x0809 and length 16, which
    // passes.
    const int type = quint8(head.at(0)) | (quint8(head.at(1)) << 8);
    const int length = quint8(head.at(2)) | (quint8(head.at(3)) << 8);
    return (type == 0x0009 || type == 0x0209 || type == 0x0409 || type == 0x0809) && length >= 4
        && length <= 20;
}

// Has the whole workbook read to learn its version, which costs more than the header checks around
// it. Versions 2 and 3 share DBType 3, and a workbook that cannot be read or has a version not
// listed counts as 6.
int workbookKind(const QString &path)
{
    QByteArray bytes;
    DbError error;
    // Read as the list reader reads it, within the size a list may have.
    if (!ForeignTable::readFile(path, &bytes, &error))
        return 6;
    XlsWorkbook book;
    if (!book.read(bytes, QFileInfo(path).completeBaseName(), &error))
        return 6; // the reader says what is wrong when the list is opened
    switch (book.biffVersion()) {
    case 2:
    case 3:
        return 3;
    case 4:
        return 4;
    case 5:
        return 5;
    default:
        return 6;
    }
}

int dbaseKind(const QByteArray &head)
{
    switch (head.isEmpty() ? 0 : quint8(head.at(0))) {
    case 0x03:
    case 0x83:
        return 7; // dBASE III
    case 0x05:
        return 9; // dBASE 5
    case 0x30:
    case 0x31:
    case 0x32:
    case 0xF5:
    case 0xFB:
        return 15; // FoxPro
    default:
        return 8; // dBASE IV
    }
}

int paradoxKind(const QByteArray &head)
{
    // A head of fewer than 58 bytes has no version byte and counts as 0, which gives 11 like the
    // versions 5 to 9.
    const int version = head.size() > 0x39 ? quint8(head.at(0x39)) : 0;
    if (version == 3 || version == 4)
        return 10;
    if (version >= 0x0A)
        return 12;
    return 11;
}

bool looksLikeText(const QByteArray &head)
{
    // UTF-16 text is usually full of zero bytes, so a byte-order mark has to settle the matter
    // before the search for them.
    if (!ListText::byteOrderMark(head).isEmpty())
        return true;
    return !head.contains('\0');
}

bool looksLikeHtml(const QByteArray &head)
{
    const QByteArray lower = head.toLower();
    return lower.contains("<table") || lower.contains("<html");
}

} // namespace

bool filterFits(int dbType, const QString &path)
{
    const QString suffix = suffixOf(path);
    auto is = [&](std::initializer_list<const char *> names) {
        for (const char *name : names)
            if (suffix == QLatin1String(name))
                return true;
        return false;
    };
    // Types of one family share an extension, so a true answer does not tell the version; detect()
    // does that. The suffix is already in lower case.
    switch (dbType) {
    case 0:
        return is({"adb"});
    case 1:
        return is({"avd"});
    case 2:
        return is({"mdb"});
    case 3:
    case 4:
    case 5:
    case 6:
        return is({"xls"});
    case 7:
    case 8:
    case 9:
    case 13:
    case 14:
    case 15:
        return is({"dbf"});
    case 10:
    case 11:
    case 12:
        return is({"db"});
    case 16:
        return is({"htm", "html"});
    case 17:
        return is({"txt", "csv"});
    default:
        return true; // ODBC has no file
    }
}

int detect(const QString &path)
{
    const QByteArray head = readHead(path, 64 * 1024);
    const QString suffix = suffixOf(path);

    // Databases and workbooks carry their own signature; it wins over the name.
    if (head.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return 0;
    // A Jet database with the adb extension keeps type 0; under another name it is 2.
    if (JetReader::isJetFile(path))
        return suffix == QLatin1String("adb") ? 0 : 2;
    if (isOle2(head) || isRawBiff(head))
        return workbookKind(path);

    // No signature matched, so a known extension decides, also for an empty or unreadable file;
    // the head only picks the version of a dbf or db table.
    if (suffix == QLatin1String("adb"))
        return 0;
    if (suffix == QLatin1String("avd"))
        return 1;
    if (suffix == QLatin1String("mdb"))
        return 2;
    if (suffix == QLatin1String("xls"))
        return 6;
    if (suffix == QLatin1String("dbf"))
        return dbaseKind(head);
    if (suffix == QLatin1String("db"))
        return paradoxKind(head);
    if (suffix == QLatin1String("htm") || suffix == QLatin1String("html"))
        return 16;
    static const QStringList textSuffixes {QStringLiteral("txt"), QStringLiteral("csv"),
        QStringLiteral("tsv"), QStringLiteral("tab"), QStringLiteral("prn"), QStringLiteral("asc")};
    if (textSuffixes.contains(suffix))
        return 17;
    if (head.isEmpty() || !looksLikeText(head))
        return -1;
    return looksLikeHtml(head) ? 16 : 17;
}

// ---------------------------------------------------------------------------
// Delimited text

namespace {

// The lines of the text, keeping quoted line breaks inside their value.
QStringList textLines(const QString &text, bool truncated, int limit)
{
    QStringList lines;
    QString line;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size() && lines.size() < limit; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('"')) {
            // A doubled quote flips the state twice and so changes nothing; the quotes stay in the
            // line because splitLine needs them.
            quoted = !quoted;
            line += c;
        } else if (!quoted && (c == QLatin1Char('\n') || c == QLatin1Char('\r'))) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            if (!line.trimmed().isEmpty())
                lines << line;
            line.clear();
        } else {
            line += c;
        }
    }
    // A line cut off by the end of the sample is not a whole line.
    if (!truncated && lines.size() < limit && !line.trimmed().isEmpty())
        lines << line;
    return lines;
}

// Quotes protect separators and are removed, and a doubled quote inside them stands for one: "a
// ""b""",c gives a "b" and c. An empty line still gives one empty field, so the result is never
// empty.
QStringList splitLine(const QString &line, QChar separator)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == QLatin1Char('"')) {
            if (quoted && i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
                field += c;
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (!quoted && c == separator) {
            fields << field.trimmed();
            field.clear();
        } else {
            field += c;
        }
    }
    fields << field.trimmed();
    return fields;
}

// Numbers, postal codes, telephone numbers and dates: what a field name never is.
bool numberLike(const QString &value)
{
    static const QRegularExpression re(QStringLiteral("^[-+]?[0-9][0-9.,:/() -]*$"));
    return re.match(value).hasMatch();
}

// How well one separator fits the lines; usual stays 0 when no line holds it outside quotes.
struct Candidate
{
    QChar separator;
    int consistent = 0; // lines holding the usual count
    int usual = 0; // the most frequent count per line
};

Candidate measure(const QStringList &lines, QChar separator)
{
    QHash<int, int> counts;
    for (const QString &line : lines)
        ++counts[int(splitLine(line, separator).size()) - 1];
    Candidate c;
    c.separator = separator;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        // Lines without the separator do not compete. On equal line counts the larger number wins,
        // which also keeps the result independent of the hash order: five lines with 3 separators
        // and five with 4 give usual 4.
        if (it.key() > 0
            && (it.value() > c.consistent || (it.value() == c.consistent && it.key() > c.usual))) {
            c.consistent = it.value();
            c.usual = it.key();
        }
    }
    return c;
}

// The first line names the fields when its values are distinct, filled, never look
// like numbers, and the lines below differ from it: a column of numbers under a name,
// or values that are mostly longer than the names above them.
bool firstLineNamesFields(const QStringList &lines, QChar separator)
{
    if (lines.isEmpty())
        return false;
    const QStringList first = splitLine(lines.first(), separator);
    QSet<QString> seen;
    for (const QString &name : first) {
        if (name.isEmpty() || numberLike(name) || seen.contains(name))
            return false;
        seen.insert(name);
    }
    if (lines.size() == 1)
        return true;
    int longer = 0;
    int compared = 0;
    for (int column = 0; column < first.size(); ++column) {
        int total = 0, values = 0;
        for (int i = 1; i < lines.size(); ++i) {
            const QStringList row = splitLine(lines.at(i), separator);
            if (column >= row.size() || row.at(column).isEmpty())
                continue;
            // One number-like value below is enough, since the names in the first line are already
            // known not to look like numbers.
            if (numberLike(row.at(column)))
                return true;
            total += int(row.at(column).size());
            ++values;
        }
        if (values) {
            ++compared;
            // Compares the average length without dividing: for a name of 4 characters, three
            // values totalling 15 beat 4 * 3 = 12.
            if (total > first.at(column).size() * values)
                ++longer;
        }
    }
    // Half of the compared columns is enough, so one of two will do; columns without values are
    // not counted.
    return compared > 0 && longer * 2 >= compared;
}

} // namespace

TextLayout guessTextLayout(const QString &path)
{
    TextLayout layout;
    const QString suffix = suffixOf(path);
    const bool tsv = suffix == QLatin1String("tsv") || suffix == QLatin1String("tab");
    const bool csv = suffix == QLatin1String("csv");
    layout.delimit = csv ? 1 : 0;

    const qint64 limit = 64 * 1024;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return layout;
    const QByteArray bytes = file.read(limit);
    const bool truncated = !file.atEnd();
    int bomLength = 0;
    QByteArray codec = ListText::byteOrderMark(bytes, &bomLength);
    if (codec.isEmpty())
        codec = ListText::choose(bytes, QByteArray(), "CP1252");
    const QStringList lines = textLines(ListText::decode(bytes.mid(bomLength), codec), truncated, 50);
    if (lines.isEmpty())
        return layout;

    // On a complete tie the earlier entry stays, because a later one has to be strictly better.
    const QChar candidates[] = {QLatin1Char('\t'), QLatin1Char(','), QLatin1Char(';'), QLatin1Char('|')};
    Candidate best;
    for (const QChar separator : candidates) {
        const Candidate c = measure(lines, separator);
        if (c.usual == 0)
            continue;
        // The separator the name promises wins when it splits most lines alike.
        const bool promised
            = (tsv && separator == QLatin1Char('\t')) || (csv && separator == QLatin1Char(','));
        // At least four fifths of the lines must agree, 40 of 50 for example. The break then also
        // overrides a better score found earlier in the loop.
        if (promised && c.consistent * 5 >= int(lines.size()) * 4) {
            best = c;
            break;
        }
        if (c.consistent > best.consistent || (c.consistent == best.consistent && c.usual > best.usual))
            best = c;
    }
    // Without any separator the default from the extension stays, comma for csv and tab for the
    // rest.
    if (best.usual > 0) {
        if (best.separator == QLatin1Char('\t')) {
            layout.delimit = 0;
        } else if (best.separator == QLatin1Char(',')) {
            layout.delimit = 1;
        } else {
            layout.delimit = 2;
            layout.separator = best.separator;
        }
    }
    // separator is filled whenever delimit is 2, so at(0) has a character to read.
    const QChar used = layout.delimit == 0 ? QLatin1Char('\t')
        : layout.delimit == 1              ? QLatin1Char(',')
                                           : layout.separator.at(0);
    // The first line and up to 20 lines below it are judged.
    layout.header = firstLineNamesFields(lines.mid(0, 21), used);
    return layout;
}

} // namespace ListFileKind
