#pragma once

#include <cmath>

// Window sizes and positions are given in twips (1/1440 inch); screens count pixels.
inline int twipsToPixels(double twips, double dotsPerInch)
{
    return int(std::nearbyint(twips * dotsPerInch / 1440.0));
}
