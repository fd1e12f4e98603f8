/*
 * Reads a design file into a DesignDocument, writes one back, and runs the new, open and save
 * commands on TheDesign() around that. Reading goes through RowReader into a local document that
 * replaces the caller's only when the whole file was taken. Writing goes through writeRows(),
 * either into a staged new file or in one transaction on the existing one. The commands settle
 * unsaved changes first, then the path, then the file, and the Modified flag after that. Windows
 * are reached through g_ui, designerLink() and listLinkService(), which may each be null.
 */
#include "document/designfile.h"

#include "common/limits.h"
#include "common/wholefile.h"
#include "document/designerlink.h"
#include "document/engine/recordset.h"
#include "document/scalevalues.h"
#include "render/metafile.h"
#include "shell/appfolder.h"
#include "shell/message.h"
#include "shell/program.h"
#include "shell/recentfiles.h"
#include "shell/settings.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <cmath>
#include <cstdio>
#include <unistd.h>

namespace {

// While this is null, captions are not set, file name questions count as cancelled and NewDesign()
// returns false.
DesignFileUi *g_ui = nullptr;

// Size in bytes of the pieces a picture column is read and written in: 70000 bytes go as 32768,
// 32768 and 4464.
constexpr qint64 PictureChunk = 32768;

// Busy pointer for the length of an operation, on every path out.
class BusyPointer
{
public:
    BusyPointer()
    {
        // Without a QGuiApplication there is no pointer to change. m_on remembers this, so the
        // destructor restores only what was set here.
        m_on = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
        if (m_on)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyPointer()
    {
        if (m_on)
            QGuiApplication::restoreOverrideCursor();
    }
    // A copy would restore the pointer a second time for one override.
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;

private:
    bool m_on = false;
};

FieldDef field(const char *name, FieldType type, int size = 0)
{
    FieldDef f;
    f.name = QString::fromUtf8(name);
    f.type = type;
    f.size = size;
    f.allowZeroLength = true;
    return f;
}

// The pictures of one design as they are read: what could not be taken over, and
// the memory their decoded pixels may still take.
struct PictureReading
{
    DesignReadNotes notes;
    // Counted down by RowReader::picture() with each decoded image. It is widened to 64 bits
    // before multiplying, since 2048 MB would already overflow an int.
    qint64 budget = qint64(Limits::MaxDesignPictureMB) * 1024 * 1024;
};

// The stored bytes of a picture column, in the pieces pictures are always read in.
QByteArray storedPictureBytes(const Recordset &rs, const QString &field)
{
    // Fetches the raw bytes a second time, because LoadPictureFromField() returns an empty picture
    // when it cannot decode them.
    const qint64 size = rs.fieldSize(field);
    QByteArray bytes;
    for (qint64 at = 0; at < size; at += PictureChunk)
        bytes += rs.getChunk(field, at, qMin(PictureChunk, size - at));
    return bytes;
}

// Reads named columns of the current record; the first missing column is the error
// (3265), as the engine reports for an item not in a collection.
class RowReader
{
public:
    // Only references are kept: the recordset, the error and the picture counts must outlive the
    // reader. Without pictures, a picture that cannot be decoded is a read error like the others.
    RowReader(const Recordset &rs, DbError *error, PictureReading *pictures = nullptr)
        : m_rs(rs), m_error(error), m_pictures(pictures)
    {
    }

    bool ok() const { return m_ok; }
    QVariant value(const QString &name)
    {
        // After the first failure the reads return empty values. The caller can therefore read a
        // whole row, test ok() once, and still find the first cause in the error.
        if (!m_ok)
            return {};
        const int i = m_rs.fieldIndex(name);
        if (i < 0)
            return fail(DbError::make(DbErr::ItemNotFound, name));
        const QVariant v = m_rs.value(i);
        if (m_rs.lastError())
            return fail(m_rs.lastError());
        return v;
    }
    QString text(const QString &name) { return value(name).toString(); }
    float single(const QString &name) { return value(name).toFloat(); }
    qint16 integer(const QString &name) { return qint16(value(name).toInt()); }
    qint32 longInt(const QString &name) { return qint32(value(name).toLongLong()); }
    bool boolean(const QString &name) { return value(name).toBool(); }
    LabelPicture picture(const QString &name)
    {
        if (!m_ok)
            return {};
        // A local error, because a picture that cannot be decoded is to be marked without failing
        // the whole row.
        DbError e;
        LabelPicture p = LoadPictureFromField(m_rs, name, &e);
        if (e.number == DbErr::ReservedError && m_pictures) {
            // Stored but not a picture the program draws: the design opens all the
            // same, with the picture marked. Its bytes stay for the next save, unless
            // it is too large to read at all.
            if (m_rs.fieldSize(name) > Limits::MaxPictureFileBytes) {
                ++m_pictures->notes.picturesTooLarge;
                // The empty byte array is what tells this case from the kept pictures below;
                // ReadDesignFile() tests for it on the background picture.
                return LabelPicture::unreadable(QByteArray());
            }
            ++m_pictures->notes.unreadablePictures;
            return LabelPicture::unreadable(storedPictureBytes(m_rs, name));
        }
        if (e) {
            fail(e);
            return p;
        }
        if (m_pictures && !p.image().isNull()) {
            // Small files may decode to large pictures; past the design's budget they
            // are kept as they are and not drawn.
            const qint64 bytes = p.image().sizeInBytes();
            // The budget is lowered only for pictures that are drawn: with 10 MB left, a 12 MB
            // image is marked and the 10 MB stay for smaller ones after it.
            if (bytes > m_pictures->budget) {
                ++m_pictures->notes.picturesOverBudget;
                return LabelPicture::unreadable(p.data());
            }
            m_pictures->budget -= bytes;
        }
        return p;
    }

private:
    QVariant fail(const DbError &e)
    {
        m_ok = false;
        if (m_error)
            *m_error = e;
        return {};
    }

