/*
 * Builds the text of search and filter conditions from a field, an operator and what the user
 * typed, and takes a stored filter apart into lines again. findCondition and filterLine follow one
 * path: the field type decides whether the value becomes a quoted text or has to pass typedValue
 * as a number or a date. splitFilter and removeLine work on the finished text and look for the
 * capital AND and OR that filterLine writes. Nothing is kept between calls except the number
 * pattern and the stored length, each worked out once.
 */
#include "listmanager/findfilter.h"

#include "document/designfile.h"
#include "document/engine/jetsql.h"

#include <QDate>
#include <QRegularExpression>

namespace FindFilter {

namespace {

bool isNumberType(FieldType type)
{
    switch (type) {
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long:
    case FieldType::Currency:
    case FieldType::Single:
    case FieldType::Double:
    case FieldType::Decimal:
        return true;
    default:
        return false;
    }
}

// Fields whose values are compared as text (the engine's text and memo fields, and the
// kinds a condition cannot write any other way).
bool isTextType(FieldType type)
{
    // Boolean is neither a number nor a text here, so its value goes through numberLiteral: -1 is
    // taken, the word true is refused.
    return !isNumberType(type) && type != FieldType::Date && type != FieldType::Boolean;
}

// A number as the engine reads one: digits with an optional point, exponent and sign.
bool numberLiteral(const QString &typed, QString *out)
{
    // A digit is needed on at least one side of the point: 12, 12. and .5 pass, a lone point or
    // 1,200 does not. The whole trimmed text must match, so nothing can follow the number into the
    // condition.
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    const QString t = typed.trimmed();
    if (!number.match(t).hasMatch())
        return false;
    *out = t;
    return true;
}

// A date as the user types it here (year first, as Korean dates are written), or a date
// literal of the engine as it stands ("#03-05-2001#"), written as the engine's literal
// with the month first and four digits of the year, so no century is guessed.
bool dateLiteral(const QString &typed, QString *out)
{
    const QString t = typed.trimmed();
    // Exactly two # signs, as the first and the last character: #1-2-2001# OR #1-3-2001# also
    // begins and ends with one but counts four, and the next test refuses it. The size test keeps
    // out a bare ##.
    if (t.size() > 2 && t.startsWith(QLatin1Char('#')) && t.endsWith(QLatin1Char('#'))
        && t.count(QLatin1Char('#')) == 2) {
        *out = t;
        return true;
    }
    if (t.contains(QLatin1Char('#')))
        return false;
    // The first format that fits the whole text wins: 2001-3-5, 2001.3.5 and 20010305 all become
    // #03-05-2001#.
    for (const char *format : {"yyyy-M-d", "yyyy.M.d", "yyyy/M/d", "yyyyMMdd", "yyyy-M-d h:m:s", "yyyy-M-d h:m"}) {
        const QDateTime dt = QDateTime::fromString(t, QLatin1String(format));
        if (dt.isValid()) {
            *out = QLatin1Char('#') + dt.date().toString(QStringLiteral("MM-dd-yyyy")) + QLatin1Char('#');
            return true;
        }
    }
    return false;
}

// The value of a number or date field, or the reason it is none.
bool typedValue(const QString &field, FieldType type, const QString &text, QString *value, QString *failure)
{
    // Every type but Date is read as a number, so the callers test isTextType first. On failure
    // the value is left untouched.
    const bool ok = type == FieldType::Date ? dateLiteral(text, value) : numberLiteral(text, value);
    if (!ok && failure)
        *failure = wrongTypeMessage(field);
    return ok;
}

QString bare(const QString &field)
{
    // "[이름]" → 이름, for the message
    QString name = field;
    // A ] inside the brackets is written doubled, so [a]]b] becomes a]b. A name without both
    // brackets comes back as it is.
    if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
        name = name.mid(1, name.size() - 2).replace(QLatin1String("]]"), QLatin1String("]"));
    return name;
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// The conjunction that starts at i, as a whole word: 3 for AND, 2 for OR, 0 for none.
int conjunctionAt(const QString &text, qsizetype i)
{
    int length = 0;
    if (QStringView(text).mid(i).startsWith(QLatin1String("AND")))
        length = 3;
    else if (QStringView(text).mid(i).startsWith(QLatin1String("OR")))
        length = 2;
    if (length == 0)
        return 0;
    // A letter, digit or underscore on either side makes it part of a longer word: the OR in ORDER
    // or in FLD_OR is no conjunction.
    if (i > 0 && isWordChar(text.at(i - 1)))
        return 0;
    if (i + length < text.size() && isWordChar(text.at(i + length)))
        return 0;
    return length;
}

} // namespace

QString fieldName(int dbType, int index, const QString &name)
{
    return dbType == 1 ? QStringLiteral("FLD") + QString::number(index + 1) : name;
}

QString fieldReference(int dbType, int index, const QString &name)
{
    return JetSql::bracketName(fieldName(dbType, index, name));
}

QString quoted(const QString &text)
{
    QString t = text;
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

QString likeLiteral(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        // A ] needs no class of its own, because it has a meaning only after an opening [, and a
        // typed [ is itself enclosed: 5*[a] becomes 5[*][[]a].
        if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('#') || c == QLatin1Char('['))
            out += QLatin1Char('[') + c + QLatin1Char(']');
        else
            out += c;
    }
    return out;
}

int storedLength()
{
    // Looked up on the first call only, from the size of the DataFilter field in the design file's
    // table; 0 when the table has no such field.
    static const int length = [] {
        for (const FieldDef &f : DesignFile::labelSettingTable().fields)
            if (f.name == QLatin1String("DataFilter"))
                return f.size;
        return 0;
    }();
    return length;
}

QString tooLongMessage()
{
    return QStringLiteral("레코드 선택 조건이 너무 깁니다. 디자인 파일에는 조건을 %1자까지 저장할 수 있습니다.")
        .arg(storedLength());
}

QString wrongTypeMessage(const QString &fieldName)
{
    return QStringLiteral("'") + fieldName + QStringLiteral("' 필드의 데이터 형식이 다릅니다.");
}

bool findCondition(const QString &field, FieldType type, FindOp op, const QString &text, QString *condition,
    QString *failure)
{
    // Indexed by FindOp, so the order must follow the enum. The last entry serves Containing for
    // numbers and dates; a text builds its LIKE instead.
    const char *const operators[] = {"=", "<=", ">=", "="};
    const QString oper = QLatin1String(operators[int(op)]);
    QString value;
    if (isTextType(type)) {
        // The outer stars are added after likeLiteral has run, so they stay wildcards while a
        // typed star does not: 5* gives LIKE '*5[*]*'.
        if (op == FindOp::Containing)
            value = QStringLiteral(" LIKE ") + quoted(QLatin1Char('*') + likeLiteral(text) + QLatin1Char('*'));
        else
            value = oper + QLatin1Char(' ') + quoted(text);
    } else {
        QString literal;
        if (!typedValue(bare(field), type, text, &literal, failure))
            return false;
        // A number or a date is contained only in itself.
        value = oper + literal;
    }
    *condition = field + value;
    return true;
}

bool filterLine(const QString &field, FieldType type, FilterOp op, const QString &value, bool first,
    Conjunction conjunction, QString *line, QString *failure)
{
    // Indexed by FilterOp in the enum's order, with LIKE in the place of BeginsWith.
    const char *const operators[] = {"LIKE ", "<= ", ">= "};
    QString literal;
    if (isTextType(type)) {
        // Only the LIKE pattern encloses wildcards; <= and >= compare with the plain text, where
        // 5* stays '5*'.
        literal = op == FilterOp::BeginsWith ? quoted(likeLiteral(value) + QLatin1Char('*')) : quoted(value);
    } else if (!typedValue(bare(field), type, value, &literal, failure)) {
        return false;
    }
    // "Begins with" means equal for a number or a date.
    const QString oper = !isTextType(type) && op == FilterOp::BeginsWith ? QStringLiteral("= ")
                                                                         : QLatin1String(operators[int(op)]);
    // The closing space keeps the next line's AND or OR a word of its own once joinFilter puts the
    // lines together without a separator.
    QString text = field + QLatin1Char(' ') + oper + literal + QLatin1Char(' ');
    if (!first)
        text.prepend(conjunction == Conjunction::And ? QStringLiteral("AND ") : QStringLiteral("OR "));
    *line = text;
    return true;
}

QStringList splitFilter(const QString &filter)
{
    QStringList lines;
    qsizetype start = 0;
    int depth = 0;
    const qsizetype n = filter.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = filter.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A quoted text, its quote doubled inside.
            qsizetype j = i + 1;
            // A doubled quote is stepped over as a pair, so 'O''Neil AND Co' is one text. Without
            // a closing quote j ends at n and the rest stays in the last line.
            while (j < n) {
                if (filter.at(j) == c) {
                    if (j + 1 < n && filter.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            i = j;
        } else if (c == QLatin1Char('[')) {
            qsizetype j = i + 1;
            while (j < n) {
                if (filter.at(j) == QLatin1Char(']')) {
                    if (j + 1 < n && filter.at(j + 1) == QLatin1Char(']')) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            i = j;
        } else if (c == QLatin1Char('#')) {
            const qsizetype j = filter.indexOf(QLatin1Char('#'), i + 1);
            i = j < 0 ? n : j;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            // Stops at 0, since a negative depth would hide every later conjunction from the test
            // below.
            depth = qMax(0, depth - 1);
        } else if (depth == 0 && i > start && conjunctionAt(filter, i) > 0) {
            // The conjunction opens the new line: "[a]= 1 AND [b]= 2" gives "[a]= 1 " and "AND
            // [b]= 2". The i > start test keeps a line from being cut at its own first word, which
            // would leave an empty line.
            lines << filter.mid(start, i - start);
            start = i;
        }
    }
    if (start < n)
        lines << filter.mid(start);
    return lines;
}

QString joinFilter(const QStringList &lines)
{
    return lines.join(QString());
}

void removeLine(QStringList *lines, int index)
{
    if (index < 0 || index >= lines->size())
        return;
    lines->removeAt(index);
    // Later lines keep their conjunction, which still joins them to the line before.
    if (index != 0 || lines->isEmpty())
        return;
    QString &first = (*lines)[0];
    const int length = conjunctionAt(first, 0);
    if (length > 0) {
        qsizetype cut = length;
        while (cut < first.size() && first.at(cut).isSpace())
            ++cut;
        first.remove(0, cut);
    }
}

} // namespace FindFilter
