// The design file: its tables, open, save and the dialogs around them, pictures in
// binary columns, and every way an open can fail.
#include "../common/metafilefixtures.h"
#include "../common/smallfilesystem.h"
#include "common/limits.h"

#include "document/designdocument.h"
#include "document/designerlink.h"
#include "document/designfile.h"
#include "document/engine/database.h"
#include "document/engine/recordset.h"
#include "document/scalevalues.h"
#include "render/metafile.h"
#include "shell/appfolder.h"
#include "shell/message.h"
#include "shell/recentfiles.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

#include <sqlite3.h>

namespace {

// The windows of the design file, answered by the test.
class TestUi : public DesignFileUi
{
public:
    // Each request is kept whole, so a test can check how many dialogs were opened as well as the
    // title, filter, folder and proposed name of each one.
    QList<FileDialogRequest> requests;
    QStringList answers; // one per dialog; empty = cancel
    QStringList captions;
    // Decides both the return value of SelLabel() and whether the sheet reaches the design, as the
    // OK and Cancel buttons of a catalog window would.
    bool confirmSheet = true;
    LabelSheet sheet;
    int catalogShown = 0;

    QString askFileName(const FileDialogRequest &request) override
    {
        requests << request;
        // Answers are used up from the front. With one name queued, the first dialog gets it and a
        // second one gets the empty name, so a test that queues nothing has every dialog
        // cancelled.
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    // The chosen sheet is not returned but put straight into the shared design, and the result
    // tells the caller whether that happened. On a cancel the sheet in the design must stay
    // untouched, which newDesignCancelled relies on.
    bool SelLabel() override
    {
        // Counted before the answer is looked at, so a cancelled catalog counts too.
        ++catalogShown;
        if (confirmSheet)
            TheDesign().Sheet = sheet;
        return confirmSheet;
    }
    void setMainCaption(const QString &caption) override { captions << caption; }
};

// Records what the design file asks of the designer and the list data.
class Recorder : public DesignerLink, public ListLinkService
{
public:
    // One list serves both interfaces, so a single comparison also fixes the order between calls
    // to the designer and calls to the list data.
    QStringList calls;
    // Handed out by currentLink() as the state of the open list. It stays at its default values
    // unless a test fills it.
    DesignListLink live;
    void ClearDesign() override { calls << QStringLiteral("ClearDesign"); }
    void SetDesign() override { calls << QStringLiteral("SetDesign"); }
    void wlPaintObj(int index, bool clear) override
    {
        // The flag is formatted as a number, so index -1 with clear set is recorded as "wlPaintObj
        // -1 1".
        calls << QStringLiteral("wlPaintObj %1 %2").arg(index).arg(clear);
    }
    void RefreshDataList() override { calls << QStringLiteral("RefreshDataList"); }
    void EndRtfInput() override { calls << QStringLiteral("EndRtfInput"); }
    // Leaves no entry in calls, so the call sequences expected by the tests say nothing about this
    // one.
    void setLabelStyleText(const QString &) override { }
    void wlCloseDataList() override { calls << QStringLiteral("wlCloseDataList"); }
    // Reports success without opening anything, so the database path stored in a design need not
    // exist on the machine running the tests.
    bool reopenStoredLink(const DesignListLink &link) override
    {
        // The + binds tighter than <<, so text and table name form one entry, such as "reopen
        // DATA1".
        calls << QStringLiteral("reopen ") + link.DataTblName;
        return true;
    }
    void wlRefreshDataStatus() override { calls << QStringLiteral("wlRefreshDataStatus"); }
    DesignListLink currentLink() const override { return live; }
};

// Encodes in memory, with no file involved. A format for which Qt has no writer yields an empty
// array, which is why pictureColumns checks the size before it uses the bytes.
QByteArray imageBytes(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The colour depends on the position, so a mirrored or transposed picture differs from the right
// one: pixel (1, 0) is (7, 0, 1) while (0, 1) is (0, 5, 1). The mask keeps each channel in 0 to
// 255; at x = 37 red is 259 & 255 = 3.
QImage testImage(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb((x * 7) & 255, (y * 5) & 255, (x + y) & 255));
    return image;
}

// A sheet whose labels really fit its page, because opening a design refuses impossible sheets.
// Across: 15.5 + 7 x 38.1 + 6 x 0.5 = 285.2 of 297 mm. Down: 7.25 + 3 x 63.5 + 2 x 2.5 = 202.75 of
// 210 mm. Neighbouring fields mostly hold different values, so two swapped columns show up in
// compareSheets.
LabelSheet sampleSheet()
{
    LabelSheet s;
    // Must stay within the 50 characters of the name column, or the save would cut it and the
    // comparisons after a round trip would fail.
    s.이름 = QStringLiteral("L7160       Avery 주소 라벨 21칸 (63.5x38.1)");
    s.방향 = true;
    s.형식 = 1;
    s.PageWidth = 297;
    s.PageHeight = 210;
    s.LeftMargin = 15.5f;
    s.TopMargin = 7.25f;
    s.Cols = 7;
    s.Rows = 3;
    s.Width = 38.1f;
    s.Height = 63.5f;
    s.HPitch = 0.5f;
    s.VPitch = 2.5f;
    s.Shape = 1;
    s.EWidth = 1.25f;
    s.EHeight = 3.5f;
    return s;
}

// Sets only the type and the frame; everything else keeps the defaults of LabelObject. With width
// and height both 0 the object counts as sizeless and a save leaves it out.
LabelObject object(ObjectType type, float left, float top, float w, float h)
{
    LabelObject o;
    o.setType(type);
    o.Left = left;
    o.Top = top;
    o.Width = w;
    o.Height = h;
    return o;
}

// One object of every kind, a background picture and a list link.
DesignDocument fullDesign()
{
    // Built anew on each call, so a test can still ask for the expected values after it has
    // changed the shared design. The order of the objects is part of the contract: other tests
    // reach for index 0 as the text and for 1 and 2 as the pictures that have bytes.
    DesignDocument d;
    d.Sheet = sampleSheet();
    LabelObject text = object(ObjectType::Text, 120, 60, 3000, 800);
    // Mixes markup, Hangul and a line break, so any change of encoding or line ending on the way
    // through the file shows up as a different string.
    text.Cont = QStringLiteral("0{&바탕체,12,1,0,0,0}{#이름} 님{&굴림,9,0,1,0,255}\r\n1일련 {$A,1,1,0}");
    text.Tag = 90;
    text.Tag2 = 1;
    text.Tag3 = 3;
    d.Objects << text;
    LabelObject png = object(ObjectType::Picture, 100, 900, 1440, 720);
    png.Pic = LabelPicture::fromData(imageBytes(testImage(40, 20), "PNG"));
    png.Tag = 102;
    d.Objects << png;
    LabelObject wmf = object(ObjectType::Picture, 1600, 900, 720, 720);
    wmf.Pic = LabelPicture::fromData(MetafileFixtures::wmfRedSquare(true));
    wmf.Tag = 2;
    d.Objects << wmf;
    // A picture object with no picture, only a field name in Cont. Its Pic must come back null,
    // and it is not among the pictures that unreadablePicturesOpen damages.
    LabelObject field = object(ObjectType::Picture, 2400, 900, 720, 720);
    field.Cont = QStringLiteral("사진");
    field.Tag2 = 1;
    d.Objects << field;
    LabelObject barcode = object(ObjectType::Barcode, 100, 1800, 2880, 900);
    barcode.Cont = QStringLiteral("Arial,10,{#코드},A,B");
    barcode.Tag = 11;
    barcode.Tag2 = 3;
    // A fraction on purpose: Tag3 has to come back as 1.5, which a whole-number column would lose.
    barcode.Tag3 = 1.5f;
    d.Objects << barcode;
    LabelObject rect = object(ObjectType::Rectangle, 10, 20, 500, 400);
    // The three colour bytes differ from each other, so a swap of two channels would change the
    // value.
    rect.ColorB = 0x00FFEEDD;
    rect.ColorF = 0x00112233;
    rect.Tag = 3;
    rect.Tag2 = 2;
    rect.Tag3 = 1;
    d.Objects << rect;
    LabelObject round = object(ObjectType::RoundedRectangle, 600, 20, 500, 400);
    round.Cont = QStringLiteral("20");
    round.Tag = 2;
    round.Tag2 = 1;
    d.Objects << round;
    LabelObject ellipse = object(ObjectType::Ellipse, 1200, 20, 500, 400);
    ellipse.Tag = 1;
    ellipse.Tag3 = 2;
    d.Objects << ellipse;
    // Height 0 with a width of 3600 is a horizontal line and must be saved. This is the
    // counterpart of the object in sizelessObjectsAreDropped, which has neither width nor height.
    LabelObject line = object(ObjectType::Line, 0, 2900, 3600, 0);
    line.Tag = 2;
    line.Tag2 = 3;
    line.ColorF = 255;
    d.Objects << line;
    d.BackgroundPicture = LabelPicture::fromData(imageBytes(testImage(16, 16), "BMP"));
    d.ListLink.DataUsed = true;
    d.ListLink.DataDBPath = QStringLiteral("/home/user/Data/주소록.adb");
    d.ListLink.DataTblName = QStringLiteral("DATA1");
    d.ListLink.DBConnectStr = QStringLiteral(";");
    // The quotes and brackets must be stored as plain text. The column takes 100 characters, so a
    // longer filter would not suit this test.
    d.ListLink.DataFilter = QStringLiteral("[이름] LIKE '김*'");
    d.ListLink.DBType = 1;
    return d;
}

// On a mismatch QCOMPARE records the failure and leaves this helper, while the calling test
// carries on with its next line. StartLabel is not compared here; roundTrip checks it on its own.
void compareSheets(const LabelSheet &a, const LabelSheet &b)
{
    QCOMPARE(a.이름, b.이름);
    QCOMPARE(a.방향, b.방향);
    QCOMPARE(a.형식, b.형식);
    QCOMPARE(a.PageWidth, b.PageWidth);
    QCOMPARE(a.PageHeight, b.PageHeight);
    QCOMPARE(a.LeftMargin, b.LeftMargin);
    QCOMPARE(a.TopMargin, b.TopMargin);
    QCOMPARE(a.Cols, b.Cols);
    QCOMPARE(a.Rows, b.Rows);
    QCOMPARE(a.Width, b.Width);
    QCOMPARE(a.Height, b.Height);
    QCOMPARE(a.HPitch, b.HPitch);
    QCOMPARE(a.VPitch, b.VPitch);
    QCOMPARE(a.Shape, b.Shape);
    QCOMPARE(a.EWidth, b.EWidth);
    QCOMPARE(a.EHeight, b.EHeight);
}

// The first argument is the expected object, the second the one read back, and the roles are not
// interchangeable: Selected is demanded to be false on the second alone, because a selection is
// not carried through the file.
void compareObjects(const LabelObject &a, const LabelObject &b)
{
    QCOMPARE(a.Type, b.Type);
    QCOMPARE(a.Left, b.Left);
    QCOMPARE(a.Top, b.Top);
    QCOMPARE(a.Width, b.Width);
    QCOMPARE(a.Height, b.Height);
    QCOMPARE(a.ColorB, b.ColorB);
    QCOMPARE(a.ColorF, b.ColorF);
    QCOMPARE(a.Cont, b.Cont);
    QCOMPARE(a.Pic.isNull(), b.Pic.isNull());
    // The stored bytes are compared, not the decoded pixels, so a picture that was decoded and
    // encoded again would fail even if it looked the same.
    QCOMPARE(a.Pic.data(), b.Pic.data());
    QCOMPARE(int(a.Pic.kind()), int(b.Pic.kind()));
    QCOMPARE(a.Tag, b.Tag);
    QCOMPARE(a.Tag2, b.Tag2);
    QCOMPARE(a.Tag3, b.Tag3);
    QCOMPARE(b.Selected, false);
}

void compareLinks(const DesignListLink &a, const DesignListLink &b)
{
    QCOMPARE(a.DataUsed, b.DataUsed);
    QCOMPARE(a.DataDBPath, b.DataDBPath);
    QCOMPARE(a.DataTblName, b.DataTblName);
    QCOMPARE(a.DBConnectStr, b.DBConnectStr);
    QCOMPARE(a.DataFilter, b.DataFilter);
    QCOMPARE(a.DBType, b.DBType);
}

// Builds the file through SQLite directly instead of through Database, so the reading code is
// tested against a file that its own writer had no part in. The error text is set on failure only.
bool runSqlScript(const QString &dbPath, const QString &scriptPath, QString *error)
{
    QFile script(scriptPath);
    if (!script.open(QIODevice::ReadOnly)) {
        *error = script.errorString();
        return false;
    }
    sqlite3 *db = nullptr;
    // SQLite normally hands out a handle even when opening fails. The message is read from that
    // handle, and it has to be closed on this path too.
    if (sqlite3_open(QFile::encodeName(dbPath).constData(), &db) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return false;
    }
    char *message = nullptr;
    // Runs all statements of the script in turn and stops at the first that fails. The temporary
    // byte array lives until the end of this expression, so the pointer into it is valid during
    // the call.
    const int rc = sqlite3_exec(db, script.readAll().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK)
        *error = QString::fromUtf8(message);
    // The message belongs to SQLite's allocator and must be released with its own function, after
    // the text has been copied above. It is null when the script succeeded, which sqlite3_free
    // accepts.
    sqlite3_free(message);
    sqlite3_close(db);
    return rc == SQLITE_OK;
}

// Used to damage or alter a design file behind the engine's back. True means that the statement
// ran, not that it changed a row: an UPDATE whose condition matches nothing succeeds as well.
bool execSql(const QString &dbPath, const QString &sql)
{
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(dbPath).constData(), &db);
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return rc == SQLITE_OK;
}

// A file that cannot be opened gives the same empty array as an empty file, so comparisons are
// meaningful where the expected content is not empty.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Qt Test runs the private slots in the order they are declared, calling init() before each test
// and before each row of a data-driven one. The design, the recent files, the window answers and
// the recorder start fresh every time, but the folder m_dir lasts for the whole run. Tests
// therefore use file names of their own or remove leftovers first.
class TestDesignFile : public QObject
{
    Q_OBJECT

private:
    // Doubles as the application folder, so the default "Data" folder and the path of untitled
    // designs lie inside it too. It is deleted with the test object.
    QTemporaryDir m_dir;
    TestUi m_ui;
    Recorder m_recorder;

