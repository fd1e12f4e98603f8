/*
 * Writes the records of a record set into a new file: a database of the program's own kind, an
 * Access table or comma-separated text. exportRecords picks the writer by kind. Each writer walks
 * a clone made by walker(), so the caller's position stays put, and takes its columns from
 * copiedFields. Output is built up first, with progress reported after each record, and reaches
 * its path with the final commit or finish. An early return carries the error in Result, whose
 * record count then shows how far the pass came.
 */
#include "listmanager/listexport.h"

#include "common/wholefile.h"
#include "document/engine/jetwriter.h"
#include "document/engine/recordset.h"
#include "listdata/listsource.h"
#include "listdata/listtext.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <memory>
#include <vector>

namespace ListExport {

namespace {

const QString kSerial = QStringLiteral("일련번호");
const QString kSelected = QStringLiteral("인쇄선택");
const QString kCount = QStringLiteral("인쇄매수");
const QString kTable = QStringLiteral("DATA1");

// Text is handed to the file in pieces of about this size (every write goes to the
// system at once).
constexpr qsizetype kChunk = 256 * 1024;

// The record set walked from its first record; N is exact once it has been at its last.
std::unique_ptr<Recordset> walker(const Recordset &records, int *total, DbError *error)
{
    // The clone has its own current record, so the walk does not move the one the caller is
    // showing.
    std::unique_ptr<Recordset> rs = records.clone();
    if (!rs) {
        *error = records.lastError();
        return nullptr;
    }
    *total = 0;
    // The last record is visited first so that recordCount covers the whole set. An empty set
    // fails moveLast with NoCurrentRecord, which is not an error here: the total stays 0, and the
    // export goes on to make a file without records.
    if (rs->moveLast() && rs->hasCurrent()) {
        *total = rs->recordCount();
        rs->moveFirst();
    } else if (rs->lastError().number && rs->lastError().number != DbErr::NoCurrentRecord) {
        *error = rs->lastError();
        return nullptr;
    }
    return rs;
}

QString plainText(const QVariant &v, FieldType type)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Float:
        return QString::number(v.toFloat(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::Double:
        return type == FieldType::Single
            ? QString::number(float(v.toDouble()), 'g', QLocale::FloatingPointShortest)
            : QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    // A time of exactly midnight counts as a plain date: 5 March 2024 at 00:00 becomes
    // "2024-03-05", while the same day at 14:30 is written with its time.
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        return dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("yyyy-MM-dd"))
                                        : dt.toString(FieldTypes::dateTimeFormat());
    }
    case QMetaType::QByteArray:
        return QString(); // a picture has no text form
    default:
        return v.toString();
    }
}

// Tells whether a value would be misread if it stood bare between commas. "Kim, Lee" and " Kim"
// need quotes, "Kim" does not. An empty text needs none, so outside memo fields it looks the same
// in the file as a null.
bool needsQuotes(const QString &text)
{
    if (text.isEmpty())
        return false;
    // The text-list reader trims unquoted values.
    if (text.front().isSpace() || text.back().isSpace())
        return true;
    for (const QChar c : text)
        if (c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\r')
            || c == QLatin1Char('\n'))
            return true;
    return false;
}

// ---------------------------------------------------------------------------
// Text

class TextWriter
{
public:
    // The file is borrowed and must outlive the writer. Text gathers in m_pending, so bytes
    // written straight to the file have to go before the first flush.
    TextWriter(WholeFile *file, bool utf8) : m_file(file), m_utf8(utf8) { }

    // False when the text has a character CP949 cannot hold (*unencodable) or the file
    // refused the bytes.
    bool add(const QString &line, bool *unencodable)
    {
        m_pending += line;
        // Most calls only add to the buffer, so true does not mean that the line is in the file.
        // The caller has to flush once more at the end, or the last piece of less than kChunk
        // characters is lost.
        return m_pending.size() < kChunk || flush(unencodable);
    }
    bool flush(bool *unencodable)
    {
        if (m_pending.isEmpty())
            return true;
        QByteArray bytes;
        if (m_utf8) {
            bytes = m_pending.toUtf8();
        } else if (!ListText::encode(m_pending, ListText::Cp949, &bytes)) {
            *unencodable = true;
            return false;
        }
        m_pending.clear();
        // A short write counts as a failure. The buffer is already empty then, so the piece cannot
        // be tried again and the pass has to be given up.
        return m_file->write(bytes) == bytes.size();
    }

private:
    WholeFile *m_file;
    bool m_utf8;
    QString m_pending;
};

