/*
 * Holds the drawing state shared across the process: the render state, the problems met while
 * drawing, the merge source and the barcode drawer. Function-local statics create most of it on
 * first use, so start-up order does not matter.
 */
#include "render/renderstate.h"

#include <utility>

RenderState &renderState()
{
    static RenderState state;
    return state;
}

namespace {
QStringList &drawingProblems()
{
    static QStringList problems;
    return problems;
}
constexpr qsizetype MaxDrawingProblems = 64;
} // namespace

// Past 64 entries further problems are dropped silently until takeDrawingProblems empties the
// list.
void noteDrawingProblem(const QString &text)
{
    QStringList &problems = drawingProblems();
    if (problems.size() < MaxDrawingProblems)
        problems.append(text);
}

QStringList takeDrawingProblems()
{
    return std::exchange(drawingProblems(), QStringList());
}

MergeSource::~MergeSource() = default;

QString MergeSource::FieldText(const QString &name) const
{
    return name;
}

QString MergeSource::SerialText(const QString &definition) const
{
    return serialStartText(definition);
}

const Recordset *MergeSource::currentRecord() const
{
    return nullptr;
}

namespace {
const MergeSource *g_source = nullptr;

BarcodeDrawer &drawerSlot()
{
    static BarcodeDrawer drawer;
    return drawer;
}
} // namespace

const MergeSource &mergeSource()
{
    static const MergeSource designSurface;
    return g_source ? *g_source : designSurface;
}

// The source is not owned and must outlive its use; null brings back the design-surface defaults.
void setMergeSource(const MergeSource *source)
{
    g_source = source;
}

QString serialStartText(const QString &definition)
{
    // Sections count from 0, so "a,b,7,d" gives "7"; with fewer than three parts the result is
    // empty.
    return definition.section(QLatin1Char(','), 2, 2);
}

void setBarcodeDrawer(BarcodeDrawer drawer)
{
    drawerSlot() = std::move(drawer);
}

const BarcodeDrawer &barcodeDrawer()
{
    return drawerSlot();
}
