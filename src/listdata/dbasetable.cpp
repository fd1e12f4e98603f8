/*
 * Loads a dBASE or FoxPro table with its memo file into an SQLite table and writes it back. The
 * header and memo file are parsed here, while shapelib delivers the raw records from a copy of the
 * file in memory. load() runs readHeader, readMemoFile, the choice of code page and then the row
 * loop; each step uses members set by the one before. write() builds both files completely in
 * memory from the stored rows, using the header, fields, code page and memo blocks that load()
 * kept, and replaces the files only at the end.
 */
#include "listdata/dbasetable.h"

#include "listdata/foreigntable.h"
#include "listdata/listtext.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <shapefil.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

using namespace ForeignTable;

namespace {

// shapelib reports through a hook; our callers get the engine's numbers instead.
void quietError(const char *) { }

struct DbfCloser
{
    void operator()(DBFInfo *h) const
    {
        if (h)
            DBFClose(h);
    }
};
using DbfHandle = std::unique_ptr<DBFInfo, DbfCloser>;

// shapelib reads the table from memory: it seeks and reads once per record, which on a
// file costs a system call each. It also puts ".dbf" in place of the file's extension
// (an Avery file is ".avd") and looks for a .cpg of its own; the hooks hand it the
// table's bytes for the .dbf name and nothing else.
struct MemoryFile
{
    const QByteArray *bytes = nullptr;
    qint64 pos = 0;
};

// Set only while DBFOpenLL runs, as the open hook has no other way to receive the bytes. Being
// thread_local, it keeps tables opened on different threads apart.
thread_local const QByteArray *t_tableBytes = nullptr;

SAFile memoryOpen(const char *name, const char *access)
{
    // The name is compared in lower case, so ".DBF" is accepted too. Any access that could write
    // is refused.
    if (!t_tableBytes || !QByteArray(name).toLower().endsWith(".dbf") || QByteArray(access).contains('w')
        || QByteArray(access).contains('+'))
        return nullptr;
    // Only the pointer is kept. The byte array must outlive the DBF handle and stay unchanged
    // while it is in use.
    auto *f = new MemoryFile;
    f->bytes = t_tableBytes;
    return reinterpret_cast<SAFile>(f);
}

SAOffset memoryRead(void *p, SAOffset size, SAOffset count, SAFile file)
{
    auto *f = reinterpret_cast<MemoryFile *>(file);
    if (size == 0)
        return 0;
    // Works like fread: only whole items are copied and counted. With 100 bytes left and items of
    // 32 bytes, at most 3 are delivered. A position beyond the end counts as nothing available.
    const qint64 available = qMax<qint64>(0, f->bytes->size() - f->pos);
    const SAOffset n = qMin<SAOffset>(count, SAOffset(available) / size);
    std::memcpy(p, f->bytes->constData() + f->pos, size_t(n * size));
    f->pos += qint64(n * size);
    return n;
}

SAOffset memoryWrite(void *, SAOffset, SAOffset, SAFile)
{
    return 0;
}

SAOffset memorySeek(SAFile file, SAOffset offset, int whence)
{
    auto *f = reinterpret_cast<MemoryFile *>(file);
    qint64 target = qint64(offset);
    if (whence == SEEK_CUR)
        target += f->pos;
    else if (whence == SEEK_END)
        target += f->bytes->size();
    // A position before the start is refused and the old one kept. One past the end is accepted,
    // as with fseek; the next read then returns 0 items.
    if (target < 0)
        return SAOffset(-1);
    f->pos = target;
    return 0;
}

SAOffset memoryTell(SAFile file)
{
    return SAOffset(reinterpret_cast<MemoryFile *>(file)->pos);
}

int memoryFlush(SAFile)
{
    return 0;
}

int memoryClose(SAFile file)
{
    delete reinterpret_cast<MemoryFile *>(file);
    return 0;
}

int memoryRemove(const char *)
{
    return -1;
}

// The path only supplies a name for the open hook to check; the content comes from bytes, which
// the caller must keep alive as long as the handle.
DbfHandle openDbf(const QString &path, const QByteArray &bytes)
{
    SAHooks hooks;
    SASetupDefaultHooks(&hooks);
    hooks.FOpen = memoryOpen;
    hooks.FRead = memoryRead;
    hooks.FWrite = memoryWrite;
    hooks.FSeek = memorySeek;
    hooks.FTell = memoryTell;
    hooks.FFlush = memoryFlush;
    hooks.FClose = memoryClose;
    hooks.Remove = memoryRemove;
    hooks.Error = quietError;
    t_tableBytes = &bytes;
    DbfHandle h(DBFOpenLL(QFile::encodeName(path).constData(), "rb", &hooks));
    t_tableBytes = nullptr;
    return h;
}

bool knownVersion(quint8 v)
{
    switch (v) {
    case 0x02: // FoxBASE
    case 0x03: // dBASE III, IV, 5 and FoxPro without memo
    case 0x83: // dBASE III with memo
    case 0x8B: // dBASE IV with memo
    case 0x8E: // dBASE IV with SQL table
    case 0xCB: // dBASE IV SQL table with memo
    case 0xF5: // FoxPro 2.x with memo
    case 0xE5: // HiPer-Six with SMT memo
    case 0xFB: // FoxBASE with memo
    case 0x30: // Visual FoxPro
    case 0x31:
    case 0x32:
        return true;
    default:
        return false;
    }
}

bool isVisualFoxPro(quint8 v)
{
    return v == 0x30 || v == 0x31 || v == 0x32;
}

QByteArray trimmedRight(const char *data, int size)
{
    // Cells are padded with spaces, or with zero bytes by some programs, so both count as padding.
    while (size > 0 && (data[size - 1] == ' ' || data[size - 1] == '\0'))
        --size;
    return QByteArray(data, size);
}

QByteArray trimmed(const char *data, int size)
{
    int start = 0;
    while (start < size && (data[start] == ' ' || data[start] == '\0'))
        ++start;
    return trimmedRight(data + start, size - start);
}

QDate dbaseDate(const char *data, int size)
{
    if (size < 8)
        return QDate();
    // "20240315" gives 2024, 3 and 15. A blank cell fails the number conversion, and a date such
    // as 20240230 converts but gives an invalid QDate, so callers need only test isValid().
    const QByteArray t(data, 8);
    bool ok1 = false, ok2 = false, ok3 = false;
    const int y = t.left(4).toInt(&ok1);
    const int m = t.mid(4, 2).toInt(&ok2);
    const int d = t.mid(6, 2).toInt(&ok3);
    if (!ok1 || !ok2 || !ok3)
        return QDate();
    return QDate(y, m, d);
}

// A new field's name as the file stores it: at most n bytes in the file's code page.
// A name that does not fit is refused rather than cut, or the field would come back
// under another name (or clash with one) the next time the file is read.
bool fileFieldName(const QString &name, const QByteArray &codec, int n, QByteArray *out, DbError *error)
{
    if (ListText::encode(name, codec, out) && out->size() <= n && !out->isEmpty())
        return true;
    *error = DbError::make(DbErr::InvalidName, name);
    error->description = QStringLiteral("'%1': dBASE 파일의 필드 이름은 %2바이트(한글은 %3자)까지이고 "
                                        "파일의 문자 코드로 쓸 수 있는 글자여야 합니다.")
                             .arg(name)
                             .arg(n)
                             .arg(n / 2);
    return false;
}

} // namespace

