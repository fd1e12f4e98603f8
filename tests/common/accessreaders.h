#pragma once

// Access files read back by readers we did not write: mdbtools' programs (mdb-tables,
// mdb-schema, mdb-export) and the JavaScript reader mdb-reader, which npm installs into
// a folder of the test (never into the project).
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace AccessReaders {

// A program's standard output; *exitCode its exit code (-1 when it did not finish).
inline QString runTool(const QString &program, const QStringList &args, int *exitCode = nullptr)
{
    QProcess p;
    p.start(program, args);
    if (exitCode)
        *exitCode = -1;
    if (!p.waitForFinished(300000))
        return QString();
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline bool haveMdbtools()
{
    return !QStandardPaths::findExecutable(QStringLiteral("mdb-export")).isEmpty();
}

// mdb-export's CSV: fields separated by commas, text in double quotes with quotes
// doubled, newlines kept inside quotes; Null is an unquoted nullMark() (an empty text is
// written unquoted and empty).
inline QString nullMark()
{
    return QStringLiteral("~");
}

inline QList<QVariantList> parseCsv(const QString &text)
{
    QList<QVariantList> rows;
    QVariantList row;
    QString cell;
    bool quoted = false, inQuotes = false, any = false;
    auto endCell = [&] {
        row << (!quoted && cell == nullMark() ? QVariant() : QVariant(cell));
        cell.clear();
        quoted = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        any = true;
        if (inQuotes) {
            if (ch == QLatin1Char('"') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                cell += ch;
                ++i;
            } else if (ch == QLatin1Char('"')) {
                inQuotes = false;
            } else {
                cell += ch;
            }
        } else if (ch == QLatin1Char('"')) {
            inQuotes = quoted = true;
        } else if (ch == QLatin1Char(',')) {
            endCell();
        } else if (ch == QLatin1Char('\n')) {
            endCell();
            rows << row;
            row.clear();
            any = false;
        } else {
            cell += ch;
        }
    }
    if (any) {
        endCell();
        rows << row;
    }
    return rows;
}

// One table through mdb-export: the header row, then a row per record; dates as
// "yyyy-MM-dd hh:mm:ss". mdbtools' programs print every value of no bytes as Null, so an
// empty text comes back Null here.
inline QList<QVariantList> mdbExport(const QString &path, const QString &table, int *exitCode = nullptr)
{
    return parseCsv(runTool(QStringLiteral("mdb-export"),
        {"-0", nullMark(), "-D", "%Y-%m-%d %H:%M:%S", "-T", "%Y-%m-%d %H:%M:%S", path, table}, exitCode));
}

// mdb-reader, installed on first use. read() gives the tables of a file, the columns of
// the first one (name, type, size in bytes) and its rows as JSON arrays in column order;
// dates as ISO text of the wall-clock time they hold.
class MdbReader
{
public:
    explicit MdbReader(const QString &folder) : m_folder(folder) { }

    // Empty when mdb-reader is ready; otherwise why it is not (no node or npm, the
    // registry out of reach), for a QSKIP.
    QString missing()
    {
        if (!m_tried)
            install();
        return m_missing;
    }

    QJsonObject read(const QString &path, QString *error)
    {
        if (!missing().isEmpty()) {
            *error = m_missing;
            return {};
        }
        QProcess node;
        node.start(m_node, {m_script, path});
        if (!node.waitForFinished(300000) || node.exitStatus() != QProcess::NormalExit
            || node.exitCode() != 0) {
            *error = QString::fromUtf8(node.readAllStandardError()).left(2000);
            return {};
        }
        return QJsonDocument::fromJson(node.readAllStandardOutput()).object();
    }

private:
    void install()
    {
        m_tried = true;
        m_node = QStandardPaths::findExecutable(QStringLiteral("node"));
        const QString npm = QStandardPaths::findExecutable(QStringLiteral("npm"));
        if (m_node.isEmpty() || npm.isEmpty()) {
            m_missing = QStringLiteral("node or npm is not installed");
            return;
        }
        QDir().mkpath(m_folder);
        QFile package(m_folder + QStringLiteral("/package.json"));
        if (package.open(QIODevice::WriteOnly))
            package.write("{\"name\": \"access-read-check\", \"private\": true, \"type\": \"module\"}\n");
        package.close();
        QProcess npmInstall;
        npmInstall.setWorkingDirectory(m_folder);
        npmInstall.start(npm, {"install", "--no-audit", "--no-fund", "--loglevel=error", "mdb-reader"});
        if (!npmInstall.waitForFinished(240000) || npmInstall.exitStatus() != QProcess::NormalExit
            || npmInstall.exitCode() != 0) {
            npmInstall.kill();
            m_missing = QStringLiteral("npm could not install mdb-reader (registry unreachable?): ")
                + QString::fromUtf8(npmInstall.readAllStandardError()).trimmed().left(300);
            return;
        }
        m_script = m_folder + QStringLiteral("/read.mjs");
        QFile script(m_script);
        if (!script.open(QIODevice::WriteOnly)) {
            m_missing = QStringLiteral("cannot write ") + m_script;
            return;
        }
        script.write(R"(import MDBReader from "mdb-reader";
import { readFileSync } from "node:fs";
const reader = new MDBReader(readFileSync(process.argv[2]));
const names = reader.getTableNames();
const out = { tables: names, columns: [], rows: [] };
if (names.length > 0) {
    const table = reader.getTable(names[0]);
    out.columns = table.getColumns().map(c => ({ name: c.name, type: c.type, size: c.size }));
    out.rows = table.getData().map(r => out.columns.map(c => {
        const v = r[c.name];
        return v instanceof Date ? v.toISOString() : v;
    }));
}
process.stdout.write(JSON.stringify(out));
)");
    }

    QString m_folder;
    bool m_tried = false;
    QString m_missing;
    QString m_node;
    QString m_script;
};

} // namespace AccessReaders
