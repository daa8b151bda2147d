/*
 * Shifts skin tone with either a lookup table or a shader adjustment around an estimated skin
 * colour. In renderPasses a manual choice that has a table goes straight to the "lut" dependent;
 * otherwise a colour comes from the context's cache or from estimate, and adjust picks the table
 * or preset to draw with. estimate samples a patch on each cheek, halves both to one pixel and
 * reads those back. m_context is set only during renderEffect, while the landmarks, the face flag
 * and the buffers made on first use last between renders.
 */
#include "engine/effects/beauty/skin/EkSkinColorAdjust.h"

#include "engine/effects/beauty/skin/EkDependentRender.h"
#include "engine/effects/beauty/skin/EkSkinColorAdjustContext.h"
#include "engine/effects/beauty/skin/EkSkinColorAdjustDesc.h"
#include "engine/effects/color/EkEffectWorkFrame.h"
#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/color/EkGpuUniforms.h"
#include "engine/effects/color/EkLut.h"
#include "engine/effects/framework/EkCopyGpuVideoFrame.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkHalfFloatFrame.h"
#include "engine/effects/framework/EkVideoFrameTransfers.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/image/EkPixelFormat.h"

#include <algorithm>
#include <cmath>

namespace {

using Desc = CEkSkinColorAdjustDesc;

// vec3 skinColor, gaussianScale, vec3 rgbGamma, blackLight, seven floats
// and an int (std140).
constexpr int32_t kSkinColorAdjustUniformBytes = 64;
// Sixteen floats, the size of the array EkSkinColorPatchVertices returns.
constexpr int32_t kPatchVertexBytes = 64;
// vec4 firstTexelMap, secondTexelMap, float squareSide (std140).
constexpr int32_t kPatchUniformBytes = 48;

// The skin colour used when none can be measured: no face, another point scheme, or patches whose
// weighted alpha is zero.
const std::array<float, 3> kGrey = {0.5f, 0.5f, 0.5f};

// The frames halving a patch's first halving keep half floats: they hold
// means of ever more texels, which rounding at every step would bias. The
// last pixel is the 8-bit one read back.
int32_t reductionFormat(int32_t side)
{
    return side == 1 ? EK_PIXFMT_TEXTURE_RGBA8 : EK_PIXFMT_TEXTURE_RGBA16F;
}

// The four bytes of a one-pixel frame read back as host RGBA.
EkResult readPixel(IEkVideoFrame* pixel, IEkVideoEffectResourceManager* manager, uint8_t bytes[4])
{
    SEkCountedHolder<IEkVideoFrame> host;
    const EkResult result = EkConvertVideoFrame(pixel, manager, EK_PIXFMT_RGBA, &host.object);
    if (EkFailed(result))
        return result;
    SEkImagePlanes planes;
    if (EkFailed(host.object->GetHostPlanes(&planes)) || !planes.planes[0])
        return EkErrUnexpected;
    // Only the first pixel is wanted, so the plane's row stride does not matter.
    std::copy_n(planes.planes[0], 4, bytes);
    return EkOk;
}

// The adjustment's constants in the shader's block, with what depends on
// them alone worked out here rather than for every pixel.
void writeAdjustConstants(CXraUniformBlockWriter& writer, const std::array<float, 3>& color,
                          const SEkSkinColorPreset& preset, float scaleFactor)
{
    // exp(x) equals exp2(x * log2e), so a scale multiplied by this constant suits a Gaussian
    // evaluated in base 2.
    const double log2e = 1.4426950408889634;
    // The small term keeps the division below finite when iwRGB is 0.
    const double width = double(preset.iwRGB) * preset.iwRGB + 1e-8;
    // Needs stepUB and stepLB to differ. Writing the scale and the scaled lower bound turns (x -
    // LB) / (UB - LB) into one multiply and one subtraction: with bounds 0.2 and 0.6 they are 2.5
    // and 0.5, and x = 0.4 gives 0.5.
    const double stepScale = 1.0 / (double(preset.stepUB) - preset.stepLB);
    const double smooth = double(preset.ifSmooth) * scaleFactor;
    const double contrast = 0.3 * double(preset.enhanceFactor);
    // Luma weights that sum to 1, so the fallback grey gives 0.5. Written below as grey *
    // contrast, it lets contrast * (x - grey) be worked out as one multiply and one subtraction.
    const double grey = 0.299 * color[0] + 0.587 * color[1] + 0.114 * color[2];
    // The order is the block's layout: each vec3 shares 16 bytes with the float after it, and the
    // seven floats and the int fill the last 32, 64 in all.
    writer.WriteVec3(color[0], color[1], color[2]);
    writer.WriteFloat(float(-0.5 * log2e / width));
    writer.WriteVec3(preset.rgbGamma[0], preset.rgbGamma[1], preset.rgbGamma[2]);
    writer.WriteFloat(preset.blackLight);
    // ifSmooth splits the strength between a linear term and the 3t² - 2t³ curve, whose
    // coefficients follow. With ifSmooth 1 and a scale factor of 0.5 the three values are 0, 1.5
    // and 1, so t = 1 gives 1.5 - 1 = 0.5, the full strength.
    writer.WriteFloat(float((1.0 - preset.ifSmooth) * scaleFactor));
    writer.WriteFloat(float(3.0 * smooth));
    writer.WriteFloat(float(2.0 * smooth));
    writer.WriteFloat(float(stepScale));
    writer.WriteFloat(float(preset.stepLB * stepScale));
    writer.WriteFloat(float(contrast));
    writer.WriteFloat(float(grey * contrast));
    writer.WriteInt(0); // aheadMask
}

// A program drawing both cheeks at once, one to each of two targets.
SEkGpuProgramDesc twoTargetProgram(const char* vertex, const char* fragment)
{
    SEkGpuProgramDesc desc = EkGpuProgram(vertex, fragment);
    desc.targetCount = 2;
    return desc;
}

} // namespace

