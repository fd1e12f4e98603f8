#pragma once

#include <QDateTime>
#include <QDialog>

#include <functional>

class QListWidget;
class QPushButton;

// "날짜/시간 입력": the nine date and time formats, each shown on the current moment.
// wlGetDateTime() runs it modally.
class frmDateTime : public QDialog
{
    Q_OBJECT
public:
    explicit frmDateTime(QWidget *parent = nullptr);

    // Where the moment comes from (the clock; tests set a fixed one). The list is
    // filled again from it.
    void setClock(std::function<QDateTime()> clock);

    // After "확인(&O)": the chosen format applied to the moment of confirmation; empty
    // when cancelled or nothing is chosen.
    QString result() const { return m_result; }

    QListWidget *lstDateTime = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

private:
    void fill();
    void cmdOK_Click();

    std::function<QDateTime()> m_clock;
    QString m_result;
};

// The current date and time in the format the user chooses, or empty on cancel.
QString wlGetDateTime(QWidget *parent = nullptr);
