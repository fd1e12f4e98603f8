// The Jet SQL parser: every statement the program uses parses and runs on SQLite with
// the right effect, values only ever travel as bound parameters, Jet's LIKE and date
// literals behave as in the original, and bad text gives the engine's error numbers.
#include "document/engine/jetsql.h"

#include <QTest>

#include <sqlite3.h>

using namespace JetSql;

namespace {

// Flattens the binds into text for one comparison, so 20 and "20" look alike but a boolean would
// not: FALSE has to arrive as the number 0 to match the rendering row that expects "0".
QString joinBinds(const QVariantList &binds)
{
    QStringList out;
    for (const QVariant &v : binds)
        out << (v.isNull() ? QStringLiteral("NULL") : v.toString());
    return out.join(QLatin1Char('|'));
}

} // namespace

// QtTest calls init() and cleanup() around each test function, and for data-driven ones around
// each row, so every row starts from the same tables and may change them freely. The _data slots
// run before init(), so they can only build rows and must not touch the database.
class TestJetSql : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void statements_data();
    void statements();
    void rendering_data();
    void rendering();
    void bracketNames();
    void starColumns();
    void selectFields_data();
    void selectFields();
    void injection_data();
    void injection();
    void like_data();
    void like();
    void dates_data();
    void dates();
    void errors_data();
    void errors();
    void errorText();
    void limits();

private:
    void exec(const char *sql);
    // Runs SQL with its binds; the first column of each row, rows joined by ",".
    QString run(const QString &sql, const QVariantList &binds = {}, QString *error = nullptr);
    int count(const char *table);

    // Open only between init() and cleanup(); exec(), run() and count() all work on this one
    // connection.
    sqlite3 *m_db = nullptr;
};

// QFAIL marks the test as failed but returns only from exec(), so the calling function carries on
// after a failure here.
void TestJetSql::exec(const char *sql)
{
    char *msg = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
        // SQLite allocated the message, so it is copied and freed before QFAIL, which returns from
        // the function.
        const QString text = QString::fromUtf8(msg);
        sqlite3_free(msg);
        QFAIL(qPrintable(text));
    }
}

// Prepares, binds, steps and finalizes one statement. A prepare or step failure is written to
// error when the caller passes one, and error is left alone otherwise, so callers check that it is
// still empty. A prepare failure also returns a marker text that no expected result equals.
QString TestJetSql::run(const QString &sql, const QVariantList &binds, QString *error)
{
    sqlite3_stmt *st = nullptr;
    // Kept in a local because both the pointer and the byte length handed to SQLite come from it.
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &st, nullptr) != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(m_db));
        return QStringLiteral("<prepare failed>");
    }
    // One statement, and exactly one value per placeholder.
    if (sqlite3_bind_parameter_count(st) != binds.size()) {
        sqlite3_finalize(st);
        return QStringLiteral("<placeholders %1, binds %2>")
            .arg(sqlite3_bind_parameter_count(st))
            .arg(binds.size());
    }
    for (int i = 0; i < binds.size(); ++i) {
        const QVariant &v = binds.at(i);
        // Tested first because a null variant has no number type and would otherwise reach the
        // text branch and be bound as an empty string instead of NULL.
        if (v.isNull()) {
            // SQLite numbers its parameters from 1, the list from 0.
            sqlite3_bind_null(st, i + 1);
        } else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) {
            // Numbers are bound as numbers, not text, because SQLite treats the two differently in
            // comparisons: where no column affinity converts them, 1 and '1' are not equal.
            sqlite3_bind_int64(st, i + 1, v.toLongLong());
        } else if (v.typeId() == QMetaType::Double) {
            sqlite3_bind_double(st, i + 1, v.toDouble());
        } else {
            const QByteArray text = v.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite take its own copy, which it needs because text is
            // destroyed at the end of this branch, before the statement is stepped.
            sqlite3_bind_text(st, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
    }
    QStringList rows;
    int rc;
    // INSERT, UPDATE and DELETE go straight to SQLITE_DONE, so for them the result is an empty
    // string. That is why their test rows need a separate check query.
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        // A NULL is spelled out so that it differs from an empty string. No rows at all and one
        // row holding an empty string still both come back as "".
        rows << (sqlite3_column_type(st, 0) == SQLITE_NULL
                     ? QStringLiteral("NULL")
                     : QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))));
    }
    // The loop also ends on a failure during execution, so anything but SQLITE_DONE is an error.
    // The message is read before sqlite3_finalize.
    if (rc != SQLITE_DONE && error)
        *error = QString::fromUtf8(sqlite3_errmsg(m_db));
    sqlite3_finalize(st);
    return rows.join(QLatin1Char(','));
}

int TestJetSql::count(const char *table)
{
    // toInt() gives 0 for text that is not a number, so a table that cannot be read counts as 0
    // rather than raising an error.
    return run(QStringLiteral("SELECT count(*) FROM ") + quoteIdentifier(QString::fromUtf8(table))).toInt();
}

