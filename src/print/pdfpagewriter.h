#pragma once

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <vector>

class QFont;
class QGlyphRun;
class QIODevice;
class QPainterPath;

// A PDF written page by page without a painter, for output that is many pages of
// plain text, rules and filled boxes (a list printed as a table). Each page is
// compressed and written as soon as it ends, so memory stays flat however many pages
// follow; the fonts are written at the end, each as a subset of the glyphs drawn.
//
// Why not QPdfWriter: it positions every glyph with an operator of its own and
// compresses the long streams that makes, which is most of the time of a long run.
// Here a run of glyphs is one string drawn with the font's own advances, adjusted only
// where the run's positions differ from them.
//
// Drawing coordinates are device pixels at the writer's resolution, from the page's
// top left corner, y downwards — what a QPainter on a QPdfWriter of that resolution
// uses. Text is written as text: TrueType fonts are embedded (subset, glyph numbers
// kept) with a map from every glyph drawn to the characters it was drawn for, so the
// text copies and searches as typed, blanks included. Glyphs of a font with other
// outlines (CFF) are drawn as filled outlines.
class PdfPageWriter
{
public:
    // out stays owned by the caller and must be open for writing. pageSizeMm is the
    // page as it lies.
    PdfPageWriter(QIODevice *out, const QSizeF &pageSizeMm, int resolution, const QString &title);
    ~PdfPageWriter();

    bool beginPage();
    bool endPage();
    // Writes the fonts, the page tree and the cross-reference table. false when any
    // write failed.
    bool finish();
    bool failed() const { return m_failed; }
    int pages() const { return int(m_pageObjects.size()); }

    // Drawing on the current page.
    void fillRect(const QRectF &rect, const QColor &color);
    // A line of the given width with flat ends; dashes (on, off, … in device pixels)
    // make it dashed.
    void strokeLine(const QPointF &from, const QPointF &to, double width, const QColor &color,
        const QList<double> &dashes = {});
    // What follows is cut at the rectangle until popClip().
    void pushClip(const QRectF &rect);
    void popClip();
    // A glyph run with its origin (the baseline's left end) at origin. text is what the
    // glyphs show, for the text map: when it has as many characters as the run has
    // glyphs, glyph i shows character i; else each glyph shows the character the font
    // gives it on its own.
    // requested is the font the text was asked for: where its face lacks the bold or
    // italic asked for, the glyphs are emboldened or slanted as Qt does on paper.
    void drawGlyphRun(const QPointF &origin, const QGlyphRun &run, const QString &text, const QColor &color,
        const QFont *requested = nullptr);
    // Text in a font (laid out by Qt, with fallback fonts for characters the font
    // lacks), its baseline's left end at origin. The font must be resolved for this
    // writer's resolution (QFont(font, device) with a device of that resolution).
    void drawText(const QPointF &origin, const QString &text, const QFont &font, const QColor &color);

    // Whether the font's glyphs are written as text (TrueType outlines); others are
    // drawn as outlines.
    static bool embeds(const QRawFont &font);
    // The TrueType font program holding only the given glyphs (with the glyphs their
    // composites are made of and glyph 0); every other glyph is empty, so glyph
    // numbers stay as they are. Empty when the font has no TrueType outlines.
    static QByteArray subsetTrueType(const QRawFont &font, const QList<quint32> &glyphs);

private:
    struct Font;
    Font &fontFor(const QRawFont &raw);
    void write(const QByteArray &bytes);
    void flushOut();
    int newObject();
    void beginObject(int id);
    void writeStream(int id, const QByteArray &data, const QByteArray &extraKeys = {});
    void writeFont(Font &font);
    void color(const QColor &color, bool fill);
    void drawRun(const QPointF &origin, const QGlyphRun &run, const QString &text, bool oneToOne,
        const QColor &color, const QFont *requested);
    void fillOutlines(const QPointF &origin, const QGlyphRun &run, const QColor &color);
    void pathOps(const QPainterPath &path);

    QIODevice *m_out;
    QByteArray m_buffer; // bytes on their way to m_out
    qint64 m_written = 0;
    bool m_failed = false;
    double m_scale; // points per device pixel
    QSizeF m_pagePoints;
    QString m_title;
    std::vector<qint64> m_offsets; // per object number (index 0 unused)
    std::vector<int> m_pageObjects;
    int m_pagesObject;
    int m_resourcesObject;
    QByteArray m_page; // the content of the page being drawn
    bool m_inPage = false;
    QByteArray m_fillColor; // the fill colour set on the page (empty: none yet)
    QByteArray m_strokeColor;
    int m_clipDepth = 0;
    std::vector<std::unique_ptr<Font>> m_fonts;
    QList<QPair<QRawFont, Font *>> m_recentFonts; // a QRawFont compares by its engine
    QHash<QByteArray, Font *> m_fontsByKey;
};
