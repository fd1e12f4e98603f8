// The Jet (.mdb) reader against real Access files: every table, column, type and row
// count the fixture facts give, the values a list must show (Unicode compression,
// Jet 3 code pages, NULLs, dates, currency, long binary), and damaged or truncated
// files that must fail with the engine's error numbers instead of crashing or hanging.
#include "document/engine/database.h"
#include "document/engine/foreignsource.h"
#include "document/engine/jetreader.h"
#include "document/engine/mdbguard.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>
#include <unistd.h>

namespace {

// An empty SQLite database in memory that receives the tables the reader copies. Each object opens
// one of its own, so tables of the same name in different tests do not meet, and the content is
// gone when it closes.
class MemoryDb
{
public:
    MemoryDb() { sqlite3_open(":memory:", &m_db); }
    ~MemoryDb() { sqlite3_close(m_db); }
    sqlite3 *get() const { return m_db; }

    // Returns the whole result, with each value in the type SQLite stored it as. A statement that
    // does not compile gives an empty list, so callers compare the number of rows before they
    // index into it.
    QList<QVariantList> rows(const QString &sql) const
    {
        QList<QVariantList> out;
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            return out;
        while (sqlite3_step(st) == SQLITE_ROW) {
            QVariantList row;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                // Asks for the type of this value, not of the column, since SQLite may keep both
                // integers and reals in one column. The tests rely on the difference.
                switch (sqlite3_column_type(st, i)) {
                case SQLITE_INTEGER:
                    row << QVariant(qint64(sqlite3_column_int64(st, i)));
                    break;
                case SQLITE_FLOAT:
                    row << QVariant(sqlite3_column_double(st, i));
                    break;
                case SQLITE_TEXT:
                    // The byte count is passed along, so text that contains a NUL character is not
                    // cut short there.
                    row << QVariant(
                        QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)),
                            sqlite3_column_bytes(st, i)));
                    break;
                case SQLITE_BLOB:
                    // QByteArray makes its own copy here; SQLite's pointer is no longer valid
                    // after the next step.
                    row << QVariant(QByteArray(
                        static_cast<const char *>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i)));
                    break;
                default:
                    // NULL becomes an invalid QVariant, for which isNull() is true. That keeps it
                    // apart from an empty string.
                    row << QVariant();
                    break;
                }
            }
            out << row;
        }
        // A statement left open would keep sqlite3_close from closing the database.
        sqlite3_finalize(st);
        return out;
    }
    QVariant value(const QString &sql) const
    {
        // No row, a NULL and a failed statement all come back as a null QVariant, and toInt()
        // makes 0 of it.
        const auto r = rows(sql);
        return r.isEmpty() || r.first().isEmpty() ? QVariant() : r.first().first();
    }
    bool hasTable(const QString &name) const
    {
        return value(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = '%1'").arg(name)).toInt()
            == 1;
    }

private:
    sqlite3 *m_db = nullptr;
};

// Lets SQLite take a name with a space, such as Order Details, as one identifier.
QString quoted(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// "Text (50)", "Long Integer NOT NULL", "Memo/Hyperlink (255)" ... as the fixture facts
// write them (mdb-schema's names).
struct ExpectedType
{
    FieldType type = FieldType::Unknown;
    // Stays 0 for a type written without parentheses.
    int size = 0;
    bool notNull = false;
};

ExpectedType parseType(QString text)
{
    ExpectedType t;
    // The NOT NULL ending has to go first, because the size is read on the assumption that the
    // closing parenthesis is the last character.
    if (text.endsWith(QLatin1String(" NOT NULL"))) {
        t.notNull = true;
        text.chop(9);
    }
    const int paren = text.indexOf(QLatin1String(" ("));
    if (paren > 0) {
        // For "Text (50) NOT NULL" the text is "Text (50)" by now and paren is 4. mid(6) gives
        // "50)", chopped(1) gives "50", and truncate(4) leaves "Text" for the lookup.
        t.size = text.mid(paren + 2).chopped(1).toInt();
        text.truncate(paren);
    }
    static const QHash<QString, FieldType> names {
        {QStringLiteral("Boolean"), FieldType::Boolean},
        {QStringLiteral("Byte"), FieldType::Byte},
        {QStringLiteral("Integer"), FieldType::Integer},
        {QStringLiteral("Long Integer"), FieldType::Long},
        {QStringLiteral("Currency"), FieldType::Currency},
        {QStringLiteral("Single"), FieldType::Single},
        {QStringLiteral("Double"), FieldType::Double},
        {QStringLiteral("DateTime"), FieldType::Date},
        {QStringLiteral("Text"), FieldType::Text},
        {QStringLiteral("OLE"), FieldType::LongBinary},
        {QStringLiteral("Memo/Hyperlink"), FieldType::Memo},
        {QStringLiteral("Replication ID"), FieldType::Guid},
        {QStringLiteral("Numeric"), FieldType::Decimal},
    };
    // A name missing from the table gives Unknown, which tables() treats as a failure instead of
    // comparing it.
    t.type = names.value(text, FieldType::Unknown);
    return t;
}

// Reads four bytes, lowest first, whatever the byte order or alignment of the machine: 7a 54 00 00
// gives 0x547a, which is 21626. Going through uchar keeps bytes above 0x7f from turning negative.
// The four bytes must lie inside the array.
quint32 le32(const QByteArray &b, qsizetype at)
{
    const auto *p = reinterpret_cast<const uchar *>(b.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

// The counterpart of le32: overwrites four bytes in place and leaves the size as it is, so the
// offsets of everything behind them still hold.
void putLe32(QByteArray &b, qsizetype at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xff);
}

// The two error numbers the damage tests accept. Another number, such as the one for a missing
// file, means that the reader blamed the wrong thing.
bool isDamageError(int number)
{
    return number == DbErr::UnrecognizedFormat || number == DbErr::ExternalFormat;
}

// Opens a file and reads everything a list would: the definitions and the rows of every
// table. Returns the first error (0 when all of it worked).
int readEverything(const QString &path)
{
    DbError error;
    // The empty code page leaves the choice to the file's header.
    auto reader = JetReader::open(path, QString(), &error);
    if (!reader)
        return error.number;
    MemoryDb db;
    for (const QString &table : reader->tableNames()) {
        TableDef def;
        // The definition comes first, and the copy is skipped when it fails, so the number
        // returned belongs to the first thing that went wrong. All tables go into one database,
        // which is dropped on return.
        if (!reader->tableDef(table, &def, &error) || !reader->copyTable(table, db.get(), &error))
            return error.number;
    }
    return 0;
}

} // namespace

// initTestCase fills m_expected and m_paths, and the data functions then turn them into rows, so
// most expectations come from expected.json and not from the code. Tests that need a broken file
// read a fixture into memory, change the bytes and store the result through writeCopy, which
// leaves the fixtures as they were.
class TestJetReader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void isJetFile();
    void tableNames_data();
    void tableNames();
    void tables_data();
    void tables();
    void values_data();
    void values();
    void tableDefDetails();
    void longBinary();
    void copyInsideTransaction();
    void copyErrors();
    void openErrors_data();
    void openErrors();
    void truncatedFiles_data();
    void truncatedFiles();
    void damagedLongValue_data();
    void damagedLongValue();
    void everyPageDamaged();
    void propertyBlocks_data();
    void propertyBlocks();
    void damagedPropertyBlock();

private:
    // An unknown key gives an empty path, so opening it fails and the test shows it.
    QString fixture(const QString &key) const { return m_paths.value(key); }
    QString writeCopy(const QString &name, const QByteArray &data);

    QString m_lists;
    // The parsed expected.json: under each file key, an object whose tables carry their names,
    // fields, types, row counts and first rows.
    QJsonObject m_expected;
    QHash<QString, QString> m_paths; // expected.json key -> readable .mdb
    // Receives the unpacked fixtures and the damaged copies, and is removed with the test object.
    QTemporaryDir m_tmp;
};

