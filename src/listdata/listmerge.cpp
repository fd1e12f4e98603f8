/*
 * Feeds field merging from the open list: the adapter asks ListSource afresh on each call, so a
 * list opened or closed later needs no new registration.
 */
#include "listmerge.h"

#include "listdata/listsource.h"
#include "render/barcodedata.h"
#include "render/fieldmerge.h"

namespace {
// The open list as the merge sees it.
class ListSourceMerge : public MergeList
{
public:
    const Recordset *currentRecord() const override
    {
        const ListSource &list = ListSource::instance();
        return list.DataUsed ? list.records() : nullptr;
    }
    int DBType() const override { return ListSource::instance().DBType; }
    QStringList AveryFieldNames() const override { return ListSource::instance().AveryFieldNames; }
};
} // namespace

void installListMerge()
{
    // Both objects are static because the merge source pointer stays registered after this call
    // returns.
    static ListSourceMerge list;
    static FieldMerge merge(&list);
    setMergeSource(&merge);
    setBarcodeValueResolver([](const QString &data) { return merge.barcodeData(data); });
}
