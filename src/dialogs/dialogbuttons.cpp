/*
 * Creates the two buttons as children of the dialog and stacks them in a layout that has no parent
 * yet; the caller installs the layout and connects the buttons.
 */
#include "dialogs/dialogbuttons.h"

#include <QDialog>
#include <QPushButton>
#include <QVBoxLayout>

QVBoxLayout *okCancelColumn(QDialog *dialog, QPushButton **ok, QPushButton **cancel, const QString &cancelText)
{
    *ok = new QPushButton(QStringLiteral("확인(&O)"), dialog);
    (*ok)->setObjectName(QStringLiteral("cmdOK"));
    (*ok)->setDefault(true);
    *cancel = new QPushButton(cancelText, dialog);
    (*cancel)->setObjectName(QStringLiteral("cmdCancel"));
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(*ok);
    buttons->addWidget(*cancel);
    buttons->addStretch();
    return buttons;
}
