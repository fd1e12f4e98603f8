/*
 * Checks the document layer without a window: shadow offsets, picture loading, barcode text,
 * colour numbers, the object list and the default file path. A slot with a matching `_data`
 * function runs once per row and fetches that row's columns by name. The pictures are built in
 * memory by the helpers at the top, so no sample files are needed. Three tests work on state that
 * lives as long as the process: the shared scale, the one design behind `TheDesign()`, and the
 * application folder. `startState` expects that design untouched, so a slot declared before it
 * must use a design of its own, as `documentObjects` does.
 */
#include "document/designdocument.h"
#include "document/labelobject.h"
#include "document/labelpicture.h"
#include "document/scalevalues.h"
#include "shell/appfolder.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {
// Gives an empty array when Qt has no writer for `format`. The ICO row is left out on that result,
// while the other rows would fail the emptiness check in `pictureFromFileImage`.
QByteArray encode(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format))
        return {};
    return bytes;
}

// Writes in place and does not grow the array, so `at + 2` must not pass its end. The offset may
// be odd, since the value goes in byte by byte.
void put16(QByteArray &d, int at, quint16 v)
{
    qToLittleEndian<quint16>(v, d.data() + at);
}
void put32(QByteArray &d, int at, quint32 v)
{
    qToLittleEndian<quint32>(v, d.data() + at);
}

// A placeable metafile header (bounding box in units of 1/inch) and an empty body.
QByteArray placeableWmf(qint16 right, qint16 bottom, quint16 inch)
{
    // Placeable header, metafile header and six bytes of body: 46 bytes. The zero fill also gives
    // left and top the value 0, so right and bottom are the width and height themselves.
    QByteArray d(22 + 18 + 6, '\0');
    put32(d, 0, 0x9AC6CDD7u);
    put16(d, 10, quint16(right));
    put16(d, 12, quint16(bottom));
    // Together with `inch` this sets the natural size: 720 units at 1440 to the inch is half an
    // inch, or 1270 hundredths of a millimetre.
    put16(d, 14, inch);
    put16(d, 22, 1); // memory metafile
    put16(d, 24, 9); // header words
    put16(d, 26, 0x0300);
    return d;
}

// An enhanced metafile header whose frame is given in 1/100 mm (inclusive).
QByteArray emfHeader(qint32 right, qint32 bottom)
{
    QByteArray d(108, '\0');
    put32(d, 0, 1); // EMR_HEADER
    // The record's own length, which has to agree with the array size above.
    put32(d, 4, 108);
    // Left and top stay 0 and the edges are inclusive, so the width is `right` + 1: 4999 stands
    // for 5000 hundredths of a millimetre, or 50 mm.
    put32(d, 32, quint32(right));
    put32(d, 36, quint32(bottom));
    put32(d, 40, 0x464D4520u); // " EMF"
    return d;
}

// White with one red pixel per column, running down a diagonal that starts again at the top when
// it reaches the bottom. In a 40 x 20 image column 7 is red at row 7 and column 27 is red at row 7
// again. `h` must not be 0.
QImage sampleImage(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int x = 0; x < w; ++x)
        image.setPixel(x, x % h, qRgb(200, 30, 40));
    return image;
}
} // namespace

class TstDocument : public QObject
{
    Q_OBJECT

private slots:
    void shadowOffset_data();
    void shadowOffset();
    void sharedShadowOffsetUsesPixelTwips();

    void pictureFromFileImage_data();
    void pictureFromFileImage();
    void pictureFromImageIsBitmapFile();
    void pictureUnreadable();

    void barcodeContent_data();
    void barcodeContent();
    void colorValues_data();
    void colorValues();

    void documentObjects();
    void startState();
    void untitledPathInDataFolder();
};

// The expected values are a fifth of the shorter side in twips: for 50 x 30 at 15 twips per pixel
// that is 30 * 15 / 5 = 90. The first two rows swap the sides to show that only the shorter one
// counts.
void TstDocument::shadowOffset_data()
{
    QTest::addColumn<float>("width");
    QTest::addColumn<float>("height");
    QTest::addColumn<float>("twipsPerPixel");
    QTest::addColumn<int>("offset");

    QTest::newRow("height shorter") << 50.0f << 30.0f << 15.0f << 90;
    QTest::newRow("width shorter") << 30.0f << 50.0f << 15.0f << 90;
    // Exact halves go to the even neighbour. This row alone would also pass with plain rounding
    // up; the 16.5 row, which must give 16 and not 17, tells the two apart.
    QTest::newRow("7.5 to even 8") << 2.5f << 10.0f << 15.0f << 8;
    QTest::newRow("16.5 to even 16") << 5.5f << 8.0f << 15.0f << 16;
    QTest::newRow("1.5 to even 2") << 10.0f << 0.5f << 15.0f << 2;
    QTest::newRow("187.5 to even 188") << 62.5f << 70.0f << 15.0f << 188;
    QTest::newRow("9.9 to 10") << 3.3f << 10.0f << 15.0f << 10;
    QTest::newRow("120 dpi screen") << 25.4f << 25.4f << 12.0f << 61;
    QTest::newRow("empty sheet") << 0.0f << 0.0f << 15.0f << 0;
    // 20000 * 15 / 5 is 60000, more than a signed 16-bit number holds. The result stops at 32767
    // and does not wrap to a negative offset.
    QTest::newRow("beyond 16 bits") << 20000.0f << 20000.0f << 15.0f << 32767;
}

