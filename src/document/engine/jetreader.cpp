#include "jetreader.h"

#include "foreignsource.h"

#include "database.h"
#include "jetformat.h"

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSet>
#include <QTime>

#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include <iconv.h>
#include <mdbtools.h>
#include <sqlite3.h>

// mdbtools trusts the file: a page number past the end of the file makes its usage-map
// walker call exit(), and lengths and counts read from damaged pages drive its loops.
// So every page number, count and length that mdbtools would follow is checked here
// first; the table scan and the long-value chains are walked by this file, with
// mdbtools doing the row and value decoding.

namespace {

using Jet::kJet3PageSize;
using Jet::kJet4PageSize;
using Jet::kLongValueHeader;
using Jet::kLongValueInline;
using Jet::kLongValueLengthMask;
using Jet::kLongValueSinglePage;
using Jet::kRowDeletedFlag;
using Jet::kRowLookupFlag;
using Jet::kRowOffsetMask;
static_assert(kLongValueHeader == MDB_MEMO_OVERHEAD);
// Access's own column limit, and a bound far above its 32 indexes plus relationship
// entries: a damaged count beyond them would send mdbtools' loops through garbage.
constexpr unsigned kMaxColumns = 255;
constexpr unsigned kMaxIndexes = 1000;

quint16 le16(const unsigned char *p)
{
    return quint16(p[0] | (p[1] << 8));
}

quint32 le32(const unsigned char *p)
{
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

qint64 le64(const unsigned char *p)
{
    return qint64(quint64(le32(p)) | (quint64(le32(p + 4)) << 32));
}

struct TableDefFree
{
    void operator()(MdbTableDef *t) const { mdb_free_tabledef(t); }
};
using TablePtr = std::unique_ptr<MdbTableDef, TableDefFree>;

struct GFree
{
    void operator()(void *p) const { g_free(p); }
};
using GCharPtr = std::unique_ptr<char, GFree>;

DbError damaged(const QString &path)
{
    return DbError::make(DbErr::UnrecognizedFormat, QFileInfo(path).fileName());
}

bool signatureOk(const QByteArray &head)
{
    return head.size() > Jet::kHeaderVersionOffset
        && (head.mid(Jet::kHeaderSignatureOffset, 15) == Jet::kSignature
            || head.mid(Jet::kHeaderSignatureOffset, 15) == "Standard ACE DB");
}

// Version byte 0 is Jet 3 (2 KB pages); 1 is Jet 4, 2.. the ACE formats (4 KB pages).
int pageSizeForVersion(int version)
{
    if (version == MDB_VER_JET3)
        return kJet3PageSize;
    if (version >= MDB_VER_JET4 && version <= MDB_VER_ACCDB_2019)
        return kJet4PageSize;
    return 0;
}

QString iconvName(const QString &codePage)
{
    const QString cp = codePage.trimmed();
    bool numeric = false;
    cp.toInt(&numeric);
    return numeric ? QStringLiteral("CP") + cp : cp;
}

QString fromUtf8(const char *s)
{
    return QString::fromUtf8(s, qstrnlen(s, MDB_MAX_OBJ_NAME + 1));
}

FieldType fieldTypeFor(int mdbType)
{
    switch (mdbType) {
    case MDB_BOOL:
        return FieldType::Boolean;
    case MDB_BYTE:
        return FieldType::Byte;
    case MDB_INT:
        return FieldType::Integer;
    case MDB_LONGINT:
        return FieldType::Long;
    case MDB_MONEY:
        return FieldType::Currency;
    case MDB_FLOAT:
        return FieldType::Single;
    case MDB_DOUBLE:
        return FieldType::Double;
    case MDB_DATETIME:
        return FieldType::Date;
    case MDB_BINARY:
        return FieldType::Binary;
    case MDB_TEXT:
        return FieldType::Text;
    case MDB_OLE:
        return FieldType::LongBinary;
    case MDB_MEMO:
        return FieldType::Memo;
    case MDB_REPID:
        return FieldType::Guid;
    case MDB_NUMERIC:
        return FieldType::Decimal;
    case MDB_COMPLEX:
        return FieldType::Long; // attachment fields hold a 32-bit id
    default:
        return FieldType::Binary; // unknown: keep the raw bytes
    }
}

// Bytes a fixed column's value must have on the page.
int fixedValueSize(int mdbType)
{
    switch (mdbType) {
    case MDB_BYTE:
        return 1;
    case MDB_INT:
        return 2;
    case MDB_LONGINT:
    case MDB_COMPLEX:
    case MDB_FLOAT:
        return 4;
    case MDB_MONEY:
    case MDB_DOUBLE:
    case MDB_DATETIME:
        return 8;
    case MDB_REPID:
        return 16;
    case MDB_NUMERIC:
        return 17;
    default:
        return 0;
    }
}

// Jet dates are days since 1899-12-30; the fraction is the time of day, also for
// negative values (-1.5 is 1899-12-29 12:00). Empty result: no representable date.
QByteArray jetDateText(double v)
{
    // 0100-01-01 .. 9999-12-31, the range the Windows engine accepts.
    if (!std::isfinite(v) || v < -657434.0 || v >= 2958466.0)
        return QByteArray();
    const double day = std::trunc(v);
    qint64 seconds = std::llround(std::fabs(v - day) * 86400.0);
    QDate date = QDate(1899, 12, 30).addDays(qint64(day));
    if (seconds >= 86400) {
        date = date.addDays(1);
        seconds -= 86400;
    }
    const QTime time = QTime(0, 0).addSecs(int(seconds));
    return (date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ')
        + time.toString(QStringLiteral("hh:mm:ss")))
        .toLatin1();
}

// A single as the shortest decimal that reads back as the same single, so 0.1f is
// stored as 0.1 and not as 0.100000001490116.
double singleAsDouble(float f)
{
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, f);
    if (res.ec != std::errc())
        return double(f);
    *res.ptr = '\0';
    return std::strtod(buf, nullptr);
}

QString quoted(const QString &name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

bool propIs(const MdbColumn *col, const char *key, const char *value)
{
    const char *v = mdb_col_get_prop(col, key);
    return v && g_ascii_strcasecmp(v, value) == 0;
}

class Statement
{
public:
    ~Statement() { sqlite3_finalize(m_stmt); }
    sqlite3_stmt **out() { return &m_stmt; }
    sqlite3_stmt *get() const { return m_stmt; }

private:
    sqlite3_stmt *m_stmt = nullptr;
};

} // namespace

struct JetReader::Private
{
    QString path;
    MdbHandle *mdb = nullptr;
    int pageSize = 0;
    quint32 pageCount = 0;
    qint64 fileSize = 0;
    QList<MdbCatalogEntry *> tables; // owned by mdb->catalog

