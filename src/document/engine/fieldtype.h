#pragma once

#include <QString>

// Field type codes of the engine. Own files use 1, 3, 4, 6, 10, 11, 12; the other codes
// occur in foreign lists.
enum class FieldType : int {
    Unknown = 0,
    Boolean = 1,
    Byte = 2,
    Integer = 3,   // 16-bit
    Long = 4,      // 32-bit
    Currency = 5,
    Single = 6,
    Double = 7,
    Date = 8,
    Binary = 9,
    Text = 10,     // size up to 255
    LongBinary = 11,
    Memo = 12,
    Guid = 15,
    Decimal = 16,
};

enum FieldAttribute : int {
    AttrFixed = 1,
    AttrVariable = 2,
    AttrAutoIncrement = 16,
    AttrUpdatable = 32,
};

// How values sit in the SQLite file: booleans 1/0, dates as text "yyyy-MM-dd hh:mm:ss",
// currency as a real, text as text, long binary as a blob.
namespace FieldTypes {
// Declared column type for a code, e.g. "VARCHAR(50)", "BOOLEAN", "LONGTEXT".
QString declaredType(FieldType type, int size);
// Code back from a declared type; size receives the text size (255 when none is given).
FieldType fromDeclared(const QString &declared, int *size = nullptr);
// Default size reported for a code (text: 255, long: 4 ...).
int defaultSize(FieldType type);
QString dateTimeFormat(); // "yyyy-MM-dd hh:mm:ss"
}
