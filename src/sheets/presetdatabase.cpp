/*
 * Describes the label preset table as data and hands it to the CSV importer, passing on its
 * result, the error text and the row count. One column table drives both the field definitions and
 * the conversion of cell text.
 */
#include "presetdatabase.h"

#include "common/csvimport.h"

namespace {
struct Column
{
    const char *name;
    FieldType type;
    int size;
};

// The order matters: fields are added in it, and the converter below indexes this array by column
// number, so a moved entry changes both.
const Column kColumns[] = {
    {"번호", FieldType::Long, 4},         {"범주", FieldType::Text, 50},       {"이름", FieldType::Text, 50},
    {"설명", FieldType::Text, 255},       {"방향", FieldType::Boolean, 1},     {"형식", FieldType::Integer, 2},
    {"PageWidth", FieldType::Single, 4},  {"PageHeight", FieldType::Single, 4}, {"LeftMargin", FieldType::Single, 4},
    {"TopMargin", FieldType::Single, 4},  {"Cols", FieldType::Integer, 2},     {"Rows", FieldType::Integer, 2},
    {"Width", FieldType::Single, 4},      {"Height", FieldType::Single, 4},    {"HPitch", FieldType::Single, 4},
    {"VPitch", FieldType::Single, 4},     {"Shape", FieldType::Integer, 2},
};
} // namespace

bool BuildPresetDatabase(const QString &csvPath, const QString &mdbPath, QString *error, int *rowCount)
{
    CsvTableImport import;
    import.table.name = QStringLiteral("LabelPset");
    for (const Column &c : kColumns) {
        FieldDef f;
        f.name = QString::fromUtf8(c.name);
        f.type = c.type;
        f.size = c.size;
        import.table.fields << f;
    }
    IndexDef pk;
    pk.name = QStringLiteral("PrimaryKey");
    pk.fields = QStringList{QStringLiteral("번호")};
    pk.primary = true;
    import.indexes << pk;
    // Orientation is written TRUE/FALSE in the presets file.
    import.convert = [](int column, const QString &text) {
        // Text other than TRUE in some letter case, an empty cell included, becomes false; "true"
        // gives true.
        if (kColumns[column].type == FieldType::Boolean)
            return QVariant(text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0);
        return QVariant(text);
    };
    return ImportCsvToNewDatabase(csvPath, mdbPath, import, error, rowCount);
}
