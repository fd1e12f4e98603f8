/*
 * Carries the default text font between the settings store and a QFont, and packs four flags into
 * the style bits. write stores all four values at once, so a partly filled value replaces the rest
 * too.
 */
#include "designer/defaultfont.h"

#include "shell/settings.h"

#include <algorithm>

qint32 DefaultTextFont::styleBits(bool bold, bool italic, bool underline, bool strikethrough)
{
    return (bold ? Bold : 0) | (italic ? Italic : 0) | (underline ? Underline : 0)
        | (strikethrough ? Strikethrough : 0);
}

QFont DefaultTextFont::font(double scale) const
{
    QFont f(name);
    // The floor keeps the size positive, as setPointSizeF requires: 12 at scale 0.05 gives 0.6 and
    // becomes 1.
    f.setPointSizeF(std::max(1.0, size * scale));
    f.setBold(bold());
    f.setItalic(italic());
    f.setUnderline(underline());
    f.setStrikeOut(strikethrough());
    return f;
}

DefaultTextFont DefaultTextFont::read()
{
    DefaultTextFont f;
    f.name = Setting::defaultFontName();
    f.size = Setting::defaultFontSize();
    f.style = Setting::defaultFontStyle();
    f.color = Setting::defaultFontColor();
    return f;
}

void DefaultTextFont::write() const
{
    Setting::setDefaultFontName(name);
    Setting::setDefaultFontSize(size);
    Setting::setDefaultFontStyle(style);
    Setting::setDefaultFontColor(color);
}
