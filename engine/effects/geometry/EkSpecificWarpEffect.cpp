/*
 * Warps the parts of a face, each with its own strength, variant and optional file of control
 * points. updateWarpDescriptions fills the context with the built-in tables when the process
 * landmark type changes, loadPartFiles adds the lists from the parts' files, and
 * collectWarpEntries picks the lists of the parts in use, in apply order. The context keeps lists
 * and file paths between calls, so they are loaded again only after a change. computeWarpMesh
 * brings the files up to date before the base class works out the mesh.
 */
#include "engine/effects/geometry/EkSpecificWarpEffect.h"

#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/geometry/EkSpecificWarpTables.h"
#include "engine/effects/geometry/EkWarpEffectParts.h"
#include "engine/effects/geometry/EkWarpEffects.h"

#include <cmath>

namespace {

using SpecificWarpDesc = CEkSpecificWarpEffectDesc;

float strengthOf(IEkEffectSettings* settings, const SEkWarpFacePart& part)
{
    return float(settings->GetFloatVal(part.strengthId));
}

// Adds the built-in tables, one item set per (part, variant) run of rows.
void addBuiltinItems(CEkWarpEffectContext* context)
{
    size_t count = 0;
    const SEkBuiltinWarpItem* rows = EkBuiltinWarpItems(&count);
    // Rows of one set must stand next to each other, since a set ends where the part or variant
    // changes: (1,0), (1,0), (1,1) make two sets, of two points and one. The row at `first`
    // matches itself, so `end` moves on each time round.
    for (size_t first = 0; first < count;) {
        size_t end = first;
        std::vector<SEkWarpControlPoint> points;
        for (; end < count && rows[end].part == rows[first].part &&
               rows[end].variant == rows[first].variant;
             ++end) {
            SEkWarpControlPoint point;
            point.id = rows[end].id;
            point.kind = rows[end].part;
            point.op = rows[end].op;
            std::copy(rows[end].bias, rows[end].bias + 3, point.bias);
            std::copy(rows[end].trans, rows[end].trans + 3, point.trans);
            std::copy(rows[end].ellipse, rows[end].ellipse + 3, point.ellipse);
            points.push_back(point);
        }
        context->addWarpDescription(points, rows[first].part, rows[first].variant);
        first = end;
    }
}

} // namespace

void CEkSpecificWarpEffectContext::clearItemsAndPartFiles()
{
    clearWarpDescriptions();
    partFiles.clear();
}

// The kind is a part's mask; one that belongs to no part gives a degree of 0.
float CEkSpecificWarpEffect::warpDegree(IEkEffectSettings* settings, uint32_t kind)
{
    const SEkWarpFacePart* part = EkWarpFacePartOfMask(kind);
    return part ? strengthOf(settings, *part) : 0.0f;
}

void CEkSpecificWarpEffect::updateWarpDescriptions(IEkEffectSettings* settings,
                                                   CEkWarpEffectContext* context)
{
    const int32_t inputType = settings->GetIntVal(EkWarpParams::ParamInputLandmarkType);
    const int32_t processType = settings->GetIntVal(SpecificWarpDesc::ParamProcessLandmarkType);
    // The flag is also set for a landmark type without built-in tables, so its lists aren't
    // cleared again on each call.
    if (context->builtInLoaded && context->landmarksType == processType)
        return;
    // The parts' files go with the items, or they would never load again.
    if (auto* specific = dynamic_cast<CEkSpecificWarpEffectContext*>(context))
        specific->clearItemsAndPartFiles();
    else
        context->clearWarpDescriptions();
    if (processType == EkWarpLandmarks106)
        addBuiltinItems(context);
    context->builtInLoaded = true;
    context->warpFlags = inputType;
    context->landmarksType = processType;
}

bool CEkSpecificWarpEffect::hasActiveWarp(IEkEffectSettings* settings, int64_t)
{
    if (!settings->GetBooleanVal(SpecificWarpDesc::ParamWarpEnabled) ||
        settings->GetIntVal(EkWarpParams::ParamInputLandmarkType) == 0 ||
        settings->GetIntVal(SpecificWarpDesc::ParamProcessLandmarkType) == 0)
        return false;
    const SEkWarpFacePart* parts = EkWarpFaceParts();
    for (int32_t i = 0; i < kEkWarpFacePartCount; ++i)
        if (std::fabs(strengthOf(settings, parts[i])) > 1e-5f)
            return true;
    return false;
}

void CEkSpecificWarpEffect::collectWarpEntries(IEkEffectSettings* settings,
                                               CEkWarpEffectContext* context,
                                               std::vector<SEkWarpEntry>& entries)
{
    entries.clear();
    if (!settings->GetBooleanVal(SpecificWarpDesc::ParamWarpEnabled))
        return;
    const uint32_t* order = EkWarpFacePartApplyOrder();
    for (int32_t i = 0; i < kEkWarpFacePartCount; ++i) {
        // The apply order lists masks, and each one has to belong to a part, as the result is used
        // directly.
        const SEkWarpFacePart& part = *EkWarpFacePartOfMask(order[i]);
        const float strength = strengthOf(settings, part);
        if (std::fabs(strength) <= 1e-5f)
            continue;
        // A part with no list for its chosen variant is left out. Lists from files are stored
        // under kEkWarpFileVariant, so they are found when the variant setting has that value.
        if (const std::vector<SEkWarpControlPoint>* points =
                context->controlPoints(part.mask, settings->GetIntVal(part.variantId)))
            entries.push_back({part.mask, strength, *points});
    }
}

void CEkSpecificWarpEffect::loadPartFiles(IEkEffectSettings* settings,
                                          CEkSpecificWarpEffectContext* context)
{
    const SEkWarpFacePart* parts = EkWarpFaceParts();
    bool reloaded = false;
    for (int32_t i = 0; i < kEkWarpFacePartCount; ++i) {
        const CEkString path = settings->GetStringVal(parts[i].fileId);
        // The lookup creates an empty path on a part's first visit, so a part that has never had a
        // file is skipped below.
        CEkString& remembered = context->partFiles[parts[i].mask];
        if (path == remembered)
            continue;
        // A list is only added where none is held: the old file's goes first.
        context->removeWarpDescription(parts[i].mask, kEkWarpFileVariant);
        if (!path.isEmpty())
            context->loadWarpDescription(path, parts[i].mask, kEkWarpFileVariant);
        // Stored whatever the load gave, so a file is tried once per change of path and not on
        // each call.
        remembered = path;
        reloaded = true;
    }
    // A file states the layout it was written for, which the load stores in
    // the context; the process landmark type chosen here stays in charge.
    if (reloaded) {
        // Without this the next updateWarpDescriptions could find the types unequal and clear the
        // lists just loaded. A std::mutex can't be locked twice by one thread, so the caller must
        // not already hold it.
        std::lock_guard<std::mutex> guard(context->lock());
        context->landmarksType = settings->GetIntVal(SpecificWarpDesc::ParamProcessLandmarkType);
    }
}

int32_t CEkSpecificWarpEffect::computeWarpMesh(IEkEffectSettings* settings,
                                               CEkWarpEffectContext* context, int32_t width,
                                               int32_t height, SEkWarpMesh& mesh)
{
    // A context of another class has no place to remember the paths, so it goes on to the base
    // class without part files.
    if (auto* specific = dynamic_cast<CEkSpecificWarpEffectContext*>(context))
        loadPartFiles(settings, specific);
    return CEkBaseWarpEffect::computeWarpMesh(settings, context, width, height, mesh);
}
