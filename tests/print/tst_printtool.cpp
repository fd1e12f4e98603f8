// solbit-print: the program's sample printed to a PDF and a preview picture, the
// options that mirror the dialog, the failures with their messages and exit codes,
// another list given on the command line, output refused by a full disk, two copies of
// the tool at once, and one job through a real CUPS queue.
#include "../common/smallfilesystem.h"
#include "printtesthelpers.h"

#include "document/designfile.h"

#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <optional>
#include <sys/types.h>
#include <unistd.h>

using namespace PrintTest;

namespace {

// What one finished run of the tool left behind, as the tests compare it. A failure case looks at
// all three members: the code, the message on the error stream and an empty standard output.
struct Run
{
    // Stays -1 when the tool timed out, did not start or crashed, so it can never pass for the 0,
    // 1 or 2 that the tests expect.
    int exitCode = -1;
    QString out;
    QString err;
};

// The macro is a string literal that the compiler joins with the text after it, so the path is
// fixed when the test is built and does not depend on the working directory.
QString tool()
{
    return QStringLiteral(SOLBIT_BUILD_DIR "/solbit-print");
}

QString sample()
{
    return QStringLiteral(SOLBIT_BUILD_DIR "/Data/sample-labels.ald");
}

// Dark pixels' bounding box of a page rendered at dpi, in millimetres.
QRectF inkBox(const QString &pdf, int page, int dpi)
{
    // The picture lives in a folder of its own that goes away on return, so calls for different
    // PDFs can all use the name p.png.
    QTemporaryDir dir;
    QProcess p;
    // Giving the same number to -f and -l renders a single page, and -singlefile keeps the page
    // number out of the file name, which makes the result exactly p.png. Without it the name would
    // vary with the page count of the PDF.
    p.start(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), QStringLiteral("-f"),
            QString::number(page), QStringLiteral("-l"), QString::number(page), QStringLiteral("-singlefile"),
            pdf, dir.filePath("p")});
    p.waitForFinished(60000);
    // No exit code is looked at: a failed rendering leaves no picture to load, and the caller gets
    // an empty rectangle, for which isValid() is false.
    const QImage image(dir.filePath("p.png"));
    if (image.isNull())
        return {};
    // The bounds start inside out, so the first dark pixel sets all four of them. A right bound
    // still at -1 after the loop means that the page is blank.
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line
            = reinterpret_cast<const QRgb *>(image.convertToFormat(QImage::Format_RGB32).constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Half grey is the limit, so the pale rim that antialiasing puts around text and lines
            // does not widen the box.
            if (qGray(line[x]) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // An inch is 25.4 mm, so at 100 dpi a pixel is 0.254 mm. The + 1 below counts the last dark
    // pixel itself: columns 10 to 19 are 10 pixels, from 2.54 mm to 5.08 mm.
    const double mm = 25.4 / dpi;
    return right < 0 ? QRectF()
                     : QRectF(left * mm, top * mm, (right - left + 1) * mm, (bottom - top + 1) * mm);
}

// The barcodes zbarimg reads from a page rendered at 200 dpi.
QStringList barcodes(const QString &pdf, int page)
{
    QTemporaryDir dir;
    QProcess p;
    p.start(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-png"), QStringLiteral("-f"),
            QString::number(page), QStringLiteral("-l"), QString::number(page), QStringLiteral("-singlefile"),
            pdf, dir.filePath("p")});
    p.waitForFinished(60000);
    // zbarimg starts after pdftoppm has ended, because it reads the picture written there. With
    // --raw it prints the bare data, one code per line, without the symbology name in front, so a
    // line can be compared with a postal code directly.
    QProcess z;
    z.start(
        QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), dir.filePath("p.png")});
    z.waitForFinished(60000);
    QStringList codes
        = QString::fromUtf8(z.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Sorting takes out the order in which the codes were found on the page, so the lists of two
    // renderings can be compared. Repeated codes stay, which keeps the size equal to the number of
    // symbols read.
    codes.sort();
    return codes;
}

// A design on the small test sheet whose labels are tiled with pictures of one colour
// (40 x 25 pictures of 1.5 x 1.6 mm, side by side, so every one of them shows).
bool writePictureDesign(const QString &path, QColor colour, QString *error)
{
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(colour);
    // Made once and given to all 1000 objects below, which therefore show the same colour.
    const LabelPicture picture = LabelPicture::fromImage(image);
    DesignDocument design;
    design.Sheet = smallSheet();
    for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < 40; ++column) {
            LabelObject o;
            o.setType(ObjectType::Picture);
            // Positions and sizes are in twips, 1440 to the inch. The step equals the size of a
            // picture, so the tiles touch without a gap and together cover 40 x 1.5 = 60 mm by 25
            // x 1.6 = 40 mm.
            o.Left = float(column * 1.5 * TwipsPerMm);
            o.Top = float(row * 1.6 * TwipsPerMm);
            o.Width = float(1.5 * TwipsPerMm);
            o.Height = float(1.6 * TwipsPerMm);
            o.Pic = picture;
            design.Objects << o;
        }
    }
    bool created = false;
    DbError e;
    if (!WriteDesignFile(design, path, &created, &e)) {
        *error = e.description;
        return false;
    }
    return true;
}

