// The list manager on a list of 100,000 records, an own list or a UTF-8 CSV file.
//   listmanager_bench generate DIR       writes DIR/list.adb and DIR/list.csv (once)
//   listmanager_bench measure own|csv DIR
// opens the list as the program does, then the real window (offscreen) in the grid,
// and prints the time of each step: the list manager to its first painted screen, a
// jump to the last record (painted), a sort by a text field (painted), and scrolling
// the grid page by page from top to bottom (each page painted; mean and worst page),
// and the peak resident memory of the process. Run each kind in its own process.
#include "document/engine/database.h"
#include "document/engine/recordset.h"
#include "listdata/listsource.h"
#include "listmanager/frmdatainput.h"
#include "listmanager/recordgrid.h"
#include "listmanager/recordtablemodel.h"
#include "shell/fonts.h"
#include "shell/settings.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QScrollBar>
#include <QTextStream>
#include <QToolButton>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kRecords = 100000;
const QStringList kNames {"이름", "우편번호", "주소", "상세주소", "전화번호", "회사", "부서", "메모"};

long peakKb()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Names in a scattered order, so that sorting has work to do.
QString value(int field, int record)
{
    const int scattered = int((qint64(record) * 7919) % kRecords);
    if (field == 0)
        return QStringLiteral("홍길동%1").arg(scattered, 6, 10, QLatin1Char('0'));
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
    csv.close();

    const QString adb = dir + QStringLiteral("/list.adb");
    QFile::remove(adb);
    auto db = Database::create(adb, ListSource::listLocale());
    if (!db)
        return false;
    QList<FieldDef> fields;
    for (const QString &name : kNames) {
        FieldDef f;
        f.name = name;
        fields << f;
    }
    FieldDef count;
    count.name = QStringLiteral("인쇄매수");
    count.type = FieldType::Integer;
    fields << count;
    if (!db->createTable(ListSource::ownListTable(fields)))
        return false;
    auto rs = db->openRecordset(QStringLiteral("DATA1"), RecordsetType::Table);
    db->beginTrans();
    for (int r = 0; r < kRecords; ++r) {
        rs->addNew();
        for (int f = 0; f < kNames.size(); ++f)
            rs->setValue(kNames.at(f), value(f, r));
        rs->setValue(QStringLiteral("인쇄매수"), 1);
        if (!rs->update())
            return false;
    }
    db->commitTrans();
    return true;
}

double ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// Paints the grid's rows now, as the screen would show them (into a picture: the
// offscreen screen may skip a paint that nobody sees).
void paintGrid(frmDataInput *w)
{
    static QImage picture;
    QWidget *viewport = w->dbgBrowse->viewport();
    if (picture.size() != viewport->size())
        picture = QImage(viewport->size(), QImage::Format_ARGB32_Premultiplied);
    viewport->render(&picture);
}

int measure(const QString &kind, const QString &dir)
{
    const bool own = kind == QLatin1String("own");
    QTextStream out(stdout);
    installKoreanFontSubstitutions(); // as the program starts
    installListSource();
    installListManager();
    QElapsedTimer t;
    t.start();
    if (!ListSource::instance().wlOpenDataSource(
            dir + (own ? QStringLiteral("/list.adb") : QStringLiteral("/list.csv")), own ? 0 : 17)) {
        out << "the list did not open\n";
        return 1;
    }
    out << kind << ": list opened in " << ms(t) << " ms (reader; not part of the list manager)\n";

    Setting::setDataFormMode(QStringLiteral("1"));
    t.restart();
    ListSource::instance().wlShowDataInput();
    frmDataInput *w = listManagerWindow();
    if (!w || w->model()->rowCount() != kRecords) {
        out << "the list manager did not open on the list\n";
        return 1;
    }
    w->resize(1024, 700);
    {
        QImage whole(w->size(), QImage::Format_ARGB32_Premultiplied);
        w->render(&whole);
    }
    out << kind << ": list manager to its first painted screen " << ms(t) << " ms\n";

    t.restart();
    w->Data1Last->click();
    paintGrid(w);
    out << kind << ": jump to the last record " << ms(t) << " ms (caption " << w->session().positionCaption()
        << ")\n";

    t.restart();
    w->cboSort->setCurrentIndex(1); // 이름
    emit w->cboSort->activated(1);
    paintGrid(w);
    out << kind << ": sort by 이름 " << ms(t) << " ms (first "
        << w->model()->data(w->model()->index(0, 0)).toString() << ")\n";

    QScrollBar *bar = w->dbgBrowse->verticalScrollBar();
    bar->setValue(0);
    paintGrid(w);
    double worst = 0, total = 0;
    int pages = 0;
    std::vector<double> times;
    QElapsedTimer all;
    all.start();
    while (bar->value() < bar->maximum()) {
        t.restart();
        bar->setValue(bar->value() + bar->pageStep());
        paintGrid(w);
        const double page = ms(t);
        worst = qMax(worst, page);
        total += page;
        times.push_back(page);
        ++pages;
    }
    out << kind << ": scrolled " << pages << " pages in " << ms(all) << " ms, mean " << total / qMax(pages, 1)
        << " ms, worst " << worst << " ms a page\n";
    std::sort(times.begin(), times.end());
    const auto over = std::count_if(times.begin(), times.end(), [](double page) { return page >= 16.0; });
    out << kind << ": pages: median " << (times.empty() ? 0 : times[times.size() / 2])
        << " ms, 99th percentile " << (times.empty() ? 0 : times[times.size() * 99 / 100]) << " ms, " << over
        << " of " << pages << " pages at 16 ms or more\n";
    out << kind << ": peak memory " << peakKb() / 1024 << " MB\n";
    out.flush();
    w->close();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Solbit"));
    QCoreApplication::setApplicationName(QStringLiteral("SolbitBench"));
    const QStringList args = app.arguments();
    if (args.size() == 3 && args.at(1) == QLatin1String("generate"))
        return generate(args.at(2)) ? 0 : 1;
    if (args.size() == 4 && args.at(1) == QLatin1String("measure"))
        return measure(args.at(2), args.at(3));
    std::fputs("usage: listmanager_bench generate DIR | measure own|csv DIR\n", stderr);
    return 2;
}
