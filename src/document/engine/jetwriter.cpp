#include "jetwriter.h"

#include "engine_p.h"
#include "jetformat.h"

#include "common/wholefile.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTime>
#include <QUuid>
#include <QtEndian>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

// The layout follows what Access 2000-2003 writes for a new database: page 0 the
// database header, page 1 the database's page map, pages 2-5 the definitions of the
// system tables MSysObjects, MSysACEs, MSysQueries and MSysRelationships, then the
// user's table. Rows fill data pages from the end of the page towards its header; each
// table and each long-value column has a usage map (the pages it owns) and a free-space
// map, kept as rows of map pages. The system tables carry no indexes: readers find
// everything through the usage maps.
//
// The sizes and offsets that differ between Jet 3 and Jet 4 come from Jet::Format; the
// parts that are Jet 4 only (UTF-16 text and its compression, the 25-byte column
// entries, the masked header) are marked where they are written.

namespace {

using namespace Jet;

// The constant Jet 4 writes after a table definition's length and into each column.
constexpr quint32 kTableMagic = 1625;
constexpr int kMaxFields = 255;
// Long values up to this size stay in their row when the row has room (as Access does).
constexpr int kInlineLongValueMax = 64;
// Access compresses text of up to this many characters.
constexpr int kCompressMaxChars = 1024;
// A row is found through one byte of row number.
constexpr int kMaxRowsPerPage = 255;
// Inline usage maps: the bitmap of an empty map, and the longest before a map moves to
// map pages of its own.
constexpr int kEmptyMapBytes = 64;
constexpr int kInlineMapMaxBytes = 512;
// Jet 4 files end at 2 GB.
constexpr qint64 kMaxFileSize = qint64(0x7fffffff);

// Catalogue ids of the containers and the database object, and the flag of a system
// object.
constexpr quint32 kRootContainer = 0x0f000000;
constexpr quint32 kTablesContainer = 0x0f000001;
constexpr quint32 kDatabasesContainer = 0x0f000002;
constexpr quint32 kRelationshipsContainer = 0x0f000003;
constexpr quint32 kDatabaseObject = 0x10000000;
constexpr quint32 kSystemObject = 0x80000000;
constexpr qint16 kObjectTable = 1;
constexpr qint16 kObjectDatabase = 2;
constexpr qint16 kObjectContainer = 3;

// The security ids that every workgroup shares: the Admin user, the Users group, the
// creator of an object and the engine.
const QByteArray kSidAdmin("\x92\x68", 2);
const QByteArray kSidUsers("\x93\x68", 2);
const QByteArray kSidCreator("\x93\x6d", 2);
const QByteArray kSidEngine("\x93\x6a", 2);

void put8(QByteArray &b, int v)
{
    b.append(char(quint8(v)));
}

void put16(QByteArray &b, int v)
{
    b.append(char(quint8(v))).append(char(quint8(v >> 8)));
}

void put32(QByteArray &b, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char(quint8(v >> (8 * i))));
}

void put64(QByteArray &b, quint64 v)
{
    put32(b, quint32(v));
    put32(b, quint32(v >> 32));
}

void putDouble(QByteArray &b, double d)
{
    quint64 v;
    std::memcpy(&v, &d, sizeof v);
    put64(b, v);
}

void set16(QByteArray &b, int at, int v)
{
    b[at] = char(quint8(v));
    b[at + 1] = char(quint8(v >> 8));
}

void set32(QByteArray &b, int at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char(quint8(v >> (8 * i)));
}

QByteArray utf16(const QString &s)
{
    QByteArray out;
    out.reserve(s.size() * 2);
    for (const QChar c : s)
        put16(out, c.unicode());
    return out;
}

// Jet 4 text: UTF-16, or the compressed form (0xff 0xfe, then one byte a character)
// when every character fits in one byte and is not 0. Readers toggle the form at every
// 0 byte, so a text is compressed whole or not at all.
QByteArray encodeText(const QString &s, bool mayCompress)
{
    if (mayCompress && s.size() > 2 && s.size() <= kCompressMaxChars) {
        bool fits = true;
        for (const QChar c : s) {
            if (c.unicode() == 0 || c.unicode() > 0xff) {
                fits = false;
                break;
            }
        }
        if (fits) {
            QByteArray out;
            out.reserve(s.size() + 2);
            out.append(char(0xff)).append(char(0xfe));
            for (const QChar c : s)
                out.append(char(quint8(c.unicode())));
            return out;
        }
    }
    return utf16(s);
}

// Days since 1899-12-30; the fraction is the time of day, also before that day
// (-1.25 is 1899-12-29 06:00).
double jetDate(const QDate &date, const QTime &time)
{
    const double days = double(QDate(1899, 12, 30).daysTo(date));
    const double fraction = time.isValid() ? time.msecsSinceStartOfDay() / 86400000.0 : 0.0;
    return days >= 0 ? days + fraction : days - fraction;
}

void rc4(QByteArray &data, int from, int length, quint32 key)
{
    quint8 s[256];
    const quint8 k[4] = {quint8(key), quint8(key >> 8), quint8(key >> 16), quint8(key >> 24)};
    for (int i = 0; i < 256; ++i)
        s[i] = quint8(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + k[i % 4]) & 0xff;
        std::swap(s[i], s[j]);
    }
    for (int n = 0, i = 0, j = 0; n < length; ++n) {
        i = (i + 1) & 0xff;
        j = (j + s[i]) & 0xff;
        std::swap(s[i], s[j]);
        data[from + n] = char(quint8(data[from + n]) ^ s[(s[i] + s[j]) & 0xff]);
    }
}

