#pragma once

#include <QString>

// Failures of the database engine. Numbers are the ones the program tests (the
// classic desktop engine's numbers), so callers choose their message by number.
namespace DbErr {
enum : int {
    None = 0,
    ObjectNotFound = 3011,
    UpdateWithoutEdit = 3020,
    NoCurrentRecord = 3021,
    DuplicateKey = 3022,
    FileNotFound = 3024,
    ReadOnly = 3027,
    AlreadyOpenExclusive = 3045,
    CannotOpenDatabase = 3049,
    CannotOpenFile = 3051,
    Cancelled = 3059,
    TooFewParameters = 3061,
    QuerySyntax = 3075,
    InputTableNotFound = 3078,
    InvalidName = 3125,
    InvalidSql = 3129,
    FromSyntax = 3131,
    OrderBySyntax = 3138,
    UpdateSyntax = 3144,
    InsertSyntax = 3134,
    FieldTooSmall = 3163,
    RecordDeleted = 3167,
    NoInstallableIsam = 3170,
    DatabaseExists = 3204,
    InvalidArgument = 3001,
    FieldNotUpdatable = 3164,
    TableExists = 3010,
    TooLarge = 3183,
    TooManyFields = 3190,
    FieldExists = 3191,
    ExternalFormat = 3274,
    ExternalDriver = 3275,
    FieldRequired = 3314,
    ZeroLengthNotAllowed = 3315,
    UnrecognizedFormat = 3343,
    Overflow = 3349,
    TypeConversion = 3421,
    ActionCancelled = 3426,
    ItemNotFound = 3265,
    OperationNotSupported = 3251,
    InvalidBookmark = 3159,
    NotIndexed = 3019,
    IndexNotFound = 3800,
    CharactersAfterEnd = 3142,
    ReservedError = 3000,
    TransactionOrder = 3034,
    DiskFull = 3035,
    DiskError = 3043,
    RecordTooLarge = 3047,
    InvalidPath = 3044,
    SelectNotExecutable = 3065,
    NoFields = 3284,
    ValidationRule = 3317,
    ObjectInvalid = 3420,
};
}

struct DbError
{
    int number = 0;
    QString description;

    bool ok() const { return number == 0; }
    explicit operator bool() const { return number != 0; }

    // The engine's standard description for a number, in Korean; %1 in it is replaced
    // by arg.
    static DbError make(int number, const QString &arg = QString());
    static QString standardText(int number);
};
