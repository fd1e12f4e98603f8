#pragma once

#include "document/engine/database.h"

#include <QString>

#include <functional>

// A comma-separated file turned into a new database with one table: the header line
// must name the table's fields in order. Used by the builders of the system databases.
struct CsvTableImport
{
    TableDef table;
    QList<IndexDef> indexes; // made after the rows are in
    QString locale = QStringLiteral(";LANGID=0x0412;CP=949;COUNTRY=0");
    // Turns the text of a column into the value stored; the text itself when not set.
    std::function<QVariant(int column, const QString &text)> convert;
};

// Builds the database beside mdbPath and renames it over mdbPath in one step only when
// every row went in, so a bad file never replaces a good database and a stop at any
// moment leaves a whole database there. error gets a Korean message with the line number.
bool ImportCsvToNewDatabase(const QString &csvPath, const QString &mdbPath, const CsvTableImport &import,
                            QString *error, int *rowCount = nullptr);
