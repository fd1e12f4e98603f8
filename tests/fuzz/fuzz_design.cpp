// libFuzzer target: a design file (.ald). The input is the file; when it opens, its
// label is drawn as the designer draws it and its first page as the preview draws it,
// so every value a file can hold reaches the renderer and the print job's page layout.
#include "fuzzsupport.h"

#include "document/designdocument.h"
#include "document/designfile.h"
#include "document/scalevalues.h"
#include "print/printjob.h"
#include "print/printoptions.h"
#include "render/objectdrawing.h"
#include "shell/appfolder.h"
#include "shell/fonts.h"

#include <QImage>
#include <QPainter>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::start(argc, argv);
    // The program's picture file goes to the run's own folder.
    setAppFolder(Fuzz::scratch().path());
    installKoreanFontSubstitutions();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = Fuzz::put(QStringLiteral("design.ald"), Fuzz::bytes(data, size));
    DesignDocument design;
    DbError error;
    DesignReadNotes notes;
    if (!ReadDesignFile(path, &design, &error, &notes))
        return 0;
    (void)notes.message();

    // The design surface at 50 %, on a small picture: what lies outside is clipped.
    ScaleValues &scale = sharedScale();
    scale.ViewScale = 0.5f;
    UpdateShadowOffset(design.Sheet);
    QImage surface(120, 120, QImage::Format_RGB32);
    surface.setDotsPerMeterX(3780);
    surface.setDotsPerMeterY(3780);
    {
        QPainter painter(&surface);
        DrawLabelObjects(painter, design, -1, 0, 0, true);
    }

    // The first page as the preview shows it, at a low resolution.
    PrintOptions options;
    options.Copies = 2;
    options.FieldsConfirmed = true;
    QImage page;
    RenderPreviewPage(&page, design, options, 1, 0.5, 12);
    scale.ViewScale = 1.0f;
    return 0;
}
