/*
 * Draws the picture with its rows or columns each shifted by an amount of their own. Style, angle
 * and progress pass through offsets, which yields a one-row byte table and three shader values;
 * renderPasses uploads these with a sheared quad and draws once. The random speeds and phases
 * behind the table belong to the instance, and makeSlices has to fill them before offsets reads
 * them. isIdentity passes the frame through for unknown styles, for angles off the four axes and
 * at both ends of the progress, where every slice is at rest.
 */
#include "engine/effects/geometry/EkLineEffect.h"

#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/color/EkGpuUniforms.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraTextureFormat.h"
#include "engine/render/frames/EkVideoFrame.h"

#include <cmath>

void CEkLineEffectDesc::defineParameters()
{
    defineStringParam(ParamStyle, EkFxStringOther, CEkString("swipe"));
    defineFloatParam(ParamAngle, 0.0, 0.0, 360.0);
    defineFloatParam(ParamShear, 0.0, -90.0, 90.0);
    defineFloatParam(ParamProgress, 0.0, 0.0, 1.0);
}

namespace {

// Four corners of four floats (x, y, u, v) at 4 bytes each; writeQuad fills exactly this much.
constexpr int32_t kLineVertexBytes = 64;
// One float and two 32-bit integers, as renderPasses writes them; adding a uniform means raising
// this as well.
constexpr int32_t kLineUniformBytes = 12;

SEkGpuProgramDesc lineProgram()
{
    SEkGpuProgramDesc desc;
    desc.fragment = "Line";
    return desc;
}

bool isStyle(const CEkString& style, const char* name)
{
    return style.compare(CEkLatin1String(name)) == 0;
}

} // namespace

// The base receives the address of m_program before that member is constructed, so the base
// constructor may store the pointer but must not use the program.
CEkLineEffect::CEkLineEffect(uint32_t seed)
    : CEkGpuPatternEffect({&m_program}), m_program(lineProgram()),
      m_offsetTexture(XraFormatRGBA8, false, 1), m_random(seed)
{
}

bool CEkLineEffect::isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings* settings,
                               IEkEffectContext*, int32_t, uint32_t* inputIndex)
{
    using Desc = CEkLineEffectDesc;
    const CEkString style = settings->GetStringVal(Desc::ParamStyle);
    // The cast drops the fraction: 90.7 counts as 90 and is drawn, 45.0 is passed through.
    // renderPasses converts the angle the same way, and the two have to agree.
    const int32_t angle = int32_t(settings->GetFloatVal(Desc::ParamAngle));
    const float progress = floatValue(settings, Desc::ParamProgress);
    // Both ends of the progress are rest positions. At 0 a swipe has no offset and a blur has only
    // its phase, which stays below 0.5 and gives no jitter; at 1 each speed is at least 1, so
    // offsets wraps every slice back to rest.
    const bool identity = (!isStyle(style, "swipe") && !isStyle(style, "blur")) ||
                          (angle != 0 && angle != 90 && angle != 180 && angle != 270) ||
                          std::fabs(progress) <= 1e-5f || std::fabs(progress - 1.0f) <= 1e-5f;
    if (identity)
        *inputIndex = 0;
    return identity;
}

EkResult CEkLineEffect::InitRenderer()
{
    const EkResult base = initPatternRenderer();
    if (EkFailed(base))
        return base;
    CXraContext* context = CXraContext::GetCurrentContext();
    m_offsetSampler = EkEffectSampler(0, XraFilterNearest, XraAddressClampToEdge);
    m_pictureSampler =
        EkEffectSampler(0, XraFilterNearest,
                        context->IsFeatureSupported(XraFeatureNpotMipmaps) ? XraAddressRepeat
                                                                           : XraAddressClampToEdge);
    m_vertices = CXraRef<CXraBuffer>::Adopt(
        context->CreateBuffer(XraBufferVertex, XraBufferUpdateRare, kLineVertexBytes));
    m_uniforms = makeUniformBuffer(kLineUniformBytes);
    // A single missing object fails the whole initialization; those already made stay in their
    // members until releaseOwnObjects resets them.
    return m_offsetSampler && m_pictureSampler && m_vertices && m_uniforms ? EkOk
                                                                           : EkErrGpuResource;
}

