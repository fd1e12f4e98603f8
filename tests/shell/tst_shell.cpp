/*
 * Tests the start-up side of a Qt label program with QtTest, from choosing the first window to the
 * complete start-up sequence. main either acts as a small child process that tries the single-copy
 * lock, or creates a temporary root folder, publishes it through environmentRoot and starts the
 * isolated runner. initTestCase then clears the stored settings and puts the two database files
 * into the user's program folder, which the start-up tests rely on. The tests share process-wide
 * state such as RecentFiles, BarcodeTypes, the program folder and the active main window, so a
 * test sets what it depends on, and cleanup closes the windows afterwards. Messages are caught by
 * a MessageSink, so that no modal box waits for a user.
 */
#include "../common/isolatedmain.h"
#include "shell/activemainwindow.h"
#include "shell/appfolder.h"
#include "shell/barcodetypelist.h"
#include "shell/barcodetypes.h"
#include "shell/commandline.h"
#include "shell/fonts.h"
#include "shell/frmabout.h"
#include "shell/frmsplash.h"
#include "shell/message.h"
#include "shell/program.h"
#include "shell/qttranslations.h"
#include "shell/recentfiles.h"
#include "shell/recentfilesmenu.h"
#include "shell/settings.h"
#include "shell/singleinstance.h"
#include "shell/startup.h"
#include "shell/systemfolders.h"
#include "shell/webpage.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cmath>

namespace {
// Every run gets private settings, data and runtime folders (set before Qt starts).
QTemporaryDir *environmentRoot = nullptr;

// Needs environmentRoot to be set, which main does just before it starts the tests. In the
// lock-child mode the pointer stays null, so nothing there may call this.
QString envRoot()
{
    return environmentRoot->path();
}

// Creates missing parent folders first and replaces an existing file. The result is false when the
// file cannot be opened for writing.
bool makeFile(const QString &path, const QByteArray &content = {})
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(content);
    return true;
}

// Builds a folder from entries "d:relative" (folder) and "f:relative" (file).
void buildLayout(const QString &root, const QStringList &entries)
{
    for (const QString &entry : entries) {
        // Cuts off the two-character type prefix: "f:System/WL.MDB" leaves "System/WL.MDB", which
        // is then placed below root.
        const QString rel = entry.mid(2);
        if (entry.startsWith(QLatin1String("d:")))
            QDir().mkpath(root + QLatin1Char('/') + rel);
        else
            makeFile(root + QLatin1Char('/') + rel);
    }
}

// Fills the slots from the front and stops at the shorter of the two lengths. {"/x.ald"} sets slot
// 0 and leaves the others at their default, while entries beyond RecentFileCount are dropped.
RecentFileList listFrom(const QStringList &entries)
{
    RecentFileList list;
    for (int i = 0; i < RecentFileCount && i < entries.size(); ++i)
        list[i] = entries[i];
    return list;
}

QStringList entriesOf(const RecentFileList &list)
{
    return QStringList(list.begin(), list.end());
}

// Empties the store that the settings code under test uses. The sync writes the change out at
// once, so that a QSettings object opened later starts from the empty state.
void clearSettings()
{
    QSettings store(QStringLiteral("Solbit"), QStringLiteral("Solbit"));
    store.clear();
    store.sync();
}

// Brings the process back to having no windows. The splash goes first through its own function,
// then whatever top-level widgets are left, and last the record of the active main window, which
// would otherwise carry over into the next test.
void closeAllWindows()
{
    CloseSplash();
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows)
        w->close();
    // Deletion through deleteLater normally waits for an event loop. Delivering those events here
    // destroys the closed windows now, before another test can find them through topLevelWidgets
    // or splashWindow.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setActiveMainWindow(nullptr);
}
} // namespace

// QtTest runs the private slots in the order of their declaration. A slot whose name ends in _data
// supplies the rows for the slot without that ending, which then runs once for each row.
// initTestCase runs once before the tests, and cleanup runs after each test function and after
// each data row.
class TstShell : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void commandLineChoice_data();
    void commandLineChoice();
    void commandLineFromArgs();

    void addRecentFile_data();
    void addRecentFile();
    void recentFileCaption_data();
    void recentFileCaption();
    void recentFilesMenu();
    void recentFilesLoadSave();

    void settingsDefaults();
    void settingsStoredText();

    void checkSystemFolders_data();
    void checkSystemFolders();
    void appFolderChoice();
    void appFolderFirstStartFill();
    void appPathIgnoresCase();

    void barcodeTypes_data();
    void barcodeTypes();
    void barcodeTypeList();

    void secondCopyInChildProcess();
    void secondCopyRefused();
    void secondCopyPassesFile_data();
    void secondCopyPassesFile();

    void openWebPageOneArgument();
    void openWebPageWithoutOpenerIsSilent();

    void messageSinkAnswers();
    void qtDialogsSpeakKorean();
    void fontSubstitutions_data();
    void fontSubstitutions();

    void splashLayout_data();
    void splashLayout();
    void splashStatus();
    void splashCloses_data();
    void splashCloses();
    void aboutBox();

    void startupOpensWindow_data();
    void startupOpensWindow();
    void startupMissingSystemEnds();
    void startupWithoutWindowWaitsForSplash();
    void programWithoutDisplay();

private:
    QString m_appFolder; // a complete program folder for start-up tests
};

void TstShell::initTestCase()
{
    // Tests open and close windows again and again. With the default setting, closing the last
    // visible one could ask the application to quit in the middle of the run.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    clearSettings();
    m_appFolder = userAppFolder();
    // Stops the run unless the user's program folder lies below the temporary root. Without this
    // check the next step, and the tests that rename files there, could touch a real user's data.
    QVERIFY2(m_appFolder.startsWith(envRoot()), qPrintable(m_appFolder));
    // Start-up ends with exit code 1 when one of these files is missing, so both must be in place
    // before the start-up tests run. startupMissingSystemEnds moves ZIP.MDB away for a moment and
    // puts it back.
    buildLayout(m_appFolder, {QStringLiteral("f:System/WL.MDB"), QStringLiteral("f:System/ZIP.MDB")});
}

// A failed QCOMPARE or QVERIFY returns from the test at once, so closing windows at the end of a
// test would be skipped. This slot runs even then.
void TstShell::cleanup()
{
    closeAllWindows();
}

// ---- command line ----------------------------------------------------------------