void TestJetSql::init()
{
    QCOMPARE(sqlite3_open(":memory:", &m_db), SQLITE_OK);
    // Custom SQL functions belong to a single connection, so they are registered again on each new
    // database. Without this, rendered statements that call jetlike would fail to prepare.
    registerFunctions(m_db);
    // The expected results below are worked out from these rows. In DATA1, rows 1, 3 and 6 are
    // selected (인쇄선택 = 1), row 5 has no age or date, and row 4 is dated one second before
    // 2001-03-05 to test the edge of a date comparison. LabelPset is filled out of order so that
    // ORDER BY has something to do, and one column of t has a quote, a semicolon and a space in
    // its name.
    exec("CREATE TABLE LabelDesign (ObjNum INTEGER, Kind INTEGER);"
         "INSERT INTO LabelDesign VALUES (1, 1), (2, 1), (3, 2);"
         "CREATE TABLE InputDesign (InputNum INTEGER, Caption TEXT);"
         "INSERT INTO InputDesign VALUES (1, 'a'), (2, 'b'), (3, 'c');"
         "CREATE TABLE LabelSetting (SheetName TEXT);"
         "INSERT INTO LabelSetting VALUES ('Sheet1');"
         "CREATE TABLE LabelPset (번호 INTEGER, 범주 TEXT, 이름 TEXT);"
         "INSERT INTO LabelPset VALUES (3, '기타', 'C'), (1, '기타', 'A'), (2, 'Avery', 'B'), (4, '기타', 'D');"
         "CREATE TABLE DATA1 (일련번호 INTEGER, 이름 TEXT, 나이 INTEGER, 가입일 TEXT, 인쇄선택 INTEGER, "
         "인쇄매수 INTEGER);"
         "INSERT INTO DATA1 VALUES (1, '홍길동', 25, '2005-06-15 00:00:00', 1, 2),"
         "(2, '김철수', 19, '2001-03-05 00:00:00', 0, 1), (3, '김영희', 31, '2002-07-01 00:00:00', 1, 3),"
         "(4, '박김씨', 20, '2001-03-04 23:59:59', 0, 5), (5, 'Hong', NULL, NULL, 0, 1),"
         "(6, '이길수', 40, '1999-01-01 00:00:00', 1, 4);"
         "CREATE TABLE t (id INTEGER, \"we\"\"ird; name\" TEXT);"
         "INSERT INTO t VALUES (1, 'x'), (2, 'y');");
}

void TestJetSql::cleanup()
{
    // sqlite3_close refuses a connection that still has open statements, which is why run() has to
    // finalize what it prepares.
    sqlite3_close(m_db);
    m_db = nullptr;
}

// statement; a check query run afterwards ("" = the statement's own rows); the result.
void TestJetSql::statements_data()
{
    QTest::addColumn<QString>("jet");
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("expected");

    // The Jet text doubles as the row's name, so a failure report shows the statement itself.
    auto row = [](const char *jet, const char *check, const char *expected) {
        QTest::newRow(jet) << QString::fromUtf8(jet) << QString::fromUtf8(check)
                           << QString::fromUtf8(expected);
    };
    // The statements the program quotes.
    row("Delete * From LabelDesign", "SELECT count(*) FROM LabelDesign", "0");
    row("DELETE * FROM InputDesign WHERE InputNum = 3", "SELECT InputNum FROM InputDesign ORDER BY 1", "1,2");
    // Row 2 goes because 19 < 20 and row 5 because its age is NULL; row 4, aged exactly 20, stays.
    row("DELETE FROM DATA1 WHERE 나이 < 20 OR 나이 IS NULL", "SELECT 일련번호 FROM DATA1 ORDER BY 1", "1,3,4,6");
    row("Select * From LabelSetting", "", "Sheet1");
    row("SELECT *  FROM LabelPset ORDER BY 번호", "", "1,2,3,4");
    row("SELECT * FROM LabelPset WHERE 범주 = '기타' ORDER BY 번호", "", "1,3,4");
    // Rows 1, 3 and 6 are selected, and their copies add up to 2 + 3 + 4 = 9.
    row("SELECT SUM([인쇄매수]) AS PRINTCOUNT FROM DATA1 WHERE 인쇄선택 = TRUE", "", "9");
    // A sum of 6 over six rows shows that TRUE is stored as 1. Jet's own -1 would give -6 and
    // would not match the 1 already in the fixture.
    row("UPDATE  [DATA1] SET 인쇄선택 = TRUE", "SELECT sum(인쇄선택) FROM DATA1", "6");
    row("UPDATE  [DATA1] SET 인쇄선택 =  FALSE", "SELECT sum(인쇄선택) FROM DATA1", "0");
    // SQLite's SET takes a bare column name, so the table in front of [DATA1].이름 has to be
    // dropped. Row 3 is in the check query to show that the WHERE left it alone.
    row("UPDATE DATA1 SET 나이 = 나이 + 1, [DATA1].이름 = 'X' & 이름 WHERE 일련번호 IN (1, 2)",
        "SELECT 이름 || '/' || 나이 FROM DATA1 WHERE 일련번호 <= 3 ORDER BY 일련번호", "X홍길동/26,X김철수/20,김영희/31");
    row("SELECT * FROM [DATA1] WHERE [이름] LIKE '*길*' ORDER BY [일련번호] DESC ", "", "6,1");
    // No space between the closing bracket and DESC: the bracket alone ends the name.
    row("Select * From [DATA1]  ORDER BY [일련번호]DESC ", "", "6,5,4,3,2,1");
    // AND binds tighter than OR: row 1 comes in through LIKE alone.
    row("Select * From [DATA1] WHERE [이름] LIKE '홍*' OR [나이] >= 20 AND [가입일] < #03-05-01# ", "", "1,4,6");
    // Hangul sorts after Latin letters in SQLite's byte order, so descending puts the three 기타
    // rows before Avery, and 번호 then orders those three.
    row("SELECT * FROM LabelPset ORDER BY 범주 DESC, 번호 ASC", "", "1,3,4,2");
    // Both of Jet's string quotes appear here, with a doubled quote inside the first string that
    // must be stored as one.
    row("INSERT INTO LabelPset (번호, 범주, 이름) VALUES (9, '기''타', \"E\")",
        "SELECT 범주 || 이름 FROM LabelPset WHERE 번호 = 9", "기'타E");
    // A single semicolon at the end of a statement is accepted. In a criterion it is an error; see
    // errors_data().
    row("INSERT INTO LabelSetting VALUES ('Sheet2');", "SELECT SheetName FROM LabelSetting ORDER BY 1",
        "Sheet1,Sheet2");
    row("INSERT INTO LabelSetting SELECT 범주 FROM LabelPset WHERE 번호 = 2",
        "SELECT SheetName FROM LabelSetting ORDER BY 1", "Avery,Sheet1");
    // Select forms beyond the simple ones.
    row("SELECT DISTINCT 범주 FROM LabelPset ORDER BY 범주", "", "Avery,기타");
    // The two highest ages are 40 (row 6) and 31 (row 3), so the limit has to apply after the
    // sort.
    row("SELECT TOP 2 * FROM DATA1 ORDER BY 나이 DESC", "", "6,3");
    row("SELECT 범주, COUNT(*) AS n FROM LabelPset GROUP BY 범주 HAVING COUNT(*) > 1", "", "기타");
    // COUNT(*) counts all six rows, while AVG skips the NULL age: (25 + 19 + 31 + 20 + 40) / 5 =
    // 27.0.
    row("SELECT COUNT(*) & '/' & MIN(나이) & '/' & MAX(나이) & '/' & AVG(나이) FROM DATA1", "", "6/19/40/27.0");
    row("SELECT p.이름 AS 이름2 FROM LabelPset AS p WHERE p.번호 = 2", "", "B");
    row("select x.이름 from LabelPset x where x.번호 = 3", "", "C");
    row("SELECT [t].[id] FROM [t] WHERE [we\"ird; name] = 'x'", "", "1");
    // Functions and arithmetic.
    row("SELECT UCase([이름]) & Len(이름) & Left(이름, 1) & Right(이름, 2) & Mid(이름, 2, 1) & LCase('AB') "
        "FROM DATA1 WHERE 일련번호 = 5", "", "HONG4Hngoab");
    // Edge lengths on "Hong": Right with 0 gives nothing, Right with 9 gives the whole text, and
    // Mid without a length runs to the end ("ng"), followed by the trimmed a, b and c.
    row("SELECT Right(이름, 0) & '|' & Right(이름, 9) & '|' & Mid(이름, 3) & Trim('  a ') & LTrim(' b') & "
        "RTrim('c ') FROM DATA1 WHERE 일련번호 = 5", "", "|Hong|ngabc");
    // 7 / 2 must give 3.5, although SQLite divides two integers to 3. The last term must not reach
    // SQLite as two adjacent minus signs, which would start a comment. LabelSetting has one row,
    // so the result appears once.
    row("SELECT 7 / 2 & ',' & 7 MOD 3 & ',' & -(2 - 5) * 2 & ',' & 2 + 3 * 4 & ',' & - -1 FROM LabelSetting",
        "", "3.5,1,6,14,1");
    // Predicates.
    row("SELECT * FROM DATA1 WHERE 나이 BETWEEN 20 AND 31 AND 일련번호 NOT IN (3) AND 가입일 IS NOT NULL", "", "1,4");
    // Row 4 (박김씨) stays because 김 is not its first character; only rows 2 and 3 start with it.
    row("SELECT * FROM DATA1 WHERE 이름 NOT LIKE '김*' ORDER BY 일련번호", "", "1,4,5,6");
    // The bracketed test leaves rows 2 and 4. BETWEEN includes both ends, so row 2, aged 19, falls
    // out and row 4 remains.
    row("SELECT * FROM DATA1 WHERE NOT (인쇄선택 = Yes OR 나이 IS NULL) AND 나이 NOT BETWEEN 1 AND 19", "", "4");
    // Row 6 is dated exactly 1999-01-01 and is kept by >=, while row 1, from 2005, is past the
    // upper date. Yes, On and TRUE all mean the same value.
    row("SELECT * FROM DATA1 WHERE 인쇄선택 = On AND 가입일 >= #1999-01-01# AND 가입일 < #2003/01/01#", "", "3,6");
}

