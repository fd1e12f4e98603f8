// The list readers behind the engine: every foreign kind opened from real files made by
// other programs (the shared fixtures) and from our Avery sample, with the field names,
// record counts and values the fixtures' README gives; code pages chosen from the bytes;
// edits written back (or refused) without leaving a half-written file, also on a full disk.
#include "../common/smallfilesystem.h"
#include "common/limits.h"
#include "document/engine/database.h"
#include "document/engine/recordset.h"
#include "listdata/listtext.h"
#include "listdata/xlsworkbook.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <optional>
#include <sys/stat.h>

namespace {

// Gives a value in the spelling the expected texts use. Null and invalid values become an empty
// string, so a check for "" accepts a missing value as well as an empty text.
QString valueText(const Recordset &rs, int field)
{
    const QVariant v = rs.value(field);
    if (!v.isValid() || v.isNull())
        return QString();
    switch (rs.fieldDef(field).type) {
    case FieldType::Date: {
        const QDateTime dt = v.toDateTime();
        // A time of midnight is taken as a date without a time: the Excel rows expect
        // "2007-02-22", while the Access 2000 stamp is compared as "2009-10-22 03:57:13".
        return dt.time() == QTime(0, 0) ? dt.date().toString(Qt::ISODate)
                                        : dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    case FieldType::Double:
    case FieldType::Single:
    case FieldType::Currency:
        // Fifteen significant digits hide the binary rounding of a double: 376.2 prints as
        // "376.2", and a 13-digit number such as 9788837089733 still prints without an exponent.
        return QString::number(v.toDouble(), 'g', 15);
    case FieldType::Boolean:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return v.toString();
    }
}

// A reference such as "#8" is the zero-based field index itself, for files whose names cannot be
// relied on; other references are looked up by name. "10#22" does not begin with the sign, so it
// counts as a name.
int fieldOf(const Recordset &rs, const QString &ref)
{
    if (ref.startsWith(QLatin1Char('#')))
        return ref.mid(1).toInt();
    return rs.fieldIndex(ref);
}

// Opens a list file as the program does: folder kinds name the folder and the file as
// the table, file kinds the file and a table in it.
struct Opened
{
    // Declared before rs, so it is destroyed after it: the recordset goes away while its database
    // still exists.
    std::unique_ptr<Database> db;
    std::unique_ptr<Recordset> rs;
    QString table;
    // Filled by Database::open() when that fails, or from the database's lastError() when the
    // query gives no recordset.
    DbError error;
};

// Access strings begin with ";" and workbook strings with "Excel"; those name one file with tables
// in it. The dBASE, FoxPro, Paradox, Text and HTML strings used here fall through to the folder
// form.
bool folderKind(const QString &connect)
{
    return !connect.startsWith(QLatin1Char(';')) && !connect.startsWith(QLatin1String("Excel"));
}

// For dbf/people.dbf with "dBASE III;" this opens the folder dbf and selects from [people.dbf];
// for xls/Formate.xls it opens the workbook and selects from the sheet passed as table. That
// argument has no effect for folder kinds. The outcome is read from the result: rs is set on
// success, otherwise error tells why.
Opened openList(const QString &path, const QString &connect, const QString &table = QString())
{
    Opened o;
    const QFileInfo info(path);
    const bool folder = folderKind(connect);
    o.db = Database::open(folder ? info.absolutePath() : path, false, false, connect, &o.error);
    // A failed open leaves rs null as well, so a caller that tests rs alone notices both kinds of
    // failure.
    if (!o.db)
        return o;
    o.table = folder ? info.fileName() : table;
    o.rs = o.db->openRecordset(QStringLiteral("SELECT * FROM [") + o.table + QLatin1Char(']'));
    if (!o.rs)
        o.error = o.db->lastError();
    return o;
}

// Goes to the last record before asking for the count and comes back to the first, so callers can
// read the first record right after the call, as paradoxKeyOrder and raggedCsv do. The early
// return keeps an empty set from being moved.
int countRecords(Recordset *rs)
{
    if (rs->isEOF() && rs->isBOF())
        return 0;
    rs->moveLast();
    const int n = rs->recordCount();
    rs->moveFirst();
    return n;
}

// A file that cannot be opened gives an empty array, the same as an empty file, so a test that
// depends on the content has to check for that itself.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces what the file held before; a short write is reported as false just like a failed open.
bool writeAll(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// A primary index (.PX) for a keyed Paradox table, as Paradox leaves one next to it:
// the header with the key's record size and no blocks yet.
QByteArray primaryIndexFor(const QByteArray &table)
{
    // Reads two bytes, low byte first: 00 08 gives 0x800. The quint8 casts keep bytes above 0x7F
    // from turning negative before they are combined.
    auto u16 = [&](int at) {
        return int(quint8(table.at(at))) | int(quint8(table.at(at + 1))) << 8;
    };
    const int keyFields = u16(0x23);
    // The field descriptions start at one of two offsets, depending on the byte at 0x39. They take
    // two bytes per field with the length in the second one, hence the + 1 in the loop. Key fields
    // come first in a Paradox table, so adding up the first keyFields lengths gives the key's
    // length.
    const int infoStart = quint8(table.at(0x39)) >= 5 ? 0x78 : 0x58;
    int keyLength = 0;
    for (int k = 0; k < keyFields; ++k)
        keyLength += quint8(table.at(infoStart + 2 * k + 1));
    // The array is exactly as long as the header size stored in bytes 2 and 3, so no block
    // follows. fullDisk relies on this: an index longer than 0x800 afterwards must have been
    // rebuilt.
    QByteArray px(0x800, '\0');
    // The size of an index record is the key plus six bytes; a key of one 3-byte field gives 9.
    px[0] = char(keyLength + 6);
    px[2] = char(0x00);
    px[3] = char(0x08); // header 0x800
    px[4] = char(1); // primary index
    px[5] = char(1); // 1 KB blocks
    return px;
}

// Keeps just the permission bits, so that the result compares directly with 0644. A file that
// cannot be examined gives 0, which does not match it.
mode_t fileMode(const QString &path)
{
    struct stat st = {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

// On failure the result is uid_t(-1), which is not a real user's number, so the comparison with
// the expected owner fails.
uid_t fileOwner(const QString &path)
{
    struct stat st = {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_uid : uid_t(-1);
}

using Checks = QList<QStringList>; // {record (0-based), field name or #index, expected text}

} // namespace

// A slot ending in _data supplies rows, and the slot of the same name runs once per row and takes
// its values with QFETCH. Tests that edit a list work on a copy in a temporary folder, so the
// fixtures keep their content. Where the shared fixtures are not installed, the rows that need
// them are skipped, while those on our own sample and on generated files still run.
class tst_ListReaders : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void codePageChoice_data();
    void codePageChoice();
    void cp949RoundTrip();
    void fixtures_data();
    void fixtures();
    void writeBack_data();
    void writeBack();
    void writeKeepsCodePage();
    void paradoxKeyOrder();
    void readOnlyKinds_data();
    void readOnlyKinds();
    void failedWriteIsUndone();
    void fullDisk_data();
    void fullDisk();
    void raggedCsv();
    void fieldsHidingRowNumber_data();
    void fieldsHidingRowNumber();
    void bracketsInFieldNames();
    void compoundFileChains_data();
    void compoundFileChains();
    void damagedFiles_data();
    void damagedFiles();
    void tablesWiderThanAnyList_data();
    void tablesWiderThanAnyList();
    void excelDatesBeyondTheCalendar_data();
    void excelDatesBeyondTheCalendar();
    void excelSheetListingItself();
    void paradoxHeaderChecks();

private:
    // Gives the path to open for a fixture name; an empty string means that a packed file could
    // not be unpacked.
    QString fixture(const QString &relative) const;
    QString m_lists;
    // Keeps the unpacked copies of .gz fixtures until the run ends, so that rows sharing one can
    // reuse it.
    QTemporaryDir m_tmp;
};

void tst_ListReaders::initTestCase()
{
    QVERIFY(m_tmp.isValid());
    // The macro is a string literal that the compiler joins with "/lists". Whether the folder
    // exists is left to the tests, which skip without it.
    m_lists = QStringLiteral(SOLBIT_SHARED_FIXTURES "/lists");
}

QString tst_ListReaders::fixture(const QString &relative) const
{
    // The prefix has five characters: "ours:SAMPLE.AVD" becomes SAMPLE.AVD in the lists folder of
    // the test data, which does not depend on the shared fixtures.
    if (relative.startsWith(QLatin1String("ours:")))
        return QStringLiteral(SOLBIT_TEST_DATA "/lists/") + relative.mid(5);
    const QString path = m_lists + QLatin1Char('/') + relative;
    if (!path.endsWith(QLatin1String(".gz")))
        return path;
    // completeBaseName() drops just the last suffix, so nwind.mdb.gz is unpacked as nwind.mdb. The
    // folder is not part of the target name, so packed fixtures need base names that differ from
    // each other.
    const QString target = m_tmp.filePath(QFileInfo(path).completeBaseName());
    if (!QFileInfo::exists(target)) {
        QProcess gunzip;
        gunzip.setStandardOutputFile(target);
        gunzip.start(QStringLiteral("gzip"), {QStringLiteral("-dc"), path});
        // A gzip that cannot be started, takes longer than a minute or reports an error all end in
        // an empty path, which fails the caller's check that the file exists.
        if (!gunzip.waitForFinished(60000) || gunzip.exitCode() != 0)
            return QString();
    }
    return target;
}

void tst_ListReaders::codePageChoice_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("mark");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray korean
        = QByteArray("\xC8\xAB\xB1\xE6\xB5\xBF \x8C\x63\xBE\xE7\xB2\xDC"); // 홍길동 똠얌꿍 in CP949
    // Bytes that are valid UTF-8 and contain more than ASCII settle the question without a mark.
    // The mark is the code page a file claims for itself, and it is empty when there is none.
    QTest::newRow("utf-8") << QStringLiteral("홍길동 똠얌꿍").toUtf8() << QByteArray() << QByteArray("UTF-8");
    QTest::newRow("cp949 without mark") << korean << QByteArray() << QByteArray("CP949");
    // The next two rows use the same Korean bytes with different marks. A Western mark loses
    // against bytes that read as Korean, whereas the mark of another East Asian code page is kept,
    // because double-byte text alone does not tell them apart.
    QTest::newRow("cp949 under a wrong Western mark")
        << korean << QByteArray("CP1252") << QByteArray("CP949");
    QTest::newRow("a CJK mark is believed") << korean << QByteArray("CP936") << QByteArray("CP936");
    // The byte 0x8A followed by "s" would also be a valid pair in CP949. A single such pair inside
    // a Latin word must not make the text Korean, so the answer is the fallback that
    // codePageChoice passes in.
    QTest::newRow("accented Latin stays Latin")
        << QByteArray("baix pened\x8As") << QByteArray() << QByteArray("CP850");
    QTest::newRow("accented Latin with its mark")
        << QByteArray("M\xE9xico") << QByteArray("CP1252") << QByteArray("CP1252");
    QTest::newRow("ascii with a mark") << QByteArray("plain") << QByteArray("CP437") << QByteArray("CP437");
    // Plain ASCII reads alike in these code pages, so the choice matters for what is typed in
    // later: without a mark the list takes Korean and not the CP850 fallback.
    QTest::newRow("ascii without one writes Korean")
        << QByteArray("plain") << QByteArray() << QByteArray("CP949");
}

void tst_ListReaders::codePageChoice()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, mark);
    QFETCH(QByteArray, expected);
    QCOMPARE(ListText::choose(bytes, mark, "CP850"), expected);
}

void tst_ListReaders::cp949RoundTrip()
{
    // 똠 is in CP949 (Unified Hangul Code) but not in strict EUC-KR.
    const QString text = QStringLiteral("똠얌꿍 식당 옆 건물");
    QByteArray bytes;
    QVERIFY(ListText::encode(text, "CP949", &bytes));
    QVERIFY(bytes.startsWith("\x8C\x63"));
    QCOMPARE(ListText::decode(bytes, "CP949"), text);
    // A character outside the code page makes encode() report failure instead of putting a
    // substitute in its place; a caller can then refuse the change and lose no text.
    QVERIFY(!ListText::encode(QStringLiteral("😀"), "CP949", &bytes));
}

void tst_ListReaders::fixtures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("connect");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("fields"); // the first ones, in order
    QTest::addColumn<int>("fieldCount");
    QTest::addColumn<int>("records");
    // The records are counted from 0, so {"974", "NOM", ...} is the last of 975. fixtures() turns
    // the values into text with valueText before comparing them.
    QTest::addColumn<Checks>("checks");