void TstShell::commandLineChoice_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<int>("window");
    // The enum values travel through the data table as int, and the test casts the function's
    // result in the same way before comparing.
    const int designer = int(StartWindow::Designer);
    const int lists = int(StartWindow::ListManager);
    const int none = int(StartWindow::None);
    QTest::newRow("empty") << QString() << designer;
    // The switches must match exactly, including case: "/Label" opens the designer, while "/label"
    // and "/LABEL" open nothing. Blanks count as well, as the "no trimming" and "leading blank"
    // rows show.
    QTest::newRow("/Label") << "/Label" << designer;
    QTest::newRow("/label is not /Label") << "/label" << none;
    QTest::newRow("/LABEL") << "/LABEL" << none;
    QTest::newRow("/Data") << "/Data" << lists;
    QTest::newRow("/data") << "/data" << none;
    // Text of two or three characters is expected to open the designer whatever it says. From four
    // characters on the ending matters: ".ald" is enough on its own, while "abcd" matches nothing.
    QTest::newRow("two letters") << "ab" << designer;
    QTest::newRow("three letters") << "abc" << designer;
    QTest::newRow("four letters") << "abcd" << none;
    QTest::newRow(".ald alone") << ".ald" << designer;
    QTest::newRow("x.ald") << "x.ald" << designer;
    // File endings ignore case, unlike the switches.
    QTest::newRow("X.ALD") << "/home/u/X.ALD" << designer;
    QTest::newRow("mixed case .AlD") << "라벨.AlD" << designer;
    QTest::newRow("x.adb") << "x.adb" << lists;
    QTest::newRow("X.ADB") << "/home/u/주소록.ADB" << lists;
    // Quotes are not removed, so this text ends in a quote instead of in .ald and matches nothing.
    QTest::newRow("quotes kept") << "\"x.ald\"" << none;
    QTest::newRow("no trimming") << "/Label " << none;
    QTest::newRow("leading blank") << " /Data" << none;
    QTest::newRow("other file") << "notes.txt" << none;
    // The command line is taken as one name and not split at blanks, which fits the way
    // commandLineFromArguments joins its arguments.
    QTest::newRow("name with blanks") << "my label.ald" << designer;
}

void TstShell::commandLineChoice()
{
    QFETCH(QString, commandLine);
    QFETCH(int, window);
    QCOMPARE(int(ChooseStartWindow(commandLine)), window);
}

void TstShell::commandLineFromArgs()
{
    // The first argument, the program's own name, is left out, so starting without arguments gives
    // an empty command line.
    QCOMPARE(commandLineFromArguments({QStringLiteral("solbit")}), QString());
    QCOMPARE(commandLineFromArguments({QStringLiteral("solbit"), QStringLiteral("/home/u/my label.ald")}),
        QStringLiteral("/home/u/my label.ald"));
    // The remaining arguments are joined with one blank. A file name that the shell has split into
    // "a" and "b.ald" thus arrives whole as "a b.ald".
    QCOMPARE(
        commandLineFromArguments({QStringLiteral("solbit"), QStringLiteral("a"), QStringLiteral("b.ald")}),
        QStringLiteral("a b.ald"));
}

// ---- recent files ----------------------------------------------------------------

void TstShell::addRecentFile_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("after");
    // Tells whether the menu refresher is expected to run, which should happen exactly once when
    // the list changes and not at all when it stays the same.
    QTest::addColumn<bool>("rebuilt");

    const QStringList abcd = {"/a.ald", "/b.ald", "/c.ald", "/d.ald"};
    // Opening the file that is already on top changes nothing, so the menu is not rebuilt either.
    QTest::newRow("already first") << abcd << "/a.ald" << abcd << false;
    // A known path moves to the front, the entries that stood above it slide down by one, and
    // those below keep their place. With /b.ald at index 1, just /a.ald moves.
    QTest::newRow("index 1") << abcd << "/b.ald" << QStringList {"/b.ald", "/a.ald", "/c.ald", "/d.ald"}
                             << true;
    QTest::newRow("index 2") << abcd << "/c.ald" << QStringList {"/c.ald", "/a.ald", "/b.ald", "/d.ald"}
                             << true;
    QTest::newRow("index 3") << abcd << "/d.ald" << QStringList {"/d.ald", "/a.ald", "/b.ald", "/c.ald"}
                             << true;
    // A path that is not in the list pushes the others down by one, and the last of the four,
    // /d.ald, falls out.
    QTest::newRow("fifth drops entry 3")
        << abcd << "/e.ald" << QStringList {"/e.ald", "/a.ald", "/b.ald", "/c.ald"} << true;
    // Paths are compared with case, so /A.ald counts as a new file and also costs the list its
    // last entry.
    QTest::newRow("case matters") << abcd << "/A.ald" << QStringList {"/A.ald", "/a.ald", "/b.ald", "/c.ald"}
                                  << true;
    QTest::newRow("into empty list") << QStringList {"", "", "", ""} << "/a.ald"
                                     << QStringList {"/a.ald", "", "", ""} << true;
    // The empty slots at the end stay where they are, and moving /b.ald up swaps just the two
    // filled ones.
    QTest::newRow("partly filled") << QStringList {"/a.ald", "/b.ald", "", ""} << "/b.ald"
                                   << QStringList {"/b.ald", "/a.ald", "", ""} << true;
}

void TstShell::addRecentFile()
{
    QFETCH(QStringList, before);
    QFETCH(QString, path);
    QFETCH(QStringList, after);
    QFETCH(bool, rebuilt);

    int rebuilds = 0;
    // The callback stands in for the real menu and counts how often AddRecentFile asks for a
    // rebuild.
    setRecentFilesMenuRefresher([&rebuilds] { ++rebuilds; });
    RecentFiles = listFrom(before);
    AddRecentFile(path);
    // The callback holds a reference to the local counter. It must be taken out before the
    // comparisons, because a failing one returns at once and would leave a callback pointing at a
    // dead variable.
    setRecentFilesMenuRefresher({});
    QCOMPARE(entriesOf(RecentFiles), after);
    QCOMPARE(rebuilds, rebuilt ? 1 : 0);
}

void TstShell::recentFileCaption_data()
{
    QTest::addColumn<QString>("appFolder"); // relative to a temporary folder
    QTest::addColumn<QString>("file"); // relative to the temporary folder
    QTest::addColumn<bool>("exists");
    // True when the caption is expected to be the bare file name. That takes an existing file
    // directly inside the USER folder of the program folder; other files show their full path.
    QTest::addColumn<bool>("bare");

    QTest::newRow("USER folder") << "app"
                                 << "app/USER/주소.ald" << true << true;
    QTest::newRow("missing file") << "app"
                                  << "app/USER/gone.ald" << false << false;
    QTest::newRow("below USER") << "app"
                                << "app/USER/sub/x.ald" << true << false;
    // The folder name USER is matched with its exact case here, unlike the lookups made through
    // appPath.
    QTest::newRow("user in lower case") << "app"
                                        << "app/user/x.ald" << true << false;
    QTest::newRow("Data folder") << "app"
                                 << "app/Data/x.ald" << true << false;
    // The program folder in these rows is a folder whose name is a drive letter with a colon.
    // Files in its USER folder exist and would otherwise get the short caption, yet the full path
    // is expected for A: and B:, with A: tried in lower case too.
    QTest::newRow("drive A:") << "A:"
                              << "A:/USER/x.ald" << true << false;
    QTest::newRow("drive a: lower case") << "a:"
                                         << "a:/USER/x.ald" << true << false;
    QTest::newRow("drive B:") << "B:"
                              << "B:/USER/x.ald" << true << false;
}

void TstShell::recentFileCaption()
{
    QFETCH(QString, appFolder);
    QFETCH(QString, file);
    QFETCH(bool, exists);
    QFETCH(bool, bare);

    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString path = tmp.path() + QLatin1Char('/') + file;
    if (exists)
        QVERIFY(makeFile(path));
    // The leading :: is needed because the test slot has the same name and hides the function
    // under test inside the class.
    const QString caption = ::recentFileCaption(path, tmp.path() + QLatin1Char('/') + appFolder);
    QCOMPARE(caption, bare ? QFileInfo(path).fileName() : path);
    // An unused slot in the list must give an empty caption and not the name of some folder.
    QCOMPARE(::recentFileCaption(QString(), tmp.path()), QString());
}