// Pixels of a picture that are clearly of the other colour: red where blue is wanted
// and the other way round.
int pixelsOf(const QImage &image, bool red)
{
    int n = 0;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb c = line[x];
            // Counts the colour that the flag asks for, red when true and blue when false. White
            // has both channels at 255 and counts for neither, and so does a tile's edge blended
            // with the paper, such as (255, 128, 128). Zero pixels of the other colour is
            // therefore a fair demand even for a scaled picture.
            if (red ? (qRed(c) > 200 && qBlue(c) < 60) : (qBlue(c) > 200 && qRed(c) < 60))
                ++n;
        }
    }
    return n;
}

} // namespace

// Qt Test runs the private slots in the order of their declaration, and a slot with a _data
// partner once for each row. The rows and tests share one temporary folder, so anything written
// there under a fixed name is still there for the next row.
class TestPrintTool : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Counts up through the whole test program and is not set back between rows, so next() does
    // not give the same name twice.
    int m_file = 0;
    qint64 m_cupsd = 0; // the scheduler this test started, if any
    // Set once lpadmin has added the queue, so that a queue of that name which was there before is
    // not deleted at the end.
    bool m_addedPrinter = false;

    QString next(const char *suffix)
    {
        // Both suffixes draw on one counter, for example out1.pdf and then out2.png. As the name
        // is new, a file found there after a run was written by that run, and a check that it is
        // absent is not upset by earlier tests.
        return m_dir.filePath(QStringLiteral("out%1.%2").arg(++m_file).arg(suffix));
    }

    Run run(const QStringList &args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The settings folder moves into the temporary folder, so the user's own settings neither
        // change the results nor get changed. It is the same folder for all runs, so what one run
        // saves there is seen by the next.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
        // Lets the tool run on a machine without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.start(tool(), args);
        Run r;
        // Also false when the program could not be started. The Run goes back untouched then, with
        // its -1, and the destructor of QProcess ends a tool that is still running.
        if (!p.waitForFinished(120000))
            return r;
        // After a crash the exit code has no meaning, so it is replaced by -1.
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        // The line end is cut off so that the summary can be compared as a whole. The error text
        // stays as it is, since the tests search it for parts.
        r.out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // A skip in this slot skips all the tests of the class, not just this step.
        if (!QFile::exists(tool()) || !QFile::exists(sample()))
            QSKIP("solbit-print or the sample design is not built");
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
    }

    void cleanupTestCase()
    {
        // The queue goes first, because lpadmin needs the scheduler that is stopped below.
        if (m_addedPrinter)
            QProcess::execute(QStringLiteral("lpadmin"), {QStringLiteral("-x"), QStringLiteral("SolbitPDF")});
        // The test for > 0 matters: kill() with process id 0 would signal the whole process group,
        // this test included.
        if (m_cupsd > 0) {
            ::kill(pid_t(m_cupsd), SIGTERM);
            m_cupsd = 0;
        }
    }

    // The sample is laid out as an address label: the address above the name, the
    // postal code and its barcode at the bottom, and no box over another.
    void sampleLayout()
    {
        if (!QFile::exists(sample()))
            QSKIP("the sample design is not built");
        DesignDocument design;
        DbError error;
        QVERIFY(ReadDesignFile(sample(), &design, &error));
        QCOMPARE(design.Objects.size(), 4);
        for (int i = 0; i < design.Objects.size(); ++i) {
            const LabelObject &a = design.Objects[i];
            const QRectF ra(a.Left, a.Top, a.Width, a.Height);
            // Both rectangles are in twips, relative to the label's top-left corner. The label is
            // 70 x 36 mm, and a box that reaches exactly to the edge still counts as inside.
            QVERIFY(QRectF(0, 0, 70 * TwipsPerMm, 36 * TwipsPerMm).contains(ra));
            // Starting at i + 1 looks at each pair once and never at a box with itself: 6 pairs
            // for 4 objects. Boxes that share just an edge do not intersect.
            for (int j = i + 1; j < design.Objects.size(); ++j) {
                const LabelObject &b = design.Objects[j];
                QVERIFY2(!ra.intersects(QRectF(b.Left, b.Top, b.Width, b.Height)),
                    qPrintable(QStringLiteral("%1 / %2").arg(i).arg(j)));
            }
        }
        // Finds an object by a part of its content and gives its top edge in twips, or -1 when no
        // object has that part. The first match in the order of the objects wins.
        auto top = [&design](const QString &part) {
            for (const LabelObject &o : design.Objects) {
                if (o.Cont.contains(part))
                    return double(o.Top);
            }
            return -1.0;
        };
        QVERIFY(top(QStringLiteral("{#주소}")) < top(QStringLiteral("{#이름}")));
        // The closing brace in front makes the search match the postal code only where it directly
        // follows another braced part, not an object whose content is the bare field.
        QVERIFY(top(QStringLiteral("{#이름}")) < top(QStringLiteral("}{#우편번호}")));
        QVERIFY(design.Objects.last().is(ObjectType::Barcode));
        QVERIFY(design.Objects.last().Top > top(QStringLiteral("{#이름}")));
    }

    // The sample: 30 addresses on 2 pages, names in the first places, every barcode
    // readable.
    void samplePdf()
    {
        const QString pdf = next("pdf");
        const Run r = run({sample(), QStringLiteral("-o"), pdf});
        QCOMPARE(r.exitCode, 0);
        // The sheet has 3 columns of 8 labels, so 30 addresses fill 24 places on page 1 and 6 on
        // page 2.
        QCOMPARE(r.out, QStringLiteral("pages: 2 labels: 30"));
        QCOMPARE(pdfPageCount(pdf), 2);
        const QList<Word> words = pdfWords(pdf);
        const auto first = std::find_if(
            words.begin(), words.end(), [](const Word &w) { return w.text == QStringLiteral("김민준"); });
        QVERIFY(first != words.end());
        QCOMPARE(first->page, 1);
        // The name 5 mm in from the label's left, 15 mm down from its top (sheet top
        // margin 4.5).
        QVERIFY2(std::abs(first->x - 5) < 0.5 && std::abs(first->y - 19.5) < 1.0,
            qPrintable(QStringLiteral("%1, %2").arg(first->x).arg(first->y)));
        const auto last = std::find_if(
            words.begin(), words.end(), [](const Word &w) { return w.text == QStringLiteral("구본혁"); });
        QVERIFY(last != words.end());
        QCOMPARE(last->page, 2);
        QVERIFY(std::abs(last->x - (140 + 5)) < 0.5); // 30th: page 2, row 2, column 3
        QVERIFY(std::abs(last->y - (4.5 + 36 + 15)) < 1.0);
        // Asked for this late so that the page count and the positions are tested even without
        // zbarimg; just the barcode check is lost.
        if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
            QSKIP("zbarimg (zbar-tools) is not installed");
        const QStringList codes = barcodes(pdf, 1);
        QCOMPARE(codes.size(), 24);
        // Compared as text, since the leading zero is part of the code and would be lost in a
        // number.
        QVERIFY(codes.contains(QStringLiteral("03172")));
    }

    void options_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<double>("firstX"); // where 김민준 lands, mm
        QTest::addColumn<double>("firstY");
        // Two runs of 30 addresses make 60 labels, and 60 / 24 is 2.5, so 3 pages.
        QTest::newRow("runs") << QStringList {"--copies", "2", "--per-run"} << "pages: 3 labels: 60" << 5.0
                              << 19.5;
        // Three records twice each make 6 labels on one page, and the first of them keeps the
        // first place.
        QTest::newRow("range") << QStringList {"--range", "1-3", "--copies", "2"} << "pages: 1 labels: 6"
                               << 5.0 << 19.5;
        // Place 24 is the last on the sheet, row 8 of column 3. That gives x = 140 + 5 and y = 4.5
        // + 7 x 36 + 15 = 271.5. With the 23 places skipped, 53 are used, which takes 3 pages.
        QTest::newRow("start label") << QStringList {"--start", "24"} << "pages: 3 labels: 30" << 145.0
                                     << (4.5 + 7 * 36 + 15);
        // The two copies of a record stay together on its page, so there are 30 pages and not 60.
        QTest::newRow("new page per record")
            << QStringList {"--new-page", "--copies", "2"} << "pages: 30 labels: 60" << 5.0 << 19.5;
        QTest::newRow("print counts") << QStringList {"--use-count"} << "pages: 2 labels: 30" << 5.0 << 19.5;
        // Down the columns, places 1 to 8 are column 1, so place 9 is the top of column 2: x = 70
        // + 5 = 75 with y unchanged. The 8 skipped places and 30 labels need 38 places, so 2
        // pages. Counted along the rows, place 9 would be in row 3 instead.
        QTest::newRow("column by column")
            << QStringList {"--vertical", "--start", "9"} << "pages: 2 labels: 30" << 75.0 << 19.5;
        // The first number moves the page up and the second moves it left: y = 19.5 - 3 = 16.5 and
        // x = 5 - 2 = 3.
        QTest::newRow("margins") << QStringList {"--margins", "3,2,0,0"} << "pages: 2 labels: 30" << 3.0
                                 << 16.5;
    }

    void options()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, summary);
        QFETCH(double, firstX);
        QFETCH(double, firstY);
        const QString pdf = next("pdf");
        const Run r = run(QStringList {sample(), QStringLiteral("-o"), pdf} + args);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, summary);
        const QList<Word> words = pdfWords(pdf);
        // Takes the first occurrence in the order of the words, since the name appears twice in
        // the rows with --copies 2.
        const auto first = std::find_if(
            words.begin(), words.end(), [](const Word &w) { return w.text == QStringLiteral("김민준"); });
        QVERIFY(first != words.end());
        QCOMPARE(first->page, 1);
        QVERIFY2(std::abs(first->x - firstX) < 0.5 && std::abs(first->y - firstY) < 1.0,
            qPrintable(QStringLiteral("%1, %2").arg(first->x).arg(first->y)));
    }

    // A page as the preview shows it, at the asked resolution.
    void previewPicture()
    {
        const QString png = next("png");
        const Run r = run({sample(), QStringLiteral("-o"), png, QStringLiteral("--page"), QStringLiteral("2"),
            QStringLiteral("--dpi"), QStringLiteral("50")});
        QCOMPARE(r.exitCode, 0);
        // The summary counts the page asked for, not the whole job: page 2 holds the last 6 of the
        // 30 labels.
        QCOMPARE(r.out, QStringLiteral("pages: 1 labels: 6"));
        const QImage image(png);
        // 210 mm is 413.4 pixels and 297 mm is 584.6, each rounded to the nearest whole one.
        QCOMPARE(image.size(), QSize(413, 585)); // A4 at 50 dpi
        // The outline of the first label of page 2 at the page's top-left label place.
        const int top = int(std::nearbyint(std::nearbyint(4.5 * TwipsPerMm) / (1440.0 / 50)));
        QVERIFY(qGray(image.pixel(20, top)) < 128);
        QVERIFY(qGray(image.pixel(20, top + 100)) > 128); // below page 2's two rows: empty
    }

    void failures_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        // Code 2 belongs to the rows whose arguments are refused as such: an unknown option, a
        // start place above 24, a margin of 1e300. The other rows expect 1, with the message that
        // names the reason.
        QTest::newRow("copies 0") << QStringList {"--copies", "0"} << 1
                                  << "반복 인쇄 매수가 1 이상으로 설정되어 있어야 인쇄를 할 수 있습니다.";
        QTest::newRow("page beyond") << QStringList {"--page", "3", "-o", "x.png"} << 1
                                     << "입력하신 값이 실제 페이지수를 초과합니다.";
        QTest::newRow("page 0") << QStringList {"--page", "0", "-o", "x.png"} << 1
                                << "입력하신 값이 너무 작습니다.";
        QTest::newRow("no such printer")
            << QStringList {"--printer", "없는프린터"} << 1 << "프린터를 찾을 수 없습니다.";
        QTest::newRow("range beyond")
            << QStringList {"--range", "40-50"} << 1 << "인쇄할 대상 데이타가 없습니다.";
        QTest::newRow("unknown option") << QStringList {"--colour"} << 2 << "알 수 없는 인자입니다";
        QTest::newRow("start beyond the sheet") << QStringList {"--start", "25"} << 2 << "--start";
        // A4 at 2400 dpi is 557 million pixels.
        QTest::newRow("picture beyond the pixel limit")
            << QStringList {"--page", "1", "-o", "x.png", "--dpi", "2400"} << 1 << "출력할 그림이 너무 큽니다";
        QTest::newRow("margins beyond any sheet")
            << QStringList {"--margins", "0,1e300,0,0"} << 2 << "--margins";
    }

    void failures()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        // Output to a file unless the case names its own (a PNG or a printer).
        QStringList all {sample()};
        const QString pdf = next("pdf");
        // A case with --printer must not get -o as well, or it would no longer test the search for
        // the printer.
        if (!args.contains(QStringLiteral("-o")) && !args.contains(QStringLiteral("--printer")))
            all << QStringLiteral("-o") << pdf;
        // The data rows write the bare name x.png, which becomes a path in the temporary folder
        // here. A picture written in spite of the failure would then be where the last check looks
        // for it, and not in the working directory.
        for (QString a : args)
            all << (a == QLatin1String("x.png") ? m_dir.filePath(QStringLiteral("x.png")) : a);
        const Run r = run(all);
        QCOMPARE(r.exitCode, exitCode);
        // Part of the error text is enough, so a row can give just the telling words, such as the
        // name of the option.
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
        QVERIFY(!QFile::exists(pdf));
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("x.png"))));
    }

    void missingDesign()
    {
        const QString pdf = next("pdf");
        const Run r = run({m_dir.filePath(QStringLiteral("없음.ald")), QStringLiteral("-o"), pdf});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.err.contains(QStringLiteral("디자인 파일을 찾을 수 없습니다")));
        QVERIFY(!QFile::exists(pdf));
    }

    // Output on a full disk: the tool says so and fails, prints no page count, and the
    // file of an earlier run keeps its bytes; nothing else is left in the folder.
    void fullDisk_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("args");
        QTest::newRow("one-page PDF") << "out.pdf" << QStringList();
        QTest::newRow("small PNG") << "out.png" << QStringList {"--page", "1", "--dpi", "10"};
    }
    void fullDisk()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, args);
        // One rectangle: a page of a few hundred bytes, less than any write buffer.
        DesignDocument design;
        design.Sheet = smallSheet();
        LabelObject box;
        box.setType(ObjectType::Rectangle);
        box.Width = float(20 * TwipsPerMm);
        box.Height = float(10 * TwipsPerMm);
        design.Objects << box;
        const QString ald = m_dir.filePath(QStringLiteral("box.ald"));
        // The second data row uses the same name, so the design of the first row is taken away
        // before it is written anew.
        QFile::remove(ald);
        bool created = false;
        DbError e;
        QVERIFY2(WriteDesignFile(design, ald, &created, &e), qPrintable(e.description));

        SmallFileSystem fs;
        const QString output = fs.filePath(name);
        // These 23 bytes are written before the disk is filled or the limit set, as they need room
        // themselves. They must come through the failed run unchanged.
        const QByteArray earlier("an earlier run's output");
        {
            QFile f(output);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(earlier);
        }
        // Where the small file system could not be mounted, a limit on writing takes the place of
        // the full disk. The optional lets it begin just before the run and end directly after it.
        std::optional<WriteLimit> limit;
        if (fs.mounted()) {
            QVERIFY(fs.fill());
        } else {
            limit.emplace(64); // the tool's output is longer
            QVERIFY(limit->active());
        }
        const Run r = run(QStringList {ald, QStringLiteral("-o"), output} + args);
        // Lifted before the checks and the second run, which must be able to write its output.
        limit.reset();
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.out.isEmpty(), qPrintable(r.out));
        // The full message about missing space is expected of a disk that is really full. Under
        // the write limit the test asks only that the error names the output file.
        if (fs.mounted())
            QVERIFY2(
                r.err.contains(
                    QStringLiteral("디스크에 빈 공간이 없어서 '%1' 파일을 저장하지 못했습니다.").arg(output)),
                qPrintable(r.err));
        else
            QVERIFY2(r.err.contains(output), qPrintable(r.err));
        QFile f(output);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), earlier);
        // A temporary file left beside the output by the failed run would show up here as a second
        // entry.
        QCOMPARE(fs.entries(), QStringList {name});

        // With room again the same run writes the file.
        QVERIFY(!fs.mounted() || fs.releaseAll());
        const Run again = run(QStringList {ald, QStringLiteral("-o"), output} + args);
        QCOMPARE(again.exitCode, 0);
        QVERIFY(again.out.startsWith(QStringLiteral("pages: 1 ")));
        // More than the 23 earlier bytes, which shows that the old content was replaced by a real
        // page.
        QVERIFY(QFileInfo(output).size() > earlier.size());
    }

    // Two copies of the tool at once, one printing red pictures and one blue: each
    // output has its own colour only (they share the program folder).
    void twoCopiesAtOnce()
    {
        const QString red = m_dir.filePath(QStringLiteral("red.ald"));
        const QString blue = m_dir.filePath(QStringLiteral("blue.ald"));
        QString error;
        QFile::remove(red);
        QFile::remove(blue);
        QVERIFY2(writePictureDesign(red, Qt::red, &error), qPrintable(error));
        QVERIFY2(writePictureDesign(blue, Qt::blue, &error), qPrintable(error));
        // How far the two processes overlap differs from run to run, so several rounds give a
        // clash more chances to show.
        for (int round = 0; round < 4; ++round) {
            const QString redPng = next("png");
            const QString bluePng = next("png");
            // Sets the same environment as run() but returns without waiting. run() blocks until
            // the tool has ended, so with it the two copies would work one after the other.
            auto start = [&](QProcess &p, const QString &design, const QString &png) {
                QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
                env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
                env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
                p.setProcessEnvironment(env);
                p.start(tool(),
                    {design, QStringLiteral("-o"), png, QStringLiteral("--page"), QStringLiteral("1"),
                        QStringLiteral("--dpi"), QStringLiteral("30")});
            };
            QProcess a, b;
            // Both are started before either is waited for, which is what makes them run side by
            // side.
            start(a, red, redPng);
            start(b, blue, bluePng);
            QVERIFY(a.waitForFinished(120000) && b.waitForFinished(120000));
            QCOMPARE(a.exitCode(), 0);
            QCOMPARE(b.exitCode(), 0);
            const QImage redPage(redPng), bluePage(bluePng);
            // The 60 x 40 mm of tiles are about 71 x 47 pixels at 30 dpi, some 3300 where a label
            // shows them all, so 1000 leaves room for edges. This check comes before the ones for
            // zero, which an empty picture would pass too.
            QVERIFY(pixelsOf(redPage, true) > 1000);
            QVERIFY(pixelsOf(bluePage, false) > 1000);
            QCOMPARE(pixelsOf(redPage, false), 0);
            QCOMPARE(pixelsOf(bluePage, true), 0);
        }
    }

    // Another list on the command line: a field the design uses is missing; the
    // question is answered No unless --yes is given.
    void otherList()
    {
        const QString csv = m_dir.filePath(QStringLiteral("list.csv"));
        QFile file(csv);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("이름,주소\n가나다,서울\n라마바,부산\n사아자,대구\n");
        // Closing writes out what QFile still buffers; the tool, another process, would otherwise
        // read an incomplete list.
        file.close();
        const QString pdf = next("pdf");
        Run r = run({sample(), QStringLiteral("-o"), pdf, QStringLiteral("--list"), csv});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral("'우편번호' 필드가 새로운 목록에는 존재하지 않습니다.")),
            qPrintable(r.err));
        QVERIFY(!QFile::exists(pdf));
        // The same job and the same output name as before, so --yes alone makes the difference.
        r = run(
            {sample(), QStringLiteral("-o"), pdf, QStringLiteral("--list"), csv, QStringLiteral("--yes")});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, QStringLiteral("pages: 1 labels: 3"));
        const QStringList expected {"가나다", "라마바", "사아자"};
        QStringList names;
        for (const Word &w : pdfWords(pdf))
            if (expected.contains(w.text))
                names << w.text;
        // Compares the order as well: the names must come out of the PDF in the order of the
        // records.
        QCOMPARE(names, expected);
    }

    // Text in the PDF copies and searches as the characters drawn: blanks (of the
    // design and of the merged field), Hangul, Latin and digits, in the fonts the
    // program maps its Korean names to and in a Latin font. Qt used to write the blank
    // of the Nanum fonts as U+0001.
    void copyableText_data()
    {
        QTest::addColumn<QString>("font");
        QTest::newRow("굴림 (NanumGothic)") << QStringLiteral("굴림");
        QTest::newRow("바탕 (NanumMyeongjo)") << QStringLiteral("바탕");
        QTest::newRow("굴림체 (NanumGothicCoding), bold") << QStringLiteral("굴림체");
        QTest::newRow("NanumBarunGothic") << QStringLiteral("NanumBarunGothic");
        QTest::newRow("DejaVu Sans") << QStringLiteral("DejaVu Sans");
    }

    void copyableText()
    {
        QFETCH(QString, font);
        const QString csv = m_dir.filePath(QStringLiteral("copyable.csv"));
        {
            QFile f(csv);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("이름,주소\n류진하,서울 중구 세종대로 110 A동 1203호\n");
        }
        DesignDocument d;
        d.Sheet = smallSheet();
        LabelObject text;
        text.setType(ObjectType::Text);
        text.Left = 100;
        text.Top = 100;
        text.Width = float(58 * TwipsPerMm);
        text.Height = float(30 * TwipsPerMm);
        // The capital B switches bold on for this one font, so a bold face is tested as well.
        const QString style = font == QStringLiteral("굴림체") ? QStringLiteral("Bius") : QStringLiteral("bius");
        // The two lines of the text end up as two lines of output. The 0 at the start of each is
        // not among the characters expected in the PDF. Both values go into one call of arg(), so
        // a percent sign in the first could not be taken for the place of the second.
        text.Cont = QStringLiteral("0{&%1,11,%2,0}{#이름} 귀하 Ab 12\r\n0{#주소}").arg(font, style);
        d.Objects << text;
        const QString design = m_dir.filePath(QStringLiteral("copyable.ald"));
        bool created = false;
        DbError e;
        QVERIFY2(WriteDesignFile(d, design, &created, &e), qPrintable(e.description));

        const QString pdf = next("pdf");
        const Run r = run({design, QStringLiteral("-o"), pdf, QStringLiteral("--list"), csv});
        QCOMPARE(r.exitCode, 0);
        QProcess p;
        // The dash sends the text to standard output instead of a file beside the PDF.
        p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(60000));
        const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
        // Looks for a whole line, not a part of one, so a blank that came out as another
        // character, a lost letter or an extra one makes it fail. The message joins the lines with
        // bars to show where they were split.
        QVERIFY2(lines.contains(QStringLiteral("류진하 귀하 Ab 12")), qPrintable(lines.join(QLatin1Char('|'))));
        QVERIFY2(lines.contains(QStringLiteral("서울 중구 세종대로 110 A동 1203호")),
            qPrintable(lines.join(QLatin1Char('|'))));
    }

    // Pictures named by a list field that cannot be drawn (a file of gigabytes, a file
    // that is no picture): the job prints every label, and says once, after the job,
    // which records lack their picture.
    void pictureProblemsAreTold()
    {
        const QString huge = m_dir.filePath(QStringLiteral("huge.png"));
        {
            QFile f(huge); // sparse: no room taken on the disk
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The cast makes the product 64 bits wide: 8192 x 1024 x 1024 is 8589934592, beyond
            // the range of an int. It is also the 8192 MB that the message below must name.
            QVERIFY(f.resize(qint64(8192) * 1024 * 1024));
        }
        const QString good = m_dir.filePath(QStringLiteral("good.png"));
        QImage red(20, 20, QImage::Format_RGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(good));
        const QString csv = m_dir.filePath(QStringLiteral("pictures.csv"));
        {
            QFile f(csv);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Record 1 names a good picture, record 2 the huge file and record 3 this list itself,
            // a file that exists but holds no picture.
            f.write(("사진,이름\n" + good + ",하나\n" + huge + ",둘\n" + csv + ",셋\n").toUtf8());
        }
        DesignDocument d;
        d.Sheet.PageWidth = 210;
        d.Sheet.PageHeight = 297;
        // 2 x 5 places are more than the 3 records, so the job stays on one page.
        d.Sheet.Cols = 2;
        d.Sheet.Rows = 5;
        d.Sheet.Width = 90;
        d.Sheet.Height = 50;
        LabelObject photo;
        photo.setType(ObjectType::Picture);
        photo.Left = 100;
        photo.Top = 100;
        photo.Width = 1440;
        photo.Height = 1440;
        photo.Tag2 = 2;
        // The content is the name of a column of the list, so each record brings its own picture
        // path.
        photo.Cont = QStringLiteral("사진");
        d.Objects << photo;
        const QString design = m_dir.filePath(QStringLiteral("pictures.ald"));
        bool created = false;
        DbError e;
        QVERIFY2(WriteDesignFile(d, design, &created, &e), qPrintable(e.description));

        const QString pdf = next("pdf");
        const Run r = run({design, QStringLiteral("-o"), pdf, QStringLiteral("--list"), csv});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, QStringLiteral("pages: 1 labels: 3"));
        // Exactly one heading, although two records have a problem: they are gathered into one
        // report.
        QCOMPARE(r.err.count(QStringLiteral("다음 라벨의 그림은 인쇄하지 못했습니다.")), 1);
        QVERIFY2(r.err.contains(QStringLiteral("레코드 2: 그림이 너무 큽니다: 8192 MB")), qPrintable(r.err));
        QVERIFY2(r.err.contains(QStringLiteral("레코드 3: 잘못된 그림입니다.")), qPrintable(r.err));
        QVERIFY(!r.err.contains(QStringLiteral("레코드 1")));
        QVERIFY(QFileInfo(pdf).size() > 0);
    }

    // A real printer: a CUPS queue writing PDFs (cups-pdf). The page that comes out has
    // the labels where our own PDF has them, and its barcodes read.
    void cupsPrinter()
    {
        if (::geteuid() != 0)
            QSKIP("printing through CUPS needs root to start cupsd and add the queue");
        if (QStandardPaths::findExecutable(QStringLiteral("cupsd"), {"/usr/sbin", "/sbin"}).isEmpty()
            || !QFile::exists(QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd")))
            QSKIP("cups or printer-driver-cups-pdf is not installed");
        auto schedulerRunning = [] {
            QProcess p;
            p.start(QStringLiteral("lpstat"), {QStringLiteral("-r")});
            p.waitForFinished(10000);
            return QString::fromUtf8(p.readAllStandardOutput()).contains(QStringLiteral("is running"));
        };
        if (!schedulerRunning()) {
            QProcess cupsd;
            cupsd.setProgram(QStringLiteral("/usr/sbin/cupsd"));
            // With -f the scheduler stays in the foreground, so the process id received below is
            // that of the scheduler itself. Without it cupsd would fork, and cleanupTestCase()
            // would signal a process that has already gone.
            cupsd.setArguments({QStringLiteral("-f")});
            cupsd.setStandardOutputFile(QProcess::nullDevice());
            cupsd.setStandardErrorFile(QProcess::nullDevice());
            // Detached, because the QProcess object goes out of scope in a moment and would
            // otherwise kill the scheduler with it.
            QVERIFY(cupsd.startDetached(&m_cupsd));
            // Waits up to 50 x 200 ms, about 10 seconds plus the time of the lpstat calls, and
            // stops as soon as the scheduler answers.
            for (int i = 0; i < 50 && !schedulerRunning(); ++i)
                QTest::qWait(200);
            QVERIFY2(schedulerRunning(), "cupsd did not start");
        }
        QProcess check;
        check.start(QStringLiteral("lpstat"), {QStringLiteral("-p"), QStringLiteral("SolbitPDF")});
        check.waitForFinished(10000);
        // lpstat fails for a queue it does not know, and just then is the queue added. The -E
        // after -p enables it and lets it accept jobs.
        if (check.exitCode() != 0) {
            QCOMPARE(QProcess::execute(QStringLiteral("lpadmin"),
                         {QStringLiteral("-p"), QStringLiteral("SolbitPDF"), QStringLiteral("-E"),
                             QStringLiteral("-v"), QStringLiteral("cups-pdf:/"), QStringLiteral("-P"),
                             QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd")}),
                0);
            m_addedPrinter = true;
        }

        // cups-pdf may put its file in the user's folder or in the one for anonymous jobs, so both
        // are watched. A folder that does not exist simply lists no files.
        const QStringList outputFolders {
            QDir::homePath() + QStringLiteral("/PDF"), QStringLiteral("/var/spool/cups-pdf/ANONYMOUS")};
        auto pdfsNow = [&] {
            QStringList files;
            for (const QString &folder : outputFolders)
                for (const QFileInfo &info :
                    QDir(folder).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files))
                    files << info.absoluteFilePath();
            return files;
        };
        // Must be taken before the job is sent. The printed file is recognised by not being in
        // this list, as its name is chosen by the queue.
        const QStringList before = pdfsNow();
        // The queue's paper is printable to its edges: no calibration, so the page must
        // equal the PDF of the same job.
        const QStringList job {QStringLiteral("--range"), QStringLiteral("1-24"), QStringLiteral("--margins"),
            QStringLiteral("0,0,0,0")};
        const Run r
            = run(QStringList {sample(), QStringLiteral("--printer"), QStringLiteral("SolbitPDF")} + job);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, QStringLiteral("pages: 1 labels: 24"));

        QString printed;
        // The tool can return before the queue has done its work, so the folders are looked at
        // every 200 ms for about 30 seconds. A file that is still empty is passed over until it
        // has content.
        for (int i = 0; i < 150 && printed.isEmpty(); ++i) {
            for (const QString &f : pdfsNow())
                if (!before.contains(f) && QFileInfo(f).size() > 0)
                    printed = f;
            if (printed.isEmpty())
                QTest::qWait(200);
        }
        QVERIFY2(!printed.isEmpty(), "no PDF came out of the CUPS-PDF queue");
        QTest::qWait(500); // the file is complete once cups-pdf has closed it
        QCOMPARE(pdfPageCount(printed), 1);

        const QString ours = next("pdf");
        QCOMPARE(run(QStringList {sample(), QStringLiteral("-o"), ours} + job).exitCode, 0);
        const QRectF inkPrinted = inkBox(printed, 1, 100);
        const QRectF inkOurs = inkBox(ours, 1, 100);
        // An empty rectangle means a blank page or a failed rendering. Two of those would agree on
        // all four sides, so they are ruled out before the comparison.
        QVERIFY(inkOurs.isValid() && inkPrinted.isValid());
        const double tolerance = 0.6; // mm: under two pixels at 100 dpi
        QVERIFY2(std::abs(inkPrinted.left() - inkOurs.left()) < tolerance
                && std::abs(inkPrinted.top() - inkOurs.top()) < tolerance
                && std::abs(inkPrinted.right() - inkOurs.right()) < tolerance
                && std::abs(inkPrinted.bottom() - inkOurs.bottom()) < tolerance,
            qPrintable(QStringLiteral("printed ink %1,%2-%3,%4 mm, ours %5,%6-%7,%8 mm")
                           .arg(inkPrinted.left())
                           .arg(inkPrinted.top())
                           .arg(inkPrinted.right())
                           .arg(inkPrinted.bottom())
                           .arg(inkOurs.left())
                           .arg(inkOurs.top())
                           .arg(inkOurs.right())
                           .arg(inkOurs.bottom())));
        if (!QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
            QCOMPARE(barcodes(printed, 1), barcodes(ours, 1));
        // Comes last because the barcode check still reads the file. It lies outside the temporary
        // folder, so nothing else here would remove it.
        QFile::remove(printed);
    }
};

// The class with Q_OBJECT is defined in a .cpp and not in a header, so the code that moc generates
// for it is included below, after the definition it needs to see.
QTEST_MAIN(TestPrintTool)
#include "tst_printtool.moc"
