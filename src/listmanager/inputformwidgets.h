#pragma once

#include "listmanager/inputformdesign.h"

#include <QLabel>
#include <QPoint>
#include <QWidget>

// The widgets of input forms of the user's design: an item's label or picture, the
// form panel with its background, and the panel of design mode on which items are
// selected, moved and sized with the mouse.

// A label or picture item. Text shows as a label does; a picture fills the item's box.
class InputFormLabel : public QLabel
{
    Q_OBJECT
public:
    explicit InputFormLabel(QWidget *parent = nullptr);

    void setPicture(const LabelPicture &picture);
    const LabelPicture &picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    LabelPicture m_picture;
};

// The form panel: its background picture at its natural size from the top-left corner.
class InputFormPanel : public QWidget
{
    Q_OBJECT
public:
    explicit InputFormPanel(QWidget *parent = nullptr);

    void setBackground(const LabelPicture &picture);
    const LabelPicture &background() const { return m_background; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    LabelPicture m_background;
};

// Twips of the forms and pixels of the screen.
QRect inputFormPixels(const QRectF &twips);
// Shows an item's text, font, colour, picture and box on its widget: in design mode
// bound items show "{" + field + "}" on white.
void applyInputFormItem(QLabel *label, const InputFormItem &item, bool designMode);
// The font of an item (its stored name and size; the program's font when no name).
QFont inputFormFont(const InputFormItem &item);
// The size a text takes in the font, in twips.
QSizeF inputFormTextSize(const QString &text, const QFont &font);

// The panel of design mode. Items are numbered in the order they came (the item count
// is the highest number used); a press on one selects it and brings it to the front, a
// press on the empty panel selects the panel; dragging moves or sizes the item by the
// rules of InputFormGeometry.
class InputDesignSurface : public InputFormPanel
{
    Q_OBJECT
public:
    explicit InputDesignSurface(QWidget *parent = nullptr);

    enum class Selection { None, Item, Panel, Deleted };

    // Removes every item and the background; the item count is 0, nothing selected.
    void clearItems();
    // Adds an item with the next item number.
    InputFormLabel *addItem(const InputFormItem &item);
    int itemCount() const { return m_count; }
    int size() const { return int(m_items.size()); }
    InputFormLabel *widgetAt(int index) const { return m_items.at(index).widget; }
    const InputFormItem &itemAt(int index) const { return m_items.at(index).data; }
    // The design as it stands: items in item order, the panel's size in twips and its
    // background (the name is the caller's).
    InputFormDesign design() const;

    Selection selection() const { return m_selection; }
    // The selected item, null when the panel or nothing is selected.
    InputFormLabel *selectedItem() const;
    // The data of the selected item (null when none); changeSelected() shows it again.
    InputFormItem *selectedData();
    void changeSelected();
    // Selects the item (null: the panel) as a press does.
    void select(InputFormLabel *item);
    // "삭제": the selected item, or with the panel (or nothing) selected the
    // background; nothing right after a deletion. True when something went.
    bool deleteSelected();

signals:
    void selectionChanged();
    void itemDoubleClicked(InputFormLabel *item);
    // An item was moved or sized with the mouse.
    void itemDragged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct Item
    {
        int number = 0;
        InputFormItem data;
        InputFormLabel *widget = nullptr;
    };
    int indexOf(const QObject *widget) const;
    void setBorder(InputFormLabel *item, bool on);

    QList<Item> m_items;
    int m_count = 0;
    Selection m_selection = Selection::None;
    InputFormLabel *m_selected = nullptr;
    // The drag in progress.
    bool m_dragging = false;
    bool m_dragMoved = false;
    InputFormGeometry::Drag m_drag = InputFormGeometry::Drag::Move;
    QPoint m_dragStart; // global pixels
    QRectF m_startBox; // twips
};
