/*
 * Turns the bytes of a binary Excel workbook (BIFF2 to BIFF8) into sheets of cells, and a sheet
 * into a typed table that can be loaded into SQLite. read() comes first: it takes the workbook
 * stream out of an OLE2 container or accepts a bare BIFF stream, and readBiff() and
 * readSubstream() then walk its records. Cells hold indices into a shared text list, and 8-bit
 * texts are decoded only after the last record, when a code page can be chosen from all of them.
 * table() then finds the used area, takes its first row as field names and derives each field's
 * type from the cells below. loadTable() relies on those types when it writes the rows.
 */
#include "listdata/xlsworkbook.h"

#include "common/limits.h"
#include "listdata/foreigntable.h"
#include "listdata/listtext.h"

#include <QHash>
#include <QtEndian>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

using namespace ForeignTable;

namespace {

// The array also holds a terminating zero, so users must pass the length 8 themselves.
const char kOleSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

// Kept out of line: inlined into the record switch, GCC warns about bounds the callers
// have already checked.
Q_NEVER_INLINE quint16 le16(const QByteArray &b, qsizetype at)
{
    // Nothing is checked here: the caller must know that two bytes exist at this offset. The data
    // needs no alignment, which matters because records start at odd offsets too.
    return qFromLittleEndian<quint16>(reinterpret_cast<const uchar *>(b.constData()) + at);
}

Q_NEVER_INLINE quint32 le32(const QByteArray &b, qsizetype at)
{
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar *>(b.constData()) + at);
}

Q_NEVER_INLINE double leDouble(const QByteArray &b, qsizetype at)
{
    return qFromLittleEndian<double>(reinterpret_cast<const uchar *>(b.constData()) + at);
}

// ---------------------------------------------------------------------------
// The OLE2 compound file that holds BIFF5 and BIFF8 workbooks.

class CompoundFile
{
public:
    // Only a reference to the file is kept, so the byte array must outlive this object.
    explicit CompoundFile(const QByteArray &file) : m_file(file) { }

    // Names are tried in the order given, whatever their order in the directory, so a file holding
    // both streams yields the one named first. A missing name returns false without marking the
    // container as damaged; callers tell the two apart with damaged().
    bool streamNamed(const QStringList &names, QByteArray *out)
    {
        if (!readHeader() || !readDirectory())
            return false;
        for (const QString &wanted : names) {
            for (const Entry &e : std::as_const(m_entries)) {
                // Entry type 2 is a stream; storages and the root may carry the same name and are
                // passed over.
                if (e.type == 2 && e.name.compare(wanted, Qt::CaseInsensitive) == 0)
                    return readStream(e, out);
            }
        }
        return false;
    }

    // The container's own structure is broken: a chain that loops, names a sector
    // twice or leaves the file.
    bool damaged() const { return m_damaged; }

private:
    struct Entry
    {
        QString name;
        int type = 0;
        quint32 start = 0;
        quint64 size = 0;
    };
    static constexpr quint32 EndOfChain = 0xFFFFFFFE;
    static constexpr quint32 FreeSector = 0xFFFFFFFF;

    // The header takes the place of one sector, hence the + 1: with 512-byte sectors, sector 2
    // starts at 3 << 9 = 1536.
    qint64 sectorOffset(quint32 sector) const { return (qint64(sector) + 1) << m_shift; }
    // A sector that passes lies wholly inside the file, so its bytes can be read without another
    // bounds check.
    bool sectorValid(quint32 sector) const { return sector < m_sectors; }

    // Returns false so that a failed check can mark the damage and leave in one statement.
    bool broken()
    {
        m_damaged = true;
        return false;
    }

    // Fills the sector sizes and m_fat, which all other methods depend on. A file that is too
    // short, has another signature or has unexpected sector sizes is refused without being called
    // damaged; bad sector numbers are damage.
    bool readHeader()
    {
        if (m_file.size() < 512 || !m_file.startsWith(QByteArray(kOleSignature, 8)))
            return false;
        m_shift = le16(m_file, 0x1E);
        m_miniShift = le16(m_file, 0x20);
        if ((m_shift != 9 && m_shift != 12) || m_miniShift != 6)
            return false;
        m_sectorSize = 1 << m_shift;
        // Every walk below is bounded by the sectors the file really holds, whatever
        // the header claims.
        m_sectors = quint32(qBound<qint64>(0, (m_file.size() >> m_shift) - 1, 0xFFFFFFFA));
        const quint32 fatSectors = le32(m_file, 0x2C);
        m_dirStart = le32(m_file, 0x30);
        m_miniCutoff = le32(m_file, 0x38);
        m_miniFatStart = le32(m_file, 0x3C);
        quint32 difat = le32(m_file, 0x44);
        const quint32 difatCount = le32(m_file, 0x48);
        // A count above the sectors present cannot be true, and refusing it here also bounds the
        // lists built below.
        if (fatSectors > m_sectors || difatCount > m_sectors)
            return broken();
        // One map serves both the DIFAT and the FAT sectors, so a sector claimed for both roles is
        // caught as well as one listed twice.
        std::vector<bool> seen(m_sectors, false);
        QList<quint32> fatList;
        // The header itself has room for the first 109 FAT sector numbers; only larger files go on
        // in the DIFAT chain below.
        for (int i = 0; i < 109 && quint32(fatList.size()) < fatSectors; ++i)
            fatList << le32(m_file, 0x4C + 4 * i);
        for (quint32 n = 0; n < difatCount && difat != EndOfChain && difat != FreeSector; ++n) {
            if (!sectorValid(difat) || seen[difat])
                return broken();
            seen[difat] = true;
            const qint64 at = sectorOffset(difat);
            // The last entry of a DIFAT sector is the number of the next one, so a 512-byte sector
            // lists 127 FAT sectors and not 128.
            const int per = m_sectorSize / 4 - 1;
            for (int i = 0; i < per && quint32(fatList.size()) < fatSectors; ++i)
                fatList << le32(m_file, at + 4 * i);
            difat = le32(m_file, at + 4 * per);
        }
        m_fat.clear();
        for (quint32 s : std::as_const(fatList)) {
            // Checking before the read keeps the offsets inside the file and stops a repeated
            // sector from filling the table twice.
            if (!sectorValid(s) || seen[s])
                return broken();
            seen[s] = true;
            const qint64 at = sectorOffset(s);
            for (int i = 0; i < m_sectorSize / 4; ++i)
                m_fat.push_back(le32(m_file, at + 4 * i));
        }
        // Entries past the file's sectors point nowhere.
        if (m_fat.size() > m_sectors)
            m_fat.resize(m_sectors);
        return !m_fat.empty();
    }

