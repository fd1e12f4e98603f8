#pragma once

#include "designer/defaultfont.h"
#include "designer/designermodel.h"
#include "designer/fieldmergetarget.h"
#include "designer/overlay.h"
#include "designer/rtfinputbox.h"
#include "designer/rtfmarkup.h"
#include "designer/textstyle.h"
#include "document/designerlink.h"
#include "listdata/listlinks.h"

#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QMainWindow>

#include <array>
#include <memory>

class ColorBox;
class QActionGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class Recordset;
class QScrollBar;
class QTextEdit;
class QToolBar;
class RecentFilesMenu;
class DesignRuler;
class DesignShadow;
class DesignWorkArea;
class SelectionHandle;

// The designer: the program's main window. One label of the design's sheet at the
// zoom, white on a grey surround with a drop shadow, rulers in millimetres, scroll
// bars, tool bars and a status bar; objects are drawn, selected, moved and resized
// with the mouse and the keys. Its parts live in files by area: the view and layout
// (frmdesign_view.cpp), the object tools and the mouse (frmdesign_tools.cpp), the edit
// commands (frmdesign_edit.cpp), the menus, tool bars and file commands
// (frmdesign_menus.cpp), start-up and closing (frmdesign.cpp).
class frmDesign : public QMainWindow, public DesignerLink, public ListDesignerView, public FieldMergeTarget
{
    Q_OBJECT
public:
    explicit frmDesign(QWidget *parent = nullptr);
    ~frmDesign() override;

    // The load steps with their splash texts: the view, the tool bars, the last design;
    // the window is shown and the splash closed at the end.
    void Form_Load();

    // A design handed over by a second start: the window comes forward, asks about
    // unsaved work as Open does, and opens it.
    void openDesignFromOutside(const QString &path);

    // --- Called by other parts.
    void ClearDesign() override;
    void SetDesign() override;
    void wlPaintObj(int vIndex, bool IsCls) override { wlPaintObj(vIndex, IsCls, false); }
    // NotDraw: no object is drawn, only the overlay and the handles are refreshed.
    void wlPaintObj(int vIndex, bool IsCls, bool NotDraw);
    void RefreshDataList() override;
    void EndRtfInput() override;
    void setLabelStyleText(const QString &sheetName) override;
    void setListCommandsEnabled(bool enabled) override;
    void setDBNameText(const QString &text) override;
    bool isDataListViewOn() const override { return m_dataListView; }
    void toggleDataListView() override;
    void listLinkChanged(bool linked) override;
    // kind 0: string table entry value; 1: value itself; else empty.
    void ShowHelpText(int kind, const QVariant &value);

    // --- Text editing: the editor rtfInput over a text object, the font bar tbFont.
    // Opens the editor on the current text object.
    void BeginRtfInput();
    // The object the open editor writes to (-1 when closed).
    int EditIndex() const { return m_editIndex; }
    // The editor's content as markup; its insertion format as a header.
    QString RichToMarkup() const;
    QString FormatHeader() const;
    // The font bar's values applied to the whole current object (editor closed).
    void wlConvText(int mask);
    // The font bar's values applied to the editor's selection (editor open).
    void ApplyRtfFormat(int mask, qint32 color = 0);
    // The font bar shows the format of the editor's selection.
    void SyncFontBar();
    void EditSerialPlaceholder();
    void InsertSerialNumber();
    void InsertDateTime();
    // A list field placeholder: at the end of the editor's selection, or after the
    // current text object's text when the editor is closed.
    void InsertFieldPlaceholder(const QString &field) { mergeField(field, false); }
    // The field-merge window's inserts.
    bool canMergeFields() const override;
    bool mergeField(const QString &name, bool lineBreakAfter) override;
    bool mergeSeparator(Separator separator) override;
    bool editorOpen() const { return rtfInput && !rtfInput->isHidden(); }
    // The text property dialog on page 0 alignment, 1 rotation, 2 font.
    void mnu_rtfFont_Click(int index);
    void cboFontName_Click();
    void cboFontSize_Click();
    void keyColor_Click();
    void keyRotate_Click();
    // A font bar button's value: 1 pressed, 0 released, 2 mixed.
    int fontButtonValue(const QString &key) const;
    void setFontButtonValue(const QString &key, int value);
    // While set, the editor's next loss of focus keeps editing open.
    bool suppressFlag() const { return m_suppressEndEdit; }
    void setSuppressFlag(bool on) { m_suppressEndEdit = on; }