void TestJetReader::initTestCase()
{
    m_lists = QStringLiteral(SOLBIT_SHARED_FIXTURES "/lists");
    // A skip in initTestCase skips the other tests too, so a machine without the fixtures reports
    // no failures.
    if (!QFileInfo::exists(m_lists + QLatin1String("/mdb")))
        QSKIP("shared fixtures (lists/mdb) are not present on this machine");
    QVERIFY(m_tmp.isValid());
    QFile json(m_lists + QLatin1String("/expected.json"));
    QVERIFY(json.open(QIODevice::ReadOnly));
    m_expected = QJsonDocument::fromJson(json.readAll()).object();
    for (const QString &key : m_expected.keys()) {
        // Keys outside mdb/ describe files that this test does not read.
        if (!key.startsWith(QLatin1String("mdb/")))
            continue;
        const QString source = m_lists + QLatin1Char('/') + key;
        if (!key.endsWith(QLatin1String(".gz"))) {
            // A file that is not compressed is read where it lies; a compressed one is unpacked to
            // the scratch folder below.
            m_paths.insert(key, source);
            continue;
        }
        // gzip, not zlib: qUncompress cannot read it.
        QProcess gunzip;
        // Takes off the last suffix alone: mdb/kr_zipcode.mdb.gz becomes kr_zipcode.mdb.
        const QString target = m_tmp.filePath(QFileInfo(key).completeBaseName());
        // With -dc gzip writes to its standard output and leaves the source as it is. The
        // redirection has to be set before the process starts.
        gunzip.setStandardOutputFile(target);
        gunzip.start(QStringLiteral("gzip"), {QStringLiteral("-dc"), source});
        QVERIFY2(gunzip.waitForFinished(60000) && gunzip.exitCode() == 0, qPrintable(key));
        m_paths.insert(key, target);
    }
    // Guards against an empty or shortened expected.json, with which the data-driven tests would
    // have few rows or none and prove nothing.
    QVERIFY(m_paths.size() >= 6);
}

// Stores bytes under a name in the scratch folder and returns the path, or an empty string when
// opening or writing fails. A file of the same name is replaced, so tests that write many variants
// can use one name.
QString TestJetReader::writeCopy(const QString &name, const QByteArray &data)
{
    const QString path = m_tmp.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size())
        return QString();
    return path;
}

void TestJetReader::isJetFile()
{
    QVERIFY(JetReader::isJetFile(fixture(QStringLiteral("mdb/testV1997.mdb"))));
    QVERIFY(JetReader::isJetFile(fixture(QStringLiteral("mdb/kr_zipcode.mdb.gz"))));
    QVERIFY(!JetReader::isJetFile(m_lists + QLatin1String("/README.md")));
    QVERIFY(!JetReader::isJetFile(m_lists + QLatin1String("/mdb/kr_zipcode.mdb.gz"))); // gzip bytes
    // A missing file is simply not a Jet file; the call has no error to report.
    QVERIFY(!JetReader::isJetFile(m_tmp.filePath(QStringLiteral("missing.mdb"))));
}