    // The sectors of a chain through table, each below limit and none twice: a chain
    // is never longer than the sectors there are.
    bool chain(quint32 start, const std::vector<quint32> &table, quint64 limit, std::vector<quint32> *out)
    {
        // A chain starting with the end mark is valid and empty. A free-sector mark inside a chain
        // is above every limit and so counts as damage.
        out->clear();
        // The lower of both bounds is used, because s indexes the table as well as the data: a
        // short table must not be read past its end.
        limit = qMin<quint64>(limit, table.size());
        std::vector<bool> seen(size_t(limit), false);
        for (quint32 s = start; s != EndOfChain; s = table[s]) {
            if (s >= limit || seen[s])
                return broken();
            seen[s] = true;
            out->push_back(s);
        }
        return true;
    }

    // Copies size bytes along a FAT chain. The last sector is usually only partly used: 1000 bytes
    // need two sectors of 512, and the 1024 bytes read are cut to 1000. A chain too short for the
    // size fails.
    bool readChain(quint32 start, quint64 size, QByteArray *out)
    {
        std::vector<quint32> sectors;
        if (!chain(start, m_fat, m_sectors, &sectors))
            return false;
        // Compared before anything is allocated, so a huge size in a directory entry costs no
        // memory.
        if (quint64(sectors.size()) * quint64(m_sectorSize) < size)
            return false;
        out->clear();
        out->reserve(qsizetype(sectors.size()) * m_sectorSize);
        for (quint32 s : sectors)
            out->append(m_file.constData() + sectorOffset(s), m_sectorSize);
        out->truncate(qsizetype(size));
        return true;
    }

    // The directory's length is not taken from the header. The chain is walked once to count its
    // sectors, and that full length is then requested from readChain().
    bool readDirectory()
    {
        QByteArray dir;
        std::vector<quint32> sectors;
        if (!chain(m_dirStart, m_fat, m_sectors, &sectors))
            return false;
        if (!readChain(m_dirStart, quint64(sectors.size()) * quint64(m_sectorSize), &dir))
            return false;
        m_entries.clear();
        for (qsizetype at = 0; at + 128 <= dir.size(); at += 128) {
            Entry e;
            // The stored length counts bytes and includes the closing zero, so "Book" has 10 bytes
            // and 10 / 2 - 1 = 4 characters. The cap of 64 is the size of the name field, which
            // keeps the read inside the entry.
            const int nameBytes = qMin<int>(le16(dir, at + 0x40), 64);
            if (nameBytes >= 2)
                e.name = QString::fromUtf16(
                    reinterpret_cast<const char16_t *>(dir.constData() + at), nameBytes / 2 - 1);
            e.type = quint8(dir.at(at + 0x42));
            e.start = le32(dir, at + 0x74);
            e.size = le32(dir, at + 0x78);
            // The upper half of the size is used only with 4096-byte sectors; with 512-byte
            // sectors the low 32 bits are the whole size.
            if (m_shift == 12)
                e.size |= quint64(le32(dir, at + 0x7C)) << 32;
            m_entries << e;
        }
        // The first entry must be the root (type 5), because readStream() takes the mini stream
        // from it without looking again.
        return !m_entries.isEmpty() && m_entries.first().type == 5;
    }

    // The size decides where a stream lives: from m_miniCutoff up its start is a sector of the
    // file, below that it is a sector of the mini stream with a chain table of its own.
    bool readStream(const Entry &e, QByteArray *out)
    {
        if (e.size >= m_miniCutoff)
            return readChain(e.start, e.size, out);
        // Small streams live in the mini stream, which is the root entry's data.
        QByteArray mini;
        const Entry &root = m_entries.first();
        if (!readChain(root.start, root.size, &mini))
            return false;
        std::vector<quint32> miniFat;
        std::vector<quint32> fatSectors;
        if (!chain(m_miniFatStart, m_fat, m_sectors, &fatSectors))
            return false;
        // chain() has already checked these sector numbers against the file, so they are read
        // directly.
        for (quint32 s : fatSectors)
            for (int i = 0; i < m_sectorSize / 4; ++i)
                miniFat.push_back(le32(m_file, sectorOffset(s) + 4 * i));
        const int miniSize = 1 << m_miniShift;
        std::vector<quint32> sectors;
        // The limit is the number of whole mini sectors in the mini stream, so the copy below
        // cannot run past its data. Mini sector 3, for example, is bytes 192 to 255.
        if (!chain(e.start, miniFat, quint64(mini.size()) / quint64(miniSize), &sectors))
            return false;
        out->clear();
        for (quint32 s : sectors)
            out->append(mini.constData() + qint64(s) * miniSize, miniSize);
        if (quint64(out->size()) < e.size)
            return false;
        out->truncate(qsizetype(e.size));
        return true;
    }

    // The caller's bytes, not a copy.
    const QByteArray &m_file;
    int m_shift = 9;
    int m_miniShift = 6;
    int m_sectorSize = 512;
    quint32 m_sectors = 0; // whole sectors after the header
    quint32 m_dirStart = 0;
    quint32 m_miniCutoff = 4096;
    quint32 m_miniFatStart = EndOfChain;
    // The entry at index s is the sector that follows s in its chain, or an end mark.
    std::vector<quint32> m_fat;
    QList<Entry> m_entries;
    bool m_damaged = false;
};

// ---------------------------------------------------------------------------
// BIFF records and strings.

struct Record
{
    quint16 type = 0;
    QByteArray data;
};

