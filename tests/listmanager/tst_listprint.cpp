// List printing: the layout step (lines a page, the margins in both orientations, the
// calibration of a printer), the page arithmetic of ranges, the selection, columns cut
// at the right margin, and PDFs read back with pdftotext: header captions, values and
// the footer. Then the dialog as the program opens it from its real list manager.
#include "../common/isolatedmain.h"
#include "../common/modalwindow.h"
#include "../print/printtesthelpers.h"
#include "listdata/listsource.h"
#include "listmanager/frmdatainput.h"
#include "listmanager/frmprintsheet.h"
#include "listmanager/listprint.h"
#include "listmanager/recordgrid.h"
#include "listmanager/recordtablemodel.h"
#include "print/printcommands.h"
#include "print/printerdevice.h"
#include "print/printtarget.h"
#include "programparts.h"
#include "shell/appfolder.h"
#include "shell/fonts.h"
#include "shell/message.h"
#include "shell/settings.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>

namespace {

using PrintTest::Word;

constexpr double TwipsPerMm = 1440.0 / 25.4;
const QString kFixtures = QStringLiteral(SOLBIT_SHARED_FIXTURES "/lists");

QString nameOf(int record)
{
    return QStringLiteral("이름%1").arg(record, 3, 10, QLatin1Char('0'));
}

// An own list (이름, 주소 beside the program's fields) of count records named 이름001 …;
// the records of selected (from 1) are marked for printing, all when it is empty.
bool makeList(const QString &path, int count, const QList<int> &selected = {})
{
    ListSource::instance().wlCloseDataList();
    QFile::remove(path);
    auto db = Database::create(path, ListSource::listLocale());
    if (!db)
        return false;
    QList<FieldDef> fields;
    for (const char *name : {"이름", "주소"}) {
        FieldDef f;
        f.name = QString::fromUtf8(name);
        f.size = 255;
        fields << f;
    }
    if (!db->createTable(ListSource::ownListTable(fields)))
        return false;
    auto rs = db->openRecordset(QStringLiteral("DATA1"), RecordsetType::Table);
    if (!db->beginTrans())
        return false;
    for (int r = 1; r <= count; ++r)
        if (!rs->addNew() || !rs->setValue(QStringLiteral("이름"), nameOf(r))
            || !rs->setValue(QStringLiteral("주소"), QStringLiteral("서울 %1번지").arg(r))
            || !rs->setValue(QStringLiteral("인쇄선택"), selected.isEmpty() || selected.contains(r))
            || !rs->update())
            return false;
    rs.reset();
    return db->commitTrans();
}

// The table of the tests: 이름 40 mm, 주소 60 mm, rows high enough for L = 40 on A4
// upright with the default margins (272 mm / 6.4 mm = 42 lines, less 2).
ListPrintTable testTable(double firstWidthMm = 40, double secondWidthMm = 60)
{
    ListPrintTable t;
    t.columns << ListPrintColumn {QStringLiteral("이름"), QStringLiteral("성명"), firstWidthMm * TwipsPerMm}
              << ListPrintColumn {
                     QStringLiteral("주소"), QStringLiteral("주소록"), secondWidthMm * TwipsPerMm};
    t.rowHeight = 363;
    t.font = QFont(QStringLiteral("NanumGothic"), 9);
    return t;
}

// The words of a PDF by page, each page's lines top to bottom, left to right.
QList<Word> sortedWords(const QString &pdf)
{
    QList<Word> words = PrintTest::pdfWords(pdf);
    std::sort(words.begin(), words.end(), [](const Word &a, const Word &b) {
        if (a.page != b.page)
            return a.page < b.page;
        if (qAbs(a.y - b.y) > 1)
            return a.y < b.y;
        return a.x < b.x;
    });
    return words;
}

// The names printed on each page.
QList<QStringList> namesByPage(const QList<Word> &words)
{
    QList<QStringList> pages;
    for (const Word &w : words) {
        while (pages.size() < w.page)
            pages << QStringList();
        if (w.text.startsWith(QStringLiteral("이름")) && w.text.size() > 2) // not the caption 이름
            pages[w.page - 1] << w.text;
    }
    return pages;
}

QStringList names(int from, int to)
{
    QStringList list;
    for (int r = from; r <= to; ++r)
        list << nameOf(r);
    return list;
}

// The page number at the foot of a page: the words "-", N, "-" on the lowest line.
QString footerNumber(const QList<Word> &words, int page, double *right = nullptr)
{
    double lowest = -1;
    for (const Word &w : words)
        if (w.page == page)
            lowest = std::max(lowest, w.y);
    QStringList line;
    for (const Word &w : words)
        if (w.page == page && qAbs(w.y - lowest) < 1) {
            line << w.text;
            if (right)
                *right = w.right;
        }
    return line.mid(line.size() - 3).join(QLatin1Char(' '));
}

// The footer's left text: the words of the lowest line before the page number, without
// the blanks (a path of Latin letters and Hangul may come out as more than one word).
QString footerName(const QList<Word> &words, int page, double *left = nullptr)
{
    double lowest = -1;
    for (const Word &w : words)
        if (w.page == page)
            lowest = std::max(lowest, w.y);
    QString text;
    for (const Word &w : words) {
        if (w.page != page || qAbs(w.y - lowest) >= 1 || w.text == QLatin1String("-"))
            continue;
        if (text.isEmpty() && left)
            *left = w.x;
        text += w.text;
    }
    // Drop the page number between its dashes.
    return text.left(text.lastIndexOf(QLatin1String("DATA1")) + 5);
}

void chooseFile(QFileDialog *dialog, const QString &path)
{
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    name->setText(path);
    QTest::keyClick(name, Qt::Key_Return);
}

} // namespace

