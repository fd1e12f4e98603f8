/*
 * Reads label presets from an Access database and converts them into list entries, display texts
 * and label sheets. After open(), listPresets keeps its recordset as the shared cursor; findPreset
 * moves that cursor, and currentRow copies the record under it. A search therefore sees only the
 * rows of the latest listing. The conversions work on a copied PresetRow and need no open
 * database.
 */
#include "sheets/presetcatalog.h"

#include "document/engine/database.h"
#include "document/engine/recordset.h"
#include "shell/appfolder.h"

#include <QFileInfo>

PresetCatalog::PresetCatalog() = default;
PresetCatalog::~PresetCatalog() = default;

QString PresetCatalog::wlMdbPath()
{
    return appPath(QStringLiteral("/system/WL.mdb"));
}

QString PresetCatalog::missingFileMessage(const QString &path)
{
    return path + QStringLiteral(" 파일을 찾을 수 없습니다.") + QStringLiteral("\r\n")
        + QStringLiteral("프로그램을 다시 설치해야 합니다.");
}

// The position in this list is the category number used by listQuery and categoriesInUse. Entry 0
// means all presets; the others are compared with the 범주 column, so their spelling has to match
// the stored text exactly.
QStringList PresetCatalog::categories()
{
    return {QStringLiteral("코드별로 전체 나열"), QStringLiteral("레이져/잉크젯프린터용-일반"),
        QStringLiteral("레이져/잉크젯프린터용-특수"), QStringLiteral("기타"),
        QStringLiteral("컬러잉크젯프린터용-일반"), QStringLiteral("컬러잉크젯프린터용-특수"),
        userDefinedCategory()};
}

QString PresetCatalog::userDefinedCategory()
{
    return QStringLiteral("사용자정의");
}

// Any number outside the named categories, 0 included, selects all presets. Number 3, for example,
// gives WHERE 범주 = '기타'.
QString PresetCatalog::listQuery(int categoryIndex)
{
    const QStringList names = categories();
    if (categoryIndex <= 0 || categoryIndex >= names.size())
        return QStringLiteral("SELECT *  FROM LabelPset ORDER BY 번호");
    // The category names are the fixed texts above, never typed by the user.
    return QStringLiteral("SELECT * FROM LabelPset WHERE 범주 = '") + names.at(categoryIndex)
        + QStringLiteral("' ORDER BY 번호");
}

// The name is padded to 12 characters so that descriptions line up: a name of 5 characters gets 7
// blanks. A longer name is not cut and pushes its description to the right. User-defined presets
// show the name alone.
QString PresetCatalog::entryText(const PresetRow &row)
{
    if (row.범주 == userDefinedCategory())
        return row.이름;
    return row.이름.leftJustified(12, QLatin1Char(' ')) + row.설명;
}

QString PresetCatalog::shapeText(qint16 shape)
{
    switch (shape) {
    case LabelShape::Rectangle:
        return QStringLiteral("사각형");
    case LabelShape::RoundedRectangle:
        return QStringLiteral("둥근사각형");
    case LabelShape::Circle:
        return QStringLiteral("원형");
    default:
        return QString();
    }
}

// The value arrives as a single widened to double: 99.1 is then 99.09999847, which seven digits
// turn back into "99.1".
QString PresetCatalog::numberText(double value)
{
    // Single precision holds about seven digits; more would show float noise.
    return QString::number(value, 'g', 7);
}

// Landscape swaps every horizontal measure with its vertical partner: a 210 by 297 page with 2
// columns and 7 rows becomes 297 by 210 with 7 columns and 2 rows. Margins, label sizes and
// pitches have to swap together, or the labels would no longer fit the page.
LabelSheet PresetCatalog::sheetFromPreset(const PresetRow &row, bool landscape, const QString &name)
{
    const bool L = landscape;
    LabelSheet s;
    s.이름 = name;
    s.방향 = L;
    s.형식 = row.형식;
    s.PageWidth = L ? row.PageHeight : row.PageWidth;
    s.PageHeight = L ? row.PageWidth : row.PageHeight;
    s.LeftMargin = L ? row.TopMargin : row.LeftMargin;
    s.TopMargin = L ? row.LeftMargin : row.TopMargin;
    s.Cols = L ? row.Rows : row.Cols;
    s.Rows = L ? row.Cols : row.Rows;
    s.Width = L ? row.Height : row.Width;
    s.Height = L ? row.Width : row.Height;
    s.HPitch = L ? row.VPitch : row.HPitch;
    s.VPitch = L ? row.HPitch : row.VPitch;
    s.Shape = row.Shape;
    s.StartLabel = 1;
    s.EWidth = 0;
    s.EHeight = 0;
    return s;
}