    QString path(const QString &name) const { return m_dir.filePath(name); }
    // A saved copy of the full design at name.
    QString writeFull(const QString &name)
    {
        bool created = false;
        DbError e;
        const QString p = path(name);
        // A failure is printed and the path returned all the same, so the calling test fails at
        // its first step that needs the file.
        if (!WriteDesignFile(fullDesign(), p, &created, &e))
            qWarning() << e.description;
        return p;
    }

private slots:
    // Runs once before the first test. Test mode comes first so that settings looked up through
    // standard paths afterwards do not touch the real ones of the user.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        setAppFolder(m_dir.path());
        // Registers the address of the member. init() later assigns a fresh TestUi to the same
        // object instead of creating another, so this pointer stays valid for the whole run.
        setDesignFileUi(&m_ui);
    }

    // Clears the program-wide state that a previous test may have left, so the tests do not depend
    // on each other's results.
    void init()
    {
        TheDesign().reset();
        RecentFiles = RecentFileList();
        m_ui = TestUi();
        m_recorder = Recorder();
        // Without links by default, so a test that wants its calls recorded has to attach the
        // recorder itself.
        setDesignerLink(nullptr);
        setListLinkService(nullptr);
    }

    // The tables and columns, in order, with their types, as an SQL reader sees them.
    void newFileHasTheTwoTables()
    {
        bool created = false;
        DbError e;
        const QString p = path("schema.ald");
        QVERIFY2(WriteDesignFile(fullDesign(), p, &created, &e), qPrintable(e.description));
        QVERIFY(created);
        auto db = Database::open(p);
        QVERIFY(db);
        // Compared as a list, so the order of the tables counts and any extra table fails as well.
        QCOMPARE(db->tableNames(), (QStringList {"LabelSetting", "LabelDesign"}));
        QCOMPARE(db->locale(), DesignFile::locale());
        for (const TableDef &expected : {DesignFile::labelSettingTable(), DesignFile::labelDesignTable()}) {
            TableDef actual;
            QVERIFY(db->tableDef(expected.name, &actual));
            QCOMPARE(actual.fields.size(), expected.fields.size());
            for (int i = 0; i < expected.fields.size(); ++i) {
                QCOMPARE(actual.fields[i].name, expected.fields[i].name);
                QCOMPARE(int(actual.fields[i].type), int(expected.fields[i].type));
            }
            QVERIFY(db->indexes(expected.name).isEmpty());
        }
        // The loop above compares the file with the very definitions it was written from, so a
        // column missing from both would pass there. The fixed counts and the sizes and positions
        // below pin down the definitions themselves.
        QCOMPARE(DesignFile::labelSettingTable().fields.size(), 23);
        QCOMPARE(DesignFile::labelDesignTable().fields.size(), 14);
        TableDef setting;
        db->tableDef("LabelSetting", &setting);
        // This is the limit to which longSheetNameIsCut expects a name to be shortened.
        QCOMPARE(setting.fields[0].size, 50); // 이름
        QCOMPARE(setting.fields[16].name, QString("DataUsed"));
        QCOMPARE(setting.fields[18].size, 255); // DataTblName
        QCOMPARE(setting.fields[19].name, QString("BGPic"));
        QCOMPARE(setting.fields[21].size, 100); // DataFilter
        // Tag4 and Selected stay empty.
        auto rs = db->openRecordset("LabelDesign", RecordsetType::Table);
        // A newly opened recordset stands on its first row, here the text object, so its columns
        // can be read without moving.
        QVERIFY(rs && rs->hasCurrent());
        QVERIFY(rs->isNull("Tag4"));
        QVERIFY(rs->isNull("Selected"));
        // Nothing of the making is left beside the file.
        QCOMPARE(QDir(m_dir.path()).entryList({".schema.ald*"}, QDir::AllEntries | QDir::Hidden), QStringList());
    }