// Reads the four-byte header (type, then length) and the body at pos. It returns false both at the
// end of the stream and for a record cut short, so loops over records simply stop there.
bool recordAt(const QByteArray &s, qsizetype pos, Record *r, qsizetype *next)
{
    if (pos + 4 > s.size())
        return false;
    r->type = le16(s, pos);
    const quint16 len = le16(s, pos + 2);
    if (pos + 4 + len > s.size())
        return false;
    // The data points into the stream and is not copied: a Record is valid only while the stream's
    // bytes are.
    r->data = QByteArray::fromRawData(s.constData() + pos + 4, len);
    *next = pos + 4 + len;
    return true;
}

// Reads across a record and its CONTINUE records: BIFF8 strings may be cut between
// them, and the character width byte is repeated after every cut.
class PieceReader
{
public:
    explicit PieceReader(QList<QByteArray> pieces) : m_pieces(std::move(pieces)) { }

    // Turns true only once a read has moved past the last piece. After the last byte is taken it
    // may still be false, and the next read then fails, so callers must check both.
    bool atEnd() const { return m_piece >= m_pieces.size(); }

    // Collects n bytes across as many pieces as it takes. Asking for zero bytes succeeds even at
    // the end; when the data runs out, out keeps what was read so far and the result is false.
    bool bytes(int n, QByteArray *out)
    {
        out->clear();
        while (n > 0) {
            if (!skipEmpty())
                return false;
            const QByteArray &p = m_pieces.at(m_piece);
            const int take = int(qMin<qsizetype>(n, p.size() - m_pos));
            out->append(p.constData() + m_pos, take);
            m_pos += take;
            n -= take;
        }
        return true;
    }

    bool u8(quint8 *v)
    {
        QByteArray b;
        if (!bytes(1, &b))
            return false;
        *v = quint8(b.at(0));
        return true;
    }
    // Built on bytes(), so a number cut between two records is still put together.
    bool u16(quint16 *v)
    {
        QByteArray b;
        if (!bytes(2, &b))
            return false;
        *v = le16(b, 0);
        return true;
    }
    bool u32(quint32 *v)
    {
        QByteArray b;
        if (!bytes(4, &b))
            return false;
        *v = le32(b, 0);
        return true;
    }

    // A BIFF8 unicode string of count characters.
    bool unicodeString(quint16 count, QString *out)
    {
        // The flags tell the width of the characters (0x01) and whether a count of formatting runs
        // (0x08) and the size of an extension (0x04) come before them. Their data follows the
        // characters and has to be skipped at the end.
        quint8 flags = 0;
        if (!u8(&flags))
            return false;
        quint16 runs = 0;
        quint32 ext = 0;
        if ((flags & 0x08) && !u16(&runs))
            return false;
        if ((flags & 0x04) && !u32(&ext))
            return false;
        bool wide = flags & 0x01;
        out->clear();
        // Counts characters, not bytes, because the width may change at each cut: of 10
        // characters, 6 may be stored with one byte in this piece and the other 4 with two bytes
        // in the next.
        int left = count;
        while (left > 0) {
            if (m_piece >= m_pieces.size())
                return false;
            if (m_pos >= m_pieces.at(m_piece).size()) {
                // The characters go on in the next CONTINUE record, which starts with
                // the width byte again.
                if (++m_piece >= m_pieces.size() || m_pieces.at(m_piece).isEmpty())
                    return false;
                wide = m_pieces.at(m_piece).at(0) & 0x01;
                m_pos = 1;
                continue;
            }
            const QByteArray &p = m_pieces.at(m_piece);
            // One-byte characters are the low halves of UTF-16 units whose high half is zero,
            // which is exactly Latin-1; no code page is involved.
            const int width = wide ? 2 : 1;
            const int available = int((p.size() - m_pos) / width);
            // A single byte left over before a cut cannot hold a wide character, so the string is
            // malformed; going on would loop without progress.
            if (available <= 0)
                return false;
            const int take = qMin(left, available);
            if (wide)
                out->append(
                    QString::fromUtf16(reinterpret_cast<const char16_t *>(p.constData() + m_pos), take));
            else
                out->append(QString::fromLatin1(p.constData() + m_pos, take));
            m_pos += take * width;
            left -= take;
        }
        QByteArray skip;
        // Four bytes per run and the extension are read only to leave the reader at the start of
        // the next string. bytes() is right here because a cut in this part is not followed by a
        // width byte.
        return bytes(int(runs) * 4, &skip) && bytes(int(ext), &skip);
    }

private:
    // Steps to the next piece that has unread data, taking its first byte as data. unicodeString()
    // must do its own crossing among characters, where that byte is the width.
    bool skipEmpty()
    {
        while (m_piece < m_pieces.size() && m_pos >= m_pieces.at(m_piece).size()) {
            ++m_piece;
            m_pos = 0;
        }
        return m_piece < m_pieces.size();
    }

    QList<QByteArray> m_pieces;
    // Index of the current piece; m_pos is the offset of the next unread byte in it.
    int m_piece = 0;
    qsizetype m_pos = 0;
};

// Reads a string that lies within one record, with its count in one byte (count8) or two. There is
// no following piece, so a string running past the record fails.
bool unicodeAt(const QByteArray &data, qsizetype at, bool count8, QString *out)
{
    if (at + (count8 ? 1 : 2) > data.size())
        return false;
    const quint16 count = count8 ? quint8(data.at(at)) : le16(data, at);
    PieceReader r({data.mid(at + (count8 ? 1 : 2))});
    return r.unicodeString(count, out);
}

// Drops everything in a format that is literal text or a directive and looks for date and time
// letters in the rest. "yyyy-mm-dd" is a date; #,##0 "days" is not, because the quoted word is
// gone before the letters are tested.
bool isDateFormat(const QString &format)
{
    QString f;
    bool quoted = false;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        // These three take the next character as a literal, a width or a filler, so it must be
        // skipped along with them.
        if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('[')) {
            const int end = format.indexOf(QLatin1Char(']'), i);
            const QString inner = format.mid(i + 1, end - i - 1).toLower();
            // Hours, minutes or seconds in brackets are elapsed time and settle the question at
            // once. Other brackets, such as colours and conditions, are dropped: the e and d of
            // [Red] would otherwise make [Red]0.00 a date.
            if (inner == QLatin1String("h") || inner == QLatin1String("hh") || inner == QLatin1String("m")
                || inner == QLatin1String("mm") || inner == QLatin1String("s")
                || inner == QLatin1String("ss"))
                return true;
            // Without a closing bracket the scan ends here and the letters gathered so far decide.
            if (end < 0)
                break;
            i = end;
            continue;
        }
        f += c.toLower();
    }
    // The word itself contains an e, which the test below would take for a date letter.
    if (f.contains(QLatin1String("general")))
        return false;
    for (const QChar c : std::as_const(f))
        if (c == QLatin1Char('d') || c == QLatin1Char('m') || c == QLatin1Char('y') || c == QLatin1Char('h')
            || c == QLatin1Char('s') || c == QLatin1Char('e') || c == QChar(0xB144) || c == QChar(0xC6D4)
            || c == QChar(0xC77C))
            return true;
    return false;
}

