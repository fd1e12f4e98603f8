#include "listdata/paradoxtable.h"

#include "listdata/foreigntable.h"
#include "listdata/listtext.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

// pxlib's header declares C functions without extern "C".
extern "C" {
#include <paradox.h>
}
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace ForeignTable;

namespace {

// Days of Paradox dates count from 1 January of the year 1.
constexpr qint64 kJulianOffset = 1721425;

void quietError(pxdoc_t *, int, const char *, void *) { }

struct PxDoc
{
    pxdoc_t *doc = nullptr;
    PxDoc() : doc(PX_new3(quietError, nullptr, nullptr, nullptr, nullptr)) { }
    ~PxDoc()
    {
        if (doc) {
            PX_close(doc);
            PX_delete(doc);
        }
    }
};

quint16 u16(const QByteArray &b, int at)
{
    return qFromLittleEndian<quint16>(reinterpret_cast<const uchar *>(b.constData()) + at);
}

quint32 u32(const QByteArray &b, int at)
{
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar *>(b.constData()) + at);
}

bool writableType(int type)
{
    switch (type) {
    case pxfAlpha:
    case pxfDate:
    case pxfShort:
    case pxfLong:
    case pxfCurrency:
    case pxfNumber:
    case pxfLogical:
    case pxfTime:
    case pxfTimestamp:
    case pxfAutoInc:
        return true;
    default:
        return false;
    }
}

bool blobType(int type)
{
    return type == pxfMemoBLOb || type == pxfFmtMemoBLOb || type == pxfBLOb || type == pxfOLE
        || type == pxfGraphic;
}

// Paradox numbers sort as bytes: big-endian with the sign bit turned over (negative
// doubles have every bit turned over). All zero bytes are Null.
void putLong(char *cell, qint32 value)
{
    qToBigEndian<quint32>(quint32(value) ^ 0x80000000u, reinterpret_cast<uchar *>(cell));
}

void putShort(char *cell, qint16 value)
{
    qToBigEndian<quint16>(quint16(value) ^ 0x8000u, reinterpret_cast<uchar *>(cell));
}

void putDouble(char *cell, double value)
{
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    if (value >= 0)
        bits ^= 0x8000000000000000ull;
    else
        bits = ~bits;
    qToBigEndian<quint64>(bits, reinterpret_cast<uchar *>(cell));
}

bool allZero(const char *cell, int size)
{
    for (int i = 0; i < size; ++i)
        if (cell[i] != 0)
            return false;
    return true;
}

} // namespace

ParadoxTable::ParadoxTable(const QString &path) : m_path(path) { }

ParadoxTable::~ParadoxTable() = default;