// A page of rows: the header, the row offsets after it, the rows from the end of the
// page down. Data pages name their table's definition page; long-value pages carry
// "LVAL" there; map pages 0.
class RowPage
{
public:
    void start(const Format &format, quint32 number, quint32 owner)
    {
        m_format = &format;
        m_number = number;
        m_rows = 0;
        m_page = QByteArray(format.pageSize, '\0');
        m_page[0] = char(PageData);
        m_page[1] = 1;
        set32(m_page, 4, owner);
        m_top = format.pageSize;
        m_open = true;
    }
    void startLongValues(const Format &format, quint32 number)
    {
        quint32 tag;
        std::memcpy(&tag, kLongValueSignature, 4); // stored as the four letters
        start(format, number, tag);
    }
    bool isOpen() const { return m_open; }
    quint32 number() const { return m_number; }
    bool fits(int size) const
    {
        return m_rows < kMaxRowsPerPage
            && m_top - (m_format->dataRowCountOffset + 2 + 2 * (m_rows + 1)) >= size;
    }
    // The row's pointer: page number above, row number in the low byte.
    quint32 add(const QByteArray &row)
    {
        m_top -= int(row.size());
        std::memcpy(m_page.data() + m_top, row.constData(), size_t(row.size()));
        set16(m_page, m_format->dataRowCountOffset + 2 + 2 * m_rows, m_top);
        ++m_rows;
        return (m_number << 8) | quint32(m_rows - 1);
    }
    const QByteArray &finish()
    {
        const int rc = m_format->dataRowCountOffset;
        set16(m_page, rc, m_rows);
        set16(m_page, 2, m_top - (rc + 2 + 2 * m_rows));
        m_open = false;
        return m_page;
    }

private:
    const Format *m_format = nullptr;
    QByteArray m_page;
    quint32 m_number = 0;
    int m_rows = 0;
    int m_top = 0;
    bool m_open = false;
};

struct Column
{
    QString name;
    FieldType fieldType = FieldType::Text;
    quint8 type = ColText;
    int length = 0;   // bytes in the definition
    int limit = 0;    // text: characters; binary: bytes; 0 = none
    bool fixed = false;
    bool isLong = false;
    bool compressed = false;
    bool required = false;
    bool allowZeroLength = true;
    bool autoNumber = false;
    quint8 flags = 0;
    int number = 0;
    int fixedOffset = 0;
    int varIndex = 0;
    // Long-value pages of the column and the one being filled.
    std::vector<quint32> pages;
    RowPage page;
    quint32 usageMap = 0;
    quint32 freeMap = 0;
};

struct Table
{
    QString name;
    bool system = false;
    quint32 definitionPage = 0;
    std::vector<Column> columns;
    int fixedSize = 0;
    int varCount = 0;
    std::vector<quint32> pages;
    RowPage page;
    quint32 rows = 0;
    qint64 lastAutoNumber = 0;
    quint32 usageMap = 0;
    quint32 freeMap = 0;
};

// One value of a row, ready for the page.
struct Cell
{
    bool null = true;
    bool flag = false; // booleans live in the null mask
    QByteArray data;
};

int fixedSizeOf(quint8 type)
{
    switch (type) {
    case ColBool: return 1; // in the definition; the value takes no room in the row
    case ColByte: return 1;
    case ColInt: return 2;
    case ColLong: return 4;
    case ColFloat: return 4;
    case ColMoney:
    case ColDouble:
    case ColDateTime: return 8;
    case ColGuid: return 16;
    case ColNumeric: return 17;
    default: return 0;
    }
}

quint8 jetTypeFor(FieldType type)
{
    switch (type) {
    case FieldType::Boolean: return ColBool;
    case FieldType::Byte: return ColByte;
    case FieldType::Integer: return ColInt;
    case FieldType::Long: return ColLong;
    case FieldType::Currency: return ColMoney;
    case FieldType::Single: return ColFloat;
    case FieldType::Double:
    case FieldType::Decimal: return ColDouble;
    case FieldType::Date: return ColDateTime;
    case FieldType::Binary: return ColBinary;
    case FieldType::Text: return ColText;
    case FieldType::LongBinary: return ColOle;
    case FieldType::Memo: return ColMemo;
    case FieldType::Guid: return ColGuid;
    case FieldType::Unknown: break;
    }
    return 0;
}

Column systemColumn(const char *name, quint8 type, int chars = 255)
{
    Column c;
    c.name = QString::fromLatin1(name);
    c.type = type;
    c.fixed = fixedSizeOf(type) > 0;
    c.isLong = type == ColMemo || type == ColOle;
    c.length = c.fixed ? fixedSizeOf(type) : type == ColText ? chars * 2 : type == ColBinary ? chars : 0;
    c.limit = type == ColText || type == ColBinary ? chars : 0;
    c.flags = quint8((c.fixed ? kColumnFixed : 0) | kColumnUpdatable | kColumnSystem);
    if (c.name == QLatin1String("Owner") || c.name == QLatin1String("SID"))
        c.flags |= 0x20; // as Access marks its security-id columns
    return c;
}

// Fixed columns get their offsets in column order (booleans take no room), variable
// ones their index.
void layOut(Table &t)
{
    t.fixedSize = 0;
    t.varCount = 0;
    for (size_t i = 0; i < t.columns.size(); ++i) {
        Column &c = t.columns[i];
        c.number = int(i);
        if (c.type == ColBool) {
            c.fixedOffset = 0;
        } else if (c.fixed) {
            c.fixedOffset = t.fixedSize;
            t.fixedSize += c.length;
        } else {
            c.varIndex = t.varCount++;
        }
    }
}

struct LocaleIds
{
    int lcid = 0x0409;
    int codePage = 1252;
};

