// What the fuzz targets share: a Qt application without a screen, a private folder
// for the files a reader is handed, and a walk over every table and value a reader
// gives, as the list windows and the print job read them.
#pragma once

#include "document/engine/database.h"
#include "document/engine/recordset.h"
#include "shell/message.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstddef>
#include <cstdint>

namespace Fuzz {

// Readers look at files, so every input goes to one: a folder of the run's own,
// emptied again at the end of the run.
inline QDir &scratch()
{
    static QTemporaryDir dir;
    static QDir folder(dir.path());
    return folder;
}

inline void start(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    // A reader's refusal is a message in the program; here it only has to come back.
    setMessageHandler([](const Message &m) { return defaultAnswer(m); });
    scratch();
}

// Writes bytes to name in the scratch folder (or a subfolder) and returns the path.
inline QString put(const QString &name, const QByteArray &bytes)
{
    const QString path = scratch().filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
    return path;
}

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// Two files in one input: a 32-bit little-endian length, the first file, the rest.
// The seeds are made that way; a mutated length only moves the cut.
inline void split(const uint8_t *data, size_t size, QByteArray *first, QByteArray *second)
{
    if (size < 4) {
        *first = bytes(data, size);
        *second = QByteArray();
        return;
    }
    const size_t n = qMin<size_t>(qFromLittleEndian<quint32>(data), size - 4);
    *first = bytes(data + 4, n);
    *second = bytes(data + 4 + n, size - 4 - n);
}

// Every record of every table, every value, forwards and back, as a list window does;
// then the first record again by position and a find, as printing and the list manager do.
inline void walk(Database &db)
{
    const QStringList tables = db.tableNames();
    for (const QString &table : tables) {
        TableDef def;
        db.tableDef(table, &def);
        auto rs = db.openRecordset(table, RecordsetType::Dynaset);
        if (!rs)
            continue;
        // The first records are read value by value; a sheet of 65,536 empty rows from a
        // few bytes is walked to its end by moveLast below.
        for (int guard = 0; rs->hasCurrent() && guard < 500; ++guard) {
            for (int i = 0; i < rs->fieldCount(); ++i) {
                const QVariant v = rs->value(i);
                if (rs->fieldDef(i).type == FieldType::LongBinary)
                    rs->getChunk(rs->fieldDef(i).name, 0, 64);
                (void)v.toString();
            }
            if (!rs->moveNext())
                break;
        }
        rs->moveLast();
        (void)rs->recordCount();
        rs->movePrevious();
        rs->setAbsolutePosition(0);
        const QString first = rs->fieldCount() > 0 ? rs->fieldDef(0).name : QString();
        if (!first.isEmpty() && !first.contains(QLatin1Char(']')))
            rs->findFirst(QLatin1Char('[') + first + QStringLiteral("] Is Not Null"));
    }
}

} // namespace Fuzz
