#pragma once

#include "database.h"
#include "dberror.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

// Writes a new Access database (.mdb, Jet 4: Access 2000-2003) that holds one table.
// No library on Linux writes this format, so the pages are laid out here, as Jet 4
// lays them out: the catalogue (MSysObjects) and the engine's other system tables, the
// table's definition, its rows on data pages, long memo and binary values on
// long-value pages, and the page maps that lead from each table to its pages.
//
//     JetWriter w(path);
//     w.createTable("DATA1", fields);          // the fields as FieldDef describes them
//     for (...) w.appendRow(values);           // values in field order
//     w.finish();                              // the file appears, whole
//
// The file is written beside its place under a temporary name and renamed over its
// place only when it is complete and on the disk; until then (and after cancel(), a
// failure or destruction without finish()) nothing at the path changes. Every failure
// leaves the engine's error number and its Korean text in lastError().
//
// Values (QVariant): a null or invalid QVariant is Null; "" is an empty text, which is
// not Null. Text and memo values are QString; dates QDateTime, QDate, QTime, a number
// of days since 1899-12-30 or text "yyyy-MM-dd hh:mm:ss" (also "yyyy-MM-dd" and the ISO
// forms); booleans anything QVariant turns into a bool (Jet keeps no Null for them: Null
// is stored as false); binary values QByteArray; a GUID its text "{...}".
//
// Field types: every FieldType. Decimal fields are written as Double (the engine
// holds their values as doubles); Unknown is refused. Text sizes are characters, 1 to
// 255; binary sizes bytes, 1 to 255. Required and allowZeroLength are kept as the
// column properties Access reads, and enforced here (3314, 3315) as Access would.
class JetWriter
{
public:
    explicit JetWriter(const QString &path);
    ~JetWriter();
    JetWriter(const JetWriter &) = delete;
    JetWriter &operator=(const JetWriter &) = delete;

    // The locale of the new database (sort order and code page), as Database::create
    // takes it; the list locale ";LANGID=0x0412;CP=949;COUNTRY=0" unless set before
    // createTable().
    void setLocale(const QString &locale);

    // Opens the temporary file and defines the table. Errors: 3125 a bad table or field
    // name, 3191 a field twice, 3190 more than 255 fields, 3284 no field, 3001 a type
    // or size the format cannot hold, 3027/3035/3043/3044 the folder cannot be written.
    bool createTable(const QString &name, const QList<FieldDef> &fields);
    // One row. Nothing of a refused row is written and the writer stays usable: 3163 a
    // text longer than its field, 3421 a value of the wrong kind, 3349 a number out of
    // its field's range, 3314 Null in a required field, 3315 "" where it is not
    // allowed, 3047 a row larger than a page.
    bool appendRow(const QVariantList &values);
    // Writes the catalogue and the maps, syncs, and puts the file at its place
    // (replacing a file that is there). false: nothing at the path changed.
    bool finish();
    // Drops everything written; nothing at the path changes.
    void cancel();

    qint64 rowCount() const;
    const DbError &lastError() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
