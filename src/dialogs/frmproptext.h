#pragma once

#include <QDialog>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <array>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTextEdit;
class UpDownControl;
struct TextStyleHolder;

// Where the two captions of the wrap sample go, in twips from the sample box's
// top-left corner.
struct LineFeedSampleLayout
{
    QPoint caption0;
    QPoint caption1;
};

// Lays out the wrap sample: box W x H, caption 0 w0 x h0, caption 1 w1 x h1 (twips).
// Wrapped, caption 1 is a line of its own under caption 0; not wrapped, it follows
// caption 0 on the same line. alignment 0 left, 1 right, 2 centre; vAlignment 0 top,
// 1 middle, 2 bottom, 3 spread (first line at the top, last at the bottom).
LineFeedSampleLayout layoutLineFeedSample(
    double W, double H, double w0, double h0, double w1, double h1, int alignment, int vAlignment, bool wrap);

// The text of the rotation sample, as a text object's markup.
QString degreeSampleMarkup();

// "문자속성": alignment, wrapping, rotation and font of a text object. load() reads the
// editor's selection and the object's values; apply() writes back the pages the user
// looked at. wlFontStyleMod() runs the whole thing modally.
class frmPropText : public QDialog
{
    Q_OBJECT
public:
    explicit frmPropText(QWidget *parent = nullptr);

    // Fills the dialog: page FontTab shown first (and counted as visited), the angle,
    // wrap flag and vertical alignment of the object, and the format of the editor's
    // selection (sizes divided by viewScale, the editor's zoom).
    void load(int FontTab, QTextEdit *rtfInput, float viewScale, qint16 rtfDegree, bool rtfLineFeed,
        float rtfVAlign);

    // Writes back what the user changed when the dialog was confirmed: to the editor's
    // selection when the editor is shown, else to picTemp (whose SetMask then says which
    // values count). Returns "000" when cancelled, else one "0"/"1" per page
    // (alignment, rotation, font) saying whether anything of it was applied.
    QString apply(TextStyleHolder *picTemp, qint16 &rtfDegree, bool &rtfLineFeed, float &rtfVAlign);

    bool confirmed() const { return m_confirmed; }
    bool visited(int page) const { return page >= 0 && page < 3 && m_visited[page]; }

    // The working values.
    qint16 degree() const { return m_degree; }
    bool lineFeed() const { return m_lineFeed; }
    qint16 alignment() const { return m_alignment; }
    qint16 vAlignment() const { return m_vAlignment; }
    QString fontName() const { return m_fontName; }
    qint16 fontSize() const { return m_fontSize; }
    bool fontBold() const { return m_bold; }
    bool fontItalic() const { return m_italic; }
    bool fontUnderline() const { return m_underline; }
    bool fontStrikethru() const { return m_strikethru; }
    qint32 color() const { return m_color; }

    // The colour of each entry of the colour list but the last ("기타").
    static qint32 listColor(int index);

    QTabWidget *sstPropFont = nullptr;
    // Page 0: horizontal options left, centre, right; vertical top, middle, bottom,
    // spread.
    std::array<QRadioButton *, 3> optAlign {};
    std::array<QRadioButton *, 4> optVAlign {};
    QCheckBox *chkLineFeed = nullptr;
    QFrame *picLineFeed = nullptr;
    std::array<QLabel *, 2> lblLineFeed {};
    // Page 1: 0, 90, 180, 270 degrees and "기타".
    std::array<QRadioButton *, 5> optDegree {};
    QLineEdit *txtDegree = nullptr;
    UpDownControl *udDegree = nullptr;
    QWidget *picDegree = nullptr;
    // Page 2.
    QLineEdit *txtFontName = nullptr;
    QListWidget *lstFontName = nullptr;
    QLineEdit *txtFontStyle = nullptr;
    QListWidget *lstFontStyle = nullptr;
    QLineEdit *txtFontSize = nullptr;
    QListWidget *lstFontSize = nullptr;
    QCheckBox *chkUnderline = nullptr;
    QCheckBox *chkStrikethru = nullptr;
    QComboBox *cboColor = nullptr;
    QLabel *lblSample = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

private:
    QWidget *createAlignmentPage();
    QWidget *createDegreePage();
    QWidget *createFontPage();

    void layoutLineFeedCaptions();
    void setDegree(int degree);
    void degreeTextEdited(const QString &text);
    void chooseColor(int index);
    void showColor();
    void updateSample();

    // What the user changed: the font bar's FontMask bits and the three below.
    static constexpr int TouchLineFeed = 0x100;
    static constexpr int TouchDegree = 0x200;
    static constexpr int TouchVAlign = 0x400;
    void touch(int bits)
    {
        if (!m_loading)
            m_touched |= bits;
    }
    bool touched(int bits) const { return (m_touched & bits) != 0; }

    QPointer<QTextEdit> m_editor;
    float m_viewScale = 1;
    bool m_loading = false;
    bool m_confirmed = false;
    std::array<bool, 3> m_visited {};
    int m_touched = 0;

    qint16 m_degree = 0;
    bool m_lineFeed = false;
    QString m_fontName;
    qint16 m_fontSize = 0;
    bool m_bold = false;
    bool m_italic = false;
    bool m_underline = false;
    bool m_strikethru = false;
    qint16 m_alignment = 0;
    qint16 m_vAlignment = 0;
    qint32 m_color = 0;

    // Values the selection mixes (several fonts, some words bold …) stay as they are
    // in the text unless the user picks one here.
    bool m_nameKnown = true;
    bool m_sizeKnown = true;
    bool m_boldKnown = true;
    bool m_italicKnown = true;
    bool m_underlineKnown = true;
    bool m_strikethruKnown = true;
    bool m_colorKnown = true;
    bool m_alignmentKnown = true;
};

// Runs the dialog on page FontTab over parent and returns what apply() returns.
QString wlFontStyleMod(QWidget *parent, int FontTab, QTextEdit *rtfInput, float viewScale,
    TextStyleHolder *picTemp, qint16 &rtfDegree, bool &rtfLineFeed, float &rtfVAlign);

// Connects the dialog to the designer's text property hook.
void installTextPropertyDialog();