DbaseTable::DbaseTable(const QString &path) : m_path(path) { }

DbaseTable::~DbaseTable() = default;

// Parses the fixed header and the field descriptors into the members. The format error is stored
// first and cleared only on success, so each early return reports it. head must reach to the end
// of the header; the callers pass up to 65536 bytes, more than the 16-bit header length can
// express.
bool DbaseTable::readHeader(const QByteArray &head, qint64 fileSize, DbError *error)
{
    *error = formatError(m_path);
    // The 32 fixed bytes and at least the byte that ends the field list.
    if (head.size() < 33)
        return false;
    const auto *p = reinterpret_cast<const uchar *>(head.constData());
    m_version = p[0];
    if (!knownVersion(m_version))
        return false;
    // Year, month and day of the last change: a text file rarely passes this.
    if (p[2] > 12 || p[3] > 31)
        return false;
    // A count above 2147483647 turns negative here and is refused by the check below.
    m_records = int(qFromLittleEndian<quint32>(p + 4));
    m_headerLength = qFromLittleEndian<quint16>(p + 8);
    m_recordLength = qFromLittleEndian<quint16>(p + 10);
    m_ldid = p[29];
    // The shortest record is the deletion mark plus one byte of data. Holding the header length to
    // the size of head keeps the descriptor loop inside the buffer.
    if (m_headerLength < 33 || m_headerLength > head.size() || m_recordLength < 2 || m_records < 0)
        return false;
    m_fields.clear();
    // Byte 0 of a record is the deletion mark, so the first field starts at 1.
    int offset = 1;
    int pos = 32;
    while (pos + 32 <= m_headerLength && p[pos] != 0x0D) {
        Field f;
        int n = 0;
        while (n < 11 && p[pos + n] != 0)
            ++n;
        f.rawName = QByteArray(head.constData() + pos, n).trimmed();
        f.type = char(p[pos + 11]);
        f.width = p[pos + 16];
        f.decimals = p[pos + 17];
        // FoxPro and Clipper keep long character fields' high byte in the decimals.
        if (f.type == 'C' && f.decimals > 0) {
            // A low byte of 44 with 1 in the decimals gives 44 + 256 = 300 characters. write()
            // splits the width the same way.
            f.width += f.decimals * 256;
            f.decimals = 0;
        }
        if (f.width <= 0 || f.rawName.isEmpty())
            return false;
        f.offset = offset;
        offset += f.width;
        m_fields.append(f);
        pos += 32;
    }
    // The list must end with 0x0D inside the header, and the fields must fit the record. The
    // position is compared before p[pos] is read. A record longer than its fields is accepted.
    if (m_fields.isEmpty() || pos >= m_headerLength || p[pos] != 0x0D || offset > m_recordLength)
        return false;
    // The header must fit in the file; records cut off at the end are simply not there.
    if (fileSize < m_headerLength)
        return false;
    // With a header of 97 bytes, records of 20 and a file of 500, (500 - 97) / 20 leaves 20 whole
    // records, even if the header claims 25.
    const qint64 present = (fileSize - m_headerLength) / m_recordLength;
    if (present < m_records)
        m_records = int(present);
    // write() starts from these 32 bytes, so the ones it does not set are carried over.
    m_header = head.left(32);
    m_headerRead = true;
    *error = DbError();
    return true;
}