CEkSkinColorAdjust::CEkSkinColorAdjust()
    : CEkGpuPatternEffect(
          {&m_sampleProgram, &m_halvingProgram, &m_byteHalvingProgram, &m_adjustProgram}),
      m_sampleProgram(twoTargetProgram("GetSkinColor", "GetSkinColor")),
      m_halvingProgram(twoTargetProgram("DrawIdentityTexture2DCommon", "SkinColorHalvingPair")),
      m_byteHalvingProgram(
          twoTargetProgram("DrawIdentityTexture2DCommon", "SkinColorByteHalvingPair")),
      m_adjustProgram(EkGpuProgram("SkinColorAdjust", "SkinColorAdjust")),
      m_districts(EkMakeSkinColorDistricts())
{
}

CEkSkinColorAdjust::~CEkSkinColorAdjust()
{
    // estimate keeps one reference at a time here, so one release settles it.
    if (m_landmarks)
        m_landmarks->release();
}

CEkString CEkSkinColorAdjust::tableForSelectedColor(int32_t selectedColor)
{
    // An empty result means that the choice has no table and renderPasses has to go through a skin
    // colour. Choices 6, 7 and 8 map to kinds 1, 2 and 0, so the two numberings must not be mixed.
    switch (selectedColor) {
    case 0:
        return CEkString(":/skincolor/Moisturize.png");
    case 6:
        return tableForKind(1);
    case 7:
        return tableForKind(2);
    case 8:
        return tableForKind(0);
    default:
        return CEkString();
    }
}

CEkString CEkSkinColorAdjust::tableForKind(int32_t kind)
{
    // District rules name these kinds directly. Any number outside 0 to 2 gives an empty path, so
    // a rule that uses a table must name one of the three.
    switch (kind) {
    case 0:
        return CEkString(":/skincolor/Nature.png");
    case 1:
        return CEkString(":/skincolor/fair.xslut");
    case 2:
        return CEkString(":/skincolor/bronze.png");
    default:
        return CEkString();
    }
}

bool CEkSkinColorAdjust::isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings* settings,
                                    IEkEffectContext*, int32_t, uint32_t* inputIndex)
{
    return identityWhenZero(settings, {Desc::ParamIntensity}, inputIndex);
}

EkResult CEkSkinColorAdjust::InitRenderer()
{
    const EkResult base = initPatternRenderer();
    if (EkFailed(base))
        return base;
    m_nearestSampler = EkEffectSampler(0, XraFilterNearest, XraAddressClampToEdge);
    m_linearSampler = EkEffectSampler(0, XraFilterLinear, XraAddressClampToEdge);
    // The buffers are left to their first use, since a render that only draws a table needs none
    // of them.
    return m_nearestSampler && m_linearSampler ? EkOk : EkErrUnexpected;
}

