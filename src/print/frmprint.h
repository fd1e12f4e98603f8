#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class SheetPreviewBox;
struct LabelSheet;

// "인쇄": where the user chooses the printer (or "PDF로 저장"), how many labels and in
// which order, which records, the label to start at and the calibration margins, and
// then prints or previews. It fills the print options and hands over to the job.
class frmPrint : public QDialog
{
    Q_OBJECT
public:
    explicit frmPrint(QWidget *parent = nullptr);
    ~frmPrint() override;

    // Copies the fields into the print options and stores the margins.
    void ReadPrintOptions();
    // A number field changed (only the start label, the copies and the range count):
    // redraws the sheet for a new start and recomputes the information line.
    void UpdatePrintInfo(QWidget *field);
    // Orders and bounds the range fields.
    void CheckRecordRange();
    // The pages the information line counts.
    qint64 PageCount() const { return m_pageCount; }
    // Whether printing is possible (a sheet is set).
    bool canPrint() const { return m_canPrint; }

    QTabWidget *tabMain = nullptr;
    // "일반"
    QComboBox *cboPrinter = nullptr;
    QPushButton *cmdSetup = nullptr;
    QStackedWidget *stkCopies = nullptr;
    QGroupBox *fraList = nullptr;
    QSpinBox *txtCopies = nullptr;
    QRadioButton *optPerLabel = nullptr; // "111, 222, 333...."
    QRadioButton *optPerRun = nullptr; // "123, 123, 123...."
    QRadioButton *optPrintCount = nullptr; // "인쇄매수 이용"
    QLabel *lblPrintInfo = nullptr;
    QCheckBox *chkNewPage = nullptr;
    QCheckBox *chkRange = nullptr;
    QSpinBox *txtFrom = nullptr;
    QSpinBox *txtTo = nullptr;
    QGroupBox *fraNoList = nullptr;
    QRadioButton *optLabels = nullptr; // "라벨로 … 매"
    QSpinBox *txtLabels = nullptr;
    QRadioButton *optPages = nullptr; // "쪽으로 … 매"
    QSpinBox *txtPages = nullptr;
    // "쪽 설정"
    SheetPreviewBox *picLabel = nullptr;
    QSpinBox *txtStart = nullptr;
    QCheckBox *chkVertical = nullptr;
    QLabel *picOrder = nullptr;
    // "마진 설정"
    QDoubleSpinBox *txtTopMargin = nullptr;
    QDoubleSpinBox *txtLeftMargin = nullptr;
    QDoubleSpinBox *txtBottomMargin = nullptr;
    QDoubleSpinBox *txtRightMargin = nullptr;
    QPushButton *cmdMarginTest = nullptr;
    QCheckBox *chkKeepPrinter = nullptr;
    QLabel *lblMarginOutput = nullptr; // which output the margins belong to
    // Beside the tabs.
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdPreview = nullptr;
    QPushButton *cmdClose = nullptr;

public slots:
    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildGeneralTab();
    void buildPageTab();
    void buildMarginTab();
    void load();
    void fillPrinters();
    void cboPrinter_Click(int index);
    void copyMode_Click();
    void chkVertical_Click();
    void picLabel_MouseUp(double x, double y);
    void cmdPrint_Click();
    void cmdPreview_Click();
    void showTotalAsOpened();
    void marginsToFields(double top, double left, double bottom, double right);
    void keepMargins();
    LabelSheet &sheet() const;

    bool m_canPrint = false;
    bool m_hasList = false;
    bool m_updating = false;
    bool m_pdfShown = false; // the margin fields hold the PDF's margins
    qint64 m_pageCount = 0;
    qint64 m_recordCount = 0;
    double m_printerMargins[4] = {4, 4, 0, 0};
};
