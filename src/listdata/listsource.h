#pragma once

#include "document/designerlink.h"
#include "document/engine/database.h"
#include "document/engine/recordset.h"
#include "shell/message.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// A field of a new list, as the new-list dialog collects them: a name and an engine
// type code (10 text, 4 number, 12 memo, 11 picture).
struct ListFieldEntry
{
    QString name;
    int type = 10;
};

// The one open list of the program: what kind it is, where it is, the record set every
// other part reads, and the operations that open, close and re-link it. Registered as
// the design file's ListLinkService, so a design stores and reopens its link.
class ListSource : public ListLinkService
{
public:
    static ListSource &instance();

    // The link, stored with the design.
    bool DataUsed = false;
    int DBType = 0;
    QString DataDBPath;
    QString DBConnectStr;
    QString DataTblName;
    QString DataFilter;
    // Display names of an Avery data file's fields; element 0 is 인쇄선택.
    QStringList AveryFieldNames;

    // The list's database and record set (null without a list).
    Database *database() const { return m_database.get(); }
    Recordset *records() const { return m_records.get(); }
    // The list manager hands its own record set (its filter and order) over when it
    // closes; the record set then moves to its first record.
    void setRecords(std::unique_ptr<Recordset> records);

    // "목록 열기" and "ODBC 열기": source empty (the open dialog) or "ODBC".
    void wlOpenDataList(const QString &source = QString());
    // The open dialog; the chosen path (DBType := the filter entry's position - 1) or
    // empty text when cancelled (DBType unchanged).
    QString wlGetDataFileName(int *dbType);
    // Opens the list, chooses the table, opens the record set; on failure shows the
    // message for the engine's error and leaves the list that was linked before as it
    // was (a wrong file must not cost the user the list they were working with).
    bool wlOpenDataSource(const QString &path, int dbType);
    void wlCloseDataList() override;
    void wlRefreshDataStatus() override;
    // Closes and reopens the list manager on the current list.
    void wlShowDataInput();
    bool reopenStoredLink(const DesignListLink &link) override;
    DesignListLink currentLink() const override;
    void wlReadAveryFieldNames(const QString &path);
    // The open list's field names for the dialogs; allTypes false leaves out boolean,
    // memo and picture fields. enabled: whether the list box is to be enabled.
    QStringList wlGetFieldList(bool allTypes, bool *enabled = nullptr) const;
    // Creates an own list database with the given fields and makes it the open list
    // (the new-list command then sets DataUsed).
    bool CreateListDatabase(const QString &path, const QList<ListFieldEntry> &fields);
    // The pick list frmSelList: the picked text when RetStr is true (empty when nothing
    // was picked), otherwise the picked index as decimal text ("0" for none).
    static QString SelectList(const QStringList &ListStr, bool RetStr, const QString &vTitle, int vView);

    // Print selection: the field (인쇄선택, PRCNT for Avery files, none for the other
    // kinds), its condition and the statement that selects all or no records.
    QString selectionField() const;
    QString selectionCondition() const;
    QString selectAllStatement(bool selected) const;
    static QString printCountStatement();

    // Editing: whether the list can keep edits, and what the user is told when not.
    bool canEdit() const;
    QString readOnlyMessage() const;
    // Every edit of the list asks this first. A list of the old Windows program (an own
    // list in the Jet format, read only here) is offered to be converted into an own
    // list beside it; on yes the list and the design's link move to the new file, which
    // replaces database() and records() (callers holding a record set of their own open
    // it again), and the edit goes on. Other lists that cannot keep edits get
    // readOnlyMessage(). False when the edit cannot go on.
    bool checkEditable();
    // A list of the old program that checkEditable() would offer to convert.
    bool isOldOwnList() const;
    // The file a converted list is written to: NAME.adb beside the original, or, when
    // that name is taken (the original itself is usually NAME.adb), NAME (솔빛).adb,
    // NAME (솔빛 2).adb ... Never an existing file.
    static QString convertedListPath(const QString &original);
    // Converts the open old list into convertedListPath() and links it; false (with
    // the message shown) when that fails, the original list staying linked.
    bool convertOldOwnList();

    // Print selection writes (the data list's ticks, the list manager's select all),
    // through checkEditable(). The record is the one whose 일련번호 is serial; the
    // current record stays current.
    bool setRecordSelected(qint64 serial, bool selected);
    bool setAllSelected(bool selected);
    // The Korean message for a failed edit of the list (the change was undone).
    QString editErrorMessage(const DbError &error) const;
    void reportEditFailure(const DbError &error) const;

    // The parts of the link as the kinds give them.
    static QString connectFor(int dbType);
    // The text kind's connect string: kind 0 tab, 1 comma, 2 the user's separator.
    static QString textConnect(int delimit, const QString &separator, bool header);
    // The database name of a folder kind: the path without its last component; the
    // root folder stays "/" (a drive's root kept its backslash).
    static QString folderOf(const QString &path);
    static QString fileFilter();
    static QString listLocale(); // ";LANGID=0x0412;CP=949;COUNTRY=0"
    static QString internalFields(); // ",일련번호,인쇄선택,인쇄매수,"
    // The table of a new own list: DATA1 with 일련번호 (counter and primary key) and
    // 인쇄선택 (ticked by default), then the given fields.
    static TableDef ownListTable(const QList<FieldDef> &fields);
    static bool isInternalField(const QString &name);
    // The message for a failure while opening, by the engine's number.
    static Message openErrorMessage(const DbError &error);
    static QString openErrorTitle(); // 데이타 파일 읽어오기 오류

    // The connect string handed to the engine for a link: the stored one, with the code
    // page of a Jet 3 file added when its text is Korean although its header says
    // otherwise (the stored string stays as the kind gives it).
    static QString engineConnect(const QString &path, const QString &connect, int dbType);

private:
    ListSource();
    bool convertOldOwnList(const QString &target);
    void dropList();
    void chooseFirstRecord();
    void syncDesign();

    std::unique_ptr<Database> m_database;
    std::unique_ptr<Recordset> m_records;
};

// Registers the list source with the design file; called at start-up.
void installListSource();