void TestJetSql::statements()
{
    QFETCH(QString, jet);
    QFETCH(QString, check);
    QFETCH(QString, expected);

    Statement st;
    DbError e;
    QVERIFY2(parseStatement(jet, &st, &e), qPrintable(e.description));
    QVERIFY(e.ok());
    // Identifiers are written in double quotes, so a single quote could come only from a string
    // literal. A row that uses a name with an apostrophe in it would trip this check.
    QVERIFY2(!st.full.sql.contains(QLatin1Char('\'')), qPrintable(st.full.sql));   // no literal pasted in
    QString error;
    const QString rows = run(st.full.sql, st.full.binds, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error + QStringLiteral(": ") + st.full.sql));
    // The check query is plain SQLite, not Jet, and runs after the statement so that it sees the
    // changed table.
    QCOMPARE(check.isEmpty() ? rows : run(check, {}, &error), expected);
    QVERIFY(error.isEmpty());
}

// Exact SQL and binds for a few shapes (precedence, function mapping, placeholder order).
void TestJetSql::rendering_data()
{
    QTest::addColumn<QString>("jet");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("binds");

    auto row = [](const char *jet, const char *sql, const char *binds) {
        QTest::newRow(jet) << QString::fromUtf8(jet) << QString::fromUtf8(sql) << QString::fromUtf8(binds);
    };
    row("Delete * From LabelDesign", "DELETE FROM \"LabelDesign\"", "");
    row("SELECT * FROM LabelPset WHERE 범주 = '기타' ORDER BY 번호",
        "SELECT * FROM \"LabelPset\" WHERE \"범주\" = ? ORDER BY \"번호\"", "기타");
    row("UPDATE  [DATA1] SET 인쇄선택 =  FALSE", "UPDATE \"DATA1\" SET \"인쇄선택\" = ?", "0");
    // The binds follow the placeholders from left to right. AND binds tighter than OR in SQLite
    // too, so no parentheses are added, and the date is read month first.
    row("Select * From [t] WHERE [이름] LIKE '홍*' OR [나이] >= 20 AND [가입일] < #03-05-01# ",
        "SELECT * FROM \"t\" WHERE jetlike(\"이름\", ?) OR \"나이\" >= ? AND \"가입일\" < ?",
        "홍*|20|2001-03-05 00:00:00");
    // TOP stands at the front of the Jet text but LIMIT at the end of the SQL, so its value must
    // be bound after the one in WHERE: x, then 5.
    row("SELECT TOP 5 a FROM t WHERE b = 'x' ORDER BY b",
        "SELECT \"a\" FROM \"t\" WHERE \"b\" = ? ORDER BY \"b\" LIMIT ?", "x|5");
    // An unnamed expression gets a generated name counting from Expr1000; one with its own alias
    // keeps it.
    row("select count(*), sum(a) as s from t",
        "SELECT count(*) AS \"Expr1000\", sum(\"a\") AS \"s\" FROM \"t\"", "");
    row("SELECT a FROM t WHERE (a + 1) * 2 = 4 AND NOT (b OR c)",
        "SELECT \"a\" FROM \"t\" WHERE (\"a\" + ?) * ? = ? AND NOT (\"b\" OR \"c\")", "1|2|4");
    // In Jet & binds looser than +, but SQLite's || binds tighter. So a & b + c needs parentheses
    // added around the sum, while (a & b) + c can lose the ones it had. The double minus is
    // rendered with parentheses because "--" would start a comment.
    row("SELECT a & b + c, (a & b) + c, - -a FROM t",
        "SELECT \"a\" || (\"b\" + \"c\") AS \"Expr1000\", \"a\" || \"b\" + \"c\" AS \"Expr1001\", -(-\"a\") "
        "AS "
        "\"Expr1002\" FROM \"t\"",
        "");
    // NULL stays a keyword and takes no placeholder, and the sign of -2 stays in the SQL, so only
    // 2 is bound.
    row("INSERT INTO t VALUES (NULL, 1.5, -2)", "INSERT INTO \"t\" VALUES (NULL, ?, -?)", "1.5|2");
    // Inside Jet brackets a double quote is an ordinary character, so each one is doubled for
    // SQLite: one becomes two, two become four.
    row("SELECT * FROM [a\"b] WHERE [c\"\"d] = 1", "SELECT * FROM \"a\"\"b\" WHERE \"c\"\"\"\"d\" = ?", "1");
    // Names from other programs' lists may hold brackets; "]]" stands for "]".
    row("SELECT * FROM [명단[2]].csv] WHERE [코드[1]]] = 'A' AND [[x]]]]] = 1",
        "SELECT * FROM \"명단[2].csv\" WHERE \"코드[1]\" = ? AND \"[x]]\" = ?", "A|1");
}

