#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// "솔빛 정보": the program's picture, three grey lines about the program and OK.
class frmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit frmAbout(QWidget *parent = nullptr);

    static constexpr int WidthTwips = 6900;
    static constexpr int HeightTwips = 5235;

    // Shows the box modally, centred on the screen; true when closed with OK.
    static bool showAbout(QWidget *parent);

    // The three lines under the picture.
    static QStringList infoLines();

    void layoutForDpi(double dotsPerInch);

    QLabel *lblInfo = nullptr;
    QPushButton *cmdOK = nullptr;

public slots:
    // OK is also the cancel button: Esc and the close box close the box the same way.
    void reject() override { accept(); }

protected:
    void paintEvent(QPaintEvent *event) override;
};