static QString codePageFor(const QString &key)
{
    // The Jet 3 file whose header names 1252 but whose text is GBK.
    return key.contains(QLatin1String("charsetGBK")) ? QStringLiteral("GBK") : QString();
}

void TestJetReader::tableNames_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("codePage");
    QTest::addColumn<QStringList>("names");
    for (auto it = m_paths.cbegin(); it != m_paths.cend(); ++it) {
        QStringList names;
        // The names keep the order of the JSON array, since the test compares order as well as
        // content.
        for (const QJsonValue &t : m_expected.value(it.key()).toObject().value("tables").toArray())
            names << t.toObject().value("name").toString();
        QTest::newRow(qPrintable(it.key())) << it.value() << codePageFor(it.key()) << names;
    }
}

void TestJetReader::tableNames()
{
    QFETCH(QString, path);
    QFETCH(QString, codePage);
    QFETCH(QStringList, names);
    DbError error;
    auto reader = JetReader::open(path, codePage, &error);
    QVERIFY2(reader, qPrintable(error.description));
    // A successful open must also leave the error untouched, not merely return a reader.
    QCOMPARE(error.number, 0);
    QCOMPARE(reader->tableNames(), names); // catalogue order, no system tables
}

void TestJetReader::tables_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("codePage");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QVariantList>("firstRows");
    for (auto it = m_paths.cbegin(); it != m_paths.cend(); ++it) {
        for (const QJsonValue &v : m_expected.value(it.key()).toObject().value("tables").toArray()) {
            const QJsonObject t = v.toObject();
            QStringList fields, types;
            // Fields and types are two parallel lists: the type at an index belongs to the field
            // at the same index.
            for (const QJsonValue &f : t.value("fields").toArray())
                fields << f.toString();
            for (const QJsonValue &f : t.value("types").toArray())
                types << f.toString();
            // One row for each table of each file, so a failure names both, for example
            // "nwind.mdb.gz Orders".
            QTest::addRow(
                "%s %s", qPrintable(QFileInfo(it.key()).fileName()), qPrintable(t.value("name").toString()))
                << it.value() << codePageFor(it.key()) << t.value("name").toString() << fields << types
                << t.value("rows").toInt() << t.value("first_rows").toArray().toVariantList();
        }
    }
}

