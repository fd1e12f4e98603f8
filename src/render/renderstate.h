#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QPainter;
class Recordset;

// What a drawing of a label needs to know from outside the renderer: the mode of the
// job, the values of placeholders and list fields, and who draws barcodes.

// The job's modes, set by the print job for its whole run.
struct RenderState
{
    // Labels are being printed or previewed: no label face, the label's right edge
    // limits the width of text lines.
    bool MergeMode = false;
    // Drawing on the printer's page: design-only pictures and the disc outline left out.
    bool PrinterMode = false;

    // The drawing is a page as it comes out on paper: printed, or the preview's picture
    // of it. Pens then have the widths they have on paper.
    bool onPaper() const { return PrinterMode || MergeMode; }
};
RenderState &renderState();

// Pictures a drawing could not draw (a damaged picture, one larger than the program
// reads), each with what to tell the user. Their place is marked on the screen and
// stays empty on paper; the print job takes the notes after every label and reports
// them once. Notes nobody takes stop piling up at a few dozen.
void noteDrawingProblem(const QString &text);
QStringList takeDrawingProblems();

// The values of placeholders and picture fields. The field merge and the list data
// install their own; this base gives what the design surface shows without them: a
// field placeholder shows its name, a serial number its start value, and no list is
// open.
class MergeSource
{
public:
    virtual ~MergeSource();
    // The text put in place of "{#name}".
    virtual QString FieldText(const QString &name) const;
    // The text put in place of "{$definition}".
    virtual QString SerialText(const QString &definition) const;
    // The list's current record, read for pictures linked to a field; null when no list
    // is open or the list has no current record.
    virtual const Recordset *currentRecord() const;
};
const MergeSource &mergeSource();
// The source stays owned by the caller; null goes back to the design-surface rules.
void setMergeSource(const MergeSource *source);

// The start value of a serial definition (its third comma-separated field).
QString serialStartText(const QString &definition);

// One barcode to draw: the box in twips times the view scale, and what the object's
// content and flags say.
struct BarcodeRequest
{
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
    QString data;
    int type = 0;
    bool showText = false;
    bool firstOption = false;
    bool secondOption = false;
    QString fontName;
    int fontSize = 0;
};
using BarcodeDrawer = std::function<void(QPainter &target, const BarcodeRequest &request)>;
// Barcodes are drawn by the barcode engine once it has registered here; until then a
// barcode leaves its place empty, as one that cannot be drawn does.
void setBarcodeDrawer(BarcodeDrawer drawer);
const BarcodeDrawer &barcodeDrawer();
