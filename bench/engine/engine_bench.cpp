// Engine benchmark on an own list of 100,000 records with 8 text fields.
//   engine_bench generate FILE   makes the list (once)
//   engine_bench measure FILE    opens a dynaset and moves last, finds a value of the last
//                                record, walks every record reading every field
// Each phase prints its wall time; measure prints the peak resident memory of the process.
#include "document/engine/database.h"
#include "document/engine/recordset.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <sys/resource.h>

// Builds a list of 100,000 records in one run and measures reading it in another, so the memory
// peak of a measurement does not include the generation. Measuring goes through three timed phases
// on one dynaset: opening it and moving to the end, searching for a value taken from the last
// record, and reading every field of every record. The peak is a high-water mark for the whole
// process, read once at the end; the division by 1024 relies on kilobytes, as Linux reports them.
static long peakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        out << "usage: engine_bench generate|measure FILE\n";
        return 2;
    }
    const QString path = args[2];
    const int records = 100000;
    // Any first word other than "generate" leads to the measurement.
    if (args[1] == QLatin1String("generate")) {
        QFile::remove(path);
        QElapsedTimer t;
        t.start();
        auto db = Database::create(path, QStringLiteral(";LANGID=0x0412;CP=949;COUNTRY=0"));
        TableDef def;
        def.name = QStringLiteral("DATA1");
        FieldDef id;
        id.name = QStringLiteral("일련번호");
        // The loop below sets neither this field nor 인쇄선택: the number is left to auto-increment
        // and the selection to its default of true.
        id.type = FieldType::Long;
        id.attributes = AttrAutoIncrement;
        FieldDef sel;
        sel.name = QStringLiteral("인쇄선택");
        sel.type = FieldType::Boolean;
        sel.defaultValue = true;
        def.fields << id << sel;
        const QStringList names{"이름", "우편번호", "주소", "상세주소", "전화번호", "회사", "부서", "메모"};
        for (const QString &n : names) {
            FieldDef f;
            f.name = n;
            f.type = FieldType::Text;
            f.size = 255;
            def.fields << f;
        }
        db->createTable(def);
        auto rs = db->openRecordset(QStringLiteral("DATA1"), RecordsetType::Table);
        // One transaction spans all the inserts, so the time printed after commitTrans includes
        // the commit.
        db->beginTrans();
        for (int i = 0; i < records; ++i) {
            rs->addNew();
            // Offset 2 skips 일련번호 and 인쇄선택, which come first in the table. A further field ahead
            // of the names would shift it.
            for (int k = 0; k < names.size(); ++k)
                rs->setValue(k + 2, QStringLiteral("%1 %2번 서울특별시 중구 세종대로").arg(names[k]).arg(i));
            if (!rs->update()) {
                out << rs->lastError().description << "\n";
                return 1;
            }
        }
        db->commitTrans();
        out << "generated " << records << " records in " << t.elapsed() << " ms\n";
        return 0;
    }

    QElapsedTimer t;
    t.start();
    auto db = Database::open(path);
    auto rs = db->openRecordset(QStringLiteral("SELECT * FROM [DATA1]"), RecordsetType::Dynaset);
    rs->moveLast();
    const int count = rs->recordCount();
    const qint64 openMs = t.elapsed();
    out << "open dynaset + move last: " << openMs << " ms, record count " << count << "\n";

    // Each address contains its record number, so the last one, with 99999, occurs nowhere else
    // and the search has to get as far as the final record.
    const QString last = rs->value(QStringLiteral("주소")).toString();
    rs->moveFirst();
    t.restart();
    // Single quotes are doubled to stay inside the quoted literal. replace() changes its string in
    // place, hence the copy of the constant.
    rs->findFirst(QStringLiteral("[주소] = '") + QString(last).replace("'", "''") + QStringLiteral("'"));
    const qint64 findMs = t.elapsed();
    out << "find first (last record): " << findMs << " ms, found position " << rs->absolutePosition()
        << (rs->noMatch() ? " (no match!)" : "") << "\n";

    // The time includes the step back to the first record. Summing the text lengths uses each
    // value read, and the totals can be compared between runs.
    t.restart();
    qint64 chars = 0;
    int walked = 0;
    for (rs->moveFirst(); !rs->isEOF(); rs->moveNext()) {
        for (int f = 0; f < rs->fieldCount(); ++f)
            chars += rs->value(f).toString().size();
        ++walked;
    }
    const qint64 walkMs = t.elapsed();
    out << "walk all records reading every field: " << walkMs << " ms, " << walked << " records, " << chars
        << " characters\n";
    out << "peak memory: " << peakKb() / 1024 << " MB\n";
    return 0;
}
