// The one open list: opening every kind with the connect strings, database names and
// tables of the kinds' table, the open dialog and the table choice (also a file of
// another kind than the chosen entry), the error messages (a failed open keeps the list
// linked before), re-linking a design's stored link (also after the list moved with the
// design, and replacing it when the next design has none), the field lists for the
// dialogs, the own list format, the designer's status, the print-selection statements
// and converting a list of the old program on its first edit.
#include "document/designdocument.h"
#include "document/designerlink.h"
#include "document/designfile.h"
#include "document/engine/database.h"
#include "document/engine/recordset.h"
#include "listdata/listfilekind.h"
#include "listdata/listlinks.h"
#include "listdata/listsource.h"
#include "shell/appfolder.h"
#include "shell/message.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

namespace {

// Stands in for the dialogs: a test sets the answers before a call and reads afterwards what the
// list source asked or proposed. The object is registered once by address, so init() assigns a new
// value into it instead of making another.
class ScriptedUi : public ListSourceUi
{
public:
    QString file;
    // Counts from 1, as the entries of the dialog do. The kind is one less: openDialog sets 9 for
    // dBASE IV and expects kind 8, and 18 is the text entry, kind 17.
    int filterIndex = 1;
    QList<FileRequest> requests;
    // 0 means tab, 1 comma and 2 the character held in separator; textConnectStrings_data shows
    // the connect string for each.
    int delimit = 1;
    QString separator;
    bool header = true;
    bool keepProposal = false; // answer with what the dialog proposes
    int formatAsked = 0;
    // Starts at -1, a value none of the layouts uses, so a test that expects a proposal fails when
    // the text dialog was not reached.
    int proposedDelimit = -1;
    QString proposedSeparator;
    bool proposedHeader = false;
    // The table name the table choice answers with. Left empty it plays a choice closed without
    // picking, which is the "nopick" row of openErrors.
    QString pick;
    QStringList offered;
    QString offeredTitle;
    QString dsn;
    int dsnAsked = 0;
    int splashClosed = 0;

    // An empty file plays a cancelled dialog. The index is left alone then, which lets openDialog
    // check that the caller's kind stays 5 after cancelling.
    QString askListFile(const FileRequest &request, int *index) override
    {
        requests << request;
        if (!file.isEmpty())
            *index = filterIndex;
        return file;
    }
    void wlGetSepText(int *vDelimit, QString *vSepChr, bool *vHeader) override
    {
        // The three parameters carry the proposal in and the answer out, so the proposal has to be
        // recorded before the answer overwrites it. With keepProposal set the function returns
        // early and the caller reads its own proposal back.
        ++formatAsked;
        proposedDelimit = *vDelimit;
        proposedSeparator = *vSepChr;
        proposedHeader = *vHeader;
        if (keepProposal)
            return;
        *vDelimit = delimit;
        *vSepChr = separator;
        *vHeader = header;
    }
    QString SelectList(const QStringList &ListStr, bool RetStr, const QString &vTitle, int) override
    {
        offered = ListStr;
        offeredTitle = vTitle;
        // The caller chooses between the name and its position as a number. A pick that was not
        // offered has index -1, which qMax turns into 0, the first entry; in name mode the pick
        // goes back unchecked, even when empty.
        return RetStr ? pick : QString::number(qMax(0, int(ListStr.indexOf(pick))));
    }
    // An empty dsn plays a cancelled source dialog. The counter lets odbcSource prove that
    // re-linking a stored link asks once more.
    QString askOdbcDataSource() override
    {
        ++dsnAsked;
        return dsn;
    }
    void closeSplash() override { ++splashClosed; }
};

// Records what the designer would show of the list. The panel state really flips on a toggle, so a
// wrong extra toggle shows up both in the counter and in listView.
class RecordingView : public ListDesignerView
{
public:
    bool enabled = false;
    QString dbName;
    bool listView = false;
    int toggles = 0;
    // Kept in order of arrival, since what matters after opening a design is the last state
    // reported, not how many reports came before it.
    QList<bool> linkChanges;
    void setListCommandsEnabled(bool on) override { enabled = on; }
    void setDBNameText(const QString &text) override { dbName = text; }
    bool isDataListViewOn() const override { return listView; }
    void toggleDataListView() override
    {
        ++toggles;
        listView = !listView;
    }
    void listLinkChanged(bool linked) override { linkChanges << linked; }
};

// Keeps a loaded state that follows the calls. That is what makes a second wlShowDataInput see an
// open manager, and the recorded calls then read show, close, show.
class RecordingManager : public ListManagerLink
{
public:
    bool loaded = false;
    QStringList calls;
    bool isListManagerLoaded() const override { return loaded; }
    void closeListManager() override
    {
        calls << QStringLiteral("close");
        loaded = false;
    }
    void showListManager() override
    {
        calls << QStringLiteral("show");
        loaded = true;
    }
};

// Takes the calls a design makes on the designer while it is opened. The label style text is the
// one thing a test reads back; the other calls are accepted and dropped.
class RecordingDesigner : public DesignerLink
{
public:
    QString labelStyle;
    void ClearDesign() override { }
    void SetDesign() override { }
    void wlPaintObj(int, bool) override { }
    void RefreshDataList() override { }
    void EndRtfInput() override { }
    void setLabelStyleText(const QString &text) override { labelStyle = text; }
};

// Folder of the larger sample files, which may be absent on a machine. Tests that need it ask
// haveFixtures() first and skip. The macro must be a string literal, because it is joined with
// "/lists" at compile time.
QString fixtures()
{
    return QStringLiteral(SOLBIT_SHARED_FIXTURES "/lists");
}

// Path of a sample that comes with the tests themselves, such as SAMPLE.AVD. Callers use it
// without checking for its presence, unlike the shared fixtures.
QString ours(const QString &name)
{
    return QStringLiteral(SOLBIT_TEST_DATA "/lists/") + name;
}

// Replaces an existing file, as WriteOnly truncates it, and reports a short write as failure. The
// file is closed when f goes out of scope, so the caller can open the path straight after the
// call.
bool writeAll(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// Gives an empty array when the file cannot be opened. A real SHA-256 digest has 32 bytes, even
// for an empty file, so the two cannot be confused.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// A text object of the design using the given placeholders.
LabelObject textObject(const QString &markup)
{
    LabelObject o;
    o.setType(ObjectType::Text);
    o.Width = 2000;
    o.Height = 500;
    // The markup follows a fixed prefix with a braced part of its own that starts with &.
    // missingFieldMessage expects a message for 성명 alone, so this part must not be taken for a
    // field placeholder.
    o.Cont = QStringLiteral("0{&굴림,10,bius,0}") + markup;
    return o;
}

// Goes to the last record before reading the count, so the result does not depend on how far the
// set has been read. It leaves the first record current: a caller that cares about its position
// has to move again afterwards.
int countRecords(Recordset *rs)
{
    if (rs->isBOF() && rs->isEOF())
        return 0;
    rs->moveLast();
    const int n = rs->recordCount();
    rs->moveFirst();
    return n;
}

} // namespace

class tst_ListSource : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase once at the start, and init and cleanup around each test
    // function, once for each data row where there are rows.
    void initTestCase();
    void init();
    void cleanup();

    // Qt Test pairs a slot with the one of the same name ending in _data: the second fills the
    // table, and the first runs once for each of its rows.
    void connectStrings_data();
    void connectStrings();
    void textConnectStrings_data();
    void textConnectStrings();
    void folderOfPath_data();
    void folderOfPath();
    void openDialog();
    void openKinds_data();
    void openKinds();
    void openErrors_data();
    void openErrors();
    void detectKind_data();
    void detectKind();
    void textLayout_data();
    void textLayout();
    void fileOfAnotherKindThanTheEntry();
    void firstRecordOfOwnList();
    void createListDatabase();
    void createListDatabaseFailureKeepsOldFile();
    void fieldLists();
    void bracketsInNames();
    void averyFieldNames();
    void reopenStoredLink_data();
    void reopenStoredLink();
    void reopenFailure();
    void reopenThroughDesignFile();
    void designWithoutListReplacesLink();
    void closeAndStatus();
    void showDataInput();
    void missingFieldMessage();
    void printSelection();
    void readOnlyLists();
    void convertedListPath_data();
    void convertedListPath();
    void oldListConvertsOnFirstEdit();
    void odbcSource();

private:
    // Looks just for the folder. A single file missing from an existing folder makes the test fail
    // instead of skipping it.
    bool haveFixtures() const { return QFileInfo::exists(fixtures()); }
    QString makeOwnList(const QString &path, const QStringList &names, const QList<bool> &selected = {});

    // Lives as long as the test object and serves as the app folder, so files made by one test are
    // still there for the next. Tests therefore use names of their own or replace the file.
    QTemporaryDir m_dir;
    ScriptedUi m_ui;
    RecordingView m_view;
    RecordingManager m_manager;
    RecordingDesigner m_designer;
    // Raised by the callback handed to setPrintRangeReset; openKinds expects exactly one reset for
    // one successful opening.
    int m_rangeResets = 0;
};

void tst_ListSource::initTestCase()
{
    // Sends Qt's standard paths to test locations, so a run neither reads nor changes the settings
    // of the person running it.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    QDir(m_dir.path()).mkpath(QStringLiteral("Data"));
    // The open dialog starts in the Data folder below the app folder, which openDialog checks; the
    // line above creates that folder.
    setAppFolder(m_dir.path());
    setListSourceUi(&m_ui);
    setListDesignerView(&m_view);
    setListManagerLink(&m_manager);
    setDesignerLink(&m_designer);
    // The callback captures this and stays registered after the function returns. That works
    // because the test object outlives the test functions.
    setPrintRangeReset([this] { ++m_rangeResets; });
    installListSource();
    // Confirms that the service a design uses to reach its list is this same instance. Without it
    // the tests that open a design file would not touch the list they look at.
    QCOMPARE(listLinkService(), &ListSource::instance());
}

void tst_ListSource::init()
{
    // Assigning new values keeps the addresses registered in initTestCase valid while dropping the
    // answers and records of the test before.
    m_ui = ScriptedUi();
    m_view = RecordingView();
    m_manager = RecordingManager();
    m_rangeResets = 0;
    TheDesign().reset();
}

void tst_ListSource::cleanup()
{
    // Qt Test calls this after a failed or skipped test too, so a list left open by an early
    // return does not stay linked for the next one.
    ListSource::instance().wlCloseDataList();
}