    // The blank before the equals sign belongs to the string; ListSource::textConnect builds the
    // same spelling from the text-format dialog's answers.
    const QString csvHeader = QStringLiteral("Text;Format = CSVDelimited;ColNameHeader =True");
    const QStringList ours {QStringLiteral("번호"), QStringLiteral("이름"), QStringLiteral("우편번호"),
        QStringLiteral("주소"), QStringLiteral("상세주소"), QStringLiteral("전화번호"),
        QStringLiteral("메모")};
    // Shared by the CSV, semicolon and HTML rows, which hold the same ten records. The values
    // cover typical traps: a comma inside a value, a postal code whose leading zero is lost if it
    // is read as a number, an empty value, and a syllable that CP949 has but strict EUC-KR lacks.
    const Checks oursChecks {{"0", "상세주소", "3층, 301호"}, {"0", "우편번호", "04524"},
        {"2", "상세주소", ""}, {"8", "메모", "똠얌꿍 식당 옆 건물"}};

    // dBASE and FoxPro
    QTest::newRow("dBASE III, deleted record")
        << "dbf/people.dbf"
        << "dBASE III;" << QString() << QStringList {"NAME", "BIRTHDATE"} << 2 << 2
        << Checks {{"0", "NAME", "Alice"}, {"1", "BIRTHDATE", "1980-11-12"}};
    // Three province tables follow that reach the same Korean name in different ways: a .cpg file
    // naming CP949, no mark at all so that the bytes decide, and a .cpg file naming UTF-8.
    QTest::newRow("dBASE III, CP949 by .cpg")
        << "dbf/skorea-provinces-2011.dbf"
        << "dBASE III;" << QString() << QStringList {"code", "name", "name_eng", "base_year"} << 4 << 16
        << Checks {{"0", "name", "제주특별자치도"}, {"1", "name_eng", "Gyeongsangnam-do"}};
    QTest::newRow("dBASE III, CP949 unmarked")
        << "dbf/skorea-provinces-2012.dbf"
        << "dBASE III;" << QString() << QStringList {"code", "name"} << 4 << 17
        << Checks {{"0", "name", "제주특별자치도"}, {"1", "name", "경상남도"}};
    QTest::newRow("dBASE III, UTF-8 by .cpg")
        << "dbf/provinces-2012-utf8.dbf"
        << "dBASE III;" << QString() << QStringList {"code", "name"} << 4 << 17
        << Checks {{"0", "name", "제주특별자치도"}, {"1", "name", "경상남도"}};
    // The long text comes from the .dbt file beside the table, and its CR LF line ends, the last
    // one included, must arrive unchanged.
    QTest::newRow("dBASE IV with memo")
        << "dbf/client.dbf"
        << "dBASE IV;" << QString() << QStringList {"CLIENT_ID", "CLIENT", "LASTNAME"} << 10 << 8
        << Checks {{"0", "CLIENT", "WRIGHT & SONS, LTD."}, {"1", "ADDRESS", "5132 Livingston Dr."},
               {"0", "CLIEN_HIST",
                   "85-200  08/02/85\r\n    C-300-400 BOOK CASE                535.00 1\r\n"}};
    QTest::newRow("dBASE IV, logical and float")
        << "dbf/dbase_8b.dbf"
        << "dBASE IV;" << QString()
        << QStringList {"CHARACTER", "NUMERICAL", "DATE", "LOGICAL", "FLOAT", "MEMO"} << 6 << 10
        << Checks {{"0", "MEMO", "First memo\r\n"}, {"1", "DATE", "1970-12-31"}, {"0", "LOGICAL", "true"},
               {"0", "FLOAT", "1.23456789012346"}};
    QTest::newRow("FoxPro 2.x with memo")
        << "dbf/dbase_f5.dbf"
        << "FoxPro 2.6;" << QString() << QStringList {"NF", "SEXE", "NOM"} << 59 << 975
        << Checks {{"0", "COMN", "baix penedès"}, {"1", "OFIC", "mestre d'obres"}, {"974", "NOM", "antònia"}};
    // Big5 bytes without any mark cannot be told apart from a Western code page; the
    // record that is marked deleted is left out all the same.
    QTest::newRow("dBASE III, unmarked Big5") << "dbf/dbase_not_latin1.dbf"
                                              << "dBASE III;" << QString() << QStringList() << 10 << 1
                                              << Checks {{"0", "#1", "292"}, {"0", "#8", "1991-04-16"}};
    // Opened with the dBASE IV connect string, not with one of its own. The file comes from our
    // test data, so this row also runs where the shared fixtures are missing.
    QTest::newRow("Avery data file") << "ours:SAMPLE.AVD"
                                     << "dBASE IV;" << QString() << QStringList {"PRCNT", "FLD1", "FLD2"}
                                     << 16 << 3
                                     << Checks {{"0", "FLD1", "홍길동"}, {"1", "PRCNT", "false"},
                                            {"2", "FLD4", "똠얌꿍 식당 옆"}};

    // Paradox
    QTest::newRow("Paradox 3") << "paradox/CUSTOMER_px30.DB"
                               << "Paradox 3.x;" << QString()
                               << QStringList {"Customer #", "Last Name", "First Name", "Address"} << 12 << 28
                               << Checks {{"0", "Address", "2209 Purisma Creek Rd"},
                                      {"1", "City", "Redwood City"}};
    QTest::newRow("Paradox 4") << "paradox/AREACODE_px40.DB"
                               << "Paradox 4.x;" << QString()
                               << QStringList {"Area Code", "Country", "Full State", "State"} << 4 << 135
                               << Checks {{"0", "Full State", "New Jersey"}, {"134", "Area Code", "919"},
                                      {"134", "Full State", "North Carolina"}};
    QTest::newRow("Paradox 5") << "paradox/GENERAL_px50.DB"
                               << "Paradox 5.x;" << QString() << QStringList {"ID", "NAME", "MONEYS"} << 3
                               << 3
                               << Checks {{"1", "NAME", "Katty"}, {"2", "ID", "333333333"},
                                      {"2", "MONEYS", "75"}};
    QTest::newRow("Paradox 7, read") << "paradox/MEMBRE_px70.DB"
                                     << "Paradox 5.x;" << QString()
                                     << QStringList {"Code_membre", "Code", "Titre", "Nom"} << 92 << 6
                                     << Checks {{"0", "Nom", "LEMAITRE"}, {"0", "Ville", "VERSAILLES"},
                                            {"1", "Adresse1", "16 rue Blériot"},
                                            {"0", "Date_adhesion", "2004-09-01"}};