// Speeds, phases and the generator are not touched here, so an instance whose renderer is released
// and set up again keeps the same slices.
void CEkLineEffect::releaseOwnObjects()
{
    m_offsetSampler.Reset();
    m_pictureSampler.Reset();
    m_vertices.Reset();
    m_uniforms.Reset();
    m_offsetTexture.release();
}

void CEkLineEffect::makeSlices(size_t count)
{
    // A frame without slices leaves them to the first frame that has some.
    if (!m_speeds.empty() || count == 0)
        return;
    // Whole thousandths: speeds run from 1.000 to 2.999 and phases from 0.000 to 0.499. The lower
    // bound of the speeds and the upper bound of the phases are what bring every slice to rest at
    // progress 1 and 0.
    std::uniform_int_distribution<int32_t> speed(0, 1999), phase(0, 499);
    // All speeds are drawn before the first phase; merging the two loops would give the same seed
    // different slices.
    for (size_t i = 0; i < count; ++i)
        m_speeds.push_back(float(speed(m_random)) / 1000.0f + 1.0f);
    for (size_t i = 0; i < count; ++i)
        m_phases.push_back(float(phase(m_random)) / 1000.0f);
}

CEkLineEffect::SOffsets CEkLineEffect::offsets(const CEkString& style, int32_t angle,
                                               float progress, bool topDown,
                                               const std::vector<float>& speeds,
                                               const std::vector<float>& phases)
{
    SOffsets result;
    const bool swipe = isStyle(style, "swipe");
    // Scale of the table's values for the shader: a swipe uses them in full, a blur at a
    // twentieth.
    result.blurCoeff = swipe ? 1.0f : 0.05f;
    result.isHorizontal = angle == 0 || angle == 180 ? 1 : 0;
    if (swipe) {
        // Angles 90 and 270 swap their direction with the row order of the input, while 180 is
        // inverse for both orders and 0 for neither. A blur leaves this at 0.
        result.isSwipeInverse =
            angle == 180 || (angle == 90 && topDown) || (angle == 270 && !topDown) ? 1 : 0;
        for (float speed : speeds) {
            // At progress 0.5 a speed of 1.5 gives 0.75, squared 0.5625, stored as byte 143. A
            // speed of 2 reaches 1 there and goes back to 0.
            float f = speed * progress;
            f *= f;
            if (f >= 1.0f)
                f = 0.0f;
            result.table.insert(result.table.end(), {uint8_t(f * 255.0f), 0, 0, 0});
        }
        return result;
    }
    for (size_t i = 0; i < phases.size() && i < speeds.size(); ++i) {
        float e = progress * speeds[i] + phases[i];
        if (e >= 1.0f)
            e = 0.0f;
        // The sine is positive only for e between 0.5 and 1, so a slice stays still for the first
        // half of its cycle, swings out once and returns.
        const float g = std::max(std::sin(float((double(e) - 0.5) * 6.283185307179586)), 0.0f);
        // Neighbouring slices move in opposite directions. The signed value is then mapped from
        // -1..1 to a byte, with rest at 127: at progress 0.25, speed 2 and phase 0.25, e is 0.75
        // and g is 1, which stores 255 for an odd slice and 0 for an even one.
        const float l = i % 2 == 1 ? g : -g;
        result.table.insert(result.table.end(), {uint8_t((l + 1.0f) * 0.5f * 255.0f), 0, 0, 0});
    }
    return result;
}