    const Recordset &m_rs;
    DbError *m_error;
    PictureReading *m_pictures;
    bool m_ok = true;
};

// Sets named columns of the record being edited; stops at the first failure.
class RowWriter
{
public:
    RowWriter(Recordset &rs, DbError *error) : m_rs(rs), m_error(error) { }

    bool ok() const { return m_ok; }
    void set(const QString &name, const QVariant &value)
    {
        // Once one column has failed the later ones are skipped, so writeRows() can list its
        // columns and test ok() once before update().
        if (m_ok && !m_rs.setValue(name, value))
            fail();
    }
    void picture(const QString &name, const LabelPicture &picture)
    {
        if (m_ok && !StorePictureInField(picture, m_rs, name))
            fail();
    }
    bool fail()
    {
        m_ok = false;
        // The error is taken at the moment of the failure, before cancelUpdate() or another call
        // can change it.
        if (m_error)
            *m_error = m_rs.lastError();
        return false;
    }

private:
    Recordset &m_rs;
    DbError *m_error;
    bool m_ok = true;
};

// Returns false in every case, so that a failing step can report its error and leave in one
// statement.
bool failWith(DbError *error, const DbError &e)
{
    if (error)
        *error = e;
    return false;
}

// An error for failures that this code finds itself. OpenDesign() and saveDesign() show the
// description to the user, so it has to be a full message.
DbError plainError(const QString &description)
{
    DbError e;
    e.number = 3000;
    e.description = description;
    return e;
}

// Whether a new file could be made beside path (the engine writes its journal there).
bool folderWritable(const QString &path)
{
    // Making a file in a folder needs both write and search permission on it, hence W_OK and X_OK
    // together.
    return ::access(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), W_OK | X_OK) == 0;
}

// Writes the sheet row and the object rows into an open database. It must run inside the caller's
// transaction: the old objects are deleted before the new ones are added, so after a false return
// only a rollback brings them back.
bool writeRows(Database &db, const DesignDocument &design, DbError *error)
{
    auto setting = db.openRecordset(QStringLiteral("Select * From LabelSetting"), RecordsetType::Dynaset);
    if (!setting)
        return failWith(error, db.lastError());
    // An existing sheet row is edited, so columns not set below keep their values; a file just
    // created has no row and gets one.
    const bool editing = setting->hasCurrent();
    if (!(editing ? setting->edit() : setting->addNew()))
        return failWith(error, setting->lastError());
    const LabelSheet &s = design.Sheet;
    // The list service, once registered, has the current link; the design's copy is only as new as
    // the last load.
    const DesignListLink link = listLinkService() ? listLinkService()->currentLink() : design.ListLink;
    RowWriter w(*setting, error);
    // A longer sheet name is cut to SheetNameLength characters.
    w.set(QStringLiteral("이름"), s.이름.left(DesignFile::SheetNameLength));
    w.set(QStringLiteral("방향"), s.방향);
    w.set(QStringLiteral("형식"), int(s.형식));
    w.set(QStringLiteral("PageWidth"), s.PageWidth);
    w.set(QStringLiteral("PageHeight"), s.PageHeight);
    w.set(QStringLiteral("LeftMargin"), s.LeftMargin);
    w.set(QStringLiteral("TopMargin"), s.TopMargin);
    w.set(QStringLiteral("Cols"), int(s.Cols));
    w.set(QStringLiteral("Rows"), int(s.Rows));
    w.set(QStringLiteral("Width"), s.Width);
    w.set(QStringLiteral("Height"), s.Height);
    w.set(QStringLiteral("HPitch"), s.HPitch);
    w.set(QStringLiteral("VPitch"), s.VPitch);
    w.set(QStringLiteral("Shape"), int(s.Shape));
    w.set(QStringLiteral("EWidth"), s.EWidth);
    w.set(QStringLiteral("EHeight"), s.EHeight);
    // This name and "bgpic" are spelled in another case than in labelSettingTable(), so the code
    // relies on column names being found regardless of case.
    w.set(QStringLiteral("DATAUSED"), link.DataUsed);
    w.set(QStringLiteral("DataDBPath"), link.DataDBPath);
    w.set(QStringLiteral("DBConnectStr"), link.DBConnectStr);
    w.set(QStringLiteral("DataTblName"), link.DataTblName);
    w.set(QStringLiteral("DataFilter"), link.DataFilter);
    w.set(QStringLiteral("DBType"), int(link.DBType));
    // Without a background picture the file keeps the one it has.
    if (!design.BackgroundPicture.isNull())
        w.picture(QStringLiteral("bgpic"), design.BackgroundPicture);
    // A failed set leaves the record in editing, so the edit is given up here before the caller
    // rolls back.
    if (!w.ok()) {
        setting->cancelUpdate();
        return false;
    }
    if (!setting->update())
        return failWith(error, setting->lastError());
    setting.reset();

    // Object rows carry no key that ties them to an entry of the list, so they are replaced as a
    // whole. They are added in list order and ReadDesignFile() appends them in row order, which
    // carries the drawing order.
    if (!db.execute(QStringLiteral("Delete * From LabelDesign")))
        return failWith(error, db.lastError());
    auto rows = db.openRecordset(QStringLiteral("Select * From LabelDesign"), RecordsetType::Dynaset);
    if (!rows)
        return failWith(error, db.lastError());
    for (const LabelObject &o : design.Objects) {
        // An object without size is left out of the file.
        if (o.Width + o.Height == 0)
            continue;
        if (!rows->addNew())
            return failWith(error, rows->lastError());
        // Each row gets a writer of its own, bound to the same recordset and error.
        RowWriter r(*rows, error);
        r.set(QStringLiteral("Type"), int(o.Type));
        r.set(QStringLiteral("Left"), o.Left);
        r.set(QStringLiteral("Top"), o.Top);
        r.set(QStringLiteral("Width"), o.Width);
        r.set(QStringLiteral("Height"), o.Height);
        r.set(QStringLiteral("ColorF"), o.ColorF);
        r.set(QStringLiteral("ColorB"), o.ColorB);
        r.set(QStringLiteral("Cont"), o.Cont);
        if (!o.Pic.isNull())
            r.picture(QStringLiteral("Pic"), o.Pic);
        r.set(QStringLiteral("Tag"), int(o.Tag));
        r.set(QStringLiteral("Tag2"), o.Tag2);
        r.set(QStringLiteral("Tag3"), o.Tag3);
        if (!r.ok()) {
            rows->cancelUpdate();
            return false;
        }
        if (!rows->update())
            return failWith(error, rows->lastError());
    }
    return true;
}

// A fresh file at path with both tables and the design's rows, in one transaction.
bool writeNewFile(const DesignDocument &design, const QString &path, DbError *error)
{
    // Collects the cause from whichever step fails, since rollback and close still have to run
    // before it is handed to the caller.
    DbError e;
    auto db = Database::create(path, DesignFile::locale(), 0, &e);
    if (!db)
        return failWith(error, e);
    // The chain stops at the first step that fails, so lastError() below belongs to that step.
    bool ok = db->beginTrans() && db->createTable(DesignFile::labelSettingTable())
        && db->createTable(DesignFile::labelDesignTable());
    if (!ok)
        e = db->lastError();
    if (ok)
        ok = writeRows(*db, design, &e);
    if (ok && !db->commitTrans()) {
        ok = false;
        e = db->lastError();
    }
    if (!ok)
        db->rollback();
    db->close();
    if (!ok)
        return failWith(error, e);
    return true;
}

// A new file is made in a private folder beside its place and moved there whole.
bool writeStaged(const DesignDocument &design, StagedFile &staged, DbError *error)
{
    // Leaves the finished file at stagingPath() only. The caller has to commit() it to give it its
    // real name, and WriteDesignFile() uses the time between to move an old file aside.
    if (!staged.create())
        return failWith(error, writeFailureError(staged));
    if (!writeNewFile(design, staged.stagingPath(), error))
        return false;
    return true;
}

void setCaption(const QString &caption)
{
    if (g_ui)
        g_ui->setMainCaption(caption);
}

} // namespace

