#pragma once

#include <QString>

// What the field-merge window asks of the designer: text goes in at the end of the
// in-place editor's selection when it is open, else at the end of the current text
// object's text. The designer is the one target.
class FieldMergeTarget
{
public:
    virtual ~FieldMergeTarget() = default;

    enum class Separator { LineBreak, Blank, Comma };

    // Whether a field can go in now: the editor is open, or a single text object is
    // current.
    virtual bool canMergeFields() const = 0;
    // Inserts "{#name}", followed by a line break when lineBreakAfter; false (nothing
    // changed) when canMergeFields() is false.
    virtual bool mergeField(const QString &name, bool lineBreakAfter) = 0;
    // Inserts a separator under the same conditions.
    virtual bool mergeSeparator(Separator separator) = 0;
};
