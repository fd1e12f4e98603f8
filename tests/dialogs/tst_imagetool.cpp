// The picture dialog "그림 가져오기": its rules, the browser, the preview, the list-field
// choice and its messages, driven as a user drives it; and the designer placing,
// editing and refusing pictures through the dialog as the program wires it.
#include "../common/isolatedmain.h"
#include "../common/metafilefixtures.h"
#include "../common/modalwindow.h"
#include "../designer/designertestsupport.h"
#include "designer/frmdesign.h"
#include "dialogs/frmimagetool.h"
#include "dialogs/imagetool.h"
#include "document/designdocument.h"
#include "document/designfile.h"
#include "document/engine/database.h"
#include "document/engine/recordset.h"
#include "listdata/listsource.h"
#include "programparts.h"
#include "shell/appfolder.h"
#include "shell/message.h"
#include "shell/settings.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTreeView>

namespace {

QImage solid(int w, int h, QColor color)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A dialog opened as the program opens it, shown so that its lists load.
struct Dialog
{
    frmImageTool window;
    Dialog(qint16 tag, const QString &path, bool open)
    {
        window.load(tag, path, open);
        window.show();
    }
    frmImageTool *operator->() { return &window; }
};

// Chooses a file as a click in the file list does, once the list has it.
bool choose(frmImageTool *dialog, const QString &name)
{
    dialog->selectFile(name);
    return QTest::qWaitFor([&] { return dialog->currentFileName() == name; }, 5000);
}

int checkedFit(frmImageTool *dialog)
{
    for (int i = 0; i < 3; ++i)
        if (dialog->optShape[i]->isChecked())
            return i;
    return -1;
}

} // namespace

class TstImageTool : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    // Rules without a window.
    void pathsAndScanNames_data();
    void pathsAndScanNames();
    void nextScanNameSkipsTakenNumbers();
    void previewPlacement_data();
    void previewPlacement();

    // The dialog.
    void editedPictureOpensAsStored_data();
    void editedPictureOpensAsStored();
    void newPictureStartsFromLastConfirmed_data();
    void newPictureStartsFromLastConfirmed();
    void previewOfFiles_data();
    void previewOfFiles();
    void confirmWithoutPicture_data();
    void confirmWithoutPicture();
    void fileListPatternAndCase();
    void doubleClickConfirms();
    void unopenableFolderKeepsTheLists();
    void fieldOptionNeedsAList();
    void fieldOfTheLinkedList();
    void cancelChangesNothing();

    // The designer through the dialog.
    void designerPlacesAPhoto();
    void designerRefusesAFileThatIsNoPicture();
    void designerEditsAndKeepsOnCancel();
    void designerLinksPictureFields_data();
    void designerLinksPictureFields();

private:
    QString file(const QString &name) const { return m_dir.filePath(name); }
    void linkPictureList();

    QTemporaryDir m_dir;
    QString m_photo;
};

void TstImageTool::initTestCase()
{
    QVERIFY(m_dir.isValid());
    setAppFolder(m_dir.path());
    installProgramParts();
    QVERIFY(solid(200, 120, Qt::red).save(file(QStringLiteral("작은.png"))));
    QVERIFY(solid(40, 20, Qt::blue).save(file(QStringLiteral("blue.bmp"))));
    QVERIFY(writeFile(file(QStringLiteral("broken.bmp")), "this is no picture"));
    QVERIFY(writeFile(file(QStringLiteral("notes.txt")), "text"));
    QVERIFY(writeFile(file(QStringLiteral("logo.wmf")), MetafileFixtures::wmfRedSquare(true)));
    QVERIFY(solid(30, 30, Qt::green).save(file(QStringLiteral("UPPER.JPG")), "JPEG"));
    // A camera photo: 6000 x 4000, a colour that tells its halves apart.
    QImage photo(6000, 4000, QImage::Format_RGB32);
    {
        QPainter p(&photo);
        p.fillRect(0, 0, 3000, 4000, QColor(200, 30, 30));
        p.fillRect(3000, 0, 3000, 4000, QColor(30, 30, 200));
    }
    m_photo = file(QStringLiteral("photo.jpg"));
    QVERIFY(photo.save(m_photo, "JPEG", 90));
    QDir().mkpath(file(QStringLiteral("sub")));
}

