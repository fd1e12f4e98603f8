#pragma once

#include "document/engine/database.h"
#include "document/engine/recordset.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

// What the list manager does with the open list, without a window: its own record set
// over the list's table (sorted as the user chose), the record being edited, the
// commands on records and fields, the checks of an edit and the position caption. The
// window frmDataInput shows it in a grid or an input form and hands its commands here.
//
// An edit is kept beside the record set until the user leaves the record: moving,
// sorting, switching views or closing saves it first; a save that fails leaves the
// typed values in place, says why, and the move does not happen.
class ListManagerSession : public QObject
{
    Q_OBJECT
public:
    explicit ListManagerSession(QObject *parent = nullptr);
    ~ListManagerSession() override;

    // The window's record set "Select * From [table]" over the open list; an own list
    // without 인쇄매수 gets the field first. False (with the reason) when the list
    // cannot be read.
    bool open(QString *failure = nullptr);
    bool isOpen() const { return bool(m_records); }
    // The list is still the one this session was opened on (the designer may have
    // closed it or opened another).
    bool isCurrentList() const;
    // Before closing: saves the edit (see saveRecord) and gives the record set, with
    // its order, to the list source, so the designer and printing follow it.
    void handOver();
    // Drops the record set without handing it over.
    void close();

    Recordset *records() const { return m_records.get(); }
    int dbType() const { return m_dbType; }
    QString tableName() const { return m_table; }

    // Print selection: the field bound to "인쇄 대상" (인쇄선택, PRCNT for Avery files),
    // empty for kinds without one; 인쇄매수 for own lists.
    QString selectionField() const;
    // The same for any record set of a list of that kind.
    static QString selectionFieldOf(int dbType, const Recordset *records);
    bool printSelectionAvailable() const { return !selectionField().isEmpty(); }
    QString printCountField() const;

    // Whether the list keeps edits; ensureEditable() asks the list source (which may
    // convert an old list and then gives this session the new file) and says why not.
    bool canEdit() const;
    bool ensureEditable();

    // Fields. formFields: the fields of the default input form (no memo, picture,
    // yes/no or internal field) and formLabels their captions (the Avery names for an
    // Avery file). gridFields: the grid's columns (the grid field list, or every field
    // but the internal ones).
    QStringList formFields() const;
    QStringList formLabels() const;
    QString displayName(const QString &field) const;
    QStringList gridFields() const;
    QStringList allFields() const;
    // The type of a field of the record set (Unknown when there is no such field).
    FieldType fieldType(const QString &field) const;
    QString gridFieldList() const { return m_gridFieldList; }
    void setGridFieldList(const QString &list) { m_gridFieldList = list; }

    // Sorting: "-입력순서-" and every field that can be sorted; the statement for an
    // entry; applying it (false, with the engine's message, when it is refused: the
    // record set stays as it was).
    QStringList sortEntries() const;
    QString sortQuery(int entry, bool descending) const;
    bool applySort(int entry, bool descending);
    int sortEntry() const { return m_sortEntry; }

    // Record selection: the record set becomes the table's records that meet the filter
    // (empty: all), in the current order, and the filter becomes the list's (and the
    // design's, which is then modified). False, with the engine's message, when the
    // engine refuses the filter: the record set and the filter stay as they were.
    bool applyFilter(const QString &filter);
    // Find: the first record from the start (fromFirst) or the next after the current one
    // that meets the condition; found says whether there was one (the current record
    // stays otherwise). False, with the engine's message, when the condition is refused.
    bool findRecord(const QString &condition, bool fromFirst, bool *found);
    bool sortDescending() const { return m_sortDescending; }

    // Position.
    int recordCount() const;
    int position() const; // 0-based; -1 for a new record or none
    QString positionCaption() const;
    bool isNewRecord() const { return m_pending.active && m_pending.isNew; }
    bool hasEdit() const { return m_pending.active; }
    // Something the user typed is not saved yet.
    bool hasUnsavedInput() const { return m_pending.active && m_pending.touched; }
    bool moveFirst();
    bool moveLast();
    bool moveNext();
    bool movePrevious();
    bool moveTo(int position);

    // Values of the current record as the user sees them (an edit included).
    QVariant value(const QString &field) const;
    // Starts or continues the edit of the current record; false when the list keeps no
    // edits (the reason was shown).
    bool setValue(const QString &field, const QVariant &value);
    // Saves the edit; true when nothing was pending. With report false a failure stays
    // silent (the values stay and the next save says why).
    bool saveRecord(bool report = true);
    // Forgets the edit (a new record that was not saved goes away).
    void discardEdit();
    // After values were changed through another record set over the same list (the
    // postal-code batch): the record at position (the first when there is none) is read
    // again and the views are told. No edit may be pending.
    void reloadValues(int position);

    // Commands. newRecord: saveAtOnce adds and saves an empty record (list view);
    // otherwise the record waits for the user's values (form view).
    bool newRecord(bool saveAtOnce);
    bool copyRecord();
    bool deleteRecord();
    bool setAllPrintSelection(bool selected);
    // After the input box: the name as typed (blanks are trimmed here).
    bool addListField(const QString &name);
    // After the choice and before the question; the question is asked here.
    bool deleteListField(const QString &name);
    // Whether fields can be added to or deleted from lists of this kind; why not.
    static bool canChangeFields(int dbType, QString *why = nullptr);

    // The check of a refused save: the first field whose value cannot be stored, with
    // the message for it; empty when every value fits.
    QString explainUpdateError() const;

signals:
    // The record shown changed (a move, a new record, a save).
    void currentChanged();
    // The record set was replaced (sort, field change, a converted list).
    void recordsReset();
    // A record was added at the end of the record set, or the one at position was
    // removed (the positions after it moved up).
    void recordInserted(int position);
    void recordRemoved(int position);
    // Values changed under the record set (all selected, a saved record).
    void valuesChanged();
    // The list behind the session changed its file (an old list was converted).
    void listReplaced();

private:
    struct Pending
    {
        bool active = false;
        bool isNew = false;
        bool touched = false; // the user changed a value
        std::vector<QVariant> values;
        std::vector<bool> changed;
    };

    bool openRecordset(const QString &sql, QString *failure);
    QString recordsQuery(const QString &filter, int entry, bool descending) const;
    bool addPrintCountField(QString *failure);
    bool reopen(const QString &sql, const QVariant &serial, int at);
    void startNew();
    bool beginEdit();
    bool writePending(DbError *error, int *badField);
    void reportSaveFailure(const DbError &error, int badField) const;
    QString fieldCheck(int fieldIndex, const QVariant &value) const;
    bool positionAfterReplace(const QVariant &serial, int position);
    void compactAfterDelete(int removedAt);

    Database *m_db = nullptr;
    std::unique_ptr<Recordset> m_records;
    QString m_sql;
    int m_dbType = 0;
    QString m_table;
    QString m_gridFieldList;
    int m_sortEntry = 0;
    bool m_sortDescending = false;
    Pending m_pending;
    // After a record was added in list view or copied, the caption keeps "NEW/" until
    // the next move.
    bool m_newCaption = false;
};

// The texts of the checks of a refused save, after "'" + field name.
namespace ListFieldCheck {
QString required(); // "' 필드의 데이터는 반드시 입력해야 합니다."
QString wrongType(); // "' 필드의 데이터 형식이 다릅니다."
QString tooLong(); // "' 필드의 데이터  길이가 초과되었습니다."
} // namespace ListFieldCheck