    // Excel: the first used row names the fields.
    QTest::newRow("Excel 3.0 report") << "xls/testEXCEL_3.xls"
                                      << "Excel 3.0;HDR =True;"
                                      << "testEXCEL_3" << QStringList() << 10 << 34
                                      << Checks {{"4", "F3", "376.2"}, {"0", "F3", "California"}};
    // The three Mac workbooks in this group hold the same list in different formats and must give
    // the same date, 2007-02-22. Numbers in the heading row serve as names too, so the first field
    // is called "1".
    QTest::newRow("Excel 3.0 Mac, 1904 dates")
        << "xls/as3xls_BIFF3.xls"
        << "Excel 3.0;HDR =True;"
        << "as3xls_BIFF3" << QStringList {"1", "Hi"} << 5 << 9
        << Checks {{"2", "Hi", "you doing"}, {"0", "10#22", "2007-02-22"}};
    QTest::newRow("Excel 4.0 worksheet")
        << "xls/biff4_no_format_no_window2.xls"
        << "Excel 4.0;HDR =True;"
        << "biff4_no_format_no_window2" << QStringList {"ID", "TOTAL", "MAIN", "SUB"} << 4 << 26
        << Checks {{"0", "TOTAL", "DOG & CAT PRODUCTS"}, {"25", "ID", "Z"}, {"25", "TOTAL", "GIFTWARE"}};
    QTest::newRow("Excel 4.0 Mac") << "xls/as3xls_BIFF4.xls"
                                   << "Excel 4.0;HDR =True;"
                                   << "as3xls_BIFF4" << QStringList {"1", "Hi"} << 5 << 9
                                   << Checks {{"2", "Hi", "you doing"}, {"0", "10#22", "2007-02-22"}};
    QTest::newRow("Excel 5.0 without code page")
        << "xls/Test_git_issue_231_NoCodePage.xls"
        << "Excel 5.0;HDR =True;"
        << "file excel senza nome"
        << QStringList {"id", "titolo", "editore", "fornitore", "volume", "autore", "prezzo", "isbn",
               "giacenti", "fuori_catalogo", "collana"}
        << 11 << 4
        << Checks {{"0", "titolo", "MAMMA OGGI CUCINO IO!"}, {"0", "fuori_catalogo", "2016-02-15"},
               {"0", "isbn", "9788837089733"}};
    QTest::newRow("Excel 5.0 report")
        << "xls/testEXCEL_5.xls"
        << "Excel 5.0;HDR =True;"
        << "Feuil1" << QStringList() << 5 << 21 << Checks {{"2", "F2", "Number"}, {"2", "F3", "Square"}};
    QTest::newRow("Excel 95 Mac") << "xls/as3xls_BIFF5.xls"
                                  << "Excel 5.0;HDR =True;"
                                  << "Sheet1" << QStringList {"1", "Hi"} << 5 << 9
                                  << Checks {{"2", "Hi", "you doing"}, {"0", "10#22", "2007-02-22"}};
    QTest::newRow("Excel 97 Korean form")
        << "xls/15556.xls"
        << "Excel 5.0;HDR =True;"
        << "2270-170-1" << QStringList() << 90 << 45 << Checks {{"0", "F5", "조 립 작 업 표 준 서"}};
    // A date in the heading row becomes a field name in its ISO spelling, and the sheet name
    // itself has an accented letter.
    QTest::newRow("Excel 97 sheet names")
        << "xls/Formate.xls"
        << "Excel 5.0;HDR =True;"
        << "Blätt1" << QStringList {"Huber", "1907-07-03"} << 2 << 9
        << Checks {{"0", "Huber", "Äcker"}, {"0", "1907-07-03", "2005-02-23"}};
    QTest::newRow("Excel 97 list") << "xls/chinese-provinces.xls"
                                   << "Excel 5.0;HDR =True;"
                                   << "provinces" << QStringList {"Provinces in China", "Chinese Name"} << 2
                                   << 3
                                   << Checks {{"0", "Chinese Name", "安徽省"},
                                          {"2", "Provinces in China", "Chongqing"}};

    // Delimited text
    QTest::newRow("CSV UTF-8") << "text/ours_korean_utf8_header.csv" << csvHeader << QString() << ours << 7
                               << 10 << oursChecks;
    QTest::newRow("CSV CP949") << "text/ours_korean_cp949_header.csv" << csvHeader << QString() << ours << 7
                               << 10 << oursChecks;
    // Without a header line the fields are named F1 to F7 and the first line counts as a record,
    // so there are ten records here too. The postal code keeps its leading zero in this form as
    // well.
    QTest::newRow("TSV without header")
        << "text/ours_korean_noheader.tsv"
        << "Text;Format = TabDelimited;ColNameHeader =False" << QString()
        << QStringList {"F1", "F2", "F3", "F4", "F5", "F6", "F7"} << 7 << 10
        << Checks {{"0", "F2", "홍길동"}, {"0", "F3", "04524"}, {"8", "F7", "똠얌꿍 식당 옆 건물"}};
    QTest::newRow("user separator") << "text/ours_korean_semicolon.csv"
                                    << "Text;Format = Delimited(;);ColNameHeader =True" << QString() << ours
                                    << 7 << 10 << oursChecks;
    QTest::newRow("UTF-8 with BOM") << "text/csvkit_test_utf8_bom.csv" << csvHeader << QString()
                                    << QStringList {"foo", "bar", "baz"} << 3 << 2
                                    << Checks {{"0", "foo", "1"}, {"1", "baz", "ʤ"}};
    // A bare CR ends a line, except inside quotes, where it is part of the value: "Once upon", CR,
    // "a time" is one field of the second record.
    QTest::newRow("CR line ends") << "text/csvkit_mac_newlines.csv" << csvHeader << QString()
                                  << QStringList {"a", "b", "c"} << 3 << 2
                                  << Checks {{"0", "c", "3"}, {"1", "a", "Once upon\ra time"}};
    QTest::newRow("UTF-16 with BOM") << "text/csvkit_test_utf16_little.csv" << csvHeader << QString()
                                     << QStringList {"a", "b", "c"} << 3 << 2
                                     << Checks {{"0", "a", "1"}, {"1", "c", "ʤ"}};

    // HTML
    QTest::newRow("HTML UTF-8") << "html/ours_korean_addresses.html"
                                << "HTML Import;" << QString() << ours << 7 << 10 << oursChecks;
    // The page calls itself euc-kr, yet the last of the shared checks contains 똠, which strict
    // EUC-KR cannot hold. The label has to be read as the wider CP949 for that check to pass.
    QTest::newRow("HTML euc-kr label, CP949 bytes")
        << "html/ours_korean_addresses_euckr.html"
        << "HTML Import;" << QString() << ours << 7 << 10 << oursChecks;
    QTest::newRow("HTML fragment") << "html/ibge-censo.html"
                                   << "HTML Import;" << QString()
                                   << QStringList {"uf", "município", "pessoas"} << 3 << 92
                                   << Checks {{"0", "município", "Angra dos Reis"},
                                          {"1", "município", "Aperibé"}, {"0", "pessoas", "169.511"}};
    QTest::newRow("HTML omitted end tags") << "html/table-thead-tbody.html"
                                           << "HTML Import;" << QString() << QStringList {"t1", "t2"} << 2
                                           << 2 << Checks {{"0", "t1", "456"}, {"1", "t2", "aaa"}};

    // Access, through mdbtools
    QTest::newRow("Access 97") << "mdb/testV1997.mdb"
                               << ";"
                               << "Table1" << QStringList {"A", "B", "C", "D", "E", "F", "G", "H", "I"} << 9
                               << 2 << Checks {{"1", "A", "abcdefg"}, {"1", "G", "1974-09-21"}};
    QTest::newRow("Access 97, Windows-1252")
        << "mdb/nwind.mdb.gz"
        << ";"
        << "Customers" << QStringList {"CustomerID", "CompanyName"} << 11 << 91
        << Checks {{"0", "CompanyName", "Alfreds Futterkiste"}, {"1", "City", "México D.F."}};
    QTest::newRow("Access 2000") << "mdb/fixedTextTestV2000.mdb"
                                 << ";"
                                 << "users" << QStringList {"i_user_id", "c_user_login"} << 10 << 2
                                 << Checks {{"0", "c_user_name", "Core User"},
                                        {"1", "d_stamp_", "2009-10-22 03:57:13"}};
    QTest::newRow("Access 2003, Unicode compression")
        << "mdb/testUnicodeCompV2003.mdb"
        << ";"
        << "Table" << QStringList {"ID", "Unicode"} << 2 << 8
        << Checks {{"2", "Unicode", "Мир"}, {"4", "Unicode", "漢字仮名交じり文"}};
    QTest::newRow("Access 2000, Korean")
        << "mdb/kr_zipcode.mdb.gz"
        << ";"
        << "zipcode" << QStringList {"ZIPCODE", "SIDO", "GUGUN", "DONG", "BUNJI", "ID"} << 6 << 43016
        << Checks {{"0", "DONG", "개포1동"}, {"1", "BUNJI", "649∼651"}};
}

void tst_ListReaders::fixtures()
{
    QFETCH(QString, file);
    QFETCH(QString, connect);
    QFETCH(QString, table);
    QFETCH(QStringList, fields);
    QFETCH(int, fieldCount);
    QFETCH(int, records);
    QFETCH(Checks, checks);
    // Skips a row that needs the missing shared fixtures; a row on our own sample goes on.
    if (!file.startsWith(QLatin1String("ours:")) && !QFileInfo::exists(m_lists))
        QSKIP("the shared list fixtures are not present on this machine (" SOLBIT_SHARED_FIXTURES "/lists)");
    const QString path = fixture(file);
    QVERIFY2(QFileInfo::exists(path), qPrintable(path));

    Opened o = openList(path, connect, table);
    QVERIFY2(o.db, qPrintable(o.error.description));
    // File kinds have to list their tables, because the user picks one by name. The MSys tables
    // that an Access file keeps for itself must not appear among them.
    if (!folderKind(connect)) {
        const QStringList tables = o.db->tableNames();
        QVERIFY2(tables.contains(table), qPrintable(tables.join(QLatin1Char(','))));
        for (const QString &t : tables)
            QVERIFY2(!t.startsWith(QLatin1String("MSys")), qPrintable(t));
    }
    QVERIFY2(o.rs, qPrintable(QString::number(o.error.number) + QLatin1Char(' ') + o.error.description));
    QCOMPARE(o.rs->fieldCount(), fieldCount);
    // Compares just as many leading names as the row gives. An empty list therefore matches
    // whatever the file has, and such a row relies on the field count alone.
    QCOMPARE(o.rs->fieldNames().mid(0, fields.size()), fields);
    QCOMPARE(countRecords(o.rs.get()), records);
    // The position comes before the value: setAbsolutePosition makes the record current and fails
    // for a number beyond the list. The message on a missing field names the reference that was
    // not found.
    for (const QStringList &check : std::as_const(checks)) {
        QVERIFY(o.rs->setAbsolutePosition(check.at(0).toInt()));
        const int field = fieldOf(*o.rs, check.at(1));
        QVERIFY2(field >= 0, qPrintable(check.at(1)));
        QCOMPARE(valueText(*o.rs, field), check.at(2));
    }
}