// One pass over the records into the file. unencodable: a value that CP949 cannot hold
// stopped the pass.
Result writeTextPass(
    const Recordset &records, const QString &path, bool utf8, const Progress &progress, bool *unencodable)
{
    Result result;
    *unencodable = false;
    int total = 0;
    std::unique_ptr<Recordset> rs = walker(records, &total, &result.error);
    if (!rs)
        return result;
    // The definitions come from the caller's record set, the positions from the clone by name.
    // fields and index run in parallel: entry k of both describes column k of the file.
    const QList<FieldDef> fields = copiedFields(records);
    std::vector<int> index;
    QStringList names;
    for (const FieldDef &f : fields) {
        index.push_back(rs->fieldIndex(f.name));
        // Field names pass through textCell as well, so a name holding a comma is quoted and the
        // heading keeps as many columns as the rows.
        names << textCell(f.name, FieldType::Text);
    }

    WholeFile file(path);
    if (!file.open()) {
        result.error = writeFailureError(file);
        return result;
    }
    // The writer holds text back until a flush, which lets the UTF-8 mark below go straight to the
    // file and still come first.
    TextWriter out(&file, utf8);
    // unencodable decides which error is reported: a value that did not fit the code page left no
    // error in the file itself. Cancelling drops what was written so far, so the path keeps its
    // old file.
    auto failed = [&] {
        result.error = *unencodable ? DbError::make(DbErr::TypeConversion) : writeFailureError(file);
        file.cancel();
        return result;
    };
    // Korean Excel and our own reader see UTF-8 by its mark.
    if (utf8 && file.write("\xEF\xBB\xBF", 3) != 3)
        return failed();
    const QString crlf = QStringLiteral("\r\n");
    if (!out.add(names.join(QLatin1Char(',')) + crlf, unencodable))
        return failed();
    QString line;
    // The loop runs to the counted total, not to the end of the set. If a record goes missing on
    // the way, the pass ends with an error and no file, where a plain end test would pass off a
    // shortened file as complete.
    for (int done = 0; done < total; ++done) {
        if (!rs->hasCurrent()) {
            result.error = rs->lastError().number ? rs->lastError() : DbError::make(DbErr::NoCurrentRecord);
            file.cancel();
            return result;
        }
        line.clear();
        for (size_t k = 0; k < index.size(); ++k) {
            if (k)
                line += QLatin1Char(',');
            line += textCell(rs->value(index[k]), fields.at(qsizetype(k)).type);
        }
        line += crlf;
        if (!out.add(line, unencodable))
            return failed();
        result.records = done + 1;
        if (progress)
            progress(done + 1, total);
        rs->moveNext();
    }
    // The rest of the text, less than one chunk, is still in the writer and must be out before the
    // commit.
    if (!out.flush(unencodable))
        return failed();
    if (!file.commit()) {
        result.error = writeFailureError(file);
        return result;
    }
    return result;
}

Result writeText(const Recordset &records, const QString &path, const Progress &progress)
{
    bool unencodable = false;
    // The first pass tries CP949. If a value stops it, that pass has cancelled its file, and the
    // second pass starts again at the first record, so progress counts from 1 a second time and
    // the first result is replaced as a whole.
    Result result = writeTextPass(records, path, false, progress, &unencodable);
    // A character the system's code page has no place for (an emoji, a rare Hanja) is
    // not dropped: the file is written again in UTF-8 with its mark.
    if (unencodable)
        result = writeTextPass(records, path, true, progress, &unencodable);
    return result;
}

// ---------------------------------------------------------------------------
// Own list

// A source field as the new file defines it: its own name, type and size, nothing else
// of the source's definition (no counter, no default, no rules against empty values).
FieldDef asCopied(FieldDef f)
{
    // Clearing the attributes also takes away a counter: a source counter becomes a plain number
    // field that can be filled with the source's values.
    f.attributes = 0;
    f.required = false;
    f.allowZeroLength = true;
    f.defaultValue = QVariant();
    return f;
}