// Compares text only and runs nothing, so the rows may use tables and columns that the fixture
// does not have.
void TestJetSql::rendering()
{
    QFETCH(QString, jet);
    QFETCH(QString, sql);
    QFETCH(QString, binds);

    Statement st;
    DbError e;
    QVERIFY2(parseStatement(jet, &st, &e), qPrintable(e.description));
    QCOMPARE(st.full.sql, sql);
    QCOMPARE(joinBinds(st.full.binds), binds);
}

// bracketName writes any name so that the parser reads it back unchanged.
void TestJetSql::bracketNames()
{
    for (const QString &name : {QStringLiteral("이름"), QStringLiteral("코드[1]"), QStringLiteral("a]b"),
             QStringLiteral("]"), QStringLiteral("[x]]"), QStringLiteral("끝]")}) {
        Fragment f;
        DbError e;
        // The added "= 1" makes the bare name a complete criterion. A name such as a]b has to be
        // written [a]]b], since a single bracket would end it early.
        QVERIFY2(parseCriteria(bracketName(name) + QStringLiteral(" = 1"), &f, &e), qPrintable(name));
        QCOMPARE(f.sql, quoteIdentifier(name) + QStringLiteral(" = ?"));
    }
    QCOMPARE(bracketName(QStringLiteral("DATA1")), QStringLiteral("[DATA1]"));
}

// "*" and an INSERT without fields name the fields a caller gives for a table that
// keeps a column of the engine's own; other tables keep "*".
void TestJetSql::starColumns()
{
    // An empty list means that the caller has nothing to say about the table, and "*" is kept. The
    // function answers to the real table name, so the aliased case below passes only if it is
    // asked about list.csv and not about l.
    const auto columns = [](const QString &table) {
        return table == QLatin1String("list.csv") ? QStringList {"이름", "rowid"} : QStringList();
    };
    // The names are filled in for "*", for "l.*" with the alias in front of each, and for an
    // INSERT without a field list. An INSERT that names its own fields is left as written.
    const struct
    {
        const char *jet;
        const char *sql;
    } cases[] = {
        {"SELECT DISTINCT * FROM [list.csv]", "SELECT DISTINCT \"이름\", \"rowid\" FROM \"list.csv\""},
        {"SELECT l.* FROM [list.csv] AS l",
            "SELECT \"l\".\"이름\", \"l\".\"rowid\" FROM \"list.csv\" AS \"l\""},
        {"SELECT * FROM other", "SELECT * FROM \"other\""},
        {"INSERT INTO [list.csv] VALUES ('a', 'b')",
            "INSERT INTO \"list.csv\" (\"이름\", \"rowid\") VALUES (?, ?)"},
        {"INSERT INTO [list.csv] (이름) VALUES ('a')", "INSERT INTO \"list.csv\" (\"이름\") VALUES (?)"},
        {"INSERT INTO other VALUES (1)", "INSERT INTO \"other\" VALUES (?)"},
    };
    for (const auto &c : cases) {
        Statement st;
        DbError e;
        QVERIFY2(parseStatement(QString::fromUtf8(c.jet), &st, &e, columns), qPrintable(e.description));
        QCOMPARE(st.full.sql, QString::fromUtf8(c.sql));
    }
}

