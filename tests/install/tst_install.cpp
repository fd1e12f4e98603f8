// The installed program: `cmake --install` into a scratch prefix, the tools run from its
// bin/ with the current folder elsewhere and write nothing under the prefix, the desktop
// files pass their validators, designs and lists are recognised by the MIME database,
// and the Debian package holds all of it.
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {
// The macro has to expand to a string literal, because QStringLiteral builds its data at compile
// time. Both the install step and cpack take the build tree from here.
const QString BuildDir = QStringLiteral(SOLBIT_BUILD_DIR);
const QString AppId = QStringLiteral("kr.solbit.Solbit");

// What one child process left behind. The -1 stays in place when the program could not be started,
// so a check for exitCode 0 also catches a tool that is not installed.
struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs a program to its end and collects its output. The arguments go as a list with no shell
// between, so paths with spaces need no quoting. An empty folder leaves the child in the test's
// own working directory.
Run run(const QString &program, const QStringList &args, const QString &folder = QString(),
    const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment(), int timeoutMs = 300000)
{
    QProcess p;
    p.setProcessEnvironment(env);
    if (!folder.isEmpty())
        p.setWorkingDirectory(folder);
    p.start(program, args);
    Run r;
    if (!p.waitForStarted(20000)) {
        // The reason goes into err because the callers print out and err together when a check
        // fails; the message then names the program that did not start.
        r.err = program + QStringLiteral(": ") + p.errorString();
        return r;
    }
    p.waitForFinished(timeoutMs);
    // An exit code means something after a normal exit; a child that crashed is reported as -1, so
    // it cannot pass for a success.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Every entry under folder with its size, permissions and content hash: two manifests
// differ when anything was added, removed or changed.
QStringList manifest(const QString &folder)
{
    QStringList lines;
    // Hidden entries are listed too, otherwise a dot file dropped by a tool would go unnoticed.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        // The modification time is part of the line, so a file rewritten with the same bytes still
        // shows up as a difference. Paths are relative to folder.
        QString line = QDir(folder).relativeFilePath(path) + QLatin1Char(' ')
            + QString::number(info.size()) + QLatin1Char(' ') + QString::number(int(info.permissions()), 16)
            + QLatin1Char(' ') + QString::number(info.lastModified().toMSecsSinceEpoch());
        if (info.isFile() && !info.isSymLink()) {
            QFile f(path);
            // A file that cannot be opened keeps its line without a hash and is still compared by
            // size, permissions and time.
            if (f.open(QIODevice::ReadOnly)) {
                QCryptographicHash hash(QCryptographicHash::Sha256);
                hash.addData(&f);
                line += QLatin1Char(' ') + QString::fromLatin1(hash.result().toHex());
            }
        }
        lines << line;
    }
    // The iterator promises no order, so the lines are sorted to make two manifests of the same
    // tree equal.
    lines.sort();
    return lines;
}

// The environment of a user who never ran the program, with their folders in home.
QProcessEnvironment userEnvironment(const QString &home)
{
    // Starts from the real environment, so PATH and the like still work, and then moves the
    // personal folders into home. The offscreen platform lets the Qt programs run without a
    // display.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Creates home as well, being its parent. The data, config and cache folders are left out on
    // purpose of the first run, which has to make what it needs.
    QDir().mkpath(home + QStringLiteral("/run"));
    // A runtime folder must belong to its user with access for nobody else (0700); Qt complains
    // about one with wider permissions.
    QFile::setPermissions(home + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return env;
}
} // namespace

// Qt Test runs the slots in the order they are declared, after initTestCase has installed the
// program. The tests share that one prefix and read from it, while their own output goes to
// separate folders beside it under m_root.
class TstInstall : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void installedLayout();
    void toolsRunFromInstalledBin();
    void desktopFilesPassValidators();
    void fileTypes_data();
    void fileTypes();
    void debianPackage();

private:
    // Holds the prefix and all scratch folders of the tests; it is removed together with this
    // object.
    QTemporaryDir m_root;
    QString m_prefix;
};

void TstInstall::initTestCase()
{
    // Without a valid folder the path would be empty and the prefix would become "/prefix" at the
    // root of the system. A failure here also keeps the other tests from running.
    QVERIFY(m_root.isValid());
    m_prefix = m_root.path() + QStringLiteral("/prefix");
    // The prefix is given at install time, so the one the build was configured with stays
    // untouched.
    const Run r = run(QStringLiteral("cmake"), {QStringLiteral("--install"), BuildDir, QStringLiteral("--prefix"), m_prefix});
    QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
}

