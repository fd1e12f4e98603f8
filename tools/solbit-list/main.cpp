// solbit-list COMMAND LIST [--table T] [--dbtype N] [--where "COND"] [--sort FIELD [--desc]] ...
//   export ... -o OUT.adb|OUT.mdb|OUT.csv|OUT.txt [--table-name NAME]    prints "records: N"
//   zipfill ... --address FIELD --zip FIELD [--replace] [--not-found TEXT] [--no-keep]
//               [--halfwidth]                 prints "found: F failed: M"
//   fullwidth ... --zip FIELD                 prints "converted: N"
//   print ... [--fields F1,F2,...] [--landscape] [--margins T,B,L,R] [--pages A-B]
//             [--selected] (-o OUT.pdf | --printer NAME)   prints "pages: P records: R"
// The list manager's commands for scripts: the list is opened as the program opens it,
// its records taken with the condition and order given, and the command runs the same
// code as the window. Exit 0 on success; on failure the message on standard error and
// 1 (the list or the command failed) or 2 (wrong arguments, a condition or sort field
// the engine refuses).
#include "listdata/listlinks.h"
#include "listdata/listsource.h"
#include "listmanager/listcommand.h"
#include "listmanager/listexport.h"
#include "listmanager/listmanagersession.h"
#include "listmanager/listprint.h"
#include "print/printerdevice.h"
#include "print/printtexts.h"
#include "print/printtarget.h"
#include "postal/zipbatch.h"
#include "postal/zipwiz.h"
#include "shell/appfolder.h"
#include "shell/message.h"

#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QGuiApplication>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace {

void printError(const QString &text)
{
    printCommandLineError(text);
}

int usage(const QString &problem = QString())
{
    if (!problem.isEmpty())
        printError(QStringLiteral("solbit-list: ") + problem);
    printError(QStringLiteral(
        "사용법: solbit-list 명령 목록 [--table 테이블] [--dbtype N] [--where \"조건\"]\n"
        "                   [--sort 필드 [--desc]] ...\n"
        "명령:\n"
        "  export 목록 ... -o 출력.adb|출력.mdb|출력.csv|출력.txt [--table-name 테이블]\n"
        "                 레코드를 새 파일로 내보냄 (records: N); --table-name 은 .mdb 의\n"
        "                 테이블 이름 (없으면 DATA1)\n"
        "  zipfill 목록 ... --address 주소필드 --zip 우편번호필드 [--replace] [--not-found 글]\n"
        "                  [--no-keep] [--halfwidth]      주소로 우편번호를 채움 (found: F failed: M)\n"
        "  fullwidth 목록 ... --zip 우편번호필드          우편번호를 전각 문자로 바꿈 (converted: N)\n"
        "  print 목록 ... [--fields 필드1,필드2,...] [--landscape] [--margins 위,아래,왼쪽,오른쪽]\n"
        "               [--pages 시작-끝] [--selected] (-o 출력.pdf | --printer 프린터)\n"
        "                 리스트 인쇄: 레코드를 표로 인쇄 (pages: P records: R)\n"
        "조건은 필터와 같은 꼴입니다: [성명] LIKE '김*' OR [우편번호] >= '500'"));
    return 2;
}

// The arguments every command takes, and the ones of its own that are left over.
struct Arguments
{
    ListRequest list;
    QString output;
    QStringList rest; // options the common part does not know, in order
};

