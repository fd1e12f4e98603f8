// Export from the list manager: the records the window shows (its filter and order)
// through its own menu entry, dialog and messages, into an own list, an Access file and
// a text file; print selection and counts carried over and serial numbers given afresh;
// a dBASE list without a selection; the memo line of the text file; every value read
// back through the program's own readers (and an Access file through mdbtools and
// mdb-reader too); the Access table's name asked for, an empty or refused name writing
// nothing; a failed export that leaves the earlier file; the dialog's entries and the
// questions before writing.
#include "../common/accessreaders.h"
#include "../common/isolatedmain.h"
#include "../common/modalwindow.h"
#include "../common/smallfilesystem.h"
#include "document/engine/database.h"
#include "document/engine/recordset.h"
#include "listdata/listsource.h"
#include "listdata/listtext.h"
#include "listmanager/frmdatainput.h"
#include "listmanager/listexport.h"
#include "programparts.h"
#include "shell/appfolder.h"
#include "shell/message.h"
#include "shell/settings.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QJsonArray>
#include <QLineEdit>
#include <QStandardItemModel>

#include <memory>
#include <optional>

namespace {

const QString kFixtures = QStringLiteral(SOLBIT_SHARED_FIXTURES "/lists");
const QString kCsvConnect = QStringLiteral("Text;Format = CSVDelimited;ColNameHeader =True");

struct Field
{
    QString name;
    FieldType type = FieldType::Text;
    int size = 50;
};

// An own list: 일련번호, 인쇄선택 (a new list's), then the fields; rows by field name
// (a missing name stays null).
bool writeOwnList(const QString &path, const QList<Field> &fields, const QList<QVariantMap> &rows)
{
    QFile::remove(path);
    auto db = Database::create(path, ListSource::listLocale());
    if (!db)
        return false;
    QList<FieldDef> defs;
    for (const Field &f : fields) {
        FieldDef d;
        d.name = f.name;
        d.type = f.type;
        d.size = f.size;
        defs << d;
    }
    if (!db->createTable(ListSource::ownListTable(defs)))
        return false;
    auto rs = db->openRecordset(QStringLiteral("DATA1"), RecordsetType::Table);
    db->beginTrans();
    for (const QVariantMap &row : rows) {
        if (!rs->addNew())
            return false;
        for (auto it = row.constBegin(); it != row.constEnd(); ++it)
            if (!rs->setValue(it.key(), it.value()))
                return false;
        if (!rs->update())
            return false;
    }
    db->commitTrans();
    return true;
}

// Every record of a table, by field name, in the file's order (own and Access files,
// through the engine) or the text's (text files, read by the program's text-list reader).
QList<QVariantMap> readRows(
    const QString &path, QStringList *fields = nullptr, const QString &table = QStringLiteral("DATA1"))
{
    const bool text = ListExport::kindForPath(path) == int(ListExport::Kind::Text);
    const QFileInfo info(path);
    auto db = text ? Database::open(info.absolutePath(), false, true, kCsvConnect)
                   : Database::open(path, false, true, QStringLiteral(";"));
    if (!db)
        return {};
    auto rs = db->openRecordset(QStringLiteral("SELECT * FROM [") + (text ? info.fileName() : table) + ']');
    if (!rs)
        return {};
    if (fields)
        *fields = rs->fieldNames();
    QList<QVariantMap> rows;
    for (bool more = rs->hasCurrent(); more; more = rs->moveNext() && !rs->isEOF()) {
        QVariantMap row;
        for (int i = 0; i < rs->fieldCount(); ++i)
            row.insert(rs->fieldDef(i).name, rs->value(i));
        rows << row;
    }
    return rows;
}

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList column(const QList<QVariantMap> &rows, const QString &field)
{
    QStringList values;
    for (const QVariantMap &row : rows)
        values << row.value(field).toString();
    return values;
}

// Answers the save dialog each time it opens: look at it, then type the next path and
// press Enter (an empty path cancels). The watch for the next opening is armed first.
void answerFileDialogs(
    const std::shared_ptr<QStringList> &paths, const std::function<void(QFileDialog *)> &look)
{
    whenModal<QFileDialog>(
        [paths, look](QFileDialog *dialog) {
            if (look)
                look(dialog);
            const QString next = paths->isEmpty() ? QString() : paths->takeFirst();
            if (!paths->isEmpty())
                answerFileDialogs(paths, look);
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (next.isEmpty() || !name) {
                dialog->reject();
                return;
            }
            name->setText(next);
            QTest::keyClick(name, Qt::Key_Return);
        },
        nullptr, 60000);
}

// Answers the table-name box of an Access export: its title, text and proposal go to
// *asked; a null answer cancels it.
std::shared_ptr<ModalWatch> answerTableName(const QString &answer, QString *asked = nullptr)
{
    return whenModal<QInputDialog>(
        [answer, asked](QInputDialog *box) {
            if (asked)
                *asked = box->windowTitle() + QLatin1Char('|') + box->labelText() + QLatin1Char('|')
                    + box->textValue();
            if (answer.isNull()) {
                box->reject();
                return;
            }
            box->setTextValue(answer);
            box->accept();
        },
        nullptr, 60000);
}

bool isAccess(const QString &path)
{
    return ListExport::kindForPath(path) == int(ListExport::Kind::Access);
}

} // namespace