// ---------------------------------------------------------------------------

namespace DesignFile {

QString locale()
{
    return QStringLiteral(";LANGID=0x0409;CP=1252;COUNTRY=0");
}

// Defines the table of the sheet and list link. The names have to match those in writeRows() and
// ReadDesignFile(): a column missing on reading makes OpenDesign() show invalidFileMessage().
TableDef labelSettingTable()
{
    TableDef t;
    t.name = QStringLiteral("LabelSetting");
    t.fields = {field("이름", FieldType::Text, 50), field("방향", FieldType::Boolean),
        field("형식", FieldType::Integer), field("PageWidth", FieldType::Single),
        field("PageHeight", FieldType::Single), field("LeftMargin", FieldType::Single),
        field("TopMargin", FieldType::Single), field("Cols", FieldType::Integer),
        field("Rows", FieldType::Integer), field("Width", FieldType::Single),
        field("Height", FieldType::Single), field("HPitch", FieldType::Single),
        field("VPitch", FieldType::Single), field("Shape", FieldType::Integer),
        field("EWidth", FieldType::Single), field("EHeight", FieldType::Single),
        field("DataUsed", FieldType::Boolean), field("DataDBPath", FieldType::Text, 0),
        field("DataTblName", FieldType::Text, 255), field("BGPic", FieldType::LongBinary),
        field("DBConnectStr", FieldType::Text, 0), field("DataFilter", FieldType::Text, 100),
        field("DBType", FieldType::Integer)};
    return t;
}

// Defines the table with one row per object. Reader and writer address the columns by name, so
// their order here is free to differ from the order of use.
TableDef labelDesignTable()
{
    TableDef t;
    t.name = QStringLiteral("LabelDesign");
    t.fields = {field("Type", FieldType::Integer), field("Top", FieldType::Single),
        field("Left", FieldType::Single), field("Width", FieldType::Single),
        field("Height", FieldType::Single), field("ColorB", FieldType::Long),
        field("ColorF", FieldType::Long), field("Cont", FieldType::Memo), field("Pic", FieldType::LongBinary),
        field("Tag", FieldType::Integer), field("Tag2", FieldType::Single), field("Tag3", FieldType::Single),
        field("Tag4", FieldType::Single), field("Selected", FieldType::Boolean)};
    return t;
}

QString invalidFileMessage()
{
    return QStringLiteral("잘못된 솔빛 디자인 파일입니다.  다른 파일을 선택해 주시기 바랍니다.");
}

// Returns an empty string when the sheet is acceptable, else the message for the first length out
// of bounds or for too many labels. Lengths are compared by absolute value. NaN needs the
// isfinite() test, because a comparison with the limit would be false and let it through.
QString sheetProblem(const LabelSheet &sheet)
{
    struct Length
    {
        const char *name;
        float value;
        double limit;
    };
    // Each name with the particle its last syllable takes.
    const Length lengths[] = {{"용지 너비가", sheet.PageWidth, Limits::MaxSheetMm},
        {"용지 높이가", sheet.PageHeight, Limits::MaxSheetMm}, {"왼쪽 여백이", sheet.LeftMargin, Limits::MaxSheetMm},
        {"위쪽 여백이", sheet.TopMargin, Limits::MaxSheetMm}, {"라벨 너비가", sheet.Width, Limits::MaxLabelMm},
        {"라벨 높이가", sheet.Height, Limits::MaxLabelMm}, {"가로 간격이", sheet.HPitch, Limits::MaxSheetMm},
        {"세로 간격이", sheet.VPitch, Limits::MaxSheetMm}};
    const QString tail = QStringLiteral("\r\n용지와 여백, 간격은 %1 mm, 라벨은 %2 mm까지 인쇄할 수 있습니다.")
                             .arg(Limits::MaxSheetMm)
                             .arg(Limits::MaxLabelMm);
    for (const Length &l : lengths) {
        // Gaps may be slightly negative (labels that touch); no length is beyond a printer.
        if (!std::isfinite(l.value) || std::fabs(l.value) > l.limit)
            return QStringLiteral("라벨용지의 %1 잘못되었습니다: %2 mm.")
                       .arg(QString::fromUtf8(l.name), QString::number(double(l.value)))
                + tail;
    }
    // The product is judged only when both counts are positive; otherwise -100 x -100 would read
    // as 10000 labels.
    const qint64 labels = qint64(sheet.Cols) * sheet.Rows;
    if (sheet.Cols > 0 && sheet.Rows > 0 && labels > Limits::MaxLabelsPerPage)
        return QStringLiteral("라벨용지의 라벨 수가 너무 많습니다: %1 x %2 = %3개.\r\n한 장에 %4개까지 인쇄할 수 있습니다.")
            .arg(sheet.Cols)
            .arg(sheet.Rows)
            .arg(labels)
            .arg(Limits::MaxLabelsPerPage);
    return QString();
}

QString programName()
{
    return Program::name();
}

QString filter()
{
    return programName() + QStringLiteral("파일(*.ald)|*.ald");
}

QString defaultExtension()
{
    return QStringLiteral("ald");
}

FileDialogRequest openRequest(const QString &folder)
{
    FileDialogRequest r;
    r.mode = FileDialogRequest::Mode::Open;
    r.title = programName() + QStringLiteral("파일 만들기/열기");
    r.filter = filter();
    r.defaultExtension = defaultExtension();
    r.folder = folder;
    r.fileMustExist = false; // a new name may be typed
    return r;
}

FileDialogRequest saveRequest(const QString &folder, const QString &proposedName)
{
    FileDialogRequest r;
    r.mode = FileDialogRequest::Mode::Save;
    r.title = programName() + QStringLiteral("파일 저장");
    r.filter = filter();
    r.defaultExtension = defaultExtension();
    r.folder = folder;
    r.proposedName = proposedName;
    r.confirmOverwrite = true;
    return r;
}

QString openCaption(const QString &fileTitle)
{
    return fileTitle + QStringLiteral("-") + programName();
}

QString saveCaption(const QString &fileTitle)
{
    // For the title "a" and program name P this is "a - P", while openCaption() gives "a-P".
    return fileTitle + QStringLiteral(" - ") + programName();
}

QString untitledCaption()
{
    return QStringLiteral("이름없음 - ") + programName();
}

QString dataFolder()
{
    const QString folder = appPath(QStringLiteral("/Data"));
    // mkpath() also succeeds when the folder is there already, so this can be called each time the
    // folder is needed.
    QDir().mkpath(folder);
    return folder;
}

QString titleFromDialog(const QString &chosenPath)
{
    const QString name = QFileInfo(chosenPath).fileName();
    // Cuts four characters, the length of ".ald", whatever they are: "a.ald" gives "a". qMax()
    // matters for shorter names, since left() with a negative count would return the whole name.
    return name.left(qMax<qsizetype>(0, name.size() - 4));
}

bool isJetFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // The signature is 15 bytes long and begins at offset 4, so bytes 4 to 18 decide. A shorter
    // file yields a shorter piece, which matches neither text, and a file that cannot be opened
    // counts as no Jet file.
    const QByteArray head = f.read(20);
    return head.mid(4, 15) == QByteArrayLiteral("Standard Jet DB")
        || head.mid(4, 15) == QByteArrayLiteral("Standard ACE DB");
}