TableDef exportTable(const QList<FieldDef> &copied)
{
    // Like a new list's table, but without the key and without a default for 인쇄선택.
    TableDef def;
    def.name = kTable;
    FieldDef serial;
    serial.name = kSerial;
    serial.type = FieldType::Long;
    serial.size = 4;
    // The engine numbers the rows of this field as they are added, which is why writeOwnList
    // leaves the source's 일련번호 out of its copy.
    serial.attributes = AttrAutoIncrement;
    FieldDef selected;
    selected.name = kSelected;
    selected.type = FieldType::Boolean;
    FieldDef count;
    count.name = kCount;
    count.type = FieldType::Integer;
    count.size = 2;
    // The three fixed fields stand before the copied ones. copiedFields has to leave their names
    // out, or the table would define a name twice.
    def.fields << serial << selected << count;
    for (const FieldDef &f : copied)
        def.fields << asCopied(f);
    return def;
}

Result writeOwnList(const Recordset &records, const QString &path, const Progress &progress)
{
    Result result;
    int total = 0;
    std::unique_ptr<Recordset> rs = walker(records, &total, &result.error);
    if (!rs)
        return result;

    StagedFile staged(path);
    if (!staged.create()) {
        result.error = writeFailureError(staged);
        return result;
    }
    {
        // The database is built at the staging path. The block around it ends the life of the
        // database and its record set before the commit below, so the file is closed when it is
        // moved.
        auto db = Database::create(staged.stagingPath(), ListSource::listLocale(), 0, &result.error);
        if (!db)
            return result;
        if (!db->createTable(exportTable(copiedFields(records)))) {
            result.error = db->lastError();
            return result;
        }
        std::unique_ptr<Recordset> target = db->openRecordset(kTable, RecordsetType::Table);
        if (!target) {
            result.error = db->lastError();
            return result;
        }
        // Every field of the source but 일련번호, by name: 인쇄선택 and 인쇄매수 come along
        // when the source has them.
        std::vector<std::pair<int, int>> copy;
        // Pairs of source and target positions, worked out once before the loop. A source with
        // 일련번호, 성명, 인쇄선택 meets a target with 일련번호, 인쇄선택, 인쇄매수, 성명 and gives (1,3) and (2,1).
        for (int i = 0; i < rs->fieldCount(); ++i) {
            const QString name = rs->fieldDef(i).name;
            const int to = target->fieldIndex(name);
            if (name.compare(kSerial, Qt::CaseInsensitive) != 0 && to >= 0)
                copy.emplace_back(i, to);
        }
        // One transaction holds all rows. A return from inside the loop leaves it uncommitted and
        // the staged file unmoved, so the path is not touched.
        if (!db->beginTrans()) {
            result.error = db->lastError();
            return result;
        }
        for (int done = 0; done < total; ++done) {
            if (!rs->hasCurrent()) {
                result.error
                    = rs->lastError().number ? rs->lastError() : DbError::make(DbErr::NoCurrentRecord);
                return result;
            }
            if (!target->addNew()) {
                result.error = target->lastError();
                return result;
            }
            for (const auto &[from, to] : copy) {
                // A null stays null (the new row has no default to keep).
                const QVariant v = rs->value(from);
                if (v.isValid() && !v.isNull() && !target->setValue(to, v)) {
                    result.error = target->lastError();
                    return result;
                }
            }
            if (!target->update()) {
                result.error = target->lastError();
                return result;
            }
            // Counted before the transaction and the file are committed, so a later failure can
            // leave the full count beside an error. Whether the export worked is told by ok(), not
            // by this number.
            result.records = done + 1;
            if (progress)
                progress(done + 1, total);
            rs->moveNext();
        }
        if (!db->commitTrans()) {
            result.error = db->lastError();
            return result;
        }
        // The record set works on the database, so it is let go before the database is closed.
        target.reset();
        db->close();
    }
    if (!staged.commit())
        result.error = writeFailureError(staged);
    return result;
}

// ---------------------------------------------------------------------------
// Access

