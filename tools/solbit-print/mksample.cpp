// solbit-mksample sample ADDRESSES.csv FOLDER
//     The program's sample: FOLDER/sample-addresses.adb (an own list of the addresses)
//     and FOLDER/sample-labels.ald (address labels on a 3 x 8 A4 sheet, 70 x 36 mm:
//     address, name, postal code and a Code 128 barcode of the postal code), linked.
// solbit-mksample bench FOLDER RECORDS [--barcode] [--extras]
//     A benchmark list of RECORDS synthetic Korean addresses, FOLDER/bench-RECORDS.adb,
//     and a design linked to it with three merged lines (and the barcode with
//     --barcode): FOLDER/bench-RECORDS[-barcode].ald. --extras adds what does not change
//     from label to label: a fixed text, a turned text, shapes, a line and a picture.
#include "common/csvreader.h"
#include "document/designdocument.h"
#include "document/designfile.h"
#include "document/engine/database.h"
#include "document/engine/recordset.h"
#include "document/labelpicture.h"
#include "listdata/listsource.h"
#include "shell/message.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTextStream>

#include <cstdio>

namespace {

// Builds a print-ready list and a label design linked to it, from a CSV file or from generated
// rows. main picks the mode and collects the rows; writeList stores them in a new database;
// writeDesign then opens that database through the shared ListSource, fills the shared design and
// saves it with the link. The list must therefore be complete and closed before the design is
// written. The field names tie the two halves together: the ones created in writeList are those
// the design's texts name in braces.
constexpr double TwipsPerMm = 1440.0 / 25.4;

// The member order is the CSV column order: main fills this by position from columns 0, 1 and 2.
struct Address
{
    QString name;
    QString address;
    QString postalCode;
};

// The 1 is the exit code when main returns it. The functions that return bool write "return
// fail(...), false" instead, because a bare 1 would convert to true and pass for success.
int fail(const QString &text)
{
    QTextStream(stderr) << "solbit-mksample: " << text << '\n';
    return 1;
}

// Takes millimetres and stores twips, 1440 to the inch: a left of 5 mm becomes about 283.5.
LabelObject textObject(
    double left, double top, double width, double height, const QString &cont, bool wrap = false)
{
    LabelObject o;
    o.setType(ObjectType::Text);
    o.Left = float(left * TwipsPerMm);
    o.Top = float(top * TwipsPerMm);
    o.Width = float(width * TwipsPerMm);
    o.Height = float(height * TwipsPerMm);
    o.Cont = cont;
    o.Tag2 = wrap ? 1 : 0;
    return o;
}

// The address label: 70 x 36 mm.
void buildDesign(DesignDocument &design, bool barcode, bool extras)
{
    // The caller passes the program's one shared design, so it is reset before objects are added.
    design.reset();
    // The sheet is measured in millimetres, unlike the objects, which are in twips. Three columns
    // of 70 fill the 210 width; eight rows of 36 plus the 4.5 top margin reach 292.5 of 297.
    LabelSheet &s = design.Sheet;
    s.이름 = QStringLiteral("3490        Zweckform 사각 라벨 24칸 (70x36)");
    s.방향 = false;
    s.PageWidth = 210;
    s.PageHeight = 297;
    s.LeftMargin = 0;
    s.TopMargin = 4.5f;
    s.Cols = 3;
    s.Rows = 8;
    s.Width = 70;
    s.Height = 36;
    s.StartLabel = 1;
    // As Korean mail has it: the address first, the name large below it with 귀하,
    // and at the bottom the postal code with its barcode. No box lies over another.
    design.addObject(textObject(5, 3, 60, 11, QStringLiteral("0{&굴림,10,bius,0}{#주소}"), true));
    // The names after # must match the fields writeList creates; rename them in both places.
    design.addObject(
        textObject(5, 15, 60, 8, QStringLiteral("0{&굴림,16,Bius,0}{#이름}{&굴림,11,bius,0} 귀하")));
    design.addObject(textObject(5, 26, 22, 7, QStringLiteral("0{&굴림,14,Bius,0}{#우편번호}")));
    if (barcode) {
        LabelObject b;
        b.setType(ObjectType::Barcode);
        b.Left = float(30 * TwipsPerMm);
        b.Top = float(25 * TwipsPerMm);
        b.Width = float(36 * TwipsPerMm);
        b.Height = float(8 * TwipsPerMm);
        b.Cont = QStringLiteral("굴림,8,{#우편번호}");
        b.Tag = 22; // CODE-128 B
        b.Tag2 = 0; // the digits stand beside it, large
        design.addObject(b);
    }
    if (extras) {
        design.addObject(textObject(48, 15, 20, 5, QStringLiteral("1{&돋움,8,bIus,255}보내는 사람 No. 7")));
        LabelObject turned = textObject(64, 2, 5, 22, QStringLiteral("0{&바탕,7,bius,0}우편물 2024"));
        // What Tag means depends on the object's type: an angle here, the symbology in the
        // barcode, the fill in the stamp and the direction in the line.
        turned.Tag = 90;
        design.addObject(turned);
        LabelObject frame;
        frame.setType(ObjectType::Rectangle);
        frame.Left = float(1 * TwipsPerMm);
        frame.Top = float(1 * TwipsPerMm);
        frame.Width = float(68 * TwipsPerMm);
        frame.Height = float(34 * TwipsPerMm);
        frame.Tag2 = 1;
        design.addObject(frame);
        LabelObject stamp;
        stamp.setType(ObjectType::RoundedRectangle);
        stamp.Left = float(56 * TwipsPerMm);
        stamp.Top = float(3 * TwipsPerMm);
        stamp.Width = float(7 * TwipsPerMm);
        stamp.Height = float(9 * TwipsPerMm);
        stamp.Tag = 2; // filled
        stamp.ColorB = 0xC0C0FF;
        stamp.Cont = QStringLiteral("30");
        design.addObject(stamp);
        LabelObject rule;
        rule.setType(ObjectType::Line);
        rule.Left = float(5 * TwipsPerMm);
        // 24.5 mm falls in the gap between the name box, which ends at 23, and the barcode box,
        // which starts at 25.
        rule.Top = float(24.5 * TwipsPerMm);
        rule.Width = float(60 * TwipsPerMm);
        rule.Tag = 2; // across
        design.addObject(rule);
        QImage logo(48, 48, QImage::Format_RGB32);
        // A new QImage holds uninitialised pixels, so the background has to be painted before the
        // disc.
        logo.fill(Qt::white);
        // A disc of radius 20 around (24, 24): x = 43 on the middle row gives 361 and is painted,
        // x = 44 gives 400 and is not.
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x)
                if ((x - 24) * (x - 24) + (y - 24) * (y - 24) < 400)
                    logo.setPixel(x, y, qRgb(200, 40, 40));
        LabelObject picture;
        picture.setType(ObjectType::Picture);
        picture.Left = float(57 * TwipsPerMm);
        picture.Top = float(4 * TwipsPerMm);
        picture.Width = float(5 * TwipsPerMm);
        picture.Height = float(5 * TwipsPerMm);
        picture.Pic = LabelPicture::fromImage(logo);
        design.addObject(picture);
    }
}

