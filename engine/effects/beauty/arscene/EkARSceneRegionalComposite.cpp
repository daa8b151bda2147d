// Confining an effect frame to a polygon: a feathered mask drawn by
// "shape mask", then "blend with mask" of the base and the effect.
#include "engine/effects/beauty/arscene/EkARScene.h"
#include "engine/effects/beauty/arscene/EkARSceneFrameState.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/geometry/EkShapeMask.h"
#include "engine/project/effects/EkMaskGeneratorRegionInfo.h"

namespace {

// A polygon mask region of normalised coordinates, untransformed.
CEkMaskGeneratorRegionInfo* polygonRegion(const std::vector<float>& polygon)
{
    // The object is returned with the reference it was created with, which the caller must
    // release.
    auto* regions = new CEkMaskGeneratorRegionInfo();
    SEkMaskRegion region;
    region.shape = SEkMaskRegion::Polygon;
    region.points = polygon;
    regions->regions().push_back(std::move(region));
    return regions;
}

} // namespace

// Draws the polygon as a feathered mask and then blends base and effectFrame through it into
// destination. If a step fails, destination gets base alone, so the effect is dropped whole rather
// than shown outside its region.
void CEkARScene::blendThroughRegionMask(const SEkARSceneFrameState& state,
                                        const std::vector<float>& polygon, float featherWidth,
                                        IEkVideoFrame* base, IEkVideoFrame* effectFrame,
                                        IEkVideoFrame* destination)
{
    SEkCountedHolder<IEkEffectSettings> maskValues;
    maskValues.object = newDependentSettings(ShapeMask, &state);
    SEkCountedHolder<IEkVideoFrame> mask;
    // Settings and mask frame are checked together because neither is of use without the other;
    // the holders free whichever one was made.
    if (!maskValues.object || EkFailed(allocateFrameLike(state, &mask.object))) {
        copyFrame(base, destination);
        return;
    }
    CEkMaskGeneratorRegionInfo* regions = polygonRegion(polygon);
    maskValues.object->SetArbDataVal(CEkShapeMaskDesc::ParamRegionInfo, regions);
    // The settings keep their own reference, so the one from polygonRegion is given back here;
    // without this the region would leak on each frame.
    regions->release();
    maskValues.object->SetFloatVal(CEkShapeMaskDesc::ParamFeatherWidth, featherWidth);
    IEkVideoFrame* maskInputs[] = {effectFrame};
    if (EkFailed(m_dependents[ShapeMask]->Render(maskInputs, 1, mask.object, maskValues.object,
                                                 nullptr, 0))) {
        copyFrame(base, destination);
        return;
    }
    SEkCountedHolder<IEkEffectSettings> blendValues;
    blendValues.object = newDependentSettings(BlendWithMask, &state);
    // The inputs are told apart by position: the base, the effect, then the mask.
    IEkVideoFrame* blendInputs[] = {base, effectFrame, mask.object};
    // The mask is ready by now, but without a blend it cannot be applied, so base is copied here
    // too.
    if (!blendValues.object ||
        EkFailed(m_dependents[BlendWithMask]->Render(blendInputs, 3, destination,
                                                     blendValues.object, nullptr, 0)))
        copyFrame(base, destination);
}
