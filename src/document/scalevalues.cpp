/*
 * Keeps the one set of drawing scales and derives the label's shadow offset from it.
 * UpdateShadowOffset reads the shared PixelTwipsX, so set that value before calling it.
 */
#include "document/scalevalues.h"

#include "document/labelsheet.h"

#include <algorithm>
#include <cmath>
#include <limits>

ScaleValues &sharedScale()
{
    static ScaleValues scale;
    return scale;
}

qint16 ComputeShadowOffset(float labelWidthMm, float labelHeightMm, float twipsPerPixelX)
{
    const double shorter = std::min(double(labelWidthMm), double(labelHeightMm));
    // A 100 x 50 mm label at 15 twips per pixel gives 0.2 x 50 x 15 = 150.
    const double offset = std::nearbyint(0.2 * shorter * double(twipsPerPixelX));
    // A sheet no printer takes would overflow; keep the shadow in range.
    if (!std::isfinite(offset))
        return 0;
    return qint16(std::clamp(
        offset, double(std::numeric_limits<qint16>::min()), double(std::numeric_limits<qint16>::max())));
}

void UpdateShadowOffset(const LabelSheet &sheet)
{
    ScaleValues &scale = sharedScale();
    scale.ShadowOffset = ComputeShadowOffset(sheet.Width, sheet.Height, scale.PixelTwipsX);
}
