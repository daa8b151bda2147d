/*
 * Smooths a picture with a two-pass blur and then runs the optional table and sharpening stages on
 * the result. renderEffect picks the seven-tap or five-tap set, has buildTapSet prepare its
 * programs and buffers, and enters renderPasses, which needs both ready. There stagesOf decides
 * the route: with no later stage the blur draws straight into the output, otherwise into a work
 * frame that tableStages carries on from. The tables and the sharpening are drawn by two dependent
 * effects fetched in InitRenderer. When the blur or the table stages report an error, the input is
 * copied to the output and the error is still returned.
 */
#include "engine/effects/color/EkBeauty.h"

#include "engine/core/text/EkByteArray.h"
#include "engine/effects/color/EkEffectWorkFrame.h"
#include "engine/effects/color/EkFullFramePass.h"
#include "engine/effects/color/EkGpuUniforms.h"
#include "engine/effects/color/EkLut.h"
#include "engine/effects/color/EkMipmapBlurLevels.h"
#include "engine/effects/color/EkSharpen.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkVideoEffect.h"
#include "engine/render/frames/EkVideoFrame.h"

#include <cmath>

// With these defaults a render blurs at half strength and then applies the preprocessing table at
// full intensity; whitening, reddening and sharpening stay off.
void CEkBeautyDesc::defineParameters()
{
    defineFloatParam(ParamStrength, 0.5, 0.0, 1.0);
    defineFloatParam(ParamWhitening, 0.0, 0.0, 1.0);
    defineFloatParam(ParamReddening, 0.0, 0.0, 1.0);
    defineBooleanParam(ParamDefaultBeautyEnabled, true);
    defineFloatParam(ParamDefaultIntensity, 1.0, 0.0, 1.0);
    defineBooleanParam(ParamDefaultSharpenEnabled, false);
    for (const int32_t id :
         {ParamDefaultBeautyLutFile, ParamWhiteningLutFile, ParamReddeningLutFile})
        defineStringParam(id, EkFxStringFile, CEkString());
    defineBooleanParam(ParamWhiteningLutEnabled, false);
    defineBooleanParam(ParamFastModeEnabled, false);
}

namespace {

constexpr int32_t kSevenTaps = 0;
constexpr int32_t kFiveTaps = 1;
// The set numbers index both kTapCounts and m_tapSets, so the two have to keep the same order.
constexpr int32_t kTapCounts[2] = {7, 5};
// The blocks past the weights: sampleStep and distNormFactor, then the
// second pass's whitenFactor and mixFactor.
constexpr int32_t kFirstPassTailBytes = 12;
// A two-float step of 8 bytes and three floats of 4. The first pass has just one float after its
// step, which gives its 12.
constexpr int32_t kSecondPassTailBytes = 20;
constexpr float kDistNormFactor = 4.0f;
// The taps stand 1/135 of the width apart, across and down.
constexpr float kStepsPerWidth = 135.0f;

const char kPreprocessTable[] = ":/videoeffect/assets/beauty_preprocess.xslut";
const char kWhitenTable[] = ":/videoeffect/assets/beauty_whiten.xslut";
const char kReddenTable[] = ":/videoeffect/assets/beauty_redden.xslut";

// Each weight takes a 16-byte slot, the stride std140 gives to the elements of a float array.
// Seven taps fill 112 bytes and five fill 80, and the values that change per frame start right
// behind them.
int32_t weightBytes(int32_t taps)
{
    return taps * 16;
}

} // namespace

// Whitening needs its switch as well as an amount, because without the table the second blur pass
// does the brightening. Reddening exists only as a table, so its amount alone turns it on. Amounts
// up to 1e-5 count as zero, which spares a draw that would change nothing visible.
CEkBeauty::SStages CEkBeauty::stagesOf(IEkEffectSettings* settings)
{
    SStages stages;
    stages.preprocess = settings->GetBooleanVal(CEkBeautyDesc::ParamDefaultBeautyEnabled);
    stages.whiten = settings->GetBooleanVal(CEkBeautyDesc::ParamWhiteningLutEnabled) &&
                    std::fabs(floatValue(settings, CEkBeautyDesc::ParamWhitening)) > 1e-5f;
    stages.redden = std::fabs(floatValue(settings, CEkBeautyDesc::ParamReddening)) > 1e-5f;
    stages.sharpen = settings->GetBooleanVal(CEkBeautyDesc::ParamDefaultSharpenEnabled);
    return stages;
}

