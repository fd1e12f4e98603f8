#pragma once

#include <QList>
#include <QString>

// One font run of a text object after parsing: its characters (placeholders already
// replaced; line feeds, carriage returns and the alignment digits after line feeds
// are still in it) and the font they are drawn with.
struct TextRun
{
    QString RunText;
    QString FontName;
    float FontSize = 0; // points at 100 %
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    qint32 RunColor = 0;

    bool operator==(const TextRun &other) const = default;
};

// Parses a text object's content into its font runs and returns the index of the last
// run, -1 when the text holds no run header. The markup:
//   first character        alignment digit of the first line ("0" left, "1" right,
//                          other digits centred); dropped with everything else that
//                          comes before the first run header
//   "{&name,size,BIUS,colour}"  starts a run; a style letter other than B, I, U, S
//                          at its place leaves that style off; missing parts stay empty
//   "{#field}"             replaced by the field's text (mergeSource().FieldText)
//   "{$definition}"        replaced by the serial number (mergeSource().SerialText)
//   any other "{"          an ordinary character
// An opener without a closing "}" after it is read as ordinary characters.
int ParseTextRuns(const QString &text, QList<TextRun> &runs);

// What the texts of one label may put on it together (Limits::MaxLabelTextChars): while
// one lives, every parse takes what its text shows from the same budget, so however
// many objects a label holds, the work of laying it out stays bounded. DrawLabelObjects
// keeps one for each label; outside it each text has the whole budget for itself.
class LabelTextBudget
{
public:
    LabelTextBudget();
    ~LabelTextBudget();
    LabelTextBudget(const LabelTextBudget &) = delete;
    LabelTextBudget &operator=(const LabelTextBudget &) = delete;

    // The characters left to the label being drawn; null when none is.
    static qsizetype *current();

private:
    qsizetype m_room;
    qsizetype *m_outer;
};

// Reads the inside of a run header ("name,size,BIUS,colour") into the run's font
// fields; parts that are missing leave their fields as they are.
void ReadRunHeader(QStringView header, TextRun &run);

// The leading number of a text, read as the markup reads sizes and colours: blanks,
// a sign, digits, a decimal point and an exponent; 0 when there is none.
double leadingNumber(QStringView text);
