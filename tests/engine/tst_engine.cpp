// The database engine: own files, record sets, schema, errors, and Jet files read
// through mdbtools.
#include "document/designdocument.h"
#include "document/designfile.h"
#include "document/engine/database.h"
#include "document/engine/recordset.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Korean language and code page. `Database::create` records this text in the new file, and
// `locale()` returns it unchanged.
const QString kListLocale = QStringLiteral(";LANGID=0x0412;CP=949;COUNTRY=0");

// A size of 0 stands for the default size of the type, so a field of size 0 cannot be asked for
// through this helper.
FieldDef field(const QString &name, FieldType type, int size = 0)
{
    FieldDef f;
    f.name = name;
    f.type = type;
    f.size = size ? size : FieldTypes::defaultSize(type);
    return f;
}

// The macro must expand to a string literal, as it is joined to the text after it at compile time.
// Callers check that the file exists and skip the test if it does not.
QString fixture(const QString &rel)
{
    return QStringLiteral(SOLBIT_SHARED_FIXTURES "/lists/") + rel;
}

// Runs raw SQL on a SQLite file, as another program would.
bool rawExec(const QString &file, const char *sql)
{
    sqlite3 *db = nullptr;
    // `sqlite3_exec` runs the statements one after another and stops at the first that fails, so
    // `true` means that the whole text was carried out.
    bool ok = sqlite3_open(QFile::encodeName(file).constData(), &db) == SQLITE_OK
        && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    // Needed after a failed open too, because SQLite usually hands out a handle even then. Closing
    // a null handle does nothing.
    sqlite3_close(db);
    return ok;
}

// A writer that dies in the middle of a change: a child process begins a transaction,
// changes every row of the file (a tiny cache makes SQLite write changed pages into
// the file itself), reports through a pipe and waits; the parent kills it with SIGKILL.
// What is left is a hot journal and a half-changed file. With keepAlive the writer is
// left running and its pid returned; the caller kills it.
pid_t dieWhileWriting(const QString &file, const char *sql, bool keepAlive = false)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const pid_t pid = fork();
    // The child opens its own connection after the fork, since a SQLite connection must not be
    // carried across one. It never returns from this block, so it does not go on running tests.
    if (pid == 0) {
        close(fds[0]);
        sqlite3 *db = nullptr;
        char ok = 0;
        if (sqlite3_open(QFile::encodeName(file).constData(), &db) == SQLITE_OK
            && sqlite3_exec(db, "PRAGMA cache_size=2; BEGIN;", nullptr, nullptr, nullptr) == SQLITE_OK
            && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK)
            ok = 1;
        // The byte is sent on failure too, with the value 0, so the parent learns the outcome in
        // either case and does not wait in vain.
        if (write(fds[1], &ok, 1) != 1)
            _exit(1);
        // Staying alive keeps the transaction open and its locks held. The loop is there because
        // `pause` returns after a handled signal.
        for (;;)
            pause();
    }
    // The parent's copy of the write end has to go: while it is open, `read` would see no end of
    // file if the child died before reporting, and the test would hang.
    close(fds[1]);
    char ok = 0;
    // Blocks until the child's SQL has finished, so that the kill comes after the change and
    // before any commit.
    const bool reported = read(fds[0], &ok, 1) == 1 && ok == 1;
    close(fds[0]);
    if (!reported || !keepAlive) {
        // SIGKILL cannot be caught, so the child has no chance to roll back or to delete its
        // journal.
        kill(pid, SIGKILL);
        // Waiting does more than clear the zombie: once it returns the process is gone and its
        // file locks with it, so the next open cannot mistake the dead writer for a live one.
        waitpid(pid, nullptr, 0);
    }
    // Without `keepAlive` the process is already dead, and the number serves only as a sign of
    // success; callers test it with > 0.
    return reported ? pid : -1;
}

// A file that cannot be opened reads as empty. Callers compare two readings of one file to see
// whether its bytes changed.
QByteArray readFile(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Reads from the first record to the end whatever the position was, and leaves the record set past
// the last record. Callers must move before they read a value or edit.
QStringList namesInOrder(Recordset *rs, const QString &field)
{
    QStringList names;
    for (rs->moveFirst(); rs->hasCurrent(); rs->moveNext())
        names << rs->value(field).toString();
    return names;
}
} // namespace

// The slots share one temporary folder, and `Database::create` refuses a file that exists, so each
// new list needs a file name not used elsewhere in the class. Most tests build their data with
// `makeList` and rely on the values it gives to record number i.
class TestEngine : public QObject
{
    Q_OBJECT

private:
    // Deleted with its contents when the test object goes, so the slots do not have to remove
    // their files.
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // A list like the program's own: auto-increment key, print flag, user fields.
    // Hangul of the description's own words, not of a name put into it.
    static bool hasHangul(QString text, const QString &name = QString())
    {
        // Texts may quote a table or file name that is itself Hangul. Taking it out first keeps
        // the name from passing for a Korean message.
        if (!name.isEmpty())
            text.remove(name);
        // U+AC00 to U+D7A3 is the block of complete Hangul syllables. Single letters (jamo) do not
        // count.
        for (const QChar c : std::as_const(text))
            if (c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3)
                return true;
        return false;
    }

    // Counting from i = 0, a record gets the name "이름" plus three digits, the age 20 + i % 50, and
    // the print flag set when i is even: i = 7 gives "이름007", 27, false. The memo is left unset
    // and the key is numbered by the engine from 1. Expected values throughout this class follow
    // from this, so a change here reaches many tests. Returns null if a checked step fails.
    std::unique_ptr<Database> makeList(const QString &name, int records)
    {
        auto db = Database::create(path(name), kListLocale);
        if (!db)
            return nullptr;
        TableDef t;
        t.name = QStringLiteral("DATA1");
        FieldDef id = field(QStringLiteral("일련번호"), FieldType::Long);
        id.attributes = AttrAutoIncrement;
        FieldDef sel = field(QStringLiteral("인쇄선택"), FieldType::Boolean);
        // A record added without a value for this field is marked for printing;
        // `autoIncrementAndDefaults` depends on it.
        sel.defaultValue = true;
        t.fields << id << sel << field(QStringLiteral("이름"), FieldType::Text, 50)
                 << field(QStringLiteral("나이"), FieldType::Integer) << field(QStringLiteral("메모"), FieldType::Memo);
        if (!db->createTable(t))
            return nullptr;
        IndexDef pk;
        // The index has the same name as its field, and `autoIncrementAndDefaults` looks for it
        // under that name.
        pk.name = QStringLiteral("일련번호");
        pk.fields = QStringList{QStringLiteral("일련번호")};
        pk.primary = true;
        db->createIndex(t.name, pk);
        auto rs = db->openRecordset(QStringLiteral("DATA1"));
        for (int i = 0; i < records; ++i) {
            rs->addNew();
            // Padded to three digits so that text order equals record order, up to 1000 records.
            // `dynasetNavigation` sorts by this field and counts on it.
            rs->setValue(QStringLiteral("이름"), QStringLiteral("이름%1").arg(i, 3, 10, QLatin1Char('0')));
            rs->setValue(QStringLiteral("나이"), 20 + i % 50);
            rs->setValue(QStringLiteral("인쇄선택"), i % 2 == 0);
            // The record is written here; until `update` the values are only in the edit buffer.
            if (!rs->update())
                return nullptr;
        }
        return db;
    }

private slots:
    // If the temporary folder could not be made, this fails first and Qt Test runs none of the
    // other slots.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void createRecordsLocaleAndRefusesExisting()
    {
        DbError e;
        // Deliberately not the locale used elsewhere in these tests: an engine that wrote a fixed
        // locale and ignored the argument would be caught.
        auto db = Database::create(path("locale.ald"), QStringLiteral(";LANGID=0x0409;CP=1252;COUNTRY=0"), 0, &e);
        QVERIFY2(db, qPrintable(e.description));
        db->close();
        // Opened afresh, so the locale must come out of the file and not out of the object that
        // created it.
        auto again = Database::open(path("locale.ald"));
        QVERIFY(again);
        QCOMPARE(again->locale(), QStringLiteral(";LANGID=0x0409;CP=1252;COUNTRY=0"));
        // Creating over an existing file is refused with a number of its own, and the list already
        // there is not replaced.
        QVERIFY(!Database::create(path("locale.ald"), kListLocale, 0, &e));
        QCOMPARE(e.number, int(DbErr::DatabaseExists));
    }

