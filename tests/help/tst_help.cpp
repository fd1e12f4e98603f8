// The user guide: its pages are found beside the program, every link and picture in
// them leads to a file, the program's help entries open the right page in the help
// window, and a guide that is not there is reported instead of opening nothing.
#include "../common/isolatedmain.h"
#include "designer/frmdesign.h"
#include "document/designdocument.h"
#include "help/helppages.h"
#include "help/helpwindow.h"
#include "listmanager/frmdatainput.h"
#include "programparts.h"
#include "shell/appfolder.h"
#include "shell/commandline.h"
#include "shell/fonts.h"
#include "shell/message.h"
#include "shell/startwindows.h"

#include <QAction>
#include <QDirIterator>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBrowser>

namespace {

const QString BuildHelp = QStringLiteral(SOLBIT_BUILD_DIR "/help");

QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// The page the help window shows, with its anchor: "about.html#get".
QString shownPage()
{
    HelpWindow *w = HelpWindow::current();
    if (!w || !w->isVisible())
        return {};
    const QUrl url = w->browser()->source();
    return url.fileName() + (url.hasFragment() ? QLatin1Char('#') + url.fragment() : QString());
}

void closeHelp()
{
    if (HelpWindow *w = HelpWindow::current())
        delete w;
}

} // namespace

