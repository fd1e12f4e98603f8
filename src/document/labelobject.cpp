/*
 * Converts label values between stored and working form: colours as packed integers, barcode
 * content as one comma-separated string.
 */
#include "document/labelobject.h"

#include <algorithm>
#include <cmath>

QColor colorFromValue(qint32 value)
{
    const quint32 v = quint32(value);
    // The top byte is ignored, so 16711680 (0xFF0000) gives opaque blue.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

qint32 colorValue(const QColor &color)
{
    const QColor rgb = color.toRgb();
    // Alpha is dropped and the top byte stays zero, so the result is never negative.
    return qint32(quint32(rgb.red()) | (quint32(rgb.green()) << 8) | (quint32(rgb.blue()) << 16));
}

BarcodeContent splitBarcodeContent(const QString &cont)
{
    BarcodeContent content;
    const qsizetype first = cont.indexOf(QLatin1Char(','));
    if (first < 0) {
        content.fontName = cont;
        return content;
    }
    content.fontName = cont.left(first);
    const qsizetype second = cont.indexOf(QLatin1Char(','), first + 1);
    // "F,10.5,A,B" yields size text "10.5", stored as 10, and data "A,B".
    const QString size = second < 0 ? cont.mid(first + 1) : cont.mid(first + 1, second - first - 1);
    // A number, whole or not ("10.5" from other programs), rounded to whole points with
    // halves to the even neighbour; anything else is no size.
    bool ok = false;
    const double points = size.trimmed().toDouble(&ok);
    // The clamp must precede the cast, since converting an out-of-range double to int is
    // undefined.
    if (ok && std::isfinite(points))
        content.fontSize = int(std::nearbyint(std::clamp(points, -32768.0, 32767.0)));
    if (second >= 0)
        content.data = cont.mid(second + 1);
    return content;
}

QString joinBarcodeContent(const BarcodeContent &content)
{
    // A comma in fontName would be taken for the first separator when split again.
    return content.fontName + QLatin1Char(',') + QString::number(content.fontSize) + QLatin1Char(',')
        + content.data;
}