// Definitions, declared column types, row counts and the first rows of every table,
// against the facts mdbtools' own tools printed for the fixtures.
void TestJetReader::tables()
{
    QFETCH(QString, path);
    QFETCH(QString, codePage);
    QFETCH(QString, table);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, types);
    QFETCH(int, rows);
    QFETCH(QVariantList, firstRows);

    DbError error;
    auto reader = JetReader::open(path, codePage, &error);
    QVERIFY2(reader, qPrintable(error.description));
    TableDef def;
    QVERIFY2(reader->tableDef(table, &def, &error), qPrintable(error.description));
    QCOMPARE(def.name, table);
    // Has to hold before the loop, which uses the index of one list in the others; a failed
    // QCOMPARE leaves the function.
    QCOMPARE(def.fields.size(), fields.size());
    QList<ExpectedType> expected;
    for (int i = 0; i < fields.size(); ++i) {
        const FieldDef &f = def.fields.at(i);
        const ExpectedType t = parseType(types.at(i));
        expected << t;
        QCOMPARE(f.name, fields.at(i));
        // An unknown type name in the facts would otherwise equal a field the reader could not
        // identify, and the comparison below would pass.
        QVERIFY2(t.type != FieldType::Unknown, qPrintable(types.at(i)));
        QCOMPARE(int(f.type), int(t.type));
        if (t.type == FieldType::Text)
            QCOMPARE(f.size, t.size); // characters, also for Jet 4's UTF-16
        // mdb-schema writes NOT NULL for every boolean (they cannot be empty).
        if (t.type != FieldType::Boolean)
            QCOMPARE(f.required, t.notNull);
    }

    MemoryDb db;
    // The time covers the copy alone, not the queries after it. The limit is three seconds for a
    // table of whatever size, and tables above 10000 rows also print their time.
    QElapsedTimer timer;
    timer.start();
    QVERIFY2(reader->copyTable(table, db.get(), &error), qPrintable(error.description));
    const qint64 ms = timer.elapsed();
    if (rows > 10000)
        qInfo("%s: %d rows copied in %lld ms", qPrintable(table), rows, ms);
    QVERIFY2(ms < 3000, qPrintable(QStringLiteral("copy took %1 ms").arg(ms)));

    // Declared types as the engine maps them, text and memo compared without case; the
    // engine's own row key comes first, whatever the fields are called.
    const auto info = db.rows(QStringLiteral("PRAGMA table_info(%1)").arg(quoted(table)));
    // One column more than the table has fields, for the row key.
    QCOMPARE(info.size(), fields.size() + 1);
    // In a row of table_info, position 1 is the column's name, 2 its declared type and 5 its place
    // in the primary key. The 1 expected there makes the row key the first key column.
    QCOMPARE(info.at(0).at(1).toString(), foreignRowKey());
    QCOMPARE(info.at(0).at(5).toInt(), 1);
    for (int i = 0; i < fields.size(); ++i) {
        // i + 1 steps over the row key in column 0.
        QCOMPARE(info.at(i + 1).at(1).toString(), fields.at(i));
        QCOMPARE(info.at(i + 1).at(2).toString(),
            FieldTypes::declaredType(def.fields.at(i).type, def.fields.at(i).size));
    }
    // table_info does not show a column's collation, so it is looked up in the stored CREATE
    // statement.
    const QString createSql
        = db.value(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = '%1'").arg(table)).toString();
    for (const FieldDef &f : std::as_const(def.fields)) {
        const bool text = f.type == FieldType::Text || f.type == FieldType::Memo;
        // Compared with the flag instead of just required, so a number or date column that carries
        // NOCASE fails as well.
        QCOMPARE(createSql.contains(quoted(f.name) + QLatin1Char(' ')
                     + FieldTypes::declaredType(f.type, f.size) + QLatin1String(" COLLATE NOCASE")),
            text);
    }

    QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM %1").arg(quoted(table))).toInt(), rows);
    QStringList names;
    for (const QString &f : std::as_const(fields))
        names << quoted(f);
    // Ordering by the row key gives the rows in the order they were copied, which is the order of
    // the facts. The three names are filled in by one arg call, so a percent sign inside a field
    // name is not taken for a later placeholder.
    const auto stored = db.rows(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3 LIMIT %4")
                                    .arg(names.join(QLatin1Char(',')), quoted(table), quoted(foreignRowKey()))
                                    .arg(firstRows.size()));
    QCOMPARE(stored.size(), firstRows.size());
    for (int r = 0; r < firstRows.size(); ++r) {
        const QVariantList want = firstRows.at(r).toList();
        for (int c = 0; c < want.size(); ++c) {
            const QVariant got = stored.at(r).at(c);
            const QString w = want.at(c).toString();
            // Built before the checks because all of them use it as their message: row counted
            // from 1, column, and both values.
            const QByteArray where = QStringLiteral("row %1 %2: got '%3', want '%4'")
                                         .arg(r + 1)
                                         .arg(fields.at(c), got.toString(), w)
                                         .toUtf8();
            const FieldType type = expected.at(c).type;
            const bool isText = type == FieldType::Text || type == FieldType::Memo || type == FieldType::Date
                || type == FieldType::Guid;
            // An empty fact for a number, boolean or binary field can only stand for NULL. For the
            // text-like types it may also be an empty string, so those go on to the default
            // branch.
            if (w.isEmpty() && !isText) {
                QVERIFY2(got.isNull(), where);
                continue;
            }
            switch (type) {
            case FieldType::LongBinary:
                // The facts do not hold the bytes, so a blob that is not empty is enough here;
                // longBinary looks inside.
                QVERIFY2(got.typeId() == QMetaType::QByteArray && !got.toByteArray().isEmpty(), where);
                break;
            case FieldType::Boolean:
            case FieldType::Byte:
            case FieldType::Integer:
            case FieldType::Long:
                QVERIFY2(got.typeId() == QMetaType::LongLong && got.toLongLong() == w.toLongLong(), where);
                break;
            // The tolerance is relative, but not below 1e-9: an amount of 1000000 may differ by
            // 0.001, one of 0.15 by 0.000000001. The facts are printed decimals, so equal bits
            // cannot be expected.
            case FieldType::Currency:
            case FieldType::Single:
            case FieldType::Double:
            case FieldType::Decimal:
                // Bound as reals; SQLite keeps a whole amount in a CURRENCY (numeric
                // affinity) column as an integer.
                QVERIFY2((got.typeId() == QMetaType::Double || got.typeId() == QMetaType::LongLong)
                        && qAbs(got.toDouble() - w.toDouble()) <= 1e-9 * qMax(1.0, qAbs(w.toDouble())),
                    where);
                break;
            // Text, memo, date and GUID values arrive here, all stored as text and compared
            // character by character.
            default:
                // mdb-export prints NULL as an empty string.
                if (w.isEmpty())
                    QVERIFY2(got.isNull() || got.toString().isEmpty(), where);
                else
                    QVERIFY2(got.typeId() == QMetaType::QString && got.toString() == w, where);
                break;
            }
        }
    }
}

void TestJetReader::values_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("codePage");
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("row"); // 1-based, file order
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("expected");

    const QString unicode = QStringLiteral("mdb/testUnicodeCompV2003.mdb");
    QTest::newRow("Jet 4 Cyrillic") << unicode << QString() << "Table" << 3 << "Unicode"
                                    << QVariant(QStringLiteral("Мир"));
    QTest::newRow("Jet 4 Greek") << unicode << QString() << "Table" << 4 << "Unicode"
                                 << QVariant(QStringLiteral("ϰαὶ τότ' ἐγὼ Κύϰλωπα"));
    QTest::newRow("Jet 4 CJK") << unicode << QString() << "Table" << 5 << "Unicode"
                               << QVariant(QStringLiteral("漢字仮名交じり文"));
    // The 255 characters from U+0001 to U+00FF in one value. NUL is left out; the control
    // characters are in.
    QString allLatin1;
    for (int c = 1; c <= 0xff; ++c)
        allLatin1 += QChar(c);
    QTest::newRow("Jet 4 controls and Latin-1")
        << unicode << QString() << "Table" << 8 << "Unicode" << QVariant(allLatin1);

    const QString gbk = QStringLiteral("mdb/charsetGBK.mdb");
    // Three spellings of the code page that must decode the same bytes to the same text.
    for (const char *cp : {"GBK", "CP936", "936"})
        QTest::addRow("Jet 3 code page %s", cp) << gbk << QString::fromLatin1(cp) << "table1" << 1 << "field1"
                                                << QVariant(QStringLiteral("GBK编码"));
    // No choice: the header's code page (1252) decodes the same bytes.
    QTest::newRow("Jet 3 header code page")
        << gbk << QString() << "table1" << 1 << "field1" << QVariant(QStringLiteral("GBK±àÂë"));

    const QString nwind = QStringLiteral("mdb/nwind.mdb.gz");
    // A null QVariant as the expected value makes the test ask for NULL, not for an empty string.
    QTest::newRow("NULL stays NULL") << nwind << QString() << "Customers" << 1 << "Region" << QVariant();
    // A single keeps its decimal value (0.15, not 0.15000000596).
    QTest::newRow("single") << nwind << QString() << "Order Details" << 7 << "Discount" << QVariant(0.15);
}

