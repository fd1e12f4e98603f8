// The PDF page writer of list printing, read back by independent tools: poppler's
// pdftotext and pdffonts (the text copies as drawn, blanks included, the fonts are
// embedded subsets with a text map), qpdf --check (the file's structure), pdftoppm
// (the page as drawn by a painter on a picture of the same resolution, to the pixel);
// the font subset keeps glyph numbers and outlines; a full disk leaves no file.
#include "../common/smallfilesystem.h"
#include "common/wholefile.h"
#include "document/labelsheet.h"
#include "print/pdfpagewriter.h"
#include "print/printtarget.h"
#include "printtesthelpers.h"

#include <QFont>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QRawFont>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QtTest>

namespace {

QString run(const QString &program, const QStringList &args, int *exitCode = nullptr)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return QString();
    if (exitCode)
        *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

// A picture of the writer's resolution: fonts resolved for it have the writer's pixels.
QImage deviceOf(int dpi, QSize size = QSize(1, 1))
{
    QImage image(size, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    return image;
}

// The glyphs of a text in the font itself, at its advances (what list printing draws).
QGlyphRun glyphRunOf(const QRawFont &raw, const QString &text)
{
    QGlyphRun run;
    run.setRawFont(raw);
    const QList<quint32> glyphs = raw.glyphIndexesForString(text);
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
    QList<QPointF> positions;
    double x = 0;
    for (const QPointF &a : advances) {
        positions << QPointF(x, 0);
        x += a.x();
    }
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    return run;
}

} // namespace

class TestPdfPageWriter : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    bool havePoppler() const
    {
        return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()
            && !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty();
    }

