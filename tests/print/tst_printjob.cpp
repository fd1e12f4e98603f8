// The print job: label places, copies, passes, print counts, ranges, new pages,
// calibration, the preview's page, refusals and questions, the page formulas of the
// dialog and the preview, and the calibration page. Printed jobs are read back from
// the PDF (pdftotext -bbox); preview pages from a recording device or the picture.
#include "printtesthelpers.h"

#include "document/scalevalues.h"
#include "print/margintest.h"
#include "print/printjob.h"
#include "print/printoptions.h"
#include "print/printtarget.h"
#include "print/printtexts.h"
#include "shell/fonts.h"
#include "shell/message.h"
#include "shell/settings.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace PrintTest;

namespace {

// A label found on a page: its place on the sheet and its text.
struct Placed
{
    int page = 0;
    int row = 0;
    int column = 0;
    QString text;
    bool operator==(const Placed &o) const
    {
        return page == o.page && row == o.row && column == o.column && text == o.text;
    }
};

QString describe(const QList<Placed> &list)
{
    QStringList parts;
    for (const Placed &p : list)
        parts << QStringLiteral("%1@p%2(%3,%4)").arg(p.text).arg(p.page).arg(p.row).arg(p.column);
    return parts.join(QLatin1Char(' '));
}

// The labels of a printed PDF in print order (page, row, column), each found by the
// place whose text corner (1 mm in) is nearest; a word more than 1 mm away from
// every place fails the test.
QList<Placed> placedLabels(const QString &pdf, const LabelSheet &sheet, bool *allOnGrid)
{
    *allOnGrid = true;
    QList<Placed> result;
    for (const Word &w : pdfWords(pdf)) {
        const double stepX = sheet.Width + sheet.HPitch;
        const double stepY = sheet.Height + sheet.VPitch;
        const int column = int(std::lround((w.x - 1 - sheet.LeftMargin) / stepX));
        const int row = int(std::lround((w.y - 1 - sheet.TopMargin) / stepY));
        const double dx = w.x - (1 + sheet.LeftMargin + column * stepX);
        const double dy = w.y - (1 + sheet.TopMargin + row * stepY);
        if (std::abs(dx) > 1.0 || std::abs(dy) > 1.0 || column < 0 || row < 0 || column >= sheet.Cols
            || row >= sheet.Rows)
            *allOnGrid = false;
        result << Placed {w.page, row, column, w.text};
    }
    std::sort(result.begin(), result.end(), [](const Placed &a, const Placed &b) {
        return std::tie(a.page, a.row, a.column) < std::tie(b.page, b.row, b.column);
    });
    return result;
}

} // namespace

Q_DECLARE_METATYPE(QList<Placed>)

