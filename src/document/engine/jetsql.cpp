/*
 * Turns one Jet SQL statement, or a bare criterion, into SQLite text with "?" placeholders and a
 * list of values in the same order. tokenize runs over the whole input before any parsing; Parser
 * then walks the tokens by recursive descent from statement() or criteria() and builds Expr trees,
 * which render writes out with the parentheses SQLite's precedence calls for. A mistake at any
 * stage is thrown as a ParseError and caught in parseStatement or parseCriteria, which answer with
 * false and a DbError. A rendered LIKE calls the SQL function jetlike, so registerFunctions has to
 * run on a connection before such SQL is prepared there.
 */
#include "jetsql.h"

#include <QDate>
#include <QTime>

#include <sqlite3.h>

#include <memory>
#include <optional>
#include <vector>

// Jet SQL in, SQLite SQL out. The text is cut into tokens, read into a small tree and
// rendered again from the tree alone: identifiers through quoteIdentifier, every value
// as "?" with the value in binds. Nothing of the input is ever pasted into the output.
namespace JetSql {

namespace {

// Jet's own number for text after the ";"; dberror.h does not list it.
constexpr int CharactersAfterEnd = 3142;
// Parsing and rendering recurse: a crafted filter stored in a file must not exhaust the
// stack. Long OR/AND chains (many filter conditions) are flat and do not count.
constexpr int MaxNesting = 200;
// Limits the height of the tree, which MaxNesting does not catch: "a + b + c ..." is read by a
// loop, yet each operator puts the tree so far one level deeper. A chain of n operands has depth
// n, so the 1001st operand fails. Both render and the destruction of the tree recurse to that
// depth.
constexpr int MaxTreeDepth = 1000;

// The one exception type the parser raises on purpose. It must not leave this namespace: both
// entry points that create a Parser catch it, and a new entry point has to do the same.
struct ParseError
{
    DbError error;
};

// Being noreturn lets callers end a branch with it and go on as if the checked condition held,
// without a dummy return value.
[[noreturn]] void fail(int number, const QString &arg = QString())
{
    throw ParseError{DbError::make(number, arg)};
}

// ---------------------------------------------------------------------------------------
// Tokens

enum class Tok { End, Word, Name, String, Number, Date, Punct, Bad };

// A token keeps its place in the source next to its converted content, so an error can quote the
// user's own spelling. text stays empty for literals and value stays empty for words, names and
// punctuation.
struct Token
{
    Tok type = Tok::End;
    QString text;     // word, bracketed name (without brackets), punctuation
    QVariant value;   // string, number or date literal, already converted
    // Offsets in QString units, end exclusive. clauseText cuts the source between the start of one
    // token and the end of another.
    qsizetype start = 0;
    qsizetype end = 0;
};

// Reads a whole character, so letters outside the basic plane can be part of names. len is 2 for a
// surrogate pair and 1 otherwise; a lone surrogate comes back as its own value. i must be inside
// the string.
char32_t codePointAt(const QString &s, qsizetype i, int *len)
{
    const QChar c = s.at(i);
    if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
        *len = 2;
        return QChar::surrogateToUcs4(c, s.at(i + 1));
    }
    *len = 1;
    return c.unicode();
}

// Only 0-9 count as digits here. Other scripts' digits pass isIdentPart, so they may continue a
// name, but they start neither a number nor a name and give a Bad token there.
bool isAsciiDigit(char32_t c) { return c >= '0' && c <= '9'; }
bool isIdentStart(char32_t c) { return c == '_' || QChar::isLetter(c); }
bool isIdentPart(char32_t c) { return c == '_' || QChar::isLetterOrNumber(c) || QChar::isMark(c); }

// Checks length and characters before toInt is used, so signs, blanks and empty parts are refused.
// With at most four digits the later conversion cannot overflow.
bool allAsciiDigits(const QString &s, int minLen, int maxLen)
{
    if (s.size() < minLen || s.size() > maxLen)
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// "#mm-dd-yy#", "#mm/dd/yyyy#", "#yyyy-mm-dd#", each with an optional time, or a time
// alone (Jet's day zero, 1899-12-30). Returns the stored text form.
std::optional<QString> parseDateLiteral(const QString &body)
{
    // Runs of white space shrink to one blank, so the split below yields at most a date and a time
    // once AM or PM is cut off.
    QString s = body.simplified();
    int ampm = 0;   // 1 AM, 2 PM
    if (s.endsWith(QLatin1String("AM"), Qt::CaseInsensitive))
        ampm = 1;
    else if (s.endsWith(QLatin1String("PM"), Qt::CaseInsensitive))
        ampm = 2;
    // Works with and without a blank before the suffix: "3:30 PM" and "3:30PM" both leave "3:30".
    if (ampm)
        s = s.left(s.size() - 2).trimmed();
    const QStringList parts = s.split(u' ', Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.size() > 2)
        return std::nullopt;
    // A single part is a date unless it holds a colon. With two parts the date must come first;
    // "5:30 1/2/2020" fails later because "5:30" does not split into three date fields.
    QString datePart = parts.first(), timePart;
    if (parts.size() == 2)
        timePart = parts.at(1);
    else if (datePart.contains(u':'))
        std::swap(datePart, timePart);
    // "#1/2/2020 PM#" has a suffix but no time to apply it to, so it is refused.
    if (ampm && timePart.isEmpty())
        return std::nullopt;

    QDate date(1899, 12, 30);
    if (!datePart.isEmpty()) {
        // The separators are tried in turn, and one of them must give exactly three fields. A
        // mixed form such as "1-2/2020" splits into two fields each way and is refused.
        QStringList d = datePart.split(u'-');
        if (d.size() != 3)
            d = datePart.split(u'/');
        if (d.size() != 3)
            d = datePart.split(u'.');
        if (d.size() != 3)
            return std::nullopt;
        int y, m, day;
        // Four digits in the first field select year-month-day; otherwise the order is
        // month-day-year. "2020-03-04" and "3/4/2020" are both 4 March 2020.
        if (allAsciiDigits(d[0], 4, 4)) {
            if (!allAsciiDigits(d[1], 1, 2) || !allAsciiDigits(d[2], 1, 2))
                return std::nullopt;
            y = d[0].toInt(), m = d[1].toInt(), day = d[2].toInt();
        } else {
            if (!allAsciiDigits(d[0], 1, 2) || !allAsciiDigits(d[1], 1, 2))
                return std::nullopt;
            const bool shortYear = allAsciiDigits(d[2], 1, 2);
            if (!shortYear && !allAsciiDigits(d[2], 4, 4))
                return std::nullopt;
            m = d[0].toInt(), day = d[1].toInt(), y = d[2].toInt();
            // Two-digit years pivot at 30: 29 becomes 2029 and 30 becomes 1930.
            if (shortYear)
                y += y < 30 ? 2000 : 1900;
        }
        // Short years have been widened by now, so this catches four-digit spellings such as
        // "0099".
        if (y < 100)
            return std::nullopt;
        date = QDate(y, m, day);
        // Days the calendar lacks, such as 2/30/2020, are refused and not rolled over into the
        // next month.
        if (!date.isValid())
            return std::nullopt;
    }

    QTime time(0, 0);
    if (!timePart.isEmpty()) {
        const QStringList t = timePart.split(u':');
        if (t.size() < 2 || t.size() > 3)
            return std::nullopt;
        for (const QString &p : t)
            if (!allAsciiDigits(p, 1, 2))
                return std::nullopt;
        int h = t[0].toInt();
        if (ampm) {
            if (h < 1 || h > 12)
                return std::nullopt;
            // The remainder turns hour 12 into 0 before the afternoon offset is added: 12 AM gives
            // 0, 12 PM gives 12 and 3 PM gives 15.
            h = (h % 12) + (ampm == 2 ? 12 : 0);
        }
        time = QTime(h, t[1].toInt(), t.size() == 3 ? t[2].toInt() : 0);
        if (!time.isValid())
            return std::nullopt;
    }
    // Zero-padded fields from year down to second, so that comparing two stored texts orders them
    // by time. "#1/2/05 3:30 PM#" becomes "2005-01-02 15:30:00", and "#3:30#" becomes "1899-12-30
    // 03:30:00".
    return QStringLiteral("%1-%2-%3 %4:%5:%6")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.second(), 2, 10, QLatin1Char('0'));
}

// Lexical mistakes become a Bad token, so the parser reports them with the expression
// they sit in. An unterminated string, name or date swallows the rest of the text.
QList<Token> tokenize(const QString &src)
{
    // The list ends with exactly one End token, also for empty input. Parser relies on that when
    // it looks ahead, as cur() and peek() need at least one token.
    QList<Token> out;
    const qsizetype n = src.size();
    qsizetype i = 0;
    auto bad = [&](qsizetype start, qsizetype end) {
        Token t;
        t.type = Tok::Bad;
        t.start = start;
        t.end = end;
        out.append(t);
    };
    while (true) {
        while (i < n && src.at(i).isSpace())
            ++i;
        Token t;
        t.start = i;
        if (i >= n) {
            t.end = n;
            out.append(t);
            return out;
        }
        int len = 1;
        const char32_t c = codePointAt(src, i, &len);
        if (c == '[') {
            // "]]" inside the brackets is one "]" of the name (see bracketName).
            QString name;
            // Finds the closing bracket by skipping doubled ones. In "[a]]b]" the first "]" is
            // followed by another, so the search goes on after the pair and stops at the last one;
            // the name becomes a]b.
            qsizetype j = i + 1;
            while (true) {
                j = src.indexOf(u']', j);
                if (j < 0 || j + 1 >= n || src.at(j + 1) != u']')
                    break;
                j += 2; // past the doubled bracket
            }
            if (j < 0) {
                bad(i, n);
                i = n;
                continue;
            }
            name = src.mid(i + 1, j - i - 1);
            name.replace(QLatin1String("]]"), QLatin1String("]"));
            // A name of blanks only, or one with control characters, is refused here, so later
            // stages need not look for them.
            bool ok = !name.trimmed().isEmpty();
            for (QChar ch : name)
                ok = ok && ch.unicode() >= 0x20;
            if (!ok) {
                bad(i, j + 1);
                i = j + 1;
                continue;
            }
            t.type = Tok::Name;
            t.text = name;
            i = j + 1;
        } else if (c == '\'' || c == '"') {
            // Either quote may delimit a string, and only the one that opened it is doubled
            // inside: 'it''s' gives it's, while "it's" needs no doubling. Backslashes are ordinary
            // characters.
            const QChar quote(c);
            QString v;
            qsizetype j = i + 1;
            bool closed = false;
            while (j < n) {
                if (src.at(j) == quote) {
                    if (j + 1 < n && src.at(j + 1) == quote) {
                        v += quote;
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                v += src.at(j++);
            }
            if (!closed) {
                bad(i, n);
                i = n;
                continue;
            }
            t.type = Tok::String;
            t.value = v;
            i = j;
        } else if (c == '#') {
            const qsizetype j = src.indexOf(u'#', i + 1);
            if (j < 0) {
                bad(i, n);
                i = n;
                continue;
            }
            const auto date = parseDateLiteral(src.mid(i + 1, j - i - 1));
            // The position moves past the closing "#" before the check, so a malformed date is one
            // Bad token and reading goes on after it.
            i = j + 1;
            if (!date) {
                bad(t.start, i);
                continue;
            }
            t.type = Tok::Date;
            // A date literal is bound as plain text in the stored form, so it compares with date
            // columns as text.
            t.value = *date;
        } else if (isAsciiDigit(c) || (c == '.' && i + 1 < n && isAsciiDigit(src.at(i + 1).unicode()))) {
            qsizetype j = i;
            bool real = false;
            while (j < n && isAsciiDigit(src.at(j).unicode()))
                ++j;
            if (j < n && src.at(j) == u'.') {
                real = true;
                ++j;
                while (j < n && isAsciiDigit(src.at(j).unicode()))
                    ++j;
            }
            // The exponent counts only when a digit follows, after an optional sign. In "2e+" the
            // scan stays at the "e", and the test for a trailing name character then rejects the
            // token.
            if (j < n && (src.at(j) == u'e' || src.at(j) == u'E')) {
                qsizetype k = j + 1;
                if (k < n && (src.at(k) == u'+' || src.at(k) == u'-'))
                    ++k;
                if (k < n && isAsciiDigit(src.at(k).unicode())) {
                    real = true;
                    j = k;
                    while (j < n && isAsciiDigit(src.at(j).unicode()))
                        ++j;
                }
            }
            int l2 = 1;
            if (j < n && isIdentPart(codePointAt(src, j, &l2))) {   // "3abc"
                bad(i, j + l2);
                i = j + l2;
                continue;
            }
            const QString text = src.mid(i, j - i);
            bool ok = false;
            // Whole numbers stay 64-bit integers, which TOP depends on. One that does not fit,
            // such as 9223372036854775808, leaves ok false and falls through to a double, as
            // numbers with a point or an exponent do.
            if (!real) {
                const qlonglong v = text.toLongLong(&ok);
                if (ok)
                    t.value = v;
            }
            if (!ok)
                t.value = text.toDouble();
            t.type = Tok::Number;
            i = j;
        } else if (isIdentStart(c)) {
            qsizetype j = i + len;
            int l2 = 1;
            while (j < n && isIdentPart(codePointAt(src, j, &l2)))
                j += l2;
            t.type = Tok::Word;
            t.text = src.mid(i, j - i);
            i = j;
        } else {
            // A two-character operator is looked for before a single one; otherwise "<=" would
            // become "<" and "=". The parser therefore sees each comparison as one token.
            static const char *const twoChar[] = {"<>", "<=", ">="};
            t.type = Tok::Punct;
            for (const char *p : twoChar) {
                if (i + 1 < n && src.at(i) == QLatin1Char(p[0]) && src.at(i + 1) == QLatin1Char(p[1]))
                    t.text = QLatin1String(p);
            }
            if (t.text.isEmpty() && QStringLiteral("(),.;*+-/&=<>").contains(src.at(i)))
                t.text = src.at(i);
            // Characters outside the list, "!" for instance, become Bad. The whole code point is
            // skipped, so a surrogate pair is not cut in half.
            if (t.text.isEmpty()) {
                bad(i, i + len);
                i += len;
                continue;
            }
            i += t.text.size();
        }
        t.end = i;
        out.append(t);
    }
}

// kw must be given in upper case. Only ASCII letters are folded and anything above 127 fails, so
// the outcome does not depend on the locale and no foreign letter can pass for a keyword letter.
// Bracketed names have another token type, so [Select] is not a keyword.
bool isKw(const Token &t, const char *kw)
{
    if (t.type != Tok::Word || t.text.size() != qsizetype(qstrlen(kw)))
        return false;
    for (qsizetype i = 0; i < t.text.size(); ++i) {
        const char16_t c = t.text.at(i).unicode();
        if (c > 127 || (c >= 'a' && c <= 'z' ? c - 32 : c) != char16_t(kw[i]))
            return false;
    }
    return true;
}

// Words that are never a bare table or column name (bracket them to use them as one).
bool isReserved(const Token &t)
{
    // LEFT and RIGHT are in the list but are also functions. parsePrimary looks for a following
    // "(" before it asks about reserved words, which keeps Left(a, 2) usable.
    static const char *const words[] = {
        "SELECT", "FROM", "WHERE", "ORDER", "BY", "GROUP", "HAVING", "AND", "OR", "NOT",
        "LIKE", "IS", "NULL", "BETWEEN", "IN", "AS", "ASC", "DESC", "DISTINCT", "DISTINCTROW",
        "TOP", "PERCENT", "SET", "VALUES", "INTO", "DELETE", "UPDATE", "INSERT", "TRUE", "FALSE",
        "YES", "NO", "ON", "OFF", "MOD", "JOIN", "INNER", "LEFT", "RIGHT", "OUTER", "FULL",
        "CROSS", "UNION", "ALL", "EXISTS"};
    if (t.type != Tok::Word)
        return false;
    for (const char *w : words)
        if (isKw(t, w))
            return true;
    return false;
}

// ---------------------------------------------------------------------------------------
// Expression tree

struct FuncInfo
{
    // Must be upper case: it is compared through isKw, and render picks its special cases by this
    // text.
    const char *jet;
    const char *sqlite;
    // Both limits are checked in parseCall, and render indexes args[1] for LEFT and RIGHT on the
    // strength of that. Lowering a minimum here would break it.
    int minArgs;
    int maxArgs;
    bool aggregate;
};

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

// One node type serves all expressions, and type decides which fields have a meaning. Children are
// owned through args, so a tree is freed with its root.
struct Expr
{
    enum Type { Value, Null, Column, Call, Unary, Binary, Like, Between, In, IsNull };
    Type type = Value;
    QString op;          // Unary, Binary: the Jet operator; Call: the Jet function (upper case)
    QVariant value;      // Value
    QStringList name;    // Column: [table,] column
    // Order matters to render: the operands from left to right, for LIKE the value then the
    // pattern, for BETWEEN the value, low and high, for IN the value and then the list. OR and AND
    // hold two or more.
    std::vector<ExprPtr> args;
    bool negated = false;   // NOT LIKE, NOT BETWEEN, NOT IN, IS NOT NULL
    bool countStar = false; // COUNT(*)
    // Points into the static table of findFunction and is not owned.
    const FuncInfo *func = nullptr;   // Call
    // Height of the subtree, 1 for a leaf. Parser::node raises it once the children are in place,
    // so every node with children has to pass through there.
    int depth = 1;
};

ExprPtr makeExpr(Expr::Type type, const QString &op = QString())
{
    auto e = std::make_unique<Expr>();
    e->type = type;
    e->op = op;
    return e;
}

// The table is the complete list of callable functions; a null result becomes a syntax error in
// parseCall. Adding one takes a row here, plus a branch in render if its arguments do not map one
// to one, as with LEFT and RIGHT. Mid maps directly, since both sides count characters from 1.
const FuncInfo *findFunction(const Token &t)
{
    static const FuncInfo funcs[] = {
        {"SUM", "sum", 1, 1, true},       {"COUNT", "count", 1, 1, true},   {"MIN", "min", 1, 1, true},
        {"MAX", "max", 1, 1, true},       {"AVG", "avg", 1, 1, true},       {"UCASE", "upper", 1, 1, false},
        {"LCASE", "lower", 1, 1, false},  {"LEN", "length", 1, 1, false},   {"TRIM", "trim", 1, 1, false},
        {"LTRIM", "ltrim", 1, 1, false},  {"RTRIM", "rtrim", 1, 1, false},  {"LEFT", "substr", 2, 2, false},
        {"RIGHT", "substr", 2, 2, false}, {"MID", "substr", 2, 3, false},
        {"INSTR", "instr", 2, 2, false},
    };
    for (const FuncInfo &f : funcs)
        if (isKw(t, f.jet))
            return &f;
    return nullptr;
}

// Rendering. Levels follow SQLite's precedence; a child is put in parentheses when its
// own operator binds more loosely than its place in the parent needs.
enum Level { LOr = 1, LAnd, LNot, LCmp, LAdd, LMul, LConcat, LUnary, LPrimary };

// The n-th "?" in sql belongs to the n-th entry of binds. Join pieces through add so that text and
// values move together.
struct Rendered
{
    QString sql;
    QVariantList binds;
    // The operator that binds most loosely at the top of sql; the parent compares it with its own
    // level. LPrimary suits names, "?" and calls, which need no parentheses.
    int level = LPrimary;
};

void add(Rendered &out, const QString &sql) { out.sql += sql; }
void add(Rendered &out, const Rendered &r, bool wrap = false)
{
    out.sql += wrap ? QLatin1Char('(') + r.sql + QLatin1Char(')') : r.sql;
    out.binds += r.binds;
}

// The parts are quoted one by one, so a dot inside a name stays part of it: [a.b].c gives
// "a.b"."c".
QString quotedName(const QStringList &parts)
{
    QStringList q;
    for (const QString &p : parts)
        q << quoteIdentifier(p);
    return q.join(QLatin1Char('.'));
}

// Works bottom up: children are rendered first, and their level then decides on parentheses. The
// parentheses of the input are not in the tree, so these tests alone preserve the grouping; a new
// operator needs a level that matches SQLite's precedence.
Rendered render(const Expr &e)
{
    Rendered out;
    switch (e.type) {
    case Expr::Value:
        out.sql = QStringLiteral("?");
        out.binds << e.value;
        return out;
    case Expr::Null:
        out.sql = QStringLiteral("NULL");
        return out;
    case Expr::Column:
        out.sql = quotedName(e.name);
        return out;
    case Expr::Call: {
        const Rendered a = e.args.empty() ? Rendered() : render(*e.args[0]);
        if (e.countStar) {
            out.sql = QStringLiteral("count(*)");
        } else if (e.op == QLatin1String("LEFT")) {   // Left(s, n) = substr(s, 1, n)
            add(out, QStringLiteral("substr("));
            add(out, a);
            add(out, QStringLiteral(", 1, "));
            add(out, render(*e.args[1]));
            add(out, QStringLiteral(")"));
        } else if (e.op == QLatin1String("RIGHT")) {
            // substr(s, -n, n): the last n characters, "" for n = 0, all of s for n > length.
            const Rendered n = render(*e.args[1]);
            add(out, QStringLiteral("substr("));
            add(out, a);
            add(out, QStringLiteral(", -("));
            // The count appears twice in the SQL, so its values have to be bound twice. Right(a,
            // 3) becomes substr("a", -(?), ?) with 3 and 3; appending the same Rendered a second
            // time takes care of that.
            add(out, n);
            add(out, QStringLiteral("), "));
            add(out, n);
            add(out, QStringLiteral(")"));
        } else {
            add(out, QLatin1String(e.func->sqlite) + QLatin1Char('('));
            for (size_t i = 0; i < e.args.size(); ++i) {
                if (i)
                    add(out, QStringLiteral(", "));
                add(out, render(*e.args[i]));
            }
            add(out, QStringLiteral(")"));
        }
        return out;
    }
    case Expr::Unary: {
        const Rendered r = render(*e.args[0]);
        if (e.op == QLatin1String("NOT")) {
            add(out, QStringLiteral("NOT "));
            // NOT is looser than a comparison, so NOT a = b needs no parentheses, whereas NOT (a
            // OR b) does.
            add(out, r, r.level < LNot);
            out.level = LNot;
        } else {   // "-"; a nested "-" is wrapped so that "--" never appears
            add(out, QStringLiteral("-"));
            add(out, r, r.level <= LUnary);
            out.level = LUnary;
        }
        return out;
    }
    case Expr::Binary: {
        const Rendered l = render(*e.args[0]);
        const Rendered r = render(*e.args[1]);
        const QString &op = e.op;
        if (op == QLatin1String("OR") || op == QLatin1String("AND")) {   // n-ary
            out.level = op == QLatin1String("OR") ? LOr : LAnd;
            // Only looser children are wrapped: (a OR b) AND c keeps its parentheses, a AND b OR c
            // has none.
            add(out, l, l.level < out.level);
            for (size_t i = 1; i < e.args.size(); ++i) {
                const Rendered k = i == 1 ? r : render(*e.args[i]);
                add(out, QLatin1Char(' ') + op + QLatin1Char(' '));
                add(out, k, k.level < out.level);
            }
        } else if (op == QLatin1String("/")) {   // Jet divides as floating point
            out.level = LMul;
            // SQLite would divide two integers as integers, giving 3 for 7 / 2; the cast makes it
            // 3.5. The left operand sits inside CAST( ) and needs no wrapping of its own.
            add(out, QStringLiteral("CAST("));
            add(out, l);
            add(out, QStringLiteral(" AS REAL) / "));
            add(out, r, r.level <= LMul);
        } else {
            QString sqlOp = op;
            if (op == QLatin1String("+") || op == QLatin1String("-")) {
                out.level = LAdd;
            } else if (op == QLatin1String("*") || op == QLatin1String("MOD")) {
                out.level = LMul;
                // Jet's MOD is looser than "*", while SQLite's "%" is on the same level. The tree
                // already has the Jet grouping, and the stricter test on the right operand keeps
                // it: a MOD b * c becomes "a" % ("b" * "c").
                sqlOp = op == QLatin1String("MOD") ? QStringLiteral("%") : op;
            } else if (op == QLatin1String("&")) {
                // Jet's "&" is looser than "+", but "||" is tighter than every arithmetic operator
                // of SQLite. Hence a & b + c comes out as "a" || ("b" + "c").
                out.level = LConcat;
                sqlOp = QStringLiteral("||");
            } else {
                out.level = LCmp;   // comparisons: never chained without parentheses
            }
            // An equal level may stay bare on the left, because these operators group to the left,
            // but not on the right: a - b - c is unchanged, while a - (b - c) keeps its
            // parentheses. Comparisons wrap an equal level on both sides.
            add(out, l, out.level == LCmp ? l.level <= LCmp : l.level < out.level);
            add(out, QLatin1Char(' ') + sqlOp + QLatin1Char(' '));
            add(out, r, r.level <= out.level);
        }
        return out;
    }
    case Expr::Like:
        if (e.negated)
            add(out, QStringLiteral("NOT "));
        // SQLite's own LIKE has other wildcards, so a function does the matching. Its arguments
        // are separated by commas and need no parentheses.
        add(out, QStringLiteral("jetlike("));
        add(out, render(*e.args[0]));
        add(out, QStringLiteral(", "));
        add(out, render(*e.args[1]));
        add(out, QStringLiteral(")"));
        out.level = e.negated ? LNot : LPrimary;
        return out;
    case Expr::Between: {
        const Rendered x = render(*e.args[0]), lo = render(*e.args[1]), hi = render(*e.args[2]);
        // The parts of BETWEEN are wrapped up to comparison level; a bare AND inside a bound would
        // be taken for the one that separates the bounds.
        add(out, x, x.level <= LCmp);
        add(out, e.negated ? QStringLiteral(" NOT BETWEEN ") : QStringLiteral(" BETWEEN "));
        add(out, lo, lo.level <= LCmp);
        add(out, QStringLiteral(" AND "));
        add(out, hi, hi.level <= LCmp);
        out.level = LCmp;
        return out;
    }
    case Expr::In: {
        const Rendered x = render(*e.args[0]);
        add(out, x, x.level <= LCmp);
        add(out, e.negated ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN ("));
        for (size_t i = 1; i < e.args.size(); ++i) {
            if (i > 1)
                add(out, QStringLiteral(", "));
            add(out, render(*e.args[i]));
        }
        add(out, QStringLiteral(")"));
        out.level = LCmp;
        return out;
    }
    case Expr::IsNull: {
        const Rendered x = render(*e.args[0]);
        add(out, x, x.level <= LCmp);
        add(out, e.negated ? QStringLiteral(" IS NOT NULL") : QStringLiteral(" IS NULL"));
        out.level = LCmp;
        return out;
    }
    }
    return out;
}

Fragment toFragment(const Rendered &r) { return Fragment{r.sql, r.binds}; }

void append(Fragment &f, const QString &sql) { f.sql += sql; }
void append(Fragment &f, const Fragment &g)
{
    f.sql += g.sql;
    f.binds += g.binds;
}

// ---------------------------------------------------------------------------------------
// Statements

struct SelectItem
{
    // With star set, expr is null; without it expr is set and qualifier stays empty. renderSelect
    // tests star first for that reason.
    bool star = false;     // "*" or "t.*"
    QString qualifier;     // t of "t.*"
    ExprPtr expr;
    QString alias;
};

// A parsed SELECT held as a tree until the whole statement has been accepted. where and having are
// null when the clause is absent, and groupBy and orderBy are empty.
struct SelectTree
{
    bool distinct = false;
    std::optional<QVariant> top;
    std::vector<SelectItem> items;
    QString table;
    QString alias;
    ExprPtr where;
    std::vector<ExprPtr> groupBy;
    ExprPtr having;
    std::vector<std::pair<ExprPtr, bool>> orderBy;   // term, descending
    // Number of aggregate calls in the whole SELECT. One is enough to stop it from being marked
    // simple.
    int aggregates = 0;
};

// Recursive descent with one method per precedence level, from parseOr (loosest) down to
// parsePrimary. Each method leaves m_pos on the first token it cannot use, and the caller decides
// whether that token is allowed. A Parser reads one text once: after a throw its counters and
// position have no further use.
class Parser
{
public:
    explicit Parser(const QString &src, std::function<QStringList(const QString &)> starColumns = {})
        : m_src(src), m_toks(tokenize(src)), m_starColumns(std::move(starColumns))
    {
    }

    Statement statement();
    Fragment criteria();

private:
    // m_pos stays in range because no accept function matches the End token, so it is not stepped
    // over.
    const Token &cur() const { return m_toks.at(m_pos); }
    // Looking past the end gives the End token again, so callers may peek without checking how
    // many tokens are left.
    const Token &peek(int k = 1) const { return m_toks.at(qMin<qsizetype>(m_pos + k, m_toks.size() - 1)); }
    bool atKw(const char *kw) const { return isKw(cur(), kw); }
    bool acceptKw(const char *kw)
    {
        if (!atKw(kw))
            return false;
        ++m_pos;
        return true;
    }
    static bool isPunct(const Token &t, const char *p)
    {
        return t.type == Tok::Punct && t.text == QLatin1String(p);
    }
    bool atPunct(const char *p) const { return isPunct(cur(), p); }
    bool acceptPunct(const char *p)
    {
        if (!atPunct(p))
            return false;
        ++m_pos;
        return true;
    }
    bool atEnd() const { return cur().type == Tok::End || atPunct(";"); }
    static bool isNameToken(const Token &t)
    {
        return t.type == Tok::Name || (t.type == Tok::Word && !isReserved(t));
    }

    QString clauseText(qsizetype from) const;
    // Quotes the expression from m_exprStart and not from the offending token, so a mistake deep
    // inside parentheses is shown with the whole expression around it.
    [[noreturn]] void failExpr() const { fail(DbErr::QuerySyntax, clauseText(m_exprStart)); }
    // A clause's own error, unless the trouble is a lexical one (a bad string, date ...).
    [[noreturn]] void failClause(int number) const
    {
        if (cur().type == Tok::Bad)
            fail(DbErr::QuerySyntax, clauseText(m_pos));
        fail(number);
    }
    void finish(int number);

    // Starts a new top-level expression for error messages. Nested parts call parseOr directly,
    // since coming through here would shorten the quoted text to the inner part.
    ExprPtr expression()
    {
        m_exprStart = m_pos;
        return parseOr();
    }
    ExprPtr condition();
    bool canStartExpr() const;
    ExprPtr parseOr();
    ExprPtr parseAnd();
    ExprPtr parseNot();
    ExprPtr parsePredicate();
    ExprPtr parseConcat();
    ExprPtr parseAdd();
    ExprPtr parseMod();
    ExprPtr parseMul();
    ExprPtr parseUnary();
    ExprPtr parsePrimary();
    ExprPtr parseCall();
    ExprPtr binary(const QString &op, ExprPtr l, ExprPtr r);
    ExprPtr node(ExprPtr e);
    struct Nest;

    QString tableName(int number);
    SelectTree selectBody();
    void parseOrderBy(SelectTree &s);
    void renderSelect(const SelectTree &s, Statement *st);

    // The quoted fields "*" stands for in a table that keeps a column of the engine's
    // own; empty when "*" may stay.
    QStringList starNames(const QString &table) const
    {
        QStringList names;
        if (m_starColumns)
            for (const QString &n : m_starColumns(table))
                names << quoteIdentifier(n);
        return names;
    }

    // A reference, not a copy: the source text has to outlive the parser, because clauseText reads
    // from it.
    const QString &m_src;
    QList<Token> m_toks;
    std::function<QStringList(const QString &)> m_starColumns;
    qsizetype m_pos = 0;
    qsizetype m_exprStart = 0;
    // Counts up as calls are parsed. Callers compare the value before and after an expression to
    // see whether it held an aggregate.
    int m_aggregates = 0;
    int m_nesting = 0;
};

// The expression starting at token `from`, up to the next clause word, "," or ";" at
// parenthesis depth 0: what Jet shows in "Syntax error in query expression '...'".
QString Parser::clauseText(qsizetype from) const
{
    static const char *const stops[] = {"FROM", "WHERE", "ORDER", "GROUP", "HAVING", "SET", "VALUES"};
    const qsizetype start = m_toks.at(from).start;
    qsizetype end = start;
    int depth = 0;
    for (qsizetype k = from; k < m_toks.size(); ++k) {
        const Token &t = m_toks.at(k);
        if (t.type == Tok::End)
            break;
        // These tests come before the depth is changed, so a ")" that closes something opened
        // before the start token ends the text, while a comma within a call's own parentheses does
        // not.
        if (depth == 0 && (isPunct(t, ";") || isPunct(t, ",") || isPunct(t, ")")))
            break;
        bool stop = false;
        for (const char *w : stops)
            stop = stop || (depth == 0 && isKw(t, w));
        if (stop)
            break;
        if (isPunct(t, "("))
            ++depth;
        else if (isPunct(t, ")"))
            --depth;
        end = t.end;
    }
    return m_src.mid(start, end - start);
}

void Parser::finish(int number)
{
    // Accepts one optional ";" and nothing after it, which keeps a second statement out. Without a
    // semicolon, leftover tokens are reported with the clause's own number, or with the quoted
    // expression for a general syntax error.
    if (acceptPunct(";")) {
        if (cur().type != Tok::End)
            throw ParseError{
                DbError::make(CharactersAfterEnd)};
        return;
    }
    if (cur().type != Tok::End) {
        if (number == DbErr::QuerySyntax)
            failExpr();
        failClause(number);
    }
}

ExprPtr Parser::binary(const QString &op, ExprPtr l, ExprPtr r)
{
    auto e = makeExpr(Expr::Binary, op);
    e->args.push_back(std::move(l));
    e->args.push_back(std::move(r));
    return node(std::move(e));
}

// Call it after all children have been added; depth is computed from them at this moment only.
ExprPtr Parser::node(ExprPtr e)
{
    for (const ExprPtr &a : e->args)
        e->depth = qMax(e->depth, a->depth + 1);
    if (e->depth > MaxTreeDepth)
        failExpr();
    return e;
}

// Counts one level of recursion while it lives.
struct Parser::Nest
{
    explicit Nest(Parser *p) : parser(p)
    {
        // parseOr, every NOT and every unary sign hold a Nest, and each pair of parentheses passes
        // through parseOr again. The level after MaxNesting throws.
        if (++parser->m_nesting > MaxNesting)
            parser->failExpr();
    }
    ~Nest() { --parser->m_nesting; }
    Parser *parser;
};

// A condition (WHERE, find, filter): aggregates make no sense there; Jet refuses them too.
ExprPtr Parser::condition()
{
    // A difference in the counter is enough to know, so the finished tree need not be searched.
    const int before = m_aggregates;
    ExprPtr e = expression();
    if (m_aggregates != before)
        failExpr();
    return e;
}

// Lets a caller report an absent expression as its clause's error, such as an empty ORDER BY,
// before the expression parser reports it as its own. Bad tokens count as a start, so that parsing
// goes on and the message quotes them.
bool Parser::canStartExpr() const
{
    const Token &t = cur();
    switch (t.type) {
    case Tok::End:
        return false;
    case Tok::Punct:
        return atPunct("(") || atPunct("-") || atPunct("+");
    case Tok::Word:
        return !isReserved(t) || atKw("NOT") || atKw("NULL") || atKw("TRUE") || atKw("FALSE") || atKw("YES")
               || atKw("NO") || atKw("ON") || atKw("OFF") || isPunct(peek(), "(");
    default:
        return true;
    }
}

ExprPtr Parser::parseOr()
{
    const Nest nest(this);
    ExprPtr l = parseAnd();
    if (!atKw("OR"))
        return l;
    // All the terms go into one node, so a filter with a thousand conditions is only one level
    // deeper than its deepest condition. parseAnd does the same.
    auto e = makeExpr(Expr::Binary, QStringLiteral("OR"));
    e->args.push_back(std::move(l));
    while (acceptKw("OR"))
        e->args.push_back(parseAnd());
    return node(std::move(e));
}

ExprPtr Parser::parseAnd()
{
    ExprPtr l = parseNot();
    if (!atKw("AND"))
        return l;
    auto e = makeExpr(Expr::Binary, QStringLiteral("AND"));
    e->args.push_back(std::move(l));
    while (acceptKw("AND"))
        e->args.push_back(parseNot());
    return node(std::move(e));
}

ExprPtr Parser::parseNot()
{
    if (!acceptKw("NOT"))
        return parsePredicate();
    const Nest nest(this);
    auto e = makeExpr(Expr::Unary, QStringLiteral("NOT"));
    // Recurses so that NOT NOT a is accepted; the operand is at most a predicate, so NOT a AND b
    // reads as (NOT a) AND b.
    e->args.push_back(parseNot());
    return node(std::move(e));
}

ExprPtr Parser::parsePredicate()
{
    ExprPtr l = parseConcat();
    static const char *const cmps[] = {"=", "<>", "<", "<=", ">", ">="};
    for (const char *op : cmps) {
        // Returns after one comparison. In a = b = c the second "=" is left over and the caller
        // refuses it; (a = b) = c is accepted.
        if (acceptPunct(op))
            return binary(QLatin1String(op), std::move(l), parseConcat());
    }
    bool negated = false;
    // Looks one token ahead so that NOT is consumed only together with the word it belongs to.
    if (atKw("NOT") && (isKw(peek(), "LIKE") || isKw(peek(), "BETWEEN") || isKw(peek(), "IN"))) {
        negated = true;
        ++m_pos;
    }
    if (acceptKw("LIKE")) {
        auto e = makeExpr(Expr::Like);
        e->negated = negated;
        e->args.push_back(std::move(l));
        e->args.push_back(parseConcat());
        return node(std::move(e));
    }
    if (acceptKw("BETWEEN")) {
        auto e = makeExpr(Expr::Between);
        e->negated = negated;
        e->args.push_back(std::move(l));
        // Both bounds are read below the level of AND, so the AND between them is still there to
        // be accepted. In x BETWEEN 1 AND 5 AND y = 2 the second AND goes back to parseAnd.
        e->args.push_back(parseConcat());
        if (!acceptKw("AND"))
            failExpr();
        e->args.push_back(parseConcat());
        return node(std::move(e));
    }
    if (acceptKw("IN")) {
        auto e = makeExpr(Expr::In);
        e->negated = negated;
        e->args.push_back(std::move(l));
        if (!acceptPunct("(") || atKw("SELECT"))   // no sub-queries
            failExpr();
        do
            e->args.push_back(parseOr());
        while (acceptPunct(","));
        if (!acceptPunct(")"))
            failExpr();
        return node(std::move(e));
    }
    if (acceptKw("IS")) {
        auto e = makeExpr(Expr::IsNull);
        e->negated = acceptKw("NOT");
        if (!acceptKw("NULL"))
            failExpr();
        e->args.push_back(std::move(l));
        return node(std::move(e));
    }
    return l;
}

ExprPtr Parser::parseConcat()
{
    ExprPtr l = parseAdd();
    // The loop groups to the left by making the tree so far the left operand of the next one.
    // parseAdd, parseMod and parseMul work the same way.
    while (acceptPunct("&"))
        l = binary(QStringLiteral("&"), std::move(l), parseAdd());
    return l;
}

ExprPtr Parser::parseAdd()
{
    ExprPtr l = parseMod();
    while (atPunct("+") || atPunct("-")) {
        const QString op = cur().text;
        ++m_pos;
        l = binary(op, std::move(l), parseMod());
    }
    return l;
}

ExprPtr Parser::parseMod()
{
    ExprPtr l = parseMul();
    while (acceptKw("MOD"))
        l = binary(QStringLiteral("MOD"), std::move(l), parseMul());
    return l;
}

ExprPtr Parser::parseMul()
{
    ExprPtr l = parseUnary();
    while (atPunct("*") || atPunct("/")) {
        const QString op = cur().text;
        ++m_pos;
        l = binary(op, std::move(l), parseUnary());
    }
    return l;
}

ExprPtr Parser::parseUnary()
{
    if (!atPunct("+") && !atPunct("-"))
        return parsePrimary();
    const Nest nest(this);
    // A leading plus leaves no node in the tree. A minus does, because number tokens carry no
    // sign: -5 is rendered as -? with 5 bound.
    if (acceptPunct("+"))
        return parseUnary();
    ++m_pos;
    auto e = makeExpr(Expr::Unary, QStringLiteral("-"));
    e->args.push_back(parseUnary());
    return node(std::move(e));
}

ExprPtr Parser::parsePrimary()
{
    const Token &t = cur();
    switch (t.type) {
    case Tok::Number:
    case Tok::String:
    case Tok::Date: {
        auto e = makeExpr(Expr::Value);
        e->value = t.value;
        ++m_pos;
        return e;
    }
    case Tok::Word:
        // Has to come before the tests for constants and reserved words, or Left( and Right( would
        // be refused as keywords.
        if (isPunct(peek(), "("))
            return parseCall();
        if (atKw("TRUE") || atKw("YES") || atKw("ON") || atKw("FALSE") || atKw("NO") || atKw("OFF")) {
            auto e = makeExpr(Expr::Value);   // booleans are stored as 1/0
            e->value = qlonglong(atKw("TRUE") || atKw("YES") || atKw("ON") ? 1 : 0);
            ++m_pos;
            return e;
        }
        if (acceptKw("NULL"))
            return makeExpr(Expr::Null);
        if (isReserved(t))
            failExpr();
        // Only an unreserved word gets this far, and it is treated just like a bracketed name.
        [[fallthrough]];
    case Tok::Name: {
        auto e = makeExpr(Expr::Column);
        e->name << t.text;
        ++m_pos;
        if (atPunct(".")) {
            ++m_pos;
            if (!isNameToken(cur()))
                failExpr();
            e->name << cur().text;
            ++m_pos;
        }
        if (atPunct("."))   // no database.table.column
            failExpr();
        return e;
    }
    case Tok::Punct:
        if (acceptPunct("(")) {
            if (atKw("SELECT"))   // no sub-queries
                failExpr();
            ExprPtr e = parseOr();
            if (!acceptPunct(")"))
                failExpr();
            // The inner tree is returned without a node for the parentheses; render puts them back
            // where they are needed.
            return e;
        }
        break;
    default:
        break;
    }
    failExpr();
}

ExprPtr Parser::parseCall()
{
    const FuncInfo *f = findFunction(cur());
    if (!f)   // never passed through: an unknown name is an error
        failExpr();
    auto e = makeExpr(Expr::Call, QLatin1String(f->jet));
    e->func = f;
    m_pos += 2;   // name and "("
    if (f->aggregate)
        ++m_aggregates;
    // Handled before the arguments, since "*" cannot start an expression. The early return also
    // bypasses the argument count, which would refuse an empty list for COUNT.
    if (qstrcmp(f->jet, "COUNT") == 0 && atPunct("*") && isPunct(peek(), ")")) {
        e->countStar = true;
        m_pos += 2;
        return e;
    }
    if (!atPunct(")")) {
        do
            e->args.push_back(parseOr());
        while (acceptPunct(","));
    }
    if (!acceptPunct(")"))
        failExpr();
    if (int(e->args.size()) < f->minArgs || int(e->args.size()) > f->maxArgs)
        failExpr();
    return node(std::move(e));
}

QString Parser::tableName(int number)
{
    // A dot after the name would make it database.table, which is refused. number is the error of
    // the clause the name stands in.
    if (!isNameToken(cur()) || isPunct(peek(), "."))
        failClause(number);
    return m_toks.at(m_pos++).text;
}

SelectTree Parser::selectBody()
{
    SelectTree s;
    // Starts from zero so that the total taken at the end covers this SELECT alone, also when it
    // follows INSERT INTO.
    m_aggregates = 0;
    if (acceptKw("DISTINCT"))
        s.distinct = true;
    else if (!acceptKw("DISTINCTROW"))   // one table: DISTINCTROW changes nothing
        acceptKw("ALL");
    if (acceptKw("TOP")) {
        m_exprStart = m_pos;
        // The count must be a whole-number literal: TOP 10 is accepted, while TOP 10.0, TOP -1 and
        // TOP (10) are not.
        if (cur().type != Tok::Number || cur().value.typeId() != QMetaType::LongLong
            || cur().value.toLongLong() < 0)
            failExpr();
        s.top = cur().value;
        ++m_pos;
        if (atKw("PERCENT"))
            failExpr();
    }

    do {
        SelectItem item;
        m_exprStart = m_pos;
        if (acceptPunct("*")) {
            item.star = true;
        } else if (isNameToken(cur()) && isPunct(peek(), ".") && isPunct(peek(2), "*")) {
            item.star = true;
            item.qualifier = cur().text;
            m_pos += 3;
        } else {
            if (!canStartExpr())
                failExpr();
            item.expr = parseOr();
            if (acceptKw("AS")) {
                if (!isNameToken(cur()))
                    failExpr();
                item.alias = cur().text;
                ++m_pos;
            }
        }
        s.items.push_back(std::move(item));
    } while (acceptPunct(","));

    if (!acceptKw("FROM")) {
        if (atEnd())
            fail(DbErr::FromSyntax);
        failExpr();
    }
    s.table = tableName(DbErr::FromSyntax);
    if (acceptKw("AS")) {
        if (!isNameToken(cur()))
            failClause(DbErr::FromSyntax);
        s.alias = m_toks.at(m_pos++).text;
    } else if (isNameToken(cur())) {
        // Without AS any unreserved word is the alias. WHERE, GROUP and the other clause words are
        // reserved, so they are not swallowed here.
        s.alias = m_toks.at(m_pos++).text;
    }
    // One table: "," and joins end up here.
    if (!atEnd() && !atKw("WHERE") && !atKw("GROUP") && !atKw("HAVING") && !atKw("ORDER"))
        failClause(DbErr::FromSyntax);

    if (acceptKw("WHERE")) {
        s.where = condition();
        if (!atEnd() && !atKw("GROUP") && !atKw("HAVING") && !atKw("ORDER"))
            failExpr();
    }
    if (atKw("GROUP")) {
        m_exprStart = m_pos;
        ++m_pos;
        if (!acceptKw("BY"))
            failExpr();
        do {
            m_exprStart = m_pos;
            s.groupBy.push_back(parseOr());
        } while (acceptPunct(","));
        if (!atEnd() && !atKw("HAVING") && !atKw("ORDER"))
            failExpr();
    }
    if (acceptKw("HAVING")) {
        // Uses expression() and not condition(), because HAVING may contain aggregates.
        s.having = expression();
        if (!atEnd() && !atKw("ORDER"))
            failExpr();
    }
    if (atKw("ORDER"))
        parseOrderBy(s);
    // Taken last, so that aggregates in HAVING and ORDER BY are counted too.
    s.aggregates = m_aggregates;
    return s;
}

void Parser::parseOrderBy(SelectTree &s)
{
    m_exprStart = m_pos;
    ++m_pos;
    if (!acceptKw("BY"))
        failClause(DbErr::OrderBySyntax);
    do {
        m_exprStart = m_pos;
        if (!canStartExpr())
            failClause(DbErr::OrderBySyntax);
        ExprPtr term = parseOr();
        bool desc = false;
        if (acceptKw("DESC"))
            desc = true;
        else
            acceptKw("ASC");
        s.orderBy.emplace_back(std::move(term), desc);
    } while (acceptPunct(","));
    if (!atEnd())
        failClause(DbErr::OrderBySyntax);
}

// Fills st->full with the complete query and, next to it, where, orderBy and columns as separate
// pieces. The clauses are appended in the order of the SQL text, which keeps the values of full in
// step with its "?" marks.
void Parser::renderSelect(const SelectTree &s, Statement *st)
{
    Fragment full;
    append(full, s.distinct ? QStringLiteral("SELECT DISTINCT ") : QStringLiteral("SELECT "));
    bool plainColumns = true;
    auto ownTable = [&](const QString &q) {
        return q.isEmpty() || q.compare(s.table, Qt::CaseInsensitive) == 0;
    };
    for (size_t i = 0; i < s.items.size(); ++i) {
        const SelectItem &item = s.items[i];
        if (i)
            append(full, QStringLiteral(", "));
        if (item.star) {
            // Asked by the real table name, not the alias. When names come back, the star is
            // written out column by column, and a qualifier is repeated before each: t.* with a
            // and b gives "t"."a", "t"."b".
            const QStringList names = starNames(s.table);
            if (names.isEmpty()) {
                append(full,
                    item.qualifier.isEmpty() ? QStringLiteral("*")
                                             : quoteIdentifier(item.qualifier) + QStringLiteral(".*"));
            } else {
                const QString prefix = item.qualifier.isEmpty()
                    ? QString()
                    : quoteIdentifier(item.qualifier) + QLatin1Char('.');
                QStringList cols;
                for (const QString &n : names)
                    cols << prefix + n;
                append(full, cols.join(QStringLiteral(", ")));
            }
            // A star counts as plain only when it is the sole item and belongs to this table.
            // columns then stays empty, which is how a simple "SELECT *" differs from a simple
            // list of names.
            plainColumns = plainColumns && s.items.size() == 1 && ownTable(item.qualifier);
            continue;
        }
        append(full, toFragment(render(*item.expr)));
        const bool column = item.expr->type == Expr::Column;
        if (!item.alias.isEmpty())
            append(full, QStringLiteral(" AS ") + quoteIdentifier(item.alias));
        else if (!column)   // Jet's name for an unnamed expression column
            append(full, QStringLiteral(" AS ") + quoteIdentifier(QStringLiteral("Expr%1").arg(1000 + i)));
        // An alias, an expression or another table's qualifier ends the plain list. SELECT a, t.b
        // FROM t gives the columns a and b.
        if (column && item.alias.isEmpty()
            && ownTable(item.expr->name.size() == 2 ? item.expr->name.first() : QString()))
            st->columns << item.expr->name.last();
        else
            plainColumns = false;
    }
    append(full, QStringLiteral(" FROM ") + quoteIdentifier(s.table));
    if (!s.alias.isEmpty())
        append(full, QStringLiteral(" AS ") + quoteIdentifier(s.alias));
    if (s.where) {
        st->where = toFragment(render(*s.where));
        append(full, QStringLiteral(" WHERE "));
        // The fragment is appended with its values, so where and full each carry a complete set of
        // their own.
        append(full, st->where);
    }
    for (size_t i = 0; i < s.groupBy.size(); ++i) {
        append(full, i ? QStringLiteral(", ") : QStringLiteral(" GROUP BY "));
        append(full, toFragment(render(*s.groupBy[i])));
    }
    if (s.having) {
        append(full, QStringLiteral(" HAVING "));
        append(full, toFragment(render(*s.having)));
    }
    for (size_t i = 0; i < s.orderBy.size(); ++i) {
        if (i)
            append(st->orderBy, QStringLiteral(", "));
        const Rendered term = render(*s.orderBy[i].first);
        append(st->orderBy, toFragment(term));
        if (s.orderBy[i].second)
            append(st->orderBy, QStringLiteral(" DESC"));
    }
    if (!st->orderBy.isEmpty()) {
        append(full, QStringLiteral(" ORDER BY "));
        append(full, st->orderBy);
    }
    if (s.top) {
        append(full, QStringLiteral(" LIMIT ?"));
        // LIMIT is the last text appended, so its value has to be the last bind.
        full.binds << *s.top;
    }
    st->full = full;
    st->table = s.table;
    // Simple means that the table, the column list, where and orderBy describe the whole query.
    // Any feature added to SelectTree that those four cannot express must be tested here as well.
    st->simple = plainColumns && !s.distinct && !s.top && s.groupBy.empty() && !s.having && s.aggregates == 0
                 && s.alias.isEmpty();
    if (!st->simple)
        st->columns.clear();
}

// The first word selects the branch. SELECT is parsed completely and rendered afterwards; DELETE,
// UPDATE and INSERT append to st.full while they read, so a late error leaves it half built. That
// does no harm, because the throw discards st.
Statement Parser::statement()
{
    Statement st;
    auto addTable = [&](const QString &t) {
        // Compares without regard to case, so INSERT INTO t SELECT * FROM T lists one table.
        for (const QString &have : std::as_const(st.tables))
            if (have.compare(t, Qt::CaseInsensitive) == 0)
                return;
        st.tables << t;
    };

    if (acceptKw("SELECT")) {
        st.kind = Kind::Select;
        const SelectTree s = selectBody();
        finish(DbErr::QuerySyntax);
        renderSelect(s, &st);
        addTable(s.table);
    } else if (acceptKw("DELETE")) {
        // "Delete * From t", "DELETE t.* FROM t", "DELETE FROM t"
        st.kind = Kind::Delete;
        if (!acceptPunct("*") && isNameToken(cur()) && isPunct(peek(), ".") && isPunct(peek(2), "*"))
            m_pos += 3;
        if (!acceptKw("FROM"))
            failClause(DbErr::FromSyntax);
        const QString table = tableName(DbErr::FromSyntax);
        addTable(table);
        append(st.full, QStringLiteral("DELETE FROM ") + quoteIdentifier(table));
        if (acceptKw("WHERE")) {
            append(st.full, QStringLiteral(" WHERE "));
            append(st.full, toFragment(render(*condition())));
            // After WHERE a stray token is reported with the condition it follows; without WHERE
            // it counts as an error of the clause before it. UPDATE makes the same distinction.
            finish(DbErr::QuerySyntax);
        } else {
            finish(DbErr::FromSyntax);
        }
    } else if (acceptKw("UPDATE")) {
        st.kind = Kind::Update;
        const QString table = tableName(DbErr::UpdateSyntax);
        addTable(table);
        if (!acceptKw("SET"))
            failClause(DbErr::UpdateSyntax);
        append(st.full, QStringLiteral("UPDATE ") + quoteIdentifier(table) + QStringLiteral(" SET "));
        bool first = true;
        do {
            // The target: column or table.column of this table (SQLite takes the bare column).
            if (!isNameToken(cur()))
                failClause(DbErr::UpdateSyntax);
            QString column = m_toks.at(m_pos++).text;
            if (atPunct(".")) {
                // A qualified target must name the table being updated. The qualifier is then
                // dropped and only the column is written.
                if (column.compare(table, Qt::CaseInsensitive) != 0 || !isNameToken(peek()))
                    failClause(DbErr::UpdateSyntax);
                column = peek().text;
                m_pos += 2;
            }
            if (!acceptPunct("="))
                failClause(DbErr::UpdateSyntax);
            if (!first)
                append(st.full, QStringLiteral(", "));
            first = false;
            const int before = m_aggregates;
            ExprPtr value = expression();
            if (m_aggregates != before)
                failExpr();
            append(st.full, quoteIdentifier(column) + QStringLiteral(" = "));
            append(st.full, toFragment(render(*value)));
        } while (acceptPunct(","));
        if (acceptKw("WHERE")) {
            append(st.full, QStringLiteral(" WHERE "));
            append(st.full, toFragment(render(*condition())));
            finish(DbErr::QuerySyntax);
        } else {
            finish(DbErr::UpdateSyntax);
        }
    } else if (acceptKw("INSERT")) {
        st.kind = Kind::Insert;
        if (!acceptKw("INTO"))
            failClause(DbErr::InsertSyntax);
        const QString table = tableName(DbErr::InsertSyntax);
        addTable(table);
        append(st.full, QStringLiteral("INSERT INTO ") + quoteIdentifier(table));
        // -1 means that no column list was written, and the number of values is then not compared
        // with anything.
        int columns = -1;
        if (!atPunct("(")) {
            // Without a column list the statement would have to supply every column, the engine's
            // own included. Naming the others explicitly lets the user's values line up with the
            // user's columns.
            const QStringList names = starNames(table);
            if (!names.isEmpty())
                append(st.full, QStringLiteral(" (") + names.join(QStringLiteral(", ")) + QLatin1Char(')'));
        }
        if (acceptPunct("(")) {
            columns = 0;
            QStringList names;
            do {
                if (!isNameToken(cur()))
                    failClause(DbErr::InsertSyntax);
                names << quoteIdentifier(m_toks.at(m_pos++).text);
                ++columns;
            } while (acceptPunct(","));
            if (!acceptPunct(")"))
                failClause(DbErr::InsertSyntax);
            append(st.full, QStringLiteral(" (") + names.join(QStringLiteral(", ")) + QLatin1Char(')'));
        }
        if (acceptKw("VALUES")) {
            if (!acceptPunct("("))
                failClause(DbErr::InsertSyntax);
            append(st.full, QStringLiteral(" VALUES ("));
            int values = 0;
            do {
                if (!canStartExpr())
                    failClause(DbErr::InsertSyntax);
                const int before = m_aggregates;
                ExprPtr value = expression();
                if (m_aggregates != before)
                    failExpr();
                if (values++)
                    append(st.full, QStringLiteral(", "));
                append(st.full, toFragment(render(*value)));
            } while (acceptPunct(","));
            // With a column list the counts must agree: (a, b) VALUES (1) is refused at this
            // point.
            if (!acceptPunct(")") || (columns >= 0 && columns != values))
                failClause(DbErr::InsertSyntax);
            append(st.full, QStringLiteral(")"));
            finish(DbErr::InsertSyntax);
        } else if (acceptKw("SELECT")) {
            const SelectTree s = selectBody();
            finish(DbErr::QuerySyntax);
            // Only the complete query text of the inner SELECT is used. Its where, orderBy and
            // columns are dropped, so st describes the INSERT alone.
            Statement sub;
            renderSelect(s, &sub);
            append(st.full, QStringLiteral(" "));
            append(st.full, sub.full);
            addTable(s.table);
        } else {
            failClause(DbErr::InsertSyntax);
        }
    } else {
        fail(DbErr::InvalidSql);
    }
    return st;
}

Fragment Parser::criteria()
{
    const ExprPtr e = condition();
    if (cur().type != Tok::End)   // ";" included: a criterion is not a statement
        failExpr();
    return toFragment(render(*e));
}

// ---------------------------------------------------------------------------------------
// jetlike(value, pattern): Jet's LIKE. "*" any run, "?" one character, "#" one digit,
// "[abc]", "[a-z]", "[!abc]" character lists; case-insensitive by Unicode case folding.

struct LikeToken
{
    enum Kind { Star, One, Digit, Char, Set };
    Kind kind = Char;
    char32_t ch = 0;
    bool negated = false;
    // Inclusive pairs; a single character is stored as a pair of equal ends.
    std::vector<std::pair<char32_t, char32_t>> ranges;
};

using LikePattern = std::vector<LikeToken>;

LikePattern compileLike(const QString &pattern)
{
    // The pattern is folded once here, and each value is folded before matching, so likeOne can
    // compare directly. Code points are used so that "?" takes a character outside the basic plane
    // as one.
    const QList<uint> p = pattern.toCaseFolded().toUcs4();
    LikePattern out;
    for (qsizetype i = 0; i < p.size(); ++i) {
        const char32_t c = p[i];
        LikeToken t;
        if (c == '*') {
            // Adjacent stars mean the same as one, so "a**b" compiles to the tokens of "a*b".
            if (!out.empty() && out.back().kind == LikeToken::Star)
                continue;
            t.kind = LikeToken::Star;
        } else if (c == '?') {
            t.kind = LikeToken::One;
        } else if (c == '#') {
            // Without a closing bracket indexOf gives -1, the test fails and "[" ends up as a
            // plain character.
            t.kind = LikeToken::Digit;
        } else if (c == '[' && p.indexOf(uint(']'), i + 1) > i) {
            const qsizetype close = p.indexOf(uint(']'), i + 1);
            const QList<uint> list = p.mid(i + 1, close - i - 1);
            i = close;
            if (list.isEmpty())   // "[]" matches the empty string
                continue;
            t.kind = LikeToken::Set;
            qsizetype k = 0;
            // "!" negates only when something follows it; "[!]" is a list holding the exclamation
            // mark itself.
            if (list.size() > 1 && list[0] == '!') {
                t.negated = true;
                k = 1;
            }
            while (k < list.size()) {
                // A range needs a character on both sides of the hyphen: "[a-c]" is one range,
                // whereas "[a-]" lists "a" and "-".
                if (k + 2 < list.size() && list[k + 1] == '-') {
                    t.ranges.emplace_back(list[k], list[k + 2]);
                    k += 3;
                } else {
                    t.ranges.emplace_back(list[k], list[k]);
                    ++k;
                }
            }
        } else {   // also an unterminated "[", taken literally
            t.kind = LikeToken::Char;
            t.ch = c;
        }
        out.push_back(std::move(t));
    }
    return out;
}

bool likeOne(const LikeToken &t, char32_t c)
{
    switch (t.kind) {
    case LikeToken::One: return true;
    case LikeToken::Digit: return isAsciiDigit(c);
    case LikeToken::Char: return c == t.ch;
    case LikeToken::Set: {
        bool in = false;
        for (const auto &[lo, hi] : t.ranges)
            in = in || (c >= lo && c <= hi);
        // The comparison flips the result for negated lists: "[!abc]" accepts "d" and refuses "a".
        return in != t.negated;
    }
    case LikeToken::Star: break;
    }
    return false;
}

// Every token but "*" takes exactly one character, so the classic single-backtrack
// walk (resume after the last "*") is exact and linear in practice.
bool likeMatch(const LikePattern &p, const QList<uint> &s)
{
    size_t pi = 0;
    qsizetype si = 0;
    size_t starP = size_t(-1);
    qsizetype starS = 0;
    while (si < s.size()) {
        if (pi < p.size() && p[pi].kind == LikeToken::Star) {
            starP = pi++;
            starS = si;
        } else if (pi < p.size() && likeOne(p[pi], s[si])) {
            ++pi;
            ++si;
        } else if (starP != size_t(-1)) {
            // Lets the last star take one character more and tries the rest again. For "*ab" on
            // "aab", "a" fits at 0 but "b" fails at 1; the walk restarts at 1 and matches "ab" to
            // the end.
            pi = starP + 1;
            si = ++starS;
        } else {
            return false;
        }
    }
    // The text is used up, so whatever remains of the pattern must match nothing, which only stars
    // can do: "ab*" fits "ab", "ab?" does not.
    while (pi < p.size() && p[pi].kind == LikeToken::Star)
        ++pi;
    return pi == p.size();
}

QString valueText(sqlite3_value *v)
{
    // The text has to be fetched before the length: this call may convert the value to UTF-8, and
    // the byte count must refer to that form. Numbers are converted as well, so 12 matches "1*".
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return QString::fromUtf8(text, sqlite3_value_bytes(v));
}

void deleteLikePattern(void *p) { delete static_cast<LikePattern *>(p); }

void jetLikeFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // A null on either side gives null, not false, so a WHERE drops the row both for LIKE and for
    // NOT LIKE.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // The pattern is compiled once per statement (kept as SQLite auxiliary data).
    auto *pattern = static_cast<LikePattern *>(sqlite3_get_auxdata(ctx, 1));
    std::unique_ptr<LikePattern> fresh;
    if (!pattern) {
        fresh = std::make_unique<LikePattern>(compileLike(valueText(argv[1])));
        pattern = fresh.get();
    }
    // Has to run before the pattern is handed over below, since pattern may point into fresh.
    const bool match = likeMatch(*pattern, valueText(argv[0]).toCaseFolded().toUcs4());
    sqlite3_result_int(ctx, match ? 1 : 0);
    if (fresh)   // last: SQLite may free it at once
        sqlite3_set_auxdata(ctx, 1, fresh.release(), &deleteLikePattern);
}

} // namespace

bool parseStatement(const QString &text, Statement *out, DbError *error)
{
    return parseStatement(text, out, error, {});
}

bool parseStatement(const QString &text, Statement *out, DbError *error,
    const std::function<QStringList(const QString &table)> &starColumns)
{
    // out and error may each be null. On success error is cleared and on failure out is reset, so
    // neither keeps content from an earlier call.
    try {
        Parser parser(text, starColumns);
        Statement st = parser.statement();
        if (out)
            *out = std::move(st);
        if (error)
            *error = DbError();
        return true;
    } catch (const ParseError &e) {
        if (out)
            *out = Statement();
        if (error)
            *error = e.error;
        return false;
    }
}

// Takes a bare condition such as "[a] = 1 AND b LIKE 'x*'", without the word WHERE and without a
// closing semicolon. out and error behave as in parseStatement.
bool parseCriteria(const QString &text, Fragment *out, DbError *error)
{
    try {
        Parser parser(text);
        Fragment f = parser.criteria();
        if (out)
            *out = std::move(f);
        if (error)
            *error = DbError();
        return true;
    } catch (const ParseError &e) {
        if (out)
            *out = Fragment();
        if (error)
            *error = e.error;
        return false;
    }
}

// The reverse of what tokenize does with brackets: a]b becomes [a]]b]. Only the closing bracket is
// doubled. A blank name gives brackets that tokenize rejects.
QString bracketName(const QString &name)
{
    QString n = name;
    n.replace(QLatin1String("]"), QLatin1String("]]"));
    return QLatin1Char('[') + n + QLatin1Char(']');
}

// Doubling the quote keeps the whole name inside one SQLite identifier: a"b becomes "a""b". Names
// cannot be bound as values, so every name put into the SQL has to pass through here.
QString quoteIdentifier(const QString &name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// Functions and settings belong to one connection, so this is needed for each connection that runs
// SQL made here. A null handle is ignored.
void registerFunctions(sqlite3 *db)
{
    if (!db)
        return;
    // jetlike depends on nothing but its arguments, which is what the deterministic flag promises.
    // It must stay that way, as SQLite may then reuse a result.
    int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
#ifdef SQLITE_INNOCUOUS
    // Allows the function in views and triggers even when the connection restricts what a schema
    // may call.
    flags |= SQLITE_INNOCUOUS;
#endif
    sqlite3_create_function_v2(db, "jetlike", 2, flags, nullptr, &jetLikeFunction, nullptr, nullptr, nullptr);
#ifdef SQLITE_DBCONFIG_DQS_DML
    // Names are rendered as "name". Without this SQLite takes an unknown "name" for a
    // string, so a misspelt field in a filter would quietly match nothing (or not sort).
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
#endif
}

} // namespace JetSql