// An own list: DATA1 with 일련번호, 인쇄선택, the user fields and 인쇄매수.
bool writeList(const QString &path, const QList<Address> &rows)
{
    // A list from an earlier run goes first. The result is not checked, since remove also returns
    // false when there was no file.
    QFile::remove(path);
    DbError error;
    auto db = Database::create(path, ListSource::listLocale(), 0, &error);
    if (!db)
        return fail(error.description), false;
    QList<FieldDef> fields;
    for (const char *name : {"이름", "주소", "우편번호"}) {
        FieldDef f;
        f.name = QString::fromUtf8(name);
        f.type = FieldType::Text;
        f.size = 255;
        // Lets an address with an empty column be stored as empty text.
        f.allowZeroLength = true;
        fields << f;
    }
    FieldDef count;
    count.name = QStringLiteral("인쇄매수");
    count.type = FieldType::Integer;
    count.size = 2;
    fields << count;
    // ownListTable adds the list's own columns; 인쇄선택, set for each row below, is not among the
    // fields passed in.
    const TableDef def = ListSource::ownListTable(fields);
    if (!db->createTable(def))
        return fail(db->lastError().description), false;
    auto rs = db->openRecordset(QStringLiteral("DATA1"), RecordsetType::Table);
    // One transaction spans all the rows; a row that fails returns before the commit.
    if (!rs || !db->beginTrans())
        return fail(db->lastError().description), false;
    for (const Address &a : rows) {
        // The chain stops at the first step that fails, so lastError tells of that step.
        if (!rs->addNew() || !rs->setValue(QStringLiteral("인쇄선택"), true)
            || !rs->setValue(QStringLiteral("이름"), a.name)
            || !rs->setValue(QStringLiteral("주소"), a.address)
            || !rs->setValue(QStringLiteral("우편번호"), a.postalCode)
            || !rs->setValue(QStringLiteral("인쇄매수"), 1) || !rs->update())
            return fail(rs->lastError().description), false;
    }
    // The recordset is released before the commit and before its database closes; writeDesign
    // opens the file again afterwards.
    rs.reset();
    if (!db->commitTrans())
        return fail(db->lastError().description), false;
    db->close();
    return true;
}

