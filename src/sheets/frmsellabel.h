#pragma once

#include "document/labelsheet.h"
#include "sheets/presetcatalog.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class SheetPreviewBox;

// "라벨용지 선택": the label sheet catalog. Lists the presets of WL.MDB by category,
// shows a preset's paper and label data and a picture of the sheet, and hands the
// chosen sheet to the design on confirmation.
class frmSelLabel : public QDialog
{
    Q_OBJECT
public:
    explicit frmSelLabel(QWidget *parent = nullptr);
    ~frmSelLabel() override;

    // What loading the dialog does: setPSet, then preSetting.
    void load();

    void setPSet();
    void ListPresets(bool all);
    void ApplyPreset(bool landscape);
    void preSetting();

    bool confirmed() const { return m_result; }
    const LabelSheet &workingSheet() const { return m_sheet; }

    QComboBox *cboStyle = nullptr;
    QListWidget *lstPset = nullptr;
    SheetPreviewBox *picLabel = nullptr;
    QComboBox *cboDirect = nullptr;
    QComboBox *cboType = nullptr;
    QLineEdit *txtPageWidth = nullptr;
    QLineEdit *txtPageHeight = nullptr;
    QLineEdit *txtTopMargin = nullptr;
    QLineEdit *txtLeftMargin = nullptr;
    QLineEdit *txtCols = nullptr;
    QLineEdit *txtRows = nullptr;
    QLineEdit *txtWidth = nullptr;
    QLineEdit *txtHeight = nullptr;
    QLineEdit *txtVPitch = nullptr;
    QLineEdit *txtHPitch = nullptr;
    QLineEdit *txtShape = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void cboStyle_Click(int index);
    void lstPset_Click(int row);
    void cboDirect_Click(int index);
    void cmdOK_Click();
    void drawPreview();

    PresetCatalog m_catalog;
    LabelSheet m_sheet;
    LabelSheet m_designSheet; // the design's sheet when the dialog opened
    bool m_guard = false; // raised while the dialog writes cboDirect itself
    bool m_result = false;
};

// Shows the catalog for TheDesign(). On confirmation the design's sheet becomes the
// chosen one and the designer's "keyLabelStyle" panel shows its name. Closing in any
// way recomputes the design surface's shadow from the design's sheet. Returns whether
// the user confirmed.
bool SelLabel(QWidget *parent = nullptr);
