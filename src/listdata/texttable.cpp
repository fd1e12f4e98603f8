/*
 * Reads a delimited text file into a table and writes the table back to the same path. Both
 * readDef and load go through parse, which picks the code page, turns the text into UTF-8 and runs
 * libcsv over it; the callbacks onField and onRow collect each line in a ParseState and, when
 * there is a database, pass it to the loader. parse also keeps the byte order mark, code page,
 * line end and header texts in members. write builds its output from these, so a parse has to come
 * before it.
 */
#include "listdata/texttable.h"

#include "listdata/foreigntable.h"
#include "listdata/listtext.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <csv.h>
#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace ForeignTable;

// CSVDelimited, or a string without a format, leaves the delimiter at its default.
// "Format=Delimited(;)" gives a semicolon, "Delimited())" a closing parenthesis, and the empty
// "Delimited()" keeps the default too.
TextFormat TextFormat::fromConnect(const QString &connect)
{
    TextFormat f;
    static const QRegularExpression format(
        QStringLiteral("Format\\s*=\\s*(TabDelimited|CSVDelimited|Delimited\\()"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = format.match(connect);
    if (m.hasMatch()) {
        const QString kind = m.captured(1).toLower();
        if (kind == QLatin1String("tabdelimited")) {
            f.delimiter = QLatin1Char('\t');
        } else if (kind == QLatin1String("delimited(")) {
            // The character right after the parenthesis, whatever it is (")" and ";" too).
            const int at = int(m.capturedEnd(1));
            if (at < connect.size() && connect.at(at) != QLatin1Char(')'))
                f.delimiter = connect.at(at);
            else if (at + 1 < connect.size() && connect.at(at) == QLatin1Char(')')
                && connect.at(at + 1) == QLatin1Char(')'))
                f.delimiter = QLatin1Char(')');
        }
    }
    static const QRegularExpression header(
        QStringLiteral("ColNameHeader\\s*=\\s*(\\w+)"), QRegularExpression::CaseInsensitiveOption);
    const auto h = header.match(connect);
    if (h.hasMatch()) {
        const QString v = h.captured(1).toLower();
        // A setting that is present overrides the default either way: every word other than true,
        // yes and 1 switches the header off.
        f.header = v == QLatin1String("true") || v == QLatin1String("yes") || v == QLatin1String("1");
    }
    return f;
}

TextTable::TextTable(const QString &path, const TextFormat &format) : m_path(path), m_format(format) { }

namespace {

// One pass over the text: the first line may hold the names; every other line is a
// record, added as soon as it is read. The table grows a field when a line is longer
// than all before it.
struct ParseState
{
    // Taken from the format; when set, the first row libcsv reports goes to headerCells and not
    // into the table.
    bool header = false;
    int row = 0;
    std::vector<std::string> fields; // the line being read
    // Fields filled on the current line. The vector above is reused and does not shrink, so
    // entries from count on are left over from longer lines.
    int count = 0;
    QList<QByteArray> headerCells;
    // Longest value per column in characters, header line not counted; parse uses it to tell memo
    // columns from text.
    QList<qsizetype> maxLength;
    int maxWidth = 0;
    // Loading (null when only the fields are wanted).
    TableLoader *loader = nullptr;
    QString table;
    FieldNamer namer;
    // Fields named so far; empty until the first call of growFields, which is how that function
    // knows the table must still be created.
    QList<FieldDef> defs;
    DbError *error = nullptr;
    // Set by onRow when the loader fails. libcsv callbacks cannot stop the parser, so both return
    // at once from then on.
    bool failed = false;
};

// Counts characters by skipping UTF-8 continuation bytes (10xxxxxx): "é" is C3 A9, two bytes, and
// counts as one.
qsizetype utf8Length(const char *s, size_t len)
{
    qsizetype n = 0;
    for (size_t i = 0; i < len; ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80)
            ++n;
    return n;
}

FieldDef textField(const QString &name)
{
    FieldDef f;
    f.name = name;
    f.type = FieldType::Text;
    f.size = 255;
    return f;
}

// Fields up to width, named from the header line where it has a name.
bool growFields(ParseState *st, int width)
{
    // Must be taken before the loop fills defs. With a two-name header, a first record of three
    // values creates three fields; a later one of five adds only the last two.
    const bool create = st->defs.isEmpty();
    const qsizetype had = st->defs.size();
    while (st->defs.size() < width) {
        const int c = int(st->defs.size());
        const QString raw = c < st->headerCells.size() ? QString::fromUtf8(st->headerCells.at(c)) : QString();
        st->defs << textField(st->namer.name(raw, c + 1));
    }
    if (!st->loader || st->defs.size() == had)
        return true;
    return create ? st->loader->create(st->table, st->defs, st->error)
                  : st->loader->addFields(st->defs.mid(had), st->error);
}

void onField(void *s, size_t len, void *data)
{
    auto *st = static_cast<ParseState *>(data);
    if (st->failed)
        return;
    if (int(st->fields.size()) <= st->count)
        st->fields.resize(size_t(st->count) + 1);
    std::string &field = st->fields[size_t(st->count)];
    // With CSV_EMPTY_IS_NULL libcsv passes a null pointer for an empty unquoted field. The slot
    // must be cleared then, or it would keep the value of an earlier line.
    if (s)
        field.assign(static_cast<const char *>(s), len);
    else
        field.clear();
    ++st->count;
}

void onRow(int, void *data)
{
    auto *st = static_cast<ParseState *>(data);
    if (st->failed)
        return;
    const int count = st->count;
    // Reset before any return below, so that the next line starts at field 0 after the header line
    // too.
    st->count = 0;
    if (st->row++ == 0 && st->header) {
        for (int c = 0; c < count; ++c)
            st->headerCells << QByteArray::fromStdString(st->fields[size_t(c)]);
        return;
    }
    st->maxWidth = qMax(st->maxWidth, count);
    if (st->maxLength.size() < count)
        st->maxLength.resize(count, 0);
    for (int c = 0; c < count; ++c) {
        const std::string &f = st->fields[size_t(c)];
        st->maxLength[c] = qMax(st->maxLength[c], utf8Length(f.data(), f.size()));
    }
    if (!st->loader)
        return;
    // The table is at least as wide as the header, even when the first record is shorter.
    if (!growFields(st, std::max({count, int(st->headerCells.size()), 1}))) {
        st->failed = true;
        return;
    }
    for (int c = 0; c < count; ++c) {
        const std::string &f = st->fields[size_t(c)];
        st->loader->setUtf8(c, f.data(), int(f.size()));
    }
    if (!st->loader->addRow(st->error))
        st->failed = true;
}

bool runParser(const QByteArray &utf8, unsigned char delimiter, ParseState *state)
{
    csv_parser parser;
    if (csv_init(&parser, CSV_EMPTY_IS_NULL) != 0)
        return false;
    csv_set_delim(&parser, delimiter);
    const size_t done = csv_parse(&parser, utf8.constData(), size_t(utf8.size()), onField, onRow, state);
    // csv_parse returns fewer bytes than it was given when it stops on an error. csv_fini delivers
    // a last line that has no line end, so it can still call onRow, and failed is looked at only
    // after it.
    const bool ok = done == size_t(utf8.size()) && csv_fini(&parser, onField, onRow, state) == 0;
    csv_free(&parser);
    return ok && !state->failed;
}

bool needsQuotes(const QString &value, QChar delimiter)
{
    if (value.isEmpty())
        return false;
    // libcsv strips blanks around unquoted fields, so a value that begins or ends with one would
    // come back changed without quotes.
    if (value.front().isSpace() || value.back().isSpace())
        return true;
    for (const QChar c : value)
        if (c == delimiter || c == QLatin1Char('"') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            return true;
    return false;
}

} // namespace

bool TextTable::parse(sqlite3 *db, const QString &table, TableDef *def, DbError *error)
{
    QByteArray bytes;
    if (!readFile(m_path, &bytes, error))
        return false;
    int bomLength = 0;
    QByteArray codec = ListText::byteOrderMark(bytes, &bomLength);
    if (!codec.isEmpty()) {
        m_bom = bytes.left(bomLength);
        bytes.remove(0, bomLength);
    } else {
        m_bom.clear();
        // The whole text up to a line end decides (a few megabytes are plenty).
        QByteArray sample = bytes;
        // Cutting at a line end keeps a multibyte character from being split at the end of the
        // sample, which could make valid UTF-8 look broken.
        if (sample.size() > (8 << 20))
            sample.truncate(qMax<qsizetype>(sample.lastIndexOf('\n', 8 << 20), 0));
        codec = ListText::choose(sample, QByteArray(), "CP1252");
    }
    m_codec = codec;
    // UTF-8 was checked when the code page was chosen.
    QByteArray utf8 = codec == ListText::Utf8 && m_bom.isEmpty() ? bytes : ListText::toUtf8(bytes, codec);
    bytes = QByteArray();

    const qsizetype lineEnd = utf8.indexOf('\n');
    const qsizetype cr = utf8.indexOf('\r');
    // The first line end decides for the whole file. In "a,b\r\nc" the CR is at 3 and the LF at 4,
    // so CRLF is kept; a CR followed by anything else means CR alone. Text without a line end
    // leaves m_newline as it was.
    if (cr >= 0 && (lineEnd < 0 || cr < lineEnd))
        m_newline = (cr + 1 < utf8.size() && utf8.at(cr + 1) == '\n') ? QByteArray("\r\n") : QByteArray("\r");
    else if (lineEnd >= 0)
        m_newline = "\n";

    unsigned char delimiter = ',';
    if (m_format.delimiter.unicode() < 0x80) {
        delimiter = static_cast<unsigned char>(m_format.delimiter.unicode());
    } else {
        // libcsv splits at one byte: a separator outside ASCII becomes the unit
        // separator, which text files never hold.
        utf8.replace(QString(m_format.delimiter).toUtf8(), QByteArray(1, '\x1F'));
        delimiter = 0x1F;
    }

    TableLoader loader(db);
    ParseState st;
    st.header = m_format.header;
    st.loader = db ? &loader : nullptr;
    st.table = table;
    st.error = error;
    if (!runParser(utf8, delimiter, &st)) {
        // An error set by the loader in a callback is kept; only a failure of the parser itself
        // becomes a format error. This relies on the error being clear on entry.
        if (!error->number)
            *error = formatError(m_path);
        return false;
    }
    // A file without records still has its fields.
    st.loader = nullptr;
    // With the loader taken away this only completes the field list. After a load with records
    // nothing is left to add; for readDef, or a file with just a header, the fields are made here.
    growFields(&st, std::max({st.maxWidth, int(st.headerCells.size()), 1}));
    if (db && loader.columns() == 0 && !loader.create(table, st.defs, error))
        return false;
    bool memo = false;
    for (int c = 0; c < st.defs.size(); ++c) {
        // A column with 255 characters at most stays text, one with 256 becomes a memo. This is
        // known only after the last line, so the table is created with text fields and retyped
        // before the commit.
        if (c < st.maxLength.size() && st.maxLength.at(c) > 255) {
            st.defs[c].type = FieldType::Memo;
            st.defs[c].size = 0;
            memo = true;
        }
    }
    m_headerTexts.clear();
    for (const QByteArray &cell : std::as_const(st.headerCells))
        m_headerTexts << QString::fromUtf8(cell);
    m_def = TableDef();
    m_def.name = QFileInfo(m_path).fileName();
    m_def.fields = st.defs;
    m_read = true;
    if (def)
        *def = m_def;
    if (!db)
        return true;
    if (memo && !loader.retype(st.defs, error))
        return false;
    return loader.commit(error);
}

bool TextTable::readDef(TableDef *def, DbError *error)
{
    // load sets m_read as well, so asking for the fields after a load does not read the file
    // again.
    if (m_read) {
        *def = m_def;
        return true;
    }
    return parse(nullptr, QString(), def, error);
}

bool TextTable::load(sqlite3 *db, const QString &table, DbError *error)
{
    return parse(db, table, nullptr, error);
}

bool TextTable::write(sqlite3 *db, const QString &table, DbError *error)
{
    StoredRows rows(db, table);
    if (!rows.open(error))
        return false;
    const QChar delimiter = m_format.delimiter;
    const QString newline = QString::fromLatin1(m_newline);
    auto cell = [&](const QString &value) {
        // The value a"b is written as "a""b", with the inner quote doubled.
        if (!needsQuotes(value, delimiter))
            return value;
        QString q = value;
        q.replace(QLatin1Char('"'), QLatin1String("\"\""));
        return QLatin1Char('"') + q + QLatin1Char('"');
    };
    QString out;
    const QList<FieldDef> &fields = rows.fields();
    if (m_format.header) {
        // The names as the file wrote them where they were turned into field names.
        FieldNamer namer;
        QStringList names;
        for (int c = 0; c < fields.size(); ++c) {
            const QString raw = c < m_headerTexts.size() ? m_headerTexts.at(c) : QString();
            // The namer is asked for every column in order, as growFields does, so that an
            // unrenamed field gets the same name again and its original text is written.
            const QString readName = namer.name(raw, c + 1);
            names << cell(readName == fields.at(c).name ? raw : fields.at(c).name);
        }
        out += names.join(delimiter) + newline;
    }
    QStringList values;
    while (rows.next(error)) {
        values.clear();
        for (int c = 0; c < fields.size(); ++c) {
            if (rows.isNull(c)) {
                values << QString();
                continue;
            }
            QString v = rows.text(c);
            if (fields.at(c).type == FieldType::Date) {
                const QDateTime dt = rows.date(c);
                // A time of midnight is left out: 5 March 2024 at 00:00 is written as 2024-03-05.
                if (dt.isValid())
                    v = dt.time() == QTime(0, 0) ? dt.date().toString(Qt::ISODate) : storedDate(dt);
            }
            values << cell(v);
        }
        out += values.join(delimiter) + newline;
    }
    // The loop ends the same way after the last row and after a failed read; only the error number
    // tells them apart.
    if (error->number)
        return false;
    QByteArray encoded;
    // Fails when the text cannot be expressed in the code page the file was read with. The output
    // is complete in memory by now and the file is first touched by the last call, so returning
    // here leaves it as it was.
    if (!ListText::encode(out, m_codec, &encoded)) {
        *error = DbError::make(DbErr::TypeConversion, QFileInfo(m_path).fileName());
        error->description += QStringLiteral(" (코드 페이지 %1)").arg(QString::fromLatin1(m_codec));
        return false;
    }
    return writeFileAtomically(m_path, m_bom + encoded, error);
}
