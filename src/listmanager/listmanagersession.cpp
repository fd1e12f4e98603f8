/*
 * Runs an editing session over the open list: the current position, the sort order, the filter and
 * a buffer for one unsaved record. open() takes the database, table and kind from the shared
 * ListSource and opens its own record set, which handOver() later gives to the source. setValue
 * collects changes in m_pending, and saveRecord writes them through addNew or edit. Moving,
 * sorting, filtering and field changes save first and stop if that fails. ensureEditable may
 * exchange both database and record set, so values read from them earlier can be out of date after
 * it.
 */
#include "listmanager/listmanagersession.h"

#include "document/designdocument.h"
#include "document/engine/jetsql.h"
#include "listdata/listsource.h"
#include "listmanager/findfilter.h"
#include "shell/message.h"

#include <QDateTime>

#include <cmath>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kSerial = QStringLiteral("일련번호");
const QString kCount = QStringLiteral("인쇄매수");

// The types fieldCheck measures against a numeric range; Boolean and Date are handled apart from
// them there.
bool isNumeric(FieldType type)
{
    switch (type) {
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long:
    case FieldType::Currency:
    case FieldType::Single:
    case FieldType::Double:
    case FieldType::Decimal:
        return true;
    default:
        return false;
    }
}

// Fields an input form or the sort list can show a value of as text.
bool isTextual(FieldType type)
{
    return type != FieldType::Memo && type != FieldType::LongBinary && type != FieldType::Boolean;
}

// Blanks are not empty: " " is a value, and so is the number 0.
bool isEmptyValue(const QVariant &v)
{
    return !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

QDateTime parseDate(const QString &text)
{
    const QString t = text.trimmed();
    // The formats are tried in order and must fit the whole text: "2024/03/05" fails the first
    // three and is read by the fourth. If none fits, the invalid date returned tells the caller
    // so.
    for (const char *format : {"yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd", "yyyy.MM.dd", "yyyy/MM/dd", "yy-MM-dd",
             "yyyy-MM-dd hh:mm", "yyyyMMdd"}) {
        const QDateTime dt = QDateTime::fromString(t, QLatin1String(format));
        if (dt.isValid())
            return dt;
    }
    return QDateTime();
}

ListSource &source()
{
    return ListSource::instance();
}

// The list source's own statement: the table with the link's filter.
QString listStatement(const QString &table)
{
    // There is no ORDER BY: the source's record set gets the filter but not the sort order chosen
    // in this session.
    QString sql = QStringLiteral("SELECT * FROM ") + JetSql::bracketName(table) + QStringLiteral(" ");
    if (!source().DataFilter.isEmpty())
        sql += QStringLiteral("WHERE ") + source().DataFilter;
    return sql;
}

} // namespace

namespace ListFieldCheck {
// This text and the two below begin with the closing quote, since fieldCheck puts an opening quote
// and the field's name in front of them.
QString required()
{
    return QStringLiteral("' 필드의 데이터는 반드시 입력해야 합니다.");
}
QString wrongType()
{
    return QStringLiteral("' 필드의 데이터 형식이 다릅니다.");
}
QString tooLong()
{
    return QStringLiteral("' 필드의 데이터  길이가 초과되었습니다.");
}
} // namespace ListFieldCheck

ListManagerSession::ListManagerSession(QObject *parent) : QObject(parent) { }

ListManagerSession::~ListManagerSession() = default;

// ---------------------------------------------------------------------------
// Opening and closing

bool ListManagerSession::open(QString *failure)
{
    // A session can be opened again while it still holds a list; the old record set and any
    // unsaved input are dropped first.
    close();
    ListSource &ls = source();
    if (!ls.DataUsed || !ls.database()) {
        if (failure)
            *failure = QStringLiteral("열린 목록이 없습니다.");
        return false;
    }
    m_db = ls.database();
    m_dbType = ls.DBType;
    m_table = ls.DataTblName;
    m_sortEntry = 0;
    m_sortDescending = false;
    // A filter chosen before (here or stored with the design) stays: the record set this
    // window hands over when it closes is what the designer and printing go on with.
    QString sql = QStringLiteral("Select * From ") + JetSql::bracketName(m_table);
    if (!ls.DataFilter.isEmpty())
        sql += QStringLiteral(" WHERE ") + ls.DataFilter;
    if (!openRecordset(sql, failure))
        return false;
    // An own list of an older version lacks the print count; it gets it now. A list that
    // cannot be written (an old list not yet converted) is shown as it is.
    if (m_dbType == 0 && m_records->fieldIndex(kCount) < 0 && !m_db->isReadOnly()) {
        // Our record set is let go before the table gets its new field, and the same statement is
        // opened again so that the new set knows the field.
        m_records.reset();
        if (!addPrintCountField(failure) || !openRecordset(sql, failure)) {
            m_records.reset();
            return false;
        }
    }
    // The result is not looked at: a list without records opens as well and simply has no current
    // record.
    m_records->moveFirst();
    return true;
}

bool ListManagerSession::openRecordset(const QString &sql, QString *failure)
{
    std::unique_ptr<Recordset> rs = m_db->openRecordset(sql, RecordsetType::Dynaset);
    if (!rs) {
        if (failure)
            *failure = m_db->lastError().description;
        return false;
    }
    // The old set is replaced only after the new one has opened, so a refused statement leaves
    // m_records and m_sql as they were. m_sql is kept for addListField, which opens the same view
    // again.
    m_records = std::move(rs);
    m_sql = sql;
    return true;
}

