#pragma once

// The list-open dialogs answered as a user who picks one file under the own-list entry
// (set `file` first) and the first table; nothing else is asked.
#include "listdata/listlinks.h"

class ChosenListUi : public ListSourceUi
{
public:
    QString file;
    QString askListFile(const FileRequest &, int *filterIndex) override
    {
        *filterIndex = 1;
        return file;
    }
    void wlGetSepText(int *, QString *, bool *) override { }
    QString SelectList(const QStringList &, bool RetStr, const QString &, int) override
    {
        return RetStr ? QString() : QStringLiteral("0");
    }
    QString askOdbcDataSource() override { return QString(); }
    void closeSplash() override { }
};
