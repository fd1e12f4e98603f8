// The list-wide postal-code work: the batch fill over every record of a list, and the
// conversion of a list's postal codes into full-width characters. Both write each
// changed record through the record set. Given the list's database they gather the
// changes of a quarter of a second into one transaction: the list's file (an own list,
// or a dBASE, Paradox or text file the engine writes back) is written once per group
// instead of once per record, and holds every record done so far whenever the run
// ends. A group the file refuses is written again record by record, so one bad value
// costs only its own record.
#include "postal/zipbatch.h"

#include "document/engine/database.h"
#include "document/engine/recordset.h"
#include "postal/zipwiz.h"
#include "shell/message.h"

#include <QElapsedTimer>

namespace {
const QString kErrorTitle = QStringLiteral("변환오류");

// Writes value into the field of the current record; false (with the reason) when the
// list refused it, the record then staying as it was.
bool writeField(Recordset *rs, int field, const QString &value, DbError *error)
{
    if (rs->edit() && rs->setValue(field, value) && rs->update())
        return true;
    *error = rs->lastError();
    if (!*error)
        *error = DbError::make(DbErr::ReadOnly);
    rs->cancelUpdate();
    return false;
}

// Writes records into groups (see above); without a database every record goes to
// the file on its own.
class GroupedWriter
{
public:
    GroupedWriter(Database *db, Recordset *rs, int field) : m_db(db), m_rs(rs), m_field(field)
    {
        m_grouped = m_db && m_db->beginTrans();
        m_time.start();
    }
    ~GroupedWriter()
    {
        if (m_grouped)
            m_db->rollback(); // finish() was not reached: nothing half-written stays
    }

    // Writes the value into the current record; kind is what the caller counts it as.
    // False when the list refused it at once.
    bool write(const QString &value, int kind, DbError *error)
    {
        const QByteArray bookmark = m_grouped ? m_rs->bookmark() : QByteArray();
        if (!writeField(m_rs, m_field, value, error))
            return false;
        if (m_grouped)
            m_group.append({bookmark, value, kind});
        return true;
    }

    // Ends the group when it is old enough (or always); the records the file refused
    // are passed to refused (with their kind and why), the position stays.
    void commit(bool always, const std::function<void(int kind, bool saved, const DbError &)> &written)
    {
        if (!m_grouped || (!always && m_time.elapsed() < 250))
            return;
        m_time.restart();
        if (m_db->commitTrans()) {
            m_group.clear();
            m_grouped = !always && m_db->beginTrans();
            return;
        }
        // The file took none of the group: each record once more, on its own.
        const DbError groupError = m_db->lastError();
        const QByteArray here = m_rs->hasCurrent() ? m_rs->bookmark() : QByteArray();
        for (const Pending &p : std::as_const(m_group)) {
            DbError e;
            const bool saved = m_rs->setBookmark(p.bookmark) && writeField(m_rs, m_field, p.value, &e);
            written(p.kind, saved, e ? e : groupError);
        }
        m_group.clear();
        if (!here.isEmpty())
            m_rs->setBookmark(here);
        m_grouped = !always && m_db->beginTrans();
    }

private:
    struct Pending
    {
        QByteArray bookmark;
        QString value;
        int kind;
    };
    Database *m_db;
    Recordset *m_rs;
    int m_field;
    bool m_grouped = false;
    QElapsedTimer m_time;
    QList<Pending> m_group;
};

bool checkField(Recordset *rs, const QString &name, int *index)
{
    *index = name.isEmpty() ? -1 : rs->fieldIndex(name);
    if (*index >= 0)
        return true;
    showMessage(MessageIcon::Critical, kErrorTitle,
        name.isEmpty() ? QStringLiteral("필드를 지정하지 않았습니다.")
                       : QStringLiteral("'%1' 필드가 목록에 없습니다.").arg(name));
    return false;
}
} // namespace

QString batchProgressText(int found, int failed)
{
    return QStringLiteral("%1개의 우편번호를 찾았습니다. (%2개 실패)").arg(found).arg(failed);
}

QString batchEndText(int found, int failed)
{
    return QStringLiteral("일괄 입력 끝 : %1개의 우편번호를 찾고, %2개 실패했습니다.").arg(found).arg(failed);
}

QString unsavedRecordsText(int unsaved, const DbError &error)
{
    if (unsaved <= 0)
        return QString();
    QString text = QStringLiteral("목록에 저장하지 못한 레코드가 %1개 있습니다. 그 레코드는 그대로입니다.").arg(unsaved);
    if (error)
        text += QStringLiteral("\r\n") + error.description;
    return text;
}

