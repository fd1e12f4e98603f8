// The postal-code batch and book benchmark.
//   zipbatch_bench [ZIP.MDB]
// Batch: 10,000 addresses drawn from the rows of ZIP.MDB (codes, one, two and three
// words, post-office boxes; every tenth one not an address at all) on an own list and on
// a dBASE file, filled by BatchFind with the window's event processing after every
// record, as the batch window runs it; the changes go to the file in groups, as the
// batch window writes them. Book: the window opened on ZIP.MDB until its first
// paint, and a click on 서울시 until its districts are painted (median of 5 each).
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include "addresslists.h"
#include "postal/frmzipmanager.h"
#include "postal/zipwiz.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTreeWidget>

#include <algorithm>

using AddressLists::Entry;

namespace {

QList<Entry> addresses(const QString &zipPath)
{
    auto db = Database::open(zipPath, false, true);
    QList<QStringList> rows;
    if (db) {
        auto rs = db->openRecordset(QStringLiteral("ZIP"), RecordsetType::Snapshot);
        for (; rs && !rs->isEOF(); rs->moveNext()) {
            QStringList r;
            for (int i = 0; i < 5; ++i)
                r << rs->value(i).toString();
            rows << r;
        }
    }
    QList<Entry> out;
    QRandomGenerator rng(20261217);
    const int count = qEnvironmentVariableIsSet("ZIPBATCH_COUNT") ? qEnvironmentVariableIntValue("ZIPBATCH_COUNT") : 10000;
    while (!rows.isEmpty() && out.size() < count) {
        const QStringList &r = rows.at(rng.bounded(int(rows.size())));
        const int kind = int(out.size() % 10);
        QString address;
        if (r.at(3).endsWith(QStringLiteral("사서함"))) {
            const int cut = r.at(3).indexOf(QStringLiteral("우체국"));
            address = r.at(3).left(cut >= 0 ? cut : r.at(3).size() - 3) + QStringLiteral(" 사서함 ")
                + QString::number(r.at(4).size() == 9 ? r.at(4).left(4).toInt() + 1 : 1 + int(rng.bounded(99)));
        } else if (kind == 0 || kind == 5) {
            address = r.at(0);
        } else if (kind == 1 || kind == 6) {
            address = r.at(3);
        } else if (kind == 2 || kind == 7) {
            address = r.at(2).section(QLatin1Char(' '), 0, 0) + QLatin1Char(' ') + r.at(3);
        } else if (kind == 3 || kind == 8) {
            address = r.at(1) + QLatin1Char(' ') + r.at(2).section(QLatin1Char(' '), -1) + QLatin1Char(' ') + r.at(3)
                + QStringLiteral(" 12-3");
        } else {
            address = QStringLiteral("없는동네%1 아무데나").arg(out.size());
        }
        out << Entry{QStringLiteral("사람%1").arg(out.size()), address, QString()};
    }
    return out;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const QString zipPath = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                     : QCoreApplication::applicationDirPath() + QStringLiteral("/../../System/ZIP.MDB");
    const QList<Entry> entries = addresses(zipPath);
    if (entries.isEmpty()) {
        out << "cannot read " << zipPath << "\n";
        return 2;
    }
    QTemporaryDir dir;
    ZipWiz zip;
    zip.setDBPath(zipPath);
    const QByteArray kinds = qgetenv("ZIPBATCH_KINDS"); // "own", "dbase" or both
    for (const bool dbase : {false, true}) {
        if (!kinds.isEmpty() && !kinds.contains(dbase ? "dbase" : "own"))
            continue;
        const QString path = dir.filePath(dbase ? QStringLiteral("list.dbf") : QStringLiteral("list.adb"));
        const bool made = dbase ? AddressLists::makeDbaseList(path, entries) : AddressLists::makeOwnList(path, entries);
        std::unique_ptr<Recordset> rs;
        auto db = made ? AddressLists::openList(path, dbase, &rs) : nullptr;
        if (!db) {
            out << "cannot make " << path << "\n";
            return 2;
        }
        BatchFindOptions options;
        options.addressField = QStringLiteral("주소");
        options.zipField = QStringLiteral("우편번호");
        QElapsedTimer t;
        t.start();
        const BatchFindResult r = zip.BatchFind(rs.get(), options, [](const BatchFindResult &) {
            QCoreApplication::processEvents();
        }, db.get());
        const double s = t.nsecsElapsed() / 1e9;
        out << (dbase ? "dBASE list" : "own list") << ": " << r.processed << " records in " << s << " s ("
            << s * 1e3 / qMax(1, r.processed) << " ms a record), found " << r.found << ", failed " << r.failed
            << ", unsaved " << r.unsaved << "\n";
        out.flush();
    }

    std::vector<double> open, expand;
    int districts = 0;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        auto *book = new frmZipManager;
        if (!book->load(zipPath))
            return 2;
        book->show();
        book->grab(); // the first paint
        open.push_back(t.nsecsElapsed() / 1e6);
        QTreeWidgetItem *seoul = book->tvwZip->topLevelItem(0);
        const QRect at = book->tvwZip->visualItemRect(seoul);
        t.start();
        emit book->tvwZip->itemClicked(seoul, 0);
        seoul->setExpanded(true);
        book->grab();
        expand.push_back(t.nsecsElapsed() / 1e6);
        districts = seoul->childCount();
        Q_UNUSED(at);
        delete book;
    }
    out << "book: open to first paint median " << median(open) << " ms; 서울시 expanded (" << districts
        << " districts) and painted median " << median(expand) << " ms\n";
    return 0;
}