bool ParadoxTable::readStructure(DbError *error)
{
    if (!readFile(m_path, &m_file, error))
        return false;
    const DbError bad = formatError(m_path);
    const QByteArray &f = m_file;
    if (f.size() < 0x58) {
        *error = bad;
        return false;
    }
    m_recordSize = u16(f, 0x00);
    m_headerSize = u16(f, 0x02);
    m_fileType = quint8(f.at(0x04));
    const int maxTableSize = quint8(f.at(0x05));
    m_numRecords = int(u32(f, 0x06));
    const int fileBlocks = u16(f, 0x0C);
    const int firstBlock = u16(f, 0x0E);
    const int numFields = u16(f, 0x21);
    m_keyFields = u16(f, 0x23);
    m_version = quint8(f.at(0x39));
    m_blockSize = maxTableSize * 1024;
    const int infoStart = m_version >= 5 ? 0x78 : 0x58;
    if ((m_fileType != pxfFileTypIndexDB && m_fileType != pxfFileTypNonIndexDB) || m_recordSize <= 0
        || m_version < 3 || m_version > 12 || numFields <= 0 || m_keyFields > numFields
        || (maxTableSize != 1 && maxTableSize != 2 && maxTableSize != 3 && maxTableSize != 4
            && maxTableSize != 8 && maxTableSize != 16 && maxTableSize != 32)
        || m_headerSize < infoStart + numFields * 2 || m_headerSize > f.size()
        || m_recordSize > m_blockSize - 6 || m_numRecords < 0) {
        *error = bad;
        return false;
    }
    // Every block the header counts must be in the file: a cut-off file stops here. The
    // blocks in use (which pxlib walks, following the chain past them) are among them.
    if (qint64(m_headerSize) + qint64(fileBlocks) * m_blockSize > f.size() || u16(f, 0x0A) > fileBlocks) {
        *error = bad;
        return false;
    }
    // Password-protected tables are scrambled; they cannot be read as lists.
    const quint32 encryption = u32(f, 0x25);
    if ((encryption != 0 && encryption != 0xFF00FF00u)
        || (encryption == 0xFF00FF00u && m_version >= 5 && u32(f, 0x5C) != 0)) {
        *error = DbError::make(DbErr::CannotOpenFile, QFileInfo(m_path).fileName());
        return false;
    }
    m_fields.clear();
    int offset = 0;
    for (int i = 0; i < numFields; ++i) {
        Field field;
        field.type = quint8(f.at(infoStart + 2 * i));
        field.size = quint8(f.at(infoStart + 2 * i + 1));
        field.offset = offset;
        if (field.size <= 0 || field.type < 1 || field.type > pxfNumTypes) {
            *error = bad;
            return false;
        }
        offset += field.size;
        m_fields << field;
    }
    if (offset != m_recordSize) {
        *error = bad;
        return false;
    }
    // The chain of data blocks must stay inside the file and hold the records counted.
    // pxlib follows it to its end whatever the header counts, so it is walked even when
    // the header says the table is empty.
    const int perBlock = (m_blockSize - 6) / m_recordSize;
    int records = 0;
    int visited = 0;
    for (int b = firstBlock; b != 0; ++visited) {
        if (b < 1 || b > fileBlocks || visited >= fileBlocks) {
            *error = bad;
            return false;
        }
        const int at = m_headerSize + (b - 1) * m_blockSize;
        const int next = u16(f, at);
        const qint16 addDataSize = qint16(u16(f, at + 4));
        const int count = addDataSize < 0 ? 0 : addDataSize / m_recordSize + 1;
        if (count > perBlock) {
            *error = bad;
            return false;
        }
        records += count;
        b = next;
    }
    if (records != m_numRecords) {
        *error = bad;
        return false;
    }

    // Names through pxlib, now that it cannot run off the file.
    PxDoc px;
    if (!px.doc || PX_open_file(px.doc, QFile::encodeName(m_path).constData()) < 0
        || PX_get_num_fields(px.doc) != numFields) {
        *error = bad;
        return false;
    }
    pxfield_t *pxFields = PX_get_fields(px.doc);
    for (int i = 0; i < numFields; ++i)
        m_fields[i].rawName = QByteArray(pxFields[i].px_fname ? pxFields[i].px_fname : "");
    m_codePage = px.doc->px_head->px_doscodepage;

    const QString mb = companionFile(m_path, QStringLiteral("mb"));
    m_blobFile.clear();
    if (!mb.isEmpty()) {
        DbError ignored;
        readFile(mb, &m_blobFile, &ignored); // without it, memos keep what the record holds
    }
    return true;
}

QByteArray ParadoxTable::blobText(const char *cell, int size) const
{
    if (size <= 10)
        return QByteArray();
    const int leader = size - 10;
    const auto *tail = reinterpret_cast<const uchar *>(cell + leader);
    const quint32 place = qFromLittleEndian<quint32>(tail);
    const qint64 length = qFromLittleEndian<quint32>(tail + 4);
    if (length <= 0)
        return QByteArray();
    if (length <= leader || m_blobFile.isEmpty())
        return QByteArray(cell, int(qMin<qint64>(length, leader)));
    const qint64 block = place & 0xFFFFFF00u;
    const int index = int(place & 0xFF);
    const qint64 total = m_blobFile.size();
    const auto *mb = reinterpret_cast<const uchar *>(m_blobFile.constData());
    if (block + 12 > total)
        return QByteArray(cell, leader);
    if (index == 0xFF) {
        if (mb[block] != 2 || block + 9 + length > total)
            return QByteArray(cell, leader);
        return m_blobFile.mid(block + 9, length);
    }
    const qint64 entry = block + 12 + qint64(index) * 5;
    if (mb[block] != 3 || entry + 5 > total)
        return QByteArray(cell, leader);
    const qint64 start = block + qint64(mb[entry]) * 16;
    if (start + length > total)
        return QByteArray(cell, leader);
    return m_blobFile.mid(start, length);
}