// Makes a list of the program's own format with the fields 이름 and 주소 and one record for each name.
// It works through the shared instance and ends with that closed, so a list linked before is gone
// afterwards. It returns the path, or an empty string when the list could not be created.
QString tst_ListSource::makeOwnList(
    const QString &path, const QStringList &names, const QList<bool> &selected)
{
    QFile::remove(path);
    ListSource &list = ListSource::instance();
    if (!list.CreateListDatabase(path, {{QStringLiteral("이름"), 10}, {QStringLiteral("주소"), 10}}))
        return QString();
    // Creating a list also links it. It is closed here so that the records below are written
    // through a database opened separately, with no record set of the list in between.
    list.wlCloseDataList();
    auto db = Database::open(path);
    auto rs = db->openRecordset(QStringLiteral("DATA1"), RecordsetType::Table);
    // A new list comes with one record, as createListDatabase checks. It is removed so that the
    // record count equals the number of names.
    rs->moveFirst();
    rs->remove();
    for (int i = 0; i < names.size(); ++i) {
        rs->addNew();
        rs->setValue(QStringLiteral("이름"), names.at(i));
        // selected may be shorter than names, or empty as in most calls; the remaining records
        // keep whatever addNew gives the field. For {false, true} with two names the second is
        // selected.
        if (i < selected.size())
            rs->setValue(QStringLiteral("인쇄선택"), selected.at(i));
        rs->update();
    }
    return path;
}

// One row for each kind number with a fixed connect string. Excel 97 shares the string of Excel
// 5.0, and an Avery file is opened as dBASE IV. Number 17, text, is not here because its string
// depends on the chosen format; textConnectStrings covers it. The comparison is exact, including
// the space before the equals sign.
void tst_ListSource::connectStrings_data()
{
    QTest::addColumn<int>("dbType");
    QTest::addColumn<QString>("connect");
    QTest::newRow("own list") << 0 << ";";
    QTest::newRow("Avery") << 1 << "dBASE IV;";
    QTest::newRow("Access") << 2 << ";";
    QTest::newRow("Excel 3.0") << 3 << "Excel 3.0;HDR =True;";
    QTest::newRow("Excel 4.0") << 4 << "Excel 4.0;HDR =True;";
    QTest::newRow("Excel 5.0") << 5 << "Excel 5.0;HDR =True;";
    QTest::newRow("Excel 97") << 6 << "Excel 5.0;HDR =True;";
    QTest::newRow("dBASE III") << 7 << "dBASE III;";
    QTest::newRow("dBASE IV") << 8 << "dBASE IV;";
    QTest::newRow("dBASE 5") << 9 << "dBASE 5.0;";
    QTest::newRow("Paradox 3") << 10 << "Paradox 3.x;";
    QTest::newRow("Paradox 4") << 11 << "Paradox 4.x;";
    QTest::newRow("Paradox 5") << 12 << "Paradox 5.x;";
    QTest::newRow("FoxPro 2.0") << 13 << "FoxPro 2.0;";
    QTest::newRow("FoxPro 2.5") << 14 << "FoxPro 2.5;";
    QTest::newRow("FoxPro 2.6") << 15 << "FoxPro 2.6;";
    QTest::newRow("HTML") << 16 << "HTML Import;";
    QTest::newRow("ODBC") << 18 << "ODBC;";
}

void tst_ListSource::connectStrings()
{
    QFETCH(int, dbType);
    QFETCH(QString, connect);
    QCOMPARE(ListSource::connectFor(dbType), connect);
}

// The separator counts just for kind 2, where it goes between the brackets of Delimited(). Kinds 0
// and 1 name a fixed format, so their rows leave it empty. The header flag becomes the word True
// or False at the end.
void tst_ListSource::textConnectStrings_data()
{
    QTest::addColumn<int>("delimit");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<bool>("header");
    QTest::addColumn<QString>("connect");
    QTest::newRow("tab") << 0 << "" << false << "Text;Format = TabDelimited;ColNameHeader =False";
    QTest::newRow("comma with names") << 1 << "" << true << "Text;Format = CSVDelimited;ColNameHeader =True";
    QTest::newRow("semicolon with names")
        << 2 << ";" << true << "Text;Format = Delimited(;);ColNameHeader =True";
    QTest::newRow("bar") << 2 << "|" << false << "Text;Format = Delimited(|);ColNameHeader =False";
}

void tst_ListSource::textConnectStrings()
{
    QFETCH(int, delimit);
    QFETCH(QString, separator);
    QFETCH(bool, header);
    QFETCH(QString, connect);
    QCOMPARE(ListSource::textConnect(delimit, separator, header), connect);
}

// A root keeps its separator while another folder loses it: "/ADDR.DBF" gives "/" but
// "C:\DATA\ADDR.DBF" gives "C:\DATA". Plain cutting at the last separator would leave an empty
// string for the first and "C:" for a drive's root, which on Windows means the drive's current
// folder. Backslash paths must work on other systems too, since stored links can hold them.
void tst_ListSource::folderOfPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");
    QTest::newRow("root folder") << "/ADDR.DBF"
                                 << "/";
    QTest::newRow("a folder") << "/home/kim/목록/ADDR.DBF"
                              << "/home/kim/목록";
    QTest::newRow("a drive's root") << "C:\\ADDR.DBF"
                                    << "C:\\";
    QTest::newRow("a Windows folder") << "C:\\DATA\\ADDR.DBF"
                                      << "C:\\DATA";
}

void tst_ListSource::folderOfPath()
{
    QFETCH(QString, path);
    QFETCH(QString, folder);
    QCOMPARE(ListSource::folderOf(path), folder);
}

void tst_ListSource::openDialog()
{
    ListSource &list = ListSource::instance();
    // Starts with a kind other than the first, so that the check after the cancelled dialog can
    // tell an unchanged value from one reset to 0.
    int dbType = 5;
    QVERIFY(list.wlGetDataFileName(&dbType).isEmpty());
    QCOMPARE(dbType, 5); // cancelled: unchanged
    QCOMPARE(m_ui.requests.size(), 1);
    const ListSourceUi::FileRequest r = m_ui.requests.first();
    QCOMPARE(r.title, QStringLiteral("목록 파일 열기"));
    QCOMPARE(r.folder, m_dir.path() + QStringLiteral("/Data"));
    QCOMPARE(r.filterIndex, 1);
    QCOMPARE(r.defaultExtension, QStringLiteral("mdf"));
    const QStringList parts = r.filter.split(QLatin1Char('|'));
    // The filter holds 18 entries of a description and a pattern, 36 parts, and the 37th is what
    // follows the last bar. Descriptions stand at the even places and patterns at the odd ones, so
    // the HTML pattern, entry 16 counted from 0, is part 33. ODBC has no entry, as it opens no
    // file.
    QCOMPARE(parts.size(), 37);
    const QStringList descriptions {"솔빛 데이타 파일(*.adb)", "에버리 데이타 파일(*.avd)",
        "Microsoft 엑세스(*.mdb)", "Excel 3.0(*.xls)", "Excel 4.0(*.xls)", "Excel 5.0(*.xls)",
        "Excel 97(*.xls)", "dBASE III(*.dbf)", "dBASE IV(*.dbf)", "dBASE 5(*.dbf)", "Paradox 3.x(*.db)",
        "Paradox 4.x(*.db)", "Paradox 5.x(*.db)", "FoxPro 2.0(*.dbf)", "FoxPro 2.5(*.dbf)",
        "FoxPro 2.6(*.dbf)", "HTML(*.htm, *.html)", "Text(*.txt, *.csv)"};
    for (int i = 0; i < descriptions.size(); ++i)
        QCOMPARE(parts.at(2 * i), descriptions.at(i));
    QCOMPARE(parts.at(33), QStringLiteral("*.htm;*.html"));

    m_ui.file = QStringLiteral("/somewhere/ADDR.DBF");
    // The file name plays no part in this call, as the path does not exist: the kind comes from
    // the entry, 9 - 1 = 8.
    m_ui.filterIndex = 9; // dBASE IV
    QCOMPARE(list.wlGetDataFileName(&dbType), m_ui.file);
    QCOMPARE(dbType, 8);
}

// Each row opens a real file and says what the link must hold afterwards. fileIsDatabase separates
// two groups: Access and Excel files are databases whose tables are chosen by name, while for the
// other kinds the folder is the database and the file name is the table.
void tst_ListSource::openKinds_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("dbType");
    QTest::addColumn<QString>("pick"); // table chosen in the table choice
    QTest::addColumn<QString>("format"); // text: "kind,separator,header"
    QTest::addColumn<QString>("connect");
    QTest::addColumn<bool>("fileIsDatabase");
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("records");

    const QString f = fixtures();
    QTest::newRow("Avery") << ours("SAMPLE.AVD") << 1 << ""
                           << ""
                           << "dBASE IV;" << false << "SAMPLE.AVD" << 3;
    QTest::newRow("Access") << f + "/mdb/testV1997.mdb" << 2 << "Table1"
                            << ""
                            << ";" << true << "Table1" << 2;
    // For Excel 3.0 and 4.0 the table offered has the file's base name, as the picks here show;
    // from Excel 5.0 on the rows pick a sheet name.
    QTest::newRow("Excel 3.0") << f + "/xls/testEXCEL_3.xls" << 3 << "testEXCEL_3"
                               << ""
                               << "Excel 3.0;HDR =True;" << true << "testEXCEL_3" << 34;
    QTest::newRow("Excel 4.0") << f + "/xls/biff4_no_format_no_window2.xls" << 4
                               << "biff4_no_format_no_window2"
                               << ""
                               << "Excel 4.0;HDR =True;" << true << "biff4_no_format_no_window2" << 26;
    QTest::newRow("Excel 5.0") << f + "/xls/Test_git_issue_231_NoCodePage.xls" << 5 << "file excel senza nome"
                               << ""
                               << "Excel 5.0;HDR =True;" << true << "file excel senza nome" << 4;
    QTest::newRow("Excel 97") << f + "/xls/chinese-provinces.xls" << 6 << "provinces"
                              << ""
                              << "Excel 5.0;HDR =True;" << true << "provinces" << 3;
    QTest::newRow("dBASE III") << f + "/dbf/people.dbf" << 7 << ""
                               << ""
                               << "dBASE III;" << false << "people.dbf" << 2;
    QTest::newRow("dBASE IV") << f + "/dbf/client.dbf" << 8 << ""
                              << ""
                              << "dBASE IV;" << false << "client.dbf" << 8;
    QTest::newRow("dBASE 5") << f + "/dbf/skorea-provinces-2012.dbf" << 9 << ""
                             << ""
                             << "dBASE 5.0;" << false << "skorea-provinces-2012.dbf" << 17;
    QTest::newRow("Paradox 3") << f + "/paradox/CUSTOMER_px30.DB" << 10 << ""
                               << ""
                               << "Paradox 3.x;" << false << "CUSTOMER_px30.DB" << 28;
    QTest::newRow("Paradox 4") << f + "/paradox/AREACODE_px40.DB" << 11 << ""
                               << ""
                               << "Paradox 4.x;" << false << "AREACODE_px40.DB" << 135;
    QTest::newRow("Paradox 5") << f + "/paradox/GENERAL_px50.DB" << 12 << ""
                               << ""
                               << "Paradox 5.x;" << false << "GENERAL_px50.DB" << 3;
    QTest::newRow("FoxPro 2.0") << f + "/dbf/dbase_f5.dbf" << 13 << ""
                                << ""
                                << "FoxPro 2.0;" << false << "dbase_f5.dbf" << 975;
    QTest::newRow("FoxPro 2.6") << f + "/dbf/dbase_f5.dbf" << 15 << ""
                                << ""
                                << "FoxPro 2.6;" << false << "dbase_f5.dbf" << 975;
    QTest::newRow("HTML") << f + "/html/ours_korean_addresses.html" << 16 << ""
                          << ""
                          << "HTML Import;" << false << "ours_korean_addresses.html" << 10;
    // The format column is split at its commas, so "1,,1" means comma separated, no own separator
    // and a first line of field names. A comma itself could not be given as the separator in this
    // column.
    QTest::newRow("text, comma") << f + "/text/ours_korean_cp949_header.csv" << 17 << ""
                                 << "1,,1"
                                 << "Text;Format = CSVDelimited;ColNameHeader =True" << false
                                 << "ours_korean_cp949_header.csv" << 10;
    QTest::newRow("text, semicolon") << f + "/text/ours_korean_semicolon.csv" << 17 << ""
                                     << "2,;,1"
                                     << "Text;Format = Delimited(;);ColNameHeader =True" << false
                                     << "ours_korean_semicolon.csv" << 10;
    QTest::newRow("text, tab") << f + "/text/ours_korean_noheader.tsv" << 17 << ""
                               << "0,,0"
                               << "Text;Format = TabDelimited;ColNameHeader =False" << false
                               << "ours_korean_noheader.tsv" << 10;
}

