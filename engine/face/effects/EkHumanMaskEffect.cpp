/*
 * Draws a mask of face regions chosen by a region type. renderPasses gathers the camera, the mask
 * factor and the landmarks, looks up the description of the type and renders each of its entries
 * through the dependent shape mask effect. A description with two entries is drawn into two
 * temporary frames that the mix program combines; any other goes straight to the output in one
 * pass. InitRenderer must have fetched the shape mask first, and a failed pass falls back to
 * copying the input.
 */
#include "engine/face/effects/EkHumanMaskEffect.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/color/EkEffectWorkFrame.h"
#include "engine/effects/color/EkFullFramePass.h"
#include "engine/effects/color/EkGpuUniforms.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/geometry/EkShapeMask.h"
#include "engine/face/detector/EkReprojectLandmarks3D.h"
#include "engine/face/effects/EkHumanMaskRegions.h"
#include "engine/project/effects/EkHumanMaskLandmarks.h"
#include "engine/project/effects/EkMaskGeneratorRegionInfo.h"
#include "engine/render/frames/EkVideoFrame.h"

namespace {

// inverseMask, rounded up to the std140 block size.
constexpr int32_t kHumanMaskUniformBytes = 16;
// Region types from this one on leave the picture as it is.
constexpr uint32_t kFirstIdentityType = 9;

// The landmarks parameter, held for one render.
class CLandmarksHold {
public:
    // Takes the reference that the destructor gives back, so the pointer from landmarks() must not
    // be used after this object is gone.
    CLandmarksHold(IEkEffectSettings* settings, int32_t id)
    {
        settings->GetArbDataVal(id, &m_data);
    }
    ~CLandmarksHold()
    {
        if (m_data)
            m_data->release();
    }
    // A copy would release the same reference a second time.
    CLandmarksHold(const CLandmarksHold&) = delete;
    CLandmarksHold& operator=(const CLandmarksHold&) = delete;
    // Null when empty or of another class.
    const CEkHumanMaskLandmarks* landmarks() const
    {
        return dynamic_cast<const CEkHumanMaskLandmarks*>(m_data);
    }

private:
    CEkFxArbitraryData* m_data = nullptr;
};

} // namespace

void CEkHumanMaskEffectDesc::CreateArbitraryData(int32_t id, CEkFxArbitraryData** data)
{
    // For any other id *data is left as it was.
    if (data && id == ParamLandmarks)
        *data = new CEkHumanMaskLandmarks();
}

void CEkHumanMaskEffectDesc::defineParameters()
{
    defineMenuParam(ParamRegionType, 0, 9);
    defineObjectParam(ParamLandmarks, nullptr);
    defineFloatParam(ParamFieldOfView, 45.0, 0.0, 360.0);
    defineFloatParam(ParamMaskFactor, 1.0, 0.0, 1.0);
}

// Values shared by all entries of one render. The landmarks pointer is borrowed from the
// CLandmarksHold in renderPasses.
struct CEkHumanMaskEffect::RenderState {
    SEkHumanMaskGeometry geometry;
    const CEkHumanMaskLandmarks* landmarks = nullptr; // none: no regions
    float maskFactor = 1.0f;
};

// The base class is constructed before m_mixProgram, so its constructor may keep the address but
// must not use the program yet.
CEkHumanMaskEffect::CEkHumanMaskEffect()
    : CEkSampledPatternEffect({&m_mixProgram}, kHumanMaskUniformBytes),
      m_mixProgram(EkGpuProgram("DrawIdentityTexture2DCommon", "HumanMaskMix"))
{
}

CEkHumanMaskEffect::~CEkHumanMaskEffect()
{
    if (m_shapeMask)
        m_shapeMask->Release();
}

const SEkHumanMaskContour* CEkHumanMaskEffect::getContour(int32_t id)
{
    // The table is built on first use. It owns the contours, so callers get a borrowed pointer, or
    // null for an unknown id.
    if (m_contourTable.empty())
        EkBuildHumanMaskContourTable(m_contourTable);
    const auto found = m_contourTable.find(id);
    return found != m_contourTable.end() ? found->second.get() : nullptr;
}