QList<FieldDef> ParadoxTable::fieldDefs() const
{
    QList<FieldDef> defs;
    for (const Field &f : m_fields) {
        FieldDef d;
        d.name = f.name;
        switch (f.type) {
        case pxfAlpha:
            d.type = FieldType::Text;
            d.size = f.size;
            break;
        case pxfDate:
        case pxfTimestamp:
            d.type = FieldType::Date;
            break;
        case pxfShort:
            d.type = FieldType::Integer;
            break;
        case pxfLong:
        case pxfAutoInc:
            d.type = FieldType::Long;
            break;
        case pxfCurrency:
            d.type = FieldType::Currency;
            break;
        case pxfNumber:
        case pxfBCD:
            d.type = FieldType::Double;
            break;
        case pxfLogical:
            d.type = FieldType::Boolean;
            break;
        case pxfMemoBLOb:
        case pxfFmtMemoBLOb:
            d.type = FieldType::Memo;
            break;
        case pxfBLOb:
        case pxfOLE:
        case pxfGraphic:
        case pxfBytes:
            d.type = FieldType::LongBinary;
            break;
        case pxfTime:
            d.type = FieldType::Text;
            d.size = 8;
            break;
        default:
            d.type = FieldType::Text;
            d.size = 255;
            break;
        }
        if (d.type != FieldType::Text)
            d.size = FieldTypes::defaultSize(d.type);
        defs << d;
    }
    return defs;
}

bool ParadoxTable::readDef(TableDef *def, DbError *error)
{
    if (!m_read) {
        if (!readStructure(error))
            return false;
        ListText::Sample sample;
        for (const Field &f : std::as_const(m_fields))
            sample.add(f.rawName);
        m_codec = ListText::choose(sample.bytes(), ListText::codePageName(m_codePage), "CP437");
        FieldNamer namer;
        for (int i = 0; i < m_fields.size(); ++i)
            m_fields[i].name = namer.name(ListText::decode(m_fields[i].rawName, m_codec), i + 1);
    }
    def->name = QFileInfo(m_path).fileName();
    def->fields = fieldDefs();
    return true;
}

