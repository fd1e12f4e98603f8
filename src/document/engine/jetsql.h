#pragma once

#include "dberror.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

struct sqlite3;

// The engine's SQL is the Jet dialect ("Delete * From LabelDesign", [name], TRUE,
// LIKE '*길*', #03-05-01#). It is parsed into a tree and rendered as SQLite SQL in
// which every value is a bound parameter ("?"), so text in a value can never change
// what a statement does. Text the parser does not accept is an engine error.
namespace JetSql {

struct Fragment
{
    QString sql;          // SQLite SQL with "?" placeholders; empty = none
    QVariantList binds;   // in placeholder order
    bool isEmpty() const { return sql.isEmpty(); }
};

enum class Kind { Select, Delete, Update, Insert };

struct Statement
{
    Kind kind = Kind::Select;
    QStringList tables;       // every table the statement names, as written (no brackets)
    Fragment full;            // the whole statement for SQLite

    // SELECT only.
    bool simple = false;      // one table, "*" or plain column names, no DISTINCT, GROUP BY,
                              // aggregates, joins or expressions: rows map 1:1 to table rows
    QString table;            // the one table when simple
    QStringList columns;      // simple select: the listed columns; empty for "*"
    Fragment where;           // condition without the word WHERE
    Fragment orderBy;         // terms without the words ORDER BY, e.g. "\"번호\" DESC"
};

// Parses one statement (SELECT, DELETE, UPDATE, INSERT). On failure returns false and
// fills error with a number: 3129 not a statement, 3075 bad expression, 3131 bad FROM,
// 3138 bad ORDER BY, 3144 bad UPDATE, 3134 bad INSERT.
bool parseStatement(const QString &text, Statement *out, DbError *error);
// The same; starColumns gives, for a table whose stored columns include one the engine
// keeps to itself, the fields "*" stands for (empty: "*" may stay as it is). "*" and an
// INSERT without a field list then name those fields.
bool parseStatement(const QString &text, Statement *out, DbError *error,
    const std::function<QStringList(const QString &table)> &starColumns);

// Parses a criterion (a condition without WHERE), as used by find and filters.
bool parseCriteria(const QString &text, Fragment *out, DbError *error);

// Writes a table or field name for the engine's SQL: "[" + name + "]", a "]" in the
// name doubled ("코드[1]" gives "[코드[1]]]"), as lists from other programs may have
// such names.
QString bracketName(const QString &name);

// Quotes a name as a SQLite identifier ("name", with doubled quotes).
QString quoteIdentifier(const QString &name);

// Registers the SQL functions the rendered SQL uses (jetlike ...) on a connection, and
// makes "name" always a name there (no double-quoted string literals in DML).
void registerFunctions(sqlite3 *db);

} // namespace JetSql
