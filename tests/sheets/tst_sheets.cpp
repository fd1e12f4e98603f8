// The label sheet catalog: its listings and presets, the sheet picture with its start
// label, and the dialog as a user drives it.
#include "document/designdocument.h"
#include "document/designerlink.h"
#include "document/scalevalues.h"
#include "sheets/frmsellabel.h"
#include "sheets/presetcatalog.h"
#include "sheets/presetdatabase.h"
#include "sheets/sheetpreview.h"
#include "sheets/sheetpreviewbox.h"
#include "shell/appfolder.h"
#include "shell/message.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// 4 x 5 labels of 40 x 50 mm on a 200 x 300 page: 5 mm margins, gaps 5 and 5; the
// grid ends 15 mm before the right edge and 20 mm above the bottom.
LabelSheet gridSheet()
{
    LabelSheet s;
    s.이름 = "grid";
    s.PageWidth = 200;
    s.PageHeight = 300;
    s.LeftMargin = 5;
    s.TopMargin = 5;
    s.Cols = 4;
    s.Rows = 5;
    s.Width = 40;
    s.Height = 50;
    s.HPitch = 5;
    s.VPitch = 5;
    return s;
}

// Catalog rows of a small WL.MDB: a portrait sheet, a landscape continuous circle
// sheet and a user-defined one.
const char *kCatalogCsv = "번호,범주,이름,설명,방향,형식,PageWidth,PageHeight,LeftMargin,TopMargin,Cols,Rows,"
                          "Width,Height,HPitch,VPitch,"
                          "Shape\n"
                          "1,레이져/잉크젯프린터용-일반,L7160,Avery 주소 라벨 21칸 "
                          "(63.5x38.1),FALSE,0,210,297,7.2,15.15,3,7,63.5,38.1,2.5,0,1\n"
                          "2,기타,ROLL-40,연속 원형 라벨 10칸,TRUE,1,100,250,5,2.5,2,5,45,40,0.5,8,2\n"
                          "3,사용자정의,내 라벨,사용자 라벨,FALSE,0,210,297,10,12,2,4,90,60,5,6,0\n";

class PanelRecorder : public DesignerLink
{
public:
    QStringList panel;
    void ClearDesign() override { }
    void SetDesign() override { }
    void wlPaintObj(int, bool) override { }
    void RefreshDataList() override { }
    void EndRtfInput() override { }
    void setLabelStyleText(const QString &name) override { panel << name; }
};

// Counts black pixels of a row segment of the image.
int blackInRow(const QImage &image, int y, int x0, int x1)
{
    int n = 0;
    for (int x = x0; x <= x1; ++x)
        n += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    return n;
}

} // namespace

