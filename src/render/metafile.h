#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>

class QPainter;

// Windows metafiles (WMF, placeable or not) and enhanced metafiles (EMF), as the
// Windows program wrote them into picture columns. They are played into SVG (libwmf,
// libemf2svg) and painted with Qt Svg, so they stay vectors on the printer.
namespace Metafile {

enum class Format { None, Wmf, Emf };

Format detectFormat(const QByteArray &fileImage);
inline bool isMetafile(const QByteArray &fileImage)
{
    return detectFormat(fileImage) != Format::None;
}

// The metafile played into an SVG document; empty when it cannot be played (error
// receives a Korean description then).
QByteArray toSvg(const QByteArray &fileImage, QString *error = nullptr);

// Whether the metafile plays (the result is kept, so a later draw costs nothing).
bool isPlayable(const QByteArray &fileImage);

// Plays the metafile stretched into target (the painter's coordinates). False when
// it cannot be played; nothing is drawn then.
bool draw(QPainter &painter, const QRectF &target, const QByteArray &fileImage);

// The metafile drawn into an image of the given size over background.
QImage toImage(const QByteArray &fileImage, const QSize &size, const QColor &background = Qt::white);

} // namespace Metafile
