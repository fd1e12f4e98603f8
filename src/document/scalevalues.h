#pragma once

#include <QtGlobal>

// The scale values every drawing of a label uses. The designer sets them for the
// screen, the renderer before each drawing, the print job for the printer.
struct ScaleValues
{
    float ViewScale = 1.0f; // 1.0 = 100 %
    float TwipsPerMmX = float(1440.0 / 25.4); // of the current device
    float TwipsPerMmY = float(1440.0 / 25.4);
    float PixelTwipsX = 15.0f; // twips per device pixel / ViewScale (96 dpi at 100 %: 15)
    float PixelTwipsY = 15.0f;
    qint16 ShadowOffset = 0; // the label's drop shadow on the design surface, twips
};

// The one set shared by the designer, the renderer, the preview and the print job.
ScaleValues &sharedScale();

struct LabelSheet;

// Whole-number rounding (halves to the even neighbour) of 0.2 x the shorter side of
// the label in millimetres x the twips per pixel.
qint16 ComputeShadowOffset(float labelWidthMm, float labelHeightMm, float twipsPerPixelX);
// Sets sharedScale().ShadowOffset for the sheet with the shared PixelTwipsX.
void UpdateShadowOffset(const LabelSheet &sheet);
