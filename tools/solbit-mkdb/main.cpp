// Builds the system databases from the data files:
//   solbit-mkdb presets label-presets.csv WL.MDB
//   solbit-mkdb zip zip.csv ZIP.MDB
#include "postal/zipdatabase.h"
#include "sheets/presetdatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

// Checks the command word and the two paths, hands them to the matching builder, and reports the
// row count and elapsed time on standard output, or the builder's error on standard error with
// exit code 1.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QTextStream err(stderr);
    QTextStream out(stdout);
    // The size test comes first so that args[0] is never read from an empty list.
    if (args.size() != 3 || (args[0] != QLatin1String("presets") && args[0] != QLatin1String("zip"))) {
        err << "사용법: solbit-mkdb presets|zip 입력.csv 출력.mdb\n";
        return 2;
    }
    QElapsedTimer timer;
    timer.start();
    QString error;
    int rows = 0;
    // The check above lets only two words through, so anything other than "presets" here is "zip".
    const bool ok = args[0] == QLatin1String("presets") ? BuildPresetDatabase(args[1], args[2], &error, &rows)
                                                        : BuildZipDatabase(args[1], args[2], &error, &rows);
    if (!ok) {
        err << error << '\n';
        return 1;
    }
    out << args[2] << ": " << rows << "행, " << timer.elapsed() << " ms\n";
    return 0;
}
