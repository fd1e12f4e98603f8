#pragma once

#include <QFont>
#include <QString>

// The designer's default text font: the format of new text and of the text editor.
// Kept in the settings store (section "View") between runs.
struct DefaultTextFont
{
    QString name = QStringLiteral("바탕체");
    int size = 12; // points
    qint32 style = 0; // bits: 2 bold, 4 italic, 8 underline, 16 strikethrough
    qint32 color = 0; // red in the lowest byte

    enum StyleBit : qint32 { Bold = 2, Italic = 4, Underline = 8, Strikethrough = 16 };

    bool bold() const { return style & Bold; }
    bool italic() const { return style & Italic; }
    bool underline() const { return style & Underline; }
    bool strikethrough() const { return style & Strikethrough; }
    static qint32 styleBits(bool bold, bool italic, bool underline, bool strikethrough);

    // The font at a size of size x scale points.
    QFont font(double scale = 1.0) const;

    static DefaultTextFont read();
    void write() const;
};