bool ParadoxTable::load(sqlite3 *db, const QString &table, DbError *error)
{
    if (!readStructure(error))
        return false;
    PxDoc px;
    if (!px.doc || PX_open_file(px.doc, QFile::encodeName(m_path).constData()) < 0) {
        *error = formatError(m_path);
        return false;
    }

    // Records in the order of the block chain.
    QList<const char *> records;
    records.reserve(m_numRecords);
    for (int b = m_numRecords > 0 ? u16(m_file, 0x0E) : 0; b != 0;) {
        const int at = m_headerSize + (b - 1) * m_blockSize;
        const qint16 addDataSize = qint16(u16(m_file, at + 4));
        const int count = addDataSize < 0 ? 0 : addDataSize / m_recordSize + 1;
        for (int r = 0; r < count; ++r)
            records << m_file.constData() + at + 6 + r * m_recordSize;
        b = u16(m_file, at);
    }

    ListText::Sample sample;
    for (const Field &f : std::as_const(m_fields))
        sample.add(f.rawName);
    for (const char *rec : std::as_const(records)) {
        if (sample.full())
            break;
        for (const Field &f : std::as_const(m_fields)) {
            if (f.type == pxfAlpha)
                sample.add(QByteArray(rec + f.offset, qstrnlen(rec + f.offset, uint(f.size))));
            else if (f.type == pxfMemoBLOb || f.type == pxfFmtMemoBLOb)
                sample.add(blobText(rec + f.offset, f.size));
        }
    }
    m_codec = ListText::choose(sample.bytes(), ListText::codePageName(m_codePage), "CP437");
    FieldNamer namer;
    for (int i = 0; i < m_fields.size(); ++i)
        m_fields[i].name = namer.name(ListText::decode(m_fields[i].rawName, m_codec), i + 1);
    m_read = true;

    TableLoader loader(db);
    if (!loader.create(table, fieldDefs(), error))
        return false;
    pxdoc_t *doc = px.doc;
    for (const char *rec : std::as_const(records)) {
        for (int c = 0; c < m_fields.size(); ++c) {
            const Field &f = m_fields.at(c);
            char *cell = const_cast<char *>(rec + f.offset);
            if (allZero(cell, f.size) && !blobType(f.type))
                continue; // Null
            switch (f.type) {
            case pxfAlpha: {
                const QByteArray t(cell, qstrnlen(cell, uint(f.size)));
                loader.setText(c, ListText::decode(t, m_codec));
                break;
            }
            case pxfShort: {
                short v = 0;
                if (PX_get_data_short(doc, cell, f.size, &v) > 0)
                    loader.setInt(c, v);
                break;
            }
            case pxfLong:
            case pxfAutoInc: {
                long v = 0;
                if (PX_get_data_long(doc, cell, f.size, &v) > 0)
                    loader.setInt(c, v);
                break;
            }
            case pxfDate: {
                long v = 0;
                if (PX_get_data_long(doc, cell, f.size, &v) > 0)
                    loader.setDate(c, QDate::fromJulianDay(v + kJulianOffset).startOfDay());
                break;
            }
            case pxfTime: {
                long v = 0;
                if (PX_get_data_long(doc, cell, f.size, &v) > 0)
                    loader.setText(c, QTime(0, 0).addMSecs(int(v)).toString(QStringLiteral("hh:mm:ss")));
                break;
            }
            case pxfCurrency:
            case pxfNumber: {
                double v = 0;
                if (PX_get_data_double(doc, cell, f.size, &v) > 0)
                    loader.setDouble(c, v);
                break;
            }
            case pxfTimestamp: {
                double v = 0;
                if (PX_get_data_double(doc, cell, f.size, &v) > 0) {
                    const double seconds = v / 1000.0;
                    const qint64 days = qint64(std::floor(seconds / 86400.0));
                    const int rest = int(std::llround(seconds - double(days) * 86400.0));
                    loader.setDate(
                        c, QDateTime(QDate::fromJulianDay(days + kJulianOffset), QTime(0, 0)).addSecs(rest));
                }
                break;
            }
            case pxfLogical: {
                char v = 0;
                if (PX_get_data_byte(doc, cell, f.size, &v) > 0)
                    loader.setBool(c, v != 0);
                break;
            }
            case pxfBCD: {
                char *v = nullptr;
                if (PX_get_data_bcd(doc, reinterpret_cast<unsigned char *>(cell), f.size, &v) > 0 && v) {
                    loader.setDouble(c, QByteArray(v).toDouble());
                    doc->free(doc, v);
                }
                break;
            }
            case pxfMemoBLOb:
            case pxfFmtMemoBLOb: {
                QByteArray t = blobText(cell, f.size);
                while (t.endsWith('\0'))
                    t.chop(1);
                loader.setText(c, ListText::decode(t, m_codec));
                break;
            }
            case pxfBLOb:
            case pxfOLE:
            case pxfGraphic:
                loader.setBlob(c, blobText(cell, f.size));
                break;
            case pxfBytes:
                loader.setBlob(c, QByteArray(cell, f.size));
                break;
            default:
                break;
            }
        }
        if (!loader.addRow(error))
            return false;
    }
    return loader.commit(error);
}