LocaleIds parseLocale(const QString &locale)
{
    LocaleIds ids;
    static const QRegularExpression langRe(QStringLiteral("LANGID=(0x[0-9a-fA-F]+|\\d+)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression cpRe(QStringLiteral("CP=(\\d+)"), QRegularExpression::CaseInsensitiveOption);
    const auto lang = langRe.match(locale);
    if (lang.hasMatch()) {
        bool ok = false;
        const int v = lang.captured(1).toInt(&ok, 0);
        if (ok && v > 0 && v <= 0xffff)
            ids.lcid = v;
    }
    const auto cp = cpRe.match(locale);
    if (cp.hasMatch()) {
        const int v = cp.captured(1).toInt();
        if (v > 0 && v <= 0xffff)
            ids.codePage = v;
    }
    return ids;
}

} // namespace

struct JetWriter::Private
{
    QString path;
    QString locale = QStringLiteral(";LANGID=0x0412;CP=949;COUNTRY=0");
    const Format &format = kJet4;
    std::unique_ptr<WholeFile> file;
    DbError error;
    bool created = false;
    bool broken = false; // a write failed: only cancel() remains
    quint32 nextPage = 0;
    double created_at = 0; // days, as the catalogue stores dates

    Table objects;       // MSysObjects
    Table aces;          // MSysACEs
    Table queries;       // MSysQueries
    Table relationships; // MSysRelationships
    Table user;

    bool fail(int number, const QString &arg = QString())
    {
        error = DbError::make(number, arg);
        return false;
    }
    bool writeFailed()
    {
        broken = true;
        error = writeFailureError(*file);
        return false;
    }
    quint32 allocatePage() { return nextPage++; }
    bool writePage(quint32 number, const QByteArray &page);

    bool convert(const Column &c, const QVariant &v, Cell *cell);
    bool addRow(Table &t, std::vector<Cell> &cells);
    bool storeLongValue(Column &c, const QByteArray &data, quint32 *pointer, quint32 *kind);
    bool closePages(Table &t);
    bool mapRow(const std::vector<quint32> &pages, QByteArray *row);
    bool writeMaps();
    bool writeDefinition(const Table &t);
    QByteArray propertyBlob(const Table &t) const;
    bool fillSystemTables();
    QByteArray headerPage() const;
    QByteArray databaseMapPage() const;
};

bool JetWriter::Private::writePage(quint32 number, const QByteArray &page)
{
    const qint64 at = qint64(number) * format.pageSize;
    if (at + page.size() > kMaxFileSize) {
        broken = true;
        return fail(DbErr::TooLarge, path);
    }
    if (!file->seek(at) || file->write(page) != page.size())
        return writeFailed();
    return true;
}

// A user's value for its column, checked as Access checks it.
bool JetWriter::Private::convert(const Column &c, const QVariant &v, Cell *cell)
{
    *cell = Cell();
    if (!v.isValid() || v.isNull()) {
        if (c.type == ColBool) {
            cell->null = false; // Jet keeps no Null for yes/no fields
            return true;
        }
        if (c.required)
            return fail(DbErr::FieldRequired, c.name);
        return true;
    }
    cell->null = false;
    auto number = [&](double *out) {
        bool ok = false;
        *out = v.typeId() == QMetaType::Bool ? (v.toBool() ? -1.0 : 0.0) : v.toDouble(&ok);
        return v.typeId() == QMetaType::Bool || (ok && std::isfinite(*out)) ? true
                                                                             : fail(DbErr::TypeConversion, c.name);
    };
    // Whole numbers take the nearest integer, halves to the even one.
    auto whole = [&](double lo, double hi, qint64 *out) {
        double d = 0;
        if (!number(&d))
            return false;
        d = std::nearbyint(d);
        if (d < lo || d > hi)
            return fail(DbErr::Overflow, c.name);
        *out = qint64(d);
        return true;
    };
    QByteArray &data = cell->data;
    switch (c.type) {
    case ColBool:
        cell->flag = v.toBool();
        return true;
    case ColByte:
    case ColInt:
    case ColLong: {
        qint64 n = 0;
        const double lo = c.type == ColByte ? 0 : c.type == ColInt ? -32768.0 : -2147483648.0;
        const double hi = c.type == ColByte ? 255 : c.type == ColInt ? 32767.0 : 2147483647.0;
        if (!whole(lo, hi, &n))
            return false;
        if (c.type == ColByte)
            put8(data, int(n));
        else if (c.type == ColInt)
            put16(data, int(n));
        else
            put32(data, quint32(qint32(n)));
        return true;
    }
    case ColMoney: {
        double d = 0;
        if (!number(&d))
            return false;
        const double scaled = std::nearbyint(d * 10000.0);
        if (std::fabs(scaled) >= 9.2233720368547758e18)
            return fail(DbErr::Overflow, c.name);
        put64(data, quint64(qint64(scaled)));
        return true;
    }
    case ColFloat: {
        double d = 0;
        if (!number(&d))
            return false;
        if (std::fabs(d) > double(FLT_MAX))
            return fail(DbErr::Overflow, c.name);
        const float f = float(d);
        quint32 bits;
        std::memcpy(&bits, &f, sizeof bits);
        put32(data, bits);
        return true;
    }
    case ColDouble: {
        double d = 0;
        if (!number(&d))
            return false;
        putDouble(data, d);
        return true;
    }
    case ColDateTime: {
        double days = 0;
        QDate date;
        QTime time;
        switch (v.typeId()) {
        case QMetaType::QDateTime: {
            const QDateTime dt = v.toDateTime();
            date = dt.date();
            time = dt.time();
            break;
        }
        case QMetaType::QDate:
            date = v.toDate();
            break;
        case QMetaType::QTime:
            date = QDate(1899, 12, 30);
            time = v.toTime();
            break;
        case QMetaType::QString: {
            const QString s = v.toString().trimmed();
            for (const char *form : {"yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd hh:mm", "yyyy-MM-dd"}) {
                const QDateTime dt = QDateTime::fromString(s, QString::fromLatin1(form));
                if (dt.isValid()) {
                    date = dt.date();
                    time = dt.time();
                    break;
                }
            }
            if (!date.isValid()) {
                // A time alone is a time of the day 0.
                time = QTime::fromString(s, QStringLiteral("hh:mm:ss"));
                if (time.isValid())
                    date = QDate(1899, 12, 30);
            }
            if (!date.isValid()) {
                const QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs);
                date = dt.date();
                time = dt.time();
            }
            break;
        }
        default:
            if (!number(&days))
                return false;
            if (days < -657434.0 || days >= 2958466.0)
                return fail(DbErr::Overflow, c.name);
            putDouble(data, days);
            return true;
        }
        // The range the engine accepts: 100-01-01 to 9999-12-31.
        if (!date.isValid() || date < QDate(100, 1, 1) || date > QDate(9999, 12, 31))
            return fail(DbErr::TypeConversion, c.name);
        putDouble(data, jetDate(date, time));
        return true;
    }
    case ColGuid: {
        const QUuid u = v.typeId() == QMetaType::QUuid ? v.toUuid() : QUuid::fromString(v.toString().trimmed());
        if (u.isNull() && v.toString().count(QLatin1Char('0')) < 32)
            return fail(DbErr::TypeConversion, c.name);
        // The first three groups little-endian, the rest as written.
        put32(data, u.data1);
        put16(data, u.data2);
        put16(data, u.data3);
        data.append(reinterpret_cast<const char *>(u.data4), 8);
        return true;
    }
    case ColText:
    case ColMemo: {
        const QString s = v.toString();
        if (s.isEmpty() && !c.allowZeroLength)
            return fail(DbErr::ZeroLengthNotAllowed, c.name);
        if (c.limit > 0 && s.size() > c.limit)
            return fail(DbErr::FieldTooSmall, c.name);
        data = encodeText(s, c.compressed);
        return true;
    }
    case ColBinary:
    case ColOle:
        data = v.toByteArray();
        if (c.limit > 0 && data.size() > c.limit)
            return fail(DbErr::FieldTooSmall, c.name);
        return true;
    default:
        return fail(DbErr::InvalidArgument);
    }
}

