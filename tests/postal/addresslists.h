#pragma once

// Address lists for the postal-code tests and the batch benchmark: an own list
// (이름, 주소, 우편번호) and a dBASE III file with the same fields in CP949, the way
// Korean office programs wrote them; and reading a list's postal codes back from disk.
#include "document/engine/database.h"
#include "document/engine/recordset.h"
#include "listdata/listsource.h"
#include "listdata/listtext.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <memory>

namespace AddressLists {

struct Entry
{
    QString name, address, zip;
};

inline bool makeOwnList(const QString &path, const QList<Entry> &entries)
{
    QFile::remove(path);
    auto db = Database::create(path, ListSource::listLocale());
    if (!db)
        return false;
    QList<FieldDef> fields;
    for (const char *name : {"이름", "주소", "우편번호"}) {
        FieldDef f;
        f.name = QString::fromUtf8(name);
        f.size = 255;
        fields << f;
    }
    if (!db->createTable(ListSource::ownListTable(fields)) || !db->beginTrans())
        return false;
    auto rs = db->openRecordset(QStringLiteral("DATA1"), RecordsetType::Table);
    for (const Entry &e : entries) {
        if (!rs->addNew() || !rs->setValue(QStringLiteral("이름"), e.name)
            || !rs->setValue(QStringLiteral("주소"), e.address)
            || !rs->setValue(QStringLiteral("우편번호"), e.zip.isEmpty() ? QVariant() : QVariant(e.zip))
            || !rs->update())
            return false;
    }
    rs.reset();
    return db->commitTrans();
}

// dBASE III, code page 949 (language driver 0x79); character fields only. A full-width
// code takes 14 bytes there: a narrower postal-code field cannot hold one.
inline bool makeDbaseList(const QString &path, const QList<Entry> &entries, int zipWidth = 20)
{
    const QList<QPair<QString, int>> fields = {
        {QStringLiteral("이름"), 20}, {QStringLiteral("주소"), 120}, {QStringLiteral("우편번호"), zipWidth}};
    int recordLength = 1;
    for (const auto &f : fields)
        recordLength += f.second;
    const int headerLength = 32 + 32 * int(fields.size()) + 1;
    QByteArray out(32, '\0');
    out[0] = 0x03;
    out[1] = char(124);
    out[2] = 1;
    out[3] = 1;
    const quint32 count = quint32(entries.size());
    for (int i = 0; i < 4; ++i)
        out[4 + i] = char((count >> (8 * i)) & 0xFF);
    out[8] = char(headerLength & 0xFF);
    out[9] = char(headerLength >> 8);
    out[10] = char(recordLength & 0xFF);
    out[11] = char(recordLength >> 8);
    out[29] = char(0x79);
    for (const auto &f : fields) {
        QByteArray d(32, '\0');
        QByteArray name;
        if (!ListText::encode(f.first, "CP949", &name) || name.size() > 10)
            return false;
        d.replace(0, name.size(), name);
        d[11] = 'C';
        d[16] = char(f.second);
        out += d;
    }
    out += char(0x0D);
    for (const Entry &e : entries) {
        out += ' ';
        const QStringList values{e.name, e.address, e.zip};
        for (int i = 0; i < fields.size(); ++i) {
            QByteArray bytes;
            if (!ListText::encode(values.at(i), "CP949", &bytes) || bytes.size() > fields.at(i).second)
                return false;
            out += bytes + QByteArray(fields.at(i).second - bytes.size(), ' ');
        }
    }
    out += char(0x1A);
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(out) == out.size();
}

// The list as the program opens it: an own list's DATA1, or the dBASE file's table in
// its folder.
inline std::unique_ptr<Database> openList(const QString &path, bool dbase, std::unique_ptr<Recordset> *records)
{
    const QFileInfo info(path);
    auto db = dbase ? Database::open(info.absolutePath(), false, false, QStringLiteral("dBASE III;"))
                    : Database::open(path, false, false, QStringLiteral(";"));
    if (!db)
        return nullptr;
    const QString table = dbase ? info.fileName() : QStringLiteral("DATA1");
    *records = db->openRecordset(QStringLiteral("SELECT * FROM [%1]").arg(table), RecordsetType::Dynaset);
    return *records ? std::move(db) : nullptr;
}

// The values of a field of every record, read from the file as it is on disk now.
inline QStringList fieldOnDisk(const QString &path, bool dbase, const QString &field)
{
    std::unique_ptr<Recordset> rs;
    auto db = openList(path, dbase, &rs);
    QStringList values;
    if (!db)
        return {QStringLiteral("<cannot open>")};
    for (rs->moveFirst(); !rs->isEOF(); rs->moveNext())
        values << rs->value(field).toString();
    return values;
}

} // namespace AddressLists