void TstShell::recentFilesMenu()
{
    QTemporaryDir tmp;
    // The captions depend on this folder: a file in its USER folder is shown by name alone, so it
    // has to be set before the menu is refreshed.
    setAppFolder(tmp.path());
    const QString inUser = tmp.path() + QStringLiteral("/USER/R&D 목록.ald");
    QVERIFY(makeFile(inUser));
    const QString missing = tmp.path() + QStringLiteral("/USER/없음.ald");

    QMenu menu;
    QAction *exitAction = menu.addAction(QStringLiteral("끝내기(&X)"));
    auto *recent = new RecentFilesMenu(&menu, exitAction, &menu);
    // Four file entries and a separator are inserted before the existing exit action, which makes
    // 4 + 1 + 1 = 6 and keeps exit at the end.
    QCOMPARE(menu.actions().size(), 6);
    QCOMPARE(menu.actions().last(), exitAction);

    // Gaps are put in on purpose. Slots 0 and 2 must be hidden without moving the others, slot 1
    // gets the short caption, and slot 3 keeps its full path because the file does not exist.
    RecentFiles = listFrom({QString(), inUser, QString(), missing});
    RefreshRecentFilesMenu();
    QCOMPARE(recent->mnuRecentFiles[0]->isVisible(), false);
    QCOMPARE(recent->mnuRecentFiles[1]->isVisible(), true);
    // Qt reads a single & in an action's text as the mark for a shortcut letter. It has to be
    // doubled for the user to see "R&D".
    QCOMPARE(recent->mnuRecentFiles[1]->text(), QStringLiteral("R&&D 목록.ald"));
    QCOMPARE(recent->mnuRecentFiles[2]->isVisible(), false);
    QCOMPARE(recent->mnuRecentFiles[3]->isVisible(), true);
    QCOMPARE(recent->mnuRecentFiles[3]->text(), missing);
    QVERIFY(recent->mnuRFilesSep->isVisible());

    QSignalSpy chosen(recent, &RecentFilesMenu::recentFileChosen);
    recent->mnuRecentFiles[3]->trigger();
    QCOMPARE(chosen.size(), 1);
    // The signal carries the slot number and not the path, so a receiver has to look the path up
    // in RecentFiles.
    QCOMPARE(chosen.at(0).at(0).toInt(), 3);

    // A newly opened file rebuilds the menu through AddRecentFile.
    AddRecentFile(missing + QStringLiteral("2"));
    QCOMPARE(recent->mnuRecentFiles[0]->text(), missing + QStringLiteral("2"));
    // The new path went to slot 0 and pushed the rest down by one, so the file from slot 1 is now
    // in slot 2 and the former slot 3 has dropped out.
    QCOMPARE(recent->mnuRecentFiles[2]->text(), QStringLiteral("R&&D 목록.ald"));

    // With no entries left, the separator has to go as well, or the menu would show a line that
    // divides nothing.
    RecentFiles = RecentFileList();
    RefreshRecentFilesMenu();
    for (QAction *entry : recent->mnuRecentFiles) {
        QVERIFY(!entry->isVisible());
        QVERIFY(entry->text().isEmpty());
    }
    QVERIFY(!recent->mnuRFilesSep->isVisible());

    // The menu object goes away while the global list and the refresh function live on. The
    // refresh that follows must not reach the deleted actions.
    delete recent;
    RecentFiles = listFrom({QStringLiteral("/x.ald")});
    RefreshRecentFilesMenu(); // no menu any more: nothing to do, nothing breaks
}

void TstShell::recentFilesLoadSave()
{
    clearSettings();
    RecentFiles
        = listFrom({QStringLiteral("/home/u/가.ald"), QString(), QStringLiteral("/c.ald"), QString()});
    SaveRecentFiles();
    // Empty slots need their key too. Otherwise a path saved earlier in slot 1 would survive and
    // come back at the next load.
    for (int i = 0; i < RecentFileCount; ++i)
        QVERIFY2(SettingsStore::contains(QStringLiteral("RecentFile"), QString::number(i)),
            "empty entries are written");
    QCOMPARE(SettingsStore::readText(QStringLiteral("RecentFile"), QStringLiteral("0")),
        QStringLiteral("/home/u/가.ald"));

    // The list is kept and then overwritten with four other paths, so that the comparison passes
    // only if loading replaces each slot, including slots 1 and 3, which must turn from "/x" and
    // "/z" into empty text.
    const RecentFileList saved = RecentFiles;
    RecentFiles = listFrom(
        {QStringLiteral("/other.ald"), QStringLiteral("/x"), QStringLiteral("/y"), QStringLiteral("/z")});
    LoadRecentFiles();
    QCOMPARE(entriesOf(RecentFiles), entriesOf(saved));

    clearSettings();
    // Loading from an empty store must clear the list as well and not leave the entries of the
    // previous load in it.
    LoadRecentFiles();
    QCOMPARE(entriesOf(RecentFiles), QStringList({QString(), QString(), QString(), QString()}));
}

// ---- settings --------------------------------------------------------------------

void TstShell::settingsDefaults()
{
    clearSettings();
    // The picture path has no fixed default. Without a stored value it falls back to the program
    // folder, which is therefore given a known value first.
    setAppFolder(QStringLiteral("/opt/solbit"));

    QCOMPARE(Setting::recentFile(0), QString());
    QCOMPARE(Setting::recentFile(3), QString());
    QCOMPARE(Setting::defaultFontName(), QStringLiteral("바탕체"));
    QCOMPARE(Setting::defaultFontSize(), 12);
    QCOMPARE(Setting::defaultFontStyle(), 0);
    QCOMPARE(Setting::defaultFontColor(), 0);
    QCOMPARE(Setting::topMargin(), 4.0);
    QCOMPARE(Setting::leftMargin(), 4.0);
    QCOMPARE(Setting::bottomMargin(), 0.0);
    QCOMPARE(Setting::rightMargin(), 0.0);
    QCOMPARE(Setting::printerErr(), false);
    QCOMPARE(Setting::picturePath(), QStringLiteral("/opt/solbit"));
    QCOMPARE(Setting::recentOpenFolder(), QString());
    // For the barcode settings the caller passes the default, and it comes back unchanged while
    // nothing is stored. settingsStoredText shows the other side: with "21" stored, a default of
    // 11 is ignored.
    QCOMPARE(Setting::barcodeStyle(11), 11);
    QCOMPARE(Setting::barcodeProperty(3), 3);
    QCOMPARE(Setting::barcodeFontName(QStringLiteral("굴림")), QStringLiteral("굴림"));
    QCOMPARE(Setting::barcodeFontSize(9), 9);
    QCOMPARE(Setting::dataFormMode(), QStringLiteral("0"));
    QCOMPARE(Setting::zipFieldName(), QString());

    // Reading never creates a key.
    QSettings store(QStringLiteral("Solbit"), QStringLiteral("Solbit"));
    QVERIFY(store.allKeys().isEmpty());
}