bool ListManagerSession::addPrintCountField(QString *failure)
{
    FieldDef count;
    count.name = kCount;
    count.type = FieldType::Integer;
    count.size = 2;
    // The records already there print once, as a new record does; without a value they
    // would print no label at all when the print count is used.
    count.defaultValue = 1;
    if (!m_db->appendField(m_table, count)) {
        if (failure)
            *failure = m_db->lastError().description;
        return false;
    }
    // The designer and printing read the list source's record set: it gets the field too.
    source().setRecords(m_db->openRecordset(listStatement(m_table), RecordsetType::Dynaset));
    return true;
}

bool ListManagerSession::isCurrentList() const
{
    // The source may have closed or changed its list since open(). The pointers are compared
    // before isOpen() is called, so m_db is used only while the source still holds that same
    // database.
    return m_db && source().DataUsed && source().database() == m_db && m_db->isOpen();
}

void ListManagerSession::handOver()
{
    // Unsaved input is dropped here, not written; whoever wants to keep it has to call saveRecord
    // first.
    m_pending = Pending();
    if (m_records && isCurrentList()) {
        m_records->cancelUpdate();
        // Handed over only while the source still has this list. Otherwise close() below discards
        // the record set, and the source keeps what it has.
        source().setRecords(std::move(m_records));
    }
    close();
}

void ListManagerSession::close()
{
    m_pending = Pending();
    // The record set goes before the pointer to its database is cleared. The database itself is
    // not closed, as the list source holds it.
    m_records.reset();
    m_db = nullptr;
    m_newCaption = false;
}

// ---------------------------------------------------------------------------
// Kinds and fields

QString ListManagerSession::selectionField() const
{
    return selectionFieldOf(m_dbType, m_records.get());
}

// Kind and records come in as arguments, so the question can be put for a record set other than
// the session's. An empty name means that the list has no field for choosing what to print.
QString ListManagerSession::selectionFieldOf(int dbType, const Recordset *records)
{
    if (dbType == 0 && records && records->fieldIndex(QStringLiteral("인쇄선택")) >= 0)
        return QStringLiteral("인쇄선택");
    if (dbType == 1 && records && records->fieldIndex(QStringLiteral("PRCNT")) >= 0)
        return QStringLiteral("PRCNT");
    return QString();
}

QString ListManagerSession::printCountField() const
{
    // A field of this name counts only in lists of kind 0; in other kinds it is ordinary data.
    return m_dbType == 0 && m_records && m_records->fieldIndex(kCount) >= 0 ? kCount : QString();
}

bool ListManagerSession::canEdit() const
{
    return isCurrentList() && source().canEdit();
}

bool ListManagerSession::ensureEditable()
{
    if (!isCurrentList()) {
        showMessage(MessageIcon::Critical, QStringLiteral("목록 수정 오류"),
            QStringLiteral("이 창의 목록은 이미 닫혔습니다. 목록을 다시 열어 주십시오."));
        return false;
    }
    // This can return true with a different database in the source, which is why the pointers are
    // compared next. If they are still equal, nothing here has to change.
    if (!source().checkEditable())
        return false;
    if (source().database() == m_db)
        return true;
    // The old list was converted into a new file: this session goes on there, at the
    // same record and in the same order.
    QVariant serial;
    // The serial number finds the same record again in the new file; the position is the fallback.
    // Both are read before the old record set is released.
    if (m_records && m_records->hasCurrent() && m_records->fieldIndex(kSerial) >= 0)
        serial = m_records->value(kSerial);
    const int at = position();
    m_records.reset();
    m_db = source().database();
    m_table = source().DataTblName;
    m_dbType = source().DBType;
    QString failure;
    if (m_dbType == 0 && !m_db->isReadOnly()) {
        // Opened only to see whether the print count is missing, and released before the field is
        // added.
        auto probe = m_db->openRecordset(QStringLiteral("Select * From ") + JetSql::bracketName(m_table));
        if (probe && probe->fieldIndex(kCount) < 0) {
            probe.reset();
            addPrintCountField(&failure);
        }
    }
    const QString sql = sortQuery(m_sortEntry, m_sortDescending);
    // If the sorted and filtered statement is refused in the new file, the plain table is shown,
    // so that the window is not left without records.
    if (!openRecordset(sql, &failure)
        && !openRecordset(QStringLiteral("Select * From ") + JetSql::bracketName(m_table), &failure)) {
        showMessage(MessageIcon::Critical, QStringLiteral("목록 수정 오류"), failure);
        return false;
    }
    positionAfterReplace(serial, at);
    emit listReplaced();
    emit recordsReset();
    return true;
}

QStringList ListManagerSession::allFields() const
{
    return m_records ? m_records->fieldNames() : QStringList();
}

FieldType ListManagerSession::fieldType(const QString &field) const
{
    const int i = m_records ? m_records->fieldIndex(field) : -1;
    return i < 0 ? FieldType::Unknown : m_records->fieldDef(i).type;
}