void TestJetReader::values()
{
    QFETCH(QString, key);
    QFETCH(QString, codePage);
    QFETCH(QString, table);
    QFETCH(int, row);
    QFETCH(QString, column);
    QFETCH(QVariant, expected);

    DbError error;
    auto reader = JetReader::open(fixture(key), codePage, &error);
    QVERIFY2(reader, qPrintable(error.description));
    MemoryDb db;
    QVERIFY2(reader->copyTable(table, db.get(), &error), qPrintable(error.description));
    // Copied rows are numbered from 1, so the row column of the data selects by position in the
    // file.
    const QVariant got = db.value(
        QStringLiteral("SELECT %1 FROM %2 WHERE rowid = %3").arg(quoted(column), quoted(table)).arg(row));
    // The three branches depend on the type of the expected value. NULL is handled first because
    // it has no type to compare.
    if (expected.isNull()) {
        QVERIFY2(got.isNull(), qPrintable(got.toString()));
    } else if (expected.typeId() == QMetaType::QString) {
        // The facts are written in NFC; the file keeps its own code points (U+1F79 for
        // the Greek omicron with oxia, where NFC has U+03CC).
        QCOMPARE(got.typeId(), int(QMetaType::QString));
        QCOMPARE(got.toString().normalized(QString::NormalizationForm_C),
            expected.toString().normalized(QString::NormalizationForm_C));
    } else {
        // For the single this compares doubles: a value merely widened from 32 bits,
        // 0.15000000596, would not equal 0.15.
        QCOMPARE(got, expected);
    }
}

// Attributes, required flags and indexes of a table definition.
void TestJetReader::tableDefDetails()
{
    DbError error;
    auto reader = JetReader::open(fixture(QStringLiteral("mdb/nwind.mdb.gz")), QString(), &error);
    QVERIFY(reader);

    TableDef orders;
    QVERIFY(reader->tableDef(QStringLiteral("orders"), &orders, &error)); // names ignore case
    // The lookup was in lower case, yet the definition carries the name as the file spells it.
    QCOMPARE(orders.name, QStringLiteral("Orders"));
    // The attributes are a set of bits, so the one of interest is masked out before the
    // comparison; the field may have others.
    QCOMPARE(orders.fields.at(0).attributes & AttrAutoIncrement, int(AttrAutoIncrement));
    QCOMPARE(orders.fields.at(2).attributes & AttrAutoIncrement, 0);

    TableDef details;
    QVERIFY(reader->tableDef(QStringLiteral("Order Details"), &details, &error));
    QStringList indexNames;
    for (const IndexDef &i : std::as_const(details.indexes)) {
        indexNames << i.name;
        if (i.name == QLatin1String("PrimaryKey")) {
            QVERIFY(i.primary && i.unique);
            QCOMPARE(i.fields, QStringList({QStringLiteral("OrderID"), QStringLiteral("ProductID")}));
        } else {
            // The two other indexes cover one field each and bear its name, so the name doubles as
            // the expected field list.
            QVERIFY(!i.primary && !i.unique);
            QCOMPARE(i.fields, QStringList(i.name));
        }
    }
    // The relationship entries ("OrdersOrder Details") are not indexes of their own.
    indexNames.sort();
    QCOMPARE(indexNames,
        QStringList({QStringLiteral("OrderID"), QStringLiteral("PrimaryKey"), QStringLiteral("ProductID")}));

    TableDef categories;
    QVERIFY(reader->tableDef(QStringLiteral("Categories"), &categories, &error));
    // Shows that the loop met the index at all; without it, a missing index would pass unnoticed.
    bool sawUniqueName = false;
    for (const IndexDef &i : std::as_const(categories.indexes)) {
        if (i.name == QLatin1String("CategoryName")) {
            sawUniqueName = true;
            QVERIFY(i.unique && !i.primary);
        }
    }
    QVERIFY(sawUniqueName);
    QCOMPARE(categories.fields.at(1).allowZeroLength, false);

    // System tables are refused by name as well, not just left out of tableNames. The definition
    // passed in is a leftover and is not looked at afterwards.
    QVERIFY(!reader->tableDef(QStringLiteral("MSysObjects"), &categories, &error));
    QCOMPARE(error.number, int(DbErr::ItemNotFound));
}

