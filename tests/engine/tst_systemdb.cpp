// The system databases built from the data files: the label sheet catalogue and the
// postal-code table with its lookup indexes; a build stopped at any moment leaves the
// database that was there.
#include "document/engine/database.h"
#include "document/engine/recordset.h"
#include "postal/zipdatabase.h"
#include "sheets/presetdatabase.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Builds the two system databases from their CSV files, reopens them through the engine and
// compares columns, row counts, indexes and known records with fixed values. Malformed CSV text
// has to end in an error that names the problem, with no output left behind, and the command-line
// builder is also killed in mid-run to see that the earlier database survives. The slots share one
// temporary folder, apart from the kill test, which compares a whole folder listing and so has its
// own. No slot uses another's output, so each can be run alone; the last one instead needs a build
// tree whose databases are already made.
class TestSystemDb : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    QString writeCsv(const QString &name, const QByteArray &text)
    {
        // The file is closed when f goes out of scope, so the text is on disk before the caller
        // uses the returned path. Opening for writing truncates, which lets each data row reuse
        // the same name.
        QFile f(m_dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(text);
        return f.fileName();
    }

private slots:
    void presetsCatalogue()
    {
        const QString out = m_dir.filePath("WL.MDB");
        QString error;
        int rows = 0;
        QVERIFY2(BuildPresetDatabase(SOLBIT_SOURCE_DIR "/data/label-presets.csv", out, &error, &rows),
                 qPrintable(error));
        QCOMPARE(rows, 736);
        auto db = Database::open(out);
        QVERIFY(db);
        TableDef t;
        QVERIFY(db->tableDef("LabelPset", &t));
        QStringList names;
        QList<int> types;
        // Names and types are gathered in the order the table reports them, so the comparisons
        // below also fix the column order.
        for (const FieldDef &f : std::as_const(t.fields)) {
            names << f.name;
            types << int(f.type);
        }
        QCOMPARE(names.join(','), QStringLiteral("번호,범주,이름,설명,방향,형식,PageWidth,PageHeight,LeftMargin,TopMargin,"
                                                 "Cols,Rows,Width,Height,HPitch,VPitch,Shape"));
        // One number per column, in step with the names above: 4 is 번호, the three 10s are 범주, 이름
        // and 설명, and 1 is 방향. Renumbering FieldType breaks this line as surely as changing a
        // column.
        QCOMPARE(types, (QList<int>{4, 10, 10, 10, 1, 3, 6, 6, 6, 6, 3, 3, 6, 6, 6, 6, 3}));
        auto rs = db->openRecordset(QStringLiteral("SELECT * FROM LabelPset WHERE 범주 = '기타' ORDER BY 번호"));
        QVERIFY2(rs, qPrintable(db->lastError().description));
        // The count has to be complete straight after opening, with no moveLast before it.
        QCOMPARE(rs->recordCount(), 107);
        auto all = db->openRecordset(QStringLiteral("SELECT *  FROM LabelPset ORDER BY 번호"));
        QCOMPARE(all->recordCount(), 736);
        // The find makes the match the current record, and the value checks below read from it.
        QVERIFY(all->findFirst(QStringLiteral("번호 = 2")));
        QCOMPARE(all->value("이름").toString(), QStringLiteral("7160"));
        QCOMPARE(all->value("Width").toFloat(), 63.99f);
        QCOMPARE(all->value("방향"), QVariant(false));
        QCOMPARE(all->value("Shape").toInt(), 1);
    }

    void postalCodes()
    {
        const QString out = m_dir.filePath("ZIP.MDB");
        QString error;
        int rows = 0;
        QVERIFY2(BuildZipDatabase(SOLBIT_SOURCE_DIR "/data/zip.csv", out, &error, &rows), qPrintable(error));
        QCOMPARE(rows, 52144);
        auto db = Database::open(out);
        QVERIFY(db);
        QStringList indexNames;
        for (const IndexDef &i : db->indexes("ZIP"))
            indexNames << i.name + "(" + i.fields.join('+') + ")";
        // Sorting makes the comparison independent of the order in which indexes are listed. The
        // bracket sorts before digits, so ZIP3(Zip3) comes ahead of ZIP34(Zip3+Zip4). Field order
        // inside an index still counts.
        indexNames.sort();
        QCOMPARE(indexNames, (QStringList{"ZIP0(Zip0)", "ZIP12(Zip1+Zip2)", "ZIP13(Zip1+Zip3)", "ZIP14(Zip1+Zip4)", "ZIP23(Zip2+Zip3)",
                                          "ZIP24(Zip2+Zip4)", "ZIP3(Zip3)", "ZIP34(Zip3+Zip4)", "ZIP4(Zip4)"}));
        auto zip = db->openRecordset("Zip", RecordsetType::Table);
        QVERIFY(zip->setIndex("ZIP34"));
        // One key per index field, in the index's order: ZIP34 is Zip3+Zip4, so the first value is
        // matched against Zip3 and the second against Zip4.
        QVERIFY(zip->seek("=", {QStringLiteral("광화문우체국사서함"), QStringLiteral("0100-0199")}));
        QVERIFY(!zip->noMatch());
        QCOMPARE(zip->value("Zip1").toString(), QStringLiteral("서울시"));
        QVERIFY(zip->setIndex("ZIP0"));
        QVERIFY(zip->seek("=", {QStringLiteral("135-806")}));
        QCOMPARE(zip->value("Zip3").toString(), QStringLiteral("개포1동"));
    }

    void badInputLeavesNoFile_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QString>("messagePart");
        QTest::newRow("wrong header") << QByteArray("Zip0,Zip1\n") << "Zip0,Zip1,Zip2,Zip3,Zip4";
        QTest::newRow("short line") << QByteArray("Zip0,Zip1,Zip2,Zip3,Zip4\n100-011,서울시,종로구\n") << "2번째 줄";
        // 100-0111 has eight characters, one more than a code such as 135-806; the message must
        // name the field.
        QTest::newRow("code too long") << QByteArray("Zip0,Zip1,Zip2,Zip3,Zip4\n100-0111,서울시,종로구,a,b\n")
                                       << "Zip0";
    }

    void badInputLeavesNoFile()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QString, messagePart);
        const QString in = writeCsv("bad.csv", csv);
        const QString out = m_dir.filePath("BAD.MDB");
        QString error;
        QVERIFY(!BuildZipDatabase(in, out, &error));
        QVERIFY2(error.contains(messagePart), qPrintable(error));
        QVERIFY(!QFile::exists(out));
        // The wildcards and the hidden flag also catch a working file whose name merely contains
        // BAD.MDB, which the exact check above would miss.
        QCOMPARE(QDir(m_dir.path()).entryList({"*BAD.MDB*"}, QDir::AllEntries | QDir::Hidden), QStringList());
    }

    // solbit-mkdb killed at the moment it puts the new database in place (the kernel
    // stops it at its rename): the old database is there, whole. A run that is not
    // stopped replaces it and leaves nothing else behind.
    void mkdbKilledBeforeItsRename()
    {
        const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
        if (strace.isEmpty())
            QSKIP("strace is not installed");
        QTemporaryDir dir;
        const QString out = dir.filePath("WL.MDB");
        const QString csv = QStringLiteral(SOLBIT_SOURCE_DIR "/data/label-presets.csv");
        QString error;
        QVERIFY2(BuildPresetDatabase(csv, out, &error), qPrintable(error));
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray before = f.readAll();
        f.close();

        QProcess killed;
        // The trace itself goes to /dev/null, leaving standard error for complaints only. Three
        // rename calls are listed because which one is used depends on the C library.
        killed.start(strace,
            {"-f", "-qq", "-o", "/dev/null", "-e", "inject=rename,renameat,renameat2:signal=KILL",
                SOLBIT_BUILD_DIR "/tools/solbit-mkdb/solbit-mkdb", "presets", csv, out});
        QVERIFY(killed.waitForFinished(120000));
        const QString said = QString::fromLocal8Bit(killed.readAllStandardError());
        // This has to come before the exit status check: where tracing is forbidden the builder is
        // never killed, and the test would fail instead of being skipped.
        if (said.contains("ptrace") || said.contains("Operation not permitted"))
            QSKIP(qPrintable("strace cannot trace here: " + said));
        // strace ends itself with the signal that ended the traced program.
        QVERIFY2(
            killed.exitStatus() == QProcess::CrashExit, qPrintable("solbit-mkdb was not stopped: " + said));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        f.close();

        // Listed after the kill, so anything the killed run left is already included; the complete
        // run may neither add to this list nor take from it.
        const QStringList entries
            = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        QProcess whole;
        whole.start(SOLBIT_BUILD_DIR "/tools/solbit-mkdb/solbit-mkdb", {"presets", csv, out});
        QVERIFY(whole.waitForFinished(120000));
        QCOMPARE(whole.exitCode(), 0);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), entries);
        auto db = Database::open(out);
        QVERIFY(db);
        auto rs = db->openRecordset(QStringLiteral("SELECT * FROM LabelPset"));
        QVERIFY(rs);
        rs->moveLast();
        QCOMPARE(rs->recordCount(), 736);
    }

    void buildTreeIsAProgramFolder()
    {
        QVERIFY(QFile::exists(SOLBIT_BUILD_DIR "/System/WL.MDB"));
        QVERIFY(QFile::exists(SOLBIT_BUILD_DIR "/System/ZIP.MDB"));
    }
};

// Runs without a GUI application, so no display is needed.
QTEST_GUILESS_MAIN(TestSystemDb)
#include "tst_systemdb.moc"