    ~Private()
    {
        if (mdb)
            mdb_close(mdb);
    }

    bool isJet3() const { return mdb->f->jet_version == MDB_VER_JET3; }
    DbError damagedError() const { return damaged(path); }

    bool setTextCodec(const QString &codePage, DbError *error);
    TablePtr loadTable(MdbCatalogEntry *entry, DbError *error) const;
    bool dataPages(MdbTableDef *table, std::vector<quint32> *pages, DbError *error) const;
    QList<FieldDef> fieldDefs(const MdbTableDef *table) const;
    MdbCatalogEntry *findTable(const QString &name) const;
    QByteArray decodeText(const unsigned char *bytes, size_t len) const;
    bool readLongValue(MdbColumn *col, int start, int size, QByteArray *out) const;
    // Calls onRow for every live row, in the order of the table's pages; the fields
    // point into mdb->pg_buf and are checked to lie inside the page. onRow returns
    // false to stop (and sets the error itself).
    bool scanRows(MdbTableDef *table, const std::vector<quint32> &pages,
        const std::function<bool(const std::vector<MdbField> &)> &onRow, DbError *error) const;
    bool propertyBlobSafe(const QByteArray &blob) const;
    bool catalogueReadable(MdbCatalogEntry *entry, DbError *error) const;
};

// mdbtools opens its converters from environment variables and the header; the code
// page chosen by the user replaces them here, before any name is decoded. Jet 4 text
// is UTF-16 (UCS-2 in mdbtools, which would turn surrogate pairs into '?').
bool JetReader::Private::setTextCodec(const QString &codePage, DbError *error)
{
    QByteArray source;
    if (!isJet3()) {
        source = "UTF-16LE";
    } else if (!codePage.trimmed().isEmpty()) {
        source = iconvName(codePage).toLatin1();
    } else {
        source = "CP" + QByteArray::number(mdb->f->code_page ? mdb->f->code_page : 1252);
    }
    iconv_t in = iconv_open("UTF-8", source.constData());
    if (in == iconv_t(-1) && isJet3() && codePage.trimmed().isEmpty()) {
        source = "CP1252"; // a header code page iconv does not know
        in = iconv_open("UTF-8", source.constData());
    }
    if (in == iconv_t(-1)) {
        *error = DbError::make(DbErr::InvalidArgument);
        error->description += QStringLiteral(" (코드 페이지 %1)").arg(codePage);
        return false;
    }
    iconv_t out = iconv_open(source.constData(), "UTF-8");
    mdb_iconv_close(mdb);
    mdb->iconv_in = in;
    mdb->iconv_out = out;
    return true;
}

// Reads a table definition and its columns after checking the counts mdbtools
// would loop over.
TablePtr JetReader::Private::loadTable(MdbCatalogEntry *entry, DbError *error) const
{
    if (entry->table_pg == 0 || entry->table_pg >= pageCount) {
        *error = damagedError();
        return nullptr;
    }
    TablePtr table(mdb_read_table(entry));
    if (!table || table->num_cols == 0 || table->num_cols > kMaxColumns
        || table->num_var_cols > table->num_cols || table->num_idxs > kMaxIndexes
        || table->num_real_idxs > kMaxIndexes || !mdb_read_columns(table.get())
        || table->columns->len != table->num_cols) {
        *error = damagedError();
        return nullptr;
    }
    // Names read from a damaged definition page come out empty or repeated.
    QSet<QString> names;
    for (unsigned i = 0; i < table->num_cols; ++i) {
        const auto *col = static_cast<const MdbColumn *>(g_ptr_array_index(table->columns, i));
        const QString name = fromUtf8(col->name).toCaseFolded();
        if (name.trimmed().isEmpty() || names.contains(name)) {
            *error = damagedError();
            return nullptr;
        }
        names.insert(name);
    }
    return table;
}

// The pages a table's usage map names, each checked against the file size. mdbtools'
// own walker exits the process when a map page lies past the end of the file.
bool JetReader::Private::dataPages(MdbTableDef *table, std::vector<quint32> *pages, DbError *error) const
{
    const unsigned char *map = table->usage_map;
    const size_t size = table->map_sz;
    auto addPage = [&](quint64 pg) {
        if (pg == 0 || pg >= pageCount)
            return false;
        pages->push_back(quint32(pg));
        return true;
    };
    if (!map || size < 1) {
        *error = damagedError();
        return false;
    }
    if (map[0] == 0) {
        // Inline bitmap: first page number, then one bit per page.
        if (size < 5) {
            *error = damagedError();
            return false;
        }
        const quint32 base = le32(map + 1);
        for (size_t i = 0; i < (size - 5) * 8; ++i) {
            if ((map[5 + i / 8] & (1 << (i % 8))) && !addPage(quint64(base) + i)) {
                *error = damagedError();
                return false;
            }
        }
        return true;
    }
    if (map[0] == 1) {
        // A list of map pages, each a bitmap of (page size - 4) * 8 pages.
        const quint64 bitsPerMapPage = quint64(pageSize - 4) * 8;
        const size_t mapPages = (size - 1) / 4;
        std::vector<unsigned char> bitmap(size_t(pageSize - 4));
        for (size_t m = 0; m < mapPages; ++m) {
            const quint32 mapPg = le32(map + 1 + m * 4);
            if (mapPg == 0)
                continue;
            if (mapPg >= pageCount || mdb_read_alt_pg(mdb, mapPg) != pageSize) {
                *error = damagedError();
                return false;
            }
            std::memcpy(bitmap.data(), mdb->alt_pg_buf + 4, bitmap.size());
            for (quint64 i = 0; i < bitsPerMapPage; ++i) {
                if ((bitmap[i / 8] & (1 << (i % 8))) && !addPage(m * bitsPerMapPage + i)) {
                    *error = damagedError();
                    return false;
                }
            }
        }
        return true;
    }
    *error = damagedError();
    return false;
}

// Column definitions in column order (mdbtools sorts the columns by their number).
QList<FieldDef> JetReader::Private::fieldDefs(const MdbTableDef *table) const
{
    QList<FieldDef> fields;
    for (unsigned i = 0; i < table->num_cols; ++i) {
        const auto *col = static_cast<const MdbColumn *>(g_ptr_array_index(table->columns, i));
        FieldDef field;
        field.name = fromUtf8(col->name);
        field.type = fieldTypeFor(col->col_type);
        switch (field.type) {
        case FieldType::Text:
            // Jet 4 stores the size in bytes of UTF-16.
            field.size = isJet3() ? col->col_size : col->col_size / 2;
            break;
        case FieldType::Binary:
            field.size = col->col_size;
            break;
        default:
            field.size = FieldTypes::defaultSize(field.type);
            break;
        }
        if (col->is_long_auto)
            field.attributes |= AttrAutoIncrement;
        field.required = propIs(col, "Required", "yes");
        if (field.type == FieldType::Text || field.type == FieldType::Memo)
            field.allowZeroLength = !propIs(col, "AllowZeroLength", "no");
        if (const char *dv = mdb_col_get_prop(col, "DefaultValue"))
            field.defaultValue = QString::fromUtf8(dv);
        fields.append(field);
    }
    return fields;
}

MdbCatalogEntry *JetReader::Private::findTable(const QString &name) const
{
    for (MdbCatalogEntry *entry : tables) {
        if (fromUtf8(entry->object_name).compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return nullptr;
}

// Text bytes as stored (Jet 4: UTF-16 or its "compressed" form; Jet 3: the code page)
// to UTF-8, through mdbtools and the converters chosen in setTextCodec.
QByteArray JetReader::Private::decodeText(const unsigned char *bytes, size_t len) const
{
    if (len == 0)
        return QByteArray("");
    // Worst case: a compressed byte becomes two UTF-8 bytes, a DBCS pair or a UTF-16
    // unit three; a surrogate pair (4 bytes) becomes four.
    QByteArray out(qsizetype(len * 3 + 16), Qt::Uninitialized);
    const int n
        = mdb_unicode2ascii(mdb, reinterpret_cast<const char *>(bytes), len, out.data(), size_t(out.size()));
    out.truncate(qMax(0, n));
    return out;
}

// All bytes of a memo or OLE value: inline, on one LVAL page, or in a chain of LVAL
// rows, read through mdbtools' OLE functions. Every page number is checked before
// mdbtools follows it, and a chain that comes back to a row it has visited is damage
// (mdbtools would follow it for ever). Returns false for a damaged value.
bool JetReader::Private::readLongValue(MdbColumn *col, int start, int size, QByteArray *out) const
{
    out->clear();
    if (size < kLongValueHeader)
        return true; // mdbtools reads this as empty, and so do we
    unsigned char header[kLongValueHeader];
    std::memcpy(header, mdb->pg_buf + start, sizeof header);
    const quint32 lenAndFlags = le32(header);
    const quint32 flags = lenAndFlags & ~kLongValueLengthMask;
    const qint64 declared = lenAndFlags & kLongValueLengthMask;
    if (flags == (kLongValueInline | kLongValueSinglePage) || declared > fileSize)
        return false;
    auto pageOk = [&](quint32 pgRow) {
        return (pgRow >> 8) != 0 && (pgRow >> 8) < pageCount;
    };
    if (flags != kLongValueInline && !pageOk(le32(header + 4)))
        return false;

    std::vector<char> chunk(size_t(pageSize) + 16);
    col->cur_value_start = start;
    col->cur_value_len = size;
    col->cur_blob_pg_row = 0;
    void *savedBind = col->bind_ptr;
    col->bind_ptr = chunk.data();
    bool ok = true;
    size_t n = mdb_ole_read(mdb, col, header, chunk.size());
    out->append(chunk.data(), qsizetype(qMin(n, chunk.size())));
    if (flags == 0) {
        // Multi-page chain: mdbtools leaves the next row's pointer in cur_blob_pg_row.
        QSet<quint32> visited {le32(header + 4)};
        while (col->cur_blob_pg_row != 0) {
            const quint32 next = quint32(col->cur_blob_pg_row);
            if (!pageOk(next) || visited.contains(next) || out->size() > fileSize) {
                ok = false;
                break;
            }
            visited.insert(next);
            n = mdb_ole_read_next(mdb, col, header);
            if (n == 0)
                break;
            out->append(chunk.data(), qsizetype(qMin(n, chunk.size())));
        }
    }
    col->bind_ptr = savedBind;
    // The header's length is the value's; LVAL rows can carry slack after it.
    if (flags != kLongValueInline && out->size() > declared)
        out->truncate(declared);
    return ok;
}

bool JetReader::Private::scanRows(MdbTableDef *table, const std::vector<quint32> &pages,
    const std::function<bool(const std::vector<MdbField> &)> &onRow, DbError *error) const
{
    const int rowCountOffset = mdb->fmt->row_count_offset;
    const int maxRowsOnPage = (pageSize - rowCountOffset - 2) / 2;
    const quint32 owner = quint32(table->entry->table_pg);
    std::vector<MdbField> fields(table->num_cols);
    for (const quint32 pg : pages) {
        if (mdb_read_pg(mdb, pg) != pageSize) {
            *error = damagedError();
            return false;
        }
        const unsigned char *buf = mdb->pg_buf;
        // Pages of other objects can stay marked in a map after a compact; mdbtools
        // skips them too.
        if (buf[0] != MDB_PAGE_DATA || le32(buf + 4) != owner)
            continue;
        const int rows = le16(buf + rowCountOffset);
        if (rows > maxRowsOnPage) {
            *error = damagedError();
            return false;
        }
        for (int r = 0; r < rows; ++r) {
            int rowStart = 0;
            size_t rowSize = 0;
            if (mdb_find_row(mdb, r, &rowStart, &rowSize) != 0 || rowSize == 0)
                continue; // an empty slot
            if (rowStart & kRowDeletedFlag)
                continue;
            const bool lookupRow = rowStart & kRowLookupFlag;
            rowStart &= kRowOffsetMask;
            if (mdb_crack_row(table, rowStart, rowSize, fields.data()) < 0) {
                if (lookupRow)
                    continue; // a pointer to a row stored elsewhere, skipped as mdbtools does
                *error = damagedError();
                return false;
            }
            for (const MdbField &f : fields) {
                if (!f.is_null && (f.siz < 0 || f.start < 0 || f.start + f.siz > pageSize)) {
                    *error = damagedError();
                    return false;
                }
            }
            if (!onRow(fields))
                return false;
        }
    }
    return true;
}

// mdbtools parses the catalogue's property blobs ("KKD"/"MR2" records) trusting every
// length in them: a zero length loops for ever, a long one reads past the buffer or the
// page. A blob passes when every record and every value mdbtools would visit lies
// inside it.
bool JetReader::Private::propertyBlobSafe(const QByteArray &blob) const
{
    const auto *b = reinterpret_cast<const unsigned char *>(blob.constData());
    const qint64 len = blob.size();
    if (len < 4 || (std::memcmp(b, "KKD", 4) != 0 && std::memcmp(b, "MR2", 4) != 0))
        return false;
    bool haveNames = false;
    for (qint64 pos = 4; pos < len;) {
        if (pos + 6 > len)
            return false;
        const qint64 recordLen = le32(b + pos);
        if (recordLen < 6 || pos + recordLen > len)
            return false;
        const unsigned char *rec = b + pos + 6;
        const qint64 recLen = recordLen - 6;
        const int type = le16(b + pos + 4);
        if (type == 0x80) {
            // Property names: 16-bit length, then the name.
            for (qint64 p = 0; p < recLen;) {
                if (p + 2 > recLen || p + 2 + le16(rec + p) > recLen)
                    return false;
                p += 2 + le16(rec + p);
            }
            haveNames = true;
        } else if (type <= 2 && haveNames) {
            // One object's values: a block name, then records of type, name index, value.
            if (recLen < 6 || 6 + le16(rec + 4) > recLen)
                return false;
            for (qint64 p = 6 + le16(rec + 4); p < recLen;) {
                if (p + 8 > recLen)
                    return false;
                const int valueRecordLen = le16(rec + p);
                const int valueType = rec[p + 3];
                const int valueSize = le16(rec + p + 6);
                if (valueRecordLen < 8 || p + valueRecordLen > recLen || valueSize > valueRecordLen - 8
                    || valueSize < fixedValueSize(valueType))
                    return false;
                // Currency and GUID values are read from the page buffer at the
                // value's offset in the blob.
                const qint64 offset = (rec - b) + p + 8;
                if ((valueType == MDB_MONEY || valueType == MDB_REPID)
                    && offset + fixedValueSize(valueType) > qint64(sizeof mdb->pg_buf))
                    return false;
                p += valueRecordLen;
            }
        }
        pos += recordLen;
    }
    return true;
}

// The catalogue (MSysObjects) is scanned by mdbtools without the checks above; scan it
// here first: its pages, its rows, its long values and the property blobs of tables.
bool JetReader::Private::catalogueReadable(MdbCatalogEntry *entry, DbError *error) const
{
    TablePtr table = loadTable(entry, error);
    std::vector<quint32> pages;
    if (!table || !dataPages(table.get(), &pages, error))
        return false;
    int typeColumn = -1;
    int propColumn = -1;
    for (unsigned i = 0; i < table->num_cols; ++i) {
        const auto *col = static_cast<const MdbColumn *>(g_ptr_array_index(table->columns, i));
        if (g_ascii_strcasecmp(col->name, "Type") == 0)
            typeColumn = int(i);
        else if (g_ascii_strcasecmp(col->name, "LvProp") == 0)
            propColumn = int(i);
    }
    QByteArray value;
    return scanRows(
        table.get(), pages,
        [&](const std::vector<MdbField> &fields) {
            for (const MdbField &f : fields) {
                auto *col = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, f.colnum));
                if (f.is_null || (col->col_type != MDB_MEMO && col->col_type != MDB_OLE))
                    continue;
                if (!readLongValue(col, f.start, f.siz, &value)) {
                    *error = damagedError();
                    return false;
                }
                // mdbtools parses the properties of the objects it lists (tables).
                const MdbField *type = typeColumn >= 0 ? &fields[size_t(typeColumn)] : nullptr;
                const bool isTable = type && !type->is_null && type->siz >= 2
                    && qint16(le16(mdb->pg_buf + type->start)) == MDB_TABLE;
                if (f.colnum == propColumn && isTable && !propertyBlobSafe(value)) {
                    *error = damagedError();
                    return false;
                }
            }
            return true;
        },
        error);
}

JetReader::JetReader() : d(std::make_unique<Private>()) { }

JetReader::~JetReader() = default;

bool JetReader::isJetFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return signatureOk(f.read(0x20));
}