void tst_ListReaders::writeBack_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("connect");
    QTest::addColumn<QString>("field"); // a text field to change
    QTest::addColumn<QString>("newText");
    QTest::addColumn<QString>("memoField"); // a memo field to change, or empty
    QTest::addColumn<QString>("memoText");
    // Files that belong to the list, such as a memo file or a .cpg. They are copied beside it
    // under their own names, since the reader looks for them there.
    QTest::addColumn<QStringList>("companions");

    QTest::newRow("dBASE IV with memo") << "dbf/client.dbf"
                                        << "dBASE IV;"
                                        << "CITY"
                                        << "Seoul"
                                        << "CLIEN_HIST"
                                        << "new memo\r\nsecond line" << QStringList {"dbf/client.dbt"};
    QTest::newRow("dBASE III, CP949")
        << "dbf/skorea-provinces-2011.dbf"
        << "dBASE III;"
        << "name"
        << "솔빛특별시" << QString() << QString() << QStringList {"dbf/skorea-provinces-2011.cpg"};
    QTest::newRow("FoxPro with memo") << "dbf/dbase_f5.dbf"
                                      << "FoxPro 2.6;"
                                      << "NOM"
                                      << "joana"
                                      << "OBSE"
                                      << "nova observació" << QStringList {"dbf/dbase_f5.fpt"};
    QTest::newRow("Avery") << "ours:SAMPLE.AVD"
                           << "dBASE IV;"
                           << "FLD1"
                           << "똠얌꿍" << QString() << QString() << QStringList {"ours:SAMPLE.AXD"};
    QTest::newRow("Paradox 4") << "paradox/AREACODE_px40.DB"
                               << "Paradox 4.x;"
                               << "Full State"
                               << "Nowhere" << QString() << QString() << QStringList();
    QTest::newRow("Paradox 5") << "paradox/GENERAL_px50.DB"
                               << "Paradox 5.x;"
                               << "NAME"
                               << "Kathy" << QString() << QString() << QStringList();
    // The new text has both a comma and quotation marks, so it survives the round trip only if the
    // writer quotes the field and doubles the marks inside it.
    QTest::newRow("CSV UTF-8") << "text/ours_korean_utf8_header.csv"
                               << "Text;Format = CSVDelimited;ColNameHeader =True"
                               << "이름"
                               << "솔빛, \"따옴표\"" << QString() << QString() << QStringList();
    QTest::newRow("TSV without header") << "text/ours_korean_noheader.tsv"
                                        << "Text;Format = TabDelimited;ColNameHeader =False"
                                        << "F2"
                                        << "새이름" << QString() << QString() << QStringList();
}

// Changes a record, adds one and deletes one; a fresh reading of the file shows all three.
void tst_ListReaders::writeBack()
{
    QFETCH(QString, file);
    QFETCH(QString, connect);
    QFETCH(QString, field);
    QFETCH(QString, newText);
    QFETCH(QString, memoField);
    QFETCH(QString, memoText);
    QFETCH(QStringList, companions);
    if (!file.startsWith(QLatin1String("ours:")) && !QFileInfo::exists(m_lists))
        QSKIP("the shared list fixtures are not present on this machine");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString copy = dir.filePath(QFileInfo(fixture(file)).fileName());
    QVERIFY(QFile::copy(fixture(file), copy));
    // QFile::copy carries over the permissions of its source, so a read-only fixture would give a
    // copy that cannot be edited.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    for (const QString &c : companions) {
        const QString target = dir.filePath(QFileInfo(fixture(c)).fileName());
        QVERIFY(QFile::copy(fixture(c), target));
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    }
    int before = 0;
    QString secondValue;
    {
        // The list lives in a block of its own. Leaving the block closes recordset and database,
        // so the reading below comes from the file and not from what this one had in memory.
        Opened o = openList(copy, connect);
        QVERIFY2(o.rs, qPrintable(o.error.description));
        before = countRecords(o.rs.get());
        QVERIFY(o.rs->isUpdatable());
        // Record 1 is the one that stays untouched: record 0 is edited and record 2 is the
        // position removed. Its value must still be there at the end, which shows that neither
        // change hit a neighbour.
        o.rs->setAbsolutePosition(1);
        secondValue = o.rs->value(field).toString();
        o.rs->moveFirst();
        QVERIFY(o.rs->edit());
        QVERIFY(o.rs->setValue(field, newText));
        if (!memoField.isEmpty())
            QVERIFY(o.rs->setValue(memoField, memoText));
        QVERIFY2(o.rs->update(), qPrintable(o.rs->lastError().description));
        QVERIFY(o.rs->addNew());
        QVERIFY(o.rs->setValue(field, QStringLiteral("ADDED")));
        QVERIFY2(o.rs->update(), qPrintable(o.rs->lastError().description));
        o.rs->setAbsolutePosition(2);
        QVERIFY2(o.rs->remove(), qPrintable(o.rs->lastError().description));
    }
    Opened again = openList(copy, connect);
    QVERIFY2(again.rs, qPrintable(again.error.description));
    // One record was added and one removed, so the count is what it was; for client.dbf, 8 + 1 - 1
    // = 8.
    QCOMPARE(countRecords(again.rs.get()), before);
    QStringList values;
    while (!again.rs->isEOF()) {
        values << again.rs->value(field).toString();
        again.rs->moveNext();
    }
    QVERIFY2(values.contains(newText), qPrintable(values.join(QLatin1Char('|'))));
    QVERIFY(values.contains(QStringLiteral("ADDED")));
    QVERIFY(values.contains(secondValue));
    if (!memoField.isEmpty()) {
        // The loop above ran to the end of the set, so the changed record is found again by its
        // new text before its memo is compared.
        QVERIFY(again.rs->findFirst(
            QStringLiteral("[") + field + QStringLiteral("] = '") + newText + QLatin1Char('\'')));
        QCOMPARE(again.rs->value(memoField).toString(), memoText);
    }
}

// A list read as CP949 is written as CP949, so the programs that made it can read it.
void tst_ListReaders::writeKeepsCodePage()
{
    if (!QFileInfo::exists(m_lists))
        QSKIP("the shared list fixtures are not present on this machine");
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("list.csv"));
    QVERIFY(QFile::copy(fixture(QStringLiteral("text/ours_korean_cp949_header.csv")), copy));
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    {
        Opened o = openList(copy, QStringLiteral("Text;Format = CSVDelimited;ColNameHeader =True"));
        QVERIFY(o.rs);
        QVERIFY(o.rs->edit());
        o.rs->setValue(QStringLiteral("메모"), QStringLiteral("똠방각하"));
        QVERIFY(o.rs->update());
    }
    const QByteArray bytes = readAll(copy);
    // The new text contains Korean letters, so a file saved as UTF-8 would pass this test; being
    // invalid UTF-8 shows that it was not converted.
    QVERIFY(!ListText::isValidUtf8(bytes.constData(), bytes.size()));
    QVERIFY(ListText::decode(bytes, "CP949").contains(QStringLiteral("똠방각하")));
    // This value belongs to a record nobody edited. Its quotes have to be written again because of
    // the comma in it.
    QVERIFY(ListText::decode(bytes, "CP949").contains(QStringLiteral("\"3층, 301호\"")));
    QVERIFY(bytes.contains("\r\n")); // the file's own line ends
}

// A keyed Paradox table keeps its records in key order, whatever order they were added.
void tst_ListReaders::paradoxKeyOrder()
{
    if (!QFileInfo::exists(m_lists))
        QSKIP("the shared list fixtures are not present on this machine");
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("AREACODE.DB"));
    QVERIFY(QFile::copy(fixture(QStringLiteral("paradox/AREACODE_px40.DB")), copy));
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    {
        Opened o = openList(copy, QStringLiteral("Paradox 4.x;"));
        QVERIFY(o.rs);
        QVERIFY(o.rs->addNew());
        // The key 200 comes before the area codes already in the table, so the record belongs at
        // the front although it is added last.
        o.rs->setValue(QStringLiteral("Area Code"), QStringLiteral("200"));
        o.rs->setValue(QStringLiteral("Full State"), QStringLiteral("First"));
        QVERIFY(o.rs->update());
        // A second record with the same key is refused and leaves the file as it was.
        QVERIFY(o.rs->addNew());
        o.rs->setValue(QStringLiteral("Area Code"), QStringLiteral("200"));
        QVERIFY(!o.rs->update());
        QCOMPARE(o.rs->lastError().number, int(DbErr::DuplicateKey));
    }
    Opened again = openList(copy, QStringLiteral("Paradox 4.x;"));
    QVERIFY(again.rs);
    // The table had 135 records and gained one; the refused duplicate must not be among them. The
    // count leaves the set on its first record, so the next two lines read the front of the table.
    QCOMPARE(countRecords(again.rs.get()), 136);
    QCOMPARE(again.rs->value(QStringLiteral("Area Code")).toString(), QStringLiteral("200"));
    QCOMPARE(again.rs->value(QStringLiteral("Full State")).toString(), QStringLiteral("First"));
}

void tst_ListReaders::readOnlyKinds_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("connect");
    QTest::addColumn<QString>("table");
    QTest::newRow("Excel") << "xls/chinese-provinces.xls"
                           << "Excel 5.0;HDR =True;"
                           << "provinces";
    QTest::newRow("HTML") << "html/table-thead-tbody.html"
                          << "HTML Import;" << QString();
    QTest::newRow("Access") << "mdb/testV1997.mdb"
                            << ";"
                            << "Table1";
}

void tst_ListReaders::readOnlyKinds()
{
    QFETCH(QString, file);
    QFETCH(QString, connect);
    QFETCH(QString, table);
    if (!QFileInfo::exists(m_lists))
        QSKIP("the shared list fixtures are not present on this machine");
    QTemporaryDir dir;
    const QString copy = dir.filePath(QFileInfo(file).fileName());
    QVERIFY(QFile::copy(fixture(file), copy));
    // The copy is made writable on purpose: the refusals below then come from the kind of list and
    // not from the file's permissions.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray original = readAll(copy);
    Opened o = openList(copy, connect, table);
    QVERIFY(o.rs);
    QVERIFY(!o.rs->isUpdatable());
    // Editing is refused along both ways in, through the recordset and through an SQL statement on
    // the database. The bytes were taken before the list was opened, so the last comparison also
    // covers the opening itself.
    QVERIFY(!o.rs->edit());
    QCOMPARE(o.rs->lastError().number, int(DbErr::ReadOnly));
    QVERIFY(!o.db->execute(QStringLiteral("DELETE * FROM [") + o.table + QLatin1Char(']')));
    QCOMPARE(readAll(copy), original);
}