void CEkSkinColorAdjust::releaseOwnObjects()
{
    // A null buffer is what makes the drawing methods create it again, and the patch vertices are
    // uploaded only at that moment. The landmarks are kept: the next face or the destructor
    // releases them.
    m_nearestSampler.Reset();
    m_linearSampler.Reset();
    m_patchVertices.Reset();
    m_patchUniforms.Reset();
    m_uniforms.Reset();
}

EkResult CEkSkinColorAdjust::renderEffect(IEkVideoFrame** inputs, uint32_t count,
                                          IEkVideoFrame* output, IEkEffectSettings* settings,
                                          IEkEffectContext* context, int32_t renderMode)
{
    // Without a context of its own kind every frame estimates afresh.
    m_context = dynamic_cast<CEkSkinColorAdjustContext*>(context);
    // The base call leads to renderPasses, which has no context parameter and so reads m_context.
    // It is cleared afterwards so that no pointer to the caller's context outlives the call.
    const EkResult result =
        CEkGpuPatternEffect::renderEffect(inputs, count, output, settings, context, renderMode);
    m_context = nullptr;
    return result;
}

EkResult CEkSkinColorAdjust::renderPasses(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                                          IEkEffectSettings* settings, int32_t variant)
{
    IEkVideoFrame* input = inputs[0];
    const int32_t selected = settings->GetIntVal(Desc::ParamSelectedColor);
    const bool automatic = settings->GetBooleanVal(Desc::ParamAutoAdjust);
    // A table needs no skin colour, so this route avoids the estimate and its wait for the
    // read-back. Automatic mode ignores the selected colour.
    if (!automatic && !tableForSelectedColor(selected).isEmpty())
        return renderTable(input, output, tableForSelectedColor(selected),
                           settings->GetFloatVal(Desc::ParamIntensity));

    std::array<float, 3> color = kGrey;
    // Using the cache skips estimate, so m_faceFound and m_landmarks keep what the last estimate
    // left in them.
    if (m_context && !settings->GetBooleanVal(Desc::ParamEstimateAgain) &&
        m_context->hasCachedColor()) {
        color = m_context->cachedColor();
    }
    else {
        const EkResult result = estimate(input, output, settings, &color);
        if (EkFailed(result))
            return result;
        // The fallback grey is stored like a measured colour, and is used again while the context
        // holds it and ParamEstimateAgain is off.
        if (m_context)
            m_context->setCachedColor(color);
    }
    return adjust(input, output, settings, color, variant);
}

EkResult CEkSkinColorAdjust::renderTable(IEkVideoFrame* input, IEkVideoFrame* output,
                                         const CEkString& path, double intensity)
{
    const EkResult result =
        EkRenderDependentEffect(*this, "lut", {input}, output, [&](IEkEffectSettings* values) {
            values->SetStringVal(CEkLutDesc::ParamDataFilePath, path);
            values->SetFloatVal(CEkLutDesc::ParamIntensity, intensity);
        });
    // Whatever stops the table, a frame is produced.
    if (result == EkErrUnexpected)
        return copyInputAfterFailure("Skin color has no \"lut\" to draw its table with!", input,
                                     output);
    return result;
}

