#pragma once

#include <QString>

// Builds the label sheet catalogue WL.MDB (table LabelPset) from the presets file
// data/label-presets.csv. Writes to a temporary file first, so a failed build never
// leaves half a catalogue behind. Returns false with a Korean message on failure.
bool BuildPresetDatabase(const QString &csvPath, const QString &mdbPath, QString *error, int *rowCount = nullptr);