class TestPrintJob : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    int m_file = 0;

    QString nextPdf() { return m_dir.filePath(QStringLiteral("job%1.pdf").arg(++m_file)); }

    // Prints the design into a new PDF with the options; the path, or empty when the
    // job did not print.
    QString printPdf(DesignDocument &design, PrintOptions &options, PrintJobResult *result = nullptr)
    {
        const QString path = nextPdf();
        PdfPrintTarget target(path);
        const PrintJobResult r = RunPrintJob(target, true, design, options);
        if (result)
            *result = r;
        return r.ok() ? path : QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toUtf8());
        QStandardPaths::setTestModeEnabled(true);
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        installKoreanFontSubstitutions();
        installListSource();
        installMerge();
    }

    void cleanup()
    {
        ListSource::instance().wlCloseDataList();
        printOptions() = PrintOptions();
        setPrintHelpTextHandler({});
        sharedScale() = ScaleValues();
    }

    // ---- page formulas of the dialog and the preview ----

    void pageFormulas_data()
    {
        QTest::addColumn<bool>("preview");
        QTest::addColumn<int>("S");
        QTest::addColumn<int>("C");
        QTest::addColumn<int>("K");
        QTest::addColumn<int>("R");
        QTest::addColumn<bool>("newPage");
        QTest::addColumn<bool>("perLabel");
        QTest::addColumn<int>("pages");
        QTest::newRow("dialog: 30 records on 24") << false << 1 << 1 << 24 << 30 << false << true << 2;
        QTest::newRow("dialog: start 20") << false << 20 << 1 << 24 << 30 << false << true << 3;
        QTest::newRow("dialog: new page, per label") << false << 1 << 2 << 6 << 3 << true << true << 3;
        QTest::newRow("dialog: new page, per label, late start")
            << false << 4 << 4 << 6 << 3 << true << true << 4;
        QTest::newRow("dialog: new page, runs") << false << 1 << 2 << 6 << 3 << true << false << 2;
        QTest::newRow("dialog: new page, runs, late start")
            << false << 5 << 2 << 6 << 3 << true << false << 3;
        QTest::newRow("dialog: no copies, no divisor") << false << 3 << 0 << 6 << 3 << true << true << 0;
        QTest::newRow("dialog: no records, no divisor") << false << 3 << 2 << 6 << 0 << true << false << 0;
        QTest::newRow("preview: 50 records") << true << 1 << 1 << 24 << 50 << false << true << 3;
        QTest::newRow("preview: start 24") << true << 24 << 1 << 24 << 50 << false << true << 4;
        QTest::newRow("preview: new page per record") << true << 1 << 2 << 6 << 3 << true << true << 3;
        QTest::newRow("preview: new page, late start") << true << 6 << 2 << 6 << 3 << true << true << 4;
        QTest::newRow("preview: new page, no copies") << true << 3 << 0 << 6 << 3 << true << true << 0;
    }

    void pageFormulas()
    {
        QFETCH(bool, preview);
        QFETCH(int, S);
        QFETCH(int, C);
        QFETCH(int, K);
        QFETCH(int, R);
        QFETCH(bool, newPage);
        QFETCH(bool, perLabel);
        QFETCH(int, pages);
        const qint64 got = preview ? PreviewPageCount(S, C, K, R, newPage, perLabel)
                                   : DialogPageCount(S, C, K, R, newPage, perLabel);
        QCOMPARE(got, qint64(pages));
    }

    void infoLineAndCounts()
    {
        QCOMPARE(PrintInfoLine(30, 30, 2), QStringLiteral("30 개 / 30 매 (2 장)"));
        QCOMPARE(OpeningPageCount(48, 24), qint64(3)); // T div K + 1, as the dialog opens
        LabelSheet sheet;
        sheet.Cols = 3;
        sheet.Rows = 8;
        QCOMPARE(NoListCopies(false, 5, 2, sheet), 48);
        QCOMPARE(NoListCopies(true, 5, 2, sheet), 5);
    }

    void checkRecordRange_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("newFrom");
        QTest::addColumn<int>("newTo");
        QTest::newRow("reversed") << "5"
                                  << "2" << 100 << 2 << 5;
        QTest::newRow("beyond the records") << "1"
                                            << "500" << 30 << 1 << 30;
        QTest::newRow("zero and negative") << "0"
                                           << "-3" << 10 << 1 << 1;
        QTest::newRow("not a number") << "abc"
                                      << "7" << 10 << 1 << 7;
        QTest::newRow("fraction rounds to even") << "2.5"
                                                 << "3.5" << 10 << 2 << 4;
    }

    void checkRecordRange()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, count);
        const RecordRange r = CheckRecordRange(from, to, count);
        QTEST(int(r.from), "newFrom");
        QTEST(int(r.to), "newTo");
    }

    void calibrationTable_data()
    {
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<PrintMargins>("margins");
        QTest::addColumn<double>("xOffset");
        QTest::addColumn<double>("yOffset");
        QTest::addColumn<double>("xFactor");
        QTest::addColumn<double>("yFactor");
        QTest::newRow("portrait, no correction")
            << false << PrintMargins {4, 4, 0, 0} << 4.0 << 4.0 << 1.0 << 1.0;
        QTest::newRow("portrait, right 6") << false << PrintMargins {4, 4, 0, 6} << 4.0 << 4.0 << 0.88 << 1.0;
        QTest::newRow("portrait, bottom 7")
            << false << PrintMargins {3, 4, 7, 0} << 4.0 << 3.0 << 1.0 << (250.0 - 3) / (297.0 - 3 - 7);
        QTest::newRow("landscape, t 5 l 3") << true << PrintMargins {5, 3, 0, 0} << 5.0 << 3.0 << 1.0 << 1.0;
        QTest::newRow("landscape, both corrected")
            << true << PrintMargins {5, 3, 7, 6} << 5.0 << 3.0 << (250.0 - 5) / (297.0 - 5 - 7)
            << (180.0 - 3) / (210.0 - 3 - 6);
    }

    void calibrationTable()
    {
        QFETCH(bool, landscape);
        QFETCH(PrintMargins, margins);
        const PrintCalibration c = CalibrationFor(margins, landscape);
        QTEST(c.xOffset, "xOffset");
        QTEST(c.yOffset, "yOffset");
        QFETCH(double, xFactor);
        QFETCH(double, yFactor);
        QVERIFY(qFuzzyCompare(c.xFactor, xFactor));
        QVERIFY(qFuzzyCompare(c.yFactor, yFactor));
    }

    // ---- printed jobs, read back from the PDF ----

    // 3 x 2 sheet, no list, 4 copies from start label 5: two labels end page 1, two
    // start page 2; serial numbers count the labels.
    void startLabelWithoutList_data()
    {
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<QList<Placed>>("expected");
        QTest::newRow("row by row") << false
                                    << QList<Placed> {{1, 1, 1, "N0"}, {1, 1, 2, "N1"}, {2, 0, 0, "N2"},
                                           {2, 0, 1, "N3"}};
        QTest::newRow("column by column")
            << true << QList<Placed> {{1, 0, 2, "N0"}, {1, 1, 2, "N1"}, {2, 0, 0, "N2"}, {2, 1, 0, "N3"}};
    }

    void startLabelWithoutList()
    {
        QFETCH(bool, vertical);
        QFETCH(QList<Placed>, expected);
        DesignDocument design = textDesign(QStringLiteral("N{$0,,0,,1,0}"));
        design.Sheet = smallSheet();
        design.Sheet.StartLabel = 5;
        PrintOptions options;
        options.Copies = 4;
        options.CopiesPerLabel = false;
        options.VerticalWay = vertical;
        PrintJobResult result;
        const QString pdf = printPdf(design, options, &result);
        QVERIFY(!pdf.isEmpty());
        QCOMPARE(result.pages, 2);
        QCOMPARE(result.labels, qint64(4));
        QCOMPARE(pdfPageCount(pdf), 2);
        bool onGrid = false;
        const QList<Placed> got = placedLabels(pdf, design.Sheet, &onGrid);
        QVERIFY2(onGrid, qPrintable(describe(got)));
        QVERIFY2(got == expected, qPrintable(describe(got)));
    }

    // Records A, B, C with 2 copies: "111, 222, 333" prints A A B B C C with one serial
    // per record; "123, 123, 123" prints the run twice, serials restarting at 0.
    void copyModes_data()
    {
        QTest::addColumn<bool>("perLabel");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("111, 222, 333") << true << QStringList {"A:0", "A:0", "B:1", "B:1", "C:2", "C:2"};
        QTest::newRow("123, 123, 123") << false << QStringList {"A:0", "B:1", "C:2", "A:0", "B:1", "C:2"};
    }

    void copyModes()
    {
        QFETCH(bool, perLabel);
        QFETCH(QStringList, order);
        QVERIFY(openOwnList(m_dir.filePath("abc.adb"), {{"A"}, {"B"}, {"C"}}));
        DesignDocument design = textDesign(QStringLiteral("{#이름}:{$0,,0,,1,0}"));
        design.Sheet = smallSheet();
        PrintOptions options;
        options.Copies = 2;
        options.CopiesPerLabel = perLabel;
        const QString pdf = printPdf(design, options);
        QVERIFY(!pdf.isEmpty());
        bool onGrid = false;
        QStringList got;
        for (const Placed &p : placedLabels(pdf, design.Sheet, &onGrid))
            got << p.text;
        QVERIFY(onGrid);
        QCOMPARE(got, order);
        // The list is back at its first record afterwards.
        QCOMPARE(
            ListSource::instance().records()->value(QStringLiteral("이름")).toString(), QStringLiteral("A"));
    }

    // Print counts 2, 0, 1: A A C; the count of labels is the sum of the selected ones.
    void printCounts()
    {
        QVERIFY(openOwnList(
            m_dir.filePath("counts.adb"), {{"A", true, 2}, {"B", true, 0}, {"C", true, 1}, {"D", false, 5}}));
        DesignDocument design = textDesign(QStringLiteral("{#이름}"));
        design.Sheet = smallSheet();
        PrintOptions options;
        options.UsePrintCount = true;
        options.CopiesPerLabel = false; // the job switches it on for print counts
        QCOMPARE(CountPrintTotal(options), 3);
        QVERIFY(options.UsePrintCount);
        const QString pdf = printPdf(design, options);
        QVERIFY(!pdf.isEmpty());
        QVERIFY(options.CopiesPerLabel);
        bool onGrid = false;
        QStringList got;
        for (const Placed &p : placedLabels(pdf, design.Sheet, &onGrid))
            got << p.text;
        QCOMPARE(got, (QStringList {"A", "A", "C"}));
    }

    // Lists without print counts switch the option off when counting.
    void countWithoutPrintCounts()
    {
        QVERIFY(openOwnList(m_dir.filePath("sel.adb"), {{"A"}, {"B", false}, {"C"}, {"D"}, {"E", false}}));
        PrintOptions options;
        QCOMPARE(CountPrintTotal(options), 3);
        options.RangePrint = true;
        options.RangeStart = 2;
        options.RangeEnd = 4; // positions 2 to 4: B (not selected), C, D
        QCOMPARE(CountPrintTotal(options), 2);
        ListSource::instance().wlCloseDataList();
        QCOMPARE(CountPrintTotal(options), 0);
    }

    // Range 2-3: among the selected records for own lists, by position for other kinds.
    void ranges_data()
    {
        QTest::addColumn<bool>("ownList");
        QTest::newRow("own list, selected records") << true;
        QTest::newRow("text list, by position") << false;
    }

    void ranges()
    {
        QFETCH(bool, ownList);
        if (ownList) {
            QVERIFY(openOwnList(m_dir.filePath("range.adb"),
                {{"A"}, {"X", false}, {"B"}, {"C"}, {"Y", false}, {"D"}, {"E"}}));
        } else {
            const QString path = m_dir.filePath("range.txt");
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("이름\tx\nA\t1\nB\t2\nC\t3\nD\t4\nE\t5\n");
            file.close();
            TabListUi ui;
            setListSourceUi(&ui);
            const bool opened = ListSource::instance().wlOpenDataSource(path, 17);
            setListSourceUi(nullptr);
            QVERIFY(opened);
        }
        DesignDocument design = textDesign(QStringLiteral("{#이름}"));
        design.Sheet = smallSheet();
        PrintOptions options;
        options.RangePrint = true;
        options.RangeStart = 2;
        options.RangeEnd = 3;
        const QString pdf = printPdf(design, options);
        QVERIFY(!pdf.isEmpty());
        bool onGrid = false;
        QStringList got;
        for (const Placed &p : placedLabels(pdf, design.Sheet, &onGrid))
            got << p.text;
        QCOMPARE(got, (QStringList {"B", "C"}));
    }

    // New page per record: each record starts a page; a page the copies just filled
    // is not followed by an empty one. In run mode each run starts a page.
    void newPageEachRecord_data()
    {
        QTest::addColumn<bool>("perLabel");
        QTest::addColumn<int>("copies");
        QTest::addColumn<QList<Placed>>("expected");
        QTest::newRow("2 copies per record") << true << 2
                                             << QList<Placed> {{1, 0, 0, "A"}, {1, 0, 1, "A"}, {2, 0, 0, "B"},
                                                    {2, 0, 1, "B"}, {3, 0, 0, "C"}, {3, 0, 1, "C"}};
        QList<Placed> full;
        for (int page = 1; page <= 3; ++page)
            for (int i = 0; i < 6; ++i)
                full << Placed {page, i / 3, i % 3, QString(QChar('A' + page - 1))};
        QTest::newRow("6 copies fill each page") << true << 6 << full;
        QTest::newRow("runs") << false << 2
                              << QList<Placed> {{1, 0, 0, "A"}, {1, 0, 1, "B"}, {1, 0, 2, "C"},
                                     {2, 0, 0, "A"}, {2, 0, 1, "B"}, {2, 0, 2, "C"}};
    }

    void newPageEachRecord()
    {
        QFETCH(bool, perLabel);
        QFETCH(int, copies);
        QFETCH(QList<Placed>, expected);
        QVERIFY(openOwnList(m_dir.filePath("newpage.adb"), {{"A"}, {"B"}, {"C"}}));
        DesignDocument design = textDesign(QStringLiteral("{#이름}"));
        design.Sheet = smallSheet();
        PrintOptions options;
        options.Copies = copies;
        options.CopiesPerLabel = perLabel;
        options.NewPageEachRecord = true;
        PrintJobResult result;
        const QString pdf = printPdf(design, options, &result);
        QVERIFY(!pdf.isEmpty());
        QCOMPARE(pdfPageCount(pdf), expected.constLast().page);
        QCOMPARE(result.pages, expected.constLast().page);
        bool onGrid = false;
        const QList<Placed> got = placedLabels(pdf, design.Sheet, &onGrid);
        QVERIFY2(got == expected, qPrintable(describe(got)));
    }

    // Calibration on paper: a landscape sheet with t 5, l 3 moves every label 5 mm left
    // and 3 mm up; portrait l 4, r 6 scales across by 0.88. A PDF ignores the stored
    // margins unless margins are given for the job.
    void calibration_data()
    {
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<PrintMargins>("margins");
        QTest::newRow("landscape t5 l3") << true << PrintMargins {5, 3, 0, 0};
        QTest::newRow("portrait l4 r6") << false << PrintMargins {0, 4, 0, 6};
    }

    void calibration()
    {
        QFETCH(bool, landscape);
        QFETCH(PrintMargins, margins);
        // Stored margins that a PDF must not use.
        storePrintMargins(PrintMargins {9, 9, 0, 0});
        DesignDocument design = textDesign(QStringLiteral("N{$0,,0,,1,0}"));
        design.Sheet = smallSheet();
        if (landscape) {
            design.Sheet.방향 = true;
            design.Sheet.PageWidth = 297;
            design.Sheet.PageHeight = 210;
        }
        PrintOptions plain;
        plain.Copies = 6;
        plain.CopiesPerLabel = false;
        const QString base = printPdf(design, plain);
        PrintOptions corrected = plain;
        corrected.MarginsOverride = margins;
        const QString moved = printPdf(design, corrected);
        QVERIFY(!base.isEmpty() && !moved.isEmpty());

        QSizeF page;
        const QList<Word> a = pdfWords(base, &page);
        const QList<Word> b = pdfWords(moved);
        QCOMPARE(a.size(), 6);
        QCOMPARE(b.size(), 6);
        // The PDF page is the sheet's, and the uncorrected labels sit where the sheet
        // says (the stored 9 mm are not applied).
        QVERIFY(std::abs(page.width() - design.Sheet.PageWidth) < 0.5);
        QVERIFY(std::abs(page.height() - design.Sheet.PageHeight) < 0.5);
        bool onGrid = false;
        placedLabels(base, design.Sheet, &onGrid);
        QVERIFY(onGrid);

        const PrintCalibration c = CalibrationFor(margins, landscape);
        const double tolerance = 0.1; // mm
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(a.at(i).text, b.at(i).text);
            const int column = i % 3;
            const int row = i / 3;
            // Where the corrected label corner goes, by the job's formula (text 1 mm in).
            const double expectX
                = (design.Sheet.LeftMargin - c.xOffset + (design.Sheet.Width + design.Sheet.HPitch) * column)
                    * c.xFactor
                + 1;
            const double expectY
                = (design.Sheet.TopMargin - c.yOffset + (design.Sheet.Height + design.Sheet.VPitch) * row)
                    * c.yFactor
                + 1;
            const double shiftX = b.at(i).x - a.at(i).x;
            const double shiftY = b.at(i).y - a.at(i).y;
            const double plainX
                = design.Sheet.LeftMargin + (design.Sheet.Width + design.Sheet.HPitch) * column + 1;
            const double plainY
                = design.Sheet.TopMargin + (design.Sheet.Height + design.Sheet.VPitch) * row + 1;
            QVERIFY2(std::abs(shiftX - (expectX - plainX)) < tolerance,
                qPrintable(QStringLiteral("label %1: moved %2 mm across, expected %3")
                               .arg(i)
                               .arg(shiftX)
                               .arg(expectX - plainX)));
            QVERIFY2(std::abs(shiftY - (expectY - plainY)) < tolerance,
                qPrintable(QStringLiteral("label %1: moved %2 mm down, expected %3")
                               .arg(i)
                               .arg(shiftY)
                               .arg(expectY - plainY)));
        }
        if (landscape) {
            QVERIFY(std::abs(b.at(0).x - a.at(0).x + 5) < tolerance);
            QVERIFY(std::abs(b.at(0).y - a.at(0).y + 3) < tolerance);
        }
        storePrintMargins(PrintMargins());
    }

    // ---- refusals, questions and messages ----

    void copiesBelowOne()
    {
        DesignDocument design = textDesign(QStringLiteral("N"));
        design.Sheet = smallSheet();
        PrintOptions options;
        options.Copies = 0;
        QList<int> helpTexts;
        setPrintHelpTextHandler([&](int kind, int id, const QString &text) {
            QCOMPARE(kind, 0);
            QCOMPARE(
                text, QStringLiteral("반복 인쇄 매수가 1 이상으로 설정되어 있어야 인쇄를 할 수 있습니다."));
            helpTexts << id;
        });
        MessageSink sink;
        const QString path = nextPdf();
        PdfPrintTarget target(path);
        const PrintJobResult result = RunPrintJob(target, true, design, options);
        QCOMPARE(result.status, PrintJobResult::Status::CopiesRefused);
        QCOMPARE(helpTexts, QList<int> {602});
        QCOMPARE(sink.count(), 0);
        QVERIFY(!QFile::exists(path));
    }

    // A design field the list lacks: No prints nothing, Yes prints "데이타 없음" for it.
    void missingField()
    {
        QVERIFY(openOwnList(m_dir.filePath("fields.adb"), {{"A"}}));
        DesignDocument design = textDesign(QStringLiteral("{#이름}/{#전화}"));
        design.Sheet = smallSheet();
        PrintOptions options;
        MessageSink sink;
        sink.queueAnswer(MessageButton::No);
        PrintJobResult result;
        const QString declinedPath = m_dir.filePath(QStringLiteral("job%1.pdf").arg(m_file + 1));
        QVERIFY(printPdf(design, options, &result).isEmpty());
        QCOMPARE(result.status, PrintJobResult::Status::Declined);
        QVERIFY(!QFile::exists(declinedPath));
        QCOMPARE(sink.count(), 1);
        QCOMPARE(sink.last().title, QStringLiteral("목록 파일 오류"));
        QCOMPARE(sink.last().icon, MessageIcon::Warning);
        QCOMPARE(sink.last().buttons, MessageButtonSet::YesNo);
        QCOMPARE(sink.last().text,
            QStringLiteral(
                " '전화' 필드가 새로운 목록에는 존재하지 않습니다.\r\n출력시에 존재하지 않는 필드는 출력시에 "
                "'데이타 없음'이라고 표시 됩니다.\r\n출력하시겠습니까?"));

        sink.queueAnswer(MessageButton::Yes);
        const QString pdf = printPdf(design, options);
        QVERIFY(!pdf.isEmpty());
        // The blank is a real one: the PDF's words are split at it.
        QStringList words;
        for (const Word &w : pdfWords(pdf))
            words << w.text;
        QCOMPARE(words.join(QLatin1Char(' ')), QStringLiteral("A/데이타 없음"));
    }

    // No selected record: the message, and no file (no blank sheet either).
    void noDataToPrint()
    {
        QVERIFY(openOwnList(m_dir.filePath("none.adb"), {{"A", false}, {"B", false}}));
        DesignDocument design = textDesign(QStringLiteral("{#이름}"));
        design.Sheet = smallSheet();
        PrintOptions options;
        MessageSink sink;
        PrintJobResult result;
        const QString before = QString::number(m_file + 1);
        QVERIFY(printPdf(design, options, &result).isEmpty());
        QCOMPARE(result.status, PrintJobResult::Status::NoData);
        QCOMPARE(sink.count(), 1);
        QCOMPARE(sink.last().text, QStringLiteral("인쇄할 대상 데이타가 없습니다."));
        QCOMPARE(sink.last().icon, MessageIcon::Critical);
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("job%1.pdf").arg(before))));

        // A range beyond the selected records has nothing either.
        QVERIFY(openOwnList(m_dir.filePath("few.adb"), {{"A"}, {"B"}}));
        options.RangePrint = true;
        options.RangeStart = 3;
        options.RangeEnd = 5;
        QVERIFY(printPdf(design, options, &result).isEmpty());
        QCOMPARE(result.status, PrintJobResult::Status::NoData);
        // Print counts that are all 0 leave nothing to print: no blank page.
        QVERIFY(openOwnList(m_dir.filePath("zero.adb"), {{"A", true, 0}, {"B", true, 0}}));
        options = PrintOptions();
        options.UsePrintCount = true;
        QVERIFY(printPdf(design, options, &result).isEmpty());
        QCOMPARE(result.status, PrintJobResult::Status::NoData);
    }

    // Fields in a design without a list: asked; OK prints the field names.
    void fieldsWithoutList()
    {
        DesignDocument design = textDesign(QStringLiteral("{#이름}"));
        design.Sheet = smallSheet();
        PrintOptions options;
        options.Copies = 1;
        options.CopiesPerLabel = false;
        MessageSink sink;
        sink.queueAnswer(MessageButton::Cancel);
        PrintJobResult result;
        QVERIFY(printPdf(design, options, &result).isEmpty());
        QCOMPARE(result.status, PrintJobResult::Status::Declined);
        QCOMPARE(sink.last().buttons, MessageButtonSet::OkCancel);
        sink.queueAnswer(MessageButton::Ok);
        const QString pdf = printPdf(design, options);
        QVERIFY(!pdf.isEmpty());
        const QList<Word> words = pdfWords(pdf);
        QCOMPARE(words.size(), 1);
        QCOMPARE(words.first().text, QStringLiteral("이름"));
    }

    // ---- the preview's page ----

    // Page 2 of a list: page 1's labels are counted, not drawn; the first label of page 2
    // sits at the first place; each drawn label has its outline.
    void previewPage_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("page 1") << 1 << 1 << QStringList {"R1", "R2", "R3", "R4", "R5", "R6"};
        QTest::newRow("page 2") << 1 << 2 << QStringList {"R7", "R8", "R9", "R10", "R11", "R12"};
        QTest::newRow("page 1 from label 5") << 5 << 1 << QStringList {"R1", "R2"};
        QTest::newRow("page 2 from label 5") << 5 << 2 << QStringList {"R3", "R4", "R5", "R6", "R7", "R8"};
        QTest::newRow("last page") << 1 << 3 << QStringList {"R13", "R14"};
        QTest::newRow("beyond the last") << 1 << 4 << QStringList {};
    }

    void previewPage()
    {
        QFETCH(int, start);
        QFETCH(int, page);
        QFETCH(QStringList, names);
        QList<Row> rows;
        for (int i = 1; i <= 14; ++i)
            rows << Row {QStringLiteral("R%1").arg(i)};
        QVERIFY(openOwnList(m_dir.filePath("preview.adb"), rows));
        DesignDocument design = textDesign(QStringLiteral("{#이름}"));
        design.Sheet = smallSheet();
        design.Sheet.StartLabel = qint16(start);
        PrintOptions options;
        options.PageNum = page;
        sharedScale().ViewScale = 0.5f;
        RecordingDevice device(QSize(400, 570), 96);
        PicturePrintTarget target(&device);
        const PrintJobResult result = RunPrintJob(target, false, design, options);
        QVERIFY(result.ok());
        const auto &texts = device.engine().texts;
        QStringList got;
        for (const auto &t : texts)
            got << t.text;
        QCOMPARE(got, names);
        QCOMPARE(device.engine().rects.size(), names.size());
        if (names.isEmpty())
            return;
        // Preview pixels: twips / (15 / 0.5). The first label drawn is at the first
        // place unless page 1 starts later.
        const int firstPlace = page == 1 ? start - 1 : 0;
        const double px = 1440.0 / 96 / 0.5;
        const double x = std::nearbyint((10 + 65.0 * (firstPlace % 3)) * TwipsPerMm) / px;
        const double y = std::nearbyint((20 + 50.0 * (firstPlace / 3)) * TwipsPerMm) / px;
        const QRectF outline = device.engine().rects.first();
        QVERIFY2(std::abs(outline.left() - x) <= 1 && std::abs(outline.top() - y) <= 1,
            qPrintable(QStringLiteral("outline at %1,%2, expected %3,%4")
                           .arg(outline.left())
                           .arg(outline.top())
                           .arg(x)
                           .arg(y)));
        QVERIFY(std::abs(outline.width() - 60 * TwipsPerMm / px) <= 1);
        QVERIFY(std::abs(outline.height() - 40 * TwipsPerMm / px) <= 1);
        QVERIFY(std::abs(texts.first().at.x() - (x + TwipsPerMm / px)) < 3);
    }

    // The preview picture: half size at 96 dpi, white, label outlines in black, nothing
    // outside the labels drawn.
    void previewPicture()
    {
        DesignDocument design = textDesign(QStringLiteral("N"));
        design.Sheet = smallSheet();
        PrintOptions options;
        options.Copies = 6;
        options.CopiesPerLabel = false;
        QImage picture;
        const PrintJobResult result = RenderPreviewPage(&picture, design, options, 1, 0.5, 96);
        QVERIFY(result.ok());
        QCOMPARE(result.labels, qint64(6));
        const double px = 1440.0 / 96 / 0.5;
        QCOMPARE(picture.width(), int(std::nearbyint(210 * sharedScale().TwipsPerMmX * 0.5 / 15)));
        QCOMPARE(picture.height(), int(std::nearbyint(297 * sharedScale().TwipsPerMmY * 0.5 / 15)));
        for (int i = 0; i < 6; ++i) {
            const int left = int(std::nearbyint(std::nearbyint((10 + 65.0 * (i % 3)) * TwipsPerMm) / px));
            const int top = int(std::nearbyint(std::nearbyint((20 + 50.0 * (i / 3)) * TwipsPerMm) / px));
            const int midY = top + 20;
            QCOMPARE(QColor(picture.pixel(left, midY)), QColor(Qt::black));
            QCOMPARE(QColor(picture.pixel(left + 10, midY)), QColor(Qt::white));
        }
        QCOMPARE(QColor(picture.pixel(5, 5)), QColor(Qt::white));
        // The scale of the designer is untouched.
        QCOMPARE(sharedScale().ViewScale, 1.0f);
    }

    // ---- paper and preview alike ----

    // A wrapped address breaks into the same lines in the PDF as in the preview's page
    // picture, in boxes of many widths.
    void sameLinesInPdfAndPreview()
    {
        DesignDocument design;
        design.Sheet = smallSheet();
        design.Sheet.Cols = 1;
        design.Sheet.Rows = 1;
        design.Sheet.LeftMargin = 10;
        design.Sheet.TopMargin = 10;
        design.Sheet.Width = 180;
        design.Sheet.Height = 270;
        const int objects = 10;
        for (int i = 0; i < objects; ++i) {
            LabelObject text;
            text.setType(ObjectType::Text);
            text.Left = float(5 * TwipsPerMm);
            text.Top = float((5 + 25 * i) * TwipsPerMm);
            text.Width = float((24 + 1.3 * i) * TwipsPerMm);
            text.Height = float(20 * TwipsPerMm);
            text.Tag2 = 1;
            text.Cont = QStringLiteral("0{&굴림,10,bius,0}부산광역시 연제구 중앙대로 1001 (거제동)");
            design.Objects << text;
        }
        // Lines of each object: texts whose tops lie within its box (or just above its
        // top edge), in order.
        auto objectOf = [](double yMm) {
            return int(std::floor((yMm - 10 - 5 + 2.5) / 25.0));
        };
        QList<QStringList> pdfLines(objects), previewLines(objects);
        auto add = [](QStringList &lines, double &lastY, double yMm, const QString &text) {
            if (lines.isEmpty() || std::abs(yMm - lastY) > 1.0)
                lines << QString();
            lines.last() += QString(text).remove(u' ');
            lastY = yMm;
        };

        PrintOptions options;
        const QString pdf = printPdf(design, options);
        QVERIFY(!pdf.isEmpty());
        QList<double> lastY(objects, -100);
        for (const Word &w : pdfWords(pdf)) {
            const int i = objectOf(w.y);
            QVERIFY2(
                i >= 0 && i < objects, qPrintable(QStringLiteral("PDF: %1 at %2 mm").arg(w.text).arg(w.y)));
            add(pdfLines[i], lastY[i], w.y, w.text);
        }

        PrintOptions previewOptions;
        previewOptions.PageNum = 1;
        sharedScale().ViewScale = 0.5f;
        RecordingDevice device(QSize(400, 570), 96);
        PicturePrintTarget target(&device);
        QVERIFY(RunPrintJob(target, false, design, previewOptions).ok());
        const double mmPerPixel = 1440.0 / 96 / 0.5 / TwipsPerMm;
        lastY = QList<double>(objects, -100);
        for (const auto &t : device.engine().texts) {
            const double y = t.at.y() * mmPerPixel - 2.5; // the baseline, back to the text's top
            const int i = objectOf(y);
            QVERIFY2(
                i >= 0 && i < objects, qPrintable(QStringLiteral("preview: %1 at %2 mm").arg(t.text).arg(y)));
            add(previewLines[i], lastY[i], y, t.text);
        }
        for (int i = 0; i < objects; ++i) {
            QVERIFY(pdfLines[i].size() > 1);
            QVERIFY2(pdfLines[i] == previewLines[i],
                qPrintable(QStringLiteral("box %1: PDF %2, preview %3")
                               .arg(i)
                               .arg(pdfLines[i].join(u'|'))
                               .arg(previewLines[i].join(u'|'))));
        }
    }

    // A line of width 3 is as thick in the PDF as in the page picture: 0.254 mm, six
    // pixels at 600 dpi, as a 600 dpi printer draws it.
    void sameLineWidthsInPdfAndPicture()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
            QSKIP("pdftoppm (poppler-utils) is not installed");
        DesignDocument design;
        design.Sheet = smallSheet();
        design.Sheet.Cols = 1;
        design.Sheet.Rows = 1;
        // A small page keeps the 600 dpi pictures small.
        design.Sheet.PageWidth = 80;
        design.Sheet.PageHeight = 70;
        LabelObject line;
        line.setType(ObjectType::Line);
        line.Left = float(5 * TwipsPerMm);
        line.Top = float(10 * TwipsPerMm);
        line.Width = float(40 * TwipsPerMm);
        line.Tag = 2; // along the top edge
        line.Tag2 = 3;
        design.Objects << line;
        // The ink in pixels down a column that crosses the line: its thickness, partly
        // covered pixels of a smoothed edge counted by their share.
        auto thickness = [](const QImage &page, int x) {
            double ink = 0;
            for (int y = 0; y < page.height(); ++y)
                ink += (255 - qGray(page.pixel(x, y))) / 255.0;
            return ink;
        };

        PrintOptions options;
        const QString pdf = printPdf(design, options);
        QVERIFY(!pdf.isEmpty());
        // The PDF read back at 1200 dpi around the line's middle (30 mm across and down).
        const QString base = m_dir.filePath(QStringLiteral("lines"));
        QCOMPARE(
            QProcess::execute(QStringLiteral("pdftoppm"),
                {QStringLiteral("-r"), QStringLiteral("1200"), QStringLiteral("-x"), QStringLiteral("1317"),
                    QStringLiteral("-y"), QStringLiteral("1317"), QStringLiteral("-W"), QStringLiteral("200"),
                    QStringLiteral("-H"), QStringLiteral("200"), QStringLiteral("-png"),
                    QStringLiteral("-singlefile"), pdf, base}),
            0);
        const QImage printed(base + QStringLiteral(".png"));
        QVERIFY(!printed.isNull());
        const double inPdf = thickness(printed, 100) * 25.4 / 1200;

        QImage picture;
        PrintOptions pictureOptions;
        QVERIFY(RenderPreviewPage(&picture, design, pictureOptions, 1, 1.0, 600).ok());
        // The picture also shows the label's outline, which crosses the column at the
        // label's top and bottom edges, one pixel each.
        const double inPicture = (thickness(picture, int(30 * 600 / 25.4)) - 2) * 25.4 / 600;
        // The reader may move an edge of the PDF's line to a whole pixel.
        QVERIFY2(std::abs(inPdf - 0.254) < 0.03, qPrintable(QStringLiteral("%1 mm").arg(inPdf)));
        QVERIFY2(std::abs(inPicture - 0.254) < 0.001, qPrintable(QStringLiteral("%1 mm").arg(inPicture)));
    }

    // ---- the calibration page ----

    void marginTestPage()
    {
        // Its marks, on a picture at 100 dpi: corner at the origin, corner at 180/250 mm.
        QImage page(827, 1170, QImage::Format_RGB32);
        page.setDotsPerMeterX(3937);
        page.setDotsPerMeterY(3937);
        page.fill(Qt::white);
        PicturePrintTarget picture(&page);
        QVERIFY(PrintMarginTest(picture));
        auto dark = [&](double xMm, double yMm) {
            return qGray(page.pixel(int(xMm * 100 / 25.4), int(yMm * 100 / 25.4))) < 128;
        };
        QVERIFY(dark(15, 0) && dark(0, 15) && !dark(15, 5));
        QVERIFY(dark(165, 250) && dark(180, 235) && !dark(175, 245) && !dark(185, 250) && !dark(180, 255));

        // Its texts, in a PDF: at 20 mm across and 30 mm down, the scale notes from 200 mm.
        const QString pdf = nextPdf();
        PdfPrintTarget file(pdf);
        QVERIFY(PrintMarginTest(file));
        const QList<Word> words = pdfWords(pdf);
        QVERIFY(!words.isEmpty());
        QVERIFY2(words.first().text.startsWith(QStringLiteral("위의")), qPrintable(words.first().text));
        QVERIFY(std::abs(words.first().x - 20) < 0.5);
        QVERIFY(std::abs(words.first().y - 30) < 1.0);
        const auto scaleNote = std::find_if(words.begin(), words.end(),
            [](const Word &w) { return w.text.startsWith(QStringLiteral("아래의")); });
        QVERIFY(scaleNote != words.end());
        QVERIFY(std::abs(scaleNote->x - 40) < 0.5);
        QVERIFY(std::abs(scaleNote->y - 200) < 1.0);
        QCOMPARE(pdfPageCount(pdf), 1);
    }
};

QTEST_MAIN(TestPrintJob)
#include "tst_printjob.moc"
