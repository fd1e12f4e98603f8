// Scanning through SANE with its "test" backend, a real SANE driver of virtual
// devices: a private configuration folder (dll.conf naming "test", and a copy of the
// backend's test.conf with the values a case needs) takes the place of hardware. SANE
// runs in the program's scanner helper, started here as the program starts it. The
// pictures are small (50 dpi) and the slow cases are slowed on purpose.
#include "../common/isolatedmain.h"
#include "../common/modalwindow.h"
#include "dialogs/frmimagetool.h"
#include "dialogs/frmscanprogress.h"
#include "dialogs/frmscansource.h"
#include "dialogs/scanclient.h"
#include "dialogs/scannerwindows.h"
#include "../designer/designertestsupport.h"
#include "designer/frmdesign.h"
#include "document/designfile.h"
#include "print/frmprint.h"
#include "print/printcommands.h"
#include "programparts.h"
#include "shell/appfolder.h"
#include "shell/fonts.h"
#include "shell/message.h"

#include <QAction>
#include <QComboBox>
#include <QListView>
#include <QListWidget>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

#include <csignal>
#include <sys/types.h>

namespace {

const QString SystemTestConf = QStringLiteral("/etc/sane.d/test.conf");

// 80 x 100 mm, the backend's scan area, at 50 dpi.
const QSize SmallScan(157, 196);

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Every pixel of the picture has the colour.
bool allPixels(const QImage &image, QRgb color)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            if ((rgb.pixel(x, y) & 0xFFFFFF) != (color & 0xFFFFFF))
                return false;
    return !rgb.isNull();
}

// The scanner helpers this process has started and that still run.
QList<qint64> helperProcesses()
{
    QList<qint64> found;
    const QString self = QStringLiteral("/proc/%1/task").arg(QCoreApplication::applicationPid());
    for (const QString &task : QDir(self).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(self + QLatin1Char('/') + task + QStringLiteral("/children"));
        if (!children.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &pid : children.readAll().split(' ')) {
            QFile comm(QStringLiteral("/proc/%1/comm").arg(QString::fromLatin1(pid.trimmed())));
            if (!pid.trimmed().isEmpty() && comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "solbit-scan")
                found << pid.trimmed().toLongLong();
        }
    }
    return found;
}

// The file dialogs of "다른 이름으로 저장" and "열기" answer with this file.
class ChosenFileUi : public DesignFileUi
{
public:
    QString nextFile;
    QString askFileName(const FileDialogRequest &) override { return nextFile; }
    bool SelLabel() override { return false; }
    void setMainCaption(const QString &) override { }
};

// The PDF file "PDF로 저장" writes.
QString g_pdfPath;
QString choosePdf(QWidget *, const QString &)
{
    return g_pdfPath;
}

} // namespace

class TstScanner : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void findsTheVirtualDevices();
    void pictureFormats_data();
    void pictureFormats();
    void threePassGivesTheSamePicture();
    void scanThroughTheDesignerIsSavedReopenedAndPrinted();
    void selectSourceChoosesDeviceAndValues();
    void noScanner_data();
    void noScanner();
    void failedScanTellsWhy();
    void cancelStopsTheScan();
    void crashingDriverCostsOnlyTheHelper();

private:
    // Writes the backend's configuration: test.conf as installed, with values replaced.
    void configure(const QHash<QString, QString> &values, const QByteArray &dll = "test\n");
    QString scanOnce(const QString &name, ScanOutcome *outcome);

    QTemporaryDir m_dir;
    QString m_config;
    ChosenFileUi m_fileUi;
};

void TstScanner::initTestCase()
{
    QVERIFY(m_dir.isValid());
    if (!QFile::exists(SystemTestConf))
        QSKIP("SANE's test backend is not installed (package libsane1)");
    m_config = m_dir.filePath(QStringLiteral("sane"));
    QVERIFY(QDir().mkpath(m_config));
    qputenv("SANE_CONFIG_DIR", m_config.toLocal8Bit());
    setAppFolder(m_dir.path());
    installKoreanFontSubstitutions();
    installProgramParts();
    setDesignFileUi(&m_fileUi);
    setPdfPathChooser(&choosePdf);
}

void TstScanner::init()
{
    configure({});
    currentScanSettings() = ScanSettings();
    currentScanSettings().resolution = 50;
}

