// Opening big foreign lists: 100,000 records of 8 fields as UTF-8 CSV and as a dBASE IV
// table (CP949 text).
//   lists_bench generate DIR        writes DIR/list.csv and DIR/list.dbf (once)
//   lists_bench measure csv|dbf DIR opens the list as the program does and reads the
//                                   first record; prints the time to that record and the
//                                   peak resident memory of the process
//   lists_bench edit csv|dbf DIR    changes one record of the opened list, five times, and
//                                   prints the time of each write-back (the whole file is
//                                   written, synced and renamed over the old one)
// Run each measure in its own process, so that each peak is its own.
#include "listdata/listlinks.h"
#include "listdata/listsource.h"
#include "listdata/listtext.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <QtEndian>

#include <sys/resource.h>

namespace {

constexpr int kRecords = 100000;
const QStringList kNames {"이름", "우편번호", "주소", "상세주소", "전화번호", "회사", "부서", "메모"};

long peakKb()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

QString value(int field, int record)
{
    return QStringLiteral("%1 %2번 서울특별시 중구 세종대로").arg(kNames.at(field)).arg(record);
}

bool generate(const QString &dir)
{
    QFile csv(dir + QStringLiteral("/list.csv"));
    if (!csv.open(QIODevice::WriteOnly))
        return false;
    QByteArray out = kNames.join(QLatin1Char(',')).toUtf8() + "\r\n";
    for (int r = 0; r < kRecords; ++r) {
        QStringList row;
        for (int f = 0; f < kNames.size(); ++f)
            row << value(f, r);
        out += row.join(QLatin1Char(',')).toUtf8() + "\r\n";
    }
    csv.write(out);

    // dBASE IV: eight character fields of 60 bytes, CP949 text.
    const int width = 60;
    const int recordLength = 1 + width * int(kNames.size());
    QByteArray dbf(32, '\0');
    auto *h = reinterpret_cast<uchar *>(dbf.data());
    h[0] = 0x03;
    h[1] = 124;
    h[2] = 1;
    h[3] = 1;
    qToLittleEndian<quint32>(kRecords, h + 4);
    qToLittleEndian<quint16>(quint16(32 + 32 * kNames.size() + 1), h + 8);
    qToLittleEndian<quint16>(quint16(recordLength), h + 10);
    for (int f = 0; f < kNames.size(); ++f) {
        QByteArray desc(32, '\0');
        const QByteArray name = QStringLiteral("F%1").arg(f + 1).toLatin1();
        memcpy(desc.data(), name.constData(), size_t(name.size()));
        desc[11] = 'C';
        desc[16] = char(width);
        dbf += desc;
    }
    dbf += '\x0D';
    for (int r = 0; r < kRecords; ++r) {
        QByteArray record(recordLength, ' ');
        for (int f = 0; f < kNames.size(); ++f) {
            QByteArray bytes;
            ListText::encode(value(f, r), "CP949", &bytes);
            memcpy(record.data() + 1 + f * width, bytes.constData(),
                size_t(qMin<qsizetype>(bytes.size(), width)));
        }
        dbf += record;
    }
    dbf += '\x1A';
    QFile d(dir + QStringLiteral("/list.dbf"));
    return d.open(QIODevice::WriteOnly) && d.write(dbf) == dbf.size();
}

// The text-format dialog answered as a user of a comma file with names would.
class CommaUi : public ListSourceUi
{
public:
    QString askListFile(const FileRequest &, int *) override { return QString(); }
    void wlGetSepText(int *vDelimit, QString *vSepChr, bool *vHeader) override
    {
        *vDelimit = 1;
        vSepChr->clear();
        *vHeader = true;
    }
    QString SelectList(const QStringList &, bool, const QString &, int) override { return QString(); }
    QString askOdbcDataSource() override { return QString(); }
    void closeSplash() override { }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("generate")) {
        QElapsedTimer t;
        t.start();
        if (!generate(args[2])) {
            out << "cannot write in " << args[2] << "\n";
            return 1;
        }
        out << "generated " << kRecords << " records in " << t.elapsed() << " ms\n";
        return 0;
    }
    const bool edit = args.size() == 4 && args[1] == QLatin1String("edit");
    if (args.size() != 4 || (args[1] != QLatin1String("measure") && !edit)) {
        out << "usage: lists_bench generate DIR | measure csv|dbf DIR | edit csv|dbf DIR\n";
        return 2;
    }
    static CommaUi ui;
    setListSourceUi(&ui);
    const bool csv = args[2] == QLatin1String("csv");
    const QString path = args[3] + (csv ? QStringLiteral("/list.csv") : QStringLiteral("/list.dbf"));
    const long before = peakKb();
    QElapsedTimer t;
    t.start();
    ListSource &list = ListSource::instance();
    if (!list.wlOpenDataSource(path, csv ? 17 : 8)) {
        out << "open failed\n";
        return 1;
    }
    if (edit) {
        Recordset *rs = list.records();
        out << (csv ? "CSV " : "dBASE IV ") << "write-back of one edited record:";
        for (int round = 0; round < 5; ++round) {
            QElapsedTimer w;
            w.start();
            if (!rs->edit() || !rs->setValue(0, QStringLiteral("고친 이름 %1").arg(round)) || !rs->update()) {
                out << " failed: " << rs->lastError().description << "\n";
                return 1;
            }
            out << ' ' << w.elapsed() << " ms";
        }
        out << "\n";
        return 0;
    }
    QStringList first;
    for (int i = 0; i < list.records()->fieldCount(); ++i)
        first << list.records()->value(i).toString();
    const qint64 firstRecord = t.elapsed();
    list.records()->moveLast();
    const int count = list.records()->recordCount();
    const qint64 last = t.elapsed();
    out << (csv ? "CSV " : "dBASE IV ") << count << " records: first record shown after " << firstRecord
        << " ms (" << first.value(0) << "), last record after " << last << " ms; peak memory "
        << peakKb() / 1024 << " MB (" << before / 1024 << " MB before opening)\n";
    return 0;
}