// Reads LIST and the common options; a command then reads its own from rest.
std::optional<Arguments> parseCommon(const QStringList &args, QString *problem)
{
    Arguments a;
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        auto value = [&](QString *target) {
            if (i + 1 >= args.size()) {
                *problem = QStringLiteral("값이 없습니다: ") + arg;
                return false;
            }
            *target = args.at(++i);
            return true;
        };
        if (arg == QLatin1String("--table")) {
            if (!value(&a.list.table))
                return std::nullopt;
        } else if (arg == QLatin1String("--dbtype")) {
            QString text;
            if (!value(&text))
                return std::nullopt;
            bool ok = false;
            const int n = text.toInt(&ok);
            if (!ok || n < 0) {
                *problem = QStringLiteral("--dbtype 은 0 이상의 수입니다: ") + text;
                return std::nullopt;
            }
            a.list.dbType = n;
        } else if (arg == QLatin1String("--where")) {
            if (!value(&a.list.where))
                return std::nullopt;
        } else if (arg == QLatin1String("--sort")) {
            if (!value(&a.list.sort))
                return std::nullopt;
        } else if (arg == QLatin1String("--desc")) {
            a.list.descending = true;
        } else if (arg == QLatin1String("-o") || arg == QLatin1String("--output")) {
            if (!value(&a.output))
                return std::nullopt;
        } else if (arg.startsWith(QLatin1Char('-')) || !a.list.list.isEmpty()) {
            a.rest << arg;
        } else {
            a.list.list = arg;
        }
    }
    if (a.list.list.isEmpty()) {
        *problem = QStringLiteral("목록 파일을 적어 주세요.");
        return std::nullopt;
    }
    return a;
}

// Opens the list with its condition and order; the messages went out on failure.
ListRecords openRecords(const Arguments &a)
{
    // Answers the list's questions for as long as the list stays open.
    static CommandLineListUi ui;
    if (!QFileInfo::exists(a.list.list)) {
        printError(QStringLiteral("목록 파일을 찾을 수 없습니다: ") + a.list.list);
        ListRecords failed;
        failed.failure = 1;
        return failed;
    }
    ListRecords records = openListRecords(a.list, &ui);
    if (records.failure == 2)
        printError(records.error.description);
    return records;
}

int runExport(const Arguments &a)
{
    std::optional<QString> table;
    for (int i = 0; i < a.rest.size(); ++i) {
        if (a.rest.at(i) != QLatin1String("--table-name"))
            return usage(QStringLiteral("알 수 없는 인자입니다: ") + a.rest.at(i));
        if (i + 1 >= a.rest.size())
            return usage(QStringLiteral("값이 없습니다: --table-name"));
        table = a.rest.at(++i);
    }
    if (a.output.isEmpty())
        return usage(QStringLiteral("-o 출력 파일을 적어 주세요."));
    const int kind = ListExport::kindForPath(a.output);
    if (kind < 0)
        return usage(QStringLiteral("출력 파일은 .adb, .mdb, .csv 또는 .txt 이어야 합니다."));
    if (table && kind != int(ListExport::Kind::Access))
        return usage(QStringLiteral("--table-name 은 .mdb 출력에만 씁니다."));

    const ListRecords records = openRecords(a);
    if (!records.records)
        return records.failure ? records.failure : 1;
    const ListSource &list = ListSource::instance();
    if (ListExport::isListFile(a.output, list.DataDBPath, list.DataTblName)) {
        printError(QStringLiteral("내보낼 파일이 읽는 목록과 같은 파일입니다: ") + a.output);
        return 2;
    }
    const ListExport::Result result = ListExport::exportRecords(*records.records, a.output,
        ListExport::Kind(kind), {}, table.value_or(ListExport::defaultAccessTable()));
    if (!result.ok()) {
        printError(result.error.description);
        // A table name the engine does not take is a wrong argument (the writer looks at
        // it before the list's field names).
        const bool badTable = table
            && (result.error.description == DbError::make(DbErr::InvalidName, *table).description
                || result.error.description == DbError::make(DbErr::TableExists, *table).description);
        return badTable ? 2 : 1;
    }
    QTextStream(stdout) << "records: " << result.records << '\n';
    return 0;
}

// The options of a command of its own, read from what the common part left over.
// Returns false with problem set on anything it does not know.
bool takeOwnOptions(const QStringList &rest, const QStringList &flags, const QStringList &valued,
    QHash<QString, QString> *out, QString *problem)
{
    for (int i = 0; i < rest.size(); ++i) {
        const QString &arg = rest.at(i);
        if (flags.contains(arg)) {
            out->insert(arg, QString());
        } else if (valued.contains(arg)) {
            if (i + 1 >= rest.size()) {
                *problem = QStringLiteral("값이 없습니다: ") + arg;
                return false;
            }
            out->insert(arg, rest.at(++i));
        } else {
            *problem = QStringLiteral("알 수 없는 인자입니다: ") + arg;
            return false;
        }
    }
    return true;
}

