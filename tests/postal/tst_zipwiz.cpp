// The postal-code lookup on the national table built into the program folder.
#include "postal/zipwiz.h"
#include "shell/message.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

namespace {
// The macro must be a string literal, since the path is joined to it at compile time. The
// command-line cases start solbit-zip from the same build directory, so table and program belong
// to one build. Nothing here writes to this file: damage is done to a copy.
const QString kZipDb = QStringLiteral(SOLBIT_BUILD_DIR "/System/ZIP.MDB");

// Returns copies in list order, so a result can be kept and compared after Cls() has emptied the
// list.
QStringList entries(const ZipWiz &z)
{
    QStringList out;
    for (int i = 0; i < z.ListCount(); ++i)
        out << z.List(i);
    return out;
}

// Reads a big-endian number, the byte order of SQLite files: 0x01 0x2C gives 300. Without the
// quint8 cast a byte such as 0xFF could be sign-extended and set the higher bits of v. At most
// four bytes fit.
quint32 be(const char *p, int bytes)
{
    quint32 v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | quint8(p[i]);
    return v;
}

// The page of a SQLite table b-tree (from its root) whose leaf holds rowid: each
// interior cell is a child page and the largest rowid under it.
int leafPageOf(const QByteArray &file, int pageSize, int page, qint64 rowid)
{
    // The depth limit ends the walk if child pages form a loop, and the size test keeps the page
    // inside the file. A child number of 0 also ends it with -1.
    for (int depth = 0; depth < 16 && page > 0 && qint64(page) * pageSize <= file.size(); ++depth) {
        // SQLite numbers pages from 1, and page 1 has the 100-byte file header before its b-tree
        // header.
        const char *p = file.constData() + qint64(page - 1) * pageSize + (page == 1 ? 100 : 0);
        // 0x0D marks a table leaf and 0x05 an interior table page. Another type, such as an index
        // page, has no rowid cells to follow and gives -1.
        if (quint8(p[0]) == 0x0D)
            return page;
        if (quint8(p[0]) != 0x05)
            return -1;
        // The right-most child stands in the page header, not in a cell. It stays chosen when
        // rowid is larger than every key on the page.
        int next = int(be(p + 8, 4));
        for (quint32 i = 0, cells = be(p + 3, 2); i < cells; ++i) {
            // Cell offsets count from the start of the page, even on page 1, so the 100 bytes
            // added to p must not be added here.
            const char *cell = file.constData() + qint64(page - 1) * pageSize + be(p + 12 + 2 * i, 2);
            qint64 key = 0;
            // The key is a SQLite varint behind the four-byte child number: seven bits a byte
            // while the high bit is set, and all eight bits of a ninth byte. For example 0x81 0x00
            // gives (1 << 7) | 0 = 128.
            for (int b = 0; b < 9; ++b) {
                const quint8 c = quint8(cell[4 + b]);
                key = b == 8 ? (key << 8) | c : (key << 7) | (c & 0x7F);
                if (b < 8 && !(c & 0x80))
                    break;
            }
            // Keys rise from cell to cell, so the first one not below rowid is the right one. With
            // keys 10 and 20, rowid 10 takes the first child, 15 the second and 21 the right-most.
            if (rowid <= key) {
                next = int(be(cell, 4));
                break;
            }
        }
        page = next;
    }
    return -1;
}

// A copy of ZIP.MDB whose table page holding a record that "세종로" reads on to
// (one of those after the first in the town index, on another page than the first)
// is overwritten: the lookup finds its first record, then meets the damage.
QString damagedCopy(const QString &dir)
{
    QFile f(kZipDb);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QByteArray bytes = f.readAll();
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(kZipDb).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    QList<qint64> rows;
    int root = 0, pageSize = 0;
    sqlite3_stmt *st = nullptr;
    // Sorting by Zip3 and then rowid gives the order of an index on Zip3, so rows.first() is the
    // record the lookup meets first. The root page and page size are the same in every row; they
    // ride along to save further queries.
    const char *sql = "SELECT rowid, (SELECT rootpage FROM sqlite_master WHERE name = 'ZIP'), "
                      "(SELECT page_size FROM pragma_page_size) FROM ZIP WHERE Zip3 >= '세종로' "
                      "ORDER BY Zip3, rowid LIMIT 60";
    // If the statement can't be prepared, rows stays empty and the size test below returns an
    // empty path.
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            rows << sqlite3_column_int64(st, 0);
            root = sqlite3_column_int(st, 1);
            pageSize = sqlite3_column_int(st, 2);
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    if (rows.size() < 2 || pageSize <= 0)
        return QString();
    // This page has to stay intact, because the test expects the first record to be found before
    // the failure.
    const int first = leafPageOf(bytes, pageSize, root, rows.first());
    for (qint64 row : std::as_const(rows)) {
        const int page = leafPageOf(bytes, pageSize, root, row);
        // Leaves out -1 (no leaf found) and page 1, whose loss would damage the file header and
        // stop the database from opening at all.
        if (page > 1 && page != first) {
            // The replacement is as long as the page, so the other pages keep their offsets. With
            // 4096-byte pages, page 3 is bytes 8192 to 12287. A page type of 0xFF is not a valid
            // one.
            bytes.replace(qint64(page - 1) * pageSize, pageSize, QByteArray(pageSize, '\xFF'));
            const QString path = dir + QStringLiteral("/ZIP.MDB");
            QFile out(path);
            // out is closed when the function returns, so the bytes are written out before the
            // caller opens the path.
            if (out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size())
                return path;
            return QString();
        }
    }
    return QString();
}
} // namespace

