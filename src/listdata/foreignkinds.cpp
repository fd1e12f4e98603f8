/*
 * Picks the reader for a linked list from its kind and gives the engine one interface for listing,
 * describing and copying its tables into SQLite. openForeignSource tries ODBC first, then Excel,
 * then the kinds whose database is a folder. The folder source makes a reader on the first call
 * that names a table and keeps it, so definition, load and write of one table share state. The
 * workbook source is parsed once by open(), which must succeed before its tables are asked for.
 */
#include "document/engine/foreignsource.h"

#include "listdata/dbasetable.h"
#include "listdata/foreigntable.h"
#include "listdata/htmltable.h"
#include "listdata/listlinks.h"
#include "listdata/odbcsource.h"
#include "listdata/paradoxtable.h"
#include "listdata/texttable.h"
#include "listdata/xlsworkbook.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <map>

namespace {

enum class FolderFormat { Dbase, Paradox, Text, Html };

// A folder of table files (dBASE, Paradox, text, HTML): every file is a table named by
// its file name, read when a statement first names it.
class FolderSource : public ForeignSource
{
public:
    FolderSource(const QString &folder, FolderFormat format, const TextFormat &text)
        : m_folder(folder), m_format(format), m_text(text)
    {
    }

    QStringList tableNames() const override
    {
        // Any file may be a table: the reader decides from its bytes.
        return QDir(m_folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    bool tableDef(const QString &name, TableDef *out, DbError *error) const override
    {
        ListTableFile *t = table(name, error);
        return t && t->readDef(out, error);
    }

    bool copyTable(const QString &name, sqlite3 *db, DbError *error) override
    {
        ListTableFile *t = table(name, error);
        return t && t->load(db, name, error);
    }

    bool canWrite() const override { return m_format != FolderFormat::Html; }

    bool writeTable(const QString &name, sqlite3 *db, DbError *error) override
    {
        ListTableFile *t = table(name, error);
        if (!t)
            return false;
        // canWrite() of the folder knows only the format; the reader may still refuse this one
        // file, and the caller then gets ReadOnly instead of a write attempt.
        if (!t->canWrite()) {
            *error = DbError::make(DbErr::ReadOnly);
            return false;
        }
        return t->write(db, name, error);
    }

private:
    // Returns the reader for a file name, compared without regard to case, or null with error set
    // to FileNotFound. m_tables keeps ownership and nothing removes an entry, so the pointer stays
    // good for the life of the source.
    ListTableFile *table(const QString &name, DbError *error) const
    {
        // Lower case makes Names.DBF and names.dbf share one entry. Two readers for one file would
        // each hold their own state, such as the memo blocks a DbaseTable remembers.
        const QString key = name.toLower();
        auto it = m_tables.find(key);
        if (it != m_tables.end())
            return it->second.get();
        QString file;
        for (const QString &entry : tableNames())
            if (entry.compare(name, Qt::CaseInsensitive) == 0)
                file = entry;
        if (file.isEmpty()) {
            *error = DbError::make(DbErr::FileNotFound, name);
            return nullptr;
        }
        const QString path = QDir(m_folder).filePath(file);
        std::unique_ptr<ListTableFile> t;
        switch (m_format) {
        case FolderFormat::Dbase:
            t = std::make_unique<DbaseTable>(path);
            break;
        case FolderFormat::Paradox:
            t = std::make_unique<ParadoxTable>(path);
            break;
        case FolderFormat::Text:
            t = std::make_unique<TextTable>(path, m_text);
            break;
        case FolderFormat::Html:
            t = std::make_unique<HtmlTable>(path);
            break;
        }
        ListTableFile *raw = t.get();
        m_tables.emplace(key, std::move(t));
        return raw;
    }

    QString m_folder;
    FolderFormat m_format;
    TextFormat m_text;
    // Mutable because the const tableDef() may be the first call to need a reader.
    mutable std::map<QString, std::unique_ptr<ListTableFile>> m_tables;
};

// An Excel workbook: its worksheets are the tables. Read only.
class ExcelSource : public ForeignSource
{
public:
    bool open(const QString &path, DbError *error)
    {
        QByteArray bytes;
        if (!ForeignTable::readFile(path, &bytes, error))
            return false;
        if (!m_book.read(bytes, QFileInfo(path).completeBaseName(), error)) {
            // A broken container is no workbook at all; anything else is a workbook
            // not in the expected format.
            *error = error->number == DbErr::UnrecognizedFormat
                ? DbError::make(DbErr::UnrecognizedFormat, QFileInfo(path).fileName())
                : ForeignTable::formatError(path);
            return false;
        }
        return true;
    }

    QStringList tableNames() const override
    {
        QStringList names;
        for (const XlsWorkbook::Sheet &s : m_book.sheets())
            names << s.name;
        return names;
    }

    bool tableDef(const QString &name, TableDef *out, DbError *error) const override
    {
        const int index = sheetIndex(name);
        if (index < 0) {
            *error = DbError::make(DbErr::InputTableNotFound, name);
            return false;
        }
        out->name = m_book.sheets().at(index).name;
        out->fields = m_book.table(index).fields;
        out->indexes.clear();
        return true;
    }

    bool copyTable(const QString &name, sqlite3 *db, DbError *error) override
    {
        const int index = sheetIndex(name);
        if (index < 0) {
            *error = DbError::make(DbErr::InputTableNotFound, name);
            return false;
        }
        return m_book.loadTable(index, db, name, error);
    }

private:
    // Position of a sheet in m_book.sheets(), the same index table() and loadTable() take, or -1.
    // The first match wins when names differ only in case.
    int sheetIndex(const QString &name) const
    {
        for (int i = 0; i < m_book.sheets().size(); ++i)
            if (m_book.sheets().at(i).name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }

    XlsWorkbook m_book;
};

// Prefix match, so a kind with a version behind it counts: "Excel 8.0" is an Excel kind. ODBC and
// Text are compared whole instead.
bool kindIs(const QString &kind, const char *prefix)
{
    return kind.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

} // namespace

// Gives the caller ownership of the source, or null when it cannot be opened. error may be null;
// the code below writes through err, which then points at local.
std::unique_ptr<ForeignSource> openForeignSource(
    const QString &kind, const QString &path, const QString &connect, bool readOnly, DbError *error)
{
    Q_UNUSED(readOnly); // the engine refuses changes to a source opened read-only
    DbError local;
    DbError *err = error ? error : &local;
    *err = DbError();

    // Comes before the path checks because an ODBC source is found by its name and path plays no
    // part.
    if (kind.compare(QLatin1String("ODBC"), Qt::CaseInsensitive) == 0) {
        static const QRegularExpression dsnRe(
            QStringLiteral("(?:^|;)\\s*DSN\\s*=\\s*([^;]*)"), QRegularExpression::CaseInsensitiveOption);
        // The key must start the string or follow a semicolon, so FILEDSN= does not match. From
        // "ODBC;DSN=Sales;UID=a" it takes "Sales"; an empty value counts as none.
        const auto m = dsnRe.match(connect);
        QString dsn = m.hasMatch() ? m.captured(1).trimmed() : QString();
        if (dsn.isEmpty()) {
            // No data source named: the user chooses one, as the engine's ODBC prompt did.
            ListSourceUi *ui = listSourceUi();
            dsn = ui ? ui->askOdbcDataSource() : QString();
            if (dsn.isEmpty()) {
                *err = DbError::make(DbErr::Cancelled);
                return nullptr;
            }
        }
        return OdbcSource::open(dsn, err);
    }

    // A workbook is itself the file to open, so it must not reach the folder step below, which
    // would replace the path by its folder.
    if (kindIs(kind, "Excel")) {
        auto source = std::make_unique<ExcelSource>();
        if (!source->open(path, err))
            return nullptr;
        return source;
    }

    FolderFormat format;
    if (kindIs(kind, "dBASE") || kindIs(kind, "FoxPro"))
        format = FolderFormat::Dbase;
    else if (kindIs(kind, "Paradox"))
        format = FolderFormat::Paradox;
    else if (kind.compare(QLatin1String("Text"), Qt::CaseInsensitive) == 0)
        format = FolderFormat::Text;
    else if (kindIs(kind, "HTML"))
        format = FolderFormat::Html;
    else {
        *err = DbError::make(DbErr::NoInstallableIsam);
        return nullptr;
    }
    // The database of these kinds is a folder; a file named instead stands for its folder.
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) {
        *err = DbError::make(DbErr::FileNotFound, path);
        return nullptr;
    }
    // For the file /lists/members.dbf this gives /lists, for a folder the folder itself. Being
    // absolute, it survives a later change of the working directory.
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    if (!QFileInfo(folder).isReadable()) {
        *err = DbError::make(DbErr::CannotOpenFile, path);
        return nullptr;
    }
    return std::make_unique<FolderSource>(folder, format, TextFormat::fromConnect(connect));
}