void TstShell::settingsStoredText()
{
    clearSettings();
    // Reads the stored text directly, past the conversions in Setting, and opens a new QSettings
    // each time. This pins down the stored form itself; a round trip through Setting alone would
    // not notice if writing and reading changed together.
    auto raw = [](const char *key) {
        QSettings store(QStringLiteral("Solbit"), QStringLiteral("Solbit"));
        return store.value(QLatin1String(key)).toString();
    };

    Setting::setTopMargin(4.5);
    Setting::setLeftMargin(-1.25);
    Setting::setDefaultFontSize(14);
    Setting::setDefaultFontColor(16777215);
    // The style is a set of bits stored as one decimal number: 2 | 8 is 10, so the text is "10".
    Setting::setDefaultFontStyle(2 | 8);
    Setting::setPrinterErr(true);
    Setting::setDefaultFontName(QStringLiteral("굴림체"));
    Setting::setDataFormMode(QStringLiteral("1"));
    QCOMPARE(raw("print/topmargin"), QStringLiteral("4.5"));
    QCOMPARE(raw("print/leftmargin"), QStringLiteral("-1.25"));
    QCOMPARE(raw("View/DFontSize"), QStringLiteral("14"));
    QCOMPARE(raw("View/DFontColor"), QStringLiteral("16777215"));
    QCOMPARE(raw("View/DFontStyle"), QStringLiteral("10"));
    // Truth values are stored as the words "True" and "False", not as 1 and 0 or in lower case.
    QCOMPARE(raw("print/PrinterErr"), QStringLiteral("True"));
    QCOMPARE(Setting::topMargin(), 4.5);
    QCOMPARE(Setting::leftMargin(), -1.25);
    QCOMPARE(Setting::defaultFontColor(), 16777215);
    QCOMPARE(Setting::printerErr(), true);
    QCOMPARE(Setting::defaultFontName(), QStringLiteral("굴림체"));
    QCOMPARE(Setting::dataFormMode(), QStringLiteral("1"));
    Setting::setPrinterErr(false);
    QCOMPARE(raw("print/PrinterErr"), QStringLiteral("False"));

    // Values that do not read as numbers give the default; whole numbers round to even.
    SettingsStore::writeText(QStringLiteral("View"), QStringLiteral("DFontSize"), QStringLiteral("큰 글씨"));
    QCOMPARE(Setting::defaultFontSize(), 12);
    SettingsStore::writeText(QStringLiteral("View"), QStringLiteral("DFontSize"), QStringLiteral("10.5"));
    // 10.5 lies exactly between 10 and 11 and goes to the even neighbour 10. Rounding halves
    // upwards would give 11.
    QCOMPARE(Setting::defaultFontSize(), 10);
    SettingsStore::writeText(QStringLiteral("print"), QStringLiteral("topmargin"), QString());
    // Empty text counts as not being a number, so the default of 4.0 applies and not 0.
    QCOMPARE(Setting::topMargin(), 4.0);
    SettingsStore::writeText(QStringLiteral("BarCode"), QStringLiteral("Style"), QStringLiteral("21"));
    QCOMPARE(Setting::barcodeStyle(11), 21);
}

// ---- folders ---------------------------------------------------------------------

void TstShell::checkSystemFolders_data()
{
    // The entries use the notation of buildLayout, "d:" for a folder and "f:" for a file.
    QTest::addColumn<QStringList>("layout");
    QTest::addColumn<bool>("ok");

    QTest::newRow("complete") << QStringList {"f:System/WL.MDB", "f:System/ZIP.MDB"} << true;
    // The names must be found whatever their case, even on a file system that tells upper and
    // lower case apart.
    QTest::newRow("lower case names") << QStringList {"f:system/wl.mdb", "f:system/zip.mdb"} << true;
    QTest::newRow("data folder in lower case")
        << QStringList {"d:data", "f:SYSTEM/Wl.Mdb", "f:SYSTEM/zip.MDB"} << true;
    QTest::newRow("no System folder") << QStringList {"d:Data"} << false;
    QTest::newRow("ZIP.MDB missing, WL.MDB present") << QStringList {"f:System/WL.MDB"} << false;
    QTest::newRow("WL.MDB missing") << QStringList {"f:System/ZIP.MDB"} << false;
    // The right name is not enough: System has to be a folder, and in the next row WL.MDB has to
    // be a file.
    QTest::newRow("System is a file") << QStringList {"f:System"} << false;
    QTest::newRow("WL.MDB is a folder") << QStringList {"d:System/WL.MDB", "f:System/ZIP.MDB"} << false;
}

void TstShell::checkSystemFolders()
{
    QFETCH(QStringList, layout);
    QFETCH(bool, ok);

    QTemporaryDir tmp;
    buildLayout(tmp.path(), layout);

    // The splash is shown first so that the observer has something to look at when the error
    // message appears.
    ShowSplash();
    // Starts as true, so the last check of this test fails if the observer never runs.
    bool splashVisibleAtMessage = true;
    MessageSink sink;
    sink.setObserver(
        [&](const Message &) { splashVisibleAtMessage = splashWindow() && splashWindow()->isVisible(); });

    QCOMPARE(CheckSystemFolders(tmp.path() + QLatin1Char('/')), ok);
    // The path went in with a trailing slash and is kept without it, so that parts beginning with
    // a slash can be appended directly.
    QCOMPARE(AppFolder(), tmp.path());

    // The data folder exists afterwards, once, whatever its case.
    const QStringList dataFolders = QDir(tmp.path()).entryList({QStringLiteral("data")}, QDir::Dirs);
    QCOMPARE(dataFolders.size(), 1);

    if (ok) {
        QCOMPARE(sink.count(), 0);
        return;
    }
    QCOMPARE(sink.count(), 1);
    const Message &m = sink.last();
    QCOMPARE(m.icon, MessageIcon::Critical);
    QCOMPARE(m.title, QStringLiteral("프로그램 오류"));
    QCOMPARE(m.text,
        QStringLiteral("               솔빛 시스템 디렉토리에 문제가 있습니다.\r\n"
                       "솔빛 시스템 디렉토리가 존재하지 않거나 시스텀파일이 존재하지 않습니다.."));
    // The 15 leading blanks belong to the message text and must not be trimmed.
    QVERIFY(m.text.startsWith(QString(15, QLatin1Char(' ')) + QStringLiteral("솔빛")));
    QVERIFY(m.systemModal);
    QVERIFY2(!splashVisibleAtMessage, "the splash is hidden before the message");
}

void TstShell::appFolderChoice()
{
    QTemporaryDir tmp;
    const QString exe = tmp.path() + QStringLiteral("/bin");
    const QString user = tmp.path() + QStringLiteral("/user/Solbit");
    QDir().mkpath(exe);

    // The folder of the executable holds no System folder yet, so the user's folder is chosen, and
    // it is created on the way.
    QCOMPARE(computeAppFolder(exe, user, QString()), user);
    QVERIFY(QFileInfo(user).isDir());

    // A System folder beside the executable, in whatever case, makes that folder the program
    // folder and puts it before the user's.
    QDir().mkpath(exe + QStringLiteral("/system"));
    QCOMPARE(computeAppFolder(exe + QLatin1Char('/'), user, QString()), exe);
    // The root folder becomes empty text, so that appending "/System" gives "/System" and not
    // "//System".
    QCOMPARE(withoutTrailingSeparator(QStringLiteral("/")), QString());
}

