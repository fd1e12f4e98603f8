/*
 * Shows the items of a form design as child labels on a panel and lets the user select, move and
 * size them. Each item's data is kept in twips in m_items, and applyInputFormItem turns it into
 * geometry, text and colours on the widget. The design surface filters the events of its labels: a
 * press selects and records the start of a drag, moves compute a new box from that start, and the
 * release reports it. The selection state is shared by painting, deletion and dragging, so
 * clearing or deleting items has to reset it along with the widgets.
 */
#include "listmanager/inputformwidgets.h"

#include "render/objectdrawing.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

using namespace InputFormGeometry;

// One pixel is 15 twips, so 750 twips give 50 pixels. Halves round to the even neighbour in the
// default rounding mode.
int pixels(double twips)
{
    return int(std::nearbyint(twips / TwipsPerPixel));
}

// The natural size of a picture on the screen (96 dpi).
QSize naturalPixels(const LabelPicture &picture)
{
    // HIMETRIC units are hundredths of a millimetre, 2540 to the inch, so a width of 2540 becomes
    // 96 pixels. A picture without such a size falls back to the pixel size of its image.
    const QSizeF hiMetric = picture.naturalSizeHiMetric();
    if (!hiMetric.isEmpty())
        return QSize(int(std::nearbyint(hiMetric.width() * 96 / 2540)),
            int(std::nearbyint(hiMetric.height() * 96 / 2540)));
    return picture.image().size();
}

// Labels may be sized in height by dragging only when they hold a memo or a picture.
bool heightResizable(int kind)
{
    return kind == InputItemKind::MemoBox || kind == InputItemKind::FieldPicture
        || kind == InputItemKind::Picture;
}

} // namespace

QRect inputFormPixels(const QRectF &twips)
{
    // Width and height are rounded by themselves, not derived from rounded edges, so an item keeps
    // its pixel size wherever it is moved.
    return QRect(pixels(twips.left()), pixels(twips.top()), pixels(twips.width()), pixels(twips.height()));
}

QFont inputFormFont(const InputFormItem &item)
{
    // Starts from the program's font, so a missing name or a size of 0 leaves that part at the
    // program's setting.
    QFont font = QApplication::font();
    if (!item.FontName.isEmpty())
        font.setFamilies({item.FontName});
    if (item.FontSize > 0)
        font.setPointSizeF(item.FontSize);
    return font;
}

// Measures the text as a single line. An advance of 100 pixels gives (100 + 2) x 15 = 1530 twips.
QSizeF inputFormTextSize(const QString &text, const QFont &font)
{
    const QFontMetrics metrics(font);
    // A pixel either side for the border of the selection.
    return QSizeF(
        (metrics.horizontalAdvance(text) + 2) * TwipsPerPixel, (metrics.height() + 2) * TwipsPerPixel);
}

void applyInputFormItem(QLabel *label, const InputFormItem &item, bool designMode)
{
    label->setGeometry(inputFormPixels(item.box()));
    // Only an InputFormLabel can hold a picture. A picture item on a plain QLabel gets its
    // geometry here and leaves at the next test.
    if (auto *picture = qobject_cast<InputFormLabel *>(label);
        picture && item.Type == InputItemKind::Picture) {
        picture->setPicture(item.Pic);
        return;
    }
    if (!InputItemKind::isLabel(item.Type))
        return;
    const bool bound = InputItemKind::isBound(item.Type);
    // Without this QLabel would guess the format, and text that looks like HTML would be shown as
    // rich text.
    label->setTextFormat(Qt::PlainText);
    label->setText(bound ? QStringLiteral("{") + item.Cont + QStringLiteral("}") : item.Cont);
    label->setFont(inputFormFont(item));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, InputForms::fontColor(item.FontColor));
    palette.setColor(QPalette::Window, Qt::white);
    label->setPalette(palette);
    // The white Window colour shows only when the label fills its background. Here designMode
    // decides nothing but this fill, and free text stays see-through so the form's background is
    // visible behind it.
    label->setAutoFillBackground(designMode && bound);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

// ---------------------------------------------------------------------------

InputFormLabel::InputFormLabel(QWidget *parent) : QLabel(parent) { }

void InputFormLabel::setPicture(const LabelPicture &picture)
{
    m_picture = picture;
    update();
}