// OLE objects come out whole: the bitmap inside each Access OLE wrapper is complete
// (its own header gives its length), across Jet 3's chains of 2 KB LVAL pages.
void TestJetReader::longBinary()
{
    DbError error;
    auto reader = JetReader::open(fixture(QStringLiteral("mdb/nwind.mdb.gz")), QString(), &error);
    QVERIFY(reader);
    MemoryDb db;
    QVERIFY(reader->copyTable(QStringLiteral("Categories"), db.get(), &error));
    QVERIFY(reader->copyTable(QStringLiteral("Employees"), db.get(), &error));
    // Both tables are joined into one list, since the same checks apply to the 8 category pictures
    // and the 9 employee photos.
    const auto pictures = db.rows(QStringLiteral("SELECT Picture FROM Categories"))
        + db.rows(QStringLiteral("SELECT Photo FROM Employees"));
    QCOMPARE(pictures.size(), 8 + 9);
    for (const QVariantList &row : pictures) {
        const QByteArray blob = row.at(0).toByteArray();
        QVERIFY(blob.startsWith("\x15\x1c")); // Access OLE object header
        // "BM" opens a bitmap file, and the four bytes after it hold the length of that file. The
        // OLE wrapper lies in front, so the position must be above 0.
        const qsizetype bmp = blob.indexOf("BM");
        QVERIFY(bmp > 0);
        const qint64 bmpSize = le32(blob, bmp + 2);
        // One page is 2048 bytes, so a picture of more than 4096 cannot fit in two, and the reader
        // must have followed a chain.
        QVERIFY2(bmpSize > 4096, "a bitmap spread over several pages");
        // Fails when the chain was given up early and the blob ends before its bitmap does.
        QVERIFY(bmp + bmpSize <= blob.size());
        QVERIFY(blob.size() - (bmp + bmpSize) < 64); // only the OLE trailer follows
    }
}

