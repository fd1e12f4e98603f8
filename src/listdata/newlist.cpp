#include "listdata/newlist.h"

#include "designer/helptext.h"
#include "document/designdocument.h"
#include "listdata/listlinks.h"
#include "shell/appfolder.h"
#include "shell/message.h"
#include "shell/settings.h"

#include <QFileInfo>

QStringList NewListFields::typeNames()
{
    return {QStringLiteral("문자"), QStringLiteral("숫자"), QStringLiteral("메모"), QStringLiteral("그림")};
}

QList<int> NewListFields::typeCodes()
{
    return {10, 4, 12, 11};
}

NewListFields::Added NewListFields::add(const QString &typed, int type)
{
    const QString name = typed.trimmed();
    if (name.isEmpty())
        return Added::Nothing;
    if (name == QStringLiteral("일련번호") || name == QStringLiteral("인쇄선택")) {
        showMessage(MessageIcon::Critical, QString(),
            name + QStringLiteral("는(은) 내부에서 사용하는 필드명입니다.") + QStringLiteral("\r\n")
                + QStringLiteral("다른 필드 이름을 입력하세요"));
        return Added::Refused;
    }
    for (const ListFieldEntry &entry : std::as_const(m_entries))
        if (entry.name == name)
            return Added::AlreadyThere;
    m_entries.append(ListFieldEntry {name, type});
    return Added::Added;
}

bool NewListFields::remove(int index)
{
    if (index < 0 || index >= m_entries.size())
        return false;
    m_entries.removeAt(index);
    return true;
}

bool NewListFields::moveUp(int index)
{
    if (index <= 0 || index >= m_entries.size())
        return false;
    m_entries.swapItemsAt(index, index - 1);
    return true;
}

bool NewListFields::moveDown(int index)
{
    if (index < 0 || index >= m_entries.size() - 1)
        return false;
    m_entries.swapItemsAt(index, index + 1);
    return true;
}

QStringList NewListFields::names() const
{
    QStringList list;
    for (const ListFieldEntry &entry : m_entries)
        list << entry.name;
    return list;
}

NewListUi &newListUi()
{
    static NewListUi ui;
    return ui;
}

QString wlGetNewDataFileName()
{
    const auto &ask = newListUi().askNewFile;
    if (!ask)
        return QString();
    ListSourceUi::FileRequest request;
    request.title = QStringLiteral("새 목록 파일 만들기");
    request.folder = appPath(QStringLiteral("/DATA"));
    request.filter = QStringLiteral("솔빛 데이타 파일(*.adb)|*.ADB|");
    request.filterIndex = 1;
    request.defaultExtension = QStringLiteral("adb");
    for (;;) {
        const QString path = ask(request);
        if (path.isEmpty())
            return QString();
        if (!QFileInfo::exists(path))
            return path;
        switch (showMessage(MessageIcon::Critical, QStringLiteral("새 데이타 파일 만들기 확인"),
            QStringLiteral("기존의 파일을 덮어 씁니다."), MessageButtonSet::YesNoCancel)) {
        case MessageButton::Yes:
            return path;
        case MessageButton::No:
            continue;
        default:
            return QString();
        }
    }
}

void wlNewDataList()
{
    ListSource &ls = ListSource::instance();
    const auto &createDb = newListUi().CreateDB;
    if (!createDb || !createDb()) {
        ShowHelpText(1, QStringLiteral("데이타베이스를 만들 수 없습니다."));
        return;
    }
    ls.DataFilter.clear();
    ls.DataUsed = true;
    TheDesign().ListLink = ls.currentLink(); // the design is linked to the new list
    if (ListManagerLink *manager = listManagerLink()) {
        if (manager->isListManagerLoaded())
            manager->setFormView();
    }
    Setting::setDataFormMode(QStringLiteral("1"));
    ls.wlShowDataInput();
    ls.wlRefreshDataStatus();
}