void InputFormLabel::paintEvent(QPaintEvent *event)
{
    // The base class paints first, so the picture lies over any text. contentsRect() leaves out
    // the frame, which keeps the selection border visible around the picture.
    QLabel::paintEvent(event);
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    const QRect r = contentsRect();
    const double width = r.width() * TwipsPerPixel;
    const double height = r.height() * TwipsPerPixel;
    DrawPicture(m_picture, 0, painter, r.x(), r.y(), r.width(), r.height(), width, height);
}

InputFormPanel::InputFormPanel(QWidget *parent) : QWidget(parent) { }

void InputFormPanel::setBackground(const LabelPicture &picture)
{
    m_background = picture;
    update();
}

void InputFormPanel::paintEvent(QPaintEvent *)
{
    if (m_background.isNull())
        return;
    QPainter painter(this);
    // The picture is not scaled to the panel: what reaches beyond the panel is cut off, and a
    // larger panel stays bare outside it.
    const QSize size = naturalPixels(m_background);
    if (size.isEmpty())
        return;
    DrawPicture(m_background, 0, painter, 0, 0, size.width(), size.height(), size.width() * TwipsPerPixel,
        size.height() * TwipsPerPixel);
}

// ---------------------------------------------------------------------------

InputDesignSurface::InputDesignSurface(QWidget *parent) : InputFormPanel(parent)
{
    setObjectName(QStringLiteral("picDesignPan"));
    setAutoFillBackground(true);
    // Tracking delivers mouse moves with no button held.
    setMouseTracking(true);
}

// Deletes the label widgets before dropping the list that holds their pointers, then resets
// selection and drag so that neither refers to a deleted label. No selectionChanged is emitted
// here.
void InputDesignSurface::clearItems()
{
    for (const Item &item : std::as_const(m_items))
        delete item.widget;
    m_items.clear();
    m_count = 0;
    m_selected = nullptr;
    m_selection = Selection::None;
    m_dragging = false;
    setBackground(LabelPicture());
    update();
}

InputFormLabel *InputDesignSurface::addItem(const InputFormItem &data)
{
    Item item;
    // Numbers are not reused after a deletion: with three items added and the second deleted, the
    // next one is number 4. Only clearItems() starts again from 1.
    item.number = ++m_count;
    item.data = data;
    item.widget = new InputFormLabel(this);
    item.widget->setObjectName(QStringLiteral("designItem%1").arg(item.number));
    item.widget->setProperty("kind", int(data.Type));
    // The label needs tracking of its own for the pointer shape to follow the mouse before a
    // press. The filter below brings its events to this surface.
    item.widget->setMouseTracking(true);
    item.widget->installEventFilter(this);
    applyInputFormItem(item.widget, data, true);
    // A child added to a parent that is already visible stays hidden until it is shown.
    item.widget->show();
    m_items << item;
    return item.widget;
}

// The size comes from the widget as it stands, so 400 pixels give 6000 twips. Items follow
// m_items, not the stacking order that select() changes. Name and number keep their defaults.
InputFormDesign InputDesignSurface::design() const
{
    InputFormDesign design;
    design.PageWidth = float(width() * TwipsPerPixel);
    design.PageHeight = float(height() * TwipsPerPixel);
    for (const Item &item : m_items)
        design.items << item.data;
    design.background = background();
    return design;
}

// A null widget matches no entry and gives -1, which selectedData() relies on when no item is
// selected.
int InputDesignSurface::indexOf(const QObject *widget) const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items.at(i).widget == widget)
            return i;
    return -1;
}

InputFormLabel *InputDesignSurface::selectedItem() const
{
    return m_selection == Selection::Item ? m_selected : nullptr;
}

// The pointer leads into m_items, so it must not be kept across adding, deleting or clearing
// items.
InputFormItem *InputDesignSurface::selectedData()
{
    const int i = indexOf(selectedItem());
    return i < 0 ? nullptr : &m_items[i].data;
}

void InputDesignSurface::changeSelected()
{
    if (InputFormItem *data = selectedData())
        applyInputFormItem(m_selected, *data, true);
}

void InputDesignSurface::setBorder(InputFormLabel *item, bool on)
{
    if (item)
        item->setFrameShape(on ? QFrame::Box : QFrame::NoFrame);
}

// The old border goes first, so selecting the same item again still ends with a border. raise()
// changes just the stacking. The signal is sent even when the selection stays the same.
void InputDesignSurface::select(InputFormLabel *item)
{
    setBorder(m_selected, false);
    m_selected = item;
    if (item) {
        m_selection = Selection::Item;
        setBorder(item, true);
        item->raise();
    } else {
        m_selection = Selection::Panel;
    }
    update();
    emit selectionChanged();
}