// A long value outside its row: on a shared long-value page when it fits on one,
// otherwise as a chain of rows, one page each, every row starting with the pointer to
// the next.
bool JetWriter::Private::storeLongValue(Column &c, const QByteArray &data, quint32 *pointer, quint32 *kind)
{
    const int maxRow = format.maxRowSize;
    if (data.size() <= maxRow) {
        if (!c.page.isOpen() || !c.page.fits(int(data.size()))) {
            if (c.page.isOpen() && !writePage(c.page.number(), c.page.finish()))
                return false;
            c.page.startLongValues(format, allocatePage());
            c.pages.push_back(c.page.number());
        }
        *pointer = c.page.add(data);
        *kind = kLongValueSinglePage;
        return true;
    }
    const int chunk = maxRow - 4;
    const int count = int((data.size() + chunk - 1) / chunk);
    const quint32 first = nextPage;
    for (int k = 0; k < count; ++k) {
        const quint32 number = allocatePage();
        RowPage page;
        page.startLongValues(format, number);
        QByteArray row;
        row.reserve(maxRow);
        put32(row, k + 1 < count ? (number + 1) << 8 : 0);
        row.append(data.constData() + qsizetype(k) * chunk, qMin<qsizetype>(chunk, data.size() - qsizetype(k) * chunk));
        page.add(row);
        if (!writePage(number, page.finish()))
            return false;
        c.pages.push_back(number);
    }
    *pointer = first << 8;
    *kind = 0;
    return true;
}

// Lays one row out (column count, fixed part, variable part, the offsets of the
// variable columns from the last back, their count, the null mask) and puts it on the
// table's current data page.
bool JetWriter::Private::addRow(Table &t, std::vector<Cell> &cells)
{
    const int columnCount = int(t.columns.size());
    const int maskBytes = (columnCount + 7) / 8;
    // The size with every long value kept outside the row.
    int size = 2 + t.fixedSize + maskBytes + (t.varCount ? 4 + 2 * t.varCount : 0);
    for (const Column &c : t.columns) {
        const Cell &cell = cells[size_t(c.number)];
        if (!c.fixed && !cell.null)
            size += c.isLong ? kLongValueHeader : int(cell.data.size());
    }
    if (size > format.maxRowSize)
        return fail(DbErr::RecordTooLarge, t.name);

    for (Column &c : t.columns) {
        Cell &cell = cells[size_t(c.number)];
        if (!c.isLong || cell.null)
            continue;
        const QByteArray value = cell.data;
        QByteArray header;
        header.reserve(kLongValueHeader + kInlineLongValueMax);
        if (value.size() <= kInlineLongValueMax && size + value.size() <= format.maxRowSize) {
            put32(header, quint32(value.size()) | kLongValueInline);
            put32(header, 0);
            put32(header, 0);
            header.append(value);
            size += int(value.size());
        } else {
            quint32 pointer = 0;
            quint32 kind = 0;
            if (!storeLongValue(c, value, &pointer, &kind))
                return false;
            put32(header, quint32(value.size()) | kind);
            put32(header, pointer);
            put32(header, 0);
        }
        cell.data = header;
    }

    QByteArray row(2 + t.fixedSize, '\0');
    row.reserve(size);
    set16(row, 0, columnCount);
    QByteArray mask(maskBytes, '\0');
    std::vector<int> offsets(size_t(t.varCount), 0);
    for (const Column &c : t.columns) {
        const Cell &cell = cells[size_t(c.number)];
        const bool present = c.type == ColBool ? cell.flag : !cell.null;
        if (present)
            mask[c.number / 8] = char(quint8(mask[c.number / 8]) | (1 << (c.number % 8)));
        if (c.fixed && c.type != ColBool && !cell.null)
            std::memcpy(row.data() + 2 + c.fixedOffset, cell.data.constData(), size_t(c.length));
    }
    for (const Column &c : t.columns) {
        if (c.fixed)
            continue;
        offsets[size_t(c.varIndex)] = int(row.size());
        const Cell &cell = cells[size_t(c.number)];
        if (!cell.null)
            row.append(cell.data);
    }
    if (t.varCount) {
        put16(row, int(row.size())); // end of the data
        for (int i = t.varCount - 1; i >= 0; --i)
            put16(row, offsets[size_t(i)]);
        put16(row, t.varCount);
    }
    row.append(mask);

    if (!t.page.isOpen() || !t.page.fits(int(row.size()))) {
        if (t.page.isOpen() && !writePage(t.page.number(), t.page.finish()))
            return false;
        t.page.start(format, allocatePage(), t.definitionPage);
        t.pages.push_back(t.page.number());
    }
    t.page.add(row);
    ++t.rows;
    return true;
}

