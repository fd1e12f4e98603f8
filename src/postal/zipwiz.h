#pragma once

#include "document/engine/dberror.h"
#include "postal/zipbatch.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

class Database;
class Recordset;

// Finds the postal code of an address, or the address of a code, in ZIP.MDB (table
// ZIP: Zip0 code, Zip1 province, Zip2 city/county/district, Zip3 town or post office,
// Zip4 the rest). Every strategy is an index seek followed by reading on in index
// order while the records still match.
class ZipWiz
{
public:
    ZipWiz();
    ~ZipWiz();
    ZipWiz(const ZipWiz &) = delete;
    ZipWiz &operator=(const ZipWiz &) = delete;

    // Setting the path opens the database (shared) and the table cursor on ZIP.
    QString DBPath() const { return m_dbPath; }
    void setDBPath(const QString &path);

    // Appends every candidate for the text to the result list (which is not cleared).
    void Find(const QString &vString);

    int ListCount() const { return int(m_list.size()); }
    QString List(int index) const;
    QString ListZip(int index) const;  // the code: the first 7 characters
    QString ListAdd(int index) const;  // the address: from character 9 on
    int WordCount() const { return int(m_words.size()); }
    void Cls() { m_list.clear(); }

    // No message boxes while set (batch fill).
    bool quiet() const { return m_quiet; }
    void setQuiet(bool quiet) { m_quiet = quiet; }
    bool running() const { return m_running; }
    // The failure of the database that ended the last search (a damaged file); none
    // when the search ran to its end. Shown after the search unless quiet.
    const DbError &lastError() const { return m_error; }
    void setRunning(bool running) { m_running = running; }

    // The batch fill: every record of the set (from its first on) gets the code of its
    // address, each change written through the record set. Quiet for its whole run;
    // refused while a batch runs. progress runs after every record; the batch ends
    // after the record in hand once BatchFindStop is called. With vDB, the list's
    // database (no transaction open), the changes go to the list's file in groups of a
    // quarter of a second, the last when the batch ends; without it record by record.
    BatchFindResult BatchFind(Recordset *vRS, const BatchFindOptions &options,
        const BatchFindProgress &progress = {}, Database *vDB = nullptr);
    void BatchFindStop() { m_running = false; }

    // The province table: 15 rows of 4 spellings; column 1 is the form stored in Zip1.
    static const QStringList &provinceRow(int row);
    static int provinceRowCount();
    // "0001-0099" below 100, else the hundred of n and that hundred + 99.
    static QString BoxRange(int n);

private:
    void SplitWords();
    bool databaseReady();
    void dispatch();
    void batchSearch(const QString &address);
    void SeekPostalCode();
    void SearchOneWord(const QString &w);
    void SearchTwoWords(QString w0, const QString &w1);
    void SearchManyWords();
    void SearchPOBox();
    void SeekTown(const QString &office);
    void SeekTownDetail(const QString &office, const QString &range);
    void AddResult();

    bool use(const QString &index);
    bool seek(const QString &op, const QVariantList &keys);
    bool next();
    bool failed(bool ok);
    QString field(int i) const;
    void notFound(const QString &text);

    QString m_dbPath;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<Recordset> m_table;
    QString m_query;
    QStringList m_words;
    QStringList m_list;
    bool m_quiet = false;
    bool m_running = false;
    bool m_ended = false; // a strategy ended the whole search
    DbError m_error;
};

// Full-width digits (U+FF10..U+FF19) and hyphen-minus (U+FF0D) for postal codes
// written into a list; every other character stays.
QString ToFullWidth(const QString &text);
