#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>
#include <QTextCursor>

// Formats of the in-place text editor and of the font bar, shared by the designer and
// the text property dialog. The editor shows text at its true size x the view scale;
// paragraph alignment codes are 0 left, 1 right, 2 centre.

// The designer's scratch style holder: the colour to give a whole object, and what the
// text property dialog leaves when no editor is open.
struct TextStyleHolder
{
    int Align = 0; // 0 left, 1 right, 2 centre
    QString FontName;
    bool FontBold = false;
    bool FontItalic = false;
    bool FontUnderline = false;
    bool FontStrikethru = false;
    QString Tag; // the size in points, as text
    qint32 ForeColor = 0; // red in the lowest byte
    // The font bar bits (FontMask) of the values the text property dialog set; the
    // others are not to be applied.
    int SetMask = 0;
};

// The format of the editor's selection (or of the caret when nothing is selected).
// Style values: 0 off, 1 on, 2 mixed.
struct SelectionFormat
{
    QString fontName;
    bool fontMixed = false;
    double pointSize = 0; // as the editor shows it
    bool sizeMixed = false;
    int bold = 0;
    int italic = 0;
    int underline = 0;
    int strikeOut = 0;
    qint32 color = 0; // red in the lowest byte
    bool colorMixed = false;
    int alignment = 0; // of the paragraph where the selection starts
    bool alignmentMixed = false; // the paragraphs the selection touches differ
};

SelectionFormat readSelectionFormat(const QTextCursor &cursor);

int alignmentCode(Qt::Alignment alignment);
Qt::Alignment alignmentFromCode(int code);

// The font name of a character format (the first of its families).
QString charFontName(const QTextCharFormat &format);
// Its size in points (the font's when the format sets none) and whether it is bold.
double charPointSize(const QTextCharFormat &format);
bool charBold(const QTextCharFormat &format);
void setCharFontName(QTextCharFormat &format, const QString &name);

// The installed screen fonts, sorted; the first call reads them.
const QStringList &screenFontNames();
// The sizes of the font size lists: 4 … 72.
const QStringList &fontSizeList();

// The small framed colour sample of the colour lists.
QIcon colorSwatch(const QColor &color);
