// solbit-list: the list manager's export and list printing for scripts. Own lists, a text file and a
// dBASE file exported with a condition and an order, into own lists, Access files (with
// the table's name; read back by our reader and mdbtools) and text files; the condition
// goes through the
// engine's parser, so what it refuses (or text trying to be SQL) ends with its message
// and exit status 2; wrong arguments and missing lists fail with a message, and a
// failed run leaves the output file that was there.
#include "../common/accessreaders.h"
#include "document/engine/database.h"
#include "document/engine/jetsql.h"
#include "document/engine/recordset.h"
#include "listdata/listsource.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The macro must expand to a string literal, because it is joined to "/lists" at compile time.
// Rows in exports_data() name files relative to this folder.
const QString kFixtures = QStringLiteral(SOLBIT_SHARED_FIXTURES "/lists");

// What one run of the program left behind. The exit code starts at -1, which no row expects, so a
// run that failed to start, timed out or crashed can't pass for an expected failure.
struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

QString tool()
{
    return QStringLiteral(SOLBIT_BUILD_DIR "/solbit-list");
}

// A file that can't be opened reads as empty. failures() compares against non-empty earlier bytes,
// so an output file that was deleted shows up as a difference too.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The values of one field of an exported file (an own list's or Access file's table), in
// its order.
QStringList columnOf(
    const QString &path, const QString &field, const QString &table = QStringLiteral("DATA1"))
{
    // For a text file the engine opens the folder as the database and the file name becomes the
    // table, as in SELECT * FROM [out2.csv]. Every suffix but adb and mdb takes that path, and the
    // table argument is then ignored. The brackets are needed for the dot, and for table names
    // with spaces.
    const QFileInfo info(path);
    const bool text = info.suffix() != QLatin1String("adb") && info.suffix() != QLatin1String("mdb");
    auto db = text ? Database::open(info.absolutePath(), false, true,
                  QStringLiteral("Text;Format = CSVDelimited;ColNameHeader =True"))
                   : Database::open(path, false, true);
    auto rs = db
        ? db->openRecordset(QStringLiteral("SELECT * FROM [") + (text ? info.fileName() : table) + ']')
        : nullptr;
    // Failure comes back as a value that no row expects, so the comparison in exports() prints it
    // instead of confusing an unreadable file with one that has no records.
    if (!rs)
        return {QStringLiteral("<unreadable>")};
    QStringList values;
    // An empty recordset has no current record and gives an empty list. Both a failed move and
    // reaching the end stop the loop, so no value is read past the last record.
    for (bool more = rs->hasCurrent(); more; more = rs->moveNext() && !rs->isEOF())
        values << rs->value(field).toString();
    return values;
}

} // namespace

