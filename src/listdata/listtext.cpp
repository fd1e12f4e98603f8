/*
 * Finds out which code page the bytes of a list file are in and converts between such bytes and Qt
 * strings. A code page number, a dBASE language byte, a byte order mark or the text of a code page
 * file is first turned into a converter name. choose() weighs that name against a sample of the
 * real bytes, and its result is what toUtf8(), decode() and encode() take as codec. Those three
 * treat an empty name as UTF-8 and share iconv descriptors that are opened once and reset before
 * each reuse.
 */
#include "listdata/listtext.h"

#include <QHash>

#include <cerrno>
#include <iconv.h>

namespace ListText {

// Gives the name iconv knows a Windows code page number by, or an empty name for 0 and for numbers
// not listed. The plain cases are built from the number, so 850 becomes "CP850".
QByteArray codePageName(int codePage)
{
    switch (codePage) {
    case 0:
        return QByteArray();
    case 367:
    case 20127:
        return QByteArrayLiteral("ASCII");
    case 1200:
        return QByteArrayLiteral("UTF-16LE");
    case 1201:
        return QByteArrayLiteral("UTF-16BE");
    case 65001:
        return QByteArrayLiteral("UTF-8");
    case 10000:
    case 32768:
        return QByteArrayLiteral("MACINTOSH");
    case 32769:
        return QByteArrayLiteral("CP1252");
    case 1361:
        return QByteArrayLiteral("JOHAB");
    // 51949 is EUC-KR, which CP949 contains as a subset, so the wider page decodes it too.
    case 51949:
        return QByteArrayLiteral("CP949");
    case 437:
    case 737:
    case 850:
    case 852:
    case 855:
    case 857:
    case 860:
    case 861:
    case 862:
    case 863:
    case 864:
    case 865:
    case 866:
    case 869:
    case 874:
    case 932:
    case 936:
    case 949:
    case 950:
    case 1250:
    case 1251:
    case 1252:
    case 1253:
    case 1254:
    case 1255:
    case 1256:
    case 1257:
    case 1258:
        return QByteArrayLiteral("CP") + QByteArray::number(codePage);
    default:
        return QByteArray();
    }
}

// Maps the language byte of a dBASE header to a code page number, for example 0x79 to 949. The
// result 0 means unknown, and codePageName() turns it into an empty name.
int dbaseLanguageCodePage(quint8 ldid)
{
    switch (ldid) {
    case 0x01:
    case 0x09:
    case 0x0B:
    case 0x0D:
    case 0x0F:
    case 0x11:
    case 0x15:
    case 0x18:
    case 0x19:
    case 0x1B:
        return 437;
    case 0x02:
    case 0x0A:
    case 0x0E:
    case 0x10:
    case 0x12:
    case 0x14:
    case 0x16:
    case 0x1A:
    case 0x1D:
    case 0x25:
    case 0x37:
        return 850;
    case 0x03:
    case 0x57:
    case 0x58:
    case 0x59:
        return 1252;
    case 0x04:
        return 10000;
    case 0x08:
    case 0x17:
    case 0x66:
        return 865;
    case 0x13:
    case 0x7B:
        return 932;
    case 0x1C:
    case 0x6C:
        return 863;
    case 0x1F:
    case 0x22:
    case 0x23:
    case 0x40:
    case 0x64:
    case 0x87:
        return 852;
    case 0x24:
        return 860;
    case 0x26:
    case 0x65:
        return 866;
    case 0x4D:
    case 0x7A:
        return 936;
    case 0x4E:
    case 0x79:
        return 949;
    case 0x4F:
    case 0x78:
        return 950;
    case 0x50:
    case 0x7C:
        return 874;
    case 0x67:
        return 861;
    case 0x6A:
    case 0x86:
        return 737;
    case 0x6B:
    case 0x88:
        return 857;
    case 0x7D:
        return 1255;
    case 0x7E:
        return 1256;
    case 0xC8:
        return 1250;
    case 0xC9:
        return 1251;
    case 0xCA:
        return 1254;
    case 0xCB:
        return 1253;
    case 0xCC:
        return 1257;
    default:
        return 0;
    }
}

// The way back from dbaseLanguageCodePage() for the listed pages, 0 for others. Several bytes can
// share a page, so the original byte need not return: 0x09 reads as 437, and 437 is given as 0x01.
quint8 dbaseLanguageDriver(int codePage)
{
    switch (codePage) {
    case 437:
        return 0x01;
    case 850:
        return 0x02;
    case 1252:
        return 0x03;
    case 949:
        return 0x79;
    case 950:
        return 0x78;
    case 936:
        return 0x7A;
    case 932:
        return 0x7B;
    case 1250:
        return 0xC8;
    case 1251:
        return 0xC9;
    default:
        return 0;
    }
}

// Returns the encoding a byte order mark stands for and, when length is not null, the number of
// bytes it occupies. Without a mark the name is empty and the length 0.
QByteArray byteOrderMark(const QByteArray &bytes, int *length)
{
    auto result = [&](const char *name, int n) {
        if (length)
            *length = n;
        return QByteArray(name);
    };
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return result("UTF-8", 3);
    if (bytes.startsWith("\xFF\xFE"))
        return result("UTF-16LE", 2);
    if (bytes.startsWith("\xFE\xFF"))
        return result("UTF-16BE", 2);
    return result("", 0);
}

// Accepts the spellings a code page file may use, regardless of case and surrounding blanks, and
// returns an empty name for text it does not know. "949", "ANSI 949" and "EUC-KR" all end as
// CP949.
QByteArray cpgName(const QByteArray &cpgText)
{
    const QByteArray t = cpgText.trimmed().toUpper();
    if (t.isEmpty())
        return QByteArray();
    if (t == "UTF-8" || t == "UTF8" || t == "65001")
        return QByteArrayLiteral("UTF-8");
    if (t == "EUC-KR" || t == "EUCKR" || t == "KS_C_5601-1987" || t == "UHC")
        return QByteArrayLiteral("CP949");
    bool numeric = false;
    const int n = t.toInt(&numeric);
    // A bare number is settled here: one that codePageName() does not list gives an empty name and
    // no prefix is tried.
    if (numeric)
        return codePageName(n);
    for (const char *prefix : {"CP", "ANSI ", "ANSI", "OEM ", "WINDOWS-"}) {
        if (t.startsWith(prefix)) {
            // The rest after the prefix must be a number as a whole, otherwise the next prefix is
            // tried. "WINDOWS-1252" leaves 1252 and becomes CP1252.
            const int cp = t.mid(int(qstrlen(prefix))).trimmed().toInt(&numeric);
            if (numeric)
                return codePageName(cp);
        }
    }
    if (t == "BIG5" || t == "GBK" || t == "GB2312" || t == "SHIFT_JIS" || t.startsWith("ISO-8859-")
        || t.startsWith("ISO8859"))
        return t;
    return QByteArray();
}

bool isAscii(const char *data, qsizetype size)
{
    // The cast matters where char is signed: a byte such as 0xC7 would be negative there and pass
    // as ASCII. Empty data counts as ASCII.
    for (qsizetype i = 0; i < size; ++i)
        if (static_cast<unsigned char>(data[i]) >= 0x80)
            return false;
    return true;
}

// Strict check that choose() relies on to tell UTF-8 from other code pages. Empty data and plain
// ASCII are valid.
bool isValidUtf8(const char *data, qsizetype size)
{
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    qsizetype i = 0;
    while (i < size) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra = 0;
        unsigned int cp = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the data makes the whole text invalid: a lead byte
        // needing 2 more at position 0 of 2 bytes gives 2 >= 2.
        if (i + extra >= size)
            return false;
        for (int k = 1; k <= extra; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // Rejects values written longer than needed, surrogates and values above U+10FFFF. E0 80
        // 80 gives 0, below 0x800; ED A0 80 gives 0xD800; F4 90 80 80 gives 0x110000.
        if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)))
            || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        i += extra + 1;
    }
    return true;
}