// Finds and reads the memo file, and settles its format and block size. It needs m_fields and
// m_version, so readHeader has to come first. Old memo state is cleared at the start, so loading
// again does not mix in earlier blocks.
bool DbaseTable::readMemoFile(DbError *error)
{
    m_memoKind = MemoKind::None;
    m_memo.clear();
    m_memoBlocks.clear();
    bool hasMemo = false;
    // 'B' holds a memo pointer except in Visual FoxPro, where it is a binary double stored in the
    // record itself.
    for (const Field &f : std::as_const(m_fields))
        hasMemo = hasMemo || f.type == 'M' || f.type == 'G' || f.type == 'P'
            || (f.type == 'B' && !isVisualFoxPro(m_version));
    if (!hasMemo)
        return true;
    const bool fox = m_version == 0xF5 || m_version == 0xFB || isVisualFoxPro(m_version);
    m_memoPath = companionFile(m_path, fox ? QStringLiteral("fpt") : QStringLiteral("dbt"));
    // A dBASE table may still come with an .fpt. The format is then taken from the extension
    // found, not from the version byte.
    if (m_memoPath.isEmpty() && !fox)
        m_memoPath = companionFile(m_path, QStringLiteral("fpt"));
    if (m_memoPath.isEmpty()) {
        // A missing memo file leaves the memos empty; writing makes a new one.
        m_memoPath = QFileInfo(m_path).absolutePath() + QLatin1Char('/')
            + QFileInfo(m_path).completeBaseName() + (fox ? QStringLiteral(".fpt") : QStringLiteral(".dbt"));
        m_memoKind = fox ? MemoKind::Fpt : (m_version == 0x83 ? MemoKind::Dbt3 : MemoKind::Dbt4);
        m_blockSize = fox ? 64 : 512;
        return true;
    }
    if (!readFile(m_memoPath, &m_memo, error))
        return false;
    const auto *p = reinterpret_cast<const uchar *>(m_memo.constData());
    if (m_memoPath.endsWith(QLatin1String("fpt"), Qt::CaseInsensitive)) {
        m_memoKind = MemoKind::Fpt;
        // An .fpt stores its numbers with the high byte first and a .dbt with the low byte first.
        // A file too short to hold the field gets the usual block size.
        m_blockSize = m_memo.size() >= 8 ? qFromBigEndian<quint16>(p + 6) : 64;
    } else if (m_version == 0x83 || m_version == 0xFB) {
        m_memoKind = MemoKind::Dbt3;
        m_blockSize = 512;
    } else {
        m_memoKind = MemoKind::Dbt4;
        m_blockSize = m_memo.size() >= 22 ? qFromLittleEndian<quint16>(p + 20) : 512;
    }
    // A stored size of 0 would place every block at the start of the file and make write() divide
    // by zero.
    if (m_blockSize <= 0)
        m_blockSize = m_memoKind == MemoKind::Fpt ? 64 : 512;
    return true;
}

// The memo text a record's memo cell points to; empty for none or a bad pointer.
QByteArray DbaseTable::memoBytes(const QByteArray &cell) const
{
    quint32 block = 0;
    // Visual FoxPro stores the block number as 4 binary bytes; elsewhere it is decimal text padded
    // with blanks. A blank cell fails the conversion and so means no memo.
    if (cell.size() == 4 && isVisualFoxPro(m_version)) {
        block = qFromLittleEndian<quint32>(reinterpret_cast<const uchar *>(cell.constData()));
    } else {
        bool ok = false;
        block = cell.trimmed().toUInt(&ok);
        if (!ok)
            return QByteArray();
    }
    if (block == 0 || m_memo.isEmpty())
        return QByteArray();
    // Widened before multiplying, so a large block number cannot overflow. Block 3 of 512 bytes
    // starts at 1536.
    const qint64 start = qint64(block) * m_blockSize;
    if (start >= m_memo.size())
        return QByteArray();
    const auto *p = reinterpret_cast<const uchar *>(m_memo.constData());
    const qint64 total = m_memo.size();
    QByteArray data;
    if (m_memoKind == MemoKind::Fpt) {
        if (start + 8 > total)
            return QByteArray();
        // The length comes from the file, so it is limited to the bytes that follow the 8-byte
        // block header.
        const qint64 len = qFromBigEndian<quint32>(p + start + 4);
        data = m_memo.mid(start + 8, qMin(len, total - start - 8));
    } else if (m_memoKind == MemoKind::Dbt4 && start + 8 <= total && p[start] == 0xFF && p[start + 1] == 0xFF
        && p[start + 2] == 0x08 && p[start + 3] == 0x00) {
        // This length includes the 8 bytes of the block header: a stored 13 means 5 bytes of text.
        // A value below 8 counts as empty.
        const qint64 len = qFromLittleEndian<quint32>(p + start + 4);
        data = m_memo.mid(start + 8, qMin(qMax<qint64>(len - 8, 0), total - start - 8));
    } else {
        // Without a length, the text runs to the first 0x1A or to the end of the file. This also
        // serves dBASE IV files whose block lacks the marker.
        const qsizetype end = m_memo.indexOf('\x1A', start);
        data = m_memo.mid(start, (end < 0 ? total : end) - start);
    }
    while (!data.isEmpty() && (data.endsWith('\0') || data.endsWith('\x1A')))
        data.chop(1);
    return data;
}