void TstShell::appFolderFirstStartFill()
{
    QTemporaryDir tmp;
    const QString installed = tmp.path() + QStringLiteral("/share/solbit");
    const QString user = tmp.path() + QStringLiteral("/home/Solbit");
    QVERIFY(makeFile(installed + QStringLiteral("/System/WL.MDB"), "presets"));
    QVERIFY(makeFile(installed + QStringLiteral("/System/ZIP.MDB"), "zip"));
    QVERIFY(makeFile(installed + QStringLiteral("/label.html"), "manual"));
    // Makes the installed file read-only. Qt's file copy carries permissions over, so the copy
    // would be read-only as well unless write access is added afterwards, which the open for
    // reading and writing below checks.
    QFile::setPermissions(installed + QStringLiteral("/System/ZIP.MDB"), QFile::ReadOwner | QFile::ReadOther);
    // Something the user already has stays as it is.
    QVERIFY(makeFile(user + QStringLiteral("/label.html"), "mine"));

    QCOMPARE(computeAppFolder(tmp.path() + QStringLiteral("/bin"), user, installed), user);
    QCOMPARE(checkSystemFolderLayout(user), SystemFolderCheck::Ok);
    QFile zip(user + QStringLiteral("/System/ZIP.MDB"));
    QVERIFY2(zip.open(QIODevice::ReadWrite), "the postal-code book is writable");
    QCOMPARE(zip.readAll(), QByteArray("zip"));
    QFile manual(user + QStringLiteral("/label.html"));
    QVERIFY(manual.open(QIODevice::ReadOnly));
    QCOMPARE(manual.readAll(), QByteArray("mine"));

    // Later starts copy nothing again, even what the user removed on purpose.
    QVERIFY(QFile::remove(user + QStringLiteral("/System/ZIP.MDB")));
    QCOMPARE(computeAppFolder(tmp.path() + QStringLiteral("/bin"), user, installed), user);
    // NoZipMdb shows that the removed file was not brought back although the installed folder
    // still has it.
    QCOMPARE(checkSystemFolderLayout(user), SystemFolderCheck::NoZipMdb);
}

void TstShell::appPathIgnoresCase()
{
    QTemporaryDir tmp;
    buildLayout(tmp.path(), {QStringLiteral("f:system/wl.mdb"), QStringLiteral("d:USER")});
    setAppFolder(tmp.path());
    // Parts of the path that exist take the spelling found on disk.
    QCOMPARE(appPath(QStringLiteral("/System/WL.MDB")), tmp.path() + QStringLiteral("/system/wl.mdb"));
    // From the first part that does not exist, the text is kept as given. Here System becomes
    // "system", while the missing ZIP.MDB keeps its capitals.
    QCOMPARE(appPath(QStringLiteral("/System/ZIP.MDB")), tmp.path() + QStringLiteral("/system/ZIP.MDB"));
    // The same rule with two missing parts: "user" is found as USER, and "new/x.ald" is appended
    // unchanged, which suits files about to be created.
    QCOMPARE(appPath(QStringLiteral("/user/new/x.ald")), tmp.path() + QStringLiteral("/USER/new/x.ald"));
}

// ---- barcode types ---------------------------------------------------------------

void TstShell::barcodeTypes_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("checkChars");
    QTest::addColumn<int>("mainLength");
    QTest::addColumn<int>("addOnLength");
    QTest::addColumn<bool>("anyChars");
    // One expected entry of the barcode table, with the fields in the order of the columns above
    // except for the index, which comes from the position in the array.
    struct Row
    {
        const char *name;
        int check, main, addOn;
        bool any;
    };
    // The position in this array is the index into BarcodeTypes, so the order of the rows is part
    // of what is tested.
    const Row rows[] = {
        {"CODE 39", 1, 0, 0, true},
        {"2 of 5", 0, 0, 0, false},
        {"Interleaved 2 of 5", -1, 0, 0, false},
        {"Codabar", 0, 0, 0, false},
        {"CODE 93", -2, 0, 0, false},
        {"UPC-A", 1, 12, 0, false},
        {"UPC-A + 2", 1, 12, 2, false},
        {"UPC-A + 5", 1, 12, 5, false},
        {"UPC-E", 1, 7, 0, false},
        {"UPC-E + 2", 1, 7, 2, false},
        {"UPC-E + 5", 1, 7, 5, false},
        {"EAN-13", 1, 13, 0, false},
        {"EAN-13 + 2", 1, 13, 2, false},
        {"EAN-13 + 5", 1, 13, 5, false},
        {"EAN-8", 1, 8, 0, false},
        {"EAN-8 + 2", 1, 8, 2, false},
        {"EAN-8 + 5", 1, 8, 5, false},
        {"EAN-128 A", 0, 0, 0, false},
        {"EAN-128 B", 0, 0, 0, false},
        {"EAN-128 C", 0, 0, 0, false},
        {"POSTNET", 0, 0, 0, false},
        {"CODE-128 A", 0, 0, 0, true},
        {"CODE-128 B", 0, 0, 0, true},
        {"CODE-128 C", 0, 0, 0, true},
    };
    // Ties this list to the real table: changing the number of barcode types breaks the build
    // until the expected rows are brought into line.
    static_assert(std::size(rows) == BarcodeTypeCount);
    for (int i = 0; i < int(std::size(rows)); ++i) {
        // The index in front of the name makes a failing row easy to find in the table.
        QTest::addRow("%d %s", i, rows[i].name) << i << QString::fromLatin1(rows[i].name) << rows[i].check
                                                << rows[i].main << rows[i].addOn << rows[i].any;
    }
}

void TstShell::barcodeTypes()
{
    QFETCH(int, index);
    QFETCH(QString, name);
    QFETCH(int, checkChars);
    QFETCH(int, mainLength);
    QFETCH(int, addOnLength);
    QFETCH(bool, anyChars);

    // The table is emptied for each row, so that values left by an earlier call cannot hide a
    // field that InitBarcodeTypes does not set.
    BarcodeTypes = {};
    InitBarcodeTypes();
    const BarcodeType &type = BarcodeTypes[index];
    QCOMPARE(type.Name, name);
    // QCOMPARE wants the same type on both sides, so the numeric fields are converted to int
    // before they are compared.
    QCOMPARE(int(type.CheckChars), checkChars);
    QCOMPARE(int(type.MainLength), mainLength);
    QCOMPARE(int(type.AddOnLength), addOnLength);
    QCOMPARE(type.AnyChars, anyChars);
}

void TstShell::barcodeTypeList()
{
    InitBarcodeTypes();
    QComboBox list;
    // These two entries must be gone after filling, otherwise the count would be two higher. The
    // position in the list then equals the index into BarcodeTypes.
    list.addItems({QStringLiteral("old 1"), QStringLiteral("old 2")});
    FillBarcodeTypeList(&list);
    QCOMPARE(list.count(), BarcodeTypeCount);
    for (int i = 0; i < BarcodeTypeCount; ++i)
        QCOMPARE(list.itemText(i), BarcodeTypes[i].Name);
}

// ---- single copy -----------------------------------------------------------------

void TstShell::secondCopyInChildProcess()
{
    // Starts this same test program again with the switch that main checks first, and gives back
    // its exit code: 0 for a free lock, 3 for a held one, and -1 when the child does not finish
    // within 20 seconds.
    auto childLock = [] {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--lock-child")});
        if (!child.waitForFinished(20000))
            return -1;
        return child.exitCode();
    };

    {
        // The inner block sets the lifetime of the lock: its destructor must release it before the
        // second child is started. The next tests use two objects in one process, so this is the
        // one that shows the lock working between processes.
        SingleInstance running;
        QVERIFY(running.tryLock());
        QCOMPARE(childLock(), 3); // refused while this copy runs
    }
    QCOMPARE(childLock(), 0); // free again once it ended
}

