/*
 * Lets the user build the ordered field list of a new list database, then creates that database.
 * Each successful edit changes m_fields first and then redraws lstField from it, so a row number
 * in the list is also the position of its entry. The confirm button passes the entries to
 * ListSource and keeps the outcome in m_created, which CreateDB returns. installNewListDialogs
 * puts the file question and CreateDB into newListUi() for the new-list command.
 */
#include "listdata/frmcreatedata.h"

#include "document/designfiledialogs.h"
#include "shell/activemainwindow.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// The path is only stored and shown here; cmdOK_Click is what uses it to create the database.
frmCreateData::frmCreateData(const QString &path, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint), m_path(path)
{
    setObjectName(QStringLiteral("frmCreateData"));
    setWindowTitle(QStringLiteral("필드 만들기"));

    auto *where = new QLabel(QStringLiteral("DB 파일 위치 :"), this);
    lblPath = new QLabel(path, this);
    lblPath->setObjectName(QStringLiteral("lblPath"));
    lblPath->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblPath->setWordWrap(true);

    lstField = new QListWidget(this);
    lstField->setObjectName(QStringLiteral("lstField"));
    txtField = new QLineEdit(this);
    txtField->setObjectName(QStringLiteral("txtField"));
    cmdAdd = new QPushButton(QStringLiteral("추가(&A)"), this);
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    cmdAdd->setDefault(true);
    cmdAdd->setAutoDefault(true);
    // The type choice stays on its first entry (text): every field is text.
    cboType = new QComboBox(this);
    cboType->setObjectName(QStringLiteral("cboType"));
    const QStringList names = NewListFields::typeNames();
    const QList<int> codes = NewListFields::typeCodes();
    // Names and codes are paired by position, so typeCodes() must have at least as many entries as
    // typeNames(). The code is kept as item data, which cmdAdd_Click reads back.
    for (int i = 0; i < names.size(); ++i)
        cboType->addItem(names.at(i), codes.at(i));
    cboType->setCurrentIndex(0);
    cboType->setVisible(false);

    auto *order = new QGroupBox(QStringLiteral("필드 순서 변경"), this);
    cmdUp = new QPushButton(QStringLiteral("위로  ▲"), order);
    cmdUp->setObjectName(QStringLiteral("cmdUp"));
    cmdDown = new QPushButton(QStringLiteral("아래로▼"), order);
    cmdDown->setObjectName(QStringLiteral("cmdDown"));
    auto *orderLayout = new QVBoxLayout(order);
    orderLayout->addWidget(cmdUp);
    orderLayout->addWidget(cmdDown);
    cmdDelete = new QPushButton(QStringLiteral("삭제(&D)"), this);
    cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    cmdOK = new QPushButton(QStringLiteral("확인"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("취소"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Without autoDefault these buttons do not take over Enter when they have the focus. The key
    // still goes to the default button cmdAdd, so entering a run of names with Enter cannot close
    // the dialog.
    for (QPushButton *b : {cmdUp, cmdDown, cmdDelete, cmdOK, cmdCancel})
        b->setAutoDefault(false);
    auto *hint = new QLabel(QStringLiteral("필드 이름을 입력한 뒤 [추가] 단추나 [Enter]를 누르세요."), this);
    hint->setWordWrap(true);

    auto *right = new QVBoxLayout;
    right->addWidget(txtField);
    right->addWidget(cmdAdd);
    right->addSpacing(8);
    right->addWidget(order);
    right->addWidget(cmdDelete);
    right->addStretch(1);
    right->addWidget(cmdOK);
    right->addWidget(cmdCancel);
    auto *top = new QHBoxLayout;
    top->addWidget(where);
    top->addWidget(lblPath, 1);
    auto *middle = new QHBoxLayout;
    middle->addWidget(lstField, 1);
    middle->addLayout(right);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle, 1);
    layout->addWidget(hint);
    // A small window of a fixed size.
    setFixedSize(QSize(420, 330).expandedTo(sizeHint()));

    connect(cmdAdd, &QPushButton::clicked, this, &frmCreateData::cmdAdd_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmCreateData::cmdDelete_Click);
    connect(cmdUp, &QPushButton::clicked, this, &frmCreateData::cmdUp_Click);
    connect(cmdDown, &QPushButton::clicked, this, &frmCreateData::cmdDown_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmCreateData::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    txtField->setFocus();
}

// Rebuilds the whole list from m_fields. Clearing drops the current row, so the caller says which
// one to select afterwards; a number outside the list, such as -1, selects nothing.
void frmCreateData::refill(int selected)
{
    lstField->clear();
    lstField->addItems(m_fields.names());
    for (int i = 0; i < lstField->count(); ++i)
        lstField->item(i)->setData(Qt::UserRole, m_fields.entries().at(i).type);
    if (selected >= 0 && selected < lstField->count())
        lstField->setCurrentRow(selected);
}

void frmCreateData::cmdAdd_Click()
{
    const QString typed = txtField->text();
    const int type = cboType->currentIndex() >= 0 ? cboType->currentData().toInt() : 10;
    // Only an added name empties the box. A refused or already present one stays there to be
    // corrected, with the focus back in the box.
    switch (m_fields.add(typed, type)) {
    case NewListFields::Added::Nothing:
        return;
    case NewListFields::Added::Added:
        // The current row is read before refill clears the list, so the selection keeps its row
        // number.
        refill(lstField->currentRow());
        txtField->clear();
        break;
    case NewListFields::Added::Refused:
    case NewListFields::Added::AlreadyThere:
        break;
    }
    txtField->setFocus();
}

void frmCreateData::cmdDelete_Click()
{
    const int row = lstField->currentRow();
    // The selection keeps its number or falls back to the new last row. Deleting row 2 (counted
    // from 0) of three leaves two, and min(2, 1) selects row 1; deleting the only row gives min(0,
    // -1) = -1, which selects nothing.
    if (m_fields.remove(row))
        refill(qMin(row, int(m_fields.entries().size()) - 1));
}

void frmCreateData::cmdUp_Click()
{
    const int row = lstField->currentRow();
    if (m_fields.moveUp(row))
        refill(row - 1);
}

void frmCreateData::cmdDown_Click()
{
    const int row = lstField->currentRow();
    if (m_fields.moveDown(row))
        refill(row + 1);
}

void frmCreateData::cmdOK_Click()
{
    // A failed creation closes the dialog as well, through reject(), so the fields cannot be
    // changed for a second try.
    m_created = ListSource::instance().CreateListDatabase(m_path, m_fields.entries());
    if (m_created)
        accept();
    else
        reject();
}

bool CreateDB(QWidget *parent)
{
    const QString path = wlGetNewDataFileName();
    if (path.isEmpty())
        return false;
    frmCreateData dialog(path, parent);
    // The result of exec() is not needed, since created() is true only after a successful
    // creation.
    dialog.exec();
    return dialog.created();
}

void installNewListDialogs()
{
    newListUi().askNewFile = [](const ListSourceUi::FileRequest &request) {
        QFileDialog dialog(ActiveMainWindow(), request.title, request.folder);
        dialog.setObjectName(QStringLiteral("newListFileDialog"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The overwrite question is the program's own.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
        dialog.setNameFilters(qtNameFilters(request.filter));
        dialog.setDefaultSuffix(request.defaultExtension);
        // An empty string tells the caller that no file was chosen.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    };
    newListUi().CreateDB = [] {
        // The main window is looked up at each call, so the dialog gets the parent that is current
        // then, not the one at installation.
        return CreateDB(ActiveMainWindow());
    };
}