void TstDocument::shadowOffset()
{
    QFETCH(float, width);
    QFETCH(float, height);
    QFETCH(float, twipsPerPixel);
    QFETCH(int, offset);
    QCOMPARE(int(ComputeShadowOffset(width, height, twipsPerPixel)), offset);
}

// Runs the same arithmetic through the shared scale, where `UpdateShadowOffset` reads the twips
// and leaves its result. With 5.5 as the shorter side, 15 twips give 16.5 and so 16.
void TstDocument::sharedShadowOffsetUsesPixelTwips()
{
    ScaleValues &scale = sharedScale();
    // A copy, because `scale` refers to the shared object and the lines below overwrite it.
    const ScaleValues saved = scale;
    LabelSheet sheet;
    sheet.Width = 5.5f;
    sheet.Height = 99.1f;
    scale.PixelTwipsX = 15.0f;
    scale.PixelTwipsY = 99.0f; // the vertical value plays no part
    UpdateShadowOffset(sheet);
    QCOMPARE(int(scale.ShadowOffset), 16);
    // 5.5 * 7.5 / 5 is 8.25, which rounds to 8. The offset must follow a changed screen scale on
    // the next call.
    scale.PixelTwipsX = 7.5f; // 200 %
    UpdateShadowOffset(sheet);
    QCOMPARE(int(scale.ShadowOffset), 8);
    scale = saved;
}

void TstDocument::pictureFromFileImage_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QSizeF>("naturalSize"); // 1/100 mm
    QTest::addColumn<QSize>("pixels"); // decoded size; empty for metafiles

    // 96 x 48 pixels are expected to measure 1 x 0.5 inch, 2540 x 1270 in hundredths of a
    // millimetre, which is 96 pixels to the inch.
    const QImage image = sampleImage(96, 48);
    QTest::newRow("PNG") << encode(image, "PNG") << int(LabelPicture::Kind::Bitmap) << QSizeF(2540, 1270)
                         << QSize(96, 48);
    QTest::newRow("BMP") << encode(image, "BMP") << int(LabelPicture::Kind::Bitmap) << QSizeF(2540, 1270)
                         << QSize(96, 48);
    QTest::newRow("JPEG") << encode(image, "JPEG") << int(LabelPicture::Kind::Bitmap) << QSizeF(2540, 1270)
                          << QSize(96, 48);
    // The ICO writer is an optional image plugin, so the row exists only where it is installed. 32
    // pixels at 96 to the inch are 32 * 2540 / 96 = 846.67.
    const QByteArray ico = encode(sampleImage(32, 32), "ICO");
    if (!ico.isEmpty())
        QTest::newRow("ICO") << ico << int(LabelPicture::Kind::Icon)
                             << QSizeF(846.6666666666666, 846.6666666666666) << QSize(32, 32);
    QTest::newRow("placeable WMF 1 x 0.5 inch")
        << placeableWmf(1440, 720, 1440) << int(LabelPicture::Kind::Metafile) << QSizeF(2540, 1270)
        << QSize(0, 0);
    QTest::newRow("EMF 50 x 25 mm") << emfHeader(4999, 2499) << int(LabelPicture::Kind::EnhancedMetafile)
                                    << QSizeF(5000, 2500) << QSize(0, 0);
}

void TstDocument::pictureFromFileImage()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, kind);
    QFETCH(QSizeF, naturalSize);
    QFETCH(QSize, pixels);
    // Catches a missing image writer here, before it could look like a failure of `fromData`.
    QVERIFY(!bytes.isEmpty());

    const LabelPicture picture = LabelPicture::fromData(bytes);
    QVERIFY(!picture.isNull());
    QCOMPARE(int(picture.kind()), kind);
    QCOMPARE(picture.data(), bytes); // stored back exactly as read
    // Metafiles are not decoded to pixels: their image is null, and a null `QImage` has the size 0
    // x 0 that those rows expect.
    QCOMPARE(picture.image().size(), pixels);
    // Compared with a tolerance because sizes such as 846.666… have no exact floating-point form.
    // The message shows the size actually found.
    QVERIFY2(qAbs(picture.naturalSizeHiMetric().width() - naturalSize.width()) < 0.01
            && qAbs(picture.naturalSizeHiMetric().height() - naturalSize.height()) < 0.01,
        qPrintable(QStringLiteral("%1 x %2")
                       .arg(picture.naturalSizeHiMetric().width())
                       .arg(picture.naturalSizeHiMetric().height())));
}