// Maps the file's field types to the program's. The row loop in load() chooses its setters by the
// same conditions, so a change here needs the matching change there.
QList<FieldDef> DbaseTable::fieldDefs() const
{
    QList<FieldDef> defs;
    for (const Field &f : m_fields) {
        FieldDef d;
        d.name = f.name;
        switch (f.type) {
        case 'C':
            // A Text field holds at most 255 characters here, so a wider one, say 300, becomes a
            // Memo.
            d.type = f.width > 255 ? FieldType::Memo : FieldType::Text;
            d.size = f.width > 255 ? 0 : f.width;
            break;
        case 'N':
        case 'F':
            // Nine digits fit a 32-bit integer, as 999999999 is below 2147483647; ten might not.
            // Wider numbers and those with decimals become Double.
            d.type = (f.decimals == 0 && f.width <= 9) ? FieldType::Long : FieldType::Double;
            break;
        case 'D':
        case 'T':
            d.type = FieldType::Date;
            break;
        case 'L':
            d.type = FieldType::Boolean;
            break;
        case 'M':
            d.type = FieldType::Memo;
            break;
        case 'I':
            d.type = FieldType::Long;
            break;
        case 'Y':
            d.type = FieldType::Currency;
            break;
        case 'O':
            d.type = FieldType::Double;
            break;
        case 'B':
            d.type = isVisualFoxPro(m_version) ? FieldType::Double : FieldType::LongBinary;
            break;
        case 'G':
        case 'P':
            d.type = FieldType::LongBinary;
            break;
        default:
            d.type = FieldType::Text;
            d.size = qMin(f.width, 255);
            break;
        }
        // Only Text keeps the size set above; the others get the default of their type.
        if (d.type != FieldType::Text)
            d.size = FieldTypes::defaultSize(d.type);
        defs << d;
    }
    return defs;
}

bool DbaseTable::readDef(TableDef *def, DbError *error)
{
    // If load() or an earlier call has read the header, its fields and names are used again.
    // Otherwise only the header is read, and the code page is judged from the field names alone,
    // without records or memos.
    if (!m_headerRead) {
        QByteArray head;
        if (!checkReadable(m_path, error))
            return false;
        QFile f(m_path);
        if (!f.open(QIODevice::ReadOnly)) {
            *error = DbError::make(DbErr::CannotOpenFile, m_path);
            return false;
        }
        // The header length is a 16-bit number, so this always covers the whole header.
        head = f.read(65536);
        if (!readHeader(head, f.size(), error))
            return false;
        ListText::Sample sample;
        for (const Field &field : std::as_const(m_fields))
            sample.add(field.rawName);
        QByteArray codec;
        const QString cpg = companionFile(m_path, QStringLiteral("cpg"));
        QByteArray cpgText;
        if (!cpg.isEmpty() && readFile(cpg, &cpgText, error))
            codec = ListText::cpgName(cpgText);
        if (codec.isEmpty())
            codec = ListText::choose(
                sample.bytes(), ListText::codePageName(ListText::dbaseLanguageCodePage(m_ldid)), "CP850");
        FieldNamer namer;
        for (int i = 0; i < m_fields.size(); ++i)
            m_fields[i].name = namer.name(ListText::decode(m_fields[i].rawName, codec), i + 1);
    }
    def->name = QFileInfo(m_path).fileName();
    def->fields = fieldDefs();
    def->indexes.clear();
    return true;
}