void TstInstall::installedLayout()
{
    const QStringList programs {QStringLiteral("solbit"), QStringLiteral("solbit-print"),
        QStringLiteral("solbit-zip"), QStringLiteral("solbit-scan")};
    // The name is the failure message, so the output tells which program is absent or lacks its
    // execute permission.
    for (const QString &name : programs)
        QVERIFY2(QFileInfo(m_prefix + QStringLiteral("/bin/") + name).isExecutable(), qPrintable(name));
    const QStringList files {
        QStringLiteral("share/solbit/System/WL.MDB"),
        QStringLiteral("share/solbit/System/ZIP.MDB"),
        QStringLiteral("share/solbit/Data/sample-labels.ald"),
        QStringLiteral("share/solbit/Data/sample-addresses.adb"),
        QStringLiteral("share/solbit/help/index.html"),
        QStringLiteral("share/applications/") + AppId + QStringLiteral(".desktop"),
        QStringLiteral("share/metainfo/") + AppId + QStringLiteral(".metainfo.xml"),
        QStringLiteral("share/mime/packages/") + AppId + QStringLiteral(".xml"),
        QStringLiteral("share/icons/hicolor/scalable/apps/") + AppId + QStringLiteral(".svg"),
        QStringLiteral("share/icons/hicolor/48x48/apps/") + AppId + QStringLiteral(".png"),
        QStringLiteral("share/icons/hicolor/256x256/apps/") + AppId + QStringLiteral(".png"),
        QStringLiteral("share/icons/hicolor/scalable/mimetypes/application-x-solbit-design.svg"),
        QStringLiteral("share/icons/hicolor/32x32/mimetypes/application-x-solbit-list.png"),
    };
    for (const QString &file : files)
        QVERIFY2(QFileInfo(m_prefix + QLatin1Char('/') + file).isFile(), qPrintable(file));
    // Nothing of the build tree's own leftovers: no user data, no settings.
    QVERIFY(!QFileInfo::exists(m_prefix + QStringLiteral("/share/solbit/Data/new.ald")));
    // entryList sorts by name, which gives bin before share. A further top-level folder, say lib
    // or etc, fails the comparison.
    QCOMPARE(QDir(m_prefix).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
        QStringList({QStringLiteral("bin"), QStringLiteral("share")}));
}

void TstInstall::toolsRunFromInstalledBin()
{
    // Has to be taken before the first tool runs, since the last line of this test compares
    // against it.
    const QStringList before = manifest(m_prefix);
    const QString home = m_root.path() + QStringLiteral("/home");
    const QString elsewhere = m_root.path() + QStringLiteral("/elsewhere");
    // The folder must exist before it can serve as a child's working directory; otherwise the
    // process does not start.
    QVERIFY(QDir().mkpath(elsewhere));
    const QProcessEnvironment env = userEnvironment(home);
    const QString bin = m_prefix + QStringLiteral("/bin/");

    // The installed sample, read where it was installed.
    Run r = run(bin + QStringLiteral("solbit-print"),
        {m_prefix + QStringLiteral("/share/solbit/Data/sample-labels.ald"), QStringLiteral("-o"),
            QStringLiteral("installed.pdf")},
        elsewhere, env);
    QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
    QVERIFY2(r.out.contains(QStringLiteral("pages: ")), qPrintable(r.out));
    QVERIFY(QFileInfo(elsewhere + QStringLiteral("/installed.pdf")).size() > 1000);

    // The first run filled the user's program folder; its copy of the sample finds the
    // list that came with it.
    const QString user = home + QStringLiteral("/.local/share/solbit");
    QVERIFY(QFileInfo(user + QStringLiteral("/System/WL.MDB")).isFile());
    QVERIFY(QFileInfo(user + QStringLiteral("/System/ZIP.MDB")).isWritable());
    QVERIFY2(!QFileInfo::exists(user + QStringLiteral("/help")), "the guide is read where it was installed");
    // The same environment is used again, so this second run meets a user folder that is already
    // filled. The relative output name lands in elsewhere, as in the first run.
    r = run(bin + QStringLiteral("solbit-print"),
        {user + QStringLiteral("/Data/sample-labels.ald"), QStringLiteral("-o"), QStringLiteral("user.pdf")},
        elsewhere, env);
    QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));

    r = run(bin + QStringLiteral("solbit-zip"), {QStringLiteral("서울")}, elsewhere, env);
    QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
    QVERIFY(r.out.count(QLatin1Char('\n')) > 10);

    // Comes after all three tool runs, so a change made by one of them under the prefix is caught
    // here.
    QCOMPARE(manifest(m_prefix), before);
}