const SEkHumanMaskRegionDesc* CEkHumanMaskEffect::getRegionDescription(int32_t regionType)
{
    if (m_regionTable.empty())
        EkBuildHumanMaskRegionTable(m_regionTable);
    const auto found = m_regionTable.find(regionType);
    return found != m_regionTable.end() ? found->second.get() : nullptr;
}

bool CEkHumanMaskEffect::isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings* settings,
                                    IEkEffectContext*, int32_t, uint32_t* inputIndex)
{
    if (settings->GetMenuVal(CEkHumanMaskEffectDesc::ParamRegionType) < kFirstIdentityType)
        return false;
    *inputIndex = 0;
    return true;
}

EkResult CEkHumanMaskEffect::InitRenderer()
{
    const EkResult base = CEkSampledPatternEffect::InitRenderer();
    if (EkFailed(base))
        return base;
    // A repeated initialisation has to drop the old reference first, since the call below writes
    // into the same pointer.
    if (m_shapeMask) {
        m_shapeMask->Release();
        m_shapeMask = nullptr;
    }
    GetDependentEffect(CEkByteArray("shape mask"), &m_shapeMask);
    // The resource manager is needed too: renderPasses allocates its temporary mask frames from
    // it.
    if (!m_shapeMask || !resourceManager()) {
        ekCritical("Human mask is missing its shape mask effect!");
        return EkErrUnexpected;
    }
    return EkOk;
}

void CEkHumanMaskEffect::releaseOwnObjects()
{
    CEkSampledPatternEffect::releaseOwnObjects();
    if (m_shapeMask) {
        // Setting the pointer to null keeps the destructor from releasing it again and makes
        // renderEntry fail cleanly until the next InitRenderer.
        m_shapeMask->Release();
        m_shapeMask = nullptr;
    }
}

void CEkHumanMaskEffect::buildEntryRegions(CEkMaskGeneratorRegionInfo& regions,
                                           const SEkHumanMaskEntry& entry,
                                           const CEkHumanMaskLandmarks& landmarks,
                                           const SEkHumanMaskGeometry& geometry)
{
    for (int32_t id : entry.contourIds) {
        const SEkHumanMaskContour* contour = getContour(id);
        // Ids without a contour are skipped, so the rest of the entry is still drawn.
        if (!contour)
            continue;
        if (id == kEkHumanMaskFaceOutlineContour)
            EkAddHumanMaskFaceOutlineRegion(regions, *contour, landmarks, geometry);
        else
            EkAddHumanMaskContourRegions(regions, *contour, landmarks, geometry);
    }
}

EkResult CEkHumanMaskEffect::renderEntry(const SEkHumanMaskEntry& entry, const RenderState& state,
                                         IEkVideoFrame* input, IEkVideoFrame* target)
{
    // Each entry gets fresh settings, so the inverse flag and feather width of one mask do not
    // carry over to the next.
    SEkCountedHolder<IEkEffectSettings> values;
    if (!m_shapeMask || EkFailed(m_shapeMask->CreateSettings(&values.object)) || !values.object)
        return EkErrUnexpected;
    auto* regions = new CEkMaskGeneratorRegionInfo();
    // Without landmarks the region info stays empty, but the pass still runs and fills the target.
    if (state.landmarks)
        buildEntryRegions(*regions, entry, *state.landmarks, state.geometry);
    using ShapeMask = CEkShapeMaskDesc::Param;
    values.object->SetBooleanVal(ShapeMask::ParamInverseRegion, entry.inverse);
    values.object->SetArbDataVal(ShapeMask::ParamRegionInfo, regions);
    // Drops the local reference once the settings have the regions, so the settings must keep them
    // alive until Render is done.
    regions->release();
    values.object->SetFloatVal(ShapeMask::ParamFeatherWidth, entry.featherWidth);
    values.object->SetFloatVal(ShapeMask::ParamInnerIntensity, state.maskFactor);
    return m_shapeMask->Render(&input, 1, target, values.object, nullptr, 0);
}