class TstListPrint : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // A run of the list at path into a PDF.
    ListPrintResult print(const QString &list, const QString &pdf, const ListPrintOptions &options,
        const ListPrintTable &table = testTable())
    {
        auto db = Database::open(list);
        if (!db)
            return {};
        auto rs = db->openRecordset(QStringLiteral("Select * From [DATA1]"), RecordsetType::Dynaset);
        if (!rs)
            return {};
        PdfPrintTarget target(pdf);
        return RunListPrint(*rs, target, table, options);
    }

    frmDataInput *showGrid()
    {
        Setting::setDataFormMode(QStringLiteral("1"));
        ListSource::instance().wlShowDataInput();
        frmDataInput *w = listManagerWindow();
        if (!w)
            return nullptr;
        w->show();
        w->activateWindow();
        return QTest::qWaitForWindowActive(w) ? w : nullptr;
    }

    void closeWindow()
    {
        if (frmDataInput *w = listManagerWindow()) {
            w->close();
            QTRY_VERIFY(!listManagerWindow());
        }
        ListSource::instance().wlCloseDataList();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        installKoreanFontSubstitutions();
        setAppFolder(QStringLiteral(SOLBIT_BUILD_DIR));
        installProgramParts();
        QApplication::setQuitOnLastWindowClosed(false);
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
    }

    void cleanup() { closeWindow(); }

    // The layout step: the offsets from the boxes, which change roles on lying paper;
    // a printer's page is corrected by the calibration margins, a PDF's is not; the
    // lines a page holds; margins that leave no line are refused.
    void layoutStep_data()
    {
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<bool>("calibrated");
        QTest::addColumn<double>("top"); // expected offsets, mm
        QTest::addColumn<double>("left");
        QTest::addColumn<double>("bottom");
        QTest::addColumn<double>("right");
        QTest::addColumn<int>("lines");
        // Boxes: top 15, bottom 10, left 20, right 12; calibration t0 = 4, l0 = 3.
        // Upright A4: (297 - (15 + 10)) mm / 363 twips = 42 lines, less 2.
        QTest::newRow("PDF upright") << false << false << 15.0 << 20.0 << 10.0 << 12.0 << 40;
        // Lying: top from the left box, left from the top box, bottom from the right box,
        // right from the bottom box; (210 - (20 + 12)) / 6.4 = 27, less 2.
        QTest::newRow("PDF lying") << true << false << 20.0 << 15.0 << 12.0 << 10.0 << 25;
        // A printer's area starts t0 and l0 in; the lines count the t0 back in.
        QTest::newRow("printer upright") << false << true << 11.0 << 17.0 << 10.0 << 12.0 << 41;
        QTest::newRow("printer lying") << true << true << 17.0 << 11.0 << 12.0 << 10.0 << 26;
    }
    void layoutStep()
    {
        QFETCH(bool, landscape);
        QFETCH(bool, calibrated);
        QFETCH(double, top);
        QFETCH(double, left);
        QFETCH(double, bottom);
        QFETCH(double, right);
        QFETCH(int, lines);
        ListPrintOptions o;
        o.landscape = landscape;
        o.top = 15;
        o.bottom = 10;
        o.left = 20;
        o.right = 12;
        ListPrintDevice device = pdfListPrintDevice(landscape);
        device.calibrated = calibrated;
        const ListPrintLayout l = layoutListPage(device, testTable(), o, PrintMargins {4, 3, 0, 0});
        QVERIFY(l.valid);
        const double k = l.twipsPerMmX;
        QCOMPARE(std::round(l.top / k * 100) / 100, top);
        QCOMPARE(std::round(l.left / k * 100) / 100, left);
        QCOMPARE(std::round(l.bottom / k * 100) / 100, bottom);
        QCOMPARE(std::round(l.right / k * 100) / 100, right);
        QCOMPARE(l.lines, lines);
        QCOMPARE(l.recordsPerPage(), lines - 1);
        QVERIFY(!l.cut);
        QCOMPARE(l.columns.size(), 2);
        QCOMPARE(l.columns.at(0).left, l.left);
        QCOMPARE(l.columns.at(1).left, l.left + 40 * TwipsPerMm);
    }

    // With L = 40 a page holds the header and 39 records: 100 records fill 3 pages
    // (39, 39, 22), as the page count says. Every page starts with the grey header's
    // captions; the footer has the list and table at the left and "- N -" at the
    // table's right edge, below the table.
    void pagesHoldHeaderAnd39Records()
    {
        const QString list = path(QStringLiteral("hundred.adb"));
        QVERIFY(makeList(list, 100));
        const QString pdf = path(QStringLiteral("hundred.pdf"));
        ListPrintOptions o;
        o.footer = list + QStringLiteral(" | DATA1");
        const ListPrintResult r = print(list, pdf, o);
        QVERIFY2(r.ok(), qPrintable(r.message));
        QCOMPARE(r.pages, 3);
        QCOMPARE(r.records, 100);
        QCOMPARE(listPageCount(100, 40), 3);
        QCOMPARE(PrintTest::pdfPageCount(pdf), 3);

        const QList<Word> words = sortedWords(pdf);
        QCOMPARE(namesByPage(words), (QList<QStringList> {names(1, 39), names(40, 78), names(79, 100)}));
        for (int page = 1; page <= 3; ++page) {
            QStringList head;
            double firstNameY = 1e9;
            for (const Word &w : words) {
                if (w.page != page)
                    continue;
                if (head.size() < 2)
                    head << w.text;
                if (w.text.startsWith(QStringLiteral("이름")))
                    firstNameY = std::min(firstNameY, w.y);
            }
            QCOMPARE(head, (QStringList {"성명", "주소록"}));
            double right = 0;
            QCOMPARE(footerNumber(words, page, &right), QStringLiteral("- %1 -").arg(page));
            // Right-aligned at the table's right edge: 15 + 40 + 60 mm.
            QVERIFY2(qAbs(right - 115) < 0.5, qPrintable(QString::number(right)));
        }
        // The footer's left text, on the line of the page number, at the table's left.
        double left = 0;
        QCOMPARE(footerName(words, 2, &left), list + QStringLiteral("|DATA1"));
        QVERIFY(qAbs(left - 15) < 1);
        // The values of the second column beside their names.
        QVERIFY(std::any_of(
            words.begin(), words.end(), [](const Word &w) { return w.text == QStringLiteral("57번지"); }));
    }

    // A page range prints exactly those pages, each page with the records it has in the
    // whole run and its number there; the count of "까지" is the last page. A start
    // below 1 or beyond the last page, or an end before the start, prints nothing.
    void pageRanges_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QList<QStringList>>("pages");
        QTest::addColumn<QString>("message");
        QTest::newRow("2-3") << 2 << 3 << QList<QStringList> {names(40, 78), names(79, 100)} << QString();
        QTest::newRow("1-1") << 1 << 1 << QList<QStringList> {names(1, 39)} << QString();
        QTest::newRow("3 to the end") << 3 << 0 << QList<QStringList> {names(79, 100)} << QString();
        QTest::newRow("2-9 ends at 3")
            << 2 << 9 << QList<QStringList> {names(40, 78), names(79, 100)} << QString();
        QTest::newRow("0") << 0 << 2 << QList<QStringList>() << ListPrintText::pageNotPositive();
        QTest::newRow("4 of 3") << 4 << 4 << QList<QStringList>() << ListPrintText::pageBeyondEnd();
        QTest::newRow("3-2") << 3 << 2 << QList<QStringList>() << ListPrintText::pageNotPositive();
    }
    void pageRanges()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QList<QStringList>, pages);
        QFETCH(QString, message);
        const QString list = path(QStringLiteral("range.adb"));
        if (!QFile::exists(list))
            QVERIFY(makeList(list, 100));
        const QString pdf = path(QStringLiteral("range %1-%2.pdf").arg(from).arg(to));
        ListPrintOptions o;
        o.pageRange = true;
        o.fromPage = from;
        o.toPage = to;
        const ListPrintResult r = print(list, pdf, o);
        if (!message.isEmpty()) {
            QCOMPARE(r.status, ListPrintResult::Status::BadRange);
            QCOMPARE(r.message, message);
            QVERIFY(!QFile::exists(pdf));
            return;
        }
        QVERIFY2(r.ok(), qPrintable(r.message));
        QCOMPARE(r.pages, int(pages.size()));
        const QList<Word> words = sortedWords(pdf);
        QCOMPARE(namesByPage(words), pages);
        for (int i = 0; i < pages.size(); ++i)
            QCOMPARE(footerNumber(words, i + 1), QStringLiteral("- %1 -").arg(from + i));
    }

    // "선택한 레코드": the three marked records of ten on one page, and the record set
    // stays on the last one printed. A list without a selection field, or without a
    // marked record, prints nothing.
    void selectedRecordsOnly()
    {
        const QString list = path(QStringLiteral("selected.adb"));
        QVERIFY(makeList(list, 10, {2, 5, 9}));
        auto db = Database::open(list);
        QVERIFY(db);
        auto rs = db->openRecordset(QStringLiteral("Select * From [DATA1]"), RecordsetType::Dynaset);
        QVERIFY(rs);
        ListPrintOptions o;
        o.selectedOnly = true;
        o.selectionField = QStringLiteral("인쇄선택");
        const QString pdf = path(QStringLiteral("selected.pdf"));
        {
            PdfPrintTarget target(pdf);
            const ListPrintResult r = RunListPrint(*rs, target, testTable(), o);
            QVERIFY2(r.ok(), qPrintable(r.message));
            QCOMPARE(r.pages, 1);
            QCOMPARE(r.records, 3);
        }
        QCOMPARE(namesByPage(sortedWords(pdf)), (QList<QStringList> {{nameOf(2), nameOf(5), nameOf(9)}}));
        QVERIFY(rs->hasCurrent());
        QCOMPARE(rs->value(QStringLiteral("이름")).toString(), nameOf(9));

        rs->moveFirst();
        o.selectionField.clear();
        const QString none = path(QStringLiteral("no field.pdf"));
        {
            PdfPrintTarget target(none);
            QCOMPARE(
                RunListPrint(*rs, target, testTable(), o).status, ListPrintResult::Status::NoSelectionField);
        }
        QVERIFY(!QFile::exists(none));
        QVERIFY(db->execute(QStringLiteral("UPDATE [DATA1] SET 인쇄선택 = FALSE")));
        rs = db->openRecordset(QStringLiteral("Select * From [DATA1]"), RecordsetType::Dynaset);
        o.selectionField = QStringLiteral("인쇄선택");
        {
            PdfPrintTarget target(none);
            rs->move(4);
            const ListPrintResult r = RunListPrint(*rs, target, testTable(), o);
            QCOMPARE(r.status, ListPrintResult::Status::NoData);
            QCOMPARE(r.pages, 0);
        }
        QVERIFY(!QFile::exists(none));
        // Nothing printed: the record set is where it was, not past its end.
        QCOMPARE(rs->value(QStringLiteral("이름")).toString(), nameOf(5));
    }

    // Columns wider than the paper: the one that reaches beyond the right margin ends
    // there, those after it are left out, and the layout says so. Margins that leave
    // no line for a record are refused, and so is the run; a run stopped from its
    // progress leaves no file.
    void columnsCutAndRunsRefused()
    {
        ListPrintOptions o;
        const ListPrintTable wide = [] {
            ListPrintTable t = testTable(100, 100);
            t.columns << ListPrintColumn {
                QStringLiteral("일련번호"), QStringLiteral("번호"), 100 * TwipsPerMm};
            return t;
        }();
        const ListPrintLayout l = layoutListPage(pdfListPrintDevice(false), wide, o, PrintMargins {});
        QVERIFY(l.valid);
        QVERIFY(l.cut);
        QCOMPARE(l.columns.size(), 2);
        QCOMPARE(std::round(l.columns.at(1).width / TwipsPerMm), 80.0); // 210 - 15 - 15 - 100
        QCOMPARE(std::round(l.tableRight() / TwipsPerMm), 195.0);

        const QString list = path(QStringLiteral("wide.adb"));
        QVERIFY(makeList(list, 5));
        const QString pdf = path(QStringLiteral("wide.pdf"));
        const ListPrintResult r = print(list, pdf, o, wide);
        QVERIFY2(r.ok(), qPrintable(r.message));
        const QList<Word> words = sortedWords(pdf);
        double right = 0;
        QCOMPARE(footerNumber(words, 1, &right), QStringLiteral("- 1 -"));
        QVERIFY2(qAbs(right - 195) < 0.5, qPrintable(QString::number(right)));
        QVERIFY(std::none_of(
            words.begin(), words.end(), [](const Word &w) { return w.text == QStringLiteral("번호"); }));

        o.top = 150;
        o.bottom = 140;
        QVERIFY(!layoutListPage(pdfListPrintDevice(false), testTable(), o, PrintMargins {}).valid);
        const QString refused = path(QStringLiteral("refused.pdf"));
        const ListPrintResult bad = print(list, refused, o);
        QCOMPARE(bad.status, ListPrintResult::Status::BadMargins);
        QCOMPARE(bad.message, ListPrintText::badMargins());
        QVERIFY(!QFile::exists(refused));

        auto db = Database::open(list);
        auto rs = db->openRecordset(QStringLiteral("Select * From [DATA1]"), RecordsetType::Dynaset);
        PdfPrintTarget target(refused);
        const ListPrintResult stopped = RunListPrint(
            *rs, target, testTable(), ListPrintOptions {}, [](int, qint64 records) { return records < 3; });
        QCOMPARE(stopped.status, ListPrintResult::Status::Cancelled);
        QVERIFY(!QFile::exists(refused));
    }

    // A PDF's pages are written by the target's own writer, a printer's and the
    // preview's by a painter: both give the same page, to the pixel at 150 dpi, with
    // values cut at their cell, text the font lacks and blanks, on upright and lying
    // paper. A font with other than TrueType outlines (URW Gothic is CFF) goes through
    // the painter on the PDF too, and its text copies all the same.
    void pdfPageMatchesThePainter_data()
    {
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<QString>("family");
        QTest::newRow("upright") << false << QStringLiteral("NanumGothic");
        QTest::newRow("lying") << true << QStringLiteral("NanumGothic");
        QTest::newRow("CFF font") << false << QStringLiteral("URW Gothic");
    }
    void pdfPageMatchesThePainter()
    {
        QFETCH(bool, landscape);
        QFETCH(QString, family);
        ListPrintTable table = testTable();
        table.font.setFamily(family);
        const QString list = path(QStringLiteral("compare.adb"));
        QVERIFY(makeList(list, 60));
        {
            auto db = Database::open(list);
            auto rs = db->openRecordset(QStringLiteral("Select * From [DATA1]"), RecordsetType::Dynaset);
            QVERIFY(rs && rs->setAbsolutePosition(2));
            QVERIFY(rs->edit());
            QVERIFY(rs->setValue(QStringLiteral("주소"),
                QStringLiteral(
                    "서울특별시 중구 세종대로 110 서울특별시청 본관 3층 민원실 앞 우편함 (길어서 잘림)")));
            QVERIFY(rs->update());
            QVERIFY(rs->setAbsolutePosition(4));
            QVERIFY(rs->edit());
            QVERIFY(rs->setValue(QStringLiteral("주소"), QStringLiteral("漢陽 e\u0301 ☎ 02")));
            QVERIFY(rs->update());
        }
        ListPrintOptions o;
        o.landscape = landscape;
        o.footer = list + QStringLiteral(" | DATA1");
        // The first page only: the picture is one page.
        o.pageRange = true;
        o.fromPage = 1;
        o.toPage = 1;
        constexpr int dpi = 150;
        const QString pdf = path(QStringLiteral("compare.pdf"));
        auto db = Database::open(list);
        auto rs = db->openRecordset(QStringLiteral("Select * From [DATA1]"), RecordsetType::Dynaset);
        {
            PdfPrintTarget target(pdf, dpi);
            const ListPrintResult r = RunListPrint(*rs, target, table, o);
            QVERIFY2(r.ok(), qPrintable(r.message));
        }
        const QImage written = PrintTest::pdfPageImage(pdf, dpi);
        QVERIFY(!written.isNull());

        const ListPrintDevice device = pdfListPrintDevice(landscape, dpi);
        QImage painted(int(device.width), int(device.height), QImage::Format_RGB32);
        painted.setDotsPerMeterX(qRound(dpi / 0.0254));
        painted.setDotsPerMeterY(qRound(dpi / 0.0254));
        painted.fill(Qt::white);
        // (pdftoppm rounds a page of 1240.2 pixels up.)
        QVERIFY(
            qAbs(written.width() - painted.width()) <= 1 && qAbs(written.height() - painted.height()) <= 1);
        QVERIFY(rs->moveFirst());
        {
            PicturePrintTarget target(&painted);
            const ListPrintResult r = RunListPrint(*rs, target, table, o);
            QVERIFY2(r.ok(), qPrintable(r.message));
        }
        // The two differ at the edges of glyphs and in the dots of the rules, which
        // poppler shades and the painter does not: about 2.5 % of the dark pixels, the
        // same for a PDF that Qt writes (the CFF row). Text out of place by two pixels
        // (a third of a millimetre) leaves far more than 5 % unmatched.
        const QString differ = PrintTest::pageDifference(written, painted, 20000, 0.05);
        QVERIFY2(differ.isEmpty(), qPrintable(differ));
        // The long address of record 3 ends at the table's right edge.
        const ListPrintLayout l = layoutListPage(device, table, o);
        const int right = int(std::ceil(l.tableRight() / l.pixelTwipsX)) + 2;
        const int top = int((l.top + 3 * l.rowHeight) / l.pixelTwipsY) + 2;
        const int bottom = int((l.top + 4 * l.rowHeight) / l.pixelTwipsY) - 2;
        int beyond = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = right; x < right + 200 && x < written.width(); ++x)
                beyond += qGray(written.pixel(x, y)) < 128 ? 1 : 0;
        QCOMPARE(beyond, 0);
        int inside = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = right - 100; x < right - 3; ++x)
                inside += qGray(written.pixel(x, y)) < 128 ? 1 : 0;
        QVERIFY(inside > 50);

        // The texts copy as they are, blanks included.
        QProcess p;
        p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-raw"), QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(60000));
        // (A letter and its mark may come back composed.)
        const QString text
            = QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_C);
        QVERIFY2(text.contains(QStringLiteral("이름002 서울 2번지")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("漢陽 é ☎ 02")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("서울특별시 중구")), qPrintable(text));
    }

    // The dialog as the list manager opens it, on its grid: the defaults of the Part,
    // the page count of "까지", the caption resting while it is open; printed to PDF
    // with the grid's columns and captions (a column made too wide is asked about: No
    // prints it cut, Yes prints nothing), a page range and the selected records; the
    // caption shows where printing left the record set once the dialog closes.
    void dialogFromListManager()
    {
        const QString list = path(QStringLiteral("주소록.adb"));
        QVERIFY(makeList(list, 100, {1, 2, 3}));
        QVERIFY(ListSource::instance().wlOpenDataSource(list, 0));
        frmDataInput *w = showGrid();
        QVERIFY(w);
        QVERIFY(w->mnuListPrint->isEnabled());
        QCOMPARE(w->mnuListPrint->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
        QCOMPARE(w->Data1Caption->text(), QStringLiteral("1/100"));

        MessageSink sink;
        const bool noPrinter = installedPrinterNames().isEmpty();
        w->cmdListPrint->click();
        frmPrintSheet *d = w->printSheet();
        QVERIFY(d);
        QVERIFY(QTest::qWaitForWindowExposed(d));
        QVERIFY(!d->isModal());
        QCOMPARE(d->windowTitle(), QStringLiteral("리스트 인쇄"));
        if (noPrinter) {
            QCOMPARE(sink.count(), 1);
            QCOMPARE(sink.last().title, QStringLiteral("인쇄 오류"));
            QCOMPARE(sink.last().text, ListPrintText::noPrinterInstalled());
        }
        sink.clear();
        // A second command raises the same dialog.
        w->mnuListPrint->trigger();
        QCOMPARE(w->printSheet(), d);

        QVERIFY(d->optAll->isChecked() && d->optPortrait->isChecked());
        QVERIFY(!d->txtFrom->isEnabled() && !d->txtTo->isEnabled());
        QCOMPARE(d->txtFrom->text(), QStringLiteral("1"));
        QCOMPARE(
            (QStringList {d->txtTop->text(), d->txtBottom->text(), d->txtLeft->text(), d->txtRight->text()}),
            (QStringList {"15", "10", "15", "15"}));
        QVERIFY(!d->picOrientation->pixmap().isNull());
        QVERIFY(d->optSelected->isEnabled());
        const int pdfEntry = d->cboPrinter->findText(QStringLiteral("PDF로 저장"));
        QVERIFY(pdfEntry >= 0);
        d->cboPrinter->setCurrentIndex(pdfEntry);
        emit d->cboPrinter->activated(pdfEntry);
        const int lines = d->layout().lines;
        QVERIFY(lines > 2);
        const qint64 pages = listPageCount(100, lines);
        QCOMPARE(d->txtTo->text(), QString::number(pages));

        // The caption rests while the dialog is open.
        w->session().moveLast();
        QCOMPARE(w->Data1Caption->text(), QStringLiteral("1/100"));
        w->session().moveFirst();

        // The grid's second column wider than the paper: the question, then No.
        QHeaderView *header = w->dbgBrowse->horizontalHeader();
        const int shownWidth = header->sectionSize(1);
        header->resizeSection(1, 2000);
        const QString all = path(QStringLiteral("dialog all.pdf"));
        sink.queueAnswer(MessageButton::No);
        auto file = whenModal<QFileDialog>([&](QFileDialog *f) { chooseFile(f, all); }, nullptr, 60000);
        d->cmdPrint->click();
        QVERIFY(file->seen);
        QCOMPARE(sink.count(), 1);
        QCOMPARE(sink.last().icon, MessageIcon::Question);
        QCOMPARE(sink.last().title, QStringLiteral("리스트 인쇄"));
        QCOMPARE(sink.last().text, ListPrintText::columnsCut());
        QVERIFY2(d->lastResult().ok(), qPrintable(d->lastResult().message));
        QCOMPARE(PrintTest::pdfPageCount(all), int(pages));
        QList<Word> words = sortedWords(all);
        QList<QStringList> byPage = namesByPage(words);
        QCOMPARE(byPage.size(), int(pages));
        QCOMPARE(byPage.first(), names(1, lines - 1));
        QCOMPARE(words.at(0).text, QStringLiteral("이름"));
        QCOMPARE(words.at(1).text, QStringLiteral("주소"));
        double right = 0;
        QCOMPARE(footerNumber(words, 2, &right), QStringLiteral("- 2 -"));
        QVERIFY2(qAbs(right - 195) < 0.5, qPrintable(QString::number(right))); // cut at the right margin
        QCOMPARE(footerName(words, 2), list + QStringLiteral("|DATA1"));
        QVERIFY(d->lblStatus->text().contains(all));

        // Yes: nothing is printed, no file is asked for.
        sink.clear();
        sink.queueAnswer(MessageButton::Yes);
        static int asked = 0;
        setPdfPathChooser([](QWidget *, const QString &) {
            ++asked;
            return QString();
        });
        d->cmdPrint->click();
        setPdfPathChooser(nullptr);
        QCOMPARE(sink.count(), 1);
        QCOMPARE(asked, 0);
        header->resizeSection(1, shownWidth);

        // Page 2 alone.
        sink.clear();
        d->optPages->click();
        QVERIFY(d->txtFrom->isEnabled() && d->txtTo->isEnabled());
        d->txtFrom->setText(QStringLiteral("2"));
        d->txtTo->setText(QStringLiteral("2"));
        const QString second = path(QStringLiteral("dialog page 2.pdf"));
        file = whenModal<QFileDialog>([&](QFileDialog *f) { chooseFile(f, second); }, nullptr, 60000);
        d->cmdPrint->click();
        QVERIFY2(file->seen, qPrintable(sink.count() ? sink.last().text : QStringLiteral("no message")));
        QCOMPARE(sink.count(), 0);
        words = sortedWords(second);
        QCOMPARE(namesByPage(words), (QList<QStringList> {names(lines, 2 * (lines - 1))}));
        QCOMPARE(footerNumber(words, 1), QStringLiteral("- 2 -"));
        // A start beyond the last page is refused before any file is asked for.
        d->txtFrom->setText(QString::number(pages + 1));
        d->cmdPrint->click();
        QCOMPARE(sink.count(), 1);
        QCOMPARE(sink.last().text, ListPrintText::pageBeyondEnd());

        // The selected records.
        sink.clear();
        d->optSelected->click();
        const QString selected = path(QStringLiteral("dialog selected.pdf"));
        file = whenModal<QFileDialog>([&](QFileDialog *f) { chooseFile(f, selected); }, nullptr, 60000);
        d->cmdPrint->click();
        QVERIFY(file->seen);
        QCOMPARE(sink.count(), 0);
        QCOMPARE(namesByPage(sortedWords(selected)), (QList<QStringList> {names(1, 3)}));

        // Closing: the caption shows the record printing stopped on.
        d->cmdClose->click();
        QTRY_VERIFY(!w->printSheet());
        QCOMPARE(w->Data1Caption->text(), QStringLiteral("3/100"));
        QCOMPARE(w->session().value(QStringLiteral("이름")).toString(), nameOf(3));

        // The form view has no grid to print.
        w->mnuFormView->trigger();
        QVERIFY(!w->cmdListPrint->isVisibleTo(w) && !w->mnuListPrint->isEnabled());
    }

    // A list without a print selection (an HTML table) cannot print "선택한 레코드".
    void dialogWithoutSelection()
    {
        const QString copy = path(QStringLiteral("addresses.html"));
        QFile::remove(copy);
        if (!QFileInfo::exists(kFixtures))
            QSKIP("the shared list fixtures are not present on this machine");
        QVERIFY(QFile::copy(kFixtures + QStringLiteral("/html/ours_korean_addresses.html"), copy));
        QVERIFY(ListSource::instance().wlOpenDataSource(copy, 16));
        frmDataInput *w = showGrid();
        QVERIFY(w);
        MessageSink sink;
        w->cmdListPrint->click();
        QVERIFY(w->printSheet());
        QVERIFY(!w->printSheet()->optSelected->isEnabled());
        QVERIFY(!w->printSheet()->optSelected->toolTip().isEmpty());
    }
};

SOLBIT_ISOLATED_TEST_MAIN(TstListPrint)
#include "tst_listprint.moc"