EkResult CEkSkinColorAdjust::estimate(IEkVideoFrame* input, IEkVideoFrame* output,
                                      IEkEffectSettings* settings, std::array<float, 3>* color)
{
    *color = kGrey;
    CEkFxArbitraryData* data = nullptr;
    settings->GetArbDataVal(Desc::ParamFaceLandmarks, &data);
    auto* face = dynamic_cast<CEkFaceLandmarks2D*>(data);
    if (!face) {
        // A value of another type still came with a reference, which has to be given back here.
        if (data)
            data->release();
        m_faceFound = false;
        return EkOk;
    }
    // Stays true even when the steps below end in grey, so drawAdjustment then keeps the preset's
    // own contrast and skin range.
    m_faceFound = true;
    // The new face's reference is already held, so releasing the old one is harmless even if both
    // are the same object.
    if (m_landmarks)
        m_landmarks->release();
    m_landmarks = face; // the reference taken above
    // Rebuilt as alternating x and y before the point count is checked, so other point schemes are
    // recorded too.
    m_landmarkCoordinates.clear();
    for (const SEkLandmark2D& point : face->landmarks())
        m_landmarkCoordinates.insert(m_landmarkCoordinates.end(), {point.x, point.y});
    // Other point schemes have no cheeks to find: grey rather than no colour.
    if (face->landmarks().size() != kEkSkinColorLandmarkCount)
        return EkOk;

    SEkImagePosition rect;
    output->GetImagePosition(&rect);
    const std::array<SEkSkinColorPatch, 2> patches =
        EkSkinColorPatches(face->landmarks(), rect.width, rect.height);
    // Both chains are committed before either pixel is read: the first read
    // waits for the renderer once for both.
    std::array<SEkCountedHolder<IEkVideoFrame>, 2> pixels;
    // The output's width serves as the side of each patch's notional square, which sets how finely
    // the cheeks are sampled.
    EkResult sampled = samplePatches(input, rect.width, patches, &pixels);
    if (EkSucceeded(sampled))
        sampled = reduceToOnePixel(&pixels);
    if (EkFailed(sampled))
        return sampled;
    uint8_t bytes[2][4] = {};
    for (size_t i = 0; i < patches.size(); ++i) {
        const EkResult result = readPixel(pixels[i].object, resourceManager(), bytes[i]);
        if (EkFailed(result))
            return result;
    }
    const double w1 = patches[0].weight, w2 = patches[1].weight;
    // Alpha acts as the share of a patch that counted, so dividing by its weighted sum takes out
    // the pixels left aside and the byte scale too. With weights of 1, reds of 60 and 40 and
    // alphas of 120 and 80, red is 100 / 200 = 0.5.
    const double divisor = bytes[0][3] * w1 + bytes[1][3] * w2;
    // Patches without a mid-tone pixel give no colour: grey rather than NaN.
    if (!(divisor > 0.0))
        return EkOk;
    for (size_t c = 0; c < 3; ++c)
        (*color)[c] = float((bytes[0][c] * w1 + bytes[1][c] * w2) / divisor);
    return EkOk;
}

EkResult CEkSkinColorAdjust::samplePatches(IEkVideoFrame* input, int32_t side,
                                           const std::array<SEkSkinColorPatch, 2>& patches,
                                           std::array<SEkCountedHolder<IEkVideoFrame>, 2>* halved)
{
    CXraContext* context = CXraContext::GetCurrentContext();
    if (!context)
        return EkErrNoRenderContext;
    // A patch's square of side `side` is only ever read by its first
    // halving; that frame is drawn straight from the input, which spares
    // filling the square's side x side pixels (the bulk of the estimate's
    // cost) and gives the same pixels.
    side = std::max(1, side);
    const std::vector<int32_t> sides = EkSkinColorReductionSides(side);
    // With no halving to do the frame is a single pixel, the very one that is read back, hence the
    // 8-bit format below even for half-float input.
    const int32_t first = sides.empty() ? 1 : sides.front();
    // The first halving holds the input's own values but where it blends
    // two texels, so the input's format class keeps them (half floats keep
    // values above 1): 8-bit input halves into a frame of half the bytes.
    const int32_t format = first > 1 && EkIsHalfFloatFrame(input) ? EK_PIXFMT_TEXTURE_RGBA16F
                                                                  : EK_PIXFMT_TEXTURE_RGBA8;
    for (SEkCountedHolder<IEkVideoFrame>& square : *halved) {
        const EkResult result = EkAllocateWorkFrame(resourceManager(), input, format,
                                                    {first, first, 0, 0}, &square.object);
        if (EkFailed(result))
            return result;
    }
    // Taken from the work frame, whose format can differ from the output's, so the program is
    // built here for that variant. Both frames share one format, and one variant serves the two
    // targets.
    const int32_t variant = EkGpuEffectVariant((*halved)[0].object);
    if (!m_sampleProgram.build(variant))
        return EkErrUnexpected;
    // These vertices cover the whole target and never change, so they are uploaded once; what
    // differs between patches goes through the uniforms.
    if (!m_patchVertices) {
        m_patchVertices = CXraRef<CXraBuffer>::Adopt(
            context->CreateBuffer(XraBufferVertex, XraBufferUpdateDynamic, kPatchVertexBytes));
        // Texture coordinates that are each pixel's place in the target.
        const std::array<float, 16> wholeTarget =
            EkSkinColorPatchVertices({-1.0f, 1.0f, 1.0f, -1.0f, 0.0}, true);
        if (m_patchVertices)
            m_patchVertices->UploadData(0, wholeTarget.data(), kPatchVertexBytes);
    }
    if (!m_patchUniforms)
        m_patchUniforms = makeUniformBuffer(kPatchUniformBytes);
    if (!m_patchVertices || !m_patchUniforms)
        return EkErrGpuResource;
    const bool bottomUp = EkIsBottomUp(input->GetTexture());
    // Written on each estimate because the patches move with the face. Two vec4 and a float take
    // 36 bytes, which std140 rounds up to 48.
    if (!EkWriteUniforms(
            m_patchUniforms.Get(), 0, kPatchUniformBytes, [&](CXraUniformBlockWriter& writer) {
                for (const SEkSkinColorPatch& patch : patches) {
                    const SEkSkinColorTexelMap map =
                        EkSkinColorTexelMap(EkSkinColorPatchVertices(patch, bottomUp), side);
                    writer.WriteVec4(map.uOrigin, map.uStep, map.vOrigin, map.vStep);
                }
                writer.WriteFloat(float(side));
            }))
        return EkErrGpuResource;

    SEkGpuEffectPass pass;
    pass.pipeline = m_sampleProgram.pipeline(variant);
    pass.bindings = {
        SXraShaderResourceBinding::MakeUniformBuffer(0, XraStageVertexBit, m_patchUniforms.Get()),
        SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit, input->GetTexture(),
                                               m_nearestSampler.Get())};
    pass.vertices = m_patchVertices.Get();
    // The targets keep the order of the patches: pixel 0 must come from patches[0], since estimate
    // pairs it with that patch's weight.
    pass.target = (*halved)[0].object->GetTexture();
    pass.moreTargets = {(*halved)[1].object->GetTexture()};
    // The draw covers the first halving's side, while the shader was given the full side through
    // the uniforms.
    pass.width = pass.height = first;
    return EkRunGpuEffectPass(pass);
}

