#include "print/pdfunicodefilter.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>

namespace {

// A code point a copied text should show: not a control code, not a radical that the
// font draws with the glyph of an ideograph.
bool printable(uint code)
{
    if (code < 0x20 || (code >= 0x7F && code < 0xA0))
        return false;
    if (code >= 0x2E80 && code <= 0x2FDF) // CJK and Kangxi radicals
        return false;
    return true;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// A "<XXXX>" token: four hex digits, the only width Qt writes for a character.
struct HexToken
{
    qsizetype at = 0; // of the first digit
    qsizetype digits = 0;
    uint value = 0;
};

QList<HexToken> hexTokens(const QByteArray &text, qsizetype from, qsizetype to)
{
    QList<HexToken> tokens;
    for (qsizetype i = from; i < to; ++i) {
        if (text[i] != '<')
            continue;
        HexToken t;
        t.at = i + 1;
        qsizetype j = t.at;
        bool valid = true;
        for (; j < to && text[j] != '>'; ++j) {
            const int v = hexValue(text[j]);
            if (v < 0) {
                valid = false;
                break;
            }
            t.value = t.value * 16 + uint(v);
        }
        t.digits = j - t.at;
        if (valid && j < to && t.digits > 0 && t.digits <= 8)
            tokens.append(t);
        i = j;
    }
    return tokens;
}

QByteArray baseName(QByteArray name)
{
    // A subset tag ("ABCDEF+Name") is not part of the font's name.
    if (name.size() > 7 && name[6] == '+')
        name = name.mid(7);
    return name;
}

} // namespace

struct PdfUnicodeFilter::FontCodes
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    bool scanned = false;
    QHash<uint, uint> preferred; // glyph -> the lowest printable code point drawn with it

    ~FontCodes()
    {
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }

    // The glyph as Qt finds it: a font without a no-break space or a tab draws them
    // with the space's glyph.
    uint glyphOf(uint code) const
    {
        uint glyph = FT_Get_Char_Index(face, code);
        if (glyph == 0 && (code == 0x09 || code == 0xA0))
            glyph = FT_Get_Char_Index(face, 0x20);
        return glyph;
    }

    // The code point to write for a glyph that Qt mapped to code; 0 when there is none
    // better.
    uint better(uint code)
    {
        const uint glyph = glyphOf(code);
        if (glyph == 0)
            return 0;
        if (!scanned) {
            scanned = true;
            FT_UInt g = 0;
            for (FT_ULong c = FT_Get_First_Char(face, &g); g != 0; c = FT_Get_Next_Char(face, c, &g)) {
                if (c > 0xFFFF) // Qt's maps hold the basic plane only
                    break;
                if (!printable(uint(c)))
                    continue;
                auto slot = preferred.find(g);
                if (slot == preferred.end() || uint(c) < *slot)
                    preferred.insert(g, uint(c));
            }
        }
        return preferred.value(glyph, 0);
    }
};

PdfUnicodeFilter::PdfUnicodeFilter(QIODevice *out) : m_out(out) { }

PdfUnicodeFilter::~PdfUnicodeFilter()
{
    if (isOpen())
        close();
}

bool PdfUnicodeFilter::open(OpenMode mode)
{
    if (!m_out || !m_out->isWritable() || (mode & ReadOnly))
        return false;
    m_held.clear();
    m_fontName.clear();
    return QIODevice::open(mode | Unbuffered);
}

void PdfUnicodeFilter::close()
{
    if (!m_held.isEmpty()) {
        // A map that never ended is passed on as it came.
        pass(m_held.constData(), m_held.size());
        m_held.clear();
    }
    QIODevice::close();
}

qint64 PdfUnicodeFilter::readData(char *, qint64)
{
    return -1;
}

bool PdfUnicodeFilter::pass(const char *data, qint64 size)
{
    return m_out->write(data, size) == size;
}