void TstDocument::pictureFromImageIsBitmapFile()
{
    const QImage image = sampleImage(40, 20);
    const LabelPicture picture = LabelPicture::fromImage(image);
    QCOMPARE(picture.kind(), LabelPicture::Kind::Bitmap);
    // The two letters that open a BMP file: `fromImage` stores a complete file, not bare pixels,
    // which is why the bytes can go straight back into `fromData`.
    QVERIFY(picture.data().startsWith("BM"));
    // A reload of the stored bytes gives the same picture.
    const LabelPicture reloaded = LabelPicture::fromData(picture.data());
    QCOMPARE(reloaded.kind(), LabelPicture::Kind::Bitmap);
    QCOMPARE(reloaded.image().size(), QSize(40, 20));
    // BMP loses nothing, so exact colours can be compared. Column 7 of the sample is red at row 7
    // only, and its neighbour below must still be white.
    QCOMPARE(reloaded.image().pixel(7, 7), qRgb(200, 30, 40));
    QCOMPARE(reloaded.image().pixel(7, 8), qRgb(255, 255, 255));
    QVERIFY(reloaded == picture);
}

// Input that cannot be read gives a null picture, and a null picture keeps none of the bytes it
// was offered.
void TstDocument::pictureUnreadable()
{
    QVERIFY(LabelPicture::fromData(QByteArray()).isNull());
    const LabelPicture garbage = LabelPicture::fromData(QByteArray("not a picture at all"));
    QVERIFY(garbage.isNull());
    QVERIFY(garbage.data().isEmpty());
    QVERIFY(LabelPicture::fromImage(QImage()).isNull());
    QVERIFY(LabelPicture().naturalSizeHiMetric().isEmpty());
}

// The text is font name, size and data, split at the first two commas only; later commas belong to
// the data. Missing parts come back as an empty text or 0.
void TstDocument::barcodeContent_data()
{
    QTest::addColumn<QString>("cont");
    QTest::addColumn<QString>("fontName");
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<QString>("data");
    QTest::addColumn<bool>("roundTrip");

    QTest::newRow("plain") << "굴림,10,8801234567890"
                           << "굴림" << 10 << "8801234567890" << true;
    QTest::newRow("commas in data") << "Arial,9,A,B,,C"
                                    << "Arial" << 9 << "A,B,,C" << true;
    QTest::newRow("field") << "바탕체,12,{#상품코드}"
                           << "바탕체" << 12 << "{#상품코드}" << true;
    QTest::newRow("empty data") << "굴림,8,"
                                << "굴림" << 8 << "" << true;
    // Splits like the row above but cannot be joined back to the same text: joining writes both
    // commas, giving "굴림,8," with a comma at the end.
    QTest::newRow("no data part") << "굴림,8"
                                  << "굴림" << 8 << "" << false;
    QTest::newRow("font only") << "굴림"
                               << "굴림" << 0 << "" << false;
    QTest::newRow("empty") << ""
                           << "" << 0 << "" << false;
}

void TstDocument::barcodeContent()
{
    QFETCH(QString, cont);
    QFETCH(QString, fontName);
    QFETCH(int, fontSize);
    QFETCH(QString, data);
    QFETCH(bool, roundTrip);

    const BarcodeContent content = splitBarcodeContent(cont);
    QCOMPARE(content.fontName, fontName);
    QCOMPARE(content.fontSize, fontSize);
    QCOMPARE(content.data, data);
    if (roundTrip)
        QCOMPARE(joinBarcodeContent(content), cont);
}

// Red sits in the lowest byte and blue in the third, the reverse of the usual RRGGBB notation:
// 0x563412 is red 0x12, green 0x34, blue 0x56.
void TstDocument::colorValues_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QColor>("color");
    QTest::newRow("black") << 0 << QColor(0, 0, 0);
    QTest::newRow("white") << 16777215 << QColor(255, 255, 255);
    QTest::newRow("red is the lowest byte") << 255 << QColor(255, 0, 0);
    QTest::newRow("green") << 65280 << QColor(0, 255, 0);
    QTest::newRow("blue") << 16711680 << QColor(0, 0, 255);
    QTest::newRow("mixed") << 0x563412 << QColor(0x12, 0x34, 0x56);
}

