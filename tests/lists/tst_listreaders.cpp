// The list readers behind the engine: every foreign kind opened from real files made by
// other programs (the shared fixtures) and from our Avery sample, with the field names,
// record counts and values the fixtures' README gives; code pages chosen from the bytes;
// edits written back (or refused) without leaving a half-written file.
#include "common/limits.h"
#include "document/engine/database.h"
#include "document/engine/recordset.h"
#include "listdata/listtext.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString valueText(const Recordset &rs, int field)
{
    const QVariant v = rs.value(field);
    if (!v.isValid() || v.isNull())
        return QString();
    switch (rs.fieldDef(field).type) {
    case FieldType::Date: {
        const QDateTime dt = v.toDateTime();
        return dt.time() == QTime(0, 0) ? dt.date().toString(Qt::ISODate)
                                        : dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    case FieldType::Double:
    case FieldType::Single:
    case FieldType::Currency:
        return QString::number(v.toDouble(), 'g', 15);
    case FieldType::Boolean:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return v.toString();
    }
}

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
    std::unique_ptr<Database> db;
    std::unique_ptr<Recordset> rs;
    QString table;
    DbError error;
};

bool folderKind(const QString &connect)
{
    return !connect.startsWith(QLatin1Char(';')) && !connect.startsWith(QLatin1String("Excel"));
}

Opened openList(const QString &path, const QString &connect, const QString &table = QString())
{
    Opened o;
    const QFileInfo info(path);
    const bool folder = folderKind(connect);
    o.db = Database::open(folder ? info.absolutePath() : path, false, false, connect, &o.error);
    if (!o.db)
        return o;
    o.table = folder ? info.fileName() : table;
    o.rs = o.db->openRecordset(QStringLiteral("SELECT * FROM [") + o.table + QLatin1Char(']'));
    if (!o.rs)
        o.error = o.db->lastError();
    return o;
}

int countRecords(Recordset *rs)
{
    if (rs->isEOF() && rs->isBOF())
        return 0;
    rs->moveLast();
    const int n = rs->recordCount();
    rs->moveFirst();
    return n;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

using Checks = QList<QStringList>; // {record (0-based), field name or #index, expected text}

} // namespace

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
    void raggedCsv();
    void damagedFiles_data();
    void damagedFiles();
    void tablesWiderThanAnyList_data();
    void tablesWiderThanAnyList();
    void paradoxHeaderChecks();

private:
    QString fixture(const QString &relative) const;
    QString m_lists;
    QTemporaryDir m_tmp;
};

void tst_ListReaders::initTestCase()
{
    QVERIFY(m_tmp.isValid());
    m_lists = QStringLiteral(SOLBIT_SHARED_FIXTURES "/lists");
}