// Links the design to the list and writes it.
bool writeDesign(const QString &designPath, const QString &listPath, bool barcode, bool extras = false)
{
    ListSource &list = ListSource::instance();
    if (!list.wlOpenDataSource(QFileInfo(listPath).absoluteFilePath(), 0))
        return false;
    DesignDocument &design = TheDesign();
    buildDesign(design, barcode, extras);
    design.FilePath = QFileInfo(designPath).absoluteFilePath();
    design.FileTitle = QFileInfo(designPath).fileName();
    // The link is taken from the list that is open now, so the list has to be opened before this
    // and is closed only after the design is saved.
    design.ListLink = list.currentLink();
    QFile::remove(designPath);
    bool created = false;
    DbError error;
    if (!WriteDesignFile(design, design.FilePath, &created, &error))
        return fail(error.description), false;
    list.wlCloseDataList();
    return true;
}

// Synthetic addresses that look like a Korean office's list; the same every time.
QList<Address> syntheticAddresses(int count)
{
    static const char *const surnames[] = {"김", "이", "박", "최", "정", "강", "조", "윤", "장", "임", "한",
        "오", "서", "신", "권", "황", "안", "송", "류", "전"};
    static const char *const syllables[] = {"민", "서", "지", "현", "우", "준", "영", "수", "하", "은", "도",
        "연", "재", "윤", "호", "진", "성", "예", "주", "원"};
    static const char *const cities[] = {"서울특별시 강남구", "서울특별시 마포구", "서울특별시 종로구",
        "부산광역시 해운대구", "대구광역시 수성구", "인천광역시 연수구", "광주광역시 서구",
        "대전광역시 유성구", "울산광역시 남구", "경기도 수원시 팔달구", "경기도 성남시 분당구",
        "강원특별자치도 춘천시", "충청북도 청주시 상당구", "전라북도 전주시 완산구", "경상남도 창원시 의창구",
        "제주특별자치도 제주시"};
    static const char *const roads[] = {"중앙로", "세종대로", "테헤란로", "해운대로", "달구벌대로",
        "컨벤시아대로", "내방로", "대학로", "효원로", "불정로", "상당로", "문연로"};
    QList<Address> rows;
    rows.reserve(count);
    // The fixed seed makes the sequence repeat, and quint32 arithmetic wraps at 2^32 by
    // definition. The low bits of such a generator have short cycles, so eight are dropped: the
    // first step gives 3554416254, shifted 13884438, and next(20) returns 18. The arguments 20, 16
    // and 12 below are the table lengths; change a table and its argument together.
    quint32 seed = 12345;
    auto next = [&seed](quint32 n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    for (int i = 0; i < count; ++i) {
        Address a;
        a.name = QString::fromUtf8(surnames[next(20)]) + QString::fromUtf8(syllables[next(20)])
            + QString::fromUtf8(syllables[next(20)]);
        // The room number is a floor from 1 to 25, a zero and a door from 1 to 8: 12 and 3 give
        // 1203호.
        a.address = QString::fromUtf8(cities[next(16)]) + QLatin1Char(' ')
            + QString::fromUtf8(roads[next(12)]) + QLatin1Char(' ') + QString::number(1 + next(400))
            + QStringLiteral(", ") + QString::number(101 + next(20)) + QStringLiteral("동 ")
            + QString::number(1 + next(25)) + QStringLiteral("0") + QString::number(1 + next(8))
            + QStringLiteral("호");
        // Ranges from 1000 to 62999, padded to five digits, so the lowest is 01000.
        a.postalCode = QStringLiteral("%1").arg(1000 + next(62000), 5, 10, QLatin1Char('0'));
        rows << a;
    }
    return rows;
}

} // namespace