// The copy runs inside a caller's transaction as well (a savepoint, not BEGIN).
void TestJetReader::copyInsideTransaction()
{
    DbError error;
    auto reader = JetReader::open(fixture(QStringLiteral("mdb/testV1997.mdb")), QString(), &error);
    QVERIFY(reader);
    MemoryDb db;
    // SQLite does not allow a BEGIN inside an open transaction, so a copy that issued one itself
    // would fail here.
    QCOMPARE(sqlite3_exec(db.get(), "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
    QVERIFY2(reader->copyTable(QStringLiteral("Table1"), db.get(), &error), qPrintable(error.description));
    // Autocommit is 0 while a transaction is open; a copy that had committed on its own would
    // leave 1.
    QCOMPARE(sqlite3_get_autocommit(db.get()), 0); // still the caller's transaction
    QCOMPARE(sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    // SQLite undoes a CREATE TABLE on rollback as well, so the table itself must be gone, not just
    // its rows.
    QVERIFY(!db.hasTable(QStringLiteral("Table1")));
}

void TestJetReader::copyErrors()
{
    DbError error;
    auto reader = JetReader::open(fixture(QStringLiteral("mdb/testV1997.mdb")), QString(), &error);
    QVERIFY(reader);
    MemoryDb db;
    QVERIFY(reader->copyTable(QStringLiteral("Table1"), db.get(), &error));
    // The second copy of the same table must be refused. The count below shows that it neither
    // replaced the two rows nor added to them.
    QVERIFY(!reader->copyTable(QStringLiteral("Table1"), db.get(), &error));
    QCOMPARE(error.number, int(DbErr::TableExists));
    QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM Table1")).toInt(), 2); // untouched

    QVERIFY(!reader->copyTable(QStringLiteral("NoSuchTable"), db.get(), &error));
    // A missing table has a different number here than in tableDef, which reports ItemNotFound.
    QCOMPARE(error.number, int(DbErr::InputTableNotFound));
    QVERIFY(!db.hasTable(QStringLiteral("NoSuchTable")));
}

void TestJetReader::openErrors_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("codePage");
    QTest::addColumn<int>("number");

    QTest::newRow("missing") << m_tmp.filePath(QStringLiteral("missing.mdb")) << QString()
                             << int(DbErr::FileNotFound);
    QTest::newRow("folder") << m_tmp.path() << QString() << int(DbErr::CannotOpenFile);
    QTest::newRow("not a database") << m_lists + QLatin1String("/README.md") << QString()
                                    << int(DbErr::UnrecognizedFormat);
    QTest::newRow("empty file") << writeCopy(QStringLiteral("empty.mdb"), QByteArray()) << QString()
                                << int(DbErr::UnrecognizedFormat);
    // One page of zeros with the 15 characters of the signature at offset 4. The length does not
    // change, so the file looks like Jet at first sight but has nothing behind it.
    QByteArray header = QByteArray(4096, '\0');
    header.replace(4, 15, "Standard Jet DB");
    QTest::newRow("signature only") << writeCopy(QStringLiteral("signature.mdb"), header) << QString()
                                    << int(DbErr::UnrecognizedFormat);
    QFile v1997(fixture(QStringLiteral("mdb/testV1997.mdb")));
    QVERIFY(v1997.open(QIODevice::ReadOnly));
    QByteArray unknownVersion = v1997.readAll();
    // Changes one byte of a file that otherwise reads well, so the refusal can come from nothing
    // else.
    unknownVersion[0x14] = char(0x42);
    QTest::newRow("unknown version") << writeCopy(QStringLiteral("version.mdb"), unknownVersion) << QString()
                                     << int(DbErr::UnrecognizedFormat);
    QTest::newRow("unknown code page") << fixture(QStringLiteral("mdb/testV1997.mdb"))
                                       << QStringLiteral("NO-SUCH-CODEPAGE") << int(DbErr::InvalidArgument);
    if (geteuid() != 0) { // root reads any file
        const QString locked = writeCopy(QStringLiteral("locked.mdb"), unknownVersion);
        // Leaves the owner write access but no read access. The content has an unknown version, so
        // if it could be read after all, the error number would be a different one.
        QFile::setPermissions(locked, QFileDevice::WriteOwner);
        QTest::newRow("no permission") << locked << QString() << int(DbErr::CannotOpenFile);
    }
}

void TestJetReader::openErrors()
{
    QFETCH(QString, path);
    QFETCH(QString, codePage);
    QFETCH(int, number);
    // writeCopy returns an empty path when it fails; without this check such a row would test
    // opening nothing.
    QVERIFY(!path.isEmpty());
    DbError error;
    QVERIFY(!JetReader::open(path, codePage, &error));
    QCOMPARE(error.number, number);
    QVERIFY(!error.description.isEmpty());
}

void TestJetReader::truncatedFiles_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<qint64>("length");

    struct Source
    {
        const char *key;
        qint64 pageSize;
    };
    // The page size is needed to cut at page borders: 2048 bytes for the Jet 3 files and 4096 for
    // the Jet 4 one.
    for (const Source &s : {Source {"mdb/nwind.mdb.gz", 2048}, Source {"mdb/kr_zipcode.mdb.gz", 4096},
             Source {"mdb/testV1997.mdb", 2048}}) {
        const qint64 size = QFileInfo(fixture(QString::fromLatin1(s.key))).size();
        const QString name = QFileInfo(QString::fromLatin1(s.key)).fileName();
        const QString key = QString::fromLatin1(s.key);
        QTest::addRow("%s: one page", qPrintable(name)) << key << s.pageSize;
        QTest::addRow("%s: three pages", qPrintable(name)) << key << 3 * s.pageSize;
        // The first division rounds to whole pages and the second halves them. testV1997.mdb has
        // 118784 bytes, so 58 pages become 29 and the cut is at 59392.
        QTest::addRow("%s: half", qPrintable(name)) << key << size / s.pageSize / 2 * s.pageSize;
        // Leaves the last page incomplete, where the other cuts end on a page border.
        QTest::addRow("%s: last page cut", qPrintable(name)) << key << size - 100;
    }
    // Its last page holds the catalogue's property blobs.
    QTest::newRow("testV1997.mdb: last page gone") << QStringLiteral(
        "mdb/testV1997.mdb") << QFileInfo(fixture(QStringLiteral("mdb/testV1997.mdb"))).size() - 2048;
}

// A truncated copy fails with an error (when opened or when read), never a crash, a
// hang or a silently shorter table.
void TestJetReader::truncatedFiles()
{
    QFETCH(QString, key);
    QFETCH(qint64, length);
    QFile source(fixture(key));
    QVERIFY(source.open(QIODevice::ReadOnly));
    // read returns the first length bytes, which is the truncated file.
    const QString path = writeCopy(QStringLiteral("truncated.mdb"), source.read(length));
    QVERIFY(!path.isEmpty());
    // A result of 0 fails the check below too: a shortened file that reads without complaint means
    // rows were lost silently.
    const int number = readEverything(path);
    QVERIFY2(isDamageError(number), qPrintable(QString::number(number)));
}

void TestJetReader::damagedLongValue_data()
{
    QTest::addColumn<bool>("loop");
    QTest::newRow("pointer past the end") << false;
    QTest::newRow("chain loops back") << true;
}

// A photo whose LVAL chain is broken fails the copy of its table with 3343 and leaves
// no half table behind; the rest of the file still reads.
void TestJetReader::damagedLongValue()
{
    QFETCH(bool, loop);
    QFile source(fixture(QStringLiteral("mdb/nwind.mdb.gz")));
    QVERIFY(source.open(QIODevice::ReadOnly));
    QByteArray data = source.readAll();
    // The first photo's value header: length 21626, no flags (a multi-page chain), then
    // the pointer (page << 8 | row) to its first LVAL row.
    const QByteArray header("\x7a\x54\x00\x00", 4);
    // Takes the first place where the four bytes occur; the assertion after it stops the test if
    // the fixture no longer contains them.
    const qsizetype at = data.indexOf(header);
    QVERIFY(at > 0);
    // The pointer follows the four length bytes. A value of 0x00012303, for example, means row 3
    // of page 0x123.
    const quint32 first = le32(data, at + 4);
    if (loop) {
        // Point the first LVAL row's "next" at itself (Jet 3: row offsets after byte 10).
        const qsizetype page = qsizetype(first >> 8) * 2048;
        const int row = int(first & 0xff);
        // Row offsets are two bytes each, but le32 reads four. The mask keeps the low 13 bits,
        // which removes the following entry along with the flag bits of this one.
        const qsizetype rowStart = page + (le32(data, page + 10 + 2 * row) & 0x1fff);
        // The row starts with the pointer to the next one. Writing its own address there makes a
        // chain without an end, which the reader has to notice.
        putLe32(data, rowStart, first);
    } else {
        // Keeps the row number and sets the page to 0xfffff, which at 2048 bytes a page lies about
        // 2 GB into the file.
        putLe32(data, at + 4, (0xfffffu << 8) | (first & 0xff));
    }
    const QString path = writeCopy(QStringLiteral("photo.mdb"), data);

    DbError error;
    auto reader = JetReader::open(path, QString(), &error);
    // Opening must still work: the damage sits in one value and shows when that value is read.
    QVERIFY2(reader, qPrintable(error.description));
    MemoryDb db;
    QVERIFY(!reader->copyTable(QStringLiteral("Employees"), db.get(), &error));
    QCOMPARE(error.number, int(DbErr::UnrecognizedFormat));
    QVERIFY(!db.hasTable(QStringLiteral("Employees")));
    // Uses the same reader and database as the failed copy, so neither may be left in a state that
    // blocks the next table.
    QVERIFY2(reader->copyTable(QStringLiteral("Customers"), db.get(), &error), qPrintable(error.description));
    QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM Customers")).toInt(), 91);
}

// Every page of a Jet 3 file in turn zeroed or filled with 0xff (header page aside):
// catalogue, table definitions, page maps, data and LVAL pages. Each variant must read
// or fail with a damage error; a crash or an endless loop fails the whole test.
void TestJetReader::everyPageDamaged()
{
    QFile source(fixture(QStringLiteral("mdb/testV1997.mdb")));
    QVERIFY(source.open(QIODevice::ReadOnly));
    const QByteArray original = source.readAll();
    const int pageSize = 2048;
    int failures = 0;
    // Page 0 is the header and is left alone. The file has 58 pages, so 57 are damaged in two ways
    // each, 114 variants in all.
    for (int page = 1; page < original.size() / pageSize; ++page) {
        for (const char fill : {'\0', '\xff'}) {
            // Starts from the intact bytes each time, so one page is damaged at a time and the
            // message can name the cause.
            QByteArray data = original;
            data.replace(page * pageSize, pageSize, QByteArray(pageSize, fill));
            const QString path = writeCopy(QStringLiteral("page.mdb"), data);
            const int number = readEverything(path);
            // Reading without an error is allowed, since some pages may hold nothing that the
            // reader needs.
            QVERIFY2(number == 0 || isDamageError(number),
                qPrintable(QStringLiteral("page %1 filled with %2: error %3")
                               .arg(page)
                               .arg(int(uchar(fill)))
                               .arg(number)));
            // Adds 1 for a variant that failed. The total is checked at the end, because a reader
            // that reported no damage at all would pass each single check.
            failures += number != 0;
        }
    }
    QVERIFY(failures > 0); // the catalogue page at least
}

// The property blocks of the catalogue ("KKD"): a block is read only when each of its
// lengths stays inside it and moves the reading on.
void TestJetReader::propertyBlocks_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<bool>("fits");
    // Builds little-endian numbers byte by byte, so the blocks are the same on any machine.
    auto le16 = [](int v) { return QByteArray(1, char(v & 0xff)) + QByteArray(1, char((v >> 8) & 0xff)); };
    auto le32 = [&](int v) { return le16(v & 0xffff) + le16(v >> 16); };
    // The names: "Format".
    const QByteArray names = le16(6) + "Format";
    // A record's length counts its own four bytes and the two of its type. The names take 2 + 6
    // bytes, so the length is 14.
    const QByteArray namesRecord = le32(6 + int(names.size())) + le16(0x80) + names;
    // One object's properties: a header naming no object, one entry of 8 + 2 bytes.
    auto properties = [&](int entryLength) {
        // The entry is 10 bytes long whatever length it claims. The rows pass 10, which is true,
        // 0, which would not move the reading on, and 200, which runs past the block.
        const QByteArray entry = le16(entryLength) + QByteArray(1, 0) + QByteArray(1, 10) + le16(0) + le16(2) + "ab";
        const QByteArray data = le32(0) + le16(0) + entry;
        // The data is 4 + 2 + 10 bytes, so the record states 22. It stays correct while the
        // entry's length is varied, which leaves one fault in each block.
        return le32(6 + int(data.size())) + le16(0x00) + data;
    };
    // The length is given because the fourth byte is a NUL, which would otherwise end the string.
    const QByteArray head("KKD\0", 4);
    QTest::newRow("names and one property") << head + namesRecord + properties(10) << true;
    // A block without records is complete: there is no length in it that could be wrong.
    QTest::newRow("only the head") << head << true;
    QTest::newRow("property of length 0") << head + namesRecord + properties(0) << false;
    QTest::newRow("property longer than its block") << head + namesRecord + properties(200) << false;
    QTest::newRow("record of length 0") << head + le32(0) + le16(0x80) << false;
    QTest::newRow("record past the end") << head + le32(4000) + le16(0x80) + names << false;
    // The record's 8 bytes are all there, but the name inside claims 50 and nothing follows.
    QTest::newRow("name past its record") << head + le32(6 + 2) + le16(0x80) + le16(50) << false;
    QTest::newRow("no head") << QByteArray("KK") << false;
}

