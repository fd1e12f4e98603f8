#pragma once

#include "document/designdocument.h"
#include "document/engine/database.h"

#include <QString>

class Recordset;

// The design file (".ald"): a database with the tables LabelSetting (one row: the
// sheet and the list link) and LabelDesign (one row per object, in drawing order).
// The operations work on TheDesign().

// What a file dialog is asked to show. The filter is in the common dialog's form
// "description|pattern".
struct FileDialogRequest
{
    enum class Mode { Open, Save };
    Mode mode = Mode::Open;
    QString title;
    QString filter;
    QString defaultExtension; // without the dot
    QString folder; // first folder
    QString proposedName;
    bool confirmOverwrite = false;
    bool fileMustExist = false;
};

// The windows the design file operations show. The UI registers the real dialogs
// (installDesignFileDialogs); without them (command-line tools) a dialog counts as
// cancelled.
class DesignFileUi
{
public:
    virtual ~DesignFileUi() = default;
    // The chosen full path; empty on cancel or failure.
    virtual QString askFileName(const FileDialogRequest &request) = 0;
    // The label sheet catalog; true when the user confirmed (the design's sheet is set).
    virtual bool SelLabel() = 0;
    // The caption of the main window in charge.
    virtual void setMainCaption(const QString &caption) = 0;
};

DesignFileUi *designFileUi();
void setDesignFileUi(DesignFileUi *ui);

// Asks to save a modified design first: Yes saves (always through the save dialog),
// No goes on, Cancel stops. True when the caller may go on.
bool AskSaveFirst();

// Replaces the design by an empty one on a sheet chosen from the catalog; false when
// the user cancels.
bool NewDesign();
// The open dialog: sets FilePath and FileTitle (the title without its extension), or
// clears both on cancel. False when the user stopped at the save question or cancelled
// the dialog; the caller then opens nothing.
bool AskOpenFileName();
// The designer's open command: AskOpenFileName, then OpenDesign when the chosen file
// exists (a new name only renames the design).
bool OpenDesignCommand();
// Loads a design file; on failure shows the message and leaves the design as it was
// (FilePath keeps the failed path).
bool OpenDesign(const QString &path);
// Saves under FilePath (a path given is taken unless the design is untitled); without
// a path, or for an untitled design, asks for a name first. The write is all or
// nothing: on failure the old file stays as it was and the message shows why.
bool SaveDesign();
bool SaveDesign(const QString &path);
// The save dialog: sets FilePath and FileTitle, or clears both on cancel.
bool AskSaveFileName();

// Picture columns hold the picture's file image. No picture for an empty column; a
// column whose bytes are no picture gives an error.
LabelPicture LoadPictureFromField(const Recordset &rs, const QString &field, DbError *error = nullptr);
// Writes the picture's file image into the column of the record being edited; with
// no picture nothing is written.
bool StorePictureInField(const LabelPicture &picture, Recordset &rs, const QString &field);

// What a design file held that an open could not take over as it is. The design opens
// all the same; OpenDesign tells the user once.
struct DesignReadNotes
{
    int objectsLeftOut = 0; // rows past the most objects a design holds
    int unreadablePictures = 0; // kept as they are, marked instead of drawn
    int picturesTooLarge = 0; // larger than the program reads: marked, left out on save
    int picturesOverBudget = 0; // kept, not decoded: the design's pictures take too much memory

    bool isEmpty() const
    {
        return objectsLeftOut == 0 && unreadablePictures == 0 && picturesTooLarge == 0
            && picturesOverBudget == 0;
    }
    // The message, in one piece; empty when there is nothing to tell.
    QString message() const;
};

// Reading and writing without any window: the steps of OpenDesign and SaveDesign.
// A sheet beyond the program's limits fails the read (see DesignFile::sheetProblem).
bool ReadDesignFile(const QString &path, DesignDocument *design, DbError *error, DesignReadNotes *notes = nullptr);
// created: the file did not exist before. A Jet file of the Windows program is
// replaced by our format and kept as backupPath.
bool WriteDesignFile(const DesignDocument &design, const QString &path, bool *created, DbError *error,
    QString *backupPath = nullptr);

// The file format.
namespace DesignFile {
QString locale(); // ";LANGID=0x0409;CP=1252;COUNTRY=0"
TableDef labelSettingTable(); // 23 columns
TableDef labelDesignTable(); // 14 columns
QString invalidFileMessage();
// What is wrong with a sheet that no printer takes (a length beyond the program's
// limits or no number at all, more labels on a page than any sheet has); empty when
// the sheet is fine.
QString sheetProblem(const LabelSheet &sheet);
QString programName(); // 솔빛
QString filter(); // "솔빛파일(*.ald)|*.ald"
QString defaultExtension(); // "ald"
FileDialogRequest openRequest(const QString &folder);
FileDialogRequest saveRequest(const QString &folder, const QString &proposedName);
// Captions: after new and open "title-솔빛", after save "title - 솔빛".
QString openCaption(const QString &fileTitle);
QString saveCaption(const QString &fileTitle);
// After a failed open at start-up: "이름없음 - 솔빛".
QString untitledCaption();
// The data folder, created when missing.
QString dataFolder();
// FileTitle from a dialog's choice: the file name without its last four characters.
QString titleFromDialog(const QString &chosenPath);
// The sheet name is kept in a 50-character column.
inline constexpr int SheetNameLength = 50;
bool isJetFile(const QString &path);
// Where a Jet original is kept when our format replaces it: NAME.bak beside it.
QString backupPathFor(const QString &path);
} // namespace DesignFile