QString tst_ListReaders::fixture(const QString &relative) const
{
    if (relative.startsWith(QLatin1String("ours:")))
        return QStringLiteral(SOLBIT_TEST_DATA "/lists/") + relative.mid(5);
    const QString path = m_lists + QLatin1Char('/') + relative;
    if (!path.endsWith(QLatin1String(".gz")))
        return path;
    const QString target = m_tmp.filePath(QFileInfo(path).completeBaseName());
    if (!QFileInfo::exists(target)) {
        QProcess gunzip;
        gunzip.setStandardOutputFile(target);
        gunzip.start(QStringLiteral("gzip"), {QStringLiteral("-dc"), path});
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
    QTest::newRow("utf-8") << QStringLiteral("홍길동 똠얌꿍").toUtf8() << QByteArray() << QByteArray("UTF-8");
    QTest::newRow("cp949 without mark") << korean << QByteArray() << QByteArray("CP949");
    QTest::newRow("cp949 under a wrong Western mark")
        << korean << QByteArray("CP1252") << QByteArray("CP949");
    QTest::newRow("a CJK mark is believed") << korean << QByteArray("CP936") << QByteArray("CP936");
    QTest::newRow("accented Latin stays Latin")
        << QByteArray("baix pened\x8As") << QByteArray() << QByteArray("CP850");
    QTest::newRow("accented Latin with its mark")
        << QByteArray("M\xE9xico") << QByteArray("CP1252") << QByteArray("CP1252");
    QTest::newRow("ascii with a mark") << QByteArray("plain") << QByteArray("CP437") << QByteArray("CP437");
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
    QTest::addColumn<Checks>("checks");

    const QString csvHeader = QStringLiteral("Text;Format = CSVDelimited;ColNameHeader =True");
    const QStringList ours {QStringLiteral("번호"), QStringLiteral("이름"), QStringLiteral("우편번호"),
        QStringLiteral("주소"), QStringLiteral("상세주소"), QStringLiteral("전화번호"),
        QStringLiteral("메모")};
    const Checks oursChecks {{"0", "상세주소", "3층, 301호"}, {"0", "우편번호", "04524"},
        {"2", "상세주소", ""}, {"8", "메모", "똠얌꿍 식당 옆 건물"}};

    // dBASE and FoxPro
    QTest::newRow("dBASE III, deleted record")
        << "dbf/people.dbf"
        << "dBASE III;" << QString() << QStringList {"NAME", "BIRTHDATE"} << 2 << 2
        << Checks {{"0", "NAME", "Alice"}, {"1", "BIRTHDATE", "1980-11-12"}};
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
    QTest::newRow("CR line ends") << "text/csvkit_mac_newlines.csv" << csvHeader << QString()
                                  << QStringList {"a", "b", "c"} << 3 << 2
                                  << Checks {{"0", "c", "3"}, {"1", "a", "Once upon\ra time"}};
    QTest::newRow("UTF-16 with BOM") << "text/csvkit_test_utf16_little.csv" << csvHeader << QString()
                                     << QStringList {"a", "b", "c"} << 3 << 2
                                     << Checks {{"0", "a", "1"}, {"1", "c", "ʤ"}};

    // HTML
    QTest::newRow("HTML UTF-8") << "html/ours_korean_addresses.html"
                                << "HTML Import;" << QString() << ours << 7 << 10 << oursChecks;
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
    if (!file.startsWith(QLatin1String("ours:")) && !QFileInfo::exists(m_lists))
        QSKIP("the shared list fixtures are not present on this machine (" SOLBIT_SHARED_FIXTURES "/lists)");
    const QString path = fixture(file);
    QVERIFY2(QFileInfo::exists(path), qPrintable(path));

    Opened o = openList(path, connect, table);
    QVERIFY2(o.db, qPrintable(o.error.description));
    if (!folderKind(connect)) {
        const QStringList tables = o.db->tableNames();
        QVERIFY2(tables.contains(table), qPrintable(tables.join(QLatin1Char(','))));
        for (const QString &t : tables)
            QVERIFY2(!t.startsWith(QLatin1String("MSys")), qPrintable(t));
    }
    QVERIFY2(o.rs, qPrintable(QString::number(o.error.number) + QLatin1Char(' ') + o.error.description));
    QCOMPARE(o.rs->fieldCount(), fieldCount);
    QCOMPARE(o.rs->fieldNames().mid(0, fields.size()), fields);
    QCOMPARE(countRecords(o.rs.get()), records);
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
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    for (const QString &c : companions) {
        const QString target = dir.filePath(QFileInfo(fixture(c)).fileName());
        QVERIFY(QFile::copy(fixture(c), target));
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    }
    int before = 0;
    QString secondValue;
    {
        Opened o = openList(copy, connect);
        QVERIFY2(o.rs, qPrintable(o.error.description));
        before = countRecords(o.rs.get());
        QVERIFY(o.rs->isUpdatable());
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
    QVERIFY(!ListText::isValidUtf8(bytes.constData(), bytes.size()));
    QVERIFY(ListText::decode(bytes, "CP949").contains(QStringLiteral("똠방각하")));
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
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray original = readAll(copy);
    Opened o = openList(copy, connect, table);
    QVERIFY(o.rs);
    QVERIFY(!o.rs->isUpdatable());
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
    Opened o = openList(copy, QStringLiteral("dBASE IV;"));
    QVERIFY(o.rs);
    QProcess holder;
    holder.start(
        QStringLiteral("flock"), {QStringLiteral("-x"), copy, QStringLiteral("sleep"), QStringLiteral("30")});
    QVERIFY(holder.waitForStarted());
    QTest::qWait(300);
    QVERIFY(o.rs->edit());
    o.rs->setValue(QStringLiteral("FLD1"), QStringLiteral("바뀜"));
    QVERIFY(!o.rs->update());
    QCOMPARE(o.rs->lastError().number, int(DbErr::CannotOpenFile));
    holder.kill();
    holder.waitForFinished();
    o.rs->cancelUpdate();
    QVERIFY(o.rs->requery());
    o.rs->moveFirst();
    QCOMPARE(o.rs->value(QStringLiteral("FLD1")).toString(), QStringLiteral("홍길동"));
    QCOMPARE(readAll(copy), original);
}

// Short rows get empty values, long rows keep their extra values in fields of their own.
void tst_ListReaders::raggedCsv()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ragged.csv"));
    const QByteArray longText = QString(300, QChar(0xAC00)).toUtf8(); // 300 characters: a memo
    QVERIFY(writeAll(path,
        "이름,주소,전화\r\n홍길동,서울\r\n임꺽정,부산,010,더,\r\n전우치,대구,011\r\n심청,\"" + longText
            + "\"\r\n"));
    Opened o = openList(path, QStringLiteral("Text;Format = CSVDelimited;ColNameHeader =True"));
    QVERIFY2(o.rs, qPrintable(o.error.description));
    QCOMPARE(o.rs->fieldNames(), (QStringList {"이름", "주소", "전화", "F4", "F5"}));
    QCOMPARE(countRecords(o.rs.get()), 4);
    QCOMPARE(o.rs->fieldDef(0).type, FieldType::Text);
    QCOMPARE(o.rs->fieldDef(1).type, FieldType::Memo);
    QVERIFY(o.rs->isNull(QStringLiteral("전화")));
    o.rs->moveNext();
    QCOMPARE(o.rs->value(QStringLiteral("F4")).toString(), QStringLiteral("더"));
    o.rs->moveNext();
    QCOMPARE(o.rs->value(QStringLiteral("전화")).toString(), QStringLiteral("011"));
    o.rs->moveNext();
    QCOMPARE(o.rs->value(QStringLiteral("주소")).toString().size(), 300);
}

void tst_ListReaders::damagedFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("connect");
    QTest::addColumn<int>("error");
    QTest::newRow("text named .dbf") << "list.dbf" << QByteArray("이름,주소\r\n홍길동,서울\r\n")
                                     << "dBASE IV;" << int(DbErr::ExternalFormat);
    QTest::newRow("empty .xls") << "empty.xls" << QByteArray() << "Excel 5.0;HDR =True;"
                                << int(DbErr::ExternalFormat);
    QTest::newRow("text named .xls") << "list.xls" << QByteArray("a,b\n1,2\n") << "Excel 5.0;HDR =True;"
                                     << int(DbErr::ExternalFormat);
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
    Opened o = openList(path, connect, QStringLiteral("Sheet1"));
    QVERIFY(!o.rs);
    QCOMPARE(o.error.number, error);

    // A Paradox table cut off in its data blocks.
    if (QFileInfo::exists(m_lists) && name == QLatin1String("list.dbf")) {
        const QByteArray whole = readAll(fixture(QStringLiteral("paradox/AREACODE_px40.DB")));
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
    auto csv = [](int columns) {
        QStringList names;
        for (int i = 0; i < columns; ++i)
            names << QStringLiteral("필드%1").arg(i);
        return (names.join(QLatin1Char(',')) + QStringLiteral("\r\n") + names.join(QLatin1Char(','))).toUtf8();
    };
    const QString text = QStringLiteral("Text;Format = CSVDelimited;ColNameHeader =True");
    QTest::newRow("text of 1001 fields") << "wide.csv" << csv(Limits::MaxFields + 1) << text
                                         << int(DbErr::TooManyFields);
    QTest::newRow("text of 1000 fields") << "wide.csv" << csv(Limits::MaxFields) << text << 0;
    // A worksheet (BIFF2, as old spreadsheet programs saved one) with a name at A1 and
    // a value in column 16001.
    auto label = [](int row, int column, char c) {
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
    const QByteArray sheet = QByteArray("\x09\x00\x04\x00\x02\x00\x10\x00", 8) + label(0, 0, 'a')
        + label(1, 16000, 'b') + QByteArray("\x0a\x00\x00\x00", 4);
    QTest::newRow("worksheet with a far column") << "Sheet1.xls" << sheet << "Excel 5.0;HDR =True;"
                                                 << int(DbErr::TooManyFields);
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
        QCOMPARE(o.rs->fieldCount(), Limits::MaxFields);
        return;
    }
    QVERIFY(!o.rs);
    QCOMPARE(o.error.number, error);
    QVERIFY2(o.error.description.contains(QString::number(Limits::MaxFields)), qPrintable(o.error.description));
}

// Header values that would send pxlib round a block chain forever are refused first.
void tst_ListReaders::paradoxHeaderChecks()
{
    if (!QFileInfo::exists(m_lists))
        QSKIP("the shared list fixtures are not present on this machine");
    const QByteArray whole = readAll(fixture(QStringLiteral("paradox/GENERAL_px50.DB")));
    QTemporaryDir dir;
    struct Patch
    {
        int at;
        char value;
        int error;
    };
    for (const Patch &patch :
        {Patch {0x0B, char(0x58), int(DbErr::ExternalFormat)}, // blocks in use beyond the file
            Patch {0x25, char(0xE4), int(DbErr::CannotOpenFile)}}) { // a password-protected table
        QByteArray bytes = whole;
        bytes[patch.at] = patch.value;
        const QString path = dir.filePath(QStringLiteral("P%1.DB").arg(patch.at));
        QVERIFY(writeAll(path, bytes));
        Opened o = openList(path, QStringLiteral("Paradox 5.x;"));
        QVERIFY(!o.rs);
        QCOMPARE(o.error.number, patch.error);
    }
}

QTEST_GUILESS_MAIN(tst_ListReaders)
#include "tst_listreaders.moc"