static bool cp949Pair(unsigned char lead, unsigned char trail)
{
    // KS X 1001 (the Wansung plane) and the Unified Hangul Code extension before it.
    if (lead >= 0xA1 && lead <= 0xFE && trail >= 0xA1 && trail <= 0xFE)
        return lead != 0xC9 && lead != 0xFE; // user-defined rows
    // Trail bytes of the extension are letters or high bytes; the gaps 0x5B-0x60 and 0x7B-0x80 are
    // not used.
    const bool extTrail = (trail >= 0x41 && trail <= 0x5A) || (trail >= 0x61 && trail <= 0x7A)
        || (trail >= 0x81 && trail <= 0xFE);
    if (lead >= 0x81 && lead <= 0xA0)
        return extTrail;
    // Trails from 0xA1 up were already answered by the Wansung test, so this lead range keeps just
    // the lower ones.
    if (lead >= 0xA1 && lead <= 0xC5)
        return extTrail && trail <= 0xA0;
    // The extension ends inside this row, at C6 52.
    if (lead == 0xC6)
        return trail >= 0x41 && trail <= 0x52;
    return false;
}

// Requires the entire text to split into valid CP949 pairs and then judges the mix of characters.
// One high byte without a fitting partner, such as E9 before a space, is enough to refuse it.
bool looksKorean(const char *data, qsizetype size)
{
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    qsizetype hangul = 0, wansung = 0, extension = 0;
    qsizetype i = 0;
    while (i < size) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        if (i + 1 >= size || !cp949Pair(c, p[i + 1]))
            return false;
        const unsigned char t = p[i + 1];
        if (c >= 0xA1 && t >= 0xA1) {
            ++wansung;
            // Wansung rows also hold symbols and Chinese characters; just the rows B0 to C8 hold
            // Hangul syllables, and at least one is needed.
            if (c >= 0xB0 && c <= 0xC8)
                ++hangul;
        } else {
            ++extension;
        }
        i += 2;
    }
    // Rare syllables (똠) live in the extension; a text made of them only is not Korean
    // but Latin letters with accents before ASCII letters.
    return hangul > 0 && wansung >= 2 * extension;
}

