/*
 * Opens a list for a command-line tool without a window and turns it into a record set.
 * openListRecords stores the request's table and path in the caller's ui object, registers that
 * object with the list source, opens the source and then builds a SELECT from the condition and
 * the sort field. Questions that come up while opening are answered from the two stored strings.
 * Failures go back to the caller as a code with a DbError.
 */
#include "listmanager/listcommand.h"

#include "document/engine/database.h"
#include "document/engine/jetsql.h"
#include "document/engine/recordset.h"
#include "listdata/listfilekind.h"
#include "listdata/listsource.h"

#include <QFileInfo>
#include <QTextStream>

void CommandLineListUi::wlGetSepText(int *vDelimit, QString *vSepChr, bool *vHeader)
{
    // What the text-format dialog would propose for the file.
    const ListFileKind::TextLayout layout = ListFileKind::guessTextLayout(path);
    *vDelimit = layout.delimit;
    *vSepChr = layout.separator;
    *vHeader = layout.header;
}

QString CommandLineListUi::SelectList(const QStringList &ListStr, bool RetStr, const QString &, int)
{
    // An empty table name stands for entry 0. With the tables A and B and the table name "B",
    // indexOf gives 1, and the answer is "B" or "1" depending on RetStr.
    const int index = table.isEmpty() ? 0 : int(ListStr.indexOf(table));
    if (index < 0 || index >= ListStr.size())
        return RetStr ? QString() : QStringLiteral("0");
    return RetStr ? ListStr.at(index) : QString::number(index);
}

int listKindForPath(const QString &path)
{
    const int kind = ListFileKind::detect(path);
    return kind < 0 ? 0 : kind;
}

ListRecords openListRecords(const ListRequest &request, CommandLineListUi *ui)
{
    ListRecords result;
    ListSource &list = ListSource::instance();
    ui->table = request.table;
    ui->path = request.list;
    // The ui must hold its table and path before it is registered, because wlOpenDataSource below
    // may already ask for them.
    setListSourceUi(ui);
    const QString path = QFileInfo(request.list).absoluteFilePath();
    if (!list.wlOpenDataSource(path, request.dbType ? *request.dbType : listKindForPath(path))
        || !list.database()) {
        result.failure = 1;
        result.error = DbError::make(DbErr::CannotOpenDatabase, path);
        return result;
    }
    Database *db = list.database();
    // Moves the result out, so a caller has to return what it gets at once.
    auto refused = [&](const DbError &error) {
        result.failure = 2;
        result.error = error;
        return std::move(result);
    };

    QString sql = QStringLiteral("Select * From ") + JetSql::bracketName(list.DataTblName);
    if (!request.where.trimmed().isEmpty()) {
        JetSql::Fragment parsed;
        DbError error;
        // The parsed fragment is not used further: the parse is a check, and the condition goes
        // into the statement as it was typed.
        if (!JetSql::parseCriteria(request.where, &parsed, &error))
            return refused(error);
        sql += QStringLiteral(" WHERE (") + request.where + QStringLiteral(")");
    }
    QString order = request.sort;
    // The list manager's input order: an own list by its serial numbers, the others as
    // their files keep them.
    if (order.isEmpty() && list.DBType == 0 && list.records()
        && list.records()->fieldIndex(QStringLiteral("일련번호")) >= 0)
        order = QStringLiteral("일련번호");
    if (!order.isEmpty()) {
        // The sort name is looked up in the source's own record set, so an unknown field ends here
        // as ItemNotFound.
        if (!list.records() || list.records()->fieldIndex(order) < 0)
            return refused(DbError::make(DbErr::ItemNotFound, order));
        sql += QStringLiteral(" ORDER BY ") + JetSql::bracketName(order)
            + (request.descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
    }
    result.records = db->openRecordset(sql, RecordsetType::Dynaset);
    if (!result.records)
        return refused(db->lastError());
    if (!result.records->isEOF())
        result.records->moveFirst();
    return result;
}

void printCommandLineError(const QString &text)
{
    static QTextStream err(stderr);
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    err << t << '\n';
    err.flush();
}