    // --- View.
    void LayoutWorkArea();
    void ApplyZoom();
    // Enter in the zoom box.
    void cboReduce_Enter();
    // The zoom picker of the View menu.
    void mnu_Reduce_Click();
    void mnu_GuideLine_Click();
    void mnu_Region_Click();
    void mnu_Ruler_Click();
    void mnuSetDFont_Click();
    // Applies the default font to the text editor (name, size x zoom, style, colour).
    void applyEditorFont();

    // --- Objects.
    DesignerModel &model() { return m_model; }
    const DesignerModel &model() const { return m_model; }
    int wlCurObj() const { return m_model.wlCurObj; }
    bool multiSelect() const { return m_model.MultiSelect; }
    // Chooses a tool of tbObject: 0 pointer, 1 … 7 an object type to draw.
    void setCurrentTool(int tool);
    int currentTool() const { return m_currentTool; }
    int mouseMode() const { return m_mouseMode; }
    bool designLocked() const;
    void mnu_Obj_Click(int index);
    void SetZOrder(bool front);
    void mnu_Info_Click();
    void PlaceHandles();
    // The property band for the current selection: the font bar for text, the picture,
    // barcode or shape bar for the others, filled with the object's values.
    void ShowPropertyBar();
    void HidePropertyBars();
    // Fills the bars' lists (barcode types, fonts and sizes, line widths).
    void InitPropertyTools();
    // Raised while a bar or the data list is being filled: their controls change nothing.
    bool propertyGuard() const { return m_propertyGuard; }

    // --- The data list panel and the data view.
    // More records than this are listed only when the user agrees.
    static constexpr int DataListQuestionLimit = 500;
    bool isDataViewOn() const { return m_dataView; }
    void mnu_DataView_Click();
    void mnu_DataList_Click();

    // --- Edit commands.
    void mnu_Undo_Click();
    void mnu_Cut_Click();
    void mnu_Copy_Click();
    void mnu_Paste_Click();
    void mnu_Delete_Click();
    void mnu_SelAll_Click();
    void SelectNextObject(bool next);
    void UpdateEditMenus(int mask);
    void ScrollIntoView();

    // Whether a label sheet has been chosen: until then the commands that work on a
    // design are disabled.
    bool hasDesign() const;
    void updateDesignCommands();
    // "개체편집..." and the Format entries follow the current object.
    void updateObjectCommands();
    bool objectDialogReady(const LabelObject &object) const;

    // --- File commands.
    void mnuNew_Click();
    void mnuOpen_Click();
    void mnuSave_Click();
    void mnuSaveAs_Click();
    void mnuPrint_Click();
    void mnuPreView_Click();
    void mnuRecentFiles_Click(int index);
    void openDesignPath(const QString &path);

    // --- The view's values.
    float viewScale() const;
    // Twips per screen pixel (15 on a 96-dpi screen).
    double twipsPerPixel() const;
    // The work area's size in twips at the zoom.
    QSizeF workAreaTwips() const;
    // The label's picture as drawn (without overlay and handles).
    const QImage &labelPicture() const { return m_picture; }
    const Overlay &currentOverlay() const { return m_overlay; }
    OverlayOptions overlayOptions() const;
    // The rubber band or the outline being dragged.
    const OverlayDrag &drag() const { return m_drag; }