void TstShell::secondCopyRefused()
{
    SingleInstance running;
    QVERIFY(running.tryLock());
    QSignalSpy forward(&running, &SingleInstance::activationRequested);

    MessageSink sink;
    SingleInstance second;
    // Starts at -1, so that the later 0 can only have been written by RunStartup.
    int exitCode = -1;
    QCOMPARE(RunStartup(second, QStringLiteral("/Label"), &exitCode), StartupResult::Quit);
    QCOMPARE(exitCode, 0);
    QCOMPARE(sink.count(), 1);
    QCOMPARE(sink.last().icon, MessageIcon::Warning);
    QCOMPARE(sink.last().title, QStringLiteral("솔빛"));
    QCOMPARE(sink.last().text, QStringLiteral("이미 솔빛이 실행되고 있습니다."));
    // The lock is checked before the splash appears, so a refused copy shows nothing but the
    // message.
    QVERIFY2(!splashWindow(), "no window is shown");
    QVERIFY(!ActiveMainWindow());
    // The request has to travel to the object that holds the lock and be read there, which needs
    // the event loop. The macro keeps that loop running until the signal arrives or its time is
    // up.
    QTRY_COMPARE(forward.size(), 1); // the running copy is asked to come forward
}

void TstShell::secondCopyPassesFile_data()
{
    QTest::addColumn<QString>("commandLine");
    // True when the second copy hands the file over without a message. The other rows are not
    // label or list files, so they are refused as in the test before.
    QTest::addColumn<bool>("passed");
    QTest::newRow("design, relative") << QStringLiteral("labels/주소 라벨.ald") << true;
    QTest::newRow("list, upper case") << QStringLiteral("/tmp/LIST.ADB") << true;
    QTest::newRow("/Data") << QStringLiteral("/Data") << false;
    QTest::newRow("other text") << QStringLiteral("/tmp/notes.txt") << false;
}

void TstShell::secondCopyPassesFile()
{
    QFETCH(QString, commandLine);
    QFETCH(bool, passed);
    SingleInstance running;
    QVERIFY(running.tryLock());
    QSignalSpy opened(&running, &SingleInstance::openRequested);
    QSignalSpy forward(&running, &SingleInstance::activationRequested);

    MessageSink sink;
    SingleInstance second;
    int exitCode = -1;
    QCOMPARE(RunStartup(second, commandLine, &exitCode), StartupResult::Quit);
    QCOMPARE(exitCode, 0);
    QVERIFY(!ActiveMainWindow());
    if (passed) {
        QTRY_COMPARE(opened.size(), 1);
        // The second copy may have been started in another folder than the running one, so a
        // relative path has to be made absolute before it is sent.
        QCOMPARE(opened.first().first().toString(), QFileInfo(commandLine).absoluteFilePath());
        QCOMPARE(sink.count(), 0); // handed over, not refused
        QCOMPARE(forward.size(), 0);
    } else {
        QCOMPARE(sink.count(), 1);
        QCOMPARE(sink.last().text, QStringLiteral("이미 솔빛이 실행되고 있습니다."));
        QTRY_COMPARE(forward.size(), 1);
        QCOMPARE(opened.size(), 0);
    }
    // A relative path or a second line never reaches the running copy as a file.
    QVERIFY(!second.passFileToRunningCopy(QStringLiteral("relative.ald")));
    QVERIFY(!second.passFileToRunningCopy(QStringLiteral("/tmp/a.ald\nopen /tmp/b.ald")));
    // Gives a wrongly sent message time to arrive. Counting straight away would pass even if one
    // were still on its way.
    QTest::qWait(50);
    QCOMPARE(opened.size(), passed ? 1 : 0);
}

// ---- web page --------------------------------------------------------------------

void TstShell::openWebPageOneArgument()
{
    QTemporaryDir bin;
    const QString record = bin.path() + QStringLiteral("/args");
    const QString script = bin.path() + QLatin1Char('/') + webPageOpener();
    // A small script takes the place of the real opener. It writes the number of its arguments and
    // then one argument per line into a temporary file, and renames that file at the end, so the
    // record does not appear under its final name half written.
    QVERIFY(makeFile(script,
        QStringLiteral("#!/bin/sh\n"
                       "printf '%s\\n' \"$#\" > '%1.tmp'\n"
                       "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '%1.tmp'; done\n"
                       "mv '%1.tmp' '%1'\n")
            .arg(record)
            .toUtf8()));
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const QByteArray oldPath = qgetenv("PATH");
    // The folder with the script goes in front of the search path, so it is found before an
    // installed opener of the same name.
    qputenv("PATH", bin.path().toLocal8Bit() + ':' + oldPath);
    // Blanks, quotes, a semicolon and command substitutions are all in one address. If a shell
    // took it apart, the argument count or the text would differ.
    const QString address = QStringLiteral("https://example.org/a b?q=\"솔빛\";rm -rf x&y=$(id)`id`'");
    MessageSink sink;
    OpenWebPage(address);
    // The search path is restored before the checks, because a failing check returns at once and
    // would leave later tests with the changed one.
    qputenv("PATH", oldPath);

    // The opener is a process of its own and may still be running when OpenWebPage returns, so the
    // test waits up to 10 seconds for the finished record.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(record), 10000);
    QFile f(record);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The first line is the argument count, so exactly one argument arrived, and the second is the
    // address with no character changed.
    QCOMPARE(lines, QStringList({QStringLiteral("1"), address}));
    QCOMPARE(sink.count(), 0);
}

void TstShell::openWebPageWithoutOpenerIsSilent()
{
    QTemporaryDir empty;
    const QByteArray oldPath = qgetenv("PATH");
    // The search path now holds just an empty folder, so no opener can be found, and the call is
    // expected to give up without a message.
    qputenv("PATH", empty.path().toLocal8Bit());
    MessageSink sink;
    OpenWebPage(QStringLiteral("https://example.org"));
    qputenv("PATH", oldPath);
    QCOMPARE(sink.count(), 0);
}

// ---- message helper, fonts -------------------------------------------------------

// Qt's own dialogs and buttons are Korean like the program's texts.
void TstShell::qtDialogsSpeakKorean()
{
    // Comes before the button box is built, so that its buttons already get the Korean texts when
    // they are created.
    QVERIFY(installQtTranslations());
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Open);
    QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("취소"));
    QCOMPARE(box.button(QDialogButtonBox::Open)->text(), QStringLiteral("열기"));
}

void TstShell::messageSinkAnswers()
{
    MessageSink outer;
    {
        // While it exists, the inner sink receives the messages. The block ends its life, so that
        // the message after it can show who receives them then.
        MessageSink inner;
        // A queued answer serves one message. The first call returns Cancel, and the second
        // already falls back to its default button.
        inner.queueAnswer(MessageButton::Cancel);
        QCOMPARE(showMessage(MessageIcon::Question, QStringLiteral("파일 저장 확인"),
                     QStringLiteral("디자인 파일을 저장하시겠습니까?"), MessageButtonSet::YesNoCancel),
            MessageButton::Cancel);
        // Without a queued answer: the default button, else the first one.
        QCOMPARE(showMessage(MessageIcon::Question, QString(), QStringLiteral("?"),
                     MessageButtonSet::YesNoCancel, MessageButton::No),
            MessageButton::No);
        // No default is named here, so the first button of the set answers, which is Yes.
        QCOMPARE(showMessage(MessageIcon::Question, QString(), QStringLiteral("?"), MessageButtonSet::YesNo),
            MessageButton::Yes);
        QCOMPARE(showMessage(MessageIcon::Critical, QString(), QStringLiteral("!")), MessageButton::Ok);
        // The four calls above are recorded whether their answer came from the queue or from a
        // default.
        QCOMPARE(inner.count(), 4);
        QCOMPARE(inner.messages().first().title, QStringLiteral("파일 저장 확인"));
        QCOMPARE(inner.messages().first().buttons, MessageButtonSet::YesNoCancel);
    }
    // The inner sink gave the helper back to the outer one.
    showMessage(MessageIcon::Information, QString(), QStringLiteral("after"));
    QCOMPARE(outer.count(), 1);
    QCOMPARE(outer.last().text, QStringLiteral("after"));
}

