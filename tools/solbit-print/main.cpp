// solbit-print DESIGN.ald (-o OUT.pdf | -o OUT.png --page N [--dpi D] | --printer NAME)
//              [--list PATH [--table NAME] [--dbtype N]] [--copies N] [--per-label | --per-run]
//              [--use-count] [--range A-B] [--new-page] [--start N] [--vertical]
//              [--margins T,L,B,R] [--yes]
// Prints a design over its list with the program's print job: every page to a PDF or a
// printer, or one page as the preview shows it to a PNG. Prints "pages: P labels: L"
// and exits 0 on success; on failure the program's message and a non-zero exit code
// (1 the job failed or was declined, 2 wrong arguments).
#include "common/limits.h"
#include "common/wholefile.h"
#include "document/designdocument.h"
#include "document/designfile.h"
#include "document/labelsheet.h"
#include "document/scalevalues.h"
#include "listdata/listlinks.h"
#include "listdata/listmerge.h"
#include "listdata/listsource.h"
#include "listmanager/listcommand.h"
#include "print/printerdevice.h"
#include "print/printjob.h"
#include "print/printoptions.h"
#include "print/printtarget.h"
#include "print/printtexts.h"
#include "render/barcodedata.h"
#include "render/barcodedrawing.h"
#include "render/barcodeengine.h"
#include "render/fieldmerge.h"
#include "shell/appfolder.h"
#include "shell/fonts.h"
#include "shell/message.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPrinter>
#include <QTextStream>

#include <cmath>
#include <cstdlib>
#include <malloc.h>
#include <optional>

namespace {

void printError(const QString &text)
{
    printCommandLineError(text);
}

int usage(const QString &problem = QString())
{
    if (!problem.isEmpty())
        printError(QStringLiteral("solbit-print: ") + problem);
    printError(QStringLiteral(
        "사용법: solbit-print 디자인.ald (-o 출력.pdf | -o 출력.png --page N [--dpi D] | --printer 프린터)\n"
        "        [--list 목록 [--table 테이블] [--dbtype N]] [--copies N] [--per-label | --per-run]\n"
        "        [--use-count] [--range A-B] [--new-page] [--start N] [--vertical]\n"
        "        [--margins 위,왼쪽,아래,오른쪽] [--yes]"));
    return 2;
}

std::optional<int> intValue(const QString &text)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

} // namespace

