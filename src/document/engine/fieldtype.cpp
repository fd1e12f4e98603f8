/*
 * Translates between the engine's field type codes and the column types declared in SQLite tables.
 * The declared type string is the carrier: declaredType writes it into a table definition, and
 * fromDeclared reads code and size back from it. Each code except Unknown survives that round
 * trip, so a name changed on one side must change on the other. The functions keep no changing
 * state and can be called in any order.
 */
#include "fieldtype.h"

#include <QRegularExpression>

namespace FieldTypes {

// A Qt format string: MM is the month, mm the minutes, and hh without an AP marker runs 00 to 23.
// With zero-padded, year-first fields, stored dates sort chronologically as plain text.
QString dateTimeFormat()
{
    return QStringLiteral("yyyy-MM-dd hh:mm:ss");
}

QString declaredType(FieldType type, int size)
{
    switch (type) {
    case FieldType::Boolean: return QStringLiteral("BOOLEAN");
    case FieldType::Byte: return QStringLiteral("BYTE");
    case FieldType::Integer: return QStringLiteral("SMALLINT");
    case FieldType::Long: return QStringLiteral("INTEGER");
    case FieldType::Currency: return QStringLiteral("CURRENCY");
    case FieldType::Single: return QStringLiteral("FLOAT");
    case FieldType::Double: return QStringLiteral("DOUBLE");
    case FieldType::Date: return QStringLiteral("DATETIME");
    case FieldType::Binary: return QStringLiteral("VARBINARY(%1)").arg(size > 0 ? size : 255);
    // Text is capped, so size 300 gives VARCHAR(255) and size 0 does too; the binary size above
    // has no cap.
    case FieldType::Text: return QStringLiteral("VARCHAR(%1)").arg(size > 0 ? qMin(size, 255) : 255);
    case FieldType::LongBinary: return QStringLiteral("BLOB");
    case FieldType::Memo: return QStringLiteral("LONGTEXT");
    case FieldType::Guid: return QStringLiteral("GUID");
    case FieldType::Decimal: return QStringLiteral("DECIMAL");
    // Unknown leaves the switch and is declared as text, so it reads back as Text.
    case FieldType::Unknown: break;
    }
    return QStringLiteral("VARCHAR(255)");
}

// These figures match the sizes fromDeclared reports when no length is declared; Memo, LongBinary
// and Unknown give 0.
int defaultSize(FieldType type)
{
    switch (type) {
    case FieldType::Boolean: return 1;
    case FieldType::Byte: return 1;
    case FieldType::Integer: return 2;
    case FieldType::Long: return 4;
    case FieldType::Currency: return 8;
    case FieldType::Single: return 4;
    case FieldType::Double: return 8;
    case FieldType::Date: return 8;
    case FieldType::Text: return 255;
    case FieldType::Binary: return 255;
    case FieldType::Guid: return 16;
    case FieldType::Decimal: return 16;
    default: return 0;
    }
}

FieldType fromDeclared(const QString &declared, int *size)
{
    // Splits "VARCHAR(50)" into VARCHAR and 50; for "DECIMAL(10,2)" the part after the first
    // number is skipped.
    static const QRegularExpression re(QStringLiteral("^\\s*([A-Za-z_ ]+?)\\s*(?:\\(\\s*(\\d+)[^)]*\\))?\\s*$"));
    const auto m = re.match(declared);
    // A name with a digit, such as REAL4, fails the pattern and is compared whole.
    const QString base = m.hasMatch() ? m.captured(1).toUpper() : declared.trimmed().toUpper();
    // A number too large for int becomes 0, which counts as no length.
    const int given = m.hasMatch() && !m.captured(2).isEmpty() ? m.captured(2).toInt() : 0;
    auto result = [&](FieldType t, int s) {
        if (size)
            *size = s;
        return t;
    };
    if (base == QLatin1String("BOOLEAN") || base == QLatin1String("BOOL") || base == QLatin1String("BIT")
        || base == QLatin1String("YESNO"))
        return result(FieldType::Boolean, 1);
    if (base == QLatin1String("BYTE") || base == QLatin1String("TINYINT"))
        return result(FieldType::Byte, 1);
    if (base == QLatin1String("SMALLINT") || base == QLatin1String("SHORT"))
        return result(FieldType::Integer, 2);
    if (base == QLatin1String("INTEGER") || base == QLatin1String("INT") || base == QLatin1String("LONG")
        || base == QLatin1String("COUNTER") || base == QLatin1String("BIGINT"))
        return result(FieldType::Long, 4);
    if (base == QLatin1String("CURRENCY") || base == QLatin1String("MONEY"))
        return result(FieldType::Currency, 8);
    // FLOAT must stay Single because declaredType writes it for that code; REAL means Double.
    if (base == QLatin1String("FLOAT") || base == QLatin1String("SINGLE") || base == QLatin1String("REAL4"))
        return result(FieldType::Single, 4);
    if (base == QLatin1String("DOUBLE") || base == QLatin1String("REAL") || base == QLatin1String("NUMERIC")
        || base == QLatin1String("DOUBLE PRECISION"))
        return result(FieldType::Double, 8);
    if (base == QLatin1String("DECIMAL"))
        return result(FieldType::Decimal, 16);
    if (base == QLatin1String("DATETIME") || base == QLatin1String("DATE") || base == QLatin1String("TIME")
        || base == QLatin1String("TIMESTAMP"))
        return result(FieldType::Date, 8);
    if (base == QLatin1String("BLOB") || base == QLatin1String("LONGBINARY") || base == QLatin1String("IMAGE")
        || base == QLatin1String("OLEOBJECT") || base == QLatin1String("LONGBLOB"))
        return result(FieldType::LongBinary, 0);
    if (base == QLatin1String("VARBINARY") || base == QLatin1String("BINARY"))
        return result(FieldType::Binary, given > 0 ? given : 255);
    // Must precede the CHAR test below, which would turn LONGCHAR into Text.
    if (base == QLatin1String("LONGTEXT") || base == QLatin1String("MEMO") || base == QLatin1String("CLOB")
        || base == QLatin1String("LONGCHAR"))
        return result(FieldType::Memo, 0);
    if (base == QLatin1String("GUID"))
        return result(FieldType::Guid, 16);
    if (base.contains(QLatin1String("CHAR")) || base == QLatin1String("TEXT") || base == QLatin1String("STRING")
        || base.isEmpty())
        return result(FieldType::Text, given > 0 ? given : 255);
    // Unrecognised names become Text, and their length is ignored: FOO(20) gives 255.
    return result(FieldType::Text, 255);
}

} // namespace FieldTypes
