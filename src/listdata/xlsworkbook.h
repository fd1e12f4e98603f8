#pragma once

#include "document/engine/database.h"
#include "document/engine/dberror.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

struct sqlite3;

// An Excel workbook of the formats the program opens as lists: Excel 3.0 and 4.0
// worksheets (BIFF3/BIFF4 files without a container), Excel 5.0/95 (BIFF5/7) and
// Excel 97-2003 (BIFF8) workbooks in their OLE2 container; Excel 2.x files are read
// too. Cells keep their values (numbers, text, booleans, dates by their number
// format); formulas give their last computed result.
//
// The reader is our own: freexl 1.0.6 opens neither raw BIFF4 worksheets nor several
// BIFF5/BIFF8 workbooks that Excel and other readers take without complaint. Every
// offset and length is checked against the file; a damaged file gives 3274, never a
// crash.
class XlsWorkbook
{
public:
    struct Cell
    {
        enum Kind : quint8 { Empty, Number, Text, Boolean, Error };
        Kind kind = Empty;
        bool date = false;
        double number = 0;
        int text = -1; // index into the workbook's texts
    };

    struct Sheet
    {
        QString name;
        struct Entry
        {
            int row;
            int col;
            Cell cell;
        };
        std::vector<Entry> cells; // in file order; a later entry for the same cell wins
    };

    // Reads the workbook. fileName names the one sheet of a BIFF2-4 worksheet file
    // (as Excel shows it: the file name without its extension).
    bool read(const QByteArray &file, const QString &fileName, DbError *error);

    int biffVersion() const { return m_biff; }
    int codePage() const { return m_codePage; }
    bool date1904() const { return m_date1904; }
    const QList<Sheet> &sheets() const { return m_sheets; }
    QString text(int index) const
    {
        return index >= 0 && index < m_texts.size() ? m_texts.at(index) : QString();
    }
    // Excel shows dates from its day 0 to 31 December 9999; a date-formatted cell
    // holding any other number shows "####" and is read as the number.
    static bool isDateSerial(double serial);
    // Invalid for a number that is no date.
    QDateTime dateTime(double serial) const;

    // A sheet as a list: its first used row names the fields (HDR =True), the rows
    // after it are the records; empty rows and columns around the used cells are
    // dropped. Columns holding only numbers are numbers, only dates dates, only
    // booleans booleans, anything else text.
    struct Table
    {
        QList<FieldDef> fields;
        int firstRow = 0;
        int firstCol = 0;
        int rows = 0; // records, the header row not counted
        // [record]: the record's cells that hold something, as (column, cell) in column
        // order. Sparse: a sheet's size in memory follows its cells, not the distance
        // between its first and its last one.
        std::vector<std::vector<std::pair<int, const Cell *>>> grid;
    };
    Table table(int sheet) const;
    bool loadTable(int sheet, sqlite3 *db, const QString &name, DbError *error) const;

private:
    bool readBiff(const QByteArray &stream, const QString &singleSheetName);
    bool readSubstream(const QByteArray &stream, qsizetype at, Sheet *sheet, qsizetype *end);

    int m_biff = 0;
    int m_codePage = 0;
    bool m_date1904 = false;
    QList<Sheet> m_sheets;
    QStringList m_texts;
    // 8-bit strings of BIFF2-5, decoded once the code page is known.
    QList<QByteArray> m_rawTexts;
    QList<int> m_rawTextSlots;
    std::vector<qint8> m_dateFormats; // by format index: -1 not defined, 0 number, 1 date
    std::vector<int> m_xfFormats; // format index of each XF
    QList<int> m_sst; // shared strings: indexes into m_texts
    int m_depth = 0; // nested substreams, bounded against damaged files
};
