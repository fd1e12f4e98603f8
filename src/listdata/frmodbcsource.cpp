/*
 * Shows the registered ODBC data sources with their drivers and returns the name of the one
 * chosen. The list is read once, while the dialog is built, and the tree's current item is the
 * only record of the choice. The confirm button is enabled only while there is a current item, and
 * askOdbcDataSourceDialog reads the name after the dialog was accepted.
 */
#include "listdata/frmodbcsource.h"

#include "listdata/odbcsource.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

frmOdbcSource::frmOdbcSource(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOdbcSource"));
    setWindowTitle(QStringLiteral("ODBC 데이타 원본 선택"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *caption = new QLabel(QStringLiteral("목록으로 열 데이타 원본을 고르십시오."), this);
    lstSources = new QTreeWidget(this);
    lstSources->setObjectName(QStringLiteral("lstSources"));
    lstSources->setHeaderLabels({QStringLiteral("데이타 원본"), QStringLiteral("드라이버")});
    lstSources->setRootIsDecorated(false);
    lstSources->setAllColumnsShowFocus(true);
    // Passing the tree as parent both appends the item and hands its ownership to the tree. Column
    // 0 must stay the source name, because chosenSource() returns that text.
    for (const OdbcSource::DataSource &source : OdbcSource::dataSources())
        new QTreeWidgetItem(lstSources, {source.name, source.description});
    lstSources->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    if (lstSources->topLevelItemCount() > 0)
        lstSources->setCurrentItem(lstSources->topLevelItem(0));

    lblNone = new QLabel(
        QStringLiteral("등록된 ODBC 데이타 원본이 없습니다. ODBC 설정(odbc.ini)에 데이타 원본을 먼저 "
                       "등록해 주십시오."),
        this);
    lblNone->setWordWrap(true);
    lblNone->setVisible(lstSources->topLevelItemCount() == 0);

    cmdOK = new QPushButton(QStringLiteral("확인"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("취소"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(lstSources, 1);
    layout->addWidget(lblNone);
    layout->addLayout(buttons);
    resize(420, 300);

    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(lstSources, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(lstSources, &QTreeWidget::currentItemChanged, this, &frmOdbcSource::updateButtons);
    // The first row became current before the signal was connected, and an empty list sends no
    // signal at all, so the button's state has to be set once by hand.
    updateButtons();
}

void frmOdbcSource::updateButtons()
{
    cmdOK->setEnabled(lstSources->currentItem() != nullptr);
}

QString frmOdbcSource::chosenSource() const
{
    const QTreeWidgetItem *item = lstSources->currentItem();
    return item ? item->text(0) : QString();
}

QString askOdbcDataSourceDialog(QWidget *parent)
{
    frmOdbcSource dialog(parent);
    // A row is normally current even on cancel, so the dialog's result has to be checked before
    // the name is read.
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.chosenSource();
}
