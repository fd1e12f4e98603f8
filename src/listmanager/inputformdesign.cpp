/*
 * Saves, lists, loads and deletes form designs in a database, and works out the text colours and
 * mouse geometry that go with them. The number of an InputSetting row is copied into InputNum of
 * its InputDesign rows, and the functions here keep the two in step. A design is looked up by
 * name: findDesign puts the cursor on its row, and the number read there selects the items.
 * Changes to the tables run inside inTransaction, which hands the body an error object and copies
 * it out on failure. The geometry functions keep no state and work in twips.
 */
#include "listmanager/inputformdesign.h"

#include "designer/designgeometry.h"
#include "document/designfile.h"
#include "document/engine/recordset.h"

#include <cmath>

namespace {

// The SQL strings below spell out these table names and the serial column again, so a changed
// constant needs the same change there.
const QString kSetting = QStringLiteral("InputSetting");
const QString kDesign = QStringLiteral("InputDesign");
const QString kSerial = QStringLiteral("일련번호");
const QString kName = QStringLiteral("이름");

// A size of 0 or less takes the type's default size.
FieldDef field(const QString &name, FieldType type, int size = 0)
{
    FieldDef f;
    f.name = name;
    f.type = type;
    f.size = size > 0 ? size : FieldTypes::defaultSize(type);
    f.allowZeroLength = true;
    return f;
}

FieldDef counter()
{
    FieldDef f = field(kSerial, FieldType::Long, 4);
    f.attributes = AttrAutoIncrement;
    return f;
}

// Returns false in every case, so a caller can record the error and leave in one statement. A null
// error is accepted and the details are dropped.
bool failWith(DbError *error, const DbError &e)
{
    if (error)
        *error = e;
    return false;
}

// The row of that name in a record set over InputSetting; false when there is none.
bool findDesign(Recordset &settings, const QString &name)
{
    if (!settings.moveFirst() && !settings.hasCurrent())
        return false;
    // On a match the cursor stays on that row. Callers go on to read, edit or remove the current
    // row, so nothing may move it in between.
    for (; settings.hasCurrent(); settings.moveNext())
        if (settings.value(kName).toString().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Runs body inside a transaction of db: commit when it succeeds, roll back otherwise.
template<class Body> bool inTransaction(Database &db, DbError *error, Body body)
{
    // No transaction is open yet at this exit and the next, so neither rolls back.
    if (db.isReadOnly())
        return failWith(error, DbError::make(DbErr::ReadOnly));
    if (!db.beginTrans())
        return failWith(error, db.lastError());
    DbError e;
    // The body gets a local object, so it can write *e without a null test even when the caller
    // passed no error.
    bool ok = body(&e);
    // A failed commit counts as a failure of the whole and takes the same rollback path as a
    // failed body.
    if (ok && !db.commitTrans()) {
        e = db.lastError();
        ok = false;
    }
    if (!ok) {
        db.rollback();
        return failWith(error, e);
    }
    return true;
}

// Runs inside the caller's transaction. Each table is tested by itself, so a database with just
// one of them gets the other, and the caller's rollback covers a first table created before the
// second one fails.
bool createMissing(Database &db, DbError *e)
{
    // InputDesign first, then InputSetting: a database that has InputSetting has both.
    if (!db.tableExists(kDesign) && !db.createTable(InputForms::inputDesignTable())) {
        *e = db.lastError();
        return false;
    }
    if (!db.tableExists(kSetting) && !db.createTable(InputForms::inputSettingTable())) {
        *e = db.lastError();
        return false;
    }
    return true;
}

// Writes one item as a new row of the open InputDesign record set. The columns depend on the kind:
// labels get box, Cont and font, a picture gets box and Pic, the background gets Pic without a
// box. Each step runs only while ok holds, so the first failure skips the rest.
bool addItemRow(Recordset &rows, const InputFormItem &item, qint32 number, DbError *e)
{
    bool ok = rows.addNew() && rows.setValue(QStringLiteral("Type"), int(item.Type));
    if (ok && item.Type != InputItemKind::Background)
        ok = rows.setValue(QStringLiteral("Left"), double(item.Left))
            && rows.setValue(QStringLiteral("Top"), double(item.Top))
            && rows.setValue(QStringLiteral("Width"), double(item.Width))
            && rows.setValue(QStringLiteral("Height"), double(item.Height));
    // The FontName column holds 20 characters, so a longer name is cut here and reads back
    // shortened.
    if (ok && InputItemKind::isLabel(item.Type))
        ok = rows.setValue(QStringLiteral("Cont"), item.Cont)
            && rows.setValue(QStringLiteral("FontName"), item.FontName.left(20))
            && rows.setValue(QStringLiteral("FontSize"), double(item.FontSize))
            && rows.setValue(QStringLiteral("FontColor"), item.FontColor);
    if (ok && !InputItemKind::isLabel(item.Type))
        ok = StorePictureInField(item.Pic, rows, QStringLiteral("Pic"));
    ok = ok && rows.setValue(QStringLiteral("InputNum"), number) && rows.update();
    // The error is fetched before cancelUpdate(), since a further call on the same record set may
    // replace it. The cancel then drops the half-filled row.
    if (!ok) {
        *e = rows.lastError();
        rows.cancelUpdate();
    }
    return ok;
}

// A stored picture the program cannot draw is kept as it is, so a save writes it back.
LabelPicture readPicture(const Recordset &rows)
{
    DbError e;
    LabelPicture picture = LoadPictureFromField(rows, QStringLiteral("Pic"), &e);
    // An error with a field size of 0 means there are no bytes to keep, so the picture stays as
    // the loader returned it.
    if (e && rows.fieldSize(QStringLiteral("Pic")) > 0)
        picture = LabelPicture::unreadable(rows.value(QStringLiteral("Pic")).toByteArray());
    return picture;
}

} // namespace

namespace InputForms {

// InputNum holds the number of the owning InputSetting row. This definition declares no relation
// between the tables, so saving and deleting clear the item rows themselves.
TableDef inputDesignTable()
{
    TableDef t;
    t.name = kDesign;
    t.fields = {counter(), field(QStringLiteral("Type"), FieldType::Integer),
        field(QStringLiteral("Top"), FieldType::Single), field(QStringLiteral("Left"), FieldType::Single),
        field(QStringLiteral("Width"), FieldType::Single), field(QStringLiteral("Height"), FieldType::Single),
        field(QStringLiteral("Cont"), FieldType::Memo), field(QStringLiteral("Pic"), FieldType::LongBinary),
        field(QStringLiteral("FontName"), FieldType::Text, 20),
        field(QStringLiteral("FontSize"), FieldType::Single),
        field(QStringLiteral("FontColor"), FieldType::Long),
        field(QStringLiteral("InputNum"), FieldType::Long)};
    return t;
}

// The counter column supplies the number that item rows refer to. No unique index is set on the
// name here; SaveInputDesign searches first and edits a row it finds.
TableDef inputSettingTable()
{
    TableDef t;
    t.name = kSetting;
    t.fields = {counter(), field(kName, FieldType::Text, 255),
        field(QStringLiteral("PageWidth"), FieldType::Single),
        field(QStringLiteral("PageHeight"), FieldType::Single)};
    return t;
}

bool hasInputTables(Database &db)
{
    return db.tableExists(kSetting) && db.tableExists(kDesign);
}

bool CreateInputTables(Database &db, DbError *error)
{
    // Tested before any transaction starts, so a read-only database that already has both tables
    // still succeeds.
    if (hasInputTables(db))
        return true;
    return inTransaction(db, error, [&db](DbError *e) { return createMissing(db, e); });
}

bool ListInputDesigns(Database &db, QList<InputDesignEntry> *designs, DbError *error)
{
    // Cleared before the checks, so a failed call leaves no old entries behind. An empty table
    // gives true with an empty list.
    designs->clear();
    if (!db.tableExists(kSetting))
        return failWith(error, DbError::make(DbErr::ObjectNotFound, kSetting));
    auto rows = db.openRecordset(QStringLiteral("SELECT * FROM InputSetting"), RecordsetType::Snapshot);
    if (!rows)
        return failWith(error, db.lastError());
    for (rows->moveFirst(); rows->hasCurrent(); rows->moveNext())
        designs->append({rows->value(kSerial).toInt(), rows->value(kName).toString()});
    return true;
}

// The design is reset first, so no item of an earlier load survives. If the item rows cannot be
// opened, name, number and size are already filled in, so a caller has to go by the return value.
bool LoadInputDesign(Database &db, const QString &name, InputFormDesign *design, DbError *error)
{
    *design = InputFormDesign();
    if (!hasInputTables(db))
        return failWith(error, DbError::make(DbErr::ObjectNotFound, kSetting));
    auto settings = db.openRecordset(QStringLiteral("SELECT * FROM InputSetting"), RecordsetType::Snapshot);
    if (!settings)
        return failWith(error, db.lastError());
    if (!findDesign(*settings, name))
        return failWith(error, DbError::make(DbErr::ItemNotFound, name));
    // Takes the stored spelling, which can differ in case from the name asked for.
    design->name = settings->value(kName).toString();
    design->number = settings->value(kSerial).toInt();
    design->PageWidth = settings->value(QStringLiteral("PageWidth")).toFloat();
    design->PageHeight = settings->value(QStringLiteral("PageHeight")).toFloat();
    settings.reset();

    // Sorting by the counter gives the order in which SaveInputDesign added the rows. Items held
    // as picture A, text B, picture C are written, and so read back, as B, A, C.
    auto rows = db.openRecordset(QStringLiteral("SELECT * FROM InputDesign WHERE InputNum = ")
            + QString::number(design->number) + QStringLiteral(" ORDER BY [일련번호]"),
        RecordsetType::Snapshot);
    if (!rows)
        return failWith(error, db.lastError());
    for (rows->moveFirst(); rows->hasCurrent(); rows->moveNext()) {
        InputFormItem item;
        item.Type = qint16(rows->value(QStringLiteral("Type")).toInt());
        // The background has its own member and never enters items. Should a design have several
        // such rows, the last one read wins.
        if (item.Type == InputItemKind::Background) {
            design->background = readPicture(*rows);
            continue;
        }
        if (item.Type < InputItemKind::Text || item.Type > InputItemKind::Picture)
            continue; // a kind this program does not know
        item.Left = rows->value(QStringLiteral("Left")).toFloat();
        item.Top = rows->value(QStringLiteral("Top")).toFloat();
        item.Width = rows->value(QStringLiteral("Width")).toFloat();
        item.Height = rows->value(QStringLiteral("Height")).toFloat();
        if (InputItemKind::isLabel(item.Type)) {
            item.Cont = rows->value(QStringLiteral("Cont")).toString();
            item.FontName = rows->value(QStringLiteral("FontName")).toString();
            const QVariant size = rows->value(QStringLiteral("FontSize"));
            // A missing, zero or negative size becomes 9, the same default that InputFormItem
            // starts with.
            item.FontSize = size.isValid() && size.toFloat() > 0 ? size.toFloat() : 9;
            item.FontColor = rows->value(QStringLiteral("FontColor")).toInt();
        } else {
            item.Pic = readPicture(*rows);
        }
        design->items << item;
    }
    return true;
}

bool SaveInputDesign(Database &db, const InputFormDesign &design, bool *added, DbError *error)
{
    // Kept outside the body because the answer is needed after the commit. The caller's added is
    // written only on success.
    bool isNew = false;
    const bool saved = inTransaction(db, error, [&](DbError *e) {
        if (!createMissing(db, e))
            return false;
        auto settings = db.openRecordset(kSetting, RecordsetType::Table);
        if (!settings) {
            *e = db.lastError();
            return false;
        }
        // The search ignores case. Saving "form a" when "Form A" is stored edits that row, and as
        // the name is written for new rows only, the spelling "Form A" stays.
        isNew = !findDesign(*settings, design.name);
        const bool row = (isNew ? settings->addNew() : settings->edit())
            && (!isNew || settings->setValue(kName, design.name))
            && settings->setValue(QStringLiteral("PageWidth"), double(design.PageWidth))
            && settings->setValue(QStringLiteral("PageHeight"), double(design.PageHeight))
            && settings->update();
        if (!row) {
            *e = settings->lastError();
            settings->cancelUpdate();
            return false;
        }
        // Moves to the row just added so that its counter value can be read below. An edited row
        // is the current one already.
        if (isNew && !settings->setBookmark(settings->lastModified())) {
            *e = settings->lastError();
            return false;
        }
        const qint32 number = settings->value(kSerial).toInt();
        settings.reset();
        // A new design has no items to clear. For an existing one the old rows go first, and if a
        // later insert fails the rollback brings them back.
        if (!isNew
            && !db.execute(
                QStringLiteral("DELETE * FROM InputDesign WHERE InputNum = ") + QString::number(number))) {
            *e = db.lastError();
            return false;
        }
        auto rows = db.openRecordset(kDesign, RecordsetType::Table);
        if (!rows) {
            *e = db.lastError();
            return false;
        }
        // Labels first, then pictures, each in item order, then the background.
        for (const bool labels : {true, false})
            for (const InputFormItem &item : design.items)
                if (InputItemKind::isLabel(item.Type) == labels && !addItemRow(*rows, item, number, e))
                    return false;
        // The background is stored as a row of its own kind. With a null picture no row is
        // written, so saving an existing design without a background also drops its old one.
        if (!design.background.isNull()) {
            InputFormItem background;
            background.Type = InputItemKind::Background;
            background.Pic = design.background;
            if (!addItemRow(*rows, background, number, e))
                return false;
        }
        return true;
    });
    if (saved && added)
        *added = isNew;
    return saved;
}

bool DeleteInputDesign(Database &db, const QString &name, DbError *error)
{
    // Without both tables this reports the name as not found, where LoadInputDesign reports the
    // missing table.
    if (!hasInputTables(db))
        return failWith(error, DbError::make(DbErr::ItemNotFound, name));
    return inTransaction(db, error, [&](DbError *e) {
        auto settings = db.openRecordset(kSetting, RecordsetType::Table);
        if (!settings) {
            *e = db.lastError();
            return false;
        }
        if (!findDesign(*settings, name)) {
            *e = DbError::make(DbErr::ItemNotFound, name);
            return false;
        }
        // The number has to be read before remove(): afterwards the row is gone, and nothing else
        // here leads to its items.
        const qint32 number = settings->value(kSerial).toInt();
        if (!settings->remove()) {
            *e = settings->lastError();
            return false;
        }
        settings.reset();
        if (!db.execute(
                QStringLiteral("DELETE * FROM InputDesign WHERE InputNum = ") + QString::number(number))) {
            *e = db.lastError();
            return false;
        }
        return true;
    });
}

QColor fontColor(qint32 value)
{
    // The flag for a system colour is the sign bit, so the test is done on an unsigned copy.
    // 0x8000000F has it set, and its low byte 15 gives the grey (192, 192, 192); the bits between
    // flag and low byte are ignored. Without the flag the value is taken as a plain colour.
    const quint32 v = quint32(value);
    if (!(v & 0x80000000u))
        return colorFromValue(value);
    // The classic defaults of the system colours a form's text may name.
    switch (v & 0xFFu) {
    case 5: // window
    case 14: // highlighted text
    case 20: // 3D highlight
        return QColor(255, 255, 255);
    case 13: // highlight
        return QColor(0, 0, 128);
    case 15: // button face
        return QColor(192, 192, 192);
    case 16: // button shadow
    case 17: // grey text
        return QColor(128, 128, 128);
    default: // window text, menu text, button text and the rest
        return QColor(0, 0, 0);
    }
}

} // namespace InputForms

namespace InputFormGeometry {

Drag dragAt(const QSizeF &itemSize, const QPointF &at, bool heightResizable)
{
    // The right edge is tested first, so the bottom right corner changes the width. On an item
    // 1500 wide the zone starts at x = 1440.
    if (at.x() >= itemSize.width() - EdgeZone)
        return Drag::ResizeWidth;
    if (heightResizable && at.y() >= itemSize.height() - EdgeZone)
        return Drag::ResizeHeight;
    return Drag::Move;
}

// Works from the box at the start of the drag and the whole movement since then, not from the last
// step. Repeated calls therefore do not add up rounding, and moving the mouse back restores the
// box.
QRectF draggedBox(Drag drag, const QRectF &start, const QPointF &delta, const QSizeF &panel)
{
    QRectF box = start;
    switch (drag) {
    case Drag::Move: {
        // The designer's rule for objects on a label: the offset is cut at the edges.
        LabelObject item;
        item.Left = float(start.left());
        item.Top = float(start.top());
        item.Width = float(start.width());
        item.Height = float(start.height());
        const QPointF offset
            = clampMoveOffset({item}, {0}, delta.x(), delta.y(), panel.width(), panel.height());
        box.translate(offset);
        break;
    }
    case Drag::ResizeWidth:
        // The left edge stays put. A width of 1500 dragged by -1000 would be 500 and is held at
        // 750; an item that starts narrower than 750 grows to it at once. The panel size plays no
        // part in resizing.
        box.setWidth(std::max(MinSize, start.width() + delta.x()));
        break;
    case Drag::ResizeHeight:
        box.setHeight(std::max(MinSize, start.height() + delta.y()));
        break;
    }
    return box;
}

double insertTop(int itemNumber, double panelHeight, double pitch)
{
    // A panel of 6000 with a pitch of 450 gives 13.33, so 13 rows: item 12 lands at 5400, item 13
    // wraps to 0 and item 14 to 450. The minimum of 1 keeps the modulo below from dividing by zero
    // on a very low panel. The pitch itself must not be 0.
    const int rows = std::max(1, int(std::nearbyint(panelHeight / pitch)));
    return double(itemNumber % rows) * pitch;
}

} // namespace InputFormGeometry
