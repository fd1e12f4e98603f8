#pragma once

#include <QByteArray>
#include <QtEndian>

#include <initializer_list>

// Small metafiles as Windows programs write them: a white background with a red
// square over the middle half (25..75 of 100 units).
namespace MetafileFixtures {

inline void le16(QByteArray &b, quint16 v)
{
    char d[2];
    qToLittleEndian(v, d);
    b.append(d, 2);
}
inline void le32(QByteArray &b, quint32 v)
{
    char d[4];
    qToLittleEndian(v, d);
    b.append(d, 4);
}

// One metafile record: its size in words, its function and its parameters.
inline void wmfRecord(QByteArray &records, quint16 function, std::initializer_list<quint16> params)
{
    le32(records, quint32(3 + params.size()));
    le16(records, function);
    for (quint16 p : params)
        le16(records, p);
}

// The records behind a metafile header naming how many objects they create; with a
// positive unitsPerInch the 22-byte placeable header giving the bounds (0, 0, extent,
// extent) and units comes first.
inline QByteArray wmfFile(
    const QByteArray &records, quint16 objects, quint16 extent = 0, quint16 unitsPerInch = 0)
{
    QByteArray header;
    le16(header, 1); // memory metafile
    le16(header, 9); // header words
    le16(header, 0x0300);
    le32(header, quint32((18 + records.size()) / 2));
    le16(header, objects);
    le32(header, 8); // largest record, words
    le16(header, 0);

    QByteArray out;
    if (unitsPerInch > 0) {
        QByteArray p;
        le32(p, 0x9AC6CDD7u);
        le16(p, 0); // handle
        le16(p, 0); // left
        le16(p, 0); // top
        le16(p, extent); // right
        le16(p, extent); // bottom
        le16(p, unitsPerInch);
        le32(p, 0);
        quint16 sum = 0;
        for (int i = 0; i < 20; i += 2)
            sum ^= qFromLittleEndian<quint16>(p.constData() + i);
        le16(p, sum);
        out = p;
    }
    return out + header + records;
}

// A Windows metafile; with placeable the 22-byte header giving its bounds and units.
inline QByteArray wmfRedSquare(bool placeable)
{
    QByteArray records;
    wmfRecord(records, 0x020B, {0, 0}); // SETWINDOWORG y, x
    wmfRecord(records, 0x020C, {100, 100}); // SETWINDOWEXT y, x
    wmfRecord(records, 0x02FC, {0, 0x00FF, 0x0000, 0}); // CREATEBRUSHINDIRECT solid, COLORREF red
    wmfRecord(records, 0x012D, {0}); // SELECTOBJECT brush
    wmfRecord(records, 0x02FA, {5, 0, 0, 0, 0}); // CREATEPENINDIRECT PS_NULL
    wmfRecord(records, 0x012D, {1}); // SELECTOBJECT pen
    wmfRecord(records, 0x041B, {75, 75, 25, 25}); // RECTANGLE bottom, right, top, left
    wmfRecord(records, 0x0000, {}); // end of file
    return wmfFile(records, 2, 100, placeable ? 96 : 0);
}

// An enhanced metafile of 100 x 100 device units.
inline QByteArray emfRedSquare()
{
    QByteArray records;
    // EMR_CREATEBRUSHINDIRECT: handle 1, solid red.
    le32(records, 39);
    le32(records, 24);
    le32(records, 1);
    le32(records, 0);
    le32(records, 0x000000FF);
    le32(records, 0);
    // EMR_SELECTOBJECT brush, then the stock null pen.
    le32(records, 37);
    le32(records, 12);
    le32(records, 1);
    le32(records, 37);
    le32(records, 12);
    le32(records, 0x80000008u);
    // EMR_RECTANGLE.
    le32(records, 43);
    le32(records, 24);
    le32(records, 25);
    le32(records, 25);
    le32(records, 75);
    le32(records, 75);
    // EMR_EOF.
    le32(records, 14);
    le32(records, 20);
    le32(records, 0);
    le32(records, 16);
    le32(records, 20);

    QByteArray h;
    le32(h, 1); // EMR_HEADER
    le32(h, 88);
    for (quint32 v : {0u, 0u, 99u, 99u}) // bounds, device units
        le32(h, v);
    for (quint32 v : {0u, 0u, 2645u, 2645u}) // frame, 1/100 mm (100 px at 96 dpi)
        le32(h, v);
    le32(h, 0x464D4520u); // " EMF"
    le32(h, 0x00010000u);
    le32(h, quint32(88 + records.size()));
    le32(h, 6); // records
    le16(h, 2); // handles
    le16(h, 0);
    le32(h, 0); // description
    le32(h, 0);
    le32(h, 0); // palette
    le32(h, 1024); // device pixels
    le32(h, 768);
    le32(h, 271); // device millimetres (96 dpi)
    le32(h, 203);
    return h + records;
}

} // namespace MetafileFixtures