// The order of the names matters beyond the form: displayName uses a field's place in this list to
// find its label.
QStringList ListManagerSession::formFields() const
{
    QStringList names;
    if (!m_records)
        return names;
    for (int i = 0; i < m_records->fieldCount(); ++i) {
        const FieldDef f = m_records->fieldDef(i);
        if (isTextual(f.type) && !ListSource::isInternalField(f.name))
            names << f.name;
    }
    return names;
}

QStringList ListManagerSession::formLabels() const
{
    QStringList labels;
    for (const QString &name : formFields())
        labels << displayName(name);
    return labels;
}

QString ListManagerSession::displayName(const QString &field) const
{
    if (m_dbType != 1)
        return field;
    const int row = int(formFields().indexOf(field));
    const QStringList &avery = source().AveryFieldNames;
    // Labels are shifted by one against the form fields: the third field, row 2, takes entry 3. A
    // missing or empty label falls back to the field's own name.
    if (row >= 0 && row + 1 < avery.size() && !avery.at(row + 1).isEmpty())
        return avery.at(row + 1);
    return field;
}

QStringList ListManagerSession::gridFields() const
{
    QStringList names;
    if (!m_records)
        return names;
    // A stored column list decides both choice and order, and names the record set no longer has
    // are passed over. Without one, all but the internal fields are shown, memo fields included.
    if (!m_gridFieldList.isEmpty()) {
        for (const QString &name : m_gridFieldList.split(QLatin1Char(',')))
            if (m_records->fieldIndex(name) >= 0)
                names << name;
        return names;
    }
    for (const QString &name : m_records->fieldNames())
        if (!ListSource::isInternalField(name))
            names << name;
    return names;
}

// ---------------------------------------------------------------------------
// Sorting

QStringList ListManagerSession::sortEntries() const
{
    QStringList entries {QStringLiteral("-입력순서-")};
    if (!m_records)
        return entries;
    int k = 0;
    for (int i = 0; i < m_records->fieldCount(); ++i) {
        const FieldDef f = m_records->fieldDef(i);
        if (!isTextual(f.type) || (f.attributes & AttrAutoIncrement) || f.name == kCount)
            continue;
        // k counts only the fields that are listed, so it equals the entry's index in the result;
        // index 0 is taken by the input order. For kind 1 the same number picks the label.
        ++k;
        if (m_dbType == 1)
            entries << source().AveryFieldNames.value(k, f.name);
        else
            entries << f.name;
    }
    return entries;
}

QString ListManagerSession::sortQuery(int entry, bool descending) const
{
    return recordsQuery(source().DataFilter, entry, descending);
}

// Builds the statement for a filter that need not be the stored one, so applyFilter can try a new
// filter before keeping it. Entry 0 means input order: by serial number for kind 0, with no ORDER
// BY for the other kinds.
QString ListManagerSession::recordsQuery(const QString &filter, int entry, bool descending) const
{
    const QString w = filter.isEmpty() ? QString() : QStringLiteral("WHERE ") + filter;
    const QString d = descending ? QStringLiteral("DESC ") : QStringLiteral("ASC ");
    const QString from
        = QStringLiteral("Select * From ") + JetSql::bracketName(m_table) + QStringLiteral(" ") + w;
    if (entry <= 0) {
        if (m_dbType == 0)
            return from + QStringLiteral(" ORDER BY ") + JetSql::bracketName(kSerial) + d;
        return from;
    }
    // For kind 1 the sort list shows labels, not field names, so the name is made from the number:
    // entry 3 sorts by FLD3. Elsewhere the entry's text is the field name itself.
    const QString field
        = m_dbType == 1 ? QStringLiteral("FLD") + QString::number(entry) : sortEntries().value(entry);
    return from + QStringLiteral(" ORDER BY ") + JetSql::bracketName(field) + QStringLiteral(" ") + d;
}

bool ListManagerSession::applySort(int entry, bool descending)
{
    // Unsaved input is written first, since the new record set knows nothing of it. If saving
    // fails, the old order and the input both stay.
    if (!m_records || !saveRecord())
        return false;
    const QString sql = sortQuery(entry, descending);
    // The new set is opened beside the old one, so a refused statement costs neither the records
    // on screen nor the sort choice.
    std::unique_ptr<Recordset> rs = m_db->openRecordset(sql, RecordsetType::Dynaset);
    if (!rs) {
        showMessage(MessageIcon::Critical, QString(), m_db->lastError().description);
        return false;
    }
    m_records = std::move(rs);
    m_sql = sql;
    m_sortEntry = entry;
    m_sortDescending = descending;
    m_newCaption = false;
    m_records->moveFirst();
    emit recordsReset();
    emit currentChanged();
    return true;
}

// ---------------------------------------------------------------------------
// Record selection

bool ListManagerSession::applyFilter(const QString &filter)
{
    if (!m_records || !saveRecord())
        return false;
    // A stored length of 0 or less means that there is no limit. A longer filter is turned down
    // before it is tried, because it is to be saved with the design.
    if (FindFilter::storedLength() > 0 && filter.size() > FindFilter::storedLength()) {
        showMessage(MessageIcon::Critical, QString(), FindFilter::tooLongMessage());
        return false;
    }
    const QString sql = recordsQuery(filter, m_sortEntry, m_sortDescending);
    std::unique_ptr<Recordset> rs = m_db->openRecordset(sql, RecordsetType::Dynaset);
    if (!rs) {
        showMessage(MessageIcon::Critical, QString(), m_db->lastError().description);
        return false;
    }
    m_records = std::move(rs);
    m_sql = sql;
    m_newCaption = false;
    if (m_records->hasCurrent()) {
        // Going to the last record and back makes the record set count all its records, which the
        // position caption shows.
        m_records->moveLast();
        m_records->moveFirst();
    }
    // The filter belongs to the design: it is saved with it.
    source().DataFilter = filter;
    // The link is taken from the source after the filter has been set there.
    TheDesign().ListLink = source().currentLink();
    TheDesign().Modified = true;
    emit recordsReset();
    emit currentChanged();
    return true;
}