void TstShell::fontSubstitutions_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("nanum");
    QTest::newRow("바탕") << "바탕"
                          << "NanumMyeongjo";
    QTest::newRow("바탕체") << "바탕체"
                            << "NanumMyeongjo";
    QTest::newRow("굴림") << "굴림"
                          << "NanumGothic";
    QTest::newRow("돋움") << "돋움"
                          << "NanumGothic";
    // The sans faces ending in 체 map to the fixed-pitch NanumGothicCoding and not to NanumGothic,
    // while 바탕체 shares NanumMyeongjo with 바탕.
    QTest::newRow("굴림체") << "굴림체"
                            << "NanumGothicCoding";
    QTest::newRow("돋움체") << "돋움체"
                            << "NanumGothicCoding";
}

void TstShell::fontSubstitutions()
{
    QFETCH(QString, family);
    QFETCH(QString, nanum);
    installKoreanFontSubstitutions();
    QCOMPARE(QFont::substitute(family).toLower(), nanum.toLower()); // Qt keeps substitutes in lower case
    // The table of substitutes has been checked by now without needing the fonts. Whether Qt
    // really picks the Nanum font can be tested only where it is installed.
    if (!QFontDatabase::families().contains(nanum))
        QSKIP("the Nanum fonts (fonts-nanum) are not installed");
    QCOMPARE(QFontInfo(QFont(family)).family(), nanum);
}

// ---- splash and about ------------------------------------------------------------

void TstShell::splashLayout_data()
{
    QTest::addColumn<double>("dpi");
    QTest::addColumn<QSize>("size");
    // The sizes grow with the resolution. From 460 x 349 at 96 dpi, 120 dpi gives 460 * 1.25 = 575
    // and 349 * 1.25 = 436.25, so 436, and 144 dpi gives 690 and 523.5, so 524.
    QTest::newRow("96 dpi") << 96.0 << QSize(460, 349);
    QTest::newRow("120 dpi") << 120.0 << QSize(575, 436);
    QTest::newRow("144 dpi") << 144.0 << QSize(690, 524);
}

void TstShell::splashLayout()
{
    QFETCH(double, dpi);
    QFETCH(QSize, size);
    frmSplash splash;
    // The resolution is passed in, so the result does not depend on the screen the tests run on.
    splash.layoutForDpi(dpi);
    QCOMPARE(splash.size(), size);
    QVERIFY(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(splash.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(splash.windowType(), Qt::Tool); // kept out of the task bar
    // The status line ends at 5175 twips, 150 twips in from the left.
    const QRect status = splash.lblStatus->geometry();
    // A twip is 1/1440 inch, so 5175 twips are 345 pixels at 96 dpi and 431.25, rounded to 431, at
    // 120 dpi. The + 1 is needed because QRect::bottom() names the last row inside the rectangle
    // and not the edge below it.
    QCOMPARE(status.bottom() + 1, int(std::nearbyint(5175 * dpi / 1440)));
    // nearbyint takes halves to the even number in its default mode: 150 twips at 120 dpi are 12.5
    // pixels and give 12, where rounding up would give 13.
    QCOMPARE(status.left(), int(std::nearbyint(150 * dpi / 1440)));
    QVERIFY(status.right() < size.width());
    // The label must be tall enough for one line of its font, otherwise the status text would be
    // cut off.
    QVERIFY(status.height() >= splash.lblStatus->fontMetrics().height());
}

void TstShell::splashStatus()
{
    ShowSplash();
    frmSplash *splash = splashWindow();
    QVERIFY(splash);
    QVERIFY(splash->isVisible());
    QScreen *screen = QGuiApplication::primaryScreen();
    const QRect area = screen->geometry();
    // The splash is centred on the whole primary screen, including space a task bar may take. The
    // division is a whole-number one: a width of 460 on a screen 1921 wide leaves 1461 and gives
    // an offset of 730.
    QCOMPARE(splash->x(), area.x() + (area.width() - splash->width()) / 2);
    QCOMPARE(splash->y(), area.y() + (area.height() - splash->height()) / 2);

    ShowSplashStatus(QStringLiteral("바코드 기본값을 구성하고 있습니다."));
    QCOMPARE(splash->lblStatus->text(), QStringLiteral("바코드 기본값을 구성하고 있습니다."));
    QVERIFY(splash->lblStatus->alignment().testFlag(Qt::AlignRight));
    QCOMPARE(splash->lblStatus->palette().color(QPalette::WindowText), QColor(0x40, 0x40, 0x40));

    // Hiding keeps the window object, so the pointer may still be used on the next line. After
    // CloseSplash it may not, because the object is then deleted.
    HideSplash();
    QVERIFY(!splash->isVisible());
    CloseSplash();
    QTRY_VERIFY(!splashWindow());
    ShowSplashStatus(QStringLiteral("창이 없어도 괜찮습니다.")); // no splash: nothing happens
}

void TstShell::splashCloses_data()
{
    QTest::addColumn<int>("key"); // 0: mouse click
    QTest::newRow("Esc") << int(Qt::Key_Escape);
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    QTest::newRow("click") << 0;
}

void TstShell::splashCloses()
{
    QFETCH(int, key);
    ShowSplash();
    // A QPointer becomes null when the widget is destroyed, so the last line can tell a deleted
    // splash from one that is merely hidden.
    QPointer<frmSplash> splash = splashWindow();
    QSignalSpy closed(splash.data(), &frmSplash::closed);
    QTest::keyClick(splash.data(), Qt::Key_Space); // other keys do nothing
    QVERIFY(splash->isVisible());
    if (key)
        QTest::keyClick(splash.data(), Qt::Key(key));
    else
        QTest::mouseClick(splash.data(), Qt::LeftButton, {}, QPoint(50, 50));
    // The signal has to come during the key press or click itself and just once, while the
    // deletion may follow later and is waited for.
    QCOMPARE(closed.size(), 1);
    QTRY_VERIFY(!splash);
}

void TstShell::aboutBox()
{
    frmAbout about;
    about.layoutForDpi(96);
    QCOMPARE(about.windowTitle(), QStringLiteral("솔빛 정보"));
    QCOMPARE(about.size(), QSize(460, 349));
    QCOMPARE(about.cmdOK->text(), QStringLiteral("확인(&O)"));
    QVERIFY(about.cmdOK->isDefault());
    const QStringList lines = about.lblInfo->text().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 3);
    QCOMPARE(
        lines.at(1), QStringLiteral("가장 잘 맞는 편리하고 강력한 신토불이형 다용도 라벨프로그램입니다."));
    QCOMPARE(about.lblInfo->palette().color(QPalette::WindowText), QColor(0x80, 0x80, 0x80));
    QVERIFY(about.lblInfo->alignment().testFlag(Qt::AlignHCenter));
    QVERIFY(about.lblInfo->geometry().bottom() < about.cmdOK->geometry().top());

    // OK is also the cancel button: Esc closes the box like OK.
    for (int key : {int(Qt::Key_Escape), int(Qt::Key_Return)}) {
        // showAbout blocks in a modal loop until the box closes, so the key press has to be queued
        // beforehand. The timer fires once that loop is running and finds the box as the active
        // modal widget.
        QTimer::singleShot(0, this, [key] {
            if (QWidget *box = QApplication::activeModalWidget())
                QTest::keyClick(box, Qt::Key(key));
        });
        // If the key does not close the box, this timer does so after 10 seconds, so that the test
        // fails instead of hanging.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        connect(&watchdog, &QTimer::timeout, this, [] {
            if (QWidget *box = QApplication::activeModalWidget())
                box->close();
        });
        watchdog.start(10000);
        QVERIFY(frmAbout::showAbout(nullptr));
        // A single-shot timer is inactive once it has fired. Still being active proves that the
        // key closed the box and not the watchdog.
        QVERIFY(watchdog.isActive());
    }
}

