// Find and record selection of the list manager: the conditions the two windows write
// for what the user typed (quotes, wildcards, AND/OR and dates inside a value mean
// themselves), the stored filter cut into lines and put back together, the filter
// applied, refused, carried to the designer's record set, saved with the design and
// reopened, and the real windows driven through the program's list manager.
#include "../common/isolatedmain.h"
#include "../common/modalwindow.h"
#include "../print/printtesthelpers.h"
#include "document/designfile.h"
#include "listdata/listsource.h"
#include "listmanager/findfilter.h"
#include "listmanager/frmdatainput.h"
#include "listmanager/frmfilter.h"
#include "listmanager/frmfind.h"
#include "listmanager/listmanagersession.h"
#include "programparts.h"
#include "shell/appfolder.h"
#include "shell/fonts.h"
#include "shell/message.h"
#include "shell/settings.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QToolButton>

namespace {

struct Person
{
    QString name;
    QString city;
    QVariant number;
    QVariant born;
};

// 이름, 도시, 번호 (a number) and 생일 (a date), with names that look like parts of a
// condition beside the plain names they could be mistaken for.
const QList<Person> &people()
{
    static const QList<Person> list {
        {QStringLiteral("김철수"), QStringLiteral("서울"), 10, QDate(1925, 3, 5)},
        {QStringLiteral("김영희"), QStringLiteral("부산"), 20, QDate(2001, 3, 5)},
        {QStringLiteral("박김씨"), QStringLiteral("서울"), 30, QDate(2010, 12, 31)},
        {QStringLiteral("오'닐"), QStringLiteral("대구"), {}, {}},
        {QStringLiteral("*표"), QStringLiteral("서울"), {}, {}},
        {QStringLiteral("가표"), QStringLiteral("서울"), {}, {}},
        {QStringLiteral("?x"), {}, {}, {}},
        {QStringLiteral("ax"), {}, {}, {}},
        {QStringLiteral("#1"), {}, {}, {}},
        {QStringLiteral("11"), {}, {}, {}},
        {QStringLiteral("[가]"), {}, {}, {}},
        {QStringLiteral("가"), {}, {}, {}},
        {QStringLiteral("A AND B"), {}, {}, {}},
        {QStringLiteral("A"), {}, {}, {}},
        {QStringLiteral("C OR D"), {}, {}, {}},
        {QStringLiteral("C"), {}, {}, {}},
    };
    return list;
}

bool openPeople(const QString &path)
{
    ListSource::instance().wlCloseDataList();
    QFile::remove(path);
    auto db = Database::create(path, ListSource::listLocale());
    if (!db)
        return false;
    QList<FieldDef> fields;
    auto field = [&fields](const char *name, FieldType type) {
        FieldDef f;
        f.name = QString::fromUtf8(name);
        f.type = type;
        fields << f;
    };
    field("이름", FieldType::Text);
    field("도시", FieldType::Text);
    field("번호", FieldType::Long);
    field("생일", FieldType::Date);
    field("인쇄매수", FieldType::Integer);
    if (!db->createTable(ListSource::ownListTable(fields)))
        return false;
    auto rs = db->openRecordset(QStringLiteral("DATA1"), RecordsetType::Table);
    for (const Person &p : people())
        if (!rs->addNew() || !rs->setValue(QStringLiteral("이름"), p.name)
            || !rs->setValue(QStringLiteral("도시"), p.city) || !rs->setValue(QStringLiteral("번호"), p.number)
            || !rs->setValue(QStringLiteral("생일"), p.born) || !rs->setValue(QStringLiteral("인쇄매수"), 1)
            || !rs->update())
            return false;
    rs.reset();
    db->close();
    return ListSource::instance().wlOpenDataSource(path, 0);
}

QStringList names(Recordset *rs)
{
    QStringList out;
    if (!rs)
        return {QStringLiteral("<no records>")};
    const int keep = rs->hasCurrent() ? rs->absolutePosition() : -1;
    if (rs->hasCurrent() || !rs->isBOF() || !rs->isEOF()) {
        rs->moveFirst();
        for (bool more = rs->hasCurrent(); more; more = rs->moveNext() && !rs->isEOF())
            out << rs->value(QStringLiteral("이름")).toString();
    }
    if (keep >= 0)
        rs->setAbsolutePosition(keep);
    return out;
}

QStringList lines(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void typeInto(QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Delete);
    typeText(box, text);
}

QString nameLine(
    const QString &value, bool first = true, FindFilter::Conjunction c = FindFilter::Conjunction::Or)
{
    QString line;
    FindFilter::filterLine(QStringLiteral("[이름]"), FieldType::Text, FindFilter::FilterOp::BeginsWith, value,
        first, c, &line, nullptr);
    return line;
}

} // namespace