void TestJetReader::propertyBlocks()
{
    QFETCH(QByteArray, block);
    QFETCH(bool, fits);
    // The block goes over as a pointer and a size, since it contains NUL bytes.
    QCOMPARE(JetPropertiesFit(reinterpret_cast<const unsigned char *>(block.constData()), size_t(block.size())),
        fits);
}

// A property block whose entry says it is 0 bytes long made mdbtools read the same
// property for ever while its memory grew. The file opens now (without the table's
// properties, which the reader does not use) or fails as a damaged file.
void TestJetReader::damagedPropertyBlock()
{
    QFile source(fixture(QStringLiteral("mdb/testV1997.mdb")));
    QVERIFY(source.open(QIODevice::ReadOnly));
    QByteArray data = source.readAll();
    // The two offsets below fit this very file. If the fixture is replaced, the test stops here
    // instead of changing unrelated bytes.
    QCOMPARE(data.size(), 118784);
    // A catalogue row's flags and a property entry's length, as a fuzzer found them.
    data[4225] = 1;
    // Offset 97642 lies in page 47, 1386 bytes from its start.
    data[97642] = 0;
    const int number = readEverything(writeCopy(QStringLiteral("properties.mdb"), data));
    // Both outcomes are accepted; what matters is that the call returns.
    QVERIFY2(number == 0 || isDamageError(number), qPrintable(QString::number(number)));
}

// Creates a QCoreApplication without a GUI, so the test needs no display.
QTEST_GUILESS_MAIN(TestJetReader)
#include "tst_jetreader.moc"