    // --- Controls, by the names the program gives them.
    QToolBar *tbGeneric = nullptr;
    QToolBar *tbProperty = nullptr; // the second band of the top rebar
    QLabel *lblPropertyCaption = nullptr;
    QToolBar *tbObject = nullptr;
    QComboBox *cboReduce = nullptr;
    QFrame *picBorder = nullptr;
    QWidget *picSurround = nullptr; // the inside of picBorder
    DesignWorkArea *picWork = nullptr;
    DesignShadow *shpShadow = nullptr;
    DesignRuler *picHRuler = nullptr;
    DesignRuler *picVRuler = nullptr;
    QScrollBar *hscBorder = nullptr;
    QScrollBar *vscBorder = nullptr;
    QLabel *keyHelperSay = nullptr;
    QLabel *keyDBName = nullptr;
    QLabel *keyLabelStyle = nullptr;
    QListWidget *lstSelData = nullptr; // item data: the record's 일련번호
    RtfInputBox *rtfInput = nullptr;
    QToolBar *tbFont = nullptr;
    QComboBox *cboFontName = nullptr;
    QComboBox *cboFontSize = nullptr;
    // The picture bar.
    QWidget *fraPicture = nullptr;
    QComboBox *cboPicAttrib = nullptr;
    QPushButton *cmdTbGetPic = nullptr;
    // The barcode bar.
    QWidget *fraBarcode = nullptr;
    QComboBox *cboStyle = nullptr;
    QCheckBox *chkPrintText = nullptr;
    QCheckBox *chkBCProp = nullptr;
    QCheckBox *chkBCProp2 = nullptr;
    QComboBox *cboBcdFont = nullptr;
    QComboBox *cboBcdFontSize = nullptr;
    QLabel *lblBCProp = nullptr;
    // The shape bar.
    QWidget *fraShape = nullptr;
    QComboBox *cboShapeStyle = nullptr;
    QComboBox *cboLineWidth = nullptr;
    QLabel *lblRoundRadius = nullptr;
    QLineEdit *txtRoundRadius = nullptr;
    QLabel *lblColorCaption1 = nullptr;
    ColorBox *lblColor1 = nullptr; // ColorF
    QCheckBox *chkShpFil = nullptr;
    ColorBox *lblColor2 = nullptr; // ColorB
    // The scratch style holder (colour for a whole object, the text dialog's values).
    TextStyleHolder picTemp;
    std::array<SelectionHandle *, 8> lblHndl {};

    // Menus.
    QAction *mnuNew = nullptr, *mnuOpen = nullptr, *mnuSave = nullptr, *mnuSaveAs = nullptr;
    QAction *mnuPrint = nullptr, *mnuPreView = nullptr, *mnuExit = nullptr;
    RecentFilesMenu *recentFiles = nullptr;
    QAction *mnu_Undo = nullptr, *mnu_Cut = nullptr, *mnu_Copy = nullptr, *mnu_Paste = nullptr;
    QAction *mnu_Delete = nullptr, *mnu_SelAll = nullptr, *mnu_SelNext = nullptr, *mnu_SelPrev = nullptr;
    std::array<QAction *, 2> mnu_ZOrder {};
    QAction *mnu_GuideLine = nullptr, *mnu_Region = nullptr, *mnu_Ruler = nullptr;
    QAction *mnu_Reduce = nullptr, *mnuSetDFont = nullptr;
    QAction *mnu_DataView = nullptr, *mnu_DataList = nullptr;
    QAction *mnu_DBNew = nullptr, *mnu_DBOpen = nullptr, *mnu_DBOdbc = nullptr, *mnu_DBClose = nullptr;
    QAction *mnu_DBManage = nullptr, *mnu_FieldLink = nullptr;
    std::array<QAction *, 10> mnu_Obj {}; // 1 … 9
    std::array<QAction *, 3> mnu_rtfFont {}; // 정렬, 회전, 글꼴
    QAction *mnu_Info = nullptr, *mnu_Lock = nullptr;
    QMenu *mnu_Popup = nullptr;
    QAction *pop_Delete = nullptr, *pop_Edit = nullptr, *pop_Sep2 = nullptr;
    std::array<QAction *, 4> pop_Tag {};

    // A button of a tool bar by its key ("keyNew", "keyPointer" …).
    QAction *toolButton(const QString &key) const { return m_buttons.value(key); }

    // The default text font.
    DefaultTextFont wlDefaultFont;

    // Arrow-key repeats and automatic scrolling come at most every this many ms.
    void setStepPacing(int milliseconds) { m_pacingMs = milliseconds; }

    // --- Mouse and keys of the work area and the handles (their widgets call these).
    void picWork_MouseDown(QMouseEvent *event);
    void picWork_MouseMove(QMouseEvent *event);
    void picWork_MouseUp(QMouseEvent *event);
    void picWork_DblClick(QMouseEvent *event);
    bool picWork_KeyDown(QKeyEvent *event);
    void picBorder_MouseDown(QMouseEvent *event);
    void lblHndl_MouseDown(int index, QMouseEvent *event);
    void lblHndl_MouseMove(int index, QMouseEvent *event);
    void lblHndl_MouseUp(int index, QMouseEvent *event);

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Construction by area.
    void createSurface();
    void createMenus();
    void createToolBars();
    void createStatusBar();
    void createPopup();
    void createFontBar();
    void createTextPopup();
    void createPropertyBars();