void TstImageTool::cleanup()
{
    ListSource::instance().wlCloseDataList();
    QSettings(QStringLiteral("Solbit"), QStringLiteral("Solbit")).remove(QStringLiteral("PicturePath"));
}

// ---------------------------------------------------------------------------
// Rules

void TstImageTool::pathsAndScanNames_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("joined");
    QTest::newRow("folder") << "/home/kim/그림" << "/home/kim/그림/a.bmp";
    // The root already ends in its separator.
    QTest::newRow("root") << "/" << "/a.bmp";
    QTest::newRow("folder with separator") << "/media/usb/" << "/media/usb/a.bmp";
}

void TstImageTool::pathsAndScanNames()
{
    QFETCH(QString, folder);
    QFETCH(QString, joined);
    QCOMPARE(joinFolderFile(folder, QStringLiteral("a.bmp")), joined);
}

void TstImageTool::nextScanNameSkipsTakenNumbers()
{
    QTemporaryDir folder;
    QCOMPARE(nextScanFileName(folder.path()), folder.filePath(QStringLiteral("Scaned000.bmp")));
    for (const char *name : {"Scaned000.bmp", "Scaned001.bmp"})
        QVERIFY(writeFile(folder.filePath(QLatin1String(name)), "x"));
    QCOMPARE(nextScanFileName(folder.path()), folder.filePath(QStringLiteral("Scaned002.bmp")));
    // The first free number, not the one after the highest.
    QVERIFY(QFile::remove(folder.filePath(QStringLiteral("Scaned000.bmp"))));
    QCOMPARE(nextScanFileName(folder.path()), folder.filePath(QStringLiteral("Scaned000.bmp")));
}

void TstImageTool::previewPlacement_data()
{
    QTest::addColumn<QSizeF>("picture");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<bool>("stretched");
    // Area 4635 x 3675 twips.
    QTest::newRow("smaller: centred, unscaled")
        << QSizeF(3000, 1800) << QRectF(818, 938, 3000, 1800) << false; // 817.5 to the even 818
    QTest::newRow("as big as the area") << QSizeF(4635, 3675) << QRectF(0, 0, 4635, 3675) << false;
    // Wider: by the width, each side one twip short, centred on the other axis.
    QTest::newRow("wider") << QSizeF(9270, 2000) << QRectF(0, 1338, 4634, 999) << true;
    QTest::newRow("taller") << QSizeF(3000, 7350) << QRectF(1568, 0, 1499, 3674) << true;
    QTest::newRow("no picture: the empty image")
        << QSizeF() << QRectF(1830, 1418, 975, 840) << false; // 1417.5 to the even 1418
}

void TstImageTool::previewPlacement()
{
    QFETCH(QSizeF, picture);
    QFETCH(QRectF, rect);
    QFETCH(bool, stretched);
    const PreviewPlacement placed = ::previewPlacement(picture);
    QCOMPARE(placed.rect, rect);
    QCOMPARE(placed.stretched, stretched);
}

// ---------------------------------------------------------------------------
// The dialog

void TstImageTool::editedPictureOpensAsStored_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<bool>("designOnly");
    QTest::addColumn<int>("fit");
    QTest::newRow("stretch") << 0 << false << 0;
    QTest::newRow("own size") << 1 << false << 1;
    QTest::newRow("proportions") << 2 << false << 2;
    QTest::newRow("design only, stretch") << 100 << true << 0;
    QTest::newRow("design only, proportions") << 102 << true << 2;
}