bool ParadoxTable::write(sqlite3 *db, const QString &table, DbError *error)
{
    auto refuse = [&](const QString &why) {
        *error = DbError::make(DbErr::ReadOnly);
        error->description += QStringLiteral(" (%1)").arg(why);
        return false;
    };
    if (!m_read)
        return refuse(QStringLiteral("읽지 않은 테이블"));
    if (m_version > 11)
        return refuse(QStringLiteral("Paradox 7"));
    StoredRows rows(db, table);
    if (!rows.open(error))
        return false;
    if (rows.fields().size() != m_fields.size())
        return refuse(QStringLiteral("필드 구성이 바뀜"));
    for (int c = 0; c < m_fields.size(); ++c) {
        if (rows.fields().at(c).name.compare(m_fields.at(c).name, Qt::CaseInsensitive) != 0)
            return refuse(QStringLiteral("필드 구성이 바뀜"));
        if (!writableType(m_fields.at(c).type))
            return refuse(m_fields.at(c).name);
    }

    QList<QByteArray> records;
    quint32 autoInc = u32(m_file, 0x49);
    while (rows.next(error)) {
        QByteArray rec(m_recordSize, '\0');
        for (int c = 0; c < m_fields.size(); ++c) {
            const Field &f = m_fields.at(c);
            char *cell = rec.data() + f.offset;
            if (rows.isNull(c))
                continue;
            switch (f.type) {
            case pxfAlpha: {
                QByteArray bytes;
                if (!ListText::encode(rows.text(c), m_codec, &bytes)) {
                    *error = DbError::make(DbErr::TypeConversion, f.name);
                    return false;
                }
                if (bytes.size() > f.size) {
                    *error = DbError::make(DbErr::FieldTooSmall, f.name);
                    return false;
                }
                std::memcpy(cell, bytes.constData(), size_t(bytes.size()));
                break;
            }
            case pxfShort:
                putShort(cell, qint16(rows.integer(c)));
                break;
            case pxfLong:
            case pxfAutoInc:
                putLong(cell, qint32(rows.integer(c)));
                if (f.type == pxfAutoInc)
                    autoInc = qMax<quint32>(autoInc, quint32(qMax<qint64>(rows.integer(c), 0)));
                break;
            case pxfDate: {
                const QDateTime dt = rows.date(c);
                if (dt.isValid())
                    putLong(cell, qint32(dt.date().toJulianDay() - kJulianOffset));
                break;
            }
            case pxfTime: {
                const QTime t = QTime::fromString(rows.text(c), QStringLiteral("hh:mm:ss"));
                if (t.isValid())
                    putLong(cell, t.msecsSinceStartOfDay());
                break;
            }
            case pxfCurrency:
            case pxfNumber:
                putDouble(cell, rows.number(c));
                break;
            case pxfTimestamp: {
                const QDateTime dt = rows.date(c);
                if (dt.isValid()) {
                    const double days = double(dt.date().toJulianDay() - kJulianOffset);
                    putDouble(cell, (days * 86400.0 + dt.time().msecsSinceStartOfDay() / 1000.0) * 1000.0);
                }
                break;
            }
            case pxfLogical:
                cell[0] = char(0x80 | (rows.boolean(c) ? 1 : 0));
                break;
            default:
                break;
            }
        }
        records << rec;
    }
    if (error->number)
        return false;

    // Keyed tables hold their records in key order, each key once.
    if (m_fileType == pxfFileTypIndexDB && m_keyFields > 0) {
        int keyLength = 0;
        for (int k = 0; k < m_keyFields; ++k)
            keyLength += m_fields.at(k).size;
        std::stable_sort(
            records.begin(), records.end(), [keyLength](const QByteArray &a, const QByteArray &b) {
                return std::memcmp(a.constData(), b.constData(), size_t(keyLength)) < 0;
            });
        for (int i = 1; i < records.size(); ++i) {
            if (std::memcmp(records.at(i - 1).constData(), records.at(i).constData(), size_t(keyLength))
                == 0) {
                *error = DbError::make(DbErr::DuplicateKey);
                return false;
            }
        }
    }

    const int perBlock = (m_blockSize - 6) / m_recordSize;
    const int blocks = int((records.size() + perBlock - 1) / perBlock);
    if (blocks > 65535) {
        *error = DbError::make(DbErr::FieldTooSmall);
        return false;
    }
    QByteArray out = m_file.left(m_headerSize);
    auto *h = reinterpret_cast<uchar *>(out.data());
    qToLittleEndian<quint32>(quint32(records.size()), h + 0x06);
    qToLittleEndian<quint16>(quint16(blocks), h + 0x0A);
    qToLittleEndian<quint16>(quint16(blocks), h + 0x0C);
    qToLittleEndian<quint16>(quint16(blocks > 0 ? 1 : 0), h + 0x0E);
    qToLittleEndian<quint16>(quint16(blocks), h + 0x10);
    qToLittleEndian<quint32>(autoInc, h + 0x49);
    qToLittleEndian<quint16>(0, h + 0x4D);
    for (int b = 0; b < blocks; ++b) {
        QByteArray block(m_blockSize, '\0');
        auto *bh = reinterpret_cast<uchar *>(block.data());
        const int first = b * perBlock;
        const int count = qMin(perBlock, int(records.size()) - first);
        qToLittleEndian<quint16>(quint16(b + 1 < blocks ? b + 2 : 0), bh);
        qToLittleEndian<quint16>(quint16(b), bh + 2);
        qToLittleEndian<quint16>(quint16((count - 1) * m_recordSize), bh + 4);
        for (int r = 0; r < count; ++r)
            std::memcpy(
                block.data() + 6 + r * m_recordSize, records.at(first + r).constData(), size_t(m_recordSize));
        out += block;
    }
    QString pxPath;
    QByteArray px;
    if (m_fileType == pxfFileTypIndexDB && m_keyFields > 0
        && !buildIndex(records, perBlock, &pxPath, &px, error))
        return false;
    // The table first, then its index; neither replaces its old file unless both were written.
    QList<std::pair<QString, QByteArray>> files {{m_path, out}};
    if (!pxPath.isEmpty())
        files.append({pxPath, px});
    if (!writeFilesTogether(files, error))
        return false;
    m_file = out;
    m_numRecords = int(records.size());
    return true;
}