    // Property bars.
    bool propertyBarShown(const QWidget *bar) const;
    void showPropertyBarWidget(QWidget *bar);
    // The current object when a bar's control may change it: not while the guard is
    // up, not in a multi-selection, and only an object of the bar's kind.
    LabelObject *propertyTarget(ObjectType type);
    LabelObject *shapeTarget();
    void cboPicAttrib_Click();
    void cmdTbGetPic_Click();
    void cboStyle_Click();
    void barcodeOption_Click();
    void cboBcdFont_Click();
    void cboBcdFontSize_Click();
    void cboShapeStyle_Click();
    void cboLineWidth_Click();
    void shapeColor_Click(ColorBox *box);
    void txtRoundRadius_Change();
    void txtRoundRadius_Validate();

    // Data list.
    void setDataView(bool on);
    void hideDataList(bool switchOff);
    void fillDataList(Recordset &copy);
    // What the panel was filled from (the link and its record set).
    QString dataListSource() const;
    void lstSelData_Click(QListWidgetItem *item);
    void lstSelData_ItemCheck(QListWidgetItem *item);

    // View.
    void hscBorder_Change(int value);
    void vscBorder_Change(int value);
    void redrawRulers();
    void layoutStatusBar();
    void refreshOverlay();
    void updateShadowShape();
    void ensurePictureSize();

    // Objects.
    QPointF unscaledPoint(const QPointF &widgetPos) const;
    void CreateObject(bool openEditor);
    qint64 AutoScroll(const QPointF &point);
    void ShowObjectPopup(const QPoint &globalPos);
    void pop_Tag_Click(int index);
    void EditObject();
    void returnToPointer();

    // Text editing.
    void placeRtfInput();
    void rtfInput_FocusOut();
    // The closed editor: empty, in the default font, left-aligned.
    void emptyHiddenEditor();
    void fontButton_Click(const QString &key);
    void keyVert_Click(int value);
    FontBarValues fontBarValues() const;
    QTextCharFormat defaultEditorFormat() const;
    void insertTextObject(const QString &markup);
    // Text at the end of the editor's selection, or markup appended to the current text
    // object's text; false when neither can take it.
    bool mergeMarkup(const QString &editorText, const QString &markup);
    void syncFontBarWithObject();
    // Style button values (0, 1, 2) and the vertical alignment of the current object.
    void setStyleButtons(int bold, int italic, int underline, int strikeOut);
    void showVerticalAlignment();
    // The current text object's markup with the font bar values applied (no repaint).
    void convertCurrentText(int mask, const FontBarValues &values);

    // Start-up and closing.
    void openStartDesign();
    void unloadWindow();

    DesignerModel m_model;
    QPoint m_centre; // where the unscrolled label sits in the surround, pixels
    QImage m_picture;
    Overlay m_overlay;
    OverlayDrag m_drag;
    bool m_dataView = false;
    bool m_dataListView = false;
    bool m_laidOut = false;
    bool m_propertyGuard = false;
    bool m_destroying = false;
    QHash<const QWidget *, QAction *> m_barActions;
    QString m_roundRadiusBefore; // the corner ratio before the typing
    bool m_checkingRadius = false;
    QString m_dataListSource;
    bool m_unloaded = false;

    QHash<QString, QAction *> m_buttons;
    QActionGroup *m_toolGroup = nullptr;
    int m_currentTool = 0;
    int m_mouseMode = 0; // 0 idle, 1 drawing, 2 moving, 3 idle or rubber band, 4 resizing
    QPointF m_p0; // press point, unscaled twips
    QPointF m_p1; // current point
    Qt::MouseButton m_pressButton = Qt::NoButton;
    int m_editCandidate = -1;
    int m_handleIndex = -1;
    QPoint m_grabOffset; // inside the handle, pixels
    QRectF m_resizeRect; // scaled twips
    int m_pacingMs = 100;
    QElapsedTimer m_lastAutoScroll;
    QElapsedTimer m_lastKeyStep;

    int m_editIndex = -1;
    bool m_suppressEndEdit = true;
    bool m_loadingEditor = false;
    QMenu *mnu_rtfPopup = nullptr;
};
