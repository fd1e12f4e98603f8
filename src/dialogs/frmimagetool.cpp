/*
 * Lets the user choose the picture of a picture object, as a file or as a field name, and hands
 * the choice back through OpenPic(), which installImageTool() hooks into the designer. Two file
 * system models feed the folder tree and the file list. Both read in the background, so a file to
 * be chosen waits in m_pendingFile until its folder is listed. Drive and folder picks go through
 * setFolder(), file picks through fileChosen() to the preview. m_moving marks moves made by the
 * code itself, so that folderChosen() ignores them and setFolder() fails silently. load() has to
 * run before the dialog is shown.
 */
#include "dialogs/frmimagetool.h"

#include "designer/designerhooks.h"
#include "dialogs/scannerwindows.h"
#include "document/labelobject.h"
#include "listdata/listsource.h"
#include "shell/message.h"
#include "shell/settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStorageInfo>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

// The preview area: the picture where previewPlacement() puts it.
class ImagePreviewBox : public QWidget
{
public:
    ImagePreviewBox(frmImageTool *dialog, QWidget *parent) : QWidget(parent), m_dialog(dialog)
    {
        // A twip is 1/1440 inch, so at 96 dpi a pixel covers 15 twips and an area 3000 twips wide
        // would become 200 pixels. Each axis uses its own dpi.
        setObjectName(QStringLiteral("picPreview"));
        const double pxPerTwipX = logicalDpiX() / 1440.0;
        const double pxPerTwipY = logicalDpiY() / 1440.0;
        setFixedSize(int(std::lround(PreviewAreaTwips.width() * pxPerTwipX)),
            int(std::lround(PreviewAreaTwips.height() * pxPerTwipY)));
    }

    // The area in device pixels: the preview is decoded no bigger.
    QSize devicePixels() const { return size() * devicePixelRatioF(); }

protected:
    // The picture and its placement live in the dialog, which therefore does the drawing; its
    // friend declaration opens the private paintPreview() to this class.
    void paintEvent(QPaintEvent *) override { m_dialog->paintPreview(this); }

private:
    // Not owned: the box is a descendant of the dialog and goes away with it.
    frmImageTool *m_dialog;
};

namespace {

struct Drive
{
    // Stored as the item data of the drive list, where driveOf() and driveChosen() read it back;
    // the caption is only for display.
    QString root;
    QString caption;
};

// The places the drive list offers: the home folder, the root and every mounted volume
// a user keeps files on (USB sticks, other disks, network shares).
QList<Drive> drives()
{
    // The order here is the order on screen. It also settles ties in driveOf(), where the first of
    // two equal roots wins.
    QList<Drive> list;
    const QString home = QDir::homePath();
    list.append({home, QStringLiteral("홈 폴더 (%1)").arg(home)});
    list.append({QStringLiteral("/"), QStringLiteral("/")});
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        const QString root = volume.rootPath();
        // The root and the home folder are already in the list, and a volume that is not ready
        // could not be opened.
        if (!volume.isValid() || !volume.isReady() || root == QLatin1String("/") || root == home)
            continue;
        // The system's own mounts hold no pictures.
        bool system = false;
        // Matches whole path components: "/dev" and "/dev/shm" are dropped, while "/devices"
        // stays.
        for (const char *prefix : {"/proc", "/sys", "/dev", "/run", "/boot", "/snap", "/var", "/tmp", "/etc"})
            system = system || root == QLatin1String(prefix) || root.startsWith(QLatin1String(prefix) + '/');
        // Removable media are often mounted below /run/media, which the "/run" prefix has just
        // ruled out: "/run/media/ann/STICK" comes back, "/run/user/1000" does not.
        if (root.startsWith(QLatin1String("/run/media/")))
            system = false;
        if (system)
            continue;
        const QString name = volume.displayName();
        // A volume without a name of its own shows its path once instead of twice.
        list.append({root, name.isEmpty() || name == root ? root : QStringLiteral("%1 (%2)").arg(name, root)});
    }
    return list;
}