std::vector<float> CEkBeauty::blurWeights(int32_t taps)
{
    const int32_t radius = (taps - 1) / 2;
    const float spread = 2.0f * (float(radius) / 2.0f) * (float(radius) / 2.0f);
    std::vector<float> weights;
    float sum = 0.0f;
    for (int32_t k = -radius; k <= radius; ++k) {
        weights.push_back(std::exp(-float(k * k) / spread));
        sum += weights.back();
    }
    // Dividing by the sum makes the weights add up to 1, so that the weighting itself does not
    // brighten or darken a flat area.
    for (float& weight : weights)
        weight /= sum;
    return weights;
}

CEkBeauty::CEkBeauty()
    : CEkGpuPatternEffect({&m_firstPass, &m_secondPass, &m_firstPassLow, &m_secondPassLow}),
      m_firstPass(EkGpuProgram("Beauty1stPass", "Beauty1stPass")),
      m_secondPass(EkGpuProgram("Beauty2ndPass", "Beauty2ndPass", 3)),
      m_firstPassLow(EkGpuProgram("Beauty1stPassLow", "Beauty1stPassLow")),
      m_secondPassLow(EkGpuProgram("Beauty2ndPassLow", "Beauty2ndPassLow", 3))
{
    // The sets point at members of this same object, so a member-by-member copy of the effect
    // would still refer to the programs of the first one.
    m_tapSets[kSevenTaps].passes[0] = &m_firstPass;
    m_tapSets[kSevenTaps].passes[1] = &m_secondPass;
    m_tapSets[kFiveTaps].passes[0] = &m_firstPassLow;
    m_tapSets[kFiveTaps].passes[1] = &m_secondPassLow;
    for (int32_t set = 0; set < 2; ++set)
        m_tapSets[size_t(set)].weights = blurWeights(kTapCounts[set]);
}

// Prepares only the usual case, seven taps in variant 0. The result can be ignored, as
// renderEffect calls buildTapSet again for the set and variant it needs and reports a failure
// there.
void CEkBeauty::buildPipelines()
{
    buildTapSet(m_tapSets[kSevenTaps], 0);
}

EkResult CEkBeauty::InitRenderer()
{
    const EkResult base = initPatternRenderer();
    if (EkFailed(base))
        return base;
    for (uint32_t slot = 0; slot < 2; ++slot)
        m_samplers[slot] = EkEffectSampler(slot, XraFilterLinear, XraAddressClampToEdge);
    // Any effect held from an earlier call is let go first, because GetDependentEffect is handed
    // the bare pointer to fill in.
    EkAssignCounted<IEkVideoEffect>(&m_lut.object, nullptr);
    EkAssignCounted<IEkVideoEffect>(&m_sharpen.object, nullptr);
    GetDependentEffect(CEkByteArray("lut"), &m_lut.object);
    GetDependentEffect(CEkByteArray("sharpen"), &m_sharpen.object);
    // Only the samplers decide the result. A missing dependent effect is dealt with later, by the
    // null checks in renderTable and renderSharpen.
    return m_samplers[0] && m_samplers[1] ? EkOk : EkErrGpuResource;
}

void CEkBeauty::releaseOwnObjects()
{
    for (auto& sampler : m_samplers)
        sampler.Reset();
    // The weights stay in the sets, so buildTapSet can fill new buffers after another
    // InitRenderer.
    for (STapSet& set : m_tapSets)
        for (auto& uniforms : set.uniforms)
            uniforms.Reset();
    EkAssignCounted<IEkVideoEffect>(&m_lut.object, nullptr);
    EkAssignCounted<IEkVideoEffect>(&m_sharpen.object, nullptr);
}

// Runs for each frame but creates a buffer only when there is none. The programs are built per
// variant, while the buffers are shared by all variants of a set.
bool CEkBeauty::buildTapSet(STapSet& set, int32_t variant)
{
    const int32_t taps = int32_t(set.weights.size());
    for (int32_t pass = 0; pass < 2; ++pass) {
        if (!set.passes[pass]->build(variant))
            return false;
        CXraRef<CXraBuffer>& uniforms = set.uniforms[pass];
        if (uniforms)
            continue;
        const int32_t tail = pass ? kSecondPassTailBytes : kFirstPassTailBytes;
        uniforms = makeUniformBuffer(weightBytes(taps) + tail);
        if (!uniforms || !EkWriteUniforms(uniforms.Get(), 0, weightBytes(taps),
                                          [&](CXraUniformBlockWriter& writer) {
                                              writer.WriteFloatArray(set.weights.data(), taps);
                                          })) {
            // A buffer without its weights must not be kept: the next call would find it present,
            // skip the filling and blur with undefined weights.
            uniforms.Reset();
            return false;
        }
    }
    return true;
}

