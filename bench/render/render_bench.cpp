// Drawing benchmark: one address label (90 x 50 mm) with a text of 12 runs over 6
// lines (wrapping on), one rotated text, a rounded rectangle, an ellipse and a
// picture, drawn onto an image at 96 dpi and at 600 dpi.
//   render_bench [--metafile] [--png FOLDER]
// --metafile draws the picture as a Windows metafile instead of a bitmap; --png writes
// the two drawings as label-96.png and label-600.png into FOLDER to look at.
// Prints the median and the mean time per label for each resolution.
#include "../../tests/common/metafilefixtures.h"
#include "document/designdocument.h"
#include "document/scalevalues.h"
#include "render/objectdrawing.h"
#include "shell/fonts.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextStream>

#include <algorithm>

namespace {

constexpr double TwipsPerMm = 1440.0 / 25.4;

LabelObject object(ObjectType type, double leftMm, double topMm, double widthMm, double heightMm)
{
    LabelObject o;
    o.setType(type);
    o.Left = float(leftMm * TwipsPerMm);
    o.Top = float(topMm * TwipsPerMm);
    o.Width = float(widthMm * TwipsPerMm);
    o.Height = float(heightMm * TwipsPerMm);
    return o;
}

QByteArray logoPng()
{
    QImage image(120, 120, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(30, 90, 200));
    painter.drawEllipse(10, 10, 100, 100);
    painter.setBrush(QColor(250, 200, 40));
    painter.drawRect(40, 40, 40, 40);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A placeable metafile: a blue ellipse with a yellow square, 1 inch square.
QByteArray logoWmf()
{
    using namespace MetafileFixtures;
    QByteArray records;
    wmfRecord(records, 0x020B, {0, 0});
    wmfRecord(records, 0x020C, {120, 120});
    wmfRecord(records, 0x02FC, {0, 0x5A1E, 0x00C8, 0}); // brush (30, 90, 200)
    wmfRecord(records, 0x012D, {0});
    wmfRecord(records, 0x02FA, {5, 0, 0, 0, 0}); // null pen
    wmfRecord(records, 0x012D, {1});
    wmfRecord(records, 0x0418, {110, 110, 10, 10}); // ellipse
    wmfRecord(records, 0x02FC, {0, 0xC8FA, 0x0028, 0}); // brush (250, 200, 40)
    wmfRecord(records, 0x012D, {2});
    wmfRecord(records, 0x041B, {80, 80, 40, 40}); // rectangle
    wmfRecord(records, 0x0000, {});
    return wmfFile(records, 3, 120, 120);
}

DesignDocument benchLabel(bool metafile)
{
    DesignDocument design;
    design.Sheet.이름 = QStringLiteral("주소 라벨 90x50");
    design.Sheet.Width = 90;
    design.Sheet.Height = 50;

    // 12 runs over 6 lines: name, address and postal code in mixed fonts and styles.
    LabelObject address = object(ObjectType::Text, 4, 4, 58, 42);
    address.Cont = QStringLiteral(
        "0{&굴림,14,Bius,0}홍길동{&바탕체,10,bius,0} 귀하\n"
        "0{&굴림,9,bius,0}서울특별시 종로구 {&굴림,9,bIus,8421504}세종대로 209\n"
        "0{&굴림체,9,bius,0}정부서울청사 {&굴림,9,biUs,0}본관 3층 민원실\n"
        "0{&바탕,10,bius,0}전화 {&굴림,10,Bius,255}02-2100-3399\n"
        "1{&굴림,8,bius,8421504}우편번호 {&굴림,12,Bius,0}03171\n"
        "2{&돋움,8,bius,0}보내는 사람: {&굴림,8,bius,16711680}솔빛 라벨 주식회사 고객지원팀");
    address.Tag2 = 1; // wrap
    address.Tag3 = 0;

    LabelObject side = object(ObjectType::Text, 70, 4, 40, 8);
    side.Cont = QStringLiteral("0{&굴림,10,Bius,255}빠른우편 · 등기");
    side.Tag = 90;
    // Turned about its centre, this box stands at the label's right edge.
    side.Left = float((84 - 20) * TwipsPerMm);
    side.Top = float((25 - 4) * TwipsPerMm);

    LabelObject frame = object(ObjectType::RoundedRectangle, 2, 2, 86, 46);
    frame.Cont = QStringLiteral("10");
    frame.Tag2 = 2;
    frame.ColorF = 0x804020;

    LabelObject stamp = object(ObjectType::Ellipse, 64, 28, 14, 14);
    stamp.Tag = 3; // filled circle
    stamp.ColorB = 0xE0E0FF;
    stamp.ColorF = 0x0000C0;
    stamp.Tag2 = 1;

    LabelObject logo = object(ObjectType::Picture, 64, 6, 14, 14);
    logo.Tag = 2; // keep proportions
    logo.Pic = LabelPicture::fromData(metafile ? logoWmf() : logoPng());

    design.Objects = {frame, stamp, logo, address, side};
    return design;
}

QImage labelImage(const DesignDocument &design, int dpi)
{
    const double pixelsPerMm = dpi / 25.4;
    QImage image(int(design.Sheet.Width * pixelsPerMm + 0.5), int(design.Sheet.Height * pixelsPerMm + 0.5),
        QImage::Format_ARGB32_Premultiplied);
    const int dotsPerMeter = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    return image;
}

struct Timing
{
    double medianMs = 0;
    double meanMs = 0;
};

Timing measure(const DesignDocument &design, int dpi, int rounds, QImage *last)
{
    QImage image = labelImage(design, dpi);
    QList<double> times;
    for (int i = 0; i < rounds + 3; ++i) {
        image.fill(Qt::white);
        QElapsedTimer timer;
        timer.start();
        QPainter painter(&image);
        DrawLabelObjects(painter, design, -1, 0, 0, false);
        painter.end();
        const double ms = timer.nsecsElapsed() / 1.0e6;
        if (i >= 3) // the first drawings fill the font and glyph caches
            times << ms;
    }
    std::sort(times.begin(), times.end());
    Timing t;
    t.medianMs = times[times.size() / 2];
    for (double ms : times)
        t.meanMs += ms;
    t.meanMs /= times.size();
    if (last)
        *last = image;
    return t;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv(
        "QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    installKoreanFontSubstitutions();
    const QStringList args = app.arguments();
    const bool metafile = args.contains(QStringLiteral("--metafile"));
    const qsizetype pngAt = args.indexOf(QStringLiteral("--png"));
    const QString pngFolder = pngAt >= 0 && pngAt + 1 < args.size() ? args[pngAt + 1] : QString();

    QTextStream out(stdout);
    const DesignDocument design = benchLabel(metafile);
    out << "label 90 x 50 mm: 12 text runs over 6 lines (wrapping), 1 rotated text, 2 shapes, 1 "
        << (metafile ? "metafile" : "bitmap") << " picture\n";
    for (const auto &[dpi, rounds] : {std::pair {96, 300}, std::pair {600, 60}}) {
        QImage image;
        const Timing t = measure(design, dpi, rounds, &image);
        out << QStringLiteral("%1 dpi (%2 x %3 px): median %4 ms, mean %5 ms per label\n")
                   .arg(dpi)
                   .arg(image.width())
                   .arg(image.height())
                   .arg(t.medianMs, 0, 'f', 3)
                   .arg(t.meanMs, 0, 'f', 3);
        if (!pngFolder.isEmpty())
            image.save(QDir(pngFolder).filePath(QStringLiteral("label-%1.png").arg(dpi)));
    }
    return 0;
}
