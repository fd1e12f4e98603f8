#pragma once

#include <QString>

struct LabelObject;

// Loads the picture of a picture object after the picture dialog: from the file Cont
// names (source "File"), or from the list field Cont names in the current record, as
// picture data (a long binary field) or as a file path. Sets Pic and the source in
// Tag2. False with the reason in error when no picture could be loaded.
bool LoadObjectPicture(LabelObject &object, const QString &source, QString *error);