// The main check of a successful opening: the link's fields, the dialogs asked on the way, the
// record set and the copy of the link in the design must agree with the row.
void tst_ListSource::openKinds()
{
    QFETCH(QString, path);
    QFETCH(int, dbType);
    QFETCH(QString, pick);
    QFETCH(QString, format);
    QFETCH(QString, connect);
    QFETCH(bool, fileIsDatabase);
    QFETCH(QString, table);
    QFETCH(int, records);
    // The Avery row uses a file that comes with the tests and runs on every machine; the other
    // rows need the shared files.
    if (!path.startsWith(QLatin1String(SOLBIT_TEST_DATA)) && !haveFixtures())
        QSKIP("the shared list fixtures are not present on this machine (" SOLBIT_SHARED_FIXTURES "/lists)");
    m_ui.pick = pick;
    if (!format.isEmpty()) {
        const QStringList parts = format.split(QLatin1Char(','));
        m_ui.delimit = parts.at(0).toInt();
        m_ui.separator = parts.at(1);
        m_ui.header = parts.at(2) == QLatin1String("1");
    }
    MessageSink sink;
    ListSource &list = ListSource::instance();
    list.DataFilter = QStringLiteral("[x] = 1"); // opening clears it
    QVERIFY(list.wlOpenDataSource(path, dbType));
    QCOMPARE(sink.count(), 0);
    QVERIFY(list.DataUsed);
    QCOMPARE(list.DBType, dbType);
    QCOMPARE(list.DBConnectStr, connect);
    QCOMPARE(list.DataTblName, table);
    // For a folder kind the path stored is the file's path cut before its last slash, since the
    // file name is already stored as the table.
    QCOMPARE(list.DataDBPath, fileIsDatabase ? path : path.left(path.lastIndexOf(QLatin1Char('/'))));
    QVERIFY(list.DataFilter.isEmpty());
    // The text dialog is asked once for a text list and not at all for another kind, because the
    // other connect strings need no separator or header choice.
    QCOMPARE(m_ui.formatAsked, dbType == 17 ? 1 : 0);
    if (!pick.isEmpty()) {
        QCOMPARE(m_ui.offeredTitle, QStringLiteral("테이블 선택"));
        QVERIFY(m_ui.offered.contains(pick));
        // Names starting with MSys are the system tables of an Access database. They must not
        // reach the choice, as they hold no list of the user's.
        for (const QString &name : std::as_const(m_ui.offered))
            QVERIFY(!name.startsWith(QLatin1String("MSys")));
    }
    QVERIFY(list.records());
    // Checked before countRecords, which moves the position itself: opening alone must already
    // leave a usable current record.
    QVERIFY(list.records()->hasCurrent());
    QCOMPARE(countRecords(list.records()), records);
    QCOMPARE(m_rangeResets, 1);
    // The design keeps the link.
    QCOMPARE(TheDesign().ListLink.DBConnectStr, connect);
    QCOMPARE(TheDesign().ListLink.DataTblName, table);
}

// Each row names a way to make the opening fail and the start of the message expected for it. Four
// rows share the wrong-format text: text in a .dbf, an empty .xls, a cut-off Paradox table and a
// damaged Avery file, so these causes must end in the same message.
void tst_ListSource::openErrors_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("dbType");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("icon");
    const QString stop = QStringLiteral("\r\n\r\n가져오기를 중단합니다.");
    const QString format
        = QStringLiteral(
              "지정된 파일 형식이 잘못되었습니다.다른 파일 형식을 선택해서 시도해 주시기 바랍니다.")
        + stop;
    const int critical = int(MessageIcon::Critical);
    QTest::newRow("missing file") << "missing" << 8
                                  << QStringLiteral("지정된 파일을 찾을 수 없습니다.") + stop << critical;
    QTest::newRow("locked by another program")
        << "locked" << 8
        << QStringLiteral("지정된 파일을 읽을 수가 없습니다.\r\n\r\n다른 프로그램에서 사용중인지 확인해 "
                          "보시기 바랍니다.")
        << critical;
    QTest::newRow("text named .dbf") << "textdbf" << 8 << format << critical;
    QTest::newRow("empty .xls") << "emptyxls" << 6 << format << critical;
    QTest::newRow("cut-off Paradox") << "cutdb" << 11 << format << critical;
    QTest::newRow("damaged Avery file") << "badavery" << 1 << format << critical;
    // The text is compared as a beginning, so this row fixes the general part of the message and
    // leaves open what follows it.
    QTest::newRow("table choice closed")
        << "nopick" << 2 << QStringLiteral("알 수 없는 에러입니다.\r\n\r\n") << critical;
    // Kind 99 has no driver. The message has to carry the engine's own number and text after the
    // general line.
    QTest::newRow("unknown kind")
        << "unknown" << 99
        << QStringLiteral(
               "알 수 없는 에러입니다.\r\n\r\n3170 : 이 파일 형식을 읽는 드라이버(ISAM)를 찾을 수 없습니다.")
        << critical;
    // Closing the source dialog is the user's decision, so the icon is Information here and not
    // Critical as in the other rows.
    QTest::newRow("ODBC source not chosen")
        << "odbc" << 18 << QStringLiteral("파일 열기를 취소했습니다.") << int(MessageIcon::Information);
}

// Prepares the failing file for the row, links a good list, lets the opening fail and then checks
// that the good list is still linked as it was, in the instance, the design and the designer's
// status.
void tst_ListSource::openErrors()
{
    QFETCH(QString, setup);
    QFETCH(int, dbType);
    QFETCH(QString, text);
    QFETCH(int, icon);
    QTemporaryDir dir;
    // The row "missing" uses this path as it is: nothing creates the file. Other rows replace the
    // path or write to it.
    QString path = dir.filePath(QStringLiteral("list.dbf"));
    QProcess holder;
    if (setup == QLatin1String("locked") || setup == QLatin1String("nopick")) {
        if (setup == QLatin1String("nopick") && !haveFixtures())
            QSKIP("the shared list fixtures are not present on this machine");
        path = setup == QLatin1String("locked") ? dir.filePath(QStringLiteral("SAMPLE.AVD"))
                                                : dir.filePath(QStringLiteral("a.mdb"));
        QVERIFY(
            QFile::copy(setup == QLatin1String("locked") ? ours(QStringLiteral("SAMPLE.AVD"))
                                                         : fixtures() + QStringLiteral("/mdb/testV1997.mdb"),
                path));
        if (setup == QLatin1String("locked")) {
            // The lock has to be held by another process, as another program would hold it. The
            // flock tool takes an exclusive lock on the file and keeps it while the sleep runs,
            // far longer than the test needs.
            holder.start(QStringLiteral("flock"),
                {QStringLiteral("-x"), path, QStringLiteral("sleep"), QStringLiteral("30")});
            QVERIFY(holder.waitForStarted());
            // waitForStarted tells that the process runs, not that it has the lock yet. The pause
            // gives it the time to take it; without it the file could open normally.
            QTest::qWait(300);
        }
    } else if (setup == QLatin1String("textdbf")) {
        QVERIFY(writeAll(path, "이름,주소\r\n홍길동,서울\r\n"));
    } else if (setup == QLatin1String("emptyxls")) {
        path = dir.filePath(QStringLiteral("empty.xls"));
        QVERIFY(writeAll(path, QByteArray()));
    } else if (setup == QLatin1String("cutdb")) {
        if (!haveFixtures())
            QSKIP("the shared list fixtures are not present on this machine");
        QFile whole(fixtures() + QStringLiteral("/paradox/AREACODE_px40.DB"));
        QVERIFY(whole.open(QIODevice::ReadOnly));
        path = dir.filePath(QStringLiteral("AREACODE.DB"));
        // Leaves off the last 1500 bytes, so the start of the table is still that of a real
        // Paradox file and the damage shows up later in the reading.
        QVERIFY(writeAll(path, whole.read(whole.size() - 1500)));
    } else if (setup == QLatin1String("badavery")) {
        path = dir.filePath(QStringLiteral("BAD.AVD"));
        QVERIFY(writeAll(path, "not a table"));
        // The field name file beside the damaged table is a good one. Its names can be read before
        // the table fails, and the last check of this test makes sure they do not stay.
        QVERIFY(QFile::copy(ours(QStringLiteral("SAMPLE.AXD")), dir.filePath(QStringLiteral("BAD.AXD"))));
    } else if (setup == QLatin1String("unknown")) {
        QVERIFY(writeAll(path, "x"));
    } else if (setup == QLatin1String("odbc")) {
        // An ODBC opening takes no path; the source comes from the dialog, and m_ui.dsn is empty
        // after init(), so the choice counts as cancelled.
        path.clear();
    }

    // The list linked before stays linked, with its record set and its current record.
    ListSource &list = ListSource::instance();
    const QString own = makeOwnList(
        m_dir.filePath(QStringLiteral("before.adb")), {QStringLiteral("홍길동"), QStringLiteral("임꺽정")});
    QVERIFY(list.wlOpenDataSource(own, 0));
    // Moves away from the record that was current after opening. If the failed opening closed and
    // reopened the list, the position would be lost and the name checked below would be 홍길동
    // instead of 임꺽정.
    list.records()->moveLast();
    const DesignListLink before = list.currentLink();
    // A marker that no file holds. It must survive the failed opening, which for the Avery row
    // means that names read meanwhile are put back.
    list.AveryFieldNames[1] = QStringLiteral("before");
    // Cleared after the good opening, so the enabled state and the name checked below can come
    // only from the failed opening, which has to report the kept list again.
    m_view = RecordingView();
    MessageSink sink;
    QVERIFY(!list.wlOpenDataSource(path, dbType));
    // Ends the lock holder before the checks, since a failing check returns from the function at
    // once. In the other rows no process was started and both calls do nothing.
    holder.kill();
    holder.waitForFinished();
    QCOMPARE(sink.count(), 1);
    QCOMPARE(sink.last().title, QStringLiteral("데이타 파일 읽어오기 오류"));
    QVERIFY2(sink.last().text.startsWith(text), qPrintable(sink.last().text));
    QCOMPARE(int(sink.last().icon), icon);
    QVERIFY(list.DataUsed);
    QCOMPARE(list.DataDBPath, own);
    QCOMPARE(list.DBType, 0);
    QCOMPARE(list.DBConnectStr, QStringLiteral(";"));
    QCOMPARE(list.DataTblName, QStringLiteral("DATA1"));
    QVERIFY(list.database());
    QCOMPARE(list.records()->value(QStringLiteral("이름")).toString(), QStringLiteral("임꺽정"));
    QCOMPARE(TheDesign().ListLink.DataDBPath, before.DataDBPath);
    QVERIFY(TheDesign().ListLink.DataUsed);
    QVERIFY(m_view.enabled);
    QCOMPARE(m_view.dbName, QStringLiteral("before.adb"));
    QCOMPARE(list.AveryFieldNames.at(1), QStringLiteral("before")); // a failed Avery file's names go
}

