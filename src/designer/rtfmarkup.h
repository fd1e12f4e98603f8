#pragma once

#include <QString>
#include <QTextCharFormat>

class QTextDocument;

// The conversions between a text object's markup and the in-place editor's formatted
// text. The editor shows every size multiplied by the view scale; markup sizes are
// true sizes. Markup: lines separated by line feeds, each starting with its alignment
// digit (0 left, 1 right, 2 centre); "{&name,size,BIUS,colour}" starts a format run;
// "{#field}" and "{$…}" placeholders are plain text to the editor.

// The editor's character format of a run: true size x scale points.
QTextCharFormat editorCharFormat(const QString &fontName, double size, bool bold, bool italic, bool underline,
    bool strikeOut, qint32 color, double scale);

// The alignment code (0 left, 1 right, 2 centre) of a line's alignment digit.
int alignmentOfDigit(QChar digit);

// The alignment digit followed by the run header "{&name,size,BIUS,colour}" of the
// format, the size divided by the scale.
QString FormatHeader(const QTextCharFormat &format, int alignment, double scale);

// Replays the markup into the (emptied) document; defaultFormat is used when the
// markup is empty and until its first header. A cursor at the start of the document
// has the first run's format.
void LoadMarkup(
    QTextDocument *document, const QString &markup, double scale, const QTextCharFormat &defaultFormat);

// The document as markup: a header only where the format changes, no carriage returns,
// the alignment digit after every line feed. An empty document gives FormatHeader of
// the insertion format and the first paragraph's alignment.
QString RichToMarkup(const QTextDocument *document, double scale, const QTextCharFormat &insertionFormat);

// What the font bar applies to a whole object (wlConvText). Style values: 0 off,
// anything else on.
struct FontBarValues
{
    QString fontName;
    QString fontSize; // the size box's text
    int bold = 0;
    int italic = 0;
    int underline = 0;
    int strikeOut = 0;
    qint32 color = 0;
    int alignment = 0; // 0 left, 1 right, 2 centre
};

// Mask bits of the font bar's commands.
namespace FontMask {
inline constexpr int Name = 1;
inline constexpr int Size = 2;
inline constexpr int Bold = 4;
inline constexpr int Italic = 8;
inline constexpr int Underline = 16;
inline constexpr int StrikeOut = 32;
inline constexpr int Color = 64;
inline constexpr int Alignment = 128;
} // namespace FontMask

// Rewrites one field in every run header of the markup (and, for the alignment bit,
// the first character of every line). Empty markup stays empty.
QString ConvertTextMarkup(const QString &markup, int mask, const FontBarValues &values);

// The fields of a serial-number placeholder "{$fill,prefix,start,suffix,increment,
// digits}" as the serial-number dialog edits them. The start keeps its text ("001").
struct SerialNumberFields
{
    QString prefix;
    QString start = QStringLiteral("1");
    QString suffix;
    qint32 increment = 1;
    qint16 digits = 0;
    qint16 fillType = 0; // 0 no fill, 1 blanks, 2 zeros
};

// Reads a selected placeholder: longer than 4 characters, "{$" … "}" with no other "{".
bool ParseSerialPlaceholder(const QString &selected, SerialNumberFields *fields);
QString SerialPlaceholder(const SerialNumberFields &fields);
