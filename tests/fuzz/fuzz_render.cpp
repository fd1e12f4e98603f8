// libFuzzer target: the text markup parser and the drawing of a text object.
// Input: 20 bytes of object and device, then the content in UTF-8:
//   0-1    angle (Tag), 16-bit little-endian
//   2      bit 0 wrapping, bit 1 labels being printed, bits 2-3 resolution (96, 150,
//          300, 600 dpi), bits 4-6 view scale (100, 25, 50, 75, 150, 200 %)
//   3      vertical alignment (Tag3), signed
//   4-19   Left, Top, Width, Height: 32-bit floats, little-endian, any bits
#include "document/labelobject.h"
#include "document/scalevalues.h"
#include "render/renderstate.h"
#include "render/textlayout.h"
#include "render/textmarkup.h"
#include "shell/fonts.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QtEndian>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

float floatAt(const uint8_t *data)
{
    const quint32 bits = qFromLittleEndian<quint32>(data);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    installKoreanFontSubstitutions();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    constexpr size_t header = 20;
    if (size < header)
        return 0;
    static const int dpis[] = {96, 150, 300, 600};
    static const float viewScales[] = {1.0f, 0.25f, 0.5f, 0.75f, 1.5f, 2.0f, 1.0f, 1.0f};
    const uint8_t flags = data[2];
    const int dpi = dpis[(flags >> 2) & 3];

    LabelObject object;
    object.setType(ObjectType::Text);
    object.Tag = qFromLittleEndian<qint16>(data);
    object.Tag2 = flags & 1;
    object.Tag3 = float(int8_t(data[3]));
    object.Left = floatAt(data + 4);
    object.Top = floatAt(data + 8);
    object.Width = floatAt(data + 12);
    object.Height = floatAt(data + 16);
    object.Cont = QString::fromUtf8(reinterpret_cast<const char *>(data + header), qsizetype(size - header));

    // The parse: its index agrees with its runs, and without a merge source a
    // placeholder is never longer than what replaces it.
    QList<TextRun> runs;
    const int last = ParseTextRuns(object.Cont, runs);
    if (last != runs.size() - 1)
        std::abort();
    qsizetype characters = 0;
    for (const TextRun &run : runs)
        characters += run.RunText.size();
    if (characters > object.Cont.size())
        std::abort();

    renderState().MergeMode = flags & 2;
    ScaleValues &scale = sharedScale();
    scale.ViewScale = viewScales[(flags >> 4) & 7];
    scale.PixelTwipsX = scale.PixelTwipsY = float(1440.0 / dpi / scale.ViewScale);

    QImage image(160, 160, QImage::Format_ARGB32_Premultiplied);
    const int dotsPerMeter = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    // A label of 60 x 40 mm at the top-left corner.
    DrawTextObject(painter, object, QRectF(0, 0, 60 * scale.TwipsPerMmX, 40 * scale.TwipsPerMmY));
    painter.end();
    return 0;
}