// The expected kind follows the content more than the name: an own list called .csv is still kind
// 0, and an Excel 97 book called .txt is kind 6. A Jet database is the exception where the ending
// decides, 2 for .mdb and 0 for .adb, because the old program kept its own lists in that format.
// Content that is not recognised gives -1.
void tst_ListSource::detectKind_data()
{
    QTest::addColumn<QString>("file"); // fixtures-relative, or "ours:" + a file made here
    QTest::addColumn<int>("dbType");
    QTest::newRow("own list") << "ours:list.adb" << 0;
    QTest::newRow("own list named .csv") << "ours:list-as.csv" << 0;
    QTest::newRow("Jet database") << "mdb/testV1997.mdb" << 2;
    QTest::newRow("Jet database named .adb") << "ours:old.adb" << 0;
    QTest::newRow("Excel 3.0") << "xls/testEXCEL_3.xls" << 3;
    QTest::newRow("Excel 4.0") << "xls/as3xls_BIFF4.xls" << 4;
    QTest::newRow("Excel 5.0") << "xls/testEXCEL_5.xls" << 5;
    QTest::newRow("Excel 97") << "xls/chinese-provinces.xls" << 6;
    QTest::newRow("Excel 97 named .txt") << "ours:book.txt" << 6;
    QTest::newRow("dBASE III") << "dbf/people.dbf" << 7;
    QTest::newRow("dBASE IV with memo") << "dbf/client.dbf" << 8;
    QTest::newRow("FoxPro") << "dbf/dbase_f5.dbf" << 15;
    QTest::newRow("Paradox 3") << "paradox/CUSTOMER_px30.DB" << 10;
    QTest::newRow("Paradox 4") << "paradox/AREACODE_px40.DB" << 11;
    QTest::newRow("Paradox 5") << "paradox/GENERAL_px50.DB" << 12;
    QTest::newRow("HTML") << "html/ours_korean_addresses.html" << 16;
    QTest::newRow("comma text") << "text/ours_korean_utf8_header.csv" << 17;
    QTest::newRow("tab text") << "text/ours_korean_noheader.tsv" << 17;
    QTest::newRow("Avery") << "ours:SAMPLE.AVD" << 1;
    QTest::newRow("text without a known name") << "ours:list.dat" << 17;
    QTest::newRow("bytes of nothing known") << "ours:junk.bin" << -1;
}

void tst_ListSource::detectKind()
{
    QFETCH(QString, file);
    QFETCH(int, dbType);
    QTemporaryDir dir;
    QString path;
    // Files marked "ours:" are made in a temporary folder under the name after the five-letter
    // mark, so the name and the content can be combined freely.
    if (file.startsWith(QLatin1String("ours:"))) {
        const QString name = file.mid(5);
        path = dir.filePath(name);
        if (name == QLatin1String("list.adb") || name == QLatin1String("list-as.csv")) {
            QVERIFY(!makeOwnList(path, {QStringLiteral("가")}).isEmpty());
        } else if (name == QLatin1String("old.adb") || name == QLatin1String("book.txt")) {
            if (!haveFixtures())
                QSKIP("the shared list fixtures are not present on this machine");
            QVERIFY(QFile::copy(fixtures()
                    + (name == QLatin1String("old.adb") ? QStringLiteral("/mdb/testV1997.mdb")
                                                        : QStringLiteral("/xls/chinese-provinces.xls")),
                path));
        } else if (name == QLatin1String("SAMPLE.AVD")) {
            QVERIFY(QFile::copy(ours(name), path));
        } else if (name == QLatin1String("list.dat")) {
            QVERIFY(writeAll(path, "이름,주소\r\n홍길동,서울\r\n"));
        } else {
            // The length is given because the bytes contain zeros; without it the array would end
            // at the first of them and hold one byte.
            QVERIFY(writeAll(path, QByteArray("\x01\x00\x7f\x00\xff\x10", 6)));
        }
    } else {
        if (!haveFixtures())
            QSKIP("the shared list fixtures are not present on this machine");
        path = fixtures() + QLatin1Char('/') + file;
    }
    QCOMPARE(ListFileKind::detect(path), dbType);
}

// Rows with an empty text read a shared file; the "ours:" rows carry their content with them. The
// separator is filled just for kind 2, as in the text connect string.
void tst_ListSource::textLayout_data()
{
    QTest::addColumn<QString>("file"); // fixtures-relative, or "ours:" + name for the text below
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("delimit");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<bool>("header");
    QTest::newRow("comma, names, UTF-8")
        << "text/ours_korean_utf8_header.csv" << QByteArray() << 1 << "" << true;
    QTest::newRow("comma, names, CP949")
        << "text/ours_korean_cp949_header.csv" << QByteArray() << 1 << "" << true;
    QTest::newRow("tab, no names") << "text/ours_korean_noheader.tsv" << QByteArray() << 0 << "" << false;
    QTest::newRow("semicolon, names") << "text/ours_korean_semicolon.csv" << QByteArray() << 2 << ";" << true;
    QTest::newRow("UTF-16 with a mark")
        << "text/csvkit_test_utf16_little.csv" << QByteArray() << 1 << "" << true;
    QTest::newRow("line ends of old Macs")
        << "text/csvkit_mac_newlines.csv" << QByteArray() << 1 << "" << true;
    QTest::newRow("names over longer values")
        << "ours:a.txt"
        << QByteArray("이름,주소\n홍길동,서울시 중구 세종대로 110\n임꺽정,부산시 연제구 중앙대로 1001\n") << 1
        << "" << true;
    // The same shape as the row before, two columns of words, but the first line is a record like
    // the second. It must not be lost as a line of field names.
    QTest::newRow("data only") << "ours:b.txt" << QByteArray("홍길동,서울시 중구\n임꺽정,부산시 동구\n") << 1
                               << "" << false;
    // Each data line has one comma inside a value, while the line of names has none. The tab
    // stands once in all three lines, and it is the tab that must win.
    QTest::newRow("tab file with commas in values")
        << "ours:c.tsv" << QByteArray("이름\t주소\n홍길동\t서울시, 중구\n임꺽정\t부산시, 동구\n") << 0 << ""
        << true;
    QTest::newRow("bars") << "ours:d.txt" << QByteArray("이름|전화\n홍길동|010-1234-5678\n") << 2 << "|"
                          << true;
    // The commas inside the quotes belong to the values, so each line has two columns and not
    // three. Both lines are data, hence no field names.
    QTest::newRow("quoted commas") << "ours:e.csv" << QByteArray("\"김, 철수\",04524\n\"이, 영희\",47545\n")
                                   << 1 << "" << false;
}

void tst_ListSource::textLayout()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, text);
    QFETCH(int, delimit);
    QFETCH(QString, separator);
    QFETCH(bool, header);
    QTemporaryDir dir;
    QString path;
    if (file.startsWith(QLatin1String("ours:"))) {
        path = dir.filePath(file.mid(5));
        // Written byte for byte, without text mode, so the line ends and the encoding of the row
        // reach the guess unchanged.
        QVERIFY(writeAll(path, text));
    } else {
        if (!haveFixtures())
            QSKIP("the shared list fixtures are not present on this machine");
        path = fixtures() + QLatin1Char('/') + file;
    }
    const ListFileKind::TextLayout layout = ListFileKind::guessTextLayout(path);
    QCOMPARE(layout.delimit, delimit);
    QCOMPARE(layout.separator, separator);
    QCOMPARE(layout.header, header);
}

// A .csv picked while the dialog's entry says 솔빛 데이타 파일 opens as the text list it
// is, with the text dialog proposing comma and field names; the list before is replaced.
void tst_ListSource::fileOfAnotherKindThanTheEntry()
{
    if (!haveFixtures())
        QSKIP("the shared list fixtures are not present on this machine");
    ListSource &list = ListSource::instance();
    // A linked list has to exist first, otherwise the checks below could not show that the new one
    // replaces it.
    const QString own = makeOwnList(m_dir.filePath(QStringLiteral("entry.adb")), {QStringLiteral("가")});
    QVERIFY(list.wlOpenDataSource(own, 0));
    MessageSink sink;
    m_ui.file = fixtures() + QStringLiteral("/text/ours_korean_utf8_header.csv");
    // Entry 1 is the own list format, so the entry and the chosen .csv disagree on purpose. The
    // content decides, and the result is kind 17.
    m_ui.filterIndex = 1;
    // The text dialog answers with what it was offered, so the connect string and the ten records
    // checked below come from the guessed layout and not from a scripted answer.
    m_ui.keepProposal = true;
    list.wlOpenDataList();
    QCOMPARE(sink.count(), 0);
    QVERIFY(list.DataUsed);
    QCOMPARE(list.DBType, 17);
    QCOMPARE(m_ui.formatAsked, 1);
    QCOMPARE(m_ui.proposedDelimit, 1);
    QVERIFY(m_ui.proposedHeader);
    QCOMPARE(list.DBConnectStr, QStringLiteral("Text;Format = CSVDelimited;ColNameHeader =True"));
    QCOMPARE(countRecords(list.records()), 10);
    QVERIFY(list.records()->fieldIndex(QStringLiteral("이름")) >= 0);

    // A .tsv (not among the text entry's patterns either) is read as text, proposed as
    // tab-separated without field names.
    m_ui.file = fixtures() + QStringLiteral("/text/ours_korean_noheader.tsv");
    // This time the entry is the text one, so the kind needs no correction and the guess of the
    // layout alone is tested. The list opened above stays linked until this call replaces it.
    m_ui.filterIndex = 18;
    list.wlOpenDataList();
    QCOMPARE(list.DBType, 17);
    QCOMPARE(m_ui.proposedDelimit, 0);
    QVERIFY(!m_ui.proposedHeader);
    QCOMPARE(list.DBConnectStr, QStringLiteral("Text;Format = TabDelimited;ColNameHeader =False"));
    QCOMPARE(countRecords(list.records()), 10);
}