    // Saved and opened again, every field of every object comes back.
    void roundTrip()
    {
        DesignDocument &doc = TheDesign();
        doc = fullDesign();
        doc.Modified = true;
        doc.FileTitle = UntitledFileTitle();
        doc.FilePath = untitledFilePath();
        // Set before saving to show that the flag does not survive: compareObjects wants it false
        // on every object read back.
        doc.Objects[0].Selected = true;
        const QString p = path("round.ald");
        m_ui.answers << p;
        QVERIFY(SaveDesign(doc.FilePath)); // untitled: asks for a name even with a path
        QCOMPARE(m_ui.requests.size(), 1);
        // A save through the dialog gives the title without the extension, while the open further
        // down gives "round.ald". The two captions differ in the same way.
        QCOMPARE(doc.FileTitle, QString("round"));
        QCOMPARE(m_ui.captions.last(), QString("round - 솔빛"));
        QVERIFY(!doc.Modified);
        QCOMPARE(RecentFiles[0], p);

        // Attached after the save, so the recorded calls come from OpenDesign alone.
        setDesignerLink(&m_recorder);
        setListLinkService(&m_recorder);
        // Emptied so that everything compared below must have come from the file.
        doc.reset();
        QVERIFY(OpenDesign(p));
        const DesignDocument expected = fullDesign();
        compareSheets(expected.Sheet, doc.Sheet);
        // Not part of compareSheets; a freshly opened design begins at the first label.
        QCOMPARE(doc.Sheet.StartLabel, qint16(1));
        QCOMPARE(doc.ObjectCount(), expected.ObjectCount());
        for (int i = 0; i < expected.Objects.size(); ++i)
            compareObjects(expected.Objects[i], doc.Objects[i]);
        QCOMPARE(doc.BackgroundPicture.data(), expected.BackgroundPicture.data());
        compareLinks(expected.ListLink, doc.ListLink);
        QCOMPARE(doc.FilePath, p);
        QCOMPARE(doc.FileTitle, QString("round.ald"));
        QCOMPARE(m_ui.captions.last(), QString("round.ald-솔빛"));
        QVERIFY(!doc.Modified);
        // The order matters: the stored list is reopened before the design is shown and painted,
        // and the status of the list data is refreshed last.
        QCOMPARE(m_recorder.calls,
            (QStringList {
                "reopen DATA1", "SetDesign", "wlPaintObj -1 1", "RefreshDataList", "wlRefreshDataStatus"}));
        // The offset is worked out from the width and height of the label just opened, 38.1 x
        // 63.5, so opening a design must also bring the shared scale up to date.
        QCOMPARE(sharedScale().ShadowOffset, ComputeShadowOffset(38.1f, 63.5f, sharedScale().PixelTwipsX));
        QVERIFY(!QFileInfo::exists(AppFolder() + "/pic.tmp")); // pictures go through memory
    }

    // The list data's own link values are what a save writes while a list is open.
    void saveWritesTheLiveListLink()
    {
        DesignDocument &doc = TheDesign();
        doc = fullDesign();
        setListLinkService(&m_recorder);
        // The design itself names DATA1 and the live link a different table and filter, so the
        // values read back tell which of the two was written.
        m_recorder.live.DataUsed = true;
        m_recorder.live.DataTblName = "고객";
        m_recorder.live.DataFilter = "[지역] = '서울'";
        DesignDocument back;
        bool created = false;
        DbError e;
        QVERIFY(WriteDesignFile(doc, path("live.ald"), &created, &e));
        // Read into a separate document, so neither the shared design nor the live link can supply
        // the expected values.
        QVERIFY(ReadDesignFile(path("live.ald"), &back, &e));
        QCOMPARE(back.ListLink.DataTblName, QString("고객"));
        QCOMPARE(back.ListLink.DataFilter, QString("[지역] = '서울'"));
    }

    // A file written by hand with plain SQL opens with the same values.
    void handMadeFileOpens()
    {
        const QString p = path("handmade.ald");
        QString error;
        QVERIFY2(runSqlScript(p, QStringLiteral(SOLBIT_TEST_DATA "/designfile/handmade-design.sql"), &error),
            qPrintable(error));
        QVERIFY(OpenDesign(p));
        const DesignDocument &d = TheDesign();
        QCOMPARE(d.Sheet.이름, QString("3112        주소 라벨 8칸"));
        QCOMPARE(d.Sheet.방향, true);
        QCOMPARE(d.Sheet.형식, qint16(1));
        QCOMPARE(d.Sheet.PageWidth, 297.0f);
        QCOMPARE(d.Sheet.LeftMargin, 4.5f);
        QCOMPARE(d.Sheet.TopMargin, 8.25f);
        QCOMPARE(d.Sheet.Cols, qint16(4));
        QCOMPARE(d.Sheet.Rows, qint16(2));
        QCOMPARE(d.Sheet.Height, 99.1f);
        QCOMPARE(d.Sheet.VPitch, 0.75f);
        QCOMPARE(d.Sheet.Shape, qint16(1));
        QCOMPARE(d.Sheet.EHeight, 2.25f);
        QVERIFY(d.BackgroundPicture.isNull());
        QCOMPARE(d.ListLink.DataUsed, true);
        QCOMPARE(d.ListLink.DataDBPath, QString("/home/user/주소록.adb"));
        QCOMPARE(d.ListLink.DataFilter, QString("[이름] LIKE '김*'"));
        QCOMPARE(d.ListLink.DBType, qint16(1));
        QCOMPARE(d.ObjectCount(), qint16(4));
        QCOMPARE(d.Objects[0].Cont, QString("0{&바탕체,12,0,0,0}홍길동 {#이름}"));
        QCOMPARE(d.Objects[0].Tag, qint16(90));
        QCOMPARE(d.Objects[0].Left, 300.0f);
        QCOMPARE(d.Objects[0].Top, 150.0f);
        const LabelPicture &pic = d.Objects[1].Pic;
        QCOMPARE(int(pic.kind()), int(LabelPicture::Kind::Bitmap));
        QCOMPARE(pic.image().size(), QSize(2, 2));
        // Three different corners are enough to catch swapped colour channels as well as rows or
        // columns in the wrong order.
        QCOMPARE(pic.image().pixel(0, 0), qRgb(255, 0, 0));
        QCOMPARE(pic.image().pixel(1, 0), qRgb(0, 255, 0));
        QCOMPARE(pic.image().pixel(0, 1), qRgb(0, 0, 255));
        QCOMPARE(d.Objects[2].Cont, QString("20"));
        // In hexadecimal 65535 is 0x00FFFF and, further down, 16711680 is 0xFF0000, so a reversed
        // byte order would turn one colour into the other's kind of value instead of going
        // unnoticed.
        QCOMPARE(d.Objects[2].ColorB, 65535);
        QCOMPARE(d.Objects[3].Type, qint16(7));
        QCOMPARE(d.Objects[3].ColorF, 16711680);
        QCOMPARE(d.Objects[3].Height, 0.0f);
    }