// The return value tells whether the search could run; *found tells whether a record matched. A
// search without a match therefore gives true with *found false, and only a refused condition or a
// failed save gives false.
bool ListManagerSession::findRecord(const QString &condition, bool fromFirst, bool *found)
{
    *found = false;
    if (!m_records || !saveRecord())
        return false;
    // A new record not saved yet is left for the search; the record set is where it was.
    const bool ok = fromFirst ? m_records->findFirst(condition) : m_records->findNext(condition);
    if (!ok) {
        showMessage(MessageIcon::Critical, QString(), m_records->lastError().description);
        return false;
    }
    *found = !m_records->noMatch();
    m_newCaption = false;
    emit currentChanged();
    return true;
}

// ---------------------------------------------------------------------------
// Position

int ListManagerSession::recordCount() const
{
    return m_records ? m_records->recordCount() : 0;
}

int ListManagerSession::position() const
{
    // A new record has no place in the set yet, so it gives -1, as does a set without a current
    // record.
    if (!m_records || isNewRecord() || !m_records->hasCurrent())
        return -1;
    return m_records->absolutePosition();
}

QString ListManagerSession::positionCaption() const
{
    const QString count = QString::number(recordCount());
    // For twelve records the caption runs from "1/12" to "12/12", is "NEW/12" during a new record,
    // and "0/12" when none is current. m_newCaption keeps NEW on show for a record that is already
    // stored, until the user moves.
    if (isNewRecord() || m_newCaption)
        return QStringLiteral("NEW/") + count;
    return QString::number(position() + 1) + QLatin1Char('/') + count;
}

bool ListManagerSession::moveTo(int target)
{
    if (!m_records)
        return false;
    // Staying on the same record does not save the input in progress. A new record has position
    // -1, so a target of 0 or more goes on to the save, and a NEW caption also lets the call
    // through so that it is cleared.
    if (target == position() && !m_newCaption)
        return true;
    if (!saveRecord())
        return false;
    m_newCaption = false;
    // Counted after the save, which may have added a record. Targets outside the set are brought
    // to its ends: with five records, 5 becomes 4 and -1 becomes 0.
    const int count = recordCount();
    if (count > 0)
        m_records->setAbsolutePosition(qBound(0, target, count - 1));
    emit currentChanged();
    return true;
}

bool ListManagerSession::moveFirst()
{
    return moveTo(0);
}

bool ListManagerSession::moveLast()
{
    return moveTo(recordCount() - 1);
}

bool ListManagerSession::moveNext()
{
    // From a new record the next is the record it was started at, as the record set
    // stayed there.
    if (!m_records)
        return false;
    // At record 4 the target is 5, but from a new record started there it is 4 again. Without a
    // current record, -1 leads to target 0.
    const int from = m_records->hasCurrent() ? m_records->absolutePosition() : -1;
    return moveTo(isNewRecord() ? qMax(from, 0) : from + 1);
}

bool ListManagerSession::movePrevious()
{
    if (!m_records)
        return false;
    // From a new record, going back also returns to the record it was started at. At the first
    // record the target is -1, which moveTo brings back to 0.
    const int from = m_records->hasCurrent() ? m_records->absolutePosition() : 0;
    return moveTo(isNewRecord() ? from : from - 1);
}

bool ListManagerSession::positionAfterReplace(const QVariant &serial, int at)
{
    if (!m_records)
        return false;
    // The search condition reads like "일련번호 = 12". If the record is not found, because it is gone
    // or the filter hides it, the old position is used instead.
    if (serial.isValid() && !serial.isNull()
        && m_records->findFirst(kSerial + QStringLiteral(" = ") + QString::number(serial.toLongLong()))
        && !m_records->noMatch())
        return true;
    const int count = recordCount();
    if (count == 0)
        return false;
    // The old position is kept within the new set: 7 in a set of five records becomes 4, and -1
    // becomes 0.
    return m_records->setAbsolutePosition(qBound(0, at, count - 1));
}

// ---------------------------------------------------------------------------
// Editing

QVariant ListManagerSession::value(const QString &field) const
{
    if (!m_records)
        return QVariant();
    const int i = m_records->fieldIndex(field);
    if (i < 0)
        return QVariant();
    // While a record is being edited, the buffer answers for all its fields, so callers see
    // unsaved input and, for a new record, its defaults.
    if (m_pending.active)
        return m_pending.values[size_t(i)];
    if (!m_records->hasCurrent())
        return QVariant();
    return m_records->value(i);
}