// An edited picture opens in its folder with its file chosen and previewed, its fit
// and design-only flag set; confirming without changes gives back what came in.
void TstImageTool::editedPictureOpensAsStored()
{
    QFETCH(int, tag);
    QFETCH(bool, designOnly);
    QFETCH(int, fit);
    const QString path = file(QStringLiteral("작은.png"));
    Dialog d(qint16(tag), path, true);
    QCOMPARE(d->currentFolder(), m_dir.path());
    QTRY_COMPARE(d->currentFileName(), QStringLiteral("작은.png"));
    QVERIFY(d->previewHasPicture());
    QCOMPARE(d->chkDesignOnly->isChecked(), designOnly);
    QCOMPARE(checkedFit(&d.window), fit);
    QVERIFY(d->optLink[0]->isChecked());
    d->cmdOK_Click();
    QCOMPARE(d->source(), QStringLiteral("File"));
    QCOMPARE(d->picPath(), path);
    QCOMPARE(int(d->isStretch()), tag);
}

void TstImageTool::newPictureStartsFromLastConfirmed_data()
{
    QTest::addColumn<QString>("stored"); // empty: no setting
    QTest::addColumn<QString>("folder");
    const QString dir = m_dir.path();
    QTest::newRow("last picture file") << dir + "/sub/gone.bmp" << dir + "/sub";
    QTest::newRow("no setting: the program folder") << QString() << dir;
    QTest::newRow("a path that is gone") << "/없는/폴더/a.bmp" << QDir::homePath();
}

// A new picture starts in the folder of the last confirmed picture, with nothing
// chosen and the first fit; confirming stores the file's full path.
void TstImageTool::newPictureStartsFromLastConfirmed()
{
    QFETCH(QString, stored);
    QFETCH(QString, folder);
    if (!stored.isEmpty())
        Setting::setPicturePath(stored);
    Dialog d(0, QString(), false);
    QCOMPARE(d->currentFolder(), QDir::cleanPath(folder));
    QVERIFY(d->currentFileName().isEmpty());
    QVERIFY(!d->previewHasPicture());
    QCOMPARE(checkedFit(&d.window), 0);
    QVERIFY(!d->chkDesignOnly->isChecked());

    QVERIFY(d->setFolder(m_dir.path()));
    QVERIFY(choose(&d.window, QStringLiteral("blue.bmp")));
    d->optShape[1]->setChecked(true);
    d->chkDesignOnly->setChecked(true);
    d->cmdOK_Click();
    QCOMPARE(d->source(), QStringLiteral("File"));
    QCOMPARE(d->picPath(), file(QStringLiteral("blue.bmp")));
    QCOMPARE(int(d->isStretch()), 101);
    QCOMPARE(Setting::picturePath(), file(QStringLiteral("blue.bmp")));
}

void TstImageTool::previewOfFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<bool>("stretched");
    // 200 x 120 pixels at 96 per inch: 3000 x 1800 twips, centred.
    QTest::newRow("small png") << "작은.png" << true << QRectF(818, 938, 3000, 1800) << false;
    // 90000 x 60000 twips: shrunk by the width, proportions kept.
    QTest::newRow("camera photo") << "photo.jpg" << true << QRectF(0, 293, 4634, 3089) << true;
    QTest::newRow("metafile") << "logo.wmf" << true << QRectF() << false;
    QTest::newRow("not a picture") << "broken.bmp" << false << QRectF(1830, 1418, 975, 840) << false;
}

void TstImageTool::previewOfFiles()
{
    QFETCH(QString, name);
    QFETCH(bool, loaded);
    QFETCH(QRectF, rect);
    QFETCH(bool, stretched);
    Dialog d(0, file(name), true);
    QTRY_COMPARE(d->currentFileName(), name);
    QCOMPARE(d->previewHasPicture(), loaded);
    if (!rect.isNull()) {
        const QRectF got = d->previewRectTwips();
        QVERIFY2(qAbs(got.x() - rect.x()) <= 1 && qAbs(got.y() - rect.y()) <= 1
                && qAbs(got.width() - rect.width()) <= 1 && qAbs(got.height() - rect.height()) <= 1,
            qPrintable(QStringLiteral("%1,%2 %3x%4").arg(got.x()).arg(got.y()).arg(got.width()).arg(got.height())));
        QCOMPARE(d->previewStretched(), stretched);
    }
    // The fit options leave the preview as it is.
    const QRectF before = d->previewRectTwips();
    d->optShape[2]->setChecked(true);
    QCOMPARE(d->previewRectTwips(), before);
}