void TstInstall::desktopFilesPassValidators()
{
    const QString share = m_prefix + QStringLiteral("/share/");
    // Both the exit code and the printed text are looked at; a plain warning does not fail the
    // check.
    Run r = run(QStringLiteral("desktop-file-validate"), {share + QStringLiteral("applications/") + AppId + QStringLiteral(".desktop")});
    QVERIFY2(r.exitCode == 0 && !r.out.contains(QStringLiteral("error")), qPrintable(r.out + r.err));
    // With --no-net the validator does not try the links in the file, so the result does not
    // depend on a connection.
    r = run(QStringLiteral("appstreamcli"),
        {QStringLiteral("validate"), QStringLiteral("--no-net"), share + QStringLiteral("metainfo/") + AppId + QStringLiteral(".metainfo.xml")});
    QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
    // The MIME file compiles into a MIME database (update-mime-database refuses a file that
    // breaks its schema); compiled in a copy, so nothing is written under the prefix.
    const QString mime = m_root.path() + QStringLiteral("/mimecheck/mime");
    // update-mime-database expects its sources in a packages folder below the folder it is given.
    QVERIFY(QDir().mkpath(mime + QStringLiteral("/packages")));
    QVERIFY(QFile::copy(share + QStringLiteral("mime/packages/") + AppId + QStringLiteral(".xml"),
        mime + QStringLiteral("/packages/") + AppId + QStringLiteral(".xml")));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The data folder is the parent of mime, here mimecheck. The tool warns when its target is
    // outside the search path, and the check below wants an empty err.
    env.insert(QStringLiteral("XDG_DATA_DIRS"), QFileInfo(mime).path());
    r = run(QStringLiteral("update-mime-database"), {mime}, QString(), env);
    QVERIFY2(r.exitCode == 0 && r.err.isEmpty(), qPrintable(r.out + r.err));
    // The tool writes one file for each type, named after it, so these two prove that both types
    // were defined.
    QVERIFY(QFileInfo(mime + QStringLiteral("/application/x-solbit-design.xml")).isFile());
    QVERIFY(QFileInfo(mime + QStringLiteral("/application/x-solbit-list.xml")).isFile());
}

// The source gives the content and name gives the file name it is tested under. That way one
// installed sample can stand under a Korean name with a space and under an upper-case extension.
void TstInstall::fileTypes_data()
{
    QTest::addColumn<QString>("source"); // a file of the install, or inline text after "text:"
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::newRow("design") << QStringLiteral("share/solbit/Data/sample-labels.ald") << QStringLiteral("주소 라벨.ald")
                            << QStringLiteral("application/x-solbit-design");
    QTest::newRow("design upper case") << QStringLiteral("share/solbit/Data/sample-labels.ald")
                                       << QStringLiteral("LABEL.ALD") << QStringLiteral("application/x-solbit-design");
    QTest::newRow("list") << QStringLiteral("share/solbit/Data/sample-addresses.adb") << QStringLiteral("주소록.adb")
                          << QStringLiteral("application/x-solbit-list");
    // An Ada body shares the extension: it is not a list.
    QTest::newRow("ada body") << QStringLiteral("text:with Ada.Text_IO;\nprocedure Hello is\nbegin\n   null;\nend Hello;\n")
                              << QStringLiteral("hello.adb") << QStringLiteral("text/x-adasrc");
}