// ---- start-up --------------------------------------------------------------------

void TstShell::startupOpensWindow_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QString>("caption");
    QTest::newRow("/Label") << "/Label"
                            << "솔빛";
    QTest::newRow("empty") << ""
                           << "솔빛";
    // This file does not exist, yet the designer still opens and no message appears: the ending
    // alone decides which window starts.
    QTest::newRow("design file") << "/home/u/없는 파일.ald"
                                 << "솔빛";
    QTest::newRow("/Data") << "/Data"
                           << "목록 관리";
    QTest::newRow("list file") << "주소록.ADB"
                               << "목록 관리";
}

void TstShell::startupOpensWindow()
{
    QFETCH(QString, commandLine);
    QFETCH(QString, caption);

    // Clears the table so that the check of entry 23, the last of the 24, proves that this
    // start-up filled it.
    BarcodeTypes = {};
    MessageSink sink;
    // Holds the lock until the test function returns. The destructor then frees it, so that the
    // next row can start as the first copy again.
    SingleInstance instance;
    int exitCode = -1;
    QCOMPARE(RunStartup(instance, commandLine, &exitCode), StartupResult::Run);
    QCOMPARE(sink.count(), 0);
    QVERIFY(instance.isLocked());
    QCOMPARE(AppFolder(), m_appFolder); // the test program's folder holds no System
    // initTestCase did not create this folder; the folder check during start-up adds it when it is
    // missing.
    QVERIFY(QFileInfo(m_appFolder + QStringLiteral("/Data")).isDir());
    QCOMPARE(BarcodeTypes[23].Name, QStringLiteral("CODE-128 C"));
    QCOMPARE(Program::HelpFile(), QStringLiteral("label.html"));
    QCOMPARE(CommandLineText(), commandLine);

    QWidget *window = ActiveMainWindow();
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), caption);
    QVERIFY(window->isVisible());
    QTRY_VERIFY2(!splashWindow(), "the splash is closed once the window is up");
    // Start-up must not leave a wait cursor behind, since an override cursor stays in force for
    // the whole application until it is restored.
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TstShell::startupMissingSystemEnds()
{
    const QString zip = m_appFolder + QStringLiteral("/System/ZIP.MDB");
    QVERIFY(QFile::rename(zip, zip + QStringLiteral(".away")));
    MessageSink sink;
    SingleInstance instance;
    int exitCode = -1;
    const StartupResult result = RunStartup(instance, QStringLiteral("/Label"), &exitCode);
    // The file goes back before the first check of the result. A failing check returns at once and
    // would otherwise leave the shared folder incomplete for the tests that follow.
    QVERIFY(QFile::rename(zip + QStringLiteral(".away"), zip));

    QCOMPARE(result, StartupResult::Quit);
    // A failed folder check ends with 1, whereas a refused second copy ends with 0.
    QCOMPARE(exitCode, 1);
    QCOMPARE(sink.count(), 1);
    QCOMPARE(sink.last().title, QStringLiteral("프로그램 오류"));
    QVERIFY(!ActiveMainWindow());
    QTRY_VERIFY(!splashWindow());
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TstShell::startupWithoutWindowWaitsForSplash()
{
    MessageSink sink;
    SingleInstance instance;
    int exitCode = -1;
    // "/label" in lower case names no window, yet the result is Run and not Quit: the program
    // keeps going with the splash as its visible window.
    QCOMPARE(RunStartup(instance, QStringLiteral("/label"), &exitCode), StartupResult::Run);
    QVERIFY(!ActiveMainWindow());
    QPointer<frmSplash> splash = splashWindow();
    QVERIFY(splash && splash->isVisible());
    QVERIFY(!QGuiApplication::overrideCursor());

    // Esc on the splash ends the program's event loop.
    QTimer::singleShot(0, this, [splash] {
        if (splash)
            QTest::keyClick(splash.data(), Qt::Key_Escape);
    });
    // Ends the loop with 99 if Esc has no effect, so the expected 0 can come only from the splash
    // being closed.
    QTimer::singleShot(10000, this, [] { QCoreApplication::exit(99); });
    QCOMPARE(QCoreApplication::exec(), 0);
    QTRY_VERIFY(!splash);
    QCOMPARE(sink.count(), 0);
}

void TstShell::programWithoutDisplay()
{
    // SOLBIT_BUILD_DIR is a string literal supplied from outside this source, and the compiler
    // joins it with the text that follows it.
    const QString program = QStringLiteral(SOLBIT_BUILD_DIR "/solbit");
    if (!QFileInfo(program).isExecutable())
        QSKIP("the solbit program is not built in this build folder");
    QProcess solbit;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The tests may themselves run with a display or a chosen Qt platform. The three variables are
    // removed from the child's copy of the environment, so that it finds neither.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    solbit.setProcessEnvironment(env);
    solbit.start(program, {QStringLiteral("/Label")});
    QVERIFY(solbit.waitForFinished(20000));
    // Qt aborts the process when it cannot start a platform plugin. A normal exit with code 0
    // therefore shows that the program dealt with the missing display itself.
    QCOMPARE(solbit.exitStatus(), QProcess::NormalExit);
    QCOMPARE(solbit.exitCode(), 0);
    const QString err = QString::fromUtf8(solbit.readAllStandardError());
    // The error output has to mention the screen in Korean and name the DISPLAY variable, so that
    // the user learns what is missing.
    QVERIFY2(
        err.contains(QStringLiteral("화면")) && err.contains(QStringLiteral("DISPLAY")), qPrintable(err));
}

int main(int argc, char *argv[])
{
    // Child of secondCopyInChildProcess: 0 when it got the lock, 3 when refused.
    if (argc > 1 && qstrcmp(argv[1], "--lock-child") == 0) {
        // A core application is enough for the lock and needs no display. The lock is released
        // when the function returns, because instance is a local object.
        QCoreApplication app(argc, argv);
        SingleInstance instance;
        return instance.tryLock() ? 0 : 3;
    }

    // Lives in main so that it outlasts the whole test run; its destructor removes the folder with
    // what the tests left in it.
    QTemporaryDir root;
    if (!root.isValid())
        return 2;
    // Has to be set before the runner starts, because initTestCase already reads the path through
    // envRoot.
    environmentRoot = &root;
    return runIsolatedTest<TstShell>(argc, argv, root);
}

#include "tst_shell.moc"
