// Access files written by the Jet writer, read back by three readers: our own Jet
// reader (through the engine, as the program opens a list), mdbtools (mdb-tables,
// mdb-schema, mdb-export) and the JavaScript reader mdb-reader (installed with npm into
// the test's own temporary folder).
#include "../common/accessreaders.h"
#include "document/engine/database.h"
#include "document/engine/jetreader.h"
#include "document/engine/jetwriter.h"
#include "document/engine/recordset.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <functional>

using namespace AccessReaders;

namespace {

// A size of 0 means "not given" and takes the type's default size. The other properties keep what
// FieldDef starts with, so a case that needs a required field, a field that refuses empty text or
// a counter sets that on the returned value.
FieldDef field(const QString &name, FieldType type, int size = 0)
{
    FieldDef f;
    f.name = name;
    f.type = type;
    f.size = size ? size : FieldTypes::defaultSize(type);
    return f;
}

// The text has to carry both date and time in exactly this pattern; anything else gives an invalid
// QDateTime rather than an error.
QDateTime when(const char *text)
{
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// One table to write: its fields and a row maker (rows are made again for every reader
// rather than kept, so 100,000 rows cost no memory).
struct Case
{
    // File and table names are defaults that a case may override. Several cases share case.mdb,
    // which works because written() gives each case its own folder.
    QString file = QStringLiteral("case.mdb");
    QString table = QStringLiteral("DATA1");
    QList<FieldDef> fields;
    // With 0 rows the row maker may stay unset: the loops below call it only for indexes under
    // this count, and calling an empty std::function would throw.
    int rows = 0;
    // Takes a zero-based row index and returns one value for each field, in field order. It must
    // give the same values each time for the same index, since the writer and every reader test
    // call it separately.
    std::function<QVariantList(int)> row;
    // Rows every reader compares; the others are counted. All when empty.
    QList<int> checked;
};

// Adds whole units until the text is long enough, then cuts it to length, so the last unit may be
// partial: "abc " to 254 grows to 256 and loses its last two characters. The length counts UTF-16
// units. The unit must not be empty, or the loop would not end.
QString repeated(const QString &unit, int length)
{
    QString s;
    while (s.size() < length)
        s += unit;
    s.truncate(length);
    return s;
}

// Builds a case from its name alone, so a test can make it again instead of sharing it. A name
// that matches no branch comes back without fields; createTable() refuses such a table, and the
// test then fails on the empty path from written().
Case makeCase(const QString &name)
{
    Case c;
    if (name == QLatin1String("every type")) {
        c.fields = {field("이름", FieldType::Text, 50), field("메모", FieldType::Memo), field("번호", FieldType::Long),
            field("수량", FieldType::Integer), field("값", FieldType::Double), field("선택", FieldType::Boolean),
            field("날짜", FieldType::Date)};
        // These two flags give readByOurReader() column properties to compare. The rows below have
        // to respect them: no Null in the first field, no empty memo in the second.
        c.fields[0].required = true;
        c.fields[1].allowZeroLength = false;
        // The numbers are the limits of the 32-bit and 16-bit types. The lowest Long is written as
        // a subtraction because 2147483648 does not fit an int. Comma, quotes and line break are
        // what a delimited export has to quote. The last row gives its date as text, to cover the
        // writer's conversion.
        const QList<QVariantList> rows {
            {"홍길동", "서울특별시 중구 세종대로 110", 1, 12, 3.25, true, when("2024-02-29 13:45:30")},
            {"Kim, \"Chul-su\"", "line one\nline two", -2147483647 - 1, -32768, -1.0e-7, false,
                when("1850-06-15 00:00:00")},
            {"äöü ÿ", "짧은 메모", 2147483647, 32767, 1234567.8901, true, when("9999-12-31 23:59:59")},
            {"시각만", "날짜는 텍스트로", 0, 0, 0.0, false, "2001-09-11 08:46:00"},
        };
        c.rows = int(rows.size());
        // The list is captured by value because the row maker is called after makeCase() has
        // returned; a reference would dangle.
        c.row = [rows](int i) { return rows[i]; };
    } else if (name == QLatin1String("null and empty")) {
        c.fields = {field("텍스트", FieldType::Text, 20), field("메모", FieldType::Memo), field("번호", FieldType::Long),
            field("날짜", FieldType::Date), field("값", FieldType::Double)};
        // The first row is all Null; the second holds values that are empty or zero but not Null,
        // with the date at day number 0. A reader or writer that mixes the two up fails on one of
        // them. The third has Null only in its last columns.
        const QList<QVariantList> rows {
            {QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
            {QString(""), QString(""), 0, when("1899-12-30 00:00:00"), 0.0},
            {"x", "y", QVariant(), QVariant(), QVariant()},
        };
        c.rows = int(rows.size());
        c.row = [rows](int i) { return rows[i]; };
    } else if (name == QLatin1String("largest text")) {
        c.fields = {field("가장긴필드", FieldType::Text, 255), field("번호", FieldType::Integer)};
        // Each code from 1 to 255 once, which is exactly the 255 characters the field holds. It
        // includes the control characters, and starts at 1 to leave out the NUL.
        QString latin;
        for (int u = 1; u <= 255; ++u)
            latin += QChar(u);
        // All four texts fill the field to its last character. The closing "z" of the second
        // differs from the pattern before it, so a text that ends one character early or is
        // shifted shows.
        const QList<QVariantList> rows {
            {repeated(QStringLiteral("가나다라마바사"), 255), 1},
            {repeated(QStringLiteral("abc "), 254) + QStringLiteral("z"), 2},
            {latin, 3},
            {repeated(QStringLiteral("A가"), 255), 4},
        };
        c.rows = int(rows.size());
        c.row = [rows](int i) { return rows[i]; };
    } else if (name == QLatin1String("long memos")) {
        c.fields = {field("번호", FieldType::Long), field("메모", FieldType::Memo)};
        // The lengths run from a few characters to 70,000, so that short memos and memos much
        // longer than a page are both read back. The 2039 Hangul of the last row take 4078 bytes
        // as UTF-16.
        const QList<QVariantList> rows {
            {1, repeated(QStringLiteral("0123456789abcdefghij"), 70000)},
            {2, repeated(QStringLiteral("한글 메모입니다. "), 5000)},
            {3, repeated(QStringLiteral("mid "), 1500)},
            {4, QStringLiteral("inline")},
            {5, repeated(QStringLiteral("끝"), 2039)}, // exactly one long-value row
        };
        c.rows = int(rows.size());
        c.row = [rows](int i) { return rows[i]; };
    } else if (name == QLatin1String("0 rows")) {
        c.fields = {field("이름", FieldType::Text, 30), field("메모", FieldType::Memo)};
    } else if (name == QLatin1String("1 row")) {
        c.fields = {field("이름", FieldType::Text, 30)};
        c.rows = 1;
        c.row = [](int) { return QVariantList {QStringLiteral("하나")}; };
    } else if (name == QLatin1String("100000 rows")) {
        const QStringList names {"이름", "우편번호", "주소", "상세주소", "전화번호", "회사", "부서", "비고"};
        for (const QString &n : names)
            c.fields << field(n, FieldType::Text, 255);
        c.fields << field("번호", FieldType::Long);
        c.rows = 100000;
        // The row index goes into every text and is also the last field's value, so a lost,
        // doubled or swapped row shows as a wrong value in the rows compared and not just in the
        // count.
        c.row = [names](int i) {
            QVariantList v;
            for (const QString &n : names)
                v << QStringLiteral("%1 %2번 서울특별시 중구 세종대로").arg(n).arg(i);
            v << i;
            return v;
        };
        // The first two rows, the last two and two between. These are zero-based and must stay
        // below the row count: the mdbtools and mdb-reader tests use them as list indexes, and
        // readByOurReader() would pass over a larger one without comparing anything.
        c.checked = {0, 1, 4321, 50000, 99998, 99999};
    } else if (name == QLatin1String("255 fields")) {
        // A definition longer than a page.
        for (int i = 0; i < 255; ++i)
            c.fields << field(QStringLiteral("필드번호%1").arg(i), i % 2 ? FieldType::Text : FieldType::Long, 10);
        c.rows = 2;
        // Even fields are Long, odd ones Text, as in the definition above. A Long holds its field
        // number times 1000 plus the row, so field 4 of row 1 is 4001 and a value read from the
        // wrong column is recognised.
        c.row = [](int r) {
            QVariantList v;
            for (int i = 0; i < 255; ++i)
                v << (i % 2 ? QVariant(QStringLiteral("값%1").arg(r)) : QVariant(i * 1000 + r));
            return v;
        };
    } else if (name == QLatin1String("korean file name")) {
        // Spaces, parentheses and Hangul in the file name also have to survive the trip through
        // the command line of the external tools.
        c.file = QStringLiteral("주소록 내보내기 (2024).mdb");
        c.table = QStringLiteral("주소록");
        c.fields = {field("성명", FieldType::Text, 10), field("인쇄", FieldType::Boolean)};
        c.rows = 2;
        c.row = [](int i) { return QVariantList {i ? QStringLiteral("이순신") : QStringLiteral("강감찬"), i == 0}; };
    }
    return c;
}

// Each name must match a branch of makeCase() letter for letter; a new case needs both. The names
// also serve as test row tags and, with underscores for spaces, as folder names.
const QStringList kCases {"every type", "null and empty", "largest text", "long memos", "0 rows", "1 row",
    "100000 rows", "255 fields", "korean file name"};

// An empty list in the case stands for every row, so a table of 0 rows gives an empty list here
// too and only its definition and count are tested.
QList<int> checkedRows(const Case &c)
{
    if (!c.checked.isEmpty())
        return c.checked;
    QList<int> all;
    for (int i = 0; i < c.rows; ++i)
        all << i;
    return all;
}

// The value as every reader can be compared on: text as it is, whole numbers in
// decimal, doubles by value, booleans 1/0, dates "yyyy-MM-dd hh:mm:ss"; Null is an
// invalid QVariant.
QVariant canonical(FieldType type, const QVariant &v)
{
    // Both tests are needed: a JSON null arrives from mdb-reader as a valid variant that holds a
    // null pointer, which isValid() alone would let through. A Jet yes/no field cannot store Null,
    // so for Boolean it counts as 0.
    if (!v.isValid() || v.isNull())
        return type == FieldType::Boolean ? QVariant(0) : QVariant();
    switch (type) {
    case FieldType::Boolean: {
        // A QVariant bool turns into "true" or "false", while readers may give 1 or Access's -1
        // for true. Any other text counts as 0.
        const QString s = v.toString().toLower();
        return (s == QLatin1String("true") || s == QLatin1String("1") || s == QLatin1String("-1")) ? 1 : 0;
    }
    // Number and text meet here: 12 from makeCase() and "12" from an export both become the same
    // 64-bit integer.
    case FieldType::Long:
    case FieldType::Integer: return v.toLongLong();
    case FieldType::Double: return v.toDouble();
    case FieldType::Date:
        // A date already given as text is not parsed, only cut to 19 characters with the T
        // replaced: "2024-02-29T13:45:30.000Z" becomes "2024-02-29 13:45:30". Fractions and zone
        // are dropped, and a text in another layout compares as different.
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        return v.toString().left(19).replace(QLatin1Char('T'), QLatin1Char(' '));
    default: return v.toString();
    }
}

// The field's declared type decides the comparison, not the types of the two variants. The reason
// is set only on a mismatch, and the pointer must not be null.
bool sameValue(FieldType type, const QVariant &expected, const QVariant &actual, QString *why)
{
    const QVariant e = canonical(type, expected);
    const QVariant a = canonical(type, actual);
    // Null equals only Null; Null against an empty text is a difference.
    bool same = e.isValid() == a.isValid();
    if (same && e.isValid()) {
        // Doubles may have passed through decimal text, so they are not compared bit for bit. The
        // tolerance is relative above 1 and absolute below: 1234567.8901 may differ by about
        // 0.0012, and -1.0e-7 by 1e-9, a hundredth of its value.
        if (type == FieldType::Double)
            same = std::fabs(e.toDouble() - a.toDouble()) <= 1e-9 * qMax(1.0, std::fabs(e.toDouble()));
        else
            same = e == a;
    }
    if (!same) {
        // Values are cut to 80 characters, as a mismatch in the longest memo would otherwise print
        // 70,000 of them twice.
        auto shown = [](const QVariant &v) {
            return v.isValid() ? QStringLiteral("'%1'").arg(v.toString().left(80)) : QStringLiteral("Null");
        };
        *why = QStringLiteral("expected %1, read %2").arg(shown(e), shown(a));
    }
    return same;
}

} // namespace

// Runs the same cases against each reader as separate data-driven tests, so a failure names both
// the reader and the case. The files are shared through written(), which makes one on first
// request; any test can therefore run alone or in another order. The remaining tests write files
// of their own to check refusals, further types and what appears on disk.
class TestJetWriter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readByOurReader_data() { cases(); }
    void readByOurReader();
    void readByMdbtools_data() { cases(); }
    void readByMdbtools();
    void readByMdbReader_data() { cases(); }
    void readByMdbReader();
    void refusedInput_data();
    void refusedInput();
    void otherTypes();
    void fileAppearsWhole();
    void missingFolder();

private:
    void cases();
    QString written(const QString &name);

    // Must stay declared before m_mdbReader: members are initialised in declaration order, and
    // that one asks this folder for its path. The folder and all files in it go away with the test
    // object.
    QTemporaryDir m_dir;
    // Case name to file path, holding only files that finish() completed.
    QHash<QString, QString> m_written;
    MdbReader m_mdbReader {m_dir.filePath(QStringLiteral("mdb-reader"))};
};

// The tag of each row is the case name itself, so a single case can be picked on the command line
// by that name.
void TestJetWriter::cases()
{
    QTest::addColumn<QString>("name");
    for (const QString &n : kCases)
        QTest::newRow(n.toUtf8().constData()) << n;
}

// Writes a case's file once; every reader reads the same file.
QString TestJetWriter::written(const QString &name)
{
    // Only successes are remembered. A case that could not be written is tried again for the next
    // reader and fails there as well, instead of being taken as done.
    if (m_written.contains(name))
        return m_written.value(name);
    const Case c = makeCase(name);
    // One folder per case keeps the shared default file name apart: "every type" is written to
    // every_type/case.mdb.
    const QString folder = m_dir.filePath(QString(name).replace(QLatin1Char(' '), QLatin1Char('_')));
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + c.file;
    JetWriter w(path);
    // The QVERIFY macros return without a value and cannot be used in a method that returns a
    // path. Failures are therefore logged here and reported as an empty path, which the callers
    // check.
    if (!w.createTable(c.table, c.fields)) {
        qWarning() << w.lastError().number << w.lastError().description;
        return QString();
    }
    for (int i = 0; i < c.rows; ++i) {
        if (!w.appendRow(c.row(i))) {
            qWarning() << "row" << i << w.lastError().number << w.lastError().description;
            return QString();
        }
    }
    if (!w.finish()) {
        qWarning() << w.lastError().number << w.lastError().description;
        return QString();
    }
    // Recorded only after finish(), because before that nothing is at the path for a reader to
    // open.
    m_written.insert(name, path);
    return path;
}

void TestJetWriter::initTestCase()
{
    // A failure in this method stops the whole test program, so mdbtools is a hard requirement. A
    // missing mdb-reader only gives a warning here, and readByMdbReader() skips its cases.
    QVERIFY(m_dir.isValid());
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("mdb-export")).isEmpty(),
        "mdbtools is missing (tools/install-deps.sh installs it)");

    // mdb-reader, from the npm registry, into a folder of this test only.
    if (!m_mdbReader.missing().isEmpty())
        qWarning() << m_mdbReader.missing();
}

