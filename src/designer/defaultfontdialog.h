#pragma once

#include "designer/defaultfont.h"

#include <QDialog>

class QComboBox;
class QFontDialog;

// "기본 글꼴 지정": the font dialog with the text colour beside it, as the designer's
// default font is a font and a colour. Only scalable fonts that exist are offered.
class DefaultFontDialog : public QDialog
{
    Q_OBJECT
public:
    explicit DefaultFontDialog(QWidget *parent = nullptr);

    void setValue(const DefaultTextFont &font);
    // The chosen font: the size rounded to whole points, the style bits from the four
    // effects.
    DefaultTextFont value() const;

    // Shows the dialog preset with *font; on OK *font takes the choice. Cancel changes
    // nothing.
    static bool ask(QWidget *parent, DefaultTextFont *font);

    QFontDialog *fontChooser = nullptr;
    QComboBox *cboColor = nullptr;
};
