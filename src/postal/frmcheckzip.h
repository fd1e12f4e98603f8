#pragma once

#include "postal/zipbatch.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class Database;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class Recordset;
class ZipWiz;

// "우편번호 일괄 입력": the five steps of a batch fill over the list, its progress, and
// the stop button. The batch runs in this window's thread and lets the window's events
// run after every record, so the window repaints and the stop button works; the window
// cannot be closed while it runs, and it runs once per opening.
class frmCheckZip : public QDialog
{
    Q_OBJECT
public:
    // The batch runs over records, a record set of the list whose database is
    // database (changes are written in groups; see ZipWiz::BatchFind). The list's
    // fields: labels as the list manager shows them and the field names behind them, in
    // the list manager's order; zipLabel the list manager's chosen postal-code field
    // (empty: none). afterBatch runs when a batch has ended (the list manager shows the
    // list again). Returns whether a batch ran; its counts in *result.
    static bool CheckZip(QWidget *parent, ZipWiz &zip, Database *database, Recordset *records, const QStringList &labels,
        const QStringList &fields, const QString &zipLabel, const std::function<void()> &afterBatch,
        BatchFindResult *result = nullptr);

    enum class State { Ready, Running, Finished };
    State state() const { return m_state; }

    QComboBox *cboAddress = nullptr;
    QComboBox *cboZip = nullptr;
    QRadioButton *optReplaceAll = nullptr;
    QRadioButton *optNoReplace = nullptr;
    QLineEdit *txtNFChar = nullptr;
    QCheckBox *chkNFReplace = nullptr;
    QPushButton *cmdStart = nullptr;
    QLabel *lblHelper = nullptr;
    QProgressBar *pgbProgress = nullptr;
    QPushButton *cmdClose = nullptr;

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    frmCheckZip(QWidget *parent, ZipWiz &zip, Database *database, Recordset *records);
    void fill(const QStringList &labels, const QStringList &fields, const QString &zipLabel);
    void startOrStop();
    void runBatch();

    ZipWiz &m_zip;
    Database *m_database;
    Recordset *m_records;
    std::function<void()> m_afterBatch;
    State m_state = State::Ready;
    BatchFindResult m_result;
};
