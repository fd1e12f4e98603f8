// The list manager's export: the save dialog, the caption while the records are
// written, the count and the error messages. The writing itself is ListExport.
#include "listmanager/frmdatainput.h"

#include "listdata/listsource.h"
#include "listmanager/listexport.h"
#include "listmanager/recordgrid.h"
#include "shell/appfolder.h"
#include "shell/message.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QRegularExpression>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The filter entries for Qt: the descriptions with the patterns Qt reads from them
// ("*.txt, *.csv" would give Qt the pattern "*.txt,").
QStringList exportNameFilters()
{
    const QStringList parts = ListExport::fileFilter().split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts.at(i);
        const qsizetype open = description.indexOf(QLatin1Char('('));
        if (open >= 0)
            description.truncate(open);
        QString patterns = parts.at(i + 1);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << description + QLatin1Char('(') + patterns + QLatin1Char(')');
    }
    return filters;
}

// The extension a name gets when the user typed none: the first pattern's.
QString suffixOf(const QString &nameFilter)
{
    const qsizetype dot = nameFilter.indexOf(QStringLiteral("*."));
    if (dot < 0)
        return QString();
    QString suffix = nameFilter.mid(dot + 2);
    const qsizetype end = suffix.indexOf(QRegularExpression(QStringLiteral("[ )]")));
    return end < 0 ? suffix : suffix.left(end);
}

// The save dialog. The chosen path with its kind; empty when the user cancelled.
QString askExportFile(QWidget *parent, ListExport::Kind *kind)
{
    QFileDialog dialog(parent, QStringLiteral("내보내기"), appPath(QStringLiteral("/DATA")));
    dialog.setObjectName(QStringLiteral("exportFileDialog"));
    // Qt's own dialog: its file-type list is ours to shape.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::ReadOnly, false);
    // The overwrite question is the program's own (below), so it can be asked again.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    const QStringList filters = exportNameFilters();
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(QStringLiteral("adb"));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
        [&dialog](const QString &filter) { dialog.setDefaultSuffix(suffixOf(filter)); });
    for (;;) {
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        const QString path = dialog.selectedFiles().constFirst();
        const auto *types = dialog.findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        int chosen = types ? types->currentIndex() : int(filters.indexOf(dialog.selectedNameFilter()));
        // A name that says what it is wins over the entry left in the list: 명단.csv is
        // text even when the dialog still shows the own-list entry.
        const int byName = ListExport::kindForPath(path);
        if (byName >= 0)
            chosen = byName;
        const ListSource &ls = ListSource::instance();
        if (ListExport::isListFile(path, ls.DataDBPath, ls.DataTblName)) {
            showMessage(MessageIcon::Critical, QStringLiteral("내보내기"),
                QStringLiteral("지금 열려 있는 목록 파일에는 내보낼 수 없습니다.") + kCrLf
                    + QStringLiteral("다른 파일 이름을 입력해 주시기 바랍니다."));
            continue;
        }
        if (QFileInfo::exists(path)
            && showMessage(MessageIcon::Warning, QStringLiteral("내보내기"),
                   QDir::toNativeSeparators(path) + QStringLiteral("은(는) 이미 있습니다.") + kCrLf
                       + QStringLiteral("바꾸시겠습니까?"),
                   MessageButtonSet::YesNo, MessageButton::No)
                != MessageButton::Yes)
            continue;
        *kind = ListExport::Kind(chosen < 0 ? 0 : chosen);
        return path;
    }
}

// The message for an error that ended the export, by the engine's number: the table of
// the list's open (its title and texts); a cancelled dialog ends the export silently.
Message exportErrorMessage(const DbError &error)
{
    if (error.number == 32755)
        return Message();
    return ListSource::openErrorMessage(error);
}

} // namespace

void frmDataInput::wlSaveAsDataFile()
{
    if (!m_session.isOpen() || !m_session.records() || !saveBeforeLeaving())
        return;
    ListExport::Kind kind = ListExport::Kind::OwnList;
    const QString path = askExportFile(this, &kind);
    if (path.isEmpty())
        return;
    // An Access file holds its records in a table the user names. No name, no file: the
    // command ends before anything is written (a file of that name stays as it was).
    QString table;
    if (kind == ListExport::Kind::Access) {
        bool ok = false;
        table = QInputDialog::getText(this, QStringLiteral("테이블 이름 입력"),
            QStringLiteral("테이블 이름을 입력해 주시기 바랍니다."), QLineEdit::Normal,
            ListExport::defaultAccessTable(), &ok);
        if (!ok || table.isEmpty())
            return;
    }

    const QString caption = windowTitle();
    setWindowTitle(QStringLiteral("데이타를 내보내고 있습니다. 잠시 기다려 주시기 바랍니다."));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The caption follows every record, but the screen only needs it a few times a second.
    QElapsedTimer shown;
    shown.start();
    const ListExport::Result result = ListExport::exportRecords(
        *m_session.records(), path, kind,
        [this, &shown](int done, int total) {
            const QString text = QString::number(total) + QStringLiteral("중 ") + QString::number(done)
                + QStringLiteral("개를 내보냄");
            if (done == total || shown.elapsed() >= 100) {
                setWindowTitle(text);
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                shown.restart();
            }
        },
        table);
    QApplication::restoreOverrideCursor();
    if (result.ok()) {
        showMessage(MessageIcon::Information, QString(),
            QString::number(result.records) + QStringLiteral("개의 데이타를 내보냈습니다."));
    } else {
        const Message m = exportErrorMessage(result.error);
        if (!m.text.isEmpty())
            showMessage(m);
    }
    setWindowTitle(caption);
    showRecord();
}
