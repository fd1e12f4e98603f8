/*
 * Turns the first table of a page into field definitions and text rows and loads them into the
 * engine. The bytes are first converted to UTF-8 with the code page found by readRows, then parsed
 * by libxml2, and the tree is walked into lists of strings. read() splits off the first row as
 * names and sizes the fields from the rest; readDef and load both build on it. The parsed rows
 * stay in m_rows until load has handed them over, while m_def remains.
 */
#include "listdata/htmltable.h"

#include "common/limits.h"
#include "listdata/foreigntable.h"
#include "listdata/listtext.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

using namespace ForeignTable;

namespace {

// Looks for charset= inside a meta tag in the first 8192 bytes, which covers both the short form
// and the one inside a content attribute. Gives an empty array when there is none, and an unlisted
// label back in capitals.
QByteArray metaCharset(const QByteArray &bytes)
{
    static const QRegularExpression re(
        QStringLiteral("<meta[^>]*charset\\s*=\\s*[\"']?\\s*([A-Za-z0-9_:.-]+)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(QString::fromLatin1(bytes.left(8192)));
    if (!m.hasMatch())
        return QByteArray();
    const QByteArray label = m.captured(1).toLatin1().toLower();
    // Labels as browsers read them: Korean pages that say euc-kr are CP949.
    if (label == "euc-kr" || label == "ks_c_5601-1987" || label == "windows-949" || label == "cp949"
        || label == "x-windows-949" || label == "ksc5601" || label == "korean")
        return QByteArrayLiteral("CP949");
    if (label == "utf-8" || label == "utf8")
        return QByteArrayLiteral("UTF-8");
    if (label == "iso-8859-1" || label == "latin1" || label == "windows-1252" || label == "us-ascii")
        return QByteArrayLiteral("CP1252");
    if (label == "gb2312" || label == "gbk")
        return QByteArrayLiteral("GBK");
    if (label == "big5")
        return QByteArrayLiteral("BIG5");
    return label.toUpper();
}

bool isElement(const xmlNode *n, const char *name)
{
    return n && n->type == XML_ELEMENT_NODE && n->name
        && qstricmp(reinterpret_cast<const char *>(n->name), name) == 0;
}

// Searches depth first in document order, so an outer table is found before one nested in its
// cells.
const xmlNode *firstTable(const xmlNode *n)
{
    for (; n; n = n->next) {
        if (isElement(n, "table"))
            return n;
        if (const xmlNode *inner = firstTable(n->children))
            return inner;
    }
    return nullptr;
}

// Appends the text of n, of its following siblings and of what lies below them, so callers pass
// the first child of a cell. Comments add nothing, and script and style contents are skipped.
void cellText(const xmlNode *n, QString *out)
{
    for (; n; n = n->next) {
        if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) {
            out->append(QString::fromUtf8(reinterpret_cast<const char *>(n->content)));
        } else if (n->type == XML_ELEMENT_NODE) {
            if (isElement(n, "br")) {
                out->append(QLatin1Char('\n'));
            } else if (!isElement(n, "script") && !isElement(n, "style")) {
                const bool block = isElement(n, "p") || isElement(n, "div") || isElement(n, "li");
                if (block && !out->isEmpty())
                    out->append(QLatin1Char('\n'));
                cellText(n->children, out);
            }
        }
    }
}

// Collapses blanks as a browser shows them; <br> and block elements give line breaks.
QString normalised(const QString &raw)
{
    QStringList lines;
    for (const QString &line : raw.split(QLatin1Char('\n')))
        lines << line.simplified();
    // Empty lines go only at the two ends; one between two filled lines stays, so "a", "", "c"
    // comes out with two line breaks in a row.
    while (!lines.isEmpty() && lines.first().isEmpty())
        lines.removeFirst();
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines.join(QStringLiteral("\r\n"));
}

// Takes rows from the table itself and from its head, body and foot sections. It does not enter
// cells, so the rows of a nested table do not become rows of the list; their text ends up in the
// outer cell through cellText.
void collectRows(const xmlNode *n, QList<QStringList> *rows)
{
    for (; n; n = n->next) {
        if (isElement(n, "tr")) {
            QStringList row;
            for (const xmlNode *c = n->children; c; c = c->next) {
                if (!isElement(c, "td") && !isElement(c, "th"))
                    continue;
                QString text;
                cellText(c->children, &text);
                row << normalised(text);
                xmlChar *span = xmlGetProp(c, reinterpret_cast<const xmlChar *>("colspan"));
                if (span) {
                    // The extra columns become empty values so that later cells stay under their
                    // headers: colspan 3 adds two, while text that is no number, zero or a
                    // negative number counts as 1 and adds none.
                    const int extra
                        = qBound(1, QByteArray(reinterpret_cast<const char *>(span)).trimmed().toInt(), 1000)
                        - 1;
                    xmlFree(span);
                    // A row wider than any list stops growing; the reader refuses it.
                    for (int k = 0; k < extra && row.size() <= Limits::MaxFields; ++k)
                        row << QString();
                }
            }
            // A row the parser put inside this one (missing end tags) follows it.
            rows->append(row);
            collectRows(n->children, rows);
        } else if (isElement(n, "thead") || isElement(n, "tbody") || isElement(n, "tfoot")) {
            collectRows(n->children, rows);
        }
    }
}

} // namespace

HtmlTable::HtmlTable(const QString &path) : m_path(path) { }

bool HtmlTable::readRows(const QByteArray &input, QList<QStringList> *rows, QByteArray *codecOut)
{
    QByteArray bytes = input;
    int bomLength = 0;
    QByteArray codec = ListText::byteOrderMark(bytes, &bomLength);
    if (!codec.isEmpty())
        bytes.remove(0, bomLength);
    else
        codec = ListText::choose(bytes, metaCharset(bytes), "CP1252");
    if (codecOut)
        *codecOut = codec;
    const QByteArray utf8 = ListText::toUtf8(bytes, codec);
    // The text is UTF-8 by now whatever the page declares, so the parser is told to ignore the
    // declared encoding.
    htmlDocPtr doc = htmlReadMemory(utf8.constData(), int(utf8.size()), nullptr, "UTF-8",
        HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET
            | HTML_PARSE_IGNORE_ENC);
    if (!doc)
        return false;
    const xmlNode *table = firstTable(xmlDocGetRootElement(doc));
    if (table)
        collectRows(table->children, rows);
    xmlFreeDoc(doc);
    return table != nullptr && !rows->isEmpty();
}

bool HtmlTable::read(DbError *error)
{
    QByteArray bytes;
    if (!readFile(m_path, &bytes, error))
        return false;
    QList<QStringList> rows;
    if (!readRows(bytes, &rows, nullptr)) {
        *error = formatError(m_path);
        return false;
    }
    int width = 0;
    for (const QStringList &r : std::as_const(rows))
        width = qMax(width, int(r.size()));
    if (width == 0) {
        *error = formatError(m_path);
        return false;
    }
    const QStringList header = rows.takeFirst();
    QList<int> longest(width, 0);
    for (const QStringList &r : std::as_const(rows))
        for (int c = 0; c < r.size(); ++c)
            longest[c] = qMax(longest[c], int(r.at(c).size()));
    FieldNamer namer;
    m_def = TableDef();
    m_def.name = QFileInfo(m_path).fileName();
    for (int c = 0; c < width; ++c) {
        FieldDef f;
        // A header row shorter than the widest row gives an empty name here; the namer also gets
        // the column's number, counted from 1.
        f.name = namer.name(header.value(c), c + 1);
        // The lengths are those of the data rows, not of the name: 255 characters still fit a Text
        // field, 256 make the whole column Memo.
        f.type = longest[c] > 255 ? FieldType::Memo : FieldType::Text;
        f.size = longest[c] > 255 ? 0 : 255;
        m_def.fields << f;
    }
    m_rows = rows;
    m_read = true;
    return true;
}

bool HtmlTable::readDef(TableDef *def, DbError *error)
{
    if (!m_read && !read(error))
        return false;
    *def = m_def;
    return true;
}

// Reads the file anew even after readDef, so it can be called again once m_rows has been emptied.
// Each early return leaves before the commit.
bool HtmlTable::load(sqlite3 *db, const QString &table, DbError *error)
{
    if (!read(error))
        return false;
    TableLoader loader(db);
    if (!loader.create(table, m_def.fields, error))
        return false;
    for (const QStringList &r : std::as_const(m_rows)) {
        for (int c = 0; c < r.size() && c < m_def.fields.size(); ++c)
            loader.setText(c, r.at(c));
        if (!loader.addRow(error))
            return false;
    }
    m_rows.clear(); // the engine holds them now
    return loader.commit(error);
}
