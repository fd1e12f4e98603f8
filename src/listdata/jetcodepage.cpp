/*
 * Decides from the stored text whether an old Jet file is Korean. The file is opened as Latin-1,
 * its tables are copied one after another into an in-memory SQLite database, and names and text
 * values are turned back into raw bytes in a sample that is judged at the end. A failure to open
 * the file or the database ends in 0, the same answer as for text that is not Korean.
 */
#include "listdata/jetcodepage.h"

#include "document/engine/jetreader.h"
#include "listdata/listtext.h"

#include <QFile>

#include <sqlite3.h>

int jet3KoreanCodePage(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray head = f.read(0x20);
    f.close();
    if (head.size() < 0x20 || head.at(0x14) != 0) // version byte 0: Jet 3
        return 0;
    DbError error;
    // Latin-1 keeps every byte as one character, so the bytes come back unchanged.
    auto reader = JetReader::open(path, QStringLiteral("ISO-8859-1"), &error);
    if (!reader)
        return 0;
    ListText::Sample sample(256 * 1024);
    sqlite3 *db = nullptr;
    if (sqlite3_open(":memory:", &db) != SQLITE_OK) {
        // SQLite may hand out a handle even when opening fails, and it has to be closed.
        sqlite3_close(db);
        return 0;
    }
    for (const QString &table : reader->tableNames()) {
        sample.add(table.toLatin1());
        // A table that cannot be copied is skipped, though its name still counts; once the sample
        // is full, no more tables are copied.
        if (sample.full() || !reader->copyTable(table, db, &error))
            continue;
        sqlite3_stmt *st = nullptr;
        const QByteArray sql = "SELECT * FROM \""
            + QString(table).replace(QLatin1Char('"'), QLatin1String("\"\"")).toUtf8() + "\"";
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK) {
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                sample.add(QString::fromUtf8(sqlite3_column_name(st, c)).toLatin1());
            while (!sample.full() && sqlite3_step(st) == SQLITE_ROW) {
                for (int c = 0; c < sqlite3_column_count(st); ++c) {
                    if (sqlite3_column_type(st, c) != SQLITE_TEXT)
                        continue;
                    const QString text
                        = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)));
                    sample.add(text.toLatin1());
                }
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    const QByteArray &bytes = sample.bytes();
    // Plain ASCII is valid UTF-8 too, so a file without other characters ends here with 0.
    if (ListText::isValidUtf8(bytes.constData(), bytes.size()))
        return 0;
    return ListText::looksKorean(bytes.constData(), bytes.size()) ? 949 : 0;
}