// When the file cannot take a change (another program holds it), the change is undone
// in the list too and the file keeps every byte.
void tst_ListReaders::failedWriteIsUndone()
{
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("SAMPLE.AVD"));
    QVERIFY(QFile::copy(fixture(QStringLiteral("ours:SAMPLE.AVD")), copy));
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray original = readAll(copy);
    // Opened before the other process takes its lock, so that reading works and the lock is met at
    // the moment of writing.
    Opened o = openList(copy, QStringLiteral("dBASE IV;"));
    QVERIFY(o.rs);
    QProcess holder;
    // The flock command holds an exclusive lock on the list while its sleep runs. The 30 seconds
    // are an upper bound; the test kills it as soon as the refusal has been seen.
    holder.start(
        QStringLiteral("flock"), {QStringLiteral("-x"), copy, QStringLiteral("sleep"), QStringLiteral("30")});
    QVERIFY(holder.waitForStarted());
    // waitForStarted() tells that the process runs, not that it has the lock already; the pause
    // gives it time to take it.
    QTest::qWait(300);
    QVERIFY(o.rs->edit());
    o.rs->setValue(QStringLiteral("FLD1"), QStringLiteral("바뀜"));
    QVERIFY(!o.rs->update());
    QCOMPARE(o.rs->lastError().number, int(DbErr::CannotOpenFile));
    holder.kill();
    holder.waitForFinished();
    // The pending edit is dropped before the list is queried again. The old name must then come
    // from the engine's copy as well, not just from the file's bytes compared last.
    o.rs->cancelUpdate();
    QVERIFY(o.rs->requery());
    o.rs->moveFirst();
    QCOMPARE(o.rs->value(QStringLiteral("FLD1")).toString(), QStringLiteral("홍길동"));
    QCOMPARE(readAll(copy), original);
}

void tst_ListReaders::fullDisk_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("connect");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("newValue");
    QTest::addColumn<QString>("memoField");
    QTest::addColumn<QStringList>("companions");
    QTest::addColumn<bool>("index"); // a Paradox primary index beside the table
    QTest::addColumn<bool>("roomForTable"); // free space for the table's file, not its index

    QTest::newRow("CSV") << "text/ours_korean_utf8_header.csv"
                         << "Text;Format = CSVDelimited;ColNameHeader =True"
                         << "이름"
                         << "꽉 찬 디스크" << QString() << QStringList() << false << false;
    QTest::newRow("dBASE with memo") << "dbf/client.dbf"
                                     << "dBASE IV;"
                                     << "CITY"
                                     << "Full disk"
                                     << "CLIEN_HIST" << QStringList {"dbf/client.dbt"} << false << false;
    QTest::newRow("Avery") << "ours:SAMPLE.AVD"
                           << "dBASE IV;"
                           << "FLD1"
                           << "꽉 찬 디스크" << QString() << QStringList {"ours:SAMPLE.AXD"} << false
                           << false;
    QTest::newRow("Paradox with index") << "paradox/AREACODE_px40.DB"
                                        << "Paradox 4.x;"
                                        << "Full State"
                                        << "Full disk" << QString() << QStringList() << true << false;
    // The harder case of the two: the table's new content fits on the disk but the index does not.
    // Both files must then stay as they were, or the index would no longer belong to its table.
    QTest::newRow("Paradox, room for the table only")
        << "paradox/AREACODE_px40.DB"
        << "Paradox 4.x;"
        << "Full State"
        << "Full disk" << QString() << QStringList() << true << true;
}

// An edit on a full disk is refused with a message that says so; the list file (and its
// memo or index file) keeps every byte, no temporary file stays behind, and the list
// shows the file's values again. With room again the same edit is written, and the file
// keeps its owner and permissions.
void tst_ListReaders::fullDisk()
{
    QFETCH(QString, file);
    QFETCH(QString, connect);
    QFETCH(QString, field);
    QFETCH(QString, newValue);
    QFETCH(QString, memoField);
    QFETCH(QStringList, companions);
    QFETCH(bool, index);
    QFETCH(bool, roomForTable);
    if (!file.startsWith(QLatin1String("ours:")) && !QFileInfo::exists(m_lists))
        QSKIP("the shared list fixtures are not present on this machine");
    // Gives a small file system that can be filled up when one can be mounted. Otherwise the test
    // falls back on a limit for the size of written files, which cannot leave room for one file
    // and not another, so the roomForTable row is skipped.
    SmallFileSystem fs;
    if (!fs.mounted() && roomForTable)
        QSKIP(qPrintable(
            QStringLiteral("room for one file needs a file system of its own (%1)").arg(fs.why())));

    const QString copy = fs.filePath(QFileInfo(fixture(file)).fileName());
    // The order matters further down: the list comes first, the companion with index i is at i +
    // 1, and an index file is last.
    QStringList files {copy};
    for (const QString &c : companions)
        files << fs.filePath(QFileInfo(fixture(c)).fileName());
    QVERIFY(QFile::copy(fixture(file), copy));
    for (int i = 0; i < companions.size(); ++i)
        QVERIFY(QFile::copy(fixture(companions.at(i)), files.at(i + 1)));
    if (index) {
        // Paradox pairs a table with its index by the base name, so AREACODE_px40.DB gets
        // AREACODE_px40.PX. The header is computed from the copy that has just been made.
        files << fs.filePath(QFileInfo(copy).completeBaseName() + QStringLiteral(".PX"));
        QVERIFY(writeAll(files.last(), primaryIndexFor(readAll(copy))));
    }
    QMap<QString, QByteArray> before;
    for (const QString &f : std::as_const(files)) {
        // Sets the mode to 0644, the value compared after the successful save, so the result does
        // not depend on how the fixtures were installed.
        QVERIFY(QFile::setPermissions(
            f, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        before.insert(f, readAll(f));
    }
    // A list of another user's, as when an administrator edits it: it stays theirs.
    const uid_t owner = ::geteuid() == 0 ? 4242 : ::geteuid();
    // Root can give the file away, so there the owner differs from the running user and keeping it
    // is a real test. For another user the first condition holds and chown is not called.
    QVERIFY(::geteuid() != 0 || ::chown(QFile::encodeName(copy).constData(), owner, owner) == 0);
    // Taken when the files are in place. The same listing is expected after the refused save and
    // after the successful one, so a temporary file left by either would show.
    const QStringList entries = fs.entries();

    Opened o = openList(copy, connect);
    QVERIFY2(o.rs, qPrintable(o.error.description));
    const QString oldValue = o.rs->value(field).toString();
    QVERIFY(o.rs->edit());
    QVERIFY(o.rs->setValue(field, newValue));
    if (!memoField.isEmpty())
        QVERIFY(o.rs->setValue(memoField, QStringLiteral("새 메모 ") + QString(300, QLatin1Char('m'))));
    {
        // The limit lives as long as this block. It has to end before the same edit is tried again
        // below, since that one must succeed.
        std::optional<WriteLimit> limit;
        if (fs.mounted()) {
            // The disk is filled after the list is open and the new values are set, so that
            // nothing but the saving in update() runs out of space.
            QVERIFY(fs.fill());
            // Gives back whole pages, rounded up: with pages of 4096 bytes, a table of 5000 bytes
            // would get (5000 + 4095) / 4096 = 2. That is enough for the table's new file and
            // leaves nothing extra for the index.
            if (roomForTable)
                QVERIFY(fs.release(
                    (before.value(copy).size() + SmallFileSystem::PageSize - 1) / SmallFileSystem::PageSize));
        } else {
            limit.emplace(64); // every file here is longer
            QVERIFY2(limit->active(), "neither a file system of its own nor a file size limit");
        }
        QVERIFY(!o.rs->update());
    }
    // Copied at once, because the calls that follow use the same recordset and may replace its
    // last error.
    const DbError error = o.rs->lastError();
    // A really full disk must give the full-disk error with its own text, from the opening words
    // to the assurance that the original file is unchanged. Under the size limit the system
    // reports something else, so any error with a description will do.
    if (fs.mounted()) {
        QCOMPARE(error.number, int(DbErr::DiskFull));
        QVERIFY2(error.description.startsWith(QStringLiteral("디스크에 빈 공간이 없어서 '")),
            qPrintable(error.description));
        QVERIFY2(error.description.endsWith(QStringLiteral("원래 파일은 그대로 있습니다.")),
            qPrintable(error.description));
    } else {
        QVERIFY2(error.number != 0 && !error.description.isEmpty(), qPrintable(error.description));
    }
    for (const QString &f : std::as_const(files))
        QVERIFY2(
            readAll(f) == before.value(f), qPrintable(QFileInfo(f).fileName() + QStringLiteral(" changed")));
    QCOMPARE(fs.entries(), entries);
    // Ends the refused edit and reads the records anew; the value from before the edit must be
    // back without reopening the file.
    o.rs->cancelUpdate();
    QVERIFY(o.rs->requery());
    o.rs->moveFirst();
    QCOMPARE(o.rs->value(field).toString(), oldValue);

    QVERIFY(!fs.mounted() || fs.releaseAll());
    QVERIFY(o.rs->edit());
    QVERIFY(o.rs->setValue(field, newValue));
    QVERIFY2(o.rs->update(), qPrintable(o.rs->lastError().description));
    // The recordset is released before its database, and both before the file is opened again, so
    // the check reads what was really saved.
    o.rs.reset();
    o.db.reset();
    Opened again = openList(copy, connect);
    QVERIFY2(again.rs, qPrintable(again.error.description));
    QVERIFY(again.rs->findFirst(
        QStringLiteral("[") + field + QStringLiteral("] = '") + newValue + QLatin1Char('\'')));
    // A save that puts a new file in the old one's place would by itself get the running user's
    // name and default mode. Both must be carried over from the original.
    QCOMPARE(fileMode(copy), mode_t(0644));
    QCOMPARE(fileOwner(copy), owner);
    QCOMPARE(fs.entries(), entries);
    if (index)
        QVERIFY(readAll(files.last()).size() > 0x800); // the index was rebuilt with the table
}

// Short rows get empty values, long rows keep their extra values in fields of their own.
void tst_ListReaders::raggedCsv()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ragged.csv"));
    // One Hangul syllable repeated 300 times, which is 900 bytes in UTF-8. The value sits in the
    // last record, so the column's type cannot be settled from the first lines alone.
    const QByteArray longText = QString(300, QChar(0xAC00)).toUtf8(); // 300 characters: a memo
    QVERIFY(writeAll(path,
        "이름,주소,전화\r\n홍길동,서울\r\n임꺽정,부산,010,더,\r\n전우치,대구,011\r\n심청,\"" + longText
            + "\"\r\n"));
    Opened o = openList(path, QStringLiteral("Text;Format = CSVDelimited;ColNameHeader =True"));
    QVERIFY2(o.rs, qPrintable(o.error.description));
    // The longest row decides the number of fields. Its trailing comma counts as a fifth, empty
    // value, so two fields join the three named ones and are called F4 and F5 after their
    // positions.
    QCOMPARE(o.rs->fieldNames(), (QStringList {"이름", "주소", "전화", "F4", "F5"}));
    QCOMPARE(countRecords(o.rs.get()), 4);
    QCOMPARE(o.rs->fieldDef(0).type, FieldType::Text);
    QCOMPARE(o.rs->fieldDef(1).type, FieldType::Memo);
    // The first record ends after two values; the phone number it lacks is null, which is more
    // than reading as an empty text.
    QVERIFY(o.rs->isNull(QStringLiteral("전화")));
    o.rs->moveNext();
    QCOMPARE(o.rs->value(QStringLiteral("F4")).toString(), QStringLiteral("더"));
    o.rs->moveNext();
    QCOMPARE(o.rs->value(QStringLiteral("전화")).toString(), QStringLiteral("011"));
    o.rs->moveNext();
    QCOMPARE(o.rs->value(QStringLiteral("주소")).toString().size(), 300);
}

// A list's fields named rowid, _rowid_ or oid hide SQLite's row number. The engine keeps
// a key of its own for a list it copies from a file: order, values and edits stay the
// file's, and the file written back has exactly the user's columns.
void tst_ListReaders::fieldsHidingRowNumber_data()
{
    QTest::addColumn<QStringList>("hiding");
    QTest::newRow("rowid") << QStringList {"rowid"};
    QTest::newRow("_rowid_") << QStringList {"_rowid_"};
    QTest::newRow("oid") << QStringList {"oid"};
    // The capitals are deliberate: SQLite takes these names in either case. With three such fields
    // there, none of its own names for the row number is left to fall back on.
    QTest::newRow("all three") << QStringList {"rowid", "_rowid_", "OID"};
}

void tst_ListReaders::fieldsHidingRowNumber()
{
    QFETCH(QStringList, hiding);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.csv"));
    const QStringList names {"홍길동", "김철수", "이영희"};
    // The value 3 occurs twice, so the field cannot serve as a key, and sorting by it would put
    // 이영희 first. Either mistake shows in the order or in the edit below.
    const QStringList hidden {"3", "3", "1"}; // other records' row numbers
    // Builds the file's whole text from the names. For the field rowid it gives a heading of
    // 이름,rowid and then lines such as 홍길동,3, with the number repeated once per hiding field. It
    // makes the input and also the text expected at the end.
    auto text = [&](const QStringList &who) {
        QString t = QStringLiteral("이름,") + hiding.join(QLatin1Char(',')) + QStringLiteral("\r\n");
        for (int i = 0; i < who.size(); ++i)
            t += who.at(i) + QString(QLatin1Char(',') + hidden.at(i)).repeated(hiding.size())
                + QStringLiteral("\r\n");
        return t.toUtf8();
    };
    QVERIFY(writeAll(path, text(names)));
    const QString connect = QStringLiteral("Text;Format = CSVDelimited;ColNameHeader =True");
    {
        Opened o = openList(path, connect);
        QVERIFY2(o.rs, qPrintable(o.error.description));
        QCOMPARE(o.rs->fieldNames(), QStringList {"이름"} + hiding);
        // Reads one field from the first record to the last and leaves the set past the end; code
        // that needs a current record has to move first, as the edit below does.
        auto column = [&](const QString &field) {
            QStringList values;
            for (o.rs->moveFirst(); o.rs->hasCurrent(); o.rs->moveNext())
                values << o.rs->value(field).toString();
            return values;
        };
        QCOMPARE(column(QStringLiteral("이름")), names); // the printing order
        for (const QString &h : hiding)
            QCOMPARE(column(h), hidden);
        QVERIFY(o.rs->findFirst(QStringLiteral("이름 = '이영희'")));
        QCOMPARE(o.rs->absolutePosition(), 2);

        // Queries that are not rows of the table show the list's fields only.
        auto distinct = o.db->openRecordset(QStringLiteral("SELECT DISTINCT * FROM [list.csv]"));
        QVERIFY2(distinct, qPrintable(o.db->lastError().description));
        QCOMPARE(distinct->fieldNames(), QStringList {"이름"} + hiding);
        QCOMPARE(countRecords(distinct.get()), 3);

        // The first record holds 3 in the hiding field, which is the real row number of the third.
        // A save that looked the row up by that field would rename 이영희 instead.
        o.rs->moveFirst();
        QVERIFY(o.rs->edit());
        QVERIFY(o.rs->setValue(QStringLiteral("이름"), QStringLiteral("박지성")));
        QVERIFY2(o.rs->update(), qPrintable(o.rs->lastError().description));
        QCOMPARE(column(QStringLiteral("이름")), QStringList({"박지성", "김철수", "이영희"}));
    }
    // The list is closed by now. Comparing the full text proves that the engine's own key did not
    // get into the file as an extra column.
    QCOMPARE(QString::fromUtf8(readAll(path)), QString::fromUtf8(text({"박지성", "김철수", "이영희"})));
}

// Field names with brackets stay as the file has them; SQL names them with "]]".
void tst_ListReaders::bracketsInFieldNames()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.csv"));
    const QByteArray header = QStringLiteral("코드[1],이름],[비고]\r\n").toUtf8();
    QVERIFY(writeAll(path, header + QStringLiteral("A1,홍길동,x\r\nB2,김철수,y\r\n").toUtf8()));
    Opened o = openList(path, QStringLiteral("Text;Format = CSVDelimited;ColNameHeader =True"));
    QVERIFY2(o.rs, qPrintable(o.error.description));
    QCOMPARE(o.rs->fieldNames(), QStringList({"코드[1]", "이름]", "[비고]"}));
    // Inside brackets a closing one is doubled and an opening one stays single: the field 이름] is
    // written [이름]]], and [비고] becomes [[비고]]]. The last bracket of each ends the name.
    QVERIFY(o.rs->findFirst(QStringLiteral("[이름]]] = '김철수' AND [[비고]]] = 'y'")));
    QVERIFY(!o.rs->noMatch());
    QCOMPARE(o.rs->value(QStringLiteral("코드[1]")).toString(), QStringLiteral("B2"));
    QVERIFY(
        o.db->execute(QStringLiteral("UPDATE [list.csv] SET [코드[1]]] = 'C3' WHERE [이름]]] = '홍길동'")));
    QCOMPARE(o.db->recordsAffected(), 1);
    // The comparison includes the line end, so the heading must come back byte for byte, without
    // added quotes or doubled brackets.
    QVERIFY(readAll(path).startsWith(header));
    QVERIFY(readAll(path).contains("C3,홍길동"));
}

