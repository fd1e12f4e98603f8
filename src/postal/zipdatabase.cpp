/*
 * Describes a five-column text table and its indexes for a CSV importer, then leaves reading the
 * file and writing the database to that importer. Everything is gathered in one import object, so
 * the fields, indexes and cell converter must be in place before the last call. The converter
 * treats all columns alike and trims the blanks around each cell.
 */
#include "zipdatabase.h"

#include "common/csvimport.h"

bool BuildZipDatabase(const QString &csvPath, const QString &mdbPath, QString *error, int *rowCount)
{
    CsvTableImport import;
    import.table.name = QStringLiteral("ZIP");
    const QStringList names{QStringLiteral("Zip0"), QStringLiteral("Zip1"), QStringLiteral("Zip2"),
                            QStringLiteral("Zip3"), QStringLiteral("Zip4")};
    // Paired with the names by position: Zip0 gets 7 characters, enough for a code such as
    // "110-101", and Zip4 gets 255.
    const int sizes[] = {7, 20, 50, 50, 255};
    for (int i = 0; i < 5; ++i) {
        FieldDef f;
        f.name = names.at(i);
        f.type = FieldType::Text;
        f.size = sizes[i];
        import.table.fields << f;
    }
    // The lookup seeks on these; names and key order are what it asks for.
    const QList<QPair<QString, QStringList>> indexes = {
        {QStringLiteral("ZIP0"), {QStringLiteral("Zip0")}},
        {QStringLiteral("ZIP3"), {QStringLiteral("Zip3")}},
        {QStringLiteral("ZIP4"), {QStringLiteral("Zip4")}},
        {QStringLiteral("ZIP13"), {QStringLiteral("Zip1"), QStringLiteral("Zip3")}},
        {QStringLiteral("ZIP14"), {QStringLiteral("Zip1"), QStringLiteral("Zip4")}},
        {QStringLiteral("ZIP23"), {QStringLiteral("Zip2"), QStringLiteral("Zip3")}},
        {QStringLiteral("ZIP24"), {QStringLiteral("Zip2"), QStringLiteral("Zip4")}},
        {QStringLiteral("ZIP34"), {QStringLiteral("Zip3"), QStringLiteral("Zip4")}},
        // The postal-code book opens a province and a district by this one.
        {QStringLiteral("ZIP12"), {QStringLiteral("Zip1"), QStringLiteral("Zip2")}},
    };
    // The order of the fields in a pair becomes the key order: ZIP13 takes Zip1 first and Zip3
    // second.
    for (const auto &ix : indexes) {
        IndexDef idx;
        idx.name = ix.first;
        idx.fields = ix.second;
        import.indexes << idx;
    }
    import.convert = [](int, const QString &text) { return QVariant(text.trimmed()); };
    return ImportCsvToNewDatabase(csvPath, mdbPath, import, error, rowCount);
}
