/*
 * Turns a text object's markup string into the editor's formatted document and back, and edits or
 * parses pieces of that markup as plain strings. Loading makes one pass over the string: headers
 * become character formats and line feeds become blocks. Saving walks blocks and fragments and
 * writes a header where the reduced format key changes. Sizes are multiplied by the scale on
 * loading and divided by it on saving, so a round trip keeps them only if both get the same
 * nonzero scale. No state is kept between calls.
 */
#include "designer/rtfmarkup.h"

#include "designer/textstyle.h"
#include "document/labelobject.h"
#include "render/textmarkup.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>

namespace {

// Sizes are kept as the single-precision values they are stored as, so 12 at 33 %
// comes back as 12, not 12.000000000000002.
QString sizeText(double size)
{
    // Seven significant digits hide the tail that widening a float shows: 0.1 is about
    // 0.10000000149 by then and still prints as 0.1.
    return QString::number(double(float(size)), 'g', 7);
}

// What the markup says of a format; equal keys write no new header.
struct FormatKey
{
    QString name;
    QString size;
    QString styles;
    qint32 color = 0;
    bool operator==(const FormatKey &) const = default;
};

// Reduces a format to what a header can express, so formats that differ in other properties share
// one header. The size is compared as text after unscaling: 18 points at scale 1.5 gives "12".
FormatKey keyOf(const QTextCharFormat &format, double scale)
{
    FormatKey key;
    key.name = charFontName(format);
    key.size = sizeText(charPointSize(format) / scale);
    // Upper case means on, and the order is fixed because ConvertTextMarkup finds each style by
    // its position. Bold and underline alone give "BiUs".
    key.styles += charBold(format) ? QLatin1Char('B') : QLatin1Char('b');
    key.styles += format.fontItalic() ? QLatin1Char('I') : QLatin1Char('i');
    key.styles += format.fontUnderline() ? QLatin1Char('U') : QLatin1Char('u');
    key.styles += format.fontStrikeOut() ? QLatin1Char('S') : QLatin1Char('s');
    key.color = colorValue(format.foreground().color());
    return key;
}

// The three texts go in through one arg call, so a "%2" inside the font name is not taken for the
// place of the size.
QString headerOf(const FormatKey &key)
{
    return QStringLiteral("{&%1,%2,%3,%4}").arg(key.name, key.size, key.styles).arg(key.color);
}

QString alignmentDigit(const QTextBlock &block)
{
    return QString::number(alignmentCode(block.blockFormat().alignment()));
}

} // namespace

// The fallback differs from alignmentFromCode, which falls back to left: a "7" here loads as
// centred and is saved as "2".
int alignmentOfDigit(QChar c)
{
    if (c == QLatin1Char('0'))
        return 0;
    if (c == QLatin1Char('1'))
        return 1;
    // Any other digit centres, as the label is drawn.
    return 2;
}

QTextCharFormat editorCharFormat(const QString &fontName, double size, bool bold, bool italic, bool underline,
    bool strikeOut, qint32 color, double scale)
{
    QTextCharFormat format;
    setCharFontName(format, fontName);
    // A size that is zero, negative or not finite stays unset, and charPointSize then falls back
    // to the format's font. The cap applies after scaling: 3000 at scale 2 is held at 4000.
    if (size * scale > 0 && std::isfinite(size * scale))
        format.setFontPointSize(std::min(size * scale, 4000.0));
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(italic);
    format.setFontUnderline(underline);
    format.setFontStrikeOut(strikeOut);
    format.setForeground(colorFromValue(color));
    return format;
}

// The alignment is written as given, so it has to be 0, 1 or 2 already; RichToMarkup passes what
// alignmentCode returns.
QString FormatHeader(const QTextCharFormat &format, int alignment, double scale)
{
    return QString::number(alignment) + headerOf(keyOf(format, scale));
}