// The primary index (.PX) lists the first key of every data block. It is rebuilt with
// one level, which covers tables up to a few thousand blocks; a larger table is not
// written rather than left with an index that no longer fits it.
bool ParadoxTable::buildIndex(const QList<QByteArray> &records, int recordsPerBlock, QString *indexPath,
    QByteArray *index, DbError *error)
{
    indexPath->clear();
    const QString pxPath = companionFile(m_path, QStringLiteral("px"));
    if (pxPath.isEmpty())
        return true;
    QByteArray px;
    if (!readFile(pxPath, &px, error))
        return false;
    if (px.size() < 0x58 || quint8(px.at(0x04)) != pxfFileTypPrimIndex) {
        *error = formatError(pxPath);
        return false;
    }
    const int recordSize = u16(px, 0x00);
    const int headerSize = u16(px, 0x02);
    const int blockSize = quint8(px.at(0x05)) * 1024;
    int keyLength = 0;
    for (int k = 0; k < m_keyFields; ++k)
        keyLength += m_fields.at(k).size;
    if (headerSize > px.size() || blockSize <= 6 || recordSize != keyLength + 6) {
        *error = formatError(pxPath);
        return false;
    }
    const int dataBlocks = int((records.size() + recordsPerBlock - 1) / recordsPerBlock);
    if (qint64(dataBlocks) * recordSize > blockSize - 6) {
        *error = DbError::make(DbErr::ReadOnly);
        error->description += QStringLiteral(" (기본 인덱스)");
        return false;
    }
    QByteArray out = px.left(headerSize);
    auto *h = reinterpret_cast<uchar *>(out.data());
    const int indexBlocks = dataBlocks > 0 ? 1 : 0;
    qToLittleEndian<quint32>(quint32(dataBlocks), h + 0x06);
    qToLittleEndian<quint16>(quint16(indexBlocks), h + 0x0A);
    qToLittleEndian<quint16>(quint16(indexBlocks), h + 0x0C);
    qToLittleEndian<quint16>(quint16(indexBlocks), h + 0x0E);
    qToLittleEndian<quint16>(quint16(indexBlocks), h + 0x10);
    qToLittleEndian<quint16>(quint16(indexBlocks), h + 0x1E);
    h[0x20] = uchar(indexBlocks);
    if (dataBlocks > 0) {
        QByteArray block(blockSize, '\0');
        auto *bh = reinterpret_cast<uchar *>(block.data());
        qToLittleEndian<quint16>(quint16((dataBlocks - 1) * recordSize), bh + 4);
        for (int b = 0; b < dataBlocks; ++b) {
            char *entry = block.data() + 6 + b * recordSize;
            const int first = b * recordsPerBlock;
            const int count = qMin(recordsPerBlock, int(records.size()) - first);
            std::memcpy(entry, records.at(first).constData(), size_t(keyLength));
            putShort(entry + keyLength, qint16(b + 1));
            putShort(entry + keyLength + 2, qint16(count));
            putShort(entry + keyLength + 4, 0);
        }
        out += block;
    }
    *indexPath = pxPath;
    *index = out;
    return true;
}
