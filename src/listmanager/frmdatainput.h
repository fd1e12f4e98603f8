#pragma once

#include "listmanager/frmfind.h"
#include "listmanager/listmanagersession.h"
#include "postal/zipwiz.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>

class InputFormEditor;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class RecordGrid;
class frmPrintSheet;
class RecordTableModel;
class UpDownControl;

// "목록 관리": the window in which the user edits the linked list, record by record in
// an input form or all at once in a grid. Its record set, the record being edited and
// the commands live in a ListManagerSession; this class lays them out, binds the
// controls and turns clicks and keys into commands. Parts of the class live in files by
// area: views and the input form, record and field commands, the postal-code lookup.
class frmDataInput : public QMainWindow
{
    Q_OBJECT
public:
    explicit frmDataInput(QWidget *parent = nullptr);
    ~frmDataInput() override;

    // Opening: the view from the setting, the record set, the bindings, the view. Runs
    // again when the window is reused for another list.
    void Form_Load();
    // Closing: the edit is saved (a failure is asked about), the record set goes to the
    // list source, the view is stored. False when the user chose to stay.
    bool Form_Unload();
    bool isLoaded() const { return m_loaded; }

    // The view: true = list (grid), false = input form. Setting it does not rebuild.
    bool mblnModeBrowse = false;
    void RefreshInputView();
    void BuildDefaultForm();
    void ClearInputPanel();

    // Commands of the frame "자료관리" and the menus.
    void NewRecord();
    void CopyRecord();
    void DeleteRecord();
    void SetAllPrintSelection(bool selected);
    void AddListField();
    void DeleteListField();
    bool fieldsMayChange(const QString &title);
    void ChooseZipField();
    void ChooseGridFields();
    void ChooseGridFont();
    // "찾기(&F)": the find window beside this one; "레코드 선택(&S)": the record selection.
    void showFind();
    void ApplyRecordFilter();
    frmFind *findWindow() const { return m_find; }
    // "내보내기": the records as the window shows them into a new file.
    void wlSaveAsDataFile();
    // Ctrl+M / F3 in a form box or a grid cell.
    void LookUpPostalCode();
    // The postal-code tools: the batch fill, the postal-code book, and the conversion
    // of the list's postal codes into full-width characters.
    void BatchPostalCodes();
    void ShowPostalBook();
    void mnuToolNumToWide();
    void showListView();
    void showFormView();
    // "리스트 인쇄": the list printing dialog (not modal; raised when already open).
    void ShowListPrint();
    frmPrintSheet *printSheet() const;
    // The position caption rests while list printing moves the record set; resuming
    // shows the record where it stands then.
    void setPositionCaptionSuspended(bool suspended);

    ListManagerSession &session() { return m_session; }
    // Input forms of the user's design (own lists).
    InputFormEditor *inputForms() const { return m_forms; }
    RecordTableModel *model() const { return m_model; }

    // The postal-code field (a field name; empty when none is chosen).
    QString zipField() const { return m_zipField; }

    // Controls, by their names.
    RecordGrid *dbgBrowse = nullptr;
    QScrollArea *picInputBg = nullptr;
    QWidget *picInputPan = nullptr;
    QStackedWidget *viewStack = nullptr;
    QGroupBox *fraData = nullptr;
    QLabel *Data1Caption = nullptr;
    QToolButton *Data1First = nullptr, *Data1Previous = nullptr, *Data1Next = nullptr, *Data1Last = nullptr;
    QCheckBox *chkPrint = nullptr;
    QLineEdit *txtPrintCount = nullptr;
    UpDownControl *updPrintCount = nullptr;
    QPushButton *cmdNew = nullptr, *cmdCopy = nullptr, *cmdDelete = nullptr, *cmdFind = nullptr;
    QComboBox *cboSort = nullptr;
    QPushButton *chkDesc = nullptr;
    QPushButton *cmdSelect = nullptr, *cmdAllPrint = nullptr, *cmdAllCancel = nullptr;
    QPushButton *cmdAddField = nullptr, *cmdDelField = nullptr, *cmdListPrint = nullptr, *cmdExit = nullptr;
    QPushButton *cmdZip = nullptr;
    QPushButton *lblZip = nullptr;
    QLabel *lblReadOnly = nullptr;
    // The default form: one label and one text box per field, in form order.
    QList<QLabel *> formLabels;
    QList<QLineEdit *> formBoxes;

    // Menus.
    QMenu *mnuFile = nullptr, *mnuEdit = nullptr, *mnuView = nullptr, *mnuTools = nullptr;
    QMenu *mnuOtherForm = nullptr;
    QAction *mnuNewList = nullptr, *mnuOpenList = nullptr, *mnuOdbc = nullptr, *mnuExport = nullptr;
    QAction *mnuListPrint = nullptr, *mnuExit = nullptr;
    QAction *mnuNewRecord = nullptr, *mnuCopyRecord = nullptr, *mnuDeleteRecord = nullptr, *mnuFind = nullptr;
    QAction *mnuAddField = nullptr, *mnuDeleteField = nullptr;
    QAction *mnuListView = nullptr, *mnuFormView = nullptr, *mnuGridFields = nullptr, *mnuGridFont = nullptr;
    QAction *mnuDesign = nullptr, *mnuDefaultForm = nullptr, *mnuClearForm = nullptr;
    QAction *mnuSelect = nullptr, *mnuZipBatch = nullptr, *mnuZipBook = nullptr, *mnuZipFullWidth = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    friend class InputFormEditor;
    void createMenus();
    void createFrame();
    QWidget *createBottomStrip();
    void bindRecordControls();
    void showRecord();
    void showCaption();
    void updateCommands();
    void refillSortList();
    void rebuildGridColumns();
    void selectGridRow();
    void gridRowChanged(int row);
    void refuseEdits();
    void formBoxEdited(int row, const QString &text);
    void printSelectionClicked(bool checked);
    void printCountEdited(const QString &text);
    void sortChosen();
    void openList(const QString &source);
    bool saveBeforeLeaving();
    void setZipFieldByName(const QString &name);
    QWidget *lookupTarget(QString *field) const;
    QString chosenZipField() const;
    bool prepareListWideChange();
    void showAfterListWideChange(int position);

    ListManagerSession m_session;
    RecordTableModel *m_model = nullptr;
    InputFormEditor *m_forms = nullptr;
    ZipWiz wlZipWiz;
    QString m_zipField;
    bool m_loaded = false;
    bool m_showing = false; // filling controls from the record, not the user typing
    bool m_readOnly = false;
    QPointer<frmFind> m_find;
    bool m_captionSuspended = false;
    QPointer<frmPrintSheet> m_printSheet;
};

// Registers the list manager: the start window of "/Data", the window the list data
// opens and closes (wlShowDataInput), and the new-list command.
void installListManager();

// The list manager window while one exists, else null.
frmDataInput *listManagerWindow();
