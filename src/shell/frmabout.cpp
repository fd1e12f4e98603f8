/*
 * Builds and shows the modal about box, which paints the program picture over its whole area and
 * puts a text label and an OK button on top. Every position comes from layoutForDpi(), which turns
 * twips into pixels; the constructor runs it once for 96 dpi and showAbout() again for the real
 * screen. There is no layout manager, so a new child widget needs its place worked out there too.
 */
#include "shell/frmabout.h"

#include "shell/program.h"
#include "shell/solbitpicture.h"
#include "shell/twips.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

frmAbout::frmAbout(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("솔빛 정보"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);

    lblInfo = new QLabel(infoLines().join(QLatin1Char('\n')), this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    // The dialog paints the picture itself, so the label must leave its background clear for it to
    // show through.
    lblInfo->setAttribute(Qt::WA_TranslucentBackground);
    QPalette infoPalette = lblInfo->palette();
    infoPalette.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    lblInfo->setPalette(infoPalette);

    cmdOK = new QPushButton(QStringLiteral("확인(&O)"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    layoutForDpi(96);
}

QStringList frmAbout::infoLines()
{
    return {
        QStringLiteral("솔빛 %1 — 라벨 디자인·인쇄 프로그램 · 만든 곳: 솔빛 개발팀").arg(Program::version()),
        QStringLiteral("가장 잘 맞는 편리하고 강력한 신토불이형 다용도 라벨프로그램입니다."),
        QStringLiteral("문의: 솔빛 개발팀 홈페이지 %1").arg(Program::homePage())};
}

// The size has to be set first, since the positions below are measured from width() and height().
// At 96 dpi 15 twips make one pixel, so 6900 x 5235 twips become 460 x 349 pixels.
void frmAbout::layoutForDpi(double dpi)
{
    setFixedSize(twipsToPixels(WidthTwips, dpi), twipsToPixels(HeightTwips, dpi));
    // The button never gets smaller than its caption needs, whatever the font; 1215 x 375 twips is
    // the least size.
    const int buttonWidth = std::max(twipsToPixels(1215, dpi), cmdOK->sizeHint().width());
    const int buttonHeight = std::max(twipsToPixels(375, dpi), cmdOK->sizeHint().height());
    const int margin = twipsToPixels(120, dpi);
    cmdOK->setGeometry(
        width() - margin - buttonWidth, height() - margin - buttonHeight, buttonWidth, buttonHeight);

    // The factor 3 must match the number of lines infoLines() returns, or text is cut off. The
    // label ends one margin above the button.
    const int textHeight = lblInfo->fontMetrics().lineSpacing() * 3 + margin / 2;
    lblInfo->setGeometry(
        margin, height() - 2 * margin - buttonHeight - textHeight, width() - 2 * margin, textHeight);
}

void frmAbout::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintSolbitPicture(painter, rect(), SolbitPictureStyle::About);
}

bool frmAbout::showAbout(QWidget *parent)
{
    frmAbout box(parent);
    // The layout for this screen must come before the centring, which uses the box's final width
    // and height.
    if (QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        box.layoutForDpi(screen->logicalDotsPerInchX());
        const QRect area = screen->geometry();
        box.move(area.x() + (area.width() - box.width()) / 2, area.y() + (area.height() - box.height()) / 2);
    }
    // Esc and the close box give true as well, because reject() forwards to accept().
    return box.exec() == QDialog::Accepted;
}
