#pragma once

#include "listmanager/inputformdesign.h"
#include "listmanager/inputformwidgets.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

class ColorBox;
class frmDataInput;
class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

// Input forms of the user's design in the list manager (own lists only): design mode
// with its frame "입력폼 만들기" in place of "자료관리", saving and deleting designs by
// name in the list database, the design entries of the view menu, and a saved design
// shown as the data-entry form, its boxes editing the current record as the default
// form's boxes do.
class InputFormEditor : public QObject
{
    Q_OBJECT
public:
    explicit InputFormEditor(frmDataInput *window);

    bool designMode() const { return m_designMode; }
    bool designChanged() const { return m_changed; }
    // The design shown in form view; empty = the default form.
    QString currentDesign() const { return m_current; }
    // The names of the saved designs as design mode knows them.
    QStringList designNames() const;

    // What the window asks of it.
    // A list was opened: no design, design mode off.
    void reset();
    // With unsaved changes of design mode: "저장확인" (yes saves, asking the name).
    // False when the user stays (cancel, or a save that did not happen).
    bool askToSaveChanges();
    // Design mode ends; the window shows its view again.
    void leaveDesignMode();
    // Form view: shows the current design when there is one; false for the default form.
    bool showCurrentDesign();
    // The window's form panel is being cleared / the default form is shown.
    void clearShownDesign();
    void defaultFormShown();
    // The menu entries of designs, after the window set its commands.
    void updateCommands();

    // The commands.
    void EnterDesignMode();
    bool LoadDesignForEdit(const QString &name);
    bool SaveInputDesign(const QString &name);
    bool ShowInputDesign(const QString &name);
    bool DeleteInputDesign(const QString &name);
    QString ChooseInputDesign();
    void ListInputDesigns();
    void MarkDesignChanged();
    // "다른 이름으로 저장": asks the name; false when nothing was saved.
    bool saveAs();
    void chooseDesignToEdit();
    void insertField();
    void insertText();
    void insertPicture();
    void insertBackground();
    void deleteItem();
    void chooseDefaultForm();
    void chooseDesign(const QString &name);
    void deleteCurrentDesign();

    // Design mode: the frame and the panel.
    QGroupBox *fraDesign = nullptr;
    QLabel *lblFormName = nullptr;
    QPushButton *cmdChooseDesign = nullptr, *cmdSaveDesign = nullptr;
    QListWidget *lstField = nullptr;
    QPushButton *cmdInsertField = nullptr, *cmdInsertText = nullptr, *cmdInsertPicture = nullptr,
                *cmdInsertBackground = nullptr;
    QComboBox *cboFontName = nullptr, *cboFontSize = nullptr;
    ColorBox *lblColor = nullptr;
    QPushButton *cmdDeleteItem = nullptr, *cmdExitDesign = nullptr;
    InputDesignSurface *picDesignPan = nullptr;
    // "다른 입력형식 선택": five designs by name, then "목록에서 선택.....".
    QList<QAction *> mnuDesigns;

    // The data-entry form of the current design (null for the default form), and its
    // boxes that the window's own list of form boxes does not hold.
    InputFormPanel *shownForm() const { return m_shown; }
    QList<QPlainTextEdit *> memoBoxes;
    QList<InputFormLabel *> fieldPictures;

private:
    void createFrame();
    void createMenuEntries();
    Database *database() const;
    bool ownList() const;
    bool makeEditable();
    void fillFieldList();
    void showSelection();
    void applyFontName();
    void applyFontSize();
    void chooseColor();
    void editText(InputFormLabel *item);
    InputFormItem newLabel(qint16 kind, const QString &text) const;
    QString askText(const QString &prompt, const QString &title, const QString &text, bool *ok) const;
    QString askPictureFile() const;
    LabelPicture askPicture(const QString &title);
    double panelHeight() const;
    void showBoundValues();
    void memoEdited(QPlainTextEdit *box);
    void setDesignName(const QString &text);
    void suspendMenuCommands();

    frmDataInput *w;
    bool m_designMode = false;
    bool m_changed = false;
    QString m_current;
    QList<InputDesignEntry> m_designs;
    QPointer<InputFormPanel> m_shown;
    // Commands of the file, edit and tool menus switched off for design mode (their
    // keys would still reach them in a disabled menu).
    QList<QPointer<QAction>> m_suspended;
    bool m_filling = false;
};