class TstHelp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        installKoreanFontSubstitutions();
        setAppFolder(QStringLiteral(SOLBIT_BUILD_DIR));
        installProgramParts();
        QApplication::setQuitOnLastWindowClosed(false);
    }

    void cleanup() { closeHelp(); }

    // The build folder is a program folder with its guide; an installed copy's places
    // come first only when they hold the index page.
    void findsTheGuide()
    {
        setAppFolder(QStringLiteral(SOLBIT_BUILD_DIR));
        QCOMPARE(helpFolder(), QDir::cleanPath(BuildHelp));

        QTemporaryDir empty;
        QTemporaryDir withoutIndex;
        QFile stray(withoutIndex.filePath(QStringLiteral("about.html")));
        QVERIFY(stray.open(QIODevice::WriteOnly));
        stray.close();
        QCOMPARE(findHelpFolder({QString(), empty.path(), withoutIndex.path(), BuildHelp}),
            QDir::cleanPath(BuildHelp));
        QCOMPARE(findHelpFolder({empty.path(), withoutIndex.path()}), QString());
    }

    // Every page: valid start, a title, the shared style sheet, and every link and
    // picture pointing at a file of the guide (and at an anchor that exists there).
    void linksAndPicturesResolve_data()
    {
        QTest::addColumn<QString>("page");
        QDirIterator it(BuildHelp, {QStringLiteral("*.html")}, QDir::Files);
        int pages = 0;
        while (it.hasNext()) {
            const QString file = it.next();
            QTest::newRow(qPrintable(QFileInfo(file).fileName())) << file;
            ++pages;
        }
        QVERIFY2(pages >= 10, "the guide's pages are not next to the program");
    }
    void linksAndPicturesResolve()
    {
        QFETCH(QString, page);
        const QString html = readText(page);
        QVERIFY(html.startsWith(QLatin1String("<!DOCTYPE html>")));
        QVERIFY(html.contains(QLatin1String("<meta charset=\"utf-8\">")));
        QVERIFY(html.contains(QLatin1String("href=\"style.css\"")));
        QVERIFY(QRegularExpression(QStringLiteral("<title>[^<]+</title>")).match(html).hasMatch());

        static const QRegularExpression reference(QStringLiteral("(?:href|src)=\"([^\"]*)\""));
        const QDir folder = QFileInfo(page).dir();
        int checked = 0;
        for (auto match = reference.globalMatch(html); match.hasNext();) {
            const QString target = match.next().captured(1);
            QVERIFY2(!target.isEmpty(), "an empty link");
            if (target.startsWith(QLatin1String("http://")) || target.startsWith(QLatin1String("https://"))
                || target.startsWith(QLatin1String("mailto:")))
                continue;
            const QString file = target.section(QLatin1Char('#'), 0, 0);
            const QString anchor = target.section(QLatin1Char('#'), 1);
            const QString path = file.isEmpty() ? page : folder.filePath(file);
            QVERIFY2(QFileInfo(path).isFile(), qPrintable(target + QStringLiteral(" does not exist")));
            if (!anchor.isEmpty())
                QVERIFY2(readText(path).contains(QStringLiteral("id=\"%1\"").arg(anchor)),
                    qPrintable(target + QStringLiteral(": no such anchor")));
            if (target.endsWith(QLatin1String(".png")))
                QVERIFY2(!QImage(path).isNull(), qPrintable(target + QStringLiteral(" is not a picture")));
            ++checked;
        }
        QVERIFY(checked > 0);
    }

    // The designer as the program starts it: each help entry (and F1) opens its page.
    void designerOpensItsPages_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("page");
        QTest::newRow("도움말") << "mnuHelpContents" << HelpPages::contents();
        QTest::newRow("사용안내") << "mnuManual" << HelpPages::gettingStarted();
        QTest::newRow("구입안내") << "mnuPurchase" << HelpPages::purchase();
        QTest::newRow("웹 연결") << "mnu_HelpLink" << HelpPages::makerPage();
        QTest::newRow("F1") << "" << HelpPages::contents();
    }
    void designerOpensItsPages()
    {
        QFETCH(QString, entry);
        QFETCH(QString, page);
        frmDesign *w = designer();
        QVERIFY(w);
        if (entry.isEmpty()) {
            w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w));
            // Through the window system, as a key press reaches the program's shortcuts.
            QTest::keyClick(w->windowHandle(), Qt::Key_F1);
        } else {
            QAction *action = w->findChild<QAction *>(entry);
            QVERIFY(action);
            QVERIFY(action->isEnabled());
            action->trigger();
        }
        QTRY_COMPARE(shownPage(), page);
        QVERIFY(!HelpWindow::current()->browser()->toPlainText().isEmpty());
        QVERIFY(HelpWindow::current()->windowTitle().contains(QStringLiteral("도움말")));
    }

    // Inside the window: a link to another page, back, forward and the contents.
    void browsing()
    {
        QVERIFY(showHelp(nullptr, helpFolder(), HelpPages::contents()));
        HelpWindow *w = HelpWindow::current();
        QVERIFY(w);
        auto action = [w](const char *name) { return w->findChild<QAction *>(QLatin1String(name)); };
        QVERIFY(!action("cmdBack")->isEnabled());
        emit w->browser()->anchorClicked(QUrl(QStringLiteral("printing.html#calibrate")));
        QCOMPARE(shownPage(), QStringLiteral("printing.html#calibrate"));
        // The anchor is further down the page: the page opens scrolled to it.
        QTRY_VERIFY(w->browser()->verticalScrollBar()->value() > 0);
        QVERIFY(action("cmdBack")->isEnabled());
        action("cmdBack")->trigger();
        QCOMPARE(shownPage(), QStringLiteral("index.html"));
        QVERIFY(action("cmdForward")->isEnabled());
        action("cmdForward")->trigger();
        QCOMPARE(shownPage(), QStringLiteral("printing.html#calibrate"));
        action("cmdHome")->trigger();
        QCOMPARE(shownPage(), QStringLiteral("index.html"));
        // A second request reuses the window.
        QVERIFY(showHelp(nullptr, helpFolder(), HelpPages::listManager()));
        QCOMPARE(HelpWindow::current(), w);
        QCOMPARE(shownPage(), HelpPages::listManager());
    }

    // No guide where the program looks, or a page missing from it: the user is told
    // where it was looked for, and no window opens.
    void missingGuideIsReported_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("text");
        QTest::newRow("도움말") << "mnuHelpContents" << "도움말 파일을 찾을 수 없습니다.";
        QTest::newRow("사용안내") << "mnuManual" << "전자메뉴얼 파일을 찾을 수 없습니다.";
        QTest::newRow("구입안내") << "mnuPurchase" << "도움말 파일을 찾을 수 없습니다.";
    }
    void missingGuideIsReported()
    {
        QFETCH(QString, entry);
        QFETCH(QString, text);
        frmDesign *w = designer();
        QVERIFY(w);
        QTemporaryDir elsewhere;
        setAppFolder(elsewhere.path());
        MessageSink sink;
        w->findChild<QAction *>(entry)->trigger();
        setAppFolder(QStringLiteral(SOLBIT_BUILD_DIR));
        QCOMPARE(sink.count(), 1);
        QCOMPARE(sink.last().icon, MessageIcon::Critical);
        QVERIFY2(sink.last().text.startsWith(text), qPrintable(sink.last().text));
        QVERIFY(sink.last().text.contains(elsewhere.path()));
        QCOMPARE(shownPage(), QString());
    }
    void missingPageIsReported()
    {
        QTemporaryDir guide;
        QFile index(guide.filePath(QStringLiteral("index.html")));
        QVERIFY(index.open(QIODevice::WriteOnly));
        index.write("<!DOCTYPE html><html><body><a href=\"gone.html\">x</a></body></html>");
        index.close();
        MessageSink sink;
        QVERIFY(!showHelp(nullptr, guide.path(), HelpPages::purchase()));
        QCOMPARE(sink.count(), 1);
        QVERIFY(sink.last().text.contains(QStringLiteral("about.html")));
        QCOMPARE(shownPage(), QString());
        // A link inside the guide to a page that is gone: told, and the page stays.
        QVERIFY(showHelp(nullptr, guide.path(), HelpPages::contents()));
        emit HelpWindow::current()->browser()->anchorClicked(QUrl(QStringLiteral("gone.html")));
        QCOMPARE(sink.count(), 2);
        QVERIFY(sink.last().text.contains(QStringLiteral("gone.html")));
        QCOMPARE(shownPage(), QStringLiteral("index.html"));
    }

    // The list manager, opened from the designer as a user does ("목록 관리"), has F1
    // for its own page.
    void listManagerOpensItsPage()
    {
        frmDesign *designerWindow = designer();
        QVERIFY(designerWindow);
        QAction *manage = designerWindow->findChild<QAction *>(QStringLiteral("mnu_DBManage"));
        QVERIFY(manage && manage->isEnabled());
        manage->trigger();
        frmDataInput *w = listManagerWindow();
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QAction *action = w->findChild<QAction *>(QStringLiteral("mnuHelpContents"));
        QVERIFY(action && action->isEnabled());
        QCOMPARE(action->shortcut(), QKeySequence(Qt::Key_F1));
        action->trigger();
        QTRY_COMPARE(shownPage(), HelpPages::listManager());
        closeHelp();
        w->close();
    }

    void cleanupTestCase()
    {
        if (m_designer) {
            TheDesign().Modified = false;
            delete m_designer;
        }
    }

private:
    frmDesign *designer()
    {
        if (!m_designer) {
            setCommandLineText(QStringLiteral(SOLBIT_BUILD_DIR "/Data/sample-labels.ald"));
            m_designer = qobject_cast<frmDesign *>(OpenStartWindow(StartWindow::Designer));
            if (m_designer && !QTest::qWaitForWindowExposed(m_designer))
                return nullptr;
        }
        return m_designer;
    }

    QPointer<frmDesign> m_designer;
};

SOLBIT_ISOLATED_TEST_MAIN(TstHelp)
#include "tst_help.moc"
