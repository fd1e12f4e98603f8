#include "render/renderstate.h"

RenderState &renderState()
{
    static RenderState state;
    return state;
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

void setMergeSource(const MergeSource *source)
{
    g_source = source;
}

QString serialStartText(const QString &definition)
{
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
