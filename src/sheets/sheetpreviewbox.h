#pragma once

#include <QImage>
#include <QWidget>

struct LabelSheet;

// A picture box for the sheet picture: drawn once into memory, repainted from there.
// Size in twips, as the windows that show it give it.
class SheetPreviewBox : public QWidget
{
    Q_OBJECT
public:
    SheetPreviewBox(int widthTwips, int heightTwips, const QColor &background, QWidget *parent = nullptr);

    // Draws the sheet (see DrawSheetPreview) and returns the start label.
    int draw(LabelSheet &sheet, float x, float y, bool verticalWay = false);
    const QImage &picture() const { return m_image; }
    // Twips per pixel of the box.
    double twipsPerPixelX() const;
    double twipsPerPixelY() const;

signals:
    // A mouse button released over the box, in twips of the box.
    void released(double xTwips, double yTwips);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QImage m_image;
    QColor m_background;
};