// Returns 0 on success, 1 when a step fails and 2 with the usage text when the arguments fit
// neither mode.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    // Messages go to stderr and get their default answer, so a run never waits for a user.
    setMessageHandler([](const Message &m) {
        QTextStream(stderr) << m.text << '\n';
        return defaultAnswer(m);
    });
    installListSource();
    if (args.size() == 3 && args.at(0) == QLatin1String("sample")) {
        CsvReader csv(args.at(1));
        QString error;
        if (!csv.open(&error))
            return fail(error);
        QList<Address> rows;
        QStringList fields;
        bool header = true;
        while (csv.next(&fields)) {
            // The first row is dropped as the header whatever it holds.
            if (header) {
                header = false;
                continue;
            }
            // Rows with fewer than three columns are skipped; further columns are ignored.
            if (fields.size() >= 3)
                rows << Address {fields.at(0), fields.at(1), fields.at(2)};
        }
        const QDir folder(args.at(2));
        // mkpath(".") creates the folder itself with its missing parents, and succeeds if it is
        // already there.
        if (!folder.mkpath(QStringLiteral(".")))
            return fail(QStringLiteral("폴더를 만들 수 없습니다: ") + args.at(2));
        const QString listPath = folder.filePath(QStringLiteral("sample-addresses.adb"));
        if (!writeList(listPath, rows))
            return 1;
        return writeDesign(folder.filePath(QStringLiteral("sample-labels.ald")), listPath, true) ? 0 : 1;
    }
    if (args.size() >= 3 && args.size() <= 5 && args.at(0) == QLatin1String("bench")) {
        bool ok = false;
        const int count = args.at(2).toInt(&ok);
        // toInt clears ok for text that is no number and for values too large for an int.
        if (!ok || count < 1)
            return fail(QStringLiteral("레코드 수가 잘못되었습니다: ") + args.at(2));
        const QStringList flags = args.mid(3);
        const bool barcode = flags.contains(QLatin1String("--barcode"));
        const bool extras = flags.contains(QLatin1String("--extras"));
        // An unknown flag ends the run before any file is written.
        for (const QString &flag : flags)
            if (flag != QLatin1String("--barcode") && flag != QLatin1String("--extras"))
                return fail(QStringLiteral("알 수 없는 선택입니다: ") + flag);
        const QDir folder(args.at(1));
        folder.mkpath(QStringLiteral("."));
        const QString listPath = folder.filePath(QStringLiteral("bench-%1.adb").arg(count));
        // An existing list is reused, since the same count yields the same rows: bench-1000.adb
        // serves the runs with and without the barcode. After a change to the generator or the
        // fields, delete it to get a new one.
        if (!QFileInfo::exists(listPath) && !writeList(listPath, syntheticAddresses(count)))
            return 1;
        // 1000 with --barcode gives bench-1000-barcode.ald. --extras does not show in the name, so
        // such a run replaces the design made without it.
        const QString designPath
            = folder.filePath(QStringLiteral("bench-%1%2.ald")
                                  .arg(count)
                                  .arg(barcode ? QStringLiteral("-barcode") : QString()));
        return writeDesign(designPath, listPath, barcode, extras) ? 0 : 1;
    }
    QTextStream(stderr) << "사용법: solbit-mksample sample 주소.csv 폴더 | bench 폴더 레코드수 [--barcode] [--extras]\n";
    return 2;
}