// The cases share m_zip, so one that changes its settings must put them back. Those that need
// another database path make their own ZipWiz.
class TestZipWiz : public QObject
{
    Q_OBJECT
    ZipWiz m_zip;

private slots:
    void initTestCase()
    {
        QVERIFY2(QFile::exists(kZipDb), "System/ZIP.MDB is built with the program");
        m_zip.setDBPath(kZipDb);
    }
    // Qt Test runs this before each data row too. Find() adds to the list, so entries of an
    // earlier row would otherwise upset the counts and the first entry. The quiet flag is not
    // reset here.
    void init() { m_zip.Cls(); }

    // Each search: the entries found, checked by what every entry must hold.
    void strategies_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("first");       // exact first entry, or empty
        QTest::addColumn<QString>("everyHas");    // every entry contains this
        QTest::addColumn<int>("minCount");
        // Expected WordCount(); 0 leaves it unchecked.
        QTest::addColumn<int>("words");
        QTest::newRow("code") << "100-011" << "100-011\t서울시 중구 충무로1가" << "100-011" << 1 << 1;
        QTest::newRow("one word, town") << "세종로" << "" << "세종로" << 5 << 1;
        QTest::newRow("full province name") << "서울특별시 세종로" << "" << "서울시 종로구 세종로" << 5 << 2;
        // The blank after 경남 matters: it asks for the province name as a word, which 경남아파트 in a
        // Seoul address would not satisfy.
        QTest::newRow("province short form") << "경남도 마산" << "" << "경남 " << 10 << 2;
        QTest::newRow("province long form") << "경상남도 마산" << "" << "경남 " << 10 << 2;
        QTest::newRow("충청북도 is 충북") << "충청북도 청주" << "" << "충북 " << 5 << 2;
        QTest::newRow("district and town") << "강남구 개포1동" << "135-806\t서울시 강남구 개포1동 경남아파트"
                                           << "강남구 개포1동" << 4 << 2;
        // The typed text leaves out 팔달구, which stands between city and town in the stored address,
        // so only the town is asked of every entry.
        QTest::newRow("district stored longer") << "수원시 장안동" << "442-420\t경기도 수원시 팔달구 장안동"
                                                << "장안동" << 1 << 2;
        QTest::newRow("range office box") << "광화문 사서함 123" << "110-601\t서울시 종로구 광화문우체국사서함 123"
                                          << "광화문우체국사서함 123" << 1 << 3;
        QTest::newRow("box written with 호") << "광화문 사서함 1234호" << "" << "광화문우체국사서함 1234호" << 1 << 3;
        QTest::newRow("plain office box") << "대전 사서함 5" << "300-600\t대전시 동구 대전우체국사서함 5"
                                          << "대전우체국사서함" << 1 << 3;
        // Only a tab is asked of the entries, so their wording is left open.
        QTest::newRow("home sample") << "  우리집 " << "" << "\t" << 1 << 0;
    }

    void strategies()
    {
        QFETCH(QString, text);
        QFETCH(QString, first);
        QFETCH(QString, everyHas);
        QFETCH(int, minCount);
        QFETCH(int, words);
        MessageSink sink;
        m_zip.Find(text);
        QCOMPARE(sink.count(), 0);
        const QStringList found = entries(m_zip);
        // Every row asks for at least one entry, and a failure returns here, so found.first()
        // below never meets an empty list.
        QVERIFY2(found.size() >= minCount, qPrintable(found.join('\n')));
        if (!first.isEmpty())
            QCOMPARE(found.first(), first);
        for (const QString &e : found) {
            QVERIFY2(e.contains(everyHas), qPrintable(e));
            // A code such as 100-011 has seven characters, which puts the tab at index 7.
            // ListZip() is therefore left(7) and ListAdd() mid(8).
            QCOMPARE(e.at(7), QLatin1Char('\t'));
        }
        if (words)
            QCOMPARE(m_zip.WordCount(), words);
        QCOMPARE(m_zip.ListZip(0), found.first().left(7));
        QCOMPARE(m_zip.ListAdd(0), found.first().mid(8));
    }

    void provinceSpellingsSearchTheSameRows()
    {
        m_zip.Find("경남 마산");
        const QStringList shortForm = entries(m_zip);
        m_zip.Cls();
        m_zip.Find("경상남도 마산");
        QCOMPARE(entries(m_zip), shortForm);
        m_zip.Cls();
        m_zip.Find("경남도   마산"); // runs of blanks are one blank
        QCOMPARE(entries(m_zip), shortForm);
        QCOMPARE(m_zip.WordCount(), 2);
    }

    void numberedGaIsJoined()
    {
        MessageSink sink;
        m_zip.Find("종로2가");
        const QStringList joined = entries(m_zip);
        // An empty list would make the prefix comparison below pass without proving anything.
        QVERIFY(!joined.isEmpty());
        m_zip.Cls();
        m_zip.Find("종로 2가 12");
        const QStringList found = entries(m_zip);
        // The joined word first, then the last word "12" searched on its own.
        QCOMPARE(found.mid(0, joined.size()), joined);
        QVERIFY(found.size() > joined.size());
        // Three pieces were typed, but 종로 and 2가 count as one word once joined.
        QCOMPARE(m_zip.WordCount(), 2);
        QCOMPARE(sink.count(), 0);
    }

    void messages_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("message");
        QTest::newRow("one character") << "가" << int(MessageIcon::Critical) << "두 글자 이상을 입력하셔야 합니다.";
        QTest::newRow("unknown code") << "999-999" << int(MessageIcon::Warning)
                                      << "우편번호에 대한 주소를 찾을 수 없습니다.";
        QTest::newRow("unknown town") << "없는동네이름" << int(MessageIcon::Warning) << "찾는 주소가 없습니다.";
        QTest::newRow("district search runs out") << "가나다시 없는동" << int(MessageIcon::Warning)
                                                  << "주소를 찾을 수 없습니다.";
        QTest::newRow("many words") << "서울 세종로 1가" << int(MessageIcon::Warning) << "주소를 찾을 수 없습니다.";
        QTest::newRow("unknown plain office") << "없는 사서함 5" << int(MessageIcon::Warning)
                                              << "주소를 찾을 수 없습니다.";
    }

    void messages()
    {
        QFETCH(QString, text);
        QFETCH(int, icon);
        QFETCH(QString, message);
        {
            MessageSink sink;
            m_zip.Find(text);
            QCOMPARE(m_zip.ListCount(), 0);
            QCOMPARE(sink.count(), 1); // one message, even where sub-searches failed too
            QCOMPARE(sink.last().text, message);
            QCOMPARE(int(sink.last().icon), icon);
        }
        MessageSink quietSink;
        m_zip.setQuiet(true);
        m_zip.Find(text);
        // Put back before the checks: a failing QCOMPARE returns at once, and a quiet m_zip would
        // then hide messages from later cases.
        m_zip.setQuiet(false);
        QCOMPARE(quietSink.count(), 0);
        QCOMPARE(m_zip.ListCount(), 0);
    }

    void resultsAccumulateUntilCls()
    {
        m_zip.Find("100-011");
        m_zip.Find("광화문 사서함 123");
        QCOMPARE(m_zip.ListCount(), 2);
        // An index past the end gives an empty string.
        QVERIFY(m_zip.List(5).isEmpty());
        m_zip.Cls();
        QCOMPARE(m_zip.ListCount(), 0);
    }

    void quietRestoredAfterManyWords()
    {
        MessageSink sink;
        m_zip.Find("서울시 종로구 세종로");
        QVERIFY(m_zip.ListCount() > 0);
        // A search of three words must leave the flag as it was. The unknown code that follows
        // proves it by its message, and a total of 1 shows that the first search raised none.
        QVERIFY(!m_zip.quiet());
        m_zip.Find("999-999");
        QCOMPARE(sink.count(), 1);
    }

    void missingDatabase()
    {
        ZipWiz z;
        MessageSink sink;
        // No path has been set yet, which gives the first of the two messages; the path to a
        // missing file gives the second.
        z.Find("세종로");
        z.setDBPath("/nonexistent/ZIP.MDB");
        z.setQuiet(true); // not an address message: shown even in a batch
        z.Find("세종로");
        QCOMPARE(sink.count(), 2);
        QCOMPARE(sink.last().text, QStringLiteral("DBPath 속성이 지정되어 있지 않거나, 지정된 파일이 없습니다.\r\n"
                                                  "먼저 우편번호 데이타베이스의 경로를 지정해 주세요."));
        QCOMPARE(z.ListCount(), 0);
    }

    // A damaged ZIP.MDB: the move onto the damaged page fails, the lookup ends there
    // with one message (what was found before stays), and the next lookup works again.
    // In a batch no message is shown; the failure is kept for the caller.
    void damagedDatabaseEndsTheLookup()
    {
        QTemporaryDir dir;
        const QString path = damagedCopy(dir.path());
        QVERIFY(!path.isEmpty());
        ZipWiz z;
        z.setDBPath(path);
        MessageSink sink;
        z.Find("세종로");
        QCOMPARE(z.ListCount(), 1);
        QVERIFY(z.List(0).contains("세종로"));
        QCOMPARE(sink.count(), 1);
        QCOMPARE(int(sink.last().icon), int(MessageIcon::Critical));
        // Only the opening is compared, as more text follows the line break.
        QVERIFY2(sink.last().text.startsWith(
                     "우편번호 데이타베이스를 읽다가 오류가 생겨서 찾기를 멈추었습니다.\r\n"),
            qPrintable(sink.last().text));
        QCOMPARE(z.lastError().number, int(DbErr::CannotOpenDatabase));

        z.Cls();
        z.Find("100-011");
        QCOMPARE(z.ListCount(), 1);
        // A lookup that succeeds clears the error kept from the one before.
        QVERIFY(!z.lastError());
        QCOMPARE(sink.count(), 1);

        z.Cls();
        z.setQuiet(true);
        z.Find("서울특별시 세종로");
        // Still the one message from the first lookup: the quiet one added none, though
        // lastError() reports the failure.
        QCOMPARE(sink.count(), 1);
        QCOMPARE(z.lastError().number, int(DbErr::CannotOpenDatabase));

        // The command-line lookup prints what it found and ends with the error code.
        QProcess p;
        p.start(SOLBIT_BUILD_DIR "/solbit-zip", {"--db", path, "세종로"});
        QVERIFY(p.waitForFinished(60000));
        // The read error decides the exit code even though an entry was found; the single line
        // break is that entry.
        QCOMPARE(p.exitCode(), 2);
        QCOMPARE(p.readAllStandardOutput().count('\n'), 1);
    }

    // Boxes are grouped by hundreds, with 99 and 100 on either side of a boundary. The lowest
    // group starts at 0001, not 0000.
    void boxRanges_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("range");
        QTest::newRow("5") << 5 << "0001-0099";
        QTest::newRow("99") << 99 << "0001-0099";
        QTest::newRow("100") << 100 << "0100-0199";
        QTest::newRow("1234") << 1234 << "1200-1299";
    }
    void boxRanges()
    {
        QFETCH(int, n);
        QFETCH(QString, range);
        QCOMPARE(ZipWiz::BoxRange(n), range);
    }

    void fullWidth()
    {
        // Digits and the hyphen are widened; the blank, the Hangul and the Latin letter stay as
        // they are.
        QCOMPARE(ToFullWidth("110-601 서울A"), QStringLiteral("１１０－６０１ 서울A"));
    }

    void provinceTable()
    {
        QCOMPARE(ZipWiz::provinceRowCount(), 15);
        for (int r = 0; r < 15; ++r)
            QCOMPARE(ZipWiz::provinceRow(r).size(), 4);
        // The short form comes first. The last two spellings are equal here, which keeps the row
        // at four columns. The searches for 경상남도 and 경남도 above use these spellings.
        QCOMPARE(ZipWiz::provinceRow(8), (QStringList{"경남", "경상남도", "경남도", "경남도"}));
    }

    void commandLineTool_data()
    {
        // Exit code 0 means something was found, 1 that nothing was, and 2 that the database could
        // not be used.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("output");
        QTest::newRow("found") << QStringList{"100-011"} << 0 << "100-011\t서울시 중구 충무로1가\n";
        QTest::newRow("words as arguments") << QStringList{"광화문", "사서함", "123"} << 0
                                            << "110-601\t서울시 종로구 광화문우체국사서함 123\n";
        QTest::newRow("nothing") << QStringList{"999-999"} << 1 << "";
        QTest::newRow("no database") << QStringList{"--db", "/nonexistent.mdb", "세종로"} << 2 << "";
    }
    void commandLineTool()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, output);
        QProcess p;
        p.start(SOLBIT_BUILD_DIR "/solbit-zip", args);
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), exitCode);
        // Compared whole, so a failing run must leave standard output empty and print its message
        // on standard error.
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), output);
        if (exitCode != 0)
            QVERIFY(!p.readAllStandardError().isEmpty()); // the message is printed
    }
};

// Runs the cases under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestZipWiz)
#include "tst_zipwiz.moc"
