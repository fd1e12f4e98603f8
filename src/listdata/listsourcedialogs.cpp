/*
 * Supplies the Qt windows that the list code asks for and fills field boxes from the open list.
 * installListSourceDialogs() registers the window object first and the list source after it; the
 * dialogs it opens get the active main window as parent. The two wlGetFieldList() overloads work
 * the other way round and pull the names from ListSource.
 */
#include "listdata/listsourcedialogs.h"

#include "document/designfiledialogs.h"
#include "listdata/frmodbcsource.h"
#include "listdata/frmsellist.h"
#include "listdata/frmtextformat.h"
#include "listdata/listlinks.h"
#include "listdata/listsource.h"
#include "shell/activemainwindow.h"
#include "shell/frmsplash.h"

#include <QComboBox>
#include <QFileDialog>
#include <QListWidget>

namespace {

class WidgetListSourceUi : public ListSourceUi
{
public:
    // Returns empty text on cancel and then leaves filterIndex untouched. Filter positions count
    // from 1: an index of 3 preselects filters.at(2), and one out of range leaves the dialog's own
    // choice.
    QString askListFile(const FileRequest &request, int *filterIndex) override
    {
        QFileDialog dialog(ActiveMainWindow(), request.title, request.folder);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        const QStringList filters = qtNameFilters(request.filter);
        dialog.setNameFilters(filters);
        if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
            dialog.selectNameFilter(filters.at(request.filterIndex - 1));
        dialog.setDefaultSuffix(request.defaultExtension);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        *filterIndex = int(filters.indexOf(dialog.selectedNameFilter())) + 1;
        // indexOf() gives -1 for a filter text that is not in the list, so the sum is 0 and falls
        // back to the first filter.
        if (*filterIndex < 1)
            *filterIndex = 1;
        return dialog.selectedFiles().constFirst();
    }

    void wlGetSepText(int *vDelimit, QString *vSepChr, bool *vHeader) override
    {
        wlGetSepTextDialog(vDelimit, vSepChr, vHeader, ActiveMainWindow());
    }

    QString SelectList(const QStringList &ListStr, bool RetStr, const QString &vTitle, int vView) override
    {
        return SelectListDialog(ListStr, RetStr, vTitle, vView, ActiveMainWindow());
    }

    QString askOdbcDataSource() override { return askOdbcDataSourceDialog(ActiveMainWindow()); }

    void closeSplash() override
    {
        if (splashWindow())
            CloseSplash();
    }
};

} // namespace

void installListSourceDialogs()
{
    // Static because setListSourceUi() is given just the address, so the object has to outlive
    // this call.
    static WidgetListSourceUi ui;
    setListSourceUi(&ui);
    installListSource();
}

void wlGetFieldList(QComboBox *box, bool allTypes)
{
    bool enabled = false;
    const QStringList names = ListSource::instance().wlGetFieldList(allTypes, &enabled);
    box->clear();
    box->addItems(names);
    box->setEnabled(enabled);
}

void wlGetFieldList(QListWidget *box, bool allTypes)
{
    bool enabled = false;
    const QStringList names = ListSource::instance().wlGetFieldList(allTypes, &enabled);
    box->clear();
    box->addItems(names);
    box->setEnabled(enabled);
}