EkResult CEkHumanMaskEffect::mixMasks(IEkVideoFrame* first, IEkVideoFrame* second,
                                      IEkVideoFrame* output, bool invert, int32_t variant)
{
    EkWriteUniforms(
        m_uniforms.Get(), 0, kHumanMaskUniformBytes,
        [&](CXraUniformBlockWriter& writer) { writer.WriteFloat(invert ? 1.0f : 0.0f); });
    SEkGpuEffectPass pass =
        EkFullFramePass(commonPrograms(), variant, m_mixProgram.pipeline(variant), m_uniforms.Get(),
                        XraStageFragmentBit, first, m_sampler.Get(), output);
    // The first mask is bound by EkFullFramePass; the second is added here at binding 2.
    pass.bindings.push_back(SXraShaderResourceBinding::MakeTexture(
        2, XraStageFragmentBit, second->GetTexture(), m_sampler.Get()));
    return EkRunGpuEffectPass(pass);
}

EkResult CEkHumanMaskEffect::renderPasses(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                                          IEkEffectSettings* settings, int32_t variant)
{
    IEkVideoFrame* input = inputs[0];
    RenderState state;
    SEkImagePosition rect;
    input->GetImagePosition(&rect);
    state.geometry.width = float(rect.width);
    state.geometry.height = float(rect.height);
    // The same camera function that EkReprojectLandmarks3D uses. Points moved there project onto
    // their 2D landmarks only with the same field of view and aspect ratio.
    state.geometry.projection =
        EkLandmarkCameraProjection(floatValue(settings, CEkHumanMaskEffectDesc::ParamFieldOfView),
                                   state.geometry.width, state.geometry.height);
    state.maskFactor = floatValue(settings, CEkHumanMaskEffectDesc::ParamMaskFactor);
    // Must stay in scope until the last renderEntry, because state.landmarks points to the object
    // it holds.
    const CLandmarksHold hold(settings, CEkHumanMaskEffectDesc::ParamLandmarks);
    state.landmarks = hold.landmarks();

    const int32_t type = int32_t(settings->GetMenuVal(CEkHumanMaskEffectDesc::ParamRegionType));
    const SEkHumanMaskRegionDesc* desc = getRegionDescription(type);
    // A type without a description (6) masks nothing: one pass of no regions.
    static const SEkHumanMaskEntry kNothing;
    // Only exactly two entries take the mixing path. With any other count the first entry alone is
    // drawn, or kNothing if there is none.
    if (!desc || desc->entries.size() != 2) {
        const SEkHumanMaskEntry& entry =
            desc && !desc->entries.empty() ? desc->entries.front() : kNothing;
        if (EkFailed(renderEntry(entry, state, input, output)))
            return copyInputAfterFailure("Human mask could not draw its mask!", input, output);
        return EkOk;
    }
    // Temporary frames, each the target of one entry; the output is written only by the mix or by
    // the fallback copy.
    SEkCountedHolder<IEkVideoFrame> masks[2];
    for (int i = 0; i < 2; ++i) {
        // Without its temporary frame the mask cannot be combined; the
        // picture goes through unchanged rather than a half-drawn mask.
        if (EkFailed(EkAllocateWorkFrameLike(resourceManager(), output, &masks[i].object)) ||
            EkFailed(renderEntry(desc->entries[size_t(i)], state, input, masks[i].object)))
            return copyInputAfterFailure("Human mask could not draw one of its masks!", input,
                                         output);
    }
    // invertCombined applies to the mixed result, whereas the inverse flag of an entry applies to
    // its own mask before mixing.
    if (EkFailed(mixMasks(masks[0].object, masks[1].object, output, desc->invertCombined, variant)))
        return copyInputAfterFailure("Human mask could not combine its masks!", input, output);
    return EkOk;
}