Result writeAccess(
    const Recordset &records, const QString &path, const QString &table, const Progress &progress)
{
    Result result;
    int total = 0;
    std::unique_ptr<Recordset> rs = walker(records, &total, &result.error);
    if (!rs)
        return result;
    QList<FieldDef> fields;
    std::vector<int> index;
    // Fields and positions are collected in the same order, because appendRow gets bare values
    // that have to match the columns given to createTable.
    for (const FieldDef &f : copiedFields(records)) {
        fields << asCopied(f);
        index.push_back(rs->fieldIndex(f.name));
    }

    // The writer keeps everything beside the path until finish(); a failure below drops
    // it, so the path keeps what it had.
    JetWriter writer(path);
    writer.setLocale(ListSource::listLocale());
    if (!writer.createTable(table, fields)) {
        result.error = writer.lastError();
        return result;
    }
    QVariantList row;
    row.reserve(qsizetype(index.size()));
    for (int done = 0; done < total; ++done) {
        if (!rs->hasCurrent()) {
            result.error = rs->lastError().number ? rs->lastError() : DbError::make(DbErr::NoCurrentRecord);
            writer.cancel();
            return result;
        }
        // The row is emptied but keeps its reserved space. Nulls are put in too, since a skipped
        // value would shift the ones after it into the wrong column.
        row.clear();
        for (const int i : index)
            row << rs->value(i);
        if (!writer.appendRow(row)) {
            result.error = writer.lastError();
            writer.cancel();
            return result;
        }
        result.records = done + 1;
        if (progress)
            progress(done + 1, total);
        rs->moveNext();
    }
    if (!writer.finish())
        result.error = writer.lastError();
    return result;
}

QString canonical(const QString &path)
{
    const QFileInfo info(path);
    // canonicalFilePath resolves links but gives an empty string for a missing file. Without the
    // other branch, any two missing files would compare as equal.
    return info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
}

} // namespace

QString fileFilter()
{
    // Each entry is a label and its patterns, closed by a bar. The order has to follow Kind, whose
    // values are the positions of these entries.
    return QStringLiteral("솔빛(*.adb)|*.adb|") + QStringLiteral("Microsoft 엑세스(*.mdb)|*.mdb|")
        + QStringLiteral("Text(*.txt, *.csv)|*.txt;*.csv|");
}

QString defaultAccessTable()
{
    return kTable;
}

int kindForPath(const QString &path)
{
    // Only the part after the last dot counts, in any case: "members.2024.ADB" asks for an own
    // list.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("adb"))
        return int(Kind::OwnList);
    if (suffix == QLatin1String("mdb"))
        return int(Kind::Access);
    if (suffix == QLatin1String("txt") || suffix == QLatin1String("csv"))
        return int(Kind::Text);
    return -1;
}

QList<FieldDef> copiedFields(const Recordset &records)
{
    QList<FieldDef> fields;
    for (int i = 0; i < records.fieldCount(); ++i) {
        const FieldDef f = records.fieldDef(i);
        if (!ListSource::isInternalField(f.name))
            fields << f;
    }
    return fields;
}

QString textCell(const QVariant &value, FieldType type)
{
    // Null is tested before the memo rule, so a null memo is an empty cell while an empty memo is
    // a pair of quotes. A text value 5" x 7 is written as "5"" x 7".
    if (!value.isValid() || value.isNull())
        return QString();
    const QString text = plainText(value, type);
    if (type != FieldType::Memo && !needsQuotes(text))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

Result exportRecords(const Recordset &records, const QString &path, Kind kind, const Progress &progress,
    const QString &accessTable)
{
    // Text leaves the switch and is served by the return below it, so the function has a result
    // for a value outside the enum too.
    switch (kind) {
    case Kind::OwnList:
        return writeOwnList(records, path, progress);
    case Kind::Access:
        return writeAccess(records, path, accessTable, progress);
    case Kind::Text:
        break;
    }
    return writeText(records, path, progress);
}

bool isListFile(const QString &target, const QString &dbPath, const QString &table)
{
    if (dbPath.isEmpty())
        return false;
    const QString t = canonical(target);
    if (t == canonical(dbPath))
        return true;
    // In a list that is a folder, the table name is the file name: the folder "lists" with the
    // table "a.txt" matches the target "lists/a.txt". Both sides go through canonical, so a link
    // or a relative path to the same file is found as well.
    return !table.isEmpty() && QFileInfo(dbPath).isDir() && t == canonical(QDir(dbPath).filePath(table));
}

} // namespace ListExport