QString backupPathFor(const QString &path)
{
    const QFileInfo info(path);
    const QString base = info.absolutePath() + QLatin1Char('/') + info.completeBaseName();
    // For "a.ald" the names tried are "a.bak", "a.2.bak", "a.3.bak" and so on to "a.999.bak". If
    // all are taken the last one is returned, and QFile::rename() in WriteDesignFile() then fails
    // instead of overwriting it.
    QString candidate = base + QStringLiteral(".bak");
    // An older backup is never overwritten.
    for (int n = 2; QFileInfo::exists(candidate) && n < 1000; ++n)
        candidate = base + QStringLiteral(".%1.bak").arg(n);
    return candidate;
}

} // namespace DesignFile

// ---------------------------------------------------------------------------

DesignFileUi *designFileUi()
{
    return g_ui;
}

void setDesignFileUi(DesignFileUi *ui)
{
    // Only the pointer is kept, so the object must stay alive until another one or null is set.
    g_ui = ui;
}

// Gives one line for each count above zero. The texts have to agree with what a save does:
// pictures that were unreadable or over the budget keep their bytes, while oversized pictures and
// surplus objects are lost.
QString DesignReadNotes::message() const
{
    QStringList lines;
    if (objectsLeftOut > 0)
        lines << QStringLiteral("디자인에는 개체를 %1개까지 둘 수 있어 나머지 %2개는 열지 않았습니다. "
                                "저장하면 그 개체들은 파일에서 빠집니다.")
                     .arg(Limits::MaxObjects)
                     .arg(objectsLeftOut);
    if (unreadablePictures > 0)
        lines << LabelPicture::badPictureText()
                + QStringLiteral(" 읽을 수 없는 그림 %1개는 X 표로 표시했고, 파일에는 그대로 남습니다.")
                      .arg(unreadablePictures);
    if (picturesTooLarge > 0)
        lines << QStringLiteral("%1 MB가 넘는 그림 %2개는 읽지 않고 X 표로 표시했습니다. "
                                "저장하면 그 그림들은 파일에서 빠집니다.")
                     .arg(Limits::MaxPictureFileBytes / (1024 * 1024))
                     .arg(picturesTooLarge);
    if (picturesOverBudget > 0)
        lines << QStringLiteral("그림이 모두 %1 MB가 넘어 그림 %2개는 그리지 않고 X 표로 표시했습니다. "
                                "그림은 파일에 그대로 남습니다.")
                     .arg(Limits::MaxDesignPictureMB)
                     .arg(picturesOverBudget);
    return lines.join(QStringLiteral("\r\n"));
}