void TstImageTool::confirmWithoutPicture_data()
{
    QTest::addColumn<QString>("name"); // empty: nothing chosen
    QTest::newRow("nothing chosen") << QString();
    QTest::newRow("a file that is no picture") << "broken.bmp";
}

// "선택된 그림이 없습니다." and the dialog stays open with what was entered.
void TstImageTool::confirmWithoutPicture()
{
    QFETCH(QString, name);
    Dialog d(0, QString(), false);
    QVERIFY(d->setFolder(m_dir.path()));
    if (!name.isEmpty())
        QVERIFY(choose(&d.window, name));
    d->chkDesignOnly->setChecked(true);
    MessageSink sink;
    d->cmdOK_Click();
    QCOMPARE(sink.count(), 1);
    QCOMPARE(sink.last().icon, MessageIcon::Critical);
    QCOMPARE(sink.last().text, QStringLiteral("선택된 그림이 없습니다."));
    QVERIFY(d->isVisible());
    QVERIFY(d->source().isEmpty());
    QVERIFY(d->chkDesignOnly->isChecked());
    QVERIFY(!QSettings(QStringLiteral("Solbit"), QStringLiteral("Solbit")).contains(QStringLiteral("PicturePath/Path")));
}

// The picture pattern lists pictures whatever the case of their extension; "모든
// 파일" lists the rest too.
void TstImageTool::fileListPatternAndCase()
{
    Dialog d(0, m_dir.path(), true);
    auto listed = [&](const QString &name) {
        const QModelIndex root = d->filFile->rootIndex();
        for (int row = 0; row < d->filFile->model()->rowCount(root); ++row)
            if (d->filFile->model()->index(row, 0, root).data().toString() == name)
                return true;
        return false;
    };
    QTRY_VERIFY(listed(QStringLiteral("UPPER.JPG")));
    QVERIFY(listed(QStringLiteral("logo.wmf")));
    QVERIFY(!listed(QStringLiteral("notes.txt")));
    d->cboFilter->setCurrentIndex(1);
    emit d->cboFilter->activated(1);
    QTRY_VERIFY(listed(QStringLiteral("notes.txt")));
}