// Qt Test calls the private slots itself: initTestCase() first, then each test once per row of its
// _data() slot. All rows share the one list and the temporary folder, so no test may change the
// list; failures() checks that its runs leave it byte for byte the same.
class TstListTool : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_list; // 이름, 주소 and 우편번호 of six people
    // Counts up for every path handed out and is never reset, so no row can read the output of an
    // earlier one by mistake.
    int m_file = 0;

    // Gives a fresh path and creates only the folder, not the file; failures() relies on that when
    // it checks that no output appeared. The chained arg() calls fill %1 with the number and then
    // %2 with the suffix, for example out/out3.csv.
    QString next(const QString &suffix)
    {
        QDir().mkpath(m_dir.filePath(QStringLiteral("out")));
        // Access files with Korean names.
        const QString name = suffix == QLatin1String("mdb") ? QStringLiteral("out/주소록 %1.%2")
                                                            : QStringLiteral("out/out%1.%2");
        return m_dir.filePath(name.arg(++m_file).arg(suffix));
    }

    // Runs the program to its end and collects its output. The settings folder is moved into the
    // temporary directory so the user's own settings neither affect the result nor get changed,
    // and DISPLAY is removed so the tool has to work without that X display.
    Run run(const QStringList &args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
        env.remove(QStringLiteral("DISPLAY"));
        p.setProcessEnvironment(env);
        p.start(tool(), args);
        Run r;
        // Also false when the program could not be started. The untouched Run is returned, with
        // exit code -1 and no text.
        if (!p.waitForFinished(120000))
            return r;
        // After a crash the process's own exit code has no meaning, so it is replaced by -1.
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        // Trimmed because the summary line is compared whole and would otherwise differ by its
        // line end. Standard error stays as it is, since it is only searched for a message.
        r.out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    // The list named in a row: the test's own list, or a copy of a fixture.
    QString listFor(const QString &which)
    {
        if (which == QLatin1String("own"))
            return m_list;
        // An empty result means the fixture is absent, and exports() then skips the row instead of
        // failing it.
        const QString source = kFixtures + QLatin1Char('/') + which;
        if (!QFileInfo::exists(source))
            return QString();
        const QString folder = m_dir.filePath(QStringLiteral("lists"));
        QDir().mkpath(folder);
        const QString copy = folder + QLatin1Char('/') + QFileInfo(source).fileName();
        // QFile::copy refuses to overwrite, and two rows use the same CSV fixture, so the copy of
        // the earlier row has to go first.
        QFile::remove(copy);
        QFile::copy(source, copy);
        // QFile::copy carries over the permissions of the source, so a read-only fixture would
        // otherwise give a read-only copy.
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        return copy;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // A skip in initTestCase() skips all tests of the class, so none of them has to check for
        // the program again.
        if (!QFile::exists(tool()))
            QSKIP("solbit-list is not built");
        m_list = m_dir.filePath(QStringLiteral("주소록.adb"));
        auto db = Database::create(m_list, ListSource::listLocale());
        QVERIFY(db);
        QList<FieldDef> fields;
        for (const char *name : {"이름", "주소", "우편번호"}) {
            FieldDef f;
            f.name = QString::fromUtf8(name);
            fields << f;
        }
        QVERIFY(db->createTable(ListSource::ownListTable(fields)));
        auto rs = db->openRecordset(QStringLiteral("DATA1"), RecordsetType::Table);
        // The order is neither that of the names nor that of the postal codes, so a missing or
        // needless sort shows in the results. The expected values in exports_data() and
        // prints_data() are worked out from these rows; change them together.
        const char *const rows[][3]
            = {{"홍길동", "서울특별시 중구", "04524"}, {"임꺽정", "부산광역시 연제구", "47545"},
                {"전우치", "부산광역시 중구", "48939"}, {"성춘향", "전라북도 남원시", "55739"},
                {"이몽룡", "서울특별시 종로구", "03154"}, {"심청", "인천광역시 옹진군", "23100"}};
        for (const auto &row : rows) {
            QVERIFY(rs->addNew());
            QVERIFY(rs->setValue(QStringLiteral("이름"), QString::fromUtf8(row[0])));
            QVERIFY(rs->setValue(QStringLiteral("주소"), QString::fromUtf8(row[1])));
            QVERIFY(rs->setValue(QStringLiteral("우편번호"), QString::fromUtf8(row[2])));
            QVERIFY(rs->update());
        }
    }

    // A list, the options, the output kind: the summary line and the records in the
    // output, in order.
    void exports_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("values");
        QTest::newRow("own list, all, input order")
            << "own" << QStringList() << "adb"
            << "이름" << QStringList {"홍길동", "임꺽정", "전우치", "성춘향", "이몽룡", "심청"};
        // The address part picks 임꺽정 and 전우치. The postal code part adds only 이몽룡, as '03154' is
        // below '04000' and '04524' is not. Sorted by name, 이몽룡 comes first although that record
        // was entered fifth.
        QTest::newRow("own list, condition and order to CSV")
            << "own"
            << QStringList {"--where", "[주소] LIKE '부산*' OR [우편번호] < '04000'", "--sort", "이름"}
            << "csv"
            << "이름" << QStringList {"이몽룡", "임꺽정", "전우치"};
        // The same choice as the CSV row, so a difference between the two points at the Access
        // output and not at the condition or the order.
        QTest::newRow("own list, condition and order to Access")
            << "own"
            << QStringList {"--where", "[주소] LIKE '부산*' OR [우편번호] < '04000'", "--sort", "이름"}
            << "mdb"
            << "이름" << QStringList {"이몽룡", "임꺽정", "전우치"};
        // The table name has a space, and the sort is by a field other than the one compared. The
        // row "text list by its contents" expects the same six names in another order.
        QTest::newRow("text list to Access, own table name")
            << "text/ours_korean_cp949_header.csv"
            << QStringList {"--sort", "우편번호", "--where", "[주소] LIKE '*광역시*'", "--table-name",
                   "광역시 명단"}
            << "mdb"
            << "이름" << QStringList {"성춘향", "심청", "전우치", "흥부", "임꺽정", "이몽룡"};
        // With --desc and no --sort the input order is reversed: the third and fourth records
        // match, and the fourth comes out first.
        QTest::newRow("own list, input order descending to TXT")
            << "own" << QStringList {"--where", "[우편번호] >= '48000'", "--desc"} << "txt"
            << "우편번호" << QStringList {"55739", "48939"};
        QTest::newRow("text list by its contents")
            << "text/ours_korean_cp949_header.csv"
            << QStringList {"--where", "[주소] LIKE '*광역시*'", "--sort", "이름", "--desc"} << "adb"
            << "이름" << QStringList {"흥부", "전우치", "임꺽정", "이몽룡", "심청", "성춘향"};
        QTest::newRow("dBASE with its kind")
            << "dbf/skorea-provinces-2012.dbf"
            << QStringList {"--dbtype", "7", "--where", "[name] LIKE '경상*'"} << "csv"
            << "name" << QStringList {"경상남도", "경상북도"};
    }
    void exports()
    {
        QFETCH(QString, list);
        QFETCH(QStringList, options);
        QFETCH(QString, suffix);
        QFETCH(QString, field);
        QFETCH(QStringList, values);
        const QString path = listFor(list);
        if (path.isEmpty())
            QSKIP("the shared list fixtures are not present on this machine");
        const QString out = next(suffix);
        const Run r = run(QStringList {QStringLiteral("export"), path} + options + QStringList {"-o", out});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QCOMPARE(r.out, QStringLiteral("records: %1").arg(values.size()));
        // exports() takes the table name from the row's own options, so the value must directly
        // follow --table-name. Without the option the table is expected to be DATA1.
        const qsizetype named = options.indexOf(QStringLiteral("--table-name"));
        const QString table = named >= 0 ? options.at(named + 1) : QStringLiteral("DATA1");
        QCOMPARE(columnOf(out, field, table), values);
        if (suffix != QLatin1String("mdb"))
            return;
        // mdbtools finds the one table and the same values.
        int exit = -1;
        // With -1 mdb-tables prints one name per line, so comparing the whole output also fails
        // when a second table is listed.
        QCOMPARE(AccessReaders::runTool(QStringLiteral("mdb-tables"), {"-1", out}, &exit).trimmed(), table);
        const QList<QVariantList> rows = AccessReaders::mdbExport(out, table, &exit);
        QCOMPARE(exit, 0);
        QVERIFY(!rows.isEmpty());
        // The first row holds the field names; it gives the column to read, and the values start
        // at row 1.
        const qsizetype column = rows.first().indexOf(field);
        QVERIFY(column >= 0);
        QStringList exported;
        for (qsizetype i = 1; i < rows.size(); ++i)
            exported << rows.at(i).value(column).toString();
        QCOMPARE(exported, values);
    }

    // Failures: the exit status, what standard error says, and the output file that was
    // there before is untouched (no output appears where there was none).
    void failures_data()
    {
        QTest::addColumn<QStringList>("args"); // LIST stands for the test's list
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        DbError parse;
        JetSql::Fragment fragment;
        // The expected message comes from calling the parser here, so these rows follow its
        // wording instead of repeating it. The check also proves that the parser itself refuses
        // the text. Each row copies the description before the next call reuses the same error
        // object.
        QVERIFY(!JetSql::parseCriteria(QStringLiteral("[이름] = = '홍'"), &fragment, &parse));
        QTest::newRow("condition the parser refuses")
            << QStringList {"export", "LIST", "--where", "[이름] = = '홍'"} << 2 << parse.description;
        QVERIFY(!JetSql::parseCriteria(QStringLiteral("1=1; Delete * From DATA1"), &fragment, &parse));
        QTest::newRow("SQL after the condition") << QStringList {"export", "LIST", "--where",
            "1=1; Delete * From DATA1"} << 2 << parse.description;
        // Pasted between parentheses this would read ([이름] = 'x') OR (1=1), which is balanced and
        // matches every record. It has to be refused as a condition standing on its own.
        QVERIFY(!JetSql::parseCriteria(QStringLiteral("[이름] = 'x') OR (1=1"), &fragment, &parse));
        QTest::newRow("parenthesis closed early")
            << QStringList {"export", "LIST", "--where", "[이름] = 'x') OR (1=1"} << 2 << parse.description;
        QTest::newRow("field the list does not have")
            << QStringList {"export", "LIST", "--where", "[나이] > 3"} << 2 << "나이";
        QTest::newRow("sort field the list does not have") << QStringList {
            "export", "LIST", "--sort", "나이"} << 2 << "이 컬렉션에서 항목을 찾을 수 없습니다. 나이";
        QTest::newRow("table name the engine refuses") << QStringList {"export", "LIST", "-o", "OUT.mdb",
            "--table-name", "주소.록"} << 2 << "'주소.록'은(는) 올바른 이름이 아닙니다.";
        QTest::newRow("name of a table every Access file has") << QStringList {"export", "LIST", "-o",
            "OUT.mdb", "--table-name", "MSysObjects"} << 2 << "'MSysObjects' 테이블이 이미 있습니다.";
        QTest::newRow("empty table name") << QStringList {"export", "LIST", "-o", "OUT.mdb", "--table-name",
            ""} << 2 << "''은(는) 올바른 이름이 아닙니다.";
        // The option must stay last to lack its value. Since the row brings its own -o, failures()
        // appends nothing after it.
        QTest::newRow("table name without its value") << QStringList {"export", "LIST", "-o", "OUT.mdb",
            "--table-name"} << 2 << "값이 없습니다: --table-name";
        // Names no output, so failures() adds the .csv path, and that is the text output this row
        // needs.
        QTest::newRow("table name for a text file")
            << QStringList {"export", "LIST", "--table-name", "명단"} << 2 << "--table-name 은 .mdb 출력에만";
        QTest::newRow("unknown output kind") << QStringList {"export", "LIST", "-o", "OUT.pdf"} << 2
                                             << "출력 파일은 .adb, .mdb, .csv 또는 .txt";
        QTest::newRow("no output") << QStringList {"export", "LIST"} << 2 << "-o 출력 파일을 적어 주세요.";
        QTest::newRow("output over the list")
            << QStringList {"export", "LIST", "-o", "LIST"} << 2 << "읽는 목록과 같은 파일";
        // This row and the one with the unknown printer expect status 1: the arguments are well
        // formed but what they name is not there. The other rows expect 2.
        QTest::newRow("missing list")
            << QStringList {"export", "/nonexistent/목록.adb"} << 1 << "목록 파일을 찾을 수 없습니다";
        QTest::newRow("unknown command")
            << QStringList {"erase", "LIST"} << 2 << "알 수 없는 명령입니다: erase";
        QTest::newRow("unknown option")
            << QStringList {"export", "LIST", "--fields", "이름"} << 2 << "알 수 없는 인자입니다: --fields";
        QTest::newRow("no arguments") << QStringList() << 2 << "사용법: solbit-list";
        QTest::newRow("print: page range from 0")
            << QStringList {"print", "LIST", "--pages", "0-1", "-o", "OUT.pdf"} << 2 << "--pages 는 시작-끝";
        // The range is well formed, unlike 0-1 above, but the list's six records fill a single
        // page, as prints() confirms.
        QTest::newRow("print: page beyond the end")
            << QStringList {"print", "LIST", "--pages", "5-6", "-o", "OUT.pdf"} << 2 << "쪽 지정이 잘못되어";
        QTest::newRow("print: field the list does not have")
            << QStringList {"print", "LIST", "--fields", "이름,나이", "-o", "OUT.pdf"} << 2
            << "목록에 없는 필드입니다: 나이";
        QTest::newRow("print: no target") << QStringList {"print", "LIST"} << 2 << "-o 출력.pdf 또는 --printer";
        QTest::newRow("print: not a PDF")
            << QStringList {"print", "LIST", "-o", "OUT.png"} << 2 << "출력 파일은 .pdf";
        QTest::newRow("print: margins without room")
            << QStringList {"print", "LIST", "--margins", "150,150,15,15", "-o", "OUT.pdf"} << 2 << "여백";
        QTest::newRow("print: printer that is not installed")
            << QStringList {"print", "LIST", "--printer", "없는 프린터"} << 1 << "없는 프린터";
    }

    // "리스트 인쇄" from the command line: the table's text as pdftotext reads it, in
    // the order of the records chosen, with the footer.
    void prints_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("names"); // the records printed, in order
        QTest::addColumn<QString>("absent"); // a caption that must not be printed
        QTest::newRow("all fields, input order")
            << QStringList() << QStringList {"홍길동", "임꺽정", "전우치", "성춘향", "이몽룡", "심청"} << "인쇄선택";
        // The address decides which records are chosen but is not among the printed fields, so
        // 부산광역시 must not appear although both records contain it.
        QTest::newRow("condition, order and two fields, landscape")
            << QStringList {"--where", "[주소] LIKE '부산*'", "--sort", "이름", "--desc", "--fields", "이름,우편번호",
                   "--landscape", "--margins", "10,10,10,10"}
            << QStringList {"전우치", "임꺽정"} << "부산광역시";
    }
    void prints()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, names);
        QFETCH(QString, absent);
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        const QString out = next(QStringLiteral("pdf"));
        const Run r = run(QStringList {QStringLiteral("print"), m_list} + options + QStringList {"-o", out});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QCOMPARE(r.out, QStringLiteral("pages: 1 records: %1").arg(names.size()));
        QProcess text;
        // The final "-" sends the text to standard output, and -layout keeps the columns of a
        // record side by side on its line.
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), out, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(60000));
        const QString page = QString::fromUtf8(text.readAllStandardOutput());
        qsizetype at = 0;
        for (const QString &name : names) {
            const qsizetype found = page.indexOf(name, at);
            // Each search starts at the previous name, so a name that only stands earlier on the
            // page is not found and gives -1, which fails here like a missing one.
            QVERIFY2(found > at, qPrintable(name + QStringLiteral(" in order in\n") + page));
            at = found;
        }
        // 임꺽정 and 전우치 are left out because both rows print them.
        for (const char *other : {"홍길동", "성춘향", "이몽룡", "심청"})
            if (!names.contains(QString::fromUtf8(other)))
                QVERIFY2(!page.contains(QString::fromUtf8(other)), other);
        QVERIFY2(!page.contains(absent), qPrintable(page));
        QVERIFY(page.contains(QStringLiteral("이름")));
        // The footer: the list (its path shortened in the middle under a narrow table) and
        // the page number at the table's right edge.
        QVERIFY2(page.contains(QStringLiteral("주소록.adb | DATA1")), qPrintable(page));
        // The amount of space is left open, since -layout pads the gap between the two parts of
        // the footer: "DATA1      - 1 -" matches.
        QVERIFY2(page.contains(QRegularExpression(QStringLiteral("DATA1\\s+-\\s*1\\s*-"))), qPrintable(page));
    }
    void failures()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const QByteArray listBefore = bytesOf(m_list);
        const QString out = next(QStringLiteral("csv"));
        const QByteArray earlier("an earlier run's output");
        {
            QFile f(out);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(earlier);
        }
        QStringList outputs; // the OUT. names: none of them may appear
        // Replaces the placeholders in this row's own copy of the arguments. "OUT.mdb" becomes a
        // new path ending in .mdb where no file exists yet.
        for (QString &a : args) {
            if (a == QLatin1String("LIST"))
                a = m_list;
            else if (a.startsWith(QLatin1String("OUT.")))
                outputs << (a = next(a.mid(4)));
        }
        // Export rows that are not about the output get the prepared .csv file, so they fail for
        // the reason they test and not for a missing -o. The row that does test a missing -o is
        // recognised by its message starting with "-o", so keep that beginning if the wording
        // changes. The size check also keeps first() from being called on the empty argument list.
        if (args.size() >= 2 && !args.contains(QStringLiteral("-o"))
            && args.first() == QLatin1String("export") && !message.startsWith(QLatin1String("-o")))
            args << QStringLiteral("-o") << out;
        const Run r = run(args);
        QCOMPARE(r.exitCode, exitCode);
        // A failed run must keep standard output empty, so a script reading the summary line never
        // gets one from it.
        QVERIFY2(r.out.isEmpty(), qPrintable(r.out));
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QCOMPARE(bytesOf(out), earlier);
        QCOMPARE(bytesOf(m_list), listBefore);
        for (const QString &o : std::as_const(outputs))
            QVERIFY2(!QFileInfo::exists(o), qPrintable(o));
        // Nothing half-written is left beside the outputs.
        const QStringList entries = QDir(m_dir.filePath(QStringLiteral("out")))
                                        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        // Looks for names starting with a dot, which entryList() leaves out unless QDir::Hidden is
        // given. The folder also holds the outputs of earlier rows, and those have ordinary names.
        for (const QString &name : entries)
            QVERIFY2(!name.startsWith(QLatin1Char('.')), qPrintable(name));
    }
};

// No GUI application is needed here, because the printing happens in the separate process. The
// .moc include below is required since the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TstListTool)
#include "tst_listtool.moc"
