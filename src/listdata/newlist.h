#pragma once

#include "listdata/listlinks.h"
#include "listdata/listsource.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// "새 목록": an empty own list with the fields the user names, linked to the design
// and shown in the list manager. The field dialog frmCreateData keeps its entries in a
// NewListFields; the command and the file question are here, the windows register
// themselves through NewListUi.

// The field entries of the new-list dialog and its rules.
class NewListFields
{
public:
    // The type choice: 문자 (10), 숫자 (4), 메모 (12), 그림 (11). The dialog keeps it on
    // its first entry, so every field is text.
    static QStringList typeNames();
    static QList<int> typeCodes();

    enum class Added { Nothing, Refused, AlreadyThere, Added };
    // "추가": the name trimmed; empty does nothing; 일련번호 and 인쇄선택 are refused with
    // the message; a name already in the list is ignored.
    Added add(const QString &typed, int type = 10);
    bool remove(int index);
    // The entry moves one place (and the caller keeps it selected); false at the end.
    bool moveUp(int index);
    bool moveDown(int index);
    const QList<ListFieldEntry> &entries() const { return m_entries; }
    QStringList names() const;

private:
    QList<ListFieldEntry> m_entries;
};

// What the command asks of the windows: the save dialog for the new file and the
// field dialog (which runs wlGetNewDataFileName and CreateListDatabase itself).
struct NewListUi
{
    // The chosen path, empty on cancel.
    std::function<QString(const ListSourceUi::FileRequest &request)> askNewFile;
    // frmCreateData, modal; true once a list database was created.
    std::function<bool()> CreateDB;
};
NewListUi &newListUi();

// The path of the new file: the save dialog, and for an existing file the question
// whether to overwrite it (No asks again, Cancel gives up). Empty when the user gave up.
QString wlGetNewDataFileName();

// The command: the field dialog, then the new list is the open list and the list
// manager shows it (in form view when it was open, else in list view).
void wlNewDataList();