class TstFindFilter : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    frmDataInput *showManager()
    {
        Setting::setDataFormMode(QStringLiteral("1"));
        ListSource::instance().wlShowDataInput();
        frmDataInput *w = listManagerWindow();
        if (w) {
            w->show();
            w->activateWindow();
            if (!QTest::qWaitForWindowActive(w))
                return nullptr;
        }
        return w;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        installKoreanFontSubstitutions();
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
        TheDesign().Modified = false;
    }

    // The find window's condition for each kind of field and comparison; a typed text
    // is a value, never a part of the condition.
    void findConditions_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("op");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("condition"); // empty: refused with the type message
        using Op = FindFilter::FindOp;
        const int text = int(FieldType::Text), number = int(FieldType::Long), date = int(FieldType::Date);
        QTest::newRow("containing 길") << text << int(Op::Containing) << "길" << "[이름] LIKE '*길*'";
        QTest::newRow("equal") << text << int(Op::Equal) << "홍길동" << "[이름]= '홍길동'";
        QTest::newRow("quote doubled") << text << int(Op::Larger) << "오'닐" << "[이름]>= '오''닐'";
        QTest::newRow("wildcards as classes")
            << text << int(Op::Containing) << "*?#[" << "[이름] LIKE '*[*][?][#][[]*'";
        QTest::newRow("number") << number << int(Op::Smaller) << " 12 " << "[이름]<=12";
        QTest::newRow("number with more") << number << int(Op::Equal) << "1 OR 1=1" << "";
        QTest::newRow("date, four-digit year")
            << date << int(Op::Larger) << "1925-03-05" << "[이름]>=#03-05-1925#";
        QTest::newRow("date literal as typed") << date << int(Op::Equal) << "#03-05-01#" << "[이름]=#03-05-01#";
        QTest::newRow("no date") << date << int(Op::Equal) << "어제" << "";
        QTest::newRow("date closing its literal") << date << int(Op::Equal) << "#1-1-1# OR #1-1-1#" << "";
    }
    void findConditions()
    {
        QFETCH(int, type);
        QFETCH(int, op);
        QFETCH(QString, text);
        QFETCH(QString, condition);
        QString made, failure;
        const bool ok = FindFilter::findCondition(
            QStringLiteral("[이름]"), FieldType(type), FindFilter::FindOp(op), text, &made, &failure);
        QCOMPARE(ok, !condition.isEmpty());
        if (ok)
            QCOMPARE(made, condition);
        else
            QCOMPARE(failure, QStringLiteral("'이름' 필드의 데이터 형식이 다릅니다."));
    }

    // The record selection's lines; the conditions a filter of the dialog is made of.
    void filterLines_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("op");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("first");
        QTest::addColumn<bool>("conjunctionAnd");
        QTest::addColumn<QString>("line");
        using Op = FindFilter::FilterOp;
        const int text = int(FieldType::Text), number = int(FieldType::Long);
        QTest::newRow("begins with") << text << int(Op::BeginsWith) << "김" << true << false << "[이름] LIKE '김*' ";
        QTest::newRow("and") << text << int(Op::AtMost) << "박" << false << true << "AND [이름] <= '박' ";
        QTest::newRow("or, quote") << text << int(Op::AtLeast) << "오'닐" << false << false
                                   << "OR [이름] >= '오''닐' ";
        QTest::newRow("wildcards") << text << int(Op::BeginsWith) << "[*]" << true << false
                                   << "[이름] LIKE '[[][*]]*' ";
        QTest::newRow("number") << number << int(Op::AtLeast) << "500" << true << false << "[이름] >= 500 ";
        QTest::newRow("number equal") << number << int(Op::BeginsWith) << "-1.5" << true << false
                                      << "[이름] = -1.5 ";
        QTest::newRow("number refused") << number << int(Op::AtLeast) << "5 OR [이름] >= 0" << true << false << "";
    }
    void filterLines()
    {
        QFETCH(int, type);
        QFETCH(int, op);
        QFETCH(QString, value);
        QFETCH(bool, first);
        QFETCH(bool, conjunctionAnd);
        QFETCH(QString, line);
        QString made, failure;
        const bool ok = FindFilter::filterLine(QStringLiteral("[이름]"), FieldType(type), FindFilter::FilterOp(op),
            value, first, conjunctionAnd ? FindFilter::Conjunction::And : FindFilter::Conjunction::Or, &made,
            &failure);
        QCOMPARE(ok, !line.isEmpty());
        if (ok)
            QCOMPARE(made, line);
        else
            QVERIFY(!failure.isEmpty());
    }

    // A stored filter cut into lines: before each conjunction between conditions, not
    // inside a text, a name, a date or parentheses; put together again it is the same.
    void splitFilter_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("two with AND")
            << "[이름] LIKE '김*' AND [도시] LIKE '서울*' "
            << QStringList {"[이름] LIKE '김*' ", "AND [도시] LIKE '서울*' "};
        QTest::newRow("three") << "[a] <= 1 OR [b] >= 2 AND [c] LIKE 'x*' "
                               << QStringList {"[a] <= 1 ", "OR [b] >= 2 ", "AND [c] LIKE 'x*' "};
        QTest::newRow("conjunctions in values")
            << "[이름] LIKE 'A AND B*' OR [이름] LIKE 'C OR D*' "
            << QStringList {"[이름] LIKE 'A AND B*' ", "OR [이름] LIKE 'C OR D*' "};
        QTest::newRow("quote doubled before OR")
            << "[이름] >= 'x'' OR [y] = ''' AND [z] = 1 "
            << QStringList {"[이름] >= 'x'' OR [y] = ''' ", "AND [z] = 1 "};
        QTest::newRow("names and words") << "[OR AND] = 1 OR ORDER = 2 ANDROID"
                                         << QStringList {"[OR AND] = 1 ", "OR ORDER = 2 ANDROID"};
        QTest::newRow("date and parentheses")
            << "[d] = #01-01-2001# OR ([a] = 1 OR [b] = 2) AND [c] = 3"
            << QStringList {"[d] = #01-01-2001# ", "OR ([a] = 1 OR [b] = 2) ", "AND [c] = 3"};
        QTest::newRow("lower case stays") << "[a] = 1 or [b] = 2" << QStringList {"[a] = 1 or [b] = 2"};
        QTest::newRow("unclosed quote") << "[a] = 'x OR [b] = 2" << QStringList {"[a] = 'x OR [b] = 2"};
        QTest::newRow("empty") << "" << QStringList {};
    }
    void splitFilter()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, lines);
        QCOMPARE(FindFilter::splitFilter(filter), lines);
        QCOMPARE(FindFilter::joinFilter(lines), filter);
    }

    // Deleting the first line takes the conjunction off the new first line; others keep
    // theirs.
    void removeLines()
    {
        const QStringList three {"[a] LIKE 'x*' ", "OR [b] LIKE 'y*' ", "AND [c] LIKE 'z*' "};
        QStringList l = three;
        FindFilter::removeLine(&l, 0);
        QCOMPARE(l, (QStringList {"[b] LIKE 'y*' ", "AND [c] LIKE 'z*' "}));
        FindFilter::removeLine(&l, 0);
        QCOMPARE(l, QStringList {"[c] LIKE 'z*' "});
        l = three;
        FindFilter::removeLine(&l, 1);
        QCOMPARE(l, (QStringList {"[a] LIKE 'x*' ", "AND [c] LIKE 'z*' "}));
        FindFilter::removeLine(&l, 5);
        QCOMPARE(l.size(), 2);
        FindFilter::removeLine(&l, 1);
        FindFilter::removeLine(&l, 0);
        QVERIFY(l.isEmpty());
    }

    // A typed value that looks like a wildcard, a quote or a conjunction selects
    // exactly the records that begin with it, together with a second condition: the
    // stored filter splits into the two lines, and the list reopened from the link
    // (as a design reopens it) holds the same records.
    void hostileValuesRoundTrip_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("selected");
        QTest::newRow("김 (Part example)") << "김" << QStringList {"김철수", "김영희"};
        QTest::newRow("quote") << "오'닐" << QStringList {"오'닐"};
        QTest::newRow("star") << "*" << QStringList {"*표"};
        QTest::newRow("question mark") << "?" << QStringList {"?x"};
        QTest::newRow("hash") << "#" << QStringList {"#1"};
        QTest::newRow("bracket") << "[가]" << QStringList {"[가]"};
        QTest::newRow("AND inside") << "A AND" << QStringList {"A AND B"};
        QTest::newRow("OR inside") << "C OR D" << QStringList {"C OR D"};
    }
    void hostileValuesRoundTrip()
    {
        QFETCH(QString, value);
        QFETCH(QStringList, selected);
        QVERIFY(openPeople(path(QStringLiteral("hostile.adb"))));
        ListManagerSession session;
        QVERIFY(session.open());
        const QStringList made {nameLine(value, true), nameLine(QStringLiteral("없는 사람"), false)};
        const QString filter = FindFilter::joinFilter(made);
        MessageSink sink;
        QVERIFY(session.applyFilter(filter));
        QCOMPARE(sink.count(), 0);
        QCOMPARE(names(session.records()), selected);
        QCOMPARE(ListSource::instance().DataFilter, filter);
        QCOMPARE(FindFilter::splitFilter(ListSource::instance().DataFilter), made);
        session.handOver();
        QCOMPARE(names(ListSource::instance().records()), selected);

        const DesignListLink link = ListSource::instance().currentLink();
        ListSource::instance().wlCloseDataList();
        QVERIFY(ListSource::instance().DataFilter.isEmpty());
        QVERIFY(ListSource::instance().reopenStoredLink(link));
        QCOMPARE(ListSource::instance().DataFilter, filter);
        QCOMPARE(names(ListSource::instance().records()), selected);
    }

    // Numbers and dates typed as the user writes them select by value; a date before
    // 1930 keeps its century.
    void numbersAndDates()
    {
        QVERIFY(openPeople(path(QStringLiteral("typed.adb"))));
        ListManagerSession session;
        QVERIFY(session.open());
        QString number, date;
        QVERIFY(FindFilter::filterLine(QStringLiteral("[번호]"), FieldType::Long, FindFilter::FilterOp::AtLeast,
            QStringLiteral("20"), true, FindFilter::Conjunction::Or, &number, nullptr));
        QVERIFY(FindFilter::filterLine(QStringLiteral("[생일]"), FieldType::Date, FindFilter::FilterOp::AtMost,
            QStringLiteral("2001-03-05"), false, FindFilter::Conjunction::And, &date, nullptr));
        QVERIFY(session.applyFilter(number + date));
        QCOMPARE(names(session.records()), QStringList {"김영희"});
        QString born;
        QVERIFY(FindFilter::findCondition(QStringLiteral("[생일]"), FieldType::Date, FindFilter::FindOp::Equal,
            QStringLiteral("1925-03-05"), &born, nullptr));
        QVERIFY(session.applyFilter(QString()));
        bool found = false;
        QVERIFY(session.findRecord(born, true, &found));
        QVERIFY(found);
        QCOMPARE(session.value(QStringLiteral("이름")).toString(), QStringLiteral("김철수"));
    }

    // A filter the engine refuses leaves the records, the filter and the design as they
    // were, with the engine's message.
    void refusedFilterKeepsRecords()
    {
        QVERIFY(openPeople(path(QStringLiteral("refused.adb"))));
        ListManagerSession session;
        QVERIFY(session.open());
        const QString kept = nameLine(QStringLiteral("김"), true);
        QVERIFY(session.applyFilter(kept));
        TheDesign().Modified = false;
        MessageSink sink;
        for (const QString &bad : {QStringLiteral("[없는 필드] LIKE 'x*' "), QStringLiteral("[이름] LIKE "),
                 QStringLiteral("[이름] = 'x'; DROP TABLE DATA1")}) {
            QVERIFY(!session.applyFilter(bad));
            QCOMPARE(sink.last().icon, MessageIcon::Critical);
            QVERIFY(!sink.last().text.isEmpty());
        }
        QCOMPARE(sink.count(), 3);
        QCOMPARE(names(session.records()), (QStringList {"김철수", "김영희"}));
        QCOMPARE(ListSource::instance().DataFilter, kept);
        QVERIFY(!TheDesign().Modified);
        QCOMPARE(session.recordCount(), 2);
    }

    // The longest filter a design file keeps is applied and saved with the design; one
    // character more is refused before it could make the design impossible to save.
    void filterLengthFitsTheDesign()
    {
        QVERIFY(openPeople(path(QStringLiteral("long.adb"))));
        ListManagerSession session;
        QVERIFY(session.open());
        const QString head = nameLine(QString());
        const int room = FindFilter::storedLength() - int(head.size());
        QCOMPARE(FindFilter::storedLength(), 100);
        const QString longest = nameLine(QString(room, QChar(u'가')));
        QCOMPARE(longest.size(), 100);
        QVERIFY(session.applyFilter(longest));
        TheDesign() = PrintTest::textDesign(QStringLiteral("{#이름}"));
        bool created = false;
        DbError error;
        QVERIFY2(WriteDesignFile(TheDesign(), path(QStringLiteral("long.ald")), &created, &error),
            qPrintable(error.description));
        DesignDocument back;
        QVERIFY(ReadDesignFile(path(QStringLiteral("long.ald")), &back, &error));
        QCOMPARE(back.ListLink.DataFilter, longest);

        MessageSink sink;
        QVERIFY(!session.applyFilter(nameLine(QString(room + 1, QChar(u'가')))));
        QCOMPARE(sink.count(), 1);
        QCOMPARE(sink.last().text, FindFilter::tooLongMessage());
        QCOMPARE(ListSource::instance().DataFilter, longest);
    }

    // The filter and the order work together; applying one marks the design modified
    // and gives it the filter; a list opened or closed has none; a list manager opened
    // on a filtered list (a design's link) keeps the filter in what it hands over.
    void filterWithSortAndLifecycle()
    {
        const QString file = path(QStringLiteral("life.adb"));
        QVERIFY(openPeople(file));
        TheDesign().Modified = false;
        {
            ListManagerSession session;
            QVERIFY(session.open());
            const int byName = int(session.sortEntries().indexOf(QStringLiteral("이름")));
            QVERIFY(session.applySort(byName, true));
            QVERIFY(session.applyFilter(nameLine(QStringLiteral("김"), true)
                + nameLine(QStringLiteral("박"), false, FindFilter::Conjunction::Or)));
            QCOMPARE(names(session.records()), (QStringList {"박김씨", "김철수", "김영희"}));
            QCOMPARE(session.positionCaption(), QStringLiteral("1/3"));
            QVERIFY(TheDesign().Modified);
            QCOMPARE(TheDesign().ListLink.DataFilter, ListSource::instance().DataFilter);
            QVERIFY(session.applySort(byName, false));
            QCOMPARE(names(session.records()), (QStringList {"김영희", "김철수", "박김씨"}));
            session.handOver();
        }
        QCOMPARE(names(ListSource::instance().records()), (QStringList {"김영희", "김철수", "박김씨"}));
        {
            ListManagerSession again;
            QVERIFY(again.open());
            QCOMPARE(again.recordCount(), 3);
            again.handOver();
        }
        QCOMPARE(ListSource::instance().records()->recordCount(), 3);

        QVERIFY(ListSource::instance().wlOpenDataSource(file, 0));
        QVERIFY(ListSource::instance().DataFilter.isEmpty());
        QCOMPARE(ListSource::instance().records()->recordCount(), people().size());
        ListManagerSession session;
        QVERIFY(session.open());
        QVERIFY(session.applyFilter(nameLine(QStringLiteral("김"), true)));
        session.close();
        ListSource::instance().wlCloseDataList();
        QVERIFY(ListSource::instance().DataFilter.isEmpty());
        QVERIFY(TheDesign().ListLink.DataFilter.isEmpty());
    }

    // Deleting the field the filter names shows the whole list rather than none.
    void deletedFieldDropsFilter()
    {
        QVERIFY(openPeople(path(QStringLiteral("dropfield.adb"))));
        ListManagerSession session;
        QVERIFY(session.open());
        QString line;
        QVERIFY(FindFilter::filterLine(QStringLiteral("[도시]"), FieldType::Text, FindFilter::FilterOp::BeginsWith,
            QStringLiteral("서울"), true, FindFilter::Conjunction::Or, &line, nullptr));
        QVERIFY(session.applyFilter(line));
        QCOMPARE(session.recordCount(), 4);
        MessageSink sink;
        sink.queueAnswer(MessageButton::Ok);
        QVERIFY(session.deleteListField(QStringLiteral("도시")));
        QVERIFY(session.isOpen());
        QCOMPARE(session.recordCount(), people().size());
        QVERIFY(ListSource::instance().DataFilter.isEmpty());
        QCOMPARE(ListSource::instance().records()->recordCount(), people().size());
        QCOMPARE(sink.count(), 2); // the question, then why the selection went
    }

    // "찾기(&F)": a tool window beside the list manager; the first search after typing
    // starts at the first record, the next ones go on; at the end the question starts
    // again from the top; a changed text starts from the first record; nothing found
    // says so and leaves the record.
    void findWindow()
    {
        QVERIFY(openPeople(path(QStringLiteral("find.adb"))));
        frmDataInput *w = showManager();
        QVERIFY(w);
        QVERIFY(w->cmdFind->isEnabled() && w->mnuFind->isEnabled());
        w->cmdFind->click();
        frmFind *find = w->findWindow();
        QVERIFY(find);
        QVERIFY(find->isVisible());
        QVERIFY(!find->isModal());
        QCOMPARE(find->windowTitle(), QStringLiteral("찾기"));
        QCOMPARE(find->cboField->currentText(), QStringLiteral("이름"));
        QCOMPARE(find->cboField->findText(QStringLiteral("인쇄매수")), -1);
        QVERIFY(find->optContain->isChecked());
        QCOMPARE(find->optContain->text(), QStringLiteral("포함된 "));
        QVERIFY(find->cmdFind->isDefault());
        QCOMPARE(find->cmdFind->text(), QStringLiteral("찾습니다(Enter)"));

        MessageSink sink;
        w->Data1Last->click();
        typeInto(find->txtFind, QStringLiteral("김"));
        QVERIFY(find->restart());
        find->cmdFind->click();
        QCOMPARE(w->Data1Caption->text(), QStringLiteral("1/16"));
        QVERIFY(!find->restart());
        find->cmdFind->click();
        QCOMPARE(w->Data1Caption->text(), QStringLiteral("2/16"));
        find->cmdFind->click();
        QCOMPARE(w->Data1Caption->text(), QStringLiteral("3/16")); // 박김씨 contains 김
        QCOMPARE(sink.count(), 0);
        sink.queueAnswer(MessageButton::Ok);
        find->cmdFind->click();
        QCOMPARE(sink.count(), 1);
        QCOMPARE(sink.last().text, QStringLiteral("더이상 찾는 것이 없습니다.\r\n처음부터 찾을까요?"));
        QCOMPARE(w->Data1Caption->text(), QStringLiteral("1/16"));
        sink.queueAnswer(MessageButton::Cancel);
        find->cmdFind->click(); // 2
        find->cmdFind->click(); // 3
        find->cmdFind->click(); // the question, cancelled: the record stays
        QCOMPARE(w->Data1Caption->text(), QStringLiteral("3/16"));

        find->optEqual->click();
        QVERIFY(find->restart());
        typeInto(find->txtFind, QStringLiteral("C OR D"));
        find->cmdFind->click();
        QCOMPARE(w->session().value(QStringLiteral("이름")).toString(), QStringLiteral("C OR D"));
        typeInto(find->txtFind, QStringLiteral("없는 사람"));
        find->cmdFind->click();
        QCOMPARE(sink.last().text, QStringLiteral("찾는 것이 없습니다."));
        QCOMPARE(w->session().value(QStringLiteral("이름")).toString(), QStringLiteral("C OR D"));

        find->cboField->setCurrentIndex(find->cboField->findText(QStringLiteral("번호")));
        typeInto(find->txtFind, QStringLiteral("1 OR 1=1"));
        const int before = sink.count();
        find->cmdFind->click();
        QCOMPARE(sink.count(), before + 1);
        QCOMPARE(sink.last().text, QStringLiteral("'번호' 필드의 데이터 형식이 다릅니다."));

        find->cmdClose->click();
        QTRY_VERIFY(!w->findWindow());
    }

    // "레코드 선택(&S)": the dialog as it opens, a condition refused without a value, two
    // conditions joined by 그리고, the first deleted, "확인"; reopened on the stored
    // filter it lists its lines, "취소" changes nothing, and "확인" on an empty list
    // clears the filter. Closing the list manager gives the designer the selection, and
    // the saved design prints only the selected records.
    void filterWindow()
    {
        const QString file = path(QStringLiteral("filter.adb"));
        QVERIFY(openPeople(file));
        frmDataInput *w = showManager();
        QVERIFY(w);
        QVERIFY(w->cmdSelect->isEnabled() && w->mnuSelect->isEnabled());
        TheDesign().Modified = false;
        MessageSink sink;
        QStringList shownLines;
        auto first = whenModal<frmFilter>([&](frmFilter *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("레코드 선택"));
            QVERIFY(d->optEqual->isChecked() && d->optOr->isChecked());
            QVERIFY(!d->optOr->isVisible() && !d->optAnd->isVisible());
            QVERIFY(!d->cmdDelete->isEnabled());
            QCOMPARE(d->cmdDelete->text(), QStringLiteral("선택된 조건    삭제"));
            QVERIFY(d->cmdOK->isDefault());
            QCOMPARE(d->cboField->currentText(), QStringLiteral("이름"));
            d->cmdAdd->click();
            QCOMPARE(sink.last().text, QStringLiteral("조건이 입력되지 않았습니다."));
            QCOMPARE(sink.last().icon, MessageIcon::Critical);
            QCOMPARE(d->lstCondition->count(), 0);
            d->cboField->setCurrentIndex(d->cboField->findText(QStringLiteral("도시")));
            typeInto(d->txtValue, QStringLiteral("부산"));
            d->cmdAdd->click();
            QVERIFY(d->optOr->isVisible() && d->optAnd->isVisible());
            d->optAnd->click();
            d->cboField->setCurrentIndex(0);
            typeInto(d->txtValue, QStringLiteral("오'닐"));
            d->optAtLeast->click();
            d->cmdAdd->click();
            d->optOr->click();
            d->optEqual->click();
            typeInto(d->txtValue, QStringLiteral("A AND"));
            d->cmdAdd->click();
            shownLines = lines(d->lstCondition);
            d->lstCondition->setCurrentRow(0);
            QVERIFY(d->cmdDelete->isEnabled());
            d->cmdDelete->click();
            QVERIFY(!d->cmdDelete->isEnabled());
            // A line that would make the filter longer than a design keeps is refused.
            typeInto(d->txtValue, QString(60, QLatin1Char('x')));
            d->cmdAdd->click();
            QCOMPARE(sink.last().text, FindFilter::tooLongMessage());
            QCOMPARE(d->lstCondition->count(), 2);
            d->cmdOK->click();
        });
        w->cmdSelect->click();
        QVERIFY(first->seen);
        QCOMPARE(shownLines,
            (QStringList {"[도시] LIKE '부산*' ", "AND [이름] >= '오''닐' ", "OR [이름] LIKE 'A AND*' "}));
        const QString stored = QStringLiteral("[이름] >= '오''닐' OR [이름] LIKE 'A AND*' ");
        QCOMPARE(ListSource::instance().DataFilter, stored);
        QVERIFY(TheDesign().Modified);
        const QStringList selected {"오'닐", "A AND B"};
        QCOMPARE(names(w->session().records()), selected);
        QCOMPARE(w->Data1Caption->text(), QStringLiteral("1/2"));

        // Reopened: the stored lines; cancelled, and closed by the window's frame.
        QStringList reopened;
        auto second = whenModal<frmFilter>([&](frmFilter *d) {
            reopened = lines(d->lstCondition);
            QVERIFY(d->optOr->isVisible());
            d->cmdCancel->click();
        });
        w->mnuSelect->trigger();
        QVERIFY(second->seen);
        QCOMPARE(reopened, (QStringList {"[이름] >= '오''닐' ", "OR [이름] LIKE 'A AND*' "}));
        auto third = whenModal<frmFilter>([&](frmFilter *d) { d->close(); });
        w->cmdSelect->click();
        QVERIFY(third->seen);
        QCOMPARE(ListSource::instance().DataFilter, stored);
        QCOMPARE(w->session().recordCount(), 2);

        // Closing hands the selection to the designer and printing.
        w->close();
        QTRY_VERIFY(!listManagerWindow());
        QCOMPARE(names(ListSource::instance().records()), selected);
        QCOMPARE(sink.count(), 2);

        // Saved with the design and reopened with it.
        const QString ald = path(QStringLiteral("filter.ald"));
        TheDesign() = PrintTest::textDesign(QStringLiteral("{#이름}"));
        TheDesign().Sheet = PrintTest::smallSheet();
        QVERIFY(SaveDesign(ald));
        ListSource::instance().wlCloseDataList();
        QVERIFY(OpenDesign(ald));
        QCOMPARE(ListSource::instance().DataFilter, stored);
        QCOMPARE(names(ListSource::instance().records()), selected);

        // The command-line print of the saved design prints the two selected records.
        if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
            QProcess print;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            print.setProcessEnvironment(env);
            const QString pdf = path(QStringLiteral("filter.pdf"));
            print.start(QStringLiteral(SOLBIT_BUILD_DIR "/solbit-print"),
                {ald, QStringLiteral("-o"), pdf, QStringLiteral("--yes")});
            QVERIFY(print.waitForFinished(120000));
            QVERIFY2(print.exitCode() == 0, print.readAllStandardError().constData());
            QStringList words;
            for (const PrintTest::Word &word : PrintTest::pdfWords(pdf))
                words << QString(word.text).replace(QLatin1String("&apos;"), QLatin1String("'")); // as -bbox writes it
            QCOMPARE(words.join(QLatin1Char(' ')), QStringLiteral("오'닐 A AND B"));
        }

        // The list manager opened on the design's list shows the selection; "확인" with
        // every line deleted shows the whole list again.
        w = showManager();
        QVERIFY(w);
        QCOMPARE(w->session().recordCount(), 2);
        auto fourth = whenModal<frmFilter>([&](frmFilter *d) {
            while (d->lstCondition->count() > 0) {
                d->lstCondition->setCurrentRow(0);
                d->cmdDelete->click();
            }
            QVERIFY(!d->optOr->isVisible());
            d->cmdOK->click();
        });
        w->cmdSelect->click();
        QVERIFY(fourth->seen);
        QVERIFY(ListSource::instance().DataFilter.isEmpty());
        QCOMPARE(w->session().recordCount(), people().size());
    }
};

SOLBIT_ISOLATED_TEST_MAIN(TstFindFilter)
#include "tst_findfilter.moc"
