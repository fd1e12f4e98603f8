#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// What the list data asks of the windows around it. The windows register themselves
// when they exist; until then the calls are skipped (no window to update) or, for the
// dialogs, count as cancelled (command-line tools have no screen).

// The common open dialog and the list's own small dialogs.
class ListSourceUi
{
public:
    virtual ~ListSourceUi() = default;

    struct FileRequest
    {
        QString title;
        QString folder;
        QString filter; // common-dialog form: "description|pattern|..."
        int filterIndex = 1; // 1-based entry chosen at start
        QString defaultExtension;
    };
    // The chosen path, or empty on cancel; filterIndex receives the entry chosen
    // (1-based).
    virtual QString askListFile(const FileRequest &request, int *filterIndex) = 0;
    // The text-format dialog frmTextformat: separator kind (0 tab, 1 comma, 2 the
    // user's), the user's separator, first line as field names. The values passed in
    // are what the file looks like; the dialog proposes them.
    virtual void wlGetSepText(int *vDelimit, QString *vSepChr, bool *vHeader) = 0;
    // The pick list frmSelList (see SelectList in listsource.h for the result).
    virtual QString SelectList(const QStringList &ListStr, bool RetStr, const QString &vTitle, int vView) = 0;
    // The ODBC data sources of the system, to choose one; empty on cancel.
    virtual QString askOdbcDataSource() = 0;
    // Closes the start-up splash window when it is shown.
    virtual void closeSplash() = 0;
};

ListSourceUi *listSourceUi();
void setListSourceUi(ListSourceUi *ui);

// The designer's side of the list link: its list commands and the status panel of the
// list (the sheet's panel goes through DesignerLink).
class ListDesignerView
{
public:
    virtual ~ListDesignerView() = default;
    // The menu items 데이타 보기, 데이타 목록 보기, 목록 닫기(&C), 목록 관리(&l)...,
    // 필드 결합(&C)... and the tool buttons keyManage and keyLink.
    virtual void setListCommandsEnabled(bool enabled) = 0;
    // The status panel keyDBName.
    virtual void setDBNameText(const QString &text) = 0;
    // Whether 데이타 목록 보기 (the data list panel) is switched on.
    virtual bool isDataListViewOn() const = 0;
    // Runs the designer's own 데이타 목록 보기 command, which switches the panel.
    virtual void toggleDataListView() = 0;
    // The link changed (a list opened, replaced, reopened or closed): without a list the
    // data view ends; with one the surface shows the current record of that list.
    virtual void listLinkChanged(bool linked) = 0;
};

ListDesignerView *listDesignerView();
void setListDesignerView(ListDesignerView *view);

// The list manager window frmDataInput.
class ListManagerLink
{
public:
    virtual ~ListManagerLink() = default;
    virtual bool isListManagerLoaded() const = 0;
    virtual void closeListManager() = 0;
    // Opens the window, not modal, on the current list.
    virtual void showListManager() = 0;
    // Sets the loaded window's view to the input form (a new list shows there).
    virtual void setFormView() { }
};

ListManagerLink *listManagerLink();
void setListManagerLink(ListManagerLink *link);

// Switches the print options' record range off and sets its start and end to 0,
// as opening a list does.
using PrintRangeReset = std::function<void()>;
void setPrintRangeReset(PrintRangeReset reset);
void resetPrintRange();
