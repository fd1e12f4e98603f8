// Field merge: serial numbers, the field names of a design, and what placeholders show
// on the design surface, in the data view and while printing.
#include "document/designdocument.h"
#include "document/engine/database.h"
#include "document/engine/recordset.h"
#include "render/fieldmerge.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {
// A list as the list data presents it to the merge: an engine record set.
class TestList : public MergeList
{
public:
    // Owned here while the merge only borrows it; while it is unset, currentRecord() returns null.
    std::unique_ptr<Recordset> rs;
    // With 0 the tests look fields up by their name in the record set; with 1 they go through the
    // positions in avery.
    int kind = 0;
    QStringList avery;
    const Recordset *currentRecord() const override { return rs.get(); }
    int DBType() const override { return kind; }
    QStringList AveryFieldNames() const override { return avery; }
};

LabelObject object(ObjectType type, const QString &cont)
{
    LabelObject o;
    o.Type = qint16(type);
    o.Cont = cont;
    return o;
}
} // namespace

class TestMerge : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Declared after m_dir so that it is destroyed first: the database closes before its temporary
    // folder is removed.
    std::unique_ptr<Database> m_db;

private slots:
    void initTestCase()
    {
        m_db = Database::create(m_dir.filePath("list.adb"), QStringLiteral(";LANGID=0x0412;CP=949;COUNTRY=0"));
        QVERIFY(m_db);
        TableDef t;
        t.name = QStringLiteral("DATA1");
        for (const char *n : {"성명", "주소", "금액"}) {
            FieldDef f;
            f.name = QString::fromUtf8(n);
            // Both sides are compared as UTF-8 bytes. The amount is a Double so that the merge has
            // a number to turn into text.
            f.type = QByteArray(n) == "금액" ? FieldType::Double : FieldType::Text;
            t.fields << f;
        }
        QVERIFY(m_db->createTable(t));
        // The only record: fieldTextStates relies on a single moveNext() passing the end.
        QVERIFY(m_db->execute(QStringLiteral("INSERT INTO DATA1 ([성명], [주소], [금액]) VALUES ('홍길동', '서울', 2.5)")));
    }

    // Qt Test calls this after each test function and data row. Both states are shared by the
    // whole program: a MergeMode left on by averyFieldsByPosition would make the first check of
    // the serial text test yield 005 instead of 001.
    void cleanup()
    {
        renderState().MergeMode = false;
        mergeState() = MergeState();
    }

    // A definition holds fill, prefix, start, suffix, increment and width, separated by commas.
    // Fill is 0 for none, 1 for blanks and 2 for zeros. The number is start + index * increment,
    // and the width pads only that number, not the prefix or suffix: start 1 at index 10 gives 11,
    // then 011, then No.011-A.
    void serialValues_data()
    {
        QTest::addColumn<QString>("definition");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("value");
        QTest::newRow("zeros, first") << "2,No.,1,-A,1,3" << 0 << "No.001-A";
        QTest::newRow("zeros, index 10") << "2,No.,1,-A,1,3" << 10 << "No.011-A";
        QTest::newRow("blanks, first") << "1,,5,,5,4" << 0 << "   5";
        QTest::newRow("blanks, second") << "1,,5,,5,4" << 1 << "  10";
        QTest::newRow("fraction, no fill") << "0,,1.5,,1,5" << 0 << "1.5";
        QTest::newRow("fraction, next") << "0,,1.5,,1,5" << 1 << "2.5";
        QTest::newRow("fill before the sign") << "2,,-5,,1,3" << 0 << "0-5";
        QTest::newRow("longer than the width") << "2,A,12345,,1,3" << 0 << "A12345";
        // Leading digits count and the rest is ignored: 7 + 3 * 2 = 13.
        QTest::newRow("start read from its beginning") << "0,,7kg,,2,0" << 3 << "13";
        QTest::newRow("empty start counts as 0") << "2,,,,1,2" << 4 << "04";
        QTest::newRow("negative increment") << "0,,10,,-3,0" << 4 << "-2";
        // Beyond the range of a 64-bit integer, so the exponent form is expected back.
        QTest::newRow("very large") << "0,,1E+20,,1,0" << 0 << "1E+20";
        // A missing increment counts as 0, so index 5 changes nothing, and without a width the
        // zero fill adds nothing.
        QTest::newRow("missing fields") << "2,X" << 5 << "X0";
    }
    void serialValues()
    {
        QFETCH(QString, definition);
        QFETCH(int, index);
        QFETCH(QString, value);
        QCOMPARE(SerialValue(definition, index), value);
    }

    void designFieldNames()
    {
        DesignDocument d;
        // Covers a repeated name within one object and across two, a font run, a barcode's
        // placeholder and one without its closing brace.
        d.Objects << object(ObjectType::Text, QStringLiteral("{&굴림,10,0,0}{#주소} {#주소}"))
                  << object(ObjectType::Barcode, QStringLiteral("굴림,9,{#바코드}"))
                  << object(ObjectType::Text, QStringLiteral("{&굴림,10,0,0}{#우편번호}{#주소}{#unclosed"))
                  << object(ObjectType::Picture, QStringLiteral("사진"));
        // Names come once each, in order of first appearance, and from text objects only. The
        // extra parentheses keep the macro from splitting the list at its comma.
        QCOMPARE(DesignFieldNames(d), (QStringList{"주소", "우편번호"}));
        QCOMPARE(DesignFieldNames(DesignDocument()), QStringList());
    }

    void fieldTextStates()
    {
        TestList list;
        list.rs = m_db->openRecordset(QStringLiteral("DATA1"));
        FieldMerge merge(&list);
        QCOMPARE(merge.FieldText("성명"), QStringLiteral("성명")); // design surface
        mergeState().dataView = true;
        QCOMPARE(merge.FieldText("성명"), QStringLiteral("홍길동"));
        QCOMPARE(merge.FieldText("금액"), QStringLiteral("2.5"));
        mergeState().dataView = false;
        renderState().MergeMode = true;
        QCOMPARE(merge.FieldText("없는필드"), QStringLiteral("데이타 없음"));
        // The field exists, but there is no current record any more, which gives the same text as
        // an unknown field.
        list.rs->moveNext(); // past the last record
        QCOMPARE(merge.FieldText("성명"), QStringLiteral("데이타 없음"));
        FieldMerge noList(nullptr);
        QCOMPARE(noList.FieldText("성명"), QStringLiteral("데이타 없음"));
    }

    void averyFieldsByPosition()
    {
        TestList list;
        list.kind = 1;
        list.avery = QStringList{"인쇄선택", "이름", "사는곳"};
        list.rs = m_db->openRecordset(QStringLiteral("DATA1"));
        FieldMerge merge(&list);
        renderState().MergeMode = true;
        // The name's position in avery picks the record set's field: 이름 is at 1, and field 1 of
        // DATA1 is 주소, hence 서울.
        QCOMPARE(merge.FieldText("이름"), QStringLiteral("서울")); // position 1
        // The table's own field name is not in avery, so it is not found even though the record
        // set has it.
        QCOMPARE(merge.FieldText("성명"), QStringLiteral("데이타 없음"));
    }

    void serialTextUsesIndexOnlyWhileMerging()
    {
        FieldMerge merge(nullptr);
        mergeState().SerialIndex = 4;
        // Outside a merge the index of 4 is ignored and the start value shows; merging gives 1 + 4
        // = 5.
        QCOMPARE(merge.SerialText("2,,1,,1,3"), QStringLiteral("001"));
        renderState().MergeMode = true;
        QCOMPARE(merge.SerialText("2,,1,,1,3"), QStringLiteral("005"));
    }

    // Neither dataView nor MergeMode is set here: unlike FieldText and SerialText, barcode data
    // takes the record's value and the serial index (1 + 2 = 3) even then.
    void barcodeData()
    {
        TestList list;
        list.rs = m_db->openRecordset(QStringLiteral("DATA1"));
        FieldMerge merge(&list);
        QCOMPARE(merge.barcodeData("{#성명}"), std::optional<QString>(QStringLiteral("홍길동")));
        QCOMPARE(merge.barcodeData("{#없는필드}"), std::nullopt); // no fallback: no barcode
        mergeState().SerialIndex = 2;
        QCOMPARE(merge.barcodeData("{$2,,1,,1,3}"), std::optional<QString>(QStringLiteral("003")));
        QCOMPARE(merge.barcodeData("12345"), std::optional<QString>(QStringLiteral("12345")));
    }
};

QTEST_GUILESS_MAIN(TestMerge)
#include "tst_merge.moc"