// The current record of an own list is the first one selected for printing, or the
// first one when none is.
void tst_ListSource::firstRecordOfOwnList()
{
    ListSource &list = ListSource::instance();
    const QString path = m_dir.filePath(QStringLiteral("first.adb"));
    // No record is selected here, so the opening falls back to the first one.
    makeOwnList(
        path, {QStringLiteral("가"), QStringLiteral("나"), QStringLiteral("다")}, {false, false, false});
    QVERIFY(list.wlOpenDataSource(path, 0));
    QCOMPARE(list.records()->value(QStringLiteral("이름")).toString(), QStringLiteral("가"));
    // Makes the file anew at the same path with 나 selected. Opening must now stop at the second
    // record, although 가 comes first.
    makeOwnList(
        path, {QStringLiteral("가"), QStringLiteral("나"), QStringLiteral("다")}, {false, true, false});
    QVERIFY(list.wlOpenDataSource(path, 0));
    QCOMPARE(list.records()->value(QStringLiteral("이름")).toString(), QStringLiteral("나"));
    QCOMPARE(list.DBConnectStr, QStringLiteral(";"));
    QCOMPARE(list.DataTblName, QStringLiteral("DATA1"));
    QCOMPARE(list.DataDBPath, path);
}

void tst_ListSource::createListDatabase()
{
    ListSource &list = ListSource::instance();
    const QString path = m_dir.filePath(QStringLiteral("Data/new.adb"));
    // The path already holds something that is no database. Creating the list has to replace it,
    // as the user confirmed the name before.
    QVERIFY(writeAll(path, "an older file that the user chose to replace"));
    MessageSink sink;
    // Each field is given as a name and a type number. The checks below show the result: 10
    // becomes Text, 12 Memo and 11 LongBinary.
    QVERIFY(list.CreateListDatabase(
        path, {{QStringLiteral("이름"), 10}, {QStringLiteral("메모"), 12}, {QStringLiteral("사진"), 11}}));
    QCOMPARE(sink.count(), 0);
    QCOMPARE(list.DataDBPath, path);
    QCOMPARE(list.DataTblName, QStringLiteral("DATA1"));
    QCOMPARE(list.DBType, 0);
    QCOMPARE(list.DBConnectStr, QStringLiteral(";"));
    QVERIFY(list.records());
    QCOMPARE(countRecords(list.records()), 1);
    // Closed first, so that the checks below read what was written to the file and not what the
    // open list holds in memory.
    list.wlCloseDataList();

    auto db = Database::open(path);
    QVERIFY(db);
    QCOMPARE(db->locale(), QStringLiteral(";LANGID=0x0412;CP=949;COUNTRY=0"));
    QCOMPARE(db->tableNames(), QStringList {QStringLiteral("DATA1")});
    TableDef def;
    QVERIFY(db->tableDef(QStringLiteral("DATA1"), &def));
    QStringList names;
    for (const FieldDef &f : std::as_const(def.fields))
        names << f.name;
    // The serial number and the print selection are put before the fields asked for, so three
    // requested fields give five in the table. Code that uses positions, like the checks below,
    // has to count from there.
    QCOMPARE(names, (QStringList {"일련번호", "인쇄선택", "이름", "메모", "사진"}));
    QCOMPARE(def.fields.at(0).type, FieldType::Long);
    QVERIFY(def.fields.at(0).attributes & AttrAutoIncrement);
    QCOMPARE(def.fields.at(1).type, FieldType::Boolean);
    QCOMPARE(def.fields.at(2).type, FieldType::Text);
    // No size was passed for the field; a text field gets 255.
    QCOMPARE(def.fields.at(2).size, 255);
    QCOMPARE(def.fields.at(3).type, FieldType::Memo);
    QCOMPARE(def.fields.at(4).type, FieldType::LongBinary);
    bool primary = false;
    // The primary key is an index named after the serial number field. Both the name and the flag
    // have to match in the same index.
    for (const IndexDef &idx : db->indexes(QStringLiteral("DATA1")))
        primary = primary || (idx.name == QStringLiteral("일련번호") && idx.primary);
    QVERIFY(primary);
    auto rs = db->openRecordset(QStringLiteral("DATA1"), RecordsetType::Table);
    QCOMPARE(countRecords(rs.get()), 1); // never starts empty
    QCOMPARE(rs->value(QStringLiteral("인쇄선택")).toBool(), true);
    QCOMPARE(rs->value(QStringLiteral("일련번호")).toInt(), 1);
    // The first record is empty but selected for printing. Its text field is null, not an empty
    // string.
    QVERIFY(rs->isNull(QStringLiteral("이름")));
}

void tst_ListSource::createListDatabaseFailureKeepsOldFile()
{
    ListSource &list = ListSource::instance();
    const QString path = m_dir.filePath(QStringLiteral("Data/keep.adb"));
    QVERIFY(writeAll(path, "the user's old file"));
    MessageSink sink;
    // A dot in the field name makes the creation fail. The old file must come through this
    // untouched, so it may be replaced only once the new one is complete.
    QVERIFY(!list.CreateListDatabase(path, {{QStringLiteral("a.b"), 10}}));
    QCOMPARE(sink.count(), 1);
    QCOMPARE(sink.last().text, QStringLiteral("테이블 이름이 지정되어 있지 않거나 잘못되었습니다."));
    QCOMPARE(sink.last().icon, MessageIcon::Critical);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("the user's old file"));
    // Looks for leftovers of the failed attempt. Hidden files are listed too, as a temporary file
    // may have a name starting with a dot.
    QCOMPARE(QDir(m_dir.filePath(QStringLiteral("Data")))
                 .entryList(QDir::Files | QDir::Hidden)
                 .filter(QStringLiteral(".tmp")),
        QStringList());
}

// A text list whose file and field names hold brackets, as other programs write them:
// the names stay as they are, so a design's "{#코드[1]}" finds its field, and the SQL
// the list builds (the record set, a stored filter, the field list) quotes them.
void tst_ListSource::bracketsInNames()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("명단[2].csv"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The first line gives one field name with a pair of brackets and one ending in a lone closing
    // bracket, the harder case for quoting in SQL.
    f.write(QStringLiteral("코드[1],이름]\r\nA1,홍길동\r\nB2,김철수\r\n").toUtf8());
    f.close();
    m_ui.delimit = 1;
    m_ui.separator.clear();
    m_ui.header = true;
    MessageSink sink;
    ListSource &list = ListSource::instance();
    QVERIFY(list.wlOpenDataSource(path, 17));
    QCOMPARE(sink.count(), 0);
    QCOMPARE(list.DataTblName, QStringLiteral("명단[2].csv"));
    QCOMPARE(list.wlGetFieldList(false), QStringList({"코드[1]", "이름]"}));
    QCOMPARE(list.records()->value(QStringLiteral("코드[1]")).toString(), QStringLiteral("A1"));

    DesignListLink link = TheDesign().ListLink;
    // Inside square brackets a closing bracket is written twice. The name 이름] becomes 이름]], and
    // the third bracket ends the quoted name. The filter keeps 김철수, so one of the two records
    // remains and its code is B2.
    link.DataFilter = QStringLiteral("[이름]]] = '김철수'");
    QVERIFY(list.reopenStoredLink(link));
    QCOMPARE(sink.count(), 0);
    QCOMPARE(countRecords(list.records()), 1);
    QCOMPARE(list.records()->value(QStringLiteral("코드[1]")).toString(), QStringLiteral("B2"));
    list.wlCloseDataList();
}

void tst_ListSource::fieldLists()
{
    ListSource &list = ListSource::instance();
    // Starts as true, so the false checked below must have been set by the call: without a list
    // there is nothing to choose from.
    bool enabled = true;
    QVERIFY(list.wlGetFieldList(true, &enabled).isEmpty());
    QVERIFY(!enabled);

    const QString path = m_dir.filePath(QStringLiteral("fields.adb"));
    QFile::remove(path);
    // One field of each type the dialogs treat differently: text, memo and picture.
    QVERIFY(list.CreateListDatabase(
        path, {{QStringLiteral("이름"), 10}, {QStringLiteral("메모"), 12}, {QStringLiteral("사진"), 11}}));
    list.wlCloseDataList();
    {
        // The list manager adds the print count the first time it opens a list.
        auto db = Database::open(path);
        FieldDef count;
        count.name = QStringLiteral("인쇄매수");
        count.type = FieldType::Integer;
        QVERIFY(db->appendField(QStringLiteral("DATA1"), count));
    }
    QVERIFY(list.wlOpenDataSource(path, 0));
    // Without the flag just the text field is offered; with it the memo and the picture come
    // along. The serial number, the print selection and the print count are left out both times,
    // as they belong to the program and not to the user's data.
    QCOMPARE(list.wlGetFieldList(false, &enabled), QStringList {QStringLiteral("이름")});
    QVERIFY(enabled);
    QCOMPARE(list.wlGetFieldList(true), (QStringList {"이름", "메모", "사진"}));

    QVERIFY(list.wlOpenDataSource(ours(QStringLiteral("SAMPLE.AVD")), 1));
    const QStringList avery = list.wlGetFieldList(false);
    // The Avery file has 16 names, the first of them for the print selection, which is left out
    // here. The list shows the display names, while selectionField() gives the real column name
    // needed in SQL.
    QCOMPARE(avery.size(), 15);
    QCOMPARE(avery.first(), QStringLiteral("성명"));
    QCOMPARE(avery.last(), QStringLiteral("메모4"));
    QCOMPARE(list.selectionField(), QStringLiteral("PRCNT"));
}

void tst_ListSource::averyFieldNames()
{
    ListSource &list = ListSource::instance();
    MessageSink sink;
    list.wlReadAveryFieldNames(ours(QStringLiteral("SAMPLE.AVD")));
    QCOMPARE(sink.count(), 0);
    QCOMPARE(list.AveryFieldNames.size(), 16);
    QCOMPARE(list.AveryFieldNames.at(0), QStringLiteral("인쇄선택"));
    QCOMPARE(list.AveryFieldNames.at(1), QStringLiteral("성명"));
    QCOMPARE(list.AveryFieldNames.at(2), QStringLiteral("우편번호"));
    QCOMPARE(list.AveryFieldNames.at(15), QStringLiteral("메모4"));

    // Without the .axd file the names stay what they were.
    QTemporaryDir dir;
    const QString alone = dir.filePath(QStringLiteral("ALONE.AVD"));
    // Copies the table without its companion file of names. This must end in a warning and leave
    // the names read above in place.
    QVERIFY(QFile::copy(ours(QStringLiteral("SAMPLE.AVD")), alone));
    list.wlReadAveryFieldNames(alone);
    QCOMPARE(sink.count(), 1);
    QCOMPARE(sink.last().text, QStringLiteral("에버리 데이타 필드 이름 파일을 찾을 수 없습니다."));
    QCOMPARE(sink.last().icon, MessageIcon::Warning);
    QCOMPARE(list.AveryFieldNames.at(1), QStringLiteral("성명"));

    // Fewer names leave the rest empty; a short file never reads past its end.
    const char axd[] = "Avery LabelPro For Windows  NAME\0CITY";
    QVERIFY(writeAll(dir.filePath(QStringLiteral("ALONE.axd")), QByteArray(axd, sizeof axd - 1)));
    list.wlReadAveryFieldNames(alone);
    // Place 0 is the fixed name of the print selection and does not come from the file, so the
    // file's first name lands in place 1. The list stays at 16 entries and place 3 is empty, not
    // left over from the file read before.
    QCOMPARE(list.AveryFieldNames.mid(0, 4), (QStringList {"인쇄선택", "NAME", "CITY", ""}));
    QCOMPARE(list.AveryFieldNames.size(), 16);
}