bool ListManagerSession::beginEdit()
{
    // hasCurrent is asked twice because ensureEditable may have put another record set in place,
    // which can be empty under the filter.
    if (!m_records || !m_records->hasCurrent() || !ensureEditable() || !m_records->hasCurrent())
        return false;
    // The count is read after ensureEditable, since a converted list may have gained a field. The
    // two vectors have one entry per field of the set as it is now.
    const int n = m_records->fieldCount();
    m_pending = Pending();
    m_pending.active = true;
    m_pending.values.resize(size_t(n));
    m_pending.changed.assign(size_t(n), false);
    // All values are copied, not only the one about to change, because value() reads nothing but
    // the buffer from here on. The changed flags keep the copies from being written back.
    for (int i = 0; i < n; ++i)
        m_pending.values[size_t(i)] = m_records->value(i);
    return true;
}

// Fills the buffer only: the record set stays at its record and addNew waits for the save. touched
// remains false, so a record that holds nothing but defaults is dropped by saveRecord.
void ListManagerSession::startNew()
{
    const int n = m_records->fieldCount();
    m_pending = Pending();
    m_pending.active = true;
    m_pending.isNew = true;
    m_pending.values.resize(size_t(n));
    m_pending.changed.assign(size_t(n), false);
    for (int i = 0; i < n; ++i) {
        const FieldDef f = m_records->fieldDef(i);
        QVariant v;
        if (f.defaultValue.isValid() && !(f.attributes & AttrAutoIncrement)) {
            v = f.defaultValue;
            if (f.type == FieldType::Boolean) {
                // The default of a yes/no field may come as text. "0", "False" in any case and
                // blank text become false; anything else, such as "-1" or "True", becomes true.
                const QString t = v.toString().trimmed();
                v = !(t == QLatin1String("0") || t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0
                    || t.isEmpty());
            }
        }
        // A new record takes part in printing, once: its selection field is ticked (an
        // Avery file's has no default) and an own list's print count is 1.
        if (f.name == selectionField())
            v = true;
        if (f.name == printCountField())
            v = 1;
        m_pending.values[size_t(i)] = v;
        // Defaults and presets are marked as changed so that they get written; fields without a
        // value are left to the engine.
        m_pending.changed[size_t(i)] = v.isValid();
    }
}

bool ListManagerSession::setValue(const QString &field, const QVariant &value)
{
    if (!m_records)
        return false;
    const int i = m_records->fieldIndex(field);
    // Unknown fields are refused, and so are counters, whose numbers come from the engine.
    if (i < 0 || (m_records->fieldDef(i).attributes & AttrAutoIncrement))
        return false;
    // The first changed value starts the edit. If a new record is already in the buffer, the value
    // goes into that one.
    if (!m_pending.active && !beginEdit())
        return false;
    m_pending.values[size_t(i)] = value;
    m_pending.changed[size_t(i)] = true;
    // Marks input by the user, as opposed to the defaults filled in by startNew.
    m_pending.touched = true;
    return true;
}

// Writes the buffer into the record set and leaves m_pending alone, so input survives a failure
// and can be corrected. badField is the field whose value was refused, or -1 when the failure
// belongs to none.
bool ListManagerSession::writePending(DbError *error, int *badField)
{
    Recordset *rs = m_records.get();
    *badField = -1;
    if (!(m_pending.isNew ? rs->addNew() : rs->edit())) {
        *error = rs->lastError();
        return false;
    }
    for (int i = 0; i < rs->fieldCount(); ++i) {
        // Only changed fields are written, so an edit does not store the untouched copies again.
        if (!m_pending.changed[size_t(i)])
            continue;
        const FieldDef f = rs->fieldDef(i);
        if (f.attributes & AttrAutoIncrement)
            continue;
        QVariant v = m_pending.values[size_t(i)];
        // An emptied number or date box is no value, not the text "".
        if (f.type != FieldType::Text && f.type != FieldType::Memo && isEmptyValue(v))
            v = QVariant();
        if (!rs->setValue(i, v)) {
            *error = rs->lastError();
            *badField = i;
            // Takes the record set out of its edit state, so that the next try can begin with edit
            // or addNew again.
            rs->cancelUpdate();
            return false;
        }
    }
    if (!rs->update()) {
        *error = rs->lastError();
        rs->cancelUpdate();
        return false;
    }
    return true;
}

// Returns true when nothing is left to save, also when there was nothing to begin with. On false
// the buffer is still there, so callers must not move away. With report false the failure is not
// shown.
bool ListManagerSession::saveRecord(bool report)
{
    if (!m_pending.active)
        return true;
    if (!m_records) {
        m_pending = Pending();
        return true;
    }
    // A new record the user put nothing into is not kept.
    if (m_pending.isNew && !m_pending.touched) {
        discardEdit();
        return true;
    }
    // Writing is refused once the source holds another list; the input stays in the buffer.
    if (!isCurrentList()) {
        if (report)
            ensureEditable(); // says that the list is gone
        return false;
    }
    DbError error;
    int bad = -1;
    if (!writePending(&error, &bad)) {
        if (report)
            reportSaveFailure(error, bad);
        return false;
    }
    // Remembered because the buffer is cleared before the signals go out. Receivers that ask for a
    // value or position then read the stored record.
    const bool wasNew = m_pending.isNew;
    m_pending = Pending();
    if (wasNew) {
        // The stored record is the last of the set: with ten records before, the count is now 11
        // and its position 10. It is announced before it becomes current, so a view can add its
        // row first.
        const int at = recordCount() - 1;
        emit recordInserted(at);
        m_records->setAbsolutePosition(at);
    }
    emit valuesChanged();
    emit currentChanged();
    return true;
}

