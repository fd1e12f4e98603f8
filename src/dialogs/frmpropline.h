#pragma once

#include <QDialog>
#include <QString>

class ColorBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "속성": the variant, line width, colours and corner ratio of a rectangle, rounded
// rectangle, ellipse or line. wlProperty() runs it modally.
class frmPropLine : public QDialog
{
    Q_OBJECT
public:
    explicit frmPropLine(QWidget *parent = nullptr);

    // Fills the dialog for object type objStyle (4 … 7) with the object's values.
    void load(int objStyle, qint16 selStyle, float lineWidth, qint32 fColor, qint32 bColor,
        const QString &roundRadius);

    bool confirmed() const { return m_confirmed; }

    // The working values (read after confirmation). A variant or width the lists do
    // not hold stays as it came in until the user picks one.
    qint16 selStyle() const;
    float lineWidth() const;
    qint32 fColor() const { return m_fColor; }
    qint32 bColor() const { return m_bColor; }
    // The confirmed corner ratio as a whole number in text form.
    QString roundRadius() const { return m_roundRadius; }

    QGroupBox *fraProp = nullptr;
    QComboBox *cboShape = nullptr;
    QComboBox *cboLineWidth = nullptr;
    QLabel *lblRoundRadius = nullptr;
    QLineEdit *txtRoundRadius = nullptr;
    QLabel *lblPercent = nullptr;
    QLabel *lblColorCaption1 = nullptr;
    ColorBox *lblColor1 = nullptr; // 테두리색
    QLabel *lblColorCaption2 = nullptr;
    ColorBox *lblColor2 = nullptr; // 채우기 색
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

private:
    void cboShape_Click(int index);
    void pickColor(ColorBox *box, qint32 *working);
    void cmdOK_Click();

    int m_objStyle = 0;
    qint16 m_selStyleIn = 0;
    float m_lineWidthIn = 1;
    qint32 m_fColor = 0;
    qint32 m_bColor = 0;
    QString m_roundRadius;
    bool m_confirmed = false;
};

// Edits a shape or line: wlObjStyle its type (4 … 7); the others are the object's Tag,
// Tag2, Tag3, ColorF, ColorB and Cont. On confirmation all are written back (the
// corner ratio only for a rounded rectangle; the line style passes through); on cancel
// none changes. Returns whether the user confirmed.
bool wlProperty(QWidget *parent, int wlObjStyle, qint16 &wlSelStyle, float &wlLineWidth, float &wlLineStyle,
    qint32 &wlFColor, qint32 &wlBColor, QString &wlRoundRadius);
