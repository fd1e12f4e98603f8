#include "render/textmarkup.h"

#include "common/limits.h"
#include "render/renderstate.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>

double leadingNumber(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    const qsizetype start = i;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    bool digits = false;
    while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
        ++i;
        digits = true;
    }
    if (i < n && text[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
            ++i;
            digits = true;
        }
    }
    if (!digits)
        return 0;
    qsizetype end = i;
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        if (j < n && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-')))
            ++j;
        const qsizetype expStart = j;
        while (j < n && text[j].isDigit() && text[j].unicode() < 128)
            ++j;
        if (j > expStart)
            end = j;
    }
    bool ok = false;
    const double value = text.mid(start, end - start).toString().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

namespace {

float sizeValue(QStringView part)
{
    const double v = leadingNumber(part);
    // Beyond what a single holds the size means nothing; it counts as no size.
    if (std::fabs(v) > double(std::numeric_limits<float>::max()))
        return 0;
    return float(v);
}

qint32 colorPart(QStringView part)
{
    const double v = std::trunc(leadingNumber(part));
    if (v < double(std::numeric_limits<qint32>::min()) || v > double(std::numeric_limits<quint32>::max()))
        return 0;
    // 4294967295 and -1 are the same 32 bits.
    return qint32(quint32(qint64(v)));
}

} // namespace

void ReadRunHeader(QStringView header, TextRun &run)
{
    const QList<QStringView> parts = header.split(QLatin1Char(','));
    if (parts.size() > 0)
        run.FontName = parts[0].toString();
    if (parts.size() > 1)
        run.FontSize = sizeValue(parts[1]);
    if (parts.size() > 2) {
        const QStringView style = parts[2];
        run.Bold = style.size() > 0 && style[0] == QLatin1Char('B');
        run.Italic = style.size() > 1 && style[1] == QLatin1Char('I');
        run.Underline = style.size() > 2 && style[2] == QLatin1Char('U');
        run.StrikeOut = style.size() > 3 && style[3] == QLatin1Char('S');
    }
    if (parts.size() > 3)
        run.RunColor = colorPart(parts[3]);
}

namespace {
qsizetype *g_labelRoom = nullptr;

// The run a header starts. A design repeats its few headers on every label of a job,
// so each is read once.
TextRun runHeader(QStringView header)
{
    thread_local QHash<QString, TextRun> known;
    const auto found = known.constFind(header.toString());
    if (found != known.constEnd())
        return *found;
    TextRun run;
    ReadRunHeader(header, run);
    if (known.size() >= 256)
        known.clear();
    known.insert(header.toString(), run);
    return run;
}
} // namespace

LabelTextBudget::LabelTextBudget() : m_room(Limits::MaxLabelTextChars), m_outer(g_labelRoom)
{
    g_labelRoom = &m_room;
}

LabelTextBudget::~LabelTextBudget()
{
    g_labelRoom = m_outer;
}

qsizetype *LabelTextBudget::current()
{
    return g_labelRoom;
}

int ParseTextRuns(const QString &text, QList<TextRun> &runs)
{
    runs.clear();
    const MergeSource &merge = mergeSource();
    const qsizetype n = text.size();
    // Past this position there is no "}" at all, so no opener from there on closes.
    qsizetype noCloseFrom = n;
    TextRun *current = nullptr;
    // What the label may still show: a list value or a serial number of any length,
    // however often repeated and in however many objects, keeps the layout's work bounded.
    qsizetype *labelRoom = LabelTextBudget::current();
    qsizetype room = labelRoom ? *labelRoom : Limits::MaxLabelTextChars;
    auto append = [&](QStringView piece) {
        if (!current)
            return;
        qsizetype take = std::min(piece.size(), room);
        // A character is never cut in half.
        if (take > 0 && take < piece.size() && piece[take - 1].isHighSurrogate())
            --take;
        current->RunText += piece.left(take);
        room = take < piece.size() ? 0 : room - take;
    };

    qsizetype i = 0;
    while (i < n && room > 0) {
        const QChar c = text[i];
        const QChar next = i + 1 < n ? text[i + 1] : QChar();
        const bool opener = c == QLatin1Char('{')
            && (next == QLatin1Char('&') || next == QLatin1Char('#') || next == QLatin1Char('$'));
        if (opener && i + 2 <= noCloseFrom) {
            const qsizetype close = text.indexOf(QLatin1Char('}'), i + 2);
            if (close < 0) {
                noCloseFrom = i + 2;
            } else {
                const QStringView inner = QStringView(text).mid(i + 2, close - i - 2);
                if (next == QLatin1Char('&')) {
                    // Past the most runs a text is drawn with, the text goes on in the
                    // last run's font.
                    if (runs.size() < Limits::MaxTextRuns) {
                        runs.append(runHeader(inner));
                        current = &runs.last();
                    }
                } else if (current) {
                    // Placeholders ahead of the first run have nowhere to go.
                    append(next == QLatin1Char('#') ? merge.FieldText(inner.toString())
                                                    : merge.SerialText(inner.toString()));
                }
                i = close + 1;
                continue;
            }
        }
        // Text, a "{" that opens nothing, or an opener that never closes.
        const qsizetype length = c.isHighSurrogate() && next.isLowSurrogate() ? 2 : 1;
        append(QStringView(text).mid(i, length));
        i += length;
    }
    if (labelRoom)
        *labelRoom = room;
    return int(runs.size()) - 1;
}