void TstScanner::configure(const QHash<QString, QString> &values, const QByteArray &dll)
{
    QFile system(SystemTestConf);
    QVERIFY(system.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromUtf8(system.readAll()).split(QLatin1Char('\n'));
    for (auto it = values.begin(); it != values.end(); ++it) {
        const QRegularExpression key(QStringLiteral("^%1\\s").arg(QRegularExpression::escape(it.key())));
        bool found = false;
        for (QString &line : lines) {
            if (key.match(line).hasMatch()) {
                line = it.key() + QLatin1Char(' ') + it.value();
                found = true;
            }
        }
        if (!found)
            lines << it.key() + QLatin1Char(' ') + it.value();
    }
    QVERIFY(writeFile(m_config + QStringLiteral("/test.conf"), lines.join(QLatin1Char('\n')).toUtf8()));
    QVERIFY(writeFile(m_config + QStringLiteral("/dll.conf"), dll));
}

QString TstScanner::scanOnce(const QString &name, ScanOutcome *outcome)
{
    const QString path = m_dir.filePath(name);
    QFile::remove(path);
    ScanClient client;
    client.startScan(currentScanSettings(), path);
    *outcome = client.waitForFinished();
    return path;
}

void TstScanner::findsTheVirtualDevices()
{
    ScanClient client;
    client.startFind();
    QCOMPARE(client.waitForFinished().status, ScanStatus::Ok);
    const QList<ScannerDevice> devices = client.devices();
    QStringList names;
    for (const ScannerDevice &d : devices)
        names << d.name;
    QCOMPARE(names, QStringList({QStringLiteral("test:0"), QStringLiteral("test:1")}));
    QVERIFY(devices[0].displayName().contains(QStringLiteral("frontend-tester")));
    QVERIFY(devices[0].displayName().endsWith(QStringLiteral("test:0")));
}

void TstScanner::pictureFormats_data()
{
    QTest::addColumn<int>("color"); // ScanColor
    QTest::addColumn<QString>("depth");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<uint>("expected");
    const uint black = qRgb(0, 0, 0);
    const uint white = qRgb(255, 255, 255);
    const int gray = int(ScanColor::Gray);
    const int color = int(ScanColor::Color);
    // Line art: a set bit is black.
    QTest::newRow("gray 1 bit, black") << gray << "1" << "\"Solid black\"" << black;
    QTest::newRow("gray 1 bit, white") << gray << "1" << "\"Solid white\"" << white;
    QTest::newRow("gray 8 bits, black") << gray << "8" << "\"Solid black\"" << black;
    QTest::newRow("gray 16 bits, white") << gray << "16" << "\"Solid white\"" << white;
    QTest::newRow("colour 8 bits, white") << color << "8" << "\"Solid white\"" << white;
    QTest::newRow("colour 16 bits, black") << color << "16" << "\"Solid black\"" << black;
    QTest::newRow("colour 1 bit, white") << color << "1" << "\"Solid white\"" << white;
}

// Every sample layout SANE hands over becomes the picture the device saw, written as
// a Windows bitmap.
void TstScanner::pictureFormats()
{
    QFETCH(int, color);
    QFETCH(QString, depth);
    QFETCH(QString, picture);
    QFETCH(uint, expected);
    configure({{QStringLiteral("depth"), depth}, {QStringLiteral("test-picture"), picture}});
    currentScanSettings().color = ScanColor(color);
    ScanOutcome outcome;
    const QString path = scanOnce(QStringLiteral("format.bmp"), &outcome);
    QCOMPARE(outcome.status, ScanStatus::Ok);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.read(2), QByteArray("BM"));
    const QImage image(path);
    QCOMPARE(image.size(), SmallScan);
    QVERIFY(allPixels(image, expected));
}

// A three-pass scanner sends red, green and blue one after another; the picture is
// the same as a one-pass scan.
void TstScanner::threePassGivesTheSamePicture()
{
    configure({{QStringLiteral("test-picture"), QStringLiteral("\"Color pattern\"")}});
    ScanOutcome outcome;
    const QImage onePass(scanOnce(QStringLiteral("one.bmp"), &outcome));
    QCOMPARE(outcome.status, ScanStatus::Ok);
    configure({{QStringLiteral("test-picture"), QStringLiteral("\"Color pattern\"")},
        {QStringLiteral("three-pass"), QStringLiteral("true")}});
    const QImage threePass(scanOnce(QStringLiteral("three.bmp"), &outcome));
    QCOMPARE(outcome.status, ScanStatus::Ok);
    QCOMPARE(threePass.size(), SmallScan);
    QVERIFY(threePass.convertToFormat(QImage::Format_RGB32) == onePass.convertToFormat(QImage::Format_RGB32));
    // A pattern, not one colour.
    QVERIFY(!allPixels(onePass, onePass.pixel(0, 0)));
}