EkResult
CEkSkinColorAdjust::reduceToOnePixel(std::array<SEkCountedHolder<IEkVideoFrame>, 2>* squares)
{
    // Both cheeks' squares halve in one draw a step: each step waits for
    // the one before it, and drawing the two together halves the waits.
    SEkImagePosition rect;
    (*squares)[0].object->GetImagePosition(&rect);
    // The list is worked out anew from the frame's present width, so it carries on from the first
    // halving; an empty one leaves the squares as they are.
    for (const int32_t side : EkSkinColorReductionSides(rect.width)) {
        std::array<SEkCountedHolder<IEkVideoFrame>, 2> next;
        for (size_t i = 0; i < next.size(); ++i) {
            const EkResult result =
                EkAllocateWorkFrame(resourceManager(), (*squares)[i].object, reductionFormat(side),
                                    {side, side, 0, 0}, &next[i].object);
            if (EkFailed(result))
                return result;
        }
        // An 8-bit square (the first halving of an 8-bit input) halves by
        // reading its texels one by one, a half-float one through the linear
        // sampler: each the faster way on a software rasteriser, with the
        // same means.
        const bool bytes = !EkIsHalfFloatFrame((*squares)[0].object);
        // Only the first step can meet 8-bit squares: what it draws is half float, or the final
        // pixel.
        CEkGpuEffectProgram& program = bytes ? m_byteHalvingProgram : m_halvingProgram;
        CXraSampler* sampler = bytes ? m_nearestSampler.Get() : m_linearSampler.Get();
        // Found at each step because the final one changes the target from half float to 8 bits,
        // which needs its own pipeline.
        const int32_t variant = EkGpuEffectVariant(next[0].object);
        if (!program.build(variant))
            return EkErrUnexpected;
        SEkGpuEffectPass pass;
        pass.pipeline = program.pipeline(variant);
        pass.bindings = {SXraShaderResourceBinding::MakeTexture(
                             0, XraStageFragmentBit, (*squares)[0].object->GetTexture(), sampler),
                         SXraShaderResourceBinding::MakeTexture(
                             1, XraStageFragmentBit, (*squares)[1].object->GetTexture(), sampler)};
        pass.vertices =
            EkStandardQuad(commonPrograms(), variant, (*squares)[0].object->GetTexture());
        pass.target = next[0].object->GetTexture();
        pass.moreTargets = {next[1].object->GetTexture()};
        pass.width = pass.height = side;
        const EkResult result = EkRunGpuEffectPass(pass);
        if (EkFailed(result))
            return result;
        // The new frames become the next step's source, and the squares just read stay in `next`,
        // which ends with this iteration, so the chain does not pile up frames.
        for (size_t i = 0; i < next.size(); ++i)
            std::swap((*squares)[i].object, next[i].object);
    }
    return EkOk;
}