// An empty picture comes back for two reasons: without an error when the column holds nothing, and
// with one when the column is missing, too large or not decodable. Callers need the error to tell
// them apart.
LabelPicture LoadPictureFromField(const Recordset &rs, const QString &field, DbError *error)
{
    if (error)
        *error = DbError();
    if (rs.fieldIndex(field) < 0) {
        if (error)
            *error = DbError::make(DbErr::ItemNotFound, field);
        return {};
    }
    const qint64 size = rs.fieldSize(field);
    if (size <= 0)
        return {};
    // Tested before a byte is fetched, so an oversized column costs no memory.
    if (size > Limits::MaxPictureFileBytes) {
        if (error)
            *error = plainError(LabelPicture::tooLargeText(size));
        return {};
    }
    // The picture goes from the column to memory and is read from there: a picture file
    // shared by every copy of the program would mix two jobs' pictures.
    QByteArray bytes;
    bytes.reserve(size);
    for (qint64 at = 0; at < size; at += PictureChunk)
        bytes += rs.getChunk(field, at, qMin(PictureChunk, size - at));

    LabelPicture picture = LabelPicture::fromData(bytes);
    if (picture.isNull()) {
        if (error)
            *error = plainError(LabelPicture::badPictureText());
        return {};
    }
    return picture;
}

bool StorePictureInField(const LabelPicture &picture, Recordset &rs, const QString &field)
{
    // Nothing to store counts as success and leaves the column as it was.
    if (picture.isNull())
        return true;
    // Straight from memory, without a picture file (see LoadPictureFromField).
    const QByteArray &bytes = picture.data();
    // The first piece replaces what the column held; the rest are appended.
    if (!rs.setValue(field, QVariant()))
        return false;
    // mid() shortens the last piece: 40000 bytes go as 32768 and 7232.
    for (qint64 at = 0; at < bytes.size(); at += PictureChunk)
        if (!rs.appendChunk(field, bytes.mid(at, PictureChunk)))
            return false;
    return true;
}