bool JetWriter::Private::closePages(Table &t)
{
    if (t.page.isOpen() && !writePage(t.page.number(), t.page.finish()))
        return false;
    for (Column &c : t.columns) {
        if (c.page.isOpen() && !writePage(c.page.number(), c.page.finish()))
            return false;
    }
    return true;
}

// A usage map: inline (type 0: first page, then one bit a page) when the pages lie
// close together, otherwise type 1: the numbers of map pages, each a bitmap of the
// pages in its stretch.
bool JetWriter::Private::mapRow(const std::vector<quint32> &pages, QByteArray *row)
{
    row->clear();
    if (pages.empty()) {
        put8(*row, 0);
        put32(*row, 0);
        row->append(QByteArray(kEmptyMapBytes, '\0'));
        return true;
    }
    const quint32 low = *std::min_element(pages.begin(), pages.end()) & ~7u;
    const quint32 high = *std::max_element(pages.begin(), pages.end());
    const quint32 inlineBytes = (high - low) / 8 + 1;
    if (inlineBytes <= quint32(kInlineMapMaxBytes)) {
        put8(*row, 0);
        put32(*row, low);
        QByteArray bits(qMax<int>(int(inlineBytes), kEmptyMapBytes), '\0');
        for (const quint32 p : pages)
            bits[(p - low) / 8] = char(quint8(bits[(p - low) / 8]) | (1 << ((p - low) % 8)));
        row->append(bits);
        return true;
    }
    const quint32 perMapPage = quint32(format.pageSize - 4) * 8;
    const quint32 mapCount = high / perMapPage + 1;
    std::vector<QByteArray> maps(mapCount);
    for (const quint32 p : pages) {
        QByteArray &m = maps[p / perMapPage];
        if (m.isEmpty()) {
            m = QByteArray(format.pageSize, '\0');
            m[0] = char(PageUsageMap);
            m[1] = 1;
        }
        const quint32 bit = p % perMapPage;
        m[int(4 + bit / 8)] = char(quint8(m[int(4 + bit / 8)]) | (1 << (bit % 8)));
    }
    put8(*row, 1);
    for (const QByteArray &m : maps) {
        if (m.isEmpty()) {
            put32(*row, 0);
            continue;
        }
        const quint32 number = allocatePage();
        if (!writePage(number, m))
            return false;
        put32(*row, number);
    }
    return true;
}

bool JetWriter::Private::writeMaps()
{
    RowPage page;
    auto place = [&](const std::vector<quint32> &pages, quint32 *pointer) {
        QByteArray row;
        if (!mapRow(pages, &row))
            return false;
        if (!page.isOpen() || !page.fits(int(row.size()))) {
            if (page.isOpen() && !writePage(page.number(), page.finish()))
                return false;
            page.start(format, allocatePage(), 0);
        }
        *pointer = page.add(row);
        return true;
    };
    for (Table *t : {&objects, &aces, &queries, &relationships, &user}) {
        if (!place(t->pages, &t->usageMap) || !place({}, &t->freeMap))
            return false;
        for (Column &c : t->columns) {
            if (c.isLong && (!place(c.pages, &c.usageMap) || !place({}, &c.freeMap)))
                return false;
        }
    }
    return !page.isOpen() || writePage(page.number(), page.finish());
}