// The search of one address in a batch: a text with "사서함" goes to the box search,
// every other text to the ordinary search by its number of words. An address that
// names a post office without a box ("... 서울강남우체국") is a place like any other:
// the box search could only fail on it, the ordinary search finds it.
void ZipWiz::batchSearch(const QString &address)
{
    m_query = address.trimmed();
    m_words.clear();
    m_ended = false;
    m_error = DbError();
    if (m_query.size() <= 1)
        return; // too short to search: not found
    SplitWords();
    dispatch();
}

BatchFindResult ZipWiz::BatchFind(
    Recordset *vRS, const BatchFindOptions &options, const BatchFindProgress &progress, Database *vDB)
{
    BatchFindResult r;
    // One batch at a time: a click that arrives while one runs changes nothing.
    if (m_running || !vRS)
        return r;
    if (!vRS->moveFirst() || !vRS->hasCurrent()) {
        showMessage(MessageIcon::Critical, kErrorTitle, QStringLiteral("주어진 데이타베이스에 자료가 없습니다."));
        return r;
    }
    int addressIndex = -1, zipIndex = -1;
    if (!checkField(vRS, options.addressField, &addressIndex) || !checkField(vRS, options.zipField, &zipIndex))
        return r;
    if (addressIndex == zipIndex) {
        // The codes would overwrite the addresses.
        showMessage(MessageIcon::Critical, kErrorTitle,
            QStringLiteral("주소 필드와 우편번호 필드는 서로 다른 필드여야 합니다."));
        return r;
    }
    if (!databaseReady())
        return r;

    enum { Found = 1, Failed = 2 };
    auto refused = [&r](int kind, bool saved, const DbError &e) {
        if (saved)
            return;
        --(kind == Found ? r.found : r.failed);
        ++r.unsaved;
        if (!r.error)
            r.error = e;
    };
    const bool savedQuiet = m_quiet;
    m_quiet = true;
    m_running = true;
    r.started = true;
    Cls();
    GroupedWriter writer(vDB, vRS, zipIndex);
    while (m_running && !vRS->isEOF()) {
        if (vRS->hasCurrent()) {
            const QString current = vRS->value(zipIndex).toString();
            if (options.replace || current.isEmpty()) {
                batchSearch(vRS->value(addressIndex).toString());
                if (m_error) {
                    // The postal database failed under the search: a not-found value
                    // written now could replace a good code. The batch ends here.
                    r.error = m_error;
                    r.stopped = true;
                    Cls();
                    break;
                }
                // Several candidates: the last one whose last word the address names.
                int chosen = ListCount() == 1 ? 0 : -1;
                for (int i = ListCount() - 1; chosen < 0 && i >= 0; --i) {
                    const QString last = List(i).section(QLatin1Char(' '), -1);
                    if (!last.isEmpty() && m_query.contains(last))
                        chosen = i;
                }
                QString value = current;
                if (chosen >= 0)
                    value = options.fullWidth ? ToFullWidth(ListZip(chosen)) : ListZip(chosen);
                else if (!(options.keepWhenNotFound && !current.isEmpty()))
                    value = options.notFoundText;
                const int kind = chosen >= 0 ? Found : Failed;
                DbError e;
                if (value != current && !writer.write(value, kind, &e)) {
                    ++r.unsaved;
                    if (!r.error)
                        r.error = e;
                } else {
                    ++(kind == Found ? r.found : r.failed);
                }
                Cls();
            }
        }
        ++r.processed;
        writer.commit(false, refused);
        if (!vRS->moveNext()) {
            r.error = vRS->lastError();
            r.stopped = true;
            break;
        }
        if (progress)
            progress(r);
    }
    writer.commit(true, refused);
    if (!m_running)
        r.stopped = true;
    m_running = false;
    m_quiet = savedQuiet;
    return r;
}

FullWidthResult ConvertZipFieldToFullWidth(
    Recordset *records, const QString &zipField, const FullWidthProgress &progress, Database *database)
{
    FullWidthResult r;
    if (!records)
        return r;
    int zipIndex = -1;
    if (!checkField(records, zipField, &zipIndex))
        return r;
    r.started = true;
    auto refused = [&r](int, bool saved, const DbError &e) {
        if (saved)
            return;
        --r.converted;
        ++r.unsaved;
        if (!r.error)
            r.error = e;
    };
    GroupedWriter writer(database, records, zipIndex);
    int processed = 0;
    bool moved = records->moveFirst();
    while (moved && !records->isEOF()) {
        if (records->hasCurrent()) {
            const QString current = records->value(zipIndex).toString();
            const QString wide = ToFullWidth(current);
            DbError e;
            if (wide != current) {
                if (writer.write(wide, 0, &e)) {
                    ++r.converted;
                } else {
                    ++r.unsaved;
                    if (!r.error)
                        r.error = e;
                }
            }
        }
        writer.commit(false, refused);
        moved = records->moveNext();
        if (progress)
            progress(++processed);
    }
    writer.commit(true, refused);
    if (!moved && !r.error)
        r.error = records->lastError();
    return r;
}