// Tells which format numbers are dates when the workbook has no FORMAT record for them; dateXf()
// asks only after finding none.
bool builtinDate(int index)
{
    return (index >= 14 && index <= 22) || (index >= 45 && index <= 47) || (index >= 27 && index <= 36)
        || (index >= 50 && index <= 58);
}

// Unpacks a number squeezed into 32 bits. Bit 1 marks a signed integer in the upper 30 bits;
// otherwise these are the top bits of a double whose other bits are zero. Bit 0 means divide by
// 100. So 493827 has both flags set, 493827 >> 2 is 123456, and the value is 1234.56.
double rkValue(quint32 rk)
{
    double v = 0;
    if (rk & 0x02) {
        v = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&v, &bits, sizeof v);
    }
    return (rk & 0x01) ? v / 100.0 : v;
}

// Whole numbers are written without exponent or decimals, so 4524.0 becomes 4524. The bound keeps
// the conversion to qint64 in range and lets NaN and infinity fall through. Fifteen digits hide
// binary noise: 0.1 + 0.2 gives 0.3.
QString numberText(double v)
{
    if (std::fabs(v) < 1e15 && v == std::floor(v))
        return QString::number(qint64(v));
    return QString::number(v, 'g', 15);
}

} // namespace

// ---------------------------------------------------------------------------

bool XlsWorkbook::read(const QByteArray &file, const QString &fileName, DbError *error)
{
    // The record handlers append to these lists, and cells find their XF by position, so entries
    // left from an earlier read would shift the numbering.
    m_sheets.clear();
    m_texts.clear();
    m_rawTexts.clear();
    m_rawTextSlots.clear();
    m_dateFormats.clear();
    m_xfFormats.clear();
    m_biff = 0;
    m_codePage = 0;
    m_date1904 = false;
    *error = DbError::make(DbErr::ExternalFormat, fileName);
    // From here on a failed read returns the error set above. Only a damaged container replaces
    // it, and success clears it at the end.
    bool ok = false;
    if (file.startsWith(QByteArray(kOleSignature, 8))) {
        QByteArray stream;
        CompoundFile cf(file);
        if (cf.streamNamed({QStringLiteral("Workbook"), QStringLiteral("Book")}, &stream))
            ok = readBiff(stream, QString());
        else if (cf.damaged())
            *error = DbError::make(DbErr::UnrecognizedFormat, fileName);
    } else if (file.size() >= 4 && quint8(file.at(0)) == 0x09
        && (quint8(file.at(1)) == 0x00 || quint8(file.at(1)) == 0x02 || quint8(file.at(1)) == 0x04)) {
        // A bare stream starts with its BOF record, low byte first, so the second byte tells
        // BIFF2, 3 or 4. The file name is passed on as the name of a single sheet.
        ok = readBiff(file, fileName);
    }
    if (!ok)
        return false;

    // 8-bit text of BIFF2-5 is in the workbook's code page, which is often wrong.
    ListText::Sample sample;
    // The samples of all texts go into one choice, since a single short label says little about
    // its encoding. Texts from BIFF8 strings are already Unicode and are not among them.
    for (const QByteArray &raw : std::as_const(m_rawTexts))
        sample.add(raw);
    const QByteArray codec = ListText::choose(sample.bytes(), ListText::codePageName(m_codePage), "CP1252");
    // The two raw lists run in parallel: each text is decoded into the slot that was reserved for
    // it, so the indices held by cells stay valid.
    for (int i = 0; i < m_rawTexts.size(); ++i)
        m_texts[m_rawTextSlots.at(i)] = ListText::decode(m_rawTexts.at(i), codec);
    // Must follow the decoding above. A name stored as the marker and "3" is replaced with text
    // number 3.
    for (Sheet &s : m_sheets) {
        if (s.name.startsWith(QChar(0xFFFF))) // a raw name waiting for the code page
            s.name = m_texts.value(s.name.mid(1).toInt());
    }
    *error = DbError();
    return true;
}

// The type of the first record gives the BIFF version, which must be known before any other record
// is read, as the layouts differ. Fails when the stream does not start with a BOF.
bool XlsWorkbook::readBiff(const QByteArray &stream, const QString &singleSheetName)
{
    Record r;
    qsizetype next = 0;
    if (!recordAt(stream, 0, &r, &next))
        return false;
    switch (r.type) {
    case 0x0009:
        m_biff = 2;
        break;
    case 0x0209:
        m_biff = 3;
        break;
    case 0x0409:
        m_biff = 4;
        break;
    case 0x0809:
        if (r.data.size() < 4)
            return false;
        // BIFF5 and BIFF8 share one BOF type, so only its version field separates them.
        m_biff = le16(r.data, 0) >= 0x0600 ? 8 : 5;
        break;
    default:
        return false;
    }
    // A BOF too short to name its kind is taken for a worksheet.
    const quint16 kind = r.data.size() >= 4 ? le16(r.data, 2) : 0x0010;
    if (m_biff <= 4 && kind != 0x0100) {
        Sheet sheet;
        sheet.name = singleSheetName.isEmpty() ? QStringLiteral("Sheet1") : singleSheetName;
        qsizetype end = 0;
        if (!readSubstream(stream, 0, &sheet, &end))
            return false;
        m_sheets << sheet;
        return true;
    }
    // A workbook: the globals, then the sheets.
    qsizetype end = 0;
    // A null sheet means the globals. For BIFF5 and BIFF8 this call also adds the sheets to
    // m_sheets.
    if (!readSubstream(stream, 0, nullptr, &end))
        return false;
    if (m_biff <= 4) {
        // BIFF4 workbooks carry their sheets one after the other.
        int n = 0;
        qsizetype pos = end;
        // Looks for the BOF of each worksheet and steps over other records. readSubstream() moves
        // pos behind the sheet it has read, so the search goes on from there. These sheets are
        // named by their order.
        while (recordAt(stream, pos, &r, &next)) {
            if (r.type == 0x0409 && r.data.size() >= 4 && le16(r.data, 2) == 0x0010) {
                Sheet sheet;
                sheet.name = QStringLiteral("Sheet%1").arg(++n);
                if (!readSubstream(stream, pos, &sheet, &pos))
                    return false;
                m_sheets << sheet;
            } else {
                pos = next;
            }
        }
        return true;
    }
    return true; // BIFF5/8 sheets were read from their BOUNDSHEET offsets
}