void tst_ListSource::reopenStoredLink_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("moved with the design") << "moved";
    QTest::newRow("stored by the Windows program") << "windows";
    QTest::newRow("folder kind moved") << "folder";
    QTest::newRow("with a filter") << "filter";
}

// Rebuilds the link a design would have stored and re-links it. Apart from the filter row, the
// stored place does not exist and the list lies in the design's folder, so the file has to be
// found there and the link corrected.
void tst_ListSource::reopenStoredLink()
{
    QFETCH(QString, kind);
    ListSource &list = ListSource::instance();
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("old"));
    QDir(dir.path()).mkpath(QStringLiteral("new"));
    DesignListLink link;
    link.DataUsed = true;
    QString expectedPath;
    if (kind == QLatin1String("folder")) {
        QVERIFY(
            QFile::copy(ours(QStringLiteral("SAMPLE.AVD")), dir.filePath(QStringLiteral("new/SAMPLE.AVD"))));
        QVERIFY(
            QFile::copy(ours(QStringLiteral("SAMPLE.AXD")), dir.filePath(QStringLiteral("new/SAMPLE.AXD"))));
        link.DBType = 1;
        // For a folder kind the stored path is a folder, and the file to look for is the table
        // name. The folder old/lists is not created, so the design's folder has to take its place.
        link.DataDBPath = dir.filePath(QStringLiteral("old/lists"));
        link.DataTblName = QStringLiteral("SAMPLE.AVD");
        link.DBConnectStr = QStringLiteral("dBASE IV;");
        expectedPath = dir.filePath(QStringLiteral("new"));
    } else {
        const QString now = dir.filePath(QStringLiteral("new/주소록.adb"));
        makeOwnList(now, {QStringLiteral("김철수"), QStringLiteral("박김씨"), QStringLiteral("김영희")});
        link.DBType = 0;
        // The Windows path has backslashes. The file name 주소록.adb must still be split off
        // correctly, or the search beside the design would look for the whole path as one name.
        link.DataDBPath = kind == QLatin1String("windows") ? QStringLiteral("C:\\솔빛\\DATA\\주소록.adb")
                                                           : dir.filePath(QStringLiteral("old/주소록.adb"));
        link.DataTblName = QStringLiteral("DATA1");
        link.DBConnectStr = QStringLiteral(";");
        if (kind == QLatin1String("filter")) {
            // Here the stored path is right, so the row tests the filter by itself.
            link.DataDBPath = now;
            // The star is the wildcard of Jet SQL. 김철수 and 김영희 start with 김 and match; 박김씨 has it
            // in second place and does not, so two of three records remain.
            link.DataFilter = QStringLiteral("[이름] LIKE '김*' ");
        }
        expectedPath = now;
    }
    // Must be set before re-linking, because the folder to search comes from the design's path.
    // The design file itself need not exist.
    TheDesign().FilePath = dir.filePath(QStringLiteral("new/라벨.ald"));
    list.AveryFieldNames[1] = QStringLiteral("stale");
    MessageSink sink;
    QVERIFY(list.reopenStoredLink(link));
    QCOMPARE(sink.count(), 0);
    QVERIFY(list.DataUsed);
    QCOMPARE(list.DataDBPath, expectedPath);
    // The corrected path has to reach the design as well, otherwise the next save would store the
    // old place again.
    QCOMPARE(TheDesign().ListLink.DataDBPath, expectedPath);
    QVERIFY(list.records());
    if (kind == QLatin1String("folder")) {
        QCOMPARE(list.AveryFieldNames.at(1), QStringLiteral("성명")); // read again
        QCOMPARE(countRecords(list.records()), 3);
    } else if (kind == QLatin1String("filter")) {
        QCOMPARE(countRecords(list.records()), 2);
        QCOMPARE(list.DataFilter, link.DataFilter);
    } else {
        QCOMPARE(countRecords(list.records()), 3);
    }
}

void tst_ListSource::reopenFailure()
{
    ListSource &list = ListSource::instance();
    DesignListLink link;
    link.DataUsed = true;
    // Neither the stored folder nor a file of this name in the design's folder exists, so the
    // search fails in both places.
    link.DataDBPath = m_dir.filePath(QStringLiteral("nowhere/gone.adb"));
    link.DataTblName = QStringLiteral("DATA1");
    link.DBConnectStr = QStringLiteral(";");
    TheDesign().FilePath = m_dir.filePath(QStringLiteral("Data/라벨.ald"));
    MessageSink sink;
    QVERIFY(!list.reopenStoredLink(link));
    QCOMPARE(sink.count(), 1);
    QCOMPARE(sink.last().text, QStringLiteral("데이타 파일을 찾을 수 없거나 이상이 있어서 열지 못했습니다."));
    QCOMPARE(sink.last().icon, MessageIcon::Critical);
    // A failed re-linking closes the splash window once, shows one message and leaves both the
    // list and the design without a link.
    QCOMPARE(m_ui.splashClosed, 1);
    QVERIFY(!list.DataUsed);
    QVERIFY(!TheDesign().ListLink.DataUsed);
}

// A design saved with its link opens with its list, through the design file.
void tst_ListSource::reopenThroughDesignFile()
{
    ListSource &list = ListSource::instance();
    // The second record is the selected one, so the current record after opening the design must
    // be 임꺽정. This shows that re-linking follows the same rule as a first opening.
    const QString listPath = makeOwnList(m_dir.filePath(QStringLiteral("Data/고객.adb")),
        {QStringLiteral("홍길동"), QStringLiteral("임꺽정")}, {false, true});
    QVERIFY(list.wlOpenDataSource(listPath, 0));
    DesignDocument design;
    design.Sheet.이름 = QStringLiteral("A4 주소 라벨");
    design.ListLink = list.currentLink();
    const QString designPath = m_dir.filePath(QStringLiteral("Data/고객.ald"));
    bool created = false;
    DbError error;
    QVERIFY2(WriteDesignFile(design, designPath, &created, &error), qPrintable(error.description));
    // Closed before the design is opened, so the link found afterwards can only come from the
    // design file.
    list.wlCloseDataList();
    QVERIFY(!list.DataUsed);

    QVERIFY(OpenDesign(designPath));
    QVERIFY(list.DataUsed);
    QCOMPARE(list.DataDBPath, listPath);
    QCOMPARE(list.records()->value(QStringLiteral("이름")).toString(), QStringLiteral("임꺽정"));
    QCOMPARE(m_view.dbName, QStringLiteral("고객.adb"));
    // The sheet name stored in the design reaches the designer as its label style text during the
    // same opening.
    QCOMPARE(m_designer.labelStyle, QStringLiteral("A4 주소 라벨"));
}

// Opening a design without a list closes the list of the design before: nothing of it
// is printed, shown or saved with the new design.
void tst_ListSource::designWithoutListReplacesLink()
{
    ListSource &list = ListSource::instance();
    const QString listPath
        = makeOwnList(m_dir.filePath(QStringLiteral("Data/이전.adb")), {QStringLiteral("홍길동")});
    const QString linkedPath = m_dir.filePath(QStringLiteral("Data/목록있음.ald"));
    const QString plainPath = m_dir.filePath(QStringLiteral("Data/목록없음.ald"));
    bool created = false;
    DbError error;
    QVERIFY(list.wlOpenDataSource(listPath, 0));
    QVERIFY(WriteDesignFile(DesignDocument(), linkedPath, &created, &error)); // writes the live link
    // The order matters: WriteDesignFile stores the link of the list that is open. Closing it
    // before the next call is what makes the second file a design without a list.
    list.wlCloseDataList();
    QVERIFY(WriteDesignFile(DesignDocument(), plainPath, &created, &error));

    QVERIFY(OpenDesign(linkedPath));
    QVERIFY(list.DataUsed);
    // Cleared so that the reports checked below come from opening the plain design and not from
    // the one before.
    m_view = RecordingView();
    QVERIFY(OpenDesign(plainPath));
    QVERIFY(!list.DataUsed);
    QVERIFY(!list.database());
    QVERIFY(!list.records());
    QVERIFY(!TheDesign().ListLink.DataUsed);
    QVERIFY(!m_view.enabled);
    QCOMPARE(m_view.dbName, QStringLiteral("데이타 연동 안함"));
    // Reads the last report, with true as the value for an empty list. No report at all then fails
    // the comparison instead of reading out of range.
    QCOMPARE(m_view.linkChanges.value(m_view.linkChanges.size() - 1, true), false);

    // Saves and reads back the plain design to make sure that the closed list has not slipped into
    // its file.
    QVERIFY(SaveDesign(plainPath));
    DesignDocument back;
    QVERIFY(ReadDesignFile(plainPath, &back, &error));
    QVERIFY(!back.ListLink.DataUsed);
    QVERIFY(back.ListLink.DataDBPath.isEmpty());

    // The design with the list opens it again.
    QVERIFY(OpenDesign(linkedPath));
    QVERIFY(list.DataUsed);
    QCOMPARE(list.DataDBPath, listPath);
    QCOMPARE(m_view.linkChanges.constLast(), true);
}

void tst_ListSource::closeAndStatus()
{
    ListSource &list = ListSource::instance();
    QVERIFY(list.wlOpenDataSource(ours(QStringLiteral("SAMPLE.AVD")), 1));
    list.wlRefreshDataStatus();
    QVERIFY(m_view.enabled);
    QCOMPARE(m_view.dbName, QStringLiteral("SAMPLE.AVD")); // a folder kind shows its table

    const QString path = makeOwnList(m_dir.filePath(QStringLiteral("Status.ADB")), {QStringLiteral("가")});
    QVERIFY(list.wlOpenDataSource(path, 0));
    list.wlRefreshDataStatus();
    QCOMPARE(m_view.dbName, QStringLiteral("Status.ADB"));

    // Plays a list panel that is switched on. Closing the list must switch it off, and the
    // interface offers just a toggle for that.
    m_view.listView = true;
    list.wlCloseDataList();
    QCOMPARE(m_view.toggles, 1);
    QVERIFY(!m_view.listView);
    QVERIFY(!m_view.enabled);
    QCOMPARE(m_view.dbName, QStringLiteral("데이타 연동 안함"));
    QVERIFY(!list.DataUsed);
    // 0 is also the number of the own list kind, so after closing it is DataUsed and not DBType
    // that tells whether a list is linked.
    QCOMPARE(list.DBType, 0);
    QVERIFY(list.DataDBPath.isEmpty() && list.DBConnectStr.isEmpty() && list.DataTblName.isEmpty()
        && list.DataFilter.isEmpty());
    QVERIFY(!list.database());
    list.wlCloseDataList();
    QCOMPARE(m_view.toggles, 1); // a panel that is off stays off
}