// A compound file (the container of Excel 5.0 to 2003 workbooks) made sector by sector,
// holding a "Workbook" stream with an empty BIFF8 workbook (BOF, EOF). Sector 0 is the
// FAT, 1 the directory; a big stream takes sectors 2-9, a small one lives in the mini
// stream (sector 2) with its mini FAT in sector 3. Filler sectors follow, so that more
// than 109 FAT sectors may be claimed and the DIFAT gets walked.
struct CompoundBuilder
{
    // The marks used in the allocation tables: End closes a chain, Free is an unused sector, and
    // FatSect is a sector that holds a part of the FAT itself.
    static constexpr quint32 End = 0xFFFFFFFE, Free = 0xFFFFFFFF, FatSect = 0xFFFFFFFD;
    // Picks the layout. The rows for the mini FAT and the mini stream need the small one, as the
    // big one has neither.
    bool small = false;
    // One 512-byte sector holds 128 entries of four bytes, so this table describes sectors 0 to
    // 127 of the 200. It stays an array until bytes() is called, which lets a row break a single
    // link by assignment.
    quint32 fat[128];
    quint32 miniFat[128];
    quint32 header[128]; // the 512-byte header as 32-bit words
    QByteArray sectors[200];

    // Leaves a complete and readable file; the damaged rows then overwrite single values in it.
    explicit CompoundBuilder(bool smallStream) : small(smallStream)
    {
        std::fill(std::begin(fat), std::end(fat), Free);
        std::fill(std::begin(miniFat), std::end(miniFat), Free);
        std::fill(std::begin(header), std::end(header), 0);
        for (QByteArray &s : sectors)
            s = QByteArray(512, '\0');
        // Sector 0 holds the FAT and is marked so in its own entry. The directory fits in sector
        // 1, a chain that ends at once.
        fat[0] = FatSect;
        fat[1] = End;
        // The length is given because the data contains zero bytes, at which a plain string
        // constructor would stop.
        QByteArray workbook("\x09\x08\x04\x00\x00\x06\x05\x00\x0A\x00\x00\x00", 12);
        if (small) {
            fat[2] = End; // the mini stream
            fat[3] = End; // the mini FAT
            miniFat[0] = End;
            sectors[2].replace(0, workbook.size(), workbook);
        } else {
            // Links 2 to 3 and so on up to 9. Eight sectors of 512 bytes make 4096, just enough to
            // reach the cutoff set below, so the stream is kept in ordinary sectors and not in the
            // mini stream.
            for (quint32 s = 2; s < 9; ++s)
                fat[s] = s + 1;
            fat[9] = End;
            sectors[2].replace(0, workbook.size(), workbook);
        }
        set(0x2C, 1); // FAT sectors
        set(0x30, 1); // directory start
        set(0x38, 4096); // mini stream cutoff
        set(0x3C, small ? 3 : End); // mini FAT start
        set(0x40, small ? 1 : 0); // mini FAT sectors
        set(0x44, End); // DIFAT start
        set(0x48, 0); // DIFAT sectors
        // The header has room for 109 FAT sector numbers, the last ending at byte 512. The first
        // names sector 0 and the others are unused.
        for (int i = 0; i < 109; ++i)
            set(0x4C + 4 * i, i == 0 ? 0 : Free);
        // The root entry owns the mini stream, so in the small layout it points to sector 2 with
        // 512 bytes. The workbook then starts at mini sector 0 with 64 bytes, which is one mini
        // sector.
        entry(0, QStringLiteral("Root Entry"), 5, small ? 2 : End, small ? 512 : 0);
        entry(1, QStringLiteral("Workbook"), 2, small ? 0 : 2, small ? 64 : 4096);
    }
    // Takes the byte offset given in the format's description, which must be a multiple of four
    // below 512: 0x2C is word 11. The byte order is dealt with in bytes().
    void set(int offset, quint32 value) { header[offset / 4] = value; }
    // A directory entry has 128 bytes, so four fit in the sector. The name is stored in UTF-16 and
    // its length in bytes includes the closing zero: "Workbook" gives 2 * 8 + 2 = 18. That zero is
    // already there, as the sector starts out cleared.
    void entry(int index, const QString &name, int type, quint32 start, quint32 size)
    {
        QByteArray &dir = sectors[1];
        const int at = index * 128;
        for (int i = 0; i < name.size(); ++i)
            qToLittleEndian<quint16>(name.at(i).unicode(), dir.data() + at + 2 * i);
        qToLittleEndian<quint16>(quint16(2 * name.size() + 2), dir.data() + at + 0x40);
        dir[at + 0x42] = char(type);
        qToLittleEndian<quint32>(start, dir.data() + at + 0x74);
        qToLittleEndian<quint32>(size, dir.data() + at + 0x78);
    }
    // Puts the header and the 200 sectors together, 201 * 512 = 102912 bytes, with numbers in
    // little-endian order whatever the machine uses.
    QByteArray bytes() const
    {
        QByteArray out(512, '\0');
        for (int i = 0; i < 128; ++i)
            qToLittleEndian<quint32>(header[i], out.data() + 4 * i);
        // The signature and the 16-bit fields come after the loop over the words, which would
        // otherwise overwrite them with zeros.
        out.replace(0, 8, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
        qToLittleEndian<quint16>(0x3E, out.data() + 0x18);
        qToLittleEndian<quint16>(3, out.data() + 0x1A);
        qToLittleEndian<quint16>(0xFFFE, out.data() + 0x1C);
        // The sizes are stored as powers of two: 9 stands for sectors of 512 bytes and 6 for mini
        // sectors of 64.
        qToLittleEndian<quint16>(9, out.data() + 0x1E);
        qToLittleEndian<quint16>(6, out.data() + 0x20);
        // The tables are written into copies, so the builder itself is not changed by this const
        // method. Sector 3 gets the mini FAT in the small layout alone; in the big one it belongs
        // to the workbook stream.
        QByteArray body[200];
        for (int i = 0; i < 200; ++i)
            body[i] = sectors[i];
        for (int i = 0; i < 128; ++i) {
            qToLittleEndian<quint32>(fat[i], body[0].data() + 4 * i);
            if (small)
                qToLittleEndian<quint32>(miniFat[i], body[3].data() + 4 * i);
        }
        for (const QByteArray &s : body)
            out += s;
        return out;
    }
};

void tst_ListReaders::compoundFileChains_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("error"); // 0: reads