// The measures stay as stored in either orientation; landscape changes only the direction text.
PresetInfo PresetCatalog::infoFromPreset(const PresetRow &row, bool landscape)
{
    PresetInfo info;
    info.pageWidth = numberText(row.PageWidth);
    info.pageHeight = numberText(row.PageHeight);
    info.topMargin = numberText(row.TopMargin);
    info.leftMargin = numberText(row.LeftMargin);
    info.cols = numberText(row.Cols);
    info.rows = numberText(row.Rows);
    info.width = numberText(row.Width);
    info.height = numberText(row.Height);
    info.vPitch = numberText(row.VPitch);
    info.hPitch = numberText(row.HPitch);
    info.shape = shapeText(row.Shape);
    info.direction = landscape ? QStringLiteral("가로") : QStringLiteral("세로");
    info.paperForm = row.형식 != 0 ? QStringLiteral("연속") : QStringLiteral("쉬트");
    return info;
}

bool PresetCatalog::open(const QString &path)
{
    // An earlier catalog is closed first, so after a failed open isOpen() is false and no old
    // records remain.
    close();
    if (!QFileInfo(path).isFile()) {
        m_error = DbError::make(DbErr::FileNotFound, path);
        return false;
    }
    DbError e;
    m_db = Database::open(path, false, false, QString(), &e);
    if (!m_db) {
        m_error = e;
        return false;
    }
    m_error = DbError();
    return true;
}

bool PresetCatalog::isOpen() const
{
    return m_db != nullptr;
}

void PresetCatalog::close()
{
    // The recordset goes before the database it was opened from.
    m_rs.reset();
    if (m_db)
        m_db->close();
    m_db.reset();
}

QList<int> PresetCatalog::categoriesInUse()
{
    // Category 0 is offered even without a database, so the result is never empty.
    QList<int> used {0};
    if (!m_db)
        return used;
    for (int i = 1; i < categories().size(); ++i) {
        // A separate recordset is used for the test, which leaves the cursor in m_rs where it is.
        // A category whose query fails is left out like an empty one.
        const auto rs = m_db->openRecordset(listQuery(i), RecordsetType::Snapshot);
        if (rs && rs->hasCurrent())
            used.append(i);
    }
    return used;
}

bool PresetCatalog::listPresets(int categoryIndex, QList<PresetEntry> *entries)
{
    entries->clear();
    if (!m_db) {
        m_error = DbError::make(3420);
        return false;
    }
    auto rs = m_db->openRecordset(listQuery(categoryIndex), RecordsetType::Dynaset);
    if (!rs) {
        m_error = m_db->lastError();
        return false;
    }
    // Replaced only once the query has succeeded; after a failure the previous listing can still
    // be searched.
    m_rs = std::move(rs);
    if (m_rs->hasCurrent()) {
        m_rs->moveFirst();
        while (!m_rs->isEOF()) {
            const PresetRow row = currentRow();
            entries->append({entryText(row), row.번호});
            m_rs->moveNext();
        }
        // The loop ends past the last record, where there is no current one; going back makes the
        // first preset current again.
        m_rs->moveFirst();
    }
    m_error = DbError();
    return true;
}

// Moves the cursor to the preset with this number within the latest listing. False covers both a
// failed search and no match; only the failure sets the error.
bool PresetCatalog::findPreset(qint32 number)
{
    if (!m_rs)
        return false;
    if (!m_rs->findFirst(QStringLiteral("번호 = ") + QString::number(number))) {
        m_error = m_rs->lastError();
        return false;
    }
    return !m_rs->noMatch();
}

bool PresetCatalog::hasCurrent() const
{
    return m_rs && m_rs->hasCurrent();
}

// Without a current record the result is a default PresetRow, so callers check hasCurrent() when
// they need to tell the difference.
PresetRow PresetCatalog::currentRow() const
{
    PresetRow r;
    if (!hasCurrent())
        return r;
    const Recordset &rs = *m_rs;
    auto f = [&](const char *name) {
        return rs.value(QString::fromUtf8(name)).toFloat();
    };
    auto i16 = [&](const char *name) {
        return qint16(rs.value(QString::fromUtf8(name)).toInt());
    };
    r.번호 = rs.value(QStringLiteral("번호")).toInt();
    r.범주 = rs.value(QStringLiteral("범주")).toString();
    r.이름 = rs.value(QStringLiteral("이름")).toString();
    r.설명 = rs.value(QStringLiteral("설명")).toString();
    r.방향 = rs.value(QStringLiteral("방향")).toBool();
    r.형식 = i16("형식");
    r.PageWidth = f("PageWidth");
    r.PageHeight = f("PageHeight");
    r.LeftMargin = f("LeftMargin");
    r.TopMargin = f("TopMargin");
    r.Cols = i16("Cols");
    r.Rows = i16("Rows");
    r.Width = f("Width");
    r.Height = f("Height");
    r.HPitch = f("HPitch");
    r.VPitch = f("VPitch");
    r.Shape = i16("Shape");
    return r;
}
