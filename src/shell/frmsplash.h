#pragma once

#include <QWidget>

class QLabel;

// The start-up window: the program's picture with a status line at the bottom. It is
// borderless, stays above the other windows and keeps out of the task bar; a click,
// Esc or Enter closes it.
class frmSplash : public QWidget
{
    Q_OBJECT
public:
    explicit frmSplash(QWidget *parent = nullptr);

    // Size in twips, as the window is laid out.
    static constexpr int WidthTwips = 6900;
    static constexpr int HeightTwips = 5235;

    // Lays the window out for the screen's resolution.
    void layoutForDpi(double dotsPerInch);

    QLabel *lblStatus = nullptr;
    QLabel *lblVersion = nullptr;

signals:
    void closed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
};

// The one splash window of the run; null when none is shown.
frmSplash *splashWindow();

// Creates the splash window, centres it on the screen above every window without
// taking the focus, shows it and lets pending events run.
void ShowSplash();
// Sets the status line and shows it at once.
void ShowSplashStatus(const QString &text);
// Hides the splash window (it can still be closed later).
void HideSplash();
// Closes the splash window.
void CloseSplash();
