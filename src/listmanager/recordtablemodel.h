#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include <memory>

class ListManagerSession;
class Recordset;

// The list manager's grid over the session's record set: one row per record, one
// column per chosen field. Rows are read when the view asks for them (the engine keeps
// only a block of them), so a list of 100,000 records opens, scrolls and jumps to its
// end without reading every record. The record being edited shows the values typed;
// an edit goes to the session, which saves it when the user leaves the record.
class RecordTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit RecordTableModel(ListManagerSession *session, QObject *parent = nullptr);
    ~RecordTableModel() override;

    // The columns, by field name (display names come from the session).
    void setColumns(const QStringList &fields);
    QStringList columns() const { return m_fields; }
    QString fieldAt(int column) const { return m_fields.value(column); }
    int columnOf(const QString &field) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // How a stored value reads in a cell or a text box.
    static QString displayText(const QVariant &value);

private:
    void reset();
    QVariant cellValue(int row, int column) const;

    ListManagerSession *m_session;
    std::unique_ptr<Recordset> m_reader; // a clone: reading rows never moves the session
    QStringList m_fields;
    QList<int> m_fieldIndex;
    QList<bool> m_isBool; // per column: a yes/no field, shown as a check box
    QList<Qt::ItemFlags> m_flags; // per column
    int m_rows = 0;
};