bool DbaseTable::load(sqlite3 *db, const QString &table, DbError *error)
{
    QByteArray bytes;
    // Declared before the DBF handle and therefore destroyed after it; shapelib reads from this
    // array until the function returns.
    if (!readFile(m_path, &bytes, error))
        return false;
    if (!readHeader(bytes.left(65536), bytes.size(), error))
        return false;
    if (!readMemoFile(error))
        return false;
    DbfHandle dbf = openDbf(m_path, bytes);
    // The field offsets computed here are applied to the records shapelib returns, so both must
    // agree on the record length. shapelib may count more records, because readHeader lowers the
    // number for a file that is cut off.
    if (!dbf || DBFGetRecordCount(dbf.get()) < m_records || dbf->nRecordLength != m_recordLength) {
        *error = formatError(m_path);
        return false;
    }

    // The code page: a .cpg file beside the table is believed; otherwise the bytes of
    // the names, texts and memos decide (see ListText).
    QByteArray codec;
    const QString cpg = companionFile(m_path, QStringLiteral("cpg"));
    if (!cpg.isEmpty()) {
        QByteArray cpgText;
        if (readFile(cpg, &cpgText, error))
            codec = ListText::cpgName(cpgText);
    }
    if (codec.isEmpty()) {
        ListText::Sample sample;
        for (const Field &f : std::as_const(m_fields))
            sample.add(f.rawName);
        // Deleted records are sampled as well. Only character and memo fields add bytes, and the
        // loop stops once the sample is full.
        for (int r = 0; r < m_records && !sample.full(); ++r) {
            const char *rec = DBFReadTuple(dbf.get(), r);
            if (!rec)
                break;
            for (const Field &f : std::as_const(m_fields)) {
                if (f.type == 'C')
                    sample.add(trimmedRight(rec + f.offset, f.width));
                else if (f.type == 'M')
                    sample.add(memoBytes(QByteArray(rec + f.offset, f.width)));
            }
        }
        codec = ListText::choose(
            sample.bytes(), ListText::codePageName(ListText::dbaseLanguageCodePage(m_ldid)), "CP850");
    }
    m_codec = codec;
    FieldNamer namer;
    // Names can be decoded only now that the code page is known, and must be ready before
    // fieldDefs() supplies them for the new table.
    for (int i = 0; i < m_fields.size(); ++i)
        m_fields[i].name = namer.name(ListText::decode(m_fields[i].rawName, codec), i + 1);

    TableLoader loader(db);
    if (!loader.create(table, fieldDefs(), error))
        return false;
    const bool utf8 = codec == ListText::Utf8;
    QByteArray pending; // the record's character fields to convert, joined
    QList<int> pendingFields;
    for (int r = 0; r < m_records; ++r) {
        // The pointer leads into shapelib's buffer for the current record, which the next read
        // overwrites. Each row is therefore finished with addRow before another is fetched.
        const char *rec = DBFReadTuple(dbf.get(), r);
        if (!rec) {
            *error = formatError(m_path);
            return false;
        }
        if (rec[0] == '*')
            continue; // deleted
        pending.clear();
        pendingFields.clear();
        for (int c = 0; c < m_fields.size(); ++c) {
            const Field &f = m_fields.at(c);
            const char *cell = rec + f.offset;
            switch (f.type) {
            case 'C': {
                int length = f.width;
                while (length > 0 && (cell[length - 1] == ' ' || cell[length - 1] == '\0'))
                    --length;
                // ASCII text has the same bytes in UTF-8, so most plain cells skip the conversion.
                if (utf8 || ListText::isAscii(cell, length)) {
                    loader.setUtf8(c, cell, length);
                } else {
                    // Converted together with the record's other texts: one call for
                    // all (the unit separator never occurs inside these code pages'
                    // characters).
                    if (!pendingFields.isEmpty())
                        pending += '\x1F';
                    pending.append(cell, length);
                    pendingFields << c;
                }
                break;
            }
            case 'N':
            case 'F': {
                // Numbers are stored as text. A blank cell, or one filled with asterisks, does not
                // convert and becomes null. Whole numbers of up to nine places are set as
                // integers, matching the Long column from fieldDefs().
                const QByteArray t = trimmed(cell, f.width);
                bool ok = false;
                const double v = t.toDouble(&ok);
                if (!ok)
                    loader.setNull(c);
                else if (f.decimals == 0 && f.width <= 9)
                    loader.setInt(c, qint64(std::llround(v)));
                else
                    loader.setDouble(c, v);
                break;
            }
            case 'D': {
                const QDate d = dbaseDate(cell, f.width);
                // The field has no time of day, so the value is the start of that day; an invalid
                // date is passed on as an empty QDateTime.
                loader.setDate(c, d.isValid() ? d.startOfDay() : QDateTime());
                break;
            }
            case 'L': {
                // Other marks, such as '?' or a blank, mean not filled in and become null rather
                // than false.
                const char v = cell[0];
                if (v == 'T' || v == 't' || v == 'Y' || v == 'y')
                    loader.setBool(c, true);
                else if (v == 'F' || v == 'f' || v == 'N' || v == 'n')
                    loader.setBool(c, false);
                else
                    loader.setNull(c);
                break;
            }
            case 'M':
                loader.setText(c, ListText::decode(memoBytes(QByteArray(cell, f.width)), codec));
                break;
            case 'G':
            case 'P':
                loader.setBlob(c, memoBytes(QByteArray(cell, f.width)));
                break;
            case 'B':
                if (isVisualFoxPro(m_version) && f.width == 8)
                    loader.setDouble(c, qFromLittleEndian<double>(reinterpret_cast<const uchar *>(cell)));
                else
                    loader.setBlob(c, memoBytes(QByteArray(cell, f.width)));
                break;
            case 'I':
                if (f.width == 4)
                    loader.setInt(c, qFromLittleEndian<qint32>(reinterpret_cast<const uchar *>(cell)));
                break;
            case 'Y':
                // Currency is a 64-bit integer counting ten-thousandths: 123400 stands for 12.34.
                if (f.width == 8)
                    loader.setDouble(c,
                        double(qFromLittleEndian<qint64>(reinterpret_cast<const uchar *>(cell))) / 10000.0);
                break;
            case 'O':
                if (f.width == 8)
                    loader.setDouble(c, qFromLittleEndian<double>(reinterpret_cast<const uchar *>(cell)));
                break;
            case 'T':
                // Two 32-bit numbers: the Julian day and the milliseconds since midnight. 2451545
                // and 3600000 give 1 January 2000, 01:00. A day of 0 is an empty cell.
                if (f.width == 8) {
                    const qint32 julian = qFromLittleEndian<qint32>(reinterpret_cast<const uchar *>(cell));
                    const qint32 ms = qFromLittleEndian<qint32>(reinterpret_cast<const uchar *>(cell) + 4);
                    if (julian > 0)
                        loader.setDate(c, QDateTime(QDate::fromJulianDay(julian), QTime(0, 0).addMSecs(ms)));
                }
                break;
            default:
                loader.setText(c, ListText::decode(trimmedRight(cell, f.width), codec));
                break;
            }
        }
        if (!pendingFields.isEmpty()) {
            const QByteArray converted = ListText::toUtf8(pending, codec);
            // The pieces are taken in the order the columns were queued. value(k) gives an empty
            // array instead of reading past the end if there are fewer pieces than columns.
            const QList<QByteArray> pieces = converted.split('\x1F');
            for (int k = 0; k < pendingFields.size(); ++k) {
                const QByteArray &piece = pieces.value(k);
                loader.setUtf8(pendingFields.at(k), piece.constData(), int(piece.size()));
            }
        }
        if (!loader.addRow(error))
            return false;
    }
    // Memo texts as stored, so that a write keeps the blocks of unchanged ones.
    if (m_memoKind != MemoKind::None && !m_memo.isEmpty()) {
        // A separate pass that fills the map from text to block used by storeMemo. Deleted records
        // take part too, and if a text occurs in several blocks the last one seen is kept.
        for (int r = 0; r < m_records; ++r) {
            const char *rec = DBFReadTuple(dbf.get(), r);
            if (!rec)
                break;
            for (const Field &f : std::as_const(m_fields)) {
                if (f.type != 'M')
                    continue;
                const QByteArray cell(rec + f.offset, f.width);
                const quint32 block = cell.trimmed().toUInt();
                if (block > 0)
                    m_memoBlocks.insert(memoBytes(cell), block);
            }
        }
    }
    return loader.commit(error);
}

