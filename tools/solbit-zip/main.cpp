// solbit-zip [--db PATH] TEXT...
// Looks up a postal code or an address in ZIP.MDB and prints the entries one a line.
// Exit code: 0 something found, 1 nothing found, 2 error (no database, or a damaged one:
// what was found before the damage is printed).
#include "postal/zipwiz.h"
#include "shell/appfolder.h"
#include "shell/message.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QString db;
    const int at = args.indexOf(QStringLiteral("--db"));
    if (at >= 0) {
        if (at + 1 >= args.size()) {
            err << "--db 다음에 우편번호 데이타베이스 경로를 적어 주세요.\n";
            return 2;
        }
        db = args.at(at + 1);
        args.remove(at, 2);
    } else {
        // The program's own book: the build tree, a portable copy, or the user's folder
        // of an installed copy.
        initAppFolder();
        db = appPath(QStringLiteral("/System/ZIP.MDB"));
    }
    if (args.isEmpty()) {
        err << "사용법: solbit-zip [--db ZIP.MDB] 주소 또는 우편번호\n";
        return 2;
    }
    // Messages are printed, not shown: this is a terminal program.
    setMessageHandler([&err](const Message &m) {
        err << m.text << '\n';
        err.flush();
        return defaultAnswer(m);
    });
    ZipWiz zip;
    zip.setDBPath(db);
    if (!QFileInfo::exists(db)) {
        zip.Find(args.join(QLatin1Char(' ')));
        return 2;
    }
    zip.Find(args.join(QLatin1Char(' ')));
    for (int i = 0; i < zip.ListCount(); ++i)
        out << zip.List(i) << '\n';
    if (zip.lastError())
        return 2;
    return zip.ListCount() > 0 ? 0 : 1;
}