// Builds the design in a local document and moves it over at the end, so after a false return
// *design and *notes are as they were. An error text may come from the engine, from a missing
// column or from sheetProblem().
bool ReadDesignFile(const QString &path, DesignDocument *design, DbError *error, DesignReadNotes *notes)
{
    PictureReading pictures;
    DbError e;
    auto db = Database::open(path, false, true, QString(), &e);
    if (!db)
        return failWith(error, e);

    DesignDocument d;
    {
        auto rs = db->openRecordset(QStringLiteral("LabelSetting"), RecordsetType::Table);
        if (!rs)
            return failWith(error, db->lastError());
        // A design file needs its sheet row; an empty table is an error, while a table without
        // objects is a valid empty design.
        if (!rs->hasCurrent())
            return failWith(error, DbError::make(DbErr::NoCurrentRecord));
        // One reader serves the whole sheet row, so e is looked at only once, after the last
        // column.
        RowReader r(*rs, &e, &pictures);
        d.ListLink.DataUsed = r.boolean(QStringLiteral("DATAUSED"));
        d.ListLink.DataDBPath = r.text(QStringLiteral("DataDBPath"));
        d.ListLink.DBConnectStr = r.text(QStringLiteral("DBConnectStr"));
        d.ListLink.DataTblName = r.text(QStringLiteral("DataTblName"));
        d.ListLink.DataFilter = r.text(QStringLiteral("DataFilter"));
        d.ListLink.DBType = r.integer(QStringLiteral("DBType"));
        LabelSheet &s = d.Sheet;
        s.이름 = r.text(QStringLiteral("이름"));
        s.방향 = r.boolean(QStringLiteral("방향"));
        s.형식 = r.integer(QStringLiteral("형식"));
        s.PageWidth = r.single(QStringLiteral("PageWidth"));
        s.PageHeight = r.single(QStringLiteral("PageHeight"));
        s.LeftMargin = r.single(QStringLiteral("LeftMargin"));
        s.TopMargin = r.single(QStringLiteral("TopMargin"));
        s.Cols = r.integer(QStringLiteral("Cols"));
        s.Rows = r.integer(QStringLiteral("Rows"));
        s.Width = r.single(QStringLiteral("Width"));
        s.Height = r.single(QStringLiteral("Height"));
        s.HPitch = r.single(QStringLiteral("HPitch"));
        s.VPitch = r.single(QStringLiteral("VPitch"));
        s.Shape = r.integer(QStringLiteral("Shape"));
        s.EWidth = r.single(QStringLiteral("EWidth"));
        s.EHeight = r.single(QStringLiteral("EHeight"));
        // Not stored in the file: each opened design starts at the first label.
        s.StartLabel = 1;
        // The background picture is never drawn: nothing to mark or tell. One too large
        // to read stays in the file untouched, as a design without one leaves it.
        const DesignReadNotes before = pictures.notes;
        d.BackgroundPicture = r.picture(QStringLiteral("bgpic"));
        // Only the notes are put back. The memory a decoded background takes stays deducted from
        // the budget of the object pictures.
        pictures.notes = before;
        // Unreadable without bytes is the too large case. As an empty picture it makes writeRows()
        // skip the column; one with bytes is written back as it was.
        if (d.BackgroundPicture.isUnreadable() && d.BackgroundPicture.data().isEmpty())
            d.BackgroundPicture = LabelPicture();
        if (!r.ok())
            return failWith(error, e);
        // A sheet no printer takes would make every page and every label a run-away.
        const QString problem = DesignFile::sheetProblem(s);
        if (!problem.isEmpty())
            return failWith(error, plainError(problem));
    }
    {
        auto rs = db->openRecordset(QStringLiteral("LabelDesign"), RecordsetType::Table);
        if (!rs)
            return failWith(error, db->lastError());
        // No more rows than the table counts: a damaged table whose rows do not move on
        // cannot keep the open going.
        const int rows = rs->recordCount();
        for (int row = 0; row < rows && rs->hasCurrent(); ++row) {
            if (d.Objects.size() >= Limits::MaxObjects) {
                // The rest are counted, not read: the design cannot hold them.
                ++pictures.notes.objectsLeftOut;
                // moveNext() also returns false on reaching the end of the table, so it is an
                // error only when isEOF() is false.
                if (!rs->moveNext() && !rs->isEOF())
                    return failWith(error, rs->lastError());
                continue;
            }
            // A new reader for each row, but the same PictureReading throughout, so the budget and
            // the counts run over the whole file.
            RowReader r(*rs, &e, &pictures);
            LabelObject o;
            o.Type = r.integer(QStringLiteral("Type"));
            o.Left = r.single(QStringLiteral("Left"));
            o.Top = r.single(QStringLiteral("Top"));
            o.Width = r.single(QStringLiteral("Width"));
            o.Height = r.single(QStringLiteral("Height"));
            o.ColorF = r.longInt(QStringLiteral("ColorF"));
            o.ColorB = r.longInt(QStringLiteral("ColorB"));
            o.Cont = r.text(QStringLiteral("Cont"));
            o.Pic = r.picture(QStringLiteral("Pic"));
            o.Tag = r.integer(QStringLiteral("Tag"));
            o.Tag2 = r.single(QStringLiteral("Tag2"));
            o.Tag3 = r.single(QStringLiteral("Tag3"));
            if (!r.ok())
                return failWith(error, e);
            // The index is not needed and the call cannot refuse here, since the limit was tested
            // at the top of the loop.
            d.addObject(o);
            if (!rs->moveNext() && !rs->isEOF())
                return failWith(error, rs->lastError());
        }
    }
    db->close();
    d.FilePath = path;
    d.FileTitle = QFileInfo(path).fileName();
    *design = std::move(d);
    if (error)
        *error = DbError();
    if (notes)
        *notes = pictures.notes;
    return true;
}