void tst_ListSource::showDataInput()
{
    ListSource &list = ListSource::instance();
    list.wlShowDataInput();
    QVERIFY(m_manager.calls.isEmpty()); // no list, no list manager
    QVERIFY(list.wlOpenDataSource(ours(QStringLiteral("SAMPLE.AVD")), 1));
    list.wlShowDataInput();
    QCOMPARE(m_manager.calls, QStringList {QStringLiteral("show")});
    // The manager is loaded by now, so it is closed and shown again instead of being shown a
    // second time over the same window.
    list.wlShowDataInput();
    QCOMPARE(m_manager.calls, (QStringList {"show", "close", "show"}));
}

// Re-linking through the open dialog names each field of the design the new list lacks.
void tst_ListSource::missingFieldMessage()
{
    if (!haveFixtures())
        QSKIP("the shared list fixtures are not present on this machine");
    ListSource &list = ListSource::instance();
    // The design's own text names the fields; barcode data is not checked.
    LabelObject barcode;
    // The barcode asks for a field that the list does not have either. It must not appear in the
    // message, which the exact text comparison below makes sure of.
    barcode.setType(ObjectType::Barcode);
    barcode.Cont = QStringLiteral("굴림,10,{#우편}");
    // 이름 is used in two objects and 성명 in one. The text list has 이름, so 성명 is the one field to be
    // reported for it.
    TheDesign().Objects
        = {textObject(QStringLiteral("{#이름} 님")), barcode, textObject(QStringLiteral("{#성명}{#이름}"))};
    MessageSink sink;
    m_ui.file = fixtures() + QStringLiteral("/text/ours_korean_utf8_header.csv");
    m_ui.filterIndex = 18;
    m_ui.delimit = 1;
    m_ui.header = true;
    list.wlOpenDataList();
    QVERIFY(list.DataUsed);
    QCOMPARE(sink.count(), 0); // no list before: nothing to compare
    QCOMPARE(m_manager.calls, QStringList {QStringLiteral("show")});
    QVERIFY(m_view.enabled);

    // Opens the same file again. The difference to the first time is that a list is now linked, so
    // the fields of the design are compared and the message appears.
    list.wlOpenDataList();
    QCOMPARE(list.DBType, 17);
    QCOMPARE(sink.count(), 1);
    QCOMPARE(sink.last().title, QStringLiteral("목록 파일 오류"));
    QCOMPARE(sink.last().text,
        QStringLiteral(" '성명' 필드가 새로운 목록에는 존재하지 않습니다.\r\n"
                       "출력시에 존재하지 않는 필드는 출력시에 데이타 없음이라고 표시 됩니다."));

    // An Avery list compares with its display names.
    m_ui.file = ours(QStringLiteral("SAMPLE.AVD"));
    m_ui.filterIndex = 2;
    list.wlOpenDataList();
    QCOMPARE(list.DBType, 1);
    QCOMPARE(sink.count(), 2);
    QVERIFY(sink.last().text.contains(QStringLiteral("'이름'")));

    // Cancelling the dialog opens nothing and says nothing.
    m_ui.file.clear();
    list.wlOpenDataList();
    QCOMPARE(sink.count(), 2);
    QVERIFY(list.DataUsed);
}

void tst_ListSource::printSelection()
{
    ListSource &list = ListSource::instance();
    QVERIFY(list.selectionField().isEmpty() || !list.DataUsed);
    const QString path = makeOwnList(m_dir.filePath(QStringLiteral("print.adb")),
        {QStringLiteral("가"), QStringLiteral("나"), QStringLiteral("다")}, {true, false, true});
    QVERIFY(list.wlOpenDataSource(path, 0));
    QCOMPARE(list.selectionField(), QStringLiteral("인쇄선택"));
    QCOMPARE(list.selectionCondition(), QStringLiteral("인쇄선택 = TRUE"));
    // The texts are compared exactly, with their double spaces. The database then runs them below,
    // so both the wording and the syntax are covered.
    QCOMPARE(list.selectAllStatement(true), QStringLiteral("UPDATE  [DATA1] SET 인쇄선택 = TRUE"));
    QCOMPARE(list.selectAllStatement(false), QStringLiteral("UPDATE  [DATA1] SET 인쇄선택 =  FALSE"));
    QCOMPARE(ListSource::printCountStatement(),
        QStringLiteral("SELECT SUM([인쇄매수]) AS PRINTCOUNT FROM DATA1 WHERE 인쇄선택 = TRUE"));

    // The statements run as written.
    Database *db = list.database();
    // Switches all three records off first, so that the three selected records found further down
    // must come from the next statement.
    QVERIFY2(db->execute(list.selectAllStatement(false)), qPrintable(db->lastError().description));
    QCOMPARE(db->recordsAffected(), 3);
    QVERIFY(db->execute(list.selectAllStatement(true)));
    // A list made by makeOwnList has no print count field, and the sum statement needs one. It is
    // added here and filled with 2 in each record.
    FieldDef count;
    count.name = QStringLiteral("인쇄매수");
    count.type = FieldType::Integer;
    QVERIFY(db->appendField(QStringLiteral("DATA1"), count));
    QVERIFY(db->execute(QStringLiteral("UPDATE DATA1 SET 인쇄매수 = 2")));
    auto sum = db->openRecordset(ListSource::printCountStatement(), RecordsetType::Snapshot);
    QVERIFY2(sum, qPrintable(db->lastError().description));
    // Three selected records with 2 copies each give 6.
    QCOMPARE(sum->value(QStringLiteral("PRINTCOUNT")).toInt(), 6);
    // The condition comes without the word WHERE, so it can be put into a statement of the
    // caller's own.
    auto selected
        = db->openRecordset(QStringLiteral("SELECT * FROM DATA1 WHERE ") + list.selectionCondition());
    QCOMPARE(countRecords(selected.get()), 3);

    if (haveFixtures()) {
        QVERIFY(list.wlOpenDataSource(fixtures() + QStringLiteral("/dbf/people.dbf"), 7));
        // A plain dBASE table has no field for the selection. The statement is empty then, and a
        // caller has to check for that before executing it.
        QVERIFY(list.selectionField().isEmpty());
        QVERIFY(list.selectAllStatement(true).isEmpty());
    }
}

void tst_ListSource::readOnlyLists()
{
    ListSource &list = ListSource::instance();
    const QString path = makeOwnList(m_dir.filePath(QStringLiteral("edit.adb")), {QStringLiteral("가")});
    QVERIFY(list.wlOpenDataSource(path, 0));
    QVERIFY(list.canEdit());
    MessageSink sink;
    QVERIFY(list.checkEditable());
    QCOMPARE(sink.count(), 0);
    // The part above needs no shared files and has run already; the skip covers just the Excel
    // part.
    if (!haveFixtures())
        QSKIP("the shared list fixtures are not present on this machine");
    m_ui.pick = QStringLiteral("provinces");
    QVERIFY(list.wlOpenDataSource(fixtures() + QStringLiteral("/xls/chinese-provinces.xls"), 6));
    QVERIFY(!list.canEdit());
    // canEdit() answers silently, while checkEditable() also shows the reason. The single message
    // counted below belongs to the second.
    QVERIFY(!list.checkEditable());
    QCOMPARE(sink.count(), 1);
    QVERIFY(sink.last().text.contains(QStringLiteral("엑셀")));
    QCOMPARE(sink.last().icon, MessageIcon::Critical);
    // The engine refuses the edit itself; the message says why in Korean.
    QVERIFY(!list.records()->edit());
    // The refusal that comes back from the engine is translated into the same text the check
    // before an edit shows, so the user reads one wording whichever way the edit was stopped.
    QCOMPARE(list.editErrorMessage(list.records()->lastError()), list.readOnlyMessage());
}

// The new name keeps the base name and ends in .adb. If that is the original itself, " (솔빛)" is
// added, and if that exists too, " (솔빛 2)". For 주소록.mdb the plain 주소록.adb is free, so nothing is
// added.
void tst_ListSource::convertedListPath_data()
{
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("original");
    QTest::addColumn<QString>("converted");
    QTest::newRow("an Access original") << QStringList {"주소록.mdb"} << "주소록.mdb"
                                        << "주소록.adb";
    QTest::newRow("the usual .adb original") << QStringList {"주소록.adb"} << "주소록.adb"
                                             << "주소록 (솔빛).adb";
    QTest::newRow("converted before") << QStringList {"주소록.adb", "주소록 (솔빛).adb"} << "주소록.adb"
                                      << "주소록 (솔빛 2).adb";
    // The ending is compared without regard to case. ADDR.adb would be a free name on a system
    // that tells case apart, but it must not be used beside ADDR.ADB.
    QTest::newRow("upper-case name") << QStringList {"ADDR.ADB"} << "ADDR.ADB"
                                     << "ADDR (솔빛).adb";
}

void tst_ListSource::convertedListPath()
{
    QFETCH(QStringList, present);
    QFETCH(QString, original);
    QFETCH(QString, converted);
    QTemporaryDir dir;
    // The content does not matter, as only the existence of the names decides.
    for (const QString &name : std::as_const(present))
        QVERIFY(writeAll(dir.filePath(name), "x"));
    QCOMPARE(ListSource::convertedListPath(dir.filePath(original)), dir.filePath(converted));
}