// In these rows simple is true just for plain fields or "*" from one table, with at most a WHERE
// and an ORDER BY. An alias, DISTINCT, TOP, GROUP BY, an expression or an aggregate makes it false
// and leaves columns empty. Empty columns together with simple = true stand for "*".
void TestJetSql::selectFields_data()
{
    QTest::addColumn<QString>("jet");
    QTest::addColumn<bool>("simple");
    QTest::addColumn<QString>("tables");
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("orderBy");

    auto row = [](const char *jet, bool simple, const char *tables, const char *columns, const char *where,
                  const char *orderBy) {
        QTest::newRow(jet) << QString::fromUtf8(jet) << simple << QString::fromUtf8(tables)
                           << QString::fromUtf8(columns) << QString::fromUtf8(where)
                           << QString::fromUtf8(orderBy);
    };
    row("SELECT *  FROM LabelPset ORDER BY 번호", true, "LabelPset", "", "", "\"번호\"");
    row("SELECT [이름], DATA1.나이 FROM [DATA1] WHERE 나이 > 20 ORDER BY [일련번호]DESC, 이름", true, "DATA1",
        "이름,나이", "\"나이\" > ?", "\"일련번호\" DESC, \"이름\"");
    // The WHERE part is filled in even when the statement is not simple.
    row("SELECT SUM([인쇄매수]) AS PRINTCOUNT FROM DATA1 WHERE 인쇄선택 = TRUE", false, "DATA1", "",
        "\"인쇄선택\" = ?", "");
    row("SELECT 이름 AS n FROM DATA1", false, "DATA1", "", "", "");
    row("SELECT DISTINCT 이름 FROM DATA1", false, "DATA1", "", "", "");
    row("SELECT TOP 1 * FROM DATA1", false, "DATA1", "", "", "");
    row("SELECT * FROM DATA1 d", false, "DATA1", "", "", "");
    row("SELECT 나이 + 1 FROM DATA1", false, "DATA1", "", "", "");
    row("SELECT 이름 FROM DATA1 GROUP BY 이름", false, "DATA1", "", "", "");
    // An aggregate counts against simple even when it appears only in ORDER BY.
    row("SELECT * FROM DATA1 ORDER BY COUNT(*)", false, "DATA1", "", "", "count(*)");
}

void TestJetSql::selectFields()
{
    QFETCH(QString, jet);
    QFETCH(bool, simple);
    QFETCH(QString, tables);
    QFETCH(QString, columns);
    QFETCH(QString, where);
    QFETCH(QString, orderBy);

    Statement st;
    DbError e;
    QVERIFY2(parseStatement(jet, &st, &e), qPrintable(e.description));
    QCOMPARE(st.kind, Kind::Select);
    QCOMPARE(st.simple, simple);
    QCOMPARE(st.tables.join(QLatin1Char(',')), tables);
    QCOMPARE(st.table, tables);
    QCOMPARE(st.columns.join(QLatin1Char(',')), columns);
    QCOMPARE(st.where.sql, where);
    QCOMPARE(st.orderBy.sql, orderBy);

    // Reuses the st that still holds the SELECT, so this also shows that parsing replaces the old
    // contents: tables holds exactly two names, the target first and then the source.
    QVERIFY(parseStatement(QStringLiteral("INSERT INTO LabelSetting SELECT 범주 FROM LabelPset"), &st, &e));
    QCOMPARE(st.kind, Kind::Insert);
    QCOMPARE(st.tables, QStringList({QStringLiteral("LabelSetting"), QStringLiteral("LabelPset")}));
}

void TestJetSql::injection_data()
{
    // Each value holds something with a meaning in Jet or SQLite text: a closing quote or bracket,
    // a semicolon, a comment mark, a date, a wildcard or a placeholder.
    QTest::addColumn<QString>("value");
    for (const char *v : {"x'; DROP TABLE DATA1; --", "' OR 1=1 --", "]; DELETE FROM DATA1; [", ";", "\"",
                          "\"); DELETE FROM DATA1; --", "[이름]", "#01-01-01# OR TRUE", "*", "?"})
        QTest::newRow(v) << QString::fromUtf8(v);
}

void TestJetSql::injection()
{
    QFETCH(QString, value);
    const QString benign = QStringLiteral("abc");
    // Jet's two string quotes; the quote itself is written twice inside.
    auto quoted = [](QString v, QChar q) { return q + v.replace(q, QString(2, q)) + q; };
    // Only the INSERT changes data. The UPDATE looks for row 99, which does not exist.
    const QStringList shapes = {
        QStringLiteral("SELECT * FROM DATA1 WHERE [이름] = %1 ORDER BY 일련번호"),
        QStringLiteral("SELECT * FROM DATA1 WHERE 이름 LIKE '*' & %1 & '*'"),
        QStringLiteral("UPDATE DATA1 SET 이름 = %1 WHERE 일련번호 = 99"),
        QStringLiteral("INSERT INTO DATA1 (일련번호, 이름) VALUES (7, %1)"),
    };
    for (const QString &shape : shapes) {
        for (const QChar q : {u'\'', u'"'}) {
            // Written correctly, the value is a value: same statement, value in binds.
            Statement st, ref;
            DbError e;
            QVERIFY2(parseStatement(shape.arg(quoted(value, q)), &st, &e), qPrintable(e.description));
            QVERIFY(parseStatement(shape.arg(quoted(benign, q)), &ref, &e));
            // Equal SQL for the tested value and for abc shows that the value had no influence on
            // the statement's text.
            QCOMPARE(st.full.sql, ref.full.sql);
            QVERIFY(st.full.binds.contains(value));
            QString error;
            run(st.full.sql, st.full.binds, &error);
            QVERIFY2(error.isEmpty(), qPrintable(error));
        }
        // Pasted in without escaping (as a careless caller would): refused, or still a value.
        Statement st, ref;
        DbError e;
        QVERIFY(parseStatement(shape.arg(QLatin1Char('\'') + benign + QLatin1Char('\'')), &ref, &e));
        // A value without a single quote, such as ";", is still a proper string here and parses.
        // One that closes the string early must be refused. Nothing from this half is executed, so
        // it does not change the row counts below.
        if (parseStatement(shape.arg(QLatin1Char('\'') + value + QLatin1Char('\'')), &st, &e)) {
            QCOMPARE(st.full.sql, ref.full.sql);
            QVERIFY(st.full.binds.contains(value));
        } else {
            QVERIFY(e.number != 0);
            // A refused statement must leave no SQL behind that a caller could run by mistake.
            QVERIFY(st.full.sql.isEmpty());
        }
    }
    // The inserted values arrived exactly as written.
    QCOMPARE(run(QStringLiteral("SELECT 이름 FROM DATA1 WHERE 일련번호 = 7")), value + QLatin1Char(',') + value);

    // As a field name: "[" + value + "]" is refused or stays one quoted identifier.
    Fragment f;
    DbError e;
    if (parseCriteria(QLatin1Char('[') + value + QStringLiteral("] = 1"), &f, &e)) {
        QCOMPARE(f.sql, quoteIdentifier(value) + QStringLiteral(" = ?"));
        QString error;
        run(QStringLiteral("SELECT * FROM DATA1 WHERE ") + f.sql, f.binds, &error);
        // This relies on SQLite not falling back to reading an unknown double-quoted name as a
        // string. With that fallback the query would just compare text with 1 and report no error.
        QVERIFY(error.contains(QLatin1String("no such column")));
    } else {
        QCOMPARE(e.number, int(DbErr::QuerySyntax));
    }
    // The six fixture rows plus two from the INSERT shape, which ran once for each kind of quote.
    QCOMPARE(count("DATA1"), 8);
    QCOMPARE(count("t"), 2);
}