// Takes one of three ways: a path without a file gets a staged new one, a Jet or ACE file is
// replaced and kept as a backup, and another existing file is updated in place. created becomes
// true only in the first way, and backupPath is filled only in the second.
bool WriteDesignFile(
    const DesignDocument &design, const QString &path, bool *created, DbError *error, QString *backupPath)
{
    if (created)
        *created = false;
    if (backupPath)
        backupPath->clear();
    const QFileInfo info(path);
    if (!info.exists()) {
        // A new file appears under its name only when it is complete.
        StagedFile staged(path);
        if (!writeStaged(design, staged, error))
            return false;
        if (!staged.commit())
            return failWith(error, writeFailureError(staged));
        if (created)
            *created = true;
        return true;
    }

    if (DesignFile::isJetFile(path)) {
        // The Windows program's file is read only; ours replaces it and the original
        // stays beside it.
        StagedFile staged(path);
        // The new file is written completely before the original is touched, so a failure up to
        // here leaves the original under its name.
        if (!writeStaged(design, staged, error))
            return false;
        const QString backup = DesignFile::backupPathFor(path);
        if (!QFile::rename(path, backup)) {
            return failWith(error,
                plainError(QStringLiteral("'%1' 파일을 '%2'(으)로 보관할 수 없습니다.").arg(path, backup)));
        }
        if (!staged.commit()) {
            // The original goes back under its own name when the new file could not be moved
            // there.
            QFile::rename(backup, path);
            return failWith(error, writeFailureError(staged));
        }
        if (backupPath)
            *backupPath = backup;
        return true;
    }

    // The engine keeps its journal beside the file: a folder that cannot be written is
    // told as such, not as a file someone else holds.
    if (!folderWritable(path))
        return failWith(error,
            writeFailureError(WholeFile::Failure::FolderNotWritable, WholeFileText::folderNotWritable(path)));

    // Our own file is updated in place in one transaction: the sheet row is
    // rewritten and every object row replaced, or nothing changes at all.
    DbError e;
    auto db = Database::open(path, false, false, QString(), &e);
    if (!db)
        return failWith(error, e);
    // Opening can succeed and still give a database that takes no changes; that is reported before
    // a transaction is begun.
    if (db->isReadOnly())
        return failWith(error, DbError::make(DbErr::ReadOnly));
    if (!db->beginTrans())
        return failWith(error, db->lastError());
    if (!writeRows(*db, design, &e)) {
        // e already holds the cause. The rollback brings back the object rows that writeRows()
        // deleted.
        db->rollback();
        db->close();
        return failWith(error, e);
    }
    if (!db->commitTrans()) {
        // The error is read before rollback() and close() are called on the same database.
        e = db->lastError();
        db->rollback();
        db->close();
        return failWith(error, e);
    }
    db->close();
    return true;
}

// ---------------------------------------------------------------------------

bool AskSaveFirst()
{
    // True tells the caller that it may drop the current design: it was unchanged, has been saved,
    // or the user chose not to save. Cancel and a save that failed or was given up return false.
    DesignDocument &doc = TheDesign();
    if (!doc.Modified)
        return true;
    switch (showMessage(MessageIcon::Question, QStringLiteral("파일 저장 확인"),
        QStringLiteral("디자인 파일을 저장하시겠습니까?"), MessageButtonSet::YesNoCancel)) {
    case MessageButton::Yes:
        // A design with a file of its own is saved there; only an untitled one asks
        // for a name.
        return SaveDesign(doc.FilePath);
    case MessageButton::No:
        return true;
    default:
        return false;
    }
}

bool NewDesign()
{
    if (!AskSaveFirst())
        return false;
    DesignDocument &doc = TheDesign();
    if (ListLinkService *list = listLinkService())
        list->wlCloseDataList();
    // Clears the design's own copy of the link as well, which writeRows() stores when no list
    // service is registered.
    doc.ListLink = DesignListLink();
    // The objects are cleared only after SelLabel() has succeeded, so giving up the choice of a
    // label keeps them.
    if (!g_ui || !g_ui->SelLabel())
        return false;
    doc.clearObjects();
    // An empty design carries nothing of the one before, not even its hidden picture.
    doc.BackgroundPicture = LabelPicture();
    if (DesignerLink *designer = designerLink()) {
        // This comes after the sheet is chosen and the list emptied, because SetDesign() lays out
        // the surface from the design as it stands.
        designer->ClearDesign();
        designer->SetDesign();
    }
    doc.Modified = false;
    DesignFile::dataFolder();
    doc.FilePath = untitledFilePath();
    doc.FileTitle = UntitledFileTitle();
    setCaption(DesignFile::openCaption(doc.FileTitle));
    return true;
}

bool AskOpenFileName()
{
    if (!AskSaveFirst())
        return false;
    DesignDocument &doc = TheDesign();
    QString folder = Setting::recentOpenFolder();
    // The remembered folder may be gone by now; the data folder then takes its place and is
    // created if needed.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = DesignFile::dataFolder();
    const QString chosen = g_ui ? g_ui->askFileName(DesignFile::openRequest(folder)) : QString();
    if (chosen.isEmpty()) {
        // Cancelling gives up the name of the current design too. The next save finds an empty
        // path and asks for one.
        doc.FileTitle.clear();
        doc.FilePath.clear();
        return false;
    }
    // Only the names change here; the objects in memory are still those of the old design until
    // OpenDesign() replaces them.
    doc.FileTitle = DesignFile::titleFromDialog(chosen);
    doc.FilePath = chosen;
    return true;
}

