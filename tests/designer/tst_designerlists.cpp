// The designer's list commands and data view on the real window: the data view follows
// the list that is linked now, and ends when the list closes or a new design starts; a
// list command whose window is missing stays disabled.
#include "../common/chosenlistui.h"
#include "../common/isolatedmain.h"
#include "designer/designerhooks.h"
#include "designer/designwidgets.h"
#include "designer/frmdesign.h"
#include "designertestsupport.h"
#include "document/designfile.h"
#include "document/engine/database.h"
#include "document/engine/recordset.h"
#include "listdata/listlinks.h"
#include "listdata/listmerge.h"
#include "listdata/listsource.h"
#include "render/fieldmerge.h"
#include "shell/appfolder.h"
#include "shell/message.h"

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

namespace {

class ShownManager : public ListManagerLink
{
public:
    int shown = 0;
    bool isListManagerLoaded() const override { return shown > 0; }
    void closeListManager() override { }
    void showListManager() override { ++shown; }
};

class CatalogUi : public DesignFileUi
{
public:
    QString askFileName(const FileDialogRequest &) override { return QString(); }
    bool SelLabel() override
    {
        TheDesign().Sheet = sheet(90, 40);
        return true;
    }
    void setMainCaption(const QString &) override { }
};

// An own list whose records have the given names.
bool makeList(const QString &path, const QStringList &names)
{
    FieldDef name;
    name.name = QStringLiteral("이름");
    name.type = FieldType::Text;
    name.size = 255;
    auto db = Database::create(path, ListSource::listLocale());
    if (!db || !db->createTable(ListSource::ownListTable({name})))
        return false;
    auto rs = db->openRecordset(QStringLiteral("DATA1"), RecordsetType::Table);
    for (const QString &n : names)
        if (!rs->addNew() || !rs->setValue(QStringLiteral("이름"), n) || !rs->update())
            return false;
    return true;
}

} // namespace

class TstDesignerLists : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void dataViewFollowsTheList();
    void dataViewEndsWithNewDesign();
    void commandsNeedTheirWindows();

private:
    QImage surface() const { return w->picWork->grab().toImage(); }
    void openList(const QString &path);

    frmDesign *w = nullptr;
    QTemporaryDir m_folder;
    ChosenListUi m_listUi;
    CatalogUi m_fileUi;
    QString m_listA, m_listB;
};

void TstDesignerLists::initTestCase()
{
    QVERIFY(m_folder.isValid());
    QDir(m_folder.path()).mkpath(QStringLiteral("Data"));
    setAppFolder(m_folder.path());
    installListMerge();
    installListSource();
    setListSourceUi(&m_listUi);
    setDesignFileUi(&m_fileUi);
    m_listA = m_folder.filePath(QStringLiteral("Data/가.adb"));
    m_listB = m_folder.filePath(QStringLiteral("Data/나.adb"));
    QVERIFY(makeList(m_listA, {QStringLiteral("김")}));
    QVERIFY(makeList(m_listB, {QStringLiteral("황보을지문덕")}));
}

void TstDesignerLists::init()
{
    w = newTestDesigner();
    LabelObject text;
    text.setType(ObjectType::Text);
    text.Left = mm(2);
    text.Top = mm(2);
    text.Width = mm(80);
    text.Height = mm(20);
    text.Cont = QStringLiteral("0{&굴림,20,bius,0}{#이름}");
    showDesign(w, sheet(90, 40), {text});
}

void TstDesignerLists::cleanup()
{
    ListSource::instance().wlCloseDataList();
    TheDesign().Modified = false;
    delete w;
    w = nullptr;
}

void TstDesignerLists::openList(const QString &path)
{
    m_listUi.file = path;
    w->mnu_DBOpen->trigger();
    QCOMPARE(ListSource::instance().DataDBPath, path);
}

void TstDesignerLists::dataViewFollowsTheList()
{
    MessageSink sink;
    QVERIFY(!w->mnu_DataView->isEnabled());
    const QImage names = surface();

    openList(m_listA);
    QVERIFY(w->mnu_DataView->isEnabled());
    w->mnu_DataView->trigger();
    QVERIFY(w->mnu_DataView->isChecked());
    QVERIFY(mergeState().dataView);
    const QImage recordA = surface();
    QVERIFY(recordA != names);

    // Another list: the label shows its record at once, as switching the view off and
    // on again would show it.
    openList(m_listB);
    const QImage recordB = surface();
    QVERIFY(recordB != recordA);
    w->mnu_DataView->trigger();
    w->mnu_DataView->trigger();
    QVERIFY(w->mnu_DataView->isChecked());
    QCOMPARE(surface(), recordB);

    // Closing the list ends the data view: the entry is off as well as disabled, and
    // the fields show their names again instead of "데이타 없음".
    w->mnu_DBClose->trigger();
    QVERIFY(!ListSource::instance().DataUsed);
    QVERIFY(!w->mnu_DataView->isEnabled());
    QVERIFY(!w->mnu_DataView->isChecked());
    QVERIFY(!mergeState().dataView);
    QCOMPARE(surface(), names);
    QCOMPARE(sink.count(), 0);
}

void TstDesignerLists::dataViewEndsWithNewDesign()
{
    MessageSink sink;
    openList(m_listA);
    w->mnu_DataView->trigger();
    QVERIFY(mergeState().dataView);
    w->mnuNew->trigger();
    QVERIFY(!ListSource::instance().DataUsed);
    QVERIFY(!w->mnu_DataView->isChecked());
    QVERIFY(!w->mnu_DataView->isEnabled());
    QVERIFY(!mergeState().dataView);
    QCOMPARE(TheDesign().Objects.size(), 1);
}

void TstDesignerLists::commandsNeedTheirWindows()
{
    openList(m_listA);
    QVERIFY(w->mnu_DBClose->isEnabled());
    // Without the list manager and the field-combine dialog their commands do nothing,
    // so they are off; the data list panel is the designer's own and is on.
    QVERIFY(!w->mnu_DBManage->isEnabled());
    QVERIFY(!w->toolButton(QStringLiteral("keyManage"))->isEnabled());
    QVERIFY(!w->mnu_FieldLink->isEnabled());
    QVERIFY(!w->toolButton(QStringLiteral("keyLink"))->isEnabled());
    QVERIFY(w->mnu_DataList->isEnabled());

    ShownManager manager;
    int combined = 0;
    setListManagerLink(&manager);
    designerDialogs().fieldCombine = [&](QWidget *) {
        ++combined;
    };
    openList(m_listB);
    QVERIFY(w->mnu_DBManage->isEnabled() && w->mnu_FieldLink->isEnabled());
    const int shownByOpening = manager.shown;
    w->toolButton(QStringLiteral("keyManage"))->trigger();
    w->mnu_FieldLink->trigger();
    QCOMPARE(manager.shown, shownByOpening + 1);
    QCOMPARE(combined, 1);
    w->mnu_DBClose->trigger();
    QVERIFY(!w->mnu_DBManage->isEnabled() && !w->mnu_FieldLink->isEnabled());
    setListManagerLink(nullptr);
    designerDialogs() = DesignerDialogs();
}

SOLBIT_ISOLATED_TEST_MAIN(TstDesignerLists)

#include "tst_designerlists.moc"
