// Writing an Access file: 100,000 records of 8 text fields, as an export of a list
// writes them, into an .mdb through the Jet writer and into an own list (.adb) through
// the engine, for comparison.
//   jetwriter_bench FOLDER      writes FOLDER/bench.mdb and FOLDER/bench.adb
// Prints the wall time and the file size of each.
#include "document/engine/database.h"
#include "document/engine/jetwriter.h"
#include "document/engine/recordset.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

// Writes the same 100,000 records twice, first through JetWriter into an .mdb and then through the
// engine into an .adb, and prints time and size for each. Both halves share the field list and the
// function that makes the values, so the cost of building the 800,000 strings is in both times.
// Any failed step prints a message and ends the program with 1, so the second half runs only after
// the first has succeeded.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    if (app.arguments().size() != 2) {
        out << "usage: jetwriter_bench FOLDER\n";
        return 2;
    }
    const QDir folder(app.arguments().at(1));
    const int records = 100000;
    const QStringList names{"이름", "우편번호", "주소", "상세주소", "전화번호", "회사", "부서", "메모"};
    QList<FieldDef> fields;
    for (const QString &n : names) {
        FieldDef f;
        f.name = n;
        f.type = FieldType::Text;
        f.size = 255;
        fields << f;
    }
    // The field index points into names, which is also the order of the table's fields, so rows
    // can be filled by position.
    auto value = [&](int record, int field) {
        return QStringLiteral("%1 %2번 서울특별시 중구 세종대로").arg(names[field]).arg(record);
    };

    const QString mdb = folder.filePath(QStringLiteral("bench.mdb"));
    QElapsedTimer t;
    t.start();
    JetWriter writer(mdb);
    if (!writer.createTable(QStringLiteral("DATA1"), fields)) {
        out << writer.lastError().description << "\n";
        return 1;
    }
    QVariantList row;
    // A row carries no field names: its values must be appended in the order given to createTable.
    for (int i = 0; i < records; ++i) {
        row.clear();
        for (int k = 0; k < names.size(); ++k)
            row << value(i, k);
        if (!writer.appendRow(row)) {
            out << writer.lastError().description << "\n";
            return 1;
        }
    }
    // finish() comes before the time and the file size are read, so both describe the completed
    // file.
    if (!writer.finish()) {
        out << writer.lastError().description << "\n";
        return 1;
    }
    out << ".mdb: " << records << " records in " << t.elapsed() << " ms, " << QFileInfo(mdb).size()
        << " bytes\n";

    const QString adb = folder.filePath(QStringLiteral("bench.adb"));
    QFile::remove(adb);
    // Restarted after the old file is removed, so the deletion is not counted.
    t.restart();
    auto db = Database::create(adb, QStringLiteral(";LANGID=0x0412;CP=949;COUNTRY=0"));
    TableDef def;
    def.name = QStringLiteral("DATA1");
    def.fields = fields;
    // The null test comes first, so createTable is not called when no database was created.
    if (!db || !db->createTable(def)) {
        out << "cannot create the .adb\n";
        return 1;
    }
    auto rs = db->openRecordset(QStringLiteral("DATA1"), RecordsetType::Table);
    db->beginTrans();
    for (int i = 0; i < records; ++i) {
        rs->addNew();
        // Here k is the field number itself, since the table has only the eight text fields.
        for (int k = 0; k < names.size(); ++k)
            rs->setValue(k, value(i, k));
        if (!rs->update()) {
            out << rs->lastError().description << "\n";
            return 1;
        }
    }
    db->commitTrans();
    // The recordset is let go before its database is closed. Closing comes before the output so
    // that it is part of the time and the size is that of the closed file.
    rs.reset();
    db->close();
    out << ".adb: " << records << " records in " << t.elapsed() << " ms, " << QFileInfo(adb).size()
        << " bytes\n";
    return 0;
}
