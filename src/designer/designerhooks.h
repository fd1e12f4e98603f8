#pragma once

#include <QString>

#include <functional>

class QWidget;
struct LabelObject;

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
    // The text property dialog on page 0 alignment, 1 rotation, 2 font.
    std::function<void(QWidget *parent, int page)> textPropertyDialog;
    // The field-combine window (only while a list is open).
    std::function<void(QWidget *parent)> fieldCombine;
};

DesignerDialogs &designerDialogs();