    using B = CompoundBuilder;
    auto row = [](const char *name, const B &b, int error) {
        QTest::newRow(name) << b.bytes() << error;
    };
    const int bad = DbErr::UnrecognizedFormat;
    // Two undamaged files come first. They show that the reader accepts what the builder makes, so
    // a refusal below is due to the one thing that row changes.
    row("good, big stream", B(false), 0);
    row("good, small stream", B(true), 0);
    {
        B b(false); // the header claims four billion FAT sectors behind a looping DIFAT
        b.set(0x2C, 0xFFFFFFFF);
        b.set(0x44, 150);
        b.set(0x48, 0xFFFFFFFF);
        // The last four bytes of a DIFAT sector, at 508, name the next one. Here sector 150 names
        // itself, so following the chain would not end.
        qToLittleEndian<quint32>(150, b.sectors[150].data() + 508);
        row("DIFAT loop, counts beyond the file", b, bad);
    }
    {
        B b(false); // within the file's size, the DIFAT sector names itself as the next
        // A claim of 150 FAT sectors is below the file's 200, so a test of the counts alone does
        // not catch it. The header can list 109 of them, so the reader has to go on to the DIFAT
        // sector at 150 for the rest.
        b.set(0x2C, 150);
        b.set(0x44, 150);
        b.set(0x48, 100);
        for (int i = 1; i < 109; ++i)
            b.set(0x4C + 4 * i, quint32(10 + i));
        // Fills the 127 places before the link with sector numbers from 120 to 149, which exist in
        // the file. None of them points outside it.
        for (int i = 0; i < 127; ++i)
            qToLittleEndian<quint32>(quint32(120 + i % 30), b.sectors[150].data() + 4 * i);
        qToLittleEndian<quint32>(150, b.sectors[150].data() + 508);
        row("DIFAT loop", b, bad);
    }
    {
        B b(false);
        b.set(0x2C, 2);
        // The second entry of the list names sector 0, which the first entry names already.
        b.set(0x4C + 4, 0);
        row("FAT sector listed twice", b, bad);
    }
    {
        B b(false);
        // The last link of the stream goes back to its first sector, giving 2, 3 and on to 9, then
        // 2 again. The next row has the shortest loop, a sector that names itself in the middle of
        // the chain.
        b.fat[9] = 2;
        row("stream chain loops", b, bad);
    }
    {
        B b(false);
        b.fat[5] = 5;
        row("stream chain stays on a sector", b, bad);
    }
    {
        B b(false);
        // Sector 5000 lies beyond the 200 in the file and also beyond the FAT's 128 entries, so
        // neither may be read at that index.
        b.fat[9] = 5000;
        row("stream chain leaves the file", b, bad);
    }
    {
        B b(false);
        b.fat[1] = 1;
        row("directory chain loops", b, bad);
    }
    {
        B b(true);
        // The three rows on the small layout break one chain each on the way to a small stream:
        // the mini FAT's own sectors, the links inside the mini FAT, and the ordinary sectors that
        // hold the mini stream.
        b.fat[3] = 3;
        row("mini FAT chain loops", b, bad);
    }
    {
        B b(true);
        b.miniFat[0] = 0;
        row("mini stream chain loops", b, bad);
    }
    {
        B b(true);
        b.fat[2] = 2;
        row("mini stream container loops", b, bad);
    }
}

// Every chain walk of the container is bounded by the sectors the file has and refuses
// a sector seen twice: a damaged workbook gives 3343 at once.
void tst_ListReaders::compoundFileChains()
{
    QFETCH(QByteArray, file);
    QFETCH(int, error);
    XlsWorkbook book;
    DbError e;
    // The return value and the error number have to agree: true with 0, or false with the number
    // the row expects.
    QCOMPARE(book.read(file, QStringLiteral("book"), &e), error == 0);
    QCOMPARE(e.number, error);
    if (!error) {
        // The version comes from the first record of the stream, so an 8 shows that the right
        // sectors were found. A good row stops here, as its workbook has no sheet to open as a
        // list.
        QCOMPARE(book.biffVersion(), 8);
        return;
    }
    // And through the engine, as a list is opened: the wrong-format message's number.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.xls"));
    QVERIFY(writeAll(path, file));
    Opened o = openList(path, QStringLiteral("Excel 5.0;HDR =True;"), QStringLiteral("book"));
    QVERIFY(!o.rs);
    QCOMPARE(o.error.number, error);
}

void tst_ListReaders::damagedFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("connect");
    QTest::addColumn<int>("error");
    // The connect string chooses the reader, whatever the file contains, so these rows hand a
    // reader content that is not its own. It must report a format error and not an empty list.
    QTest::newRow("text named .dbf") << "list.dbf" << QByteArray("이름,주소\r\n홍길동,서울\r\n")
                                     << "dBASE IV;" << int(DbErr::ExternalFormat);
    QTest::newRow("empty .xls") << "empty.xls" << QByteArray() << "Excel 5.0;HDR =True;"
                                << int(DbErr::ExternalFormat);
    QTest::newRow("text named .xls") << "list.xls" << QByteArray("a,b\n1,2\n") << "Excel 5.0;HDR =True;"
                                     << int(DbErr::ExternalFormat);
    // The signature is right, but after the 512-byte header there are less than 100 bytes, not
    // even one sector.
    QTest::newRow("cut-off OLE2 workbook")
        << "cut.xls" << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, '\xFF')
        << "Excel 5.0;HDR =True;" << int(DbErr::ExternalFormat);
    QTest::newRow("HTML without a table")
        << "page.html" << QByteArray("<html><body><p>목록</p></body></html>") << "HTML Import;"
        << int(DbErr::ExternalFormat);
}

void tst_ListReaders::damagedFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, connect);
    QFETCH(int, error);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QVERIFY(writeAll(path, bytes));
    // The name Sheet1 matters for the workbook rows; for the dBASE and HTML rows openList takes
    // the file's name instead.
    Opened o = openList(path, connect, QStringLiteral("Sheet1"));
    QVERIFY(!o.rs);
    QCOMPARE(o.error.number, error);

    // A Paradox table cut off in its data blocks.
    if (QFileInfo::exists(m_lists) && name == QLatin1String("list.dbf")) {
        const QByteArray whole = readAll(fixture(QStringLiteral("paradox/AREACODE_px40.DB")));
        // The shortest cut ends inside the table's header, and the longest loses just the last
        // 1000 bytes. All three must be refused instead of giving the records that happen to be
        // left.
        for (int size : {100, 0x800, int(whole.size()) - 1000}) {
            const QString cut = dir.filePath(QStringLiteral("CUT%1.DB").arg(size));
            QVERIFY(writeAll(cut, whole.left(size)));
            Opened p = openList(cut, QStringLiteral("Paradox 4.x;"));
            QVERIFY(!p.rs);
            QCOMPARE(p.error.number, int(DbErr::ExternalFormat));
        }
    }
}

