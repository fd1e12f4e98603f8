#pragma once

#include "document/engine/dberror.h"
#include "document/labelsheet.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class Database;
class Recordset;

// One row of the catalog table LabelPset (lengths in millimetres, portrait position).
struct PresetRow
{
    qint32 번호 = 0;
    QString 범주;
    QString 이름;
    QString 설명;
    bool 방향 = false; // stored orientation, true = landscape
    qint16 형식 = 0; // 0 cut sheets, otherwise continuous
    float PageWidth = 0, PageHeight = 0;
    float LeftMargin = 0, TopMargin = 0;
    qint16 Cols = 0, Rows = 0;
    float Width = 0, Height = 0;
    float HPitch = 0, VPitch = 0;
    qint16 Shape = 0;
};

// One entry of the preset list: its text and the row's 번호.
struct PresetEntry
{
    QString text;
    qint32 number = 0;
};

// What the information fields of the catalog show for a row: the stored numbers,
// never exchanged for landscape.
struct PresetInfo
{
    QString pageWidth, pageHeight, topMargin, leftMargin;
    QString cols, rows, width, height, vPitch, hPitch;
    QString shape; // 사각형, 둥근사각형, 원형
    QString direction; // 가로 / 세로: the orientation applied
    QString paperForm; // 쉬트 / 연속
};

// The label sheet catalog over System/WL.MDB: categories, listings, and the sheet a
// preset gives. No widgets: the dialog shows what this computes.
class PresetCatalog
{
public:
    PresetCatalog();
    ~PresetCatalog();
    PresetCatalog(const PresetCatalog &) = delete;
    PresetCatalog &operator=(const PresetCatalog &) = delete;

    // AppFolder + "/system/WL.mdb", found without regard to case.
    static QString wlMdbPath();
    // The message shown when the catalog file is missing.
    static QString missingFileMessage(const QString &path);

    // The category list; entry 0 lists every preset.
    static QStringList categories();
    static QString userDefinedCategory(); // "사용자정의"
    // The query of a listing: every preset for entry 0, else one category.
    static QString listQuery(int categoryIndex);
    // A user-defined row shows its name alone, any other row the name padded to 12
    // characters followed by the description.
    static QString entryText(const PresetRow &row);
    static QString shapeText(qint16 shape);
    // Plain decimal text of a stored number.
    static QString numberText(double value);

    // The sheet a preset gives: with landscape every pair is exchanged (page size,
    // margins, columns and rows, label size, gaps). name is the list entry's text.
    static LabelSheet sheetFromPreset(const PresetRow &row, bool landscape, const QString &name);
    static PresetInfo infoFromPreset(const PresetRow &row, bool landscape);

    // Opens the catalog at path. False when missing or unreadable (lastError()).
    bool open(const QString &path);
    bool isOpen() const;
    void close();

    // The indexes into categories() that list at least one preset, 0 (all) first.
    QList<int> categoriesInUse();
    // Runs the listing of a category (0 = all) and gives its entries in order. The
    // listing stays open as the current record set.
    bool listPresets(int categoryIndex, QList<PresetEntry> *entries);
    // Makes the row with this 번호 current ("번호 = " + number). False on no match.
    bool findPreset(qint32 number);
    bool hasCurrent() const;
    PresetRow currentRow() const;

    const DbError &lastError() const { return m_error; }

private:
    std::unique_ptr<Database> m_db;
    std::unique_ptr<Recordset> m_rs;
    DbError m_error;
};
