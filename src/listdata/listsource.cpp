/*
 * Opens, reopens, closes, edits and converts the data list a design is linked to. The database,
 * its recordset and the link fields (path, table, kind, connect string, filter) are the shared
 * state; syncDesign copies the link fields into the design and wlRefreshDataStatus passes the
 * result on to the windows. The kind number DBType decides the connect string, whether the path
 * names a file or a folder, and which selection field exists. Writes to the print selection go
 * through checkEditable, which may first convert an old Jet list and link the new file in its
 * place.
 */
#include "listdata/listsource.h"

#include "common/wholefile.h"
#include "document/designdocument.h"
#include "document/engine/jetreader.h"
#include "document/engine/jetsql.h"
#include "listdata/foreigntable.h"
#include "listdata/jetcodepage.h"
#include "listdata/listfilekind.h"
#include "listdata/listlinks.h"
#include "listdata/listtext.h"
#include "render/fieldmerge.h"
#include "shell/appfolder.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Shows the wait cursor for as long as the object lives. Without a QGuiApplication, as in a
// command-line tool, there is no cursor to override, so m_on records whether the destructor has
// one to restore. Copying is disabled because a copy would restore the cursor a second time.
class BusyPointer
{
public:
    BusyPointer()
    {
        m_on = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
        if (m_on)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyPointer()
    {
        if (m_on)
            QGuiApplication::restoreOverrideCursor();
    }
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;

private:
    bool m_on = false;
};

// Kinds whose database is the file itself; the others name a folder (or nothing, ODBC).
bool fileKind(int dbType)
{
    // So kinds 0 and 2 to 6 open the chosen path itself, while 1 and 7 to 17 open its folder and
    // use the file name as the table.
    return dbType == 0 || (dbType >= 2 && dbType <= 6);
}

// The last component of a stored path; designs made on Windows store backslashes.
QString lastComponent(const QString &path)
{
    // The later of the two separators wins: "C:\LIST\A.adb" cuts at 7 and gives "A.adb". With
    // neither present cut is -1 and the whole text comes back.
    const qsizetype cut = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

QString joinPath(const QString &folder, const QString &name)
{
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

// Reads the current record again after the list was written around it.
void rereadCurrent(Recordset *records)
{
    if (!records || !records->hasCurrent())
        return;
    const QByteArray mark = records->bookmark();
    records->setBookmark(mark);
}

} // namespace

ListSource &ListSource::instance()
{
    static ListSource source;
    // Checked on each call, not just at construction, so the list registers itself again if
    // another service was set in between.
    if (listLinkService() != &source)
        setListLinkService(&source);
    return source;
}

void installListSource()
{
    // Called for its side effect: the first use builds the list and registers it as the link
    // service.
    ListSource::instance();
}

ListSource::ListSource()
{
    // Slot 0 stands for the selection column and slots 1 to 15 for the names read from the
    // companion file, so the index equals the column number in an .avd table.
    AveryFieldNames = QStringList(16, QString());
    AveryFieldNames[0] = QStringLiteral("인쇄선택");
}

// ---------------------------------------------------------------------------
// The kinds

QString ListSource::connectFor(int dbType)
{
    // The numbers follow the order of the entries in fileFilter, plus 18 for ODBC, which has no
    // entry there. Kind 1, the .avd file, is read as a dBASE IV table.
    switch (dbType) {
    case 0:
    case 2:
        return QStringLiteral(";");
    case 1:
        return QStringLiteral("dBASE IV;");
    case 3:
        return QStringLiteral("Excel 3.0;HDR =True;");
    case 4:
        return QStringLiteral("Excel 4.0;HDR =True;");
    case 5:
    case 6:
        return QStringLiteral("Excel 5.0;HDR =True;");
    case 7:
        return QStringLiteral("dBASE III;");
    case 8:
        return QStringLiteral("dBASE IV;");
    case 9:
        return QStringLiteral("dBASE 5.0;");
    case 10:
        return QStringLiteral("Paradox 3.x;");
    case 11:
        return QStringLiteral("Paradox 4.x;");
    case 12:
        return QStringLiteral("Paradox 5.x;");
    case 13:
        return QStringLiteral("FoxPro 2.0;");
    case 14:
        return QStringLiteral("FoxPro 2.5;");
    case 15:
        return QStringLiteral("FoxPro 2.6;");
    // HTML tables have no connect string of the kinds' table; the engine reads them
    // under the name its HTML driver had.
    case 16:
        return QStringLiteral("HTML Import;");
    case 17:
        // A default for callers that have only the kind number; wlOpenDataSource builds its own
        // string from the layout it guessed or the user chose.
        return textConnect(1, QString(), true);
    case 18:
        return QStringLiteral("ODBC;");
    // The empty string marks an unknown kind; wlOpenDataSource turns it into the NoInstallableIsam
    // error before it touches any file.
    default:
        return QString();
    }
}

// The separator counts only when delimit is neither 0 nor 1. For example 2, "|" and false give
// "Text;Format = Delimited(|);ColNameHeader =False".
QString ListSource::textConnect(int delimit, const QString &separator, bool header)
{
    QString c;
    switch (delimit) {
    case 0:
        c = QStringLiteral("Text;Format = TabDelimited");
        break;
    case 1:
        c = QStringLiteral("Text;Format = CSVDelimited");
        break;
    default:
        c = QStringLiteral("Text;Format = Delimited(") + separator + QLatin1Char(')');
        break;
    }
    return c + QStringLiteral(";ColNameHeader =")
        + (header ? QStringLiteral("True") : QStringLiteral("False"));
}

// Drops the file name and the separator before it, except where the separator belongs to the root:
// "/A.dbf" gives "/", and "C:\A.dbf" is first cut to "C:" and then gets its backslash back,
// because "C:" alone would mean the current folder of that drive. A bare file name gives an empty
// folder.
QString ListSource::folderOf(const QString &path)
{
    const qsizetype cut = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    QString folder = cut < 0 ? QString() : path.left(cut);
    if (folder.isEmpty() && cut == 0)
        return QStringLiteral("/"); // a file in the root folder
    if (folder.endsWith(QLatin1Char(':')))
        folder += QLatin1Char('\\');
    return folder;
}

// The position of an entry is its kind: wlGetDataFileName subtracts one from the 1-based index, so
// entry 8, dBASE III, becomes kind 7 in connectFor. Entries can be moved or inserted only together
// with every switch on the kind, and stored designs hold these numbers too.
QString ListSource::fileFilter()
{
    // FoxPro tables are .dbf files: the entries say so, or the dialog would offer
    // Paradox tables under a FoxPro name and hide the user's FoxPro files.
    return QStringLiteral("솔빛 데이타 파일(*.adb)|*.adb|"
                          "에버리 데이타 파일(*.avd)|*.avd|"
                          "Microsoft 엑세스(*.mdb)|*.mdb|"
                          "Excel 3.0(*.xls)|*.xls|"
                          "Excel 4.0(*.xls)|*.xls|"
                          "Excel 5.0(*.xls)|*.xls|"
                          "Excel 97(*.xls)|*.xls|"
                          "dBASE III(*.dbf)|*.dbf|"
                          "dBASE IV(*.dbf)|*.dbf|"
                          "dBASE 5(*.dbf)|*.dbf|"
                          "Paradox 3.x(*.db)|*.db|"
                          "Paradox 4.x(*.db)|*.db|"
                          "Paradox 5.x(*.db)|*.db|"
                          "FoxPro 2.0(*.dbf)|*.dbf|"
                          "FoxPro 2.5(*.dbf)|*.dbf|"
                          "FoxPro 2.6(*.dbf)|*.dbf|"
                          "HTML(*.htm, *.html)|*.htm;*.html|"
                          "Text(*.txt, *.csv)|*.txt;*.csv|");
}

// Used both for a new list and for a converted one, so that the two are created with the same
// language and code page.
QString ListSource::listLocale()
{
    return QStringLiteral(";LANGID=0x0412;CP=949;COUNTRY=0");
}

// Puts the counter and the selection field before the user's fields and makes the counter the
// primary key. The caller must leave those two names out of fields, or the table would have them
// twice. A new record starts selected for printing because the selection field defaults to true.
TableDef ListSource::ownListTable(const QList<FieldDef> &fields)
{
    TableDef def;
    def.name = QStringLiteral("DATA1");
    FieldDef id;
    id.name = QStringLiteral("일련번호");
    id.type = FieldType::Long;
    id.size = 4;
    id.attributes = AttrAutoIncrement;
    FieldDef selected;
    selected.name = QStringLiteral("인쇄선택");
    selected.type = FieldType::Boolean;
    selected.defaultValue = true;
    def.fields << id << selected << fields;
    IndexDef primary;
    primary.name = QStringLiteral("일련번호");
    primary.fields << QStringLiteral("일련번호");
    primary.primary = true;
    def.indexes << primary;
    return def;
}

QString ListSource::internalFields()
{
    return QStringLiteral(",일련번호,인쇄선택,인쇄매수,");
}

bool ListSource::isInternalField(const QString &name)
{
    // The commas around the name make it match whole entries: "선택" is searched as ",선택," and is
    // not found inside ",인쇄선택,". The leading and trailing commas of internalFields let its first
    // and last names match as well.
    return internalFields().contains(QLatin1Char(',') + name + QLatin1Char(','));
}

QString ListSource::openErrorTitle()
{
    return QStringLiteral("데이타 파일 읽어오기 오류");
}

Message ListSource::openErrorMessage(const DbError &error)
{
    Message m;
    m.title = openErrorTitle();
    m.icon = MessageIcon::Critical;
    m.buttons = MessageButton::Ok;
    const QString stop = kCrLf + kCrLf + QStringLiteral("가져오기를 중단합니다.");
    switch (error.number) {
    case DbErr::FileNotFound:
        m.text = QStringLiteral("지정된 파일을 찾을 수 없습니다.") + stop;
        break;
    case DbErr::CannotOpenFile:
        m.text = QStringLiteral("지정된 파일을 읽을 수가 없습니다.") + kCrLf + kCrLf
            + QStringLiteral("다른 프로그램에서 사용중인지 확인해 보시기 바랍니다.");
        break;
    // A cancel is not a failure, so it gets the information icon and no sentence about stopping
    // the import.
    case DbErr::Cancelled:
    case 32755:
        m.text = QStringLiteral("파일 열기를 취소했습니다.");
        m.icon = MessageIcon::Information;
        break;
    case DbErr::ExternalFormat:
    case DbErr::UnrecognizedFormat:
        m.text = QStringLiteral("지정된 파일 형식이 잘못되었습니다.")
            + QStringLiteral("다른 파일 형식을 선택해서 시도해 주시기 바랍니다.") + stop;
        break;
    default:
        m.text = QStringLiteral("알 수 없는 에러입니다.") + kCrLf + kCrLf + QString::number(error.number)
            + QStringLiteral(" : ") + error.description;
        break;
    }
    return m;
}

// Adds the code page to the connect string of a Jet file when one is detected: with 949, ";"
// becomes ";CP=949". The result is meant for the open call alone; callers keep the plain string as
// the link, so the page is looked up again at each opening.
QString ListSource::engineConnect(const QString &path, const QString &connect, int dbType)
{
    if ((dbType == 0 || dbType == 2) && JetReader::isJetFile(path)) {
        const int codePage = jet3KoreanCodePage(path);
        if (codePage)
            return (connect.endsWith(QLatin1Char(';')) ? connect : connect + QLatin1Char(';'))
                + QStringLiteral("CP=%1").arg(codePage);
    }
    return connect;
}

// ---------------------------------------------------------------------------
// Opening

QString ListSource::SelectList(const QStringList &ListStr, bool RetStr, const QString &vTitle, int vView)
{
    if (ListSourceUi *ui = listSourceUi())
        return ui->SelectList(ListStr, RetStr, vTitle, vView);
    // Without a window the answer still has the form the caller asked for: empty text, or the
    // number 0 as text.
    return RetStr ? QString() : QStringLiteral("0");
}

QString ListSource::wlGetDataFileName(int *dbType)
{
    ListSourceUi *ui = listSourceUi();
    if (!ui)
        return QString();
    ListSourceUi::FileRequest request;
    request.title = QStringLiteral("목록 파일 열기");
    request.folder = appPath(QStringLiteral("/DATA"));
    request.filter = fileFilter();
    request.filterIndex = 1;
    request.defaultExtension = QStringLiteral("mdf");
    int index = 1;
    const QString path = ui->askListFile(request, &index);
    // dbType is written only after a path was chosen, so a cancel leaves the caller's value as it
    // was.
    if (path.isEmpty())
        return QString();
    *dbType = index - 1;
    // A file of another kind than the chosen entry (a .csv picked while the entry says
    // 솔빛 데이타 파일) is read as what it is, not refused as a wrong format.
    if (!ListFileKind::filterFits(*dbType, path)) {
        // A negative result means the kind could not be told from the file; the entry the user
        // chose then stands.
        const int detected = ListFileKind::detect(path);
        if (detected >= 0)
            *dbType = detected;
    }
    return path;
}

void ListSource::wlOpenDataList(const QString &source)
{
    int type = DBType;
    QString path;
    if (source.compare(QLatin1String("ODBC"), Qt::CaseInsensitive) == 0)
        type = 18;
    else if (source.isEmpty())
        path = wlGetDataFileName(&type);
    if (path.isEmpty() && type != 18) {
        wlRefreshDataStatus();
        return;
    }
    const bool wasOpen = DataUsed;
    // Collected before the opening, so that the names the design uses can be compared with the
    // fields of the list that replaces the present one.
    const QStringList used = wasOpen ? DesignFieldNames(TheDesign()) : QStringList();
    const bool opened = wlOpenDataSource(path, type);
    if (opened)
        wlShowDataInput();
    // Compared only when a list chosen in the dialog replaced another one; a first link has no
    // earlier list to differ from.
    if (opened && wasOpen && source.isEmpty() && m_records) {
        QStringList names;
        // For kind 1 the field names come from the companion file, not from the dBASE table. They
        // are cut to the table's column count, slot 0 being the selection column.
        if (DBType == 1)
            names = AveryFieldNames.mid(0, m_records->fieldCount());
        else
            names = m_records->fieldNames();
        for (const QString &name : used) {
            if (names.contains(name))
                continue;
            // This is a warning only: the new list stays linked, and each missing name gets its
            // own message.
            showMessage(MessageIcon::None, QStringLiteral("목록 파일 오류"),
                QStringLiteral(" '") + name + QStringLiteral("' 필드가 새로운 목록에는 존재하지 않습니다.")
                    + kCrLf
                    + QStringLiteral(
                        "출력시에 존재하지 않는 필드는 출력시에 데이타 없음이라고 표시 됩니다."));
        }
    }
    wlRefreshDataStatus();
}

// Opens the new list in local variables and replaces the present one only when both database and
// recordset are open, so a failure leaves the old link working. On failure the windows are
// refreshed here; on success that is left to the caller. For kind 18 the path is not used.
bool ListSource::wlOpenDataSource(const QString &path, int dbType)
{
    QString connect;
    if (dbType == 17) {
        // The dialog proposes what the file shows: its separator and whether its first
        // line names the fields.
        const ListFileKind::TextLayout proposal = ListFileKind::guessTextLayout(path);
        // The guess is passed into the dialog and overwritten there; without a window it is used
        // unchanged.
        int kind = proposal.delimit;
        QString separator = proposal.separator;
        bool header = proposal.header;
        if (ListSourceUi *ui = listSourceUi())
            ui->wlGetSepText(&kind, &separator, &header);
        connect = textConnect(kind, separator, header);
    } else {
        connect = connectFor(dbType);
    }
    // The names of the list linked now stay until the new list is open.
    const QStringList averyBefore = AveryFieldNames;
    if (dbType == 1)
        wlReadAveryFieldNames(path);

    DbError error;
    // Every failure before the swap returns through here, because wlReadAveryFieldNames may
    // already have put the new file's names in place of those of the list still linked.
    auto fail = [&](const DbError &e) {
        AveryFieldNames = averyBefore;
        showMessage(openErrorMessage(e));
        wlRefreshDataStatus();
        return false;
    };
    if (connect.isEmpty())
        return fail(DbError::make(DbErr::NoInstallableIsam));
    // The chosen file itself: missing, unreadable or held by another program.
    if (dbType != 18 && !ForeignTable::checkReadable(path, &error))
        return fail(error);

    std::unique_ptr<Database> db;
    QString databaseName;
    QString table;
    if (fileKind(dbType)) {
        databaseName = path;
        db = Database::open(path, false, false, engineConnect(path, connect, dbType), &error);
        if (!db)
            return fail(error);
        // An own list keeps its records in the fixed table DATA1, so nothing is asked; in the
        // other file kinds the user picks the table.
        if (dbType == 0) {
            table = QStringLiteral("DATA1");
        } else {
            QStringList names;
            // Tables starting with MSys are the system tables of Access and hold no list, so they
            // are kept out of the choice.
            for (const QString &name : db->tableNames())
                if (name.left(4) != QLatin1String("MSys"))
                    names << name;
            table = SelectList(names, true, QStringLiteral("테이블 선택"), 0);
        }
    } else if (dbType == 18) {
        // The engine asks for the data source; the table is chosen as in a database file.
        db = Database::open(QString(), false, false, connect, &error);
        if (!db)
            return fail(error);
        table = SelectList(db->tableNames(), true, QStringLiteral("테이블 선택"), 0);
    } else {
        // The folder acts as the database and the file as a table in it: "/LIST/A.dbf" opens
        // "/LIST" with the table "A.dbf".
        databaseName = folderOf(path);
        table = QFileInfo(path).fileName();
        db = Database::open(databaseName, false, false, connect, &error);
        if (!db)
            return fail(error);
    }
    // The database is kept as opened: opening it again would ask an ODBC user for the
    // data source a second time.
    auto records = db->openRecordset(
        QStringLiteral("SELECT * FROM ") + JetSql::bracketName(table), RecordsetType::Dynaset);
    if (!records)
        return fail(db->lastError());

    // No step after this one reports a failure, so the old list can go and all link fields change
    // together.
    dropList();
    m_database = std::move(db);
    m_records = std::move(records);
    DataDBPath = databaseName;
    DataTblName = table;
    DBType = dbType;
    // The plain string without the detected code page; reopenStoredLink passes it through
    // engineConnect again.
    DBConnectStr = connect;
    // The old filter names fields of the previous list and could not be applied to this one.
    DataFilter.clear();
    DataUsed = true;
    chooseFirstRecord();
    resetPrintRange();
    syncDesign();
    return true;
}

// Puts the recordset on the record the user sees first. An own list starts at the first record
// selected for printing, or at the very first when none is selected; the other kinds start at the
// first record.
void ListSource::chooseFirstRecord()
{
    // BOF and EOF together mean an empty recordset, on which there is nothing to move to.
    if (!m_records || (m_records->isBOF() && m_records->isEOF()))
        return;
    m_records->moveFirst();
    if (m_records->isEOF())
        return;
    if (DBType == 0) {
        if (!m_records->findFirst(QStringLiteral("인쇄선택 = TRUE")) || m_records->noMatch())
            m_records->moveFirst();
    }
}

// Releases the recordset before the database it was opened from is closed. The link fields are
// left alone, so the caller must set them and call syncDesign. It does no harm when no list is
// open.
void ListSource::dropList()
{
    m_records.reset();
    if (m_database)
        m_database->close();
    m_database.reset();
}

// Takes ownership of the recordset and replaces the current one, with null allowed. An empty set
// is not moved. The link fields and the design's copy of them do not change here.
void ListSource::setRecords(std::unique_ptr<Recordset> records)
{
    m_records = std::move(records);
    if (m_records && !m_records->isEOF())
        m_records->moveFirst();
    wlRefreshDataStatus(); // the designer's data view shows the new current record
}

// Must follow each change of the link fields, or the design goes on describing the previous list.
void ListSource::syncDesign()
{
    TheDesign().ListLink = currentLink();
}

DesignListLink ListSource::currentLink() const
{
    DesignListLink link;
    link.DataUsed = DataUsed;
    link.DataDBPath = DataDBPath;
    link.DataTblName = DataTblName;
    link.DBConnectStr = DBConnectStr;
    link.DataFilter = DataFilter;
    link.DBType = qint16(DBType);
    return link;
}

// Restores the link stored in a design. Unlike wlOpenDataSource it drops the present list first,
// so a failure leaves no list open. The design's FilePath must be set beforehand, because the
// search beside the design depends on it. A link without a list counts as success.
bool ListSource::reopenStoredLink(const DesignListLink &link)
{
    dropList();
    DataUsed = link.DataUsed;
    DataDBPath = link.DataDBPath;
    DataTblName = link.DataTblName;
    DBConnectStr = link.DBConnectStr;
    DataFilter = link.DataFilter;
    DBType = link.DBType;
    if (!DataUsed) {
        syncDesign();
        return true;
    }

    // A list moved together with its design is looked for beside the design.
    if (!DataDBPath.isEmpty()) {
        const QFileInfo info(DataDBPath);
        // For kinds 0 and 3 to 6 a folder of that name does not count as the list; for the others
        // anything that exists at the path will do.
        const bool exists = (DBType == 0 || (DBType >= 3 && DBType <= 6)) ? info.isFile() : info.exists();
        const QString designFolder = QFileInfo(TheDesign().FilePath).absolutePath();
        if (!exists && !TheDesign().FilePath.isEmpty()) {
            // For example, a stored "C:\LIST\A.adb" that does not exist is looked for as "A.adb"
            // in the design's folder. For a folder kind, the folder's own name is tried first and
            // then the table file.
            const QString found = findEntryNoCase(designFolder, lastComponent(DataDBPath));
            if (!found.isEmpty())
                DataDBPath = found;
            else if (!fileKind(DBType)
                && !findEntryNoCase(designFolder, DataTblName, EntryKind::File).isEmpty())
                DataDBPath = designFolder; // the table file of a folder kind moved alone
        }
    }

    DbError error;
    std::unique_ptr<Database> db
        = Database::open(DataDBPath, false, false, engineConnect(DataDBPath, DBConnectStr, DBType), &error);
    std::unique_ptr<Recordset> records;
    if (db) {
        QString sql
            = QStringLiteral("SELECT * FROM ") + JetSql::bracketName(DataTblName) + QStringLiteral(" ");
        // DataFilter holds the bare condition, without the word WHERE, so an empty filter must
        // leave the clause out altogether.
        if (!DataFilter.isEmpty())
            sql += QStringLiteral("WHERE ") + DataFilter;
        records = db->openRecordset(sql, RecordsetType::Dynaset);
    }
    if (!db || !records) {
        // The splash window is closed first so that it does not stand in front of the message.
        if (ListSourceUi *ui = listSourceUi())
            ui->closeSplash();
        showMessage(MessageIcon::Critical, QString(),
            QStringLiteral("데이타 파일을 찾을 수 없거나 이상이 있어서 열지 못했습니다."));
        // Only the flag is cleared. Path, table and filter remain in the design's link, so it
        // still says which list it belonged to.
        DataUsed = false;
        syncDesign();
        return false;
    }
    m_database = std::move(db);
    m_records = std::move(records);
    // The folder kinds store folder and file name apart, so the path is joined again to find the
    // companion file. A missing companion only brings a message; the list still opens.
    if (DataTblName.toUpper().endsWith(QLatin1String(".AVD")))
        wlReadAveryFieldNames(joinPath(DataDBPath, DataTblName));
    chooseFirstRecord();
    syncDesign();
    return true;
}

void ListSource::wlCloseDataList()
{
    // The list manager works on this list: it saves what was typed and closes first.
    if (ListManagerLink *manager = listManagerLink()) {
        if (manager->isListManagerLoaded())
            manager->closeListManager();
    }
    // The link fields are emptied only after the list manager has closed, since its saving still
    // needs the open list.
    DataDBPath.clear();
    DBConnectStr.clear();
    DataTblName.clear();
    DataFilter.clear();
    DBType = 0;
    DataUsed = false;
    dropList();
    syncDesign();
    if (ListDesignerView *view = listDesignerView()) {
        // The command switches the panel over, so its state is asked first; called while the panel
        // is off, it would turn it on.
        if (view->isDataListViewOn())
            view->toggleDataListView();
    }
    wlRefreshDataStatus();
}

// Brings the windows in line with the link fields and changes nothing in the list itself, so it
// can be called at any time. It must run after DataUsed, path and table have their final values.
void ListSource::wlRefreshDataStatus()
{
    if (ListDesignerView *view = listDesignerView()) {
        view->setListCommandsEnabled(DataUsed);
        view->listLinkChanged(DataUsed);
        QString text = QStringLiteral("데이타 연동 안함");
        if (DataUsed) {
            // The file's name as the folder lists it; folders and ODBC show the table.
            const QFileInfo info(DataDBPath);
            // An own list thus shows its file name, such as "A.adb", and not DATA1. For a folder
            // kind the path is no file, so the text stays empty here and the table name is shown.
            const QString onDisk = info.isFile()
                ? findEntryNoCase(info.absolutePath(), info.fileName(), EntryKind::File)
                : QString();
            text = onDisk.isEmpty() ? DataTblName : QFileInfo(onDisk).fileName();
        }
        view->setDBNameText(text);
    }
    if (DesignerLink *designer = designerLink())
        designer->setLabelStyleText(TheDesign().Sheet.이름);
}

void ListSource::wlShowDataInput()
{
    if (!DataUsed)
        return;
    BusyPointer busy;
    if (ListManagerLink *manager = listManagerLink()) {
        // A manager that is already open still works on the previous list, so it is closed and
        // opened anew on the current one.
        if (manager->isListManagerLoaded())
            manager->closeListManager();
        manager->showListManager();
    }
}

void ListSource::wlReadAveryFieldNames(const QString &path)
{
    // Exchanges the last three characters: "/LIST/A.avd" gives "/LIST/A.axd". The path must
    // therefore end in a three-letter extension.
    QString companion = path.left(path.size() - 3) + QStringLiteral("axd");
    // On a file system that tells upper from lower case the companion may be called "A.AXD"; the
    // search without regard to case finds it.
    if (!QFileInfo(companion).isFile()) {
        const QString found = findEntryNoCase(
            QFileInfo(companion).absolutePath(), QFileInfo(companion).fileName(), EntryKind::File);
        if (!found.isEmpty())
            companion = found;
    }
    if (!QFileInfo(companion).isFile()) {
        showMessage(MessageIcon::Warning, QString(),
            QStringLiteral("에버리 데이타 필드 이름 파일을 찾을 수 없습니다."));
        // Here, as when the file cannot be read, AveryFieldNames keeps its earlier content.
        return;
    }
    QFile file(companion);
    if (!file.open(QIODevice::ReadOnly)) {
        showMessage(MessageIcon::None, QString(), file.errorString());
        return;
    }
    // A field-name file holds 28 bytes of header and fifteen short names; anything past
    // 64 KB is no part of it.
    const QByteArray bytes = file.read(64 * 1024).mid(28);
    const QByteArray codec = ListText::choose(bytes, QByteArray(), "CP1252");
    QString text = ListText::decode(bytes, codec);
    // Blanks only, as the names may hold other white space.
    qsizetype start = 0, end = text.size();
    while (start < end && text.at(start) == QLatin1Char(' '))
        ++start;
    while (end > start && text.at(end - 1) == QLatin1Char(' '))
        --end;
    text = text.mid(start, end - start) + QChar(0);
    AveryFieldNames = QStringList(16, QString());
    AveryFieldNames[0] = QStringLiteral("인쇄선택");
    // The names are separated by zero characters. "A", zero, "B" with the zero added above splits
    // into "A", "B" and an empty piece, which fill slots 1, 2 and 3. Pieces after the fifteenth
    // are ignored, and slots without a piece stay empty.
    const QStringList pieces = text.split(QChar(0));
    for (int k = 1; k <= 15 && k - 1 < pieces.size(); ++k)
        AveryFieldNames[k] = pieces.at(k - 1);
}

// Lists the fields a user can choose from. enabled, which may be null, tells whether a list is
// linked, so an empty result with enabled true means that no field qualified or could be read.
QStringList ListSource::wlGetFieldList(bool allTypes, bool *enabled) const
{
    QStringList names;
    if (enabled)
        *enabled = DataUsed;
    if (!DataUsed || !m_database)
        return names;
    // Returns all fifteen name slots, empty ones included, and allTypes has no effect for this
    // kind.
    if (DBType == 1)
        return AveryFieldNames.mid(1, 15);
    // A recordset of its own is opened to read the field definitions, so the user's filter and
    // current record are not disturbed.
    auto rs = m_database->openRecordset(
        QStringLiteral("Select * From ") + JetSql::bracketName(DataTblName), RecordsetType::Dynaset);
    if (!rs)
        return names;
    for (int i = 0; i < rs->fieldCount(); ++i) {
        const FieldDef f = rs->fieldDef(i);
        // The names are hidden only in an own list; in any other kind a field with such a name
        // belongs to the user.
        if (DBType == 0 && isInternalField(f.name))
            continue;
        // Without allTypes, the yes/no, binary and memo fields are left out.
        if (!allTypes
            && (f.type == FieldType::Boolean || f.type == FieldType::LongBinary || f.type == FieldType::Memo))
            continue;
        names << f.name;
    }
    return names;
}

// ---------------------------------------------------------------------------
// A new own list

bool ListSource::CreateListDatabase(const QString &path, const QList<ListFieldEntry> &fields)
{
    auto fail = [&](const DbError &e) {
        showMessage(MessageIcon::Critical, QString(),
            e.number == DbErr::InvalidName
                ? QStringLiteral("테이블 이름이 지정되어 있지 않거나 잘못되었습니다.")
                : e.description);
        return false;
    };
    // The new file is made beside the old one and replaces it only when it is complete,
    // so a failure leaves the file the user chose to overwrite as it was.
    StagedFile staged(path);
    if (!staged.create())
        return fail(writeFailureError(staged));
    DbError error;
    {
        // The inner block ends the life of the database before commit puts the staged file in
        // place, so nothing still holds that file open.
        auto db = Database::create(staged.stagingPath(), listLocale(), 0, &error);
        if (!db)
            return fail(error);
        QList<FieldDef> userFields;
        for (const ListFieldEntry &entry : fields) {
            FieldDef f;
            f.name = entry.name;
            f.type = FieldType(entry.type);
            // Each user field gets size 255 whatever its type, and accepts empty text.
            f.size = 255;
            f.allowZeroLength = true;
            userFields << f;
        }
        if (!db->createTable(ownListTable(userFields)))
            return fail(db->lastError());
        db->close();
    }
    if (!staged.commit())
        return fail(writeFailureError(staged));

    // From here the new file is in place and the link moves to it; the previous list is released
    // before the fields change.
    dropList();
    DataDBPath = path;
    DataTblName = QStringLiteral("DATA1");
    DBType = 0;
    DBConnectStr = QStringLiteral(";");
    auto db = Database::open(path, false, false, DBConnectStr, &error);
    if (!db)
        return fail(error);
    auto rs = db->openRecordset(QStringLiteral("SELECT * FROM [DATA1]"), RecordsetType::Dynaset);
    // A new list gets one record at once, numbered by the counter and selected by default, so that
    // there is a current record to type into. moveFirst then makes it the current one.
    if (!rs || !rs->addNew() || !rs->update())
        return fail(rs ? rs->lastError() : db->lastError());
    rs->moveFirst();
    m_database = std::move(db);
    m_records = std::move(rs);
    syncDesign();
    return true;
}

// ---------------------------------------------------------------------------
// Print selection and editing

QString ListSource::selectionField() const
{
    if (DBType == 0)
        return QStringLiteral("인쇄선택");
    if (DBType == 1)
        return QStringLiteral("PRCNT");
    // An empty name means that the kind has no selection field; the functions that build on it
    // then return empty text, which their callers must check.
    return QString();
}

QString ListSource::selectionCondition() const
{
    const QString field = selectionField();
    return field.isEmpty() ? QString() : field + QStringLiteral(" = TRUE");
}

// Returns an UPDATE without a WHERE clause, so it reaches the records hidden by DataFilter as
// well. For an own list and true it sets 인쇄선택 = TRUE throughout DATA1.
QString ListSource::selectAllStatement(bool selected) const
{
    const QString field = selectionField();
    if (field.isEmpty())
        return QString();
    return QStringLiteral("UPDATE  ") + JetSql::bracketName(DataTblName) + QStringLiteral(" SET ") + field
        + (selected ? QStringLiteral(" = TRUE") : QStringLiteral(" =  FALSE"));
}

// Fits own lists only, as table and field names are fixed. In SQL a sum over no rows is null, not
// 0, so the reader of PRINTCOUNT must expect null when nothing is selected.
QString ListSource::printCountStatement()
{
    return QStringLiteral("SELECT SUM([") + QStringLiteral("인쇄매수")
        + QStringLiteral("]) AS PRINTCOUNT FROM DATA1 WHERE 인쇄선택 = TRUE");
}

bool ListSource::canEdit() const
{
    // A missing recordset does not prevent editing, because statements can still run on the
    // database; one that exists must be updatable.
    return DataUsed && m_database && !m_database->isReadOnly() && (!m_records || m_records->isUpdatable());
}

QString ListSource::readOnlyMessage() const
{
    QString what;
    switch (DBType) {
    case 0:
        // An own list that is not a Jet file is read-only because of its file rights, so the
        // advice to export it, given for the other cases below, is left out.
        if (!JetReader::isJetFile(DataDBPath))
            return QStringLiteral("이 목록 파일은 읽기 전용이라 고칠 수 없습니다.") + kCrLf
                + QStringLiteral("파일에 쓰기 권한이 있는지 확인해 주십시오.");
        what = QStringLiteral(
            "이 목록은 예전 형식(Jet)의 솔빛 데이타 파일이라 읽을 수만 있고 고칠 수는 없습니다.");
        break;
    case 2:
        what = QStringLiteral(
            "이 목록은 엑세스(Access) 데이타베이스 파일이라 읽을 수만 있고 고칠 수는 없습니다.");
        break;
    case 3:
    case 4:
    case 5:
    case 6:
        what = QStringLiteral("이 목록은 엑셀(Excel) 파일이라 읽을 수만 있고 고칠 수는 없습니다.");
        break;
    case 16:
        what = QStringLiteral("이 목록은 HTML 파일이라 읽을 수만 있고 고칠 수는 없습니다.");
        break;
    default:
        what = QStringLiteral("이 목록은 읽을 수만 있고 고칠 수는 없습니다.");
        break;
    }
    return what + kCrLf
        + QStringLiteral("고치려면 목록을 솔빛 데이타 파일(*.adb)로 내보낸 뒤 그 파일을 열어 주십시오.");
}

// Call this before each write. It can convert the list and replace database, recordset and path,
// so a caller must not keep pointers or clones from before the call. It shows its own message when
// editing is impossible, so the caller only has to stop.
bool ListSource::checkEditable()
{
    if (canEdit())
        return true;
    if (isOldOwnList()) {
        // Worked out once and handed to the conversion, so the file named in the question is the
        // file that gets written.
        const QString target = convertedListPath(DataDBPath);
        const MessageButton answer = showMessage(MessageIcon::Question, QStringLiteral("목록 변환"),
            QStringLiteral("이 목록은 예전 솔빛 프로그램이 만든 파일이라 그대로는 고칠 수 없습니다.") + kCrLf
                + kCrLf + QStringLiteral("목록을 새 형식의 솔빛 데이타 파일 '") + QFileInfo(target).fileName()
                + QStringLiteral("'(으)로 바꾸어 같은 폴더에 저장하고, 디자인을 그 파일에 연결할까요?")
                + kCrLf + QStringLiteral("원래 파일은 바뀌지 않고 그대로 남습니다."),
            MessageButtonSet::YesNo);
        if (answer != MessageButton::Yes)
            return false;
        // canEdit is asked again because a finished conversion alone does not prove that the new
        // file can be written.
        return convertOldOwnList(target) && canEdit();
    }
    showMessage(MessageIcon::Critical, QStringLiteral("목록 수정 오류"), readOnlyMessage());
    return false;
}

// The file content is checked besides the kind: an own list in the new format that is merely
// write-protected is also read-only, but converting it is not the answer.
bool ListSource::isOldOwnList() const
{
    return DataUsed && DBType == 0 && m_database && m_database->isReadOnly()
        && JetReader::isJetFile(DataDBPath);
}

QString ListSource::convertedListPath(const QString &original)
{
    const QFileInfo info(original);
    const QDir folder = info.absoluteDir();
    const QString base = info.completeBaseName();
    // Names are compared without regard to case: the list may sit on a shared folder
    // of a system that does not tell NAME.adb from NAME.ADB.
    auto taken = [&](const QString &name) {
        return QFileInfo::exists(folder.filePath(name))
            || !findEntryNoCase(folder.absolutePath(), name).isEmpty();
    };
    QString name = base + QStringLiteral(".adb");
    // For "A.adb" the original itself takes the first name, so "A (솔빛).adb" is tried next, then "A
    // (솔빛 2).adb" and so on until a name is free.
    for (int n = 1; taken(name); ++n)
        name = base + (n == 1 ? QStringLiteral(" (솔빛)") : QStringLiteral(" (솔빛 %1)").arg(n))
            + QStringLiteral(".adb");
    return folder.filePath(name);
}

bool ListSource::convertOldOwnList()
{
    // Converts without asking the user and returns false when the list is not an old own list.
    return isOldOwnList() && convertOldOwnList(convertedListPath(DataDBPath));
}

namespace {

// Copies every table of an old list (the Jet file of the Windows program) into a new own
// list database at target: DATA1 with the own list's counter, selection and primary
// index and the user's fields as they were, the input-form tables alike, every record
// with its 일련번호 (the input forms refer to their design by it). The file appears at
// target only when it is complete, and never replaces a file that is there.
bool copyToOwnList(Database &source, const QString &target, DbError *error)
{
    StagedFile staged(target);
    auto fail = [&](const DbError &e) {
        *error = e;
        return false;
    };
    if (!staged.create())
        return fail(writeFailureError(staged));
    {
        auto db = Database::create(staged.stagingPath(), ListSource::listLocale(), 0, error);
        if (!db)
            return fail(*error);
        // A single transaction spans all tables, and any failure leaves the function before the
        // commit.
        if (!db->beginTrans())
            return fail(db->lastError());
        for (const QString &name : source.tableNames()) {
            if (name.left(4).compare(QLatin1String("MSys"), Qt::CaseInsensitive) == 0)
                continue;
            TableDef def;
            if (!source.tableDef(name, &def))
                return fail(source.lastError());
            // A table has one counter at most: 일련번호 where there is one, otherwise the
            // first the old table had.
            const bool list = name.compare(QLatin1String("DATA1"), Qt::CaseInsensitive) == 0;
            bool numbered = false;
            for (const FieldDef &f : std::as_const(def.fields))
                numbered = numbered || (f.name == QLatin1String("일련번호") && f.type == FieldType::Long);
            // Starts true for DATA1 even if it has no 일련번호, because ownListTable adds a counter
            // there; a former counter under another name then becomes a plain number. In another
            // table without 일련번호 it starts false, and the first old counter keeps its role.
            bool counter = list || numbered;
            QList<FieldDef> fields;
            for (FieldDef f : std::as_const(def.fields)) {
                const bool wasCounter = f.attributes & AttrAutoIncrement;
                f.attributes = 0;
                // Old records may hold empty text, which a field that does not allow zero length
                // would refuse during the copy.
                if (f.type == FieldType::Text || f.type == FieldType::Memo)
                    f.allowZeroLength = true;
                if (f.type == FieldType::Long
                    && (numbered ? f.name == QLatin1String("일련번호") : wasCounter && !counter)) {
                    f.attributes = AttrAutoIncrement;
                    counter = true;
                }
                fields << f;
            }
            TableDef out;
            // ownListTable supplies 일련번호 and 인쇄선택 itself, so they are taken out of the copied
            // fields. The other tables keep their fields in the old order and get no index.
            if (list) {
                QList<FieldDef> user;
                for (const FieldDef &f : std::as_const(fields))
                    if (f.name != QLatin1String("일련번호") && f.name != QLatin1String("인쇄선택"))
                        user << f;
                out = ListSource::ownListTable(user);
            } else {
                out.fields = fields;
            }
            out.name = name;
            if (!db->createTable(out))
                return fail(db->lastError());

            auto from = source.openRecordset(
                QStringLiteral("SELECT * FROM ") + JetSql::bracketName(name), RecordsetType::Snapshot);
            if (!from)
                return fail(source.lastError());
            auto to = db->openRecordset(name, RecordsetType::Table);
            if (!to)
                return fail(db->lastError());
            // The first test lets an empty table pass without a record; the table itself has been
            // created by then.
            for (bool more = from->hasCurrent(); more; more = from->moveNext() && !from->isEOF()) {
                if (!to->addNew())
                    return fail(to->lastError());
                for (const FieldDef &f : std::as_const(out.fields)) {
                    // Columns are matched by name, because ownListTable may have put the fields of
                    // DATA1 in another order than the old table.
                    const int column = from->fieldIndex(f.name);
                    if (column < 0)
                        continue; // a selection field the old list lacked keeps its default
                    const QVariant value = from->value(column);
                    if (!value.isValid() || value.isNull())
                        continue;
                    // This writes the counter too, so a record numbered 7 stays 7 even where
                    // earlier numbers are missing.
                    if (!to->setValue(f.name, value))
                        return fail(to->lastError());
                }
                if (!to->update())
                    return fail(to->lastError());
            }
        }
        if (!db->commitTrans())
            return fail(db->lastError());
        db->close();
    }
    // A file that appeared under the name meanwhile stays as it is.
    if (!staged.commitNew()) {
        // EEXIST means that another file took the name after it was chosen; it is reported as a
        // file that cannot be opened, with the name given.
        return fail(staged.systemError() == EEXIST ? DbError::make(DbErr::CannotOpenFile, target)
                                                   : writeFailureError(staged));
    }
    return true;
}

} // namespace

// Expects an open own list, as checked by isOldOwnList. The old list stays linked until the new
// file has been written, opened and queried, which is what the failure message promises.
bool ListSource::convertOldOwnList(const QString &target)
{
    BusyPointer busy;
    DbError error;
    auto failed = [&](const DbError &e) {
        showMessage(MessageIcon::Critical, QStringLiteral("목록 변환 오류"),
            QStringLiteral("목록을 새 형식으로 바꾸지 못했습니다. 원래 목록은 그대로 연결되어 있습니다.")
                + kCrLf + kCrLf + e.description);
        return false;
    };
    if (!copyToOwnList(*m_database, target, &error))
        return failed(error);

    auto db = Database::open(target, false, false, QStringLiteral(";"), &error);
    std::unique_ptr<Recordset> records;
    if (db) {
        QString sql = QStringLiteral("SELECT * FROM [DATA1] ");
        // The same filter is applied to the copy, so the converted list shows the same records as
        // the old one.
        if (!DataFilter.isEmpty())
            sql += QStringLiteral("WHERE ") + DataFilter;
        records = db->openRecordset(sql, RecordsetType::Dynaset);
        if (!records)
            error = db->lastError();
    }
    if (!records) {
        // The database is released before its file is deleted. The file can be deleted because
        // this call created it; commitNew does not take over an existing one.
        db.reset();
        QFile::remove(target);
        return failed(error);
    }
    // The record the user is at stays current in the new file: found by its number, or
    // by its place for a list without numbers (the copy keeps the order).
    const bool hadCurrent = m_records && m_records->hasCurrent();
    // Number and position are read now because dropList destroys the old recordset. A position of
    // -1 means there was no current record.
    const bool numbered = hadCurrent && m_records->fieldIndex(QStringLiteral("일련번호")) >= 0;
    const QVariant serial = numbered ? m_records->value(QStringLiteral("일련번호")) : QVariant();
    const int position = hadCurrent ? m_records->absolutePosition() : -1;
    dropList();
    m_database = std::move(db);
    m_records = std::move(records);
    DataDBPath = target;
    DBConnectStr = QStringLiteral(";");
    bool found = false;
    if (serial.isValid() && !serial.isNull())
        found = m_records->findFirst(QStringLiteral("일련번호 = ") + QString::number(serial.toLongLong()))
            && !m_records->noMatch();
    else if (!numbered && position >= 0)
        found = m_records->setAbsolutePosition(position) && m_records->hasCurrent();
    // Reached when there was no current record or it was not found under the filter; the list then
    // starts as after a normal opening.
    if (!found)
        chooseFirstRecord();
    syncDesign();
    TheDesign().Modified = true; // the design now names the new file; saving keeps that
    wlRefreshDataStatus();
    return true;
}

bool ListSource::setRecordSelected(qint64 serial, bool selected)
{
    // The last test may convert the list, so the clone is made after it. The serial still fits,
    // because the conversion keeps the numbers.
    if (!DataUsed || !m_records || DBType != 0 || !checkEditable())
        return false;
    // Searching and editing happen in a clone, so the user's current record does not move.
    std::unique_ptr<Recordset> rs = m_records->clone();
    if (!rs || !rs->findFirst(QStringLiteral("일련번호 = ") + QString::number(serial)) || rs->noMatch())
        return false;
    if (!rs->edit() || !rs->setValue(QStringLiteral("인쇄선택"), selected) || !rs->update()) {
        // The error is copied before cancelUpdate, which could replace the last error of the
        // recordset.
        const DbError error = rs->lastError();
        rs->cancelUpdate();
        reportEditFailure(error);
        return false;
    }
    rereadCurrent(m_records.get());
    return true;
}

bool ListSource::setAllSelected(bool selected)
{
    // Built before checkEditable but still right after a conversion, as kind 0 and the table DATA1
    // stay the same; execute then runs on the new database.
    const QString statement = selectAllStatement(selected);
    if (!DataUsed || !m_database || statement.isEmpty() || !checkEditable())
        return false;
    if (!m_database->execute(statement)) {
        reportEditFailure(m_database->lastError());
        return false;
    }
    rereadCurrent(m_records.get());
    return true;
}

QString ListSource::editErrorMessage(const DbError &error) const
{
    const QString undone = kCrLf + QStringLiteral("고친 내용은 저장되지 않았습니다.");
    switch (error.number) {
    case DbErr::ReadOnly:
        // If the whole list cannot be edited, the text explains why for its kind. Otherwise only
        // this change was refused, and the engine's own description is shown.
        if (!canEdit())
            return readOnlyMessage();
        return QStringLiteral("이 목록은 파일의 형식 때문에 고친 내용을 다시 쓸 수 없습니다.") + kCrLf
            + QStringLiteral("(") + error.description + QStringLiteral(")") + undone;
    case DbErr::CannotOpenFile:
        return QStringLiteral("목록 파일을 다른 프로그램에서 사용하고 있거나 쓸 수 없습니다.") + undone;
    case DbErr::FieldTooSmall:
        return QStringLiteral("입력한 내용이 필드의 크기보다 깁니다.") + undone;
    case DbErr::TypeConversion:
        return QStringLiteral("입력한 글자 가운데 목록 파일의 문자 코드로 쓸 수 없는 글자가 있습니다.")
            + undone;
    case DbErr::Overflow:
        return QStringLiteral("입력한 숫자가 필드에 들어가기에 너무 큽니다.") + undone;
    case DbErr::DuplicateKey:
        return QStringLiteral("같은 키 값을 가진 레코드가 이미 있습니다.") + undone;
    case DbErr::FieldRequired:
        return QStringLiteral("키 필드의 값을 입력해야 합니다.") + kCrLf + QStringLiteral("(")
            + error.description + QStringLiteral(")") + undone;
    default:
        return error.description + undone;
    }
}

void ListSource::reportEditFailure(const DbError &error) const
{
    showMessage(MessageIcon::Critical, QStringLiteral("목록 수정 오류"), editErrorMessage(error));
}