// A table wider than the engine holds is refused with its own error (3190), before
// the reader builds anything of its size: a cell far to the right of a worksheet once
// made the Excel reader lay out every empty cell between (gigabytes), and an HTML cell
// spanning a thousand columns counted each of them.
void tst_ListReaders::tablesWiderThanAnyList_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("connect");
    QTest::addColumn<int>("error"); // 0: the table opens
    // Writes the names twice, as the heading and as one record, so that the list has data and its
    // field count comes from both lines alike.
    auto csv = [](int columns) {
        QStringList names;
        for (int i = 0; i < columns; ++i)
            names << QStringLiteral("필드%1").arg(i);
        return (names.join(QLatin1Char(',')) + QStringLiteral("\r\n") + names.join(QLatin1Char(',')))
            .toUtf8();
    };
    const QString text = QStringLiteral("Text;Format = CSVDelimited;ColNameHeader =True");
    // These two rows sit on either side of the limit: one field too many is refused, and exactly
    // Limits::MaxFields opens.
    QTest::newRow("text of 1001 fields")
        << "wide.csv" << csv(Limits::MaxFields + 1) << text << int(DbErr::TooManyFields);
    QTest::newRow("text of 1000 fields") << "wide.csv" << csv(Limits::MaxFields) << text << 0;
    // A worksheet (BIFF2, as old spreadsheet programs saved one) with a name at A1 and
    // a value in column 16001.
    auto label = [](int row, int column, char c) {
        // The record's data has nine bytes, the length given in its header: two for the row, two
        // for the column, three attributes, one for the text's length and one character. Column
        // 16000 is 0x3E80, stored as 80 3E.
        QByteArray r("\x04\x00\x09\x00", 4);
        r += char(row & 0xff);
        r += char(row >> 8);
        r += char(column & 0xff);
        r += char(column >> 8);
        r += QByteArray(3, '\0');
        r += char(1);
        r += c;
        return r;
    };
    // Two cells are all the sheet holds, so the file is tiny although its used width is 16001
    // columns.
    const QByteArray sheet = QByteArray("\x09\x00\x04\x00\x02\x00\x10\x00", 8) + label(0, 0, 'a')
        + label(1, 16000, 'b') + QByteArray("\x0a\x00\x00\x00", 4);
    QTest::newRow("worksheet with a far column")
        << "Sheet1.xls" << sheet << "Excel 5.0;HDR =True;" << int(DbErr::TooManyFields);
    // No single cell exceeds the limit here, since a span of 1000 would still fit; the sum of the
    // three does, so the width has to be checked while it adds up.
    QTest::newRow("HTML cells spanning 3000 columns")
        << "wide.html"
        << QByteArray("<table><tr><td colspan=1000>a</td><td colspan=1000>b</td><td colspan=1000>c</td></tr>"
                      "<tr><td>1</td></tr></table>")
        << "HTML Import;" << int(DbErr::TooManyFields);
}

void tst_ListReaders::tablesWiderThanAnyList()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, connect);
    QFETCH(int, error);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QVERIFY(writeAll(path, bytes));
    Opened o = openList(path, connect, QStringLiteral("Sheet1"));
    if (error == 0) {
        QVERIFY2(o.rs, qPrintable(o.error.description));
        // At the limit the fields must all be there, not cut down to fit.
        QCOMPARE(o.rs->fieldCount(), Limits::MaxFields);
        return;
    }
    QVERIFY(!o.rs);
    QCOMPARE(o.error.number, error);
    // The message has to tell the user the number of fields allowed, taken from the same constant
    // that the reader goes by.
    QVERIFY2(
        o.error.description.contains(QString::number(Limits::MaxFields)), qPrintable(o.error.description));
}

// Date-formatted cells hold numbers Excel shows as dates only from its day 0 to 31
// December 9999; beyond that it shows "####". Such a number (1e155 came from the fuzzer
// and overflowed the conversion to days) is read as the number it is, and its column is
// then text: no value is lost and none is made up.
void tst_ListReaders::excelDatesBeyondTheCalendar_data()
{
    QTest::addColumn<QList<double>>("serials");
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("values");
    // The fraction is the time of day, so 45000.5 is noon on 15 March 2023. The other two are the
    // first day of 1900 and the last day of 9999, the end of the range.
    QTest::newRow("dates") << QList<double> {45000.5, 1, 2958465} << int(FieldType::Date)
                           << QStringList {
                                  "2023-03-15T12:00:00", "1900-01-01T00:00:00", "9999-12-31T00:00:00"};
    // One good date stands among three numbers outside the range: far too large, negative, and one
    // day after the last. The column turns to text, yet the good value keeps its spelling as a
    // date.
    QTest::newRow("one beyond the calendar") << QList<double> {45000, 1e155, -5,
        2958466} << int(FieldType::Text) << QStringList {"2023-03-15", "1e+155", "-5", "2958466"};
}

void tst_ListReaders::excelDatesBeyondTheCalendar()
{
    QFETCH(QList<double>, serials);
    QFETCH(int, type);
    QFETCH(QStringList, values);
    // A worksheet as old spreadsheet programs saved one (BIFF2): the date format, the
    // field name at A1, the numbers below it in that format.
    auto record = [](quint16 kind, const QByteArray &data) {
        // Puts the four-byte record header, kind and length, in front of the data; a record
        // without data, such as the closing one, is just those four bytes.
        QByteArray r(4, '\0');
        qToLittleEndian<quint16>(kind, r.data());
        qToLittleEndian<quint16>(quint16(data.size()), r.data() + 2);
        return r + data;
    };
    // The format's text follows its length, 0x0a for the ten characters of yyyy-mm-dd. The
    // heading's literal is split after \x04 because d and a are hexadecimal digits and would
    // otherwise be read as part of that escape.
    QByteArray sheet = record(0x0009, QByteArray("\x02\x00\x10\x00", 4))
        + record(0x001E, QByteArray("\x0ayyyy-mm-dd", 11))
        + record(0x0004,
            QByteArray("\x00\x00\x00\x00\x00\x00\x00\x04"
                       "date",
                12));
    for (int i = 0; i < serials.size(); ++i) {
        // Two bytes for the row, two for the column and three attributes come before the eight of
        // the number, which is why it starts at 7. Row 0 has the heading, so the value with index
        // i goes to row i + 1; the column stays 0.
        QByteArray number(15, '\0');
        qToLittleEndian<quint16>(quint16(i + 1), number.data());
        qToLittleEndian<double>(serials.at(i), number.data() + 7); // format 0 in the attributes
        sheet += record(0x0003, number);
    }
    sheet += record(0x000A, QByteArray());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Sheet1.xls"));
    QVERIFY(writeAll(path, sheet));
    Opened o = openList(path, QStringLiteral("Excel 5.0;HDR =True;"), QStringLiteral("Sheet1"));
    QVERIFY2(o.rs, qPrintable(o.error.description));
    QCOMPARE(o.rs->fieldCount(), 1);
    // The numbers in the column are the same kind of cell; whether one lies outside the range
    // decides the type of the whole field.
    QCOMPARE(int(o.rs->fieldDef(0).type), type);
    QStringList got;
    // Stops when moveNext fails as well as at the end of the set, so an error while reading gives
    // a short list and fails the comparison instead of looping.
    for (bool more = !o.rs->isEOF(); more; more = o.rs->moveNext() && !o.rs->isEOF()) {
        const QVariant v = o.rs->value(0);
        // A date field is written in ISO form with its time, as in 2023-03-15T12:00:00; a text
        // field is compared as it was stored.
        got << (v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString(Qt::ISODate) : v.toString());
    }
    QCOMPARE(got, values);
}

// A workbook (found by the fuzzer) whose worksheet holds a sheet entry pointing back at
// itself: reading it followed that entry again and again until the stack ran out (the
// program crashed). Only the globals list sheets now; the workbook opens with its one
// sheet.
void tst_ListReaders::excelSheetListingItself()
{
    // The file is part of the source tree, so this test needs no shared fixtures. It goes to
    // XlsWorkbook directly, without the engine.
    const QString seed
        = QStringLiteral(SOLBIT_SOURCE_DIR "/tests/fuzz/corpus/excel/sheet-listing-itself.xls");
    const QByteArray bytes = readAll(seed);
    // readAll gives an empty array for a file it cannot open; this check tells a missing file from
    // one that the reader refuses.
    QVERIFY(!bytes.isEmpty());
    XlsWorkbook book;
    DbError error;
    QVERIFY2(
        book.read(bytes, QStringLiteral("sheet-listing-itself.xls"), &error), qPrintable(error.description));
    QCOMPARE(book.sheets().size(), 1);
}

// Header values that would send pxlib round a block chain forever are refused first.
void tst_ListReaders::paradoxHeaderChecks()
{
    if (!QFileInfo::exists(m_lists))
        QSKIP("the shared list fixtures are not present on this machine");
    const QByteArray whole = readAll(fixture(QStringLiteral("paradox/GENERAL_px50.DB")));
    QTemporaryDir dir;
    // One changed byte: its offset in the header, the value put there and the error number that
    // opening the table must then give.
    struct Patch
    {
        int at;
        char value;
        int error;
    };
    for (const Patch &patch :
        {Patch {0x0B, char(0x58), int(DbErr::ExternalFormat)}, // blocks in use beyond the file
            Patch {0x25, char(0xE4), int(DbErr::CannotOpenFile)}}) { // a password-protected table
        // Starts from the intact table for each patch, so the changes do not add up. The offset is
        // part of the file's name, which gives P11.DB and P37.DB.
        QByteArray bytes = whole;
        bytes[patch.at] = patch.value;
        const QString path = dir.filePath(QStringLiteral("P%1.DB").arg(patch.at));
        QVERIFY(writeAll(path, bytes));
        Opened o = openList(path, QStringLiteral("Paradox 5.x;"));
        QVERIFY(!o.rs);
        QCOMPARE(o.error.number, patch.error);
    }

    // A header that counts no records over a chain of blocks that comes back to its
    // first block: pxlib follows such a chain for ever when it opens the table.
    {
        QByteArray bytes = whole;
        auto u16At = [&bytes](int at) {
            return int(quint8(bytes[at])) | int(quint8(bytes[at + 1])) << 8;
        };
        // Header size, block size and first block are read from the file itself, so the loop is
        // built where this table really has its first block. The size byte counts units of 1024.
        const int headerSize = u16At(0x02);
        const int blockSize = quint8(bytes[0x05]) * 1024;
        const int first = u16At(0x0E);
        // Blocks are numbered from 1, and 0 would mean that the table has none; the offset below
        // would then fall before the first block.
        QVERIFY(first > 0);
        // Clears the four bytes of the record count, so the header claims an empty table while its
        // chain of blocks remains.
        for (int i = 0; i < 4; ++i)
            bytes[0x06 + i] = 0;
        // With a header of 2048 bytes and block 1, this is offset 2048. A block begins with the
        // number of the next one, low byte first; writing its own number there closes the loop.
        const int at = headerSize + (first - 1) * blockSize;
        bytes[at] = char(first & 0xFF);
        bytes[at + 1] = char(first >> 8);
        const QString path = dir.filePath(QStringLiteral("LOOP.DB"));
        QVERIFY(writeAll(path, bytes));
        Opened o = openList(path, QStringLiteral("Paradox 5.x;"));
        QVERIFY(!o.rs);
        QCOMPARE(o.error.number, int(DbErr::ExternalFormat));
    }
}

// The readers need no windows, so these tests run with a core application and without a display.
QTEST_GUILESS_MAIN(tst_ListReaders)
#include "tst_listreaders.moc"