// Picks the codec for a file from a sample, the name the file itself gives (mark, may be empty)
// and a fallback. The order of the tests is the rule: evidence in the bytes can overrule a Western
// mark, but not one naming an East Asian page.
QByteArray choose(const QByteArray &sample, const QByteArray &mark, const QByteArray &westernDefault)
{
    const char *d = sample.constData();
    const qsizetype n = sample.size();
    if (isAscii(d, n))
        return mark.isEmpty() ? QByteArray(Cp949) : mark;
    // Comes before the mark because text in another code page rarely forms valid UTF-8 by chance.
    // The CP949 bytes C7 D1 fail, since D1 cannot follow a lead byte.
    if (isValidUtf8(d, n))
        return QByteArray(Utf8);
    const QByteArray upper = mark.toUpper();
    const bool cjkMark = upper == "CP932" || upper == "CP936" || upper == "CP949" || upper == "CP950"
        || upper == "JOHAB" || upper == "GBK" || upper == "BIG5";
    // Must precede looksKorean(): Chinese text in GBK, for one, uses the same byte ranges and
    // could pass as Korean.
    if (cjkMark)
        return mark;
    if (looksKorean(d, n))
        return QByteArray(Cp949);
    // A UTF-8 mark is ignored at this point, as the bytes have already failed the UTF-8 check.
    if (!mark.isEmpty() && upper != "UTF-8")
        return mark;
    // Nothing names the code page and the bytes are no Korean text: accented Latin
    // letters must not turn into Hangul.
    return westernDefault;
}

namespace {

// The descriptors opened so far; closed when the program ends.
class ConverterCache : public QHash<QByteArray, iconv_t>
{
public:
    ConverterCache() = default;
    // A copy would close the same descriptors a second time, so copying is ruled out.
    ConverterCache(const ConverterCache &) = delete;
    ConverterCache &operator=(const ConverterCache &) = delete;
    ~ConverterCache()
    {
        for (iconv_t cd : std::as_const(*this))
            iconv_close(cd);
    }
};

// One iconv descriptor per direction and code page, kept for the run.
iconv_t converter(const QByteArray &to, const QByteArray &from)
{
    static ConverterCache cache;
    const QByteArray key = to + '<' + from;
    auto it = cache.constFind(key);
    if (it != cache.constEnd()) {
        // Puts the descriptor back into its initial state, because an earlier conversion may have
        // stopped in the middle of a text.
        iconv(it.value(), nullptr, nullptr, nullptr, nullptr);
        return it.value();
    }
    iconv_t cd = iconv_open(to.constData(), from.constData());
    // A failed open is not cached; callers have to compare the result with iconv_t(-1). The cache
    // keeps ownership of the others, so callers must not close them.
    if (cd != iconv_t(-1))
        cache.insert(key, cd);
    return cd;
}

} // namespace

