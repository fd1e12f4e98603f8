#pragma once

#include <QCursor>
#include <QIcon>
#include <QString>

// The pictures of the designer's tool buttons, by the button's key ("keyNew",
// "keyRect" …), painted rather than loaded so they stay sharp at any resolution. An
// unknown key gives a null icon.
QIcon designerIcon(const QString &key);

// The pointer of a drawing tool (1 text … 7 line): a cross hair with the tool's figure
// beside it. Tool 0 gives the default arrow.
QCursor toolCursor(int tool);