// Insert "그림(&P)..." in the designer, "스캐너 / 디지탈 카메라 에서..." in a folder that
// holds Scaned000 and Scaned001: the picture comes from test:0 as Scaned002.bmp,
// chosen and previewed, and becomes the picture object. Saved with "다른 이름으로
// 저장", the scanned file deleted, the design reopened with "열기" and printed with
// "인쇄" to "PDF로 저장": the PDF holds the whole scan, from the design file.
void TstScanner::scanThroughTheDesignerIsSavedReopenedAndPrinted()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty())
        QSKIP("pdfimages (poppler-utils) is not installed");
    configure({{QStringLiteral("test-picture"), QStringLiteral("\"Color pattern\"")}});
    const QString folder = m_dir.filePath(QStringLiteral("스캔"));
    QVERIFY(QDir().mkpath(folder));
    for (const char *name : {"Scaned000.bmp", "Scaned001.bmp"})
        QVERIFY(writeFile(folder + QLatin1Char('/') + QLatin1String(name), "taken"));
    const QString scanned = folder + QStringLiteral("/Scaned002.bmp");

    std::unique_ptr<frmDesign> w(newTestDesigner());
    showDesign(w.get(), sheet(90, 70), {});
    QVERIFY(w->mnu_Obj[2]->isEnabled());
    MessageSink sink;
    QImage scan;
    auto placed = whenModal<frmImageTool>([&](frmImageTool *d) {
        QVERIFY(d->setFolder(folder));
        d->cmdScan->click();
        QVERIFY(QFile::exists(scanned));
        scan = QImage(scanned);
        QTRY_COMPARE(d->currentFileName(), QStringLiteral("Scaned002.bmp"));
        QVERIFY(d->previewHasPicture());
        d->optShape[2]->setChecked(true);
        d->cmdOK->click();
    });
    w->mnu_Obj[2]->trigger();
    QVERIFY(placed->seen);
    QCOMPARE(sink.count(), 0);
    QCOMPARE(scan.size(), SmallScan);
    QVERIFY(!allPixels(scan, scan.pixel(0, 0)));
    QCOMPARE(TheDesign().Objects.size(), 1);
    QCOMPARE(TheDesign().Objects[0].Cont, scanned);
    QCOMPARE(int(TheDesign().Objects[0].Tag), 2);
    QCOMPARE(TheDesign().Objects[0].Pic.image().convertToFormat(QImage::Format_RGB32),
        scan.convertToFormat(QImage::Format_RGB32));

    const QString ald = m_dir.filePath(QStringLiteral("스캔.ald"));
    m_fileUi.nextFile = ald;
    w->mnuSaveAs->trigger();
    QVERIFY(QFileInfo::exists(ald));
    QVERIFY(!TheDesign().Modified);
    QVERIFY(QFile::remove(scanned));

    TheDesign().Objects.clear();
    w->SetDesign();
    w->mnuOpen->trigger();
    QCOMPARE(sink.count(), 0);
    QCOMPARE(TheDesign().Objects.size(), 1);
    QCOMPARE(TheDesign().Objects[0].Pic.image().convertToFormat(QImage::Format_RGB32),
        scan.convertToFormat(QImage::Format_RGB32));

    const QString pdf = m_dir.filePath(QStringLiteral("스캔.pdf"));
    g_pdfPath = pdf;
    auto printed = whenModal<frmPrint>([](frmPrint *d) {
        const int pdfEntry = d->cboPrinter->count() - 1;
        QCOMPARE(d->cboPrinter->itemText(pdfEntry), QStringLiteral("PDF로 저장"));
        d->cboPrinter->setCurrentIndex(pdfEntry);
        emit d->cboPrinter->activated(pdfEntry);
        d->cmdPrint->click();
    });
    w->mnuPrint->trigger();
    QVERIFY(printed->seen);
    QVERIFY(QFileInfo::exists(pdf));
    QProcess list;
    list.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    QVERIFY(list.waitForFinished(30000));
    const QString images = QString::fromUtf8(list.readAllStandardOutput());
    // page num type width height ...: the whole scan on every label, not a copy made
    // for a screen.
    QVERIFY2(images.contains(QRegularExpression(QStringLiteral("\\n\\s*1\\s+\\d+\\s+image\\s+157\\s+196\\s"))),
        qPrintable(images));
    TheDesign().Modified = false;
}