// The postal-code book of the program folder, or a message why there is none.
bool findZipBook(ZipWiz *zip)
{
    const QString book = appPath(QStringLiteral("/System/ZIP.MDB"));
    if (!QFileInfo::exists(book)) {
        printError(QStringLiteral("우편번호 데이타베이스를 찾을 수 없습니다: ") + book);
        return false;
    }
    zip->setDBPath(book);
    return true;
}

// The batch fill of the list manager's tools menu, with its options from the command
// line; every changed record is written to the list as it goes.
int runZipFill(const Arguments &a)
{
    QHash<QString, QString> own;
    QString problem;
    if (!takeOwnOptions(a.rest, {QStringLiteral("--replace"), QStringLiteral("--no-keep"), QStringLiteral("--halfwidth")},
            {QStringLiteral("--address"), QStringLiteral("--zip"), QStringLiteral("--not-found")}, &own, &problem))
        return usage(problem);
    if (!a.output.isEmpty())
        return usage(QStringLiteral("zipfill 은 목록 자체를 고칩니다 (-o 없음)."));
    BatchFindOptions options;
    options.addressField = own.value(QStringLiteral("--address"));
    options.zipField = own.value(QStringLiteral("--zip"));
    if (options.addressField.isEmpty() || options.zipField.isEmpty())
        return usage(QStringLiteral("--address 주소필드와 --zip 우편번호필드를 적어 주세요."));
    options.replace = own.contains(QStringLiteral("--replace"));
    options.keepWhenNotFound = !own.contains(QStringLiteral("--no-keep"));
    options.fullWidth = !own.contains(QStringLiteral("--halfwidth"));
    if (own.contains(QStringLiteral("--not-found")))
        options.notFoundText = own.value(QStringLiteral("--not-found"));

    ZipWiz zip;
    if (!findZipBook(&zip))
        return 1;
    const ListRecords records = openRecords(a);
    if (!records.records)
        return records.failure ? records.failure : 1;
    const BatchFindResult result
        = zip.BatchFind(records.records.get(), options, {}, ListSource::instance().database());
    if (!result.started)
        return 1; // the batch said why
    const QString unsaved = unsavedRecordsText(result.unsaved, result.error);
    if (!unsaved.isEmpty())
        printError(unsaved);
    else if (result.stopped && !result.error.description.isEmpty())
        printError(result.error.description);
    QTextStream(stdout) << "found: " << result.found << " failed: " << result.failed << '\n';
    return result.unsaved > 0 || result.stopped ? 1 : 0;
}

// "우편번호를 전각문자로..." of the tools menu: the codes of one field in full width.
int runFullWidth(const Arguments &a)
{
    QHash<QString, QString> own;
    QString problem;
    if (!takeOwnOptions(a.rest, {}, {QStringLiteral("--zip")}, &own, &problem))
        return usage(problem);
    const QString field = own.value(QStringLiteral("--zip"));
    if (field.isEmpty())
        return usage(QStringLiteral("--zip 우편번호필드를 적어 주세요."));
    if (!a.output.isEmpty())
        return usage(QStringLiteral("fullwidth 는 목록 자체를 고칩니다 (-o 없음)."));
    const ListRecords records = openRecords(a);
    if (!records.records)
        return records.failure ? records.failure : 1;
    const FullWidthResult result
        = ConvertZipFieldToFullWidth(records.records.get(), field, {}, ListSource::instance().database());
    if (!result.started)
        return 1;
    const QString unsaved = unsavedRecordsText(result.unsaved, result.error);
    if (!unsaved.isEmpty())
        printError(unsaved);
    QTextStream(stdout) << "converted: " << result.converted << '\n';
    return result.unsaved > 0 ? 1 : 0;
}

