// The batch postal-code fill and the full-width conversion on real lists (an own list
// and a dBASE file) against the national table built into the program folder: every
// kind of lookup, every option, a stop in the middle, a list that refuses some values,
// and what ends up on disk.
#include "addresslists.h"
#include "postal/zipbatch.h"
#include "postal/zipwiz.h"
#include "shell/message.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using AddressLists::Entry;

namespace {
const QString kZipDb = QStringLiteral(SOLBIT_BUILD_DIR "/System/ZIP.MDB");
const QString kZip = QStringLiteral("우편번호");

// One address per kind of lookup, then records that already hold a code.
const QList<Entry> kEntries = {
    {"코드", "100-011", ""},                          // a code
    {"한 낱말", "미국대사관", ""},                     // one word
    {"두 낱말", "수원시 장안동", ""},                  // district and town
    {"여러 낱말", "서울시 종로구 세종로 미국대사관", ""}, // many words
    {"사서함", "광화문 사서함 123", ""},               // a post-office box
    {"우체국", "서울시 강남구 개포동 서울강남우체국", ""}, // a post office without a box
    {"끝 낱말", "한강현대아파트", ""},                  // three candidates, one by its last word
    {"없는 주소", "없는동네 아무데나", ""},              // not found
    {"코드 있음", "가람아파트", "111-111"},            // found, holds a code
    {"없고 코드 있음", "어디에도없는곳 번지", "999-999"}, // not found, holds a code
    {"빈 주소", "", ""},                              // nothing to search
};

QString wide(const char *code)
{
    return ToFullWidth(QString::fromLatin1(code));
}

// The codes the lookups find, in full width, for the first nine records.
QStringList foundCodes()
{
    return {wide("100-011"), wide("110-710"), wide("442-420"), wide("110-710"), wide("110-601"),
        wide("135-240"), wide("134-760")};
}
} // namespace

