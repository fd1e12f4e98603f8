#include "dberror.h"

QString DbError::standardText(int number)
{
    switch (number) {
    case DbErr::None: return QString();
    case DbErr::InvalidArgument: return QStringLiteral("Invalid argument.");
    case DbErr::TableExists: return QStringLiteral("Table '%1' already exists.");
    case DbErr::ObjectNotFound: return QStringLiteral("Could not find object '%1'.");
    case DbErr::NotIndexed: return QStringLiteral("Operation invalid without a current index.");
    case DbErr::UpdateWithoutEdit: return QStringLiteral("Update or CancelUpdate without AddNew or Edit.");
    case DbErr::NoCurrentRecord: return QStringLiteral("No current record.");
    case DbErr::DuplicateKey:
        return QStringLiteral("The changes you requested to the table were not successful because they "
                              "would create duplicate values in the index, primary key, or relationship.");
    case DbErr::FileNotFound: return QStringLiteral("Could not find file '%1'.");
    case DbErr::ReadOnly: return QStringLiteral("Cannot update. Database or object is read-only.");
    case DbErr::AlreadyOpenExclusive:
        return QStringLiteral("Could not use '%1'; file already in use.");
    case DbErr::CannotOpenDatabase:
        return QStringLiteral("Cannot open database '%1'. It may not be a database that your "
                              "application recognizes, or the file may be corrupt.");
    case DbErr::CannotOpenFile:
        return QStringLiteral("The database engine cannot open the file '%1'. It is already opened "
                              "exclusively by another user, or you need permission to view its data.");
    case DbErr::Cancelled: return QStringLiteral("Operation canceled by user.");
    case DbErr::TooFewParameters: return QStringLiteral("Too few parameters. Expected 1. %1");
    case DbErr::QuerySyntax: return QStringLiteral("Syntax error in query expression '%1'.");
    case DbErr::InputTableNotFound:
        return QStringLiteral("The database engine cannot find the input table or query '%1'. "
                              "Make sure it exists and that its name is spelled correctly.");
    case DbErr::InvalidName: return QStringLiteral("'%1' is not a valid name.");
    case DbErr::InvalidSql:
        return QStringLiteral("Invalid SQL statement; expected 'DELETE', 'INSERT', 'PROCEDURE', "
                              "'SELECT', or 'UPDATE'.");
    case DbErr::FromSyntax: return QStringLiteral("Syntax error in FROM clause.");
    case DbErr::InsertSyntax: return QStringLiteral("Syntax error in INSERT INTO statement.");
    case DbErr::OrderBySyntax: return QStringLiteral("Syntax error in ORDER BY clause.");
    case DbErr::UpdateSyntax: return QStringLiteral("Syntax error in UPDATE statement.");
    case DbErr::InvalidBookmark: return QStringLiteral("Not a valid bookmark.");
    case DbErr::FieldTooSmall:
        return QStringLiteral("The field is too small to accept the amount of data you attempted "
                              "to add. %1");
    case DbErr::FieldNotUpdatable: return QStringLiteral("Cannot update '%1'; field not updatable.");
    case DbErr::RecordDeleted: return QStringLiteral("Record is deleted.");
    case DbErr::NoInstallableIsam: return QStringLiteral("Could not find installable ISAM.");
    case DbErr::FieldExists: return QStringLiteral("Can't define field more than once. %1");
    case DbErr::DatabaseExists: return QStringLiteral("Database already exists.");
    case DbErr::OperationNotSupported:
        return QStringLiteral("Operation is not supported for this type of object.");
    case DbErr::ItemNotFound: return QStringLiteral("Item not found in this collection. %1");
    case DbErr::ExternalFormat: return QStringLiteral("External table isn't in the expected format. %1");
    case DbErr::ExternalDriver: return QStringLiteral("Unexpected error from external database driver. %1");
    case DbErr::FieldRequired: return QStringLiteral("The field '%1' cannot contain a Null value.");
    case DbErr::UnrecognizedFormat: return QStringLiteral("Unrecognized database format '%1'.");
    case DbErr::Overflow: return QStringLiteral("Numeric field overflow. %1");
    case DbErr::TypeConversion: return QStringLiteral("Data type conversion error. %1");
    case DbErr::ActionCancelled: return QStringLiteral("Operation was canceled by an associated object.");
    case DbErr::IndexNotFound: return QStringLiteral("'%1' is not an index in this table.");
    case 3034: return QStringLiteral("You tried to commit or rollback a transaction without first beginning a transaction.");
    case 3044: return QStringLiteral("'%1' is not a valid path.");
    case 3065: return QStringLiteral("Cannot execute a select query.");
    case 3284: return QStringLiteral("A table must have at least one field.");
    case DbErr::CharactersAfterEnd: return QStringLiteral("Characters found after end of SQL statement.");
    case 3420: return QStringLiteral("Object invalid or no longer set.");
    default: return QStringLiteral("Database engine error. %1");
    }
}

DbError DbError::make(int number, const QString &arg)
{
    DbError e;
    e.number = number;
    QString text = standardText(number);
    if (text.contains(QLatin1String("%1")))
        text = text.arg(arg).trimmed();
    e.description = text;
    return e;
}