// The table of "리스트 인쇄" without a grid: the fields named (or every field but the
// internal ones), each as wide as the grid would make it for the first records (between
// six digits and 90 mm), in the grid's 9-point font and row height.
ListPrintTable commandLineTable(Recordset &records, const QStringList &fields)
{
    ListPrintTable table;
    table.font = QFont(QStringLiteral("굴림"), 9);
    const QFontMetricsF metrics(table.font);
    constexpr double twipsPerPixel = 15; // the grid's 96-dpi pixels
    table.rowHeight = std::round((metrics.height() + 6) * twipsPerPixel);
    const double narrowest = metrics.horizontalAdvance(QStringLiteral("000000")) + 8;
    const double widest = 90 * 1440 / 25.4 / twipsPerPixel;
    QList<double> widths;
    for (const QString &field : fields)
        widths << std::max(narrowest, metrics.horizontalAdvance(field) + 12);
    const QByteArray start = records.bookmark();
    int seen = 0;
    for (bool more = records.moveFirst() && records.hasCurrent(); more && seen < 200;
         more = records.moveNext() && records.hasCurrent(), ++seen) {
        for (int i = 0; i < fields.size(); ++i) {
            QString text = records.value(fields.at(i)).toString();
            text.replace(QLatin1Char('\n'), QLatin1Char(' '));
            widths[i] = std::max(widths[i], metrics.horizontalAdvance(text.left(200)) + 12);
        }
    }
    if (!start.isEmpty())
        records.setBookmark(start);
    records.moveFirst();
    for (int i = 0; i < fields.size(); ++i)
        table.columns << ListPrintColumn {fields.at(i), fields.at(i), std::min(widths.at(i), widest) * twipsPerPixel};
    return table;
}