class TestSheets : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_catalogFolder; // a program folder with the small catalog
    QString m_builtFolder; // the build tree with the real catalog
    QString m_emptyFolder; // a program folder without WL.MDB

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_catalogFolder = m_dir.filePath("app");
        QVERIFY(QDir().mkpath(m_catalogFolder + "/System"));
        const QString csv = m_dir.filePath("presets.csv");
        QFile f(csv);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kCatalogCsv);
        f.close();
        QString error;
        // Written as "wl.mdb": the catalog is found without regard to case.
        QVERIFY2(BuildPresetDatabase(csv, m_catalogFolder + "/System/wl.mdb", &error), qPrintable(error));
        m_builtFolder = QStringLiteral(SOLBIT_BUILD_DIR);
        m_emptyFolder = m_dir.filePath("empty");
        QVERIFY(QDir().mkpath(m_emptyFolder + "/System"));
    }

    void init()
    {
        TheDesign().reset();
        setDesignerLink(nullptr);
        setAppFolder(m_catalogFolder);
    }

    // --- the sheet picture --------------------------------------------------------

    // With y = 0, x is the number; otherwise the point picks the label under it in
    // print order, and anything off the page or the grid gives 1.
    void startLabel_data()
    {
        // Box 3015 x 4515 twips: W = 3000, H = 4500, s = 15 twips/mm, page at (0, 0).
        // Grid at 75; steps 675 across and 825 down; labels 600 x 750.
        QTest::addColumn<float>("x");
        QTest::addColumn<float>("y");
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<int>("start");
        QTest::newRow("number") << 7.0f << 0.0f << false << 7;
        QTest::newRow("number below 1") << 0.0f << 0.0f << false << 1;
        QTest::newRow("number half to even") << 2.5f << 0.0f << false << 2;
        QTest::newRow("first label") << 100.0f << 100.0f << false << 1;
        QTest::newRow("row 1, column 3") << 75.0f + 2 * 675 + 10 << 100.0f << false << 3;
        QTest::newRow("row 2, column 2, normal") << 800.0f << 950.0f << false << 6;
        QTest::newRow("row 2, column 2, top to bottom") << 800.0f << 950.0f << true << 7;
        QTest::newRow("row 5, column 4, top to bottom") << 2150.0f << 3425.0f << true << 20;
        QTest::newRow("right margin beyond last column") << 2900.0f << 100.0f << false << 1;
        QTest::newRow("below the last row") << 100.0f << 4400.0f << false << 1;
        QTest::newRow("outside the page") << 3010.0f << 100.0f << false << 1;
        QTest::newRow("left margin truncates to column 1") << 10.0f << 950.0f << false << 5;
        QTest::newRow("gap counts for the label before") << 75.0f + 630 << 950.0f << false << 5;
    }
    void startLabel()
    {
        QFETCH(float, x);
        QFETCH(float, y);
        QFETCH(bool, vertical);
        QFETCH(int, start);
        const LabelSheet sheet = gridSheet();
        const SheetPreviewLayout l = SheetPreviewGeometry(sheet, 3015, 4515);
        QVERIFY(l.valid);
        QCOMPARE(l.scale, 15.0);
        QCOMPARE(l.stepX, 675.0);
        QCOMPARE(l.stepY, 825.0);
        QCOMPARE(SheetPreviewStartLabel(sheet, l, x, y, vertical), start);
    }

    // The page keeps its aspect, is centred on the axis with room to spare, and the
    // rounding takes halves to the even neighbour.
    void geometry()
    {
        LabelSheet s = gridSheet();
        // Box 4015 x 4515: W = 4000, H = 4500; 300 mm high fits: s = 15, page 3000 wide.
        SheetPreviewLayout l = SheetPreviewGeometry(s, 4015, 4515);
        QCOMPARE(l.scale, 15.0);
        QCOMPARE(l.x0, 500.0);
        QCOMPARE(l.y0, 0.0);
        QCOMPARE(l.gridX, 575.0);
        // Centring 1001 twips to spare: 500.5 rounds to 500; 1003: 501.5 to 502.
        l = SheetPreviewGeometry(s, 3000 + 1001 + 15, 4515);
        QCOMPARE(l.x0, 500.0);
        l = SheetPreviewGeometry(s, 3000 + 1003 + 15, 4515);
        QCOMPARE(l.x0, 502.0);
        // Label 40.5 mm at 15 twips/mm = 607.5 -> 608; 41.5 -> 622.5 -> 622.
        s.Width = 40.5f;
        QCOMPARE(SheetPreviewGeometry(s, 3015, 4515).labelWidth, 608.0);
        s.Width = 41.5f;
        QCOMPARE(SheetPreviewGeometry(s, 3015, 4515).labelWidth, 622.0);
        // A landscape page is wider than tall in the picture.
        LabelSheet wide = gridSheet();
        std::swap(wide.PageWidth, wide.PageHeight);
        l = SheetPreviewGeometry(wide, 3840, 4245);
        QVERIFY(l.pageWidth > l.pageHeight);
        QCOMPARE(l.x0, 0.0);
        QVERIFY(l.y0 > 0);
        // No page size: nothing to draw, nothing divided by zero.
        QVERIFY(!SheetPreviewGeometry(LabelSheet(), 3840, 4245).valid);
    }

    // Drawn into an image: labels before the start are dotted, the others solid, in
    // the chosen print order; the start is stored in the sheet.
    void drawing_data()
    {
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<int>("start");
        QTest::newRow("normal, start 3") << false << 3;
        QTest::newRow("top to bottom, start 3") << true << 3;
        QTest::newRow("start 1") << false << 1;
    }
    void drawing()
    {
        QFETCH(bool, vertical);
        QFETCH(int, start);
        // 96 dpi: 15 twips a pixel, 1 pixel a millimetre; the page sits 30 pixels in.
        QImage box(261, 301, QImage::Format_RGB32);
        box.setDotsPerMeterX(3780);
        box.setDotsPerMeterY(3780);
        QCOMPARE(box.logicalDpiX(), 96);
        LabelSheet s = gridSheet();
        s.StartLabel = 9;
        QCOMPARE(DrawSheetPreview(&box, s, float(start), 0, vertical, Qt::gray), start);
        QCOMPARE(s.StartLabel, qint16(start));
        QCOMPARE(sharedScale().PixelTwipsX, 15.0f);
        // Labels start at 35, 80, 125 ... across and 5, 60 ... down. The top edges of
        // label 1, of its right neighbour and of the label below it.
        const int firstTop = blackInRow(box, 5, 38, 72);
        const int secondTop = blackInRow(box, 5, 83, 117);
        const int belowTop = blackInRow(box, 60, 38, 72);
        QCOMPARE(firstTop<35, start> 1); // dotted when skipped
        QVERIFY(firstTop > 0);
        // Label 2 is the right neighbour in normal order, the one below top to bottom.
        QCOMPARE(secondTop == 35, start == 1 || vertical);
        QCOMPARE(belowTop == 35, start == 1 || !vertical);
        QVERIFY(secondTop > 0 && belowTop > 0);
        // Inside a label the page is white; outside the page the box colour shows.
        QCOMPARE(QColor(box.pixel(50, 30)), QColor(Qt::white));
        QCOMPARE(QColor(box.pixel(10, 150)), QColor(Qt::gray));
    }

    // The three outlines: a rectangle has its corner, a rounded rectangle and a circle
    // do not; a circle touches the middle of the label's top edge.
    void shapes_data()
    {
        QTest::addColumn<int>("shape");
        QTest::addColumn<bool>("corner");
        QTest::addColumn<bool>("topMiddle");
        QTest::newRow("rectangle") << 0 << true << true;
        QTest::newRow("rounded rectangle") << 1 << false << true;
        QTest::newRow("circle") << 2 << false << true;
    }
    void shapes()
    {
        QFETCH(int, shape);
        QFETCH(bool, corner);
        QFETCH(bool, topMiddle);
        QImage box(201, 301, QImage::Format_RGB32);
        box.setDotsPerMeterX(3780);
        box.setDotsPerMeterY(3780);
        LabelSheet s = gridSheet();
        s.Height = 40; // square cells: the circle fills its width
        s.Shape = qint16(shape);
        DrawSheetPreview(&box, s, 0, 0);
        QCOMPARE(qGray(box.pixel(5, 5)) < 128, corner);
        bool nearTop = false;
        for (int y = 4; y <= 6; ++y)
            nearTop = nearTop || qGray(box.pixel(25, y)) < 128;
        QCOMPARE(nearTop, topMiddle);
        QCOMPARE(qGray(box.pixel(25, 25)), 255); // the inside stays white
    }

    // --- the catalog --------------------------------------------------------------

    void queriesAndTexts()
    {
        QCOMPARE(PresetCatalog::listQuery(0), QString("SELECT *  FROM LabelPset ORDER BY 번호"));
        QCOMPARE(PresetCatalog::listQuery(3),
            QString("SELECT * FROM LabelPset WHERE 범주 = '기타' ORDER BY 번호"));
        QCOMPARE(PresetCatalog::categories().size(), 7);
        QCOMPARE(PresetCatalog::categories().first(), QString("코드별로 전체 나열"));
        QCOMPARE(PresetCatalog::categories().last(), QString("사용자정의"));
        PresetRow row;
        row.범주 = "기타";
        row.이름 = "L7160";
        row.설명 = "주소 라벨";
        QCOMPARE(PresetCatalog::entryText(row), QString("L7160       주소 라벨"));
        row.이름 = "ABCDEFGHIJKL";
        QCOMPARE(PresetCatalog::entryText(row), QString("ABCDEFGHIJKL주소 라벨"));
        row.범주 = "사용자정의";
        QCOMPARE(PresetCatalog::entryText(row), QString("ABCDEFGHIJKL"));
        QCOMPARE(PresetCatalog::missingFileMessage("/x/System/WL.mdb"),
            QString("/x/System/WL.mdb 파일을 찾을 수 없습니다.\r\n프로그램을 다시 설치해야 합니다."));
    }

    // Landscape exchanges every pair; the information fields keep the stored numbers.
    void applyPreset_data()
    {
        QTest::addColumn<bool>("landscape");
        QTest::newRow("portrait") << false;
        QTest::newRow("landscape") << true;
    }
    void applyPreset()
    {
        QFETCH(bool, landscape);
        PresetRow r;
        r.형식 = 2;
        r.PageWidth = 210;
        r.PageHeight = 297;
        r.LeftMargin = 7.2f;
        r.TopMargin = 15.15f;
        r.Cols = 3;
        r.Rows = 7;
        r.Width = 63.5f;
        r.Height = 38.1f;
        r.HPitch = 2.5f;
        r.VPitch = 0.25f;
        r.Shape = 2;
        const LabelSheet s = PresetCatalog::sheetFromPreset(r, landscape, "entry text");
        const bool L = landscape;
        QCOMPARE(s.이름, QString("entry text"));
        QCOMPARE(s.방향, L);
        QCOMPARE(s.형식, qint16(2));
        QCOMPARE(s.PageWidth, L ? 297.0f : 210.0f);
        QCOMPARE(s.PageHeight, L ? 210.0f : 297.0f);
        QCOMPARE(s.LeftMargin, L ? 15.15f : 7.2f);
        QCOMPARE(s.TopMargin, L ? 7.2f : 15.15f);
        QCOMPARE(s.Cols, qint16(L ? 7 : 3));
        QCOMPARE(s.Rows, qint16(L ? 3 : 7));
        QCOMPARE(s.Width, L ? 38.1f : 63.5f);
        QCOMPARE(s.Height, L ? 63.5f : 38.1f);
        QCOMPARE(s.HPitch, L ? 0.25f : 2.5f);
        QCOMPARE(s.VPitch, L ? 2.5f : 0.25f);
        QCOMPARE(s.Shape, qint16(2));
        QCOMPARE(s.StartLabel, qint16(1));
        QCOMPARE(s.EWidth, 0.0f);
        const PresetInfo info = PresetCatalog::infoFromPreset(r, landscape);
        QCOMPARE(info.pageWidth, QString("210"));
        QCOMPARE(info.topMargin, QString("15.15"));
        QCOMPARE(info.leftMargin, QString("7.2"));
        QCOMPARE(info.cols, QString("3"));
        QCOMPARE(info.width, QString("63.5"));
        QCOMPARE(info.height, QString("38.1"));
        QCOMPARE(info.vPitch, QString("0.25"));
        QCOMPARE(info.hPitch, QString("2.5"));
        QCOMPARE(info.shape, QString("원형"));
        QCOMPARE(info.direction, QString(L ? "가로" : "세로"));
        QCOMPARE(info.paperForm, QString("연속"));
    }

    // The delivered catalog: 736 presets by number, each category a part of them.
    void deliveredCatalog()
    {
        const QString wl = m_builtFolder + "/System/WL.MDB";
        if (!QFileInfo::exists(wl))
            QSKIP("System/WL.MDB is not built in this build tree");
        PresetCatalog catalog;
        QVERIFY(catalog.open(wl));
        QList<PresetEntry> all;
        QVERIFY(catalog.listPresets(0, &all));
        QCOMPARE(all.size(), 736);
        for (int i = 1; i < all.size(); ++i)
            QVERIFY(all[i - 1].number < all[i].number);
        int sum = 0;
        for (int c = 1; c < PresetCatalog::categories().size(); ++c) {
            QList<PresetEntry> part;
            QVERIFY(catalog.listPresets(c, &part));
            sum += part.size();
        }
        QCOMPARE(sum, 736);
        QVERIFY(catalog.listPresets(0, &all));
        QVERIFY(catalog.findPreset(all[1].number));
        QCOMPARE(PresetCatalog::entryText(catalog.currentRow()), all[1].text);
        QVERIFY(!catalog.findPreset(999999));
    }

    // --- the dialog ---------------------------------------------------------------

    // Loading lists every preset and applies the first; a landscape row shows 가로 and
    // an exchanged picture; switching back to 세로 re-applies without exchange.
    void dialogFlow()
    {
        frmSelLabel dlg;
        dlg.load();
        QCOMPARE(dlg.windowTitle(), QString("라벨용지 선택"));
        // Only the categories that list presets are offered.
        QStringList offered;
        for (int i = 0; i < dlg.cboStyle->count(); ++i)
            offered << dlg.cboStyle->itemText(i);
        QCOMPARE(
            offered, QStringList({"코드별로 전체 나열", "레이져/잉크젯프린터용-일반", "기타", "사용자정의"}));
        QCOMPARE(dlg.lstPset->count(), 3);
        QCOMPARE(dlg.lstPset->item(0)->text(), QString("L7160       Avery 주소 라벨 21칸 (63.5x38.1)"));
        QCOMPARE(dlg.lstPset->item(2)->text(), QString("내 라벨"));
        QCOMPARE(dlg.lstPset->currentRow(), 0);
        QCOMPARE(dlg.workingSheet().이름, dlg.lstPset->item(0)->text());
        QCOMPARE(dlg.cboDirect->currentText(), QString("세로"));
        QCOMPARE(dlg.cboType->currentText(), QString("쉬트"));
        QCOMPARE(dlg.txtShape->text(), QString("둥근사각형"));
        QVERIFY(dlg.cmdOK->isEnabled());

        dlg.lstPset->setCurrentRow(1); // stored landscape
        const LabelSheet &s = dlg.workingSheet();
        QCOMPARE(dlg.cboDirect->currentText(), QString("가로"));
        QCOMPARE(dlg.cboType->currentText(), QString("연속"));
        QVERIFY(s.방향);
        QCOMPARE(s.PageWidth, 250.0f);
        QCOMPARE(s.Cols, qint16(5));
        QCOMPARE(s.Width, 40.0f);
        QCOMPARE(dlg.txtPageWidth->text(), QString("100")); // stored numbers
        QCOMPARE(dlg.txtCols->text(), QString("2"));
        QCOMPARE(dlg.txtWidth->text(), QString("45"));
        QCOMPARE(dlg.txtShape->text(), QString("원형"));
        const QImage picture = dlg.picLabel->picture();
        const SheetPreviewLayout l = SheetPreviewGeometry(s, picture.width() * 15.0, picture.height() * 15.0);
        QVERIFY(l.pageWidth > l.pageHeight);

        dlg.cboDirect->setCurrentIndex(0); // 세로
        QVERIFY(!dlg.workingSheet().방향);
        QCOMPARE(dlg.workingSheet().PageWidth, 100.0f);
        QCOMPARE(dlg.workingSheet().Cols, qint16(2));
        QCOMPARE(dlg.cboDirect->currentText(), QString("세로"));
        dlg.cboType->setCurrentIndex(0); // shown only: changes nothing
        QCOMPARE(dlg.workingSheet().형식, qint16(1));

        // A category: only its rows.
        dlg.cboStyle->setCurrentIndex(3);
        QCOMPARE(dlg.lstPset->count(), 1);
        QCOMPARE(dlg.workingSheet().이름, QString("내 라벨"));
        dlg.cboStyle->setCurrentIndex(2);
        QCOMPARE(dlg.lstPset->count(), 1);
        QCOMPARE(dlg.workingSheet().이름, QString("ROLL-40     연속 원형 라벨 10칸"));
        dlg.cboStyle->setCurrentIndex(0);
        QCOMPARE(dlg.lstPset->count(), 3);
    }

    // The catalog opens on the design's own sheet, in the design's orientation; a
    // sheet that is no preset leaves the first entry.
    void opensOnTheDesignSheet_data()
    {
        QTest::addColumn<QString>("designSheet");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<int>("row");
        QTest::newRow("user preset") << "내 라벨" << false << 2;
        QTest::newRow("stored landscape, used upright") << "ROLL-40     연속 원형 라벨 10칸" << false << 1;
        QTest::newRow("turned to landscape") << "L7160       Avery 주소 라벨 21칸 (63.5x38.1)" << true << 0;
        QTest::newRow("no preset") << "grid" << false << 0;
    }
    void opensOnTheDesignSheet()
    {
        QFETCH(QString, designSheet);
        QFETCH(bool, landscape);
        QFETCH(int, row);
        TheDesign().Sheet = gridSheet();
        TheDesign().Sheet.이름 = designSheet;
        TheDesign().Sheet.방향 = landscape;
        frmSelLabel dlg;
        dlg.load();
        QCOMPARE(dlg.lstPset->currentRow(), row);
        QCOMPARE(dlg.workingSheet().이름, dlg.lstPset->item(row)->text());
        if (designSheet != QLatin1String("grid")) {
            QCOMPARE(dlg.workingSheet().방향, landscape);
            QCOMPARE(dlg.cboDirect->currentIndex(), landscape ? 1 : 0);
        }
    }

    // SelLabel: confirming sets the design's sheet and the status panel; cancelling
    // changes nothing; both recompute the shadow from the design's sheet.
    void selLabel_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("confirm") << true;
        QTest::newRow("cancel") << false;
    }
    void selLabel()
    {
        QFETCH(bool, confirm);
        PanelRecorder panel;
        setDesignerLink(&panel);
        DesignDocument &doc = TheDesign();
        doc.Sheet = gridSheet();
        sharedScale().ShadowOffset = -1;
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto *dlg = qobject_cast<frmSelLabel *>(QApplication::activeModalWidget());
            if (!dlg)
                return;
            seen = true;
            dlg->lstPset->setCurrentRow(2);
            (confirm ? dlg->cmdOK : dlg->cmdCancel)->click();
        });
        QCOMPARE(SelLabel(), confirm);
        QVERIFY(seen);
        const double tpp = 1440.0 / QGuiApplication::primaryScreen()->logicalDotsPerInchX();
        if (confirm) {
            QCOMPARE(doc.Sheet.이름, QString("내 라벨"));
            QCOMPARE(doc.Sheet.Width, 90.0f);
            QCOMPARE(doc.Sheet.StartLabel, qint16(1));
            QCOMPARE(panel.panel, QStringList {"내 라벨"});
            QCOMPARE(sharedScale().ShadowOffset, ComputeShadowOffset(90, 60, float(tpp)));
        } else {
            QCOMPARE(doc.Sheet.이름, QString("grid"));
            QCOMPARE(doc.Sheet.Width, 40.0f);
            QVERIFY(panel.panel.isEmpty());
            QCOMPARE(sharedScale().ShadowOffset, ComputeShadowOffset(40, 50, float(tpp)));
        }
    }

    // Confirming the same preset twice gives equal sheets.
    void confirmTwice()
    {
        LabelSheet first;
        for (int round = 0; round < 2; ++round) {
            QTimer::singleShot(0, [] {
                if (auto *dlg = qobject_cast<frmSelLabel *>(QApplication::activeModalWidget()))
                    dlg->cmdOK->click();
            });
            QVERIFY(SelLabel());
            if (round == 0)
                first = TheDesign().Sheet;
        }
        const LabelSheet &second = TheDesign().Sheet;
        QCOMPARE(second.이름, first.이름);
        QCOMPARE(second.PageWidth, first.PageWidth);
        QCOMPARE(second.Cols, first.Cols);
        QCOMPARE(second.HPitch, first.HPitch);
        QCOMPARE(second.Shape, first.Shape);
    }

    // Without WL.MDB: the message with the path, no presets, only cancel.
    void missingCatalog()
    {
        setAppFolder(m_emptyFolder);
        MessageSink sink;
        frmSelLabel dlg;
        dlg.load();
        QCOMPARE(sink.count(), 1);
        QCOMPARE(int(sink.last().icon), int(MessageIcon::Critical));
        QCOMPARE(sink.last().text, PresetCatalog::missingFileMessage(m_emptyFolder + "/System/WL.mdb"));
        QCOMPARE(dlg.lstPset->count(), 0);
        QVERIFY(!dlg.cmdOK->isEnabled());
        QVERIFY(dlg.cmdCancel->isEnabled());
    }

    // For a look at the dialog on a real screen: SOLBIT_SHOW_CATALOG=seconds keeps it
    // open over the delivered catalog (run under xvfb-run and take a screenshot).
    void showCatalog()
    {
        const int seconds = qEnvironmentVariableIntValue("SOLBIT_SHOW_CATALOG");
        if (seconds <= 0)
            QSKIP("set SOLBIT_SHOW_CATALOG=seconds to look at the dialog");
        setAppFolder(m_builtFolder);
        frmSelLabel dlg;
        dlg.load();
        dlg.lstPset->setCurrentRow(1);
        dlg.show();
        QTest::qWait(seconds * 1000);
        QVERIFY(dlg.isVisible());
    }
};

QTEST_MAIN(TestSheets)
#include "tst_sheets.moc"
