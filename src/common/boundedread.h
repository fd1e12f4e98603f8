#pragma once

#include <QByteArray>
#include <QIODevice>

#include <algorithm>

// Reads an open file whole, but never more than limit bytes. A file whose size says it
// holds more is refused before a byte is read; one without a size of its own (a pipe, a
// device) is read in pieces and refused once it passes the limit. On refusal out is
// empty and size (when asked) tells how much the file held at least.
inline bool readAtMost(QIODevice &file, qint64 limit, QByteArray *out, qint64 *size = nullptr)
{
    out->clear();
    const qint64 known = file.isSequential() ? 0 : file.size();
    auto refuse = [&](qint64 atLeast) {
        out->clear();
        if (size)
            *size = atLeast;
        return false;
    };
    if (known > limit)
        return refuse(known);
    constexpr qint64 Piece = 1024 * 1024;
    if (known > 0)
        out->reserve(known);
    for (;;) {
        const QByteArray piece = file.read(std::min(Piece, limit + 1 - out->size()));
        if (piece.isEmpty())
            break;
        out->append(piece);
        if (out->size() > limit)
            return refuse(out->size());
    }
    if (size)
        *size = out->size();
    return true;
}
