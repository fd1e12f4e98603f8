// Designer benchmark: the real designer window with a label of 200 objects (80 texts,
// 40 rectangles, 30 rounded rectangles, 30 ellipses, 20 lines), once on a 100 x 70 mm
// label and once on a 200 x 280 mm one (a whole sheet, the largest picture there is).
//   designer_bench [--runs N] [--png FILE] [--write FILE] [--sample FILE --shape 0|1|2]
// Measures, as the median and the worst of N runs:
//   - a full repaint of the label (the picture redrawn and the work area painted) at
//     100 % and at 200 %;
//   - from the mouse release that ends a drag of one object to the repainted label.
// --png saves the label's picture at 100 % as drawn; --write saves the 200-object design as a design file;
// --sample saves a small design on a sheet of the given shape (0 rectangle, 1 rounded, 2 round) to look at.
// Runs on any screen; without one, QT_QPA_PLATFORM=offscreen.
#include "designer/designwidgets.h"
#include "designer/frmdesign.h"
#include "document/designfile.h"
#include "document/scalevalues.h"
#include "shell/appfolder.h"
#include "shell/fonts.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QTextStream>

#include <algorithm>

namespace {

// Fills the shared design with 200 objects, shows it in the real designer window, and times full
// repaints and the end of a drag. For each label size fillDesign rebuilds the sheet and its
// objects, SetDesign then brings the window up to date, and setZoom sets the scale before anything
// is timed. Each run adds one time in milliseconds to a list, which stats reduces to two figures.
// The sample option takes a path of its own: it writes a small design and returns before a window
// is created.
constexpr double TwipsPerMm = 1440.0 / 25.4;

// Takes millimetres and stores twips, so a 10 mm width becomes about 566.9. Tag2 starts at 1 for
// each object; callers overwrite it where they need another value, as they do with -1 for texts.
LabelObject object(ObjectType type, double leftMm, double topMm, double widthMm, double heightMm)
{
    LabelObject o;
    o.setType(type);
    o.Left = float(leftMm * TwipsPerMm);
    o.Top = float(topMm * TwipsPerMm);
    o.Width = float(widthMm * TwipsPerMm);
    o.Height = float(heightMm * TwipsPerMm);
    o.Tag2 = 1;
    return o;
}

// Unlike the objects, the sheet keeps its sizes in millimetres. The page and the 2 x 4 grid are
// fixed; four rows of two 100 x 70 mm labels take 200 x 280 mm of the 210 x 297 mm page.
LabelSheet sheet(double widthMm, double heightMm, qint16 shape)
{
    LabelSheet s;
    s.이름 = QStringLiteral("bench");
    s.PageWidth = 210;
    s.PageHeight = 297;
    s.Cols = 2;
    s.Rows = 4;
    s.Width = float(widthMm);
    s.Height = float(heightMm);
    s.Shape = shape;
    return s;
}

// Lays the objects out in 10 columns and 20 rows. i % 5 picks the kind and i % 10 splits two of
// the groups, which gives 80 texts, 40 rectangles, 40 rounded rectangles, 20 ellipses and 20
// lines.
void fillDesign(DesignDocument &design, double widthMm, double heightMm)
{
    design.Sheet = sheet(widthMm, heightMm, 0);
    design.clearObjects();
    // Only positions are scaled, object sizes are not. On 100 x 70 mm both factors are 1 and the
    // last column starts at 86.5 mm; on 200 x 280 mm they are 2 and 4, so the same objects lie
    // further apart.
    const double sx = widthMm / 100;
    const double sy = heightMm / 70;
    const QString fonts[] = {QStringLiteral("바탕체"), QStringLiteral("굴림"), QStringLiteral("돋움체")};
    for (int i = 0; i < 200; ++i) {
        const double x = ((i % 10) * 9.5 + 1) * sx;
        const double y = ((i / 10) * 3.4 + 1) * sy;
        LabelObject o;
        if (i % 5 < 2) {
            o = object(ObjectType::Text, x, y, 9, 3.2);
            // Font, size and style change with i so that neighbouring texts differ: i = 1 gives
            // "0{&굴림,7,Bius,0}가나 1". Sizes run from 6 to 9.
            o.Cont = QStringLiteral("0{&%1,%2,%3,0}가나 %4")
                         .arg(fonts[i % 3])
                         .arg(6 + i % 4)
                         .arg(i % 2 ? QStringLiteral("Bius") : QStringLiteral("bius"))
                         .arg(i);
            o.Tag2 = -1;
            if (i % 20 == 0)
                o.Tag = 30;
        } else if (i % 5 == 2) {
            o = object(i % 10 < 5 ? ObjectType::Rectangle : ObjectType::Line, x, y, 8, 2.8);
            o.Tag = qint16(i % 4);
        } else if (i % 5 == 3) {
            o = object(ObjectType::RoundedRectangle, x, y, 8, 2.8);
            o.Cont = QStringLiteral("20");
            o.Tag = qint16(i % 4);
            o.ColorB = 0x80c0ff;
        } else {
            o = object(i % 10 < 5 ? ObjectType::Ellipse : ObjectType::Rectangle, x, y, 8, 2.8);
            o.Tag = qint16(i % 4);
            o.ColorB = 0xffd080;
        }
        // The drag test picks its object by index, so a change to the order or kinds here must be
        // matched by the index used in main.
        design.addObject(o);
    }
}

// Shape 2 gets a square 80 x 80 mm sheet, any other value 90 x 60 mm. Horizontal positions are
// fractions of the width so that they follow the sheet (the title starts at 12 mm or 13.5 mm),
// while vertical ones are fixed millimetres.
void fillSample(DesignDocument &design, qint16 shape)
{
    design.Sheet = shape == 2 ? sheet(80, 80, 2) : sheet(90, 60, shape);
    design.clearObjects();
    const double w = design.Sheet.Width;
    LabelObject title = object(ObjectType::Text, w * 0.15, 12, w * 0.7, 12);
    title.Cont
        = QStringLiteral("2{&굴림,16,Bius,8388608}솔빛 라벨\n2{&바탕체,10,bius,0}서울시 중구 세종대로 110");
    title.Tag2 = -1;
    design.addObject(title);
    LabelObject frame = object(ObjectType::RoundedRectangle, w * 0.1, 8, w * 0.8, 22);
    frame.Cont = QStringLiteral("20");
    design.addObject(frame);
    LabelObject disc = object(ObjectType::Ellipse, w * 0.2, 34, 14, 14);
    disc.Tag = 3;
    disc.ColorB = 0x40a0ff;
    design.addObject(disc);
    LabelObject box = object(ObjectType::Rectangle, w * 0.5, 34, 22, 14);
    box.Tag = 2;
    box.ColorB = 0xffe0a0;
    box.Tag2 = 2;
    design.addObject(box);
    // Zero height makes the line run level across the label.
    LabelObject line = object(ObjectType::Line, w * 0.15, 52, w * 0.7, 0);
    line.Tag = 2;
    design.addObject(line);
    LabelObject turned = object(ObjectType::Text, w * 0.2, 56, 30, 6);
    turned.Cont = QStringLiteral("0{&돋움체,9,bIus,255}기울인 글자");
    turned.Tag = 20;
    turned.Tag2 = -1;
    design.addObject(turned);
}

struct Stats
{
    double median = 0;
    double worst = 0;
};

// Sorts its own copy, so the caller's list keeps the order of the runs. The list must not be
// empty. With an even count the upper of the two middle values is taken: for 30 runs that is index
// 15.
Stats stats(QList<double> times)
{
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.last()};
}