    // Writes texts on one A4 page: each line as a glyph run of the font's own glyphs
    // (when it has them all) and laid out by Qt, 10 mm apart.
    bool writeTexts(const QString &path, const QString &family, const QStringList &lines, bool glyphRuns)
    {
        WholeFile file(path);
        if (!file.open())
            return false;
        const QImage device = deviceOf(1200);
        const QFont font(QFont(family, 12), &device);
        const QRawFont raw = QRawFont::fromFont(font);
        PdfPageWriter pdf(&file, QSizeF(210, 297), 1200, QStringLiteral("시험"));
        pdf.beginPage();
        double y = 1000;
        for (const QString &line : lines) {
            if (glyphRuns)
                pdf.drawGlyphRun(QPointF(1000, y), glyphRunOf(raw, line), line, Qt::black);
            pdf.drawText(QPointF(1000, y + 472), line, font, Qt::black);
            y += 944;
        }
        return pdf.finish() && file.commit();
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Every character copies as itself, blanks included, in both ways of drawing, and
    // the font is an embedded subset with a text map.
    void textCopiesAsDrawn_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("glyphRuns");
        QTest::newRow("NanumGothic") << QStringLiteral("NanumGothic") << true;
        QTest::newRow("NanumMyeongjo") << QStringLiteral("NanumMyeongjo") << true;
        QTest::newRow("NanumBarunGothic") << QStringLiteral("NanumBarunGothic") << true;
        // No Hangul of its own: Qt lays the text out with a second font.
        QTest::newRow("DejaVu Sans") << QStringLiteral("DejaVu Sans") << false;
    }
    void textCopiesAsDrawn()
    {
        if (!havePoppler())
            QSKIP("pdftotext (poppler-utils) is not installed");
        QFETCH(QString, family);
        QFETCH(bool, glyphRuns);
        const QStringList lines {QStringLiteral("류진하 귀하 Ab 12"),
            QStringLiteral("서울 중구 세종대로 110 A동 1203호"),
            QStringLiteral("오'닐 \"따옴표\" (괄호) 100% 끝")};
        const QString path = m_dir.filePath(family + QStringLiteral(".pdf"));
        QVERIFY(writeTexts(path, family, lines, glyphRuns));

        const QStringList got
            = run(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), path, QStringLiteral("-")})
                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QStringList expected;
        for (const QString &line : lines) {
            if (glyphRuns)
                expected << line;
            expected << line;
        }
        expected << QStringLiteral("\f");
        QVERIFY2(got == expected, qPrintable(got.join(QLatin1Char('|'))));

        // name, type, encoding, emb sub uni
        const QString fonts = run(QStringLiteral("pdffonts"), {path});
        const QStringList rows = fonts.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
        QVERIFY2(!rows.isEmpty(), qPrintable(fonts));
        for (const QString &row : rows) {
            QVERIFY2(row.contains(QStringLiteral("CID TrueType")), qPrintable(row));
            QVERIFY2(row.contains(QRegularExpression(QStringLiteral("yes\\s+yes\\s+yes"))), qPrintable(row));
        }
    }

    // The file's structure as a strict reader sees it, with pages of several kinds of
    // content, and its pages' size and count.
    void structureIsSound()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("qpdf")).isEmpty())
            QSKIP("qpdf is not installed");
        const QString path = m_dir.filePath(QStringLiteral("structure.pdf"));
        {
            WholeFile file(path);
            QVERIFY(file.open());
            const QImage device = deviceOf(1200);
            const QFont font(QFont(QStringLiteral("NanumGothic"), 9), &device);
            PdfPageWriter pdf(&file, QSizeF(297, 210), 1200, QStringLiteral("리스트 (인쇄)"));
            for (int page = 0; page < 3; ++page) {
                QVERIFY(pdf.beginPage());
                pdf.fillRect(QRectF(100, 100, 2000, 300), QColor(220, 220, 220));
                pdf.strokeLine(QPointF(100, 100), QPointF(2100, 100), 4.7, Qt::black, {14.2, 28.3});
                pdf.pushClip(QRectF(100, 100, 500, 300));
                pdf.drawText(
                    QPointF(110, 300), QStringLiteral("잘리는 긴 글자 %1").arg(page), font, Qt::black);
                pdf.popClip();
                pdf.drawText(QPointF(110, 700), QStringLiteral("漢字 é ğ"), font, Qt::red);
                QVERIFY(pdf.endPage());
            }
            QCOMPARE(pdf.pages(), 3);
            QVERIFY(pdf.finish());
            QVERIFY(file.commit());
        }
        int code = -1;
        const QString check = run(QStringLiteral("qpdf"), {QStringLiteral("--check"), path}, &code);
        QVERIFY2(code == 0, qPrintable(check));
        QVERIFY2(check.contains(QStringLiteral("No syntax or stream encoding errors")), qPrintable(check));
        if (havePoppler()) {
            const QString info = run(QStringLiteral("pdfinfo"), {path});
            QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3"))), qPrintable(info));
            QVERIFY2(info.contains(QStringLiteral("841.89 x 595.276 pts")), qPrintable(info));
            QVERIFY2(info.contains(QStringLiteral("리스트 (인쇄)")), qPrintable(info));
        }
    }

    // The same drawing by the writer (read back by pdftoppm) and by a painter on a
    // picture of the same resolution: the same pixels, give or take the edge of a
    // glyph; a text cut at its box stays inside it.
    void pageMatchesPainter_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::newRow("plain") << QStringLiteral("NanumGothic") << false << false;
        QTest::newRow("bold face") << QStringLiteral("NanumGothic") << true << false;
        // No italic face: slanted by the writer as by the painter.
        QTest::newRow("slanted") << QStringLiteral("NanumGothic") << false << true;
        // One face only: emboldened.
        QTest::newRow("emboldened") << QStringLiteral("DejaVu Math TeX Gyre") << true << false;
    }
    void pageMatchesPainter()
    {
        if (!havePoppler())
            QSKIP("pdftoppm (poppler-utils) is not installed");
        QFETCH(QString, family);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        constexpr int dpi = 150;
        const QSize pagePixels(1240, 1754); // A4 at 150 dpi
        QImage painted = deviceOf(dpi, pagePixels);
        QFont asked(family, 11);
        asked.setBold(bold);
        asked.setItalic(italic);
        const QFont font(asked, &painted);
        const QRawFont raw = QRawFont::fromFont(font);
        const QString cut = QStringLiteral("이 글은 상자 밖으로 나가지 않습니다");
        const QRectF box(100, 400, 200, 40);
        const QList<double> dashes {3, 6};

        const QString path = m_dir.filePath(QStringLiteral("compare.pdf"));
        {
            WholeFile file(path);
            QVERIFY(file.open());
            PdfPageWriter pdf(&file, QSizeF(210, 297), dpi, QString());
            pdf.beginPage();
            pdf.fillRect(QRectF(100, 100, 600, 40), QColor(220, 220, 220));
            pdf.strokeLine(QPointF(100, 100), QPointF(700, 100), 1, Qt::black, dashes);
            pdf.strokeLine(QPointF(100, 100), QPointF(100, 900), 1, Qt::black, dashes);
            pdf.drawGlyphRun(
                QPointF(110, 130), glyphRunOf(raw, QStringLiteral("홍길동 Ab 12")), QString(), Qt::black);
            pdf.drawText(QPointF(110, 230), QStringLiteral("서울 중구 세종대로 110"), font, Qt::black);
            pdf.pushClip(box);
            pdf.drawGlyphRun(QPointF(102, 430), glyphRunOf(raw, cut), cut, Qt::black, &font);
            pdf.popClip();
            pdf.fillRect(QRectF(800, 1500, 100, 100), Qt::black); // after the clip: drawn whole
            QVERIFY(pdf.finish());
            QVERIFY(file.commit());
        }
        {
            QPainter p(&painted);
            p.fillRect(QRectF(100, 100, 600, 40), QColor(220, 220, 220));
            QPen pen(Qt::black, 1, Qt::CustomDashLine, Qt::FlatCap);
            pen.setDashPattern({3, 6});
            p.setPen(pen);
            p.drawLine(QPointF(100, 100), QPointF(700, 100));
            p.drawLine(QPointF(100, 100), QPointF(100, 900));
            p.setPen(Qt::black);
            p.setFont(font);
            p.drawGlyphRun(QPointF(110, 130), glyphRunOf(raw, QStringLiteral("홍길동 Ab 12")));
            p.drawText(QPointF(110, 230), QStringLiteral("서울 중구 세종대로 110"));
            p.save();
            p.setClipRect(box);
            p.drawGlyphRun(QPointF(102, 430), glyphRunOf(raw, cut));
            p.restore();
            p.fillRect(QRectF(800, 1500, 100, 100), Qt::black);
        }
        const QImage written = PrintTest::pdfPageImage(path, dpi);
        const QString differ = PrintTest::pageDifference(written, painted, 10000, 0.01);
        QVERIFY2(differ.isEmpty(), qPrintable(differ));
        // Nothing of the cut text right of its box.
        for (int y = int(box.top()); y < int(box.bottom()); ++y)
            for (int x = int(box.right()) + 1; x < 700; ++x)
                QVERIFY2(
                    qGray(written.pixel(x, y)) >= 128, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
    }

    // A font without TrueType outlines (URW Gothic is CFF) is drawn as its outlines:
    // no font in the file, the same pixels as a painter's.
    void otherOutlinesAreDrawn()
    {
        if (!havePoppler())
            QSKIP("pdftoppm (poppler-utils) is not installed");
        constexpr int dpi = 150;
        QImage painted = deviceOf(dpi, QSize(1240, 1754));
        const QFont font(QFont(QStringLiteral("URW Gothic"), 30), &painted);
        const QRawFont raw = QRawFont::fromFont(font);
        if (raw.fontTable("CFF ").isEmpty())
            QSKIP("URW Gothic with CFF outlines is not installed");
        QVERIFY(!PdfPageWriter::embeds(raw));
        const QString path = m_dir.filePath(QStringLiteral("cff.pdf"));
        {
            WholeFile file(path);
            QVERIFY(file.open());
            PdfPageWriter pdf(&file, QSizeF(210, 297), dpi, QString());
            pdf.beginPage();
            pdf.drawText(QPointF(100, 200), QStringLiteral("Abg 12"), font, Qt::black);
            QVERIFY(pdf.finish());
            QVERIFY(file.commit());
        }
        {
            QPainter p(&painted);
            p.setFont(font);
            p.drawText(QPointF(100, 200), QStringLiteral("Abg 12"));
        }
        const QString fonts = run(QStringLiteral("pdffonts"), {path});
        QCOMPARE(fonts.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 2); // the heading only
        const QString differ
            = PrintTest::pageDifference(PrintTest::pdfPageImage(path, dpi), painted, 1000, 0.01);
        QVERIFY2(differ.isEmpty(), qPrintable(differ));
    }

    // The subset keeps every glyph number: the glyphs drawn keep their outlines, the
    // others are empty, and the program is a small part of the font's.
    void subsetKeepsGlyphNumbers()
    {
        const QRawFont raw = QRawFont::fromFont(QFont(QStringLiteral("NanumGothic"), 40));
        QVERIFY(raw.isValid());
        const QList<quint32> used = raw.glyphIndexesForString(QStringLiteral("가A1"));
        const quint32 unused = raw.glyphIndexesForString(QStringLiteral("힣")).value(0);
        QVERIFY(unused != 0 && !used.contains(unused));
        const QByteArray subset = PdfPageWriter::subsetTrueType(raw, used);
        QVERIFY(!subset.isEmpty());
        QVERIFY2(subset.size() * 4 < raw.fontTable("glyf").size(),
            qPrintable(QStringLiteral("%1 of %2").arg(subset.size()).arg(raw.fontTable("glyf").size())));
        const QRawFont back(subset, 40);
        QVERIFY(back.isValid());
        for (const quint32 g : used)
            QCOMPARE(back.pathForGlyph(g).elementCount(), raw.pathForGlyph(g).elementCount());
        QVERIFY(raw.pathForGlyph(unused).elementCount() > 0);
        QCOMPARE(back.pathForGlyph(unused).elementCount(), 0);
    }

    // A long document on a full disk: the target says so at a page or at its end, and
    // no file (not even a partial one) is left.
    void fullDiskLeavesNoFile()
    {
        SmallFileSystem fs;
        if (!fs.mounted())
            QSKIP(qPrintable(QStringLiteral("no small file system: ") + fs.why()));
        QVERIFY(fs.fill());
        QVERIFY(fs.release(40)); // room for part of the pages only
        const QString path = fs.filePath(QStringLiteral("list.pdf"));
        PdfPrintTarget target(path);
        LabelSheet paper;
        QVERIFY(target.beginPages(QStringLiteral("시험"), paper));
        const QImage device = deviceOf(1200);
        const QFont font(QFont(QStringLiteral("NanumGothic"), 9), &device);
        bool failed = false;
        for (int page = 0; page < 400 && !failed; ++page) {
            for (int line = 0; line < 40; ++line)
                target.pageWriter()->drawText(QPointF(500, 500 + line * 300),
                    QStringLiteral("%1쪽 %2줄 서울 중구 세종대로 %3").arg(page).arg(line).arg(page * line),
                    font, Qt::black);
            failed = !target.newPage();
        }
        if (!failed)
            failed = !target.end();
        else
            target.abort();
        QVERIFY(failed);
        QVERIFY(!target.errorString().isEmpty());
        QCOMPARE(fs.entries(), QStringList());
    }
};

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    TestPdfPageWriter test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pdfpagewriter.moc"