// Text collects in pending and is inserted with the current format at the next header, line feed
// or end. A line's alignment waits in lineAlignment until that line is complete.
void LoadMarkup(
    QTextDocument *document, const QString &markup, double scale, const QTextCharFormat &defaultFormat)
{
    document->clear();
    QTextCursor cursor(document);
    QTextCharFormat format = defaultFormat;
    cursor.setCharFormat(format);
    // Typing at the start of the text takes the first paragraph's own format when it
    // has no character yet.
    cursor.setBlockCharFormat(format);
    // Starts from the block's existing format, so properties other than the alignment survive.
    auto setAlignment = [&](int code) {
        QTextBlockFormat block = cursor.blockFormat();
        block.setAlignment(alignmentFromCode(code));
        cursor.setBlockFormat(block);
    };
    if (markup.isEmpty()) {
        setAlignment(0);
        return;
    }
    // The first character is taken as the digit whatever it is, which is why the loop below starts
    // at 1.
    int lineAlignment = alignmentOfDigit(markup[0]);
    QString pending;
    auto flush = [&] {
        if (!pending.isEmpty()) {
            cursor.insertText(pending, format);
            pending.clear();
        }
    };
    const qsizetype n = markup.size();
    for (qsizetype i = 1; i < n; ++i) {
        const QChar c = markup[i];
        // A header needs its closing brace. Without one, the "{" falls through and is kept as
        // ordinary text.
        if (c == QLatin1Char('{') && i + 1 < n && markup[i + 1] == QLatin1Char('&')) {
            const qsizetype close = markup.indexOf(QLatin1Char('}'), i + 2);
            if (close >= 0) {
                // Has to come before the format changes, or text collected so far would take the
                // new header's format.
                flush();
                // For "{&A,9,bius,0}" starting at index 1, the brace closes at 13 and the inner
                // part is the 10 characters "A,9,bius,0".
                const QStringView inner = QStringView(markup).mid(i + 2, close - i - 2);
                // A header without its four parts leaves the format as it was.
                if (inner.count(QLatin1Char(',')) >= 3) {
                    TextRun run;
                    ReadRunHeader(inner, run);
                    // No font name holds a line break: one inside a header would
                    // break the line structure of the markup written back.
                    run.FontName.removeIf([](QChar ch) { return ch.unicode() < 32; });
                    // A size of zero or less keeps the current one; it is divided by the scale
                    // because editorCharFormat multiplies it again.
                    format = editorCharFormat(run.FontName,
                        run.FontSize > 0 ? run.FontSize : charPointSize(format) / scale, run.Bold, run.Italic,
                        run.Underline, run.StrikeOut, run.RunColor, scale);
                    cursor.setCharFormat(format);
                    if (cursor.position() == 0)
                        cursor.setBlockCharFormat(format);
                }
                // The loop's own increment steps past the brace. A header with too few parts is
                // therefore dropped from the text as well.
                i = close;
                continue;
            }
        }
        if (c == QLatin1Char('\r'))
            continue;
        if (c == QLatin1Char('\n')) {
            flush();
            // Must precede insertBlock, which moves the cursor out of the line just finished.
            setAlignment(lineAlignment);
            // The new block borrows the finished line's alignment until its own is set, and takes
            // the current format as its block format, so an empty line keeps its font size.
            cursor.insertBlock(cursor.blockFormat(), format);
            // The next line's alignment digit.
            if (i + 1 < n) {
                // The digit is consumed here and does not reach the text. When the line feed is
                // the last character, the final empty line keeps the alignment of the line before
                // it.
                lineAlignment = alignmentOfDigit(markup[i + 1]);
                ++i;
            }
            continue;
        }
        pending += c;
    }
    flush();
    // The last line has no line feed after it to apply its alignment.
    setAlignment(lineAlignment);
}

QString RichToMarkup(const QTextDocument *document, double scale, const QTextCharFormat &insertionFormat)
{
    const QTextBlock first = document->begin();
    // characterCount includes the closing paragraph separator, so an empty document counts 1. It
    // has no fragment to read a format from, hence the insertion format.
    if (document->isEmpty() || document->characterCount() <= 1)
        return FormatHeader(
            insertionFormat, first.isValid() ? alignmentCode(first.blockFormat().alignment()) : 0, scale);
    QString out = alignmentDigit(first);
    FormatKey last;
    last.size = sizeText(0);
    last.styles = QStringLiteral("bius");
    // Forces a header before the first text even if its key happens to equal the starting value of
    // last.
    bool started = false;
    auto append = [&](const QTextCharFormat &format, const QString &text) {
        const FormatKey key = keyOf(format, scale);
        if (!started || !(key == last)) {
            out += headerOf(key);
            last = key;
            started = true;
        }
        out += text;
    };
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        // Line breaks inside the paragraph repeat this digit: in a centred one, "a", a break and
        // "b" come out as "a\n2b" and load back as two paragraphs.
        const QString digit = alignmentDigit(block);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QString text = fragment.text();
            text.remove(QLatin1Char('\r'));
            // A line break inside a paragraph (Shift+Enter) is a line of its own.
            text.replace(QChar::LineSeparator, QLatin1Char('\n') + digit);
            if (!text.isEmpty())
                append(fragment.charFormat(), text);
        }
        // The paragraph break carries the format the next paragraph starts with (the
        // format it was typed in); an empty line keeps its size that way.
        if (block.next().isValid()) {
            // A changed format puts its header before the line feed, as in "x{&A,12,bius,0}\n0y".
            // LoadMarkup then already has that format when it inserts the next block.
            append(block.next().charFormat(), QStringLiteral("\n"));
            // Written outside append so that it directly follows the line feed, ahead of any
            // header of the new line.
            out += alignmentDigit(block.next());
        }
    }
    return out;
}