// The table definition: counts, the usage maps, one entry per column, the names, and
// the maps of the long-value columns; continued on further pages when it is longer
// than one.
bool JetWriter::Private::writeDefinition(const Table &t)
{
    const LocaleIds ids = parseLocale(locale);
    QByteArray b(format.tdefColumnsOffset, '\0');
    b[0] = char(PageTableDef);
    b[1] = 1;
    set32(b, 0x0c, kTableMagic);
    set32(b, format.tdefRowCountOffset, t.rows);
    set32(b, 0x14, quint32(t.lastAutoNumber));
    b[0x18] = 1; // Access numbers autonumber fields from the value before it
    b[0x28] = char(t.system ? kTableSystem : kTableUser);
    set16(b, 0x29, int(t.columns.size()));
    set16(b, 0x2b, t.varCount);
    set16(b, format.tdefColumnCountOffset, int(t.columns.size()));
    set32(b, 0x2f, 0); // indexes
    set32(b, 0x33, 0);
    set32(b, format.tdefUsageMapOffset, t.usageMap);
    set32(b, format.tdefUsageMapOffset + 4, t.freeMap);
    // Jet 4 column entries.
    for (const Column &c : t.columns) {
        put8(b, c.type);
        put32(b, kTableMagic);
        put16(b, c.number);
        put16(b, c.fixed ? 0 : c.varIndex);
        put16(b, c.number);
        put16(b, ids.lcid); // sort order
        put16(b, 0);
        put8(b, c.flags);
        put8(b, c.compressed ? kColumnCompressedUnicode : 0);
        put32(b, 0);
        put16(b, c.fixedOffset);
        put16(b, c.length);
    }
    for (const Column &c : t.columns) {
        const QByteArray name = utf16(c.name);
        put16(b, int(name.size()));
        b.append(name);
    }
    for (const Column &c : t.columns) {
        if (!c.isLong)
            continue;
        put16(b, c.number);
        put32(b, c.usageMap);
        put32(b, c.freeMap);
    }
    put16(b, 0xffff);
    set32(b, 8, quint32(b.size()));

    const int pageSize = format.pageSize;
    if (b.size() <= pageSize) {
        set16(b, 2, qMax(0, pageSize - 8 - int(b.size())));
        b.resize(pageSize, '\0');
        return writePage(t.definitionPage, b);
    }
    // Continuation pages repeat the 8-byte page header, then the definition goes on.
    std::vector<QByteArray> pages {b.left(pageSize)};
    for (qsizetype at = pageSize; at < b.size(); at += pageSize - 8) {
        QByteArray p(8, '\0');
        p[0] = char(PageTableDef);
        p[1] = 1;
        p.append(b.mid(at, pageSize - 8));
        set16(p, 2, pageSize - int(p.size()));
        p.resize(pageSize, '\0');
        pages.push_back(p);
    }
    std::vector<quint32> numbers {t.definitionPage};
    for (size_t i = 1; i < pages.size(); ++i)
        numbers.push_back(allocatePage());
    for (size_t i = 0; i < pages.size(); ++i) {
        set32(pages[i], 4, i + 1 < pages.size() ? numbers[i + 1] : 0);
        if (!writePage(numbers[i], pages[i]))
            return false;
    }
    return true;
}

// The column properties Access reads from MSysObjects.LvProp: a list of property
// names, then one block per column of (kind, name number, value) records.
QByteArray JetWriter::Private::propertyBlob(const Table &t) const
{
    enum { Required, AllowZeroLength, UnicodeCompression };
    QByteArray names;
    for (const char *n : {"Required", "AllowZeroLength", "UnicodeCompression"}) {
        const QByteArray u = utf16(QString::fromLatin1(n));
        put16(names, int(u.size()));
        names.append(u);
    }
    QByteArray blob("MR2", 4);
    put32(blob, quint32(6 + names.size()));
    put16(blob, 0x80);
    blob.append(names);
    auto boolean = [](QByteArray &block, int name, bool value) {
        put16(block, 9);
        put8(block, 1);     // kept when the definition changes
        put8(block, ColBool);
        put16(block, name);
        put16(block, 1);
        put8(block, value ? 1 : 0);
    };
    for (const Column &c : t.columns) {
        const QByteArray name = utf16(c.name);
        QByteArray block;
        put32(block, quint32(6 + name.size()));
        put16(block, int(name.size()));
        block.append(name);
        boolean(block, Required, c.required);
        if (c.type == ColText || c.type == ColMemo) {
            boolean(block, AllowZeroLength, c.allowZeroLength);
            boolean(block, UnicodeCompression, c.compressed);
        }
        put32(blob, quint32(6 + block.size()));
        put16(blob, 1); // a column's block
        blob.append(block);
    }
    return blob;
}

// The catalogue as Jet writes it for a new database: the three containers, the
// database object, the system tables and the user's table, with the permissions of the
// Admin user and the Users group.
bool JetWriter::Private::fillSystemTables()
{
    auto objectRow = [&](quint32 id, quint32 parent, const QString &name, qint16 type, const QByteArray &owner,
                         quint32 flags, const QByteArray &props) {
        std::vector<QVariant> v(objects.columns.size());
        v[0] = qint64(qint32(id));
        v[1] = qint64(qint32(parent));
        v[2] = name;
        v[3] = int(type);
        v[4] = created_at;
        v[5] = created_at;
        v[6] = owner;
        v[7] = qint64(qint32(flags));
        if (!props.isNull())
            v[14] = props;
        std::vector<Cell> cells(objects.columns.size());
        for (size_t i = 0; i < cells.size(); ++i) {
            if (!convert(objects.columns[i], v[i], &cells[i]))
                return false;
        }
        return addRow(objects, cells);
    };
    auto aceRow = [&](quint32 object, const QByteArray &sid, quint32 rights, bool inheritable) {
        const QVariant v[] = {qint64(qint32(object)), sid, qint64(qint32(rights)), inheritable};
        std::vector<Cell> cells(4);
        for (size_t i = 0; i < 4; ++i) {
            if (!convert(aces.columns[i], v[i], &cells[i]))
                return false;
        }
        return addRow(aces, cells);
    };
    const quint32 sys = kSystemObject;
    const bool ok = objectRow(kTablesContainer, kRootContainer, QStringLiteral("Tables"), kObjectContainer, kSidEngine, sys, {})
        && objectRow(kDatabasesContainer, kRootContainer, QStringLiteral("Databases"), kObjectContainer, kSidEngine, sys, {})
        && objectRow(kRelationshipsContainer, kRootContainer, QStringLiteral("Relationships"), kObjectContainer,
            kSidEngine, sys, {})
        && objectRow(kDatabaseObject, kDatabasesContainer, QStringLiteral("MSysDb"), kObjectDatabase, kSidAdmin, sys, {})
        && objectRow(objects.definitionPage, kTablesContainer, objects.name, kObjectTable, kSidEngine, sys, {})
        && objectRow(aces.definitionPage, kTablesContainer, aces.name, kObjectTable, kSidEngine, sys, {})
        && objectRow(queries.definitionPage, kTablesContainer, queries.name, kObjectTable, kSidEngine, sys, {})
        && objectRow(relationships.definitionPage, kTablesContainer, relationships.name, kObjectTable, kSidEngine,
            sys, {})
        && objectRow(user.definitionPage, kTablesContainer, user.name, kObjectTable, kSidAdmin, 0, propertyBlob(user))
        && aceRow(kDatabasesContainer, kSidAdmin, 393216, false)
        && aceRow(kRelationshipsContainer, kSidCreator, 983294, true)
        && aceRow(kRelationshipsContainer, kSidAdmin, 393217, false)
        && aceRow(kRelationshipsContainer, kSidUsers, 1048575, true)
        && aceRow(kTablesContainer, kSidCreator, 983294, true) && aceRow(kTablesContainer, kSidAdmin, 1048319, true)
        && aceRow(kTablesContainer, kSidUsers, 1048319, true) && aceRow(kDatabaseObject, kSidAdmin, 393230, false)
        && aceRow(kDatabaseObject, kSidUsers, 14, false) && aceRow(objects.definitionPage, kSidAdmin, 393216, false)
        && aceRow(objects.definitionPage, kSidUsers, 20, false) && aceRow(aces.definitionPage, kSidAdmin, 393216, false)
        && aceRow(queries.definitionPage, kSidAdmin, 393216, false)
        && aceRow(queries.definitionPage, kSidUsers, 20, false)
        && aceRow(relationships.definitionPage, kSidAdmin, 917504, false)
        && aceRow(relationships.definitionPage, kSidUsers, 20, false)
        && aceRow(user.definitionPage, kSidAdmin, 1048319, false) && aceRow(user.definitionPage, kSidUsers, 1048319, false);
    return ok;
}

