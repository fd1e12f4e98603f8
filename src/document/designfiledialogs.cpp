/*
 * Shows the design file prompts as Qt widgets behind the DesignFileUi interface. One static object
 * is registered through setDesignFileUi, and each call looks up ActiveMainWindow afresh, so it
 * follows a change of window. A helper splits the pipe-separated filter text into the list that
 * QFileDialog takes.
 */
#include "document/designfiledialogs.h"

#include "document/designfile.h"
#include "sheets/frmsellabel.h"
#include "shell/activemainwindow.h"

#include <QFileDialog>
#include <QWidget>

namespace {

class WidgetDesignFileUi : public DesignFileUi
{
public:
    QString askFileName(const FileDialogRequest &r) override
    {
        QFileDialog dialog(ActiveMainWindow(), r.title, r.folder);
        const bool save = r.mode == FileDialogRequest::Mode::Save;
        dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        // The open dialog takes a new name too: it becomes the design's next file.
        dialog.setFileMode(r.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !r.confirmOverwrite);
        dialog.setNameFilters(qtNameFilters(r.filter));
        dialog.setDefaultSuffix(r.defaultExtension);
        if (!r.proposedName.isEmpty())
            dialog.selectFile(r.proposedName);
        // A cancelled dialog gives an empty name; value(0) does the same if nothing is selected,
        // where at(0) would assert.
        if (dialog.exec() != QDialog::Accepted)
            return QString();
        return dialog.selectedFiles().value(0);
    }

    // The leading :: is needed: inside the class the plain name finds this method, which takes no
    // argument.
    bool SelLabel() override { return ::SelLabel(ActiveMainWindow()); }

    void setMainCaption(const QString &caption) override
    {
        if (QWidget *window = ActiveMainWindow())
            window->setWindowTitle(caption);
    }
};

} // namespace

void installDesignFileDialogs()
{
    // Static, because the pointer handed over must stay valid after this function returns.
    static WidgetDesignFileUi ui;
    setDesignFileUi(&ui);
}

QStringList qtNameFilters(const QString &commonDialogFilter)
{
    const QStringList parts = commonDialogFilter.split(QLatin1Char('|'));
    QStringList filters;
    // Parts go in pairs: "Labels|*.lbl|All|*.*" gives "Labels (*.lbl)" and "All (*.*)". A last
    // description without a pattern is dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts.at(i);
        const QString pattern = parts.at(i + 1);
        // Qt reads the patterns from the parentheses; make sure they are there.
        if (!description.contains(QLatin1Char('(')))
            description += QStringLiteral(" (") + pattern + QLatin1Char(')');
        filters << description;
    }
    return filters;
}