EkResult CEkSkinColorAdjust::adjust(IEkVideoFrame* input, IEkVideoFrame* output,
                                    IEkEffectSettings* settings, const std::array<float, 3>& color,
                                    int32_t variant)
{
    const double intensity = settings->GetFloatVal(Desc::ParamIntensity);
    // A manual choice reaches this point only without a table, so its number is used as the preset
    // type and the intensity as the strength.
    if (!settings->GetBooleanVal(Desc::ParamAutoAdjust))
        return drawAdjustment(input, output, color, settings->GetIntVal(Desc::ParamSelectedColor),
                              float(intensity), variant);
    // In automatic mode the rule's strength replaces the intensity, which then acts only as a
    // switch: 0.1 and 1.0 draw the same.
    if (std::fabs(intensity) <= 1e-12) {
        EkCopyGpuVideoFrame(input, output, resourceManager());
        return EkOk;
    }
    // A number past the last district picks the last one, which keeps the index within
    // m_districts.
    const uint32_t district = std::min<uint32_t>(settings->GetMenuVal(Desc::ParamDistrict),
                                                 kEkSkinColorDistrictCount - 1);
    const SEkSkinColorDistrict& table = m_districts[district];
    // The measured colour picks the slot, so the fallback grey also leads to a rule when there is
    // no face.
    const SEkSkinColorRule& rule =
        table.rules[size_t(EkChooseSkinColorSlot(table, color.data()).slot)];
    if (rule.useColorTable)
        return renderTable(input, output, tableForKind(rule.tableKind), rule.strength);
    return drawAdjustment(input, output, color, rule.presetType, float(rule.strength), variant);
}

EkResult CEkSkinColorAdjust::drawAdjustment(IEkVideoFrame* input, IEkVideoFrame* output,
                                            const std::array<float, 3>& color, int32_t presetType,
                                            float scaleFactor, int32_t variant)
{
    // Without a preset the shader's step is undefined: the frame stays as it is.
    if (!EkIsSkinColorPreset(presetType)) {
        EkCopyGpuVideoFrame(input, output, resourceManager());
        return EkOk;
    }
    CXraContext* context = CXraContext::GetCurrentContext();
    CXraBuffer* quad = EkStandardQuad(commonPrograms(), variant, input->GetTexture());
    if (!context || !quad)
        return copyInputAfterFailure("Skin color has no quad to draw with!", input, output);
    // A buffer that could not be made stays null: this render falls back to a copy below and the
    // next one tries again.
    if (!m_uniforms)
        m_uniforms = makeUniformBuffer(kSkinColorAdjustUniformBytes);
    // A local copy, so the changes made below for a missing face do not reach later renders.
    SEkSkinColorPreset preset = EkSkinColorPresetOf(presetType);
    // Without a face the whole frame counts as skin, with no tone contrast.
    if (!m_faceFound) {
        // Zero here makes both contrast constants zero. An iwRGB of 100 gives a width of 10000 and
        // a Gaussian scale of about -0.00007, so even the largest squared distance between colours
        // in 0 to 1, which is 3, leaves a weight of about 0.9998.
        preset.enhanceFactor = 0.0f;
        preset.iwRGB = 100.0f;
    }
    if (!m_uniforms || !EkWriteUniforms(m_uniforms.Get(), 0, kSkinColorAdjustUniformBytes,
                                        [&](CXraUniformBlockWriter& writer) {
                                            writeAdjustConstants(writer, color, preset,
                                                                 scaleFactor);
                                        }))
        return copyInputAfterFailure("Skin color could not write its constants!", input, output);
    SEkImagePosition rect;
    output->GetImagePosition(&rect);
    SEkGpuEffectPass pass;
    pass.pipeline = m_adjustProgram.pipeline(variant);
    // The constants are bound to the vertex stage alone, as in samplePatches, so the fragment
    // program can get them only through the vertex outputs.
    pass.bindings = {
        SXraShaderResourceBinding::MakeUniformBuffer(0, XraStageVertexBit, m_uniforms.Get()),
        SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit, input->GetTexture(),
                                               m_nearestSampler.Get())};
    pass.vertices = quad;
    pass.target = output->GetTexture();
    pass.width = rect.width;
    pass.height = rect.height;
    if (EkFailed(EkRunGpuEffectPass(pass)))
        return copyInputAfterFailure("Skin color could not draw!", input, output);
    return EkOk;
}
