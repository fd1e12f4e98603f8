#pragma once

#include <QByteArray>
#include <QHash>
#include <QIODevice>

#include <memory>

// Puts the right characters into the text maps of a PDF on its way to the file.
//
// A PDF finds the character of each glyph in its font's ToUnicode map. Qt writes that
// map by asking, for every code point from U+0000 up, which glyph the font gives it and
// keeping the first code point found for each glyph. Many fonts give the control codes
// the blank glyph of the space (the Nanum fonts map U+0000 to U+0020 all to it), and Qt
// itself draws a tab with the space's glyph, so every blank of a label was copied and
// searched as U+0001 or a tab. Likewise a Hanja whose glyph the font shares with a Kangxi
// radical (日 and ⽇) was copied as the radical.
//
// The filter passes every byte through unchanged except the entries of those maps, which
// it rewrites in place with the same number of bytes: the object offsets Qt counts stay
// right and nothing is held back but one map at a time. For each glyph mapped to a
// control code or a radical it looks the font up by its PostScript name (fontconfig) and
// takes the lowest code point the font gives that glyph that is a printable character.
class PdfUnicodeFilter : public QIODevice
{
public:
    // out stays owned by the caller and must be open for writing.
    explicit PdfUnicodeFilter(QIODevice *out);
    ~PdfUnicodeFilter() override;

    bool open(OpenMode mode = WriteOnly) override;
    // Writes what is held back; the device behind stays open.
    void close() override;
    bool isSequential() const override { return true; }

    // Rewrites the entries of one ToUnicode map (the text between "begincmap" and
    // "endcmap") of the font with the given PostScript name, in place. Public for tests.
    void fixMap(QByteArray &map, const QByteArray &postScriptName);

    struct FontCodes; // the glyphs of one font and their preferred code points

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    bool pass(const char *data, qint64 size);
    FontCodes *fontCodes(const QByteArray &postScriptName);

    QIODevice *m_out;
    QByteArray m_held; // a map that has begun and not yet ended
    QByteArray m_fontName; // the PostScript name of the font last described
    QHash<QByteArray, std::shared_ptr<FontCodes>> m_fonts;
};
