#pragma once

#include <QStringList>

// Maps the Korean font names of designs made on other systems (바탕체, 굴림 …) to the
// Nanum fonts installed here, so their Hangul still shows in a matching style.
void installKoreanFontSubstitutions();

// The font names installKoreanFontSubstitutions() maps, as they are spelt.
QStringList substitutedFontNames();