// Rebuilds the table from the stored rows. It expects load() to have run, since the code page and
// the memo contents come from there and not from readDef(). Records marked deleted were skipped on
// loading and so are gone from the new file. Failures while building return before anything is
// written to disk.
bool DbaseTable::write(sqlite3 *db, const QString &table, DbError *error)
{
    if (!m_headerRead) {
        *error = DbError::make(DbErr::ReadOnly);
        return false;
    }
    if (isVisualFoxPro(m_version)) {
        *error = DbError::make(DbErr::ReadOnly);
        error->description += QStringLiteral(" (Visual FoxPro)");
        return false;
    }
    StoredRows rows(db, table);
    if (!rows.open(error))
        return false;

    // The layout: fields the file had keep their definition; new ones get one from
    // their type.
    QList<Field> layout;
    QList<FieldType> types;
    // Starts at 1 for the deletion mark.
    int recordLength = 1;
    for (const FieldDef &fd : rows.fields()) {
        Field out;
        bool found = false;
        // Fields are matched by name without regard to case, so a renamed field counts as new and
        // gets its definition from its type.
        for (const Field &f : std::as_const(m_fields)) {
            if (f.name.compare(fd.name, Qt::CaseInsensitive) == 0) {
                out = f;
                found = true;
                break;
            }
        }
        // The row loop below can fill only these types. A kept field of another type stops the
        // save, as its cells would otherwise come out blank.
        if (found && !QByteArray("CNFDLM").contains(out.type)) {
            *error = DbError::make(DbErr::ReadOnly);
            error->description += QStringLiteral(" (%1: %2)").arg(out.name, QChar::fromLatin1(out.type));
            return false;
        }
        if (!found) {
            out.name = fd.name;
            // Ten bytes, because the name has 11 in the descriptor and the last one stays zero.
            if (!fileFieldName(fd.name, m_codec, 10, &out.rawName, error))
                return false;
            out.decimals = 0;
            switch (fd.type) {
            case FieldType::Text:
                out.type = 'C';
                out.width = qBound(1, fd.size, 254);
                break;
            case FieldType::Memo:
                out.type = 'M';
                // Ten digits hold any 32-bit block number.
                out.width = 10;
                break;
            case FieldType::Boolean:
                out.type = 'L';
                out.width = 1;
                break;
            case FieldType::Date:
                out.type = 'D';
                out.width = 8;
                break;
            case FieldType::Byte:
            case FieldType::Integer:
            case FieldType::Long:
                out.type = 'N';
                // Wide enough for -2147483648, which takes 11 characters.
                out.width = 11;
                break;
            case FieldType::Single:
            case FieldType::Double:
            case FieldType::Currency:
            case FieldType::Decimal:
                out.type = 'N';
                // Six decimals and the point leave 13 places for the sign and the whole digits. A
                // larger value ends in the overflow error below.
                out.width = 20;
                out.decimals = 6;
                break;
            default:
                *error = DbError::make(DbErr::ReadOnly);
                error->description += QStringLiteral(" (%1)").arg(fd.name);
                return false;
            }
        }
        // Set for kept fields as well, since added, removed or reordered columns shift the old
        // offsets.
        out.offset = recordLength;
        recordLength += out.width;
        layout << out;
        types << fd.type;
    }
    // The header has only 16 bits for the record length.
    if (recordLength > 65535) {
        *error = DbError::make(DbErr::FieldTooSmall);
        return false;
    }
    bool hasMemo = false;
    for (const Field &f : std::as_const(layout))
        hasMemo = hasMemo || f.type == 'M';
    // A local copy: m_memoKind changes only after the files are written.
    MemoKind memoKind = m_memoKind;
    if (hasMemo && memoKind == MemoKind::None) {
        memoKind = (m_version == 0xF5 || m_version == 0xFB) ? MemoKind::Fpt : MemoKind::Dbt4;
        m_blockSize = memoKind == MemoKind::Fpt ? 64 : 512;
        m_memoPath = QFileInfo(m_path).absolutePath() + QLatin1Char('/')
            + QFileInfo(m_path).completeBaseName()
            + (memoKind == MemoKind::Fpt ? QStringLiteral(".fpt") : QStringLiteral(".dbt"));
    }

    // Memo file: the old one with new texts appended.
    QByteArray memo = m_memo;
    if (hasMemo && memo.isEmpty()) {
        // A new memo file starts with a 512-byte header. For an .fpt with 64-byte blocks the first
        // free block is 512 / 64 = 8; for a .dbt with 512-byte blocks it is 1.
        memo = QByteArray(512, '\0');
        auto *p = reinterpret_cast<uchar *>(memo.data());
        if (memoKind == MemoKind::Fpt) {
            qToBigEndian<quint32>(quint32(512 / m_blockSize), p);
            qToBigEndian<quint16>(quint16(m_blockSize), p + 6);
        } else {
            qToLittleEndian<quint32>(1, p);
            if (memoKind == MemoKind::Dbt4)
                qToLittleEndian<quint16>(quint16(m_blockSize), p + 20);
        }
    }
    QHash<QByteArray, quint32> memoBlocks = m_memoBlocks;
    // Returns the block that holds the text, appending it if no block does. Equal texts share a
    // block, and texts known from load() keep theirs. In a new dBASE IV file a 5-byte text goes to
    // block 1 at byte 512, takes 13 bytes with its header, and the file is padded to 1024, which
    // makes 2 the next free block.
    auto storeMemo = [&](const QByteArray &text) -> quint32 {
        auto it = memoBlocks.constFind(text);
        if (it != memoBlocks.constEnd())
            return it.value();
        // Blocks start at the next free one, past anything already there.
        const quint32 next = memoKind == MemoKind::Fpt
            ? qFromBigEndian<quint32>(reinterpret_cast<const uchar *>(memo.constData()))
            : qFromLittleEndian<quint32>(reinterpret_cast<const uchar *>(memo.constData()));
        // Rounded up: 1000 bytes in blocks of 512 occupy 2. The larger of this and the header's
        // number is used, so a header that lags behind the file does not cause old text to be
        // overwritten.
        const quint32 atEnd = quint32((memo.size() + m_blockSize - 1) / m_blockSize);
        const quint32 block = qMax(next, atEnd);
        memo.resize(qsizetype(block) * m_blockSize, '\0');
        QByteArray piece;
        if (memoKind == MemoKind::Fpt) {
            piece.resize(8);
            // Type 1 marks text. The length that follows leaves out this 8-byte header, unlike the
            // dBASE IV form below; memoBytes reads both accordingly.
            qToBigEndian<quint32>(1, reinterpret_cast<uchar *>(piece.data()));
            qToBigEndian<quint32>(quint32(text.size()), reinterpret_cast<uchar *>(piece.data()) + 4);
            piece += text;
        } else if (memoKind == MemoKind::Dbt4) {
            piece = QByteArray("\xFF\xFF\x08\x00", 4);
            piece.resize(8);
            qToLittleEndian<quint32>(quint32(text.size() + 8), reinterpret_cast<uchar *>(piece.data()) + 4);
            piece += text;
        } else {
            piece = text + QByteArray("\x1A\x1A", 2);
        }
        memo += piece;
        // Padded to whole blocks, so the next free number written to the header lies exactly at
        // the end of the file.
        memo.resize(((memo.size() + m_blockSize - 1) / m_blockSize) * m_blockSize, '\0');
        const quint32 free = quint32(memo.size() / m_blockSize);
        if (memoKind == MemoKind::Fpt)
            qToBigEndian<quint32>(free, reinterpret_cast<uchar *>(memo.data()));
        else
            qToLittleEndian<quint32>(free, reinterpret_cast<uchar *>(memo.data()));
        memoBlocks.insert(text, block);
        return block;
    };

    QByteArray body;
    int count = 0;
    // One buffer serves all rows and must be blanked for each, or a null cell would show the
    // previous row's value. The blank in byte 0 also marks the record as not deleted.
    QByteArray record(recordLength, ' ');
    // next() ends the loop both after the last row and on an error; the check of error->number
    // behind the loop tells the two apart.
    while (rows.next(error)) {
        record.fill(' ');
        for (int c = 0; c < layout.size(); ++c) {
            const Field &f = layout.at(c);
            char *cell = record.data() + f.offset;
            if (rows.isNull(c)) {
                // A null stays blank in the other types; '?' is the logical field's mark for not
                // filled in. load() reads it back as null.
                if (f.type == 'L')
                    cell[0] = '?';
                continue;
            }
            QByteArray bytes;
            switch (f.type) {
            case 'C': {
                if (!ListText::encode(rows.text(c), m_codec, &bytes)) {
                    *error = DbError::make(DbErr::TypeConversion, f.name);
                    return false;
                }
                // Measured in encoded bytes, not characters, and refused rather than cut, which
                // could also split a two-byte character.
                if (bytes.size() > f.width) {
                    *error = DbError::make(DbErr::FieldTooSmall, f.name);
                    return false;
                }
                memcpy(cell, bytes.constData(), size_t(bytes.size()));
                break;
            }
            case 'N':
            case 'F': {
                const double v = rows.number(c);
                // Written right-aligned with the field's fixed decimals: 3.14159 with width 8 and
                // 2 decimals becomes "3.14" after four blanks.
                bytes = QByteArray::number(v, 'f', f.decimals);
                if (bytes.size() > f.width) {
                    *error = DbError::make(DbErr::Overflow, f.name);
                    return false;
                }
                memcpy(cell + f.width - bytes.size(), bytes.constData(), size_t(bytes.size()));
                break;
            }
            case 'D': {
                const QDateTime dt = rows.date(c);
                if (dt.isValid())
                    memcpy(cell, dt.date().toString(QStringLiteral("yyyyMMdd")).toLatin1().constData(), 8);
                break;
            }
            case 'L':
                cell[0] = rows.boolean(c) ? 'T' : 'F';
                break;
            case 'M': {
                if (!ListText::encode(rows.text(c), m_codec, &bytes)) {
                    *error = DbError::make(DbErr::TypeConversion, f.name);
                    return false;
                }
                // An empty memo gets no block; its blank cell is read back as empty.
                if (bytes.isEmpty())
                    break;
                const QByteArray number = QByteArray::number(storeMemo(bytes));
                if (number.size() > f.width) {
                    *error = DbError::make(DbErr::Overflow, f.name);
                    return false;
                }
                memcpy(cell + f.width - number.size(), number.constData(), size_t(number.size()));
                break;
            }
            default:
                break;
            }
        }
        body += record;
        ++count;
    }
    if (error->number)
        return false;

    // Header: the file's own first 32 bytes with today's date, the new counts and no
    // production index (we do not keep .mdx/.cdx files up to date).
    QByteArray header = m_header;
    auto *h = reinterpret_cast<uchar *>(header.data());
    quint8 version = m_version;
    // A plain dBASE table that gains a memo field needs a version byte announcing the memo file,
    // because readers choose the memo format by it.
    if (hasMemo && version == 0x03)
        version = memoKind == MemoKind::Fpt ? 0xF5 : (memoKind == MemoKind::Dbt3 ? 0x83 : 0x8B);
    h[0] = version;
    const QDate today = QDate::currentDate();
    // Stored as years since 1900, so 2024 becomes 124.
    h[1] = uchar(today.year() - 1900);
    h[2] = uchar(today.month());
    h[3] = uchar(today.day());
    qToLittleEndian<quint32>(quint32(count), h + 4);
    // The fixed part, 32 bytes for each field and the end mark: three fields make 32 + 96 + 1 =
    // 129.
    qToLittleEndian<quint16>(quint16(32 + 32 * layout.size() + 1), h + 8);
    qToLittleEndian<quint16>(quint16(recordLength), h + 10);
    h[28] = 0;
    for (const Field &f : std::as_const(layout)) {
        QByteArray desc(32, '\0');
        memcpy(desc.data(), f.rawName.constData(), size_t(qMin<qsizetype>(f.rawName.size(), 10)));
        desc[11] = f.type;
        // The reverse of readHeader: a character width of 300 is stored as 44 here and 1 in the
        // decimals byte.
        desc[16] = char(f.type == 'C' ? (f.width & 0xFF) : f.width);
        desc[17] = char(f.type == 'C' ? (f.width >> 8) : f.decimals);
        header += desc;
    }
    header += '\x0D';
    header += body;
    header += '\x1A';

    // The memo file only grows (old records keep pointing at their blocks), so it goes
    // first; neither file replaces its old one unless both were written.
    const bool memoChanged = hasMemo && memo != m_memo;
    QList<std::pair<QString, QByteArray>> files;
    if (memoChanged)
        files.append({m_memoPath, memo});
    files.append({m_path, header});
    if (!writeFilesTogether(files, error))
        return false;
    // The members follow only after both files are in place, so after a failed write the fields,
    // header and memo contents still describe the file on disk. A further write() can then start
    // from the new state without another load().
    if (memoChanged) {
        m_memo = memo;
        m_memoKind = memoKind;
    }
    m_memoBlocks = memoBlocks;
    m_fields = layout;
    m_version = version;
    m_header = header.left(32);
    m_recordLength = recordLength;
    m_headerLength = 32 + 32 * int(layout.size()) + 1;
    m_records = count;
    return true;
}
