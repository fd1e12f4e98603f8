/*
 * Serves a session's records to a table view one row at a time, through a private clone of the
 * record set that can seek freely. reset() rebuilds the clone, the row count and the per-column
 * caches; it runs at construction, on a change of columns and when the session reports a reset or
 * a removal. Reads go from data() through cellValue(), which takes the row under edit from the
 * session and other rows from the clone. Writes go the other way: setData() moves the session to
 * the row and hands it the value.
 */
#include "listmanager/recordtablemodel.h"

#include "document/engine/recordset.h"
#include "listmanager/listmanagersession.h"

#include <QDateTime>

RecordTableModel::RecordTableModel(ListManagerSession *session, QObject *parent)
    : QAbstractTableModel(parent), m_session(session)
{
    connect(session, &ListManagerSession::recordsReset, this, [this] {
        beginResetModel();
        reset();
        endResetModel();
    });
    // New rows are always announced at the end, and a gap is filled up. With 5 rows, at = 5 adds
    // row 5 and gives 6 rows; at = 7 adds rows 5 to 7 and gives 8; at = 2 still adds one row, at
    // position 5.
    connect(session, &ListManagerSession::recordInserted, this, [this](int at) {
        const int to = qMax(at, m_rows);
        beginInsertRows(QModelIndex(), m_rows, to);
        m_rows = to + 1;
        endInsertRows();
    });
    connect(session, &ListManagerSession::recordRemoved, this, [this](int at) {
        // beginRemoveRows() needs a row the view knows about, so a position outside the current
        // rows falls back to a full model reset.
        if (at < 0 || at >= m_rows) {
            beginResetModel();
            reset();
            endResetModel();
            return;
        }
        beginRemoveRows(QModelIndex(), at, at);
        // The session's record set built its positions anew; read from a copy of it.
        reset();
        endRemoveRows();
    });
    connect(session, &ListManagerSession::valuesChanged, this, [this] {
        // Without rows or columns there is no valid corner index to report.
        if (m_rows > 0 && !m_fields.isEmpty())
            emit dataChanged(index(0, 0), index(m_rows - 1, int(m_fields.size()) - 1));
    });
    reset();
}

RecordTableModel::~RecordTableModel() = default;

// Except in the constructor, callers wrap this in a begin/end pair of the model, because it
// changes the row count under the view. Without a record set the reader is null and every column
// maps to -1, which makes its cells empty and read-only.
void RecordTableModel::reset()
{
    Recordset *rs = m_session->records();
    m_reader = rs ? rs->clone() : nullptr;
    m_rows = m_session->recordCount();
    m_fieldIndex.clear();
    m_isBool.clear();
    m_flags.clear();
    for (const QString &f : std::as_const(m_fields)) {
        const int i = rs ? rs->fieldIndex(f) : -1;
        m_fieldIndex << i;
        m_isBool << (i >= 0 && rs->fieldDef(i).type == FieldType::Boolean);
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (i >= 0) {
            const FieldDef def = rs->fieldDef(i);
            // Yes/no fields are toggled through their check box and get no text editor.
            // Auto-increment and long binary fields stay selectable but cannot be edited.
            if (def.type == FieldType::Boolean)
                flags |= Qt::ItemIsUserCheckable;
            else if (!(def.attributes & AttrAutoIncrement) && def.type != FieldType::LongBinary)
                flags |= Qt::ItemIsEditable;
        }
        m_flags << flags;
    }
}

void RecordTableModel::setColumns(const QStringList &fields)
{
    beginResetModel();
    m_fields = fields;
    reset();
    endResetModel();
}

int RecordTableModel::columnOf(const QString &field) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int RecordTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int RecordTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QString RecordTableModel::displayText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A time of exactly midnight is taken as a plain date: 2024-03-05 00:00:00 reads
        // "2024-03-05", while 09:30 that day reads "2024-03-05 09:30:00".
        return dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("yyyy-MM-dd"))
                                        : dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    case QMetaType::Double:
        // Fifteen significant digits hide binary rounding noise, so 0.1 + 0.2 reads "0.3". From
        // 1e15 upwards the text turns to exponent form.
        return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::QByteArray:
        return QString(); // a picture has no text
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

QVariant RecordTableModel::cellValue(int row, int column) const
{
    const int fieldIndex = m_fieldIndex.value(column, -1);
    if (fieldIndex < 0 || !m_reader)
        return QVariant();
    // The record being edited shows what the user typed.
    if (m_session->hasEdit() && row == m_session->position())
        return m_session->value(m_fields.value(column));
    // The clone is moved only when it stands on another row, so painting the cells of one row
    // costs a single seek.
    if (m_reader->absolutePosition() != row && !m_reader->setAbsolutePosition(row))
        return QVariant();
    return m_reader->value(fieldIndex);
}

QVariant RecordTableModel::data(const QModelIndex &index, int role) const
{
    // The view asks for many roles of every cell it paints; only these read the record.
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::CheckStateRole)
        return QVariant();
    if (!index.isValid() || index.row() >= m_rows || index.column() >= m_fields.size())
        return QVariant();
    const int field = m_fieldIndex.value(index.column(), -1);
    if (field < 0 || !m_reader)
        return QVariant();
    const bool isBool = m_isBool.value(index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        if (isBool)
            return QVariant();
        // Display and edit share this text, so an editor opens with just what the cell showed.
        return displayText(cellValue(index.row(), index.column()));
    }
    case Qt::CheckStateRole:
        if (!isBool)
            return QVariant();
        return cellValue(index.row(), index.column()).toBool() ? Qt::Checked : Qt::Unchecked;
    default:
        return QVariant();
    }
}

QVariant RecordTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return m_session->displayName(m_fields.value(section));
    return section + 1;
}

Qt::ItemFlags RecordTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // The flags were worked out in reset(), which spares a field lookup on each call.
    return m_flags.value(index.column(), Qt::ItemIsEnabled | Qt::ItemIsSelectable);
}

bool RecordTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= m_rows)
        return false;
    const QString field = m_fields.value(index.column());
    if (field.isEmpty())
        return false;
    // The session writes to its current record, so it must stand on this row first. If it refuses
    // to move, the edit is refused too.
    if (index.row() != m_session->position() && !m_session->moveTo(index.row()))
        return false;
    QVariant v = value;
    if (role == Qt::CheckStateRole)
        v = value.toInt() == Qt::Checked;
    else if (role != Qt::EditRole)
        return false;
    if (!m_session->setValue(field, v))
        return false;
    // The whole row is announced, since all its cells are read from the session once the record is
    // under edit.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    return true;
}