class TstListExport : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    AccessReaders::MdbReader m_mdbReader {m_dir.filePath(QStringLiteral("mdb-reader"))};

    QString path(const QString &name) const { return m_dir.filePath(name); }

    frmDataInput *showListManager()
    {
        Setting::setDataFormMode(QStringLiteral("1"));
        ListSource::instance().wlShowDataInput();
        frmDataInput *w = listManagerWindow();
        if (w) {
            w->show();
            if (!QTest::qWaitForWindowExposed(w))
                return nullptr;
        }
        return w;
    }

    // The list manager's export of its record set into out through the menu entry and
    // the dialog (an Access file's table keeps the proposed name); the messages it gave.
    QList<Message> exportThroughWindow(
        frmDataInput *w, const QString &out, QStringList *captions = nullptr, QString *tableBox = nullptr)
    {
        MessageSink sink;
        if (captions)
            sink.setObserver([w, captions](const Message &) { *captions << w->windowTitle(); });
        answerFileDialogs(std::make_shared<QStringList>(QStringList {out}), {});
        std::shared_ptr<ModalWatch> box;
        if (isAccess(out))
            box = answerTableName(QStringLiteral("DATA1"), tableBox);
        w->mnuExport->trigger();
        if (box && !box->seen)
            return {};
        return sink.messages();
    }

    // The Access file of valuesReadBack as mdbtools and mdb-reader see it: one table
    // DATA1 of 이름 (text 50), 메모 (memo) and 번호 (long), and every value. mdbtools'
    // programs print an empty text as Null; mdb-reader tells the two apart.
    void accessReadersAgree(const QString &out, const QList<QVariantMap> &rows)
    {
        const QStringList fields {QStringLiteral("이름"), QStringLiteral("메모"), QStringLiteral("번호")};
        int exit = -1;
        QCOMPARE(AccessReaders::runTool(QStringLiteral("mdb-tables"), {"-1", out}, &exit).trimmed(),
            QStringLiteral("DATA1"));
        const QString schema = AccessReaders::runTool(
            QStringLiteral("mdb-schema"), {"-T", QStringLiteral("DATA1"), out, "access"}, &exit);
        QCOMPARE(exit, 0);
        const QStringList types {
            QStringLiteral("Text (50)"), QStringLiteral("Memo/Hyperlink"), QStringLiteral("Long Integer")};
        for (int f = 0; f < fields.size(); ++f) {
            const QRegularExpression line(
                QStringLiteral("\\[%1\\]\\s+%2")
                    .arg(QRegularExpression::escape(fields.at(f)), QRegularExpression::escape(types.at(f))));
            QVERIFY2(
                line.match(schema).hasMatch(), qPrintable(fields.at(f) + QStringLiteral(" in:\n") + schema));
        }
        const QList<QVariantList> exported = AccessReaders::mdbExport(out, QStringLiteral("DATA1"), &exit);
        QCOMPARE(exit, 0);
        QCOMPARE(exported.size(), rows.size() + 1);
        QCOMPARE(exported.first(), (QVariantList {fields.at(0), fields.at(1), fields.at(2)}));
        for (int i = 0; i < rows.size(); ++i)
            for (int f = 0; f < fields.size(); ++f) {
                const QVariant was = rows.at(i).value(fields.at(f));
                const QVariant now = exported.at(i + 1).value(f);
                const bool emptyText = was.isValid() && was.toString().isEmpty();
                // mdbtools converts the text as UCS-2, so each half of a character
                // outside the BMP (an emoji) comes out as "?"; the others read it whole.
                QString shown = was.toString();
                for (QChar &c : shown)
                    if (c.isSurrogate())
                        c = QLatin1Char('?');
                QVERIFY2(emptyText ? now.isNull() : (now.isNull() == was.isNull() && now.toString() == shown),
                    qPrintable(QStringLiteral("mdb-export %1 %2: [%3] became [%4]")
                                   .arg(i)
                                   .arg(fields.at(f), was.toString(), now.toString())));
            }

        if (!m_mdbReader.missing().isEmpty()) {
            qWarning() << "mdb-reader not run:" << m_mdbReader.missing();
            return;
        }
        QString error;
        const QJsonObject read = m_mdbReader.read(out, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(read.value("tables").toArray().toVariantList(), QVariantList {QStringLiteral("DATA1")});
        QStringList columns;
        for (const QJsonValue &c : read.value("columns").toArray())
            columns << QStringLiteral("%1 %2 %3")
                           .arg(c.toObject().value("name").toString(), c.toObject().value("type").toString())
                           .arg(c.toObject().value("size").toInt());
        // Text sizes in bytes of UTF-16.
        QCOMPARE(columns,
            (QStringList {QStringLiteral("이름 text 100"), QStringLiteral("메모 memo 0"),
                QStringLiteral("번호 long 4")}));
        const QJsonArray back = read.value("rows").toArray();
        QCOMPARE(back.size(), rows.size());
        for (int i = 0; i < rows.size(); ++i)
            for (int f = 0; f < fields.size(); ++f) {
                const QVariant was = rows.at(i).value(fields.at(f));
                const QJsonValue now = back.at(i).toArray().at(f);
                QVERIFY2(now.isNull() == was.isNull() && now.toVariant().toString() == was.toString(),
                    qPrintable(QStringLiteral("mdb-reader %1 %2: [%3] became [%4]")
                                   .arg(i)
                                   .arg(fields.at(f), was.toString(), now.toVariant().toString())));
            }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        setAppFolder(QStringLiteral(SOLBIT_BUILD_DIR));
        installProgramParts();
        QApplication::setQuitOnLastWindowClosed(false);
    }

    void cleanup()
    {
        if (frmDataInput *w = listManagerWindow()) {
            w->close();
            QTRY_VERIFY(!listManagerWindow());
        }
        ListSource::instance().wlCloseDataList();
        ListSource::instance().DataFilter.clear();
    }

    // Ten records, three of them in 부산, the window filtered to those and sorted by name
    // descending, standing on the second: F12 writes exactly the three in that order,
    // the caption counts them, the message says 3, and the window stays on its record.
    void filteredRecordsInWindowOrder_data()
    {
        QTest::addColumn<QString>("output");
        QTest::newRow("own list") << "filtered.adb";
        QTest::newRow("Access, Korean file name") << "부산 명단 (3건).mdb";
        QTest::newRow("text") << "filtered.csv";
    }
    void filteredRecordsInWindowOrder()
    {
        QFETCH(QString, output);
        const QStringList names {QStringLiteral("가희"), QStringLiteral("나래"), QStringLiteral("다솜"),
            QStringLiteral("라온"), QStringLiteral("마루"), QStringLiteral("바다"), QStringLiteral("사랑"),
            QStringLiteral("아라"), QStringLiteral("자람"), QStringLiteral("하늘")};
        QList<QVariantMap> rows;
        for (int i = 0; i < names.size(); ++i)
            rows << QVariantMap {{QStringLiteral("이름"), names.at(i)},
                {QStringLiteral("주소"),
                    i % 3 == 1 ? QStringLiteral("부산광역시 연제구") : QStringLiteral("서울특별시 중구")}};
        const QString list = path(QStringLiteral("ten.adb"));
        QVERIFY(writeOwnList(list, {{QStringLiteral("이름")}, {QStringLiteral("주소")}}, rows));
        QVERIFY(ListSource::instance().wlOpenDataSource(list, 0));
        ListSource::instance().DataFilter = QStringLiteral("[주소] LIKE '*부산*'");
        frmDataInput *w = showListManager();
        QVERIFY(w);
        QVERIFY(w->mnuExport->isEnabled());
        QCOMPARE(w->mnuExport->shortcut(), QKeySequence(Qt::Key_F12));
        ListManagerSession &session = w->session();
        QVERIFY(session.applySort(int(session.sortEntries().indexOf(QStringLiteral("이름"))), true));
        QCOMPARE(session.recordCount(), 3);
        QVERIFY(session.moveTo(1));
        const QString caption = w->windowTitle();

        const QString out = path(output);
        QFile::remove(out);
        QStringList captions;
        QString tableBox;
        const QList<Message> messages = exportThroughWindow(w, out, &captions, &tableBox);
        if (isAccess(out))
            QCOMPARE(
                tableBox, QStringLiteral("테이블 이름 입력|테이블 이름을 입력해 주시기 바랍니다.|DATA1"));
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().text, QStringLiteral("3개의 데이타를 내보냈습니다."));
        QCOMPARE(captions, QStringList {QStringLiteral("3중 3개를 내보냄")});
        QCOMPARE(w->windowTitle(), caption);
        QCOMPARE(session.position(), 1);
        QCOMPARE(session.value(QStringLiteral("이름")).toString(), QStringLiteral("마루"));

        const QStringList expected {QStringLiteral("아라"), QStringLiteral("마루"), QStringLiteral("나래")};
        QStringList fields;
        QCOMPARE(column(readRows(out, &fields), QStringLiteral("이름")), expected);
        if (!isAccess(out))
            return;
        // Only the copied fields; mdbtools reads the same file.
        QCOMPARE(fields, (QStringList {QStringLiteral("이름"), QStringLiteral("주소")}));
        int exit = -1;
        const QList<QVariantList> exported = AccessReaders::mdbExport(out, QStringLiteral("DATA1"), &exit);
        QCOMPARE(exit, 0);
        QStringList exportedNames;
        for (const QVariantList &row : exported)
            exportedNames << row.value(0).toString();
        QCOMPARE(exportedNames, QStringList {QStringLiteral("이름")} + expected);
    }

    // An own list exported to an own list: the selection and the count of every record
    // come along, the serial numbers start again at 1 (the source's have gaps), and the
    // new table is the export's: 인쇄선택 without a default, no key, each copied field with
    // its own type and size.
    void ownListKeepsSelectionAndCount()
    {
        const QString list = path(QStringLiteral("counts.adb"));
        QList<QVariantMap> rows;
        for (int i = 0; i < 6; ++i)
            rows << QVariantMap {{QStringLiteral("이름"), QStringLiteral("사람%1").arg(i)},
                {QStringLiteral("인쇄선택"), i % 2 == 0}, {QStringLiteral("인쇄매수"), i + 1},
                {QStringLiteral("메모"), QStringLiteral("메모 %1").arg(i)}};
        QVERIFY(writeOwnList(list,
            {{QStringLiteral("이름"), FieldType::Text, 20},
                {QStringLiteral("인쇄매수"), FieldType::Integer, 2},
                {QStringLiteral("메모"), FieldType::Memo, 0}},
            rows));
        {
            // Gaps in the numbers: the first and the fourth record are gone.
            auto db = Database::open(list);
            QVERIFY(db
                && db->execute(
                    QStringLiteral("Delete * From [DATA1] Where [일련번호] = 1 Or [일련번호] = 4")));
        }
        QVERIFY(ListSource::instance().wlOpenDataSource(list, 0));
        Recordset *source = ListSource::instance().records();
        QVERIFY(source && source->hasCurrent());
        const int position = source->absolutePosition();

        const QString out = path(QStringLiteral("counts-out.adb"));
        QFile::remove(out);
        QList<int> progress;
        const ListExport::Result result = ListExport::exportRecords(*source, out, ListExport::Kind::OwnList,
            [&progress](int done, int total) { progress << done * 100 + total; });
        QVERIFY2(result.ok(), qPrintable(result.error.description));
        QCOMPARE(result.records, 4);
        QCOMPARE(progress, (QList<int> {104, 204, 304, 404}));

        const QList<QVariantMap> copied = readRows(out);
        QCOMPARE(column(copied, QStringLiteral("일련번호")), (QStringList {"1", "2", "3", "4"}));
        QCOMPARE(column(copied, QStringLiteral("이름")),
            (QStringList {QStringLiteral("사람1"), QStringLiteral("사람2"), QStringLiteral("사람4"),
                QStringLiteral("사람5")}));
        QCOMPARE(
            column(copied, QStringLiteral("인쇄선택")), (QStringList {"false", "true", "true", "false"}));
        QCOMPARE(column(copied, QStringLiteral("인쇄매수")), (QStringList {"2", "3", "5", "6"}));
        QCOMPARE(column(copied, QStringLiteral("메모")),
            (QStringList {QStringLiteral("메모 1"), QStringLiteral("메모 2"), QStringLiteral("메모 4"),
                QStringLiteral("메모 5")}));

        auto db = Database::open(out, false, true);
        QVERIFY(db);
        QCOMPARE(db->locale(), ListSource::listLocale());
        TableDef def;
        QVERIFY(db->tableDef(QStringLiteral("DATA1"), &def));
        QStringList layout;
        for (const FieldDef &f : std::as_const(def.fields))
            layout << QStringLiteral("%1 %2 %3 %4")
                          .arg(f.name)
                          .arg(int(f.type))
                          .arg(f.size)
                          .arg(f.defaultValue.isValid() ? QStringLiteral("default") : QStringLiteral("-"));
        QCOMPARE(layout,
            (QStringList {QStringLiteral("일련번호 4 4 -"), QStringLiteral("인쇄선택 1 1 -"),
                QStringLiteral("인쇄매수 3 2 -"), QStringLiteral("이름 10 20 -"),
                QStringLiteral("메모 12 0 -")}));
        QVERIFY(def.fields.first().attributes & AttrAutoIncrement);
        for (const IndexDef &index : db->indexes(QStringLiteral("DATA1")))
            QVERIFY2(!index.primary, qPrintable(index.name));
        // The source's current record did not move.
        QVERIFY(source->hasCurrent());
        QCOMPARE(source->absolutePosition(), position);
    }

    // A dBASE list has no print selection: every row of the new list has none, and the
    // values are the file's.
    void dbaseListLeavesSelectionEmpty()
    {
        const QString dbf = kFixtures + QStringLiteral("/dbf/skorea-provinces-2012.dbf");
        if (!QFileInfo::exists(dbf))
            QSKIP("the shared list fixtures are not present on this machine");
        QDir().mkpath(path(QStringLiteral("dbase")));
        const QString copy = path(QStringLiteral("dbase/provinces.dbf"));
        QFile::remove(copy);
        QVERIFY(QFile::copy(dbf, copy));
        QVERIFY(ListSource::instance().wlOpenDataSource(copy, 7));
        Recordset *source = ListSource::instance().records();
        QVERIFY(source);
        const QString out = path(QStringLiteral("provinces.adb"));
        QFile::remove(out);
        const ListExport::Result result = ListExport::exportRecords(*source, out, ListExport::Kind::OwnList);
        QVERIFY2(result.ok(), qPrintable(result.error.description));
        QCOMPARE(result.records, 17);

        QStringList fields;
        const QList<QVariantMap> rows = readRows(out, &fields);
        QCOMPARE(fields,
            (QStringList {QStringLiteral("일련번호"), QStringLiteral("인쇄선택"), QStringLiteral("인쇄매수"),
                QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("name_eng"),
                QStringLiteral("base_year")}));
        QCOMPARE(rows.size(), 17);
        for (const QVariantMap &row : rows) {
            QVERIFY(row.value(QStringLiteral("인쇄선택")).isNull());
            QVERIFY(row.value(QStringLiteral("인쇄매수")).isNull());
        }
        QCOMPARE(rows.at(0).value(QStringLiteral("name")).toString(), QStringLiteral("제주특별자치도"));
        QCOMPARE(rows.at(1).value(QStringLiteral("name")).toString(), QStringLiteral("경상남도"));
        QCOMPARE(column(rows, QStringLiteral("일련번호")).last(), QStringLiteral("17"));
    }

    // The text file of 이름 and the memo 메모: the header, then 홍길동 and "안녕", lines
    // ending in CR LF, in CP949 as Korean Excel reads it.
    void memoValueInQuotes()
    {
        const QString list = path(QStringLiteral("memo.adb"));
        QVERIFY(writeOwnList(list, {{QStringLiteral("이름")}, {QStringLiteral("메모"), FieldType::Memo, 0}},
            {{{QStringLiteral("이름"), QStringLiteral("홍길동")},
                 {QStringLiteral("메모"), QStringLiteral("안녕")}},
                {{QStringLiteral("이름"), QStringLiteral("임꺽정")}}}));
        QVERIFY(ListSource::instance().wlOpenDataSource(list, 0));
        const QString out = path(QStringLiteral("memo.csv"));
        QFile::remove(out);
        const ListExport::Result result
            = ListExport::exportRecords(*ListSource::instance().records(), out, ListExport::Kind::Text);
        QVERIFY2(result.ok(), qPrintable(result.error.description));
        QByteArray expected;
        QVERIFY(ListText::encode(
            QStringLiteral("이름,메모\r\n홍길동,\"안녕\"\r\n임꺽정,\r\n"), "CP949", &expected));
        QCOMPARE(bytesOf(out), expected);
    }

    // Every value of the source read back through the program's own readers (the engine
    // for the own list and the Access file, the text-list reader for the text): Korean
    // text, commas, quotes, line breaks, blanks at the ends, empty and missing values,
    // numbers. A character CP949 has no place for makes the text file UTF-8 with its mark
    // instead of losing it. The Access file is read by mdbtools and mdb-reader too, with
    // each field's type and size.
    void valuesReadBack_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<bool>("outsideCp949");
        QTest::newRow("own list") << "values.adb" << true;
        QTest::newRow("Access") << "values.mdb" << true;
        QTest::newRow("text, CP949") << "values.csv" << false;
        QTest::newRow("text, UTF-8 for an emoji") << "values-emoji.csv" << true;
    }
    void valuesReadBack()
    {
        QFETCH(QString, output);
        QFETCH(bool, outsideCp949);
        const QStringList names {QStringLiteral("홍길동"), QStringLiteral("김, 철수"),
            QStringLiteral("\"큰\" 따옴표"), QStringLiteral("첫 줄\r\n둘째 줄"), QStringLiteral("LF\n만"),
            QStringLiteral("  앞뒤 공백  "), QString(), QStringLiteral(""), QStringLiteral("똠얌꿍"),
            QStringLiteral("a\"\",,b")};
        const QStringList memos {QStringLiteral("안녕"), QStringLiteral("여러 줄\r\n\"인용\", 쉼표"),
            QStringLiteral("\""), QString(), QStringLiteral("끝에 줄바꿈\r\n")};
        QList<QVariantMap> rows;
        for (int i = 0; i < names.size(); ++i) {
            // A null string stands for a missing value.
            QVariantMap row {{QStringLiteral("번호"), i * 7 - 3}};
            if (!names.at(i).isNull())
                row.insert(QStringLiteral("이름"), names.at(i));
            if (i < memos.size() && !memos.at(i).isNull())
                row.insert(QStringLiteral("메모"), memos.at(i));
            rows << row;
        }
        if (outsideCp949)
            rows << QVariantMap {{QStringLiteral("이름"), QStringLiteral("웃음 😀")},
                {QStringLiteral("메모"), QStringLiteral("漢字 ㈜ 😀")}};
        const QString list = path(QStringLiteral("values.adb"));
        QVERIFY(writeOwnList(list,
            {{QStringLiteral("이름")}, {QStringLiteral("메모"), FieldType::Memo, 0},
                {QStringLiteral("번호"), FieldType::Long, 4}},
            rows));
        QVERIFY(ListSource::instance().wlOpenDataSource(list, 0));
        const QString out = path(output);
        QFile::remove(out);
        const int kind = ListExport::kindForPath(out);
        const ListExport::Result result
            = ListExport::exportRecords(*ListSource::instance().records(), out, ListExport::Kind(kind));
        QVERIFY2(result.ok(), qPrintable(result.error.description));
        QCOMPARE(result.records, rows.size());

        QStringList fields;
        const QList<QVariantMap> back = readRows(out, &fields);
        QCOMPARE(back.size(), rows.size());
        if (kind == int(ListExport::Kind::Text)) {
            QCOMPARE(fields,
                (QStringList {QStringLiteral("이름"), QStringLiteral("메모"), QStringLiteral("번호")}));
            QCOMPARE(bytesOf(out).startsWith("\xEF\xBB\xBF"), outsideCp949);
        }
        for (int i = 0; i < rows.size(); ++i) {
            for (const QString &field :
                {QStringLiteral("이름"), QStringLiteral("메모"), QStringLiteral("번호")}) {
                const QVariant was = rows.at(i).value(field);
                const QVariant now = back.at(i).value(field);
                if (kind != int(ListExport::Kind::Text))
                    QCOMPARE(now.isNull(), was.isNull());
                QVERIFY2(now.toString() == was.toString(),
                    qPrintable(QStringLiteral("%1 %2: [%3] became [%4]")
                                   .arg(i)
                                   .arg(field, was.toString(), now.toString())));
            }
        }
        if (kind == int(ListExport::Kind::Access))
            accessReadersAgree(out, rows);
    }

    // The Access table's name: the user's name becomes the table (the entry chosen in
    // the dialog's list gives a bare name its .mdb); an empty answer or Cancel ends the
    // command without a word and writes nothing, and a name the engine does not take
    // ends it with the engine's message; either way a file of that name stays as it was.
    void accessTableName_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("message");
        QTest::newRow("own name") << "주소록 2024" << false << "2개의 데이타를 내보냈습니다.";
        QTest::newRow("empty answer") << "" << false << "";
        QTest::newRow("cancelled") << "DATA1" << true << "";
        QTest::newRow("refused name")
            << "주소.록" << false
            << "알 수 없는 에러입니다.\r\n\r\n3125 : '주소.록'은(는) 올바른 이름이 아닙니다.";
    }
    void accessTableName()
    {
        QFETCH(QString, answer);
        QFETCH(bool, cancel);
        QFETCH(QString, message);
        const QString list = path(QStringLiteral("names.adb"));
        QVERIFY(writeOwnList(list, {{QStringLiteral("이름")}},
            {{{QStringLiteral("이름"), QStringLiteral("홍길동")}},
                {{QStringLiteral("이름"), QStringLiteral("임꺽정")}}}));
        QVERIFY(ListSource::instance().wlOpenDataSource(list, 0));
        frmDataInput *w = showListManager();
        QVERIFY(w);
        const bool writes = message.endsWith(QStringLiteral("내보냈습니다."));
        // A new file for the name that works, one that is there for the others.
        const QString folder = path(QStringLiteral("names"));
        QVERIFY(QDir().mkpath(folder));
        const QString out = folder + QStringLiteral("/테이블 %1.mdb").arg(QTest::currentDataTag());
        const QByteArray earlier("an earlier export");
        QFile::remove(out);
        if (!writes) {
            QFile f(out);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(earlier);
        }

        MessageSink sink;
        sink.queueAnswer(MessageButton::Yes); // replace the file that is there
        // The Access entry chosen from the list, the name typed without its extension.
        answerFileDialogs(std::make_shared<QStringList>(QStringList {QFileInfo(out).completeBaseName()}),
            [&](QFileDialog *dialog) {
                dialog->setDirectory(folder);
                if (auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"))) {
                    types->setFocus();
                    QTest::keyClick(types, Qt::Key_Down);
                }
            });
        auto box = answerTableName(cancel ? QString() : answer);
        w->mnuExport->trigger();
        QVERIFY(box->seen);
        QStringList texts;
        for (const Message &m : sink.messages())
            if (!m.text.contains(QStringLiteral("이미 있습니다.")))
                texts << m.text;
        QCOMPARE(texts, message.isEmpty() ? QStringList() : QStringList {message});
        if (!message.isEmpty())
            QCOMPARE(sink.last().icon, writes ? MessageIcon::Information : MessageIcon::Critical);
        QCOMPARE(w->windowTitle().contains(QStringLiteral("내보")), false);
        if (!writes) {
            QCOMPARE(bytesOf(out), earlier);
            QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                QStringList {QFileInfo(out).fileName()});
            QFile::remove(out);
            return;
        }
        auto db = Database::open(out, false, true);
        QVERIFY(db);
        QCOMPARE(db->tableNames(), QStringList {answer});
        QCOMPARE(column(readRows(out, nullptr, answer), QStringLiteral("이름")),
            (QStringList {QStringLiteral("홍길동"), QStringLiteral("임꺽정")}));
        QFile::remove(out);
    }

    // An export that cannot be written (a full disk) ends with the error message and
    // leaves the file it was to replace exactly as it was, with nothing beside it; with
    // room again the same export goes through.
    void failedExportKeepsEarlierFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("own list") << "earlier.adb";
        QTest::newRow("Access") << "earlier.mdb";
        QTest::newRow("text") << "earlier.csv";
    }
    void failedExportKeepsEarlierFile()
    {
        QFETCH(QString, name);
        QList<QVariantMap> rows;
        for (int i = 0; i < 200; ++i)
            rows << QVariantMap {{QStringLiteral("이름"), QStringLiteral("이름 %1").arg(i)},
                {QStringLiteral("메모"), QString(200, QChar(0xAC00 + i))}};
        const QString list = path(QStringLiteral("big.adb"));
        QVERIFY(writeOwnList(
            list, {{QStringLiteral("이름")}, {QStringLiteral("메모"), FieldType::Memo, 0}}, rows));
        QVERIFY(ListSource::instance().wlOpenDataSource(list, 0));
        frmDataInput *w = showListManager();
        QVERIFY(w);

        SmallFileSystem fs;
        const QString out = fs.filePath(name);
        const QByteArray earlier("an earlier export");
        {
            QFile f(out);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(earlier);
        }
        std::optional<WriteLimit> limit;
        MessageSink sink;
        sink.queueAnswer(MessageButton::Yes); // replace the earlier file
        answerFileDialogs(std::make_shared<QStringList>(QStringList {out}), {});
        if (isAccess(out))
            answerTableName(QStringLiteral("DATA1"));
        if (fs.mounted()) {
            QVERIFY(fs.fill());
        } else {
            limit.emplace(4096);
            QVERIFY(limit->active());
        }
        w->mnuExport->trigger();
        limit.reset();
        QCOMPARE(sink.count(), 2);
        const Message &error = sink.last();
        QCOMPARE(error.title, QStringLiteral("데이타 파일 읽어오기 오류"));
        QCOMPARE(error.icon, MessageIcon::Critical);
        QVERIFY2(
            error.text.startsWith(QStringLiteral("알 수 없는 에러입니다.\r\n\r\n")), qPrintable(error.text));
        if (fs.mounted())
            QVERIFY2(error.text.contains(QStringLiteral("\r\n3035 : ")), qPrintable(error.text));
        QCOMPARE(bytesOf(out), earlier);
        QCOMPARE(fs.entries(), QStringList {name});
        QVERIFY(!w->windowTitle().contains(QStringLiteral("내보냄")));

        QVERIFY(!fs.mounted() || fs.releaseAll());
        sink.clear();
        sink.queueAnswer(MessageButton::Yes);
        answerFileDialogs(std::make_shared<QStringList>(QStringList {out}), {});
        if (isAccess(out))
            answerTableName(QStringLiteral("DATA1"));
        w->mnuExport->trigger();
        QCOMPARE(sink.last().text, QStringLiteral("200개의 데이타를 내보냈습니다."));
        QCOMPARE(readRows(out).size(), 200);
    }

    // The save dialog: its title and its three entries in their order, every one to be
    // chosen. The open list's own file is refused and asked again; an existing file is
    // asked about (No asks again, Yes replaces it); cancelling writes nothing.
    void saveDialogAndQuestions()
    {
        const QString list = path(QStringLiteral("dialog.adb"));
        QVERIFY(writeOwnList(
            list, {{QStringLiteral("이름")}}, {{{QStringLiteral("이름"), QStringLiteral("홍길동")}}}));
        QVERIFY(ListSource::instance().wlOpenDataSource(list, 0));
        frmDataInput *w = showListManager();
        QVERIFY(w);
        const QByteArray listBytes = bytesOf(list);
        const QString existing = path(QStringLiteral("existing.csv"));
        QVERIFY(QFile(existing).open(QIODevice::WriteOnly));

        MessageSink sink;
        for (MessageButton answer : {MessageButton::Ok, MessageButton::No, MessageButton::Yes})
            sink.queueAnswer(answer);
        QStringList titles, entries, suffixes;
        bool allEnabled = true;
        answerFileDialogs(
            std::make_shared<QStringList>(QStringList {list, existing, existing}), [&](QFileDialog *dialog) {
                titles << dialog->windowTitle();
                suffixes << dialog->defaultSuffix();
                if (!entries.isEmpty())
                    return;
                auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
                auto *model = types ? qobject_cast<QStandardItemModel *>(types->model()) : nullptr;
                if (!model)
                    return;
                for (int i = 0; i < model->rowCount(); ++i) {
                    entries << model->item(i)->text();
                    allEnabled = allEnabled && model->item(i)->isEnabled();
                }
            });
        w->mnuExport->trigger();
        QCOMPARE(titles, QStringList(3, QStringLiteral("내보내기")));
        QCOMPARE(suffixes.first(), QStringLiteral("adb"));
        QCOMPARE(entries,
            (QStringList {QStringLiteral("솔빛(*.adb)"), QStringLiteral("Microsoft 엑세스(*.mdb)"),
                QStringLiteral("Text(*.txt *.csv)")}));
        QVERIFY(allEnabled);
        QStringList texts;
        for (const Message &m : sink.messages())
            texts << m.text.section(QStringLiteral("\r\n"), 0, 0);
        QCOMPARE(texts,
            (QStringList {QStringLiteral("지금 열려 있는 목록 파일에는 내보낼 수 없습니다."),
                existing + QStringLiteral("은(는) 이미 있습니다."),
                existing + QStringLiteral("은(는) 이미 있습니다."),
                QStringLiteral("1개의 데이타를 내보냈습니다.")}));
        QCOMPARE(bytesOf(list), listBytes);
        QCOMPARE(column(readRows(existing), QStringLiteral("이름")), QStringList {QStringLiteral("홍길동")});

        // Cancelled: nothing is written and nothing is said.
        sink.clear();
        const QString never = path(QStringLiteral("never.adb"));
        answerFileDialogs(std::make_shared<QStringList>(QStringList {QString()}), {});
        w->mnuExport->trigger();
        QCOMPARE(sink.count(), 0);
        QVERIFY(!QFileInfo::exists(never));
    }
};

SOLBIT_ISOLATED_TEST_MAIN(TstListExport)
#include "tst_listexport.moc"