void TestJetWriter::readByOurReader()
{
    QFETCH(QString, name);
    const Case c = makeCase(name);
    const QString path = written(name);
    QVERIFY(!path.isEmpty());

    // The definition as the reader finds it, with the column properties.
    DbError error;
    auto jet = JetReader::open(path, QString(), &error);
    QVERIFY2(jet, qPrintable(error.description));
    // The list must hold the written table and nothing else, so system tables must not show up in
    // it.
    QCOMPARE(jet->tableNames(), QStringList {c.table});
    TableDef def;
    QVERIFY(jet->tableDef(c.table, &def, &error));
    // Compared before the loop, which indexes both lists with the same number.
    QCOMPARE(def.fields.size(), c.fields.size());
    for (int i = 0; i < c.fields.size(); ++i) {
        QCOMPARE(def.fields[i].name, c.fields[i].name);
        QCOMPARE(def.fields[i].type, c.fields[i].type);
        // Only Text sizes are compared, since a case may pass a size for another type too: "255
        // fields" gives its Long fields 10.
        if (c.fields[i].type == FieldType::Text)
            QCOMPARE(def.fields[i].size, c.fields[i].size);
        QCOMPARE(def.fields[i].required, c.fields[i].required);
        QCOMPARE(def.fields[i].allowZeroLength, c.fields[i].allowZeroLength);
    }

    // The rows as the program opens a list.
    auto db = Database::open(path, false, true, QString(), &error);
    QVERIFY2(db, qPrintable(error.description));
    auto rs = db->openRecordset(c.table, RecordsetType::Snapshot);
    QVERIFY2(rs, qPrintable(db->lastError().description));
    const QList<int> checked = checkedRows(c);
    // Counts every record, including those not compared, so the check after the loop finds missing
    // and surplus rows. Only checked indexes reach the row maker; a surplus record is counted
    // without asking for a row that does not exist.
    int index = 0;
    for (; !rs->isEOF(); rs->moveNext(), ++index) {
        if (!checked.contains(index))
            continue;
        const QVariantList expected = c.row(index);
        for (int f = 0; f < c.fields.size(); ++f) {
            QString why;
            QVERIFY2(sameValue(c.fields[f].type, expected[f], rs->value(f), &why),
                qPrintable(QStringLiteral("row %1, %2: %3").arg(index).arg(c.fields[f].name, why)));
        }
    }
    QCOMPARE(index, c.rows);
}

