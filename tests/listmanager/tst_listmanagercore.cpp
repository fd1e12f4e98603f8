// The list manager without its window: the sort statements and the orders they give,
// an old own list getting its print count, records typed, copied and deleted with the
// position caption, saves the file refuses (the typing stays, nothing is lost, the
// message names the field), selecting all, fields added and deleted on an own list and
// on a dBASE file in the other program's code page, edits of other programs' lists
// reaching their files, kinds that cannot change or keep edits, the grid's model,
// handing the order over to printing, and the new-list rules.
#include "document/engine/database.h"
#include "document/engine/recordset.h"
#include "listdata/listlinks.h"
#include "listdata/listsource.h"
#include "listdata/listtext.h"
#include "listdata/newlist.h"
#include "listmanager/listmanagersession.h"
#include "listmanager/recordtablemodel.h"
#include "shell/message.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

namespace {

// The macro has to expand to a string literal, since the compiler pastes it together with "/lists"
// here.
const QString kFixtures = QStringLiteral(SOLBIT_SHARED_FIXTURES "/lists");

// The list's questions answered as a user would: the first table, tab or comma text
// with names in the first line.
class FirstTableUi : public ListSourceUi
{
public:
    // An empty answer is enough, because the tests that read a file pass its path to
    // wlOpenDataSource themselves.
    QString askListFile(const FileRequest &, int *) override { return QString(); }
    // Leaves the three outputs untouched, so whatever the caller put in them beforehand stands as
    // the answer.
    void wlGetSepText(int *, QString *, bool *) override { }
    // RetStr chooses the form of the answer: true gives the text of the first entry, which is an
    // empty string for an empty list, and false gives the index "0" as text.
    QString SelectList(const QStringList &ListStr, bool RetStr, const QString &, int) override
    {
        return RetStr ? ListStr.value(0) : QStringLiteral("0");
    }
    // The answer comes from a field, so a test can name its data source before it opens the list.
    // Only editsReachTheFile sets it.
    QString askOdbcDataSource() override { return dsn; }
    QString dsn;
    void closeSplash() override { }
};

// Lets a test show that a file was or was not written without knowing its format. A file that
// cannot be opened gives an empty array, which differs from any real digest, since those have 32
// bytes.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// One record to be written by openOwnList. Tests fill it by position in the order name, selected,
// count, address, and the defaults describe a record that is marked for printing once.
struct Row
{
    QString name;
    bool selected = true;
    int count = 1;
    QString address;
};

// An own list DATA1 (일련번호, 인쇄선택, 이름, 주소[, 인쇄매수]) with the rows, opened as the
// program's list.
bool openOwnList(const QString &path, const QList<Row> &rows, bool withCount = true, int nameSize = 255)
{
    // The list left open by an earlier call is closed first, so that the file is no longer in use
    // when it is removed and created anew under the same path.
    ListSource::instance().wlCloseDataList();
    QFile::remove(path);
    DbError error;
    auto db = Database::create(path, ListSource::listLocale(), 0, &error);
    if (!db)
        return false;
    FieldDef name;
    name.name = QStringLiteral("이름");
    name.size = nameSize;
    FieldDef address;
    address.name = QStringLiteral("주소");
    QList<FieldDef> fields {name, address};
    // Leaving this field out gives the layout of an older list, which oldListGetsPrintCount needs.
    // A size of 2 makes it a two-byte integer, so its largest value is 32767.
    if (withCount) {
        FieldDef count;
        count.name = QStringLiteral("인쇄매수");
        count.type = FieldType::Integer;
        count.size = 2;
        fields << count;
    }
    // The fields passed in are only the user's part. ownListTable puts 일련번호 and 인쇄선택 in front of
    // them, which is why the loop below can set 인쇄선택 although it is not in the list above.
    if (!db->createTable(ListSource::ownListTable(fields)))
        return false;
    auto rs = db->openRecordset(QStringLiteral("DATA1"), RecordsetType::Table);
    // One transaction around all the rows spares a commit for each record, which matters for the
    // thousand rows of gridModel.
    db->beginTrans();
    for (const Row &row : rows) {
        // The conditions run from left to right and stop at the first failure, so update is
        // reached only when each value was accepted. 일련번호 is not set here: the engine numbers the
        // records in the order they are added, and input order relies on that.
        if (!rs->addNew() || !rs->setValue(QStringLiteral("인쇄선택"), row.selected)
            || !rs->setValue(QStringLiteral("이름"), row.name)
            || !rs->setValue(QStringLiteral("주소"), row.address)
            || (withCount && !rs->setValue(QStringLiteral("인쇄매수"), row.count)) || !rs->update())
            return false;
    }
    db->commitTrans();
    // The record set is released before its database is closed, and the database is closed before
    // the program opens the same file.
    rs.reset();
    db->close();
    // Type 0 stands for an own list. From here on the test works with the list held by ListSource,
    // not with the connection used for building it.
    return ListSource::instance().wlOpenDataSource(path, 0);
}

// The values of one field in the file's own order, read afresh.
QStringList columnInFile(const QString &path, const QString &field,
    const QString &connect = QStringLiteral(";"), const QString &table = QStringLiteral("DATA1"))
{
    // Goes through a connection of its own, not through the session, so a value still being typed
    // does not show up here. The tests use this to tell what was typed from what was saved.
    QStringList values;
    auto db = Database::open(path, false, true, connect);
    // A failure comes back as a marker in the list, so the comparison in the test fails and prints
    // what went wrong. An empty list therefore means a table without records.
    if (!db)
        return {QStringLiteral("<no database>")};
    auto rs = db->openRecordset(QStringLiteral("SELECT * FROM [") + table + QStringLiteral("]"));
    if (!rs)
        return {QStringLiteral("<no table>")};
    // hasCurrent keeps an empty table from being read. Afterwards the loop ends when moveNext
    // fails or steps past the last record, so the last value is taken once.
    for (bool more = rs->hasCurrent(); more; more = rs->moveNext() && !rs->isEOF())
        values << rs->value(field).toString();
    return values;
}

QStringList fieldsInFile(const QString &path, const QString &connect, const QString &table)
{
    // For a dBASE table the path is the folder and the table is the file name with its extension.
    // For an own list the path is the file itself.
    auto db = Database::open(path, false, true, connect);
    auto rs
        = db ? db->openRecordset(QStringLiteral("SELECT * FROM [") + table + QStringLiteral("]")) : nullptr;
    // The result is the marker when either the database or the table failed to open.
    return rs ? rs->fieldNames() : QStringList {QStringLiteral("<unreadable>")};
}

// A copy of a fixture that the test may change.
QString copyFixture(const QTemporaryDir &dir, const QString &relative, const QString &folder)
{
    QDir().mkpath(dir.filePath(folder));
    // The copy keeps the file name, because lists made of two files find each other by name and
    // because dBASE uses the name as the table name.
    const QString target = dir.filePath(folder + QLatin1Char('/') + QFileInfo(relative).fileName());
    // QFile::copy refuses to overwrite, so a copy left by an earlier data row has to go first. The
    // two dBASE rows of sortStatements, for example, both copy into the folder "sort".
    QFile::remove(target);
    // A path that starts with a slash, such as those built from SOLBIT_TEST_DATA, is taken as it
    // is. Other paths are looked up below the shared fixtures. The caller gets an empty string
    // when copying fails.
    if (!QFile::copy(
            relative.startsWith(QLatin1Char('/')) ? relative : kFixtures + QLatin1Char('/') + relative,
            target))
        return QString();
    // The copy inherits the permissions of its source, so a write-protected fixture would give a
    // copy that refuses edits.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

} // namespace

// All cases share one temporary folder and the one list held by ListSource. They stay independent
// by using file or folder names of their own and by closing the list after each run.
class TstListManagerCore : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // It is handed over by pointer, so it is a member that lives as long as the test object and
    // not a local of initTestCase.
    FirstTableUi m_ui;

    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    // Runs once before the first case. Without the answers given by m_ui, opening a list that has
    // to ask for its table or its data source would get none.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        setListSourceUi(&m_ui);
        installListSource();
    }

    // Qt Test calls this after each case and after each data row, also when a check failed and the
    // function returned early. The sessions are locals of the cases, so they are gone by the time
    // the list is closed.
    void cleanup() { ListSource::instance().wlCloseDataList(); }

    // Each kind's statement for a sort choice, exactly, and the order the engine gives.
    void sortStatements_data()
    {
        // entry is an index into the session's sort list: 0 stands for input order, and the fields
        // follow from 1. For an own list 1 is 이름, while in the dBASE file 1 is code and 2 is name.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("entry");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("field"); // read from the first record
        QTest::addColumn<QString>("first");
        // The statements are compared to the letter, blanks included. Without a filter two blanks
        // stand between the table and ORDER BY, and a blank ends the statement.
        QTest::newRow("own list, 이름 descending")
            << "own"
            << "" << 1 << true << "Select * From [DATA1]  ORDER BY [이름] DESC "
            << "이름"
            << "홍길동";
        // Input order of an own list is sorting by 일련번호, here with no blank before ASC. The record
        // added first therefore comes first.
        QTest::newRow("own list, input order")
            << "own"
            << "" << 0 << false << "Select * From [DATA1]  ORDER BY [일련번호]ASC "
            << "이름"
            << "임꺽정";
        QTest::newRow("own list, input order descending")
            << "own"
            << "" << 0 << true << "Select * From [DATA1]  ORDER BY [일련번호]DESC "
            << "이름"
            << "전우치";
        // Two of the three records are in 부산. Of these 임꺽정 comes before 전우치 in ascending order, as
        // ㅇ sorts before ㅈ. The filter takes the place between the two blanks, together with
        // WHERE.
        QTest::newRow("own list with a filter")
            << "own"
            << "[주소] LIKE '*부산*'" << 1 << false
            << "Select * From [DATA1] WHERE [주소] LIKE '*부산*' ORDER BY [이름] ASC "
            << "이름"
            << "임꺽정";
        // A file of another program has no serial number to sort by, so input order leaves ORDER
        // BY out and the records come as the file holds them.
        QTest::newRow("dBASE, input order")
            << "dbase"
            << "" << 0 << false << "Select * From [skorea-provinces-2012.dbf] "
            << "name"
            << "제주특별자치도";
        QTest::newRow("dBASE, name") << "dbase"
                                     << "" << 2 << false
                                     << "Select * From [skorea-provinces-2012.dbf]  ORDER BY [name] ASC "
                                     << "name"
                                     << "강원도";
        // The statement uses the engine's field name FLD2, although the sort list offers the field
        // as 우편번호. The check at the end of sortStatements compares the titles.
        QTest::newRow("Avery, 우편번호 descending")
            << "avery"
            << "" << 2 << true << "Select * From [SAMPLE.AVD]  ORDER BY [FLD2] DESC "
            << "FLD1"
            << "임꺽정";
    }
    void sortStatements()
    {
        QFETCH(QString, kind);
        QFETCH(QString, filter);
        QFETCH(int, entry);
        QFETCH(bool, descending);
        QFETCH(QString, statement);
        QFETCH(QString, field);
        QFETCH(QString, first);
        // The rows of one kind reuse the same file name. openOwnList and copyFixture both remove
        // the old file, so each row starts from the same records.
        if (kind == QLatin1String("own")) {
            QVERIFY(openOwnList(path(QStringLiteral("sort.adb")),
                {{QStringLiteral("임꺽정"), true, 1, QStringLiteral("부산광역시 연제구")},
                    {QStringLiteral("홍길동"), true, 1, QStringLiteral("서울특별시 중구")},
                    {QStringLiteral("전우치"), true, 1, QStringLiteral("부산광역시 중구")}}));
        } else if (kind == QLatin1String("dbase")) {
            const QString dbf
                = copyFixture(m_dir, QStringLiteral("dbf/skorea-provinces-2012.dbf"), QStringLiteral("sort"));
            QVERIFY(ListSource::instance().wlOpenDataSource(dbf, 7));
        } else {
            // The list consists of two files. The .AXD has to lie beside the .AVD before that one
            // is opened.
            copyFixture(m_dir, QStringLiteral(SOLBIT_TEST_DATA "/lists/SAMPLE.AXD"), QStringLiteral("avery"));
            const QString avd = copyFixture(
                m_dir, QStringLiteral(SOLBIT_TEST_DATA "/lists/SAMPLE.AVD"), QStringLiteral("avery"));
            QVERIFY(ListSource::instance().wlOpenDataSource(avd, 1));
        }
        // Set on each row, even to an empty text, so a filter from the row before cannot slip into
        // the statement of this one.
        ListSource::instance().DataFilter = filter;
        ListManagerSession session;
        QVERIFY(session.open());
        // sortQuery only builds the text. applySort runs it and puts the session on the first
        // record of the new order, which the position and the value then confirm.
        QCOMPARE(session.sortQuery(entry, descending), statement);
        QVERIFY(session.applySort(entry, descending));
        QCOMPARE(session.position(), 0);
        QCOMPARE(session.value(field).toString(), first);
        if (kind == QLatin1String("avery"))
            QCOMPARE(session.sortEntries().mid(0, 3),
                (QStringList {
                    QStringLiteral("-입력순서-"), QStringLiteral("성명"), QStringLiteral("우편번호")}));
    }

    // A statement the engine refuses leaves the record set as it was, with its message.
    void refusedSortKeepsOrder()
    {
        // The records are stored as 나, 가, so the accepted ascending sort below puts 가 first. A
        // descending sort would put 나 first, and that makes it visible at the end which order is
        // in force.
        QVERIFY(openOwnList(path(QStringLiteral("refused.adb")),
            {{QStringLiteral("나"), true, 1, {}}, {QStringLiteral("가"), true, 1, {}}}));
        ListManagerSession session;
        QVERIFY(session.open());
        QVERIFY(session.applySort(1, false));
        // The doubled equals sign makes the next statement invalid. The filter is changed only
        // after the first sort has gone through.
        ListSource::instance().DataFilter = QStringLiteral("[이름] = = 'x'");
        // Messages raised while the sink exists are collected instead of being shown, and queued
        // answers are given to questions. Without it a message would have nobody to answer it.
        MessageSink sink;
        QVERIFY(!session.applySort(1, true));
        QCOMPARE(sink.count(), 1);
        QCOMPARE(sink.last().icon, MessageIcon::Critical);
        // The flag still tells the order of the last accepted sort, so what the window shows as
        // chosen matches the records.
        QVERIFY(!session.sortDescending());
        QCOMPARE(session.value(QStringLiteral("이름")).toString(), QStringLiteral("가"));
    }

    // An own list of an older version gets 인쇄매수 when the list manager opens it, and the
    // list the designer and printing read has it from then on.
    void oldListGetsPrintCount()
    {
        const QString file = path(QStringLiteral("old.adb"));
        // The last argument leaves 인쇄매수 out of the table. The next check makes sure it is really
        // absent before the session opens.
        QVERIFY(openOwnList(file, {{QStringLiteral("홍길동"), true, 1, {}}}, false));
        QCOMPARE(ListSource::instance().records()->fieldIndex(QStringLiteral("인쇄매수")), -1);
        ListManagerSession session;
        QVERIFY(session.open());
        QCOMPARE(session.printCountField(), QStringLiteral("인쇄매수"));
        // records() is asked again after the session has opened. A list that ListSource had kept
        // with the old structure would still give -1 here.
        QVERIFY(ListSource::instance().records()->fieldIndex(QStringLiteral("인쇄매수")) >= 0);
        // The field is added at the end, so the fields already in the file keep their positions.
        QVERIFY(fieldsInFile(file, QStringLiteral(";"), QStringLiteral("DATA1"))
                    .endsWith(QStringLiteral("인쇄매수")));
        // The records already there print once.
        QCOMPARE(columnInFile(file, QStringLiteral("인쇄매수")), QStringList {QStringLiteral("1")});
        // The form leaves out 일련번호, 인쇄선택 and 인쇄매수, although all three are in the file.
        QCOMPARE(session.formFields(), (QStringList {QStringLiteral("이름"), QStringLiteral("주소")}));
    }

    // Typing into a new record (form view): "NEW/" until it is left, saved then; a new
    // record left untouched is not kept; list view saves the empty record at once.
    void newRecordsAndCaption()
    {
        const QString file = path(QStringLiteral("new.adb"));
        QVERIFY(openOwnList(file, {}));
        ListManagerSession session;
        QVERIFY(session.open());
        QCOMPARE(session.recordCount(), 0);
        // The argument false is the form view: the record is begun but not written. The total in
        // the caption counts saved records only, hence "NEW/0" on an empty list.
        QVERIFY(session.newRecord(false));
        QCOMPARE(session.positionCaption(), QStringLiteral("NEW/0"));
        // A new record starts out marked for printing and with a count of 1, the same values that
        // Row uses as defaults.
        QCOMPARE(session.value(QStringLiteral("인쇄매수")).toInt(), 1);
        QVERIFY(session.value(QStringLiteral("인쇄선택")).toBool());
        QVERIFY(session.setValue(QStringLiteral("이름"), QStringLiteral("홍길동")));
        // Still empty, because the typed name is held by the session until the record is left.
        QCOMPARE(columnInFile(file, QStringLiteral("이름")), QStringList());
        // Leaving the record is what saves it. The move then lands on the record just saved, which
        // is now 1 of 1, and the defaults have been written along with the name.
        QVERIFY(session.moveFirst());
        QCOMPARE(session.positionCaption(), QStringLiteral("1/1"));
        QCOMPARE(columnInFile(file, QStringLiteral("이름")), QStringList {QStringLiteral("홍길동")});
        QCOMPARE(columnInFile(file, QStringLiteral("인쇄매수")), QStringList {QStringLiteral("1")});

        // Nothing is typed this time, so the move drops the record and the count stays at 1.
        QVERIFY(session.newRecord(false));
        QVERIFY(session.moveFirst());
        QCOMPARE(session.recordCount(), 1);

        // The argument true is the list view, where the empty record goes into the file at once.
        // That is why the caption already counts it as "NEW/2", unlike the form view above.
        // position counts from 0, so the second record is 1.
        QVERIFY(session.newRecord(true));
        QCOMPARE(session.positionCaption(), QStringLiteral("NEW/2"));
        QCOMPARE(session.position(), 1);
        QCOMPARE(columnInFile(file, QStringLiteral("이름")).size(), 2);
        QVERIFY(session.moveFirst());
        QCOMPARE(session.positionCaption(), QStringLiteral("1/2"));
    }

    // A copy keeps every value (selection and count too) under a new number; deleting
    // the last record makes the new last one current, deleting another the next one.
    void copyAndDelete()
    {
        const QString file = path(QStringLiteral("copy.adb"));
        // The first record has values that differ from the defaults, unselected and a count of 3,
        // so a copy filled with defaults would be noticed.
        QVERIFY(openOwnList(file,
            {{QStringLiteral("가"), false, 3, QStringLiteral("서울")}, {QStringLiteral("나"), true, 1, {}},
                {QStringLiteral("다"), true, 2, {}}}));
        ListManagerSession session;
        QVERIFY(session.open());
        // Read before copying, because copyRecord makes the copy the current record.
        const qint64 firstSerial = session.value(QStringLiteral("일련번호")).toLongLong();
        // The copy is appended and written at once: with three records before it, its position is
        // 3 and the caption is "NEW/4".
        QVERIFY(session.copyRecord());
        QCOMPARE(session.positionCaption(), QStringLiteral("NEW/4"));
        QCOMPARE(session.position(), 3);
        QCOMPARE(session.value(QStringLiteral("이름")).toString(), QStringLiteral("가"));
        QCOMPARE(session.value(QStringLiteral("주소")).toString(), QStringLiteral("서울"));
        QCOMPARE(session.value(QStringLiteral("인쇄선택")).toBool(), false);
        QCOMPARE(session.value(QStringLiteral("인쇄매수")).toInt(), 3);
        // 일련번호 is the one field that is not carried over. The copy gets a higher number and so
        // stays last in input order.
        QVERIFY(session.value(QStringLiteral("일련번호")).toLongLong() > firstSerial);
        QCOMPARE(columnInFile(file, QStringLiteral("이름")),
            (QStringList {
                QStringLiteral("가"), QStringLiteral("나"), QStringLiteral("다"), QStringLiteral("가")}));

        MessageSink sink;
        // The answer has to be queued before the call, because deleteRecord asks its question and
        // goes on with the answer before it returns.
        sink.queueAnswer(MessageButton::Cancel);
        // Cancel makes the call return false and leaves all four records in place.
        QVERIFY(!session.deleteRecord());
        QCOMPARE(sink.last().title, QStringLiteral("삭제확인"));
        QCOMPARE(sink.last().text, QStringLiteral("선택한 레코드를 삭제합니다."));
        QCOMPARE(session.recordCount(), 4);

        sink.queueAnswer(MessageButton::Ok);
        // With 가, 나, 다 left there is no next record, so the one before becomes current: 다, at 3 of
        // 3.
        QVERIFY(session.deleteRecord()); // the copy, the last record
        QCOMPARE(session.positionCaption(), QStringLiteral("3/3"));
        QCOMPARE(session.value(QStringLiteral("이름")).toString(), QStringLiteral("다"));
        QVERIFY(session.moveFirst());
        sink.queueAnswer(MessageButton::Ok);
        // Deleting 가 at the front lets 나 move up into its place, so the position stays at the
        // first of the two that are left.
        QVERIFY(session.deleteRecord());
        QCOMPARE(session.positionCaption(), QStringLiteral("1/2"));
        QCOMPARE(session.value(QStringLiteral("이름")).toString(), QStringLiteral("나"));
        QCOMPARE(columnInFile(file, QStringLiteral("이름")),
            (QStringList {QStringLiteral("나"), QStringLiteral("다")}));
    }

    // A value the field cannot hold: the save is refused with the message for that
    // field, the typed value stays, the record stays current and the file is as it
    // was; once the value is mended the save goes through.
    void refusedSaveKeepsTyping_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("mended");
        // The own list of this test is built with a name size of 20, so 21 letters are just one
        // too many.
        QTest::newRow("text longer than the field")
            << "own"
            << "이름" << QString(21, QLatin1Char('x')) << "'이름' 필드의 데이터  길이가 초과되었습니다."
            << "홍길순";
        // Text that is no number gives the message about the data type. The next row shows that a
        // number out of range gives the one about length.
        QTest::newRow("letters in the print count") << "own"
                                                    << "인쇄매수"
                                                    << "세 장"
                                                    << "'인쇄매수' 필드의 데이터 형식이 다릅니다."
                                                    << "3";
        // 40000 is a valid number but lies above 32767, the largest value of a two-byte integer.
        QTest::newRow("print count too big") << "own"
                                             << "인쇄매수"
                                             << "40000"
                                             << "'인쇄매수' 필드의 데이터  길이가 초과되었습니다."
                                             << "4";
        // 128 Hangul need 256 bytes of CP949 where the file's field has 254.
        QTest::newRow("dBASE field too short for the Korean code page")
            << "dbase"
            << "name" << QString(128, QChar(0xD55C)) << "'name' 필드의 데이터  길이가 초과되었습니다."
            << "제주도";
    }
    void refusedSaveKeepsTyping()
    {
        QFETCH(QString, kind);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, mended);
        QString file;
        QString connect = QStringLiteral(";");
        QString table = QStringLiteral("DATA1");
        // The last argument is the size of 이름, cut from 255 to 20. The second record is there so
        // that moveNext has somewhere to go.
        if (kind == QLatin1String("own")) {
            file = path(QStringLiteral("refuse.adb"));
            QVERIFY(openOwnList(file,
                {{QStringLiteral("홍길동"), true, 1, {}}, {QStringLiteral("임꺽정"), true, 1, {}}}, true,
                20));
        } else {
            file = copyFixture(
                m_dir, QStringLiteral("dbf/skorea-provinces-2012.dbf"), QStringLiteral("refuse"));
            QVERIFY(ListSource::instance().wlOpenDataSource(file, 7));
            // columnInFile needs these two to read a dBASE table: the connect string names the
            // format and the table is the file name.
            connect = QStringLiteral("dBASE III;");
            table = QFileInfo(file).fileName();
        }
        // Taken after the list was opened, so that only what the session does can change it. The
        // own list already has 인쇄매수, so opening the session has no field to add.
        const QByteArray before = fileHash(file);
        ListManagerSession session;
        QVERIFY(session.open());
        // setValue takes the unfit value without complaint. The value is checked when the record
        // is saved, here by moveNext.
        QVERIFY(session.setValue(field, typed));
        MessageSink sink;
        // The move saves first and gives up when the save fails, so the user is not taken away
        // from the record that needs mending.
        QVERIFY(!session.moveNext());
        QCOMPARE(sink.count(), 1);
        QCOMPARE(sink.last().text, message);
        QCOMPARE(session.position(), 0);
        QVERIFY(session.hasEdit());
        QCOMPARE(session.value(field).toString(), typed);
        QCOMPARE(fileHash(file), before);

        // Replacing the one value is enough, since the edit was still open. The message count
        // stays at 1, which shows that the second attempt raised nothing.
        QVERIFY(session.setValue(field, mended));
        QVERIFY(session.moveNext());
        QCOMPARE(sink.count(), 1);
        QCOMPARE(session.position(), 1);
        // An own list is opened by its file, a dBASE table by the folder that holds it.
        const QString dbPath = kind == QLatin1String("own") ? file : QFileInfo(file).absolutePath();
        QCOMPARE(columnInFile(dbPath, field, connect, table).value(0), mended);
    }

    // "전체 인쇄 표시" and "전체 인쇄 취소" mark every record of the file.
    void selectAll()
    {
        const QString file = path(QStringLiteral("all.adb"));
        // One record is unmarked and one is marked, so both calls have to change at least one
        // record and leave none behind.
        QVERIFY(
            openOwnList(file, {{QStringLiteral("가"), false, 1, {}}, {QStringLiteral("나"), true, 1, {}}}));
        ListManagerSession session;
        QVERIFY(session.open());
        // The marks are written to the file directly, with no move or save needed. The session's
        // current record has to show the new value too, or a later save could bring the old one
        // back.
        QVERIFY(session.setAllPrintSelection(true));
        QCOMPARE(columnInFile(file, QStringLiteral("인쇄선택")), (QStringList {"true", "true"}));
        QVERIFY(session.value(QStringLiteral("인쇄선택")).toBool());
        QVERIFY(session.setAllPrintSelection(false));
        QCOMPARE(columnInFile(file, QStringLiteral("인쇄선택")), (QStringList {"false", "false"}));
        QVERIFY(!session.value(QStringLiteral("인쇄선택")).toBool());
    }

    // Fields of an own list: a new text field at the end (also in the sort list and a
    // chosen grid field list), the refusals with their texts, and deleting one after the
    // question; the file has the new structure.
    void fieldsOfOwnList()
    {
        const QString file = path(QStringLiteral("fields.adb"));
        QVERIFY(openOwnList(file, {{QStringLiteral("홍길동"), true, 2, QStringLiteral("서울")}}));
        ListManagerSession session;
        QVERIFY(session.open());
        // A grid list is chosen beforehand so that the test can see addListField extend it. 전화
        // then follows 이름 in the grid, while 주소 stays out.
        session.setGridFieldList(QStringLiteral("이름"));
        MessageSink sink;
        // The name is trimmed before it is judged, so blanks count as no name. This is only a
        // warning, while a name already taken is critical.
        QVERIFY(!session.addListField(QStringLiteral("   ")));
        QCOMPARE(sink.last().icon, MessageIcon::Warning);
        QCOMPARE(sink.last().text,
            QStringLiteral("필드 이름을 입력하지 않거나 취소했습니다.\r\n필드를 추가할 수 없습니다."));
        // The form does not show 인쇄매수, yet the name is taken: the check covers the fields of the
        // table, not just those the user sees.
        QVERIFY(!session.addListField(QStringLiteral("인쇄매수")));
        QCOMPARE(sink.last().icon, MessageIcon::Critical);
        QCOMPARE(sink.last().text,
            QStringLiteral("이미 같은 이름의 필드가 있습니다.\r\n필드를 추가할 수 없습니다."));

        // The blanks around the name are dropped, and the field goes behind 인쇄매수, at the end of
        // the table.
        QVERIFY(session.addListField(QStringLiteral(" 전화 ")));
        QCOMPARE(fieldsInFile(file, QStringLiteral(";"), QStringLiteral("DATA1")),
            (QStringList {"일련번호", "인쇄선택", "이름", "주소", "인쇄매수", "전화"}));
        QVERIFY(session.sortEntries().contains(QStringLiteral("전화")));
        QCOMPARE(session.gridFields(), (QStringList {"이름", "전화"}));
        // The change of structure must not lose the current record. Its values can still be read,
        // and the new field can be filled in the same session.
        QCOMPARE(session.value(QStringLiteral("이름")).toString(), QStringLiteral("홍길동"));
        QVERIFY(ListSource::instance().records()->fieldIndex(QStringLiteral("전화")) >= 0);
        QVERIFY(session.setValue(QStringLiteral("전화"), QStringLiteral("010-0000-0001")));
        // Saves the record without leaving it. The value has to be in the file before the deletion
        // below, where it is checked again.
        QVERIFY(session.saveRecord());

        // The sink already holds the two refusals, so the question is counted from here.
        const int messages = sink.count();
        sink.queueAnswer(MessageButton::Cancel);
        QVERIFY(!session.deleteListField(QStringLiteral("주소")));
        QCOMPARE(sink.count(), messages + 1);
        QCOMPARE(sink.last().title, QStringLiteral("필드 삭제 확인"));
        QCOMPARE(sink.last().text, QStringLiteral("주소 필드를 삭제합니다."));
        QVERIFY(fieldsInFile(file, QStringLiteral(";"), QStringLiteral("DATA1"))
                    .contains(QStringLiteral("주소")));
        sink.queueAnswer(MessageButton::Ok);
        QVERIFY(session.deleteListField(QStringLiteral("주소")));
        // Only 주소 is gone, and the checks after this one show that the values have stayed with
        // their own fields: the count is still 2 and 전화 keeps its number.
        QCOMPARE(fieldsInFile(file, QStringLiteral(";"), QStringLiteral("DATA1")),
            (QStringList {"일련번호", "인쇄선택", "이름", "인쇄매수", "전화"}));
        QCOMPARE(columnInFile(file, QStringLiteral("전화")), QStringList {QStringLiteral("010-0000-0001")});
        QCOMPARE(columnInFile(file, QStringLiteral("인쇄매수")), QStringList {QStringLiteral("2")});
        QCOMPARE(session.formFields(), (QStringList {"이름", "전화"}));
    }

    // A dBASE file of another program, in CP949: a field added and given a value, and
    // one deleted, and the file reads back with that structure, its text still in
    // CP949. A name longer than the format's ten bytes is refused, not cut short.
    void fieldsOfDbaseCopy()
    {
        const QString file = copyFixture(
            m_dir, QStringLiteral("dbf/skorea-provinces-2012.dbf"), QStringLiteral("dbffields"));
        const QString folder = QFileInfo(file).absolutePath();
        const QString table = QFileInfo(file).fileName();
        const QString connect = QStringLiteral("dBASE III;");
        QVERIFY(ListSource::instance().wlOpenDataSource(file, 7));
        ListManagerSession session;
        QVERIFY(session.open());
        // The name has four Hangul, which take 8 bytes in CP949 and so fit the format's limit of
        // ten.
        QVERIFY(session.addListField(QStringLiteral("우편번호")));
        QVERIFY(session.setValue(QStringLiteral("우편번호"), QStringLiteral("690-700")));
        // Moving on writes the value, so the file can be read afresh below.
        QVERIFY(session.moveNext());
        QCOMPARE(fieldsInFile(folder, connect, table),
            (QStringList {"code", "name", "name_eng", "base_year", "우편번호"}));
        QCOMPARE(columnInFile(folder, QStringLiteral("우편번호"), connect, table).value(0),
            QStringLiteral("690-700"));
        QCOMPARE(columnInFile(folder, QStringLiteral("name"), connect, table).value(0),
            QStringLiteral("제주특별자치도"));
        // columnInFile returns decoded text and so cannot show which code page was written. The
        // raw bytes are searched for the encoded name and value instead.
        QByteArray bytes;
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            bytes = f.readAll();
        }
        QByteArray name, value;
        QVERIFY(ListText::encode(QStringLiteral("우편번호"), "CP949", &name));
        QVERIFY(ListText::encode(QStringLiteral("제주특별자치도"), "CP949", &value));
        // A dBASE header has 32 bytes plus 32 for each field, here 32 + 5 * 32 = 192. Looking only
        // at the first 32 * 7 = 224 bytes ties the name to the header and not to some record
        // further on.
        QVERIFY(bytes.left(32 * 7).contains(name));
        QVERIFY(bytes.contains(value));

        MessageSink sink;
        sink.queueAnswer(MessageButton::Ok);
        QVERIFY(session.deleteListField(QStringLiteral("name_eng")));
        QCOMPARE(
            fieldsInFile(folder, connect, table), (QStringList {"code", "name", "base_year", "우편번호"}));
        // All 17 records are still there after the field was removed.
        QCOMPARE(columnInFile(folder, QStringLiteral("name"), connect, table).size(), 17);
        QCOMPARE(columnInFile(folder, QStringLiteral("우편번호"), connect, table).value(0),
            QStringLiteral("690-700"));

        const QByteArray before = fileHash(file);
        // Seven Hangul take 14 bytes in CP949, four more than the format allows. The limit counts
        // bytes, so a name of seven Latin letters would fit.
        QVERIFY(!session.addListField(QStringLiteral("상세주소입력란")));
        QCOMPARE(sink.last().title, QStringLiteral("필드 추가"));
        QVERIFY(sink.last().text.contains(QStringLiteral("10바이트")));
        QCOMPARE(fileHash(file), before);
        // The refused field must not stay behind in the session either, or the window would offer
        // a field the file lacks.
        QVERIFY(!session.allFields().contains(QStringLiteral("상세주소입력란")));
    }

    // A CSV file in CP949: a field added, given a value and another deleted; the file
    // reads back with that header and its text still in CP949.
    void fieldsOfCsvCopy()
    {
        const QString file = copyFixture(
            m_dir, QStringLiteral("text/ours_korean_cp949_header.csv"), QStringLiteral("csvfields"));
        QVERIFY(ListSource::instance().wlOpenDataSource(file, 17));
        {
            // The inner block ends the session before the file is read, so nothing is still
            // waiting to be written.
            ListManagerSession session;
            QVERIFY(session.open());
            MessageSink sink;
            QVERIFY(session.addListField(QStringLiteral("담당자")));
            QVERIFY(session.setValue(QStringLiteral("담당자"), QStringLiteral("김선달")));
            // The value is saved by the move before the other field is deleted.
            QVERIFY(session.moveNext());
            sink.queueAnswer(MessageButton::Ok);
            QVERIFY(session.deleteListField(QStringLiteral("메모")));
            // The question about deleting is the only message. Adding the field and saving the
            // value passed without one.
            QCOMPARE(sink.count(), 1);
            session.handOver();
        }
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        const QString text = ListText::decode(bytes, "CP949");
        // Both kinds of line end are accepted, as the test is about the header, the values and the
        // code page.
        const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r?\n")));
        // The new field stands last in the header and 메모 is gone, while the other names keep their
        // order.
        QCOMPARE(lines.value(0), QStringLiteral("번호,이름,우편번호,주소,상세주소,전화번호,담당자"));
        // The postal code keeps its leading zero, so it went through the rewriting as text and not
        // as a number.
        QVERIFY2(lines.value(1).startsWith(QStringLiteral("1,홍길동,04524,")), qPrintable(lines.value(1)));
        QVERIFY2(lines.value(1).endsWith(QStringLiteral(",김선달")), qPrintable(lines.value(1)));
    }

    // Lists of other programs that keep edits: a value typed into a text field and a
    // record added in the input form reach the file when the user leaves them, and the
    // file, opened afresh, shows both.
    void editsReachTheFile_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<int>("dbType");
        QTest::addColumn<QString>("typed");
        // The first value is Korean, so the CSV row also covers encoding.
        QTest::newRow("CSV in CP949") << "text/ours_korean_cp949_header.csv" << 17 << "김삿갓";
        QTest::newRow("FoxPro") << "dbf/dbase_f5.dbf" << 15 << "Edited";
        QTest::newRow("Paradox 4") << "paradox/AREACODE_px40.DB" << 11 << "Edited";
        QTest::newRow("Avery") << SOLBIT_TEST_DATA "/lists/SAMPLE.AVD" << 1 << "Edited";
        // There is no fixture for this row. The test builds the database itself and leaves the
        // path empty when it opens the list.
        QTest::newRow("ODBC table with a key") << "" << 18 << "전우치";
    }
    void editsReachTheFile()
    {
        QFETCH(QString, fixture);
        QFETCH(int, dbType);
        QFETCH(QString, typed);
        // One folder for each type keeps the rows apart, for instance 15 in "edits-15".
        const QString folder = QStringLiteral("edits-%1").arg(dbType);
        if (dbType == 1)
            copyFixture(m_dir, QStringLiteral(SOLBIT_TEST_DATA "/lists/SAMPLE.AXD"), folder);
        // Replaces the last three letters, so dbase_f5.dbf gives dbase_f5.fpt, the memo file. It
        // has to lie beside the table before the table is opened.
        if (fixture.endsWith(QLatin1String(".dbf")))
            copyFixture(m_dir, fixture.left(fixture.size() - 3) + QStringLiteral("fpt"), folder);
        QString file;
        if (dbType == 18) {
            // A SQLite file behind unixODBC's SQLite driver.
            QDir().mkpath(m_dir.filePath(folder));
            file = m_dir.filePath(folder + QStringLiteral("/people.db"));
            sqlite3 *db = nullptr;
            QCOMPARE(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
            // The primary key is what the row is about: it identifies the record that an edit
            // belongs to. Two records are needed because the test moves on from the first.
            QCOMPARE(sqlite3_exec(db,
                         "CREATE TABLE people(id INTEGER PRIMARY KEY, 이름 VARCHAR(50));"
                         "INSERT INTO people VALUES(1,'홍길동'),(2,'임꺽정');",
                         nullptr, nullptr, nullptr),
                SQLITE_OK);
            sqlite3_close(db);
            // unixODBC looks in two files: odbcinst.ini maps the driver name to its library, and
            // odbc.ini maps the data source to a driver and a database.
            QFile ini(m_dir.filePath(folder + QStringLiteral("/odbcinst.ini")));
            QVERIFY(ini.open(QIODevice::WriteOnly));
            ini.write("[SQLite3]\nDriver=libsqlite3odbc.so\n");
            // Closing flushes the text to disk, where the driver manager will read it.
            ini.close();
            QFile sources(m_dir.filePath(folder + QStringLiteral("/odbc.ini")));
            QVERIFY(sources.open(QIODevice::WriteOnly));
            sources.write("[SolbitEdits]\nDriver=SQLite3\nDatabase=" + file.toUtf8() + "\n");
            sources.close();
            // ODBCSYSINI names the folder of odbcinst.ini, while ODBCINI names the odbc.ini file
            // itself. Both are set before the list is opened, so the source is found without
            // touching the machine's own settings.
            qputenv("ODBCSYSINI", QFile::encodeName(m_dir.filePath(folder)));
            qputenv("ODBCINI", QFile::encodeName(sources.fileName()));
            // With an empty path the list asks for its data source, and m_ui answers with this
            // name.
            m_ui.dsn = QStringLiteral("SolbitEdits");
        } else {
            file = copyFixture(m_dir, fixture, folder);
        }
        QVERIFY(!file.isEmpty());
        QVERIFY(ListSource::instance().wlOpenDataSource(dbType == 18 ? QString() : file, dbType));
        const QByteArray before = fileHash(file);
        QString field;
        int count = 0;
        {
            ListManagerSession session;
            QVERIFY(session.open());
            QVERIFY(session.canEdit());
            count = session.recordCount();
            // With a single record moveNext would have nowhere to go after saving.
            QVERIFY(count > 1);
            // The first text field that holds the value.
            for (const QString &name : session.formFields()) {
                // Takes the first text field that is wide enough and keeps it, as the later ones
                // fail the isEmpty test. A size of 0 means no limit. Otherwise two bytes are
                // allowed for each letter, so "Edited" needs a field of at least 12.
                const FieldDef def = session.records()->fieldDef(session.records()->fieldIndex(name));
                if (field.isEmpty() && def.type == FieldType::Text
                    && (def.size == 0 || def.size >= 2 * typed.size()))
                    field = name;
            }
            QVERIFY(!field.isEmpty());
            MessageSink sink;
            QVERIFY(session.setValue(field, typed));
            QCOMPARE(fileHash(file), before); // kept beside the record until it is left
            // This move writes the first edit, and moveFirst further down writes the new record.
            QVERIFY(session.moveNext());
            QVERIFY(fileHash(file) != before);
            QVERIFY(session.newRecord(false));
            QVERIFY(session.setValue(field, typed + QStringLiteral("2")));
            // The keys 1 and 2 are taken by the records inserted above, so 3 is free.
            if (dbType == 18) // the source's key is the user's to give
                QVERIFY(session.setValue(QStringLiteral("id"), QStringLiteral("3")));
            QVERIFY(session.moveFirst());
            // Neither save raised a message, and the new record is counted once it has been left.
            QCOMPARE(sink.count(), 0);
            QCOMPARE(session.recordCount(), count + 1);
            session.handOver();
        }
        // Closing and opening again makes the list read the file afresh, so values the session
        // merely remembered would be missing here.
        ListSource::instance().wlCloseDataList();
        QVERIFY(ListSource::instance().wlOpenDataSource(dbType == 18 ? QString() : file, dbType));
        Recordset *records = ListSource::instance().records();
        QVERIFY(records);
        QStringList values;
        // Trimmed because fixed-width formats can pad a text with blanks, which would make
        // contains miss it.
        for (bool more = records->hasCurrent(); more; more = records->moveNext() && !records->isEOF())
            values << records->value(field).toString().trimmed();
        // A keyed Paradox table keeps its records in key order.
        QCOMPARE(values.size(), count + 1);
        QVERIFY2(values.contains(typed) && values.contains(typed + QStringLiteral("2")),
            qPrintable(values.join(QLatin1Char('|'))));
        // The settings apply to the whole process, so they are taken back before other rows and
        // cases run.
        if (dbType == 18) {
            qunsetenv("ODBCSYSINI");
            qunsetenv("ODBCINI");
        }
    }

    // Kinds whose fields cannot change say so and leave the file alone; kinds that keep
    // no edits refuse every edit with the read-only message and leave the file alone.
    void kindsThatRefuse_data()
    {
        // reason is a word the refusal must contain, so the message names the kind of list at
        // hand. editable tells whether records can be changed even though the fields cannot.
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<int>("dbType");
        QTest::addColumn<bool>("editable");
        QTest::addColumn<QString>("reason");
        QTest::newRow("Paradox") << "paradox/CUSTOMER_px30.DB" << 10 << true << "Paradox";
        QTest::newRow("Avery") << SOLBIT_TEST_DATA "/lists/SAMPLE.AVD" << 1 << true << "에버리";
        QTest::newRow("Excel") << "xls/testEXCEL_5.xls" << 5 << false << "엑셀";
        QTest::newRow("HTML") << "html/ours_korean_addresses.html" << 16 << false << "HTML";
        QTest::newRow("Access") << "mdb/testV1997.mdb" << 2 << false << "엑세스";
    }
    void kindsThatRefuse()
    {
        QFETCH(QString, fixture);
        QFETCH(int, dbType);
        QFETCH(bool, editable);
        QFETCH(QString, reason);
        // The prefix differs from the one in editsReachTheFile, so types used by both tests, such
        // as 1, get separate copies.
        const QString folder = QStringLiteral("refuse-%1").arg(dbType);
        if (dbType == 1)
            copyFixture(m_dir, QStringLiteral(SOLBIT_TEST_DATA "/lists/SAMPLE.AXD"), folder);
        const QString file = copyFixture(m_dir, fixture, folder);
        QVERIFY(!file.isEmpty());
        QVERIFY(ListSource::instance().wlOpenDataSource(file, dbType));
        const QByteArray before = fileHash(file);
        ListManagerSession session;
        QVERIFY(session.open());
        // Editing records and changing fields are separate abilities: the first two rows allow the
        // one and still refuse the other.
        QCOMPARE(session.canEdit(), editable);
        MessageSink sink;
        QVERIFY(!session.addListField(QStringLiteral("새필드")));
        QCOMPARE(sink.count(), 1);
        QVERIFY2(sink.last().text.contains(reason), qPrintable(sink.last().text));
        if (!editable) {
            // For these kinds the refusal of a new field is the same read-only message that each
            // edit gets.
            QCOMPARE(sink.last().text, ListSource::instance().readOnlyMessage());
            QVERIFY(!session.setValue(session.formFields().value(0), QStringLiteral("고침")));
            QVERIFY(!session.newRecord(false));
            // No answer is queued, because a list that keeps no edits refuses before the question
            // about deleting comes up.
            QVERIFY(!session.deleteRecord());
            // One message from addListField and one from each of the three attempts above.
            QCOMPARE(sink.count(), 4);
            for (const Message &m : sink.messages())
                QCOMPARE(m.text, ListSource::instance().readOnlyMessage());
            QVERIFY(!session.hasEdit());
        }
        QCOMPARE(fileHash(file), before);
    }

    // The grid reads rows where it is asked, shows the engine's order and the record
    // being edited as typed, and an edit reaches the file when its row is left.
    void gridModel()
    {
        const QString file = path(QStringLiteral("grid.adb"));
        QList<Row> rows;
        // The numbers are padded to four digits, so sorting by name gives the same order as
        // sorting by number. Records with an even number are marked for printing, which the check
        // boxes below rely on.
        for (int i = 0; i < 1000; ++i)
            rows << Row {QStringLiteral("이름%1").arg(i, 4, 10, QLatin1Char('0')), i % 2 == 0, 1, {}};
        QVERIFY(openOwnList(file, rows));
        ListManagerSession session;
        QVERIFY(session.open());
        RecordTableModel model(&session);
        model.setColumns(session.gridFields());
        QCOMPARE(model.columns(), (QStringList {"이름", "주소"}));
        QCOMPARE(model.rowCount(), 1000);
        // The last row is asked for before row 10, so the model has to find a row by its number
        // and cannot count on being read from top to bottom.
        QCOMPARE(model.data(model.index(999, 0)).toString(), QStringLiteral("이름0999"));
        QCOMPARE(model.data(model.index(10, 0)).toString(), QStringLiteral("이름0010"));

        // From here on row n shows record 999 - n. The model follows the session's new order
        // without being given its columns again.
        QVERIFY(session.applySort(1, true));
        QCOMPARE(model.rowCount(), 1000);
        QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("이름0999"));
        QCOMPARE(model.data(model.index(999, 0)).toString(), QStringLiteral("이름0000"));

        // Editing a cell makes its row the session's current record. Row 5 is 이름0994, since 999 -
        // 5 = 994.
        QVERIFY(model.setData(model.index(5, 1), QStringLiteral("부산")));
        QCOMPARE(session.position(), 5);
        QCOMPARE(model.data(model.index(5, 1)).toString(), QStringLiteral("부산"));
        // columnInFile reads in the file's own order, so the record is found at index 994 and not
        // at 5. It is still empty because row 5 has not been left.
        QCOMPARE(columnInFile(file, QStringLiteral("주소")).value(994), QString());
        QVERIFY(session.moveTo(6));
        QCOMPARE(columnInFile(file, QStringLiteral("주소")).value(994), QStringLiteral("부산"));

        // Choosing the selection field shows it as a check box.
        session.setGridFieldList(QStringLiteral("인쇄선택,이름"));
        // The model keeps its own columns, so it has to be told after the field list has changed.
        // The selection is now column 0 and the name column 1.
        model.setColumns(session.gridFields());
        QVERIFY(model.flags(model.index(0, 0)) & Qt::ItemIsUserCheckable);
        QCOMPARE(model.data(model.index(0, 0), Qt::CheckStateRole).toInt(), int(Qt::Unchecked)); // 이름0999
        // Row 1 is 이름0998, an even number, so it is marked. Row 0 is 이름0999, which is odd.
        QCOMPARE(model.data(model.index(1, 0), Qt::CheckStateRole).toInt(), int(Qt::Checked));

        MessageSink sink;
        sink.queueAnswer(MessageButton::Ok);
        QVERIFY(session.moveTo(3));
        // Row 3 was 이름0996. With it gone the rows below move up, so row 3 now shows 이름0995 and the
        // model counts 999 rows.
        QVERIFY(session.deleteRecord());
        QCOMPARE(model.rowCount(), 999);
        QCOMPARE(model.data(model.index(3, 1)).toString(), QStringLiteral("이름0995"));
    }

    // Closing hands the window's order over: the list the designer and printing read
    // walks in it.
    void handOverKeepsOrder()
    {
        QVERIFY(openOwnList(path(QStringLiteral("handover.adb")),
            {{QStringLiteral("나"), true, 1, {}}, {QStringLiteral("가"), true, 1, {}},
                {QStringLiteral("다"), true, 1, {}}}));
        ListManagerSession session;
        QVERIFY(session.open());
        QVERIFY(session.applySort(1, true));
        // Leaves the session on the last record on purpose. The walk below starts at the current
        // record without going to the first, so it finds all three names only if handOver puts the
        // list back at its start.
        QVERIFY(session.moveLast());
        session.handOver();
        // After handing over the session is closed, and the list is read through ListSource.
        QVERIFY(!session.isOpen());
        Recordset *records = ListSource::instance().records();
        QStringList order;
        for (bool more = records->hasCurrent(); more; more = records->moveNext() && !records->isEOF())
            order << records->value(QStringLiteral("이름")).toString();
        QCOMPARE(order, (QStringList {"다", "나", "가"}));
    }

    // The new-list dialog's rules, and the file question: No asks again, Yes takes the
    // path, Cancel gives up.
    void newListRules()
    {
        NewListFields fields;
        MessageSink sink;
        // A blank name is passed over without a message, unlike in addListField of the session,
        // which warns.
        QCOMPARE(fields.add(QStringLiteral("  ")), NewListFields::Added::Nothing);
        // 인쇄선택 is reserved for the program, so the name is refused with a message. 인쇄매수 is
        // accepted further down.
        QCOMPARE(fields.add(QStringLiteral("인쇄선택")), NewListFields::Added::Refused);
        QCOMPARE(sink.last().text,
            QStringLiteral("인쇄선택는(은) 내부에서 사용하는 필드명입니다.\r\n다른 필드 이름을 입력하세요"));
        QCOMPARE(sink.last().icon, MessageIcon::Critical);
        QCOMPARE(fields.add(QStringLiteral(" 이름 ")), NewListFields::Added::Added);
        // The first name was trimmed when it was added, so this one counts as the same. It is
        // reported in the return value only, and the list is left alone.
        QCOMPARE(fields.add(QStringLiteral("이름")), NewListFields::Added::AlreadyThere);
        QCOMPARE(fields.add(QStringLiteral("주소")), NewListFields::Added::Added);
        QCOMPARE(fields.add(QStringLiteral("인쇄매수")), NewListFields::Added::Added);
        // The first entry cannot go up and the last of the three, index 2, cannot go down. Both
        // calls return false and change nothing.
        QVERIFY(!fields.moveUp(0));
        QVERIFY(!fields.moveDown(2));
        QVERIFY(fields.moveUp(1));
        QCOMPARE(fields.names(), (QStringList {"주소", "이름", "인쇄매수"}));
        QVERIFY(fields.remove(2));
        QCOMPARE(fields.entries().value(0).type, 10);
        // The reserved name caused the one message. Blank and repeated names caused none.
        QCOMPARE(sink.count(), 1);

        const QString existing = path(QStringLiteral("exists.adb"));
        QFile touch(existing);
        QVERIFY(touch.open(QIODevice::WriteOnly));
        // An empty file is enough, as the question depends only on whether the path is taken.
        touch.close();
        QStringList asked;
        newListUi().askNewFile = [&](const ListSourceUi::FileRequest &request) {
            asked << request.title;
            return existing;
        };
        // Answers are used in the order they are queued: No leads back to the file question, and
        // Yes then accepts the same path. That makes two requests in asked.
        sink.queueAnswer(MessageButton::No);
        sink.queueAnswer(MessageButton::Yes);
        QCOMPARE(wlGetNewDataFileName(), existing);
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked.value(0), QStringLiteral("새 목록 파일 만들기"));
        QCOMPARE(sink.last().title, QStringLiteral("새 데이타 파일 만들기 확인"));
        QCOMPARE(sink.last().text, QStringLiteral("기존의 파일을 덮어 씁니다."));
        // Cancel ends the whole choice with an empty path instead of asking for another file.
        sink.queueAnswer(MessageButton::Cancel);
        QCOMPARE(wlGetNewDataFileName(), QString());
        // The function refers to locals of this test, so it must be taken out before they go out
        // of scope.
        newListUi().askNewFile = nullptr;
    }
};

// Creates a QCoreApplication without the GUI part, so the tests run on a machine with no display.
// The .moc file is included below because a class with Q_OBJECT is defined in this source file and
// not in a header.
QTEST_GUILESS_MAIN(TstListManagerCore)
#include "tst_listmanagercore.moc"