// Only the programs of the frame's tap count are built.
EkResult CEkBeauty::renderEffect(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                                 IEkEffectSettings* settings, IEkEffectContext*, int32_t)
{
    const int32_t variant = EkGpuEffectVariant(output);
    const bool fast = settings->GetBooleanVal(CEkBeautyDesc::ParamFastModeEnabled);
    // Has to come before renderPasses, which uses the programs and buffers of the set without
    // testing them.
    if (!buildTapSet(m_tapSets[fast ? kFiveTaps : kSevenTaps], variant))
        return copyInputAfterFailure("Failed to build the program!", inputs[0], output);
    return renderPasses(inputs, count, output, settings, variant);
}

EkResult CEkBeauty::renderPasses(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                                 IEkEffectSettings* settings, int32_t variant)
{
    IEkVideoFrame* input = inputs[0];
    const SStages stages = stagesOf(settings);
    STapSet& set =
        m_tapSets[settings->GetBooleanVal(CEkBeautyDesc::ParamFastModeEnabled) ? kFiveTaps
                                                                               : kSevenTaps];
    SEkCountedHolder<IEkVideoFrame> blurred;
    EkResult result = EkOk;
    // A work frame is needed only if something follows the blur; otherwise the blur's target is
    // the output itself.
    if (stages.any())
        result = EkAllocateWorkFrameLike(resourceManager(), output, &blurred.object);
    // Each step runs only if the one before it succeeded, so `result` keeps the first error up to
    // the end.
    if (EkSucceeded(result))
        result =
            blurPasses(set, input, stages.any() ? blurred.object : output, settings,
                       settings->GetBooleanVal(CEkBeautyDesc::ParamWhiteningLutEnabled), variant);
    if (EkSucceeded(result) && stages.any())
        result = tableStages(blurred.object, output, settings, stages);
    if (EkFailed(result))
        // A frame is always produced: the input, untouched.
        copyInputAfterFailure("Beauty could not finish the picture!", input, output);
    return result;
}

EkResult CEkBeauty::blurPasses(STapSet& set, IEkVideoFrame* input, IEkVideoFrame* target,
                               IEkEffectSettings* settings, bool whitenTable, int32_t variant)
{
    SEkCountedHolder<IEkVideoFrame> across;
    const EkResult allocated = EkAllocateWorkFrameLike(resourceManager(), target, &across.object);
    if (EkFailed(allocated))
        return allocated;
    SEkImagePosition rect;
    target->GetImagePosition(&rect);
    // The step comes from the width for both directions, so the taps are equally far apart in
    // pixels. At 1920 x 1080 it is 14.2 pixels: 14.2 / 1920 = 0.0074 across and 14.2 / 1080 =
    // 0.0132 down.
    const float step = float(rect.width) / kStepsPerWidth;
    const int32_t weights = weightBytes(int32_t(set.weights.size()));
    const int32_t stages = XraStageVertexBit | XraStageFragmentBit;
    // Writing starts behind the weights, which were stored when the buffer was created and must
    // not be overwritten.
    EkWriteUniforms(set.uniforms[0].Get(), weights, kFirstPassTailBytes,
                    [&](CXraUniformBlockWriter& writer) {
                        writer.WriteVec2(step / float(rect.width), 0.0f);
                        writer.WriteFloat(kDistNormFactor);
                    });
    EkResult result = EkRunGpuEffectPass(
        EkFullFramePass(commonPrograms(), variant, set.passes[0]->pipeline(variant),
                        set.uniforms[0].Get(), stages, input, m_samplers[0].Get(), across.object));
    if (EkFailed(result))
        return result;
    EkWriteUniforms(
        set.uniforms[1].Get(), weights, kSecondPassTailBytes, [&](CXraUniformBlockWriter& writer) {
            writer.WriteVec2(0.0f, step / float(rect.height));
            writer.WriteFloat(kDistNormFactor);
            // With the table switched on the pass gets 0, or the picture would be whitened twice:
            // at an amount of 0.4 either this pass or the table receives the 0.4, not both.
            writer.WriteFloat(whitenTable ? 0.0f
                                          : floatValue(settings, CEkBeautyDesc::ParamWhitening));
            writer.WriteFloat(floatValue(settings, CEkBeautyDesc::ParamStrength));
        });
    // Takes the untouched input along with the half-finished blur, since this pass also mixes the
    // two by the strength.
    return EkRunTwoLevelBlurPass(commonPrograms(), variant, set.passes[1]->pipeline(variant),
                                 set.uniforms[1].Get(), input, m_samplers[0].Get(), across.object,
                                 m_samplers[1].Get(), target, stages);
}