// ApplyZoom takes no argument, so the text has to be in the box before the call.
void setZoom(frmDesign &window, const QString &text)
{
    window.cboReduce->setEditText(text);
    window.ApplyZoom();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    installKoreanFontSubstitutions();
    const QStringList args = app.arguments();
    int runs = 30;
    QString writePath;
    QString pngPath;
    QString samplePath;
    qint16 shape = 1;
    // An option counts only when a value follows it, and unknown arguments are skipped. The run
    // count is raised to at least 3, which also covers text that is not a number, so stats gets a
    // filled list.
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs") && i + 1 < args.size())
            runs = std::max(3, args[++i].toInt());
        else if (args[i] == QLatin1String("--write") && i + 1 < args.size())
            writePath = args[++i];
        else if (args[i] == QLatin1String("--png") && i + 1 < args.size())
            pngPath = args[++i];
        else if (args[i] == QLatin1String("--sample") && i + 1 < args.size())
            samplePath = args[++i];
        else if (args[i] == QLatin1String("--shape") && i + 1 < args.size())
            shape = qint16(args[++i].toInt());
    }

    DesignDocument &design = TheDesign();
    if (!samplePath.isEmpty()) {
        fillSample(design, shape);
        bool created = false;
        DbError error;
        if (!WriteDesignFile(design, samplePath, &created, &error)) {
            QTextStream(stderr) << error.description << '\n';
            return 1;
        }
        return 0;
    }

    // The written file holds the 100 x 70 mm design. Writing it does not end the program; the
    // measurements follow.
    fillDesign(design, 100, 70);
    if (!writePath.isEmpty()) {
        bool created = false;
        DbError error;
        if (!WriteDesignFile(design, writePath, &created, &error)) {
            QTextStream(stderr) << error.description << '\n';
            return 1;
        }
    }

    frmDesign window;
    window.resize(1500, 950);
    window.show();
    // A widget that is not visible ignores repaint(), so timing has to wait until the window is
    // really on the screen.
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    QTextStream out(stdout);
    out << "designer_bench: 200 objects, " << runs << " runs each\n";
    const QSizeF labels[] = {QSizeF(100, 70), QSizeF(200, 280)};
    for (const QSizeF &label : labels) {
        fillDesign(design, label.width(), label.height());
        window.SetDesign();
        out << QStringLiteral("label %1 x %2 mm\n").arg(label.width()).arg(label.height());
        for (const QString &zoom : {QStringLiteral("100%"), QStringLiteral("200%")}) {
            setZoom(window, zoom);
            QList<double> times;
            for (int i = 0; i < runs; ++i) {
                // repaint() paints before it returns, whereas update() would only queue the
                // painting and leave it outside the measured time.
                QElapsedTimer timer;
                timer.start();
                window.wlPaintObj(-1, true);
                window.picWork->repaint();
                times << timer.nsecsElapsed() / 1e6;
            }
            const Stats s = stats(times);
            out << QStringLiteral("  full repaint at %1 (%2 x %3 px): median %4 ms, worst %5 ms\n")
                       .arg(zoom)
                       .arg(window.picWork->width())
                       .arg(window.picWork->height())
                       .arg(s.median, 0, 'f', 2)
                       .arg(s.worst, 0, 'f', 2);
        }

        // The zoom loop ends at 200%, so the scale is set back before the picture is saved and
        // before twipsPerPixel is read for the mouse positions.
        setZoom(window, QStringLiteral("100%"));
        if (!pngPath.isEmpty() && label.width() == 100)
            window.labelPicture().save(pngPath);
        QList<double> times;
        const double tpp = window.twipsPerPixel();
        for (int i = 0; i < runs; ++i) {
            // Drag a rounded rectangle in the middle of the label 3 mm right and back.
            const LabelObject &o = design.Objects[103];
            // The press point is worked out anew from the object's current place, so it still hits
            // the centre after earlier drags. Index 103 is a rounded rectangle because 103 % 5 is
            // 3; on the small label it starts at 29.5 mm across and 35 mm down.
            const QPoint from(int((o.Left + o.Width / 2) / tpp), int((o.Top + o.Height / 2) / tpp));
            const QPoint to = from + QPoint(i % 2 ? -11 : 11, 0);
            QTest::mousePress(window.picWork, Qt::LeftButton, Qt::NoModifier, from);
            QTest::mouseMove(window.picWork, (from + to) / 2);
            QTest::mouseMove(window.picWork, to);
            // Started only after the press and both moves, so the time covers the release and the
            // painting that follows it.
            QElapsedTimer timer;
            timer.start();
            QTest::mouseRelease(window.picWork, Qt::LeftButton, Qt::NoModifier, to);
            window.picWork->repaint();
            times << timer.nsecsElapsed() / 1e6;
        }
        const Stats s = stats(times);
        out << QStringLiteral("  release after moving one object to repainted label at 100%: median %1 ms, "
                              "worst %2 ms\n")
                   .arg(s.median, 0, 'f', 2)
                   .arg(s.worst, 0, 'f', 2);
    }
    return 0;
}
