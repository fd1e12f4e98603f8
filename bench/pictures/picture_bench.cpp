// A camera photo placed on a label: a 6000 x 4000 JPEG (24 megapixels) chosen in the
// real picture dialog, opened from the designer's Insert "그림(&P)..." as the program
// wires it.
//   picture_bench generate DIR          writes DIR/photo-24mp.jpg (once)
//   picture_bench measure DIR [--runs N]
// measure prints, as the median and the worst of N runs (each run on an empty label):
//   - the dialog's preview of the photo (the file chosen to the preview drawn);
//   - from "확인" in the dialog to the repainted label (the photo read and decoded, the
//     object made, the label drawn from a screen copy, the work area painted);
//   - a full repaint of the label with the photo on it afterwards;
// and the peak resident memory of the process after the first run and after all runs.
// Runs on any screen; without one, QT_QPA_PLATFORM=offscreen.
#include "designer/designwidgets.h"
#include "designer/frmdesign.h"
#include "dialogs/frmimagetool.h"
#include "document/designdocument.h"
#include "document/scalevalues.h"
#include "programparts.h"
#include "shell/appfolder.h"
#include "shell/fonts.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>

namespace {

const QString PhotoName = QStringLiteral("photo-24mp.jpg");

long peakMb()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

struct Stats
{
    double median = 0;
    double worst = 0;
};

Stats stats(QList<double> times)
{
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.last()};
}

// A photo-like picture: smooth colour fields with fine detail, so the JPEG is as big
// and as slow to decode as a camera's.
bool generate(const QString &dir)
{
    QImage image(6000, 4000, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int noise = int((uint(x) * 2654435761u ^ uint(y) * 40503u) >> 27);
            line[x] = qRgb((x / 24 + noise) & 255, (y / 16 + noise) & 255, ((x + y) / 40) & 255);
        }
    }
    QDir().mkpath(dir);
    return image.save(QDir(dir).filePath(PhotoName), "JPEG", 90);
}

// Runs action on the picture dialog once it is the active modal window.
void whenDialog(std::function<void(frmImageTool *)> action)
{
    auto *timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
        if (auto *dialog = qobject_cast<frmImageTool *>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            action(dialog);
        }
    });
    timer->start();
}

} // namespace

int main(int argc, char *argv[])
{
    // The dialog keeps the last picture in the settings: not in the user's own.
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    QApplication app(argc, argv);
    installKoreanFontSubstitutions();
    const QStringList args = app.arguments();
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (args.size() >= 3 && args[1] == QLatin1String("generate")) {
        if (!generate(args[2])) {
            err << "cannot write " << args[2] << '\n';
            return 1;
        }
        return 0;
    }
    if (args.size() < 3 || args[1] != QLatin1String("measure")) {
        err << "usage: picture_bench generate DIR | measure DIR [--runs N]\n";
        return 2;
    }
    const QString folder = QDir(args[2]).absolutePath();
    const QString photo = QDir(folder).filePath(PhotoName);
    if (!QFileInfo::exists(photo)) {
        err << "no " << photo << ": run picture_bench generate first\n";
        return 1;
    }
    int runs = 7;
    for (int i = 3; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String("--runs"))
            runs = std::max(3, args[i + 1].toInt());

    setAppFolder(settings.path());
    installProgramParts();
    DesignDocument &design = TheDesign();
    design.reset();
    design.Sheet.이름 = QStringLiteral("bench");
    design.Sheet.PageWidth = 210;
    design.Sheet.PageHeight = 297;
    design.Sheet.Cols = 2;
    design.Sheet.Rows = 4;
    design.Sheet.Width = 100;
    design.Sheet.Height = 70;
    frmDesign window;
    window.resize(1500, 950);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    window.SetDesign();
    out << "picture_bench: " << QFileInfo(photo).size() / 1024 << " KB JPEG, 6000 x 4000, " << runs
        << " runs\n";
    out << "  peak memory before: " << peakMb() << " MB\n";

    QList<double> previews;
    QList<double> placed;
    QList<double> repaints;
    long peakFirst = 0;
    for (int run = 0; run < runs; ++run) {
        design.Objects.clear();
        design.Modified = false;
        window.SetDesign();
        QElapsedTimer confirm;
        bool previewed = false;
        whenDialog([&](frmImageTool *d) {
            d->setFolder(folder);
            QElapsedTimer preview;
            preview.start();
            d->selectFile(PhotoName);
            previewed = QTest::qWaitFor([d] { return d->previewHasPicture(); }, 30000);
            d->picPreview->repaint();
            previews << preview.nsecsElapsed() / 1e6;
            d->optShape[2]->setChecked(true);
            confirm.start();
            d->cmdOK->click();
        });
        window.mnu_Obj[2]->trigger();
        window.picWork->repaint();
        placed << confirm.nsecsElapsed() / 1e6;
        if (!previewed || design.Objects.size() != 1 || design.Objects[0].Pic.image().size() != QSize(6000, 4000)) {
            err << "the photo was not placed\n";
            return 1;
        }
        QElapsedTimer repaint;
        repaint.start();
        window.wlPaintObj(-1, true);
        window.picWork->repaint();
        repaints << repaint.nsecsElapsed() / 1e6;
        if (run == 0)
            peakFirst = peakMb();
    }
    design.Modified = false;

    const Stats p = stats(previews);
    const Stats c = stats(placed);
    const Stats r = stats(repaints);
    out << QStringLiteral("  preview in the dialog: median %1 ms, worst %2 ms\n").arg(p.median, 0, 'f', 1).arg(p.worst, 0, 'f', 1);
    out << QStringLiteral("  \"확인\" to repainted label: median %1 ms, worst %2 ms\n")
               .arg(c.median, 0, 'f', 1)
               .arg(c.worst, 0, 'f', 1);
    out << QStringLiteral("  full repaint with the photo: median %1 ms, worst %2 ms\n")
               .arg(r.median, 0, 'f', 1)
               .arg(r.worst, 0, 'f', 1);
    out << "  peak memory after the first run: " << peakFirst << " MB, after all runs: " << peakMb() << " MB\n";
    return 0;
}
