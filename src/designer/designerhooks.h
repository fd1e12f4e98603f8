#pragma once

#include "designer/rtfmarkup.h"

#include <QPoint>
#include <QString>

#include <functional>

class QTextEdit;
class QWidget;
struct LabelObject;
struct TextStyleHolder;

// The windows of other parts that the designer opens: the print dialog and the
// preview, and the object dialogs and pickers. Each part connects its own at start-up;
// a dialog that is not connected counts as cancelled and the command changes nothing.
// Every dialog is modal over the designer (parent) and returns whether the user
// confirmed.
struct DesignerDialogs
{
    // The print dialog.
    std::function<void(QWidget *parent)> showPrintDialog;
    // The preview: the first page prepared with its defaults, then the preview window.
    std::function<void(QWidget *parent)> showPreview;
    // The zoom picker: the current view scale in, the chosen percentage out.
    std::function<bool(QWidget *parent, float viewScale, int *percent)> wlGetReduce;
    // The picture dialog on a picture object: fills Tag (fit mode) and Cont (file path
    // or list field name); source receives "File" for a file, anything else for a field.
    std::function<bool(QWidget *parent, LabelObject *object, QString *source)> pictureDialog;
    // The barcode dialog on a barcode object: fills Tag, Tag2, Tag3 and Cont.
    std::function<bool(QWidget *parent, LabelObject *object)> barcodeDialog;
    // The shape dialog: Tag, Tag2, Tag3, ColorF, ColorB and Cont of a shape or line.
    std::function<bool(QWidget *parent, LabelObject *object)> shapeDialog;
    // The text property dialog on page 0 alignment, 1 rotation, 2 font. It reads the
    // editor's selection (the editor is hidden when no text is being edited), formats
    // that selection itself when the editor is visible, else leaves the font in holder;
    // degree, lineFeed and vAlign are the object's Tag, wrap flag and Tag3, in and out.
    // Returns "000" on cancel, else one "0"/"1" per page applied (alignment, rotation,
    // font).
    std::function<QString(QWidget *parent, int page, QTextEdit *editor, float viewScale,
        TextStyleHolder *holder, qint16 *degree, bool *lineFeed, float *vAlign)>
        textPropertyDialog;
    // The serial-number dialog: the fields in and out; true when confirmed.
    std::function<bool(QWidget *parent, SerialNumberFields *fields)> snGetSerialNum;
    // The date and time dialog: the current date and time in the chosen format, empty
    // on cancel.
    std::function<QString(QWidget *parent)> wlGetDateTime;
    // The colour picker, opened with its top-left corner at the screen position: the
    // colour in and out (red in the lowest byte); true when a colour was chosen. When
    // not connected the platform's colour dialog is used.
    std::function<bool(QWidget *parent, const QPoint &at, qint32 *color)> GetColor;
    // A one-line entry (tests answer it); when not connected the platform's input box.
    std::function<QString(
        QWidget *parent, const QString &prompt, const QString &title, const QString &text, bool *ok)>
        inputBox;
    // The field-combine window (only while a list is open).
    std::function<void(QWidget *parent)> fieldCombine;
};

DesignerDialogs &designerDialogs();