void TestJetSql::like_data()
{
    // Variants rather than strings, so that rows can pass a number or a NULL to jetlike.
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("pattern");
    QTest::addColumn<QString>("expected");

    auto row = [](const char *name, const QVariant &v, const QVariant &p, const char *expected) {
        QTest::newRow(name) << v << p << QString::fromLatin1(expected);
    };
    auto s = [](const char *text) { return QVariant(QString::fromUtf8(text)); };
    row("contains", s("홍길동"), s("*길*"), "1");
    row("prefix", s("홍길동"), s("홍*"), "1");
    row("suffix", s("홍길동"), s("*동"), "1");
    row("prefix no", s("홍길동"), s("길*"), "0");
    row("starts with 김", s("김철수"), s("김*"), "1");
    row("김 inside only", s("박김씨"), s("김*"), "0");
    row("? one", s("abc"), s("a?c"), "1");
    row("? not zero", s("ac"), s("a?c"), "0");
    row("# digit", s("a1c"), s("a#c"), "1");
    row("# not letter", s("abc"), s("a#c"), "0");
    row("list", s("b"), s("[abc]"), "1");
    row("list no", s("d"), s("[abc]"), "0");
    row("range", s("m"), s("[a-z]"), "1");
    // Ranges ignore case just as plain letters do.
    row("range other case", s("M"), s("[a-z]"), "1");
    row("hangul range", s("가"), s("[가-힣]"), "1");
    row("hangul range no", s("A"), s("[가-힣]"), "0");
    row("negated no", s("5"), s("[!0-9]"), "0");
    row("negated", s("x"), s("[!0-9]"), "1");
    // A dash at the end of a list has no upper end, so it stands for itself.
    row("trailing dash", s("a-b"), s("a[a-]b"), "1");
    // "!" negates only when something follows it in the list; alone it is an ordinary character.
    row("literal !", s("!"), s("[!]"), "1");
    row("case", s("HELLO"), s("hello"), "1");
    row("unicode case", s("ÄÖ Straße"), s("äö*SSE"), "0");   // simple folding: ß is not ss
    row("unicode case 2", s("ÄÖ"), s("äö"), "1");
    row("literal *", s("a*c"), s("a[*]c"), "1");
    row("literal * no", s("abc"), s("a[*]c"), "0");
    row("literal ?", s("a?c"), s("a[?]c"), "1");
    // The bracketed # is the character itself and the second one is the digit wildcard, so "#1"
    // matches.
    row("literal #", s("#1"), s("[#]#"), "1");
    // Without a closing bracket, "[" is an ordinary character and the pattern matches its own
    // text.
    row("unterminated [", s("[x"), s("[x"), "1");
    row("unterminated [ no", s("x"), s("[x"), "0");
    // An empty list matches no character at all instead of failing, so "a[]b" behaves like "ab".
    row("empty list", s("ab"), s("a[]b"), "1");
    // SQL's own wildcards % and _ have no special meaning in a Jet pattern.
    row("% is literal", s("a%b"), s("a%b"), "1");
    row("% no wildcard", s("axb"), s("a%b"), "0");
    row("_ is literal", s("axb"), s("a_b"), "0");
    row("empty *", s(""), s("*"), "1");
    row("empty ?", s(""), s("?"), "0");
    row("stars", s("aaa"), s("*a*a*a*"), "1");
    row("stars no", s("aa"), s("*a*a*a*"), "0");
    // The first "ab" leads nowhere, because "ab?" would end at c with "abd" left over. The matcher
    // has to go back and let the star take "abc".
    row("backtrack", s("abcabd"), s("*ab?"), "1");
    row("whole only", s("abc"), s("ab"), "0");
    row("number value", QVariant(qlonglong(123)), s("1#3"), "1");
    // A NULL on either side gives NULL, not 0, as with other SQL comparisons.
    row("null value", QVariant(), s("*"), "NULL");
    row("null pattern", s("a"), QVariant(), "NULL");
}

void TestJetSql::like()
{
    QFETCH(QVariant, value);
    QFETCH(QVariant, pattern);
    QFETCH(QString, expected);

    QString error;
    QCOMPARE(run(QStringLiteral("SELECT jetlike(?, ?)"), {value, pattern}, &error), expected);
    QVERIFY(error.isEmpty());
    // The same through the parser, on a one-row table.
    if (value.isNull() || pattern.isNull())
        return;
    // The column has no type, so SQLite stores the value as it was bound and the number 123 stays
    // a number.
    exec("CREATE TABLE v (s)");
    run(QStringLiteral("INSERT INTO v VALUES (?)"), {value});
    Fragment f;
    DbError e;
    // The pattern is now part of Jet text, so its single quotes have to be doubled.
    const QString literal = pattern.toString().replace(QLatin1Char('\''), QLatin1String("''"));
    QVERIFY(parseCriteria(QStringLiteral("[s] LIKE '%1'").arg(literal), &f, &e));
    QCOMPARE(f.sql, QStringLiteral("jetlike(\"s\", ?)"));
    // With one row in the table, the count is 1 for a match and 0 otherwise, the same text that
    // the direct call returned.
    QCOMPARE(run(QStringLiteral("SELECT count(*) FROM v WHERE ") + f.sql, f.binds), expected);
}

