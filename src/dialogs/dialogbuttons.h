#pragma once

#include <QString>

class QDialog;
class QPushButton;
class QVBoxLayout;

// The column of 확인 / 취소 buttons at a small dialog's right: 확인 is the default
// button, both carry the object names the tests and the dialog's code look up.
QVBoxLayout *okCancelColumn(QDialog *dialog, QPushButton **ok, QPushButton **cancel,
    const QString &cancelText = QStringLiteral("취소(&C)"));