// Pairs each screen corner with its texture coordinate; the corner order here must match that of
// GetScreenQuadCorner. False means that the upload failed.
bool CEkLineEffect::writeQuad(bool topDown, float shear)
{
    CXraContext* context = CXraContext::GetCurrentContext();
    // Texture coordinates of the corners (-1, 1), (-1, -1), (1, 1), (1, -1):
    // the unit square upright for the input, its top edge moved by the shear.
    const float bottomUpCoordinates[4][2] = {{shear, 1}, {0, 0}, {1 + shear, 1}, {1, 0}};
    const float topDownCoordinates[4][2] = {{0, 0}, {shear, 1}, {1, 0}, {1 + shear, 1}};
    const auto& coordinates = topDown ? topDownCoordinates : bottomUpCoordinates;
    float vertices[16];
    for (int32_t corner = 0; corner < 4; ++corner) {
        const float* position = context->GetScreenQuadCorner(corner);
        vertices[corner * 4 + 0] = position[0];
        vertices[corner * 4 + 1] = position[1];
        vertices[corner * 4 + 2] = coordinates[corner][0];
        vertices[corner * 4 + 3] = coordinates[corner][1];
    }
    return m_vertices->UploadData(0, vertices, kLineVertexBytes);
}

EkResult CEkLineEffect::renderPasses(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                                     IEkEffectSettings* settings, int32_t variant)
{
    using Desc = CEkLineEffectDesc;
    IEkVideoFrame* input = inputs[0];
    CXraTexture* texture = input->GetTexture();
    SEkImagePosition rect;
    output->GetImagePosition(&rect);
    if (rect.width <= 0 || rect.height <= 0)
        return EkOk;
    const bool topDown = !EkIsBottomUp(texture);
    const double pi = 3.141592653589793;
    // The tangent gives a shift in frame heights; height over width turns it into texture widths.
    // At 45 degrees a 1920 x 1080 frame gets 0.5625.
    const float shear =
        float(std::tan(double(floatValue(settings, Desc::ParamShear)) * pi / 180.0) *
              double(rect.height) / double(rect.width));

    const CEkString style = settings->GetStringVal(Desc::ParamStyle);
    const int32_t angle = int32_t(settings->GetFloatVal(Desc::ParamAngle));
    // Horizontal movement needs one slice per row, vertical movement one per column: 1080 or 1920
    // for a 1920 x 1080 frame. Only the first call with a nonzero count has an effect.
    makeSlices(size_t(angle == 0 || angle == 180 ? rect.height : rect.width));
    const SOffsets table = offsets(style, angle, floatValue(settings, Desc::ParamProgress), topDown,
                                   m_speeds, m_phases);
    // The count comes from the table and not from the frame, because the stored speeds may date
    // from a frame of another size or angle. Each slice takes one texel of four bytes.
    const uint32_t slices = uint32_t(table.table.size() / 4);
    CXraContext* context = CXraContext::GetCurrentContext();
    if (!writeQuad(topDown, shear) || !m_offsetTexture.ensureSize(slices, 1, true) ||
        !context->UploadTexture(m_offsetTexture.texture(), table.table.data(), slices * 4, 0, 0,
                                slices, 1, 0, 0))
        return copyInputAfterFailure("Line effect could not upload its offsets!", input, output);
    EkWriteUniforms(m_uniforms.Get(), 0, kLineUniformBytes, [&](CXraUniformBlockWriter& writer) {
        writer.WriteFloat(table.blurCoeff);
        writer.WriteInt(table.isHorizontal);
        writer.WriteInt(table.isSwipeInverse);
    });

    SEkGpuEffectPass pass;
    pass.pipeline = m_program.pipeline(variant);
    // The offsets are read with nearest filtering, so a slice never gets a blend of its own amount
    // and its neighbour's.
    pass.bindings = {
        SXraShaderResourceBinding::MakeUniformBuffer(0, XraStageFragmentBit, m_uniforms.Get()),
        SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit, texture,
                                               m_pictureSampler.Get()),
        SXraShaderResourceBinding::MakeTexture(2, XraStageFragmentBit, m_offsetTexture.texture(),
                                               m_offsetSampler.Get())};
    pass.vertices = m_vertices.Get();
    pass.target = output->GetTexture();
    pass.width = rect.width;
    pass.height = rect.height;
    if (EkFailed(EkRunGpuEffectPass(pass)))
        return copyInputAfterFailure("Line effect could not draw!", input, output);
    return EkOk;
}
