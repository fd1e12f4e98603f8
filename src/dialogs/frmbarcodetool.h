#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QWidget;
struct LabelObject;

// "바코드 입력": the symbology of a barcode, its human-readable text and options, the
// text's font, and where its data comes from: a fixed value (tab 0), a field of the
// linked list (tab 1) or a serial number (tab 2). The data is checked against the
// symbology on confirming; the preview shows the barcode as the label renderer draws
// it.
class frmBarCodeTool : public QDialog
{
    Q_OBJECT
public:
    explicit frmBarCodeTool(QWidget *parent = nullptr);

    // Fills the dialog from a barcode's type, option bits and content ("font,size,data").
    // An empty content starts a new barcode from the "BarCode" settings, whose defaults
    // are the given type and bits and the designer's default font.
    void load(qint16 style, int property, const QString &value, const QString &defaultFontName,
        int defaultFontSize);

    bool confirmed() const { return m_confirmed; }
    // The confirmed values.
    qint16 style() const { return m_style; }
    int property() const { return m_property; }
    QString value() const { return m_value; }

    // The data the preview draws now.
    QString previewData() const;
    // The type chosen in the list, -1 for none.
    int currentType() const;

    // "확인(&O)", "취소" and "일련번호 지정...".
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdSerial_Click();

    QListWidget *lstStyle = nullptr;
    QCheckBox *chkPrintText = nullptr;
    QCheckBox *chkBCProp = nullptr;
    QCheckBox *chkBCProp2 = nullptr;
    QLabel *lblBCProp = nullptr;
    QComboBox *cboFont = nullptr;
    QComboBox *cboFontSize = nullptr;
    QTabWidget *SSTab1 = nullptr;
    QLineEdit *txtData = nullptr;
    QComboBox *cboField = nullptr;
    QLabel *lblListName = nullptr;
    QLabel *lblSerial = nullptr;
    QPushButton *cmdSerial = nullptr;
    QWidget *picBCode = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

private:
    void typeChanged();
    void tabChanged(int tab);
    QString chosenFontName() const;
    int chosenFontSize() const;
    void drawPreview(QWidget *box);

    bool m_loading = false;
    bool m_confirmed = false;
    // The loaded font, kept when its name or size is not in the lists and the user
    // picks none, so confirming does not drop it.
    QString m_fontName;
    int m_fontSize = 0;
    qint16 m_style = 0;
    int m_property = 0;
    QString m_value;

    friend class BarcodePreview;
};

// Runs the dialog over parent on a barcode's values: vStyle the type, vBarCodeProp the
// option bits, vValue the content; vLineWeight and vValidate pass through untouched.
// On confirming the three receive the new values and true comes back; on cancel
// nothing changes.
bool wlGetBarCode(QWidget *parent, qint16 &vStyle, float &vBarCodeProp, float vLineWeight, float vValidate,
    QString &vValue);

// Connects the barcode and serial-number dialogs to the designer.
void installBarcodeDialogs();