// Whether path is root or lies below it. The slash added to root keeps "/home/ann2" out of
// "/home/ann". The root "/" needs its own case because adding a slash would give "//". Both paths
// must be clean, without a trailing slash.
bool within(const QString &path, const QString &root)
{
    if (root == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    return path == root || path.startsWith(root + QLatin1Char('/'));
}

// Makes a path absolute and removes ".", ".." and doubled slashes, so that folders can be compared
// as plain strings. Symbolic links are not resolved, so two routes to one folder count as
// different.
QString cleanFolder(const QString &folder)
{
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

} // namespace

// Builds the widgets, fills the drive list and connects the signals last, so that none of the
// setup above reaches the slots. No folder is shown until load() or setFolder() is called.
frmImageTool::frmImageTool(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmImageTool"));
    setWindowTitle(ImageToolTexts::Caption);

    // The browser: drives, folders, files of the chosen pattern.
    drvDrive = new QComboBox(this);
    drvDrive->setObjectName(QStringLiteral("drvDrive"));
    m_folders = new QFileSystemModel(this);
    m_folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_folders->setReadOnly(true);
    dirFolder = new QTreeView(this);
    dirFolder->setObjectName(QStringLiteral("dirFolder"));
    dirFolder->setModel(m_folders);
    // Column 0 is the name; the other columns of the file system model are of no use in a folder
    // tree.
    for (int column = 1; column < m_folders->columnCount(); ++column)
        dirFolder->hideColumn(column);
    dirFolder->setHeaderHidden(true);
    dirFolder->setMinimumSize(240, 180);
    m_files = new QFileSystemModel(this);
    m_files->setFilter(QDir::Files | QDir::NoDotAndDotDot);
    // Files that miss the pattern are hidden rather than greyed out.
    m_files->setNameFilterDisables(false);
    m_files->setNameFilters(ImageToolTexts::PicturePatterns);
    m_files->setReadOnly(true);
    filFile = new QListView(this);
    filFile->setObjectName(QStringLiteral("filFile"));
    filFile->setModel(m_files);
    filFile->setMinimumSize(240, 150);
    cboFilter = new QComboBox(this);
    cboFilter->setObjectName(QStringLiteral("cboFilter"));
    // This has to stay item 0: filterChosen() takes index 0 for the picture patterns and any other
    // index for all files.
    cboFilter->addItem(QStringLiteral("%1 (%2)").arg(ImageToolTexts::PictureFilter,
        ImageToolTexts::PicturePatterns.join(QLatin1Char(';'))));
    cboFilter->addItem(QStringLiteral("%1 (*)").arg(ImageToolTexts::AllFilesFilter));

    auto *browser = new QVBoxLayout;
    auto *driveLabel = new QLabel(QStringLiteral("드라이브(&V):"), this);
    driveLabel->setBuddy(drvDrive);
    auto *folderLabel = new QLabel(QStringLiteral("폴더(&D):"), this);
    folderLabel->setBuddy(dirFolder);
    auto *fileLabel = new QLabel(QStringLiteral("파일(&N):"), this);
    fileLabel->setBuddy(filFile);
    auto *filterLabel = new QLabel(QStringLiteral("파일 형식(&T):"), this);
    filterLabel->setBuddy(cboFilter);
    browser->addWidget(driveLabel);
    browser->addWidget(drvDrive);
    browser->addWidget(folderLabel);
    browser->addWidget(dirFolder, 3);
    browser->addWidget(fileLabel);
    browser->addWidget(filFile, 2);
    browser->addWidget(filterLabel);
    browser->addWidget(cboFilter);

    // The preview, the fit and the source.
    auto *previewFrame = new QGroupBox(QStringLiteral("미리 보기"), this);
    picPreview = new ImagePreviewBox(this, previewFrame);
    auto *previewLayout = new QVBoxLayout(previewFrame);
    previewLayout->addWidget(picPreview, 0, Qt::AlignCenter);

    auto *shapeFrame = new QGroupBox(ImageToolTexts::ShapeFrame, this);
    shapeFrame->setObjectName(QStringLiteral("fraShape"));
    auto *shapeLayout = new QVBoxLayout(shapeFrame);
    // The button's index is the fit value itself: load() checks optShape[fit] and cmdOK_Click()
    // reads the index back. Radio buttons exclude each other within one parent, so the separate
    // group boxes keep this choice independent of the source choice below.
    for (int i = 0; i < 3; ++i) {
        optShape[i] = new QRadioButton(ImageToolTexts::FitCaptions[i], shapeFrame);
        optShape[i]->setObjectName(QStringLiteral("optShape%1").arg(i));
        shapeLayout->addWidget(optShape[i]);
    }
    optShape[0]->setChecked(true);

    auto *linkFrame = new QGroupBox(ImageToolTexts::LinkFrame, this);
    linkFrame->setObjectName(QStringLiteral("fraLink"));
    auto *linkLayout = new QGridLayout(linkFrame);
    optLink[0] = new QRadioButton(ImageToolTexts::UseFile, linkFrame);
    optLink[1] = new QRadioButton(ImageToolTexts::UseField, linkFrame);
    optLink[0]->setObjectName(QStringLiteral("optLink0"));
    optLink[1]->setObjectName(QStringLiteral("optLink1"));
    optLink[0]->setChecked(true);
    cboField = new QComboBox(linkFrame);
    cboField->setObjectName(QStringLiteral("cboField"));
    cboField->setEnabled(false);
    cboField->setMinimumWidth(160);
    linkLayout->addWidget(optLink[0], 0, 0, 1, 2);
    linkLayout->addWidget(optLink[1], 1, 0);
    linkLayout->addWidget(cboField, 1, 1);

    chkDesignOnly = new QCheckBox(ImageToolTexts::DesignOnly, this);
    chkDesignOnly->setObjectName(QStringLiteral("chkDesignOnly"));

    auto *scanFrame = new QGroupBox(QStringLiteral("스캐너 / 디지털 카메라"), this);
    cmdSelectSource = new QPushButton(ImageToolTexts::SelectSource, scanFrame);
    cmdSelectSource->setObjectName(QStringLiteral("cmdSelectSource"));
    cmdScan = new QPushButton(ImageToolTexts::Scan, scanFrame);
    cmdScan->setObjectName(QStringLiteral("cmdScan"));
    auto *scanLayout = new QHBoxLayout(scanFrame);
    scanLayout->addWidget(cmdSelectSource);
    scanLayout->addWidget(cmdScan);
    scanLayout->addStretch();

    cmdOK = new QPushButton(QStringLiteral("확인"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("취소"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // In a QDialog a focused auto-default button takes over the Enter key; without this, Enter
    // could open the scanner or cancel instead of confirming.
    for (QPushButton *button : {cmdSelectSource, cmdScan, cmdCancel})
        button->setAutoDefault(false);

    auto *right = new QVBoxLayout;
    right->addWidget(previewFrame);
    right->addWidget(shapeFrame);
    right->addWidget(linkFrame);
    right->addWidget(chkDesignOnly);
    right->addWidget(scanFrame);
    right->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    right->addLayout(buttons);

    auto *layout = new QHBoxLayout(this);
    layout->addLayout(browser, 1);
    layout->addLayout(right);

    fillDrives();

    // activated is emitted for the user's choices only, so setFolder() can set the index without
    // being called again from here.
    connect(drvDrive, &QComboBox::activated, this, &frmImageTool::driveChosen);
    // The selection model is created by setModel(), so this connection must come after it and
    // would be lost if the view were given another model.
    connect(dirFolder->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex &index) { folderChosen(index); });
    connect(filFile->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex &index) { fileChosen(index); });
    // The first click of the double click has already made the file current and previewed it, so
    // OK finds it chosen.
    connect(filFile, &QListView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            cmdOK_Click();
    });
    connect(cboFilter, &QComboBox::activated, this, &frmImageTool::filterChosen);
    connect(m_files, &QFileSystemModel::directoryLoaded, this, &frmImageTool::directoryLoaded);
    // Folders are read in the background: the way down to the current one opens as
    // its parts arrive.
    connect(m_folders, &QFileSystemModel::directoryLoaded, this, [this](const QString &path) {
        // Only folders on the way to the current one matter: for "/home/ann/pics" the arrival of
        // "/home" reveals, that of "/home/bob" does not.
        if (within(m_folder, cleanFolder(path)))
            revealFolder();
    });
    // Rows that arrive (or are sorted) above the current folder push it down: keep it
    // in view until the user takes the tree over.
    auto follow = [this] {
        // The zero timer waits until the view has taken in the new rows. The flag is tested again
        // inside because the user may have clicked or scrolled in between.
        if (m_followFolder)
            QTimer::singleShot(0, dirFolder, [this] {
                if (m_followFolder && dirFolder->currentIndex().isValid())
                    dirFolder->scrollTo(dirFolder->currentIndex(), QAbstractItemView::PositionAtCenter);
            });
    };
    connect(m_folders, &QAbstractItemModel::rowsInserted, this, follow);
    connect(m_folders, &QAbstractItemModel::layoutChanged, this, follow);
    // actionTriggered comes from the user's handling of the scroll bar; scrollTo() only sets its
    // value and so does not end the following.
    connect(dirFolder->verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { m_followFolder = false; });
    connect(dirFolder, &QTreeView::pressed, this, [this] { m_followFolder = false; });
    connect(optLink[1], &QRadioButton::toggled, cboField, &QWidget::setEnabled);
    connect(cmdOK, &QPushButton::clicked, this, &frmImageTool::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmImageTool::cmdCancel_Click);
    connect(cmdSelectSource, &QPushButton::clicked, this, &frmImageTool::cmdSelectSource_Click);
    connect(cmdScan, &QPushButton::clicked, this, &frmImageTool::cmdScan_Click);
}

void frmImageTool::fillDrives()
{
    drvDrive->clear();
    for (const Drive &drive : drives())
        drvDrive->addItem(drive.caption, drive.root);
}

// Index of the drive with the longest root that contains folder, or -1. For "/home/ann/usb/x" the
// roots "/", "/home/ann" and "/home/ann/usb" all match with lengths 1, 9 and 13, and the last one
// wins.
int frmImageTool::driveOf(const QString &folder) const
{
    int best = -1;
    int length = -1;
    for (int i = 0; i < drvDrive->count(); ++i) {
        const QString root = drvDrive->itemData(i).toString();
        if (within(folder, root) && root.size() > length) {
            best = i;
            length = int(root.size());
        }
    }
    return best;
}

// The folder is set before the file is selected, because setFolder() empties m_pendingFile and
// would drop the selection again.
void frmImageTool::load(qint16 wlIsStretch, const QString &wlPicPath, bool wlIsOpenPic)
{
    const PictureTag tag = splitPictureTag(wlIsStretch);
    chkDesignOnly->setChecked(tag.designOnly);

    const QString start = wlIsOpenPic ? wlPicPath : Setting::picturePath();
    // With the flag set, a start folder that cannot be opened is not reported; the home folder
    // takes its place.
    m_moving = true;
    const QString folder = pictureStartFolder(start, QDir::homePath());
    if (!setFolder(folder))
        setFolder(QDir::homePath());
    m_moving = false;

    bool listed = false;
    cboField->clear();
    cboField->addItems(ListSource::instance().wlGetFieldList(true, &listed));
    // No field is preselected, so confirming with the field option requires a real pick.
    cboField->setCurrentIndex(-1);
    // Without a field list the field option cannot be chosen.
    optLink[1]->setEnabled(listed);
    optLink[0]->setChecked(true);
    // Needed beside the toggled connection, which stays silent when the field option was already
    // off.
    cboField->setEnabled(false);

    if (wlIsOpenPic) {
        const QFileInfo file(wlPicPath);
        // If the browser fell back to another folder, a file of the same name there must not be
        // taken for this picture.
        if (file.isFile() && cleanFolder(file.absolutePath()) == m_folder)
            selectFile(file.fileName());
        // Keeps the index within the three buttons: a fit of 7 or -1 selects button 0.
        const int fit = tag.fit >= 0 && tag.fit < 3 ? tag.fit : 0;
        optShape[fit]->setChecked(true);
    } else {
        optShape[0]->setChecked(true);
    }
}

// All checks come before the first change, so a failure leaves lists and members as they were. On
// success the chosen file and the preview are dropped, even if the folder is the same as before.
bool frmImageTool::setFolder(const QString &wanted)
{
    const QString folder = cleanFolder(wanted);
    const QFileInfo info(folder);
    // On Unix a folder needs read permission to be listed and execute permission to reach the
    // files in it.
    if (!info.isDir() || !info.isReadable() || !info.isExecutable()) {
        if (!m_moving)
            showMessage(MessageIcon::Critical, QString(),
                ImageToolTexts::PathAccessError + QLatin1Char('\n') + folder);
        return false;
    }
    // The old value is put back at the end instead of false, because load() calls this with the
    // flag already set.
    const bool moving = m_moving;
    m_moving = true;
    const int drive = driveOf(folder);
    drvDrive->setCurrentIndex(drive);
    const QString root = drive >= 0 ? drvDrive->itemData(drive).toString() : QStringLiteral("/");
    // The tree is rooted at the drive, so only folders of that drive can be picked in it.
    dirFolder->setRootIndex(m_folders->setRootPath(root));
    m_folder = folder;
    m_folderRoot = root;
    revealFolder();
    filFile->setRootIndex(m_files->setRootPath(folder));
    // If a file was current, this reaches fileChosen() with an invalid index, which clears
    // m_fileName.
    filFile->setCurrentIndex(QModelIndex());
    // A name still waiting for the former folder must not be chosen in this one.
    m_pendingFile.clear();
    clearPreview();
    m_moving = moving;
    return true;
}

// Opens the branches above the current folder and makes it the tree's current row. It runs again
// whenever a folder on that path has been read, since one pass may come before the rows exist.
void frmImageTool::revealFolder()
{
    const bool moving = m_moving;
    // folderChosen() is called by the change of the current row below and returns at once while
    // this is set.
    m_moving = true;
    const QModelIndex current = m_folders->index(m_folder);
    if (current.isValid() && m_folder != m_folderRoot) {
        for (QModelIndex up = current.parent(); up.isValid(); up = up.parent())
            dirFolder->expand(up);
        dirFolder->setCurrentIndex(current);
        // Once the rows are laid out.
        QTimer::singleShot(0, dirFolder, [this] {
            if (dirFolder->currentIndex().isValid())
                dirFolder->scrollTo(dirFolder->currentIndex(), QAbstractItemView::PositionAtCenter);
        });
    } else {
        // The drive's root is the tree's own root and has no row, so nothing is marked.
        dirFolder->setCurrentIndex(QModelIndex());
    }
    m_moving = moving;
}

// Tests the drive before setFolder() does, so that the message speaks of the device and not of a
// path.
void frmImageTool::driveChosen(int index)
{
    const QString root = drvDrive->itemData(index).toString();
    const QFileInfo info(root);
    if (!info.isDir() || !info.isReadable() || !info.isExecutable()) {
        // A drive that is not ready: the lists stay where they were.
        showMessage(MessageIcon::Critical, QString(), ImageToolTexts::DeviceUnavailable + QLatin1Char('\n') + root);
        // The box already shows the refused drive when this slot runs.
        drvDrive->setCurrentIndex(driveOf(m_folder));
        return;
    }
    setFolder(root);
}

void frmImageTool::folderChosen(const QModelIndex &index)
{
    if (m_moving || !index.isValid())
        return;
    const QString folder = m_folders->filePath(index);
    // Going to the same folder again would needlessly drop the chosen file and its preview.
    if (cleanFolder(folder) == m_folder)
        return;
    if (!setFolder(folder)) {
        // Back to the folder the lists show.
        m_moving = true;
        // m_folder still names the old folder, as setFolder() assigns it only after its checks.
        const QModelIndex back = m_folders->index(m_folder);
        dirFolder->setCurrentIndex(back);
        m_moving = false;
    }
}

// Runs for the user's picks and for those made by directoryLoaded(). An invalid index means that
// no file is current any more.
void frmImageTool::fileChosen(const QModelIndex &index)
{
    if (!index.isValid()) {
        m_fileName.clear();
        clearPreview();
        return;
    }
    m_fileName = m_files->fileName(index);
    // A pick cancels a selectFile() still waiting, so that a late folder listing does not override
    // it.
    m_pendingFile.clear();
    showPreview(joinFolderFile(m_folder, m_fileName));
}

void frmImageTool::filterChosen(int index)
{
    m_files->setNameFilters(index == 0 ? ImageToolTexts::PicturePatterns : QStringList{QStringLiteral("*")});
    // A chosen file the new pattern hides is no longer chosen.
    if (!m_fileName.isEmpty() && !filFile->currentIndex().isValid()) {
        m_fileName.clear();
        clearPreview();
    }
}

// Leaves the name in m_pendingFile and tries at once. If the list does not have the file yet, the
// model's directoryLoaded signal tries again.
void frmImageTool::selectFile(const QString &name)
{
    m_pendingFile = name;
    directoryLoaded(m_folder);
}

// Called by the model's signal and by selectFile(). Other folders are ignored, and a name that is
// not found stays pending for the next call.
void frmImageTool::directoryLoaded(const QString &path)
{
    if (m_pendingFile.isEmpty() || cleanFolder(path) != m_folder)
        return;
    const QModelIndex index = m_files->index(joinFolderFile(m_folder, m_pendingFile));
    if (!index.isValid())
        return;
    // If the row was not current, this calls fileChosen(), which previews the file and empties
    // m_pendingFile, so the test below fails and the picture is not decoded twice. If it was
    // current already, no signal comes, the name is still pending and the test calls fileChosen()
    // itself.
    filFile->setCurrentIndex(index);
    filFile->scrollTo(index);
    // Chosen again (the same name as before, now another picture): preview it anew.
    if (m_fileName == m_pendingFile && !m_pendingFile.isEmpty())
        fileChosen(index);
    m_pendingFile.clear();
}

void frmImageTool::showPreview(const QString &path)
{
    // The cast holds because the constructor creates picPreview as an ImagePreviewBox.
    auto *box = static_cast<ImagePreviewBox *>(picPreview);
    m_preview = loadPreviewPicture(path, box->devicePixels());
    // A file that could not be loaded is placed with an empty size; paintPreview() draws that
    // placement as a dotted frame.
    m_placement = previewPlacement(m_preview.isNull() ? QSizeF() : m_preview.naturalTwips);
    // Set even when loading failed, which tells a file that is no picture from no file at all.
    m_previewShown = true;
    picPreview->update();
}

// Back to the state without a file: only the white area and its border are painted, and OK refuses
// the file option because m_preview is null.
void frmImageTool::clearPreview()
{
    m_preview = PreviewPicture();
    m_placement = PreviewPlacement();
    m_previewShown = false;
    picPreview->update();
}

void frmImageTool::paintPreview(QWidget *box)
{
    QPainter painter(box);
    painter.fillRect(box->rect(), Qt::white);
    painter.setPen(palette().color(QPalette::Mid));
    // A one-pixel outline reaches one pixel beyond its rectangle at the right and bottom, so the
    // rectangle is shrunk to keep it inside the box.
    painter.drawRect(box->rect().adjusted(0, 0, -1, -1));
    if (!m_previewShown)
        return;
    // Scales twips to the box's real size, which was rounded to whole pixels. With 200 pixels for
    // 3000 twips, an x of 750 lands at pixel 50.
    const double sx = box->width() / PreviewAreaTwips.width();
    const double sy = box->height() / PreviewAreaTwips.height();
    const QRectF r = m_placement.rect;
    const QRectF target(r.x() * sx, r.y() * sy, r.width() * sx, r.height() * sy);
    if (m_preview.isNull()) {
        // The empty image of a file that is no picture.
        painter.setPen(QPen(palette().color(QPalette::Mid), 1, Qt::DotLine));
        painter.drawRect(target);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_preview.image);
}

// Stores the results and closes. A failed check returns before anything is stored and leaves the
// dialog open.
void frmImageTool::cmdOK_Click()
{
    int fit = 0;
    for (int i = 0; i < 3; ++i)
        if (optShape[i]->isChecked())
            fit = i;
    if (optLink[0]->isChecked()) {
        // A null preview also catches a chosen file that could not be read as a picture.
        if (m_preview.isNull() || m_fileName.isEmpty()) {
            showMessage(MessageIcon::Critical, QString(), ImageToolTexts::NoPicture);
            return;
        }
        m_picPath = joinFolderFile(m_folder, m_fileName);
        // load() starts from this path when the next new picture is inserted.
        Setting::setPicturePath(m_picPath);
        m_source = ImageToolResult::File;
    } else {
        if (cboField->currentIndex() < 0 || cboField->currentText().isEmpty()) {
            showMessage(MessageIcon::Warning, QString(), ImageToolTexts::NoField);
            return;
        }
        m_picPath = cboField->currentText();
        m_source = ImageToolResult::Database;
    }
    // Both settings travel in one number, which load() takes apart again with splitPictureTag().
    m_isStretch = joinPictureTag(fit, chkDesignOnly->isChecked());
    accept();
}

void frmImageTool::cmdCancel_Click()
{
    m_source.clear();
    reject();
}

// Only a missing scanner is reported; other results pass without a message.
void frmImageTool::cmdSelectSource_Click()
{
    if (ScannerSelectImageSource(this) == ScannerNotFound)
        showMessage(MessageIcon::Critical, QString(), ImageToolTexts::NoScanner);
}

// Scans into a new file name in the current folder and then chooses that file as if picked in the
// list. Outcomes other than success and a missing scanner change nothing.
void frmImageTool::cmdScan_Click()
{
    const QString path = nextScanFileName(m_folder);
    switch (ScannerAcquireToFilename(this, path)) {
    case ScannerOk:
        selectFile(QFileInfo(path).fileName());
        break;
    case ScannerNotFound:
        showMessage(MessageIcon::Critical, QString(), ImageToolTexts::NoScanner);
        break;
    default:
        break;
    }
}

QString OpenPic(QWidget *parent, qint16 &wlIsStretch, QString &wlPicPath, bool wlIsOpenPic)
{
    frmImageTool dialog(parent);
    dialog.load(wlIsStretch, wlPicPath, wlIsOpenPic);
    // The caller's variables are written only past this point, so a cancelled dialog leaves them
    // untouched.
    if (dialog.exec() != QDialog::Accepted || dialog.source().isEmpty())
        return {};
    wlIsStretch = dialog.isStretch();
    wlPicPath = dialog.picPath();
    return dialog.source();
}

void installImageTool()
{
    // The hook returns true only if the object was changed, and then source, if given, tells what
    // Cont now holds: a file path or a field name.
    designerDialogs().pictureDialog = [](QWidget *parent, LabelObject *object, QString *source) {
        if (!object)
            return false;
        // A new picture comes with an empty Cont; an edited one names its file.
        const bool open = !object->Cont.isEmpty();
        // The dialog works on copies, so the object keeps its values until there is a result.
        qint16 tag = object->Tag;
        QString path = object->Cont;
        const QString result = OpenPic(parent, tag, path, open);
        if (result.isEmpty())
            return false;
        object->Tag = tag;
        object->Cont = path;
        if (source)
            *source = result;
        return true;
    };
}