// Reads one substream from its BOF to its EOF. sheet is null for the workbook
// globals; the sheets they list are read from here too.
bool XlsWorkbook::readSubstream(const QByteArray &stream, qsizetype at, Sheet *sheet, qsizetype *end)
{
    // A worksheet announced by the globals: where its BOF lies in the stream, and its name.
    struct Bound
    {
        quint32 pos;
        QString name;
    };
    QList<Bound> bounds;
    // BIFF2 to BIFF4 formats carry no number of their own; their order in the stream is the
    // number.
    int formatCount = 0;
    // The cell of a formula whose text result is still to come in a STRING record; -1 when none is
    // waiting.
    int pendingRow = -1, pendingCol = -1;
    bool pendingDate = false;
    Record r;
    qsizetype pos = at;
    qsizetype next = 0;
    bool first = true;
    // Reserves an empty slot in m_texts at once, so that a cell can keep its index although read()
    // decodes the bytes only later.
    auto addRaw = [&](const QByteArray &raw) {
        m_texts << QString();
        m_rawTexts << raw;
        m_rawTextSlots << int(m_texts.size() - 1);
        return int(m_texts.size() - 1);
    };
    auto addText = [&](const QString &t) {
        m_texts << t;
        return int(m_texts.size() - 1);
    };
    // Follows a cell's XF to its format number and to the flag in m_dateFormats: 1 is a date, 0 is
    // not, -1 was never defined. A FORMAT record wins over the built-in meaning. An XF using
    // format 14 with no such record is still a date in BIFF8.
    auto dateXf = [&](int xf) {
        if (xf < 0 || xf >= int(m_xfFormats.size()))
            return false;
        const int f = m_xfFormats[size_t(xf)];
        const int defined = f >= 0 && f < int(m_dateFormats.size()) ? m_dateFormats[size_t(f)] : -1;
        if (defined >= 0)
            return defined == 1;
        // Built-in formats need no FORMAT record in BIFF5 and BIFF8.
        return m_biff >= 5 && builtinDate(f);
    };
    // Without a sheet the cells are dropped, so the same switch can run over globals and skipped
    // substreams. The column limit also makes sure that a column fits the 16 bits it gets in the
    // key of table().
    auto addCell = [&](int row, int col, const Cell &cell) {
        if (sheet && row >= 0 && col >= 0 && row < 1048576 && col < 16384)
            sheet->cells.push_back({row, col, cell});
    };
    auto setFormat = [&](int index, bool date) {
        if (index < 0 || index > 65535)
            return;
        // Numbers may come with gaps, and the gaps must read as undefined: setting 164 in an empty
        // list makes 165 entries, the first 164 of them -1.
        if (int(m_dateFormats.size()) <= index)
            m_dateFormats.resize(size_t(index) + 1, -1);
        m_dateFormats[size_t(index)] = date ? 1 : 0;
    };
    // Cells of BIFF2 carry their number format in their attributes.
    auto biff2Date = [&](const QByteArray &d) {
        const int f = d.size() > 5 ? (quint8(d.at(5)) & 0x3F) : -1;
        return f >= 0 && f < int(m_dateFormats.size()) && m_dateFormats[size_t(f)] == 1;
    };

    // A stream that ends without an EOF record is accepted with what was read up to there.
    while (recordAt(stream, pos, &r, &next)) {
        const QByteArray &d = r.data;
        // The caller has already looked at this BOF. It must be passed over before the test for
        // nested ones below, or the substream would call itself on the same position.
        if (first) {
            first = false;
            pos = next;
            continue; // the BOF
        }
        if (r.type == 0x000A) { // EOF
            pos = next;
            break;
        }
        // A nested BOF (charts in a sheet) is skipped up to its EOF.
        if (r.type == 0x0809 || r.type == 0x0409 || r.type == 0x0209 || r.type == 0x0009) {
            qsizetype skipEnd = 0;
            // Bounds the recursion, since each nested BOF costs a stack frame and the file decides
            // how many there are.
            if (m_depth > 4)
                return false;
            ++m_depth;
            const bool ok = readSubstream(stream, pos, nullptr, &skipEnd);
            --m_depth;
            if (!ok)
                return false;
            pos = skipEnd;
            continue;
        }
        switch (r.type) {
        case 0x0042: // CODEPAGE
            if (d.size() >= 2)
                m_codePage = le16(d, 0);
            break;
        case 0x0022: // DATEMODE
            if (d.size() >= 2)
                m_date1904 = le16(d, 0) == 1;
            break;
        case 0x001E: // FORMAT, BIFF2-3
            if (d.size() >= 1) {
                const int len = quint8(d.at(0));
                setFormat(formatCount++, isDateFormat(QString::fromLatin1(d.mid(1, len))));
            }
            break;
        case 0x041E: // FORMAT, BIFF4+
            // BIFF4 numbers formats by order, while BIFF5 and BIFF8 give the number in the record;
            // BIFF8 also stores the format as a Unicode string.
            if (m_biff == 4 && d.size() >= 3) {
                const int len = quint8(d.at(2));
                setFormat(formatCount++, isDateFormat(QString::fromLatin1(d.mid(3, len))));
            } else if (m_biff == 5 && d.size() >= 3) {
                const int len = quint8(d.at(2));
                setFormat(le16(d, 0), isDateFormat(QString::fromLatin1(d.mid(3, len))));
            } else if (m_biff == 8 && d.size() >= 5) {
                QString f;
                if (unicodeAt(d, 2, false, &f))
                    setFormat(le16(d, 0), isDateFormat(f));
            }
            break;
        case 0x0243: // XF, BIFF3
        case 0x0443: // XF, BIFF4
            // Cells name an XF by its position among these records, so the order of the pushes is
            // the index dateXf() looks up. Only the format number is kept.
            if (d.size() >= 2)
                m_xfFormats.push_back(quint8(d.at(1)));
            break;
        case 0x00E0: // XF, BIFF5/8
            if (d.size() >= 4)
                m_xfFormats.push_back(le16(d, 2));
            break;
        case 0x0085: // BOUNDSHEET
            // Byte 5 is the kind of sheet, with 0 for a worksheet. The visibility in byte 4 is not
            // looked at, so hidden sheets are listed too.
            if (d.size() >= 7 && quint8(d.at(5)) == 0) {
                Bound b;
                b.pos = le32(d, 0);
                if (m_biff == 8) {
                    if (!unicodeAt(d, 6, true, &b.name))
                        return false;
                } else {
                    const int len = quint8(d.at(6));
                    // The code page is not settled yet, so the name is a marker plus the slot of
                    // its raw bytes. U+FFFF is not a character, which keeps it apart from real
                    // names.
                    b.name = QChar(0xFFFF) + QString::number(addRaw(d.mid(7, len)));
                }
                bounds << b;
            }
            break;
        case 0x00FC: { // SST with its CONTINUE records
            // A string table larger than one record goes on in CONTINUE records. They are kept as
            // separate pieces and not joined, because the reader has to see where the cuts are.
            QList<QByteArray> pieces {d};
            qsizetype cont = next;
            Record c;
            qsizetype afterCont = 0;
            while (recordAt(stream, cont, &c, &afterCont) && c.type == 0x003C) {
                pieces << c.data;
                cont = afterCont;
            }
            // Moves the main loop past the CONTINUE records that were used here.
            next = cont;
            PieceReader reader(pieces);
            quint32 total = 0, unique = 0;
            if (!reader.u32(&total) || !reader.u32(&unique))
                return false;
            m_sst.clear();
            // The count comes from the file, so the end of the data stops the loop as well. A
            // string that cannot be read ends the table but keeps those before it.
            for (quint32 i = 0; i < unique && !reader.atEnd(); ++i) {
                quint16 count = 0;
                QString s;
                if (!reader.u16(&count) || !reader.unicodeString(count, &s))
                    break;
                // m_sst turns a string's number in the table into its index in m_texts; the two
                // differ as soon as other texts were added earlier.
                m_sst << addText(s);
            }
            break;
        }
        case 0x00FD: // LABELSST
            if (d.size() >= 10) {
                Cell c;
                c.kind = Cell::Text;
                const quint32 index = le32(d, 6);
                c.text = index < quint32(m_sst.size()) ? m_sst.at(int(index)) : -1;
                addCell(le16(d, 0), le16(d, 2), c);
            }
            break;
        case 0x0004: // LABEL, BIFF2
            if (d.size() >= 8) {
                Cell c;
                c.kind = Cell::Text;
                // Three attribute bytes follow row and column in BIFF2, so the length is at 7 and
                // the text at 8. mid() stops at the end of the record if the length claims more.
                c.text = addRaw(d.mid(8, quint8(d.at(7))));
                addCell(le16(d, 0), le16(d, 2), c);
            }
            break;
        case 0x0204: // LABEL
        case 0x00D6: // RSTRING
            if (d.size() >= 8) {
                Cell c;
                c.kind = Cell::Text;
                if (m_biff == 8) {
                    QString s;
                    if (!unicodeAt(d, 6, false, &s))
                        break;
                    c.text = addText(s);
                } else {
                    c.text = addRaw(d.mid(8, le16(d, 6)));
                }
                addCell(le16(d, 0), le16(d, 2), c);
            }
            break;
        case 0x0003: // NUMBER, BIFF2
            if (d.size() >= 15) {
                Cell c;
                c.kind = Cell::Number;
                // The value is one byte further on than in later versions, where a two-byte XF
                // index replaces the three attribute bytes.
                c.number = leDouble(d, 7);
                c.date = biff2Date(d);
                addCell(le16(d, 0), le16(d, 2), c);
            }
            break;
        case 0x0002: // INTEGER, BIFF2
            if (d.size() >= 9) {
                Cell c;
                c.kind = Cell::Number;
                c.number = le16(d, 7);
                c.date = biff2Date(d);
                addCell(le16(d, 0), le16(d, 2), c);
            }
            break;
        case 0x0203: // NUMBER
            if (d.size() >= 14) {
                Cell c;
                c.kind = Cell::Number;
                c.number = leDouble(d, 6);
                c.date = dateXf(le16(d, 4));
                addCell(le16(d, 0), le16(d, 2), c);
            }
            break;
        case 0x027E: // RK
            if (d.size() >= 10) {
                Cell c;
                c.kind = Cell::Number;
                c.number = rkValue(le32(d, 6));
                c.date = dateXf(le16(d, 4));
                addCell(le16(d, 0), le16(d, 2), c);
            }
            break;
        case 0x00BD: // MULRK
            if (d.size() >= 6) {
                const int row = le16(d, 0);
                int col = le16(d, 2);
                // Each cell is an XF index and an RK value, six bytes together, and the record
                // closes with two bytes for the last column, which must not be read as a cell.
                // Three cells make 4 + 18 + 2 = 24 bytes: p is 4, 10 and 16, and stops at 22.
                for (qsizetype p = 4; p + 6 <= d.size() - 2; p += 6, ++col) {
                    Cell c;
                    c.kind = Cell::Number;
                    c.number = rkValue(le32(d, p + 2));
                    c.date = dateXf(le16(d, p));
                    addCell(row, col, c);
                }
            }
            break;
        case 0x0005: // BOOLERR, BIFF2
        case 0x0205: { // BOOLERR
            const int base = r.type == 0x0005 ? 7 : 6;
            if (d.size() >= base + 2) {
                Cell c;
                // The byte after the value tells an error code from a truth value.
                const bool isError = d.at(base + 1) != 0;
                c.kind = isError ? Cell::Error : Cell::Boolean;
                c.number = quint8(d.at(base));
                addCell(le16(d, 0), le16(d, 2), c);
            }
            break;
        }
        case 0x0006: // FORMULA (BIFF2, BIFF5/8)
        case 0x0206: // FORMULA, BIFF3
        case 0x0406: { // FORMULA, BIFF4
            const bool biff2 = m_biff == 2 && r.type == 0x0006;
            const int base = biff2 ? 7 : 6;
            if (d.size() < base + 8)
                break;
            const int row = le16(d, 0), col = le16(d, 2);
            Cell c;
            // With 0xFFFF in its top two bytes the result would be a NaN, so this pattern is free
            // to mark results that are not numbers. The first byte then tells which kind it is.
            if (le16(d, base + 6) == 0xFFFF && !biff2) {
                switch (quint8(d.at(base))) {
                case 0: // the text follows in a STRING record
                    // No cell is added yet; it comes into being when the text arrives.
                    pendingRow = row;
                    pendingCol = col;
                    pendingDate = false;
                    break;
                case 1:
                    c.kind = Cell::Boolean;
                    c.number = quint8(d.at(base + 2));
                    addCell(row, col, c);
                    break;
                case 2:
                    c.kind = Cell::Error;
                    addCell(row, col, c);
                    break;
                default:
                    break;
                }
            } else {
                c.kind = Cell::Number;
                c.number = leDouble(d, base);
                c.date = biff2 ? biff2Date(d) : dateXf(le16(d, 4));
                addCell(row, col, c);
            }
            break;
        }
        case 0x0007: // STRING, BIFF2
        case 0x0207: // STRING
            // A STRING record with no formula waiting for it is ignored.
            if (pendingRow >= 0) {
                Cell c;
                c.kind = Cell::Text;
                c.date = pendingDate;
                if (r.type == 0x0007 && d.size() >= 1) {
                    c.text = addRaw(d.mid(1, quint8(d.at(0))));
                } else if (m_biff == 8) {
                    QString s;
                    if (unicodeAt(d, 0, false, &s))
                        c.text = addText(s);
                } else if (d.size() >= 2) {
                    c.text = addRaw(d.mid(2, le16(d, 0)));
                }
                if (c.text >= 0)
                    addCell(pendingRow, pendingCol, c);
                // Cleared even when the text could not be read, so that a later STRING record
                // cannot land in this cell.
                pendingRow = pendingCol = -1;
            }
            break;
        default:
            break;
        }
        pos = next;
    }
    *end = pos;
    // The worksheets of a BIFF5/8 workbook, from the positions the globals give. Only
    // the globals list sheets: positions found anywhere else (a damaged sheet naming
    // itself sent this round for ever) are not followed.
    if (sheet || m_depth > 0)
        return true;
    // Runs after the globals are complete, because cells need the formats, XFs and shared strings
    // found there. A position that does not lead to a BOF only loses that sheet, while a sheet
    // that fails inside fails the whole workbook.
    for (const Bound &b : std::as_const(bounds)) {
        Record bof;
        qsizetype after = 0;
        if (!recordAt(stream, b.pos, &bof, &after) || bof.type != 0x0809 || bof.data.size() < 4)
            continue;
        if (le16(bof.data, 2) != 0x0010)
            continue; // charts, macro sheets, modules
        Sheet s;
        s.name = b.name;
        qsizetype sheetEnd = 0;
        if (!readSubstream(stream, b.pos, &s, &sheetEnd))
            return false;
        m_sheets << s;
    }
    return true;
}

