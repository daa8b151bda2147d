/*
 * Draws a sheet curling away over a background. renderPasses has curlMesh build the sheet on the
 * CPU, paints the background, then lets drawPage run up to three passes: shadow, front and
 * underside. These share an index buffer, a vertex buffer and a uniform block whose contents
 * change between passes, so their order is fixed. InitRenderer must have made the black texture
 * before a frame with one input can show its background.
 */
#include "engine/effects/geometry/EkPageCurl.h"

#include "engine/core/geometry/EkMatrix4x4.h"
#include "engine/core/geometry/EkVector3D.h"
#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/color/EkGpuUniforms.h"
#include "engine/effects/framework/EkCommonGpuPrograms.h"
#include "engine/effects/framework/EkCopyGpuVideoFrame.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraTextureFormat.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/image/EkVideoFrameRect.h"

#include <cmath>

namespace {

// Two 4x4 matrices take 128 bytes, the 3x3 matrix 48 as three padded columns, the light colour 16
// and the two flags 8, which puts the flags at 192 and 196.
constexpr int32_t kPageCurlUniformBytes = 200;
constexpr int32_t kShadowFlagOffset = 192;
constexpr int32_t kBackFlagOffset = 196;
constexpr float kEyeDistance = 3000.0f;
// The point light the shadow falls from, at (0, 900, 900).
constexpr float kLight = 900.0f;

SEkGpuProgramDesc sheetProgram(int32_t cullMode)
{
    SEkGpuProgramDesc desc;
    desc.vertex = "PageCurl";
    desc.fragment = "PageCurl";
    // Position, texture coordinate and normal, in the order SEkPageCurlVertex holds them.
    desc.attributeFloats = {3, 2, 3};
    desc.topology = XraTriangleList;
    desc.blend = EkBlendState(XraBlendSrcAlpha, XraBlendOneMinusSrcAlpha, XraBlendAdd);
    desc.cullMode = cullMode;
    return desc;
}

// The projection from the light onto the plane z = 0.
CEkVector3D shadowOf(const float* p)
{
    // The ray from the light through p meets z = 0 at 900 / w times the distance from light to p.
    // The point (90, 0, 450) has w = 450 and lands at (180, -900); a point with z = 0 stays where
    // it is.
    const float w = kLight - p[2];
    return {kLight * p[0] / w, kLight * (p[1] - p[2]) / w, 0.0f};
}

// Bounds are in full-size units with square pixels, because camera and light stand at fixed
// distances that must not shift against the sheet with the proxy scale. A 960 pixel wide frame at
// scale 1/2 counts as 1920. A zero denominator, or a zero proxy scale, counts as 1.
SEkPageCurlBounds pageBounds(IEkVideoFrame* input)
{
    SEkImagePosition rect;
    input->GetImagePosition(&rect);
    SEkRational aspect{1, 1}, proxy{1, 1};
    input->GetPixelAspectRatio(&aspect);
    input->GetProxyScale(&proxy);
    const float par = aspect.den ? float(aspect.num) / float(aspect.den) : 1.0f;
    const float scale = proxy.den && proxy.num ? float(proxy.num) / float(proxy.den) : 1.0f;
    const SEkIntBounds b = EkVideoFrameRectToBounds(rect);
    return {float(b.left) * par / scale, float(b.top) / scale, float(b.right) * par / scale,
            float(b.bottom) / scale};
}

} // namespace

void CEkPageCurlDesc::defineParameters()
{
    defineFloatParam(ParamProgress, 0.0, 0.0, 1.0);
    defineFloatParam(ParamTransitionProgress, 0.0, 0.0, 1.0);
    defineFloatParam(ParamCurlingAngle, 70.0, 0.0, 360.0);
    // The lower limit keeps the cylinder's radius above zero, since curlMesh divides by it.
    defineFloatParam(ParamCurlingRadius, 0.5, 0.01, 1.0);
    defineMenuParam(ParamMode, 0, 2);
    defineFloatParam(ParamLightColorRed, 1.0, 0.0, 1.0);
    defineFloatParam(ParamLightColorGreen, 1.0, 0.0, 1.0);
    defineFloatParam(ParamLightColorBlue, 1.0, 0.0, 1.0);
    defineFloatParam(ParamLightStrength, 0.4, 0.0, 10.0);
    defineFloatParam(ParamLightRotationX, 0.0, 0.0, 360.0);
    defineFloatParam(ParamLightRotationY, 0.0, 0.0, 360.0);
    defineFloatParam(ParamLightRotationZ, 0.0, 0.0, 360.0);
    defineBooleanParam(ParamLightIsVisible, true);
}

