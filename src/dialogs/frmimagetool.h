#pragma once

#include "dialogs/imagetool.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QListView;
class QModelIndex;
class QPushButton;
class QRadioButton;
class QTreeView;
class QWidget;

// "그림 가져오기": the picture of a picture object. A file picked in a drive, folder
// and file browser with a preview, or a field of the linked list that supplies the
// picture of every record; how the picture fits its frame; whether it is shown on the
// design only. A scanner or camera can add a new picture file to the folder.
class frmImageTool : public QDialog
{
    Q_OBJECT
public:
    explicit frmImageTool(QWidget *parent = nullptr);

    // Fills the dialog from a picture's Tag and Cont; wlIsOpenPic: an existing picture
    // is edited (else a new one starts from the last picture confirmed).
    void load(qint16 wlIsStretch, const QString &wlPicPath, bool wlIsOpenPic);

    // After the dialog closed: "File", "Database" or empty (cancelled); the file's
    // full path or the field's name; the fit mode + 100 when shown on the design only.
    QString source() const { return m_source; }
    QString picPath() const { return m_picPath; }
    qint16 isStretch() const { return m_isStretch; }

    // The browser: the folder whose files are listed, the chosen file's name.
    QString currentFolder() const { return m_folder; }
    QString currentFileName() const { return m_fileName; }
    // Moves the drive, folder and file lists to folder; false (the reason shown) when
    // it cannot be opened, the lists then staying where they were.
    bool setFolder(const QString &folder);
    // Chooses the file of that name in the file list (once the list has it), which
    // previews it.
    void selectFile(const QString &name);
    // Whether the preview holds a picture, and where it is in the preview area (twips).
    bool previewHasPicture() const { return !m_preview.isNull(); }
    QRectF previewRectTwips() const { return m_placement.rect; }
    bool previewStretched() const { return m_placement.stretched; }

    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdSelectSource_Click();
    void cmdScan_Click();

    QComboBox *drvDrive = nullptr;
    QTreeView *dirFolder = nullptr;
    QListView *filFile = nullptr;
    QComboBox *cboFilter = nullptr;
    QWidget *picPreview = nullptr;
    QRadioButton *optShape[3] = {};
    QRadioButton *optLink[2] = {};
    QComboBox *cboField = nullptr;
    QCheckBox *chkDesignOnly = nullptr;
    QPushButton *cmdSelectSource = nullptr;
    QPushButton *cmdScan = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

private:
    void fillDrives();
    int driveOf(const QString &folder) const;
    void revealFolder();
    void driveChosen(int index);
    void folderChosen(const QModelIndex &index);
    void fileChosen(const QModelIndex &index);
    void filterChosen(int index);
    void directoryLoaded(const QString &path);
    void showPreview(const QString &path);
    void clearPreview();
    void paintPreview(QWidget *box);

    QFileSystemModel *m_folders = nullptr;
    QFileSystemModel *m_files = nullptr;
    QString m_folder;
    QString m_folderRoot;
    QString m_fileName;
    QString m_pendingFile;
    PreviewPicture m_preview;
    PreviewPlacement m_placement;
    bool m_previewShown = false; // a file was chosen (loadable or not)
    bool m_moving = false;
    // The folder tree keeps the current folder in view while its rows arrive, until the
    // user scrolls or clicks it.
    bool m_followFolder = true;

    QString m_source;
    QString m_picPath;
    qint16 m_isStretch = 0;

    friend class ImagePreviewBox;
};

// Runs the dialog over parent: wlIsStretch the picture's Tag, wlPicPath its Cont,
// wlIsOpenPic whether an existing picture is edited. Returns "File" (wlPicPath := the
// file's full path) or "Database" (wlPicPath := the field name), with wlIsStretch :=
// the fit mode + 100 when shown on the design only; empty on cancel, nothing changed.
QString OpenPic(QWidget *parent, qint16 &wlIsStretch, QString &wlPicPath, bool wlIsOpenPic);

// Connects the picture dialog to the designer.
void installImageTool();