void TstDocument::colorValues()
{
    QFETCH(int, value);
    QFETCH(QColor, color);
    QCOMPARE(colorFromValue(value), color);
    QCOMPARE(colorValue(color), value);
}

void TstDocument::documentObjects()
{
    DesignDocument design;
    LabelObject text;
    text.setType(ObjectType::Text);
    text.Cont = QStringLiteral("가");
    LabelObject line;
    line.setType(ObjectType::Line);

    // `addObject` returns the index of the new object, or -1 when the list is full, as checked at
    // the end.
    QCOMPARE(design.addObject(text), 0);
    QCOMPARE(design.addObject(line), 1);
    QCOMPARE(design.ObjectCount(), qint16(2));
    QVERIFY(design.Objects.at(1).is(ObjectType::Line));
    QCOMPARE(design.Objects.at(1).Type, qint16(7));

    // Later objects move down by one, so the line is found at index 0 afterwards and indexes kept
    // from before are stale.
    design.removeObject(0);
    design.removeObject(5); // out of range: nothing happens
    QCOMPARE(design.ObjectCount(), qint16(1));
    QCOMPARE(design.Objects.at(0).type(), ObjectType::Line);

    design.clearObjects();
    QCOMPARE(design.ObjectCount(), qint16(0));
    // Clearing also gives the memory back; an emptied list that kept its capacity would fail here.
    QCOMPARE(design.Objects.capacity(), 0);

    // Counts stay within 16 bits.
    design.Objects.resize(DesignDocument::MaxObjects);
    QCOMPARE(design.ObjectCount(), qint16(32767));
    // 32767 is the largest count `ObjectCount` can return in 16 bits. One more object is refused
    // and the list stays as it was.
    QCOMPARE(design.addObject(text), -1);
    QCOMPARE(design.Objects.size(), DesignDocument::MaxObjects);
}

void TstDocument::startState()
{
    DesignDocument &design = TheDesign();
    // Two calls must give the same object, since the changes made below are meant to reach whoever
    // asks for the design later.
    QCOMPARE(&design, &TheDesign());
    QCOMPARE(design.ObjectCount(), qint16(0));
    QVERIFY(design.FilePath.isEmpty());
    QVERIFY(!design.Modified);
    QVERIFY(design.BackgroundPicture.isNull());
    QVERIFY(!design.ListLink.DataUsed);
    QCOMPARE(design.Sheet.Width, 0.0f);
    QCOMPARE(design.Sheet.Cols, qint16(0));
    QCOMPARE(design.Sheet.StartLabel, qint16(1));

    design.FilePath = QStringLiteral("/x.ald");
    design.Modified = true;
    design.addObject(LabelObject());
    // Besides being a field for `reset` to clear, this name is what makes the sheet count as a
    // disc label.
    design.Sheet.이름 = QStringLiteral("CD 라벨");
    QVERIFY(design.Sheet.isDiscLabel());
    // The fields were dirtied first so that `reset` has something to undo. It works on the shared
    // design in place; the reference stays valid.
    design.reset();
    QVERIFY(design.FilePath.isEmpty());
    QVERIFY(!design.Modified);
    QCOMPARE(design.ObjectCount(), qint16(0));
    QVERIFY(design.Sheet.이름.isEmpty());

    // New objects are white-filled with black lines.
    const LabelObject object;
    QCOMPARE(object.ColorB, WhiteColor);
    QCOMPARE(object.ColorF, BlackColor);
    QVERIFY(!object.Selected);
}

void TstDocument::untitledPathInDataFolder()
{
    QTemporaryDir tmp;
    QDir().mkpath(tmp.path() + QStringLiteral("/data"));
    // Changes the folder for the whole process. This is the last slot to run, so no other test
    // works with the temporary folder.
    setAppFolder(tmp.path());
    QCOMPARE(UntitledFileTitle(), QStringLiteral("이름없음.ald"));
    QCOMPARE(untitledFilePath(), tmp.path() + QStringLiteral("/data/이름없음.ald"));
    // `rmdir` removes only an empty folder, so this step also depends on `untitledFilePath` naming
    // the file without creating it. With no "data" folder present the path falls back on "Data".
    QDir(tmp.path()).rmdir(QStringLiteral("data"));
    QCOMPARE(untitledFilePath(), tmp.path() + QStringLiteral("/Data/이름없음.ald"));
}

// Starts a `QCoreApplication` only, so the tests run without a display. `QImage` works that way; a
// `QPixmap` would not.
QTEST_GUILESS_MAIN(TstDocument)
#include "tst_document.moc"