// Page 0. The block from 0x18 is stored masked; the password field is the empty
// password under its mask (the day number of the creation date).
QByteArray JetWriter::Private::headerPage() const
{
    const LocaleIds ids = parseLocale(locale);
    QByteArray h(format.pageSize, '\0');
    h[1] = 1;
    std::memcpy(h.data() + kHeaderSignatureOffset, kSignature, sizeof kSignature);
    h[kHeaderVersionOffset] = char(format.version);
    // The values Jet 4 keeps at the start of the block.
    static const quint8 start[] = {0x00, 0x01, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,
        0x03, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00};
    std::memcpy(h.data() + kHeaderMaskedOffset, start, sizeof start);
    set16(h, kHeaderCodePageOffset, ids.codePage);
    set32(h, kHeaderDatabaseKeyOffset, 0);
    const quint32 mask = quint32(qint32(std::floor(created_at)));
    for (int i = 0; i < 40; i += 4)
        set32(h, kHeaderPasswordOffset + i, mask);
    set16(h, 0x6e, ids.lcid); // the database's sort order
    QByteArray date;
    putDouble(date, created_at);
    std::memcpy(h.data() + 0x72, date.constData(), 8);
    rc4(h, kHeaderMaskedOffset, format.headerMaskedLength, kHeaderMaskKey);
    // After the block: the engine's build and "4.0".
    set16(h, 0x98, 1620);
    std::memcpy(h.data() + 0x9c, "4.0", 3);
    return h;
}

// Page 1: the database's own map of free pages. None are free: everything written is
// in use.
QByteArray JetWriter::Private::databaseMapPage() const
{
    RowPage page;
    page.start(format, 1, 1);
    QByteArray empty;
    put8(empty, 0);
    put32(empty, 0);
    empty.append(QByteArray(kEmptyMapBytes, '\0'));
    page.add(empty);
    page.add(empty);
    return page.finish();
}

JetWriter::JetWriter(const QString &path) : d(std::make_unique<Private>())
{
    d->path = path;
}

JetWriter::~JetWriter() = default;

void JetWriter::setLocale(const QString &locale)
{
    if (!d->created)
        d->locale = locale;
}

