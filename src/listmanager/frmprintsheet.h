#pragma once

#include "listmanager/listprint.h"

#include <QDialog>
#include <QPointer>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class frmDataInput;

// "리스트 인쇄": prints the list manager's records as a ruled table with the grid's
// columns, widths, captions and font, on a printer or into a PDF file. Not modal: it
// works on the list manager's record set while the window stays usable, and printing
// moves the list manager's current record. The position caption of the list manager
// rests while the dialog is open.
class frmPrintSheet : public QDialog
{
    Q_OBJECT
public:
    explicit frmPrintSheet(frmDataInput *manager);
    ~frmPrintSheet() override;

    // The layout step: the offsets, the lines a page holds and (with showPageCount)
    // the page count in "까지". With report, wrong margins are said; false then.
    bool RunLayout(bool report = true, bool showPageCount = true);
    const ListPrintLayout &layout() const { return m_layout; }
    // The table as the grid shows it now.
    ListPrintTable gridTable() const;
    // The result of the last print.
    const ListPrintResult &lastResult() const { return m_result; }
    bool isPrinting() const { return m_printing; }

    QComboBox *cboPrinter = nullptr;
    QPushButton *cmdSetup = nullptr;
    QRadioButton *optAll = nullptr; // 모두(&A)
    QRadioButton *optPages = nullptr; // 인쇄할 쪽(&G)
    QLineEdit *txtFrom = nullptr; // 부터(&F)
    QLineEdit *txtTo = nullptr; // 까지(&O)
    QRadioButton *optSelected = nullptr; // 선택한 레코드(&S)
    QLineEdit *txtTop = nullptr;
    QLineEdit *txtBottom = nullptr;
    QLineEdit *txtLeft = nullptr;
    QLineEdit *txtRight = nullptr;
    QRadioButton *optPortrait = nullptr; // 세로(&P)
    QRadioButton *optLandscape = nullptr; // 가로(&N)
    QLabel *picOrientation = nullptr;
    QLabel *lblStatus = nullptr; // where the last print went
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdClose = nullptr;

public slots:
    void done(int result) override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void fillPrinters();
    void cboPrinter_Click(int index);
    void orientation_Click();
    void range_Click();
    void cmdPrint_Click();
    bool readOptions(ListPrintOptions *options, bool report);
    ListPrintDevice chosenDevice(bool landscape) const;
    qint64 recordCount() const;
    void resumeCaption();

    QPointer<frmDataInput> m_manager;
    ListPrintLayout m_layout;
    ListPrintResult m_result;
    bool m_printing = false;
    bool m_captionHeld = false;
};

// The picture of an orientation: a sheet upright or lying, with a table on it.
QPixmap ListOrientationPicture(bool landscape);