EkResult CEkBeauty::tableStages(IEkVideoFrame* blurred, IEkVideoFrame* output,
                                IEkEffectSettings* settings, const SStages& stages)
{
    struct STable {
        bool enabled;
        int32_t pathId;
        const char* defaultPath;
        int32_t intensityId;
    };
    // The order of the rows is the order in which the tables are applied, each to the result of
    // the one before.
    const STable tables[] = {
        {stages.preprocess, CEkBeautyDesc::ParamDefaultBeautyLutFile, kPreprocessTable,
         CEkBeautyDesc::ParamDefaultIntensity},
        {stages.whiten, CEkBeautyDesc::ParamWhiteningLutFile, kWhitenTable,
         CEkBeautyDesc::ParamWhitening},
        {stages.redden, CEkBeautyDesc::ParamReddeningLutFile, kReddenTable,
         CEkBeautyDesc::ParamReddening},
    };
    SEkCountedHolder<IEkVideoFrame> current;
    // `current` takes a reference of its own, since it releases its frame on each change while the
    // caller still holds `blurred`.
    EkAssignCounted(&current.object, blurred);
    int32_t remaining = stages.tableCount();
    for (const STable& table : tables) {
        if (!table.enabled)
            continue;
        // The final stage draws into the output, the earlier ones into work frames. With
        // preprocessing and reddening on, `remaining` goes 2, 1, 0 and reddening gets the output;
        // with sharpening on as well, both tables get work frames and the output is left to
        // renderSharpen.
        const bool last = --remaining == 0 && !stages.sharpen;
        SEkCountedHolder<IEkVideoFrame> next;
        if (!last) {
            const EkResult allocated =
                EkAllocateWorkFrameLike(resourceManager(), output, &next.object);
            if (EkFailed(allocated))
                return allocated;
        }
        IEkVideoFrame* target = last ? output : next.object;
        const CEkString chosen = settings->GetStringVal(table.pathId);
        const EkResult drawn = renderTable(current.object, target,
                                           chosen.isEmpty() ? CEkString(table.defaultPath) : chosen,
                                           floatValue(settings, table.intensityId));
        if (EkFailed(drawn) && last)
            // The output would stay undrawn.
            return EkErrUnexpected;
        // `current` moves on only after a successful draw. A table that fails midway is thus
        // skipped, and the next stage works from the last good picture.
        if (EkSucceeded(drawn) && !last)
            EkAssignCounted(&current.object, next.object);
    }
    if (stages.sharpen)
        renderSharpen(current.object, output);
    return EkOk;
}

// Runs the "lut" effect on one frame with settings made for this call alone. The error for a
// missing effect or missing settings lets tableStages choose between skipping the table and giving
// up.
EkResult CEkBeauty::renderTable(IEkVideoFrame* source, IEkVideoFrame* target, const CEkString& path,
                                float intensity)
{
    SEkCountedHolder<IEkEffectSettings> values;
    if (!m_lut.object || EkFailed(m_lut.object->CreateSettings(&values.object)) || !values.object)
        return EkErrNullPointer;
    values.object->SetStringVal(CEkLutDesc::ParamDataFilePath, path);
    values.object->SetFloatVal(CEkLutDesc::ParamIntensity, intensity);
    return m_lut.object->Render(&source, 1, target, values.object, nullptr, 0);
}

void CEkBeauty::renderSharpen(IEkVideoFrame* source, IEkVideoFrame* output)
{
    SEkCountedHolder<IEkEffectSettings> values;
    if (!m_sharpen.object || EkFailed(m_sharpen.object->CreateSettings(&values.object)) ||
        !values.object)
        return;
    // Amount and radius are fixed here; the settings of this effect offer no more than a switch
    // for the stage.
    values.object->SetFloatVal(CEkSharpenDesc::ParamAmount, 3.0);
    values.object->SetFloatVal(CEkSharpenDesc::ParamRadius, 2.0);
    m_sharpen.object->Render(&source, 1, output, values.object, nullptr, 0);
}