// Converts without ever failing: bytes that cannot be decoded become U+FFFD, and input already in
// valid UTF-8 is returned as it is.
QByteArray toUtf8(const QByteArray &bytes, const QByteArray &codec)
{
    const QByteArray name = codec.isEmpty() ? QByteArray(Utf8) : codec;
    if (name.compare("UTF-8", Qt::CaseInsensitive) == 0 || bytes.isEmpty()) {
        if (isValidUtf8(bytes.constData(), bytes.size()))
            return bytes;
        return QString::fromUtf8(bytes).toUtf8();
    }
    iconv_t cd = converter("UTF-8", name);
    // With no converter for the name, each byte becomes the Latin-1 character of the same number.
    if (cd == iconv_t(-1))
        return QString::fromLatin1(bytes).toUtf8();
    QByteArray out;
    // A first guess that usually avoids growing: 10 bytes of CP949 Hangul are 5 syllables, or 15
    // bytes of UTF-8, and get 36.
    out.resize(bytes.size() * 2 + 16);
    char *in = const_cast<char *>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char *dst = out.data();
    size_t outLeft = size_t(out.size());
    while (inLeft > 0) {
        const size_t rc = iconv(cd, &in, &inLeft, &dst, &outLeft);
        if (rc != size_t(-1))
            break;
        if (errno == E2BIG) {
            // iconv has advanced in and dst up to where it stopped, so the loop simply resumes.
            // resize() may move the buffer, hence dst is rebuilt from its offset.
            const qsizetype used = dst - out.data();
            out.resize(out.size() * 2);
            dst = out.data() + used;
            outLeft = size_t(out.size() - used);
            continue;
        }
        // Undecodable or cut-off byte: mark it and go on with the next one.
        if (outLeft < 3) {
            const qsizetype used = dst - out.data();
            out.resize(out.size() + 64);
            dst = out.data() + used;
            outLeft = size_t(out.size() - used);
        }
        *dst++ = char(0xEF);
        *dst++ = char(0xBF);
        *dst++ = char(0xBD);
        outLeft -= 3;
        // Skipping a single byte lets decoding find its footing again: one bad byte between A and
        // B gives A, U+FFFD, B.
        ++in;
        --inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(dst - out.data());
    return out;
}

QString decode(const char *data, qsizetype size, const QByteArray &codec)
{
    if (size <= 0)
        return QString();
    if (isAscii(data, size))
        return QString::fromLatin1(data, size);
    if (codec.isEmpty() || codec.compare("UTF-8", Qt::CaseInsensitive) == 0)
        return QString::fromUtf8(data, size);
    // fromRawData() refers to the caller's bytes without copying, which is enough because the
    // result is built before this call returns.
    return QString::fromUtf8(toUtf8(QByteArray::fromRawData(data, size), codec));
}

QString decode(const QByteArray &bytes, const QByteArray &codec)
{
    return decode(bytes.constData(), bytes.size(), codec);
}

// Strict where toUtf8() is lenient: returns false when there is no converter or it cannot convert
// a character, and leaves *out untouched, so a caller never gets a partly encoded text.
bool encode(const QString &text, const QByteArray &codec, QByteArray *out)
{
    const QByteArray utf8 = text.toUtf8();
    if (codec.isEmpty() || codec.compare("UTF-8", Qt::CaseInsensitive) == 0) {
        *out = utf8;
        return true;
    }
    if (isAscii(utf8.constData(), utf8.size())) {
        *out = utf8;
        return true;
    }
    iconv_t cd = converter(codec, "UTF-8");
    if (cd == iconv_t(-1))
        return false;
    QByteArray result;
    result.resize(utf8.size() * 2 + 16);
    char *in = const_cast<char *>(utf8.constData());
    size_t inLeft = size_t(utf8.size());
    char *dst = result.data();
    size_t outLeft = size_t(result.size());
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &dst, &outLeft) != size_t(-1))
            break;
        // A full buffer is the one error that can be mended here, by growing it and resuming;
        // others end the conversion.
        if (errno != E2BIG)
            return false;
        const qsizetype used = dst - result.data();
        result.resize(result.size() * 2);
        dst = result.data() + used;
        outLeft = size_t(result.size() - used);
    }
    // Flush a stateful encoding's shift sequence.
    iconv(cd, nullptr, nullptr, &dst, &outLeft);
    result.resize(dst - result.data());
    *out = result;
    return true;
}

void Sample::add(const char *data, qsizetype size)
{
    // Pure ASCII pieces say nothing about the code page and would use up room, so an empty sample
    // means that no other bytes were added.
    if (full() || size <= 0 || isAscii(data, size))
        return;
    m_bytes.append(data, size);
    // The space keeps pieces apart: a C7 ending one and a D1 starting the next would otherwise
    // read as one Korean syllable.
    m_bytes.append(' ');
}

} // namespace ListText
