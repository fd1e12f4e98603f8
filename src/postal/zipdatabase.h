#pragma once

#include <QString>

// Builds a postal-code database ZIP.MDB (table ZIP, fields Zip0..Zip4, the eight
// lookup indexes) from a file in the layout of data/zip.csv: a header
// "Zip0,Zip1,Zip2,Zip3,Zip4" and one address per line, UTF-8. Writes to a temporary
// file first; the target is replaced only when everything worked.
bool BuildZipDatabase(const QString &csvPath, const QString &mdbPath, QString *error, int *rowCount = nullptr);
