#pragma once

#include <QDialog>
#include <QImage>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

// The page picture of the preview: white, painted from memory, with the magnifier
// pointer. A mouse button on it zooms one step.
class PreviewPagePicture : public QWidget
{
    Q_OBJECT
public:
    explicit PreviewPagePicture(QWidget *parent = nullptr);
    QImage &picture() { return m_picture; }
    void showPicture();

signals:
    void pressed(Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QImage m_picture;
};

// "솔빛 미리보기": one page of what the print job would print, at a chosen reduction,
// with page navigation. Opened by the designer's preview command (with its defaults)
// and by the print dialog (with the dialog's options).
class frmPreView : public QDialog
{
    Q_OBJECT
public:
    // fromPrintDialog: the print dialog is open beneath, so "인쇄" only closes this.
    frmPreView(QWidget *parent, bool fromPrintDialog);
    ~frmPreView() override;

    // Sets up and renders the current page; with the defaults of the designer's command
    // first (one copy of each selected record, or one sheet without a list, at 50 %).
    // The job's questions (design fields missing in the list) are asked on the first
    // call only; false when the user declined them: there is nothing to preview then.
    bool PreparePreviewPage(bool withDefaults);
    // Centres the page in the viewport and sets the scroll bars.
    void picOutResize();
    // The reduction the page is drawn at (0.5 at first). The preview keeps it to
    // itself: the designer's view scale is never touched while it is open.
    double outputScale() const { return m_outputScale; }
    // "인쇄" was pressed while opened by the designer: the print dialog comes next.
    bool printRequested() const { return m_printRequested; }

    // Page navigation as the buttons and keys do it.
    enum class Go { First, Previous, Next, Last };
    void goToPage(Go where);
    // Enter in the page box.
    void txtPageNum_Enter();

    int PageNum = 1;
    int PageCount = 1;

    QComboBox *cboReduce = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdClose = nullptr;
    QPushButton *cmdFirst = nullptr;
    QPushButton *cmdPrevious = nullptr;
    QLineEdit *txtPageNum = nullptr;
    QPushButton *cmdNext = nullptr;
    QPushButton *cmdLast = nullptr;
    QLabel *lblNote = nullptr;
    QWidget *picOut = nullptr;
    PreviewPagePicture *picPView = nullptr;
    QScrollBar *hscOut = nullptr;
    QScrollBar *vscOut = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void load();
    void layoutViewport();
    void cboReduce_Click(int index);
    void scrollPage();
    void showPageText();
    double twipsPerPixelX() const;
    double twipsPerPixelY() const;

    QWidget *m_viewportArea = nullptr;
    bool m_fromPrintDialog;
    bool m_loaded = false;
    bool m_printRequested = false;
    double m_outputScale = 0.5;
    bool m_fieldsAsked = false;
    bool m_hasList = false;
    double m_unitX = 15; // twips per scroll step
    double m_unitY = 15;
    int m_pageLeft = 0; // pixels, when the page is narrower than the viewport
    int m_pageTop = 0;
};