void ListManagerSession::discardEdit()
{
    const bool wasNew = isNewRecord();
    m_pending = Pending();
    if (m_records)
        m_records->cancelUpdate();
    // Leaving a new record puts another record on show; dropping an edit only brings back the old
    // values of the same one.
    if (wasNew)
        emit currentChanged();
    else
        emit valuesChanged();
}

// Returns the first complaint about a value, or an empty string if there is none. It does not
// guard the input: it is called after a failed save to find words for what went wrong.
QString ListManagerSession::fieldCheck(int fieldIndex, const QVariant &value) const
{
    const FieldDef f = m_records->fieldDef(fieldIndex);
    if (f.type == FieldType::Boolean || f.type == FieldType::LongBinary || (f.attributes & AttrAutoIncrement))
        return QString();
    const QString prefix = QStringLiteral("'") + displayName(f.name);
    // Comes before the null test below, as a missing value is a fault in a required field and
    // acceptable elsewhere.
    if (f.required && isEmptyValue(value))
        return prefix + ListFieldCheck::required();
    if (!value.isValid() || value.isNull())
        return QString();
    if (isNumeric(f.type)) {
        double n = 0;
        if (value.typeId() == QMetaType::QString) {
            const QString t = value.toString().trimmed();
            bool ok = true;
            // Blank text stands for no number and passes as 0; writePending stores an emptied box
            // as null.
            if (!t.isEmpty())
                n = t.toDouble(&ok);
            if (!ok)
                return prefix + ListFieldCheck::wrongType();
        } else {
            bool ok = false;
            n = value.toDouble(&ok);
            if (!ok)
                return prefix + ListFieldCheck::wrongType();
        }
        const int size = f.size > 0 ? f.size : FieldTypes::defaultSize(f.type);
        // The limit follows from the size in bytes: two bytes give 65536 / 2 = 32768, so 32767
        // passes and 40000 is too long. A field without a stated size uses the default of its
        // type.
        const double limit = std::ldexp(1.0, 8 * size) / 2;
        if (std::fabs(n) >= limit)
            return prefix + ListFieldCheck::tooLong();
        return QString();
    }
    if (f.type == FieldType::Date) {
        if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate)
            return QString();
        const QString t = value.toString();
        if (!t.trimmed().isEmpty() && !parseDate(t).isValid())
            return prefix + ListFieldCheck::wrongType();
        return QString();
    }
    // Measured in characters, while a size of 0 sets no limit. A text that is too long only in
    // bytes passes here and is dealt with in reportSaveFailure.
    if (f.type == FieldType::Text && f.size > 0 && value.toString().size() > f.size)
        return prefix + ListFieldCheck::tooLong();
    return QString();
}

QString ListManagerSession::explainUpdateError() const
{
    if (!m_records)
        return QString();
    // The fields are checked in the order of the form, so the message names the first faulty box
    // the user meets. The print count is not part of the form and is added at the end.
    QStringList order = formFields();
    if (!printCountField().isEmpty())
        order << printCountField();
    for (const QString &name : std::as_const(order)) {
        const int i = m_records->fieldIndex(name);
        const QString message = fieldCheck(i, value(name));
        if (!message.isEmpty())
            return message;
    }
    return QString();
}

void ListManagerSession::reportSaveFailure(const DbError &error, int badField) const
{
    // The most exact explanation is tried first: the form's own checks, then the field the engine
    // refused, then a size error that names its field. If none gives a text, the source reports
    // the engine's error.
    QString text = explainUpdateError();
    if (text.isEmpty() && badField >= 0)
        text = fieldCheck(badField, m_pending.values[size_t(badField)]);
    // A file whose field holds fewer bytes than the text needs (two per Hangul in an
    // old code page) is only found out by its writer, which names the field.
    if (text.isEmpty() && (error.number == DbErr::FieldTooSmall || error.number == DbErr::Overflow)) {
        for (int i = 0; i < m_records->fieldCount(); ++i) {
            const QString name = m_records->fieldDef(i).name;
            // Only a changed field can have caused the error, and the engine's description has to
            // end with its name.
            if (m_pending.changed[size_t(i)] && error.description.endsWith(name))
                text = QStringLiteral("'") + displayName(name) + ListFieldCheck::tooLong();
        }
    }
    if (!text.isEmpty()) {
        showMessage(MessageIcon::None, QString(), text);
        return;
    }
    source().reportEditFailure(error);
}

// ---------------------------------------------------------------------------
// Commands

bool ListManagerSession::newRecord(bool saveAtOnce)
{
    // The record in progress is saved before the list is made editable, since that step may
    // exchange the record set the input belongs to.
    if (!m_records || !saveRecord() || !ensureEditable())
        return false;
    m_newCaption = false;
    startNew();
    if (saveAtOnce) {
        // Without this, saveRecord would take the record for an untouched one and drop it with its
        // defaults.
        m_pending.touched = true;
        if (!saveRecord()) {
            // The failed record is not kept for correction; the session goes back to the record it
            // was at.
            discardEdit();
            return false;
        }
        m_newCaption = true;
    }
    emit currentChanged();
    return true;
}