// After any attempt the state is Deleted until something is selected again. A second call right
// after deleting an item therefore returns false and does not go on to take the background.
bool InputDesignSurface::deleteSelected()
{
    switch (m_selection) {
    case Selection::Deleted:
        return false;
    case Selection::Item: {
        const int i = indexOf(m_selected);
        if (i >= 0) {
            delete m_items.at(i).widget;
            m_items.removeAt(i);
        }
        // The label has been deleted, and select() would otherwise try to remove the border from
        // it.
        m_selected = nullptr;
        break;
    }
    case Selection::None:
    case Selection::Panel:
        // With no background there is nothing to delete: the panel's frame disappears, but the
        // result is false and no signal is sent.
        if (background().isNull()) {
            m_selection = Selection::Deleted;
            update();
            return false;
        }
        setBackground(LabelPicture());
        break;
    }
    m_selection = Selection::Deleted;
    update();
    emit selectionChanged();
    return true;
}

// Presses on items are consumed by eventFilter, so this sees those on the bare panel.
void InputDesignSurface::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        select(nullptr);
    InputFormPanel::mousePressEvent(event);
}

void InputDesignSurface::paintEvent(QPaintEvent *event)
{
    InputFormPanel::paintEvent(event);
    if (m_selection != Selection::Panel)
        return;
    QPainter painter(this);
    painter.setPen(QPen(Qt::black, 1));
    // A one-pixel pen draws the right and bottom lines one pixel beyond the rectangle's size, so
    // it is shrunk by one to stay inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

bool InputDesignSurface::eventFilter(QObject *watched, QEvent *event)
{
    const int i = indexOf(watched);
    if (i < 0)
        return InputFormPanel::eventFilter(watched, event);
    auto *widget = m_items.at(i).widget;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Other buttons are consumed too, so a right press on an item does not change the
        // selection.
        if (mouse->button() != Qt::LeftButton)
            return true;
        select(widget);
        const InputFormItem &data = m_items.at(i).data;
        m_dragging = true;
        m_dragMoved = false;
        // Global coordinates are used because the label moves under the pointer during the drag,
        // which would shift positions measured within it.
        m_dragStart = mouse->globalPosition().toPoint();
        m_startBox = data.box();
        m_drag = dragAt(QSizeF(widget->width() * TwipsPerPixel, widget->height() * TwipsPerPixel),
            mouse->position() * TwipsPerPixel, heightResizable(data.Type));
        return true;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Also taken when a drag is marked as running but the left button is no longer down, so
        // such a move does not shift the item.
        if (!m_dragging || !(mouse->buttons() & Qt::LeftButton)) {
            // The pointer tells what a drag here does.
            const Drag drag
                = dragAt(QSizeF(widget->width() * TwipsPerPixel, widget->height() * TwipsPerPixel),
                    mouse->position() * TwipsPerPixel, heightResizable(m_items.at(i).data.Type));
            widget->setCursor(drag == Drag::ResizeWidth ? Qt::SizeHorCursor
                    : drag == Drag::ResizeHeight        ? Qt::SizeVerCursor
                                                        : Qt::SizeAllCursor);
            return true;
        }
        if (widget != m_selected)
            return true;
        // The whole distance since the press, in twips: 10 pixels to the right give 150.
        const QPointF delta = QPointF(mouse->globalPosition().toPoint() - m_dragStart) * TwipsPerPixel;
        const QRectF box = draggedBox(
            m_drag, m_startBox, delta, QSizeF(width() * TwipsPerPixel, height() * TwipsPerPixel));
        InputFormItem &data = m_items[i].data;
        if (box != data.box()) {
            data.setBox(box);
            widget->setGeometry(inputFormPixels(box));
            // Set once the box has changed and kept for the rest of the drag, so itemDragged is
            // sent even if the item ends where it began. A press without movement sends nothing.
            m_dragMoved = true;
        }
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (m_dragging && m_dragMoved)
            emit itemDragged();
        m_dragging = false;
        return true;
    // Qt sends this in place of a second press, so a double click starts no new drag and the
    // release after it finds none running.
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            emit itemDoubleClicked(widget);
        return true;
    // Painting, resizing and other events go on to the label as usual.
    default:
        return InputFormPanel::eventFilter(watched, event);
    }
}
