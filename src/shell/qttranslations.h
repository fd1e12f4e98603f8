#pragma once

// Qt's own dialogs (files, fonts, colours, page setup) and standard buttons speak
// Korean like the rest of the program: Qt's Korean translation is loaded at start.
// Returns false when the translation is not installed (the dialogs stay in English).
bool installQtTranslations();