void TstImageTool::doubleClickConfirms()
{
    Dialog d(0, m_dir.path(), true);
    QVERIFY(QTest::qWaitForWindowExposed(&d.window));
    QVERIFY(choose(&d.window, QStringLiteral("blue.bmp")));
    // Once the list has laid out its items.
    QRect item;
    QTRY_VERIFY((item = d->filFile->visualRect(d->filFile->currentIndex())).isValid()
        && d->filFile->indexAt(item.center()) == d->filFile->currentIndex());
    // A double click: the first click, then the second that the system reports as one.
    QTest::mouseClick(d->filFile->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
    QTest::mouseDClick(d->filFile->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
    QCOMPARE(d->source(), QStringLiteral("File"));
    QCOMPARE(d->picPath(), file(QStringLiteral("blue.bmp")));
    QVERIFY(!d->isVisible());
}

// A folder or drive that cannot be opened is reported; the lists stay where they were.
void TstImageTool::unopenableFolderKeepsTheLists()
{
    Dialog d(0, m_dir.path(), true);
    QVERIFY(choose(&d.window, QStringLiteral("blue.bmp")));
    MessageSink sink;
    QVERIFY(!d->setFolder(file(QStringLiteral("없는 폴더"))));
    QCOMPARE(sink.count(), 1);
    QCOMPARE(sink.last().icon, MessageIcon::Critical);
    QVERIFY(sink.last().text.startsWith(QStringLiteral("경로/파일 액세스 오류입니다.")));
    QCOMPARE(d->currentFolder(), m_dir.path());
    QCOMPARE(d->currentFileName(), QStringLiteral("blue.bmp"));

    // A drive that went away (a USB stick pulled out while the list was open).
    const int before = d->drvDrive->currentIndex();
    d->drvDrive->addItem(QStringLiteral("USB"), file(QStringLiteral("빠진 USB")));
    d->drvDrive->setCurrentIndex(d->drvDrive->count() - 1);
    emit d->drvDrive->activated(d->drvDrive->count() - 1);
    QCOMPARE(sink.count(), 2);
    QVERIFY(sink.last().text.startsWith(QStringLiteral("장치를 사용할 수 없습니다.")));
    QCOMPARE(d->drvDrive->currentIndex(), before);
    QCOMPARE(d->currentFolder(), m_dir.path());
}

void TstImageTool::fieldOptionNeedsAList()
{
    QVERIFY(!ListSource::instance().DataUsed);
    Dialog d(0, QString(), false);
    QVERIFY(!d->optLink[1]->isEnabled());
    QVERIFY(!d->cboField->isEnabled());
    QCOMPARE(d->cboField->count(), 0);
}

// With a list linked, every field is offered (pictures too); the drop-down opens with
// the option; the chosen field is the result; no field chosen is asked for.
void TstImageTool::fieldOfTheLinkedList()
{
    linkPictureList();
    Dialog d(0, QString(), false);
    QVERIFY(d->optLink[1]->isEnabled());
    QVERIFY(!d->cboField->isEnabled());
    QStringList fields;
    for (int i = 0; i < d->cboField->count(); ++i)
        fields << d->cboField->itemText(i);
    QCOMPARE(fields, QStringList({QStringLiteral("이름"), QStringLiteral("사진"), QStringLiteral("경로")}));
    d->optLink[1]->setChecked(true);
    QVERIFY(d->cboField->isEnabled());

    MessageSink sink;
    d->cmdOK_Click();
    QCOMPARE(sink.count(), 1);
    QCOMPARE(sink.last().text, QStringLiteral("그림을 가져올 필드를 선택하십시오."));
    QVERIFY(d->source().isEmpty());

    d->cboField->setCurrentIndex(1);
    d->optShape[2]->setChecked(true);
    d->cmdOK_Click();
    QCOMPARE(d->source(), QStringLiteral("Database"));
    QCOMPARE(d->picPath(), QStringLiteral("사진"));
    QCOMPARE(int(d->isStretch()), 2);
    // Only a file is remembered.
    QVERIFY(!QSettings(QStringLiteral("Solbit"), QStringLiteral("Solbit")).contains(QStringLiteral("PicturePath/Path")));
}

void TstImageTool::cancelChangesNothing()
{
    const QString path = file(QStringLiteral("작은.png"));
    qint16 tag = 102;
    QString cont = path;
    bool ran = false;
    auto watch = whenModal<frmImageTool>(
        [](frmImageTool *d) {
            QTRY_COMPARE(d->currentFileName(), QStringLiteral("작은.png"));
            d->optShape[0]->setChecked(true);
            d->chkDesignOnly->setChecked(false);
            choose(d, QStringLiteral("blue.bmp"));
            d->cmdCancel->click();
        },
        &ran);
    QVERIFY(OpenPic(nullptr, tag, cont, true).isEmpty());
    QVERIFY(ran);
    QCOMPARE(int(tag), 102);
    QCOMPARE(cont, path);
    QVERIFY(!QSettings(QStringLiteral("Solbit"), QStringLiteral("Solbit")).contains(QStringLiteral("PicturePath/Path")));
}

// ---------------------------------------------------------------------------
// The designer

// Insert "그림(&P)..." with a 6000 x 4000 photo: the object keeps the whole picture
// (what the printer gets) and the label shows it.
void TstImageTool::designerPlacesAPhoto()
{
    std::unique_ptr<frmDesign> w(newTestDesigner());
    showDesign(w.get(), sheet(100, 60), {});
    QVERIFY(w->mnu_Obj[2]->isEnabled());
    const QString photo = m_photo;
    auto watch = whenModal<frmImageTool>([photo](frmImageTool *d) {
        d->setFolder(QFileInfo(photo).absolutePath());
        choose(d, QFileInfo(photo).fileName());
        d->optShape[2]->setChecked(true);
        d->cmdOK->click();
    });
    w->mnu_Obj[2]->trigger();
    QVERIFY(watch->seen);
    QCOMPARE(TheDesign().Objects.size(), 1);
    const LabelObject &object = TheDesign().Objects[0];
    QCOMPARE(int(object.Type), 2);
    QCOMPARE(object.Cont, photo);
    QCOMPARE(int(object.Tag), 2);
    QCOMPARE(object.Tag2, 0.0f);
    QCOMPARE(object.Pic.image().size(), QSize(6000, 4000));
    QVERIFY(TheDesign().Modified);

    // Kept proportions from the box's top-left corner: the left half red, the right
    // half blue on the label's picture.
    const QImage &label = w->labelPicture();
    const double px = label.width() / (100 * TwipsPerMm);
    const int left = int((object.Left + object.Width * 0.2) * px);
    const int right = int((object.Left + object.Width * 0.8) * px);
    const int y = int((object.Top + object.Width * 2 / 3 * 0.5) * px);
    QVERIFY2(qRed(label.pixel(left, y)) > 150 && qBlue(label.pixel(left, y)) < 80,
        qPrintable(QColor(label.pixel(left, y)).name()));
    QVERIFY2(qBlue(label.pixel(right, y)) > 150 && qRed(label.pixel(right, y)) < 80,
        qPrintable(QColor(label.pixel(right, y)).name()));
    TheDesign().Modified = false;
}

// A file that stops being a picture between the preview and "확인" is refused by the
// designer with "잘못된 그림입니다." and nothing is created.
void TstImageTool::designerRefusesAFileThatIsNoPicture()
{
    std::unique_ptr<frmDesign> w(newTestDesigner());
    showDesign(w.get(), sheet(100, 60), {});
    const QString path = file(QStringLiteral("changing.png"));
    QVERIFY(solid(20, 20, Qt::red).save(path));
    auto watch = whenModal<frmImageTool>([path](frmImageTool *d) {
        d->setFolder(QFileInfo(path).absolutePath());
        choose(d, QFileInfo(path).fileName());
        writeFile(path, "overwritten by another program");
        d->cmdOK->click();
    });
    MessageSink sink;
    w->mnu_Obj[2]->trigger();
    QVERIFY(watch->seen);
    QCOMPARE(sink.count(), 1);
    QCOMPARE(sink.last().icon, MessageIcon::Critical);
    QCOMPARE(sink.last().text, QStringLiteral("잘못된 그림입니다."));
    QCOMPARE(TheDesign().Objects.size(), 0);
    QVERIFY(!TheDesign().Modified);
}

// Editing a picture opens the dialog on its file; another file replaces the picture
// (undo brings the old one back); cancel leaves it as it was.
void TstImageTool::designerEditsAndKeepsOnCancel()
{
    std::unique_ptr<frmDesign> w(newTestDesigner());
    LabelObject picture;
    picture.setType(ObjectType::Picture);
    picture.Left = mm(10);
    picture.Top = mm(10);
    picture.Width = mm(30);
    picture.Height = mm(20);
    picture.Tag = 102;
    picture.Cont = file(QStringLiteral("작은.png"));
    picture.Pic = LabelPicture::fromData(encoded(solid(200, 120, Qt::red), "PNG"));
    showDesign(w.get(), sheet(100, 60), {picture});
    w->updateDesignCommands();
    QVERIFY(w->mnu_Info->isEnabled());

    const QString blue = file(QStringLiteral("blue.bmp"));
    auto cancel = whenModal<frmImageTool>([](frmImageTool *d) {
        QTRY_COMPARE(d->currentFileName(), QStringLiteral("작은.png"));
        QVERIFY(d->chkDesignOnly->isChecked());
        QVERIFY(d->optShape[2]->isChecked());
        d->cmdCancel->click();
    });
    w->mnu_Info->trigger();
    QVERIFY(cancel->seen);
    QCOMPARE(TheDesign().Objects[0].Cont, picture.Cont);
    QVERIFY(!TheDesign().Modified);

    auto change = whenModal<frmImageTool>([blue](frmImageTool *d) {
        choose(d, QFileInfo(blue).fileName());
        d->optShape[0]->setChecked(true);
        d->cmdOK->click();
    });
    w->mnu_Info->trigger();
    QVERIFY(change->seen);
    const LabelObject &edited = TheDesign().Objects[0];
    QCOMPARE(edited.Cont, blue);
    QCOMPARE(int(edited.Tag), 100); // still shown on the design only
    QCOMPARE(edited.Pic.image().size(), QSize(40, 20));
    w->mnu_Undo->trigger();
    QCOMPARE(TheDesign().Objects[0].Cont, picture.Cont);
    QCOMPARE(TheDesign().Objects[0].Pic.image().size(), QSize(200, 120));
    TheDesign().Modified = false;
}

void TstImageTool::designerLinksPictureFields_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<float>("tag2");
    QTest::newRow("picture data") << "사진" << 1.0f;
    QTest::newRow("file path") << "경로" << 2.0f;
}

// A list field supplies the picture: its bytes (Tag2 1) or the file it names (2).
void TstImageTool::designerLinksPictureFields()
{
    QFETCH(QString, field);
    QFETCH(float, tag2);
    linkPictureList();
    std::unique_ptr<frmDesign> w(newTestDesigner());
    showDesign(w.get(), sheet(100, 60), {});
    auto watch = whenModal<frmImageTool>([field](frmImageTool *d) {
        d->optLink[1]->setChecked(true);
        d->cboField->setCurrentIndex(d->cboField->findText(field));
        d->cmdOK->click();
    });
    w->mnu_Obj[2]->trigger();
    QVERIFY(watch->seen);
    QCOMPARE(TheDesign().Objects.size(), 1);
    QCOMPARE(TheDesign().Objects[0].Cont, field);
    QCOMPARE(TheDesign().Objects[0].Tag2, tag2);
    QCOMPARE(TheDesign().Objects[0].Pic.image().size(), QSize(40, 20));
    TheDesign().Modified = false;
}

// An own list with a name, a picture and a picture's path in its one record.
void TstImageTool::linkPictureList()
{
    const QString path = file(QStringLiteral("사진목록.adb"));
    QFile::remove(path);
    QVERIFY(ListSource::instance().CreateListDatabase(
        path, {{QStringLiteral("이름"), 10}, {QStringLiteral("사진"), 11}, {QStringLiteral("경로"), 10}}));
    {
        DbError error;
        auto db = Database::open(path, false, false, QString(), &error);
        QVERIFY2(db, qPrintable(error.description));
        auto rs = db->openRecordset(QStringLiteral("DATA1"), RecordsetType::Table);
        QVERIFY(rs);
        // A new list starts with one empty record: it gets the values.
        QVERIFY(rs->recordCount() == 1 ? rs->edit() : rs->addNew());
        QVERIFY(rs->setValue(QStringLiteral("이름"), QStringLiteral("김솔빛")));
        QVERIFY(StorePictureInField(
            LabelPicture::fromData(encoded(solid(40, 20, Qt::blue), "BMP")), *rs, QStringLiteral("사진")));
        QVERIFY(rs->setValue(QStringLiteral("경로"), file(QStringLiteral("blue.bmp"))));
        QVERIFY(rs->update());
    }
    MessageSink sink;
    QVERIFY(ListSource::instance().wlOpenDataSource(path, 0));
    QVERIFY(ListSource::instance().DataUsed);
}

SOLBIT_ISOLATED_TEST_MAIN(TstImageTool)
#include "tst_imagetool.moc"