// The back pipeline drops front faces and so draws the sheet's underside.
CEkPageCurl::CEkPageCurl()
    : CEkSampledPatternEffect({&m_back, &m_front}, kPageCurlUniformBytes),
      m_indices(XraBufferIndex, XraBufferUpdateRare),
      m_vertices(XraBufferVertex, XraBufferUpdateDynamic), m_back(sheetProgram(XraCullFront)),
      m_front(sheetProgram(XraCullBack))
{
}

EkResult CEkPageCurl::InitRenderer()
{
    const EkResult base = CEkSampledPatternEffect::InitRenderer();
    if (EkFailed(base))
        return base;
    CXraContext* context = CXraContext::GetCurrentContext();
    // One texel is enough, as drawBackground stretches it over the whole output.
    m_black = CXraRef<CXraTexture>::Adopt(context->CreateTexture(XraFormatRGBA8, {1, 1}, 1, 0));
    const uint8_t opaqueBlack[4] = {0, 0, 0, 255};
    if (m_black)
        context->UploadTexture(m_black.Get(), opaqueBlack, 4, 0, 0, 1, 1, 0, 0);
    return m_black ? EkOk : EkErrGpuResource;
}

void CEkPageCurl::releaseOwnObjects()
{
    CEkSampledPatternEffect::releaseOwnObjects();
    m_indices.release();
    m_vertices.release();
    m_black.Reset();
}

EkResult CEkPageCurl::renderPasses(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                                   IEkEffectSettings* settings, int32_t variant)
{
    const bool twoInputs = count >= 2;
    // Without a sheet the input shows flat, as at progress 0.
    const SEkPageCurlBounds bounds = pageBounds(inputs[0]);
    if (!curlMesh(settings, twoInputs, !EkIsBottomUp(inputs[0]->GetTexture()), bounds,
                  &m_meshIndices, &m_meshVertices))
        return EkCopyGpuVideoFrame(inputs[0], output, resourceManager());
    // The background goes first because the sheet's passes blend over what the target already
    // holds.
    drawBackground(twoInputs ? inputs[1]->GetTexture() : m_black.Get(), output, variant);
    drawPage(inputs[0], bounds, output, settings, variant);
    return EkOk;
}

void CEkPageCurl::drawBackground(CXraTexture* background, IEkVideoFrame* output, int32_t variant)
{
    CEkCommonGpuPrograms* programs = commonPrograms();
    if (!programs || !background)
        return;
    SEkImagePosition rect;
    output->GetImagePosition(&rect);
    SEkGpuEffectPass pass;
    pass.pipeline = programs->copyTexture2D(EkCommonProgramVariant(variant)).pipeline.Get();
    pass.bindings = {SXraShaderResourceBinding::MakeTexture(0, XraStageFragmentBit, background,
                                                            m_sampler.Get())};
    pass.vertices = EkStandardQuad(programs, variant, background);
    pass.target = output->GetTexture();
    pass.width = rect.width;
    pass.height = rect.height;
    EkRunGpuEffectPass(pass);
}