// In the 1900 date system 2958465 is 31 December 9999, so every accepted serial there has a year
// of four digits.
bool XlsWorkbook::isDateSerial(double serial)
{
    return serial >= 0 && serial < 2958466; // false for NaN too
}

// The whole part counts days and the fraction is the time of day. Serials outside the range give a
// null QDateTime. In the 1900 system 59 is 28 February, and both 60, the leap day that never was,
// and 61 give 1 March 1900.
QDateTime XlsWorkbook::dateTime(double serial) const
{
    if (!isDateSerial(serial))
        return {};
    const qint64 days = qint64(std::floor(serial));
    QDate date;
    if (m_date1904)
        date = QDate(1904, 1, 1).addDays(days);
    else
        date = days < 61 ? QDate(1899, 12, 31).addDays(days)
                         : QDate(1899, 12, 30).addDays(days); // Excel counts 29 Feb 1900
    // Rounded, because a fraction is seldom exact in binary: cutting it off would turn many times
    // into the second before. A result of a full 86400000 ms is carried into the next day by
    // addMSecs().
    const qint64 ms = std::llround((serial - double(days)) * 86400000.0);
    return QDateTime(date, QTime(0, 0)).addMSecs(ms);
}

// Lays out the used area of a sheet: its first row becomes the field names and the others the
// records. The grid holds pointers to the cells in m_sheets, so a Table must not be used after the
// workbook is read again or destroyed.
XlsWorkbook::Table XlsWorkbook::table(int sheetIndex) const
{
    Table t;
    const Sheet &sheet = m_sheets.at(sheetIndex);
    // Maps row << 16 | column to the cell, which leaves one cell for each position.
    QHash<qint64, const Cell *> cells;
    int firstRow = INT_MAX, lastRow = -1, firstCol = INT_MAX, lastCol = -1;
    for (const Sheet::Entry &e : sheet.cells) {
        const qint64 key = (qint64(e.row) << 16) | e.col;
        // Errors and blank text count as no cell at all. As the last cell for a position wins, an
        // empty one also removes what was stored there before.
        const bool empty = e.cell.kind == Cell::Empty || e.cell.kind == Cell::Error
            || (e.cell.kind == Cell::Text && text(e.cell.text).trimmed().isEmpty());
        if (empty) {
            cells.remove(key);
            continue;
        }
        cells.insert(key, &e.cell);
    }
    // Only cells that hold something set the bounds, so blank rows and columns around the data
    // vanish. Blank ones in between are kept.
    for (auto it = cells.constBegin(); it != cells.constEnd(); ++it) {
        const int row = int(it.key() >> 16), col = int(it.key() & 0xFFFF);
        firstRow = qMin(firstRow, row);
        lastRow = qMax(lastRow, row);
        firstCol = qMin(firstCol, col);
        lastCol = qMax(lastCol, col);
    }
    if (lastRow < 0) {
        // An empty sheet is an empty list with one field.
        FieldDef f;
        f.name = QStringLiteral("F1");
        t.fields << f;
        return t;
    }
    t.firstRow = firstRow;
    t.firstCol = firstCol;
    const int columns = lastCol - firstCol + 1;
    FieldNamer namer;
    if (columns > Limits::MaxFields) {
        // Wider than any list: the fields alone tell it, and the engine refuses them.
        for (int c = 0; c < columns; ++c) {
            FieldDef f;
            f.name = namer.name(QString(), c + 1);
            t.fields << f;
        }
        return t;
    }
    // The first row is used up by the names: used rows 2 to 5 give three records.
    t.rows = lastRow - firstRow;
    t.grid.resize(size_t(t.rows));
    for (auto it = cells.constBegin(); it != cells.constEnd(); ++it) {
        // The extra - 1 puts the row of names at -1, which the test below leaves out.
        const int row = int(it.key() >> 16) - firstRow - 1, col = int(it.key() & 0xFFFF) - firstCol;
        if (row >= 0)
            t.grid[size_t(row)].emplace_back(col, it.value());
    }
    // What each column holds, from one pass over the cells.
    struct ColumnKinds
    {
        bool numbers = true, dates = true, booleans = true, any = false;
        int longest = 0;
    };
    std::vector<ColumnKinds> kinds(static_cast<size_t>(columns));
    for (auto &record : t.grid) {
        // The hash yields cells in no fixed order. Each column occurs once in a record, so the
        // pointers in the pairs never decide the comparison.
        std::sort(record.begin(), record.end());
        for (const auto &[c, cell] : record) {
            ColumnKinds &k = kinds[size_t(c)];
            k.any = true;
            // Each flag survives only while all cells agree. A single date among numbers clears
            // both flags and the column becomes text, as does a date column with a serial outside
            // the valid range.
            k.numbers = k.numbers && cell->kind == Cell::Number && !cell->date;
            k.dates = k.dates && cell->kind == Cell::Number && cell->date && isDateSerial(cell->number);
            k.booleans = k.booleans && cell->kind == Cell::Boolean;
            if (cell->kind == Cell::Text)
                k.longest = qMax(k.longest, int(text(cell->text).size()));
        }
    }
    for (int c = 0; c < columns; ++c) {
        // A column with nothing in the first row has no head; the namer then gets an empty text
        // and the column's position, counted from 1.
        const Cell *head = cells.value((qint64(firstRow) << 16) | (firstCol + c), nullptr);
        QString raw;
        if (head) {
            if (head->kind == Cell::Text)
                raw = text(head->text);
            else if (head->kind == Cell::Number)
                raw = head->date && isDateSerial(head->number)
                    ? dateTime(head->number).toString(QStringLiteral("yyyy-MM-dd"))
                    : numberText(head->number);
            else if (head->kind == Cell::Boolean)
                raw = head->number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        }
        FieldDef f;
        f.name = namer.name(raw, c + 1);
        const ColumnKinds &k = kinds[size_t(c)];
        // The flags start out true, so any must be tested as well: a column without values below
        // its name would otherwise become a number field. It ends up as text.
        if (k.any && k.numbers)
            f.type = FieldType::Double;
        else if (k.any && k.dates)
            f.type = FieldType::Date;
        else if (k.any && k.booleans)
            f.type = FieldType::Boolean;
        else
            f.type = k.longest > 255 ? FieldType::Memo : FieldType::Text;
        f.size = f.type == FieldType::Text ? 255 : FieldTypes::defaultSize(f.type);
        t.fields << f;
    }
    return t;
}

