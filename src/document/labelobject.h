#pragma once

#include "document/labelpicture.h"

#include <QColor>
#include <QString>

// Object kinds; a LabelObject's Type holds the code.
enum class ObjectType : qint16 {
    Text = 1, // also serial numbers and date/time stamps
    Picture = 2,
    Barcode = 3,
    Rectangle = 4,
    RoundedRectangle = 5,
    Ellipse = 6,
    Line = 7,
};

// Colours are 32-bit values with red in the lowest byte, then green, then blue.
inline constexpr qint32 WhiteColor = 16777215;
inline constexpr qint32 BlackColor = 0;
QColor colorFromValue(qint32 value);
qint32 colorValue(const QColor &color);

// One object of a label. Boxes are twips at 100 % from the label's top-left corner.
//
// Type-specific fields:
//   text     Cont markup; Tag rotation in degrees (counter-clockwise); Tag2 non-zero =
//            wrap at the box width; Tag3 vertical alignment 0 top, 1 middle, 2 bottom,
//            3 spread
//   picture  Cont list field name (Tag2 1, 2); Pic the embedded picture (Tag2 0);
//            Tag fit 0 stretch, 1 natural size, 2 keep proportions, +100 never printed;
//            Tag2 source 0 Pic, 1 field with picture data, 2 field with a file path
//   barcode  Cont "font,size,data"; Tag type code (BarcodeTypes); Tag2 bits 1 text,
//            2 first option, 4 second option; Tag3 kept unchanged
//   shapes   Cont corner ratio in percent (rounded rectangle only); Tag 0 free,
//            1 square/circle, 2 filled, 3 filled square/circle; Tag2 line width in
//            device pixels; Tag3 pen style (0 solid); ColorF line, ColorB fill
//   line     Tag direction 0 top-left to bottom-right, 1 top-right to bottom-left,
//            2 horizontal along the top, 3 vertical along the left; Tag2, Tag3 as shapes
struct LabelObject
{
    qint16 Type = 0;
    float Top = 0;
    float Left = 0;
    float Width = 0;
    float Height = 0;
    qint32 ColorB = WhiteColor; // fill
    qint32 ColorF = BlackColor; // line
    QString Cont;
    LabelPicture Pic;
    qint16 Tag = 0;
    float Tag2 = 0;
    float Tag3 = 0;
    bool Selected = false; // in the designer's multiple selection; memory only

    ObjectType type() const { return ObjectType(Type); }
    void setType(ObjectType t) { Type = qint16(t); }
    bool is(ObjectType t) const { return Type == qint16(t); }
};

// The content of a barcode: font name, font size in whole points and data. Only the
// first two commas separate; the data may hold more.
struct BarcodeContent
{
    QString fontName;
    int fontSize = 0;
    QString data;
};
BarcodeContent splitBarcodeContent(const QString &cont);
QString joinBarcodeContent(const BarcodeContent &content);