// A list of the old Windows program (an own list in the Jet format, read only) is
// offered for conversion on the first edit: declined, nothing changes; accepted, the
// list is copied beside the original, which stays as it was, the design is linked to
// the copy and the edit is made there.
void tst_ListSource::oldListConvertsOnFirstEdit()
{
    if (!haveFixtures())
        QSKIP("the shared list fixtures are not present on this machine");
    // A Jet file whose table is named DATA1: made from a real Jet 4 file by renaming its
    // table "users" (as many letters) in its catalogue.
    QFile jet(fixtures() + QStringLiteral("/mdb/fixedTextTestV2000.mdb"));
    QVERIFY(jet.open(QIODevice::ReadOnly));
    QByteArray bytes = jet.readAll();
    // Five UTF-16 letters of two bytes each make 10 bytes. Both names have the same length, so
    // replacing one with the other moves nothing else in the file and its offsets stay right.
    const QByteArray users(reinterpret_cast<const char *>(u"users"), 10);
    const QByteArray data1(reinterpret_cast<const char *>(u"DATA1"), 10);
    // Makes sure the sample still has the two places this test relies on, before they are
    // overwritten.
    QCOMPARE(bytes.count(users), 2);
    bytes.replace(users, data1);
    QTemporaryDir dir;
    const QString old = dir.filePath(QStringLiteral("주소록.adb"));
    QVERIFY(writeAll(old, bytes));
    const QByteArray hash = fileHash(old);

    ListSource &list = ListSource::instance();
    QVERIFY(list.wlOpenDataSource(old, 0));
    QVERIFY(!list.canEdit());
    QVERIFY(list.isOldOwnList());
    QCOMPARE(countRecords(list.records()), 2);
    list.records()->moveLast();
    // Remembers the record the user stands on. After the conversion the copy must be at the same
    // record, which is checked through this value.
    const QString login = list.records()->value(QStringLiteral("c_user_login")).toString();
    // Cleared so that the checks below can tell what the edit did: a declined conversion leaves it
    // false, an accepted one sets it, because the design's link has changed.
    TheDesign().Modified = false;
    const QString converted = dir.filePath(QStringLiteral("주소록 (솔빛).adb"));

    MessageSink sink;
    sink.queueAnswer(MessageButton::No);
    // The first attempt to edit, answered with No. The call reports failure, the old list stays
    // linked and no file appears.
    QVERIFY(!list.setAllSelected(false));
    QCOMPARE(sink.count(), 1);
    QCOMPARE(sink.last().title, QStringLiteral("목록 변환"));
    QCOMPARE(sink.last().icon, MessageIcon::Question);
    QCOMPARE(sink.last().buttons, MessageButtonSet::YesNo);
    QVERIFY(sink.last().text.contains(QStringLiteral("'주소록 (솔빛).adb'")));
    QCOMPARE(list.DataDBPath, old);
    QVERIFY(!QFileInfo::exists(converted));
    QVERIFY(!TheDesign().Modified);

    sink.queueAnswer(MessageButton::Yes);
    QVERIFY(list.setAllSelected(false));
    QCOMPARE(sink.count(), 2);
    // The original must be the same byte for byte, even though it was open while it was copied.
    QCOMPARE(fileHash(old), hash);
    QCOMPARE(list.DataDBPath, converted);
    QCOMPARE(TheDesign().ListLink.DataDBPath, converted);
    QVERIFY(TheDesign().Modified);
    QCOMPARE(m_view.dbName, QStringLiteral("주소록 (솔빛).adb"));
    QVERIFY(list.canEdit());
    QVERIFY(!list.isOldOwnList());
    QCOMPARE(list.records()->value(QStringLiteral("c_user_login")).toString(), login);
    QCOMPARE(list.records()->value(QStringLiteral("인쇄선택")).toBool(), false);
    // The original and the copy make two files. Hidden ones are counted too, so a temporary file
    // left behind would be noticed.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2); // no leftovers

    // Every value came along, in order, and the new file is an own list of our format.
    auto before = Database::open(old);
    auto after = Database::open(converted);
    QVERIFY(before && after);
    QCOMPARE(after->locale(), ListSource::listLocale());
    auto a = before->openRecordset(QStringLiteral("SELECT * FROM [DATA1]"), RecordsetType::Snapshot);
    auto b = after->openRecordset(QStringLiteral("SELECT * FROM [DATA1]"), RecordsetType::Snapshot);
    // The copy has the two fields of our own format in front. The loop below therefore goes by the
    // names in the original and not by position.
    QCOMPARE(b->fieldNames().mid(0, 2), (QStringList {"일련번호", "인쇄선택"}));
    int rows = 0;
    // Both sets are walked in step, so a difference in order would show up as a difference in
    // values. The check inside catches a copy with fewer records.
    for (; !a->isEOF(); a->moveNext(), b->moveNext(), ++rows) {
        QVERIFY(!b->isEOF());
        for (const QString &name : a->fieldNames())
            QCOMPARE(b->value(name).toString(), a->value(name).toString());
    }
    QCOMPARE(rows, 2);
    TableDef def;
    QVERIFY(after->tableDef(QStringLiteral("DATA1"), &def));
    QVERIFY(def.fields.at(0).attributes & AttrAutoIncrement);

    // The next edit just happens.
    QVERIFY(list.setRecordSelected(list.records()->value(QStringLiteral("일련번호")).toLongLong(), true));
    QCOMPARE(sink.count(), 2);
    QCOMPARE(list.records()->value(QStringLiteral("인쇄선택")).toBool(), true);
    list.wlCloseDataList();
}

// ODBC: the data source is chosen in a dialog of unixODBC's sources, the table in the
// table choice; a table with a primary key keeps edits, one without refuses them.
void tst_ListSource::odbcSource()
{
    QTemporaryDir dir;
    const QString dbPath = dir.filePath(QStringLiteral("people.db"));
    {
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(dbPath.toUtf8().constData(), &db), SQLITE_OK);
        // people has a primary key and nokey has none. That difference decides further down
        // whether an edit can be written back. The tables are made with SQLite directly, so the
        // data does not depend on the code under test.
        QCOMPARE(sqlite3_exec(db,
                     "CREATE TABLE people(id INTEGER PRIMARY KEY, 이름 TEXT, 주소 VARCHAR(100));"
                     "INSERT INTO people VALUES(1,'홍길동','서울'),(2,'임꺽정','부산');"
                     "CREATE TABLE nokey(a TEXT, b INTEGER); INSERT INTO nokey VALUES('x',1);",
                     nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(db);
    }
    // One file describes the driver and the other the data source that uses it. The SQLite ODBC
    // driver has to be installed on the machine; if it is not, the opening fails and the check
    // below prints the message.
    QVERIFY(writeAll(dir.filePath(QStringLiteral("odbcinst.ini")),
        "[SQLite3]\nDescription=SQLite3 ODBC Driver\nDriver=libsqlite3odbc.so\n"));
    QVERIFY(writeAll(dir.filePath(QStringLiteral("odbc.ini")),
        "[SolbitTest]\nDriver=SQLite3\nDescription=솔빛 시험\nDatabase=" + dbPath.toUtf8() + "\n"));
    // unixODBC takes the folder of the driver list from ODBCSYSINI and the file of the user's
    // sources from ODBCINI. Both are set before the first connection, so the machine's own sources
    // stay out of the test.
    qputenv("ODBCSYSINI", QFile::encodeName(dir.path()));
    qputenv("ODBCINI", QFile::encodeName(dir.filePath(QStringLiteral("odbc.ini"))));

    ListSource &list = ListSource::instance();
    // people has no field 성명, and a list is linked before. A file opened through the dialog would
    // bring the missing field message in this state, so a count of 0 shows that ODBC leaves the
    // check out.
    TheDesign().Objects = {textObject(QStringLiteral("{#성명}"))};
    m_ui.dsn = QStringLiteral("SolbitTest");
    m_ui.pick = QStringLiteral("people");
    MessageSink sink;
    const QString own
        = makeOwnList(m_dir.filePath(QStringLiteral("odbc-before.adb")), {QStringLiteral("가")});
    QVERIFY(list.wlOpenDataSource(own, 0));
    list.wlOpenDataList(QStringLiteral("ODBC"));
    QVERIFY2(list.DataUsed, qPrintable(sink.count() ? sink.last().text : QString()));
    QCOMPARE(sink.count(), 0); // no field check after ODBC
    QCOMPARE(m_ui.dsnAsked, 1);
    QCOMPARE(list.DBType, 18);
    QCOMPARE(list.DBConnectStr, QStringLiteral("ODBC;"));
    // A data source has no file to remember, so the path is empty and the designer shows the
    // table's name instead.
    QVERIFY(list.DataDBPath.isEmpty());
    QCOMPARE(list.DataTblName, QStringLiteral("people"));
    QCOMPARE(m_ui.offered, (QStringList {"people", "nokey"}));
    QCOMPARE(m_view.dbName, QStringLiteral("people"));
    QCOMPARE(countRecords(list.records()), 2);
    QCOMPARE(list.records()->value(QStringLiteral("이름")).toString(), QStringLiteral("홍길동"));

    // An edit and a new record reach the data source.
    QVERIFY(list.canEdit());
    // Borrowed from the list and valid while this table is open. After the next opening it has to
    // be fetched again, as is done below.
    Recordset *rs = list.records();
    QVERIFY(rs->edit());
    rs->setValue(QStringLiteral("주소"), QStringLiteral("서울특별시 중구"));
    QVERIFY2(rs->update(), qPrintable(rs->lastError().description));
    QVERIFY(rs->addNew());
    rs->setValue(QStringLiteral("id"), 3);
    rs->setValue(QStringLiteral("이름"), QStringLiteral("전우치"));
    QVERIFY2(rs->update(), qPrintable(rs->lastError().description));
    {
        // Reads through a connection of its own, so it sees what was really written to the file
        // and not what the record set keeps.
        sqlite3 *db = nullptr;
        sqlite3_open(dbPath.toUtf8().constData(), &db);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "SELECT 주소 FROM people WHERE id = 1", -1, &st, nullptr);
        QCOMPARE(sqlite3_step(st), SQLITE_ROW);
        QCOMPARE(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))),
            QStringLiteral("서울특별시 중구"));
        sqlite3_finalize(st);
        sqlite3_prepare_v2(db, "SELECT count(*) FROM people", -1, &st, nullptr);
        sqlite3_step(st);
        QCOMPARE(sqlite3_column_int(st, 0), 3);
        sqlite3_finalize(st);
        sqlite3_close(db);
    }

    // A table without a primary key cannot take edits; nothing changes anywhere.
    m_ui.pick = QStringLiteral("nokey");
    list.wlOpenDataList(QStringLiteral("ODBC"));
    QCOMPARE(list.DataTblName, QStringLiteral("nokey"));
    rs = list.records();
    // The edit can begin; the refusal comes with update(), when the changed row would have to be
    // found again in the source without a key.
    QVERIFY(rs->edit());
    rs->setValue(QStringLiteral("a"), QStringLiteral("changed"));
    QVERIFY(!rs->update());
    QCOMPARE(rs->lastError().number, int(DbErr::ReadOnly));
    QVERIFY(list.editErrorMessage(rs->lastError()).contains(QStringLiteral("다시 쓸 수 없습니다")));
    // The refused edit is still pending. It is dropped first, and the records are then read anew,
    // so the value x comes from the source and not from the record set's buffer.
    rs->cancelUpdate();
    rs->requery();
    rs->moveFirst();
    QCOMPARE(rs->value(QStringLiteral("a")).toString(), QStringLiteral("x"));

    // Re-linking the stored link asks for the data source again, as the engine did.
    const DesignListLink link = list.currentLink();
    list.wlCloseDataList();
    QVERIFY(list.reopenStoredLink(link));
    // Two openings through the dialog and this re-linking make three. The stored connect string is
    // just "ODBC;", which names no source, so the question cannot be avoided.
    QCOMPARE(m_ui.dsnAsked, 3);
    QCOMPARE(list.DataTblName, QStringLiteral("nokey"));
    // The variables point into a temporary folder that disappears with this function, so they are
    // taken out of the process again.
    qunsetenv("ODBCSYSINI");
    qunsetenv("ODBCINI");
}

QTEST_GUILESS_MAIN(tst_ListSource)
#include "tst_listsource.moc"