bool JetWriter::createTable(const QString &name, const QList<FieldDef> &fields)
{
    d->error = DbError();
    if (d->created)
        return d->fail(DbErr::TableExists, name);
    if (!Engine::validName(name))
        return d->fail(DbErr::InvalidName, name);
    // The catalogue's own tables are in every file; a second table of one of their names
    // would sit behind the first, its rows out of every reader's reach.
    for (const char *system : {"MSysObjects", "MSysACEs", "MSysQueries", "MSysRelationships"})
        if (name.compare(QLatin1String(system), Qt::CaseInsensitive) == 0)
            return d->fail(DbErr::TableExists, name);
    if (fields.isEmpty())
        return d->fail(DbErr::NoFields);
    if (fields.size() > kMaxFields)
        return d->fail(DbErr::TooManyFields, name);
    const bool jet4 = d->format.version == kVersionJet4;

    Table &t = d->user;
    t = Table();
    t.name = name;
    QStringList seen;
    for (const FieldDef &f : fields) {
        if (!Engine::validName(f.name))
            return d->fail(DbErr::InvalidName, f.name);
        if (seen.contains(f.name, Qt::CaseInsensitive))
            return d->fail(DbErr::FieldExists, f.name);
        seen.append(f.name);
        Column c;
        c.name = f.name;
        c.fieldType = f.type;
        c.type = jetTypeFor(f.type);
        if (c.type == 0)
            return d->fail(DbErr::InvalidArgument);
        c.fixed = fixedSizeOf(c.type) > 0;
        c.isLong = c.type == ColMemo || c.type == ColOle;
        if (c.type == ColText || c.type == ColBinary) {
            if (f.size < 1 || f.size > d->format.maxTextChars)
                return d->fail(DbErr::InvalidArgument);
            c.limit = f.size;
            c.length = c.type == ColText && jet4 ? f.size * 2 : f.size;
        } else {
            c.length = c.fixed ? fixedSizeOf(c.type) : 0;
        }
        c.compressed = jet4 && (c.type == ColText || c.type == ColMemo);
        c.required = f.required;
        c.allowZeroLength = f.allowZeroLength;
        c.autoNumber = c.type == ColLong && (f.attributes & AttrAutoIncrement);
        c.flags = quint8((c.fixed ? kColumnFixed : 0) | kColumnUpdatable | (c.autoNumber ? kColumnAutoNumber : 0));
        t.columns.push_back(std::move(c));
    }
    layOut(t);

    auto system = [](Table &s, const char *tableName, std::vector<Column> columns) {
        s = Table();
        s.name = QString::fromLatin1(tableName);
        s.system = true;
        s.columns = std::move(columns);
        layOut(s);
    };
    system(d->objects, "MSysObjects",
        {systemColumn("Id", ColLong), systemColumn("ParentId", ColLong), systemColumn("Name", ColText),
            systemColumn("Type", ColInt), systemColumn("DateCreate", ColDateTime),
            systemColumn("DateUpdate", ColDateTime), systemColumn("Owner", ColBinary),
            systemColumn("Flags", ColLong), systemColumn("Database", ColMemo), systemColumn("Connect", ColMemo),
            systemColumn("ForeignName", ColText), systemColumn("RmtInfoShort", ColBinary),
            systemColumn("RmtInfoLong", ColOle), systemColumn("Lv", ColOle), systemColumn("LvProp", ColOle),
            systemColumn("LvModule", ColOle), systemColumn("LvExtra", ColOle)});
    system(d->aces, "MSysACEs",
        {systemColumn("ObjectId", ColLong), systemColumn("SID", ColBinary), systemColumn("ACM", ColLong),
            systemColumn("FInheritable", ColBool)});
    system(d->queries, "MSysQueries",
        {systemColumn("ObjectId", ColLong), systemColumn("Attribute", ColByte), systemColumn("Order", ColBinary),
            systemColumn("Name1", ColText), systemColumn("Name2", ColText), systemColumn("Expression", ColMemo),
            systemColumn("Flag", ColInt), systemColumn("LvExtra", ColLong)});
    system(d->relationships, "MSysRelationships",
        {systemColumn("szRelationship", ColText), systemColumn("grbit", ColLong), systemColumn("ccolumn", ColLong),
            systemColumn("icolumn", ColLong), systemColumn("szObject", ColText), systemColumn("szColumn", ColText),
            systemColumn("szReferencedObject", ColText), systemColumn("szReferencedColumn", ColText)});
    d->objects.definitionPage = kCatalogPage;
    d->aces.definitionPage = kCatalogPage + 1;
    d->queries.definitionPage = kCatalogPage + 2;
    d->relationships.definitionPage = kCatalogPage + 3;
    t.definitionPage = kCatalogPage + 4;
    d->nextPage = t.definitionPage + 1;

    const QDateTime now = QDateTime::currentDateTime();
    d->created_at = jetDate(now.date(), now.time());

    d->file = std::make_unique<WholeFile>(d->path);
    if (!d->file->open()) {
        d->error = writeFailureError(*d->file);
        d->file.reset();
        return false;
    }
    d->created = true;
    return true;
}

bool JetWriter::appendRow(const QVariantList &values)
{
    d->error = DbError();
    if (!d->created || d->broken)
        return d->fail(d->broken ? DbErr::DiskError : DbErr::ObjectInvalid, d->path);
    Table &t = d->user;
    if (values.size() != qsizetype(t.columns.size()))
        return d->fail(DbErr::InvalidArgument);
    std::vector<Cell> cells(t.columns.size());
    qint64 autoNumber = t.lastAutoNumber;
    for (size_t i = 0; i < cells.size(); ++i) {
        const Column &c = t.columns[i];
        QVariant v = values[qsizetype(i)];
        if (c.autoNumber && (!v.isValid() || v.isNull()))
            v = autoNumber + 1; // a new number, as Access gives one
        if (!d->convert(c, v, &cells[i]))
            return false;
        if (c.autoNumber)
            autoNumber = qMax(autoNumber, qint64(qFromLittleEndian<qint32>(cells[i].data.constData())));
    }
    if (!d->addRow(t, cells)) {
        if (d->error.number != DbErr::RecordTooLarge)
            d->broken = true;
        return false;
    }
    t.lastAutoNumber = autoNumber;
    return true;
}

bool JetWriter::finish()
{
    d->error = DbError();
    if (!d->created || d->broken)
        return d->fail(d->broken ? DbErr::DiskError : DbErr::ObjectInvalid, d->path);
    d->broken = true; // whatever happens below, the writer is done
    const bool ok = d->fillSystemTables() && d->closePages(d->objects) && d->closePages(d->aces)
        && d->closePages(d->queries) && d->closePages(d->relationships) && d->closePages(d->user) && d->writeMaps()
        && d->writeDefinition(d->objects) && d->writeDefinition(d->aces) && d->writeDefinition(d->queries)
        && d->writeDefinition(d->relationships) && d->writeDefinition(d->user)
        && d->writePage(1, d->databaseMapPage()) && d->writePage(0, d->headerPage());
    if (!ok) {
        d->file->cancel();
        return false;
    }
    if (!d->file->commit()) {
        d->error = writeFailureError(*d->file);
        return false;
    }
    d->file.reset();
    return true;
}

void JetWriter::cancel()
{
    if (d->file)
        d->file->cancel();
    d->file.reset();
    d->broken = true;
}

qint64 JetWriter::rowCount() const
{
    return d->user.rows;
}

const DbError &JetWriter::lastError() const
{
    return d->error;
}