void TestJetSql::dates_data()
{
    QTest::addColumn<QString>("literal");
    QTest::addColumn<QString>("expected");   // empty: error 3075

    auto row = [](const char *literal, const char *expected) {
        QTest::newRow(literal) << QString::fromLatin1(literal) << QString::fromLatin1(expected);
    };
    // With a two-digit first part the order is month, day, year; a four-digit first part is the
    // year.
    row("#03-05-01#", "2001-03-05 00:00:00");
    row("#3/5/2001#", "2001-03-05 00:00:00");
    row("#2001-03-05#", "2001-03-05 00:00:00");
    row("# 2001/3/5 #", "2001-03-05 00:00:00");
    row("#12/31/99#", "1999-12-31 00:00:00");
    // Two-digit years turn over between 29 and 30: 29 becomes 2029, 30 becomes 1930.
    row("#01-01-29#", "2029-01-01 00:00:00");
    row("#01-01-30#", "1930-01-01 00:00:00");
    row("#02-29-2000#", "2000-02-29 00:00:00");
    row("#03-05-01 13:45:00#", "2001-03-05 13:45:00");
    row("#2001-03-05 1:45 PM#", "2001-03-05 13:45:00");
    // 12 am is the hour after midnight, so 12:30:15 becomes 00:30:15.
    row("#12/01/2001 12:30:15 am#", "2001-12-01 00:30:15");
    // A time without a date falls on 1899-12-30, Jet's day zero.
    row("#13:45#", "1899-12-30 13:45:00");
    row("#02-30-01#", "");
    // 2001 is not a leap year; the same day in 2000 is accepted above.
    row("#02-29-01#", "");
    // Month 13 is refused; the parts are not tried again in another order.
    row("#13-01-01#", "");
    row("#03-05#", "");
    row("#abc#", "");
    row("##", "");
    row("#25:00#", "");
    row("#03-05-01 1:00 XM#", "");
    row("#03-05-01", "");
}

void TestJetSql::dates()
{
    QFETCH(QString, literal);
    QFETCH(QString, expected);

    Fragment f;
    DbError e;
    const QString criterion = QStringLiteral("[가입일] >= ") + literal;
    if (expected.isEmpty()) {
        QVERIFY(!parseCriteria(criterion, &f, &e));
        QCOMPARE(e.number, int(DbErr::QuerySyntax));
        QVERIFY2(e.description.contains(criterion.mid(1)), qPrintable(e.description));
        return;
    }
    QVERIFY2(parseCriteria(criterion, &f, &e), qPrintable(e.description));
    QCOMPARE(f.sql, QStringLiteral("\"가입일\" >= ?"));
    // The date is bound as text in the same fixed-width form that the fixture stores, so comparing
    // the texts also orders the dates.
    QCOMPARE(f.binds, QVariantList{expected});
}

void TestJetSql::errors_data()
{
    QTest::addColumn<bool>("criteria");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");

    // The prefix keeps statement and criteria rows apart in the test's output.
    auto st = [](const char *text, int number) {
        QTest::addRow("statement: %s", text) << false << QString::fromUtf8(text) << number;
    };
    auto cr = [](const char *text) {
        QTest::addRow("criteria: %s", text) << true << QString::fromUtf8(text) << int(DbErr::QuerySyntax);
    };
    st("", DbErr::InvalidSql);
    st("   ", DbErr::InvalidSql);
    st("DROP TABLE DATA1", DbErr::InvalidSql);
    st("CREATE TABLE x (a)", DbErr::InvalidSql);
    st("; SELECT * FROM DATA1", DbErr::InvalidSql);
    st("SELECT * FROM DATA1; DROP TABLE DATA1", 3142);   // Jet: characters after end of statement
    // The number depends on where parsing stops. A bad expression gives QuerySyntax in any kind of
    // statement, as the unclosed string in an UPDATE further down also does, while a broken clause
    // gives the number of that clause.
    st("SELECT * FROM DATA1 WHERE 이름 = 'x", DbErr::QuerySyntax);
    st("SELECT * FROM DATA1 WHERE 이름 = Nz(이름)", DbErr::QuerySyntax);
    st("SELECT * FROM DATA1 WHERE 이름 = ", DbErr::QuerySyntax);
    st("SELECT * FROM DATA1 WHERE 가입일 = #02-30-01#", DbErr::QuerySyntax);
    st("SELECT * FROM DATA1 WHERE 나이 = 1 2", DbErr::QuerySyntax);
    st("SELECT * FROM DATA1 WHERE 이름 IN (SELECT 이름 FROM t)", DbErr::QuerySyntax);
    st("SELECT * FROM DATA1 WHERE SUM(나이) > 1", DbErr::QuerySyntax);
    st("SELECT TOP 5 PERCENT * FROM DATA1", DbErr::QuerySyntax);
    st("SELECT * FROM", DbErr::FromSyntax);
    st("SELECT *", DbErr::FromSyntax);
    st("SELECT * FROM DATA1, t", DbErr::FromSyntax);
    st("SELECT * FROM DATA1 INNER JOIN t ON DATA1.일련번호 = t.id", DbErr::FromSyntax);
    st("SELECT * FROM (SELECT * FROM DATA1)", DbErr::FromSyntax);
    st("DELETE DATA1", DbErr::FromSyntax);
    st("DELETE * FROM", DbErr::FromSyntax);
    st("SELECT * FROM DATA1 ORDER BY", DbErr::OrderBySyntax);
    st("SELECT * FROM DATA1 ORDER 번호", DbErr::OrderBySyntax);
    st("SELECT * FROM DATA1 ORDER BY 이름 나이", DbErr::OrderBySyntax);
    st("SELECT * FROM DATA1 ORDER BY 이름,", DbErr::OrderBySyntax);
    st("UPDATE DATA1", DbErr::UpdateSyntax);
    st("UPDATE DATA1 SET", DbErr::UpdateSyntax);
    st("UPDATE DATA1 SET 나이", DbErr::UpdateSyntax);
    st("UPDATE DATA1 SET 나이 = 1 이름 = 2", DbErr::UpdateSyntax);
    st("UPDATE SET 나이 = 1", DbErr::UpdateSyntax);
    st("UPDATE DATA1 SET 나이 = 'x", DbErr::QuerySyntax);
    st("INSERT DATA1 VALUES (1)", DbErr::InsertSyntax);
    // Two fields and one value: the parser compares the counts itself and does not leave it to
    // SQLite.
    st("INSERT INTO DATA1 (a, b) VALUES (1)", DbErr::InsertSyntax);
    st("INSERT INTO DATA1 VALUES 1", DbErr::InsertSyntax);
    st("INSERT INTO DATA1", DbErr::InsertSyntax);
    st("INSERT INTO DATA1 (a VALUES (1)", DbErr::InsertSyntax);
    cr("");
    // A criterion is a single expression, so even a lone semicolon at its end is refused, as the
    // next row shows.
    cr("[이름] = 'a'; DELETE FROM DATA1");
    cr("[이름] = 'a';");
    cr("[이름] LIKE");
    cr("[이름] = 'a' OR");
    cr("Format([가입일], 'yyyy') = '2001'");
    cr("[이름] = @x");
    cr("[] = 1");
    cr("[이름 = 1");
    // A field may have one table name in front of it, not two.
    cr("a.b.c = 1");
    cr("3abc = 1");
    cr("COUNT(*) > 1");
    // Neither form of SQL comment is accepted as Jet text.
    cr("이름 = 'a' --");
    cr("이름 = 'a' /* x */");
    cr("Left(이름) = 'a'");
}

