// Export of 100,000 records, as the list manager and solbit-list run it.
//   listexport_bench generate DIR        writes DIR/source.adb (7 text fields, a memo and
//                                        the print fields; once)
//   listexport_bench generate-text DIR   writes DIR/text8.adb (8 text fields; once)
//   listexport_bench measure adb|mdb|csv DIR [source|text8]
// opens the list as the program does and exports every record into DIR/out.adb,
// DIR/out.mdb or DIR/out.csv; prints the seconds of the export (wall clock and processor
// time), the peak resident memory of the process and the file's size. Run each kind in
// its own process.
#include "document/engine/database.h"
#include "document/engine/recordset.h"
#include "listdata/listsource.h"
#include "listmanager/listexport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <sys/resource.h>

namespace {

constexpr int kRecords = 100000;
const QStringList kNames {"이름", "우편번호", "주소", "상세주소", "전화번호", "회사", "부서"};
const QStringList kTextNames = kNames + QStringList {"비고"};

long peakKb()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Processor time of the process so far (user and system), in seconds: on a busy machine
// the wall clock also counts the time other programs had the processor.
double cpuSeconds()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

bool generate(const QString &dir)
{
    const QString path = dir + QStringLiteral("/source.adb");
    QFile::remove(path);
    auto db = Database::create(path, ListSource::listLocale());
    if (!db)
        return false;
    QList<FieldDef> fields;
    for (const QString &name : kNames) {
        FieldDef f;
        f.name = name;
        fields << f;
    }
    FieldDef memo;
    memo.name = QStringLiteral("메모");
    memo.type = FieldType::Memo;
    FieldDef count;
    count.name = QStringLiteral("인쇄매수");
    count.type = FieldType::Integer;
    fields << memo << count;
    if (!db->createTable(ListSource::ownListTable(fields)))
        return false;
    auto rs = db->openRecordset(QStringLiteral("DATA1"), RecordsetType::Table);
    db->beginTrans();
    for (int r = 0; r < kRecords; ++r) {
        rs->addNew();
        for (int f = 0; f < kNames.size(); ++f)
            rs->setValue(
                kNames.at(f), QStringLiteral("%1 %2번 서울특별시 중구 세종대로").arg(kNames.at(f)).arg(r));
        rs->setValue(QStringLiteral("메모"), QStringLiteral("메모 %1, \"인용\"\r\n둘째 줄").arg(r));
        rs->setValue(QStringLiteral("인쇄매수"), r % 5 + 1);
        rs->setValue(QStringLiteral("인쇄선택"), r % 3 != 0);
        if (!rs->update())
            return false;
    }
    return db->commitTrans();
}

// Only text: the eight fields of an address list.
bool generateText(const QString &dir)
{
    const QString path = dir + QStringLiteral("/text8.adb");
    QFile::remove(path);
    auto db = Database::create(path, ListSource::listLocale());
    if (!db)
        return false;
    QList<FieldDef> fields;
    for (const QString &name : kTextNames) {
        FieldDef f;
        f.name = name;
        fields << f;
    }
    if (!db->createTable(ListSource::ownListTable(fields)))
        return false;
    auto rs = db->openRecordset(QStringLiteral("DATA1"), RecordsetType::Table);
    db->beginTrans();
    for (int r = 0; r < kRecords; ++r) {
        rs->addNew();
        for (const QString &name : kTextNames)
            rs->setValue(name, QStringLiteral("%1 %2번 서울특별시 중구 세종대로").arg(name).arg(r));
        if (!rs->update())
            return false;
    }
    return db->commitTrans();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 2 && args.at(0) == QLatin1String("generate"))
        return generate(args.at(1)) ? 0 : 1;
    if (args.size() == 2 && args.at(0) == QLatin1String("generate-text"))
        return generateText(args.at(1)) ? 0 : 1;
    const QStringList kinds {QStringLiteral("adb"), QStringLiteral("mdb"), QStringLiteral("csv")};
    if (args.size() < 3 || args.size() > 4 || args.at(0) != QLatin1String("measure")
        || !kinds.contains(args.at(1))) {
        out << "listexport_bench generate DIR | generate-text DIR | measure adb|mdb|csv DIR [source|text8]\n";
        return 2;
    }
    const QString dir = args.at(2);
    const QString source = args.size() == 4 ? args.at(3) : QStringLiteral("source");
    installListSource();
    if (!ListSource::instance().wlOpenDataSource(dir + QLatin1Char('/') + source + QStringLiteral(".adb"), 0))
        return 1;
    const QString suffix = args.at(1);
    const QString target = dir + QStringLiteral("/out.") + suffix;
    QFile::remove(target);
    const long before = peakKb();
    const double cpuBefore = cpuSeconds();
    QElapsedTimer t;
    t.start();
    int calls = 0;
    const ListExport::Result result = ListExport::exportRecords(*ListSource::instance().records(), target,
        ListExport::Kind(ListExport::kindForPath(target)), [&calls](int, int) { ++calls; });
    const double seconds = t.nsecsElapsed() / 1e9;
    const double cpu = cpuSeconds() - cpuBefore;
    if (!result.ok()) {
        out << "failed: " << result.error.description << '\n';
        return 1;
    }
    out << suffix << " (" << source << "): " << result.records << " records in "
        << QString::number(seconds, 'f', 2) << " s (processor " << QString::number(cpu, 'f', 2) << " s), "
        << calls << " progress calls, peak memory " << peakKb() / 1024 << " MB (" << before / 1024
        << " MB after opening), file " << QString::number(QFile(target).size() / 1048576.0, 'f', 1)
        << " MB\n";
    return 0;
}