class TestZipBatch : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    ZipWiz m_zip;

    QString listPath(bool dbase, const QString &name = QStringLiteral("list")) const
    {
        return m_dir.filePath(name + (dbase ? QStringLiteral(".dbf") : QStringLiteral(".adb")));
    }

    bool makeList(bool dbase, const QString &path, const QList<Entry> &entries, int zipWidth = 20)
    {
        return dbase ? AddressLists::makeDbaseList(path, entries, zipWidth)
                     : AddressLists::makeOwnList(path, entries);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY2(QFile::exists(kZipDb), "System/ZIP.MDB is built with the program");
        m_zip.setDBPath(kZipDb);
    }

    // Every combination of the options on both kinds of list: the counts and every
    // record's postal code as the file holds it afterwards.
    void optionsOnDisk_data()
    {
        QTest::addColumn<bool>("dbase");
        QTest::addColumn<bool>("replace");
        QTest::addColumn<bool>("keep");
        QTest::addColumn<QString>("notFound");
        QTest::addColumn<bool>("fullWidth");
        QTest::addColumn<int>("found");
        QTest::addColumn<int>("failed");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<bool>("tool"); // through solbit-list zipfill
        const QStringList codes = foundCodes();
        // Without replace the records holding a code are neither searched nor counted.
        const QStringList keepOld = codes + QStringList{"000-000", "111-111", "999-999", "000-000"};
        const QStringList replaceKeep = codes + QStringList{"000-000", wide("135-947"), "999-999", "000-000"};
        const QStringList replaceAll = codes + QStringList{"없음", wide("135-947"), "없음", "없음"};
        QStringList half;
        for (const QString &c : replaceKeep)
            half << (c.contains(QChar(0xFF0D)) ? c.normalized(QString::NormalizationForm_KC) : c);
        for (const bool tool : {false, true}) {
            for (const bool dbase : {false, true}) {
                const QByteArray kind = QByteArray(tool ? "solbit-list, " : "") + (dbase ? "dBASE" : "own list");
                QTest::addRow("%s: defaults", kind.constData())
                    << dbase << false << true << "000-000" << true << 7 << 2 << keepOld << tool;
                QTest::addRow("%s: no replace, no keep", kind.constData())
                    << dbase << false << false << "000-000" << true << 7 << 2 << keepOld << tool;
                QTest::addRow("%s: replace, keep", kind.constData())
                    << dbase << true << true << "000-000" << true << 8 << 3 << replaceKeep << tool;
                QTest::addRow("%s: replace, no keep, own default", kind.constData())
                    << dbase << true << false << "없음" << true << 8 << 3 << replaceAll << tool;
                QTest::addRow("%s: half-width codes", kind.constData())
                    << dbase << true << true << "000-000" << false << 8 << 3 << half << tool;
            }
        }
    }
    void optionsOnDisk()
    {
        QFETCH(bool, dbase);
        QFETCH(bool, replace);
        QFETCH(bool, keep);
        QFETCH(QString, notFound);
        QFETCH(bool, fullWidth);
        QFETCH(int, found);
        QFETCH(int, failed);
        QFETCH(QStringList, codes);
        QFETCH(bool, tool);
        const QString path = listPath(dbase);
        QVERIFY(makeList(dbase, path, kEntries));
        if (tool) {
            // The command line runs the same batch on the list file, with the program
            // folder's ZIP.MDB (the build tree's).
            QStringList args {QStringLiteral("zipfill"), path, QStringLiteral("--address"), QStringLiteral("주소"),
                QStringLiteral("--zip"), kZip, QStringLiteral("--not-found"), notFound};
            if (replace)
                args << QStringLiteral("--replace");
            if (!keep)
                args << QStringLiteral("--no-keep");
            if (!fullWidth)
                args << QStringLiteral("--halfwidth");
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
            p.setProcessEnvironment(env);
            p.start(QStringLiteral(SOLBIT_BUILD_DIR "/solbit-list"), args);
            QVERIFY(p.waitForFinished(120000));
            const QString err = QString::fromUtf8(p.readAllStandardError());
            QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, qPrintable(err));
            QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).trimmed(),
                QStringLiteral("found: %1 failed: %2").arg(found).arg(failed));
            QCOMPARE(AddressLists::fieldOnDisk(path, dbase, kZip), codes);
            return;
        }
        std::unique_ptr<Recordset> rs;
        auto db = AddressLists::openList(path, dbase, &rs);
        QVERIFY(db);

        BatchFindOptions options;
        options.addressField = QStringLiteral("주소");
        options.zipField = kZip;
        options.replace = replace;
        options.keepWhenNotFound = keep;
        options.notFoundText = notFound;
        options.fullWidth = fullWidth;
        QStringList captions;
        MessageSink sink;
        const BatchFindResult r = m_zip.BatchFind(rs.get(), options, [&](const BatchFindResult &sofar) {
            captions << batchProgressText(sofar.found, sofar.failed);
            QVERIFY(m_zip.running());
            QVERIFY(m_zip.quiet());
        }, db.get());
        QCOMPARE(sink.count(), 0); // no message boxes during a batch
        QVERIFY(r.started);
        QVERIFY(!r.stopped);
        QCOMPARE(r.processed, int(kEntries.size()));
        QCOMPARE(r.found, found);
        QCOMPARE(r.failed, failed);
        QCOMPARE(r.unsaved, 0);
        QVERIFY(!m_zip.running());
        QVERIFY(!m_zip.quiet());
        QCOMPARE(m_zip.ListCount(), 0);
        QCOMPARE(captions.size(), int(kEntries.size()));
        QCOMPARE(captions.last(), QStringLiteral("%1개의 우편번호를 찾았습니다. (%2개 실패)").arg(found).arg(failed));
        QCOMPARE(batchEndText(r.found, r.failed),
            QStringLiteral("일괄 입력 끝 : %1개의 우편번호를 찾고, %2개 실패했습니다.").arg(found).arg(failed));
        rs.reset();
        db.reset();
        QCOMPARE(AddressLists::fieldOnDisk(path, dbase, kZip), codes);
        // The addresses are as they were.
        QStringList addresses;
        for (const Entry &e : kEntries)
            addresses << e.address;
        QCOMPARE(AddressLists::fieldOnDisk(path, dbase, QStringLiteral("주소")), addresses);
    }

    // A stop after the third record: records 1-3 are filled on disk (the group of
    // changes is written when the batch ends), the rest are as they were, and the counts
    // are those so far. A second batch started from the
    // progress callback while one runs is refused without a change.
    void stopAfterThirdRecord_data()
    {
        QTest::addColumn<bool>("dbase");
        QTest::newRow("own list") << false;
        QTest::newRow("dBASE") << true;
    }
    void stopAfterThirdRecord()
    {
        QFETCH(bool, dbase);
        const QString path = listPath(dbase, QStringLiteral("stop"));
        QVERIFY(makeList(dbase, path, kEntries));
        const QStringList before = AddressLists::fieldOnDisk(path, dbase, kZip);
        std::unique_ptr<Recordset> rs;
        auto db = AddressLists::openList(path, dbase, &rs);
        QVERIFY(db);
        BatchFindOptions options;
        options.addressField = QStringLiteral("주소");
        options.zipField = kZip;
        options.replace = true;
        options.keepWhenNotFound = false;
        bool reentered = true;
        const BatchFindResult r = m_zip.BatchFind(rs.get(), options, [&](const BatchFindResult &sofar) {
            if (sofar.processed == 1) {
                std::unique_ptr<Recordset> other;
                auto second = AddressLists::openList(path, dbase, &other);
                reentered = m_zip.BatchFind(other.get(), options).started;
            }
            if (sofar.processed == 3)
                m_zip.BatchFindStop();
        }, db.get());
        QVERIFY(!reentered);
        QVERIFY(r.started);
        QVERIFY(r.stopped);
        QCOMPARE(r.processed, 3);
        QCOMPARE(r.found, 3);
        QCOMPARE(r.failed, 0);
        QVERIFY(!m_zip.running());
        const QStringList expected = foundCodes().mid(0, 3) + before.mid(3);
        rs.reset();
        db.reset();
        QCOMPARE(AddressLists::fieldOnDisk(path, dbase, kZip), expected);
    }

    // A postal-code field too narrow for a full-width code (a dBASE field of 7
    // characters): those records are refused and counted, the batch goes on, and the
    // not-found default, which fits, is written.
    void refusedRecordsAreCounted_data()
    {
        QTest::addColumn<bool>("grouped");
        QTest::newRow("record by record") << false;
        QTest::newRow("in groups") << true; // the group is refused at its end, then each record
    }
    void refusedRecordsAreCounted()
    {
        QFETCH(bool, grouped);
        const QString path = listPath(true, QStringLiteral("narrow"));
        QVERIFY(makeList(true, path, kEntries.mid(0, 2) + kEntries.mid(7, 1), 7));
        std::unique_ptr<Recordset> rs;
        auto db = AddressLists::openList(path, true, &rs);
        QVERIFY(db);
        BatchFindOptions options;
        options.addressField = QStringLiteral("주소");
        options.zipField = kZip;
        const BatchFindResult r = m_zip.BatchFind(rs.get(), options, {}, grouped ? db.get() : nullptr);
        QVERIFY(!r.stopped);
        QCOMPARE(r.processed, 3);
        QCOMPARE(r.unsaved, 2);
        QCOMPARE(r.found, 0);
        QCOMPARE(r.failed, 1);
        QVERIFY(r.error);
        QVERIFY(unsavedRecordsText(r.unsaved, r.error).startsWith(QStringLiteral("목록에 저장하지 못한 레코드가 2개")));
        rs.reset();
        db.reset();
        QCOMPARE(AddressLists::fieldOnDisk(path, true, kZip), (QStringList{"", "", "000-000"}));
    }

    // What ends a batch before it starts: a message, and the list stays as it was.
    void refusedBeforeStart_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("zipField");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty list") << "주소" << "우편번호" << true << kZipDb << "주어진 데이타베이스에 자료가 없습니다.";
        QTest::newRow("same field") << "주소" << "주소" << false << kZipDb
                                    << "주소 필드와 우편번호 필드는 서로 다른 필드여야 합니다.";
        QTest::newRow("no such field") << "주소" << "없는필드" << false << kZipDb << "'없는필드' 필드가 목록에 없습니다.";
        QTest::newRow("no field chosen") << "" << "우편번호" << false << kZipDb << "필드를 지정하지 않았습니다.";
        QTest::newRow("no postal database")
            << "주소" << "우편번호" << false << "/nonexistent/ZIP.MDB"
            << "DBPath 속성이 지정되어 있지 않거나, 지정된 파일이 없습니다.\r\n먼저 우편번호 데이타베이스의 경로를 지정해 주세요.";
    }
    void refusedBeforeStart()
    {
        QFETCH(QString, address);
        QFETCH(QString, zipField);
        QFETCH(bool, empty);
        QFETCH(QString, database);
        QFETCH(QString, message);
        const QString path = listPath(false, QStringLiteral("refused"));
        QVERIFY(makeList(false, path, empty ? QList<Entry>() : kEntries.mid(0, 2)));
        const QStringList before = AddressLists::fieldOnDisk(path, false, kZip);
        std::unique_ptr<Recordset> rs;
        auto db = AddressLists::openList(path, false, &rs);
        ZipWiz zip;
        zip.setDBPath(database);
        BatchFindOptions options;
        options.addressField = address;
        options.zipField = zipField;
        MessageSink sink;
        const BatchFindResult r = zip.BatchFind(rs.get(), options);
        QVERIFY(!r.started);
        QCOMPARE(sink.count(), 1);
        QCOMPARE(sink.last().text, message);
        QVERIFY(!zip.running());
        QVERIFY(!zip.quiet());
        rs.reset();
        db.reset();
        QCOMPARE(AddressLists::fieldOnDisk(path, false, kZip), before);
    }

    // In a transaction a dBASE list's changes reach the file at the commit, all at once;
    // a rollback leaves file and memory as they were.
    void dbaseChangesWaitForTheCommit()
    {
        const QString path = listPath(true, QStringLiteral("commit"));
        QVERIFY(makeList(true, path, kEntries.mid(0, 3)));
        std::unique_ptr<Recordset> rs;
        auto db = AddressLists::openList(path, true, &rs);
        QVERIFY(db);
        auto change = [&](const QString &value) {
            for (rs->moveFirst(); !rs->isEOF(); rs->moveNext())
                if (!rs->edit() || !rs->setValue(kZip, value) || !rs->update())
                    return false;
            return true;
        };
        QVERIFY(db->beginTrans());
        QVERIFY(change(QStringLiteral("1")));
        QCOMPARE(AddressLists::fieldOnDisk(path, true, kZip), (QStringList{"", "", ""}));
        QVERIFY(db->rollback());
        QVERIFY(rs->moveFirst());
        QCOMPARE(rs->value(kZip).toString(), QString());
        QCOMPARE(AddressLists::fieldOnDisk(path, true, kZip), (QStringList{"", "", ""}));
        QVERIFY(db->beginTrans());
        QVERIFY(change(QStringLiteral("2")));
        QVERIFY(db->commitTrans());
        QCOMPARE(AddressLists::fieldOnDisk(path, true, kZip), (QStringList{"2", "2", "2"}));
        QVERIFY(change(QStringLiteral("3"))); // outside a transaction: at once
        QCOMPARE(AddressLists::fieldOnDisk(path, true, kZip), (QStringList{"3", "3", "3"}));
    }

    // Every postal code of the list in full width: empty fields and codes already in
    // full width are not written; the others are, on both kinds of list.
    void fullWidthConversion_data()
    {
        QTest::addColumn<bool>("dbase");
        QTest::newRow("own list") << false;
        QTest::newRow("dBASE") << true;
    }
    void fullWidthConversion()
    {
        QFETCH(bool, dbase);
        const QString path = listPath(dbase, QStringLiteral("wide"));
        QVERIFY(makeList(dbase, path,
            {{"가", "a", "135-806"}, {"나", "b", ""}, {"다", "c", wide("135-806")}, {"라", "d", "우편 1-2"}}));
        std::unique_ptr<Recordset> rs;
        auto db = AddressLists::openList(path, dbase, &rs);
        QVERIFY(db);
        int calls = 0;
        const FullWidthResult r
            = ConvertZipFieldToFullWidth(rs.get(), kZip, [&](int processed) { calls = processed; }, db.get());
        QVERIFY(r.started);
        QCOMPARE(r.converted, 2);
        QCOMPARE(r.unsaved, 0);
        QVERIFY(!r.error);
        QCOMPARE(calls, 4);
        rs.reset();
        db.reset();
        QCOMPARE(AddressLists::fieldOnDisk(path, dbase, kZip),
            (QStringList{wide("135-806"), "", wide("135-806"), QStringLiteral("우편 １－２")}));

        // The same through solbit-list fullwidth; a second run finds nothing left to do.
        QVERIFY(makeList(dbase, path,
            {{"가", "a", "135-806"}, {"나", "b", ""}, {"다", "c", wide("135-806")}, {"라", "d", "우편 1-2"}}));
        for (const char *expected : {"converted: 2", "converted: 0"}) {
            QProcess p;
            p.start(QStringLiteral(SOLBIT_BUILD_DIR "/solbit-list"),
                {QStringLiteral("fullwidth"), path, QStringLiteral("--zip"), kZip});
            QVERIFY(p.waitForFinished(120000));
            QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
            QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), QLatin1String(expected));
        }
        QCOMPARE(AddressLists::fieldOnDisk(path, dbase, kZip),
            (QStringList{wide("135-806"), "", wide("135-806"), QStringLiteral("우편 １－２")}));
    }
};

QTEST_GUILESS_MAIN(TestZipBatch)
#include "tst_zipbatch.moc"