// Works on the string alone. Text outside the headers is copied unchanged, so markup without
// headers can change only in its alignment digits.
QString ConvertTextMarkup(const QString &markup, int mask, const FontBarValues &values)
{
    if (markup.isEmpty())
        return markup;
    QString text = markup;
    if (mask & FontMask::Alignment) {
        const QChar digit = QChar(u'0' + (values.alignment == 1 ? 1 : values.alignment == 2 ? 2 : 0));
        text[0] = digit;
        // The bound leaves out a line feed at the very end, which has no digit to replace. With
        // right alignment, "0a\n2b" becomes "1a\n1b".
        for (qsizetype i = text.indexOf(QLatin1Char('\n')); i >= 0 && i + 1 < text.size();
             i = text.indexOf(QLatin1Char('\n'), i + 1))
            text[i + 1] = digit;
    }
    // With alignment alone, the headers are left exactly as they are, incomplete ones included.
    if (!(mask & ~FontMask::Alignment))
        return text;
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype open = text.indexOf(QStringLiteral("{&"), i);
        const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char('}'), open + 2);
        if (open < 0 || close < 0) {
            out += QStringView(text).mid(i);
            break;
        }
        out += QStringView(text).mid(i, open - i);
        // Padding to four parts makes the indexes below valid; parts beyond the fourth are kept by
        // the join.
        QStringList parts = text.mid(open + 2, close - open - 2).split(QLatin1Char(','));
        while (parts.size() < 4)
            parts.append(QString());
        if (mask & FontMask::Name)
            parts[0] = values.fontName;
        // The text goes in as it stands, neither parsed nor scaled.
        if (mask & FontMask::Size)
            parts[1] = values.fontSize;
        // Pads or cuts to exactly four characters, so that each index is one style's place.
        QString styles = parts[2].leftJustified(4, QLatin1Char(' '), true);
        static const char letters[] = "BIUS";
        const int bits[] = {FontMask::Bold, FontMask::Italic, FontMask::Underline, FontMask::StrikeOut};
        const int states[] = {values.bold, values.italic, values.underline, values.strikeOut};
        // Styles outside the mask keep their letter, and a blank place becomes the lower-case
        // letter for off. "B" with only italic switched on becomes "BIus".
        for (int k = 0; k < 4; ++k) {
            if (mask & bits[k])
                styles[k] = states[k] ? QLatin1Char(letters[k]) : QChar(QLatin1Char(letters[k])).toLower();
            else if (styles[k] == QLatin1Char(' '))
                styles[k] = QChar(QLatin1Char(letters[k])).toLower();
        }
        parts[2] = styles;
        if (mask & FontMask::Color)
            parts[3] = QString::number(values.color);
        out += QStringLiteral("{&") + parts.join(QLatin1Char(',')) + QLatin1Char('}');
        i = close + 1;
    }
    return out;
}

// The target is written only on success, so a failed parse leaves the caller's values alone; it
// must not be null.
bool ParseSerialPlaceholder(const QString &selected, SerialNumberFields *fields)
{
    // The search for a second "{" rejects a selection that spans two placeholders, which would
    // pass the tests of both ends.
    if (selected.size() <= 4 || !selected.startsWith(QStringLiteral("{$"))
        || !selected.endsWith(QLatin1Char('}')) || selected.indexOf(QLatin1Char('{'), 1) >= 0)
        return false;
    // Strips "{$" and "}": the 16 characters of "{$2,A,001,B,1,3}" leave the 13 of
    // "2,A,001,B,1,3".
    const QStringList parts = selected.mid(2, selected.size() - 3).split(QLatin1Char(','));
    SerialNumberFields f;
    const QString fill = parts.value(0);
    // Only the last character counts. A character that is no digit gives -1 and ends up as 0; 3 to
    // 9 end up as 2.
    f.fillType = qint16(fill.isEmpty() ? 0 : std::clamp(int(fill.back().digitValue()), 0, 2));
    // A missing part reads as an empty string, so a short placeholder leaves start empty instead
    // of at its default "1".
    f.prefix = parts.value(1);
    f.start = parts.value(2);
    f.suffix = parts.value(3);
    // Clamped before the cast, because converting an out-of-range double to an integer is
    // undefined. Truncation goes toward zero: 2.9 gives 2 and -2.9 gives -2.
    f.increment = qint32(std::trunc(std::clamp(leadingNumber(parts.value(4)), -2147483648.0, 2147483647.0)));
    f.digits = qint16(std::trunc(std::clamp(leadingNumber(parts.value(5)), 0.0, 32767.0)));
    *fields = f;
    return true;
}

// Keeps the order ParseSerialPlaceholder reads. Fill 2, prefix "A", start "001", no suffix,
// increment 1 and 3 digits give "{$2,A,001,,1,3}".
QString SerialPlaceholder(const SerialNumberFields &f)
{
    return QStringLiteral("{$%1,%2,%3,%4,%5,%6}")
        .arg(f.fillType)
        .arg(f.prefix, f.start, f.suffix)
        .arg(f.increment)
        .arg(f.digits);
}
