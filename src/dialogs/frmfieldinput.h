#pragma once

#include <QDialog>
#include <QPointer>
#include <QStringList>

#include <array>

class FieldMergeTarget;
class QCheckBox;
class QListWidget;
class QPushButton;

// "필드 결합": the tool window beside the designer that puts list fields into the text
// being written. It stays above the other windows without taking the focus from the
// editor, and closes itself when the designer is in no state to take a field.
class frmFieldInput : public QDialog
{
    Q_OBJECT
public:
    frmFieldInput(FieldMergeTarget *target, const QStringList &fields, QWidget *parent = nullptr);

    // "추가", a double click or Enter: the chosen field.
    void cmdAdd_Click();
    // The three separator buttons.
    void insertSeparator(int which);

    QListWidget *lstField = nullptr;
    QCheckBox *chkAutoLine = nullptr;
    QPushButton *cmdAdd = nullptr;
    std::array<QPushButton *, 3> cmdSeparator {};
    QPushButton *cmdClose = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The state message; the window hides first and closes after.
    void refuse();

    FieldMergeTarget *m_target;
};

// The one field-merge window of the designer, opened (or raised) over parent with the
// linked list's fields. parent must be the designer (a FieldMergeTarget).
void ShowFieldInput(QWidget *parent);

// The window while it is open, else null.
frmFieldInput *fieldInputWindow();

// Connects the window to the designer's "필드 결합" command.
void installFieldInput();
