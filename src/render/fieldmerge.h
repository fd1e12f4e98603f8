#pragma once

#include "render/renderstate.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class DesignDocument;
class Recordset;

// Serial numbers: definition "fill,prefix,start,suffix,increment,length".
QString SerialValue(const QString &definition, int index);

// The distinct list fields the design's text objects use, in order of first appearance.
QStringList DesignFieldNames(const DesignDocument &design);

// The running index of serial numbers while a job runs (0 otherwise) and the designer's
// data view ("데이타 보기": the surface shows the current record's values).
struct MergeState
{
    int SerialIndex = 0; // wider than the old 16 bits: long lists must not wrap
    bool dataView = false;
};
MergeState &mergeState();

// What the merge reads of the open list. The list data implements it.
class MergeList
{
public:
    virtual ~MergeList() = default;
    // The record the designer shows and the print job walks; null without one.
    virtual const Recordset *currentRecord() const = 0;
    virtual int DBType() const = 0;
    // Display names of an Avery file's fields (element 0 is "인쇄선택").
    virtual QStringList AveryFieldNames() const = 0;
};

// Field placeholders and serial numbers filled from the list: installed as the
// renderer's merge source once a list exists.
class FieldMerge : public MergeSource
{
public:
    explicit FieldMerge(const MergeList *list) : m_list(list) {}
    QString FieldText(const QString &name) const override;
    QString SerialText(const QString &definition) const override;
    const Recordset *currentRecord() const override;

    // The value of a field of the current record, addressed as the list's kind wants
    // (Avery files by position); false when it cannot be read.
    bool fieldValue(const QString &name, QVariant *value) const;
    // Barcode data: a field placeholder without the name fallback, a serial number with
    // the running index; nullopt leaves the barcode undrawn.
    std::optional<QString> barcodeData(const QString &data) const;

private:
    const MergeList *m_list;
};