void TestJetSql::errors()
{
    QFETCH(bool, criteria);
    QFETCH(QString, text);
    QFETCH(int, number);

    DbError e;
    if (criteria) {
        Fragment f;
        QVERIFY(!parseCriteria(text, &f, &e));
        // Like a refused statement, a refused criterion must leave its output empty.
        QVERIFY(f.isEmpty());
        QVERIFY2(e.description.contains(text.trimmed().left(4)), qPrintable(e.description));
    } else {
        Statement st;
        QVERIFY(!parseStatement(text, &st, &e));
        QVERIFY(st.full.isEmpty());
    }
    QCOMPARE(e.number, number);
    QVERIFY(!e.description.isEmpty());
    QCOMPARE(count("DATA1"), 6);
}

// The syntax error names the expression, not the statement, as Jet's did.
void TestJetSql::errorText()
{
    Statement st;
    DbError e;
    // The quoted expression is the whole WHERE condition and stops before ORDER BY.
    QVERIFY(!parseStatement(QStringLiteral("SELECT * FROM DATA1 WHERE 이름 = Nz(이름, '') ORDER BY 이름"),
                            &st, &e));
    QCOMPARE(e.description, QStringLiteral("쿼리 식 '이름 = Nz(이름, '')'의 구문 오류입니다."));
    // The unclosed string swallows the rest of the text, so the message runs to the end, WHERE
    // included. The valid first assignment is not part of it.
    QVERIFY(!parseStatement(QStringLiteral("UPDATE DATA1 SET 나이 = 1, 이름 = 'x WHERE 나이 = 2"), &st, &e));
    QCOMPARE(e.description, QStringLiteral("쿼리 식 ''x WHERE 나이 = 2'의 구문 오류입니다."));
    Fragment f;
    QVERIFY(!parseCriteria(QStringLiteral("[가입일] = #02-30-01#"), &f, &e));
    QCOMPARE(e.description, QStringLiteral("쿼리 식 '[가입일] = #02-30-01#'의 구문 오류입니다."));
}

// A filter read from a file is untrusted: deep nesting is refused, not a crash; a long
// list of conditions (flat OR/AND) still works.
void TestJetSql::limits()
{
    Fragment f;
    DbError e;
    const int n = 100000;
    // Four ways to build depth follow: parentheses, NOT, minus signs and a long chain of +. The
    // last has no nesting in its text but is refused too, unlike the chain of OR below.
    QVERIFY(!parseCriteria(QString(n, u'(') + QStringLiteral("a = 1") + QString(n, u')'), &f, &e));
    QCOMPARE(e.number, int(DbErr::QuerySyntax));
    QVERIFY(!parseCriteria(QStringLiteral("NOT ").repeated(n) + QStringLiteral("a"), &f, &e));
    QCOMPARE(e.number, int(DbErr::QuerySyntax));
    QVERIFY(!parseCriteria(QStringLiteral("a = ") + QStringLiteral("-").repeated(n) + QStringLiteral("1"), &f,
                           &e));
    QCOMPARE(e.number, int(DbErr::QuerySyntax));
    QVERIFY(!parseCriteria(
        QStringLiteral("a").append(QStringLiteral(" + a").repeated(n)) + QStringLiteral(" = 1"), &f, &e));
    QCOMPARE(e.number, int(DbErr::QuerySyntax));

    QVERIFY(parseCriteria(QStringLiteral("[나이] = 1").append(QStringLiteral(" OR [나이] = 1").repeated(n)),
                          &f, &e));
    // One bind for each condition. This criterion is only parsed, as 100001 values are more than
    // SQLite accepts by default in one statement.
    QCOMPARE(f.binds.size(), n + 1);
    QString filter = QStringLiteral("[이름] LIKE '김*' ");
    for (int i = 0; i < 400; ++i)
        filter += QStringLiteral("OR [나이] = %1 AND [인쇄선택] = TRUE ").arg(i);
    QVERIFY2(parseCriteria(filter, &f, &e), qPrintable(e.description));
    // Rows 2 and 3 come in through LIKE; rows 1, 3 and 6 through their ages 25, 31 and 40 with the
    // selection set. Row 4's age of 20 is in the list too, but it is not selected.
    QCOMPARE(run(QStringLiteral("SELECT 일련번호 FROM DATA1 WHERE ") + f.sql, f.binds),
             QStringLiteral("1,2,3,6"));   // row 4: AND
}

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestJetSql)
#include "tst_jetsql.moc"