void TstInstall::fileTypes()
{
    QFETCH(QString, source);
    QFETCH(QString, name);
    QFETCH(QString, type);
    // The system's MIME database with ours added, as the package's trigger leaves it.
    const QString mime = m_root.path() + QStringLiteral("/mimedb/mime");
    // The first row builds the database and later rows find mime.cache and reuse it. Building it
    // on demand also lets a single row be run alone.
    if (!QFileInfo(mime + QStringLiteral("/mime.cache")).isFile()) {
        QVERIFY(QDir().mkpath(mime + QStringLiteral("/packages")));
        // The system's own definitions are needed beside ours: the Ada type that competes for the
        // .adb extension comes from them.
        for (const QString &from : {QStringLiteral("/usr/share/mime/packages/freedesktop.org.xml"),
                 m_prefix + QStringLiteral("/share/mime/packages/") + AppId + QStringLiteral(".xml")})
            QVERIFY2(QFile::copy(from, mime + QStringLiteral("/packages/") + QFileInfo(from).fileName()), qPrintable(from));
        const Run r = run(QStringLiteral("update-mime-database"), {mime});
        QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
    }
    const QString folder = m_root.path() + QStringLiteral("/typed");
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QLatin1Char('/') + name;
    // QFile::copy refuses to overwrite, so a file left under this name has to go first.
    QFile::remove(path);
    if (source.startsWith(QLatin1String("text:"))) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Drops the five characters of "text:" and writes the rest as the file's content.
        f.write(source.mid(5).toUtf8());
    } else {
        QVERIFY(QFile::copy(m_prefix + QLatin1Char('/') + source, path));
    }
    // The lookup runs in a child with only this database (QMimeDatabase reads the
    // folders once per process).
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Replaces the system's data folders by the compiled database. The home folder set next does
    // not exist, so the tester's own file associations cannot change the answer.
    env.insert(QStringLiteral("XDG_DATA_DIRS"), QFileInfo(mime).path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_root.path() + QStringLiteral("/nohome"));
    // Starts this same test program again; main sees --mime-of and prints the type. trimmed takes
    // off the newline it adds.
    const Run r = run(QCoreApplication::applicationFilePath(), {QStringLiteral("--mime-of"), path}, QString(), env);
    QCOMPARE(r.out.trimmed(), type);
}

void TstInstall::debianPackage()
{
#ifdef SOLBIT_SANITIZE_BUILD
    QSKIP("the package is made from the normal build");
#endif
    if (QStandardPaths::findExecutable(QStringLiteral("dpkg-shlibdeps")).isEmpty())
        QFAIL("dpkg-shlibdeps is missing (package dpkg-dev, tools/install-deps.sh)");
    const QString out = m_root.path() + QStringLiteral("/package");
    // The package is written to the scratch folder with -B. The limit is 800 seconds instead of
    // the usual 300.
    Run r = run(QStringLiteral("cpack"),
        {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"), BuildDir + QStringLiteral("/CPackConfig.cmake"),
            QStringLiteral("-B"), out},
        BuildDir, QProcessEnvironment::systemEnvironment(), 800000);
    QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
    const QStringList debs = QDir(out).entryList({QStringLiteral("solbit_*.deb")}, QDir::Files);
    // Exactly one package must match, which also makes first() below valid.
    QCOMPARE(debs.size(), 1);
    const QString deb = out + QLatin1Char('/') + debs.first();

    // Lists the package's content; the paths start with "./", as the names below do.
    r = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), deb});
    QCOMPARE(r.exitCode, 0);
    for (const QString &file : {QStringLiteral("./usr/bin/solbit"), QStringLiteral("./usr/bin/solbit-print"),
             QStringLiteral("./usr/bin/solbit-scan"), QStringLiteral("./usr/share/solbit/System/ZIP.MDB"),
             QStringLiteral("./usr/share/applications/kr.solbit.Solbit.desktop"),
             QStringLiteral("./usr/share/mime/packages/kr.solbit.Solbit.xml")})
        QVERIFY2(r.out.contains(file), qPrintable(file));
    QVERIFY2(!r.out.contains(QStringLiteral("/usr/local")), "everything lives under /usr");

    // Prints the two fields as text. The dependencies are looked for as parts of that text, so
    // version conditions do not matter, and "libznt"-style endings such as a library number after
    // libzint are accepted.
    r = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb, QStringLiteral("Package"), QStringLiteral("Depends")});
    QCOMPARE(r.exitCode, 0);
    // Found by dpkg-shlibdeps from the programs, and the ones named by hand.
    for (const QString &dependency : {QStringLiteral("libqt6widgets6"), QStringLiteral("libsqlite3-0"),
             QStringLiteral("libmdb3"), QStringLiteral("libzint"), QStringLiteral("qt6-qpa-plugins"),
             QStringLiteral("fonts-nanum")})
        QVERIFY2(r.out.contains(dependency), qPrintable(dependency + QStringLiteral(" in ") + r.out));
}

// Written out instead of using a QTEST macro because the program has two modes, and the child mode
// must be handled before Qt Test reads the arguments.
int main(int argc, char **argv)
{
    // Child mode of fileTypes: the MIME type of one file, by name and content.
    if (argc == 3 && qstrcmp(argv[1], "--mime-of") == 0) {
        QCoreApplication app(argc, argv);
        std::printf("%s\n", qPrintable(QMimeDatabase().mimeTypeForFile(QString::fromLocal8Bit(argv[2])).name()));
        return 0;
    }
    QCoreApplication app(argc, argv);
    TstInstall test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_install.moc"
