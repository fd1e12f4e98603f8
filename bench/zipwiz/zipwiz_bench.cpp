// Postal-code lookup benchmark: 10,000 searches drawn from the rows of ZIP.MDB (codes,
// one, two and three words, post-office boxes), quiet mode. Prints the time to set
// DBPath and the median, 99th percentile and worst time per Find.
//   zipwiz_bench [ZIP.MDB]
#include "document/engine/database.h"
#include "document/engine/recordset.h"
#include "postal/zipwiz.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTextStream>

#include <algorithm>

// Reads the postal table into memory, draws a repeatable set of queries from it, then times ZipWiz
// on them in two stages: setting the path on fresh objects, and searching with one object kept for
// all queries. Queries and their kinds sit in two lists sharing an index, which is how each time
// later finds its group. Clearing and counting results happen outside the timed span.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                  : QCoreApplication::applicationDirPath() + QStringLiteral("/../../System/ZIP.MDB");
    auto db = Database::open(path);
    if (!db) {
        out << "cannot open " << path << "\n";
        return 2;
    }
    struct Row { QString z0, z1, z2, z3, z4; };
    std::vector<Row> rows;
    auto rs = db->openRecordset(QStringLiteral("ZIP"), RecordsetType::Snapshot);
    for (; !rs->isEOF(); rs->moveNext())
        rows.push_back({rs->value(0).toString(), rs->value(1).toString(), rs->value(2).toString(),
                        rs->value(3).toString(), rs->value(4).toString()});
    // The rows hold their own strings, so recordset and then database can go before ZipWiz opens
    // the same path.
    rs.reset();
    db.reset();

    // A fixed seed gives the same queries on every run over the same table, so timings can be
    // compared.
    QRandomGenerator rng(20261216);
    QStringList queries;
    QStringList kinds;
    while (queries.size() < 10000) {
        const Row &r = rows[rng.bounded(int(rows.size()))];
        // The kind follows the number of queries accepted so far. A row that doesn't fit is
        // skipped and another drawn for the same kind, so each kind ends with exactly 2,000
        // queries.
        const int kind = queries.size() % 5;
        if (r.z3.endsWith(QStringLiteral("사서함"))) {
            if (kind != 4)
                continue;
            const QString office = r.z3.left(r.z3.indexOf(QStringLiteral("우체국")) >= 0 ? r.z3.indexOf(QStringLiteral("우체국")) : r.z3.size() - 3);
            // A nine-character z4 starting with 0010 gives 11; otherwise the number is random from
            // 1 to 99.
            const int number = r.z4.size() == 9 ? r.z4.left(4).toInt() + 1 : 1 + int(rng.bounded(99));
            queries << office + QStringLiteral(" 사서함 ") + QString::number(number);
            kinds << QStringLiteral("box");
            continue;
        }
        switch (kind) {
        case 0: queries << r.z0; kinds << QStringLiteral("code"); break;
        case 1: queries << r.z3; kinds << QStringLiteral("one"); break;
        case 2: queries << (rng.bounded(2) ? r.z1 : r.z2.section(' ', 0, 0)) + ' ' + r.z3; kinds << QStringLiteral("two"); break;
        case 3: queries << r.z1 + ' ' + r.z2.section(' ', -1) + ' ' + r.z3; kinds << QStringLiteral("three"); break;
        default: continue;
        }
    }

    QElapsedTimer t;
    std::vector<qint64> open;
    // A new object each round, built before the clock starts, so only setDBPath is measured.
    for (int i = 0; i < 5; ++i) {
        ZipWiz z;
        t.start();
        z.setDBPath(path);
        open.push_back(t.nsecsElapsed());
    }
    std::sort(open.begin(), open.end());

    ZipWiz zip;
    zip.setDBPath(path);
    zip.setQuiet(true);
    std::vector<qint64> times;
    QHash<QString, std::vector<qint64>> byKind;
    long long found = 0;
    for (int i = 0; i < queries.size(); ++i) {
        t.start();
        zip.Find(queries[i]);
        const qint64 ns = t.nsecsElapsed();
        times.push_back(ns);
        byKind[kinds[i]].push_back(ns);
        // Adds 1 for a search with results, 0 otherwise; it must be read before Cls.
        found += zip.ListCount() > 0;
        if (qEnvironmentVariableIsSet("ZIPWIZ_SLOW") && ns > 5000000)
            out << "slow: " << queries[i] << " " << ns / 1e6 << " ms, " << zip.ListCount() << " entries\n";
        zip.Cls();
    }
    auto pct = [](std::vector<qint64> v, double p) {
        std::sort(v.begin(), v.end());
        // With 10,000 times, 0.5 picks index 5000 and 0.99 index 9900; 1.0 gives 10000, capped to
        // 9999, the worst. The vector is a copy, so the caller's order stays.
        return v[std::min(v.size() - 1, size_t(p * double(v.size())))] / 1e6;
    };
    out << "DBPath: median " << open[2] / 1e6 << " ms (5 runs)\n";
    out << "Find over " << queries.size() << " searches (" << found << " found something): median "
        << pct(times, 0.5) << " ms, p99 " << pct(times, 0.99) << " ms, max " << pct(times, 1.0) << " ms\n";
    for (auto it = byKind.cbegin(); it != byKind.cend(); ++it)
        out << "  " << it.key() << ": " << it.value().size() << " searches, median " << pct(it.value(), 0.5)
            << " ms, p99 " << pct(it.value(), 0.99) << " ms\n";
    return 0;
}