void TestJetWriter::readByMdbtools()
{
    QFETCH(QString, name);
    const Case c = makeCase(name);
    const QString path = written(name);
    QVERIFY(!path.isEmpty());

    int exit = -1;
    // With -1 the tool prints one table per line, so equality with the bare name also shows that
    // no second table is listed.
    QCOMPARE(runTool(QStringLiteral("mdb-tables"), {"-1", path}, &exit).trimmed(), c.table);
    QCOMPARE(exit, 0);

    // The schema names every column with its type and text size.
    const QString schema = runTool(QStringLiteral("mdb-schema"), {"-T", c.table, path, "access"}, &exit);
    QCOMPARE(exit, 0);
    for (const FieldDef &f : c.fields) {
        QString type;
        switch (f.type) {
        case FieldType::Text: type = QStringLiteral("Text (%1)").arg(f.size); break;
        case FieldType::Memo: type = QStringLiteral("Memo/Hyperlink"); break;
        case FieldType::Long: type = QStringLiteral("Long Integer"); break;
        case FieldType::Integer: type = QStringLiteral("Integer"); break;
        case FieldType::Double: type = QStringLiteral("Double"); break;
        case FieldType::Boolean: type = QStringLiteral("Boolean"); break;
        case FieldType::Date: type = QStringLiteral("DateTime"); break;
        default: QFAIL("a type this test does not write");
        }
        // Both parts are escaped: unescaped, the parentheses of "Text (50)" would be a regex group
        // and not match themselves. The closing bracket keeps 필드번호1 from matching 필드번호10, and a
        // column of type Long Integer does not pass for Integer because the type must follow the
        // spaces directly.
        const QRegularExpression line(QStringLiteral("\\[%1\\]\\s+%2").arg(QRegularExpression::escape(f.name),
            QRegularExpression::escape(type)));
        QVERIFY2(line.match(schema).hasMatch(), qPrintable(f.name + QStringLiteral(" in:\n") + schema));
    }

    const QList<QVariantList> rows = mdbExport(path, c.table, &exit);
    QCOMPARE(exit, 0);
    // The export starts with a line of column names, hence one row more than the case has, and
    // index + 1 when a row is picked below.
    QCOMPARE(rows.size(), c.rows + 1);
    QStringList header;
    for (const QVariant &v : rows.first())
        header << v.toString();
    QStringList names;
    for (const FieldDef &f : c.fields)
        names << f.name;
    QCOMPARE(header, names);
    for (const int index : checkedRows(c)) {
        const QVariantList expected = c.row(index);
        const QVariantList &got = rows[index + 1];
        QCOMPARE(got.size(), c.fields.size());
        for (int f = 0; f < c.fields.size(); ++f) {
            // mdb-export shows the dates outside 1900 .. 4637 (day numbers 0 to
            // 1,000,000) as "1900-01-00"; the other two readers read them.
            const int year = expected[f].toDateTime().date().year();
            // An invalid date has year 0, so a Null date falls under this exception too and is
            // compared by the other two readers. The year is worked out for every field but
            // matters only for dates.
            if (c.fields[f].type == FieldType::Date && (year < 1900 || year > 4637))
                continue;
            // mdbtools' programs print every value of no bytes as Null, so an empty
            // text is Null to them (its library tells them apart: our reader reads "").
            if (expected[f].toString().isEmpty() && expected[f].isValid() && !got[f].isValid())
                continue;
            QString why;
            QVERIFY2(sameValue(c.fields[f].type, expected[f], got[f], &why),
                qPrintable(QStringLiteral("row %1, %2: %3").arg(index).arg(c.fields[f].name, why)));
        }
    }
}