int main(int argc, char **argv)
{
    // A long job allocates and frees the same page-sized buffers (the PDF's page
    // streams, glyph runs) thousands of times; keeping them in the heap instead of
    // handing them back to the system each time saves a fifth of the run.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TOP_PAD, 16 * 1024 * 1024);
    // A terminal tool draws without a screen.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Scripts read our messages and the summary line; Qt's notes about the session
    // (no runtime folder, no screen) are kept out unless asked for.
    if (!std::getenv("SOLBIT_PRINT_VERBOSE")) {
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
            if (type == QtCriticalMsg || type == QtFatalMsg)
                printError(text);
        });
    }
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments().mid(1);

    QString design, output, printer, listPath, table, rangeText, marginsText;
    std::optional<int> page, dpi, dbType, copies, start;
    bool perLabel = true, perRunGiven = false, perLabelGiven = false, useCount = false, newPage = false,
         vertical = false, yes = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        auto value = [&](QString *target) {
            if (i + 1 >= args.size())
                return false;
            *target = args.at(++i);
            return true;
        };
        auto number = [&](std::optional<int> *target) {
            QString text;
            if (!value(&text))
                return false;
            *target = intValue(text);
            return target->has_value();
        };
        bool ok = true;
        if (a == QLatin1String("-o") || a == QLatin1String("--output"))
            ok = value(&output);
        else if (a == QLatin1String("--printer"))
            ok = value(&printer);
        else if (a == QLatin1String("--page"))
            ok = number(&page);
        else if (a == QLatin1String("--dpi"))
            ok = number(&dpi);
        else if (a == QLatin1String("--list"))
            ok = value(&listPath);
        else if (a == QLatin1String("--table"))
            ok = value(&table);
        else if (a == QLatin1String("--dbtype"))
            ok = number(&dbType);
        else if (a == QLatin1String("--copies"))
            ok = number(&copies);
        else if (a == QLatin1String("--per-label"))
            perLabel = perLabelGiven = true;
        else if (a == QLatin1String("--per-run"))
            perLabel = false, perRunGiven = true;
        else if (a == QLatin1String("--use-count"))
            useCount = true;
        else if (a == QLatin1String("--range"))
            ok = value(&rangeText);
        else if (a == QLatin1String("--new-page"))
            newPage = true;
        else if (a == QLatin1String("--start"))
            ok = number(&start);
        else if (a == QLatin1String("--vertical"))
            vertical = true;
        else if (a == QLatin1String("--margins"))
            ok = value(&marginsText);
        else if (a == QLatin1String("--yes") || a == QLatin1String("-y"))
            yes = true;
        else if (a == QLatin1String("-h") || a == QLatin1String("--help"))
            return usage();
        else if (a.startsWith(QLatin1Char('-')) || !design.isEmpty())
            return usage(QStringLiteral("알 수 없는 인자입니다: ") + a);
        else
            design = a;
        if (!ok)
            return usage(QStringLiteral("값이 없거나 잘못되었습니다: ") + a);
    }
    if (design.isEmpty())
        return usage(QStringLiteral("디자인 파일을 적어 주세요."));
    if (output.isEmpty() == printer.isEmpty())
        return usage(QStringLiteral("-o 출력 파일 또는 --printer 프린터 가운데 하나를 적어 주세요."));
    if (perLabelGiven && perRunGiven)
        return usage(QStringLiteral("--per-label 과 --per-run 은 함께 쓸 수 없습니다."));
    const bool png = output.endsWith(QLatin1String(".png"), Qt::CaseInsensitive);
    const bool pdf = output.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
    if (!output.isEmpty() && !png && !pdf)
        return usage(QStringLiteral("출력 파일은 .pdf 또는 .png 이어야 합니다."));
    if (png && !page)
        return usage(QStringLiteral("PNG 출력에는 --page N 이 필요합니다."));
    if (dpi && (*dpi < 10 || *dpi > 2400))
        return usage(QStringLiteral("--dpi 는 10에서 2400 사이여야 합니다."));
    PrintMargins margins;
    if (!marginsText.isEmpty()) {
        const QStringList parts = marginsText.split(QLatin1Char(','));
        bool allOk = parts.size() == 4;
        double v[4] = {0, 0, 0, 0};
        for (int k = 0; allOk && k < 4; ++k) {
            v[k] = parts.at(k).trimmed().toDouble(&allOk);
            allOk = allOk && std::fabs(v[k]) <= Limits::MaxSheetMm;
        }
        if (!allOk)
            return usage(QStringLiteral("--margins 는 위,왼쪽,아래,오른쪽 네 수입니다 (mm)."));
        margins = PrintMargins {v[0], v[1], v[2], v[3]};
    }
    qint64 rangeStart = 0, rangeEnd = 0;
    if (!rangeText.isEmpty()) {
        const QStringList parts = rangeText.split(QLatin1Char('-'));
        bool okA = false, okB = false;
        if (parts.size() == 2) {
            rangeStart = parts.at(0).toLongLong(&okA);
            rangeEnd = parts.at(1).toLongLong(&okB);
        }
        if (!okA || !okB || rangeStart < 1 || rangeEnd < rangeStart)
            return usage(QStringLiteral("--range 는 A-B 꼴이어야 합니다 (1 이상, A ≤ B)."));
    }

    // Messages are printed; questions are answered by --yes.
    setMessageHandler([yes](const Message &m) {
        printError(m.text);
        if (m.buttons & MessageButton::Yes)
            return yes ? MessageButton::Yes : MessageButton::No;
        if (m.buttons & MessageButton::Cancel)
            return yes ? MessageButton::Ok : MessageButton::Cancel;
        return defaultAnswer(m);
    });
    initAppFolder();
    installKoreanFontSubstitutions();
    installBarcodeDrawer();
    CommandLineListUi listUi;
    setListSourceUi(&listUi);
    installListSource();
    installListMerge();

    if (!QFileInfo::exists(design)) {
        printError(QStringLiteral("디자인 파일을 찾을 수 없습니다: ") + design);
        return 1;
    }
    if (!OpenDesign(QFileInfo(design).absoluteFilePath()))
        return 1;
    ListSource &list = ListSource::instance();
    if (TheDesign().ListLink.DataUsed && listPath.isEmpty() && !list.DataUsed)
        return 1; // the stored list could not be opened; the message said why
    if (!listPath.isEmpty()) {
        listUi.table = table;
        listUi.path = listPath;
        if (!list.wlOpenDataSource(
                QFileInfo(listPath).absoluteFilePath(), dbType ? *dbType : listKindForPath(listPath)))
            return 1;
    }

    LabelSheet &sheet = TheDesign().Sheet;
    const int perPage = sheet.Cols * sheet.Rows;
    if (perPage <= 0) {
        printError(PrintText::noSheet());
        return 1;
    }
    if (start && (*start < 1 || *start > perPage))
        return usage(QStringLiteral("--start 는 1에서 ") + QString::number(perPage)
            + QStringLiteral(" 사이여야 합니다."));
    sheet.StartLabel = qint16(start ? *start : 1);

    PrintOptions &options = printOptions();
    const bool hasList = list.DataUsed;
    // Without a list the dialog starts at one page of labels.
    options.Copies = copies ? *copies : (hasList ? 1 : perPage);
    options.CopiesPerLabel = hasList && perLabel;
    options.VerticalWay = vertical;
    options.UsePrintCount = useCount;
    options.RangePrint = !rangeText.isEmpty();
    options.RangeStart = qint32(rangeStart);
    options.RangeEnd = qint32(rangeEnd);
    options.NewPageEachRecord = newPage;
    options.KeepPrinterSettings = false;
    if (!marginsText.isEmpty())
        options.MarginsOverride = margins;

    PrintJobResult result;
    if (png) {
        // The page count needs the number of records; printing walks them anyway and
        // needs no count first (print counts only ever apply to own lists).
        CountPrintTotal(options);
        const qint64 R
            = options.RangePrint ? qint64(options.RangeEnd) - options.RangeStart + 1 : options.PrintTotal;
        const qint64 pages = hasList ? PreviewPageCount(sheet.StartLabel, options.Copies, perPage, R,
                                 options.NewPageEachRecord, options.CopiesPerLabel)
                                     : 1;
        if (*page < 1) {
            printError(PrintText::pageTooSmall());
            return 1;
        }
        if (*page > pages) {
            printError(PrintText::pageTooLarge());
            return 1;
        }
        QImage picture;
        result = RenderPreviewPage(&picture, TheDesign(), options, *page, 1.0, dpi ? *dpi : 96);
        // The page picture marks a picture it could not draw; a script learns it here.
        if (result.pictureProblemCount > 0)
            printError(PrintText::pictureProblems(
                result.pictureProblems, result.pictureProblemCount - result.pictureProblems.size()));
        if (result.ok()) {
            WholeFile file(output);
            const bool saved = file.open() && picture.save(&file, "PNG") && file.commit();
            if (!saved) {
                // The file's own reason (a full disk, a folder that cannot be written);
                // the encoder's failure has none.
                file.cancel();
                printError(
                    PrintText::outputFailed(file.failed() ? file.errorString()
                                                          : QStringLiteral("그림 파일을 쓸 수 없습니다: ")
                                + QFileInfo(output).absoluteFilePath()));
                return 1;
            }
            result.pages = 1;
        }
    } else if (pdf) {
        PdfPrintTarget target(output);
        result = wlPrintPrinter(target);
    } else {
        if (!selectPrinter(printer)) {
            printError(PrintText::noPrinter() + QStringLiteral("\n(") + printer + QLatin1Char(')'));
            return 1;
        }
        barcodeEngine().setPrinterResolution(currentPrinter().resolution());
        PrinterPrintTarget target(currentPrinter());
        result = wlPrintPrinter(target);
    }
    if (!result.ok())
        return 1;
    out << "pages: " << result.pages << " labels: " << result.labels << '\n';
    return 0;
}