// Creates the list from the fields and writes the records in sheet order. Rows are committed only
// after the last one was accepted; the first failure returns with the loader's error.
bool XlsWorkbook::loadTable(int sheet, sqlite3 *db, const QString &name, DbError *error) const
{
    const Table t = table(sheet);
    TableLoader loader(db);
    if (!loader.create(name, t.fields, error))
        return false;
    for (int r = 0; r < t.rows; ++r) {
        for (const auto &[c, cell] : t.grid[size_t(r)]) {
            // Typed columns need no look at the cell's kind, because table() gives such a type
            // only when every cell in the column has it. Text columns may hold a mixture and are
            // sorted out below.
            const FieldType type = t.fields.at(c).type;
            if (type == FieldType::Double) {
                loader.setDouble(c, cell->number);
            } else if (type == FieldType::Date) {
                loader.setDate(c, dateTime(cell->number));
            } else if (type == FieldType::Boolean) {
                loader.setBool(c, cell->number != 0);
            } else if (cell->kind == Cell::Text) {
                loader.setText(c, text(cell->text));
            } else if (cell->kind == Cell::Number) {
                if (cell->date && isDateSerial(cell->number)) {
                    const QDateTime dt = dateTime(cell->number);
                    // A serial below 1 has no day, so only the time is written: 0.25 becomes
                    // 06:00:00. In the 1900 system 45000 becomes 2023-03-15, and a serial with
                    // both parts goes through storedDate().
                    if (cell->number >= 0 && cell->number < 1)
                        loader.setText(
                            c, dt.time().toString(QStringLiteral("hh:mm:ss"))); // a time of day only
                    else
                        loader.setText(
                            c, dt.time() == QTime(0, 0) ? dt.date().toString(Qt::ISODate) : storedDate(dt));
                } else {
                    // Reached by plain numbers and also by date cells whose serial is no valid
                    // date, which keep their number this way.
                    loader.setText(c, numberText(cell->number));
                }
            } else if (cell->kind == Cell::Boolean) {
                loader.setText(c, cell->number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
            }
        }
        // Called for records without any cell too, so blank rows inside the data keep their place.
        if (!loader.addRow(error))
            return false;
    }
    return loader.commit(error);
}