void TestJetWriter::readByMdbReader()
{
    QFETCH(QString, name);
    // Without npm or a network the reader may be missing; the case is then reported as skipped,
    // not as failed.
    if (!m_mdbReader.missing().isEmpty())
        QSKIP(qPrintable(m_mdbReader.missing()));
    const Case c = makeCase(name);
    const QString path = written(name);
    QVERIFY(!path.isEmpty());

    QString error;
    const QJsonObject out = m_mdbReader.read(path, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(out.value("tables").toArray().toVariantList(), QVariantList {c.table});

    // A type that is not in this table looks up as an empty string and fails the comparison below,
    // so a case with a new type needs an entry here.
    static const QHash<FieldType, QString> types {{FieldType::Text, "text"}, {FieldType::Memo, "memo"},
        {FieldType::Long, "long"}, {FieldType::Integer, "integer"}, {FieldType::Double, "double"},
        {FieldType::Boolean, "boolean"}, {FieldType::Date, "datetime"}};
    const QJsonArray columns = out.value("columns").toArray();
    QCOMPARE(columns.size(), c.fields.size());
    for (int f = 0; f < c.fields.size(); ++f) {
        const QJsonObject col = columns[f].toObject();
        QCOMPARE(col.value("name").toString(), c.fields[f].name);
        QCOMPARE(col.value("type").toString(), types.value(c.fields[f].type));
        if (c.fields[f].type == FieldType::Text)
            QCOMPARE(col.value("size").toInt(), c.fields[f].size * 2); // bytes of UTF-16
    }
    const QJsonArray rows = out.value("rows").toArray();
    // Checked before the loop, because the rows are then picked by index.
    QCOMPARE(rows.size(), c.rows);
    for (const int index : checkedRows(c)) {
        const QVariantList expected = c.row(index);
        // JSON has no date type, so dates arrive as text and canonical() brings them to the common
        // form.
        const QVariantList got = rows[index].toArray().toVariantList();
        for (int f = 0; f < c.fields.size(); ++f) {
            QString why;
            QVERIFY2(sameValue(c.fields[f].type, expected[f], got[f], &why),
                qPrintable(QStringLiteral("row %1, %2: %3").arg(index).arg(c.fields[f].name, why)));
        }
    }
}

// A refused table or row gets the engine's number; a refused row leaves no trace, and
// the rows before and after it are written.
void TestJetWriter::refusedInput_data()
{
    // An empty row means that createTable() itself must refuse; otherwise the table must be
    // accepted and the row refused. The number is the engine error expected in either case.
    QTest::addColumn<QString>("table");
    QTest::addColumn<QList<FieldDef>>("fields");
    QTest::addColumn<QVariantList>("row");
    QTest::addColumn<int>("number");

    const QList<FieldDef> text {field("이름", FieldType::Text, 5)};
    FieldDef required = field("이름", FieldType::Text, 5);
    required.required = true;
    FieldDef noEmpty = field("이름", FieldType::Memo);
    noEmpty.allowZeroLength = false;
    // Nine fields of 255 Hangul take 9 × 510 = 4590 bytes as UTF-16, more than a Jet 4 page of
    // 4096; eight would take 4080. Each value fits its field, so only the row as a whole can be
    // refused.
    QList<FieldDef> wide;
    for (int i = 0; i < 9; ++i)
        wide << field(QStringLiteral("긴필드%1").arg(i), FieldType::Text, 255);

    QTest::newRow("bad table name") << "a.b" << text << QVariantList() << int(DbErr::InvalidName);
    QTest::newRow("a system table's name") << "msysObjects" << text << QVariantList() << int(DbErr::TableExists);
    QTest::newRow("bad field name") << "T" << QList<FieldDef> {field("[x]", FieldType::Long)} << QVariantList()
                                    << int(DbErr::InvalidName);
    // The names differ only in case, and still count as the same field.
    QTest::newRow("field twice") << "T" << QList<FieldDef> {field("A", FieldType::Long), field("a", FieldType::Text, 9)}
                                 << QVariantList() << int(DbErr::FieldExists);
    QTest::newRow("no fields") << "T" << QList<FieldDef>() << QVariantList() << int(DbErr::NoFields);
    QTest::newRow("text size 256") << "T" << QList<FieldDef> {field("A", FieldType::Text, 256)} << QVariantList()
                                   << int(DbErr::InvalidArgument);
    // Six characters for a field of five; the size counts characters, not bytes.
    QTest::newRow("text too long") << "T" << text << QVariantList {"여섯글자이다"} << int(DbErr::FieldTooSmall);
    QTest::newRow("required null") << "T" << QList<FieldDef> {required} << QVariantList {QVariant()}
                                   << int(DbErr::FieldRequired);
    QTest::newRow("empty not allowed") << "T" << QList<FieldDef> {noEmpty} << QVariantList {QString("")}
                                       << int(DbErr::ZeroLengthNotAllowed);
    // 40000 fits an int but not the 16-bit field, whose largest value is 32767.
    QTest::newRow("integer overflow") << "T" << QList<FieldDef> {field("N", FieldType::Integer)}
                                      << QVariantList {40000} << int(DbErr::Overflow);
    QTest::newRow("not a number") << "T" << QList<FieldDef> {field("N", FieldType::Long)} << QVariantList {"열"}
                                  << int(DbErr::TypeConversion);
    QTest::newRow("not a date") << "T" << QList<FieldDef> {field("D", FieldType::Date)}
                                << QVariantList {"2024-13-45"} << int(DbErr::TypeConversion);
    QVariantList wideRow;
    for (int i = 0; i < 9; ++i)
        wideRow << repeated(QStringLiteral("가"), 255);
    QTest::newRow("row larger than a page") << "T" << wide << wideRow << int(DbErr::RecordTooLarge);
}

void TestJetWriter::refusedInput()
{
    QFETCH(QString, table);
    QFETCH(QList<FieldDef>, fields);
    QFETCH(QVariantList, row);
    QFETCH(int, number);

    // The row's tag goes into the file name, so no case meets a file left by another.
    const QString path = m_dir.filePath(QStringLiteral("refused-%1.mdb").arg(QTest::currentDataTag()));
    JetWriter w(path);
    if (row.isEmpty()) {
        QVERIFY(!w.createTable(table, fields));
        QCOMPARE(w.lastError().number, number);
        QVERIFY(!w.lastError().description.isEmpty());
        return;
    }
    QVERIFY2(w.createTable(table, fields), qPrintable(w.lastError().description));
    // A good row (all Null, or empty where Null is refused) before and after.
    QVariantList good;
    // A required field gets the text "x", so a required field in the data above has to be one that
    // accepts text.
    for (const FieldDef &f : fields)
        good << (f.required ? QVariant(QStringLiteral("x")) : QVariant());
    QVERIFY2(w.appendRow(good), qPrintable(w.lastError().description));
    QVERIFY(!w.appendRow(row));
    QCOMPARE(w.lastError().number, number);
    // The message has to name the refused field, and the test looks for the first one, so the
    // faulty value must be in the first field. A row that is too large has no single field to
    // name.
    QVERIFY(w.lastError().description.contains(fields.first().name) || number == DbErr::RecordTooLarge);
    QVERIFY2(w.appendRow(good), qPrintable(w.lastError().description));
    QCOMPARE(w.rowCount(), 2);
    QVERIFY2(w.finish(), qPrintable(w.lastError().description));

    // The count is taken again from the finished file, since the writer's own rowCount() would not
    // show a refused row that had left bytes behind.
    auto db = Database::open(path, false, true);
    QVERIFY(db);
    auto rs = db->openRecordset(table, RecordsetType::Snapshot);
    QVERIFY(rs);
    rs->moveLast();
    QCOMPARE(rs->recordCount(), 2);
}

// The types foreign lists bring besides the ones above, read back by our reader.
void TestJetWriter::otherTypes()
{
    const QString path = m_dir.filePath(QStringLiteral("other-types.mdb"));
    FieldDef counter = field("일련번호", FieldType::Long);
    counter.attributes = AttrAutoIncrement;
    // The checks below address these fields by position, 0 for the counter to 7 for Dec, so the
    // order here must stay in step with them.
    const QList<FieldDef> fields {counter, field("B", FieldType::Byte), field("C", FieldType::Currency),
        field("S", FieldType::Single), field("Bin", FieldType::Binary, 8), field("Ole", FieldType::LongBinary),
        field("G", FieldType::Guid), field("Dec", FieldType::Decimal)};
    // 9003 bytes, more than two pages of 4096. The different ending shows whether the last part
    // was kept and put in the right place.
    const QByteArray picture = QByteArray(9000, 'p') + "end";
    JetWriter w(path);
    QVERIFY(w.createTable(QStringLiteral("T"), fields));
    QVERIFY2(w.appendRow({7, 255, 1234.5678, 0.1, QByteArray("abc"), picture,
                 QStringLiteral("{3dc7eef3-f7f2-430b-a302-31b83359d4e5}"), 2.5}),
        qPrintable(w.lastError().description));
    // Null in the counter asks the writer for the next number. -0.0001 is the smallest negative
    // step of Currency, which keeps four decimals.
    QVERIFY(w.appendRow({QVariant(), 0, -0.0001, -3.5, QByteArray(), QByteArray("x"), QVariant(), QVariant()}));
    QVERIFY(w.finish());

    auto jet = JetReader::open(path, QString(), nullptr);
    QVERIFY(jet);
    TableDef def;
    QVERIFY(jet->tableDef(QStringLiteral("T"), &def, nullptr));
    // Masked with the flag, so other attributes the reader may set do not matter.
    QCOMPARE(def.fields[0].attributes & AttrAutoIncrement, int(AttrAutoIncrement));
    QCOMPARE(def.fields[4].size, 8);
    // A Decimal field is stored as Double, so the definition does not come back with the type it
    // was given.
    QCOMPARE(def.fields[7].type, FieldType::Double);
    auto db = Database::open(path, false, true);
    QVERIFY(db);
    auto rs = db->openRecordset(QStringLiteral("T"), RecordsetType::Snapshot);
    QVERIFY(rs);
    QCOMPARE(rs->value(0).toInt(), 7);
    QCOMPARE(rs->value(1).toInt(), 255);
    QCOMPARE(rs->value(2).toDouble(), 1234.5678);
    // Compared as float: 0.1 stored in single precision is not the double 0.1. The -3.5 further
    // down is exact in both, so it can be compared as a double.
    QCOMPARE(rs->value(3).toFloat(), 0.1f);
    QCOMPARE(rs->value(4).toByteArray(), QByteArray("abc"));
    QCOMPARE(rs->value(5).toByteArray(), picture);
    // Stored as Access stores it (the first three groups little-endian); mdbtools
    // prints it without the last dash.
    QCOMPARE(rs->value(6).toString().toLower().remove(QLatin1Char('-')),
        QStringLiteral("{3dc7eef3f7f2430ba30231b83359d4e5}"));
    QCOMPARE(rs->value(7).toDouble(), 2.5);
    rs->moveNext();
    QCOMPARE(rs->value(0).toInt(), 8); // the counter goes on from the last number
    QCOMPARE(rs->value(2).toDouble(), -0.0001);
    QCOMPARE(rs->value(3).toDouble(), -3.5);
    QVERIFY(rs->isNull(QStringLiteral("G")));
}

// Nothing is at the path until finish(); cancelling or dropping the writer leaves the
// folder as it was, and a file that was there stays until the new one replaces it.
void TestJetWriter::fileAppearsWhole()
{
    const QString folder = m_dir.filePath(QStringLiteral("whole"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/목록.mdb");
    const QList<FieldDef> fields {field("이름", FieldType::Text, 10)};
    {
        // The writer goes out of scope without finish(), and its destructor has run by the time
        // the folder is listed.
        JetWriter w(path);
        QVERIFY(w.createTable(QStringLiteral("T"), fields));
        QVERIFY(w.appendRow({QStringLiteral("하나")}));
    }
    // Hidden entries are listed too, so a leftover temporary file whose name begins with a dot
    // would also be found.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    {
        JetWriter w(path);
        QVERIFY(w.createTable(QStringLiteral("T"), fields));
        w.cancel();
        // After cancel() the writer must not be able to complete the file any more.
        QVERIFY(!w.finish());
    }
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());

    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // Not a database on purpose: when Database::open() succeeds further down, the content must
    // have been replaced.
    old.write("the old file");
    old.close();
    JetWriter w(path);
    QVERIFY(w.createTable(QStringLiteral("T"), fields));
    QVERIFY(w.appendRow({QStringLiteral("둘")}));
    QFile kept(path);
    // Read while the new writer is open and already holds a row, the moment at which an early
    // overwrite would show.
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("the old file"));
    // Closed before finish(), because some systems, Windows among them, may refuse to replace a
    // file that is still open.
    kept.close();
    QVERIFY(w.finish());
    auto db = Database::open(path, false, true);
    QVERIFY(db);
    QCOMPARE(db->tableNames(), QStringList {QStringLiteral("T")});
    // Exactly one entry: the new file has taken the old one's place and no temporary file remains
    // beside it.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList {QStringLiteral("목록.mdb")});
}

// A folder that is not there: the engine's error with the system's words, no file.
void TestJetWriter::missingFolder()
{
    const QString path = m_dir.filePath(QStringLiteral("없는 폴더/a.mdb"));
    JetWriter w(path);
    // The constructor reports nothing, so the first call that can fail is where the missing folder
    // has to show up.
    QVERIFY(!w.createTable(QStringLiteral("T"), {field("A", FieldType::Long)}));
    QCOMPARE(w.lastError().number, int(DbErr::DiskError));
    QVERIFY(w.lastError().description.contains(QStringLiteral("없는 폴더")));
    // After the failed createTable() the later calls must return false as well, so a caller that
    // checks only finish() still learns that there is no file.
    QVERIFY(!w.appendRow({1}));
    QVERIFY(!w.finish());
    QVERIFY(!QFileInfo::exists(path));
}

// Runs on a QCoreApplication, so no display is needed. The .moc file is included below because the
// Q_OBJECT class is declared in a source file, not in a header.
QTEST_GUILESS_MAIN(TestJetWriter)
#include "tst_jetwriter.moc"
