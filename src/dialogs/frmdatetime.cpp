/*
 * Lists the current moment in each available format and returns the one picked as text. fill() and
 * cmdOK_Click() both read m_clock and dateTimeFormats(), and a list row doubles as the index into
 * those formats, so the list must keep their order.
 */
#include "dialogs/frmdatetime.h"
#include "dialogs/dialogbuttons.h"

#include "dialogs/datetimeformats.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

frmDateTime::frmDateTime(QWidget *parent)
    : QDialog(parent), m_clock([] { return QDateTime::currentDateTime(); })
{
    setObjectName(QStringLiteral("frmDateTime"));
    setWindowTitle(QStringLiteral("날짜/시간 입력"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    lstDateTime = new QListWidget(this);
    lstDateTime->setObjectName(QStringLiteral("lstDateTime"));
    QVBoxLayout *buttons = okCancelColumn(this, &cmdOK, &cmdCancel);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(lstDateTime, 1);
    layout->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, &frmDateTime::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // A double click chooses the entry as "확인" does.
    connect(lstDateTime, &QListWidget::itemDoubleClicked, this, &frmDateTime::cmdOK_Click);

    // The first fill has no row to restore, so the first entry is selected afterwards; the size
    // hints below also need the items in place.
    fill();
    lstDateTime->setCurrentRow(0);
    const int width = lstDateTime->sizeHintForColumn(0) + 2 * lstDateTime->frameWidth() + 24;
    lstDateTime->setMinimumWidth(width);
    lstDateTime->setMinimumHeight(
        lstDateTime->sizeHintForRow(0) * lstDateTime->count() + 2 * lstDateTime->frameWidth() + 4);
}

// The clock must hold a callable, since fill() calls it at once.
void frmDateTime::setClock(std::function<QDateTime()> clock)
{
    m_clock = std::move(clock);
    fill();
}

void frmDateTime::fill()
{
    // Read before clear(), which drops the current row.
    const int row = lstDateTime->currentRow();
    const QDateTime now = m_clock();
    const DateTimeNames names = DateTimeNames::korean();
    lstDateTime->clear();
    for (const QString &format : dateTimeFormats())
        lstDateTime->addItem(formatDateTime(now, format, names));
    lstDateTime->setCurrentRow(row);
}

void frmDateTime::cmdOK_Click()
{
    const int row = lstDateTime->currentRow();
    const QStringList formats = dateTimeFormats();
    // The clock is read again here, so the result can be later than the text shown in the list.
    // Without a valid row the dialog still accepts, with an empty result.
    m_result = row >= 0 && row < formats.size()
        ? formatDateTime(m_clock(), formats[row], DateTimeNames::korean())
        : QString();
    accept();
}

QString wlGetDateTime(QWidget *parent)
{
    frmDateTime dialog(parent);
    // This result() is the class's own text, which hides the integer QDialog::result().
    return dialog.exec() == QDialog::Accepted ? dialog.result() : QString();
}