// "리스트 인쇄" of the list manager: the records as a ruled table, into a PDF or on a
// printer, with the dialog's choices given as options.
int runPrint(const Arguments &a)
{
    QHash<QString, QString> own;
    QString problem;
    if (!takeOwnOptions(a.rest, {QStringLiteral("--landscape"), QStringLiteral("--selected")},
            {QStringLiteral("--fields"), QStringLiteral("--margins"), QStringLiteral("--pages"),
                QStringLiteral("--printer")},
            &own, &problem))
        return usage(problem);
    const QString printer = own.value(QStringLiteral("--printer"));
    if (a.output.isEmpty() == printer.isEmpty())
        return usage(QStringLiteral("-o 출력.pdf 또는 --printer 프린터 가운데 하나를 적어 주세요."));
    if (!a.output.isEmpty() && !a.output.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        return usage(QStringLiteral("출력 파일은 .pdf 이어야 합니다."));

    ListPrintOptions options;
    options.landscape = own.contains(QStringLiteral("--landscape"));
    if (own.contains(QStringLiteral("--margins"))) {
        const QStringList parts = own.value(QStringLiteral("--margins")).split(QLatin1Char(','));
        double values[4] = {};
        bool ok = parts.size() == 4;
        for (int i = 0; ok && i < 4; ++i)
            values[i] = parts.at(i).trimmed().toDouble(&ok);
        if (!ok)
            return usage(QStringLiteral("--margins 는 위,아래,왼쪽,오른쪽 (mm) 네 수입니다."));
        options.top = values[0];
        options.bottom = values[1];
        options.left = values[2];
        options.right = values[3];
    }
    if (own.contains(QStringLiteral("--pages"))) {
        const QStringList parts = own.value(QStringLiteral("--pages")).split(QLatin1Char('-'));
        bool ok = parts.size() <= 2;
        const qint64 from = ok ? parts.at(0).trimmed().toLongLong(&ok) : 0;
        qint64 to = 0;
        if (ok && parts.size() == 2 && !parts.at(1).trimmed().isEmpty())
            to = parts.at(1).trimmed().toLongLong(&ok);
        else if (ok && parts.size() == 1)
            to = from;
        if (!ok || from < 1 || (to != 0 && to < from))
            return usage(QStringLiteral("--pages 는 시작-끝 쪽입니다 (예: 2-5, 3, 4-)."));
        options.pageRange = true;
        options.fromPage = from;
        options.toPage = to;
    }
    options.selectedOnly = own.contains(QStringLiteral("--selected"));

    const ListRecords records = openRecords(a);
    if (!records.records)
        return records.failure ? records.failure : 1;
    Recordset &rs = *records.records;
    const ListSource &list = ListSource::instance();
    options.footer = list.DataDBPath + QStringLiteral(" | ") + list.DataTblName;
    options.selectionField = ListManagerSession::selectionFieldOf(list.DBType, &rs);

    QStringList fields;
    if (own.contains(QStringLiteral("--fields"))) {
        for (const QString &name : own.value(QStringLiteral("--fields")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const int index = rs.fieldIndex(name.trimmed());
            if (index < 0) {
                printError(QStringLiteral("목록에 없는 필드입니다: ") + name.trimmed());
                return 2;
            }
            fields << rs.fieldNames().at(index);
        }
    } else {
        for (const QString &name : rs.fieldNames())
            if (!ListSource::isInternalField(name))
                fields << name;
    }
    if (fields.isEmpty())
        return usage(QStringLiteral("인쇄할 필드가 없습니다."));
    const ListPrintTable table = commandLineTable(rs, fields);

    ListPrintResult result;
    if (!printer.isEmpty()) {
        if (!selectPrinter(printer)) {
            printError(PrintText::noPrinter() + QStringLiteral("\n(") + printer + QLatin1Char(')'));
            return 1;
        }
        PrinterPrintTarget target(currentPrinter());
        result = RunListPrint(rs, target, table, options);
    } else {
        PdfPrintTarget target(a.output);
        result = RunListPrint(rs, target, table, options);
    }
    if (!result.ok()) {
        printError(result.message);
        return result.status == ListPrintResult::Status::BadRange
                || result.status == ListPrintResult::Status::BadMargins
            ? 2
            : 1;
    }
    // The columns that did not fit were cut at the right margin, as the dialog warns.
    ListPrintOptions layoutOptions = options;
    const ListPrintLayout layout = layoutListPage(pdfListPrintDevice(options.landscape), table, layoutOptions);
    if (layout.cut && printer.isEmpty())
        printError(QStringLiteral("일부 필드가 오른쪽 여백을 넘어 잘렸습니다."));
    QTextStream(stdout) << "pages: " << result.pages << " records: " << result.records << '\n';
    return 0;
}

struct Command
{
    const char *name;
    int (*run)(const Arguments &);
};

// One entry per command.
const Command kCommands[] = {
    {"export", runExport},
    {"zipfill", runZipFill},
    {"fullwidth", runFullWidth},
    {"print", runPrint},
};

} // namespace

int main(int argc, char **argv)
{
    // A terminal tool works without a screen.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Scripts read our messages and the summary line, not Qt's notes about the session.
    if (!std::getenv("SOLBIT_LIST_VERBOSE")) {
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
            if (type == QtCriticalMsg || type == QtFatalMsg)
                printError(text);
        });
    }
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.constFirst() == QLatin1String("-h")
        || args.constFirst() == QLatin1String("--help"))
        return usage();
    const Command *command = nullptr;
    for (const Command &c : kCommands)
        if (args.constFirst() == QLatin1String(c.name))
            command = &c;
    if (!command)
        return usage(QStringLiteral("알 수 없는 명령입니다: ") + args.constFirst());
    QString problem;
    const std::optional<Arguments> parsed = parseCommon(args.mid(1), &problem);
    if (!parsed)
        return usage(problem);

    // The list's messages go to standard error; its questions get their default answer.
    setMessageHandler([](const Message &m) {
        printError(m.text);
        return defaultAnswer(m);
    });
    initAppFolder();
    installListSource();
    return command->run(*parsed);
}