std::unique_ptr<JetReader> JetReader::open(const QString &path, const QString &codePage, DbError *error)
{
    DbError localError;
    DbError *err = error ? error : &localError;
    *err = DbError();

    const QFileInfo info(path);
    if (!info.exists()) {
        *err = DbError::make(DbErr::FileNotFound, path);
        return nullptr;
    }
    QFile file(path);
    if (info.isDir() || !file.open(QIODevice::ReadOnly)) {
        *err = DbError::make(DbErr::CannotOpenFile, path);
        return nullptr;
    }
    const QByteArray head = file.read(0x20);
    const qint64 fileSize = file.size();
    file.close();

    std::unique_ptr<JetReader> reader(new JetReader);
    Private *d = reader->d.get();
    d->path = path;
    d->fileSize = fileSize;
    d->pageSize = signatureOk(head) ? pageSizeForVersion(quint8(head.at(Jet::kHeaderVersionOffset))) : 0;
    // Header page, a spare and the catalogue's definition on page 2 at least, and
    // nothing cut off the last page.
    if (d->pageSize == 0 || fileSize % d->pageSize != 0 || fileSize / d->pageSize < 3
        || fileSize / d->pageSize > 0xffffff) {
        *err = damaged(path);
        return nullptr;
    }
    d->pageCount = quint32(fileSize / d->pageSize);

    d->mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (!d->mdb || d->mdb->fmt->pg_size != d->pageSize) {
        *err = damaged(path);
        return nullptr;
    }
    if (!d->setTextCodec(codePage, err))
        return nullptr;

    // The catalogue is itself a table (page 2): check it before mdbtools scans it.
    MdbCatalogEntry catalog;
    std::memset(&catalog, 0, sizeof catalog);
    catalog.mdb = d->mdb;
    catalog.object_type = MDB_TABLE;
    catalog.table_pg = 2;
    std::strcpy(catalog.object_name, "MSysObjects");
    if (!d->catalogueReadable(&catalog, err))
        return nullptr;
    if (!mdb_read_catalog(d->mdb, MDB_TABLE)) {
        *err = damaged(path);
        return nullptr;
    }
    for (unsigned i = 0; i < d->mdb->num_catalog; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(d->mdb->catalog, i));
        if (mdb_is_user_table(entry))
            d->tables.append(entry);
    }
    // Definitions and page maps are a few pages per table: checking them all now lets a
    // damaged or truncated file fail when it is opened rather than half-way through.
    for (MdbCatalogEntry *entry : std::as_const(d->tables)) {
        std::vector<quint32> pages;
        TablePtr table = d->loadTable(entry, err);
        if (!table || !d->dataPages(table.get(), &pages, err))
            return nullptr;
    }
    return reader;
}