    // A positive number is the exact error that the open must give. With -1 the damage may show at
    // the open or only while reading, and any engine error will do.
    void openErrors_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("number");
        QTest::newRow("missing file") << "missing" << int(DbErr::FileNotFound);
        QTest::newRow("text file") << "text" << int(DbErr::UnrecognizedFormat);
        QTest::newRow("empty file") << "empty" << int(DbErr::UnrecognizedFormat);
        QTest::newRow("folder") << "folder" << int(DbErr::CannotOpenFile);
        QTest::newRow("no permission") << "noperm" << int(DbErr::CannotOpenFile);
        QTest::newRow("locked by exclusive open") << "locked" << int(DbErr::CannotOpenFile);
        QTest::newRow("sqlite header, garbage pages") << "corrupt" << -1;
        QTest::newRow("truncated jet file") << "truncjet" << -1;
        QTest::newRow("unknown connect kind") << "isam" << int(DbErr::NoInstallableIsam);
    }

    // The first half makes a file of the wanted kind at `p`, the second opens it. `makeList` gets
    // its name as a literal, which has to equal "err-" + `kind` so that both halves mean the same
    // file.
    void openErrors()
    {
        QFETCH(QString, kind);
        QFETCH(int, number);
        const QString p = path("err-" + kind);
        // Keeps the exclusive opener alive to the end of the function. Destroyed any earlier, it
        // would release the lock that the second open has to run into.
        std::unique_ptr<Database> holder;
        QString connect;
        if (kind == "text") {
            QFile f(p);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("이름,주소\n홍길동,서울\n");
        } else if (kind == "empty") {
            QFile f(p);
            // Opening for writing is enough to create the file with no bytes in it.
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else if (kind == "folder") {
            QVERIFY(QDir().mkpath(p));
        } else if (kind == "noperm") {
            // Root reads files whatever their permission bits say, so the open would succeed.
            if (geteuid() == 0)
                QSKIP("running as root: file permissions do not stop root");
            // A sound database first, so that the missing permission is the only thing left to
            // stop the open.
            Database::create(p, kListLocale).reset();
            QFile::setPermissions(p, QFileDevice::Permissions());
        } else if (kind == "locked") {
            auto db = makeList("err-locked", 1);
            QVERIFY(db);
            // The ordinary connection is closed before the exclusive open on the next line, which
            // could not be had beside it.
            db->close();
            holder = Database::open(p, true);
            QVERIFY(holder);
        } else if (kind == "corrupt") {
            auto db = makeList("err-corrupt", 200);
            QVERIFY(db);
            db->close();
            QFile f(p);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // The first 100 bytes are the SQLite file header. It stays intact so that the file is
            // still recognised, and 12288 bytes of the pages behind it are overwritten.
            f.seek(100);
            f.write(QByteArray(4096 * 3, '\xA5'));
        } else if (kind == "truncjet") {
            const QString src = fixture("mdb/testV1997.mdb");
            if (!QFile::exists(src))
                QSKIP("shared fixtures not present");
            QFile in(src);
            QVERIFY(in.open(QIODevice::ReadOnly));
            QFile out(p);
            QVERIFY(out.open(QIODevice::WriteOnly));
            // The start of the file survives and so it still looks like a Jet file, but about two
            // thirds of its pages are gone.
            out.write(in.read(in.size() / 3 + 100));
        } else if (kind == "isam") {
            // The file itself is sound; the connect text alone must cause the refusal.
            makeList("err-isam", 1).reset();
            connect = QStringLiteral("Lotus WK4;");
        }
        DbError e;
        auto db = Database::open(p, false, false, connect, &e);
        if (number > 0) {
            QVERIFY(!db);
            QCOMPARE(e.number, number);
            QVERIFY(!e.description.isEmpty());
            return;
        }
        // Damage found later must come as engine errors on use, never a crash.
        if (!db) {
            QVERIFY(e.number != 0);
            return;
        }
        const QStringList tables = db->tableNames();
        // Taken before any table is opened: with a damaged schema the list may come back empty,
        // and the loop below would then have nothing to report.
        bool anyError = db->lastError().number != 0;
        for (const QString &t : tables) {
            auto rs = db->openRecordset(t);
            if (!rs) {
                // A table that will not open counts as a reported error, and the remaining tables
                // are still tried.
                anyError = true;
                continue;
            }
            // Ends at the end of the table or at the first move that fails, so damage in the
            // middle cannot keep it going for ever.
            while (!rs->isEOF() && rs->moveNext()) {
            }
            anyError = anyError || rs->lastError().number != 0;
        }
        // A shortened Jet file may also read without an error, so for that row it is enough to
        // have come this far.
        QVERIFY2(anyError || kind == "truncjet", "damaged file read without any error");
    }

    // Fields named rowid, _rowid_ or oid hide SQLite's row number under that name. An
    // own list still has its auto-increment key, which is the row number too: order,
    // values, finds and edits stay right.
    void ownListShadowingRowNumber_data()
    {
        QTest::addColumn<QStringList>("hiding");
        QTest::newRow("rowid") << QStringList {"rowid"};
        QTest::newRow("_rowid_") << QStringList {"_rowid_"};
        // SQLite compares column names without regard to case, so "OID" hides the row number just
        // as "oid" does.
        QTest::newRow("OID, upper case") << QStringList {"OID"};
        QTest::newRow("all three") << QStringList {"rowid", "_rowid_", "oid"};
    }

    // Writes three records, opens the file again, then reads, finds, edits and deletes. After each
    // change a new record set shows which records were really touched.
    void ownListShadowingRowNumber()
    {
        QFETCH(QStringList, hiding);
        const QString file = path(QStringLiteral("hide-%1.adb").arg(hiding.join('-')));
        const QStringList names {
            QStringLiteral("홍길동"), QStringLiteral("김철수"), QStringLiteral("이영희")};
        // Had the engine used the hidden name to reach record 3, it would have hit records 1 and
        // 2, which hold "3" in that field, and missed record 3, which holds "1".
        const QStringList hidden {"3", "3", "1"}; // numbers that are other records' row numbers
        {
            // Both objects end with this block, the record set before its database. What follows
            // therefore works on what reached the file.
            auto db = Database::create(file, kListLocale);
            QVERIFY(db);
            TableDef t;
            t.name = QStringLiteral("DATA1");
            FieldDef id = field(QStringLiteral("일련번호"), FieldType::Long);
            id.attributes = AttrAutoIncrement;
            t.fields << id << field(QStringLiteral("이름"), FieldType::Text, 50);
            for (const QString &h : hiding)
                t.fields << field(h, FieldType::Text, 10);
            QVERIFY2(db->createTable(t), qPrintable(db->lastError().description));
            auto rs = db->openRecordset(QStringLiteral("SELECT * FROM [DATA1]"));
            QVERIFY2(rs, qPrintable(db->lastError().description));
            for (int i = 0; i < names.size(); ++i) {
                QVERIFY(rs->addNew());
                rs->setValue(QStringLiteral("이름"), names.at(i));
                for (const QString &h : hiding)
                    rs->setValue(h, hidden.at(i));
                QVERIFY2(rs->update(), qPrintable(rs->lastError().description));
            }
        }
        auto db = Database::open(file);
        QVERIFY(db);
        auto rs = db->openRecordset(QStringLiteral("SELECT * FROM [DATA1]"));
        QVERIFY2(rs, qPrintable(db->lastError().description));
        // The fields keep the order in which they were defined, with the hiding ones last.
        QCOMPARE(rs->fieldNames(), QStringList({"일련번호", "이름"}) + hiding);
        QCOMPARE(namesInOrder(rs.get(), QStringLiteral("이름")), names);
        for (const QString &h : hiding)
            QCOMPARE(namesInOrder(rs.get(), h), hidden);
        QVERIFY(rs->findFirst(QStringLiteral("이름 = '이영희'")));
        QVERIFY(!rs->noMatch());
        // Positions count from 0, so the third record is at 2.
        QCOMPARE(rs->absolutePosition(), 2);
        // Taken before the edit and used after it: the bookmark must still lead to "이영희" once
        // another record has changed.
        const QByteArray mark = rs->bookmark();

        // Record 1 is edited; the two others stay as they were.
        rs->moveFirst();
        QVERIFY(rs->edit());
        QVERIFY(rs->setValue(QStringLiteral("이름"), QStringLiteral("박지성")));
        QVERIFY2(rs->update(), qPrintable(rs->lastError().description));
        QVERIFY(rs->setBookmark(mark));
        QCOMPARE(rs->value(QStringLiteral("이름")).toString(), QStringLiteral("이영희"));
        // A second record set of another type reads the table anew, so it cannot be showing values
        // that `rs` merely remembers.
        auto fresh = db->openRecordset(QStringLiteral("DATA1"), RecordsetType::Table);
        QVERIFY(fresh);
        QCOMPARE(
            namesInOrder(fresh.get(), QStringLiteral("이름")), QStringList({"박지성", "김철수", "이영희"}));
        for (const QString &h : hiding)
            QCOMPARE(namesInOrder(fresh.get(), h), hidden);

        // Deleting record 2 deletes that one only.
        QVERIFY(rs->setAbsolutePosition(1));
        QVERIFY(rs->remove());
        auto after = db->openRecordset(QStringLiteral("SELECT * FROM [DATA1]"), RecordsetType::Snapshot);
        QCOMPARE(namesInOrder(after.get(), QStringLiteral("이름")), QStringList({"박지성", "이영희"}));
    }

    // A table without an auto-increment key whose fields hide all three names of the row
    // number cannot have its rows told apart: it is refused with a message, when it is
    // made here and when another program made it.
    void rowNumberHiddenEverywhereIsRefused()
    {
        auto db = Database::create(path("hidden-all.adb"), kListLocale);
        QVERIFY(db);
        TableDef two;
        two.name = QStringLiteral("T2");
        two.fields << field("rowid", FieldType::Text, 10) << field("_rowid_", FieldType::Text, 10)
                   << field("이름", FieldType::Text, 10);
        QVERIFY(db->createTable(two)); // oid still names the row
        auto rs = db->openRecordset("T2");
        QVERIFY(rs);
        for (const char *n : {"a", "b"}) {
            QVERIFY(rs->addNew());
            // Both records get the same "rowid", so looking a record up by that name could not
            // tell "a" from "b". The edit below must change the first one only.
            rs->setValue("rowid", "1");
            rs->setValue("이름", QString::fromLatin1(n));
            QVERIFY(rs->update());
        }
        rs->moveFirst();
        QVERIFY(rs->edit());
        rs->setValue("이름", "z");
        QVERIFY(rs->update());
        QCOMPARE(namesInOrder(rs.get(), "이름"), QStringList({"z", "b"}));
        rs.reset();

        // "rowid" and "_rowid_" are taken already. A field "oid" would hide the last name by which
        // a row of this table can be reached, so it is refused before it is added.
        QVERIFY(!db->appendField("T2", field("oid", FieldType::Text, 10)));
        QCOMPARE(db->lastError().number, int(DbErr::InvalidName));
        TableDef three = two;
        three.name = QStringLiteral("T3");
        // The copied definition already has the other two names, so this field completes the set;
        // the capitals make no difference.
        three.fields << field("OID", FieldType::Text, 10);
        QVERIFY(!db->createTable(three));
        QCOMPARE(db->lastError().number, int(DbErr::InvalidName));
        QVERIFY(hasHangul(db->lastError().description, "T3"));
        // The refusal must come before anything is written: no half-made table may stay behind.
        QVERIFY(!db->tableExists("T3"));
        db->close();

        // Goes past the engine, whose own check would not let such a table be made. The database
        // was closed above so that the table is there when the file is opened again.
        QVERIFY(rawExec(path("hidden-all.adb"),
            "CREATE TABLE T4 (rowid TEXT, _rowid_ TEXT, oid TEXT); INSERT INTO T4 VALUES ('1','1','1');"));
        db = Database::open(path("hidden-all.adb"));
        QVERIFY(db);
        // The refusal has to come when the table is opened, for either type, and has to name the
        // table.
        for (const RecordsetType type : {RecordsetType::Table, RecordsetType::Dynaset}) {
            QVERIFY(!db->openRecordset("T4", type));
            QCOMPARE(db->lastError().number, int(DbErr::InvalidName));
            QVERIFY(db->lastError().description.contains("T4"));
        }
    }

    // A writer killed in the middle of saving leaves a hot journal. Opening the file again
    // rolls the change back, read-only, writable and exclusive alike, so a design saved
    // in place opens as it was before that save; only a writer still alive makes the file
    // "in use".
    void deadWritersChangeIsRolledBack()
    {
        const QString file = path("killed.ald");
        DesignDocument design;
        design.Sheet.이름 = QStringLiteral("주소 라벨");
        // 300 objects with long texts spread the design over many pages. The writer's cache holds
        // two, so it has to put changed pages into the file before any commit.
        for (int i = 0; i < 300; ++i) {
            LabelObject o;
            o.Type = 1;
            o.Width = 1000;
            o.Height = 300;
            o.Top = 300 * i;
            o.Cont = QStringLiteral("글자 %1 ").arg(i).repeated(20);
            design.addObject(o);
        }
        bool created = false;
        DbError e;
        QVERIFY2(WriteDesignFile(design, file, &created, &e, nullptr), qPrintable(e.description));
        // The bytes of the saved file, to show further down that the dead writer really did change
        // it.
        const QByteArray before = readFile(file);

        // Lengthens every object's text and empties the settings, so neither part of the design
        // could be read back correctly without the rollback.
        QVERIFY(dieWhileWriting(file,
                    "UPDATE LabelDesign SET Cont = 'x' || Cont || Cont; "
                    "DELETE FROM LabelSetting;")
            > 0);
        // SQLite deletes the journal when a transaction ends. Finding it here shows that the
        // change was neither committed nor rolled back.
        QVERIFY(QFile::exists(file + "-journal"));
        QVERIFY(readFile(file) != before); // the dead writer's pages are in the file

        DesignDocument read;
        // Nothing was repaired in between: this open alone must find the journal and undo the
        // change before it reads.
        QVERIFY2(ReadDesignFile(file, &read, &e), qPrintable(e.description));
        QCOMPARE(read.Objects.size(), design.Objects.size());
        QCOMPARE(read.Objects.at(7).Cont, design.Objects.at(7).Cont);
        QCOMPARE(read.Sheet.이름, QStringLiteral("주소 라벨"));

        // Again for the writable and the exclusive open.
        for (const bool exclusive : {false, true}) {
            // A fresh dead writer for each round, since the open before it has already rolled the
            // earlier change back. `db` ends with the round, so its lock is gone when the next
            // writer starts.
            QVERIFY(dieWhileWriting(file, "UPDATE LabelDesign SET Cont = 'y';") > 0);
            auto db = Database::open(file, exclusive, false, QString(), &e);
            QVERIFY2(db, qPrintable(e.description));
            auto rs = db->openRecordset("SELECT * FROM LabelDesign WHERE Cont = 'y'");
            QVERIFY(rs);
            // One row with 'y' would mean that part of the unfinished change survived.
            QCOMPARE(rs->recordCount(), 0);
        }

        // A writer that is alive holds its change: the file is in use for an exclusive
        // opener, while readers still see the last saved state.
        const pid_t writer = dieWhileWriting(file, "UPDATE LabelSetting SET 이름 = 'z';", true);
        QVERIFY(writer > 0);
        auto reader = Database::open(file, false, true, QString(), &e);
        QVERIFY2(reader, qPrintable(e.description));
        // Closed before the exclusive open, which must fail because of the writer and not because
        // of this reader.
        reader.reset();
        QVERIFY(!Database::open(file, true, false, QString(), &e));
        QCOMPARE(e.number, int(DbErr::CannotOpenFile));
        kill(writer, SIGKILL);
        // The writer was left running by `keepAlive`, so ending it and waiting for it falls to
        // this test. Only then are its locks gone and the rollback below possible.
        waitpid(writer, nullptr, 0);
        QVERIFY2(ReadDesignFile(file, &read, &e), qPrintable(e.description));
        QCOMPARE(read.Sheet.이름, QStringLiteral("주소 라벨"));
    }

    // Where the file cannot be written the change cannot be rolled back: the open says so
    // instead of calling the file someone else's. As root (whom permissions do not
    // stop) the folder is a small file system mounted read-only once the writer died.
    void deadWritersChangeInReadOnlyFolder()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("ro.adb");
        const bool root = geteuid() == 0;
        auto run = [](const QStringList &args) {
            // `execute` waits for the program to end. It gives a negative result when the program
            // cannot be started or crashes, so those cases count as failure too.
            return QProcess::execute(args.first(), args.mid(1)) == 0;
        };
        // Mounted over the empty temporary folder, so `file` and its journal come to lie on the
        // small file system. Where mounting is not allowed the test cannot say anything and is
        // skipped.
        if (root && !run({"mount", "-t", "tmpfs", "-o", "size=4m", "tmpfs", dir.path()}))
            QSKIP("running as root without mount: permissions do not stop root");
        // Whatever happens below, the folder is given back.
        const auto restore = qScopeGuard([&] {
            if (root)
                run({"umount", dir.path()});
            else
                QFile::setPermissions(
                    dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        });
        // Built in the class's usual folder and then copied, as `makeList` knows no other place.
        makeList("ro-src.adb", 200).reset();
        QVERIFY(QFile::copy(path("ro-src.adb"), file));
        const QByteArray before = readFile(file);
        // 3000 random bytes make 6000 hex digits, so 200 records grow by about 1.2 million
        // characters. That is far more than the two-page cache holds and still fits in the 4 MB
        // file system.
        QVERIFY(dieWhileWriting(file, "UPDATE DATA1 SET 메모 = hex(randomblob(3000));") > 0);
        QVERIFY(QFile::exists(file + "-journal"));
        QVERIFY(readFile(file) != before); // pages of the dead writer are in the file
        if (root) {
            // The kernel refuses this while a file on the mount is open for writing, so it depends
            // on the writer having been waited for.
            QVERIFY(run({"mount", "-o", "remount,ro", dir.path()}));
        } else {
            // Without write permission on the folder the journal cannot be deleted, and without it
            // on the file the old pages cannot be put back. The rollback needs both.
            QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            QFile::setPermissions(file, QFileDevice::ReadOwner);
        }
        DbError e;
        // Even a read-only open must fail: the pages in the file are half changed, and there is no
        // way to undo them here.
        QVERIFY(!Database::open(file, false, true, QString(), &e));
        QCOMPARE(e.number, int(DbErr::CannotOpenFile));
        // The number is the same as for a file in use, so only the text, "while it was being
        // saved", tells the user the difference.
        QVERIFY2(e.description.contains("저장하던 중에"), qPrintable(e.description));
    }

    // An index whose stored order is not the one its definition gives (damaged, or left
    // so by another program): SQLite hands a move rows behind the one it started from.
    // Reading on through it never shows a record twice; the move that would go back
    // fails with 3049 and leaves no current record, so loops that read on end.
    void damagedIndexOrder()
    {
        const QString file = path("badindex.adb");
        // Made by the engine so that the file is one of its own; the temporary is dropped at once,
        // which leaves the file free for the raw SQL.
        Database::create(file, kListLocale).reset();
        // The column compares without case while the index is first built in byte order, where
        // capitals come before small letters. The entries are stored in that byte order.
        QString sql
            = "CREATE TABLE T (k TEXT COLLATE NOCASE); CREATE INDEX \"T$IK\" ON T (k COLLATE BINARY); "
              "INSERT INTO T VALUES ";
        QStringList values;
        for (int i = 0; i < 3000; ++i) {
            QString w;
            // Three letters taken from the last three digits, lowest first: i = 1 gives 7932 and
            // so "bBE". The mixture of capitals and small letters is what makes the two orders
            // differ. Only 1000 keys are possible, so among 3000 records they repeat.
            for (int c = 0, n = i * 7919 + 13; c < 3; ++c, n /= 10)
                w += QLatin1Char("aAbBcCdDeE"[n % 10]);
            values << "('" + w + "')";
        }
        // Changes the index definition in the schema without rebuilding the index. The entries
        // stay in byte order, but the definition now promises the column's own order, which
        // ignores case.
        sql += values.join(',')
            + "; PRAGMA writable_schema=ON; "
              "UPDATE sqlite_master SET sql = 'CREATE INDEX \"T$IK\" ON T (k)' WHERE name = 'T$IK';";
        QVERIFY(rawExec(file, sql.toUtf8().constData()));

        // Opened only now, so the engine reads the changed definition from the file.
        auto db = Database::open(file, false, true);
        QVERIFY(db);
        auto rs = db->openRecordset("T", RecordsetType::Table);
        QVERIFY(rs);
        QVERIFY(rs->setIndex("IK"));
        QSet<QByteArray> seen;
        int steps = 0;
        // 3000 is the number of records. The limit ends the loop even if the moves were to go
        // round in circles.
        while (rs->hasCurrent() && ++steps <= 3000) {
            const QByteArray mark = rs->bookmark();
            // A bookmark stands for one record, so meeting it again means that the walk went back.
            QVERIFY2(!seen.contains(mark),
                qPrintable(QStringLiteral("record shown twice after %1 moves").arg(steps)));
            seen.insert(mark);
            rs->moveNext();
        }
        // The walk has to end in an error and not simply stop, or a reader would take the part it
        // has seen for the whole table.
        QCOMPARE(rs->lastError().number, int(DbErr::CannotOpenDatabase));
        QVERIFY(!rs->hasCurrent());
        QVERIFY(!rs->moveNext()); // at the end, as after any move past the last record
    }

    // Takes a record with every kind of field below through definition, writing and reading back,
    // then tries values that the fields must refuse. The checks go by position in `t.fields`: 4 is
    // the text of 20 characters, 11 the required field, 12 the one with a default.
    void fieldTypesRoundTrip()
    {
        auto db = Database::create(path("types.adb"), kListLocale);
        QVERIFY(db);
        TableDef t;
        t.name = QStringLiteral("T");
        FieldDef req = field("req", FieldType::Text, 10);
        req.required = true;
        FieldDef dflt = field("dflt", FieldType::Integer);
        dflt.defaultValue = 7;
        t.fields << field("b", FieldType::Boolean) << field("i", FieldType::Integer) << field("l", FieldType::Long)
                 << field("s", FieldType::Single) << field("t", FieldType::Text, 20) << field("bin", FieldType::LongBinary)
                 << field("m", FieldType::Memo) << field("by", FieldType::Byte) << field("c", FieldType::Currency)
                 << field("d", FieldType::Double) << field("dt", FieldType::Date) << req << dflt;
        QVERIFY2(db->createTable(t), qPrintable(db->lastError().description));

        TableDef back;
        QVERIFY(db->tableDef("t", &back)); // names without regard to case
        // Compared before the loop, which would otherwise index past the end of a shorter list.
        QCOMPARE(back.fields.size(), t.fields.size());
        for (int i = 0; i < t.fields.size(); ++i) {
            QCOMPARE(back.fields[i].name, t.fields[i].name);
            QCOMPARE(int(back.fields[i].type), int(t.fields[i].type));
        }
        QCOMPARE(back.fields[4].size, 20);
        QVERIFY(back.fields[11].required);
        QCOMPARE(back.fields[12].defaultValue.toInt(), 7);

        auto rs = db->openRecordset("T", RecordsetType::Dynaset);
        QVERIFY(rs);
        // The length is given because the first byte is 0; without it the array would end there
        // and be empty. It also holds bytes above 127 that are not valid text.
        const QByteArray blob("\x00\x01\xFF\x89PNG", 7);
        const QDateTime when(QDate(1974, 9, 21), QTime(13, 45, 1));
        QVERIFY(rs->addNew());
        // The default is already in the buffer after `addNew`, before anything is written.
        QCOMPARE(rs->value("dflt").toInt(), 7);
        // The field was defined as "b": fields, like tables, are found without regard to case.
        QVERIFY(rs->setValue("B", true));
        // A number given as text is converted to the type of the field.
        QVERIFY(rs->setValue("i", "-123"));
        QVERIFY(rs->setValue("l", 2147483647));
        QVERIFY(rs->setValue("s", 12.5));
        // Quotes, a semicolon and a comment mark must be stored as plain characters and must not
        // end up as part of an SQL statement.
        QVERIFY(rs->setValue("t", QStringLiteral("한글 'quote'; --")));
        QVERIFY(rs->setValue("bin", blob));
        QVERIFY(rs->setValue("m", QString(3000, QChar(u'가'))));
        // The upper limit of a byte, as 2147483647 above is that of a Long.
        QVERIFY(rs->setValue("by", 255));
        QVERIFY(rs->setValue("c", 3.5));
        QVERIFY(rs->setValue("d", 444.555));
        QVERIFY(rs->setValue("dt", when));
        // The field is required and gets an empty text. That is enough, because only Null counts
        // as missing; compare the refused record at the end.
        QVERIFY(rs->setValue("req", ""));
        QVERIFY2(rs->update(), qPrintable(rs->lastError().description));
        // Reads the records again, so the values checked below come from the file and not from the
        // edit buffer.
        QVERIFY(rs->requery());
        QVERIFY(rs->hasCurrent());
        QCOMPARE(rs->value("b"), QVariant(true));
        QCOMPARE(rs->value("i").toInt(), -123);
        QCOMPARE(rs->value("l").toInt(), 2147483647);
        // A Single comes back as a `float`. Returned as a `double` it would compare equal in value
        // but have another type.
        QCOMPARE(rs->value("s").typeId(), int(QMetaType::Float));
        QCOMPARE(rs->value("s").toFloat(), 12.5f);
        QCOMPARE(rs->value("t").toString(), QStringLiteral("한글 'quote'; --"));
        QCOMPARE(rs->value("bin").toByteArray(), blob);
        // Counted in characters. The 3000 syllables take three bytes apiece in UTF-8, so a size in
        // bytes would be 9000.
        QCOMPARE(rs->value("m").toString().size(), 3000);
        QCOMPARE(rs->value("dt").toDateTime(), when);
        QCOMPARE(rs->value("dflt").toInt(), 7);
        QVERIFY(rs->value("req").isValid()); // empty text is not Null
        // For binary fields the size is in bytes, and the zero at the start does not cut it short.
        QCOMPARE(rs->fieldSize("bin"), qint64(7));
        // The arguments are offset and length: four bytes from the fourth on.
        QCOMPARE(rs->getChunk("bin", 3, 4), blob.mid(3, 4));

        // The first chunk after edit() replaces the value, the next ones grow it.
        QVERIFY(rs->edit());
        QVERIFY(rs->appendChunk("bin", QByteArray("head")));
        QVERIFY(rs->appendChunk("bin", blob));
        QVERIFY(rs->update());
        // 4 + 7 bytes, with nothing left of the earlier value. `update` leaves the edited record
        // current, so it can be read at once.
        QCOMPARE(rs->value("bin").toByteArray(), QByteArray("head") + blob);

        // Values a field cannot hold are engine errors, and nothing is written.
        QVERIFY(rs->edit());
        // An Integer field is 16 bits wide and ends at 32767. The value is refused when it is set,
        // not at `update`, and must not be cut down to fit.
        QVERIFY(!rs->setValue("i", 70000));
        QCOMPARE(rs->lastError().number, int(DbErr::Overflow));
        QVERIFY(!rs->setValue("l", "열두"));
        QCOMPARE(rs->lastError().number, int(DbErr::TypeConversion));
        // One character more than the 20 the field was defined with.
        QVERIFY(!rs->setValue("t", QString(21, QLatin1Char('x'))));
        QCOMPARE(rs->lastError().number, int(DbErr::FieldTooSmall));
        QVERIFY(!rs->setValue("없는필드", 1));
        QCOMPARE(rs->lastError().number, int(DbErr::ItemNotFound));
        // Leaves edit mode without writing, so the refused values cannot get into the file later.
        rs->cancelUpdate();
        // Reading an unknown field gives an invalid value and sets the error, as writing to one
        // does above.
        QVERIFY(!rs->value("없는필드").isValid());
        QCOMPARE(rs->lastError().number, int(DbErr::ItemNotFound));

        QVERIFY(rs->addNew());
        QVERIFY(!rs->update()); // "req" is required
        QCOMPARE(rs->lastError().number, int(DbErr::FieldRequired));
        rs->cancelUpdate();
        // The refused record was never added, so the first one is still alone.
        QCOMPARE(rs->recordCount(), 1);
    }

    void autoIncrementAndDefaults()
    {
        auto db = makeList("auto.adb", 3);
        QVERIFY(db);
        TableDef t;
        QVERIFY(db->tableDef("DATA1", &t));
        QCOMPARE(t.fields[0].attributes & AttrAutoIncrement, int(AttrAutoIncrement));
        QVERIFY(!(t.fields[2].attributes & AttrAutoIncrement));
        // The default was given as true and reads as 1 in number form.
        QCOMPARE(t.fields[1].defaultValue.toInt(), 1);
        bool primary = false;
        for (const IndexDef &i : db->indexes("DATA1"))
            primary = primary || (i.name == QStringLiteral("일련번호") && i.primary);
        QVERIFY(primary);
        auto rs = db->openRecordset("DATA1");
        QVERIFY(rs->moveLast());
        QCOMPARE(rs->value("일련번호").toInt(), 3);
        QVERIFY(rs->edit());
        // In an existing record the key cannot be changed; a new record may bring its own, as
        // shown below.
        QVERIFY(!rs->setValue("일련번호", 10));
        QCOMPARE(rs->lastError().number, int(DbErr::FieldNotUpdatable));
        rs->cancelUpdate();
        // No field is set at all: the key and the default must be filled in by the engine.
        QVERIFY(rs->addNew());
        QVERIFY(rs->update());
        // `update` after `addNew` does not make the new record current. `lastModified` gives its
        // bookmark, which is how the tests get to it.
        QVERIFY(rs->setBookmark(rs->lastModified()));
        QCOMPARE(rs->value("일련번호").toInt(), 4);
        QCOMPARE(rs->value("인쇄선택"), QVariant(true)); // default applied
        // A new record may bring its own number (records copied between lists keep
        // theirs); the counter goes on after it, and a number in use is refused.
        QVERIFY(rs->addNew());
        QVERIFY2(rs->setValue("일련번호", 10), qPrintable(rs->lastError().description));
        QVERIFY(rs->update());
        QVERIFY(rs->setBookmark(rs->lastModified()));
        QCOMPARE(rs->value("일련번호").toInt(), 10);
        QVERIFY(rs->addNew());
        QVERIFY(rs->update());
        QVERIFY(rs->setBookmark(rs->lastModified()));
        QCOMPARE(rs->value("일련번호").toInt(), 11);
        QVERIFY(rs->addNew());
        // Setting the number works; that it is taken comes out only when the record is written.
        QVERIFY(rs->setValue("일련번호", 2));
        QVERIFY(!rs->update());
        QCOMPARE(rs->lastError().number, int(DbErr::DuplicateKey));
        rs->cancelUpdate();
    }

    // Every number the engine raises has a Korean description: they reach the user's
    // message boxes as they stand. The number stays what callers test.
    void descriptionsAreKorean_data()
    {
        QTest::addColumn<int>("number");
        // Written out by hand, so a number added to `DbErr` has to be added here as well before it
        // is checked.
        const int numbers[] = {DbErr::InvalidArgument, DbErr::TableExists, DbErr::ObjectNotFound,
            DbErr::NotIndexed, DbErr::UpdateWithoutEdit, DbErr::NoCurrentRecord, DbErr::DuplicateKey,
            DbErr::FileNotFound, DbErr::ReadOnly, DbErr::ReservedError, DbErr::TransactionOrder,
            DbErr::DiskFull, DbErr::DiskError, DbErr::InvalidPath, DbErr::AlreadyOpenExclusive,
            DbErr::CannotOpenDatabase, DbErr::CannotOpenFile, DbErr::Cancelled, DbErr::TooFewParameters,
            DbErr::SelectNotExecutable, DbErr::QuerySyntax, DbErr::InputTableNotFound, DbErr::InvalidName,
            DbErr::InvalidSql, DbErr::FromSyntax, DbErr::InsertSyntax, DbErr::OrderBySyntax,
            DbErr::CharactersAfterEnd, DbErr::UpdateSyntax, DbErr::InvalidBookmark, DbErr::FieldTooSmall,
            DbErr::FieldNotUpdatable, DbErr::RecordDeleted, DbErr::NoInstallableIsam, DbErr::FieldExists,
            DbErr::DatabaseExists, DbErr::OperationNotSupported, DbErr::ItemNotFound, DbErr::ExternalFormat,
            DbErr::ExternalDriver, DbErr::NoFields, DbErr::FieldRequired, DbErr::ValidationRule,
            DbErr::UnrecognizedFormat, DbErr::Overflow, DbErr::ObjectInvalid, DbErr::TypeConversion,
            DbErr::ActionCancelled, DbErr::IndexNotFound};
        for (int n : numbers)
            QTest::newRow(qPrintable(QString::number(n))) << n;
    }

    void descriptionsAreKorean()
    {
        QFETCH(int, number);
        // "LIST" fills the gap in the text. It is Latin, so any Hangul found can only come from
        // the description.
        const DbError e = DbError::make(number, QStringLiteral("LIST"));
        QCOMPARE(e.number, number);
        QVERIFY2(hasHangul(e.description), qPrintable(e.description));
        // 99999 has no text of its own and gives the general one. A listed number that matched it
        // would be missing its own entry.
        QVERIFY2(e.description != DbError::make(99999, QStringLiteral("LIST")).description,
            "a number of its own must not fall back on the general text");
        // The placeholder must have been filled in or the text must have none; a user should not
        // see a bare "%1".
        QVERIFY(!e.description.contains(QLatin1String("%1")));
    }

    // What the engine reports for real failures reads in Korean too.
    void engineFailuresInKorean()
    {
        auto db = makeList("korean.adb", 2);
        QVERIFY(!db->openRecordset("SELECT * FROM [없는표]"));
        QCOMPARE(db->lastError().number, int(DbErr::InputTableNotFound));
        // The table's name is Hangul too, so it is taken out before the check, and then it must
        // still be present in the full message.
        QVERIFY2(hasHangul(db->lastError().description, "없는표")
                && db->lastError().description.contains("없는표"),
            qPrintable(db->lastError().description));
        QVERIFY(!db->execute("SELEKT * FROM DATA1"));
        QVERIFY2(hasHangul(db->lastError().description), qPrintable(db->lastError().description));
        auto rs = db->openRecordset("DATA1");
        // `update` without `edit` or `addNew` before it is an error and writes nothing.
        QVERIFY(!rs->update());
        QCOMPARE(rs->lastError().number, int(DbErr::UpdateWithoutEdit));
        QVERIFY(hasHangul(rs->lastError().description));
        DbError e;
        QVERIFY(!Database::open(path("없는파일.adb"), false, false, QString(), &e));
        QCOMPARE(e.number, int(DbErr::FileNotFound));
        // The path holds Hangul as well, so it is taken out before the rest of the message is
        // judged.
        QVERIFY2(hasHangul(e.description, path("없는파일.adb")), qPrintable(e.description));
        // Closed under an open record set: the record set has to report this in Korean, too, when
        // it is next used.
        db->close();
        QVERIFY(!rs->moveNext());
        QVERIFY2(hasHangul(rs->lastError().description), qPrintable(rs->lastError().description));
    }

    void dynasetNavigation()
    {
        auto db = makeList("nav.adb", 10);
        QVERIFY(db);
        // Descending, so position p holds name 9 - p: position 0 is "이름009" and position 4 is
        // "이름005". The blank at the end of the statement must do no harm.
        auto rs = db->openRecordset("SELECT * FROM [DATA1] ORDER BY [이름] DESC ");
        QVERIFY2(rs, qPrintable(db->lastError().description));
        QCOMPARE(rs->recordCount(), 10);
        QVERIFY(!rs->isBOF() && !rs->isEOF());
        QCOMPARE(rs->value("이름").toString(), QStringLiteral("이름009"));
        QCOMPARE(rs->absolutePosition(), 0);
        QVERIFY(rs->moveLast());
        QCOMPARE(rs->value("이름").toString(), QStringLiteral("이름000"));
        QCOMPARE(rs->absolutePosition(), 9);
        // The first move past the last record succeeds and leads to the end. Only the next one
        // fails, as there is no current record to start from.
        QVERIFY(rs->moveNext());
        QVERIFY(rs->isEOF());
        QVERIFY(!rs->moveNext());
        QCOMPARE(rs->lastError().number, int(DbErr::NoCurrentRecord));
        QVERIFY(rs->movePrevious());
        QVERIFY(rs->setAbsolutePosition(4));
        QCOMPARE(rs->value("이름").toString(), QStringLiteral("이름005"));
        const QByteArray mark = rs->bookmark();
        QVERIFY(rs->moveFirst());
        QVERIFY(rs->setBookmark(mark));
        QCOMPARE(rs->value("이름").toString(), QStringLiteral("이름005"));

        // The clone shares its bookmarks with the original but keeps a position of its own, so
        // `mark` can be used in both.
        auto copy = rs->clone();
        QVERIFY(copy);
        QVERIFY(copy->setBookmark(mark));
        QVERIFY(copy->moveNext());
        QCOMPARE(copy->value("이름").toString(), QStringLiteral("이름004"));
        QCOMPARE(rs->value("이름").toString(), QStringLiteral("이름005")); // clone moves alone

        auto empty = db->openRecordset("SELECT * FROM DATA1 WHERE 나이 > 1000");
        QVERIFY(empty);
        // Beginning and end at once is the sign of an empty result. The ages run from 20 to 29
        // here, so nothing is above 1000.
        QVERIFY(empty->isBOF() && empty->isEOF());
        QCOMPARE(empty->recordCount(), 0);
    }

    // The rows refer to ten `makeList` records with ages 20 to 29, where the even ones have the
    // print flag set.
    void findCriteria_data()
    {
        QTest::addColumn<QString>("criteria");
        QTest::addColumn<QStringList>("names"); // every match, in order
        QTest::newRow("boolean") << "인쇄선택 = TRUE"
                                 << QStringList{"이름000", "이름002", "이름004", "이름006", "이름008"};
        // `*` stands for any run of characters, in the Jet manner, where standard SQL has `%`.
        QTest::newRow("like contains") << "[이름] LIKE '*00*'" << QStringList{"이름000", "이름001", "이름002", "이름003", "이름004", "이름005", "이름006", "이름007", "이름008", "이름009"};
        // `#` stands for exactly one digit. All ten names fit the pattern, and the age leaves
        // those with 28 and 29.
        QTest::newRow("like digit") << "[이름] LIKE '이름00#' AND 나이 >= 28" << QStringList{"이름008", "이름009"};
        // Without the brackets AND would bind more tightly than OR. Here both ages belong to odd
        // records, whose flag is not set, so both remain.
        QTest::newRow("or and brackets") << "(나이 = 21 OR 나이 = 23) AND 인쇄선택 = FALSE" << QStringList{"이름001", "이름003"};
        QTest::newRow("not equal") << "[이름] <> '이름000' AND 나이 < 22" << QStringList{"이름001"};
        // The doubled quotes are part of the value, so the whole text is compared with the names.
        // Read as a condition, '1'='1' would match every record.
        QTest::newRow("no match") << "[이름] = 'x'' OR ''1''=''1'" << QStringList{};
    }

    void findCriteria()
    {
        QFETCH(QString, criteria);
        QFETCH(QStringList, names);
        // The name of the data row becomes part of the file name, because a second `create` on the
        // same file would be refused.
        auto db = makeList(QStringLiteral("find-%1.adb").arg(QTest::currentDataTag()), 10);
        QVERIFY(db);
        auto rs = db->openRecordset("SELECT * FROM [DATA1]");
        // Starts at the far end. This shows that `findFirst` searches from the beginning, and it
        // gives the case without a match a position to keep.
        QVERIFY(rs->moveLast());
        QStringList found;
        QVERIFY2(rs->findFirst(criteria), qPrintable(rs->lastError().description));
        // Finding nothing is not an error: the call still returns true and `noMatch` tells the
        // outcome. False is kept for criteria that cannot be used.
        while (!rs->noMatch()) {
            found << rs->value("이름").toString();
            QVERIFY(rs->findNext(criteria));
        }
        QCOMPARE(found, names);
        if (names.isEmpty()) {
            // No match leaves the position where it was.
            QCOMPARE(rs->value("이름").toString(), QStringLiteral("이름009"));
        } else {
            QVERIFY(rs->findLast(criteria));
            QCOMPARE(rs->value("이름").toString(), names.last());
            QVERIFY(rs->findPrevious(criteria));
            // From the last match there is an earlier one only if there were at least two.
            QCOMPARE(rs->noMatch(), names.size() < 2);
        }
    }

    // Criteria are parsed as one condition. Anything behind it, or a broken operator, gives false
    // and an error, unlike a search that merely finds nothing.
    void badCriteriaIsAnErrorNotSql()
    {
        auto db = makeList("badcrit.adb", 3);
        auto rs = db->openRecordset("DATA1");
        QVERIFY(!rs->findFirst("이름 = 'a'; DROP TABLE DATA1"));
        QVERIFY(rs->lastError().number != 0);
        QVERIFY(!rs->findFirst("이름 ==== 3"));
        QVERIFY(rs->lastError().number != 0);
        QVERIFY(db->tableExists("DATA1"));
        // Counted through a new record set, so it shows what is in the table and not what `rs`
        // still remembers.
        QCOMPARE(db->openRecordset("DATA1")->recordCount(), 3);
    }

    void editAddDelete()
    {
        auto db = makeList("edit.adb", 5);
        auto rs = db->openRecordset("SELECT * FROM DATA1 WHERE 인쇄선택 = TRUE");
        // Of five records the first, third and fifth have the flag set.
        QCOMPARE(rs->recordCount(), 3);
        QVERIFY(!rs->setValue("이름", "x"));
        QCOMPARE(rs->lastError().number, int(DbErr::UpdateWithoutEdit));
        QVERIFY(rs->edit());
        QVERIFY(rs->setValue("이름", QStringLiteral("홍길동")));
        QCOMPARE(rs->value("이름").toString(), QStringLiteral("홍길동")); // the edit buffer shows
        // Drops the buffer, so the next reading shows the stored name again.
        rs->cancelUpdate();
        QCOMPARE(rs->value("이름").toString(), QStringLiteral("이름000"));
        QVERIFY(rs->edit());
        QVERIFY(rs->setValue("이름", QStringLiteral("홍길동")));
        QVERIFY(rs->update());
        QCOMPARE(rs->value("이름").toString(), QStringLiteral("홍길동"));

        // Delete: the record has no values until the next move; moving goes on after it.
        QVERIFY(rs->moveNext());
        const QString second = rs->value("이름").toString();
        QVERIFY(rs->remove());
        QVERIFY(!rs->hasCurrent());
        QVERIFY(!rs->value("이름").isValid());
        // Reading a deleted record has its own error number, distinct from having no current
        // record at all.
        QCOMPARE(rs->lastError().number, int(DbErr::RecordDeleted));
        QVERIFY(rs->moveNext());
        QVERIFY(rs->value("이름").toString() != second);
        QCOMPARE(rs->recordCount(), 2);
        // The move went on to "이름004". With the deleted record gone it is the second of two, at
        // position 1.
        QCOMPARE(rs->absolutePosition(), 1);

        auto all = db->openRecordset("DATA1", RecordsetType::Snapshot);
        // The deletion went through to the table: four of the five records are left, whether
        // selected or not.
        QCOMPARE(all->recordCount(), 4);
        // A snapshot is for reading only, even though the database itself can be written.
        QVERIFY(!all->edit());
        QCOMPARE(all->lastError().number, int(DbErr::ReadOnly));
    }

    void executeStatements()
    {
        auto db = makeList("exec.adb", 6);
        QVERIFY(db->execute("UPDATE  [DATA1] SET 인쇄선택 =  FALSE"));
        // Counts the rows that were matched, including those whose flag was already false.
        QCOMPARE(db->recordsAffected(), 6);
        auto sum = db->openRecordset("SELECT COUNT(*) AS N FROM DATA1 WHERE 인쇄선택 = TRUE");
        QVERIFY2(sum, qPrintable(db->lastError().description));
        QCOMPARE(sum->value("N").toInt(), 0);
        QVERIFY(db->execute("UPDATE  [DATA1] SET 인쇄선택 = TRUE"));

        TableDef t;
        QVERIFY(db->tableDef("DATA1", &t));
        FieldDef count = field(QStringLiteral("인쇄매수"), FieldType::Integer);
        QVERIFY(db->appendField("DATA1", count));
        QVERIFY(db->execute("UPDATE [DATA1] SET [인쇄매수] = 2 WHERE 나이 < 23"));
        auto total = db->openRecordset(
            QStringLiteral("SELECT SUM([인쇄매수]) AS PRINTCOUNT FROM DATA1 WHERE 인쇄선택 = TRUE"));
        QVERIFY2(total, qPrintable(db->lastError().description));
        // The ages run from 20 to 25, so three records are below 23 and get 2 apiece, which makes
        // 6. The others add nothing to the sum.
        QCOMPARE(total->value("PRINTCOUNT").toInt(), 6);
        // A total belongs to no single record, so there is nothing an edit could be written back
        // to.
        QVERIFY(!total->isUpdatable());

        // The form with a star comes from Jet SQL and is not standard SQL, so the engine has to
        // accept it itself. Ages 24 and 25 match.
        QVERIFY(db->execute("Delete * From DATA1 WHERE 나이 >= 24"));
        QCOMPARE(db->recordsAffected(), 2);
        // A value holding SQL stays a value.
        QVERIFY(db->execute("DELETE * FROM DATA1 WHERE 이름 = '''; DROP TABLE DATA1; --'"));
        // The doubled quote at the start belongs to the value, so the statement looks for a record
        // with this odd name and finds none.
        QCOMPARE(db->recordsAffected(), 0);
        QVERIFY(db->tableExists("DATA1"));
        // `execute` takes statements that change data, not the schema; tables are dropped through
        // `deleteTable`.
        QVERIFY(!db->execute("DROP TABLE DATA1"));
        QCOMPARE(db->lastError().number, int(DbErr::InvalidSql));
        QVERIFY(!db->execute("SELECT * FROM 없는표"));
        QVERIFY(db->lastError().number != 0);
        QVERIFY(!db->openRecordset("SELECT * FROM 없는표"));
        QCOMPARE(db->lastError().number, int(DbErr::InputTableNotFound));
    }

    void schemaOperations()
    {
        auto db = Database::create(path("schema.adb"), kListLocale);
        TableDef t;
        // A dot is not allowed in a table name, and neither is an empty name, tried next.
        t.name = QStringLiteral("a.b");
        t.fields << field("x", FieldType::Text);
        QVERIFY(!db->createTable(t));
        QCOMPARE(db->lastError().number, int(DbErr::InvalidName));
        t.name = QString();
        QVERIFY(!db->createTable(t));
        QCOMPARE(db->lastError().number, int(DbErr::InvalidName));
        t.name = QStringLiteral("주소록");
        QVERIFY(db->createTable(t));
        // The table already has a field "x", and names that differ only in case are the same name.
        QVERIFY(!db->appendField("주소록", field("X", FieldType::Text)));
        QCOMPARE(db->lastError().number, int(DbErr::FieldExists));
        TableDef second;
        second.name = QStringLiteral("Other");
        second.fields << field("y", FieldType::Long);
        QVERIFY(db->createTable(second));
        // In the order of creation, not of the alphabet.
        QCOMPARE(db->tableNames(), (QStringList{"주소록", "Other"}));
        // Created as "Other": the table is found whatever the case. Once it is gone, the same call
        // must fail with "item not found".
        QVERIFY(db->deleteTable("other"));
        QCOMPARE(db->tableNames(), QStringList{"주소록"});
        QVERIFY(!db->deleteTable("other"));
        QCOMPARE(db->lastError().number, int(DbErr::ItemNotFound));
    }

    void tableSeek()
    {
        auto db = Database::create(path("seek.mdb"), kListLocale);
        TableDef t;
        t.name = QStringLiteral("ZIP");
        t.fields << field("Zip0", FieldType::Text, 7) << field("Zip1", FieldType::Text, 20)
                 << field("Zip3", FieldType::Text, 50);
        QVERIFY(db->createTable(t));
        // Stored out of order on purpose: the two "세종로" are apart, so stored order and index order
        // can be told from each other. The last row has a Null city.
        const QList<QStringList> rows = {
            {"110-010", "서울시", "세종로"}, {"110-011", "서울시", "세종로1가"}, {"135-806", "서울시", "개포1동"},
            {"300-010", "대전시", "은행동"}, {"110-012", "서울시", "세종로"},     {"999-999", QString(), "널동"},
        };
        auto rs = db->openRecordset("ZIP", RecordsetType::Table);
        for (const QStringList &r : rows) {
            rs->addNew();
            rs->setValue(0, r[0]);
            // A null `QString` is turned into an empty `QVariant`, which is stored as Null. Passed
            // on as text it could end up as an empty string, which is not the same here.
            rs->setValue(1, r[1].isNull() ? QVariant() : QVariant(r[1]));
            rs->setValue(2, r[2]);
            QVERIFY(rs->update());
        }
        IndexDef i3{QStringLiteral("ZIP3"), {"Zip3"}};
        IndexDef i13{QStringLiteral("ZIP13"), {"Zip1", "Zip3"}};
        // Made after the rows were stored, so it has to take in the records that are already
        // there.
        QVERIFY(db->createIndex("ZIP", i3));
        QVERIFY(db->createIndex("ZIP", i13));

        auto zip = db->openRecordset("Zip", RecordsetType::Table);
        QCOMPARE(zip->recordCount(), 6);
        QCOMPARE(zip->value("Zip0").toString(), QStringLiteral("110-010")); // stored order
        // A seek needs a chosen index. Without one it fails outright, which differs from a seek
        // that finds nothing.
        QVERIFY(!zip->seek("=", {"세종로"}));
        QCOMPARE(zip->lastError().number, int(DbErr::NotIndexed));
        QVERIFY(!zip->setIndex("ZIP99"));
        QVERIFY(zip->setIndex("zip3"));
        // Finds names by their beginning: "세종" itself is not stored, so the seek stops at the
        // first key after it and the loop walks on while the names still contain it.
        QVERIFY(zip->seek(">=", {"세종"}));
        QVERIFY(!zip->noMatch());
        QStringList seen;
        while (!zip->isEOF() && zip->value("Zip3").toString().contains(QStringLiteral("세종"))) {
            seen << zip->value("Zip0").toString();
            zip->moveNext();
        }
        // Sorted by name, and the two records with the same name follow in stored order: 110-010
        // before 110-012. "세종로1가" is longer and comes last.
        QCOMPARE(seen, (QStringList{"110-010", "110-012", "110-011"}));
        QVERIFY(zip->seek("=", {"은행동"}));
        QCOMPARE(zip->value("Zip0").toString(), QStringLiteral("300-010"));
        // The call succeeds although nothing matches. `noMatch` tells so, and there is no current
        // record afterwards.
        QVERIFY(zip->seek("=", {"없는동"}));
        QVERIFY(zip->noMatch());
        QVERIFY(!zip->hasCurrent());

        QVERIFY(zip->setIndex("ZIP13"));
        // The keys are given in the order of the index fields, city first. Among the records for
        // "서울시" it passes over "개포1동", which sorts before "세종로".
        QVERIFY(zip->seek(">=", {"서울시", "세종로"}));
        QCOMPARE(zip->value("Zip0").toString(), QStringLiteral("110-010"));
        QVERIFY(zip->moveNext());
        QCOMPARE(zip->value("Zip0").toString(), QStringLiteral("110-012"));
        QVERIFY(zip->seek("=", {"대전시"})); // fewer keys than the index has
        QCOMPARE(zip->value("Zip3").toString(), QStringLiteral("은행동"));
        // A Null key sorts first and is walked past like any other.
        QVERIFY(zip->moveFirst());
        QCOMPARE(zip->value("Zip0").toString(), QStringLiteral("999-999"));
        QVERIFY(zip->moveNext());
        QCOMPARE(zip->value("Zip0").toString(), QStringLiteral("300-010"));
        QVERIFY(zip->movePrevious());
        QCOMPARE(zip->value("Zip0").toString(), QStringLiteral("999-999"));
        QVERIFY(zip->movePrevious());
        QVERIFY(zip->isBOF());
        QVERIFY(zip->moveLast());
        // The sixth and last record, counted from 0 along the index; the one with the Null key is
        // counted too.
        QCOMPARE(zip->absolutePosition(), 5);
    }

    // Record sets may be kept longer than their database. After `close` every use has to fail with
    // an error, and after the object is destroyed it must still do so without touching freed
    // memory.
    void closedDatabaseFailsCleanly()
    {
        auto db = makeList("closed.adb", 2);
        auto rs = db->openRecordset("DATA1");
        db->close();
        QVERIFY(!rs->moveNext());
        QVERIFY(rs->lastError().number != 0);
        QVERIFY(!db->execute("Delete * From DATA1"));
        db.reset();
        QVERIFY(!rs->moveFirst()); // the record set outlives its database safely
    }

    void jetFileReadOnly()
    {
        const QString src = fixture("mdb/testV1997.mdb");
        if (!QFile::exists(src))
            QSKIP("shared fixtures not present");
        DbError e;
        auto db = Database::open(src, false, false, QString(), &e);
        QVERIFY2(db, qPrintable(e.description));
        // The file was not opened as read-only; for Jet files the engine decides that itself.
        QVERIFY(db->isReadOnly());
        QVERIFY(db->tableNames().contains("Table1"));
        TableDef t;
        QVERIFY(db->tableDef("Table1", &t));
        QList<int> types;
        for (const FieldDef &f : std::as_const(t.fields))
            types << int(f.type);
        // Compares the plain numbers behind `FieldType`, so renumbering that enumeration breaks
        // this test even if the names stay the same.
        QCOMPARE(types, (QList<int>{10, 10, 2, 3, 4, 7, 8, 5, 1}));
        auto rs = db->openRecordset("SELECT * FROM Table1 WHERE [A] LIKE 'abc*'");
        QVERIFY2(rs, qPrintable(db->lastError().description));
        QCOMPARE(rs->recordCount(), 1);
        QCOMPARE(rs->value("B").toString(), QStringLiteral("hijklmnop"));
        QCOMPARE(rs->value("G").toDateTime().date(), QDate(1974, 9, 21));
        QCOMPARE(rs->value("I"), QVariant(true));
        QVERIFY(!rs->edit());
        // Refused at `edit`, before any value can be set. The statement below gets the same number
        // from the database itself.
        QCOMPARE(rs->lastError().number, int(DbErr::ReadOnly));
        QVERIFY(!db->execute("Delete * From Table1"));
        QCOMPARE(db->lastError().number, int(DbErr::ReadOnly));
    }

    void jetLongBinary()
    {
        const QString gz = fixture("mdb/nwind.mdb.gz");
        if (!QFile::exists(gz))
            QSKIP("shared fixtures not present");
        QProcess gunzip;
        // `-dc` unpacks to standard output and leaves the shared fixture untouched. The program
        // has to be installed, as otherwise the wait below fails.
        gunzip.start("gzip", {"-dc", gz});
        QVERIFY(gunzip.waitForFinished(30000));
        QFile out(path("nwind.mdb"));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(gunzip.readAllStandardOutput());
        // Closed so that the buffered bytes are in the file before the engine opens it.
        out.close();
        auto db = Database::open(path("nwind.mdb"));
        QVERIFY(db);
        auto rs = db->openRecordset("Categories", RecordsetType::Table);
        QVERIFY2(rs, qPrintable(db->lastError().description));
        QCOMPARE(rs->recordCount(), 8);
        const int pic = rs->fieldIndex("Picture");
        QVERIFY(pic >= 0);
        QCOMPARE(int(rs->fieldDef(pic).type), int(FieldType::LongBinary));
        // Only a lower bound: it is enough to show that the large value was not cut short or read
        // as empty.
        QVERIFY(rs->fieldSize("Picture") > 1000);
        auto customers = db->openRecordset("SELECT * FROM Customers ORDER BY CustomerID");
        QCOMPARE(customers->recordCount(), 91);
        QVERIFY(customers->findFirst("[City] = 'México D.F.'"));
        // The accented name must be decoded correctly to match at all. Several customers may live
        // there; the first one by `CustomerID` is expected, as the statement sorts by it.
        QCOMPARE(customers->value("CustomerID").toString(), QStringLiteral("ANATR"));
    }
};

// No display is needed here either: the test works with files and child processes only, under a
// `QCoreApplication`.
QTEST_GUILESS_MAIN(TestEngine)
#include "tst_engine.moc"
