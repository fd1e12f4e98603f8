#pragma once

#include <QDialog>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "비율 입력": the zoom of the designer, a fixed percentage or any other in the
// "기타" box. wlGetReduce() runs it modally.
class frmReduceRatio : public QDialog
{
    Q_OBJECT
public:
    explicit frmReduceRatio(QWidget *parent = nullptr);

    // Selects the option of the current zoom (1 = 100 %), else "기타" with it in the box.
    void load(double viewScale);

    bool confirmed() const { return m_confirmed; }
    // The chosen zoom in percent.
    int percent() const { return m_percent; }

    // 100%, 150%, 200%, 75%, 50%, 25%, 기타.
    std::array<QRadioButton *, 7> optRatio {};
    QLineEdit *txtRatio = nullptr;
    QLabel *lblRatio = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

private:
    void optRatio_Click(int index);
    void txtRatio_Change();
    void showPercent();
    void cmdOK_Click();

    int m_percent = 100;
    bool m_confirmed = false;
};

// The zoom picker: ReduceRatio the designer's view scale; on confirmation percent
// holds the chosen zoom in percent. Returns whether the user confirmed.
bool wlGetReduce(QWidget *parent, float ReduceRatio, int &percent);