QStringList JetReader::tableNames() const
{
    QStringList names;
    for (const MdbCatalogEntry *entry : d->tables)
        names.append(fromUtf8(entry->object_name));
    return names;
}

bool JetReader::tableDef(const QString &name, TableDef *out, DbError *error) const
{
    DbError localError;
    DbError *err = error ? error : &localError;
    *err = DbError();
    MdbCatalogEntry *entry = d->findTable(name);
    if (!entry) {
        *err = DbError::make(DbErr::ItemNotFound, name);
        return false;
    }
    TablePtr table = d->loadTable(entry, err);
    if (!table)
        return false;

    TableDef def;
    def.name = fromUtf8(entry->object_name);
    def.fields = d->fieldDefs(table.get());

    // mdbtools 1.0 returns null here even when it has read the indexes.
    mdb_read_indices(table.get());
    if (table->indices) {
        for (unsigned i = 0; i < table->indices->len; ++i) {
            const auto *idx = static_cast<const MdbIndex *>(g_ptr_array_index(table->indices, i));
            if (idx->index_type == 2)
                continue; // the foreign side of a relationship, not an index of its own
            IndexDef index;
            index.name = fromUtf8(idx->name);
            index.primary = idx->index_type == 1;
            index.unique = index.primary || (idx->flags & MDB_IDX_UNIQUE);
            for (unsigned k = 0; k < idx->num_keys && k < MDB_MAX_IDX_COLS; ++k) {
                // Key columns are numbered like col_num, plus one.
                for (unsigned c = 0; c < table->num_cols; ++c) {
                    const auto *col = static_cast<const MdbColumn *>(g_ptr_array_index(table->columns, c));
                    if (col->col_num + 1 == idx->key_col_num[k]) {
                        index.fields.append(fromUtf8(col->name));
                        break;
                    }
                }
            }
            if (!index.fields.isEmpty())
                def.indexes.append(index);
        }
    }
    if (out)
        *out = def;
    return true;
}

