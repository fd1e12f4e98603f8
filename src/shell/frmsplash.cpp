/*
 * Runs the single start-up window through free functions that share one guarded pointer:
 * ShowSplash() creates or reuses the window, ShowSplashStatus() changes its status line,
 * HideSplash() keeps it for later and CloseSplash() ends it. The window deletes itself after
 * closing, so each function tests the pointer before using it. Start-up code does not return to
 * the event loop between steps, so the functions that show something also run pending events
 * themselves.
 */
#include "shell/frmsplash.h"

#include "shell/program.h"
#include "shell/solbitpicture.h"
#include "shell/twips.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScreen>

namespace {
// A QPointer turns null by itself once the window is deleted, so a splash the user clicked away
// leaves no dangling pointer.
QPointer<frmSplash> &theSplash()
{
    static QPointer<frmSplash> splash;
    return splash;
}
} // namespace

frmSplash::frmSplash(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Showing the window does not activate it, so Esc and Enter reach keyPressEvent() only after
    // it has got the focus.
    setFocusPolicy(Qt::StrongFocus);
    setWindowTitle(Program::name());

    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblStatus->setAttribute(Qt::WA_TranslucentBackground);
    QPalette statusPalette = lblStatus->palette();
    statusPalette.setColor(QPalette::WindowText, QColor(0x40, 0x40, 0x40));
    lblStatus->setPalette(statusPalette);

    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setAlignment(Qt::AlignRight | Qt::AlignTop);
    lblVersion->setAttribute(Qt::WA_TranslucentBackground);
    lblVersion->setText(QStringLiteral("버전 ") + Program::version());
    QPalette versionPalette = lblVersion->palette();
    versionPalette.setColor(QPalette::WindowText, QColor(0xe8, 0xee, 0xf8));
    lblVersion->setPalette(versionPalette);

    layoutForDpi(96);
}

void frmSplash::layoutForDpi(double dpi)
{
    setFixedSize(twipsToPixels(WidthTwips, dpi), twipsToPixels(HeightTwips, dpi));

    // The status line runs along the bottom edge; a line of 165 twips is too low for
    // Hangul, so the label grows upwards from that edge as far as its font needs.
    const int left = twipsToPixels(150, dpi);
    const int right = left + twipsToPixels(6615, dpi);
    // The bottom edge stays fixed at 5175 twips, which is 345 of the 349 pixels at 96 dpi.
    const int bottom = twipsToPixels(5010 + 165, dpi);
    QFont statusFont = font();
    statusFont.setPointSizeF(8.5);
    // The font must be set before the label's metrics are read for the line height.
    lblStatus->setFont(statusFont);
    const int lineHeight = std::max(twipsToPixels(165, dpi), lblStatus->fontMetrics().height());
    lblStatus->setGeometry(left, bottom - lineHeight, right - left, lineHeight);

    lblVersion->setGeometry(left, twipsToPixels(150, dpi), right - left, lblVersion->fontMetrics().height());
}

void frmSplash::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintSolbitPicture(painter, rect(), SolbitPictureStyle::Splash);
}

void frmSplash::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    close();
}

void frmSplash::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        close();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void frmSplash::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // Only closing emits the signal; HideSplash() does not. The window still exists while directly
    // connected slots run.
    emit closed();
}

frmSplash *splashWindow()
{
    return theSplash().data();
}

void ShowSplash()
{
    frmSplash *splash = theSplash();
    // A window that was only hidden is used again and keeps its status text.
    if (!splash) {
        splash = new frmSplash;
        splash->setAttribute(Qt::WA_DeleteOnClose);
        theSplash() = splash;
    }
    QScreen *screen = QGuiApplication::primaryScreen();
    if (screen) {
        // Size first, then centre: on a 1920 pixel wide screen at 96 dpi the left edge is (1920 -
        // 460) / 2 = 730.
        splash->layoutForDpi(screen->logicalDotsPerInchX());
        const QRect area = screen->geometry();
        splash->move(area.x() + (area.width() - splash->width()) / 2,
            area.y() + (area.height() - splash->height()) / 2);
    }
    splash->show();
    splash->raise();
    QCoreApplication::processEvents();
}

void ShowSplashStatus(const QString &text)
{
    frmSplash *splash = theSplash();
    if (!splash)
        return;
    splash->lblStatus->setText(text);
    // repaint() draws at once, while update() would wait for the event loop. A hidden window just
    // keeps the new text.
    if (splash->isVisible())
        splash->repaint();
    // A click or key handled here can close the window, so splash must not be used after this
    // call.
    QCoreApplication::processEvents();
}

void HideSplash()
{
    if (frmSplash *splash = theSplash())
        splash->hide();
}

void CloseSplash()
{
    if (frmSplash *splash = theSplash())
        splash->close();
}