qint64 PdfUnicodeFilter::writeData(const char *data, qint64 size)
{
    const QByteArrayView chunk(data, size);
    if (m_held.isEmpty()) {
        // The font a map belongs to is described (its CID font) just before the map.
        static const QByteArrayView baseFont("/BaseFont /");
        const qsizetype font = chunk.lastIndexOf(baseFont);
        if (font >= 0) {
            qsizetype end = font + baseFont.size();
            while (end < size && !std::strchr(" \t\r\n/<>[]()%", data[end]))
                ++end;
            m_fontName = chunk.sliced(font + baseFont.size(), end - font - baseFont.size()).toByteArray();
        }
        const qsizetype begin = chunk.indexOf("begincmap");
        if (begin < 0)
            return pass(data, size) ? size : -1;
        if (!pass(data, begin))
            return -1;
        m_held = chunk.sliced(begin).toByteArray();
    } else {
        m_held.append(data, size);
    }
    const qsizetype end = m_held.indexOf("endcmap");
    if (end < 0)
        return size;
    QByteArray map = m_held.left(end);
    const QByteArray rest = m_held.mid(end);
    m_held.clear();
    fixMap(map, m_fontName);
    if (!pass(map.constData(), map.size()) || !pass(rest.constData(), rest.size()))
        return -1;
    return size;
}

PdfUnicodeFilter::FontCodes *PdfUnicodeFilter::fontCodes(const QByteArray &postScriptName)
{
    const QByteArray name = baseName(postScriptName);
    if (name.isEmpty())
        return nullptr;
    auto known = m_fonts.constFind(name);
    if (known != m_fonts.constEnd())
        return known->get();
    std::shared_ptr<FontCodes> codes;
    if (FcInit()) {
        FcPattern *pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_POSTSCRIPT_NAME, reinterpret_cast<const FcChar8 *>(name.constData()));
        FcObjectSet *objects = FcObjectSetBuild(FC_FILE, FC_INDEX, nullptr);
        FcFontSet *set = FcFontList(nullptr, pattern, objects);
        FcChar8 *file = nullptr;
        int index = 0;
        if (set && set->nfont > 0 && FcPatternGetString(set->fonts[0], FC_FILE, 0, &file) == FcResultMatch) {
            FcPatternGetInteger(set->fonts[0], FC_INDEX, 0, &index);
            auto found = std::make_shared<FontCodes>();
            if (FT_Init_FreeType(&found->library) == 0
                && FT_New_Face(found->library, reinterpret_cast<const char *>(file), index, &found->face) == 0
                && found->face->charmap)
                codes = found;
        }
        if (set)
            FcFontSetDestroy(set);
        FcObjectSetDestroy(objects);
        FcPatternDestroy(pattern);
    }
    m_fonts.insert(name, codes);
    return codes.get();
}

void PdfUnicodeFilter::fixMap(QByteArray &map, const QByteArray &postScriptName)
{
    FontCodes *codes = nullptr;
    bool looked = false;
    auto rewrite = [&](const HexToken &t) {
        if (t.digits != 4 || printable(t.value))
            return;
        if (!looked) {
            looked = true;
            codes = fontCodes(postScriptName);
        }
        if (!codes)
            return;
        const uint code = codes->better(t.value);
        if (code == 0 || code > 0xFFFF)
            return;
        const QByteArray digits = QByteArray::number(code, 16).toUpper().rightJustified(4, '0');
        std::memcpy(map.data() + t.at, digits.constData(), 4);
    };

    // Entries are one to a line: "<cid> <cid> <code>", "<first> <last> [<code> …]",
    // or in a bfchar section "<cid> <code>". The glyph 0 entry stays as it is.
    enum class Section { None, Range, Char };
    Section section = Section::None;
    qsizetype line = 0;
    while (line < map.size()) {
        qsizetype next = map.indexOf('\n', line);
        if (next < 0)
            next = map.size();
        const QByteArrayView text(map.constData() + line, next - line);
        if (text.endsWith("beginbfrange"))
            section = Section::Range;
        else if (text.endsWith("beginbfchar"))
            section = Section::Char;
        else if (text.startsWith("endbf"))
            section = Section::None;
        else if (section != Section::None) {
            const QList<HexToken> tokens = hexTokens(map, line, next);
            if (section == Section::Char && tokens.size() == 2 && tokens[0].value != 0) {
                rewrite(tokens[1]);
            } else if (section == Section::Range && tokens.size() >= 3) {
                if (text.contains('[')) {
                    for (qsizetype i = 2; i < tokens.size(); ++i)
                        if (tokens[0].value + uint(i - 2) != 0)
                            rewrite(tokens[i]);
                } else if (tokens.size() == 3 && tokens[0].value == tokens[1].value && tokens[0].value != 0) {
                    // A range of one glyph; longer ranges count up from their code and
                    // are left as they are.
                    rewrite(tokens[2]);
                }
            }
        }
        line = next + 1;
    }
}
