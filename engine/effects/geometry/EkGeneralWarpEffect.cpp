/*
 * Supplies the face warp base with a single kind of warp, whose control points come from a
 * description file and whose strength is one setting. updateWarpDescriptions loads the points into
 * the context and collectWarpEntries reads them back from it, so the update has to come first. A
 * strength within 1e-5 of zero counts as no warp.
 */
#include "engine/effects/geometry/EkGeneralWarpEffect.h"

#include "engine/effects/beauty/face/EkWarpEffectContext.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/geometry/EkWarpEffects.h"

#include <cmath>

namespace {

using GeneralWarpDesc = CEkGeneralWarpEffectDesc;

// The general warp's one kind ("general").
constexpr uint32_t kGeneralKind = 0x1;

float degreeOf(IEkEffectSettings* settings)
{
    return float(settings->GetFloatVal(GeneralWarpDesc::ParamWarpDegree));
}

} // namespace

float CEkGeneralWarpEffect::warpDegree(IEkEffectSettings* settings, uint32_t kind)
{
    return kind == kGeneralKind ? degreeOf(settings) : 0.0f;
}

void CEkGeneralWarpEffect::updateWarpDescriptions(IEkEffectSettings* settings,
                                                  CEkWarpEffectContext* context)
{
    const int32_t landmarkType = settings->GetIntVal(EkWarpParams::ParamInputLandmarkType);
    const CEkString path = settings->GetStringVal(GeneralWarpDesc::ParamDescriptionFile);
    const bool uncached = settings->GetBooleanVal(GeneralWarpDesc::ParamNoWarpInfoCache);
    // With caching on, an unchanged path ends the update here, and the context keeps the
    // descriptions it has.
    if (!uncached && path == context->descriptionPath)
        return;
    context->warpFlags = landmarkType;
    context->descriptionPath = path;
    // An empty path removes the descriptions, so the previous file's points do not stay in effect.
    if (path.isEmpty())
        context->clearWarpDescriptions();
    else if (uncached)
        context->reloadWarpDescriptionUncached(path, kGeneralKind);
    else
        context->resetAndLoadWarpDescription(path, kGeneralKind);
}

bool CEkGeneralWarpEffect::hasActiveWarp(IEkEffectSettings* settings, int64_t)
{
    return std::fabs(degreeOf(settings)) > 1e-5f;
}

void CEkGeneralWarpEffect::collectWarpEntries(IEkEffectSettings* settings,
                                              CEkWarpEffectContext* context,
                                              std::vector<SEkWarpEntry>& entries)
{
    // Cleared first so that entries from an earlier call do not survive the early return below.
    entries.clear();
    const float degree = degreeOf(settings);
    if (std::fabs(degree) <= 1e-5f)
        return;
    // If there are no points the list stays empty, even at a nonzero degree.
    if (const std::vector<SEkWarpControlPoint>* points = context->controlPoints(kGeneralKind, 0))
        entries.push_back({kGeneralKind, degree, *points});
}
