// libFuzzer target for one list reader, chosen when it is built (FUZZ_LIST_KIND): the
// input is the list file (for kinds with a second file, see Fuzz::split), opened through
// the engine as the program opens it, every table walked and every value read.
//   text      a delimited text file; the first byte picks the separator and whether
//             line 1 holds the field names, the rest is the file
//   dbase     a dBASE or FoxPro table and its memo file (split)
//   avery     an Avery data file and its field-name file (split), through the list
//             source as the program opens a list of that kind
//   paradox   a Paradox table
//   html      an HTML page
//   excel     an Excel workbook
//   jet       an Access (Jet) database
//   ownlist   a list database of our own (SQLite)
#include "fuzzsupport.h"

#include "listdata/listlinks.h"
#include "listdata/listsource.h"

namespace {

enum class Kind { Text, Dbase, Avery, Paradox, Html, Excel, Jet, OwnList };
constexpr Kind kind = Kind::FUZZ_LIST_KIND;

// Open through the engine: folder kinds name the folder and the file is the table,
// file kinds name the file.
void openAndWalk(const QString &path, const QString &connect, bool folder)
{
    DbError e;
    auto db = Database::open(folder ? QFileInfo(path).absolutePath() : path, false, true, connect, &e);
    if (db)
        Fuzz::walk(*db);
}

// What the list-open dialogs would answer: the first table, comma separated text.
class QuietListUi : public ListSourceUi
{
public:
    QString askListFile(const FileRequest &, int *) override { return QString(); }
    void wlGetSepText(int *vDelimit, QString *vSepChr, bool *vHeader) override
    {
        *vDelimit = 0;
        *vSepChr = QStringLiteral(",");
        *vHeader = true;
    }
    QString SelectList(const QStringList &, bool RetStr, const QString &, int) override
    {
        return RetStr ? QString() : QStringLiteral("0");
    }
    QString askOdbcDataSource() override { return QString(); }
    void closeSplash() override { }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::start(argc, argv);
    if constexpr (kind == Kind::Avery) {
        static QuietListUi ui;
        setListSourceUi(&ui);
        installListSource();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    switch (kind) {
    case Kind::Text: {
        if (size < 1)
            return 0;
        static const char *const formats[] = {"CSVDelimited", "TabDelimited", "Delimited(;)", "Delimited(|)"};
        const QString connect = QStringLiteral("Text;Format = %1;ColNameHeader =%2")
                                    .arg(QLatin1String(formats[data[0] & 3]),
                                        data[0] & 4 ? QStringLiteral("False") : QStringLiteral("True"));
        openAndWalk(Fuzz::put(QStringLiteral("text/list.csv"), Fuzz::bytes(data + 1, size - 1)), connect, true);
        break;
    }
    case Kind::Dbase: {
        QByteArray table, memo;
        Fuzz::split(data, size, &table, &memo);
        Fuzz::put(QStringLiteral("dbase/list.dbt"), memo);
        Fuzz::put(QStringLiteral("dbase/list.fpt"), memo);
        openAndWalk(Fuzz::put(QStringLiteral("dbase/list.dbf"), table), QStringLiteral("dBASE IV;"), true);
        break;
    }
    case Kind::Avery: {
        QByteArray table, names;
        Fuzz::split(data, size, &table, &names);
        Fuzz::put(QStringLiteral("avery/LIST.AXD"), names);
        const QString path = Fuzz::put(QStringLiteral("avery/LIST.AVD"), table);
        ListSource &list = ListSource::instance();
        if (list.wlOpenDataSource(path, 1)) {
            (void)list.wlGetFieldList(true, nullptr);
            if (list.database())
                Fuzz::walk(*list.database());
        }
        list.wlCloseDataList();
        break;
    }
    case Kind::Paradox:
        openAndWalk(Fuzz::put(QStringLiteral("paradox/LIST.DB"), Fuzz::bytes(data, size)), QStringLiteral("Paradox 4.x;"),
            true);
        break;
    case Kind::Html:
        openAndWalk(Fuzz::put(QStringLiteral("html/list.html"), Fuzz::bytes(data, size)), QStringLiteral("HTML Import;"),
            true);
        break;
    case Kind::Excel:
        openAndWalk(Fuzz::put(QStringLiteral("excel/list.xls"), Fuzz::bytes(data, size)),
            QStringLiteral("Excel 5.0;HDR =True;"), false);
        break;
    case Kind::Jet:
        openAndWalk(Fuzz::put(QStringLiteral("jet/list.mdb"), Fuzz::bytes(data, size)), QStringLiteral(";"), false);
        break;
    case Kind::OwnList:
        openAndWalk(Fuzz::put(QStringLiteral("own/list.adb"), Fuzz::bytes(data, size)), QString(), false);
        break;
    }
    return 0;
}
