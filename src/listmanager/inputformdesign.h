#pragma once

#include "document/engine/database.h"
#include "document/labelpicture.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

// Input forms of the user's own design, stored inside an own list database: one
// InputSetting row per design (number, name, form size in twips) and one InputDesign
// row per item. No widget here: the list manager draws them in design mode and as its
// data-entry form.

// What an item is; InputDesign.Type holds the code.
namespace InputItemKind {
enum : qint16 {
    Text = 0, // free text
    TextBox = 1, // one-line box of a field
    MemoBox = 2, // multi-line box of a field
    FieldPicture = 3, // the picture a field holds
    Picture = 4, // a picture of the design itself
    Background = 5, // the form's background picture
};
inline bool isLabel(int kind)
{
    return kind >= Text && kind <= FieldPicture;
}
inline bool isBound(int kind)
{
    return kind >= TextBox && kind <= FieldPicture;
}
} // namespace InputItemKind

// One item of a design (kinds 0 to 4); places and sizes in twips on the form panel.
struct InputFormItem
{
    qint16 Type = InputItemKind::Text;
    float Left = 0;
    float Top = 0;
    float Width = 0;
    float Height = 0;
    QString Cont; // the text (kind 0) or the field's name (kinds 1 to 3)
    LabelPicture Pic; // kind 4
    QString FontName;
    float FontSize = 9;
    qint32 FontColor = 0;

    QRectF box() const { return QRectF(Left, Top, Width, Height); }
    void setBox(const QRectF &r)
    {
        Left = float(r.left());
        Top = float(r.top());
        Width = float(r.width());
        Height = float(r.height());
    }
};

struct InputFormDesign
{
    QString name;
    qint32 number = 0; // 일련번호 of its InputSetting row; 0 before it is saved
    float PageWidth = 0;
    float PageHeight = 0;
    QList<InputFormItem> items; // kinds 0 to 4, in item order (numbered from 1)
    LabelPicture background;
};

struct InputDesignEntry
{
    qint32 number = 0;
    QString name;
};

namespace InputForms {

TableDef inputDesignTable();
TableDef inputSettingTable();
// Both tables are there.
bool hasInputTables(Database &db);
// Creates what is missing of InputDesign and then InputSetting, in one transaction.
bool CreateInputTables(Database &db, DbError *error = nullptr);

// Every saved design, in stored order. Without the tables: false, error 3011.
bool ListInputDesigns(Database &db, QList<InputDesignEntry> *designs, DbError *error = nullptr);
// The design of that name (names compare as the engine compares text, without regard
// to case). A name that is not there: false, error 3265.
bool LoadInputDesign(Database &db, const QString &name, InputFormDesign *design, DbError *error = nullptr);
// Saves the design under design.name: an existing design of that name loses all its
// items and gets the new ones, otherwise a design is added (added tells which). The
// tables are created when missing. All in one transaction: on failure the designs
// stored before stay exactly as they were.
bool SaveInputDesign(
    Database &db, const InputFormDesign &design, bool *added = nullptr, DbError *error = nullptr);
// Removes the design and its items, in one transaction. A name that is not there:
// false, error 3265.
bool DeleteInputDesign(Database &db, const QString &name, DbError *error = nullptr);

// A stored text colour: an RGB value (red in the lowest byte) or a reference to a
// system colour (hexadecimal 80000000 plus its number).
QColor fontColor(qint32 value);

} // namespace InputForms

// Mouse rules of design mode: within 60 twips of an item's right edge a drag changes
// its width, within 60 twips of its bottom edge its height (where the item's height
// may change), elsewhere it moves the item. Neither size gets below 750 twips, and a
// moved item stays on the panel as objects stay on the label in the designer.
namespace InputFormGeometry {

inline constexpr double TwipsPerPixel = 15; // the list manager's forms are laid out at 96 dpi
inline constexpr double EdgeZone = 60;
inline constexpr double MinSize = 750;

enum class Drag { Move, ResizeWidth, ResizeHeight };

// What a drag starting at `at` (twips from the item's top-left corner) does.
Drag dragAt(const QSizeF &itemSize, const QPointF &at, bool heightResizable);
// The item's box after the mouse moved by delta (twips) since the drag started on the
// box `start`, on a panel of the given size.
QRectF draggedBox(Drag drag, const QRectF &start, const QPointF &delta, const QSizeF &panel);
// The top of the n-th inserted item: (n mod R) x pitch, R = the panel height / pitch
// rounded (at least 1).
double insertTop(int itemNumber, double panelHeight, double pitch);

} // namespace InputFormGeometry
