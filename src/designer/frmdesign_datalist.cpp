// The data list panel lstSelData at the window's right edge: the linked own list's
// records with their print ticks. A tick writes the record's 인쇄선택; a click shows the
// record on the label. Also the View menu's data entries that drive it.
#include "designer/frmdesign.h"
#include "document/engine/recordset.h"
#include "listdata/listsource.h"
#include "render/fieldmerge.h"
#include "shell/message.h"

#include <QAction>
#include <QGuiApplication>
#include <QListWidget>
#include <QScopedValueRollback>

namespace {

QString dataListQuestion()
{
    return QStringLiteral("레코드 갯수가 500개를 넘었습니다.\n"
                          "많은 데이타를 목록으로 보여주려면 많은 시간이 걸립니다.\n"
                          "목록으로 보시겠습니까?");
}

// The criteria that finds a record by its serial number.
QString serialCriteria(qint64 serial)
{
    return QStringLiteral("일련번호 = ") + QString::number(serial);
}

} // namespace

void frmDesign::setDataView(bool on)
{
    m_dataView = on;
    mnu_DataView->setChecked(on);
    mergeState().dataView = on;
}

void frmDesign::mnu_DataView_Click()
{
    setDataView(!m_dataView);
    wlPaintObj(-1, true);
}

void frmDesign::mnu_DataList_Click()
{
    toggleDataListView();
}

void frmDesign::toggleDataListView()
{
    m_dataListView = !m_dataListView;
    mnu_DataList->setChecked(m_dataListView);
    RefreshDataList();
}

void frmDesign::listLinkChanged(bool linked)
{
    // Without a list there is nothing to show instead of the field names: the data view
    // ends (its entry is disabled now and could not be switched off any more).
    if (!linked && m_dataView)
        setDataView(false);
    if (!linked && m_dataListView)
        toggleDataListView();
    // A panel that is on shows the records of the list linked now (opening a design has
    // filled it already).
    if (linked && m_dataListView && dataListSource() != m_dataListSource)
        RefreshDataList();
    // Placeholders and picture fields read the current record of whatever list is
    // linked now.
    wlPaintObj(-1, true);
}

QString frmDesign::dataListSource() const
{
    const ListSource &list = ListSource::instance();
    if (!list.DataUsed || !list.records())
        return QString();
    return QStringList {list.DataDBPath, list.DataTblName, list.DataFilter, QString::number(list.DBType),
        QString::number(quintptr(list.records()), 16)}
        .join(QLatin1Char('\n'));
}

void frmDesign::hideDataList(bool switchOff)
{
    m_dataListSource.clear();
    if (!lstSelData->isHidden()) {
        lstSelData->hide();
        {
            const QScopedValueRollback<bool> guard(m_propertyGuard, true);
            lstSelData->clear();
        }
        LayoutWorkArea();
    }
    if (switchOff) {
        m_dataListView = false;
        mnu_DataList->setChecked(false);
    }
}

void frmDesign::RefreshDataList()
{
    ListSource &list = ListSource::instance();
    Recordset *records = list.DataUsed ? list.records() : nullptr;
    if (!records) {
        hideDataList(false);
        return;
    }
    const bool hasRecords = !(records->isBOF() && records->isEOF());
    if (!m_dataListView) {
        // The label shows the first record to print: for an own list the first ticked
        // one, else the first.
        if (hasRecords && records->moveFirst() && list.DBType == 0) {
            if (!records->findFirst(QStringLiteral("인쇄선택 = TRUE")) || records->noMatch())
                records->moveFirst();
        }
        hideDataList(true);
        if (m_dataView)
            wlPaintObj(-1, true);
        return;
    }
    // Only the program's own lists carry the print tick the panel shows.
    if (list.DBType != 0) {
        hideDataList(true);
        return;
    }

    std::unique_ptr<Recordset> copy = records->clone();
    if (!copy) {
        hideDataList(true);
        return;
    }
    int count = 0;
    if (copy->moveLast())
        count = copy->recordCount();
    if (count > DataListQuestionLimit
        && showMessage(MessageIcon::Question, QStringLiteral("데이타 목록 보기 확인"), dataListQuestion(),
               MessageButtonSet::YesNo)
            != MessageButton::Yes) {
        hideDataList(true);
        return;
    }
    const bool wasHidden = lstSelData->isHidden();
    lstSelData->show();
    if (wasHidden)
        LayoutWorkArea();
    fillDataList(*copy);
    m_dataListSource = dataListSource();
    wlPaintObj(-1, true);
}

void frmDesign::fillDataList(Recordset &copy)
{
    // The copy reads the records in the engine's blocks; the items are made apart from
    // the widget and handed to it with its drawing held.
    const QScopedValueRollback<bool> guard(m_propertyGuard, true);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    lstSelData->setUpdatesEnabled(false);
    lstSelData->clear();
    const int serialField = copy.fieldIndex(QStringLiteral("일련번호"));
    const int tickField = copy.fieldIndex(QStringLiteral("인쇄선택"));
    const int textField = copy.fieldCount() > 2 ? 2 : -1;
    if (serialField >= 0 && copy.moveFirst()) {
        for (; !copy.isEOF(); copy.moveNext()) {
            if (!copy.hasCurrent())
                continue;
            const QVariant serial = copy.value(serialField);
            if (!serial.isValid())
                continue; // a record that cannot be read is left out
            auto *item = new QListWidgetItem;
            item->setText(textField >= 0 ? copy.value(textField).toString() : QString());
            item->setData(Qt::UserRole, serial.toLongLong());
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(tickField >= 0 && copy.value(tickField).toBool() ? Qt::Checked : Qt::Unchecked);
            lstSelData->addItem(item);
        }
    }
    lstSelData->setUpdatesEnabled(true);
    QGuiApplication::restoreOverrideCursor();
}

void frmDesign::lstSelData_Click(QListWidgetItem *item)
{
    if (m_propertyGuard || !item)
        return;
    Recordset *records = ListSource::instance().records();
    if (!records)
        return;
    const qint64 serial = item->data(Qt::UserRole).toLongLong();
    if (!records->findFirst(serialCriteria(serial)) || records->noMatch())
        return;
    setDataView(true);
    wlPaintObj(-1, true);
}

void frmDesign::lstSelData_ItemCheck(QListWidgetItem *item)
{
    if (m_propertyGuard || !item)
        return;
    const bool ticked = item->checkState() == Qt::Checked;
    const qint64 serial = item->data(Qt::UserRole).toLongLong();
    if (ListSource::instance().setRecordSelected(serial, ticked))
        return;
    // Not stored (the record is gone, or the list cannot keep edits and the user was
    // told): the tick goes back to what the list holds.
    const QScopedValueRollback<bool> guard(m_propertyGuard, true);
    item->setCheckState(ticked ? Qt::Unchecked : Qt::Checked);
}