    // Pictures of every kind the Windows program stored come back byte for byte and
    // can be drawn; big ones cross several 32 KB pieces.
    void pictureColumns_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kind");
        QTest::newRow("bmp") << imageBytes(testImage(8, 6), "BMP") << int(LabelPicture::Kind::Bitmap);
        // Even at 24 bits a pixel, 160 x 120 pixels take 57,600 bytes, more than one piece of
        // 32,768.
        QTest::newRow("bmp over 32 KB")
            << imageBytes(testImage(160, 120), "BMP") << int(LabelPicture::Kind::Bitmap);
        QTest::newRow("icon") << imageBytes(testImage(32, 32), "ICO") << int(LabelPicture::Kind::Icon);
        QTest::newRow("png") << imageBytes(testImage(12, 9), "PNG") << int(LabelPicture::Kind::Bitmap);
        QTest::newRow("placeable wmf")
            << MetafileFixtures::wmfRedSquare(true) << int(LabelPicture::Kind::Metafile);
        QTest::newRow("plain wmf") << MetafileFixtures::wmfRedSquare(false)
                                   << int(LabelPicture::Kind::Metafile);
        QTest::newRow("emf") << MetafileFixtures::emfRedSquare() << int(LabelPicture::Kind::EnhancedMetafile);
    }
    void pictureColumns()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, kind);
        // Guards the row itself: an image format that could not be encoded here would give no
        // bytes, and the test would then prove nothing.
        QVERIFY(bytes.size() > 0);
        const LabelPicture picture = LabelPicture::fromData(bytes);
        QCOMPARE(int(picture.kind()), kind);

        // Each row gets a file of its own, since the file is created anew below. The tag "bmp over
        // 32 KB" becomes "pic-bmp-over-32-KB.ald".
        const QString p = path(QStringLiteral("pic-%1.ald").arg(QTest::currentDataTag()).replace(' ', '-'));
        {
            // The block ends the life of the recordset first and the database after it, so the
            // second half reads what is really in the file and not something still held open.
            auto db = Database::create(p, DesignFile::locale());
            QVERIFY(db);
            QVERIFY(db->createTable(DesignFile::labelDesignTable()));
            auto rs = db->openRecordset("LabelDesign", RecordsetType::Table);
            QVERIFY(rs->addNew());
            // Has to stand between addNew() and update(): the picture goes into the pending row,
            // and update() is what stores that row.
            QVERIFY(StorePictureInField(picture, *rs, "Pic"));
            QVERIFY(rs->update());
            // No picture file that two copies of the program would share.
            QVERIFY(!QFileInfo::exists(AppFolder() + "/pic.tmp"));
        }
        auto db = Database::open(p);
        auto rs = db->openRecordset("LabelDesign", RecordsetType::Table);
        DbError e;
        const LabelPicture back = LoadPictureFromField(*rs, "Pic", &e);
        QVERIFY2(e.ok(), qPrintable(e.description));
        QCOMPARE(back.data(), bytes);
        QCOMPARE(int(back.kind()), kind);

        // Metafiles are drawn at a size chosen here, while the other kinds are pictures with
        // pixels and only need to decode.
        if (Metafile::isMetafile(bytes)) {
            // Played into 100 x 100: red in the middle, white at the corner.
            const QImage image = Metafile::toImage(back.data(), QSize(100, 100));
            QVERIFY(!image.isNull());
            QCOMPARE(QColor(image.pixel(50, 50)), QColor(Qt::red));
            if (QTest::currentDataTag() != QByteArray("plain wmf")) // no bounds of its own
                QCOMPARE(QColor(image.pixel(5, 5)), QColor(Qt::white));
        } else {
            QVERIFY(!back.image().isNull());
        }
    }

    // An empty column is no picture; bytes that are no picture are an error, not a
    // silent loss.
    void pictureColumnEdges()
    {
        const QString p = path("pic-edges.ald");
        auto db = Database::create(p, DesignFile::locale());
        QVERIFY(db->createTable(DesignFile::labelDesignTable()));
        auto rs = db->openRecordset("LabelDesign", RecordsetType::Table);
        QVERIFY(rs->addNew());
        QVERIFY(StorePictureInField(LabelPicture(), *rs, "Pic")); // nothing written
        QVERIFY(rs->update());
        QVERIFY(rs->addNew());
        // Sets the raw bytes directly, past StorePictureInField, to get a content into the column
        // that does not come from a picture.
        QVERIFY(rs->setValue("Pic", QByteArray("this is not a picture")));
        QVERIFY(rs->update());
        // Opened again to start at the first row, the one with the empty column.
        rs = db->openRecordset("LabelDesign", RecordsetType::Table);
        DbError e;
        // The returned picture is null for an empty column and for a bad one alike; only the error
        // tells the two apart, so callers have to look at it.
        QVERIFY(LoadPictureFromField(*rs, "Pic", &e).isNull());
        QVERIFY(e.ok());
        rs->moveNext();
        QVERIFY(LoadPictureFromField(*rs, "Pic", &e).isNull());
        QVERIFY(!e.ok());
        // The same error object is passed again, and the number checked next shows that it now
        // describes the missing column instead of the bad picture before it.
        QVERIFY(LoadPictureFromField(*rs, "NoSuchColumn", &e).isNull());
        QCOMPARE(e.number, int(DbErr::ItemNotFound));
    }

    // Every broken file gives its message, returns false and leaves the design as it
    // was; only FilePath takes the failed path.
    void openFailures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message"); // empty: the engine's own description
        // A missing column, in either table, means a file of the wrong shape and gets the design
        // file's own text. The other rows pass on what the engine says.
        QTest::newRow("missing column") << "nodataused" << DesignFile::invalidFileMessage();
        QTest::newRow("missing object column") << "notag3" << DesignFile::invalidFileMessage();
        QTest::newRow("list database") << "list" << QString();
        QTest::newRow("no LabelDesign table") << "nodesign" << QString();
        QTest::newRow("no settings row") << "norow" << QString();
        QTest::newRow("text file") << "text" << QString();
        QTest::newRow("empty file") << "empty" << QString();
        QTest::newRow("truncated file") << "truncated" << QString();
        QTest::newRow("missing file") << "missing" << QString();
    }
    void openFailures()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        const QString p = path("broken-" + kind + ".ald");
        // Also makes the "missing" row true, which creates nothing at this path.
        QFile::remove(p);
        // Stays 0 where the wording of the engine is not predicted; then the message just has to
        // be there and differ from the invalid file text. Any other value makes the text below be
        // compared with the engine's own.
        int expectedNumber = 0;
        if (kind == "nodataused" || kind == "notag3" || kind == "nodesign" || kind == "norow") {
            // Starts from a good file and damages a copy, so each row differs from a file that
            // opens in one respect only.
            QFile::copy(writeFull("source-" + kind + ".ald"), p);
            if (kind == "nodataused")
                QVERIFY(execSql(p, "ALTER TABLE LabelSetting DROP COLUMN DataUsed"));
            else if (kind == "notag3")
                QVERIFY(execSql(p, "ALTER TABLE LabelDesign DROP COLUMN Tag3"));
            else if (kind == "nodesign")
                QVERIFY(execSql(p, "DROP TABLE LabelDesign"));
            else
                QVERIFY(execSql(p, "DELETE FROM LabelSetting"));
        } else if (kind == "list") {
            // A sound database that simply holds something else: one list table and none of the
            // design's tables.
            auto db = Database::create(p, ";LANGID=0x0412;CP=949;COUNTRY=0");
            TableDef t;
            t.name = "DATA1";
            FieldDef f;
            f.name = "이름";
            t.fields << f;
            QVERIFY(db->createTable(t));
            expectedNumber = DbErr::InputTableNotFound;
        } else if (kind == "text") {
            QFile f(p);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The file object goes out of scope at the end of this block, which writes the text to
            // disk before the design file tries to open it.
            f.write("이름,주소\n홍길동,서울\n");
            expectedNumber = DbErr::UnrecognizedFormat;
        } else if (kind == "empty") {
            QFile f(p);
            QVERIFY(f.open(QIODevice::WriteOnly));
            expectedNumber = DbErr::UnrecognizedFormat;
        } else if (kind == "truncated") {
            const QByteArray all = fileBytes(writeFull("source-truncated.ald"));
            // Makes sure that the cut below leaves more than a stub: of 4,097 bytes, 2,148 would
            // remain, so the file still begins like a database and the damage lies further in.
            QVERIFY(all.size() > 4096);
            QFile f(p);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The extra 100 bytes keep the cut off a round boundary. Of a 40,960-byte file, 20,580
            // bytes remain, which ends in the middle of a page.
            f.write(all.left(all.size() / 2 + 100));
        } else if (kind == "missing") {
            expectedNumber = DbErr::FileNotFound;
        }

        DesignDocument &doc = TheDesign();
        // One object and a recognisable sheet name are enough to tell at the end whether the
        // failed open touched the design.
        doc.Objects << object(ObjectType::Rectangle, 1, 2, 3, 4);
        doc.Sheet.이름 = "current";
        doc.FilePath = path("current.ald");
        doc.FileTitle = "current.ald";
        doc.Modified = true;
        MessageSink sink;
        QVERIFY(!OpenDesign(p));
        QCOMPARE(sink.count(), 1);
        QCOMPARE(int(sink.last().icon), int(MessageIcon::Critical));
        if (!message.isEmpty()) {
            QCOMPARE(sink.last().text, message);
        } else {
            QVERIFY(!sink.last().text.isEmpty());
            QVERIFY(sink.last().text != DesignFile::invalidFileMessage());
            if (expectedNumber)
                QCOMPARE(sink.last().text, [&] {
                    auto db = Database::open(p);
                    if (!db) {
                        DbError e;
                        Database::open(p, false, true, QString(), &e);
                        return e.description;
                    }
                    db->openRecordset("LabelSetting", RecordsetType::Table);
                    return db->lastError().description;
                }());
        }
        // The path and the title part ways here: the path names the file that failed, the title
        // still the design in memory.
        QCOMPARE(doc.FilePath, p);
        QCOMPARE(doc.FileTitle, QString("current.ald"));
        QCOMPARE(doc.ObjectCount(), qint16(1));
        QCOMPARE(doc.Sheet.이름, QString("current"));
        QVERIFY(doc.Modified);
        // The list was emptied by init(), so an empty first entry shows that a failed open is not
        // remembered.
        QCOMPARE(RecentFiles[0], QString());
    }

    // Pictures whose bytes are no picture: the design opens all the same, the pictures
    // are kept byte for byte and marked, and the user is told once for all of them.
    // The next save writes them back as they were.
    void unreadablePicturesOpen()
    {
        const QString p = path("unreadable.ald");
        QFile::remove(p);
        QVERIFY(QFile::copy(writeFull("source-unreadable.ald"), p));
        // For rows without a picture length(Pic) is null and the condition does not hold, so just
        // the PNG and the metafile are overwritten. That gives the count of 2 in the message. The
        // background picture lies in the other table and stays good.
        QVERIFY(execSql(p, "UPDATE LabelDesign SET Pic = X'0102030405' WHERE length(Pic) > 0"));
        MessageSink sink;
        QVERIFY(OpenDesign(p));
        // One message for both bad pictures, not one for each.
        QCOMPARE(sink.count(), 1);
        QCOMPARE(int(sink.last().icon), int(MessageIcon::Warning));
        QVERIFY2(sink.last().text.startsWith(QStringLiteral("잘못된 그림입니다.")), qPrintable(sink.last().text));
        QVERIFY2(sink.last().text.contains(QStringLiteral("2개")), qPrintable(sink.last().text));
        const DesignDocument &doc = TheDesign();
        QCOMPARE(doc.ObjectCount(), fullDesign().ObjectCount());
        QVERIFY(doc.Objects[1].Pic.isUnreadable());
        QCOMPARE(doc.Objects[1].Pic.data(), QByteArray::fromHex("0102030405"));
        QVERIFY(doc.Objects[2].Pic.isUnreadable());
        QVERIFY(!doc.BackgroundPicture.isNull()); // the good one is read as ever

        // The design has the title of its file since it was opened, so this saves straight to the
        // path without a dialog.
        QVERIFY(SaveDesign(p));
        DesignDocument back;
        DbError e;
        QVERIFY(ReadDesignFile(p, &back, &e));
        QCOMPARE(back.Objects[1].Pic.data(), QByteArray::fromHex("0102030405"));
        QCOMPARE(back.Objects[2].Pic.data(), QByteArray::fromHex("0102030405"));
    }

    // An 8192 x 8192 picture takes 256 MB decoded, beyond Qt's own allocation limit
    // but within the program's: it opens and draws as any other picture.
    void bigPictureOpens()
    {
        QImage big(8192, 8192, QImage::Format_RGB32);
        // A single colour compresses very well, so the stored PNG is small while the decoded
        // picture has its full size.
        big.fill(Qt::blue);
        DesignDocument d = fullDesign();
        d.Objects[1].Pic = LabelPicture::fromData(imageBytes(big, "PNG"));
        QVERIFY(!d.Objects[1].Pic.isNull());
        const QString p = path("big-picture.ald");
        QFile::remove(p);
        bool created = false;
        DbError e;
        QVERIFY(WriteDesignFile(d, p, &created, &e));
        MessageSink sink;
        QVERIFY(OpenDesign(p));
        QCOMPARE(sink.count(), 0);
        // Asking for the image is what needs the decoded pixels, so this goes further than the
        // open itself.
        QCOMPARE(TheDesign().Objects[1].Pic.image().size(), QSize(8192, 8192));
    }

    // Object counts are 16-bit values in the design's users: a file with more rows
    // opens with the first 32,767 objects, in their order, and says so once.
    void objectsPastTheLimit()
    {
        const QString p = writeFull("many-objects.ald");
        const int stored = int(fullDesign().Objects.size());
        // The recursive query counts rows up from 1. The full design has 9 objects and the limit
        // is 32,767, so 32,767 + 3 - 9 = 32,761 rows are added, 32,770 in all and three too many.
        // Width and height are 100 so that the rows are ordinary objects with a size.
        QVERIFY(execSql(p, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
                                          " INSERT INTO LabelDesign (Type, Top, Left, Width, Height, ColorB, ColorF,"
                                          " Cont, Tag, Tag2, Tag3) SELECT 4, i, 0, 100, 100, 0, 0, '', 0, 1, 0 FROM n")
                               .arg(Limits::MaxObjects + 3 - stored)));
        MessageSink sink;
        QVERIFY(OpenDesign(p));
        const DesignDocument &doc = TheDesign();
        QCOMPARE(doc.Objects.size(), qsizetype(Limits::MaxObjects));
        QCOMPARE(doc.ObjectCount(), qint16(32767));
        QCOMPARE(doc.Objects[0].Type, fullDesign().Objects[0].Type);
        // The added rows carry their running number in Top, so the first of them must follow
        // directly after the objects already there.
        QCOMPARE(doc.Objects[stored].Top, 1.0f);
        QCOMPARE(sink.count(), 1);
        QCOMPARE(int(sink.last().icon), int(MessageIcon::Warning));
        // The text must name both the number of objects kept and the 3 that were left out.
        QVERIFY2(sink.last().text.contains(QStringLiteral("32767")) && sink.last().text.contains(QStringLiteral("3개")),
            qPrintable(sink.last().text));
    }

    // A sheet no printer takes is refused when the design opens, with what is wrong
    // with it; the design in memory stays as it was. Sheets of the catalog open.
    void sheetsNoPrinterTakes_data()
    {
        // A piece of SQL that is put behind SET, so one row can change one or several columns.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message"); // empty: the design opens
        QTest::newRow("page 65536 mm wide")
            << "PageWidth = 65536" << QStringLiteral("라벨용지의 용지 너비가 잘못되었습니다: 65536 mm.");
        QTest::newRow("label a kilometre high")
            << "Height = 1e6" << QStringLiteral("라벨용지의 라벨 높이가 잘못되었습니다: 1e+06 mm.");
        // The literal is beyond the range of a double and SQLite makes it infinity, hence "inf" in
        // the message.
        QTest::newRow("margin beyond any number")
            << "TopMargin = 9e999" << QStringLiteral("라벨용지의 위쪽 여백이 잘못되었습니다: inf mm.");
        QTest::newRow("gap far below the page")
            << "HPitch = -6000" << QStringLiteral("라벨용지의 가로 간격이 잘못되었습니다: -6000 mm.");
        // Either count alone might pass, but their product is what is judged: 200 x 200 = 40,000
        // labels.
        QTest::newRow("40000 labels a page")
            << "Cols = 200, Rows = 200" << QStringLiteral("라벨용지의 라벨 수가 너무 많습니다: 200 x 200 = 40000개.");
        // Together with the row after it, this marks the accepted side: a gap slightly below zero
        // and a label 1,000 mm wide must still open.
        QTest::newRow("gap of the catalog below zero") << "VPitch = -0.04" << QString();
        QTest::newRow("the longest label") << "Width = 1000, PageWidth = 1100" << QString();
    }
    void sheetsNoPrinterTakes()
    {
        QFETCH(QString, change);
        QFETCH(QString, message);
        const QString p = path(QStringLiteral("sheet-%1.ald").arg(QTest::currentDataTag()).replace(' ', '-'));
        QFile::remove(p);
        QVERIFY(QFile::copy(writeFull("source-sheet.ald"), p));
        // No condition is needed, as a design file has a single settings row.
        QVERIFY(execSql(p, "UPDATE LabelSetting SET " + change));
        TheDesign().Sheet.이름 = QStringLiteral("current");
        MessageSink sink;
        if (message.isEmpty()) {
            QVERIFY(OpenDesign(p));
            QCOMPARE(sink.count(), 0);
            // For the accepted sheets an open without any message is the whole test.
            return;
        }
        QVERIFY(!OpenDesign(p));
        QCOMPARE(sink.count(), 1);
        QCOMPARE(int(sink.last().icon), int(MessageIcon::Critical));
        // Only the beginning is fixed, so the message may go on after the sentence about the
        // sheet.
        QVERIFY2(sink.last().text.startsWith(message), qPrintable(sink.last().text));
        QCOMPARE(TheDesign().Sheet.이름, QStringLiteral("current"));
    }

    // A sizeless object stays in memory but is not written.
    void sizelessObjectsAreDropped()
    {
        DesignDocument &doc = TheDesign();
        doc = fullDesign();
        // Placed between the text and the first picture, so finding a picture at index 1 after
        // reading back shows that exactly this object was left out and its neighbours moved up.
        doc.Objects.insert(1, object(ObjectType::Text, 100, 100, 0, 0));
        // Any title other than the untitled one lets SaveDesign use the given path without asking
        // for a name.
        doc.FileTitle = "drop.ald";
        QVERIFY(SaveDesign(path("drop.ald")));
        QCOMPARE(doc.ObjectCount(), qint16(fullDesign().ObjectCount() + 1));
        DesignDocument back;
        DbError e;
        QVERIFY(ReadDesignFile(path("drop.ald"), &back, &e));
        QCOMPARE(back.ObjectCount(), fullDesign().ObjectCount());
        QCOMPARE(back.Objects[1].Type, qint16(ObjectType::Picture));
    }

    // Saving over an existing design rewrites its row and replaces its objects; a
    // design without a background picture leaves the file's picture alone; only a
    // new file moves to the top of the recent files.
    void saveOverExistingFile()
    {
        const QString p = writeFull("existing.ald");
        const QByteArray background = fullDesign().BackgroundPicture.data();
        // The file is known but in second place, so a save that moved it to the top would change
        // the first entry.
        RecentFiles = {path("other.ald"), p, QString(), QString()};
        DesignDocument &doc = TheDesign();
        // Only the sheet is filled in; the design has no background picture, so the one found in
        // the file afterwards must be the old one.
        doc.Sheet = sampleSheet();
        doc.Sheet.이름 = "바뀐 용지";
        doc.Objects << object(ObjectType::Ellipse, 5, 6, 7, 8);
        doc.FileTitle = "existing.ald";
        doc.Modified = true;
        QVERIFY(SaveDesign(p));
        QCOMPARE(RecentFiles[0], path("other.ald"));
        QCOMPARE(m_ui.captions.last(), QString("existing.ald - 솔빛"));
        DesignDocument back;
        DbError e;
        QVERIFY(ReadDesignFile(p, &back, &e));
        QCOMPARE(back.Sheet.이름, QString("바뀐 용지"));
        QCOMPARE(back.ObjectCount(), qint16(1));
        QCOMPARE(back.Objects[0].Type, qint16(ObjectType::Ellipse));
        QCOMPARE(back.BackgroundPicture.data(), background);
        auto db = Database::open(p);
        auto rs = db->openRecordset("LabelSetting", RecordsetType::Table);
        // The cursor goes to the last row before the count is read. A count of 1 shows that the
        // settings row was rewritten and no second one added.
        rs->moveLast();
        QCOMPARE(rs->recordCount(), 1);
    }

    // A save that cannot write its objects reports the engine's reason and leaves the
    // old file exactly as it was.
    void failedSaveLeavesTheOldFile()
    {
        const QString p = writeFull("atomic.ald");
        // Only the objects table is damaged and the settings table stays whole. A save that was
        // not all or nothing could therefore leave the new sheet name behind, which the checks at
        // the end rule out.
        QVERIFY(execSql(p, "ALTER TABLE LabelDesign DROP COLUMN Tag3"));
        // Taken after the column was dropped, because that statement changes the file as well.
        const QByteArray before = fileBytes(p);
        DesignDocument &doc = TheDesign();
        doc.Sheet.이름 = "새 이름";
        doc.Objects << object(ObjectType::Rectangle, 1, 1, 10, 10);
        doc.FileTitle = "atomic.ald";
        doc.Modified = true;
        MessageSink sink;
        QVERIFY(!SaveDesign(p));
        QCOMPARE(sink.count(), 1);
        QCOMPARE(int(sink.last().icon), int(MessageIcon::Critical));
        QVERIFY(sink.last().text.contains("항목을 찾을 수 없습니다"));
        QVERIFY(doc.Modified);
        QCOMPARE(fileBytes(p), before);
        // Nothing of the attempt got in: the old name and every old object are there.
        auto db = Database::open(p);
        auto rs = db->openRecordset("Select * From LabelSetting");
        QCOMPARE(rs->value("이름").toString(), sampleSheet().이름);
        rs = db->openRecordset("Select * From LabelDesign");
        rs->moveLast();
        QCOMPARE(rs->recordCount(), fullDesign().Objects.size());
    }

    // A long catalog name is kept to the column's 50 characters instead of failing.
    void longSheetNameIsCut()
    {
        DesignDocument &doc = TheDesign();
        // The limit counts characters, not bytes: 60 Hangul syllables are cut to 50, although each
        // takes three bytes in UTF-8.
        doc.Sheet.이름 = QString(60, QChar(u'가'));
        bool created = false;
        DbError e;
        QVERIFY2(WriteDesignFile(doc, path("long.ald"), &created, &e), qPrintable(e.description));
        DesignDocument back;
        QVERIFY(ReadDesignFile(path("long.ald"), &back, &e));
        QCOMPARE(back.Sheet.이름, QString(50, QChar(u'가')));
    }

    // Two targets that cannot take a design. One message sink covers both, so its count goes from
    // 1 to 2, one message for each refused save.
    void unwritableTargets()
    {
        DesignDocument &doc = TheDesign();
        doc.FileTitle = "x.ald";
        MessageSink sink;
        // A folder that does not exist.
        QVERIFY(!SaveDesign(path("no/such/folder/x.ald")));
        QCOMPARE(sink.count(), 1);
        // A file that is not a database is not overwritten.
        const QString text = path("notes.ald");
        QFile f(text);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("memo");
        // Closed before the save, so that the four bytes are on disk and this handle plays no part
        // in the result.
        f.close();
        QVERIFY(!SaveDesign(text));
        QCOMPARE(sink.count(), 2);
        QCOMPARE(fileBytes(text), QByteArray("memo"));
    }

    // A save that the disk or the folder refuses says so, leaves the old file as it was
    // (or no file) and nothing else behind; the design stays modified.
    void saveRefusedByTheFileSystem_data()
    {
        // The four rows combine a new or an existing file with a full disk or a read-only folder.
        // Where the message contains %1, the test puts in the path of the file.
        QTest::addColumn<bool>("existing");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("message");
        QTest::newRow("new file, full disk")
            << false << false << int(DbErr::DiskFull) << "디스크가 가득 찼습니다";
        QTest::newRow("own file, full disk")
            << true << false << int(DbErr::DiskFull) << "디스크가 가득 찼습니다";
        QTest::newRow("new file, read-only folder") << false << true << int(DbErr::ReadOnly)
                                                    << "폴더에 쓸 수 없어서 '%1' 파일을 저장하지 못했습니다.";
        QTest::newRow("own file, read-only folder")
            << true << true << int(DbErr::ReadOnly) << "폴더에 쓸 수 없어서 '%1' 파일을 저장하지 못했습니다.";
    }
    void saveRefusedByTheFileSystem()
    {
        QFETCH(bool, existing);
        QFETCH(bool, readOnly);
        QFETCH(int, error);
        QFETCH(QString, message);
        SmallFileSystem fs;
        const QString p = fs.filePath(QStringLiteral("행사.ald"));
        // Filled in only where the placeholder exists, as QString warns about an argument without
        // one.
        if (message.contains(QLatin1String("%1")))
            message = message.arg(p);
        QByteArray before;
        if (existing) {
            bool created = false;
            DbError e;
            // The old file has to be written while there is still room and the folder still
            // accepts files.
            QVERIFY2(WriteDesignFile(fullDesign(), p, &created, &e), qPrintable(e.description));
            before = fileBytes(p);
        }
        // Taken after the old file exists and before the refusal is set up, so the same list at
        // the end means that no temporary or backup file was left.
        const QStringList entries = fs.entries();
        DesignDocument &doc = TheDesign();
        doc = fullDesign();
        // One object more than in the old file, so a save that got through after all would change
        // the bytes.
        doc.Objects << object(ObjectType::Rectangle, 1, 1, 10, 10);
        doc.FileTitle = QStringLiteral("행사.ald");
        doc.Modified = true;

        // Held in an optional so that the limit can begin in one branch and be ended by hand
        // further down, right after the save.
        std::optional<WriteLimit> limit;
        if (readOnly) {
            if (!fs.makeReadOnly())
                QSKIP(qPrintable(
                    QStringLiteral("no way to make a folder read-only for root (%1)").arg(fs.why())));
        } else if (fs.mounted()) {
            // With a small file system of its own the disk can really be filled; otherwise a limit
            // on the length of written files takes its place.
            QVERIFY(fs.fill());
        } else {
            limit.emplace(512); // a design file is longer
            QVERIFY(limit->active());
        }
        MessageSink sink;
        QVERIFY(!SaveDesign(p));
        // Lifted before anything is checked, so nothing after SaveDesign runs under the limit.
        // Without a limit this does nothing.
        limit.reset();
        QCOMPARE(sink.count(), 1);
        QCOMPARE(int(sink.last().icon), int(MessageIcon::Critical));
        // With the write limit alone, neither the wording nor the error number is checked; the
        // other expectations still hold.
        if (fs.mounted() || readOnly) {
            QVERIFY2(sink.last().text.contains(message), qPrintable(sink.last().text));
            DbError e;
            bool created = false;
            // SaveDesign returns no more than success or failure, so the same write is tried once
            // more directly to learn the error number.
            QVERIFY(!WriteDesignFile(doc, p, &created, &e));
            QCOMPARE(e.number, error);
        }
        // Not another user's lock, and not the name of a file the user never chose.
        QVERIFY2(!sink.last().text.contains(QStringLiteral("혼자 쓰도록")), qPrintable(sink.last().text));
        QVERIFY2(!sink.last().text.contains(QStringLiteral("/.")), qPrintable(sink.last().text));
        QVERIFY(doc.Modified);
        QCOMPARE(fs.entries(), entries);
        if (existing)
            QCOMPARE(fileBytes(p), before);
    }

    // A Jet file of the Windows program is replaced by our format on save and kept
    // beside it as NAME.bak.
    void jetFileIsKeptAsBackup()
    {
        const QString jet = QStringLiteral(SOLBIT_SHARED_FIXTURES "/lists/mdb/testV1997.mdb");
        if (!QFileInfo::exists(jet))
            QSKIP("shared fixtures folder is missing (lists/mdb/testV1997.mdb)");
        const QString p = path("old.ald");
        QFile::remove(p);
        // A backup left behind would push the next one to another name, and the check for
        // "old.bak" would fail.
        QFile::remove(path("old.bak"));
        QVERIFY(QFile::copy(jet, p));
        // QFile::copy takes the permissions over from the source, and a write-protected fixture
        // would give a copy that cannot be replaced.
        QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(DesignFile::isJetFile(p));
        const QByteArray original = fileBytes(p);
        // Read through the engine: a Jet file without the design tables says so.
        MessageSink sink;
        QVERIFY(!OpenDesign(p));
        QCOMPARE(sink.count(), 1);

        DesignDocument &doc = TheDesign();
        doc = fullDesign();
        doc.FileTitle = "old.ald";
        // The file stands at the top of the recent files, as after an ordinary open.
        RecentFiles = {p, QString(), QString(), QString()};
        QVERIFY(SaveDesign(p));
        // The backup must equal the old file byte for byte.
        QCOMPARE(fileBytes(path("old.bak")), original);
        QVERIFY(!DesignFile::isJetFile(p));
        DesignDocument back;
        DbError e;
        QVERIFY(ReadDesignFile(p, &back, &e));
        QCOMPARE(back.ObjectCount(), fullDesign().ObjectCount());
        // A second Jet original never overwrites the first backup.
        QCOMPARE(DesignFile::backupPathFor(p), path("old.2.bak"));
    }

    // Saving an untitled design always asks; a cancelled dialog leaves no name, and a
    // plain save then asks again instead of doing nothing.
    void untitledAndCancelledSave()
    {
        DesignDocument &doc = TheDesign();
        doc.FileTitle = UntitledFileTitle();
        doc.FilePath = untitledFilePath();
        doc.Modified = true;
        // No answer is queued, so the dialog is cancelled and the save fails.
        QVERIFY(!SaveDesign(doc.FilePath));
        QCOMPARE(m_ui.requests.size(), 1);
        // A copy, because the second save below adds another request to the list.
        const FileDialogRequest r = m_ui.requests[0];
        QCOMPARE(int(r.mode), int(FileDialogRequest::Mode::Save));
        QCOMPARE(r.title, QString("솔빛파일 저장"));
        QCOMPARE(r.filter, QString("솔빛파일(*.ald)|*.ald"));
        QCOMPARE(r.defaultExtension, QString("ald"));
        QCOMPARE(r.folder, AppFolder() + "/Data");
        QCOMPARE(r.proposedName, UntitledFileTitle());
        QVERIFY(r.confirmOverwrite);
        // The default folder is created before the dialog opens, even though nothing is saved in
        // it here.
        QVERIFY(QFileInfo(AppFolder() + "/Data").isDir());
        QCOMPARE(doc.FilePath, QString());
        QCOMPARE(doc.FileTitle, QString());
        QVERIFY(doc.Modified);
        // Path and title are both empty now. That state must also lead to the dialog, hence the
        // second request.
        QVERIFY(!SaveDesign(doc.FilePath));
        QCOMPARE(m_ui.requests.size(), 2);
        QVERIFY(!QFileInfo::exists(AppFolder() + "/Data/이름없음.ald"));
    }

    // The save question before new, open and closing: Yes saves a design with a file
    // of its own to that file and asks for a name only when untitled; No goes on,
    // Cancel stops.
    void askSaveFirst_data()
    {
        QTest::addColumn<bool>("modified");
        QTest::addColumn<bool>("untitled");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("saveName"); // the save dialog gets a name
        QTest::addColumn<bool>("goesOn");
        // An unmodified design asks nothing, so this row queues no answer and expects to go
        // straight on.
        QTest::newRow("unmodified") << false << false << int(MessageButton::None) << false << true;
        QTest::newRow("yes, own file") << true << false << int(MessageButton::Yes) << false << true;
        QTest::newRow("yes, untitled, saved") << true << true << int(MessageButton::Yes) << true << true;
        QTest::newRow("yes, untitled, dialog cancelled")
            << true << true << int(MessageButton::Yes) << false << false;
        QTest::newRow("no") << true << false << int(MessageButton::No) << false << true;
        QTest::newRow("cancel") << true << false << int(MessageButton::Cancel) << false << false;
    }
    void askSaveFirst()
    {
        QFETCH(bool, modified);
        QFETCH(bool, untitled);
        QFETCH(int, answer);
        QFETCH(bool, saveName);
        QFETCH(bool, goesOn);
        DesignDocument &doc = TheDesign();
        doc = fullDesign();
        doc.Modified = modified;
        // Names are made from the tag, so each row looks for files that no other row can have
        // written: "yes, own file" becomes "own-yes,_own_file.ald".
        const QString own = path(QStringLiteral("own-%1.ald").arg(QTest::currentDataTag()).replace(' ', '_'));
        doc.FileTitle = untitled ? UntitledFileTitle() : QFileInfo(own).fileName();
        doc.FilePath = untitled ? untitledFilePath() : own;
        const QString target
            = path(QStringLiteral("asked-%1.ald").arg(QTest::currentDataTag()).replace(' ', '_'));
        if (saveName)
            m_ui.answers << target;
        MessageSink sink;
        if (answer != int(MessageButton::None))
            sink.queueAnswer(MessageButton(answer));
        QCOMPARE(AskSaveFirst(), goesOn);
        // An unmodified design must not bring up any message.
        QCOMPARE(sink.count(), modified ? 1 : 0);
        if (modified) {
            QCOMPARE(sink.last().title, QString("파일 저장 확인"));
            QCOMPARE(sink.last().text, QString("디자인 파일을 저장하시겠습니까?"));
            QCOMPARE(sink.last().buttons, MessageButtonSet::YesNoCancel);
        }
        const bool yes = answer == int(MessageButton::Yes);
        // The name dialog belongs to one case only: the answer Yes for a design without a file.
        QCOMPARE(m_ui.requests.size(), yes && untitled ? 1 : 0);
        QCOMPARE(QFileInfo::exists(target), saveName);
        // Nothing writes this file beforehand, so its existence alone proves that Yes saved the
        // design under its own path.
        QCOMPARE(QFileInfo::exists(own), yes && !untitled);
        if (yes && goesOn)
            QVERIFY(!doc.Modified);
    }

    // A name typed without the extension gets ".ald", also one with a dot of its own.
    void saveAppendsTheExtension_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        QTest::newRow("no extension") << "봄 행사"
                                      << "봄 행사.ald";
        // The part behind the last dot is not taken for an extension, so "봄.행사" becomes "봄.행사.ald"
        // and does not stay as typed.
        QTest::newRow("dot in the name") << "봄.행사"
                                         << "봄.행사.ald";
        // The extension is recognised regardless of case; a second one must not be added.
        QTest::newRow("upper case") << "가을.ALD"
                                    << "가을.ALD";
    }
    void saveAppendsTheExtension()
    {
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        DesignDocument &doc = TheDesign();
        doc = fullDesign();
        doc.FileTitle = UntitledFileTitle();
        doc.FilePath = untitledFilePath();
        m_ui.answers << path(typed);
        // Called without a path, the save goes by the design itself, which is untitled, and so
        // takes the name from the dialog.
        QVERIFY(SaveDesign());
        QCOMPARE(doc.FilePath, path(saved));
        QVERIFY(QFileInfo(path(saved)).isFile());
        QCOMPARE(doc.FileTitle, DesignFile::titleFromDialog(path(saved)));
    }

    // New: the catalog chooses the sheet, the objects and the list link go, the
    // design becomes untitled.
    void newDesign()
    {
        setDesignerLink(&m_recorder);
        setListLinkService(&m_recorder);
        DesignDocument &doc = TheDesign();
        doc = fullDesign();
        doc.FilePath = path("before.ald");
        doc.FileTitle = "before.ald";
        // TestUi::SelLabel puts this sheet into the design when the catalog is confirmed.
        m_ui.sheet = sampleSheet();
        m_ui.sheet.이름 = "새 용지";
        QVERIFY(NewDesign());
        QCOMPARE(m_ui.catalogShown, 1);
        QCOMPARE(doc.Sheet.이름, QString("새 용지"));
        QCOMPARE(doc.ObjectCount(), qint16(0));
        QVERIFY(doc.BackgroundPicture.isNull());
        QVERIFY(!doc.ListLink.DataUsed);
        QVERIFY(!doc.Modified);
        QCOMPARE(doc.FileTitle, QString("이름없음.ald"));
        QCOMPARE(doc.FilePath, AppFolder() + "/Data/이름없음.ald");
        QCOMPARE(m_ui.captions.last(), QString("이름없음.ald-솔빛"));
        // The list is closed first, then the old design cleared, and the new one is set up at the
        // end.
        QCOMPARE(m_recorder.calls, (QStringList {"wlCloseDataList", "ClearDesign", "SetDesign"}));
    }

    // Cancelling the catalog keeps the design, without its list link.
    void newDesignCancelled()
    {
        DesignDocument &doc = TheDesign();
        doc = fullDesign();
        doc.FilePath = path("keep.ald");
        doc.FileTitle = "keep.ald";
        m_ui.confirmSheet = false;
        QVERIFY(!NewDesign());
        QCOMPARE(doc.ObjectCount(), fullDesign().ObjectCount());
        QCOMPARE(doc.Sheet.이름, sampleSheet().이름);
        QCOMPARE(doc.FilePath, path("keep.ald"));
        // The list link is given up before the catalog is shown, so it is gone even though the
        // rest of the design stays.
        QVERIFY(!doc.ListLink.DataUsed);
        // No caption was set, so the window goes on showing the design that was kept.
        QVERIFY(m_ui.captions.isEmpty());
    }

    // The open dialog: its first folder, its texts, and what a choice or a cancel
    // does to the design's name. A new name is not opened.
    void openDialog()
    {
        DesignDocument &doc = TheDesign();
        doc.FileTitle = "a.ald";
        doc.FilePath = path("a.ald");
        const QString fresh = path("새 디자인.ald");
        m_ui.answers << fresh;
        // Added without setting Modified, so the command goes straight to the dialog and no save
        // question comes up.
        doc.Objects << object(ObjectType::Text, 0, 0, 10, 10);
        QVERIFY(!OpenDesignCommand()); // a name that does not exist is not opened
        const FileDialogRequest r = m_ui.requests.last();
        QCOMPARE(int(r.mode), int(FileDialogRequest::Mode::Open));
        QCOMPARE(r.title, QString("솔빛파일 만들기/열기"));
        QCOMPARE(r.filter, QString("솔빛파일(*.ald)|*.ald"));
        QCOMPARE(r.defaultExtension, QString("ald"));
        QCOMPARE(r.folder, AppFolder() + "/Data"); // no recent folder stored
        // The dialog also serves to name a new design, so it must accept a name that does not
        // exist yet.
        QVERIFY(!r.fileMustExist);
        // The chosen name is taken over although nothing was opened, the title without its
        // extension, while the object stays in the design.
        QCOMPARE(doc.FilePath, fresh);
        QCOMPARE(doc.FileTitle, QString("새 디자인"));
        QCOMPARE(doc.ObjectCount(), qint16(1));

        // An existing file is opened.
        const QString existing = writeFull("exists.ald");
        m_ui.answers << existing;
        QVERIFY(OpenDesignCommand());
        QCOMPARE(doc.FileTitle, QString("exists.ald"));
        QCOMPARE(doc.ObjectCount(), fullDesign().ObjectCount());

        // Cancel: no name at all.
        QVERIFY(!AskOpenFileName());
        QCOMPARE(doc.FilePath, QString());
        QCOMPARE(doc.FileTitle, QString());
    }

    // Stopping at the save question keeps the modified design and its name; nothing
    // is reopened from disk over the changes.
    void openStoppedAtSaveQuestion()
    {
        const QString p = writeFull("mine.ald");
        DesignDocument &doc = TheDesign();
        // Opens the file properly, so the design has a path of its own and one object more than
        // the file once it is changed below.
        QVERIFY(OpenDesign(p));
        doc.Objects << object(ObjectType::Text, 0, 0, 10, 10);
        doc.Modified = true;
        MessageSink sink;
        sink.queueAnswer(MessageButton::Cancel);
        QVERIFY(!OpenDesignCommand());
        // The save question comes before the file dialog, so a Cancel there means that no file
        // name is asked for.
        QVERIFY(m_ui.requests.isEmpty());
        QCOMPARE(doc.FilePath, p);
        QCOMPARE(doc.ObjectCount(), qint16(fullDesign().ObjectCount() + 1));
        QVERIFY(doc.Modified);
    }

    // An opened file has a hyphen without spaces in its caption, a saved or untitled design one
    // with spaces. The tests of opening and saving above expect these same forms.
    void captions()
    {
        QCOMPARE(DesignFile::openCaption("a.ald"), QString("a.ald-솔빛"));
        QCOMPARE(DesignFile::saveCaption("a"), QString("a - 솔빛"));
        QCOMPARE(DesignFile::untitledCaption(), QString("이름없음 - 솔빛"));
    }
};

// Provides main() with the application object that the image and painting classes need. The moc
// output is included after it because the class with Q_OBJECT is defined in this source file and
// not in a header.
QTEST_MAIN(TestDesignFile)
#include "tst_designfile.moc"
