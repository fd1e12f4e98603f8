/*
 * Turns field and serial placeholders into the text a label shows or a barcode encodes. Label text
 * and barcodes both read fields through fieldValue() and format them with valueText(), so a value
 * looks the same in either; they differ in what happens when the read fails. Serial numbers are
 * computed from the definition and an index each time, with no counter kept here. The index comes
 * from the shared mergeState(), which this code only reads, so it must be set before a label is
 * drawn.
 */
#include "fieldmerge.h"

#include "common/limits.h"
#include "document/designdocument.h"
#include "document/engine/recordset.h"
#include "render/textmarkup.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

MergeState &mergeState()
{
    static MergeState state;
    return state;
}

namespace {
// A number read from the beginning of a text: any white space before it skipped, then
// as the markup reads numbers; no number at all is 0.
double leadingValue(const QString &text)
{
    return leadingNumber(QStringView(text).trimmed());
}

// The shortest decimal text of a number: no group separators, a fraction only when
// there is one, an exponent for very large or very small values.
QString shortestText(double v)
{
    if (v == 0)
        return QStringLiteral("0");
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 gives "0.3".
    QString t = QString::number(v, 'g', 15);
    t.replace(QLatin1Char('e'), QLatin1Char('E'));
    return t;
}
} // namespace

// The number is start + increment * index, padded and then put between prefix and suffix.
// "2,A,8,-X,1,4" at index 2 gives 8 + 1 * 2 = 10, filled to "0010", so "A0010-X". Parts missing at
// the end count as empty text or 0.
QString SerialValue(const QString &definition, int index)
{
    const QStringList parts = definition.split(QLatin1Char(','));
    auto part = [&](int i) { return i < parts.size() ? parts.at(i) : QString(); };
    const QString fill = part(0).trimmed();
    // The increment loses its fraction, so 1.9 counts in ones; the start value keeps its own.
    const double increment = std::trunc(leadingValue(part(4)));
    // The length is a 16-bit value; a larger one fills no further.
    const int length = int(std::clamp(std::trunc(leadingValue(part(5))), 0.0, double(Limits::MaxSerialLength)));
    const double n = leadingValue(part(2)) + increment * double(index);
    QString t = shortestText(n);
    const double fillType = leadingValue(fill);
    // The length covers the number alone, without prefix and suffix, and a longer number is never
    // cut. Fill type 1 pads with spaces, any other non-zero type with zeros.
    if (fillType != 0 && t.size() < length)
        t = QString(length - t.size(), fillType == 1 ? QLatin1Char(' ') : QLatin1Char('0')) + t;
    return part(1) + t + part(3);
}

QStringList DesignFieldNames(const DesignDocument &design)
{
    QStringList names;
    for (const LabelObject &obj : design.Objects) {
        if (obj.Type != qint16(ObjectType::Text))
            continue;
        const QString &cont = obj.Cont;
        // The search goes on just after the opener, not after the closing brace, so "{#a{#b}"
        // yields both "a{#b" and "b".
        for (qsizetype at = cont.indexOf(QLatin1String("{#")); at >= 0;
             at = cont.indexOf(QLatin1String("{#"), at + 2)) {
            const qsizetype close = cont.indexOf(QLatin1Char('}'), at + 2);
            if (close < 0)
                break; // an opener without its brace names no field
            const QString name = cont.mid(at + 2, close - at - 2);
            if (!names.contains(name))
                names << name;
        }
    }
    return names;
}

bool FieldMerge::fieldValue(const QString &name, QVariant *value) const
{
    const Recordset *rs = m_list ? m_list->currentRecord() : nullptr;
    if (!rs || !rs->hasCurrent())
        return false;
    int index = -1;
    if (m_list->DBType() == 1)
        index = int(m_list->AveryFieldNames().indexOf(name));
    else
        index = rs->fieldIndex(name);
    // Catches a name that was not found (-1) and a display name whose position lies beyond the
    // record's fields.
    if (index < 0 || index >= rs->fieldCount())
        return false;
    *value = rs->value(index);
    // The value is already stored when the read reports an error, so callers must go by the
    // result, not by the value.
    return rs->lastError().ok();
}

static QString valueText(const QVariant &v)
{
    // A null field is a successful read with empty text, unlike a field that cannot be read.
    if (!v.isValid() || v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Float:
    case QMetaType::Double: return shortestText(v.toDouble());
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // A time of exactly midnight is taken as a plain date and left out.
        return dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("yyyy-MM-dd"))
                                        : dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    default: return v.toString();
    }
}

QString FieldMerge::FieldText(const QString &name) const
{
    // While designing without the data view, the field's name stands in for its value.
    if (!renderState().MergeMode && !mergeState().dataView)
        return name;
    QVariant v;
    if (!fieldValue(name, &v))
        return QStringLiteral("데이타 없음");
    return valueText(v);
}

QString FieldMerge::SerialText(const QString &definition) const
{
    // Outside a merge the serial number shows its start value.
    return SerialValue(definition, renderState().MergeMode ? mergeState().SerialIndex : 0);
}

const Recordset *FieldMerge::currentRecord() const
{
    return m_list ? m_list->currentRecord() : nullptr;
}

std::optional<QString> FieldMerge::barcodeData(const QString &data) const
{
    if (data.startsWith(QLatin1String("{#"))) {
        const qsizetype close = data.indexOf(QLatin1Char('}'));
        // The brace's index counts the two opener characters, hence close - 2: in "{#Code}" it is
        // 6, which leaves 4 characters. Without a brace, -1 takes the rest; text after the brace
        // is dropped.
        const QString name = data.mid(2, close < 0 ? -1 : close - 2);
        QVariant v;
        if (!fieldValue(name, &v))
            return std::nullopt;
        return valueText(v);
    }
    if (data.startsWith(QLatin1String("{$"))) {
        const qsizetype close = data.indexOf(QLatin1Char('}'));
        return SerialValue(data.mid(2, close < 0 ? -1 : close - 2), mergeState().SerialIndex);
    }
    return data;
}
