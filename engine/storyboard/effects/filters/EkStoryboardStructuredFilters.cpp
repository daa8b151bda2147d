/*
 * Binds the parameters that a plain table row cannot carry. The mask and echo filters parse texts
 * into new arrays or regions and hand them over as objects through setObject, leaving the simple
 * parameters to the base class and their spec's table. The plug-in filter has an empty table and
 * sets nothing but the times.
 */
#include "engine/storyboard/effects/filters/EkStoryboardStructuredFilters.h"

#include "engine/effects/color/EkFxValueArray.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/project/effects/EkMaskGeneratorRegionInfo.h"
#include "engine/storyboard/effects/filters/EkStoryboardStructuredValues.h"
#include "engine/storyboard/effects/instances/EkStoryboardEffectInstanceContext.h"

#include <limits>

namespace {

using Kind = EEkStoryboardBindingKind;
using EffectTime = SEkStoryboardEngineFilterSpec::EffectTime;
using Context = SEkStoryboardEngineFilterSpec::Context;

// Id 200 is absent from the rows because bindParams sets it as a region object under kRegionId.
const SEkStoryboardEngineFilterSpec kMaskGeneratorSpec = {
    "shape mask",
    {{Kind::Float, "featherWidth", 100},
     {Kind::Boolean, "keepRGB", 300},
     {Kind::Boolean, "inverseRegion", 400},
     {Kind::StringAtStart, "coordinateSystem", 500},
     {Kind::Boolean, "featherCompensation", 600}}};
constexpr int32_t kRegionId = 200;

// Only the two counts are plain values; ids 300 and 400 take array objects set in bindParams.
const SEkStoryboardEngineFilterSpec kVideoEchoSpec = {
    "video echo",
    {{Kind::Integer, "frameCount", 100}, {Kind::Integer, "frameInterval", 200}},
    EffectTime::Unchanged,
    Context::Both};
constexpr int32_t kOpacitiesId = 300;
constexpr int32_t kColorsId = 400;

const SEkStoryboardEngineFilterSpec kPluginFxSpec = {
    "plugin video fx", {}, EffectTime::Unchanged, Context::Required};

// Sets a new object as a parameter; the settings keep their own reference.
template <typename Object>
void setObject(IEkEffectSettings* settings, int32_t id, Object* object)
{
    // The order matters: the settings have to take their reference before the creator's is given
    // up, or the object could be gone by then. The caller must not use the pointer after this
    // call.
    settings->SetArbDataVal(id, object);
    object->release();
}

} // namespace

CEkStoryboardMaskGenerator::CEkStoryboardMaskGenerator(
    const SEkStoryboardEffectDesc* effectType, IEkVideoEffectResourceManager* resourceManager)
    : CEkStoryboardEngineFilter(effectType, resourceManager, kMaskGeneratorSpec)
{
}

void CEkStoryboardMaskGenerator::bindParams(CEkStoryboardEffectInstanceContext* context,
                                            double time, IEkEffectSettings* settings)
{
    SEkMaskRegion region;
    // Read at the frame time, so the outline can change from frame to frame. The list stays flat:
    // "0,0,1,0,1,1" becomes six floats for three corners.
    region.points = EkParseStoryboardPointList(context->getStringParam(CEkString("region"), time));
    auto* regions = new CEkMaskGeneratorRegionInfo;
    // Exactly one region is added whatever the text holds.
    regions->regions().push_back(std::move(region));
    setObject(settings, kRegionId, regions);
    // This override replaces the base version, so without this call the five table rows would
    // never reach the effect.
    CEkStoryboardEngineFilter::bindParams(context, time, settings);
}

CEkStoryboardVideoEcho::CEkStoryboardVideoEcho(const SEkStoryboardEffectDesc* effectType,
                                               IEkVideoEffectResourceManager* resourceManager)
    : CEkStoryboardEngineFilter(effectType, resourceManager, kVideoEchoSpec)
{
}

void CEkStoryboardVideoEcho::bindParams(CEkStoryboardEffectInstanceContext* context, double time,
                                        IEkEffectSettings* settings)
{
    CEkStoryboardEngineFilter::bindParams(context, time, settings);
    auto* opacities = new CEkFloatArray;
    // The text alone decides the length, not frameCount: "1|0.5|0.25" gives three values.
    opacities->values() =
        EkParseStoryboardFloatList(context->getStringParam(CEkString("opacityArray"), time));
    setObject(settings, kOpacitiesId, opacities);
    auto* colors = new CEkColorArray;
    // Entries without exactly four channels are dropped while parsing, so this array can be
    // shorter than the text suggests and need not match the opacities in length.
    colors->values() =
        EkParseStoryboardColorList(context->getStringParam(CEkString("colorArray"), time));
    setObject(settings, kColorsId, colors);
}

CEkStoryboardPluginFx::CEkStoryboardPluginFx(const SEkStoryboardEffectDesc* effectType,
                                             IEkVideoEffectResourceManager* resourceManager)
    : CEkStoryboardEngineFilter(effectType, resourceManager, kPluginFxSpec)
{
}

void CEkStoryboardPluginFx::bindParams(CEkStoryboardEffectInstanceContext*, double time,
                                       IEkEffectSettings* settings)
{
    // The first argument keeps fractions of a millisecond: 40.5 ms is passed as 40500.
    settings->SetTimes(EkStoryboardExactEffectTime(time), 0, std::numeric_limits<int64_t>::min());
}