void TstScanner::selectSourceChoosesDeviceAndValues()
{
    frmImageTool dialog;
    dialog.load(0, m_dir.path(), true);
    bool ran = false;
    auto watch = whenModal<frmScanSource>(
        [](frmScanSource *d) {
            QCOMPARE(d->lstSource->count(), 2);
            d->lstSource->setCurrentRow(1);
            d->cboColor->setCurrentIndex(d->cboColor->findText(QStringLiteral("회색조")));
            d->cboResolution->setCurrentIndex(d->cboResolution->findText(QStringLiteral("75 dpi")));
            d->cmdOK->click();
        },
        &ran);
    MessageSink sink;
    dialog.cmdSelectSource->click();
    QVERIFY(ran);
    QCOMPARE(sink.count(), 0);
    QCOMPARE(currentScanSettings().device, QStringLiteral("test:1"));
    QCOMPARE(currentScanSettings().color, ScanColor::Gray);
    QCOMPARE(currentScanSettings().resolution, 75);

    // The next scan comes from that device with those values: grey at 75 dpi.
    ScanOutcome outcome;
    const QImage image(scanOnce(QStringLiteral("source.bmp"), &outcome));
    QCOMPARE(outcome.status, ScanStatus::Ok);
    QCOMPARE(image.size(), QSize(236, 295));
    QVERIFY(image.isGrayscale());

    // Cancel keeps the choice.
    auto cancel = whenModal<frmScanSource>([](frmScanSource *d) {
        d->lstSource->setCurrentRow(0);
        d->cmdCancel->click();
    });
    dialog.cmdSelectSource->click();
    QVERIFY(cancel->seen);
    QCOMPARE(currentScanSettings().device, QStringLiteral("test:1"));
}

void TstScanner::noScanner_data()
{
    QTest::addColumn<QByteArray>("dll");
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("messages");
    // Both buttons tell it.
    QTest::newRow("no device at all") << QByteArray() << QString() << 2;
    // The source chosen earlier is unplugged: only the scan misses it.
    QTest::newRow("the chosen device is gone") << QByteArray("test\n") << "test:9" << 1;
}

// "스캐너/디지털카메라를 찾을 수 없습니다."; nothing is written.
void TstScanner::noScanner()
{
    QFETCH(QByteArray, dll);
    QFETCH(QString, device);
    QFETCH(int, messages);
    configure({}, dll);
    currentScanSettings().device = device;
    const QString folder = m_dir.filePath(QStringLiteral("없음"));
    QVERIFY(QDir().mkpath(folder));
    frmImageTool dialog;
    dialog.load(0, folder, true);
    MessageSink sink;
    if (messages == 1) {
        auto keep = whenModal<frmScanSource>([](frmScanSource *d) { d->cmdCancel->click(); });
        dialog.cmdSelectSource->click();
        QVERIFY(keep->seen);
    } else {
        dialog.cmdSelectSource->click();
    }
    dialog.cmdScan->click();
    QCOMPARE(sink.count(), messages);
    for (const Message &m : sink.messages()) {
        QCOMPARE(m.icon, MessageIcon::Critical);
        QCOMPARE(m.text, QStringLiteral("스캐너/디지털카메라를 찾을 수 없습니다."));
    }
    QVERIFY(QDir(folder).isEmpty());
    QVERIFY(dialog.currentFileName().isEmpty());
}