void CEkPageCurl::drawPage(IEkVideoFrame* input, const SEkPageCurlBounds& bounds,
                           IEkVideoFrame* output, IEkEffectSettings* settings, int32_t variant)
{
    CEkMatrix4x4 view;
    view.lookAt({0.0f, 0.0f, kEyeDistance}, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    CEkMatrix4x4 projection;
    // The angle makes the view exactly bounds.height() tall at z = 0: for 1080 it is 2 * atan(540
    // / 3000), about 20.4 degrees. 57.29578 turns radians into degrees.
    projection.perspective(2.0f * std::atan(bounds.height() * 0.5f / kEyeDistance) * 57.29578f,
                           bounds.width() / bounds.height(), 0.1f, 10000.0f);

    const int32_t indexBytes = int32_t(m_meshIndices.size() * sizeof(uint16_t));
    const int32_t vertexBytes = int32_t(m_meshVertices.size() * sizeof(SEkPageCurlVertex));
    // If either buffer cannot be had, the frame shows just the background.
    if (!m_indices.ensureSize(indexBytes, false) || !m_vertices.ensureSize(vertexBytes, false))
        return;
    m_indices.buffer()->UploadData(0, m_meshIndices.data(), indexBytes);

    const CEkMatrix3x3 normalMatrix = view.normalMatrix();
    const auto colour = [&](int32_t id) { return floatValue(settings, id); };
    const float strength = colour(CEkPageCurlDesc::ParamLightStrength);
    // Writes the whole block with the shadow flag at 1 and the back flag at 0, ready for the first
    // pass; later passes change one flag each.
    EkWriteUniforms(
        m_uniforms.Get(), 0, kPageCurlUniformBytes, [&](CXraUniformBlockWriter& writer) {
            writer.WriteMat4(view);
            writer.WriteMat4(projection);
            writer.WriteMat3(&normalMatrix.m[0][0]);
            writer.WriteVec4(colour(CEkPageCurlDesc::ParamLightColorRed) * strength,
                             colour(CEkPageCurlDesc::ParamLightColorGreen) * strength,
                             colour(CEkPageCurlDesc::ParamLightColorBlue) * strength, strength);
            writer.WriteInt(1);
            writer.WriteInt(0);
        });
    const auto setFlag = [&](int32_t offset, int32_t value) {
        EkWriteUniforms(m_uniforms.Get(), offset, 4,
                        [&](CXraUniformBlockWriter& writer) { writer.WriteInt(value); });
    };

    CXraTexture* texture = input->GetTexture();
    const int32_t indexCount = int32_t(m_meshIndices.size());
    if (settings->GetBooleanVal(CEkPageCurlDesc::ParamLightIsVisible)) {
        // The shadow is the same mesh flattened onto z = 0, so the indices still fit. A copy is
        // moved because the later passes need the curled positions.
        m_shadowVertices = m_meshVertices;
        for (SEkPageCurlVertex& v : m_shadowVertices) {
            const CEkVector3D shadow = shadowOf(v.position);
            v.position[0] = shadow.x();
            v.position[1] = shadow.y();
            v.position[2] = shadow.z();
        }
        m_vertices.buffer()->UploadData(0, m_shadowVertices.data(), vertexBytes);
        if (!drawSheetPass(m_front, texture, output, variant, indexCount))
            return;
    }
    m_vertices.buffer()->UploadData(0, m_meshVertices.data(), vertexBytes);
    // Needed even when the shadow pass was left out, since the block starts with this flag at 1.
    setFlag(kShadowFlagOffset, 0);
    if (!drawSheetPass(m_front, texture, output, variant, indexCount))
        return;
    setFlag(kBackFlagOffset, 1);
    drawSheetPass(m_back, texture, output, variant, indexCount);
}

// Answers false just for EkErrUnexpected, which makes drawPage stop; after another error the next
// pass still runs.
bool CEkPageCurl::drawSheetPass(CEkGpuEffectProgram& program, CXraTexture* texture,
                                IEkVideoFrame* output, int32_t variant, int32_t indexCount)
{
    SEkImagePosition rect;
    output->GetImagePosition(&rect);
    SEkGpuEffectPass pass;
    pass.pipeline = program.pipeline(variant);
    pass.bindings = {
        SXraShaderResourceBinding::MakeUniformBuffer(0, XraStageVertexBit | XraStageFragmentBit,
                                                     m_uniforms.Get()),
        SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit, texture, m_sampler.Get())};
    pass.vertices = m_vertices.buffer();
    pass.indices = m_indices.buffer();
    pass.count = indexCount;
    pass.target = output->GetTexture();
    pass.width = rect.width;
    pass.height = rect.height;
    // Clearing here would wipe the background and the earlier passes.
    pass.loadAction = XraLoadKeep;
    // Without a command buffer this and the later passes of the frame are skipped.
    return EkRunGpuEffectPass(pass) != EkErrUnexpected;
}
