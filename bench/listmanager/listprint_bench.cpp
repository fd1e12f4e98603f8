// List printing of 100,000 records into a PDF, as "리스트 인쇄" runs it.
//   listprint_bench DIR [--painter]
// writes DIR/print.adb once (이름, 우편번호, 주소, 전화번호 beside the program's fields),
// then prints every record with four columns on A4 into DIR/print.pdf and prints the
// seconds of the run, the pages and the peak resident memory of the process.
// --painter draws the same pages with a painter on QPdfWriter (how a PDF was written
// before the target had a page writer of its own), to compare the two.
#include "document/engine/database.h"
#include "document/engine/recordset.h"
#include "listdata/listsource.h"
#include "listmanager/listprint.h"
#include "print/printtarget.h"
#include "shell/fonts.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <sys/resource.h>

#include <cstdio>
#include <memory>

namespace {

// Prints a generated list of 100,000 records into a PDF and reports time, pages, size and memory.
// generate makes the list if it is not there yet; main then opens it as a dynaset, describes four
// columns and hands both to RunListPrint with one of two targets. The targets write to the same
// path, so each run replaces the PDF of the one before. Failures go to stderr and end the program
// with a code other than 0.
constexpr int kRecords = 100000;

// The value only ever rises during a process, so a later reading includes whatever was used before
// it.
long peakKb()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// A PDF target that only offers its painter.
class PainterPdf : public PrintTarget
{
public:
    // Each override below passes its call on to the wrapped target, except usesCalibration, which
    // answers false itself.
    explicit PainterPdf(const QString &path) : m_pdf(path) { }
    QString deviceName() const override { return m_pdf.deviceName(); }
    bool usesCalibration() const override { return false; }
    void setOrientation(bool landscape) override { m_pdf.setOrientation(landscape); }
    bool begin(const QString &name, const LabelSheet &sheet) override { return m_pdf.begin(name, sheet); }
    QPainter *painter() override { return m_pdf.painter(); }
    bool newPage() override { return m_pdf.newPage(); }
    bool end() override { return m_pdf.end(); }
    void abort() override { m_pdf.abort(); }
    QString errorString() const override { return m_pdf.errorString(); }

private:
    // A member and not a base class: whatever else PdfPrintTarget offers stays hidden, and the
    // printing code gets the defaults of PrintTarget for it. Overriding more here would change
    // what is compared.
    PdfPrintTarget m_pdf;
};

bool generate(const QString &path)
{
    // An existing list is taken as it is. After a change to the fields or the record count, delete
    // print.adb so that it is made again.
    if (QFile::exists(path))
        return true;
    auto db = Database::create(path, ListSource::listLocale());
    if (!db)
        return false;
    QList<FieldDef> fields;
    for (const char *name : {"이름", "우편번호", "주소", "전화번호"}) {
        FieldDef f;
        f.name = QString::fromUtf8(name);
        f.size = 255;
        fields << f;
    }
    if (!db->createTable(ListSource::ownListTable(fields)))
        return false;
    auto rs = db->openRecordset(QStringLiteral("DATA1"), RecordsetType::Table);
    db->beginTrans();
    for (int r = 0; r < kRecords; ++r) {
        rs->addNew();
        // Padded to six digits: record 42 becomes 홍길동000042.
        rs->setValue(QStringLiteral("이름"), QStringLiteral("홍길동%1").arg(r, 6, 10, QLatin1Char('0')));
        // Stays at five digits, from 10000 to 99999, and starts over at record 90000.
        rs->setValue(QStringLiteral("우편번호"), QStringLiteral("%1").arg(10000 + r % 90000));
        rs->setValue(
            QStringLiteral("주소"), QStringLiteral("서울특별시 중구 세종대로 %1번길 %2").arg(r % 300).arg(r));
        // Both parts have four digits: record 12345 gives 02-4345-2345.
        rs->setValue(QStringLiteral("전화번호"),
            QStringLiteral("02-%1-%2").arg(r % 9000 + 1000).arg(r % 10000, 4, 10, QLatin1Char('0')));
        if (!rs->update())
            return false;
    }
    rs.reset();
    // A failed commit is returned as false and stops main before it prints anything from the list.
    return db->commitTrans();
}

} // namespace

int main(int argc, char *argv[])
{
    // Has to be set before the application object is created, because Qt chooses its platform
    // there. It replaces a value from the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "listprint_bench DIR\n");
        return 2;
    }
    installKoreanFontSubstitutions();
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const QString list = dir + QStringLiteral("/print.adb");
    if (!generate(list)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(list));
        return 1;
    }
    // Taken after generate, so in the run that creates the list this figure includes the creation.
    // Compare memory between runs that found the list ready.
    const long before = peakKb();

    QElapsedTimer clock;
    clock.start();
    // A database that did not open leaves rs null as well, so the one test below covers both
    // cases.
    auto db = Database::open(list);
    auto rs
        = db ? db->openRecordset(QStringLiteral("Select * From [DATA1]"), RecordsetType::Dynaset) : nullptr;
    if (!rs) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(list));
        return 1;
    }
    // Twips per millimetre: a 30 mm column is about 1701 twips. The four columns add up to 170 mm
    // of the 210 mm width of A4.
    constexpr double mm = 1440.0 / 25.4;
    ListPrintTable table;
    table.columns << ListPrintColumn {QStringLiteral("이름"), QStringLiteral("이름"), 30 * mm}
                  << ListPrintColumn {QStringLiteral("우편번호"), QStringLiteral("우편번호"), 20 * mm}
                  << ListPrintColumn {QStringLiteral("주소"), QStringLiteral("주소"), 80 * mm}
                  << ListPrintColumn {QStringLiteral("전화번호"), QStringLiteral("전화번호"), 40 * mm};
    table.rowHeight = 300; // a 9-point grid row
    table.font = QFont(QStringLiteral("굴림"), 9);
    ListPrintOptions options;
    options.footer = list + QStringLiteral(" | DATA1");
    const QString pdf = dir + QStringLiteral("/print.pdf");
    // Recognised only as the second argument, directly after the folder.
    const bool painter = argc > 2 && QByteArray(argv[2]) == "--painter";
    std::unique_ptr<PrintTarget> target;
    if (painter)
        target = std::make_unique<PainterPdf>(pdf);
    else
        target = std::make_unique<PdfPrintTarget>(pdf);
    // Splits the total: opening the list, setting up the table and creating the target fall before
    // this point, the print run after it.
    const qint64 opened = clock.elapsed();
    const ListPrintResult r = RunListPrint(*rs, *target, table, options);
    const qint64 total = clock.elapsed();
    if (!r.ok()) {
        std::fprintf(stderr, "failed: %s\n", qPrintable(r.message));
        return 1;
    }
    std::printf("%s: records %lld, pages %d, PDF %.1f MB\n",
        painter ? "painter on QPdfWriter" : "page writer", r.records, r.pages,
        QFileInfo(pdf).size() / 1048576.0);
    std::printf("open %.3f s, print %.3f s, total %.3f s\n", opened / 1000.0, (total - opened) / 1000.0,
        total / 1000.0);
    std::printf("peak memory %.1f MB (%.1f MB before the run)\n", peakKb() / 1024.0, before / 1024.0);
    return 0;
}