// A scanner that fails says why; nothing is written and the chosen file stays.
void TstScanner::failedScanTellsWhy()
{
    configure({{QStringLiteral("read-status-code"), QStringLiteral("\"SANE_STATUS_JAMMED\"")}});
    const QString folder = m_dir.filePath(QStringLiteral("걸림"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QImage(8, 8, QImage::Format_RGB32).save(folder + QStringLiteral("/a.bmp")));
    frmImageTool dialog;
    dialog.load(0, folder + QStringLiteral("/a.bmp"), true);
    dialog.show();
    QTRY_COMPARE(dialog.currentFileName(), QStringLiteral("a.bmp"));
    MessageSink sink;
    dialog.cmdScan->click();
    QCOMPARE(sink.count(), 1);
    QCOMPARE(sink.last().icon, MessageIcon::Critical);
    QCOMPARE(sink.last().text, QStringLiteral("스캔하지 못했습니다.\n문서 급지 장치에 용지가 걸렸습니다."));
    QVERIFY(!QFile::exists(folder + QStringLiteral("/Scaned000.bmp")));
    QCOMPARE(dialog.currentFileName(), QStringLiteral("a.bmp"));
}

// A slow scan (a small piece every 50 ms): the progress window answers while the
// scanner works and its "취소" stops the scan part way (the helper calls sane_cancel
// while the driver is busy); nothing is written, nothing is said, and the scanner is
// free for the next picture.
void TstScanner::cancelStopsTheScan()
{
    configure({{QStringLiteral("read-limit"), QStringLiteral("true")},
        {QStringLiteral("read-limit-size"), QStringLiteral("2048")},
        {QStringLiteral("read-delay"), QStringLiteral("true")},
        {QStringLiteral("read-delay-duration"), QStringLiteral("50000")}});
    // 300 dpi colour: 3.3 MB in pieces of 2 KB, far more than the test waits for.
    currentScanSettings().resolution = 300;
    const QString folder = m_dir.filePath(QStringLiteral("취소"));
    QVERIFY(QDir().mkpath(folder));
    frmImageTool dialog;
    dialog.load(0, folder, true);

    int shownPercent = -1;
    bool ran = false;
    auto watch = whenModal<frmScanProgress>(
        [&shownPercent](frmScanProgress *p) {
            QTRY_VERIFY_WITH_TIMEOUT(p->barProgress->maximum() == 100 && p->barProgress->value() >= 1, 20000);
            p->cmdCancel->click();
            shownPercent = p->barProgress->value();
            QVERIFY(!p->cmdCancel->isEnabled());
        },
        &ran);
    MessageSink sink;
    dialog.cmdScan->click();
    QVERIFY(ran);
    QVERIFY2(shownPercent >= 1 && shownPercent < 50, qPrintable(QString::number(shownPercent)));
    QCOMPARE(sink.count(), 0);
    QVERIFY(QDir(folder).isEmpty());
    QVERIFY(dialog.currentFileName().isEmpty());

    configure({});
    currentScanSettings().resolution = 50;
    ScanOutcome outcome;
    scanOnce(QStringLiteral("after.bmp"), &outcome);
    QCOMPARE(outcome.status, ScanStatus::Ok);
}

// A driver that dies in the middle of a scan takes only the helper with it: the
// program tells the user, writes nothing, and the next scan works.
void TstScanner::crashingDriverCostsOnlyTheHelper()
{
    configure({{QStringLiteral("read-limit"), QStringLiteral("true")},
        {QStringLiteral("read-limit-size"), QStringLiteral("2048")},
        {QStringLiteral("read-delay"), QStringLiteral("true")},
        {QStringLiteral("read-delay-duration"), QStringLiteral("50000")}});
    currentScanSettings().resolution = 300;
    const QString path = m_dir.filePath(QStringLiteral("crash.bmp"));
    ScanClient client;
    client.startScan(currentScanSettings(), path);
    QTRY_VERIFY_WITH_TIMEOUT(client.percent() >= 1, 20000);
    const QList<qint64> helpers = helperProcesses();
    QCOMPARE(helpers.size(), 1);
    QCOMPARE(::kill(pid_t(helpers.first()), SIGKILL), 0);
    const ScanOutcome outcome = client.waitForFinished();
    QCOMPARE(outcome.status, ScanStatus::Failed);
    QCOMPARE(outcome.message, QStringLiteral("스캔하지 못했습니다.\n스캐너 드라이버가 비정상적으로 끝났습니다."));
    QVERIFY(!QFile::exists(path));

    configure({});
    currentScanSettings().resolution = 50;
    ScanOutcome next;
    scanOnce(QStringLiteral("after-crash.bmp"), &next);
    QCOMPARE(next.status, ScanStatus::Ok);
}

SOLBIT_ISOLATED_TEST_MAIN(TstScanner)
#include "tst_scanner.moc"
