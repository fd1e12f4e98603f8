/*
 * Gives font name, size, boldness and alignment one reading for the code that shows or saves text
 * formats, and supplies the font lists and colour samples. The selection reader passes the format
 * of each touched fragment through the small accessors into one folded result, then looks at the
 * paragraphs for alignment. The two lists are built on first use and returned by reference, so
 * fonts installed later in the run do not show up in them.
 */
#include "designer/textstyle.h"

#include "document/labelobject.h"
#include "shell/fonts.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPixmap>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>

#include <algorithm>

QString charFontName(const QTextCharFormat &format)
{
    const QStringList families = format.fontFamilies().toStringList();
    return families.isEmpty() ? format.font().family() : families.first();
}

// pointSizeF returns -1 for a font sized in pixels, so the result is not always positive.
double charPointSize(const QTextCharFormat &format)
{
    return format.fontPointSize() > 0 ? format.fontPointSize() : format.font().pointSizeF();
}

// DemiBold and heavier count as bold. The markup knows only on and off, so a DemiBold run loads
// back as Bold.
bool charBold(const QTextCharFormat &format)
{
    return format.fontWeight() >= QFont::DemiBold;
}

// Replaces the whole family list with one entry, which charFontName then reads back.
void setCharFontName(QTextCharFormat &format, const QString &name)
{
    format.setFontFamilies(QStringList {name});
}

// Whatever is neither centred nor right counts as left, justified text included.
int alignmentCode(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignHCenter)
        return 2;
    if (alignment & (Qt::AlignRight | Qt::AlignTrailing))
        return 1;
    return 0;
}

// AlignAbsolute pins left and right to the physical sides; without it Qt swaps them in
// right-to-left paragraphs.
Qt::Alignment alignmentFromCode(int code)
{
    switch (code) {
    case 1:
        return Qt::AlignRight | Qt::AlignAbsolute;
    case 2:
        return Qt::AlignHCenter;
    default:
        return Qt::AlignLeft | Qt::AlignAbsolute;
    }
}

namespace {

// Folds one character format into the running result.
struct FormatFold
{
    SelectionFormat result;
    // Also tells readSelectionFormat, after its loop, that no fragment was found.
    bool first = true;

    // Once mixed, a style stays mixed, because 2 equals neither 0 nor 1. A current 1 stays 1 when
    // merged with true and becomes 2 with false.
    static int merge(int current, bool on) { return current == int(on) ? current : 2; }

    void add(const QTextCharFormat &format)
    {
        const QString name = charFontName(format);
        const double size = charPointSize(format);
        const qint32 color = colorValue(format.foreground().color());
        const bool bold = charBold(format);
        if (first) {
            first = false;
            result.fontName = name;
            result.pointSize = size;
            result.bold = bold;
            result.italic = format.fontItalic();
            result.underline = format.fontUnderline();
            result.strikeOut = format.fontStrikeOut();
            result.color = color;
            return;
        }
        // Comparisons are made with the first format added, whose values stay in the result. A
        // mixed size or colour thus still reports the first one.
        result.fontMixed |= name != result.fontName;
        // The tolerant comparison keeps tiny rounding differences from scaling from counting as
        // mixed.
        result.sizeMixed |= !qFuzzyCompare(size, result.pointSize);
        result.colorMixed |= color != result.color;
        result.bold = merge(result.bold, bold);
        result.italic = merge(result.italic, format.fontItalic());
        result.underline = merge(result.underline, format.fontUnderline());
        result.strikeOut = merge(result.strikeOut, format.fontStrikeOut());
    }
};

} // namespace

SelectionFormat readSelectionFormat(const QTextCursor &cursor)
{
    FormatFold fold;
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    const QTextDocument *document = cursor.document();
    if (start == end || !document) {
        fold.add(cursor.charFormat());
    } else {
        // Every fragment that shares a character with the selection counts.
        for (QTextBlock block = document->findBlock(start); block.isValid() && block.position() < end;
             block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                // Both ranges exclude their end: a fragment covering 0 to 5 does not count for a
                // selection that starts at 5.
                if (fragment.position() + fragment.length() <= start || fragment.position() >= end)
                    continue;
                fold.add(fragment.charFormat());
            }
        }
        // A selection over nothing but empty paragraphs meets no fragment, so the cursor's own
        // format stands in.
        if (fold.first)
            fold.add(cursor.charFormat());
    }
    if (document) {
        // Every paragraph an alignment would be given to: up to the one the selection
        // ends in.
        QTextBlock block = document->findBlock(start);
        // A selection that ends right at the start of a paragraph still includes that paragraph
        // here, though none of its characters are selected.
        const QTextBlock last = document->findBlock(end);
        if (block.isValid()) {
            fold.result.alignment = alignmentCode(block.blockFormat().alignment());
            while (block != last && (block = block.next()).isValid())
                fold.result.alignmentMixed
                    |= alignmentCode(block.blockFormat().alignment()) != fold.result.alignment;
        }
    }
    // Cleared only after the fold is complete, since add compares each further name with it.
    if (fold.result.fontMixed)
        fold.result.fontName.clear();
    return fold.result;
}

const QStringList &screenFontNames()
{
    static const QStringList names = [] {
        QStringList list = QFontDatabase::families();
        // Names of other systems' fonts that draw here through a substitute (굴림 …)
        // are offered too, so designs made there keep their names when reformatted.
        for (const QString &name : substitutedFontNames()) {
            // A name is offered only if one of its substitutes is already in the list. The list
            // grows during the loop, so a name added earlier can serve as a later one's
            // substitute.
            const QStringList substitutes = QFont::substitutes(name);
            if (std::any_of(substitutes.begin(), substitutes.end(),
                    [&](const QString &s) { return list.contains(s, Qt::CaseInsensitive); }))
                list.append(name);
        }
        // A name with substitutes may also be an installed family and then appears twice.
        list.removeDuplicates();
        std::sort(list.begin(), list.end(),
            [](const QString &a, const QString &b) { return QString::localeAwareCompare(a, b) < 0; });
        return list;
    }();
    return names;
}

const QStringList &fontSizeList()
{
    static const QStringList sizes {QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"),
        QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("10"),
        QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("14"), QStringLiteral("16"),
        QStringLiteral("18"), QStringLiteral("20"), QStringLiteral("22"), QStringLiteral("24"),
        QStringLiteral("26"), QStringLiteral("28"), QStringLiteral("30"), QStringLiteral("32"),
        QStringLiteral("36"), QStringLiteral("40"), QStringLiteral("48"), QStringLiteral("56"),
        QStringLiteral("62"), QStringLiteral("72")};
    return sizes;
}

QIcon colorSwatch(const QColor &color)
{
    QPixmap pixmap(16, 12);
    pixmap.fill(color);
    QPainter p(&pixmap);
    p.setPen(Qt::black);
    // A one-pixel outline extends one pixel beyond the given width and height, so 15 by 11 lands
    // on the last column and row of the 16 by 12 pixmap.
    p.drawRect(0, 0, 15, 11);
    return QIcon(pixmap);
}