bool OpenDesignCommand()
{
    // Text still being edited in place is written back first, so that the question about saving
    // and the save itself work on the full design.
    if (DesignerLink *designer = designerLink())
        designer->EndRtfInput();
    if (!AskOpenFileName())
        return false;
    const QString path = TheDesign().FilePath;
    // openRequest() lets the user type a name that does not exist. Such a name ends here, before
    // OpenDesign() would report a read error.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    return OpenDesign(path);
}

// Loads the file into TheDesign() and brings the list and the designer into step with it. It does
// not ask about unsaved changes: OpenDesignCommand() does so through AskOpenFileName(), and
// another caller has to see to it first.
bool OpenDesign(const QString &path)
{
    BusyPointer busy;
    DesignDocument &doc = TheDesign();
    doc.FilePath = path;
    // Reading into a local design keeps the sheet and objects of TheDesign() when the file cannot
    // be read.
    DesignDocument loaded;
    DbError e;
    DesignReadNotes notes;
    if (!ReadDesignFile(path, &loaded, &e, &notes)) {
        // A missing column means the file is a database of another kind, so the user gets the
        // general message; other errors bring their own description.
        showMessage(MessageIcon::Critical, QString(),
            e.number == DbErr::ItemNotFound ? DesignFile::invalidFileMessage() : e.description);
        return false;
    }
    // Once for the whole file, however many objects it concerns.
    if (!notes.isEmpty())
        showMessage(MessageIcon::Warning, QString(), notes.message());
    doc = std::move(loaded);
    UpdateShadowOffset(doc.Sheet);
    // The new design's link replaces the old one in every case: a design without a list
    // must not print, show or save the list the design before it had.
    if (ListLinkService *list = listLinkService())
        list->reopenStoredLink(doc.ListLink);
    // Handlers that run here already see the new design and its link, while the surface is laid
    // out only below.
    QCoreApplication::processEvents();
    doc.FileTitle = QFileInfo(path).fileName();
    setCaption(DesignFile::openCaption(doc.FileTitle));
    if (DesignerLink *designer = designerLink()) {
        // The layout has to come first; -1 with true then clears the surface and paints all
        // objects on it.
        designer->SetDesign();
        designer->wlPaintObj(-1, true);
        designer->RefreshDataList();
    }
    if (ListLinkService *list = listLinkService())
        list->wlRefreshDataStatus();
    // Reset after the list and designer calls, so that a change flagged during loading does not
    // make the fresh design count as modified.
    doc.Modified = false;
    AddRecentFile(doc.FilePath);
    return true;
}

// Both forms of SaveDesign() end here; pathGiven tells a call with a path from one that asks for a
// name in every case. It returns true only when the file was written.
static bool saveDesign(bool pathGiven, const QString &path)
{
    BusyPointer busy;
    if (DesignerLink *designer = designerLink())
        designer->EndRtfInput();
    DesignDocument &doc = TheDesign();
    // Without a file of its own (untitled, or its name was given up in a cancelled
    // open dialog) the design asks for one.
    if (pathGiven && !path.isEmpty() && doc.FileTitle != UntitledFileTitle())
        doc.FilePath = path;
    else
        AskSaveFileName();
    // The result of AskSaveFileName() shows in the path: a cancelled dialog has emptied it, and
    // nothing is written.
    if (doc.FilePath.isEmpty())
        return false;
    bool created = false;
    DbError e;
    if (!WriteDesignFile(doc, doc.FilePath, &created, &e)) {
        showMessage(MessageIcon::Critical, QString(), e.description);
        return false;
    }
    // Cleared only after a successful write; a failed one leaves the design marked as changed, so
    // AskSaveFirst() asks again.
    doc.Modified = false;
    setCaption(DesignFile::saveCaption(doc.FileTitle));
    // A file that was already there, whether updated in place or replaced with a backup, is not
    // added to the recent files here.
    if (created)
        AddRecentFile(doc.FilePath);
    return true;
}

bool SaveDesign()
{
    return saveDesign(false, QString());
}

bool SaveDesign(const QString &path)
{
    return saveDesign(true, path);
}

bool AskSaveFileName()
{
    DesignDocument &doc = TheDesign();
    const QString folder = DesignFile::dataFolder();
    // The current title is proposed as the name; without g_ui the answer is empty and counts as
    // cancelled.
    QString chosen = g_ui ? g_ui->askFileName(DesignFile::saveRequest(folder, doc.FileTitle)) : QString();
    if (chosen.isEmpty()) {
        doc.FileTitle.clear();
        doc.FilePath.clear();
        return false;
    }
    // A design is always an ".ald": "봄 행사" and "봄.행사" both get the extension.
    if (QFileInfo(chosen).suffix().compare(QLatin1String("ald"), Qt::CaseInsensitive) != 0)
        chosen += QStringLiteral(".ald");
    // The title loses its extension. A design saved as "이름없음.ald" is now titled "이름없음", which
    // differs from UntitledFileTitle(), so the next save with its path writes without asking.
    doc.FileTitle = DesignFile::titleFromDialog(chosen);
    doc.FilePath = chosen;
    return true;
}