bool ListManagerSession::copyRecord()
{
    if (!m_records || !saveRecord() || !m_records->hasCurrent() || !ensureEditable())
        return false;
    // Every value but the record's number; values keep their kind (a picture stays a
    // picture, an empty field stays empty).
    const int n = m_records->fieldCount();
    // Read after ensureEditable, so count and values belong to the record set that the copy will
    // be added to.
    std::vector<QVariant> values(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        values[size_t(i)] = m_records->value(i);
    m_pending = Pending();
    m_pending.active = true;
    m_pending.isNew = true;
    m_pending.touched = true;
    m_pending.values = values;
    m_pending.changed.assign(size_t(n), false);
    // Counters and nulls are not marked, so writePending passes over them and the copy gets a
    // number of its own.
    for (int i = 0; i < n; ++i)
        m_pending.changed[size_t(i)] = !(m_records->fieldDef(i).attributes & AttrAutoIncrement)
            && values[size_t(i)].isValid() && !values[size_t(i)].isNull();
    if (!saveRecord()) {
        discardEdit();
        return false;
    }
    m_newCaption = true;
    emit currentChanged();
    return true;
}

bool ListManagerSession::deleteRecord()
{
    if (!m_records)
        return false;
    // A new record exists only in the buffer, so dropping it needs neither a current record nor a
    // list that can be written.
    if (!isNewRecord() && (!m_records->hasCurrent() || !ensureEditable()))
        return false;
    if (showMessage(MessageIcon::Question, QStringLiteral("삭제확인"),
            QStringLiteral("선택한 레코드를 삭제합니다."), MessageButtonSet::OkCancel)
        != MessageButton::Ok)
        return false;
    if (isNewRecord()) {
        // A record not saved yet only goes away; the last record becomes current.
        m_pending = Pending();
        m_newCaption = false;
        if (recordCount() > 0)
            m_records->setAbsolutePosition(recordCount() - 1);
        emit currentChanged();
        return true;
    }
    m_pending = Pending();
    // Changes typed into the record go with it; an open edit is ended before the removal.
    m_records->cancelUpdate();
    // The position is read now, because after remove() it no longer points to this record.
    const int at = m_records->absolutePosition();
    if (!m_records->remove()) {
        source().reportEditFailure(m_records->lastError());
        return false;
    }
    compactAfterDelete(at);
    return true;
}

void ListManagerSession::compactAfterDelete(int removedAt)
{
    // The record set forgets the removed record, so positions stay plain indexes; the
    // next record (or the new last one) becomes current.
    m_records->requery();
    m_newCaption = false;
    emit recordRemoved(removedAt);
    const int count = recordCount();
    // Removing position 1 of five records leaves 1, now the next record. Removing position 4
    // leaves four records, so 3 becomes current. If the set is empty, only the signals go out.
    if (count > 0)
        m_records->setAbsolutePosition(qMin(removedAt, count - 1));
    emit currentChanged();
}

bool ListManagerSession::setAllPrintSelection(bool selected)
{
    // Input in progress is saved first; otherwise a later save could put an old print mark back
    // over the new one.
    if (!m_records || !printSelectionAvailable() || !saveRecord() || !ensureEditable())
        return false;
    if (!source().setAllSelected(selected))
        return false;
    // The current record is read again: the statement changed it under the record set.
    if (m_records->hasCurrent())
        m_records->setAbsolutePosition(m_records->absolutePosition());
    emit valuesChanged();
    emit currentChanged();
    return true;
}

bool ListManagerSession::canChangeFields(int dbType, QString *why)
{
    QString reason;
    // The list kinds fall into those whose fields can be changed and those that cannot, each group
    // with its own reason. A kind not named here counts as read-only. why is set only on refusal
    // and may be null.
    switch (dbType) {
    case 0:
    case 7:
    case 8:
    case 9:
    case 13:
    case 14:
    case 15:
    case 17:
        return true;
    case 1:
        reason = QStringLiteral("에버리 데이타 파일은 필드 이름 파일(.axd)과 짝을 이루므로 필드를 더하거나 "
                                "지울 수 없습니다.");
        break;
    case 10:
    case 11:
    case 12:
        reason = QStringLiteral("Paradox 목록은 필드 구성을 바꾸어 저장할 수 없습니다.");
        break;
    case 18:
        reason = QStringLiteral("ODBC 데이타 원본의 테이블은 이 프로그램에서 필드 구성을 바꿀 수 없습니다.");
        break;
    default:
        reason = QStringLiteral("이 종류의 목록은 읽을 수만 있어서 필드 구성을 바꿀 수 없습니다.");
        break;
    }
    if (why)
        *why = reason + kCrLf
            + QStringLiteral("필드를 바꾸려면 목록을 솔빛 데이타 파일(*.adb)로 내보낸 뒤 그 "
                             "파일을 열어 주십시오.");
    return false;
}

// Opens the records again after the table's structure has changed. A refused statement is followed
// by one try in input order, still under the filter; if that fails too, m_records is null and the
// caller has to deal with it.
bool ListManagerSession::reopen(const QString &sql, const QVariant &serial, int at)
{
    m_records.reset();
    QString failure;
    if (!openRecordset(sql, &failure)) {
        // The order the user chose may name a field that is gone; the table itself stays.
        m_sortEntry = 0;
        m_sortDescending = false;
        if (!openRecordset(sortQuery(0, false), &failure))
            return false;
    }
    positionAfterReplace(serial, at);
    return true;
}

bool ListManagerSession::addListField(const QString &typed)
{
    const QString name = typed.trimmed();
    if (name.isEmpty()) {
        showMessage(MessageIcon::Warning, QString(),
            QStringLiteral("필드 이름을 입력하지 않거나 취소했습니다.") + kCrLf
                + QStringLiteral("필드를 추가할 수 없습니다."));
        return false;
    }
    if (!m_records)
        return false;
    if (m_records->fieldIndex(name) >= 0) {
        showMessage(MessageIcon::Critical, QString(),
            QStringLiteral("이미 같은 이름의 필드가 있습니다.") + kCrLf
                + QStringLiteral("필드를 추가할 수 없습니다."));
        return false;
    }
    if (!saveRecord() || !ensureEditable())
        return false;
    QString why;
    // Asked after ensureEditable, because converting the list may have changed its kind.
    if (!canChangeFields(m_dbType, &why)) {
        showMessage(MessageIcon::Critical, QStringLiteral("필드 추가"), why);
        return false;
    }
    FieldDef field;
    field.name = name;
    field.type = FieldType::Text;
    field.size = 255;
    field.allowZeroLength = true;
    const QVariant serial = m_records->hasCurrent() && m_records->fieldIndex(kSerial) >= 0
        ? m_records->value(kSerial)
        : QVariant();
    const int at = position();
    // The record set is let go while the table changes; serial number and position were read
    // before that.
    m_records.reset();
    const bool added = m_db->appendField(m_table, field);
    // Copied at once, as reopening runs further statements that may set another error.
    const DbError error = m_db->lastError();
    // Done whether or not the field was added, because the window needs its records back in both
    // cases.
    reopen(m_sql, serial, at);
    if (!added) {
        emit recordsReset();
        showMessage(MessageIcon::Critical, QStringLiteral("필드 추가"), error.description);
        return false;
    }
    // The designer and printing read the new structure too.
    source().setRecords(m_db->openRecordset(listStatement(m_table), RecordsetType::Dynaset));
    // An explicit column list has to be told of the new field, or the grid would not show it. An
    // empty list shows it anyway.
    if (!m_gridFieldList.isEmpty())
        m_gridFieldList += QLatin1Char(',') + name;
    emit recordsReset();
    emit currentChanged();
    return true;
}

bool ListManagerSession::deleteListField(const QString &name)
{
    if (!m_records || name.isEmpty() || m_records->fieldIndex(name) < 0)
        return false;
    if (!saveRecord() || !ensureEditable())
        return false;
    QString why;
    if (!canChangeFields(m_dbType, &why)) {
        showMessage(MessageIcon::Critical, QStringLiteral("필드 삭제"), why);
        return false;
    }
    if (showMessage(MessageIcon::Question, QStringLiteral("필드 삭제 확인"),
            displayName(name) + QStringLiteral(" 필드를 삭제합니다."), MessageButtonSet::OkCancel)
        != MessageButton::Ok)
        return false;
    // Worked out while the record set is still open, because sortEntries reads the field names
    // from it.
    const bool sortedByIt = m_sortEntry > 0 && sortEntries().value(m_sortEntry) == displayName(name);
    const int at = position();
    m_records.reset();
    const bool deleted = m_db->deleteField(m_table, name);
    const DbError error = m_db->lastError();
    if (sortedByIt) {
        m_sortEntry = 0;
        m_sortDescending = false;
    }
    // Reached when the statement fails even in input order. Only after a real deletion with a
    // filter in place is the filter given up; a deletion that was refused leaves it alone.
    if (!reopen(sortQuery(m_sortEntry, m_sortDescending), QVariant(), at) && deleted
        && !source().DataFilter.isEmpty()) {
        // The record selection named the field: without it the selection cannot be made
        // any more, and the list is shown whole rather than not at all.
        source().DataFilter.clear();
        TheDesign().ListLink = source().currentLink();
        TheDesign().Modified = true;
        reopen(sortQuery(m_sortEntry, m_sortDescending), QVariant(), at);
        showMessage(MessageIcon::Information, QStringLiteral("필드 삭제"),
            QStringLiteral("지운 필드가 레코드 선택 조건에 쓰였으므로 레코드 선택을 풀었습니다."));
    }
    if (!deleted) {
        emit recordsReset();
        showMessage(MessageIcon::Critical, QStringLiteral("필드 삭제"), error.description);
        return false;
    }
    source().setRecords(m_db->openRecordset(listStatement(m_table), RecordsetType::Dynaset));
    if (!m_gridFieldList.isEmpty()) {
        QStringList names = m_gridFieldList.split(QLatin1Char(','));
        // The stored columns drop the name. If it was the only one, the list becomes empty and the
        // grid goes back to showing all but the internal fields.
        names.removeAll(name);
        m_gridFieldList = names.join(QLatin1Char(','));
    }
    emit recordsReset();
    emit currentChanged();
    return true;
}

void ListManagerSession::reloadValues(int position)
{
    if (!m_records)
        return;
    const int count = recordCount();
    // Setting the position again makes the record set read the record anew, for values changed
    // behind its back. The position is kept within the set, and unsaved input is left as it is.
    if (count > 0)
        m_records->setAbsolutePosition(qBound(0, position, count - 1));
    emit valuesChanged();
    emit currentChanged();
}