bool JetReader::copyTable(const QString &name, sqlite3 *db, DbError *error)
{
    DbError localError;
    DbError *err = error ? error : &localError;
    *err = DbError();
    if (!db) {
        *err = DbError::make(DbErr::InvalidArgument);
        return false;
    }
    MdbCatalogEntry *entry = d->findTable(name);
    if (!entry) {
        *err = DbError::make(DbErr::InputTableNotFound, name);
        return false;
    }
    TablePtr table = d->loadTable(entry, err);
    std::vector<quint32> pages;
    if (!table || !d->dataPages(table.get(), &pages, err))
        return false;
    TableDef def;
    def.name = fromUtf8(entry->object_name);
    def.fields = d->fieldDefs(table.get());

    auto sqliteError = [&](int number) {
        *err = DbError::make(
            number, number == DbErr::ExternalDriver ? QString::fromUtf8(sqlite3_errmsg(db)) : def.name);
        return false;
    };

    // The engine's row key first; it fills itself.
    QStringList columns {foreignRowKeyDefinition()};
    QStringList names;
    QStringList params;
    for (const FieldDef &f : std::as_const(def.fields)) {
        QString c = quoted(f.name) + QLatin1Char(' ') + FieldTypes::declaredType(f.type, f.size);
        if (f.type == FieldType::Text || f.type == FieldType::Memo)
            c += QLatin1String(" COLLATE NOCASE");
        columns.append(c);
        names.append(quoted(f.name));
        params.append(QStringLiteral("?"));
    }
    const QByteArray createSql = QStringLiteral("CREATE TABLE %1 (%2)")
                                     .arg(quoted(def.name), columns.join(QLatin1String(", ")))
                                     .toUtf8();
    const QByteArray insertSql
        = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
              .arg(quoted(def.name), names.join(QLatin1Char(',')), params.join(QLatin1Char(',')))
              .toUtf8();

    // A savepoint works inside and outside a caller's transaction, and rolling it back
    // also removes the half-made table.
    if (sqlite3_exec(db, "SAVEPOINT jet_copy", nullptr, nullptr, nullptr) != SQLITE_OK)
        return sqliteError(DbErr::ExternalDriver);
    Statement insert;
    auto rollback = [&] {
        sqlite3_reset(insert.get());
        sqlite3_exec(db, "ROLLBACK TO jet_copy", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "RELEASE jet_copy", nullptr, nullptr, nullptr);
    };
    if (sqlite3_exec(db, createSql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        const bool exists = QByteArray(sqlite3_errmsg(db)).contains("already exists");
        sqliteError(exists ? DbErr::TableExists : DbErr::ExternalDriver);
        rollback();
        return false;
    }
    if (sqlite3_prepare_v2(db, insertSql.constData(), int(insertSql.size()), insert.out(), nullptr)
        != SQLITE_OK) {
        sqliteError(DbErr::ExternalDriver);
        rollback();
        return false;
    }

    MdbHandle *mdb = d->mdb;
    QByteArray value;
    auto copyRow = [&](const std::vector<MdbField> &fields) {
        sqlite3_stmt *stmt = insert.get();
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        const unsigned char *buf = mdb->pg_buf;
        for (const MdbField &f : fields) {
            auto *col = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, f.colnum));
            const int p = f.colnum + 1;
            if (col->col_type == MDB_BOOL) {
                // Booleans live in the null mask: a set bit is true.
                sqlite3_bind_int(stmt, p, f.is_null ? 0 : 1);
                continue;
            }
            if (f.is_null)
                continue; // stays NULL
            if (f.siz < fixedValueSize(col->col_type)) {
                *err = d->damagedError();
                return false;
            }
            const unsigned char *v = buf + f.start;
            auto *page = const_cast<unsigned char *>(buf);
            switch (col->col_type) {
            case MDB_BYTE:
                sqlite3_bind_int(stmt, p, v[0]);
                break;
            case MDB_INT:
                sqlite3_bind_int(stmt, p, qint16(le16(v)));
                break;
            case MDB_LONGINT:
            case MDB_COMPLEX:
                sqlite3_bind_int(stmt, p, qint32(le32(v)));
                break;
            case MDB_MONEY:
                // Currency is a 64-bit count of ten-thousandths.
                sqlite3_bind_double(stmt, p, double(le64(v)) / 10000.0);
                break;
            case MDB_FLOAT:
                sqlite3_bind_double(stmt, p, singleAsDouble(mdb_get_single(page, f.start)));
                break;
            case MDB_DOUBLE:
                sqlite3_bind_double(stmt, p, mdb_get_double(page, f.start));
                break;
            case MDB_DATETIME:
                value = jetDateText(mdb_get_double(page, f.start));
                if (!value.isEmpty())
                    sqlite3_bind_text(stmt, p, value.constData(), int(value.size()), SQLITE_TRANSIENT);
                break;
            case MDB_NUMERIC: {
                GCharPtr text(mdb_numeric_to_string(mdb, f.start, col->col_scale, col->col_prec));
                bool numOk = false;
                const double dv = text ? QByteArray(text.get()).toDouble(&numOk) : 0.0;
                if (numOk)
                    sqlite3_bind_double(stmt, p, dv);
                break;
            }
            case MDB_REPID: {
                GCharPtr text(mdb_uuid_to_string(buf, f.start));
                sqlite3_bind_text(stmt, p, text.get(), -1, SQLITE_TRANSIENT);
                break;
            }
            case MDB_TEXT:
                value = d->decodeText(v, size_t(f.siz));
                sqlite3_bind_text(stmt, p, value.constData(), int(value.size()), SQLITE_TRANSIENT);
                break;
            case MDB_MEMO:
            case MDB_OLE:
                if (!d->readLongValue(col, f.start, f.siz, &value)) {
                    *err = d->damagedError();
                    return false;
                }
                if (col->col_type == MDB_MEMO) {
                    value = d->decodeText(
                        reinterpret_cast<const unsigned char *>(value.constData()), size_t(value.size()));
                    sqlite3_bind_text(stmt, p, value.constData(), int(value.size()), SQLITE_TRANSIENT);
                } else {
                    sqlite3_bind_blob(stmt, p, value.constData(), int(value.size()), SQLITE_TRANSIENT);
                }
                break;
            default:
                sqlite3_bind_blob(stmt, p, v, f.siz, SQLITE_TRANSIENT);
                break;
            }
        }
        if (sqlite3_step(stmt) != SQLITE_DONE) {
            return sqliteError(DbErr::ExternalDriver);
        }
        return true;
    };
    if (!d->scanRows(table.get(), pages, copyRow, err)) {
        rollback();
        return false;
    }
    if (sqlite3_exec(db, "RELEASE jet_copy", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqliteError(DbErr::ExternalDriver);
        rollback();
        return false;
    }
    return true;
}
